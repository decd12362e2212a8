// The layout audit on small windows of its own: what a person cannot reach
// or read is reported, what a person reaches by scrolling or reads in an
// elided text with its tooltip is not; and a button fitted to its text
// follows the font its style sheet gives it.
#include "PaletteTestSupport.h"
#include "UI/LayoutAudit.h"
#include "UI/Palettes/CanvasTools/QElidedToolButton.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteWindow.h"
#include "UI/QWidgetUtils.h"
#include "UI/Workspaces/QWorkspacePaletteDockWidget.h"
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace {

using Kind = LayoutAudit::Finding::Kind;

// The audits in this file measure against this one rectangle, not the real display: anything below
// y = 768 or right of x = 1366 counts as off the screen. Window positions in the cases are chosen
// to suit it.
const QList<QRect> screens = {QRect(0, 0, 1366, 768)};

// "kind text" per finding, in the audit's order.
std::vector<std::string> reported(const std::vector<LayoutAudit::Finding>& findings) {
    std::vector<std::string> out;
    for (const auto& f : findings) {
        // The text becomes UTF-8 here, so an expected text with a character such as the ellipsis
        // must be UTF-8 in the test program too. The tests compare whole lists, so a missing,
        // extra or reordered finding fails them.
        out.push_back(std::string(LayoutAudit::kindName(f.kind)) + " " + f.text.toStdString());
    }
    return out;
}

// The geometry is set by hand, with no layout, so a button can be made narrower than its text or
// laid over another. The parent owns the button. Call this before the parent is shown, or the
// button stays hidden until it is shown itself.
QToolButton* toolButton(QWidget* parent, const QString& text, QRect geometry) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setGeometry(geometry);
    return b;
}

QIcon square() {
    QPixmap p(16, 16);
    // A new pixmap starts with undefined contents, so it is filled before it becomes an icon.
    p.fill(Qt::red);
    return QIcon(p);
}

// Windows built by earlier cases stay open until the fixture goes, but each audit is handed just
// the window it built and the popup opened from it, so the cases of one test do not mix.
class LayoutAuditTest : public PaletteTest {
protected:
    // A window at `place` built by `fill`, shown, and audited.
    // With `open`, the popup it opens (a list, a menu) is audited too.
    std::vector<std::string> auditOf(QRect place, const std::function<void(QWidget*)>& fill,
                                     const std::function<QWidget*(QWidget*)>& open = {}) {
        windows.push_back(std::make_unique<QWidget>());
        QWidget* w = windows.back().get();
        w->setGeometry(place);
        // The children are made before the window is shown, so that they are shown along with it.
        fill(w);
        w->show();
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns one. A window that never appears is reported and the audit still
        // runs.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w, 60000));
        settle();
        QList<QWidget*> audited{w};
        if (open) {
            QWidget* popup = open(w);
            // A popup may take a moment to appear, so its visibility is polled for up to 100 short
            // rounds, ending as soon as it shows. The opener must return a real widget when given
            // a window.
            for (int i = 0; i < 100 && !popup->isVisible(); ++i) settle(10);
            EXPECT_TRUE(popup->isVisible());
            settle();
            audited << popup;
        }
        // The findings are turned into strings while the popup is still open, so closing it
        // afterwards cannot change the result.
        std::vector<std::string> found = reported(LayoutAudit::audit(audited, screens));
        // A null window tells the opener to close what it opened. An opener passed to this method
        // has to handle both calls.
        if (open) open(nullptr);
        return found;
    }
    // Owns the audited windows, and through them the widgets the cases create. As a member of the
    // derived fixture it is destroyed before the members of PaletteTest.
    std::vector<std::unique_ptr<QWidget>> windows;
};

TEST_F(LayoutAuditTest, ReportsWhatAPersonCannotReachOrRead) {
    // Reaches from (100, 100) to (500, 300), well within the screen, so a finding in these cases
    // comes from the children and not from where the window stands.
    const QRect inside(100, 100, 400, 200);
    const struct Case {
        const char* what;
        QRect place;
        std::function<void(QWidget*)> fill;
        std::vector<std::string> expected;
    } cases[] = {
        {"a text with room",
         inside,
         [](QWidget* w) {
             toolButton(w, "Play", {10, 10, 60, 22});
         },
         {}},
        {"a text in a button too narrow",
         inside,
         [](QWidget* w) {
             toolButton(w, "Fast Forward", {10, 10, 26, 22});
         },
         {"text-cut Fast Forward"}},
        {"a push button too narrow",
         inside,
         [](QWidget* w) { (new QPushButton("Find and Replace...", w))->setGeometry(10, 10, 50, 24); },
         {"text-cut Find and Replace..."}},
        {"an icon-only button with its icon",
         inside,
         [](QWidget* w) {
             // A tool button shows its text only while it has no icon, as its default style is
             // icon only. The same 26 pixels that cut the text in the case above are therefore
             // enough here.
             toolButton(w, "Fast Forward", {10, 10, 26, 22})->setIcon(square());
         },
         {}},
        {"text beside an icon needs room for both",
         inside,
         [](QWidget* w) {
             QToolButton* b = toolButton(w, "Play", {10, 10, 40, 22});
             b->setIcon(square());
             // This style draws the text again although there is an icon, so the 40 pixels must
             // hold both.
             b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
         },
         {"text-cut Play"}},
        {"a text under its menu's arrow",
         inside,
         [](QWidget* w) {
             QToolButton* b = toolButton(w, "Duplicate", {10, 10, 10, 22});
             // The menu is given the button as its parent because setMenu does not take ownership.
             b->setMenu(new QMenu(b));
             b->setPopupMode(QToolButton::InstantPopup);
             // Replaces the width of 10 given above. The text alone would fit with 8 pixels to
             // spare, so the case fails the text only because the menu's arrow takes part of that
             // width.
             b->setFixedWidth(b->fontMetrics().horizontalAdvance("Duplicate") + 8);
         },
         {"text-cut Duplicate"}},
        {"an elided title with its tooltip",
         inside,
         [](QWidget* w) {
             auto* b = new QElidedToolButton(w);
             b->setText("Paint Brush Tool Settings");
             b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
             b->setGeometry(10, 10, 80, 22);
         },
         {}},
        {"a check box without room for its label",
         inside,
         [](QWidget* w) { (new QCheckBox("Lock Opacity", w))->setGeometry(10, 10, 30, 20); },
         {"text-cut Lock Opacity"}},
        {"a label narrower than its text",
         inside,
         [](QWidget* w) { (new QLabel("Asset Information:", w))->setGeometry(10, 10, 40, 16); },
         {"text-cut Asset Information:"}},
        {"wrapped lines taller than their label",
         inside,
         [](QWidget* w) {
             auto* label = new QLabel("Each panel is one shot of the storyboard, drawn on its own layers.", w);
             label->setWordWrap(true);
             // With wrapping on, the narrow width is no fault in itself. The text breaks into
             // several lines at 120 pixels, and a height of 16 has no room for them.
             label->setGeometry(10, 10, 120, 16);
         },
         {"text-cut Each panel is one shot of the storyboard, drawn on its own layers."}},
        {"a label elided without its tooltip",
         inside,
         [](QWidget* w) { (new QLabel(QString("Colour Pick") + QChar(0x2026), w))->setGeometry(10, 10, 200, 16); },
         {"text-cut Colour Pick\u2026"}},
        {"a drop-down narrower than its entry",
         inside,
         [](QWidget* w) {
             auto* box = new QComboBox(w);
             // The first entry added becomes the current one, so it is the text the closed box
             // shows. The expected finding names that entry and not the second.
             box->addItems({"Canvas Thumbnailing", "Canvas Drawing"});
             box->setGeometry(10, 10, 90, 24);
         },
         {"text-cut Canvas Thumbnailing"}},
        {"a label over its value",
         inside,
         [](QWidget* w) {
             (new QLabel("Modified:", w))->setGeometry(10, 10, 70, 16);
             (new QLabel("10:32 28/12/2026", w))->setGeometry(50, 10, 150, 16);
         },
         {"overlap Modified: | 10:32 28/12/2026"}},
        {"a text under a picture",
         inside,
         [](QWidget* w) {
             auto* picture = new QLabel(w);
             // A picture label has no text to be reported by, so the expected finding uses its
             // object name.
             picture->setObjectName("pagePicture");
             picture->setPixmap(square().pixmap(16, 16));
             // The picture covers y = 0 to 120 and the text y = 100 to 116, so the text lies
             // wholly on it. The picture is 200 wide in a window of 400, which keeps it from
             // counting as a backdrop.
             picture->setGeometry(0, 0, 200, 120);
             (new QLabel("Draw your panels", w))->setGeometry(20, 100, 150, 16);
         },
         {"overlap pagePicture | Draw your panels"}},
        {"a text on a backdrop that fills its window",
         inside,
         [](QWidget* w) {
             auto* backdrop = new QLabel(w);
             backdrop->setPixmap(square().pixmap(16, 16));
             // Exactly the size of `inside`. If that rectangle grows, this one must grow with it,
             // or the label no longer fills its window and the case tests something else.
             backdrop->setGeometry(0, 0, 400, 200);
             (new QLabel("Draw your panels", w))->setGeometry(20, 100, 150, 16);
         },
         {}},
        {"joined buttons sharing their border",
         inside,
         [](QWidget* w) {
             toolButton(w, "+PN", {10, 10, 40, 22});
             // The first button covers the pixels x = 10 to 49 and this one starts at 49, so they
             // share one column, which must not count as an overlap.
             toolButton(w, "+SH", {49, 10, 40, 22});
         },
         {}},
        {"a window past the screen's bottom edge",
         QRect(900, 600, 300, 200),
         [](QWidget* w) {
             w->setWindowTitle("Organiser");
             // The window ends at y = 600 + 200 = 800, which is 32 past the screen. The button
             // spans y = 750 to 772 on the screen, 4 past it, so it is reported as well, after its
             // window.
             toolButton(w, "New", {10, 150, 60, 22});
         },
         {"off-screen Organiser", "off-screen New"}},
        {"a button under its parent's edge",
         inside,
         [](QWidget* w) {
             auto* holder = new QWidget(w);
             holder->setGeometry(0, 0, 100, 50);
             // The button ends at x = 120 while its holder ends at 100. The window itself is 400
             // wide, so it is the parent that cuts the button off.
             toolButton(holder, "+", {80, 10, 40, 22});
         },
         {"hidden +"}},
        {"a button under a sibling",
         inside,
         [](QWidget* w) {
             toolButton(w, "Under", {10, 10, 60, 22});
             auto* cover = new QWidget(w);
             // A plain widget paints no background unless told to, and would leave the button
             // visible. Being created later, the cover is stacked above the button and hides its x
             // = 40 to 70.
             cover->setAutoFillBackground(true);
             cover->setGeometry(40, 0, 100, 50);
         },
         {"hidden Under"}},
        {"rows scrolled out of a list",
         inside,
         [](QWidget* w) {
             auto* area = new QScrollArea(w);
             area->setGeometry(0, 0, 200, 100);
             auto* content = new QWidget;
             content->resize(180, 1000);
             toolButton(content, "Row 40", {0, 900, 180, 22});
             // One row lies far below the visible part and this one, from y = 90 to 112, is cut by
             // the area's lower edge at 100. Scrolling down brings both into view, so neither is
             // reported.
             toolButton(content, "Row 4", {0, 90, 180, 22});
             area->setWidget(content);
         },
         {}},
        {"a page wider than the area it is laid out in",
         inside,
         [](QWidget* w) {
             auto* area = new QScrollArea(w);
             area->setObjectName("page");
             area->setGeometry(0, 0, 200, 100);
             // A resizable area fits its content to its own width where the content allows it. The
             // minimum of 300 in an area of 200 does not, so the page has to scroll sideways, and
             // that is reported.
             area->setWidgetResizable(true);
             auto* content = new QWidget;
             content->setMinimumSize(300, 50);
             area->setWidget(content);
         },
         {"hidden scrolls sideways"}},
        {"a page that scrolls only down",
         inside,
         [](QWidget* w) {
             auto* area = new QScrollArea(w);
             area->setGeometry(0, 0, 200, 100);
             area->setWidgetResizable(true);
             auto* content = new QWidget;
             // The width of 150 fits the area's 200, and only the height of 500 exceeds its 100.
             // Unlike the case above, this must give no finding.
             content->setMinimumSize(150, 500);
             area->setWidget(content);
         },
         {}},
    };
    for (const Case& c : cases) {
        // The cases share one EXPECT, so the trace is what tells which of them failed.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(auditOf(c.place, c.fill), c.expected);
    }
}

// An open drop-down list or menu draws its own background: what lies under
// it does not show through its entries.
TEST_F(LayoutAuditTest, ReportsAnOpenPopupWithoutItsBackground) {
    const QRect inside(100, 100, 400, 200);
    // A case's fill sets one of these and its opener reads it afterwards. The lambdas capture the
    // pointers by reference because nothing exists yet when the table is built.
    QComboBox* box = nullptr;
    QMenu* menu = nullptr;
    auto comboOf = [&box](const char* listSheet) {
        return [&box, listSheet](QWidget* w) {
            box = new QComboBox(w);
            box->addItems({"Canvas Drawing", "Stage 3D Layout"});
            box->setGeometry(10, 10, 200, 24);
            if (*listSheet) {
                // The list sits in a popup window of its own. The sheet goes on both, since either
                // could otherwise paint a background behind the entries.
                box->view()->window()->setStyleSheet(listSheet);
                box->view()->setStyleSheet(listSheet);
            }
        };
    };
    auto openList = [&box](QWidget* w) -> QWidget* {
        if (!w) return box->hidePopup(), nullptr;
        box->showPopup();
        // The popup window is returned, not the combo box, because auditOf waits for it to show
        // and audits it as a second window. A background missing there is expected once, under the
        // first entry's text, not once per entry.
        return box->view()->window();
    };
    auto menuOf = [&menu](bool clear) {
        return [&menu, clear](QWidget* w) {
            menu = new QMenu(w);
            menu->addAction("Green");
            menu->addAction("Purple");
            if (clear) {
                menu->setStyleSheet("QMenu { background-color: rgba(0, 0, 0, 0); }");
                // The style sheet clears what the menu paints, and this lets its window be
                // see-through. It has to be set before the menu is first shown.
                menu->setAttribute(Qt::WA_TranslucentBackground);
            }
        };
    };
    auto openMenu = [&menu](QWidget* w) -> QWidget* {
        if (!w) return menu->hide(), nullptr;
        // popup() takes a position on the screen, so the point inside the window is mapped first.
        menu->popup(w->mapToGlobal(QPoint(20, 20)));
        return menu;
    };
    const struct Case {
        const char* what;
        std::function<void(QWidget*)> fill;
        std::function<QWidget*(QWidget*)> open;
        std::vector<std::string> expected;
    } cases[] = {
        {"a list with its background", comboOf(""), openList, {}},
        {"a list that draws none",
         comboOf("background-color: rgba(0, 0, 0, 0);"),
         openList,
         {"no-background Canvas Drawing"}},
        {"a menu with its background", menuOf(false), openMenu, {}},
        {"a menu that draws none", menuOf(true), openMenu, {"no-background Green"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(auditOf(inside, c.fill, c.open), c.expected);
    }
}

// A column too low for its windows scrolls: what lies under its edge is
// reached with the scroll bar, what its own window cuts off is not.
TEST_F(LayoutAuditTest, WhatAScrollingColumnBringsIntoViewIsReachable) {
    // The window stands at the screen's top edge, so what the column scrolls up past its own top
    // also leaves the screen. The second audit below relies on that.
    app.mainWindow->setGeometry(0, 0, 600, 600);
    auto* column = new QWorkspacePaletteDockWidget(app.mainWindow.get(), "right", false);
    // Two palettes at least 200 high need 400 or more, so a column of 300 must scroll. At 239 wide
    // it also cannot hold a palette that shows the button "Cut" whole, as that ends at x = 180 +
    // 60 = 240.
    column->setGeometry(300, 0, 239, 300);
    for (const char* title : {"Upper", "Lower"}) {
        TestPalette::Spec spec;
        spec.title = title;
        spec.minimum = QSize(200, 200);
        auto* tabs = new QPaletteTabWidget(workspace.qWidget());
        TestPalette* palette = makePalette(spec);
        // Under the column's edge until scrolled to.
        if (spec.title == "Lower") toolButton(palette, "Deep", QRect(10, 170, 60, 20));
        // Past its own palette's right edge: no scrolling shows it.
        if (spec.title == "Upper") toolButton(palette, "Cut", QRect(180, 10, 60, 20));
        tabs->prependPage(palette);
        column->paletteAppend(app.createPaletteWindow(tabs));
    }
    app.mainWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.mainWindow.get(), 60000));
    settle();
    // These two are asserted because without an overflow and a visible scroll bar the audits below
    // would prove nothing about scrolling.
    ASSERT_TRUE(column->isOverflowing());
    ASSERT_TRUE(column->scrollBar()->isVisible());
    EXPECT_EQ(reported(LayoutAudit::audit({app.mainWindow.get()}, screens)), std::vector<std::string>{"hidden Cut"});

    // Scrolled to the end, the upper window's cut button leaves the screen
    // at its top; the lower one shows whole.
    column->scrollBar()->setValue(column->scrollBar()->maximum());
    settle();
    EXPECT_EQ(reported(LayoutAudit::audit({app.mainWindow.get()}, screens)),
              std::vector<std::string>{"off-screen Cut"});

    // Now there is room for both palettes. The upper one is back on the screen, and its button is
    // again cut off just by its own palette.
    column->setGeometry(300, 0, 239, 500);
    settle();
    EXPECT_EQ(reported(LayoutAudit::audit({app.mainWindow.get()}, screens)), std::vector<std::string>{"hidden Cut"});
}

// Built with the default font, polished with a smaller one by its style
// sheet: the width follows the text as drawn, never below what it was given.
TEST_F(LayoutAuditTest, AButtonFittedToItsTextFollowsItsPolishedFont) {
    QWidget window;
    window.setGeometry(100, 100, 400, 100);
    auto* row = new QHBoxLayout(&window);
    auto* wide = new QToolButton(&window);
    wide->setText("Fast Forward");
    // This width is the lower bound that fitButtonToText keeps to. It is far too small for the
    // text, and the button comes back to it at the end, once it shows no text.
    wide->setFixedWidth(26);
    // Called before the style sheet is set, so the first fit uses the default font and has to be
    // redone when the sheet changes it.
    fitButtonToText(wide);
    auto* narrow = new QToolButton(&window);
    narrow->setText("R");
    narrow->setMinimumWidth(30);
    fitButtonToText(narrow);
    row->addWidget(wide);
    row->addWidget(narrow);
    row->addStretch();
    window.setStyleSheet("QToolButton { font-size: 9px; }");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    settle();
    EXPECT_TRUE(buttonTextFits(wide));
    // Equality, not just a fit: a width left over from a larger font would hold the text too but
    // would not have followed it.
    EXPECT_EQ(wide->width(), buttonTextWidth(wide));
    EXPECT_EQ(narrow->width(), 30) << "a short text keeps the width it was given";

    window.setStyleSheet("QToolButton { font-size: 16px; }");
    settle();
    EXPECT_TRUE(buttonTextFits(wide));
    EXPECT_EQ(wide->width(), buttonTextWidth(wide));
    EXPECT_TRUE(LayoutAudit::audit({&window}, screens).empty());

    // Given its picture, the button shows no text and needs no room for one.
    wide->setIcon(square());
    // Another font size makes the button be fitted again after it got its icon. The result must be
    // the 26 it was first given, not the width of its last text.
    window.setStyleSheet("QToolButton { font-size: 10px; }");
    settle();
    EXPECT_EQ(wide->width(), 26);
}

// A row of groups, two deep, as the palettes' toolbars are: a button's new
// limits reach the row's measure at once, and a hidden group counts for
// nothing, with no pass of the event loop in between.
TEST_F(LayoutAuditTest, TheCurrentMinimumWidthSeesNestedGroupsAtOnce) {
    QWidget window;
    window.setGeometry(100, 100, 400, 40);
    auto* row = new QHBoxLayout(&window);
    // Margins and spacing are zero here and in the groups, so the minimum widths below are plain
    // sums of the button widths.
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto group = [](QWidget* parent, QBoxLayout* into) {
        auto* w = new QWidget(parent);
        auto* layout = new QHBoxLayout(w);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        into->addWidget(w);
        return std::pair{w, layout};
    };
    auto [outer, outerRow] = group(&window, row);
    auto [inner, innerRow] = group(outer, outerRow);
    auto* button = new QToolButton(inner);
    button->setFixedWidth(40);
    innerRow->addWidget(button);
    auto [other, otherRow] = group(&window, row);
    auto* second = new QToolButton(other);
    second->setFixedWidth(30);
    otherRow->addWidget(second);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    settle();
    ASSERT_EQ(currentMinimumWidth(&window), 70);

    button->setFixedWidth(90);
    // There is deliberately no settle() before this. Layouts normally learn of a changed child
    // through posted events, so a cached measure could still say 40 + 30 = 70 where 90 + 30 = 120
    // is due.
    EXPECT_EQ(currentMinimumWidth(&window), 120);
    other->hide();
    // The hidden group's 30 no longer counts, which leaves the 90 of the nested button.
    EXPECT_EQ(currentMinimumWidth(&window), 90);
    EXPECT_EQ(currentMinimumWidth(nullptr), 0);
}

} // namespace

namespace {

// A view drawing parts of its own, as the GL views and painted lists do.
class DrawingView : public QWidget, public LayoutAudit::DrawnParts {
public:
    using QWidget::QWidget;
    // A part is its name, its rectangle in the view, the rectangle it must lie in and its group.
    // An empty limit leaves the view as the only bound, and parts of group 0 are not compared with
    // others. Tests change the list between audits.
    std::vector<LayoutAudit::DrawnPart> parts;
    std::vector<LayoutAudit::DrawnPart> drawnParts() const override { return parts; }
};

} // namespace

// What a view draws itself: a part outside the view or outside what it must
// lie in is cut off; parts of one group lie apart, touching is no overlap,
// and half a pixel is rounding.
TEST_F(LayoutAuditTest, ReportsDrawnPartsCutOffOrOverEachOther) {
    // Spans x = 10 to 110 and y = 10 to 90. The picture that fits runs from x = 14 to 106; the one
    // too wide runs from 9 to 111, one pixel over on each side, which is more than rounding. The
    // pictures are in group 0, so lying on their card is no overlap.
    const QRectF card(10, 10, 100, 80);
    struct Case {
        const char* what;
        std::vector<LayoutAudit::DrawnPart> parts;
        std::vector<std::string> expected;
    } cases[] = {
        {"inside the view", {{"a", QRectF(0, 0, 200, 150), {}, 1}}, {}},
        {"past the view's bottom", {{"a", QRectF(150, 100, 40, 60), {}, 1}}, {"hidden a"}},
        {"past the view's left by half a pixel", {{"a", QRectF(-0.5, 10, 40, 60), {}, 0}}, {}},
        {"past the view's left", {{"a", QRectF(-2, 10, 40, 60), {}, 0}}, {"hidden a"}},
        {"a picture inside its card", {{"card", card, {}, 1}, {"picture", card.adjusted(4, 20, -4, -4), card, 0}}, {}},
        {"a picture wider than its card",
         {{"card", card, {}, 1}, {"picture", card.adjusted(-1, 20, 1, -4), card, 0}},
         {"hidden picture"}},
        {"touching cells", {{"a", QRectF(0, 0, 50, 50), {}, 1}, {"b", QRectF(50, 0, 50, 50), {}, 1}}, {}},
        {"cells over each other",
         {{"a", QRectF(0, 0, 50, 50), {}, 1}, {"b", QRectF(40, 40, 50, 50), {}, 1}},
         {"overlap a | b"}},
        {"over each other in other groups",
         {{"a", QRectF(0, 0, 50, 50), {}, 1}, {"b", QRectF(40, 40, 50, 50), {}, 2}},
         {}},
        {"over each other outside any group",
         {{"a", QRectF(0, 0, 50, 50), {}, 0}, {"b", QRectF(40, 40, 50, 50), {}, 0}},
         {}},
        {"an empty part is not drawn", {{"a", QRectF(), {}, 1}, {"b", QRectF(500, 500, 0, 0), {}, 1}}, {}},
    };
    DrawingView view;
    // Sets the edges the parts are measured against, 200 and 150. The view is never shown here, as
    // its parts are handed to the audit directly.
    view.resize(200, 150);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view.parts = c.parts;
        EXPECT_EQ(reported(LayoutAudit::auditDrawnParts(&view, view.drawnParts())), c.expected);
    }
    // The window audit asks every shown view for its parts.
    const auto found = auditOf(QRect(100, 100, 300, 200), [&](QWidget* w) {
        auto* drawing = new DrawingView(w);
        drawing->setGeometry(10, 10, 200, 150);
        // The part ends at x = 230 in a view 200 wide. In the window that is x = 240 of 300, so it
        // is the view's edge that cuts it off, not the window's.
        drawing->parts = {{"cut", QRectF(150, 100, 80, 20), {}, 0}};
    });
    EXPECT_EQ(found, std::vector<std::string>{"hidden cut"});
}

namespace {

// A view drawing texts of its own, as painted tiles and strips do.
class TextDrawingView : public DrawingView {
public:
    using DrawingView::DrawingView;
    // A text is what is drawn, the whole text, the room for it, the width it takes as drawn, and
    // the tooltip.
    std::vector<LayoutAudit::DrawnText> texts;
    std::vector<LayoutAudit::DrawnText> drawnTexts() const override { return texts; }
};

} // namespace

// A text a view draws shows whole, or elided with the whole in its tooltip;
// a first few letters are no name, and a text wider than its room spills.
TEST_F(LayoutAuditTest, ReportsDrawnTextsCutOff) {
    const QString ellipsis(QChar(0x2026));
    // The room is 30 wide: a text 34 wide spills, while 30.5 passes as rounding. "Rou" takes 16
    // and fits, so it is reported for its missing letters, and a tooltip does not excuse that.
    // Only an ellipsis together with the whole text in the tooltip does.
    const QRectF room(2, 20, 30, 10);
    struct Case {
        const char* what;
        LayoutAudit::DrawnText text;
        std::vector<std::string> expected;
    } cases[] = {
        {"whole", {"Round", "Round", room, 22, {}}, {}},
        {"its first letters", {"Rou", "Round", room, 16, {}}, {"text-cut Round"}},
        {"its first letters, the whole in the tooltip", {"Rou", "Round", room, 16, "Round"}, {"text-cut Round"}},
        {"elided without a tooltip", {"Soft R" + ellipsis, "Soft Round", room, 29, {}}, {"text-cut Soft Round"}},
        {"elided, the whole in the tooltip", {"Soft R" + ellipsis, "Soft Round", room, 29, "Soft Round"}, {}},
        {"wider than its room", {"Round", "Round", room, 34, {}}, {"text-cut Round"}},
        {"wider by half a pixel", {"Round", "Round", room, 30.5, {}}, {}},
        {"nothing to show", {{}, {}, room, 0, {}}, {}},
    };
    TextDrawingView view;
    view.resize(200, 150);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(reported(LayoutAudit::auditDrawnTexts(&view, {c.text})), c.expected);
    }
    // The window audit asks every shown view for its texts too.
    const auto found = auditOf(QRect(100, 100, 300, 200), [&](QWidget* w) {
        auto* drawing = new TextDrawingView(w);
        drawing->setGeometry(10, 10, 200, 150);
        // Set before the window is shown, so the audit finds the text through drawnTexts(). The
        // finding carries the whole text, "Round", not the letters drawn.
        drawing->texts = {{"Rou", "Round", room, 16, {}}};
    });
    EXPECT_EQ(found, std::vector<std::string>{"text-cut Round"});
}
