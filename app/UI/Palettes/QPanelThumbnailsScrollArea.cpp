/*
 * Turns the project's panels into a scrolled grid of cells, with most of the work done inside the
 * paint event. Wheel and mini map input move the vertical bar, whose value change asks for a
 * repaint. The paint then lays the grid out if its key has changed, settles the scroll position,
 * draws into an off-screen surface and copies that to the widget. Painting, the content height and
 * the mini map share the cell arrays, indexed by panel, so layoutPanels must have filled them
 * first. What one paint saw, such as the anchor cell and the selection, is kept in members to
 * steer the next.
 */
#include "UI/Palettes/QPanelThumbnailsScrollArea.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "DrawSkiaStyle.h"
#include "DrawSkiaThumbnails.h"
#include "DrawSkiaThumbnailsMiniMap.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "ProjectPanelManagerUtils.h"
#include "QuillCoreStreams.h"
#include "UI/Palettes/QPanelThumbnailsPaletteWidget.h"
#include "UI/Palettes/TimelineWorkspace.h"
#include "UI/QApplicationUIServices.h"
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <cmath>

using namespace PanelViewRules;

QPanelThumbnailsScrollArea::QPanelThumbnailsScrollArea(QPanelThumbnailsPaletteWidget* palette)
    : QPanelScrollAreaBase(palette), m_organiser(palette), m_miniMap(std::make_shared<DrawSkiaThumbnailsMiniMap>()) {
    setAcceptDrops(true);
    m_verticalBar = new QScrollBar(Qt::Vertical, this);
    // The inherited pointer and m_verticalBar name the same bar. Its range stays 0 to 0 until the
    // first paint knows the content height.
    m_scrollBar = m_verticalBar;
    m_verticalBar->setRange(0, 0);
    connect(m_verticalBar, &QScrollBar::valueChanged, this, [this] { update(); });
}

QPanelThumbnailsScrollArea::~QPanelThumbnailsScrollArea() = default;

// The pointer is borrowed, not owned: a workspace that was set has to stay alive as long as it is
// set here.
TimelineWorkspace& QPanelThumbnailsScrollArea::timeline() const {
    return m_timeline ? *m_timeline : workspaceTimeline();
}

int QPanelThumbnailsScrollArea::playedPanel() const {
    TimelineWorkspace& playback = timeline();
    return playback.isCanvasPlayback() ? playback.playbackPanelIndex() : -1;
}

// Leaves the old arrays as they are when there is no project or no panel, so callers check the
// panel count before they use the cells.
void QPanelThumbnailsScrollArea::layoutPanels() {
    Project* p = project();
    if (!p || p->panelCount() == 0) return;
    // A null panel keeps its place as nullopt, so that an index into the layout arrays is also the
    // index of the panel in the project.
    std::vector<std::optional<std::string>> names;
    names.reserve(p->panels().size());
    for (const auto& panel : p->panels())
        names.push_back(panel ? std::optional<std::string>(panel->name()) : std::nullopt);
    Application* app = Application::current();
    ProjectPanelManager* manager = app ? app->projectPanelManager() : nullptr;
    NameNumbering numbering;
    if (manager)
        numbering = [utils = manager->utils()](const std::string& name, int& e, int& sc, int& sh, int& pn) {
            utils->getNameNumbering(name, e, sc, sh, pn);
        };
    const int columns =
        gridColumns(width(), m_organiser->miniMapActive(), m_organiser->miniMapRatio(), m_palette->panelWidth());
    GridLayout layout = PanelViewRules::layoutGrid(names, columns, m_palette->panelWidth(), m_palette->panelHeight(),
                                                   m_organiser->grouping(), p->numSchemePadding(), numbering);
    m_cellX = std::move(layout.cellX);
    m_cellY = std::move(layout.cellY);
    m_groupStart = std::move(layout.groupStart);
    m_groupHeaders.clear();
    for (const std::string& header : layout.groupHeaders) m_groupHeaders.push_back(QString::fromStdString(header));
    m_groupHeaderY = std::move(layout.groupHeaderY);
    m_groupNumbers = std::move(layout.groupNumbers);
    // Stored last, from the same inputs the layout has just used; the paint compares against it to
    // skip the layout while nothing has changed.
    m_layoutKey = currentLayoutKey();
}

QPanelThumbnailsScrollArea::LayoutKey QPanelThumbnailsScrollArea::currentLayoutKey() const {
    // The ratio counts as 0 while the mini map is off, so a change of its scale causes no new
    // layout until it is shown.
    LayoutKey key{width(), m_palette->panelWidth(), m_palette->panelHeight(), m_organiser->grouping(),
                  m_organiser->miniMapActive() ? m_organiser->miniMapRatio() : 0.0f};
    Project* p = project();
    if (p && key.grouping != 0) {
        const std::hash<std::string> hash;
        // Multiplying by 31 makes the order count: hashes 2 and 3 give 2 * 31 + 3 = 65, swapped
        // they give 95. Without that a reorder would leave the group headers where they were.
        for (const auto& panel : p->panels()) key.names = key.names * 31 + (panel ? hash(panel->name()) : 1);
    }
    return key;
}

// Sets the memory of earlier paints to values that mean none. The next paint then finds a key that
// cannot match (width -1), skips the anchor because the cell size is 0, and scrolls to the first
// selected panel it finds. The signals of the bar are blocked, so the reset itself asks for no
// repaint.
void QPanelThumbnailsScrollArea::resetView() {
    resetBaseState();
    m_miniMapDragging = false;
    m_previousGrouping = -1;
    m_previousCellWidth = m_previousCellHeight = 0;
    m_previousCurrentIndex = m_previousFirstSelected = m_previousLastSelected = -1;
    m_anchorIndex = m_anchorOffset = -1;
    m_layoutKey = LayoutKey{};
    const QSignalBlocker blocker(m_verticalBar);
    m_verticalBar->setRange(0, 0);
    m_verticalBar->setValue(0);
}

// Searches from the end for the last panel that has a cell, as a negative y marks one without. A
// last cell at 410 with a height of 190 gives 610, including the gap of 10; no cell at all gives
// 0.
int QPanelThumbnailsScrollArea::contentHeight() const {
    for (auto it = m_cellY.rbegin(); it != m_cellY.rend(); ++it)
        if (*it >= 0) return *it + m_palette->panelHeight() + 10;
    return 0;
}

void QPanelThumbnailsScrollArea::refreshPalette() { m_organiser->updateUI(); }

// The order matters: the layout gives the cell positions, the anchor and the selection then choose
// a scroll value, the bar limits it, and only the limited value is used to find and draw the
// visible cells.
void QPanelThumbnailsScrollArea::paintEvent(QPaintEvent* event) {
    QFrameSkiaSurface::paintEvent(event);
    // Cleared before the early return, so that an empty project leaves no stale visible range
    // behind.
    m_firstVisible = m_lastVisible = -1;
    Project* p = project();
    if (!p || p->panelCount() == 0 || !workspace()) return;
    const int count = int(p->panelCount());
    // Laid out again only when what places the cells changed, never for a
    // scroll.
    if (count != int(m_groupStart.size()) || !(currentLayoutKey() == m_layoutKey)) layoutPanels();
    const int imageW = m_palette->panelImageWidth(), imageH = m_palette->panelImageHeight();
    const int cellW = m_palette->panelWidth(), cellH = m_palette->panelHeight();
    const int strideY = cellH + 10, viewW = width() - 10, H = height();
    int scroll = m_verticalBar->value();

    // While the canvas view plays, the played panel is the current one.
    std::string currentUuid = p->currentPanelUuid();
    TimelineWorkspace& playback = timeline();
    if (playback.isCanvasPlayback()) {
        const int played = playback.playbackPanelIndex();
        const auto& panels = p->panels();
        // The playback index is checked against the panel list before use, since the two come from
        // different objects.
        currentUuid = played >= 0 && played < count && panels[size_t(played)] ? panels[size_t(played)]->uuid() : "";
    }
    const auto& selection = p->currentSelectedPanelsUuids();
    auto isSelected = [&](const std::string& uuid) {
        const auto it = selection.find(uuid);
        // Being in the map is not enough: an entry whose value is false counts as not selected.
        return it != selection.end() && it->second;
    };
    const int pageHeight = H - 4;
    const float content = float(contentHeight());

    // A new cell size or grouping keeps the panel that was at the top where
    // it was.
    if (m_previousCellWidth != 0 && m_previousCellHeight != 0 &&
        (cellW != m_previousCellWidth || cellH != m_previousCellHeight ||
         m_organiser->grouping() != m_previousGrouping) &&
        m_anchorIndex != -1) {
        *out << m_anchorIndex << " " << count << std::endl;
        // The offset is the anchor's distance from the top of the view at the last paint. A cell
        // at 500 seen with scroll 480 has offset 20; if it now lies at 900, the scroll becomes
        // 880. An anchor index beyond the last panel asks for a huge value, which the limits below
        // bring back to the end of the content.
        scroll = m_anchorIndex < count ? m_cellY[size_t(m_anchorIndex)] - m_anchorOffset : 9999999;
        if (content - float(H) > 0 && float(scroll) >= content - float(H)) scroll = int(content - float(H));
    }
    // Updated only after the comparison above, which needs the values of the previous paint.
    m_previousCellWidth = cellW;
    m_previousCellHeight = cellH;
    m_previousGrouping = m_organiser->grouping();

    int currentIndex = -1, firstSelected = -1, lastSelected = -1;
    // While a text editor is open, the edited panel stands in for both the current panel and the
    // selection, so the view follows it.
    const int edited = m_editorKind != 0 ? p->panelIdx(m_editedPanelUuid) : -1;
    if (edited >= 0) {
        currentIndex = firstSelected = lastSelected = edited;
    } else {
        for (int i = 0; i < count && currentIndex < 0; ++i) {
            const auto& panel = p->panels()[size_t(i)];
            if (!panel) continue;
            if (isSelected(panel->uuid())) {
                lastSelected = i;
                if (firstSelected < 0) firstSelected = i;
            }
            if (panel->uuid() == currentUuid) currentIndex = i;
        }
    }
    // Keep the current panel and the selection in view as they change.
    if (firstSelected >= 0 && lastSelected >= 0) {
        const auto y = [&](int i) { return m_cellY[size_t(i)]; };
        // With no earlier selection to compare with, the first selected cell goes 10 pixels below
        // the top.
        if (m_previousFirstSelected == -1 || m_previousLastSelected == -1) {
            scroll = y(firstSelected) - 10;
        } else if (currentIndex != m_previousCurrentIndex && currentIndex >= 0) {
            // A cell too low is moved up until it and its gap just fit. With a view height of 600,
            // cell height 190, stride 200 and scroll 0, a cell at 450 is past the limit of 400, so
            // the scroll becomes 450 - 600 + 190 + 10 = 50.
            if (y(currentIndex) >= scroll - strideY + H)
                scroll = y(currentIndex) - H + cellH + 10;
            else if (y(currentIndex) < scroll)
                scroll = y(currentIndex) - 10;
        } else if (firstSelected != m_previousFirstSelected || lastSelected != m_previousLastSelected) {
            // The earlier indices may lie beyond the end once panels have been removed, so they
            // are checked before they index the cell array. The view moves only in the direction
            // in which that end of the selection moved.
            if (m_previousLastSelected < count && y(lastSelected) > y(m_previousLastSelected) &&
                y(lastSelected) >= scroll - strideY + H)
                scroll = y(lastSelected) - H + cellH + 10;
            else if (m_previousFirstSelected < count && y(firstSelected) < y(m_previousFirstSelected) &&
                     y(firstSelected) < scroll)
                scroll = y(firstSelected) - 10;
        }
        m_previousCurrentIndex = currentIndex;
        m_previousFirstSelected = firstSelected;
        m_previousLastSelected = lastSelected;
    }
    {
        // The bar's value change is connected to update(), so without the blocker setting it here
        // would ask for another paint from within this one.
        const QSignalBlocker blocker(m_verticalBar);
        m_verticalBar->setRange(0, std::max(0, int(content - float(pageHeight))));
        m_verticalBar->setPageStep(pageHeight);
        m_verticalBar->setValue(scroll);
    }
    // Read back because the bar limits the value to its range: with a content of 2000 and a height
    // of 600 the largest scroll is 2000 - 596 = 1404.
    scroll = m_verticalBar->value();
    const VisibleRange range = gridVisibleRange(m_cellX, m_cellY, scroll, strideY, H);
    m_firstVisible = range.first;
    m_lastVisible = range.last;
    // Remembered for the next paint, which uses it if the cell size or the grouping has changed by
    // then.
    m_anchorIndex = range.anchor >= 0 ? range.anchor : 0;
    m_anchorOffset = m_anchorIndex < int(m_cellY.size()) ? m_cellY[size_t(m_anchorIndex)] - scroll : 0;
    m_viewOffsetX = 0;
    m_viewOffsetY = scroll;
    // The editors can be placed only now that the scroll position is final.
    if (m_editorKind != 0) placeTextEditors(m_previousCurrentIndex);

    updateSurface();
    if (!m_surface) return;
    const std::shared_ptr<DrawSkiaStyle> style = QApplicationUIServices::currentDrawSkiaStyle();
    const float ratio = pixelRatio();
    bool pending = false;
    {
        QPainter canvas(m_surface.get());
        // Source mode replaces the old pixels instead of blending with them, so nothing of the
        // last frame shows through a translucent background.
        canvas.setCompositionMode(QPainter::CompositionMode_Source);
        canvas.fillRect(m_surface->rect(), style->backgroundColor());
        canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
        canvas.scale(ratio, ratio);

        const DrawSkiaThumbnails::Settings settings = thumbnailSettings(1);
        // The sizes compared here are those of the last completed paint, stored at the end;
        // previews made for another image size are dropped before any cell is drawn.
        if (imageW != m_lastImageWidth || imageH != m_lastImageHeight)
            m_thumbnailRenderer->clearPanelThumbanailPreviews();

        // Every second group is shaded from its header strip down.
        const int groups = int(m_groupHeaderY.size());
        int previous = 0;
        for (int i = 0; i <= groups; ++i) {
            // Step i closes group i - 1, whose header strip is the 25 pixels above its header y.
            // With headers at 25 and 625, scroll 100 and height 600, step 1 ends at 500 and step 2
            // shades 500 to 600. The extra step after the last header uses H + 25, so the last
            // group reaches the bottom of the view.
            const int e = (i < groups ? m_groupHeaderY[size_t(i)] : H + scroll + 25) - scroll;
            const int top = i == 0 ? 0 : previous;
            if (i >= 2 && i % 2 == 0)
                canvas.fillRect(QRect(QPoint(0, top), QPoint(viewW, e - 25)), style->alternateBandColor());
            if (i >= 1 && top != 0) {
                canvas.setPen(QColor(200, 200, 200, 45));
                canvas.drawLine(0, top, viewW, top);
            }
            previous = e - 25;
        }
        QFont font(style->typeface());
        font.setPixelSize(12);
        font.setHintingPreference(QFont::PreferFullHinting);
        canvas.setFont(font);
        canvas.setPen(style->textColor());
        canvas.setRenderHint(QPainter::TextAntialiasing);
        for (size_t i = 0; i < m_groupHeaders.size() && i < m_groupHeaderY.size(); ++i)
            canvas.drawText(5, m_groupHeaderY[i] - scroll - 9, m_groupHeaders[i]);

        // A first index of -1 means that no cell is visible, and the loop then does not run.
        for (int i = m_firstVisible; i >= 0 && i <= m_lastVisible && i < count; ++i) {
            const auto& panel = p->panels()[size_t(i)];
            if (!panel || m_cellX[size_t(i)] < 0) continue;
            // The compound assignment calls drawPanel for each cell even after an earlier one has
            // reported pending.
            pending |= m_thumbnailRenderer->drawPanel(&canvas, panel, p, settings, *style, i == currentIndex,
                                                      isSelected(panel->uuid()), ratio, m_cellX[size_t(i)],
                                                      m_cellY[size_t(i)] - scroll, cellW, cellH, imageW, imageH);
        }
        if (m_organiser->miniMapActive()) drawMiniMap(canvas, scroll, viewW);
    }
    QPainter painter(this);
    painter.drawImage(contentsRect(), *m_surface);
    m_lastImageWidth = imageW;
    m_lastImageHeight = imageH;
    // A cell whose picture is not ready yet is drawn again shortly.
    if (pending) {
        *out << "delayedUpdateUI required" << std::endl;
        // The palette is the context object, so the call is dropped if it is destroyed within the
        // 200 ms.
        QTimer::singleShot(200, m_organiser, &QPanelThumbnailsPaletteWidget::delayedUpdateUI);
    }
}

// ---- Mini map -----------------------------------------------------------------------

QRect QPanelThumbnailsScrollArea::miniMapRect() const {
    const int w = int(m_organiser->miniMapRatio() * float(width()));
    return QRect(width() - w, 0, w, height());
}

int QPanelThumbnailsScrollArea::miniMapToViewY(int y) const {
    const int viewW = width() - 10;
    return m_miniMap->mapToViewY(m_cellY, viewW, height(), m_verticalBar->value(), 0,
                                 int(m_organiser->miniMapRatio() * float(viewW)), height(), m_palette->panelHeight(), y,
                                 true);
}

void QPanelThumbnailsScrollArea::drawMiniMap(QPainter& painter, int scroll, int viewW) {
    // The strip ends at viewW: with 990 and a ratio of 0.05 it is 49 wide and starts at 941.
    const int w = int(m_organiser->miniMapRatio() * float(viewW));
    m_miniMap->drawMiniMap(&painter, project(), m_cellX, m_cellY, m_groupStart, viewW, height(), scroll, viewW - w, 0,
                           w, height(), m_palette->panelWidth(), m_palette->panelHeight());
}

void QPanelThumbnailsScrollArea::mousePressEvent(QMouseEvent* event) {
    m_miniMapDragging = false;
    const QPoint pos = event->position().toPoint();
    if (m_organiser->miniMapActive() && miniMapRect().contains(pos)) {
        // The mapped y is relative to the top of the view, so the scroll is added and half the
        // height taken off: scroll 300, mapped 900 and height 600 set the bar to 900.
        const int viewW = width() - 10, scroll = m_verticalBar->value();
        // A press outside the view window centres the view on the pressed
        // place; from there (or from inside the window) it drags.
        if (!m_miniMap->insideViewWindowY(m_cellY, viewW, height(), scroll, 0,
                                          int(m_organiser->miniMapRatio() * float(viewW)), height(),
                                          m_palette->panelHeight(), pos.y()))
            m_verticalBar->setValue(scroll + miniMapToViewY(pos.y()) - height() / 2);
        m_miniMapDragging = true;
        m_lastMiniMapPoint = pos;
        return;
    }
    QPanelScrollAreaBase::mousePressEvent(event);
}

void QPanelThumbnailsScrollArea::scrollByMiniMapDrag(QPoint from, QPoint to) {
    if (from == to) return;
    // Both points are mapped before the bar moves, because the mapping reads the bar's value. If
    // they map to 200 and 350, a bar at 400 goes to 550.
    const int a = miniMapToViewY(from.y()), b = miniMapToViewY(to.y());
    m_verticalBar->setValue(b + m_verticalBar->value() - a);
}

void QPanelThumbnailsScrollArea::mouseMoveEvent(QMouseEvent* event) {
    if (m_miniMapDragging) {
        const QPoint pos = event->position().toPoint();
        scrollByMiniMapDrag(m_lastMiniMapPoint, pos);
        // Each move scrolls only by the step since the last one, so the point must advance with it
        // or the distance would be counted again.
        m_lastMiniMapPoint = pos;
        return;
    }
    QPanelScrollAreaBase::mouseMoveEvent(event);
}

void QPanelThumbnailsScrollArea::mouseReleaseEvent(QMouseEvent* event) {
    *out << "QPanelThumbnailsScrollArea::mouseReleaseEvent " << std::endl;
    if (m_miniMapDragging) {
        const QPoint pos = event->position().toPoint();
        scrollByMiniMapDrag(m_lastMiniMapPoint, pos);
        m_lastMiniMapPoint = pos;
        // Cleared before the base handler runs, which is called after a mini map drag too, so that
        // it finds no selection band open.
        m_bandActive = false;
    }
    m_miniMapDragging = false;
    QPanelScrollAreaBase::mouseReleaseEvent(event);
}

// Pixel deltas are used as they come. Otherwise the angle is scaled by 8/15, so a usual notch of
// 120 scrolls 64 pixels. A positive value lowers the bar, moving towards the start of the grid.
void QPanelThumbnailsScrollArea::wheelEvent(QWheelEvent* event) {
    int d = 0;
    if (!event->pixelDelta().isNull())
        d = event->pixelDelta().y();
    else
        d = int(std::lround(double(event->angleDelta().y()) * 8.0 / 15.0));
    // Accepted even when there is no vertical movement, so the event is not passed on to the
    // parent widget.
    event->accept();
    if (d == 0) return;
    const int before = m_verticalBar->value();
    m_verticalBar->setValue(before - d);
    if (m_bandActive && m_verticalBar->value() != before) {
        // The cells move on screen when the bar does, so the start of an open band is shifted in
        // the same direction and its end is set again to renew the selection.
        m_bandStart.ry() += d;
        setSelectionRectEnd(m_bandEnd);
    }
}

void QPanelThumbnailsScrollArea::resizeEvent(QResizeEvent* event) {
    // The bar sits in no layout and is placed by hand along the right edge. The grid needs no call
    // here: its key holds the width, so the next paint lays it out again.
    m_verticalBar->setGeometry(width() - 15, 0, 15, height());
    QPanelScrollAreaBase::resizeEvent(event);
}
