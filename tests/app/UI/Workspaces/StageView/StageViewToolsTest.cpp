// The manipulator tools in a stage pane from synthetic pointer events: a
// drag on a handle moves what the camera says it should, the release is one
// history entry, and undo gives back the stage's record byte for byte.
#include "Panel.h"
#include "Application.h"
#include "ProjectDefaults.h"
#include "UI/Workspaces/WinPointerEventHandler.h"
#include "UI/Workspaces/WinTabEventHandler.h"
#include "ApplicationPreferences.h"
#include "AssetEntry.h"
#include "DrawGL2StageViewOverlays.h"
#include "G3D/AABox.h"
#include "G3D/Matrix3.h"
#include "G3D/Ray.h"
#include "GLG3D/Camera.h"
#include "GLG3D/Entity.h"
#include "Stage.h"
#include "StageEntry.h"
#include "StageEntryCamera.h"
#include "StagePreferences.h"
#include "StageToolsSettings.h"
#include "UI/MessagePresenter.h"
#include "UI/Workspaces/AssetsDragPayload.h"
#include "StageViewFixture.h"
#include "StageRenderHarness.h"
#include "UI/QStageToolsSettings.h"
#include "UI/Workspaces/QStageGLWidget.h"
#include "UI/Workspaces/QStageViewWidget.h"
#include "Viewport/MagicTransformUtils.h"
#include "Viewport/StageLumenbaseApp.h"
#include "Viewport/StageManipulators.h"
#include "Viewport/TransformManipulator.h"
#include <QFile>
#include <sstream>
#include <QFileInfo>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <cmath>
#include <algorithm>
#include <functional>

using commandtest::stageRecord;
using G3D::Vector2;
using G3D::Vector3;
using stageview::StageViewFixture;

namespace {

// Used both as the argument of `setViewCamera` and to fetch the camera itself with `f.camera`, so
// the pane and the fixture's `camera` member stay on the same camera. The bare 0 and 1 passed in
// other tests are the panel and edit cameras of the same numbering.
constexpr int FrontCamera = 4;

// Delivers one mouse event straight to the pane and returns when its handler has run, so a test
// can check the result on the next line. The system cursor does not move. `held` is the button
// state after the event: a press passes `LeftButton`, a release `NoButton`, a hover `NoButton` and
// a dragging move `LeftButton`.
void send(QStageGLWidget* w, QEvent::Type type, QPointF at, Qt::MouseButtons held) {
    // Qt keeps the button that caused an event apart from the buttons that are down. A move is
    // caused by no button, while a release still names the left one although `held` no longer
    // contains it.
    QMouseEvent e(type, at, QPointF(w->mapToGlobal(at)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// A left-button drag in steps, ending with the release.
void drag(QStageGLWidget* w, Vector2 from, Vector2 to, int steps = 5) {
    // The press comes at `from` with no motion of its own, so whatever lies under this exact point
    // decides what the gesture does: a handle, an overlay row, or the start of a selection.
    send(w, QEvent::MouseButtonPress, QPointF(from.x, from.y), Qt::LeftButton);
    // Counts from 1 to `steps` inclusive, so the last motion lands on `to` and the release at the
    // same point adds no distance. From 0 to 100 in 5 steps the motions are at 20, 40, 60, 80 and
    // 100. `steps` must be at least 1 for the pane to see a motion.
    for (int i = 1; i <= steps; ++i) {
        const Vector2 p = from + (to - from) * (float(i) / float(steps));
        send(w, QEvent::MouseMove, QPointF(p.x, p.y), Qt::LeftButton);
    }
    send(w, QEvent::MouseButtonRelease, QPointF(to.x, to.y), Qt::NoButton);
}

// Compares by distance, not per component, with `eps` in the unit of the vectors and the limit
// itself included. A NaN in either vector makes the comparison false, so a broken transform fails
// the expectation instead of slipping through.
bool near(const Vector3& a, const Vector3& b, float eps) { return (a - b).length() <= eps; }

// The single-pane stage view looking through the orthographic front camera
// with the chair selected and a tool current.
struct ToolFixture {
    // Declared first because the other members draw on it: it is built before them and destroyed
    // after them. `pane` is a plain pointer into its view and stays null when the fixture could
    // not start.
    StageViewFixture f;
    std::shared_ptr<QStageToolsSettings> tools = std::make_shared<QStageToolsSettings>();
    QStageGLWidget* pane = nullptr;
    std::shared_ptr<StageEntryCamera> camera;

    // A constructor can't stop the test on failure, so it returns early and leaves `pane` and
    // `camera` null. Each test therefore has to assert `f.ok()` before it touches either.
    // `selected` is an entry's label, an empty string for no selection, or the special word
    // `editCamera`.
    explicit ToolFixture(StageToolMode tool, const std::string& selected = "Chair") {
        if (!f.ok()) return;
        f.view->setLayoutMode(0);
        pane = f.pane(0);
        pane->setViewCamera(FrontCamera);
        camera = f.camera(FrontCamera);
        tools->setCurrentTool(tool);
        tools->setTranslateAxisMode(StageToolAxisMode::World);
        tools->setRotateAxisMode(StageToolAxisMode::World);
        tools->setScaleAxisMode(StageToolAxisMode::Object);
        tools->setScaleManipTransformMode(StageToolTransformMode::AsObjects);
        tools->setRotateManipTransformMode(StageToolTransformMode::AsObjects);
        // All four panes get the same settings object, not just the one under test, because some
        // tests switch to a layout with several panes. A tool or mode changed through `tools` then
        // holds in whichever pane receives the event.
        for (int i = 0; i < 4; ++i) f.pane(i)->setToolsSettings(tools);
        if (selected == "editCamera") {
            // In the front camera's view, in front of it.
            const std::shared_ptr<StageEntryCamera> edit = f.stage("A").editCamera();
            edit->setTranslation(Vector3(1, 1, 20), false);
            edit->updateEntryFrame();
            // The selection list holds uuids, so the camera is entered by its uuid. Its frame was
            // updated just before, so that the first paint finds it at (1, 1, 20).
            f.stage("A").stageEntriesSelected().push_back(edit->uuid());
        } else if (!selected.empty()) {
            f.select({selected});
        }
        // The paint stands the manipulator on the selection, using the tool and modes set above.
        // Without it a test could not read the manipulator's frame or press a handle right after
        // construction. A test that changes a mode or the view camera afterwards paints once more
        // for the same reason.
        pane->repaintGL();
    }

    // Render pixels per world unit through the front camera.
    float pixelsPerUnit() const { return float(pane->viewportWidth()) / camera->cameraOrthographicWidth(); }
    // A world point on screen through the front camera (y down).
    Vector2 onScreen(const Vector3& p) const {
        // Takes the point into the camera's space, scales it and measures from the viewport's
        // centre. At 40 pixels a unit in an 800 by 600 viewport, a point 2 right of and 1 above
        // the camera's axis lands at (480, 260). Depth is ignored, which holds only for an
        // orthographic camera. The result is for the front camera even if the pane has been
        // switched to another one.
        const G3D::CoordinateFrame c = camera->camera()->frame();
        const Vector3 local = c.pointToObjectSpace(p);
        return Vector2(pane->viewportWidth() * 0.5f + local.x * pixelsPerUnit(),
                       pane->viewportHeight() * 0.5f - local.y * pixelsPerUnit());
    }
    // The screen direction of a world axis.
    Vector2 screenAxis(const Vector3& axis) const {
        // The transpose undoes the camera's rotation because a rotation matrix is orthonormal. The
        // length is 1 only for an axis lying in the view plane, as X and Y do here, and only then
        // does multiplying by a number give that many pixels. An axis along the view direction
        // comes out as zero.
        const Vector3 local = camera->camera()->frame().rotation.transpose() * axis;
        return Vector2(local.x, -local.y);
    }
    // The panes work on one shared manipulator, so what is read here also reflects events and
    // refreshes that went to another pane.
    const TransformManipulator& manipulator() const { return *pane->manipulators()->transformManipulator(); }
};

// One drag recorded as one undo step that gives back the stage's record.
void expectOneUndoStep(ToolFixture& t, const std::string& before, const std::string& name) {
    // Call it with the record taken before the gesture and while the undo queue holds nothing
    // else, since it demands exactly one step. It finishes with a redo, so the stage is left
    // changed and a test may go on from the moved state.
    const std::string after = stageRecord(t.f.stage("A"));
    EXPECT_NE(before, after) << "the drag changed nothing";
    // A failed assertion here ends only this helper, not the calling test. It keeps the undo below
    // from running on an empty queue or from taking back a different step.
    ASSERT_EQ(t.f.workspace.undoQueue().size(), 1u);
    EXPECT_EQ(t.f.workspace.newestUndoName(), name);
    t.f.workspace.undoCommand();
    // Comparing whole records catches side effects too: a field that the undo forgets to restore
    // shows up even if the entry's position is right again.
    EXPECT_EQ(stageRecord(t.f.stage("A")), before);
    t.f.workspace.redoCommand();
    EXPECT_EQ(stageRecord(t.f.stage("A")), after);
}

} // namespace

// A palette's edit refreshes the stage view without a repaint: the shared
// manipulator still stands on the new selection before the next paint.
TEST(StageViewTools, RefreshingTheStageViewPlacesTheManipulatorWithoutARepaint) {
    // Starts with an empty selection so that the manipulator is hidden at first. Its later
    // appearance can then come only from the refresh, as no `repaintGL` is called after the
    // fixture's own.
    ToolFixture t(StageToolMode::Translate, "");
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    ASSERT_FALSE(t.manipulator().active()) << "nothing selected, nothing shown";
    t.f.select({"Chair"});
    // The two refresh calls cover both directions: `updateStage` has to place the manipulator on a
    // new selection, and `updateStageViews` further down has to hide it when the selection is
    // empty.
    t.f.view->updateStage(false);
    ASSERT_TRUE(t.manipulator().active());
    EXPECT_TRUE(near(t.manipulator().initialFrame().translation, t.f.entry("Chair")->worldRotationPivotPoint(), 1e-4f));
    t.f.stage("A").stageEntriesSelected().clear();
    t.f.view->updateStageViews();
    EXPECT_FALSE(t.manipulator().active()) << "an emptied selection hides it";
}

// Checks one drag twice, in pixels and in world units. The pixel check splits the movement into a
// part along the arrow and a part across it, so a drag that leaks into another screen direction
// fails even when its length is right.
TEST(StageViewTools, DraggingTheXArrowMovesByTheArrowsScreenLength) {
    ToolFixture t(StageToolMode::Translate);
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    const std::shared_ptr<StageEntry> chair = t.f.entry("Chair");
    // The pivot and the translation are different points, and the manipulator stands on the pivot.
    // The test keeps both, because the handle has to be grabbed relative to the pivot while the
    // command changes the translation.
    const Vector3 pivot = chair->worldRotationPivotPoint(), start = chair->translation();
    ASSERT_TRUE(t.manipulator().active());
    EXPECT_TRUE(near(t.manipulator().initialFrame().translation, pivot, 1e-4f))
        << "the manipulator stands on the pivot";
    // Halfway along the arrow: 0.65 handle units of 120 pixels from the origin.
    const Vector2 x = t.screenAxis(Vector3(1, 0, 0));
    const Vector2 grab = t.onScreen(pivot) + x * 78.0f;
    const std::string before = stageRecord(t.f.stage("A"));
    // Five motions of 20 pixels, each worth 20 / 0.9 = 22.2 pixels of movement, add up to the
    // 111.1 expected below. Because the share is applied to each motion, the sum does not depend
    // on the number of steps.
    drag(t.pane, grab, grab + x * 100.0f);
    // Each motion moves by its share of the arrow's 0.9 handle units on
    // screen times one handle unit: 100 pixels move the pivot 100 / 0.9.
    const Vector3 moved = pivot + (chair->translation() - start);
    EXPECT_NEAR((t.onScreen(moved) - t.onScreen(pivot)).dot(x), 100.0f / 0.9f, 1.5f);
    EXPECT_NEAR((t.onScreen(moved) - t.onScreen(pivot)).dot(Vector2(-x.y, x.x)), 0.0f, 1.0f);
    // The same 111.1 pixels converted to world units, with Y and Z required to stay put. The pixel
    // check alone can't see a movement along the view direction, because the projection drops
    // depth.
    EXPECT_TRUE(near(chair->translation(), start + Vector3(100.0f / 0.9f / t.pixelsPerUnit(), 0, 0), 3e-3f))
        << chair->translation().toString();
    expectOneUndoStep(t, before, "Transform Stage Entrys");
}

// During a drag there are two states: the engine entity shows the preview, while the stage entry
// keeps its stored translation. Only the release writes the entry and records the step. The test
// looks between the two, after a single motion of 90 pixels.
TEST(StageViewTools, ThePaneShowsTheDragBeforeTheReleaseRecordsIt) {
    ToolFixture t(StageToolMode::Translate);
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    const std::shared_ptr<StageEntry> chair = t.f.entry("Chair");
    const Vector3 pivot = chair->worldRotationPivotPoint(), start = chair->translation();
    const Vector2 x = t.screenAxis(Vector3(1, 0, 0));
    const Vector2 grab = t.onScreen(pivot) + x * 78.0f;
    send(t.pane, QEvent::MouseButtonPress, QPointF(grab.x, grab.y), Qt::LeftButton);
    const Vector2 to = grab + x * 90.0f;
    send(t.pane, QEvent::MouseMove, QPointF(to.x, to.y), Qt::LeftButton);
    EXPECT_EQ(chair->translation(), start) << "a move changes no entry";
    EXPECT_TRUE(t.f.workspace.undoQueue().empty());
    // A deliberately loose lower bound, half of the pointer's 90 pixels in world units. The exact
    // length belongs to the arrow test; here it only matters that the preview has clearly moved.
    EXPECT_GT(chair->entity()->frame().translation.x, start.x + 0.5f * 90.0f / t.pixelsPerUnit())
        << "the engine entity shows the move";
    send(t.pane, QEvent::MouseButtonRelease, QPointF(to.x, to.y), Qt::NoButton);
    EXPECT_EQ(t.f.workspace.undoQueue().size(), 1u);
}

// Guards the cost of a drag. Each motion may ask for a redraw, but the panes must gather the
// requests, and the workspace's wider updates have to wait for the release. Both a manipulator
// drag and a camera pan are held to this.
TEST(StageViewTools, ADragRedrawsOnlyThePanesAndAtMostOncePerMotion) {
    struct Case {
        const char* what;
        bool alt;
        const char* history;
    } cases[] = {
        {"an X arrow drag", false, "Transform Stage Entrys"},
        {"an Alt pan of the panel camera", true, "Panel Camera Transform"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToolFixture t(StageToolMode::Translate);
        ASSERT_TRUE(t.f.ok()) << t.f.error;
        QStageGLWidget::Modifiers held;
        held.alt = c.alt;
        t.pane->setModifierProvider([&] { return held; });
        // A pan moves the camera that the pane looks through. The panel camera is put in place of
        // the front one so that the step carries the panel camera's name in the history.
        if (c.alt) t.pane->setViewCamera(0);
        t.f.view->setLayoutMode(3);
        t.f.view->updateUI();
        // Lets the event loop run so that the new layout gives the panes their sizes. The handle's
        // position is computed from the viewport size, so it may be worked out only after this
        // wait.
        QTest::qWait(100);
        ASSERT_TRUE(t.f.panesPlaced());
        std::vector<QStageGLWidget*> shown;
        for (int i = 0; i < 4; ++i)
            if (t.f.pane(i)->isVisible()) shown.push_back(t.f.pane(i));
        ASSERT_GE(shown.size(), 2u) << "the quad layout shows several panes";
        // The layout has changed the pane's size since the fixture painted, so the manipulator is
        // placed again before the press aims at its arrow.
        t.pane->repaintGL();
        const std::shared_ptr<StageEntry> chair = t.f.entry("Chair");
        const std::shared_ptr<StageEntryCamera> panelCamera = t.f.camera(0);
        const Vector3 start = chair->translation(), cameraStart = panelCamera->translation();
        const Vector2 x = t.screenAxis(Vector3(1, 0, 0));
        // The pan may start anywhere, so a fixed point will do. The arrow drag has to hit the
        // handle 78 pixels along the arrow from the pivot.
        const Vector2 grab = c.alt ? Vector2(150, 120) : t.onScreen(chair->worldRotationPivotPoint()) + x * 78.0f;
        const Vector2 step = c.alt ? Vector2(4, 2) : x * 10.0f;
        send(t.pane, QEvent::MouseButtonPress, QPointF(grab.x, grab.y), Qt::LeftButton);
        // With Alt held the manipulator must leave the press alone even though its tool is
        // current. Without Alt the press has to take the handle, or the rest of the case would
        // measure a selection instead of a drag.
        EXPECT_EQ(t.manipulator().dragging(), !c.alt);
        // Handles the redraws that the press itself asked for before the frame counts are taken.
        // Otherwise they would be counted as frames of the first burst and break the limit of two.
        QCoreApplication::processEvents();
        // What the workspace does for its palettes, and its stage-layer and
        // preview work, stays untouched during the drag.
        const char* workspaceNotes[] = {"updateViewport", "updateViewport(true)",    "updateGL",
                                        "updateUI",       "generatePanelStageLayer", "generatePanelPreview"};
        std::vector<int> notesBefore;
        for (const char* n : workspaceNotes) notesBefore.push_back(t.f.workspace.count(n));
        std::vector<int> framesBefore;
        for (QStageGLWidget* p : shown) framesBefore.push_back(p->framesPainted());
        // Two bursts of five motions, each burst handled before the next.
        int motions = 0;
        // Five motions arrive without the event loop running in between, so their redraw requests
        // can merge into one frame. Two bursts allow two frames per pane for ten motions, where a
        // redraw at each motion would give ten. `motions` runs on across the bursts, so the arrow
        // drag ends 100 pixels out and the pan at (40, 20).
        for (int burst = 0; burst < 2; ++burst) {
            for (int i = 1; i <= 5; ++i) {
                const Vector2 p = grab + step * float(++motions);
                send(t.pane, QEvent::MouseMove, QPointF(p.x, p.y), Qt::LeftButton);
            }
            QCoreApplication::processEvents();
        }
        // Makes sure the gesture had an effect. Without this check, low frame counts could also
        // come from a drag that never started.
        if (c.alt)
            EXPECT_NE(panelCamera->translation(), cameraStart) << "the panes show the pan";
        else
            EXPECT_GT(chair->entity()->frame().translation.x, start.x) << "the panes show the move";
        for (size_t i = 0; i < shown.size(); ++i) {
            // The lower limit of 1 applies to each visible pane, including those that did not
            // receive the mouse events, because they all show the same stage. The upper limit is
            // one frame per burst.
            const int frames = shown[i]->framesPainted() - framesBefore[i];
            EXPECT_GE(frames, 1) << "pane " << i << " shows the drag";
            EXPECT_LE(frames, 2) << "pane " << i << " drew " << frames << " frames for two bursts of motions";
        }
        for (size_t i = 0; i < std::size(workspaceNotes); ++i)
            EXPECT_EQ(t.f.workspace.count(workspaceNotes[i]), notesBefore[i])
                << workspaceNotes[i] << " during the drag";
        // Releases at the point of the tenth motion, so the release adds no further movement and
        // only has to record what was shown.
        const Vector2 end = grab + step * float(motions);
        send(t.pane, QEvent::MouseButtonRelease, QPointF(end.x, end.y), Qt::NoButton);
        EXPECT_EQ(t.f.workspace.undoQueue().size(), 1u);
        EXPECT_EQ(t.f.workspace.newestUndoName(), c.history);
        // Index 0 is `updateViewport`, the first name in `workspaceNotes`; the order of that array
        // matters for this line. The update held back during the drag has to arrive here.
        EXPECT_GT(t.f.workspace.count("updateViewport"), notesBefore[0]) << "the release updates the workspace";
    }
}

TEST(StageViewTools, TurningTheRingAboutTheViewAxis) {
    ToolFixture t(StageToolMode::Rotate);
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    const std::shared_ptr<StageEntry> chair = t.f.entry("Chair");
    const Vector3 pivot = chair->worldRotationPivotPoint();
    G3D::Matrix3 before3;
    chair->rotation(before3);
    // The front camera looks along -Z: the ring about Z is a circle of 78
    // pixels (the other two are lines through the centre); a press on it at
    // 45 degrees dragged along its tangent.
    const Vector2 o = t.onScreen(pivot), x = t.screenAxis(Vector3(1, 0, 0)), y = t.screenAxis(Vector3(0, 1, 0));
    // Both the sine and the cosine of 45 degrees, so one number serves for the point on the ring
    // and for its tangent.
    const float c = std::sqrt(0.5f);
    // `y` is the screen direction of world up and so points to smaller rows; the press is at the
    // upper right of the ring. The tangent used for the drag, up and to the left, runs
    // anticlockwise, which is a positive turn about Z.
    const Vector2 grab = o + (x * c + y * c) * 78.0f;
    const std::string before = stageRecord(t.f.stage("A"));
    drag(t.pane, grab, grab + (y * c - x * c) * 40.0f, 8);
    G3D::Matrix3 after3;
    chair->rotation(after3);
    // Column 0 is where the rotation takes the X axis, so for a chair that starts unturned its
    // angle in the XY plane is the angle turned about Z. The check on `z` below rules out a tilt
    // out of that plane.
    const Vector3 turned = after3.column(0);
    // 40 pixels at 120 pixels a unit times 0.0001: 0.48 radians about Z
    // (the ring's chords are 4.5 degrees off its tangent).
    EXPECT_NEAR(std::atan2(turned.y, turned.x), 0.48f, 0.01f);
    EXPECT_NEAR(turned.z, 0.0f, 1e-4f);
    EXPECT_TRUE(near(chair->worldRotationPivotPoint(), pivot, 1e-3f)) << "the pivot stays";
    expectOneUndoStep(t, before, "Transform Stage Entrys");
}

// The scale drag is proportional: the factor is 1 plus the pointer's share of the line's screen
// length. 54 of 108 pixels gives 1 + 0.5 = 1.5. The expectation multiplies the starting scale, so
// it does not rely on the chair starting at one.
TEST(StageViewTools, TheScaleLineScalesAlongItsAxis) {
    ToolFixture t(StageToolMode::Scale);
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    const std::shared_ptr<StageEntry> chair = t.f.entry("Chair");
    const Vector3 s0 = chair->scale();
    const Vector2 x = t.screenAxis(Vector3(1, 0, 0));
    // The scale handles stand on the scale pivot, which is a separate point from the rotation
    // pivot used by the other tests. 78 pixels out is well within the line's 108.
    const Vector2 grab = t.onScreen(chair->worldScalePivotPoint()) + x * 78.0f;
    const std::string before = stageRecord(t.f.stage("A"));
    // Half the line's 108 pixels outwards: 1.5 times along X.
    drag(t.pane, grab, grab + x * 54.0f, 1);
    EXPECT_TRUE(near(chair->scale(), Vector3(s0.x * 1.5f, s0.y, s0.z), 1e-3f)) << chair->scale().toString();
    expectOneUndoStep(t, before, "Transform Stage Entrys");
}

// Moving the pivot changes where the entry turns, not where it is seen. So the world pivot has to
// travel while the world matrix stays equal, which the entry can manage only by adjusting its
// stored pivot values together.
TEST(StageViewTools, MovePivotMovesThePivotOnly) {
    ToolFixture t(StageToolMode::MovePivot);
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    const std::shared_ptr<StageEntry> chair = t.f.entry("Chair");
    const Vector3 pivot = chair->worldRotationPivotPoint();
    // The stored pivot and its translation are summed because the entry's local pivot is made up
    // of both. Comparing the sum later shows that the stored values changed and not just the value
    // derived for the world.
    const Vector3 p0 = chair->rotationPivotPoint() + chair->rotationPivotTranslation();
    const G3D::Matrix4 world = chair->worldMatrix();
    const Vector2 x = t.screenAxis(Vector3(1, 0, 0));
    const Vector2 grab = t.onScreen(pivot) + x * 78.0f;
    const std::string before = stageRecord(t.f.stage("A"));
    drag(t.pane, grab, grab + x * 90.0f);
    // The pivot moves along the arrow by the pointer's share of the arrow's
    // 0.9 handle units on screen.
    const float expected = 90.0f / 0.9f / t.pixelsPerUnit();
    // 90 pixels over 0.9 is 100 pixels of pivot movement, converted to world units. The tolerance
    // is a share of that distance, 0.2 percent, so it keeps its meaning if the camera's width
    // changes.
    EXPECT_TRUE(near(chair->worldRotationPivotPoint(), pivot + Vector3(expected, 0, 0), 2e-3f * expected))
        << chair->worldRotationPivotPoint().toString();
    EXPECT_FALSE(near(chair->rotationPivotPoint() + chair->rotationPivotTranslation(), p0, 1e-3f));
    EXPECT_TRUE(chair->worldMatrix().fuzzyEq(world, 1e-4f)) << "the model stays where it is";
    expectOneUndoStep(t, before, "Move Pivot of Stage Entry");
}

TEST(StageViewTools, MoveLookAtMovesASelectedCamera) {
    ToolFixture t(StageToolMode::MoveLookAt, "editCamera");
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    t.tools->setMoveLookAtMode(StageToolMoveLookAtMode::Object);
    t.tools->setLookAtAxisMode(StageToolAxisMode::World);
    // The fixture painted before the look-at modes were set, so the manipulator has to be placed
    // again under the new modes before its arrow is grabbed.
    t.pane->repaintGL();
    const std::shared_ptr<StageEntryCamera> edit = t.f.stage("A").editCamera();
    const Vector3 p0 = edit->worldRotationPivotPoint();
    ASSERT_TRUE(t.manipulator().active());
    const Vector2 x = t.screenAxis(Vector3(1, 0, 0));
    const Vector2 grab = t.onScreen(p0) + x * 78.0f;
    const std::string before = stageRecord(t.f.stage("A"));
    drag(t.pane, grab, grab + x * 60.0f);
    const float expected = 60.0f / 0.9f / t.pixelsPerUnit();
    // Reads the engine camera's frame, not only the stored entry, so the test fails if the command
    // does not reach the camera that renders. 60 / 0.9 is 66.7 pixels of movement; the added 0.001
    // covers rounding when that is a small world distance.
    EXPECT_NEAR(edit->camera()->frame().translation.x - p0.x, expected, 2e-3f * expected + 1e-3f);
    expectOneUndoStep(t, before, "Transform Stage Entrys");
}

TEST(StageViewTools, AClickOnAHandleWithoutAMoveIsOneStepThatChangesNothing) {
    // The translate click lists the chair at its own frame; the scale click,
    // its scale left at one, lists nothing; the pivot click moves it by zero.
    struct Case {
        // Each case names the tool, the history entry that its click must leave, and the text
        // shown when it fails. The three tools reach the release by different commands, so an
        // empty gesture is checked for each one.
        StageToolMode tool;
        const char* name;
        const char* why;
    } cases[] = {
        {StageToolMode::Translate, "Transform Stage Entrys", "a click on the X arrow"},
        {StageToolMode::Scale, "Transform Stage Entrys", "a click on the X scale line"},
        {StageToolMode::MovePivot, "Move Pivot of Stage Entry", "a click on the pivot's X arrow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ToolFixture t(c.tool);
        ASSERT_TRUE(t.f.ok()) << t.f.error;
        const std::shared_ptr<StageEntry> chair = t.f.entry("Chair");
        const Vector2 x = t.screenAxis(Vector3(1, 0, 0));
        const Vector2 grab = t.onScreen(chair->worldRotationPivotPoint()) + x * 78.0f;
        const std::string before = stageRecord(t.f.stage("A"));
        const G3D::Matrix4 start = chair->worldMatrix();
        // Clears the mark so that the check after the release shows the click itself setting it.
        // Even a step without any movement counts as a change to the panel.
        t.f.panel("A")->setChangedSinceSave(false);
        send(t.pane, QEvent::MouseButtonPress, QPointF(grab.x, grab.y), Qt::LeftButton);
        EXPECT_TRUE(t.manipulator().dragging()) << "the press takes the handle";
        send(t.pane, QEvent::MouseButtonRelease, QPointF(grab.x, grab.y), Qt::NoButton);
        EXPECT_FALSE(t.manipulator().dragging());
        // `expectOneUndoStep` can't serve here because it demands that the record has changed. The
        // number of steps, the name and the undo are therefore checked one by one.
        ASSERT_EQ(t.f.workspace.undoQueue().size(), 1u);
        EXPECT_EQ(t.f.workspace.newestUndoName(), c.name);
        // Nothing moves (a rotation read back from its matrix may turn 0 into -0).
        EXPECT_TRUE(chair->worldMatrix().upper3x3().fuzzyEq(start.upper3x3()));
        // The fourth column holds the translation. Rotation and position are compared separately,
        // so the positions can have a tolerance of their own.
        EXPECT_TRUE(near(chair->worldMatrix().column(3).xyz(), start.column(3).xyz(), 1e-5f));
        EXPECT_TRUE(t.f.panel("A")->changedSinceSave());
        t.f.workspace.undoCommand();
        EXPECT_EQ(stageRecord(t.f.stage("A")), before);
    }
}

// The selection disappears in the middle of a drag. The drag must not outlive the release, because
// a later hover would then go on moving an entry that has meanwhile come back through undo.
TEST(StageViewTools, ADragWhoseSelectionEmptiesWhileHeldEndsAtTheRelease) {
    ToolFixture t(StageToolMode::Translate);
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    const std::shared_ptr<StageEntry> chair = t.f.entry("Chair");
    const Vector3 start = chair->translation();
    const Vector2 x = t.screenAxis(Vector3(1, 0, 0));
    const Vector2 grab = t.onScreen(chair->worldRotationPivotPoint()) + x * 78.0f;
    send(t.pane, QEvent::MouseButtonPress, QPointF(grab.x, grab.y), Qt::LeftButton);
    ASSERT_TRUE(t.manipulator().dragging());
    const Vector2 held = grab + x * 60.0f;
    send(t.pane, QEvent::MouseMove, QPointF(held.x, held.y), Qt::LeftButton);
    // The Delete key takes the selection away while the button is held.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // The key goes to the pane while the left button is still down, as when a user presses Delete
    // without letting go. The deletion becomes a history step of its own, and the release must not
    // put a transform step on top of it.
    QCoreApplication::sendEvent(t.pane, &del);
    ASSERT_TRUE(t.f.stage("A").stageEntriesSelected().empty());
    t.pane->repaintGL();
    send(t.pane, QEvent::MouseButtonRelease, QPointF(held.x, held.y), Qt::NoButton);
    EXPECT_FALSE(t.manipulator().dragging()) << "the release ends the drag";
    ASSERT_EQ(t.f.workspace.newestUndoName(), "Delete Stage Entrys");
    // Undo brings the chair back; selected again, a hover and a click on
    // empty space leave it where it was.
    t.f.workspace.undoCommand();
    // Fetched again by label after the undo instead of reusing `chair`, because the restored entry
    // need not be the object that was deleted.
    const std::shared_ptr<StageEntry> back = t.f.entry("Chair");
    ASSERT_TRUE(back);
    t.f.select({"Chair"});
    t.pane->repaintGL();
    const size_t steps = t.f.workspace.undoQueue().size();
    // Hovers at 20, 40, 60 and 80 pixels below the point where the drag was held, with no button
    // down. If the old drag were still alive, these moves would carry the chair along.
    for (int i = 1; i <= 4; ++i) {
        const Vector2 p = held + Vector2(0, 20.0f * float(i));
        send(t.pane, QEvent::MouseMove, QPointF(p.x, p.y), Qt::NoButton);
    }
    EXPECT_TRUE(near(back->entity()->frame().translation, start, 1e-4f))
        << "a hover moves nothing: " << back->entity()->frame().translation.toString();
    const Vector2 empty(5, 5);
    send(t.pane, QEvent::MouseButtonPress, QPointF(empty.x, empty.y), Qt::LeftButton);
    send(t.pane, QEvent::MouseButtonRelease, QPointF(empty.x, empty.y), Qt::NoButton);
    EXPECT_EQ(back->translation(), start);
    EXPECT_NE(t.f.workspace.newestUndoName(), "Transform Stage Entrys");
    // The click on empty space may record the change of selection, so one more step is allowed.
    // The name check above makes sure that the extra step is not a transform.
    EXPECT_LE(t.f.workspace.undoQueue().size(), steps + 1) << "at most the click's selection step";
}

TEST(StageViewTools, ADragWhoseSelectionIsClearedPutsTheEntityBack) {
    ToolFixture t(StageToolMode::Translate);
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    const std::shared_ptr<StageEntry> chair = t.f.entry("Chair");
    const Vector3 start = chair->translation();
    const Vector2 x = t.screenAxis(Vector3(1, 0, 0));
    const Vector2 grab = t.onScreen(chair->worldRotationPivotPoint()) + x * 78.0f;
    send(t.pane, QEvent::MouseButtonPress, QPointF(grab.x, grab.y), Qt::LeftButton);
    const Vector2 held = grab + x * 60.0f;
    send(t.pane, QEvent::MouseMove, QPointF(held.x, held.y), Qt::LeftButton);
    // Proves that the preview has really displaced the entity. Otherwise the later check that it
    // is back at its start would pass without anything having been restored.
    ASSERT_FALSE(near(chair->entity()->frame().translation, start, 1e-3f)) << "the pane shows the move";
    // Another window clears the selection.
    t.f.stage("A").stageEntriesSelected().clear();
    // The selection was emptied directly in the stage, without a command or an event to the pane,
    // so this paint is where the manipulator notices it. It has to drop the drag and put the
    // entity back on the entry's stored position.
    t.pane->repaintGL();
    EXPECT_FALSE(t.manipulator().active());
    EXPECT_TRUE(near(chair->entity()->frame().translation, start, 1e-4f))
        << chair->entity()->frame().translation.toString();
    // The release arrives after the drag was given up, so it must neither move the chair nor
    // record a step.
    send(t.pane, QEvent::MouseButtonRelease, QPointF(held.x, held.y), Qt::NoButton);
    EXPECT_TRUE(t.f.workspace.undoQueue().empty()) << t.f.workspace.newestUndoName();
    EXPECT_EQ(chair->translation(), start);
}

TEST(StageViewTools, APressOffTheHandlesInASelectedCamerasPaneStartsNoDrag) {
    ToolFixture t(StageToolMode::Translate);
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    // The pane looks through the selected front camera: no drag.
    t.f.stage("A").stageEntriesSelected().push_back(t.camera->uuid());
    t.pane->repaintGL();
    const std::shared_ptr<StageEntry> chair = t.f.entry("Chair");
    const Vector2 x = t.screenAxis(Vector3(1, 0, 0));
    // The point where the chair's X arrow would be if the chair alone were selected. With the
    // pane's own camera added to the selection no handle is there to take, so the same gesture
    // must leave the chair alone.
    const Vector2 grab = t.onScreen(chair->worldRotationPivotPoint()) + x * 78.0f;
    const Vector3 start = chair->translation();
    drag(t.pane, grab, grab + x * 100.0f);
    EXPECT_EQ(chair->translation(), start);
    EXPECT_FALSE(t.manipulator().dragging());
}

// ---- The pane's pointer routes ------------------------------------------------------------------

// A paint re-places the shared manipulator only from the active pane, and
// only while the pointer is elsewhere and the left button is up.
TEST(StageViewPointer, APaintPlacesTheManipulatorFromTheActivePaneWithThePointerElsewhere) {
    ToolFixture t(StageToolMode::Translate);
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    t.f.view->setLayoutMode(3);
    t.f.view->setActiveGLWidget(t.f.pane(0));
    const std::shared_ptr<StageEntry> chair = t.f.entry("Chair");
    t.f.pane(0)->repaintGL();
    // Where the manipulator stood before the chair moved. The chair is then shifted by 2 directly,
    // without a refresh of the view, so `placed` and `moved` differ and show whether a paint has
    // placed the manipulator anew.
    const Vector3 placed = t.manipulator().initialFrame().translation;
    ASSERT_TRUE(near(placed, chair->worldRotationPivotPoint(), 1e-4f));
    chair->setTranslation(chair->translation() + Vector3(2, 0, 0));
    chair->updateEntryFrame();
    const Vector3 moved = chair->worldRotationPivotPoint();

    // Three paints follow, and each changes one condition: a pane that isn't active, the active
    // pane with the pointer over it, and the active pane after the pointer has left. Only the last
    // one may move the manipulator.
    t.f.pane(1)->repaintGL();
    EXPECT_TRUE(near(t.manipulator().initialFrame().translation, placed, 1e-4f)) << "a pane that is not active";
    // The pane learns about the pointer from enter and leave events. They are sent by hand because
    // the tests never move the system cursor.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(t.f.pane(0)->mapToGlobal(QPoint(5, 5))));
    QCoreApplication::sendEvent(t.f.pane(0), &enter);
    ASSERT_TRUE(t.f.pane(0)->isPointerInside());
    t.f.pane(0)->repaintGL();
    EXPECT_TRUE(near(t.manipulator().initialFrame().translation, placed, 1e-4f)) << "the pointer is over it";
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(t.f.pane(0), &leave);
    t.f.pane(0)->repaintGL();
    EXPECT_TRUE(near(t.manipulator().initialFrame().translation, moved, 1e-4f));
}

// Auto-save waits from a press until a release in the active pane; a
// release in a pane that is no longer active leaves it waiting.
TEST(StageViewPointer, OnlyAReleaseInTheActivePaneLetsAutoSaveGoOn) {
    ToolFixture t(StageToolMode::Select, "");
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    t.f.view->setLayoutMode(3);
    QStageGLWidget* a = t.f.pane(0);
    send(a, QEvent::MouseButtonPress, QPointF(20, 20), Qt::LeftButton);
    ASSERT_TRUE(a->autoSavePaused());
    // Changes the active pane between press and release. The release still reaches pane 0, but
    // that pane now has to ignore it, so both the auto-save pause and the pending selection of the
    // press remain.
    t.f.view->setActiveGLWidget(t.f.pane(1));
    send(a, QEvent::MouseButtonRelease, QPointF(20, 20), Qt::NoButton);
    EXPECT_TRUE(a->autoSavePaused());
    EXPECT_EQ(a->manipMode(), 1) << "the release did nothing else either";
    t.f.view->setActiveGLWidget(a);
    // After the pane is active again, a full press and release shows that the pause is not stuck:
    // the next complete gesture clears it.
    send(a, QEvent::MouseButtonPress, QPointF(20, 20), Qt::LeftButton);
    send(a, QEvent::MouseButtonRelease, QPointF(20, 20), Qt::NoButton);
    EXPECT_FALSE(a->autoSavePaused());
}

// Every move in a pane, active or not, takes the pen's samples unsmoothed
// and one at a time; the touch preference reaches the pointer input.
TEST(StageViewPointer, AMoveSwitchesPenSmoothingOffForTheStage) {
    ToolFixture t(StageToolMode::Select, "");
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    t.f.view->setLayoutMode(3);
    t.f.view->setActiveGLWidget(t.f.pane(0));
    // These preferences belong to the running application and not to the fixture, so the value
    // found here is kept and put back at the end for the tests that follow.
    StagePreferences& prefs = *Application::current()->preferences()->stage();
    const int touch = prefs.touchMode();
    for (int mode : {1, 0}) {
        prefs.setTouchMode(mode);
        // Pane 0 is the active one and pane 1 is not, so the pair covers both sides of the rule
        // for each touch mode.
        for (int i : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "pane " << i << " touch " << mode);
            QStageGLWidget* pane = t.f.pane(i);
            ASSERT_NE(pane->pointerHandler(), nullptr);
            pane->setStabilisation(40);
            // Every value is first set to the opposite of what the move has to leave: smoothing
            // on, history on, and touch input the reverse of the preference. A move that wrote
            // nothing would therefore fail each check.
            pane->pointerHandler()->setUseHistory(true);
            pane->pointerHandler()->setTouchInput(mode == 0);
            // Unlike the pointer handler, which the test requires, the tablet handler may be
            // absent. It is set up and checked only when there is one.
            if (pane->wintabHandler()) pane->wintabHandler()->setUseHistory(true);
            // A move to where the pointer already is reaches no pane.
            send(pane, QEvent::MouseMove, QPointF(30 + i, 30 + 10 * mode), Qt::NoButton);
            EXPECT_EQ(pane->stabilisation(), 0);
            EXPECT_FALSE(pane->pointerHandler()->useHistory());
            EXPECT_EQ(pane->pointerHandler()->touchInput(), mode != 0);
            if (pane->wintabHandler()) EXPECT_FALSE(pane->wintabHandler()->useHistory());
        }
    }
    prefs.setTouchMode(touch);
}

// ---- Click and rectangle selection ----------------------------------------------------------------

namespace {

// The select tool over the chair (x 3..5, y 0..3, z 0..4) in front of the
// stool (x 0..4, y 0..3, z -2..0) through the front camera.
struct SelectFixture : ToolFixture {
    // Read by the pane through the provider installed in the constructor, so a test changes the
    // keys simply by setting these flags before a click. The provider holds `this`, which ties it
    // to this very object: the fixture must not be copied or moved.
    QStageGLWidget::Modifiers held;
    SelectFixture() : ToolFixture(StageToolMode::Select, "") {
        if (!f.ok()) return;
        f.stage("A").stageEntriesSelected().clear();
        const std::shared_ptr<StageEntry> stool = f.entry("Stool");
        // The stool has to be visible for a click to find it. Its details are updated right after
        // the flag is set, before the paint that ends the constructor.
        stool->setVisibility(true);
        stool->updateEntryDetails();
        pane->setModifierProvider([this] { return held; });
        // The front camera draws in wireframe by default; surfaces are hit
        // on their faces in the other modes.
        camera->setCameraRenderMode(StageEntryCameraRenderModeFastQuality);
        pane->repaintGL();
    }
    // Press and release at the same pixel, so the gesture counts as a click and not as a
    // rectangle. The depth of `world` plays no part because the front camera is orthographic; that
    // is why the tests pass 0 for z and still hit the chair's face at 4.
    void click(const Vector3& world) {
        const Vector2 p = onScreen(world);
        send(pane, QEvent::MouseButtonPress, QPointF(p.x, p.y), Qt::LeftButton);
        send(pane, QEvent::MouseButtonRelease, QPointF(p.x, p.y), Qt::NoButton);
    }
    // Spans the rectangle between two opposite corners given in world units. Three motions
    // separate the press from the release, which is what turns the selecting press into a
    // rectangle.
    void rectangle(const Vector3& a, const Vector3& b) { drag(pane, onScreen(a), onScreen(b), 3); }
    std::vector<std::string> selected() { return f.selectedLabels(); }
};

} // namespace

// A selecting press whose release finds no stage leaves the selection
// pending: the next release over the stage selects.
TEST(StageViewPointer, AReleaseWithoutAStageKeepsTheSelectionPending) {
    SelectFixture t;
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    const Vector2 p = t.onScreen(Vector3(4.5f, 1.5f, 0));
    send(t.pane, QEvent::MouseButtonPress, QPointF(p.x, p.y), Qt::LeftButton);
    ASSERT_EQ(t.pane->manipMode(), 1);
    std::shared_ptr<Panel> staged = t.f.workspace.panel();
    // A panel whose stage is closed, so that the workspace is left with a panel but without a
    // stage when the release comes.
    auto stageless = std::make_shared<Panel>("No stage", 64, 48, std::make_shared<ProjectDefaults>());
    stageless->closeStage();
    ASSERT_FALSE(stageless->stageLoaded());
    // `panel()` gives a reference, so the assignment swaps the workspace's current panel. `staged`
    // keeps the real one alive until it is put back below.
    t.f.workspace.panel() = stageless;
    send(t.pane, QEvent::MouseButtonRelease, QPointF(p.x, p.y), Qt::NoButton);
    EXPECT_EQ(t.pane->manipMode(), 1);
    t.f.workspace.panel() = staged;
    EXPECT_TRUE(t.selected().empty());
    // A second release without a new press. It can select the chair only because `manipMode` was
    // still 1 from the first press, and it has to bring the mode back to 0.
    send(t.pane, QEvent::MouseButtonRelease, QPointF(p.x, p.y), Qt::NoButton);
    EXPECT_EQ(t.pane->manipMode(), 0);
    EXPECT_EQ(t.selected(), std::vector<std::string>{"Chair"});
}

// With the Move tool a press off the handles starts a selection, and a
// frame the pane draws before the release leaves it pending.
TEST(StageViewPointer, APaintWhileTheButtonIsHeldKeepsTheMoveToolsClickSelecting) {
    // Starts without a selection, so the Move tool has no manipulator to show and the press can't
    // hit a handle. It falls through to selecting, as it would with the Select tool.
    ToolFixture t(StageToolMode::Translate, "");
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    t.f.entry("Stool")->setVisibility(true);
    t.f.entry("Stool")->updateEntryDetails();
    t.camera->setCameraRenderMode(StageEntryCameraRenderModeFastQuality);
    t.pane->repaintGL();
    const Vector2 p = t.onScreen(Vector3(4.5f, 1.5f, 0));
    send(t.pane, QEvent::MouseButtonPress, QPointF(p.x, p.y), Qt::LeftButton);
    ASSERT_EQ(t.pane->manipMode(), 1);
    // A frame in the middle of a click is ordinary, for example after another window asks for a
    // redraw. This paint must not reset the pending mode, or the release would select nothing.
    t.pane->repaintGL();
    EXPECT_EQ(t.pane->manipMode(), 1);
    send(t.pane, QEvent::MouseButtonRelease, QPointF(p.x, p.y), Qt::NoButton);
    EXPECT_EQ(t.f.selectedLabels(), std::vector<std::string>{"Chair"});
}

// The id render names the rectangle's corners in GL window coordinates,
// rows from the bottom.
TEST(StageViewSelection, TheQueryLogsItsCornersRowsFromTheBottom) {
    SelectFixture t;
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    std::string text;
    {
        // Collects the log only for the duration of this block. The text is copied out before the
        // capture ends, as `log` does not exist after the closing brace.
        stagerender::LogCapture log;
        drag(t.pane, Vector2(30, 40), Vector2(90, 70), 3);
        text = log.out();
    }
    const std::string head = "SelectionManipulator::renderSelectionQuery ";
    const size_t at = text.find(head);
    ASSERT_NE(at, std::string::npos) << text;
    // Cuts out the one line that starts with the header. Should no newline follow, the count
    // becomes very large and `substr` simply takes the rest of the text.
    const std::string line = text.substr(at, text.find('\n', at) - at);
    const size_t bar = line.find(" | ");
    ASSERT_NE(bar, std::string::npos) << line;
    // The viewport size after the bar is taken from the log itself, so the test does not depend on
    // how large the pane happens to be.
    std::istringstream size(line.substr(bar + 3));
    int w = 0, h = 0;
    size >> w >> h;
    ASSERT_GT(h, 71) << line;
    // Row y from the top is row h - 1 - y from the bottom, so the mouse rows 40 and 70 become h -
    // 41 and h - 71. In a viewport 500 pixels high that is 459 and 429. The columns 30 and 90 are
    // unchanged.
    EXPECT_EQ(line, head + Vector2(30, float(h - 41)).toString() + " " + Vector2(90, float(h - 71)).toString() + " | " +
                        std::to_string(w) + " " + std::to_string(h));
}

TEST(StageViewSelection, ClicksAndRectanglesSelectWhatTheyCover) {
    SelectFixture t;
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    using Labels = std::vector<std::string>;
    // `a` is the clicked point or the first corner, and `b` the opposite corner, left at zero for
    // clicks. The coordinates follow the two boxes: x from 0 to 3 shows the stool alone, 3 to 4
    // both, and 4 to 5 the chair alone.
    struct Case {
        bool rectangle;
        Vector3 a, b;
        Labels expected;
        const char* why;
    } cases[] = {
        {false, {4.5f, 1.5f, 0}, {}, {"Chair"}, "on the chair alone"},
        {false, {1, 1.5f, 0}, {}, {"Stool"}, "on the stool alone"},
        {false, {3.5f, 1.5f, 0}, {}, {"Chair"}, "where both are, the nearer"},
        {false, {5.05f, 1.5f, 0}, {}, {"Chair"}, "on the chair's edge, a share of the central pixels is enough"},
        {false, {8, 1.5f, 0}, {}, {}, "empty space clears"},
        {true, {0.5f, 0.5f, 0}, {4.8f, 2.8f, 0}, {"Chair", "Stool"}, "a rectangle over both, each once"},
        {true, {4.2f, 0.5f, 0}, {4.8f, 2.8f, 0}, {"Chair"}, "a rectangle over the chair alone"},
        {true, {6, 0.5f, 0}, {8, 2.8f, 0}, {}, "an empty rectangle"},
    };
    // All cases run in one fixture without a reset, so their order matters. A plain gesture
    // replaces the earlier selection, and the two empty cases each follow one that selected
    // something, so they really show a clearing.
    for (const Case& c : cases) {
        if (c.rectangle)
            t.rectangle(c.a, c.b);
        else
            t.click(c.a);
        Labels got = t.selected();
        Labels expected = c.expected;
        // Sorted on both sides because a rectangle's result is checked as a set. An entry selected
        // twice would still fail, since the lists would differ in length.
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << c.why;
    }
}

TEST(StageViewSelection, ShiftAddsControlRemovesAndNoChangeRunsNoCommand) {
    SelectFixture t;
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    const Vector3 chair(4.5f, 1.5f, 0), stool(1, 1.5f, 0), empty(8, 1.5f, 0);
    // `undoSteps` is the total so far and not the number added by the step. A row that repeats the
    // number of the row above therefore says that this click recorded nothing.
    struct Step {
        bool shift, control;
        Vector3 at;
        std::vector<std::string> expected;
        size_t undoSteps;
        const char* why;
    } steps[] = {
        {false, false, empty, {}, 0, "empty space with nothing selected runs no command"},
        {false, false, chair, {"Chair"}, 1, "a click selects"},
        {false, false, chair, {"Chair"}, 1, "the same click again changes nothing"},
        {true, false, stool, {"Chair", "Stool"}, 2, "Shift adds"},
        {true, false, chair, {"Chair", "Stool"}, 2, "Shift on a selected entry runs no command"},
        {false, true, stool, {"Chair"}, 3, "Control removes"},
        {false, true, stool, {"Chair"}, 3, "Control on an unselected entry runs no command"},
        {true, false, empty, {"Chair"}, 3, "Shift in empty space does nothing"},
        {false, false, empty, {}, 4, "empty space clears with one step"},
    };
    for (const Step& s : steps) {
        t.held.shift = s.shift;
        t.held.control = s.control;
        t.click(s.at);
        // Compared without sorting, unlike the rectangle test: Shift has to append, so the stool
        // comes after the chair.
        EXPECT_EQ(t.selected(), s.expected) << s.why;
        EXPECT_EQ(t.f.workspace.undoQueue().size(), s.undoSteps) << s.why;
    }
    t.f.workspace.undoCommand();
    EXPECT_EQ(t.selected(), std::vector<std::string>{"Chair"}) << "undo gives the cleared selection back";
}

TEST(StageViewSelection, AClickThatKeepsTheSelectionRecordsNoStep) {
    SelectFixture t;
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    // A locked entry is still drawn and lies under the pointer, but a click must pass it over. In
    // this test the stool stays locked throughout, so no click on it may change the selection or
    // add a step.
    t.f.entry("Stool")->setLocked(true);
    const Vector3 chair(4.5f, 1.5f, 0), stool(1, 1.5f, 0);
    // The second and fourth rows Shift-click the same locked stool, first with nothing selected
    // and then with the chair selected. Both must leave the selection as it was and record
    // nothing.
    struct Step {
        bool shift;
        Vector3 at;
        std::vector<std::string> expected;
        size_t undoSteps;
        const char* why;
    } steps[] = {
        {false, stool, {}, 0, "a locked entry is not selected: nothing changes"},
        {true, stool, {}, 0, "nor does Shift add it"},
        {false, chair, {"Chair"}, 1, "a click selects"},
        {true, stool, {"Chair"}, 1, "Shift on a locked entry keeps the selection"},
        {false, chair, {"Chair"}, 1, "the selected entry again"},
    };
    for (const Step& s : steps) {
        t.held.shift = s.shift;
        t.click(s.at);
        EXPECT_EQ(t.selected(), s.expected) << s.why;
        EXPECT_EQ(t.f.workspace.undoQueue().size(), s.undoSteps) << s.why;
    }
}

TEST(StageViewSelection, AWireframeViewNeedsALine) {
    SelectFixture t;
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    // Replaces the fast-quality mode set by the fixture. In wireframe only the drawn lines can be
    // hit, so the point that selects the chair in the other tests finds nothing here, while x = 5,
    // the chair's right side, does.
    t.camera->setCameraRenderMode(StageEntryCameraRenderModeWireframe);
    t.click({4.5f, 1.5f, 0});
    EXPECT_TRUE(t.selected().empty()) << "inside the chair's outline, off its lines";
    t.click({5.0f, 1.5f, 0});
    EXPECT_EQ(t.selected(), std::vector<std::string>{"Chair"}) << "on the chair's right edge";
}

// ---- Drawing ------------------------------------------------------------------------------------------

namespace {

// Plain alpha blending, channel by channel, rounded to the nearest integer. With `alpha` 0.75, a
// red of 230 over 100 gives 172.5 + 25 = 197.5, so 198; a green of 0 over 100 gives 25.
QColor mix(QColor top, float alpha, QColor under) {
    auto c = [&](int t, int u) { return int(std::lround(t * alpha + u * (1.0f - alpha))); };
    return QColor(c(top.red(), under.red()), c(top.green(), under.green()), c(top.blue(), under.blue()));
}

::testing::AssertionResult close(QColor a, QColor b, int tolerance = 6) {
    // Compares red, green and blue separately and ignores alpha. A difference equal to the
    // tolerance still passes, which leaves room for rounding and blending in the renderer. The
    // failure text names both colours.
    if (std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
        std::abs(a.blue() - b.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.name().toStdString() << " is not " << b.name().toStdString();
}

} // namespace

TEST(StageViewTools, TheManipulatorIsDrawnWithItsHiddenPartsFainter) {
    ToolFixture t(StageToolMode::Translate);
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    t.camera->setCameraRenderMode(StageEntryCameraRenderModeFastQuality);
    const std::shared_ptr<StageEntry> chair = t.f.entry("Chair");
    // The manipulator stands on the chair's pivot, moved into the middle of
    // the box; its X arrow runs 120 pixels along +X, behind the chair's
    // front face up to the chair's right side.
    chair->setRotationPivotPoint(Vector3(1, 1.5f, 2));
    // The pivot has just been changed on the entry, so a paint is needed before the manipulator
    // stands at the new place and its pixels can be sampled.
    t.pane->repaintGL();
    const Vector2 o = t.onScreen(chair->worldRotationPivotPoint()), x = t.screenAxis(Vector3(1, 0, 0));
    G3D::AABox box;
    chair->boundingBox(box, false, false, true);
    const Vector2 chairRight = t.onScreen(box.high());
    // Both sample points are measured from the pivot to the chair's right side, so they follow the
    // pane's scale. At 40 pixels from pivot to side, the hidden sample is 30 pixels out and the
    // visible one 60 pixels out.
    const float inside = (chairRight.x - o.x) * 0.75f;  // behind the chair, past the centre square
    const float outside = (chairRight.x - o.x) + 20.0f; // past it, on the background
    // Takes two pictures of the same view, the second with the selection cleared and so without
    // the manipulator. The second gives the colour beneath the arrow, which the blend at the
    // hidden point needs as its lower layer.
    const QImage with = t.f.grab(0);
    t.f.stage("A").stageEntriesSelected().clear();
    const QImage without = t.f.grab(0);
    auto at = [](const QImage& image, Vector2 p) { return QColor(image.pixel(int(p.x), int(p.y))); };
    const QColor red(230, 0, 0), cyan(0, 230, 230);
    // The visible part has to be the plain red. The hidden part is expected as three quarters of
    // that red over whatever the chair shows at the same pixel, so the check does not assume a
    // colour for the chair.
    const Vector2 seen = o + x * outside, hidden = o + x * inside;
    EXPECT_TRUE(close(at(with, seen), red)) << "the arrow in front of the background";
    EXPECT_TRUE(close(at(with, hidden), mix(red, 0.75f, at(without, hidden))))
        << "behind the chair at 75 %: " << at(without, hidden).name().toStdString();
    // The free-move square, 10 pixels around the origin, drawn in 2D: never hidden.
    EXPECT_TRUE(close(at(with, o + Vector2(10, 4)), cyan));
    stageview::saveArtefact(with, "StageViewTools-manipulator");
}

// ---- Overlays -------------------------------------------------------------------------------------------

namespace {

// A pane 801 render pixels wide at scale 1: the transform overlays' column
// runs from 750 to 786; the translate rows start at 226, the rotate rows at 351.
struct OverlayFixture : ToolFixture {
    // Uses the Select tool, so no manipulator handle competes with the overlays for a press. The
    // overlays are switched on in the preferences first and then painted, since the points below
    // are read from the pane's layout.
    OverlayFixture() : ToolFixture(StageToolMode::Select) {
        if (!f.ok()) return;
        StagePreferences& prefs = *f.app.memoryPreferences().stage();
        prefs.setShowTransformOverlay(true);
        prefs.setShowNavigationOverlay(true);
        pane->repaintGL();
    }
    float R() const { return pane->overlayWidth(); }
    // Near the lower left (axis part) or upper right (screen part) of a row.
    Vector2 rowPoint(int overlay, int row, bool axisPart) const {
        // The rows are stacked without gaps: for overlay 0 they span 226 to 265, 265 to 300 and
        // 300 to 339, and for overlay 1 the same shifted down by 125. `row` runs 0, 1, 2 for X, Y
        // and Z.
        const float top = (overlay == 0 ? 225.0f : 350.0f) + (row == 0 ? 1.0f : row == 1 ? 40.0f : 75.0f);
        const float bottom = (overlay == 0 ? 225.0f : 350.0f) + (row == 0 ? 40.0f : row == 1 ? 75.0f : 114.0f);
        // Each row is split between an axis part and a screen part, so the point stays 2 pixels
        // inside opposite corners. In a pane 801 wide, row 0 of overlay 0 gives (753, 263) for the
        // axis part and (783, 228) for the screen part.
        return axisPart ? Vector2(R() - 48, bottom - 2) : Vector2(R() - 18, top + 2);
    }
};

} // namespace

TEST(StageViewOverlays, TranslateOverlayAxisPartMovesATenthOfAUnitAPixel) {
    OverlayFixture t;
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    // The column is placed from the right edge, so a different pane width would send every press
    // in these tests elsewhere. Stopping here gives a clearer failure than a drag that moved
    // nothing.
    ASSERT_EQ(t.R(), 801.0f);
    const std::shared_ptr<StageEntry> chair = t.f.entry("Chair");
    const Vector3 start = chair->translation();
    // The entity's position is kept apart from the entry's, since the preview is compared with
    // where the entity stood and the command with what the entry stored.
    const Vector3 shown = chair->entity()->frame().translation;
    const std::string before = stageRecord(t.f.stage("A"));
    const Vector2 a = t.rowPoint(0, 0, true);
    send(t.pane, QEvent::MouseButtonPress, QPointF(a.x, a.y), Qt::LeftButton);
    send(t.pane, QEvent::MouseMove, QPointF(a.x + 30, a.y), Qt::LeftButton);
    EXPECT_EQ(chair->translation(), start) << "the preview changes no entry";
    EXPECT_TRUE(near(chair->entity()->frame().translation, shown + Vector3(3, 0, 0), 1e-4f));
    // The preview is computed from the press point and not from the previous motion: 30 pixels
    // show 3 units, and 50 pixels then show 5, not 3 + 5 = 8.
    send(t.pane, QEvent::MouseMove, QPointF(a.x + 50, a.y), Qt::LeftButton);
    EXPECT_TRUE(near(chair->entity()->frame().translation, shown + Vector3(5, 0, 0), 1e-4f)) << "never accumulates";
    send(t.pane, QEvent::MouseButtonRelease, QPointF(a.x + 50, a.y), Qt::NoButton);
    EXPECT_TRUE(near(chair->translation(), start + Vector3(5, 0, 0), 1e-4f));
    // Runs before the second drag because it needs the queue to hold a single step. Its final redo
    // leaves the chair at +5 in X, which is why the check for the Y row still contains that 5.
    expectOneUndoStep(t, before, "Translate Stage Entrys");

    // Leftwards on the Y row moves down.
    const Vector2 y = t.rowPoint(0, 1, true);
    drag(t.pane, y, y - Vector2(20, 0), 2);
    EXPECT_TRUE(near(chair->translation(), start + Vector3(5, -2, 0), 1e-4f)) << chair->translation().toString();
}

// The screen part works at the scale of the view: 40 pixels of pointer are 40 pixels of chair, so
// the distance is 40 divided by the pixels per unit. The axis part of the same row would give a
// fixed 4 units instead, whatever the zoom.
TEST(StageViewOverlays, TheScreenPartFollowsThePointerAtTheEntrysDepth) {
    OverlayFixture t;
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    const std::shared_ptr<StageEntry> chair = t.f.entry("Chair");
    const Vector3 start = chair->translation();
    const Vector2 a = t.rowPoint(0, 0, false);
    drag(t.pane, a, a + Vector2(40, 0), 2);
    // 40 pixels across the orthographic front camera (to a fifth of a pixel:
    // the move goes through the float projection and back).
    EXPECT_TRUE(near(chair->translation(), start + Vector3(40.0f / t.pixelsPerUnit(), 0, 0), 0.01f))
        << chair->translation().toString() << " from " << start.toString() << " at " << t.pixelsPerUnit();
}

TEST(StageViewOverlays, RotateOverlayTurnsATenthOfARadianAPixel) {
    OverlayFixture t;
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    const std::shared_ptr<StageEntry> chair = t.f.entry("Chair");
    const Vector3 pivot = chair->worldRotationPivotPoint();
    const std::string before = stageRecord(t.f.stage("A"));
    // The middle row of the rotate overlay, which turns about Y. Ten pixels at a tenth of a radian
    // each make one radian, about 57 degrees, split here into two motions to show that the result
    // does not depend on them.
    const Vector2 a = t.rowPoint(1, 1, true);
    drag(t.pane, a, a + Vector2(10, 0), 2);
    G3D::Matrix3 r;
    chair->rotation(r);
    EXPECT_TRUE(r.fuzzyEq(G3D::Matrix3::fromAxisAngle(Vector3(0, 1, 0), 1.0f), 1e-4f)) << "one radian about Y";
    // Turning about any other point would also give the right rotation matrix, so the pivot is
    // checked separately.
    EXPECT_TRUE(near(chair->worldRotationPivotPoint(), pivot, 1e-3f));
    expectOneUndoStep(t, before, "Rotate Stage Entrys");
}

TEST(StageViewOverlays, ALockedEntryMovesInThePreviewAndByTheCommand) {
    OverlayFixture t;
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    const std::shared_ptr<StageEntry> chair = t.f.entry("Chair");
    // Locked after the fixture has selected it. The lock keeps a click from picking an entry, but
    // it does not stop an overlay drag from transforming one that is already selected, either in
    // the preview or at the release.
    chair->setLocked(true);
    const Vector3 start = chair->translation(), shown = chair->entity()->frame().translation;
    const std::string before = stageRecord(t.f.stage("A"));
    const Vector2 a = t.rowPoint(0, 0, true);
    send(t.pane, QEvent::MouseButtonPress, QPointF(a.x, a.y), Qt::LeftButton);
    send(t.pane, QEvent::MouseMove, QPointF(a.x + 50, a.y), Qt::LeftButton);
    EXPECT_NE(chair->entity()->frame().translation, shown) << "the preview moves it";
    send(t.pane, QEvent::MouseButtonRelease, QPointF(a.x + 50, a.y), Qt::NoButton);
    EXPECT_NE(chair->translation(), start) << "the command moves it";
    EXPECT_TRUE(chair->locked());
    expectOneUndoStep(t, before, "Translate Stage Entrys");
}

TEST(StageViewOverlays, ABuiltInCameraNamedFirstMovesOnlyAtTheReleaseAndStopsAWorldTurn) {
    OverlayFixture t;
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    const std::shared_ptr<StageEntry> chair = t.f.entry("Chair");
    const std::shared_ptr<StageEntryCamera> edit = t.f.stage("A").editCamera();
    std::deque<std::string>& selection = t.f.stage("A").stageEntriesSelected();
    // Puts the camera ahead of the chair, because the position in the list matters: the first
    // entry decides whether a turn about a world axis can run at all.
    selection.push_front(edit->uuid());
    const Vector3 chairAt = chair->translation(), chairShown = chair->entity()->frame().translation;
    const Vector3 editAt = edit->translation();
    // The camera may have no engine entity. In that case an empty frame stands in, and the
    // comparison further down is left out.
    const G3D::CoordinateFrame editShown = edit->entity() ? edit->entity()->frame() : G3D::CoordinateFrame();

    const Vector2 a = t.rowPoint(0, 0, true);
    send(t.pane, QEvent::MouseButtonPress, QPointF(a.x, a.y), Qt::LeftButton);
    send(t.pane, QEvent::MouseMove, QPointF(a.x + 50, a.y), Qt::LeftButton);
    EXPECT_TRUE(near(chair->entity()->frame().translation, chairShown + Vector3(5, 0, 0), 1e-4f));
    if (edit->entity())
        EXPECT_TRUE(edit->entity()->frame().fuzzyEq(editShown)) << "the built-in camera is not previewed";
    send(t.pane, QEvent::MouseButtonRelease, QPointF(a.x + 50, a.y), Qt::NoButton);
    EXPECT_TRUE(near(chair->translation(), chairAt + Vector3(5, 0, 0), 1e-4f));
    // The preview passes over the built-in camera, while the command at the release treats both
    // entries alike. So the camera jumps by the same 5 units in one go when the button is let up.
    EXPECT_TRUE(near(edit->translation(), editAt + Vector3(5, 0, 0), 1e-4f)) << "the command moves it";

    struct Case {
        bool worldAxis;
        size_t steps;
        const char* why;
    } cases[] = {
        {true, 0, "a world-axis turn needs an entry of the stage named first"},
        {false, 1, "a camera-axis turn does not"},
    };
    for (const Case& c : cases) {
        // Counted afresh for each case, because the translation above and the earlier cases leave
        // their steps in the queue. The expectation is only about what this one drag adds.
        const size_t before = t.f.workspace.undoQueue().size();
        // The flag also picks the half of the row: the axis part turns about the world's Y axis
        // and the screen part about the camera's. With a built-in camera first in the selection,
        // only the second one records a step.
        const Vector2 r = t.rowPoint(1, 1, c.worldAxis);
        drag(t.pane, r, r + Vector2(10, 0), 2);
        EXPECT_EQ(t.f.workspace.undoQueue().size(), before + c.steps) << c.why;
    }
}

// Navigation has a click mode: a press and release on an item keeps it on, and drags anywhere in
// the pane then steer the camera. The history stays empty until a plain click ends the mode, so
// several drags undo together.
TEST(StageViewOverlays, AClickLatchesANavigationItemAndTheNextClickCommits) {
    OverlayFixture t;
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    t.pane->setViewCamera(0);
    const std::shared_ptr<StageEntryCamera> panelCamera = t.f.camera(0);
    const Vector3 p0 = panelCamera->camera()->frame().translation;
    const std::string before = stageRecord(t.f.stage("A"));
    // The dolly item: 15 + 100 to 15 + 146 down the navigation column.
    const Vector2 dolly(t.R() - 40, 140);
    // Pressed and released 4 pixels apart, at the limit that still counts as a click. y = 140 lies
    // within the item's span from 115 to 161.
    send(t.pane, QEvent::MouseButtonPress, QPointF(dolly.x, dolly.y), Qt::LeftButton);
    send(t.pane, QEvent::MouseButtonRelease, QPointF(dolly.x + 4, dolly.y), Qt::NoButton);
    EXPECT_TRUE(t.pane->navigationLatched()) << "a release within 4 pixels latches";
    EXPECT_EQ(t.pane->navigationMode(), 3);
    EXPECT_TRUE(t.f.workspace.undoQueue().empty());
    // Dragging anywhere with the left button dollies.
    drag(t.pane, {200, 200}, {300, 200}, 5);
    EXPECT_TRUE(t.pane->navigationLatched()) << "a drag keeps the latch";
    // Reads the engine camera's frame, since the navigation is shown there before anything is
    // recorded.
    EXPECT_FALSE(near(panelCamera->camera()->frame().translation, p0, 1e-3f));
    EXPECT_TRUE(t.f.workspace.undoQueue().empty());
    // A plain click commits the whole navigation as one step.
    send(t.pane, QEvent::MouseButtonPress, QPointF(100, 100), Qt::LeftButton);
    send(t.pane, QEvent::MouseButtonRelease, QPointF(100, 100), Qt::NoButton);
    EXPECT_FALSE(t.pane->navigationLatched());
    EXPECT_EQ(t.pane->navigationMode(), 0);
    EXPECT_EQ(int(t.pane->stageApp()->viewOverlays()->cameraNavOverlayRollover()), 0)
        << "the item goes dark with the commit, not at the next move";
    // `before` was taken ahead of the latch, so one undo has to take back the whole dolly and not
    // only its last motion.
    expectOneUndoStep(t, before, "Panel Camera Transform");
}

TEST(StageViewOverlays, TheRolloverFollowsThePointerOverTheColumn) {
    OverlayFixture t;
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    DrawGL2StageViewOverlays& overlays = *t.pane->stageApp()->viewOverlays();
    // Plain hovers with no button down. The highlight is decided by both coordinates: at x = 300
    // the pointer is left of the column, and each highlight has to go out although the height is
    // unchanged.
    send(t.pane, QEvent::MouseMove, QPointF(t.R() - 40, 100), Qt::NoButton);
    EXPECT_EQ(int(overlays.cameraNavOverlayRollover()), 9);
    send(t.pane, QEvent::MouseMove, QPointF(300, 100), Qt::NoButton);
    EXPECT_EQ(int(overlays.cameraNavOverlayRollover()), 0);
    // 300 is within the translate rows, which run from 226 to 339, so this move lights the
    // translate overlay and not a navigation item.
    send(t.pane, QEvent::MouseMove, QPointF(t.R() - 40, 300), Qt::NoButton);
    EXPECT_TRUE(overlays.translateOverlayHighlight);
    send(t.pane, QEvent::MouseMove, QPointF(300, 300), Qt::NoButton);
    EXPECT_FALSE(overlays.translateOverlayHighlight);
}

// ---- Drops ----------------------------------------------------------------------------------------------

namespace {

// Stands in for the message window: it keeps each text and answers at once, so a drop that reports
// something does not block the test, and the texts can be checked afterwards.
struct RecordingPresenter : MessagePresenter {
    std::vector<std::string> texts;
    MessageAnswer show(const MessageNotice& notice) override {
        texts.push_back(notice.text.toStdString());
        return {true, false};
    }
};

// Enter, move and drop of `data` on the pane; whether the enter was accepted.
bool dropOn(QStageGLWidget* w, QMimeData* data) {
    const QPoint at(200, 200);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &enter);
    // A widget that refuses the enter gets neither moves nor a drop, so the helper stops here and
    // returns false. The caller can then check that the highlight stayed off and nothing was
    // imported.
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
    // The highlight has to be on between the move and the drop and off after it. Both checks let
    // the test go on, so a highlight fault does not hide the result of the import.
    EXPECT_TRUE(w->dropHighlight()) << "an acceptable drag lights the pane";
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &drop);
    EXPECT_FALSE(w->dropHighlight()) << "the drop puts the highlight out";
    return true;
}

// Counts the entries of model type and passes over empty slots in the map. The tests compare this
// number before and after a drop, so the models already in the stage do not matter.
size_t models(Stage& s) {
    size_t n = 0;
    for (const auto& [uuid, e] : s.stageEntries())
        if (e && e->type() == StageEntryTypeModel) ++n;
    return n;
}

} // namespace

// Only the asset library's two formats are taken: model files dragged from
// the file manager are refused like any other drag. Two geometry assets
// import as one step that one undo takes back.
TEST(StageViewDrops, OnlyAssetsImportAndFilesAreRefused) {
    ToolFixture t(StageToolMode::Select);
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    RecordingPresenter presenter;
    t.pane->setPresenter(&presenter);
    Stage& s = t.f.stage("A");
    const size_t before = models(s);
    const QString box = QString::fromStdString(t.f.objPath);

    QMimeData text;
    text.setText("hello");
    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(box + ".txt")});
    QMimeData modelFile;
    modelFile.setUrls({QUrl::fromLocalFile(box)});
    // The three refused payloads are plain text, a link to a file of another type, and a link to
    // the very model file that the assets below use. The last one shows that the format of the
    // drag decides and not the file behind it.
    for (QMimeData* refused : {&text, &other, &modelFile}) {
        EXPECT_FALSE(dropOn(t.pane, refused)) << refused->urls().size();
        EXPECT_FALSE(t.pane->dropHighlight());
    }
    EXPECT_EQ(models(s), before);
    EXPECT_TRUE(t.f.workspace.undoQueue().empty());

    // The drag carries only the kind and key of each asset, so the keys must be known to the
    // application beforehand. Both lead to the same file, and yet they have to give two separate
    // models.
    for (const char* key : {"{g1}", "{g2}"}) {
        auto asset = std::make_shared<AssetEntry>();
        asset->type = AssetEntryType::Geometry;
        asset->path = t.f.objPath;
        t.f.app.assets()[key] = asset;
    }
    // Taken after the refused drops and before the accepted one, so the comparison after the undo
    // covers exactly the import.
    const std::string record = stageRecord(s);
    QMimeData two;
    two.setData(AssetsDragPayload::listMimeType,
                QByteArray::fromStdString(AssetsDragPayload::write({{"Geometry", "{g1}"}, {"Geometry", "{g2}"}})));
    ASSERT_TRUE(dropOn(t.pane, &two));
    EXPECT_EQ(models(s), before + 2);
    ASSERT_EQ(t.f.workspace.undoQueue().size(), 1u);
    EXPECT_EQ(t.f.workspace.newestUndoName(), "Import Geometry Assets");
    t.f.workspace.undoCommand();
    EXPECT_EQ(models(s), before) << "one undo takes both models back";
    EXPECT_EQ(stageRecord(s), record);
    EXPECT_TRUE(presenter.texts.empty());
}

TEST(StageViewDrops, IgnoredAndUnreadableAssetListsAreReported) {
    ToolFixture t(StageToolMode::Select);
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    RecordingPresenter presenter;
    t.pane->setPresenter(&presenter);
    auto asset = std::make_shared<AssetEntry>();
    asset->type = AssetEntryType::Geometry;
    asset->path = t.f.objPath;
    t.f.app.assets()["{g1}"] = asset;
    // The list below mixes three outcomes. The image has an unsupported kind and is counted in the
    // message, the key `{nowhere}` is not among the assets and is skipped without being counted,
    // and `{g1}` is imported. That gives one message, a count of 1 and one new model.
    const size_t before = models(t.f.stage("A"));
    QMimeData list;
    list.setData(AssetsDragPayload::listMimeType,
                 QByteArray::fromStdString(
                     AssetsDragPayload::write({{"Image", "{i1}"}, {"Geometry", "{nowhere}"}, {"Geometry", "{g1}"}})));
    ASSERT_TRUE(dropOn(t.pane, &list));
    ASSERT_EQ(presenter.texts.size(), 1u);
    EXPECT_EQ(presenter.texts[0], "1 Assets ignored.\n\nUnsupported type for destination.");
    EXPECT_EQ(models(t.f.stage("A")), before + 1) << "the known geometry asset is imported, the unknown one skipped";
    EXPECT_EQ(t.f.workspace.newestUndoName(), "Import Geometry Files");
    QMimeData broken;
    // The length of 7 is passed explicitly because the data contains zero bytes, at which a plain
    // C string would end.
    broken.setData(AssetsDragPayload::listMimeType, QByteArray("\x05\x00\x00\x00Geo", 7));
    // The drop is accepted all the same, because the enter looks at the format and not at the
    // content. The problem shows only when the list is read, and then has to be reported as a
    // second message.
    ASSERT_TRUE(dropOn(t.pane, &broken));
    ASSERT_EQ(presenter.texts.size(), 2u);
    EXPECT_NE(presenter.texts[1].find("could not be read"), std::string::npos) << presenter.texts[1];
}

// ---- Magic transform ------------------------------------------------------------------------------------

namespace {

// The magic-transform tool, active, over the chair (front face z = 4, x 3..5,
// y 0..3) and the stool (front face z = 0, x 0..4, y 0..3).
struct MagicFixture : ToolFixture {
    // The tool's own switches are set after the base has chosen the tool, and the paint comes last
    // so that the first hover already works with them. Showing the object is off by default here;
    // a test that wants the preview turns it on.
    explicit MagicFixture(const std::string& selected) : ToolFixture(StageToolMode::MagicTransform, selected) {
        if (!f.ok()) return;
        const std::shared_ptr<StageEntry> stool = f.entry("Stool");
        stool->setVisibility(true);
        stool->updateEntryDetails();
        tools->setMagicTransformActive(true);
        tools->setMagicTransformRotate(true);
        tools->setMagicTransformTranslate(true);
        tools->setMagicTransformShowObject(false);
        tools->setMagicTransformShowLine(true);
        pane->repaintGL();
    }
    MagicTransformUtils& magic() { return *pane->manipulators()->magicTransform(); }
    void moveTo(Vector2 p) { send(pane, QEvent::MouseMove, QPointF(p.x, p.y), Qt::NoButton); }
    // The world ray through a pane pixel, from the camera's own numbers.
    G3D::Ray ray(const std::shared_ptr<StageEntryCamera>& c, Vector2 p) const {
        // Rebuilds the view from the camera's frame, clip planes and width or field of view, so
        // the expected point comes from a calculation independent of what the tool picked.
        const G3D::CoordinateFrame frame = c->camera()->frame();
        TransformManipulatorRules::View view;
        if (c->cameraType() == StageEntryCameraTypeOrthographic) {
            view = TransformManipulatorRules::orthographicView(frame, c->cameraOrthographicWidth(), c->cameraNearClip(),
                                                               c->cameraFarClip(), pane->viewportWidth(),
                                                               pane->viewportHeight());
        } else {
            float fov;
            G3D::FOVDirection d;
            c->camera()->getFieldOfView(fov, d);
            view = TransformManipulatorRules::perspectiveView(frame, fov, d == G3D::FOVDirection::HORIZONTAL,
                                                              c->cameraNearClip(), c->cameraFarClip(),
                                                              pane->viewportWidth(), pane->viewportHeight());
        }
        // Unprojects the pixel at depths 0 and 1, the two ends of the depth range, and runs the
        // ray from the first to the second. This works for both kinds of camera: orthographic rays
        // differ in their origins, perspective ones in their directions.
        const Vector3 a = view.unproject(Vector3(p.x, p.y, 0)), b = view.unproject(Vector3(p.x, p.y, 1));
        return G3D::Ray(a, b - a);
    }
};

Vector3 onPlaneZ(const G3D::Ray& r, float z) {
    // Solves for the distance along the ray where z reaches the plane. From z = 14 with a
    // direction of -1 in z, the plane z = 4 gives t = 10. The ray must not run parallel to the
    // plane, which the cameras looking along Z ensure. The direction need not have length 1.
    const float t = (z - r.origin().z) / r.direction().z;
    return r.origin() + r.direction() * t;
}

} // namespace

TEST(StageViewMagicTransform, PicksThePointAndNormalUnderThePointer) {
    // Selects an entry other than the chair and the stool. The tool leaves the selection out of
    // its pick, so with the chair selected the cases aimed at it would hit something else.
    MagicFixture t("Marker");
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    const std::shared_ptr<StageEntryCamera> edit = t.f.stage("A").editCamera();
    // Puts the edit camera 14 units out on Z, level with the point it looks at, so that it faces
    // both boxes squarely and their front faces keep the normal (0, 0, 1).
    edit->setTranslation(Vector3(3.5f, 1.5f, 14), false);
    edit->setCameraLookAtPos(Vector3(3.5f, 1.5f, 0), true, false, Vector3(0, 1, 0));
    edit->updateEntryFrame();
    struct Case {
        int camera;
        Vector3 aim; // the world point the pointer is put over
        bool hit;
        float z; // the face plane hit
        const char* why;
    } cases[] = {
        {FrontCamera, {4.5f, 1.5f, 0}, true, 4, "orthographic: the chair's front face"},
        {FrontCamera, {1.0f, 2.5f, 0}, true, 0, "orthographic: the stool's face"},
        {FrontCamera, {3.5f, 0.5f, 0}, true, 4, "orthographic: the nearer of the two"},
        {FrontCamera, {8.0f, 1.5f, 0}, false, 0, "orthographic: background"},
        {1, {4.5f, 1.5f, 4}, true, 4, "perspective: the chair's front face"},
        {1, {1.0f, 2.5f, 0}, true, 0, "perspective: the stool beside it"},
        {1, {4.2f, 2.8f, 4}, true, 4, "perspective: near the chair's corner"},
        {1, {9.0f, 1.5f, 0}, false, 0, "perspective: background"},
    };
    for (const Case& c : cases) {
        t.pane->setViewCamera(c.camera);
        t.pane->repaintGL();
        const std::shared_ptr<StageEntryCamera> camera = t.f.camera(c.camera);
        // The pointer pixel over the aim point, and the ray through that pixel.
        const G3D::CoordinateFrame frame = camera->camera()->frame();
        // The direction from the eye to the aim point. For the perspective camera all rays pass
        // through the eye, so the pixel whose ray has the closest direction is the one over the
        // aim.
        const G3D::Ray toAim(frame.translation, c.aim - frame.translation);
        Vector2 p;
        if (c.camera == FrontCamera) {
            p = t.onScreen(c.aim);
        } else {
            // Found by walking the pixels: the one whose ray passes nearest the aim.
            float best = 1e9f;
            // Tries every second pixel in both directions, which leaves the pointer up to a pixel
            // off the aim. That does no harm, because the expected point is computed from the
            // chosen pixel and not from the aim.
            for (int y = 0; y < t.pane->viewportHeight(); y += 2)
                for (int x = 0; x < t.pane->viewportWidth(); x += 2) {
                    const G3D::Ray r = t.ray(camera, Vector2(float(x), float(y)));
                    const float d = (r.direction() - toAim.direction()).length();
                    if (d < best) {
                        best = d;
                        p = Vector2(float(x), float(y));
                    }
                }
        }
        // Brought to whole pixels before both the move and the expected ray, so the tool and the
        // calculation speak of the same pixel.
        p = Vector2(std::floor(p.x), std::floor(p.y));
        t.moveTo(p);
        EXPECT_EQ(t.magic().picked(), c.hit) << c.why;
        if (!c.hit) {
            // A miss must also clear the picked position. The cases share one fixture, so a value
            // left from the hit before would show up here.
            EXPECT_EQ(t.magic().pickedPosition().xyz(), Vector3()) << c.why;
            continue;
        }
        // The hit lies where the pixel's own ray meets the face, at z = 4 for the chair and z = 0
        // for the stool. That also tells the nearer box from the one behind it where the two
        // overlap.
        const Vector3 expected = onPlaneZ(t.ray(camera, p), c.z);
        EXPECT_TRUE(near(t.magic().pickedPosition().xyz(), expected, 5e-3f))
            << c.why << ": " << t.magic().pickedPosition().xyz().toString() << " expected " << expected.toString();
        EXPECT_TRUE(near(t.magic().pickedNormal().xyz(), Vector3(0, 0, 1), 1e-3f))
            << c.why << ": " << t.magic().pickedNormal().xyz().toString();
    }
}

TEST(StageViewMagicTransform, APressStandsTheSelectionOnTheSurfaceBehindIt) {
    MagicFixture t("Chair");
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    // The fixture leaves this off; with it on, a hover already shows the chair in its new place
    // through the engine entity.
    t.tools->setMagicTransformShowObject(true);
    const std::shared_ptr<StageEntry> chair = t.f.entry("Chair");
    const std::string before = stageRecord(t.f.stage("A"));
    // Over the chair where the stool lies behind it: the chair leaves itself
    // out of the pick and lands on the stool's face, its normal along the
    // chair's own Z axis.
    const Vector2 p = t.onScreen(Vector3(3.5f, 1.5f, 0));
    const Vector3 stored = chair->translation();
    t.moveTo(p);
    ASSERT_TRUE(t.magic().picked());
    // 0 is the stool's face. A value near 4 would mean that the chair had picked its own front
    // face and would climb towards the viewer with each hover.
    EXPECT_NEAR(t.magic().target().position.z, 0.0f, 5e-3f);
    EXPECT_EQ(chair->translation(), stored) << "the move previews only";
    // Column 1 is where the chair's Y axis points. It has to lie along the surface normal, so a
    // chair on an upright face tips over to stand on it.
    EXPECT_TRUE(near(chair->entity()->frame().rotation.column(1), Vector3(0, 0, 1), 1e-4f))
        << "the preview stands it up";
    EXPECT_TRUE(t.f.workspace.undoQueue().empty());
    send(t.pane, QEvent::MouseButtonPress, QPointF(p.x, p.y), Qt::LeftButton);
    send(t.pane, QEvent::MouseButtonRelease, QPointF(p.x, p.y), Qt::NoButton);
    G3D::Matrix3 r;
    chair->rotation(r);
    // Asserted before the comparisons, because the normal is parallel to the chair's own Z axis
    // here, a case in which building axes from cross products can divide by a zero length.
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(r.column(k).isFinite()) << "no NaN reaches the entry";
    EXPECT_TRUE(near(r.column(1), Vector3(0, 0, 1), 1e-4f)) << "the chair's Y axis along the normal";
    EXPECT_TRUE(near(r.column(0), Vector3(1, 0, 0), 1e-4f)) << "a normal along Z keeps the chair's X axis";
    EXPECT_TRUE(near(chair->worldRotationPivotPoint(), t.magic().target().position, 1e-3f)) << "the pivot lands on it";
    EXPECT_FALSE(t.tools->magicTransformActive()) << "the tool ends unless locked";
    // The hover before the press left no step, so the single step comes from the press and
    // release, and its undo also has to take back the rotation.
    expectOneUndoStep(t, before, "Magic Transform Stage Entrys");
}

TEST(StageViewMagicTransform, APressOnNothingEmptiesTheSelection) {
    MagicFixture t("Chair");
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    // x = 9 is to the right of both boxes, which end at 5, so the ray meets nothing. The press
    // then acts like a click on empty space and records the cleared selection as one step.
    const Vector2 p = t.onScreen(Vector3(9, 1.5f, 0));
    send(t.pane, QEvent::MouseButtonPress, QPointF(p.x, p.y), Qt::LeftButton);
    send(t.pane, QEvent::MouseButtonRelease, QPointF(p.x, p.y), Qt::NoButton);
    EXPECT_TRUE(t.f.stage("A").stageEntriesSelected().empty());
    EXPECT_EQ(t.f.workspace.undoQueue().size(), 1u);
    EXPECT_TRUE(t.tools->magicTransformActive()) << "a miss keeps the tool active";
}

TEST(StageViewOverlays, AltAndTheLeftButtonPanWithAManipulatorToolCurrent) {
    ToolFixture t(StageToolMode::Translate);
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    t.pane->setViewCamera(0);
    t.pane->repaintGL();
    QStageGLWidget::Modifiers held;
    held.alt = true;
    // The provider is asked at each event and reads `held` by reference, so Alt counts as down for
    // the whole drag without any key event.
    t.pane->setModifierProvider([&] { return held; });
    const std::shared_ptr<StageEntry> chair = t.f.entry("Chair");
    const Vector3 start = chair->translation();
    const std::string before = stageRecord(t.f.stage("A"));
    // The drag pans the panel camera although the Translate tool is current and the chair is
    // selected, so Alt takes precedence over the tool. The chair's translation and the name of the
    // step show which of the two took the press.
    drag(t.pane, {300, 300}, {360, 320}, 4);
    EXPECT_EQ(chair->translation(), start) << "the tool does not take the press";
    expectOneUndoStep(t, before, "Panel Camera Transform");
}

TEST(StageViewMagicTransform, ASelectedBuiltInCameraKeepsItsFrame) {
    MagicFixture t("Chair");
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    Stage& s = t.f.stage("A");
    const std::shared_ptr<StageEntryCamera> edit = s.editCamera();
    // Selects the camera ahead of the chair, so that the command meets it first and has to pass
    // over it without giving up on the rest of the selection.
    s.stageEntriesSelected().push_front(edit->uuid());
    const Vector3 p0 = edit->translation();
    G3D::Matrix3 r0;
    edit->rotation(r0);
    // A point over the stool alone, whose face is at z = 0. The chair's pivot has to arrive at
    // that depth, as the last check shows.
    const Vector2 p = t.onScreen(Vector3(1, 1.5f, 0));
    send(t.pane, QEvent::MouseButtonPress, QPointF(p.x, p.y), Qt::LeftButton);
    send(t.pane, QEvent::MouseButtonRelease, QPointF(p.x, p.y), Qt::NoButton);
    // Makes sure the command ran at all. A press that did nothing would leave the camera in place
    // as well.
    ASSERT_EQ(t.f.workspace.newestUndoName(), "Magic Transform Stage Entrys");
    G3D::Matrix3 r1;
    edit->rotation(r1);
    EXPECT_TRUE(near(edit->translation(), p0, 1e-4f)) << edit->translation().toString();
    EXPECT_TRUE(r1.fuzzyEq(r0, 1e-4f)) << "not turned to the identity";
    EXPECT_NEAR(t.f.entry("Chair")->worldRotationPivotPoint().z, 0.0f, 5e-3f) << "the chair still lands";
}

TEST(StageViewSelection, ATieOnTheBorderGoesToTheLowerId) {
    SelectFixture t;
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    // The chair's left side (x = 3) falls between the pixel columns whose
    // centres are at 460.5 and 461.5: a click at 461 sees three columns of the
    // stool and three of the chair in its central six. The chair is nearer,
    // so it comes first in the sorted surfaces and has the lower id.
    const Vector2 border = t.onScreen(Vector3(3, 1.5f, 0));
    // Pins the assumption that the pixel counts rest on. At 461 the six columns have centres from
    // 458.5 to 463.5, three on each side of the border. At 460 they run from 457.5 to 462.5, with
    // four on the stool and two on the chair. If the layout shifts the border, the test stops
    // here.
    ASSERT_GT(border.x, 460.5f);
    ASSERT_LT(border.x, 461.0f);
    send(t.pane, QEvent::MouseButtonPress, QPointF(461, border.y), Qt::LeftButton);
    send(t.pane, QEvent::MouseButtonRelease, QPointF(461, border.y), Qt::NoButton);
    EXPECT_EQ(t.selected(), std::vector<std::string>{"Chair"});
    // One pixel to the left the stool has four of the six columns.
    t.f.stage("A").stageEntriesSelected().clear();
    send(t.pane, QEvent::MouseButtonPress, QPointF(460, border.y), Qt::LeftButton);
    send(t.pane, QEvent::MouseButtonRelease, QPointF(460, border.y), Qt::NoButton);
    EXPECT_EQ(t.selected(), std::vector<std::string>{"Stool"});
}

namespace {

// Sends a key down and up directly to the pane, so the pane does not need the keyboard focus. No
// modifier is set, which matters because only the plain key is tested.
void press(QStageGLWidget* w, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &up);
}

} // namespace

TEST(StageViewKeys, ArrowKeysNudgeTheSelectionByTheMoveToolsAmount) {
    struct Case {
        // The mode names the two axes that the keys use: left and right go along the first, down
        // and up along the second. In YZ, for example, Left moves by -2.5 in Y and Up by +2.5 in
        // Z.
        StageToolNudgeMode mode;
        int key;
        Vector3 move;
    } cases[] = {
        {StageToolNudgeMode::XY, Qt::Key_Up, Vector3(0, 2.5f, 0)},
        {StageToolNudgeMode::XY, Qt::Key_Left, Vector3(-2.5f, 0, 0)},
        {StageToolNudgeMode::XZ, Qt::Key_Down, Vector3(0, 0, -2.5f)},
        {StageToolNudgeMode::XZ, Qt::Key_Right, Vector3(2.5f, 0, 0)},
        {StageToolNudgeMode::YZ, Qt::Key_Up, Vector3(0, 0, 2.5f)},
        {StageToolNudgeMode::YZ, Qt::Key_Left, Vector3(0, -2.5f, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " key " << c.key);
        ToolFixture t(StageToolMode::Translate);
        ASSERT_TRUE(t.f.ok()) << t.f.error;
        t.tools->setTranslateNudgeMode(c.mode);
        // An amount other than 1, so a nudge that ignored the setting would not pass.
        t.tools->setTranslateNudgeValue(2.5f);
        const std::shared_ptr<StageEntry> chair = t.f.entry("Chair");
        const Vector3 start = chair->translation();
        const std::string before = stageRecord(t.f.stage("A"));
        press(t.pane, c.key);
        EXPECT_TRUE(near(chair->translation(), start + c.move, 1e-5f)) << chair->translation().toString();
        // No paint comes between the key and this check, so the nudge itself has to bring the
        // manipulator along. Otherwise the next press would look for the arrow at the old place.
        EXPECT_TRUE(near(t.manipulator().initialFrame().translation, chair->worldRotationPivotPoint(), 1e-4f))
            << "the manipulator follows the nudge";
        expectOneUndoStep(t, before, "Translate Stage Entrys");
    }
}

TEST(StageViewKeys, ANudgeInObjectSpaceGoesAlongTheEntrysOwnAxes) {
    ToolFixture t(StageToolMode::Translate);
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    t.tools->setTranslateAxisMode(StageToolAxisMode::Object);
    t.tools->setTranslateNudgeMode(StageToolNudgeMode::XY);
    const std::shared_ptr<StageEntry> chair = t.f.entry("Chair");
    // A quarter turn about Y: the chair's own X is the stage's -Z.
    chair->setRotation(G3D::Matrix3::fromAxisAngle(Vector3(0, 1, 0), float(M_PI / 2)));
    // Read after the turn, so the difference below contains only the nudge. The amount is not set
    // in this test: the expected single unit is the one the settings start with.
    const Vector3 start = chair->translation();
    press(t.pane, Qt::Key_Right);
    EXPECT_TRUE(near(chair->translation(), start + Vector3(0, 0, -1), 1e-4f)) << chair->translation().toString();
}

TEST(StageViewKeys, ArrowsMoveNothingUnlessTheMoveToolIsCurrent) {
    for (StageToolMode tool : {StageToolMode::Select, StageToolMode::Rotate, StageToolMode::Scale}) {
        SCOPED_TRACE(int(tool));
        ToolFixture t(tool);
        ASSERT_TRUE(t.f.ok()) << t.f.error;
        // The whole record is compared, so a nudge that turned or scaled the chair under the
        // Rotate or Scale tool would be caught as well as one that moved it.
        const std::string before = stageRecord(t.f.stage("A"));
        for (int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right}) press(t.pane, key);
        EXPECT_EQ(stageRecord(t.f.stage("A")), before);
        EXPECT_TRUE(t.f.workspace.undoQueue().empty());
    }
    ToolFixture t(StageToolMode::Translate);
    ASSERT_TRUE(t.f.ok()) << t.f.error;
    const std::string before = stageRecord(t.f.stage("A"));
    press(t.pane, Qt::Key_PageUp);
    EXPECT_EQ(stageRecord(t.f.stage("A")), before) << "another key nudges nothing";
    EXPECT_TRUE(t.f.workspace.undoQueue().empty());
}

TEST(StageViewKeys, DeleteAndBackspaceDeleteTheSelectedEntries) {
    for (int key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        SCOPED_TRACE(key);
        ToolFixture t(StageToolMode::Select);
        ASSERT_TRUE(t.f.ok()) << t.f.error;
        const std::string before = stageRecord(t.f.stage("A"));
        press(t.pane, key);
        // Looked up by label before the undo helper runs. The marker, which was not selected,
        // shows that the key did not empty the stage.
        EXPECT_FALSE(t.f.stage("A").stageEntryFromlabel("Chair", true)) << "the selected chair is gone";
        EXPECT_TRUE(t.f.stage("A").stageEntryFromlabel("Marker", true)) << "only the selection goes";
        // The undo has to bring the deleted entry back with its full record, and the redo has to
        // remove it again.
        expectOneUndoStep(t, before, "Delete Stage Entrys");
    }
}
