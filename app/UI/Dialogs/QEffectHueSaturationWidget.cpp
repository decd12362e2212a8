/*
 * Builds three slider and spin box rows and turns their values into a hue and saturation effect or
 * command. The constructor runs setupUi() first, since it fills the pointers all other methods
 * use, and connects the signals last. From then on each control has its own slot, which passes the
 * new value and the row's other control to a base class helper. The factory methods keep no state
 * of their own: they read the three spin boxes at the moment of the call.
 */
#include "UI/Dialogs/QEffectHueSaturationWidget.h"
#include "EffectCommands.h"
#include "EffectHueSaturation.h"
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

void Ui_EffectHueSaturationWidget::setupUi(QWidget* form) {
    if (form->objectName().isEmpty()) form->setObjectName("EffectHueSaturationWidget");
    form->resize(320, 180);
    form->setMinimumSize(320, 180);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(5);
    // Rows appear in the order of these calls: hue, saturation, lightness. The numbers in the
    // object names follow another order (label_3 is the hue, label the saturation, label_2 the
    // lightness), so go by the local variable when changing a row.
    const QEffectWidget::SliderRow hue =
        QEffectWidget::sliderRow(form, verticalLayout, "label_3", "horizontalLayout_3", "hueHorizontalSlider", -180,
                                 180, "hueDoubleSpinBox", -180, 180, 0);
    label_3 = hue.label;
    horizontalLayout_3 = hue.layout;
    hueHorizontalSlider = hue.slider;
    hueDoubleSpinBox = hue.spinBox;
    const QEffectWidget::SliderRow saturation =
        QEffectWidget::sliderRow(form, verticalLayout, "label", "horizontalLayout", "saturationHorizontalSlider", 0,
                                 200, "saturationDoubleSpinBox", 0, 200, 0);
    label = saturation.label;
    horizontalLayout = saturation.layout;
    saturationHorizontalSlider = saturation.slider;
    saturationDoubleSpinBox = saturation.spinBox;
    // This row's range is 0 to 200, so its neutral value of 100 has to be set explicitly; the hue
    // and lightness ranges are centred on 0. Both controls are set by hand because nothing links
    // them yet: the connects follow in the constructor.
    saturationHorizontalSlider->setValue(100);
    saturationDoubleSpinBox->setValue(100);
    const QEffectWidget::SliderRow lightness =
        QEffectWidget::sliderRow(form, verticalLayout, "label_2", "horizontalLayout_2", "lightnessHorizontalSlider",
                                 -100, 100, "lightnessDoubleSpinBox", -100, 100, 0);
    label_2 = lightness.label;
    horizontalLayout_2 = lightness.layout;
    lightnessHorizontalSlider = lightness.slider;
    lightnessDoubleSpinBox = lightness.spinBox;
    // Spare height goes to this spacer below the rows. The layout deletes it.
    verticalSpacer = new QSpacerItem(20, 108, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout->addItem(verticalSpacer);

    form->setWindowTitle(QCoreApplication::translate("EffectHueSaturationWidget", "Form"));
    label_3->setText(QCoreApplication::translate("EffectHueSaturationWidget", "Hue:"));
    // The degree sign is not ASCII, and translate() reads its source text as UTF-8, so this file
    // has to stay in that encoding.
    hueDoubleSpinBox->setSuffix(QCoreApplication::translate("EffectHueSaturationWidget", "°"));
    label->setText(QCoreApplication::translate("EffectHueSaturationWidget", "Saturation:"));
    saturationDoubleSpinBox->setSuffix(QString());
    label_2->setText(QCoreApplication::translate("EffectHueSaturationWidget", "Lightness:"));
    lightnessDoubleSpinBox->setSuffix(QString());
}

QEffectHueSaturationWidget::QEffectHueSaturationWidget(QWidget* parent) : QEffectWidget(parent) {
    m_ui.setupUi(this);
    // Connected after setupUi(), so the starting values set there do not run a slot on a widget
    // still under construction.
    connect(m_ui.hueDoubleSpinBox, &QDoubleSpinBox::valueChanged, this,
            &QEffectHueSaturationWidget::setHueDoubleSpinBox);
    connect(m_ui.hueHorizontalSlider, &QSlider::valueChanged, this,
            &QEffectHueSaturationWidget::setHueHorizontalSlider);
    connect(m_ui.saturationDoubleSpinBox, &QDoubleSpinBox::valueChanged, this,
            &QEffectHueSaturationWidget::setSaturationDoubleSpinBox);
    connect(m_ui.saturationHorizontalSlider, &QSlider::valueChanged, this,
            &QEffectHueSaturationWidget::setSaturationHorizontalSlider);
    connect(m_ui.lightnessDoubleSpinBox, &QDoubleSpinBox::valueChanged, this,
            &QEffectHueSaturationWidget::setLightnessDoubleSpinBox);
    connect(m_ui.lightnessHorizontalSlider, &QSlider::valueChanged, this,
            &QEffectHueSaturationWidget::setLightnessHorizontalSlider);
}

QEffectHueSaturationWidget::~QEffectHueSaturationWidget() = default;

QString QEffectHueSaturationWidget::effectName() const { return tr("Hue and Saturation"); }

std::shared_ptr<Effect> QEffectHueSaturationWidget::createEffect() {
    // Hue, saturation and lightness are all floats, so the compiler would not notice two of them
    // swapped. They are passed in the units of the boxes: an untouched form gives a saturation of
    // 100, not 1.
    return std::make_shared<EffectHueSaturation>(
        float(m_ui.hueDoubleSpinBox->value()), float(m_ui.saturationDoubleSpinBox->value()),
        float(m_ui.lightnessDoubleSpinBox->value()), nullptr, nullptr, nullptr);
}

std::shared_ptr<Command> QEffectHueSaturationWidget::createCommand(const std::string& panelUuid,
                                                                   const std::vector<std::string>& layerUuids) {
    // Takes the same three values in the same order as createEffect(); a change to one method
    // belongs in the other too, or the command would differ from the effect.
    return std::make_shared<EffectHueSaturationCommand>(panelUuid, layerUuids, float(m_ui.hueDoubleSpinBox->value()),
                                                        float(m_ui.saturationDoubleSpinBox->value()),
                                                        float(m_ui.lightnessDoubleSpinBox->value()));
}

// In all six slots the control passed on is the partner of the one that changed, within the same
// row. The rows do not influence each other.
void QEffectHueSaturationWidget::setHueDoubleSpinBox(double value) { spinBoxChanged(m_ui.hueHorizontalSlider, value); }

void QEffectHueSaturationWidget::setHueHorizontalSlider(int value) { sliderChanged(m_ui.hueDoubleSpinBox, value); }

void QEffectHueSaturationWidget::setSaturationDoubleSpinBox(double value) {
    spinBoxChanged(m_ui.saturationHorizontalSlider, value);
}

void QEffectHueSaturationWidget::setSaturationHorizontalSlider(int value) {
    sliderChanged(m_ui.saturationDoubleSpinBox, value);
}

void QEffectHueSaturationWidget::setLightnessDoubleSpinBox(double value) {
    spinBoxChanged(m_ui.lightnessHorizontalSlider, value);
}

void QEffectHueSaturationWidget::setLightnessHorizontalSlider(int value) {
    sliderChanged(m_ui.lightnessDoubleSpinBox, value);
}
