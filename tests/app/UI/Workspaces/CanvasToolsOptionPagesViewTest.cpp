// Option pages driving a real canvas view under Xvfb: the fill page's
// tolerance changes what the next click of the fill tool floods, and the
// free transform page's buttons change the view's pending transform.
#include "CanvasToolViewFixture.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsBucketFillToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsFreeTransformToolWidget.h"
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QToolButton>
#include <cmath>

namespace {

using G3D::Matrix2D;
using G3D::Vector2;

struct OptionPagesViewTest : canvastooltest::CanvasToolView<96, 64, 160, 120> {
    // Replaces the box's text by typing, as a person does.
    static void type(QAbstractSpinBox* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
};

TEST_F(OptionPagesViewTest, TheFillPagesToleranceDecidesHowFarTheNextClickFloods) {
    // Three shades side by side on the current layer: the click lands in the
    // middle one, 20 levels from its left neighbour and 60 from its right.
    const pixeltest::RGBA left{100, 100, 100, 255}, middle{120, 120, 120, 255}, right{180, 180, 180, 255};
    pixeltest::paint(*ink, 0, 0, 32, 64, left);
    pixeltest::paint(*ink, 32, 0, 32, 64, middle);
    pixeltest::paint(*ink, 64, 0, 32, 64, right);
    tools().setCurrentTool(CanvasToolMode::Fill);
    tools().setCurrentToolColorRGB(G3D::Color3(0, 1, 0));
    const pixeltest::RGBA green{0, 255, 0, 255};

    QCanvasToolsBucketFillToolWidget page(nullptr);
    page.move(320, 0); // clear of the view, which the screenshots read
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, 60000));
    page.updateUI();
    QTest::mouseClick(page.modeBucketButton, Qt::LeftButton);
    ASSERT_EQ(tools().fillMode(), CanvasToolFillMode::Bucket);

    struct Case {
        const char* percent;
        int filled; // pixels that became green
        bool leftFilled;
    };
    // 5 % is 12 levels: the middle band alone; 10 % is 25: the left band
    // too; 30 % is 76: everything.
    const Case cases[] = {{"5", 32 * 64, false}, {"10", 64 * 64, true}, {"30", 96 * 64, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        type(page.paintBucketToleranceDoubleSpinBox, c.percent);
        click(onView(48, 32));
        ASSERT_EQ(newestName(), "Paint Bucket Tool");
        EXPECT_EQ(pixeltest::count(*ink, 0, 0, 96, 64, green), c.filled);
        EXPECT_EQ(pixeltest::pixel(*ink, 10, 10) == green, c.leftFilled);
        const QColor shown = shownAt(10.5f, 10.5f);
        EXPECT_EQ(shown == QColor(0, 255, 0), c.leftFilled) << shown.name().toStdString();
        workspace->undoCommand();
        ASSERT_EQ(pixeltest::count(*ink, 0, 0, 96, 64, green), 0);
    }
}

struct TransformPageViewTest : OptionPagesViewTest {
    void SetUp() override {
        OptionPagesViewTest::SetUp();
        tools().setCurrentTool(CanvasToolMode::Transform);
        page = std::make_unique<QCanvasToolsFreeTransformToolWidget>(nullptr);
        page->addCustomTransformVisible = true;
        page->move(320, 0);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get(), 60000));
        page->updateUI();
    }
    void TearDown() override {
        page.reset();
        OptionPagesViewTest::TearDown();
    }
    Matrix2D pending() { return view->pendingTransform(panel->uuid()); }
    static ::testing::AssertionResult same(const Matrix2D& a, const Matrix2D& b, float eps = 1e-3f) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (std::abs(a[i][j] - b[i][j]) > eps) return ::testing::AssertionFailure() << "differ at " << i << j;
        return ::testing::AssertionSuccess();
    }
    void press(QToolButton* button, int times = 1) {
        for (int i = 0; i < times; ++i) QTest::mouseClick(button, Qt::LeftButton);
    }

    std::unique_ptr<QCanvasToolsFreeTransformToolWidget> page;
};

TEST_F(TransformPageViewTest, PresetButtonsFlipAndTurnThePendingTransformAboutTheContentCentre) {
    // The ink rectangle spans (24, 16) to (72, 48): its centre is (48, 32).
    const Vector2 centre(48, 32), corner(24, 16);
    press(page->transformFlipHorizontalToolButton);
    EXPECT_EQ(view->transformToolState(), 2);
    EXPECT_LT((pending() * corner - Vector2(72, 16)).length(), 1e-3f);
    press(page->transformFlipHorizontalToolButton);
    EXPECT_TRUE(same(pending(), Matrix2D::identity()));

    press(page->transformFlipVerticalToolButton);
    EXPECT_LT((pending() * corner - Vector2(24, 48)).length(), 1e-3f);
    press(page->transformFlipVerticalToolButton);

    // Clockwise on screen: the middle of the right edge, 24 from the
    // centre, swings down.
    press(page->transformRotatePlus45ToolButton);
    const Vector2 turned = pending() * Vector2(72, 32);
    const float d = 24 * std::sqrt(0.5f);
    EXPECT_LT((turned - Vector2(48 + d, 32 + d)).length(), 1e-2f);
    press(page->transformRotatePlus45ToolButton, 7);
    EXPECT_TRUE(same(pending(), Matrix2D::identity()));
    press(page->transformRotateMinus45ToolButton);
    press(page->transformRotatePlus45ToolButton);
    EXPECT_TRUE(same(pending(), Matrix2D::identity()));
    EXPECT_LT((pending() * centre - centre).length(), 1e-3f);
}

TEST_F(TransformPageViewTest, TheCustomTransformAddsTheTypedMoveScaleAndTurnEachClick) {
    // The form's values change nothing.
    press(page->addCustomTransformToolButton);
    EXPECT_TRUE(same(pending(), Matrix2D::identity()));

    type(page->translateXSpinBox, "10");
    type(page->translateYSpinBox, "-4");
    press(page->addCustomTransformToolButton);
    EXPECT_LT((pending() * Vector2(48, 32) - Vector2(58, 28)).length(), 1e-3f);
    // The boxes keep their values: a second click moves as far again.
    press(page->addCustomTransformToolButton);
    EXPECT_LT((pending() * Vector2(48, 32) - Vector2(68, 24)).length(), 1e-3f);
    view->discardTransformTool();

    type(page->translateXSpinBox, "0");
    type(page->translateYSpinBox, "0");
    type(page->scaleXDoubleSpinBox, "2");
    type(page->roateDoubleSpinBox, "90");
    press(page->addCustomTransformToolButton);
    // Scaled about the centre, then a quarter turn clockwise: the right edge
    // middle (72, 32), 24 from the centre, ends 48 below it.
    const Vector2 p = pending() * Vector2(72, 32);
    EXPECT_NEAR(p.x, 48, 1e-2f);
    EXPECT_NEAR(p.y, 80, 1e-2f);
}

} // namespace
