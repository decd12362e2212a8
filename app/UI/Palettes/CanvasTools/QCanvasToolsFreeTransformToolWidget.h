#pragma once
#include "UI/Palettes/CanvasTools/QCanvasToolsOptionPage.h"

class QCanvasTargetPanelSettingsWidget;
class QCheckBox;
class QDoubleSpinBox;
class QFrame;
class QPaletteWidget;
class QSpinBox;
class QToolButton;

// Converts the rotation box's degrees to the radians the transform tool takes.
float transformRotationRadians(double degrees);

// The free transform tool's option page: what completing a transform also
// does, preset flips and 45 degree turns and a typed move, scale and
// rotation added to the pending transform, and the target panels strip.
class QCanvasToolsFreeTransformToolWidget : public QCanvasToolsOptionPage {
    Q_OBJECT
public:
    explicit QCanvasToolsFreeTransformToolWidget(QWidget* palette);

    void initTooltips() override;
    void updateUI() override;
    void loadUISettings(const std::string& workspace) override;
    void saveUISettings(const std::string& workspace) override;
    // 105, plus 58 with the preset section open and 104 with the custom one;
    // outside the paint-only product 20 for the target panels row and 58
    // more with it open.
    int pageHeight() const;
    int preferredHeight() const override { return pageHeight(); }

    bool addPresetTransformVisible = true;
    bool addCustomTransformVisible = false;
    bool showTargetPanelSettings = false;

    QCheckBox* switchPrevToolCheckBox = nullptr;
    QCheckBox* clearSelectionMaskCheckBox = nullptr;
    QToolButton* addPresetTransformVisibilityToolButton = nullptr;
    QFrame* addPresetTransformVisibilityFrame = nullptr;
    QToolButton* transformFlipHorizontalToolButton = nullptr;
    QToolButton* transformFlipVerticalToolButton = nullptr;
    QToolButton* transformRotateMinus45ToolButton = nullptr;
    QToolButton* transformRotatePlus45ToolButton = nullptr;
    QToolButton* addCustomTransformVisibilityToolButton = nullptr;
    QFrame* addCustomTransformVisibilityFrame = nullptr;
    QSpinBox* translateXSpinBox = nullptr;
    QSpinBox* translateYSpinBox = nullptr;
    QDoubleSpinBox* scaleXDoubleSpinBox = nullptr;
    QDoubleSpinBox* scaleYDoubleSpinBox = nullptr;
    QDoubleSpinBox* roateDoubleSpinBox = nullptr;
    QToolButton* addCustomTransformToolButton = nullptr;
    QWidget* targetPanelWidget = nullptr;
    QToolButton* targetPanelVisibilityToolButton = nullptr;
    QFrame* targetPanelVisibilityFrame = nullptr;
    QCanvasTargetPanelSettingsWidget* targetPanelSettingsWidget = nullptr;

public slots:
    void setTransformFlipHorizontalToolButton();
    void setTransformFlipVerticalToolButton();
    void setTransformRotatePlus45ToolButton();
    void setTransformRotateMinus45ToolButton();
    void setAddCustomTransformToolButton();
    void setSwitchPrevToolCheckBox(bool checked);
    void setClearSelectionMaskCheckBox(bool checked);
    void setAddPresetTransformVisibilityToolButton();
    void setAddCustomTransformVisibilityToolButton();
    void setTargetPanelVisibilityToolButton();

private:
    void buildForm();

    QPaletteWidget* m_palette;
};
