#pragma once
#include "StageCommand.h"
#include <memory>
#include <string>
#include <vector>

class ProjectDefaults;
class StageEntry;

// Adds one new entry as the last child of a panel's stage root and makes it
// the only selected entry. The entry's uuid is made with the command, so a
// redo brings back the same entry; its label is made unique among the
// stage's entries when asked, and the project's defaults of the moment
// apply at every run.
class NewStageEntryCommand : public StageCommand {
public:
    ~NewStageEntryCommand() override;

    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }

    const std::string& entryUuid() const { return m_entryUuid; }
    // Empty while the entry is not on the stage.
    const std::string& createdUuid() const { return m_createdUuid; }

protected:
    NewStageEntryCommand(const std::string& panelUuid, const std::string& label, bool uniqueLabel);
    // The new entry with the command's label and the defaults' values.
    virtual std::shared_ptr<StageEntry> makeEntry(const std::string& label, const ProjectDefaults& defaults) = 0;
    // After the entry joined the stage.
    virtual void added(StageEntry&) {}

private:
    std::string m_entryUuid;
    std::string m_label;
    bool m_uniqueLabel;
    std::string m_createdUuid;
    std::vector<std::string> m_savedSelection;
};

// A decal labelled "Untitled Decal" unless named.
class NewStageDecalCommand : public NewStageEntryCommand {
public:
    NewStageDecalCommand(const std::string& panelUuid, const std::string& label, bool uniqueLabel);
    void name(std::string& text) override { text = "New Stage Decal"; }

protected:
    std::shared_ptr<StageEntry> makeEntry(const std::string& label, const ProjectDefaults& defaults) override;
};

// A null used as a group, "Untitled Group" unless named.
class NewStageGroupCommand : public NewStageEntryCommand {
public:
    NewStageGroupCommand(const std::string& panelUuid, const std::string& label, bool uniqueLabel);
    void name(std::string& text) override { text = "New Stage Group"; }

protected:
    std::shared_ptr<StageEntry> makeEntry(const std::string& label, const ProjectDefaults& defaults) override;
};

// A null shown as a locator, "Untitled Locator" unless named.
class NewStageLocatorCommand : public NewStageEntryCommand {
public:
    NewStageLocatorCommand(const std::string& panelUuid, const std::string& label, bool uniqueLabel);
    void name(std::string& text) override { text = "New Stage Locator"; }

protected:
    std::shared_ptr<StageEntry> makeEntry(const std::string& label, const ProjectDefaults& defaults) override;
};

// A light of the given type (0 spot, 2 directional) with the defaults'
// display size and shadow settings; only a spot light keeps a shadow.
class NewStageLightCommand : public NewStageEntryCommand {
public:
    NewStageLightCommand(const std::string& panelUuid, int lightType, const std::string& label, bool uniqueLabel);
    void name(std::string& text) override { text = "New Stage Light"; }

protected:
    std::shared_ptr<StageEntry> makeEntry(const std::string& label, const ProjectDefaults& defaults) override;
    // Only the new light's shadow map is made, and its texture only when
    // the stage renderer first draws with it.
    void added(StageEntry& entry) override;

private:
    int32_t m_lightType;
};
