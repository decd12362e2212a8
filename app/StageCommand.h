#pragma once
#include "G3D/Vector3.h"
#include "PanelCommand.h"
#include "Transform.h"
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class Stage;
class StageEntry;
class StageEntryModel;

// Where a stage entry stands: its whole local transform, with the Euler
// angles as stored rather than a matrix, and a camera's look-at point.
// Putting it back gives the entry its record back byte for byte, so an undo
// never drifts, whatever the entry's parents did meanwhile.
class StageEntryPlacement {
public:
    StageEntryPlacement() = default;
    explicit StageEntryPlacement(const StageEntry& entry);

    // Also moves the entry's engine object, not its descendants'.
    void restore(StageEntry& entry) const;

private:
    Transform m_transform;
    bool m_camera = false;
    G3D::Vector3 m_lookAt;
};

// The placements of the entries a command changed, in the order it first
// changed them. An entry changed twice in one run keeps its first record:
// the state before the run is what undo gives back.
class StagePlacements {
public:
    void clear() { m_records.clear(); }
    bool empty() const { return m_records.empty(); }
    bool contains(const std::string& uuid) const;
    // False when the entry already has a record.
    bool record(const StageEntry& entry);
    // Puts every recorded entry back, then moves the engine objects of the
    // entries and their descendants and refreshes decals. Entries the stage
    // no longer has are skipped.
    void restore(Stage& stage) const;

private:
    std::vector<std::pair<std::string, StageEntryPlacement>> m_records;
};

// The base of the stage commands: new entry and material labels are made
// unique among the panel's stage, entries are found among the entry map and
// the five built-in cameras, and the stage's notices go out.
class StageCommand : public PanelCommand {
public:
    explicit StageCommand(const std::string& panelUuid);
    ~StageCommand() override;

    void uniqueEntryLabel(const std::string& label, std::string& result);
    void uniqueMaterialLabel(const std::string& label, std::string& result);

    // The label itself when it is free; else its base (the label without a
    // last word that starts with a digit) followed by " 1", " 2", ...: the
    // first that is free.
    static std::string uniqueLabel(const std::string& label, const std::set<std::string>& taken);

    // An entry of the stage's map, else the built-in camera with that uuid,
    // tried in the order panel, edit, top, left, front; `builtInCamera` says
    // which. Empty when the uuid names neither.
    static std::shared_ptr<StageEntry> findEntry(Stage& stage, const std::string& uuid, bool* builtInCamera = nullptr);
    // A decal's engine decal follows its entry's new placement.
    static void refreshDecal(Stage& stage, const std::shared_ptr<StageEntry>& entry);

    // Application notices; nothing without an application or off the GUI
    // thread.
    static void updateStage();
    static void updateStageSelection();
    // The stage view takes the stage's change without repainting.
    static void updateStageView();
    // Loads the stage's models whose files are not loaded yet through the
    // workspace (behind its progress dialog in the program) and shows the
    // loaded ones. A model that does not load stays, unloaded; `failures`
    // gets a line naming it and why.
    static void loadMissingModels(Stage& stage, std::string& failures);
    // The same for the given models of the stage.
    static void loadModels(Stage& stage, const std::vector<std::shared_ptr<StageEntryModel>>& models,
                           std::string& failures);

protected:
    // The stage of the command's panel, loaded when needed, while the
    // program has a workspace and an open project: null otherwise, and the
    // step then does nothing at all.
    Stage* workspaceStage();
    // The panel is changed since its save and its stage layer out of date.
    void stageChanged();
    // The uuids selected on the panel's stage now, in order; empty without
    // the stage.
    std::deque<std::string> currentSelection();
    // The positions of `uuids` that name an entry and, unless `ignoreLock`,
    // one that is not world-locked.
    static std::vector<size_t> unlockedTargets(Stage& stage, const std::deque<std::string>& uuids, bool ignoreLock);
    // The line for the log and the text for the workspace when a command's
    // target list and its values do not pair up: the step changes nothing
    // and fails.
    void refuseMismatch(const char* command, size_t entries, size_t values);
};

// The base of the commands that move, turn, size or re-pivot a list of
// entries. Each run, a redo too, decides its targets (entries found, passing
// the lock test unless the lock is ignored, and whatever else the command
// asks), records where each stood before it changed, and undo puts that back.
class StagePlacementCommand : public StageCommand {
public:
    StagePlacementCommand(const std::string& panelUuid, const std::deque<std::string>& entryUuids, bool ignoreLock);
    ~StagePlacementCommand() override;

    const std::deque<std::string>& entryUuids() const { return m_entryUuids; }

    void undo() override;
    void redo() override { redoByExec(); }

protected:
    // Called on each target in list order after its placement is recorded;
    // `position` is its place in the entry list. The decals and the
    // descendants' engine objects follow once every target changed.
    using Apply = std::function<void(StageEntry& entry, bool builtInCamera, size_t position)>;
    // Runs `apply` over the targets of `stage`.
    void applyToTargets(Stage& stage, const Apply& apply);
    // The targets a command takes beyond the lock test; all by default.
    virtual bool accepts(const StageEntry&) const { return true; }
    // Undo's notices once the placements are back; exec sends its own.
    virtual void notifyUndone();
    // Whether a run reached the targets: undo has nothing to give back of a
    // run that was refused or found no stage.
    bool ran() const { return m_ran; }
    // A command of one entry does nothing at all, not even a notice, once
    // its entry is gone or is not one it takes.
    void setSingleEntry() { m_singleEntry = true; }
    // The entries are the stage's selection when the command runs.
    void takeSelectionWhenRun() { m_fromSelection = true; }

    std::deque<std::string> m_entryUuids;
    bool m_ignoreLock;
    StagePlacements m_placements;

private:
    bool m_ran = false;
    bool m_singleEntry = false;
    bool m_fromSelection = false;
};
