#include "ViewportBase.h"
#include <algorithm>
#include <cmath>

ViewportBase::ViewportBase() : m_input(std::make_unique<ViewportInputBase>()) {}

ViewportBase::~ViewportBase() = default;

void ViewportBase::setCurentMousePos(float x, float y, bool resetPrevious) {
    ViewportInputBase& in = *m_input;
    const G3D::Vector2 next(x, y);
    in.m_previous = resetPrevious ? next : in.m_current;
    in.m_current = next;
    // The first move away from the press fixes the direction a stroke starts in.
    if (in.m_pressDir.x == 0.0f && in.m_pressDir.y == 0.0f) {
        const G3D::Vector2 d = next - in.m_press;
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        if (len > 0.0f && (in.m_mouseLeft || in.m_mouseMiddle || in.m_mouseRight)) in.m_pressDir = d / len;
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

void ViewportBase::setTabletPressure(float pressure) {
    ViewportInputBase& in = *m_input;
    in.m_prevPressure = in.m_pressure;
    in.m_pressure = std::isfinite(pressure) ? std::clamp(pressure, 0.0f, 1.0f) : 0.0f;
}

void ViewportBase::setTabletTilt(float x, float y) {
    auto clampUnit = [](float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; };
    m_input->m_tilt = G3D::Vector2(clampUnit(x), clampUnit(y));
}
