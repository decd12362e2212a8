// The log's cost per line: the stream itself (every character through
// overflow under the log mutex) with a sink that drops the text, the file
// sink that opens and closes the log file for every line, and beside them a
// plain std::ofstream kept open, writing the same lines.
#include "DebugLog.h"
#include <benchmark/benchmark.h>
#include <fstream>
#include <unistd.h>

namespace {

const char* const kLine = "QWorkspaceWidget::saveAll + saved panel 42 of 120 OK!";

struct DropSink {
    void operator()(const std::string& text) const { benchmark::DoNotOptimize(text.data()); }
};

std::string scratchFile() { return "/dev/shm/quill-logbench-" + std::to_string(::getpid()) + ".txt"; }

void BM_LogLineStreamOnly(benchmark::State& state) {
    // A stream per thread; all of them share the one log mutex.
    basic_debuglog_stream<char, DropSink> stream;
    for (auto _ : state) stream << kLine << std::endl;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogLineStreamOnly)->Threads(1)->Threads(4)->UseRealTime();

void BM_LogLineFileSink(benchmark::State& state) {
    const std::string file = scratchFile();
    std::ofstream(file).close();
    debugLogFileName() = file;
    basic_debuglog_stream<char, MonoStateFunctor> stream;
    for (auto _ : state) stream << kLine << std::endl;
    state.SetItemsProcessed(state.iterations());
    debugLogFileName().clear();
    ::unlink(file.c_str());
}
BENCHMARK(BM_LogLineFileSink);

void BM_OfstreamLine(benchmark::State& state) {
    const std::string file = scratchFile();
    std::ofstream stream(file);
    for (auto _ : state) stream << kLine << std::endl;
    state.SetItemsProcessed(state.iterations());
    ::unlink(file.c_str());
}
BENCHMARK(BM_OfstreamLine);

} // namespace

BENCHMARK_MAIN();
