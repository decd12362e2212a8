/*
 * Holds the sizes, colours and caption layouts of the guides, together with a link back to the
 * project they belong to. Setters for the numeric and colour values store the value and then mark
 * that project as changed; the caption setters only swap a pointer. The stream methods move the
 * same state to and from a project file in two parts, which the caller must read in the order it
 * wrote them.
 */
#pragma once
#include "G3D/Color4.h"
#include "OverlayText.h"
#include "QuillCoreExport.h"
#include <memory>
#include <string>

namespace G3D {
class BinaryInput;
class BinaryOutput;
} // namespace G3D

class Project;

// How the guides (safe frames, canvas origin, tag colour band) and the six
// captions drawn over every panel look. Whether each is shown is a switch
// of ProjectSettings. Captions are edited in place through their pointers,
// which does not mark the project changed.
class QUILLCORE_API ProjectOverlaysGuidesSettings {
public:
    // Without a project the object works the same, but its setters have nothing to mark as
    // changed.
    explicit ProjectOverlaysGuidesSettings(Project* project = nullptr);
    // Deep: the copy's captions are its own.
    ProjectOverlaysGuidesSettings(const ProjectOverlaysGuidesSettings& other);
    // Shallow: the captions are shared with the source.
    ProjectOverlaysGuidesSettings& operator=(const ProjectOverlaysGuidesSettings& other) = default;
    ~ProjectOverlaysGuidesSettings();

    Project* project() const { return m_project; }
    // Only redirects later change marks; neither the old nor the new project is marked by the
    // call.
    void setProject(Project* project) { m_project = project; }

    float actionSafeRegion() const { return m_actionSafeRegion; }
    // The value is stored as given, with no clamping, and the project is marked even when it
    // equals the old one. The other numeric and colour setters work alike.
    void setActionSafeRegion(float v) {
        m_actionSafeRegion = v;
        setChangedSinceSave();
    }
    float titleSafeRegion() const { return m_titleSafeRegion; }
    void setTitleSafeRegion(float v) {
        m_titleSafeRegion = v;
        setChangedSinceSave();
    }
    float canvasOrigin() const { return m_canvasOrigin; }
    void setCanvasOrigin(float v) {
        m_canvasOrigin = v;
        setChangedSinceSave();
    }
    const G3D::Color4& actionSafeRegionColor() const { return m_actionSafeRegionColor; }
    void setActionSafeRegionColor(const G3D::Color4& v) {
        m_actionSafeRegionColor = v;
        setChangedSinceSave();
    }
    const G3D::Color4& titleSafeRegionColor() const { return m_titleSafeRegionColor; }
    void setTitleSafeRegionColor(const G3D::Color4& v) {
        m_titleSafeRegionColor = v;
        setChangedSinceSave();
    }
    const G3D::Color4& canvasOriginColor() const { return m_canvasOriginColor; }
    void setCanvasOriginColor(const G3D::Color4& v) {
        m_canvasOriginColor = v;
        setChangedSinceSave();
    }
    float tagColorOpacity() const { return m_tagColorOpacity; }
    void setTagColorOpacity(float v) {
        m_tagColorOpacity = v;
        setChangedSinceSave();
    }
    float tagColorWidth() const { return m_tagColorWidth; }
    void setTagColorWidth(float v) {
        m_tagColorWidth = v;
        setChangedSinceSave();
    }

    // Gives the caller a share in the caption, which keeps it alive even if the setter puts
    // another one in its place.
    std::shared_ptr<OverlayText> panelNameSettings() { return m_panelNameSettings; }
    // The caption can still be edited through this overload, as only the pointer is const. The
    // reference follows the member, so after setPanelNameSettings it shows the new caption.
    const std::shared_ptr<OverlayText>& panelNameSettings() const { return m_panelNameSettings; }
    // Shares the caller's caption instead of copying it. Null is allowed: copying and saving put a
    // default caption in its place, and loading creates one.
    void setPanelNameSettings(const std::shared_ptr<OverlayText>& v) { m_panelNameSettings = v; }
    std::shared_ptr<OverlayText> panelTimeCodeSettings() { return m_panelTimeCodeSettings; }
    const std::shared_ptr<OverlayText>& panelTimeCodeSettings() const { return m_panelTimeCodeSettings; }
    void setPanelTimeCodeSettings(const std::shared_ptr<OverlayText>& v) { m_panelTimeCodeSettings = v; }
    std::shared_ptr<OverlayText> panelFocalLengthSettings() { return m_panelFocalLengthSettings; }
    const std::shared_ptr<OverlayText>& panelFocalLengthSettings() const { return m_panelFocalLengthSettings; }
    void setPanelFocalLengthSettings(const std::shared_ptr<OverlayText>& v) { m_panelFocalLengthSettings = v; }
    std::shared_ptr<OverlayText> panelActionSettings() { return m_panelActionSettings; }
    const std::shared_ptr<OverlayText>& panelActionSettings() const { return m_panelActionSettings; }
    void setPanelActionSettings(const std::shared_ptr<OverlayText>& v) { m_panelActionSettings = v; }
    std::shared_ptr<OverlayText> panelCameraSettings() { return m_panelCameraSettings; }
    const std::shared_ptr<OverlayText>& panelCameraSettings() const { return m_panelCameraSettings; }
    void setPanelCameraSettings(const std::shared_ptr<OverlayText>& v) { m_panelCameraSettings = v; }
    std::shared_ptr<OverlayText> panelDialogueSettings() { return m_panelDialogueSettings; }
    const std::shared_ptr<OverlayText>& panelDialogueSettings() const { return m_panelDialogueSettings; }
    void setPanelDialogueSettings(const std::shared_ptr<OverlayText>& v) { m_panelDialogueSettings = v; }

    // The guides part (60 bytes) and the overlays part of the settings
    // record; the readers take the project file's version.
    bool streamOutGuides(G3D::BinaryOutput& out, std::string& error) const;
    // The version is not used, as the layout of this part is the same for all of them.
    bool streamInGuides(G3D::BinaryInput& in, int fileVersion, std::string& error);
    bool streamOutOverlays(G3D::BinaryOutput& out, std::string& error) const;
    // On false, captions read before the failing one already hold the values from the file.
    bool streamInOverlays(G3D::BinaryInput& in, int fileVersion, std::string& error);

protected:
    void setChangedSinceSave();

private:
    // Not owned, so it must be cleared or replaced before the project goes away. Null means that
    // changes go unreported.
    Project* m_project = nullptr;
    float m_actionSafeRegion = 0.9f;
    float m_titleSafeRegion = 0.8f;
    float m_canvasOrigin = 0.1f;
    G3D::Color4 m_actionSafeRegionColor = G3D::Color4(0.9f, 0.0f, 0.01f, 1.0f);
    G3D::Color4 m_titleSafeRegionColor = G3D::Color4(0.9f, 0.0f, 0.01f, 1.0f);
    G3D::Color4 m_canvasOriginColor = G3D::Color4(0.9f, 0.0f, 0.01f, 1.0f);
    // The constructors fill all six captions, but a setter can put null in any of them, so check
    // before use.
    std::shared_ptr<OverlayText> m_panelNameSettings;
    std::shared_ptr<OverlayText> m_panelTimeCodeSettings;
    std::shared_ptr<OverlayText> m_panelFocalLengthSettings;
    std::shared_ptr<OverlayText> m_panelActionSettings;
    std::shared_ptr<OverlayText> m_panelCameraSettings;
    std::shared_ptr<OverlayText> m_panelDialogueSettings;
    // Files below version 20 do not carry this value or the width, so a fresh object loaded from
    // one keeps these defaults.
    float m_tagColorOpacity = 0.3f;
    float m_tagColorWidth = 0.05f;
};
