/*
 * Runs queued functions on worker threads that each loop in Task: next_job takes one, Task runs it
 * and finishJobs counts it off. The queue is guarded by queueMutex, while finishJobs lowers
 * jobsLeft, which WaitAll sleeps on, under waitMutex. JoinAll ends the loops through the stopping
 * flag, and the destructor calls it after waiting for jobs.
 */
#include "ThreadPool.h"
#include "QuillCoreStreams.h"
#include <exception>
#include <iterator>
#include <ostream>

ThreadPool::ThreadPool(int count) {
    if (count < 0) {
        // hardware_concurrency returns 0 when the number is unknown, which also becomes 2.
        const unsigned hw = std::thread::hardware_concurrency();
        threadCount = hw < 2 ? 2 : hw;
    } else {
        threadCount = uint64_t(count);
    }
    *out << "ThreadPool( " << count << " )" << std::endl;
    threads.reserve(threadCount);
    try {
        for (uint64_t i = 0; i < threadCount; ++i) threads.emplace_back(&ThreadPool::Task, this);
    } catch (...) {
        // Workers already started would end the process when their
        // std::thread objects are destroyed unjoined.
        JoinAll(false);
        throw;
    }
}

ThreadPool::~ThreadPool() { JoinAll(true); }

void ThreadPool::enqueue(std::function<void()> job, bool front) {
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        // With A, B queued, adding C in front gives A, C, B.
        if (front && !queue.empty())
            queue.insert(std::next(queue.begin()), std::move(job));
        else
            queue.push_back(std::move(job));
        // Counted before the lock is released, so no worker can take and finish the job first.
        ++jobsLeft;
    }
    jobAvailable.notify_one();
}

void ThreadPool::AddJob(std::function<void()> job) { enqueue(std::move(job), false); }

void ThreadPool::AddJobFront(std::function<void()> job) { enqueue(std::move(job), true); }

uint64_t ThreadPool::JobsRemaining() {
    std::lock_guard<std::mutex> lock(queueMutex);
    return queue.size();
}

bool ThreadPool::Stopping() {
    std::lock_guard<std::mutex> lock(queueMutex);
    return stopping;
}

void ThreadPool::finishJobs(int32_t n) {
    {
        // Changed under the waiters' mutex so WaitAll cannot miss the wake-up.
        std::lock_guard<std::mutex> lock(waitMutex);
        jobsLeft -= n;
    }
    jobDone.notify_all();
}

void ThreadPool::WaitAll() {
    if (jobsLeft == 0) return;
    std::unique_lock<std::mutex> lock(waitMutex);
    jobDone.wait(lock, [this] { return jobsLeft <= 0; });
}

void ThreadPool::JoinAll(bool waitForJobs) {
    if (joined) return;
    // Waiting comes before the flag: once stopping is set, next_job no longer hands out queued
    // jobs.
    if (waitForJobs) WaitAll();
    {
        // Held so that a worker between testing its wait condition and falling asleep cannot miss
        // the notification.
        std::lock_guard<std::mutex> lock(queueMutex);
        stopping = true;
    }
    jobAvailable.notify_all();
    for (std::thread& t : threads)
        if (t.joinable()) t.join();
    joined = true;
}

std::function<void()> ThreadPool::next_job() {
    std::unique_lock<std::mutex> lock(queueMutex);
    jobAvailable.wait(lock, [this] { return !queue.empty() || stopping; });
    if (stopping) {
        // Balances the loop's decrement after running it.
        ++jobsLeft;
        return [] {};
    }
    std::function<void()> job = std::move(queue.front());
    queue.pop_front();
    return job;
}

void ThreadPool::Task() {
    while (!stopping) {
        std::function<void()> job = next_job();
        try {
            // An exception leaving a thread's function would end the process, so failures are
            // logged and the worker goes on.
            job();
        } catch (const std::exception& e) {
            *out << "ThreadPool::Task job failed: " << e.what() << std::endl;
        } catch (const char* text) {
            *out << "ThreadPool::Task job failed: " << text << std::endl;
        } catch (...) {
            *out << "ThreadPool::Task job failed with an unknown exception" << std::endl;
        }
        // Destroys the job's captures before it counts as finished, so they are gone when WaitAll
        // returns.
        job = nullptr;
        finishJobs(1);
    }
}
