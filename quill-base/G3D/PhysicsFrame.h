#pragma once
#include "G3D/CoordinateFrame.h"
#include "G3D/Quat.h"
#include "G3D/Vector3.h"
#include "G3D/platform.h"

namespace G3D {

class Any;

// A frame kept as a quaternion and a translation, for interpolation. The
// quaternion is kept as given (not normalised).
class G3D_API PhysicsFrame {
public:
    Quat rotation;
    Vector3 translation;

    PhysicsFrame() = default;
    PhysicsFrame(const Quat& q, const Vector3& t) : rotation(q), translation(t) {}
    PhysicsFrame(const CoordinateFrame& f) : rotation(f.rotation), translation(f.translation) {}
    // Any CFrame form, or PFrame { rotation = Quat(...); translation = Point3(...) }.
    explicit PhysicsFrame(const Any& any);
    // Written as a CFrame.
    Any toAny() const;

    CoordinateFrame toCoordinateFrame() const { return CoordinateFrame(rotation.toRotationMatrix(), translation); }
    operator CoordinateFrame() const { return toCoordinateFrame(); }
    PhysicsFrame lerp(const PhysicsFrame& other, float alpha) const {
        return PhysicsFrame(rotation.slerp(other.rotation, alpha), translation.lerp(other.translation, alpha));
    }

    // Component-wise arithmetic, for spline evaluation.
    PhysicsFrame operator+(const PhysicsFrame& o) const {
        return PhysicsFrame(rotation + o.rotation, translation + o.translation);
    }
    PhysicsFrame operator-(const PhysicsFrame& o) const {
        return PhysicsFrame(rotation - o.rotation, translation - o.translation);
    }
    PhysicsFrame operator*(float s) const { return PhysicsFrame(rotation * s, translation * s); }
    bool operator==(const PhysicsFrame& o) const { return rotation == o.rotation && translation == o.translation; }
    bool operator!=(const PhysicsFrame& o) const { return !(*this == o); }
};

} // namespace G3D
