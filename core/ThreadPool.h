#pragma once
#include "QuillCoreExport.h"
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

// A fixed set of workers running anonymous jobs from one queue, in queue
// order. Callers learn about completion only through WaitAll or
// JobsRemaining.
class QUILLCORE_API ThreadPool {
public:
    // -1 (or any negative count) uses the machine's hardware threads, at
    // least 2. 0 makes a pool whose jobs never run.
    explicit ThreadPool(int count = -1);
    ~ThreadPool();

    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    void AddJob(std::function<void()> job);
    // Second in line, right behind the job at the front of the queue.
    void AddJobFront(std::function<void()> job);
    // Jobs not yet taken by a worker.
    uint64_t JobsRemaining();
    // True once JoinAll has begun: queued jobs no longer start.
    bool Stopping();
    uint64_t Size() const { return threadCount; }
    // Until every job that will still run has finished. Must not be called
    // from a job of the same pool.
    void WaitAll();
    // Stops and joins the workers; without waitForJobs, queued jobs are
    // dropped unrun.
    void JoinAll(bool waitForJobs = true);

private:
    void Task();
    std::function<void()> next_job();
    void enqueue(std::function<void()> job, bool front);
    void finishJobs(int32_t n);

    uint64_t threadCount = 0;
    std::vector<std::thread> threads;
    std::list<std::function<void()>> queue;
    // Jobs queued or running that some worker will still finish.
    std::atomic<int32_t> jobsLeft{0};
    std::atomic<bool> stopping{false};
    std::atomic<bool> joined{false};
    std::condition_variable jobAvailable;
    std::condition_variable jobDone;
    std::mutex waitMutex;
    std::mutex queueMutex;
};
