// Reads .qme model data from arbitrary bytes. The first byte picks what the
// rest is: 0 a model-entry record on its own, 1 the inflated data block (a
// header and compressed block are made around it), 2 a whole .qme file.
#include "FuzzSupport.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "GLG3D/ArticulatedModel.h"
#include "ModelQmeParser.h"
#include "QMEStageModelEntry.h"
#include "QuillCoreStreams.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

void check(const std::shared_ptr<G3D::ArticulatedModel>& model) {
    if (!model) return;
    for (const auto& mesh : model->meshArray()) {
        if (!mesh->geometry) std::abort();
        for (int i : mesh->cpuIndexArray)
            if (i < 0 || i >= mesh->geometry->cpuVertexArray.size()) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::ostringstream quiet;
    out = &quiet;
    quiet.str("");
    if (size < 1) return 0;
    static const std::string path = "/tmp/quill-qme-fuzz-" + std::to_string(getpid()) + ".qme";
    const uint8_t* body = data + 1;
    const size_t n = size - 1;
    std::string error;
    switch (data[0] % 3) {
        case 0: {
            G3D::BinaryInput in(body, G3D::int64(n), G3D::G3D_LITTLE_ENDIAN);
            QMEStageModelEntry entry;
            try {
                if (!entry.streamIn(in, error)) return 0;
            } catch (const char*) {
                return 0;
            }
            // What loads writes a record that reads back to the same bytes.
            G3D::BinaryOutput first;
            entry.streamOut(first, error);
            G3D::BinaryInput again(first.getCArray(), first.size(), G3D::G3D_LITTLE_ENDIAN);
            QMEStageModelEntry copy;
            if (!copy.streamIn(again, error) || again.hasMore()) std::abort();
            G3D::BinaryOutput second;
            copy.streamOut(second, error);
            if (first.size() != second.size() ||
                std::memcmp(first.getCArray(), second.getCArray(), size_t(first.size())))
                std::abort();
            return 0;
        }
        case 1: {
            G3D::BinaryOutput block;
            block.writeBytes(body, G3D::int64(n));
            block.compress(1);
            std::string file(1024, '\0');
            std::memcpy(&file[0], "QME", 3);
            const uint32_t L = uint32_t(block.size());
            std::memcpy(&file[6], &L, 4);
            file.append(reinterpret_cast<const char*>(block.getCArray()), size_t(block.size()));
            writeFile(path, reinterpret_cast<const uint8_t*>(file.data()), file.size());
            break;
        }
        default: writeFile(path, body, n); break;
    }
    check(ModelQmeParser().load(path, error));
    return 0;
}
