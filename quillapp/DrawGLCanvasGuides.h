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

// The panel's guides (safe frames, origin cross, tag band) over the canvas,
// turning with the view; drawn as every other renderer draws them.
class QUILLAPP_API DrawGLCanvasGuides {
public:
    DrawGLCanvasGuides();
    ~DrawGLCanvasGuides();
    void drawGuides(G3D::Core::RenderDevice* device, const CanvasGLSettings& settings, int canvasWidth,
                    int canvasHeight, const Project* project, const Panel& panel);
    // The project's guide style changed: paint again at the next draw.
    void setNeedsRebuild();
    int paintCount() const;
    void deleteGL();

private:
    std::unique_ptr<CanvasPaintedTexture> m_picture;
};
