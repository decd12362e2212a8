#pragma once
#include "G3D/Any.h"
#include "G3D/Array.h"
#include "G3D/Matrix4.h"
#include "G3D/Plane.h"
#include "G3D/Rect2D.h"
#include "GLG3D/glg3dExport.h"

namespace G3D {

enum class FOVDirection { HORIZONTAL, VERTICAL };

// A camera's (or shadow map's) perspective: clip planes at negative z in
// camera space and the field of view.
class GLG3D_API Projection {
public:
    Projection() = default;
    explicit Projection(const Any& a);
    Any toAny() const;

    float nearPlaneZ() const { return m_nearPlaneZ; }
    float farPlaneZ() const { return m_farPlaneZ; }
    void setNearPlaneZ(float z) { m_nearPlaneZ = z; }
    void setFarPlaneZ(float z) { m_farPlaneZ = z; }

    void setFieldOfView(float radians, FOVDirection direction) {
        m_fieldOfViewAngle = radians;
        m_fieldOfViewDirection = direction;
    }
    float fieldOfViewAngle() const { return m_fieldOfViewAngle; }
    FOVDirection fieldOfViewDirection() const { return m_fieldOfViewDirection; }
    void getFieldOfView(float& radians, FOVDirection& direction) const {
        radians = m_fieldOfViewAngle;
        direction = m_fieldOfViewDirection;
    }

    // Camera-space planes (normals inward) of the frustum through `region`,
    // a pixel rectangle of `viewport` with y growing downwards: near, far
    // (when finite), left, right, top, bottom.
    void getClipPlanes(const Rect2D& viewport, const Rect2D& region, Array<Plane>& clip) const;
    // The perspective matrix onto -1..1 for a viewport of this aspect, y up
    // (glFrustum through the near plane).
    void getProjectUnitMatrix(const Rect2D& viewport, Matrix4& P) const;

    bool operator==(const Projection& o) const {
        return m_nearPlaneZ == o.m_nearPlaneZ && m_farPlaneZ == o.m_farPlaneZ &&
               m_fieldOfViewAngle == o.m_fieldOfViewAngle && m_fieldOfViewDirection == o.m_fieldOfViewDirection;
    }

private:
    // Half extents of the view at z = -1.
    void halfExtents(const Rect2D& viewport, float& hx, float& hy) const;

    float m_nearPlaneZ = -0.1f;
    float m_farPlaneZ = -100.0f;
    float m_fieldOfViewAngle = 1.0471976f; // 60 degrees
    FOVDirection m_fieldOfViewDirection = FOVDirection::HORIZONTAL;
};

} // namespace G3D
