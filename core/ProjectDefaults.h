/*
 * Holds a set of starting values and reports edits of them back to the project they belong to. A
 * setter stores its value and then calls markChanged, which raises the changed flag of the project
 * if there is one. The presets work the same way but replace the whole set through applyScale.
 * Saving and loading go through the two stream methods, which bypass that notification.
 */
#pragma once
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "G3D/Vector2.h"
#include "QuillCoreExport.h"
#include <string>

class Project;

// The values new lights, nulls and cameras of a project's stages start with,
// in presets for scenes in metres, centimetres or millimetres.
class QUILLCORE_API ProjectDefaults {
public:
    // Written ahead of the values by streamOut. The reader skips over it, so a change of layout
    // needs a test of the version there as well as a new number here.
    static const unsigned int fileVersion;

    explicit ProjectDefaults(Project* project = nullptr);
    // A copy keeps the project pointer, so editing the copy marks the same project changed until
    // setProject says otherwise.
    ProjectDefaults(const ProjectDefaults&) = default;
    ProjectDefaults& operator=(const ProjectDefaults&) = default;
    virtual ~ProjectDefaults() = default;

    virtual bool streamOut(G3D::BinaryOutput& out, std::string& error) const;
    virtual bool streamIn(G3D::BinaryInput& in, std::string& error);

    Project* project() const { return m_project; }
    // Changes where later edits are reported; the values stay as they are and neither project is
    // marked changed.
    void setProject(Project* p) { m_project = p; }

    // Stored in the project file: edits, presets included, mark the project
    // changed.
    void setMeterScale() {
        applyScale(1.0f);
        markChanged();
    }
    void setCentimeterScale() {
        applyScale(10.0f);
        markChanged();
    }
    void setMillimeterScale() {
        applyScale(100.0f);
        markChanged();
    }

    float lightDisplaySize() const { return m_lightDisplaySize; }
    // Like the other setters, this takes the value unchecked and marks the project changed even
    // when the value is the same as before.
    void setLightDisplaySize(float v) {
        m_lightDisplaySize = v;
        markChanged();
    }
    bool lightShadow() const { return m_lightShadow; }
    void setLightShadow(bool v) {
        m_lightShadow = v;
        markChanged();
    }
    int lightShadowResolution() const { return m_lightShadowResolution; }
    void setLightShadowResolution(int v) {
        m_lightShadowResolution = v;
        markChanged();
    }
    float lightShadowNearClip() const { return m_lightShadowNearClip; }
    void setLightShadowNearClip(float v) {
        m_lightShadowNearClip = v;
        markChanged();
    }
    float lightShadowFarClip() const { return m_lightShadowFarClip; }
    void setLightShadowFarClip(float v) {
        m_lightShadowFarClip = v;
        markChanged();
    }
    float nullDisplaySize() const { return m_nullDisplaySize; }
    void setNullDisplaySize(float v) {
        m_nullDisplaySize = v;
        markChanged();
    }
    float cameraPositionOffset() const { return m_cameraPositionOffset; }
    // Not stored, so not a change of the project.
    void setCameraPositionOffset(float v) { m_cameraPositionOffset = v; }
    float cameraDisplayScale() const { return m_cameraDisplayScale; }
    void setCameraDisplayScale(float v) {
        m_cameraDisplayScale = v;
        markChanged();
    }
    float cameraFocalLength() const { return m_cameraFocalLength; }
    void setCameraFocalLength(float v) {
        m_cameraFocalLength = v;
        markChanged();
    }
    const G3D::Vector2& cameraAperture() const { return m_cameraAperture; }
    void setCameraAperture(const G3D::Vector2& v) {
        m_cameraAperture = v;
        markChanged();
    }
    bool cameraLight() const { return m_cameraLight; }
    void setCameraLight(bool v) {
        m_cameraLight = v;
        markChanged();
    }
    float cameraNearClip() const { return m_cameraNearClip; }
    void setCameraNearClip(float v) {
        m_cameraNearClip = v;
        markChanged();
    }
    float cameraFarClip() const { return m_cameraFarClip; }
    void setCameraFarClip(float v) {
        m_cameraFarClip = v;
        markChanged();
    }

private:
    // The three presets differ only by a power of ten.
    void applyScale(float unit);
    // Does nothing without a project, which lets a free-standing set of defaults be edited.
    void markChanged();

    // Not owned; null when the defaults belong to no project.
    Project* m_project = nullptr;
    float m_lightDisplaySize = 1.0f;
    bool m_lightShadow = false;
    int m_lightShadowResolution = 1024;
    float m_lightShadowNearClip = 1.0f;
    float m_lightShadowFarClip = 1000.0f;
    float m_nullDisplaySize = 1.0f;
    // The one value that streamOut leaves out: after a load it holds what the constructor or the
    // last preset or setter gave it.
    float m_cameraPositionOffset = 20.0f;
    float m_cameraDisplayScale = 1.0f;
    float m_cameraFocalLength = 35.0f;
    G3D::Vector2 m_cameraAperture{35.9918f, 20.2438f};
    bool m_cameraLight = true;
    float m_cameraNearClip = 1.0f;
    float m_cameraFarClip = 10000.0f;
};
