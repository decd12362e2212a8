// The rectangle, lasso and magic selection tools driven through the canvas
// view under Xvfb with synthesized mouse events: the selection mask each
// gesture leaves, the one command it records and its undo, drags of the
// selection, the modifiers, clicks that deselect, and cancelling.
#include "CanvasToolViewFixture.h"
#include "SelectionCommands.h"
#include <QTest>

namespace {
using G3D::Vector2;

struct SelectionToolsTest : canvastooltest::CanvasToolView<96, 64, 160, 120> {
    Canvas* c() { return panel->canvas(false); }
    // Whether the selection mask marks a canvas pixel.
    bool selected(int x, int y) {
        std::shared_ptr<Layer> mask = c()->getQuickMaskLayer();
        if (!mask || c()->selectionMode() != CanvasSelectionMode::QuickMask) return false;
        const unsigned char* p = mask->getPixel(x, y);
        return p && p[3] >= 128;
    }
    // A selection of the canvas rectangle, already on the history.
    void selectRect(int x0, int y0, int x1, int y1) {
        workspace->runCommand(new RectangleSelectionCommand(panel->uuid(), Vector2(float(x0), float(y0)),
                                                            Vector2(float(x1), float(y1)), 0),
                              std::string());
        ASSERT_TRUE(selected(x0, y0));
    }
    // A freeform outline through the given canvas points, pressed at the first.
    void trace(const std::vector<Vector2>& points) {
        mouse(QEvent::MouseButtonPress, onView(points[0].x, points[0].y), Qt::LeftButton);
        for (const Vector2& p : points) mouse(QEvent::MouseMove, onView(p.x, p.y), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, onView(points.back().x, points.back().y), Qt::NoButton);
    }
    size_t history() { return workspace->undoQueue().size(); }
    // A polygon corner as a person sets it: the pointer moves there, then clicks.
    void corner(QPoint p) {
        hover(p);
        click(p);
    }
    void closeAt(QPoint p) {
        hover(p);
        doubleClick(p);
    }
};

TEST_F(SelectionToolsTest, RectangleDragReplacesTheSelectionAndUndoBringsTheOldOneBack) {
    selectRect(60, 40, 80, 56);
    const std::shared_ptr<Layer> mask = c()->getQuickMaskLayer();
    tools().setCurrentTool(CanvasToolMode::SelectRectangle);
    mouse(QEvent::MouseButtonPress, onView(10, 10), Qt::LeftButton);
    // The new outline shows alone while it is drawn.
    EXPECT_NE(c()->getQuickMaskLayer(), mask);
    EXPECT_FALSE(selected(70, 50));
    mouse(QEvent::MouseMove, onView(40, 30), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, onView(40, 30), Qt::NoButton);
    EXPECT_EQ(newestName(), "Rectangle Selection");
    EXPECT_TRUE(selected(12, 12));
    EXPECT_TRUE(selected(38, 28));
    EXPECT_FALSE(selected(45, 35));
    // Replaced, not added to.
    EXPECT_FALSE(selected(70, 50));
    // The mask set aside at the press is back, and the command ran on it.
    EXPECT_EQ(c()->getQuickMaskLayer(), mask);
    EXPECT_TRUE(view->lassoPoints().empty());

    workspace->undoCommand();
    EXPECT_TRUE(selected(70, 50));
    EXPECT_FALSE(selected(12, 12));
    workspace->undoCommand();
    EXPECT_FALSE(selected(70, 50));
    EXPECT_EQ(c()->selectionMode(), CanvasSelectionMode::None);
}

TEST_F(SelectionToolsTest, RectangleModifiersAddOrSubtract) {
    selectRect(10, 10, 40, 40);
    tools().setCurrentTool(CanvasToolMode::SelectRectangle);
    // Shift held inside the selection starts a new rectangle that adds.
    app.shift = true;
    drag(onView(20, 20), onView(60, 30));
    EXPECT_EQ(newestName(), "Rectangle Selection");
    EXPECT_TRUE(selected(15, 35));
    EXPECT_TRUE(selected(55, 25));
    // Alt wins over Shift: the next rectangle subtracts.
    app.alt = true;
    drag(onView(12, 12), onView(30, 30));
    EXPECT_FALSE(selected(20, 20));
    EXPECT_TRUE(selected(35, 35));
    EXPECT_TRUE(selected(55, 25));
}

TEST_F(SelectionToolsTest, ShortRectangleDragIsAClickThatDeselects) {
    tools().setCurrentTool(CanvasToolMode::SelectRectangle);
    // Nothing selected: a click records nothing.
    click(onView(30, 30));
    EXPECT_EQ(history(), 0u);
    EXPECT_EQ(c()->selectionMode(), CanvasSelectionMode::None);

    selectRect(10, 10, 20, 20);
    const QPoint at = onView(50, 40);
    drag(at, at + QPoint(3, 3));
    EXPECT_EQ(newestName(), "Deselect Selection");
    EXPECT_FALSE(selected(15, 15));
    workspace->undoCommand();
    EXPECT_TRUE(selected(15, 15));
}

TEST_F(SelectionToolsTest, DragInsideTheSelectionMovesTheMask) {
    selectRect(10, 10, 30, 30);
    tools().setCurrentTool(CanvasToolMode::SelectRectangle);
    mouse(QEvent::MouseButtonPress, onView(20, 20), Qt::LeftButton);
    EXPECT_TRUE(view->selectionMoving());
    mouse(QEvent::MouseMove, onView(25, 22), Qt::LeftButton);
    mouse(QEvent::MouseMove, onView(30, 24), Qt::LeftButton);
    EXPECT_EQ(view->maskTranslation(), Vector2(10, 4));
    // The frame shows the mask where it is dragged to.
    view->updateGL();
    EXPECT_TRUE(settings()->maskLayerTranslate());
    EXPECT_EQ(settings()->maskLayerTranslation(), Vector2(10, 4));
    mouse(QEvent::MouseButtonRelease, onView(30, 24), Qt::NoButton);
    EXPECT_FALSE(view->selectionMoving());
    EXPECT_EQ(newestName(), "Translate Selection Mask");
    EXPECT_TRUE(selected(38, 32));
    EXPECT_FALSE(selected(12, 12));
    workspace->undoCommand();
    EXPECT_TRUE(selected(12, 12));

    // A click inside without a drag deselects.
    click(onView(20, 20));
    EXPECT_EQ(newestName(), "Deselect Selection");
    EXPECT_FALSE(view->selectionMoving());
    EXPECT_EQ(c()->selectionMode(), CanvasSelectionMode::None);
}

TEST_F(SelectionToolsTest, FreeformLassoSelectsTheOutlineAndUndoRestores) {
    selectRect(70, 50, 90, 60);
    tools().setCurrentTool(CanvasToolMode::SelectLasso);
    tools().setLassoSettings(CanvasToolLassoMode::Freeform);
    trace({{10, 10}, {50, 10}, {50, 50}, {10, 50}});
    EXPECT_EQ(newestName(), "Lasso Selection");
    EXPECT_TRUE(view->lassoPoints().empty());
    EXPECT_TRUE(selected(30, 30));
    EXPECT_FALSE(selected(60, 30));
    EXPECT_FALSE(selected(80, 55));
    workspace->undoCommand();
    EXPECT_TRUE(selected(80, 55));
    EXPECT_FALSE(selected(30, 30));
}

TEST_F(SelectionToolsTest, FreeformLassoTooSmallDeselects) {
    selectRect(70, 50, 90, 60);
    tools().setCurrentTool(CanvasToolMode::SelectLasso);
    tools().setLassoSettings(CanvasToolLassoMode::Freeform);
    trace({{10, 10}, {12, 10}, {12, 12}});
    EXPECT_EQ(newestName(), "Deselect Selection");
    EXPECT_EQ(c()->selectionMode(), CanvasSelectionMode::None);
    workspace->undoCommand();
    EXPECT_TRUE(selected(80, 55));
}

TEST_F(SelectionToolsTest, PolygonalLassoClosesOnDoubleClickWithItsCorners) {
    selectRect(70, 50, 90, 60);
    tools().setCurrentTool(CanvasToolMode::SelectLasso);
    tools().setLassoSettings(CanvasToolLassoMode::Polygonal);
    corner(onView(10, 10));
    corner(onView(50, 10));
    corner(onView(50, 50));
    // Corners and the rubber band; the release records nothing.
    EXPECT_EQ(view->lassoPoints().size(), 4u);
    EXPECT_EQ(history(), 1u);
    mouse(QEvent::MouseMove, onView(20, 45), Qt::NoButton);
    EXPECT_EQ(view->lassoPoints().back(), Vector2(onView(20, 45).x(), onView(20, 45).y()));
    closeAt(onView(10, 50));
    EXPECT_TRUE(view->lassoPoints().empty());
    EXPECT_EQ(newestName(), "Lasso Selection");
    auto* lasso = dynamic_cast<LassoSelectionCommand*>(workspace->undoQueue().back().get());
    ASSERT_TRUE(lasso);
    // The four corners, the rubber band dropped.
    EXPECT_EQ(lasso->canvasPoints().size(), 4u);
    EXPECT_TRUE(selected(30, 30));
    EXPECT_FALSE(selected(80, 55));
    workspace->undoCommand();
    EXPECT_TRUE(selected(80, 55));
    EXPECT_FALSE(selected(30, 30));
}

TEST_F(SelectionToolsTest, PolygonalLassoCompletedByTheWorkspace) {
    tools().setCurrentTool(CanvasToolMode::SelectLasso);
    tools().setLassoSettings(CanvasToolLassoMode::Polygonal);
    app.alt = true;
    app.shift = true;
    selectRect(0, 0, 96, 64);
    click(onView(10, 10));
    click(onView(50, 10));
    click(onView(50, 50));
    click(onView(10, 50));
    workspace->completeTools(true);
    EXPECT_EQ(newestName(), "Lasso Selection");
    // Alt held subtracts even with Shift.
    EXPECT_FALSE(selected(30, 30));
    EXPECT_TRUE(selected(70, 30));
}

TEST_F(SelectionToolsTest, PolygonalLassoOfTwoCornersDeselects) {
    selectRect(70, 50, 90, 60);
    tools().setCurrentTool(CanvasToolMode::SelectLasso);
    tools().setLassoSettings(CanvasToolLassoMode::Polygonal);
    corner(onView(10, 10));
    closeAt(onView(50, 10));
    EXPECT_EQ(newestName(), "Deselect Selection");
    EXPECT_TRUE(view->lassoPoints().empty());
    workspace->undoCommand();
    EXPECT_TRUE(selected(80, 55));
}

TEST_F(SelectionToolsTest, ReturnClosesAPolygonOfThreeCornersAndKeepsAShorterOutline) {
    selectRect(70, 50, 90, 60);
    const std::shared_ptr<Layer> mask = c()->getQuickMaskLayer();
    tools().setCurrentTool(CanvasToolMode::SelectLasso);
    tools().setLassoSettings(CanvasToolLassoMode::Polygonal);
    const QPoint a = onView(10, 10);
    struct Case {
        const char* what;
        std::vector<QPoint> corners;
        size_t pointsAfter; // the outline left after Return
        bool selects;       // a "Lasso Selection" ran
    } cases[] = {
        // Two corners and the point under the pointer: no outline yet.
        {"two corners", {a, onView(50, 10)}, 3, false},
        {"three corners", {a, onView(50, 10), onView(50, 50)}, 0, true},
        // An outline narrower than five pixels both ways selects nothing.
        {"three corners too close", {a, a + QPoint(3, 0), a + QPoint(3, 3)}, 0, false},
    };
    for (const Case& k : cases) {
        const size_t before = history();
        for (const QPoint& p : k.corners) corner(p);
        QTest::keyClick(view, Qt::Key_Return);
        EXPECT_EQ(view->lassoPoints().size(), k.pointsAfter) << k.what;
        EXPECT_EQ(history(), before + (k.selects ? 1 : 0)) << k.what;
        if (k.selects) {
            EXPECT_EQ(newestName(), "Lasso Selection") << k.what;
            auto* lasso = dynamic_cast<LassoSelectionCommand*>(workspace->undoQueue().back().get());
            ASSERT_TRUE(lasso) << k.what;
            EXPECT_EQ(lasso->canvasPoints().size(), 3u) << k.what;
            EXPECT_TRUE(selected(40, 20)) << k.what;
            workspace->undoCommand();
        }
        // Without a command the selection there before is shown again.
        if (!k.selects) {
            EXPECT_EQ(c()->getQuickMaskLayer(), mask) << k.what;
        }
        EXPECT_TRUE(selected(80, 55)) << k.what;
        workspace->cancelTools();
        EXPECT_TRUE(view->lassoPoints().empty()) << k.what;
    }
    // Return with no outline leaves the selection shown and runs nothing.
    const size_t before = history();
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(history(), before);
    EXPECT_TRUE(selected(80, 55));
}

TEST_F(SelectionToolsTest, CancellingAnOpenOutlineLeavesTheSelectionAsItWas) {
    selectRect(70, 50, 90, 60);
    const std::shared_ptr<Layer> mask = c()->getQuickMaskLayer();
    tools().setCurrentTool(CanvasToolMode::SelectLasso);
    tools().setLassoSettings(CanvasToolLassoMode::Polygonal);
    click(onView(10, 10));
    click(onView(50, 10));
    // While drawn the outline shows alone.
    EXPECT_FALSE(selected(80, 55));
    workspace->cancelTools();
    EXPECT_TRUE(view->lassoPoints().empty());
    EXPECT_EQ(c()->getQuickMaskLayer(), mask);
    EXPECT_TRUE(selected(80, 55));
    EXPECT_EQ(history(), 1u);
    // Escape in the view does the same.
    click(onView(10, 10));
    click(onView(50, 10));
    EXPECT_FALSE(selected(80, 55));
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_TRUE(view->lassoPoints().empty());
    EXPECT_EQ(c()->getQuickMaskLayer(), mask);
    EXPECT_TRUE(selected(80, 55));
    EXPECT_EQ(history(), 1u);
    // Nothing is left to complete afterwards.
    workspace->completeTools(true);
    EXPECT_EQ(history(), 1u);

    // The same for a rectangle or a freeform outline cancelled while the
    // button is held: the release that follows does nothing either.
    tools().setCurrentTool(CanvasToolMode::SelectRectangle);
    mouse(QEvent::MouseButtonPress, onView(10, 10), Qt::LeftButton);
    mouse(QEvent::MouseMove, onView(40, 40), Qt::LeftButton);
    workspace->cancelTools();
    EXPECT_EQ(c()->getQuickMaskLayer(), mask);
    EXPECT_TRUE(selected(80, 55));
    mouse(QEvent::MouseButtonRelease, onView(40, 40), Qt::NoButton);
    EXPECT_EQ(history(), 1u);
    EXPECT_TRUE(selected(80, 55));
    EXPECT_FALSE(selected(20, 20));

    tools().setCurrentTool(CanvasToolMode::SelectLasso);
    tools().setLassoSettings(CanvasToolLassoMode::Freeform);
    mouse(QEvent::MouseButtonPress, onView(10, 10), Qt::LeftButton);
    mouse(QEvent::MouseMove, onView(40, 10), Qt::LeftButton);
    mouse(QEvent::MouseMove, onView(40, 40), Qt::LeftButton);
    workspace->cancelTools();
    mouse(QEvent::MouseButtonRelease, onView(40, 40), Qt::NoButton);
    EXPECT_EQ(history(), 1u);
    EXPECT_EQ(c()->getQuickMaskLayer(), mask);
    EXPECT_TRUE(selected(80, 55));

    // The next gesture works as ever.
    tools().setCurrentTool(CanvasToolMode::SelectRectangle);
    drag(onView(10, 10), onView(40, 40));
    EXPECT_EQ(newestName(), "Rectangle Selection");
    EXPECT_TRUE(selected(20, 20));
}

TEST_F(SelectionToolsTest, MagicWandSelectsTheAreaOfSimilarColour) {
    tools().setCurrentTool(CanvasToolMode::SelectMagicWand);
    tools().setSelectionFillMode(CanvasToolFillMode::Bucket);
    tools().setMagicWandFillMode(CanvasToolFillBoundaryMode::Canvas);
    tools().setMagicWandFillTolerance(0.1f);
    click(onView(40, 30));
    EXPECT_EQ(newestName(), "Magic Wand Tool");
    EXPECT_TRUE(selected(inkX0 + 1, inkY0 + 1));
    EXPECT_TRUE(selected(inkX1 - 1, inkY1 - 1));
    EXPECT_FALSE(selected(inkX0 - 2, inkY0 - 2));
    workspace->undoCommand();
    EXPECT_FALSE(selected(inkX0 + 1, inkY0 + 1));

    // A range of nothing around the click runs nothing but keeps the mode.
    const size_t before = history();
    tools().setMagicWandFillMode(CanvasToolFillBoundaryMode::Range);
    tools().setMagicWandFillRangeX(0);
    tools().setMagicWandFillRangeY(0);
    click(onView(40, 30));
    EXPECT_EQ(history(), before);
    EXPECT_EQ(c()->selectionMode(), CanvasSelectionMode::QuickMask);
}

TEST_F(SelectionToolsTest, MagicWandPressedInsideTheSelectionDragsIt) {
    selectRect(10, 10, 30, 30);
    const std::shared_ptr<Layer> mask = c()->getQuickMaskLayer();
    tools().setCurrentTool(CanvasToolMode::SelectMagicWand);
    mouse(QEvent::MouseButtonPress, onView(20, 20), Qt::LeftButton);
    EXPECT_TRUE(view->selectionMoving());
    // The wand never sets the selection aside.
    EXPECT_EQ(c()->getQuickMaskLayer(), mask);
    mouse(QEvent::MouseMove, onView(26, 20), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, onView(26, 20), Qt::NoButton);
    EXPECT_EQ(newestName(), "Translate Selection Mask");
    EXPECT_TRUE(selected(34, 20));
}

TEST_F(SelectionToolsTest, FreeformMovesWithinOnePixelAddNoPoint) {
    tools().setCurrentTool(CanvasToolMode::SelectLasso);
    tools().setLassoSettings(CanvasToolLassoMode::Freeform);
    auto at = [&](double x, double y) {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, y), view->mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &e);
    };
    const double ratio = view->devicePixelRatio();
    mouse(QEvent::MouseButtonPress, QPoint(40, 40), Qt::LeftButton);
    EXPECT_EQ(view->lassoPoints().size(), 1u);
    at(40.1 / ratio, 40.2 / ratio);
    at(40.6 / ratio, 40.9 / ratio);
    EXPECT_EQ(view->lassoPoints().size(), 1u);
    at(41.2 / ratio, 40.2 / ratio);
    EXPECT_EQ(view->lassoPoints().size(), 2u);
    EXPECT_EQ(view->lassoPoints().back(), Vector2(41, 40));
    mouse(QEvent::MouseButtonRelease, QPoint(41, 40), Qt::NoButton);
}

TEST_F(SelectionToolsTest, OpacityFillSelectsByTheLayerAndSkipsAHiddenOne) {
    tools().setCurrentTool(CanvasToolMode::SelectMagicWand);
    tools().setSelectionFillMode(CanvasToolFillMode::Opacity);
    app.clearNotifications();
    click(onView(40, 30));
    EXPECT_EQ(newestName(), "Opacity Fill");
    EXPECT_EQ(app.notifications("updateCanvas") > 0, true);

    const size_t before = history();
    ink->setVisible(false);
    app.clearNotifications();
    // Outside the selection just made, or the click would deselect it.
    click(onView(3, 3));
    EXPECT_EQ(history(), before);
    // The canvas is still told.
    EXPECT_GE(app.notifications("updateCanvas"), 1);
}

} // namespace
