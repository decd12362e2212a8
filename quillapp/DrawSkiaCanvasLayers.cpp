/*
 * Turns a layer tree into a flat list of equal-height rows, paints them and answers which row or
 * drop place a point falls on. Drawing the list, hit testing, drop placement and scroll offsets
 * each flatten the tree afresh through visibleRows, so no row survives from one call to the next.
 * A row's index times rowHeight is its offset from the first row. The y passed by reference goes
 * in as the first row's top and may come back changed, so it has to be set again before the next
 * call. Painting and hit testing share the static rectangle helpers, which keeps them in step.
 */
#include "DrawSkiaCanvasLayers.h"
#include "Canvas.h"
#include "DrawSkiaStyle.h"
#include "Layer.h"
#include "SimpleImage.h"
#include "G3D/Rect2D.h"
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

// Walks the tree in pre-order: a group's row comes directly before those of its children, in
// children() order. A collapsed group still gets its own row, but nothing beneath it is visited.
void appendRows(const std::shared_ptr<Layer>& group, int depth, std::vector<DrawSkiaCanvasLayers::Row>& rows) {
    for (const auto& child : group->children()) {
        if (!child) continue;
        rows.push_back({child, depth});
        if (child->type() == LayerType::Group && child->groupExpand()) appendRows(child, depth + 1, rows);
    }
}

std::shared_ptr<Layer> rootOf(const Canvas* canvas) {
    // The canvas hands its root out by reference only when not const; the
    // renderer only reads it.
    return canvas ? const_cast<Canvas*>(canvas)->getRootLayerGroup() : nullptr;
}

// Normal leaves the switch and takes the style's background, as would a value outside the enum.
QColor rowColor(CanvasLayersStyle style, const DrawSkiaStyle& colours) {
    switch (style) {
        case CanvasLayersStyle::Current: return QColor(72, 92, 124);
        case CanvasLayersStyle::Selected: return QColor(58, 68, 86);
        case CanvasLayersStyle::Normal: break;
    }
    return colours.backgroundColor();
}

void drawEye(QPainter& p, const QRect& box, bool visible, const QColor& ink) {
    const QPointF c = QRectF(box).center();
    if (!visible) {
        QColor dim = ink;
        dim.setAlpha(70);
        p.setPen(QPen(dim, 1.5));
        p.drawLine(QPointF(c.x() - 5, c.y()), QPointF(c.x() + 5, c.y()));
        return;
    }
    QPainterPath eye;
    eye.moveTo(c.x() - 8, c.y());
    // A quadratic curve reaches half its control point's height, so the lids peak 3.5 pixels from
    // the centre line and the pupil of radius 2.5 fits between them.
    eye.quadTo(c.x(), c.y() - 7, c.x() + 8, c.y());
    eye.quadTo(c.x(), c.y() + 7, c.x() - 8, c.y());
    p.setPen(QPen(ink, 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(eye);
    p.setBrush(ink);
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, 2.5, 2.5);
}

void drawLock(QPainter& p, const QRect& box, bool locked, const QColor& ink) {
    const QPointF c = QRectF(box).center();
    QColor colour = ink;
    if (!locked) colour.setAlpha(60);
    p.setPen(QPen(colour, 1.3));
    p.setBrush(Qt::NoBrush);
    // The half arc ends at the middle of this rectangle, 3 pixels above the centre, which is where
    // the body's top edge lies. QPainter counts angles in sixteenths of a degree, hence 180 * 16
    // for the upper half. The open lock shifts the arc right and up, off the body.
    const QRectF shackle(c.x() - 3.5, c.y() - 7, 7, 8);
    if (locked)
        p.drawArc(shackle, 0, 180 * 16);
    else
        p.drawArc(shackle.translated(3, -1), 0, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(c.x() - 5, c.y() - 3, 10, 8), 1.5, 1.5);
}

void drawArrow(QPainter& p, const QRect& box, bool expanded, const QColor& ink) {
    const QPointF c = QRectF(box).center();
    QPainterPath arrow;
    if (expanded) {
        arrow.moveTo(c.x() - 5, c.y() - 3);
        arrow.lineTo(c.x() + 5, c.y() - 3);
        arrow.lineTo(c.x(), c.y() + 4);
    } else {
        arrow.moveTo(c.x() - 3, c.y() - 5);
        arrow.lineTo(c.x() - 3, c.y() + 5);
        arrow.lineTo(c.x() + 4, c.y());
    }
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(arrow);
}

void drawThumbnail(QPainter& p, const QRect& box, const Layer& layer, const QColor& ink) {
    // A checkerboard shows what is transparent.
    for (int ty = 0; ty < box.height(); ty += 5)
        for (int tx = 0; tx < box.width(); tx += 5)
            p.fillRect(QRect(box.x() + tx, box.y() + ty, std::min(5, box.width() - tx), std::min(5, box.height() - ty)),
                       ((tx + ty) / 5) % 2 ? QColor(150, 150, 150) : QColor(110, 110, 110));
    // Holding the shared pointer here matters: the QImage below wraps the pixel buffer without
    // copying it, so the buffer must outlive the drawImage call.
    std::shared_ptr<SimpleImage> thumbnail = layer.thumbnailImage();
    // The buffer has to hold four bytes for each pixel before it is wrapped, since QImage cannot
    // check the length itself. The product is taken in 64 bits so that large dimensions do not
    // overflow int.
    if (thumbnail && thumbnail->data && thumbnail->width > 0 && thumbnail->height > 0 &&
        thumbnail->size >= uint64_t(thumbnail->width) * uint64_t(thumbnail->height) * 4) {
        QImage image(thumbnail->data, thumbnail->width, thumbnail->height, thumbnail->width * 4,
                     QImage::Format_RGBA8888);
        p.drawImage(QRectF(box), image);
    }
    if (layer.type() == LayerType::Text) {
        QFont font = p.font();
        font.setPixelSize(16);
        font.setBold(true);
        p.setFont(font);
        p.setPen(ink);
        p.drawText(box, Qt::AlignCenter, "T");
    } else if (layer.type() == LayerType::Group && !(thumbnail && thumbnail->data)) {
        // Only a group without thumbnail pixels gets this placeholder frame. The half-pixel insets
        // put the one-pixel pen on pixel centres, so the lines stay sharp under antialiasing.
        p.setPen(QPen(ink, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(box).adjusted(12.5, 8.5, -12.5, -6.5));
    }
}

} // namespace

// The root itself gets no row. Clearing first means a null root yields an empty list and not the
// vector's earlier contents.
void DrawSkiaCanvasLayers::visibleRows(const std::shared_ptr<Layer>& root, std::vector<Row>& rows) {
    rows.clear();
    if (root) appendRows(root, 1, rows);
}

// Counts parents until one has none. A layer without a parent would count 0 and is raised to 1, so
// it is laid out like a top-level layer.
int DrawSkiaCanvasLayers::depthOf(const Layer& layer) {
    int depth = 0;
    for (std::shared_ptr<Layer> parent = layer.parent().lock(); parent; parent = parent->parent().lock()) ++depth;
    return std::max(depth, 1);
}

// The label ends two pixels short of the thumbnail. At depth 1 and width 300 it starts at 65 and
// is 242 - 65 = 177 wide; in a narrow or deeply nested row the width stops at 0 instead of going
// negative.
QRect DrawSkiaCanvasLayers::labelRect(int depth, int width) {
    const int left = labelX(depth);
    return QRect(left, 0, std::max(0, thumbnailRect(width).left() - 2 - left), rowHeight);
}

// The first match wins, which settles overlaps when a narrow row pushes the thumbnail over other
// parts. The arrow counts only for groups and the thumbnail only for text layers; on other layers
// those areas fall through, normally to Row.
CanvasLayersElement DrawSkiaCanvasLayers::elementAt(const Layer& layer, int depth, int width, int x, int y) {
    if (x < 0 || x >= width || y < 0 || y >= rowHeight) return CanvasLayersElement::None;
    if (visibilityRect().contains(x, y)) return CanvasLayersElement::Visibility;
    if (lockRect().contains(x, y)) return CanvasLayersElement::Lock;
    if (layer.type() == LayerType::Group && expandRect(depth).contains(x, y)) return CanvasLayersElement::Expand;
    if (layer.type() == LayerType::Text && thumbnailRect(width).contains(x, y)) return CanvasLayersElement::Text;
    if (labelRect(depth, width).contains(x, y)) return CanvasLayersElement::Label;
    return CanvasLayersElement::Row;
}

DrawSkiaCanvasLayers::DrawSkiaCanvasLayers() = default;

DrawSkiaCanvasLayers::~DrawSkiaCanvasLayers() = default;

void DrawSkiaCanvasLayers::draw(QPainter* painter, CanvasLayersDrawStyle drawStyle, const DrawSkiaStyle& style,
                                const Canvas* canvas, const std::shared_ptr<Layer>& root, int width, int height, int x0,
                                int& y, float ratio, bool) {
    if (!painter || !canvas || !root) return;
    std::vector<Row> rows;
    visibleRows(root, rows);
    const std::string& current = canvas->getCurrentLayerUuid();
    const auto& selection = const_cast<Canvas*>(canvas)->currentSelectedtLayerUuids();
    for (const Row& row : rows) {
        const int top = y;
        // Advanced before the visibility test, so that skipped rows still take up space and y ends
        // at the bottom of the whole list.
        y += rowHeight;
        if (top + rowHeight <= 0 || top >= height) continue;
        CanvasLayersStyle look = CanvasLayersStyle::Normal;
        // Being current takes precedence over being selected. A selection entry counts only when
        // its mapped value is true, so a uuid that is present but false draws as Normal.
        if (row.layer->uuid() == current)
            look = CanvasLayersStyle::Current;
        else if (auto it = selection.find(row.layer->uuid()); it != selection.end() && it->second)
            look = CanvasLayersStyle::Selected;
        drawLayer(painter, drawStyle, look, style, row.layer, width, x0, top, ratio);
    }
}

// Works in row coordinates after the translate, so the rectangle helpers apply unchanged. The
// depth is recomputed from the parents, which matches the depth visibleRows gives as long as the
// listed root has no parent. The save and restore pair undoes the font, pen, clip and transform
// changes made here and in the helpers.
void DrawSkiaCanvasLayers::drawLayer(QPainter* painter, CanvasLayersDrawStyle, CanvasLayersStyle layersStyle,
                                     const DrawSkiaStyle& style, const std::shared_ptr<Layer>& layer, int width, int x,
                                     int y, float) {
    if (!painter || !layer || width <= 0) return;
    QPainter& p = *painter;
    p.save();
    p.translate(x, y);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.fillRect(QRect(0, 0, width, rowHeight), rowColor(layersStyle, style));
    p.fillRect(QRect(0, rowHeight - 1, width, 1), style.alternateBandColor());

    const int depth = depthOf(*layer);
    const QColor ink = style.textColor();
    drawEye(p, visibilityRect(), layer->visible(), ink);
    drawLock(p, lockRect(), !layer->editable(), ink);
    if (layer->type() == LayerType::Group) drawArrow(p, expandRect(depth), layer->groupExpand(), ink);
    drawThumbnail(p, thumbnailRect(width), *layer, ink);

    const QRect label = labelRect(depth, width);
    if (label.width() > 0) {
        QFont font(style.typeface());
        font.setPixelSize(12);
        p.setFont(font);
        p.setPen(layer->visible() ? ink : ink.darker(160));
        const QFontMetrics metrics(font);
        const QString text = metrics.elidedText(QString::fromStdString(layer->label()), Qt::ElideRight, label.width());
        // Eliding limits the text's width; the clip also cuts off glyph parts that reach outside
        // the label.
        p.setClipRect(label);
        p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    p.restore();
}

CanvasLayersElement DrawSkiaCanvasLayers::currentLayerElement(const Canvas* canvas, const std::shared_ptr<Layer>& root,
                                                              CanvasLayersDrawStyle, int width, int height, int x0,
                                                              int& y, int x, int yPoint, std::string& uuid, bool) {
    uuid.clear();
    if (!canvas || !root) return CanvasLayersElement::None;
    std::vector<Row> rows;
    visibleRows(root, rows);
    const int first = y;
    // On a miss y keeps this value, the bottom of the last row; on a hit it becomes the top of the
    // row found.
    y = first + int(rows.size()) * rowHeight;
    // These bounds also protect the division below: a point above the first row would otherwise
    // round towards zero and hit row 0. With no rows y equals first, so every point is rejected
    // here.
    if (yPoint < 0 || yPoint >= height || yPoint < first || yPoint >= y) return CanvasLayersElement::None;
    // With first = -20 and yPoint = 30 the index is 50 / 40 = 1, that row's top is 20 and the
    // point lies 10 pixels into it.
    const int index = (yPoint - first) / rowHeight;
    const Row& row = rows[size_t(index)];
    y = first + index * rowHeight;
    const CanvasLayersElement element = elementAt(*row.layer, row.depth, width, x - x0, yPoint - y);
    if (element != CanvasLayersElement::None) uuid = row.layer->uuid();
    return element;
}

// The outputs are written only when a place is found; on false they keep what the caller had.
bool DrawSkiaCanvasLayers::dragLayerRect(G3D::Rect2D& rect, std::string& targetUuid, bool& intoGroup, bool& after,
                                         const Canvas* canvas, const std::shared_ptr<Layer>& root,
                                         CanvasLayersDrawStyle, int width, int x0, int& y, int, int yPoint, bool) {
    if (!canvas || !root) return false;
    std::vector<Row> rows;
    visibleRows(root, rows);
    if (rows.empty()) return false;
    const int first = y;
    const int end = first + int(rows.size()) * rowHeight;
    // A line between rows, indented to the level the layers would land on.
    auto line = [&](int boundary, int depth) {
        // Starts at the expand arrow's left edge for that depth, 45 for depth 1, and straddles the
        // boundary by two pixels on each side.
        const int left = labelX(depth) - 20;
        rect = G3D::Rect2D::xywh(float(x0 + left), float(boundary - 2), float(std::max(0, width - left)), 4.0f);
    };
    if (yPoint >= end) {
        // Under every row: below the bottom top-level layer.
        std::shared_ptr<Layer> last;
        // Searches the root's own children because the last shown row may lie deep inside an open
        // group, while a drop down here lands at the top level.
        for (const auto& child : root->children())
            if (child) last = child;
        if (!last) return false;
        targetUuid = last->uuid();
        intoGroup = false;
        after = true;
        line(end, 1);
        y = end;
        return true;
    }
    // A point above the list is assigned to row 0 with a negative inRow, so it always means above
    // the first row.
    const int index = yPoint < first ? 0 : (yPoint - first) / rowHeight;
    const Row& row = rows[size_t(index)];
    const int top = first + index * rowHeight;
    const int inRow = yPoint - top;
    targetUuid = row.layer->uuid();
    y = top;
    const bool group = row.layer->type() == LayerType::Group;
    // In a 40-pixel group row, 0 to 9 is above and 10 to 29 is into; 30 to 39 is below when
    // collapsed but into when open. Other layers split at 20.
    if (inRow < (group ? rowHeight / 4 : rowHeight / 2)) {
        intoGroup = false;
        after = false;
        line(top, row.depth);
    } else if (group && (row.layer->groupExpand() || inRow < rowHeight * 3 / 4)) {
        intoGroup = true;
        after = false;
        rect = G3D::Rect2D::xywh(float(x0), float(top), float(width), float(rowHeight));
    } else {
        intoGroup = false;
        after = true;
        line(top + rowHeight, row.depth);
    }
    return true;
}

int DrawSkiaCanvasLayers::layerYOffset(const Canvas* canvas, const std::string& uuid, CanvasLayersDrawStyle, bool) {
    std::vector<Row> rows;
    visibleRows(rootOf(canvas), rows);
    std::shared_ptr<Layer> layer = canvas ? canvas->getLayer(uuid) : nullptr;
    // Climbs from the layer through its parents until one has a row, so a layer inside nested
    // collapsed groups resolves to the outermost collapsed one. The result 0 also stands for the
    // first row, so it does not tell whether the layer was found.
    for (; layer; layer = layer->parent().lock())
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].layer == layer) return int(i) * rowHeight;
    return 0;
}

int DrawSkiaCanvasLayers::layerVisibleCount(const Canvas* canvas, bool) {
    std::vector<Row> rows;
    visibleRows(rootOf(canvas), rows);
    return int(rows.size());
}
