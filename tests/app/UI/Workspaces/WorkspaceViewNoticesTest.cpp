// The workspace's view notices and stage checks with a workspace GL object
// that has no context: tile notices queue where they must, the GUI-thread
// slots always give their semaphore token back, and the stage asset check
// and stage layer regeneration ask the person through the box presenter.
#include "ApplicationPreferences.h"
#include "Canvas.h"
#include "DrawGLCanvas.h"
#include "FakeApplication.h"
#include "FakeFileAccessUtils.h"
#include "GenerateGLCanvasTileTextures.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "QFileAccessUtils.h"
#include "Stage.h"
#include "StageEntryModel.h"
#include "TempDir.h"
#include "Tile.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceGL.h"
#include "ScriptedWorkspaceBoxes.h"
#include "UI/Workspaces/WorkspaceMessage.h"
#include <QMainWindow>
#include <deque>
#include <gtest/gtest.h>

namespace {

int tileKey(int x, int y) { return (x & 0xFFFF) << 16 | (y & 0xFFFF); }

struct ViewNoticesTest : ::testing::Test {
    ViewNoticesTest() {
        workspace = new QWorkspaceWidget(&window);
        window.setCentralWidget(workspace);
        auto presenter = std::make_unique<ScriptedBoxes>();
        presenter->defaultAnswer = 0;
        boxes = presenter.get();
        workspace->setMessagePresenter(std::move(presenter));
        app.setWorkspace(workspace);
        setProgramFileAccess(files);
        app.preferences()->setAutoSaveSeconds(0);
    }
    ~ViewNoticesTest() override {
        if (app.project()) workspace->closeProject(false, false);
        delete workspace;
        app.setWorkspace(nullptr);
        setProgramFileAccess(nullptr);
    }
    // A GL object without a context: its renderers and generators exist,
    // nothing draws.
    WorkspaceGL& gl() {
        if (!workspace->workspaceGL()) workspace->setWorkspaceGL(std::make_shared<WorkspaceGL>(nullptr, workspace));
        return *workspace->workspaceGL();
    }
    bool openProject() {
        NewProjectRequest r;
        r.name = "Stage";
        r.parentFolder = dir.path();
        r.width = 64;
        r.height = 48;
        return workspace->newProject(r);
    }

    quilltest::TempDir dir{"quill-view-notices"};
    FakeApplication app;
    QMainWindow window;
    QWorkspaceWidget* workspace;
    ScriptedBoxes* boxes;
    std::shared_ptr<FakeFileAccessUtils> files = std::make_shared<FakeFileAccessUtils>();
};

} // namespace

// The view's generator takes every notice while its renderer exists; a split
// pane's only those of the canvas it shows. A group queues everything below
// it, down to a grandchild.
TEST_F(ViewNoticesTest, TileNoticesQueueForTheViewAndTheSplitPaneOfTheirCanvas) {
    Canvas shown(512, 512), other(512, 512);
    auto split = std::make_shared<GenerateGLCanvasTileTextures>();
    gl().splitTileTextureGenerators()[other.uuid()] = split;
    GenerateGLCanvasTileTextures& view = *gl().tileTextureGenerator();

    workspace->updateCanvasTiles(&shown, {tileKey(0, 0), tileKey(1, 0)});
    EXPECT_EQ(view.queuedCount(), 2u);
    EXPECT_EQ(split->queuedCount(), 0u);
    workspace->updateCanvasTile(&other, tileKey(2, 2));
    EXPECT_EQ(view.queuedCount(), 3u);
    EXPECT_EQ(split->queuedCount(), 1u);

    auto group = std::make_shared<Layer>("Group", LayerType::Group);
    auto paint = std::make_shared<Layer>("Paint");
    auto inner = std::make_shared<Layer>("Inner", LayerType::Group);
    auto deep = std::make_shared<Layer>("Deep");
    paint->getTileCreateIfNull(3, 0)->empty = false;
    deep->getTileCreateIfNull(3, 3)->empty = false;
    inner->children().push_back(deep);
    group->children().push_back(paint);
    group->children().push_back(inner);
    workspace->updateCanvasLayer(&other, group);
    EXPECT_EQ(split->queuedCount(), 3u);
    workspace->updateCanvasLayer(&other, nullptr);
    EXPECT_EQ(split->queuedCount(), 3u);

    // Without the view's renderer only the split pane is fed.
    gl().drawGLCanvas().reset();
    const size_t before = view.queuedCount();
    workspace->updateCanvasAll(&other);
    EXPECT_EQ(view.queuedCount(), before);
    EXPECT_EQ(split->queuedCount(), 16u);
    // A null canvas is no notice at all.
    workspace->updateCanvasTile(nullptr, tileKey(9, 9));
    EXPECT_EQ(split->queuedCount(), 16u);
}

// Worker threads take the semaphore's token before asking; each slot gives
// it back whatever it was asked with.
TEST_F(ViewNoticesTest, SlotsGiveTheTokenBackOnEveryPath) {
    QSemaphore& semaphore = workspace->mainThreadSemaphore();
    ASSERT_EQ(semaphore.available(), 1);
    auto layer = std::make_shared<Layer>("L");
    layer->getTileCreateIfNull(0, 0)->empty = false;
    std::shared_ptr<Layer> noLayer;
    std::shared_ptr<Panel> panel = std::make_shared<Panel>();
    std::shared_ptr<Panel> noPanel;
    const std::vector<std::function<void()>> calls = {
        [&] { workspace->generateLayerPreviewSlot(&layer); },
        [&] { workspace->generateLayerPreviewSlot(nullptr); },
        [&] { workspace->generatePanelPreviewSlot(&noPanel); },
        [&] { workspace->generatePanelStageLayerSlot(&panel, &noLayer); },
        [&] { workspace->generatePanelStageLayerSlot(nullptr, nullptr); },
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        semaphore.acquire();
        calls[i]();
        EXPECT_EQ(semaphore.available(), 1) << i;
    }
    EXPECT_TRUE(layer->thumbnailImage() != nullptr);
    // Rendered or not, the stage layer request answers false.
    EXPECT_FALSE(workspace->generatePanelStageLayer(panel));
    gl();
    EXPECT_FALSE(workspace->generatePanelStageLayer(panel));
}

TEST_F(ViewNoticesTest, MissingModelFilesAreListedOrCountedAndThePersonDecides) {
    EXPECT_FALSE(workspace->checkStageAssets(nullptr));
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].icon, WorkspaceMessage::Icon::Critical);
    EXPECT_EQ(boxes->shown[0].text, "Panel stage failed to load:\n");

    ASSERT_TRUE(openProject());
    std::shared_ptr<Panel> panel = workspace->panel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(workspace->checkStageAssets(panel));
    Stage* stage = panel->stage(true);
    ASSERT_NE(stage, nullptr);
    auto addMissing = [&](int n) {
        for (int i = 0; i < n; ++i) {
            auto model = std::make_shared<StageEntryModel>("Model " + std::to_string(stage->stageEntries().size()));
            model->setReferenceFilename(i % 2 ? std::string() : dir.file("gone.obj"));
            stage->addEntryToRoot(model);
        }
    };
    addMissing(19);

    // 19 lines: the list itself, with the question after it.
    boxes->shown.clear();
    boxes->answers = {2};
    EXPECT_TRUE(workspace->checkStageAssets(panel));
    ASSERT_EQ(boxes->shown.size(), 1u);
    const WorkspaceMessage& list = boxes->shown[0];
    EXPECT_EQ(list.title, "Quillmere: Stage Assets");
    EXPECT_EQ(list.text, "Panel stage has the following issues:");
    EXPECT_EQ(list.informative.count("reference file can not be found.\n"), 19);
    EXPECT_TRUE(list.informative.endsWith("\n\nDo you wish to continue?\n"));
    ASSERT_EQ(list.buttons.size(), 3u);
    EXPECT_EQ(list.buttons[0].label, "Cancel");
    EXPECT_EQ(list.defaultButton, 0);

    // 20 lines: a count, the list as detail; Manage then Cancel is a cancel.
    addMissing(1);
    boxes->shown.clear();
    boxes->answers = {1, 0};
    int managed = 0;
    workspace->runLibraryManager = [&](QManageAssetDirectoriesDialog&) { ++managed; };
    EXPECT_FALSE(workspace->checkStageAssets(panel));
    EXPECT_EQ(managed, 1);
    ASSERT_EQ(boxes->shown.size(), 2u);
    EXPECT_EQ(boxes->shown[0].text, "Panel stage has 20 missing file references.\nDo you wish to continue?\n");
    EXPECT_EQ(boxes->shown[0].detailed.count('\n'), 20);
}

// Saving asks first; a cancel leaves every panel as it was and starts no
// thread. Continuing saves each panel.
TEST_F(ViewNoticesTest, RegeneratingWithSavingAsksFirst) {
    ASSERT_TRUE(openProject());
    std::shared_ptr<Panel> panel = workspace->panel();
    ASSERT_TRUE(panel);
    panel->setChangedSinceSave(true);
    boxes->answers = {0};
    workspace->generateStageLayers({panel}, true);
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].title, "Quillmere: Generate Stage Layer");
    EXPECT_EQ(boxes->shown[0].text, "1 Panels will be permanently modified.\nDo you wish to continue.");
    EXPECT_EQ(boxes->shown[0].informative, "These actions are not undoable.\n");
    EXPECT_TRUE(panel->changedSinceSave());

    boxes->shown.clear();
    boxes->answers = {1};
    workspace->generateStageLayers({panel}, true);
    EXPECT_EQ(boxes->shown.size(), 1u);
    EXPECT_FALSE(panel->changedSinceSave());
    EXPECT_EQ(workspace->mainThreadSemaphore().available(), 1);

    // Without saving there is no question.
    boxes->shown.clear();
    workspace->generateStageLayers({panel}, false);
    EXPECT_TRUE(boxes->shown.empty());
}
