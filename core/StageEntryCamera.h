#pragma once
#include "G3D/Vector2.h"
#include "StageEntry.h"

namespace G3D {
class Camera;
}

enum StageEntryCameraType : int32_t {
    StageEntryCameraTypePerspective = 0,
    StageEntryCameraTypeOrthographic = 1,
};

enum StageEntryCameraRenderMode : int32_t {
    StageEntryCameraRenderModeWireframe = 0,
    StageEntryCameraRenderModeFastQuality = 1,
    StageEntryCameraRenderModeHighQuality = 2,
    StageEntryCameraRenderModeBoundingBox = 3,
};

// A camera on the stage. Its look-at point can follow it when it moves or
// turns; the optical settings are applied by the renderer when it draws
// through the camera.
class QUILLCORE_API StageEntryCamera : public StageEntry {
public:
    static const uint32_t fileVersion;

    StageEntryCamera();
    explicit StageEntryCamera(const std::string& label);
    // Has its own engine camera, a copy of the other's.
    StageEntryCamera(const StageEntryCamera& other);

    std::shared_ptr<StageEntry> copy() const override;
    StageEntryType type() const override { return StageEntryTypeCamera; }
    void typeString(std::string& out) const override { out = "Camera"; }
    using StageEntry::typeString;
    bool streamOut(G3D::BinaryOutput& output, std::string& error) const override;
    bool streamIn(G3D::BinaryInput& input, std::string& error) override;
    void boundingBox(G3D::AABox& box, bool includeChildren, bool keepBox, bool world) const override;

    using StageEntry::setRotation;
    using StageEntry::setTranslation;
    // With keepLookAt the look-at point turns (or moves) with the camera.
    virtual void setRotation(const G3D::Matrix3& rotation, bool keepLookAt);
    virtual void setRotation(const G3D::Vector3& angles, bool keepLookAt);
    virtual void setTranslation(const G3D::Vector3& translation, bool keepLookAt);

    const G3D::Vector3& cameraLookAtPos() const { return m_lookAtPos; }
    // With turnTowards the camera turns to look at pos (keeping its right
    // axis when asked); otherwise only the point is stored.
    void setCameraLookAtPos(const G3D::Vector3& pos, bool turnTowards, bool keepRight, const G3D::Vector3& up);

    // Horizontal angle of view in radians, from aperture width and focal length.
    float cameraAngleOfView() const;
    // Changes the focal length only.
    void setCameraAngleOfView(float radians);
    float cameraAspectRatio() const;
    // Keeps the aperture width.
    void setCameraAspectRatio(float ratio);

    float cameraDisplayScale() const { return m_cameraDisplayScale; }
    void setCameraDisplayScale(float s) { m_cameraDisplayScale = s; }
    StageEntryCameraType cameraType() const { return m_cameraType; }
    void setCameraType(StageEntryCameraType t) { m_cameraType = t; }
    StageEntryCameraRenderMode cameraRenderMode() const { return m_cameraRenderMode; }
    void setCameraRenderMode(StageEntryCameraRenderMode m) { m_cameraRenderMode = m; }
    float cameraOrthographicWidth() const { return m_cameraOrthographicWidth; }
    void setCameraOrthographicWidth(float w) { m_cameraOrthographicWidth = w; }
    float cameraFocalLength() const { return m_cameraFocalLength; }
    void setCameraFocalLength(float f) { m_cameraFocalLength = f; }
    const G3D::Vector2& cameraAperture() const { return m_cameraAperture; }
    void setCameraAperture(const G3D::Vector2& a) { m_cameraAperture = a; }
    bool cameraLight() const { return m_cameraLight; }
    void setCameraLight(bool on) { m_cameraLight = on; }
    float cameraNearClip() const { return m_cameraNearClip; }
    void setCameraNearClip(float c) { m_cameraNearClip = c; }
    float cameraFarClip() const { return m_cameraFarClip; }
    void setCameraFarClip(float c) { m_cameraFarClip = c; }

    std::shared_ptr<G3D::Camera> camera() const;

private:
    float m_cameraDisplayScale = 1.0f;
    StageEntryCameraType m_cameraType = StageEntryCameraTypePerspective;
    StageEntryCameraRenderMode m_cameraRenderMode = StageEntryCameraRenderModeHighQuality;
    float m_cameraOrthographicWidth = 20.0f;
    float m_cameraFocalLength = 35.0f;
    // A 1.417 x 0.797 inch film gate.
    G3D::Vector2 m_cameraAperture{1.417f * 25.4f, 0.797f * 25.4f};
    bool m_cameraLight = true;
    float m_cameraNearClip = 1.0f;
    float m_cameraFarClip = 10000.0f;
};
