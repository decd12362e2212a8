#include "StageCommand.h"
#include "Application.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageEntry.h"
#include "StageEntryCamera.h"
#include "StageEntryDecal.h"
#include "StageMaterial.h"
#include "WorkspaceWidget.h"
#include "G3D/FileSystem.h"
#include "QuillCoreFileSystem.h"
#include "StageEntryModel.h"
#include "UI/Workspaces/StageElementsUpdate.h"
#include "Workspace.h"
#include <set>
#include <algorithm>
#include <cstdio>
#include <ostream>

// ---- placements -------------------------------------------------------------------

StageEntryPlacement::StageEntryPlacement(const StageEntry& entry) : m_transform(*entry.entryTransform()) {
    if (auto camera = dynamic_cast<const StageEntryCamera*>(&entry)) {
        m_camera = true;
        m_lookAt = camera->cameraLookAtPos();
    }
}

void StageEntryPlacement::restore(StageEntry& entry) const {
    *entry.entryTransform() = m_transform;
    if (m_camera) {
        if (auto camera = dynamic_cast<StageEntryCamera*>(&entry))
            camera->setCameraLookAtPos(m_lookAt, false, true, G3D::Vector3(0, 1, 0));
    }
    entry.updateEntryFrame();
}

bool StagePlacements::contains(const std::string& uuid) const {
    return std::any_of(m_records.begin(), m_records.end(), [&](const auto& r) { return r.first == uuid; });
}

bool StagePlacements::record(const StageEntry& entry) {
    if (contains(entry.uuid())) return false;
    m_records.emplace_back(entry.uuid(), StageEntryPlacement(entry));
    return true;
}

void StagePlacements::restore(Stage& stage) const {
    std::vector<std::shared_ptr<StageEntry>> restored;
    restored.reserve(m_records.size());
    for (const auto& [uuid, placement] : m_records) {
        std::shared_ptr<StageEntry> entry = StageCommand::findEntry(stage, uuid);
        if (!entry) continue;
        placement.restore(*entry);
        restored.push_back(entry);
    }
    // Engine frames are world frames: they are pushed once every local
    // transform is back, so a restored child under a restored parent lands
    // right.
    for (const auto& entry : restored) {
        entry->updateEntryFrame();
        entry->updateChildrenDisplayTransforms();
        StageCommand::refreshDecal(stage, entry);
    }
}

// ---- the base -----------------------------------------------------------------------

StageCommand::StageCommand(const std::string& panelUuid) : PanelCommand(panelUuid) {}

StageCommand::~StageCommand() = default;

std::string StageCommand::uniqueLabel(const std::string& label, const std::set<std::string>& taken) {
    if (!taken.count(label)) return label;
    std::string base = label;
    // The last word starts after the last blank; a first word never counts.
    const size_t blank = label.rfind(' ');
    if (blank != std::string::npos && blank + 1 < label.size() && label[blank + 1] >= '0' && label[blank + 1] <= '9')
        base = label.substr(0, blank);
    for (long long g = 1;; ++g) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, " %lld", g);
        std::string candidate = base + suffix;
        if (!taken.count(candidate)) return candidate;
    }
}

namespace {

// The labels of a map's objects.
template <class Map>
std::set<std::string> labelsOf(const Map& objects) {
    std::set<std::string> taken;
    for (const auto& [uuid, object] : objects)
        if (object) taken.insert(object->label());
    return taken;
}

} // namespace

void StageCommand::uniqueEntryLabel(const std::string& label, std::string& result) {
    Stage* s = stage(true);
    result = s ? uniqueLabel(label, labelsOf(s->stageEntries())) : label;
}

void StageCommand::uniqueMaterialLabel(const std::string& label, std::string& result) {
    Stage* s = stage(true);
    result = s ? uniqueLabel(label, labelsOf(s->stageMaterials())) : label;
}

std::shared_ptr<StageEntry> StageCommand::findEntry(Stage& stage, const std::string& uuid, bool* builtInCamera) {
    if (builtInCamera) *builtInCamera = false;
    const auto it = stage.stageEntries().find(uuid);
    if (it != stage.stageEntries().end()) return it->second;
    for (const std::shared_ptr<StageEntryCamera>& camera :
         {stage.panelCamera(), stage.editCamera(), stage.topCamera(), stage.leftCamera(), stage.frontCamera()}) {
        if (camera && camera->uuid() == uuid) {
            if (builtInCamera) *builtInCamera = true;
            return camera;
        }
    }
    return nullptr;
}

void StageCommand::refreshDecal(Stage& stage, const std::shared_ptr<StageEntry>& entry) {
    if (entry && entry->type() == StageEntryTypeDecal)
        stage.updateDecal(std::static_pointer_cast<StageEntryDecal>(entry));
}

void StageCommand::updateStage() {
    Application* app = Application::current();
    if (app && onGuiThread()) app->updateStage();
}

void StageCommand::updateStageSelection() {
    Application* app = Application::current();
    if (app && onGuiThread()) app->updateStageSelection();
}

void StageCommand::updateStageView() {
    if (!onGuiThread()) return;
    if (WorkspaceWidget* widget = WorkspaceWidget::current()) widget->updateStageView(false);
}

void StageCommand::loadMissingModels(Stage& stage, std::string& failures) {
    std::vector<std::shared_ptr<StageEntryModel>> models;
    for (const auto& [uuid, entry] : stage.stageEntries()) {
        auto model = std::dynamic_pointer_cast<StageEntryModel>(entry);
        if (model && !model->referenceLoaded()) models.push_back(model);
    }
    loadModels(stage, models, failures);
}

void StageCommand::loadModels(Stage& stage, const std::vector<std::shared_ptr<StageEntryModel>>& models,
                              std::string& failures) {
    Application* app = Application::current();
    if (!app || !app->workspace() || models.empty()) return;
    // One load per file; the other users of a file take it from the cache.
    std::vector<std::shared_ptr<StageEntryModel>> firsts, rest;
    std::set<std::string> paths;
    for (const auto& model : models) {
        std::string library, path;
        app->workspace()->getStageEntryModelReferenceFilePath(model, library, path);
        (paths.insert(path).second ? firsts : rest).push_back(model);
    }
    WorkspaceWidget* widget = onGuiThread() ? WorkspaceWidget::current() : nullptr;
    if (widget) {
        widget->loadStageModels(firsts);
    } else {
        StageElementsUpdate::loadInParallel(*app->workspace(), *app, firsts);
    }
    for (const auto& model : rest) StageElementsUpdate::loadModel(*app->workspace(), *app, model);
    for (const auto& model : models) {
        if (model->referenceLoaded()) {
            stage.addStageEntrytoLumenbaseScene(model);
            continue;
        }
        std::string library, path;
        app->workspace()->getStageEntryModelReferenceFilePath(model, library, path);
        bool exists = false;
        if (!path.empty()) {
            G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
            exists = G3D::FileSystem::exists(path, false, false);
        }
        failures += "The model \"" + model->label() + "\" shows nothing: its file \"" + path + "\" " +
                    (path.empty() ? std::string("could not be found in its library")
                     : exists     ? std::string("could not be read as a model (the log says why)")
                                  : std::string("does not exist")) +
                    ". Point it at another file in its geometry attributes.\n";
    }
}

Stage* StageCommand::workspaceStage() {
    Application* app = Application::current();
    if (!app || !app->workspace() || !app->project()) return nullptr;
    return stage(true);
}

void StageCommand::stageChanged() {
    setChangedSinceSave();
    setStagePreviewChanged();
}

std::deque<std::string> StageCommand::currentSelection() {
    Stage* s = stage(true);
    return s ? s->stageEntriesSelected() : std::deque<std::string>();
}

std::vector<size_t> StageCommand::unlockedTargets(Stage& stage, const std::deque<std::string>& uuids, bool ignoreLock) {
    std::vector<size_t> targets;
    targets.reserve(uuids.size());
    for (size_t i = 0; i < uuids.size(); ++i) {
        std::shared_ptr<StageEntry> entry = findEntry(stage, uuids[i]);
        if (entry && (ignoreLock || !entry->worldLocked())) targets.push_back(i);
    }
    return targets;
}

void StageCommand::refuseMismatch(const char* command, size_t entries, size_t values) {
    if (out) *out << command << ": Not correct amount of transforms." << std::endl;
    execOk = false;
    std::string text;
    name(text);
    execMessages += "\"" + text + "\" was given " + std::to_string(entries) + " stage entries but " +
                    std::to_string(values) + " places for them, so nothing was moved.\n";
}

// ---- placement commands -------------------------------------------------------------

StagePlacementCommand::StagePlacementCommand(const std::string& panelUuid, const std::deque<std::string>& entryUuids,
                                             bool ignoreLock)
    : StageCommand(panelUuid), m_entryUuids(entryUuids), m_ignoreLock(ignoreLock) {}

StagePlacementCommand::~StagePlacementCommand() = default;

void StagePlacementCommand::applyToTargets(Stage& stage, const Apply& apply) {
    // Every run, a redo too, finds its targets as the stage has them then.
    if (m_fromSelection) m_entryUuids = stage.stageEntriesSelected();
    std::vector<size_t> targets = unlockedTargets(stage, m_entryUuids, m_ignoreLock);
    std::erase_if(targets, [&](size_t i) { return !accepts(*findEntry(stage, m_entryUuids[i])); });
    m_placements.clear();
    m_ran = true;
    std::vector<std::shared_ptr<StageEntry>> changed;
    changed.reserve(targets.size());
    for (size_t position : targets) {
        bool builtIn = false;
        std::shared_ptr<StageEntry> entry = findEntry(stage, m_entryUuids[position], &builtIn);
        if (!entry) continue;
        m_placements.record(*entry);
        apply(*entry, builtIn, position);
        changed.push_back(entry);
    }
    for (const auto& entry : changed) {
        refreshDecal(stage, entry);
        entry->updateChildrenDisplayTransforms();
    }
}

void StagePlacementCommand::undo() {
    Stage* s = ran() ? workspaceStage() : nullptr;
    if (!s) return;
    if (m_singleEntry) {
        std::shared_ptr<StageEntry> entry = findEntry(*s, m_entryUuids.front());
        if (!entry || !accepts(*entry)) return;
    }
    m_placements.restore(*s);
    notifyUndone();
}

void StagePlacementCommand::notifyUndone() {
    stageChanged();
    updateStageSelection();
    updateStage();
}
