/*
 * Cuts a stroke into batches, carrying at most one undrawn dab and the last drawn point from call
 * to call. take() puts the carried dab ahead of the new ones and may hold the newest back, and
 * flush() gives out the one left at the stroke's end. Call reset() before another stroke, since
 * flush() keeps the started flag and the last point.
 */
#include "StrokeDabQueue.h"

bool StrokeDabQueue::take(const std::vector<G3D::Vector2>& points, const std::vector<float>& pressures,
                          const std::vector<G3D::Vector2>& tilts, const G3D::Vector2& pointer, bool holdLast,
                          Batch& out) {
    if (points.empty()) return false;
    const bool withPressure = pressures.size() == points.size();
    const bool withTilt = tilts.size() == points.size();
    out = Batch();
    if (!m_started) m_before = pointer;
    m_started = true;
    out.before = m_before;
    if (m_holding) {
        out.points.push_back(m_point);
        if (withPressure && m_withPressure) out.pressures.push_back(m_pressure);
        if (withTilt && m_withTilt) out.tilts.push_back(m_tilt);
    }
    // With holdLast and three new dabs, two go out and the third becomes both the held dab and
    // out.next.
    const size_t last = holdLast ? points.size() - 1 : points.size();
    for (size_t i = 0; i < last; ++i) {
        out.points.push_back(points[i]);
        if (withPressure) out.pressures.push_back(pressures[i]);
        if (withTilt) out.tilts.push_back(tilts[i]);
    }
    // Lists that no longer hold one entry per dab switch their dynamics off,
    // as a batch without them would.
    if (out.pressures.size() != out.points.size()) out.pressures.clear();
    if (out.tilts.size() != out.points.size()) out.tilts.clear();
    // A first batch of one held dab gives out nothing, so the pointer stays the point before it.
    if (!out.points.empty()) m_before = out.points.back();
    m_holding = holdLast;
    if (holdLast) {
        m_point = points[last];
        m_withPressure = withPressure;
        m_withTilt = withTilt;
        if (withPressure) m_pressure = pressures[last];
        if (withTilt) m_tilt = tilts[last];
        out.hasNext = true;
        out.next = m_point;
    }
    return !out.points.empty();
}

bool StrokeDabQueue::flush(Batch& out) {
    if (!m_holding) return false;
    out = Batch();
    out.before = m_before;
    out.points.push_back(m_point);
    if (m_withPressure) out.pressures.push_back(m_pressure);
    if (m_withTilt) out.tilts.push_back(m_tilt);
    m_holding = false;
    return true;
}

void StrokeDabQueue::reset() { *this = StrokeDabQueue(); }
