#pragma once
#include "G3D/AABox.h"
#include "G3D/Matrix3.h"
#include "G3D/Vector3.h"
#include "G3D/platform.h"

namespace G3D {

class CoordinateFrame;

// Oriented box: a centre, three unit axes and the half extent along each.
class G3D_API Box {
    Vector3 m_center;
    Matrix3 m_axes = Matrix3::zero();
    Vector3 m_halfExtent{-1, -1, -1};

public:
    // The empty box.
    Box() = default;
    Box(const Vector3& low, const Vector3& high);
    explicit Box(const AABox& b);
    // The box `b` seen in the world of `frame` (scale included).
    Box(const AABox& b, const CoordinateFrame& frame);

    bool isEmpty() const { return m_halfExtent.x < 0.0f; }
    const Vector3& center() const { return m_center; }
    Vector3 axis(int i) const { return m_axes.column(i); }
    Vector3 extent() const { return isEmpty() ? Vector3() : m_halfExtent * 2.0f; }
    float extent(int i) const { return extent()[i]; }
    float volume() const {
        const Vector3 e = extent();
        return e.x * e.y * e.z;
    }
    // Corner i: bit 0 along +axis 0, bit 1 along +axis 1, bit 2 along +axis 2.
    Vector3 corner(int i) const;
    bool contains(const Vector3& p) const;
    void getBounds(AABox& out) const;
    AABox bounds() const {
        AABox b;
        getBounds(b);
        return b;
    }
    // In the box's own frame, an axis-aligned box about the origin.
    void getLocalFrame(CoordinateFrame& frame) const;
    AABox localBox() const { return isEmpty() ? AABox() : AABox(-m_halfExtent, m_halfExtent); }
};

} // namespace G3D
