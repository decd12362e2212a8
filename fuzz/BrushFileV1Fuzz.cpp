// Reads arbitrary bytes as a version 1 brush file (".qmh"): a compressed
// little-endian stream of brush records in either record layout. The first
// input byte picks the layout so the fuzzer need not find a valid stream.
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "BrushTextures.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

void checkBrushes(BrushPresets& lib) {
    for (auto& [uuid, brush] : lib.brushes()) {
        auto image = brush->sampleTexture();
        if (!image) continue;
        const G3D::uint64 pixels = G3D::uint64(image->width) * G3D::uint64(image->height);
        if (pixels == 0 || image->size % pixels != 0 || image->size / pixels > 4) std::abort();
        volatile unsigned char last = image->data[image->size - 1];
        (void)last;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::ostringstream sink;
    out = &sink;
    sink.str("");
    if (size == 0) return 0;

    // As the file arrives.
    {
        BrushPresets lib(nullptr);
        std::string error;
        lib.loadData(data + 1, size - 1, "fuzz.qmh", error, BrushPresetsLoadMode::Append);
        checkBrushes(lib);
    }
    // The same bytes as the content behind a valid compressed frame.
    {
        G3D::BinaryOutput frame("<memory>", G3D::G3D_LITTLE_ENDIAN);
        frame.writeInt32(data[0] & 1 ? 200 : 1);
        frame.writeBytes(data + 1, G3D::int64(size - 1));
        frame.compress(1);
        BrushPresets lib(nullptr);
        std::string error;
        lib.loadData(frame.getCArray(), size_t(frame.size()), "fuzz.qmh", error, BrushPresetsLoadMode::Append);
        checkBrushes(lib);
    }
    // The newer layout's records read one by one, as the library reads them.
    try {
        G3D::BinaryInput in(data + 1, G3D::int64(size - 1), G3D::G3D_LITTLE_ENDIAN);
        auto textures = std::make_shared<BrushTextures>();
        for (int i = 0; i < 16 && in.hasMore(); ++i) {
            BrushPreset p;
            p.loadLegacy(in, textures);
        }
    } catch (const char*) {}
    return 0;
}
