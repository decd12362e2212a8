// Kill tests: this test binary run again as a helper process on one of its
// own tests, killed with SIGKILL a moment after it says it is ready.
#pragma once
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quilltest {

struct KilledHelper {
    // The helper wrote its ready byte before the kill.
    bool started = false;
    // From waitpid.
    int status = 0;
    bool killed() const { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
};

// Runs this executable with `--gtest_filter=<test>` and exactly `environment`
// plus `<readyVariable>=<fd>`: the helper writes one byte to that fd when it
// is ready. `delayMicroseconds` is asked for once it is, and the helper is
// killed after that long. Its output goes to /dev/null.
inline KilledHelper killHelperWhenReady(const std::string& test, const std::vector<std::string>& environment,
                                        const std::string& readyVariable,
                                        const std::function<long()>& delayMicroseconds) {
    KilledHelper result;
    int fds[2];
    if (::pipe(fds) != 0) return result;
    // Everything the helper needs is made before fork: only exec follows.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=" + test;
    std::vector<std::string> variables = environment;
    variables.push_back(readyVariable + "=" + std::to_string(fds[1]));
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    char* argv[] = {self.data(), filter.data(), nullptr};
    const int devNull = ::open("/dev/null", O_WRONLY);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(devNull, 1);
        ::dup2(devNull, 2);
        ::close(fds[0]);
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    ::close(devNull);
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return result;
    }
    char ready = 0;
    result.started = ::read(fds[0], &ready, 1) == 1;
    ::close(fds[0]);
    if (result.started) ::usleep(useconds_t(delayMicroseconds()));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &result.status, 0);
    return result;
}

} // namespace quilltest
