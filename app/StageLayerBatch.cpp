#include "StageLayerBatch.h"
#include "TaskConcurrency.h"
// Qt's precompiled headers define `emit`, a name oneTBB uses.
#pragma push_macro("emit")
#undef emit
#include <tbb/task_arena.h>
#include <tbb/task_group.h>
#pragma pop_macro("emit")
#include <algorithm>
#include <chrono>
#include <deque>
#include <exception>
#include <future>
#include <memory>

namespace StageLayerBatch {

namespace {

struct Pending {
    size_t item;
    std::future<void> finished;
};

template <class Retire>
void handOut(size_t count, const Steps& steps, size_t inFlight, tbb::task_group& group, std::deque<Pending>& pending,
             Retire& retireOldest) {
    // The item whose first step started it and which waits for its collect.
    bool started = false;
    size_t startedItem = 0;
    const auto queue = [&](size_t item, bool second) {
        Pending p{item, {}};
        if (second && steps.second) {
            auto task = std::make_shared<std::packaged_task<void()>>([&steps, item] { steps.second(item); });
            p.finished = task->get_future();
            group.run([task] { (*task)(); });
        }
        pending.push_back(std::move(p));
    };
    for (size_t i = 0; i < count; ++i) {
        while (pending.size() + (started ? 1 : 0) >= inFlight && !pending.empty()) retireOldest();
        const bool first = !steps.first || steps.first(i);
        if (started) {
            started = false;
            queue(startedItem, steps.collect(startedItem));
        }
        if (first && steps.collect) {
            started = true;
            startedItem = i;
        } else {
            queue(i, first);
        }
        // Items whose second step has ended are handed back at once, in order.
        while (!pending.empty() &&
               (!pending.front().finished.valid() ||
                pending.front().finished.wait_for(std::chrono::seconds(0)) == std::future_status::ready))
            retireOldest();
    }
    if (started) queue(startedItem, steps.collect(startedItem));
}

} // namespace

// Within a process-wide limit too: under a limit of one, a queued second
// step would run only once waited for, and the batch would wait for ever.
size_t defaultInFlight() { return std::max<size_t>(1, taskConcurrency()); }

bool overlaps() { return taskConcurrency() >= 2; }

void run(size_t count, const Steps& steps, size_t inFlight) {
    // Without a worker thread the tasks would only run once waited for.
    if (inFlight <= 1 || !overlaps()) {
        for (size_t i = 0; i < count; ++i) {
            if (!steps.first || steps.first(i))
                if ((!steps.collect || steps.collect(i)) && steps.second) steps.second(i);
            if (steps.done) steps.done(i);
        }
        return;
    }
    tbb::task_group group;
    std::deque<Pending> pending;
    std::exception_ptr failure;
    auto retireOldest = [&] {
        Pending p = std::move(pending.front());
        pending.pop_front();
        if (p.finished.valid()) {
            try {
                p.finished.get();
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        }
        if (steps.done) steps.done(p.item);
    };
    try {
        handOut(count, steps, inFlight, group, pending, retireOldest);
    } catch (...) {
        // The tasks still running use the steps: they end before the caller's frame does.
        group.wait();
        throw;
    }
    while (!pending.empty()) retireOldest();
    group.wait();
    if (failure) std::rethrow_exception(failure);
}

} // namespace StageLayerBatch
