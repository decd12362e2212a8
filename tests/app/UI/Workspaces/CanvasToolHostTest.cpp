// The canvas tools driven without a view: each tool object gets a fake host
// over a saved project, pointer events from a fake input, and the tests read
// what it asked of the host, the commands it left in the history and the
// overlay it would have drawn.
#include "Canvas.h"
#include "CanvasGLSettings.h"
#include "CanvasToolsSettings.h"
#include "Command.h"
#include "CommandHarness.h"
#include "FakeCustomCursors.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "ViewportBase.h"
#include "ViewportInputBase.h"
#include "UI/MessagePresenter.h"
#include "UI/QCanvasToolsSettings.h"
#include "UI/Workspaces/CanvasBrushTool.h"
#include "UI/Workspaces/CanvasCropTool.h"
#include "UI/Workspaces/CanvasTextTool.h"
#include "UI/Workspaces/CanvasDistortTool.h"
#include "UI/Workspaces/CanvasMoveTool.h"
#include "UI/Workspaces/CanvasNavigationTools.h"
#include "UI/Workspaces/CanvasPointerRules.h"
#include "UI/Workspaces/CanvasSelectionTool.h"
#include "UI/Workspaces/CanvasToolHost.h"
#include "UI/Workspaces/CanvasTransformTool.h"
#include "UI/Workspaces/PendingLayerEdit.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using commandtest::CommandFixture;
using commandtest::nameOf;
using G3D::Vector2;

// Returns the same fixed answer to a notice without showing anything, so a tool that raises one
// carries on instead of waiting for a user.
struct NoBoxes : MessagePresenter {
    MessageAnswer show(const MessageNotice&) override { return MessageAnswer{true, false}; }
};

// A host over panel "A" of a command fixture, shown at zoom 1 in a view of
// the canvas's size, so view and canvas pixels are the same. It records
// what the tool asks of it as short call names, in order.
class FakeHost : public CanvasToolHost {
public:
    // The fixture is held by reference and must outlive the host. The members' initialisers run
    // before this body, so `settings` already exists when it is also handed to the app: code that
    // asks the app and code that asks the host then see the same tool, modes and colours.
    explicit FakeHost(CommandFixture& fixture) : f(fixture) {
        view.setWidth(64);
        view.setHeight(48);
        view.setZoom(1.0f, true);
        view.setFitView(false);
        f.app.canvasToolsSettings() = settings;
    }

    Project* toolProject() const override { return &f.project.project(); }
    std::shared_ptr<CanvasToolsSettings> tools() const override { return settings; }
    Workspace* toolWorkspace() const override { return &f.workspace; }
    // Looked up again at every call rather than stored, because the host is constructed before
    // SetUp() builds the scene that holds panel "A".
    std::shared_ptr<Panel> currentPanel() const override { return f.panel("A"); }
    void collectTargetPanels(std::deque<std::shared_ptr<Panel>>& out, bool) const override { out = {f.panel("A")}; }
    // The two lists run in parallel: `layers` holds one inner list of uuids for the one entry in
    // `panels`. Both outputs are replaced, not appended to.
    void collectTargetLayers(std::vector<std::string>& panels,
                             std::vector<std::vector<std::string>>& layers) const override {
        std::vector<std::string> uuids;
        f.canvas("A").currentSelectedtLayerUuids(uuids, true, Canvas::SelectLayerChildrenMode::WithChildren, false);
        panels = {f.uuid("A")};
        layers = {uuids};
    }
    void selectedLayersBounds(Canvas* canvas, G3D::Rect2D& bounds) const override {
        bounds = G3D::Rect2D();
        std::vector<std::string> uuids;
        canvas->currentSelectedtLayerUuids(uuids, true, Canvas::SelectLayerChildrenMode::WithChildren, false);
        for (const std::string& uuid : uuids) {
            // Declared inside the loop so that a uuid without a layer merges a default rectangle,
            // not the bounds left over from the layer before.
            G3D::Rect2D box;
            if (std::shared_ptr<Layer> layer = canvas->getLayer(uuid)) layer->boundingBoxIncludeChildren(box);
            bounds = bounds.merge(box);
        }
    }

    // Hands out the host's own view, so a zoom or pan made by a tool can be read back from `view`.
    // The member is mutable because this method is const and the pointer is not.
    CanvasGLSettings* viewSettings() const override { return &view; }
    CanvasGLSettings toolViewSettings(const CanvasGLSettings& settings, const std::shared_ptr<Panel>&) const override {
        return settings;
    }
    const std::unique_ptr<ViewportInputBase>& input() const override { return pointer.input(); }
    bool mouseInside() const override { return true; }
    bool stylusEraser() const override { return false; }
    bool shiftHeld() const override { return shift; }
    bool altHeld() const override { return alt; }
    // Must agree with the size given to `view` in the constructor and with the 64 by 48 in
    // viewOf(); the rotation test also takes its centre, (32, 24), from this size.
    G3D::Vector2 viewportSize() const override { return Vector2(64, 48); }
    float pixelRatio() const override { return 1.0f; }
    int splitMode() const override { return 1; }
    float toolHandleScale() const override { return 1.0f; }
    std::shared_ptr<CustomCursors> cursors() const override { return cursor; }
    bool keyboardFocused() const override { return focused; }
    // Records the request but leaves `focused` as the test set it, so asking for the keyboard does
    // not change what keyboardFocused() answers.
    void requestKeyboard() override { note("requestKeyboard"); }

    void repaint() override { note("repaint"); }
    void repaintWholeView() override { note("repaintWholeView"); }
    void refreshCanvas() override { note("refreshCanvas"); }
    void viewChanged() override { note("viewChanged"); }
    void setMasksNeedRebuild(const std::string&) override { note("setMasksNeedRebuild"); }
    void updateTransformPreview() override { note("updateTransformPreview"); }
    void updatePanelTransformPreview(const std::shared_ptr<Panel>&, bool, const Vector2&,
                                     const G3D::Matrix2D&) override {
        note("updatePanelTransformPreview");
    }
    void toolsChanged() override { note("toolsChanged"); }
    void canvasChanged() override { note("canvasChanged"); }
    void currentLayerChanged() override { note("currentLayerChanged"); }

    MessagePresenter& presenter() override { return boxes; }
    // Agrees without a note, so a question put to the user leaves no trace in the expected call
    // lists.
    bool askToApply(const char*, const QString&) override { return true; }

    // The pending edit lives in the host, not in the tool. It therefore outlasts a tool object,
    // and a test that loops over cases has to reset it between them.
    PendingLayerEdit& pendingEdit() override { return edit; }
    void
    openTransformHistoryEntry(const std::function<std::shared_ptr<Command>(std::vector<std::string>&)>& make) override {
        note("openTransformHistoryEntry");
        std::vector<std::string> panels;
        // `make` both returns the command and fills `panels`, so it has to run before the list is
        // copied into the edit.
        std::shared_ptr<Command> command = make(panels);
        // The edit and the undo queue share one command object. When that command is run later,
        // the queue's last entry reports executed() as well, which the move test relies on.
        // Nothing is executed here.
        edit.command = command;
        edit.commandPanels = panels;
        f.workspace.addUndoCommand(command, std::string());
    }
    // This and the other complete, discard and cancel calls for transform, move and crop are just
    // noted. The pending edit and the crop settings stay as they were, so a test can go on
    // checking them after the call.
    void completeTransform(bool ask) override { note(ask ? "completeTransform(ask)" : "completeTransform"); }
    void discardTransform() override { note("discardTransform"); }
    void completeMove() override { note("completeMove"); }
    void completeCrop(bool ask) override { note(ask ? "completeCrop(ask)" : "completeCrop"); }
    void cancelCrop() override { note("cancelCrop"); }
    void editTextLayer(const std::shared_ptr<Panel>&, const std::shared_ptr<Layer>& layer) override {
        note("editTextLayer " + layer->label());
    }

    // A refused stroke sets `stroke` too, so continueBrushStroke() answers true until
    // completeBrushStroke() clears it. The " refused" suffix is what tells the two apart in the
    // call list.
    void beginBrushStroke(bool paint, bool editable) override {
        stroke = true;
        note(std::string("beginBrushStroke ") + (paint ? "paint" : "erase") + (editable ? "" : " refused"));
    }
    bool brushPointerStep(bool paint, bool press) override {
        // The step is noted whether or not it draws; `stepDraws` merely decides the answer. It
        // stays false in these tests, which is why a freeform paint move is expected to ask for no
        // repaint.
        note(std::string("brushPointerStep ") + (paint ? "paint" : "erase") + (press ? " press" : ""));
        return stepDraws;
    }
    // Not noted, so a tool may ask this any number of times without changing the expected calls.
    bool continueBrushStroke() override { return stroke; }
    void completeBrushStroke() override {
        stroke = false;
        note("completeBrushStroke");
    }

    // ---- The pointer
    void press(float x, float y) {
        // Sets the press position and the current position together, so a press with no move after
        // it is a drag of length zero.
        pointer.setMouseLeft(true);
        pointer.setTabletPressure(1.0f);
        pointer.setPressMousePos(x, y);
        pointer.setCurentMousePos(x, y);
    }
    void moveTo(float x, float y) { pointer.setCurentMousePos(x, y); }
    // Leaves the position alone: the release event happens where the last moveTo() put the
    // pointer.
    void lift() {
        pointer.setMouseLeft(false);
        pointer.setTabletPressure(0.0f);
    }
    // Reads the fake input as it stands now, so it has to be called after press(), moveTo() or
    // lift() and again for the next step. The modifier between shift and alt is passed as false.
    CanvasToolEvent event() const {
        return CanvasToolEvent::of(*pointer.input(), &view, &f.canvas("A"), shift, false, alt);
    }
    // A canvas point in view pixels.
    Vector2 viewOf(Vector2 p) const {
        // Converts `p` in place, which is why it is taken by value. Tests need this once the zoom
        // is no longer 1, since pointer positions are in view pixels.
        view.canvasSpaceToViewportSpace(64, 48, p);
        return p;
    }
    // The calls since the last take, and forgets them.
    std::vector<std::string> take() { return std::exchange(calls, {}); }

    CommandFixture& f;
    std::shared_ptr<CanvasToolsSettings> settings = std::make_shared<QCanvasToolsSettings>();
    mutable CanvasGLSettings view;
    ViewportBase pointer;
    std::shared_ptr<FakeCustomCursors> cursor = std::make_shared<FakeCustomCursors>();
    NoBoxes boxes;
    PendingLayerEdit edit;
    // Both feed the modifier queries above and the events built by event(), so a tool gets the
    // same answer from either source.
    bool shift = false, alt = false;
    bool stroke = false, stepDraws = false;
    bool focused = true;
    std::vector<std::string> calls;

private:
    void note(const std::string& call) { calls.push_back(call); }
};

// Panel "A" with the fixture's scene: "Ink" (red, 4..20 x 4..12) current
// and the only selected layer, "Locked", "Hidden" and the text "Title".
struct CanvasToolHostTest : ::testing::Test {
    // Declared before `host` because the host's constructor uses the fixture; members are
    // destroyed in reverse order, so the host also goes first.
    CommandFixture f;
    FakeHost host{f};

    void SetUp() override {
        f.buildScene("A");
        // A press picks no other layer than the selected one.
        host.settings->setAutoSelectMode(CanvasToolAutoSelectMode::Off);
    }

    void makeCurrent(const std::string& label) { f.canvas("A").setCurrentLayer(f.layer("A", label), true); }
    // Press at `from`, one move to `to` with the button held, release there.
    void drag(CanvasToolBase& tool, Vector2 from, Vector2 to) {
        host.press(from.x, from.y);
        tool.press(host.event());
        host.moveTo(to.x, to.y);
        tool.move(host.event());
        // The button goes up before the event is built, so the tool's release sees a lifted button
        // at the position `to`.
        host.lift();
        tool.release(host.event());
    }
    std::vector<std::string> historyNames() {
        std::vector<std::string> names;
        for (const std::shared_ptr<Command>& c : f.workspace.undoQueue()) names.push_back(nameOf(*c));
        return names;
    }
    // Fills in the canvas and its current layer before the tool is asked, then returns what the
    // tool added. The layer is a borrowed raw pointer, valid as long as something else, such as
    // the canvas, owns it.
    CanvasToolOverlay overlayOf(const CanvasToolBase& tool) {
        CanvasToolOverlay overlay;
        overlay.canvas = &f.canvas("A");
        overlay.layer = f.canvas("A").getCurrentLayer().get();
        tool.drawOverlay(overlay);
        return overlay;
    }
};

using Calls = std::vector<std::string>;

// Each case compares the complete list of calls after the press, the move and the release, so an
// extra call fails as surely as a missing one. An empty list means the tool must ask for nothing
// at that step.
TEST_F(CanvasToolHostTest, BrushStrokesAskTheEngineOnlyOnLayersTheyMayChange) {
    struct Case {
        const char* name;
        bool paint;
        const char* layer;
        CanvasToolBrushMode mode;
        Calls press, move, release;
    };
    const auto freeform = CanvasToolBrushMode::Freeform, line = CanvasToolBrushMode::Line;
    const Case cases[] = {
        {"paint on ink",
         true,
         "Ink",
         freeform,
         {"beginBrushStroke paint", "brushPointerStep paint press", "repaint"},
         // A move that drew no dab leaves the paint brush's frame alone.
         {"brushPointerStep paint"},
         {"completeBrushStroke"}},
        {"erase on ink",
         false,
         "Ink",
         freeform,
         {"beginBrushStroke erase", "brushPointerStep erase press", "repaint"},
         {"brushPointerStep erase", "repaintWholeView"},
         {"completeBrushStroke"}},
        {"paint a line",
         true,
         "Ink",
         line,
         {"beginBrushStroke paint", "repaint"},
         {"refreshCanvas", "repaintWholeView"},
         {"completeBrushStroke"}},
        {"paint on a locked layer",
         true,
         "Locked",
         freeform,
         {"beginBrushStroke paint refused"},
         {},
         {"completeBrushStroke"}},
        {"erase a text layer",
         false,
         "Title",
         freeform,
         {"beginBrushStroke erase refused"},
         {},
         {"completeBrushStroke"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeCurrent(c.layer);
        // Both brushes get the mode, so the case holds whichever of them `paint` selects.
        host.settings->setPaintBrushMode(c.mode);
        host.settings->setEraseBrushMode(c.mode);
        CanvasBrushTool tool(host, c.paint);
        // (8, 8) and the move's end (12, 9) both lie inside Ink's 4..20 x 4..12, so the accepted
        // strokes stay on painted pixels.
        host.press(8, 8);
        tool.press(host.event());
        EXPECT_EQ(host.take(), c.press);
        host.moveTo(12, 9);
        tool.move(host.event());
        EXPECT_EQ(host.take(), c.move);
        host.lift();
        tool.release(host.event());
        EXPECT_EQ(host.take(), c.release);
        EXPECT_TRUE(f.workspace.undoQueue().empty()) << "the engine, not the tool, records the stroke";
    }
}

// One tool class serves all the modes and takes its mode from the settings, so these are set
// before the press. A gesture must leave exactly one executed command, or none for a click that
// selects nothing.
TEST_F(CanvasToolHostTest, SelectionGesturesEndInOneSelectionCommand) {
    struct Case {
        const char* name;
        CanvasToolMode mode;
        std::vector<Vector2> path; // press, moves, release at the last
        const char* command;       // nullptr: none
        bool antsWhileDragging;
    };
    const Case cases[] = {
        {"rectangle", CanvasToolMode::SelectRectangle, {{10, 10}, {20, 14}, {30, 20}}, "Rectangle Selection", true},
        // A click with no selection to drop leaves the history alone.
        {"rectangle click", CanvasToolMode::SelectRectangle, {{10, 10}, {10, 10}}, nullptr, true},
        {"freeform lasso",
         CanvasToolMode::SelectLasso,
         {{10, 10}, {30, 10}, {30, 30}, {10, 30}},
         "Lasso Selection",
         true},
        {"magic wand", CanvasToolMode::SelectMagicWand, {{8, 8}, {8, 8}}, "Magic Wand Tool", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The check below expects exactly one entry, so the command of the case before has to go
        // first.
        f.workspace.undoQueue().clear();
        // No selection from the case before: a press inside one drags it.
        f.canvas("A").setSelectionMode(CanvasSelectionMode::None);
        host.settings->setCurrentTool(c.mode);
        host.settings->setLassoSettings(CanvasToolLassoMode::Freeform);
        CanvasSelectionTool tool(host);
        host.press(c.path.front().x, c.path.front().y);
        tool.press(host.event());
        // Starts at 1 because the first point of the path was the press.
        for (size_t i = 1; i < c.path.size(); ++i) {
            host.moveTo(c.path[i].x, c.path[i].y);
            tool.move(host.event());
        }
        // Two points are the least that make an outline. Comparing two truth values lets one line
        // cover both kinds of case: the magic wand must show fewer than two points while the
        // button is down.
        EXPECT_EQ(overlayOf(tool).ants.size() >= 2, c.antsWhileDragging);
        host.lift();
        tool.release(host.event());
        EXPECT_TRUE(overlayOf(tool).ants.empty()) << "no outline after the release";
        const std::vector<std::string> names = historyNames();
        if (c.command) {
            // Fatal, because front() and back() below need an entry to look at.
            ASSERT_EQ(names.size(), 1u);
            EXPECT_EQ(names.front(), c.command);
            EXPECT_TRUE(f.workspace.undoQueue().back()->executed());
        } else {
            EXPECT_TRUE(names.empty());
        }
    }
}

TEST_F(CanvasToolHostTest, ACancelledLassoGivesBackTheSelectionItSetAside) {
    f.select("A", 0, 0, 8, 8);
    Canvas& canvas = f.canvas("A");
    // Holding the shared pointer keeps the old mask layer alive while the lasso is drawn, so the
    // later comparisons test for the same object and not for a reused address.
    const std::shared_ptr<Layer> before = canvas.getQuickMaskLayer();
    host.settings->setCurrentTool(CanvasToolMode::SelectLasso);
    host.settings->setLassoSettings(CanvasToolLassoMode::Polygonal);
    CanvasSelectionTool tool(host);
    host.press(20, 20);
    tool.press(host.event());
    host.lift();
    tool.release(host.event());
    // The second press fixes another corner. With corners at (20, 20) and (40, 20) and the end of
    // the rubber band, the tool holds 2 + 1 = 3 points.
    host.press(40, 20);
    tool.press(host.event());
    // The fixed corners and the rubber band.
    EXPECT_EQ(tool.lassoPoints().size(), 3u);
    EXPECT_NE(canvas.getQuickMaskLayer(), before) << "the outline shows alone while it is drawn";
    // Cancelled with the button still down, in the middle of the outline. The earlier mask must
    // come back as the same object, with nothing added to the history.
    tool.cancel();
    EXPECT_TRUE(tool.lassoPoints().empty());
    EXPECT_EQ(canvas.getQuickMaskLayer(), before);
    EXPECT_TRUE(f.workspace.undoQueue().empty());
    EXPECT_TRUE(overlayOf(tool).ants.empty());
}

// The press opens the history entry, the drag only changes the pending offset, and completing runs
// the command. A clone does not wait for complete(): its release already runs the command and
// returns the offset to zero.
TEST_F(CanvasToolHostTest, MoveKeepsOneUnrunEntryUntilItCompletes) {
    struct Case {
        const char* name;
        Vector2 to;
        bool shift;
        CanvasToolMoveMode mode;
        Vector2 offset;    // pending after the release, canvas pixels
        bool runAtRelease; // a clone completes at every release
    };
    // Drags start at (10, 8), so ending at (15, 11) gives (5, 3). With shift, (20, 12) gives (10,
    // 4): its angle is about 22 degrees, just under the 22.5 where 45 would be nearer, so the
    // whole length, the root of 100 + 16, goes along x.
    const Case cases[] = {
        {"drag", {15, 11}, false, CanvasToolMoveMode::Move, {5, 3}, false},
        // The drag keeps its length along the nearest 45 degree direction.
        {"drag with shift keeps to 45 degrees",
         {20, 12},
         true,
         CanvasToolMoveMode::Move,
         {std::sqrt(116.0f), 0},
         false},
        {"clone", {15, 11}, false, CanvasToolMoveMode::Clone, {0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.workspace.undoQueue().clear();
        // History and pending edit both outlive the tool object, so each case starts by clearing
        // them; otherwise the offset of the last drag would count as the base of this one.
        host.edit = PendingLayerEdit();
        host.shift = c.shift;
        host.settings->setCurrentTool(CanvasToolMode::Translate);
        host.settings->setMoveMode(c.mode);
        CanvasMoveTool tool(host);
        host.press(10, 8);
        tool.press(host.event());
        ASSERT_EQ(historyNames(), std::vector<std::string>{"Translate Layers"});
        EXPECT_FALSE(f.workspace.undoQueue().back()->executed()) << "the press records the entry unrun";
        host.moveTo(c.to.x, c.to.y);
        tool.move(host.event());
        host.lift();
        tool.release(host.event());
        EXPECT_NEAR(host.edit.offset.x, c.offset.x, 1e-4f);
        EXPECT_NEAR(host.edit.offset.y, c.offset.y, 1e-4f);
        // A plain move is still pending after the release, so further drags can join the same
        // entry; the clone has nothing pending any more.
        EXPECT_EQ(host.edit.translating, !c.runAtRelease);
        if (!c.runAtRelease) {
            EXPECT_EQ(host.edit.baseOffset, host.edit.offset) << "the next drag adds to this one";
            tool.complete(false);
        }
        EXPECT_FALSE(host.edit.translating);
        ASSERT_FALSE(f.workspace.undoQueue().empty());
        // Reached by both routes: by complete(false) for a move, by the release itself for a
        // clone.
        EXPECT_TRUE(f.workspace.undoQueue().back()->executed());
    }
    host.shift = false;
}

// Arrow keys open a pending move without any pointer press. Two presses of one pixel each add up
// to (2, 0) under a single history entry.
TEST_F(CanvasToolHostTest, MoveArrowsAndBoundaries) {
    host.settings->setCurrentTool(CanvasToolMode::Translate);
    CanvasMoveTool tool(host);
    CanvasToolKey right;
    right.key = Qt::Key_Right;
    EXPECT_FALSE(tool.key(right)) << "arrows still reach the view's shortcuts";
    EXPECT_FALSE(tool.key(right));
    EXPECT_EQ(host.edit.offset, Vector2(2, 0));
    EXPECT_EQ(historyNames(), std::vector<std::string>{"Translate Layers"});
    // Cancelling commits: an undo cancels the tools first and must then
    // take back the move itself.
    tool.cancel();
    EXPECT_TRUE(f.workspace.undoQueue().back()->executed());

    host.settings->setShowBoundaries(false);
    EXPECT_EQ(overlayOf(tool).box, CanvasToolOverlay::Box::None);
    host.settings->setShowBoundaries(true);
    EXPECT_EQ(overlayOf(tool).box, CanvasToolOverlay::Box::SelectedLayers);

    makeCurrent("Title");
    EXPECT_TRUE(tool.doubleClick(host.event()));
    // Looks at the last call alone, because the calls made by the arrow keys and the cancel have
    // not been taken and stand before it.
    EXPECT_EQ(host.take().back(), "editTextLayer Title");
    EXPECT_FALSE(f.log.contains("mouseDoubleClickEvent")) << "the switch to the text tool is not logged";
}

// Where the press lands decides the pending edit's state: 1 moves, 2 rotates, 3 drags a corner.
// State 1 is recorded under the translate name and the others under the transform name, in both
// tools.
TEST_F(CanvasToolHostTest, TransformAndDistortPressesPickTheirPendingEdit) {
    struct Case {
        const char* name;
        bool distort;
        Vector2 at;
        // A handle of -1 means the case does not fix the number; the test then requires just that
        // some handle above zero was picked.
        int state, handle;
    };
    // Ink's bounds: 4..20 x 4..12.
    const Case cases[] = {
        {"transform inside moves", false, {12, 8}, 1, 1},
        {"transform outside rotates", false, {40, 30}, 2, 2},
        {"distort inside moves", true, {12, 8}, 1, 1},
        {"distort corner", true, {4, 4}, 3, -1},
    };
    // Ink at zoom 4 is far larger than the handles' grab radius.
    host.view.setZoom(4.0f, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.workspace.undoQueue().clear();
        host.edit = PendingLayerEdit();
        host.settings->setCurrentTool(c.distort ? CanvasToolMode::Distort : CanvasToolMode::Transform);
        CanvasTransformTool transform(host);
        CanvasDistortTool distort(host);
        // Both tools are built on the same host but one is driven. The cast gives the two arms of
        // the conditional a common base type, so the result is a reference to the real tool and
        // not a copy.
        CanvasToolBase& tool = c.distort ? static_cast<CanvasToolBase&>(distort) : transform;
        // The cases give canvas points; at zoom 4 these have to be mapped to view pixels before
        // the pointer can use them.
        const Vector2 at = host.viewOf(c.at);
        host.press(at.x, at.y);
        tool.press(host.event());
        EXPECT_EQ(host.edit.state, c.state);
        if (c.handle >= 0) {
            EXPECT_EQ(host.edit.handle, c.handle);
        }
        EXPECT_GT(host.edit.handle, 0);
        ASSERT_EQ(f.workspace.undoQueue().size(), 1u);
        EXPECT_FALSE(f.workspace.undoQueue().back()->executed());
        EXPECT_EQ(nameOf(*f.workspace.undoQueue().back()), c.state == 1 ? "Translate Layers" : "Transform Layers");
        const CanvasToolOverlay overlay = overlayOf(tool);
        EXPECT_EQ(overlay.box, CanvasToolOverlay::Box::SelectedLayers);
        EXPECT_TRUE(overlay.handles);
        host.lift();
        tool.release(host.event());
        // Drops what the press and release asked for, so the list after Escape holds Escape's own
        // call.
        host.take();
        CanvasToolKey escape;
        escape.key = Qt::Key_Escape;
        tool.key(escape);
        EXPECT_EQ(host.take(), Calls{"discardTransform"});
    }
}

TEST_F(CanvasToolHostTest, TransformDragMovesThePendingOffset) {
    host.view.setZoom(4.0f, true);
    host.settings->setCurrentTool(CanvasToolMode::Transform);
    CanvasTransformTool tool(host);
    // From x 12 to x 16 is 4 canvas pixels but 16 view pixels at zoom 4. The expected offset of
    // (4, 0) shows that the edit is kept in canvas pixels.
    drag(tool, host.viewOf({12, 8}), host.viewOf({16, 8}));
    EXPECT_EQ(host.edit.state, 1);
    EXPECT_EQ(host.edit.offset, Vector2(4, 0));
    EXPECT_EQ(host.edit.baseOffset, Vector2(4, 0)) << "the release keeps the offset for the next drag";
    host.take();
    // The bounds moved by the pending offset are not what the double click
    // tests: it maps through the pending matrix, which an offset leaves alone.
    const Vector2 inside = host.viewOf({14, 9});
    // The double click takes its place from the current pointer position, so moving there is
    // enough and no press is needed.
    host.moveTo(inside.x, inside.y);
    EXPECT_TRUE(tool.doubleClick(host.event()));
    EXPECT_EQ(host.take(), Calls{"completeTransform"}) << "a double click inside the bounds applies the edit";
    const Vector2 outside = host.viewOf({40, 30});
    host.moveTo(outside.x, outside.y);
    tool.doubleClick(host.event());
    EXPECT_TRUE(host.take().empty());
}

// Ink is current at first and may have its corners dragged; making the text layer current must
// withdraw the corner handles from the same tool object.
TEST_F(CanvasToolHostTest, DistortKeepsATextLayersCornersStill) {
    CanvasDistortTool tool(host);
    EXPECT_TRUE(overlayOf(tool).cornerHandles);
    makeCurrent("Title");
    EXPECT_FALSE(overlayOf(tool).cornerHandles);
}

// Expected values come from the same pointer rules with the drag's numbers put in, so this tests
// what the tools pass to them and not the formulas.
TEST_F(CanvasToolHostTest, NavigationToolsChangeOnlyTheView) {
    CanvasZoomTool zoom(host);
    drag(zoom, {10, 10}, {60, 30});
    // The drag goes from x 10 to x 60, hence 50; the 20 pixels downwards do not enter the result.
    // One "viewChanged" for the whole drag means the press and the release ask for nothing.
    EXPECT_FLOAT_EQ(host.view.zoom(), CanvasPointerRules::zoomToolZoom(1.0f, 50.0f));
    EXPECT_EQ(host.take(), Calls{"viewChanged"});
    // Moving without the button zooms nothing.
    host.moveTo(0, 0);
    zoom.move(host.event());
    EXPECT_TRUE(host.take().empty());

    // The zoom drag has left its own factor behind, so the zoom is set to a known value that the
    // expected pan below can use.
    host.view.setZoom(2.0f, true);
    host.settings->setHandMode(CanvasToolHandMode::Pan);
    CanvasHandTool hand(host);
    const Vector2 panBefore = host.view.pan();
    drag(hand, {10, 10}, {30, 20});
    EXPECT_EQ(host.view.pan(), CanvasPointerRules::handPan(panBefore, {10, 10}, {30, 20}, 2.0f));
    EXPECT_EQ(host.take(), Calls{"viewChanged"});
    EXPECT_EQ(host.cursor->currentCursor(), 2) << "the closed hand while dragging";

    // The rotate mode turns the view about the view's centre.
    host.settings->setHandMode(CanvasToolHandMode::Rotate);
    // Rotation and pan are read before the drag, since the expected turn starts from them and the
    // drag overwrites both.
    const float rotationBefore = host.view.rotate();
    const Vector2 panAtTurn = host.view.pan();
    // The press is 18 pixels right of the centre (32, 24) and the end 16 pixels below it, which
    // makes a quarter turn about the centre.
    const CanvasPointerRules::ViewRotation turn =
        CanvasPointerRules::handRotate(rotationBefore, panAtTurn, Vector2(32, 24), {50, 24}, {32, 40});
    // Without a real change the comparisons below would also pass for a tool that did nothing.
    ASSERT_TRUE(turn.changed);
    drag(hand, {50, 24}, {32, 40});
    EXPECT_FLOAT_EQ(host.view.rotate(), turn.rotation);
    EXPECT_EQ(host.view.pan(), turn.pan);
    EXPECT_EQ(host.take(), Calls{"viewChanged"});

    EXPECT_TRUE(f.workspace.undoQueue().empty());
}

TEST_F(CanvasToolHostTest, EyedropperTakesTheCurrentLayersColour) {
    makeCurrent("Layer 1");
    // With this off the sample comes from the current layer alone, so layers above "Layer 1"
    // cannot change the colour found at (3, 3).
    host.settings->setEyedropperAllVisibleLayers(false);
    CanvasEyedropperTool tool(host);
    host.press(3, 3);
    tool.press(host.event());
    // The fixture's panel "A" paints its first layer 40 235 7 from (2, 2).
    const G3D::Color3 picked = host.settings->currentToolColorRGB() * 255.0f;
    EXPECT_NEAR(picked.r, 40, 1);
    EXPECT_NEAR(picked.g, 235, 1);
    EXPECT_NEAR(picked.b, 7, 1);
    EXPECT_EQ(host.take(), Calls{"toolsChanged"});
    EXPECT_TRUE(f.workspace.undoQueue().empty());
}

// A point with no whole-pixel coordinates (endless or beyond any canvas)
// picks nothing, whatever the background option says.
TEST_F(CanvasToolHostTest, EyedropperPicksNothingAtAPointWithoutPixelCoordinates) {
    makeCurrent("Layer 1");
    host.settings->setEyedropperCompositeBackgroundColor(true);
    // A float holds these fractions exactly, so the check that the colour is untouched can use
    // plain equality.
    const G3D::Color3 before(0.25f, 0.5f, 0.75f);
    const float inf = std::numeric_limits<float>::infinity();
    for (bool allLayers : {true, false}) {
        host.settings->setEyedropperAllVisibleLayers(allLayers);
        // An infinity, a NaN and a finite value too large for a 32-bit integer: converting any of
        // them to such a pixel index would be undefined in C++, so the tool has to turn them down
        // before that.
        for (G3D::Vector2 at : {G3D::Vector2(inf, 3), G3D::Vector2(3, std::nanf("")), G3D::Vector2(3, 1e12f)}) {
            SCOPED_TRACE(testing::Message() << allLayers << " " << at.x << ", " << at.y);
            host.settings->setCurrentToolColorRGB(before);
            CanvasEyedropperTool tool(host);
            // The fake pointer is pressed at an ordinary point, and the bad position is then
            // written into the event alone.
            host.press(3, 3);
            CanvasToolEvent e = host.event();
            e.view = at;
            tool.press(e);
            EXPECT_EQ(host.settings->currentToolColorRGB(), before);
            EXPECT_TRUE(host.take().empty());
        }
    }
}

// The crop rectangle lives in the tool settings, so the test sets it there and reads the tool's
// view of it through the overlay.
TEST_F(CanvasToolHostTest, CropShowsItsRectangleAndMovesItByArrows) {
    CanvasCropTool tool(&host);
    CanvasToolOverlay overlay = overlayOf(tool);
    EXPECT_EQ(overlay.box, CanvasToolOverlay::Box::Rectangle);
    EXPECT_EQ(overlay.rectangle, G3D::Rect2D::xywh(0, 0, 64, 48)) << "the whole canvas while no crop is set";
    EXPECT_TRUE(overlay.handles);
    host.settings->setCropOffsetX(2);
    host.settings->setCropOffsetY(3);
    host.settings->setCropWidth(20);
    host.settings->setCropHeight(10);
    CanvasToolKey key;
    key.key = Qt::Key_Down;
    tool.key(key);
    // Down adds one to the offset, 3 to 4, and leaves the size at 20 by 10.
    EXPECT_EQ(overlayOf(tool).rectangle, G3D::Rect2D::xywh(2, 4, 20, 10));
    // The fake host just notes the completion, so the rectangle is still set when Escape arrives
    // and its zeroing can be seen below.
    key.key = Qt::Key_Return;
    tool.key(key);
    key.key = Qt::Key_Escape;
    tool.key(key);
    // Escape zeroes the rectangle itself: the tool is not cancelled.
    EXPECT_EQ(host.take(), (Calls{"toolsChanged", "completeCrop", "toolsChanged"}));
    EXPECT_EQ(host.settings->cropWidth(), 0);
    EXPECT_EQ(host.settings->cropOffsetY(), 0);
    // The crop is zero again, the state in which the overlay showed the whole canvas, and (10, 8)
    // lies within that.
    host.moveTo(10, 8);
    EXPECT_TRUE(tool.doubleClick(host.event()));
    EXPECT_EQ(host.take(), Calls{"completeCrop"});
}

} // namespace

// Every press of the text tool asks for the keyboard, also when Qt already
// names the view as the focus window: a focus change still on its way from
// the window system would otherwise leave the keyboard elsewhere.
TEST_F(CanvasToolHostTest, EveryTextToolPressAsksForTheKeyboard) {
    CanvasTextTool tool(&host);
    host.settings->setCurrentTool(CanvasToolMode::Text);
    for (bool focused : {false, true}) {
        SCOPED_TRACE(focused ? "focused" : "not focused");
        host.focused = focused;
        // Clears the calls left by the previous pass, its release included, so a request found
        // below belongs to this press.
        host.take();
        host.press(30, 20);
        tool.press(host.event());
        const Calls calls = host.take();
        // Searches the list instead of comparing all of it, so other calls made by the press do
        // not matter.
        EXPECT_NE(std::find(calls.begin(), calls.end(), "requestKeyboard"), calls.end());
        host.lift();
        tool.release(host.event());
    }
}
