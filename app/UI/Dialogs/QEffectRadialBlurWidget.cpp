/*
 * Builds the zoom and radial blur's parameter form and turns its values into an effect for the
 * live preview or a command for the given layers. Zoom and rotation are slider rows whose two
 * controls keep each other in step through the base class, while the two centre offsets are lone
 * spin boxes that just restart the preview. The spin boxes are the source of the numbers for both
 * the effect and the command, in the order zoom, rotation, X, Y.
 */
#include "UI/Dialogs/QEffectRadialBlurWidget.h"
#include "EffectCommands.h"
#include "EffectRadialBlur.h"
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

// The order of the calls is the order on screen: zoom row, rotation row, offset caption, offset
// boxes, then a spacer that takes up the spare height. The form owns the widgets, and the pointers
// here are null until this has run.
void Ui_EffectRadialBlurWidget::setupUi(QWidget* form) {
    if (form->objectName().isEmpty()) form->setObjectName("EffectRadialBlurWidget");
    form->resize(320, 185);
    form->setMinimumSize(320, 0);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(6);
    // Zoom has no decimals, so slider and spin box hold the same whole number over the full range
    // 0 to 200.
    const QEffectWidget::SliderRow zoom =
        QEffectWidget::sliderRow(form, verticalLayout, "label_5", "horizontalLayout_7", "zoomHorizontalSlider", 0, 200,
                                 "zoomDoubleSpinBox", 0, 200, 0);
    label_5 = zoom.label;
    horizontalLayout_7 = zoom.layout;
    zoomHorizontalSlider = zoom.slider;
    zoomDoubleSpinBox = zoom.spinBox;
    zoomDoubleSpinBox->setMinimumWidth(90);
    // Rotation keeps one decimal in the spin box, while its slider moves in whole degrees: 12.5 in
    // the box puts the slider at 12.
    const QEffectWidget::SliderRow rotation =
        QEffectWidget::sliderRow(form, verticalLayout, "label_6", "horizontalLayout_8", "rotationHorizontalSlider", -90,
                                 90, "rotationDoubleSpinBox", -90, 90, 1);
    label_6 = rotation.label;
    horizontalLayout_8 = rotation.layout;
    rotationHorizontalSlider = rotation.slider;
    rotationDoubleSpinBox = rotation.spinBox;
    rotationDoubleSpinBox->setMinimumWidth(90);
    label_2 = new QLabel(form);
    label_2->setObjectName("label_2");
    verticalLayout->addWidget(label_2);
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName("horizontalLayout_2");
    // Walks over the addresses of the two member pointers, so that one loop both creates the boxes
    // and stores them. X is added to the row first and therefore stands on the left in a
    // left-to-right layout.
    for (QDoubleSpinBox** box : {&offsetXDoubleSpinBox, &offsetYDoubleSpinBox}) {
        *box = new QDoubleSpinBox(form);
        (*box)->setButtonSymbols(QAbstractSpinBox::NoButtons);
        (*box)->setDecimals(0);
        (*box)->setRange(-9999, 9999);
        horizontalLayout_2->addWidget(*box);
    }
    // The names differ between the boxes, so they are set after the loop.
    offsetXDoubleSpinBox->setObjectName("offsetXDoubleSpinBox");
    offsetYDoubleSpinBox->setObjectName("offsetYDoubleSpinBox");
    verticalLayout->addLayout(horizontalLayout_2);
    verticalSpacer = new QSpacerItem(20, 26, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout->addItem(verticalSpacer);

    form->setWindowTitle(QCoreApplication::translate("EffectRadialBlurWidget", "Form"));
    label_5->setText(QCoreApplication::translate("EffectRadialBlurWidget", "Zoom:"));
    zoomDoubleSpinBox->setSuffix(QCoreApplication::translate("EffectRadialBlurWidget", " px"));
    label_6->setText(QCoreApplication::translate("EffectRadialBlurWidget", "Rotation:"));
    rotationDoubleSpinBox->setSuffix(QCoreApplication::translate("EffectRadialBlurWidget", " °"));
    label_2->setText(QCoreApplication::translate("EffectRadialBlurWidget", "Centre Offset:"));
    offsetXDoubleSpinBox->setPrefix(QCoreApplication::translate("EffectRadialBlurWidget", "X: "));
    offsetXDoubleSpinBox->setSuffix(QCoreApplication::translate("EffectRadialBlurWidget", " px"));
    offsetYDoubleSpinBox->setPrefix(QCoreApplication::translate("EffectRadialBlurWidget", "Y: "));
    offsetYDoubleSpinBox->setSuffix(QCoreApplication::translate("EffectRadialBlurWidget", " px"));
}

// No starting values are set: Qt starts sliders and spin boxes at 0, which lies within the ranges
// here, so zoom, rotation and offsets begin at 0. The connections follow setupUi, so that building
// the form starts no preview.
QEffectRadialBlurWidget::QEffectRadialBlurWidget(QWidget* parent) : QEffectWidget(parent) {
    m_ui.setupUi(this);
    connect(m_ui.zoomDoubleSpinBox, &QDoubleSpinBox::valueChanged, this,
            &QEffectRadialBlurWidget::setZoomDoubleSpinBox);
    connect(m_ui.zoomHorizontalSlider, &QSlider::valueChanged, this, &QEffectRadialBlurWidget::setZoomHorizontalSlider);
    connect(m_ui.rotationDoubleSpinBox, &QDoubleSpinBox::valueChanged, this,
            &QEffectRadialBlurWidget::setRotationDoubleSpinBox);
    connect(m_ui.rotationHorizontalSlider, &QSlider::valueChanged, this,
            &QEffectRadialBlurWidget::setRotationHorizontalSlider);
    connect(m_ui.offsetXDoubleSpinBox, &QDoubleSpinBox::valueChanged, this,
            &QEffectRadialBlurWidget::setOffsetXDoubleSpinBox);
    connect(m_ui.offsetYDoubleSpinBox, &QDoubleSpinBox::valueChanged, this,
            &QEffectRadialBlurWidget::setOffsetYDoubleSpinBox);
}

QEffectRadialBlurWidget::~QEffectRadialBlurWidget() = default;

QString QEffectRadialBlurWidget::effectName() const { return tr("Zoom/Radial Blur"); }

// The null arguments leave the effect without layers; the preview gets its layers separately in
// startPreview.
std::shared_ptr<Effect> QEffectRadialBlurWidget::createEffect() {
    return std::make_shared<EffectRadialBlur>(float(m_ui.zoomDoubleSpinBox->value()),
                                              float(m_ui.rotationDoubleSpinBox->value()),
                                              float(m_ui.offsetXDoubleSpinBox->value()),
                                              float(m_ui.offsetYDoubleSpinBox->value()), nullptr, nullptr, nullptr);
}

// Passes the same four numbers as createEffect. A parameter added to one has to be added to the
// other, or the applied result would differ from the preview.
std::shared_ptr<Command> QEffectRadialBlurWidget::createCommand(const std::string& panelUuid,
                                                                const std::vector<std::string>& layerUuids) {
    return std::make_shared<EffectRadialBlurCommand>(
        panelUuid, layerUuids, float(m_ui.zoomDoubleSpinBox->value()), float(m_ui.rotationDoubleSpinBox->value()),
        float(m_ui.offsetXDoubleSpinBox->value()), float(m_ui.offsetYDoubleSpinBox->value()));
}

void QEffectRadialBlurWidget::setZoomDoubleSpinBox(double value) { spinBoxChanged(m_ui.zoomHorizontalSlider, value); }

void QEffectRadialBlurWidget::setZoomHorizontalSlider(int value) { sliderChanged(m_ui.zoomDoubleSpinBox, value); }

// A typed -12.5 moves the slider to -12, since the fraction is cut off toward zero; the box itself
// keeps -12.5.
void QEffectRadialBlurWidget::setRotationDoubleSpinBox(double value) {
    spinBoxChanged(m_ui.rotationHorizontalSlider, value);
}

void QEffectRadialBlurWidget::setRotationHorizontalSlider(int value) {
    sliderChanged(m_ui.rotationDoubleSpinBox, value);
}

// There is no slider to bring into step, and the value is ignored because createEffect reads the
// box again.
void QEffectRadialBlurWidget::setOffsetXDoubleSpinBox(double) { updatePreview(); }

void QEffectRadialBlurWidget::setOffsetYDoubleSpinBox(double) { updatePreview(); }
