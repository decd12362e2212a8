/*
 * Shows a brightness and a contrast row, each a slider tied to a spin box, and turns their values
 * into an effect or a command. The constructor builds the form and then connects the four
 * controls, whose slots hand the partner control to the base class to be kept in step. The spin
 * boxes are the source of the result: createEffect and createCommand read them and ignore the
 * sliders.
 */
#include "UI/Dialogs/QEffectBrightnessContrastWidget.h"
#include "EffectCommands.h"
#include "EffectBrightnessContrast.h"
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

void Ui_EffectBrightnessContrastWidget::setupUi(QWidget* form) {
    // A name set by the caller beforehand is kept.
    if (form->objectName().isEmpty()) form->setObjectName("EffectBrightnessContrastWidget");
    form->resize(320, 134);
    form->setMinimumSize(320, 0);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(6);
    // sliderRow creates the label, layout, slider and spin box of one row together; the members
    // just keep the pointers, which the slots and the factory methods use later. Slider and spin
    // box share the range -100 to 100.
    const QEffectWidget::SliderRow brightness =
        QEffectWidget::sliderRow(form, verticalLayout, "label", "horizontalLayout", "brightnessHorizontalSlider", -100,
                                 100, "brightnessDoubleSpinBox", -100, 100, 0);
    label = brightness.label;
    horizontalLayout = brightness.layout;
    brightnessHorizontalSlider = brightness.slider;
    brightnessDoubleSpinBox = brightness.spinBox;
    const QEffectWidget::SliderRow contrast =
        QEffectWidget::sliderRow(form, verticalLayout, "label_2", "horizontalLayout_2", "contrastHorizontalSlider",
                                 -100, 100, "contrastDoubleSpinBox", -100, 100, 0);
    label_2 = contrast.label;
    horizontalLayout_2 = contrast.layout;
    contrastHorizontalSlider = contrast.slider;
    contrastDoubleSpinBox = contrast.spinBox;
    // Takes up spare height, so that the two rows stay together at the top when the form grows.
    verticalSpacer = new QSpacerItem(20, 64, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout->addItem(verticalSpacer);

    form->setWindowTitle(QCoreApplication::translate("EffectBrightnessContrastWidget", "Form"));
    label->setText(QCoreApplication::translate("EffectBrightnessContrastWidget", "Brightness:"));
    brightnessDoubleSpinBox->setSuffix(QString());
    label_2->setText(QCoreApplication::translate("EffectBrightnessContrastWidget", "Contrast:"));
    contrastDoubleSpinBox->setSuffix(QString());
}

QEffectBrightnessContrastWidget::QEffectBrightnessContrastWidget(QWidget* parent) : QEffectWidget(parent) {
    // Must come before the connections: until it has run, the control pointers are null.
    m_ui.setupUi(this);
    connect(m_ui.brightnessDoubleSpinBox, &QDoubleSpinBox::valueChanged, this,
            &QEffectBrightnessContrastWidget::setBrightnessDoubleSpinBox);
    connect(m_ui.brightnessHorizontalSlider, &QSlider::valueChanged, this,
            &QEffectBrightnessContrastWidget::setBrightnessHorizontalSlider);
    connect(m_ui.contrastDoubleSpinBox, &QDoubleSpinBox::valueChanged, this,
            &QEffectBrightnessContrastWidget::setContrastDoubleSpinBox);
    connect(m_ui.contrastHorizontalSlider, &QSlider::valueChanged, this,
            &QEffectBrightnessContrastWidget::setContrastHorizontalSlider);
}

QEffectBrightnessContrastWidget::~QEffectBrightnessContrastWidget() = default;

QString QEffectBrightnessContrastWidget::effectName() const { return tr("Brightness and Contrast"); }

// Copies the values at the time of the call, so a later edit doesn't change an effect already
// handed out and a new one has to be created.
std::shared_ptr<Effect> QEffectBrightnessContrastWidget::createEffect() {
    return std::make_shared<EffectBrightnessContrast>(float(m_ui.brightnessDoubleSpinBox->value()),
                                                      float(m_ui.contrastDoubleSpinBox->value()), nullptr, nullptr,
                                                      nullptr);
}

// Uses the same two values as createEffect, so what is applied matches an effect made from
// unchanged controls. The caller chooses the panel and layers; QEffectDialog::done passes the
// current selection.
std::shared_ptr<Command> QEffectBrightnessContrastWidget::createCommand(const std::string& panelUuid,
                                                                        const std::vector<std::string>& layerUuids) {
    return std::make_shared<EffectBrightnessContrastCommand>(panelUuid, layerUuids,
                                                             float(m_ui.brightnessDoubleSpinBox->value()),
                                                             float(m_ui.contrastDoubleSpinBox->value()));
}

// Each slot passes the other control of its own pair. Handing over the contrast slider here would
// tie the two settings together.
void QEffectBrightnessContrastWidget::setBrightnessDoubleSpinBox(double value) {
    spinBoxChanged(m_ui.brightnessHorizontalSlider, value);
}

void QEffectBrightnessContrastWidget::setBrightnessHorizontalSlider(int value) {
    sliderChanged(m_ui.brightnessDoubleSpinBox, value);
}

void QEffectBrightnessContrastWidget::setContrastDoubleSpinBox(double value) {
    spinBoxChanged(m_ui.contrastHorizontalSlider, value);
}

void QEffectBrightnessContrastWidget::setContrastHorizontalSlider(int value) {
    sliderChanged(m_ui.contrastDoubleSpinBox, value);
}
