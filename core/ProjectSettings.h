#pragma once
#include "G3D/Color3.h"
#include "QuillCoreExport.h"
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

namespace G3D {
class BinaryInput;
class BinaryOutput;
} // namespace G3D
class Project;
class ProjectOverlaysGuidesSettings;

enum class ProjectPlaybackType : int32_t { Fixed = 0, Custom = 1 };
enum class PanelTagColor : int32_t { None = 0, Green = 1, Yellow = 2, Red = 3, Blue = 4, Purple = 5 };
// Which pass of the high-quality stage renderer is shown.
enum class StageHighQualityPass : int32_t {
    Primary = 0,
    WSPos = 1,
    WSNormal = 2,
    Depth = 3,
    Lambertian = 4,
    Specular = 5,
    Misc = 6,
    Color = 7,
    SSAO = 8,
};

// Everything about a project that is neither a panel nor a clip: playback
// timing, tag colours, what the canvas and stage views show, stage render
// settings and timeline sizes. Its record lives inside the project file and
// is read with that file's version. Setters mark the project changed.
class QUILLCORE_API ProjectSettings {
public:
    explicit ProjectSettings(Project* project = nullptr);
    // A copy of every value (the overlays and guides deeply) for another
    // project.
    ProjectSettings(const ProjectSettings& other, Project* project);
    ProjectSettings(const ProjectSettings&) = delete;
    ProjectSettings& operator=(const ProjectSettings&) = delete;
    ~ProjectSettings();

    Project* project() const { return m_project; }
    // Also re-points the owned overlays and guides.
    void setProject(Project* project);

    int stageGridSubdivisions() const { return m_stageGridSubdivisions; }
    void setStageGridSubdivisions(int v) {
        m_stageGridSubdivisions = v;
        markChanged();
    }
    float stageGridSize() const { return m_stageGridSize; }
    void setStageGridSize(float v) {
        m_stageGridSize = v;
        markChanged();
    }
    const G3D::Color3& stageBackgroundColor() const { return m_stageBackgroundColor; }
    void setStageBackgroundColor(const G3D::Color3& v) {
        m_stageBackgroundColor = v;
        markChanged();
    }
    float stageCameraGamma() const { return m_stageCameraGamma; }
    void setStageCameraGamma(float v) {
        m_stageCameraGamma = v;
        markChanged();
    }
    float stageCameraSensitivity() const { return m_stageCameraSensitivity; }
    void setStageCameraSensitivity(float v) {
        m_stageCameraSensitivity = v;
        markChanged();
    }
    const G3D::Color3& stageCameraLightColor() const { return m_stageCameraLightColor; }
    void setStageCameraLightColor(const G3D::Color3& v) {
        m_stageCameraLightColor = v;
        markChanged();
    }
    float stageCameraLightIntensity() const { return m_stageCameraLightIntensity; }
    void setStageCameraLightIntensity(float v) {
        m_stageCameraLightIntensity = v;
        markChanged();
    }
    float stageEnvironmentLightIntensity() const { return m_stageEnvironmentLightIntensity; }
    void setStageEnvironmentLightIntensity(float v) {
        m_stageEnvironmentLightIntensity = v;
        markChanged();
    }
    float stageAmbientOcclusionIntensity() const { return m_stageAmbientOcclusionIntensity; }
    void setStageAmbientOcclusionIntensity(float v) {
        m_stageAmbientOcclusionIntensity = v;
        markChanged();
    }
    float stageAmbientOcclusionRadius() const { return m_stageAmbientOcclusionRadius; }
    void setStageAmbientOcclusionRadius(float v) {
        m_stageAmbientOcclusionRadius = v;
        markChanged();
    }
    float stageAmbientOcclusionBias() const { return m_stageAmbientOcclusionBias; }
    void setStageAmbientOcclusionBias(float v) {
        m_stageAmbientOcclusionBias = v;
        markChanged();
    }
    float stageBloom() const { return m_stageBloom; }
    void setStageBloom(float v) {
        m_stageBloom = v;
        markChanged();
    }
    bool stageLayerPreview() const { return m_stageLayerPreview; }
    void setStageLayerPreview(bool v) {
        m_stageLayerPreview = v;
        markChanged();
    }
    float stageLayerBrightness() const { return m_stageLayerBrightness; }
    void setStageLayerBrightness(float v) {
        m_stageLayerBrightness = v;
        markChanged();
    }
    float stageLayerContrast() const { return m_stageLayerContrast; }
    void setStageLayerContrast(float v) {
        m_stageLayerContrast = v;
        markChanged();
    }
    bool showStageActionSafeRegion() const { return m_showStageActionSafeRegion; }
    void setShowStageActionSafeRegion(bool v) {
        m_showStageActionSafeRegion = v;
        markChanged();
    }
    bool showStageTitleSafeRegion() const { return m_showStageTitleSafeRegion; }
    void setShowStageTitleSafeRegion(bool v) {
        m_showStageTitleSafeRegion = v;
        markChanged();
    }
    bool showStageCanvasOrigin() const { return m_showStageCanvasOrigin; }
    void setShowStageCanvasOrigin(bool v) {
        m_showStageCanvasOrigin = v;
        markChanged();
    }
    bool showStagePanelName() const { return m_showStagePanelName; }
    void setShowStagePanelName(bool v) {
        m_showStagePanelName = v;
        markChanged();
    }
    bool showStagePanelTimeCode() const { return m_showStagePanelTimeCode; }
    void setShowStagePanelTimeCode(bool v) {
        m_showStagePanelTimeCode = v;
        markChanged();
    }
    bool showStagePanelFocalLength() const { return m_showStagePanelFocalLength; }
    void setShowStagePanelFocalLength(bool v) {
        m_showStagePanelFocalLength = v;
        markChanged();
    }
    bool showStagePanelDialogue() const { return m_showStagePanelDialogue; }
    void setShowStagePanelDialogue(bool v) {
        m_showStagePanelDialogue = v;
        markChanged();
    }
    bool showStagePanelAction() const { return m_showStagePanelAction; }
    void setShowStagePanelAction(bool v) {
        m_showStagePanelAction = v;
        markChanged();
    }
    bool showStagePanelCamera() const { return m_showStagePanelCamera; }
    void setShowStagePanelCamera(bool v) {
        m_showStagePanelCamera = v;
        markChanged();
    }
    bool showStagePanelTagColor() const { return m_showStagePanelTagColor; }
    void setShowStagePanelTagColor(bool v) {
        m_showStagePanelTagColor = v;
        markChanged();
    }
    bool showStageCanvasBackgroundOverlay() const { return m_showStageCanvasBackgroundOverlay; }
    void setShowStageCanvasBackgroundOverlay(bool v) {
        m_showStageCanvasBackgroundOverlay = v;
        markChanged();
    }
    bool showStageCanvasForgroundOverlay() const { return m_showStageCanvasForgroundOverlay; }
    void setShowStageCanvasForgroundOverlay(bool v) {
        m_showStageCanvasForgroundOverlay = v;
        markChanged();
    }
    bool showStageCameras() const { return m_showStageCameras; }
    void setShowStageCameras(bool v) {
        m_showStageCameras = v;
        markChanged();
    }
    bool showStageLights() const { return m_showStageLights; }
    void setShowStageLights(bool v) {
        m_showStageLights = v;
        markChanged();
    }
    bool showStageLocators() const { return m_showStageLocators; }
    void setShowStageLocators(bool v) {
        m_showStageLocators = v;
        markChanged();
    }
    bool showStageDecals() const { return m_showStageDecals; }
    void setShowStageDecals(bool v) {
        m_showStageDecals = v;
        markChanged();
    }
    bool showStageInfoOverlay() const { return m_showStageInfoOverlay; }
    void setShowStageInfoOverlay(bool v) {
        m_showStageInfoOverlay = v;
        markChanged();
    }
    bool showStageAxisOverlay() const { return m_showStageAxisOverlay; }
    void setShowStageAxisOverlay(bool v) {
        m_showStageAxisOverlay = v;
        markChanged();
    }
    bool showStageGrid() const { return m_showStageGrid; }
    void setShowStageGrid(bool v) {
        m_showStageGrid = v;
        markChanged();
    }
    StageHighQualityPass showStageHighQualityPass() const { return m_showStageHighQualityPass; }
    void setShowStageHighQualityPass(StageHighQualityPass v) {
        m_showStageHighQualityPass = v;
        markChanged();
    }
    bool showActionSafeRegion() const { return m_showActionSafeRegion; }
    void setShowActionSafeRegion(bool v) {
        m_showActionSafeRegion = v;
        markChanged();
    }
    bool showTitleSafeRegion() const { return m_showTitleSafeRegion; }
    void setShowTitleSafeRegion(bool v) {
        m_showTitleSafeRegion = v;
        markChanged();
    }
    bool showCanvasOrigin() const { return m_showCanvasOrigin; }
    void setShowCanvasOrigin(bool v) {
        m_showCanvasOrigin = v;
        markChanged();
    }
    bool showPanelName() const { return m_showPanelName; }
    void setShowPanelName(bool v) {
        m_showPanelName = v;
        markChanged();
    }
    bool showPanelTimeCode() const { return m_showPanelTimeCode; }
    void setShowPanelTimeCode(bool v) {
        m_showPanelTimeCode = v;
        markChanged();
    }
    bool showPanelFocalLength() const { return m_showPanelFocalLength; }
    void setShowPanelFocalLength(bool v) {
        m_showPanelFocalLength = v;
        markChanged();
    }
    bool showPanelDialogue() const { return m_showPanelDialogue; }
    void setShowPanelDialogue(bool v) {
        m_showPanelDialogue = v;
        markChanged();
    }
    bool showPanelAction() const { return m_showPanelAction; }
    void setShowPanelAction(bool v) {
        m_showPanelAction = v;
        markChanged();
    }
    bool showPanelCamera() const { return m_showPanelCamera; }
    void setShowPanelCamera(bool v) {
        m_showPanelCamera = v;
        markChanged();
    }
    bool showPanelTagColor() const { return m_showPanelTagColor; }
    void setShowPanelTagColor(bool v) {
        m_showPanelTagColor = v;
        markChanged();
    }
    bool skipZeroDurationPanels() const { return m_skipZeroDurationPanels; }
    void setSkipZeroDurationPanels(bool v) {
        m_skipZeroDurationPanels = v;
        markChanged();
    }
    int panelTimelinePaletteSiderBarSize() const { return m_panelTimelinePaletteSiderBarSize; }
    void setPanelTimelinePaletteSiderBarSize(int v) {
        m_panelTimelinePaletteSiderBarSize = v;
        markChanged();
    }
    int panelTimelinePaletteHeaderSize() const { return m_panelTimelinePaletteHeaderSize; }
    void setPanelTimelinePaletteHeaderSize(int v) {
        m_panelTimelinePaletteHeaderSize = v;
        markChanged();
    }
    int panelTimelinePalettePanelSize() const { return m_panelTimelinePalettePanelSize; }
    void setPanelTimelinePalettePanelSize(int v) {
        m_panelTimelinePalettePanelSize = v;
        markChanged();
    }
    int panelTimelinePaletteAudioSize() const { return m_panelTimelinePaletteAudioSize; }
    void setPanelTimelinePaletteAudioSize(int v) {
        m_panelTimelinePaletteAudioSize = v;
        markChanged();
    }
    ProjectPlaybackType playbackType() const { return m_playbackType; }
    void setPlaybackType(ProjectPlaybackType v) {
        m_playbackType = v;
        markChanged();
    }
    int framesPerSecond() const { return m_framesPerSecond; }
    void setFramesPerSecond(int v) {
        m_framesPerSecond = v;
        markChanged();
    }
    bool audioMute() const { return m_audioMute; }
    void setAudioMute(bool v) {
        m_audioMute = v;
        markChanged();
    }
    bool playbackLoop() const { return m_playbackLoop; }
    void setPlaybackLoop(bool v) {
        m_playbackLoop = v;
        markChanged();
    }
    int fixedPlaybackFrameInterval() const { return m_fixedPlaybackFrameInterval; }
    void setFixedPlaybackFrameInterval(int v) {
        m_fixedPlaybackFrameInterval = v;
        markChanged();
    }
    int customTimingDefaultDuration() const { return m_customTimingDefaultDuration; }
    void setCustomTimingDefaultDuration(int v) {
        m_customTimingDefaultDuration = v;
        markChanged();
    }

    const G3D::Color3& canvasBackgroundColor() const { return m_canvasBackgroundColor; }
    void setCanvasBackgroundColor(const G3D::Color3& v) {
        m_canvasBackgroundColor = v;
        markChanged();
    }

    int currentFrame() const { return m_currentFrame.load(); }
    void setCurrentFrame(int frame) {
        m_currentFrame.store(frame);
        markChanged();
    }

    std::shared_ptr<ProjectOverlaysGuidesSettings> overlaysGuidesSettings() const { return m_overlaysGuidesSettings; }
    void setOverlaysGuidesSettings(const std::shared_ptr<ProjectOverlaysGuidesSettings>& s) {
        m_overlaysGuidesSettings = s;
    }

    // Tag colours by panel uuid; None is never stored.
    void setPanelTagColor(const std::string& panelUuid, const PanelTagColor& color);
    bool panelTagColor(const std::string& panelUuid, PanelTagColor& color) const;
    const std::map<std::string, PanelTagColor>& panelTagColors() const { return m_panelTagColors; }

    // Custom durations in frames by panel uuid; setting one marks the
    // project changed when the value really changes.
    void setCustomTimingPanelDuration(const std::string& panelUuid, int frames);
    int customTimingPanelDuration(const std::string& panelUuid) const;
    const std::map<std::string, int>& customTimingPanelDurations() const { return m_customTimingPanelDurations; }

    // Cumulative end frame of each panel in story order, and each panel's
    // index in that list; rebuilt by updateTimingPanelDurationsList.
    const std::deque<int>& timingPanelDurationsList() const { return m_timingPanelDurationsList; }
    const std::map<std::string, uint64_t>& timingPanelOrderMap() const { return m_timingPanelOrderMap; }
    void updateTimingPanelDurationsList();

    // The record inside the project file; load takes that file's version.
    bool save(G3D::BinaryOutput& out, std::string& error) const;
    bool load(G3D::BinaryInput& in, int fileVersion, std::string& error);

protected:
    void setChangedSinceSave() { markChanged(); }

private:
    void markChanged();

    Project* m_project = nullptr;
    int m_stageGridSubdivisions = 10;
    float m_stageGridSize = 10.0f;
    G3D::Color3 m_stageBackgroundColor = G3D::Color3(0.6f, 0.6f, 0.6f);
    float m_stageCameraGamma = 2.2f;
    float m_stageCameraSensitivity = 1.0f;
    G3D::Color3 m_stageCameraLightColor = G3D::Color3(1.0f, 1.0f, 1.0f);
    float m_stageCameraLightIntensity = 1.5f;
    float m_stageEnvironmentLightIntensity = 0.0f;
    float m_stageAmbientOcclusionIntensity = 1.5f;
    float m_stageAmbientOcclusionRadius = 1.5f;
    float m_stageAmbientOcclusionBias = 0.1f;
    float m_stageBloom = 0.0f;
    bool m_stageLayerPreview = false;
    float m_stageLayerBrightness = 0.0f;
    float m_stageLayerContrast = 0.0f;
    bool m_showStageActionSafeRegion = false;
    bool m_showStageTitleSafeRegion = false;
    bool m_showStageCanvasOrigin = false;
    bool m_showStagePanelName = false;
    bool m_showStagePanelTimeCode = false;
    bool m_showStagePanelFocalLength = false;
    bool m_showStagePanelDialogue = false;
    bool m_showStagePanelAction = false;
    bool m_showStagePanelCamera = false;
    bool m_showStagePanelTagColor = false;
    bool m_showStageCanvasBackgroundOverlay = false;
    bool m_showStageCanvasForgroundOverlay = false;
    bool m_showStageCameras = true;
    bool m_showStageLights = true;
    bool m_showStageLocators = true;
    bool m_showStageDecals = true;
    bool m_showStageInfoOverlay = false;
    bool m_showStageAxisOverlay = true;
    bool m_showStageGrid = true;
    StageHighQualityPass m_showStageHighQualityPass = StageHighQualityPass::Primary;
    bool m_showActionSafeRegion = true;
    bool m_showTitleSafeRegion = false;
    bool m_showCanvasOrigin = false;
    bool m_showPanelName = false;
    bool m_showPanelTimeCode = false;
    bool m_showPanelFocalLength = false;
    bool m_showPanelDialogue = true;
    bool m_showPanelAction = true;
    bool m_showPanelCamera = true;
    bool m_showPanelTagColor = true;
    bool m_skipZeroDurationPanels = true;
    int m_panelTimelinePaletteSiderBarSize = 100;
    int m_panelTimelinePaletteHeaderSize = 25;
    int m_panelTimelinePalettePanelSize = 55;
    int m_panelTimelinePaletteAudioSize = 50;
    ProjectPlaybackType m_playbackType = ProjectPlaybackType::Fixed;
    int m_framesPerSecond = 25;
    bool m_audioMute = false;
    bool m_playbackLoop = true;
    int m_fixedPlaybackFrameInterval = 25;
    int m_customTimingDefaultDuration = 25;
    std::map<std::string, PanelTagColor> m_panelTagColors;
    G3D::Color3 m_canvasBackgroundColor = G3D::Color3(1.0f, 1.0f, 1.0f);
    std::shared_ptr<ProjectOverlaysGuidesSettings> m_overlaysGuidesSettings;
    std::atomic<int32_t> m_currentFrame{0};
    std::map<std::string, int> m_customTimingPanelDurations;
    std::deque<int> m_timingPanelDurationsList;
    std::map<std::string, uint64_t> m_timingPanelOrderMap;
};
