// The Stage and Stage View menus on the program's workspace and menu bar:
// what they enable and tick from the document, the commands and settings
// their entries change, and the Alembic export through a stand-in plug-in.
// The stage view is built without a GL context: its layout, panes and
// cameras work without drawing.
#include "ApplicationPlugins.h"
#include "MenuTestSupport.h"
#include "PluginLoader.h"
#include "ProjectSettings.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "StageEntryDecal.h"
#include "StageEntryLight.h"
#include "StageEntryModel.h"
#include "StageMaterial.h"
#include "StagePreferences.h"
#include "StageToolsSettings.h"
#include "UI/Workspaces/QStageGLWidget.h"
#include "UI/Workspaces/QStageToolbarWidget.h"
#include "UI/Workspaces/QWorkspaceToolbarWidget.h"
#include <QToolButton>
#include "UI/Workspaces/QStageViewWidget.h"
#include "UI/Workspaces/QWorkspaceStageMenu.h"
#include "UI/Workspaces/QWorkspaceViewportStageMenu.h"
#include "UI/Workspaces/WorkspaceGL.h"
#include <QSettings>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "QuillTestPaths.h"
#include "../core/LogCapture.h"
#include "UI/Workspaces/QStageViewToolbarWidget.h"
#include <functional>

namespace {

using MenuId = QWorkspaceMenuBar::MenuId;
using StageMenuRules::StageItem;

struct StageMenus : menutest::MenuWorkspace {
    StageMenus() {
        QSettings().remove("UI");
        ok = newProject("Staged");
        if (!ok) return;
        workspace->setViewportMode(2, false);
        stage = workspace->panel()->stage(true);
        ok = stage != nullptr;
        QWorkspaceStageMenu::alembicExporter() = [this]() { return exporter ? exporter() : nullptr; };
    }
    ~StageMenus() {
        QWorkspaceStageMenu::alembicExporter() = nullptr;
        delete view;
        if (gl) workspace->setWorkspaceGL(nullptr);
    }
    // The stage view, as the workspace has it once the stage was shown.
    void buildView() {
        gl = std::make_shared<WorkspaceGL>(nullptr, workspace);
        workspace->setWorkspaceGL(gl);
        view = new QStageViewWidget(workspace, nullptr, nullptr, &window);
        gl->adoptStageView(nullptr, nullptr, view);
    }
    QWorkspaceStageMenu& stageMenu() { return menu<QWorkspaceStageMenu>(MenuId::Stage); }
    QWorkspaceViewportStageMenu& viewMenu() { return menu<QWorkspaceViewportStageMenu>(MenuId::ViewportStage); }
    template <class Entry>
    std::shared_ptr<Entry> add(const std::string& label) {
        auto entry = std::make_shared<Entry>(label);
        stage->addEntryToRoot(entry);
        return entry;
    }
    void select(std::initializer_list<std::shared_ptr<StageEntry>> entries) {
        stage->stageEntriesSelected().clear();
        for (const auto& e : entries) stage->stageEntriesSelected().push_back(e->uuid());
    }
    // One letter per Stage menu entry that is enabled, as in the rules test.
    std::string enabled() {
        const char letters[] = "CRTKDGUMNXASLIEPB";
        std::string out;
        for (int i = 0; i < StageMenuRules::stageItemCount; ++i) {
            QAction* a = stageMenu().item(StageItem(i));
            out += a && a->isEnabled() ? letters[i] : '.';
        }
        return out;
    }
    size_t undoCount() { return workspace->undoQueue().size(); }

    bool ok = false;
    Stage* stage = nullptr;
    std::shared_ptr<WorkspaceGL> gl;
    QStageViewWidget* view = nullptr;
    std::function<std::shared_ptr<ModelExportBase>()> exporter;
};

std::string read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// The real menu over real selections: the last selected entry decides the
// entry rules, and the hide rule enables everything in the stage view
// only. Tween and track stay greyed until their dialogs are wired.
TEST(StageMenu, EnablesFromViewportSelectionAndMaterial) {
    StageMenus w;
    ASSERT_TRUE(w.ok);
    auto model = w.add<StageEntryModel>("Chair");
    auto light = w.add<StageEntryLight>("Lamp");
    auto decal = w.add<StageEntryDecal>("Poster");
    w.exporter = [] { return std::shared_ptr<ModelExportBase>(); };
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<StageEntry>> selection;
        bool material;
        int viewport;
        const char* onShow;
        const char* onHide;
    };
    // Without the development features there is no Decals sub-menu (E).
    const Case cases[] = {
        {"nothing", {}, false, 2, ".......MN...LI...", "CR..DGUMNXASLI.P."},
        {"a model", {model}, false, 2, "CR..DGUMN..SLI.P.", "CR..DGUMNXASLI.P."},
        {"light then model, a material", {light, model}, true, 2, "CR..DGUMNXASLI.P.", "CR..DGUMNXASLI.P."},
        {"model then light, a material", {model, light}, true, 2, "CR..DGUMNX..LI.P.", "CR..DGUMNXASLI.P."},
        // A decal is no model: neither material entry takes it.
        {"a decal, a material", {decal}, true, 2, "CR..DGUMNX..LI.P.", "CR..DGUMNXASLI.P."},
        {"a model in the canvas view", {model}, true, 1, ".................", "................."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.workspace->setViewportMode(c.viewport, false);
        w.stage->stageEntriesSelected().clear();
        for (const auto& e : c.selection) w.stage->stageEntriesSelected().push_back(e->uuid());
        w.stage->setStageMaterialSelected(c.material ? "default" : "");
        w.stageMenu().updateMenuShow();
        EXPECT_EQ(w.enabled(), c.onShow);
        w.stageMenu().updateMenuHide();
        EXPECT_EQ(w.enabled(), c.onHide);
    }
    // With the dialogs wired, tween and track follow the stage view.
    QWorkspaceStageMenu::tweenTrackHook() = [](QWorkspaceWidget*, bool) {};
    w.workspace->setViewportMode(2, false);
    w.stageMenu().updateMenuShow();
    EXPECT_EQ(w.enabled().substr(2, 2), "TK");
    QWorkspaceStageMenu::tweenTrackHook() = nullptr;
}

// Ctrl+G in the stage view groups even with nothing selected; outside it
// the Stage menu's keys do nothing. Reset Transform acts on the first
// selected entry, the one its enable rule looks at.
TEST(StageMenu, KeysActInTheStageViewAndOneEntryActionsTakeTheFirst) {
    StageMenus w;
    ASSERT_TRUE(w.ok);
    QAction* group = w.stageMenu().item(StageItem::Group);
    ASSERT_EQ(group->shortcut(), QKeySequence("Ctrl+G"));
    w.bar().updateViewportMenus(2);
    const size_t before = w.undoCount();
    group->trigger();
    EXPECT_EQ(w.undoCount(), before + 1);
    w.workspace->setViewportMode(1, false);
    w.bar().updateViewportMenus(1);
    group->trigger();
    EXPECT_EQ(w.undoCount(), before + 1) << "greyed outside the stage view";

    w.workspace->setViewportMode(2, false);
    auto first = w.add<StageEntryModel>("First");
    auto second = w.add<StageEntryModel>("Second");
    first->setTranslation(G3D::Vector3(1, 2, 3));
    second->setTranslation(G3D::Vector3(4, 5, 6));
    w.select({first, second});
    ASSERT_TRUE(w.click(&w.stageMenu(), {"Reset Model Transform"}));
    EXPECT_EQ(first->translation(), G3D::Vector3(0, 0, 0));
    EXPECT_EQ(second->translation(), G3D::Vector3(4, 5, 6));
}

// "Open High Quality cameras in Fast quality": showing the panel in the
// stage view turns its panel and edit cameras from High to Fast Quality,
// and leaves them alone with the preference off or another mode set.
TEST(StageMenu, TheFastQualityPreferenceTurnsHighQualityCamerasWhenThePanelShows) {
    struct Case {
        bool preference;
        StageEntryCameraRenderMode before, after;
    } cases[] = {
        {true, StageEntryCameraRenderModeHighQuality, StageEntryCameraRenderModeFastQuality},
        {false, StageEntryCameraRenderModeHighQuality, StageEntryCameraRenderModeHighQuality},
        {true, StageEntryCameraRenderModeWireframe, StageEntryCameraRenderModeWireframe},
    };
    StageMenus w;
    ASSERT_TRUE(w.ok);
    w.buildView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preference);
        w.app.preferences()->stage()->setHighQualityRenderingOverride(c.preference);
        for (const auto& camera : {w.stage->panelCamera(), w.stage->editCamera()})
            camera->setCameraRenderMode(c.before);
        w.workspace->setPanel(w.workspace->panel(), false, false, false, false);
        EXPECT_EQ(w.stage->panelCamera()->cameraRenderMode(), c.after);
        EXPECT_EQ(w.stage->editCamera()->cameraRenderMode(), c.after);
    }
    w.app.preferences()->stage()->setHighQualityRenderingOverride(false);
}

// New entries get unique labels; each is one undo step.
TEST(StageMenu, NewEntriesAreUndoableAndLabelledUniquely) {
    StageMenus w;
    ASSERT_TRUE(w.ok);
    auto labels = [&w](int type) {
        std::vector<std::string> found;
        for (const auto& [uuid, e] : w.stage->stageEntries())
            if (e && e->type() == type) found.push_back(e->label());
        std::sort(found.begin(), found.end());
        return found;
    };
    ASSERT_TRUE(w.click(&w.stageMenu(), {"Lights", "New Spotlight"}));
    ASSERT_TRUE(w.click(&w.stageMenu(), {"Lights", "New Spotlight"}));
    EXPECT_EQ(labels(StageEntryTypeLight), (std::vector<std::string>{"Untitled Spot Light", "Untitled Spot Light 1"}));
    ASSERT_TRUE(w.click(&w.stageMenu(), {"Nulls", "New Locator"}));
    const size_t materials = w.stage->stageMaterials().size();
    ASSERT_TRUE(w.click(&w.stageMenu(), {"Materials", "New Material"}));
    EXPECT_EQ(w.stage->stageMaterials().size(), materials + 1);
    const std::vector<std::string> events = w.takeEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "MenuStage:StageObjectAdd=LightSpot"), events.end());
    for (int i = 0; i < 4; ++i) w.workspace->undoCommand();
    EXPECT_TRUE(labels(StageEntryTypeLight).empty());
    EXPECT_EQ(w.stage->stageMaterials().size(), materials);
}

// The export through a stand-in of the Alembic plug-in that writes what it
// was handed. Without the plug-in the entry is greyed and says why.
TEST(StageMenu, AlembicExportOfTheSelectionThroughThePlugIn) {
    StageMenus w;
    ASSERT_TRUE(w.ok);
    auto chair = w.add<StageEntryModel>("Chair");
    auto lamp = w.add<StageEntryLight>("Lamp");
    QAction* abc = w.stageMenu().item(StageItem::ExportAlembic);

    w.select({chair});
    w.exporter = [] { return std::shared_ptr<ModelExportBase>(); };
    w.stageMenu().updateMenuShow();
    EXPECT_FALSE(abc->isEnabled());
    EXPECT_TRUE(abc->toolTip().contains("Alembic export plug-in")) << abc->toolTip().toStdString();

    const std::string folder = w.dir.path() + "/plugins";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(PluginLoader::libraryPath(QUILL_TEST_PLUGIN_DIR, "QuillTestMediaPlugin"),
                               PluginLoader::libraryPath(folder, "QuillPluginAlembic"));
    ApplicationPlugins plugins(folder, false);
    w.exporter = [&plugins] { return plugins.createAlembicExport(); };
    w.stageMenu().updateMenuShow();
    EXPECT_TRUE(abc->isEnabled());
    EXPECT_FALSE(abc->toolTip().contains("plug-in")) << abc->toolTip().toStdString();

    // Lamp first: the selection's order is the file's.
    w.select({lamp, chair});
    const std::string target = w.dir.path() + "/out/scene.abc";
    std::filesystem::create_directories(w.dir.path() + "/out");
    w.files->answers.push_back({target});
    abc->trigger();
    EXPECT_EQ(read(target), "archiveType=1\nexportPanelCamera=0\nexportStageObjects=1\nvisibilityAsZeroScale=0\n"
                            "entry=Lamp\nentry=Chair\n");
    EXPECT_EQ(QSettings().value("UI/FileDialogPaths/exportAlembic").toString().toStdString(), w.dir.path() + "/out/");
    EXPECT_TRUE(w.boxes->shown.empty());

    // A writer that fails says so, naming the file.
    w.files->answers.push_back({w.dir.path() + "/out/fail.abc"});
    abc->trigger();
    ASSERT_EQ(w.boxes->shown.size(), 1u);
    EXPECT_TRUE(w.boxes->shown.back().text.contains("fail.abc"));

    // Uuids that name no entry: a box, and no file dialog.
    w.stage->stageEntriesSelected() = {"gone"};
    const size_t calls = w.files->calls.size();
    abc->trigger();
    ASSERT_EQ(w.boxes->shown.size(), 2u);
    EXPECT_EQ(w.boxes->shown.back().text, "No Valid Stage Entry selected.\n");
    EXPECT_EQ(w.files->calls.size(), calls);
}

// Ticks come from the project's settings and the preferences; without a
// project the project ticks are off.
TEST(StageViewMenu, TicksFollowTheProjectAndThePreferences) {
    StageMenus w;
    ASSERT_TRUE(w.ok);
    ProjectSettings& s = *w.app.project()->settings();
    QWorkspaceViewportStageMenu& menu = w.viewMenu();
    s.setShowStagePanelName(false);
    ASSERT_TRUE(w.click(&menu, {"Show Overlays", "Panel Name"}));
    EXPECT_TRUE(s.showStagePanelName());
    menu.updateMenuShow();
    EXPECT_TRUE(menutest::entry(&menu, {"Show Overlays", "Panel Name"})->isChecked());

    // The menu's all-overlays pair leaves the tag colour, which it has no
    // entry for, alone; the guides are not touched.
    s.setShowStagePanelTagColor(true);
    s.setShowStageCanvasOrigin(true);
    ASSERT_TRUE(w.click(&menu, {"Show Overlays", "Show All 'Panel Camera' Overlays"}));
    ASSERT_TRUE(w.click(&menu, {"Show Overlays", "Hide All 'Panel Camera' Overlays"}));
    EXPECT_FALSE(s.showStagePanelName() || s.showStagePanelCamera() || s.showStageCanvasForgroundOverlay() ||
                 s.showStageCanvasBackgroundOverlay());
    EXPECT_TRUE(s.showStagePanelTagColor());
    EXPECT_TRUE(s.showStageCanvasOrigin());

    ASSERT_TRUE(w.click(&menu, {"High Quality Pass Mode", "Depth"}));
    EXPECT_EQ(s.showStageHighQualityPass(), StageHighQualityPass::Depth);
    menu.updateMenuShow();
    for (int pass = 0; pass < 9; ++pass) EXPECT_EQ(menu.passAction(pass)->isChecked(), pass == 3) << pass;

    StagePreferences& prefs = *w.app.preferences()->stage();
    const bool horizon = prefs.showHorizonLineOverlay();
    ASSERT_TRUE(w.click(&menu, {"Show Extras", "Viewport Horizon Line"}));
    EXPECT_EQ(prefs.showHorizonLineOverlay(), !horizon);

    ASSERT_TRUE(w.click(&menu, {"Tools", "Move Pivot"}));
    EXPECT_EQ(w.app.stageToolsSettings()->currentTool(), StageToolMode::MovePivot);
    menu.updateMenuShow();
    for (int i = 0; i < 7; ++i) EXPECT_EQ(menu.toolAction(i)->isChecked(), i == 4) << i;

    w.workspace->closeProject(false, false);
    menu.updateMenuShow();
    EXPECT_FALSE(menutest::entry(&menu, {"Show Overlays", "Panel Name"})->isChecked());
    for (int pass = 0; pass < 9; ++pass) EXPECT_FALSE(menu.passAction(pass)->isChecked()) << pass;
}

// The canvas overlays' textures are rendered only for an overlay that is
// shown without its texture: showing the guides, or another flag, renders
// none, however much an overlay already on lacks its texture. Both the
// menu and a pane's bar.
TEST(StageViewMenu, OnlyACanvasOverlayShownWithoutItsTextureRendersTheOverlays) {
    StageMenus w;
    ASSERT_TRUE(w.ok);
    w.buildView();
    ASSERT_NE(w.view->toolbar(0), nullptr);
    ProjectSettings& s = *w.app.project()->settings();
    s.setShowStageCanvasForgroundOverlay(false);
    s.setShowStageCanvasBackgroundOverlay(true);
    ASSERT_EQ(w.gl->canvasBackgroundOverlayTexture(), 0u);
    QWorkspaceViewportStageMenu& menu = w.viewMenu();
    const std::string rendered = "QWorkspaceWidget::generateCanvasStageOverlays ";
    auto renders = [&](const std::function<void()>& action) {
        LogCapture log;
        action();
        int n = 0;
        for (size_t at = log.text().find(rendered); at != std::string::npos; at = log.text().find(rendered, at + 1))
            ++n;
        return n;
    };
    const struct {
        const char* what;
        std::function<void()> action;
        int renders;
    } cases[] = {
        {"menu: all guides",
         [&] {
             ASSERT_TRUE(w.click(&menu, {"Show Guides", "Show All 'Panel Camera' Guides"}));
         },
         0},
        {"bar: all guides", [&] { w.view->toolbar(0)->setShowAllGuidesAction(); }, 0},
        {"menu: panel name",
         [&] {
             ASSERT_TRUE(w.click(&menu, {"Show Overlays", "Panel Name"}));
         },
         0},
        {"bar: canvas origin", [&] { w.view->toolbar(0)->setShowCanvasOriginAction(); }, 0},
        {"bar: all overlays", [&] { w.view->toolbar(0)->setShowAllOverlaysAction(); }, 1},
        {"menu: all overlays",
         [&] {
             ASSERT_TRUE(w.click(&menu, {"Show Overlays", "Show All 'Panel Camera' Overlays"}));
         },
         1},
    };
    for (const auto& c : cases) EXPECT_EQ(renders(c.action), c.renders) << c.what;
    // Switching the foreground overlay on renders; switching it off does not.
    s.setShowStageCanvasForgroundOverlay(false);
    EXPECT_EQ(renders([&] { w.view->toolbar(0)->setShowCanvasForgroundOverlayAction(); }), 1);
    EXPECT_EQ(renders([&] { w.view->toolbar(0)->setShowCanvasForgroundOverlayAction(); }), 0);
}

// Layout, Active View texts per layout, the active pane's camera and its
// quality, high quality through an orthographic camera too, by the menu
// entry and by its key alike, and a quality change marks the panel.
TEST(StageViewMenu, LayoutActiveViewCameraAndQuality) {
    StageMenus w;
    ASSERT_TRUE(w.ok);
    w.buildView();
    QWorkspaceViewportStageMenu& menu = w.viewMenu();
    struct Case {
        int layout;
        std::vector<QString> shown;
    };
    const Case cases[] = {{1, {"Left", "Right"}},
                          {2, {"Top", "Bottom"}},
                          {3, {"Top Left", "Top Right", "Bottom Left", "Bottom Right"}},
                          {0, {"Main Only"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        menu.layoutAction(c.layout)->trigger();
        EXPECT_EQ(w.view->layoutMode(), c.layout);
        menu.updateMenuShow();
        std::vector<QString> shown;
        for (QAction* a : qobject_cast<QMenu*>(menu.mainOnlyAction()->parent())->actions())
            if (a->isVisible()) shown.push_back(a->text());
        EXPECT_EQ(shown, c.shown);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(menu.layoutAction(i)->isChecked(), i == c.layout);
    }
    // Quad keeps the active pane; its tick follows.
    menu.layoutAction(3)->trigger();
    menu.activeViewAction(2)->trigger();
    EXPECT_EQ(w.view->activeView(), 2);
    menu.updateMenuShow();
    EXPECT_TRUE(menu.activeViewAction(2)->isChecked());
    EXPECT_FALSE(menu.activeViewAction(0)->isChecked());

    QStageGLWidget* pane = w.view->activeGLWidget();
    // Edit camera (perspective): fast quality.
    menu.cameraAction(1)->trigger();
    EXPECT_EQ(pane->viewCameraType(), 1);
    w.workspace->panel()->setChangedSinceSave(false);
    menu.qualityAction(2)->trigger();
    EXPECT_EQ(w.stage->editCamera()->cameraRenderMode(), StageEntryCameraRenderModeFastQuality);
    menu.qualityAction(3)->trigger();
    EXPECT_EQ(w.stage->editCamera()->cameraRenderMode(), StageEntryCameraRenderModeHighQuality);
    EXPECT_TRUE(w.workspace->panel()->changedSinceSave()) << "the camera record keeps the quality";

    // Top camera (orthographic): high quality is offered in the open menu
    // and set by its key between openings.
    menu.cameraAction(3)->trigger();
    menu.updateMenuShow();
    EXPECT_TRUE(menu.qualityAction(3)->isEnabled());
    EXPECT_FALSE(menu.removeRollAction()->isEnabled());
    menu.updateMenuHide();
    menu.qualityAction(0)->trigger();
    ASSERT_EQ(w.stage->topCamera()->cameraRenderMode(), StageEntryCameraRenderModeBoundingBox);
    w.bar().activateShortcut(QKeySequence("0"), 28 + 7 + 5 + 3);
    EXPECT_EQ(w.stage->topCamera()->cameraRenderMode(), StageEntryCameraRenderModeHighQuality);
    EXPECT_TRUE(menu.qualityAction(3)->isChecked());
}

// In the canvas view every stage-only entry is greyed, so the view keys do
// nothing through this menu; "t" belongs to Move Pivot alone.
TEST(StageViewMenu, StageOnlyEntriesFollowTheViewport) {
    StageMenus w;
    ASSERT_TRUE(w.ok);
    QWorkspaceViewportStageMenu& menu = w.viewMenu();
    for (int mode : {1, 2}) {
        w.workspace->setViewportMode(mode, false);
        w.bar().updateViewportMenus(mode);
        for (QAction* a : menu.stageOnlyItems()) EXPECT_EQ(a->isEnabled(), mode == 2) << a->text().toStdString();
    }
    EXPECT_EQ(menu.toolAction(4)->shortcut(), QKeySequence("t"));
    EXPECT_TRUE(menu.toolAction(5)->shortcut().isEmpty());
    EXPECT_TRUE(menu.showGridsAction()->shortcut().isEmpty());
}

// The stage strip of the toolbar row: its layout buttons show and set the
// stage view's layout, and do nothing without a stage; undo and redo follow
// the workspace's queues.
TEST(StageToolbar, LayoutButtonsAndUndoFollowTheWorkspace) {
    StageMenus w;
    ASSERT_TRUE(w.ok);
    w.buildView();
    auto* strip = qobject_cast<QStageToolbarWidget*>(w.workspace->toolbarWidget()->stageToolbar());
    ASSERT_NE(strip, nullptr);
    strip->layoutButton(1)->click();
    EXPECT_EQ(w.view->layoutMode(), 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(strip->layoutButton(i)->isChecked(), i == 1) << i;

    ASSERT_TRUE(w.click(&w.stageMenu(), {"Nulls", "New Group"}));
    strip->updateUI();
    EXPECT_TRUE(strip->undoButton()->isEnabled());
    EXPECT_FALSE(strip->redoButton()->isEnabled());
    strip->undoButton()->click();
    strip->updateUI();
    EXPECT_FALSE(strip->undoButton()->isEnabled());
    EXPECT_TRUE(strip->redoButton()->isEnabled());

    w.workspace->closeProject(false, false);
    strip->layoutButton(3)->click();
    EXPECT_EQ(w.view->layoutMode(), 1) << "no stage: the layout stays";
    EXPECT_FALSE(strip->layoutButton(3)->isChecked());
    EXPECT_TRUE(strip->layoutButton(1)->isChecked());
    const std::vector<std::string> events = w.takeEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "Toolbar:Stage=LayoutQuad"), events.end());
}
