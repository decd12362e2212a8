/*
 * Changes one attribute of one entry and puts the old value back on undo. The base class finds the
 * entry by uuid for both directions, calls the subclass's set or restore, then marks the stage
 * changed and sends the notice. Each set must read the old value before it writes the new one,
 * since restore has nothing else to go by. Entries are looked up anew on each run and no pointer
 * is kept, so the command outlives the entry object without harm.
 */
#include "StageEntryAttributeCommands.h"
#include "Stage.h"
#include "StageEntry.h"

StageEntryAttributeCommand::StageEntryAttributeCommand(const std::string& panelUuid, const std::string& entryUuid)
    : StageCommand(panelUuid), m_entryUuid(entryUuid) {}

StageEntryAttributeCommand::~StageEntryAttributeCommand() = default;

void StageEntryAttributeCommand::run(bool forward) {
    Stage* s = stage(true);
    std::shared_ptr<StageEntry> entry = s ? s->stageEntry(m_entryUuid, true) : nullptr;
    if (!entry) return;
    if (forward)
        set(*entry);
    else
        restore(*entry);
    // Both calls follow the change, so whoever reacts to the notice reads the new value.
    stageChanged();
    updateStage();
}

void StageEntryAttributeCommand::exec() { run(true); }

void StageEntryAttributeCommand::undo() { run(false); }

// ---- label ---------------------------------------------------------------------------

SetEntryLabelCommand::SetEntryLabelCommand(const std::string& panelUuid, const std::string& entryUuid,
                                           const std::string& label, bool makeUnique)
    : StageEntryAttributeCommand(panelUuid, entryUuid), m_label(label), m_makeUnique(makeUnique) {}

void SetEntryLabelCommand::set(StageEntry& entry) {
    m_previousLabel = entry.label();
    if (!m_makeUnique) {
        entry.setLabel(m_label);
        return;
    }
    // The entry's own label must not count as taken.
    entry.setLabel("TEMP LABEL");
    // An entry labelled "Lamp" that is given "Lamp" again can therefore keep it; had its own label
    // counted, the result would have been "Lamp 1".
    std::string label;
    uniqueEntryLabel(m_label, label);
    entry.setLabel(label);
}

void SetEntryLabelCommand::restore(StageEntry& entry) { entry.setLabel(m_previousLabel); }

// ---- locked ----------------------------------------------------------------------------

SetEntryLockedCommand::SetEntryLockedCommand(const std::string& panelUuid, const std::string& entryUuid, bool locked)
    : StageEntryAttributeCommand(panelUuid, entryUuid), m_locked(locked) {}

void SetEntryLockedCommand::set(StageEntry& entry) {
    m_previousLocked = entry.locked();
    entry.setLocked(m_locked);
}

void SetEntryLockedCommand::restore(StageEntry& entry) { entry.setLocked(m_previousLocked); }

// ---- visibility ----------------------------------------------------------------------------

SetEntryVisibilityCommand::SetEntryVisibilityCommand(const std::string& panelUuid, const std::string& entryUuid,
                                                     bool visible)
    : StageEntryAttributeCommand(panelUuid, entryUuid), m_visible(visible) {}

void SetEntryVisibilityCommand::set(StageEntry& entry) {
    // Only the entry's own flag is kept; undo works out the descendants' display again from it.
    m_previousVisible = entry.visibility();
    entry.setVisibility(m_visible);
    entry.updateChildrenDisplayVisibility();
}

void SetEntryVisibilityCommand::restore(StageEntry& entry) {
    entry.setVisibility(m_previousVisible);
    entry.updateChildrenDisplayVisibility();
}

// ---- rotation order ---------------------------------------------------------------------------

SetEntryRotationOrderCommand::SetEntryRotationOrderCommand(const std::string& panelUuid, const std::string& entryUuid,
                                                           const TransformRotationOrder& order)
    : StageEntryAttributeCommand(panelUuid, entryUuid), m_order(order) {}

void SetEntryRotationOrderCommand::set(StageEntry& entry) {
    // The whole placement is kept, not just the old order, because changing the order rewrites the
    // angles. Converting back need not return the same ones: 180 degrees about X is the same
    // orientation as 180 about Y and 180 about Z together.
    m_previous = StageEntryPlacement(entry);
    entry.setRotationOrder(m_order, true);
    entry.updateChildrenDisplayTransforms();
}

void SetEntryRotationOrderCommand::restore(StageEntry& entry) {
    m_previous.restore(entry);
    // The placement's restore moves this entry's engine object alone, so the descendants have to
    // follow here.
    entry.updateChildrenDisplayTransforms();
}
