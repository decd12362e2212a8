/*
 * Turns the mouse state kept in the timeline area into splitter drags, ruler scrubbing, track
 * header actions and the work of the current editing tool. One entry method offers each event to
 * the handlers in a fixed order, and a handler that returns true ends it. Press, move and release
 * arrive as separate calls, so what a press grabbed is kept in fields of the area until the
 * release or the start of a drag clears it. Edits to panels and clips run as commands through the
 * workspace; the retime tools also write live values while the button is down and put the old ones
 * back before their commands run.
 */
#include "UI/Palettes/QPanelTimelineAreaMouse.h"
#include "Application.h"
#include "Command.h"
#include "CustomCursors.h"
#include "DrawSkiaTimeline.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QuillCoreStreams.h"
#include "TimeLinePlayback.h"
#include "Track.h"
#include "TrackClipCommands.h"
#include "UI/Palettes/QPanelTimelineArea.h"
#include "UI/Palettes/TimelineDragPayloads.h"
#include "UI/Palettes/PanelsDragPayload.h"
#include "UI/Palettes/PanelDragSupport.h"
#include "UI/MessagePresenter.h"
#include "Clip.h"
#include "PanelCommands.h"
#include "PanelSelectionCommands.h"
#include "ProjectPanelManager.h"
#include "ProjectPanelManagerUtils.h"
#include "QuillAppEnums.h"
#include "Guid.h"
#include "UI/Palettes/QPanelTimelinePaletteWidget.h"
#include "UI/Palettes/TimelineWorkspace.h"
#include "WorkspaceModeCommands.h"
#include <QDrag>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QTimer>
#include <QVBoxLayout>

using namespace TimelineRules;

QPanelTimelineAreaMouse::QPanelTimelineAreaMouse(QPanelTimelineArea* area) : m_area(area) {}

// The length is passed along with the pointer, so a zero byte inside the payload does not cut it
// short.
QByteArray QPanelTimelineAreaMouse::trackPayload(const std::string& trackUuid) {
    const std::string bytes = TimelineDragPayloads::writeTrack(trackUuid);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// The splitters come first and return before the cursor type and guide line are reset, because
// they work with Qt's override cursor instead. The ruler and the track headers come next, and the
// editing tools get what is left.
void QPanelTimelineAreaMouse::handleMouseEvent() {
    if (sideBarSplitter() || panelSizeSplitter() || audioSizeSplitter()) return;
    QPanelTimelineArea& a = *m_area;
    // The tools set both fields anew on each event. A tool that finds nothing under the pointer
    // leaves 0 and -1, and comparing with these saved values shows whether the last event had left
    // something else.
    const int cursorType = a.m_cursorType;
    const int guideLineX = a.m_guideLineX;
    a.m_cursorType = 0;
    a.m_guideLineX = -1;
    if (scrubRuler() || trackHeader()) return;
    // A running scrub can reach this line: scrubRuler returns false while the pointer stays within
    // one frame. The guard keeps the tools from taking such a move as their own.
    if (!a.m_scrubResumePlayback && !a.m_scrubbing && a.palette()) {
        // The panel tool and the clip tool of a pair both run, and each tests for its own rows.
        // Tools 1 and 2 share the retime code: 1 ripples, 2 rolls the edge between two neighbours.
        switch (a.palette()->timelineTool) {
            case 0:
                panelCursorTool();
                clipCursorTool();
                break;
            case 1:
            case 2:
                panelRetimeTool(a.palette()->timelineTool == 1);
                clipRetimeTool(a.palette()->timelineTool == 1);
                break;
            case 3:
                panelRazorTool();
                clipRazorTool();
                break;
            case TimelineRules::handTool: handTool(); break;
            default: break;
        }
    }
    // Repaint and cursor change happen only on a difference, so moving the pointer with nothing
    // new to show costs neither.
    if (a.m_guideLineX != guideLineX) a.update();
    if (a.m_cursorType != cursorType) setCursorType(a.m_cursorType);
}

// Without an application or its cursors nothing happens, and a type not listed leaves the cursor
// as it is.
void QPanelTimelineAreaMouse::setCursorType(int type) {
    Application* app = Application::current();
    std::shared_ptr<CustomCursors> cursors = app ? app->customCursors() : nullptr;
    if (!cursors) return;
    // These are the numbers the tools write into m_cursorType. 28 and 31 serve the panel edges.
    // For clips, the L cursors 29 and 32 mark an end edge, and the R cursors 30 and 33 a start
    // edge.
    switch (type) {
        case 0: cursors->popCursor(); break;
        case 1: cursors->setOpenHandCursor(); break;
        case 2: cursors->setClosedHandCursor(); break;
        case 28: cursors->setEditRippleCursor(); break;
        case 29: cursors->setEditRippleLCursor(); break;
        case 30: cursors->setEditRippleRCursor(); break;
        case 31: cursors->setEditRollCursor(); break;
        case 32: cursors->setEditRollLCursor(); break;
        case 33: cursors->setEditRollRCursor(); break;
        case 34: cursors->setEditRazorCursor(); break;
        default: break;
    }
}

namespace {

// Qt keeps override cursors on a stack. The flag allows one push per splitter, so ten moves over
// the line still need just one restore.
void pushSplitCursor(bool& flag, Qt::CursorShape shape) {
    if (flag) return;
    flag = true;
    QGuiApplication::setOverrideCursor(QCursor(shape));
}

// Without the flag a splitter that had pushed nothing would take down the cursor another one had
// pushed.
void popSplitCursor(bool& flag) {
    if (!flag) return;
    flag = false;
    QGuiApplication::restoreOverrideCursor();
}

} // namespace

// Hovering the line pushes the cursor, a press on it starts the drag, moves with the button down
// resize and the release ends it. True means the event is used up.
bool QPanelTimelineAreaMouse::sideBarSplitter() {
    QPanelTimelineArea& a = *m_area;
    const Layout l = a.layout();
    // Only m_mousePress starts a drag. A button pressed elsewhere and moved across the line
    // changes the cursor but resizes nothing.
    if (onSideBarSplitter(a.m_mouseX, a.m_mouseY, l) && !a.m_sideBarDrag) {
        pushSplitCursor(a.m_sideBarCursor, Qt::SplitHCursor);
        if (a.m_mousePress) a.m_sideBarDrag = true;
        return true;
    }
    // The test above has already returned for a pointer on the line without a drag, so here a drag
    // is running. The event is taken, but the width stays until the pointer has left the line.
    if (onSideBarSplitter(a.m_mouseX, a.m_mouseY, l) && a.m_mouseDown) return true;
    // Button up and no release in this event: the hover is over. The drag flag is cleared too, in
    // case the release of an earlier drag did not come through here.
    if (!a.m_mouseDown && !a.m_mouseRelease && a.m_sideBarCursor) {
        a.m_sideBarDrag = false;
        popSplitCursor(a.m_sideBarCursor);
        return false;
    }
    // The new width goes to the area and, if a project is open, to its settings as well, on each
    // move and not just at the end.
    if (a.m_mouseDown && a.m_sideBarDrag) {
        a.m_sideBarSize = sideBarSize(a.m_mouseX);
        if (Project* p = QPanelTimelineArea::project())
            p->settings()->setPanelTimelinePaletteSiderBarSize(a.m_sideBarSize);
        a.update();
        return true;
    }
    // The release ends the drag: left on, the next press would resize.
    if (a.m_mouseRelease && a.m_sideBarDrag) {
        a.m_sideBarDrag = false;
        popSplitCursor(a.m_sideBarCursor);
        a.update();
        return true;
    }
    // A held button that crossed the line without dragging it has left a split cursor behind. It
    // is taken down here, and returning false lets the later handlers see the release.
    if (a.m_mouseRelease && a.m_sideBarCursor) popSplitCursor(a.m_sideBarCursor);
    return false;
}

namespace {

// The two row splitters differ only in their line, limits and setting.
struct RowSplitter {
    // Both take the pointer's y: onLine tells whether it grips the line, size turns it into the
    // height the row should have.
    bool (*onLine)(int y, const Layout&);
    int (*size)(int y, const Layout&);
    // The area's field for the height, written while the drag runs; set stores the same number in
    // the project.
    int QPanelTimelineArea::*live;
    void (ProjectSettings::*set)(int);
    // Drops the previews kept for this row. It runs at the release only, so a drag does not throw
    // them away on each move.
    void (DrawSkiaTimeline::*clear)();
};

// cursor and drag refer to fields of the area, one pair for each splitter, so the two rows keep
// their drags apart while sharing this code. True means the event is used up.
bool rowSplitter(QPanelTimelineArea& a, const RowSplitter& s, bool& cursor, bool& drag) {
    const Layout l = a.layout();
    const bool onLine = s.onLine(a.m_mouseY, l);
    // No button is involved, so this is plain hovering. popSplitCursor does nothing unless this
    // splitter pushed a cursor, so it can be called on each move off the line.
    if (!a.m_mouseDown && !a.m_mouseRelease) {
        if (onLine) {
            pushSplitCursor(cursor, Qt::SplitVCursor);
            return true;
        }
        popSplitCursor(cursor);
        return false;
    }
    if (a.m_mousePress && onLine) {
        drag = true;
        pushSplitCursor(cursor, Qt::SplitVCursor);
        return true;
    }
    // onLine is not asked here: once begun, the drag follows the pointer wherever it goes. The
    // release takes the same path, so the final height comes from the place where the button went
    // up.
    if ((a.m_mouseDown || a.m_mouseRelease) && drag) {
        a.*s.live = s.size(a.m_mouseY, l);
        if (Project* p = QPanelTimelineArea::project()) ((*p->settings()).*s.set)(a.*s.live);
        if (a.m_mouseRelease) {
            (a.renderer().*s.clear)();
            drag = false;
            popSplitCursor(cursor);
        }
        a.update();
        return true;
    }
    // A press beside the line, or a drag that began elsewhere, belongs to the handlers that
    // follow.
    return false;
}

} // namespace

// The static table holds only functions and member pointers, so one copy serves all calls; what
// changes during a drag lives in the area.
bool QPanelTimelineAreaMouse::panelSizeSplitter() {
    static const RowSplitter splitter{&onPanelSplitter, &panelRowSize, &QPanelTimelineArea::m_panelSize,
                                      &ProjectSettings::setPanelTimelinePalettePanelSize,
                                      &DrawSkiaTimeline::clearPanelThumbanailPreviews};
    return rowSplitter(*m_area, splitter, m_area->m_panelCursor, m_area->m_panelDrag);
}

bool QPanelTimelineAreaMouse::audioSizeSplitter() {
    static const RowSplitter splitter{&onAudioSplitter, &audioRowSize, &QPanelTimelineArea::m_audioSize,
                                      &ProjectSettings::setPanelTimelinePaletteAudioSize,
                                      &DrawSkiaTimeline::clearAudioWaveformPreviews};
    return rowSplitter(*m_area, splitter, m_area->m_audioCursor, m_area->m_audioDrag);
}

// Handles the ruler in two viewport modes. Mode 1 scrubs the canvas and the sound along with the
// frame. Mode 2 moves only the frame and picks the panel at the release. Other modes leave the
// event alone, as do a missing project, an empty duration list and a workspace without a canvas
// view.
bool QPanelTimelineAreaMouse::scrubRuler() {
    QPanelTimelineArea& a = *m_area;
    Project* p = QPanelTimelineArea::project();
    if (!p) return false;
    ProjectSettings& settings = *p->settings();
    const std::deque<int>& ends = settings.timingPanelDurationsList();
    TimelineWorkspace& w = a.workspace();
    if (ends.empty() || !w.hasCanvasView()) return false;
    Application* app = Application::current();
    const Layout l = a.layout();
    const int frame = frameAtX(a.m_mouseX, ends, l);
    const auto refresh = [&] {
        if (app) {
            app->updateCurrentLayer();
            app->updateTools();
        }
    };
    const int mode = w.viewportMode();
    if (mode == 1) {
        TimeLinePlayback* playback = w.timeLinePlayback();
        // Only the press has to be above the header line. After it m_scrubbing carries the drag,
        // so the pointer may leave the ruler without ending the scrub.
        if (a.m_mousePress && a.m_mouseY < l.header) {
            // Canvas mode 3 lasts for the scrub. If no playback was running, the release leaves it
            // through canvasPreviousMode.
            if (w.canvasMode() != 3) w.setCanvasMode(3);
            a.m_scrubbing = true;
            // A running playback is stopped and noted in m_scrubResumePlayback. The release reads
            // that flag to decide between playing on from the new frame and going back to the
            // earlier canvas mode.
            if (w.isCanvasPlayback()) {
                a.m_scrubResumePlayback = true;
                if (playback) playback->stop();
                w.setCanvasPlayback(false, false);
            }
            // Sound is scrubbed only if it is not muted and at least one track holds a clip. The
            // track list can contain null entries, hence the test before clips().
            bool clips = false;
            for (const auto& track : p->tracks()) clips |= track && !track->clips().empty();
            if (!settings.audioMute() && playback && clips) playback->scrubStart(p);
            w.setCanvasPreview(true);
            if (frame != settings.currentFrame()) {
                settings.setCurrentFrame(frame);
                refresh();
                a.update();
            }
            return true;
        }
        if (!a.m_scrubbing) return false;
        if (a.m_mouseRelease) {
            a.m_scrubbing = false;
            if (playback) playback->scrubStop();
            // The flag set at the press decides how the scrub ends, and it is cleared afterwards
            // so the next scrub starts from a clean state.
            if (a.m_scrubResumePlayback) {
                w.setCanvasPlayback(true, true);
                settings.updateTimingPanelDurationsList();
                if (playback) {
                    // Frames become microseconds: frame 48 at 24 frames per second gives 48 *
                    // 1000000 / 24 = 2000000. The cast comes before the product because in a
                    // 32-bit int it would overflow from frame 2148 on. The lower bound of 1
                    // prevents a division by zero.
                    const int64_t t =
                        int64_t(settings.currentFrame()) * 1000000 / std::max(1, settings.framesPerSecond());
                    *out << "A currentTime " << t << std::endl;
                    playback->setCurrentTime(t);
                    playback->play(p);
                }
            } else {
                w.setCanvasMode(w.canvasPreviousMode());
                w.setCanvasPreview(false);
                w.setCanvasPlayback(false, true);
            }
            a.m_scrubResumePlayback = false;
            a.update();
            refresh();
            return true;
        }
        // Several neighbouring pixels can fall into one frame. Such a move needs no repaint and no
        // new sound position, and it counts as not handled.
        if (frame == settings.currentFrame()) return false;
        if (!settings.audioMute() && playback) playback->setScrubFrame(frame);
        settings.setCurrentFrame(frame);
        w.repaintCanvas();
        a.update();
        return true;
    }
    // While the pointer moves only the current frame changes. The panel is switched once, at the
    // release, so sweeping over ten panels does not load ten of them.
    if (mode == 2) {
        if (a.m_mousePress && a.m_mouseY < l.header) {
            a.m_scrubbing = true;
            if (frame != settings.currentFrame()) {
                settings.setCurrentFrame(frame);
                a.update();
            }
            return true;
        }
        if (!a.m_scrubbing) return false;
        if (a.m_mouseRelease) {
            a.m_scrubbing = false;
            settings.setCurrentFrame(frame);
            const int index = panelAtFrame(ends, frame);
            // The frame may lie in no panel, and the duration list may be longer than the panel
            // list, so the index is checked at both ends before it is used.
            if (index >= 0 && index < int(p->panels().size())) {
                const auto& panel = p->panels()[size_t(index)];
                // Releasing over the panel that is already current leaves it alone.
                if (panel && panel->uuid() != p->currentPanelUuid())
                    w.setCurrentPanel(panel->uuid(), false, true, false, false);
            }
            a.update();
            return true;
        }
        if (frame == settings.currentFrame()) return false;
        settings.setCurrentFrame(frame);
        a.update();
        return true;
    }
    return false;
}

// A press on one of the two boxes toggles its setting at once; a press elsewhere in a header is
// only remembered. Moving far enough then starts a drag that carries the track's uuid, and a
// double click edits the track or selects its clips.
bool QPanelTimelineAreaMouse::trackHeader() {
    QPanelTimelineArea& a = *m_area;
    Project* p = QPanelTimelineArea::project();
    if (!p) return false;
    const Layout l = a.layout();
    Application* app = Application::current();
    const auto& tracks = p->tracks();
    // The first existing track whose header holds the pointer.
    const auto headerTrack = [&]() -> std::pair<std::shared_ptr<Track>, int> {
        // Right of the side bar or above the header line there is no track header. The null track
        // in the result tells the callers so.
        if (a.m_mouseX < 0 || a.m_mouseX >= l.sideBar || a.m_mouseY < l.header) return {nullptr, 0};
        for (size_t k = 0; k < tracks.size(); ++k) {
            const int top = trackRowTop(int(k), l);
            // The row's lower bound is left out: with a top of 100 and a height of 40 it covers
            // 100 to 139, and 140 belongs to the next row.
            if (tracks[k] && a.m_mouseY >= top && a.m_mouseY < top + l.audio) return {tracks[k], top};
        }
        return {nullptr, 0};
    };
    if (a.m_mousePress) {
        const auto [track, top] = headerTrack();
        if (!track) return false;
        const QPoint pos(a.m_mouseX, a.m_mouseY);
        // The commands get the opposite of the present state. A press on a box is not recorded as
        // a pressed track, so moving on from it does not drag the track.
        if (enableBox(top).contains(pos)) {
            a.workspace().runCommand(std::make_shared<SetEnableTrackCommand>(track->uuid(), !track->enabled()));
        } else if (lockBox(top).contains(pos)) {
            a.workspace().runCommand(std::make_shared<SetLockTrackCommand>(track->uuid(), !track->locked()));
        } else {
            a.m_pressedTrackUuid = track->uuid();
            return true;
        }
        if (app) app->updateProject();
        return true;
    }
    if (a.m_mouseDown && !a.m_pressedTrackUuid.empty() &&
        pastDragThreshold(a.m_mouseX - a.m_mousePressX, a.m_mouseY - a.m_mousePressY)) {
        *out << "Drag Track " << std::endl;
        // The track is looked up again by its uuid, because it may have gone since the press.
        const std::shared_ptr<Track> track = p->track(a.m_pressedTrackUuid);
        if (!track) return false;
        // setMimeData hands the data over to the drag, and the drag has the area as its parent, so
        // neither is deleted here.
        auto* mime = new QMimeData;
        mime->setData(trackMimeType, trackPayload(track->uuid()));
        auto* drag = new QDrag(m_area);
        drag->setMimeData(mime);
        // This widget is never shown: it exists to be laid out and grabbed into a pixmap. It sits
        // on the stack and owns the layout and the label, which go with it when the block ends.
        QWidget picture;
        picture.setStyleSheet("color: rgb(200, 200, 200);\tbackground-color: rgb(80, 80, 80);\tfont-size: 10px;");
        auto* column = new QVBoxLayout(&picture);
        column->setSpacing(8);
        auto* label = new QLabel(QString::fromStdString(track->label()), &picture);
        label->setContentsMargins(6, 4, 6, 4);
        column->addWidget(label);
        picture.adjustSize();
        QPixmap pixmap = picture.grab();
        // The ratio tells Qt how many pixels make up one unit on screen: at ratio 2 a pixmap 120
        // pixels wide is drawn 60 units wide.
        pixmap.setDevicePixelRatio(a.pixelRatio());
        drag->setPixmap(pixmap);
        drag->setHotSpot(QPoint(4, 6));
        // Cleared before the drag runs, so that a mouse event handled during or after it cannot
        // start a second drag from the same press.
        a.m_pressedTrackUuid.clear();
        a.runDrag(drag);
        return true;
    }
    if (a.m_mouseDoubleClick) {
        *out << "m_mouseDoubleClick" << std::endl;
        const auto [track, top] = headerTrack();
        if (!track) return false;
        if (trackNameRect(top, l.sideBar).contains(QPoint(a.m_mouseX, a.m_mouseY))) {
            a.workspace().editTrackInformation(track->uuid());
        } else {
            std::deque<std::shared_ptr<Command>> commands;
            // An empty clip uuid clears the selection. The clips then follow with a last argument
            // of false, which adds each to those before it, as a Shift click does in
            // clipCursorTool. The compound command makes one step of them all.
            commands.push_back(std::make_shared<SelectClipCommand>("", track->uuid(), true, true));
            for (const std::string& clip : track->clips())
                commands.push_back(std::make_shared<SelectClipCommand>(clip, track->uuid(), false, false));
            a.workspace().runCommand(std::make_shared<CompoundCommand>(commands, "Select Track Clips", false));
        }
        if (app) app->updateProject();
        return true;
    }
    // The button went up before the drag threshold was passed, so the press is forgotten. The
    // event still goes on to the tools.
    if (a.m_mouseRelease) a.m_pressedTrackUuid.clear();
    return false;
}

// Shifts the view by the distance since the previous event while the button is down. At the
// release the last distance becomes the starting speed of a glide.
void QPanelTimelineAreaMouse::handTool() {
    QPanelTimelineArea& a = *m_area;
    const Layout l = a.layout();
    // Set before the early returns, so the hand shows even when there is no project or nothing to
    // scroll.
    if (a.m_mouseX > l.sideBar && a.m_mouseY > l.header) a.m_cursorType = a.m_mouseDown ? 2 : 1;
    Project* p = QPanelTimelineArea::project();
    // A release without movement since the previous event gives 0 and returns below, so a view
    // that was held still does not glide on.
    const int dx = a.m_mouseX - a.m_mousePreviousX;
    if (dx == 0 || !p || p->settings()->timingPanelDurationsList().empty()) return;
    // A sequence that fits neither drags nor glides.
    if (!TimelineRules::handScrolls(a.lastEndFrame(), l.zoom, a.width(), l.sideBar)) return;
    if (a.m_mouseDown) {
        // No value means the offset cannot follow this step; it then stays as it is, without a
        // repaint.
        const std::optional<int> x =
            TimelineRules::handDrag(a.m_offsetX, dx, a.lastEndFrame(), l.zoom, a.width(), l.sideBar);
        if (!x) return;
        a.m_cursorType = 2;
        a.m_offsetX = *x;
        a.update();
    } else if (a.m_mouseRelease) {
        // If the last step went from x 300 to x 312, the glide starts at the present offset with a
        // velocity of 12. The area is the timer's context object, so the call is dropped if the
        // area is destroyed within the 10 milliseconds.
        a.m_inertialPosition = float(a.m_offsetX);
        a.m_inertialVelocity = float(dx);
        QTimer::singleShot(10, m_area, &QPanelTimelineArea::inertialScroll);
    }
}

// ---- Editing tools ----------------------------------------------------------------

using TimelineEditRules::ClipTimes;

namespace {

// Copies the clip's times into a plain value, so the edit rules can compute with them without
// touching the clip in the project.
ClipTimes clipTimes(const Clip& clip) {
    return {clip.uuid(), clip.timelineIn(), clip.timelineOut(), clip.clipIn(), clip.duration()};
}

// The drag picture: one label on the timeline's dark card.
QPixmap dragPicture(const QString& text, const QMargins& margins, qreal ratio) {
    QWidget picture;
    picture.setStyleSheet("color: rgb(200, 200, 200);\tbackground-color: rgb(80, 80, 80);\tfont-size: 10px;");
    auto* column = new QVBoxLayout(&picture);
    column->setSpacing(8);
    auto* label = new QLabel(text, &picture);
    label->setContentsMargins(margins);
    column->addWidget(label);
    picture.adjustSize();
    QPixmap pixmap = picture.grab();
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// Both bounds count: a row with top 40 and height 60 takes y from 40 to 100.
bool inPanelRow(int y, const Layout& l) {
    const int top = TimelineGeometry::panelRowTop(l);
    return y >= top && y <= top + l.panel;
}

// The two durations of a razor cut, set only once the copy exists: a copy
// that failed leaves the panel whole.
class CutDurationsCommand : public Command {
public:
    // The copy does not exist yet when this command is built; its uuid is enough. Whether the
    // panel is there is asked only in exec, after the duplicate command has run.
    CutDurationsCommand(const std::string& panel, int left, const std::string& copy, int right)
        : m_copy(copy), m_left(std::make_shared<SetVarnelTimingPanelDurationCommand>(panel, left)),
          m_right(std::make_shared<SetVarnelTimingPanelDurationCommand>(copy, right)) {}
    void exec() override {
        // Reset on each run, because redo comes through here too and may end differently from the
        // first time.
        m_ran = false;
        Project* p = QPanelTimelineArea::project();
        if (!p || !p->panel(m_copy)) {
            *out << "Razor Tool: no copy, the panel keeps its duration" << std::endl;
            return;
        }
        m_left->exec();
        m_right->exec();
        m_ran = true;
    }
    // Takes the two changes back in reverse order. If exec found no copy, nothing was changed and
    // there is nothing to take back.
    void undo() override {
        if (!m_ran) return;
        m_right->undo();
        m_left->undo();
    }
    // Goes through exec so that the copy is checked again before its duration is set.
    void redo() override { exec(); }
    void name(std::string& text) override { text = "Set Panel Timing Duration"; }
    // Both captures stay empty because undo is left to the two inner commands.
    void captureUndo(Workspace*) override {}
    void captureRedo() override {}

private:
    std::string m_copy;
    std::shared_ptr<Command> m_left, m_right;
    // Whether the last exec set the durations; undo acts only if so.
    bool m_ran = false;
};

// Leaves a strip of ten pixels under the panel row: with a header of 30, no scroll offset and a
// row of 80, the clip tools begin at y 121.
bool belowPanelRow(int y, const Layout& l) { return y > l.header + l.offsetY + l.panel + 10; }

// At least 1, so the conversions between frames and time do not work with a rate of zero.
int fpsOf(const Project& p) { return std::max(1, p.settings()->framesPerSecond()); }

} // namespace

// The press only remembers the panel. Movement past the threshold drags it, and a release without
// a drag changes the selection. Because selecting waits for the release, pressing one of several
// selected panels can still drag them all.
void QPanelTimelineAreaMouse::panelCursorTool() {
    QPanelTimelineArea& a = *m_area;
    Project* p = QPanelTimelineArea::project();
    if (!p) return;
    const std::deque<int>& ends = p->settings()->timingPanelDurationsList();
    if (ends.empty()) return;
    const Layout l = a.layout();
    Application* app = Application::current();
    if (a.m_mousePress && inPanelRow(a.m_mouseY, l)) {
        const int top = TimelineGeometry::panelRowTop(l);
        // Bounded by both lists, since the durations and the panels need not have the same length
        // at this moment.
        for (size_t i = 0; i < ends.size() && i < p->panels().size(); ++i) {
            const Span span = panelSpan(ends, int(i), l, a.viewWidth());
            if (!span.drawn || !p->panels()[i]) continue;
            if (QRect(span.visibleStart, top, span.end - span.visibleStart, l.panel).contains(a.m_mouseX, a.m_mouseY)) {
                a.m_pressedPanelUuid = p->panels()[i]->uuid();
                break;
            }
        }
        return;
    }
    if (a.m_pressedPanelUuid.empty()) return;
    if (a.m_mouseDown && !a.m_mousePress &&
        pastDragThreshold(a.m_mouseX - a.m_mousePressX, a.m_mouseY - a.m_mousePressY)) {
        *out << "Drag Panel " << std::endl;
        const std::string pressed = a.m_pressedPanelUuid;
        a.m_pressedPanelUuid.clear();
        if (p->panels().empty()) return;
        std::vector<std::string> uuids;
        const auto& selected = p->currentSelectedPanelsUuids();
        // The map keeps a flag with each uuid, so finding the panel is not enough: its flag must
        // be on for the whole selection to be dragged. If not, the pressed panel travels alone and
        // the selection stays as it was.
        const auto found = selected.find(pressed);
        auto* drag = new QDrag(m_area);
        if (selected.size() >= 2 && found != selected.end() && found->second) {
            p->selectedPanels(uuids);
            drag->setPixmap(dragPicture(QString::number(selected.size()) + QPanelTimelineArea::tr(" Panels"),
                                        QMargins(24, 16, 24, 16), a.pixelRatio()));
            drag->setHotSpot(QPoint(10, 16));
        } else {
            uuids.push_back(pressed);
            drag->setPixmap(createTimelinePanelDragPixmap(p, p->panel(pressed), a.m_panelSize, float(a.pixelRatio())));
            drag->setHotSpot(QPoint(5, 5));
        }
        const std::string bytes = PanelsDragPayload::write(uuids);
        auto* mime = new QMimeData;
        mime->setData(PanelsDragPayload::panelsMimeType, QByteArray(bytes.data(), qsizetype(bytes.size())));
        drag->setMimeData(mime);
        // A cancelled drag returns Qt::IgnoreAction and needs no refresh of the project.
        if (a.runDrag(drag) == Qt::MoveAction && app) app->updateProject();
        return;
    }
    if (!a.m_mouseRelease) return;
    const std::string pressed = a.m_pressedPanelUuid;
    a.m_pressedPanelUuid.clear();
    const std::string current = p->currentPanelUuid();
    // Starts from the panels now selected. Shift and Control build on this list; a plain click
    // ignores it.
    std::vector<std::string> selection;
    for (const auto& [uuid, on] : p->currentSelectedPanelsUuids())
        if (on) selection.push_back(uuid);
    std::shared_ptr<Command> command;
    if (app && app->shiftModifier()) {
        // Shift adds the whole range between the current and the pressed panel, in either
        // direction: with the current panel at 5 and a click on 2, panels 2, 3, 4 and 5 are added.
        // An index below zero means one of them is no longer there, and nothing runs.
        const int from = p->panelIdx(current), to = p->panelIdx(pressed);
        if (from < 0 || to < 0) return;
        for (int i = std::min(from, to); i <= std::max(from, to); ++i)
            if (const std::shared_ptr<Panel> panel = p->panel(uint64_t(i))) selection.push_back(panel->uuid());
        command = std::make_shared<SetCurrentPanelCommand>(selection, current, true, true, true, false);
    } else if (app && app->controlModifier()) {
        // Control toggles the pressed panel in the selection, except for the current one, which
        // stays in.
        if (pressed == current) return;
        const auto at = std::find(selection.begin(), selection.end(), pressed);
        if (at != selection.end())
            selection.erase(at);
        else
            selection.push_back(pressed);
        command = std::make_shared<SetCurrentPanelCommand>(selection, current, true, true, true, false);
    } else {
        command = std::make_shared<SetCurrentPanelCommand>(pressed, true, true, true, false);
    }
    a.workspace().runCommand(command);
}

// Unlike a panel, an unselected clip is selected at the press. A clip already selected is only
// noted, because the press may begin a drag of the whole selection; the release decides what it
// was.
void QPanelTimelineAreaMouse::clipCursorTool() {
    QPanelTimelineArea& a = *m_area;
    Project* p = QPanelTimelineArea::project();
    if (!p || p->settings()->timingPanelDurationsList().empty()) return;
    const Layout l = a.layout();
    Application* app = Application::current();
    const int fps = fpsOf(*p);
    const auto& tracks = p->tracks();
    if (a.m_mousePress) {
        // A new press starts from nothing, whatever the press before it left behind.
        a.m_pressedClipUuid.clear();
        a.m_pressedClipTrackUuid.clear();
        a.m_pressedClipSelected = false;
        a.m_dragClipX = -1;
        bool anySelection = false;
        if (belowPanelRow(a.m_mouseY, l)) {
            for (size_t k = 0; k < tracks.size() && a.m_pressedClipUuid.empty(); ++k) {
                const std::shared_ptr<Track>& track = tracks[k];
                if (!track || track->locked()) continue;
                // A list whose first uuid is empty counts as no selection. The result is used only
                // when no clip was hit, and in that case the loop has been through all the tracks.
                anySelection |= !track->selectedClips().empty() && !track->selectedClips().front().empty();
                const int top = trackRowTop(int(k), l);
                for (const std::string& uuid : track->clips()) {
                    const std::shared_ptr<Clip> clip = p->clip(uuid);
                    if (!clip) continue;
                    const Span span = clipSpan(clip->timelineIn(), clip->timelineOut(), fps, l, a.viewWidth());
                    if (!span.drawn || !QRect(span.visibleStart, top, span.end - span.visibleStart, l.audio)
                                            .contains(a.m_mouseX, a.m_mouseY))
                        continue;
                    a.m_pressedClipUuid = uuid;
                    a.m_pressedClipTrackUuid = track->uuid();
                    a.m_dragClipX = span.visibleStart;
                    const auto& selected = track->selectedClips();
                    // Changing the selection here would lose the other clips before a drag could
                    // pick them up. With Shift held the newly pressed clip is added, without it
                    // the clip replaces the selection.
                    if (std::find(selected.begin(), selected.end(), uuid) != selected.end()) {
                        a.m_pressedClipSelected = true;
                    } else {
                        *out << "-SelectClipCommand " << std::endl;
                        const bool shift = app && app->shiftModifier();
                        a.workspace().runCommand(
                            std::make_shared<SelectClipCommand>(uuid, track->uuid(), true, !shift));
                    }
                    break;
                }
            }
        }
        // Pressing free space below the panel row clears the selection. With nothing selected no
        // command runs.
        if (!tracks.empty() && tracks.front() && a.m_pressedClipUuid.empty() && anySelection)
            a.workspace().runCommand(std::make_shared<SelectClipCommand>("", tracks.front()->uuid(), true, true));
        a.update();
        return;
    }
    if (a.m_pressedClipUuid.empty()) return;
    if (a.m_mouseDown && pastDragThreshold(a.m_mouseX - a.m_mousePressX, a.m_mouseY - a.m_mousePressY)) {
        const std::shared_ptr<Clip> pressed = p->clip(a.m_pressedClipUuid);
        if (!pressed) return;
        *out << "Drag Clip " << std::endl;
        // The clips stay on their track while they are dragged: the drop
        // moves them by command, and a drag that ends anywhere else leaves
        // the project as it was.
        std::vector<TimelineDragPayloads::ClipRecord> records;
        const std::shared_ptr<Track> track = p->track(a.m_pressedClipTrackUuid);
        size_t selectedCount = 0;
        // Only the selection of the pressed track is carried; clips selected on other tracks stay
        // out of the payload. If that track or its selection yields nothing, the pressed clip goes
        // alone.
        if (track)
            for (const std::string& uuid : track->selectedClips())
                if (!uuid.empty()) {
                    records.push_back({track->uuid(), uuid});
                    ++selectedCount;
                }
        if (records.empty()) records.push_back({a.m_pressedClipTrackUuid, a.m_pressedClipUuid});
        *out << "selectedClips " << selectedCount << " " << a.m_pressedClipUuid << std::endl;
        a.m_pressedClipSelected = false;
        const std::string bytes = TimelineDragPayloads::writeClips(records);
        auto* mime = new QMimeData;
        mime->setData(TimelineDragPayloads::clipsMimeType, QByteArray(bytes.data(), qsizetype(bytes.size())));
        auto* drag = new QDrag(m_area);
        drag->setMimeData(mime);
        drag->setPixmap(dragPicture(QString::fromStdString(pressed->label()), QMargins(6, 4, 6, 4), a.pixelRatio()));
        drag->setHotSpot(QPoint(4, 6));
        // Names the dragged clip while runDrag is busy and is cleared after it. The pressed uuids
        // are cleared beforehand, so the same press cannot begin another drag.
        a.m_dragClipUuid = a.m_pressedClipUuid;
        a.m_pressedClipUuid.clear();
        a.m_pressedClipTrackUuid.clear();
        const Qt::DropAction result = a.runDrag(drag);
        *out << "Qt::DropAction " << int(result) << std::endl;
        a.m_dragClipUuid.clear();
        a.update();
        return;
    }
    if (!a.m_mouseRelease) return;
    // No drag came of the press on a selected clip, so it was a click. The track that holds the
    // clip is found through its clip list.
    if (a.m_pressedClipSelected) {
        // Clicking a selected clip clears the selection.
        for (const auto& track : tracks) {
            if (!track) continue;
            const auto& clips = track->clips();
            if (std::find(clips.begin(), clips.end(), a.m_pressedClipUuid) != clips.end())
                a.workspace().runCommand(std::make_shared<SelectClipCommand>("", track->uuid(), true, true));
        }
    }
    a.m_pressedClipUuid.clear();
    a.m_pressedClipTrackUuid.clear();
    a.m_pressedClipSelected = false;
}

// Works in two phases, told apart by m_retimeLeftPanelUuid. While it is empty the tool looks for
// an edge under the pointer and a press grabs it; once it is set, moves change the durations and
// the release runs the commands. Locating and dragging therefore never happen in the same call.
void QPanelTimelineAreaMouse::panelRetimeTool(bool ripple) {
    QPanelTimelineArea& a = *m_area;
    Project* p = QPanelTimelineArea::project();
    if (!p) return;
    ProjectSettings& settings = *p->settings();
    // A copy, because the command that changes the playback type and the live updates below can
    // change the list in the project.
    const std::deque<int> ends = settings.timingPanelDurationsList();
    if (ends.empty()) return;
    const Layout l = a.layout();
    const int retimeCursor = ripple ? 28 : 31;
    const auto& panels = p->panels();
    if (a.m_retimeLeftPanelUuid.empty()) {
        a.m_retimeEdgeX = -1;
        if (!inPanelRow(a.m_mouseY, l)) return;
        const int top = TimelineGeometry::panelRowTop(l);
        const QPoint at(a.m_mouseX, a.m_mouseY);
        int lastEnd = -1;
        bool found = false;
        for (size_t i = 0; i < ends.size() && i < panels.size(); ++i) {
            const Span span = panelSpan(ends, int(i), l, a.viewWidth());
            if (!span.drawn || !panels[i]) continue;
            lastEnd = span.end;
            // The grip reaches 10 pixels to the left of the edge and at most 20 into the panel, or
            // half of a narrow one. A panel 100 pixels wide gives min(50, 20) + 10 = 30, one of 12
            // pixels gives 6 + 10 = 16.
            const int width = std::min((span.end - span.visibleStart) / 2, 20) + 10;
            if (!QRect(span.visibleStart - 10, top, width, l.panel).contains(at)) continue;
            found = true;
            a.m_cursorType = retimeCursor;
            a.m_guideLineX = a.m_retimeEdgeX = span.visibleStart;
            if (a.m_mousePress) {
                // Walks back to the nearest panel that exists and has an entry above zero in the
                // list. The loop counts down before its body runs, so for the first panel it does
                // not run at all and the press grabs nothing.
                for (size_t j = i; j-- > 0;) {
                    if (ends[j] <= 0 || !panels[j]) continue;
                    a.m_retimeLeftPanelUuid = panels[j]->uuid();
                    // The durations at the press are the base for the whole drag. Reading them
                    // again on a later move would count the earlier moves twice.
                    a.m_retimeLeftDuration = settings.customTimingPanelDuration(panels[j]->uuid());
                    a.m_retimeRightPanelUuid = panels[i]->uuid();
                    a.m_retimeRightDuration = settings.customTimingPanelDuration(panels[i]->uuid());
                    break;
                }
            }
            break;
        }
        // The end of the last panel drawn has no neighbour to its right, so it gets a grip of its
        // own, 10 pixels to either side. The empty right uuid means that only the left panel
        // changes its length.
        if (!found && lastEnd >= 0 && QRect(lastEnd - 10, top, 20, l.panel).contains(at)) {
            a.m_cursorType = retimeCursor;
            a.m_guideLineX = a.m_retimeEdgeX = lastEnd;
            if (a.m_mousePress && !panels.empty() && panels.back()) {
                a.m_retimeLeftPanelUuid = panels.back()->uuid();
                a.m_retimeLeftDuration = settings.customTimingPanelDuration(panels.back()->uuid());
                a.m_retimeRightPanelUuid.clear();
            }
        }
        if (a.m_mousePress && !a.m_retimeLeftPanelUuid.empty() &&
            settings.playbackType() == ProjectPlaybackType::Fixed) {
            // Fixed playback draws every cell at the fixed interval, so a
            // retime would change lengths nothing shows: the project first
            // plays each panel's own length, as the TIME button makes it.
            a.workspace().runCommand(std::make_shared<SetPlaybackTypeCommand>(ProjectPlaybackType::Custom));
            // The new playback type can change the width of each panel, so the grabbed edge may
            // now lie elsewhere. Its position is taken again from the left panel's end in the new
            // list.
            const std::deque<int> now = settings.timingPanelDurationsList();
            const int left = p->panelIdx(a.m_retimeLeftPanelUuid);
            if (left >= 0 && size_t(left) < now.size())
                a.m_guideLineX = a.m_retimeEdgeX = panelSpan(now, left, l, a.viewWidth()).end;
            a.update();
        }
        return;
    }
    const bool hasRight = !a.m_retimeRightPanelUuid.empty();
    // The distance is measured from the press and not from the previous event, so each call gives
    // the full result by itself.
    const TimelineEditRules::PanelRetime r =
        TimelineEditRules::panelRetime(ripple, hasRight, a.m_retimeLeftDuration, a.m_retimeRightDuration,
                                       a.m_mouseX - a.m_mousePressX, a.m_retimeEdgeX, l.zoom);
    if (a.m_mouseDown) {
        a.m_cursorType = retimeCursor;
        a.m_guideLineX = r.guideX;
        // Live: the durations follow the pointer, the release makes them final.
        settings.setCustomTimingPanelDuration(a.m_retimeLeftPanelUuid, r.left);
        // A ripple leaves the right panel's duration alone; a roll changes both.
        if (hasRight && !ripple) settings.setCustomTimingPanelDuration(a.m_retimeRightPanelUuid, r.right);
        settings.updateTimingPanelDurationsList();
        a.update();
        return;
    }
    if (!a.m_mouseRelease) return;
    *out << "Release Mouse: " << (ripple ? 1 : 0) << " " << (hasRight ? 1 : 0) << std::endl;
    // The durations from before the drag go back first, so the commands start from the state the
    // user began with and undo returns to it, not to a value from the middle of the drag.
    settings.setCustomTimingPanelDuration(a.m_retimeLeftPanelUuid, a.m_retimeLeftDuration);
    if (hasRight && !ripple) settings.setCustomTimingPanelDuration(a.m_retimeRightPanelUuid, a.m_retimeRightDuration);
    settings.updateTimingPanelDurationsList();
    std::deque<std::shared_ptr<Command>> commands;
    // Only real changes become commands. If 24 and 24 frames turn into 30 and 18, a roll makes
    // two; dragged back to where it began, the edge makes none and no command runs.
    if (r.left != a.m_retimeLeftDuration)
        commands.push_back(std::make_shared<SetVarnelTimingPanelDurationCommand>(a.m_retimeLeftPanelUuid, r.left));
    if (hasRight && !ripple && r.right != a.m_retimeRightDuration)
        commands.push_back(std::make_shared<SetVarnelTimingPanelDurationCommand>(a.m_retimeRightPanelUuid, r.right));
    // Empty uuids put the tool back into its searching phase, whether or not a command follows.
    a.m_retimeLeftPanelUuid.clear();
    a.m_retimeRightPanelUuid.clear();
    if (!commands.empty()) {
        a.workspace().runCommand(std::make_shared<CompoundCommand>(commands, "Panel Timeline Retiming", false));
        settings.updateTimingPanelDurationsList();
    }
    a.update();
}

// Describes the grabbed edge from the times saved at the press, since the clips themselves already
// carry the live values of the drag. A side without a neighbour keeps its initial state.
TimelineEditRules::ClipEdge QPanelTimelineAreaMouse::grabbedClipEdge() const {
    const QPanelTimelineArea& a = *m_area;
    TimelineEditRules::ClipEdge edge;
    edge.edge = a.m_clipRetimeEdge;
    for (const ClipTimes& c : a.m_clipRetimeSnapshot) {
        if (!a.m_clipRetimeLeftUuid.empty() && c.uuid == a.m_clipRetimeLeftUuid) edge.left = c;
        if (!a.m_clipRetimeRightUuid.empty() && c.uuid == a.m_clipRetimeRightUuid) edge.right = c;
    }
    return edge;
}

// Works in the same two phases as panelRetimeTool, but on the clips of one unlocked track. The
// start of a track's first clip has no left neighbour, so either uuid alone is enough to say that
// an edge is held.
void QPanelTimelineAreaMouse::clipRetimeTool(bool ripple) {
    QPanelTimelineArea& a = *m_area;
    Project* p = QPanelTimelineArea::project();
    if (!p) return;
    const Layout l = a.layout();
    const int fps = fpsOf(*p);
    const auto& tracks = p->tracks();
    if (a.m_clipRetimeLeftUuid.empty() && a.m_clipRetimeRightUuid.empty()) {
        a.m_clipRetimeEdgeX = -1;
        if (!belowPanelRow(a.m_mouseY, l)) return;
        const QPoint at(a.m_mouseX, a.m_mouseY);
        for (size_t k = 0; k < tracks.size(); ++k) {
            const std::shared_ptr<Track>& track = tracks[k];
            if (!track || track->locked()) continue;
            const int top = trackRowTop(int(k), l);
            // The last existing clip before the present one. It is updated for clips that are not
            // drawn too, so a neighbour scrolled out of view is still found.
            std::string previous;
            const auto& clips = track->clips();
            for (size_t i = 0; i < clips.size(); ++i) {
                const std::shared_ptr<Clip> clip = p->clip(clips[i]);
                if (!clip) continue;
                const Span span = clipSpan(clip->timelineIn(), clip->timelineOut(), fps, l, a.viewWidth());
                if (span.drawn) {
                    // Both grips lie inside the clip and take at most half of it each: 20 pixels
                    // at either end of a clip 100 wide, 15 for one of 30. Clips that touch
                    // therefore do not share a grip.
                    const int m = std::min((span.end - span.visibleStart) / 2, 20);
                    int edge = 0;
                    if (QRect(span.visibleStart, top, m, l.audio).contains(at)) {
                        *out << "Set Start " << std::endl;
                        a.m_cursorType = ripple ? 30 : 33;
                        a.m_guideLineX = a.m_clipRetimeEdgeX = span.visibleStart;
                        // 1 stands for the start of a clip and 2 for its end, here and in
                        // m_clipRetimeEdge.
                        edge = 1;
                    } else if (QRect(span.end - m, top, m, l.audio).contains(at)) {
                        *out << "Set End " << std::endl;
                        a.m_cursorType = ripple ? 29 : 32;
                        a.m_guideLineX = a.m_clipRetimeEdgeX = span.end;
                        edge = 2;
                    }
                    if (edge != 0) {
                        if (a.m_mousePress) {
                            a.m_clipRetimeTrackUuid = track->uuid();
                            a.m_clipRetimeEdge = edge;
                            if (edge == 1) {
                                a.m_clipRetimeLeftUuid = previous;
                                a.m_clipRetimeRightUuid = clip->uuid();
                                a.m_clipRetimeOriginalIn = clip->timelineIn();
                                a.m_clipRetimeOriginalClipIn = clip->clipIn();
                            } else {
                                a.m_clipRetimeLeftUuid = clip->uuid();
                                a.m_clipRetimeOriginalOut = clip->timelineOut();
                                a.m_clipRetimeRightUuid.clear();
                                // Uuids without a clip are skipped until the next one that exists.
                                // If none follows, the right side stays empty.
                                for (size_t j = i + 1; j < clips.size(); ++j)
                                    if (p->clip(clips[j])) {
                                        a.m_clipRetimeRightUuid = clips[j];
                                        break;
                                    }
                            }
                            // The times of all clips on the track are saved, not just those of the
                            // two neighbours, because the edits are looked up by uuid in this list
                            // and the old times are restored from it.
                            a.m_clipRetimeSnapshot.clear();
                            for (const std::string& uuid : clips)
                                if (const std::shared_ptr<Clip> c = p->clip(uuid))
                                    a.m_clipRetimeSnapshot.push_back(clipTimes(*c));
                        }
                        return;
                    }
                }
                previous = clip->uuid();
            }
        }
        return;
    }
    const TimelineEditRules::ClipEdge edge = grabbedClipEdge();
    const int64_t d = TimelineEditRules::dragMicroseconds(a.m_mouseX - a.m_mousePressX, l.zoom, fps);
    const TimelineEditRules::ClipRetime r = TimelineEditRules::clipRetime(ripple, edge, a.m_clipRetimeSnapshot, d);
    // Writes the saved times straight into the clips, without a command.
    const auto restore = [&] {
        for (const ClipTimes& c : a.m_clipRetimeSnapshot)
            if (const std::shared_ptr<Clip> clip = p->clip(c.uuid)) {
                clip->setTimelineIn(c.in);
                clip->setTimelineOut(c.out);
                clip->setClipIn(c.clipIn);
            }
    };
    // The grabbed edge's time at the press, which the guide line is measured against.
    const int64_t original = a.m_clipRetimeEdge == 1 ? a.m_clipRetimeOriginalIn : a.m_clipRetimeOriginalOut;
    if (a.m_mouseDown) {
        a.m_cursorType = a.m_clipRetimeEdge == 1 ? (ripple ? 30 : 33) : (ripple ? 29 : 32);
        restore();
        // Each move applies its edits to a fresh copy of the saved times, so the steps of a drag
        // do not add up.
        std::vector<ClipTimes> live = a.m_clipRetimeSnapshot;
        TimelineEditRules::applyEdits(live, r.edits);
        for (const ClipTimes& c : live)
            if (const std::shared_ptr<Clip> clip = p->clip(c.uuid)) {
                clip->setTimelineIn(c.in);
                clip->setTimelineOut(c.out);
                clip->setClipIn(c.clipIn);
            }
        // The line follows the edge's computed time, so it stops where the clip stops even if the
        // pointer goes on. Microseconds become pixels: 500000 at 24 frames per second and a zoom
        // of 2 give 0.5 * 24 * 2 = 24.
        a.m_guideLineX = a.m_clipRetimeEdgeX + int(double(r.edgeTime - original) * fps * l.zoom / 1000000.0);
        a.update();
        return;
    }
    if (!a.m_mouseRelease) return;
    *out << "Release Mouse: " << (ripple ? 1 : 0) << " " << (a.m_clipRetimeLeftUuid.empty() ? 0 : 1) << std::endl;
    // As with the panels, the commands must find the clips as they were before the drag.
    restore();
    std::deque<std::shared_ptr<Command>> commands;
    for (const TimelineEditRules::TimingEdit& e : r.edits) {
        const auto at = std::find_if(a.m_clipRetimeSnapshot.begin(), a.m_clipRetimeSnapshot.end(),
                                     [&](const ClipTimes& c) { return c.uuid == e.uuid; });
        if (at == a.m_clipRetimeSnapshot.end()) continue;
        // Field 0 is the time in on the track, 1 the clip in and 2 the time out;
        // SetTimingClipCommand gets the same numbers. An edit that changes nothing is left out.
        const int64_t now = e.field == 0 ? at->in : e.field == 1 ? at->clipIn : at->out;
        if (now != e.value) commands.push_back(std::make_shared<SetTimingClipCommand>(e.uuid, e.value, e.field));
    }
    // Emptying both uuids ends the hold. The edits are still at hand in r and the commands are
    // already built, so nothing below needs the saved times.
    a.m_clipRetimeSnapshot.clear();
    a.m_clipRetimeLeftUuid.clear();
    a.m_clipRetimeRightUuid.clear();
    a.m_clipRetimeTrackUuid.clear();
    a.m_clipRetimeEdge = 0;
    if (!commands.empty())
        a.workspace().runCommand(std::make_shared<CompoundCommand>(commands, "Clip Timeline Retiming", false));
    *out << "Clear" << std::endl;
    a.update();
}

// Shows the cut line over the panel under the pointer and cuts at the release. No press is
// remembered: what counts is the panel the pointer is over when the button goes up.
void QPanelTimelineAreaMouse::panelRazorTool() {
    QPanelTimelineArea& a = *m_area;
    Project* p = QPanelTimelineArea::project();
    if (!p) return;
    ProjectSettings& settings = *p->settings();
    const std::deque<int> ends = settings.timingPanelDurationsList();
    if (ends.empty()) return;
    const Layout l = a.layout();
    // The row as drawn, scrolled with the tracks.
    if (!inPanelRow(a.m_mouseY, l)) return;
    const auto& panels = p->panels();
    for (size_t i = 0; i < ends.size() && i < panels.size(); ++i) {
        const Span span = panelSpan(ends, int(i), l, a.viewWidth());
        // Both edges are left out, so a panel drawn from 100 to 200 can be cut from 101 to 199.
        if (!span.drawn || !panels[i] || !(span.visibleStart < a.m_mouseX && a.m_mouseX < span.end)) continue;
        a.m_guideLineX = a.m_mouseX;
        a.m_cursorType = 34;
        if (!a.m_mouseRelease) return;
        const std::shared_ptr<Panel> panel = panels[i];
        ProjectPanelManager* manager = Application::current() ? Application::current()->projectPanelManager() : nullptr;
        std::string name;
        const int position = manager && manager->utils() ? manager->utils()->nextPanelName(panel->uuid(), name) : -1;
        // The copy has to land directly behind the panel, or the two halves would not follow each
        // other. Without a manager the position is -1, which ends in the same message.
        if (position != int(i) + 1) {
            *out << "Razor Tool: No Following " << i << " " << position << std::endl;
            MessageNotice notice;
            notice.icon = MessageNotice::Icon::Information;
            notice.title = QGuiApplication::applicationDisplayName() + QPanelTimelineArea::tr(": Razor Tool");
            notice.text = QPanelTimelineArea::tr("Razor Tool:\n\nNo Following Panel Name Available.");
            a.messagePresenter().show(notice);
            return;
        }
        // Measured from span.start, while the test above used visibleStart: the left part must
        // count the panel's whole length up to the pointer.
        const TimelineEditRules::PanelCut cut = TimelineEditRules::panelCut(a.m_mouseX, span.start, span.end, l.zoom);
        // One undoable step: the copy and both durations.
        auto duplicate = std::make_shared<DuplicatePanelCommand>(panel->uuid(), PanelIncrement::Panel, true);
        // The uuids are asked for before the command has run, so the command for the durations can
        // already name the copy. If there are none, only the duplicate runs.
        const std::vector<std::string> copies = duplicate->newPanelUuids();
        std::deque<std::shared_ptr<Command>> commands{duplicate};
        if (!copies.empty())
            commands.push_back(
                std::make_shared<CutDurationsCommand>(panel->uuid(), cut.left, copies.front(), cut.right));
        a.workspace().runCommand(std::make_shared<CompoundCommand>(commands, "Panel Razor Split", false));
        settings.updateTimingPanelDurationsList();
        a.update();
        return;
    }
}

// The press picks the clip and the release cuts it at the pointer. In between the clip is held in
// m_pressedClipUuid, the same field clipCursorTool uses.
void QPanelTimelineAreaMouse::clipRazorTool() {
    QPanelTimelineArea& a = *m_area;
    Project* p = QPanelTimelineArea::project();
    if (!p) return;
    const Layout l = a.layout();
    const int fps = fpsOf(*p);
    if (a.m_pressedClipUuid.empty()) {
        if (!belowPanelRow(a.m_mouseY, l)) return;
        const auto& tracks = p->tracks();
        for (size_t k = 0; k < tracks.size(); ++k) {
            const std::shared_ptr<Track>& track = tracks[k];
            // Locked tracks are passed over, so their clips show neither the razor nor the line.
            if (!track || track->locked()) continue;
            const int top = trackRowTop(int(k), l);
            for (const std::string& uuid : track->clips()) {
                const std::shared_ptr<Clip> clip = p->clip(uuid);
                if (!clip) continue;
                const Span span = clipSpan(clip->timelineIn(), clip->timelineOut(), fps, l, a.viewWidth());
                if (!span.drawn || !QRect(span.visibleStart, top, span.end - span.visibleStart, l.audio)
                                        .contains(a.m_mouseX, a.m_mouseY))
                    continue;
                a.m_cursorType = 34;
                a.m_guideLineX = a.m_mouseX;
                if (a.m_mousePress) {
                    a.m_pressedClipUuid = uuid;
                    a.m_pressedClipTrackUuid = track->uuid();
                }
                return;
            }
        }
        return;
    }
    // While the button is held the line follows the pointer even beyond the clip; whether a cut is
    // possible is decided at the release.
    if (!a.m_mouseRelease) {
        a.m_cursorType = 34;
        a.m_guideLineX = a.m_mouseX;
        return;
    }
    *out << "Release Mouse: " << 1 << std::endl;
    // Taken out of the fields before these are cleared, so the tool is back in its searching phase
    // even if the clip has gone or no cut is made.
    const std::string uuid = a.m_pressedClipUuid, trackUuid = a.m_pressedClipTrackUuid;
    a.m_pressedClipUuid.clear();
    a.m_pressedClipTrackUuid.clear();
    a.m_clipRetimeEdgeX = -1;
    const std::shared_ptr<Clip> clip = p->clip(uuid);
    if (clip) {
        const int64_t t = TimelineEditRules::timeAtX(a.m_mouseX, l.offsetX, l.sideBar, l.zoom, fps);
        // A release beside the clip cuts nothing.
        if (const std::optional<TimelineEditRules::ClipCut> cut = TimelineEditRules::clipCut(clipTimes(*clip), t)) {
            // Chosen here and not by the command, because the two timing commands further down
            // have to name the copy before it exists.
            const std::string copy = Guid::create(false);
            // The duplicate comes first, since it copies the clip while its times are still whole
            // and the later commands need the copy. The first part then gets its new end. The copy
            // gets a later start on the track and a matching clip in, and keeps the end it was
            // copied with.
            std::deque<std::shared_ptr<Command>> commands{
                std::make_shared<DuplicateClipTrackCommand>(uuid, trackUuid, copy),
                std::make_shared<SetTimingClipCommand>(uuid, cut->firstOut, 2),
                std::make_shared<SetTimingClipCommand>(copy, cut->secondIn, 0),
                std::make_shared<SetTimingClipCommand>(copy, cut->secondClipIn, 1)};
            a.workspace().runCommand(std::make_shared<CompoundCommand>(commands, "Clip Razor Split", false));
        }
    }
    a.update();
}
