#pragma once
#include <QObject>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

class ScriptBaseInterpreter;

// Runs one script at a time on a thread of its own, so an endless script
// leaves the program responsive and can be stopped. `finished` comes on the
// thread that owns the runner.
class ScriptRunner : public QObject {
    Q_OBJECT
public:
    explicit ScriptRunner(QObject* parent = nullptr);
    // A script still running is stopped and waited for.
    ~ScriptRunner() override;

    // False (and nothing starts) while a script runs.
    bool start(std::shared_ptr<ScriptBaseInterpreter> interpreter, const std::string& code);
    bool isRunning() const { return m_running.load(); }
    // Raises KeyboardInterrupt in the running script.
    bool stop();

signals:
    void finished(bool succeeded);

private:
    void join();

    std::thread m_thread;
    std::shared_ptr<ScriptBaseInterpreter> m_interpreter;
    std::atomic<bool> m_running{false};
};
