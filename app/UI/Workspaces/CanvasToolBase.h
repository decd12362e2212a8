#pragma once
#include "G3D/Vector2.h"
#include <memory>

class Application;
class Canvas;
class CanvasGLSettings;
class CanvasToolsSettings;
class Layer;
class Panel;
class Project;
class ViewportInputBase;
class Workspace;

// A canvas tool the view hands its pointer (and for text, key) events to.
// The view owns one of each kind and deletes them through this base.
class CanvasToolBase {
public:
    virtual ~CanvasToolBase();
};

// What every tool handler starts from: the application, its workspace, the
// open project, the panel's canvas (loaded on demand) and the shared tool
// settings, held until the handler returns.
struct CanvasToolContext {
    explicit CanvasToolContext(const std::shared_ptr<Panel>& panel);
    // A project and a canvas to work on.
    bool ready() const { return project && canvas && tools; }

    Application* app = nullptr;
    Workspace* workspace = nullptr;
    Project* project = nullptr;
    Canvas* canvas = nullptr;
    std::shared_ptr<CanvasToolsSettings> tools;

    // A viewport point in this canvas's pixel space.
    G3D::Vector2 toCanvas(const CanvasGLSettings& settings, G3D::Vector2 viewportPoint) const;
    G3D::Vector2 toViewport(const CanvasGLSettings& settings, G3D::Vector2 canvasPoint) const;
};

// The fill tools' check of the current layer: a hidden, fully transparent
// or missing layer is refused with a message, and so is one that cannot be
// filled in place (locked, or not a bitmap) unless the fill makes a new
// layer. True when the fill may go on.
bool acceptFillLayer(const CanvasToolContext& context, const std::shared_ptr<Layer>& layer, bool intoNewLayer);

// Tells why a tool left the layer alone: "Selected Layer is not Visible."
// (or "Editable.") and "It can not be " + `done` + ".", as a message of
// kind 2 titled `title`.
void showLayerRefused(Workspace* workspace, const char* title, bool visible, const char* done);
