#pragma once
// The main of benchmarks that paint or lay out text: fonts and QImage painting
// need a GUI application, but no display does.
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

// `started` runs once the application exists, before the benchmarks.
inline int runOffscreenGuiBenchmarks(int argc, char** argv, void (*started)() = nullptr) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    if (started) started();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
