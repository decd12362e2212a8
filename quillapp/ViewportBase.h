#pragma once
#include "QuillAppExport.h"
#include "ViewportInputBase.h"
#include <memory>

// The per-view input holder: owns the view input state and is the only
// writer of it.
class QUILLAPP_API ViewportBase {
public:
    ViewportBase();
    virtual ~ViewportBase();
    ViewportBase(const ViewportBase&) = delete;
    ViewportBase& operator=(const ViewportBase&) = delete;

    const std::unique_ptr<ViewportInputBase>& input() const { return m_input; }

    void setMouseLeft(bool b) { m_input->m_left = b; }
    void setMouseMiddle(bool b) { m_input->m_middle = b; }
    void setMouseRight(bool b) { m_input->m_right = b; }
    // The old current position becomes the previous one; `keepPrevious`
    // leaves the previous position as it was.
    void setCurentMousePos(float x, float y, bool keepPrevious = false);
    // A press: the current and previous positions move there too, so no
    // stroke spans the gap from the hover, and the press direction starts again.
    void setPressMousePos(float x, float y);
    void pressMousePos(float& x, float& y) const;
    // Clamped to 0..1 (not finite: 0); the old pressure becomes the previous one.
    void setTabletPressure(float p);
    void setTabletRotation(float r) { m_input->m_rotation = r; }
    // Each component clamped to -1..1 (not finite: 0).
    void setTabletTilt(float x, float y);

    bool tabletInProximity = false;

private:
    std::unique_ptr<ViewportInputBase> m_input;
};
