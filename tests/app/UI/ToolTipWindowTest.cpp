// The rich tooltip window: where it goes beside the pointer, when it stays,
// and the control setters that keep their signals quiet.
#include "ServiceNetwork.h"
#include <QSettings>
#include <functional>
#include "UI/QToolTipWindow.h"
#include "UI/QWidgetUtils.h"
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

TEST(ToolTipWindow, PlacementBesideThePointerInsideTheArea) {
    const QRect area(0, 0, 1600, 900);
    const QSize size(277, 120);
    const struct {
        QPoint requested, placed;
    } cases[] = {
        {{100, 100}, {115, 105}},
        // Near the right edge: left of the pointer, at x - width - 5.
        {{1500, 100}, {1500 - 277 - 5, 105}},
        // Near the bottom: above, its top at y - height.
        {{100, 850}, {115, 850 - 120}},
        // Both corners at once.
        {{1590, 890}, {1590 - 277 - 5, 890 - 120}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QToolTipWindow::placement(c.requested, size, area), c.placed) << c.requested.x();
    // Wider than the area: its left edge on the area's left edge.
    EXPECT_EQ(QToolTipWindow::placement({50, 50}, QSize(2000, 100), area).x(), 0);
    // An area that does not start at the origin (a second screen).
    EXPECT_EQ(QToolTipWindow::placement({1700, 10}, size, QRect(1600, 30, 1024, 768)), QPoint(1715, 30));
}

TEST(ToolTipWindow, ThePointerMayMoveTwoPixelsOrOntoTheWindow) {
    const QRect window(200, 200, 277, 100);
    const QPoint shown(100, 100);
    const struct {
        QPoint pointer;
        bool underMouse, stays;
    } cases[] = {
        {{100, 100}, false, true}, {{102, 98}, false, true},  {{103, 100}, false, false},
        {{100, 97}, false, false}, {{250, 250}, false, true}, {{150, 150}, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QToolTipWindow::pointerStays(c.pointer, shown, window, c.underMouse), c.stays)
            << c.pointer.x() << "," << c.pointer.y();
}

// Every "More Info" link follows one rule: none while no documentation
// address is set, for a bare page name opens nothing.
TEST(ToolTipWindow, MoreInfoLinksOnlyWithADocumentationAddress) {
    const struct {
        const char* what;
        std::function<QString()> html;
        QString plain;
    } cases[] = {
        {"tooltip",
         [] {
             QString html;
             toolTipHtml(html, "Title", "Text", "Brush_Presets");
             return html;
         },
         "<b>Title</b><br><br>Text"},
        {"what's this", [] { return moreInfoHtml("Sentence.", "Brush_Presets"); }, "Sentence."},
        {"link alone", [] { return moreInfoLink("Brush_Presets", "<br><br> "); }, ""},
    };
    for (const auto& c : cases) {
        QSettings().remove(ServiceNetwork::documentationUrlKey);
        EXPECT_EQ(c.html(), c.plain) << c.what;
        QSettings().setValue(ServiceNetwork::documentationUrlKey, "https://docs.example.org/v9/");
        const QString linked = c.html();
        QSettings().remove(ServiceNetwork::documentationUrlKey);
        EXPECT_TRUE(linked.startsWith(c.plain + "<br><br>")) << c.what;
        EXPECT_TRUE(linked.endsWith("<a href=\"https://docs.example.org/v9/Brush_Presets\">More Info</a>"))
            << c.what << ": " << linked.toStdString();
    }
}

TEST(ToolTipWindow, ShowsTheRichTextAndHidesOnceThePointerLeaves) {
    QToolTipWindow window;
    QString html;
    // Without a documentation address the tip has no link to follow.
    toolTipHtml(html, "Brush\nPresets", "One line\nTwo lines", "Brush_Presets");
    EXPECT_EQ(html, "<b>Brush<br>Presets</b><br><br>One line<br>Two lines");
    QSettings().setValue(ServiceNetwork::documentationUrlKey, "https://docs.example.org/v9");
    toolTipHtml(html, "Brush\nPresets", "One line\nTwo lines", "Brush_Presets");
    QSettings().remove(ServiceNetwork::documentationUrlKey);
    EXPECT_TRUE(html.startsWith("<b>Brush<br>Presets</b><br><br>One line<br>Two lines<br><br><a href=\""))
        << html.toStdString();
    EXPECT_TRUE(html.endsWith("\"https://docs.example.org/v9/Brush_Presets\">More Info</a>")) << html.toStdString();
    window.setText(html);
    EXPECT_EQ(window.label()->text(), html);
    EXPECT_LE(window.width(), 277);

    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QPoint pointer = screen->availableGeometry().center();
    QCursor::setPos(pointer);
    window.setGeometry(QRect(pointer, window.frameGeometry().size()));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    EXPECT_EQ(window.pos(), pointer + QPoint(15, 5));
    QTest::qWait(600);
    EXPECT_TRUE(window.isVisible()); // the pointer has not moved

    QCursor::setPos(pointer - QPoint(200, 200));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 60000));
}

// A tall tip asked for near the bottom of the screen still opens: its
// window's centre, looked up before the text sizes it, lies on the screen.
TEST(ToolTipWindow, ATallTipNearTheBottomStillShowsBesideThePointer) {
    QToolTipWindow window;
    QString html = "<b>Layers</b><br>";
    for (int i = 0; i < 14; ++i) html += "A line of the tip's text, number " + QString::number(i) + "<br>";
    window.setText(html);
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QRect area = screen->availableGeometry();
    const QPoint pointer(area.center().x(), area.bottom() - 20);
    QCursor::setPos(pointer);
    window.setGeometry(QRect(pointer, window.frameGeometry().size()));
    window.show();
    ASSERT_TRUE(window.isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    EXPECT_EQ(window.pos(), pointer + QPoint(15, 5));
    window.hide();
}

namespace {

class CountedChecks : public QToolTipWindow {
public:
    void checkHide() override {
        ++checks;
        QToolTipWindow::checkHide();
    }
    int checks = 0;
};

} // namespace

TEST(ToolTipWindow, ShowingAgainKeepsOneCheckPending) {
    CountedChecks window;
    window.setText("<b>Tip</b>");
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QPoint pointer = screen->availableGeometry().center();
    QCursor::setPos(pointer);
    window.setGeometry(QRect(pointer, window.frameGeometry().size()));
    // Hovering from button to button shows the one window again and again.
    for (int i = 0; i < 5; ++i) window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.checks > 0; }, 60000));
    QTest::qWait(40);
    EXPECT_EQ(window.checks, 1) << "each show started its own chain of checks";
}

TEST(WidgetValue, BlockedSettersSendNothingAndLeaveSignalsOn) {
    QSpinBox box;
    box.setRange(0, 100);
    QSignalSpy changed(&box, &QSpinBox::valueChanged);
    box.blockSignals(true);
    setWidgetValue(&box, 7, true);
    EXPECT_EQ(box.value(), 7);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(box.signalsBlocked());
    setWidgetValue(&box, 9, false);
    EXPECT_EQ(changed.count(), 1);
}
