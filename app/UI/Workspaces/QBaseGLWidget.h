#pragma once
#include "BaseTabletWidget.h"
#include "QGLWindow.h"
#include <memory>

class QWidget;
class QEnterEvent;
class QWorkspaceWidget;
class QOpenGLContext;
namespace G3D {
class RenderDevice;
namespace Core {
class RenderDevice;
}
} // namespace G3D

// The base of the canvas and stage GL views: a native GL window that is also
// the pen input base. Sets up either the canvas's 3.3 core context or the
// stage's 2.1 compatibility context, paints the empty view, and turns Qt
// mouse, tablet, touch and gesture events into the view input state before
// the view's pen-level handlers run.
class QBaseGLWidget : public QGLWindow, public BaseTabletWidget {
    Q_OBJECT
public:
    QBaseGLWidget(QOpenGLContext* context, QWidget* hostWidget, QWorkspaceWidget* workspace,
                  std::shared_ptr<G3D::RenderDevice> stageRenderDevice);
    ~QBaseGLWidget() override;

    // Both bases name the pointer handlers; the pen-level ones take no event.
    using BaseTabletWidget::mouseDoubleClickEvent;
    using BaseTabletWidget::mouseMoveEvent;
    using BaseTabletWidget::mousePressEvent;
    using BaseTabletWidget::mouseReleaseEvent;
    using QGLWindow::mouseDoubleClickEvent;
    using QGLWindow::mouseMoveEvent;
    using QGLWindow::mousePressEvent;
    using QGLWindow::mouseReleaseEvent;

    void mousePressEvent() override {}
    void mouseMoveEvent() override {}
    void mouseReleaseEvent() override {}
    void mouseDoubleClickEvent() override {}
    // The pointer-move handling run once where the pointer is now, to
    // refresh the hover state (the brush outline, the cursor): the position
    // of the last move the view saw may be far from it after a menu or a
    // layout change took the pointer elsewhere. A held button keeps it.
    void refreshHover();

    virtual void resetUISettings() = 0;
    virtual void loadUISettings() = 0;
    virtual void saveUISettings() = 0;
    virtual void setWorkspaceChanging(bool b) { m_workspaceChanging = b; }
    bool workspaceChanging() const { return m_workspaceChanging; }

    virtual void initializeGLCore();
    virtual void deleteGLCore();
    // Loads the OpenGL entry points through the current context once per
    // process; false when they could not be loaded.
    static bool loadGLEntryPoints();
    virtual void initializeGLCompatibility();
    virtual void deleteGLCompatibility();
    virtual void repaintGL() {}
    virtual void paintEmptyGLCore();
    virtual void paintEmptyGLCompatibility();

    void resizeGL(int width, int height) override;

    bool isPixelDoubling() const;
    double devicePixelRatio() const;

    QWorkspaceWidget* workspace() const { return m_workspace; }
    QWidget* hostWidget() const { return m_hostWidget; }
    G3D::Core::RenderDevice* coreRenderDevice() const { return m_coreRenderDevice.get(); }
    G3D::RenderDevice* stageRenderDevice() const { return m_stageRenderDevice.get(); }

    // Whether a Qt mouse event is left alone: another back-end (Wintab or
    // pointer input, `support` 3 or 5) drives the view, or with Qt tablet
    // events (1) the pen is near and owns the pointer. `isMove` with the
    // input state's `pressure`: moves pass while the pressure is 0.
    static bool ignoresMouseEvent(int support, bool penInProximity, bool isMove, float pressure);

public slots:
    void updateGL() { repaintGL(); }

protected:
    virtual void enterEvent(QEnterEvent* event);
    virtual void leaveEvent(QEvent* event);
    using BaseTabletWidget::enterEvent;
    using BaseTabletWidget::leaveEvent;

    bool event(QEvent* e) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;

private:
    int tabletDriverSupport() const;
    G3D::Vector2 devicePosition(const QPointF& logical) const;
    void setButtons(Qt::MouseButtons buttons, bool withLeft);

    QWorkspaceWidget* m_workspace;
    QWidget* m_hostWidget;
    bool m_workspaceChanging = false;
    std::shared_ptr<G3D::RenderDevice> m_stageRenderDevice;
    std::unique_ptr<G3D::Core::RenderDevice> m_coreRenderDevice;
};
