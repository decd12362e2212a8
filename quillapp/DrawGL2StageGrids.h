#pragma once
#include "DrawGL2FastLine.h"
#include "QuillAppExport.h"
#include <memory>

class CanvasGLSettings;
class Panel;
namespace G3D {
class RenderDevice;
}

// The view's canvas grids over the stage view's picture of the panel, with
// the caller's 2D canvas transform (canvas pixels, y down): the same lines
// as over the canvas, one pixel wide on screen.
class QUILLAPP_API DrawGL2StageGrids {
public:
    void drawGrids(G3D::RenderDevice* device, CanvasGLSettings& settings, const Panel& panel);
    // On RenderDevice::current().
    void drawGrids(CanvasGLSettings& settings, const std::shared_ptr<Panel>& panel);
    void deleteGL() { m_line.deleteGL(); }

private:
    DrawGL2FastLine m_line;
};
