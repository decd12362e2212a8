// The pure rules of the palette framework: tab titles, click or drag, the
// window's resize borders, size limits and screen reach, the tab widget's
// layout, the title bar's drag test and the palette drag payload.
#include "UI/Palettes/QPaletteTabButtonBarWidget.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteTitleBarWidget.h"
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/Palettes/QPaletteWindow.h"
#include <gtest/gtest.h>

using TitleKind = QPaletteTabButtonBarWidget::TitleKind;

TEST(PaletteRules, TabTitlesFitOrFallBack) {
    struct Case {
        std::vector<int> full, shorter;
        int width;
        TitleKind expected;
    } cases[] = {
        {{60, 70}, {30, 30}, 131, TitleKind::Full},  // 130 < 131
        {{60, 70}, {30, 30}, 130, TitleKind::Short}, // full must be strictly narrower
        {{60, 70}, {30, 30}, 61, TitleKind::Short},
        {{60, 70}, {30, 30}, 60, TitleKind::Abbreviated}, // short must be strictly narrower too
        {{60, 70}, {30, 30}, 10, TitleKind::Abbreviated}, // too narrow even for that: still abbreviated
        {{}, {}, 0, TitleKind::Abbreviated},              // no room at all
        {{}, {}, 1, TitleKind::Full},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QPaletteTabButtonBarWidget::chooseTitles(c.full, c.shorter, c.width), c.expected)
            << "width " << c.width;
}

TEST(PaletteRules, ClickUpToEightPixelsThenDrag) {
    struct Case {
        QPoint to;
        bool drag;
    } cases[] = {{{0, 0}, false},           {{8, 0}, false},           {{0, -8}, false}, {{9, 0}, true},
                 {{5, 6}, false} /* 7.8 */, {{6, 6}, true} /* 8.49 */, {{-6, -6}, true}};
    const QPoint press(100, 100);
    for (const Case& c : cases)
        EXPECT_EQ(QPaletteTabButtonBarWidget::pressDistance(press, press + c.to) >
                      QPaletteTabButtonBarWidget::dragDistance,
                  c.drag)
            << c.to.x() << "," << c.to.y();
}

TEST(PaletteRules, OnlyAMoveIntoATabWidgetKeepsADraggedPaletteOutOfANewWindow) {
    const struct {
        Qt::DropAction result;
        bool inTabWidget;
        bool tornOut;
    } cases[] = {{Qt::MoveAction, true, false},
                 {Qt::MoveAction, false, true}, // a view that took it as a copy
                 {Qt::IgnoreAction, false, true},
                 {Qt::LinkAction, false, true},
                 {Qt::CopyAction, false, true}};
    for (const auto& c : cases)
        EXPECT_EQ(QPaletteTabButtonBarWidget::tornOut(c.result, c.inTabWidget), c.tornOut)
            << c.result << " " << c.inTabWidget;
}

TEST(PaletteRules, ResizeBordersOfAFramelessWindow) {
    const int w = 300, h = 200;
    struct Case {
        int dx, dy;
        QPaletteWindow::HitTest expected;
    } cases[] = {
        {4, 3, QPaletteWindow::HitTopLeft},
        {4, 8, QPaletteWindow::HitLeft},
        {0, 3, QPaletteWindow::HitTop},
        {0, 100, QPaletteWindow::HitNone},
        {150, 0, QPaletteWindow::HitNone},
        {150, 1, QPaletteWindow::HitTop},
        {150, 5, QPaletteWindow::HitTop},
        {150, 6, QPaletteWindow::HitNone},
        {11, 100, QPaletteWindow::HitLeft},
        {12, 100, QPaletteWindow::HitNone},
        {w - 11, 100, QPaletteWindow::HitRight},
        {w - 1, 100, QPaletteWindow::HitRight},
        {w, 100, QPaletteWindow::HitNone},
        {w - 12, 100, QPaletteWindow::HitNone},
        {w - 4, 3, QPaletteWindow::HitTopRight},
        {4, h - 4, QPaletteWindow::HitBottomLeft},
        {w - 4, h - 4, QPaletteWindow::HitBottomRight},
        {150, h - 11, QPaletteWindow::HitBottom},
        {150, h - 1, QPaletteWindow::HitBottom},
        {150, h, QPaletteWindow::HitNone},
        {150, 100, QPaletteWindow::HitNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QPaletteWindow::resizeHitTest(c.dx, c.dy, w, h), c.expected) << c.dx << "," << c.dy;
    EXPECT_EQ(QPaletteWindow::edgesFor(QPaletteWindow::HitTopLeft), Qt::TopEdge | Qt::LeftEdge);
    EXPECT_EQ(QPaletteWindow::edgesFor(QPaletteWindow::HitBottom), Qt::Edges(Qt::BottomEdge));
    EXPECT_EQ(QPaletteWindow::edgesFor(QPaletteWindow::HitNone), Qt::Edges());
}

TEST(PaletteRules, FloatingWindowLimitsFollowThePalette) {
    EXPECT_EQ(QPaletteWindow::minimumWindowSize(QSize(220, 200), false), QSize(226, 245));
    EXPECT_EQ(QPaletteWindow::maximumWindowSize(QSize(500, 1500), false), QSize(506, 1545));
    // Collapsed: exactly 47 high, whatever the palette.
    EXPECT_EQ(QPaletteWindow::minimumWindowSize(QSize(220, 200), true), QSize(226, 47));
    EXPECT_EQ(QPaletteWindow::maximumWindowSize(QSize(500, 1500), true), QSize(506, 47));
}

TEST(PaletteRules, AWindowStaysReachableByOneTopCorner) {
    const QList<QRect> screens{QRect(0, 0, 1600, 900), QRect(1600, 0, 1280, 1024)};
    struct Case {
        QRect window;
        bool reachable;
    } cases[] = {
        {{100, 100, 300, 200}, true},
        // right() is the last column, so the right box starts at x + w - 21.
        {{-280, 100, 300, 200}, false},
        {{-279, 100, 300, 200}, true},
        {{1590, 100, 300, 200}, true}, // straddles two screens: the right box lies in the second
        {{100, -5, 300, 200}, false},  // both boxes reach above every screen
        {{100, 890, 300, 200}, false}, // boxes cut by the bottom
        {{3000, 10, 300, 200}, false},
        {{1590, 10, 30, 200}, false}, // each box straddles the screens' border
    };
    for (const Case& c : cases)
        EXPECT_EQ(QPaletteWindow::reachable(c.window, screens), c.reachable)
            << c.window.x() << "," << c.window.y() << " " << c.window.width() << "x" << c.window.height();
}

TEST(PaletteRules, WindowAndTabWidgetGeometry) {
    const QSize size(250, 300);
    EXPECT_EQ(QPaletteWindow::titleBarGeometry(size, false), QRect(0, 0, 250, 20));
    EXPECT_EQ(QPaletteWindow::tabWidgetGeometry(size, false), QRect(1, 21, 248, 278));
    EXPECT_EQ(QPaletteWindow::titleBarGeometry(size, true), QRect(234, 1, 16, 20));
    EXPECT_EQ(QPaletteWindow::tabWidgetGeometry(size, true), QRect(0, 0, 250, 300));

    const QSize minimum(220, 200), maximum(500, 400);
    struct Case {
        QSize tabWidget;
        bool inDock;
        QRect tabBar, page;
    } cases[] = {
        {{300, 323}, false, {20, 0, 278, 27}, {0, 0, 300, 300}}, {{300, 323}, true, {20, 0, 260, 27}, {0, 0, 300, 300}},
        {{150, 323}, false, {20, 0, 128, 27}, {0, 0, 220, 300}}, // narrower than the minimum
        {{600, 900}, false, {20, 0, 578, 27}, {0, 0, 500, 400}}, // larger than the maximum
        {{300, 100}, false, {20, 0, 278, 27}, {0, 0, 300, 200}},
    };
    for (const Case& c : cases) {
        const auto layout = QPaletteTabWidget::layoutFor(c.tabWidget, c.inDock, minimum, maximum);
        EXPECT_EQ(layout.background, QRect(0, 0, c.tabWidget.width(), 23));
        EXPECT_EQ(layout.collapseButton, QRect(0, 1, 20, 20));
        EXPECT_EQ(layout.tabBar, c.tabBar);
        EXPECT_EQ(layout.pageArea, QRect(0, 23, c.tabWidget.width(), c.tabWidget.height() - 23));
        EXPECT_EQ(layout.page, c.page);
    }
}

TEST(PaletteRules, TitleBarDragStartsOutsideThePressBox) {
    const QPoint press(500, 40);
    struct Case {
        QPoint at;
        bool leaves;
    } cases[] = {{{500, 40}, false}, {{502, 42}, false}, {{498, 38}, false},
                 {{503, 40}, true},  {{500, 37}, true},  {{497, 43}, true}};
    for (const Case& c : cases)
        EXPECT_EQ(QPaletteTitleBarWidget::leavesPressBox(press, c.at), c.leaves) << c.at.x() << "," << c.at.y();

    // The press point stays under the cursor at any pixel ratio: the offset
    // scales and rounds half away from zero.
    EXPECT_EQ(QPaletteTitleBarWidget::nativeTopLeft(QPoint(900, 600), QPoint(3, 5), 1.5), QPoint(895, 592));
    EXPECT_EQ(QPaletteTitleBarWidget::nativeTopLeft(QPoint(900, 600), QPoint(3, 5), 1.0), QPoint(897, 595));
    EXPECT_EQ(QPaletteTitleBarWidget::nativeTopLeft(QPoint(900, 600), QPoint(-3, 0), 1.5), QPoint(905, 600));
}

TEST(PaletteRules, PaletteDragPayloadIsTheLatin1Title) {
    EXPECT_EQ(QPaletteWidget::encodeDragTitle("Canvas Layers"), QByteArray("Canvas Layers"));
    EXPECT_EQ(QPaletteWidget::decodeDragTitle(QByteArray("Canvas Layers")), "Canvas Layers");
    // Readers stop at the first zero byte.
    EXPECT_EQ(QPaletteWidget::decodeDragTitle(QByteArray("Undo\0History", 12)), "Undo");
    EXPECT_EQ(QPaletteWidget::decodeDragTitle(QByteArray()), "");
    // One byte per character both ways.
    const QString accented = QString::fromUtf8("Couleur \xc3\xa9");
    EXPECT_EQ(QPaletteWidget::encodeDragTitle(accented).size(), 9);
    EXPECT_EQ(QPaletteWidget::decodeDragTitle(QPaletteWidget::encodeDragTitle(accented)), accented);
    // The group keeps the title verbatim, blanks included.
    EXPECT_EQ(QPaletteWidget::settingsGroup("Canvas", "Canvas Layers"), "UI/Canvas/Canvas Layers/");
}
