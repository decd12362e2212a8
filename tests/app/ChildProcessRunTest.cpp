#include "ChildProcessRun.h"
#include "QuillTestPaths.h"
#include <gtest/gtest.h>
#include <pthread.h>
#include <atomic>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {
// tests/app/helpers/ChildWorkHelper.cpp says what it answers.
std::unique_ptr<ChildProcessWorker> helperWorker() {
    return std::make_unique<ChildProcessWorker>(QUILL_CHILD_WORK_HELPER);
}
std::string requestOf(const std::string& answer) { return answer.substr(answer.find(':', 5) + 1); }
std::string pidOf(const std::string& answer) { return answer.substr(5, answer.find(':', 5) - 5); }
} // namespace

// What the program answers arrives whole; a crash or a hang costs only its
// process.
TEST(ChildProcessWorker, AnswersCrashesAndHangsOfItsProgram) {
    struct Case {
        const char* request;
        bool ok;
        // The answer names the request; else it is `result`.
        bool echoed;
        std::string result;
        std::string reason;
    } cases[] = {
        {"thumbnail", true, true, "", ""},
        {"empty", true, false, "", ""},
        {"big", true, false, std::string(4 << 20, 'x'), ""},
        {"abort", false, false, "", "its reader failed ("},
        {"crash", false, false, "", "its reader failed ("},
        {"hang", false, false, "", "it took longer than 0.5 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        auto worker = helperWorker();
        std::string result = "left over", reason;
        // Only the hang waits out its limit; a busy machine gets time for the rest.
        const auto limit = std::string(c.request) == "hang" ? 500ms : 60000ms;
        EXPECT_EQ(worker->run(c.request, limit, result, reason), c.ok);
        EXPECT_EQ(c.echoed ? requestOf(result) : result, c.echoed ? c.request : c.result);
        EXPECT_EQ(reason.substr(0, c.reason.size()), c.reason);
    }
}

// The child is a program started afresh, not a copy of this process: a
// copy made while another thread held a lock of the allocator (the
// sanitizers' allocator does not take its locks around a fork) waited for
// it forever at its first allocation that needed the shared pool.
TEST(ChildProcessWorker, AnswersWhileOtherThreadsAllocate) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> allocating;
    for (int t = 0; t < 3; ++t)
        allocating.emplace_back([&] {
            while (!stop) {
                std::vector<std::unique_ptr<char[]>> blocks;
                for (int i = 0; i < 4096; ++i) blocks.emplace_back(new char[size_t(16 + 48 * (i % 53))]);
            }
        });
    int failed = 0;
    std::string reasons;
    for (int i = 0; i < 40; ++i) {
        auto worker = helperWorker();
        std::string result, reason;
        if (!worker->run("allocate", 20s, result, reason) || requestOf(result) != "allocate") {
            ++failed;
            reasons += reason + "; ";
        }
    }
    stop = true;
    for (std::thread& t : allocating) t.join();
    EXPECT_EQ(failed, 0) << reasons;
}

// The child starts with no signal blocked or ignored whatever this thread
// blocks and this process ignores, and dies of its faults whatever handler
// this process has for them.
TEST(ChildProcessWorker, TheChildStartsWithTheDefaultSignals) {
    struct sigaction handler {
    }, previousSegv{}, previousUsr2{};
    handler.sa_handler = [](int) { ::_exit(0); };
    ASSERT_EQ(::sigaction(SIGSEGV, &handler, &previousSegv), 0);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGUSR2, &ignore, &previousUsr2), 0);
    sigset_t usr1, previousMask;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &usr1, &previousMask), 0);
    auto worker = helperWorker();
    std::string notDefault = "not asked", crashed, reason, why;
    const bool answered = worker->run("signals", 60s, notDefault, reason);
    const bool survived = worker->run("crash", 60s, crashed, why);
    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    ::sigaction(SIGUSR2, &previousUsr2, nullptr);
    ::sigaction(SIGSEGV, &previousSegv, nullptr);
    EXPECT_TRUE(answered) << reason;
    EXPECT_EQ(notDefault, "");
    EXPECT_FALSE(survived) << crashed;
    EXPECT_EQ(why.rfind("its reader failed (", 0), 0u) << why;
}

// One child serves request after request; a crash or a hang costs that one
// request, and the next is served by a new child.
TEST(ChildProcessWorker, OneChildServesManyRequestsAndAFailedOneIsReplaced) {
    auto worker = helperWorker();
    EXPECT_EQ(worker->started(), 0) << "no child before the first request";
    std::string first, result, reason;
    ASSERT_TRUE(worker->run("a", 20s, first, reason)) << reason;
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
        EXPECT_EQ(worker->run(s.request, limit, result, reason), s.ok);
        EXPECT_EQ(reason.substr(0, std::strlen(s.reason)), s.reason);
        EXPECT_EQ(worker->started(), s.started);
        if (s.ok) {
            EXPECT_EQ(requestOf(result), s.request);
            EXPECT_EQ(pidOf(result) == pidOf(first), s.sameChild) << result;
        } else {
            EXPECT_EQ(result, "");
        }
    }
    // Large requests and answers arrive whole, in either direction.
    ASSERT_TRUE(worker->run(big, 20s, result, reason)) << reason;
    EXPECT_EQ(requestOf(result), big);
}

// Two workers' children live side by side: one's crash is seen at once and
// leaves the other serving.
TEST(ChildProcessWorker, ACrashIsSeenWhileAnotherWorkersChildLives) {
    auto other = helperWorker();
    std::string result, reason;
    std::thread first([&] { EXPECT_TRUE(other->run("alive", 20s, result, reason)) << reason; });
    first.join();
    auto worker = helperWorker();
    std::string crashed, why;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(worker->run("crash", 60s, crashed, why));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s) << "the crash was taken for a hang";
    EXPECT_EQ(why.rfind("its reader failed (", 0), 0u) << why;
    EXPECT_TRUE(other->run("still", 20s, result, reason)) << reason;
    EXPECT_EQ(requestOf(result), "still");
}

// A program that is not there fails each request, saying so.
TEST(ChildProcessWorker, AProgramThatCannotStartFailsItsRequests) {
    ChildProcessWorker worker("/nonexistent/quill-reader");
    for (int i = 0; i < 2; ++i) {
        std::string result = "left over", reason;
        EXPECT_FALSE(worker.run("a", 20s, result, reason));
        EXPECT_EQ(result, "");
        EXPECT_EQ(reason.rfind("no child process could be started (", 0), 0u) << reason;
    }
    EXPECT_EQ(worker.started(), 0);
}
