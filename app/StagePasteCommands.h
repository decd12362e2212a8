#pragma once
#include "StageCommand.h"
#include "StageModelPayload.h"
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

// What paste and duplicate share: copies made from a read payload under
// uuids made at the first run and kept, shown and loaded, and taken out
// again with the selection they found.
class StageCopiesCommand : public StageCommand {
public:
    using StageCommand::StageCommand;
    ~StageCopiesCommand() override;

protected:
    StageModelPayload::Inserted insertCopies(Stage& stage, StageModelPayload::Payload& payload,
                                             StageModelPayload::Materials materials, bool uniqueLabels);
    // The panel marked, missing models loaded (failures named), notices.
    void copiesAdded(Stage& stage);
    // A paste's undo deselects, loads the stage's references and tells of
    // the selection; a duplicate's only refreshes the views.
    void removeCopies(Stage& stage, const std::vector<std::string>& uuids, bool pasted,
                      const std::vector<std::string>& selection);

    bool m_decals = false;

private:
    std::vector<std::string> m_newUuids;
    // Made as the first run adds materials; a redo adds them again under
    // the same uuids.
    std::vector<std::string> m_materialUuids;
};

// Pastes a stage-model payload into a panel's stage: new entries under new
// uuids (made once the payload has been read, then kept, so redo recreates
// the same entries), under the root unless their parent came along, with
// payload materials merged into equal stage materials. The top copies are
// selected. A payload that cannot be read is refused whole with the reason.
class PasteStageEntryCommand : public StageCopiesCommand {
public:
    PasteStageEntryCommand(const std::string& panelUuid, const char* data, size_t length, bool uniqueLabels);
    ~PasteStageEntryCommand() override;

    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }
    void name(std::string& text) override { text = "Paste Stage Entry"; }

    const std::vector<std::string>& createdUuids() const { return m_created; }
    const std::vector<std::string>& addedMaterials() const { return m_addedMaterials; }

private:
    std::string m_payload;
    bool m_uniqueLabels;
    std::vector<std::string> m_created;
    std::vector<std::string> m_savedSelection;
    std::vector<std::string> m_addedMaterials;
};

// Copies entries, with their descendants, of one panel's stage into another
// (in practice the same) under new uuids, keeping each copy's world
// placement; the copies use the target stage's materials of the same uuid.
class DuplicateStageObjectsCommand : public StageCopiesCommand {
public:
    DuplicateStageObjectsCommand(const std::deque<std::string>& entryUuids, const std::string& sourcePanelUuid,
                                 const std::string& targetPanelUuid, bool selectCopies, bool uniqueLabels);
    ~DuplicateStageObjectsCommand() override;

    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }
    void name(std::string& text) override { text = "Duplicate Stage objects"; }

    const std::vector<std::string>& copies() const { return m_copies; }

private:
    std::deque<std::string> m_entryUuids;
    std::string m_sourcePanelUuid;
    bool m_selectCopies;
    bool m_uniqueLabels;
    std::vector<std::string> m_copies;
    std::vector<std::string> m_savedSelection;
};
