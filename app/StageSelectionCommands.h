#pragma once
#include "StageCommand.h"
#include <deque>
#include <string>

class Stage;

// What is selected on a panel's stage. The selection is part of the stage's
// record, so these mark the panel changed; they leave its stage layer
// alone, since nothing drawn changed.

// Replaces (mode 0), adds to (1) or removes from (2) the selected entries;
// other modes change nothing. With the lock filter only entries and
// built-in cameras that exist and are not world-locked are selected. The
// selection keeps the order in which entries were selected: its last is the
// last selected.
class SelectStageEntryCommand : public StageCommand {
public:
    SelectStageEntryCommand(const std::string& panelUuid, const std::string& entryUuid, int mode, bool lockFilter);
    SelectStageEntryCommand(const std::string& panelUuid, const std::deque<std::string>& entryUuids, int mode,
                            bool lockFilter);
    ~SelectStageEntryCommand() override;

    void exec() override;
    void undo() override;
    // Gives back the selection undo found, without working it out again.
    void redo() override;
    void name(std::string& text) override { text = "Select Stage Entrys"; }

    // The selection that `mode` makes of `before` with `entryUuids`.
    static std::deque<std::string> selected(Stage& stage, const std::deque<std::string>& before,
                                            const std::deque<std::string>& entryUuids, int mode, bool lockFilter);

private:
    // `mark`: the panel is changed and its stage preview stale.
    void show(const std::deque<std::string>& selection, bool mark);

    std::deque<std::string> m_entryUuids;
    int m_mode;
    bool m_lockFilter;
    std::deque<std::string> m_selectionBefore;
    std::deque<std::string> m_selectionAfter;
};

// Selects a stage material by uuid, whether or not the stage has it.
class SelectStageMaterialCommand : public StageCommand {
public:
    SelectStageMaterialCommand(const std::string& panelUuid, const std::string& materialUuid);
    ~SelectStageMaterialCommand() override;

    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }
    void name(std::string& text) override { text = "Select Stage Material"; }

private:
    std::string m_materialUuid;
    std::string m_previousMaterialUuid;
};
