/*
 * Lets the user draw, move and resize the crop rectangle held in the shared tool settings. A press
 * records the rectangle and which handle was hit, moves recompute it from that record, and the
 * release forgets the drag. The event entry points first obtain the host's view settings and
 * current panel, then call the mouse handlers with them. Keys, double click and overlay work on
 * the same settings, and applying or cancelling the crop is left to the host.
 */
#include "CanvasCropTool.h"
#include "CanvasToolHost.h"
#include "Panel.h"
#include "CanvasToolInput.h"
#include "Workspace.h"
#include <Qt>
#include "Application.h"
#include "ApplicationPreferences.h"
#include "Canvas.h"
#include "CanvasGLSettings.h"
#include "CanvasPreferences.h"
#include "CanvasToolObjectRules.h"
#include "CanvasToolsSettings.h"
#include "CustomCursors.h"
#include "ViewportInputBase.h"
#include "Workspace.h"

namespace {
using namespace CanvasToolObjectRules;

// Reads the tools and the canvas unchecked, so call it only after the context's ready() has
// returned true.
CropRect currentCrop(const CanvasToolContext& c) {
    return cropRectangle(c.tools->cropOffsetX(), c.tools->cropOffsetY(), c.tools->cropWidth(), c.tools->cropHeight(),
                         c.canvas->width(), c.canvas->height());
}

// Without an application or its cursor set the cursor stays as it is.
void showCursor(const CanvasToolContext& c, int handle) {
    if (std::shared_ptr<CustomCursors> cursors = c.app ? c.app->customCursors() : nullptr)
        setCropCursor(*cursors, handle);
}
} // namespace

CanvasCropTool::~CanvasCropTool() = default;

int CanvasCropTool::hitTestHandles(const G3D::Rect2D& rect, const G3D::Vector2& point, const CanvasGLSettings& settings,
                                   int canvasWidth, int canvasHeight) const {
    // The handle size stays at factor 1 when there are no preferences or no canvas section in
    // them.
    float scale = 1.0f;
    const Application* app = Application::current();
    if (const ApplicationPreferences* prefs = app ? app->preferences() : nullptr)
        if (prefs->canvas()) scale = prefs->canvas()->toolHandleScale();
    // Takes its point by value because the conversion writes into its argument; the rectangle's
    // own corners stay in canvas space.
    auto viewport = [&](G3D::Vector2 p) {
        settings.canvasSpaceToViewportSpace(canvasWidth, canvasHeight, p);
        return p;
    };
    // Corners and pointer are compared in viewport space, so the grab radius does not shrink or
    // grow with the zoom. The corners go row by row, not around the rectangle.
    return hitTestCropCorners(viewport(rect.x0y0()), viewport(rect.x1y0()), viewport(rect.x0y1()),
                              viewport(rect.x1y1()), point, handleRadius(scale));
}

void CanvasCropTool::mousePressEvent(const std::unique_ptr<ViewportInputBase>& input, const CanvasGLSettings& settings,
                                     const std::shared_ptr<Panel>& panel) {
    // Cleared before the ready test, so a press that cannot start leaves no earlier drag in force.
    dragHandle = CropNone;
    const CanvasToolContext c(panel);
    if (!c.ready()) return;
    const CropRect r = currentCrop(c);
    // The rectangle at the press is the fixed base for the whole drag; the moves read it and never
    // update it.
    startOffsetX = r.x;
    startOffsetY = r.y;
    startWidth = r.width;
    startHeight = r.height;
    const G3D::Rect2D rect = toRect2D(r);
    dragHandle = hitTestHandles(rect, input->pressMousePos(), settings, c.canvas->width(), c.canvas->height());
    // Corners win over the inside, so a handle can be caught from within the rectangle. The inside
    // test needs canvas coordinates, unlike the handle test, which takes the viewport position.
    if (dragHandle == CropNone && rect.contains(c.toCanvas(settings, input->curentMousePos()))) dragHandle = CropMove;
}

void CanvasCropTool::mouseMoveEvent(const std::unique_ptr<ViewportInputBase>& input, const CanvasGLSettings& settings,
                                    const std::shared_ptr<Panel>& panel) {
    const CanvasToolContext c(panel);
    if (!c.ready()) return;
    // With no drag under way, or one that began with zero width, the move only shows the cursor
    // for what lies beneath the pointer.
    if (dragHandle == CropNone || startWidth == 0) {
        const G3D::Rect2D rect = toRect2D(currentCrop(c));
        const int hit = hitTestHandles(rect, input->curentMousePos(), settings, c.canvas->width(), c.canvas->height());
        if (hit == CropNone && rect.contains(c.toCanvas(settings, input->curentMousePos())))
            showCursor(c, CropMove);
        else
            showCursor(c, hit);
        return;
    }
    showCursor(c, dragHandle);
    // Both points are converted before subtracting, so the delta is in canvas pixels. It runs from
    // the press, not from the last move: a pointer pressed at 100 and seen at 110, then 130, gives
    // 10, then 30, each applied to the starting rectangle, so rounding does not build up.
    const G3D::Vector2 delta =
        c.toCanvas(settings, input->curentMousePos()) - c.toCanvas(settings, input->pressMousePos());
    const bool shift = c.app && c.app->shiftModifier();
    CropRect r;
    // When dragCrop() returns false, the settings keep their last rectangle and the view is not
    // updated.
    if (!dragCrop(dragHandle, {startOffsetX, startOffsetY, startWidth, startHeight}, delta, shift, r)) return;
    c.tools->setCropOffsetX(r.x);
    c.tools->setCropOffsetY(r.y);
    c.tools->setCropWidth(r.width);
    c.tools->setCropHeight(r.height);
    if (c.workspace) c.workspace->updateViewport(true);
}

void CanvasCropTool::mouseReleaseEvent(const std::unique_ptr<ViewportInputBase>&, const CanvasGLSettings&,
                                       const std::shared_ptr<Panel>&) {
    if (Application* app = Application::current()) app->updateTools();
    dragHandle = CropNone;
    // Back to -1, a value apart from the 0 that the move handler tests for.
    startOffsetX = startOffsetY = startWidth = startHeight = -1;
}

// ---- Events -----------------------------------------------------------------------------

namespace {
// The pointer event of the tool's own calls: the host's input, mapped with
// the settings of the pane that shows the current panel.
template <class F>
void withPanel(CanvasToolHost* host, F&& f) {
    CanvasGLSettings* view = host ? host->viewSettings() : nullptr;
    std::shared_ptr<Panel> panel = host ? host->currentPanel() : nullptr;
    // Without a host, a view or a panel the callback does not run. The callers' lambdas rely on
    // this when they use m_host without a test of their own.
    if (!view || !panel) return;
    f(host->toolViewSettings(*view, panel), panel);
}
} // namespace

void CanvasCropTool::press(const CanvasToolEvent&) {
    withPanel(m_host, [&](const CanvasGLSettings& s, const std::shared_ptr<Panel>& p) {
        mousePressEvent(m_host->input(), s, p);
    });
}

void CanvasCropTool::move(const CanvasToolEvent&) {
    withPanel(m_host, [&](const CanvasGLSettings& s, const std::shared_ptr<Panel>& p) {
        mouseMoveEvent(m_host->input(), s, p);
    });
}

void CanvasCropTool::release(const CanvasToolEvent&) {
    withPanel(m_host, [&](const CanvasGLSettings& s, const std::shared_ptr<Panel>& p) {
        mouseReleaseEvent(m_host->input(), s, p);
    });
}

namespace {
// The crop rectangle in canvas pixels: the whole canvas while none is set.
G3D::Rect2D cropRect(const CanvasToolsSettings& tools, const Canvas& canvas) {
    // A width of 0 alone marks the crop as unset. On an 800 x 600 canvas that yields the rectangle
    // from 0, 0 to 800, 600, whatever the offsets hold.
    return tools.cropWidth() == 0 ? G3D::Rect2D::xywh(0, 0, float(canvas.width()), float(canvas.height()))
                                  : G3D::Rect2D::xywh(float(tools.cropOffsetX()), float(tools.cropOffsetY()),
                                                      float(tools.cropWidth()), float(tools.cropHeight()));
}
} // namespace

bool CanvasCropTool::doubleClick(const CanvasToolEvent& event) {
    std::shared_ptr<Panel> panel = m_host ? m_host->currentPanel() : nullptr;
    Canvas* canvas = panel ? panel->canvas(false) : nullptr;
    std::shared_ptr<CanvasToolsSettings> tools = m_host ? m_host->tools() : nullptr;
    // A double click inside the rectangle applies the crop; with no crop set the whole canvas
    // counts as inside. Elsewhere it changes nothing, yet the event is still reported as handled.
    if (canvas && tools && cropRect(*tools, *canvas).contains(event.canvas)) m_host->completeCrop(false);
    return true;
}

bool CanvasCropTool::key(const CanvasToolKey& key) {
    std::shared_ptr<CanvasToolsSettings> tools = m_host ? m_host->tools() : nullptr;
    // Settings can only come from a host, so m_host needs no further test below this line.
    if (!tools) return false;
    Workspace* ws = m_host->toolWorkspace();
    const G3D::Vector2 d = canvastool::arrowStep(key.key);
    // A zero step means the key is not an arrow. Otherwise only the offsets move and the size
    // stays; the step is cut to whole pixels.
    if (d != G3D::Vector2(0, 0)) {
        tools->setCropOffsetX(tools->cropOffsetX() + int(d.x));
        tools->setCropOffsetY(tools->cropOffsetY() + int(d.y));
        m_host->toolsChanged();
        if (ws) ws->updateViewport(false);
    } else if (key.key == Qt::Key_Escape && ws) {
        canvastool::clearCropRectangle(*tools);
        m_host->toolsChanged();
        ws->updateViewport(false);
    } else if (key.key == Qt::Key_Return || key.key == Qt::Key_Enter) {
        m_host->completeCrop(false);
    }
    // False is returned even for the keys acted on above, so the result does not tell the caller
    // whether the crop changed.
    return false;
}

// Uses the same rectangle as the double click test, so the box shown is the area that accepts the
// click. Without settings or a canvas the overlay is left untouched.
void CanvasCropTool::drawOverlay(CanvasToolOverlay& overlay) const {
    std::shared_ptr<CanvasToolsSettings> tools = m_host ? m_host->tools() : nullptr;
    if (!tools || !overlay.canvas) return;
    overlay.box = CanvasToolOverlay::Box::Rectangle;
    overlay.rectangle = cropRect(*tools, *overlay.canvas);
    overlay.handles = true;
}

// `ask` is handed to the host as it came; the key and double click paths pass false instead.
void CanvasCropTool::complete(bool ask) {
    if (m_host) m_host->completeCrop(ask);
}

void CanvasCropTool::cancel() {
    if (m_host) m_host->cancelCrop();
}
