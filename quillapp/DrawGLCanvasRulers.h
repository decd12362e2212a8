#pragma once
#include "QuillAppExport.h"
#include "DrawGLFastRect2D.h"

class CanvasGLSettings;

// Rulers along the top and left edges of the view, ticked in canvas pixels
// from the canvas's top left, with the pointer's place marked on both.
// Ticks follow the unturned axes; with the view turned they still measure
// along the canvas edges projected onto the rulers.
class QUILLAPP_API DrawGLCanvasRulers {
public:
    // `ratio` the screen's pixel ratio (thicker rulers on dense screens);
    // (px, py) the pointer in view pixels.
    void draw(G3D::Core::RenderDevice* device, const CanvasGLSettings& settings, float ratio, int canvasWidth,
              int canvasHeight, float px, float py);
    void deleteGL() { m_rect.deleteGL(); }

    // Canvas pixels between ticks at `scale` view pixels per canvas pixel:
    // the smallest 1, 2 or 5 times a power of ten at least `minGap` view
    // pixels apart.
    static float tickStep(float scale, float minGap = 8.0f);
    static float thickness(float ratio);

private:
    DrawGLFastRect2D m_rect;
};
