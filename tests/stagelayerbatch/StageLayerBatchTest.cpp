// The overlapped batch: one item's second step runs on a worker while the
// next item's first step runs on the calling thread; hand-backs come in
// item order, each after its item's second step; the in-flight bound holds;
// items started alone are collected one first step later.
#include "StageLayerBatch.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <tbb/global_control.h>
#include <thread>
#include <vector>

namespace {

struct Trace {
    std::mutex mutex;
    std::vector<std::string> events;
    void add(const std::string& e) {
        std::lock_guard lock(mutex);
        events.push_back(e);
    }
};

} // namespace

TEST(StageLayerBatch, StepsRunInOrderAndSkippedItemsAreStillHandedBack) {
    for (size_t inFlight : {size_t(0), size_t(1), size_t(2), size_t(8)}) {
        Trace trace;
        std::atomic<int> wrongThread{0};
        const std::thread::id caller = std::this_thread::get_id();
        StageLayerBatch::Steps steps;
        steps.first = [&](size_t i) {
            wrongThread += std::this_thread::get_id() != caller;
            trace.add("first " + std::to_string(i));
            return i != 2;
        };
        steps.second = [&](size_t i) { trace.add("second " + std::to_string(i)); };
        std::vector<size_t> done;
        steps.done = [&](size_t i) {
            wrongThread += std::this_thread::get_id() != caller;
            // Its second step has ended by now.
            std::lock_guard lock(trace.mutex);
            const bool skipped = i == 2;
            const bool finished = std::find(trace.events.begin(), trace.events.end(), "second " + std::to_string(i)) !=
                                  trace.events.end();
            EXPECT_EQ(finished, !skipped) << i << " in flight " << inFlight;
            done.push_back(i);
        };
        StageLayerBatch::run(5, steps, inFlight);
        EXPECT_EQ(done, (std::vector<size_t>{0, 1, 2, 3, 4})) << inFlight;
        EXPECT_EQ(wrongThread.load(), 0);
        std::vector<std::string> firsts;
        for (const std::string& e : trace.events)
            if (e.rfind("first", 0) == 0) firsts.push_back(e);
        EXPECT_EQ(firsts, (std::vector<std::string>{"first 0", "first 1", "first 2", "first 3", "first 4"}));
        EXPECT_EQ(std::count_if(trace.events.begin(), trace.events.end(),
                                [](const std::string& e) { return e.rfind("second", 0) == 0; }),
                  4);
    }
}

// Item 0's second step waits for item 1's first step to begin: without the
// overlap it would wait in vain (and time out).
TEST(StageLayerBatch, ASecondStepRunsWhileTheNextItemsFirstStepRuns) {
    if (!StageLayerBatch::overlaps()) GTEST_SKIP() << "one core: the batch runs its steps in turn";
    std::mutex mutex;
    std::condition_variable changed;
    int firstsStarted = 0;
    bool overlapped = false;
    int running = 0, mostRunning = 0;
    StageLayerBatch::Steps steps;
    steps.first = [&](size_t) {
        std::lock_guard lock(mutex);
        ++firstsStarted;
        changed.notify_all();
        return true;
    };
    steps.second = [&](size_t i) {
        std::unique_lock lock(mutex);
        mostRunning = std::max(mostRunning, ++running);
        if (i == 0) overlapped = changed.wait_for(lock, std::chrono::seconds(60), [&] { return firstsStarted >= 2; });
        --running;
    };
    StageLayerBatch::run(6, steps, 3);
    EXPECT_TRUE(overlapped);
    EXPECT_LE(mostRunning, 3);
}

TEST(StageLayerBatch, NoMoreThanTheBoundWaitOrRunAtOnce) {
    std::atomic<int> outstanding{0}, most{0};
    StageLayerBatch::Steps steps;
    steps.first = [&](size_t) {
        const int now = ++outstanding;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {}
        return true;
    };
    steps.second = [&](size_t) { std::this_thread::sleep_for(std::chrono::milliseconds(5)); };
    steps.done = [&](size_t) { --outstanding; };
    StageLayerBatch::run(20, steps, 2);
    // The item being started counts as one of the two; on one core items go one at a time.
    EXPECT_EQ(most.load(), StageLayerBatch::overlaps() ? 2 : 1);
    EXPECT_EQ(outstanding.load(), 0);
}

// A failing step reaches the caller; a second step's failure only after
// every item was handed back, and none outlives the call.
TEST(StageLayerBatch, AFailingStepReachesTheCallerOnceNothingRunsAnyMore) {
    struct Case {
        const char* what;
        size_t failingFirst, failingSecond;
        size_t handedBack;
    } cases[] = {
        {"a second step", 99, 2, 6},
        {"a first step", 3, 99, 0},
    };
    for (const Case& c : cases) {
        std::atomic<int> running{0}, ranAfterReturn{0};
        std::atomic<bool> returned{false};
        std::vector<size_t> done;
        StageLayerBatch::Steps steps;
        steps.first = [&](size_t i) {
            if (i == c.failingFirst) throw std::runtime_error("first");
            return true;
        };
        steps.second = [&](size_t i) {
            ++running;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ranAfterReturn += returned.load();
            --running;
            if (i == c.failingSecond) throw std::runtime_error("second");
        };
        steps.done = [&](size_t i) { done.push_back(i); };
        EXPECT_THROW(StageLayerBatch::run(6, steps, 4), std::runtime_error) << c.what;
        returned = true;
        EXPECT_EQ(running.load(), 0) << c.what;
        EXPECT_EQ(ranAfterReturn.load(), 0) << c.what;
        // Run in turn, the failing step ends the batch at once.
        if (c.handedBack && StageLayerBatch::overlaps()) {
            EXPECT_EQ(done.size(), c.handedBack) << c.what;
        }
    }
}

// Items started by their first step are collected after the next item's
// first step (its commands go out before the last one's pixels are
// waited for), or at once when nothing overlaps; a collect saying false
// skips the second step, and the last item is collected too.
TEST(StageLayerBatch, StartedItemsAreCollectedAfterTheNextFirstStep) {
    for (size_t inFlight : {size_t(1), size_t(2), size_t(4)}) {
        Trace trace;
        std::atomic<int> wrongThread{0};
        const std::thread::id caller = std::this_thread::get_id();
        StageLayerBatch::Steps steps;
        steps.first = [&](size_t i) {
            trace.add("first " + std::to_string(i));
            return i != 1;
        };
        steps.collect = [&](size_t i) {
            wrongThread += std::this_thread::get_id() != caller;
            trace.add("collect " + std::to_string(i));
            return i != 3;
        };
        steps.second = [&](size_t i) { trace.add("second " + std::to_string(i)); };
        std::vector<size_t> done;
        steps.done = [&](size_t i) { done.push_back(i); };
        StageLayerBatch::run(5, steps, inFlight);
        EXPECT_EQ(wrongThread.load(), 0);
        EXPECT_EQ(done, (std::vector<size_t>{0, 1, 2, 3, 4})) << inFlight;
        std::vector<std::string> onCaller, seconds;
        for (const std::string& e : trace.events) (e.rfind("second", 0) == 0 ? seconds : onCaller).push_back(e);
        const bool lagged = inFlight > 1 && StageLayerBatch::overlaps();
        const std::vector<std::string> expected =
            lagged ? std::vector<std::string>{"first 0",   "first 1", "collect 0", "first 2",  "first 3",
                                              "collect 2", "first 4", "collect 3", "collect 4"}
                   : std::vector<std::string>{"first 0", "collect 0", "first 1", "first 2",  "collect 2",
                                              "first 3", "collect 3", "first 4", "collect 4"};
        EXPECT_EQ(onCaller, expected) << inFlight;
        std::sort(seconds.begin(), seconds.end());
        EXPECT_EQ(seconds, (std::vector<std::string>{"second 0", "second 2", "second 4"})) << inFlight;
        // Every second step comes after its item's collect.
        for (const std::string& s : seconds) {
            const std::string item = s.substr(7);
            const auto at = [&](const std::string& e) {
                return std::find(trace.events.begin(), trace.events.end(), e) - trace.events.begin();
            };
            EXPECT_LT(at("collect " + item), at(s)) << inFlight;
        }
    }
}

// A process-wide limit of one thread leaves no worker to run a queued
// second step: the batch runs every item's steps in turn and ends.
TEST(StageLayerBatch, AProcessLimitedToOneThreadRunsTheStepsInTurn) {
    const tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
    EXPECT_EQ(StageLayerBatch::defaultInFlight(), 1u);
    // Checked before the run, which would otherwise never end.
    ASSERT_FALSE(StageLayerBatch::overlaps());
    Trace trace;
    StageLayerBatch::Steps steps;
    steps.first = [&](size_t i) {
        trace.add("first " + std::to_string(i));
        return true;
    };
    steps.second = [&](size_t i) { trace.add("second " + std::to_string(i)); };
    steps.done = [&](size_t i) { trace.add("done " + std::to_string(i)); };
    StageLayerBatch::run(2, steps, 3);
    EXPECT_EQ(trace.events,
              (std::vector<std::string>{"first 0", "second 0", "done 0", "first 1", "second 1", "done 1"}));
}
