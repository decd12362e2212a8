// The model glue over Assimp: OBJ (with its material file) and 3DS bytes
// loaded through ArticulatedModel as the stage loads model files. The first
// byte picks the format (even OBJ, odd 3DS); for OBJ the rest is the model
// text, a NUL, then the text of "m.mtl" beside it. Whatever loads must name
// only vertices that exist, in whole triangles; a model left empty must say
// why.
#include "FuzzSupport.h"
#include "G3D/FileSystem.h"
#include "GLG3D/ArticulatedModel.h"
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace G3D;

// Assimp 5.2's OBJ reader loses the mesh it was building when it refuses a
// file part-way (it throws past it): a few bytes of the library's own per
// refused file. Our streams are freed with the importer whatever Assimp does.
extern "C" const char* __lsan_default_suppressions() { return "leak:libassimp.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static std::ostringstream quiet;
    std::cerr.rdbuf(quiet.rdbuf());
    quiet.str("");
    static const std::string folder = "/dev/shm/quill-modelfuzz-" + std::to_string(::getpid());
    static const bool made = std::filesystem::create_directories(folder) || true;
    (void)made;

    const bool obj = (data[0] & 1) == 0;
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string path = folder + (obj ? "/m.obj" : "/m.3ds");
    if (obj) {
        const size_t split = input.find('\0');
        const std::string model = input.substr(0, split);
        const std::string mtl = split == std::string::npos ? std::string() : input.substr(split + 1);
        writeFile(path, reinterpret_cast<const uint8_t*>(model.data()), model.size());
        writeFile(folder + "/m.mtl", reinterpret_cast<const uint8_t*>(mtl.data()), mtl.size());
    } else {
        writeFile(path, reinterpret_cast<const uint8_t*>(input.data()), input.size());
    }
    FileSystem::clearCache(folder);

    ArticulatedModel::Specification spec;
    spec.filename = path;
    auto model = ArticulatedModel::create(spec, "fuzz");
    if (model->meshArray().empty() && model->loadError().empty()) std::abort();
    const int parts = model->partArray().size();
    for (const auto& mesh : model->meshArray()) {
        if (!mesh->geometry || mesh->logicalPart < -1 || mesh->logicalPart >= parts) std::abort();
        const int n = mesh->geometry->cpuVertexArray.size();
        if (mesh->cpuIndexArray.size() % 3 != 0) std::abort();
        for (int i : mesh->cpuIndexArray)
            if (i < 0 || i >= n) std::abort();
    }
    return 0;
}
