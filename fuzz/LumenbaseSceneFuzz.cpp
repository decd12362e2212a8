// A scene dump's scene file from arbitrary bytes, read and checked as the
// import does before it adds anything: it either gives a plan or says why
// not, and a refused file gives an empty plan.
#include "LumenbaseScene.h"
#include "QuillCoreStreams.h"
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::ostream sink(nullptr);
    out = &sink;
    static const std::string folder = [] {
        char pattern[] = "/tmp/lumenbase-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    const std::string scene = folder + "/set.any";
    {
        std::ofstream file(scene, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    LumenbaseScene::Plan plan;
    std::string error;
    if (!LumenbaseScene::read(scene, plan, error)) {
        if (error.empty() || !plan.entities.empty() || !plan.materials.empty()) std::abort();
    }
    return 0;
}
