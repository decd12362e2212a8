#pragma once
#include "QuillAppExport.h"
#include "DrawGLFastRect2D.h"
#include <cstdint>
#include <vector>

class CanvasGLSettings;
class Layer;

// Draws pictures that live in canvas space (a layer's tiles, a texture laid
// over a canvas rectangle) through the view's zoom, rotation and pan, so
// they turn with the canvas. Textures hold straight-alpha RGBA. Made without
// a GL context.
class QUILLAPP_API DrawGLLayer {
public:
    // `opaque` replaces what is there instead of blending: only for a
    // texture whose every pixel is opaque drawn at opacity 1, where both
    // give the same picture for less work.
    void drawTexture(G3D::Core::RenderDevice* device, const CanvasGLSettings& settings, int canvasWidth,
                     int canvasHeight, const G3D::Rect2D& canvasRect, unsigned texture, float opacity,
                     bool opaque = false);
    // Only the parts of the texture over `canvasRect` named by `parts`, in
    // texture coordinates (0 to 1): one draw for a mostly empty picture.
    void drawTextureParts(G3D::Core::RenderDevice* device, const CanvasGLSettings& settings, int canvasWidth,
                          int canvasHeight, const G3D::Rect2D& canvasRect, const std::vector<G3D::Rect2D>& parts,
                          unsigned texture, float opacity);
    // Every tile the layer holds, at `opacity`.
    void drawLayer(G3D::Core::RenderDevice* device, const CanvasGLSettings& settings, int canvasWidth, int canvasHeight,
                   const Layer& layer, float opacity);
    void deleteGL();

    // View pixels per canvas pixel of the view's current frame.
    static float viewScale(const CanvasGLSettings& settings, int canvasWidth, int canvasHeight);
    // Makes `texture` (0: a new one) hold the w x h RGBA rows, top row first.
    static void uploadRGBA(unsigned& texture, const uint8_t* rgba, int w, int h);
    // The same from w x h words 0xAARRGGBB (QImage's ARGB32), top row first.
    static void uploadARGB32(unsigned& texture, const uint32_t* argb, int w, int h);
    // Replaces the part (x, y, pw, ph) of a texture uploaded at w pixels wide
    // with that part of `rgba`, a whole picture of that width.
    static void uploadRGBAPart(unsigned texture, const uint8_t* rgba, int w, int x, int y, int pw, int ph);

private:
    DrawGLFastRect2D m_rect;
    unsigned m_tileTexture = 0;
};
