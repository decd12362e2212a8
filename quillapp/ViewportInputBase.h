#pragma once
#include "QuillAppExport.h"
#include "G3D/Vector2.h"
#include <deque>

// The pointer state of one view as its input handlers last saw it: buttons,
// positions in device pixels from the view's top left, pen pressure, tilt and
// rotation, and the pen samples that arrived together since the last stroke
// step (oldest first; entry i of each queue is the same sample).
class QUILLAPP_API ViewportInputBase {
public:
    ViewportInputBase() = default;
    virtual ~ViewportInputBase();

    bool mouseLeft() const { return m_mouseLeft; }
    bool mouseMiddle() const { return m_mouseMiddle; }
    bool mouseRight() const { return m_mouseRight; }
    const G3D::Vector2& curentMousePos() const { return m_current; }
    const G3D::Vector2& prevMousePos() const { return m_previous; }
    const G3D::Vector2& pressMousePos() const { return m_press; }
    // Unit direction of the first move away from the press; zero until the
    // pointer has left the press position.
    const G3D::Vector2& pressMouseDir() const { return m_pressDir; }
    float tabletPressure() const { return m_pressure; }
    float prevTabletPressure() const { return m_prevPressure; }
    const G3D::Vector2& tabletTilt() const { return m_tilt; }
    float rotation() const { return m_rotation; }

    std::deque<G3D::Vector2>& historyPositions() { return m_historyPositions; }
    std::deque<float>& historyPressures() { return m_historyPressures; }
    std::deque<float>& historyRotations() { return m_historyRotations; }
    std::deque<G3D::Vector2>& historyTilts() { return m_historyTilts; }
    const std::deque<G3D::Vector2>& historyPositions() const { return m_historyPositions; }
    const std::deque<float>& historyPressures() const { return m_historyPressures; }
    const std::deque<float>& historyRotations() const { return m_historyRotations; }
    const std::deque<G3D::Vector2>& historyTilts() const { return m_historyTilts; }
    // Drops every queued sample; a stroke step calls it once it has read them.
    void clearHistory();

private:
    friend class ViewportBase;
    bool m_mouseLeft = false;
    bool m_mouseMiddle = false;
    bool m_mouseRight = false;
    G3D::Vector2 m_current = G3D::Vector2(0.0f, 0.0f);
    G3D::Vector2 m_previous = G3D::Vector2(0.0f, 0.0f);
    G3D::Vector2 m_press = G3D::Vector2(0.0f, 0.0f);
    G3D::Vector2 m_pressDir = G3D::Vector2(0.0f, 0.0f);
    // A mouse has full pressure; pens overwrite it.
    float m_pressure = 1.0f;
    float m_prevPressure = 1.0f;
    G3D::Vector2 m_tilt = G3D::Vector2(0.0f, 0.0f);
    float m_rotation = 0.0f;
    std::deque<G3D::Vector2> m_historyPositions;
    std::deque<float> m_historyPressures;
    std::deque<float> m_historyRotations;
    std::deque<G3D::Vector2> m_historyTilts;
};
