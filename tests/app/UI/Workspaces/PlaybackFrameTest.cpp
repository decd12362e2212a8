// What one frame of playback redraws under Xvfb with Mesa: the canvas view
// once and the three playback palettes, nothing else; a workspace repaint
// draws the canvas view alone, never the widgets around it.
#include "CanvasToolViewFixture.h"
#include "PaletteTestSupport.h"
#include <QEvent>
#include <map>

namespace {

constexpr int CW = 96, CH = 64;

// A palette that counts what the application asks of it.
class CountingPalette : public TestPalette {
public:
    explicit CountingPalette(const QString& title) : TestPalette(Spec{title}) {}
    void updateProject() override { ++projectUpdates; }
    int projectUpdates = 0;
};

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

struct PlaybackFrameTest : canvastooltest::CanvasToolView<CW, CH, 160, 120, UIApplication> {
    void SetUp() override {
        CanvasToolView::SetUp();
        if (HasFatalFailure()) return;
        for (const char* title : {"Panel Control", "Panel Timeline", "Panel Organiser", "Layers", "Brushes"}) {
            auto palette = std::make_unique<CountingPalette>(title);
            app.registerPalette(palette.get());
            palettes[title] = std::move(palette);
        }
        window.setGeometry(220, 30, 400, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // A widget among the workspace's own, as a docked palette is.
        probe = new QWidget(workspace);
        probe->setGeometry(0, 0, 60, 40);
        probe->show();
        probe->installEventFilter(&paints);
        settleWindows();
    }

    // Until nothing more is waiting to be painted.
    void settleWindows() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(20);
        }
        paints.paints = 0;
    }

    std::map<std::string, std::unique_ptr<CountingPalette>> palettes;
    QWidget* probe = nullptr;
    PaintCounter paints;
};

} // namespace

TEST_F(PlaybackFrameTest, ATickDrawsANewPanelOnceAndUpdatesOnlyThePlaybackPalettes) {
    auto second = std::make_shared<Panel>("P", CW, CH, app.project()->defaults());
    ASSERT_TRUE(workspace->addPanel(second, panel, false, false, false, true));
    ProjectSettings& settings = *app.project()->settings();
    settings.setFramesPerSecond(24);
    settings.setPlaybackType(ProjectPlaybackType::Fixed);
    settings.setFixedPlaybackFrameInterval(10);
    settings.setCurrentFrame(0);
    view->setPlayback(true, false);
    // The test gives the ticks itself.
    view->playbackTimer()->stop();
    app.clearNotifications();
    struct Tick {
        const char* what;
        int frame, canvasFrames, shownPanel;
    };
    const Tick ticks[] = {
        {"the first tick draws the first panel", 0, 1, 0},
        {"a tick on the same panel leaves the frame on screen", 4, 0, 0},
        {"the next panel's first frame draws it", 10, 1, 1},
        {"and its later frames draw nothing", 15, 0, 1},
    };
    int updates = 0;
    for (const Tick& t : ticks) {
        SCOPED_TRACE(t.what);
        settings.setCurrentFrame(t.frame);
        const int framesBefore = view->frameCount();
        view->setPlaybackTimer();
        QCoreApplication::processEvents();
        ++updates;
        EXPECT_EQ(view->frameCount() - framesBefore, t.canvasFrames);
        EXPECT_EQ(view->playbackCurrentPanelIdx(), t.shownPanel);
        for (const char* title : {"Panel Control", "Panel Timeline", "Panel Organiser"})
            EXPECT_EQ(palettes[title]->projectUpdates, updates) << title;
    }
    for (const char* title : {"Layers", "Brushes"}) EXPECT_EQ(palettes[title]->projectUpdates, 0) << title;
    // Not the whole program's project notice: that reaches every palette.
    EXPECT_EQ(app.notifications("updateProject"), 0);
    view->setPlayback(false, false);
}

TEST_F(PlaybackFrameTest, AWorkspaceRepaintDrawsTheCanvasViewAndNotTheWidgetsAroundIt) {
    ASSERT_EQ(workspace->viewportMode(), 1);
    const int framesBefore = view->frameCount();
    workspace->updateGL();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
    EXPECT_EQ(view->frameCount() - framesBefore, 1);
    EXPECT_EQ(paints.paints, 0);
    // The probe does paint when it is itself asked to.
    probe->update();
    for (int i = 0; i < 3 && paints.paints == 0; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
    EXPECT_EQ(paints.paints, 1);
}
