#pragma once
#include "G3D/AABox.h"
#include "G3D/Box.h"
#include "G3D/Color4.h"
#include "QuillAppExport.h"

namespace G3D {
class RenderDevice;
}

// The twelve edges of a box in world space, on the stage's device with its
// current camera and depth state: the bounding boxes of stage entries.
class QUILLAPP_API DrawGL2FastLineBox {
public:
    void draw(G3D::RenderDevice* device, const G3D::AABox& box, const G3D::Color4& color, float width);
    void draw(G3D::RenderDevice* device, const G3D::Box& box, const G3D::Color4& color, float width);
    // It keeps no GL object; here for the renderer's release of all helpers.
    void deleteGL() {}
};
