#include "ViewportBase.h"

ViewportBase::ViewportBase() : m_input(std::make_unique<ViewportInputBase>()) {}

ViewportBase::~ViewportBase() = default;

void ViewportBase::setCurentMousePos(float x, float y, bool keepPrevious) {
    if (!keepPrevious) m_input->m_previous = m_input->m_current;
    m_input->m_current = G3D::Vector2(x, y);
}

void ViewportBase::pressMousePos(float& x, float& y) const {
    x = m_input->m_press.x;
    y = m_input->m_press.y;
}

void ViewportBase::setTabletPressure(float p) {
    m_input->m_prevPressure = m_input->m_pressure;
    m_input->m_pressure = p;
}
