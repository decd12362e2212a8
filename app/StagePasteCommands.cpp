#include "StagePasteCommands.h"
#include "Application.h"
#include "Guid.h"
#include "Panel.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageEntry.h"
#include "StageMaterial.h"
#include "StageModelPayload.h"
#include <ostream>

namespace {

// Takes the copies out again, newest first, and their uses of materials.
// True when one of them was a decal.
bool removeCopies(Stage& stage, const std::vector<std::string>& uuids, bool deselect) {
    bool decals = false;
    for (auto it = uuids.rbegin(); it != uuids.rend(); ++it) {
        const auto found = stage.stageEntries().find(*it);
        if (found != stage.stageEntries().end() && found->second) {
            decals = decals || found->second->type() == StageEntryTypeDecal;
            stage.removeEntry(found->second, deselect, true);
        }
        for (const auto& [uuid, material] : stage.stageMaterials())
            if (material) material->removeMappedObject(*it);
    }
    return decals;
}

void fillNewUuids(std::vector<std::string>& uuids, size_t count) {
    if (uuids.size() == count) return;
    uuids.clear();
    for (size_t i = 0; i < count; ++i) uuids.push_back(Guid::create(true));
}

} // namespace

// ---- paste ------------------------------------------------------------------------------

PasteStageEntryCommand::PasteStageEntryCommand(const std::string& panelUuid, const char* data, size_t length,
                                               bool uniqueLabels)
    : StageCommand(panelUuid), m_payload(data ? std::string(data, length) : std::string()),
      m_uniqueLabels(uniqueLabels) {}

PasteStageEntryCommand::~PasteStageEntryCommand() = default;

void PasteStageEntryCommand::exec() {
    Stage* s = workspaceStage();
    if (!s || !panel()) return;
    StageModelPayload::Payload payload;
    std::string error;
    if (!StageModelPayload::read(reinterpret_cast<const uint8_t*>(m_payload.data()), m_payload.size(), payload,
                                 error)) {
        *out << "PasteStageEntryCommand: " << error << std::endl;
        execOk = false;
        execMessages += "Nothing was pasted: " + error + ". Copy the stage entries again and paste once more.\n";
        return;
    }
    const std::deque<std::string>& selection = s->stageEntriesSelected();
    m_savedSelection.assign(selection.begin(), selection.end());
    fillNewUuids(m_newUuids, payload.records.size());
    StageModelPayload::UniqueLabel unique;
    if (m_uniqueLabels)
        unique = [this](const std::string& label) {
            std::string result;
            uniqueEntryLabel(label, result);
            return result;
        };
    size_t materials = 0;
    StageModelPayload::Inserted inserted = StageModelPayload::insert(
        payload, *s, m_newUuids, StageModelPayload::Materials::FromPayload, unique, [this, &materials] {
            if (materials == m_materialUuids.size()) m_materialUuids.push_back(Guid::create(true));
            return m_materialUuids[materials++];
        });
    m_created = std::move(inserted.created);
    m_addedMaterials = std::move(inserted.addedMaterials);
    m_decals = inserted.decals;
    s->stageEntriesSelected().assign(inserted.topLevel.begin(), inserted.topLevel.end());
    stageChanged();
    std::string failures;
    loadMissingModels(*s, failures);
    execMessages += failures;
    updateStageView();
    updateStageSelection();
    updateStage();
}

void PasteStageEntryCommand::undo() {
    Stage* s = workspaceStage();
    if (!s || !panel()) return;
    const bool decals = removeCopies(*s, m_created, true);
    for (const std::string& uuid : m_addedMaterials) s->removeStageMaterial(uuid);
    if (decals || m_decals) s->rebuildDecalCollection();
    s->stageEntriesSelected().assign(m_savedSelection.begin(), m_savedSelection.end());
    stageChanged();
    updateStageView();
    updateStageSelection();
    updateStage();
    m_created.clear();
    m_savedSelection.clear();
    m_addedMaterials.clear();
}

// ---- duplicate --------------------------------------------------------------------------

DuplicateStageObjectsCommand::DuplicateStageObjectsCommand(const std::deque<std::string>& entryUuids,
                                                           const std::string& sourcePanelUuid,
                                                           const std::string& targetPanelUuid, bool selectCopies,
                                                           bool uniqueLabels)
    : StageCommand(targetPanelUuid), m_entryUuids(entryUuids), m_sourcePanelUuid(sourcePanelUuid),
      m_selectCopies(selectCopies), m_uniqueLabels(uniqueLabels) {}

DuplicateStageObjectsCommand::~DuplicateStageObjectsCommand() = default;

void DuplicateStageObjectsCommand::exec() {
    Stage* target = workspaceStage();
    Project* project = Application::current() ? Application::current()->project() : nullptr;
    std::shared_ptr<Panel> sourcePanel = project ? project->panel(m_sourcePanelUuid) : nullptr;
    Stage* source = sourcePanel ? sourcePanel->stage(true) : nullptr;
    if (!target || !source) return;
    const std::deque<std::string>& selection = source->stageEntriesSelected();
    m_savedSelection.assign(selection.begin(), selection.end());
    const std::string bytes = StageModelPayload::write(*source, m_entryUuids, false);
    StageModelPayload::Payload payload;
    std::string error;
    if (!StageModelPayload::read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), payload, error)) {
        *out << "DuplicateStageObjectsCommand: " << error << std::endl;
        return;
    }
    fillNewUuids(m_newUuids, payload.records.size());
    StageModelPayload::UniqueLabel unique;
    if (m_uniqueLabels)
        unique = [this](const std::string& label) {
            std::string result;
            uniqueEntryLabel(label, result);
            return result;
        };
    StageModelPayload::Inserted inserted =
        StageModelPayload::insert(payload, *target, m_newUuids, StageModelPayload::Materials::FromStage, unique,
                                  [] { return Guid::create(true); });
    m_copies = std::move(inserted.created);
    m_decals = inserted.decals;
    if (m_selectCopies) target->stageEntriesSelected().assign(inserted.topLevel.begin(), inserted.topLevel.end());
    stageChanged();
    std::string failures;
    loadMissingModels(*target, failures);
    execMessages += failures;
    updateStageView();
    updateStageSelection();
    updateStage();
}

void DuplicateStageObjectsCommand::undo() {
    Stage* target = workspaceStage();
    if (!target) return;
    const bool decals = removeCopies(*target, m_copies, false);
    if (decals || m_decals) target->rebuildDecalCollection();
    target->stageEntriesSelected().assign(m_savedSelection.begin(), m_savedSelection.end());
    stageChanged();
    updateStageView();
    updateStageSelection();
    updateStage();
    m_savedSelection.clear();
    m_copies.clear();
}
