// The brush option page drives what a real canvas view paints under Xvfb:
// the size and opacity typed into the page set the next stroke's width and
// strength.
#include "BrushPreset.h"
#include "CanvasToolViewFixture.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsPaintBrushToolWidget.h"
#include <QDoubleSpinBox>

namespace {

struct BrushPageStrokeTest : canvastooltest::CanvasToolView<320, 240, 360, 280> {
    void SetUp() override {
        CanvasToolView::SetUp();
        if (HasFatalFailure()) return;
        tools().setPaintBrush(std::make_shared<BrushPreset>());
        tools().setCurrentTool(CanvasToolMode::Paint);
        tools().setPaintBrushMode(CanvasToolBrushMode::Freeform);
        tools().setCurrentToolColorRGB(G3D::Color3(0.1f, 0.2f, 0.9f));
        page = std::make_unique<QCanvasToolsPaintBrushToolWidget>(nullptr);
        page->setGeometry(420, 40, 312, 347);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override {
        page.reset();
        CanvasToolView::TearDown();
    }

    void type(QDoubleSpinBox* box, const char* text) {
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // A horizontal stroke across the canvas left of the Ink rectangle.
    void stroke(float y) {
        mouse(QEvent::MouseButtonPress, onView(10, y), Qt::LeftButton);
        for (int x = 15; x <= 70; x += 5) mouse(QEvent::MouseMove, onView(float(x), y), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, onView(70, y), Qt::NoButton);
    }
    // Rows of the Ink layer's column 40 around y that the stroke covered.
    int thickness(int y) {
        int rows = 0;
        for (int r = y - 30; r <= y + 30; ++r)
            if (pixeltest::pixel(*ink, 40, r)[3] > 128) ++rows;
        return rows;
    }

    std::unique_ptr<QCanvasToolsPaintBrushToolWidget> page;
};

TEST_F(BrushPageStrokeTest, SizeAndOpacityTypedIntoThePageShapeTheNextStroke) {
    type(page->flowDoubleSpinBox, "100");
    type(page->opacityDoubleSpinBox, "100");
    type(page->radiusDoubleSpinBox, "6");
    ASSERT_FLOAT_EQ(tools().paintBrush()->radius(), 3.0f);
    stroke(25);

    type(page->radiusDoubleSpinBox, "30");
    ASSERT_FLOAT_EQ(tools().paintBrush()->radius(), 15.0f);
    stroke(205);

    type(page->radiusDoubleSpinBox, "6");
    type(page->opacityDoubleSpinBox, "40");
    ASSERT_FLOAT_EQ(tools().paintBrush()->opacity(), 0.4f);
    stroke(45);
    ASSERT_EQ(workspace->undoQueue().size(), 3u);

    const int thin = thickness(25);
    const int thick = thickness(205);
    EXPECT_GE(thin, 4);
    EXPECT_LE(thin, 8);
    EXPECT_GE(thick, 26);
    EXPECT_LE(thick, 32);
    const int strong = pixeltest::pixel(*ink, 40, 25)[3];
    const int faint = pixeltest::pixel(*ink, 40, 45)[3];
    EXPECT_GT(strong, 240);
    EXPECT_NEAR(faint, 0.4 * 255, 20);
    // What the view shows follows the layer: the faint stroke is lighter.
    const QColor shownStrong = shownAt(40, 25);
    const QColor shownFaint = shownAt(40, 45);
    EXPECT_LT(shownStrong.red(), shownFaint.red());
    EXPECT_GT(shownStrong.blue(), 200);
}

} // namespace
