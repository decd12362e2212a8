#pragma once
#include "QuillCoreExport.h"
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// The descriptor a worker's program serves its requests on.
inline constexpr int childRequestsFd = 3;

// A program of ours kept running for many requests, so that outside code
// that crashes or never returns (an image decoder on a hostile file) costs
// only that process: each `run` sends the request's bytes and waits for the
// answer, and past `limit` the process is killed. The program is started
// afresh (spawned, not a fork of this process): a copy of a process with
// other threads would inherit locks those threads held at the fork (the
// allocator's, stdio's, a library's own) and could wait for them forever.
// It is started once for many requests, not once a request; one that
// crashed or outlived its limit is gone with that one request, and the next
// request starts a new one. Used from one thread at a time.
class QUILLCORE_API ChildProcessWorker {
public:
    // `program` is run with `arguments` and serves on childRequestsFd
    // (serveChildRequests); standard input is empty, the other outputs are
    // this process's.
    explicit ChildProcessWorker(std::string program, std::vector<std::string> arguments = {});
    ~ChildProcessWorker();
    ChildProcessWorker(const ChildProcessWorker&) = delete;
    ChildProcessWorker& operator=(const ChildProcessWorker&) = delete;

    // False when the program crashed, was killed, or could not be started;
    // `reason` then says which.
    bool run(const std::string& request, std::chrono::milliseconds limit, std::string& result, std::string& reason);
    // Where the answer's bytes after its first `head` bytes go, told those
    // bytes and how many follow: a buffer that takes them, or null to
    // refuse an answer that is not what was asked.
    using Placer = std::function<char*(const std::string& head, uint64_t rest)>;
    // The same, an answer of any size read straight to where `place` says
    // (no copy of a large answer beside it); `head` gets its first bytes.
    bool run(const std::string& request, std::chrono::milliseconds limit, size_t headSize, const Placer& place,
             std::string& head, std::string& reason);
    // Processes started so far.
    int started() const { return m_started; }

private:
    bool start(std::string& reason);
    // Ends the child; `status` gets its wait status.
    void stop(int* status = nullptr);

    std::string m_program;
    std::vector<std::string> m_arguments;
    pid_t m_child = -1;
    int m_socket = -1;
    int m_started = 0;
};

// The worker program's side: a request (its size, then its bytes) in on
// `fd`, `work`'s answer (the same way) out, until the other end closes.
// A fault in the work ends the process by its signal.
[[noreturn]] QUILLCORE_API void serveChildRequests(int fd, const std::function<std::string(const std::string&)>& work);

// The path of the executable `name` in the running program's folder.
QUILLCORE_API std::string programBesideThisOne(const std::string& name);
