#pragma once
#include "QuillAppExport.h"
#include <memory>

class CanvasGLSettings;
class CanvasPaintedTexture;
class Panel;
class Project;
namespace G3D::Core {
class RenderDevice;
}

// The panel's captions (name, time code, focal length, action, camera,
// dialogue) over the canvas, turning with the view.
class QUILLAPP_API DrawGLCanvasOverlays {
public:
    DrawGLCanvasOverlays();
    ~DrawGLCanvasOverlays();
    void drawOverlays(G3D::Core::RenderDevice* device, const CanvasGLSettings& settings, int canvasWidth,
                      int canvasHeight, const Project* project, const Panel& panel);
    // The texts changed: lay them out again at the next draw.
    void setDrawOverlaysDirty(bool dirty);
    int paintCount() const;
    void deleteGL();

private:
    std::unique_ptr<CanvasPaintedTexture> m_picture;
};
