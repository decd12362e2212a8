// Reads a DAZ file from arbitrary bytes. The first byte picks the form:
// even gzip-compresses the rest first (the usual file), odd writes it as is
// (plain text passes through the gzip reader). Scene references resolve
// against a folder that does not exist, so only the file itself is read.
#include "GLG3D/ArticulatedModel.h"
#include "ModelDufParser.h"
#include "QuillCoreStreams.h"
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>
#include <zlib.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::ostringstream quiet;
    out = &quiet;
    quiet.str("");
    if (size < 1) return 0;
    static const std::string path = "/tmp/quill-duf-fuzz-" + std::to_string(getpid()) + ".duf";
    if (data[0] % 2 == 0) {
        gzFile f = gzopen(path.c_str(), "wb");
        if (!f) return 0;
        if (size > 1) gzwrite(f, data + 1, unsigned(size - 1));
        gzclose(f);
    } else {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return 0;
        std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
    }

    ModelDufParser parser;
    std::string error;
    auto model = parser.load("/nonexistent-quill-library", path, error);
    if (!model) std::abort();
    // Whatever was kept must be safe to draw.
    for (const auto& mesh : model->meshArray()) {
        if (!mesh->geometry || mesh->cpuIndexArray.size() % 3 != 0) std::abort();
        for (int i : mesh->cpuIndexArray)
            if (i < 0 || i >= mesh->geometry->cpuVertexArray.size()) std::abort();
    }
    return 0;
}
