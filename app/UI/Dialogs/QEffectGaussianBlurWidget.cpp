/*
 * Builds the radius form of the Gaussian blur and turns its value into an effect or a command.
 * Until setupUi() has run, the pointers in m_ui are null, so the constructor calls it before
 * touching any control. A change in the slider or the spin box reaches a slot, which hands the new
 * value and the other control to a base class helper. Both factory methods read the spin box, so
 * effect and command get the same radius.
 */
#include "UI/Dialogs/QEffectGaussianBlurWidget.h"
#include "EffectCommands.h"
#include "EffectGaussianBlur.h"
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

void Ui_EffectGaussianBlurWidget::setupUi(QWidget* form) {
    // A name the caller has already given the form is kept.
    if (form->objectName().isEmpty()) form->setObjectName("EffectGaussianBlurWidget");
    form->resize(320, 79);
    form->setMinimumSize(320, 0);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(6);
    const auto radius = QEffectWidget::sliderRow(form, verticalLayout, "label", "horizontalLayout",
                                                 "radiusHorizontalSlider", 0, 200, "radiusDoubleSpinBox", 0, 200, 2);
    label = radius.label;
    horizontalLayout = radius.layout;
    radiusHorizontalSlider = radius.slider;
    radiusDoubleSpinBox = radius.spinBox;
    // Takes up the spare height below the row, so the row stays at the top. The layout owns the
    // spacer after addItem().
    verticalSpacer = new QSpacerItem(20, 218, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout->addItem(verticalSpacer);

    form->setWindowTitle(QCoreApplication::translate("EffectGaussianBlurWidget", "Form"));
    label->setText(QCoreApplication::translate("EffectGaussianBlurWidget", "Radius:"));
    radiusDoubleSpinBox->setSuffix(QCoreApplication::translate("EffectGaussianBlurWidget", " px"));
}

QEffectGaussianBlurWidget::QEffectGaussianBlurWidget(QWidget* parent) : QEffectWidget(parent) {
    m_ui.setupUi(this);
    // Raises the box's minimum above the slider's 0, so a 0 set on the box is clamped to 0.1. The
    // starting values are set before the connects below and therefore run no slot.
    m_ui.radiusDoubleSpinBox->setMinimum(0.1);
    m_ui.radiusDoubleSpinBox->setValue(20);
    m_ui.radiusHorizontalSlider->setValue(20);
    connect(m_ui.radiusDoubleSpinBox, &QDoubleSpinBox::valueChanged, this,
            &QEffectGaussianBlurWidget::setRadiusDoubleSpinBox);
    connect(m_ui.radiusHorizontalSlider, &QSlider::valueChanged, this,
            &QEffectGaussianBlurWidget::setRadiusHorizontalSlider);
}

QEffectGaussianBlurWidget::~QEffectGaussianBlurWidget() = default;

QString QEffectGaussianBlurWidget::effectName() const { return tr("Gaussian Blur"); }

std::shared_ptr<Effect> QEffectGaussianBlurWidget::createEffect() {
    // The box is read because a slider holds whole numbers only: a radius of 12.75 exists nowhere
    // else.
    return std::make_shared<EffectGaussianBlur>(float(m_ui.radiusDoubleSpinBox->value()), nullptr, nullptr, nullptr);
}

std::shared_ptr<Command> QEffectGaussianBlurWidget::createCommand(const std::string& panelUuid,
                                                                  const std::vector<std::string>& layerUuids) {
    return std::make_shared<EffectGaussianBlurCommand>(panelUuid, layerUuids, float(m_ui.radiusDoubleSpinBox->value()));
}

void QEffectGaussianBlurWidget::setRadiusDoubleSpinBox(double value) {
    spinBoxChanged(m_ui.radiusHorizontalSlider, value);
}

void QEffectGaussianBlurWidget::setRadiusHorizontalSlider(int value) { sliderChanged(m_ui.radiusDoubleSpinBox, value); }
