#include "ChildProcessRun.h"
#include "WriteFully.h"
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An answer larger than this is no thumbnail or record of ours.
constexpr uint64_t largestAnswer = uint64_t(1) << 30;

bool readFully(int fd, char* data, size_t size) {
    while (size > 0) {
        const ssize_t r = ::read(fd, data, size);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        data += r;
        size -= size_t(r);
    }
    return true;
}

bool sendFully(int fd, const char* data, size_t size) {
    while (size > 0) {
        // No SIGPIPE for a child that died: the answer's read says so.
        const ssize_t r = ::send(fd, data, size, MSG_NOSIGNAL);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        data += r;
        size -= size_t(r);
    }
    return true;
}

} // namespace

void serveChildRequests(int fd, const std::function<std::string(const std::string&)>& work) {
    // A fault in the work ends the child at once, by its signal, which the
    // parent names; a sanitizer's handler would turn it into an exit.
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(signal, SIG_DFL);
    // A parent gone mid-answer ends the child too.
    std::signal(SIGPIPE, SIG_DFL);
    for (;;) {
        uint64_t size = 0;
        if (!readFully(fd, reinterpret_cast<char*>(&size), sizeof size)) ::_exit(0);
        std::string request(size_t(size), '\0');
        if (!readFully(fd, request.data(), request.size())) ::_exit(0);
        const std::string out = work(request);
        const uint64_t answer = out.size();
        if (!writeFully(fd, reinterpret_cast<const char*>(&answer), sizeof answer) ||
            !writeFully(fd, out.data(), out.size()))
            ::_exit(1);
    }
}

std::string programBesideThisOne(const std::string& name) {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return name;
    const std::string self(path, size_t(n));
    return self.substr(0, self.rfind('/') + 1) + name;
}

ChildProcessWorker::ChildProcessWorker(std::string program, std::vector<std::string> arguments)
    : m_program(std::move(program)), m_arguments(std::move(arguments)) {}

ChildProcessWorker::~ChildProcessWorker() { stop(); }

bool ChildProcessWorker::start(std::string& reason) {
    int fds[2];
    // Close-on-exec, so no other program this process starts meanwhile
    // keeps a copy of either end (a child's crash would then never reach
    // its parent as the end of its answer).
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        reason = "no pipe to a child process could be made";
        return false;
    }
    // Duplicated onto its own number the child's end would stay
    // close-on-exec: it is moved off that number first.
    if (fds[1] == childRequestsFd) {
        const int moved = ::fcntl(fds[1], F_DUPFD_CLOEXEC, childRequestsFd + 1);
        ::close(fds[1]);
        if (moved < 0) {
            ::close(fds[0]);
            reason = "no pipe to a child process could be made";
            return false;
        }
        fds[1] = moved;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, fds[1], childRequestsFd);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, childRequestsFd + 1);
    // Signals this thread blocks or the program ignores would otherwise
    // carry over into the child.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv{m_program.data()};
    for (std::string& argument : m_arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    const int error = ::posix_spawn(&child, m_program.c_str(), &actions, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (error != 0) {
        ::close(fds[0]);
        reason = std::string("no child process could be started (") + std::strerror(error) + ")";
        return false;
    }
    m_child = child;
    m_socket = fds[0];
    ++m_started;
    return true;
}

void ChildProcessWorker::stop(int* status) {
    if (m_child < 0) return;
    ::close(m_socket);
    m_socket = -1;
    int waited = 0;
    // An idle child ends on the closed socket; one still working is killed.
    // A fork elsewhere in the program, not yet at its exec, may still hold
    // the socket's other end, so the child is not waited for on trust.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(status ? 1000 : 0);
    pid_t done = 0;
    while ((done = ::waitpid(m_child, &waited, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        ::usleep(1000);
    if (done == 0) {
        ::kill(m_child, SIGKILL);
        while (::waitpid(m_child, &waited, 0) < 0 && errno == EINTR) {}
    }
    if (status) *status = waited;
    m_child = -1;
}

bool ChildProcessWorker::run(const std::string& request, std::chrono::milliseconds limit, std::string& result,
                             std::string& reason) {
    result.clear();
    std::string head;
    const auto place = [&](const std::string&, uint64_t size) -> char* {
        if (size > largestAnswer) return nullptr;
        result.resize(size_t(size));
        return result.data();
    };
    if (run(request, limit, 0, place, head, reason)) return true;
    result.clear();
    return false;
}

bool ChildProcessWorker::run(const std::string& request, std::chrono::milliseconds limit, size_t headSize,
                             const Placer& place, std::string& head, std::string& reason) {
    head.clear();
    if (m_child < 0 && !start(reason)) return false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const uint64_t size = request.size();
    bool sent = sendFully(m_socket, reinterpret_cast<const char*>(&size), sizeof size) &&
                sendFully(m_socket, request.data(), request.size());
    // The answer's size, then its head, then the rest straight to its place.
    char sizeBytes[sizeof(uint64_t)];
    size_t sizeRead = 0, headRead = 0;
    uint64_t expected = 0, done = 0;
    char* target = nullptr;
    bool haveSize = false, placed = false, timedOut = false, ended = !sent, refused = false;
    while (!ended) {
        if (placed && done == expected) break;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{m_socket, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(std::min<int64_t>(left.count(), 1000)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        if (ready == 0) continue;
        // Only this answer's bytes: the child sends nothing unasked.
        char* to = nullptr;
        size_t want = 0;
        if (!haveSize) {
            to = sizeBytes + sizeRead;
            want = sizeof sizeBytes - sizeRead;
        } else if (!placed) {
            to = head.data() + headRead;
            want = headSize - headRead;
        } else {
            to = target + done;
            want = size_t(std::min<uint64_t>(expected - done, uint64_t(1) << 24));
        }
        const ssize_t r = ::read(m_socket, to, want);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            ended = true;
            break;
        }
        if (!haveSize) {
            sizeRead += size_t(r);
            if (sizeRead < sizeof sizeBytes) continue;
            std::memcpy(&expected, sizeBytes, sizeof expected);
            haveSize = true;
            if (expected < headSize) {
                ended = refused = true;
                break;
            }
            head.resize(headSize);
        } else if (!placed) {
            headRead += size_t(r);
        } else {
            done += uint64_t(r);
        }
        if (haveSize && !placed && headRead == headSize) {
            expected -= headSize;
            target = place(head, expected);
            if (!target) {
                ended = refused = true;
                break;
            }
            placed = true;
        }
    }
    if (placed && !ended && !timedOut && done == expected) return true;
    if (timedOut) {
        stop();
        char text[64];
        std::snprintf(text, sizeof text, "it took longer than %.1f s", double(limit.count()) / 1000.0);
        reason = text;
        return false;
    }
    int status = 0;
    stop(&status);
    if (refused)
        reason = "its reader's answer was not what was asked";
    else if (WIFSIGNALED(status))
        reason = std::string("its reader failed (") + strsignal(WTERMSIG(status)) + ")";
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        reason = "its reader failed";
    else if (!haveSize)
        reason = "its reader gave no answer";
    else
        reason = "its reader's answer was cut short";
    return false;
}
