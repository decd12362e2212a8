/*
 * Declares the motion blur's parameter widget and the form it fills; the form's pointers are valid
 * once setupUi has run, which the widget's constructor does first.
 */
#pragma once
#include "UI/Dialogs/QEffectWidget.h"

class QDoubleSpinBox;
class QHBoxLayout;
class QLabel;
class QSlider;
class QSpacerItem;
class QVBoxLayout;

// The pointers do not own the widgets: the parent form does, so a copy of this struct must not
// outlive the form.
struct Ui_EffectMotionBlurWidget {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QSlider* radiusHorizontalSlider = nullptr;
    QDoubleSpinBox* radiusDoubleSpinBox = nullptr;
    QLabel* label_2 = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QSlider* angleHorizontalSlider = nullptr;
    QDoubleSpinBox* angleDoubleSpinBox = nullptr;
    QSpacerItem* verticalSpacer = nullptr;

    void setupUi(QWidget* form);
};

// The motion blur's distance in pixels and its direction in degrees.
class QEffectMotionBlurWidget : public QEffectWidget {
    Q_OBJECT
public:
    explicit QEffectMotionBlurWidget(QWidget* parent);
    ~QEffectMotionBlurWidget() override;

    QString effectName() const override;
    std::shared_ptr<Effect> createEffect() override;
    std::shared_ptr<Command> createCommand(const std::string& panelUuid,
                                           const std::vector<std::string>& layerUuids) override;

    const Ui_EffectMotionBlurWidget& ui() const { return m_ui; }

public slots:
    // The slots come in pairs, one for each direction between a spin box and its slider; both
    // directions restart the preview.
    void setRadiusDoubleSpinBox(double value);
    void setRadiusHorizontalSlider(int value);
    void setAngleDoubleSpinBox(double value);
    void setAngleHorizontalSlider(int value);

private:
    Ui_EffectMotionBlurWidget m_ui;
};
