#pragma once
#include "G3D/Vector2.h"
#include <vector>

// The dabs of one panel's freeform stroke on their way to the renderer. A
// dab's direction (for brushes that turn or scatter along the stroke) needs
// the dab after it, so for such brushes the last dab of each batch waits for
// the next batch or for the stroke's end: however the pointer's samples are
// batched, the stroke comes out as drawn in one piece. Other brushes draw
// every dab at once.
class StrokeDabQueue {
public:
    struct Batch {
        std::vector<G3D::Vector2> points;
        std::vector<float> pressures;
        std::vector<G3D::Vector2> tilts;
        // The stroke point before the first one.
        G3D::Vector2 before;
        // The stroke point after the last one, when known.
        bool hasNext = false;
        G3D::Vector2 next;
    };

    // Takes new dabs (pressures and tilts one per dab, or none); `pointer`
    // is the point before the stroke's first dab; `holdLast` keeps the last
    // dab back for the one after it. False when nothing can be drawn yet.
    bool take(const std::vector<G3D::Vector2>& points, const std::vector<float>& pressures,
              const std::vector<G3D::Vector2>& tilts, const G3D::Vector2& pointer, bool holdLast, Batch& out);
    // The dab still waiting, drawn as the stroke's last; false when none.
    bool flush(Batch& out);
    void reset();
    bool holding() const { return m_holding; }

private:
    bool m_holding = false;
    bool m_started = false;
    G3D::Vector2 m_point, m_before, m_tilt;
    float m_pressure = 1.0f;
    bool m_withPressure = false, m_withTilt = false;
};
