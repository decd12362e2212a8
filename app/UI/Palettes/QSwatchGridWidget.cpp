/*
 * Lays the current application's colour swatches out as a scrolled grid and paints the rows in
 * view. One static calculation turns count, size and offset into columns and a row range; painting
 * and hit testing both take their cells from it, so the two agree. The layout isn't kept: each
 * paint works it out again.
 */
#include "UI/Palettes/QSwatchGridWidget.h"
#include "Application.h"
#include "ColorSwatch.h"
#include "ColorSwatches.h"
#include <QPainter>
#include <algorithm>
#include <cmath>

QSwatchGridWidget::Geometry QSwatchGridWidget::geometry(int count, int width, int height, int offset) {
    Geometry g;
    g.count = count;
    g.offset = offset;
    g.columns = int(std::floor(float(width) / float(pitch)));
    // rows stays 0 and lastRow -1 here, so loops from firstRow to lastRow don't run.
    if (g.columns <= 0 || count <= 0) return g;
    g.rows = int(std::ceil(float(count) / float(g.columns)));
    g.firstRow = offset <= 0 ? 0 : std::max(0, int(std::floor(float(offset) / float(pitch))));
    const int inView = int(std::ceil(float(height) / float(pitch)));
    // One row more than fills the height, for the strip a partial scroll uncovers. 100 swatches in
    // 200 x 60 scrolled by 30 give 14 columns, 8 rows, firstRow 2 and lastRow 7.
    g.lastRow = g.firstRow + inView < g.rows ? g.firstRow + inView : g.rows - 1;
    return g;
}

int QSwatchGridWidget::scrollMaximum(int count, int width, int height) {
    const Geometry g = geometry(count, width, height, 0);
    return std::max(0, int(float(g.rows * pitch) - float(height)));
}

QRect QSwatchGridWidget::Geometry::paintedSquare(int index) const {
    if (columns <= 0) return QRect();
    const int r = index / columns, c = index % columns;
    return QRect(pitch * c, pitch * r - offset, 15, 15);
}

// Without the left and top line, column 0 takes x 1 to 14 and column 1 takes 15 to 28, so no pixel
// belongs to two cells.
QRect QSwatchGridWidget::Geometry::hitCell(int index) const { return paintedSquare(index).adjusted(1, 1, 0, 0); }

int QSwatchGridWidget::Geometry::indexAt(const QPoint& position) const {
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = 0; c < columns; ++c) {
            const int i = r * columns + c;
            if (i < count && hitCell(i).contains(position)) return i;
        }
    return -1;
}

QSwatchGridWidget::QSwatchGridWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_StyledBackground); }

void QSwatchGridWidget::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    Application* app = Application::current();
    std::shared_ptr<ColorSwatches> library = app ? app->colorSwatches() : nullptr;
    if (!library || library->colors().empty()) return;
    const auto& swatches = library->colors();
    const Geometry g = geometry(int(swatches.size()), width(), height(), m_scrollOffset);
    QPainter p(this);
    for (int r = g.firstRow; r <= g.lastRow; ++r)
        for (int c = 0; c < g.columns; ++c) {
            const int i = r * g.columns + c;
            // The last row may be part full, and a null swatch leaves its place blank.
            if (i >= g.count || !swatches[size_t(i)]) continue;
            const QRect square = g.paintedSquare(i);
            p.fillRect(square, QColor(110, 110, 110));
            const G3D::Color3& color = swatches[size_t(i)]->color();
            p.fillRect(square.adjusted(1, 1, -1, -1),
                       QColor(int(color.r * 255.0f), int(color.g * 255.0f), int(color.b * 255.0f), 255));
        }
}
