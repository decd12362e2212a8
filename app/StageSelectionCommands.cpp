#include "StageSelectionCommands.h"
#include "Stage.h"
#include "StageEntry.h"
#include "StageEntryCamera.h"
#include <algorithm>
#include <set>

namespace {

enum Mode { Replace = 0, Add = 1, Remove = 2 };

// The uuids that name an unlocked entry of the map, then those that name an
// unlocked built-in camera: cameras come after the entries of one pick.
void appendUnlocked(Stage& stage, const std::deque<std::string>& uuids, std::deque<std::string>& selection) {
    for (const std::string& uuid : uuids) {
        const auto it = stage.stageEntries().find(uuid);
        if (it != stage.stageEntries().end() && it->second && !it->second->worldLocked()) selection.push_back(uuid);
    }
    for (const std::string& uuid : uuids) {
        for (const std::shared_ptr<StageEntryCamera>& camera :
             {stage.panelCamera(), stage.editCamera(), stage.topCamera(), stage.leftCamera(), stage.frontCamera()})
            if (camera && camera->uuid() == uuid && !camera->worldLocked()) selection.push_back(camera->uuid());
    }
}

} // namespace

SelectStageEntryCommand::SelectStageEntryCommand(const std::string& panelUuid, const std::string& entryUuid, int mode,
                                                 bool lockFilter)
    : SelectStageEntryCommand(panelUuid, std::deque<std::string>{entryUuid}, mode, lockFilter) {}

SelectStageEntryCommand::SelectStageEntryCommand(const std::string& panelUuid,
                                                 const std::deque<std::string>& entryUuids, int mode, bool lockFilter)
    : StageCommand(panelUuid), m_entryUuids(entryUuids), m_mode(mode), m_lockFilter(lockFilter) {}

SelectStageEntryCommand::~SelectStageEntryCommand() = default;

std::deque<std::string> SelectStageEntryCommand::selected(Stage& stage, const std::deque<std::string>& before,
                                                          const std::deque<std::string>& entryUuids, int mode,
                                                          bool lockFilter) {
    std::deque<std::string> selection;
    switch (mode) {
        case Replace:
            if (lockFilter)
                appendUnlocked(stage, entryUuids, selection);
            else
                selection = entryUuids;
            return selection;
        case Add: {
            selection = before;
            const std::set<std::string> already(before.begin(), before.end());
            std::deque<std::string> fresh;
            std::copy_if(entryUuids.begin(), entryUuids.end(), std::back_inserter(fresh),
                         [&](const std::string& uuid) { return !already.count(uuid); });
            if (lockFilter)
                appendUnlocked(stage, fresh, selection);
            else
                selection.insert(selection.end(), fresh.begin(), fresh.end());
            return selection;
        }
        case Remove: {
            // The survivors come back in ascending uuid order.
            std::set<std::string> rest(before.begin(), before.end());
            for (const std::string& uuid : entryUuids) rest.erase(uuid);
            selection.assign(rest.begin(), rest.end());
            return selection;
        }
        default: return before;
    }
}

void SelectStageEntryCommand::show(const std::deque<std::string>& selection, bool mark) {
    Stage* s = workspaceStage();
    if (!s) return;
    s->stageEntriesSelected() = selection;
    if (mark) stageChanged();
    updateStageSelection();
}

void SelectStageEntryCommand::exec() {
    Stage* s = workspaceStage();
    if (!s) return;
    m_selectionBefore = s->stageEntriesSelected();
    show(selected(*s, m_selectionBefore, m_entryUuids, m_mode, m_lockFilter), true);
}

void SelectStageEntryCommand::undo() {
    Stage* s = workspaceStage();
    if (!s) return;
    m_selectionAfter = s->stageEntriesSelected();
    // Undo leaves the panel's marks as the run set them.
    show(m_selectionBefore, false);
}

void SelectStageEntryCommand::redo() { show(m_selectionAfter, true); }

SelectStageMaterialCommand::SelectStageMaterialCommand(const std::string& panelUuid, const std::string& materialUuid)
    : StageCommand(panelUuid), m_materialUuid(materialUuid) {}

SelectStageMaterialCommand::~SelectStageMaterialCommand() = default;

void SelectStageMaterialCommand::exec() {
    Stage* s = workspaceStage();
    if (!s) return;
    m_previousMaterialUuid = s->stageMaterialSelected();
    s->setStageMaterialSelected(m_materialUuid);
    stageChanged();
    updateStageSelection();
}

void SelectStageMaterialCommand::undo() {
    Stage* s = workspaceStage();
    if (!s) return;
    s->setStageMaterialSelected(m_previousMaterialUuid);
    stageChanged();
    updateStageSelection();
}
