#pragma once
#include "StageCommand.h"
#include "Transform.h"
#include <memory>
#include <string>

class Stage;
class StageEntry;

// One attribute of one stage entry (a built-in camera too): each run keeps
// the value it replaces and undo puts it back. Nothing happens, not even a
// notice, when the panel's stage or the entry cannot be found.
class StageEntryAttributeCommand : public StageCommand {
public:
    ~StageEntryAttributeCommand() override;

    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }

    const std::string& entryUuid() const { return m_entryUuid; }

protected:
    StageEntryAttributeCommand(const std::string& panelUuid, const std::string& entryUuid);
    // Keeps the entry's value and sets the new one.
    virtual void set(StageEntry& entry) = 0;
    // Puts the kept value back.
    virtual void restore(StageEntry& entry) = 0;

private:
    void run(bool forward);

    std::string m_entryUuid;
};

// A new label, with makeUnique one that no other entry of the stage bears
// (the built-in cameras do not count).
class SetEntryLabelCommand : public StageEntryAttributeCommand {
public:
    SetEntryLabelCommand(const std::string& panelUuid, const std::string& entryUuid, const std::string& label,
                         bool makeUnique);
    void name(std::string& text) override { text = "Set Stage Entry Label"; }

protected:
    void set(StageEntry& entry) override;
    void restore(StageEntry& entry) override;

private:
    std::string m_label;
    bool m_makeUnique;
    std::string m_previousLabel;
};

class SetEntryLockedCommand : public StageEntryAttributeCommand {
public:
    SetEntryLockedCommand(const std::string& panelUuid, const std::string& entryUuid, bool locked);
    void name(std::string& text) override { text = "Set Stage Entry Locked"; }

protected:
    void set(StageEntry& entry) override;
    void restore(StageEntry& entry) override;

private:
    bool m_locked;
    bool m_previousLocked = false;
};

// Hiding an entry hides its descendants' display with it.
class SetEntryVisibilityCommand : public StageEntryAttributeCommand {
public:
    SetEntryVisibilityCommand(const std::string& panelUuid, const std::string& entryUuid, bool visible);
    void name(std::string& text) override { text = "Set Stage Entry Visibility"; }

protected:
    void set(StageEntry& entry) override;
    void restore(StageEntry& entry) override;

private:
    bool m_visible;
    bool m_previousVisible = true;
};

// Another Euler rotation order that keeps the entry's orientation; undo
// gives back the angles exactly as they were.
class SetEntryRotationOrderCommand : public StageEntryAttributeCommand {
public:
    SetEntryRotationOrderCommand(const std::string& panelUuid, const std::string& entryUuid,
                                 const TransformRotationOrder& order);
    void name(std::string& text) override { text = "Set Stage Entry Rotation Order"; }

protected:
    void set(StageEntry& entry) override;
    void restore(StageEntry& entry) override;

private:
    TransformRotationOrder m_order;
    StageEntryPlacement m_previous;
};
