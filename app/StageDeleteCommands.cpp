/*
 * Takes listed entries off the panel's stage and hangs the same objects back on undo. exec notes
 * each entry's parent and slot just before removing it, so a slot describes the tree as the
 * earlier removals left it, and undo reads the records backwards to match. Both directions rebuild
 * the decal collection once, at the end, and only when a subtree involved holds a decal. The cut
 * variant fills the clipboard through the hook that runs ahead of the first removal.
 */
#include "StageDeleteCommands.h"
#include "Stage.h"
#include "StageEntry.h"
#include "StageModelPayload.h"
#include <unordered_set>

// Walks by index because the list grows during the loop. The seen set admits each entry once, so
// the walk ends even if children form a cycle.
bool subtreeHasDecal(const std::shared_ptr<StageEntry>& entry) {
    std::vector<std::shared_ptr<StageEntry>> walk{entry};
    std::unordered_set<const StageEntry*> seen{entry.get()};
    for (size_t i = 0; i < walk.size(); ++i) {
        if (walk[i]->type() == StageEntryTypeDecal) return true;
        for (const auto& c : walk[i]->children())
            if (c && seen.insert(c.get()).second) walk.push_back(c);
    }
    return false;
}

DeleteGeometryCommand::DeleteGeometryCommand(const std::string& panelUuid, const std::deque<std::string>& entryUuids)
    : StageCommand(panelUuid), m_entryUuids(entryUuids.begin(), entryUuids.end()) {}

DeleteGeometryCommand::DeleteGeometryCommand(const std::string& panelUuid, const std::vector<std::string>& entryUuids)
    : StageCommand(panelUuid), m_entryUuids(entryUuids) {}

DeleteGeometryCommand::DeleteGeometryCommand(const std::string& panelUuid, const std::string& entryUuid)
    : StageCommand(panelUuid), m_entryUuids{entryUuid} {}

DeleteGeometryCommand::~DeleteGeometryCommand() = default;

void DeleteGeometryCommand::exec() {
    Stage* s = workspaceStage();
    if (!s) return;
    beforeRemoval(*s);
    m_removed.clear();
    const std::deque<std::string>& selection = s->stageEntriesSelected();
    m_savedSelection.assign(selection.begin(), selection.end());
    bool decals = false;
    for (const std::string& uuid : m_entryUuids) {
        const auto it = s->stageEntries().find(uuid);
        if (it == s->stageEntries().end() || !it->second) continue;
        std::shared_ptr<StageEntry> entry = it->second;
        // Must precede removeEntry, which changes the sibling list. Deleting A and B from A, B, C
        // records index 0 for both; undo inserts B at 0, then A at 0, giving A, B, C.
        m_removed.push_back({entry, entry->parent(), StageTreeSlot::of(*entry)});
        decals = decals || subtreeHasDecal(entry);
        s->removeEntry(entry, true, true);
    }
    if (decals) s->rebuildDecalCollection();
    stageChanged();
    updateStageSelection();
    updateStage();
}

void DeleteGeometryCommand::undo() {
    Stage* s = workspaceStage();
    if (!s) return;
    bool decals = false;
    // Newest first, so every sibling list gets its former order back.
    for (auto it = m_removed.rbegin(); it != m_removed.rend(); ++it) {
        std::shared_ptr<StageEntry> parent = it->parent ? it->parent : s->root();
        if (!hangEntryAt(*s, parent, it->entry, it->slot.index)) s->addEntryToRoot(it->entry, true);
        refreshSubtreeDisplay(*s, it->entry);
        decals = decals || subtreeHasDecal(it->entry);
    }
    s->stageEntriesSelected().assign(m_savedSelection.begin(), m_savedSelection.end());
    m_removed.clear();
    if (decals) s->rebuildDecalCollection();
    stageChanged();
    updateStageSelection();
    updateStage();
}

CutStageEntryCommand::~CutStageEntryCommand() = default;

void CutStageEntryCommand::beforeRemoval(Stage& stage) {
    // Off the GUI thread the clipboard stays as it is and the removal still goes ahead.
    if (!onGuiThread()) return;
    const std::deque<std::string> uuids(m_entryUuids.begin(), m_entryUuids.end());
    StageModelPayload::toClipboard(StageModelPayload::write(stage, uuids, true));
}
