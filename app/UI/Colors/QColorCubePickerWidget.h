#pragma once
#include "UI/Colors/QHsvPickerWidget.h"
#include <QImage>
#include <QPixmap>
#include <QRegion>

// The "Box Slider" picker: a saturation/value square with a vertical hue
// strip to its right. Hues are kept in whole degrees.
class QColorCubePickerWidget : public QHsvPickerWidget {
    Q_OBJECT
public:
    static constexpr int margin = 5;
    static constexpr int gap = 15;
    static constexpr int stripWidth = 20;
    static constexpr int squareWidth = 125;

    explicit QColorCubePickerWidget(QWidget* parent);

    QSize minimumSizeHint() const override { return m_minimumSizeHint; }

    // Degrees for a press at height y on a strip from `top`, `height` high;
    // 360 at the very top, which no hue takes.
    static int hueFromStrip(int y, int top, int height);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void pick(const QPoint& pos);
    void rebuildSquare(int degrees) override;
    int stripHeight() const { return height() - 2 * margin; }

    QSize m_minimumSizeHint{100, 100};
    QImage m_hueImage;
    QImage m_squareImage;
    QPixmap m_pixmap;
    bool m_pressed = false;
    QPoint m_lastPos;
    QRegion m_hueRegion;
    QRegion m_squareRegion;
    bool m_draggingHue = false;
    bool m_draggingSquare = false;
};
