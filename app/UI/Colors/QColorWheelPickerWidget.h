#pragma once
#include "UI/Colors/QHsvPickerWidget.h"
#include <QImage>
#include <QPixmap>
#include <QRegion>

// The "Classic Wheel" picker: a hue ring with a saturation/value square
// inscribed in it. Hues are kept in whole degrees.
class QColorWheelPickerWidget : public QHsvPickerWidget {
    Q_OBJECT
public:
    static constexpr int margin = 6;
    static constexpr int ringWidth = 18;

    explicit QColorWheelPickerWidget(QWidget* parent);

    QSize minimumSizeHint() const override { return m_minimumSizeHint; }

    // The inscribed square of a widget whose smaller side is `side`: its
    // top-left corner (both axes) and its side, in logical pixels.
    static void squareGeometry(int side, float& corner, float& length);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int side() const { return std::min(width(), height()); }
    void rebuildSquare(int degrees) override;
    void pickHue(const QPoint& pos);
    void pickSquare(const QPoint& pos);

    QSize m_minimumSizeHint{175, 175};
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
