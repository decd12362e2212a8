#pragma once
#include "StageCommand.h"
#include "StageHierarchyCommands.h"
#include <deque>
#include <memory>
#include <string>
#include <vector>

class StageEntry;

// Takes entries, with everything below them, out of a panel's stage. The
// command keeps the very entries it took, so undo hangs the same objects
// back, each at its former place among its siblings, and gives back the
// selection exec found. A command dropped from the history frees them, and
// their models give their uses of the project's model cache back.
class DeleteGeometryCommand : public StageCommand {
public:
    DeleteGeometryCommand(const std::string& panelUuid, const std::deque<std::string>& entryUuids);
    DeleteGeometryCommand(const std::string& panelUuid, const std::vector<std::string>& entryUuids);
    DeleteGeometryCommand(const std::string& panelUuid, const std::string& entryUuid);
    ~DeleteGeometryCommand() override;

    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }
    void name(std::string& text) override { text = "Delete Stage Entrys"; }

protected:
    // Before anything leaves the stage.
    virtual void beforeRemoval(Stage&) {}

    std::vector<std::string> m_entryUuids;

private:
    struct Removed {
        std::shared_ptr<StageEntry> entry;
        std::shared_ptr<StageEntry> parent;
        StageTreeSlot slot;
    };
    std::vector<Removed> m_removed;
    std::vector<std::string> m_savedSelection;
};

// Delete that first puts the entries, with their models' materials, on the
// clipboard as a stage-model payload; redo puts them there again.
class CutStageEntryCommand : public DeleteGeometryCommand {
public:
    using DeleteGeometryCommand::DeleteGeometryCommand;
    ~CutStageEntryCommand() override;
    void name(std::string& text) override { text = "Cut Stage Entrys"; }

protected:
    void beforeRemoval(Stage& stage) override;
};

// True when the entry or one below it is a decal.
bool subtreeHasDecal(const std::shared_ptr<StageEntry>& entry);
