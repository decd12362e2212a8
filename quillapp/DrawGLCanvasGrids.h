#pragma once
#include "QuillAppExport.h"
#include "DrawGLFastLine.h"

class CanvasGLSettings;

// The view's grids over the canvas: the subdivision grid cuts the canvas
// into equal cells, the measured grid has a line every so many canvas
// pixels from the top left. Lines stay one view pixel wide at any zoom.
class QUILLAPP_API DrawGLCanvasGrids {
public:
    void drawGrids(G3D::Core::RenderDevice* device, const CanvasGLSettings& settings, int canvasWidth,
                   int canvasHeight);
    void deleteGL() { m_line.deleteGL(); }

    // Canvas x (or y) of the inner lines of each grid along a side of
    // `length` pixels; the border itself carries no line.
    static std::vector<float> subdivisionLines(int length, int cells);
    static std::vector<float> measuredLines(int length, int spacing);

private:
    DrawGLFastLine m_line;
};
