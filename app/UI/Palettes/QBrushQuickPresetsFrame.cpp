/*
 * Draws the favourite brushes as a strip of equally sized tiles and handles clicks, renames, drags
 * and drops on them. Neighbouring tiles are m_presetWidth plus m_presetSpacing apart, which ties
 * an index to a position. A press stores the tile, a release selects its brush, and a move of more
 * than 8 pixels starts a drag carrying the brush's uuid. For incoming drags, dragMoveEvent stores
 * m_dropIndex and dropEvent passes it to BrushLibraryEdits. The favourites are fetched anew where
 * they are needed and may be null while loading, so stored indices are checked again before use.
 */
#include "UI/Palettes/QBrushQuickPresetsFrame.h"
#include "Application.h"
#include "BrushFolder.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "CanvasToolsSettings.h"
#include "DrawSkiaBrushPresets.h"
#include "DrawSkiaStyle.h"
#include "QuillCoreStreams.h"
#include "UI/Palettes/BrushLibraryActions.h"
#include "UI/Palettes/BrushLibraryEdits.h"
#include "UI/Palettes/BrushPrompts.h"
#include "UI/Palettes/BrushesDragPayload.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QWidgetUtils.h"
#include "Workspace.h"
#include <QCoreApplication>
#include <QDrag>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <cmath>
#include <ostream>

namespace {

// Null without an application or before the favourites exist; paintEvent then shows the loading
// text and tries again.
std::shared_ptr<BrushPresets> favourites() {
    Application* app = Application::current();
    return app ? app->quickBrushPresets() : nullptr;
}

// A null library or root folder counts as empty, so code past this check may use rootFolder()
// directly.
bool hasChildren(const std::shared_ptr<BrushPresets>& library) {
    return library && library->rootFolder() && library->rootFolder()->sizeBrushPresetBase() > 0;
}

// The favourites in tile order.
std::vector<std::shared_ptr<BrushPreset>> favouriteBrushes(const std::shared_ptr<BrushPresets>& library) {
    // Children that are not brushes are left out, so entry k is the kth brush, the same count
    // tileAt returns.
    std::vector<std::shared_ptr<BrushPreset>> out;
    if (!hasChildren(library)) return out;
    for (const auto& child : library->rootFolder()->children())
        if (auto brush = std::dynamic_pointer_cast<BrushPreset>(child)) out.push_back(brush);
    return out;
}

// name is written only on success; after a cancelled or empty prompt the caller's text is
// unchanged. Also serves as the callback for dropOnFavourite.
bool askShortName(std::string& name) {
    QString text = QString::fromStdString(name);
    if (!BrushPrompts::current().askText(BrushLibraryActions::productName() +
                                             QObject::tr(": New Brush abbreviated name"),
                                         QObject::tr("Name: "), text) ||
        text.isEmpty())
        return false;
    name = text.toStdString();
    return true;
}

} // namespace

// presetWidth and presetHeight are the size of one tile in logical pixels, not of the frame.
QBrushQuickPresetsFrame::QBrushQuickPresetsFrame(QWidget* parent, int presetWidth, int presetHeight)
    : QFrameSkiaSurface(parent), m_drawer(std::make_shared<DrawSkiaBrushPresets>()), m_presetWidth(presetWidth),
      m_presetHeight(presetHeight) {
    setAcceptDrops(true);
    setStyleSheet("\tborder-radius: 8px;\n\tbackground-color: rgba(0,0,0,0);\n");
}

QBrushQuickPresetsFrame::~QBrushQuickPresetsFrame() = default;

void QBrushQuickPresetsFrame::setPresetWidth(int width) {
    // An unchanged width costs no repaint. A new one changes the tiles only; the frame keeps its
    // size.
    if (width == m_presetWidth) return;
    m_presetWidth = width;
    update();
}

void QBrushQuickPresetsFrame::setPresetHeight(int height) {
    if (height == m_presetHeight) return;
    m_presetHeight = height;
    update();
}

void QBrushQuickPresetsFrame::initTooltips() {
    QString html;
    // Fills html, which is stored as What's This help rather than as the widget's tooltip;
    // tooltips for shortened labels are answered in event().
    toolTipHtml(html, tr("Favourite Brush Preset Brush"), tr(""), tr(""));
    setWhatsThis(html);
}

// Returns the brush count before the tile that holds the point, or -1 for an empty strip, a gap or
// the space after the last tile.
int QBrushQuickPresetsFrame::tileAt(const QPoint& position) const {
    auto library = favourites();
    if (!hasChildren(library)) return -1;
    int k = 0;
    for (const auto& child : library->rootFolder()->children()) {
        if (!std::dynamic_pointer_cast<BrushPreset>(child)) continue;
        // Uses the renderer's own tile geometry, so the hit area follows what is drawn.
        if (DrawSkiaBrushPresets::favoriteRect(k, m_presetWidth, m_presetHeight).contains(position)) return k;
        ++k;
    }
    return -1;
}

// The tile's area drawn in by a pixel or so, for drop tests and the highlight. With tiles of 60 by
// 40 and a spacing of 4, k = 2 gives x = 2 * 64 + 1 = 129, y = 1, width 58 and height 37.
QRect QBrushQuickPresetsFrame::dropRect(int k) const {
    return QRect(k * (m_presetWidth + m_presetSpacing) + 1, 1, m_presetWidth - 2, m_presetHeight - 3);
}

// Reports the labels as painted, using the same tile and label geometry as the tooltip. Empty when
// no drawing style is available.
std::vector<LayoutAudit::DrawnText> QBrushQuickPresetsFrame::drawnTexts() const {
    std::vector<LayoutAudit::DrawnText> out;
    const auto style = QApplicationUIServices::currentDrawSkiaStyle();
    if (!style) return out;
    const auto brushes = favouriteBrushes(favourites());
    for (size_t k = 0; k < brushes.size(); ++k) {
        const QRect tile = DrawSkiaBrushPresets::favoriteRect(int(k), m_presetWidth, m_presetHeight);
        // Stops at the first tile that is not wholly inside the frame; if the third is cut off,
        // two entries are returned.
        if (!rect().contains(tile)) break;
        const auto label = DrawSkiaBrushPresets::favoriteLabel(*style, *brushes[k], tile);
        // The last field repeats the whole label only when it was shortened, which is when event()
        // offers it as a tooltip.
        out.push_back({label.shown, label.whole, QRectF(label.rect), qreal(label.width),
                       label.shown == label.whole ? QString() : label.whole});
    }
    return out;
}

bool QBrushQuickPresetsFrame::event(QEvent* event) {
    // A tile whose label is elided tells the whole; elsewhere the strip's
    // holder gives its help.
    if (event->type() == QEvent::ToolTip) {
        // The cast relies on the type test above: Qt sends ToolTip events as QHelpEvent.
        const auto* help = static_cast<QHelpEvent*>(event);
        const int k = tileAt(help->pos());
        const auto style = QApplicationUIServices::currentDrawSkiaStyle();
        const auto brushes = favouriteBrushes(favourites());
        // tileAt and favouriteBrushes each fetch the library themselves, so the index is checked
        // against this list.
        if (k >= 0 && size_t(k) < brushes.size() && style) {
            const QRect tile = DrawSkiaBrushPresets::favoriteRect(k, m_presetWidth, m_presetHeight);
            const auto label = DrawSkiaBrushPresets::favoriteLabel(*style, *brushes[size_t(k)], tile);
            if (label.shown != label.whole) {
                // Passing the tile's rectangle makes Qt hide the tip once the cursor leaves that
                // tile.
                QToolTip::showText(help->globalPos(), label.whole, this, tile);
                return true;
            }
        }
    }
    // Everything else must reach the base class, which dispatches to the paint, mouse and drag
    // handlers below.
    return QFrameSkiaSurface::event(event);
}

// The tiles are drawn into m_surface first and then copied to the widget in one step.
void QBrushQuickPresetsFrame::paintEvent(QPaintEvent* event) {
    QFrameSkiaSurface::paintEvent(event);
    Application* app = Application::current();
    if (!app || !app->workspace() || !app->workspace()->qWidget() || !app->project()) return;
    auto library = favourites();
    if (!library) {
        QPainter painter(this);
        QFont font("Arial");
        font.setPixelSize(12);
        painter.setFont(font);
        painter.setPen(QColor(100, 100, 100, 255));
        painter.drawText(20, 20, tr("Loading Brushes..."));
        // Repeats itself: the update leads back here, and while the favourites are still null
        // another 200 ms timer starts. With this as context, Qt drops the call if the frame is
        // destroyed. qOverload<> picks the update() without arguments.
        QTimer::singleShot(200, this, qOverload<>(&QWidget::update));
        return;
    }
    updateSurface();
    if (!m_surface) return;
    const float ratio = pixelRatio();
    {
        QPainter canvas(m_surface.get());
        // Filled on every paint, which also wipes the drag picture mouseMoveEvent leaves in the
        // surface. An empty strip shows just this background.
        canvas.fillRect(m_surface->rect(), QColor(50, 50, 50));
        canvas.scale(ratio, ratio);
        // The last argument is the pressed tile, or -1 while nothing is pressed.
        if (hasChildren(library))
            m_drawer->drawBrushFavorites(*QApplicationUIServices::currentDrawSkiaStyle(), &canvas, library,
                                         m_presetWidth, m_presetHeight, ratio, m_pressed ? m_pressedIndex : -1);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawing into a rectangle scales the device-pixel surface back to the widget's logical size.
    painter.drawImage(contentsRect(), *m_surface);
}

void QBrushQuickPresetsFrame::resizeEvent(QResizeEvent* event) {
    QFrameSkiaSurface::resizeEvent(event);
    updateSurface();
    // A fresh renderer, so nothing the former one gathered at the old size is carried over.
    m_drawer = std::make_shared<DrawSkiaBrushPresets>();
}

void QBrushQuickPresetsFrame::mousePressEvent(QMouseEvent* event) {
    *out << "QBrushQuickPresetsFrame::mousePressEvent" << std::endl;
    // Takes the keyboard focus even when the strip is empty or the press misses a tile.
    setFocus(Qt::OtherFocusReason);
    if (!hasChildren(favourites())) return;
    m_pressedIndex = -1;
    m_pressed = false;
    const int hit = tileAt(event->position().toPoint());
    if (hit >= 0) {
        m_pressed = true;
        // Global, because mouseMoveEvent compares it with a global position.
        m_pressGlobalPos = event->globalPosition().toPoint();
        m_pressedIndex = hit;
        // The x is taken relative to the tile, for the drag's hot spot: with tiles 64 apart, a
        // press at x = 140 on tile 2 gives 140 - 128 = 12.
        m_pressLocalPos = QPoint(event->position().toPoint().x() - hit * (m_presetWidth + m_presetSpacing),
                                 event->position().toPoint().y());
        // Repaints with the pressed index passed to the renderer.
        update();
    }
    QWidget::mousePressEvent(event);
}

void QBrushQuickPresetsFrame::mouseReleaseEvent(QMouseEvent* event) {
    *out << "QBrushQuickPresetsFrame::mouseReleaseEvent " << m_pressed << " " << m_dragging << " " << m_pressedIndex
         << std::endl;
    auto library = favourites();
    if (!library) return;
    // Only a press that did not become a drag selects a brush.
    if (m_pressed && !m_dragging && m_pressedIndex != -1) {
        Application* app = Application::current();
        // The favourites may have shrunk since the press, so the index is checked again; the cast
        // gives null for a child that is not a brush.
        auto favourite =
            hasChildren(library) && m_pressedIndex < library->rootFolder()->sizeBrushPresetBase()
                ? std::dynamic_pointer_cast<BrushPreset>(library->rootFolder()->getBrushPresetBase(m_pressedIndex))
                : nullptr;
        if (!favourite || !app) return;
        // The returned string goes into the recorded usage event together with the brush's label.
        const std::string segment = BrushLibraryEdits::selectBrush(*app->canvasToolsSettings(), *favourite);
        if (QApplicationUIServices* services = QApplicationUIServices::current())
            services->recordEvent("BrushQuickPresets", segment, favourite->label());
        app->updateTools();
    }
    m_pressed = m_dragging = false;
    update();
    QWidget::mouseReleaseEvent(event);
}

void QBrushQuickPresetsFrame::mouseDoubleClickEvent(QMouseEvent* event) {
    *out << "QBrushQuickPresetsFrame::mouseDoubleClickEvent" << std::endl;
    auto library = favourites();
    if (!hasChildren(library)) return;
    // The first click has already selected the brush; clearing the press keeps the second release
    // from selecting it again.
    m_pressedIndex = -1;
    m_pressed = false;
    const int hit = tileAt(event->position().toPoint());
    if (hit < 0) return;
    auto favourite = std::dynamic_pointer_cast<BrushPreset>(library->rootFolder()->getBrushPresetBase(hit));
    if (!favourite) return;
    // The prompt works on the abbreviated label, so the brush's full label stays as it is.
    std::string name = favourite->abbreviatedLabel();
    if (!askShortName(name)) return;
    favourite->setAbbreviatedLabel(name);
    // Marks the favourites for saving once the new name is set; cancelling the prompt never gets
    // here.
    library->setNeedSave();
    if (Application* app = Application::current()) app->updateTools();
}

void QBrushQuickPresetsFrame::mouseMoveEvent(QMouseEvent* event) {
    auto library = favourites();
    if (!library) return;
    const QPoint d = event->globalPosition().toPoint() - m_pressGlobalPos;
    // Without a press, or within 8 pixels of it, the move goes to the base class. An offset of (5,
    // 6) is about 7.8 and is still a click, (6, 6) is about 8.5 and starts the drag.
    if (!m_pressed || m_pressedIndex == -1 || std::sqrt(float(d.x() * d.x() + d.y() * d.y())) <= 8.0f) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    *out << "Drag quickBrushPreset " << std::endl;
    if (!hasChildren(library) || m_pressedIndex >= library->rootFolder()->sizeBrushPresetBase()) return;
    auto favourite = std::dynamic_pointer_cast<BrushPreset>(library->rootFolder()->getBrushPresetBase(m_pressedIndex));
    if (!favourite) return;
    // Changed before exec() runs its event loop, so later moves cannot start another drag.
    m_pressed = false;
    m_dragging = true;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setData(BrushesDragPayload::mimeType,
                  QByteArray::fromStdString(BrushesDragPayload::write(favourite->uuid())));
    // The drag takes ownership of the data here.
    drag->setMimeData(data);
    updateSurface();
    // A tile height of 0 would give an empty picture, so the drag then goes without one.
    if (m_surface && m_presetHeight != 0) {
        const float ratio = pixelRatio();
        {
            QPainter canvas(m_surface.get());
            // The surface serves as scratch space: the tile is drawn alone at its origin, over
            // whatever the strip had there.
            canvas.fillRect(m_surface->rect(), QColor(70, 70, 70));
            canvas.scale(ratio, ratio);
            m_drawer->drawBrushFavorite(*QApplicationUIServices::currentDrawSkiaStyle(), &canvas, favourite, 0, 0,
                                        m_presetWidth, m_presetHeight, ratio, true);
        }
        // One whole tile; copy() fills what lies beyond a narrower strip with 0.
        const int w = int(float(m_presetWidth) * ratio) + 1;
        const int h = int(float(m_presetHeight) * ratio);
        QImage image = m_surface->copy(0, 0, w, h);
        // Makes the picture appear at the tile's logical size instead of its pixel size.
        image.setDevicePixelRatio(ratio);
        drag->setPixmap(QPixmap::fromImage(image));
    }
    // Holds the picture at the point that was pressed; y is limited to the tile's height because
    // the frame may be taller.
    drag->setHotSpot(QPoint(m_pressLocalPos.x(), std::min(m_pressLocalPos.y(), m_presetHeight)));
    // Schedules a repaint, since the surface now holds the drag picture instead of the strip.
    update();
    // Blocks until the drag ends. Only a completed move updates the project.
    if (drag->exec(Qt::MoveAction, Qt::MoveAction) == Qt::MoveAction)
        if (Application* app = Application::current()) app->updateProject();
}

void QBrushQuickPresetsFrame::dragEnterEvent(QDragEnterEvent* event) {
    *out << "QBrushQuickPresetsFrame::dragEnterEvent" << std::endl;
    if (!event->mimeData() || !event->mimeData()->hasFormat(BrushesDragPayload::mimeType)) return;
    event->acceptProposedAction();
    // Built on the first suitable drag and reused for later ones.
    if (!m_overlay) m_overlay = new Overlay(this);
    m_overlay->hide();
    // Forgets the previous drag's target, so a drop before any tile was reached is ignored by
    // dropEvent.
    m_dropIndex = -1;
}

void QBrushQuickPresetsFrame::dragLeaveEvent(QDragLeaveEvent*) {
    *out << "QBrushQuickPresetsFrame::dragLeaveEvent" << std::endl;
    if (m_overlay) m_overlay->hide();
}

void QBrushQuickPresetsFrame::dragMoveEvent(QDragMoveEvent* event) {
    *out << "QBrushQuickPresetsFrame::dragMoveEvent" << std::endl;
    auto library = favourites();
    if (!hasChildren(library)) return;
    // A drag over the strip cancels a pending press, so no brush is selected by a later release.
    m_pressedIndex = -1;
    m_pressed = false;
    if (!event->mimeData() || !event->mimeData()->hasFormat(BrushesDragPayload::mimeType)) return;
    bool hit = false;
    const auto& children = library->rootFolder()->children();
    // Ends at the first tile under the cursor. The stored index is the place among the root
    // folder's children, which is also what dropRect is given.
    for (size_t i = 0; i < children.size() && !hit; ++i) {
        if (!std::dynamic_pointer_cast<BrushPreset>(children[i])) continue;
        const QRect rect = dropRect(int(i));
        if (!rect.contains(event->position().toPoint())) continue;
        hit = true;
        if (m_overlay) m_overlay->setGeometry(rect);
        event->setDropAction(Qt::MoveAction);
        event->accept();
        m_dropIndex = int(i);
    }
    if (m_overlay) {
        // The highlight disappears while the cursor is over a gap and returns on the next tile.
        m_overlay->setVisible(hit);
        if (hit) m_overlay->raise();
    }
}

void QBrushQuickPresetsFrame::dropEvent(QDropEvent* event) {
    *out << "QBrushQuickPresetsFrame::dropEvent" << std::endl;
    auto library = favourites();
    if (!library) return;
    event->acceptProposedAction();
    if (m_overlay) m_overlay->hide();
    if (!event->mimeData() || !event->mimeData()->hasFormat(BrushesDragPayload::mimeType)) return;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // Lets pending events run first, such as the repaint after hiding the overlay. The local
    // shared_ptr keeps the favourites alive meanwhile.
    QCoreApplication::processEvents();
    // Copied so that the name prompt, during which other events may arrive, works with a fixed
    // target.
    const int dropIndex = m_dropIndex;
    Application* app = Application::current();
    if (dropIndex == -1 || !app) return;
    std::map<std::string, bool> entries;
    std::string error;
    const QByteArray bytes = event->mimeData()->data(BrushesDragPayload::mimeType);
    // Unreadable or empty data ends the drop without a change.
    if (!BrushesDragPayload::read(bytes.toStdString(), entries, error) || entries.empty()) return;
    // Uses only the first uuid in key order. The brush library is passed as well, since the brush
    // may be dragged from there, and the tools are updated only when the call reports true.
    if (BrushLibraryEdits::dropOnFavourite(*library, app->brushPresets().get(), *app->canvasToolsSettings(),
                                           entries.begin()->first, dropIndex, askShortName))
        app->updateTools();
    if (m_overlay) m_overlay->hide();
}
