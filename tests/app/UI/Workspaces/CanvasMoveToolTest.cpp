// The Select & Move tool on a real canvas view under Xvfb: the press, drags
// and release as the pointer handlers call them (the view's input state set
// as a pointer sets it), the preview through the working copies, and the
// completion into one undoable history entry. Also the tool overlays read
// back from the window: the striped bounds with their handles, and the ants
// of a rectangle selection being drawn.
#include "LayerBytes.h"
#include "CanvasToolViewFixture.h"
#include "../../../quillapp/TextLayerFixture.h"
#include "AddLayersCommands.h"
#include "BrushPreset.h"
#include "SimpleImage.h"
#include "TranslateCommands.h"
#include "TransformLayersCommand.h"
#include "LayerText.h"
#include "TextUnits.h"
#include "Tile.h"
#include "G3D/FileSystem.h"
#include "G3D/System.h"
#include <QDir>
#include <QTimer>
#include <map>
#include <set>
#include <sstream>

namespace {
using G3D::Vector2;
using quilltest::paintedTileBytes;

struct MoveToolTest : canvastooltest::CanvasToolView<160, 120, 240, 180> {
    void SetUp() override {
        CanvasToolView::SetUp();
        tools().setCurrentTool(CanvasToolMode::Translate);
        tools().setMoveMode(CanvasToolMoveMode::Move);
        tools().setAutoSelectMode(CanvasToolAutoSelectMode::Off);
    }
    // A drag in canvas pixels as the pointer handlers run the tool.
    void moveDrag(Vector2 from, Vector2 to, int steps = 4) {
        const QPoint a = onView(from.x, from.y), b = onView(to.x, to.y);
        view->setPressMousePos(float(a.x()), float(a.y()));
        view->setMouseLeft(true);
        view->beginMove();
        for (int i = 1; i <= steps; ++i) {
            const QPoint p = a + (b - a) * i / steps;
            view->setCurentMousePos(float(p.x()), float(p.y()));
            view->updateMoveDrag(true);
        }
        view->setMouseLeft(false);
        view->updateMoveDrag(true);
        view->endMoveDrag();
    }
    bool inkAt(const Layer& layer, int x, int y) { return pixeltest::pixel(layer, x, y)[3] > 200; }
    bool shownInk(float x, float y) {
        const QColor c = shownAt(x, y);
        return std::abs(c.red() - 200) <= 3 && std::abs(c.green() - 30) <= 3 && std::abs(c.blue() - 20) <= 3;
    }
    // The view pixel an outline through this canvas point covers.
    QPoint viewFloor(float x, float y) {
        G3D::Vector2 p(x, y);
        settings()->canvasSpaceToViewportSpace(canvasWidth, canvasHeight, p);
        return QPoint(int(std::floor(p.x)), int(std::floor(p.y)));
    }
    std::shared_ptr<Layer> copyOfInk() { return app.project()->getTempReplaceLayer(panel->uuid(), ink->uuid(), false); }
    std::shared_ptr<Command> newest() {
        return workspace->undoQueue().empty() ? nullptr : workspace->undoQueue().back();
    }
};

// Two drags add to one pending offset, shown through the copy while the
// layer keeps its pixels; the completion runs the one entry the press
// opened, and undo gives the layer back byte for byte.
TEST_F(MoveToolTest, DragsAddUpInThePreviewAndTheCompletionMovesTheLayerUndoably) {
    const auto before = paintedTileBytes(*ink);
    moveDrag({80, 60}, {100, 60});
    EXPECT_TRUE(view->translatePending());
    EXPECT_EQ(view->translateOffset(), Vector2(20, 0));
    ASSERT_EQ(workspace->undoQueue().size(), 1u);
    const std::shared_ptr<Command> open = newest();
    EXPECT_TRUE(dynamic_cast<TranslateLayersCommand*>(open.get()));
    EXPECT_FALSE(open->executed());
    moveDrag({90, 60}, {90, 75});
    EXPECT_EQ(view->translateOffset(), Vector2(20, 15));
    ASSERT_EQ(workspace->undoQueue().size(), 1u) << "the second press keeps the open entry";
    EXPECT_EQ(newest(), open);

    std::shared_ptr<Layer> copy = copyOfInk();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(inkAt(*copy, 135, 100));
    EXPECT_FALSE(inkAt(*copy, 45, 35));
    EXPECT_EQ(paintedTileBytes(*ink), before) << "the layer is untouched while the move is pending";
    EXPECT_TRUE(shownInk(135, 100));
    EXPECT_FALSE(shownInk(45, 35));

    workspace->completeTools(true);
    EXPECT_FALSE(view->translatePending());
    ASSERT_EQ(workspace->undoQueue().size(), 1u);
    EXPECT_EQ(newest(), open);
    EXPECT_TRUE(open->executed());
    EXPECT_EQ(newestName(), "Translate Layers");
    EXPECT_TRUE(inkAt(*ink, 135, 100));
    EXPECT_FALSE(inkAt(*ink, 45, 35));
    EXPECT_FALSE(copyOfInk()) << "the copies are dropped";
    EXPECT_TRUE(shownInk(135, 100));

    workspace->undoCommand();
    EXPECT_EQ(paintedTileBytes(*ink), before);
    EXPECT_TRUE(shownInk(45, 35));
    EXPECT_FALSE(shownInk(135, 100));
}

// The same through synthesized mouse events, as the pointer handlers get
// them from Qt.
TEST_F(MoveToolTest, AMouseDragMovesTheLayerOnceCompletedAndUndoPutsItBack) {
    const auto before = paintedTileBytes(*ink);
    drag(onView(80, 60), onView(100, 75));
    EXPECT_TRUE(view->translatePending());
    EXPECT_EQ(view->translateOffset(), Vector2(20, 15));
    EXPECT_EQ(paintedTileBytes(*ink), before);
    workspace->completeTools(true);
    EXPECT_EQ(newestName(), "Translate Layers");
    EXPECT_TRUE(inkAt(*ink, 135, 100));
    EXPECT_FALSE(inkAt(*ink, 45, 35));
    workspace->undoCommand();
    EXPECT_EQ(paintedTileBytes(*ink), before);
}

// Cancel (as an undo does first) commits the pending move, so the undo that
// follows takes back the move and not the edit before it.
TEST_F(MoveToolTest, AnUndoWhileAMoveIsPendingTakesBackOnlyTheMove) {
    const auto before = paintedTileBytes(*ink);
    workspace->runCommand(
        std::make_shared<DuplicateLayerCommand>(std::vector<std::string>{ink->uuid()}, panel->uuid(), panel->uuid()),
        std::string());
    const int layers = canvas->layerCount();
    canvas->setCurrentLayer(ink, true);
    moveDrag({80, 60}, {80, 90});
    workspace->undoCommand();
    EXPECT_FALSE(view->translatePending());
    EXPECT_EQ(canvas->layerCount(), layers) << "the duplicate before the move stays";
    EXPECT_EQ(paintedTileBytes(*ink), before);
    EXPECT_FALSE(copyOfInk());
}

TEST_F(MoveToolTest, LessThanAPixelMakesNoHistoryAndNoChange) {
    const auto before = paintedTileBytes(*ink);
    moveDrag({80, 60}, {80, 60});
    view->completeTranslateTool();
    EXPECT_TRUE(workspace->undoQueue().empty());
    EXPECT_FALSE(view->translatePending());
    EXPECT_EQ(paintedTileBytes(*ink), before);
}

// Clone mode completes at every release and keeps the pixels in place; to
// a new layer under a selection it makes one "Clone Layer" entry holding
// only the selected pixels, moved.
TEST_F(MoveToolTest, CloneCompletesAtReleaseInPlaceOrIntoANewLayer) {
    tools().setMoveMode(CanvasToolMoveMode::Clone);
    tools().setCloneMode(CanvasToolCloneMode::CurrentLayer);
    moveDrag({80, 60}, {80, 90});
    EXPECT_FALSE(view->translatePending());
    ASSERT_EQ(workspace->undoQueue().size(), 1u);
    EXPECT_EQ(newestName(), "Translate Layers");
    EXPECT_TRUE(inkAt(*ink, 45, 35)) << "the original pixels stay";
    EXPECT_TRUE(inkAt(*ink, 45, 115));
    workspace->undoCommand();
    EXPECT_FALSE(inkAt(*ink, 45, 115));

    select(40, 30, 60, 50);
    tools().setCloneMode(CanvasToolCloneMode::NewLayer);
    const int layers = canvas->layerCount();
    std::set<std::shared_ptr<Layer>> had;
    for (int i = 0; i < layers; ++i) had.insert(canvas->getLayer(i));
    const auto inkBefore = paintedTileBytes(*ink);
    moveDrag({50, 40}, {150, 40});
    EXPECT_EQ(newestName(), "Clone Layer");
    EXPECT_EQ(canvas->layerCount(), layers + 1);
    EXPECT_EQ(paintedTileBytes(*ink), inkBefore) << "the original layer is not changed";
    std::shared_ptr<Layer> made;
    for (int i = 0; i < canvas->layerCount(); ++i)
        if (!had.count(canvas->getLayer(i))) made = canvas->getLayer(i);
    ASSERT_TRUE(made);
    EXPECT_TRUE(inkAt(*made, 145, 35)) << "a selected pixel, moved";
    EXPECT_FALSE(inkAt(*made, 45, 35)) << "nothing at the old place";
    EXPECT_FALSE(inkAt(*made, 150, 60)) << "unselected pixels were not copied";
    workspace->undoCommand();
    EXPECT_EQ(canvas->layerCount(), layers);
}

TEST_F(MoveToolTest, AutoSelectPicksTheLayerUnderThePointer) {
    auto other = std::make_shared<Layer>("Other");
    canvas->addLayer(other, ink->uuid(), false, false);
    other->fillColorLayer(0, 0, 20, 20, 10, 200, 10, 255);
    canvas->setCurrentLayer(ink, true);
    tools().setAutoSelectMode(CanvasToolAutoSelectMode::On);
    moveDrag({10, 10}, {30, 30});
    EXPECT_EQ(canvas->getCurrentLayer(), other);
    workspace->completeTools(true);
    EXPECT_TRUE(inkAt(*other, 35, 35));
    EXPECT_FALSE(inkAt(*other, 5, 5));
}

// A transform dropped mid-preview (Escape) leaves the layer exactly as it
// was and nothing in the history; completing with the clear-selection
// option makes one entry that undo takes back together with the selection.
TEST_F(MoveToolTest, ADiscardedTransformRestoresTheLayerExactly) {
    const auto before = paintedTileBytes(*ink);
    tools().setCurrentTool(CanvasToolMode::Transform);
    const QPoint a = onView(120, 90), b = onView(140, 110);
    mouse(QEvent::MouseButtonPress, a, Qt::LeftButton);
    mouse(QEvent::MouseMove, b, Qt::LeftButton);
    std::shared_ptr<Layer> copy = copyOfInk();
    ASSERT_TRUE(copy) << "the preview works on a copy";
    EXPECT_NE(paintedTileBytes(*copy), before);
    EXPECT_TRUE(shownInk(135, 100));
    view->discardTransformTool();
    mouse(QEvent::MouseButtonRelease, b, Qt::NoButton);
    EXPECT_EQ(view->transformToolState(), 0);
    EXPECT_EQ(paintedTileBytes(*ink), before);
    EXPECT_FALSE(copyOfInk());
    EXPECT_TRUE(workspace->undoQueue().empty());
    EXPECT_FALSE(shownInk(135, 100));
}

TEST_F(MoveToolTest, CompletionCanDeselectAndReturnToThePreviousTool) {
    select(inkX0, inkY0, inkX1, inkY1);
    tools().setTransformOnCompleteClearSelectionMask(true);
    tools().setTransformOnCompleteSwitchToPreviousTool(true);
    tools().setCurrentTool(CanvasToolMode::Paint);
    tools().setCurrentTool(CanvasToolMode::Transform);
    drag(onView(120, 90), onView(140, 110));
    view->completeTransformTool(false);
    EXPECT_EQ(newestName(), "Transform Layers & Deselect");
    ASSERT_EQ(workspace->undoQueue().size(), 1u);
    EXPECT_EQ(canvas->selectionMode(), CanvasSelectionMode::None);
    EXPECT_EQ(tools().currentTool(), CanvasToolMode::Paint);
    EXPECT_TRUE(inkAt(*ink, 135, 100));
    workspace->undoCommand();
    EXPECT_EQ(canvas->selectionMode(), CanvasSelectionMode::QuickMask);
    EXPECT_FALSE(inkAt(*ink, 135, 100));
}

// A pending free transform lays a text layer out again through the matrix
// into its copy; the text's own transform and the layer stay as they were.
TEST_F(MoveToolTest, ATextLayerIsLaidOutAgainInThePreviewAndKeepsItsTransform) {
    textfixture::loadTestFonts();
    auto caption = std::make_shared<Layer>("Caption", LayerType::Text);
    auto text = textfixture::makeText("Hi", {{TextUnits::utf16Length("Hi"), 20.0f}});
    const G3D::Matrix2D own = G3D::Matrix2D::translation(Vector2(20, 20));
    text->setTransform(own);
    caption->setLayerText(text);
    ASSERT_TRUE(redrawTextLayer(caption));
    canvas->addLayer(caption, ink->uuid(), false, false);
    canvas->setCurrentLayer(caption, true);
    const auto before = paintedTileBytes(*caption);
    const G3D::Rect2D box = caption->boundingBox();
    ASSERT_FALSE(box.isEmpty());

    tools().setCurrentTool(CanvasToolMode::Transform);
    view->transformTool()->addCustomTransform(Vector2(0, 50), Vector2(1, 1), 0);
    EXPECT_EQ(view->transformToolState(), 2);
    std::shared_ptr<Layer> copy = app.project()->getTempReplaceLayer(panel->uuid(), caption->uuid(), false);
    ASSERT_TRUE(copy);
    EXPECT_NEAR(copy->boundingBox().y0(), box.y0() + 50, 1.5f);
    EXPECT_NEAR(copy->boundingBox().x0(), box.x0(), 1.5f);
    EXPECT_EQ(caption->layerText()->transform(), own);
    EXPECT_EQ(paintedTileBytes(*caption), before);

    view->discardTransformTool();
    EXPECT_EQ(paintedTileBytes(*caption), before);
    EXPECT_EQ(caption->layerText()->transform(), own);
}

// ---- Overlays read back from the window --------------------------------------------

bool blackOrWhite(const QColor& c) { return c == QColor(0, 0, 0) || c == QColor(255, 255, 255); }

// The colours shown along a horizontal run of view pixels.
std::vector<QColor> run(const QImage& shot, int x0, int x1, int y) {
    std::vector<QColor> out;
    for (int x = x0; x <= x1; ++x) out.push_back(shot.pixelColor(x, y));
    return out;
}

::testing::AssertionResult striped(const std::vector<QColor>& colours) {
    int black = 0, white = 0;
    for (const QColor& c : colours) {
        if (!blackOrWhite(c)) return ::testing::AssertionFailure() << "not a stripe colour: " << c.name().toStdString();
        (c == QColor(0, 0, 0) ? black : white) += 1;
    }
    if (black == 0 || white == 0) return ::testing::AssertionFailure() << "one colour only";
    return ::testing::AssertionSuccess();
}

TEST_F(MoveToolTest, ToolBoundsAreStripedWithHandlesOnlyForTheTransformTools) {
    // The Ink box runs from (40, 30) to (120, 90): its top edge on view row y.
    const QPoint corner = viewFloor(40, 30), far = viewFloor(120, 30);
    const QColor inkShown(200, 30, 20);
    // Inside the handle at the top left corner, over the ink: white at 0.7.
    const QPoint inHandle = corner + QPoint(3, 3);
    auto handleShown = [&](const QImage& shot) {
        const QColor c = shot.pixelColor(inHandle);
        return std::abs(c.red() - 238) <= 3 && std::abs(c.green() - 187) <= 3 && std::abs(c.blue() - 184) <= 3;
    };

    tools().setShowBoundaries(false);
    QImage shot = screenshot();
    EXPECT_FALSE(blackOrWhite(shot.pixelColor(corner.x() + 20, corner.y()))) << "Select & Move hides its bounds";

    tools().setShowBoundaries(true);
    moveDrag({80, 60}, {80, 70});
    shot = screenshot();
    const int moved = viewFloor(40, 40).y();
    EXPECT_TRUE(striped(run(shot, corner.x() + 12, far.x() - 12, moved))) << "the outline follows the move";
    EXPECT_EQ(shot.pixelColor(corner.x() + 3, moved + 3), inkShown) << "no handles with Select & Move";
    view->completeTranslateTool();
    workspace->undoCommand();

    tools().setCurrentTool(CanvasToolMode::Transform);
    shot = screenshot();
    // Between the corner handle and the top middle one.
    const QPoint middle = viewFloor(80, 30);
    EXPECT_TRUE(striped(run(shot, corner.x() + 8, middle.x() - 8, corner.y())));
    EXPECT_TRUE(handleShown(shot)) << shot.pixelColor(inHandle).name().toStdString();
    EXPECT_EQ(shot.pixelColor(middle.x(), middle.y() - 5), QColor(0, 0, 0)) << "its outline";
    EXPECT_TRUE(blackOrWhite(shot.pixelColor(corner.x() + 20, corner.y())));

    tools().setCurrentTool(CanvasToolMode::Paint);
    shot = screenshot();
    EXPECT_FALSE(blackOrWhite(shot.pixelColor(corner.x() + 20, corner.y())));
    EXPECT_FALSE(handleShown(shot));
}

// A stroke painted through the pointer handlers leaves its layer boxed to the
// stroke: the bounds the view computes and draws with Select & Move hug the
// stroke and follow the move, and nothing striped shows right of them.
TEST_F(MoveToolTest, TheBoundsOfAPaintedStrokeHugTheStroke) {
    auto sketch = std::make_shared<Layer>("Sketch");
    canvas->addLayer(sketch, ink->uuid(), false, false);
    canvas->setCurrentLayer(sketch, true);
    auto brush = std::make_shared<BrushPreset>();
    brush->setRadius(3.0f);
    brush->setFlow(1.0f);
    tools().setPaintBrush(brush);
    tools().setPaintBrushMode(CanvasToolBrushMode::Freeform);
    tools().setCurrentTool(CanvasToolMode::Paint);
    drag(onView(20, 105), onView(60, 105), 8);
    ASSERT_EQ(newestName(), "Paint Brush Stroke");
    ASSERT_GT(pixeltest::pixel(*sketch, 40, 105)[3], 200) << "the stroke was painted";

    // The stroke runs from x 20 to 60 at y 105, 3 pixels either side.
    auto nearStroke = [](const G3D::Rect2D& b, Vector2 offset) {
        return std::abs(b.x0() - (17 + offset.x)) <= 2 && std::abs(b.x1() - (63 + offset.x)) <= 2 &&
               std::abs(b.y0() - (102 + offset.y)) <= 2 && std::abs(b.y1() - (108 + offset.y)) <= 2;
    };
    auto text = [](const G3D::Rect2D& b) {
        std::ostringstream o;
        o << b.x0() << "," << b.y0() << " - " << b.x1() << "," << b.y1();
        return o.str();
    };
    EXPECT_TRUE(nearStroke(sketch->boundingBox(), Vector2(0, 0))) << text(sketch->boundingBox());

    tools().setCurrentTool(CanvasToolMode::Translate);
    tools().setShowBoundaries(true);
    G3D::Rect2D shown;
    view->selectedLayersBounds(canvas, shown);
    EXPECT_TRUE(nearStroke(shown, Vector2(0, 0))) << text(shown);

    drag(onView(40, 105), onView(50, 95));
    ASSERT_TRUE(view->translatePending());
    view->selectedLayersBounds(canvas, shown);
    EXPECT_TRUE(nearStroke(shown + view->translateOffset(), Vector2(10, -10))) << text(shown);

    // The top edge of the moved bounds, on view row y: striped over the
    // stroke's width, and nothing of it past the right end.
    const QImage shot = screenshot();
    const QPoint left = viewFloor(27 + 4, 92), right = viewFloor(73, 92);
    EXPECT_TRUE(striped(run(shot, left.x(), right.x() - 4, left.y())));
    // The canvas there is white: the stripes' black shows where the outline runs on.
    const std::vector<QColor> beyond = run(shot, right.x() + 3, shot.width() - 1, left.y());
    EXPECT_EQ(std::count(beyond.begin(), beyond.end(), QColor(0, 0, 0)), 0) << "the outline runs on to the right";
}

// The gradient line with its end rings while the button is held, and the
// brush outline, rings within the brush's radius around the pointer.
TEST_F(MoveToolTest, TheGradientLineAndTheBrushOutlineAreDrawnWhereThePointerIs) {
    tools().setCurrentTool(CanvasToolMode::Gradient);
    const QImage plain = screenshot();
    const QPoint a = viewFloor(30, 20), b = viewFloor(130, 20);
    view->setPressMousePos(float(a.x()), float(a.y()));
    view->setCurentMousePos(float(b.x()), float(b.y()));
    view->setMouseLeft(true);
    view->setTabletPressure(1.0f);
    std::vector<QPoint> line = changedPixels(plain, screenshot());
    ASSERT_FALSE(line.empty());
    int nearMiddle = 0;
    for (const QPoint& p : line) {
        EXPECT_LE(std::abs(p.y() - a.y()), 6) << p.x() << "," << p.y();
        EXPECT_TRUE(p.x() >= a.x() - 6 && p.x() <= b.x() + 6) << p.x() << "," << p.y();
        if (std::abs(p.x() - (a.x() + b.x()) / 2) <= 2) ++nearMiddle;
    }
    EXPECT_GT(nearMiddle, 0) << "the line runs between the ends";
    view->setMouseLeft(false);
    EXPECT_TRUE(changedPixels(plain, screenshot()).empty()) << "gone with the button";

    auto brush = std::make_shared<BrushPreset>();
    brush->setRadius(12.0f);
    tools().setPaintBrush(brush);
    tools().setCurrentTool(CanvasToolMode::Paint);
    view->setTabletPressure(0.0f);
    const QImage unpainted = screenshot();
    const QPoint c = viewFloor(80, 60);
    view->setCurentMousePos(float(c.x()), float(c.y()));
    view->enterEvent();
    const std::vector<QPoint> ring = changedPixels(unpainted, screenshot());
    ASSERT_FALSE(ring.empty());
    // The outer ring at the radius (an inner one may show the fall-off).
    int outer = 0;
    for (const QPoint& p : ring) {
        const double d = std::hypot(p.x() - c.x(), p.y() - c.y());
        EXPECT_LE(d, 15.0) << p.x() << "," << p.y();
        if (d >= 10.0) ++outer;
    }
    EXPECT_GT(outer, 20);
}

// In the split grid a rectangle being drawn shows its ants in the pane under
// it, at the place in that pane where the pointer drew it.
TEST_F(MoveToolTest, TheRectangleBeingDrawnShowsInItsPaneOfTheSplitGrid) {
    auto second = std::make_shared<Panel>("P", 160, 120, app.project()->defaults());
    ASSERT_TRUE(workspace->addPanel(second, panel, false, false, false, true));
    ASSERT_TRUE(second->canvas(true));
    view->setSplitMode(2);
    view->setSplitPanelOffsetIdx(0);
    tools().setCurrentTool(CanvasToolMode::SelectRectangle);
    const QImage plain = screenshot();
    // Pane 1 is the top right quarter of the 240 x 180 view.
    const QPoint a(140, 20), b(200, 70);
    view->setPressMousePos(float(a.x()), float(a.y()));
    view->setCurentMousePos(float(b.x()), float(b.y()));
    view->setMouseLeft(true);
    const std::vector<QPoint> ants = changedPixels(plain, screenshot());
    view->setMouseLeft(false);
    ASSERT_FALSE(ants.empty()) << "no ants in the split grid";
    for (const QPoint& p : ants) {
        const bool onEdge = std::abs(p.x() - a.x()) <= 2 || std::abs(p.x() - b.x()) <= 2 ||
                            std::abs(p.y() - a.y()) <= 2 || std::abs(p.y() - b.y()) <= 2;
        EXPECT_TRUE(onEdge && p.x() >= a.x() - 2 && p.x() <= b.x() + 2 && p.y() >= a.y() - 2 && p.y() <= b.y() + 2)
            << p.x() << "," << p.y();
    }
    view->setSplitMode(1);
}

// In the split grid the brush outline rings the pointer in the pane of the
// panel the brush paints.
TEST_F(MoveToolTest, TheBrushOutlineRingsThePointerInItsPaneOfTheSplitGrid) {
    auto second = std::make_shared<Panel>("P", 160, 120, app.project()->defaults());
    ASSERT_TRUE(workspace->addPanel(second, panel, false, false, false, true));
    ASSERT_TRUE(second->canvas(true));
    view->setSplitMode(2);
    view->setSplitPanelOffsetIdx(0);
    auto brush = std::make_shared<BrushPreset>();
    brush->setRadius(8.0f);
    tools().setPaintBrush(brush);
    tools().setCurrentTool(CanvasToolMode::Paint);
    view->setTabletPressure(0.0f);
    const QImage plain = screenshot();
    // The pane of the current panel, 120 x 90 in the 240 x 180 view; the
    // pane's zoom fits the canvas to it, so the ring's radius is 8 times that.
    const int i = app.project()->panelIdx(app.project()->currentPanelUuid());
    ASSERT_TRUE(i == 0 || i == 1);
    const QPoint c(i * 120 + 60, 45);
    view->setCurentMousePos(float(c.x()), float(c.y()));
    view->enterEvent();
    const std::vector<QPoint> ring = changedPixels(plain, screenshot());
    ASSERT_FALSE(ring.empty()) << "no outline in the split grid";
    for (const QPoint& p : ring) EXPECT_LE(std::hypot(p.x() - c.x(), p.y() - c.y()), 12.0) << p.x() << "," << p.y();
    view->leaveEvent();
    view->setSplitMode(1);
}

// In the split grid the gradient line is drawn in the pane under the
// pointer, where the pointer is, and the transform tool's bounds and handles
// only on the current panel's pane: no other pane shows either.
TEST_F(MoveToolTest, TheGradientLineAndTheToolBoundsStayInTheCurrentPaneOfTheSplitGrid) {
    auto second = std::make_shared<Panel>("P", 160, 120, app.project()->defaults());
    ASSERT_TRUE(workspace->addPanel(second, panel, false, false, false, true));
    ASSERT_TRUE(second->canvas(true));
    view->setSplitMode(2);
    view->setSplitPanelOffsetIdx(0);
    const int i = app.project()->panelIdx(app.project()->currentPanelUuid());
    ASSERT_TRUE(i == 0 || i == 1);
    // The current panel's pane: 120 x 90 at (i * 120, 0) of the 240 x 180 view.
    const QRect pane(i * 120, 0, 120, 90);

    tools().setCurrentTool(CanvasToolMode::Hand);
    const QImage plain = screenshot();
    tools().setCurrentTool(CanvasToolMode::Transform);
    const std::vector<QPoint> bounds = changedPixels(plain, screenshot());
    EXPECT_FALSE(bounds.empty()) << "the current pane shows the bounds";
    for (const QPoint& p : bounds) EXPECT_TRUE(pane.contains(p)) << "bounds at " << p.x() << "," << p.y();

    tools().setCurrentTool(CanvasToolMode::Gradient);
    const QImage before = screenshot();
    const QPoint a(pane.x() + 20, 45), b(pane.x() + 100, 45);
    view->setPressMousePos(float(a.x()), float(a.y()));
    view->setCurentMousePos(float(b.x()), float(b.y()));
    view->setMouseLeft(true);
    view->setTabletPressure(1.0f);
    const std::vector<QPoint> line = changedPixels(before, screenshot());
    view->setMouseLeft(false);
    ASSERT_FALSE(line.empty()) << "no gradient line in the split grid";
    int onMiddle = 0;
    for (const QPoint& p : line) {
        EXPECT_TRUE(pane.contains(p)) << "line at " << p.x() << "," << p.y();
        if (std::abs(p.x() - (a.x() + b.x()) / 2) <= 1 && std::abs(p.y() - a.y()) <= 2) ++onMiddle;
    }
    EXPECT_GT(onMiddle, 0) << "the line runs through the pointer's row";
    view->setSplitMode(1);
}

// A brush with a sample tip shows the tip itself under the pointer, its
// coverage as a half-dark veil over the brush's box, not the round outline.
TEST_F(MoveToolTest, ABrushWithASampleTipShowsTheTipUnderThePointer) {
    auto brush = std::make_shared<BrushPreset>();
    brush->setRadius(12.0f);
    // A tip twice as wide as high, solid in its left half only.
    auto tip = std::make_shared<SimpleImage>(16, 8, 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) tip->data[y * 16 + x] = x < 8 ? 255 : 0;
    brush->setSampleTexture("tip", tip);
    brush->setSampleTextureActive(true);
    tools().setPaintBrush(brush);
    tools().setCurrentTool(CanvasToolMode::Paint);
    view->setTabletPressure(0.0f);
    const QImage unpainted = screenshot();
    const QPoint c = viewFloor(80, 60);
    view->setCurentMousePos(float(c.x()), float(c.y()));
    view->enterEvent();
    const QImage shown = screenshot();
    struct Probe {
        const char* where;
        QPoint at;
        bool veiled;
    } probes[] = {
        {"left half of the tip", c + QPoint(-6, 2), true},
        {"right half of the tip, empty", c + QPoint(6, 2), false},
        {"below the tip's box, inside the radius", c + QPoint(-6, 9), false},
        {"beyond the box", c + QPoint(-16, 0), false},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.where);
        const QColor before = unpainted.pixelColor(p.at), after = shown.pixelColor(p.at);
        if (p.veiled) {
            EXPECT_LE(std::abs(after.red() - before.red() / 2), 3);
            EXPECT_LE(std::abs(after.green() - before.green() / 2), 3);
        } else {
            EXPECT_EQ(after, before);
        }
    }
}

// While the view loads, the badge sits in its lower left corner: the
// exterior-coloured plate with the picture on it, nothing beyond it.
TEST_F(MoveToolTest, TheLoadingBadgeCoversOnlyTheLowerLeftCorner) {
    const QImage plain = screenshot();
    view->setLoading(true);
    const QImage loading = screenshot();
    view->setLoading(false);
    const std::vector<QPoint> diff = changedPixels(plain, loading);
    ASSERT_FALSE(diff.empty()) << "the picture shows";
    const int h = loading.height();
    for (const QPoint& p : diff) EXPECT_TRUE(p.x() < 105 && p.y() >= h - 30) << p.x() << "," << p.y();
    const G3D::Color3 e = app.preferences()->canvas()->exteriorColor();
    const QColor plate = loading.pixelColor(1, h - 2);
    EXPECT_NEAR(plate.redF(), e.r, 0.01);
    EXPECT_NEAR(plate.greenF(), e.g, 0.01);
    EXPECT_NEAR(plate.blueF(), e.b, 0.01);
}

TEST_F(MoveToolTest, ARectangleSelectionBeingDrawnShowsMarchingAnts) {
    tools().setCurrentTool(CanvasToolMode::SelectRectangle);
    // The ants timer runs while a selection exists.
    canvas->setSelectionMode(CanvasSelectionMode::QuickMask);
    // Marched by hand below, not by the clock.
    if (QTimer* timer = view->antsTimer()) timer->stop();
    // Over the ink, where neither ant colour is the picture's.
    const QPoint a = viewFloor(50, 40), b = viewFloor(110, 80);
    view->setPressMousePos(float(a.x()), float(a.y()));
    view->setCurentMousePos(float(b.x()), float(b.y()));
    view->setMouseLeft(true);
    QImage shot = screenshot();
    const std::vector<QColor> top = run(shot, a.x() + 4, b.x() - 4, a.y());
    EXPECT_TRUE(striped(top));
    EXPECT_TRUE(striped(run(shot, a.x() + 4, b.x() - 4, b.y())));
    // Eight steps of the ants timer march the pattern by one dash.
    for (int i = 0; i < 8; ++i) view->setAntsTimer();
    shot = screenshot();
    const std::vector<QColor> marched = run(shot, a.x() + 4, b.x() - 4, a.y());
    ASSERT_EQ(marched.size(), top.size());
    for (size_t i = 0; i < top.size(); ++i) EXPECT_NE(marched[i], top[i]) << i;

    view->setMouseLeft(false);
    shot = screenshot();
    EXPECT_FALSE(blackOrWhite(shot.pixelColor(a.x() + 20, a.y()))) << "no ants without a held button";
}

// The view set up with a tool that draws no overlay, so no overlay program
// is looked up before the test.
struct NoOverlayYetTest : MoveToolTest {
    void SetUp() override { CanvasToolView::SetUp(); }
};

// An installation whose shader folder is missing or damaged still shows its
// panels: the outline and the ants are left out, the frame is drawn. In a
// process of its own, as the programs are looked up once per run.
TEST_F(NoOverlayYetTest, WithoutTheOverlayShadersTheViewDrawsThePanelAndNoOverlay) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [&] {
        const std::string empty = dir.path() + "/no-data";
        G3D::FileSystem::createDirectory(empty);
        ::setenv("QUILL_RESOURCES", empty.c_str(), 1);
        ::unsetenv("G3D9DATA");
        G3D::System::setAppDataDir(empty);
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(empty));
        const QPoint corner = viewFloor(40, 30);
        tools().setCurrentTool(CanvasToolMode::Translate);
        tools().setMoveMode(CanvasToolMoveMode::Move);
        tools().setShowBoundaries(true);
        const QImage bounds = screenshot();
        tools().setCurrentTool(CanvasToolMode::SelectRectangle);
        canvas->setSelectionMode(CanvasSelectionMode::QuickMask);
        const QPoint a = viewFloor(50, 40), b = viewFloor(110, 80);
        view->setPressMousePos(float(a.x()), float(a.y()));
        view->setCurentMousePos(float(b.x()), float(b.y()));
        view->setMouseLeft(true);
        const QImage ants = screenshot();
        view->setMouseLeft(false);
        QDir::setCurrent(cwd);
        const bool noOutline = !blackOrWhite(bounds.pixelColor(corner.x() + 20, corner.y()));
        const bool noAnts = !blackOrWhite(ants.pixelColor(a.x() + 20, a.y()));
        const QColor ink = ants.pixelColor(onView(80, 60));
        const bool panelShown = std::abs(ink.red() - 200) <= 3 && std::abs(ink.green() - 30) <= 3;
        std::_Exit(noOutline && noAnts && panelShown ? 0 : 1);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

} // namespace
