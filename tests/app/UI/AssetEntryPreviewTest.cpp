#include "UI/AssetEntryPreview.h"
#include "AssetEntry.h"
#include "PeakMemory.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "TempDir.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace {

void u16(std::string& s, uint16_t v) {
    s += char(v >> 8);
    s += char(v & 0xFF);
}
void u32(std::string& s, uint32_t v) {
    u16(s, uint16_t(v >> 16));
    u16(s, uint16_t(v));
}

// An RGB document of side x side whose `layers` layers each hold one opaque
// white pixel, spread over the canvas, and no merged image.
std::string tinyLayersPsd(uint32_t side, int layers) {
    std::string records, pixels;
    for (int i = 0; i < layers; ++i) {
        const uint32_t x = uint32_t(i) * 131u % side, y = uint32_t(i) * 137u % side;
        for (uint32_t v : {y, x, y + 1, x + 1}) u32(records, v);
        u16(records, 4);
        for (int16_t id : {int16_t(-1), int16_t(0), int16_t(1), int16_t(2)}) {
            u16(records, uint16_t(id));
            u32(records, 3); // compression word and one raw byte
            u16(pixels, 0);
            pixels += char(255);
        }
        records += "8BIMnorm";
        u32(records, 0xFF000000u); // opacity, clipping, flags, filler
        u32(records, 12);          // no mask, no blending ranges, empty name
        for (int k = 0; k < 3; ++k) u32(records, 0);
    }
    std::string info;
    u16(info, uint16_t(layers));
    info += records + pixels;
    if (info.size() & 1) info += '\0';
    std::string out = "8BPS";
    u16(out, 1);
    out += std::string(6, '\0');
    u16(out, 3);
    u32(out, side);
    u32(out, side);
    u16(out, 8);
    u16(out, 3);
    u32(out, 0);
    u32(out, 0);
    u32(out, uint32_t(4 + info.size() + 4));
    u32(out, uint32_t(info.size()));
    out += info;
    u32(out, 0);
    u16(out, 0);
    return out;
}

} // namespace

// The thumbnail of a 30000 x 30000 document of 32767 one-pixel layers (2.7
// MB) takes memory in proportion to what the file holds: compositing the
// whole canvas and copying it took 7.2 GB.
TEST(AssetEntryPreview, ALayeredPictureOfTinyLayersIsThumbnailedInMemoryOfWhatItHolds) {
    if (sanitizedHeap()) GTEST_SKIP() << "tiles live on the sanitizer's heap in this build";
    quilltest::TempDir dir("quill-preview");
    const std::string path = dir.file("tiny.psd");
    const std::string bytes = tinyLayersPsd(30000, 32767);
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    auto entry = std::make_shared<AssetEntry>();
    entry->name = "tiny";
    entry->extension = "psd";
    entry->path = path;
    entry->type = AssetEntryType::LayeredImage;
    std::ostringstream quiet;
    std::ostream* saved = out;
    out = &quiet;
    AssetEntryPreview preview;
    PeakMemory peak;
    preview.generateAssetPreview(entry, 1.0f);
    const uint64_t grown = peak.grownBy();
    out = saved;
    ASSERT_TRUE(preview.image);
    EXPECT_EQ(preview.width, 30000u);
    EXPECT_EQ(preview.height, 30000u);
    EXPECT_EQ(preview.image->width, 100);
    EXPECT_EQ(preview.image->height, 100);
    // The dots are white on white.
    EXPECT_EQ(int(preview.image->data[0]), 255);
    EXPECT_LT(grown, uint64_t(1) << 30) << grown;
}
