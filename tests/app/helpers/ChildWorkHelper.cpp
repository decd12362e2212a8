// A worker program for the child process worker's tests. Each request is
// answered "kept:<pid>:<request>" but these:
//   crash    raises SIGSEGV          abort  calls abort()
//   hang     never answers           big    four megabytes of 'x'
//   empty    an empty answer         allocate  makes and frees 4096 blocks
//   signals  the signals blocked or ignored here, by number ("" if none)
// Started with an argument, it takes every request for that one (a reader
// that hangs or crashes on whatever it is sent).
#include "ChildProcessRun.h"
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

std::string signalsNotDefault() {
    std::string found;
    sigset_t blocked;
    sigprocmask(SIG_BLOCK, nullptr, &blocked);
    for (int s = 1; s < NSIG; ++s) {
        struct sigaction action {};
        const bool ignored = ::sigaction(s, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
        if (sigismember(&blocked, s) == 1 || ignored) found += std::to_string(s) + " ";
    }
    return found;
}

std::string answer(const std::string& request) {
    if (request == "crash") ::raise(SIGSEGV);
    if (request == "abort") std::abort();
    if (request == "hang")
        for (;;) ::pause();
    if (request == "big") return std::string(4 << 20, 'x');
    if (request == "empty") return {};
    if (request == "signals") return signalsNotDefault();
    if (request == "allocate") {
        // Blocks of many sizes, so the allocator's shared pools are used.
        std::vector<std::unique_ptr<char[]>> blocks;
        for (int i = 0; i < 4096; ++i) {
            blocks.emplace_back(new char[size_t(16 + 48 * (i % 53))]);
            blocks.back()[0] = char(i);
        }
    }
    return "kept:" + std::to_string(::getpid()) + ":" + request;
}

} // namespace

int main(int argc, char** argv) {
    static std::string every;
    if (argc > 1) {
        every = argv[1];
        serveChildRequests(childRequestsFd, [](const std::string&) { return answer(every); });
    }
    serveChildRequests(childRequestsFd, &answer);
}
