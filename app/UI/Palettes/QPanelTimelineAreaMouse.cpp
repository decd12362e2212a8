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
#include "UI/Palettes/QPanelTimelinePaletteWidget.h"
#include "UI/Palettes/TimelineWorkspace.h"
#include <QDrag>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QTimer>
#include <QVBoxLayout>

using namespace TimelineRules;

QPanelTimelineAreaMouse::QPanelTimelineAreaMouse(QPanelTimelineArea* area) : m_area(area) {}

QByteArray QPanelTimelineAreaMouse::trackPayload(const std::string& trackUuid) {
    QByteArray bytes(trackUuid.data(), qsizetype(trackUuid.size()));
    bytes.append('\0');
    return bytes;
}

void QPanelTimelineAreaMouse::handleMouseEvent() {
    if (sideBarSplitter() || panelSizeSplitter() || audioSizeSplitter()) return;
    QPanelTimelineArea& a = *m_area;
    const int cursorType = a.m_cursorType;
    const int guideLineX = a.m_guideLineX;
    a.m_cursorType = 0;
    a.m_guideLineX = -1;
    if (scrubRuler() || trackHeader()) return;
    if (!a.m_scrubResumePlayback && !a.m_scrubbing && a.palette()) {
        // The cursor, ripple, roll and razor tools edit panels and clips;
        // only the hand acts here.
        if (a.palette()->timelineTool == TimelineRules::handTool) handTool();
    }
    if (a.m_guideLineX != guideLineX) a.update();
    if (a.m_cursorType != cursorType) setCursorType(a.m_cursorType);
}

void QPanelTimelineAreaMouse::setCursorType(int type) {
    Application* app = Application::current();
    std::shared_ptr<CustomCursors> cursors = app ? app->customCursors() : nullptr;
    if (!cursors) return;
    switch (type) {
        case 0: cursors->popCursor(); break;
        case 1: cursors->setOpenHandCursor(); break;
        case 2: cursors->setClosedHandCursor(); break;
        default: break;
    }
}

namespace {

void pushSplitCursor(bool& flag, Qt::CursorShape shape) {
    if (flag) return;
    flag = true;
    QGuiApplication::setOverrideCursor(QCursor(shape));
}

void popSplitCursor(bool& flag) {
    if (!flag) return;
    flag = false;
    QGuiApplication::restoreOverrideCursor();
}

} // namespace

bool QPanelTimelineAreaMouse::sideBarSplitter() {
    QPanelTimelineArea& a = *m_area;
    const Layout l = a.layout();
    if (onSideBarSplitter(a.m_mouseX, a.m_mouseY, l) && !a.m_sideBarDrag) {
        pushSplitCursor(a.m_sideBarCursor, Qt::SplitHCursor);
        if (a.m_mousePress) a.m_sideBarDrag = true;
        return true;
    }
    if (onSideBarSplitter(a.m_mouseX, a.m_mouseY, l) && a.m_mouseDown) return true;
    if (!a.m_mouseDown && !a.m_mouseRelease && a.m_sideBarCursor) {
        a.m_sideBarDrag = false;
        popSplitCursor(a.m_sideBarCursor);
        return false;
    }
    if (a.m_mouseDown && a.m_sideBarDrag) {
        // The width follows live; the project takes it once, at the release.
        a.m_sideBarSize = sideBarSize(a.m_mouseX);
        a.update();
        return true;
    }
    if (a.m_mouseRelease && a.m_sideBarDrag) {
        if (Project* p = QPanelTimelineArea::project())
            p->settings()->setPanelTimelinePaletteSiderBarSize(a.m_sideBarSize);
        a.m_sideBarDrag = false;
        popSplitCursor(a.m_sideBarCursor);
        a.update();
        return true;
    }
    if (a.m_mouseRelease && a.m_sideBarCursor) popSplitCursor(a.m_sideBarCursor);
    return false;
}

namespace {

// The two row splitters differ only in their line, limits and setting.
struct RowSplitter {
    bool (*onLine)(int y, const Layout&);
    int (*size)(int y, const Layout&);
    int QPanelTimelineArea::*live;
    void (ProjectSettings::*set)(int);
    void (DrawSkiaTimeline::*clear)();
};

bool rowSplitter(QPanelTimelineArea& a, const RowSplitter& s, bool& cursor, bool& drag) {
    const Layout l = a.layout();
    const bool onLine = s.onLine(a.m_mouseY, l);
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
    if ((a.m_mouseDown || a.m_mouseRelease) && drag) {
        a.*s.live = s.size(a.m_mouseY, l);
        if (a.m_mouseRelease) {
            // The row sizes are part of the project: written once per drag.
            if (Project* p = QPanelTimelineArea::project()) ((*p->settings()).*s.set)(a.*s.live);
            (a.renderer().*s.clear)();
            drag = false;
            popSplitCursor(cursor);
        }
        a.update();
        return true;
    }
    return false;
}

} // namespace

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
        if (a.m_mousePress && a.m_mouseY < l.header) {
            if (w.canvasMode() != 3) w.setCanvasMode(3);
            a.m_scrubbing = true;
            if (w.isCanvasPlayback()) {
                a.m_scrubResumePlayback = true;
                if (playback) playback->stop();
                w.setCanvasPlayback(false, false);
            }
            bool clips = false;
            for (const auto& track : p->tracks()) clips |= track && !track->clips().empty();
            if (!settings.audioMute() && playback && clips) playback->scrubStart(p);
            w.setCanvasPreview(true);
            if (frame != settings.currentFrame()) {
                settings.setCurrentFrame(frame);
                if (playback && playback->isScrubbing() && !settings.audioMute()) playback->setScrubFrame(frame);
                refresh();
                a.update();
            }
            return true;
        }
        if (!a.m_scrubbing) return false;
        if (a.m_mouseRelease) {
            a.m_scrubbing = false;
            if (playback) playback->scrubStop();
            if (a.m_scrubResumePlayback) {
                w.setCanvasPlayback(true, true);
                settings.updateTimingPanelDurationsList();
                if (playback) {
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
        if (frame == settings.currentFrame()) return false;
        if (!settings.audioMute() && playback) playback->setScrubFrame(frame);
        settings.setCurrentFrame(frame);
        w.repaintCanvas();
        a.update();
        return true;
    }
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
            if (index >= 0 && index < int(p->panels().size())) {
                const auto& panel = p->panels()[size_t(index)];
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

bool QPanelTimelineAreaMouse::trackHeader() {
    QPanelTimelineArea& a = *m_area;
    Project* p = QPanelTimelineArea::project();
    if (!p) return false;
    const Layout l = a.layout();
    Application* app = Application::current();
    const auto& tracks = p->tracks();
    // The first existing track whose header holds the pointer.
    const auto headerTrack = [&]() -> std::pair<std::shared_ptr<Track>, int> {
        if (a.m_mouseX < 0 || a.m_mouseX >= l.sideBar || a.m_mouseY < l.header) return {nullptr, 0};
        for (size_t k = 0; k < tracks.size(); ++k) {
            const int top = trackRowTop(int(k), l);
            if (tracks[k] && a.m_mouseY >= top && a.m_mouseY < top + l.audio) return {tracks[k], top};
        }
        return {nullptr, 0};
    };
    if (a.m_mousePress) {
        const auto [track, top] = headerTrack();
        if (!track) return false;
        const QPoint pos(a.m_mouseX, a.m_mouseY);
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
        const std::shared_ptr<Track> track = p->track(a.m_pressedTrackUuid);
        if (!track) return false;
        auto* mime = new QMimeData;
        mime->setData(trackMimeType, trackPayload(track->uuid()));
        auto* drag = new QDrag(m_area);
        drag->setMimeData(mime);
        QWidget picture;
        picture.setStyleSheet("color: rgb(200, 200, 200);\tbackground-color: rgb(80, 80, 80);\tfont-size: 10px;");
        auto* column = new QVBoxLayout(&picture);
        column->setSpacing(8);
        auto* label = new QLabel(QString::fromStdString(track->label()), &picture);
        label->setContentsMargins(6, 4, 6, 4);
        column->addWidget(label);
        picture.adjustSize();
        QPixmap pixmap = picture.grab();
        pixmap.setDevicePixelRatio(a.pixelRatio());
        drag->setPixmap(pixmap);
        drag->setHotSpot(QPoint(4, 6));
        a.m_pressedTrackUuid.clear();
        a.runDrag(drag);
        return true;
    }
    if (a.m_mouseDoubleClick) {
        *out << "m_mouseDoubleClick" << std::endl;
        const auto [track, top] = headerTrack();
        if (!track) return false;
        if (!trackNameRect(top, l.sideBar).contains(QPoint(a.m_mouseX, a.m_mouseY))) {
            std::deque<std::shared_ptr<Command>> commands;
            commands.push_back(std::make_shared<SelectClipCommand>("", track->uuid(), true, true));
            for (const std::string& clip : track->clips())
                commands.push_back(std::make_shared<SelectClipCommand>(clip, track->uuid(), false, false));
            a.workspace().runCommand(std::make_shared<CompoundCommand>(commands, "Select Track Clips", false));
        }
        if (app) app->updateProject();
        return true;
    }
    if (a.m_mouseRelease) a.m_pressedTrackUuid.clear();
    return false;
}

void QPanelTimelineAreaMouse::handTool() {
    QPanelTimelineArea& a = *m_area;
    const Layout l = a.layout();
    if (a.m_mouseX > l.sideBar && a.m_mouseY > l.header) a.m_cursorType = a.m_mouseDown ? 2 : 1;
    Project* p = QPanelTimelineArea::project();
    const int dx = a.m_mouseX - a.m_mousePreviousX;
    if (dx == 0 || !p || p->settings()->timingPanelDurationsList().empty()) return;
    if (a.m_mouseDown) {
        const std::optional<int> x =
            TimelineRules::handDrag(a.m_offsetX, dx, a.lastEndFrame(), l.zoom, a.width(), l.sideBar);
        if (!x) return;
        a.m_cursorType = 2;
        a.m_offsetX = *x;
        a.update();
    } else if (a.m_mouseRelease) {
        a.m_inertialPosition = float(a.m_offsetX);
        a.m_inertialVelocity = float(dx);
        QTimer::singleShot(10, m_area, &QPanelTimelineArea::inertialScroll);
    }
}
