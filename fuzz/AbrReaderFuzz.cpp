// Reads arbitrary bytes as a Photoshop brush file (".abr") and, when that
// succeeds, maps its brushes onto presets, checking every image read.
#include "BrushAbrParser.h"
#include "BrushFolder.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "BrushTextures.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

void checkImage(const std::shared_ptr<SimpleImage>& image) {
    if (!image) return;
    const G3D::uint64 pixels = G3D::uint64(image->width) * G3D::uint64(image->height);
    if (pixels == 0 || image->size != pixels || !image->data) std::abort();
    volatile unsigned char last = image->data[image->size - 1];
    (void)last;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::ostringstream sink;
    out = &sink;
    sink.str("");

    BrushAbrParser parser;
    std::string error;
    if (!parser.loadData(data, size, error)) return 0;
    for (auto& [id, image] : parser.samples) checkImage(image);
    for (auto& [id, image] : parser.patterns) checkImage(image);
    BrushPresets presets(std::make_shared<BrushTextures>());
    parser.apply(presets, *presets.rootFolder(), error);
    for (auto& [uuid, brush] : presets.brushes()) {
        checkImage(brush->sampleTexture());
        checkImage(brush->patternTexture());
        // No number from the file reaches a stroke as NaN, nor a negative size.
        const float values[] = {brush->radius(),  brush->spacing(),  brush->shape(),
                                brush->fallOff(), brush->rotation(), brush->flow()};
        for (float v : values)
            if (!std::isfinite(v)) std::abort();
        if (brush->radius() <= 0 || brush->spacing() <= 0 || brush->shape() < 0) std::abort();
    }
    return 0;
}
