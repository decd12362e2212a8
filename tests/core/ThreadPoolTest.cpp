#include "PeakMemory.h"
#include "QuillCoreStreams.h"
#include "SelfHelper.h"
#include "ThreadPool.h"
#include <unistd.h>
#include <gtest/gtest.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Records the order jobs ran in.
struct Trace {
    std::mutex m;
    std::string order;
    std::function<void()> job(char c) {
        return [this, c] {
            std::lock_guard<std::mutex> l(m);
            order += c;
        };
    }
};

// A job that holds its worker until released, and says when it started.
struct Gate {
    std::promise<void> started, release;
    std::shared_future<void> releaseF = release.get_future().share();
    std::function<void()> job() {
        return [this] {
            started.set_value();
            releaseF.wait();
        };
    }
};

// Captures the diagnostic stream for one test.
struct CaptureOut {
    std::ostringstream text;
    std::ostream* saved = out;
    CaptureOut() { out = &text; }
    ~CaptureOut() { out = saved; }
};

} // namespace

TEST(ThreadPool, OneWorkerRunsJobsInQueueOrder) {
    Trace trace;
    ThreadPool pool(1);
    EXPECT_EQ(pool.Size(), 1u);
    for (char c : std::string("ABC")) pool.AddJob(trace.job(c));
    pool.WaitAll();
    EXPECT_EQ(trace.order, "ABC");
}

TEST(ThreadPool, AddJobFrontGoesBehindTheFrontJob) {
    Trace trace;
    ThreadPool pool(1);
    Gate gate;
    pool.AddJob(gate.job());
    gate.started.get_future().wait();
    pool.AddJob(trace.job('A'));
    pool.AddJob(trace.job('B'));
    pool.AddJobFront(trace.job('X'));
    EXPECT_EQ(pool.JobsRemaining(), 3u);
    gate.release.set_value();
    pool.WaitAll();
    EXPECT_EQ(trace.order, "AXB");

    Gate gate2;
    pool.AddJob(gate2.job());
    gate2.started.get_future().wait();
    pool.AddJobFront(trace.job('Y'));
    gate2.release.set_value();
    pool.WaitAll();
    EXPECT_EQ(trace.order, "AXBY");
}

TEST(ThreadPool, WaitAllWaitsForTheRunningJob) {
    ThreadPool pool(2);
    Gate gate;
    std::atomic<bool> finished{false};
    pool.AddJob([&] {
        gate.job()();
        finished = true;
    });
    gate.started.get_future().wait();
    EXPECT_EQ(pool.JobsRemaining(), 0u) << "a taken job is not counted";
    auto waiter = std::async(std::launch::async, [&] { pool.WaitAll(); });
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    gate.release.set_value();
    waiter.get();
    EXPECT_TRUE(finished);
}

TEST(ThreadPool, ManyJobsOnManyWorkersAllFinish) {
    std::atomic<int> sum{0};
    ThreadPool pool(4);
    for (int i = 1; i <= 1000; ++i) pool.AddJob([&sum, i] { sum += i; });
    // Several waiters at once must all wake.
    std::vector<std::future<void>> waiters;
    for (int i = 0; i < 3; ++i) waiters.push_back(std::async(std::launch::async, [&] { pool.WaitAll(); }));
    for (auto& w : waiters) w.get();
    EXPECT_EQ(sum, 500500);
}

TEST(ThreadPool, JoinAllWithAndWithoutWaiting) {
    for (bool wait : {true, false}) {
        std::atomic<int> ran{0};
        ThreadPool pool(1);
        Gate gate;
        pool.AddJob(gate.job());
        gate.started.get_future().wait();
        for (int i = 0; i < 10; ++i) pool.AddJob([&] { ++ran; });
        auto joiner = std::async(std::launch::async, [&] { pool.JoinAll(wait); });
        // Without waiting, the queued jobs must be dropped: let the join
        // begin before the running job ends. Waiting joins cannot begin.
        if (!wait) {
            while (!pool.Stopping()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        gate.release.set_value();
        joiner.get();
        EXPECT_EQ(ran, wait ? 10 : 0) << "wait=" << wait;
        // Dropped jobs stay in the queue until the pool goes; a second join
        // does nothing, and a job added now never runs.
        EXPECT_EQ(pool.JobsRemaining(), wait ? 0u : 10u);
        pool.JoinAll(true);
        pool.AddJob([&] { ++ran; });
        EXPECT_EQ(pool.JobsRemaining(), wait ? 1u : 11u);
        EXPECT_EQ(ran, wait ? 10 : 0);
    }
}

TEST(ThreadPool, PoolWithoutWorkersKeepsItsJobsQueued) {
    CaptureOut capture;
    std::atomic<int> ran{0};
    {
        ThreadPool pool(0);
        EXPECT_EQ(pool.Size(), 0u);
        pool.AddJob([&] { ++ran; });
        EXPECT_EQ(pool.JobsRemaining(), 1u);
        // Its destructor's wait would never end: no worker takes the job.
        pool.JoinAll(false);
    }
    EXPECT_EQ(ran, 0);
    EXPECT_NE(capture.text.str().find("ThreadPool( 0 )\n"), std::string::npos);
}

TEST(ThreadPool, ThrowingJobIsLoggedAndCountedDone) {
    CaptureOut capture;
    std::atomic<int> ran{0};
    ThreadPool pool(1);
    pool.AddJob([] { throw std::runtime_error("brush preview failed"); });
    pool.AddJob([] { throw "plain text"; });
    pool.AddJob(std::function<void()>());
    pool.AddJob([&] { ++ran; });
    pool.WaitAll();
    EXPECT_EQ(ran, 1);
    const std::string log = capture.text.str();
    EXPECT_NE(log.find("brush preview failed"), std::string::npos) << log;
    EXPECT_NE(log.find("plain text"), std::string::npos) << log;
}

TEST(ThreadPool, DefaultSizeFollowsTheMachine) {
    CaptureOut capture;
    ThreadPool pool;
    const unsigned hw = std::thread::hardware_concurrency();
    EXPECT_EQ(pool.Size(), uint64_t(hw < 2 ? 2 : hw));
    EXPECT_NE(capture.text.str().find("ThreadPool( -1 )"), std::string::npos);
}

TEST(ThreadPool, DestructorRunsQueuedJobs) {
    std::atomic<int> ran{0};
    {
        ThreadPool pool(2);
        for (int i = 0; i < 50; ++i) pool.AddJob([&] { ++ran; });
    }
    EXPECT_EQ(ran, 50);
}

// When the system refuses a worker, the workers already started are joined
// and the refusal reaches the caller, rather than ending the process. Run in
// a helper process under an address-space limit that leaves room for a few
// worker stacks only.
TEST(ThreadPool, RefusedWorkerIsThrownAfterTheOthersAreJoined) {
    if (sanitizedHeap()) GTEST_SKIP() << "the sanitizers map far more than an address-space limit leaves";
    if (!std::getenv("QUILL_POOL_SPACE_HELPER")) {
        const quilltest::SelfHelperRun run = quilltest::runSelfHelper(
            "ThreadPool.RefusedWorkerIsThrownAfterTheOthersAreJoined", {"QUILL_POOL_SPACE_HELPER=1"});
        EXPECT_TRUE(run.exitedWith(0)) << run.output;
        EXPECT_NE(run.output.find("refused: "), std::string::npos) << run.output;
        return;
    }
    CaptureOut quiet;
    ::alarm(60); // a pool that hangs on the refusal ends the helper
    ASSERT_TRUE(quilltest::limitAddressSpaceTo(uint64_t(24) << 20));
    try {
        ThreadPool pool(64); // 8 MB of stack each
        std::printf("started %llu\n", static_cast<unsigned long long>(pool.Size()));
    } catch (const std::exception& e) { // std::system_error, or bad_alloc for its state
        std::printf("refused: %s\n", e.what());
    }
    std::fflush(stdout);
}
