// The entries' value undo points over the fixture stage: what each edit
// writes, what undo and redo put back into which entry of which panel, and
// which runs of edits merge.
#include "GLG3D/Entity.h"
#include "StageEntryCamera.h"
#include "StageEntryLight.h"
#include "StageEntryNull.h"
#include "StagePaletteFixture.h"
#include "UI/Palettes/Stage/StageEntryValueCommands.h"
#include <gtest/gtest.h>

namespace {

// Checks undo points for light, camera, null and transform edits by comparing entry values and the
// stage record around undo and redo. The usual order is to select an entry, add the undo point,
// then write to the entry directly; the point comes first because undo has to give back the value
// from before the write. The key passed to the point names the edited field and, together with the
// entry, decides whether a new point merges into the newest one. The constructor adds a second
// light, so light edits have a neighbour of the same kind that must stay untouched.
class StageEntryValueCommandsTest : public StagePaletteTest {
protected:
    StageEntryValueCommandsTest() {
        auto light = Stage::newEntry(StageEntryTypeLight);
        light->setLabel("Fill Light");
        stage().addEntryToRoot(light);
    }
    // The cast is unchecked, so the label has to name an entry that exists and is a light.
    StageEntryLight& light(const std::string& label) { return static_cast<StageEntryLight&>(*f.entry(label)); }
};

// One edit of a field: the entry edited, another of the same kind, the undo
// point with the field's key, the write and the value read back.
struct ValueRow {
    const char* what;
    // Both entries must suit the row's casts, because read runs on the other entry too, to show
    // that undo and redo leave it alone.
    std::string label, otherLabel;
    // Takes no entry, just the context and the key; the entry to restore comes from what is
    // selected when the point is added.
    void (*addUndoPoint)(const StagePaletteContext&, const std::string&);
    std::string key;
    std::function<void(StageEntry&)> write;
    std::function<float(const StageEntry&)> read;
    // Has to differ from the fixture's value, or the edit would change nothing. The rows use
    // numbers a float holds exactly, such as 2.5 and 0.75, so exact comparison works.
    float written;
    std::string historyName;
};

// These casts check nothing at run time; a row has to pair them with labels of the matching kind.
// The const and non-const forms serve read and write.
const StageEntryLight& asLight(const StageEntry& e) { return static_cast<const StageEntryLight&>(e); }
StageEntryLight& asLight(StageEntry& e) { return static_cast<StageEntryLight&>(e); }
const StageEntryCamera& asCamera(const StageEntry& e) { return static_cast<const StageEntryCamera&>(e); }
StageEntryCamera& asCamera(StageEntry& e) { return static_cast<StageEntryCamera&>(e); }
const StageEntryNull& asNull(const StageEntry& e) { return static_cast<const StageEntryNull&>(e); }
StageEntryNull& asNull(StageEntry& e) { return static_cast<StageEntryNull&>(e); }

// Light, camera and null rows go through the undo point of their own kind, while the transform
// rows use one function for entries of different kinds, a camera among them.
std::vector<ValueRow> valueRows() {
    return {
        {"light intensity", "Key Light", "Fill Light", addSetStageLightValueUndoPoint, "setLightIntensityDoubleSpinBox",
         [](StageEntry& e) { asLight(e).setLightIntensity(2.5f); },
         [](const StageEntry& e) { return asLight(e).lightIntensity(); }, 2.5f, "Set Stage Light Value"},
        {"light cone angle", "Key Light", "Fill Light", addSetStageLightValueUndoPoint, "setLightAngleDoubleSpinBox",
         [](StageEntry& e) { asLight(e).setLightAngle(0.75f); },
         [](const StageEntry& e) { return asLight(e).lightAngle(); }, 0.75f, "Set Stage Light Value"},
        {"light shadow far clip", "Key Light", "Fill Light", addSetStageLightValueUndoPoint,
         "setLightShadowFarClipDoubleSpinBox", [](StageEntry& e) { asLight(e).setLightShadowFarClip(250); },
         [](const StageEntry& e) { return asLight(e).lightShadowFarClip(); }, 250, "Set Stage Light Value"},
        {"camera focal length", "panelCamera", "editCamera", addSetStageCameraValueUndoPoint, "CameraFocalLength",
         [](StageEntry& e) { asCamera(e).setCameraFocalLength(50); },
         [](const StageEntry& e) { return asCamera(e).cameraFocalLength(); }, 50, "Set Stage Camera Value"},
        {"camera display scale", "panelCamera", "editCamera", addSetStageCameraValueUndoPoint, "CameraDisplayScale",
         [](StageEntry& e) { asCamera(e).setCameraDisplayScale(2.5f); },
         [](const StageEntry& e) { return asCamera(e).cameraDisplayScale(); }, 2.5f, "Set Stage Camera Value"},
        {"null display size", "Marker", "Crate", addSetStageNullValueUndoPoint, "setNullSizeDoubleSpinBox",
         [](StageEntry& e) { asNull(e).setNullDisplaySize(3); },
         [](const StageEntry& e) { return asNull(e).nullDisplaySize(); }, 3, "Set Stage Null Value"},
        {"position x", "Chair", "Stool", addSetStageEntryTransformUndoPoint, "positionX",
         [](StageEntry& e) { e.setTranslation(G3D::Vector3(7, e.translation().y, e.translation().z)); },
         [](const StageEntry& e) { return e.translation().x; }, 7, "Set Stage Entry Transform"},
        {"scale pivot translation y", "Marker", "Chair", addSetStageEntryTransformUndoPoint, "scalePivotTranslateY",
         [](StageEntry& e) { e.setScalePivotTranslation(G3D::Vector3(0, 4, 0)); },
         [](const StageEntry& e) { return e.scalePivotTranslation().y; }, 4, "Set Stage Entry Transform"},
        {"camera position z", "panelCamera", "editCamera", addSetStageEntryTransformUndoPoint, "positionZ",
         [](StageEntry& e) { e.setTranslation(G3D::Vector3(1, 2, 30)); },
         [](const StageEntry& e) { return e.translation().z; }, 30, "Set Stage Entry Transform"},
    };
}

TEST_F(StageEntryValueCommandsTest, UndoAndRedoRestoreTheEditedEntryWhateverIsSelectedOrCurrentThen) {
    // What happens between the edit and its undo. The number shows up in the failure trace: 0 for
    // nothing, 1 for another selection, 2 for another current panel.
    enum Then { Nothing, SelectOther, SwitchPanel };
    for (const ValueRow& row : valueRows()) {
        for (Then then : {Nothing, SelectOther, SwitchPanel}) {
            SCOPED_TRACE(std::string(row.what) + " then " + std::to_string(then));
            workspace.panel() = f.panel("A");
            f.select({row.label});
            StageEntry& entry = *f.entry(row.label);
            StageEntry& other = *f.entry(row.otherLabel);
            const float before = row.read(entry), otherBefore = row.read(other);
            // Guards the rest of the pass: if the value already equalled the written one, undo and
            // redo could do nothing and still pass.
            ASSERT_NE(before, row.written);
            const std::string recordBefore = record();
            // Cleared so that the flag seen after the edit was set by this edit and not by earlier
            // work on the panel.
            f.panel("A")->setChangedSinceSave(false);

            const size_t count = undoCount();
            row.addUndoPoint(context, row.key);
            row.write(entry);
            // A count that stayed the same would mean the point merged into an older one, and the
            // undo below would then reach back further than this edit.
            ASSERT_EQ(undoCount(), count + 1);
            EXPECT_EQ(newestUndoName(), row.historyName);
            EXPECT_TRUE(f.panel("A")->changedSinceSave());
            const std::string recordAfter = record();
            // Compared inside ASSERT_TRUE, so a failure prints the expression and not two whole
            // stage records.
            ASSERT_TRUE(recordAfter != recordBefore);
            EXPECT_EQ(row.read(entry), row.written);

            if (then == SelectOther) f.select({row.otherLabel});
            // The edit belongs to panel A, so undo has to change and mark A even while B is the
            // current panel.
            if (then == SwitchPanel) workspace.panel() = f.panel("B");
            f.panel("A")->setChangedSinceSave(false);
            workspace.undoCommand();
            EXPECT_EQ(row.read(entry), before);
            EXPECT_EQ(row.read(other), otherBefore);
            EXPECT_TRUE(f.panel("A")->changedSinceSave());
            // recordBefore was taken with this entry selected, so the selection is put back before
            // the records are compared.
            f.select({row.label});
            EXPECT_TRUE(record() == recordBefore);

            // The other entry is selected again so that redo, too, runs with a selection that
            // differs from the edited entry.
            if (then == SelectOther) f.select({row.otherLabel});
            workspace.redoCommand();
            EXPECT_EQ(row.read(entry), row.written);
            EXPECT_EQ(row.read(other), otherBefore);
            f.select({row.label});
            EXPECT_TRUE(record() == recordAfter);
            // Leave the stage as the next row expects it.
            workspace.panel() = f.panel("A");
            // Without this undo the entry would still hold the written value, and the check that
            // before and written differ would stop the next pass for the same row.
            workspace.undoCommand();
            EXPECT_TRUE(record() == recordBefore);
        }
    }
}

TEST_F(StageEntryValueCommandsTest, SpinStepsOfOneFieldOfOneEntryMergeAndOfTwoEntriesDoNot) {
    struct Run {
        const char* what;
        std::vector<std::pair<std::string, std::string>> steps; // entry, key
        // The undo steps expected after merging. For Key, Fill, Fill the third step joins the
        // second, which leaves 2; for Key, Fill, Key nothing joins, as merging looks at the newest
        // step and not at older ones.
        size_t entries;
    };
    const std::vector<Run> runs = {
        {"ten steps on one light", std::vector<std::pair<std::string, std::string>>(10, {"Key Light", "intensity"}), 1},
        {"steps on two lights",
         {{"Key Light", "intensity"}, {"Fill Light", "intensity"}, {"Fill Light", "intensity"}},
         2},
        {"back and forth between two lights",
         {{"Key Light", "intensity"}, {"Fill Light", "intensity"}, {"Key Light", "intensity"}},
         3},
        {"two fields of one light",
         {{"Key Light", "intensity"}, {"Key Light", "angle"}, {"Key Light", "intensity"}},
         3},
        {"an empty key never merges", {{"Key Light", ""}, {"Key Light", ""}}, 2},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        while (undoCount()) workspace.undoCommand();
        // Read once the history is empty, so these are the values a full undo of the run has to
        // reach.
        const float keyBefore = light("Key Light").lightIntensity();
        const float fillBefore = light("Fill Light").lightIntensity();
        int step = 0;
        for (const auto& [label, key] : run.steps) {
            f.select({label});
            addSetStageLightValueUndoPoint(context, key);
            // Each step writes a new value, 4 for the first, 5 for the second and up to 13 for the
            // tenth, so a merge that kept a middle value would show.
            light(label).setLightIntensity(3.0f + float(++step));
        }
        EXPECT_EQ(undoCount(), run.entries);
        // Undoing exactly the expected number of steps must reach the start. Ten merged steps go
        // back from 13 to the value before the first step, not to 12.
        for (size_t i = 0; i < run.entries; ++i) workspace.undoCommand();
        EXPECT_EQ(light("Key Light").lightIntensity(), keyBefore);
        EXPECT_EQ(light("Fill Light").lightIntensity(), fillBefore);
    }
}

// With nothing of its kind selected an undo point still goes in, logged and
// marking the panel; its undo marks the panel again and restores nothing.
TEST_F(StageEntryValueCommandsTest, AnUndoPointWithoutAnEntryOfItsKindIsAnEmptyStep) {
    struct Case {
        std::string selected;
        void (*addUndoPoint)(const StagePaletteContext&, const std::string&);
        // Ends in a space, since the expected log line is this text, then the key, then a line
        // break.
        const char* line;
    };
    // The first three cases select an entry of the wrong kind. Transform points work on entries of
    // several kinds, so the last case clears the selection instead.
    const std::vector<Case> cases = {
        {"Marker", addSetStageLightValueUndoPoint, "addSetStageLightValueUndoPoint "},
        {"Key Light", addSetStageCameraValueUndoPoint, "addSetStageCameraValueUndoPoint "},
        {"Key Light", addSetStageNullValueUndoPoint, "addSetStageNullValueUndoPoint "},
        {"", addSetStageEntryTransformUndoPoint, "addSetStageEntryTransformUndoPoint "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + c.selected);
        if (c.selected.empty())
            stage().stageEntriesSelected().clear();
        else
            f.select({c.selected});
        const size_t count = undoCount();
        // The redo at the end leaves the point in the history, so the count grows from case to
        // case and the keys differ; no point can merge into the one before it.
        const std::string key = "key" + std::to_string(count);
        f.panel("A")->setChangedSinceSave(false);
        c.addUndoPoint(context, key);
        ASSERT_EQ(undoCount(), count + 1);
        EXPECT_NE(log().find(c.line + key + "\n"), std::string::npos);
        EXPECT_TRUE(f.panel("A")->changedSinceSave());
        // Taken after the point went in and with no value written, so both undo and redo have to
        // leave the record exactly as it is here.
        const std::string before = record();
        f.panel("A")->setChangedSinceSave(false);
        workspace.undoCommand();
        EXPECT_TRUE(f.panel("A")->changedSinceSave());
        EXPECT_EQ(record(), before);
        workspace.redoCommand();
        EXPECT_EQ(record(), before);
    }
}

// A camera's undo puts back its look-at point but turns it only when the
// point moved: a point off the view axis stays where it was, and the camera
// keeps its rotation.
TEST_F(StageEntryValueCommandsTest, ACameraUndoLeavesAnUnchangedLookAtPointAndTheRotationAlone) {
    auto& camera = static_cast<StageEntryCamera&>(*f.entry("panelCamera"));
    camera.setCameraLookAtPos(camera.translation() + G3D::Vector3(5, 0, 0), false, true, G3D::Vector3::unitY());
    // Read after the look-at point is set, so a turn made by that call itself is not counted
    // against the undo.
    const G3D::Vector3 rotation = camera.rotation();
    const float scale = camera.cameraDisplayScale();
    f.select({"panelCamera"});
    // The edit touches the display scale alone; undo still handles the look-at point, which has
    // not moved here, and so must not aim the camera at it.
    addSetStageCameraValueUndoPoint(context, "CameraDisplayScale");
    camera.setCameraDisplayScale(2.5f);
    workspace.undoCommand();
    EXPECT_EQ(camera.cameraDisplayScale(), scale);
    EXPECT_EQ(camera.rotation(), rotation) << "an undo of the display scale turned the camera";
    workspace.redoCommand();
    EXPECT_EQ(camera.rotation(), rotation);
}

TEST_F(StageEntryValueCommandsTest, TheRotationIsRestoredInTheStoredOrder) {
    f.select({"Stool"});
    StageEntry& stool = *f.entry("Stool");
    const std::string before = record();
    // One point covers two writes, the order and the angles, so a single undo has to put back
    // both, whatever the key names.
    addSetStageEntryTransformUndoPoint(context, "RotationOrder");
    stool.setRotationOrder(TransformRotationOrderZYX, true);
    // Three unequal, non-zero angles give a different orientation in a different order, so
    // restoring them under the wrong order would matter.
    stool.setRotation(G3D::Vector3(0.25f, 0.5f, 0.75f));
    const std::string after = record();
    workspace.undoCommand();
    EXPECT_TRUE(record() == before);
    workspace.redoCommand();
    EXPECT_EQ(stool.rotationOrder(), TransformRotationOrderZYX);
    EXPECT_TRUE(record() == after);
}

} // namespace

// Undoing and redoing a parent's typed move takes its children's engine
// entities along: the views draw them where their entries are.
TEST_F(StageEntryValueCommandsTest, UndoAndRedoOfAParentsMoveCarryItsChildren) {
    const std::shared_ptr<StageEntry> set = f.entry("Set");
    std::shared_ptr<StageEntry> lamp = Stage::newEntry(StageEntryTypeLight);
    lamp->setLabel("Lamp");
    ASSERT_TRUE(stage().addEntryToParent(set, lamp));
    ASSERT_TRUE(lamp->entity());
    // The two lambdas read separate things: the engine entity's own frame, and the position worked
    // out from the entries. The entity follows the entries only after a display update.
    const auto shown = [&] { return lamp->entity()->frame().translation; };
    const auto entryAt = [&] { return lamp->worldMatrix().column(3).xyz(); };
    set->updateChildrenDisplayTransforms();
    const G3D::Vector3 home = entryAt();
    ASSERT_LT((shown() - home).length(), 1e-4f);

    f.select({"Set"});
    addSetStageEntryTransformUndoPoint(context, "positionX");
    // As the transforms row writes a typed value.
    set->setTranslation(G3D::Vector3(7, 1, 0));
    set->updateEntryFrame();
    set->updateChildrenDisplayTransforms();
    const G3D::Vector3 moved = entryAt();
    // The move has to carry the lamp well past the 1e-4 tolerance, otherwise a lamp that never
    // moved would pass the checks after undo.
    ASSERT_GT((moved - home).length(), 1.0f);
    ASSERT_LT((shown() - moved).length(), 1e-4f);

    // No display update is called by hand from here on, so undo and redo must refresh the child's
    // entity themselves.
    workspace.undoCommand();
    EXPECT_LT((entryAt() - home).length(), 1e-4f);
    EXPECT_LT((shown() - home).length(), 1e-4f) << "the child's entity stayed where the undone move put it";
    workspace.redoCommand();
    EXPECT_LT((shown() - moved).length(), 1e-4f);
}
