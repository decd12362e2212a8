#include "CanvasToolBase.h"
#include "Application.h"
#include "Canvas.h"
#include "CanvasGLSettings.h"
#include "CanvasToolsSettings.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "Workspace.h"

CanvasToolBase::~CanvasToolBase() = default;

CanvasToolContext::CanvasToolContext(const std::shared_ptr<Panel>& panel) {
    app = Application::current();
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

bool acceptFillLayer(const CanvasToolContext& context, const std::shared_ptr<Layer>& layer, bool intoNewLayer) {
    auto refuse = [&](const char* text) {
        if (context.workspace) context.workspace->showMessage(2, "Canvas Fill Tool:", text);
        return false;
    };
    if (!layer || !layer->worldVisible() || !(layer->opacity() > 0.0f))
        return refuse("Selected Layer is not Visible. \nIt can not be filled.");
    const bool inPlace = layer->worldEditable() && layer->type() == LayerType::Bitmap;
    if (!inPlace && !intoNewLayer) return refuse("Selected Layer is not Editable. \nIt can not be filled.");
    return true;
}
