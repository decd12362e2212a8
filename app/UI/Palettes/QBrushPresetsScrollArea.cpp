/*
 * Paints the brush library as a scrolling list and turns mouse, wheel and drag events into changes
 * to it. Row rectangles are not kept: painting and the mouse and drag handlers lay them out afresh
 * from the current library, so an index remembered from a press is checked against the new row
 * count before use. paintEvent fits the scroll bar to the rows and stores its value in
 * m_scrollOffset, which hit tests and drop targets then read. A release selects or folds the
 * pressed row, unless a longer move has started a drag. While a drag passes over the list,
 * dragMoveEvent stores the folder and index that dropEvent uses.
 */
#include "UI/Palettes/QBrushPresetsScrollArea.h"
#include "Application.h"
#include "BrushFolder.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "CanvasToolsSettings.h"
#include "DrawSkiaStyle.h"
#include "QuillCoreStreams.h"
#include "UI/Palettes/BrushLibraryActions.h"
#include "UI/Palettes/BrushLibraryEdits.h"
#include "UI/Palettes/BrushDropTarget.h"
#include "UI/Palettes/BrushPrompts.h"
#include "UI/Palettes/BrushesDragPayload.h"
#include "UI/Palettes/QBrushPresetContextMenu.h"
#include "UI/Palettes/QBrushPresetsPaletteWidget.h"
#include "UI/Palettes/QLayersScrollArea.h"
#include "UI/QApplicationUIServices.h"
#include "Workspace.h"
#include <QCoreApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <ostream>

namespace {

// Null when there is no application or it has no library yet; callers treat both as "not loaded"
// and do nothing or show a placeholder.
std::shared_ptr<BrushPresets> library() {
    Application* app = Application::current();
    return app ? app->brushPresets() : nullptr;
}

void updateTools() {
    if (Application* app = Application::current()) app->updateTools();
}

bool hasWorkspaceWidget() {
    Application* app = Application::current();
    return app && app->workspace() && app->workspace()->qWidget() && app->project();
}

// Both points must be in the same coordinate system. An offset of (3, 4) gives 5.
float distance(const QPoint& a, const QPoint& b) {
    const QPoint d = a - b;
    return std::sqrt(float(d.x() * d.x() + d.y() * d.y()));
}

// A name for a node that has none (or a new one): false when cancelled or
// left empty.
bool askNodeName(QString& name) {
    // name goes in as the caller's text and comes back as the answer; emptiness is tested only
    // once the prompt has been accepted.
    return BrushPrompts::current().askText(BrushLibraryActions::productName() + QObject::tr(": New Brush Name"),
                                           QObject::tr("Name: "), name) &&
           !name.isEmpty();
}

// width and height are in device pixels and may not exceed the surface, because the wrapper reads
// the surface's memory directly. Keeping the surface's own bytesPerLine lets a smaller size crop
// from the top left corner.
QImage surfaceImage(const QImage& surface, int width, int height, float ratio) {
    // The surface holds premultiplied BGRA bytes; read them as RGBX and swap.
    QImage wrapped(surface.constBits(), width, height, surface.bytesPerLine(), QImage::Format_RGBX8888);
    // The swap writes a new image, so the result stays valid when the surface is painted over
    // later.
    QImage image = wrapped.rgbSwapped();
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace

QBrushPresetsScrollArea::QBrushPresetsScrollArea(QBrushPresetsPaletteWidget* palette)
    : QFrameSkiaSurface(palette), m_palette(palette), m_renderer(std::make_shared<DrawSkiaBrushPresets>()) {
    setAcceptDrops(true);
    // With this policy Qt emits customContextMenuRequested, connected below, instead of calling
    // contextMenuEvent.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &QBrushPresetsScrollArea::setContextMenuRequested);
    m_contextMenu = std::make_unique<QBrushPresetContextMenu>(nullptr, palette);
    setStyleSheet("QFrame { background-color: #222222; } "
                  "QScrollBar::handle:vertical { background-color: #444444; min-width: 4px; border-radius: 2px; "
                  "margin: 1px 1px 1px 3px; }");
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
}

// Defaulted here because the header only forward-declares QBrushPresetContextMenu, and unique_ptr
// needs the complete type to delete it.
QBrushPresetsScrollArea::~QBrushPresetsScrollArea() = default;

int QBrushPresetsScrollArea::listWidth() const { return width(); }

// Painting and hit testing must agree on style, preview mode and width, or an index would name
// another row than the one seen. The rectangles do not include the scroll offset.
void QBrushPresetsScrollArea::layoutRows(const std::shared_ptr<BrushPresets>& presets,
                                         std::vector<DrawSkiaBrushPresets::Row>& rows) const {
    DrawSkiaBrushPresets::layout(presets, BrushPresetsDrawStyle::List, BrushPresetsStyle(m_palette->previewMode),
                                 listWidth(), rows);
}

// Rows are in content coordinates, so the scroll offset is added first: at offset 40, a click at y
// = 10 looks for the row covering y = 50.
int QBrushPresetsScrollArea::hitTest(const std::vector<DrawSkiaBrushPresets::Row>& rows, const QPoint& position) const {
    const QPoint content(position.x(), position.y() + m_scrollOffset);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].rect.contains(content)) return int(i);
    return -1;
}

void QBrushPresetsScrollArea::setContextMenuRequested(const QPoint& pos) {
    if (isVisible()) m_contextMenu->exec(mapToGlobal(pos));
}

// The order matters: the rows give the scroll range, the range may change the offset, and only
// then can the list be drawn at that offset.
void QBrushPresetsScrollArea::paintEvent(QPaintEvent* event) {
    QFrameSkiaSurface::paintEvent(event);
    if (!hasWorkspaceWidget()) return;
    updateSurface();
    if (!m_surface) return;
    auto presets = library();
    if (!presets) {
        QPainter painter(this);
        QFont font("Arial");
        font.setPixelSize(12);
        painter.setFont(font);
        painter.setPen(QColor(100, 100, 100, 255));
        painter.drawText(30, 30, tr("Loading Brushes..."));
        *out << "QBrushPresetsScrollArea delayedUpdateUI required" << std::endl;
        // The palette is the timer's context object, so Qt drops the call if the palette is
        // destroyed within the 200 ms.
        QTimer::singleShot(200, m_palette, &QBrushPresetsPaletteWidget::delayedUpdateUI);
        return;
    }
    std::vector<DrawSkiaBrushPresets::Row> rows;
    layoutRows(presets, rows);
    // QRect::bottom() is the last pixel inside the rectangle, hence the + 1: a last row with top
    // 60 and height 20 has bottom 79, which makes the total 80.
    const int total = rows.empty() ? 0 : rows.back().rect.bottom() + 1;
    {
        // Keeps the bar from emitting valueChanged in the middle of a paint.
        const QSignalBlocker blocker(m_scrollBar);
        const int value = m_scrollBar->value();
        // A total of 500 in a height of 300 scrolls from 0 to 200; a list that fits gets the range
        // 0 to 0.
        m_scrollBar->setRange(0, std::max(0, total - height()));
        m_scrollBar->setPageStep(height());
        m_scrollBar->setValue(value);
    }
    // Read back after the range is set, since the bar clamps: a value of 350 becomes 200 when the
    // range now ends there.
    m_scrollOffset = m_scrollBar->value();
    const float ratio = pixelRatio();
    bool complete = true;
    {
        // The block ends this painter before the surface is drawn into the widget.
        QPainter canvas(m_surface.get());
        canvas.fillRect(m_surface->rect(), QColor(50, 50, 50));
        // The surface is in device pixels; scaling lets the renderer work in logical ones.
        canvas.scale(ratio, ratio);
        complete = m_renderer->drawBrushPresets(*QApplicationUIServices::currentDrawSkiaStyle(), &canvas,
                                                BrushPresetsDrawStyle::List, BrushPresetsStyle(m_palette->previewMode),
                                                presets, -m_scrollOffset, listWidth() - scrollBarWidth, ratio);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(contentsRect(), *m_surface);
    if (!complete) {
        *out << "QBrushPresetsScrollArea delayedUpdateUI required" << std::endl;
        // What was drawn is already on screen; a false result from the renderer only asks the
        // palette for another update.
        QTimer::singleShot(200, m_palette, &QBrushPresetsPaletteWidget::delayedUpdateUI);
    }
}

void QBrushPresetsScrollArea::resizeEvent(QResizeEvent* event) {
    QFrameSkiaSurface::resizeEvent(event);
    updateSurface();
    // No layout manages the bar, so it is pinned to the right edge here: a width of 240 puts it at
    // x = 228.
    m_scrollBar->setGeometry(width() - scrollBarWidth, 0, scrollBarWidth, height());
}

void QBrushPresetsScrollArea::wheelEvent(QWheelEvent* event) {
    const int step = QLayersScrollArea::wheelStep(event->pixelDelta(), event->angleDelta());
    // A positive step scrolls towards the top. The bar clamps the value at both ends.
    if (step != 0) m_scrollBar->setValue(m_scrollBar->value() - step);
    // Accepted even when the step is 0, so the wheel does not also scroll a parent.
    event->accept();
}

void QBrushPresetsScrollArea::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::OtherFocusReason);
    // Cleared before the hit test, so a press on empty space leaves nothing to select or drag.
    m_pressedIndex = -1;
    m_pressed = false;
    if (auto presets = library()) {
        std::vector<DrawSkiaBrushPresets::Row> rows;
        layoutRows(presets, rows);
        const int hit = hitTest(rows, event->position().toPoint());
        if (hit >= 0) {
            m_pressed = true;
            // Kept in global coordinates, the same as mouseMoveEvent measures in.
            m_pressPosition = event->globalPosition().toPoint();
            m_pressedIndex = hit;
            m_hotSpot = event->position().toPoint() - QPoint(2, 2);
            update();
        }
    }
    QWidget::mousePressEvent(event);
}

// Selection waits for the release because a press may still turn into a drag.
void QBrushPresetsScrollArea::mouseReleaseEvent(QMouseEvent* event) {
    auto presets = library();
    if (!m_pressed || m_dragging || m_pressedIndex == -1 || !presets) {
        m_pressed = m_dragging = false;
        update();
        QWidget::mouseReleaseEvent(event);
        return;
    }
    std::vector<DrawSkiaBrushPresets::Row> rows;
    layoutRows(presets, rows);
    // The library may have changed since the press, so the index is checked against the fresh
    // rows.
    if (m_pressedIndex < int(rows.size())) {
        const auto& node = rows[size_t(m_pressedIndex)].node;
        Application* app = Application::current();
        if (auto brush = std::dynamic_pointer_cast<BrushPreset>(node); brush && app) {
            const std::string segment = BrushLibraryEdits::selectBrush(*app->canvasToolsSettings(), *brush);
            if (QApplicationUIServices* services = QApplicationUIServices::current())
                services->recordEvent("BrushPresetsPalette", segment, brush->label());
            updateTools();
        } else if (auto folder = std::dynamic_pointer_cast<BrushFolder>(node)) {
            folder->setCollapsed(!folder->collapsed());
            updateTools();
        }
    }
    m_pressed = m_dragging = false;
    m_pressedIndex = -1;
    update();
}

// Qt delivers the first click's press and release before this, so the row has already been
// selected or folded once. Clearing the press makes the release that follows do nothing more.
void QBrushPresetsScrollArea::mouseDoubleClickEvent(QMouseEvent* event) {
    m_pressedIndex = -1;
    m_pressed = false;
    auto presets = library();
    if (!presets) return;
    std::vector<DrawSkiaBrushPresets::Row> rows;
    layoutRows(presets, rows);
    const int hit = hitTest(rows, event->position().toPoint());
    if (hit < 0) return;
    const auto& node = rows[size_t(hit)].node;
    QString name = QString::fromStdString(node->label());
    if (!askNodeName(name)) return;
    node->setLabel(name.toStdString());
    // Reached only after a confirmed, non-empty name; a cancelled prompt leaves label and save
    // state alone.
    presets->setNeedSave();
    updateTools();
}

void QBrushPresetsScrollArea::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed || m_pressedIndex == -1) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Small jitter still counts as a click: an offset of (8, 0) is exactly 8 and stays one, (6, 6)
    // is about 8.5 and starts a drag.
    if (distance(event->globalPosition().toPoint(), m_pressPosition) <= 8.0f) return;
    auto presets = library();
    if (!presets) return;
    std::vector<DrawSkiaBrushPresets::Row> rows;
    layoutRows(presets, rows);
    if (m_pressedIndex >= int(rows.size())) return;
    // The row refers into the local vector, which outlives the call even though startDrag blocks
    // until the drop.
    startDrag(rows[size_t(m_pressedIndex)]);
}

// Borrows m_surface as scratch space for the drag picture, so the list has to be repainted
// afterwards. Returns only when the drag has ended.
void QBrushPresetsScrollArea::startDrag(const DrawSkiaBrushPresets::Row& row) {
    *out << "Drag brushPreset " << row.node->label() << std::endl;
    // Set before exec(), which handles events while it runs, so that further moves cannot start a
    // second drag.
    m_pressed = false;
    m_dragging = true;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    // Only the uuid travels; the drop side looks the node up again.
    data->setData(BrushesDragPayload::mimeType, QByteArray::fromStdString(BrushesDragPayload::write(row.node->uuid())));
    drag->setMimeData(data);
    const int height = row.rect.height();
    if (m_surface) {
        const float ratio = pixelRatio();
        {
            QPainter canvas(m_surface.get());
            canvas.fillRect(m_surface->rect(), QColor(70, 70, 70));
            canvas.scale(ratio, ratio);
            int x = 0, y = 0;
            const auto mode = BrushPresetsStyle(m_palette->previewMode);
            if (auto folder = std::dynamic_pointer_cast<BrushFolder>(row.node))
                m_renderer->drawBrushFolder(*QApplicationUIServices::currentDrawSkiaStyle(), &canvas,
                                            BrushPresetsDrawStyle::List, mode, folder, x, y, listWidth(), ratio, true);
            else if (auto brush = std::dynamic_pointer_cast<BrushPreset>(row.node))
                m_renderer->drawBrushPreset(*QApplicationUIServices::currentDrawSkiaStyle(), &canvas,
                                            BrushPresetsDrawStyle::List, mode, brush, x, y, listWidth(), ratio, true);
        }
        // Clamped to the surface because surfaceImage reads its memory: a list 240 wide at ratio 2
        // wants 480 pixels, but a surface of 400 gives 400.
        const int w = std::min(m_surface->width(), int(float(listWidth()) * ratio));
        const int h = std::min(m_surface->height(), int(float(height) * ratio));
        if (w > 0 && h > 0) drag->setPixmap(QPixmap::fromImage(surfaceImage(*m_surface, w, h, ratio)));
    }
    // The picture hangs from the pressed x but is centred vertically: a row 24 high gives y = 12.
    drag->setHotSpot(QPoint(m_hotSpot.x(), height / 2));
    update();
    // The palette's buttons take drops only while exec() runs.
    m_palette->setButtonsTakeDrops(true);
    const Qt::DropAction result = drag->exec(Qt::MoveAction, Qt::MoveAction);
    m_palette->setButtonsTakeDrops(false);
    // A cancelled drag returns another action and leaves the project alone.
    if (result == Qt::MoveAction)
        if (Application* app = Application::current()) app->updateProject();
}

void QBrushPresetsScrollArea::dragEnterEvent(QDragEnterEvent* event) {
    // Without acceptance here Qt sends no move or drop events for this drag.
    if (!event->mimeData() || !event->mimeData()->hasFormat(BrushesDragPayload::mimeType)) return;
    event->acceptProposedAction();
    if (!m_overlay) m_overlay = new Overlay(this);
    m_overlay->hide();
    m_dropFolder.reset();
    m_dropIndex = -1;
}

void QBrushPresetsScrollArea::dragMoveEvent(QDragMoveEvent* event) {
    m_pressedIndex = -1;
    m_pressed = false;
    // Reset before any early return, so dropEvent cannot use a target from an earlier position.
    m_dropFolder.reset();
    m_dropIndex = -1;
    if (!event->mimeData() || !event->mimeData()->hasFormat(BrushesDragPayload::mimeType)) {
        if (m_overlay) m_overlay->hide();
        return;
    }
    auto presets = library();
    if (!presets) return;
    std::vector<DrawSkiaBrushPresets::Row> rows;
    layoutRows(presets, rows);
    // Folder, index and overlay come from one result, so the highlight shows where the drop will
    // go.
    const BrushDropTarget target =
        BrushDropTarget::find(rows, presets->rootFolder(), m_scrollOffset, size(), event->position().toPoint());
    m_dropFolder = target.folder;
    m_dropIndex = target.index;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    if (m_overlay) {
        m_overlay->setGeometry(target.overlay);
        m_overlay->raise();
        m_overlay->show();
    }
}

void QBrushPresetsScrollArea::dragLeaveEvent(QDragLeaveEvent*) {
    if (m_overlay) m_overlay->hide();
}

void QBrushPresetsScrollArea::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    if (m_overlay) m_overlay->hide();
    if (!event->mimeData() || !event->mimeData()->hasFormat(BrushesDragPayload::mimeType)) return;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // Lets pending events run, such as the repaint after hiding the overlay. Target, library and
    // application are read only afterwards, so they reflect what those events did.
    QCoreApplication::processEvents();
    // Local copies keep the folder alive and the target fixed, even if the members change during
    // the name prompt.
    const std::shared_ptr<BrushFolder> folder = m_dropFolder;
    const int index = m_dropIndex;
    auto presets = library();
    Application* app = Application::current();
    if (!presets || !folder || index == -1 || !app) return;
    std::map<std::string, bool> entries;
    std::string error;
    const QByteArray bytes = event->mimeData()->data(BrushesDragPayload::mimeType);
    if (!BrushesDragPayload::read(bytes.toStdString(), entries, error)) {
        *out << "QBrushPresetsScrollArea::dropEvent " << error << std::endl;
        return;
    }
    if (entries.empty()) return;
    bool fromLibrary = false;
    // Just the first entry is used, which in a std::map is the smallest uuid. The favourites and
    // tool settings are passed too, since a dragged brush need not come from this list;
    // fromLibrary reports back for moveInto.
    auto node = BrushLibraryEdits::findDropped(entries.begin()->first, *presets, app->quickBrushPresets().get(),
                                               *app->canvasToolsSettings(), fromLibrary);
    // Cancelling turns into an empty string, the only way this callback can report it.
    auto askName = [] {
        QString name;
        return askNodeName(name) ? name.toStdString() : std::string();
    };
    if (BrushLibraryEdits::moveInto(*presets, node, fromLibrary, folder, index, askName)) updateTools();
}
