// One frame of playback as the program draws it at 24 frames a second,
// against the 41.7 ms a frame lasts: the canvas view's playback tick (the
// played panel's preview drawn in the view, then the palettes the tick
// refreshes) with the timeline, panel control, panel organiser and layers
// palettes shown inside the workspace as docked palettes are, and every
// paint that follows from it. Needs an X display with OpenGL (xvfb-run).
#include "FakeApplication.h"
#include "FakeFileAccessUtils.h"
#include "DrawSkiaStyle.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QFileAccessUtils.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "UI/MessagePresenter.h"
#include "UI/Palettes/QLayersPaletteWidget.h"
#include "UI/Palettes/QPanelControlPaletteWidget.h"
#include "UI/Palettes/QPanelThumbnailsPaletteWidget.h"
#include "UI/Palettes/QPanelTimelinePaletteWidget.h"
#include "UI/Palettes/TimelineWorkspace.h"
#include "UI/QApplicationPreferences.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QCanvasToolsSettings.h"
#include "UI/Workspaces/QCanvasGLWidget.h"
#include "UI/Workspaces/QCanvasViewWidget.h"
#include "UI/Workspaces/QGLContextPlus.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceGL.h"
#include "UI/Workspaces/WorkspaceMessage.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <sstream>

namespace {

// The program's application as the tick meets it: the palette table, and
// a project notice that reaches the workspace and every palette.
class BenchApplication : public FakeApplication, public QApplicationUIServices {
public:
    QPaletteWidget* paletteWidget(const QString& title) override {
        auto it = palettes.find(title);
        return it == palettes.end() ? nullptr : it->second;
    }
    QPaletteWindow* createPaletteWindow(QPaletteTabWidget*) override { return nullptr; }
    QPaletteWindow* paletteWindow(const QString&) override { return nullptr; }
    void removePaletteWindow(const QString&) override {}
    QWidget* workspaceWindow() override { return mainWindow; }
    std::string currentWorkspace() override { return "Canvas"; }
    QColor highlightColor() override { return QColor(255, 157, 0); }
    std::shared_ptr<DrawSkiaStyle> drawSkiaStyle() override { return style; }
    void showToolTip(const QString&, const QPoint&) override {}
    void recordEvent(const std::string&, const std::string&, const std::string&) override {}
    void updateProject() override {
        if (shown) shown->updateProject();
        for (auto& [title, palette] : palettes) palette->updateProject();
    }

    QWidget* mainWindow = nullptr;
    QWorkspaceWidget* shown = nullptr;
    std::shared_ptr<DrawSkiaStyle> style = std::make_shared<DrawSkiaStyle>();
    std::map<QString, QPaletteWidget*> palettes;
};

struct Answers : WorkspaceMessagePresenter {
    int show(const WorkspaceMessage&, bool*) override { return 1; }
};
struct Boxes : MessagePresenter {
    MessageAnswer show(const MessageNotice&) override { return MessageAnswer{true, true}; }
};

// Counts every paint of the widgets it watches.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

// A storyboard of `panels` 1920 x 1080 panels with stored previews, shown
// in a canvas view of 1280 x 720 beside a main window whose workspace holds
// the palettes.
struct Playback {
    std::ostringstream log;
    std::ostream* savedOut = out;
    QTemporaryDir dir;
    BenchApplication app;
    QApplicationPreferences preferences;
    std::shared_ptr<FakeFileAccessUtils> files = std::make_shared<FakeFileAccessUtils>();
    QMainWindow window;
    QWorkspaceWidget* workspace = nullptr;
    std::unique_ptr<QGLContextPlus> context;
    std::shared_ptr<WorkspaceGL> gl;
    std::unique_ptr<QCanvasViewWidget> viewWidget;
    QCanvasGLWidget* view = nullptr;
    std::unique_ptr<TimelineWorkspace> timeline;
    PaintCounter paints;
    bool ready = false;

    explicit Playback(int panels) {
        out = &log;
        app.setPreferences(&preferences);
        app.preferences()->setAutoSaveSeconds(0);
        app.preferences()->setAutoSaveOnPanelChange(false);
        app.canvasToolsSettings() = std::make_shared<QCanvasToolsSettings>();
        app.mainWindow = &window;
        workspace = new QWorkspaceWidget(&window);
        window.setCentralWidget(workspace);
        workspace->setMessagePresenter(std::make_unique<Answers>());
        app.setWorkspace(workspace);
        app.shown = workspace;
        setProgramFileAccess(files);
        NewProjectRequest request;
        request.name = "Playback";
        request.parentFolder = dir.path().toStdString();
        if (!workspace->newProject(request)) return;
        // A stored preview each, as a saved project's panels have.
        SimpleImage rgba(320, 180, 4);
        for (size_t i = 0; i < size_t(rgba.size); ++i) rgba.data[i] = uint8_t(i * 7 / 5);
        std::shared_ptr<SimpleImage> preview = rgba.compressJPEG(85);
        std::vector<std::shared_ptr<Panel>> added;
        for (int i = 1; i < panels; ++i)
            added.push_back(std::make_shared<Panel>("Panel", 1920, 1080, app.project()->defaults()));
        if (!added.empty() &&
            !workspace->addPanels(added, app.project()->panels().front()->uuid(), false, false, false, false))
            return;
        for (const std::shared_ptr<Panel>& panel : app.project()->panels())
            panel->setPreviewImageCompressed(std::make_shared<SimpleImage>(*preview));
        app.project()->settings()->setFramesPerSecond(24);

        Boxes boxes;
        context = QGLContextPlus::create(QGLContextPlus::canvasFormat(), nullptr, boxes);
        if (!context) return;
        gl = std::make_shared<WorkspaceGL>(context.get(), workspace);
        workspace->setWorkspaceGL(gl);
        viewWidget = std::make_unique<QCanvasViewWidget>(workspace, context.get(), nullptr);
        gl->setCanvasViewWidget(viewWidget.get());
        view = viewWidget->canvasGLWidget();
        view->setMessagePresenter(std::make_unique<Boxes>());
        viewWidget->setGeometry(0, 0, 1280, 752);
        viewWidget->show();
        if (!QTest::qWaitForWindowExposed(view)) return;
        viewWidget->startTabletEventHandler();

        // The palettes inside the workspace, where the docks hold them.
        auto* docked = new QWidget(workspace);
        docked->setGeometry(0, 0, 1200, 860);
        auto* layout = new QVBoxLayout(docked);
        auto* timelinePalette = new QPanelTimelinePaletteWidget(docked);
        timeline = workspaceTimeline(workspace);
        timelinePalette->setWorkspace(timeline.get());
        QPaletteWidget* all[] = {new QPanelControlPaletteWidget(docked), timelinePalette,
                                 new QPanelThumbnailsPaletteWidget(docked), new QLayersPaletteWidget(docked)};
        for (QPaletteWidget* palette : all) {
            layout->addWidget(palette, 1);
            app.palettes[palette->title()] = palette;
        }
        window.setGeometry(300, 0, 1200, 880);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) return;
        docked->show();
        docked->raise();
        timelinePalette->setTimelineToolButton(true);
        app.updateProject();
        settle();
        for (QWidget* w : window.findChildren<QWidget*>()) w->installEventFilter(&paints);
        ready = true;
    }
    ~Playback() {
        if (view) view->setPlayback(false, false);
        if (view) gl->deleteGL();
        viewWidget.reset();
        if (app.project()) workspace->closeProject(false, false);
        workspace->setWorkspaceGL(nullptr);
        app.palettes.clear();
        app.shown = nullptr;
        delete workspace;
        app.setWorkspace(nullptr);
        setProgramFileAccess(nullptr);
        app.setPreferences(nullptr);
        out = savedOut;
    }

    static void settle() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(20);
        }
    }
};

// One tick and the paints it asks for, through the storyboard as the
// playback timer gives them: one frame per tick (`step` 1), or every tick a
// frame that starts the next panel (`step` 0, the costliest tick).
void BM_PlaybackFrame(benchmark::State& state) {
    Playback p(int(state.range(0)));
    if (!p.ready) {
        state.SkipWithError("no canvas view (an X display with OpenGL is needed: xvfb-run)");
        return;
    }
    p.view->setPlayback(true, false);
    // The benchmark gives the ticks itself.
    p.view->playbackTimer()->stop();
    ProjectSettings& settings = *p.app.project()->settings();
    settings.updateTimingPanelDurationsList();
    const std::deque<int> ends = settings.timingPanelDurationsList();
    const int frames = ends.empty() ? 1 : std::max(1, ends.back());
    const int step = state.range(1) > 0 ? int(state.range(1)) : std::max(1, ends.empty() ? 1 : ends.front());
    int frame = 0;
    double worst = 0, total = 0;
    int widgetPaints = 0, canvasFrames = 0;
    for (auto _ : state) {
        settings.setCurrentFrame(frame);
        frame = (frame + step) % frames;
        p.paints.paints = 0;
        const int before = p.view->frameCount();
        QElapsedTimer timer;
        timer.start();
        p.view->setPlaybackTimer();
        QCoreApplication::processEvents();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        worst = std::max(worst, ms);
        total += ms;
        widgetPaints += p.paints.paints;
        canvasFrames += p.view->frameCount() - before;
    }
    const double n = double(state.iterations());
    // Of the 41.7 ms a frame lasts at 24 frames a second.
    state.counters["share_of_frame"] = total / n / (1000.0 / 24.0);
    state.counters["ms_worst"] = worst;
    state.counters["widget_paints"] = widgetPaints / n;
    state.counters["canvas_frames"] = canvasFrames / n;
}
BENCHMARK(BM_PlaybackFrame)
    ->ArgNames({"panels", "step"})
    ->Args({100, 1})
    ->Args({100, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// The two halves of a tick apart: the canvas view's frame of the played
// panel (0), and the three playback palettes' refresh with its paints (1).
void BM_PlaybackFramePart(benchmark::State& state) {
    Playback p(100);
    if (!p.ready) {
        state.SkipWithError("no canvas view (an X display with OpenGL is needed: xvfb-run)");
        return;
    }
    p.view->setPlayback(true, false);
    p.view->playbackTimer()->stop();
    ProjectSettings& settings = *p.app.project()->settings();
    settings.updateTimingPanelDurationsList();
    const std::deque<int> ends = settings.timingPanelDurationsList();
    const int frames = ends.empty() ? 1 : std::max(1, ends.back());
    const int step = std::max(1, ends.empty() ? 1 : ends.front());
    int frame = 0;
    for (auto _ : state) {
        // A new panel each time: the canvas view draws every tick.
        settings.setCurrentFrame(frame);
        frame = (frame + step) % frames;
        if (state.range(0) == 0) {
            p.view->updateGL();
        } else {
            for (const char* title : {"Panel Control", "Panel Timeline", "Panel Organiser"})
                p.app.palettes[title]->updatePlaybackFrame();
            QCoreApplication::processEvents();
        }
    }
}
BENCHMARK(BM_PlaybackFramePart)->ArgName("palettes")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "PlaybackFrame needs an X display with OpenGL: run it under xvfb-run\n");
        return 1;
    }
    // The palettes keep their layout in the settings: never the person's own.
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("QuillmereBench");
    QApplication::setApplicationName("Quillmere");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
