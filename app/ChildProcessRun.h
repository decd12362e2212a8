#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>

// Runs `work` in a child process and hands back the bytes it returns, so
// that outside code that crashes or never returns (an image decoder on a
// hostile file) costs only the child: past `limit` it is killed. The child
// is a fork of this process with only the calling thread, so `work` must
// not wait for other threads, take locks they may hold, or log; it should
// only compute from what it was given. False when the child crashed, was
// killed, or could not be started; `reason` then says which.
bool runInChildProcess(const std::function<std::string()>& work, std::chrono::milliseconds limit, std::string& result,
                       std::string& reason);

// A child process kept for many requests: each `run` sends the request's
// bytes and waits for what `work` made of them. The fork is paid once, not
// once a request (it copies the whole process's page tables, which grow
// with the program's memory). A child that crashed or outlived its limit is
// gone with that one request; the next request starts a new one. `work`
// has the limits of runInChildProcess's. Used from one thread at a time.
class ChildProcessWorker {
public:
    using Work = std::function<std::string(const std::string& request)>;
    explicit ChildProcessWorker(Work work);
    ~ChildProcessWorker();
    ChildProcessWorker(const ChildProcessWorker&) = delete;
    ChildProcessWorker& operator=(const ChildProcessWorker&) = delete;

    bool run(const std::string& request, std::chrono::milliseconds limit, std::string& result, std::string& reason);
    // Children started so far.
    int started() const { return m_started; }

private:
    bool start(std::string& reason);
    // Ends the child; `status` gets its wait status.
    void stop(int* status = nullptr);

    Work m_work;
    pid_t m_child = -1;
    int m_socket = -1;
    int m_started = 0;
};
