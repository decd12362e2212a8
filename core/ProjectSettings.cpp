/*
 * Keeps a project's stage, display and playback settings and moves them to and from the project
 * file. The save method writes one fixed layout, while load follows the file's version through a
 * chain of checks, skipping bytes that are no longer used and leaving most members alone when the
 * file lacks them. The two must stay in step, because the record has no field names or tags and
 * one misplaced byte shifts all that follows. Tag colours and custom durations are kept per panel
 * uuid. From the playback type and the durations a list of running panel end frames is derived,
 * which is rebuilt and not saved.
 */
#include "ProjectSettings.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectOverlaysGuidesSettings.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include <algorithm>
#include <climits>
#include <cstdint>

// The overlay settings get the same project, so that edits made through them mark it as changed
// too.
ProjectSettings::ProjectSettings(Project* project)
    : m_project(project), m_overlaysGuidesSettings(std::make_shared<ProjectOverlaysGuidesSettings>(project)) {}

// Copies member by member for another project. A new member must be added here by hand, or the
// copy starts with its default value.
ProjectSettings::ProjectSettings(const ProjectSettings& o, Project* project) : m_project(project) {
    m_stageGridSubdivisions = o.m_stageGridSubdivisions;
    m_stageGridSize = o.m_stageGridSize;
    m_stageBackgroundColor = o.m_stageBackgroundColor;
    m_stageCameraGamma = o.m_stageCameraGamma;
    m_stageCameraSensitivity = o.m_stageCameraSensitivity;
    m_stageCameraLightColor = o.m_stageCameraLightColor;
    m_stageCameraLightIntensity = o.m_stageCameraLightIntensity;
    m_stageEnvironmentLightIntensity = o.m_stageEnvironmentLightIntensity;
    m_stageAmbientOcclusionIntensity = o.m_stageAmbientOcclusionIntensity;
    m_stageAmbientOcclusionRadius = o.m_stageAmbientOcclusionRadius;
    m_stageAmbientOcclusionBias = o.m_stageAmbientOcclusionBias;
    m_stageBloom = o.m_stageBloom;
    m_stageLayerPreview = o.m_stageLayerPreview;
    m_stageLayerBrightness = o.m_stageLayerBrightness;
    m_stageLayerContrast = o.m_stageLayerContrast;
    m_showStageActionSafeRegion = o.m_showStageActionSafeRegion;
    m_showStageTitleSafeRegion = o.m_showStageTitleSafeRegion;
    m_showStageCanvasOrigin = o.m_showStageCanvasOrigin;
    m_showStagePanelName = o.m_showStagePanelName;
    m_showStagePanelTimeCode = o.m_showStagePanelTimeCode;
    m_showStagePanelFocalLength = o.m_showStagePanelFocalLength;
    m_showStagePanelDialogue = o.m_showStagePanelDialogue;
    m_showStagePanelAction = o.m_showStagePanelAction;
    m_showStagePanelCamera = o.m_showStagePanelCamera;
    m_showStagePanelTagColor = o.m_showStagePanelTagColor;
    m_showStageCanvasBackgroundOverlay = o.m_showStageCanvasBackgroundOverlay;
    m_showStageCanvasForgroundOverlay = o.m_showStageCanvasForgroundOverlay;
    m_showStageCameras = o.m_showStageCameras;
    m_showStageLights = o.m_showStageLights;
    m_showStageLocators = o.m_showStageLocators;
    m_showStageDecals = o.m_showStageDecals;
    m_showStageInfoOverlay = o.m_showStageInfoOverlay;
    m_showStageAxisOverlay = o.m_showStageAxisOverlay;
    m_showStageGrid = o.m_showStageGrid;
    m_showStageHighQualityPass = o.m_showStageHighQualityPass;
    m_showActionSafeRegion = o.m_showActionSafeRegion;
    m_showTitleSafeRegion = o.m_showTitleSafeRegion;
    m_showCanvasOrigin = o.m_showCanvasOrigin;
    m_showPanelName = o.m_showPanelName;
    m_showPanelTimeCode = o.m_showPanelTimeCode;
    m_showPanelFocalLength = o.m_showPanelFocalLength;
    m_showPanelDialogue = o.m_showPanelDialogue;
    m_showPanelAction = o.m_showPanelAction;
    m_showPanelCamera = o.m_showPanelCamera;
    m_showPanelTagColor = o.m_showPanelTagColor;
    m_skipZeroDurationPanels = o.m_skipZeroDurationPanels;
    m_panelTimelinePaletteSiderBarSize = o.m_panelTimelinePaletteSiderBarSize;
    m_panelTimelinePaletteHeaderSize = o.m_panelTimelinePaletteHeaderSize;
    m_panelTimelinePalettePanelSize = o.m_panelTimelinePalettePanelSize;
    m_panelTimelinePaletteAudioSize = o.m_panelTimelinePaletteAudioSize;
    m_playbackType = o.m_playbackType;
    m_framesPerSecond = o.m_framesPerSecond;
    m_audioMute = o.m_audioMute;
    m_playbackLoop = o.m_playbackLoop;
    m_fixedPlaybackFrameInterval = o.m_fixedPlaybackFrameInterval;
    m_customTimingDefaultDuration = o.m_customTimingDefaultDuration;
    m_panelTagColors = o.m_panelTagColors;
    m_canvasBackgroundColor = o.m_canvasBackgroundColor;
    // Clones the object, captions included, so edits to the copy do not reach the source. A source
    // without one yields fresh defaults.
    m_overlaysGuidesSettings = o.m_overlaysGuidesSettings
                                   ? std::make_shared<ProjectOverlaysGuidesSettings>(*o.m_overlaysGuidesSettings)
                                   : std::make_shared<ProjectOverlaysGuidesSettings>(project);
    // The clone still points at the source's project, and its setters would mark that one as
    // changed without this call.
    m_overlaysGuidesSettings->setProject(project);
    // The frame number goes across through load and store, so the value is copied and not the
    // object that holds it.
    m_currentFrame.store(o.m_currentFrame.load());
    m_customTimingPanelDurations = o.m_customTimingPanelDurations;
    // The derived list and map are taken as they stand, not worked out from the new project's
    // panels; updateTimingPanelDurationsList does that.
    m_timingPanelDurationsList = o.m_timingPanelDurationsList;
    m_timingPanelOrderMap = o.m_timingPanelOrderMap;
}

ProjectSettings::~ProjectSettings() = default;

void ProjectSettings::setProject(Project* project) {
    m_project = project;
    // Both pointers must name the same project, or changes to the guides would be reported to the
    // old one.
    if (m_overlaysGuidesSettings) m_overlaysGuidesSettings->setProject(project);
}

void ProjectSettings::markChanged() {
    if (m_project) m_project->setChangedSinceSave(true);
}

// No tag is kept as a missing entry, so None erases instead of being stored. The project is marked
// only on a real change: None for an untagged panel, or the colour it already has, returns early.
void ProjectSettings::setPanelTagColor(const std::string& panelUuid, const PanelTagColor& color) {
    auto it = m_panelTagColors.find(panelUuid);
    if (it == m_panelTagColors.end()) {
        if (color == PanelTagColor::None) return;
        m_panelTagColors.emplace(panelUuid, color);
    } else {
        if (it->second == color) return;
        if (color == PanelTagColor::None)
            m_panelTagColors.erase(it);
        else
            it->second = color;
    }
    markChanged();
}

// On false the colour is still set, to None, so a caller may ignore the result.
bool ProjectSettings::panelTagColor(const std::string& panelUuid, PanelTagColor& color) const {
    auto it = m_panelTagColors.find(panelUuid);
    if (it == m_panelTagColors.end()) {
        color = PanelTagColor::None;
        return false;
    }
    color = it->second;
    return true;
}

// An entry is made even when frames equals the default duration; that panel then keeps its own
// value if the default later changes. The list of running sums is not rebuilt here.
void ProjectSettings::setCustomTimingPanelDuration(const std::string& panelUuid, int frames) {
    auto [it, added] = m_customTimingPanelDurations.emplace(panelUuid, frames);
    // The emplace call leaves an existing entry untouched, so its old value can still be compared
    // here and an equal one returns without marking the project.
    if (!added) {
        if (it->second == frames) return;
        it->second = frames;
    }
    markChanged();
}

// Panels without an entry of their own follow the current default duration.
int ProjectSettings::customTimingPanelDuration(const std::string& panelUuid) const {
    auto it = m_customTimingPanelDurations.find(panelUuid);
    return it == m_customTimingPanelDurations.end() ? m_customTimingDefaultDuration : it->second;
}

// Stores for each panel the sum of all durations up to and including its own. With Fixed and an
// interval of 12, three panels give 12, 24, 36. With Custom, a default of 10 and an own duration
// of 5 for the second panel, they give 10, 15, 25.
void ProjectSettings::updateTimingPanelDurationsList() {
    m_timingPanelDurationsList.clear();
    // For other playback types the list stays empty, so readers must not expect one entry per
    // panel.
    if (m_playbackType != ProjectPlaybackType::Fixed && m_playbackType != ProjectPlaybackType::Custom) return;
    if (!m_project) return;
    // Durations come from files: a sum out of range stops at the limit
    // instead of wrapping.
    int64_t sum = 0;
    for (const std::shared_ptr<Panel>& entry : m_project->panels()) {
        // Holding a pointer of its own keeps the panel alive while its uuid is used by reference
        // below.
        const std::shared_ptr<Panel> panel = entry;
        if (panel) {
            const std::string& uuid = panel->uuid();
            // A panel with an empty uuid adds no time, but it still gets an entry in the list.
            if (!uuid.empty())
                sum += m_playbackType == ProjectPlaybackType::Fixed ? m_fixedPlaybackFrameInterval
                                                                    : customTimingPanelDuration(uuid);
            // Taken before the push below, the size is the index this panel's sum will have: 0 for
            // the first entry.
            m_timingPanelOrderMap[uuid] = m_timingPanelDurationsList.size();
        }
        // Clamping at each step keeps the 64-bit sum near the int range, so the next addition
        // cannot overflow and the cast below loses nothing.
        sum = std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX);
        // A null panel repeats the sum before it, which keeps list indexes equal to panel indexes:
        // with an interval of 12 and a null second panel the list is 12, 12, 24.
        m_timingPanelDurationsList.push_back(int(sum));
    }
}

// Writes the layout that load expects from version 203 on; the version itself is not written here.
// On false the stream already holds the part written so far. Changing an item's order, type or
// size needs a new version check in load.
bool ProjectSettings::save(G3D::BinaryOutput& out, std::string& error) const {
    out.writeInt32(m_stageGridSubdivisions);
    out.writeFloat32(m_stageGridSize);
    out.writeColor3(m_stageBackgroundColor);
    out.writeFloat32(m_stageCameraGamma);
    out.writeFloat32(m_stageCameraSensitivity);
    out.writeColor3(m_stageCameraLightColor);
    out.writeFloat32(m_stageCameraLightIntensity);
    out.writeFloat32(m_stageEnvironmentLightIntensity);
    out.writeFloat32(m_stageAmbientOcclusionIntensity);
    out.writeFloat32(m_stageAmbientOcclusionRadius);
    out.writeFloat32(m_stageAmbientOcclusionBias);
    out.writeFloat32(m_stageBloom);
    out.writeBool8(m_stageLayerPreview);
    out.writeFloat32(m_stageLayerBrightness);
    out.writeFloat32(m_stageLayerContrast);
    // The order within the braces is the file order, and load reads these sixteen flags in the
    // same sequence.
    for (bool b : {m_showStageActionSafeRegion, m_showStageTitleSafeRegion, m_showStageCanvasOrigin,
                   m_showStagePanelName, m_showStagePanelTimeCode, m_showStagePanelFocalLength,
                   m_showStagePanelDialogue, m_showStagePanelAction, m_showStagePanelCamera, m_showStagePanelTagColor,
                   m_showStageCanvasBackgroundOverlay, m_showStageCanvasForgroundOverlay, m_showStageCameras,
                   m_showStageLights, m_showStageLocators, m_showStageDecals})
        out.writeBool8(b);
    // A constant that fills one byte of the layout; load skips it.
    out.writeUInt8(1);
    out.writeBool8(m_showStageInfoOverlay);
    out.writeBool8(m_showStageAxisOverlay);
    out.writeBool8(m_showStageGrid);
    out.writeInt32(int32_t(m_showStageHighQualityPass));

    // The count goes first because the entries have no end mark; each is a uuid followed by its
    // colour as a 32-bit integer.
    out.writeInt32(int32_t(m_panelTagColors.size()));
    for (const auto& [uuid, color] : m_panelTagColors) {
        out.writeString(uuid);
        out.writeInt32(int32_t(color));
    }
    // This byte and the float after it are placeholders, five bytes that load passes over. The
    // zero byte after the canvas colour is skipped likewise.
    out.writeUInt8(1);
    out.writeFloat32(0.5f);
    out.writeColor3(m_canvasBackgroundColor);
    out.writeUInt8(0);
    out.writeBool8(m_showActionSafeRegion);
    out.writeBool8(m_showTitleSafeRegion);
    out.writeBool8(m_showCanvasOrigin);
    // Stands in when there is no overlay object, so that the record keeps its full layout with
    // default values.
    const ProjectOverlaysGuidesSettings fallback(nullptr);
    const ProjectOverlaysGuidesSettings& og = m_overlaysGuidesSettings ? *m_overlaysGuidesSettings : fallback;
    if (!og.streamOutGuides(out, error)) return false;
    // These flags follow another order than the stage flags above: dialogue, action and camera
    // come before time code and focal length.
    out.writeBool8(m_showPanelName);
    out.writeBool8(m_showPanelDialogue);
    out.writeBool8(m_showPanelAction);
    out.writeBool8(m_showPanelCamera);
    out.writeBool8(m_showPanelTimeCode);
    out.writeBool8(m_showPanelFocalLength);
    out.writeBool8(m_showPanelTagColor);
    if (!og.streamOutOverlays(out, error)) return false;
    // Four placeholder bytes ahead of the palette sizes, matched by a skip in load.
    out.writeInt32(0);
    out.writeInt32(m_panelTimelinePaletteSiderBarSize);
    out.writeInt32(m_panelTimelinePaletteHeaderSize);
    out.writeInt32(m_panelTimelinePalettePanelSize);
    out.writeInt32(m_panelTimelinePaletteAudioSize);
    out.writeBool8(m_skipZeroDurationPanels);
    out.writeInt32(int32_t(m_playbackType));
    out.writeInt32(m_currentFrame.load());
    out.writeInt32(m_framesPerSecond);
    out.writeBool8(m_playbackLoop);
    out.writeInt32(m_fixedPlaybackFrameInterval);
    out.writeInt32(m_customTimingDefaultDuration);
    out.writeInt32(int32_t(m_customTimingPanelDurations.size()));
    for (const auto& [uuid, frames] : m_customTimingPanelDurations) {
        out.writeString(uuid);
        out.writeInt32(frames);
    }
    return true;
}

// Each check names the versions whose files hold the item; otherwise the member keeps its value
// from before the call. On false, whatever was read up to then has already been assigned. Nothing
// here marks the project as changed.
bool ProjectSettings::load(G3D::BinaryInput& in, int v, std::string& error) {
    if (v >= 8) {
        if (v >= 24) {
            m_stageGridSubdivisions = in.readInt32();
            m_stageGridSize = in.readFloat32();
        }
        m_stageBackgroundColor = in.readColor3();
        m_stageCameraGamma = in.readFloat32();
        if (v >= 23) m_stageCameraSensitivity = in.readFloat32();
        m_stageCameraLightColor = in.readColor3();
        m_stageCameraLightIntensity = in.readFloat32();
        m_stageEnvironmentLightIntensity = in.readFloat32();
        m_stageAmbientOcclusionIntensity = in.readFloat32();
        // Versions 8 to 10 have a single 4-byte item here in place of the radius and the bias,
        // which keep their values.
        if (v <= 10) {
            in.skip(4);
        } else {
            m_stageAmbientOcclusionRadius = in.readFloat32();
            m_stageAmbientOcclusionBias = in.readFloat32();
        }
        if (v >= 23) m_stageBloom = in.readFloat32();
        if (v >= 11) {
            m_stageLayerPreview = in.readBool8();
            m_stageLayerBrightness = in.readFloat32();
            m_stageLayerContrast = in.readFloat32();
        }
        // Items of older versions that are no longer used.
        if (v >= 11 && v <= 200) {
            // The skipped bytes grow with the version: 4 for 11 to 13, 6 for 14, and 8 from 15 to
            // 200.
            in.skip(4);
            if (v >= 14) in.skip(2);
            if (v >= 15) in.skip(2);
        }
        if (v <= 200) {
            in.skip(4);
            // Version 26 must be tested first, as it also meets the check for 22 and up. With the
            // 4 bytes above, the block is 4 bytes up to version 21, 10 for version 26, and 8 for
            // the rest from 22 to 200.
            if (v == 26)
                in.skip(2 + 4);
            else if (v >= 22)
                in.skip(4);
        }
        m_showStageActionSafeRegion = in.readBool8();
        m_showStageTitleSafeRegion = in.readBool8();
        m_showStageCanvasOrigin = in.readBool8();
        m_showStagePanelName = in.readBool8();
        m_showStagePanelTimeCode = in.readBool8();
        // This flag lies in the middle of the row, so reading it from a file below version 10
        // would take the dialogue flag's byte and shift the rest.
        if (v >= 10) m_showStagePanelFocalLength = in.readBool8();
        m_showStagePanelDialogue = in.readBool8();
        m_showStagePanelAction = in.readBool8();
        m_showStagePanelCamera = in.readBool8();
        // Versions 201 and 202 have the camera, light and overlay flags below but not this one.
        if (v >= 203) m_showStagePanelTagColor = in.readBool8();
        if (v >= 27) {
            m_showStageCanvasBackgroundOverlay = in.readBool8();
            m_showStageCanvasForgroundOverlay = in.readBool8();
        }
        if (v >= 201) {
            m_showStageCameras = in.readBool8();
            m_showStageLights = in.readBool8();
            m_showStageLocators = in.readBool8();
            m_showStageDecals = in.readBool8();
            // Passes over the constant byte that save puts between the decal flag and the info
            // overlay flag.
            in.skip(1);
            m_showStageInfoOverlay = in.readBool8();
            m_showStageAxisOverlay = in.readBool8();
            m_showStageGrid = in.readBool8();
            m_showStageHighQualityPass = StageHighQualityPass(in.readInt32());
        }
    }

    // Cleared ahead of the version check, so a file too old to hold tags leaves none behind from
    // earlier use.
    m_panelTagColors.clear();
    if (v >= 20) {
        const int32_t count = in.readInt32();
        // A zero or negative count reads no entries. If a uuid occurs twice, the later colour
        // wins.
        for (int32_t i = 0; i < count; ++i) {
            std::string uuid = in.readString();
            m_panelTagColors[uuid] = PanelTagColor(in.readInt32());
        }
    }
    // This byte and the next four are present in files of every version, so the skips have no
    // check.
    in.skip(1);
    in.skip(4);
    if (v >= 3) m_canvasBackgroundColor = in.readColor3();
    if (v >= 4) in.skip(1);
    m_showActionSafeRegion = in.readBool8();
    m_showTitleSafeRegion = in.readBool8();
    m_showCanvasOrigin = in.readBool8();
    // Created before the guides are read, because the overlays part further down fills the same
    // object.
    if (!m_overlaysGuidesSettings)
        m_overlaysGuidesSettings = std::make_shared<ProjectOverlaysGuidesSettings>(m_project);
    if (!m_overlaysGuidesSettings->streamInGuides(in, v, error)) return false;
    // The flags sit between the guides part and the overlays part, so the two stream calls cannot
    // be merged or moved together.
    m_showPanelName = in.readBool8();
    m_showPanelDialogue = in.readBool8();
    // Version 1 files go straight from the dialogue flag to the time code flag.
    if (v >= 2) {
        m_showPanelAction = in.readBool8();
        m_showPanelCamera = in.readBool8();
    }
    m_showPanelTimeCode = in.readBool8();
    if (v >= 10) m_showPanelFocalLength = in.readBool8();
    if (v >= 21) m_showPanelTagColor = in.readBool8();
    if (!m_overlaysGuidesSettings->streamInOverlays(in, v, error)) return false;
    if (v >= 202) {
        in.skip(4);
        m_panelTimelinePaletteSiderBarSize = in.readInt32();
        m_panelTimelinePaletteHeaderSize = in.readInt32();
        m_panelTimelinePalettePanelSize = in.readInt32();
        m_panelTimelinePaletteAudioSize = in.readInt32();
    }
    if (v >= 16) m_skipZeroDurationPanels = in.readBool8();
    // The version 6 items are read in two steps because the loop flag, added in version 12, lies
    // between them. In versions 6 to 11 the fixed interval follows the frame rate directly.
    if (v >= 6) {
        m_playbackType = ProjectPlaybackType(in.readInt32());
        m_currentFrame.store(in.readInt32());
        m_framesPerSecond = in.readInt32();
    }
    if (v >= 12) m_playbackLoop = in.readBool8();
    if (v >= 6) m_fixedPlaybackFrameInterval = in.readInt32();
    if (v >= 7) {
        m_customTimingDefaultDuration = in.readInt32();
        const int32_t count = in.readInt32();
        for (int32_t i = 0; i < count; ++i) {
            std::string uuid = in.readString();
            // An entry with the same uuid is overwritten, so the last one in the file counts.
            m_customTimingPanelDurations[uuid] = in.readInt32();
        }
        // Must come after the playback type, the interval, the default and the entries, as the
        // sums are built from them. The project's panels must also be in place by now; without a
        // project the list ends up empty.
        updateTimingPanelDurationsList();
    }
    return true;
}
