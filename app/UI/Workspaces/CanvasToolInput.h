#pragma once
#include "Application.h"
#include "Canvas.h"
#include "CanvasBaseSettings.h"
#include "CanvasToolsSettings.h"
#include "G3D/Vector2.h"

// Pointer helpers the canvas tools share: the shift key and the mapping
// between view pixels and a canvas's pixels.
namespace canvastool {

inline bool shiftHeld() {
    Application* app = Application::current();
    return app && app->shiftModifier();
}

inline G3D::Vector2 toCanvas(const CanvasBaseSettings& s, const Canvas& canvas, G3D::Vector2 p) {
    s.viewportSpaceToCanvasSpace(canvas.width(), canvas.height(), p);
    return p;
}

inline G3D::Vector2 toView(const CanvasBaseSettings& s, const Canvas& canvas, G3D::Vector2 p) {
    s.canvasSpaceToViewportSpace(canvas.width(), canvas.height(), p);
    return p;
}

// The pointer beyond the press, kept to multiples of 45 degrees with shift.
inline G3D::Vector2 dragDelta(const G3D::Vector2& press, G3D::Vector2 pointer) {
    if (shiftHeld()) pointer = CanvasToolsSettings::snapVectorTo45Degree(press, pointer);
    return pointer - press;
}

} // namespace canvastool
