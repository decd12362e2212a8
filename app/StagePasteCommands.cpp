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
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include "Workspace.h"
#include <ostream>

// ---- copies -----------------------------------------------------------------------------

StageCopiesCommand::~StageCopiesCommand() = default;

StageModelPayload::Inserted StageCopiesCommand::insertCopies(Stage& stage, StageModelPayload::Payload& payload,
                                                             StageModelPayload::Materials materials,
                                                             bool uniqueLabels) {
    if (m_newUuids.size() != payload.records.size()) {
        m_newUuids.clear();
        for (size_t i = 0; i < payload.records.size(); ++i) m_newUuids.push_back(Guid::create(true));
    }
    StageModelPayload::UniqueLabel unique;
    if (uniqueLabels)
        unique = [this](const std::string& label) {
            std::string result;
            uniqueEntryLabel(label, result);
            return result;
        };
    size_t made = 0;
    StageModelPayload::Inserted inserted =
        StageModelPayload::insert(payload, stage, m_newUuids, materials, unique, [this, &made] {
            if (made == m_materialUuids.size()) m_materialUuids.push_back(Guid::create(true));
            return m_materialUuids[made++];
        });
    m_decals = inserted.decals;
    return inserted;
}

void StageCopiesCommand::copiesAdded(Stage& stage) {
    stageChanged();
    std::string failures;
    loadMissingModels(stage, failures);
    execMessages += failures;
    updateStageView();
    updateStageSelection();
    updateStage();
}

void StageCopiesCommand::removeCopies(Stage& stage, const std::vector<std::string>& uuids, bool pasted,
                                      const std::vector<std::string>& selection) {
    // Newest first, with their uses of materials.
    for (auto it = uuids.rbegin(); it != uuids.rend(); ++it) {
        const auto found = stage.stageEntries().find(*it);
        if (found != stage.stageEntries().end() && found->second) stage.removeEntry(found->second, pasted, true);
        for (const auto& [uuid, material] : stage.stageMaterials())
            if (material) material->removeMappedObject(*it);
    }
    if (m_decals) stage.rebuildDecalCollection();
    stage.stageEntriesSelected().assign(selection.begin(), selection.end());
    stageChanged();
    if (pasted) {
        // The selection goes back to the one before the paste; the stage's
        // textures and models are loaded behind the progress dialog.
        Application* app = onGuiThread() ? Application::current() : nullptr;
        if (auto* stageWorkspace = dynamic_cast<StagePaletteWorkspace*>(app ? app->workspace() : nullptr))
            stageWorkspace->loadStageModelReferences(panel(), true);
        updateStageSelection();
    } else {
        updateStageView();
    }
    updateStage();
}

// ---- paste ------------------------------------------------------------------------------

PasteStageEntryCommand::PasteStageEntryCommand(const std::string& panelUuid, const char* data, size_t length,
                                               bool uniqueLabels)
    : StageCopiesCommand(panelUuid), m_payload(data ? std::string(data, length) : std::string()),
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
    StageModelPayload::Inserted inserted =
        insertCopies(*s, payload, StageModelPayload::Materials::FromPayload, m_uniqueLabels);
    m_created = std::move(inserted.created);
    m_addedMaterials = std::move(inserted.addedMaterials);
    s->stageEntriesSelected().assign(inserted.topLevel.begin(), inserted.topLevel.end());
    copiesAdded(*s);
}

void PasteStageEntryCommand::undo() {
    Stage* s = workspaceStage();
    if (!s || !panel()) return;
    for (const std::string& uuid : m_addedMaterials) s->removeStageMaterial(uuid);
    removeCopies(*s, m_created, true, m_savedSelection);
    m_created.clear();
    m_savedSelection.clear();
    m_addedMaterials.clear();
}

// ---- duplicate --------------------------------------------------------------------------

DuplicateStageObjectsCommand::DuplicateStageObjectsCommand(const std::deque<std::string>& entryUuids,
                                                           const std::string& sourcePanelUuid,
                                                           const std::string& targetPanelUuid, bool selectCopies,
                                                           bool uniqueLabels)
    : StageCopiesCommand(targetPanelUuid), m_entryUuids(entryUuids), m_sourcePanelUuid(sourcePanelUuid),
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
    StageModelPayload::Inserted inserted =
        insertCopies(*target, payload, StageModelPayload::Materials::FromStage, m_uniqueLabels);
    m_copies = std::move(inserted.created);
    if (m_selectCopies) target->stageEntriesSelected().assign(inserted.topLevel.begin(), inserted.topLevel.end());
    copiesAdded(*target);
}

void DuplicateStageObjectsCommand::undo() {
    Stage* target = workspaceStage();
    if (!target) return;
    removeCopies(*target, m_copies, false, m_savedSelection);
    m_savedSelection.clear();
    m_copies.clear();
}
