#pragma once
#include <QRect>
#include <QWidget>

// The swatch library painted as a grid of 14-pixel squares in reading
// order, scrolled by a pixel offset. No widget per swatch.
class QSwatchGridWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int pitch = 14;

    // The grid's arithmetic for n swatches in a w x h grid scrolled by o.
    struct Geometry {
        int columns = 0;
        int rows = 0;
        int firstRow = 0;
        int lastRow = -1; // inclusive
        // The cell's painted square (15 x 15, sharing its grey line with
        // its neighbours) and its hit cell (14 x 14, tiling the grid).
        QRect paintedSquare(int index) const;
        QRect hitCell(int index) const;
        // The swatch under a grid position, or -1.
        int indexAt(const QPoint& position) const;
        int count = 0;
        int offset = 0;
    };
    static Geometry geometry(int count, int width, int height, int offset);
    // The scroll bar's maximum: what the rows take beyond the grid's height.
    static int scrollMaximum(int count, int width, int height);

    explicit QSwatchGridWidget(QWidget* parent);

    int scrollOffset() const { return m_scrollOffset; }
    void setScrollOffset(int offset) { m_scrollOffset = offset; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_scrollOffset = 0;
};
