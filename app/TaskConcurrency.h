#pragma once
// Qt's precompiled headers define `emit`, a name oneTBB uses.
#pragma push_macro("emit")
#undef emit
#include <tbb/global_control.h>
#include <tbb/task_arena.h>
#pragma pop_macro("emit")
#include <algorithm>
#include <cstddef>

// The task scheduler's concurrency within any process-wide limit set on it
// (a tbb::global_control), which the arena's own figure ignores. Below two
// there is no worker thread: a queued task runs only once its group is
// waited for.
inline size_t taskConcurrency() {
    const size_t arena = size_t(std::max(1, tbb::this_task_arena::max_concurrency()));
    return std::min(arena, tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism));
}
