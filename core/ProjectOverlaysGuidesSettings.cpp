/*
 * Builds, copies and streams the look of the guides and panel captions. The constructor gives each
 * caption its starting layout, and the copy constructor clones the captions so that two objects
 * can be edited apart. The settings are written and read in two parts, guides and overlays, and
 * each reader must take its fields in the exact order its writer put them. Loading assigns members
 * directly and so does not mark the project changed.
 */
#include "ProjectOverlaysGuidesSettings.h"
#include "OverlayText.h"
#include "Project.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"

namespace {

std::shared_ptr<OverlayText> caption(const char* prefix, int hAlign, int vAlign, float size, float hOffset,
                                     float vOffset) {
    auto t = std::make_shared<OverlayText>();
    t->textPrefix = prefix;
    t->horizontalAlignment = hAlign;
    t->verticalAlignment = vAlign;
    t->textSize = size;
    t->horizontalOffset = hOffset;
    t->verticalOffset = vOffset;
    return t;
}

// Never returns null: a missing caption becomes a default one, so the captions of a copied object
// can be dereferenced.
std::shared_ptr<OverlayText> copyOf(const std::shared_ptr<OverlayText>& t) {
    return t ? std::make_shared<OverlayText>(*t) : std::make_shared<OverlayText>();
}

// Files of old versions kept some colours fully transparent, which drew
// nothing; such a guide shows opaque.
void opaqueWhenClear(G3D::Color4& c) {
    // Only an alpha of exactly 0 is raised; 0.01 stays as it is, and red, green and blue are kept.
    if (c.a == 0.0f) c.a = 1.0f;
}

} // namespace

ProjectOverlaysGuidesSettings::ProjectOverlaysGuidesSettings(Project* project)
    : m_project(project), m_panelNameSettings(caption("", 1, 0, 3.5f, 4.5f, 5.0f)),
      m_panelTimeCodeSettings(caption("", 0, 0, 2.8f, 10.0f, 5.1f)),
      m_panelFocalLengthSettings(caption("", 2, 0, 2.8f, 10.0f, 5.1f)),
      m_panelActionSettings(caption("Action: ", 0, 2, 3.0f, 10.0f, 10.0f)),
      m_panelCameraSettings(caption("Camera: ", 0, 2, 3.0f, 10.0f, 10.0f)),
      m_panelDialogueSettings(caption("Dialogue: ", 0, 2, 3.0f, 10.0f, 10.0f)) {}

// The project pointer is copied too, so a copy meant for another project needs setProject
// afterwards.
ProjectOverlaysGuidesSettings::ProjectOverlaysGuidesSettings(const ProjectOverlaysGuidesSettings& o)
    : m_project(o.m_project), m_actionSafeRegion(o.m_actionSafeRegion), m_titleSafeRegion(o.m_titleSafeRegion),
      m_canvasOrigin(o.m_canvasOrigin), m_actionSafeRegionColor(o.m_actionSafeRegionColor),
      m_titleSafeRegionColor(o.m_titleSafeRegionColor), m_canvasOriginColor(o.m_canvasOriginColor),
      m_panelNameSettings(copyOf(o.m_panelNameSettings)), m_panelTimeCodeSettings(copyOf(o.m_panelTimeCodeSettings)),
      m_panelFocalLengthSettings(copyOf(o.m_panelFocalLengthSettings)),
      m_panelActionSettings(copyOf(o.m_panelActionSettings)), m_panelCameraSettings(copyOf(o.m_panelCameraSettings)),
      m_panelDialogueSettings(copyOf(o.m_panelDialogueSettings)), m_tagColorOpacity(o.m_tagColorOpacity),
      m_tagColorWidth(o.m_tagColorWidth) {}

ProjectOverlaysGuidesSettings::~ProjectOverlaysGuidesSettings() = default;

void ProjectOverlaysGuidesSettings::setChangedSinceSave() {
    if (m_project) m_project->setChangedSinceSave(true);
}

bool ProjectOverlaysGuidesSettings::streamOutGuides(G3D::BinaryOutput& out, std::string&) const {
    // Three floats of 4 bytes and three colours of 16 make 12 + 48 = 60 bytes.
    out.writeFloat32(m_actionSafeRegion);
    out.writeFloat32(m_titleSafeRegion);
    out.writeFloat32(m_canvasOrigin);
    out.writeColor4(m_actionSafeRegionColor);
    out.writeColor4(m_titleSafeRegionColor);
    out.writeColor4(m_canvasOriginColor);
    return true;
}

bool ProjectOverlaysGuidesSettings::streamInGuides(G3D::BinaryInput& in, int, std::string&) {
    m_actionSafeRegion = in.readFloat32();
    m_titleSafeRegion = in.readFloat32();
    m_canvasOrigin = in.readFloat32();
    m_actionSafeRegionColor = in.readColor4();
    m_titleSafeRegionColor = in.readColor4();
    m_canvasOriginColor = in.readColor4();
    opaqueWhenClear(m_actionSafeRegionColor);
    opaqueWhenClear(m_titleSafeRegionColor);
    opaqueWhenClear(m_canvasOriginColor);
    return true;
}

bool ProjectOverlaysGuidesSettings::streamOutOverlays(G3D::BinaryOutput& out, std::string& error) const {
    for (const std::shared_ptr<OverlayText>* t :
         {&m_panelNameSettings, &m_panelTimeCodeSettings, &m_panelFocalLengthSettings, &m_panelActionSettings,
          &m_panelCameraSettings, &m_panelDialogueSettings}) {
        // A null caption is written as a default one, since the reader expects a record for each
        // of the six.
        const OverlayText empty;
        if (!(*t ? **t : empty).streamOut(out, error)) return false;
    }
    out.writeFloat32(m_tagColorOpacity);
    out.writeFloat32(m_tagColorWidth);
    return true;
}

bool ProjectOverlaysGuidesSettings::streamInOverlays(G3D::BinaryInput& in, int fileVersion, std::string& error) {
    // Reads into the existing object, so others that share the caption see the loaded values; a
    // null one is created first.
    auto read = [&](std::shared_ptr<OverlayText>& t) {
        if (!t) t = std::make_shared<OverlayText>();
        return t->streamIn(in, error);
    };
    if (!read(m_panelNameSettings) || !read(m_panelTimeCodeSettings)) return false;
    if (fileVersion < 10) {
        // The time code sat alone in the top left before the focal length
        // caption came.
        OverlayText& t = *m_panelTimeCodeSettings;
        // These replace the layout just read, while other fields stay as streamIn left them. The
        // focal length caption is not in such a file and is not touched.
        t.horizontalAlignment = 0;
        t.verticalAlignment = 0;
        t.textSize = 3.0f;
        t.horizontalOffset = 10.0f;
        t.verticalOffset = 6.2f;
    } else if (!read(m_panelFocalLengthSettings)) {
        return false;
    }
    if (!read(m_panelActionSettings) || !read(m_panelCameraSettings) || !read(m_panelDialogueSettings)) return false;
    // Below version 20 the two values are absent and the members keep what they had.
    if (fileVersion >= 20) {
        m_tagColorOpacity = in.readFloat32();
        m_tagColorWidth = in.readFloat32();
    }
    return true;
}
