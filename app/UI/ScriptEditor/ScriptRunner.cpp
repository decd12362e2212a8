#include "UI/ScriptEditor/ScriptRunner.h"
#include "ScriptBaseInterpreter.h"
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <chrono>
#include <mutex>

namespace {
std::mutex& postingLock() {
    static std::mutex lock;
    return lock;
}
} // namespace

ScriptRunner::ScriptRunner(QObject* parent) : QObject(parent) {}

ScriptRunner::~ScriptRunner() {
    // A stop may land while the script is inside a call that holds it back;
    // keep asking for a while.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (m_running->load() && std::chrono::steady_clock::now() < end) {
        stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!m_thread.joinable()) return;
    if (m_running->load())
        m_thread.detach();
    else
        m_thread.join();
}

bool ScriptRunner::start(std::shared_ptr<ScriptBaseInterpreter> interpreter, const std::string& code, bool typed) {
    if (!interpreter || m_running->load()) return false;
    if (m_thread.joinable()) m_thread.join();
    m_interpreter = interpreter;
    m_running->store(true);
    QPointer<ScriptRunner> self(this);
    m_thread = std::thread([self, running = m_running, interpreter, code, typed] {
        const bool ok = typed ? interpreter->execute(code) : interpreter->runScript(code);
        running->store(false);
        // The pointer is only looked at on the GUI thread, where the runner
        // lives and dies. Qt's queue and reference count, which order the
        // functor's making here, its call there and its freeing on the thread
        // that lets go last, are not seen by ThreadSanitizer: the lock, held
        // until Qt has let go here, shows that order.
        if (QCoreApplication* app = QCoreApplication::instance()) {
            std::lock_guard posting(postingLock());
            QMetaObject::invokeMethod(
                app,
                [self, ok] {
                    { std::lock_guard posted(postingLock()); }
                    if (self) emit self->finished(ok);
                },
                Qt::QueuedConnection);
        }
    });
    return true;
}

bool ScriptRunner::stop() { return m_running->load() && m_interpreter && m_interpreter->interrupt(); }
