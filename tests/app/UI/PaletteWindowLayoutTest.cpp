// The palette windows of a workspace layout: the defaults, restoring them
// as windows and storing the windows that are open.
#include "PaletteTestSupport.h"
#include "UI/PaletteRegistry.h"
#include "UI/PaletteWindowLayout.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteWindow.h"
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <optional>

namespace L = PaletteWindowLayout;

namespace {

// Checks the layout rules as plain functions first, then drives reset, load and save against a
// real registry and real settings. The rule tests need no fixture: they compare default windows
// and geometry with fixed numbers. The fixture tests put a layout into QSettings, either through
// reset or by writing keys under UI/<layout>/PaletteWindows/<identifier>, load it into the
// registry and look at the windows that result. Settings outlive a test, so the UI group is
// emptied both before and after each one. Palettes are found by title, so a stored page can only
// come back if its title was registered here.
struct PaletteWindowLayoutTest : ::testing::Test {
    PaletteWindowLayoutTest() {
        // Anything left under UI by an earlier run would be loaded as if this test had stored it.
        QSettings().remove("UI");
        for (const char* title : {"Brush Presets", "Canvas Tools", "Canvas Layers", "Colour Picker", "Colour Swatches",
                                  "Panel Information", "Panel Timeline", "Open Images"}) {
            TestPalette::Spec spec;
            spec.title = title;
            registry.registerPaletteWidget(new TestPalette(spec));
        }
    }
    ~PaletteWindowLayoutTest() override {
        // The destructor body runs before the members are destroyed, so the windows close while
        // the registry, the parent widget and the application still exist.
        registry.closePaletteWindows();
        QSettings().remove("UI");
    }
    // Gives the page titles in tab order. A missing window, a window without a tab widget and a
    // window with no pages all give the same empty list, so a test that expects no pages must
    // check separately that the window exists.
    QStringList pages(const QString& id) {
        QStringList titles;
        QPaletteWindow* window = registry.paletteWindow(id);
        if (window && window->tabWidget())
            for (uint64_t i = 0; i < window->tabWidget()->count(); ++i) titles << window->tabWidget()->pageTitle(i);
        return titles;
    }

    // Declared first, so it is built before the registry and the widget and destroyed after them;
    // Qt needs an application object before a QWidget is made.
    UIApplication app;
    PaletteRegistry registry;
    QWidget tabParent;
};

} // namespace

TEST(PaletteWindowLayoutRules, DefaultsPerLayoutAndProduct) {
    // The flag changes the page of the third Canvas window: Panel Timeline when false, Open Images
    // when true. The index makes the order of the defaults part of what is tested.
    EXPECT_EQ(L::defaultWindows("Canvas", false).at(2).pages, QStringList{"Panel Timeline"});
    EXPECT_EQ(L::defaultWindows("Canvas", true).at(2).pages, QStringList{"Open Images"});
    EXPECT_EQ(L::defaultWindows("Thumbnailing", false).at(2).identifier, "{thdcd16856-09b8-4d0e-a7f3-1dffa64b4a51}");
    for (const char* layout : {"Thumbnailing", "Canvas", "Stage"})
        EXPECT_EQ(L::defaultWindows(layout, false).size(), 4u) << layout;
    const auto edit = L::defaultWindows("Edit", false);
    // Must stop the test on a mismatch: the loop below runs to edit.size() and indexes the
    // four-row table with it, so a fifth window would read past its end.
    ASSERT_EQ(edit.size(), 4u);
    const struct {
        const char* id;
        QStringList pages;
        QPoint position;
        QSize size;
    } editWindows[] = {
        {"{57ed0d33-0f6a-49b8-a2e0-597034a8b342}", {"Panel Information"}, {0, 263}, {239, 362}},
        {"{dac9571b-5d54-4bc3-8aeb-c165a0dfd560}", {"Asset Libraries"}, {0, 0}, {590, 625}},
        {"{b99d7fe6-0ba1-4315-99ac-97dddb7c0291}", {"Clip Information"}, {0, 0}, {239, 263}},
        {"{da970ecb-64b7-4750-baca-83d968f03df7}", {"Panel Timeline"}, {0, 0}, {1918, 500}},
    };
    for (size_t i = 0; i < edit.size(); ++i) {
        EXPECT_EQ(edit[i].identifier, editWindows[i].id);
        EXPECT_EQ(edit[i].pages, editWindows[i].pages);
        EXPECT_EQ(edit[i].position, editWindows[i].position);
        EXPECT_EQ(edit[i].size, editWindows[i].size);
    }
    // A name without built-in defaults gives an empty list, not those of some other layout.
    EXPECT_TRUE(L::defaultWindows("My Layout", false).empty());
}

TEST(PaletteWindowLayoutRules, TitleBarScreen) {
    // The result is an index into this list, or -1 for no screen. The areas meet at x = 1920, and
    // the first ends at y = 1040.
    const QList<QRect> screens{QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1000)};
    // A bar at x 1900 and 300 wide starts on the first screen and ends near 2200 on the second,
    // and the right end decides. At 1895 and 10 wide it ends near 1905, still on the first. At y
    // 1030 only 10 pixels of the first area remain, so a top left corner inside it is not enough.
    const struct {
        QPoint position;
        int width, screen;
    } cases[] = {
        {{100, 100}, 300, 0},      {{1900, 100}, 300, 1}, // the right end is on the second screen
        {{-5000, -5000}, 300, -1},                        // gone
        {{1895, 100}, 10, 0},                             // both ends on the first
        {{100, 1030}, 300, -1},                           // the bar runs below the first screen's area
    };
    for (const auto& c : cases)
        EXPECT_EQ(L::titleBarScreen(c.position, c.width, screens), c.screen) << c.position.x() << "," << c.position.y();
    EXPECT_EQ(L::titleBarScreen({100, 100}, 300, {}), -1);
}

TEST(PaletteWindowLayoutRules, FitInsideTheScreen) {
    const QRect area(0, 0, 1366, 768);
    const QSize least(206, 245);
    // The size is settled before the place. A 400 x 300 window at (1200, 700) keeps its size and
    // moves to 1366 - 400 = 966 and 768 - 300 = 468. One of 2000 x 900 becomes 1366 x 768, which
    // leaves only the corner (0, 0). One of 100 x 100 grows to the least size and stays where it
    // is.
    const struct {
        QRect rect;
        QRect fitted;
    } cases[] = {
        {{200, 300, 400, 300}, {200, 300, 400, 300}},
        // The organiser at its default place runs off the bottom: moved up.
        {{200, 300, 1002, 645}, {200, 123, 1002, 645}},
        {{1200, 700, 400, 300}, {966, 468, 400, 300}},
        {{-50, -20, 400, 300}, {0, 0, 400, 300}},
        // Larger than the screen: shrunk to it, never below the least size.
        {{100, 100, 2000, 900}, {0, 0, 1366, 768}},
        {{100, 100, 100, 100}, {100, 100, 206, 245}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(L::fitInside(c.rect, least, area), c.fitted) << c.rect.x() << "," << c.rect.y();
    // Offset areas (a second screen) count from their own corner.
    EXPECT_EQ(L::fitInside({1300, 0, 400, 300}, least, QRect(1366, 0, 1600, 900)), QRect(1366, 0, 400, 300));
}

TEST(PaletteWindowLayoutRules, WindowsOpenWhereStoredElseCascadedInsideTheScreen) {
    const QRect area(0, 0, 1366, 768);
    const QSize size(272, 615);
    const QSize least(100, 100);
    const QPoint home(200, 300);
    // The home place (200, 300) is first moved up to 768 - 615 = 153, and each place already taken
    // then shifts the window 30 pixels right: 200, 230, 260. There is no room to shift down as
    // well. A stored place is kept even when another window is open there, and is only pulled back
    // when it lies outside the area.
    const struct {
        const char* what;
        std::optional<QPoint> stored;
        QList<QPoint> open;
        QPoint at;
    } cases[] = {
        {"first of its kind", {}, {}, {200, 153}},
        {"the place is taken", {}, {{200, 153}}, {230, 153}},
        {"two taken", {}, {{200, 153}, {230, 153}}, {260, 153}},
        {"taken elsewhere only", {}, {{600, 100}}, {200, 153}},
        {"stored", QPoint(500, 50), {{500, 50}}, {500, 50}},
        {"stored off the screen", QPoint(-3000, 2000), {}, {0, 153}},
    };
    // A window of the brush presets' size at its default place, as it is:
    // its lower 147 pixels, buttons and all, would lie under the screen.
    EXPECT_FALSE(area.contains(QRect(home, size)));
    for (const auto& c : cases) {
        const QRect r = L::openingGeometry(c.stored, size, home, least, area, c.open);
        EXPECT_EQ(r.topLeft(), c.at) << c.what;
        EXPECT_TRUE(area.contains(r)) << c.what;
    }
    // A screen full of windows still opens one, inside the screen.
    QList<QPoint> crowd;
    for (int x = 0; x < 1366; x += 10)
        for (int y = 0; y < 768; y += 10) crowd << QPoint(x, y);
    // Only the fit inside the screen is required here, not a particular place; the search also has
    // to end with 10549 windows open.
    EXPECT_TRUE(area.contains(L::openingGeometry({}, size, home, least, area, crowd)));
}

TEST_F(PaletteWindowLayoutTest, ADefaultCanvasLayoutRestoresFourDockedWindows) {
    // The fixture has emptied the settings, so the windows loaded next are the layout's defaults.
    L::reset("Canvas", false);
    L::load("Canvas", registry, &tabParent, nullptr);
    EXPECT_EQ(registry.paletteWindows().size(), 4u);
    EXPECT_EQ(pages("{7c2d54b5-e00d-4668-b20c-50c5f56f5ce1}"), QStringList({"Colour Picker", "Colour Swatches"}));
    EXPECT_EQ(pages("{dcd16856-09b8-4d0e-a7f3-1dffa64b4a51}"), QStringList({"Panel Timeline"}));
    // Docked windows are expected to stay hidden after a load, whereas the floating one in the
    // next test is expected to be visible.
    for (const auto& [id, window] : registry.paletteWindows()) EXPECT_FALSE(window->isVisible()) << "docked";

    // A layout of its own has no windows after a reset.
    registry.closePaletteWindows();
    // The first layout's windows were closed just before, so any window found after this load
    // would have been opened by it.
    L::reset("My Layout", false);
    L::load("My Layout", registry, &tabParent, nullptr);
    EXPECT_TRUE(registry.paletteWindows().empty());
}

TEST_F(PaletteWindowLayoutTest, PagesCurrentPageAndPlaceComeBackAsStored) {
    QSettings settings;
    const QString g = "UI/Canvas/PaletteWindows/";
    const QString id = "{00000000-0000-0000-0000-000000000001}";
    settings.beginGroup(g + id);
    settings.setValue("currentPage", "Canvas Tools");
    // No size is given, so QSettings works it out from the indexes written and stores it at
    // endArray. Indexes count from 0 here, but the keys on disk count from 1, as in Pages/1/page.
    settings.beginWriteArray("Pages");
    // The middle title is not registered and is dropped on loading. Canvas Tools therefore moves
    // from index 2 to index 1, so the current page has to be found by its title and not by its
    // stored index.
    const QStringList stored{"Brush Presets", "No Such Palette", "Canvas Tools"};
    for (int i = 0; i < stored.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue("page", stored[i]);
    }
    settings.endArray();
    // Lies off every screen, so the load is expected to put the window at (200, 200) instead. No
    // docked key is written, and the window comes back floating.
    settings.setValue("position", QPoint(-5000, -5000));
    settings.setValue("size", QSize(250, 300));
    settings.endGroup();
    // A window whose current page is not among its pages.
    settings.beginGroup(g + "{00000000-0000-0000-0000-000000000002}");
    // Matches neither page, so the first page, index 0, is expected to be current.
    settings.setValue("currentPage", "Nowhere");
    settings.beginWriteArray("Pages");
    settings.setArrayIndex(0);
    settings.setValue("page", "Canvas Layers");
    settings.setArrayIndex(1);
    settings.setValue("page", "Colour Picker");
    settings.endArray();
    settings.setValue("collapsed", true);
    settings.endGroup();
    settings.sync();

    L::load("Canvas", registry, &tabParent, nullptr);
    QPaletteWindow* window = registry.paletteWindow(id);
    ASSERT_TRUE(window);
    EXPECT_EQ(pages(id), QStringList({"Brush Presets", "Canvas Tools"}));
    EXPECT_EQ(window->tabWidget()->currentIndex(), 1u);
    EXPECT_TRUE(window->isVisible()) << "floating";
    EXPECT_EQ(window->pos(), QPoint(200, 200)) << "off every screen";
    QPaletteWindow* second = registry.paletteWindow("{00000000-0000-0000-0000-000000000002}");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->tabWidget()->currentIndex(), 0u);
    EXPECT_TRUE(second->tabWidget()->isCollapsed());

    // Stored again: exactly the open windows, pages in tab order.
    window->tabWidget()->setCurrentIndex(0);
    // The current page has just been changed from the one loaded, so finding Brush Presets below
    // proves that the save wrote the window's present state over the stored Canvas Tools.
    L::save("Canvas", registry);
    QSettings back;
    back.beginGroup(g);
    EXPECT_EQ(back.childGroups(), QStringList({id, "{00000000-0000-0000-0000-000000000002}"}));
    back.beginGroup(id);
    EXPECT_EQ(back.value("currentPage").toString(), "Brush Presets");
    QStringList saved;
    // Returns the stored size, which must now be 2: the unknown title was not kept through the
    // load and save.
    const int n = back.beginReadArray("Pages");
    for (int i = 0; i < n; ++i) {
        back.setArrayIndex(i);
        saved << back.value("page").toString();
    }
    back.endArray();
    EXPECT_EQ(saved, QStringList({"Brush Presets", "Canvas Tools"}));
    // The corrected place is stored, so the position off the screens does not return at the next
    // load.
    EXPECT_EQ(back.value("position").toPoint(), QPoint(200, 200));
    EXPECT_FALSE(back.value("docked").toBool());
}

TEST_F(PaletteWindowLayoutTest, AWindowOfPalettesThisProgramLacksIsMadeAndPlacedWithNoPages) {
    // The stage palettes are not registered here.
    L::reset("Stage", false);
    L::load("Stage", registry, &tabParent, nullptr);
    const QString timeline = "{0189cd6f-c7d9-4997-86ed-aebb3393f6aa}";
    const QString objects = "{1872ff12-e9e7-48d4-b932-5cf944d2223d}";
    EXPECT_EQ(registry.paletteWindows().size(), 4u);
    EXPECT_EQ(pages(timeline), QStringList({"Panel Timeline"}));
    QPaletteWindow* empty = registry.paletteWindow(objects);
    // Needed before the page check, since the helper also gives an empty list for a window that
    // does not exist.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(pages(objects).isEmpty());
    // The default place and size are applied even though none of the window's pages could be made.
    EXPECT_EQ(empty->pos(), QPoint(0, 244));
    EXPECT_EQ(empty->size(), QSize(237, 329));
}

// A layout from an imported file may declare any number of pages: the
// load reads the pages the file holds and ends.
TEST_F(PaletteWindowLayoutTest, APageListDeclaringBillionsOfPagesLoadsThePagesPresent) {
    QSettings settings;
    const QString id = "{00000000-0000-0000-0000-000000000003}";
    settings.beginGroup("UI/Canvas/PaletteWindows/" + id);
    // Written as raw keys in the array form QSettings uses, so that the declared size can disagree
    // with the entries. Two entries exist while the size claims 2147483647, the largest 32-bit
    // signed value; a loop that trusted the size would go round about two billion times.
    settings.setValue("Pages/1/page", "Canvas Tools");
    settings.setValue("Pages/2/page", "Canvas Layers");
    settings.setValue("Pages/size", 2147483647);
    settings.endGroup();
    // The same identifier is stored under the common group too, with one page and the same huge
    // size. The result must still be the two Canvas pages, with Canvas Tools appearing once.
    settings.beginGroup("UI/common/PaletteWindows/" + id);
    settings.setValue("Pages/1/page", "Canvas Tools");
    settings.setValue("Pages/size", 2147483647);
    settings.endGroup();
    settings.sync();
    L::load("Canvas", registry, &tabParent, nullptr);
    EXPECT_EQ(pages(id), QStringList({"Canvas Tools", "Canvas Layers"}));
}
