/*
 * Paints the brush library as a list of folder and brush rows, and the favourites as a strip of
 * tiles, using QPainter. layout flattens the folder tree into rows, and drawBrushPresets paints
 * those that fall on the device. Brush pictures are slow to make, so both list painters reset a
 * budget, and picture makes at most that many new ones per pass and caches them. A pass returns
 * false while a picture is still missing; calling again makes more, until one returns true.
 */
#include "DrawSkiaBrushPresets.h"
#include "BrushFolder.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "BrushPreview.h"
#include "DrawSkiaStyle.h"
#include "SimpleImage.h"
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// Walks the tree depth first, so a folder's contents follow directly below it. The folder passed
// in gets no row itself, which is why the root never shows; it is stored in each child's row as
// the parent.
void appendRows(const std::shared_ptr<BrushFolder>& folder, int indent, int width, int folderHeight, int brushHeight,
                std::vector<DrawSkiaBrushPresets::Row>& rows) {
    for (const auto& child : folder->children()) {
        if (!child) continue;
        // The next top is read from the last row pushed, at whatever depth that was, so recursion
        // needs no running total. A 26-pixel folder followed by a 44-pixel brush puts the third
        // row at 70.
        const int y = rows.empty() ? 0 : rows.back().rect.y() + rows.back().rect.height();
        if (auto sub = std::dynamic_pointer_cast<BrushFolder>(child)) {
            rows.push_back({folder, child, QRect(indent, y, width, folderHeight)});
            // A collapsed folder keeps its own row but adds none for its contents, so they take no
            // space.
            if (!sub->collapsed())
                appendRows(sub, indent + DrawSkiaBrushPresets::indent, width, folderHeight, brushHeight, rows);
        } else if (std::dynamic_pointer_cast<BrushPreset>(child)) {
            rows.push_back({folder, child, QRect(indent, y, width, brushHeight)});
        }
    }
}

// Sized in pixels, not points, so text keeps its proportion to the fixed row heights whatever the
// device's DPI.
QFont labelFont(const DrawSkiaStyle& style, int pixels, bool bold) {
    QFont font(style.typeface());
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A favourite tile's label: two pixels less than the room under the picture.
QFont favoriteLabelFont(const DrawSkiaStyle& style, int labelHeight) {
    // The floor of 6 keeps the size positive on very small tiles, as QFont requires. A label 12
    // high gets a 10-pixel font.
    return labelFont(style, std::max(6, labelHeight - 2), false);
}

void drawImageIn(QPainter& p, const QImage& image, const QRectF& box) {
    // Returning here also avoids dividing by a zero width or height.
    if (image.isNull()) return;
    // Fit, keeping the proportions, centred; the picture was made at the
    // painter's pixel density.
    const double s = std::min(box.width() / image.width(), box.height() / image.height());
    // The smaller of the two ratios decides: a 100 x 50 image in a 44 x 44 box is scaled by 0.44
    // to 44 x 22 and centred, leaving 11 above and below.
    const QSizeF size(image.width() * s, image.height() * s);
    p.drawImage(QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size), image);
}

// Checks that the buffer really holds width x height RGBA pixels before wrapping it. The product
// is taken in 64 bits so large sizes cannot wrap round and pass.
QImage toImage(const SimpleImage& image) {
    if (!image.data || image.width <= 0 || image.height <= 0 ||
        image.size < uint64_t(image.width) * uint64_t(image.height) * 4)
        return QImage();
    // This QImage only borrows the buffer. Converting to another format allocates pixels of its
    // own, so the result may outlive the SimpleImage.
    return QImage(image.data, image.width, image.height, image.width * 4, QImage::Format_RGBA8888)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

int DrawSkiaBrushPresets::folderWidgetHeight(BrushPresetsDrawStyle) { return 26; }

// layout and the row painters both take their heights from here, so rows are stacked exactly as
// tall as they are painted.
int DrawSkiaBrushPresets::brushWidgetHeight(BrushPresetsDrawStyle, BrushPresetsStyle previewMode) {
    switch (previewMode) {
        case BrushPresetsStyle::List: return 26;
        case BrushPresetsStyle::Tip:
        case BrushPresetsStyle::Stroke: return 44;
        case BrushPresetsStyle::StrokeTip: return 56;
    }
    return 26;
}

// Rows start at y = 0 whatever the scroll position; the painter adds its own offset. The list is
// cleared first, so it ends up empty without a library or root folder.
void DrawSkiaBrushPresets::layout(const std::shared_ptr<BrushPresets>& library, BrushPresetsDrawStyle drawStyle,
                                  BrushPresetsStyle previewMode, int width, std::vector<Row>& rows) {
    rows.clear();
    if (!library || !library->rootFolder()) return;
    appendRows(library->rootFolder(), 0, width, folderWidgetHeight(drawStyle),
               brushWidgetHeight(drawStyle, previewMode), rows);
}

// Tiles sit in one row with a 2-pixel gap: at width 40, tile 2 starts at x = 84.
QRect DrawSkiaBrushPresets::favoriteRect(int k, int presetWidth, int presetHeight) {
    return QRect(k * (presetWidth + 2), 0, presetWidth, presetHeight);
}

DrawSkiaBrushPresets::DrawSkiaBrushPresets() = default;

DrawSkiaBrushPresets::~DrawSkiaBrushPresets() = default;

// Returns null for unusable arguments or when this pass has no budget left. An empty image is a
// different answer: the picture was tried and has nothing to show, and being cached it is not
// tried again.
const QImage* DrawSkiaBrushPresets::picture(const std::shared_ptr<BrushPreset>& brush, Picture kind, int width,
                                            int height, float scale) {
    if (!brush || width <= 0 || height <= 0) return nullptr;
    const std::string key = brush->uuid() + (kind == Picture::Tip ? "/tip/" : "/stroke/") + std::to_string(width) +
                            "x" + std::to_string(height) + "@" + std::to_string(scale);
    auto found = m_pictures.find(key);
    if (found != m_pictures.end()) return &found->second;
    // Tested after the cache lookup, so pictures already made are free. The flag is what makes the
    // whole pass report itself unfinished.
    if (m_budget <= 0) {
        m_missing = true;
        return nullptr;
    }
    // Spent before the attempt, so previews that fail count against the pass as well.
    --m_budget;
    // The preview changes the brush while it runs: it gets a copy of its own.
    auto copy = std::make_shared<BrushPreset>(*brush, false);
    auto image = std::make_shared<SimpleImage>();
    const G3D::Color3 ink(0.86f, 0.86f, 0.86f);
    bool made = false;
    if (kind == Picture::Stroke)
        made = BrushPreview::strokePreview(image, copy, width, height, scale, ink, false);
    else
        made = BrushPreview::thumbnailPreview(image, copy, float(std::min(width, height)) / 2.0f, scale, ink, false);
    // A brush that leaves no pixel keeps an empty picture: nothing to draw.
    return &(m_pictures[key] = made ? toImage(*image) : QImage());
}

bool DrawSkiaBrushPresets::drawBrushPresets(const DrawSkiaStyle& style, QPainter* painter,
                                            BrushPresetsDrawStyle drawStyle, BrushPresetsStyle previewMode,
                                            const std::shared_ptr<BrushPresets>& library, int y, int width,
                                            float scale) {
    // With nothing to draw there is nothing to wait for, so the answer is finished.
    if (!painter || !library) return true;
    m_budget = picturesPerDraw;
    m_missing = false;
    std::vector<Row> rows;
    layout(library, drawStyle, previewMode, width, rows);
    // The device height is turned into the painter's units: 800 pixels at scale 2 give 400. The
    // floor on scale avoids dividing by zero, and without a device no row counts as too low.
    const int bottom = painter->device() ? int(painter->device()->height() / std::max(0.01f, scale)) : INT32_MAX;
    for (const Row& row : rows) {
        // Copies, because the row painters take x and y by reference and advance y.
        int x = row.rect.x();
        int top = y + row.rect.y();
        // Rows above the view are skipped, but the first one below it ends the loop, since rows
        // run strictly downwards. Skipped rows ask for no pictures, so the budget goes to what is
        // visible.
        if (top + row.rect.height() <= 0) continue;
        if (top >= bottom) break;
        if (auto folder = std::dynamic_pointer_cast<BrushFolder>(row.node))
            drawBrushFolder(style, painter, drawStyle, previewMode, folder, x, top, width, scale, false);
        else if (auto brush = std::dynamic_pointer_cast<BrushPreset>(row.node))
            drawBrushPreset(style, painter, drawStyle, previewMode, brush, x, top, width, scale, false);
    }
    return !m_missing;
}

void DrawSkiaBrushPresets::drawBrushFolder(const DrawSkiaStyle& style, QPainter* painter,
                                           BrushPresetsDrawStyle drawStyle, BrushPresetsStyle,
                                           const std::shared_ptr<BrushFolder>& folder, int& x, int& y, int width, float,
                                           bool pressed) {
    const int height = folderWidgetHeight(drawStyle);
    if (!painter || !folder) {
        // The height is added even when nothing is painted, so a caller stacking rows by y stays
        // in step.
        y += height;
        return;
    }
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRect row(x, y, width, height);
    p.fillRect(row, pressed ? style.alternateBandColor().lighter(140) : style.alternateBandColor());
    // The bottom pixel line of the row serves as a separator in the opposite colour.
    p.fillRect(QRect(x, y + height - 1, width, 1), style.backgroundColor());
    // The fold arrow, then the label and how many nodes the folder holds.
    QPainterPath arrow;
    const QPointF c(x + 10, y + height / 2.0);
    // Points right when collapsed and down when open, around a centre 10 pixels in from the row's
    // left edge.
    if (folder->collapsed()) {
        arrow.moveTo(c.x() - 3, c.y() - 5);
        arrow.lineTo(c.x() - 3, c.y() + 5);
        arrow.lineTo(c.x() + 4, c.y());
    } else {
        arrow.moveTo(c.x() - 5, c.y() - 3);
        arrow.lineTo(c.x() + 5, c.y() - 3);
        arrow.lineTo(c.x(), c.y() + 4);
    }
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(style.textColor());
    p.drawPath(arrow);
    const QFont font = labelFont(style, 12, true);
    p.setFont(font);
    p.setPen(style.textColor());
    // Of a row 200 wide the name gets 140 pixels, starting after the 22 kept for the arrow; longer
    // names end in an ellipsis. The floor keeps the width from going negative in a narrow panel.
    const QRect label(x + 22, y, std::max(0, width - 60), height);
    p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(font).elidedText(QString::fromStdString(folder->label()), Qt::ElideRight, label.width()));
    QColor dim = style.textColor();
    // Lowers the opacity of the text colour, so the count stays fainter than the name under any
    // style.
    dim.setAlpha(140);
    p.setPen(dim);
    p.setFont(labelFont(style, 10, false));
    p.drawText(QRect(x + width - 40, y, 32, height), Qt::AlignRight | Qt::AlignVCenter,
               QString::number(folder->sizeBrushPresetBase()));
    p.restore();
    y += height;
}

void DrawSkiaBrushPresets::drawBrushPreset(const DrawSkiaStyle& style, QPainter* painter,
                                           BrushPresetsDrawStyle drawStyle, BrushPresetsStyle previewMode,
                                           const std::shared_ptr<BrushPreset>& brush, int& x, int& y, int width,
                                           float scale, bool pressed) {
    const int height = brushWidgetHeight(drawStyle, previewMode);
    if (!painter || !brush) {
        y += height;
        return;
    }
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRect row(x, y, width, height);
    p.fillRect(row, pressed ? style.backgroundColor().lighter(150) : style.backgroundColor());
    p.fillRect(QRect(x, y + height - 1, width, 1), style.alternateBandColor());
    int left = x + 8;
    const bool tip = previewMode == BrushPresetsStyle::Tip || previewMode == BrushPresetsStyle::StrokeTip;
    const bool stroke = previewMode == BrushPresetsStyle::Stroke || previewMode == BrushPresetsStyle::StrokeTip;
    if (tip) {
        // The square leaves 4 pixels above and below. A 44-pixel row gives a side of 36, which
        // moves the text from x + 8 to x + 52.
        const int side = height - 8;
        const QRect box(left, y + 4, side, side);
        p.fillRect(box, style.alternateBandColor());
        // Until the picture exists the filled box stands in its place, so the row does not shift
        // when it arrives.
        if (const QImage* image = picture(brush, Picture::Tip, side, side, scale)) drawImageIn(p, *image, box);
        left += side + 8;
    }
    const QFont font = labelFont(style, 11, false);
    p.setFont(font);
    p.setPen(style.textColor());
    // What remains up to an 8-pixel right margin, and 0 when the tip has used up the row.
    const int labelWidth = std::max(0, x + width - 8 - left);
    if (stroke) {
        const int labelHeight = 16;
        p.drawText(QRect(left, y + 2, labelWidth, labelHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(font).elidedText(QString::fromStdString(brush->label()), Qt::ElideRight, labelWidth));
        // The strip fills the space under the label less a 4-pixel margin: 22 high in a 44-pixel
        // row, 34 in a 56-pixel one. If its width is 0, picture returns null and nothing is drawn.
        const QRect strip(left, y + 2 + labelHeight, labelWidth, height - labelHeight - 6);
        if (const QImage* image = picture(brush, Picture::Stroke, strip.width(), strip.height(), scale))
            drawImageIn(p, *image, strip);
    } else {
        // Without a stroke the name has the full row height and is centred in it.
        p.drawText(QRect(left, y, labelWidth, height), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(font).elidedText(QString::fromStdString(brush->label()), Qt::ElideRight, labelWidth));
    }
    p.restore();
    y += height;
}

// Shares the budget and the finished or unfinished result with drawBrushPresets, each call
// starting afresh.
bool DrawSkiaBrushPresets::drawBrushFavorites(const DrawSkiaStyle& style, QPainter* painter,
                                              const std::shared_ptr<BrushPresets>& favourites, int presetWidth,
                                              int presetHeight, float scale, int highlighted) {
    if (!painter || !favourites || !favourites->rootFolder()) return true;
    m_budget = picturesPerDraw;
    m_missing = false;
    int k = 0;
    for (const auto& child : favourites->rootFolder()->children()) {
        auto brush = std::dynamic_pointer_cast<BrushPreset>(child);
        // Folders and null children are passed over without advancing k. Tiles thus stay
        // contiguous, and highlighted counts brushes, not children.
        if (!brush) continue;
        const QRect tile = favoriteRect(k, presetWidth, presetHeight);
        drawBrushFavorite(style, painter, brush, tile.x(), tile.y(), tile.width(), tile.height(), scale,
                          k == highlighted);
        ++k;
    }
    return !m_missing;
}

void DrawSkiaBrushPresets::drawBrushFavorite(const DrawSkiaStyle& style, QPainter* painter,
                                             const std::shared_ptr<BrushPreset>& brush, int x, int y, int width,
                                             int height, float scale, bool pressed) {
    // Position comes by value here, unlike in the row painters: favoriteRect places the tiles, so
    // nothing is advanced.
    if (!painter || !brush || width <= 0 || height <= 0) return;
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The half-pixel shift puts the one-pixel pen on pixel centres, so the straight edges stay
    // sharp under antialiasing and the border stays inside the tile.
    const QRectF tile(x + 0.5, y + 0.5, width - 1, height - 1);
    p.setPen(QPen(style.alternateBandColor().lighter(130), 1));
    p.setBrush(pressed ? style.alternateBandColor().lighter(160) : style.alternateBandColor());
    p.drawRoundedRect(tile, 3, 3);
    const FavoriteLabel label = favoriteLabel(style, *brush, QRect(x, y, width, height));
    // Takes the room above the label, less margins. A tile 48 high has its label at 35, so the
    // picture runs from 2 to 34.
    const QRect picture(x + 2, y + 2, width - 4, label.rect.y() - y - 3);
    if (const QImage* image = this->picture(brush, Picture::Tip, picture.width(), picture.height(), scale))
        drawImageIn(p, *image, picture);
    // The font must be the one favoriteLabel measured with, or the shortened text might not fit
    // its box.
    p.setFont(favoriteLabelFont(style, label.rect.height()));
    p.setPen(style.textColor());
    p.drawText(label.rect, Qt::AlignHCenter | Qt::AlignVCenter, label.shown);
    p.restore();
}

// Works out the text and its place without painting. It keeps the whole text beside the shortened
// one, so the two can be compared to tell whether anything was cut.
DrawSkiaBrushPresets::FavoriteLabel DrawSkiaBrushPresets::favoriteLabel(const DrawSkiaStyle& style,
                                                                        const BrushPreset& brush, const QRect& tile) {
    FavoriteLabel label;
    label.whole = QString::fromStdString(brush.abbreviatedLabel());
    if (label.whole.isEmpty()) label.whole = QString::fromStdString(brush.label());
    // At most 12 pixels and never more than a third of the tile, so the picture keeps most of a
    // small one: a tile 30 high gets a label of 10.
    const int height = std::min(12, tile.height() / 3);
    // A pixel of the tile's rounded border on each side.
    label.rect = QRect(tile.x() + 1, tile.y() + tile.height() - height - 1, std::max(0, tile.width() - 2), height);
    const QFontMetrics metrics(favoriteLabelFont(style, height));
    label.shown = metrics.elidedText(label.whole, Qt::ElideRight, label.rect.width());
    // Measures the text as shown, after shortening, and not the whole label.
    label.width = metrics.horizontalAdvance(label.shown);
    return label;
}
