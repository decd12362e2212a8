#pragma once
#include "Canvas.h"
#include "CanvasBaseSettings.h"
#include "CanvasToolsSettings.h"
#include "G3D/Vector2.h"
#include <Qt>

// Pointer helpers the canvas tools share: the mapping between view pixels
// and a canvas's pixels, drags and arrow keys.
namespace canvastool {

inline G3D::Vector2 toCanvas(const CanvasBaseSettings& s, const Canvas& canvas, G3D::Vector2 p) {
    s.viewportSpaceToCanvasSpace(canvas.width(), canvas.height(), p);
    return p;
}

inline G3D::Vector2 toView(const CanvasBaseSettings& s, const Canvas& canvas, G3D::Vector2 p) {
    s.canvasSpaceToViewportSpace(canvas.width(), canvas.height(), p);
    return p;
}

// The pointer beyond the press, kept to multiples of 45 degrees with shift.
inline G3D::Vector2 dragDelta(const G3D::Vector2& press, G3D::Vector2 pointer, bool shift) {
    if (shift) pointer = CanvasToolsSettings::snapVectorTo45Degree(press, pointer);
    return pointer - press;
}

// One canvas pixel in the direction of an arrow key (Qt key code).
inline G3D::Vector2 arrowStep(int key) {
    return G3D::Vector2(key == Qt::Key_Left    ? -1.0f
                        : key == Qt::Key_Right ? 1.0f
                                               : 0.0f,
                        key == Qt::Key_Up     ? -1.0f
                        : key == Qt::Key_Down ? 1.0f
                                              : 0.0f);
}

// No crop rectangle: offsets and size all 0.
inline void clearCropRectangle(CanvasToolsSettings& tools) {
    tools.setCropOffsetX(0);
    tools.setCropOffsetY(0);
    tools.setCropWidth(0);
    tools.setCropHeight(0);
}

} // namespace canvastool
