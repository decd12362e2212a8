// The workspace's viewport modes (welcome, canvas, stage), timeline
// playback in the canvas view, the tool switches, and switching between
// named workspace layouts.
#include "Application.h"
#include "CanvasToolsSettings.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QCanvasGLWidget.h"
#include "QCanvasViewWidget.h"
#include "QCustomApplication.h"
#include "QWorkspaceCentralWidget.h"
#include "QStageViewWidget.h"
#include "QWorkspaceMenuBar.h"
#include "QWorkspaceSplitter.h"
#include "QWorkspaceToolbarWidget.h"
#include "QWorkspaceWidget.h"
#include "QWorkspaceWindow.h"
#include "QWindowsToolbarWidget.h"
#include "QuillCoreStreams.h"
#include "StageToolsSettings.h"
#include "TimeLinePlayback.h"
#include "UI/ApplicationWorkspaces.h"
#include "UI/QApplicationPreferences.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QToolbarBaseWidget.h"
#include "UI/Workspaces/QWorkspacePaletteDockBaseWidget.h"
#include "ViewportModeRules.h"
#include "WorkspaceGL.h"
#include <QCoreApplication>
#include <QSettings>
#include <QWindow>

namespace {

Project* shownProject() { return Application::current() ? Application::current()->project() : nullptr; }

QApplicationPreferences* modePreferences() {
    Application* app = Application::current();
    return app ? dynamic_cast<QApplicationPreferences*>(app->preferences()) : nullptr;
}

} // namespace

void QWorkspaceWidget::setViewportMode(int mode, bool force) {
    *out << "QWorkspaceWidget::setViewportMode " << force << " " << mode << " " << m_viewportMode << std::endl;
    const bool image = Application::currentIsImageProduct();
    // The views need the program's GL set-up (shared contexts, the driver
    // check); a workspace used without the program's application keeps the
    // central area empty.
    if ((mode == 1 || (mode == 2 && !image)) && !m_workspaceGL && !m_glUnavailable && QCustomApplication::instance())
        buildGLWidgets();
    QApplicationPreferences* preferences = modePreferences();
    if (mode != m_viewportMode && preferences && !preferences->paletteDocksVisible()) {
        preferences->setPaletteDocksVisible(true);
        for (QWorkspacePaletteDockBaseWidget* dock : docks()) dock->setVisible(true);
        m_restoringDocks = true;
        loadUISettings(QApplicationUIServices::workspaceName());
        m_restoringDocks = false;
    }
    const int old = m_viewportMode;
    m_viewportMode = mode;
    if (!force && mode == old) return;
    // Every way from the stage view to the canvas view (the View menu, a
    // layout switch) takes the edited stage into the panel's stage layer,
    // drawn while the stage view still has its window.
    if (old == 2 && mode == 1 && m_panel && m_panel->stageLoaded() && m_panel->stagePreviewChanged())
        generatePanelStageLayer(m_panel);
    QCanvasViewWidget* canvasView = m_canvasViewWidget;
    if (canvasView) canvasView->stopTabletEventHandler();
    QCustomApplication* app = QCustomApplication::instance();
    const std::string workspace = QApplicationUIServices::workspaceName();

    QToolbarBaseWidget* stageToolbar = m_toolbar->stageToolbar();
    auto apply = [&](const ViewportModeRules::Shown& s) {
        m_welcomeWidget->setVisible(s.welcome);
        m_toolbar->setVisible(s.toolbarRow);
        if (s.toolbarRow) m_toolbar->raise();
        m_toolbar->canvasToolbar()->setVisible(s.canvasToolbar);
        if (stageToolbar) stageToolbar->setVisible(s.stageToolbar);
        m_toolbar->windowsToolbar()->setVisible(s.windowsToolbar);
        m_horizontalSplitter->setVisible(s.splitters);
        m_verticalSplitter->setVisible(s.splitters);
        const int w = m_centralWidget->width();
        const int h = m_centralWidget->height();
        if (QCanvasViewWidget* canvas = m_workspaceGL ? m_workspaceGL->canvasViewWidget() : nullptr) {
            if (s.canvasView) {
                canvas->setGeometry(0, 0, w, h);
                // Its parts were hidden with it.
                canvas->showAll();
            } else {
                canvas->hideView();
            }
        }
        if (QStageViewWidget* stage = m_workspaceGL ? m_workspaceGL->stageViewWidget() : nullptr) {
            if (s.stageView) {
                // A pixel of the dark frame stays around the stage.
                stage->setGeometry(1, 0, w - 2, h - 2);
                stage->showView();
                stage->updateUI();
                stage->startTabletEventHandler();
            } else {
                stage->stopTabletEventHandler();
                stage->hideView();
            }
        }
    };

    if (mode == 0) {
        // Back at the start screen the menus that need a project close again.
        if (m_menuBar) {
            m_menuBar->updateViewportMenus(0);
            m_menuBar->setStartScreenMenus();
        }
        updateWindowTitle();
        apply(*ViewportModeRules::shown(0, false, image));
        // The layout is kept as it was, palette windows first; then they
        // close and the window shrinks back.
        if (app) app->saveUISettings(workspace);
        saveUISettings(workspace);
        QSettings().sync();
        if (app) app->closePaletteWindows();
        if (auto* window = qobject_cast<QWorkspaceWindow*>(m_mainWindow)) {
            window->setMinimumSize(image ? QSize(650, 400) : QSize(900, 500));
            window->setDefaultWindowSize();
        }
        layoutChrome();
        return;
    }
    // Leaving the welcome page brings back the layout's palette windows.
    if (old == 0 && app) app->loadUISettings(workspace);
    const std::optional<ViewportModeRules::Shown> shown = ViewportModeRules::shown(mode, m_panel != nullptr, image);
    if (!shown) return;
    if (m_menuBar) m_menuBar->updateViewportMenus(mode);
    if (mode == 1 && !m_timeLinePlayback) {
        m_timeLinePlayback = std::make_shared<TimeLinePlayback>();
        // Told on the playback thread or while scrubbing: the box waits for
        // the event loop, and is dropped once this widget has gone.
        m_timeLinePlayback->setSoundFailureObserver([this](const std::string& why) {
            QMetaObject::invokeMethod(
                this, [this, why] { noteSoundOff(why); }, Qt::QueuedConnection);
        });
        updateTimeLinePlayback();
    }
    apply(*shown);
    // The pen back-end follows the shown view.
    if (mode == 1 && shown->canvasView && canvasView) canvasView->startTabletEventHandler();
    updateUI();
}

bool QWorkspaceWidget::isPlaying() {
    QCanvasViewWidget* view = m_workspaceGL ? m_workspaceGL->canvasViewWidget() : nullptr;
    QCanvasGLWidget* gl = view ? view->canvasGLWidget() : nullptr;
    return gl && gl->isPlayback();
}

void QWorkspaceWidget::setPlayback(bool play) {
    Application* app = Application::current();
    if (!app || !app->project() || !m_workspaceGL) return;
    QCanvasViewWidget* view = m_workspaceGL->canvasViewWidget();
    QCanvasGLWidget* gl = view ? view->canvasGLWidget() : nullptr;
    if (play) {
        // Mode 3 is the canvas view's playback mode.
        if (view && view->mode() != 3) view->setMode(3, false);
        app->project()->settings()->updateTimingPanelDurationsList();
        if (gl) gl->setPlayback(true, true);
        if (m_timeLinePlayback) {
            updateTimeLinePlayback();
            m_timeLinePlayback->play(app->project());
        }
    } else {
        if (m_timeLinePlayback) m_timeLinePlayback->stop();
        if (view) view->setMode(view->previousMode(), false);
        if (gl) gl->setPlayback(false, true);
    }
    app->updateProject();
}

void QWorkspaceWidget::updateTimeLinePlayback() {
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    if (!m_timeLinePlayback || !project) return;
    ProjectSettings& settings = *project->settings();
    ViewportModeRules::PlaybackInput input;
    input.currentFrame = settings.currentFrame();
    input.framesPerSecond = settings.framesPerSecond();
    input.loop = settings.playbackLoop();
    input.playbackType = int(settings.playbackType());
    input.audioMute = settings.audioMute();
    input.fixedFrameInterval = settings.fixedPlaybackFrameInterval();
    input.panelCount = project->panelCount();
    if (input.playbackType != 0) {
        settings.updateTimingPanelDurationsList();
        input.timingList = settings.timingPanelDurationsList();
    }
    const std::optional<ViewportModeRules::PlaybackTimes> times = ViewportModeRules::playbackTimes(input);
    if (!times) return;
    // The time asked for is logged, before it is kept inside the timeline.
    *out << "currentTime " << int64_t(input.currentFrame) * 1000000 / input.framesPerSecond << std::endl;
    m_timeLinePlayback->setLoop(times->loop);
    m_timeLinePlayback->setAudioEnabled(times->audio);
    m_timeLinePlayback->setDuration(times->end);
    m_timeLinePlayback->setCurrentTime(times->start);
}

void QWorkspaceWidget::stopPlaybackForTools() {
    if (!m_workspaceGL) return;
    if (m_timeLinePlayback) m_timeLinePlayback->stop();
    QCanvasViewWidget* view = m_workspaceGL->canvasViewWidget();
    if (QCanvasGLWidget* gl = view ? view->canvasGLWidget() : nullptr) gl->setPlayback(false, true);
}

void QWorkspaceWidget::setCanvasTool(CanvasToolMode tool) {
    completeTools(true);
    Application* app = Application::current();
    if (app) app->canvasToolsSettings()->setCurrentTool(tool);
    updateViewport(false);
    if (app) app->updateTools();
    if (m_menuBar) m_menuBar->setTextToolMode(tool == CanvasToolMode::Text);
}

void QWorkspaceWidget::setStageTool(StageToolMode tool) {
    completeTools(true);
    Application* app = Application::current();
    if (app) app->stageToolsSettings()->setCurrentTool(tool);
    updateViewport(false);
    if (app) app->updateTools();
}

void QWorkspaceWidget::refreshStageViews(bool repaint) {
    if (QStageViewWidget* view = m_workspaceGL ? m_workspaceGL->stageViewWidget() : nullptr) view->updateStage(repaint);
}

bool QWorkspaceWidget::isStageLayout(const std::string& workspace) {
    QSettings settings;
    settings.beginGroup(QString::fromStdString("UI/" + workspace + "/workspace/"));
    return settings.value("viewportMode", QString()).toString() == QLatin1String("Stage");
}

void QWorkspaceWidget::refreshStageView() {
    // The stage view repaints itself; its size follows once the stage
    // renderer draws into it.
    if (QStageViewWidget* stage = m_workspaceGL ? m_workspaceGL->stageViewWidget() : nullptr) {
        stage->updateUI();
        stage->updateStageViews();
    }
}

void QWorkspaceWidget::switchWorkspaceUI(const std::string& workspace) {
    ApplicationWorkspaces* spaces = workspaces();
    if (!spaces || workspace.empty() || spaces->currentWorkspace() == workspace) return;
    QCanvasViewWidget* canvasView = shownCanvasView();
    // Both views hold their drawing while palettes close and docks move: a
    // view drawn then shows its old picture stretched over the freed space.
    QStageViewWidget* stageView = m_workspaceGL ? m_workspaceGL->stageViewWidget() : nullptr;
    auto setChanging = [&](bool changing) {
        if (canvasView) canvasView->setWorkspaceChanging(changing);
        if (stageView) stageView->setWorkspaceChanging(changing);
    };
    setChanging(true);
    updateViewport(false);
    const bool stageLayout = isStageLayout(workspace);
    // Without a current panel there are no stage assets to miss.
    if (m_panel && !checkStageAssets(m_panel)) {
        setChanging(false);
        updateViewport(false);
        return;
    }
    QCustomApplication* app = QCustomApplication::instance();
    const std::string left = spaces->currentWorkspace();
    // The layout being left is kept as it was, palette windows first.
    if (app) app->saveUISettings(left);
    saveUISettings(left);
    QSettings().sync();
    if (app) app->closePaletteWindows();
    spaces->setCurrentWorkspace(workspace);
    updateUI();
    // The application's load restores the palette windows and then this
    // widget's own layout.
    if (app)
        app->loadUISettings(workspace);
    else
        loadUISettings(workspace);
    m_commandMutex.suspendLock();
    m_commandMutex.resumeLock();
    // The project view settings dialog shows the new layout's view.
    refreshProjectViewSettingsDialog();
    const ViewportModeRules::LayoutRefresh refresh = ViewportModeRules::layoutRefresh(m_viewportMode, stageLayout);
    if (refresh.canvas && canvasView) canvasView->updateUI(true);
    if (refresh.stage) refreshStageView();
    if (m_panel && shownProject()) setPanel(m_panel, true, false, false, false);
    setChanging(false);
    updateUI();
    if (m_viewportMode == 1) {
        processEventsUnlocked();
        // Bring the canvas window forward and draw it afresh at once, so
        // the new layout does not show a stale frame.
        if (QCanvasGLWidget* gl = canvasView ? canvasView->canvasGLWidget() : nullptr) {
            gl->requestActivate();
            gl->requestUpdate();
            canvasView->update();
            if (m_workspaceGL) m_workspaceGL->refreshRenderers(false);
            processEventsUnlocked();
            gl->refreshHover();
            gl->updateGL();
            gl->raise();
            gl->requestActivate();
            gl->requestUpdate();
            canvasView->update();
        }
    }
    updateViewport(false);
    if (m_viewportMode == 2) refreshStageView();
}
