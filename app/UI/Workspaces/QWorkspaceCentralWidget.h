#pragma once
#include <QWidget>
#include <functional>

// The centre of the workspace, between the palette docks: it hosts the
// canvas view (viewport mode 1) or the stage view (mode 2) and keeps the
// shown one covering it. Until a view is set it shows a placeholder, so
// the area is there and can be found ("canvasViewPlaceholder").
class QWorkspaceCentralWidget : public QWidget {
    Q_OBJECT
public:
    explicit QWorkspaceCentralWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // Takes the view as a child, replacing the one before (deleted).
    void setCanvasView(QWidget* view);
    void setStageView(QWidget* view);
    QWidget* canvasView() const { return m_canvasView; }
    QWidget* stageView() const { return m_stageView; }
    // Shows the view of the viewport mode (1 canvas, 2 stage), hides the
    // other and gives the shown one the whole area.
    void showViews(int mode);

    // Lays out the views of the application's workspace, as its viewport
    // mode and GL object have them.
    void layoutViews(int width, int height);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void replace(QWidget*& slot, QWidget* view);

    QWidget* m_canvasView = nullptr;
    QWidget* m_stageView = nullptr;
};
