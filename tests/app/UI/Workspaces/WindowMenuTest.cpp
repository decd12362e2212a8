// The Window menu on a real workspace: its toggles change the preferences,
// the docks, the toolbar and the view; its marks are read back on every
// opening; palette entries open and close palette windows; in the image
// product it lists the open images.
#include "MenuTestSupport.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteWindow.h"
#include "UI/QApplicationPreferences.h"
#include "UI/Workspaces/QWorkspaceToolbarWidget.h"
#include "UI/Workspaces/QWorkspaceWindowMenu.h"
#include <QSettings>
#include <functional>
#include <map>

namespace {

using menutest::MenuWorkspace;
using MenuId = QWorkspaceMenuBar::MenuId;

// The Window menu is built with the bar, so the palettes it lists are put
// in before the workspace.
struct PaletteSourceScope {
    // The source keeps a pointer to the map and copies the map at each call, so later changes to
    // the map are seen. The map must therefore outlive this scope.
    explicit PaletteSourceScope(std::map<QString, QPaletteWidget*>* palettes) {
        QWorkspaceWindowMenu::setPaletteSource([palettes] { return *palettes; });
    }
    // The source is static and would otherwise keep pointing at the map of a fixture that is gone.
    ~PaletteSourceScope() { QWorkspaceWindowMenu::setPaletteSource({}); }
};

// The order of the members carries the set-up: palettes, their map, the source scope and the
// preferences are all built before the workspace, and the workspace is destroyed before them.
// Moving w up would build the menu without the palettes.
struct WindowMenuTest : ::testing::Test {
    explicit WindowMenuTest(ApplicationProduct product = ApplicationProduct::Quillmere)
        : palettesScope(&palettes), w(product) {
        // The application now works on the fixture's own preferences, so a test can read there
        // what a menu click changed.
        w.app.setPreferences(&preferences);
    }
    ~WindowMenuTest() override {
        w.app.setPreferences(&w.app.memoryPreferences());
        // A palette records its hiding with the application as it goes, so
        // the palettes go while the workspace's application still lives.
        palettes.clear();
        // The map is emptied before the palettes are deleted, so the palette source cannot hand
        // out pointers to deleted palettes.
        layersPalette.reset();
        colourPalette.reset();
    }
    QWorkspaceWindowMenu& window() { return w.menu<QWorkspaceWindowMenu>(MenuId::Window); }
    // The menu's own events; the palettes record theirs beside them.
    std::vector<std::string> menuEvents() {
        std::vector<std::string> events;
        // takeEvents empties the record, so events without the prefix are dropped for good, and a
        // bare call to this helper serves to discard what came before. rfind with position 0
        // matches at the start of the text alone.
        for (std::string& event : w.takeEvents())
            if (event.rfind("MenuWindow:", 0) == 0) events.push_back(event);
        return events;
    }
    // Reads the mark as it stands. After a change made outside the menu, updateMenuShow has to run
    // first or the old mark is returned.
    bool checked(const QStringList& path) { return menutest::entry(&window(), path)->isChecked(); }

    static TestPalette* makePalette(const QString& title) {
        TestPalette::Spec spec;
        spec.title = title;
        return new TestPalette(spec);
    }
    std::unique_ptr<TestPalette> layersPalette{makePalette("Layers")};
    std::unique_ptr<TestPalette> colourPalette{makePalette("Colour")};
    // Holds borrowed pointers; the two unique_ptrs above own the palettes and must be declared
    // first.
    std::map<QString, QPaletteWidget*> palettes{{"Layers", layersPalette.get()}, {"Colour", colourPalette.get()}};
    PaletteSourceScope palettesScope;
    QApplicationPreferences preferences;
    MenuWorkspace w;
};

struct DaubmereWindowMenuTest : WindowMenuTest {
    DaubmereWindowMenuTest() : WindowMenuTest(ApplicationProduct::Daubmere) {}
};

TEST_F(WindowMenuTest, EveryToggleChangesItsSettingAndTheMarksFollowOnTheNextOpening) {
    ASSERT_TRUE(w.newProject());
    // setting is called after the click, while expected is worked out when the table is built. A
    // "!preferences..." entry thus means the opposite of the value before any click.
    struct Case {
        QStringList path;
        std::function<bool()> setting;
        bool expected;
        std::string event;
    };
    QWorkspaceWidget* ws = w.workspace;
    // The cases run in order and build on each other. Hiding the docks is clicked twice, so the
    // second click brings them back with the same event text, and Canvas comes last so that the
    // undo further down has Stage to return to.
    const std::vector<Case> cases = {
        {{"Hide Palette Docks"},
         [&] { return preferences.paletteDocksVisible(); },
         false,
         "MenuWindow:PaletteDocks=Hide"},
        {{"Hide Palette Docks"},
         [&] { return preferences.paletteDocksVisible(); },
         true,
         "MenuWindow:PaletteDocks=Hide"},
        {{"Palette Docks Settings", "Lock Size"},
         [&] { return preferences.paletteDocksLockSize(); },
         !preferences.paletteDocksLockSize(),
         "MenuWindow:PaletteDocks=LockSize"},
        {{"Palette Docks Settings", "Scrollable"},
         [&] { return preferences.paletteDocksScrollable(); },
         !preferences.paletteDocksScrollable(),
         "MenuWindow:PaletteDocks=Scrollable"},
        {{"Palette Docks Settings", "Prominent Docks", "Top/Bottom"},
         [ws] { return ws->paletteDocksHorizontalProminent(); },
         true,
         "MenuWindow:ProminentDocks=Horizontal"},
        {{"Palette Docks Settings", "Prominent Docks", "Left/Right"},
         [ws] { return ws->paletteDocksHorizontalProminent(); },
         false,
         "MenuWindow:ProminentDocks=Vertical"},
        {{"Main Window Settings", "Common Main Window Settings"},
         [&] { return preferences.commonMainWindowSettings(); },
         !preferences.commonMainWindowSettings(),
         "MenuWindow:Common=MainWindowSettings"},
        {{"Main Toolbar Settings", "Show Labels", "Hide"},
         [ws] { return ws->toolbarWidget()->showLabelsMode() == 0; },
         true,
         "MenuWindow:Common=MainToolbarSettingsHideLabelsHide"},
        {{"Main Toolbar Settings", "Show Labels", "Auto"},
         [ws] { return ws->toolbarWidget()->showLabelsMode() == 2; },
         true,
         "MenuWindow:Common=MainToolbarSettingsHideLabelsAuto"},
        {{"View Mode", "Stage"}, [ws] { return ws->viewportMode() == 2; }, true, "MenuWindow:ViewportMode=Stage"},
        {{"View Mode", "Canvas"}, [ws] { return ws->viewportMode() == 1; }, true, "MenuWindow:ViewportMode=Canvas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.join("/").toStdString());
        // Drops events from earlier steps. The comparison below uses the full record and not
        // menuEvents, so a click that recorded anything besides its one event would fail.
        w.takeEvents();
        ASSERT_TRUE(MenuWorkspace::click(&window(), c.path));
        EXPECT_EQ(c.setting(), c.expected);
        EXPECT_EQ(w.takeEvents(), std::vector<std::string>{c.event});
    }
    // The marks are read back, not remembered.
    QMetaObject::invokeMethod(&window(), "updateMenuShow");
    // The docks were hidden and shown again, so this mark is off. In each group below, the entry
    // clicked last is on and its neighbour is off.
    EXPECT_FALSE(checked({"Hide Palette Docks"}));
    EXPECT_TRUE(checked({"Palette Docks Settings", "Prominent Docks", "Left/Right"}));
    EXPECT_FALSE(checked({"Palette Docks Settings", "Prominent Docks", "Top/Bottom"}));
    EXPECT_TRUE(checked({"Main Toolbar Settings", "Show Labels", "Auto"}));
    EXPECT_FALSE(checked({"Main Toolbar Settings", "Show Labels", "Hide"}));
    EXPECT_TRUE(checked({"View Mode", "Canvas"}));
    EXPECT_FALSE(checked({"View Mode", "Stage"}));

    // The view switches are commands: undo goes back to the stage.
    w.workspace->undoCommand();
    EXPECT_EQ(w.workspace->viewportMode(), 2);

    // A second click on the checked entry unchecks it, still switches, and
    // the next opening checks it again.
    QMetaObject::invokeMethod(&window(), "updateMenuShow");
    ASSERT_TRUE(checked({"View Mode", "Stage"}));
    ASSERT_TRUE(MenuWorkspace::click(&window(), {"View Mode", "Stage"}));
    EXPECT_EQ(w.workspace->viewportMode(), 2);
    QMetaObject::invokeMethod(&window(), "updateMenuShow");
    EXPECT_TRUE(checked({"View Mode", "Stage"}));
}

TEST_F(WindowMenuTest, OnTheWelcomeScreenTheMenuIsWhollyDisabled) {
    QMetaObject::invokeMethod(&window(), "updateMenuShow");
    EXPECT_FALSE(window().isEnabled());
    // "Common Asset Palette Settings" never shows, yet follows its preference.
    ASSERT_TRUE(w.newProject());
    // Set before the refresh, because the mark is copied from the preference at that moment.
    preferences.setCommonAssetPaletteSettings(true);
    QMetaObject::invokeMethod(&window(), "updateMenuShow");
    EXPECT_TRUE(window().isEnabled());
    QAction* assets = menutest::entry(&window(), {"Main Window Settings", "Common Asset Palette Settings"});
    EXPECT_FALSE(assets->isVisible());
    EXPECT_TRUE(assets->isChecked());
}

TEST_F(WindowMenuTest, PaletteEntriesOpenAndCloseTheirPalettesInTitleOrder) {
    ASSERT_TRUE(w.newProject());
    QStringList titles;
    // Palette entries are recognised by place: they follow the "Main Toolbar Settings" submenu.
    // The flag is set after the title test, so the submenu's own text is not collected.
    bool afterLabels = false;
    for (QAction* action : window().actions()) {
        if (afterLabels && !action->isSeparator()) titles << action->text();
        if (action->menu() && action->text() == "Main Toolbar Settings") afterLabels = true;
    }
    // The fixture names Layers first, yet Colour is listed first, as in the map sorted by title.
    EXPECT_EQ(titles, (QStringList{"Colour", "Layers"}));

    w.takeEvents();
    int notices = w.app.notifications("updateProject");
    ASSERT_TRUE(MenuWorkspace::click(&window(), {"Layers"}));
    ASSERT_NE(layersPalette->tabWidget(), nullptr);
    EXPECT_EQ(menuEvents(), std::vector<std::string>{"MenuWindow:PaletteShow=Layers"});
    // More than the earlier count is enough here, since opening a palette may notify more than
    // once.
    EXPECT_GT(w.app.notifications("updateProject"), notices);
    // The click gave the palette a tab; its window is shown explicitly so that the refresh finds
    // it in a shown window.
    layersPalette->tabWidget()->paletteWindow()->show();
    QMetaObject::invokeMethod(&window(), "updateMenuShow");
    EXPECT_TRUE(checked({"Layers"}));
    EXPECT_FALSE(checked({"Colour"}));

    // A palette in a background tab of a shown window is listed checked, and
    // its entry closes it as it closes one in front.
    QPaletteTabWidget* tabs = layersPalette->tabWidget();
    tabs->addPage(colourPalette.get());
    // Layers was there first and has index 0, so selecting it puts the newly added Colour in the
    // background.
    tabs->setCurrentIndex(0);
    ASSERT_EQ(tabs->currentPage(), layersPalette.get());
    QMetaObject::invokeMethod(&window(), "updateMenuShow");
    ASSERT_TRUE(checked({"Colour"}));
    menuEvents();
    ASSERT_TRUE(MenuWorkspace::click(&window(), {"Colour"}));
    EXPECT_EQ(colourPalette->tabWidget(), nullptr);
    EXPECT_EQ(tabs->currentPage(), layersPalette.get());
    EXPECT_EQ(menuEvents(), std::vector<std::string>{"MenuWindow:PaletteHide=Colour"});

    ASSERT_TRUE(MenuWorkspace::click(&window(), {"Layers"}));
    EXPECT_EQ(layersPalette->tabWidget(), nullptr);
    EXPECT_EQ(menuEvents(), std::vector<std::string>{"MenuWindow:PaletteHide=Layers"});

    // Unchecking a palette no window holds records nothing but still
    // notifies.
    QAction* colour = menutest::entry(&window(), {"Colour"});
    {
        // Sets the mark without the menu hearing of it, so the entry claims a palette that no
        // window holds. The inner block ends the blocking before trigger(), which then unchecks
        // the entry with its signals working.
        const QSignalBlocker blocker(colour);
        colour->setChecked(true);
    }
    // Counted afresh, because the closings above may have notified too. This time exactly one more
    // is expected.
    notices = w.app.notifications("updateProject");
    colour->trigger();
    EXPECT_TRUE(menuEvents().empty());
    EXPECT_EQ(w.app.notifications("updateProject"), notices + 1);
}

TEST_F(DaubmereWindowMenuTest, OpenImagesAreListedAndChoosingOneMakesItCurrent) {
    // entry() gives null for a path that does not exist, so this shows that the image product has
    // no Canvas entry.
    EXPECT_EQ(menutest::entry(&window(), {"View Mode", "Canvas"}), nullptr);
    ASSERT_NE(menutest::entry(&window(), {"Reset Workspace"}), nullptr);
    QMetaObject::invokeMethod(&window(), "updateMenuShow");
    EXPECT_TRUE(window().imageActions().empty());

    ASSERT_TRUE(w.newProject("Image"));
    std::shared_ptr<Panel> first = w.workspace->panel();
    auto second = std::make_shared<Panel>("Second", 64, 48, w.app.project()->defaults());
    ASSERT_TRUE(w.workspace->addPanel(second, first, false, false, false, true));
    second->setChangedSinceSave(true);
    // Makes the first image current, so that choosing the second one later is a real change.
    w.workspace->setCurrentPanel(first->uuid(), true, true, false, false);
    QMetaObject::invokeMethod(&window(), "updateMenuShow");
    std::map<QString, std::pair<QString, bool>> listed;
    // Text and mark are copied out of the actions, so the whole list can be compared in one step.
    // The changed image is listed as "Second*", the unchanged one by its bare name.
    for (const auto& [uuid, action] : window().imageActions()) listed[uuid] = {action->text(), action->isChecked()};
    EXPECT_EQ(listed, (std::map<QString, std::pair<QString, bool>>{
                          {QString::fromStdString(first->uuid()), {QString::fromStdString(first->name()), true}},
                          {QString::fromStdString(second->uuid()), {"Second*", false}}}));
    window().imageActions().at(QString::fromStdString(second->uuid()))->trigger();
    // Compares shared pointers, so it must be the very same panel and not one of equal content.
    EXPECT_EQ(w.workspace->panel(), second);
}

TEST_F(DaubmereWindowMenuTest, ResetWorkspaceForgetsTheStoredLayoutsAndShortcuts) {
    // One key stands for the shortcuts and one for the canvas layouts. Both are written straight
    // to the settings, so their absence after the click is the work of the reset.
    QSettings().setValue("UI/KeyboardShortcuts/File/Exit", "Ctrl+E");
    QSettings().setValue("UI/Canvas/someLayoutKey", 7);
    w.takeEvents();
    ASSERT_TRUE(MenuWorkspace::click(&window(), {"Reset Workspace"}));
    EXPECT_EQ(menuEvents(), std::vector<std::string>{"MenuWindow:Workspace=Reset"});
    EXPECT_FALSE(QSettings().contains("UI/KeyboardShortcuts/File/Exit"));
    EXPECT_FALSE(QSettings().contains("UI/Canvas/someLayoutKey"));
}

} // namespace
