#pragma once
#include "QuillAppExport.h"
#include "DrawGLFastLine.h"
#include <memory>

// The brush outline under the pointer, in view pixels: the oval of the
// round brushes (with the soft edge's inner limit), or the sample-texture
// brushes' own picture. Drawn dark over light so it shows on any canvas.
class QUILLAPP_API DrawGLCanvasBrush {
public:
    // Half axes r and r * shape, turned by `rotation` radians. With a soft
    // edge (fallOff between 0 and 1) a fainter oval marks where the
    // brush starts to fade.
    void drawOval(G3D::Core::RenderDevice* device, const G3D::Vector2& pos, float r, float fallOff, float shape,
                  float rotation);
    // The sample picture over `box`, turned by `rotation` about its centre.
    // `scale` is the view's zoom times ten; small pictures on screen are
    // drawn fainter so they do not hide the canvas.
    void drawTexture(G3D::Core::RenderDevice* device, const G3D::Rect2D& box, float rotation, float scale,
                     const std::shared_ptr<G3D::Core::Texture>& sampleTexture);
    void deleteGL() {
        m_line.deleteGL();
        m_rect.deleteGL();
    }

    // The oval's outline as a closed polygon; enough points that no chord
    // strays more than about a quarter pixel from the curve.
    static std::vector<G3D::Vector2> ovalOutline(const G3D::Vector2& pos, float r, float shape, float rotation);

private:
    DrawGLFastLine m_line;
    DrawGLFastRect2D m_rect;
};
