#pragma once
#include "UI/Palettes/CanvasTools/QCanvasToolsOptionPage.h"

class QCheckBox;
class QVBoxLayout;

// The eyedropper's option page: sample all visible layers or the current
// one, and whether the background colour is composited into the sample.
class QCanvasToolsEyedropperToolWidget : public QCanvasToolsOptionPage {
    Q_OBJECT
public:
    explicit QCanvasToolsEyedropperToolWidget(QWidget* palette);

    void initTooltips() override;
    void updateUI() override;

    QVBoxLayout* verticalLayout = nullptr;
    QCheckBox* eyedropperVisibleLayersCheckBox = nullptr;
    QCheckBox* eyedropperCompositeBackgroundColorCheckBox = nullptr;

public slots:
    void setEyedropperVisibleLayersCheckBox(bool checked);
    void setEyedropperCompositeBackgroundColorCheckBox(bool checked);
};
