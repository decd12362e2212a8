#pragma once
#include "G3D/Vector2.h"
#include <string>

class QCanvasGLWidget;
class CanvasBaseSettings;

// The free transform tool: moves, scales and rotates the selected layers of
// the target panels with the pointer, and applies numeric offsets, scales,
// rotations and flips. It changes only the view's pending transform; the
// view's completion applies it as one history entry.
class CanvasTransformTool {
public:
    explicit CanvasTransformTool(QCanvasGLWidget* view) : m_view(view) {}

    void mousePress();
    void mouseMove(bool buttonHeld);
    void mouseRelease();

    // Offset in canvas pixels, angle in radians.
    void addCustomTransform(const G3D::Vector2& offset, const G3D::Vector2& scale, float angle);
    void flipHorizontal();
    void flipVertical();
    void rotate(float angle);

private:
    enum class Strip { Custom, FlipH, FlipV, Rotate };
    void openEntry();
    void applyStrip(Strip kind, const G3D::Vector2& offset, const G3D::Vector2& scale, float angle);
    void updatePanelTransform(const std::string& panelUuid, CanvasBaseSettings& settings);
    void setHandleCursor(bool scale, bool rotate, const G3D::Vector2& direction);

    QCanvasGLWidget* m_view;
};
