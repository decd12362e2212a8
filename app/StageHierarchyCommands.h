#pragma once
#include "StageCommand.h"
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class Stage;
class StageEntry;

// Where an entry hung before a command moved or took it out: its parent
// (empty for none) and its place among the parent's children. Putting the
// slots back newest first gives every sibling list its former order.
struct StageTreeSlot {
    std::string entryUuid;
    std::string parentUuid;
    size_t index = 0;

    static StageTreeSlot of(const StageEntry& entry);
};

// Hangs `entry` (with its subtree) under `parent` at `index` among its
// children (the end when the list is shorter), registering the subtree in
// the stage's map and engine scene. False when the stage refuses the parent.
bool hangEntryAt(Stage& stage, const std::shared_ptr<StageEntry>& parent, const std::shared_ptr<StageEntry>& entry,
                 size_t index);

// The engine frames of an entry's subtree follow its world placement, and
// its decals theirs.
void refreshSubtreeDisplay(Stage& stage, const std::shared_ptr<StageEntry>& entry);

// Moves entries under new parents, one step of the history. The list is
// walked in order; an entry listed below another listed entry moves along
// inside it. With keep world, each moved entry keeps its world placement
// (its local transform changes); undo gives back each entry's parent, place
// among its siblings and local transform exactly.
class StageReparenting {
public:
    explicit StageReparenting(bool keepWorld) : m_keepWorld(keepWorld) {}

    // Moves `entry` under `target`; false when the stage refuses (the target
    // is the entry or lies below it).
    bool move(Stage& stage, const std::shared_ptr<StageEntry>& entry, const std::shared_ptr<StageEntry>& target);
    // Skips an entry that one of the other listed uuids holds in its subtree.
    static bool listedAncestor(Stage& stage, const std::shared_ptr<StageEntry>& entry,
                               const std::deque<std::string>& uuids);
    // Puts every moved entry back, newest move first; forgets the moves.
    void undo(Stage& stage);
    bool empty() const { return m_moves.empty(); }

private:
    struct Move {
        StageTreeSlot slot;
        StageEntryPlacement placement;
    };
    bool m_keepWorld;
    std::vector<Move> m_moves;
};

// Drops entries onto a new parent (the outliner's drag): an empty parent
// uuid, or the root's, means the root.
class ChangeStageObjectParentingCommad : public StageCommand {
public:
    ChangeStageObjectParentingCommad(const std::string& panelUuid, const std::deque<std::string>& entryUuids,
                                     const std::string& parentUuid, bool keepWorld);
    ~ChangeStageObjectParentingCommad() override;

    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }
    void name(std::string& text) override { text = "Reparent Stage objects"; }

private:
    std::deque<std::string> m_entryUuids;
    std::string m_parentUuid;
    StageReparenting m_moves;
};

// Makes a new null under the root, moves the entries into it and, when
// asked, centres its pivots on them. The group is selected alone.
class GroupStageObjectsCommand : public StageCommand {
public:
    GroupStageObjectsCommand(const std::string& panelUuid, const std::deque<std::string>& entryUuids,
                             const std::string& label, bool keepWorld, bool centrePivot, bool uniqueLabel);
    ~GroupStageObjectsCommand() override;

    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }
    void name(std::string& text) override { text = "Group Stage objects"; }

    const std::string& groupUuid() const { return m_groupUuid; }

private:
    std::string m_groupUuid;
    std::string m_label;
    std::deque<std::string> m_entryUuids;
    bool m_keepWorld;
    bool m_centrePivot;
    bool m_uniqueLabel;
    std::string m_createdUuid;
    std::vector<std::string> m_savedSelection;
    std::unique_ptr<StageReparenting> m_moves;
};

// Moves each entry one level up, beside its former parent, which stays.
class UngroupStageObjectsCommand : public StageCommand {
public:
    UngroupStageObjectsCommand(const std::string& panelUuid, const std::deque<std::string>& entryUuids, bool keepWorld);
    ~UngroupStageObjectsCommand() override;

    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }
    void name(std::string& text) override { text = "Ungroup Stage objects"; }

private:
    std::deque<std::string> m_entryUuids;
    StageReparenting m_moves;
};
