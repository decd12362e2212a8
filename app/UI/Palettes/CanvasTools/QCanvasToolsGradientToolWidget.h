#pragma once
#include "UI/Palettes/CanvasTools/QCanvasToolsOptionPage.h"

class CanvasToolsSettings;
class QCheckBox;
class QCurrentColorSwatchWidget;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QSlider;
class QToolButton;

// The gradient tool's option page: the start (A) and end (B) colours and
// opacities, the live preview while dragging, and drawing behind the layer
// or into a new one. Every control writes the shared tool settings.
class QCanvasToolsGradientToolWidget : public QCanvasToolsOptionPage {
    Q_OBJECT
public:
    explicit QCanvasToolsGradientToolWidget(QWidget* parent);

    void initTooltips() override;
    void updateUI() override;

    // An opacity pair's slider position for a stored opacity: truncated in
    // single precision, so 0.53 shows at 52.
    static int opacitySliderPosition(float opacity);

    QLabel* livePreviewLabel = nullptr;
    QCheckBox* livePreviewCheckBox = nullptr;
    QLabel* label = nullptr;
    QFrame* colorASwatchViewFrame = nullptr;
    QToolButton* fromCurrentColorAToolButton = nullptr;
    QLabel* label_16 = nullptr;
    QSlider* opacityAHorizontalSlider = nullptr;
    QDoubleSpinBox* opacityADoubleSpinBox = nullptr;
    QLabel* label_2 = nullptr;
    QFrame* colorBSwatchViewFrame = nullptr;
    QToolButton* fromCurrentColorBToolButton = nullptr;
    QLabel* label_17 = nullptr;
    QSlider* opacityBHorizontalSlider = nullptr;
    QDoubleSpinBox* opacityBDoubleSpinBox = nullptr;
    QLabel* behindLabel = nullptr;
    QCheckBox* behindCheckBox = nullptr;
    QLabel* newLayerLabel = nullptr;
    QCheckBox* newLayerCheckBox = nullptr;

    QCurrentColorSwatchWidget* colorASwatch = nullptr;
    QCurrentColorSwatchWidget* colorBSwatch = nullptr;

public slots:
    void setLivePreviewCheckBox(bool checked);
    void setFromCurrentColorAToolButton();
    void setFromCurrentColorBToolButton();
    void setOpacityADoubleSpinBox(double value);
    void setOpacityAHorizontalSlider(int value);
    void setOpacityBDoubleSpinBox(double value);
    void setOpacityBHorizontalSlider(int value);
    void setBehindCheckBox(bool checked);
    void setNewLayerCheckBox(bool checked);

private:
    void buildForm();
    // An opacity from its box or slider, the partner following unheard.
    void setOpacityFromBox(void (CanvasToolsSettings::*set)(const float&), QSlider* slider, double value);
    void setOpacityFromSlider(void (CanvasToolsSettings::*set)(const float&), QDoubleSpinBox* box, int value);
};
