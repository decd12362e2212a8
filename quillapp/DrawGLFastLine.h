#pragma once
#include "QuillAppExport.h"
#include "DrawGLFastRect2D.h"
#include "G3D/Vector2.h"
#include <vector>

// Polylines in view pixels, `width` pixels wide, drawn as triangles (the
// core profile has no wide lines). Type 1 closes the line back to its start.
class QUILLAPP_API DrawGLFastLine {
public:
    void draw(G3D::Core::RenderDevice* device, const std::vector<G3D::Vector2>& points, int type,
              const G3D::Color4& color, float width);
    // Separate segments: points 2i and 2i + 1 are the ends of segment i.
    // One draw for all of them.
    void drawSegments(G3D::Core::RenderDevice* device, const std::vector<G3D::Vector2>& pairs, const G3D::Color4& color,
                      float width);
    void deleteGL() { m_rect.deleteGL(); }

private:
    DrawGLFastRect2D m_rect;
};
