#pragma once
#include <QWindow>

class QOpenGLContext;

enum class QGLWindowSwapInterval : int {
    NoVerticalSyncronization = 0,
    VerticalSyncronization = 1,
    AdaptiveVerticalSyncronization = -1,
};

// A native window that renders with a context it is given (several windows
// of one kind share one context) and owns that context's vertical sync.
class QGLWindow : public QWindow {
    Q_OBJECT
public:
    QGLWindow(QOpenGLContext* context, QWindow* parent);

    QOpenGLContext* context() const { return m_context; }
    QSurfaceFormat format() const override;

    void setSwapInterval(QGLWindowSwapInterval mode);
    QGLWindowSwapInterval swapInterval() const { return m_swapInterval; }

    virtual void initializeGL() {}
    virtual void deleteGL() {}
    virtual void paintGL();
    virtual void resizeGL(int width, int height);

    // The mode's name as the log lines spell it; empty outside the enumeration.
    static const char* swapIntervalName(QGLWindowSwapInterval mode);
    // The mode toggleSwapInterval steps to from `mode`.
    static QGLWindowSwapInterval nextSwapInterval(QGLWindowSwapInterval mode);

public slots:
    void toggleSwapInterval();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
    bool isShowing() const { return isExposed() && visibility() != QWindow::Hidden; }

private:
    QOpenGLContext* m_context;
    QGLWindowSwapInterval m_swapInterval = QGLWindowSwapInterval::VerticalSyncronization;
};
