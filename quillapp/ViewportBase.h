#pragma once
#include "QuillAppExport.h"
#include "ViewportInputBase.h"
#include <memory>

// The input holder of a view that takes pen input: its handlers write the
// pointer state through these setters and the tools read it from input().
class QUILLAPP_API ViewportBase {
public:
    ViewportBase();
    virtual ~ViewportBase();
    ViewportBase(const ViewportBase&) = delete;
    ViewportBase& operator=(const ViewportBase&) = delete;

    const std::unique_ptr<ViewportInputBase>& input() const { return m_input; }

    void setMouseLeft(bool down) { m_input->m_mouseLeft = down; }
    void setMouseMiddle(bool down) { m_input->m_mouseMiddle = down; }
    void setMouseRight(bool down) { m_input->m_mouseRight = down; }
    // Moves the pointer; the position it left becomes the previous one. With
    // `resetPrevious` the previous position jumps along too (a new press or
    // an enter, so no stroke spans the gap).
    void setCurentMousePos(float x, float y, bool resetPrevious);
    // A press: also the current and previous positions, and the press
    // direction starts again.
    void setPressMousePos(float x, float y);
    void pressMousePos(float& x, float& y) const;
    // Clamped to 0..1; the value it replaces becomes the previous pressure.
    void setTabletPressure(float pressure);
    void setTabletRotation(float radians) { m_input->m_rotation = radians; }
    // Each component clamped to -1..1.
    void setTabletTilt(float x, float y);

    bool tabletInProximity = false;

private:
    std::unique_ptr<ViewportInputBase> m_input;
};
