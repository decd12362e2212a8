// The free transform and distort tools driven through the canvas view under
// Xvfb: press, drag and release by synthesized mouse events; the pending
// edit shown on screen but not in the layer; one history entry that the
// completion runs and undo takes back; the cancel and no-op cases; the
// option strip; refused distort quads; hover cursors.
#include "CanvasToolViewFixture.h"
#include "../../../core/LogCapture.h"
#include "AddLayersCommands.h"
#include "LayerText.h"
#include "TransformLayersCommand.h"
#include "TranslateCommands.h"
#include <QSettings>

namespace {
using G3D::Matrix2D;
using G3D::Vector2;

struct TransformToolTest : canvastooltest::CanvasToolView<160, 120, 240, 180> {
    void SetUp() override {
        CanvasToolView::SetUp();
        QSettings().remove("UI/DontShowDialog/transformApplyWarning");
    }
    Matrix2D pending() { return view->pendingTransform(panel->uuid()); }
    bool inkAt(int x, int y) { return pixeltest::pixel(*ink, x, y)[3] > 200; }
    bool shownInk(float x, float y) {
        const QColor c = shownAt(x, y);
        return std::abs(c.red() - 200) <= 3 && std::abs(c.green() - 30) <= 3 && std::abs(c.blue() - 20) <= 3;
    }
    bool shownWhite(float x, float y) { return shownAt(x, y) == QColor(255, 255, 255); }
    // A second panel after the shown one, with the same Ink box as its
    // current layer, and the only selected panel.
    void selectOtherInkedPanel(std::shared_ptr<Panel>& other, std::shared_ptr<Layer>& otherInk) {
        other = std::make_shared<Panel>("P", canvasWidth, canvasHeight, app.project()->defaults());
        ASSERT_TRUE(workspace->addPanel(other, panel, false, false, false, true));
        Canvas* otherCanvas = other->canvas(true);
        ASSERT_TRUE(otherCanvas);
        otherInk = std::make_shared<Layer>("Ink");
        otherCanvas->addLayer(otherInk, otherCanvas->getLayer(0)->uuid(), false, false);
        otherInk->fillColorLayer(inkX0, inkY0, inkX1, inkY1, 200, 30, 20, 255);
        otherCanvas->setCurrentLayer(otherInk, true);
        auto& selected = app.project()->currentSelectedPanelsUuids();
        selected.clear();
        selected[other->uuid()] = true;
    }
    std::shared_ptr<Command> newest() {
        return workspace->undoQueue().empty() ? nullptr : workspace->undoQueue().back();
    }
};

::testing::AssertionResult nearVec(const Vector2& a, const Vector2& b, float eps = 0.6f) {
    if ((a - b).length() <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.toString() << " vs " << b.toString();
}

TEST_F(TransformToolTest, ACornerDragScalesThePreviewAndTheCompletionAppliesOneUndoableEntry) {
    tools().setCurrentTool(CanvasToolMode::Transform);
    // Corner 4 of the 80 x 60 box at (120, 90), dragged by (+20, +20): the
    // delta projected on the diagonal scales both axes by 1.28 about (40, 30).
    drag(onView(120, 90), onView(140, 110));
    EXPECT_EQ(view->transformToolState(), 2);
    EXPECT_EQ(view->transformHandle(), 4);
    EXPECT_TRUE(nearVec(pending() * Vector2(120, 90), {142.4f, 106.8f}));
    EXPECT_TRUE(nearVec(pending() * Vector2(40, 30), {40, 30}));
    ASSERT_EQ(workspace->undoQueue().size(), 1u);
    EXPECT_TRUE(dynamic_cast<TransformLayersCommand*>(newest().get()));
    EXPECT_FALSE(newest()->executed());
    // Shown scaled, the layer untouched.
    EXPECT_TRUE(shownInk(135, 100));
    EXPECT_FALSE(inkAt(135, 100));

    workspace->completeTools(true);
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].text, "Apply Current Transform?\n");
    EXPECT_EQ(view->transformToolState(), 0);
    ASSERT_EQ(workspace->undoQueue().size(), 1u);
    EXPECT_TRUE(newest()->executed());
    EXPECT_EQ(newestName(), "Transform Layers");
    EXPECT_TRUE(inkAt(135, 100));
    EXPECT_TRUE(app.project()->getTempReplaceLayers(panel->uuid()).empty());
    EXPECT_TRUE(shownInk(135, 100));

    workspace->undoCommand();
    EXPECT_FALSE(inkAt(135, 100));
    EXPECT_TRUE(inkAt(110, 80));
    EXPECT_TRUE(shownWhite(135, 100));
}

TEST_F(TransformToolTest, AMoveKeepsOneEntryAndACornerPressTurnsItIntoATransform) {
    tools().setCurrentTool(CanvasToolMode::Transform);
    drag(onView(80, 60), onView(90, 60));
    EXPECT_EQ(view->transformToolState(), 1);
    EXPECT_EQ(view->translateOffset(), Vector2(10, 0));
    ASSERT_EQ(workspace->undoQueue().size(), 1u);
    const std::shared_ptr<Command> move = newest();
    EXPECT_TRUE(dynamic_cast<TranslateLayersCommand*>(move.get()));
    // A second drag inside the moved box extends the same open entry.
    drag(onView(85, 60), onView(90, 60));
    EXPECT_EQ(view->translateOffset(), Vector2(15, 0));
    ASSERT_EQ(workspace->undoQueue().size(), 1u);
    EXPECT_EQ(newest(), move);
    // Clear of the bounds' handles, which lie over the pending edit.
    EXPECT_TRUE(shownInk(128, 45));

    // Corner 4 of the moved box: the move becomes the start of the transform
    // and its entry leaves the queue unrun, without reaching the redo queue.
    // The press makes the move the start of the drag only; the pending
    // matrix follows at the first move, and the moved copy stays shown.
    LogCapture log;
    pause();
    mouse(QEvent::MouseButtonPress, onView(135, 90), Qt::LeftButton);
    EXPECT_EQ(view->transformToolState(), 2);
    EXPECT_EQ(pending(), Matrix2D::identity());
    EXPECT_TRUE(shownWhite(45, 60));
    mouse(QEvent::MouseMove, onView(135, 90), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, onView(135, 90), Qt::NoButton);
    EXPECT_TRUE(log.has("Translate to Transform 10 : " + Vector2(15, 0).toString() + "\n")) << log.text();
    EXPECT_TRUE(log.has("XWundoCommand\nXcommandExists\n")) << "the open move is not undone";
    EXPECT_EQ(view->transformToolState(), 2);
    EXPECT_EQ(view->translateOffset(), Vector2(0, 0));
    EXPECT_TRUE(nearVec(pending() * Vector2(40, 30), {55, 30}));
    ASSERT_EQ(workspace->undoQueue().size(), 1u);
    EXPECT_TRUE(dynamic_cast<TransformLayersCommand*>(newest().get()));
    EXPECT_TRUE(workspace->redoQueue().empty());

    view->completeTransformTool(false);
    EXPECT_TRUE(boxes->shown.empty());
    ASSERT_EQ(workspace->undoQueue().size(), 1u);
    EXPECT_EQ(newestName(), "Transform Layers");
    EXPECT_TRUE(inkAt(130, 60));
    EXPECT_FALSE(inkAt(45, 60));
}

TEST_F(TransformToolTest, ADistortCornerPressAfterAMoveStartsFromTheMove) {
    tools().setCurrentTool(CanvasToolMode::Distort);
    drag(onView(80, 60), onView(90, 60));
    EXPECT_EQ(view->transformToolState(), 1);
    pause();
    mouse(QEvent::MouseButtonPress, onView(130, 90), Qt::LeftButton);
    EXPECT_EQ(view->transformHandle(), 12);
    EXPECT_EQ(view->transformToolState(), 3);
    EXPECT_EQ(view->translateOffset(), Vector2(0, 0));
    EXPECT_EQ(pending(), Matrix2D::identity()) << "the move is the start matrix only";
    mouse(QEvent::MouseButtonRelease, onView(130, 90), Qt::NoButton);
    EXPECT_TRUE(nearVec(pending() * Vector2(40, 30), {50, 30}));
    view->completeTransformTool(false);
    EXPECT_TRUE(inkAt(125, 60));
    EXPECT_FALSE(inkAt(45, 60));
}

// The history cleared while a move is pending (the timing import clears
// it) takes the open entry: the completion makes one of its own.
TEST_F(TransformToolTest, AMovePendingWhileTheHistoryIsClearedIsStillAppliedAndThePreviousToolReturns) {
    tools().setCurrentTool(CanvasToolMode::Paint);
    tools().setCurrentTool(CanvasToolMode::Transform);
    tools().setTransformOnCompleteSwitchToPreviousTool(true);
    drag(onView(80, 60), onView(90, 60));
    ASSERT_EQ(view->transformToolState(), 1);
    ASSERT_EQ(workspace->undoQueue().size(), 1u);
    workspace->undoQueue().clear();
    ASSERT_FALSE(inkAt(125, 60));

    view->completeTransformTool(false);
    EXPECT_TRUE(inkAt(125, 60));
    ASSERT_EQ(workspace->undoQueue().size(), 1u);
    EXPECT_TRUE(newest()->executed());
    EXPECT_EQ(tools().currentTool(), CanvasToolMode::Paint);
    workspace->undoCommand();
    EXPECT_FALSE(inkAt(125, 60));
}

// A completion whose box is declined still tells the palettes that the
// canvas changed (its previews are gone); one with nothing to apply stops
// before that.
TEST_F(TransformToolTest, ADeclinedCompletionNotifiesTheCanvasPalettes) {
    tools().setCurrentTool(CanvasToolMode::Transform);
    const struct {
        const char* what;
        MessageAnswer answer;
        bool dragged;
        int notified;
    } cases[] = {{"declined", {false, false}, true, 1}, {"nothing to apply", {true, false}, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes->answer = c.answer;
        if (c.dragged)
            drag(onView(80, 60), onView(100, 70));
        else
            drag(onView(80, 60), onView(80, 60), 1);
        app.clearNotifications();
        view->completeTransformTool(true);
        EXPECT_EQ(app.notifications("updateCanvas"), c.notified);
        workspace->undoQueue().clear();
        workspace->redoQueue().clear();
    }
}

TEST_F(TransformToolTest, CancelNoOpsAndTheDeclinedBoxLeaveNoHistory) {
    struct Case {
        const char* what;
        std::function<void(TransformToolTest&)> act;
    };
    const Case cases[] = {
        // Nothing to apply asks nothing.
        {"click without a drag, completed",
         [](TransformToolTest& t) {
             t.drag(t.onView(80, 60), t.onView(80, 60), 1);
             EXPECT_EQ(t.workspace->undoQueue().size(), 1u);
             t.view->completeTransformTool(true);
             EXPECT_TRUE(t.boxes->shown.empty());
         }},
        {"click on a corner without a drag, completed",
         [](TransformToolTest& t) {
             t.drag(t.onView(120, 90), t.onView(120, 90), 1);
             EXPECT_EQ(t.view->transformToolState(), 2);
             t.view->completeTransformTool(true);
             EXPECT_TRUE(t.boxes->shown.empty());
         }},
        {"click without a drag, then another tool",
         [](TransformToolTest& t) {
             t.drag(t.onView(80, 60), t.onView(80, 60), 1);
             t.workspace->completeTools(true);
             EXPECT_TRUE(t.boxes->shown.empty());
         }},
        {"box answered Don't Apply",
         [](TransformToolTest& t) {
             t.boxes->answer = {false, false};
             t.drag(t.onView(80, 60), t.onView(100, 70));
             t.view->completeTransformTool(true);
             EXPECT_EQ(t.boxes->shown.size(), 1u);
         }},
        {"a move of half a canvas pixel, completed",
         [](TransformToolTest& t) {
             t.settings()->setZoom(4.0f, true);
             const QPoint from = t.onView(80, 60);
             t.drag(from, from + QPoint(2, 0), 2);
             EXPECT_EQ(t.view->transformToolState(), 1);
             EXPECT_TRUE(nearVec(t.view->translateOffset(), {0.5f, 0}, 0.01f));
             t.view->completeTransformTool(true);
             EXPECT_TRUE(t.boxes->shown.empty());
             t.settings()->setZoom(1.0f, true);
         }},
    };
    tools().setCurrentTool(CanvasToolMode::Transform);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes->shown.clear();
        c.act(*this);
        EXPECT_TRUE(workspace->undoQueue().empty());
        EXPECT_TRUE(workspace->redoQueue().empty());
        EXPECT_EQ(view->transformToolState(), 0);
        EXPECT_EQ(view->pendingTransform(panel->uuid()), Matrix2D::identity());
        EXPECT_TRUE(app.project()->getTempReplaceLayers(panel->uuid()).empty());
        EXPECT_TRUE(inkAt(45, 35));
        EXPECT_FALSE(inkAt(125, 95));
        EXPECT_TRUE(shownWhite(125, 62));
    }
}

// A cancel from outside (the undo's first step) keeps the pending edit as
// one entry without asking, so the undo that follows takes back that edit
// and not the one before it.
TEST_F(TransformToolTest, AnUndoWhileATransformIsPendingTakesBackOnlyTheTransform) {
    for (CanvasToolMode mode : {CanvasToolMode::Transform, CanvasToolMode::Distort}) {
        SCOPED_TRACE(int(mode));
        tools().setCurrentTool(mode);
        workspace->runCommand(std::make_shared<DuplicateLayerCommand>(std::vector<std::string>{ink->uuid()},
                                                                      panel->uuid(), panel->uuid()),
                              std::string());
        const int layers = canvas->layerCount();
        const size_t entries = workspace->undoQueue().size();
        canvas->setCurrentLayer(ink, true);
        boxes->shown.clear();
        drag(onView(120, 90), onView(140, 110));
        EXPECT_NE(view->transformToolState(), 0);
        workspace->undoCommand();
        EXPECT_TRUE(boxes->shown.empty());
        EXPECT_EQ(view->transformToolState(), 0);
        EXPECT_EQ(canvas->layerCount(), layers) << "the duplicate before the transform stays";
        EXPECT_EQ(workspace->undoQueue().size(), entries);
        EXPECT_FALSE(inkAt(135, 100));
        EXPECT_TRUE(inkAt(110, 80));
        ASSERT_FALSE(workspace->redoQueue().empty());
        std::string undone;
        workspace->redoQueue().back()->name(undone);
        EXPECT_EQ(undone, "Transform Layers");
        EXPECT_TRUE(app.project()->getTempReplaceLayers(panel->uuid()).empty());
    }
}

TEST_F(TransformToolTest, TheOptionStripRotatesAndFlipsAboutTheBoundsCentre) {
    tools().setCurrentTool(CanvasToolMode::Transform);
    view->transformTool()->rotate(0.7853982f);
    EXPECT_EQ(view->transformToolState(), 2);
    EXPECT_TRUE(nearVec(pending() * Vector2(80, 60), {80, 60}, 1e-3f));
    const float r = 40 * std::sqrt(0.5f);
    EXPECT_TRUE(nearVec(pending() * Vector2(120, 60), {80 + r, 60 + r}, 1e-2f));
    const Matrix2D rotated = pending();
    view->transformTool()->flipHorizontal();
    view->transformTool()->flipHorizontal();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(pending()[i][j], rotated[i][j], 1e-4f);
    // Another tool current: the strip does nothing.
    tools().setCurrentTool(CanvasToolMode::Paint);
    view->transformTool()->flipVertical();
    EXPECT_EQ(pending(), rotated);

    tools().setCurrentTool(CanvasToolMode::Transform);
    view->completeTransformTool(false);
    ASSERT_EQ(workspace->undoQueue().size(), 1u);
    EXPECT_EQ(newestName(), "Transform Layers");
    // The rotated box reaches above the old top edge at the centre column.
    EXPECT_TRUE(inkAt(80, 20));
    EXPECT_FALSE(inkAt(80, 14));
}

TEST_F(TransformToolTest, ADragOutsideTheBoxRotatesAboutItsCentre) {
    tools().setCurrentTool(CanvasToolMode::Transform);
    // From straight above the centre (80, 60) to its right: a quarter turn
    // clockwise on screen, the top middle going to the right.
    drag(onView(80, 10), onView(110, 60));
    EXPECT_EQ(view->transformHandle(), 2);
    EXPECT_EQ(view->transformToolState(), 2);
    EXPECT_TRUE(nearVec(pending() * Vector2(80, 30), {110, 60}, 1e-2f));
    EXPECT_TRUE(nearVec(pending() * Vector2(80, 60), {80, 60}, 1e-2f));
    view->completeTransformTool(false);
    EXPECT_EQ(newestName(), "Transform Layers");
    // 80 x 60 turned to 60 x 80 about the centre.
    EXPECT_TRUE(inkAt(80, 25));
    EXPECT_FALSE(inkAt(45, 60));
}

TEST_F(TransformToolTest, OnATextLayerDistortCornersDoNothingAndEdgesWork) {
    auto text = std::make_shared<Layer>("Caption", LayerType::Text);
    canvas->addLayer(text, ink->uuid(), false, false);
    text->fillColorLayer(40, 30, 120, 90, 0, 0, 0, 255);
    canvas->setCurrentLayer(text, true);
    tools().setCurrentTool(CanvasToolMode::Distort);
    drag(onView(120, 90), onView(140, 110));
    EXPECT_EQ(view->transformHandle(), 12);
    EXPECT_EQ(pending(), Matrix2D::identity());
    // Edge 18 (the right edge) moves both its corners.
    drag(onView(120, 60), onView(130, 60));
    EXPECT_EQ(view->transformHandle(), 18);
    EXPECT_TRUE(nearVec(pending() * Vector2(120, 30), {130, 30}, 1e-2f));
    EXPECT_TRUE(nearVec(pending() * Vector2(120, 90), {130, 90}, 1e-2f));
    view->cancelTransformTool();
}

TEST_F(TransformToolTest, UnderASelectionOnlyTheSelectedPixelsMoveInThePreviewAndTheLayer) {
    std::shared_ptr<Layer> mask = canvas->getQuickMaskLayer();
    if (!mask) {
        mask = std::make_shared<Layer>("Quick Mask");
        canvas->setQuickMaskLayer(mask);
    }
    mask->clearLayer();
    mask->fillColorLayer(40, 30, 80, 90, 255, 255, 255, 255);
    canvas->setSelectionMode(CanvasSelectionMode::QuickMask);
    tools().setCurrentTool(CanvasToolMode::Transform);
    // The box is the selection's (40..80); the left half moves down by 20.
    drag(onView(60, 60), onView(60, 80));
    EXPECT_EQ(view->translateOffset(), Vector2(0, 20));
    EXPECT_TRUE(shownWhite(60, 40));
    EXPECT_TRUE(shownInk(100, 40));
    EXPECT_TRUE(shownInk(60, 100));
    view->completeTransformTool(false);
    EXPECT_EQ(newestName(), "Translate Layers");
    EXPECT_FALSE(inkAt(60, 40));
    EXPECT_TRUE(inkAt(100, 40));
    EXPECT_TRUE(inkAt(60, 100));
    EXPECT_TRUE(shownWhite(60, 40));
}

TEST_F(TransformToolTest, AFlipKeepsAPendingMoveOnEveryTargetPanel) {
    // Three panels, each with an Ink box whose left column is dark.
    std::vector<std::shared_ptr<Panel>> panels{panel};
    std::vector<std::shared_ptr<Layer>> inks{ink};
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_shared<Panel>("P", canvasWidth, canvasHeight, app.project()->defaults());
        ASSERT_TRUE(workspace->addPanel(p, panels.back(), false, false, false, true));
        Canvas* c = p->canvas(true);
        ASSERT_TRUE(c);
        auto layer = std::make_shared<Layer>("Ink");
        c->addLayer(layer, c->getLayer(0)->uuid(), false, false);
        layer->fillColorLayer(inkX0, inkY0, inkX1, inkY1, 200, 30, 20, 255);
        c->setCurrentLayer(layer, true);
        panels.push_back(p);
        inks.push_back(layer);
    }
    for (size_t i = 0; i < panels.size(); ++i) {
        inks[i]->fillColorLayer(40, 30, 50, 90, 10, 10, 10, 255);
        app.project()->currentSelectedPanelsUuids()[panels[i]->uuid()] = true;
    }
    tools().setTargetPanelsMode(CanvasToolTargetPanelsMode::Selected);
    tools().setCurrentTool(CanvasToolMode::Transform);
    drag(onView(80, 60), onView(90, 60));
    view->transformTool()->flipHorizontal();
    // Moved by 10, then mirrored about the moved box's centre column x = 90.
    for (const auto& p : panels)
        EXPECT_TRUE(nearVec(view->pendingTransform(p->uuid()) * Vector2(40, 30), {130, 30}, 1e-3f));
    ASSERT_EQ(workspace->undoQueue().size(), 1u);
    view->completeTransformTool(false);
    ASSERT_EQ(workspace->undoQueue().size(), 1u);
    EXPECT_EQ(newestName(), "Transform Layers");
    for (size_t i = 0; i < inks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pixeltest::pixel(*inks[i], 125, 60)[0], 10);
        EXPECT_EQ(pixeltest::pixel(*inks[i], 55, 60)[0], 200);
        EXPECT_EQ(pixeltest::pixel(*inks[i], 45, 60)[3], 0) << "nothing left at the old left edge";
    }
}

// With the selected panels as targets, a current panel off the selection
// is no target: the drag on it transforms the selected panel only, and the
// current one is neither shown transformed nor changed when completed.
TEST_F(TransformToolTest, ACurrentPanelOffTheSelectionIsNoTarget) {
    std::shared_ptr<Panel> other;
    std::shared_ptr<Layer> otherInk;
    ASSERT_NO_FATAL_FAILURE(selectOtherInkedPanel(other, otherInk));
    ASSERT_EQ(app.project()->currentPanel(), panel);
    tools().setTargetPanelsMode(CanvasToolTargetPanelsMode::Selected);
    tools().setCurrentTool(CanvasToolMode::Transform);

    // Corner 4 of the current panel's box, as in the single-panel case.
    drag(onView(120, 90), onView(140, 110));
    EXPECT_EQ(view->transformHandle(), 4);
    EXPECT_TRUE(nearVec(view->pendingTransform(other->uuid()) * Vector2(120, 90), {142.4f, 106.8f}));
    EXPECT_EQ(pending(), Matrix2D::identity());
    EXPECT_FALSE(shownInk(135, 100)) << "the view shows what completing does to its panel";
    EXPECT_TRUE(shownInk(110, 80));

    view->completeTransformTool(false);
    EXPECT_EQ(newestName(), "Transform Layers");
    EXPECT_FALSE(inkAt(135, 100));
    EXPECT_TRUE(inkAt(110, 80));
    EXPECT_GT(pixeltest::pixel(*otherInk, 135, 100)[3], 200);
}

// The targets change between the drag and the completion (a panel selected
// meanwhile): the entry opened by the drag keeps its panels, so the dragged
// panel still gets its own matrix rather than the first new target's.
TEST_F(TransformToolTest, TargetsChangedWhileATransformIsPendingKeepTheDraggedPanelsMatrix) {
    std::shared_ptr<Panel> other;
    std::shared_ptr<Layer> otherInk;
    ASSERT_NO_FATAL_FAILURE(selectOtherInkedPanel(other, otherInk));
    auto& selected = app.project()->currentSelectedPanelsUuids();
    tools().setTargetPanelsMode(CanvasToolTargetPanelsMode::Selected);
    tools().setCurrentTool(CanvasToolMode::Transform);
    drag(onView(120, 90), onView(140, 110));
    ASSERT_TRUE(nearVec(view->pendingTransform(other->uuid()) * Vector2(120, 90), {142.4f, 106.8f}));

    // The current panel, first in story order, joins the targets.
    selected[panel->uuid()] = true;
    view->completeTransformTool(false);
    ASSERT_EQ(workspace->undoQueue().size(), 1u);
    EXPECT_EQ(newestName(), "Transform Layers");
    EXPECT_GT(pixeltest::pixel(*otherInk, 135, 100)[3], 200) << "the dragged panel is scaled";
    EXPECT_FALSE(inkAt(135, 100)) << "the panel that joined later is not";
}

// With the current panel alone as the target, that panel is the one the
// drag transforms, even when the selection holds only another panel: a
// pending move becomes its start and the corner drag scales it.
TEST_F(TransformToolTest, WithTheCurrentPanelAsTargetADragOffTheSelectionStillTransformsIt) {
    std::shared_ptr<Panel> other;
    std::shared_ptr<Layer> otherInk;
    ASSERT_NO_FATAL_FAILURE(selectOtherInkedPanel(other, otherInk));
    tools().setTargetPanelsMode(CanvasToolTargetPanelsMode::Current);
    tools().setCurrentTool(CanvasToolMode::Transform);

    drag(onView(80, 60), onView(90, 60));
    EXPECT_EQ(view->translateOffset(), Vector2(10, 0));
    // Corner 4 of the moved box by (+20, +20): 1.28 about the moved (50, 30).
    drag(onView(130, 90), onView(150, 110));
    EXPECT_EQ(view->transformHandle(), 4);
    EXPECT_TRUE(nearVec(pending() * Vector2(120, 90), {152.4f, 106.8f}));
    EXPECT_EQ(view->pendingTransform(other->uuid()), Matrix2D::identity());

    view->completeTransformTool(false);
    EXPECT_EQ(newestName(), "Transform Layers");
    EXPECT_TRUE(inkAt(145, 100));
    EXPECT_FALSE(inkAt(45, 60));
    EXPECT_GT(pixeltest::pixel(*otherInk, 45, 60)[3], 200) << "the selected panel is no target";
    EXPECT_EQ(pixeltest::pixel(*otherInk, 125, 95)[3], 0);
}

// An edit that ends without running its history entry (dropped by Escape,
// declined in the box, or replaced by the option strip's transform and then
// undone) leaves no unrun move on the undo queue: the next Select & Move of
// another layer would take that entry and move the first layer instead.
TEST_F(TransformToolTest, AnEditEndedWithoutItsEntryLeavesNoEntryForTheNextMove) {
    struct Case {
        const char* what;
        std::function<void(TransformToolTest&)> end;
    };
    const Case cases[] = {
        {"Escape", [](TransformToolTest& t) { t.key(Qt::Key_Escape); }},
        {"Don't Apply",
         [](TransformToolTest& t) {
             t.boxes->answer = {false, false};
             t.view->completeTransformTool(true);
             t.boxes->answer = {true, true};
         }},
        {"a flip after the move, applied and undone",
         [](TransformToolTest& t) {
             t.view->transformTool()->flipHorizontal();
             t.view->completeTransformTool(false);
             t.workspace->undoCommand();
         }},
    };
    auto other = std::make_shared<Layer>("Other");
    canvas->addLayer(other, ink->uuid(), false, false);
    other->fillColorLayer(0, 100, 20, 120, 10, 200, 10, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        canvas->setCurrentLayer(ink, true);
        tools().setCurrentTool(CanvasToolMode::Transform);
        drag(onView(80, 60), onView(90, 60));
        ASSERT_EQ(view->transformToolState(), 1);
        c.end(*this);
        EXPECT_EQ(view->transformToolState(), 0);

        canvas->setCurrentLayer(other, true);
        tools().setCurrentTool(CanvasToolMode::Translate);
        drag(onView(10, 110), onView(10, 100));
        view->completeTranslateTool();
        EXPECT_EQ(newestName(), "Translate Layers");
        EXPECT_GT(pixeltest::pixel(*other, 10, 95)[3], 200) << "the current layer moved";
        EXPECT_GT(pixeltest::pixel(*ink, inkX0 + 2, inkY1 - 5)[3], 200) << "the first layer stayed";
        EXPECT_EQ(pixeltest::pixel(*ink, inkX0 + 2, inkY0 - 5)[3], 0);
        workspace->undoCommand();
        workspace->undoQueue().clear();
        workspace->redoQueue().clear();
        ASSERT_GT(pixeltest::pixel(*other, 10, 115)[3], 200);
    }
}

// Escape shows the layers as they are and keeps nothing pending; the copies
// the preview drew stay until the next completion, which says it found them.
TEST_F(TransformToolTest, EscapeShowsTheLayersUnmovedAndTheNextCompletionDropsTheCopies) {
    tools().setCurrentTool(CanvasToolMode::Transform);
    drag(onView(80, 60), onView(100, 60));
    ASSERT_TRUE(shownInk(125, 45));
    key(Qt::Key_Escape);
    EXPECT_EQ(view->transformToolState(), 0);
    EXPECT_EQ(view->transformHandle(), 0);
    EXPECT_EQ(view->translateOffset(), Vector2(0, 0));
    EXPECT_TRUE(shownWhite(125, 45));
    EXPECT_TRUE(shownInk(45, 45));
    EXPECT_TRUE(workspace->undoQueue().empty());

    LogCapture log;
    workspace->completeTools(true);
    EXPECT_TRUE(log.has("QCanvasGLWidget::completeTransformTool 0\n!!!!!!!!!!!! tempReplaceLayers contains data. "
                        "!!!!!!!!!!!!\n"))
        << log.text();
    EXPECT_TRUE(app.project()->getTempReplaceLayers(panel->uuid()).empty());
    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_TRUE(inkAt(45, 45));
    EXPECT_FALSE(inkAt(125, 45));
}

// A target panel with nothing to transform (an empty text layer of the
// current layer's name) has no bounds to scale, turn or flip about: its
// text keeps a finite placement while the other panel's edit is applied.
TEST_F(TransformToolTest, ATargetPanelWithNothingToTransformKeepsItsTextLayerPlaced) {
    auto other = std::make_shared<Panel>("P", canvasWidth, canvasHeight, app.project()->defaults());
    ASSERT_TRUE(workspace->addPanel(other, panel, false, false, false, true));
    Canvas* otherCanvas = other->canvas(true);
    ASSERT_TRUE(otherCanvas);
    auto caption = std::make_shared<Layer>("Ink", LayerType::Text);
    caption->setLayerText(std::make_shared<LayerText>());
    otherCanvas->addLayer(caption, otherCanvas->getLayer(0)->uuid(), false, false);
    otherCanvas->setCurrentLayer(caption, true);
    app.project()->currentSelectedPanelsUuids()[panel->uuid()] = true;
    app.project()->currentSelectedPanelsUuids()[other->uuid()] = true;
    tools().setTargetPanelsMode(CanvasToolTargetPanelsMode::Selected);
    tools().setCurrentTool(CanvasToolMode::Transform);

    const struct {
        const char* what;
        std::function<void()> act;
    } edits[] = {
        {"corner drag", [&] { drag(onView(120, 90), onView(140, 110)); }},
        {"turn outside the box", [&] { drag(onView(10, 60), onView(10, 90)); }},
        {"flip", [&] { view->transformTool()->flipHorizontal(); }},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.what);
        edit.act();
        EXPECT_TRUE(pending() != Matrix2D::identity());
        const Matrix2D m = view->pendingTransform(other->uuid());
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) EXPECT_TRUE(std::isfinite(m[r][c])) << m.toString();
    }
    view->completeTransformTool(false);
    EXPECT_EQ(newestName(), "Transform Layers");
    EXPECT_FALSE(inkAt(45, 45)) << "the panel with pixels was transformed";
    const Matrix2D placed = caption->layerText()->transform();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_TRUE(std::isfinite(placed[r][c])) << placed.toString();
}

TEST_F(TransformToolTest, HoverShowsScaleRotateAndMoveCursors) {
    tools().setCurrentTool(CanvasToolMode::Transform);
    auto hover = [&](QPoint p) {
        mouse(QEvent::MouseMove, p, Qt::NoButton);
        return app.cursors().currentCursor();
    };
    EXPECT_EQ(hover(onView(80, 60)), 5);   // body
    EXPECT_EQ(hover(onView(120, 90)), 10); // lower right corner
    EXPECT_EQ(hover(onView(81, 30)), 7);   // top edge, just right of straight up
    EXPECT_EQ(hover(onView(80, 30)), 7);   // exactly straight up changes nothing
    EXPECT_EQ(hover(onView(10, 60)), 21);  // outside, left: rotate
    EXPECT_EQ(hover(onView(80, 110)), 19); // outside, below

    tools().setCurrentTool(CanvasToolMode::Distort);
    EXPECT_EQ(hover(onView(40, 30)), 6);
    EXPECT_EQ(hover(onView(80, 60)), 5);
}

TEST_F(TransformToolTest, ADistortCornerDragMapsTheBoxOntoTheQuadAndUndoTakesItBack) {
    tools().setCurrentTool(CanvasToolMode::Distort);
    drag(onView(120, 90), onView(130, 100));
    EXPECT_EQ(view->transformToolState(), 3);
    EXPECT_EQ(view->transformHandle(), 12);
    EXPECT_TRUE(nearVec(pending() * Vector2(120, 90), {130, 100}, 1e-2f));
    EXPECT_TRUE(nearVec(pending() * Vector2(40, 30), {40, 30}, 1e-2f));
    EXPECT_TRUE(nearVec(pending() * Vector2(40, 90), {40, 90}, 1e-2f));
    ASSERT_EQ(workspace->undoQueue().size(), 1u);
    EXPECT_FALSE(newest()->executed());
    EXPECT_TRUE(shownInk(123, 92)) << "clear of the corner handle";
    EXPECT_FALSE(inkAt(126, 95));

    // A second drag starts from the released shape.
    drag(onView(130, 100), onView(135, 100));
    EXPECT_TRUE(nearVec(pending() * Vector2(120, 90), {135, 100}, 1e-2f));
    ASSERT_EQ(workspace->undoQueue().size(), 1u);

    view->completeTransformTool(false);
    ASSERT_EQ(workspace->undoQueue().size(), 1u);
    EXPECT_EQ(newestName(), "Transform Layers");
    EXPECT_TRUE(inkAt(126, 95));
    workspace->undoCommand();
    EXPECT_FALSE(inkAt(126, 95));
    EXPECT_TRUE(inkAt(119, 89));
}

TEST_F(TransformToolTest, AFoldingDistortIsRefusedUntilTheQuadIsConvexAgain) {
    tools().setCurrentTool(CanvasToolMode::Distort);
    drag(onView(40, 30), onView(45, 35));
    const Matrix2D released = pending();
    EXPECT_TRUE(nearVec(released * Vector2(40, 30), {45, 35}, 1e-2f));
    // Corner 13 pulled past the opposite corner: the last released shape stays.
    mouse(QEvent::MouseButtonPress, onView(45, 35), Qt::LeftButton);
    mouse(QEvent::MouseMove, onView(100, 80), Qt::LeftButton);
    mouse(QEvent::MouseMove, onView(140, 110), Qt::LeftButton);
    EXPECT_EQ(pending(), released);
    mouse(QEvent::MouseMove, onView(50, 40), Qt::LeftButton);
    EXPECT_TRUE(nearVec(pending() * Vector2(40, 30), {50, 40}, 1e-2f));
    mouse(QEvent::MouseButtonRelease, onView(50, 40), Qt::NoButton);

    // Released while folded: nothing is applied from the folded shape.
    drag(onView(50, 40), onView(150, 110));
    EXPECT_TRUE(nearVec(pending() * Vector2(40, 30), {50, 40}, 1e-2f));
    view->completeTransformTool(false);
    EXPECT_TRUE(inkAt(119, 89));
    EXPECT_FALSE(inkAt(42, 32));
}

} // namespace
