#pragma once
#include "G3D/Color4.h"
#include "G3D/Vector2.h"
#include "G3D/Vector3.h"
#include "QuillAppExport.h"
#include <vector>

namespace G3D {
class RenderDevice;
}

// Lines on the stage's device with its current matrices and depth state:
// gizmos in world space, the horizon in 2D. GL 2.1 draws wide lines itself.
class QUILLAPP_API DrawGL2FastLine {
public:
    // type 0: separate segments (points 2i and 2i + 1); 1: a closed loop;
    // 2: a strip. count -1 draws every point, else the first `count`.
    void draw(G3D::RenderDevice* device, const std::vector<G3D::Vector3>& points, int type, const G3D::Color4& color,
              float width, int count = -1);
    void draw(G3D::RenderDevice* device, const std::vector<G3D::Vector2>& points, int type, const G3D::Color4& color,
              float width, int count = -1);
    // It keeps no GL object; here for the renderer's release of all helpers.
    void deleteGL() {}
};
