#pragma once
#include "QuillAppExport.h"
#include "G3D/Color4.h"
#include "G3D/Rect2D.h"
#include <memory>

namespace G3D::Core {
class RenderDevice;
class Texture;
} // namespace G3D::Core

// Rectangles in view pixels (y down from the viewport's top): filled, with
// an optional texture modulated by the colour, or outlined. `mode` 0 blends
// by alpha; 1 replaces what is there. Made without a GL context.
class QUILLAPP_API DrawGLFastRect2D {
public:
    DrawGLFastRect2D();
    ~DrawGLFastRect2D() = default;
    DrawGLFastRect2D(const DrawGLFastRect2D&) = delete;
    DrawGLFastRect2D& operator=(const DrawGLFastRect2D&) = delete;

    void drawFill(G3D::Core::RenderDevice* device, const G3D::Rect2D& rect, int mode, const G3D::Color4& color,
                  const std::shared_ptr<G3D::Core::Texture>& texture);
    // An outline `width` pixels wide inside the rectangle; `dashed` draws
    // every other 4-pixel run.
    void drawPoly(G3D::Core::RenderDevice* device, const G3D::Rect2D& rect, int mode, const G3D::Color4& color,
                  float width, bool dashed);

    // Triangles of (x, y, u, v) view-pixel vertices; the primitive of GL.
    void drawVertices(const float* xyuv, int count, unsigned primitive, int mode, const G3D::Color4& color,
                      unsigned texture);
    void deleteGL();

private:
    bool makeProgram();
    unsigned m_program = 0, m_copyProgram = 0, m_vao = 0, m_vbo = 0, m_white = 0;
    int m_colorUniform = -1, m_samplerUniform = -1;
};
