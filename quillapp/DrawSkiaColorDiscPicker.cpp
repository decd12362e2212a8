/*
 * Draws a colour picker made of a hue ring around a saturation and value disc, and converts
 * between positions and colour values both ways. One geometry, derived from the widget size,
 * serves painting and hit testing alike. The disc carries the square of saturation and value
 * through an area-preserving map, whose two directions place the marker and read a point. Drawing
 * keeps the disc image between calls, with per-pixel saturation and value that depend on its size
 * alone, so a new hue only recolours it.
 */
#include "DrawSkiaColorDiscPicker.h"
#include <QColor>
#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

constexpr float pi = 3.14159265358979f;
constexpr float margin = 4.0f;

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// Shirley and Chiu's concentric map between the square [-1, 1]^2 and the
// unit disc: equal areas stay equal, the square's corners go to the rim.
void squareToDisc(float a, float b, float& x, float& y) {
    // Without this the second branch would divide zero by zero.
    if (a == 0 && b == 0) {
        x = y = 0;
        return;
    }
    float r, phi;
    // The coordinate of larger magnitude gives the radius and the ratio gives the angle from its
    // axis, at most 45 degrees. A negative r flips to the opposite side, so two cases cover four
    // wedges: (-1, 0) gives r = -1, phi = 0 and lands at (-1, 0).
    if (std::fabs(a) > std::fabs(b)) {
        r = a;
        phi = (pi / 4) * (b / a);
    } else {
        r = b;
        phi = pi / 2 - (pi / 4) * (a / b);
    }
    x = r * std::cos(phi);
    y = r * std::sin(phi);
}

void discToSquare(float x, float y, float& a, float& b) {
    const float r = std::sqrt(x * x + y * y);
    if (r == 0) {
        a = b = 0;
        return;
    }
    float phi = std::atan2(y, x);
    // Moves the angle into -pi/4 up to 7 pi/4, so the four wedges below are consecutive ranges.
    // Straight down, -pi/2, becomes 3 pi/2 and gives a = 0, b = -r.
    if (phi < -pi / 4) phi += 2 * pi;
    if (phi < pi / 4) {
        a = r;
        b = phi * a / (pi / 4);
    } else if (phi < 3 * pi / 4) {
        b = r;
        a = -(phi - pi / 2) * b / (pi / 4);
    } else if (phi < 5 * pi / 4) {
        a = -r;
        b = (phi - pi) * a / (pi / 4);
    } else {
        b = -r;
        a = -(phi - 3 * pi / 2) * b / (pi / 4);
    }
}

} // namespace

// A 200 by 200 area gives outer 96, inner 82.56 and disc 77.76. The minimum ring and gap widths
// can use up a small area, at which point the radii stop at 0: 20 by 20 leaves outer 6 but inner
// and disc 0.
DrawSkiaColorDiscPicker::Geometry DrawSkiaColorDiscPicker::geometry(int width, int height) {
    Geometry g;
    g.centre = QPointF(width / 2.0, height / 2.0);
    g.outer = std::max(0.0f, std::min(width, height) / 2.0f - margin);
    const float ring = std::max(8.0f, g.outer * 0.14f);
    g.inner = std::max(0.0f, g.outer - ring);
    g.disc = std::max(0.0f, g.inner - std::max(4.0f, g.outer * 0.05f));
    return g;
}

// Saturation runs to the right and value upwards, with y negated because widget coordinates grow
// downwards. Both at 0.5 give the centre; both at 1 give the rim at 45 degrees up and right.
QPointF DrawSkiaColorDiscPicker::discPoint(const Geometry& g, float saturation, float value) {
    float x, y;
    squareToDisc(clamp01(saturation) * 2 - 1, clamp01(value) * 2 - 1, x, y);
    return QPointF(g.centre.x() + x * g.disc, g.centre.y() - y * g.disc);
}

void DrawSkiaColorDiscPicker::discValues(const Geometry& g, float x, float y, float& saturation, float& value) {
    if (g.disc <= 0) {
        saturation = value = 0;
        return;
    }
    float dx = (x - float(g.centre.x())) / g.disc;
    float dy = (float(g.centre.y()) - y) / g.disc;
    const float r = std::sqrt(dx * dx + dy * dy);
    // A point outside is pulled to the rim along its radius, so a position beyond the disc still
    // yields usable values.
    if (r > 1) {
        dx /= r;
        dy /= r;
    }
    float a, b;
    discToSquare(dx, dy, a, b);
    saturation = clamp01((a + 1) / 2);
    value = clamp01((b + 1) / 2);
}

// Hue is a fraction of a turn, anticlockwise from the right: 0.25 is the top. QConicalGradient
// runs the same way, so the marker sits on its own colour.
QPointF DrawSkiaColorDiscPicker::ringPoint(const Geometry& g, float hue) {
    const float angle = hue * 2 * pi;
    const float r = (g.inner + g.outer) / 2;
    return QPointF(g.centre.x() + r * std::cos(angle), g.centre.y() - r * std::sin(angle));
}

DrawSkiaColorDiscPicker::DrawSkiaColorDiscPicker() = default;

DrawSkiaColorDiscPicker::~DrawSkiaColorDiscPicker() = default;

void DrawSkiaColorDiscPicker::draw(QPainter* painter, int width, int height, float hue, float saturation, float value,
                                   bool saturationValueActive, bool hueActive) {
    if (!painter || width <= 0 || height <= 0) return;
    const Geometry g = geometry(width, height);
    if (g.outer <= 0) return;
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);

    QPainterPath ring;
    ring.addEllipse(g.centre, g.outer, g.outer);
    // The path's default odd-even fill turns this second ellipse into a hole.
    ring.addEllipse(g.centre, g.inner, g.inner);
    QConicalGradient hues(g.centre, 0);
    // The thirteenth stop wraps back to hue 0, which closes the circle without a seam.
    for (int i = 0; i <= 12; ++i) hues.setColorAt(i / 12.0, QColor::fromHsvF(std::fmod(i / 12.0f, 1.0f), 1, 1));
    p.fillPath(ring, hues);

    // The disc at the painter's own pixel density, made again when the hue
    // or that size changes.
    const qreal scale = std::max<qreal>(1.0, p.worldTransform().m11());
    const int side = std::max(1, int(std::ceil(2 * g.disc * scale)));
    if (m_disc.width() != side) {
        m_disc = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        // A saturation of -1 marks a pixel outside the disc; discValues returns nothing below 0,
        // so the sign is enough to tell them apart.
        m_saturation.assign(size_t(side) * size_t(side), -1.0f);
        m_value.assign(size_t(side) * size_t(side), 0.0f);
        Geometry local = g;
        local.centre = QPointF(side / 2.0, side / 2.0);
        local.disc = side / 2.0f;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                const float dx = px - side / 2.0f, dy = py - side / 2.0f;
                if (dx * dx + dy * dy > local.disc * local.disc) continue;
                const size_t i = size_t(y) * size_t(side) + size_t(x);
                discValues(local, px, py, m_saturation[i], m_value[i]);
            }
        // No hue from 0 to 1 equals this, so the block below fills the newly allocated image,
        // whose pixels are still uninitialised.
        m_discHue = -1.0f;
    }
    if (m_discHue != hue) {
        const QColor pure = QColor::fromHsvF(clamp01(hue), 1, 1);
        const float r = float(pure.redF()), gr = float(pure.greenF()), b = float(pure.blueF());
        for (int y = 0; y < side; ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(m_disc.scanLine(y));
            for (int x = 0; x < side; ++x) {
                const size_t i = size_t(y) * size_t(side) + size_t(x);
                const float s = m_saturation[i], v = m_value[i];
                if (s < 0) {
                    row[x] = 0;
                    continue;
                }
                // HSV at this hue: the pure colour moved towards white by
                // (1 - s), then scaled by v.
                auto channel = [&](float c) { return int(std::lround(v * (1 - s + s * c) * 255)); };
                row[x] = qRgb(channel(r), channel(gr), channel(b));
            }
        }
        m_discHue = hue;
    }
    p.drawImage(QRectF(g.centre.x() - g.disc, g.centre.y() - g.disc, 2 * g.disc, 2 * g.disc), m_disc);

    auto marker = [&](const QPointF& at, bool active, const QColor& fill) {
        const qreal r = active ? 7 : 5;
        p.setBrush(fill);
        p.setPen(QPen(Qt::black, 2.5));
        p.drawEllipse(at, r, r);
        p.setPen(QPen(Qt::white, 1.2));
        // This ellipse fills again and covers the inner half of the black stroke, leaving a white
        // line with a thin dark edge outside it, visible on light and dark colours.
        p.drawEllipse(at, r, r);
    };
    marker(ringPoint(g, hue), hueActive, QColor::fromHsvF(clamp01(hue), 1, 1));
    marker(discPoint(g, saturation, value), saturationValueActive,
           QColor::fromHsvF(clamp01(hue), clamp01(saturation), clamp01(value)));
    p.restore();
}

// The hue is set even when the result is false, which only says the point is off the ring. At 200
// by 200 the point (100, 190) has angle -0.25, so hue 0.75, and radius 90, on the ring.
bool DrawSkiaColorDiscPicker::hueFromWheelPos(int x, int y, int width, int height, float& hue, bool) const {
    const Geometry g = geometry(width, height);
    const float dx = float(x) - float(g.centre.x());
    const float dy = float(g.centre.y()) - float(y);
    float angle = std::atan2(dy, dx) / (2 * pi);
    if (angle < 0) angle += 1;
    hue = std::min(angle, 1.0f);
    const float r = std::sqrt(dx * dx + dy * dy);
    return g.outer > 0 && r >= g.inner && r <= g.outer;
}

// Both values are set whatever the result, taken at the rim for a point outside. Points in the gap
// between disc and ring fail both hit tests.
bool DrawSkiaColorDiscPicker::satValFromDiscPos(int x, int y, int width, int height, float& saturation, float& value,
                                                bool) const {
    const Geometry g = geometry(width, height);
    discValues(g, float(x), float(y), saturation, value);
    const float dx = float(x) - float(g.centre.x());
    const float dy = float(y) - float(g.centre.y());
    return g.disc > 0 && dx * dx + dy * dy <= g.disc * g.disc;
}
