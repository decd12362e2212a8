#include "ViewportInputBase.h"

G3D::Vector2 ViewportInputBase::pressMouseDir() const {
    G3D::Vector2 d = m_current - m_press;
    float len = d.length();
    return len > 0 ? d / len : G3D::Vector2(0, 0);
}
