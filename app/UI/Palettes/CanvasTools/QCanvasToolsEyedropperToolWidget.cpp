/*
 * Offers two check boxes for how the eyedropper samples a colour and keeps their state in the
 * shared CanvasToolsSettings. updateUI copies the stored flags into the boxes, and a toggle,
 * whether by the user or by updateUI, stores the box's new state through its slot.
 */
#include "UI/Palettes/CanvasTools/QCanvasToolsEyedropperToolWidget.h"
#include "Application.h"
#include "CanvasToolsSettings.h"
#include "QuillCoreStreams.h"
#include "UI/Palettes/CanvasTools/CanvasToolsPageForm.h"
#include "UI/QWidgetUtils.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QVBoxLayout>
#include <ostream>

namespace {
// Looks texts up under the form's name, which differs from the class name that tr() uses.
QString formText(const char* text) { return QCoreApplication::translate("CanvasToolsEyedropperToolWidget", text); }
} // namespace

QCanvasToolsEyedropperToolWidget::QCanvasToolsEyedropperToolWidget(QWidget* palette) : QCanvasToolsOptionPage(palette) {
    setObjectName("CanvasToolsEyedropperToolWidget");
    resize(275, 51);
    setWindowTitle(formText("Form"));
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    eyedropperVisibleLayersCheckBox = canvastoolspage::checkRow(this, verticalLayout, "eyedropperVisibleLayersCheckBox",
                                                                formText("  Sample All Visible Layers"));
    eyedropperCompositeBackgroundColorCheckBox = canvastoolspage::checkRow(
        this, verticalLayout, "eyedropperCompositeBackgroundColorCheckBox", formText("  Sample Background Colour "));

    // Connected last, so that building the page changes no setting.
    connect(eyedropperVisibleLayersCheckBox, &QCheckBox::toggled, this,
            &QCanvasToolsEyedropperToolWidget::setEyedropperVisibleLayersCheckBox);
    connect(eyedropperCompositeBackgroundColorCheckBox, &QCheckBox::toggled, this,
            &QCanvasToolsEyedropperToolWidget::setEyedropperCompositeBackgroundColorCheckBox);
}

void QCanvasToolsEyedropperToolWidget::initTooltips() {
    if (out) *out << "QCanvasToolsEyedropperToolWidget::initTooltips" << std::endl;
    canvastoolspage::setRichTip(eyedropperVisibleLayersCheckBox, tr("Visible Layers Setting"),
                                tr("Pixel colour sampling will be restricted to current layer when deactive."),
                                tr("Canvas_Tools#Sample_All_Visible_Layers"));
}

void QCanvasToolsEyedropperToolWidget::updateUI() {
    // A hidden page is skipped, so a setting changed meanwhile shows at the next update made while
    // the page is visible.
    if (!isVisible()) return;
    // If the call returns a temporary pointer, binding it to this reference keeps it alive for
    // both reads below.
    const auto& s = Application::current()->canvasToolsSettings();
    // Not blocked: a box that changes stores the same value again.
    setWidgetValue(eyedropperVisibleLayersCheckBox, s->eyedropperAllVisibleLayers(), false);
    setWidgetValue(eyedropperCompositeBackgroundColorCheckBox, s->eyedropperCompositeBackgroundColor(), false);
}

// When updateUI ticks the box because the setting is true, this writes true over true, so the
// refresh leaves the setting as it was.
void QCanvasToolsEyedropperToolWidget::setEyedropperVisibleLayersCheckBox(bool checked) {
    Application::current()->canvasToolsSettings()->setEyedropperAllVisibleLayers(checked);
}

void QCanvasToolsEyedropperToolWidget::setEyedropperCompositeBackgroundColorCheckBox(bool checked) {
    Application::current()->canvasToolsSettings()->setEyedropperCompositeBackgroundColor(checked);
}
