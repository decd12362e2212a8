// The canvas view's tool table and what the tools reach of the view through
// CanvasToolHost.
#include "Application.h"
#include "CanvasBrushTool.h"
#include "CanvasCropTool.h"
#include "CanvasFillTool.h"
#include "CanvasGradientTool.h"
#include "CanvasMoveTool.h"
#include "CanvasNavigationTools.h"
#include "CanvasSelectionTool.h"
#include "CanvasTextTool.h"
#include "Canvas.h"
#include "CanvasToolsSettings.h"
#include "CanvasViewRules.h"
#include "CustomCursors.h"
#include "DrawGLCanvas.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "QCanvasGLWidget.h"
#include "QCanvasGLWidgetAccess.h"
#include "QWorkspaceWidget.h"
#include "QuillCoreStreams.h"
#include "WorkspaceGL.h"
#include <QGuiApplication>
#include <QTimer>
#include <ostream>

using namespace canvasview;

// Creates the canvas tools, keeps a lookup from the current tool mode to the object that handles
// it, and passes calls between the view and those tools. Input goes through currentToolObject for
// the tool and toolEvent for a snapshot of pointer, view and modifier state. The one-line
// forwarders dereference their tool without a check, so makeTools has to run before any of them.
// In the other direction, tools get settings, repaints and application updates from the view,
// mostly with a fallback or no effect when the application, settings or workspace is absent. In
// split view, toolViewSettings gives a tool the geometry of one panel's pane.
void QCanvasGLWidget::makeTools() {
    m_paintTool = std::make_unique<CanvasBrushTool>(*this, true);
    m_eraserTool = std::make_unique<CanvasBrushTool>(*this, false);
    m_zoomTool = std::make_unique<CanvasZoomTool>(*this);
    m_handTool = std::make_unique<CanvasHandTool>(*this);
    m_eyedropperTool = std::make_unique<CanvasEyedropperTool>(*this);
    m_selectionTool = std::make_unique<CanvasSelectionTool>(*this);
    m_moveTool = std::make_unique<CanvasMoveTool>(*this);
    m_transformTool = std::make_unique<CanvasTransformTool>(*this);
    m_distortTool = std::make_unique<CanvasDistortTool>(*this);
    m_cropTool = std::make_unique<CanvasCropTool>(this);
    m_fillTool = std::make_unique<CanvasFillTool>(this);
    m_gradientTool = std::make_unique<CanvasGradientTool>(this);
    m_textTool = std::make_unique<CanvasTextTool>(this);
    // The table holds raw pointers, so it is built only after the objects exist; the unique_ptr
    // members stay the owners. Replacing one of those members later would leave its entry
    // dangling. The three selection modes share one object and therefore its state.
    const std::pair<CanvasToolMode, CanvasToolBase*> table[] = {
        {CanvasToolMode::Hand, m_handTool.get()},
        {CanvasToolMode::Zoom, m_zoomTool.get()},
        {CanvasToolMode::Paint, m_paintTool.get()},
        {CanvasToolMode::Eraser, m_eraserTool.get()},
        {CanvasToolMode::Fill, m_fillTool.get()},
        {CanvasToolMode::Gradient, m_gradientTool.get()},
        {CanvasToolMode::Eyedropper, m_eyedropperTool.get()},
        {CanvasToolMode::Translate, m_moveTool.get()},
        {CanvasToolMode::Transform, m_transformTool.get()},
        {CanvasToolMode::Distort, m_distortTool.get()},
        {CanvasToolMode::SelectRectangle, m_selectionTool.get()},
        {CanvasToolMode::SelectLasso, m_selectionTool.get()},
        {CanvasToolMode::SelectMagicWand, m_selectionTool.get()},
        {CanvasToolMode::Text, m_textTool.get()},
        {CanvasToolMode::Crop, m_cropTool.get()},
    };
    // The mode's numeric value is the index and is not range-checked here, so a mode added to the
    // table must be smaller than the size of m_toolTable.
    for (const auto& [mode, tool] : table) m_toolTable[size_t(mode)] = tool;
}

// Null is a normal answer that callers must handle: missing settings count as mode 0, and mode 0
// or a value past the table yields no tool.
CanvasToolBase* QCanvasGLWidget::currentToolObject() const {
    std::shared_ptr<CanvasToolsSettings> settings = toolSettings();
    const int mode = settings ? int(settings->currentTool()) : 0;
    return mode > 0 && mode < int(m_toolTable.size()) ? m_toolTable[size_t(mode)] : nullptr;
}

// The canvas is passed only if the panel has it loaded, otherwise as null. The input object is
// dereferenced unchecked, so it must exist by the time this is called.
CanvasToolEvent QCanvasGLWidget::toolEvent() const {
    std::shared_ptr<Panel> panel = currentPanel();
    const Canvas* canvas = panel && panel->canvasLoaded() ? panel->canvas(false) : nullptr;
    Application* app = Application::current();
    return CanvasToolEvent::of(*input(), viewSettings(), canvas, shiftHeld(), app && app->controlModifier(), altHeld());
}

CanvasCropTool& QCanvasGLWidget::cropTool() const { return *m_cropTool; }
CanvasFillTool& QCanvasGLWidget::fillTool() const { return *m_fillTool; }
CanvasGradientTool& QCanvasGLWidget::gradientTool() const { return *m_gradientTool; }
CanvasTextTool& QCanvasGLWidget::textTool() const { return *m_textTool; }

// ---- Select & Move and the selection tools, as the workspace and the menus reach them

void QCanvasGLWidget::beginMove() { m_moveTool->begin(); }
void QCanvasGLWidget::updateMoveDrag(bool buttonHeld) { m_moveTool->updateDrag(buttonHeld); }
void QCanvasGLWidget::endMoveDrag() { m_moveTool->endDrag(); }
void QCanvasGLWidget::completeTranslateTool() { m_moveTool->completeMove(); }
void QCanvasGLWidget::cancelTranslateTool() { m_moveTool->cancel(); }
// The transform preview also reads this, once per panel, and hands it to the worker that rewrites
// the layer copies.
bool QCanvasGLWidget::moveCloneActive() const { return m_moveTool->cloning(); }

void QCanvasGLWidget::beginSelectionTool() { m_selectionTool->begin(); }
void QCanvasGLWidget::updateSelectionTool() { m_selectionTool->update(); }
void QCanvasGLWidget::completeLassoTool() { m_selectionTool->completeLasso(); }
void QCanvasGLWidget::completeSelectionTool() { m_selectionTool->completeSelection(); }
void QCanvasGLWidget::cancelPendingTool() { m_selectionTool->cancelPending(); }
const std::vector<G3D::Vector2>& QCanvasGLWidget::lassoPoints() const { return m_selectionTool->lassoPoints(); }
bool QCanvasGLWidget::selectionMoving() const { return m_selectionTool->moving(); }
const G3D::Vector2& QCanvasGLWidget::maskTranslation() const { return m_selectionTool->moveOffset(); }

// ---- The host

Project* QCanvasGLWidget::toolProject() const { return currentProject(); }
std::shared_ptr<CanvasToolsSettings> QCanvasGLWidget::tools() const { return toolSettings(); }
Workspace* QCanvasGLWidget::toolWorkspace() const { return workspace(); }

bool QCanvasGLWidget::shiftHeld() const {
    Application* app = Application::current();
    return app && app->shiftModifier();
}

bool QCanvasGLWidget::altHeld() const {
    Application* app = Application::current();
    return app && app->altModifier();
}

G3D::Vector2 QCanvasGLWidget::viewportSize() const {
    return G3D::Vector2(float(viewportWidth()), float(viewportHeight()));
}

// Falls back to 1, leaving handles unscaled, when there are no canvas preferences.
float QCanvasGLWidget::toolHandleScale() const {
    const ApplicationPreferences* p = preferences();
    return p && p->canvas() ? p->canvas()->toolHandleScale() : 1.0f;
}

std::shared_ptr<CustomCursors> QCanvasGLWidget::cursors() const {
    Application* app = Application::current();
    return app ? app->customCursors() : nullptr;
}

// The settings are marked before the update is requested; without settings the update is still
// requested.
void QCanvasGLWidget::repaintWholeView() {
    if (CanvasGLSettings* settings = viewSettings()) setFullViewFrame(*settings);
    updateGL();
}

// Unlike repaintWholeView, this does not call updateGL itself.
void QCanvasGLWidget::refreshCanvas() {
    WorkspaceGL* gl = workspaceGL();
    if (gl && gl->drawGLCanvas()) gl->drawGLCanvas()->setNeedsRefresh();
}

void QCanvasGLWidget::toolsChanged() {
    if (Application* app = Application::current()) app->updateTools();
}

void QCanvasGLWidget::canvasChanged() {
    if (Application* app = Application::current()) app->updateCanvas();
}

void QCanvasGLWidget::currentLayerChanged() {
    if (Application* app = Application::current()) app->updateCurrentLayer();
}

void QCanvasGLWidget::editTextLayer(const std::shared_ptr<Panel>& panel, const std::shared_ptr<Layer>& layer) {
    std::shared_ptr<CanvasToolsSettings> settings = toolSettings();
    if (!Application::current() || !settings) return;
    // The mode is switched before editing begins, and the application is notified last, once both
    // are in place. completeTextTool relies on the mode too: it returns early unless Text is
    // current.
    settings->setCurrentTool(CanvasToolMode::Text);
    m_textTool->beginEditing(panel, layer);
    currentLayerChanged();
    toolsChanged();
}

// Both flags are set before the early return, so an eraser press or one on a layer that can't be
// edited still starts a stroke. Only painting on an editable layer cancels the pending delay
// timer.
void QCanvasGLWidget::beginBrushStroke(bool paint, bool editable) {
    m_brushStrokeStarted = m_brushStrokeActive = true;
    if (!editable || !paint || !m_brushUpdateDelayTimer) return;
    *out << "-----  Cancel timer (Press) -----  " << m_brushUpdateDelayTimer->remainingTime() << std::endl;
    m_brushUpdateDelayTimer->stop();
    delete m_brushUpdateDelayTimer;
    // The guard above tests this pointer, so clearing it keeps the next press from touching the
    // deleted timer.
    m_brushUpdateDelayTimer = nullptr;
}

// After a press, the first call clears the started flag and returns true; later calls return true
// while the stroke stays active. With no active stroke it returns false and changes nothing.
bool QCanvasGLWidget::continueBrushStroke() {
    if (!m_brushStrokeActive) return false;
    m_brushStrokeStarted = false;
    return true;
}

bool QCanvasGLWidget::viewFocused() const { return QGuiApplication::focusWindow() == this; }

// Works on a copy, so the caller's view is untouched. The copy comes back unchanged outside split
// modes 2 to 4, or when no pane shows the panel.
CanvasGLSettings QCanvasGLWidget::toolViewSettings(const CanvasGLSettings& view,
                                                   const std::shared_ptr<Panel>& panel) const {
    CanvasGLSettings settings = view;
    Project* project = currentProject();
    if (m_splitMode < 2 || m_splitMode > 4 || !project || !panel) return settings;
    const auto& panels = project->panels();
    const int count = int(panels.size());
    // The stored offset is clamped against the current panel count before the panes are laid out
    // from it.
    const int first = CanvasViewRules::clampSplitOffset(m_splitPanelOffsetIdx, count);
    for (const CanvasViewRules::SplitPane& pane :
         CanvasViewRules::splitPanes(m_splitMode, m_pixelWidth, m_pixelHeight, first, count)) {
        // The kind is tested first because panelIndex is used as an index only for panes that hold
        // a panel.
        if (pane.kind != CanvasViewRules::SplitPane::Kind::Panel || panels[size_t(pane.panelIndex)] != panel) continue;
        const CanvasViewRules::Box picture = CanvasViewRules::splitCard(pane, 1.0f).picture;
        // Width, height and offset describe the pane's picture, while the view size stays that of
        // the whole widget. A picture of 800 by 600 at x 800, y 0 in a 1600 by 600 view gives size
        // 800 by 600, offset 800, 0 and view size 1600 by 600.
        settings.setWidth(picture.width);
        settings.setHeight(picture.height);
        settings.setViewOffsetX(picture.x);
        settings.setViewOffsetY(picture.y);
        settings.setViewSizeX(m_pixelWidth);
        settings.setViewSizeY(m_pixelHeight);
        const Canvas* canvas = panel->canvas();
        // The fit is updated after the setters so that it sees the pane's box. Without a canvas
        // object, the panel's own dimensions are used.
        settings.updateFitView(canvas ? canvas->width() : int(panel->canvasWidth()),
                               canvas ? canvas->height() : int(panel->canvasHeight()));
        break;
    }
    return settings;
}
