#include "ChildProcessRun.h"
#include <gtest/gtest.h>
#include <csignal>
#include <cstring>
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

namespace {
// Answers "kept:<pid>:<request>" and crashes or hangs when asked to.
std::string servedRequest(const std::string& request) {
    if (request == "crash") ::raise(SIGSEGV);
    if (request == "hang")
        for (;;) ::pause();
    return "kept:" + std::to_string(::getpid()) + ":" + request;
}
std::string requestOf(const std::string& answer) { return answer.substr(answer.find(':', 5) + 1); }
std::string pidOf(const std::string& answer) { return answer.substr(5, answer.find(':', 5) - 5); }
} // namespace

// One child serves request after request; a crash or a hang costs that one
// request, and the next is served by a new child.
TEST(ChildProcessWorker, OneChildServesManyRequestsAndAFailedOneIsReplaced) {
    ChildProcessWorker worker(&servedRequest);
    EXPECT_EQ(worker.started(), 0) << "no child before the first request";
    std::string first, result, reason;
    ASSERT_TRUE(worker.run("a", 20s, first, reason)) << reason;
    const std::string big(3 << 20, 'b');
    struct Step {
        const char* request;
        bool ok;
        const char* reason;
        int started;
        bool sameChild;
    } steps[] = {
        {"second", true, "", 1, true},
        {"", true, "", 1, true},
        {"crash", false, "its reader failed (", 1, false},
        {"after the crash", true, "", 2, false},
        {"hang", false, "it took longer than 0.5 s", 2, false},
        {"after the hang", true, "", 3, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.request);
        result = "left over";
        reason.clear();
        // Only the hang waits out its limit; a busy machine gets time for the rest.
        const auto limit = std::string(s.request) == "hang" ? 500ms : 60000ms;
        EXPECT_EQ(worker.run(s.request, limit, result, reason), s.ok);
        EXPECT_EQ(reason.substr(0, std::strlen(s.reason)), s.reason);
        EXPECT_EQ(worker.started(), s.started);
        if (s.ok) {
            EXPECT_EQ(requestOf(result), s.request);
            EXPECT_EQ(pidOf(result) == pidOf(first), s.sameChild) << result;
        } else {
            EXPECT_EQ(result, "");
        }
    }
    // Large requests and answers arrive whole, in either direction.
    ASSERT_TRUE(worker.run(big, 20s, result, reason)) << reason;
    EXPECT_EQ(requestOf(result), big);
}

// Two workers' children live side by side: one's crash is seen at once and
// leaves the other serving.
TEST(ChildProcessWorker, ACrashIsSeenWhileAnotherWorkersChildLives) {
    ChildProcessWorker other(&servedRequest);
    std::string result, reason;
    std::thread first([&] { EXPECT_TRUE(other.run("alive", 20s, result, reason)) << reason; });
    first.join();
    ChildProcessWorker worker(&servedRequest);
    std::string crashed, why;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(worker.run("crash", 60s, crashed, why));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s) << "the crash was taken for a hang";
    EXPECT_EQ(why.rfind("its reader failed (", 0), 0u) << why;
    EXPECT_TRUE(other.run("still", 20s, result, reason)) << reason;
    EXPECT_EQ(requestOf(result), "still");
}
