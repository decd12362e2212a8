// The suspendable command mutex: its states, and its hand-overs between
// threads (this executable is also built with ThreadSanitizer, scripts/tsan.sh).
#include "QMutexPlus.h"
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Whether another thread could take the mutex right now.
bool freeForOthers(QMutexPlus& mutex) {
    bool taken = false;
    std::thread([&] {
        taken = mutex.tryLock();
        if (taken) mutex.unlock();
    }).join();
    return taken;
}

struct SuspendCase {
    const char* name;
    bool heldBefore;
    int suspends;
    int countAfterSuspends;
    int resumes;
    bool heldAfter;
    int countAfter;
};

TEST(QMutexPlus, SuspendAndResume) {
    const SuspendCase cases[] = {
        {"free: suspend, resume", false, 1, 0, 1, false, 0},
        {"held: suspend, resume", true, 1, 1, 1, true, 0},
        {"held: suspend twice, resume once", true, 2, 1, 1, true, 0},
        {"held: resume more than suspended", true, 1, 1, 3, true, 0},
        {"free: resume only", false, 0, 0, 1, false, 0},
    };
    for (const SuspendCase& c : cases) {
        SCOPED_TRACE(c.name);
        QMutexPlus mutex;
        if (c.heldBefore) mutex.lock();
        for (int i = 0; i < c.suspends; ++i) mutex.suspendLock();
        EXPECT_EQ(mutex.suspendedCount(), c.countAfterSuspends);
        if (c.suspends > 0) {
            EXPECT_FALSE(mutex.isLocked());
            EXPECT_TRUE(freeForOthers(mutex));
        }
        for (int i = 0; i < c.resumes; ++i) mutex.resumeLock();
        EXPECT_EQ(mutex.suspendedCount(), c.countAfter);
        EXPECT_EQ(mutex.isLocked(), c.heldAfter);
        EXPECT_EQ(freeForOthers(mutex), !c.heldAfter);
        if (c.heldAfter) mutex.unlock();
        EXPECT_FALSE(mutex.isLocked());
    }
}

TEST(QMutexPlus, IsLockedLeavesTheStateAsItWas) {
    QMutexPlus mutex;
    EXPECT_FALSE(mutex.isLocked());
    EXPECT_TRUE(freeForOthers(mutex));
    mutex.lock();
    EXPECT_TRUE(mutex.isLocked()); // asked by the holder itself
    EXPECT_FALSE(mutex.tryLock());
    bool seenHeld = false;
    std::thread([&] { seenHeld = mutex.isLocked(); }).join();
    EXPECT_TRUE(seenHeld);
    mutex.unlock();
}

TEST(QMutexPlus, ResumeWaitsForWhoeverTookItMeanwhile) {
    QMutexPlus mutex;
    mutex.lock();
    mutex.suspendLock();
    std::atomic<bool> handlerHolds{false};
    std::atomic<bool> release{false};
    std::thread handler([&] {
        mutex.lock();
        handlerHolds = true;
        while (!release) std::this_thread::yield();
        mutex.unlock();
    });
    while (!handlerHolds) std::this_thread::yield();
    std::atomic<bool> resumed{false};
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(resumed.load());
        release = true;
    });
    mutex.resumeLock();
    resumed = true;
    EXPECT_EQ(mutex.suspendedCount(), 0);
    EXPECT_TRUE(release.load());
    mutex.unlock();
    waker.join();
    handler.join();
}

TEST(QMutexPlus, SuspendLeavesAnotherThreadsHoldAlone) {
    QMutexPlus mutex;
    std::atomic<bool> holds{false};
    std::atomic<bool> release{false};
    std::thread holder([&] {
        mutex.lock();
        holds = true;
        while (!release) std::this_thread::yield();
        mutex.unlock();
    });
    while (!holds) std::this_thread::yield();
    mutex.suspendLock();
    EXPECT_EQ(mutex.suspendedCount(), 0);
    EXPECT_TRUE(mutex.isLocked());
    mutex.resumeLock(); // nothing was suspended: must not wait
    release = true;
    holder.join();
    EXPECT_FALSE(mutex.isLocked());
}

// One thread runs "commands" that suspend and resume their hold while
// workers take the mutex around a shared counter, as the save loops do.
// The workers pause between holds as those loops work between theirs: four
// taking it back at once starve the commands' thread for minutes on two
// busy cores, std::mutex being unfair.
TEST(QMutexPlus, CommandsAndWorkersShareIt) {
    QMutexPlus mutex;
    long counter = 0;
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            while (!stop) {
                mutex.lock();
                ++counter;
                mutex.unlock();
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
        });
    long seen = 0;
    for (int run = 0; run < 500; ++run) {
        mutex.lock();
        const long before = counter;
        std::this_thread::yield();
        EXPECT_EQ(counter, before); // no worker gets in while it is held
        mutex.suspendLock();
        std::this_thread::yield();
        mutex.resumeLock();
        EXPECT_GE(counter, before);
        seen = counter;
        mutex.unlock();
    }
    stop = true;
    for (std::thread& t : workers) t.join();
    EXPECT_GE(counter, seen);
}

} // namespace
