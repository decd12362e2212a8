#pragma once
#include <QObject>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

class ScriptBaseInterpreter;

// Runs one script at a time on a thread of its own, so an endless script
// leaves the program responsive and can be stopped. `finished` comes on the
// GUI thread.
class ScriptRunner : public QObject {
    Q_OBJECT
public:
    explicit ScriptRunner(QObject* parent = nullptr);
    // A script still running is stopped and waited for up to two seconds; one
    // stuck in a call that a stop cannot interrupt (a long sleep, a blocking
    // read) is left to end on its own, so closing never hangs.
    ~ScriptRunner() override;

    // False (and nothing starts) while a script runs. Typed code runs as the
    // interpreter's prompt would run it (a lone expression shows its value),
    // other code as a whole script.
    bool start(std::shared_ptr<ScriptBaseInterpreter> interpreter, const std::string& code, bool typed = true);
    bool isRunning() const { return m_running->load(); }
    // Raises KeyboardInterrupt in the running script.
    bool stop();

signals:
    void finished(bool succeeded);

private:
    std::thread m_thread;
    std::shared_ptr<ScriptBaseInterpreter> m_interpreter;
    // Shared with the thread, which may outlive the runner.
    std::shared_ptr<std::atomic<bool>> m_running = std::make_shared<std::atomic<bool>>(false);
};
