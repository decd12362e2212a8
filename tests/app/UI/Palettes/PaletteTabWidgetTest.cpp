// The tab widget and its tab bar with real widgets: page bookkeeping, the
// collapse fold, drops of palette tabs, titles that fit, clicks, and the
// palette base's settings and usage events as pages come and go.
#include "ServiceNetwork.h"
#include <QSettings>
#include "ApplicationPreferences.h"
#include "PaletteTestSupport.h"
#include "UI/LayoutAudit.h"
#include "UI/Palettes/QPaletteTabButtonBarWidget.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteWindow.h"
#include <QDragEnterEvent>
#include <QMimeData>
#include <QSettings>
#include <QHelpEvent>
#include <QTest>
#include <QToolButton>

namespace {

// A palette drag's data naming `title`.
std::unique_ptr<QMimeData> paletteDrag(const QString& title) {
    // The drag events only borrow this data, so the caller must keep the returned pointer alive
    // until the last event has been delivered.
    auto data = std::make_unique<QMimeData>();
    data->setData(QPaletteWidget::mimeType, QPaletteWidget::encodeDragTitle(title));
    return data;
}

// When the enter event is refused, the other two fields stay at false and Qt::IgnoreAction,
// because no drop was sent.
struct DropResult {
    bool entered;
    bool dropped;
    Qt::DropAction action;
};

// Enter, move and drop as the window system delivers them.
DropResult dragOnto(QWidget* target, const QMimeData* data) {
    // sendEvent() hands the event straight to the target without looking for a child at this
    // point. Event filters installed on the application still see it first, which the test of move
    // and link results depends on.
    const QPointF at(target->width() / 2.0, 10);
    QDragEnterEvent enter(at.toPoint(), Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // A widget that refuses the enter gets neither move nor drop. A test of how a drop is handled
    // after a refusal must therefore send the drop event itself.
    if (!enter.isAccepted()) return {false, false, Qt::IgnoreAction};
    QDragMoveEvent move(at.toPoint(), Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return {true, drop.isAccepted(), drop.dropAction()};
}

// Converted to std::string so that a failed comparison prints readable titles.
std::vector<std::string> titles(const QPaletteTabWidget& tabs) {
    std::vector<std::string> out;
    for (uint64_t i = 0; i < tabs.count(); ++i) out.push_back(tabs.pageTitle(i).toStdString());
    return out;
}

} // namespace

// Gives each test four fresh palettes, since gtest constructs a new fixture per test and a changed
// title or group cannot leak into the next one. Tests of pure page bookkeeping put them in a local
// tab widget, while those that need visibility, painting or window limits go through window().
class PaletteTabWidgetTest : public PaletteTest {
protected:
    PaletteTabWidgetTest() {
        for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"}) {
            TestPalette::Spec spec;
            spec.title = name;
            palettes.push_back(makePalette(spec));
        }
    }

    // A shown floating window with the first `n` palettes as pages.
    QPaletteTabWidget* window(int n) {
        // n must not exceed the four palettes, as the loop does not check it. With n = 0 the
        // result is a shown window without pages.
        auto* tabs = new QPaletteTabWidget(workspace.qWidget());
        for (int i = 0; i < n; ++i) tabs->addPage(palettes[i]);
        QPaletteWindow* w = app.createPaletteWindow(tabs);
        w->show();
        // Visibility and painting are examined by the callers, so the window must really be on
        // screen first. EXPECT is used because gtest's ASSERT macros cannot stand in a function
        // that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w, 60000));
        return tabs;
    }

    // A window of the first two palettes, retitled, the only ones the
    // application knows.
    QPaletteTabWidget* twoTitledTabs(const QString& first, const QString& second) {
        // The titles change before the application's list is cleared and filled again, so the list
        // holds the palettes under their new names and keeps no entry for the old ones.
        palettes[0]->spec.title = first;
        palettes[1]->spec.title = second;
        app.palettes.clear();
        app.registerPalette(palettes[0]);
        app.registerPalette(palettes[1]);
        return window(2);
    }

    // Indices 0 to 3 are Alpha, Beta, Gamma and Delta, and the tests rely on that order.
    std::vector<TestPalette*> palettes;
};

TEST_F(PaletteTabWidgetTest, RemovingPagesKeepsACurrentPage) {
    struct Case {
        uint64_t current, removed, expectedCurrent;
        std::vector<std::string> left;
    } cases[] = {
        {0, 0, 0, {"Beta", "Gamma"}}, // the next page becomes current
        {2, 2, 1, {"Alpha", "Beta"}}, // the current last page: the one before
        {2, 0, 1, {"Beta", "Gamma"}}, // a page before the current one
        {0, 2, 0, {"Alpha", "Beta"}}, // a page after it
    };
    // The third case shows the index following its page: Gamma is current at 2, Alpha at 0 goes,
    // and Gamma is still current but now at 1. In the second case Gamma itself goes, index 2 no
    // longer exists, and Beta at 1 takes over.
    for (const Case& c : cases) {
        QPaletteTabWidget tabs(workspace.qWidget());
        for (int i = 0; i < 3; ++i) tabs.addPage(palettes[i]);
        tabs.setCurrentIndex(c.current);
        EXPECT_TRUE(tabs.removePageAt(c.removed, false, true));
        EXPECT_EQ(tabs.currentIndex(), c.expectedCurrent);
        EXPECT_EQ(titles(tabs), c.left);
        EXPECT_EQ(palettes[c.removed]->tabWidget(), nullptr);
        // Pages sit below the tab widget in the widget tree, and a Qt parent deletes its children.
        // They are taken out before the local tab widget ends, because the next round adds the
        // same palettes again.
        tabs.removeAllPages();
    }
    QPaletteTabWidget tabs(workspace.qWidget());
    tabs.addPage(palettes[0]);
    EXPECT_FALSE(tabs.removePage("alpha", false, true)) << "titles compare case-sensitively";
    // With a single page, index 5 lies past the end. Removal refuses, the page lookup gives null
    // and the title is empty, so callers need no range check of their own.
    EXPECT_FALSE(tabs.removePageAt(5, false, true));
    EXPECT_EQ(tabs.pageAt(5), nullptr);
    EXPECT_EQ(tabs.pageTitle(5), "");
    EXPECT_TRUE(tabs.containsPage(palettes[0]));
    EXPECT_FALSE(tabs.containsPage(nullptr));
    tabs.removeAllPages();
    EXPECT_EQ(palettes[0]->tabWidget(), nullptr);
}

TEST_F(PaletteTabWidgetTest, PrependingLeavesTheIndexAsItWas) {
    QPaletteTabWidget tabs(workspace.qWidget());
    tabs.addPage(palettes[0]);
    tabs.addPage(palettes[1]);
    // Unlike removal, where the index moves to keep its page, prepending leaves the number alone.
    // Alpha was current at 0 and is now at 1, so the current page changes to Gamma.
    tabs.prependPage(palettes[2]);
    EXPECT_EQ(titles(tabs), (std::vector<std::string>{"Gamma", "Alpha", "Beta"}));
    EXPECT_EQ(tabs.currentPage(), palettes[2]) << "index 0 stays current, now the new page";
    EXPECT_EQ(palettes[2]->tabWidget(), &tabs);
    tabs.removeAllPages();
}

TEST_F(PaletteTabWidgetTest, LastPageGoneClosesTheWindowOnlyWhenAsked) {
    QPaletteTabWidget* tabs = window(1);
    QPaletteWindow* w = tabs->paletteWindow();
    EXPECT_TRUE(tabs->removePage("Alpha", false, true));
    EXPECT_TRUE(w->isVisible()) << "an empty tab widget stays";
    tabs->addPage(palettes[0]);
    // Copied before the removal, because the identifier is needed after the window has been
    // closed.
    const QString id = w->identifier();
    // Only the second argument differs from the earlier removal: it asks for the window to be
    // closed when its last page goes.
    EXPECT_TRUE(tabs->removePage("Alpha", true, true));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(app.windows.count(id), 0u) << "closing takes the window out of the application's list";
}

TEST_F(PaletteTabWidgetTest, CollapsingFoldsTheWindowToItsTabBar) {
    QPaletteTabWidget* tabs = window(2);
    QPaletteWindow* w = tabs->paletteWindow();
    EXPECT_TRUE(palettes[0]->isVisible());
    EXPECT_FALSE(palettes[1]->isVisible());
    // The test palette's smallest size is 120 by 80, and the window adds 6 to the width and 45 to
    // the height, giving 126 by 125. The largest, 600 by 900, becomes 606 by 945 in the same way.
    EXPECT_EQ(w->minimumSize(), QSize(126, 125));

    tabs->collapseButton()->click();
    settle();
    EXPECT_TRUE(tabs->isCollapsed());
    // Folding hides the page but does not remove it, so the page list and the current index
    // survive for the unfolding.
    EXPECT_FALSE(palettes[0]->isVisible());
    EXPECT_TRUE(tabs->containsPage(palettes[0]));
    // Minimum and maximum height are both 47 while folded, which fixes the height and leaves only
    // the width to resize. Unfolding has to restore both limits from the palette.
    EXPECT_EQ(w->minimumSize().height(), 47);
    EXPECT_EQ(w->maximumSize().height(), 47);
    EXPECT_EQ(w->height(), 47);

    tabs->collapseButton()->click();
    settle();
    EXPECT_FALSE(tabs->isCollapsed()) << "every click flips, whatever the button's checked state";
    EXPECT_TRUE(palettes[0]->isVisible());
    // The page is back two levels below the tab widget, inside the area that holds pages, and not
    // directly under the tab widget itself.
    EXPECT_EQ(palettes[0]->parentWidget()->parentWidget(), tabs);
    EXPECT_EQ(w->minimumSize(), QSize(126, 125));
    EXPECT_EQ(w->maximumSize(), QSize(606, 945));
}

TEST_F(PaletteTabWidgetTest, ThePageKeepsItsLimitsWhateverTheTabWidgetSize) {
    QPaletteTabWidget* tabs = window(1);
    QPaletteWindow* w = tabs->paletteWindow();
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The page gets the tab widget's size less the 23 pixels of the tab bar, clamped to the
    // palette's limits. Here 60 by 27 is raised to 120 by 80, below 800 by 1177 is cut to 600 by
    // 900, and 300 by 200 passes unchanged.
    tabs->resize(60, 50);
    EXPECT_EQ(palettes[0]->size(), QSize(120, 80)) << "the page reaches past a narrow tab widget";
    tabs->resize(800, 1200);
    EXPECT_EQ(palettes[0]->size(), QSize(600, 900));
    tabs->resize(300, 223);
    EXPECT_EQ(palettes[0]->geometry(), QRect(0, 0, 300, 200));
    EXPECT_GT(palettes[0]->updateUICount, 0) << "every resize refreshes the page";
}

TEST_F(PaletteTabWidgetTest, DroppedPaletteBecomesTheFirstPage) {
    struct Case {
        uint64_t current;
        std::string currentTitle;
    } cases[] = {{0, "Delta"}, {2, "Beta"}};
    // A drop prepends the page and keeps the index. With index 2 current, Gamma was showing; after
    // Delta goes in front, index 2 is Beta, so the page shown changes.
    for (const Case& c : cases) {
        QPaletteTabWidget* tabs = window(3);
        tabs->setCurrentIndex(c.current);
        const auto data = paletteDrag("Delta");
        const DropResult result = dragOnto(tabs, data.get());
        EXPECT_TRUE(result.entered);
        EXPECT_TRUE(result.dropped);
        EXPECT_EQ(result.action, Qt::MoveAction);
        EXPECT_EQ(titles(*tabs), (std::vector<std::string>{"Delta", "Alpha", "Beta", "Gamma"}));
        EXPECT_EQ(tabs->pageTitle(tabs->currentIndex()).toStdString(), c.currentTitle);
        EXPECT_EQ(palettes[3]->tabWidget(), tabs);
        // The overlay exists only after a drag has been accepted, and the drop must hide it again
        // or it would go on covering the page.
        ASSERT_NE(tabs->dropOverlay(), nullptr);
        EXPECT_FALSE(tabs->dropOverlay()->isVisible());
        // Delta must be in no tab widget when the next round starts, as a drag naming a palette
        // that another window shows is refused.
        tabs->removePage("Delta", false, true);
    }
}

TEST_F(PaletteTabWidgetTest, ForeignOrIncompatibleDragsAreRefused) {
    QPaletteTabWidget* tabs = window(1);
    QPaletteTabWidget* other = window(0);
    other->addPage(palettes[1]);

    // The tab widget compares the dragged palette's group with that of its current page, so
    // changing the group alone is enough to be refused.
    palettes[2]->spec.group = 1;
    const auto wrongGroup = paletteDrag("Gamma");
    EXPECT_FALSE(dragOnto(tabs, wrongGroup.get()).entered);
    EXPECT_EQ(tabs->dropOverlay(), nullptr) << "a refused drag gets no overlay";

    const auto unknown = paletteDrag("No Such Palette");
    EXPECT_FALSE(dragOnto(tabs, unknown.get()).entered);

    // A title naming a palette that another window shows comes from no drag
    // of ours: taking it would put one palette in two windows.
    const auto shownElsewhere = paletteDrag("Beta");
    EXPECT_FALSE(dragOnto(tabs, shownElsewhere.get()).entered);
    // Sent directly because dragOnto() stops at the refused enter. The drop handler has to repeat
    // the check itself and not count on an accepted enter having come first.
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, shownElsewhere.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tabs, &drop);
    EXPECT_EQ(titles(*tabs), (std::vector<std::string>{"Alpha"}));
    EXPECT_EQ(palettes[1]->tabWidget(), other);

    QMimeData text;
    // The text names a palette that would be welcome, so it is the missing palette data format
    // that gets this drag refused.
    text.setText("Delta");
    EXPECT_FALSE(dragOnto(tabs, &text).entered);

    QPaletteTabWidget empty(workspace.qWidget());
    const auto fine = paletteDrag("Delta");
    EXPECT_FALSE(dragOnto(&empty, fine.get()).entered) << "no current page, no group to compare";
}

TEST_F(PaletteTabWidgetTest, PaletteDragsEndAsMoveOnTabWidgetsAndLinkElsewhere) {
    QPaletteTabWidget* tabs = window(1);
    QWidget* elsewhere = app.mainWindow.get();
    elsewhere->setAcceptDrops(true);
    elsewhere->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(elsewhere, 60000));
    // As an application-wide event filter the palette sees drag events for every widget, and that
    // lets it answer for the main window, which knows nothing of palettes.
    qApp->installEventFilter(palettes[3]);
    const auto data = paletteDrag("Delta");

    const DropResult outside = dragOnto(elsewhere, data.get());
    EXPECT_TRUE(outside.entered) << "every widget takes a palette drag while one runs";
    // A link tells the drag's source that no tab widget took the palette. Anything but a move into
    // a tab widget counts as torn out and leads to a new window.
    EXPECT_EQ(outside.action, Qt::LinkAction);

    const DropResult inside = dragOnto(tabs, data.get());
    EXPECT_EQ(inside.action, Qt::MoveAction);
    // Taken off as soon as the drags are done, so the palette does not go on filtering every event
    // of the application.
    qApp->removeEventFilter(palettes[3]);
    tabs->removePage("Delta", false, true);
}

TEST_F(PaletteTabWidgetTest, TabsShowFullShortOrAbbreviatedTitles) {
    palettes[0]->spec.shortTitle = "Layers";
    palettes[0]->spec.abbreviatedTitle = "L";
    palettes[1]->spec.shortTitle = "Brushes";
    palettes[1]->spec.abbreviatedTitle = "B";
    QPaletteTabWidget* tabs = twoTitledTabs("Canvas Layers Palette", "Brush Presets Library");
    QPaletteTabButtonBarWidget* bar = tabs->tabButtonBar();
    const QFontMetrics metrics(QPaletteTabButtonBarWidget::tabFont());
    auto widthOf = [&](const QString& text) { return 10 + metrics.horizontalAdvance(text); };
    // Each tab is its text plus 10 pixels, and each counts one more for the gap. Titles must be
    // strictly narrower than the bar: with texts of 90 and 80 the sum is 100 + 90 + 2 = 192, so a
    // bar of 193 shows full titles and one of 192 falls back to the short ones.
    const int full = widthOf(palettes[0]->title()) + widthOf(palettes[1]->title()) + 2;
    const int shorter = widthOf("Layers") + widthOf("Brushes") + 2;

    struct Case {
        int barWidth;
        QString first, second;
    } cases[] = {{full + 1, palettes[0]->title(), palettes[1]->title()},
                 {full, "Layers", "Brushes"},
                 {shorter + 1, "Layers", "Brushes"},
                 {shorter, "L", "B"}};
    for (const Case& c : cases) {
        QPaletteWindow* w = tabs->paletteWindow();
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // The bar starts 20 pixels in, after the collapse button, and ends 2 short of the right
        // edge, so the tab widget is made 22 wider than the bar wanted.
        tabs->resize(c.barWidth + 22, 200);
        // repaint() paints at once where update() would only queue it, so the rectangles read next
        // belong to this width.
        bar->repaint();
        ASSERT_EQ(bar->tabRects().size(), 2);
        EXPECT_EQ(bar->tabRects()[0], QRect(0, 3, widthOf(c.first), 24)) << "the current tab reaches the bottom";
        // The second tab starts one pixel after the first and covers rows 4 to 23, while the
        // current tab covers 3 to 26 of the 27 pixel high bar.
        EXPECT_EQ(bar->tabRects()[1], QRect(widthOf(c.first) + 1, 4, widthOf(c.second), 20)) << c.barWidth;
    }
}

TEST(PaletteTabButtons, TabsTooWideForTheBarShareItWidestFirst) {
    // One pixel between neighbouring tabs is set aside, then the widest tabs shrink first. For 40,
    // 120 and 90 in 200 pixels, 198 remain; 40 is below an equal share and keeps its width, and
    // the other two split 158 into 79 each.
    const struct {
        std::vector<int> widths;
        int bar;
        std::vector<int> fitted;
    } cases[] = {
        {{100, 120}, 221, {100, 120}},
        {{100, 120}, 220, {100, 119}},
        {{100, 120}, 201, {100, 100}},
        {{100, 120}, 151, {75, 75}},
        {{40, 120, 90}, 200, {40, 79, 79}},
        {{40, 120, 90}, 2, {0, 0, 0}},
        {{}, 10, {}},
    };
    for (const auto& c : cases) {
        const std::vector<int> fitted = QPaletteTabButtonBarWidget::fitTabWidths(c.widths, c.bar);
        EXPECT_EQ(fitted, c.fitted) << c.bar;
        // The gaps count towards the space used. The size is cast to int and the empty list
        // handled apart, because an unsigned size of 0 less 1 would wrap around.
        int used = fitted.empty() ? 0 : int(fitted.size()) - 1;
        for (int w : fitted) used += w;
        // The gaps never shrink, so in a bar narrower than the gaps alone the tabs may reach zero
        // width but the gaps still bound the sum.
        EXPECT_LE(used, std::max(c.bar, int(fitted.size()) - 1)) << c.bar;
    }
}

// Two titles with no shorter forms in a docked column's bar: both tabs stay
// inside the bar, elided, and the tooltip names the whole title.
TEST_F(PaletteTabWidgetTest, TitlesThatCannotFitAreElidedInsideTheBar) {
    QPaletteTabWidget* tabs = twoTitledTabs("Colour Picker", "Colour Swatches");
    QPaletteTabButtonBarWidget* bar = tabs->tabButtonBar();
    const QFontMetrics metrics(QPaletteTabButtonBarWidget::tabFont());
    // Twice 10 pixels around the texts and one pixel between the tabs: the width at which both
    // whole titles would just fit. The resize below leaves the bar 40 pixels short of it.
    const int full = 20 + metrics.horizontalAdvance("Colour Picker") + metrics.horizontalAdvance("Colour Swatches") + 1;
    QPaletteWindow* w = tabs->paletteWindow();
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    tabs->resize(full - 40 + 22, 200);
    bar->repaint();
    ASSERT_EQ(bar->tabRects().size(), 2);
    EXPECT_LT(bar->width(), full);
    for (const QRect& tab : bar->tabRects()) EXPECT_TRUE(bar->rect().contains(tab)) << tab.x() << "+" << tab.width();
    // Elided, a title is still one a person cannot read: the audit names it.
    QStringList cut;
    // The audit looks at the whole window, so its findings are narrowed to texts cut on this bar.
    for (const auto& finding : LayoutAudit::audit({w}, {QRect(-10000, -10000, 20000, 20000)}))
        if (finding.kind == LayoutAudit::Finding::Kind::TextCut && finding.widget == bar) cut << finding.text;
    EXPECT_EQ(cut, QStringList({"Colour Picker", "Colour Swatches"}));

    QHelpEvent help(QEvent::ToolTip, bar->tabRects()[1].center(), bar->mapToGlobal(bar->tabRects()[1].center()));
    QCoreApplication::sendEvent(bar, &help);
    EXPECT_TRUE(bar->whatsThis().contains("<b>Colour Swatches</b>")) << bar->whatsThis().toStdString();
}

TEST_F(PaletteTabWidgetTest, ClickingTabsSwitchesAndFolds) {
    QPaletteTabWidget* tabs = window(3);
    QPaletteTabButtonBarWidget* bar = tabs->tabButtonBar();
    bar->repaint();
    ASSERT_EQ(bar->tabRects().size(), 3);
    const QPoint second = bar->tabRects()[1].center();

    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, second);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, second + QPoint(8, 0));
    EXPECT_EQ(tabs->currentIndex(), 1u) << "8 pixels away is still a click";
    EXPECT_TRUE(palettes[1]->isVisible());
    EXPECT_FALSE(palettes[0]->isVisible());
    EXPECT_EQ(tabs->paletteWindow()->windowTitle(), "Beta");
    EXPECT_GT(palettes[1]->pageShownCount, 0);

    // Switching pages changes the shape of the tabs, so the bar is painted again before their
    // rectangles are read.
    bar->repaint();
    const QPoint current = bar->tabRects()[1].center();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, current);
    EXPECT_TRUE(tabs->isCollapsed()) << "a click on the current tab folds";
    // The same point works for the second click because folding leaves the tab bar in place.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, current);
    EXPECT_FALSE(tabs->isCollapsed());
    EXPECT_FALSE(tabs->tabPressed());
}

TEST_F(PaletteTabWidgetTest, TabTooltipNamesThePaletteAndItsHelpPage) {
    palettes[0]->spec.title = "Canvas Layers";
    app.palettes.clear();
    app.registerPalette(palettes[0]);
    QPaletteTabWidget* tabs = window(1);
    QPaletteTabButtonBarWidget* bar = tabs->tabButtonBar();
    bar->repaint();
    const QPoint at = bar->tabRects()[0].center();
    QHelpEvent help(QEvent::ToolTip, at, bar->mapToGlobal(at));
    // The help page lies under the documentation address of the settings.
    QSettings().setValue(ServiceNetwork::documentationUrlKey, "https://docs.example.org/v9/");
    // The event was built before the address was stored, which does not matter: the tooltip text
    // is put together while the event is handled.
    QCoreApplication::sendEvent(bar, &help);
    // Settings outlive the test, so the key is removed at once and cannot change the links that
    // other tests see.
    QSettings().remove(ServiceNetwork::documentationUrlKey);
    EXPECT_TRUE(bar->whatsThis().startsWith("<b>Canvas Layers</b><br><br>What Canvas Layers is for.<br><br>"));
    // The page name is the title with its blank turned into an underscore, appended to the stored
    // address.
    EXPECT_TRUE(bar->whatsThis().contains("/v9/Canvas_Layers\">More Info</a>"));
    // The last pixel of the bar lies beyond its single tab. The marker text set next shows that a
    // miss leaves the old help text alone instead of clearing it.
    QHelpEvent miss(QEvent::ToolTip, QPoint(bar->width() - 1, 1), QPoint());
    bar->setWhatsThis("kept");
    QCoreApplication::sendEvent(bar, &miss);
    EXPECT_EQ(bar->whatsThis(), "kept");
}

TEST_F(PaletteTabWidgetTest, HiddenPagesSaveTheirSizeAndShownPagesLoadIt) {
    palettes[0]->spec.title = "Canvas Layers";
    app.palettes.clear();
    for (TestPalette* p : palettes) app.registerPalette(p);
    QPaletteTabWidget* tabs = window(2);
    EXPECT_EQ(palettes[0]->loadedDerivedValue, "") << "nothing stored on the first show";
    EXPECT_NE(log().find("QPaletteWidget::loadUISettings \"UI/Canvas/Canvas Layers/\"\nsize 200 150"),
              std::string::npos)
        << "first show: the default size";

    palettes[0]->resize(230, 260);
    // Switching away hides the first page, and hiding is what saves its size and the derived
    // value. No explicit save is called.
    tabs->setCurrentIndex(1);
    // QSettings objects for the same store within one process see each other's changes, so this
    // one can go on being read after the reset below.
    QSettings settings;
    EXPECT_EQ(settings.value("UI/Canvas/Canvas Layers/size").toSize(), QSize(230, 260)) << "the blank is kept";
    EXPECT_EQ(settings.value("UI/Canvas/Canvas Layers/derived").toString(), "kept");
    const std::vector<std::string> expected{"PaletteWidget:Show=Canvas Layers", "PaletteWidget:Hide=Canvas Layers",
                                            "PaletteWidget:Show=Beta"};
    // The three events must follow each other without a gap: the old page reports its hiding
    // before the new page reports its showing.
    EXPECT_TRUE(std::search(app.events.begin(), app.events.end(), expected.begin(), expected.end()) !=
                app.events.end());

    // A change made while the page is hidden is not saved, so showing it again must bring back the
    // stored 230 by 260.
    palettes[0]->resize(10, 10);
    tabs->setCurrentIndex(0);
    EXPECT_EQ(palettes[0]->loadedDerivedValue, "kept");
    // The width gains 2 pixels of border. The height gains the 23 of the tab bar and 22 for title
    // bar and borders: 260 + 23 + 22 = 305.
    EXPECT_EQ(tabs->paletteWindow()->size(), QSize(232, 305)) << "the window follows the stored size";

    palettes[0]->resetUISettings("Canvas");
    EXPECT_FALSE(settings.contains("UI/Canvas/Canvas Layers/size"));
    EXPECT_FALSE(settings.contains("UI/Canvas/Canvas Layers/derived")) << "derived keys go with the group";
    EXPECT_TRUE(settings.contains("UI/Canvas/Beta/size"));
}

TEST_F(PaletteTabWidgetTest, ClosingAPaletteTakesItOutOfItsTabWidget) {
    QPaletteTabWidget* tabs = window(2);
    // Closing the page itself, not the window, must take it out of the tab widget. The window
    // stays because Beta is left in it.
    palettes[0]->close();
    EXPECT_EQ(titles(*tabs), (std::vector<std::string>{"Beta"}));
    EXPECT_TRUE(tabs->paletteWindow()->isVisible());
    EXPECT_EQ(palettes[0]->tabWidget(), nullptr);
}

TEST_F(PaletteTabWidgetTest, RichTooltipsFollowThePreference) {
    QPaletteTabWidget* tabs = window(1);
    auto* button = new QToolButton(palettes[0]);
    button->setGeometry(10, 10, 40, 20);
    button->setWhatsThis("<b>Help</b>");
    button->show();
    settle();
    const QPoint global = button->mapToGlobal(QPoint(5, 5));
    // The event goes to the palette and not to the button. The palette has to find the child under
    // the point and show that child's help text, so local and global positions must name the same
    // spot.
    QHelpEvent help(QEvent::ToolTip, palettes[0]->mapFromGlobal(global), global);
    EXPECT_TRUE(QCoreApplication::sendEvent(palettes[0], &help));
    ASSERT_EQ(app.toolTips.size(), 1u);
    EXPECT_EQ(app.toolTips[0], "<b>Help</b>");

    app.memoryPreferences().setTooltipsDisplay(false);
    // A second event at the same spot. With the preference off the count stays at 1, so no further
    // tooltip was shown.
    QHelpEvent off(QEvent::ToolTip, palettes[0]->mapFromGlobal(global), global);
    QCoreApplication::sendEvent(palettes[0], &off);
    EXPECT_EQ(app.toolTips.size(), 1u);
    (void)tabs;
}
