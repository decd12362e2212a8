// The brush option pages drive what a real canvas view paints under Xvfb:
// the size and opacity typed into the paint page set the next stroke's width
// and strength; the eraser page's type decides the shape erased.
#include "BrushPreset.h"
#include "CanvasToolViewFixture.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsEraserToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsPaintBrushToolWidget.h"
#include <QToolButton>
#include <QDoubleSpinBox>

namespace {

// The page under test and the canvas view share one set of tool settings: typing into the page
// changes the brush held there, and the mouse strokes sent to the view then paint with it.
struct BrushPageStrokeTest : canvastooltest::CanvasToolView<320, 240, 360, 280> {
    void SetUp() override {
        CanvasToolView::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function. Without this check
        // the lines below would go on with a fixture that is half built.
        if (HasFatalFailure()) return;
        // A new brush for each test, so no typed size or opacity carries over into the next.
        tools().setPaintBrush(std::make_shared<BrushPreset>());
        tools().setCurrentTool(CanvasToolMode::Paint);
        tools().setPaintBrushMode(CanvasToolBrushMode::Freeform);
        tools().setCurrentToolColorRGB(G3D::Color3(0.1f, 0.2f, 0.9f));
        page = std::make_unique<QCanvasToolsPaintBrushToolWidget>(nullptr);
        page->setGeometry(420, 40, 312, 347);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get(), 60000));
    }
    void TearDown() override {
        // The page goes first, while the tools and workspace it works on are still standing.
        page.reset();
        CanvasToolView::TearDown();
    }

    // Selecting all makes the first key replace the old value instead of adding digits to it. No
    // Enter is sent, so the page has to take up the value as it is typed.
    void type(QDoubleSpinBox* box, const char* text) {
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // A horizontal stroke across the canvas left of the Ink rectangle.
    void stroke(float y) {
        mouse(QEvent::MouseButtonPress, onView(10, y), Qt::LeftButton);
        // Twelve moves, from x 15 to x 70 in steps of 5, carry the stroke through column 40, where
        // the tests measure it.
        for (int x = 15; x <= 70; x += 5) mouse(QEvent::MouseMove, onView(float(x), y), Qt::LeftButton);
        // The last argument is the buttons still held after the event, so a release passes none.
        mouse(QEvent::MouseButtonRelease, onView(70, y), Qt::NoButton);
    }
    // Rows of the Ink layer's column 40 around y that the stroke covered.
    int thickness(int y) {
        // Looks at 61 rows, 30 on either side of y, which leaves room around the widest stroke
        // used, 30 pixels across. A row counts when its alpha is above 128, so soft edges drop
        // out, and so does the stroke at 40 percent opacity, whose alpha is about 102.
        int rows = 0;
        for (int r = y - 30; r <= y + 30; ++r)
            if (pixeltest::pixel(*ink, 40, r)[3] > 128) ++rows;
        return rows;
    }

    std::unique_ptr<QCanvasToolsPaintBrushToolWidget> page;
};

TEST_F(BrushPageStrokeTest, SizeAndOpacityTypedIntoThePageShapeTheNextStroke) {
    // Full flow and opacity first, so the first two strokes differ in size alone and come out
    // nearly opaque.
    type(page->flowDoubleSpinBox, "100");
    type(page->opacityDoubleSpinBox, "100");
    type(page->radiusDoubleSpinBox, "6");
    // The box takes a diameter and the brush stores a radius: 6 typed gives 3, and 30 gives 15.
    ASSERT_FLOAT_EQ(tools().paintBrush()->radius(), 3.0f);
    stroke(25);

    type(page->radiusDoubleSpinBox, "30");
    ASSERT_FLOAT_EQ(tools().paintBrush()->radius(), 15.0f);
    // Painted far down the canvas: at radius 15 it covers about rows 190 to 220, well away from
    // the strokes at 25 and 45.
    stroke(205);

    type(page->radiusDoubleSpinBox, "6");
    type(page->opacityDoubleSpinBox, "40");
    ASSERT_FLOAT_EQ(tools().paintBrush()->opacity(), 0.4f);
    stroke(45);
    // Each stroke is one undo entry however many mouse moves it had.
    ASSERT_EQ(workspace->undoQueue().size(), 3u);

    const int thin = thickness(25);
    const int thick = thickness(205);
    // The limits allow for soft edges around the nominal widths, 4 to 8 rows for a diameter of 6
    // and 26 to 32 for one of 30.
    EXPECT_GE(thin, 4);
    EXPECT_LE(thin, 8);
    EXPECT_GE(thick, 26);
    EXPECT_LE(thick, 32);
    const int strong = pixeltest::pixel(*ink, 40, 25)[3];
    const int faint = pixeltest::pixel(*ink, 40, 45)[3];
    EXPECT_GT(strong, 240);
    // 0.4 of 255 is 102, so 82 to 122 passes. Paint that built up where the stroke overlaps itself
    // would go past that.
    EXPECT_NEAR(faint, 0.4 * 255, 20);
    // What the view shows follows the layer: the faint stroke is lighter.
    const QColor shownStrong = shownAt(40, 25);
    const QColor shownFaint = shownAt(40, 45);
    EXPECT_LT(shownStrong.red(), shownFaint.red());
    // The tool colour's blue is 0.9, about 229 of 255, so a nearly opaque stroke must show well
    // above 200.
    EXPECT_GT(shownStrong.blue(), 200);
}

TEST_F(BrushPageStrokeTest, TheEraserTypeChosenOnItsPageDecidesWhatADragErases) {
    auto rubber = std::make_shared<BrushPreset>();
    rubber->setRadius(4.0f);
    rubber->setFlow(1.0f);
    tools().setEraseBrush(rubber);
    tools().setCurrentTool(CanvasToolMode::Eraser);
    tools().setEraseBrushMode(CanvasToolBrushMode::Freeform);
    // The eraser page takes the same place on screen, so the paint page is removed first.
    page.reset();
    QCanvasToolsEraserToolWidget eraser(nullptr);
    eraser.setGeometry(420, 40, 312, 347);
    eraser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&eraser, 60000));
    eraser.updateUI(); // as the palette does after showing it
    ASSERT_TRUE(eraser.typeFreeformToolButton->isChecked());

    // An L-shaped drag over the Ink rectangle: press, right, down, release.
    auto lDrag = [&](float x0, float y0, float x1, float y1) {
        mouse(QEvent::MouseButtonPress, onView(x0, y0), Qt::LeftButton);
        // For the first drag this gives x 104, 108 and so on to 140 at y 70, and the next line
        // then goes down from y 74 to 110 at x 140.
        for (int i = 1; i <= 10; ++i) mouse(QEvent::MouseMove, onView(x0 + (x1 - x0) * i / 10, y0), Qt::LeftButton);
        for (int i = 1; i <= 10; ++i) mouse(QEvent::MouseMove, onView(x1, y0 + (y1 - y0) * i / 10), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, onView(x1, y1), Qt::NoButton);
    };
    auto alpha = [&](int x, int y) { return int(pixeltest::pixel(*ink, x, y)[3]); };

    lDrag(100, 70, 140, 110);
    // The point (120, 90) is the middle of the straight line from press to release and 20 pixels
    // from either leg, far outside the eraser's radius of 4. The two checks therefore tell a
    // freeform path from a line.
    EXPECT_LT(alpha(140, 70), 60);  // the corner the path went through
    EXPECT_EQ(alpha(120, 90), 255); // the diagonal it did not

    // The click has to change the tool settings as well as the two checked states, because the
    // view erases by the settings.
    QTest::mouseClick(eraser.typeLineToolButton, Qt::LeftButton);
    ASSERT_EQ(tools().eraseBrushMode(), CanvasToolBrushMode::Line);
    EXPECT_TRUE(eraser.typeLineToolButton->isChecked());
    EXPECT_FALSE(eraser.typeFreeformToolButton->isChecked());
    // Starts 20 pixels to the right of the first drag, on ink that is still whole. The same two
    // points of the L are checked, now with the opposite results.
    lDrag(160, 70, 200, 110);
    EXPECT_EQ(alpha(200, 70), 255); // a line from press to release only
    EXPECT_LT(alpha(180, 90), 60);
    EXPECT_EQ(workspace->undoQueue().size(), 2u);
}

// A stroke the target layer cannot take, because it or its group is locked,
// it is hidden or it holds text: the press paints nothing and the release
// leaves the history, the layer and the panel's saved state alone, saying
// why.
struct RefusedStrokeTest : canvastooltest::CanvasToolView<160, 120, 240, 180> {
    // One brush serves both painting and erasing, so the cases differ only in tool, mode and
    // target.
    void SetUp() override {
        CanvasToolView::SetUp();
        if (HasFatalFailure()) return;
        auto brush = std::make_shared<BrushPreset>();
        brush->setRadius(4.0f);
        brush->setFlow(1.0f);
        tools().setPaintBrush(brush);
        tools().setEraseBrush(brush);
        tools().setPaintBrushMode(CanvasToolBrushMode::Freeform);
        tools().setEraseBrushMode(CanvasToolBrushMode::Freeform);
        tools().setCurrentToolColorRGB(G3D::Color3(0.1f, 0.2f, 0.9f));
    }
    std::vector<WorkspaceMessage>& messages() {
        // An unchecked cast: it holds only as long as the fixture installs an Answers object as
        // the workspace's message presenter.
        return static_cast<canvastooltest::Answers&>(workspace->messagePresenter()).shown;
    }
};

TEST_F(RefusedStrokeTest, AStrokeOnALayerItMayNotChangeMakesNoHistoryEntryAndSaysWhy) {
    enum class Target { LockedLayer, LockedGroup, HiddenLayer, TextLayer };
    struct Case {
        const char* name;
        CanvasToolMode tool;
        CanvasToolBrushMode mode;
        Target target;
        const char* title;
        const char* text;
    };
    // The text layer rows expect the "not Editable" text although the loop leaves that layer
    // editable, so it is the layer's kind that refuses. Line and rectangle are listed beside
    // freeform because they must be refused as well.
    const Case cases[] = {
        {"paint on a locked layer", CanvasToolMode::Paint, CanvasToolBrushMode::Freeform, Target::LockedLayer,
         "Canvas Paint Brush Tool:", "Selected Layer is not Editable. \nIt can not be painted."},
        {"a painted line on a locked layer", CanvasToolMode::Paint, CanvasToolBrushMode::Line, Target::LockedLayer,
         "Canvas Paint Brush Tool:", "Selected Layer is not Editable. \nIt can not be painted."},
        {"erase on a locked layer", CanvasToolMode::Eraser, CanvasToolBrushMode::Freeform, Target::LockedLayer,
         "Canvas Eraser Brush Tool:", "Selected Layer is not Editable. \nIt can not be erased."},
        {"paint in a locked group", CanvasToolMode::Paint, CanvasToolBrushMode::Freeform, Target::LockedGroup,
         "Canvas Paint Brush Tool:", "Selected Layer is not Editable. \nIt can not be painted."},
        {"paint on a hidden layer", CanvasToolMode::Paint, CanvasToolBrushMode::Freeform, Target::HiddenLayer,
         "Canvas Paint Brush Tool:", "Selected Layer is not Visible. \nIt can not be painted."},
        {"paint on a text layer", CanvasToolMode::Paint, CanvasToolBrushMode::Freeform, Target::TextLayer,
         "Canvas Paint Brush Tool:", "Selected Layer is not Editable. \nIt can not be painted."},
        {"a painted rectangle on a text layer", CanvasToolMode::Paint, CanvasToolBrushMode::Rectangle,
         Target::TextLayer, "Canvas Paint Brush Tool:", "Selected Layer is not Editable. \nIt can not be painted."},
        {"an erased line on a text layer", CanvasToolMode::Eraser, CanvasToolBrushMode::Line, Target::TextLayer,
         "Canvas Eraser Brush Tool:", "Selected Layer is not Editable. \nIt can not be erased."},
    };
    auto group = std::make_shared<Layer>("Group", LayerType::Group);
    canvas->addLayer(group, ink->uuid(), false, false);
    auto inner = std::make_shared<Layer>("Inner");
    canvas->addLayer(inner, group->uuid(), false, true);
    // Gives the inner layer opaque pixels around (20, 20), so a stroke that wrongly got through
    // would have something to change there.
    inner->fillColorLayer(10, 10, 30, 30, 10, 200, 10, 255);
    // If the layer were not really inside the group, locking the group would prove nothing about
    // it.
    ASSERT_EQ(inner->parent().lock(), group);
    auto caption = std::make_shared<Layer>("Caption", LayerType::Text);
    canvas->addLayer(caption, ink->uuid(), false, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The locked and hidden cases both fall through to the Ink layer.
        std::shared_ptr<Layer> target = c.target == Target::LockedGroup ? inner
                                        : c.target == Target::TextLayer ? caption
                                                                        : ink;
        canvas->setCurrentLayer(target, true);
        // Each of these three lines clears its flag for just one kind of target, so a case has a
        // single reason to be refused.
        target->setEditable(c.target != Target::LockedLayer);
        group->setEditable(c.target != Target::LockedGroup);
        target->setVisible(c.target != Target::HiddenLayer);
        tools().setCurrentTool(c.tool);
        (c.tool == CanvasToolMode::Paint ? tools().setPaintBrushMode(c.mode) : tools().setEraseBrushMode(c.mode));
        // Reset after the setup above, so that a flag set later can only come from the drag.
        panel->setChangedSinceSave(false);
        messages().clear();
        // The two points lie on the top and bottom sides of the box the drag spans, from (5, 20)
        // to (100, 60). The bounding box is kept too, to catch a layer that grew elsewhere.
        const auto before = pixeltest::pixel(*target, 20, 20);
        const auto inside = pixeltest::pixel(*target, 80, 60);
        const G3D::Rect2D box = target->boundingBox();

        drag(onView(5, 20), onView(100, 60), 8);
        EXPECT_FALSE(view->brushStrokeActive());
        EXPECT_TRUE(workspace->undoQueue().empty()) << newestName();
        EXPECT_EQ(pixeltest::pixel(*target, 20, 20), before);
        EXPECT_EQ(pixeltest::pixel(*target, 80, 60), inside);
        EXPECT_EQ(target->boundingBox(), box);
        EXPECT_FALSE(panel->changedSinceSave());
        // One message for the whole drag, not one for each move. The check is fatal because the
        // next lines read the first element.
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].icon, WorkspaceMessage::Icon::Critical) << "as the fill tool warns";
        EXPECT_EQ(messages()[0].title.toStdString(), c.title);
        EXPECT_EQ(messages()[0].text.toStdString(), c.text);

        // Ink is used by several rows and by the stroke after the loop. Left hidden by its own
        // case it would stay so, because the text layer rows that follow set the visibility of
        // another layer.
        target->setEditable(true);
        group->setEditable(true);
        target->setVisible(true);
    }

    // The same stroke on the unlocked layer is one entry, and no message.
    canvas->setCurrentLayer(ink, true);
    tools().setCurrentTool(CanvasToolMode::Paint);
    tools().setPaintBrushMode(CanvasToolBrushMode::Freeform);
    messages().clear();
    // Shows that the drag itself is able to paint, so the refusals above cannot come from a drag
    // that missed the canvas. One entry is expected because the queue was still empty after every
    // refused case.
    drag(onView(5, 20), onView(100, 60), 8);
    EXPECT_EQ(newestName(), "Paint Brush Stroke");
    EXPECT_EQ(workspace->undoQueue().size(), 1u);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(panel->changedSinceSave());
}

} // namespace
