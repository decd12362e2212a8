/*
 * Keeps one view's pointer and tablet state in a single ViewportInputBase. A press resets the
 * positions and direction; later moves shift current to previous and set the direction once.
 */
#include "ViewportBase.h"
#include <algorithm>
#include <cmath>

ViewportBase::ViewportBase() : m_input(std::make_unique<ViewportInputBase>()) {}

ViewportBase::~ViewportBase() = default;

void ViewportBase::setCurentMousePos(float x, float y, bool keepPrevious) {
    ViewportInputBase& in = *m_input;
    if (!keepPrevious) in.m_previous = in.m_current;
    in.m_current = G3D::Vector2(x, y);
    // Zero means no direction yet. The first move off the press point fixes it at unit length:
    // from (10, 10) to (13, 14) gives (0.6, 0.8).
    if (in.m_pressDir.x == 0.0f && in.m_pressDir.y == 0.0f) {
        const G3D::Vector2 d = in.m_current - in.m_press;
        const float len = d.length();
        if (len > 0.0f) in.m_pressDir = d / len;
    }
}

void ViewportBase::setPressMousePos(float x, float y) {
    ViewportInputBase& in = *m_input;
    in.m_press = G3D::Vector2(x, y);
    in.m_current = in.m_press;
    in.m_previous = in.m_press;
    in.m_pressDir = G3D::Vector2(0.0f, 0.0f);
}

void ViewportBase::pressMousePos(float& x, float& y) const {
    x = m_input->m_press.x;
    y = m_input->m_press.y;
}

void ViewportBase::setTabletPressure(float p) {
    m_input->m_prevPressure = m_input->m_pressure;
    // The finite test is needed because std::clamp lets NaN through.
    m_input->m_pressure = std::isfinite(p) ? std::clamp(p, 0.0f, 1.0f) : 0.0f;
}

void ViewportBase::setTabletTilt(float x, float y) {
    auto clampUnit = [](float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; };
    m_input->m_tilt = G3D::Vector2(clampUnit(x), clampUnit(y));
}
