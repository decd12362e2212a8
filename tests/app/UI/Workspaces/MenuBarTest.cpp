// The menu bar: which menus each product gets and in which order, the
// person's stored shortcuts, the View menu of each viewport mode, the text
// tool's greying and the view shortcuts the GL views fire. Stand-in menus
// take every place so the bar is tested whole before all menus exist.
#include "ApplicationPreferences.h"
#include "FakeApplication.h"
#include "UI/Workspaces/QWorkspaceMenu.h"
#include "UI/Workspaces/QWorkspaceMenuBar.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include <QAction>
#include <QMainWindow>
#include <QSettings>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace {

using MenuId = QWorkspaceMenuBar::MenuId;

// Checks QWorkspaceMenuBar from outside by replacing the menus it would build with recording ones.
// The fixture registers a factory for each menu id. Building the bar calls those factories, which
// fill a map from id to menu, and the tests then drive the bar and read back titles, shortcuts,
// enabled states and refresh counts. Factories are static state of the bar class and stored
// shortcuts live in QSettings, so the fixture resets both. Shortcuts and preferences that a test
// depends on are set before it builds the bar.
const char* titleOf(MenuId id) {
    // Indexed by the enum value, so the order must follow MenuId. The three View menus share one
    // title, so a title alone cannot tell them apart.
    static const char* titles[] = {"&File",    "&Edit",   "&Project",   "&Assets", "&Canvas", "&Selection",
                                   "&Effects", "&Stage",  "P&layback",  "&View",   "&View",   "&View",
                                   "Connec&t", "&Window", "Work&space", "&Help"};
    return titles[static_cast<int>(id)];
}

// A menu standing in for one not built here: a plain entry with a shortcut,
// a separator, a submenu entry, and counts of the bar's calls.
class StandInMenu : public QWorkspaceMenu {
    Q_OBJECT
public:
    StandInMenu(MenuId id, QWidget* parent, QWorkspaceWidget* workspace)
        : QWorkspaceMenu(titleOf(id), parent, workspace), id(id) {
        plain = addAction("&Plain");
        plain->setShortcut(QKeySequence("Ctrl+P"));
        addSeparator();
        QMenu* sub = addMenu("&Sub");
        subEntry = sub->addAction("Deep &Entry");
        subEntry->setShortcut(QKeySequence("Ctrl+D"));
    }
    MenuId id;
    QAction* plain;
    QAction* subEntry;
    int shows = 0;
    int hides = 0;
    std::vector<MenuId>* log = nullptr;

public slots:
    // Only the show step is logged. The hide step is merely counted, so one refresh of a menu
    // leaves one log entry.
    void updateMenuShow() {
        ++shows;
        if (log) log->push_back(id);
    }
    void updateMenuHide() { ++hides; }
};

// The two view menus with the entries the shortcut table points at.
void addViewEntries(QMenu* menu, MenuId id) {
    // The texts and nesting must match what the bar's shortcut table looks up, or the index maps
    // to null. Other ids get no extra entries.
    if (id == MenuId::ViewportCanvas) {
        QMenu* tools = menu->addMenu("&Tools");
        tools->addAction("&Hand")->setShortcut(QKeySequence("H"));
        tools->addAction("Free &Transform")->setShortcut(QKeySequence("Ctrl+T"));
        QMenu* colours = menu->addMenu("Favourites")->addMenu("Colours");
        colours->addAction("Colour 1")->setShortcut(QKeySequence("1"));
    } else if (id == MenuId::ViewportStage) {
        QMenu* tools = menu->addMenu("Tools");
        tools->addAction("Move Pivot")->setShortcut(QKeySequence("T"));
        // A sequence of two chords, needed to check that the first chord alone does not fire the
        // entry.
        tools->addAction("Move Look At")->setShortcut(QKeySequence("Ctrl+K, Ctrl+L"));
    }
}

struct MenuBarTest : ::testing::Test {
    // The default argument lets TEST_F build the fixture directly, while a derived fixture can
    // pass another product. The product has to arrive here because the application is built in the
    // initialiser list.
    explicit MenuBarTest(ApplicationProduct product = ApplicationProduct::Quillmere) : app(product) {
        // Removes the whole group, so that shortcuts left by an earlier run cannot replace the
        // defaults the tests expect.
        QSettings().remove("UI/KeyboardShortcuts");
        for (int i = 0; i < QWorkspaceMenuBar::menuIdCount; ++i) {
            const auto id = static_cast<MenuId>(i);
            // Runs when the bar asks for this menu, not here. It captures the fixture, so it must
            // not stay registered after the fixture is gone.
            QWorkspaceMenuBar::setMenuFactory(id, [this, id](QWidget* parent, QWorkspaceWidget* workspace) {
                auto* menu = new StandInMenu(id, parent, workspace);
                addViewEntries(menu, id);
                menu->log = &showLog;
                standIns[id] = menu;
                return menu;
            });
        }
    }
    ~MenuBarTest() override {
        // The registered factories hold a pointer to this fixture and would outlive it, so each is
        // replaced by an empty one.
        for (int i = 0; i < QWorkspaceMenuBar::menuIdCount; ++i)
            QWorkspaceMenuBar::setMenuFactory(static_cast<MenuId>(i), {});
        QSettings().remove("UI/KeyboardShortcuts");
    }
    // Kept out of the constructor so that a test can store shortcuts or switch preferences first.
    // The bar gets neither parent nor workspace, so the unique_ptr is its owner.
    QWorkspaceMenuBar& makeBar() {
        bar = std::make_unique<QWorkspaceMenuBar>(nullptr, nullptr);
        return *bar;
    }
    // Reads the bar's own actions, which include menus that the bar's menus() list leaves out,
    // such as the view-none menu.
    std::vector<QString> barTitles() const {
        std::vector<QString> titles;
        for (QAction* action : bar->actions()) titles.push_back(action->menu()->title());
        return titles;
    }

    FakeApplication app;
    // Holds only the menus the bar really asked for. Indexing with an id that was not built
    // inserts a null pointer, so absence is tested with count().
    std::map<MenuId, StandInMenu*> standIns;
    std::vector<MenuId> showLog;
    // Declared last and so destroyed first, while the application and the log are still there.
    std::unique_ptr<QWorkspaceMenuBar> bar;
};

struct DaubmereMenuBarTest : MenuBarTest {
    DaubmereMenuBarTest() : MenuBarTest(ApplicationProduct::Daubmere) {}
};

std::vector<QString> titlesOf(const std::vector<QMenu*>& menus) {
    std::vector<QString> titles;
    for (QMenu* menu : menus) titles.push_back(menu->title());
    return titles;
}

TEST_F(MenuBarTest, QuillmereBarHoldsItsMenusInOrderWithOnlyFileEditAndHelpEnabled) {
    makeBar();
    EXPECT_EQ(barTitles(),
              (std::vector<QString>{"&File", "&Edit", "&Project", "&Assets", "&Canvas", "&Stage", "P&layback", "&View",
                                    "&View", "&View", "&Window", "Work&space", "&Help"}));
    for (auto [id, menu] : standIns) {
        const bool early = id == MenuId::File || id == MenuId::Edit || id == MenuId::Help;
        // Two separate states: isEnabled() starts true for just three menus, while isMenuEnabled()
        // starts true for all and drops in text tool mode.
        EXPECT_EQ(menu->isEnabled(), early) << titleOf(id);
        EXPECT_TRUE(menu->isMenuEnabled()) << titleOf(id);
        EXPECT_TRUE(menu->isTearOffEnabled());
    }
    std::vector<QMenu*> menus;
    std::vector<QString> titles;
    bar->menus(menus);
    bar->menuTitles(titles);
    // One fewer than the 13 titles in the bar, because the view-none menu is not listed.
    EXPECT_EQ(menus.size(), 12u);
    EXPECT_EQ(titles, (std::vector<QString>{"File", "Edit", "Project", "Assets", "Canvas", "Stage", "Playback",
                                            "Canvas View", "Stage View", "Window", "Workspace", "Help"}));
    // Both listed View menus have the same title, so the pointer is compared to prove that
    // position 7, named "Canvas View", is the canvas one.
    EXPECT_EQ(menus[7], standIns[MenuId::ViewportCanvas]);
    EXPECT_FALSE(standIns.count(MenuId::Connect));
}

TEST_F(DaubmereMenuBarTest, DaubmereHasSelectionAndEffectsButNoProjectOrPlayback) {
    makeBar();
    std::vector<QMenu*> menus;
    std::vector<QString> titles;
    bar->menus(menus);
    bar->menuTitles(titles);
    EXPECT_EQ(titlesOf(menus), (std::vector<QString>{"&File", "&Edit", "&Assets", "&Canvas", "&Selection", "&Effects",
                                                     "&Stage", "&View", "&View", "&Window", "Work&space", "&Help"}));
    // Twelve menus but ten titles: here the two lists cannot be paired by position, unlike in the
    // other product.
    EXPECT_EQ(titles.size(), 10u);
    EXPECT_EQ(bar->projectMenu(), nullptr);
    EXPECT_EQ(bar->playbackMenu(), nullptr);
}

TEST_F(MenuBarTest, ConnectMenuOnlyWithDevelopmentFeatures) {
    // Set before the bar is built, since the test expects the Connect menu to exist as soon as the
    // bar does.
    app.preferences()->setShowDevelopmentFeatures(true);
    makeBar();
    ASSERT_NE(bar->connectMenu(), nullptr);
    std::vector<QMenu*> menus;
    bar->menus(menus);
    EXPECT_EQ(menus.size(), 12u) << "the Connect menu takes no stored shortcuts";
    bar->setTextToolMode(true);
    EXPECT_FALSE(bar->connectMenu()->isMenuEnabled());
}

TEST_F(MenuBarTest, StoredShortcutsReplaceTheMenusOwnUnderTitlePaths) {
    QSettings settings;
    settings.setValue("UI/KeyboardShortcuts/File/&Plain", "Ctrl+Shift+F");
    // A stored empty string differs from a missing key: it clears the shortcut instead of leaving
    // the default.
    settings.setValue("UI/KeyboardShortcuts/Edit/&Plain", "");
    settings.setValue("UI/KeyboardShortcuts/Canvas/&Sub/Deep &Entry", "Alt+E");
    // Two entries stored with one key both get it.
    settings.setValue("UI/KeyboardShortcuts/Canvas View/&Tools/&Hand", "Alt+E");
    // Keys of the image product's naming are not read here.
    settings.setValue("UI/KeyboardShortcuts/&Stage/&Plain", "Ctrl+9");
    settings.sync();
    makeBar();
    EXPECT_EQ(standIns[MenuId::File]->plain->shortcut(), QKeySequence("Ctrl+Shift+F"));
    EXPECT_TRUE(standIns[MenuId::Edit]->plain->shortcut().isEmpty());
    EXPECT_EQ(standIns[MenuId::Canvas]->subEntry->shortcut(), QKeySequence("Alt+E"));
    // Index 0 is the Hand entry, whose own key is H, so the table reports the stored key and not
    // the default.
    EXPECT_EQ(bar->shortcutSequence(0), QKeySequence("Alt+E"));
    EXPECT_EQ(standIns[MenuId::Stage]->plain->shortcut(), QKeySequence("Ctrl+P")) << "absent key keeps the default";
    EXPECT_EQ(standIns[MenuId::Help]->subEntry->shortcut(), QKeySequence("Ctrl+D"));
    // The view-none menu is not in the lists, so nothing is read for it.
    EXPECT_EQ(standIns[MenuId::ViewportNone]->plain->shortcut(), QKeySequence("Ctrl+P"));
}

TEST_F(DaubmereMenuBarTest, ShortcutKeysUseTheMenusOwnTitlesWhenTheListsDiffer) {
    QSettings settings;
    settings.setValue("UI/KeyboardShortcuts/&File/&Plain", "Ctrl+1");
    settings.setValue("UI/KeyboardShortcuts/&Selection/&Sub/Deep &Entry", "Ctrl+2");
    // The title without its ampersand is not a key for this product, so the Canvas entry keeps
    // Ctrl+P.
    settings.setValue("UI/KeyboardShortcuts/Canvas/&Plain", "Ctrl+3");
    settings.sync();
    makeBar();
    EXPECT_EQ(standIns[MenuId::File]->plain->shortcut(), QKeySequence("Ctrl+1"));
    EXPECT_EQ(standIns[MenuId::CanvasSelection]->subEntry->shortcut(), QKeySequence("Ctrl+2"));
    EXPECT_EQ(standIns[MenuId::Canvas]->plain->shortcut(), QKeySequence("Ctrl+P"));
}

TEST_F(MenuBarTest, EachViewportModeShowsItsOwnViewMenu) {
    makeBar();
    struct Case {
        int mode;
        bool none, canvas, stage;
    };
    // Mode 0 shows the view-none menu and 2 the stage one. The other values tried, even -1, show
    // the canvas menu.
    const Case cases[] = {{0, true, false, false},
                          {2, false, false, true},
                          {1, false, true, false},
                          {3, false, true, false},
                          {-1, false, true, false}};
    for (const Case& c : cases) {
        // The counters keep growing over the cases, so each case compares with the value just
        // before its own call.
        const int canvasHides = standIns[MenuId::Canvas]->hides;
        const int fileHides = standIns[MenuId::File]->hides;
        bar->updateViewportMenus(c.mode);
        // Visibility is asked of the menu's action, which is its place in the bar. The menu widget
        // itself is visible only while popped up.
        EXPECT_EQ(bar->viewportNoneMenu()->menuAction()->isVisible(), c.none) << c.mode;
        EXPECT_EQ(bar->viewportCanvasMenu()->menuAction()->isVisible(), c.canvas) << c.mode;
        EXPECT_EQ(bar->viewportStageMenu()->menuAction()->isVisible(), c.stage) << c.mode;
        EXPECT_EQ(standIns[MenuId::Canvas]->hides, canvasHides + 1) << "view-dependent menus refresh in every mode";
        EXPECT_EQ(standIns[MenuId::File]->hides, fileHides);
    }
}

TEST_F(MenuBarTest, UpdateMenusRefreshesEveryListedMenuButConnectAndViewNone) {
    app.preferences()->setShowDevelopmentFeatures(true);
    makeBar();
    // Drops anything logged while the bar was built, so the order below comes from updateMenus()
    // alone.
    showLog.clear();
    bar->updateMenus();
    EXPECT_EQ(showLog, (std::vector<MenuId>{MenuId::File, MenuId::Edit, MenuId::Project, MenuId::Assets, MenuId::Canvas,
                                            MenuId::Stage, MenuId::Playback, MenuId::ViewportCanvas,
                                            MenuId::ViewportStage, MenuId::Window, MenuId::Workspace, MenuId::Help}));
    // The hide counters are not cleared, so this 1 covers building the bar and the refresh
    // together.
    EXPECT_EQ(standIns[MenuId::Help]->hides, 1);
    EXPECT_EQ(standIns[MenuId::Connect]->hides, 0);
}

TEST_F(DaubmereMenuBarTest, TextToolGreysAllButFileEditWindowWorkspaceAndHelp) {
    makeBar();
    bar->setTextToolMode(true);
    for (auto [id, menu] : standIns) {
        const bool kept = id == MenuId::File || id == MenuId::Edit || id == MenuId::Window || id == MenuId::Workspace ||
                          id == MenuId::Help;
        EXPECT_EQ(menu->isMenuEnabled(), kept) << titleOf(id);
        // Window and Workspace must be enabled here too, so entering the mode sets the state of
        // the kept menus as well as greying the rest.
        EXPECT_EQ(menu->isEnabled(), kept) << titleOf(id);
    }
    bar->setTextToolMode(false);
    for (auto [id, menu] : standIns) EXPECT_TRUE(menu->isEnabled()) << "created disabled, enabled now: " << titleOf(id);
}

TEST_F(MenuBarTest, ViewShortcutsFireOnlyOnAnExactMatchOfAMappedAction) {
    makeBar();
    QAction* hand = bar->shortcutAction(0);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->text(), "&Hand");
    EXPECT_EQ(bar->shortcutAction(8)->text(), "Free &Transform");
    EXPECT_EQ(bar->shortcutAction(14)->text(), "Colour 1");
    EXPECT_EQ(bar->shortcutAction(32)->text(), "Move Pivot");
    EXPECT_EQ(bar->shortcutAction(1), nullptr) << "an entry the menu does not have maps to nothing";
    // Valid indices run from 0 to 45. Entries without an action stay in the map as null, and 46 is
    // the first index past the end.
    EXPECT_EQ(bar->shortcutActions().size(), 46u);
    EXPECT_EQ(bar->shortcutAction(46), nullptr);
    EXPECT_TRUE(bar->shortcutSequence(46).isEmpty());

    std::map<QAction*, int> fired;
    // Null actions are skipped. The action is copied into the lambda under a new name because
    // C++17 does not allow capturing a structured binding.
    for (auto [index, action] : bar->shortcutActions())
        if (action) QObject::connect(action, &QAction::triggered, [&fired, a = action] { ++fired[a]; });
    QAction* lookAt = bar->shortcutAction(33);
    struct Case {
        const char* keys;
        int index;
        QAction* expected;
    };
    // Covers a wrong key, an index past either end, half of a two-chord sequence and an empty
    // sequence on an unmapped entry. For example, Ctrl+K at index 33 fires nothing, while Ctrl+K,
    // Ctrl+L fires Move Look At once.
    const Case cases[] = {{"H", 0, hand},          {"G", 0, nullptr},
                          {"H", 46, nullptr},      {"H", -1, nullptr},
                          {"Ctrl+K", 33, nullptr}, {"Ctrl+K, Ctrl+L", 33, lookAt},
                          {"", 1, nullptr},        {"Ctrl+T", 8, bar->shortcutAction(8)}};
    for (const Case& c : cases) {
        fired.clear();
        bar->activateShortcut(QKeySequence(c.keys), c.index);
        const std::map<QAction*, int> expected =
            c.expected ? std::map<QAction*, int>{{c.expected, 1}} : std::map<QAction*, int>{};
        // Comparing the whole map also catches a different action firing, or the right one firing
        // twice.
        EXPECT_EQ(fired, expected) << c.keys << " " << c.index;
    }
}

TEST(MenuBarWorkspace, TheWorkspaceInstallsTheBarInItsMainWindow) {
    FakeApplication app;
    QMainWindow window;
    auto* workspace = new QWorkspaceWidget(&window);
    window.setCentralWidget(workspace);
    ASSERT_NE(workspace->menuBar(), nullptr);
    EXPECT_EQ(window.menuBar(), workspace->menuBar());
    EXPECT_EQ(workspace->menuBar()->workspace(), workspace);
    ASSERT_NE(workspace->menuBar()->fileMenu(), nullptr);
    EXPECT_EQ(workspace->menuBar()->fileMenu()->workspace(), workspace);
}

} // namespace

#include "MenuBarTest.moc"
