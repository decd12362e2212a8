#pragma once
#include "StageCommand.h"
#include <string>

class StageEntryModel;

// Points a model entry at another file of its library, or at another
// library, and loads the model from there. A file that does not load leaves
// the entry unloaded (it still saves) and is named with the reason.
class SetEntryReferencePathCommand : public StageCommand {
public:
    SetEntryReferencePathCommand(const std::string& panelUuid, const std::string& entryUuid,
                                 const std::string& filename);
    ~SetEntryReferencePathCommand() override;

    void exec() override;
    void undo() override;
    // Applies the new name again; the one to go back to stays the first
    // run's.
    void redo() override;
    void name(std::string& text) override { text = "Set Stage Entry Reference Path"; }

private:
    void apply(const std::string& filename, std::string& messages);

    std::string m_entryUuid;
    std::string m_filename;
    std::string m_previous;
};

class SetGeometryReferenceLibrarySourceCommand : public StageCommand {
public:
    SetGeometryReferenceLibrarySourceCommand(const std::string& panelUuid, const std::string& entryUuid,
                                             const std::string& library);
    ~SetGeometryReferenceLibrarySourceCommand() override;

    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }
    void name(std::string& text) override { text = "Set Geometry Reference Library Source"; }

private:
    std::string m_entryUuid;
    std::string m_library;
    std::string m_previous;
};

// Drops the model's loaded geometry and loads it again from where its
// reference now points; failures are appended to `failures`.
void reloadStageModel(Stage& stage, const std::shared_ptr<StageEntryModel>& model, std::string& failures);
