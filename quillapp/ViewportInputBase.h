#pragma once
#include "QuillAppExport.h"
#include "G3D/Vector2.h"

// The input state of one view: buttons, positions in device pixels from the
// view's top left, and the pen's pressure (0..1), tilt (-1..1 each) and
// rotation (radians). Written by ViewportBase's setters, read by the tools.
// The queued pen samples between two stroke steps live with the pen input
// widget, not here.
class QUILLAPP_API ViewportInputBase {
public:
    bool mouseLeft() const { return m_left; }
    bool mouseMiddle() const { return m_middle; }
    bool mouseRight() const { return m_right; }
    const G3D::Vector2& curentMousePos() const { return m_current; }
    const G3D::Vector2& prevMousePos() const { return m_previous; }
    const G3D::Vector2& pressMousePos() const { return m_press; }
    // Unit direction of the first move away from the press; zero until the
    // pointer has left the press position. Kept for the whole stroke so the
    // dabs that follow the stroke start all turn the same way.
    const G3D::Vector2& pressMouseDir() const { return m_pressDir; }
    // 0 until a button or the pen goes down.
    float tabletPressure() const { return m_pressure; }
    float prevTabletPressure() const { return m_prevPressure; }
    const G3D::Vector2& tabletTilt() const { return m_tilt; }
    float tabletRotation() const { return m_rotation; }

private:
    friend class ViewportBase;
    bool m_left = false, m_middle = false, m_right = false;
    G3D::Vector2 m_current{0, 0}, m_previous{0, 0}, m_press{0, 0}, m_pressDir{0, 0};
    float m_pressure = 0, m_prevPressure = 0, m_rotation = 0;
    G3D::Vector2 m_tilt{0, 0};
};
