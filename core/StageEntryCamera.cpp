#include "StageEntryCamera.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "G3D/CoordinateFrame.h"
#include "GLG3D/Camera.h"
#include <cmath>

const uint32_t StageEntryCamera::fileVersion = 7;

StageEntryCamera::StageEntryCamera() : StageEntryCamera("Untitled Camera") {}

StageEntryCamera::StageEntryCamera(const std::string& label) : StageEntry(label) {
    std::shared_ptr<G3D::Camera> cam = G3D::Camera::create(uuid());
    G3D::CoordinateFrame frame = cam->frame();
    frame.translation = G3D::Vector3(20, 20, 20);
    m_lookAtPos = G3D::Vector3(0, 0, 0);
    frame.lookAt(m_lookAtPos, G3D::Vector3::unitY(), false);
    cam->setFrame(frame);
    m_transform->setTranslation(frame.translation);
    m_transform->setRotation(frame.rotation);
    m_entity = cam;
}

StageEntryCamera::StageEntryCamera(const StageEntryCamera& other)
    : StageEntry(other), m_cameraDisplayScale(other.m_cameraDisplayScale), m_cameraType(other.m_cameraType),
      m_cameraRenderMode(other.m_cameraRenderMode), m_cameraOrthographicWidth(other.m_cameraOrthographicWidth),
      m_cameraFocalLength(other.m_cameraFocalLength), m_cameraAperture(other.m_cameraAperture),
      m_cameraLight(other.m_cameraLight), m_cameraNearClip(other.m_cameraNearClip),
      m_cameraFarClip(other.m_cameraFarClip) {
    if (auto cam = other.camera()) m_entity = G3D::Camera::create(*cam);
}

std::shared_ptr<StageEntry> StageEntryCamera::copy() const { return std::make_shared<StageEntryCamera>(*this); }

std::shared_ptr<G3D::Camera> StageEntryCamera::camera() const {
    return std::dynamic_pointer_cast<G3D::Camera>(m_entity);
}

void StageEntryCamera::setRotation(const G3D::Matrix3& rotation, bool keepLookAt) {
    G3D::Matrix3 before;
    m_transform->rotation(before);
    m_transform->setRotation(rotation);
    updateEntryFrame();
    if (!keepLookAt) return;
    G3D::Matrix3 after;
    m_transform->rotation(after);
    // The offset to the look-at point turns from the old orientation to the
    // new one, so the point stays where the camera looks.
    const G3D::Matrix3 turn = after * before.inverse(1e-6f);
    const G3D::Vector3& t = translation();
    m_lookAtPos = t + turn * (m_lookAtPos - t);
    updateEntryFrame();
}

void StageEntryCamera::setRotation(const G3D::Vector3& angles, bool keepLookAt) {
    G3D::Matrix3 m;
    if (!Transform::rotationMatrix(rotationOrder(), angles, m)) {
        // No orientation to carry the look-at point with.
        m_transform->setRotation(angles);
        updateEntryFrame();
        return;
    }
    G3D::Matrix3 before;
    m_transform->rotation(before);
    m_transform->setRotation(angles);
    updateEntryFrame();
    if (!keepLookAt) return;
    const G3D::Matrix3 turn = m * before.inverse(1e-6f);
    const G3D::Vector3& t = translation();
    m_lookAtPos = t + turn * (m_lookAtPos - t);
    updateEntryFrame();
}

void StageEntryCamera::setTranslation(const G3D::Vector3& translation, bool keepLookAt) {
    if (keepLookAt) m_lookAtPos += translation - this->translation();
    m_transform->setTranslation(translation);
    updateEntryFrame();
}

void StageEntryCamera::setCameraLookAtPos(const G3D::Vector3& pos, bool turnTowards, bool keepRight,
                                          const G3D::Vector3& up) {
    m_lookAtPos = pos;
    if (!turnTowards) return;
    G3D::Matrix3 r;
    m_transform->rotation(r);
    G3D::CoordinateFrame frame(r, translation());
    frame.lookAt(m_lookAtPos, up, keepRight);
    setRotation(frame.rotation, false);
}

float StageEntryCamera::cameraAngleOfView() const {
    return 2.0f * std::atan(0.5f * m_cameraAperture.x / m_cameraFocalLength);
}

void StageEntryCamera::setCameraAngleOfView(float radians) {
    m_cameraFocalLength = 0.5f * m_cameraAperture.x / std::tan(0.5f * radians);
}

float StageEntryCamera::cameraAspectRatio() const { return m_cameraAperture.x / m_cameraAperture.y; }

void StageEntryCamera::setCameraAspectRatio(float ratio) { m_cameraAperture.y = m_cameraAperture.x / ratio; }

void StageEntryCamera::boundingBox(G3D::AABox& box, bool includeChildren, bool keepBox, bool world) const {
    boundingBoxWithPosition(box, includeChildren, keepBox, world);
}

bool StageEntryCamera::streamOut(G3D::BinaryOutput& o, std::string& error) const {
    if (!StageEntry::streamOut(o, error)) return false;
    o.writeUInt32(fileVersion);
    o.writeFloat32(m_cameraDisplayScale);
    o.writeInt32(m_cameraType);
    o.writeInt32(m_cameraRenderMode);
    o.writeFloat32(m_cameraOrthographicWidth);
    o.writeVector3(m_lookAtPos);
    o.writeFloat32(m_cameraFocalLength);
    o.writeFloat32(m_cameraAperture.x);
    o.writeFloat32(m_cameraAperture.y);
    o.writeBool8(m_cameraLight);
    o.writeFloat32(m_cameraNearClip);
    o.writeFloat32(m_cameraFarClip);
    return true;
}

bool StageEntryCamera::streamIn(G3D::BinaryInput& in, std::string& error) {
    if (!StageEntry::streamIn(in, error)) return false;
    const uint32_t v = in.readUInt32();
    if (v >= 7) {
        m_cameraDisplayScale = in.readFloat32();
    } else if (v == 6) {
        in.skip(1);
        m_cameraDisplayScale = 1.0f;
    }
    m_cameraType = StageEntryCameraType(in.readInt32());
    if (v >= 2) {
        m_cameraRenderMode = StageEntryCameraRenderMode(in.readInt32());
        m_cameraOrthographicWidth = in.readFloat32();
    }
    m_lookAtPos = in.readVector3();
    if (v >= 4) {
        m_cameraFocalLength = in.readFloat32();
        m_cameraAperture = in.readVector2();
    }
    if (v >= 5) m_cameraLight = in.readBool8();
    if (v >= 3) {
        m_cameraNearClip = in.readFloat32();
        m_cameraFarClip = in.readFloat32();
    }
    // Orthographic cameras of older files kept the perspective near plane.
    if (m_cameraType == StageEntryCameraTypeOrthographic && m_cameraNearClip == 1.0f) {
        m_cameraNearClip = -100000.0f;
        m_cameraFarClip = 100000.0f;
    }
    return true;
}
