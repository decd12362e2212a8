#include "ChildProcessRun.h"
#include "WriteFully.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

bool runInChildProcess(const std::function<std::string()>& work, std::chrono::milliseconds limit, std::string& result,
                       std::string& reason) {
    result.clear();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        reason = "no pipe to a child process could be made";
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        reason = "no child process could be started";
        return false;
    }
    if (child == 0) {
        ::close(fds[0]);
        // A fault in the work ends the child at once: the program's crash
        // handler would write a report of a crash the program never had.
        for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(signal, SIG_DFL);
        const std::string out = work();
        const uint64_t size = out.size();
        const bool sent = writeFully(fds[1], reinterpret_cast<const char*>(&size), sizeof size) &&
                          writeFully(fds[1], out.data(), out.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string received;
    bool timedOut = false;
    char buffer[65536];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, int(std::min<int64_t>(left.count(), 1000)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        if (ready == 0) continue;
        const ssize_t r = ::read(fds[0], buffer, sizeof buffer);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        received.append(buffer, size_t(r));
    }
    ::close(fds[0]);
    if (timedOut) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (timedOut) {
        char text[64];
        std::snprintf(text, sizeof text, "it took longer than %.1f s", double(limit.count()) / 1000.0);
        reason = text;
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        reason = WIFSIGNALED(status) ? std::string("its reader failed (") + strsignal(WTERMSIG(status)) + ")"
                                     : "its reader failed";
        return false;
    }
    uint64_t size = 0;
    if (received.size() < sizeof size) {
        reason = "its reader gave no answer";
        return false;
    }
    std::memcpy(&size, received.data(), sizeof size);
    if (size != received.size() - sizeof size) {
        reason = "its reader's answer was cut short";
        return false;
    }
    result = received.substr(sizeof size);
    return true;
}
