// Placing entries on picked surfaces, aiming cameras at moved look-at
// points, and the panel camera's moves.
#include "G3D/CoordinateFrame.h"
#include "G3D/Matrix3.h"
#include "Panel.h"
#include "PanelCameraTransformCommand.h"
#include "Stage.h"
#include "StageCommandHarness.h"
#include "StageEntry.h"
#include "StageEntryCamera.h"
#include "StageMagicTransformCommands.h"
#include <gtest/gtest.h>

using namespace commandtest;

namespace {

using Labels = std::vector<std::string>;

// Where the camera looks: its -Z axis.
G3D::Vector3 viewDirection(const StageEntry& camera) {
    G3D::Matrix3 r;
    camera.rotation(r);
    // Column 2 of the matrix is where the rotation takes the local Z axis, so a camera with no
    // rotation gives (0, 0, -1). The result has unit length, which aimedAt relies on.
    return -r.column(2);
}

// Compares two unit vectors, so the length of their difference is close to the angle between them
// in radians: 1e-4 allows about a ten-thousandth of a radian. It uses the camera's own translation
// and rotation, not its world ones, which suits a camera whose parent adds no transform. The point
// must differ from the camera's position, or there is no direction to compare.
bool aimedAt(const StageEntryCamera& camera, const G3D::Vector3& point) {
    const G3D::Vector3 to = (point - camera.translation()).direction();
    return (viewDirection(camera) - to).length() < 1e-4f;
}

} // namespace

TEST(MagicTransformObjectCommand, PlacesKeepsScaleAndLocksAndEmptiesTheSelection) {
    StageFixture f;
    f.entry("Marker")->setLocked(true);
    // Stool is selected but not handed to the command, and the order differs from the command's
    // own list. Undo must therefore bring back the whole earlier selection in its order, not a
    // list rebuilt from the entries it moved.
    f.select({"Stool", "Marker", "Chair"});
    // Marker is locked, so this position, read before the command runs, is the one expected after
    // it too.
    const G3D::Vector3 markerAt = f.entry("Marker")->translation();
    // The frame carries a scale of 2 so that a command copying the whole frame onto the entry
    // would fail the scale check below, where Chair stays at 1.
    const G3D::CoordinateFrame target(G3D::Matrix3::fromAxisAngle(G3D::Vector3(1, 0, 0), 0.5f), G3D::Vector3(4, 5, 6),
                                      G3D::Vector3(2, 2, 2));
    auto command =
        std::make_shared<MagicTransformObjectCommand>(f.uuid("A"), f.entryUuids({"Chair", "Marker"}), target, false);
    f.workspace.runCommand(command, "");
    EXPECT_TRUE(f.selectedLabels().empty());
    // Three entries leave the selection, yet the count is one: the selection is emptied in a
    // single step rather than entry by entry.
    EXPECT_EQ(f.app.notifications("updateStageSelection"), 1);
    EXPECT_EQ(f.entry("Chair")->translation(), G3D::Vector3(4, 5, 6));
    EXPECT_EQ(f.entry("Chair")->scale(), G3D::Vector3(1, 1, 1));
    EXPECT_EQ(f.entry("Marker")->translation(), markerAt);
    f.workspace.undoCommand();
    EXPECT_EQ(f.selectedLabels(), (Labels{"Stool", "Marker", "Chair"}));
    EXPECT_EQ(f.entry("Chair")->translation(), G3D::Vector3(3, 0, 0));
    f.workspace.redoCommand();
    EXPECT_TRUE(f.selectedLabels().empty());
}

TEST(MoveLookAtPointObjectCommand, MovesTheCamerasPointsAndAimsThemThereOnly) {
    StageFixture f;
    auto panel = f.stage().panelCamera(), edit = f.stage().editCamera();
    // Both points are read before the command runs, because the expected values below are these
    // plus the offset.
    const G3D::Vector3 panelLook = panel->cameraLookAtPos(), editLook = edit->cameraLookAtPos();
    const G3D::Vector3 offset(2, 1, -1);
    // Chair stands between the two cameras in the list, so the command has to pass over an entry
    // that is no camera and still reach the one after it.
    const RoundTrip trip = exactStageUndoRedo(f, [&] {
        return std::make_shared<MoveLookAtPointObjectCommand>(
            f.uuid("A"), f.entryUuids({"panelCamera", "Chair", "editCamera"}), offset, false, true);
    });
    // The checks below look at the applied state, so the command is redone after the round trip.
    f.workspace.redoCommand();
    EXPECT_EQ(panel->cameraLookAtPos(), panelLook + offset);
    EXPECT_EQ(edit->cameraLookAtPos(), editLook + offset);
    EXPECT_TRUE(aimedAt(*panel, panelLook + offset));
    EXPECT_TRUE(aimedAt(*edit, editLook + offset));
    EXPECT_EQ(f.entry("Chair")->translation(), G3D::Vector3(3, 0, 0));
}

TEST(SetEntryCameraLookAtPointCommand, SetsAPointWithoutTurningAndIgnoresWhatIsNoCamera) {
    StageFixture f;
    auto camera = f.stage().frontCamera();
    // Kept to show that the new look-at point is stored without turning the camera to face it,
    // unlike MoveLookAtPointObjectCommand above, which turns its cameras.
    const G3D::Vector3 view = viewDirection(*camera);
    f.workspace.runCommand(
        std::make_shared<SetEntryCameraLookAtPointCommand>(f.uuid("A"), camera->uuid(), G3D::Vector3(7, 7, 7)), "");
    EXPECT_EQ(camera->cameraLookAtPos(), G3D::Vector3(7, 7, 7));
    // Exact equality, with no tolerance: a rotation worked out afresh, even to nearly the same
    // angles, could fail here.
    EXPECT_EQ(viewDirection(*camera), view);

    // The first command changed the stage, so the changed flag and the notification counts are
    // cleared before the second part. Whatever they show afterwards comes from the command on the
    // light or from its undo.
    f.panel("A")->setChangedSinceSave(false);
    f.app.clearNotifications();
    const std::string before = stageRecord(f.stage());
    f.workspace.runCommand(std::make_shared<SetEntryCameraLookAtPointCommand>(f.uuid("A"), f.entryUuid("Key Light"),
                                                                              G3D::Vector3(1, 1, 1)),
                           "");
    // The checks follow the undo, so running the command and undoing it must both leave the stage,
    // the flag and the notifications alone.
    f.workspace.undoCommand();
    EXPECT_TRUE(sameRecord(before, stageRecord(f.stage())));
    EXPECT_FALSE(f.panel("A")->changedSinceSave());
    EXPECT_EQ(f.app.notifications("updateStage"), 0);
}

TEST(PanelCameraTransformCommand, AimingOverridesTheRotationAndUndoGivesTheCameraBack) {
    StageFixture f;
    auto camera = f.stage().panelCamera();
    // A turn about Z leaves the -Z axis where it is, so a camera using this matrix would look
    // along (0, 0, -1). Aiming from (-10, 8, 14) at (1, 2, 3) needs the direction of (11, -6,
    // -11), so the aimedAt check tells the two apart.
    const G3D::Matrix3 ignored = G3D::Matrix3::fromAxisAngle(G3D::Vector3(0, 0, 1), 2.0f);
    exactStageUndoRedo(f, [&] {
        return std::make_shared<PanelCameraTransformCommand>(f.uuid("A"), camera->uuid(), G3D::Vector3(1, 2, 3),
                                                             G3D::Vector3(-10, 8, 14), ignored, true, false,
                                                             G3D::Vector3(0, 1, 0));
    });
    f.workspace.redoCommand();
    EXPECT_EQ(camera->translation(), G3D::Vector3(-10, 8, 14));
    EXPECT_TRUE(aimedAt(*camera, G3D::Vector3(1, 2, 3)));
}

TEST(PanelCameraTransformCommand, FindsItsCameraAgainAfterTheStageWasReloaded) {
    StageFixture f;
    // The uuid is kept as text because the camera object does not outlive the reload; holding a
    // pointer to it would look at the old stage.
    const std::string uuid = f.stage().panelCamera()->uuid();
    const std::string before = stageRecord(f.stage());
    f.workspace.runCommand(
        std::make_shared<PanelCameraTransformCommand>(f.uuid("A"), uuid, G3D::Vector3(0, 0, 0), G3D::Vector3(5, 5, 5),
                                                      G3D::Matrix3::identity(), false, true, G3D::Vector3(0, 1, 0)),
        "");
    // The stage the command ran on is dropped between run and undo, so the command must look its
    // camera up by uuid each time instead of keeping the entry it first found.
    f.unload("A");
    f.panel("A")->closeStage();
    f.workspace.undoCommand();
    // The record from before was taken from the stage in memory, while this one comes from a
    // reloaded stage. Passing the first through readBackRecord puts both in the same form before
    // they are compared.
    EXPECT_TRUE(sameRecord(readBackRecord(before), stageRecord(f.stage())));
    f.workspace.redoCommand();
    EXPECT_EQ(f.stage().panelCamera()->translation(), G3D::Vector3(5, 5, 5));

    // A uuid that names no camera does nothing at all.
    f.panel("A")->setChangedSinceSave(false);
    f.app.clearNotifications();
    // Chair's uuid does name an entry, so this covers the lookup that finds something of the wrong
    // kind, not the one that finds nothing.
    f.workspace.runCommand(std::make_shared<PanelCameraTransformCommand>(
                               f.uuid("A"), f.entryUuid("Chair"), G3D::Vector3(0, 0, 0), G3D::Vector3(5, 5, 5),
                               G3D::Matrix3::identity(), false, true, G3D::Vector3(0, 1, 0)),
                           "");
    f.workspace.undoCommand();
    EXPECT_FALSE(f.panel("A")->changedSinceSave());
    EXPECT_EQ(f.app.notifications("updateStage"), 0);
}
