// The application base, its shared state and the small interfaces.
#include "ApplicationPreferences.h"
#include "AssetsDirectory.h"
#include "BrushPresets.h"
#include "CanvasToolsSettings.h"
#include "ColorSwatches.h"
#include "FakeApplication.h"
#include "FakeCustomCursors.h"
#include "FakeFileAccessUtils.h"
#include "FakeWorkspace.h"
#include "PanelResolutionDefaults.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "StageEntryModel.h"
#include "StageToolsSettings.h"
#include "TestProject.h"
#include "BrushFolder.h"
#include "ColorSwatch.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <thread>

namespace {

TEST(Application, CurrentIsTheLiveObjectFromEveryThread) {
    EXPECT_EQ(Application::current(), nullptr);
    {
        FakeApplication app(ApplicationProduct::Daubmere);
        EXPECT_EQ(Application::current(), &app);
        EXPECT_EQ(CurrentApp(), &app);
        Application* seen = nullptr;
        std::thread([&] { seen = Application::current(); }).join();
        EXPECT_EQ(seen, &app);
        EXPECT_EQ(app.product(), ApplicationProduct::Daubmere);
        EXPECT_FALSE(app.appStoreBuild());
    }
    EXPECT_EQ(Application::current(), nullptr);
}

TEST(Application, InstallingAManagerOpensItsProject) {
    FakeApplication app;
    EXPECT_EQ(app.project(), nullptr);
    TestProject fixture;
    auto manager = std::make_unique<ProjectPanelManager>(nullptr, &fixture.project());
    app.setProjectPanelManager(manager.get(), true);
    EXPECT_EQ(app.projectPanelManager(), manager.get());
    EXPECT_EQ(app.project(), &fixture.project());
    app.setProjectPanelManager(nullptr, true);
    EXPECT_EQ(app.project(), nullptr);
    // The manager was not deleted.
    EXPECT_EQ(manager->project(), &fixture.project());
}

TEST(Application, SharedStateIsNeverEmptyAndResetsFillDefaults) {
    FakeApplication app;
    std::shared_ptr<CanvasToolsSettings>& tools = app.canvasToolsSettings();
    ASSERT_TRUE(tools);
    EXPECT_EQ(&tools, &app.canvasToolsSettings());
    ASSERT_TRUE(app.stageToolsSettings());
    tools->load("Canvas");
    tools->save("Canvas");

    ASSERT_TRUE(app.brushPresets());
    ASSERT_TRUE(app.quickBrushPresets());
    EXPECT_EQ(app.brushPresets()->textures(), app.brushTextures());
    EXPECT_TRUE(app.brushPresetsLoaded());
    app.resetBrushPresets();
    app.resetQuickBrushPresets();
    // The library the program ships in its resources folder.
    EXPECT_EQ(app.brushPresets()->brushes().size(), 8u);
    ASSERT_FALSE(app.brushPresets()->rootFolder()->children().empty());
    EXPECT_EQ(app.brushPresets()->rootFolder()->children().front()->label(), "Pencil");
    EXPECT_FALSE(app.quickBrushPresets()->brushes().empty());
    EXPECT_TRUE(app.brushPresets()->needSave());

    EXPECT_TRUE(app.colorSwatches()->colors().empty());
    app.resetColorSwatches();
    app.resetQuickColorSwatches();
    ASSERT_EQ(app.colorSwatches()->colors().size(), 20u);
    EXPECT_EQ(app.colorSwatches()->colors().front()->label(), "Black");
    EXPECT_EQ(app.quickColorSwatches()->colors().size(), 6u);
    // In place: a holder of the list sees the defaults.
    std::shared_ptr<ColorSwatches> held = app.colorSwatches();
    held->clear();
    app.resetColorSwatches();
    EXPECT_EQ(held->colors().size(), 20u);

    app.recentFiles().push_front({"Board", "/tmp/board.qmz"});
    EXPECT_EQ(app.recentFiles().front().second, "/tmp/board.qmz");
    EXPECT_TRUE(app.threadPool());
    EXPECT_TRUE(app.clipMutex());
}

TEST(Application, AssetFilesResolveByLibrary) {
    FakeApplication app;
    TestProject fixture;
    Project& project = fixture.project();
    project.setLocalAssetsFilePath("Assets");
    auto library = std::make_shared<AssetsDirectory>();
    library->uuid = "{lib-1}";
    library->path = "/data/props";
    project.externalAssetsFilePaths().push_back(library);
    ProjectPanelManager manager(nullptr, &project);

    struct Case {
        const char* library;
        const char* file;
        bool withProject;
        std::string folder;
        std::string full;
    } cases[] = {
        {"", "/abs/model.obj", false, "/abs", "/abs/model.obj"},
        {"local", "chair/chair.obj", true, fixture.folder() + "/Assets", fixture.folder() + "/Assets/chair/chair.obj"},
        {"local", "chair.obj", false, "", ""},
        {"{lib-1}", "box.obj", true, "/data/props", "/data/props/box.obj"},
        {"{lib-unknown}", "box.obj", true, "", ""},
        {"local", "", true, fixture.folder() + "/Assets", ""},
        // Names that leave their library count as missing.
        {"local", "../Story.qmz", true, fixture.folder() + "/Assets", ""},
        {"{lib-1}", "sub/../../etc/passwd", true, "/data/props", ""},
        {"{lib-1}", "/etc/passwd", true, "/data/props", ""},
        {"{lib-1}", "C:\\x.obj", true, "/data/props", ""},
        {"{lib-1}", "a..b/c.obj", true, "/data/props", "/data/props/a..b/c.obj"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.library) + " " + c.file);
        app.setProjectPanelManager(c.withProject ? &manager : nullptr, false);
        std::string folder = "stale", full = "stale";
        app.getAssetFilePath(c.library, c.file, folder, full);
        EXPECT_EQ(folder, c.folder);
        EXPECT_EQ(full, c.full);
    }
    // The primitives: the installation's own unless the project names some.
    std::string primitives;
    app.primitiveAssetsFilePath(primitives);
    EXPECT_NE(primitives.find("/Primitives"), std::string::npos);
    std::string given = "/my/primitives";
    app.primitiveAssetsFilePath(given);
    EXPECT_EQ(given, "/my/primitives");

    // A model entry resolves the same way, from worker threads too.
    app.setProjectPanelManager(&manager, false);
    FakeWorkspace workspace;
    auto model = std::make_shared<StageEntryModel>("Box");
    model->setReferenceLibrary("{lib-1}");
    model->setReferenceFilename("box.obj");
    std::string folder, full;
    std::thread([&] { workspace.getStageEntryModelReferenceFilePath(model, folder, full); }).join();
    EXPECT_EQ(full, "/data/props/box.obj");
    app.setProjectPanelManager(nullptr, false);
}

TEST(Application, PanelResolutionPresets) {
    FakeApplication app;
    const PanelResolutionDefaults& presets = app.panelResolutionDefaults();
    ASSERT_GT(presets.size(), 3u);
    EXPECT_EQ(presets.defaultIdx(1920, 1080), 0);
    const int uhd = presets.defaultIdx(3840, 2160);
    ASSERT_GE(uhd, 0);
    EXPECT_EQ(presets[size_t(uhd)].width, 3840);
    EXPECT_EQ(presets.defaultIdx(1921, 1080), -1);
    // Separators are never a match, not even for a zero size.
    EXPECT_EQ(presets.defaultIdx(0, 0), -1);
    for (size_t i = 0; i < presets.size(); ++i) {
        if (!presets[i].separator) {
            EXPECT_EQ(presets.defaultIdx(presets[i].width, presets[i].height), int(i));
        }
    }
}

TEST(FileAccessUtils, OneTypeFormsGoThroughTheMapForms) {
    FakeFileAccessUtils files;
    FileAccessUtils& access = files;
    files.answers = {{"/tmp/a.png"}, {}, {"/tmp/b.png", "/tmp/c.png"}, {"/tmp/out.jpg"}};
    std::string chosen;
    EXPECT_TRUE(access.openFile("/tmp", chosen, "png", "PNG Image", "Open"));
    EXPECT_EQ(chosen, "/tmp/a.png");
    EXPECT_FALSE(access.openFile("/tmp", chosen, "png", "PNG Image", "Open"));
    std::vector<std::string> many;
    EXPECT_TRUE(access.openFiles("/tmp", many, "png", "PNG Image", "Open"));
    EXPECT_EQ(many.size(), 2u);
    EXPECT_TRUE(access.saveFile("/tmp", chosen, "jpg", "JPEG Image", "Save"));
    ASSERT_EQ(files.calls.size(), 4u);
    EXPECT_EQ(files.calls[0].types, (std::map<std::string, std::string>{{"png", "PNG Image"}}));
    EXPECT_EQ(files.calls[3].operation, "saveFile");
    EXPECT_EQ(files.calls[3].types.at("jpg"), "JPEG Image");
}

TEST(FakeApplication, CountsNotificationsAndAnswersLikeTheProgram) {
    FakeApplication app;
    FakeWorkspace workspace;
    app.setWorkspace(&workspace);
    EXPECT_EQ(app.workspace(), &workspace);
    app.updateProject();
    app.updateProject();
    app.updateTools();
    EXPECT_EQ(app.notifications("updateProject"), 2);
    EXPECT_EQ(app.notifications("updateTools"), 1);
    app.shift = true;
    EXPECT_TRUE(app.shiftModifier());
    app.customCursors()->setDefaultToolCursor();
    EXPECT_EQ(app.cursors().currentCursor(), 23);
    app.customCursors()->popCursor();
    EXPECT_EQ(app.customCursors()->currentCursor(), 0);
    EXPECT_NE(app.qObject(), nullptr);
    ASSERT_NE(app.preferences(), nullptr);
    EXPECT_EQ(app.preferences(), &app.memoryPreferences());
    EXPECT_TRUE(app.preferences()->canvas());

    workspace.answers = {0, -1};
    EXPECT_EQ(workspace.showMessage(20, "Save", "Save changes?"), 0);
    EXPECT_EQ(workspace.showMessage(20, "Save", "Save changes?", "", "More"), -1);
    EXPECT_EQ(workspace.showMessage(0, "Done", "Done."), 1);
    ASSERT_EQ(workspace.messages().size(), 3u);
    EXPECT_EQ(workspace.messages()[1].informative, "More");
    workspace.runCommand(nullptr, "merge");
    workspace.undoCommand();
    EXPECT_TRUE(workspace.undoQueue().empty());
    EXPECT_EQ(workspace.redoQueue().size(), 1u);
    workspace.redoCommand();
    EXPECT_EQ(workspace.undoQueue().size(), 1u);
    EXPECT_NE(workspace.qWidget(), nullptr);
}

} // namespace
