/*
 * Builds the motion blur's parameter form, a radius row and an angle row, and turns its values
 * into an effect for the live preview or a command for the given layers. A change to a slider or
 * spin box runs its slot, which hands the partner control to the base class; that sets the partner
 * silently and restarts the preview. The effect and the command both read the spin boxes, so the
 * sliders are a coarser way to set the same numbers.
 */
#include "UI/Dialogs/QEffectMotionBlurWidget.h"
#include "EffectCommands.h"
#include "EffectMotionBlur.h"
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

// The widgets become children of form, which deletes them; the struct keeps plain pointers. This
// has to run before m_ui is used, since its pointers are null until then.
void Ui_EffectMotionBlurWidget::setupUi(QWidget* form) {
    if (form->objectName().isEmpty()) form->setObjectName("EffectMotionBlurWidget");
    form->resize(320, 134);
    form->setMinimumSize(320, 0);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(6);
    const QEffectWidget::SliderRow radius =
        QEffectWidget::sliderRow(form, verticalLayout, "label", "horizontalLayout", "radiusHorizontalSlider", 0, 200,
                                 "radiusDoubleSpinBox", 0, 200, 1);
    label = radius.label;
    horizontalLayout = radius.layout;
    radiusHorizontalSlider = radius.slider;
    radiusDoubleSpinBox = radius.spinBox;
    const QEffectWidget::SliderRow angle =
        QEffectWidget::sliderRow(form, verticalLayout, "label_2", "horizontalLayout_2", "angleHorizontalSlider", -180,
                                 180, "angleDoubleSpinBox", -180, 180, 1);
    label_2 = angle.label;
    horizontalLayout_2 = angle.layout;
    angleHorizontalSlider = angle.slider;
    angleDoubleSpinBox = angle.spinBox;
    verticalSpacer = new QSpacerItem(20, 163, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout->addItem(verticalSpacer);

    form->setWindowTitle(QCoreApplication::translate("EffectMotionBlurWidget", "Form"));
    label->setText(QCoreApplication::translate("EffectMotionBlurWidget", "Radius:"));
    radiusDoubleSpinBox->setSuffix(QCoreApplication::translate("EffectMotionBlurWidget", " px"));
    label_2->setText(QCoreApplication::translate("EffectMotionBlurWidget", "Angle:"));
    angleDoubleSpinBox->setSuffix(QCoreApplication::translate("EffectMotionBlurWidget", "°"));
}

QEffectMotionBlurWidget::QEffectMotionBlurWidget(QWidget* parent) : QEffectWidget(parent) {
    m_ui.setupUi(this);
    // Raises the row's lower limit from 0 to 0.1, so a radius of 0 does not reach the effect. The
    // slider still goes down to 0, and there the spin box stops at 0.1.
    m_ui.radiusDoubleSpinBox->setMinimum(0.1);
    m_ui.radiusDoubleSpinBox->setValue(20);
    m_ui.radiusHorizontalSlider->setValue(20);
    // The connections follow the starting values, so that setting those does not start a preview.
    connect(m_ui.radiusDoubleSpinBox, &QDoubleSpinBox::valueChanged, this,
            &QEffectMotionBlurWidget::setRadiusDoubleSpinBox);
    connect(m_ui.radiusHorizontalSlider, &QSlider::valueChanged, this,
            &QEffectMotionBlurWidget::setRadiusHorizontalSlider);
    connect(m_ui.angleDoubleSpinBox, &QDoubleSpinBox::valueChanged, this,
            &QEffectMotionBlurWidget::setAngleDoubleSpinBox);
    connect(m_ui.angleHorizontalSlider, &QSlider::valueChanged, this,
            &QEffectMotionBlurWidget::setAngleHorizontalSlider);
}

QEffectMotionBlurWidget::~QEffectMotionBlurWidget() = default;

QString QEffectMotionBlurWidget::effectName() const { return tr("Motion Blur"); }

// Reads the spin boxes, which keep one decimal: a radius of 12.7 reaches the effect as 12.7 while
// its slider stands at 12.
std::shared_ptr<Effect> QEffectMotionBlurWidget::createEffect() {
    return std::make_shared<EffectMotionBlur>(float(m_ui.radiusDoubleSpinBox->value()),
                                              float(m_ui.angleDoubleSpinBox->value()), nullptr, nullptr, nullptr);
}

std::shared_ptr<Command> QEffectMotionBlurWidget::createCommand(const std::string& panelUuid,
                                                                const std::vector<std::string>& layerUuids) {
    return std::make_shared<EffectMotionBlurCommand>(panelUuid, layerUuids, float(m_ui.radiusDoubleSpinBox->value()),
                                                     float(m_ui.angleDoubleSpinBox->value()));
}

void QEffectMotionBlurWidget::setRadiusDoubleSpinBox(double value) {
    spinBoxChanged(m_ui.radiusHorizontalSlider, value);
}

// Moving the slider to 35 makes the radius 35.0; a fraction typed before, such as 12.7, is lost.
void QEffectMotionBlurWidget::setRadiusHorizontalSlider(int value) { sliderChanged(m_ui.radiusDoubleSpinBox, value); }

void QEffectMotionBlurWidget::setAngleDoubleSpinBox(double value) { spinBoxChanged(m_ui.angleHorizontalSlider, value); }

void QEffectMotionBlurWidget::setAngleHorizontalSlider(int value) { sliderChanged(m_ui.angleDoubleSpinBox, value); }
