#pragma once
#include "GLG3D/Entity.h"
#include "GLG3D/FilmSettings.h"
#include "GLG3D/Projection.h"

namespace G3D {

// A camera: its frame (looking down -Z), projection and film settings.
class GLG3D_API Camera : public Entity {
public:
    static std::shared_ptr<Camera> create(const std::string& name = "Camera");
    // Entity keys, then "projection" and "filmSettings"; a key nothing reads is an error.
    static std::shared_ptr<Camera> create(const std::string& name, Scene* scene, AnyTableReader& propertyTable);
    // A copy keeps the name.
    static std::shared_ptr<Camera> create(const Camera& other);

    Projection& projection() { return m_projection; }
    const Projection& projection() const { return m_projection; }
    void setProjection(const Projection& p) { m_projection = p; }
    FilmSettings& filmSettings() { return m_filmSettings; }
    const FilmSettings& filmSettings() const { return m_filmSettings; }

    float nearPlaneZ() const { return m_projection.nearPlaneZ(); }
    float farPlaneZ() const { return m_projection.farPlaneZ(); }
    void setNearPlaneZ(float z) { m_projection.setNearPlaneZ(z); }
    void setFarPlaneZ(float z) { m_projection.setFarPlaneZ(z); }
    void setFieldOfView(float radians, FOVDirection d) { m_projection.setFieldOfView(radians, d); }
    float fieldOfViewAngle() const { return m_projection.fieldOfViewAngle(); }
    void getFieldOfView(float& radians, FOVDirection& d) const { m_projection.getFieldOfView(radians, d); }

    Any toAny() const override;

protected:
    Camera() = default;
    Camera(const Camera&) = default;

    Projection m_projection;
    FilmSettings m_filmSettings;
};

} // namespace G3D
