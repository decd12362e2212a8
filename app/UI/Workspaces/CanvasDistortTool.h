#pragma once

class QCanvasGLWidget;

// The distort tool: moves the selected layers of the current panel or maps
// their bounds onto a convex quadrilateral by dragging corners and edges.
// Like the free transform it changes only the view's pending transform.
class CanvasDistortTool {
public:
    explicit CanvasDistortTool(QCanvasGLWidget* view) : m_view(view) {}

    void mousePress();
    void mouseMove(bool buttonHeld);
    void mouseRelease();

private:
    QCanvasGLWidget* m_view;
};
