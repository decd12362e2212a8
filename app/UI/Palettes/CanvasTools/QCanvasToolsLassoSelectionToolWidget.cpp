/*
 * Builds the lasso selection's page, two toggle buttons for freeform and polygonal mode, and ties
 * them to the lasso mode in the shared tool settings. A toggled button stores the mode and sets
 * its partner to the opposite state silently, so one click runs one slot. A refresh works the
 * other way, from the stored mode to the buttons, and goes through those same slots.
 */
#include "UI/Palettes/CanvasTools/QCanvasToolsLassoSelectionToolWidget.h"
#include "Application.h"
#include "CanvasToolsSettings.h"
#include "QuillCoreStreams.h"
#include "UI/Palettes/CanvasTools/CanvasToolsPageForm.h"
#include "UI/QWidgetUtils.h"
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <ostream>

namespace {
QString formText(const char* text) { return QCoreApplication::translate("CanvasToolsLassoSelectionToolWidget", text); }
// Each path is used twice in the constructor, for making the button and for denseIcon, and the two
// uses must name the same image.
constexpr const char* kFreeformIcon = ":/WorkspaceIcons/workspaceLassoFreeform";
constexpr const char* kPolygonalIcon = ":/WorkspaceIcons/workspaceLassoPolygonal";
} // namespace

QCanvasToolsLassoSelectionToolWidget::QCanvasToolsLassoSelectionToolWidget(QWidget* palette)
    : QCanvasToolsOptionPage(palette) {
    using namespace canvastoolspage;
    setObjectName("CanvasToolsLassoSelectionToolWidget");
    resize(236, 52);
    setWindowTitle(formText("Form"));
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(4, 6, 4, 6);
    // The qualification is needed: inside the class the plain name means the member label, which
    // hides the function.
    label = canvastoolspage::label(this, "label", formText(" Selection Mode:"));
    verticalLayout->addWidget(label);
    freeformToolButton = modeButton(this, "freeformToolButton", formText("  Freeform"), kFreeformIcon);
    // Done before the connections below, so showing freeform as the default stores nothing.
    freeformToolButton->setChecked(true);
    polygonalToolButton = modeButton(this, "polygonalToolButton", formText("  Polygonal"), kPolygonalIcon);
    horizontalLayout_5 = centredRow("horizontalLayout_5", {freeformToolButton, polygonalToolButton});
    verticalLayout->addLayout(horizontalLayout_5);

    label->setStyleSheet(sectionLabelSheet);
    segmentPair(freeformToolButton, polygonalToolButton);
    denseIcon(freeformToolButton, kFreeformIcon);
    denseIcon(polygonalToolButton, kPolygonalIcon);

    connect(freeformToolButton, &QToolButton::toggled, this,
            &QCanvasToolsLassoSelectionToolWidget::setFreeformToolButton);
    connect(polygonalToolButton, &QToolButton::toggled, this,
            &QCanvasToolsLassoSelectionToolWidget::setPolygonalToolButton);
}

void QCanvasToolsLassoSelectionToolWidget::initTooltips() {
    if (out) *out << "QCanvasToolsLassoSelectionToolWidget::initTooltips" << std::endl;
    canvastoolspage::setRichTip(freeformToolButton, tr("Freeform Mode"),
                                tr("Click and drag mouse cursor over the Canvas view will produce a continues "
                                   "boundary for the new selection area."),
                                tr("Canvas_Tools#Freeform_3"));
    // Shares its help topic with the freeform tip above, as both modes are described in one place.
    canvastoolspage::setRichTip(
        polygonalToolButton, tr("Polygonal Mode"),
        tr("Click multiple points on the canvas view in sequence will produce a selection boundary constructed from "
           "lines connecting the points. The 'Enter' or 'Return' Key can be used to force completion of the "
           "selection."),
        tr("Canvas_Tools#Freeform_3"));
}

void QCanvasToolsLassoSelectionToolWidget::updateUI() {
    if (!isVisible()) return;
    const CanvasToolLassoMode mode = Application::current()->canvasToolsSettings()->lassoSettings();
    // A value that is neither mode changes nothing; without this test both buttons would be asked
    // to uncheck.
    if (mode != CanvasToolLassoMode::Freeform && mode != CanvasToolLassoMode::Polygonal) return;
    // Not blocked: a button that changes stores the same mode again.
    freeformToolButton->setChecked(mode == CanvasToolLassoMode::Freeform);
    // Usually has nothing left to do. If the settings say polygonal while freeform is shown,
    // unchecking freeform runs its slot, which stores polygonal and silently checks this button,
    // so this call finds it already on.
    polygonalToolButton->setChecked(mode == CanvasToolLassoMode::Polygonal);
}

// Switching a button off selects the other mode, which keeps exactly one of them on after a
// toggle.
void QCanvasToolsLassoSelectionToolWidget::setFreeformToolButton(bool checked) {
    Application::current()->canvasToolsSettings()->setLassoSettings(checked ? CanvasToolLassoMode::Freeform
                                                                            : CanvasToolLassoMode::Polygonal);
    // Silent, so the partner's slot does not run and store the mode a second time.
    setWidgetValue(polygonalToolButton, !checked, true);
}

void QCanvasToolsLassoSelectionToolWidget::setPolygonalToolButton(bool checked) {
    Application::current()->canvasToolsSettings()->setLassoSettings(checked ? CanvasToolLassoMode::Polygonal
                                                                            : CanvasToolLassoMode::Freeform);
    // The mirror of the freeform slot; the two must stay opposite, or the buttons and the stored
    // mode drift apart.
    setWidgetValue(freeformToolButton, !checked, true);
}
