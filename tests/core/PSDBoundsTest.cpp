#include "Canvas.h"
#include "PSD.h"
#include "PeakMemory.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Writer {
    std::string s;
    void u8(uint8_t v) { s += char(v); }
    void u16(uint16_t v) {
        u8(uint8_t(v >> 8));
        u8(uint8_t(v));
    }
    void u32(uint32_t v) {
        u16(uint16_t(v >> 16));
        u16(uint16_t(v));
    }
    void text(const char* t) { s += t; }
};

// One layer record of a one-pixel layer named `name`, with `clipping`, a
// user mask when `mask`, and extra additional-information blocks.
struct LayerSpec {
    std::string name;
    std::string blend = "norm";
    uint8_t clipping = 0;
    bool mask = false;
    std::vector<std::pair<std::string, std::string>> blocks; // key, data
};

std::string psdOf(const std::vector<LayerSpec>& layers) {
    Writer records, pixels;
    for (const LayerSpec& l : layers) {
        records.u32(0);
        records.u32(0);
        records.u32(1);
        records.u32(1);
        records.u16(4);
        for (int16_t id : {int16_t(-1), int16_t(0), int16_t(1), int16_t(2)}) {
            records.u16(uint16_t(id));
            records.u32(3);
            pixels.u16(0);
            pixels.u8(200);
        }
        records.text("8BIM");
        records.text(l.blend.c_str());
        records.u8(255);
        records.u8(l.clipping);
        records.u8(0);
        records.u8(0);
        Writer extra;
        if (l.mask) {
            extra.u32(20);
            for (uint32_t v : {0u, 0u, 1u, 1u}) extra.u32(v);
            extra.u8(0);
            extra.u8(0);
            extra.u16(0);
        } else {
            extra.u32(0);
        }
        extra.u32(0); // blending ranges
        std::string name(1, char(l.name.size()));
        name += l.name;
        while (name.size() % 4) name += '\0';
        extra.s += name;
        for (const auto& [key, data] : l.blocks) {
            extra.text("8BIM");
            extra.text(key.c_str());
            extra.u32(uint32_t(data.size()));
            extra.s += data;
            if (data.size() & 1) extra.u8(0);
        }
        records.u32(uint32_t(extra.s.size()));
        records.s += extra.s;
    }
    Writer info;
    info.u16(uint16_t(layers.size()));
    info.s += records.s + pixels.s;
    if (info.s.size() & 1) info.u8(0);
    Writer out;
    out.text("8BPS");
    out.u16(1);
    out.s += std::string(6, '\0');
    out.u16(3);
    out.u32(2);
    out.u32(2);
    out.u16(8);
    out.u16(3);
    out.u32(0);
    out.u32(0);
    out.u32(uint32_t(4 + info.s.size() + 4));
    out.u32(uint32_t(info.s.size()));
    out.s += info.s;
    out.u32(0);
    out.u16(0);
    out.s += std::string(2 * 2 * 3, '\x7f');
    return out.s;
}

// An RGB document of w x h with `layers` layers of one opaque white pixel
// each, spread over the canvas, then a merged image section of `merged`
// bytes after its compression word (raw), or whole when `merged` < 0.
std::string layeredPsd(uint32_t w, uint32_t h, int layers, int64_t merged = -1) {
    Writer records, pixels;
    for (int i = 0; i < layers; ++i) {
        const uint32_t x = uint32_t(i) * 131u % w, y = uint32_t(i) * 137u % h;
        records.u32(y);
        records.u32(x);
        records.u32(y + 1);
        records.u32(x + 1);
        records.u16(4);
        for (int16_t id : {int16_t(-1), int16_t(0), int16_t(1), int16_t(2)}) {
            records.u16(uint16_t(id));
            records.u32(3); // compression word and one raw byte
            pixels.u16(0);
            pixels.u8(255);
        }
        records.text("8BIMnorm");
        records.u8(255); // opacity
        records.u8(0);
        records.u8(0);
        records.u8(0);
        records.u32(12); // extra data: no mask, no blending ranges, empty name
        records.u32(0);
        records.u32(0);
        records.u32(0);
    }
    Writer info;
    info.u16(uint16_t(layers));
    info.s += records.s + pixels.s;
    if (info.s.size() & 1) info.u8(0);
    Writer out;
    out.text("8BPS");
    out.u16(1);
    out.s += std::string(6, '\0');
    out.u16(3);
    out.u32(h);
    out.u32(w);
    out.u16(8);
    out.u16(3);
    out.u32(0); // colour mode data
    out.u32(0); // image resources
    out.u32(uint32_t(4 + info.s.size() + 4));
    out.u32(uint32_t(info.s.size()));
    out.s += info.s;
    out.u32(0); // global mask
    out.u16(0); // raw merged image
    const uint64_t whole = uint64_t(w) * h * 3;
    out.s += std::string(merged < 0 ? whole : uint64_t(merged), '\x7f');
    return out.s;
}

struct LimitScope {
    explicit LimitScope(uint64_t bytes) { PSD::setMemoryLimit(bytes); }
    ~LimitScope() { PSD::setMemoryLimit(0); }
};

Canvas* load(PSD& psd, const std::string& bytes, std::string& error) {
    return psd.loadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), int64_t(bytes.size()), error);
}

} // namespace

// A 2.7 MB file of 32767 one-pixel layers would take a tile each (2.3 GB):
// past the limit it is refused, naming the cost, before any pixels are read.
TEST(PSDBounds, LayersPastTheMemoryLimitAreRefusedBeforeTheirPixels) {
    const std::string many = layeredPsd(4000, 4000, 32767, 0);
    constexpr uint64_t limit = uint64_t(256) << 20;
    LimitScope scope(limit);
    PeakMemory peak;
    PSD psd;
    std::string error;
    std::unique_ptr<Canvas> canvas(load(psd, many, error));
    EXPECT_FALSE(canvas);
    EXPECT_EQ(error.rfind("The file's 32767 layers would take 2.3 GB of memory once loaded, more than the 0.3 GB", 0),
              0u)
        << error;
    EXPECT_LT(peak.grownBy(), limit);
    // Within the limit the same kind of file loads, every layer with its pixel.
    const std::string few = layeredPsd(64, 64, 300);
    error.clear();
    canvas.reset(load(psd, few, error));
    ASSERT_TRUE(canvas) << error;
    EXPECT_EQ(canvas->getRootLayerGroup()->children().size(), 300u + (canvas->getStageLayer() ? 1 : 0));
}

// The merged image section must hold an image of the declared size, in a
// layered file as in a flat one: a small file declaring 30000 x 30000 is
// damaged, not a canvas of 3.6 GB.
TEST(PSDBounds, AMergedImageShorterThanTheDeclaredSizeIsRefused) {
    struct Case {
        const char* what;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"30000 x 30000 with only the compression word", layeredPsd(30000, 30000, 1, 0), false},
        {"64 x 64 missing its last byte", layeredPsd(64, 64, 1, 64 * 64 * 3 - 1), false},
        {"64 x 64 whole", layeredPsd(64, 64, 1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PSD psd;
        std::string error;
        std::unique_ptr<Canvas> canvas(load(psd, c.bytes, error));
        EXPECT_EQ(bool(canvas), c.loads) << error;
        if (!c.loads)
            EXPECT_NE(error.find("The file is damaged: its merged image is shorter than an image of"),
                      std::string::npos)
                << error;
    }
}

// What a load does not draw is named in its notices, one line per layer and
// kind, as blend modes and shape layers already are.
TEST(PSDBounds, WhatALoadDropsIsNamedInItsNotices) {
    const std::string none;
    const std::vector<LayerSpec> layers = {
        {"Plain"},
        {"Levels", "norm", 0, false, {{"levl", std::string(4, '\0')}}},
        {"Shadow", "norm", 0, false, {{"lfx2", std::string(8, '\0')}}},
        {"Masked", "norm", 0, true, {}},
        {"Board", "norm", 0, false, {{"artb", std::string(4, '\0')}}},
        {"Clipped", "norm", 1, false, {}},
        {"Light", "lLit", 0, false, {{"iOpa", std::string(1, char(128)) + std::string(3, '\0')}}},
        {"Faded", "norm", 0, false, {{"iOpa", std::string(1, char(128)) + std::string(3, '\0')}}},
    };
    const std::string bytes = psdOf(layers);
    PSD psd;
    std::string error;
    std::unique_ptr<Canvas> canvas(load(psd, bytes, error));
    ASSERT_TRUE(canvas) << error;
    // Notices run from the top layer down, as the tree is built.
    EXPECT_EQ(psd.notices(),
              "Layer 'Light' has a fill opacity of 50 % under a blend mode that applies it inside the blend; it is "
              "drawn as a plain opacity.\n"
              "Layer 'Clipped' is clipped to the layer below; it is drawn unclipped.\n"
              "Layer 'Board' is an artboard, whose background is not drawn.\n"
              "Layer 'Masked' has a layer mask, which is not applied.\n"
              "Layer 'Shadow' has layer effects, which are not drawn.\n"
              "Layer 'Levels' is a Levels adjustment or fill layer, whose effect is not applied.\n");
}
