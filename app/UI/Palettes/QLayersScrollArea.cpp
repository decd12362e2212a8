/*
 * Draws the layers of the current panel as a scrolling list and turns mouse, wheel and drag input
 * on it into layer commands. The renderer both paints the rows and answers which part of which row
 * lies under a point, and both start from the negated scroll bar value, so hits agree with what is
 * drawn. A press stores the element and layer it hit; moves, the release and a row drag act on
 * that stored press. Eye, lock and arrow flips change the layer at once and reach a command on
 * release. Drag moves write the drop target into the palette widget, where the drop reads it.
 */
#include "UI/Palettes/QLayersScrollArea.h"
#include "Application.h"
#include "Canvas.h"
#include "CanvasToolsSettings.h"
#include "Command.h"
#include "DrawSkiaCanvasLayers.h"
#include "DrawSkiaStyle.h"
#include "Layer.h"
#include "LayerPropertyCommands.h"
#include "LayerText.h"
#include "Panel.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "ReorderLayersCommands.h"
#include "SimpleImage.h"
#include "UI/Palettes/LayersDragPayload.h"
#include "UI/Palettes/QLayerContextMenu.h"
#include "UI/Palettes/QLayersPaletteWidget.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QWorkspaceUIServices.h"
#include "Workspace.h"
#include "G3D/Rect2D.h"
#include <QCoreApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <deque>
#include <ostream>

namespace {

using Element = CanvasLayersElement;

// The press state keeps the element as an int that is reset to 0, so comparisons with the enum go
// through this one cast.
bool is(int element, Element e) { return element == int(e); }

QColor highlight() {
    QApplicationUIServices* services = QApplicationUIServices::current();
    return services ? services->highlightColor() : QColor(255, 157, 0);
}

Workspace* workspace() {
    Application* app = Application::current();
    return app ? app->workspace() : nullptr;
}

bool hasWorkspaceWidget() {
    Workspace* w = workspace();
    return w && w->qWidget();
}

// Does nothing without a workspace or a command, so callers need not check for either first.
void runCommand(std::shared_ptr<Command> command) {
    Workspace* w = workspace();
    if (w && command) w->runCommand(std::move(command), std::string());
}

// The layer commands the list runs: selection, the three flag changes and
// the reorder of a drop.
std::shared_ptr<Command> selectLayer(const std::string& panelUuid, const std::string& layerUuid) {
    return std::make_shared<SetCurrentLayerCommand>(panelUuid, layerUuid);
}
std::shared_ptr<Command> selectLayers(const std::string& panelUuid, const std::deque<std::string>& layers,
                                      const std::string& current) {
    return std::make_shared<SetCurrentLayerCommand>(panelUuid, layers, current);
}
// The three vectors run in parallel: entry i of each belongs to one layer. Hiding a visible layer
// gives its uuid, false in values and true in oldValues. An element that is neither the eye nor
// the lock becomes a group expand command, so callers must check the element before they come
// here.
std::shared_ptr<Command> changeFlags(int element, const std::string& panelUuid, const std::vector<std::string>& uuids,
                                     const std::vector<bool>& values, const std::vector<bool>& oldValues) {
    if (is(element, Element::Visibility))
        return std::make_shared<SetLayerVisibilityCommand>(panelUuid, uuids, values, oldValues);
    if (is(element, Element::Lock)) return std::make_shared<SetLayerLockedCommand>(panelUuid, uuids, values, oldValues);
    return std::make_shared<SetLayerGroupExpandCommand>(panelUuid, uuids, values, oldValues);
}
std::shared_ptr<Command> reorderLayers(const std::string& panelUuid, const std::string& targetUuid, bool intoGroup,
                                       bool after, const std::vector<std::string>& moved) {
    return std::make_shared<ReorderLayersCommand>(panelUuid, targetUuid, intoGroup, after, moved);
}

// Reads the flag in the layer's own sense. For the lock that is editable(), so true means the
// layer can be edited, and the values stored on a press and handed to the lock command carry that
// sense too. Other elements read as the group's expansion.
bool flagOf(const Layer& layer, int element) {
    if (is(element, Element::Lock)) return layer.editable();
    if (is(element, Element::Visibility)) return layer.visible();
    return layer.groupExpand();
}

// Starts painting on the surface in its own pixels, cleared to the list's
// background and scaled once by the pixel ratio for the row renderer. The
// picture keeps the ratio from its last paint, and a painter would scale by
// that too.
void beginSurface(QPainter& surface, QImage& image, const QColor& background, float ratio) {
    // The ratio must be reset before the painter begins, because QPainter takes its scale from the
    // image at that point. With a ratio of 2 left over and the scale below added, rows would come
    // out four times their size in place of twice.
    image.setDevicePixelRatio(1.0);
    surface.begin(&image);
    // Source mode replaces the old pixels outright, alpha included, so nothing of the previous
    // picture shows through. The fill comes before the scale since image.rect() is in device
    // pixels; the mode then returns to normal blending for the rows.
    surface.setCompositionMode(QPainter::CompositionMode_Source);
    surface.fillRect(image.rect(), background);
    surface.setCompositionMode(QPainter::CompositionMode_SourceOver);
    surface.scale(ratio, ratio);
}

// Halves go away from zero in both directions, 2.5 to 3 and -2.5 to -3, so equal movements up and
// down give equal steps.
int roundHalfAway(double v) { return int(std::lround(v)); }

} // namespace

// The overlay lies on top of the list during a drag, so it lets mouse events through to the list,
// and it has no system background, so the rows stay visible under its translucent fill.
QLayersScrollArea::Overlay::Overlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QLayersScrollArea::Overlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The 15 pixels left free on the right are the width resizeEvent gives the scroll bar.
    const QRect area(0, 0, width() - 15, height());
    QColor fill = highlight();
    QColor edge = fill;
    fill.setAlpha(170);
    edge.setAlpha(255);
    painter.fillRect(area, fill);
    painter.setPen(QPen(edge, 2));
    // A pen 2 wide straddles the line it draws, so the rectangle is pulled in by 1 to keep the
    // whole border inside the area.
    painter.drawRect(area.adjusted(1, 1, -1, -1));
}

// In a list 200 high, y = 190 lies 20 pixels into the lower zone and gives 20 / 4 = 5, and y = 10
// gives -5. The depth is capped at 30, so a pointer beyond the edge still gets 7. The division
// drops fractions, so the innermost 3 pixels of a zone give 0. In a list under 60 high the zones
// overlap and the lower one wins.
int QLayersScrollArea::dragScrollStep(int y, int height) {
    if (height == 0 || y == 0) return 0;
    int d = 0;
    if (y > height - 30)
        d = std::min(y - (height - 30), 30);
    else if (y < 30)
        d = -std::min(30 - y, 30);
    return d / 4;
}

// A pixel delta wins as soon as either of its parts is non-zero, so a purely horizontal one gives
// 0 and the angle is not consulted. An angle of 10 gives 2.67, rounded to 3.
int QLayersScrollArea::wheelStep(const QPoint& pixelDelta, const QPoint& angleDelta) {
    if (!pixelDelta.isNull()) return pixelDelta.y();
    if (!angleDelta.isNull()) return roundHalfAway(angleDelta.y() * 4.0 / 15.0);
    return 0;
}

// The scroll bar and the label editor are children of this widget and are deleted by Qt with it.
// The context menu has no parent and belongs to the unique_ptr.
QLayersScrollArea::QLayersScrollArea(QLayersPaletteWidget* palette)
    : QFrameSkiaSurface(palette), m_layersPalette(palette), m_renderer(std::make_shared<DrawSkiaCanvasLayers>()) {
    setAcceptDrops(true);
    // With this policy Qt emits customContextMenuRequested in place of calling the context menu
    // handler, and the connection below answers that signal.
    setContextMenuPolicy(Qt::CustomContextMenu);
    m_contextMenu = std::make_unique<QLayerContextMenu>(nullptr);
    connect(this, &QWidget::customContextMenuRequested, this, &QLayersScrollArea::setContextMenuRequested);
    setStyleSheet("QFrame { background-color: #222222; } "
                  "QScrollBar::handle:vertical { background-color: #444444; min-width: 4px; border-radius: 2px; "
                  "margin: 1px 1px 1px 3px; }");
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setStyleSheet("QScrollBar::handle:vertical { border-radius: 5px; margin: 2px 2px 2px 2px; }");
    m_labelEditor = new QTextEdit(this);
    m_labelEditor->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The height limit, plain text and hidden scroll bars make the text edit behave as a one-line
    // field. The limit also caps the taller geometry that a double-click asks for.
    m_labelEditor->setMaximumHeight(26);
    m_labelEditor->setAcceptRichText(false);
    m_labelEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_labelEditor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_labelEditor->setStyleSheet("background-color: #323232; color: #c1c1c1; font-size: 10px; border: 1px solid #777;");
    m_labelEditor->hide();
    // The editor's Return key and loss of focus are seen through this filter, which is what
    // commits a rename.
    m_labelEditor->installEventFilter(this);
}

// The filter goes before the hide: hiding an editor that has the focus sends it a FocusOut, and
// eventFilter would then start a rename while this object is being destroyed.
QLayersScrollArea::~QLayersScrollArea() {
    m_labelEditor->removeEventFilter(this);
    m_labelEditor->hide();
}

std::shared_ptr<::Panel> QLayersScrollArea::currentPanel() const {
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    return project ? project->currentPanel() : nullptr;
}

// The list's width without the 15 pixels of the scroll bar.
int QLayersScrollArea::rowWidth() const { return width() - 15; }

// Without a canvas it returns before touching the press state, which then keeps its earlier
// values.
void QLayersScrollArea::hitTest(const QPointF& position, const QPointF& globalPosition) {
    std::shared_ptr<::Panel> panel = currentPanel();
    Canvas* canvas = panel ? panel->canvas(false) : nullptr;
    if (!canvas) return;
    std::string uuid;
    int y = 0;
    const Element element = elementAt(*canvas, position, width() - 12, uuid, y);
    m_pressedElement = int(element);
    m_pressedLayerUuid = uuid;
    // Kept in global coordinates, as mouseMoveEvent measures the drag distance from global
    // positions and startDrag maps the point back into the list for the hot spot.
    m_pressGlobalPos = QPoint(roundHalfAway(globalPosition.x()), roundHalfAway(globalPosition.y()));
}

void QLayersScrollArea::paintEvent(QPaintEvent* event) {
    QFrameSkiaSurface::paintEvent(event);
    Application* app = Application::current();
    if (!hasWorkspaceWidget() || !app || !app->project()) return;
    std::shared_ptr<::Panel> panel = currentPanel();
    if (!panel) return;
    if (panel->canvasLoaded()) {
        // Restarted by every paint: the check runs 250 ms after the latest
        // paint, so it stays out of the way of fast repaints. Made before the
        // canvas lock is taken: no Qt object is made or connected under it.
        if (m_missingPreviewsTimer) {
            // The old timer is cut off and deleted before its successor is made, so at most one
            // check is pending.
            disconnect(m_missingPreviewsTimer, nullptr, this, nullptr);
            delete m_missingPreviewsTimer;
        }
        m_missingPreviewsTimer = new QTimer(this);
        m_missingPreviewsTimer->setInterval(250);
        connect(m_missingPreviewsTimer, &QTimer::timeout, this, &QLayersScrollArea::updateMissingLayerPreviewsTimer);
        m_missingPreviewsTimer->start();
    }
    // The guard lives to the end of the function, so the layers are drawn under the canvas lock.
    // The canvas may still be null, and then just the background is painted.
    PanelSectionGuard<Canvas> guard = panel->lockCanvas(false);
    Canvas* canvas = guard.get();
    updateSurface();
    if (!m_surface) return;
    const float ratio = pixelRatio();
    const std::shared_ptr<DrawSkiaStyle> style = QApplicationUIServices::currentDrawSkiaStyle();
    {
        // The inner block ends this painter before the image's ratio changes and before the image
        // itself is drawn on the widget.
        QPainter surface;
        beginSurface(surface, *m_surface, style->backgroundColor(), ratio);
        int y = -m_scrollBar->value();
        if (canvas)
            m_renderer->draw(&surface, CanvasLayersDrawStyle::List, *style, canvas, canvas->getRootLayerGroup(),
                             rowWidth(), height(), 0, y, ratio, false);
    }
    // With its ratio set, the image is drawn at its logical size: 600 pixels at a ratio of 2 cover
    // 300 units of the widget.
    m_surface->setDevicePixelRatio(ratio);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawImage(contentsRect().topLeft(), *m_surface);
}

// Runs from the timer, when the panel or project may have changed since the paint that started it,
// so each condition is tested again.
void QLayersScrollArea::updateMissingLayerPreviewsTimer() {
    Workspace* w = workspace();
    Application* app = Application::current();
    if (!w || !w->qWidget() || !app || !app->project()) return;
    std::shared_ptr<::Panel> panel = currentPanel();
    if (!panel || !panel->canvasLoaded()) return;
    bool asked = false;
    {
        // The lock is limited to this block, so the repaint is requested after it has been
        // released.
        PanelSectionGuard<Canvas> guard = panel->lockCanvas(false);
        Canvas* canvas = guard.get();
        if (!canvas) return;
        for (int i = 0; i < canvas->layerCount(); ++i) {
            std::shared_ptr<Layer> layer = canvas->getLayer(i);
            if (!layer) continue;
            std::shared_ptr<SimpleImage> thumbnail = layer->thumbnailImage();
            // A thumbnail with no data counts as missing, just like a null one, and is asked for
            // again.
            if (thumbnail && thumbnail->size > 0) continue;
            w->generateLayerPreview(layer);
            asked = true;
        }
    }
    if (asked) update();
}

// A hit on the eye, lock or arrow flips the flag here and returns without calling the base class.
// Other presses just record the hit; whether they become a click or a drag is decided by a later
// move or the release.
void QLayersScrollArea::mousePressEvent(QMouseEvent* event) {
    if (!isVisible()) return;
    hitTest(event->position(), event->globalPosition());
    *out << "QLayersScrollArea::mousePressEvent " << m_pressedElement << " " << m_pressedLayerUuid << std::endl;
    // Taking the focus also ends an open label edit: the editor's FocusOut commits it through
    // eventFilter. This happens before a double-click can store another layer for renaming.
    setFocus(Qt::OtherFocusReason);
    m_toggledLayerUuids.clear();
    m_toggledLayerValues.clear();
    if (is(m_pressedElement, Element::Visibility) || is(m_pressedElement, Element::Lock) ||
        is(m_pressedElement, Element::Expand)) {
        std::shared_ptr<::Panel> panel = currentPanel();
        Canvas* canvas = panel ? panel->canvas(false) : nullptr;
        std::shared_ptr<Layer> layer = canvas ? canvas->getLayer(m_pressedLayerUuid) : nullptr;
        Application* app = Application::current();
        Workspace* w = workspace();
        // The stage layer's lock cannot be flipped. Such a press leaves the toggled list empty, so
        // neither a drag over further rows nor the release acts on it.
        if (layer && !(is(m_pressedElement, Element::Lock) && layer == canvas->getStageLayer())) {
            const bool flag = flagOf(*layer, m_pressedElement);
            // The uuid and the old value are stored before the flip, since the release reads the
            // new value from the layer itself. Hiding a visible layer stores true here and finds
            // false on release.
            m_toggledLayerUuids.push_back(layer->uuid());
            m_toggledLayerValues.push_back(flag);
            if (is(m_pressedElement, Element::Visibility))
                layer->setVisible(!flag);
            else if (is(m_pressedElement, Element::Lock))
                layer->setEditable(!flag);
            else
                layer->setGroupExpand(!flag);
            // A lock change skips the canvas update that visibility and expansion changes ask for.
            if (w && !is(m_pressedElement, Element::Lock)) w->updateCanvasLayer(canvas, layer);
            if (app) app->updateCurrentLayer();
            update();
            return;
        }
    }
    QFrameSkiaSurface::mousePressEvent(event);
}

// The y handed back is the top of the hit row in widget coordinates, with scrolling already taken
// into account, which is why the label editor can be placed at it directly.
CanvasLayersElement QLayersScrollArea::elementAt(Canvas& canvas, const QPointF& position, int width, std::string& uuid,
                                                 int& y) const {
    y = -m_scrollBar->value();
    return m_renderer->currentLayerElement(&canvas, canvas.getRootLayerGroup(), CanvasLayersDrawStyle::List, width,
                                           height(), 0, y, int(position.x()), int(position.y()), uuid, false);
}

void QLayersScrollArea::dragPaint(QMouseEvent* event) {
    std::shared_ptr<::Panel> panel = currentPanel();
    Canvas* canvas = panel ? panel->canvas(false) : nullptr;
    if (!canvas) return;
    std::string uuid;
    int y = 0;
    const Element element = elementAt(*canvas, event->position(), rowWidth(), uuid, y);
    std::shared_ptr<Layer> layer = canvas->getLayer(uuid);
    // The element must match the pressed one, so sliding sideways from the eye to the lock flips
    // no locks. The stage layer is left out for both flags.
    if (!layer || layer == canvas->getStageLayer() || int(element) != m_pressedElement) return;
    // Moves arrive many times over one row. Without this test the flag would flip back and forth
    // for as long as the pointer stays there.
    if (std::find(m_toggledLayerUuids.begin(), m_toggledLayerUuids.end(), uuid) != m_toggledLayerUuids.end()) return;
    // Each row is flipped from its own value and does not take the first row's: dragging over a
    // visible and then a hidden layer leaves them hidden and visible.
    const bool flag = flagOf(*layer, m_pressedElement);
    m_toggledLayerUuids.push_back(uuid);
    m_toggledLayerValues.push_back(flag);
    // mouseMoveEvent calls this for the eye and the lock alone, so the other branch is the lock.
    if (is(m_pressedElement, Element::Visibility)) {
        layer->setVisible(!flag);
        if (Workspace* w = workspace()) w->updateCanvasLayer(canvas, layer);
    } else {
        layer->setEditable(!flag);
    }
    if (Application* app = Application::current()) app->updateCurrentLayer();
    update();
}

void QLayersScrollArea::mouseMoveEvent(QMouseEvent* event) {
    if ((is(m_pressedElement, Element::Lock) || is(m_pressedElement, Element::Visibility)) &&
        !m_toggledLayerUuids.empty())
        dragPaint(event);
    if (is(m_pressedElement, Element::Row) || is(m_pressedElement, Element::Label)) {
        const QPoint global = event->globalPosition().toPoint();
        const float dx = float(global.x() - m_pressGlobalPos.x());
        const float dy = float(global.y() - m_pressGlobalPos.y());
        // The distance is the straight line from the press: 6 across and 6 down is about 8.5 and
        // starts a drag, while exactly 8 in one direction does not yet.
        if (std::sqrt(dx * dx + dy * dy) > dragDistance) {
            // Blocks until the drop, and the press state is cleared by the time it returns.
            startDrag(event);
            return;
        }
    }
    QFrameSkiaSurface::mouseMoveEvent(event);
}

std::string QLayersScrollArea::dragPayload(Canvas& canvas, const std::string& panelUuid) const {
    std::map<std::string, bool>& selection = canvas.currentSelectedtLayerUuids();
    std::vector<LayersDragPayload::Entry> entries;
    const auto pressed = selection.find(m_pressedLayerUuid);
    // Pressing a row outside the selection drags that row alone, even when several others are
    // selected.
    if (selection.size() >= 2 && pressed != selection.end() && pressed->second) {
        // Bottom layer first; the count is what is written, so a selection
        // naming a layer the canvas lacks cannot leave the payload short.
        const auto& layers = canvas.getLayers();
        for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
            if (!*it) continue;
            const auto found = selection.find((*it)->uuid());
            if (found != selection.end()) entries.push_back({panelUuid, found->first, found->second});
        }
    } else {
        entries.push_back({panelUuid, m_pressedLayerUuid, true});
    }
    return LayersDragPayload::write(entries);
}

// Draws into the list's own surface, so startDrag must have called updateSurface and found a
// surface first. What it overwrites is restored by the next paint, which clears and redraws the
// whole surface.
QPixmap QLayersScrollArea::singleRowPicture(const std::shared_ptr<Layer>& layer) {
    const float ratio = pixelRatio();
    const std::shared_ptr<DrawSkiaStyle> style = QApplicationUIServices::currentDrawSkiaStyle();
    {
        QPainter surface;
        beginSurface(surface, *m_surface, style->backgroundColor(), ratio);
        m_renderer->drawLayer(&surface, CanvasLayersDrawStyle::List, CanvasLayersStyle::Current, *style, layer, width(),
                              0, 0, ratio);
    }
    // The copy is taken in device pixels, so the logical row size is multiplied by the ratio and
    // kept within the surface. Setting the same ratio on the pixmap afterwards brings it back to
    // its logical size.
    const QRect top(0, 0, std::min(m_surface->width(), int(float(width()) * ratio)),
                    std::min(m_surface->height(), int(float(DrawSkiaCanvasLayers::rowHeight) * ratio)));
    QPixmap picture = QPixmap::fromImage(m_surface->copy(top));
    picture.setDevicePixelRatio(ratio);
    return picture;
}

// Builds the payload and a picture, then runs the drag to its end. Several selected layers are
// shown as a small box with their count, a single one as a picture of its row.
void QLayersScrollArea::startDrag(QMouseEvent*) {
    *out << "Drag Layer " << std::endl;
    std::shared_ptr<::Panel> panel = currentPanel();
    Canvas* canvas = panel ? panel->canvas(false) : nullptr;
    if (!canvas) return;
    const std::map<std::string, bool>& selection = canvas->currentSelectedtLayerUuids();
    const auto pressed = selection.find(m_pressedLayerUuid);
    const bool several = selection.size() >= 2 && pressed != selection.end() && pressed->second;
    const std::string payload = dragPayload(*canvas, panel->uuid());

    auto drag = new QDrag(this);
    if (several) {
        // This widget is never shown; grab() renders it into a pixmap. It lives on the stack and
        // owns its layout and label, so they go with it.
        QWidget picture;
        auto* layout = new QVBoxLayout(&picture);
        layout->setSpacing(8);
        layout->setContentsMargins(24, 16, 24, 16);
        picture.setStyleSheet("color: rgb(200, 200, 200); background-color: rgb(80, 80, 80); font-size: 10px;");
        layout->addWidget(new QLabel(QString::number(selection.size()) + tr(" Layers"), &picture));
        QPixmap pixmap = picture.grab();
        pixmap.setDevicePixelRatio(pixelRatio());
        drag->setPixmap(pixmap);
        drag->setHotSpot(QPoint(10, 16));
    } else {
        updateSurface();
        if (!m_surface) {
            // Qt disposes of a drag object once exec has run. On this path exec is never reached,
            // so it is deleted by hand.
            delete drag;
            return;
        }
        if (std::shared_ptr<Layer> layer = canvas->getLayer(m_pressedLayerUuid)) {
            drag->setPixmap(singleRowPicture(layer));
            // The hot spot takes the x of the press within the list, so the row picture stays
            // under the pointer where it was gripped.
            drag->setHotSpot(QPoint(mapFromGlobal(m_pressGlobalPos).x(), 16));
        }
    }
    auto* data = new QMimeData;
    data->setData(LayersDragPayload::mimeType, QByteArray::fromStdString(payload));
    drag->setMimeData(data);
    m_dragStarted = true;
    // exec runs its own event loop, so this list's drag and drop handlers, including dropEvent,
    // run before it returns.
    const bool moved = drag->exec(Qt::MoveAction, Qt::MoveAction) == Qt::MoveAction;
    // The drag took the release: the next click starts afresh.
    m_dragStarted = false;
    m_pressedLayerUuid.clear();
    m_pressedElement = 0;
    if (moved)
        if (Application* app = Application::current()) app->updateProject();
}

void QLayersScrollArea::mouseReleaseEvent(QMouseEvent*) {
    m_dragScroll.setStep(0);
    if ((is(m_pressedElement, Element::Lock) || is(m_pressedElement, Element::Visibility) ||
         is(m_pressedElement, Element::Expand)) &&
        !m_toggledLayerUuids.empty()) {
        std::shared_ptr<::Panel> panel = currentPanel();
        Canvas* canvas = panel ? panel->canvas(false) : nullptr;
        if (panel) {
            std::vector<bool> values;
            // The new values are read back from the layers. A layer that is gone gets false, which
            // keeps the vectors equally long.
            for (const std::string& uuid : m_toggledLayerUuids) {
                std::shared_ptr<Layer> layer = canvas ? canvas->getLayer(uuid) : nullptr;
                values.push_back(layer ? flagOf(*layer, m_pressedElement) : false);
            }
            // The flags changed already; the command records them for undo.
            runCommand(changeFlags(m_pressedElement, panel->uuid(), m_toggledLayerUuids, values, m_toggledLayerValues));
        }
    }
    m_toggledLayerUuids.clear();
    m_toggledLayerValues.clear();
    // The selection waits for the release, so pressing one of several selected rows and dragging
    // it leaves the selection whole.
    if (!m_dragStarted && (is(m_pressedElement, Element::Row) || is(m_pressedElement, Element::Label)))
        clickSelection();
    // Cleared only after clickSelection has used it. The second release of a double-click finds 0
    // here, as mouseDoubleClickEvent does not set the press state, and so does not select again.
    m_pressedLayerUuid.clear();
    m_pressedElement = 0;
    m_dragStarted = false;
}

// Works on the layer that is current now, so it has to run before the command that selects another
// one. A start and end of -1 mean no text is selected, and then nothing needs redrawing.
void QLayersScrollArea::clearTextSelectionHighlight(Canvas& canvas) {
    std::shared_ptr<Layer> current = canvas.getCurrentLayer();
    Application* app = Application::current();
    if (!current || current->type() != LayerType::Text || !current->layerText() || !app) return;
    const std::shared_ptr<CanvasToolsSettings>& tools = app->canvasToolsSettings();
    if (tools && (tools->textSelectionStart() != -1 || tools->textSelectionEnd() != -1))
        current->layerText()->setNeedsRedraw(true);
}

void QLayersScrollArea::clickSelection() {
    std::shared_ptr<::Panel> panel = currentPanel();
    Canvas* canvas = panel ? panel->canvas(false) : nullptr;
    Application* app = Application::current();
    if (!canvas || !app) return;
    *out << "Click Layer " << std::endl;
    const std::string previous = canvas->getCurrentLayerUuid();
    std::map<std::string, bool>& selection = canvas->currentSelectedtLayerUuids();
    // Shift keeps what is selected and adds the run between the current and the pressed layer, in
    // either direction: with the current layer at index 5 and a press at 2, layers 2 to 5 are
    // added. The current layer stays current. If either index is -1, nothing happens.
    if (app->shiftModifier()) {
        const int i = canvas->getLayerIdx(previous);
        const int j = canvas->getLayerIdx(m_pressedLayerUuid);
        if (i != -1 && j != -1) {
            std::deque<std::string> layers;
            for (const auto& [uuid, selected] : selection)
                if (selected) layers.push_back(uuid);
            for (int k = std::min(i, j); k <= std::max(i, j); ++k)
                if (std::shared_ptr<Layer> layer = canvas->getLayer(k)) layers.push_back(layer->uuid());
            runCommand(selectLayers(panel->uuid(), layers, previous));
        }
    } else if (app->controlModifier()) {
        // Control flips the pressed layer's membership: with A and B selected and A current,
        // pressing B leaves A, and pressing C gives A, B and C. The current layer itself cannot be
        // taken out this way.
        if (m_pressedLayerUuid != previous && canvas->getLayer(m_pressedLayerUuid)) {
            const auto found = selection.find(m_pressedLayerUuid);
            const bool selected = found != selection.end() && found->second;
            std::deque<std::string> layers;
            for (const auto& [uuid, flag] : selection)
                if (flag && !(selected && uuid == m_pressedLayerUuid)) layers.push_back(uuid);
            if (!selected) layers.push_back(m_pressedLayerUuid);
            runCommand(selectLayers(panel->uuid(), layers, previous));
        }
    } else {
        const bool exists = canvas->getLayer(m_pressedLayerUuid) != nullptr;
        // With an empty selection a click on the current layer changes nothing, so no command is
        // run. With a selection present the click goes ahead even on the current layer, to bring
        // the selection down to that one.
        const bool proceed = selection.empty() ? exists && m_pressedLayerUuid != previous : exists;
        if (proceed) {
            clearTextSelectionHighlight(*canvas);
            runCommand(selectLayer(panel->uuid(), m_pressedLayerUuid));
        }
    }
    // If the canvas is left without a current layer, the earlier one is restored.
    if (canvas->getCurrentLayerUuid().empty()) canvas->setCurrentLayer(previous, true);
}

void QLayersScrollArea::mouseDoubleClickEvent(QMouseEvent* event) {
    std::shared_ptr<::Panel> panel = currentPanel();
    Canvas* canvas = panel ? panel->canvas(false) : nullptr;
    if (!canvas) return;
    std::string uuid;
    int y = 0;
    const Element element = elementAt(*canvas, event->position(), rowWidth(), uuid, y);
    // Remembered for commitRename, which runs later from the event filter and looks the layer up
    // again by this uuid.
    m_labelEditLayerUuid = uuid;
    *out << "QLayersScrollArea::mouseDoubleClickEvent " << int(element) << " " << uuid << std::endl;
    std::shared_ptr<Layer> layer = canvas->getLayer(uuid);
    if (element == Element::Label && layer && layer != canvas->getStageLayer()) {
        int depth = 0;
        for (std::shared_ptr<Layer> parent = layer->parent().lock(); parent; parent = parent->parent().lock()) ++depth;
        // Each parent adds 20 to the left edge and takes 20 off the width, so the right edge stays
        // at width() - 20. With two parents and a list 300 wide, the editor starts at 85 and is
        // 195 wide.
        m_labelEditor->setGeometry(45 + 20 * depth, y, width() - 65 - 20 * depth, 52);
        m_labelEditor->setPlainText(QString::fromStdString(layer->label()));
        m_labelEditor->setFocus(Qt::OtherFocusReason);
        m_labelEditor->selectAll();
        m_labelEditor->show();
        // Asked for again because a hidden widget cannot hold the focus, and the editor was still
        // hidden at the first request.
        m_labelEditor->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWorkspaceUIServices* services = QWorkspaceUIServices::current();
    if (element == Element::Text && hasWorkspaceWidget() && services && layer && layer->type() == LayerType::Text &&
        services->hasCanvasView()) {
        Application* app = Application::current();
        // The layer is made current and the text tool chosen before editing begins; the
        // application's view of layer and tools is refreshed last.
        runCommand(selectLayer(panel->uuid(), uuid));
        if (app) app->canvasToolsSettings()->setCurrentTool(CanvasToolMode::Text);
        services->beginTextEditing(panel, layer);
        if (app) {
            app->updateCurrentLayer();
            app->updateTools();
        }
    }
}

void QLayersScrollArea::commitRename() {
    m_labelEditor->hide();
    std::shared_ptr<::Panel> panel = currentPanel();
    if (!panel || !panel->canvasLoaded()) return;
    // Held through the rename: the palettes it tells take it again on
    // this thread.
    PanelSectionGuard<Canvas> guard = panel->lockCanvas(false);
    Canvas* canvas = guard.get();
    if (!canvas) return;
    // The layer may have been removed while its label was being edited, so it is looked up anew
    // and a null result ends the rename.
    std::shared_ptr<Layer> layer = canvas->getLayer(m_labelEditLayerUuid);
    *out << m_labelEditLayerUuid << " " << static_cast<void*>(layer.get()) << std::endl;
    QWorkspaceUIServices* services = QWorkspaceUIServices::current();
    if (!layer || !services || !hasWorkspaceWidget()) return;
    if (services->renameLayer(layer, m_labelEditor->toPlainText(), false)) {
        *out << "B update()" << std::endl;
        update();
    }
}

bool QLayersScrollArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_labelEditor) return QFrameSkiaSurface::eventFilter(watched, event);
    bool commit = false;
    bool consumed = false;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Moving the focus sends the editor a FocusOut at once, so this filter is entered
            // again and commits within this call. commitRename can therefore run twice for one
            // Return and has to tolerate that.
            setFocus(Qt::OtherFocusReason);
            commit = true;
            // Consuming the key keeps the text edit from inserting a line break. FocusOut is
            // passed on, as the editor needs it for its own state.
            consumed = true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        commit = true;
    }
    *out << "QLayersScrollArea::eventFilter " << int(event->type()) << " " << commit << " " << consumed << std::endl;
    if (commit) commitRename();
    return consumed;
}

void QLayersScrollArea::wheelEvent(QWheelEvent* event) {
    const int step = wheelStep(event->pixelDelta(), event->angleDelta());
    if (step != 0) {
        const int old = m_scrollBar->value();
        m_scrollBar->setValue(old - step);
        // The open editor moves by what the bar really moved, since setValue clamps. At value 10 a
        // step of 32 stops at 0, and the editor goes down by 10, staying on its row.
        if (m_labelEditor->isVisible())
            m_labelEditor->move(m_labelEditor->x(), m_labelEditor->y() + old - m_scrollBar->value());
    }
    // Accepted even when nothing moved, so the wheel does not go on to scroll a parent widget.
    event->accept();
}

void QLayersScrollArea::resizeEvent(QResizeEvent* event) {
    QFrameSkiaSurface::resizeEvent(event);
    updateSurface();
    m_scrollBar->setGeometry(width() - 15, 0, 15, height());
}

void QLayersScrollArea::setContextMenuRequested(const QPoint& position) {
    if (!isVisible()) return;
    hitTest(position, mapToGlobal(position));
    std::shared_ptr<::Panel> panel = currentPanel();
    Canvas* canvas = panel ? panel->canvas(false) : nullptr;
    std::shared_ptr<Layer> layer = canvas ? canvas->getLayer(m_pressedLayerUuid) : nullptr;
    // A right-click inside the selection keeps it, so the menu can act on all of it; a click on
    // another layer selects that one first.
    if (layer && !canvas->currentSelectedtLayerUuids().count(layer->uuid())) {
        clearTextSelectionHighlight(*canvas);
        runCommand(selectLayer(panel->uuid(), layer->uuid()));
    }
    // Reset before the menu opens, because exec blocks and a release that follows must not be
    // taken for a click on the row.
    m_pressedLayerUuid.clear();
    m_pressedElement = 0;
    m_dragStarted = false;
    m_contextMenu->exec(mapToGlobal(position));
}

void QLayersScrollArea::dragEnterEvent(QDragEnterEvent* event) {
    *out << "YdragEnterEvent" << std::endl;
    if (!event->mimeData() || !event->mimeData()->hasFormat(LayersDragPayload::mimeType)) return;
    event->acceptProposedAction();
    // Forgets the target of an earlier drag. dropEvent gives up on an empty target, so a drop
    // needs a place found during this drag.
    m_layersPalette->dropTargetLayerUuid.clear();
    if (!m_dropOverlay) {
        m_dropOverlay = new Overlay(this);
        m_dropOverlay->hide();
    }
    m_dragScroll.setStep(0);
}

void QLayersScrollArea::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData() || !event->mimeData()->hasFormat(LayersDragPayload::mimeType)) return;
    m_dragScroll.setStep(dragScrollStep(roundHalfAway(event->position().y()), height()));
    if (!m_dropOverlay) m_dropOverlay = new Overlay(this);
    // Covers the whole list until the renderer names a place, and is then narrowed to it below.
    m_dropOverlay->setGeometry(rect());
    m_dropOverlay->raise();
    m_dropOverlay->show();
    std::shared_ptr<::Panel> panel = currentPanel();
    Canvas* canvas = panel ? panel->canvas(false) : nullptr;
    G3D::Rect2D place;
    std::string target;
    bool intoGroup = false, after = false;
    int y = -m_scrollBar->value();
    // On success the place, the target layer and whether to go into or after it come from one
    // call, so the indicator and the stored target describe the same drop.
    if (canvas && m_renderer->dragLayerRect(place, target, intoGroup, after, canvas, canvas->getRootLayerGroup(),
                                            CanvasLayersDrawStyle::List, width(), 0, y, int(event->position().x()),
                                            int(event->position().y()), false)) {
        m_dropOverlay->setGeometry(int(place.x0()), int(place.y0()), int(place.width()), int(place.height()));
        m_dropOverlay->show();
        m_layersPalette->dropTargetLayerUuid = target;
        m_layersPalette->dropIntoGroup = intoGroup;
        m_layersPalette->dropAfter = after;
    }
    event->setDropAction(Qt::MoveAction);
}

// Called by the edge scroll timer. A positive step moves down the list, the opposite sign to the
// wheel's. Clamping at either end can leave the value unchanged, and then no repaint is asked for.
void QLayersScrollArea::layerDragScrollBy(int step) {
    if (out) *out << "QLayersScrollArea::layerDragScroll " << step << std::endl;
    const int old = m_scrollBar->value();
    m_scrollBar->setValue(old + step);
    if (m_scrollBar->value() != old) update();
}

void QLayersScrollArea::dragLeaveEvent(QDragLeaveEvent*) {
    *out << "YdragLeaveEvent" << std::endl;
    // Without this the list would go on scrolling after the pointer has left it.
    m_dragScroll.setStep(0);
    if (m_dropOverlay) m_dropOverlay->hide();
}

void QLayersScrollArea::dropEvent(QDropEvent* event) {
    m_dragScroll.setStep(0);
    event->acceptProposedAction();
    if (m_dropOverlay) m_dropOverlay->hide();
    if (!event->mimeData() || !event->mimeData()->hasFormat(LayersDragPayload::mimeType)) return;
    // This is the action exec reports back to startDrag, which refreshes the project when it is a
    // move.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // Lets pending events run, such as the repaint after hiding the overlay. They may change the
    // application's state, so the target and the panel are read after this call.
    QCoreApplication::processEvents();
    if (m_layersPalette->dropTargetLayerUuid.empty()) return;
    std::shared_ptr<::Panel> panel = currentPanel();
    if (!panel) return;
    const QByteArray bytes = event->mimeData()->data(LayersDragPayload::mimeType);
    std::vector<LayersDragPayload::Entry> entries;
    std::string error;
    // A payload that cannot be read is logged with its error and leaves the layers as they are.
    if (!LayersDragPayload::read(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()),
                                 entries, error)) {
        *out << "QLayersScrollArea::dropEvent ! " << error << std::endl;
        return;
    }
    const std::vector<std::string> moved = LayersDragPayload::meantLayers(entries, panel->uuid());
    if (moved.empty()) return;
    runCommand(reorderLayers(panel->uuid(), m_layersPalette->dropTargetLayerUuid, m_layersPalette->dropIntoGroup,
                             m_layersPalette->dropAfter, moved));
}
