// The stage panes' camera moves from synthetic pointer and wheel events:
// what each navigation mode does and leaves alone, the undo steps of the
// panel camera (a run of wheel zooms is one, a finished drag is one), and
// the framing moves and Reset View.
#include "ApplicationPreferences.h"
#include "G3D/AABox.h"
#include "GLG3D/Camera.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectDefaults.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "StagePreferences.h"
#include "StageViewFixture.h"
#include "UI/QStageCameraFocalLengthMenu.h"
#include "UI/Workspaces/QStageGLWidget.h"
#include "UI/Workspaces/QStageViewWidget.h"
#include "UI/Workspaces/StageCameraNavigation.h"
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <sstream>

using commandtest::stageRecord;
using stageview::StageViewFixture;

namespace {

// A snapshot by value: the camera behind the shared pointer keeps moving, so a test copies what it
// will compare before the next event goes out.
struct Pose {
    G3D::Vector3 lookAt, position, look, up;
    float width = 0;
};

// The members are filled in the order Pose declares them. Position, look and up come from the
// frame of the rendering camera, while the look-at point and the orthographic width are asked of
// the stage entry.
Pose pose(const StageEntryCamera& c) {
    const G3D::CoordinateFrame f = c.camera()->frame();
    return {c.cameraLookAtPos(), f.translation, f.lookVector(), f.upVector(), c.cameraOrthographicWidth()};
}

// The tolerance is an absolute distance in stage units and counts as near itself, so it also
// serves for unit vectors, where 1e-3 is about a thousandth of a radian.
bool near(const G3D::Vector3& a, const G3D::Vector3& b, float eps = 1e-3f) { return (a - b).length() <= eps; }

// A drag in the pane in navigation mode `mode`: modes 1 to 3 by their
// modifier combinations (Alt with the middle, left or right button), the
// others as the navigation overlay chooses them. Ends with the release.
void drag(StageViewFixture& f, int pane, int mode, QPoint from, QPoint to) {
    // Events go straight to the pane's widget, so a drag depends neither on the real pointer nor
    // on window focus. Each one is handled before sendEvent returns, and callers can read the
    // camera right after the call.
    QStageGLWidget* w = f.pane(pane);
    Qt::MouseButton button = Qt::LeftButton;
    if (mode <= 3) {
        // The modifier is held in the fixture's application state. The events themselves carry
        // NoModifier, so the mode has to be found from that state and the button.
        f.app.alt = true;
        button = mode == 1 ? Qt::MiddleButton : mode == 3 ? Qt::RightButton : Qt::LeftButton;
    }
    // Follows Qt's convention for mouse events: a move names no button of its own and reports the
    // pressed ones in `held`, while press and release name the button that changed.
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, from, button);
    // The overlay's mode is put in place after the press and before the first move, so that each
    // motion step of the drag runs in it.
    if (mode > 3) w->setOverlayNavigation(mode, false);
    // Past the overlay's 4 pixels first, then to the end in steps.
    const int steps = 6;
    // Multiplying before dividing makes the last step land exactly on `to`. From (100, 100) to
    // (160, 130) the moves go to (110, 105), (120, 110) and so on, each measured from the start,
    // so no rounding adds up.
    for (int i = 1; i <= steps; ++i) send(QEvent::MouseMove, from + (to - from) * i / steps, button);
    // The release comes with no button held any more, which is what ends the drag and, for the
    // panel camera, completes its undo step.
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    // Let go of Alt again, or a later drag or press in the same fixture would still be read as a
    // modifier combination.
    f.app.alt = false;
}

// A wheel turn without a pixel delta, as a plain mouse sends it. Qt counts in eighths of a degree,
// so 120 is one notch of 15 degrees, and a positive value means turned away from the user.
void wheel(QStageGLWidget* w, int angleY) {
    QWheelEvent e(QPointF(50, 50), QPointF(50, 50), QPoint(0, 0), QPoint(0, angleY), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

// Each case pairs a drag with a check that receives the poses before and after it. The checks name
// both what must change and what must stay, so a mode that also disturbs something else fails too.
TEST(StageViewNavigation, EachModeMovesThePerspectiveCameraAsItShould) {
    struct Case {
        const char* what;
        int mode;
        QPoint from, to;
        std::function<void(const Pose& before, const Pose& after)> check;
    } cases[] = {
        {"move carries camera and look-at point by one vector across the view",
         1,
         {100, 100},
         {160, 130},
         [](const Pose& b, const Pose& a) {
             const G3D::Vector3 d = a.position - b.position;
             EXPECT_GT(d.length(), 0.1f);
             EXPECT_TRUE(near(a.lookAt - b.lookAt, d));
             // No part of the shift lies along the view, so the camera slides in the picture plane
             // and comes no nearer.
             EXPECT_NEAR(d.dot(b.look), 0.0f, 1e-3f);
             EXPECT_TRUE(near(a.look, b.look));
         }},
        {"orbit keeps the look-at point and the distance",
         2,
         {100, 100},
         {160, 130},
         [](const Pose& b, const Pose& a) {
             EXPECT_TRUE(near(a.lookAt, b.lookAt));
             EXPECT_NEAR((a.position - a.lookAt).length(), (b.position - b.lookAt).length(), 1e-3f);
             // Without this a drag that did nothing would pass, since an untouched camera keeps
             // its look-at point and distance as well.
             EXPECT_GT((a.position - b.position).length(), 0.1f);
         }},
        {"dragging right dollies in along the view",
         3,
         {100, 100},
         {160, 100},
         [](const Pose& b, const Pose& a) {
             EXPECT_LT((a.position - a.lookAt).length(), (b.position - b.lookAt).length() - 0.1f);
             EXPECT_TRUE(near(a.look, b.look));
             // The direction of the shift is the look vector itself and not its opposite, so the
             // camera went forwards; the shorter distance above could not tell that from every
             // other path.
             EXPECT_TRUE(near((a.position - b.position).direction(), b.look));
         }},
        {"300 pixels right roll by -1 radian about the view axis",
         4,
         {50, 100},
         {350, 100},
         [](const Pose& b, const Pose& a) {
             EXPECT_TRUE(near(a.position, b.position));
             EXPECT_TRUE(near(a.look, b.look));
             // The up vectors enclose the roll angle: 300 pixels at 300 pixels per radian give 1.
             // The clamp keeps a dot product that rounding pushed just past 1 from turning acos
             // into NaN.
             EXPECT_NEAR(std::acos(std::clamp(double(a.up.dot(b.up)), -1.0, 1.0)), 1.0, 1e-3);
         }},
        {"look 5: horizontal motion turns about the stage's up axis",
         5,
         {100, 100},
         {130, 100},
         [](const Pose& b, const Pose& a) {
             EXPECT_TRUE(near(a.position, b.position));
             // A turn about the vertical axis leaves the height of the look vector alone, whatever
             // the camera's tilt was.
             EXPECT_NEAR(a.look.y, b.look.y, 1e-4f);
             // The expected direction worked out independently: 30 pixels at 300 per radian are
             // 0.1 radian about Y, applied to the look vector from before the drag.
             const G3D::Vector3 turned = G3D::Matrix3::fromEulerAnglesXYZ(0, 30.0f / 300.0f, 0) * b.look;
             EXPECT_TRUE(near(a.look, turned)) << a.look.x << " " << a.look.z;
         }},
        {"look 6: vertical motion tilts",
         6,
         {100, 100},
         {100, 130},
         [](const Pose& b, const Pose& a) {
             EXPECT_TRUE(near(a.position, b.position));
             // Only a noticeable change of height is asked for, in either direction; the exact
             // tilt angle is measured in the straight-down test below.
             EXPECT_GT(std::fabs(a.look.y - b.look.y), 0.01f);
         }},
        {"mode 7 ignores vertical motion",
         7,
         {100, 100},
         {100, 160},
         [](const Pose& b, const Pose& a) {
             EXPECT_TRUE(near(a.position, b.position));
             EXPECT_TRUE(near(a.lookAt, b.lookAt));
         }},
        {"mode 8 ignores horizontal motion",
         8,
         {100, 100},
         {160, 100},
         [](const Pose& b, const Pose& a) {
             EXPECT_TRUE(near(a.position, b.position));
             EXPECT_TRUE(near(a.lookAt, b.lookAt));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh fixture for each case, so no case starts from the camera, the history or the
        // preview flag another one left.
        StageViewFixture f;
        ASSERT_TRUE(f.ok()) << f.error;
        f.view->setLayoutMode(0);
        f.pane(0)->setViewCamera(1);
        const std::shared_ptr<StageEntryCamera> camera = f.camera(1);
        // Taken before the drag because `camera` is the live object the pane moves.
        const Pose before = pose(*camera);
        drag(f, 0, c.mode, c.from, c.to);
        c.check(before, pose(*camera));
        // The edit camera is not the panel's: nothing enters the history.
        EXPECT_TRUE(f.workspace.undoQueue().empty());
        // The moving modes must mark the panel's stage preview as out of date. The cases for modes
        // 7 and 8 drag along the axis they ignore, so nothing moves and the flag is not asked for.
        EXPECT_TRUE(f.panel("A")->stagePreviewChanged() || c.mode >= 7);
    }
}

// Looking straight down the tilt axis (the view's back vector across the
// stage's up axis) is tiny but still the camera's own horizontal axis: the
// tilt keeps the camera's right vector.
TEST(StageViewNavigation, ALookStepStraightDownTiltsAboutTheCamerasOwnAxis) {
    StageViewFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    const std::shared_ptr<StageEntryCamera> camera = f.camera(1);
    camera->setRotationOrder(TransformRotationOrderXYZ, false);
    // A quarter turn down about X with a little heading left in Y. The heading gives the camera a
    // definite right vector that differs from the X axis, so a tilt about a wrong axis shows.
    camera->setRotation(G3D::Vector3(-1.5707964f, 0.3f, 0.0f), false);
    const Pose before = pose(*camera);
    // The precondition of the whole test: the view has to be vertical to within rounding, or the
    // tilt axis would not be tiny.
    ASSERT_NEAR(before.look.y, -1.0f, 1e-6f);
    const G3D::Vector3 right = camera->camera()->frame().rightVector();
    // Calls the navigation directly, without events or locks. Mode 6 takes its amount in the first
    // delta, where the axis lock puts vertical motion, so 30 here stands for 30 pixels downwards
    // or upwards on the screen.
    ASSERT_TRUE(StageCameraNavigation::navigate(*camera, 6, 30, 0, 1, 200, 150));
    const Pose after = pose(*camera);
    EXPECT_TRUE(near(camera->camera()->frame().rightVector(), right, 1e-4f))
        << camera->camera()->frame().rightVector().toString() << " " << right.toString();
    EXPECT_TRUE(near(after.position, before.position));
    // The angle between the old and new view is 30 / 300 = 0.1 radian. Together with the kept
    // right vector this pins the tilt to the camera's own horizontal axis.
    EXPECT_NEAR(std::acos(std::clamp(double(after.look.dot(before.look)), -1.0, 1.0)), 0.1, 1e-3);
}

// The three modifier modes run in turn on one camera, each compared with the pose the one before
// it left: move shifts it, dolly changes its width, orbit does nothing.
TEST(StageViewNavigation, OrthographicCamerasMoveAndDollyOnly) {
    StageViewFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    f.view->setLayoutMode(0);
    f.pane(0)->setViewCamera(3);
    const std::shared_ptr<StageEntryCamera> top = f.camera(3);
    Pose b = pose(*top);
    drag(f, 0, 1, {100, 100}, {160, 130});
    Pose a = pose(*top);
    // Camera and look-at point shift together here as well, so the view direction is kept.
    EXPECT_TRUE(near(a.position - b.position, a.lookAt - b.lookAt));
    EXPECT_GT((a.position - b.position).length(), 0.1f);
    EXPECT_TRUE(near(a.look, b.look));

    b = a;
    drag(f, 0, 3, {100, 100}, {160, 100});
    a = pose(*top);
    // For a parallel projection distance does not change the size of things, so the dolly narrows
    // the visible width and leaves the position where it is.
    EXPECT_LT(a.width, b.width);
    EXPECT_TRUE(near(a.position, b.position));

    b = a;
    drag(f, 0, 2, {100, 100}, {160, 130});
    a = pose(*top);
    EXPECT_TRUE(near(a.position, b.position));
    EXPECT_TRUE(near(a.look, b.look));

    // However far the dolly goes, the view keeps a width.
    for (int i = 0; i < 30; ++i) drag(f, 0, 3, {10, 100}, {700, 100});
    // Thirty drags of 690 pixels each push towards the lower limit. A width of zero or less would
    // leave nothing to project, so the navigation holds it at the minimum.
    EXPECT_GE(top->cameraOrthographicWidth(), StageCameraNavigation::minimumOrthographicWidth);
    for (int i = 0; i < 30; ++i) wheel(f.pane(0), -1200);
    EXPECT_GE(top->cameraOrthographicWidth(), StageCameraNavigation::minimumOrthographicWidth);
}

// The stage is compared as its whole serialized record, so undo and redo have to bring back
// everything the drag touched, not just the camera's position.
TEST(StageViewNavigation, AFinishedDragOfThePanelCameraIsOneUndoStep) {
    StageViewFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    f.view->setLayoutMode(0);
    f.pane(0)->setViewCamera(0);
    const std::string before = stageRecord(f.stage("A"));
    drag(f, 0, 2, {100, 100}, {160, 130});
    const std::string after = stageRecord(f.stage("A"));
    // Guards the rest: if the drag changed nothing, undo and redo would match their records
    // trivially.
    ASSERT_NE(before, after);
    // One press, six moves and one release add up to a single entry in the history.
    ASSERT_EQ(f.workspace.undoQueue().size(), 1u);
    EXPECT_EQ(f.workspace.newestUndoName(), "Panel Camera Transform");
    f.workspace.undoCommand();
    EXPECT_EQ(stageRecord(f.stage("A")), before);
    f.workspace.redoCommand();
    EXPECT_EQ(stageRecord(f.stage("A")), after);
}

TEST(StageViewNavigation, ARunOfWheelZoomsIsOneUndoStepRestoringTheRecord) {
    StageViewFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    f.view->setLayoutMode(0);
    QStageGLWidget* pane = f.pane(0);
    pane->setViewCamera(0);
    const std::shared_ptr<StageEntryCamera> camera = f.camera(0);
    const std::string before = stageRecord(f.stage("A"));
    const Pose b = pose(*camera);
    // Three separate events with no release between them to mark an end; joining them into one
    // step is the work of the undo entries' merge key.
    for (int i = 0; i < 3; ++i) wheel(pane, 120);
    const std::string after = stageRecord(f.stage("A"));
    const Pose a = pose(*camera);
    // Turned away from the user: the perspective camera moves forward, the
    // look-at point stays.
    EXPECT_TRUE(near((a.position - b.position).direction(), b.look));
    EXPECT_TRUE(near(a.lookAt, b.lookAt));
    ASSERT_EQ(f.workspace.undoQueue().size(), 1u);
    EXPECT_EQ(f.workspace.newestUndoName(), "Set Stage Panel Camera Scroll");

    // Cleared by hand, because the zooms have already set it. If it is set after the undo, the
    // undo did it.
    f.panel("A")->setStagePreviewChanged(false);
    f.workspace.undoCommand();
    EXPECT_EQ(stageRecord(f.stage("A")), before);
    // The stage layer shows the camera as it was: it is out of date again.
    EXPECT_TRUE(f.panel("A")->stagePreviewChanged());
    f.workspace.redoCommand();
    EXPECT_EQ(stageRecord(f.stage("A")), after);

    // Another command in between starts a new step.
    f.workspace.undoQueue().back()->setMergeKey("something else");
    wheel(pane, 120);
    EXPECT_EQ(f.workspace.undoQueue().size(), 2u);

    // The edit camera zooms without history; the wheel switched off does nothing.
    pane->setViewCamera(1);
    const Pose e = pose(*f.camera(1));
    wheel(pane, 120);
    EXPECT_EQ(f.workspace.undoQueue().size(), 2u);
    EXPECT_FALSE(near(pose(*f.camera(1)).position, e.position));
    // Mode 0 switches the wheel off. The preference is changed while the pane is alive, so it has
    // to be honoured at the next event.
    f.app.memoryPreferences().stage()->setScrollWheelMode(0);
    const Pose off = pose(*f.camera(1));
    wheel(pane, 120);
    EXPECT_TRUE(near(pose(*f.camera(1)).position, off.position));
}

// The panel's stage may be closed and read again between a zoom and its
// undo (a save and reload, a memory trim): the step reaches the camera the
// panel has then.
TEST(StageViewNavigation, AWheelZoomsUndoReachesTheCameraOfAReloadedStage) {
    StageViewFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    f.view->setLayoutMode(0);
    QStageGLWidget* pane = f.pane(0);
    pane->setViewCamera(0);
    // Looks the entry up anew on each call. Reloading the stage replaces its entries, and a
    // pointer kept from before would go on showing the old camera.
    const auto panelCamera = [&] { return f.entry("panelCamera")->translation(); };
    const G3D::Vector3 before = panelCamera();
    for (int i = 0; i < 2; ++i) wheel(pane, 120);
    const G3D::Vector3 after = panelCamera();
    ASSERT_FALSE(near(after, before));
    ASSERT_EQ(f.workspace.undoQueue().size(), 1u);

    // Drops the loaded stage while the undo entry stays in the queue, so an entry that relied on
    // the old camera object would have no effect on the panel.
    f.unload("A");
    f.panel("A")->closeStage();
    f.workspace.undoCommand();
    // Nothing else here opens the stage, so it is the undo that has loaded it again in order to
    // reach the camera.
    ASSERT_TRUE(f.panel("A")->stageLoaded());
    EXPECT_TRUE(near(panelCamera(), before)) << panelCamera().toString();
    f.workspace.redoCommand();
    EXPECT_TRUE(near(panelCamera(), after)) << panelCamera().toString();
}

// Runs in one fixture from start to end: the chair selected for the first framing is still the
// selection when the orthographic Fit asks for it.
TEST(StageViewNavigation, FramingAndResetView) {
    StageViewFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    f.view->setLayoutMode(0);
    QStageGLWidget* pane = f.pane(0);
    G3D::AABox chair;
    f.entry("Chair")->boundingBox(chair, false, false, true);

    // Frame with the edit camera: it turns to the chair's centre and stands
    // back so that the chair's half diagonal fills half the field of view.
    pane->setViewCamera(1);
    f.select({"Chair"});
    pane->cameraFitSelectedView(StageCameraNavigation::Frame);
    const Pose framed = pose(*f.camera(1));
    EXPECT_TRUE(near(framed.lookAt, chair.center()));
    EXPECT_TRUE(near((chair.center() - framed.position).direction(), framed.look));
    const double r = ((chair.high() - chair.low()) / 2.0f).length();
    // At distance d half the field of view spans d * tan(angle / 2), and setting that equal to r
    // gives the distance. With a field of 90 degrees the tangent is 1 and the camera stands
    // exactly r away.
    EXPECT_NEAR((framed.position - chair.center()).length(),
                r / std::tan(f.camera(1)->camera()->fieldOfViewAngle() / 2.0), 1e-2);
    EXPECT_TRUE(f.workspace.undoQueue().empty());

    // The panel camera's Fit is one undo step.
    pane->setViewCamera(0);
    const std::string before = stageRecord(f.stage("A"));
    pane->cameraFitAllView(StageCameraNavigation::Fit);
    EXPECT_EQ(f.workspace.newestUndoName(), "Panel Camera Transform");
    f.workspace.undoCommand();
    EXPECT_EQ(stageRecord(f.stage("A")), before);

    // An orthographic Fit takes the box's diagonal as its width.
    pane->setViewCamera(3);
    pane->cameraFitSelectedView(StageCameraNavigation::Fit);
    // The full diagonal this time, not half of it: the width covers the view from edge to edge, so
    // the box fits from whichever side it is seen.
    EXPECT_NEAR(f.camera(3)->cameraOrthographicWidth(), (chair.high() - chair.low()).length(), 1e-4);

    // Reset View puts each side camera at its place: left and top where a
    // new stage has them, the front one turned a quarter about its view axis.
    const float o = f.project.project().defaults()->cameraPositionOffset();
    const float half = float(M_PI / 2.0);
    // The expected place and rotation by camera type, with angles in radians. The translations are
    // unit vectors along the axis each camera looks from.
    const struct {
        int type;
        G3D::Vector3 translation, rotation;
    } resets[] = {{2, G3D::Vector3(-1, 0, 0), G3D::Vector3(0, -half, 0)},
                  {3, G3D::Vector3(0, 1, 0), G3D::Vector3(-half, 0, 0)},
                  {4, G3D::Vector3(0, 0, 1), G3D::Vector3(0, 0, -half)}};
    for (const auto& r : resets) {
        pane->setViewCamera(r.type);
        pane->cameraResetView();
        const std::shared_ptr<StageEntryCamera> reset = f.camera(r.type);
        EXPECT_TRUE(near(reset->translation(), r.translation)) << r.type;
        EXPECT_TRUE(near(reset->rotation(), r.rotation)) << r.type;
        // The project's camera offset reaches from the middle of the view to its edge, so the full
        // width is twice that.
        EXPECT_FLOAT_EQ(reset->cameraOrthographicWidth(), 2.0f * o) << r.type;
    }
    // An empty box moves nothing.
    pane->setViewCamera(1);
    const Pose still = pose(*f.camera(1));
    // A default-constructed box has no extent to frame, and the camera must come through the call
    // with its position unchanged.
    pane->cameraFrameBox(G3D::AABox());
    EXPECT_TRUE(near(pose(*f.camera(1)).position, still.position));
}

// ---- The navigation overlay's presses ----------------------------------------------------------

namespace {

// Compares the whole text, so "35 mm" would not find the preset shown as "35 mm (Default)". Gives
// null when no action carries the text.
QAction* presetAction(QMenu& menu, const QString& text) {
    for (QAction* a : menu.actions())
        if (a->text() == text) return a;
    return nullptr;
}

} // namespace

TEST(StageViewNavigation, TheFocalLengthItemOpensThePresetsAndAHoverIsOneUndoStep) {
    StageViewFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    f.app.memoryPreferences().stage()->setShowNavigationOverlay(true);
    f.view->setLayoutMode(0);
    ASSERT_TRUE(f.panesPlaced());
    QStageGLWidget* pane = f.pane(0);
    pane->setViewCamera(0);
    const std::shared_ptr<StageEntryCamera> camera = pane->viewCamera();
    ASSERT_TRUE(camera);
    // Sets the starting value before the menu opens: it decides which preset is checked, and it is
    // the value undo has to return to.
    camera->setCameraFocalLength(35.0f);
    QMenu* menu = pane->focalLengthMenu();
    ASSERT_TRUE(menu) << "every pane makes its menu";
    // With no parent the menu is not deleted through Qt's object tree, so its lifetime rests with
    // the pane's own handling of it.
    EXPECT_FALSE(menu->parent());

    // The fourth band's right half: x from R - 39s to R - 15s, y from 161s to 186s.
    const float s = pane->overlayScale(), R = pane->overlayWidth();
    const double ratio = pane->devicePixelRatio();
    const QPointF at((R - 27 * s) / ratio, (15 + 158 * s) / ratio);

    // What a person does once the menu is up: goes down the presets to 24
    // mm, on to 85 mm, then Escape.
    std::vector<QString> checkedAtOpen;
    // How far the imitated person has got: 0 reads the check marks, 1 heads for 24 mm, 2 heads for
    // 85 mm, 3 has pressed Escape.
    int step = 0;
    QElapsedTimer clock;
    clock.start();
    QTimer person;
    // The press below does not return until the menu has closed, so the person has to act from a
    // timer that fires inside the menu's event loop.
    QObject::connect(&person, &QTimer::timeout, [&] {
        // Closing the menu is what lets the press return. Without this limit a menu that ignores
        // the keys would hang the run instead of failing it.
        if (clock.elapsed() > 30000) {
            ADD_FAILURE() << "the menu did not come up or take the pointer, at step " << step;
            menu->close();
            return;
        }
        // Keys are sent only once this menu is the active popup and its window is really on
        // screen; earlier ticks simply pass.
        if (QApplication::activePopupWidget() != menu || !menu->windowHandle() || !menu->windowHandle()->isExposed())
            return;
        // The arrow keys move the highlight as the pointer does, one preset
        // a tick: every preset passed on the way is applied.
        auto downTo = [&](const char* text) {
            // Presses at most one key per tick and reports success on a later one, which gives the
            // highlight time to be applied to the camera in between.
            if (menu->activeAction() == presetAction(*menu, text)) return true;
            QTest::keyClick(menu, Qt::Key_Down);
            return false;
        };
        if (step == 0) {
            for (QAction* a : menu->actions())
                if (a->isChecked()) checkedAtOpen.push_back(a->text());
            step = 1;
        } else if (step == 1 && downTo("24 mm") && camera->cameraFocalLength() == 24.0f) {
            // Reached when the highlight stands on the preset and the camera has already taken its
            // value. The step is tested first in the condition, because downTo presses a key as a
            // side effect.
            step = 2;
        } else if (step == 2 && downTo("85 mm") && camera->cameraFocalLength() == 85.0f) {
            QTest::keyClick(menu, Qt::Key_Escape);
            step = 3;
        }
    });
    person.start(20);

    // The pointer rests away from where the menu comes up.
    QCursor::setPos(pane->mapToGlobal(QPoint(5, 5)));
    // Counted after the starting focal length was set, so the comparison below sees just what the
    // menu added.
    const size_t count = f.workspace.undoQueue().size();
    {
        QMouseEvent press(QEvent::MouseButtonPress, at, QPointF(pane->mapToGlobal(at.toPoint())), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pane, &press);
    }
    person.stop();
    EXPECT_EQ(step, 3);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(checkedAtOpen, std::vector<QString>{"35 mm (Default)"});
    EXPECT_EQ(pane->navigationMode(), 0) << "the item sets no mode";
    EXPECT_FALSE(pane->navigationLatched());
    EXPECT_EQ(camera->cameraFocalLength(), 85.0f) << "Escape keeps the last preset rested on";
    EXPECT_EQ(f.panel("A")->stageCameraFocalLength(), 85.0f);
    // Many presets were applied on the way down, through 24 and on to 85, yet the history grew by
    // one entry.
    ASSERT_EQ(f.workspace.undoQueue().size(), count + 1);
    EXPECT_EQ(f.workspace.newestUndoName(), "Set Stage Camera Focal Length");
    EXPECT_TRUE(f.log.has("QStageGLWidget::mousePressOverlay()\n Click drag Navigation 0 : 1 0 0\n")) << f.log.text();
    EXPECT_TRUE(f.log.has("addSetStageCameraValueUndoPoint SetStageCameraFocalLengthMenu\n"));
    f.workspace.undoCommand();
    // Straight back to the value from before the menu, not to 24 or another preset passed on the
    // way.
    EXPECT_EQ(camera->cameraFocalLength(), 35.0f);
    f.workspace.redoCommand();
    EXPECT_EQ(camera->cameraFocalLength(), 85.0f);

    // While the menu is up, a press in the pane only closes it.
    menu->popup(pane->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 30000));
    {
        const QPointF elsewhere(100, 100);
        QMouseEvent press(QEvent::MouseButtonPress, elsewhere, QPointF(pane->mapToGlobal(elsewhere.toPoint())),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pane, &press);
    }
    EXPECT_FALSE(menu->isVisible());
    EXPECT_NE(pane->manipMode(), 1) << "the press started no selection";
    EXPECT_EQ(pane->navigationMode(), 0);
    EXPECT_EQ(f.workspace.undoQueue().size(), count + 1);
}

// With pixel doubling the overlay is drawn in render pixels, half the
// window's: the presets still come up beside the pointer.
TEST(StageViewNavigation, WithPixelDoublingTheFocalLengthMenuOpensBesideThePointer) {
    StageViewFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    f.app.memoryPreferences().stage()->setShowNavigationOverlay(true);
    f.app.memoryPreferences().stage()->setPixelDoubling(2);
    f.view->setLayoutMode(0);
    ASSERT_TRUE(f.panesPlaced());
    QStageGLWidget* pane = f.pane(0);
    // Brings the pane's render size up to date with the new pixel doubling before the overlay's
    // scale and width are read from it.
    pane->refreshSize();
    pane->setViewCamera(0);
    QMenu* menu = pane->focalLengthMenu();
    ASSERT_TRUE(menu);
    // The fourth band's right half, in render pixels, then in the window's.
    const float s = pane->overlayScale(), R = pane->overlayWidth();
    // One render pixel covers two device pixels, and the device pixel ratio leads from those to
    // window coordinates: at ratio 1 the factor is 2, at ratio 2 it is 1.
    const double toWindow = 2.0 / pane->devicePixelRatio();
    const QPoint at(int((R - 27 * s) * toWindow), int((15 + 158) * s * toWindow));
    // Stays at (-1, -1) if the menu never shows, which the comparison at the end then reports.
    QPoint opened(-1, -1);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!menu->isVisible()) return;
        // The position is read before closing, and closing is what lets the press return.
        opened = menu->pos();
        menu->close();
    });
    watch.start(20);
    QTimer::singleShot(30000, menu, &QMenu::close);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(pane->mapToGlobal(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pane, &press);
    watch.stop();
    f.app.memoryPreferences().stage()->setPixelDoubling(1);
    const QPoint expected = pane->mapToGlobal(at + QPoint(10, 0));
    // Allows two pixels in all, x and y together, for the rounding between render, window and
    // screen coordinates.
    EXPECT_LE((opened - expected).manhattanLength(), 2)
        << opened.x() << "," << opened.y() << " against " << expected.x() << "," << expected.y();
}

TEST(StageViewNavigation, APressWithAModifierCombinationLogsItsMode) {
    struct Case {
        Qt::MouseButton button;
        const char* line;
    } cases[] = {
        {Qt::RightButton, "StageNavigationOverlayMode::Dolly A \n"},
        {Qt::MiddleButton, "StageNavigationOverlayMode::Move A \n"},
        {Qt::LeftButton, "StageNavigationOverlayMode::Pan A \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        StageViewFixture f;
        ASSERT_TRUE(f.ok()) << f.error;
        f.view->setLayoutMode(0);
        QStageGLWidget* pane = f.pane(0);
        pane->setViewCamera(1);
        f.app.alt = true;
        const QPointF at(100, 100);
        QMouseEvent press(QEvent::MouseButtonPress, at, QPointF(pane->mapToGlobal(at.toPoint())), c.button, c.button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(pane, &press);
        // Alt is let go before the button. The release must still end the navigation, as the check
        // for mode 0 at the end shows.
        f.app.alt = false;
        EXPECT_TRUE(f.log.has(c.line)) << f.log.text();
        // The log lists the buttons as left, middle, right, with 1 for the pressed one.
        const std::string buttons = c.button == Qt::LeftButton     ? "1 0 0"
                                    : c.button == Qt::MiddleButton ? "0 1 0"
                                                                   : "0 0 1";
        EXPECT_TRUE(f.log.has(" Click drag Navigation 0 : " + buttons + "\n"));
        QMouseEvent release(QEvent::MouseButtonRelease, at, QPointF(pane->mapToGlobal(at.toPoint())), c.button,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pane, &release);
        EXPECT_EQ(pane->navigationMode(), 0);
    }
}

TEST(StageViewNavigation, AResizeLogsTheSizesItFitsTheDeviceTo) {
    StageViewFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    f.view->setLayoutMode(0);
    ASSERT_TRUE(f.panesPlaced());
    QStageGLWidget* pane = f.pane(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->isVisible(); }, 30000));
    // Called directly with the size the pane already has, so a line for exactly this size is
    // logged whatever resizes the layout caused before.
    pane->resizeGL(pane->width(), pane->height());
    const QSize native = pane->deviceSize();
    std::ostringstream line;
    line << "QStageGLWidget::resizeGLAdjusted 1 " << pane->width() << " " << pane->height() << " " << native.width()
         << " " << native.height() << " " << pane->devicePixelRatio() << "\n";
    const std::string text = f.log.text();
    // Used for the failure message only: it cuts out the last logged resize, up to 80 characters,
    // to set beside the expected line.
    const size_t at = text.rfind("QStageGLWidget::resizeGLAdjusted");
    EXPECT_TRUE(f.log.has(line.str())) << line.str() << " in "
                                       << (at == std::string::npos ? "nothing" : text.substr(at, 80));
}
