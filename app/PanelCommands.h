#pragma once
#include "PanelCommand.h"
#include "QuillAppEnums.h"
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class PanelListTransaction;
enum class PanelTagColor : int32_t;

// The edits of a project's panel list. Making, copying, deleting, moving to
// the waste bin and back, and renaming are the panel manager's operations;
// reordering and tag colours change the project directly. Every step that
// changes the list leaves the project folder on disk holding the panels,
// their order and the waste bin as the project shows them: the project file
// is written with it, and a step that cannot write what it needs changes
// nothing and says why (PanelListTransaction).

// A new panel after the reference panel. Its uuid is made with the command,
// so the caller can select the panel after the run and every redo makes
// the same panel again, with the content it had when it was undone.
class NewPanelCommand : public PanelCommand {
public:
    NewPanelCommand(const std::string& referencePanelUuid, PanelIncrement increment, bool generatePreview,
                    bool saveAtOnce);
    ~NewPanelCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "New Panel"; }

private:
    void create(bool restoreBlocks, bool& ok, std::string& messages);
    void releaseBlocks();

    std::string m_referencePanelUuid;
    PanelIncrement m_increment;
    bool m_generatePreview;
    bool m_saveAtOnce;
    // The panel's data, canvas and stage as they were at the last undo;
    // empty until then and again once a redo has read them.
    std::vector<uint8_t> m_panelDataBlock, m_canvasBlock, m_stageBlock;
};

// Copies of panels, made as one run after the last of them.
class DuplicatePanelCommand : public Command {
public:
    DuplicatePanelCommand(const std::vector<std::string>& sourcePanelUuids, PanelIncrement increment, bool saveCopies);
    DuplicatePanelCommand(const std::string& sourcePanelUuid, PanelIncrement increment, bool saveCopies);
    ~DuplicatePanelCommand() override;

    void exec() override;
    void undo() override;
    void redo() override { exec(); }
    void name(std::string& text) override { text = "Duplicate Panels"; }
    void captureUndo(Workspace*) override {}
    void captureRedo() override {}

    // The uuids the copies get, one per source, made with the command.
    const std::vector<std::string>& newPanelUuids() const { return m_newPanelUuids; }

private:
    std::vector<std::string> m_sourcePanelUuids;
    PanelIncrement m_increment;
    bool m_saveCopies;
    std::vector<std::string> m_newPanelUuids;
};

// Panels and their files deleted for good; not undoable.
class DeletePanelsCommand : public Command {
public:
    explicit DeletePanelsCommand(const std::vector<std::string>& panelUuids);
    ~DeletePanelsCommand() override;

    void exec() override;
    void undo() override {}
    void redo() override {}
    void name(std::string& text) override { text = "Delete Panels"; }
    bool isUndoable() override { return false; }
    void captureUndo(Workspace*) override {}
    void captureRedo() override {}

private:
    std::vector<std::string> m_panelUuids;
};

// Panels into the waste bin. Undoable while every entry it made is still in
// the bin with its file.
class RemovePanelsCommand : public Command {
public:
    RemovePanelsCommand(const std::vector<std::string>& panelUuids, bool managerFlag);
    RemovePanelsCommand(const std::string& panelUuid, bool managerFlag);
    ~RemovePanelsCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "Remove Panels"; }
    bool isUndoable() override;
    void captureUndo(Workspace*) override {}
    void captureRedo() override {}

    // The waste-bin entries the last exec or redo made.
    const std::vector<std::string>& wasteUuids() const { return m_wasteUuids; }

private:
    void remove(bool& ok, std::string& messages);

    std::vector<std::string> m_panelUuids;
    bool m_managerFlag;
    std::vector<std::string> m_wasteUuids;
};

// Waste-bin entries back into the project: after the target panel, or
// without one where each stood.
class RestorePanelsCommand : public Command {
public:
    RestorePanelsCommand(const std::vector<std::string>& wasteUuids, const std::string& targetPanelUuid,
                         bool managerFlag);
    RestorePanelsCommand(const std::vector<std::string>& wasteUuids, bool managerFlag);
    RestorePanelsCommand(const std::string& wasteUuid, const std::string& targetPanelUuid, bool managerFlag);
    RestorePanelsCommand(const std::string& wasteUuid, bool managerFlag);
    ~RestorePanelsCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "Restore Panels"; }
    void captureUndo(Workspace*) override {}
    void captureRedo() override {}

    const std::vector<std::string>& restoredPanelUuids() const { return m_restoredPanelUuids; }

private:
    void restore(const std::vector<std::string>& wasteUuids, bool& ok, std::string& messages);

    std::vector<std::string> m_wasteUuids;
    std::string m_targetPanelUuid;
    bool m_managerFlag;
    std::vector<std::string> m_restoredPanelUuids;
    std::vector<std::string> m_reRemovedWasteUuids;
};

// One panel renamed, with its file.
class RenamePanelsCommand : public Command {
public:
    RenamePanelsCommand(const std::string& panelUuid, const std::string& newName);
    ~RenamePanelsCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "Rename Panel"; }
    void captureUndo(Workspace*) override {}
    void captureRedo() override {}

private:
    void renameAnew(bool& ok, std::string& messages);
    void rename(const std::string& name, bool& ok, std::string& messages);

    std::string m_panelUuid, m_newName, m_oldName;
};

// Panels renamed in a batch by the workspace widget, which reports its own
// errors.
class QRenamePanelsCommand : public Command {
public:
    QRenamePanelsCommand(const std::vector<std::string>& panelUuids, const std::vector<std::string>& newNames);
    ~QRenamePanelsCommand() override;

    void exec() override;
    void undo() override;
    void redo() override { exec(); }
    void name(std::string& text) override { text = "Rename Panels"; }
    void captureUndo(Workspace*) override {}
    void captureRedo() override {}

    const std::vector<std::string>& oldNames() const { return m_oldNames; }

private:
    void rename(const std::vector<std::string>& names, bool& ok, std::string& messages);

    std::vector<std::string> m_panelUuids, m_newNames, m_oldNames;
};

// Panels moved to stand directly after the target (to the front without
// one). With keepProjectOrder 0, as every caller passes, the last listed
// panel ends directly after the target.
class ReorderPanelsCommand : public Command {
public:
    ReorderPanelsCommand(const std::string& targetPanelUuid, const std::vector<std::string>& movedPanelUuids,
                         int keepProjectOrder);
    ~ReorderPanelsCommand() override;

    void exec() override;
    void undo() override;
    void redo() override { exec(); }
    void name(std::string& text) override { text = "Reorder Panels"; }
    void captureUndo(Workspace*) override {}
    void captureRedo() override {}

private:
    void finishStep(PanelListTransaction& transaction, bool& ok, std::string& messages, size_t neighbours);

    int m_keepProjectOrder;
    std::string m_targetPanelUuid;
    std::vector<std::string> m_movedPanelUuids;
    // A moved panel and the panel directly before it (empty when first).
    std::vector<std::pair<std::string, std::string>> m_undoNeighbours;
};

class SetPanelsTagColorCommand : public Command {
public:
    // Every non-empty key of the selection map is tagged, whatever its value.
    SetPanelsTagColorCommand(const std::map<std::string, bool>& selectedPanels, PanelTagColor tagColor);
    SetPanelsTagColorCommand(const std::vector<std::string>& panelUuids, PanelTagColor tagColor);
    ~SetPanelsTagColorCommand() override;

    void exec() override;
    void undo() override;
    void redo() override { exec(); }
    void name(std::string& text) override { text = "Set Panels Tag Colour"; }
    void captureUndo(Workspace*) override {}
    void captureRedo() override {}

private:
    std::vector<std::string> m_panelUuids;
    PanelTagColor m_tagColor;
    std::map<std::string, PanelTagColor> m_previousTagColors;
};
