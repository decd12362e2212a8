#pragma once
#include "G3D/Vector2.h"
#include "G3D/Rect2D.h"
#include <memory>
#include <string>
#include <vector>

class Application;
class Canvas;
class CanvasGLSettings;
class CanvasToolsSettings;
class Layer;
class Panel;
class Project;
class ViewportInputBase;
class Workspace;

class CanvasBaseSettings;
class CanvasToolHost;
class CustomCursors;

// One pointer event as a tool sees it: positions in view pixels (and the
// current one in the current canvas's pixels), the pen and the keys held.
struct CanvasToolEvent {
    G3D::Vector2 view{0, 0}, canvas{0, 0};
    G3D::Vector2 pressView{0, 0}, previousView{0, 0};
    float pressure = 0, previousPressure = 0;
    G3D::Vector2 tilt{0, 0};
    bool left = false, middle = false, right = false;
    bool shift = false, control = false, alt = false;

    // The event of an input state; `canvas` maps the current position when given.
    static CanvasToolEvent of(const ViewportInputBase& input, const CanvasBaseSettings* settings, const Canvas* canvas,
                              bool shift, bool control, bool alt);
};

// A key press: the Qt key, the standard key it stands for among the text
// tool's (QKeySequence numbering, 0 for none) and the text it types.
struct CanvasToolKey {
    int key = 0;
    int standardKey = 0;
    std::string text;
    // The view's window is the active one.
    bool viewActive = true;
};

// What a tool shows over the canvas. The view fills in the panel's canvas
// and current layer before asking, and draws what the tool answered.
struct CanvasToolOverlay {
    const Canvas* canvas = nullptr;
    const Layer* layer = nullptr;
    // A box with a striped outline in canvas pixels, around the selected
    // layers or a rectangle of the tool's.
    enum class Box { None, SelectedLayers, Rectangle };
    Box box = Box::None;
    G3D::Rect2D rectangle;
    bool handles = false, cornerHandles = true;
    // A marching-ants outline in view pixels over the current panel.
    std::vector<G3D::Vector2> ants;
};

// A canvas tool the view hands its pointer and key events to, one object
// per tool, reached through the view's table by tool mode. Every call has
// a default that does nothing, so a tool overrides only what it uses.
class CanvasToolBase {
public:
    virtual ~CanvasToolBase();
    virtual void press(const CanvasToolEvent&) {}
    virtual void move(const CanvasToolEvent&) {}
    virtual void release(const CanvasToolEvent&) {}
    // False when the double click is a press for this tool.
    virtual bool doubleClick(const CanvasToolEvent&) { return false; }
    // True when the key is the tool's alone and goes to nothing else.
    virtual bool key(const CanvasToolKey&) { return false; }
    virtual void drawOverlay(CanvasToolOverlay&) const {}
    virtual void complete(bool /*ask*/) {}
    virtual void cancel() {}
    virtual void activate() {}
    virtual void deactivate() {}
    // Shows the tool's cursor while the pointer is over the view.
    virtual void cursor(CustomCursors&) {}
    // Pointer smoothing the tool asks of the pen input, in milliseconds (0: none).
    virtual int stabilisation() const { return 0; }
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
