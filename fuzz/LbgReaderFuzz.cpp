// Loads a model geometry cache (".lbg") from arbitrary bytes through the
// engine's model loading, then checks that what loaded is consistent, and
// that the cache it writes loads consistently too.
#include "GLG3D/ArticulatedModel.h"
#include "QuillCoreStreams.h"
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

void check(const G3D::ArticulatedModel& m) {
    const int parts = m.partArray().size();
    for (const auto& p : m.partArray()) {
        if (p.parent < -1 || p.parent >= parts) std::abort();
        for (int c : p.children)
            if (c < 0 || c >= parts) std::abort();
    }
    for (int i : m.rootArray())
        if (i < -1 || i >= parts) std::abort();
    for (int i : m.boneArray())
        if (i < -1 || i >= parts) std::abort();
    for (const auto& mesh : m.meshArray()) {
        if (mesh->logicalPart < -1 || mesh->logicalPart >= parts) std::abort();
        const int n = mesh->geometry ? mesh->geometry->cpuVertexArray.size() : 0;
        for (int i : mesh->cpuIndexArray)
            if (i < 0 || i >= n) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::ostringstream quiet;
    std::cerr.rdbuf(quiet.rdbuf());
    quiet.str("");
    static const std::string path = "/tmp/quill-lbg-fuzz-" + std::to_string(getpid()) + ".lbg";
    static const std::string again = "/tmp/quill-lbg-fuzz-" + std::to_string(getpid()) + "-again.lbg";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    G3D::ArticulatedModel::Specification spec;
    spec.filename = path;
    auto model = G3D::ArticulatedModel::create(spec, "fuzz");
    check(*model);

    model->saveGeometryCache(again);
    spec.filename = again;
    auto back = G3D::ArticulatedModel::create(spec, "fuzz");
    check(*back);
    return 0;
}
