/*
 * Moves entries to another parent, into a new group or one level up, and can undo each move. The
 * three commands share StageReparenting, which records an entry's slot and placement before it
 * moves it and later replays the records backwards. Slots name entries and parents by uuid, so
 * undo looks both up again and passes over those it cannot find. An entry below another listed
 * entry is left alone, because it travels with that ancestor.
 */
#include "StageHierarchyCommands.h"
#include "Application.h"
#include "G3D/AABox.h"
#include "G3D/Matrix3.h"
#include "G3D/Matrix4.h"
#include "Guid.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageEntry.h"
#include "StageEntryNull.h"
#include <algorithm>
#include <ostream>
#include <unordered_set>

// ---- slots ------------------------------------------------------------------------------

StageTreeSlot StageTreeSlot::of(const StageEntry& entry) {
    StageTreeSlot slot;
    slot.entryUuid = entry.uuid();
    if (std::shared_ptr<StageEntry> parent = entry.parent()) {
        slot.parentUuid = parent->uuid();
        const auto& siblings = parent->children();
        const auto it = std::find_if(siblings.begin(), siblings.end(),
                                     [&](const auto& s) { return s && s->uuid() == entry.uuid(); });
        // If no sibling matches, the index equals the number of children, and hangEntryAt then
        // leaves the entry at the end.
        slot.index = size_t(it - siblings.begin());
    }
    return slot;
}

// Returns false when the stage refuses the parent; the sibling order is then left alone. An index
// at or past the last place means the end of the list.
bool hangEntryAt(Stage& stage, const std::shared_ptr<StageEntry>& parent, const std::shared_ptr<StageEntry>& entry,
                 size_t index) {
    if (!stage.addEntryToParent(parent, entry, false)) return false;
    auto& children = parent->children();
    // The entry was just added at the end. Putting B back at index 1 of A, C first gives A, C, B;
    // 1 + 1 < 3, so B is taken off the end and inserted at 1, giving A, B, C. For index 2 the test
    // fails and it stays last.
    if (index + 1 < children.size()) {
        children.pop_back();
        children.insert(children.begin() + std::ptrdiff_t(index), entry);
    }
    return true;
}

// Transforms are updated before the decals, because an engine decal follows its entry's new
// placement. Each entry below is visited once.
void refreshSubtreeDisplay(Stage& stage, const std::shared_ptr<StageEntry>& entry) {
    entry->updateEntryFrame();
    entry->updateChildrenDisplayTransforms();
    std::vector<std::shared_ptr<StageEntry>> walk{entry};
    std::unordered_set<const StageEntry*> seen{entry.get()};
    for (size_t i = 0; i < walk.size(); ++i) {
        StageCommand::refreshDecal(stage, walk[i]);
        for (const auto& c : walk[i]->children())
            if (c && seen.insert(c.get()).second) walk.push_back(c);
    }
}

namespace {

// The root when the uuid is empty or the root's, else an entry of the map.
std::shared_ptr<StageEntry> parentEntry(Stage& stage, const std::string& uuid) {
    // An empty uuid is what a slot holds for an entry that had no parent, so undo sends such an
    // entry to the root.
    std::shared_ptr<StageEntry> root = stage.root();
    if (uuid.empty() || (root && uuid == root->uuid())) return root;
    return stage.stageEntry(uuid, false);
}

} // namespace

// ---- moves ------------------------------------------------------------------------------

bool StageReparenting::move(Stage& stage, const std::shared_ptr<StageEntry>& entry,
                            const std::shared_ptr<StageEntry>& target) {
    if (!stage.addEntryToParentPossible(target, entry)) return false;
    // Slot and placement are read before the transform and the tree change; undo needs the state
    // from before both.
    m_moves.push_back({StageTreeSlot::of(*entry), StageEntryPlacement(*entry)});
    if (m_keepWorld) {
        // Keeping the world position needs inverse(target) * old parent in front of the local
        // transform, worked out while the old parent is still attached. With plain shifts along x,
        // a parent at 10 and a target at 4 give 6: local 1 becomes 7, and 4 + 7 is the former 11.
        G3D::Matrix4 m = target->worldMatrix().inverse();
        if (std::shared_ptr<StageEntry> parent = entry->parent()) m = m * parent->worldMatrix();
        entry->transform(m);
    }
    stage.removeEntry(entry, false, false);
    stage.addEntryToParent(target, entry, false);
    refreshSubtreeDisplay(stage, entry);
    return true;
}

// True when another listed entry lies anywhere above this one. With A and its child B both listed,
// B is skipped and stays under A instead of becoming A's sibling. A uuid listed twice does not
// make an entry its own ancestor.
bool StageReparenting::listedAncestor(Stage& stage, const std::shared_ptr<StageEntry>& entry,
                                      const std::deque<std::string>& uuids) {
    for (const std::string& uuid : uuids) {
        if (uuid == entry->uuid()) continue;
        std::shared_ptr<StageEntry> other = stage.stageEntry(uuid, false);
        if (!other || other == entry) continue;
        for (auto p = entry->parent(); p; p = p->parent())
            if (p == other) return true;
    }
    return false;
}

void StageReparenting::undo(Stage& stage) {
    // Last move first, since each slot index was taken in the tree that the earlier moves had
    // left.
    for (auto it = m_moves.rbegin(); it != m_moves.rend(); ++it) {
        std::shared_ptr<StageEntry> entry = stage.stageEntry(it->slot.entryUuid, false);
        std::shared_ptr<StageEntry> parent = parentEntry(stage, it->slot.parentUuid);
        if (!entry || !parent || !stage.addEntryToParentPossible(parent, entry)) continue;
        stage.removeEntry(entry, false, false);
        // The stored local transform goes back as it was, with no inverse matrix, so keepWorld
        // makes no difference here. The display is refreshed only once the entry hangs under its
        // old parent again.
        it->placement.restore(*entry);
        hangEntryAt(stage, parent, entry, it->slot.index);
        refreshSubtreeDisplay(stage, entry);
    }
    // Emptied so that the next run records its moves afresh.
    m_moves.clear();
}

// ---- reparent ---------------------------------------------------------------------------

ChangeStageObjectParentingCommad::ChangeStageObjectParentingCommad(const std::string& panelUuid,
                                                                   const std::deque<std::string>& entryUuids,
                                                                   const std::string& parentUuid, bool keepWorld)
    : StageCommand(panelUuid), m_entryUuids(entryUuids), m_parentUuid(parentUuid), m_moves(keepWorld) {}

ChangeStageObjectParentingCommad::~ChangeStageObjectParentingCommad() = default;

void ChangeStageObjectParentingCommad::exec() {
    Stage* s = stage(true);
    if (!s) return;
    std::shared_ptr<StageEntry> target = parentEntry(*s, m_parentUuid);
    // A parent uuid that no longer names an entry ends the run before any change or notice.
    if (!target) return;
    for (const std::string& uuid : m_entryUuids) {
        std::shared_ptr<StageEntry> entry = s->stageEntry(uuid, false);
        if (!entry) continue;
        // move makes the same test, but a refused entry takes its own path here: the target's
        // descendants are refreshed and nothing is recorded.
        if (!s->addEntryToParentPossible(target, entry)) {
            target->updateChildrenDisplayTransforms();
            stageChanged();
            continue;
        }
        if (StageReparenting::listedAncestor(*s, entry, m_entryUuids)) continue;
        m_moves.move(*s, entry, target);
        stageChanged();
    }
    updateStageView();
    updateStage();
}

void ChangeStageObjectParentingCommad::undo() {
    Stage* s = stage(true);
    if (!s) return;
    // Asked before the undo, which empties the record.
    if (!m_moves.empty()) stageChanged();
    m_moves.undo(*s);
    updateStageView();
    updateStage();
}

// ---- group ------------------------------------------------------------------------------

GroupStageObjectsCommand::GroupStageObjectsCommand(const std::string& panelUuid,
                                                   const std::deque<std::string>& entryUuids, const std::string& label,
                                                   bool keepWorld, bool centrePivot, bool uniqueLabel)
    : StageCommand(panelUuid), m_groupUuid(Guid::create(true)), m_label(label), m_entryUuids(entryUuids),
      m_keepWorld(keepWorld), m_centrePivot(centrePivot), m_uniqueLabel(uniqueLabel) {}

GroupStageObjectsCommand::~GroupStageObjectsCommand() = default;

void GroupStageObjectsCommand::exec() {
    Stage* s = workspaceStage();
    if (!s) return;
    std::vector<std::shared_ptr<StageEntry>> members;
    for (const std::string& uuid : m_entryUuids)
        if (std::shared_ptr<StageEntry> e = s->stageEntry(uuid, false)) members.push_back(e);
    // A group of nothing would have no centre to put its pivot at.
    if (members.empty()) {
        *out << "GroupStageObjectsCommand: none of the " << m_entryUuids.size()
             << " entries to group is on the stage; no group made" << std::endl;
        return;
    }
    auto group = std::make_shared<StageEntryNull>(m_label);
    // The uuid is made once, in the constructor, so a redo builds a new group object under the
    // same uuid and later commands that name the group still find it.
    group->setUuid(m_groupUuid);
    group->setNullType(StageEntryNullTypeGroup);
    if (m_uniqueLabel) {
        // The group is not on the stage yet, so its own label cannot count as taken.
        std::string label;
        uniqueEntryLabel(group->label(), label);
        group->setLabel(label);
    }
    s->addEntryToRoot(group, true);
    // Set only once the group is on the stage; undo takes an empty value to mean that exec made
    // nothing.
    m_createdUuid = group->uuid();
    std::deque<std::string>& selection = s->stageEntriesSelected();
    m_savedSelection.assign(selection.begin(), selection.end());
    selection.assign(1, m_createdUuid);

    m_moves = std::make_unique<StageReparenting>(m_keepWorld);
    for (const auto& entry : members) {
        // A member below another listed entry comes into the group with that entry and keeps its
        // place under it.
        if (!s->addEntryToParentPossible(group, entry) || StageReparenting::listedAncestor(*s, entry, m_entryUuids))
            continue;
        m_moves->move(*s, entry, group);
    }
    stageChanged();
    if (m_centrePivot) {
        // Measured after the moves, because without keepWorld a member's world pivots may have
        // shifted. The pivot becomes the middle of the box, not the mean of the points: pivots at
        // x = 0, 2 and 10 give 5, not 4.
        G3D::AABox box;
        for (const auto& entry : members) {
            box.merge(entry->worldRotationPivotPoint());
            box.merge(entry->worldScalePivotPoint());
        }
        G3D::Vector3 p = box.center();
        if (std::shared_ptr<StageEntry> parent = group->parent())
            p = parent->worldMatrix().upper3x3().inverse(1e-6f) * p;
        group->setScalePivotPoint(p);
        group->setRotationPivotPoint(p);
        group->setScalePivotTranslation(G3D::Vector3(0, 0, 0));
        group->setRotationPivotTranslation(G3D::Vector3(0, 0, 0));
        group->updateEntryFrame();
    }
    // The stage notice carries the group as the new selection.
    updateStageView();
    updateStage();
}

void GroupStageObjectsCommand::undo() {
    Stage* s = workspaceStage();
    if (!s || m_createdUuid.empty()) return;
    // The members must go back to their old parents first, or they would leave the stage together
    // with the group.
    if (m_moves) m_moves->undo(*s);
    m_moves.reset();
    if (std::shared_ptr<StageEntry> group = s->stageEntry(m_createdUuid, false)) s->removeEntry(group, true, true);
    s->stageEntriesSelected().assign(m_savedSelection.begin(), m_savedSelection.end());
    stageChanged();
    updateStageView();
    updateStage();
    // Cleared so that a second undo without a new run does nothing.
    m_createdUuid.clear();
    m_savedSelection.clear();
}

// ---- ungroup ----------------------------------------------------------------------------

UngroupStageObjectsCommand::UngroupStageObjectsCommand(const std::string& panelUuid,
                                                       const std::deque<std::string>& entryUuids, bool keepWorld)
    : StageCommand(panelUuid), m_entryUuids(entryUuids), m_moves(keepWorld) {}

UngroupStageObjectsCommand::~UngroupStageObjectsCommand() = default;

void UngroupStageObjectsCommand::exec() {
    Stage* s = stage(true);
    if (!s) return;
    std::shared_ptr<StageEntry> root = s->root();
    for (const std::string& uuid : m_entryUuids) {
        std::shared_ptr<StageEntry> entry = s->stageEntry(uuid, false);
        if (!entry) continue;
        std::shared_ptr<StageEntry> parent = entry->parent();
        if (parent && parent != root) {
            // One level up, not straight to the root: in root > G > H > E, ungrouping E hangs it
            // under G. An entry directly under the root does not move.
            std::shared_ptr<StageEntry> target = parent->parent() ? parent->parent() : root;
            if (s->addEntryToParentPossible(target, entry)) {
                // When a group and something inside it are both listed, only the group moves up
                // and its contents stay in it.
                if (StageReparenting::listedAncestor(*s, entry, m_entryUuids)) continue;
                m_moves.move(*s, entry, target);
            }
        }
        stageChanged();
    }
    updateStageView();
    updateStage();
}

void UngroupStageObjectsCommand::undo() {
    Stage* s = stage(true);
    if (!s) return;
    m_moves.undo(*s);
    stageChanged();
    updateStageView();
    updateStage();
}
