#pragma once
#include <QOpenGLContext>
#include <string>

class MessagePresenter;

// A context that gives the current state back: releasing it makes current
// again whatever context was current before it was made current.
class QGLContextPlus : public QOpenGLContext {
public:
    explicit QGLContextPlus(const QSurfaceFormat& format);

    virtual bool makeCurrent(QSurface* surface);
    virtual bool doneCurrent(QSurface* surface);

    QOpenGLContext* previousContext() const { return m_previousContext; }
    // The format asked for; `format()` is what the driver gave once made.
    const QSurfaceFormat& requestedFormat() const { return m_requested; }

    // The context the G3D layer draws with, as the last make-current or
    // release of a QGLContextPlus left it.
    static QOpenGLContext* engineContext();

    // The formats of the canvas (3.3 core) and the stage (2.1 compatibility).
    static QSurfaceFormat canvasFormat();
    static QSurfaceFormat stageFormat();
    // The canvas format by the preferences: antialiasing 0-3 gives 0, 2, 4
    // or 8 samples (another value leaves them unset); buffering 0 follows
    // the graphics adapter (0 Intel, 1 NVIDIA, 2 NVIDIA Optimus, 3 AMD,
    // 4 macOS, other unknown), 1 single, 2 double, another value leaves the
    // default. `log` gets the line naming the buffering chosen, if any.
    static QSurfaceFormat canvasFormat(int antialiasing, int doubleBuffer, int graphicsAdapter, std::string& log);

    // Creates a context of `format` shared with `shareContext` (may be null).
    // When the driver cannot make it, or makes one older than asked for,
    // shows the driver error through `presenter` and returns null, so the
    // caller can end the program cleanly.
    static std::unique_ptr<QGLContextPlus> create(const QSurfaceFormat& format, QOpenGLContext* shareContext,
                                                  MessagePresenter& presenter);

private:
    QOpenGLContext* m_previousContext = nullptr;
    QSurfaceFormat m_requested;
};
