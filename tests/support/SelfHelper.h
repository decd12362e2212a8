// This test binary run again on one of its own tests, with more variables in
// its environment: for what only a fresh process may do (an address-space
// limit, a stack that may overflow). The helper's standard output comes back.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quilltest {

struct SelfHelperRun {
    int status = -1; // from waitpid
    std::string output;
    bool exitedWith(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

inline SelfHelperRun runSelfHelper(const std::string& test, const std::vector<std::string>& variables) {
    SelfHelperRun run;
    int fds[2];
    if (::pipe(fds) != 0) return run;
    // Everything the helper needs is made before fork: only exec follows.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=" + test;
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    environment.insert(environment.end(), variables.begin(), variables.end());
    std::vector<char*> envp;
    for (std::string& v : environment) envp.push_back(v.data());
    envp.push_back(nullptr);
    char* argv[] = {self.data(), filter.data(), nullptr};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return run;
    }
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, size_t(n));
    ::close(fds[0]);
    ::waitpid(pid, &run.status, 0);
    return run;
}

// Limits this process's address space to what it maps now plus `room`
// bytes; false when the limit cannot be set.
inline bool limitAddressSpaceTo(uint64_t room) {
    uint64_t mappedKiB = 0;
    std::ifstream status("/proc/self/status");
    for (std::string key; status >> key;)
        if (key == "VmSize:" && status >> mappedKiB) break;
    rlimit space{};
    getrlimit(RLIMIT_AS, &space);
    space.rlim_cur = rlim_t(mappedKiB * 1024 + room);
    return setrlimit(RLIMIT_AS, &space) == 0;
}

} // namespace quilltest
