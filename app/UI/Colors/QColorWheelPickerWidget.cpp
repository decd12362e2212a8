/*
 * Keeps the wheel as two cached pictures, the hue ring painted on a resize and the square rebuilt
 * with the hue, and puts them together with two markers on each paint. Regions for the ring and
 * the square tell which part a press lands in, and the drag then stays with that part until the
 * release. Hue picks go through the base class's hueChanged, which rebuilds the square and
 * reports; square picks store saturation and value and report by themselves. Pixmap and regions
 * come from resizeEvent, so nothing is drawn or hit before the first one.
 */
#include "UI/Colors/QColorWheelPickerWidget.h"
#include "UI/Colors/ColorPickerRules.h"
#include "UI/QApplicationUIServices.h"
#include <QConicalGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
constexpr float sqrt2 = 1.41421356f;
}

// Tracking delivers moves without a button held, which the cursor change on hover needs.
QColorWheelPickerWidget::QColorWheelPickerWidget(QWidget* parent) : QHsvPickerWidget(parent) { setMouseTracking(true); }

void QColorWheelPickerWidget::squareGeometry(int side, float& corner, float& length) {
    // The square's diagonal is the ring's inner diameter, so half its side is r / sqrt2. For a
    // side of 175, R is 87.5 and r is 63.5, which gives a length of about 89.8 and a corner at
    // about 42.6.
    const float R = float(side) * 0.5f;
    const float r = R - float(margin) - float(ringWidth);
    length = 2.0f * r / sqrt2;
    corner = R - r / sqrt2;
}

void QColorWheelPickerWidget::rebuildSquare(int degrees) {
    float corner, length;
    squareGeometry(side(), corner, length);
    m_squareImage = ColorPickerRules::saturationValueSquare(std::clamp(degrees, 0, 359), length, length,
                                                            QApplicationUIServices::devicePixelRatio(this));
    // The hit region is in whole pixels, cut down: a corner of 42.6 and a length of 89.8 become 42
    // and 89.
    m_squareRegion = QRegion(int(corner), int(corner), int(length), int(length));
}

void QColorWheelPickerWidget::resizeEvent(QResizeEvent* event) {
    const float dpr = QApplicationUIServices::devicePixelRatio(this);
    const QColor window = palette().brush(QPalette::Window).color();
    const QSize size = event->size();
    // Sized in device pixels and then given the ratio, so painting stays in logical units. A width
    // of 175 at a ratio of 1.5 makes 263 pixels.
    m_pixmap = QPixmap(int(std::lround(size.width() * dpr)), int(std::lround(size.height() * dpr)));
    m_pixmap.setDevicePixelRatio(dpr);
    m_pixmap.fill(window);

    const int d = std::min(size.width(), size.height());
    const int k = d / 2;
    m_hueImage = QImage(int(std::lround(size.width() * dpr)), int(std::lround(size.height() * dpr)),
                        QImage::Format_ARGB32_Premultiplied);
    // An empty size gives a null image, which a painter cannot open.
    if (!m_hueImage.isNull()) {
        m_hueImage.setDevicePixelRatio(dpr);
        m_hueImage.fill(window);
        QPainter p(&m_hueImage);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(k, k);
        p.setPen(Qt::NoPen);
        QConicalGradient gradient(0, 0, 0);
        gradient.setStops(ColorPickerRules::hueStops());
        p.setBrush(gradient);
        p.drawEllipse(QPointF(0, 0), k - margin, k - margin);
        // A disc in the window colour covers the middle of the gradient and leaves the ring.
        p.setBrush(window);
        p.drawEllipse(QPointF(0, 0), k - margin - ringWidth, k - margin - ringWidth);
    }
    auto circle = [k](int diameter) {
        QRegion region(k, k, diameter, diameter, QRegion::Ellipse);
        // The ellipse is built with its corner at the centre point, then moved back by half its
        // diameter to be centred there.
        region.translate(-(diameter / 2), -(diameter / 2));
        return region;
    };
    // For a d of 175 this is a disc of 163 less one of 127, matching the painted ring.
    m_hueRegion = circle(d - 2 * margin).subtracted(circle(d - 2 * margin - 2 * ringWidth));
    // The square's size and place depend on the widget's size, so it is rebuilt though the hue is
    // the same.
    rebuildSquare(hueDegrees());
    update();
    QHsvPickerWidget::resizeEvent(event);
}

void QColorWheelPickerWidget::paintEvent(QPaintEvent*) {
    if (m_pixmap.isNull()) return;
    {
        // The block ends this painter before the pixmap is drawn to the widget below.
        QPainter p(&m_pixmap);
        // The ring image is as large as the pixmap, so drawing it first covers the markers of the
        // previous paint.
        p.drawImage(0, 0, m_hueImage);
        p.drawImage(m_squareRegion.boundingRect().topLeft(), m_squareImage);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);

        const float R = float(side()) * 0.5f;
        const int n = hueDegrees();
        p.save();
        p.translate(R, R);
        // Positive angles turn clockwise in QPainter while the conical gradient runs the other
        // way, hence the minus: hue 90 puts the marker at the top.
        p.rotate(-n);
        const QPointF onRing(R - margin - ringWidth / 2.0f, 0);
        p.setPen(QPen(Qt::white, 2));
        p.drawEllipse(onRing, 4, 4);
        p.setPen(QPen(Qt::black, 0));
        p.drawEllipse(onRing, 6, 6);
        p.restore();

        const float r = float(side() / 2 - margin - ringWidth);
        const float length = 2.0f * r / sqrt2;
        // The 6 is half the black circle's 12 pixels, so the marker's centre falls on the picked
        // point.
        const float shift = R - r / sqrt2 - 6.0f;
        p.translate(shift, shift);
        const float x = m_hsv.y * length;
        // Value grows upwards: 1 is the top edge, 0 the bottom.
        const float y = (1.0f - m_hsv.z) * length;
        p.setPen(QPen(Qt::white, 2));
        p.drawEllipse(QRect(int(x + 2), int(y + 2), 8, 8));
        p.setPen(QPen(Qt::black, 0));
        p.drawEllipse(QRect(int(x), int(y), 12, 12));
    }
    QPainter(this).drawPixmap(0, 0, m_pixmap);
}

void QColorWheelPickerWidget::pickHue(const QPoint& pos) {
    const int n = int(ColorPickerRules::wheelHueDegrees(pos.x(), pos.y(), side() / 2));
    if (n > 359) return;
    hueChanged(n);
}

void QColorWheelPickerWidget::pickSquare(const QPoint& pos) {
    const float R = float(side()) * 0.5f;
    const float r = float(side() / 2 - margin - ringWidth);
    const float length = 2.0f * r / sqrt2;
    const int left = int(R - r / sqrt2);
    // Sides up to 49 leave no room for a square; returning here avoids dividing by zero.
    if (length <= 0) return;
    // Clamping lets a drag run past the square and stick to its edge. With left at 40 and a length
    // of 100, x = 90 gives 0.5 and x = 200 gives 1.
    m_hsv.y = std::clamp(float(pos.x() - left) / length, 0.0f, 1.0f);
    m_hsv.z = 1.0f - std::clamp(float(pos.y() - left) / length, 0.0f, 1.0f);
    if (isVisible()) {
        update();
        emit colorHSVChange(m_hsv);
    }
}

void QColorWheelPickerWidget::mousePressEvent(QMouseEvent* event) {
    if (!isVisible()) return;
    m_lastPos = event->position().toPoint();
    if (m_hueRegion.contains(m_lastPos)) {
        m_draggingHue = true;
        pickHue(m_lastPos);
    } else if (m_squareRegion.contains(m_lastPos)) {
        m_draggingSquare = true;
        pickSquare(m_lastPos);
    } else {
        // A press outside both parts does not set m_pressed, so later moves pick nothing.
        QHsvPickerWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
}

void QColorWheelPickerWidget::mouseMoveEvent(QMouseEvent* event) {
    m_lastPos = event->position().toPoint();
    if (m_hueRegion.contains(m_lastPos) || m_squareRegion.contains(m_lastPos))
        setCursor(Qt::CrossCursor);
    else if (!m_pressed)
        setCursor(Qt::ArrowCursor);
    if (!m_pressed) {
        QHsvPickerWidget::mouseMoveEvent(event);
        return;
    }
    // The flags decide here, not the regions, so a hue drag may leave the ring and still turn the
    // hue.
    if (m_draggingHue)
        pickHue(m_lastPos);
    else if (m_draggingSquare)
        pickSquare(m_lastPos);
}

void QColorWheelPickerWidget::mouseReleaseEvent(QMouseEvent*) {
    m_pressed = false;
    m_draggingHue = false;
    m_draggingSquare = false;
}
