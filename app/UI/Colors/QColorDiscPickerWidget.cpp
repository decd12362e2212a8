/*
 * Shows a colour disc that m_renderer draws, and asks the same renderer which hue or saturation
 * and value lie under the mouse. Painting goes from m_surface, at twice the device resolution,
 * through the reduced m_shown to the widget. A press sets one of two drag flags, moves follow that
 * part only, and release clears both. Each accepted change is stored in m_hsv, signalled and
 * followed by a repaint.
 */
#include "UI/Colors/QColorDiscPickerWidget.h"
#include "DrawSkiaColorDiscPicker.h"
#include <QMouseEvent>
#include <QPainter>

QColorDiscPickerWidget::QColorDiscPickerWidget(QWidget* parent)
    : QFrameSkiaSurface(parent), m_renderer(std::make_shared<DrawSkiaColorDiscPicker>()) {}

QColorDiscPickerWidget::~QColorDiscPickerWidget() = default;

QSize QColorDiscPickerWidget::renderSize(const QSize& contents, float dpr) {
    // Twice the device pixels, cut to whole numbers: 100 logical pixels at ratio 1.5 give 300.
    const float s = 2.0f * dpr;
    return QSize(int(float(contents.width()) * s), int(float(contents.height()) * s));
}

void QColorDiscPickerWidget::hueChanged(float hue) {
    // A hue outside 0 to 1 is dropped without a signal or a repaint.
    if (hue < 0 || hue > 1) return;
    m_hsv.x = hue;
    emit colorHSVChange(m_hsv);
    update();
}

void QColorDiscPickerWidget::svChanged(float saturation, float value) {
    m_hsv.y = saturation;
    m_hsv.z = value;
    emit colorHSVChange(m_hsv);
    update();
}

void QColorDiscPickerWidget::setColorHSV(const G3D::Vector3 colorHSV) {
    // Setting the present colour emits nothing, so a listener that hands the same colour back does
    // not start an endless exchange.
    if (colorHSV == m_hsv) return;
    // Hue and the other two are applied apart. When both differ, two signals go out, and the first
    // carries the new hue with the old saturation and value. An invalid hue does not stop the
    // other two from being taken.
    if (colorHSV.x != m_hsv.x && colorHSV.x >= 0 && colorHSV.x <= 1) hueChanged(colorHSV.x);
    if (colorHSV.y != m_hsv.y || colorHSV.z != m_hsv.z) svChanged(colorHSV.y, colorHSV.z);
}

void QColorDiscPickerWidget::paintEvent(QPaintEvent*) {
    const QRect contents = contentsRect();
    if (!isVisible() || contents.width() <= 0 || contents.height() <= 0) return;
    const float dpr = pixelRatio();
    const float s = 2.0f * dpr;
    const QSize size = renderSize(contents.size(), dpr);
    if (size.isEmpty()) return;
    // The surface is kept between paints and replaced only when the size changes. A failed
    // allocation skips this paint and leaves the old surface in place.
    if (!m_surface || m_surface->size() != size) {
        auto surface = std::make_shared<QImage>(size, QImage::Format_ARGB32_Premultiplied);
        if (surface->isNull()) return;
        m_surface = std::move(surface);
    }
    m_surface->fill(QColor(52, 52, 52, 255));
    {
        QPainter canvas(m_surface.get());
        // The scale lets the renderer work in the widget's logical size, the same width() and
        // height() the mouse handlers pass, so drawing and hit tests agree.
        canvas.scale(s, s);
        m_renderer->draw(&canvas, width(), height(), m_hsv.x, m_hsv.y, m_hsv.z, m_draggingSaturationValue,
                         m_draggingHue);
    }
    // Halving the oversized surface with smoothing is what softens the edges. The canvas painter
    // has ended by now, so the surface can be read.
    m_shown = m_surface->scaledToWidth(int(float(contents.width()) * dpr), Qt::SmoothTransformation);
    m_shown.setDevicePixelRatio(dpr);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A source rectangle counts image pixels, not logical ones: a width of 100 at ratio 2 has to
    // read 200.
    if (dpr > 1)
        painter.drawImage(contents, m_shown,
                          QRect(contents.left(), contents.top(), int(float(contents.width()) * dpr),
                                int(float(contents.height()) * dpr)));
    else
        painter.drawImage(contents, m_shown);
}

void QColorDiscPickerWidget::resizeEvent(QResizeEvent* event) {
    update();
    QFrameSkiaSurface::resizeEvent(event);
}

void QColorDiscPickerWidget::mousePressEvent(QMouseEvent* event) {
    if (!isVisible()) return;
    const QPoint pos = event->position().toPoint();
    float hue = 0, saturation = 0, value = 0;
    // The wheel is asked first, so it wins where both tests would accept a point.
    if (m_renderer->hueFromWheelPos(pos.x(), pos.y(), width(), height(), hue, false)) {
        if (hue >= 0 && hue <= 1) {
            m_hsv.x = hue;
            emit colorHSVChange(m_hsv);
            update();
        }
        // Set even when the hue was out of range: the press hit the wheel, so the drag belongs to
        // it.
        m_draggingHue = true;
    } else if (m_renderer->satValFromDiscPos(pos.x(), pos.y(), width(), height(), saturation, value, false)) {
        m_hsv.y = saturation;
        m_hsv.z = value;
        emit colorHSVChange(m_hsv);
        update();
        m_draggingSaturationValue = true;
    } else {
        QFrameSkiaSurface::mousePressEvent(event);
    }
}

void QColorDiscPickerWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!m_draggingHue && !m_draggingSaturationValue) {
        QFrameSkiaSurface::mouseMoveEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (m_draggingHue) {
        // Starts out of range, so a position for which the renderer sets no hue is dropped by the
        // check below. The returned flag is not used here, since the press has already chosen the
        // part.
        float hue = -1;
        m_renderer->hueFromWheelPos(pos.x(), pos.y(), width(), height(), hue, true);
        if (hue < 0 || hue > 1) return;
        m_hsv.x = hue;
    } else {
        float saturation = 0, value = 0;
        m_renderer->satValFromDiscPos(pos.x(), pos.y(), width(), height(), saturation, value, true);
        m_hsv.y = saturation;
        m_hsv.z = value;
    }
    emit colorHSVChange(m_hsv);
    update();
}

void QColorDiscPickerWidget::mouseReleaseEvent(QMouseEvent*) {
    m_draggingHue = false;
    m_draggingSaturationValue = false;
    // draw() receives the drag flags, so clearing them needs a repaint although the colour is the
    // same.
    update();
}
