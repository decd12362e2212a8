// Every kind of history entry redraws what it restores: the canvas view
// under Xvfb, each command run as the program runs it, then its row's
// neighbour and its own row clicked in the undo history palette (an undo,
// then a redo). After each step the view must show what a full redraw of
// the canvas shows.
#include "CanvasToolViewFixture.h"
#include "AddLayersCommands.h"
#include "BrushPreset.h"
#include "CanvasGeometryCommands.h"
#include "CutLayersCommands.h"
#include "EffectCommands.h"
#include "FillLayerCommands.h"
#include "LayerPropertyCommands.h"
#include "Matrix2D.h"
#include "MergeLayersCommands.h"
#include "TransformLayersCommand.h"
#include "UI/Palettes/QHistoryPaletteWidget.h"
#include "UI/Palettes/QHistoryWidget.h"
#include <functional>

namespace {

struct HistoryRedrawTest : canvastooltest::CanvasToolView<400, 300, 240, 180> {
    void paintLayers() override {
        // No guides over the canvas: the screen shows the layers alone.
        app.project()->settings()->setShowTitleSafeRegion(false);
        app.project()->settings()->setShowActionSafeRegion(false);
        CanvasToolView::paintLayers();
    }

    void SetUp() override {
        CanvasToolView::SetUp();
        if (HasFatalFailure()) return;
        // The whole canvas in view, its 128-pixel tiles small enough that a
        // move empties some of them.
        settings()->setZoom(0.5f, true);
        view->updateGL();
        history = std::make_unique<QHistoryPaletteWidget>(nullptr);
        history->setGeometry(320, 30, 220, 600);
        history->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(history.get(), 60000));
        tools().setCurrentToolColorRGB(G3D::Color3(0.1f, 0.5f, 0.2f));
    }
    void TearDown() override {
        history.reset();
        CanvasToolView::TearDown();
    }

    // A click on a row of the history, as a person makes it.
    void clickRow(int index) {
        history->updateUI();
        for (QHistoryWidget* row : history->findChildren<QHistoryWidget*>())
            if (row->isVisible() && row->index() == index) {
                QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(20, QHistoryWidget::rowHeight / 2));
                return;
            }
        ADD_FAILURE() << "no row " << index << " in the history";
    }

    // The view shows what drawing every tile again shows.
    ::testing::AssertionResult showsTheCanvas() {
        const QImage shown = screenshot();
        gl->updateCanvasAll(canvas);
        const QImage full = screenshot();
        if (shown.size() != full.size()) return ::testing::AssertionFailure() << "the view changed size";
        int differing = 0;
        QPoint first;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != full.pixel(x, y) && differing++ == 0) first = QPoint(x, y);
        if (differing == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << differing << " view pixels are stale, the first at " << first.x() << "," << first.y();
    }

    std::string currentUuid() { return canvas->getCurrentLayerUuid(); }

    std::unique_ptr<QHistoryPaletteWidget> history;
};

TEST_F(HistoryRedrawTest, EveryKindOfEntryShowsWhatItsUndoAndRedoRestore) {
    struct Case {
        const char* entry;
        std::function<void()> run;
    };
    const std::string panelUuid = panel->uuid();
    auto run = [&](std::shared_ptr<Command> command) { workspace->runCommand(std::move(command), std::string()); };
    const Case cases[] = {
        {"Paint Brush Stroke",
         [&] {
             auto brush = std::make_shared<BrushPreset>();
             brush->setRadius(6.0f);
             tools().setPaintBrush(brush);
             tools().setCurrentTool(CanvasToolMode::Paint);
             tools().setPaintBrushMode(CanvasToolBrushMode::Freeform);
             drag(onView(20, 250), onView(380, 40), 16);
         }},
        {"Paint Bucket Tool",
         [&] {
             tools().setCurrentTool(CanvasToolMode::Fill);
             tools().setFillMode(CanvasToolFillMode::Bucket);
             canvas->setCurrentLayer(background, true);
             click(onView(5, 5));
             canvas->setCurrentLayer(ink, true);
         }},
        {"Gradient Fill",
         [&] {
             tools().setCurrentTool(CanvasToolMode::Gradient);
             tools().setGradientOpacityA(0.6f);
             tools().setGradientOpacityB(0.2f);
             tools().setGradientNewLayer(true);
             drag(onView(40, 40), onView(350, 250));
         }},
        {"Translate Layers",
         [&] {
             canvas->setCurrentLayer(ink, true);
             tools().setCurrentTool(CanvasToolMode::Translate);
             tools().setMoveMode(CanvasToolMoveMode::Move);
             tools().setAutoSelectMode(CanvasToolAutoSelectMode::Off);
             // Far enough that the tiles on the left are left empty.
             drag(onView(200, 150), onView(360, 170));
             workspace->completeTools(true);
         }},
        {"Transform Layers",
         [&] {
             const G3D::Matrix2D m = G3D::Matrix2D::translation(G3D::Vector2(80, 60)) * G3D::Matrix2D::rotate(0.4f) *
                                     G3D::Matrix2D::translation(G3D::Vector2(-80, -60));
             run(std::make_shared<TransformLayersCommand>(panelUuid, std::vector<std::string>{currentUuid()}, m));
         }},
        {"Change Layers Opacity",
         [&] { run(std::make_shared<SetLayerOpacityCommand>(panelUuid, currentUuid(), 0.5f)); }},
        {"Effect: Gaussian Blur",
         [&] {
             run(std::make_shared<EffectGaussianBlurCommand>(panelUuid, std::vector<std::string>{currentUuid()}, 4.0f));
         }},
        {"Opacity Fill",
         [&] { run(std::make_shared<OpacityFillLayerCommand>(panelUuid, currentUuid(), G3D::Color3(0, 0, 1), 0)); }},
        {"Duplicate Layers",
         [&] {
             run(std::make_shared<DuplicateLayerCommand>(std::vector<std::string>{currentUuid()}, panelUuid,
                                                         panelUuid));
         }},
        {"Delete Layers",
         [&] {
             run(std::make_shared<DeleteLayersCommand>(panelUuid, std::vector<std::string>{currentUuid()}, false));
         }},
        {"Merge Layers", [&] { run(std::make_shared<MergeLayersCommand>(panelUuid, currentUuid())); }},
        {"Rotate Canvas", [&] { run(std::make_shared<CanvasRotateCommand>(panelUuid, CanvasRotateMode::Rotate180)); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.entry);
        k.run();
        const int row = int(workspace->undoQueue().size());
        ASSERT_GT(row, 0);
        EXPECT_EQ(newestName(), k.entry);
        EXPECT_TRUE(showsTheCanvas()) << "after the command";
        clickRow(row - 1);
        ASSERT_EQ(int(workspace->undoQueue().size()), row - 1);
        EXPECT_TRUE(showsTheCanvas()) << "after its undo";
        clickRow(row);
        ASSERT_EQ(int(workspace->undoQueue().size()), row);
        EXPECT_TRUE(showsTheCanvas()) << "after its redo";
    }
}

// A move still pending (the Move tool keeps it open for further drags)
// has its row in the history: clicking that row keeps the move on screen,
// the row before takes it back, and the row again puts it back.
TEST_F(HistoryRedrawTest, APendingMoveShowsOnItsRowAndItsNeighbours) {
    workspace->runCommand(std::make_shared<SetLayerOpacityCommand>(panel->uuid(), background->uuid(), 1.0f), "");
    tools().setCurrentTool(CanvasToolMode::Translate);
    tools().setMoveMode(CanvasToolMoveMode::Move);
    tools().setAutoSelectMode(CanvasToolAutoSelectMode::Off);
    drag(onView(200, 150), onView(360, 170));
    ASSERT_EQ(newestName(), "Translate Layers");
    ASSERT_FALSE(workspace->undoQueue().back()->executed()) << "the move is pending";
    auto inkShownAt = [&](float x, float y) {
        const QColor c = shownAt(x, y);
        return std::abs(c.red() - 200) <= 3 && std::abs(c.green() - 30) <= 3 && std::abs(c.blue() - 20) <= 3;
    };
    EXPECT_TRUE(inkShownAt(380, 200));

    clickRow(2);
    EXPECT_EQ(workspace->undoQueue().size(), 2u);
    EXPECT_TRUE(inkShownAt(380, 200)) << "its own row keeps the move";
    clickRow(1);
    ASSERT_EQ(workspace->undoQueue().size(), 1u);
    EXPECT_FALSE(inkShownAt(380, 200));
    EXPECT_TRUE(inkShownAt(110, 100));
    EXPECT_TRUE(showsTheCanvas());
    clickRow(2);
    ASSERT_EQ(workspace->undoQueue().size(), 2u);
    EXPECT_EQ(newestName(), "Translate Layers");
    EXPECT_TRUE(inkShownAt(380, 200)) << "the move is back";
    EXPECT_FALSE(inkShownAt(110, 100));
    EXPECT_TRUE(showsTheCanvas());
}

} // namespace
