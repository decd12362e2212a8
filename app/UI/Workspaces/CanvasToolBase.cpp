/*
 * Turns raw input into tool events and gathers the document state a tool handler works on. A
 * handler builds a context from its panel, checks that it is ready, and maps points through it.
 * The fill check takes that context as well, and reports a refusal through its workspace. Points
 * are passed by value because the settings convert them in place.
 */
#include "CanvasToolBase.h"
#include "Application.h"
#include "Canvas.h"
#include "CanvasGLSettings.h"
#include "CanvasToolsSettings.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "ViewportInputBase.h"
#include "Workspace.h"
#include <string>

CanvasToolBase::~CanvasToolBase() = default;

CanvasToolEvent CanvasToolEvent::of(const ViewportInputBase& input, const CanvasBaseSettings* settings,
                                    const Canvas* canvas, bool shift, bool control, bool alt) {
    CanvasToolEvent e;
    e.view = input.curentMousePos();
    e.canvas = e.view;
    // Without both settings and canvas, the canvas position stays equal to the view position.
    if (settings && canvas) settings->viewportSpaceToCanvasSpace(canvas->width(), canvas->height(), e.canvas);
    e.pressView = input.pressMousePos();
    e.previousView = input.prevMousePos();
    e.pressure = input.tabletPressure();
    e.previousPressure = input.prevTabletPressure();
    e.tilt = input.tabletTilt();
    e.left = input.mouseLeft();
    e.middle = input.mouseMiddle();
    e.right = input.mouseRight();
    e.shift = shift;
    e.control = control;
    e.alt = alt;
    return e;
}

CanvasToolContext::CanvasToolContext(const std::shared_ptr<Panel>& panel) {
    app = Application::current();
    // Leaving early keeps every pointer null, so ready() answers false.
    if (!app) return;
    workspace = app->workspace();
    project = app->project();
    tools = app->canvasToolsSettings();
    if (project && panel) canvas = panel->canvas(true);
}

G3D::Vector2 CanvasToolContext::toCanvas(const CanvasGLSettings& settings, G3D::Vector2 viewportPoint) const {
    if (canvas) settings.viewportSpaceToCanvasSpace(canvas->width(), canvas->height(), viewportPoint);
    return viewportPoint;
}

G3D::Vector2 CanvasToolContext::toViewport(const CanvasGLSettings& settings, G3D::Vector2 canvasPoint) const {
    if (canvas) settings.canvasSpaceToViewportSpace(canvas->width(), canvas->height(), canvasPoint);
    return canvasPoint;
}

// `visible` is the layer's state, not the complaint: true means it can be seen but not edited, so
// the text says "Editable".
void showLayerRefused(Workspace* workspace, const char* title, bool visible, const char* done) {
    if (!workspace) return;
    workspace->showMessage(2, title,
                           std::string("Selected Layer is not ") + (visible ? "Editable" : "Visible") +
                               ". \nIt can not be " + done + ".");
}

bool acceptFillLayer(const CanvasToolContext& context, const std::shared_ptr<Layer>& layer, bool intoNewLayer) {
    // The negated comparison also refuses an opacity that is not a number. A hidden layer is
    // refused even when the fill would make a new one.
    if (!layer || !layer->worldVisible() || !(layer->opacity() > 0.0f)) {
        showLayerRefused(context.workspace, "Canvas Fill Tool:", false, "filled");
        return false;
    }
    const bool inPlace = layer->worldEditable() && layer->type() == LayerType::Bitmap;
    if (!inPlace && !intoNewLayer) {
        showLayerRefused(context.workspace, "Canvas Fill Tool:", true, "filled");
        return false;
    }
    return true;
}
