/*
 * Paints a hue strip beside a saturation/value square and turns presses and drags on them into
 * colour changes. resizeEvent() prepares the images and regions, paintEvent() combines them with
 * the markers in m_pixmap, and the mouse handlers test against the same regions. A press decides
 * which part is being dragged, and pick() stays with that part until release, even when the
 * pointer leaves it. Hue goes through hueChanged(), while the square writes m_hsv and emits the
 * signal here.
 */
#include "UI/Colors/QColorCubePickerWidget.h"
#include "UI/Colors/ColorPickerRules.h"
#include "UI/QApplicationUIServices.h"
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

QColorCubePickerWidget::QColorCubePickerWidget(QWidget* parent) : QHsvPickerWidget(parent) {
    // 125 + 2 * 5 + 15 + 20 = 170 pixels; only the height can vary.
    setFixedWidth(squareWidth + 2 * margin + gap + stripWidth);
    setCursor(Qt::CrossCursor);
}

int QColorCubePickerWidget::hueFromStrip(int y, int top, int height) {
    // On a strip from 5 with a height of 200, y = 55 gives t = 0.25 and 270 degrees. Positions
    // beyond the ends clamp to 360 or 0, and a strip without height gives 360.
    const float t = height > 0 ? std::clamp(float(y - top) / float(height), 0.0f, 1.0f) : 0.0f;
    return int((1.0f - t) * 360.0f);
}

void QColorCubePickerWidget::rebuildSquare(int degrees) {
    // The clamp keeps the hue within QColor's 0 to 359.
    m_squareImage =
        ColorPickerRules::saturationValueSquare(std::clamp(degrees, 0, 359), float(squareWidth), float(stripHeight()),
                                                QApplicationUIServices::devicePixelRatio(this));
}

void QColorCubePickerWidget::resizeEvent(QResizeEvent* event) {
    const float dpr = QApplicationUIServices::devicePixelRatio(this);
    const QColor window = palette().brush(QPalette::Window).color();
    m_pixmap = QPixmap(int(std::lround(event->size().width() * dpr)), int(std::lround(event->size().height() * dpr)));
    m_pixmap.setDevicePixelRatio(dpr);
    m_pixmap.fill(window);

    const int h = std::max(0, stripHeight());
    const int stripLeft = margin + squareWidth + gap;
    m_hueImage =
        QImage(int(std::lround(stripWidth * dpr)), int(std::lround(h * dpr)), QImage::Format_ARGB32_Premultiplied);
    // A widget no higher than its two margins has a strip of height 0 and so a null image, which a
    // painter cannot open.
    if (!m_hueImage.isNull()) {
        m_hueImage.setDevicePixelRatio(dpr);
        m_hueImage.fill(window);
        QPainter p(&m_hueImage);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Runs from the bottom up, so that the colours agree with hueFromStrip(), where the bottom
        // is 0 degrees.
        QLinearGradient gradient(0, h, 0, 0);
        gradient.setStops(ColorPickerRules::hueStops());
        p.setBrush(gradient);
        p.drawRect(0, 0, stripWidth, h);
    }
    m_hueRegion = QRegion(stripLeft, margin, stripWidth, h);
    // The square's image depends on the height as well as the hue, so it has to be made again on
    // every resize.
    rebuildSquare(hueDegrees());
    m_squareRegion = QRegion(margin, margin, squareWidth, h);
    update();
    QHsvPickerWidget::resizeEvent(event);
}

void QColorCubePickerWidget::paintEvent(QPaintEvent*) {
    if (m_pixmap.isNull()) return;
    // Removes the previous markers and lets the widget's own background show around the parts.
    m_pixmap.fill(Qt::transparent);
    {
        // The inner block ends this painter before m_pixmap is drawn onto the widget.
        QPainter p(&m_pixmap);
        p.setPen(QPen(QColor(30, 30, 30, 255), 1));
        auto framed = [&](const QRegion& region, const QImage& image) {
            const QRect r = region.boundingRect();
            // A one pixel outline reaches one pixel past its rectangle at the right and bottom, so
            // this frame lies just outside the image on all four sides.
            p.drawRect(QRect(QPoint(r.left() - 1, r.top() - 1), QPoint(r.right(), r.bottom())));
            p.drawImage(r.topLeft(), image);
        };
        framed(m_hueRegion, m_hueImage);
        framed(m_squareRegion, m_squareImage);

        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        const QRect strip = m_hueRegion.boundingRect();
        const int n = hueDegrees();
        // The inverse of hueFromStrip(): 270 degrees on a strip from 5 with a height of 200 gives
        // 0.25 * 200 + 5 = 55.
        const float y = (1.0f - float(n) / 360.0f) * float(strip.height()) + float(strip.top());
        p.setPen(QPen(Qt::white, 2));
        p.drawRoundedRect(QRect(int(strip.left() - 1), int(y - 2), int(strip.width() + 2), 4), 2, 2);
        p.setPen(QPen(Qt::black, 1));
        p.drawRoundedRect(QRect(int(strip.left() - 2), int(y - 4), int(strip.width() + 4), 8), 4, 4);

        // These offsets leave out the margin because the rings are placed by their corner.
        // Saturation 0.4 gives 50, so the 12 pixel ring has its centre at 56, beside the picked x
        // of 55. The white ring starts 2 further in and is 4 smaller, which keeps the two
        // concentric.
        const float sx = float(squareWidth) * m_hsv.y;
        const float sy = (1.0f - m_hsv.z) * float(stripHeight());
        p.setPen(QPen(Qt::white, 2));
        p.drawEllipse(QRect(int(sx + 2), int(sy + 2), 8, 8));
        p.setPen(QPen(Qt::black, 1));
        p.drawEllipse(QRect(int(sx), int(sy), 12, 12));
    }
    QPainter(this).drawPixmap(0, 0, m_pixmap);
}

void QColorCubePickerWidget::pick(const QPoint& pos) {
    if (m_draggingHue) {
        const QRect strip = m_hueRegion.boundingRect();
        hueChanged(hueFromStrip(pos.y(), strip.top(), strip.height()));
    } else if (m_draggingSquare) {
        const QRect square = m_squareRegion.boundingRect();
        // Clamped so that a drag past the edge holds 0 or 1. x = 55 gives (55 - 5) / 125 = 0.4.
        m_hsv.y = std::clamp(float(pos.x() - square.left()) / float(squareWidth), 0.0f, 1.0f);
        const float t =
            square.height() > 0 ? std::clamp(float(pos.y() - square.top()) / float(square.height()), 0.0f, 1.0f) : 0.0f;
        m_hsv.z = 1.0f - t;
        // A hidden widget still takes the new values but neither repaints nor signals.
        if (isVisible()) {
            update();
            emit colorHSVChange(m_hsv);
        }
    }
}

void QColorCubePickerWidget::mousePressEvent(QMouseEvent* event) {
    if (!isVisible()) return;
    m_lastPos = event->position().toPoint();
    m_draggingHue = m_hueRegion.contains(m_lastPos);
    // At most one flag is set. A press in the margin or the gap sets neither, and pick() then
    // ignores the whole drag.
    m_draggingSquare = !m_draggingHue && m_squareRegion.contains(m_lastPos);
    pick(m_lastPos);
    m_pressed = true;
}

void QColorCubePickerWidget::mouseMoveEvent(QMouseEvent* event) {
    m_lastPos = event->position().toPoint();
    if (m_pressed) pick(m_lastPos);
}

void QColorCubePickerWidget::mouseReleaseEvent(QMouseEvent*) {
    m_pressed = false;
    m_draggingHue = false;
    m_draggingSquare = false;
}
