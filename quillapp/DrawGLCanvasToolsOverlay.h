#pragma once
#include "QuillAppExport.h"
#include "DrawGLFastLine.h"

class CanvasToolsSettings;

// Previews of tools while they are dragged, in view pixels: the line,
// rectangle or ellipse a shape brush will paint, and the gradient's line.
// Shift constrains them as the tools do (lines to eighth turns, boxes to
// squares).
class QUILLAPP_API DrawGLCanvasToolsOverlay {
public:
    void drawBrushTool(G3D::Core::RenderDevice* device, const CanvasToolsSettings* tools, const G3D::Vector2& press,
                       const G3D::Vector2& current, bool shift, bool hiDpi);
    void drawGradientTool(G3D::Core::RenderDevice* device, const G3D::Vector2& press, const G3D::Vector2& current,
                          bool shift, bool hiDpi);
    void deleteGL() { m_line.deleteGL(); }

    // The outline a shape brush mode (1 line, 2 rectangle, 3 ellipse) makes
    // from `press` to `current`; empty for freehand and for nothing dragged.
    static std::vector<G3D::Vector2> brushShape(int mode, const G3D::Vector2& press, const G3D::Vector2& current,
                                                bool shift);

private:
    void outline(G3D::Core::RenderDevice* device, const std::vector<G3D::Vector2>& points, int type, bool hiDpi);
    DrawGLFastLine m_line;
};
