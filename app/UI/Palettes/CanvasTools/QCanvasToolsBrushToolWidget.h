#pragma once
#include "UI/Palettes/CanvasTools/QCanvasToolsOptionPage.h"
#include <functional>
#include <memory>

class BrushPreset;
class BrushStrokePreview;
class QAbstractButton;
class QBrushPresetMenu;
class QCanvasBrushPreviewWidget;
class QCanvasTargetPanelSettingsWidget;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QPaletteWidget;
class QPushButton;
class QSlider;
class QToolButton;

// The brush page shared by the paint brush and the eraser: size, flow,
// opacity, spacing, stabilisation, behind and lock transparency of one brush
// of the canvas tool settings, a live stroke preview, the type buttons
// (whose slots the two tool pages supply), the target panels strip and the
// buttons of the brush editor and presets palettes. Edits write the tool
// brush in place for the next stroke; they are not undoable.
class QCanvasToolsBrushToolWidget : public QCanvasToolsOptionPage {
    Q_OBJECT
public:
    explicit QCanvasToolsBrushToolWidget(QWidget* palette);
    ~QCanvasToolsBrushToolWidget() override;

    void initTooltips() override;
    void updateUI() override { updateUI(false); }
    // Refreshes every control from the brush while shown; with
    // `refreshBrushEditor` the brush editor palette follows too.
    void updateUI(bool refreshBrushEditor);
    void loadUISettings(const std::string& workspace) override;
    void saveUISettings(const std::string& workspace) override;
    int pageHeight() const;
    int preferredHeight() const override { return pageHeight(); }

    // The edited brush: the paint brush for 0, the erase brush for 1, none
    // otherwise.
    std::shared_ptr<BrushPreset> brush() const;
    BrushStrokePreview* strokePreview() const { return m_strokePreview; }

    int toolBrush = 0;
    bool showTargetPanelSettings = false;

    QWidget* settingsWidget = nullptr;
    QLabel* typeLabel = nullptr;
    QToolButton* typeFreeformToolButton = nullptr;
    QToolButton* typeLineToolButton = nullptr;
    QToolButton* typeRectangleToolButton = nullptr;
    QToolButton* typeCircleToolButton = nullptr;
    QLabel* radiusLabel = nullptr;
    QSlider* radiusHorizontalSlider = nullptr;
    QDoubleSpinBox* radiusDoubleSpinBox = nullptr;
    QLabel* flowLabel = nullptr;
    QSlider* flowHorizontalSlider = nullptr;
    QDoubleSpinBox* flowDoubleSpinBox = nullptr;
    QLabel* opacityLabel = nullptr;
    QSlider* opacityHorizontalSlider = nullptr;
    QDoubleSpinBox* opacityDoubleSpinBox = nullptr;
    QLabel* spacingLabel = nullptr;
    QSlider* spacingHorizontalSlider = nullptr;
    QDoubleSpinBox* spacingDoubleSpinBox = nullptr;
    QWidget* stabilisationWidget = nullptr;
    QLabel* stabilisationLabel = nullptr;
    QComboBox* stabilisationComboBox = nullptr;
    QWidget* checkboxesWidget = nullptr;
    QLabel* behindLabel = nullptr;
    QCheckBox* behindCheckBox = nullptr;
    QLabel* lockTransLabel = nullptr;
    QCheckBox* lockTransparencyCheckBox = nullptr;
    QWidget* targetPanelWidget = nullptr;
    QToolButton* targetPanelVisibilityToolButton = nullptr;
    QFrame* targetPanelVisibilityFrame = nullptr;
    QWidget* previewWidget = nullptr;
    QWidget* buttonWidget = nullptr;
    QPushButton* brushEditorPushButton = nullptr;
    QPushButton* brushPresetsPushButton = nullptr;
    QToolButton* brushPresetsMenuToolButton = nullptr;

    QCanvasBrushPreviewWidget* brushPreviewWidget = nullptr;
    QBrushPresetMenu* brushPresetMenu = nullptr;
    QCanvasTargetPanelSettingsWidget* targetPanelSettingsWidget = nullptr;

public slots:
    void setRadiusDoubleSpinBox(double value);
    void setRadiusHorizontalSlider(int position);
    void setFlowDoubleSpinBox(double value);
    void setFlowHorizontalSlider(int position);
    void setOpacityDoubleSpinBox(double value);
    void setOpacityHorizontalSlider(int position);
    void setSpacingDoubleSpinBox(double value);
    void setSpacingHorizontalSlider(int position);
    void setStabilisationComboBox(int index);
    void setBehindCheckBox(bool on);
    void setLockTransparencyCheckBox(bool on);
    void setTargetPanelVisibilityToolButton();
    void setBrushEditorToolButton();
    void setBrushPresetsToolButton();
    // Renders a new stroke preview of the brush.
    void drawBrushPreview();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // The type button slot of type `type` for its button's new state: a
    // click on the current type's button keeps it checked and changes
    // nothing.
    void typeToggled(QToolButton* button, int type, bool checked);
    // Checks the type buttons from the brush mode, signals live.
    void showBrushMode();
    void setBehindRowsEnabled(bool enabled);
    int brushMode() const;
    void setBrushMode(int mode);

private:
    // Runs the edit on the brush and refreshes; nothing without a brush.
    void editBrush(const std::function<void(BrushPreset&)>& edit);
    void buildForm();
    void layoutButtons();
    // Shows the palette of that title, or takes it out of view when shown.
    void togglePalette(QAbstractButton* button, const char* title);
    QString settingsGroup(const std::string& workspace) const;

    QPaletteWidget* m_palette;
    BrushStrokePreview* m_strokePreview = nullptr;
    std::unique_ptr<QBrushPresetMenu> m_presetMenu;
};
