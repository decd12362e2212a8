#pragma once
#include <QWidget>

// The centre of the workspace, between the palette docks: the parent of
// the canvas view (viewport mode 1) and the stage view (mode 2), which
// belong to the workspace's GL object.
class QWorkspaceCentralWidget : public QWidget {
    Q_OBJECT
public:
    explicit QWorkspaceCentralWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // Lays out the views of the application's workspace, as its viewport
    // mode and GL object have them.
    void layoutViews(int width, int height);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
