#include "CanvasBrushInterpolation.h"
#include "Canvas.h"
#include "CanvasGLSettings.h"
#include "ViewportInputBase.h"
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

float safeSpacing(float spacing) {
    // Below a pixel the dab count explodes without changing the picture.
    return std::isfinite(spacing) ? std::max(spacing, 1.0f) : 1.0f;
}

float distance(const G3D::Vector2& a, const G3D::Vector2& b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

G3D::Vector2 toCanvas(const Canvas& canvas, const CanvasGLSettings& settings, G3D::Vector2 p) {
    settings.viewportSpaceToCanvasSpace(canvas.width(), canvas.height(), p);
    return p;
}

// Dabs every `spacing` along a polyline; a closed one leaves out the end
// point, which is its start.
void outline(const std::vector<G3D::Vector2>& points, float spacing, bool closed, std::vector<G3D::Vector2>& out) {
    if (points.empty()) return;
    spacing = safeSpacing(spacing);
    out.push_back(points.front());
    float carry = 0.0f;
    for (size_t i = 1; i < points.size(); ++i) {
        const G3D::Vector2 a = points[i - 1], b = points[i];
        const float len = distance(a, b);
        float t = spacing - carry;
        while (t <= len) {
            out.push_back(a + (b - a) * (t / len));
            t += spacing;
        }
        carry = len - (t - spacing);
    }
    if (closed) {
        // A last dab closer than half a step to the start doubles it.
        if (out.size() > 1 && distance(out.back(), points.front()) < spacing * 0.5f) out.pop_back();
    } else if (carry > 0.0f && distance(out.back(), points.back()) > 1e-4f) {
        out.push_back(points.back());
    }
}

} // namespace

void CanvasBrushInterpolation::reset() {
    m_started = false;
    m_smoothed = false;
    m_carry = 0.0f;
}

void CanvasBrushInterpolation::brushFreeformEnd(std::vector<G3D::Vector2>& positions, std::vector<float>& pressures,
                                                std::vector<G3D::Vector2>& tilts, bool radiusByPressure,
                                                float spacing) {
    if (!m_started || !m_smoothed) return;
    walk({m_lastMid, m_last}, radiusByPressure, spacing, positions, pressures, tilts);
    m_lastMid = m_last;
    m_smoothed = false;
}

float CanvasBrushInterpolation::mapPressure(float pressure, bool flowByPressure, bool radiusByPressure) {
    if (!flowByPressure && !radiusByPressure) return 1.0f;
    return std::isfinite(pressure) ? std::clamp(pressure, 0.0f, 1.0f) : 0.0f;
}

G3D::Vector2 CanvasBrushInterpolation::mapTilt(const G3D::Vector2& tilt, float rotation) {
    auto unit = [](float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; };
    const float x = unit(tilt.x), y = unit(tilt.y);
    // The inverse of the view's turn, as viewportSpaceToCanvasSpace applies it.
    const float c = std::cos(rotation), s = std::sin(rotation);
    return G3D::Vector2(c * x + s * y, -s * x + c * y);
}

G3D::Vector2 CanvasBrushInterpolation::constrainLine(const G3D::Vector2& from, const G3D::Vector2& to) {
    const G3D::Vector2 d = to - from;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len == 0.0f) return to;
    constexpr float step = std::numbers::pi_v<float> / 4.0f;
    const float angle = std::round(std::atan2(d.y, d.x) / step) * step;
    const G3D::Vector2 dir(std::cos(angle), std::sin(angle));
    // Projected, so the end stays under the pointer along the allowed direction.
    const float along = d.x * dir.x + d.y * dir.y;
    G3D::Vector2 end = from + dir * along;
    // Exact axes, free of the sine's rounding.
    if (std::abs(dir.x) < 1e-6f) end.x = from.x;
    if (std::abs(dir.y) < 1e-6f) end.y = from.y;
    return end;
}

G3D::Vector2 CanvasBrushInterpolation::constrainSquare(const G3D::Vector2& from, const G3D::Vector2& to) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float side = std::max(std::abs(dx), std::abs(dy));
    return G3D::Vector2(from.x + (dx < 0.0f ? -side : side), from.y + (dy < 0.0f ? -side : side));
}

void CanvasBrushInterpolation::walk(const std::vector<Sample>& path, bool radiusByPressure, float spacing,
                                    std::vector<G3D::Vector2>& positions, std::vector<float>& pressures,
                                    std::vector<G3D::Vector2>& tilts) {
    for (size_t i = 1; i < path.size(); ++i) {
        const Sample& a = path[i - 1];
        const Sample& b = path[i];
        const float len = distance(a.pos, b.pos);
        if (len <= 0.0f) continue;
        float at = 0.0f; // distance along this piece already walked
        for (;;) {
            const float f = at / len;
            const float p = a.pressure + (b.pressure - a.pressure) * f;
            // Smaller dabs need closer dabs to stay a line.
            const float step = radiusByPressure ? safeSpacing(spacing * p) : safeSpacing(spacing);
            const float need = step - m_carry;
            if (at + need > len) {
                m_carry += len - at;
                break;
            }
            at += need;
            m_carry = 0.0f;
            const float g = at / len;
            positions.push_back(a.pos + (b.pos - a.pos) * g);
            pressures.push_back(a.pressure + (b.pressure - a.pressure) * g);
            tilts.push_back(a.tilt + (b.tilt - a.tilt) * g);
        }
    }
}

void CanvasBrushInterpolation::brushFreeformInterpolation(Canvas* canvas, CanvasGLSettings& settings,
                                                          const ViewportInputBase& /*input*/,
                                                          std::vector<G3D::Vector2>& positions,
                                                          std::vector<float>& pressures,
                                                          std::vector<G3D::Vector2>& tilts, bool flowByPressure,
                                                          bool radiusByPressure, bool smoothing, float spacing,
                                                          G3D::Vector2 pos, float pressure, G3D::Vector2 tilt) {
    if (!canvas || !std::isfinite(pos.x) || !std::isfinite(pos.y)) return;
    const Sample s{toCanvas(*canvas, settings, pos), mapPressure(pressure, flowByPressure, radiusByPressure),
                   mapTilt(tilt, settings.rotate())};
    if (!m_started) {
        m_started = true;
        m_last = m_lastMid = s;
        m_carry = 0.0f;
        positions.push_back(s.pos);
        pressures.push_back(s.pressure);
        tilts.push_back(s.tilt);
        return;
    }
    std::vector<Sample> path;
    if (!smoothing) {
        // A stroke smoothed so far goes on from where its curve ended.
        path = {m_smoothed ? m_lastMid : m_last, s};
        m_smoothed = false;
    } else {
        // A quadratic curve from the last midpoint to the new one, bent by the
        // last sample: the corners of the pen path become round.
        const Sample mid{(m_last.pos + s.pos) * 0.5f, (m_last.pressure + s.pressure) * 0.5f,
                         (m_last.tilt + s.tilt) * 0.5f};
        const float rough = distance(m_lastMid.pos, m_last.pos) + distance(m_last.pos, mid.pos);
        const int pieces = std::clamp(int(std::ceil(rough / 2.0f)), 1, 256);
        path.reserve(size_t(pieces) + 1);
        for (int i = 0; i <= pieces; ++i) {
            const float t = float(i) / float(pieces), u = 1.0f - t;
            auto bez = [&](auto a, auto b, auto c) { return a * (u * u) + b * (2.0f * u * t) + c * (t * t); };
            path.push_back({bez(m_lastMid.pos, m_last.pos, mid.pos),
                            bez(m_lastMid.pressure, m_last.pressure, mid.pressure),
                            bez(m_lastMid.tilt, m_last.tilt, mid.tilt)});
        }
        m_lastMid = mid;
        m_smoothed = true;
    }
    walk(path, radiusByPressure, spacing, positions, pressures, tilts);
    m_last = s;
}

void CanvasBrushInterpolation::brushLineInterpolation(Canvas* canvas, CanvasGLSettings& settings,
                                                      const ViewportInputBase& input,
                                                      std::vector<G3D::Vector2>& positions, float spacing, bool shift) {
    if (!canvas) return;
    const G3D::Vector2 a = toCanvas(*canvas, settings, input.pressMousePos());
    G3D::Vector2 b = toCanvas(*canvas, settings, input.curentMousePos());
    if (shift) b = constrainLine(a, b);
    outline({a, b}, spacing, false, positions);
}

void CanvasBrushInterpolation::brushRectangleInterpolation(Canvas* canvas, CanvasGLSettings& settings,
                                                           const ViewportInputBase& input,
                                                           std::vector<G3D::Vector2>& positions, float spacing,
                                                           bool shift) {
    if (!canvas) return;
    const G3D::Vector2 a = toCanvas(*canvas, settings, input.pressMousePos());
    G3D::Vector2 b = toCanvas(*canvas, settings, input.curentMousePos());
    if (shift) b = constrainSquare(a, b);
    if (a.x == b.x || a.y == b.y) {
        // Flat: a line, not a closed outline that walks it twice.
        outline({a, b}, spacing, false, positions);
        return;
    }
    outline({a, G3D::Vector2(b.x, a.y), b, G3D::Vector2(a.x, b.y), a}, spacing, true, positions);
}

void CanvasBrushInterpolation::brushCircleInterpolation(Canvas* canvas, CanvasGLSettings& settings,
                                                        const ViewportInputBase& input,
                                                        std::vector<G3D::Vector2>& positions, float spacing,
                                                        bool shift) {
    if (!canvas) return;
    const G3D::Vector2 a = toCanvas(*canvas, settings, input.pressMousePos());
    G3D::Vector2 b = toCanvas(*canvas, settings, input.curentMousePos());
    if (shift) b = constrainSquare(a, b);
    const G3D::Vector2 centre = (a + b) * 0.5f;
    const float rx = std::abs(b.x - a.x) * 0.5f, ry = std::abs(b.y - a.y) * 0.5f;
    if (rx == 0.0f && ry == 0.0f) {
        positions.push_back(centre);
        return;
    }
    // Fine enough that the chords run within a tenth of a pixel of the curve.
    const float r = std::max(rx, ry);
    const int pieces =
        std::clamp(int(std::ceil(std::numbers::pi_v<float> / std::acos(std::max(0.0f, 1.0f - 0.1f / r)))), 16, 8192);
    std::vector<G3D::Vector2> ring;
    ring.reserve(size_t(pieces) + 1);
    for (int i = 0; i <= pieces; ++i) {
        const float t = 2.0f * std::numbers::pi_v<float> * float(i % pieces) / float(pieces);
        ring.emplace_back(centre.x + rx * std::cos(t), centre.y + ry * std::sin(t));
    }
    outline(ring, spacing, true, positions);
}
