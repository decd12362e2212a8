#pragma once
#include <QWidget>

class QCanvasGLWidget;
class QOpenGLContext;
class QWindowContainerWidget;
class QWorkspaceWidget;

// The workspace's canvas viewport: the canvas GL view embedded in the
// widget tree through a window container. The toolbar, mini map, scroll
// bars and view modes join it later.
class QCanvasViewWidget : public QWidget {
    Q_OBJECT
public:
    QCanvasViewWidget(QWorkspaceWidget* workspace, QOpenGLContext* canvasContext, QWidget* parent);
    ~QCanvasViewWidget() override;

    QCanvasGLWidget* canvasGLWidget() const { return m_canvasGLWidget; }
    QWindowContainerWidget* containerWidget() const { return m_canvasGLContainerWidget; }

    void setTabletInProximity(bool b);
    void startTabletEventHandler();
    void stopTabletEventHandler();
    void setWorkspaceChanging(bool b);
    void setSwapInterval(int mode);
    void deleteGL();
    // Closes the GL view's window and this widget; true when both closed.
    bool closeGL();

public slots:
    void updateGL();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCanvasGLWidget* m_canvasGLWidget = nullptr;
    QWindowContainerWidget* m_canvasGLContainerWidget = nullptr;
};
