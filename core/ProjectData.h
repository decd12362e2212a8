/*
 * Keeps the state of a project in one struct, which the Project methods reach through d, so that
 * editing, saving and loading work on the same fields. The initial values matter beyond a new
 * project: loading an older file leaves a field as it was when that file version does not store
 * it. The waste bin, settings and defaults start out null, and the save code copes with each of
 * them being absent. The changed flag is set by edits and settled at the end of a save or load.
 */
#pragma once
#include "Project.h"
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>

// The changed flag: the playback thread sets it (through the current frame)
// while the GUI thread reads and clears it. Copies take the value.
struct ProjectChangedFlag {
    std::atomic<bool> value;
    ProjectChangedFlag(bool v) : value(v) {}
    // std::atomic cannot be copied, so the value is loaded and stored by hand; without this
    // ProjectData could not be copied either.
    ProjectChangedFlag(const ProjectChangedFlag& o) : value(o.value.load()) {}
    ProjectChangedFlag& operator=(const ProjectChangedFlag& o) {
        value = o.value.load();
        return *this;
    }
    ProjectChangedFlag& operator=(bool v) {
        value = v;
        return *this;
    }
    operator bool() const { return value.load(); }
};

// Everything a Project holds, behind one pointer.
struct ProjectData {
    // Starts out true: a new project has nothing on disk yet.
    ProjectChangedFlag changedSinceSave = true;
    bool panelLookupByNameFirst = false;
    std::string currentFilePath;
    std::string panelFilePath = "Panels";
    std::string defaultPanelFilePath = "DefaultPanel.qmn";
    std::string primitiveAssetsFilePath;
    std::map<std::string, bool> primitiveAssetsExpandedDirectories;
    std::string localAssetsFilePath = "Assets";
    std::map<std::string, bool> localAssetsExpandedDirectories;
    std::deque<std::shared_ptr<AssetsDirectory>> externalAssetsFilePaths;
    std::string uuid;
    std::string currentPanelUuid;
    std::map<std::string, bool> selectedPanelUuids;
    std::deque<std::shared_ptr<Panel>> panels;
    // Relative to the panel folder, not to the project folder.
    std::string wasteBinFilePath = "WasteBin";
    std::shared_ptr<PanelWasteBin> panelWasteBin;
    std::map<std::string, std::shared_ptr<Clip>> clips;
    std::map<std::string, std::shared_ptr<ClipDataBase>> clipDatas;
    std::deque<std::shared_ptr<Track>> tracks;
    std::shared_ptr<StageModelCache> stageModelCache = std::make_shared<StageModelCache>();
    std::map<std::string, std::shared_ptr<Layer>> drawOverlayLayers;
    std::map<std::string, std::map<std::string, std::shared_ptr<Layer>>> tempReplaceLayers;
    std::shared_ptr<ProjectSettings> settings;
    std::shared_ptr<ProjectDefaults> defaults;
    ProjectNotesType projectNotesType = ProjectNotesType::ShowOnOpenFirstOnly;
    std::string projectNotes;
    int32_t defaultCanvasWidth = 1920;
    int32_t defaultCanvasheight = 1080;
    ProjectPreviewUnit previewUnits = ProjectPreviewUnit::Pixels;
    float previewSize = 512.0f;
    std::string namingScheme = "EP%ep_SC%sc_SH%sh_PN%pn";
    int32_t numSchemeStart = 10;
    int32_t numSchemeIncreament = 10;
    bool numSchemeInbetweenIncreament = true;
    int32_t numSchemePadding = 3;
};
