#pragma once
#include "StageCommand.h"
#include <map>
#include <memory>
#include <string>
#include <vector>

class StageMaterial;

// Adds a material ("Untitled Material" unless named) under a uuid made with
// the command, and selects it.
class NewStageMaterialCommand : public StageCommand {
public:
    NewStageMaterialCommand(const std::string& panelUuid, const std::string& label, bool uniqueLabel);
    ~NewStageMaterialCommand() override;
    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }
    void name(std::string& text) override { text = "New Stage Material"; }
    const std::string& materialUuid() const { return m_materialUuid; }

private:
    std::string m_materialUuid;
    std::string m_label;
    bool m_uniqueLabel;
    std::string m_createdUuid;
    std::string m_previousSelection;
};

class SetStageMaterialLabelCommand : public StageCommand {
public:
    SetStageMaterialLabelCommand(const std::string& panelUuid, const std::string& materialUuid,
                                 const std::string& label, bool uniqueLabel);
    ~SetStageMaterialLabelCommand() override;
    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }
    void name(std::string& text) override { text = "Set Stage Material Label"; }

private:
    std::string m_materialUuid;
    std::string m_label;
    bool m_uniqueLabel;
    std::string m_previousLabel;
};

// A copy of a material's settings, without its users, selected.
class DuplicateStageMaterialCommand : public StageCommand {
public:
    DuplicateStageMaterialCommand(const std::string& panelUuid, const std::string& sourceUuid, bool uniqueLabel);
    ~DuplicateStageMaterialCommand() override;
    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }
    void name(std::string& text) override { text = "Duplicate Stage Material"; }
    const std::string& copyUuid() const { return m_copyUuid; }

private:
    std::string m_sourceUuid;
    bool m_uniqueLabel;
    std::string m_copyUuid;
    std::string m_previousSelection;
    bool m_made = false;
};

// Points models and decals at a material; other entries are left alone.
class AssignStageMaterialCommand : public StageCommand {
public:
    AssignStageMaterialCommand(const std::string& panelUuid, const std::string& materialUuid,
                               const std::string& entryUuid);
    AssignStageMaterialCommand(const std::string& panelUuid, const std::string& materialUuid,
                               const std::vector<std::string>& entryUuids);
    ~AssignStageMaterialCommand() override;
    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }
    void name(std::string& text) override { text = "Assign Stage Material"; }

private:
    std::string m_materialUuid;
    std::vector<std::string> m_entryUuids;
    std::vector<std::string> m_previous;
};

// Takes a material out of the stage; its models and decals fall back on
// "default", and undo gives each its material back. Deleting the selected
// material selects the one before it by label.
class DeleteStageMaterialCommand : public StageCommand {
public:
    DeleteStageMaterialCommand(const std::string& panelUuid, const std::string& materialUuid);
    ~DeleteStageMaterialCommand() override;
    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }
    void name(std::string& text) override { text = "Delete Stage Material"; }

private:
    std::string m_materialUuid;
    std::shared_ptr<StageMaterial> m_removed;
    std::vector<std::string> m_movedEntries;
    std::string m_previousSelection;
    bool m_hadSelection = false;
};

// Sets an entry's material uuid and its engine object's material; true for
// a decal, whose collections must then be rebuilt. False and nothing done
// for an entry that is neither model nor decal.
bool setEntryMaterial(Stage& stage, StageEntry& entry, const std::string& materialUuid, bool& decal);
// The material uuid of a model or decal; empty for other entries.
std::string entryMaterial(const StageEntry& entry);
