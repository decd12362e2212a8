#pragma once
#include <QRect>
#include <QSize>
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

    // Whether `renderer` (GL_RENDERER) rasterises in software. A hardware
    // driver syncs a swap to the display but not a copy of a part, which
    // could tear there; software renderers sync neither.
    static bool softwareRenderer(const char* renderer);

    // ---- Presenting by parts
    // Asks that frames be presented by copying the back buffer to the window
    // (GLX_MESA_copy_sub_buffer) where the driver offers it, renders in
    // software and the window is single-sampled. That copy leaves the back buffer as it was, so the
    // next frame may draw over it only what changed and present only that.
    void setPresentByParts(bool on);
    // Whether frames of this window are presented so; known the first time
    // it is asked with the context current with the window.
    bool presentsByParts();
    // The back buffer holds the last frame presented, at the window's size.
    bool backBufferHoldsFrame() const;
    // The next present copies only `rect` (device pixels, y down) of the back
    // buffer; an empty one presents nothing. Ignored unless presenting by
    // parts, and widened to the whole window while the window lacks a frame.
    void presentOnlyPart(const QRect& rect);
    // What the last present showed of the window (device pixels, y down):
    // the whole window for a swap, empty when it showed nothing.
    QRect lastPresented() const { return m_lastPresented; }

public slots:
    void toggleSwapInterval();

protected:
    void exposeEvent(QExposeEvent* event) override;
    // Before drawing a frame, the context current with the window: a window
    // presenting by parts whose size changed swaps once, as only a swap has
    // the driver make its back buffer at the window's new size.
    void beginFrame();
    // Swaps, or copies the back buffer (or the part asked for) to the window;
    // the context must be current with the window.
    void present();
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
    bool isShowing() const { return isExposed() && visibility() != QWindow::Hidden; }

private:
    QOpenGLContext* m_context;
    QGLWindowSwapInterval m_swapInterval = QGLWindowSwapInterval::VerticalSyncronization;
    QSize pixelSize() const;
    bool m_partsAsked = false, m_partsKnown = false, m_parts = false;
    void* m_copySubBuffer = nullptr;
    void* m_display = nullptr;
    // The back buffer's size when it last held a whole frame; empty for none.
    QSize m_backSize;
    // The window's size when the driver last looked at it (at a swap).
    QSize m_driverSize;
    // The window shows an older frame than the back buffer, or lost its
    // pixels: the next present is whole.
    bool m_windowBehind = true;
    bool m_partAsked = false;
    QRect m_part, m_lastPresented;
};
