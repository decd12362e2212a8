/*
 * Paints the panels as one row of thumbnails and turns the wheel and hand-tool drags into movement
 * of a horizontal bar. A paint hands the bar's value, the cell size and the current or playing
 * panel to TimelineRules::stripView, then draws with the scroll, visible range and offset it
 * returns. It also leaves behind cell positions and an anchor cell, from which a resize works out
 * the new scroll. Hand-tool press, move and release share the last pointer x and the last step,
 * and the release passes that step on to a timer-driven glide.
 */
#include "UI/Palettes/QPanelTimelineScrollArea.h"
#include "Application.h"
#include "CustomCursors.h"
#include "ApplicationPreferences.h"
#include "DrawSkiaStyle.h"
#include "DrawSkiaThumbnails.h"
#include "Panel.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "UI/Palettes/QPanelTimelinePaletteWidget.h"
#include "UI/Palettes/TimelineRules.h"
#include "UI/Palettes/TimelineWorkspace.h"
#include "UI/QApplicationUIServices.h"
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>

QPanelTimelineScrollArea::QPanelTimelineScrollArea(QPanelTimelinePaletteWidget* palette)
    : QPanelScrollAreaBase(palette), m_timeline(palette) {
    setObjectName("panelTimelineStrip");
    setAcceptDrops(true);
    m_bar = new QScrollBar(Qt::Horizontal, this);
    // The base's pointer is set to the same bar, so both classes work on one scroll position.
    m_scrollBar = m_bar;
    m_showNewPanelCell = true;
}

QPanelTimelineScrollArea::~QPanelTimelineScrollArea() = default;

void QPanelTimelineScrollArea::refreshPalette() { m_timeline->updateUI(); }

void QPanelTimelineScrollArea::paintEvent(QPaintEvent* event) {
    QFrameSkiaSurface::paintEvent(event);
    *out << "QPanelTimelineScrollArea::paintEvent" << std::endl;
    Project* p = project();
    TimelineWorkspace& host = m_timeline->workspace();
    if (!host.hasCanvasView() || !p || p->panelCount() == 0) return;
    const int count = int(p->panels().size());
    int current = p->panelIdx(p->currentPanelUuid());
    if (host.isCanvasPlayback()) {
        current = host.playbackPanelIndex();
        *out << "A playbackCurrentPanelIdx " << current << std::endl;
        // A playing index past the last panel becomes -1, which equals no cell's index, so no
        // thumbnail is drawn as current.
        if (current >= count) current = -1;
    }
    const int imageW = m_palette->panelImageWidth(), imageH = m_palette->panelImageHeight();
    const int cellW = m_palette->panelWidth(), cellH = m_palette->panelHeight();
    const int step = cellW + 10;
    const int W = width();

    TimelineRules::StripInput in;
    in.scroll = m_bar->value();
    in.width = W;
    in.cellWidth = cellW;
    in.count = count;
    in.snap = m_timeline->thumbnailSnap;
    in.current = current;
    in.editing = m_editorKind != 0 ? p->panelIdx(m_editedPanelUuid) : -1;
    in.autoScrollPanel = autoScrollPanelIdx;
    const TimelineRules::StripView view = TimelineRules::stripView(in);
    // What the rules leave of the auto-scroll request is stored back, so the next paint starts
    // from their answer instead of repeating the old request.
    autoScrollPanelIdx = view.autoScrollPanel;
    {
        // Without the blocker, changing the bar here would emit valueChanged in the middle of a
        // paint and run the slots connected to it.
        const QSignalBlocker blocker(m_bar);
        m_bar->setRange(0, std::max(0, view.maximum));
        m_bar->setPageStep(W);
        m_bar->setValue(view.scroll);
    }
    m_firstVisible = view.first;
    m_lastVisible = view.last;
    m_viewOffsetX = view.offsetX;
    if (in.editing >= 0) placeTextEditors(in.editing);
    // Resizing keeps the entries from earlier paints and sets new ones to 0; the loop below
    // rewrites just the visible cells.
    m_cellX.resize(size_t(count), 0);
    m_cellY.resize(size_t(count), 0);
    m_groupStart.resize(size_t(count), 0);

    updateSurface();
    if (!m_surface) return;
    const std::shared_ptr<DrawSkiaStyle> style = QApplicationUIServices::currentDrawSkiaStyle();
    const float ratio = pixelRatio();
    const auto& selection = p->currentSelectedPanelsUuids();
    bool pending = false;
    {
        QPainter canvas(m_surface.get());
        // Source mode replaces the old pixels, alpha included. The fill is in device pixels and so
        // comes before the scale; the cells after it are placed in logical ones.
        canvas.setCompositionMode(QPainter::CompositionMode_Source);
        canvas.fillRect(m_surface->rect(), style->backgroundColor().isValid() ? style->backgroundColor() : Qt::black);
        canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
        canvas.scale(ratio, ratio);
        canvas.setRenderHint(QPainter::Antialiasing);
        const DrawSkiaThumbnails::Settings settings = thumbnailSettings(0);
        // Previews rendered for another image size are dropped here; the sizes compared are those
        // stored at the end of the last full paint.
        if (imageW != lastPanelImageWidth || imageH != lastPanelImageHeight)
            m_thumbnailRenderer->clearPanelThumbanailPreviews();
        for (int i = view.first; i <= view.last && i < count; ++i) {
            // Cells repeat every cellW + 10 pixels after a margin of 4: with a cell 100 wide,
            // panel 3 starts at 110 * 3 + 4 = 334. This is a position in the whole row, and
            // subtracting view.offsetX gives the place in the widget.
            const int x = step * i + 4;
            const auto& panel = p->panels()[size_t(i)];
            if (!panel) {
                m_cellX[size_t(i)] = m_cellY[size_t(i)] = m_groupStart[size_t(i)] = -1;
                continue;
            }
            const auto it = selection.find(panel->uuid());
            // The |= does not short-circuit, so drawPanel still runs for the remaining cells once
            // one of them has reported pending.
            pending |= m_thumbnailRenderer->drawPanel(&canvas, panel, p, settings, *style, i == current,
                                                      it != selection.end() && it->second, ratio, x - view.offsetX, 4,
                                                      cellW, cellH, imageW, imageH);
            if (i == view.first) {
                m_anchorIndex = i;
                // The fraction is the first cell's left edge in cell widths: at x 334 with an
                // offset of 384 and a width of 100 it is -0.5, half a cell off to the left.
                m_anchorFraction = cellW > 0 ? float(x - view.offsetX) / float(cellW) : 0.0f;
            }
            m_cellX[size_t(i)] = x;
            m_cellY[size_t(i)] = 4;
            m_groupStart[size_t(i)] = -1;
        }
        m_newPanelCellX = step * (view.last + 1) + 4;
        m_newPanelCellY = 4;
        // Any later panel would lie under it; it is out of view then.
        if (view.last == count - 1)
            m_thumbnailRenderer->drawPlusSymbol(&canvas, *style, m_newPanelCellX - view.offsetX, m_newPanelCellY, cellW,
                                                cellH);
    }
    QPainter painter(this);
    painter.drawImage(contentsRect(), *m_surface);
    if (pending) {
        *out << "delayedUpdateUI required" << std::endl;
        m_timeline->requestDelayedUpdate();
    }
    lastPanelImageWidth = imageW;
    lastPanelImageHeight = imageH;
}

void QPanelTimelineScrollArea::resizeEvent(QResizeEvent* event) {
    if (m_bar) {
        m_bar->setGeometry(0, height() - 15, width(), 15);
        const int cellW = m_palette->panelWidth();
        if (m_anchorIndex >= 0) {
            const QSignalBlocker blocker(m_bar);
            // Cells may have a new width after the resize, so the scroll is worked out again from
            // the anchor cell and its fraction and not kept in pixels.
            m_bar->setValue(TimelineRules::stripAnchorScroll(cellW, m_anchorIndex, m_anchorFraction));
        }
    }
    updateSurface();
    QPanelScrollAreaBase::resizeEvent(event);
}

void QPanelTimelineScrollArea::wheelEvent(QWheelEvent* event) {
    event->accept();
    int d = event->pixelDelta().y();
    // Pixel deltas are used as they come; a wheel that sends none has its angle converted.
    if (event->pixelDelta().isNull()) d = TimelineRules::wheelPixels(event->angleDelta().y());
    if (d == 0) return;
    const int before = m_bar->value();
    m_bar->setValue(before - d);
    if (m_bandActive && m_bar->value() != before) {
        // The cells moved under a still pointer, so the band's start goes with them: d = -30 takes
        // the bar from 200 to 230 and the start 30 to the left, while the end stays put.
        m_bandStart.rx() += d;
        setSelectionRectEnd(m_bandEnd);
    }
}

bool QPanelTimelineScrollArea::handActive() const { return m_timeline->thumbnailTool == TimelineRules::handTool; }

void QPanelTimelineScrollArea::mousePressEvent(QMouseEvent* event) {
    // The right button is the context menu's, whatever the tool.
    if (!handActive() || event->button() == Qt::RightButton || !isVisible() || !project())
        return QPanelScrollAreaBase::mousePressEvent(event);
    *out << "handToolPress" << std::endl;
    m_handDragging = true;
    m_handLastX = event->position().toPoint().x();
    // A release without a move then starts the glide at zero velocity.
    m_handStep = 0;
    event->accept();
}

void QPanelTimelineScrollArea::setHandCursor(int kind) {
    // Move events arrive in streams; stopping at an unchanged kind keeps the cursor calls to one
    // per change, and popCursor to the times a hand was recorded.
    if (kind == m_handCursor) return;
    m_handCursor = kind;
    Application* app = Application::current();
    std::shared_ptr<CustomCursors> cursors = app ? app->customCursors() : nullptr;
    if (!cursors) return;
    if (kind == 0)
        cursors->popCursor();
    else if (kind == 1)
        cursors->setOpenHandCursor();
    else
        cursors->setClosedHandCursor();
}

void QPanelTimelineScrollArea::mouseMoveEvent(QMouseEvent* event) {
    if (!handActive()) {
        setHandCursor(0);
        return QPanelScrollAreaBase::mouseMoveEvent(event);
    }
    int kind = rect().contains(event->position().toPoint()) ? 1 : 0;
    if (m_handDragging) {
        *out << "handToolMove" << std::endl;
        const int x = event->position().toPoint().x();
        // From x 300 to 312 the step is 12 and the bar goes from 500 to 488. The step is kept
        // because the release turns it into the glide's speed.
        m_handStep = x - m_handLastX;
        m_handLastX = x;
        // The strip moves with the pointer.
        m_bar->setValue(m_bar->value() - m_handStep);
        event->accept();
        kind = 2;
    }
    setHandCursor(kind);
}

void QPanelTimelineScrollArea::leaveEvent(QEvent* event) {
    // The view's own cursor goes with the pointer.
    if (!m_handDragging) setHandCursor(0);
    QPanelScrollAreaBase::leaveEvent(event);
}

void QPanelTimelineScrollArea::mouseReleaseEvent(QMouseEvent* event) {
    if (!handActive() || !m_handDragging) return QPanelScrollAreaBase::mouseReleaseEvent(event);
    *out << "handToolRelease" << std::endl;
    m_handDragging = false;
    event->accept();
    m_glidePosition = float(m_bar->value());
    // The bar runs against the pointer, hence the sign: a last step of 12 gives -12.
    m_glideVelocity = -float(m_handStep);
    QTimer::singleShot(10, this, &QPanelTimelineScrollArea::glide);
}

void QPanelTimelineScrollArea::glide() {
    const std::optional<int> next = PanelViewRules::glideStep(m_bar->value(), m_glidePosition, m_glideVelocity);
    if (!next) return;
    const int before = m_bar->value();
    m_bar->setValue(*next);
    // Stopped by the end of the range.
    if (m_bar->value() == before) return;
    // The whole part comes from the bar and the fraction from the glide, since the bar holds
    // integers: a bar at 40 and a position of 37.25 give 40.25.
    m_glidePosition = float(m_bar->value()) + (m_glidePosition - std::trunc(m_glidePosition));
    QTimer::singleShot(10, this, &QPanelTimelineScrollArea::glide);
}
