// Loading a model of one million triangles: the first time from its OBJ
// (Assimp parse plus the engine's clean-up) and again from the geometry
// cache (".lbg") written after the first load, both through the engine and
// through a model entry as the stage loads references (its clean-up forces
// tangents). Assimp's parse on its own is the floor of the OBJ path. Then
// models of many objects of one triangle each, Assimp's parse beside the
// engine's whole load, so that what the engine adds per object shows
// (Assimp's own time grows with the square of the objects; the engine
// refuses more than ArticulatedModel::maxObjects).
#include "GLG3D/ArticulatedModel.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "StageEntryModel.h"
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace {

constexpr int kColumns = 1000, kRows = 500; // 2 x 1000 x 500 = 1,000,000 triangles

struct Files {
    std::string folder, obj, lbg;
    Files() {
        folder = (std::filesystem::temp_directory_path() / ("quill-modelload-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(folder);
        obj = folder + "/terrain.obj";
        lbg = folder + "/terrain.lbg";
        // A rolling height field, so smoothing and welding have real work.
        FILE* f = std::fopen(obj.c_str(), "w");
        for (int y = 0; y <= kRows; ++y)
            for (int x = 0; x <= kColumns; ++x)
                std::fprintf(f, "v %d %.5f %d\n", x, 3.0 * std::sin(x * 0.05) * std::cos(y * 0.07), y);
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kColumns; ++x) {
                const int a = 1 + x + y * (kColumns + 1), b = a + 1, c = b + kColumns + 1, d = a + kColumns + 1;
                std::fprintf(f, "f %d %d %d\nf %d %d %d\n", a, c, b, a, d, c);
            }
        std::fclose(f);
        G3D::ArticulatedModel::Specification spec;
        spec.filename = obj;
        G3D::ArticulatedModel::create(spec, "terrain")->saveGeometryCache(lbg);
    }
    ~Files() { std::filesystem::remove_all(folder); }
};

const Files& files() {
    static Files f;
    return f;
}

int triangles(const G3D::ArticulatedModel& m) {
    int n = 0;
    for (const auto& mesh : m.meshArray()) n += mesh->cpuIndexArray.size() / 3;
    return n;
}

void engineLoad(benchmark::State& state, const std::string& path) {
    std::ostringstream quiet;
    auto* old = std::cerr.rdbuf(quiet.rdbuf());
    int n = 0;
    for (auto _ : state) {
        G3D::ArticulatedModel::Specification spec;
        spec.filename = path;
        auto model = G3D::ArticulatedModel::create(spec, "terrain");
        n = triangles(*model);
        benchmark::DoNotOptimize(model);
    }
    std::cerr.rdbuf(old);
    state.counters["triangles"] = n;
    state.SetItemsProcessed(state.iterations() * n);
}

void entryLoad(benchmark::State& state, const std::string& path) {
    std::ostringstream quiet;
    auto* oldOut = out;
    out = &quiet;
    auto* old = std::cerr.rdbuf(quiet.rdbuf());
    for (auto _ : state) {
        Project project; // an empty cache: every load parses
        StageEntryModel entry;
        entry.loadReference(&project, "", path, 1.0f, false, false);
        if (!entry.referenceLoaded()) state.SkipWithError("model did not load");
        entry.unloadReference(&project, false);
        quiet.str("");
    }
    std::cerr.rdbuf(old);
    out = oldOut;
    state.SetItemsProcessed(state.iterations() * 2 * kColumns * kRows);
}

void BM_EngineLoadObj(benchmark::State& state) { engineLoad(state, files().obj); }
void BM_EngineLoadLbg(benchmark::State& state) { engineLoad(state, files().lbg); }
void BM_EntryLoadObj(benchmark::State& state) { entryLoad(state, files().obj); }
void BM_EntryLoadLbg(benchmark::State& state) { entryLoad(state, files().lbg); }

void BM_AssimpReadObjOnly(benchmark::State& state) {
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(files().obj, aiProcess_Triangulate);
        if (!scene) state.SkipWithError("Assimp could not read the file");
        benchmark::DoNotOptimize(scene);
    }
    state.SetItemsProcessed(state.iterations() * 2 * kColumns * kRows);
}

// An OBJ of `count` objects of one triangle each, written once per count.
const std::string& manyObjects(int count) {
    static std::map<int, std::string> paths;
    std::string& path = paths[count];
    if (path.empty()) {
        path = files().folder + "/objects" + std::to_string(count) + ".obj";
        FILE* f = std::fopen(path.c_str(), "w");
        for (int i = 0; i < count; ++i)
            std::fprintf(f, "o piece%d\nv %d 0 0\nv %d 1 0\nv %d 0 1\nf -3 -2 -1\n", i, i, i, i);
        std::fclose(f);
    }
    return path;
}

void BM_AssimpReadManyObjects(benchmark::State& state) {
    const std::string& path = manyObjects(int(state.range(0)));
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(path, aiProcess_Triangulate);
        if (!scene) state.SkipWithError("Assimp could not read the file");
        benchmark::DoNotOptimize(scene);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_EngineLoadManyObjects(benchmark::State& state) {
    engineLoad(state, manyObjects(int(state.range(0))));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_AssimpReadManyObjects)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_EngineLoadManyObjects)
    ->Arg(25000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_AssimpReadObjOnly)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_EngineLoadObj)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_EngineLoadLbg)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_EntryLoadObj)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_EntryLoadLbg)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
