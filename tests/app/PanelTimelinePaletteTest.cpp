// The timeline palette on real widgets: its modes and the switch to custom
// timing, the timeline's cells and play head found in grabbed pictures at
// several zooms, the ruler scrub, the track header boxes, the splitters,
// Ctrl+wheel zoom, the strip's scrolling and the stored settings.
#include "Clip.h"
#include "../core/LogCapture.h"
#include "DrawSkiaTimeline.h"
#include "PaletteTestSupport.h"
#include "TimelineTestSupport.h"
#include "Panel.h"
#include "PanelSelectionCommands.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QProjectPanelManager.h"
#include "WorkspaceWidget.h"
#include "ProjectSettings.h"
#include "TestProject.h"
#include "Track.h"
#include "TimeLinePlayback.h"
#include "UI/Palettes/QPanelContextMenu.h"
#include "UI/Palettes/QPanelTimelineArea.h"
#include "UI/Palettes/QPanelTimelineAreaMouse.h"
#include "UI/Palettes/QPanelTimelinePaletteWidget.h"
#include "UI/Palettes/QPanelTimelineScrollArea.h"
#include "UI/Palettes/TimelineRules.h"
#include "UI/Palettes/TimelineWorkspace.h"
#include "UI/LayoutAudit.h"
#include "UI/Workspaces/WorkspaceStyleSheet.h"
#include "FakeCustomCursors.h"
#include "PointerMove.h"
#include <cmath>
#include <QScreen>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QDrag>
#include <QMimeData>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// Durations of the twelve panels, in frames; one lasts 0.
const int durations[12] = {12, 24, 6, 30, 0, 18, 12, 48, 10, 20, 8, 36};

} // namespace

// A workspace that is also a workspace widget, as the program's panel
// manager needs one to show the panels it makes.
class WidgetWorkspace : public UIWorkspace, public WorkspaceWidget {
public:
    void setPanel(std::shared_ptr<Panel> panel, bool, bool, bool, bool) override {
        operations.push_back("setPanel " + (panel ? panel->uuid() : std::string()));
    }
    bool renamePanels(const std::vector<std::string>&, const std::vector<std::string>&, bool) override { return false; }
    void updateProject() override {}
    SplitCanvasView* splitCanvasView() override { return nullptr; }
};

class PanelTimelinePaletteTest : public PaletteTest {
protected:
    PanelTimelinePaletteTest() {
        for (int i = 0; i < 12; ++i) project.addPanel("P" + std::to_string(i + 1), false);
        Project& p = project.project();
        ProjectSettings& settings = *p.settings();
        settings.setFramesPerSecond(24);
        for (int i = 0; i < 12; ++i) settings.setCustomTimingPanelDuration(p.panels()[size_t(i)]->uuid(), durations[i]);
        for (const char* name : {"Dialogue", "Music"}) {
            auto track = std::make_shared<Track>(name);
            p.addTrack(track, -1);
        }
        manager = std::make_unique<ProjectPanelManager>(&workspace, &p);
        app.setProjectPanelManager(manager.get(), false);
        palette.setWorkspace(&timeline);
        palette.resize(1300, 380);
        palette.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&palette, 60000));
        // Showing loads the palette's stored size; the test wants room.
        palette.resize(1300, 380);
        settle();
        palette.updateUI();
    }
    ~PanelTimelinePaletteTest() override { app.setProjectPanelManager(nullptr, true); }

    Project& p() { return project.project(); }
    ProjectSettings& settings() { return *project.project().settings(); }
    QToolButton* button(const char* name) { return palette.button(name); }

    void showTimeline(float zoom) {
        if (!button("timelineToolButton")->isChecked()) QTest::mouseClick(button("timelineToolButton"), Qt::LeftButton);
        palette.timelineZoom = zoom;
        palette.updateUI();
        settle();
    }
    QImage grabArea() {
        QPanelTimelineArea* area = palette.timelineArea();
        area->repaint();
        return area->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QPanelTimelineArea& area() { return *palette.timelineArea(); }

    TestProject project;
    std::unique_ptr<ProjectPanelManager> manager;
    RecordingTimeline timeline{workspace};
    QPanelTimelinePaletteWidget palette{nullptr};
};

// The toolbar compacts step by step until its row fits the palette, under
// the workspace's style sheet too, in both views; nothing overlaps or is cut.
TEST_F(PanelTimelinePaletteTest, TheToolbarCompactsUntilItsRowFits) {
    palette.setStyleSheet(workspaceStyleSheet());
    // The widths the built-in layouts give the palette on 1366 x 768 and
    // 1600 x 900 screens.
    const std::pair<const char*, std::vector<int>> views[] = {{"thumbnailsToolButton", {1300, 1016, 780}},
                                                              {"timelineToolButton", {1300, 1260, 1016}}};
    for (const auto& [view, widths] : views) {
        QTest::mouseClick(button(view), Qt::LeftButton);
        for (int width : widths) {
            SCOPED_TRACE(std::string(view) + " " + std::to_string(width));
            palette.resize(width, 380);
            // A window's new size reaches it from the display server.
            for (int i = 0; i < 200 && palette.width() != width; ++i) settle(10);
            ASSERT_EQ(palette.width(), width);
            // The row compacts when its layout request comes round, which a
            // slow machine may deliver after a first look: looked at again
            // for a while before it counts.
            std::vector<std::string> found;
            for (int look = 0; look < 150; ++look) {
                settle(100);
                found.clear();
                for (const auto& f : LayoutAudit::audit({&palette}, {QRect(-5000, -5000, 10000, 10000)}))
                    if (f.widget && palette.findChild<QWidget*>("toolBarWidget")->isAncestorOf(f.widget))
                        found.push_back(LayoutAudit::describe(f).toStdString());
                if (found.empty()) break;
            }
            EXPECT_EQ(found, std::vector<std::string>());
        }
    }
}

// A row that grows with no resize (a label's longer text, a style sheet's
// font arriving late) compacts from its layout request alone: the embedded
// toolbars show the compaction at once, not at some later update.
TEST_F(PanelTimelinePaletteTest, ALateGrowingRowCompactsItsToolbarsAtOnce) {
    palette.setStyleSheet(workspaceStyleSheet());
    auto* mode = palette.findChild<QLabel*>("label_24");
    ASSERT_NE(mode, nullptr);
    const QString text = mode->text();
    for (int grow : {120, 300}) {
        SCOPED_TRACE(grow);
        mode->setText(text);
        palette.resize(1300, 380);
        palette.updateUI();
        settle(100);
        mode->setMinimumWidth(mode->width() + grow);
        settle(300);
        const TimelineRules::Compaction& c = palette.compaction();
        auto shown = [&](const char* name) {
            auto* b = palette.findChild<QToolButton*>(name);
            return b && b->isVisibleTo(&palette);
        };
        auto* newPN = palette.findChild<QToolButton*>("panelNewPNToolButton");
        ASSERT_NE(newPN, nullptr);
        EXPECT_EQ(newPN->text() == "+PN", c.shortLabels);
        EXPECT_EQ(shown("panelInfoToolButton"), !c.hideExtras);
        EXPECT_EQ(shown("panelNewToolButton"), c.singleButtons);
        EXPECT_EQ(shown("panelTagMenuToolButton"), c.tagCompact);
        auto* bar = palette.findChild<QWidget*>("toolBarWidget");
        EXPECT_LE(bar->layout()->minimumSize().width(), palette.width() - 4);
        mode->setMinimumWidth(0);
    }
}

// A palette narrower than its most compact row settles: the row does not
// ask for its layout again and again, which would keep the program busy.
TEST_F(PanelTimelinePaletteTest, APaletteNarrowerThanItsMostCompactRowSettles) {
    palette.setStyleSheet(workspaceStyleSheet());
    auto* bar = palette.findChild<QWidget*>("toolBarWidget");
    struct Requests : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::LayoutRequest) ++count;
            return false;
        }
    } requests;
    bar->installEventFilter(&requests);
    for (int width : {780, 600, 400}) {
        SCOPED_TRACE(width);
        palette.resize(width, 380);
        for (int i = 0; i < 200 && palette.width() != width; ++i) settle(10);
        ASSERT_EQ(palette.width(), width);
        settle(500);
        requests.count = 0;
        settle(500);
        EXPECT_LT(requests.count, 3);
    }
}

// A docked palette made narrower in steps, as the dock does when another
// palette docks beside it, with updates in between: a busy machine runs the
// program's timers (the development probe's audit among them) between any
// two passes of posted events, so the row must be whole after each pass, not
// only once every layout request came round.
TEST_F(PanelTimelinePaletteTest, ADockedRowStaysWholeBetweenAnyTwoPassesOfEvents) {
    palette.setStyleSheet(workspaceStyleSheet());
    DockedForTest docked(palette, QSize(1320, 400));
    QWidget& dock = docked.dock;
    palette.setGeometry(0, 0, 1300, 380);
    dock.show();
    palette.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dock, 60000));
    settle(200);
    auto* bar = palette.findChild<QWidget*>("toolBarWidget");
    std::vector<std::string> found;
    auto look = [&](const std::string& when) {
        for (const auto& f : LayoutAudit::audit({&dock}, {QRect(-5000, -5000, 10000, 10000)}))
            if (f.widget && bar->isAncestorOf(f.widget))
                found.push_back(when + ": " + LayoutAudit::describe(f).toStdString());
    };
    // Down across every compaction step, down to the narrowest width the
    // most compact row fits, up again and down again.
    const std::pair<const char*, std::vector<int>> views[] = {
        {"thumbnailsToolButton", {1300, 1240, 1180, 1100, 1040, 1016, 960, 900, 860, 820, 790, 780, 1016, 1300, 780}},
        {"timelineToolButton", {1300, 1240, 1180, 1100, 1040, 1016, 1300, 1016}}};
    for (const auto& [view, widths] : views) {
        QTest::mouseClick(button(view), Qt::LeftButton);
        settle(200);
        for (int width : widths) {
            const std::string at = std::string(view) + " at " + std::to_string(width);
            palette.setGeometry(0, 0, width, 380);
            look(at + " after the resize");
            for (int pass = 0; pass < 6; ++pass) {
                // The program's updates come between the passes too.
                if (pass % 2 == 0) palette.updateUI();
                look(at + " after update " + std::to_string(pass));
                QCoreApplication::sendPostedEvents();
                look(at + " after pass " + std::to_string(pass));
            }
            settle(100);
            look(at + " settled");
        }
    }
    if (found.size() > 8) found.resize(8);
    EXPECT_EQ(found, std::vector<std::string>());
}

// The play button starts playback when stopped and stops it when playing:
// two presses leave the workspace as it was.
TEST_F(PanelTimelinePaletteTest, ThePlayButtonTogglesPlaybackAndTwoPressesGiveItBack) {
    timeline.calls.clear();
    QTest::mouseClick(button("playToolButton"), Qt::LeftButton);
    EXPECT_TRUE(timeline.playing);
    QTest::mouseClick(button("playToolButton"), Qt::LeftButton);
    EXPECT_FALSE(timeline.playing);
    std::vector<std::string> playback;
    for (const std::string& call : timeline.calls)
        if (call.rfind("setPlayback", 0) == 0) playback.push_back(call);
    EXPECT_EQ(playback, (std::vector<std::string>{"setPlayback 1", "setPlayback 0"}));
}

TEST_F(PanelTimelinePaletteTest, NewPaletteShowsTheStripWithItsDefaults) {
    EXPECT_EQ(palette.title(), "Panel Timeline");
    EXPECT_EQ(palette.viewMode, 1);
    EXPECT_EQ(palette.thumbnailTool, 0);
    EXPECT_TRUE(palette.thumbnailSnap);
    EXPECT_EQ(palette.timelineTool, 0);
    EXPECT_FLOAT_EQ(palette.timelineZoom, 2.0f);
    EXPECT_TRUE(palette.isEnabled());
    EXPECT_TRUE(button("thumbnailsToolButton")->isChecked());
    EXPECT_TRUE(palette.stripView()->isVisible());
    EXPECT_FALSE(palette.timelineArea()->isVisible());
    EXPECT_TRUE(palette.findChild<QWidget*>("timingWidget")->isVisible());
    EXPECT_FALSE(palette.findChild<QWidget*>("zoomWidget")->isVisible());
    EXPECT_EQ(palette.minimumPaletteSize(), QSize(600, 125));
    // Every button of the row shows its picture.
    for (const char* name :
         {"thumbnailsToolButton",    "timelineToolButton",      "playToolButton",           "rewindToolButton",
          "fastFowardToolButton",    "audioMuteToolButton",     "loopToolButton",           "snapToolButton",
          "playbackTypeToolButton",  "zoomOutToolButton",       "zoomInToolButton",         "thumbnailCursorToolButton",
          "thumbnailHandToolButton", "timelineToolMenuButton",  "timelineCursorToolButton", "timelineRippleToolButton",
          "timelineRollToolButton",  "timelineRazorToolButton", "timelineHandToolButton",   "autoRenamingToolButton",
          "audioInfoToolButton",     "audioDeleteToolButton"}) {
        ASSERT_TRUE(button(name)) << name;
        EXPECT_FALSE(button(name)->icon().isNull()) << name;
    }
    // Two empty containers close the row, after the audio group.
    QWidget* audio = palette.findChild<QWidget*>("audioWidget");
    for (const char* name : {"duplicateButtonsWidget", "newButtonsWidget"}) {
        const QWidget* empty = palette.findChild<QWidget*>(name);
        ASSERT_TRUE(empty) << name;
        EXPECT_EQ(empty->parentWidget(), audio->parentWidget()) << name;
        EXPECT_TRUE(empty->findChildren<QWidget*>().isEmpty()) << name;
        EXPECT_EQ(empty->sizeHint().width(), 0) << name;
    }
}

TEST_F(PanelTimelinePaletteTest, EveryTimelineToolButtonAndMenuEntryChoosesItsTool) {
    showTimeline(2.0f);
    const struct {
        const char* button;
        const char* buttonSlot;
        const char* actionSlot;
        int tool;
    } cases[] = {
        {"timelineRippleToolButton", "setTimelineRippleToolButton(bool)", "setRippleTimelineToolAction()", 1},
        {"timelineRollToolButton", "setTimelineRollToolButton(bool)", "setRollTimelineToolAction()", 2},
        {"timelineRazorToolButton", "setTimelineRazorToolButton(bool)", "setRazorTimelineToolAction()", 3},
        {"timelineHandToolButton", "setTimelineHandToolButton(bool)", "setHandTimelineToolAction()", 4},
        {"timelineCursorToolButton", "setTimelineCursorToolButton(bool)", "setCursorTimelineToolAction()", 0},
    };
    const QList<QAction*> entries = button("timelineToolMenuButton")->menu()->actions();
    ASSERT_EQ(entries.size(), 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_GE(palette.metaObject()->indexOfSlot(c.buttonSlot), 0);
        EXPECT_GE(palette.metaObject()->indexOfSlot(c.actionSlot), 0);
        QTest::mouseClick(button(c.button), Qt::LeftButton);
        EXPECT_EQ(palette.timelineTool, c.tool);
        // The menu's entry of another tool, then this tool's entry.
        entries[(c.tool + 1) % 5]->trigger();
        EXPECT_EQ(palette.timelineTool, (c.tool + 1) % 5);
        entries[c.tool]->trigger();
        EXPECT_EQ(palette.timelineTool, c.tool);
    }
}

TEST_F(PanelTimelinePaletteTest, TimeSwitchesToTheTimelineAndToCustomTimingOnce) {
    settings().setPlaybackType(ProjectPlaybackType::Fixed);
    palette.updateUI();
    QTest::mouseClick(button("timelineToolButton"), Qt::LeftButton);
    EXPECT_EQ(palette.viewMode, 2);
    EXPECT_TRUE(palette.timelineArea()->isVisible());
    EXPECT_FALSE(palette.stripView()->isVisible());
    EXPECT_FALSE(palette.findChild<QWidget*>("timingWidget")->isVisible());
    EXPECT_TRUE(palette.findChild<QWidget*>("audioWidget")->isVisible());
    EXPECT_EQ(settings().playbackType(), ProjectPlaybackType::Custom);
    EXPECT_EQ(timeline.commands, 1);
    // Undoing the switch leaves fixed timing: refreshing never switches again.
    workspace.undoCommand();
    EXPECT_EQ(settings().playbackType(), ProjectPlaybackType::Fixed);
    for (int i = 0; i < 3; ++i) palette.updateUI();
    EXPECT_EQ(settings().playbackType(), ProjectPlaybackType::Fixed);
    EXPECT_EQ(timeline.commands, 1);
    // Pressing the checked TIME keeps the timeline.
    QTest::mouseClick(button("timelineToolButton"), Qt::LeftButton);
    EXPECT_TRUE(button("timelineToolButton")->isChecked());
    EXPECT_EQ(palette.viewMode, 2);
    EXPECT_EQ(timeline.commands, 1);
    QTest::mouseClick(button("thumbnailsToolButton"), Qt::LeftButton);
    EXPECT_EQ(palette.viewMode, 1);
    EXPECT_TRUE(palette.stripView()->isVisible());
}

TEST_F(PanelTimelinePaletteTest, CellEdgesInThePictureLieAtFrameTimesZoomPlusOffsets) {
    settings().setPlaybackType(ProjectPlaybackType::Custom);
    settings().updateTimingPanelDurationsList();
    const std::deque<int> ends = settings().timingPanelDurationsList();
    ASSERT_EQ(ends.size(), 12u);
    // The play head and the current panel's outline away from the edges.
    settings().setCurrentFrame(5);
    p().setCurrentPanelUuid(p().panels()[4]->uuid(), false, true);
    const QColor edge(DrawSkiaTimeline::cellEdgeGrey, DrawSkiaTimeline::cellEdgeGrey, DrawSkiaTimeline::cellEdgeGrey);
    for (float zoom : {0.5f, 2.0f, 8.0f}) {
        showTimeline(zoom);
        const QImage picture = grabArea();
        const TimelineRules::Layout layout = area().layout();
        const int y = TimelineGeometry::panelRowTop(layout) + layout.panel / 2;
        std::vector<int> found;
        for (int x = layout.sideBar; x < area().viewWidth(); ++x)
            if (picture.pixelColor(x, y) == edge) found.push_back(x);
        std::vector<int> expected;
        for (int i = 0; i < 12; ++i) {
            const TimelineRules::Span span = TimelineRules::panelSpan(ends, i, layout, area().viewWidth());
            if (span.drawn && span.start >= layout.sideBar) expected.push_back(span.start);
        }
        ASSERT_FALSE(expected.empty()) << zoom;
        EXPECT_EQ(found, expected) << "zoom " << zoom;
        // f * z + X + S for the first edges.
        EXPECT_EQ(expected[0], int(0 * zoom + layout.offsetX + layout.sideBar));
        EXPECT_EQ(expected[1], int(12 * zoom + layout.offsetX + layout.sideBar));
    }
    // The play head tab sits at the current frame.
    settings().setCurrentFrame(40);
    showTimeline(2.0f);
    const QImage picture = grabArea();
    const int x = TimelineRules::playheadX(area().m_offsetX, 40, 2.0f, area().m_sideBarSize);
    const QColor tab = picture.pixelColor(x, 5);
    EXPECT_GT(tab.red(), 120) << x;
    EXPECT_LT(tab.green(), 60);
    const QColor beside = picture.pixelColor(x + 20, 5);
    EXPECT_LT(beside.red(), 120);
}

// A playback tick's refresh moves the play head on screen: what the window
// shows, not a fresh picture of the widget.
TEST_F(PanelTimelinePaletteTest, APlaybackFrameRefreshMovesThePlayHeadOnScreen) {
    settings().setPlaybackType(ProjectPlaybackType::Custom);
    settings().updateTimingPanelDurationsList();
    settings().setCurrentFrame(0);
    showTimeline(2.0f);
    const auto shown = [&] {
        QPanelTimelineArea& a = area();
        const QPoint at = a.mapTo(&palette, QPoint(0, 0));
        return palette.screen()
            ->grabWindow(palette.winId(), at.x(), at.y(), a.width(), a.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    for (int frame : {10, 35, 70}) {
        SCOPED_TRACE(frame);
        settings().setCurrentFrame(frame);
        palette.updatePlaybackFrame();
        settle();
        const QImage picture = shown();
        const int x = TimelineRules::playheadX(area().m_offsetX, frame, 2.0f, area().m_sideBarSize);
        const QColor tab = picture.pixelColor(x, 5);
        EXPECT_GT(tab.red(), 120) << x;
        EXPECT_LT(tab.green(), 60);
        EXPECT_LT(picture.pixelColor(x + 20, 5).red(), 120);
    }
}

// The press starts the scrub and moves the frame; only moves set the scrub
// frame.
TEST_F(PanelTimelinePaletteTest, OnlyMovesOnTheRulerSetTheScrubFrame) {
    settings().setPlaybackType(ProjectPlaybackType::Custom);
    settings().updateTimingPanelDurationsList();
    auto track = std::make_shared<Track>("A1");
    p().addTrack(track, -1);
    auto clip = std::make_shared<Clip>("", "/a.wav");
    p().addClip(clip);
    track->addClip(clip->uuid());
    TimeLinePlayback playback;
    playback.setAudioEnabled(false);
    timeline.playback = &playback;
    showTimeline(2.0f);
    const TimelineRules::Layout layout = area().layout();
    const auto xOf = [&](int frame) { return int(TimelineRules::frameX(frame, layout)) + 1; };
    LogCapture log;
    QTest::mousePress(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(xOf(30), 10));
    EXPECT_EQ(settings().currentFrame(), 30);
    EXPECT_TRUE(log.has("TimeLinePlayback::scrubStart()"));
    EXPECT_FALSE(log.has("TimeLinePlayback::setScrubFrame()")) << log.text();
    quilltest::mouseMove(&area(), QPoint(xOf(60), 12));
    EXPECT_TRUE(log.has("TimeLinePlayback::setScrubFrame() 60")) << log.text();
    QTest::mouseRelease(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(xOf(60), 12));
    EXPECT_TRUE(log.has("TimeLinePlayback::scrubStop()"));
    timeline.playback = nullptr;
}

TEST_F(PanelTimelinePaletteTest, DraggingOnTheRulerMovesTheFrameAndResumesPlayback) {
    settings().setPlaybackType(ProjectPlaybackType::Custom);
    settings().updateTimingPanelDurationsList();
    showTimeline(2.0f);
    const TimelineRules::Layout layout = area().layout();
    const auto xOf = [&](int frame) { return int(TimelineRules::frameX(frame, layout)) + 1; };
    timeline.playing = true;
    timeline.mode = 3;
    QTest::mousePress(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(xOf(30), 10));
    EXPECT_EQ(settings().currentFrame(), 30);
    EXPECT_TRUE(area().m_scrubbing);
    EXPECT_TRUE(area().m_scrubResumePlayback);
    quilltest::mouseMove(&area(), QPoint(xOf(60), 12));
    EXPECT_EQ(settings().currentFrame(), 60);
    EXPECT_GE(timeline.canvasRepaints, 1);
    QTest::mouseRelease(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(xOf(60), 12));
    EXPECT_FALSE(area().m_scrubbing);
    EXPECT_EQ(timeline.calls, (std::vector<std::string>{"playback 00", "preview 1", "playback 11"}));

    // Not playing: the view goes back to its previous mode afterwards.
    timeline.calls.clear();
    timeline.playing = false;
    timeline.mode = 0;
    timeline.previousMode = 0;
    QTest::mousePress(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(xOf(5), 10));
    QTest::mouseRelease(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(xOf(5), 10));
    EXPECT_EQ(settings().currentFrame(), 5);
    EXPECT_EQ(timeline.calls, (std::vector<std::string>{"mode 3", "preview 1", "mode 0", "preview 0", "playback 01"}));

    // In the stage view the release makes the panel under it current.
    timeline.calls.clear();
    timeline.viewport = 2;
    QTest::mousePress(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(xOf(44), 10));
    QTest::mouseRelease(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(xOf(44), 10));
    EXPECT_EQ(settings().currentFrame(), 44);
    EXPECT_EQ(timeline.calls, (std::vector<std::string>{"current " + p().panels()[3]->uuid()})); // frames 42 to 71
}

TEST_F(PanelTimelinePaletteTest, TrackHeaderBoxesRunUndoableCommands) {
    showTimeline(2.0f);
    const TimelineRules::Layout layout = area().layout();
    const std::shared_ptr<Track> second = p().tracks()[1];
    const int top = TimelineRules::trackRowTop(1, layout);
    ASSERT_LT(top + layout.audio, area().viewHeight());
    QTest::mouseClick(&area(), Qt::LeftButton, Qt::NoModifier, TimelineRules::enableBox(top).center());
    EXPECT_FALSE(second->enabled());
    QTest::mouseClick(&area(), Qt::LeftButton, Qt::NoModifier, TimelineRules::lockBox(top).center());
    EXPECT_TRUE(second->locked());
    EXPECT_TRUE(p().tracks()[0]->enabled());
    workspace.undoCommand();
    EXPECT_FALSE(second->locked());
    workspace.undoCommand();
    EXPECT_TRUE(second->enabled());
    // The box shows the state: the enable box is drawn filled only while on.
    const QImage on = grabArea();
    QTest::mouseClick(&area(), Qt::LeftButton, Qt::NoModifier, TimelineRules::enableBox(top).center());
    const QImage off = grabArea();
    const QPoint inside = TimelineRules::enableBox(top).center();
    EXPECT_NE(on.pixelColor(inside), off.pixelColor(inside));
}

TEST_F(PanelTimelinePaletteTest, TrackHeadersDragTheirTrackAndSelectItsClips) {
    showTimeline(2.0f);
    const TimelineRules::Layout layout = area().layout();
    const std::shared_ptr<Track> first = p().tracks()[0];
    const int top = TimelineRules::trackRowTop(0, layout);
    std::vector<QByteArray> payloads;
    area().setDragRunner([&](QDrag* drag) {
        payloads.push_back(drag->mimeData()->data(QPanelTimelineAreaMouse::trackMimeType));
        drag->deleteLater();
        return Qt::IgnoreAction;
    });
    // Exactly 8 pixels away starts nothing; past them the track goes.
    const QPoint press(60, top + 5);
    QTest::mousePress(&area(), Qt::LeftButton, Qt::NoModifier, press);
    quilltest::mouseMove(&area(), press + QPoint(8, 0));
    EXPECT_TRUE(payloads.empty());
    quilltest::mouseMove(&area(), press + QPoint(8, 1));
    ASSERT_EQ(payloads.size(), 1u);
    QByteArray expected(first->uuid().c_str());
    expected.append('\0');
    EXPECT_EQ(payloads[0], expected);
    EXPECT_EQ(payloads[0].size(), qsizetype(first->uuid().size() + 1));
    QTest::mouseRelease(&area(), Qt::LeftButton, Qt::NoModifier, press + QPoint(8, 1));

    // A double click beside the name selects every clip of the track.
    std::vector<std::string> clips;
    for (int i = 0; i < 2; ++i) {
        auto clip = std::make_shared<Clip>();
        clip->setTimelineIn(i * 1000000);
        clip->setTimelineOut(i * 1000000 + 500000);
        p().addClip(clip);
        first->addClip(clip->uuid());
        clips.push_back(clip->uuid());
    }
    QTest::mouseDClick(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(70, top + 45));
    // The clearing step leaves an empty entry, as every selection clearing does.
    std::vector<std::string> selected;
    for (const std::string& uuid : first->selectedClips())
        if (!uuid.empty()) selected.push_back(uuid);
    EXPECT_EQ(selected, clips);
    EXPECT_EQ(workspace.newestUndoName(), "Select Track Clips");

    // On the name it opens the track's information instead, selecting nothing.
    const std::deque<std::string> before = first->selectedClips();
    const std::string undoName = workspace.newestUndoName();
    timeline.calls.clear();
    const int commands = timeline.commands;
    QTest::mouseDClick(&area(), Qt::LeftButton, Qt::NoModifier,
                       TimelineRules::trackNameRect(top, layout.sideBar).center());
    EXPECT_EQ(std::count(timeline.calls.begin(), timeline.calls.end(), "edit track " + first->uuid()), 1);
    EXPECT_EQ(timeline.commands, commands);
    EXPECT_EQ(first->selectedClips(), before);
    EXPECT_EQ(workspace.newestUndoName(), undoName);
}

TEST_F(PanelTimelinePaletteTest, RightClickOnAPanelSelectsItBeforeTheMenu) {
    settings().setPlaybackType(ProjectPlaybackType::Custom);
    settings().updateTimingPanelDurationsList();
    showTimeline(2.0f);
    int menus = 0;
    area().setMenuRunner([&](QPanelContextMenu*, QPoint) { ++menus; });
    const TimelineRules::Layout layout = area().layout();
    const int y = TimelineGeometry::panelRowTop(layout) + 20;
    // Panel 2 spans frames 12 to 36.
    p().setCurrentPanelUuid(p().panels()[0]->uuid(), false, true);
    timeline.calls.clear();
    const QPoint at(int(TimelineRules::frameX(20, layout)), y);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, area().mapToGlobal(at));
    QApplication::sendEvent(&area(), &event);
    EXPECT_EQ(timeline.calls, (std::vector<std::string>{"current " + p().panels()[1]->uuid()}));
    EXPECT_EQ(menus, 1);
    // On a selected panel the selection stays.
    p().currentSelectedPanelsUuids()[p().panels()[1]->uuid()] = true;
    timeline.calls.clear();
    QApplication::sendEvent(&area(), &event);
    EXPECT_TRUE(timeline.calls.empty());
    EXPECT_EQ(menus, 2);
    // Below the panel row, over no track, no panel menu opens.
    const QPoint below(300, TimelineRules::trackRowTop(0, layout) - 15);
    QContextMenuEvent under(QContextMenuEvent::Mouse, below, area().mapToGlobal(below));
    QApplication::sendEvent(&area(), &under);
    EXPECT_EQ(menus, 2);
}

TEST_F(PanelTimelinePaletteTest, SplitterDragChangesTheRowAndTheProjectWhileHeld) {
    showTimeline(2.0f);
    p().setChangedSinceSave(false);
    const TimelineRules::Layout layout = area().layout();
    const int line = layout.offsetY + layout.header + layout.panel;
    quilltest::mouseMove(&area(), QPoint(400, line));
    QTest::mousePress(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(400, line));
    quilltest::mouseMove(&area(), QPoint(400, line + 20));
    quilltest::mouseMove(&area(), QPoint(400, line + 30));
    // Written to the project with every held move.
    EXPECT_EQ(area().m_panelSize, 85);
    EXPECT_EQ(settings().panelTimelinePalettePanelSize(), 85);
    EXPECT_TRUE(p().changedSinceSave());
    QTest::mouseRelease(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(400, line + 30));
    EXPECT_EQ(settings().panelTimelinePalettePanelSize(), 85);
    // Dragged far below, the row stops at its limit.
    const int newLine = line + 30;
    quilltest::mouseMove(&area(), QPoint(400, newLine));
    QTest::mousePress(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(400, newLine));
    quilltest::mouseMove(&area(), QPoint(400, newLine + 300));
    QTest::mouseRelease(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(400, newLine + 300));
    EXPECT_EQ(settings().panelTimelinePalettePanelSize(), 150);
}

// The side bar's width goes to the project while the button is held, and
// the release ends the drag: a later press elsewhere resizes nothing.
TEST_F(PanelTimelinePaletteTest, TheSideBarSplitterFollowsTheHeldButtonAndTheReleaseEndsIt) {
    showTimeline(2.0f);
    const TimelineRules::Layout l = area().layout();
    const int x = area().m_sideBarSize, y = l.header + 40;
    quilltest::mouseMove(&area(), QPoint(x, y));
    QTest::mousePress(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    quilltest::mouseMove(&area(), QPoint(x + 50, y));
    EXPECT_EQ(settings().panelTimelinePaletteSiderBarSize(), x + 50);
    QTest::mouseRelease(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(x + 50, y));
    // In the ruler, where a press starts nothing that waits.
    const int ruler = l.header / 2;
    QTest::mousePress(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(x + 200, ruler));
    quilltest::mouseMove(&area(), QPoint(x + 220, ruler));
    QTest::mouseRelease(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(x + 220, ruler));
    EXPECT_EQ(settings().panelTimelinePaletteSiderBarSize(), x + 50);
    EXPECT_EQ(area().m_sideBarSize, x + 50);
}

TEST_F(PanelTimelinePaletteTest, ControlWheelZoomsWithinItsBoundsAndTheButtonsStep) {
    showTimeline(15.0f);
    app.control = true;
    const QPointF at(400, 80);
    for (int i = 0; i < 5; ++i) {
        QWheelEvent wheel(at, area().mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&area(), &wheel);
    }
    EXPECT_FLOAT_EQ(palette.timelineZoom, 16.0f);
    palette.timelineZoom = 0.031f;
    QWheelEvent down(at, area().mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(&area(), &down);
    EXPECT_FLOAT_EQ(palette.timelineZoom, 0.03f);
    app.control = false;
    palette.timelineZoom = 2.0f;
    QTest::mouseClick(button("zoomInToolButton"), Qt::LeftButton);
    EXPECT_FLOAT_EQ(palette.timelineZoom, 3.0f);
    QTest::mouseClick(button("zoomOutToolButton"), Qt::LeftButton);
    QTest::mouseClick(button("zoomOutToolButton"), Qt::LeftButton);
    EXPECT_FLOAT_EQ(palette.timelineZoom, 1.5f);
    EXPECT_EQ(palette.findChild<QDoubleSpinBox*>("zoomSpinBox")->value(), 150.0);
}

TEST_F(PanelTimelinePaletteTest, HandDragScrollsALongTimelineAndGlides) {
    showTimeline(8.0f);
    QTest::mouseClick(button("timelineHandToolButton"), Qt::LeftButton);
    EXPECT_EQ(palette.timelineTool, 4);
    const int start = area().m_offsetX;
    QTest::mousePress(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 80));
    for (int x = 590; x >= 500; x -= 10) quilltest::mouseMove(&area(), QPoint(x, 80));
    EXPECT_EQ(area().m_offsetX, start - 100);
    EXPECT_EQ(app.cursors().currentCursor(), 2);
    QTest::mouseRelease(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(500, 80));
    const int released = area().m_offsetX;
    settle(300);
    // The glide went on in the drag's direction and stopped.
    EXPECT_LT(area().m_offsetX, released);
    EXPECT_GT(area().m_offsetX, released - 200);
}

TEST_F(PanelTimelinePaletteTest, StripFollowsTheCurrentPanelAndScrollsByTheWheel) {
    palette.thumbnailSnap = false;
    palette.updateUI();
    QPanelTimelineScrollArea* strip = palette.stripView();
    strip->repaint();
    const int step = palette.panelWidth() + 10;
    p().setCurrentPanelUuid(p().panels()[0]->uuid(), false, true);
    strip->repaint();
    EXPECT_EQ(strip->autoScrollPanelIdx, 0);
    EXPECT_EQ(strip->horizontalBar()->value(), 0);
    p().setCurrentPanelUuid(p().panels()[11]->uuid(), false, true);
    strip->repaint();
    QScrollBar* bar = strip->horizontalBar();
    EXPECT_EQ(bar->value(), std::min(bar->maximum(), 12 * step - strip->width()));
    EXPECT_EQ(strip->autoScrollPanelIdx, 11);
    EXPECT_EQ(strip->lastVisibleIndex(), 11);
    // Scrolled away by hand, it stays while the panel stays current.
    bar->setValue(0);
    strip->repaint();
    EXPECT_EQ(bar->value(), 0);
    QWheelEvent wheel(QPointF(100, 40), strip->mapToGlobal(QPointF(100, 40)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(strip, &wheel);
    EXPECT_EQ(bar->value(), 64);
    // During playback it follows the playing panel.
    timeline.playing = true;
    timeline.playingPanel = 5;
    bar->setValue(bar->maximum());
    strip->repaint();
    EXPECT_EQ(strip->autoScrollPanelIdx, 5);
    EXPECT_LE(bar->value(), 5 * step);
    // A panel without a stored preview is drawn as a placeholder: no repaint
    // waits for it.
    EXPECT_FALSE(palette.delayedUpdatePending());
}

TEST_F(PanelTimelinePaletteTest, TheCellAfterTheLastPanelAddsAPanelAfterIt) {
    WidgetWorkspace widget;
    // Selecting the new panel asks the application's workspace widget.
    app.setWorkspace(&widget);
    const std::shared_ptr<void> restore(nullptr, [this](void*) { app.setWorkspace(&workspace); });
    app.setProjectPanelManager(nullptr, true);
    manager = std::make_unique<QProjectPanelManager>(&widget, &p());
    app.setProjectPanelManager(manager.get(), false);
    // Snapping leaves room for one more cell at the end of the row.
    palette.thumbnailSnap = true;
    palette.updateUI();
    QPanelTimelineScrollArea* strip = palette.stripView();
    QScrollBar* bar = strip->horizontalBar();
    strip->repaint();
    bar->setValue(bar->maximum());
    strip->repaint();
    ASSERT_EQ(strip->lastVisibleIndex(), 11);
    ASSERT_EQ(p().panelCount(), 12u);
    const std::string last = p().panels()[11]->uuid();
    const int step = palette.panelWidth() + 10;
    const int offset = int(std::ceil(float(bar->value()) / float(step))) * step;
    const QPoint cell(step * 12 + 4 - offset, 4);
    ASSERT_LT(cell.x() + palette.panelWidth() / 2, strip->width());
    // Between the last panel and the new-panel cell nothing is added.
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, cell + QPoint(-5, 20));
    EXPECT_EQ(p().panelCount(), 12u);
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, cell + QPoint(palette.panelWidth() / 2, 20));
    ASSERT_EQ(p().panelCount(), 13u);
    EXPECT_EQ(p().panels()[11]->uuid(), last);
    EXPECT_EQ(p().currentPanelUuid(), p().panels()[12]->uuid()) << "the new panel is made current";
}

TEST_F(PanelTimelinePaletteTest, StripHandDragsTheRowAndGlidesOn) {
    palette.thumbnailSnap = false;
    QTest::mouseClick(button("thumbnailHandToolButton"), Qt::LeftButton);
    EXPECT_EQ(palette.thumbnailTool, 4);
    EXPECT_TRUE(button("thumbnailHandToolButton")->isChecked());
    // Pressing the checked hand keeps it.
    QTest::mouseClick(button("thumbnailHandToolButton"), Qt::LeftButton);
    EXPECT_EQ(palette.thumbnailTool, 4);
    QPanelTimelineScrollArea* strip = palette.stripView();
    strip->repaint();
    QScrollBar* bar = strip->horizontalBar();
    ASSERT_GT(bar->maximum(), 400);
    bar->setValue(0);
    const std::string current = p().currentPanelUuid();
    QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, QPoint(600, 60));
    for (int x = 590; x >= 400; x -= 10) quilltest::mouseMove(strip, QPoint(x, 60));
    EXPECT_EQ(bar->value(), 200) << "the row follows the pointer";
    QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, QPoint(400, 60));
    settle(400);
    // It glided on by the last step, slowing by half a pixel a tick.
    EXPECT_GT(bar->value(), 200);
    EXPECT_LE(bar->value(), 200 + 100);
    EXPECT_EQ(p().currentPanelUuid(), current) << "the hand selects nothing";

    // Any button but the right one drags, through the program's cursors:
    // the open hand over the row, the closed one while dragging.
    bar->setValue(0);
    settle(50);
    quilltest::mouseMove(strip, QPoint(600, 60));
    EXPECT_EQ(app.cursors().currentCursor(), 1);
    QTest::mousePress(strip, Qt::MiddleButton, Qt::NoModifier, QPoint(600, 60));
    for (int x = 590; x >= 500; x -= 10) quilltest::mouseMove(strip, QPoint(x, 60));
    EXPECT_EQ(bar->value(), 100) << "a middle-button drag moves the row too";
    EXPECT_EQ(app.cursors().currentCursor(), 2);
    QTest::mouseRelease(strip, Qt::MiddleButton, Qt::NoModifier, QPoint(500, 60));
    settle(400);
    EXPECT_EQ(p().currentPanelUuid(), current);
    // Back to the cursor: a click selects again.
    QTest::mouseClick(button("thumbnailCursorToolButton"), Qt::LeftButton);
    EXPECT_EQ(palette.thumbnailTool, 0);
}

TEST_F(PanelTimelinePaletteTest, SettingsSaveLoadAndResetPerWorkspace) {
    palette.viewMode = 2;
    palette.thumbnailTool = 4;
    palette.thumbnailSnap = false;
    palette.timelineTool = 3;
    palette.timelineZoom = 0.5f;
    palette.saveUISettings("Canvas");
    QPanelTimelinePaletteWidget other(nullptr);
    other.loadUISettings("Canvas");
    EXPECT_EQ(other.viewMode, 2);
    EXPECT_EQ(other.thumbnailTool, 4);
    EXPECT_FALSE(other.thumbnailSnap);
    EXPECT_EQ(other.timelineTool, 3);
    EXPECT_FLOAT_EQ(other.timelineZoom, 0.5f);
    struct Case {
        const char* workspace;
        int mode;
    } cases[] = {{"Thumbnailing", 0}, {"Edit", 2}, {"Stage", 1}};
    for (const Case& c : cases) {
        palette.resetUISettings(c.workspace);
        // A reset writes the values; the members wait for the next load.
        EXPECT_EQ(palette.viewMode, 2);
        QPanelTimelinePaletteWidget loaded(nullptr);
        loaded.viewMode = 9;
        loaded.timelineZoom = 7.0f;
        loaded.loadUISettings(c.workspace);
        EXPECT_EQ(loaded.viewMode, c.mode) << c.workspace;
        EXPECT_FLOAT_EQ(loaded.timelineZoom, 2.0f) << c.workspace;
        EXPECT_TRUE(loaded.thumbnailSnap);
    }
    // A stored tool the palette does not have checks no tool.
    palette.timelineTool = 7;
    palette.updateUI();
    for (const char* name : {"timelineCursorToolButton", "timelineRippleToolButton", "timelineRollToolButton",
                             "timelineRazorToolButton", "timelineHandToolButton"})
        EXPECT_FALSE(button(name)->isChecked()) << name;
}

TEST_F(PanelTimelinePaletteTest, SpeedKeepsThePanelStartAndAudioDeleteRemovesOneClip) {
    settings().setPlaybackType(ProjectPlaybackType::Fixed);
    settings().setFixedPlaybackFrameInterval(12);
    settings().setCurrentFrame(30);
    palette.setSpeedSpinBox(24);
    EXPECT_EQ(settings().currentFrame(), 48);
    EXPECT_EQ(settings().fixedPlaybackFrameInterval(), 24);
    settings().setFixedPlaybackFrameInterval(0);
    palette.setSpeedSpinBox(10);
    EXPECT_EQ(settings().currentFrame(), 0);

    // Selected clips on both tracks: one press removes the first track's.
    std::vector<std::string> clips;
    for (const auto& track : p().tracks()) {
        auto clip = std::make_shared<Clip>();
        clip->setTimelineIn(0);
        clip->setTimelineOut(1000000);
        p().addClip(clip);
        track->addClip(clip->uuid());
        track->addSelectedClip(clip->uuid());
        clips.push_back(clip->uuid());
    }
    showTimeline(2.0f);
    EXPECT_TRUE(button("audioDeleteToolButton")->isEnabled());
    QTest::mouseClick(button("audioDeleteToolButton"), Qt::LeftButton);
    EXPECT_FALSE(p().clip(clips[0]));
    EXPECT_TRUE(p().clip(clips[1]));
}
