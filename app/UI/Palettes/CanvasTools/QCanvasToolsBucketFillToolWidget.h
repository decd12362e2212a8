#pragma once
#include "UI/Palettes/CanvasTools/QCanvasToolsFillModesPage.h"

// The fill tool's option page: quick matte, opacity and paint bucket fills,
// and whole-layer fills of the selected layers as undoable commands.
class QCanvasToolsBucketFillToolWidget : public QCanvasToolsFillModesPage {
    Q_OBJECT
public:
    explicit QCanvasToolsBucketFillToolWidget(QWidget* palette);

    void initTooltips() override;
    void updateUI() override;

    // The form's names for the shared controls.
    QSlider* paintBucketToleranceHorizontalSlider = nullptr;
    QDoubleSpinBox* paintBucketToleranceDoubleSpinBox = nullptr;
    QFrame* paintBucketRangeFrame = nullptr;
    QDoubleSpinBox* paintBucketRangeXDoubleSpinBox = nullptr;
    QDoubleSpinBox* paintBucketRangeYDoubleSpinBox = nullptr;

public slots:
    void setQuickNewLayerCheckBox(bool checked);
    void setQuickApplyWholeLayerPushButton() override;
    void setOpacityApplyWholeLayerPushButton() override;
};
