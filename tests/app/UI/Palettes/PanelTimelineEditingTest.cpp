// The timeline's editing tools on real widgets with synthesized events:
// ripple and roll of panel boundaries and clip edges, the razor on panels
// and clips, dragging clips between tracks (dropped on the timeline or
// elsewhere) and audio files dropped from the desktop. Every edit is one
// undoable step that undo takes back whole.
#include "Canvas.h"
#include "Clip.h"
#include "ClipDataBase.h"
#include "FakeAudioOutput.h"
#include "TimeLinePlayback.h"
#include "Layer.h"
#include "FakeCustomCursors.h"
#include "Panel.h"
#include "PaletteTestSupport.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "ProjectSettings.h"
#include "ServicesTestSupport.h"
#include "TestProject.h"
#include "TimelineTestSupport.h"
#include "Track.h"
#include "UI/Palettes/LayersDragPayload.h"
#include "UI/Palettes/PanelsDragPayload.h"
#include "UI/Palettes/QClipContextMenu.h"
#include "UI/Palettes/QPanelContextMenu.h"
#include "UI/Palettes/QPanelTimelineArea.h"
#include "UI/Palettes/QPanelTimelineAreaDragAndDrop.h"
#include "UI/Palettes/QPanelTimelinePaletteWidget.h"
#include "UI/Palettes/TimelineDragPayloads.h"
#include "UI/Palettes/TimelineRules.h"
#include "TimelineGeometry.h"
#include "ApplicationPreferences.h"
#include "AssetEntry.h"
#include "SimpleImage.h"
#include "TempDir.h"
#include "UI/AssetEntryPreview.h"
#include "UI/Workspaces/AssetsDragPayload.h"
#include "PointerMove.h"
#include <fstream>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QUrl>

namespace {

constexpr int64_t second = 1000000;

// The panel manager whose renaming after a reorder answers as the test says
// and notes what it was asked.
class AskingPanelManager : public ProjectPanelManager {
public:
    using ProjectPanelManager::ProjectPanelManager;
    bool autoRenamePanelsAfterReorder(const std::string& target, const std::vector<std::string>& moved,
                                      bool keep) override {
        asked.push_back({target, moved, keep});
        return answer;
    }
    struct Ask {
        std::string target;
        std::vector<std::string> moved;
        bool keep;
        bool operator==(const Ask&) const = default;
    };
    std::vector<Ask> asked;
    bool answer = true;
};

QByteArray bytesOf(const std::string& text) { return QByteArray(text.data(), qsizetype(text.size())); }

// The first and last x of row y whose pixel differs between two pictures.
std::pair<int, int> changedColumns(const QImage& before, const QImage& after, int y) {
    int first = -1, last = -1;
    for (int x = 0; x < std::min(before.width(), after.width()); ++x)
        if (before.pixel(x, y) != after.pixel(x, y)) {
            if (first < 0) first = x;
            last = x;
        }
    return {first, last};
}

} // namespace

class PanelTimelineEditingTest : public PaletteTest {
protected:
    PanelTimelineEditingTest() {
        for (int i = 0; i < 4; ++i) project.addPanel("P" + std::to_string(i + 1), false);
        Project& pr = p();
        settings().setFramesPerSecond(24);
        settings().setPlaybackType(ProjectPlaybackType::Custom);
        for (int i = 0; i < 4; ++i) settings().setCustomTimingPanelDuration(panel(i), 24);
        settings().updateTimingPanelDurationsList();
        for (const char* name : {"Dialogue", "Music"}) {
            auto track = std::make_shared<Track>(name);
            pr.addTrack(track, -1);
        }
        a = addClip(0, 0, 1 * second);
        b = addClip(0, 2 * second, 3 * second);
        manager = std::make_unique<AskingPanelManager>(&workspace, &pr);
        app.setProjectPanelManager(manager.get(), false);
        palette.setWorkspace(&timeline);
        palette.resize(1300, 380);
        palette.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&palette, 60000));
        palette.resize(1300, 380);
        settle();
        if (!palette.button("timelineToolButton")->isChecked())
            QTest::mouseClick(palette.button("timelineToolButton"), Qt::LeftButton);
        palette.timelineZoom = 2.0f;
        palette.updateUI();
        settle();
        area().setMessagePresenter(notices);
        // 24 fps at 2 pixels a frame: one second is 48 pixels from x 110.
        EXPECT_EQ(int(TimelineRules::frameX(0, area().layout())), 110);
    }
    ~PanelTimelineEditingTest() override { app.setProjectPanelManager(nullptr, true); }

    Project& p() { return project.project(); }
    ProjectSettings& settings() { return *project.project().settings(); }
    QPanelTimelineArea& area() { return *palette.timelineArea(); }
    std::string panel(int i) { return p().panels()[size_t(i)]->uuid(); }
    int duration(int i) { return settings().customTimingPanelDuration(panel(i)); }
    std::shared_ptr<Track> track(int k) { return p().tracks()[size_t(k)]; }
    int trackY(int k) { return TimelineRules::trackRowTop(k, area().layout()) + 20; }
    static int xAt(int64_t time) { return 110 + int(time * 48 / second); }

    std::string addClip(int k, int64_t in, int64_t out) {
        auto clip = std::make_shared<Clip>();
        clip->setTimelineIn(in);
        clip->setTimelineOut(out);
        clip->setDuration(10 * second);
        clip->setLabel("clip" + std::to_string(p().tracks().empty() ? 0 : track(k)->clips().size()));
        p().addClip(clip);
        track(k)->addClip(clip->uuid());
        track(k)->updateClipOrder(&p());
        return clip->uuid();
    }
    std::shared_ptr<Clip> clip(const std::string& uuid) { return p().clip(uuid); }
    void useTool(int tool) {
        palette.timelineTool = tool;
        palette.updateUI();
    }
    void drag(QPoint from, QPoint to) {
        quilltest::mouseMove(&area(), from);
        QTest::mousePress(&area(), Qt::LeftButton, Qt::NoModifier, from);
        const QPoint step = (to - from) / 2;
        quilltest::mouseMove(&area(), from + step);
        quilltest::mouseMove(&area(), to);
        QTest::mouseRelease(&area(), Qt::LeftButton, Qt::NoModifier, to);
    }
    // Drag move events at each point, then the drop at the last one.
    Qt::DropAction dropOnArea(const QMimeData* mime, const std::vector<QPoint>& path) {
        QDragEnterEvent enter(path.front(), Qt::MoveAction | Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&area(), &enter);
        for (const QPoint& at : path) {
            QDragMoveEvent move(at, Qt::MoveAction | Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&area(), &move);
        }
        QDropEvent drop(QPointF(path.back()), Qt::MoveAction | Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&area(), &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }

    TestProject project;
    std::unique_ptr<AskingPanelManager> manager;
    RecordingTimeline timeline{workspace};
    QPanelTimelinePaletteWidget palette{nullptr};
    std::shared_ptr<FakePresenter> notices = std::make_shared<FakePresenter>();
    std::string a, b;
};

TEST_F(PanelTimelineEditingTest, RippleAndRollMovePanelBoundariesAsOneUndoableStep) {
    // Ripple: panel 1 starts at x 158; 20 pixels right are 10 frames.
    useTool(1);
    quilltest::mouseMove(&area(), QPoint(158, 70));
    EXPECT_EQ(app.cursors().currentCursor(), 28);
    // The play head in the second panel: the retime leaves it on its frame.
    settings().setCurrentFrame(30);
    QTest::mousePress(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(158, 70));
    quilltest::mouseMove(&area(), QPoint(178, 70));
    EXPECT_EQ(duration(0), 34) << "live while dragging";
    EXPECT_EQ(area().m_guideLineX, 178);
    const int before = timeline.commands;
    QTest::mouseRelease(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(178, 70));
    EXPECT_EQ(timeline.commands, before + 1);
    EXPECT_EQ(workspace.newestUndoName(), "Panel Timeline Retiming");
    EXPECT_EQ(duration(0), 34);
    EXPECT_EQ(duration(1), 24);
    EXPECT_EQ(settings().timingPanelDurationsList(), (std::deque<int>{34, 58, 82, 106}));
    EXPECT_EQ(settings().currentFrame(), 30);
    workspace.undoCommand();
    EXPECT_EQ(duration(0), 24);

    // Roll back 10 frames: the boundary moves, the sum stays.
    useTool(2);
    drag(QPoint(158, 70), QPoint(138, 70));
    EXPECT_EQ(duration(0), 14);
    EXPECT_EQ(duration(1), 34);
    workspace.undoCommand();
    EXPECT_EQ(duration(0), 24);
    EXPECT_EQ(duration(1), 24);

    // The sequence end (x 302) with ripple changes only the last panel.
    useTool(1);
    drag(QPoint(302, 70), QPoint(312, 70));
    EXPECT_EQ(duration(3), 29);
    EXPECT_EQ(duration(2), 24);
    // A press beside every boundary grabs nothing and runs nothing.
    const int quiet = timeline.commands;
    drag(QPoint(190, 70), QPoint(230, 70));
    EXPECT_EQ(timeline.commands, quiet);
}

// Columns of the panel row where the picture changes sharply from its left
// neighbour: the cells' edges.
std::vector<int> cellEdges(QPanelTimelineArea& area, int y) {
    const QImage image = area.grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::vector<int> edges;
    for (int x = 111; x < image.width() - 1; ++x) {
        const QColor a = image.pixelColor(x - 1, y), b = image.pixelColor(x, y);
        if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 90)
            edges.push_back(x);
    }
    return edges;
}

bool edgeNear(const std::vector<int>& edges, int x) {
    return std::any_of(edges.begin(), edges.end(), [x](int e) { return std::abs(e - x) <= 2; });
}

// A new project plays each panel at the fixed interval. A ripple drag of a
// panel's end still moves that end on screen while it is dragged and after
// the release, and one drag lengthens the panel once.
TEST_F(PanelTimelineEditingTest, ARippleDragRedrawsTheCellsAtOnceInFixedPlayback) {
    settings().setFixedPlaybackFrameInterval(24);
    settings().setPlaybackType(ProjectPlaybackType::Fixed);
    settings().updateTimingPanelDurationsList();
    palette.updateUI();
    settle();
    useTool(1);
    const int y = TimelineGeometry::panelRowTop(area().layout()) + area().layout().panel / 2;
    const std::vector<int> before = cellEdges(area(), y);
    ASSERT_TRUE(edgeNear(before, 158)) << "panel 1 ends 48 pixels after x 110";
    ASSERT_FALSE(edgeNear(before, 178));

    quilltest::mouseMove(&area(), QPoint(158, 70));
    QTest::mousePress(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(158, 70));
    quilltest::mouseMove(&area(), QPoint(168, 70));
    quilltest::mouseMove(&area(), QPoint(178, 70));
    const std::vector<int> dragging = cellEdges(area(), y);
    EXPECT_TRUE(edgeNear(dragging, 178)) << "the end follows the pointer";
    EXPECT_FALSE(edgeNear(dragging, 158));
    QTest::mouseRelease(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(178, 70));
    EXPECT_EQ(workspace.newestUndoName(), "Panel Timeline Retiming");
    EXPECT_EQ(duration(0), 34);
    EXPECT_EQ(settings().timingPanelDurationsList(), (std::deque<int>{34, 58, 82, 106}));
    const std::vector<int> after = cellEdges(area(), y);
    EXPECT_TRUE(edgeNear(after, 178));
    EXPECT_FALSE(edgeNear(after, 158));
    EXPECT_TRUE(edgeNear(after, 110 + 58 * 2)) << "the next panel moved along";

    // The same drag again adds its 10 frames once more, not the first drag's.
    drag(QPoint(178, 70), QPoint(198, 70));
    EXPECT_EQ(duration(0), 44);
    EXPECT_TRUE(edgeNear(cellEdges(area(), y), 198));
}

TEST_F(PanelTimelineEditingTest, ClipEdgesRollAndRippleWithinTheirNeighbours) {
    // Roll A's end (x 158) one second on: it meets B, whose head gives way.
    useTool(2);
    const int y = trackY(0);
    quilltest::mouseMove(&area(), QPoint(150, y));
    EXPECT_EQ(app.cursors().currentCursor(), 32);
    drag(QPoint(150, y), QPoint(198, y));
    EXPECT_EQ(clip(a)->timelineOut(), 2 * second);
    EXPECT_EQ(clip(b)->timelineIn(), 2 * second + 1);
    EXPECT_EQ(clip(b)->clipIn(), 1);
    EXPECT_EQ(clip(b)->timelineOut(), 3 * second);
    EXPECT_EQ(workspace.newestUndoName(), "Clip Timeline Retiming");
    workspace.undoCommand();
    EXPECT_EQ(clip(a)->timelineOut(), 1 * second);
    EXPECT_EQ(clip(b)->timelineIn(), 2 * second);
    EXPECT_EQ(clip(b)->clipIn(), 0);

    // Ripple B's start far left: it stops 10 microseconds after A's start,
    // keeps its length, and A ends just before it.
    useTool(1);
    drag(QPoint(xAt(2 * second) + 5, y), QPoint(xAt(2 * second) + 5 - 300, y));
    EXPECT_EQ(clip(b)->timelineIn(), 10);
    EXPECT_EQ(clip(b)->timelineOut(), 1 * second + 10);
    EXPECT_EQ(clip(a)->timelineOut(), 9);
    workspace.undoCommand();
    EXPECT_EQ(clip(b)->timelineIn(), 2 * second);
    EXPECT_EQ(clip(a)->timelineOut(), 1 * second);
}

TEST_F(PanelTimelineEditingTest, RazorCutsAClipAndAPanelInOneStepEach) {
    useTool(3);
    const int y = trackY(0);
    QTest::mouseClick(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(134, y));
    ASSERT_EQ(track(0)->clips().size(), 3u);
    EXPECT_EQ(clip(a)->timelineOut(), second / 2);
    std::shared_ptr<Clip> second_half;
    for (const std::string& uuid : track(0)->clips())
        if (uuid != a && uuid != b) second_half = clip(uuid);
    ASSERT_TRUE(second_half);
    EXPECT_EQ(second_half->timelineIn(), second / 2);
    EXPECT_EQ(second_half->timelineOut(), 1 * second);
    EXPECT_EQ(second_half->clipIn(), second / 2);
    EXPECT_EQ(workspace.newestUndoName(), "Clip Razor Split");
    workspace.undoCommand();
    EXPECT_EQ(track(0)->clips().size(), 2u);
    EXPECT_EQ(clip(a)->timelineOut(), 1 * second);

    // Panel 2 spans x 158 to 206: cut at 179 it keeps 10 frames, the copy
    // after it gets 14.
    const std::string cut = panel(1);
    quilltest::mouseMove(&area(), QPoint(179, 70));
    EXPECT_EQ(app.cursors().currentCursor(), 34);
    QTest::mouseClick(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(179, 70));
    ASSERT_EQ(p().panels().size(), 5u) << "notices: " << notices->shown.size();
    EXPECT_EQ(panel(1), cut);
    EXPECT_EQ(duration(1), 10);
    EXPECT_EQ(duration(2), 14);
    workspace.undoCommand();
    ASSERT_EQ(p().panels().size(), 4u);
    EXPECT_EQ(duration(1), 24);
}

TEST_F(PanelTimelineEditingTest, ADraggedClipMovesOnlyWhenItIsDroppedOnATrack) {
    useTool(0);
    const std::string c = addClip(1, second + second / 2, 3 * second);
    // Dropped elsewhere (another program took nothing): all stays.
    area().setDragRunner([&](QDrag* d) {
        EXPECT_EQ(track(0)->clips().size(), 2u) << "the clips stay on their track while dragged";
        d->deleteLater();
        return Qt::IgnoreAction;
    });
    const int before = timeline.commands;
    drag(QPoint(130, trackY(0)), QPoint(130, trackY(1)));
    EXPECT_EQ(timeline.commands, before + 1) << "only the press's selection";
    EXPECT_EQ(track(0)->clips(), (std::deque<std::string>{a, b}));
    EXPECT_EQ(clip(a)->timelineIn(), 0);

    // Dropped on the second track one second later: a move by command,
    // trimming the head of the clip it lands on.
    std::vector<std::string> dragged;
    area().setDragRunner([&](QDrag* d) {
        std::vector<TimelineDragPayloads::ClipRecord> records;
        std::string error;
        const QByteArray bytes = d->mimeData()->data(TimelineDragPayloads::clipsMimeType);
        EXPECT_TRUE(
            TimelineDragPayloads::readClips(std::string(bytes.constData(), size_t(bytes.size())), records, error));
        for (const auto& r : records) dragged.push_back(r.clipUuid);
        OutCapture log;
        const Qt::DropAction result = dropOnArea(d->mimeData(), {QPoint(150, trackY(1)), QPoint(178, trackY(1))});
        EXPECT_TRUE(log.has("inFrame 24\n")) << log.text();
        EXPECT_TRUE(log.has("--SelectClipCommand\n")) << log.text();
        EXPECT_TRUE(log.has("Start Overlap ")) << log.text();
        d->deleteLater();
        return result;
    });
    drag(QPoint(130, trackY(0)), QPoint(130, trackY(1)));
    EXPECT_EQ(dragged, (std::vector<std::string>{a}));
    EXPECT_EQ(workspace.newestUndoName(), "Move Timeline Clips");
    EXPECT_EQ(track(0)->clips(), (std::deque<std::string>{b}));
    EXPECT_EQ(clip(a)->timelineIn(), 1 * second);
    EXPECT_EQ(clip(a)->timelineOut(), 2 * second);
    EXPECT_EQ(clip(c)->timelineIn(), 2 * second + 1);
    EXPECT_EQ(clip(c)->clipIn(), second / 2 + 1);
    EXPECT_TRUE(area().m_dropRects.empty());
    workspace.undoCommand();
    EXPECT_EQ(track(0)->clips(), (std::deque<std::string>{a, b}));
    EXPECT_EQ(clip(a)->timelineIn(), 0);
    EXPECT_EQ(clip(c)->timelineIn(), second + second / 2);
    EXPECT_EQ(clip(c)->clipIn(), 0);
}

TEST_F(PanelTimelineEditingTest, AudioFilesDropAtTheDropFrameAndUnreadableOnesAreRefused) {
    std::map<std::string, int64_t> lengths{{"/tmp/takes/TAKE.wav", 2 * second}, {"/tmp/takes/bad.mp3", 0}};
    std::vector<std::string> reads;
    area().dragAndDrop().setDurationReader([&](const std::string& path) {
        reads.push_back(path);
        return lengths[path];
    });
    std::vector<std::string> imports;
    area().dragAndDrop().setAudioImporter([&](const std::string& path, int64_t t, const std::string& trackUuid) {
        imports.push_back(path + " " + std::to_string(t) + " " + (trackUuid == track(1)->uuid() ? "track 2" : "?"));
    });
    QMimeData take;
    take.setUrls({QUrl::fromLocalFile("/tmp/takes/TAKE.wav")});
    // Over the second track the sound shows 20 pixels before the pointer,
    // two seconds (96 pixels) long, with its guide line at its start.
    const QImage plain = area().grab().toImage().convertToFormat(QImage::Format_RGB32);
    QDragEnterEvent enter(QPoint(158, trackY(1)), Qt::CopyAction, &take, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&area(), &enter);
    QDragMoveEvent over(QPoint(158, trackY(1)), Qt::CopyAction, &take, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&area(), &over);
    const int top = TimelineRules::trackRowTop(1, area().layout());
    EXPECT_EQ(area().m_dropRects, (std::list<QRect>{QRect(138, top, 96, 50)}));
    EXPECT_EQ(area().m_guideLineX, 138);
    const QImage shown = area().grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(changedColumns(plain, shown, top + 25), std::make_pair(138, 138 + 95));
    QDragLeaveEvent leave;
    QApplication::sendEvent(&area(), &leave);
    reads.clear();
    OutCapture log;
    dropOnArea(&take, {QPoint(140, trackY(1)), QPoint(150, trackY(1)), QPoint(158, trackY(1))});
    EXPECT_TRUE(log.has("inFrame 24\n")) << "the frame, not its time: " << log.text();
    EXPECT_TRUE(imports.empty()) << "imported once the drop is over";
    settle();
    EXPECT_EQ(imports, (std::vector<std::string>{"/tmp/takes/TAKE.wav 1000000 track 2"}));
    EXPECT_EQ(reads.size(), 1u) << "one read per drag and file";
    EXPECT_TRUE(notices->shown.empty());

    QMimeData bad;
    bad.setUrls({QUrl::fromLocalFile("/tmp/takes/bad.mp3")});
    dropOnArea(&bad, {QPoint(158, trackY(1))});
    settle();
    EXPECT_EQ(imports.size(), 1u);
    ASSERT_EQ(notices->shown.size(), 1u);
    EXPECT_TRUE(notices->shown[0].text.contains("bad.mp3")) << notices->shown[0].text.toStdString();

    // Not audio: the drag is not even taken.
    QMimeData text;
    text.setUrls({QUrl::fromLocalFile("/tmp/takes/notes.txt")});
    QDragEnterEvent refused(QPoint(158, trackY(1)), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    refused.setAccepted(false);
    QApplication::sendEvent(&area(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(PanelTimelineEditingTest, RightClickOverTheTracksOpensTheClipMenu) {
    int clipMenus = 0, panelMenus = 0;
    area().setClipMenuRunner([&](QClipContextMenu*, QPoint) { ++clipMenus; });
    area().setMenuRunner([&](QPanelContextMenu*, QPoint) { ++panelMenus; });
    // A track's row, its header in the side bar, and the panel band.
    for (const QPoint at : {QPoint(400, trackY(1)), QPoint(50, trackY(0)), QPoint(400, 70)}) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, area().mapToGlobal(at));
        QApplication::sendEvent(&area(), &event);
    }
    EXPECT_EQ(clipMenus, 2);
    EXPECT_EQ(panelMenus, 1);
}

TEST_F(PanelTimelineEditingTest, LayersDroppedOnAPanelComeFromThePanelTheDragNames) {
    Canvas* source = p().panels()[0]->canvas(true);
    Canvas* target = p().panels()[2]->canvas(true);
    ASSERT_TRUE(source && target);
    ASSERT_FALSE(source->getLayers().empty());
    const std::string layer = source->getLayers().back()->uuid();
    const int before = target->layerCount();
    // The current panel is another one by the time the layers land.
    p().setCurrentPanelUuid(panel(1), false, true);
    const std::string bytes = LayersDragPayload::write({{panel(0), layer, true}});
    QMimeData mime;
    mime.setData(LayersDragPayload::mimeType, QByteArray(bytes.data(), qsizetype(bytes.size())));
    // Panel 3 spans x 206 to 254.
    EXPECT_EQ(dropOnArea(&mime, {QPoint(150, 70), QPoint(230, 70)}), Qt::CopyAction);
    EXPECT_EQ(target->layerCount(), before + 1);
    EXPECT_EQ(p().panels()[1]->canvas(true)->layerCount(), p().panels()[3]->canvas(true)->layerCount());
    workspace.undoCommand();
    EXPECT_EQ(target->layerCount(), before);

    // Moved off every panel, the last hovered one is no target any more.
    QDragEnterEvent enter(QPoint(230, 70), Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&area(), &enter);
    QDragMoveEvent over(QPoint(230, 70), Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&area(), &over);
    EXPECT_EQ(area().m_dropPanelIndex, 2);
    EXPECT_EQ(over.dropAction(), Qt::MoveAction) << "the cell is offered as a move; the drop copies";
    QDragMoveEvent away(QPoint(230, trackY(1)), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&area(), &away);
    EXPECT_EQ(area().m_dropPanelIndex, -1);
    EXPECT_FALSE(away.isAccepted());
    QDragLeaveEvent leave;
    QApplication::sendEvent(&area(), &leave);
    EXPECT_TRUE(area().m_dropRects.empty());
}

TEST_F(PanelTimelineEditingTest, PlaybackAfterTheEditsHoldsEachClipsSamplesAtItsNewPlace) {
    // Media whose every value tells where it was read: a counts up, b down.
    const int64_t values = 2 * 44100 * 4;
    std::vector<int16_t> rampA(static_cast<size_t>(values)), rampB(static_cast<size_t>(values));
    for (int64_t i = 0; i < values; ++i) {
        rampA[size_t(i)] = int16_t(1 + i % 30000);
        rampB[size_t(i)] = int16_t(-1 - i % 30000);
    }
    for (const auto& [uuid, samples] : {std::pair{a, &rampA}, std::pair{b, &rampB}}) {
        const std::string path = "/media/" + uuid + ".wav";
        clip(uuid)->setFullFilepath(path);
        std::shared_ptr<ClipDataBase> data = std::make_shared<TestClipData>(*samples);
        data->setFilePath(path);
        p().addClipData(data);
    }
    // Razor a at 0.5 s, then drag b (2 s) one second later onto the second track.
    useTool(3);
    QTest::mouseClick(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(134, trackY(0)));
    ASSERT_EQ(track(0)->clips().size(), 3u);
    useTool(0);
    area().setDragRunner([&](QDrag* d) {
        const Qt::DropAction result = dropOnArea(d->mimeData(), {QPoint(260, trackY(1)), QPoint(278, trackY(1))});
        d->deleteLater();
        return result;
    });
    drag(QPoint(230, trackY(0)), QPoint(230, trackY(1)));
    ASSERT_EQ(clip(b)->timelineIn(), 3 * second);
    ASSERT_EQ(track(1)->clips(), (std::deque<std::string>{b}));

    // Played from frame 0 through a device that only moves when pumped.
    FakeAudioOutput device;
    TimeLinePlayback playback;
    playback.setAudioOutput(&device);
    playback.setDuration(10 * second);
    settings().setCurrentFrame(0);
    playback.play(&p());
    for (int i = 0; i < 12000 && !device.running(); ++i) QTest::qWait(5);
    ASSERT_TRUE(device.running());
    std::vector<int16_t> mix;
    while (mix.size() < size_t(2 * 44100 * 9 / 2)) {
        const std::vector<int16_t> buffer = device.pump(512);
        ASSERT_FALSE(buffer.empty());
        mix.insert(mix.end(), buffer.begin(), buffer.end());
    }
    playback.stop();
    // Away from the cuts by 20 ms (a clip starts sounding with the buffer
    // after its start and sounds to the end of the buffer it ends in):
    // a's first half, its second half reading on where the first stopped,
    // silence where b was, b from its start; all at half scale.
    const auto at = [](double s) { return size_t(int64_t(s * 44100) * 2); };
    const auto heard = [](int16_t v) { return int16_t((int64_t(v) * 32767) >> 16); };
    for (size_t i = 0; i < at(0.48); i += 97) ASSERT_EQ(mix[i], heard(rampA[i])) << i;
    for (size_t i = at(0.52); i < at(0.98); i += 97) ASSERT_EQ(mix[i], heard(rampA[i])) << "the cut reads on " << i;
    for (size_t i = at(1.02); i < at(2.98); i += 97) ASSERT_EQ(mix[i], 0) << "b left " << i;
    for (size_t i = at(3.02); i < at(3.98); i += 97) ASSERT_EQ(mix[i], heard(rampB[i - at(3.0)])) << "b moved " << i;
    for (size_t i = at(4.02); i < at(4.48); i += 97) ASSERT_EQ(mix[i], 0) << i;
}

TEST_F(PanelTimelineEditingTest, TheCursorSelectsClipsAndPanelsAndDragsPanels) {
    useTool(0);
    const auto selected = [&](int k) {
        std::vector<std::string> uuids;
        for (const std::string& uuid : track(k)->selectedClips())
            if (!uuid.empty()) uuids.push_back(uuid);
        return uuids;
    };
    const std::string c = addClip(1, 0, 1 * second);
    QTest::mouseClick(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(130, trackY(1)));
    EXPECT_EQ(selected(1), (std::vector<std::string>{c}));
    // Shift adds on its own track and clears the others.
    app.shift = true;
    QTest::mouseClick(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(130, trackY(0)));
    QTest::mouseClick(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(230, trackY(0)));
    app.shift = false;
    EXPECT_EQ(selected(0), (std::vector<std::string>{a, b}));
    EXPECT_TRUE(selected(1).empty());
    // Clicking a selected clip without moving clears every selection.
    QTest::mouseClick(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(230, trackY(0)));
    EXPECT_TRUE(selected(0).empty());

    // A click on a panel makes it current, by one command (the fixture's
    // workspace shows no panel, so the choice itself is the commands' own
    // tests' business).
    const int before = timeline.commands;
    QTest::mouseClick(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(130, 70));
    EXPECT_EQ(timeline.commands, before + 1);
    EXPECT_EQ(workspace.newestUndoName(), "Select Panels");

    // Dragging a selected panel carries the whole selection, in story order.
    p().setCurrentPanelUuid(panel(2), false, true);
    p().currentSelectedPanelsUuids() = {{panel(2), true}, {panel(0), true}};
    std::vector<std::string> dragged;
    area().setDragRunner([&](QDrag* d) {
        std::vector<PanelsDragPayload::Record> records;
        std::string error;
        const QByteArray bytes = d->mimeData()->data(PanelsDragPayload::panelsMimeType);
        EXPECT_TRUE(PanelsDragPayload::read(std::string(bytes.constData(), size_t(bytes.size())), records, error));
        dragged = PanelsDragPayload::flaggedUuids(records);
        d->deleteLater();
        return Qt::IgnoreAction;
    });
    drag(QPoint(230, 70), QPoint(300, 70));
    EXPECT_EQ(dragged, (std::vector<std::string>{panel(0), panel(2)}));

    // A panel dragged alone carries its card: the picture 50 high at (2, 2)
    // in the canvas's proportions, its name in an 11-pixel font below, on
    // rgb(70, 70, 70), held 5, 5 from its corner.
    QImage card;
    QPoint hotSpot;
    area().setDragRunner([&](QDrag* d) {
        card = d->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        hotSpot = d->hotSpot();
        d->deleteLater();
        return Qt::IgnoreAction;
    });
    p().currentSelectedPanelsUuids() = {{panel(2), true}};
    drag(QPoint(180, 70), QPoint(300, 70));
    const Panel& shown = *p().panels()[1];
    const int pictureWidth = int(double(shown.canvasWidth()) / double(shown.canvasHeight()) * 50.0);
    QFont font;
    font.setPixelSize(11);
    const int textWidth = QFontMetrics(font).horizontalAdvance(QString::fromStdString(shown.name()));
    ASSERT_FALSE(card.isNull());
    EXPECT_EQ(card.size(), QSize(std::max(pictureWidth, textWidth) + 4, 70));
    EXPECT_EQ(hotSpot, QPoint(5, 5));
    EXPECT_EQ(QColor(card.pixel(1, 1)), QColor(70, 70, 70));
    EXPECT_NE(QColor(card.pixel(2 + pictureWidth / 2, 27)), QColor(70, 70, 70)) << "the picture";
    EXPECT_EQ(QColor(card.pixel(2 + pictureWidth / 2, 53)), QColor(70, 70, 70)) << "between picture and name";
    int lit = 0;
    for (int y = 55; y < 70; ++y)
        for (int x = 2; x < card.width(); ++x) lit += QColor(card.pixel(x, y)).red() > 120 ? 1 : 0;
    EXPECT_GT(lit, 5) << "the name in light grey below the picture";
}

TEST_F(PanelTimelineEditingTest, EveryPayloadTheTimelineTakesIsAcceptedOnEntry) {
    const struct {
        const char* type;
        bool taken;
    } cases[] = {
        {"application/x-quillmere-panels", true},
        {"application/x-quillmere-waste-panels", true},
        {"application/x-quillmere-asset-panel", true},
        {"application/x-quillmere-asset-image", true},
        {"application/x-quillmere-asset-layeredimage", true},
        {"application/x-quillmere-asset-audio", true},
        {"application/x-quillmere-assets", true},
        {"application/x-quillmere-layers", true},
        {"application/x-quillmere-clips", true},
        {"application/x-quillmere-track", true},
        {"application/x-quillmere-asset-geometry", false},
        {"text/plain", false},
    };
    for (const auto& c : cases) {
        QMimeData mime;
        mime.setData(c.type, "x");
        QDragEnterEvent enter(QPoint(300, trackY(0)), Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        enter.setAccepted(false);
        QApplication::sendEvent(&area(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.taken) << c.type;
    }
}

TEST_F(PanelTimelineEditingTest, SoundAssetsDropOnATrackAtTheDropFrameTrimmingWhatTheyLandOn) {
    std::map<std::string, int64_t> lengths{{"/lib/Sounds/rain.wav", 2 * second}};
    area().dragAndDrop().setDurationReader([&](const std::string& path) { return lengths[path]; });
    auto sound = [&](const std::string& relative, int64_t previewed) {
        auto entry = std::make_shared<AssetEntry>();
        entry->type = AssetEntryType::Audio;
        entry->libraryId = "local";
        entry->relativePath = relative;
        entry->name = relative.substr(relative.rfind('/') + 1);
        entry->path = "/lib/" + relative;
        if (previewed > 0) {
            entry->preview = std::make_shared<AssetEntryPreview>();
            entry->preview->duration = previewed;
        }
        app.assets()[entry->path] = entry;
        QMimeData* mime = new QMimeData();
        mime->setData("application/x-quillmere-asset-audio", bytesOf(entry->path));
        return std::unique_ptr<QMimeData>(mime);
    };
    const auto newClips = [&](int k, const std::deque<std::string>& before) {
        std::vector<std::shared_ptr<Clip>> found;
        for (const std::string& uuid : track(k)->clips())
            if (std::find(before.begin(), before.end(), uuid) == before.end()) found.push_back(clip(uuid));
        return found;
    };

    // A 1.5 s bell grabbed 20 pixels into its picture and let go so that it
    // starts at 0.5 s on the first track: "a" loses its tail, "b" its head.
    const std::unique_ptr<QMimeData> bell = sound("Sounds/bell.wav", 3 * second / 2);
    const QPoint at(xAt(second / 2) + 20, trackY(0));
    QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, bell.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&area(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction | Qt::CopyAction, bell.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&area(), &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(area().m_guideLineX, xAt(second / 2));
    EXPECT_EQ(area().m_dropRects,
              (std::list<QRect>{QRect(xAt(second / 2), TimelineRules::trackRowTop(0, area().layout()), 72, 50)}));
    const std::deque<std::string> before = track(0)->clips();
    OutCapture log;
    dropOnArea(bell.get(), {at});
    EXPECT_TRUE(log.has("inFrame 12\n")) << log.text();
    EXPECT_TRUE(log.has("End Overlap " + a + "\n")) << log.text();
    EXPECT_TRUE(log.has("Start Overlap " + b + "\n")) << log.text();
    EXPECT_EQ(workspace.newestUndoName(), "Import Timeline Clip");
    const auto added = newClips(0, before);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->timelineIn(), second / 2);
    EXPECT_EQ(added[0]->timelineOut(), 2 * second);
    EXPECT_EQ(added[0]->referenceLibraryUuid(), "local");
    EXPECT_EQ(added[0]->referenceFilename(), "Sounds/bell.wav");
    EXPECT_EQ(clip(a)->timelineOut(), second / 2 - 1);
    EXPECT_EQ(clip(b)->timelineIn(), 2 * second + 1);
    EXPECT_EQ(clip(b)->clipIn(), 1);
    EXPECT_TRUE(notices->shown.empty());
    workspace.undoCommand();
    EXPECT_EQ(track(0)->clips(), before);
    EXPECT_EQ(clip(a)->timelineOut(), second);
    EXPECT_EQ(clip(b)->timelineIn(), 2 * second);

    // A sound whose preview is not made yet drops at the file's own length,
    // removing a clip it covers and splitting one it lies inside.
    const std::string covered = addClip(1, 3 * second + second / 2, 4 * second);
    const std::unique_ptr<QMimeData> rain = sound("Sounds/rain.wav", 0);
    dropOnArea(rain.get(), {QPoint(xAt(3 * second) + 20, trackY(1))});
    EXPECT_TRUE(log.has("Full overlap Over " + covered + "\n")) << log.text();
    EXPECT_EQ(p().clip(covered), nullptr);
    const auto dropped = newClips(1, {});
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0]->timelineIn(), 3 * second);
    EXPECT_EQ(dropped[0]->timelineOut(), 5 * second);

    // One with no length at all shows no target and is refused.
    const std::unique_ptr<QMimeData> silent = sound("Sounds/silent.wav", 0);
    QDragMoveEvent over(at, Qt::MoveAction, silent.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&area(), &over);
    EXPECT_FALSE(over.isAccepted());
    EXPECT_TRUE(area().m_dropRects.empty());
    dropOnArea(silent.get(), {at});
    EXPECT_EQ(track(0)->clips(), before);
    ASSERT_EQ(notices->shown.size(), 1u);
    EXPECT_EQ(notices->shown[0].text, "Drag & Drop source was not compatible.");

    const std::string around = addClip(0, 2 * second + second / 2, 9 * second);
    dropOnArea(rain.get(), {QPoint(xAt(6 * second) + 20, trackY(0))});
    EXPECT_TRUE(log.has("Full overlap Inside " + around + "\n")) << log.text();
    EXPECT_EQ(clip(around)->timelineOut(), 6 * second - 1);
}

TEST_F(PanelTimelineEditingTest, WasteBinAndPanelAssetsLandInTheGapTheyAreDroppedIn) {
    // Panel j spans x 110 + 48 j to 158 + 48 j; the gap after it is taken
    // from its middle to the next one's middle.
    const int row = 70;
    QMimeData waste;
    waste.setData("application/x-quillmere-waste-panels",
                  bytesOf(PanelsDragPayload::write(std::vector<std::string>{"w1", "w2"})));
    dropOnArea(&waste, {QPoint(170, row)});
    dropOnArea(&waste, {QPoint(110 + 4 * 48 - 10, row)});
    // Before the first panel the highlight sits on its left edge.
    const QImage plain = area().grab().toImage().convertToFormat(QImage::Format_RGB32);
    QDragEnterEvent enter(QPoint(112, row), Qt::MoveAction, &waste, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&area(), &enter);
    QDragMoveEvent over(QPoint(112, row), Qt::MoveAction, &waste, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&area(), &over);
    const TimelineRules::Layout l = area().layout();
    EXPECT_EQ(area().m_dropRects, (std::list<QRect>{QRect(105, l.header + l.offsetY - 3, 10, l.panel + 6)}));
    const QImage shown = area().grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(changedColumns(plain, shown, l.header + l.offsetY + l.panel / 2), std::make_pair(105, 114));
    dropOnArea(&waste, {QPoint(112, row)});
    ASSERT_EQ(timeline.restored.size(), 3u);
    EXPECT_EQ(timeline.restored[0].first, (std::vector<std::string>{"w1", "w2"}));
    EXPECT_EQ(timeline.restored[0].second, panel(1)) << "before the panel after the gap";
    EXPECT_EQ(timeline.restored[1].second, "") << "behind the last panel: no target";
    EXPECT_EQ(timeline.restored[2].second, panel(0)) << "before the first panel";
    EXPECT_TRUE(notices->shown.empty());

    // A panel file from the library becomes a new panel after the one
    // before the gap, named "TEMP" with a uuid of its own.
    TestProject library;
    const std::shared_ptr<Panel> shot = library.addPanel("Shot", true);
    auto entry = std::make_shared<AssetEntry>();
    entry->type = AssetEntryType::Panel;
    entry->path = shot->currentFilePath();
    app.assets()[entry->path] = entry;
    QMimeData single;
    single.setData("application/x-quillmere-asset-panel", bytesOf(entry->path));
    dropOnArea(&single, {QPoint(215, row)});
    ASSERT_EQ(timeline.assetPanels.size(), 1u);
    EXPECT_EQ(timeline.assetPanels[0].second, panel(1));
    EXPECT_EQ(timeline.assetPanels[0].first->name(), "TEMP");
    EXPECT_NE(timeline.assetPanels[0].first->uuid(), shot->uuid());
    EXPECT_TRUE(timeline.assetPanels[0].first->currentFilePath().empty());

    // In a list with a sound, between the cells' edges: the panel is taken
    // and the sound named as ignored.
    auto bell = std::make_shared<AssetEntry>();
    bell->type = AssetEntryType::Audio;
    bell->path = "/lib/bell.wav";
    app.assets()[bell->path] = bell;
    QMimeData list;
    list.setData("application/x-quillmere-assets",
                 bytesOf(AssetsDragPayload::write({{"Audio", bell->path}, {"Panel", entry->path}})));
    const int strip = area().layout().header + area().layout().offsetY - 2;
    dropOnArea(&list, {QPoint(265, strip)});
    ASSERT_EQ(timeline.assetPanels.size(), 2u);
    EXPECT_EQ(timeline.assetPanels[1].second, panel(2));
    ASSERT_EQ(notices->shown.size(), 1u);
    EXPECT_EQ(notices->shown[0].text, "1 Assets ignored.\n\nUnsupported type for destination.");

    // A damaged panel file adds nothing and says why; the drop is then not
    // used.
    std::ofstream(entry->path, std::ios::trunc) << "not a panel";
    dropOnArea(&single, {QPoint(215, row)});
    EXPECT_EQ(timeline.assetPanels.size(), 2u);
    ASSERT_EQ(notices->shown.size(), 3u);
    EXPECT_EQ(notices->shown[2].text, "Drag & Drop source was not compatible.");
    EXPECT_EQ(notices->shown[1].title, "Error");
    EXPECT_TRUE(notices->shown[1].text.startsWith("Panel failed to load:\n  ")) << notices->shown[1].text.toStdString();
}

TEST_F(PanelTimelineEditingTest, ImageAssetsDroppedOnAPanelBecomeItsLayers) {
    quilltest::TempDir folder("quill-timeline-assets");
    SimpleImage picture(6, 4, 4);
    std::fill(picture.data, picture.data + picture.size, uint8_t(200));
    std::vector<std::string> keys;
    for (const char* name : {"red.png", "blue.png"}) {
        auto entry = std::make_shared<AssetEntry>();
        entry->type = AssetEntryType::Image;
        entry->path = folder.path() + "/" + name;
        ASSERT_TRUE(picture.saveImage(entry->path));
        app.assets()[entry->path] = entry;
        keys.push_back(entry->path);
    }
    auto rock = std::make_shared<AssetEntry>();
    rock->type = AssetEntryType::Geometry;
    rock->path = folder.path() + "/rock.obj";
    app.assets()[rock->path] = rock;
    Canvas* target = p().panels()[2]->canvas(true);
    ASSERT_TRUE(target);
    const int before = target->layerCount();

    QMimeData single;
    single.setData("application/x-quillmere-asset-image", bytesOf(keys[0]));
    EXPECT_EQ(dropOnArea(&single, {QPoint(230, 70)}), Qt::CopyAction);
    EXPECT_EQ(target->layerCount(), before + 1);
    EXPECT_EQ(workspace.newestUndoName(), "New Layer From Image File");

    // Two images and a model: one step for both images, the model named as
    // ignored.
    QMimeData list;
    list.setData("application/x-quillmere-assets",
                 bytesOf(AssetsDragPayload::write({{"Image", keys[0]}, {"Geometry", rock->path}, {"Image", keys[1]}})));
    dropOnArea(&list, {QPoint(230, 70)});
    EXPECT_EQ(target->layerCount(), before + 3);
    EXPECT_EQ(workspace.newestUndoName(), "Import Image Assets");
    ASSERT_EQ(notices->shown.size(), 1u);
    EXPECT_EQ(notices->shown[0].text, "1 Assets ignored.\n\nUnsupported type for destination.");
    workspace.undoCommand();
    EXPECT_EQ(target->layerCount(), before + 1);
}

TEST_F(PanelTimelineEditingTest, PanelsReorderedOnTheTimelineAskTheAutomaticRenamingFirst) {
    ApplicationPreferences& prefs = *app.preferences();
    prefs.setAutoRenamingActive(true);
    prefs.setAutoRenamingPanels(true);
    prefs.setAutoRenamingActionsReorder(true);
    prefs.setAutoRenamingSettingsPrefixSuffix(true);
    QMimeData mime;
    mime.setData("application/x-quillmere-panels",
                 bytesOf(PanelsDragPayload::write(std::vector<std::string>{panel(0), panel(1)})));
    const QPoint afterLast(110 + 4 * 48 - 10, 70);

    // Declined: nothing moves and the drop is refused.
    manager->answer = false;
    const int before = timeline.commands;
    dropOnArea(&mime, {afterLast});
    ASSERT_EQ(manager->asked.size(), 1u);
    EXPECT_EQ(manager->asked[0], (AskingPanelManager::Ask{panel(3), {panel(0), panel(1)}, true}));
    EXPECT_EQ(timeline.commands, before);
    ASSERT_EQ(notices->shown.size(), 1u);
    EXPECT_EQ(notices->shown[0].text, "Drag & Drop source was not compatible.");

    // Agreed: the reorder runs after the renaming.
    manager->answer = true;
    dropOnArea(&mime, {afterLast});
    EXPECT_EQ(manager->asked.size(), 2u);
    EXPECT_EQ(timeline.commands, before + 1);
    EXPECT_EQ(workspace.newestUndoName(), "Reorder Panels");

    // With renaming off for reorders it is not asked.
    prefs.setAutoRenamingActionsReorder(false);
    dropOnArea(&mime, {afterLast});
    EXPECT_EQ(manager->asked.size(), 2u);
    EXPECT_EQ(timeline.commands, before + 2);
}

TEST_F(PanelTimelineEditingTest, TheHandNeitherDragsNorGlidesASequenceThatFitsTheView) {
    useTool(TimelineRules::handTool);
    // A throw: the release comes 40 pixels after the last move.
    auto fling = [&](int y) {
        quilltest::mouseMove(&area(), QPoint(600, y));
        QTest::mousePress(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(600, y));
        quilltest::mouseMove(&area(), QPoint(560, y));
        QTest::mouseRelease(&area(), Qt::LeftButton, Qt::NoModifier, QPoint(520, y));
        QTest::qWait(150);
    };
    const int y = TimelineGeometry::panelRowTop(area().layout()) + area().layout().panel / 2;
    // Four panels of a second at 2 pixels a frame: 192 pixels in a view
    // over a thousand wide.
    const int start = area().m_offsetX;
    fling(y);
    EXPECT_EQ(area().m_offsetX, start) << "the fitting sequence stays where it was";
    EXPECT_EQ(area().m_inertialVelocity, 0.0f) << "the release starts no glide";

    // Wider than the view, the same throw drags and then glides on.
    palette.timelineZoom = 25.0f;
    palette.updateUI();
    settle();
    ASSERT_GT(int(float(area().lastEndFrame()) * 25.0f), area().width());
    fling(y);
    EXPECT_LT(area().m_offsetX, start - 40) << "the glide goes on past the dragged 40 pixels";
}
