// What the canvas view shows while a new text layer is typed into: the
// placeholder it starts with must be gone once the typed text replaces it.
#include "CanvasToolViewFixture.h"
#include "LayerText.h"
#include <QKeyEvent>

namespace {

struct TextRedrawTest : canvastooltest::CanvasToolView<640, 160, 680, 200> {
    void SetUp() override {
        CanvasToolView::SetUp();
        if (HasFatalFailure()) return;
        ink->clearLayer();
        // No guides over the canvas: the screen shows the layers alone.
        app.project()->settings()->setShowTitleSafeRegion(false);
        app.project()->settings()->setShowActionSafeRegion(false);
        view->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view, 60000));
        tools().setCurrentTool(CanvasToolMode::Text);
    }
    void type(const QString& text) {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(view, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(view, &release);
        }
    }
    // Leftmost and rightmost columns of the canvas where the view shows
    // anything but the white background.
    std::pair<int, int> shownExtent() {
        const QImage shot = screenshot();
        int left = canvasWidth, right = -1;
        // The canvas's outermost pixels are left out: the view may draw its edge.
        for (int x = 4; x < canvasWidth - 4; ++x)
            for (int y = 4; y < canvasHeight - 4; ++y) {
                const QPoint p = onView(x + 0.5f, y + 0.5f);
                if (!shot.rect().contains(p)) continue;
                const QColor c = shot.pixelColor(p);
                if (std::min({c.red(), c.green(), c.blue()}) > 200) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                break;
            }
        return {left, right};
    }
};

TEST_F(TextRedrawTest, TypingOverTheSelectedPlaceholderLeavesNoTraceOfIt) {
    click(onView(320, 80));
    ASSERT_EQ(newestName(), "New Layer Text");
    const auto [left0, right0] = shownExtent();
    ASSERT_GT(right0 - left0, 200) << "the wholly selected placeholder is shown";
    type("Hi");
    const auto [left1, right1] = shownExtent();
    EXPECT_LT(right1 - left1, (right0 - left0) / 2) << left0 << "-" << right0 << " then " << left1 << "-" << right1;
}

TEST_F(TextRedrawTest, ALineBreakKeepsWhatWasTypedBeforeIt) {
    click(onView(320, 40));
    ASSERT_EQ(newestName(), "New Layer Text");
    type("Hi board");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QCoreApplication::sendEvent(view, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
    QCoreApplication::sendEvent(view, &release);
    type("second");
    std::shared_ptr<Layer> copy =
        app.project()->getTempReplaceLayer(panel->uuid(), canvas->getCurrentLayer()->uuid(), false);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->layerText()->text(), "Hi board\rsecond");
    const auto [left, right] = shownExtent();
    EXPECT_LT(right - left, 220) << "two centred lines, the longer one 8 characters of 48 pt";
}

} // namespace
