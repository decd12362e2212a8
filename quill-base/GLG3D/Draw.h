#pragma once
#include "G3D/AABox.h"
#include "G3D/Box.h"
#include "G3D/Color4.h"
#include "G3D/Vector3.h"
#include "GLG3D/glg3dExport.h"

namespace G3D {

class RenderDevice;

// Debug shapes in immediate mode, in world space with the device's camera.
// Each leaves the device state as it found it.
class GLG3D_API Draw {
public:
    // Faces in `solid` (skipped when fully transparent), edges in `wire`
    // (skipped likewise).
    static void box(const AABox& box, RenderDevice* rd, const Color4& solid = Color4(1, 0, 0, 0.5f),
                    const Color4& wire = Color4(0, 0, 0, 1));
    static void box(const Box& box, RenderDevice* rd, const Color4& solid = Color4(1, 0, 0, 0.5f),
                    const Color4& wire = Color4(0, 0, 0, 1));
    // A shaft from `start` along `direction` with a cone at its tip, the
    // cone a fifth of the length (times `scale` in width).
    static void arrow(const Vector3& start, const Vector3& direction, RenderDevice* rd,
                      const Color4& color = Color4(1, 1, 1, 1), float scale = 1.0f);
    // The same with the cone sized from `headSize` (0.4 of it long, times
    // `scale`) and the shaft `pixelScale` pixels wide.
    static void arrow(const Vector3& start, const Vector3& direction, RenderDevice* rd, const Color4& color,
                      float headSize, float scale, float pixelScale);

private:
    static void box(const Vector3 corner[8], RenderDevice* rd, const Color4& solid, const Color4& wire);
};

} // namespace G3D
