#pragma once
#include <QObject>
#include <functional>

class QEvent;

// Work the first window of the run does not need, run once that window is
// on screen (after its first expose and paint, from the event loop, so a
// modal notice shown meanwhile is already visible), or at run() when no
// window came first. Runs at most once.
class FirstWindowWork : public QObject {
public:
    explicit FirstWindowWork(std::function<void()> work);
    ~FirstWindowWork() override;

    // Runs the work now unless it ran already.
    void run();
    bool done() const { return m_done; }
    // Whether some window was exposed since construction (the work is then
    // queued, or done).
    bool windowShown() const { return m_queued; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_work;
    bool m_queued = false;
    bool m_done = false;
};

// The context every OpenGL view's context shares with, so a view moved to
// another window keeps its textures. Qt would make it while the application
// object starts; reserve() before the application object puts an empty one
// in its place (Qt then leaves it alone) and create() makes it once no
// window waits for it. create() is false when no context can be made.
namespace SharedOpenGLContext {
void reserve();
bool create();
// Before the application object goes.
void destroy();
} // namespace SharedOpenGLContext
