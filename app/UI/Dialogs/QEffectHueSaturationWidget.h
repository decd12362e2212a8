/*
 * Declares a form with three independent parameters: a struct holding the pointers to its
 * controls, and the widget class that fills the struct once and reads it whenever an effect or
 * command is wanted.
 */
#pragma once
#include "UI/Dialogs/QEffectWidget.h"

class QDoubleSpinBox;
class QHBoxLayout;
class QLabel;
class QSlider;
class QSpacerItem;
class QVBoxLayout;

struct Ui_EffectHueSaturationWidget {
    QVBoxLayout* verticalLayout = nullptr;
    // The label and layout numbers do not follow the order on screen, where the hue row with
    // label_3 comes first.
    QLabel* label_3 = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QSlider* hueHorizontalSlider = nullptr;
    QDoubleSpinBox* hueDoubleSpinBox = nullptr;
    QLabel* label = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QSlider* saturationHorizontalSlider = nullptr;
    QDoubleSpinBox* saturationDoubleSpinBox = nullptr;
    QLabel* label_2 = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QSlider* lightnessHorizontalSlider = nullptr;
    QDoubleSpinBox* lightnessDoubleSpinBox = nullptr;
    QSpacerItem* verticalSpacer = nullptr;

    void setupUi(QWidget* form);
};

// A hue shift in degrees, saturation in percent (100 keeps it) and lightness.
class QEffectHueSaturationWidget : public QEffectWidget {
    Q_OBJECT
public:
    explicit QEffectHueSaturationWidget(QWidget* parent);
    ~QEffectHueSaturationWidget() override;

    QString effectName() const override;
    std::shared_ptr<Effect> createEffect() override;
    std::shared_ptr<Command> createCommand(const std::string& panelUuid,
                                           const std::vector<std::string>& layerUuids) override;

    // Valid as long as the widget lives. The widgets behind the pointers are not const, so setting
    // a value through them runs the slots below.
    const Ui_EffectHueSaturationWidget& ui() const { return m_ui; }

public slots:
    // One pair of slots per row, one for each direction, connected in the constructor to the
    // valueChanged signals of the two controls.
    void setHueDoubleSpinBox(double value);
    void setHueHorizontalSlider(int value);
    void setSaturationDoubleSpinBox(double value);
    void setSaturationHorizontalSlider(int value);
    void setLightnessDoubleSpinBox(double value);
    void setLightnessHorizontalSlider(int value);

private:
    Ui_EffectHueSaturationWidget m_ui;
};
