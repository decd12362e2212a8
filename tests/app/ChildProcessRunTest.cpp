#include "ChildProcessRun.h"
#include <gtest/gtest.h>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

// Work that crashes or never returns costs only its child process; what
// returns arrives whole.
TEST(ChildProcessRun, AnswersCrashesAndHangsOfTheWork) {
    struct Case {
        const char* what;
        std::function<std::string()> work;
        bool ok;
        std::string result;
        std::string reason;
    } cases[] = {
        {"an answer", [] { return std::string("thumbnail"); }, true, "thumbnail", ""},
        {"an empty answer", [] { return std::string(); }, true, "", ""},
        {"four megabytes", [] { return std::string(4 << 20, 'x'); }, true, std::string(4 << 20, 'x'), ""},
        {"an abort", []() -> std::string { std::abort(); }, false, "", "its reader failed"},
        {"a segmentation fault",
         []() -> std::string {
             ::raise(SIGSEGV);
             return "late";
         },
         false, "", "its reader failed"},
        {"work that never returns",
         []() -> std::string {
             for (;;) ::pause();
         },
         false, "", "it took longer than 0.5 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string result = "left over", reason;
        EXPECT_EQ(runInChildProcess(c.work, 500ms, result, reason), c.ok);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(reason.substr(0, c.reason.size()), c.reason);
    }
}

// The child of a process with other threads runs the work all the same.
TEST(ChildProcessRun, RunsBesideOtherThreads) {
    std::atomic<bool> stop{false};
    std::thread busy([&] {
        while (!stop) std::this_thread::sleep_for(1ms);
    });
    std::string result, reason;
    EXPECT_TRUE(runInChildProcess([] { return std::string("done"); }, 20s, result, reason)) << reason;
    EXPECT_EQ(result, "done");
    stop = true;
    busy.join();
}

namespace {
volatile std::sig_atomic_t parentHandlerRan = 0;
}

// The child dies of its fault: the fault handlers the program installed (its
// crash report) are not run for it.
TEST(ChildProcessRun, AFaultInTheWorkEndsTheChildWithoutTheProgramsHandlers) {
    struct sigaction previous {};
    struct sigaction mine {};
    mine.sa_handler = [](int) {
        parentHandlerRan = 1;
        ::_exit(0);
    };
    ASSERT_EQ(::sigaction(SIGSEGV, &mine, &previous), 0);
    std::string result, reason;
    const bool ok = runInChildProcess(
        []() -> std::string {
            ::raise(SIGSEGV);
            return parentHandlerRan ? "the handler ran" : "late";
        },
        20s, result, reason);
    ::sigaction(SIGSEGV, &previous, nullptr);
    EXPECT_FALSE(ok) << result;
    EXPECT_EQ(reason.rfind("its reader failed (", 0), 0u) << reason;
}
