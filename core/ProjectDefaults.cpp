/*
 * Fills, saves and restores the default values of a project. The constructor and the presets all
 * go through applyScale, so the starting values are kept in one place. The stream methods write
 * and read bare values without names or tags, so their order and types must stay in step.
 */
#include "ProjectDefaults.h"
#include "Project.h"

const unsigned int ProjectDefaults::fileVersion = 1;

// Calls applyScale directly and not a preset, so that creating the defaults does not mark the
// project changed.
ProjectDefaults::ProjectDefaults(Project* project) : m_project(project) { applyScale(1.0f); }

void ProjectDefaults::markChanged() {
    if (m_project) m_project->setChangedSinceSave(true);
}

void ProjectDefaults::applyScale(float unit) {
    // Distances and display sizes follow the unit; resolution, focal length, aperture and the
    // switches do not. With unit 10 the camera's far clip becomes 100000 while the focal length
    // stays 35. Every value is reset, so a preset also discards earlier edits.
    m_lightDisplaySize = 1.0f * unit;
    m_lightShadow = false;
    m_lightShadowResolution = 1024;
    m_lightShadowNearClip = 1.0f * unit;
    m_lightShadowFarClip = 1000.0f * unit;
    m_nullDisplaySize = 1.0f * unit;
    m_cameraPositionOffset = 20.0f * unit;
    m_cameraDisplayScale = 1.0f * unit;
    m_cameraFocalLength = 35.0f;
    m_cameraAperture = G3D::Vector2(35.9918f, 20.2438f);
    m_cameraLight = true;
    m_cameraNearClip = 1.0f * unit;
    m_cameraFarClip = 10000.0f * unit;
}

bool ProjectDefaults::streamOut(G3D::BinaryOutput& out, std::string&) const {
    out.writeUInt32(fileVersion);
    out.writeFloat32(m_lightDisplaySize);
    out.writeBool8(m_lightShadow);
    out.writeInt32(m_lightShadowResolution);
    out.writeFloat32(m_lightShadowNearClip);
    out.writeFloat32(m_lightShadowFarClip);
    out.writeFloat32(m_nullDisplaySize);
    out.writeFloat32(m_cameraDisplayScale);
    out.writeFloat32(m_cameraFocalLength);
    out.writeVector2(m_cameraAperture);
    out.writeBool8(m_cameraLight);
    out.writeFloat32(m_cameraNearClip);
    out.writeFloat32(m_cameraFarClip);
    return true;
}

bool ProjectDefaults::streamIn(G3D::BinaryInput& in, std::string&) {
    in.readUInt32(); // every version has this layout
    // Assigns the members directly instead of using the setters, so that reading a file does not
    // count as an edit.
    m_lightDisplaySize = in.readFloat32();
    m_lightShadow = in.readBool8();
    m_lightShadowResolution = in.readInt32();
    m_lightShadowNearClip = in.readFloat32();
    m_lightShadowFarClip = in.readFloat32();
    m_nullDisplaySize = in.readFloat32();
    m_cameraDisplayScale = in.readFloat32();
    m_cameraFocalLength = in.readFloat32();
    m_cameraAperture = in.readVector2();
    m_cameraLight = in.readBool8();
    m_cameraNearClip = in.readFloat32();
    m_cameraFarClip = in.readFloat32();
    return true;
}
