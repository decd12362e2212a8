#pragma once
#include "UI/Palettes/QPaletteWidget.h"
#include <memory>
#include <string>

class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLayerContextMenu;
class QLayersScrollArea;
class QSlider;
class QToolButton;

// The "Canvas Layers" palette: the current layer's opacity and blend mode
// above the layer list, the layer buttons and the layer menu below it. It
// never edits a layer itself: every control runs a command or a layer
// operation of the workspace, and the palette refreshes from the document
// when the application passes the change on.
class QLayersPaletteWidget : public QPaletteWidget {
    Q_OBJECT
public:
    // The widgets of the form, by their object names.
    struct Form {
        QLabel* label_14 = nullptr;
        QSlider* opacityHorizontalSlider = nullptr;
        QDoubleSpinBox* opacityDoubleSpinBox = nullptr;
        QLabel* typeLabel = nullptr;
        QComboBox* typePassThroughComboBox = nullptr;
        QComboBox* typeComboBox = nullptr;
        QFrame* layerViewFrame = nullptr;
        QWidget* toolBarWidget = nullptr;
        QToolButton* moreToolButton = nullptr;
        QToolButton* mergeDownToolButton = nullptr;
        QToolButton* newGroupToolButton = nullptr;
        QToolButton* addToGroupToolButton = nullptr;
        QToolButton* duplicateToolButton = nullptr;
        QToolButton* deleteToolButton = nullptr;
        QToolButton* addToolButton = nullptr;
    };

    explicit QLayersPaletteWidget(QWidget* parent);
    ~QLayersPaletteWidget() override;

    static constexpr const char* paletteTitle = "Canvas Layers";

    QString title() const override { return paletteTitle; }
    QString description() const override;
    QSize minimumPaletteSize() const override { return QSize(220, 200); }
    QSize maximumPaletteSize() const override { return QSize(500, 1500); }
    QSize defaultPaletteSize() const override { return QSize(220, 300); }
    QPoint defaultPalettePosition() const override { return QPoint(200, 300); }
    bool isStandardPalette() const override { return true; }
    int paletteGroup() const override { return 0; }
    void pageShown() override { updateUI(); }
    void updateProject() override { updateCanvas(); }
    void updateCanvas() override { updateUI(); }
    void updateCurrentLayer() override { updateUI(); }
    // Enabled only while the canvas of the current panel is shown for
    // editing; then the controls show the current layer, and the list
    // scrolls just far enough to show the whole row of a newly current
    // layer.
    void updateUI() override;
    void initTooltips() override;

    const Form& form() const { return m_form; }
    QLayersScrollArea* layersScrollArea() const { return m_layers; }
    QLayerContextMenu* layerMenu() const { return m_layerMenu.get(); }

    // The drop place of a layers drag over the list: the layer the dragged
    // layers go against, and the two placement flags.
    std::string dropTargetLayerUuid;
    bool dropIntoGroup = false;
    bool dropAfter = false;

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void setLayersScrollBar(int value);
    void setOpacityHorizontalSlider(int value);
    void setOpacityDoubleSpinBox(double value);
    void setTypeComboBox(int index);
    void setTypeComboBoxHighlighted(int index);
    void setMergeSelectedOrWithBelowAction();
    void setMergeSelectedAction();
    void setMergeWithBelowAction();
    void setPaintLayerCopyPushButton();
    void setNewGroupAction();
    void setAddToGroupAction();
    void setPaintLayerNewPushButton();
    void setPaintLayerDeletePushButton();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void changeOpacity(double percent);
    void changeBlendType(int index);
    // Drag and drop of list rows onto the add and delete buttons.
    bool buttonDropEvent(QToolButton* button, QEvent* event, bool logged);
    void setControlsQuietly(double opacityPercent, int blendIndex);

    Form m_form;
    QLayersScrollArea* m_layers = nullptr;
    std::unique_ptr<QLayerContextMenu> m_layerMenu;
    std::string m_shownCurrentLayer;
};
