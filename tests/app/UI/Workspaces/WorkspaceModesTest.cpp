// Viewport modes, timeline playback, the tool switches and the mode and
// layout commands on the program's workspace widget, plus the rules behind
// them.
#include "Canvas.h"
#include "UI/Workspaces/QStageGLWidget.h"
#include "UI/Workspaces/QStageViewWidget.h"
#include "CanvasGLSettings.h"
#include "CanvasPreferences.h"
#include "../../../core/LogCapture.h"
#include "CanvasToolsSettings.h"
#include "Layer.h"
#include "SimpleImage.h"
#include "FakeFileAccessUtils.h"
#include "ImportGeometryCommand.h"
#include "MainWindowFixture.h"
#include "Panel.h"
#include "Project.h"
#include "QCustomApplication.h"
#include "UI/Workspaces/StageViewRules.h"
#include "UI/Workspaces/QStageViewWidget.h"
#include "UI/Palettes/CanvasTools/CanvasToolsWorkspace.h"
#include "UI/Workspaces/QCanvasGLWidget.h"
#include "UI/Workspaces/QWindowContainerWidget.h"
#include "ProjectDefaults.h"
#include "ProjectSettings.h"
#include "QFileAccessUtils.h"
#include "ScriptedWorkspaceBoxes.h"
#include "ServicesTestSupport.h"
#include "Stage.h"
#include "StageEntryModel.h"
#include "StageEntryCamera.h"
#include "StageToolsSettings.h"
#include "StageTransformCommands.h"
#include "AudioOutput.h"
#include "TimeLinePlayback.h"
#include "UI/ApplicationWorkspaces.h"
#include "UI/QApplicationPreferences.h"
#include "UI/QToolbarBaseWidget.h"
#include "UI/Workspaces/QCanvasViewWidget.h"
#include "UI/Workspaces/QWorkspaceCentralWidget.h"
#include "UI/Workspaces/QWorkspaceMenu.h"
#include "UI/Workspaces/QWorkspaceMenuBar.h"
#include "UI/Workspaces/QWindowsToolbarWidget.h"
#include "UI/Workspaces/QWorkspacePaletteDockWidget.h"
#include "UI/Workspaces/QWorkspaceSplitter.h"
#include "UI/Workspaces/QWorkspaceToolbarWidget.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/QWorkspaceWindow.h"
#include "UI/Workspaces/WorkspaceGL.h"
#include "UI/Workspaces/ViewportModeRules.h"
#include "PanelCommands.h"
#include "WorkspaceModeCommands.h"
#include <QAction>
#include <functional>
#include <QKeyEvent>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <fstream>

using ViewportModeRules::LayoutRefresh;
using ViewportModeRules::PlaybackInput;
using ViewportModeRules::PlaybackTimes;
using ViewportModeRules::Shown;

TEST(ViewportModeRules, WhatEachModeShows) {
    // welcome, row, canvas bar, stage bar, windows bar, splitters, canvas, stage
    const Shown welcome{true, false, false, false, false, false, false, false};
    const Shown bareRow{false, true, false, false, false, false, false, false};
    const Shown canvas{false, true, true, false, true, true, true, false};
    const Shown stage{false, true, false, true, true, true, false, true};
    const struct {
        int mode;
        bool panel;
        bool image;
        std::optional<Shown> shown;
    } cases[] = {
        {0, true, false, welcome},       {0, false, true, welcome},     {1, false, false, bareRow},
        {1, true, false, canvas},        {1, true, true, canvas},       {2, false, false, bareRow},
        {2, true, false, stage},         {2, true, true, std::nullopt}, {3, true, false, std::nullopt},
        {-1, true, false, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ViewportModeRules::shown(c.mode, c.panel, c.image), c.shown) << c.mode;
}

TEST(ViewportModeRules, PlaybackTimesFromTheProject) {
    auto input = [](int frame, int fps, int type, bool mute, int interval, uint64_t panels, std::deque<int> list) {
        PlaybackInput in;
        in.currentFrame = frame;
        in.framesPerSecond = fps;
        in.playbackType = type;
        in.audioMute = mute;
        in.fixedFrameInterval = interval;
        in.panelCount = panels;
        in.timingList = std::move(list);
        return in;
    };
    const struct {
        const char* what;
        PlaybackInput in;
        std::optional<PlaybackTimes> times;
    } cases[] = {
        {"fixed interval: silent, interval x panels", input(0, 24, 0, false, 10, 12, {}),
         PlaybackTimes{0, 5000000, true, false}},
        {"a start at the end moves before it", input(120, 24, 0, false, 10, 12, {}),
         PlaybackTimes{4999999, 5000000, true, false}},
        {"truncating microseconds", input(1, 24, 0, false, 1, 1, {}), PlaybackTimes{41665, 41666, true, false}},
        {"custom durations: the last cumulative frame", input(12, 24, 1, false, 10, 3, {24, 36, 60}),
         PlaybackTimes{500000, 2500000, true, true}},
        {"custom durations muted", input(0, 25, 1, true, 10, 1, {50}), PlaybackTimes{0, 2000000, true, false}},
        {"custom durations without panels", input(0, 25, 1, false, 10, 0, {}), PlaybackTimes{-1, 0, true, true}},
        {"no frame rate", input(10, 0, 0, false, 10, 3, {}), std::nullopt},
        // 64-bit: a long sequence does not wrap.
        {"long sequence", input(0, 24, 0, false, 100000, 100000, {}),
         PlaybackTimes{0, int64_t(100000) * 100000 * 1000000 / 24, true, false}},
    };
    for (const auto& c : cases) EXPECT_EQ(ViewportModeRules::playbackTimes(c.in), c.times) << c.what;
}

TEST(ViewportModeRules, LayoutSwitchRefreshesTheShownViewAndStageLayouts) {
    const struct {
        int mode;
        bool stageLayout;
        LayoutRefresh refresh;
    } cases[] = {
        {0, false, {false, false}}, {1, false, {true, false}}, {2, false, {false, true}},
        {0, true, {false, true}},   {1, true, {true, true}},   {2, true, {false, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ViewportModeRules::layoutRefresh(c.mode, c.stageLayout), c.refresh) << c.mode << " " << c.stageLayout;
}

TEST(TimeLinePlayback, NextFrameEndsOrWrapsPastTheDuration) {
    const struct {
        int64_t frame, micros, duration;
        bool loop;
        int64_t next;
    } cases[] = {
        {0, 40000, 200000, false, 1}, {4, 40000, 200000, false, 5}, {5, 40000, 200000, false, -1},
        {5, 40000, 200000, true, 0},  {0, 40000, 0, false, -1},     {0, 40000, 0, true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeLinePlayback::nextFrame(c.frame, c.micros, c.duration, c.loop), c.next) << c.frame;
}

namespace {

// The program's main window and workspace widget over the fakes of the
// palette framework, with named layouts of its own.
class WorkspaceModesTest : public MainWindowTest {
protected:
    WorkspaceModesTest() {
        app.setWorkspace(workspace);
        spaces.setWorkspaces({"Canvas", "Stage", "Edit"});
        spaces.setCurrentWorkspace("Canvas");
        workspace->setWorkspaces(&spaces);
        window->setWindowSize(QRect(40, 40, 1200, 800));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window, 60000));
        settle();
    }
    ~WorkspaceModesTest() override {
        if (app.project()) workspace->closeProject(false, false);
        setProgramFileAccess(nullptr);
        app.setWorkspace(&this->PaletteTest::workspace);
        owner.reset();
    }

    // A new project of one panel, shown on the canvas.
    // A cube of side 2 at the origin from an OBJ written to `obj`, the panel
    // camera 8 units in front of it looking at it.
    std::shared_ptr<StageEntryModel> addBoxBeforePanelCamera(Stage& stage, const std::string& obj) {
        std::ofstream(obj) << "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
                              "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";
        auto box = std::make_shared<StageEntryModel>("Box");
        box->setReference(true);
        box->setReferenceFilename(obj);
        stage.addEntryToRoot(box);
        const std::shared_ptr<StageEntryCamera> camera = stage.panelCamera();
        camera->setTranslation(G3D::Vector3(0, 0, 8), false);
        camera->setCameraLookAtPos(G3D::Vector3(0, 0, 0), true, false, G3D::Vector3(0, 1, 0));
        camera->updateEntryFrame();
        return box;
    }

    void newProject() {
        setProgramFileAccess(files);
        NewProjectRequest request;
        request.name = "Modes";
        request.parentFolder = dir.path();
        request.width = 64;
        request.height = 48;
        ASSERT_TRUE(workspace->newProject(request));
        ASSERT_TRUE(workspace->panel());
    }

    bool textToolMode() const {
        // The Canvas menu rests while the text tool is current.
        QWorkspaceMenu* canvas = workspace->menuBar()->canvasMenu();
        return canvas && !canvas->isMenuEnabled();
    }

    quilltest::TempDir dir{"quill-modes"};
    std::shared_ptr<FakeFileAccessUtils> files = std::make_shared<FakeFileAccessUtils>();
    // The workspace widget points at it: the destructor closes the window first.
    ApplicationWorkspaces spaces{[](const std::string&, const std::string&, const std::string&) {}};
};

} // namespace

TEST_F(WorkspaceModesTest, WelcomeToCanvasWithoutAPanelShowsABareToolbarRow) {
    ASSERT_EQ(workspace->viewportMode(), 0);
    workspace->setViewportMode(1, false);
    settle();
    EXPECT_FALSE(workspace->welcomeWidget()->isVisible());
    EXPECT_TRUE(workspace->toolbarWidget()->isVisible());
    EXPECT_FALSE(workspace->toolbarWidget()->canvasToolbar()->isVisible());
    EXPECT_FALSE(workspace->toolbarWidget()->windowsToolbar()->isVisible());
    if (QToolbarBaseWidget* stage = workspace->toolbarWidget()->stageToolbar()) {
        EXPECT_FALSE(stage->isVisible());
    }
    EXPECT_FALSE(workspace->horizontalSplitter()->isVisible());
    if (QWidget* view = workspace->canvasViewWidget()) {
        EXPECT_FALSE(view->isVisible());
    }
    // Laying the workspace out again, as a resize does, leaves the docks away.
    window->resize(window->width() - 20, window->height());
    workspace->updateUI();
    settle();
    EXPECT_FALSE(workspace->horizontalSplitter()->isVisible());
    EXPECT_FALSE(workspace->verticalSplitter()->isVisible());
    // The first switch to the canvas makes the playback object.
    EXPECT_NE(workspace->timeLinePlayback(), nullptr);
}

TEST_F(WorkspaceModesTest, FirstCanvasSwitchLoadsPlaybackTimesAndLaterSwitchesReuseThem) {
    newProject();
    ProjectSettings& settings = *app.project()->settings();
    TimeLinePlayback* playback = workspace->timeLinePlayback();
    ASSERT_NE(playback, nullptr) << "the new project's panel went to the canvas";
    settings.setFramesPerSecond(24);
    settings.setFixedPlaybackFrameInterval(10);
    settings.setPlaybackLoop(false);
    workspace->updateTimeLinePlayback();
    EXPECT_EQ(playback->duration(), 10 * 1000000 / 24);
    EXPECT_EQ(playback->currentTime(), 0);
    EXPECT_FALSE(playback->audioEnabled());
    EXPECT_FALSE(playback->loop());
    EXPECT_TRUE(log().find("currentTime 0") != std::string::npos);
    // A frame past the end is logged as asked for, then played from just
    // before the end.
    settings.setCurrentFrame(20);
    workspace->updateTimeLinePlayback();
    EXPECT_TRUE(log().find("currentTime 833333\n") != std::string::npos) << log();
    EXPECT_EQ(playback->currentTime(), 10 * 1000000 / 24 - 1);
    settings.setCurrentFrame(0);

    workspace->setViewportMode(2, false);
    workspace->setViewportMode(1, false);
    EXPECT_EQ(workspace->timeLinePlayback(), playback);
}

TEST_F(WorkspaceModesTest, PlaybackThreadMovesTheFrameToTheEndOrLoopsUntilStopped) {
    // The playback thread alone, with no GL view to draw the frames.
    workspace->setWorkspaceGL(nullptr);
    newProject();
    ProjectSettings& settings = *app.project()->settings();
    TimeLinePlayback* playback = workspace->timeLinePlayback();
    ASSERT_NE(playback, nullptr);
    settings.setFramesPerSecond(100);
    settings.setFixedPlaybackFrameInterval(3);
    settings.setCurrentFrame(0);
    settings.setPlaybackLoop(false);
    workspace->updateTimeLinePlayback();
    playback->play(app.project());
    EXPECT_TRUE(waitFor([&] { return !playback->isPlaying(); }));
    EXPECT_EQ(settings.currentFrame(), 3);

    settings.setPlaybackLoop(true);
    workspace->updateTimeLinePlayback();
    playback->play(app.project());
    QTest::qWait(100);
    EXPECT_TRUE(playback->isPlaying()) << "a loop only ends when stopped";
    // Without the GL view finishing the tools leaves the playback alone.
    workspace->completeTools(true);
    EXPECT_TRUE(playback->isPlaying());
    playback->stop();
    EXPECT_FALSE(playback->isPlaying());
    EXPECT_LE(settings.currentFrame(), 3);

    // With audio but no stream to play into (no sound device, whether or not
    // this machine has one) the frames still move, silently.
    struct NoStream : AudioOutput {
        std::unique_ptr<AudioStream> openStream(AudioDataCallback, void*) override { return nullptr; }
    } noStream;
    playback->setAudioOutput(&noStream);
    playback->setAudioEnabled(true);
    playback->setLoop(false);
    settings.setCurrentFrame(1);
    playback->play(app.project());
    EXPECT_TRUE(waitFor([&] { return !playback->isPlaying(); }));
    EXPECT_EQ(settings.currentFrame(), 3);
    playback->setAudioOutput(nullptr);
}

// A playback without a sound device tells the person once, through the
// workspace's boxes, and plays on silently.
TEST_F(WorkspaceModesTest, ASoundDeviceThatCannotOpenIsToldOnceAndPlaybackGoesOn) {
    newProject();
    ProjectSettings& settings = *app.project()->settings();
    TimeLinePlayback* playback = workspace->timeLinePlayback();
    ASSERT_NE(playback, nullptr);
    struct NoStream : AudioOutput {
        std::unique_ptr<AudioStream> openStream(AudioDataCallback, void*) override { return nullptr; }
    } noStream;
    playback->setAudioOutput(&noStream);
    settings.setFramesPerSecond(100);
    settings.setFixedPlaybackFrameInterval(3);
    recorded->shown.clear();
    auto soundNotices = [this] {
        int count = 0;
        for (const WorkspaceMessage& m : recorded->shown) count += m.text.startsWith("Sound is off");
        return count;
    };
    for (int run = 0; run < 2; ++run) {
        settings.setCurrentFrame(0);
        workspace->updateTimeLinePlayback();
        playback->setAudioEnabled(true);
        playback->setLoop(false);
        playback->play(app.project());
        EXPECT_TRUE(waitFor([&] { return !playback->isPlaying(); }));
        EXPECT_EQ(settings.currentFrame(), 3) << "run " << run;
        EXPECT_TRUE(QTest::qWaitFor([&] { return soundNotices() > 0; }, 60000)) << "run " << run;
    }
    settle();
    ASSERT_EQ(soundNotices(), 1);
    EXPECT_TRUE(recorded->shown.back().text.contains("no sound device could be opened"))
        << recorded->shown.back().text.toStdString();
    playback->setAudioOutput(nullptr);
}

TEST_F(WorkspaceModesTest, PlaybackNeedsAProjectAndTheGLView) {
    // Without a GL object, as a workspace whose driver refused its views.
    workspace->setWorkspaceGL(nullptr);
    workspace->setPlayback(true);
    EXPECT_FALSE(workspace->isPlaying());
    EXPECT_EQ(app.notifications("updateProject"), 0);
    newProject();
    app.clearNotifications();
    // The fakes have no GL view: nothing happens.
    workspace->setPlayback(true);
    EXPECT_FALSE(workspace->isPlaying());
    EXPECT_EQ(app.notifications("updateProject"), 0);
}

TEST_F(WorkspaceModesTest, CanvasToolSwitchFollowsTheTextToolInTheMenuBar) {
    const struct {
        CanvasToolMode tool;
        bool textMode;
    } cases[] = {{CanvasToolMode::Text, true},
                 {CanvasToolMode::Paint, false},
                 {CanvasToolMode::Text, true},
                 {CanvasToolMode::Eraser, false}};
    for (const auto& c : cases) {
        app.clearNotifications();
        workspace->setCanvasTool(c.tool);
        EXPECT_EQ(app.canvasToolsSettings()->currentTool(), c.tool);
        EXPECT_EQ(app.notifications("updateTools"), 1);
        EXPECT_EQ(textToolMode(), c.textMode) << int(c.tool);
    }
    workspace->setCanvasTool(CanvasToolMode::Text);
    app.clearNotifications();
    // The stage tools leave the menu bar alone.
    workspace->setStageTool(StageToolMode(1));
    EXPECT_EQ(app.stageToolsSettings()->currentTool(), StageToolMode(1));
    EXPECT_EQ(app.notifications("updateTools"), 1);
    EXPECT_TRUE(textToolMode());
}

TEST_F(WorkspaceModesTest, ReturningToWelcomeWritesTheLayoutAndKeepsTheStoredMode) {
    showPanel(1);
    QSettings().setValue("UI/Canvas/workspace/viewportMode", "Stage");
    QSettings().remove("UI/Canvas/workspace/horizontalSplitterSize0");
    workspace->setViewportMode(0, false);
    EXPECT_TRUE(workspace->welcomeWidget()->isVisible());
    EXPECT_FALSE(workspace->toolbarWidget()->isVisible());
    EXPECT_TRUE(QSettings().contains("UI/Canvas/workspace/horizontalSplitterSize0"));
    EXPECT_EQ(QSettings().value("UI/Canvas/workspace/viewportMode").toString(), "Stage");
}

TEST_F(WorkspaceModesTest, HiddenDocksComeBackWithAnyModeChange) {
    showPanel(1);
    preferences.setPaletteDocksVisible(false);
    workspace->updateUI();
    ASSERT_FALSE(workspace->leftDock()->isVisible());
    workspace->setViewportMode(2, false);
    EXPECT_TRUE(preferences.paletteDocksVisible());
    EXPECT_TRUE(workspace->leftDock()->isVisible());
    EXPECT_EQ(workspace->viewportMode(), 2);
}

TEST_F(WorkspaceModesTest, TheStageViewKeepsItsLayoutWithTheWorkspace) {
    ASSERT_TRUE(workspace->buildGLWidgets()) << "no canvas context";
    QStageViewWidget* stageView = workspace->workspaceGL()->stageViewWidget();
    ASSERT_TRUE(stageView) << "no stage context";
    newProject();
    workspace->setViewportMode(2, false);
    stageView->setLayoutMode(StageViewRules::Quad);
    workspace->saveUISettings("Stage");
    stageView->setLayoutMode(StageViewRules::Single);
    workspace->loadUISettings("Stage");
    EXPECT_EQ(stageView->layoutMode(), StageViewRules::Quad);
}

// Each time the panel shows in the stage view, the canvas pictures behind
// and over its stage follow the project's two overlay settings: drawn when
// either is on, gone when both are off.
TEST_F(WorkspaceModesTest, ThePanelShownInTheStageViewDrawsOrDropsTheCanvasOverlaysAsTheProjectSays) {
    ASSERT_TRUE(workspace->buildGLWidgets()) << "no canvas context";
    WorkspaceGL* gl = workspace->workspaceGL();
    ASSERT_TRUE(gl->stageViewWidget()) << "no stage context";
    newProject();
    std::shared_ptr<Panel> panel = workspace->panel();
    Canvas* canvas = panel->canvas(true);
    ASSERT_TRUE(canvas);
    const std::shared_ptr<Layer> stageLayer = canvas->getStageLayer();
    ASSERT_TRUE(stageLayer);
    auto below = std::make_shared<Layer>("Below");
    below->fillColorLayer(0, 0, 64, 48, 200, 30, 30, 255);
    canvas->addLayer(below, stageLayer->uuid(), true, false);
    auto above = std::make_shared<Layer>("Above");
    above->fillColorLayer(20, 20, 40, 30, 20, 20, 220, 255);
    canvas->addLayer(above, stageLayer->uuid(), false, false);
    workspace->setViewportMode(2, false);
    settle();

    ProjectSettings& settings = *app.project()->settings();
    const struct {
        bool background, foreground, drawn;
    } cases[] = {
        {true, true, true}, {false, false, false}, {true, false, true}, {false, false, false}, {false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.background) + " " + std::to_string(c.foreground));
        settings.setShowStageCanvasBackgroundOverlay(c.background);
        settings.setShowStageCanvasForgroundOverlay(c.foreground);
        workspace->setPanel(panel, false, false, false, false);
        EXPECT_EQ(gl->canvasBackgroundOverlayTexture() != 0, c.drawn);
        EXPECT_EQ(gl->canvasForegroundOverlayTexture() != 0, c.drawn);
    }
}

// While the layout changes around it (palettes closing, the new layout's
// docks coming), the stage view being left draws nothing: a frame drawn then
// is the stage stretched over the space the palettes left.
TEST_F(WorkspaceModesTest, LeavingTheStageLayoutTheStageViewDrawsNothingWhileTheLayoutChanges) {
    ASSERT_TRUE(workspace->buildGLWidgets()) << "no canvas context";
    QStageViewWidget* stageView = workspace->workspaceGL()->stageViewWidget();
    ASSERT_TRUE(stageView) << "no stage context";
    newProject();
    workspace->setViewportMode(2, false);
    settle();
    QStageGLWidget* pane = stageView->glWidget(0);
    ASSERT_TRUE(pane && pane->isVisible());
    std::vector<bool> drawingHeld;
    ApplicationWorkspaces watched{[&](const std::string&, const std::string& what, const std::string&) {
        if (what == "SetCurrentWorkspace") drawingHeld.push_back(pane->workspaceChanging());
    }};
    watched.setWorkspaces({"Canvas", "Stage", "Edit"});
    watched.setCurrentWorkspace("Stage");
    drawingHeld.clear();
    workspace->setWorkspaces(&watched);
    workspace->switchWorkspaceUI("Canvas");
    EXPECT_EQ(drawingHeld, std::vector<bool>{true});
    EXPECT_FALSE(pane->workspaceChanging()) << "the stage view draws again once the layout is in place";
    workspace->setWorkspaces(&spaces);
}

TEST_F(WorkspaceModesTest, ACanvasLayoutLoadedOverTheStageViewTakesTheStageCameraFocalLength) {
    newProject();
    std::shared_ptr<Panel> panel = workspace->panel();
    Stage* stage = workspace->stage();
    ASSERT_TRUE(stage && stage->panelCamera());
    workspace->setViewportMode(2, false);
    stage->panelCamera()->setCameraFocalLength(85.0f);
    ASSERT_NE(panel->stageCameraFocalLength(), 85.0f);
    QSettings().setValue("UI/Canvas/workspace/viewportMode", "Canvas");
    workspace->loadUISettings("Canvas");
    EXPECT_EQ(workspace->viewportMode(), 1);
    EXPECT_EQ(panel->stageCameraFocalLength(), 85.0f);
    EXPECT_NE(log().find("X cameraFocalLength 85\n"), std::string::npos);
}

TEST_F(WorkspaceModesTest, StageModeAndBackCopiesTheStageCameraFocalLength) {
    newProject();
    std::shared_ptr<Panel> panel = workspace->panel();
    Stage* stage = workspace->stage();
    ASSERT_TRUE(stage) << "the new panel's stage is loaded";
    ASSERT_TRUE(stage->panelCamera());
    stage->panelCamera()->setCameraFocalLength(85.0f);
    ASSERT_NE(panel->stageCameraFocalLength(), 85.0f);

    SwitchToStageModeCommand command;
    command.exec();
    EXPECT_EQ(workspace->viewportMode(), 2);
    EXPECT_EQ(command.previousMode, 1);
    command.undo();
    EXPECT_EQ(workspace->viewportMode(), 1);
    EXPECT_EQ(panel->stageCameraFocalLength(), 85.0f);
    EXPECT_NE(log().find("C cameraFocalLength 85"), std::string::npos);
    // The canvas command's own switch logs its own letter.
    SwitchToCanvasModeCommand canvas;
    canvas.exec();
    EXPECT_NE(log().find("D cameraFocalLength 85"), std::string::npos);
}

TEST_F(WorkspaceModesTest, CanvasModeFromWelcomeAndUndoReturnsToWelcome) {
    SwitchToCanvasModeCommand command;
    command.exec();
    EXPECT_EQ(workspace->viewportMode(), 1);
    EXPECT_EQ(command.previousMode, 0);
    command.undo();
    EXPECT_EQ(workspace->viewportMode(), 0);
    EXPECT_TRUE(workspace->welcomeWidget()->isVisible());
    command.redo();
    EXPECT_EQ(workspace->viewportMode(), 1);
}

TEST_F(WorkspaceModesTest, PlaybackTypeSwitchRebuildsTheTimingListBothWays) {
    SetPlaybackTypeCommand without(ProjectPlaybackType::Custom);
    without.exec();
    without.undo();
    EXPECT_EQ(app.notifications("updateProject"), 0) << "no project: nothing happens";

    newProject();
    ProjectSettings& settings = *app.project()->settings();
    settings.setPlaybackType(ProjectPlaybackType::Fixed);
    app.clearNotifications();
    SetPlaybackTypeCommand command(ProjectPlaybackType::Custom);
    command.exec();
    EXPECT_EQ(settings.playbackType(), ProjectPlaybackType::Custom);
    EXPECT_EQ(command.oldType, ProjectPlaybackType::Fixed);
    EXPECT_EQ(settings.timingPanelDurationsList().size(), app.project()->panelCount());
    const_cast<std::deque<int>&>(settings.timingPanelDurationsList()).clear();
    command.undo();
    EXPECT_EQ(settings.playbackType(), ProjectPlaybackType::Fixed);
    EXPECT_EQ(settings.timingPanelDurationsList().size(), app.project()->panelCount()) << "rebuilt on undo too";
    EXPECT_EQ(app.notifications("updateProject"), 2);
}

TEST_F(WorkspaceModesTest, LayoutSwitchReadsWhetherTheLayoutIsAStageLayout) {
    const struct {
        const char* stored;
        bool stage;
    } cases[] = {{"Stage", true}, {"stage", false}, {"Canvas", false}, {"", false}, {nullptr, false}};
    for (const auto& c : cases) {
        if (c.stored)
            QSettings().setValue("UI/Edit/workspace/viewportMode", c.stored);
        else
            QSettings().remove("UI/Edit/workspace/viewportMode");
        EXPECT_EQ(QWorkspaceWidget::isStageLayout("Edit"), c.stage) << (c.stored ? c.stored : "(none)");
    }
}

TEST_F(WorkspaceModesTest, LayoutSwitchStopsWhenTheStageAssetCheckIsCancelled) {
    newProject();
    auto boxes = std::make_unique<ScriptedBoxes>();
    ScriptedBoxes* answers = boxes.get();
    workspace->setMessagePresenter(std::move(boxes));
    Stage* stage = workspace->stage();
    ASSERT_TRUE(stage);
    auto model = std::make_shared<StageEntryModel>("Chair");
    model->setReference(true);
    model->setReferenceFilename(dir.path() + "/nowhere.obj");
    stage->addEntryToRoot(model);

    // Cancel (0): the layout stays, and so does the undo of that entry.
    answers->answers = {0};
    SetWorkspaceUICommand cancelled("Edit");
    cancelled.exec();
    ASSERT_EQ(answers->shown.size(), 1u);
    EXPECT_NE(answers->shown[0].informative.indexOf("Chair"), -1);
    EXPECT_EQ(spaces.currentWorkspace(), "Canvas");
    cancelled.undo();
    EXPECT_EQ(spaces.currentWorkspace(), "Canvas");

    // Continue (2): the switch goes through and shows the panel again.
    answers->answers = {2};
    SetWorkspaceUICommand command("Edit");
    command.exec();
    EXPECT_EQ(spaces.currentWorkspace(), "Edit");
    EXPECT_EQ(command.previousWorkspaceName, "Canvas");
    EXPECT_EQ(workspace->viewportMode(), 1);
    answers->answers = {2};
    command.undo();
    EXPECT_EQ(spaces.currentWorkspace(), "Canvas");
}

// The project view settings dialog shows what the view now shows: the way
// into the canvas view and every layout switch refresh it; the way into the
// stage view does not, and neither does a layout switch that is cancelled.
TEST_F(WorkspaceModesTest, TheViewSettingsDialogFollowsTheCanvasViewAndTheLayout) {
    newProject();
    auto boxes = std::make_unique<ScriptedBoxes>();
    ScriptedBoxes* answers = boxes.get();
    workspace->setMessagePresenter(std::move(boxes));
    int refreshed = 0;
    workspace->refreshViewSettingsDialog = [&] { ++refreshed; };

    SwitchToStageModeCommand toStage;
    toStage.exec();
    ASSERT_EQ(workspace->viewportMode(), 2);
    EXPECT_EQ(refreshed, 0);
    SwitchToCanvasModeCommand toCanvas;
    toCanvas.exec();
    ASSERT_EQ(workspace->viewportMode(), 1);
    EXPECT_EQ(refreshed, 1);

    SetWorkspaceUICommand layout("Edit");
    layout.exec();
    ASSERT_EQ(spaces.currentWorkspace(), "Edit");
    EXPECT_EQ(refreshed, 2);

    Stage* stage = workspace->stage();
    ASSERT_TRUE(stage);
    auto model = std::make_shared<StageEntryModel>("Chair");
    model->setReference(true);
    model->setReferenceFilename(dir.path() + "/nowhere.obj");
    stage->addEntryToRoot(model);
    answers->answers = {0};
    SetWorkspaceUICommand cancelled("Canvas");
    cancelled.exec();
    ASSERT_EQ(spaces.currentWorkspace(), "Edit");
    EXPECT_EQ(refreshed, 2);
    workspace->refreshViewSettingsDialog = nullptr;
}

// The canvas preferences shape the contexts and the views' vertical sync
// when the GL views are built.
TEST_F(WorkspaceModesTest, TheGLPreferencesReachTheContextsAndViews) {
    struct Case {
        int antialiasing, doubleBuffer;
        bool vSync;
        const char* line;
        int samples;
        QSurfaceFormat::SwapBehavior swap;
    } cases[] = {
        {0, 1, false, "canvasDoubleBuffer: Off -SingleBuffer\n", 0, QSurfaceFormat::SingleBuffer},
        {2, 2, true, "canvasDoubleBuffer: On -DoubleBuffer\n", 4, QSurfaceFormat::DoubleBuffer},
        {3, 2, false, "canvasDoubleBuffer: On -DoubleBuffer\n", 8, QSurfaceFormat::DoubleBuffer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        preferences.canvas()->setAntialiasing(c.antialiasing);
        preferences.canvas()->setDoubleBuffer(c.doubleBuffer);
        preferences.canvas()->setVSync(c.vSync);
        LogCapture log;
        ASSERT_TRUE(workspace->buildGLWidgets()) << "no canvas context";
        EXPECT_TRUE(log.has(c.line)) << log.text();
        // The canvas context asked for the preferences' samples and buffering.
        ASSERT_TRUE(workspace->canvasContext());
        EXPECT_EQ(workspace->canvasContext()->requestedFormat().samples(), c.samples);
        EXPECT_EQ(workspace->canvasContext()->requestedFormat().swapBehavior(), c.swap);
        // The workspace GL object names the adapter; the stage context is
        // made and then current on the first pane; a rebuild ends the old object.
        EXPECT_TRUE(log.has("WorkspaceGL::WorkspaceGL 5\n")) << log.text();
        EXPECT_TRUE(log.has("A stageGLContextValid: 1\n"));
        EXPECT_TRUE(log.has("B stageGLContextValid: 1\n"));
        if (&c != &cases[0]) EXPECT_TRUE(log.has("WorkspaceGL::~WorkspaceGL \n"));
        const QGLWindowSwapInterval expected =
            c.vSync ? QGLWindowSwapInterval::VerticalSyncronization : QGLWindowSwapInterval::NoVerticalSyncronization;
        QCanvasViewWidget* view = workspace->canvasViewWidget();
        ASSERT_TRUE(view && view->canvasGLWidget());
        EXPECT_EQ(view->canvasGLWidget()->swapInterval(), expected);
        QStageViewWidget* stage = workspace->workspaceGL()->stageViewWidget();
        ASSERT_TRUE(stage);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(stage->glWidget(i)->swapInterval(), expected);
        // A view's settings are made once, fitted to the view.
        CanvasGLSettings* first = workspace->workspaceGL()->glWidgetCanvasGLSettings("Probe View");
        EXPECT_TRUE(first->fitView());
        EXPECT_EQ(workspace->workspaceGL()->glWidgetCanvasGLSettings("Probe View"), first);
        const std::string text = log.text();
        const std::string made = "WorkspaceGL::glWidgetCanvasGLSettings NEW: \"Probe View\".\n";
        EXPECT_EQ(text.find(made), text.rfind(made)) << "logged once";
        EXPECT_NE(text.find(made), std::string::npos);
        // Releasing the GL objects starts the views' settings again, fitted.
        first->setFitView(false);
        workspace->workspaceGL()->deleteGL();
        EXPECT_TRUE(first->fitView());
        EXPECT_EQ(workspace->workspaceGL()->glWidgetCanvasGLSettings("Probe View"), first);
    }
}

// Laying out the central views at the size they have already puts the
// canvas view's parts back in place: no resize event comes to do it.
TEST_F(WorkspaceModesTest, LayingOutTheCentralViewsAtTheSameSizeLaysOutTheCanvasViewsParts) {
    ASSERT_TRUE(workspace->buildGLWidgets()) << "no canvas context";
    newProject();
    workspace->setViewportMode(1, true);
    settle();
    QCanvasViewWidget* view = workspace->canvasViewWidget();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->parentWidget(), workspace->centralWidget());
    QWidget* container = view->containerWidget();
    ASSERT_TRUE(container);
    const QRect placed = container->geometry();
    container->setGeometry(placed.adjusted(7, 9, -20, -30));
    workspace->centralWidget()->layoutViews(view->width(), view->height());
    EXPECT_EQ(container->geometry(), placed);
}

// The central area lays out the views of the application's workspace, as
// its GL object and viewport mode have them; a central area whose
// workspace is not the application's lays out nothing.
TEST_F(WorkspaceModesTest, TheCentralAreaLaysOutTheViewsOfTheApplicationsWorkspace) {
    ASSERT_TRUE(workspace->buildGLWidgets()) << "no canvas context";
    newProject();
    workspace->setViewportMode(1, true);
    settle();
    QWorkspaceCentralWidget* central = workspace->centralWidget();
    QCanvasViewWidget* canvas = workspace->workspaceGL()->canvasViewWidget();
    ASSERT_TRUE(canvas);
    central->resize(800, 500);
    EXPECT_EQ(canvas->geometry(), QRect(0, 0, 800, 500));
    if (QStageViewWidget* stage = workspace->workspaceGL()->stageViewWidget()) {
        workspace->setViewportMode(2, false);
        central->resize(700, 400);
        EXPECT_EQ(stage->geometry(), QRect(1, 0, 698, 398)) << "a pixel of frame around the stage";
        workspace->setViewportMode(1, false);
    }
    central->resize(800, 500);
    app.setWorkspace(&this->PaletteTest::workspace);
    central->resize(600, 300);
    EXPECT_EQ(canvas->geometry(), QRect(0, 0, 800, 500));
    app.setWorkspace(workspace);
}

// A key on the workspace goes to the handler of its GL object's view, once:
// a key the view leaves alone does not come back down to it.
TEST_F(WorkspaceModesTest, AKeyOnTheWorkspaceReachesTheGLObjectsViewOnce) {
    ASSERT_TRUE(workspace->buildGLWidgets()) << "no canvas context";
    newProject();
    workspace->setViewportMode(1, true);
    settle();
    struct CountingView : QCanvasViewWidget {
        using QCanvasViewWidget::QCanvasViewWidget;
        int keys = 0;
        void keyPressEvent(QKeyEvent* e) override {
            ++keys;
            QWidget::keyPressEvent(e);
        }
    };
    WorkspaceGL* gl = workspace->workspaceGL();
    QCanvasViewWidget* shown = gl->canvasViewWidget();
    {
        CountingView view(workspace, workspace->canvasContext(), nullptr);
        gl->setCanvasViewWidget(&view);
        // A key no shortcut or tool takes.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_F13, Qt::NoModifier);
        QCoreApplication::sendEvent(workspace, &key);
        EXPECT_EQ(view.keys, 1);
        gl->setCanvasViewWidget(shown);
    }
}

// The tile and layer notices only queue their change for the next paint;
// the repaint is the caller's, through updateGL.
TEST_F(WorkspaceModesTest, TileAndLayerNoticesQueueForTheNextPaintAndDrawNothingAtOnce) {
    ASSERT_TRUE(workspace->buildGLWidgets()) << "no canvas context";
    newProject();
    workspace->setViewportMode(1, true);
    settle();
    QCanvasGLWidget* gl = workspace->canvasViewWidget() ? workspace->canvasViewWidget()->canvasGLWidget() : nullptr;
    ASSERT_TRUE(gl);
    Canvas* canvas = workspace->panel()->canvas(true);
    ASSERT_TRUE(canvas);
    const std::shared_ptr<Layer> layer = canvas->getLayer(0);
    const struct {
        const char* notice;
        std::function<void()> send;
    } notices[] = {
        {"updateCanvasTile", [&] { workspace->updateCanvasTile(canvas, 0); }},
        {"updateCanvasTiles",
         [&] {
             workspace->updateCanvasTiles(canvas, {0, 1});
         }},
        {"updateCanvasLayer", [&] { workspace->updateCanvasLayer(canvas, layer); }},
        {"updateCanvasAll", [&] { workspace->updateCanvasAll(canvas); }},
    };
    for (const auto& n : notices) {
        SCOPED_TRACE(n.notice);
        const int before = gl->frameCount();
        n.send();
        EXPECT_EQ(gl->frameCount(), before);
    }
    const int before = gl->frameCount();
    workspace->updateGL();
    EXPECT_GT(gl->frameCount(), before) << "the repaint asked for draws at once";
}

// With the real GL canvas view: playback switches the view into its
// playback mode and back, and finishing the tools stops both playbacks.
TEST_F(WorkspaceModesTest, PlaybackInTheGLCanvasView) {
    ASSERT_TRUE(workspace->buildGLWidgets()) << "no canvas context";
    newProject();
    workspace->setViewportMode(1, true);
    settle();
    QCanvasViewWidget* view = workspace->canvasViewWidget();
    TimeLinePlayback* timeline = workspace->timeLinePlayback();
    ASSERT_TRUE(view && timeline);
    const int mode = view->mode();
    ASSERT_NE(mode, 3);

    app.clearNotifications();
    workspace->setPlayback(true);
    EXPECT_TRUE(workspace->isPlaying());
    EXPECT_EQ(view->mode(), 3);
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_EQ(app.notifications("updateProject"), 1);
    workspace->setPlayback(false);
    EXPECT_FALSE(workspace->isPlaying());
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(view->mode(), mode);

    workspace->setPlayback(true);
    ASSERT_TRUE(workspace->isPlaying());
    workspace->completeTools(true);
    EXPECT_FALSE(workspace->isPlaying());
    EXPECT_FALSE(timeline->isPlaying());
    // A tool switch finishes the tools the same way.
    workspace->setPlayback(true);
    workspace->setCanvasTool(CanvasToolMode::Eraser);
    EXPECT_FALSE(workspace->isPlaying());
    EXPECT_FALSE(timeline->isPlaying());
}

TEST_F(WorkspaceModesTest, PenProximityReachesTheCanvasViewAndEveryStagePane) {
    // Before the GL views exist there is nothing to tell.
    QCustomApplication::forwardPenProximity(workspace, true);
    QCustomApplication::forwardPenProximity(nullptr, true);
    ASSERT_TRUE(workspace->buildGLWidgets()) << "no canvas context";
    QCanvasGLWidget* gl = workspace->canvasViewWidget()->canvasGLWidget();
    ASSERT_TRUE(gl);
    QStageViewWidget* stageView = workspace->workspaceGL()->stageViewWidget();
    ASSERT_TRUE(stageView) << "no stage context";
    for (const bool near : {true, false, true}) {
        SCOPED_TRACE(near ? "pen near" : "pen away");
        QCustomApplication::forwardPenProximity(workspace, near);
        EXPECT_EQ(gl->tabletInProximity, near);
        for (int i = 0; i < 4; ++i) {
            QStageGLWidget* pane = stageView->glWidget(i);
            ASSERT_TRUE(pane) << "pane " << i;
            EXPECT_EQ(pane->tabletInProximity, near) << "pane " << i;
        }
    }
}

TEST_F(WorkspaceModesTest, CanvasToolsPaletteSwitchesThroughTheWorkspace) {
    switchCanvasTool(CanvasToolMode::Text);
    EXPECT_EQ(app.canvasToolsSettings()->currentTool(), CanvasToolMode::Text);
    EXPECT_TRUE(textToolMode());
    switchCanvasTool(CanvasToolMode::Fill);
    EXPECT_FALSE(textToolMode());
}

namespace {

// Pixels of the panel's stage layer that the stage drew (alpha 255).
int opaqueStagePixels(Panel& panel) {
    Canvas* canvas = panel.canvas(true);
    const std::shared_ptr<Layer> layer = canvas ? canvas->getStageLayer() : nullptr;
    if (!layer) return -1;
    const int w = int(canvas->width()), h = int(canvas->height());
    std::vector<unsigned char> px(size_t(w) * size_t(h) * 4);
    layer->getPixelRect(px.data(), 0, 0, w, h);
    int count = 0;
    for (size_t i = 3; i < px.size(); i += 4) count += px[i] == 255;
    return count;
}

} // namespace

// Keys pressed in a stage pane reach the Stage View menu's tools, view
// cameras and view qualities by their current shortcuts.
TEST_F(WorkspaceModesTest, KeysInAStagePaneTriggerTheStageViewShortcuts) {
    ASSERT_TRUE(workspace->buildGLWidgets()) << "no canvas context";
    ASSERT_TRUE(workspace->workspaceGL()->stageViewWidget()) << "no stage context";
    newProject();
    SwitchToStageModeCommand toStage;
    toStage.exec();
    ASSERT_EQ(workspace->viewportMode(), 2);
    settle();
    QStageViewWidget* view = workspace->workspaceGL()->stageViewWidget();
    QStageGLWidget* pane = view->primaryGLWidget();
    ASSERT_TRUE(pane);
    auto press = [&](int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(pane, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(pane, &up);
    };
    struct Case {
        int key;
        StageToolMode tool;
    } tools[] = {{Qt::Key_E, StageToolMode(3)},
                 {Qt::Key_R, StageToolMode(4)},
                 {Qt::Key_W, StageToolMode(2)},
                 {Qt::Key_Q, StageToolMode(1)}};
    for (const Case& c : tools) {
        SCOPED_TRACE(c.key);
        press(c.key);
        EXPECT_EQ(app.stageToolsSettings()->currentTool(), c.tool);
    }
    // 3 looks through the front camera (4), 1 through the panel camera again.
    press(Qt::Key_3);
    EXPECT_EQ(pane->viewCameraType(), 4);
    press(Qt::Key_1);
    EXPECT_EQ(pane->viewCameraType(), 0);
    // 7 draws the view camera's bounding boxes.
    press(Qt::Key_7);
    ASSERT_TRUE(pane->viewCamera());
    EXPECT_EQ(pane->viewCamera()->cameraRenderMode(), StageEntryCameraRenderModeBoundingBox);
}

// With the real GL views: a stage changed in the stage view reaches the
// panel's stage layer and its preview on the way back to the canvas, and
// Save All in the stage view writes the panel with its layer drawn and the
// stage camera's focal length.
TEST_F(WorkspaceModesTest, TheStageReachesItsLayerOnTheWayBackToTheCanvasAndOnSaveAll) {
    ASSERT_TRUE(workspace->buildGLWidgets()) << "no canvas context";
    ASSERT_TRUE(workspace->workspaceGL()->stageViewWidget()) << "no stage context";
    newProject();
    std::shared_ptr<Panel> panel = workspace->panel();
    Stage* stage = workspace->stage();
    ASSERT_TRUE(stage && stage->panelCamera());
    const std::string obj = dir.path() + "/box.obj";
    const std::shared_ptr<StageEntryModel> box = addBoxBeforePanelCamera(*stage, obj);
    const std::shared_ptr<StageEntryCamera> camera = stage->panelCamera();
    ASSERT_EQ(opaqueStagePixels(*panel), 0) << "a new panel's stage layer is clear";
    // A dark paper, so the lit box stands out in the preview.
    app.project()->settings()->setCanvasBackgroundColor(G3D::Color3(0.1f, 0.1f, 0.1f));

    SwitchToStageModeCommand toStage;
    toStage.exec();
    ASSERT_EQ(workspace->viewportMode(), 2);
    settle();
    const std::shared_ptr<SimpleImage> previewBefore = panel->previewImageCompressed();
    panel->setStagePreviewChanged(true);
    SwitchToCanvasModeCommand toCanvas;
    toCanvas.exec();
    ASSERT_EQ(workspace->viewportMode(), 1);
    const int drawn = opaqueStagePixels(*panel);
    // The box fills the middle of the 64 x 48 picture, not all of it.
    EXPECT_GT(drawn, 100);
    EXPECT_LT(drawn, 64 * 48 - 100);
    EXPECT_FALSE(panel->stagePreviewChanged());
    EXPECT_TRUE(panel->changedSinceSave());
    const std::shared_ptr<SimpleImage> previewAfter = panel->previewImageCompressed();
    ASSERT_TRUE(previewAfter);
    EXPECT_TRUE(!previewBefore || previewBefore->size != previewAfter->size ||
                !std::equal(previewAfter->data, previewAfter->data + previewAfter->size, previewBefore->data))
        << "the preview changed with the layer";
    // The stored picture has the box in its middle and the background at its corner.
    SimpleImage decoded(*previewAfter);
    ASSERT_TRUE(decoded.decompressJPEG());
    ASSERT_GT(decoded.width * decoded.height, 0);
    const int channels = int(decoded.size / uint64_t(decoded.width * decoded.height));
    ASSERT_GE(channels, 3);
    auto pixel = [&](int x, int y) { return decoded.data + (size_t(y) * decoded.width + x) * size_t(channels); };
    const unsigned char* middle = pixel(decoded.width / 2, decoded.height / 2);
    const unsigned char* corner = pixel(1, 1);
    int difference = 0;
    for (int c = 0; c < 3; ++c) difference += std::abs(int(middle[c]) - int(corner[c]));
    EXPECT_GT(difference, 30) << "the preview shows the model";

    // Save All in the stage view: the camera moved closer, the layer and
    // focal length go into the file with the save.
    toStage.exec();
    ASSERT_EQ(workspace->viewportMode(), 2);
    camera->setTranslation(G3D::Vector3(0, 0, 4), false);
    camera->setCameraFocalLength(70.0f);
    camera->updateEntryFrame();
    // As a stage command marks it.
    panel->setStagePreviewChanged(true);
    auto boxes = std::make_unique<ScriptedBoxes>();
    ScriptedBoxes* asked = boxes.get();
    workspace->setMessagePresenter(std::move(boxes));
    ASSERT_TRUE(workspace->saveAll(false, false));
    EXPECT_EQ(panel->stageCameraFocalLength(), 70.0f);
    EXPECT_GT(opaqueStagePixels(*panel), drawn) << "the nearer box covers more of the layer";
    EXPECT_FALSE(panel->changedSinceSave());

    // Nothing edited since: Save All in the stage view asks nothing and
    // leaves the panel as saved, as an auto-save with a question does.
    ASSERT_TRUE(workspace->saveAll(true, false));
    EXPECT_TRUE(asked->shown.empty());
    EXPECT_FALSE(panel->changedSinceSave());
    EXPECT_FALSE(app.project()->changedSinceSave());
}

// Window > View Mode > Canvas from the stage view with the stage edited:
// the stage layer is drawn once on the way, and the flag is cleared.
TEST_F(WorkspaceModesTest, TheViewMenusWayBackToTheCanvasDrawsTheStageLayerOnce) {
    ASSERT_TRUE(workspace->buildGLWidgets()) << "no canvas context";
    ASSERT_TRUE(workspace->workspaceGL()->stageViewWidget()) << "no stage context";
    newProject();
    std::shared_ptr<Panel> panel = workspace->panel();
    SwitchToStageModeCommand toStage;
    toStage.exec();
    ASSERT_EQ(workspace->viewportMode(), 2);
    settle();
    QAction* canvas = nullptr;
    for (QMenu* menu : workspace->menuBar()->windowMenu()->findChildren<QMenu*>())
        if (menu->title() == "View Mode")
            for (QAction* action : menu->actions())
                if (action->text() == "Canvas") canvas = action;
    ASSERT_TRUE(canvas) << "no View Mode > Canvas entry";
    panel->setStagePreviewChanged(true);
    size_t drawn = 0;
    {
        OutCapture log;
        canvas->trigger();
        settle();
        const std::string text = log.text();
        for (size_t at = text.find("WorkspaceGL::generateStageLayer "); at != std::string::npos;
             at = text.find("WorkspaceGL::generateStageLayer ", at + 1))
            ++drawn;
    }
    ASSERT_EQ(workspace->viewportMode(), 1);
    EXPECT_EQ(drawn, 1u);
    EXPECT_FALSE(panel->stagePreviewChanged());
}

// A stage layer flagged out of date is drawn on any way into the canvas
// view, not only on the way back from the stage view.
TEST_F(WorkspaceModesTest, TheWayIntoTheCanvasViewFromAnotherModeDrawsAStaleStageLayer) {
    ASSERT_TRUE(workspace->buildGLWidgets()) << "no canvas context";
    newProject();
    std::shared_ptr<Panel> panel = workspace->panel();
    Stage* stage = workspace->stage();
    ASSERT_TRUE(stage && stage->panelCamera());
    addBoxBeforePanelCamera(*stage, dir.path() + "/box.obj");
    ASSERT_EQ(workspace->viewportMode(), 1);
    settle();
    panel->setStagePreviewChanged(true);
    size_t drawn = 0;
    {
        OutCapture log;
        SwitchToCanvasModeCommand toCanvas;
        toCanvas.exec();
        settle();
        const std::string text = log.text();
        for (size_t at = text.find("WorkspaceGL::generateStageLayer "); at != std::string::npos;
             at = text.find("WorkspaceGL::generateStageLayer ", at + 1))
            ++drawn;
    }
    EXPECT_EQ(drawn, 1u);
    EXPECT_FALSE(panel->stagePreviewChanged());
    EXPECT_GT(opaqueStagePixels(*panel), 100) << "the box reached the layer";
}

// Edit > Undo and Redo of a stage move while the canvas view shows: the
// panel's stage layer follows the stage each time, not the picture drawn on
// the way out of the stage view.
TEST_F(WorkspaceModesTest, UndoAndRedoOfAStageMoveInTheCanvasViewRedrawTheStageLayer) {
    ASSERT_TRUE(workspace->buildGLWidgets()) << "no canvas context";
    ASSERT_TRUE(workspace->workspaceGL()->stageViewWidget()) << "no stage context";
    newProject();
    std::shared_ptr<Panel> panel = workspace->panel();
    Stage* stage = workspace->stage();
    ASSERT_TRUE(stage && stage->panelCamera());
    const std::string obj = dir.path() + "/box.obj";
    const std::shared_ptr<StageEntryModel> box = addBoxBeforePanelCamera(*stage, obj);
    const std::shared_ptr<StageEntryCamera> camera = stage->panelCamera();

    SwitchToStageModeCommand toStage;
    toStage.exec();
    ASSERT_EQ(workspace->viewportMode(), 2);
    settle();
    // The box moves out of the camera's sight, and the canvas view's layer
    // is drawn without it.
    workspace->runCommand(std::make_shared<TranslateGeometryCommand>(
                              panel->uuid(), std::deque<std::string>{box->uuid()}, G3D::Vector3(100, 0, 0), true, true),
                          std::string());
    SwitchToCanvasModeCommand toCanvas;
    toCanvas.exec();
    ASSERT_EQ(workspace->viewportMode(), 1);
    settle();
    ASSERT_EQ(opaqueStagePixels(*panel), 0) << "the moved box is out of sight";

    QAction* undo = nullptr;
    QAction* redo = nullptr;
    for (QAction* action : workspace->menuBar()->editMenu()->actions()) {
        const QString text = QString(action->text()).remove('&');
        if (text.startsWith("Undo")) undo = action;
        if (text.startsWith("Redo")) redo = action;
    }
    ASSERT_TRUE(undo && redo) << "no Edit > Undo or Redo entry";
    const struct {
        const char* step;
        QAction* action;
        bool boxShown;
    } steps[] = {{"undo", undo, true}, {"redo", redo, false}, {"undo again", undo, true}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.action->trigger();
        settle();
        ASSERT_EQ(workspace->viewportMode(), 1);
        const int drawn = opaqueStagePixels(*panel);
        if (s.boxShown) {
            EXPECT_GT(drawn, 100) << "the layer shows the box back in its place";
            EXPECT_LT(drawn, 64 * 48 - 100);
        } else {
            EXPECT_EQ(drawn, 0) << "the layer shows the box gone again";
        }
        EXPECT_FALSE(panel->stagePreviewChanged());
    }
}

// Undo in the stage view: the panel's layer and preview, which its cards on
// the timeline and in the organiser show, follow the stage at once rather
// than when the canvas is next shown.
TEST_F(WorkspaceModesTest, UndoInTheStageViewRedrawsThePanelsStagePicture) {
    ASSERT_TRUE(workspace->buildGLWidgets()) << "no canvas context";
    ASSERT_TRUE(workspace->workspaceGL()->stageViewWidget()) << "no stage context";
    newProject();
    std::shared_ptr<Panel> panel = workspace->panel();
    Stage* stage = workspace->stage();
    ASSERT_TRUE(stage && stage->panelCamera());
    const std::shared_ptr<StageEntryModel> box = addBoxBeforePanelCamera(*stage, dir.path() + "/box.obj");
    SwitchToStageModeCommand toStage;
    toStage.exec();
    settle();
    workspace->runCommand(std::make_shared<TranslateGeometryCommand>(
                              panel->uuid(), std::deque<std::string>{box->uuid()}, G3D::Vector3(100, 0, 0), true, true),
                          std::string());
    SwitchToCanvasModeCommand toCanvas;
    toCanvas.exec();
    settle();
    ASSERT_EQ(opaqueStagePixels(*panel), 0) << "the moved box is out of sight";
    const std::shared_ptr<SimpleImage> previewBefore = panel->previewImageCompressed();

    toStage.exec();
    ASSERT_EQ(workspace->viewportMode(), 2);
    settle();
    workspace->undoCommand();
    settle();
    ASSERT_EQ(workspace->viewportMode(), 2);
    const int drawn = opaqueStagePixels(*panel);
    EXPECT_GT(drawn, 100) << "the layer shows the box back in its place";
    EXPECT_FALSE(panel->stagePreviewChanged());
    const std::shared_ptr<SimpleImage> previewAfter = panel->previewImageCompressed();
    ASSERT_TRUE(previewAfter);
    EXPECT_TRUE(!previewBefore || previewBefore->size != previewAfter->size ||
                !std::equal(previewAfter->data, previewAfter->data + previewAfter->size, previewBefore->data))
        << "the preview follows the layer";
}

// The way a person goes: the stage layout, File > Import's command for a
// model, the canvas layout through the layout switch (not the View menu),
// Save All in the canvas view. The canvas view shows the model in the stage
// layer, and the panel read back from its file has it there too.
TEST_F(WorkspaceModesTest, ALayoutSwitchToTheCanvasTakesAnImportedModelIntoTheSavedStageLayer) {
    ASSERT_TRUE(workspace->buildGLWidgets()) << "no canvas context";
    ASSERT_TRUE(workspace->workspaceGL()->stageViewWidget()) << "no stage context";
    QSettings().setValue("UI/Canvas/workspace/viewportMode", "Canvas");
    QSettings().setValue("UI/Stage/workspace/viewportMode", "Stage");
    newProject();
    std::shared_ptr<Panel> panel = workspace->panel();
    Stage* stage = workspace->stage();
    ASSERT_TRUE(stage && stage->panelCamera());
    const std::shared_ptr<StageEntryCamera> camera = stage->panelCamera();
    camera->setTranslation(G3D::Vector3(0, 0.5f, 3), false);
    camera->setCameraLookAtPos(G3D::Vector3(0, 0.5f, 0), true, false, G3D::Vector3(0, 1, 0));
    camera->updateEntryFrame();

    SetWorkspaceUICommand toStage("Stage");
    toStage.exec();
    ASSERT_EQ(workspace->viewportMode(), 2);
    settle();
    panel->setStagePreviewChanged(false);
    const std::string obj = dir.path() + "/box.obj";
    std::ofstream(obj)
        << "v -0.5 0 -0.5\nv 0.5 0 -0.5\nv 0.5 1 -0.5\nv -0.5 1 -0.5\nv -0.5 0 0.5\nv 0.5 0 0.5\n"
           "v 0.5 1 0.5\nv -0.5 1 0.5\nf 1 2 3 4\nf 5 8 7 6\nf 1 5 6 2\nf 2 6 7 3\nf 3 7 8 4\nf 5 1 4 8\n";
    workspace->runCommand(std::make_shared<ImportGeometryCommand>(panel->uuid(), std::string(), obj,
                                                                  G3D::Vector3(0, 0, 0), G3D::Matrix3::identity(),
                                                                  G3D::Vector3(1, 1, 1), true),
                          std::string());
    ASSERT_EQ(stage->stageEntriesSelected().size(), 1u) << "the box was imported";
    ASSERT_EQ(opaqueStagePixels(*panel), 0) << "nothing drawn into the layer yet";

    SetWorkspaceUICommand toCanvas("Canvas");
    toCanvas.exec();
    ASSERT_EQ(workspace->viewportMode(), 1);
    const int drawn = opaqueStagePixels(*panel);
    EXPECT_GT(drawn, 100) << "the canvas view's stage layer shows the box";
    EXPECT_LT(drawn, 64 * 48 - 100);
    EXPECT_FALSE(panel->stagePreviewChanged());

    workspace->setMessagePresenter(std::make_unique<ScriptedBoxes>());
    ASSERT_TRUE(workspace->saveAll(false, false));
    auto saved = std::make_shared<Panel>();
    saved->setCurrentFilePath(panel->currentFilePath());
    std::string error;
    ASSERT_TRUE(saved->loadHeader(error) && saved->loadCanvas(error)) << error;
    EXPECT_EQ(opaqueStagePixels(*saved), drawn) << "the saved panel's stage layer holds the box";
}

// Regenerating the stage layers of several panels with the real GL views:
// every panel's layer and preview show its box.
TEST_F(WorkspaceModesTest, RegeneratingStageLayersDrawsEveryPanelsStage) {
    ASSERT_TRUE(workspace->buildGLWidgets()) << "no canvas context";
    ASSERT_TRUE(workspace->workspaceGL()->stageViewWidget()) << "no stage context";
    newProject();
    app.project()->settings()->setCanvasBackgroundColor(G3D::Color3(0.1f, 0.1f, 0.1f));
    for (int i = 0; i < 3; ++i) {
        auto command =
            std::make_shared<NewPanelCommand>(workspace->panel()->uuid(), PanelIncrement::Panel, false, true);
        workspace->runCommand(command, "");
        settle();
    }
    const auto& all = app.project()->panels();
    std::vector<std::shared_ptr<Panel>> panels(all.begin(), all.end());
    ASSERT_EQ(panels.size(), 4u);
    const std::string obj = dir.path() + "/box.obj";
    std::ofstream(obj) << "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
                          "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";
    for (size_t i = 0; i < panels.size(); ++i) {
        Stage* stage = panels[i]->stage(true);
        ASSERT_TRUE(stage && stage->panelCamera()) << i;
        auto box = std::make_shared<StageEntryModel>("Box");
        box->setReference(true);
        box->setReferenceFilename(obj);
        stage->addEntryToRoot(box);
        // Each panel's camera a little nearer: its box covers more.
        const std::shared_ptr<StageEntryCamera> camera = stage->panelCamera();
        camera->setTranslation(G3D::Vector3(0, 0, 9.0f - float(i)), false);
        camera->setCameraLookAtPos(G3D::Vector3(0, 0, 0), true, false, G3D::Vector3(0, 1, 0));
        camera->updateEntryFrame();
        ASSERT_EQ(opaqueStagePixels(*panels[i]), 0) << i;
    }
    workspace->generateStageLayers(panels, false);
    // Each panel's layer is rendered whole by the one slot, on the GUI thread.
    const std::string lines = log();
    for (const auto& panel : panels)
        EXPECT_NE(lines.find("QWorkspaceWidget::generatePanelStageLayerSlot " + panel->name() + " "), std::string::npos)
            << panel->name();
    EXPECT_EQ(lines.find("QWorkspaceWidget::renderPanelStageFrameSlot"), std::string::npos);
    int previous = 0;
    for (size_t i = 0; i < panels.size(); ++i) {
        const int drawn = opaqueStagePixels(*panels[i]);
        EXPECT_GT(drawn, previous) << panels[i]->name();
        EXPECT_LT(drawn, 64 * 48) << panels[i]->name();
        previous = drawn;
        EXPECT_TRUE(panels[i]->changedSinceSave()) << panels[i]->name();
        const std::shared_ptr<SimpleImage> preview = panels[i]->previewImageCompressed();
        ASSERT_TRUE(preview) << panels[i]->name();
        SimpleImage decoded(*preview);
        ASSERT_TRUE(decoded.decompressJPEG());
        const int channels = int(decoded.size / uint64_t(decoded.width * decoded.height));
        auto pixel = [&](int x, int y) { return decoded.data + (size_t(y) * decoded.width + x) * size_t(channels); };
        const unsigned char* middle = pixel(decoded.width / 2, decoded.height / 2);
        EXPECT_GT(int(middle[0]) + middle[1] + middle[2], 3 * 60) << panels[i]->name() << ": the preview shows the box";
    }
}

// Completing the tools (before a save, on a tool switch) ends an unlocked
// magic transform in the stage view; a locked one stays active.
TEST_F(WorkspaceModesTest, CompletingTheToolsEndsAnUnlockedMagicTransform) {
    ASSERT_TRUE(workspace->buildGLWidgets()) << "no canvas context";
    ASSERT_TRUE(workspace->workspaceGL()->stageViewWidget()) << "no stage context";
    newProject();
    SwitchToStageModeCommand toStage;
    toStage.exec();
    ASSERT_EQ(workspace->viewportMode(), 2);
    settle();
    const std::shared_ptr<StageToolsSettings> tools = app.stageToolsSettings();
    for (bool locked : {false, true}) {
        tools->setMagicTransformLock(locked);
        tools->setMagicTransformActive(true);
        workspace->completeTools(false);
        EXPECT_EQ(tools->magicTransformActive(), locked) << (locked ? "locked" : "unlocked");
    }
    tools->setMagicTransformLock(false);
}

// Leaving a panel whose stage was edited in the stage view takes its stage
// into its stage layer when the caller asks for that, and only then.
TEST_F(WorkspaceModesTest, LeavingAnEditedPanelInTheStageViewDrawsItsStageLayerWhenAsked) {
    ASSERT_TRUE(workspace->buildGLWidgets()) << "no canvas context";
    ASSERT_TRUE(workspace->workspaceGL()->stageViewWidget()) << "no stage context";
    newProject();
    const std::shared_ptr<Panel> first = workspace->panel();
    workspace->runCommand(std::make_shared<NewPanelCommand>(first->uuid(), PanelIncrement::Panel, false, true), "");
    settle();
    ASSERT_EQ(app.project()->panelCount(), 2u);
    const std::shared_ptr<Panel> second = app.project()->panel(uint64_t(1));
    ASSERT_NE(second, first);
    Stage* stage = first->stage(true);
    ASSERT_TRUE(stage && stage->panelCamera());
    addBoxBeforePanelCamera(*stage, dir.path() + "/box.obj");
    workspace->setPanel(first, false, false, false, false);
    workspace->setViewportMode(2, false);
    settle();
    ASSERT_EQ(opaqueStagePixels(*first), 0);

    const struct { bool updatePrevious, drawn; } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.updatePrevious);
        workspace->setPanel(first, false, false, false, false);
        first->setStagePreviewChanged(true);
        workspace->setPanel(second, c.updatePrevious, false, false, false);
        EXPECT_EQ(workspace->panel(), second);
        EXPECT_EQ(workspace->viewportMode(), 2);
        EXPECT_EQ(opaqueStagePixels(*first) > 100, c.drawn);
        EXPECT_EQ(first->stagePreviewChanged(), !c.drawn);
    }
}
