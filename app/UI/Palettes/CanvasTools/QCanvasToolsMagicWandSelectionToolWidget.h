#pragma once
#include "UI/Palettes/CanvasTools/QCanvasToolsFillModesPage.h"

// The magic wand's option page: the fill page's modes and controls over the
// selection settings; its whole-layer buttons replace the canvas selection.
class QCanvasToolsMagicWandSelectionToolWidget : public QCanvasToolsFillModesPage {
    Q_OBJECT
public:
    explicit QCanvasToolsMagicWandSelectionToolWidget(QWidget* palette);

    void initTooltips() override;

    // The form's names for the shared controls.
    QSlider* selectMagicWandToleranceHorizontalSlider = nullptr;
    QDoubleSpinBox* selectMagicWandToleranceDoubleSpinBox = nullptr;
    QFrame* selectMagicWandRangeFrame = nullptr;
    QDoubleSpinBox* selectMagicWandRangeXDoubleSpinBox = nullptr;
    QDoubleSpinBox* selectMagicWandRangeYDoubleSpinBox = nullptr;

public slots:
    void setQuickApplyWholeLayerPushButton() override;
    void setOpacityApplyWholeLayerPushButton() override;
};
