// Reads arbitrary bytes as a brush library file (".qmb") in each merge mode,
// and writes back whatever loaded: damaged data may only add error text.
#include "BrushFolder.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "BrushTextures.h"
#include "CBOROutput.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// Every node reachable from the tree must be a real brush or folder, and
// every image a brush holds must have whole channels.
void checkTree(BrushFolder& f, int depth) {
    if (depth > BrushFolder::maxDepth + 1) std::abort();
    for (auto& child : f.children()) {
        if (!child) std::abort();
        if (auto folder = std::dynamic_pointer_cast<BrushFolder>(child)) {
            checkTree(*folder, depth + 1);
        } else if (auto brush = std::dynamic_pointer_cast<BrushPreset>(child)) {
            for (auto image : {brush->sampleTexture(), brush->patternTexture()}) {
                if (!image) continue;
                const G3D::uint64 pixels = G3D::uint64(image->width) * G3D::uint64(image->height);
                if (pixels == 0 || image->size % pixels != 0 || image->size / pixels > 4) std::abort();
                volatile unsigned char last = image->data[image->size - 1];
                (void)last;
            }
        } else {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::ostringstream sink;
    out = &sink;
    sink.str("");
    for (auto mode : {BrushPresetsLoadMode::Replace, BrushPresetsLoadMode::Append, BrushPresetsLoadMode::NewFolder}) {
        BrushPresets lib(nullptr);
        std::string error;
        lib.loadData(data, size, "fuzz.qmb", error, mode);
        checkTree(*lib.rootFolder(), 0);
        CBOROutput o;
        lib.write(o);
    }
    return 0;
}
