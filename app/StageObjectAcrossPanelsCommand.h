#pragma once
#include "Command.h"
#include "StageTweenTrackRules.h"
#include <string>
#include <vector>

class Stage;
class StageEntry;

// Puts a pose on a live entry: its transform, a camera's look-at point and
// optics; its engine objects, its descendants' and a decal follow.
void applyStagePose(Stage& stage, StageEntry& entry, const StageTweenTrackRules::Pose& pose);

// The history entry of a tween or a track across panels. The run has
// already changed and saved the panels; undo gives each touched entry its
// pose from before the run, redo the run's result, and either step renders
// the panel's stage layer again and saves the panel file at once, as the
// run did, so the files on disk follow the history.
class StageObjectAcrossPanelsCommand : public Command {
public:
    struct Change {
        std::string panelUuid;
        std::string entryUuid;
        StageTweenTrackRules::Pose before;
        StageTweenTrackRules::Pose after;
    };

    StageObjectAcrossPanelsCommand(std::string historyName, std::vector<Change> changes);
    ~StageObjectAcrossPanelsCommand() override;

    // The run made the change; the history only records it.
    void exec() override {}
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = m_name; }
    void captureUndo(Workspace*) override {}
    void captureRedo() override {}

    const std::vector<Change>& changes() const { return m_changes; }

private:
    void put(bool before, bool& ok, std::string& messages);

    std::string m_name;
    std::vector<Change> m_changes;
};
