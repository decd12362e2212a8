#pragma once
#include "G3D/CoordinateFrame.h"
#include "G3D/Vector3.h"
#include "G3D/platform.h"

namespace G3D {

class Any;

// A frame that never rolls: a position, a yaw about +Y and a pitch about
// the turned X axis, in radians.
class G3D_API UprightFrame {
public:
    Vector3 translation;
    float yaw = 0.0f;
    float pitch = 0.0f;

    UprightFrame() = default;
    UprightFrame(const Vector3& t, float y, float p) : translation(t), yaw(y), pitch(p) {}
    // UprightFrame { translation = Vector3(...); yaw = ...; pitch = ... },
    // each key optional.
    explicit UprightFrame(const Any& any);
    Any toAny() const;

    CoordinateFrame toCoordinateFrame() const;
};

} // namespace G3D
