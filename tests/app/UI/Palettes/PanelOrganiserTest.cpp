// The panel organiser and the waste bin on real widgets: a 50-panel project
// shown in the grid, selection by click and band, panels dragged to a new
// place and back through undo and redo, panels dropped into the waste bin
// and restored; after every step the project folder holds what the project
// shows.
#include "Canvas.h"
#include "Layer.h"
#include "Panel.h"
#include "PanelCommandFixture.h"
#include "PanelManagerBox.h"
#include "PanelWasteBin.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QProjectPanelManager.h"
#include "SimpleImage.h"
#include "TestProject.h"
#include "UI/ButtonFaceAudit.h"
#include "UI/MessagePresenter.h"
#include "UI/Palettes/LayersDragPayload.h"
#include "UI/Palettes/PanelDragSupport.h"
#include "UI/Palettes/PanelViewRules.h"
#include "UI/Palettes/PanelsDragPayload.h"
#include "UI/Dialogs/QRenamePanelDialog.h"
#include "UI/Palettes/QPanelContextMenu.h"
#include "UI/Palettes/QPanelControlPaletteWidget.h"
#include "UI/Palettes/QPanelInformationPaletteWidget.h"
#include "UI/Palettes/QPanelsPaletteToolbarWidget.h"
#include "QuillCoreStreams.h"
#include "../core/LogCapture.h"
#include "UI/Palettes/QPanelThumbnailsPaletteWidget.h"
#include "UI/Palettes/QPanelThumbnailsScrollArea.h"
#include "UI/Palettes/QPanelTimelineArea.h"
#include "UI/Palettes/QPanelTimelinePaletteWidget.h"
#include "UI/Palettes/TimelineRules.h"
#include "UI/Palettes/QWasteBinPaletteWidget.h"
#include "UI/Palettes/TimelineWorkspace.h"
#include "UI/Workspaces/AssetsDragPayload.h"
#include "AssetEntry.h"
#include "PointerMove.h"
#include <fstream>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QDrag>
#include <QElapsedTimer>
#include <QDropEvent>
#include <QLineEdit>
#include <QAbstractSlider>
#include <QAction>
#include <QMimeData>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <sstream>
#include <QLabel>
#include <filesystem>
#include <QFocusEvent>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace paneltest;

namespace {

// Answers every question box of the panel manager at once, with the button marked as default and
// the check box as it was offered, so that removing and renaming panels run through without a
// window. The titles are kept in the order in which the boxes came.
class DefaultBoxes : public PanelManagerBoxPresenter {
public:
    PanelManagerAnswer show(const PanelManagerBox& box) override {
        shown.push_back(box.title);
        return {box.defaultButton, box.checked};
    }
    std::vector<std::string> shown;
};

// Answers as the default button does, while a window of its own holds the
// focus as a real question box does.
class FocusTakingBoxes : public PanelManagerBoxPresenter {
public:
    PanelManagerAnswer show(const PanelManagerBox& box) override {
        shown.push_back(box.text);
        // Lives on the stack, so it closes when the answer is returned. While it is up the caller
        // is still inside its own key or focus handler, which is the situation in which a name
        // field could ask a second time.
        QWidget modal;
        modal.setWindowModality(Qt::ApplicationModal);
        modal.resize(200, 100);
        modal.show();
        modal.activateWindow();
        (void)QTest::qWaitForWindowActive(&modal, 2000);
        // Gives the event loop time to deliver the focus changes that the modal window caused
        // before the answer is given.
        QTest::qWait(50);
        return {box.defaultButton, box.checked};
    }
    std::vector<std::string> shown;
};

// Stands in for the message boxes of the organiser and the waste bin. `texts` and `shown` grow
// together, one entry for each notice, so their sizes count the boxes since the last clear. The
// fixture shares one object between the widgets of a test, so notices from all of them land in the
// same list.
class RecordedNotices : public MessagePresenter {
public:
    MessageAnswer show(const MessageNotice& notice) override {
        texts.push_back(notice.text);
        shown.push_back(notice);
        return {accept, false};
    }
    std::vector<QString> texts;
    std::vector<MessageNotice> shown;
    // Read each time a notice is shown, so a test can cancel one question and accept the next by
    // changing it between clicks.
    bool accept = true;
};

// The drag a widget started, taken before it reaches the pointer.
struct CapturedDrag {
    std::unique_ptr<QMimeData> mime;
    void take(QDrag* drag) {
        // A QDrag owns its mime data, so the formats are copied out before the drag goes. The
        // previous capture is replaced.
        mime = std::make_unique<QMimeData>();
        for (const QString& format : drag->mimeData()->formats()) mime->setData(format, drag->mimeData()->data(format));
        // Deleted later and not at once, because the widget that started the drag is still on the
        // call stack and may yet touch it.
        drag->deleteLater();
    }
};

} // namespace

// Shows a project in the thumbnail grid with its question boxes, message boxes and drags replaced
// by recorders. Clicks and drags go through real widget events. A drag is captured in `dragged`
// and delivered by dropAt(), so no test here depends on the pointer of the display. Results are
// read back from the project, the undo queue and, through folderMatches(), the files on disk.
class PanelOrganiserTest : public testing::Test {
protected:
    explicit PanelOrganiserTest(int panels = 50) : p(panels) {
        // The application lets go of the old manager first, since the assignment to p.manager
        // below replaces it and the application must not keep pointing at it.
        p.app.setProjectPanelManager(nullptr, true);
        auto manager = std::make_unique<QProjectPanelManager>(&p.workspace, &p.project());
        // A plain observer kept for calls particular to QProjectPanelManager; p.manager holds the
        // object from the next line on.
        qm = manager.get();
        p.manager = std::move(manager);
        p.workspace.manager = qm;
        p.app.setProjectPanelManager(qm, false);
        qm->setPresenter(boxes);
        // Stored in the settings, which outlive the fixture, so the destructor takes the key out
        // again.
        QSettings().setValue(QProjectPanelManager::wasteBinNoticeKey, true);
        palette = std::make_unique<QPanelThumbnailsPaletteWidget>(nullptr);
        palette->resize(1000, 600);
        palette->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(palette.get(), 60000));
        view()->setMessagePresenter(notices);
        // Takes the place of running the drag, which would block in its own event loop until a
        // button is released. The press and move of a test simply return with the payload in
        // `dragged`.
        view()->setDragRunner([this](QDrag* drag) { dragged.take(drag); });
        // Small cells: the whole project in view.
        palette->setZoomHorizontalSlider(0);
        view()->repaint();
    }
    ~PanelOrganiserTest() override {
        // The palette goes while the project and the manager it shows still exist.
        palette.reset();
        QSettings().remove(QProjectPanelManager::wasteBinNoticeKey);
    }

    QPanelThumbnailsScrollArea* view() { return palette->view(); }
    // Paints first so that the cell rectangle belongs to the present order and scroll position. A
    // cell out of view is reported, but its centre is still returned.
    QPoint centreOf(int index) {
        view()->repaint();
        const QRect cell = view()->cellRect(index);
        EXPECT_TRUE(view()->rect().contains(cell.center())) << "panel " << index << " is not in view";
        return cell.center();
    }
    // The modifiers are read from the application's flags, so the mouse event itself carries none.
    // Both flags are cleared afterwards, or the next plain click would extend the selection.
    void click(int index, bool shift = false, bool control = false) {
        p.app.shift = shift;
        p.app.control = control;
        QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, centreOf(index));
        p.app.shift = p.app.control = false;
    }
    // The project keeps a map from uuid to a flag, and an entry may be there with the flag off.
    // Those are left out. The result is sorted so that it can be compared with uuidsAt(), which
    // sorts too.
    std::vector<std::string> selected() {
        std::vector<std::string> uuids;
        for (const auto& [uuid, on] : p.project().currentSelectedPanelsUuids())
            if (on) uuids.push_back(uuid);
        std::sort(uuids.begin(), uuids.end());
        return uuids;
    }
    // Each panel shown by its place in `before`.
    static std::vector<int> places(const std::vector<std::string>& now, const std::vector<std::string>& before) {
        // Turns uuids into small numbers so that a failed comparison can be read: if panel 7 moved
        // before panel 3 the list runs 0, 1, 2, 7, 3. A uuid not in `before` shows as its size,
        // for example 50.
        std::vector<int> out;
        for (const std::string& uuid : now)
            out.push_back(int(std::find(before.begin(), before.end(), uuid) - before.begin()));
        return out;
    }
    // The indices mean the order at the time of the call, so after a reorder the same numbers name
    // other panels.
    std::vector<std::string> uuidsAt(std::initializer_list<int> indices) {
        std::vector<std::string> uuids;
        for (int i : indices) uuids.push_back(p.uuid(i));
        std::sort(uuids.begin(), uuids.end());
        return uuids;
    }
    // Presses on the cell and moves far enough to start a drag.
    void dragFrom(int index) {
        const QPoint from = centreOf(index);
        QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, from);
        // Six pixels each way start the drag and still leave the pointer on the pressed cell. The
        // runner has returned by the time of the release, which must then not count as a click.
        quilltest::mouseMove(view(), from + QPoint(6, 6));
        QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, from + QPoint(6, 6));
    }
    // Enter, move and drop at `pos`, as the pointer would deliver them.
    void dropAt(QWidget* target, const QMimeData& mime, QPoint pos) {
        QDragEnterEvent enter(pos, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // An ASSERT leaves just this helper: when the target refuses the payload, no move or drop
        // follows and the calling test goes on with the failure recorded.
        ASSERT_TRUE(enter.isAccepted());
        QDragMoveEvent move(pos, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(pos), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }
    // The gap before the cell at `index`.
    QPoint gapBefore(int index) {
        // Uses the layout as last painted. Five pixels left of the cell lies between two cells, or
        // in the margin for the first cell of a row.
        const QRect cell = view()->cellRect(index);
        return QPoint(cell.left() - 5, cell.center().y());
    }

    // Declared first, so it is destroyed last, after the widgets and recorders that refer to its
    // project.
    PanelProject p;
    QProjectPanelManager* qm = nullptr;
    std::shared_ptr<DefaultBoxes> boxes = std::make_shared<DefaultBoxes>();
    std::shared_ptr<RecordedNotices> notices = std::make_shared<RecordedNotices>();
    std::unique_ptr<QPanelThumbnailsPaletteWidget> palette;
    CapturedDrag dragged;
};

TEST_F(PanelOrganiserTest, FiftyPanelsShowInTheGridAndScrollIntoView) {
    // Undoes the small cells of the constructor: the cells become so large that the 50 panels no
    // longer fit and the grid has to scroll.
    palette->setZoomHorizontalSlider(60);
    view()->repaint();
    ASSERT_TRUE(palette->isEnabled());
    EXPECT_EQ(view()->firstVisibleIndex(), 0);
    ASSERT_GT(view()->lastVisibleIndex(), 0);
    EXPECT_LT(view()->lastVisibleIndex(), 49);

    // The current panel is framed, the others are plain cells on the
    // background.
    const QImage shot = view()->grab().toImage();
    const QRect first = view()->cellRect(0), second = view()->cellRect(1);
    // One pixel inside the left edge at half height falls on the frame, away from the picture and
    // the title.
    EXPECT_EQ(shot.pixelColor(first.left() + 1, first.center().y()), QColor(255, 157, 0));
    EXPECT_NE(shot.pixelColor(second.left() + 1, second.center().y()), QColor(255, 157, 0));
    EXPECT_NE(shot.pixelColor(second.center()), shot.pixelColor(second.left() - 5, second.center().y()));

    // Wheel notches take the grid to its end.
    for (int i = 0; i < 200 && view()->lastVisibleIndex() < 49; ++i) {
        // An angle delta of 120 is one notch of a common wheel, and the minus sign scrolls down.
        QWheelEvent wheel(QPointF(200, 200), view()->mapToGlobal(QPointF(200, 200)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view(), &wheel);
        // Painted after each notch so that the loop condition reads the indices of the new
        // position. The limit of 200 notches ends the loop if the grid never gets there.
        view()->repaint();
    }
    EXPECT_EQ(view()->lastVisibleIndex(), 49);
    EXPECT_GT(view()->firstVisibleIndex(), 0);

    // A new current panel out of view is scrolled to, its top 10 pixels
    // under the view's top.
    p.project().setCurrentPanelUuid(p.uuid(5), false, true);
    palette->updateUI();
    view()->repaint();
    // Scrolling is seen in the cell's own place: panel 5 had been above the view once the grid
    // stood at its end.
    EXPECT_EQ(view()->cellRect(5).top(), 10);
}

// The canvas view as the grid reads it: playing or not, and which panel.
class PlayingCanvas : public TimelineWorkspace {
public:
    int viewportMode() override { return 1; }
    bool hasCanvasView() override { return true; }
    int canvasMode() override { return 0; }
    int canvasPreviousMode() override { return 0; }
    void setCanvasMode(int) override {}
    // Answers from the same flag as isPlaying(), so setting `playing` switches both and a view
    // sees one state whichever of the two it asks.
    bool isCanvasPlayback() override { return playing; }
    int playbackPanelIndex() override { return panel; }
    void setCanvasPlayback(bool, bool) override {}
    void setCanvasPreview(bool) override {}
    void repaintCanvas() override {}
    TimeLinePlayback* timeLinePlayback() override { return nullptr; }
    bool isPlaying() override { return playing; }
    void setPlayback(bool) override {}
    void setCurrentPanel(const std::string&, bool, bool, bool, bool) override {}
    // Commands, restores and edits do nothing here, so a test with this workspace sees what the
    // view does by itself.
    void runCommand(std::shared_ptr<Command>) override {}
    void restorePanels(const std::vector<std::string>&, const std::string&) override {}
    bool addAssetPanels(std::vector<std::shared_ptr<Panel>>&, const std::string&) override { return false; }
    void editTrackInformation(const std::string&) override {}
    bool playing = false;
    // -1 stands for no played panel. It is an index into the project's panels, not a uuid.
    int panel = -1;
};

TEST_F(PanelOrganiserTest, DuringPlaybackThePlayedPanelIsFramedAndKeptInView) {
    PlayingCanvas canvas;
    view()->setTimelineWorkspace(&canvas);
    palette->setZoomHorizontalSlider(60);
    view()->repaint();
    ASSERT_LT(view()->lastVisibleIndex(), 40) << "the played panels start out of view";
    const auto framed = [&](int index) {
        const QImage shot = view()->grab().toImage();
        const QRect cell = view()->cellRect(index);
        return shot.pixelColor(cell.left() + 1, cell.center().y()) == QColor(255, 157, 0);
    };
    ASSERT_TRUE(framed(0));
    canvas.playing = true;
    // Two steps forward and one far back, so the view has to scroll in both directions to keep up.
    for (int played : {40, 45, 2}) {
        canvas.panel = played;
        view()->repaint();
        EXPECT_GE(played, view()->firstVisibleIndex()) << played;
        EXPECT_LE(played, view()->lastVisibleIndex()) << played;
        EXPECT_TRUE(framed(played)) << played;
        EXPECT_FALSE(played != 0 && framed(0)) << "the current panel is not framed while " << played << " plays";
    }
    // A played index outside the list frames nothing.
    canvas.panel = 50;
    view()->repaint();
    EXPECT_FALSE(framed(2));
    canvas.playing = false;
    view()->repaint();
    // Playback moves the frame drawn in the grid but leaves the project's current panel alone.
    EXPECT_EQ(p.project().currentPanelUuid(), p.uuid(0));
    // `canvas` is a local that ends before the palette does, so the view has to drop its pointer
    // here.
    view()->setTimelineWorkspace(nullptr);
}

TEST_F(PanelOrganiserTest, TheMiniMapCentresAPressOutsideItsWindowAndDragsByTheDistance) {
    palette->setZoomHorizontalSlider(60);
    view()->repaint();
    ASSERT_TRUE(palette->miniMapActive());
    QScrollBar* bar = view()->findChild<QScrollBar*>();
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->value(), 0);
    // The whole content height is mapped onto the view's height. With a view of 600 and a content
    // of 2400 the scale is 0.25: the window on the strip is 150 pixels high, and 10 pixels on the
    // strip stand for 40 in the grid.
    const int H = view()->height(), content = view()->contentHeight();
    ASSERT_GT(content, 2 * H) << "the grid is taller than the view";
    const float scale = float(H) / float(content);
    // Thirty pixels in from the right lies on the strip, which takes a ratio of 0.05, about 50
    // pixels of a view 1000 wide.
    const int x = view()->width() - 30;
    // The last row of the strip's window while the grid stands at its top.
    const int windowBottom = int(float(H) * scale) - 1;
    // Grid y of a strip y, as the strip maps it.
    const auto grid = [&](int y) { return int(float(y) / scale); };

    LogCapture log;
    // A press inside the window leaves the view where it is.
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, QPoint(x, windowBottom));
    EXPECT_EQ(bar->value(), 0);
    // A drag moves the view by the grid distance it stands for.
    quilltest::mouseMove(view(), QPoint(x, windowBottom + 10));
    // Both ends are cut to whole pixels before they are subtracted, hence the tolerance of one.
    EXPECT_NEAR(bar->value(), grid(windowBottom + 10) - grid(windowBottom), 1);
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, QPoint(x, windowBottom + 10));
    EXPECT_TRUE(log.has("QPanelThumbnailsScrollArea::mouseReleaseEvent \n"));
    EXPECT_EQ(p.project().currentPanelUuid(), p.uuid(0)) << "presses on the strip select nothing";

    // A press below the window centres the pressed place in the view.
    const int before = bar->value(), target = H / 2 + windowBottom;
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, QPoint(x, target));
    // Centring puts the grid place at half the view's height, limited by the end of the bar. In
    // the example of 600 and 2400, windowBottom is 149 and the target 449, which is 1796 in the
    // grid, so the bar goes to 1496.
    EXPECT_NEAR(bar->value(), std::min(bar->maximum(), grid(target) - H / 2), 1) << "from " << before;
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, QPoint(x, target));
}

// Counts the paints a widget receives and when the first came.
class PaintCounter : public QObject {
public:
    // Returns false so that the widget still gets each event and paints as usual. The clock starts
    // with the first paint and is read at the second; later paints are counted without changing
    // the time. Setting `paints` back to 0 starts the measurement anew.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            if (++paints == 1)
                clock.start();
            else if (paints == 2)
                secondAfterMs = clock.elapsed();
        }
        return false;
    }
    int paints = 0;
    // Stays at -1 until a second paint has come, so a refresh that never happens cannot look like
    // a slow one.
    qint64 secondAfterMs = -1;
    QElapsedTimer clock;
};

TEST_F(PanelOrganiserTest, ACellWhosePictureIsNotReadyIsDrawnAgainAfterAMoment) {
    // A preview that never decodes: its loader never reports it ready, so
    // only the view's own delayed refresh draws the cell again.
    for (int i = 0; i < int(p.project().panelCount()); ++i) p.at(i)->setPreviewImageCompressed(nullptr);
    // Lets the repaints caused by clearing the previews run out before the counter is installed,
    // so that the first paint it sees is the one asked for below.
    QTest::qWait(50);
    PaintCounter counter;
    view()->installEventFilter(&counter);
    LogCapture log;
    auto junk = std::make_shared<SimpleImage>(64, 36, 4);
    // The same byte throughout is no picture file, so decoding it cannot succeed however long the
    // view waits.
    std::fill(junk->data, junk->data + junk->size, uint8_t(0x5a));
    p.at(0)->setPreviewImageCompressed(junk);
    view()->repaint();
    // repaint() draws before it returns, so exactly one paint has been counted and the clock has
    // just started.
    ASSERT_EQ(counter.paints, 1);
    EXPECT_TRUE(log.has("delayedUpdateUI required"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints >= 2; }, 60000)) << "the cell is never drawn again";
    // Qt's coarse timers may fire up to 5 percent early, which is 190 ms for a wait of 200. The
    // limit of 180 leaves room for that and still tells the delay from an immediate redraw.
    EXPECT_GE(counter.secondAfterMs, 180) << "the refresh waits 200 ms";
    view()->removeEventFilter(&counter);
}

// A playback tick repaints the cards when it brings another panel, which
// is then the one framed, and leaves them alone while the same panel plays.
TEST_F(PanelOrganiserTest, PlaybackFramesRepaintTheCardsOnlyWhenThePlayedPanelChanges) {
    PlayingCanvas canvas;
    view()->setTimelineWorkspace(&canvas);
    view()->repaint();
    // Delivers paints that are already waiting, or they would be counted for the first tick.
    QCoreApplication::processEvents();
    const auto framed = [&](int index) {
        const QImage shot = view()->grab().toImage();
        const QRect cell = view()->cellRect(index);
        return shot.pixelColor(cell.left() + 1, cell.center().y()) == QColor(255, 157, 0);
    };
    PaintCounter counter;
    view()->installEventFilter(&counter);
    canvas.playing = true;
    struct Tick {
        const char* what;
        int played;
        bool repaints;
    };
    // The first row repaints although panel 0 is the current panel and framed already, because the
    // start of playback changes what the frame stands for. After that the played index decides
    // alone, so the jump from 1 back to 0 repaints again.
    const Tick ticks[] = {
        {"playback starts on the first panel", 0, true},
        {"a later frame of the same panel", 0, false},
        {"the next panel", 1, true},
        {"its later frames", 1, false},
        {"a jump back", 0, true},
    };
    for (const Tick& t : ticks) {
        SCOPED_TRACE(t.what);
        canvas.panel = t.played;
        counter.paints = 0;
        palette->updatePlaybackFrame();
        // The view may only ask for a paint, which the event loop delivers later, so the loop has
        // to run before the count is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.paints > 0, t.repaints);
        // framed() grabs the view, and a grab sends it a paint event too. Without taking the
        // filter off, the check itself would be counted.
        view()->removeEventFilter(&counter);
        EXPECT_TRUE(framed(t.played));
        // The ticks use panels 0 and 1, so 1 - t.played is the other of the two.
        EXPECT_FALSE(framed(1 - t.played));
        view()->installEventFilter(&counter);
    }
    // Once playback ends the current panel is framed again.
    canvas.playing = false;
    counter.paints = 0;
    palette->updatePlaybackFrame();
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
    view()->removeEventFilter(&counter);
    view()->setTimelineWorkspace(nullptr);
}

TEST_F(PanelOrganiserTest, ClicksAndTheBandSelectAsTheModifiersSay) {
    click(3);
    EXPECT_EQ(p.project().currentPanelUuid(), p.uuid(3));
    // The range runs from the current panel, 3, to the clicked one, and the current panel stays
    // where it was.
    click(6, true);
    EXPECT_EQ(selected(), uuidsAt({3, 4, 5, 6})) << "Shift-click takes the range";
    EXPECT_EQ(p.project().currentPanelUuid(), p.uuid(3));
    // Takes 5 out of the middle, so the selection need not be one run of neighbours.
    click(5, false, true);
    EXPECT_EQ(selected(), uuidsAt({3, 4, 6})) << "Ctrl-click drops a selected panel";
    click(9, false, true);
    EXPECT_EQ(selected(), uuidsAt({3, 4, 6, 9})) << "and adds an unselected one";
    // A run of selections is one history entry.
    EXPECT_EQ(p.workspace.newestUndoName(), "Select Panels");
    // All four clicks above, plain, Shift and Ctrl, were merged, so a single undo takes back the
    // whole run.
    EXPECT_EQ(p.workspace.undoQueue().size(), 1u);

    // A band from the gap left of cell 1 to the middle of cell 2 selects
    // both and makes the first current.
    const QPoint start = view()->cellRect(1).topLeft() - QPoint(4, 4);
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, start);
    quilltest::mouseMove(view(), centreOf(2));
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, centreOf(2));
    EXPECT_EQ(selected(), uuidsAt({1, 2}));
    EXPECT_EQ(p.project().currentPanelUuid(), p.uuid(1));

    // A right press neither selects nor starts a band.
    QTest::mouseClick(view(), Qt::RightButton, Qt::NoModifier, centreOf(7));
    EXPECT_EQ(selected(), uuidsAt({1, 2}));
}

TEST_F(PanelOrganiserTest, ThreeSelectedPanelsDragToANewPlaceThroughUndoAndRedo) {
    const std::vector<std::string> before = p.uuids();
    click(2);
    click(4, true);
    dragFrom(3);
    ASSERT_TRUE(dragged.mime);
    const QByteArray payload = dragged.mime->data(PanelsDragPayload::panelsMimeType);
    // The payload has 4 bytes in front, and each of the three records takes 2 bytes more than its
    // uuid. The sum relies on all uuids having the same length.
    EXPECT_EQ(payload.size(), 4 + 3 * (int(p.uuid(2).size()) + 2)) << "the whole selection travels";
    EXPECT_EQ(selected(), uuidsAt({2, 3, 4})) << "a drag is no click";

    dropAt(view(), *dragged.mime, gapBefore(10));
    // Built by hand as the gap means it: with 2, 3 and 4 taken out, panel 10 has moved up to index
    // 7, and the three go in there. The order is then 0, 1, 5, 6, 7, 8, 9, 2, 3, 4, 10. Inserting
    // at index 10 without that correction would put them three places too far on.
    std::vector<std::string> expected = before;
    expected.erase(expected.begin() + 2, expected.begin() + 5);
    expected.insert(expected.begin() + 7, before.begin() + 2, before.begin() + 5);
    EXPECT_EQ(places(p.uuids(), before), places(expected, before));
    EXPECT_EQ(p.workspace.newestUndoName(), "Reorder Panels");
    EXPECT_TRUE(p.folderMatches());

    p.workspace.undoCommand();
    EXPECT_EQ(p.uuids(), before);
    EXPECT_TRUE(p.folderMatches());
    p.workspace.redoCommand();
    // Redo has to give the same order as the first run, and the files on disk must follow each
    // way, not just the list in memory.
    EXPECT_EQ(places(p.uuids(), before), places(expected, before));
    EXPECT_TRUE(p.folderMatches());
    EXPECT_TRUE(notices->texts.empty());
}

// A real drag takes the button's release: the organiser sees the press and
// the moves, then the drop. The first click after it selects what it lands
// on, so Remove then takes that panel and not the dragged one.
TEST_F(PanelOrganiserTest, TheFirstClickAfterADragSelectsThePanelItLandsOn) {
    const std::vector<std::string> before = p.uuids();
    const QPoint from = centreOf(8);
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, from);
    // No release is sent after this, unlike in dragFrom(), so the view is left with the state of a
    // press that never ended.
    quilltest::mouseMove(view(), from + QPoint(12, 12));
    ASSERT_TRUE(dragged.mime);
    dropAt(view(), *dragged.mime, gapBefore(2));
    const std::vector<std::string> after = p.uuids();
    ASSERT_NE(after, before) << "the drop moved the panel";
    // With panel 8 moved before panel 2 the order is 0, 1, 8, 2, 3, 4, 5, 6, so the old panel 6
    // now stands at index 7. Looking it up keeps the click on that panel and off the dragged one.
    const int landed = int(std::find(after.begin(), after.end(), before[6]) - after.begin());
    click(landed);
    EXPECT_EQ(p.project().currentPanelUuid(), before[6]) << "the first click after the drag was ignored";
    EXPECT_EQ(selected(), std::vector<std::string>{before[6]});
}

TEST_F(PanelOrganiserTest, DragsRestingByTheEdgeScrollOneStepPerTick) {
    palette->setZoomHorizontalSlider(60);
    view()->repaint();
    click(0);
    dragFrom(0);
    ASSERT_TRUE(dragged.mime);
    QAbstractSlider* bar = view()->scrollBar();
    ASSERT_NE(bar, nullptr);
    // There must be room to scroll, or a bar stuck at its end would look like a scroll that
    // stopped by itself.
    ASSERT_GT(bar->maximum(), 200);
    bar->setValue(0);
    // Three pixels above the bottom lies in the zone in which a resting drag scrolls the grid
    // down.
    const QPoint edge(view()->width() / 2, view()->height() - 3);
    QDragEnterEvent enter(edge, Qt::MoveAction, dragged.mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view(), &enter);
    // Ten moves by the edge, as a shaking hand gives them: still one scroll,
    // so the first tick moves the view one step and not ten.
    for (int i = 0; i < 10; ++i) {
        QDragMoveEvent move(edge, Qt::MoveAction, dragged.mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view(), &move);
    }
    // Taken from the rule the view works by, so the check follows a changed step size.
    const int step = PanelViewRules::edgeScrollStep(edge.y(), view()->height());
    ASSERT_GT(step, 0);
    {
        LogCapture log;
        // Looks every 5 ms and stops at the first movement, or after a minute.
        for (int waited = 0; bar->value() == 0 && waited < 60000; waited += 5) QTest::qWait(5);
        EXPECT_TRUE(log.has("QPanelScrollAreaBase::panelScroll " + std::to_string(step) + "\n")) << log.text();
    }
    EXPECT_GT(bar->value(), 0);
    // Two steps are allowed because a second tick may come before the loop looks again. Ten moves
    // that each scheduled a scroll of their own would go well beyond that.
    EXPECT_LE(bar->value(), 2 * step);
    QDragLeaveEvent leave;
    QApplication::sendEvent(view(), &leave);
    const int left = bar->value();
    // Long enough for further ticks to show if the timer were still running.
    QTest::qWait(250);
    EXPECT_EQ(bar->value(), left) << "leaving stops the scroll";
}

TEST_F(PanelOrganiserTest, DropPlacesAndUnusableDrops) {
    const std::vector<std::string> before = p.uuids();
    // An unselected panel travels alone, whatever else is selected.
    click(5);
    click(6, true);
    dragFrom(8);
    ASSERT_TRUE(dragged.mime);
    // Reads the captured bytes back through the payload's own reader. Panels 5 and 6 are selected
    // at this moment, so finding just the uuid of 8 shows that the selection stayed at home.
    EXPECT_EQ(PanelsDragPayload::flaggedUuids([&] {
                  std::vector<PanelsDragPayload::Record> records;
                  std::string error;
                  const QByteArray bytes = dragged.mime->data(PanelsDragPayload::panelsMimeType);
                  PanelsDragPayload::read(bytes.toStdString(), records, error);
                  return records;
              }()),
              std::vector<std::string>{p.uuid(8)});
    // Before the first cell: to the front.
    {
        LogCapture log;
        dropAt(view(), *dragged.mime, gapBefore(0));
        EXPECT_TRUE(log.has("XdropEvent\n")) << log.text();
    }
    EXPECT_EQ(p.uuids().front(), before[8]);
    EXPECT_TRUE(p.folderMatches());

    // A payload that does not read whole is refused with a message and
    // changes nothing.
    const std::vector<std::string> now = p.uuids();
    QMimeData broken;
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    broken.setData(PanelsDragPayload::panelsMimeType, QByteArray("\x05\0\0\0{abc", 8));
    // The format is one the grid takes, so the enter is accepted and the refusal comes at the
    // drop, when the content is read.
    dropAt(view(), broken, gapBefore(4));
    EXPECT_EQ(p.uuids(), now);
    ASSERT_EQ(notices->texts.size(), 1u);
    EXPECT_EQ(notices->texts[0], "Drag & Drop type was not compatible.");
}

TEST_F(PanelOrganiserTest, PanelsDroppedInTheWasteBinComeBackByButtonAndByDrag) {
    QWasteBinPaletteWidget bin(nullptr);
    bin.setMessagePresenter(notices);
    bin.resize(450, 400);
    bin.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bin, 60000));
    bin.updateUI();
    EXPECT_EQ(bin.tree()->topLevelItemCount(), 0);
    EXPECT_FALSE(bin.emptyButton()->isEnabled());

    const std::vector<std::string> before = p.uuids();
    click(10);
    click(12, true);
    dragFrom(11);
    ASSERT_TRUE(dragged.mime);
    {
        LogCapture log;
        // The viewport gets the drag events of a scrolling widget such as the tree, so the drop
        // goes there and not to the tree itself.
        dropAt(bin.tree()->viewport(), *dragged.mime, QPoint(100, 100));
        // One string for all three handlers, so their order is checked as well as their being
        // called.
        EXPECT_TRUE(log.has("WdragEnterEvent\nWdragMoveEvent\nWdropEvent \n")) << log.text();
    }
    EXPECT_EQ(p.uuids().size(), 47u);
    EXPECT_EQ(p.wasteUuids().size(), 3u);
    EXPECT_TRUE(p.folderMatches());
    bin.updateUI();
    ASSERT_EQ(bin.tree()->topLevelItemCount(), 3);
    EXPECT_TRUE(bin.emptyButton()->isEnabled());
    EXPECT_FALSE(bin.restoreButton()->isEnabled()) << "nothing selected yet";
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(bin.tree()->topLevelItem(i)->icon(0).isNull()) << "each entry shows the panel asset picture";

    // One entry dragged onto the grid lands in the gap before the panel now
    // at 20.
    bin.tree()->setDragRunner([this](QDrag* drag) { dragged.take(drag); });
    // The item carries the uuid of the waste entry, which differs from the uuid of the panel
    // inside it. The panel's own uuid is looked up through the entry, because that is the one the
    // project knows after the restore.
    QTreeWidgetItem* first = bin.tree()->topLevelItem(0);
    const std::string firstPanel =
        p.project().panelWasteBin()->wastePanel(first->data(0, Qt::UserRole).toString().toStdString())->panelUuid;
    bin.tree()->setCurrentItem(first);
    // Called directly, without mouse events. The drag takes what is selected in the tree, so the
    // entry is made current first.
    bin.tree()->startDrag();
    ASSERT_TRUE(dragged.mime);
    ASSERT_TRUE(dragged.mime->hasFormat(PanelsDragPayload::wasteMimeType));
    // The grid has to show the 47 panels that remain before gapBefore(20) reads a cell, or the gap
    // would belong to the old order.
    palette->updateProject();
    const std::string target = p.uuid(20);
    dropAt(view(), *dragged.mime, gapBefore(20));
    // The restored panel takes index 20 and pushes the one that stood there on to 21.
    EXPECT_EQ(p.project().panelIdx(firstPanel), 20);
    EXPECT_EQ(p.project().panelIdx(target), 21);
    EXPECT_EQ(p.wasteUuids().size(), 2u);
    EXPECT_TRUE(p.folderMatches());

    // The rest by the restore button, as one undoable step.
    bin.updateUI();
    ASSERT_EQ(bin.tree()->topLevelItemCount(), 2);
    bin.tree()->selectAll();
    ASSERT_TRUE(bin.restoreButton()->isEnabled());
    QTest::mouseClick(bin.restoreButton(), Qt::LeftButton);
    EXPECT_EQ(p.uuids().size(), 50u);
    EXPECT_TRUE(p.wasteUuids().empty());
    EXPECT_TRUE(p.folderMatches());
    // One undo sends both panels back to the bin. The panel restored by the drag before stays in
    // the project, so the bin holds 2 and not 3.
    p.workspace.undoCommand();
    EXPECT_EQ(p.wasteUuids().size(), 2u);
    EXPECT_TRUE(p.folderMatches());
}

TEST_F(PanelOrganiserTest, DeletingFromTheWasteBinAsksAndRemovesTheFiles) {
    QWasteBinPaletteWidget bin(nullptr);
    bin.setMessagePresenter(notices);
    bin.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bin, 60000));
    // Goes straight to the manager; how panels get into the bin by dragging is covered by the test
    // above.
    qm->removePanels({p.uuid(1), p.uuid(2)}, true, true);
    bin.updateUI();
    ASSERT_EQ(bin.tree()->topLevelItemCount(), 2);

    // The question is answered with cancel, which must leave both entries in place.
    notices->accept = false;
    QTest::mouseClick(bin.emptyButton(), Qt::LeftButton);
    ASSERT_EQ(notices->texts.size(), 1u);
    EXPECT_TRUE(notices->texts[0].startsWith("Permanently Delete the following Panels:"));
    EXPECT_EQ(p.wasteUuids().size(), 2u) << "cancel keeps the bin";

    // A waste file whose name differs only in case is still the entry's:
    // it is found and removed with the others.
    const std::filesystem::path folder = std::filesystem::path(p.project().currentFilePath()).parent_path() /
                                         p.project().panelFilePath() / p.project().wasteBinFilePath();
    std::filesystem::path renamed;
    for (const auto& file : std::filesystem::directory_iterator(folder))
        if (file.path().extension() == ".qmn") {
            renamed = file.path();
            renamed.replace_extension(".QMN");
            std::filesystem::rename(file.path(), renamed);
            // One renamed file is enough, and leaving at once avoids going on with an iterator
            // over a folder that has just changed.
            break;
        }
    ASSERT_FALSE(renamed.empty());
    notices->accept = true;
    QTest::mouseClick(bin.emptyButton(), Qt::LeftButton);
    ASSERT_EQ(notices->texts.size(), 2u) << "the question only, no error box";
    EXPECT_TRUE(notices->texts[1].contains("Permanently Delete the following Panels:"));
    EXPECT_TRUE(p.wasteUuids().empty());
    // Checked under the new name: an entry that vanished from the list while its file stayed would
    // leave an orphan on disk.
    EXPECT_FALSE(std::filesystem::exists(renamed));
    EXPECT_EQ(bin.tree()->topLevelItemCount(), 0);
    p.files.save();
    EXPECT_TRUE(p.folderMatches());
}

// Up to 19 names the box lists them with the warning under them; from 20
// on it counts them and the names move to the details. Files gone from the
// bin are reported the same way.
TEST_F(PanelOrganiserTest, LongWasteBinListsMoveToTheBoxDetails) {
    QWasteBinPaletteWidget bin(nullptr);
    bin.setMessagePresenter(notices);
    bin.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bin, 60000));
    std::vector<std::string> removed;
    // The uuids are gathered before anything is removed, because each removal would shift the
    // indices.
    for (int i = 0; i < 19; ++i) removed.push_back(p.uuid(i));
    qm->removePanels(removed, true, true);
    bin.updateUI();
    ASSERT_EQ(bin.tree()->topLevelItemCount(), 19);
    notices->accept = false;

    QTest::mouseClick(bin.emptyButton(), Qt::LeftButton);
    ASSERT_EQ(notices->shown.size(), 1u);
    const MessageNotice few = notices->shown.back();
    EXPECT_TRUE(few.text.startsWith("Permanently Delete the following Panels:\n\n"));
    // The heading and the empty line under it end in two line breaks, and each of the 19 names
    // ends in one more, 21 in all.
    EXPECT_EQ(few.text.count('\n'), 2 + 19);
    EXPECT_EQ(few.informativeText, "These actions are not undoable.\n");
    EXPECT_TRUE(few.detailedText.isEmpty());
    EXPECT_EQ(few.minimumWidth, 1000);

    // Index 19 now counts the 31 panels still in the project, so this is a further panel and
    // brings the bin to 20 entries, the first number at which the names move.
    qm->removePanels({p.uuid(19)}, true, true);
    bin.updateUI();
    QTest::mouseClick(bin.emptyButton(), Qt::LeftButton);
    ASSERT_EQ(notices->shown.size(), 2u);
    const MessageNotice many = notices->shown.back();
    EXPECT_EQ(many.text, "Permanently Delete the following 20 Panels:\n");
    EXPECT_TRUE(many.informativeText.isEmpty());
    EXPECT_EQ(many.detailedText.count('\n'), 20);
    // Splitting the short text at its line breaks gives the heading, an empty line and then the
    // names, so mid(2, 19) is the list. Each of those names must have moved to the details.
    for (const QString& name : few.text.split('\n').mid(2, 19)) EXPECT_TRUE(many.detailedText.contains(name));
    EXPECT_EQ(p.wasteUuids().size(), 20u) << "cancel keeps the bin";

    // Every file gone: no question, one error box with the list in its details.
    const std::filesystem::path folder = std::filesystem::path(p.project().currentFilePath()).parent_path() /
                                         p.project().panelFilePath() / p.project().wasteBinFilePath();
    // The entries stay in the bin while their files go, so each of the 20 entries runs into the
    // same error.
    for (const auto& file : std::filesystem::directory_iterator(folder))
        if (file.path().extension() == ".qmn") std::filesystem::remove(file.path());
    QTest::mouseClick(bin.emptyButton(), Qt::LeftButton);
    ASSERT_EQ(notices->shown.size(), 3u);
    const MessageNotice errors = notices->shown.back();
    EXPECT_EQ(errors.text, "Unexpected Errors encountered during 'Waste Panel' deletion:");
    EXPECT_EQ(errors.informativeText, "20 errors were encountered.");
    EXPECT_EQ(errors.detailedText.count("File Not Found: '"), 20);
    EXPECT_EQ(p.wasteUuids().size(), 20u) << "entries whose file is gone stay";
}

TEST_F(PanelOrganiserTest, TheTitleEditorRenamesThePanelAndItsFile) {
    // The new rectangles are needed before the click is aimed, since the title's place is worked
    // out from the cell and the height of its picture.
    palette->updateUI();
    const QRect cell = view()->cellRect(4);
    // The title strip sits under the picture.
    const QPoint title(cell.center().x(), cell.top() + palette->panelImageHeight() + 8 + 8);
    QTest::mouseDClick(view(), Qt::LeftButton, Qt::NoModifier, title);
    // The kind tells which editor is open: 1 for the title, 2 for the time, 0 for none.
    ASSERT_EQ(view()->editorKind(), 1);
    QLineEdit* editor = view()->titleEditor();
    EXPECT_EQ(editor->text().toStdString(), p.at(4)->name());
    editor->setText("Renamed");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(p.at(4)->name(), "Renamed");
    EXPECT_EQ(view()->editorKind(), 0);
    EXPECT_TRUE(p.folderMatches());
}

TEST_F(PanelOrganiserTest, TheTimeEditorReadsTextThatIsNoNumberAsZero) {
    palette->updateUI();
    ProjectSettings& settings = *p.project().settings();
    settings.setCustomTimingPanelDuration(p.at(4)->uuid(), 30);
    for (const char* text : {"ab", "", "1x"}) {
        // Set again on every pass because the pass before left 0 behind. An editor that ignored
        // the text would otherwise appear to give the right result.
        settings.setCustomTimingPanelDuration(p.at(4)->uuid(), 30);
        view()->openEditor(2, 4);
        ASSERT_EQ(view()->editorKind(), 2);
        view()->timeEditor()->setText(text);
        QTest::keyClick(view()->timeEditor(), Qt::Key_Return);
        EXPECT_EQ(settings.customTimingPanelDuration(p.at(4)->uuid()), 0) << "'" << text << "' reads as 0";
    }
    view()->openEditor(2, 4);
    // The counterpart to the loop: a whole number is taken as it stands, so the zeros above come
    // from the text and not from an editor that stores 0 every time.
    view()->timeEditor()->setText("12");
    QTest::keyClick(view()->timeEditor(), Qt::Key_Return);
    EXPECT_EQ(settings.customTimingPanelDuration(p.at(4)->uuid()), 12);
}

TEST_F(PanelOrganiserTest, ViewOptionsLiveInTheWorkspaceSettings) {
    // A fresh palette is asked, since the fixture has already moved the zoom of its own.
    EXPECT_EQ(QPanelThumbnailsPaletteWidget(nullptr).panelSize, 230);
    EXPECT_TRUE(palette->miniMapActive());
    EXPECT_FLOAT_EQ(palette->miniMapRatio(), 0.05f);
    EXPECT_EQ(palette->grouping(), 0);

    palette->findChild<QToolButton*>("groupingSHToolButton")->click();
    palette->findChild<QToolButton*>("actionToolButton")->click();
    // The slider's position is not the cell size: 10 on the slider gives a panel size of 90.
    palette->setZoomHorizontalSlider(10);
    EXPECT_EQ(palette->grouping(), 3);
    EXPECT_TRUE(palette->showAction);
    EXPECT_EQ(palette->panelSize, 90);
    palette->saveUISettings("Test Layout");

    // A second palette that never saw the clicks, so what it shows can only have come from the
    // settings.
    QPanelThumbnailsPaletteWidget other(nullptr);
    other.loadUISettings("Test Layout");
    EXPECT_EQ(other.grouping(), 3);
    EXPECT_TRUE(other.showAction);
    EXPECT_EQ(other.panelSize, 90);

    // Values no control offers come back as they were stored, and the view
    // still lays out and draws.
    {
        QSettings stored;
        for (const QString& key : stored.allKeys()) {
            if (!key.startsWith("UI/Test Layout/")) continue;
            // Matched by the end of the key because the palette's own group stands between the
            // layout's name and the value's.
            if (key.endsWith("/widgetGrouping")) stored.setValue(key, 7);
            if (key.endsWith("/miniMapRatio")) stored.setValue(key, 0.3);
            if (key.endsWith("/widgetWidth")) stored.setValue(key, 5000);
        }
    }
    QPanelThumbnailsPaletteWidget odd(nullptr);
    odd.loadUISettings("Test Layout");
    // The values are taken as they are and not forced into the range of the controls, so a layout
    // saved with them would keep them.
    EXPECT_EQ(odd.grouping(), 7);
    EXPECT_FLOAT_EQ(odd.miniMapRatio(), 0.3f);
    EXPECT_EQ(odd.panelSize, 5000);
    odd.resize(800, 500);
    odd.show();
    // Cells of 5000 are far wider than the palette's 800, so the layout must cope with a row that
    // cannot hold even one whole cell.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&odd, 60000));
    EXPECT_FALSE(odd.grab().isNull());
    // Removes the whole group with everything under it, so the odd values do not reach a later
    // test that shares the settings.
    QSettings().remove("UI/Test Layout");
}

TEST_F(PanelOrganiserTest, SortGathersTheSelectionInNameOrderAtItsFirstPanel) {
    const std::vector<std::string> before = p.uuids();
    // Names that sort against story order: 7 < 3 < 5 by name.
    std::string error;
    // The qualified name calls the base class's version, which does the renaming itself and gives
    // a reason in `error` when it fails.
    ASSERT_TRUE(qm->ProjectPanelManager::renamePanel(before[3], "B", error)) << error;
    ASSERT_TRUE(qm->ProjectPanelManager::renamePanel(before[5], "C", error)) << error;
    ASSERT_TRUE(qm->ProjectPanelManager::renamePanel(before[7], "A", error)) << error;
    click(3);
    click(5, false, true);
    click(7, false, true);
    palette->sortSelectedPanels();
    // By name the order is 7 (A), 3 (B), 5 (C). They gather at index 3, where the first of them
    // stood, and the unselected 4 and 6 close up behind them.
    EXPECT_EQ(places(p.uuids(), before),
              (std::vector<int>{0,  1,  2,  7,  3,  5,  4,  6,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33,
                                34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49}));
    EXPECT_EQ(p.workspace.newestUndoName(), "Reorder Panels");
}

TEST_F(PanelOrganiserTest, ReSortFromTheMenuOnlyCountsItsUseAndSortPanelsNeedsDistinctNames) {
    const std::vector<std::string> before = p.uuids();
    // Two panels share a name (only the name sorts; files are not touched).
    p.at(3)->setName("B");
    p.at(5)->setName("A");
    p.at(7)->setName("A");
    click(3);
    click(5, false, true);
    click(7, false, true);
    // Keeps the menu from opening, which would wait for a user. The menu object is still prepared
    // and its actions can be triggered.
    view()->setMenuRunner([](QPanelContextMenu*, QPoint) {});
    emit view()->customContextMenuRequested(centreOf(5));
    // Compared by name later: a sort that did run would put "Reorder Panels" on top.
    const std::string undoBefore = p.workspace.newestUndoName();
    view()->contextMenu()->sortPanelsAction->trigger();
    EXPECT_EQ(p.uuids(), before) << "the menu entry sorts nothing";
    EXPECT_EQ(p.workspace.newestUndoName(), undoBefore);
    palette->sortSelectedPanels();
    EXPECT_EQ(p.uuids(), before) << "two selected panels share a name";
    EXPECT_EQ(p.workspace.newestUndoName(), undoBefore);
    // Every entry of the selection map counts, a cleared one too.
    p.at(7)->setName("C");
    // selected() would pass over such an entry, but the sort does not: the order stays as it was
    // until the entry is erased.
    p.project().currentSelectedPanelsUuids()[p.uuid(9)] = false;
    palette->sortSelectedPanels();
    EXPECT_EQ(p.uuids(), before);
    p.project().currentSelectedPanelsUuids().erase(p.uuid(9));
    palette->sortSelectedPanels();
    const std::vector<int> now = places(p.uuids(), before);
    // Now 5 is A, 3 is B and 7 is C, so places 3, 4 and 5 hold 5, 3 and 7, and the unselected 4
    // and 6 follow. The first ten are enough to show it, as nothing behind panel 7 takes part.
    EXPECT_EQ(std::vector<int>(now.begin(), now.begin() + 10), (std::vector<int>{0, 1, 2, 5, 3, 7, 4, 6, 8, 9}));
    EXPECT_EQ(p.workspace.newestUndoName(), "Reorder Panels");
    EXPECT_TRUE(p.log.contains("C " + before[7] + "\n")) << "each selected panel's name and uuid are logged";
}

TEST_F(PanelOrganiserTest, TheContextMenuActsOnTheSelectionItOpensOver) {
    std::vector<QPoint> opened;
    // The runner records where the menu would open and shows nothing, so opened.size() counts the
    // openings.
    view()->setMenuRunner([&](QPanelContextMenu*, QPoint at) { opened.push_back(at); });
    click(2);
    click(4, true);
    // Over a selected panel: the selection stays and the menu removes all
    // three.
    emit view()->customContextMenuRequested(centreOf(3));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(selected(), uuidsAt({2, 3, 4}));
    const std::vector<std::string> three = {p.uuid(2), p.uuid(3), p.uuid(4)};
    view()->contextMenu()->removePanelsAction->trigger();
    EXPECT_EQ(p.uuids().size(), 47u);
    EXPECT_EQ(p.wasteUuids().size(), 3u);
    EXPECT_TRUE(p.folderMatches());

    // Over an unselected panel: it becomes the one selected first.
    click(10);
    click(12, true);
    // The click lands outside the selection 10 to 12, so the menu's actions must not reach those
    // three but just the panel under the pointer.
    emit view()->customContextMenuRequested(centreOf(20));
    EXPECT_EQ(selected(), uuidsAt({20}));
    EXPECT_EQ(p.project().currentPanelUuid(), p.uuid(20));
    // In the empty area under the grid: the selection as it is.
    emit view()->customContextMenuRequested(QPoint(20, view()->height() - 5));
    EXPECT_EQ(opened.size(), 3u);
    EXPECT_EQ(selected(), uuidsAt({20}));

    view()->contextMenu()->tagRedAction->trigger();
    PanelTagColor color = PanelTagColor::None;
    p.project().settings()->panelTagColor(p.uuid(20), color);
    EXPECT_EQ(color, PanelTagColor::Red);
    EXPECT_EQ(p.workspace.newestUndoName(), "Set Panels Tag Colour");

    const std::string old = p.at(20)->name();
    std::vector<QString> asked;
    int answer = QDialog::Rejected;
    // Stands in for running the dialog. It notes the labels and the offered name, types a new name
    // either way, and returns `answer`, which is captured by reference so that the test can go
    // from cancel to accept between two triggers.
    view()->contextMenu()->setDialogRunner([&](QRenamePanelDialog& dialog) {
        for (QLabel* label : dialog.findChildren<QLabel*>()) asked.push_back(label->text());
        asked.push_back(dialog.nameLineEdit()->text());
        EXPECT_TRUE(dialog.isModal());
        // The dialog has no parent widget, so it is a window of its own, kept in front by being
        // modal.
        EXPECT_EQ(dialog.parentWidget(), nullptr);
        dialog.nameLineEdit()->setText(dialog.nameLineEdit()->text() + " renamed");
        return answer;
    });
    view()->contextMenu()->renamePanelAction->trigger();
    EXPECT_EQ(asked, (std::vector<QString>{"Set Panel Name:", QString::fromStdString(old)}));
    EXPECT_EQ(p.at(20)->name(), old) << "a cancelled dialog renames nothing";
    answer = QDialog::Accepted;
    view()->contextMenu()->renamePanelAction->trigger();
    EXPECT_EQ(p.at(20)->name(), old + " renamed");
    EXPECT_TRUE(p.folderMatches());
    // A current panel without a name is offered the dialog too.
    p.at(20)->setName("");
    asked.clear();
    answer = QDialog::Rejected;
    view()->contextMenu()->renamePanelAction->trigger();
    EXPECT_EQ(asked, (std::vector<QString>{"Set Panel Name:", ""}));
    // Puts the name back by hand, since the empty one was set behind the manager's back and does
    // not match the panel's file.
    p.at(20)->setName(old + " renamed");

    int shown = 0;
    view()->contextMenu()->setSetPanelsNameOpener([&] { ++shown; });
    view()->contextMenu()->setPanelsNameAction->trigger();
    EXPECT_EQ(shown, 1) << "the entry opens the Set Panels Name window";
}

TEST_F(PanelOrganiserTest, TheToolbarsAndTheOrganiserCarryTheirHelpTexts) {
    std::ostringstream log;
    std::ostream* saved = out;
    // The program's log goes through a global stream pointer. It is turned to a local stream while
    // the widgets are built, as their help lines are written during construction.
    out = &log;
    QWidget host;
    auto* panels = new QPanelsPaletteToolbarWidget(&host);
    auto* tags = new QPanelsTagColorsPaletteToolbarWidget(&host);
    auto organiser = std::make_unique<QPanelThumbnailsPaletteWidget>(nullptr);
    // Put back before the first check, because a failing ASSERT leaves the function and the
    // pointer would otherwise go on referring to the destroyed local stream.
    out = saved;
    for (const char* line :
         {"QPanelsPaletteToolbarWidget::initTooltips", "QPanelsTagColorsPaletteToolbarWidget::initTooltips",
          "QPanelThumbnailsPaletteWidget::initTooltips"})
        EXPECT_NE(log.str().find(line), std::string::npos) << line;
    struct Case {
        QWidget* owner;
        const char* control;
        const char* title;
        const char* text;
    } cases[] = {
        {panels, "panelsLabel", "Panel Adjustment Tools", "Manage Current Selected Panels in sequence."},
        {panels, "panelRemoveToolButton", "Remove Panels",
         "Move the current selected Panels to the 'Panel Waste Bin'."},
        {panels, "panelDuplicatePNToolButton", "Duplicate Panel",
         "Duplicate the current Panel and increament the Panel Number."},
        {panels, "panelDuplicateSHToolButton", "Duplicate 'Shot' Panel",
         "Duplicate the current Panel and increament the Shot Number."},
        {panels, "panelDuplicateSCToolButton", "Duplicate 'Scene' Panel",
         "Duplicate the current Panel and increament the Scene Number."},
        {panels, "panelNewPNToolButton", "New Panel",
         "Create new Panel after current in sequence with incremented Panel Number."},
        {panels, "panelNewSHToolButton", "New 'Shot' Panel",
         "Create new Panel after current in sequence with incremented Shot Number."},
        {panels, "panelNewSCToolButton", "New 'Scene' Panel",
         "Create new Panel after current in sequence with incremented Scene Number."},
        {panels, "panelSetPanelsNameToolButton", "Set Panels Names Tools Window",
         "Additional tools for quickly editing Panel names."},
        {panels, "panelFindAndReplaceToolButton", "Find and Replace Panel Names Window",
         "Detailed options to Find and Replace Panel Names."},
        {tags, "label_5", "Panel Colour Tag", "Toggle a Colour label Tag to associate with currently selected Panels."},
        {tags, "panelTagColorGreenToolButton", "Panel Colour Tag",
         "Toggle a Colour label Tag to associate with currently selected Panels."},
        {tags, "panelTagColorPurpleToolButton", "Panel Colour Tag",
         "Toggle a Colour label Tag to associate with currently selected Panels."},
        {organiser.get(), "panelSetPanelsNameToolButton", "Set Panels Names Tools Window",
         "Additional tools for quickly editing Panel names."},
        {organiser.get(), "panelFindAndReplaceToolButton", "Find and Replace Panel Names Window",
         "Detailed options to Find and Replace Panel Names."},
        {organiser.get(), "groupingLabel", "Panel Grouping", "Adjust depth of Panel grouping in Panel List View."},
        {organiser.get(), "zoomLabel", "Panel View Zoom",
         "Adjust the size of the Panel Thumbnails in the Panel List view."},
    };
    for (const Case& c : cases) {
        // Found by object name within its owner, as the toolbars and the organiser have controls
        // of the same name that carry their own texts.
        QWidget* control = c.owner->findChild<QWidget*>(c.control);
        ASSERT_NE(control, nullptr) << c.control;
        const QString help = control->whatsThis();
        EXPECT_TRUE(help.contains(QString("<b>") + c.title + "</b>")) << c.control << ": " << help.toStdString();
        // Texts with quotes or other special characters may have been escaped for rich text, so
        // either form counts.
        EXPECT_TRUE(help.contains(QString(c.text).toHtmlEscaped()) || help.contains(c.text))
            << c.control << ": " << help.toStdString();
    }
    for (const char* none : {"panelInfoToolButton", "panelDuplicateToolButton", "panelNewToolButton"})
        EXPECT_TRUE(panels->findChild<QWidget*>(none)->whatsThis().isEmpty()) << none;
    // The two menu buttons: 28 x 22 with a 14 x 14 picture.
    for (const char* name : {"panelDuplicateToolButton", "panelNewToolButton"}) {
        auto* button = panels->findChild<QToolButton*>(name);
        EXPECT_EQ(button->iconSize(), QSize(14, 14)) << name;
        EXPECT_EQ(button->minimumSize(), QSize(28, 22)) << name;
        EXPECT_EQ(button->maximumSize(), QSize(28, 22)) << name;
    }
    EXPECT_TRUE(tags->findChild<QWidget*>("panelTagMenuToolButton")->whatsThis().isEmpty());
}

// With short labels both groups read "+PN +SH +SC": their first buttons
// carry the duplicate and the new picture, so the two are told apart.
TEST_F(PanelOrganiserTest, TheDuplicateAndNewGroupsShowTheirPicturesWithShortLabels) {
    QPanelsPaletteToolbarWidget* bar = palette->panelsToolbar();
    bar->setCompactLabels(true);
    bar->updateUI();
    QToolButton* duplicate = bar->button("panelDuplicatePNToolButton");
    QToolButton* added = bar->button("panelNewPNToolButton");
    EXPECT_EQ(duplicate->text(), "+PN");
    EXPECT_EQ(added->text(), "+PN");
    for (QToolButton* b : {duplicate, added}) {
        ASSERT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    }
    // Compared as rendered images of the same size; two QIcon objects could differ while showing
    // the same picture.
    EXPECT_NE(duplicate->icon().pixmap(14, 14).toImage(), added->icon().pixmap(14, 14).toImage());
    bar->setCompactLabels(false);
    bar->updateUI();
}

TEST_F(PanelOrganiserTest, ToolbarButtonsMakeCopyAndRemovePanels) {
    QPanelsPaletteToolbarWidget* bar = palette->panelsToolbar();
    EXPECT_FALSE(bar->button("panelInfoToolButton")->isVisibleTo(palette.get())) << "the organiser has its own";
    click(5);
    // The new panel goes in right behind panel 5 and becomes current, so the duplicate made next
    // is a copy of it, and the remove after that acts on the current panel again.
    QTest::mouseClick(bar->button("panelNewPNToolButton"), Qt::LeftButton);
    EXPECT_EQ(p.uuids().size(), 51u);
    EXPECT_EQ(p.project().panelIdx(p.project().currentPanelUuid()), 6) << "after the current panel";
    QTest::mouseClick(bar->button("panelDuplicatePNToolButton"), Qt::LeftButton);
    EXPECT_EQ(p.uuids().size(), 52u);
    EXPECT_TRUE(p.folderMatches());
    QTest::mouseClick(bar->button("panelRemoveToolButton"), Qt::LeftButton);
    EXPECT_EQ(p.uuids().size(), 51u);
    // Removing from the toolbar moves the panel to the bin and does not destroy it: 52 become 51,
    // and the bin holds one.
    EXPECT_EQ(p.wasteUuids().size(), 1u);
    EXPECT_TRUE(p.folderMatches());

    // Tagging from the colour toolbar, and the buttons follow the current
    // panel.
    QPanelsTagColorsPaletteToolbarWidget* tags = palette->tagToolbar();
    QTest::mouseClick(tags->button("panelTagColorBlueToolButton"), Qt::LeftButton);
    PanelTagColor color = PanelTagColor::None;
    p.project().settings()->panelTagColor(p.project().currentPanelUuid(), color);
    EXPECT_EQ(color, PanelTagColor::Blue);
    EXPECT_TRUE(tags->button("panelTagColorBlueToolButton")->isChecked());
    QTest::mouseClick(tags->button("panelTagColorBlueToolButton"), Qt::LeftButton);
    // `color` still holds Blue from the call above, so None here shows that the call wrote the
    // cleared tag.
    p.project().settings()->panelTagColor(p.project().currentPanelUuid(), color);
    EXPECT_EQ(color, PanelTagColor::None) << "switched off, the tag goes";
}

// The colour buttons tag the selection only while there is a current
// panel, and without one they keep the marks they showed; every tag redraws
// the views.
TEST_F(PanelOrganiserTest, TagButtonsNeedACurrentPanelAndKeepTheirMarksWithoutOne) {
    QPanelsTagColorsPaletteToolbarWidget* tags = palette->tagToolbar();
    click(3);
    const std::string current = p.project().currentPanelUuid();
    ASSERT_FALSE(current.empty());
    // Earlier steps have already caused notifications, so only the growth from this point matters.
    const int redraws = p.app.notifications("updateCanvas");
    QTest::mouseClick(tags->button("panelTagColorRedToolButton"), Qt::LeftButton);
    EXPECT_TRUE(tags->button("panelTagColorRedToolButton")->isChecked());
    EXPECT_GT(p.app.notifications("updateCanvas"), redraws);
    const size_t entries = p.workspace.undoQueue().size();

    // An empty uuid leaves the project without a current panel, while the selection made by the
    // click is still there.
    p.project().setCurrentPanelUuid("", false, false);
    tags->updateUI();
    EXPECT_TRUE(tags->button("panelTagColorRedToolButton")->isChecked()) << "the marks stay as they were";
    QTest::mouseClick(tags->button("panelTagColorBlueToolButton"), Qt::LeftButton);
    EXPECT_EQ(p.workspace.undoQueue().size(), entries) << "no current panel: nothing is tagged";
    PanelTagColor color = PanelTagColor::None;
    p.project().settings()->panelTagColor(current, color);
    // The tag from the first click is untouched, in line with the undo queue, which has not grown.
    EXPECT_EQ(color, PanelTagColor::Red);
}

// Every tag colour shows on the dark face, the darker red and purple too,
// on and off, and the compact menu button shows the current tag.
TEST_F(PanelOrganiserTest, EveryTagColourButtonShowsItsSwatch) {
    QPanelsTagColorsPaletteToolbarWidget* tags = palette->tagToolbar();
    for (const char* name :
         {"panelTagColorGreenToolButton", "panelTagColorYellowToolButton", "panelTagColorRedToolButton",
          "panelTagColorBlueToolButton", "panelTagColorPurpleToolButton"}) {
        QToolButton* b = tags->button(name);
        for (bool checked : {false, true}) {
            b->setChecked(checked);
            // Counts the pixels that stand out from the button's face. An empty face means that
            // the swatch cannot be told from the background.
            const ButtonFaceAudit::Face face = ButtonFaceAudit::inspect(b);
            EXPECT_FALSE(face.empty()) << name << " checked " << checked << ": " << face.standingOut << " pixels";
        }
        b->setChecked(false);
    }
    QPanelControlPaletteWidget control(nullptr);
    // Narrow enough for the toolbar to go compact, where one menu button takes the place of the
    // five colour buttons.
    control.resize(400, 28);
    control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control, 60000));
    QToolButton* menu = control.tagToolbar()->button("panelTagMenuToolButton");
    for (PanelTagColor tag : {PanelTagColor::None, PanelTagColor::Red, PanelTagColor::Purple}) {
        // Set in the project directly, so the menu button has to pick the tag up in updateUI(), as
        // after a change made elsewhere.
        p.project().settings()->setPanelTagColor(p.project().currentPanelUuid(), tag);
        control.tagToolbar()->updateUI();
        const ButtonFaceAudit::Face face = ButtonFaceAudit::inspect(menu);
        EXPECT_FALSE(face.empty()) << int(tag) << ": " << face.standingOut << " pixels";
    }
}

TEST_F(PanelOrganiserTest, PanelControlKeepsThePlaybackPositionOnThePanelAndWalksToTheEnds) {
    QPanelControlPaletteWidget control(nullptr);
    control.resize(900, 28);
    control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control, 60000));
    control.updateUI();
    ASSERT_TRUE(control.isEnabled());
    ProjectSettings& settings = *p.project().settings();

    // 12 frames a panel, frame 30 is panel 2: under 10 it starts at 20.
    settings.setFixedPlaybackFrameInterval(12);
    settings.setCurrentFrame(30);
    control.updateUI();
    control.speedSpinBox()->setValue(10);
    // Frame 30 at 12 a panel is 30 / 12 = 2, the third panel, and 2 x 10 = 20 is where that panel
    // now begins. The 6 frames already played inside it are dropped. Keeping 30 would have jumped
    // to panel 3.
    EXPECT_EQ(settings.currentFrame(), 20);
    EXPECT_EQ(settings.fixedPlaybackFrameInterval(), 10);

    QTest::mouseClick(control.button("fastFowardToolButton"), Qt::LeftButton);
    EXPECT_EQ(p.project().currentPanelUuid(), p.uuid(49));
    QTest::mouseClick(control.button("rewindToolButton"), Qt::LeftButton);
    EXPECT_EQ(p.project().currentPanelUuid(), p.uuid(0));
    EXPECT_EQ(settings.currentFrame(), 0);

    // A change made elsewhere shows without running the slot.
    settings.setAudioMute(true);
    control.updateUI();
    EXPECT_TRUE(control.button("audioMuteToolButton")->isChecked());
    QTest::mouseClick(control.button("loopToolButton"), Qt::LeftButton);
    // Compared with the button and not with a fixed value, so it holds whichever way the loop
    // setting stood before the click.
    EXPECT_EQ(settings.playbackLoop(), control.button("loopToolButton")->isChecked());

    // Custom durations hide the frames box, undoably.
    control.customAction()->trigger();
    EXPECT_EQ(settings.playbackType(), ProjectPlaybackType::Custom);
    control.updateUI();
    // isVisibleTo() asks whether the box itself is hidden inside the control, whatever else may
    // cover or hide the window.
    EXPECT_FALSE(control.speedSpinBox()->isVisibleTo(&control));
    p.workspace.undoCommand();
    EXPECT_EQ(settings.playbackType(), ProjectPlaybackType::Fixed);
    control.updateUI();
    EXPECT_TRUE(control.speedSpinBox()->isVisibleTo(&control));
}

TEST_F(PanelOrganiserTest, PanelInformationEditsTheCurrentPanel) {
    QPanelInformationPaletteWidget info(nullptr);
    info.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&info, 60000));
    click(7);
    info.updateUI();
    ASSERT_TRUE(info.isEnabled());
    EXPECT_EQ(info.nameLineEdit()->text().toStdString(), p.at(7)->name());
    EXPECT_EQ(info.typeComboBox()->currentText(), "Dialogue");

    // A run of typing in one text is one undo step; another text another.
    const size_t steps = p.workspace.undoQueue().size();
    info.textPlainTextEdit()->setFocus();
    QTest::keyClicks(info.textPlainTextEdit(), "Hello");
    EXPECT_EQ(p.at(7)->dialogueText(), "Hello");
    EXPECT_EQ(p.workspace.undoQueue().size(), steps + 1);
    // Index 0 is the action text. The box is filled by the program now, and that change must not
    // be taken for typing, or it would overwrite a text and add an undo step.
    info.typeComboBox()->setCurrentIndex(0);
    EXPECT_EQ(info.textPlainTextEdit()->toPlainText(), "") << "switching shows the panel's text and changes nothing";
    EXPECT_EQ(p.workspace.undoQueue().size(), steps + 1);
    QTest::keyClicks(info.textPlainTextEdit(), "Run");
    EXPECT_EQ(p.at(7)->actionText(), "Run");
    EXPECT_EQ(p.workspace.undoQueue().size(), steps + 2);

    // Return in the name field renames the panel and its file, once: one
    // log line of the field's change, the focus on the palette.
    info.activateWindow();
    // Focus moves between widgets of an active window alone, and the checks below depend on real
    // focus changes.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&info, 60000));
    info.nameLineEdit()->setFocus();
    info.nameLineEdit()->setText("Seven");
    {
        LogCapture log;
        QTest::keyClick(info.nameLineEdit(), Qt::Key_Return);
        const std::string said = log.text();
        size_t lines = 0;
        // Goes on from one character after each hit, so every occurrence is counted. Two would
        // mean that both Return and the loss of focus it causes had renamed the panel.
        for (size_t at = said.find("'nameLineEdit' text changed."); at != std::string::npos;
             at = said.find("'nameLineEdit' text changed.", at + 1))
            ++lines;
        EXPECT_EQ(lines, 1u) << said;
    }
    EXPECT_EQ(QApplication::focusWidget(), &info);
    EXPECT_EQ(p.at(7)->name(), "Seven");
    EXPECT_TRUE(p.folderMatches());

    // Leaving the field for another window or for a popup renames too.
    const std::pair<Qt::FocusReason, const char*> leavings[] = {{Qt::ActiveWindowFocusReason, "Eight"},
                                                                {Qt::PopupFocusReason, "Nine"}};
    for (const auto& [reason, name] : leavings) {
        info.nameLineEdit()->setText(name);
        // The event is sent to the field itself, so no other window or popup has to open. Its name
        // hides the global log stream `out` inside the loop.
        QFocusEvent out(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(info.nameLineEdit(), &out);
        EXPECT_EQ(p.at(7)->name(), name) << reason;
    }

    // The rows' labels carry their controls' help texts; the tag row's label
    // and colour buttons this palette's, not the toolbar's.
    const std::pair<const char*, const char*> helps[] = {
        {"label_79", "Adjust current Panel label."},
        {"nameLineEdit", "Adjust current Panel label."},
        {"label_78", "Which overlay text type"},
        {"typeComboBox", "Which overlay text type"},
        {"label_5", "Toggle a Colour tag that associated with current Panel."}};
    for (const auto& [control, text] : helps) {
        const QWidget* w = info.findChild<QWidget*>(control);
        ASSERT_TRUE(w) << control;
        EXPECT_TRUE(w->whatsThis().contains(text)) << control << ": " << w->whatsThis().toStdString();
    }
    int colourButtons = 0;
    // The search goes through all children, and the checkable buttons among them are the tag
    // buttons. The count afterwards guards against a loop that found none and so checked nothing.
    for (const QToolButton* b : info.findChildren<QToolButton*>())
        if (b->isCheckable()) {
            ++colourButtons;
            EXPECT_TRUE(b->whatsThis().contains("Panel Tag Colour")) << b->objectName().toStdString();
        }
    EXPECT_EQ(colourButtons, 5);
}

// The tag row is the palette's own: "Tag: ", five colour buttons of the
// form's sizes and nothing else; construction logs the palette's help line
// only. A button tags the selection and shows the current panel's tag.
TEST_F(PanelOrganiserTest, PanelInformationHasItsOwnTagRow) {
    LogCapture log;
    QPanelInformationPaletteWidget info(nullptr);
    // Compares the whole log, so any further line written while the palette is built fails the
    // test, a toolbar's help line included.
    EXPECT_EQ(log.text(), "QPanelInformationPaletteWidget::initTooltips\n");
    info.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&info, 60000));
    const struct {
        const char* name;
        int width;
        const char* letter;
    } buttons[] = {{"panelTagColorGreenToolButton", 24, "G"},
                   {"panelTagColorYellowToolButton", 22, "Y"},
                   {"panelTagColorRedToolButton", 22, "R"},
                   {"panelTagColorBlueToolButton", 22, "B"},
                   {"panelTagColorPurpleToolButton", 24, "P"}};
    // findChildren() also returns hidden children at any depth, so a left-over toolbar button
    // would be found.
    const QList<QToolButton*> all = info.findChildren<QToolButton*>();
    EXPECT_EQ(all.size(), 5) << "no other button, hidden or shown";
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(buttons[i].name);
        const QToolButton* b = info.findChild<QToolButton*>(buttons[i].name);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->size(), QSize(buttons[i].width, 22));
        EXPECT_EQ(b->iconSize(), QSize(12, 12));
        EXPECT_EQ(b->text(), buttons[i].letter);
        EXPECT_TRUE(b->isCheckable());
        EXPECT_TRUE(b->isVisible());
    }
    click(7);
    info.updateUI();
    QToolButton* blue = info.findChild<QToolButton*>("panelTagColorBlueToolButton");
    QTest::mouseClick(blue, Qt::LeftButton);
    PanelTagColor color = PanelTagColor::None;
    p.project().settings()->panelTagColor(p.uuid(7), color);
    EXPECT_EQ(color, PanelTagColor::Blue);
    EXPECT_TRUE(blue->isChecked());
    QTest::mouseClick(blue, Qt::LeftButton);
    // `color` holds Blue from before, so the call itself must report None.
    p.project().settings()->panelTagColor(p.uuid(7), color);
    EXPECT_EQ(color, PanelTagColor::None) << "un-checking takes the tag away";
}

// A panel with unsaved changes is renamed from Panel Information: Return
// asks once, the answer renames it, and neither the box taking the focus
// nor the next click elsewhere asks again.
TEST_F(PanelOrganiserTest, PanelInformationAsksOnceToSaveAndRename) {
    auto asking = std::make_shared<FocusTakingBoxes>();
    // Takes the place of the fixture's presenter for this test, because DefaultBoxes answers
    // without ever moving the focus.
    qm->setPresenter(asking);
    QPanelInformationPaletteWidget info(nullptr);
    info.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&info, 60000));
    click(7);
    info.updateUI();
    // This mark is what makes the rename ask first; a panel that is saved is renamed without a
    // question, as the test before shows.
    p.at(7)->setChangedSinceSave(true);
    info.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&info, 60000));
    info.nameLineEdit()->setFocus();
    // With the old name selected the typing replaces it; otherwise the letters would be added to
    // it.
    info.nameLineEdit()->selectAll();
    QTest::keyClicks(info.nameLineEdit(), "Seven");
    QTest::keyClick(info.nameLineEdit(), Qt::Key_Return);
    ASSERT_EQ(asking->shown.size(), 1u);
    EXPECT_NE(asking->shown[0].find("Save and rename"), std::string::npos) << asking->shown[0];
    EXPECT_EQ(p.at(7)->name(), "Seven");
    EXPECT_TRUE(p.folderMatches());
    // The next click anywhere: the field gives up the focus.
    info.nameLineEdit()->setFocus();
    info.typeComboBox()->setFocus(Qt::MouseFocusReason);
    QTest::qWait(50);
    EXPECT_EQ(asking->shown.size(), 1u) << "asked again";
    EXPECT_EQ(info.nameLineEdit()->text(), "Seven");
    qm->setPresenter(boxes);
}

TEST(PanelDragPixmap, TheCardShowsTheThumbnailOrTheBackgroundAndTheName) {
    auto panel = std::make_shared<Panel>();
    panel->setName("Card");
    TestProject files;
    // A plain red that appears nowhere else on the card, so a red pixel can only be the canvas
    // background.
    files.project().settings()->setCanvasBackgroundColor(G3D::Color3(1.0f, 0.0f, 0.0f));
    struct Case {
        const char* what;
        bool preview;
        int thumbnailHeight;
        QColor atThumbnail;
    };
    const Case cases[] = {
        {"no preview: the canvas background", false, 56, QColor(255, 0, 0)},
        {"too low for a thumbnail: grey card only", false, 4, QColor(70, 70, 70)},
    };
    for (const Case& c : cases) {
        panel->setPreviewImageCompressed(nullptr);
        const QImage card =
            createPanelDragPixmap(&files.project(), panel, 100, c.thumbnailHeight, 116, 1.0f, nullptr).toImage();
        // The card is 24 pixels higher than its thumbnail, so the two cases are 80 and 28 high.
        EXPECT_EQ(card.size(), QSize(116, c.thumbnailHeight + 24)) << c.what;
        // The thumbnail begins 4 pixels down, so the middle of it is sampled: y = 32 for a height
        // of 56 and y = 6 for a height of 4. The x of 58 is half of the card's 116.
        EXPECT_EQ(card.pixelColor(58, 4 + c.thumbnailHeight / 2), c.atThumbnail) << c.what;
        EXPECT_EQ(card.pixelColor(1, 1), QColor(70, 70, 70)) << c.what;
    }
    // With a stored preview the thumbnail is drawn.
    SimpleImage green(64, 36, 4);
    // Four bytes a pixel: red, green, blue and alpha.
    for (size_t i = 0; i < size_t(green.size); i += 4) {
        green.data[i] = 0;
        green.data[i + 1] = 255;
        green.data[i + 2] = 0;
        green.data[i + 3] = 255;
    }
    panel->setPreviewImageCompressed(green.compressJPEG(95));
    const QImage card = createPanelDragPixmap(&files.project(), panel, 100, 56, 116, 1.0f, nullptr).toImage();
    const QColor middle = card.pixelColor(58, 30);
    // JPEG does not keep colours exactly and the picture is scaled, so the pixel is compared with
    // wide limits and not with pure green.
    EXPECT_GT(middle.green(), 200);
    EXPECT_LT(middle.red(), 60);
}

// The dragged card's picture is made apart from the organiser's cache:
// drawing it must not leave the card behind it a grey placeholder.
TEST_F(PanelOrganiserTest, ADraggedCardKeepsItsPictureInTheOrganiser) {
    SimpleImage green(64, 36, 4);
    for (size_t i = 0; i < size_t(green.size); i += 4) {
        green.data[i] = green.data[i + 2] = 0;
        green.data[i + 1] = green.data[i + 3] = 255;
    }
    p.at(3)->setPreviewImageCompressed(green.compressJPEG(95));
    const QRect cell = view()->cellRect(3);
    // Six pixels below the cell's top lies in the picture, clear of the frame and of the title
    // under it.
    const QPoint inPicture(cell.center().x(), cell.top() + 6);
    const auto isGreen = [&] {
        const QColor c = view()->grab().toImage().pixelColor(inPicture);
        return c.green() > 200 && c.red() < 60;
    };
    // The picture is decoded after it is set, so the card may be grey at first. Each try grabs the
    // view, which draws the card afresh.
    ASSERT_TRUE(QTest::qWaitFor(isGreen, 60000)) << "the card never shows its picture";
    dragFrom(3);
    ASSERT_TRUE(dragged.mime) << "no drag";
    // Looked at once and without waiting: a card that went grey and recovered a moment later would
    // have flickered on the screen.
    EXPECT_TRUE(isGreen()) << "the card behind the drag lost its picture";
}

TEST_F(PanelOrganiserTest, LayersDroppedOnACellAreCopiedIntoThatPanel) {
    click(3);
    Canvas& source = *p.at(3)->canvas(true);
    ASSERT_GT(source.layerCount(), 0);
    // Any one layer will do; the last in the list is taken, and the count checked above shows that
    // there is one.
    const std::string layer = source.getLayers().back()->uuid();
    const int before = p.at(9)->canvas(true)->layerCount();
    QMimeData mime;
    const std::string bytes = LayersDragPayload::write({{p.uuid(3), layer, true}});
    mime.setData(LayersDragPayload::mimeType, QByteArray(bytes.data(), qsizetype(bytes.size())));
    // Between cells there is nothing to copy into.
    dropAt(view(), mime, gapBefore(9));
    // The enter is accepted in a gap as well, so the refusal comes at the drop, as one notice.
    EXPECT_EQ(notices->texts.size(), 1u);
    // Panel 3 is the current one, so the copy must go by the cell under the pointer and not by the
    // current panel.
    dropAt(view(), mime, centreOf(9));
    EXPECT_EQ(p.at(9)->canvas(true)->layerCount(), before + 1);
    p.workspace.undoCommand();
    EXPECT_EQ(p.at(9)->canvas(true)->layerCount(), before);
}

namespace {

// Copies by length, so zero bytes inside a payload survive; building it from a C string would cut
// it at the first one.
QByteArray bytesOf(const std::string& text) { return QByteArray(text.data(), qsizetype(text.size())); }

} // namespace

TEST_F(PanelOrganiserTest, AssetsDroppedOnTheGridBecomeLayersOrNewPanels) {
    // Two picture assets and a panel asset in the application's table.
    quilltest::TempDir library("quill-organiser-assets");
    // Enters the asset in the application's table under its full path, which is also what the
    // payloads carry. It makes no file; the pictures and the panel are written afterwards.
    auto asset = [&](const std::string& name, AssetEntryType type) {
        auto entry = std::make_shared<AssetEntry>();
        entry->type = type;
        entry->path = library.path() + "/" + name;
        entry->name = name;
        p.app.assets()[entry->path] = entry;
        return entry->path;
    };
    SimpleImage picture(6, 4, 4);
    std::fill(picture.data, picture.data + picture.size, uint8_t(200));
    const std::string red = asset("red.png", AssetEntryType::Image);
    const std::string blue = asset("blue.png", AssetEntryType::Image);
    ASSERT_TRUE(picture.saveImage(red));
    ASSERT_TRUE(picture.saveImage(blue));
    const std::string shot = asset("Shot.qmn", AssetEntryType::Panel);
    // A copy of a real panel file, so the asset loads like any other and carries the uuid of panel
    // 0 in it.
    std::filesystem::copy_file(p.at(0)->currentFilePath(), shot);

    // One image on a cell: one layer, one undo step.
    const int before = p.at(4)->canvas(true)->layerCount();
    QMimeData single;
    single.setData(AssetsDragPayload::imageMimeType, bytesOf(red));
    dropAt(view(), single, centreOf(4));
    EXPECT_EQ(p.at(4)->canvas(true)->layerCount(), before + 1);
    EXPECT_EQ(p.workspace.newestUndoName(), "New Layer From Image File");

    // A list of two images on a cell: one step for both.
    QMimeData images;
    images.setData(AssetsDragPayload::listMimeType,
                   bytesOf(AssetsDragPayload::write({{"Image", red}, {"Image", blue}})));
    notices->texts.clear();
    dropAt(view(), images, centreOf(4));
    // Three more than at the start: one from the single drop and two from this list.
    EXPECT_EQ(p.at(4)->canvas(true)->layerCount(), before + 3);
    EXPECT_EQ(p.workspace.newestUndoName(), "Import Image Assets");
    EXPECT_TRUE(notices->texts.empty());

    // With the panel, between cells: a new panel after the one before the
    // gap, the two images named as ignored.
    QMimeData list;
    list.setData(AssetsDragPayload::listMimeType,
                 bytesOf(AssetsDragPayload::write({{"Image", red}, {"Image", blue}, {"Panel", shot}})));
    notices->texts.clear();
    // The gap before 7 also means the place after 6, and the workspace is told the panel to insert
    // behind, so the uuid of 6 is expected.
    dropAt(view(), list, gapBefore(7));
    ASSERT_EQ(p.workspace.assetPanels.size(), 1u);
    EXPECT_EQ(p.workspace.assetPanels[0].second, p.uuid(6));
    EXPECT_EQ(p.workspace.assetPanels[0].first->name(), "TEMP");
    // The file was copied from panel 0. Keeping its uuid would put two panels with the same
    // identity into one project.
    EXPECT_NE(p.workspace.assetPanels[0].first->uuid(), p.uuid(0));
    ASSERT_EQ(notices->texts.size(), 1u);
    EXPECT_EQ(notices->texts[0], "2 Assets ignored.\n\nUnsupported type for destination.");

    // A damaged panel file adds nothing and says why.
    std::ofstream(shot, std::ios::trunc) << "not a panel";
    QMimeData broken;
    broken.setData("application/x-quillmere-asset-panel", bytesOf(shot));
    notices->texts.clear();
    dropAt(view(), broken, gapBefore(2));
    // Still the one panel from the drop before.
    EXPECT_EQ(p.workspace.assetPanels.size(), 1u);
    ASSERT_FALSE(notices->texts.empty());
    EXPECT_TRUE(notices->texts[0].startsWith("Panel failed to load:\n  "));
}

// The timeline's own workspace calls, with the restore through the real
// panel manager.
class RestoringTimeline : public PlayingCanvas {
public:
    explicit RestoringTimeline(QProjectPanelManager* manager) : m_manager(manager) {}
    void restorePanels(const std::vector<std::string>& wasteUuids, const std::string& targetUuid) override {
        m_manager->restorePanels(wasteUuids, targetUuid, true, true);
    }

private:
    // Not owned; the manager has to outlive the timeline that restores through it.
    QProjectPanelManager* m_manager;
};

TEST_F(PanelOrganiserTest, WasteBinPanelsDroppedOnTheTimelineLandInTheGapShown) {
    // Taken before the removal, which shifts every panel behind index 3 by one.
    const std::string removed = p.uuid(3), first0 = p.uuid(0), fourth = p.uuid(4);
    qm->removePanels({removed}, true, true);
    ASSERT_EQ(p.wasteUuids().size(), 1u);
    QMimeData waste;
    const std::string bytes = PanelsDragPayload::write(p.wasteUuids());
    waste.setData(PanelsDragPayload::wasteMimeType, QByteArray(bytes.data(), qsizetype(bytes.size())));

    // Declared before the timeline, so it is destroyed after it and the timeline's pointer stays
    // good.
    RestoringTimeline workspace(qm);
    QPanelTimelinePaletteWidget timeline(nullptr);
    timeline.setWorkspace(&workspace);
    timeline.resize(1300, 380);
    timeline.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&timeline, 60000));
    // The button is a toggle, so it is clicked only when it is off; a click on a checked one would
    // leave the timeline view.
    if (!timeline.button("timelineToolButton")->isChecked())
        QTest::mouseClick(timeline.button("timelineToolButton"), Qt::LeftButton);
    timeline.timelineZoom = 2.0f;
    timeline.updateUI();
    QPanelTimelineArea& area = *timeline.timelineArea();
    // Painted before layout() is read, so the numbers belong to the new size and zoom.
    area.repaint();
    const TimelineRules::Layout l = area.layout();
    // The gap before the first panel, at its left edge.
    const int edge = int(TimelineRules::frameX(0, l));
    // Half way down the row of panels, where the highlight of a gap must show.
    const int row = l.header + l.offsetY + l.panel / 2;
    // The same format without transparency for both pictures, so two pixels differ only where the
    // drawn colour does.
    const QImage plain = area.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QDragEnterEvent enter(QPoint(edge + 2, row), Qt::MoveAction, &waste, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&area, &enter);
    QDragMoveEvent move(QPoint(edge + 2, row), Qt::MoveAction, &waste, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&area, &move);
    ASSERT_EQ(area.m_dropRects.size(), 1u);
    const QImage shown = area.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Finds the highlight by comparing one row before and during the drag: the first and the last
    // column that changed are its ends. Both stay at -1 when nothing was drawn.
    int first = -1, last = -1;
    for (int x = 0; x < plain.width(); ++x)
        if (plain.pixel(x, row) != shown.pixel(x, row)) {
            if (first < 0) first = x;
            last = x;
        }
    // From edge - 5 to edge + 4 is 10 pixels, half of them on each side of the panel's edge.
    EXPECT_EQ(first, edge - 5) << "the highlight straddles the first panel's left edge";
    EXPECT_EQ(last, edge + 4);
    QDropEvent drop(QPointF(edge + 2, row), Qt::MoveAction, &waste, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&area, &drop);
    EXPECT_TRUE(p.wasteUuids().empty());
    EXPECT_EQ(p.project().panelIdx(removed), 0) << "in the gap shown, before the first panel";
    EXPECT_EQ(p.project().panelIdx(first0), 1);
    // Panel 4 had moved up to index 3 when panel 3 was removed. The restore at the front pushes it
    // back to 4, which shows that the panels in between kept their order.
    EXPECT_EQ(p.project().panelIdx(fourth), 4);
    EXPECT_TRUE(p.folderMatches());
}
