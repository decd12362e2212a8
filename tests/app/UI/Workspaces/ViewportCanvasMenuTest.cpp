// The Canvas View menu on the program's workspace: tools, favourites, view
// modes, overlays and guides with undo, zoom, fit and rotation, the view
// toggles and the canvas preferences, and its enabled states per viewport.
#include "ApplicationPreferences.h"
#include "BrushFolder.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "CanvasGLSettings.h"
#include "CanvasMenusFixture.h"
#include "CanvasPreferences.h"
#include "CanvasToolsSettings.h"
#include "ColorSwatches.h"
#include "ProjectSettings.h"
#include "UI/Workspaces/QWorkspaceCanvasEffectsMenu.h"
#include "UI/Workspaces/QWorkspaceCanvasSelectionMenu.h"
#include "UI/Workspaces/QWorkspaceMenuBar.h"
#include "UI/Workspaces/QWorkspaceViewportCanvasMenu.h"
#include "UI/Workspaces/WorkspaceGL.h"
#include <QAction>
#include <QMenu>
#include <QTest>
#include <algorithm>
#include <map>

namespace {

// Builds the menu on the window and workspace of CanvasMenusTest and fills two of the menu's
// shared hooks, so mode changes land in modes and the quick mask settings are answered by
// acceptQuickMask. Tests trigger entries by their text, then read the settings through the
// accessors and the last recorded event.
struct ViewMenuTest : CanvasMenusTest {
    explicit ViewMenuTest(ApplicationProduct product = ApplicationProduct::Quillmere) : CanvasMenusTest(product) {
        // The hooks are shared by all menus and these lambdas hold this fixture's address, so the
        // destructor must put empty hooks back before the next test runs.
        QWorkspaceViewportCanvasMenu::hooks().setCanvasViewMode = [this](QWorkspaceWidget*, int mode, bool keep) {
            modes.emplace_back(mode, keep);
        };
        // Plays the settings dialog: it writes 0.25 into the preferences it is handed whether or
        // not it then reports acceptance, so what becomes of the value is up to the menu.
        QWorkspaceViewportCanvasMenu::hooks().editQuickMaskViewSettings = [this](CanvasPreferences& prefs) {
            prefs.setQuickMaskOpacity(0.25f);
            return acceptQuickMask;
        };
        menu = new QWorkspaceViewportCanvasMenu(&window, workspace);
    }
    ~ViewMenuTest() override {
        // The menu goes first, while its parent window and the workspace in the base class still
        // exist. A test may have deleted it already and left null here, which delete accepts.
        delete menu;
        QWorkspaceViewportCanvasMenu::hooks() = CanvasViewMenuHooks();
    }
    // Needs a live menu: a test that deletes the menu has to ask the workspace for these settings
    // instead.
    CanvasGLSettings& view() { return *menu->viewSettings(); }
    CanvasPreferences& prefs() { return *app.preferences()->canvas(); }
    ProjectSettings& project() { return *app.project()->settings(); }
    CanvasToolsSettings& tools() { return *app.canvasToolsSettings(); }
    // Several entries share one text, so occurrence picks among them, counted from 0: "Show All"
    // is the overlays' entry at 0 and the guides' at 1. A failed assertion here leaves this helper
    // alone; the calling test runs on.
    void trigger(const char* text, int occurrence = 0) {
        QAction* action = menu->item(text, occurrence);
        ASSERT_NE(action, nullptr) << text;
        action->trigger();
    }

    QWorkspaceViewportCanvasMenu* menu = nullptr;
    std::vector<std::pair<int, bool>> modes;
    bool acceptQuickMask = true;
};

// The product has to be chosen at construction, because the base builds the program around it
// before the menu is made. The tests on this fixture see the image product's entries.
struct ImageViewMenuTest : ViewMenuTest {
    ImageViewMenuTest() : ViewMenuTest(ApplicationProduct::Daubmere) {}
};

} // namespace

TEST_F(ViewMenuTest, ToolEntriesMakeTheirToolCurrent) {
    // Each row holds the entry's text, the number of the tool it selects and the name in its
    // event. Text and event name can differ, as "Move" reports "Translate", and the text must
    // match the menu letter for letter because entries are looked up by it.
    const std::pair<const char*, std::pair<int, const char*>> rows[] = {
        {"Hand", {1, "Hand"}},
        {"Zoom", {2, "Zoom"}},
        {"Paint Brush", {3, "Paint"}},
        {"Eraser", {4, "Eraser"}},
        {"Paint Buckect", {5, "Fill"}},
        {"Gradient", {6, "Gradient"}},
        {"Eyedropper", {7, "Eyedropper"}},
        {"Move", {8, "Translate"}},
        {"Free Transform", {9, "Transform"}},
        {"Distort Transform", {10, "Distort"}},
        {"Rectangle Select", {11, "SelectRectangle"}},
        {"Lasso Select", {12, "SelectLasso"}},
        {"Magic Wand Select", {13, "SelectMagicWand"}},
        {"Text Editor", {14, "Text"}},
    };
    for (const auto& [text, expected] : rows) {
        trigger(text);
        // The comparison is by number, so a reordering of the tool modes shows up here even if
        // every name stays the same.
        EXPECT_EQ(int(tools().currentTool()), expected.first) << text;
        EXPECT_EQ(lastEvent(), std::string("MenuViewportCanvas:CanvasToolMode=") + expected.second);
        // The tick follows at the next opening, on this entry alone.
        menu->updateMenuShow();
        for (const auto& [other, ignored] : rows)
            EXPECT_EQ(menu->item(other)->isChecked(), std::string(other) == text) << text << " / " << other;
    }
    // An entry the product does not have is absent, not disabled: the lookup gives null.
    EXPECT_EQ(menu->item("Crop Image"), nullptr);
}

TEST_F(ViewMenuTest, FavouriteColoursApplyOnlyExistingSwatches) {
    ColorSwatches& swatches = *app.quickColorSwatches();
    // Swatches the program may have brought along would shift the indices and could reach the
    // eight that replace the placeholders.
    swatches.clear();
    // Red is 0, 0.25 and 0.5 for the three swatches, so the colour read back tells which of them
    // was applied.
    for (int i = 0; i < 3; ++i)
        swatches.append(std::make_shared<ColorSwatch>("S" + std::to_string(i), G3D::Color3(0.25f * float(i), 0, 1)));
    menu->favouritesMenuShow();
    // Fewer than eight swatches: the placeholders stay.
    EXPECT_EQ(menu->shortcutAction(14)->text(), "Colour 1");
    // The colours hold shortcut slots 14 to 21. With three swatches, slots 14 to 16 apply a colour
    // and 17 to 21 must do nothing, not even record an event.
    for (int i = 0; i < 8; ++i) {
        app.events.clear();
        menu->shortcutAction(14 + i)->trigger();
        if (i < 3) {
            EXPECT_EQ(lastEvent(), "MenuViewportCanvas:FavouriteColor=" + std::to_string(i));
            EXPECT_EQ(tools().currentToolColorRGB(), G3D::Color3(0.25f * float(i), 0, 1));
        } else {
            EXPECT_TRUE(app.events.empty()) << i;
        }
    }
    // Five more make eight, and the next opening gives the slots the swatches' own names: S0 at 14
    // up to S7 at 14 + 7 = 21.
    for (int i = 3; i < 8; ++i) swatches.append(std::make_shared<ColorSwatch>("S" + std::to_string(i), G3D::Color3()));
    menu->favouritesMenuShow();
    EXPECT_EQ(menu->shortcutAction(14)->text(), "S0");
    EXPECT_EQ(menu->shortcutAction(21)->text(), "S7");
}

TEST_F(ViewMenuTest, FavouriteBrushesReplaceTheToolsBrushWithACopy) {
    BrushFolder& root = *app.quickBrushPresets()->rootFolder();
    // Brush slots start at 22 and follow the order of the root's children, so the root is emptied
    // to put "Ink" at 22 and the folder at 23.
    root.clear();
    auto first = std::make_shared<BrushPreset>("Ink");
    first->setRadius(7.0f);
    root.children().push_back(first);
    root.children().push_back(std::make_shared<BrushFolder>("Folder"));
    for (int i = 2; i < 6; ++i) root.children().push_back(std::make_shared<BrushPreset>("B" + std::to_string(i)));
    menu->favouritesMenuShow();
    // The folder still takes up a slot and shows its name there, so the brushes behind it keep
    // their positions.
    EXPECT_EQ(menu->shortcutAction(23)->text(), "Folder");

    // A folder is no brush.
    app.events.clear();
    menu->shortcutAction(23)->trigger();
    EXPECT_TRUE(app.events.empty());

    // The current tool decides which brush is replaced: with the eyedropper it is the erase brush,
    // with the paint tool below it is the paint brush. Picking a favourite does not switch the
    // tool.
    tools().setCurrentTool(CanvasToolMode::Eyedropper);
    menu->shortcutAction(22)->trigger();
    EXPECT_EQ(lastEvent(), "MenuViewportCanvas:FavouriteEraseBrush=0");
    ASSERT_TRUE(tools().eraseBrush());
    EXPECT_NE(tools().eraseBrush(), first);
    EXPECT_EQ(tools().currentTool(), CanvasToolMode::Eyedropper);

    tools().setCurrentTool(CanvasToolMode::Paint);
    menu->shortcutAction(22)->trigger();
    EXPECT_EQ(lastEvent(), "MenuViewportCanvas:FavouritePaintBrush=0");
    ASSERT_TRUE(tools().paintBrush());
    // The preset is changed after it was applied. The tool's brush still has radius 7, not 30, so
    // editing a preset cannot alter the brush in use.
    first->setRadius(30.0f);
    EXPECT_EQ(tools().paintBrush()->radius(), 7.0f);
}

TEST_F(ViewMenuTest, ModesGoThroughTheCanvasView) {
    trigger("Split");
    trigger("Animate");
    // The recording hook saw each change once and in order, with the keep flag false both times.
    EXPECT_EQ(modes, (std::vector<std::pair<int, bool>>{{1, false}, {2, false}}));
    EXPECT_EQ(lastEvent(), "MenuViewportCanvas:CanvasMode=Animate");
    // Counted after Split and Animate, so the difference of one below belongs to Playback alone.
    const int layerNotices = app.notifications("updateCurrentLayer");
    trigger("Playback");
    EXPECT_EQ(modes.back(), std::make_pair(3, false));
    EXPECT_EQ(app.notifications("updateCurrentLayer"), layerNotices + 1);
    EXPECT_FALSE(menu->item("Animate")->isVisible());
}

TEST_F(ViewMenuTest, OverlaysAndGuidesAreUndoableProjectSettings) {
    // Set beforehand so that the undo has something to preserve: it must bring back the earlier
    // values, with the camera still shown, not merely switch every overlay off.
    project().setShowPanelCamera(true);
    trigger("Show All");
    EXPECT_EQ(lastEvent(), "MenuViewportCanvas:CanvasShow=AllOverlays");
    EXPECT_TRUE(project().showPanelName() && project().showPanelTimeCode() && project().showPanelFocalLength() &&
                project().showPanelDialogue() && project().showPanelAction() && project().showPanelTagColor());
    // Show All changes several settings but makes one history entry, so a single undo takes them
    // all back.
    ASSERT_EQ(historySize(), 1u);
    EXPECT_EQ(newestHistory(), "Canvas View Settings");
    undo();
    EXPECT_FALSE(project().showPanelName());
    EXPECT_TRUE(project().showPanelCamera());

    // On and off again: the name ends hidden, as the undo left it, while the history holds two
    // entries, because a toggle back to the old value is still recorded.
    trigger("Panel Name");
    trigger("Panel Name");
    EXPECT_EQ(historySize(), 2u);
    EXPECT_FALSE(project().showPanelName());

    // Occurrence 1 is the guides' entry; the overlays have a "Show All" of their own that comes
    // first.
    trigger("Show All", 1);
    EXPECT_TRUE(project().showCanvasOrigin() && project().showActionSafeRegion() && project().showTitleSafeRegion());
    trigger("Title Safe Region");
    EXPECT_FALSE(project().showTitleSafeRegion());
    trigger("Hide All", 1);
    EXPECT_FALSE(project().showCanvasOrigin() || project().showActionSafeRegion());
    EXPECT_EQ(lastEvent(), "MenuViewportCanvas:CanvasHide=AllGuides");
    // The ticks are read after a fresh opening update. Panel Camera is still ticked because hiding
    // all guides leaves the overlays alone.
    menu->updateMenuShow();
    EXPECT_FALSE(menu->item("Canvas Origin")->isChecked());
    EXPECT_TRUE(menu->item("Panel Camera")->isChecked());
}

TEST_F(ViewMenuTest, ZoomFitAndRotationChangeTheViewSettings) {
    // Fit must be on at the start, or the check that zooming in switches it off would prove
    // nothing.
    ASSERT_TRUE(view().fitView());
    trigger("&Zoom In");
    EXPECT_FALSE(view().fitView());
    EXPECT_GT(view().zoom(), 1.0f);
    // One step in and two steps out leave the zoom below 1, which gives Actual Pixels a value to
    // correct.
    trigger("&Zoom Out");
    trigger("&Zoom Out");
    EXPECT_LT(view().zoom(), 1.0f);
    trigger("&Actual Pixels");
    EXPECT_EQ(view().zoom(), 1.0f);
    trigger("&Fit View Mode");
    EXPECT_TRUE(view().fitView());
    EXPECT_EQ(lastEvent(), "MenuViewportCanvas:CanvasView=FitView");
    // A step is an eighth of pi, about 0.3927. Eight steps reach pi, and the ninth, which would
    // give about 3.534, is held there. The step left then gives about 2.749, so the surplus turn
    // was not stored.
    for (int i = 0; i < 9; ++i) trigger("&Rotate Right");
    EXPECT_FLOAT_EQ(view().rotate(), 3.1415927f);
    trigger("&Rotate Left");
    EXPECT_FLOAT_EQ(view().rotate(), 3.1415927f - 0.39269908f);
    trigger("&Rotate Reset");
    EXPECT_EQ(view().rotate(), 0.0f);
    EXPECT_EQ(lastEvent(), "MenuViewportCanvas:CanvasView=RotateReset");
    // Each workspace layout keeps its own view settings.
    EXPECT_EQ(menu->viewSettings(), workspace->workspaceGL()->glWidgetCanvasGLSettings("Canvas"));
    // Zoom, fit and rotation are view state and stay out of the undo history, unlike the overlays
    // and guides.
    EXPECT_TRUE(workspace->undoQueue().empty());
}

TEST_F(ViewMenuTest, ViewTogglesAndPreferencesFlipAndTick) {
    // The value is a function of the fixture, not a stored bool, so one row can read the setting
    // before and after the trigger.
    struct Row {
        const char* text;
        std::function<bool(ViewMenuTest&)> value;
        const char* event;
    };
    const Row rows[] = {
        {"&Show Grids", [](ViewMenuTest& t) { return t.view().showGrids(); }, "CanvasShow=Grids"},
        {"&Show Light Box", [](ViewMenuTest& t) { return t.view().showLightBox(); }, "CanvasShow=LightBox"},
        {"&Show Onion Skin Previous", [](ViewMenuTest& t) { return t.view().showOnionPrev(); },
         "CanvasShow=OnionskinPrev"},
        {"&Show Onion Skin Next", [](ViewMenuTest& t) { return t.view().showOnionNext(); }, "CanvasShow=OnionskinNext"},
        {"Edit Selection in Quick Mask Mode", [](ViewMenuTest& t) { return t.view().showQuickMask(); },
         "CanvasSelect=QuickMask"},
        {"Rulers", [](ViewMenuTest& t) { return t.prefs().showRulers(); }, "CanvasShow=Rulers"},
        {"Layer Boundaries", [](ViewMenuTest& t) { return t.prefs().showLayerBoundaries(); },
         "CanvasShow=LayerBoundaries"},
        {"Show", [](ViewMenuTest& t) { return t.prefs().showScroll(); }, "CanvasView=ShowScroll"},
        {"Enable", [](ViewMenuTest& t) { return t.prefs().enableScroll(); }, "CanvasView=EnableScroll"},
        {"Exterior Scroll", [](ViewMenuTest& t) { return t.prefs().exteriorScroll(); }, "CanvasView=ExteriorScroll"},
    };
    for (const Row& row : rows) {
        // Comparing with the earlier value makes the test independent of each setting's default.
        // The tick is then checked against the new value.
        const bool before = row.value(*this);
        trigger(row.text);
        EXPECT_NE(row.value(*this), before) << row.text;
        EXPECT_EQ(lastEvent(), std::string("MenuViewportCanvas:") + row.event);
        menu->updateMenuShow();
        EXPECT_EQ(menu->item(row.text)->isChecked(), row.value(*this)) << row.text;
    }
    // The onion skins select the current panel again; nothing enters the history.
    EXPECT_TRUE(workspace->undoQueue().empty());
    ASSERT_TRUE(workspace->panel());
}

TEST_F(ViewMenuTest, QuickMaskViewSettingsWriteOnlyWhenAccepted) {
    // A refused dialog still records its event. After the accepted one the hook's value must stand
    // in the preferences; 0.25 is exact in binary, so plain equality will do.
    acceptQuickMask = false;
    trigger("Quick Mask View Settings...");
    EXPECT_EQ(lastEvent(), "MenuViewportCanvas:CanvasSelect=QuickMaskViewSettings");
    acceptQuickMask = true;
    trigger("Quick Mask View Settings...");
    EXPECT_EQ(prefs().quickMaskOpacity(), 0.25f);
}

TEST_F(ViewMenuTest, EntriesFollowTheViewport) {
    menu->updateMenuShow();
    EXPECT_TRUE(menu->isEnabled());
    for (const char* text : {"Hand", "Distort Transform", "&Zoom In", "&Show Grids", "Default"})
        EXPECT_TRUE(menu->item(text)->isEnabled()) << text;
    // Mode 2 is the stage viewport. The closing update is called here, not the opening one, so
    // entries that it does not touch are seen with the state the opening in the canvas viewport
    // gave them.
    workspace->setViewportMode(2, false);
    menu->updateMenuHide();
    for (const char* text : {"&Zoom In", "&Fit View Mode", "&Show Grids", "&Show Light Box",
                             "Edit Selection in Quick Mask Mode", "&Show Onion Skin Next"})
        EXPECT_FALSE(menu->item(text)->isEnabled()) << text;
    for (const char* title :
         {"Tools", "Favourites", "Mode", "Show Overlays", "Show Guides", "Show Extras", "Scroll Bars Settings"})
        EXPECT_FALSE(menu->subMenu(title)->isEnabled()) << title;
    // Rotation is never switched; Distort and the mode entries keep the last
    // opening's state.
    for (const char* text : {"&Rotate Right", "&Rotate Left", "&Rotate Reset", "Distort Transform", "Default"})
        EXPECT_TRUE(menu->item(text)->isEnabled()) << text;

    // With no panel the menu as a whole is disabled, whatever its entries say.
    workspace->setPanel(nullptr, false, false, false, false);
    menu->updateMenuShow();
    EXPECT_FALSE(menu->isEnabled());
}

TEST_F(ViewMenuTest, UnwiredOptionMenusStandDisabled) {
    menu->updateMenuShow();
    for (const char* title : {"View Settings", "Onion Skin Settings", "Light Box Settings", "Grids Settings"}) {
        ASSERT_NE(menu->subMenu(title), nullptr) << title;
        EXPECT_FALSE(menu->subMenu(title)->isEnabled()) << title;
    }
    // The hook is set before a second menu is built, since the fixture's menu was made without it.
    // The fixture's destructor clears this hook too.
    QWorkspaceViewportCanvasMenu::hooks().makeGridsOptionsMenu = [](int kind, const QString& title, QWidget* parent) {
        auto* grids = new QMenu(title, parent);
        grids->addAction(QString("kind %1").arg(kind));
        return grids;
    };
    // A local menu with the window as parent is fine: it is destroyed at the end of the test,
    // before the window, and takes itself off the window's list of children.
    QWorkspaceViewportCanvasMenu wired(&window, workspace);
    wired.updateMenuShow();
    ASSERT_TRUE(wired.subMenu("Grids Settings")->isEnabled());
    // The text carries the kind the menu passed to the hook, so the argument is checked along with
    // the wiring.
    EXPECT_EQ(wired.subMenu("Grids Settings")->actions().front()->text(), "kind 0");
}

TEST_F(ImageViewMenuTest, TheImageProductHasCropAndNoStoryboardEntries) {
    ASSERT_NE(menu->item("Crop Image"), nullptr);
    EXPECT_EQ(menu->item("Crop Image")->shortcut(), QKeySequence("C"));
    for (const char* text : {"Default", "Panel Name", "Canvas Origin", "&Show Onion Skin Next"})
        EXPECT_EQ(menu->item(text), nullptr) << text;
    for (const char* title : {"Mode", "View Settings", "Show Overlays", "Show Guides", "Onion Skin Settings"})
        EXPECT_EQ(menu->subMenu(title), nullptr) << title;
    trigger("Crop Image");
    EXPECT_EQ(tools().currentTool(), CanvasToolMode::Crop);
}

// The menus as the main window's bar holds them: their keys reach the
// document while the canvas viewport shows and stop in the stage viewport.
TEST_F(ViewMenuTest, TheBarsMenusAnswerTheirKeys) {
    QWorkspaceMenuBar* bar = workspace->menuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(dynamic_cast<QWorkspaceViewportCanvasMenu*>(bar->viewportCanvasMenu()), nullptr);
    ASSERT_NE(bar->canvasMenu(), nullptr);
    // Only the bar's menus hold keys in this window.
    delete menu;
    // Cleared so that the fixture's destructor does not delete it again. From here on view() and
    // trigger() must not be used.
    menu = nullptr;
    // The text tool greys the canvas menu, and a disabled menu's keys would not answer, so that
    // mode is put off first.
    bar->setTextToolMode(false);
    bar->updateViewportMenus(1);
    bar->updateMenus();
    window.show();
    window.activateWindow();
    // Qt delivers window shortcuts in the active window, so the key clicks below would be lost if
    // sent before activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 60000));

    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(newestHistory(), "Rectangle Selection");
    QTest::keyClick(&window, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(newestHistory(), "Change Layers Visibility");
    // The views hand their single keys to the bar.
    bar->activateShortcut(QKeySequence("B"), 2);
    EXPECT_EQ(tools().currentTool(), CanvasToolMode::Paint);
    bar->activateShortcut(QKeySequence("Q"), 13);
    EXPECT_TRUE(workspace->workspaceGL()->glWidgetCanvasGLSettings("Canvas")->showQuickMask());

    workspace->setViewportMode(2, false);
    bar->updateViewportMenus(2);
    // Taken after the switch to the stage viewport, so an unchanged count shows that the comma
    // key, which made an entry a moment ago, now does nothing.
    const size_t entries = historySize();
    QTest::keyClick(&window, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(historySize(), entries) << "Hide Layers is off in the stage viewport";
    bar->activateShortcut(QKeySequence("E"), 3);
    // Paint is the tool that "B" chose earlier; "E" has to leave it in place.
    EXPECT_EQ(tools().currentTool(), CanvasToolMode::Paint);
}

TEST_F(ViewMenuTest, TheTextToolGreysTheDrawingMenus) {
    QWorkspaceMenuBar* bar = workspace->menuBar();
    // The entry is triggered on the fixture's menu, yet the bar's menus change without an update
    // call from the test, so the bar has to follow the tool itself.
    trigger("Text Editor");
    EXPECT_FALSE(bar->canvasMenu()->isMenuEnabled());
    EXPECT_TRUE(bar->fileMenu()->isMenuEnabled());
    trigger("Hand");
    EXPECT_TRUE(bar->canvasMenu()->isMenuEnabled());
    EXPECT_TRUE(bar->viewportCanvasMenu()->isMenuEnabled());
}

// In the image product the Selection and Effects menus stand in the bar and
// follow the viewport like the others.
TEST_F(ImageViewMenuTest, TheImageBarsSelectionAndEffectsFollowTheViewport) {
    QWorkspaceMenuBar* bar = workspace->menuBar();
    // The bar hands the menus out under a more general type; item() is reached through the
    // concrete one. A null cast means the bar holds no such menu.
    auto* selection = dynamic_cast<QWorkspaceCanvasSelectionMenu*>(bar->canvasSelectionMenu());
    auto* effects = dynamic_cast<QWorkspaceCanvasEffectsMenu*>(bar->canvasEffectsMenu());
    ASSERT_NE(selection, nullptr);
    ASSERT_NE(effects, nullptr);
    // The enabled states are checked first in the canvas viewport, so the disabled ones later are
    // a change and not a state that was there from the start.
    bar->updateMenus();
    EXPECT_TRUE(selection->item("Deselect All")->isEnabled());
    EXPECT_TRUE(effects->item("Invert")->isEnabled());
    workspace->setViewportMode(2, false);
    bar->updateViewportMenus(2);
    bar->updateMenus();
    for (const char* text : {"Select Canvas Area", "Select Layers Area", "Select Layers Opacity",
                             "Selection Inverse Canvas Area", "Selection Inverse Layer Area", "Deselect All"})
        EXPECT_FALSE(selection->item(text)->isEnabled()) << text;
    EXPECT_FALSE(effects->item("Invert")->isEnabled());
}

namespace {
// Every key of every entry of the bar, with where it sits and the view it
// acts in: the canvas menus' entries in the canvas view, the stage menus' in
// the stage view, each View menu in its own; the rest everywhere (an empty
// view), but for the entry the bar greys in the stage view, whose key
// duplicates stage objects there. A key may stand once in each view.
void collectKeys(QMenu* menu, const QString& where, const QString& view,
                 std::map<QKeySequence, std::vector<std::pair<QString, QString>>>& keys) {
    for (QAction* action : menu->actions()) {
        // An action that opens a submenu is followed, not counted. The submenu inherits the view
        // of the top menu, and its title joins the path, so a place names the whole way to an
        // entry.
        if (action->menu()) {
            collectKeys(action->menu(), where + "/" + action->menu()->title(), view, keys);
            continue;
        }
        const QString place = where + "/" + action->text();
        // The path is matched with its ampersands, as the titles carry them. If one of these
        // titles changes, the entry falls back to the view of its menu and its key can be reported
        // as a clash.
        const QString scoped = place.endsWith("/&Duplicate Panels/Increment &Panel Number") ? "canvas" : view;
        // An action can have more than one key, and each is entered separately, so an alternative
        // key is checked as strictly as the first.
        for (const QKeySequence& key : action->shortcuts()) keys[key].emplace_back(place, scoped);
    }
}

QString viewOf(QWorkspaceMenuBar::MenuId id) {
    using M = QWorkspaceMenuBar::MenuId;
    // An empty name means the menu's keys act in every view. A new menu id lands there by default,
    // which is the strictest case: its keys may not repeat in any view.
    switch (id) {
        case M::Canvas:
        case M::CanvasSelection:
        case M::CanvasEffects:
        case M::ViewportCanvas: return "canvas";
        case M::Stage:
        case M::ViewportStage: return "stage";
        case M::ViewportNone: return "welcome";
        default: return QString();
    }
}

void expectEveryKeyOnce(QWorkspaceMenuBar& bar) {
    std::map<QKeySequence, std::vector<std::pair<QString, QString>>> keys;
    for (int id = 0; id < QWorkspaceMenuBar::menuIdCount; ++id) {
        const auto menuId = QWorkspaceMenuBar::MenuId(id);
        QWorkspaceMenu* menu = bar.menu(menuId);
        // A bar need not have every menu, as the products differ; an id without one is passed
        // over.
        if (!menu) continue;
        // The id joins the title so that the report can tell apart two menus with the same title.
        collectKeys(menu, menu->title() + QString::number(id), viewOf(menuId), keys);
    }
    for (const auto& [key, places] : keys) {
        std::map<QString, int> perView;
        int outsideViews = 0;
        // The conditional yields a reference to one of the two counters, and the map starts a new
        // view at 0.
        for (const auto& [place, view] : places) (view.isEmpty() ? outsideViews : perView[view]) += 1;
        // Starting from the places outside the views also catches a key that stands twice there
        // and in no view at all.
        int most = outsideViews;
        // A key outside the views competes in each view, so it is added to every count. One place
        // in canvas and one in stage give 1 and pass; one outside and one in canvas give 1 + 1 = 2
        // and fail.
        for (const auto& [view, count] : perView) most = std::max(most, outsideViews + count);
        QStringList names;
        for (const auto& [place, view] : places) names << place;
        EXPECT_LE(most, 1) << key.toString().toStdString() << ": " << names.join(", ").toStdString();
    }
}
} // namespace

// The default product's bar, with the menus as the workspace builds them; the fixture's own menu
// is not part of the bar and is not counted.
TEST_F(ViewMenuTest, EveryShortcutOfTheStoryboardBarStandsOnce) { expectEveryKeyOnce(*workspace->menuBar()); }

// The image bar holds a different set of entries, such as Crop Image on "C", so its keys need a
// check of their own.
TEST_F(ImageViewMenuTest, EveryShortcutOfTheImageBarStandsOnce) { expectEveryKeyOnce(*workspace->menuBar()); }
