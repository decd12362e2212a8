#pragma once
#include <cstddef>
#include <functional>

// A batch whose first step of each item must run one at a time on the
// calling thread, in order (a stage render, asked of the GUI thread), and
// whose second step may run anywhere (the CPU half of a stage layer): item
// i's second step runs on a worker while item i + 1's first step runs.
// `done` runs on the calling thread, in item order, once the item's second
// step has ended (saving a panel). At most `inFlight` second steps wait or
// run at once; 0 or 1 runs every item's steps one after the other.
// With `collect` set, a first step only starts its item (a read-back left
// pending on the GPU): collect(i) runs on the calling thread after item
// i + 1's first step, or at once when no item follows or nothing overlaps,
// and decides whether item i's second step runs.
namespace StageLayerBatch {

struct Steps {
    // False skips the item's second step; `done` still runs.
    std::function<bool(size_t item)> first;
    std::function<void(size_t item)> second;
    std::function<void(size_t item)> done;
    // Only for items whose first step said true.
    std::function<bool(size_t item)> collect;
};

void run(size_t count, const Steps& steps, size_t inFlight);

// The workers the batch may keep busy: the task scheduler's concurrency,
// within any process-wide limit set on it.
size_t defaultInFlight();
// Whether there is a worker to overlap with: on one core (or a process
// bound to one) every item's steps run in turn on the calling thread.
bool overlaps();

} // namespace StageLayerBatch
