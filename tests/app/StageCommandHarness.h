// The stage command harness: CommandHarness's workspace and project with a
// stage of every kind of entry in panel "A", and the exec / undo / redo /
// undo round trip on the stage's record. After exec and after undo the
// panel is also saved and its file read back through QuillCore: the stage
// the file gives back must have the live record, byte for byte. Every stage
// command keeps to this.
//
//     StageFixture f;
//     exactStageUndoRedo(f, [&] {
//         return std::make_shared<SetEntryLockedCommand>(f.uuid("A"), f.entryUuid("Chair"), true);
//     });
//
// A command built on the selection sets the selection in its lambda before
// building: the round trip's "before" is read after the command is built.
#pragma once
#include "CommandHarness.h"
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace G3D {
class Matrix4;
}
class Stage;
class StageEntry;

namespace commandtest {

// A CommandFixture whose panel "A" holds, under the stage's root in this
// order:
//   Chair       model of box.obj (x 0..2, y 0..3, z 0..4), loaded, at (3, 0, 0)
//   Stool       model of the same file, loaded, turned 90 degrees about Y
//   Key Light   spot light with shadows on (its shadow map not made yet)
//   Marker      null shown as a locator at (0, 0, 5)
//   Poster      decal at (0, 2, -3)
//   Set         group at (0, 1, 0), turned 90 degrees about Y, scaled by 2,
//               holding the locators Crate (1, 0, 0), Shelf (0, 1, 0) and
//               Hook (0, 0, 1)
// beside the five built-in cameras ("panelCamera", "editCamera", ...), nothing
// selected. Panel "B" keeps an empty stage. Undo keeps 1000 steps.
class StageFixture : public CommandFixture {
public:
    explicit StageFixture(int width = 64, int height = 48);
    ~StageFixture();

    Stage& stage(const std::string& panelName = "A");
    // An entry of the panel's stage or a built-in camera, by label.
    std::shared_ptr<StageEntry> entry(const std::string& label, const std::string& panelName = "A");
    std::string entryUuid(const std::string& label, const std::string& panelName = "A");
    std::deque<std::string> entryUuids(const std::vector<std::string>& labels, const std::string& panelName = "A");
    // Labels of the selected entries, in selection order; a uuid that names
    // nothing shows as itself.
    std::vector<std::string> selectedLabels(const std::string& panelName = "A");
    void select(const std::vector<std::string>& labels, const std::string& panelName = "A");

    // The live record of the panel's stage.
    std::function<std::string()> stageState(const std::string& panelName = "A");
    // Saves the panel and reads its file into a new panel: the stage record
    // QuillCore gives back.
    std::string savedStageRecord(const std::string& panelName = "A");

    std::string objPath;
};

// The stage's record (Stage::streamOut), the bytes a panel file keeps.
std::string stageRecord(const Stage& stage);
// The record a stage read from `record` writes.
std::string readBackRecord(const std::string& record);

// exactUndoRedo on the panel's stage record, and after exec and after undo
// the saved panel gives back the live record. The application's notices
// are counted afresh for the run.
RoundTrip exactStageUndoRedo(StageFixture& fixture, const std::function<std::shared_ptr<Command>()>& make,
                             Expect expect = Expect::Changes, const std::string& panelName = "A");

// Labels of an entry's children, in order.
std::vector<std::string> childLabels(const StageEntry& parent);

// Equal world matrices up to float error.
testing::AssertionResult sameWorld(const G3D::Matrix4& expected, const G3D::Matrix4& actual);

// Gives the model or decal a new material of the panel's stage with that
// label; returns the material's uuid.
std::string giveMaterial(StageFixture& fixture, const std::string& entryLabel, const std::string& materialLabel,
                         const std::string& panelName = "A");

// A table of commands, each run through exactStageUndoRedo on a fresh
// fixture (the round trip reads `panelName`'s stage) and, unless `reports`,
// showing no message; the history names they showed.
struct StageRow {
    const char* what;
    std::function<std::shared_ptr<Command>(StageFixture&)> make;
    std::string panelName = "A";
    bool reports = false;
};
std::set<std::string> exactStageRows(const std::vector<StageRow>& rows);

// A stage workspace that notes which stages were asked to load their models.
class LoadingWorkspace : public CommandWorkspace, public StagePaletteWorkspace {
public:
    int viewportMode() const override { return 2; }
    void setStageTool(StageToolMode) override {}
    void refreshStageViews(bool) override {}
    void loadStageModelReferences(std::shared_ptr<Panel> panel, bool showProgress) override {
        loads.push_back({std::move(panel), showProgress});
    }
    std::vector<std::pair<std::shared_ptr<Panel>, bool>> loads;
};

} // namespace commandtest
