/*
 * Turns Qt events into scroll, zoom and mouse state for the timeline view, and paints that state.
 * Mouse events store positions and flags in public members before the mouse handler runs, while
 * drag events go to the drag handler, which leaves its drop targets in members that paintEvent
 * draws. State settles in paintEvent: it reloads the row sizes, rescales and clamps the offsets
 * and then sets the scroll bars, so the order of its steps matters. Scroll bar value and offset
 * are tied by offset = 10 - value in both directions.
 */
#include "UI/Palettes/QPanelTimelineArea.h"
#include "Application.h"
#include "Clip.h"
#include "DrawSkiaStyle.h"
#include "DrawSkiaTimeline.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QuillCoreStreams.h"
#include "Track.h"
#include "UI/Palettes/QClipContextMenu.h"
#include "UI/Palettes/QPanelContextMenu.h"
#include "UI/Palettes/QPanelTimelineAreaDragAndDrop.h"
#include "UI/Palettes/QPanelTimelineAreaMouse.h"
#include "UI/Palettes/QPanelTimelinePaletteWidget.h"
#include "UI/Palettes/TimelineWorkspace.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QMessageBoxPresenter.h"
#include <QCoreApplication>
#include <QDrag>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

namespace {

// Falls back to a fixed orange when there are no UI services, so drop marks can still be drawn.
QColor highlight() {
    QApplicationUIServices* services = QApplicationUIServices::current();
    return services ? services->highlightColor() : QColor(255, 157, 0);
}

// Gives one out time per track that has clips, taken from the clip at the back of the track's
// list. Times are not compared, so the result follows list order. Empty tracks and clips the
// project no longer finds add nothing, and the list may come back empty.
std::vector<int64_t> lastClipOuts(const Project& project) {
    std::vector<int64_t> outs;
    for (const auto& track : project.tracks()) {
        if (!track || track->clips().empty()) continue;
        if (const std::shared_ptr<Clip> clip = project.clip(track->clips().back())) outs.push_back(clip->timelineOut());
    }
    return outs;
}

} // namespace

QPanelTimelineArea::QPanelTimelineArea(QPanelTimelinePaletteWidget* palette)
    : QFrameSkiaSurface(palette), m_palette(palette) {
    setObjectName("panelTimelineArea");
    setAcceptDrops(true);
    setMouseTracking(true);
    setStyleSheet("QFrame { background-color: #222222; } QScrollBar::handle:horizontal { background-color: #444444; "
                  "min-height: 4px; border-radius: 2px; margin: 3px 1px 1px 1px; }");
    m_horizontalScrollBar = new QScrollBar(Qt::Horizontal, this);
    m_verticalScrollBar = new QScrollBar(Qt::Vertical, this);
    // Connected in both directions of control: a user moving a bar changes the offset here, while
    // paintEvent moves the bars with their signals blocked.
    connect(m_horizontalScrollBar, &QScrollBar::valueChanged, this, &QPanelTimelineArea::setHorizontalScrollBar);
    connect(m_verticalScrollBar, &QScrollBar::valueChanged, this, &QPanelTimelineArea::setVerticalScrollBar);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The menus get no parent widget; the unique_ptr members own them and reuse the same menu for
    // each request.
    m_panelContextMenu = std::make_unique<QPanelContextMenu>();
    m_clipContextMenu = std::make_unique<QClipContextMenu>();
    connect(this, &QWidget::customContextMenuRequested, this, &QPanelTimelineArea::setContextMenuRequested);
    // Previews arrive on worker threads; the repaint is posted to this one.
    QPointer<QPanelTimelineArea> self(this);
    // The callback holds a QPointer rather than this, and posts to the application object, which
    // outlives the widget. The pointer is tested inside the posted call, on the receiving thread,
    // because the widget may be destroyed between posting and running.
    m_drawSkiaTimeline = std::make_shared<DrawSkiaTimeline>([self] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (self) self->update();
            },
            Qt::QueuedConnection);
    });
    m_mouse = std::make_shared<QPanelTimelineAreaMouse>(this);
    m_dragAndDrop = std::make_unique<QPanelTimelineAreaDragAndDrop>(this);
}

// Defined here because the header only forward declares the types its unique_ptr members own, and
// deleting them needs the full definitions.
QPanelTimelineArea::~QPanelTimelineArea() = default;

TimelineWorkspace& QPanelTimelineArea::workspace() const { return m_workspace ? *m_workspace : workspaceTimeline(); }

Project* QPanelTimelineArea::project() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

// Row sizes and offsets are those in the members, but the zoom is read live from the palette.
// After a zoom change and before the next paint, the result therefore pairs the new zoom with an
// offset made for the old one.
TimelineRules::Layout QPanelTimelineArea::layout() const {
    TimelineRules::Layout layout;
    layout.sideBar = m_sideBarSize;
    layout.header = m_headerSize;
    layout.panel = m_panelSize;
    layout.audio = m_audioSize;
    layout.offsetX = m_offsetX;
    layout.offsetY = m_offsetY;
    layout.zoom = m_palette ? m_palette->timelineZoom : TimelineRules::defaultTimelineZoom;
    return layout;
}

// The bars are siblings drawn over this widget's edges, so their thickness is taken off to get the
// part where content shows.
int QPanelTimelineArea::viewWidth() const { return width() - m_verticalScrollBar->width(); }
int QPanelTimelineArea::viewHeight() const { return height() - m_horizontalScrollBar->height(); }

// The timing list holds running end frames, not single durations, so its last entry is the length
// of the whole panel row. Without a project or panels the answer is 0.
int QPanelTimelineArea::lastEndFrame() const {
    Project* p = project();
    if (!p) return 0;
    const auto& ends = p->settings()->timingPanelDurationsList();
    return ends.empty() ? 0 : ends.back();
}

void QPanelTimelineArea::setHorizontalScrollBar(int value) {
    // The content starts 10 pixels in when unscrolled: value 0 gives offset 10, and value 250
    // gives -240. paintEvent uses the inverse, so both must change together.
    m_offsetX = 10 - value;
    update();
}

void QPanelTimelineArea::setVerticalScrollBar(int value) {
    m_offsetY = 10 - value;
    update();
}

Qt::DropAction QPanelTimelineArea::runDrag(QDrag* drag) {
    if (m_dragRunner) return m_dragRunner(drag);
    return drag->exec(Qt::MoveAction, Qt::MoveAction);
}

MessagePresenter& QPanelTimelineArea::messagePresenter() {
    if (!m_presenter) m_presenter = std::make_shared<QMessageBoxPresenter>();
    return *m_presenter;
}

void QPanelTimelineArea::dragEnterEvent(QDragEnterEvent* event) { m_dragAndDrop->dragEnterEvent(event); }
void QPanelTimelineArea::dragLeaveEvent(QDragLeaveEvent* event) { m_dragAndDrop->dragLeaveEvent(event); }
void QPanelTimelineArea::dragMoveEvent(QDragMoveEvent* event) { m_dragAndDrop->dragMoveEvent(event); }
void QPanelTimelineArea::dropEvent(QDropEvent* event) { m_dragAndDrop->dropEvent(event); }

void QPanelTimelineArea::runMouseTools() { m_mouse->handleMouseEvent(); }

void QPanelTimelineArea::mousePressEvent(QMouseEvent* event) {
    // The right button is left to the context menu request and must not start a tool.
    if (event->button() == Qt::RightButton) return;
    m_mousePress = m_mouseDown = true;
    const QPoint pos = event->position().toPoint();
    // Previous and press positions start equal to the current one, so the first step of a drag
    // measures zero movement.
    m_mouseX = m_mousePressX = m_mousePreviousX = pos.x();
    m_mouseY = m_mousePressY = m_mousePreviousY = pos.y();
    runMouseTools();
}

void QPanelTimelineArea::mouseMoveEvent(QMouseEvent* event) {
    // The old position has to be saved before it is overwritten, since tools take their step from
    // the difference. m_mouseDown is left alone: press is true for one handler call, down for the
    // whole drag.
    m_mousePreviousX = m_mouseX;
    m_mousePreviousY = m_mouseY;
    m_mouseDoubleClick = m_mousePress = false;
    const QPoint pos = event->position().toPoint();
    m_mouseX = pos.x();
    m_mouseY = pos.y();
    runMouseTools();
}

void QPanelTimelineArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) return;
    m_mousePress = m_mouseDown = false;
    m_mouseRelease = true;
    const QPoint pos = event->position().toPoint();
    m_mouseX = pos.x();
    m_mouseY = pos.y();
    runMouseTools();
    // Release is a pulse seen by one handler call; left set, the next hover move would look like
    // another release.
    m_mouseRelease = false;
}

void QPanelTimelineArea::mouseDoubleClickEvent(QMouseEvent* event) {
    *out << "QPanelTimelineArea::mouseDoubleClickEvent" << std::endl;
    m_mousePreviousX = m_mouseX;
    m_mousePreviousY = m_mouseY;
    // Qt sends this in place of the second press, so m_mousePress and m_mouseDown are not set
    // here. The flag stays up until the next mouse move clears it.
    m_mouseDoubleClick = true;
    const QPoint pos = event->position().toPoint();
    m_mouseX = pos.x();
    m_mouseY = pos.y();
    runMouseTools();
}

void QPanelTimelineArea::wheelEvent(QWheelEvent* event) {
    event->accept();
    const QPoint pixel = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    Application* app = Application::current();
    const bool control = app ? app->controlModifier() : (event->modifiers() & Qt::ControlModifier);
    if (control) {
        if (m_palette) {
            m_palette->timelineZoom = TimelineRules::wheelZoom(m_palette->timelineZoom, pixel.y(), angle.y());
            m_palette->updateUI();
        }
        return;
    }
    // Devices with pixel deltas scroll by exactly that amount; wheel steps are converted. Going
    // through the bar keeps the value in its range and lets its signal update the offset.
    if (pixel.y() != 0)
        m_horizontalScrollBar->setValue(m_horizontalScrollBar->value() - pixel.y());
    else if (angle.y() != 0)
        m_horizontalScrollBar->setValue(m_horizontalScrollBar->value() - TimelineRules::wheelPixels(angle.y()));
}

void QPanelTimelineArea::resizeEvent(QResizeEvent* event) {
    QFrameSkiaSurface::resizeEvent(event);
    const QRect contents = contentsRect();
    if (contents.width() > 0 && contents.height() > 0)
        *out << "QPanelTimelineArea::resizeEvent " << contents.width() << " " << contents.height() << " "
             << pixelRatio() << std::endl;
    updateSurface();
    // The vertical bar ends 15 pixels early, leaving the lower right corner to the horizontal one.
    // viewWidth and viewHeight read these thicknesses back.
    m_horizontalScrollBar->setGeometry(0, height() - 15, width(), 15);
    m_verticalScrollBar->setGeometry(width() - 15, 0, 15, height() - 15);
}

// Runs one step of the glide and arms itself again 10 ms later until glideStep returns nothing.
// The offset is written directly; the paint that follows clamps it and moves the bar. A step still
// waiting is dropped by Qt if the widget is destroyed.
void QPanelTimelineArea::inertialScroll() {
    Project* p = project();
    if (!p || !m_palette) return;
    const std::optional<int> next = TimelineRules::glideStep(m_offsetX, m_inertialPosition, m_inertialVelocity,
                                                             lastEndFrame(), m_palette->timelineZoom, width());
    if (!next) return;
    m_offsetX = *next;
    update();
    QTimer::singleShot(10, this, &QPanelTimelineArea::inertialScroll);
}

void QPanelTimelineArea::requestDelayedUpdate() {
    // One waiting request at a time: more would pile up repaints.
    if (m_delayedUpdatePending) return;
    m_delayedUpdatePending = true;
    QTimer::singleShot(200, this, [this] {
        // Cleared before the palette is told, so a paint that still finds previews missing can
        // queue the next request.
        m_delayedUpdatePending = false;
        if (m_palette) m_palette->delayedUpdateUI();
    });
}

void QPanelTimelineArea::setContextMenuRequested(const QPoint& pos) {
    // The menu may swallow the release, and a button still marked as down would turn the next move
    // into a drag.
    m_mousePress = m_mouseDown = false;
    Project* p = project();
    if (!isVisible() || !p) return;
    const TimelineRules::Layout l = layout();
    if (TimelineRules::trackAtY(pos.y(), int(p->tracks().size()), l) >= 0) {
        // Over a track row, its header included: the menu of the selected clip.
        if (m_workspace) m_clipContextMenu->setWorkspace(m_workspace);
        const QPoint global = mapToGlobal(pos);
        if (m_clipMenuRunner)
            m_clipMenuRunner(m_clipContextMenu.get(), global);
        else
            m_clipContextMenu->exec(global);
        return;
    }
    if (!TimelineRules::inPanelBand(pos.y(), l) || p->panelCount() == 0) return;
    setFocus();
    const auto& ends = p->settings()->timingPanelDurationsList();
    const int top = TimelineGeometry::panelRowTop(l);
    // Both sizes bound the loop because the timing list can lag behind the panels until the next
    // paint refreshes it.
    for (int i = 0; i < int(ends.size()) && i < int(p->panels().size()); ++i) {
        const TimelineRules::Span span = TimelineRules::panelSpan(ends, i, l, viewWidth());
        if (!span.drawn || pos.x() < span.visibleStart || pos.x() > span.end || pos.y() < top ||
            pos.y() >= top + l.panel)
            continue;
        const auto& panel = p->panels()[size_t(i)];
        if (!panel) break;
        const auto& selection = p->currentSelectedPanelsUuids();
        const auto it = selection.find(panel->uuid());
        // A panel that is already selected is left as it is, so a right click on one of several
        // selected panels keeps the whole selection. An entry stored as false counts as not
        // selected.
        if (it == selection.end() || !it->second) {
            workspace().setCurrentPanel(panel->uuid(), true, true, true, true);
        }
        break;
    }
    const QPoint global = mapToGlobal(pos);
    if (m_menuRunner)
        m_menuRunner(m_panelContextMenu.get(), global);
    else
        m_panelContextMenu->exec(global);
}

void QPanelTimelineArea::paintEvent(QPaintEvent* event) {
    QFrameSkiaSurface::paintEvent(event);
    Project* p = project();
    if (!isVisible() || !p || !m_palette) return;
    ProjectSettings& settings = *p->settings();
    // The timing list is a cache of the panel durations; a panel added or
    // removed since it was made would leave cells missing.
    if (settings.timingPanelDurationsList().size() != p->panels().size()) settings.updateTimingPanelDurationsList();
    m_sideBarSize = settings.panelTimelinePaletteSiderBarSize();
    m_headerSize = settings.panelTimelinePaletteHeaderSize();
    m_panelSize = settings.panelTimelinePalettePanelSize();
    m_audioSize = settings.panelTimelinePaletteAudioSize();
    // At least 1, because the play head time below divides by it.
    const int fps = std::max(1, settings.framesPerSecond());
    const int frame = settings.currentFrame();
    const float zoom = m_palette->timelineZoom;
    const int W = viewWidth(), V = viewHeight(), S = m_sideBarSize;

    const int total = TimelineRules::totalFrames(settings.timingPanelDurationsList(), lastClipOuts(*p), fps);
    const int overflow = TimelineRules::overflow(TimelineRules::contentWidth(total, zoom), W, S);
    // The offset is rescaled before following and clamping, which both work in pixels of the new
    // zoom.
    if (zoom != m_lastZoom) {
        m_offsetX = TimelineRules::zoomedOffset(m_offsetX, m_lastZoom, zoom);
        m_lastZoom = zoom;
    }
    TimelineWorkspace& host = workspace();
    // While the user holds the slider, following the play head would pull the view out of their
    // hand.
    if (!m_horizontalScrollBar->isSliderDown() && host.isCanvasPlayback())
        m_offsetX = TimelineRules::followPlayhead(m_offsetX, frame, zoom, S, W);
    if (p->currentPanelUuid() != m_lastCurrentPanelUuid) {
        m_offsetX = TimelineRules::followCurrentPanel(m_offsetX, frame, zoom, S, W);
        m_lastCurrentPanelUuid = p->currentPanelUuid();
    }
    m_offsetX = TimelineRules::clampOffset(m_offsetX, overflow);
    const int tracks = int(p->tracks().size());
    {
        // Without the blockers, setValue would call the scroll slots and ask for another repaint
        // from inside this one.
        const QSignalBlocker h(m_horizontalScrollBar), v(m_verticalScrollBar);
        m_horizontalScrollBar->setRange(0, std::max(0, overflow));
        m_horizontalScrollBar->setPageStep(std::max(1, W - S));
        m_horizontalScrollBar->setValue(10 - m_offsetX);
        const int verticalRange = TimelineRules::contentHeight(tracks, layout()) - (V - m_headerSize);
        m_verticalScrollBar->setRange(0, std::max(0, verticalRange));
        m_verticalScrollBar->setPageStep(std::max(1, V - m_headerSize));
        m_verticalScrollBar->setValue(10 - m_offsetY);
        // Reads back what the bar accepted, which clamps the offset: with offset -300 and a
        // maximum of 200, setValue(310) stores 200 and the offset becomes -190.
        m_offsetY = 10 - m_verticalScrollBar->value();
    }

    updateSurface();
    if (!m_surface) return;
    const std::shared_ptr<DrawSkiaStyle> style = QApplicationUIServices::currentDrawSkiaStyle();
    const float ratio = pixelRatio();
    // Microseconds: frame 36 at 24 frames per second is 1500000. The frame is widened first, since
    // a 32-bit product would overflow from frame 2148 on.
    const int64_t time = int64_t(frame) * 1000000 / fps;
    const QColor light = highlight();
    QColor translucent = light;
    translucent.setAlphaF(2.0f / 3.0f);
    bool pending = false;
    {
        // The block ends this painter before the surface is copied to the widget below.
        QPainter canvas(m_surface.get());
        canvas.setCompositionMode(QPainter::CompositionMode_Source);
        canvas.fillRect(m_surface->rect(), style->backgroundColor().isValid() ? style->backgroundColor() : Qt::black);
        canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
        canvas.scale(ratio, ratio);
        DrawSkiaTimeline& r = *m_drawSkiaTimeline;
        r.setXSiderBarSize(S);
        r.setYHeaderSize(m_headerSize);
        r.setYPanelSize(m_panelSize);
        r.setYAudioSize(m_audioSize);
        pending = r.draw(*style, &canvas, p, W, V, m_offsetX, m_offsetY, zoom, ratio, true);
        const auto drawHighlight = [&](const QRect& rect) {
            canvas.fillRect(rect, translucent);
            canvas.setPen(QPen(light, 2));
            canvas.setBrush(Qt::NoBrush);
            // Pulled in so the 2 pixel pen stays inside: for a width of 100 the lines centre on 1
            // and 98.
            canvas.drawRect(rect.adjusted(1, 1, -2, -2));
        };
        // Drawn before the header and side bar, which then cover any part of a mark that is
        // scrolled under them.
        for (const QRect& rect : m_dropRects) drawHighlight(rect);
        r.drawHeader(*style, &canvas, p, W, m_offsetX, zoom, time);
        if (m_guideLineX > 0) {
            canvas.setPen(QPen(translucent, 1));
            canvas.drawLine(m_guideLineX, 0, m_guideLineX, height());
        }
        r.drawSideBar(*style, &canvas, p, W, m_offsetY, ratio, true);
        const int x = TimelineRules::playheadX(m_offsetX, frame, zoom, S);
        if (x >= S && x < W) {
            canvas.setRenderHint(QPainter::Antialiasing, true);
            const QColor red(200, 50, 50);
            canvas.setPen(QPen(red, 2));
            canvas.drawLine(x, 0, x, height());
            QPainterPath tab;
            tab.moveTo(x - 8, 1);
            tab.lineTo(x + 7, 1);
            tab.lineTo(x + 7, 10);
            tab.lineTo(x, 20);
            tab.lineTo(x + 1, 20);
            tab.lineTo(x - 8, 10);
            tab.closeSubpath();
            QLinearGradient gradient(x - 8, 0, x + 7, 0);
            gradient.setColorAt(0, QColor(180, 20, 20));
            gradient.setColorAt(1, QColor(140, 10, 10));
            canvas.setBrush(gradient);
            canvas.setPen(QPen(red, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            canvas.drawPath(tab);
            canvas.setPen(QPen(QColor(200, 50, 50, 150), 2));
            canvas.drawLine(x - 3, 3, x - 3, 9);
            canvas.drawLine(x, 3, x, 14);
            canvas.drawLine(x + 3, 3, x + 3, 9);
            canvas.setRenderHint(QPainter::Antialiasing, false);
        }
        r.drawCorner(*style, &canvas, time, fps);
        // The track gap lies within the side bar, so it has to come after the side bar and corner
        // to be seen.
        if (!m_dropTrackRect.isEmpty()) drawHighlight(m_dropTrackRect);
    }
    QPainter painter(this);
    painter.drawImage(contentsRect(), *m_surface);
    if (pending) requestDelayedUpdate();
}
