// Pivots moved and centred on known bounding boxes without moving the
// entries, and transforms reset to rest.
#include "G3D/Matrix4.h"
#include "Stage.h"
#include "StageCommandHarness.h"
#include "StageEntry.h"
#include "StageEntryNull.h"
#include "StagePivotCommands.h"
#include <gtest/gtest.h>
#include <cmath>

using namespace commandtest;

namespace {

::testing::AssertionResult near(const G3D::Vector3& expected, const G3D::Vector3& actual, float tolerance = 1e-4f) {
    // A distance equal to the tolerance still passes. A coordinate that is not a number makes the
    // comparison false, so it is reported as a failure.
    if ((expected - actual).length() <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ") but got (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

::testing::AssertionResult sameMatrix(const G3D::Matrix4& expected, const G3D::Matrix4& actual) {
    // Compares the matrices column by column: the first three hold the turned and scaled axes, the
    // last the position. The w part is checked apart, since near looks at three components.
    for (int c = 0; c < 4; ++c)
        if (!near(expected.column(c).xyz(), actual.column(c).xyz()) ||
            std::fabs(expected.column(c).w - actual.column(c).w) > 1e-4f)
            return ::testing::AssertionFailure() << "the entry moved: column " << c << " differs";
    return ::testing::AssertionSuccess();
}

bool finite(const G3D::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

TEST(StageCenterPivotCommand, PutsThePivotsOnTheCentreOfTheWorldBoundingBox) {
    // box.obj spans x 0..2, y 0..3, z 0..4. Chair stands at (3, 0, 0);
    // Stool is turned a quarter about Y, so its box spans x 0..4, z -2..0.
    // Set (at (0, 1, 0), turned a quarter about Y, scaled by 2) holds
    // locators that land on (0, 1, -2), (0, 3, 0) and (2, 1, 0).
    struct Case {
        const char* label;
        // The middle of the box in the world. Chair's box spans (3, 0, 0) to (5, 3, 4), which
        // gives (4, 1.5, 2). Set's locators span (0, 1, -2) to (2, 3, 0), which gives (1, 2, -1).
        // Crate is a single point, so its centre is that point.
        G3D::Vector3 centre;
    } cases[] = {
        {"Chair", {4, 1.5f, 2}},
        {"Stool", {2, 1.5f, -1}},
        {"Set", {1, 2, -1}},
        {"Crate", {0, 1, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StageFixture f;
        std::shared_ptr<StageEntry> e = f.entry(c.label);
        // Moving a pivot on a turned or scaled entry would shift it unless the difference is made
        // up elsewhere in the transform. The matrix kept here shows that the entry stayed in
        // place.
        const G3D::Matrix4 world = e->worldMatrix();
        f.workspace.runCommand(std::make_shared<CenterPivotGeometryCommand>(f.uuid("A"), f.entryUuids({c.label})), "");
        EXPECT_TRUE(near(c.centre, e->worldRotationPivotPoint()));
        EXPECT_TRUE(near(c.centre, e->worldScalePivotPoint()));
        EXPECT_TRUE(sameMatrix(world, e->worldMatrix()));
    }
}

TEST(StageCenterPivotCommand, AnEntryWithoutABoxKeepsItsPivotsAndEachEntryGetsItsOwnBack) {
    StageFixture f;
    auto empty = std::make_shared<StageEntryNull>("Empty");
    // A pivot away from zero, so that resetting it and leaving it alone can be told apart.
    empty->setRotationPivotPoint(G3D::Vector3(1, 2, 3));
    f.stage().addEntryToRoot(empty);
    // The uuid that names nothing keeps its place in the list.
    std::deque<std::string> uuids = f.entryUuids({"Chair", "Empty"});
    // The list becomes Chair, the unknown uuid, Empty, Stool. Two of the four get no new pivot, so
    // pivots stored without regard to the gaps would go back to the wrong entries on undo, and
    // Stool, last in the list, would show it.
    uuids.insert(uuids.begin() + 1, "{no-such-entry}");
    uuids.push_back(f.entryUuid("Stool"));
    const RoundTrip trip =
        exactStageUndoRedo(f, [&] { return std::make_shared<CenterPivotGeometryCommand>(f.uuid("A"), uuids); });
    f.workspace.redoCommand();
    // Exact equality, since this pivot must not be computed anew at all; the two below come from a
    // box and get a tolerance.
    EXPECT_EQ(empty->rotationPivotPoint(), G3D::Vector3(1, 2, 3));
    EXPECT_TRUE(near(G3D::Vector3(4, 1.5f, 2), f.entry("Chair")->worldRotationPivotPoint()));
    EXPECT_TRUE(near(G3D::Vector3(2, 1.5f, -1), f.entry("Stool")->worldRotationPivotPoint()));
}

TEST(StageMovePivotCommand, MovesThePivotsByTheOffsetInTheStageAndNotTheEntry) {
    struct Case {
        const char* what;
        const char* label;
        G3D::Vector3 scale;
        // Given in the stage's axes, while the expected pivots are in the entry's own space. For
        // Crate, the group's doubling halves the offset and its quarter turn makes the world's X
        // the local Z, so (1, 0, 0) becomes (0, 0, 0.5).
        G3D::Vector3 offset;
        G3D::Vector3 rotationPivot; // expected, where the entry had none
        // The scale pivot is measured before the entry's scale applies, so the offset is divided
        // by it: (1, 1, 0) under a scale of (2, 4, 1) gives (0.5, 0.25, 0). A zero scale cannot be
        // divided by, so that axis keeps its old value.
        G3D::Vector3 scalePivot;    // expected
    } cases[] = {
        {"unscaled", "Chair", {1, 1, 1}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
        {"scaled", "Chair", {2, 4, 1}, {1, 1, 0}, {1, 1, 0}, {0.5f, 0.25f, 0}},
        // The scale pivot of a flat axis stays put, and finite.
        {"flat in x", "Chair", {0, 1, 1}, {1, 1, 0}, {1, 1, 0}, {0, 1, 0}},
        {"in a turned, scaled group", "Crate", {1, 1, 1}, {1, 0, 0}, {0, 0, 0.5f}, {0, 0, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageFixture f;
        std::shared_ptr<StageEntry> e = f.entry(c.label);
        e->setScale(c.scale);
        // Read after the scale is set, so the comparison below covers the command alone.
        const G3D::Matrix4 world = e->worldMatrix();
        const G3D::Vector3 pivot = e->worldRotationPivotPoint();
        f.workspace.runCommand(
            std::make_shared<MovePivotGeometryCommand>(f.uuid("A"), f.entryUuids({c.label}), c.offset, false), "");
        EXPECT_TRUE(near(c.rotationPivot, e->rotationPivotPoint()));
        EXPECT_TRUE(near(c.scalePivot, e->scalePivotPoint()));
        // In the flat case a division by the zero scale would give infinity or no number at all,
        // and that would spread into the entry's matrix.
        EXPECT_TRUE(finite(e->scalePivotTranslation()));
        // Whatever the local values are, the pivot seen in the stage has to move by exactly the
        // offset asked for.
        EXPECT_TRUE(near(pivot + c.offset, e->worldRotationPivotPoint()));
        EXPECT_TRUE(sameMatrix(world, e->worldMatrix()));
    }
}

TEST(StageMovePivotCommand, ALockedEntryKeepsItsPivots) {
    StageFixture f;
    // The lock is on the parent: Crate is not locked itself but keeps its pivots because Set is,
    // while Chair, outside the group, takes the offset.
    f.entry("Set")->setLocked(true);
    f.workspace.runCommand(std::make_shared<MovePivotGeometryCommand>(f.uuid("A"), f.entryUuids({"Crate", "Chair"}),
                                                                      G3D::Vector3(0, 1, 0), false),
                           "");
    EXPECT_EQ(f.entry("Crate")->rotationPivotPoint(), G3D::Vector3(0, 0, 0));
    EXPECT_EQ(f.entry("Chair")->rotationPivotPoint(), G3D::Vector3(0, 1, 0));
}

TEST(StageResetTransformCommand, ResetsLockedEntriesAndBuiltInCamerasToRest) {
    for (const char* label : {"Set", "panelCamera"}) {
        SCOPED_TRACE(label);
        StageFixture f;
        std::shared_ptr<StageEntry> e = f.entry(label);
        e->setLocked(true);
        // The middle angle is beyond a quarter turn, about 1.57, so the same orientation can also
        // be written with other angles. Undo by way of a matrix could return one of those, which
        // the exact comparison at the end would catch.
        e->setRotation(G3D::Vector3(0.1f, 2.9f, -0.4f));
        e->setRotationPivotPoint(G3D::Vector3(1, 1, 1));
        // Both entries are locked above, and the reset still has to apply to them, unlike the
        // pivot move in the test before.
        exactStageUndoRedo(
            f, [&] { return std::make_shared<ResetTransformGeometryCommand>(f.uuid("A"), f.entryUuid(label)); });
        f.workspace.redoCommand();
        EXPECT_EQ(e->translation(), G3D::Vector3(0, 0, 0));
        EXPECT_EQ(e->rotation(), G3D::Vector3(0, 0, 0));
        EXPECT_EQ(e->scale(), G3D::Vector3(1, 1, 1));
        EXPECT_EQ(e->rotationPivotPoint(), G3D::Vector3(0, 0, 0));
        // Undo gives the angles back as they were, not as a matrix reads.
        f.workspace.undoCommand();
        EXPECT_EQ(e->rotation(), G3D::Vector3(0.1f, 2.9f, -0.4f));
    }
}
