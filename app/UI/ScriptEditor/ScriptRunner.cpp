#include "UI/ScriptEditor/ScriptRunner.h"
#include "ScriptBaseInterpreter.h"
#include <QMetaObject>
#include <QPointer>

ScriptRunner::ScriptRunner(QObject* parent) : QObject(parent) {}

ScriptRunner::~ScriptRunner() {
    // Stopping once may land while the script is inside a call that ignores
    // it; keep asking until it ends.
    while (m_running.load()) {
        stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    join();
}

void ScriptRunner::join() {
    if (m_thread.joinable()) m_thread.join();
}

bool ScriptRunner::start(std::shared_ptr<ScriptBaseInterpreter> interpreter, const std::string& code) {
    if (!interpreter || m_running.load()) return false;
    join();
    m_interpreter = std::move(interpreter);
    m_running.store(true);
    QPointer<ScriptRunner> self(this);
    m_thread = std::thread([this, self, interpreter = m_interpreter, code] {
        const bool ok = interpreter->execute(code);
        m_running.store(false);
        // The runner may be going away on its own thread; it joins this one
        // first, so the pointer is only read here, never used after.
        QMetaObject::invokeMethod(
            this,
            [self, ok] {
                if (self) emit self->finished(ok);
            },
            Qt::QueuedConnection);
    });
    return true;
}

bool ScriptRunner::stop() { return m_running.load() && m_interpreter && m_interpreter->interrupt(); }
