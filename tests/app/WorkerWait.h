// The hang guard of the tests that run a worker thread to its end. A worker
// still running at the limit cannot be stopped, and what it writes (its
// error text, the project, the files) must not be read or freed while it
// runs: the process ends there, naming the test, instead of reading it.
#pragma once
#include "QProgressBarThread.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace quilltest {

inline void finishWorker(QProgressBarThread& worker, std::chrono::seconds limit = std::chrono::seconds(120)) {
    if (worker.wait(static_cast<unsigned long>(std::chrono::milliseconds(limit).count()))) return;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::fflush(stdout);
    std::fprintf(stderr,
                 "%s.%s: the worker thread did not end within %lld s: it hangs. The test process stops here, "
                 "since the worker can be neither stopped nor read while it runs.\n",
                 test ? test->test_suite_name() : "?", test ? test->name() : "?",
                 static_cast<long long>(limit.count()));
    std::fflush(stderr);
    std::_Exit(3);
}

} // namespace quilltest
