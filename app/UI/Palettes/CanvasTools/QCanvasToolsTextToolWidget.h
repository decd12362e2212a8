#pragma once
#include "UI/Palettes/CanvasTools/QCanvasToolsOptionPage.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class DrawSkiaCanvasLayerText;
class Layer;
class LayerText;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QFrame;
class QLabel;
class QSpinBox;
class QTabWidget;
class QTextColorSwatchWidget;
class QToolButton;
namespace G3D {
class Color3;
}
namespace LayerTextTypes {
class CharacterStyleSheet;
class ParagraphStyleSheet;
enum class TextAlignment : int32_t;
} // namespace LayerTextTypes

// The text tool's option page: character and paragraph styles of the
// selected text (or of the text about to be typed) and the transform of the
// edited text layer. It edits the panel's working copy of the current text
// layer in place, which the text tool commits as one undoable "Text Edit";
// with no text layer current it edits the tool's current styles.
class QCanvasToolsTextToolWidget : public QCanvasToolsOptionPage {
    Q_OBJECT
public:
    explicit QCanvasToolsTextToolWidget(QWidget* parent);
    ~QCanvasToolsTextToolWidget() override;

    void initTooltips() override;
    void updateUI() override;
    // Every text of the form as it was built: labels, tab titles, button
    // and check-box texts, suffixes and the lists' shown texts.
    void retranslateUi();

    // The working copy of the current panel's current text layer (made when
    // missing); null without one.
    static std::shared_ptr<Layer> currentTextLayer();
    static std::shared_ptr<LayerText> currentLayerText();
    // Vertical scale of the text's transform while sizes follow it, else 1.
    static float fontSizeScale();

    std::shared_ptr<G3D::Color3> textColor;
    QTextColorSwatchWidget* colorSwatch = nullptr;

    QTabWidget* tabWidget = nullptr;
    QWidget* characterTab = nullptr;
    QWidget* paragraphTab = nullptr;
    QWidget* transformTab = nullptr;
    QLabel *fontLabel = nullptr, *styleLabel = nullptr, *sizeLabel = nullptr, *baselineLabel = nullptr,
           *leadingLabel_2 = nullptr, *kerningLabel = nullptr, *trackingLabel = nullptr, *styleLabel_2 = nullptr,
           *colourLabel = nullptr, *alignLabel = nullptr, *leftLabel = nullptr, *rightLabel = nullptr,
           *topLabel = nullptr, *bottomLabel = nullptr, *autoLeadingLabel = nullptr, *positionLabel = nullptr,
           *scaleLabel = nullptr, *rotateLabel = nullptr, *shearLabel = nullptr;
    QFontComboBox* fontComboBox = nullptr;
    QComboBox *styleComboBox = nullptr, *sizeComboBox = nullptr, *leadingComboBox = nullptr, *kerningComboBox = nullptr,
              *trackingComboBox = nullptr;
    QDoubleSpinBox* baselineDoubleSpinBox = nullptr;
    QToolButton *fauxBoldToolButton = nullptr, *fauxItalicToolButton = nullptr, *allCapsToolButton = nullptr,
                *smallCapsToolButton = nullptr, *superscriptToolButton = nullptr, *subscriptToolButton = nullptr,
                *underlineToolButton = nullptr, *strikethroughToolButton = nullptr,
                *fromCurrentColorToolButton = nullptr, *alignLeftToolButton = nullptr, *alignCenterToolButton = nullptr,
                *alignRightToolButton = nullptr;
    QFrame* colorSwatchViewFrame = nullptr;
    QSpinBox* opacitySpinBox = nullptr;
    QWidget* horizontalSpacingWidget = nullptr;
    QWidget* verticalSpacingWidget = nullptr;
    QDoubleSpinBox *leftDoubleSpinBox = nullptr, *rightDoubleSpinBox = nullptr, *topDoubleSpinBox = nullptr,
                   *bottomDoubleSpinBox = nullptr;
    QFrame* line = nullptr;
    QSpinBox* autoLeadingSpinBox = nullptr;
    QDoubleSpinBox *positionXDoubleSpinBox = nullptr, *positionYDoubleSpinBox = nullptr, *scaleXDoubleSpinBox = nullptr,
                   *scaleYDoubleSpinBox = nullptr, *rotateDoubleSpinBox = nullptr, *shearDoubleSpinBox = nullptr;
    QCheckBox *scaleFontSizesCheckBox = nullptr, *showBoundsCheckBox = nullptr;

public slots:
    void setTabWidget(int index);
    void setFontComboBox(const QFont& font);
    void setStyleComboBox(const QString& style);
    void setSizeComboBox(const QString& text);
    void setSizeComboBox(int index);
    void setBaselineDoubleSpinBox(double value);
    void setLeadingComboBox(const QString& text);
    void setLeadingComboBox(int index);
    void setKerningComboBox(int index);
    void setTrackingComboBox(const QString& text);
    void setTrackingComboBox(int index);
    void setFauxBoldToolButton(bool checked);
    void setFauxItalicButton(bool checked);
    void setAllCapsToolButton(bool checked);
    void setSmallCapsToolButton(bool checked);
    void setSuperscriptToolButton(bool checked);
    void setSubscriptToolButton(bool checked);
    void setUnderlineToolButton(bool checked);
    void setStrikethroughToolButton(bool checked);
    void setColorFillSwatchWidget();
    void setOpacitySpinBox(int value);
    void setFromCurrentColorToolButton();
    void setAlignLeftToolButton(bool checked);
    void setAlignCenterToolButton(bool checked);
    void setAlignRightToolButton(bool checked);
    void setLeftDoubleSpinBox(double value);
    void setRightDoubleSpinBox(double value);
    void setTopDoubleSpinBox(double value);
    void setBottomDoubleSpinBox(double value);
    void setAutoLeadingSpinBox(int value);
    void setPositionXDoubleSpinBox(double) { applyTransform(); }
    void setPositionYDoubleSpinBox(double) { applyTransform(); }
    void setScaleXDoubleSpinBox(double) { applyTransform(); }
    void setScaleYDoubleSpinBox(double) { applyTransform(); }
    void setRotateDoubleSpinBox(double) { applyTransform(); }
    void setShearDoubleSpinBox(double) { applyTransform(); }
    void setScaleFontSizesCheckBox(bool checked);
    void setShowBoundsCheckBox(bool checked);

private:
    using CharacterSheet = std::shared_ptr<LayerTextTypes::CharacterStyleSheet>;
    using ParagraphSheet = std::shared_ptr<LayerTextTypes::ParagraphStyleSheet>;

    void setupUi();
    void connectControls();
    void showNotices();
    void updateCharacterTab();
    void updateParagraphTab();
    void updateTransformTab();

    // The sheets a control edits, runs split at the selection's ends.
    std::vector<CharacterSheet> characterStyleSheetsToEdit();
    std::vector<ParagraphSheet> paragraphStyleSheetsToEdit();
    // Applies `change` (true when it changed the sheet) to every sheet to
    // edit; when one changed, the text redraws and the application hears
    // of it, then the page refreshes when asked.
    void editCharacters(const std::function<bool(LayerTextTypes::CharacterStyleSheet&)>& change, bool refresh);
    void editParagraphs(const std::function<bool(LayerTextTypes::ParagraphStyleSheet&)>& change, bool refresh);
    void notify(bool refresh);
    void editFlag(bool checked, bool (*is)(const LayerTextTypes::CharacterStyleSheet&),
                  void (*set)(LayerTextTypes::CharacterStyleSheet&, bool));
    void applyAlignment(LayerTextTypes::TextAlignment alignment);
    void applySize(float points);
    void applyLeading(float points, bool autoLeading);
    void applyFillRgb(const G3D::Color3& rgb);
    void applyFont(const QString& family, const QString& style);
    void applyTransform();

    std::shared_ptr<DrawSkiaCanvasLayerText> layerTextRenderer;
    std::set<std::string> missingFontsNotified;
    std::set<std::string> importedTextNotified;
};
