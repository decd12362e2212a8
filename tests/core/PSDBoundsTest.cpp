#include "Canvas.h"
#include "Layer.h"
#include "PSD.h"
#include "SimpleImage.h"
#include "QuillCoreStreams.h"
#include "InflatedFields.h"
#include "HangGuard.h"
#include "PeakMemory.h"
#include "SelfHelper.h"
#include "TempDir.h"
#include "QuillTestPaths.h"
#include <zlib.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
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
    uint8_t colour = 200;                                    // every colour channel
    uint8_t alpha = 200;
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
            pixels.u8(id < 0 ? l.alpha : l.colour);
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
std::string layeredPsd(uint32_t w, uint32_t h, int layers, int64_t merged = -1, uint16_t compression = 0) {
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
    out.u32(0);           // global mask
    out.u16(compression); // of the merged image
    const uint64_t whole = uint64_t(w) * h * 3;
    out.s += std::string(merged < 0 ? whole : uint64_t(merged), '\x7f');
    return out.s;
}

// One layer of w x h whose four channels are zip streams of `value`.
std::string zipLayerPsd(uint32_t w, uint32_t h, uint8_t value) {
    const std::vector<unsigned char> plane(size_t(w) * h, value);
    uLongf packedSize = compressBound(uLong(plane.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, plane.data(), uLong(plane.size()), 1);
    packed.resize(packedSize);
    Writer records, pixels;
    records.u32(0);
    records.u32(0);
    records.u32(h);
    records.u32(w);
    records.u16(4);
    for (int16_t id : {int16_t(-1), int16_t(0), int16_t(1), int16_t(2)}) {
        records.u16(uint16_t(id));
        records.u32(uint32_t(2 + packed.size()));
        pixels.u16(2);
        pixels.s += packed;
    }
    records.text("8BIMnorm");
    records.u32(0xFF000000u); // opacity, clipping, flags, filler
    records.u32(12);
    records.u32(0);
    records.u32(0);
    records.u32(0);
    Writer info;
    info.u16(1);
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
    out.u32(0);
    out.u32(0);
    out.u32(uint32_t(4 + info.s.size() + 4));
    out.u32(uint32_t(info.s.size()));
    out.s += info.s;
    out.u32(0);
    out.u16(2); // the merged image by zip, as packed as a layer's channel
    out.s += packed + packed + packed;
    return out.s;
}

// A group marker ("lsct") of the given divider type.
LayerSpec groupMarker(uint32_t divider) {
    Writer type;
    type.u32(divider);
    return LayerSpec{divider == 3 ? "</Layer group>" : "Group", "norm", 0, false, {{"lsct", type.s}}};
}

// `depth` groups each inside the one before, the innermost holding a layer.
std::string nestedGroupsPsd(int depth) {
    std::vector<LayerSpec> layers;
    for (int i = 0; i < depth; ++i) layers.push_back(groupMarker(3));
    layers.push_back(LayerSpec{"Inside"});
    for (int i = 0; i < depth; ++i) layers.push_back(groupMarker(1));
    return psdOf(layers);
}

struct LimitScope {
    explicit LimitScope(uint64_t bytes) { PSD::setMemoryLimit(bytes); }
    ~LimitScope() { PSD::setMemoryLimit(0); }
};

Canvas* load(PSD& psd, const std::string& bytes, std::string& error) {
    return psd.loadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), int64_t(bytes.size()), error);
}

// psd-tools' own composite of each file of `paths` at pixel (0, 0), in
// one run; all -1 for a file it gives nothing for.
std::vector<std::array<int, 4>> psdToolsComposites(const std::vector<std::string>& paths) {
    std::string cmd = std::string(QUILL_SYSTEM_PYTHON) + " " + QUILL_TEST_SCRIPTS_DIR + "/psd_check.py composite 0 0";
    for (const std::string& p : paths) cmd += " '" + p + "'";
    cmd += " 2>/dev/null";
    std::string text;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
        pclose(p);
    }
    std::vector<std::array<int, 4>> result(paths.size(), {-1, -1, -1, -1});
    std::istringstream lines(text);
    std::string line;
    for (auto& v : result) {
        if (!std::getline(lines, line)) break;
        std::sscanf(line.c_str(), "[%d, %d, %d, %d]", &v[0], &v[1], &v[2], &v[3]);
    }
    return result;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

} // namespace

// Past the limit a file is refused, naming the cost, before any pixels are
// read; within it the same kind of file loads, every layer with its pixel.
TEST(PSDBounds, LayersPastTheMemoryLimitAreRefusedBeforeTheirPixels) {
    struct Case {
        std::string bytes;
        const char* said;
    } cases[] = {
        {layeredPsd(4000, 4000, 32767, 0),
         "The file's 32767 layers would take 0.3 GB of memory once loaded, more than the 0.1 GB"},
        // 6000 x 6000: 144 MB of tiles and 144 MB of planes while it decodes.
        {zipLayerPsd(6000, 6000, 9),
         "The file's 1 layer would take 0.3 GB of memory once loaded, more than the 0.1 GB"},
    };
    constexpr uint64_t limit = uint64_t(64) << 20;
    LimitScope scope(limit);
    PSD psd;
    std::string error;
    std::unique_ptr<Canvas> canvas;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        PeakMemory peak;
        error.clear();
        canvas.reset(load(psd, c.bytes, error));
        EXPECT_FALSE(canvas);
        EXPECT_EQ(error.rfind(c.said, 0), 0u) << error;
        if (!sanitizedHeap()) EXPECT_LT(peak.grownBy(), limit);
    }
    const std::string few = layeredPsd(64, 64, 300);
    error.clear();
    canvas.reset(load(psd, few, error));
    ASSERT_TRUE(canvas) << error;
    EXPECT_EQ(canvas->getRootLayerGroup()->children().size(), 300u + (canvas->getStageLayer() ? 1 : 0));
}

// A layer of one pixel costs what it holds, not a 128 x 128 tile: 32767 of
// them load in memory in proportion to the file (a tile would take 2.1 GB),
// and the composite shows each pixel.
TEST(PSDBounds, TinyLayersCostWhatTheyHold) {
    if (sanitizedHeap()) GTEST_SKIP() << "tiles live on the sanitizer's heap in this build";
    constexpr uint32_t side = 1000;
    constexpr int layers = 32767;
    const std::string bytes = layeredPsd(side, side, layers);
    std::unique_ptr<Canvas> canvas;
    uint64_t grown = 0;
    {
        PeakMemory peak;
        PSD psd;
        std::string error;
        canvas.reset(load(psd, bytes, error));
        grown = peak.grownBy();
        ASSERT_TRUE(canvas) << error;
    }
    // Each layer's record takes 78 bytes of the file; its page of pixels and
    // its fields about 6 KB.
    EXPECT_LT(grown, 80 * bytes.size()) << grown << " bytes grown for a file of " << bytes.size();
    EXPECT_EQ(canvas->getRootLayerGroup()->children().size(), size_t(layers) + (canvas->getStageLayer() ? 1 : 0));

    std::shared_ptr<Layer> flat = canvas->compositedImage(false, G3D::Color3(0, 0, 0), false, false, true);
    ASSERT_TRUE(flat);
    std::vector<bool> lit(size_t(side) * side, false);
    for (int i = 0; i < layers; ++i) lit[size_t(uint32_t(i) * 137u % side) * side + uint32_t(i) * 131u % side] = true;
    size_t wrong = 0;
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < side; ++x) {
            const unsigned char* p = flat->getPixel(int(x), int(y));
            const unsigned char want = lit[size_t(y) * side + x] ? 255 : 0;
            if (!p || p[0] != want || p[1] != want || p[2] != want || p[3] != 255) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0u);
}

// A composite that would pass the memory limit gives nothing instead of
// ending the program, and allocates nothing on the way.
TEST(PSDBounds, ACompositePastTheMemoryLimitIsRefused) {
    const std::string bytes = layeredPsd(64, 64, 2000);
    PSD psd;
    std::string error;
    std::unique_ptr<Canvas> canvas(load(psd, bytes, error));
    ASSERT_TRUE(canvas) << error;
    canvas->setWidth(30000);
    canvas->setHeight(30000);
    constexpr uint64_t limit = uint64_t(256) << 20;
    LimitScope scope(limit);
    PeakMemory peak;
    EXPECT_FALSE(canvas->compositedImage(false, G3D::Color3(1, 1, 1), false, false, true));
    EXPECT_FALSE(canvas->compositedImage(true, G3D::Color3(1, 1, 1), false, false, false));
    if (!sanitizedHeap()) EXPECT_LT(peak.grownBy(), limit);
    // Within the limit it is drawn.
    canvas->setWidth(64);
    canvas->setHeight(64);
    std::shared_ptr<Layer> flat = canvas->compositedImage(false, G3D::Color3(1, 1, 1), false, false, true);
    ASSERT_TRUE(flat);
    const unsigned char* p = flat->getPixel(0, 0);
    ASSERT_TRUE(p);
    EXPECT_EQ(p[3], 255);
}

// The merged image section must hold an image of the declared size; in a
// layered file whose layers are whole, one cut short leaves the layers and
// says the file is damaged. A file smaller than any packing of its canvas
// is refused: it is not a canvas of 3.6 GB.
TEST(PSDBounds, AMergedImageShorterThanTheDeclaredSizeIsNamedAndTheLayersRead) {
    {
        PSD psd;
        std::string error;
        std::unique_ptr<Canvas> canvas(load(psd, layeredPsd(30000, 30000, 1, 0), error));
        EXPECT_FALSE(canvas);
        EXPECT_EQ(error, "The file is damaged: its merged image is shorter than an image of 30000 x 30000 pixels.");
    }
    struct Case {
        const char* what;
        std::string bytes;
        std::string error;
    } cases[] = {
        {"64 x 64 missing its last byte", layeredPsd(64, 64, 1, 64 * 64 * 3 - 1),
         "The file is damaged: its merged image is shorter than an image of 64 x 64 pixels. Its layers were read.\n"},
        {"64 x 64 whole", layeredPsd(64, 64, 1), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PSD psd;
        std::string error;
        std::unique_ptr<Canvas> canvas(load(psd, c.bytes, error));
        ASSERT_TRUE(canvas) << error;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(canvas->getRootLayerGroup()->children().size(), 1u + (canvas->getStageLayer() ? 1 : 0));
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
        {"Mix", "hMix", 0, false, {{"iOpa", std::string(1, char(128)) + std::string(3, '\0')}}},
        {"Faded", "norm", 0, false, {{"iOpa", std::string(1, char(128)) + std::string(3, '\0')}}},
    };
    const std::string bytes = psdOf(layers);
    PSD psd;
    std::string error;
    std::unique_ptr<Canvas> canvas(load(psd, bytes, error));
    ASSERT_TRUE(canvas) << error;
    // Notices run from the top layer down, as the tree is built.
    EXPECT_EQ(psd.notices(),
              "Layer 'Mix' has a fill opacity of 50 % under a blend mode that applies it inside the blend; it is "
              "drawn as a plain opacity.\n"
              "Layer 'Clipped' is clipped to the layer below; it is drawn unclipped.\n"
              "Layer 'Board' is an artboard, whose background is not drawn.\n"
              "Layer 'Masked' has a layer mask, which is not applied.\n"
              "Layer 'Shadow' has layer effects, which are not drawn.\n"
              "Layer 'Levels' is a Levels adjustment or fill layer, whose effect is not applied.\n");
}

// Under the modes that apply fill opacity inside the blend, the fill scales
// the layer's part in the blend, before the result is clamped, instead of
// its alpha: an opaque pixel of fill f adds f times what it would add at
// full fill.
TEST(PSDBounds, FillOpacityInsideTheBlendIsDrawnSo) {
    using Rule = double (*)(double d, double s, double f);
    struct Case {
        const char* mode;
        int backdrop, source, fill;
        Rule expected;
    } cases[] = {
        {"lLit", 200, 250, 128, [](double d, double s, double f) { return std::clamp(d + f * (2 * s - 1), 0.0, 1.0); }},
        {"lLit", 100, 250, 77, [](double d, double s, double f) { return std::clamp(d + f * (2 * s - 1), 0.0, 1.0); }},
        {"lLit", 180, 20, 128, [](double d, double s, double f) { return std::clamp(d + f * (2 * s - 1), 0.0, 1.0); }},
        {"lbrn", 60, 20, 128, [](double d, double s, double f) { return std::clamp(d - f * (1 - s), 0.0, 1.0); }},
        {"diff", 100, 250, 128, [](double d, double s, double f) { return std::abs(d - f * s); }},
        {"div ", 100, 200, 128, [](double d, double s, double f) { return std::min(1.0, d / (1 - f * s)); }},
        {"idiv", 150, 60, 128,
         [](double d, double s, double f) { return std::clamp(1 - (1 - d) / (1 - f * (1 - s)), 0.0, 1.0); }},
        {"vLit", 100, 230, 128,
         [](double d, double s, double f) {
             const double t = 0.5 + f * (s - 0.5); // above the middle: a dodge by 2t - 1
             return std::min(1.0, d / (1 - (2 * t - 1)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " over " + std::to_string(c.backdrop) + ", source " +
                     std::to_string(c.source) + ", fill " + std::to_string(c.fill));
        LayerSpec below{"Below"};
        below.colour = uint8_t(c.backdrop);
        below.alpha = 255;
        LayerSpec above{"Above", c.mode, 0, false, {{"iOpa", std::string(1, char(c.fill)) + std::string(3, '\0')}}};
        above.colour = uint8_t(c.source);
        above.alpha = 255;
        const std::string bytes = psdOf({below, above});
        PSD psd;
        std::string error;
        std::unique_ptr<Canvas> canvas(load(psd, bytes, error));
        ASSERT_TRUE(canvas) << error;
        EXPECT_EQ(psd.notices().find("fill opacity"), std::string::npos) << psd.notices();
        std::shared_ptr<Layer> flat = canvas->compositedImage(false, G3D::Color3(1, 1, 1), false, false, true);
        ASSERT_TRUE(flat);
        const unsigned char* p = flat->getPixel(0, 0);
        ASSERT_TRUE(p);
        const double want = 255.0 * c.expected(c.backdrop / 255.0, c.source / 255.0, c.fill / 255.0);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(double(p[k]), want, 3.0) << "channel " << k;
    }
}

// Where there is little or nothing below, such a layer still covers by its
// alpha times the fill and shows its own colour over nothing, as
// Photoshop's merged image and psd-tools compose it; the fill stays inside
// the mode, before its clamp (where psd-tools, taking fill for opacity,
// clamps first). Written back, the file carries the fill.
TEST(PSDBounds, FillOpacityInsideTheBlendCoversByTheFill) {
    struct Case {
        int backdrop, backdropAlpha, source, sourceAlpha;
        bool clamps;
    } cases[] = {
        {100, 0, 200, 255, false},   // nothing below
        {100, 128, 200, 255, false}, // half below
        {100, 128, 200, 160, false}, // a partly transparent layer pixel
        {40, 200, 230, 128, false},  // both partly transparent
        {180, 128, 250, 255, true},  // the mode clamps at white
        {60, 200, 30, 255, true},    // and at black
    };
    const int fill = 128;
    quilltest::TempDir dir("psdfill");
    // Files for psd-tools, with the composite each must give.
    std::vector<std::string> files;
    std::vector<std::array<int, 4>> want;
    std::vector<std::string> names;
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.backdrop) + "/" + std::to_string(c.backdropAlpha) + " below " +
                                 std::to_string(c.source) + "/" + std::to_string(c.sourceAlpha);
        SCOPED_TRACE(name);
        LayerSpec below{"Below"};
        below.colour = uint8_t(c.backdrop);
        below.alpha = uint8_t(c.backdropAlpha);
        LayerSpec above{"Above", "lLit", 0, false, {{"iOpa", std::string(1, char(fill)) + std::string(3, '\0')}}};
        above.colour = uint8_t(c.source);
        above.alpha = uint8_t(c.sourceAlpha);
        const std::string bytes = psdOf({below, above});

        // Porter-Duff with the fill inside Linear Light: backdrop alone,
        // source alone (covering by its alpha times the fill), both.
        const double d = c.backdrop / 255.0, da = c.backdropAlpha / 255.0, s = c.source / 255.0,
                     sa = c.sourceAlpha / 255.0, f = fill / 255.0;
        const double mixed = std::clamp(d + f * (2 * s - 1), 0.0, 1.0);
        const double alpha = da + sa * f * (1 - da);
        const double colour = ((1 - sa) * da * d + sa * f * (1 - da) * s + sa * da * mixed) / alpha;

        auto composite = [](const std::string& data) {
            PSD psd;
            std::string error;
            std::unique_ptr<Canvas> canvas(load(psd, data, error));
            EXPECT_TRUE(canvas) << error;
            std::array<int, 4> v{-1, -1, -1, -1};
            if (!canvas) return std::make_pair(v, std::move(canvas));
            std::shared_ptr<Layer> flat = canvas->compositedImage(true, G3D::Color3(1, 1, 1), false, false, true);
            if (const unsigned char* p = flat ? flat->getPixel(0, 0) : nullptr)
                for (int k = 0; k < 4; ++k) v[size_t(k)] = p[k];
            return std::make_pair(v, std::move(canvas));
        };
        auto [ours, canvas] = composite(bytes);
        ASSERT_TRUE(canvas);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(ours[size_t(k)], 255.0 * colour, 3.0) << "channel " << k;
        EXPECT_NEAR(ours[3], 255.0 * alpha, 3.0);

        const std::string written = dir.file("written " + std::to_string(files.size()) + ".psd");
        std::string error;
        ASSERT_TRUE(PSD().save(written, error, canvas.get(), PSD::Settings())) << error;
        std::ifstream in(written, std::ios::binary);
        const std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::array<int, 4> again = composite(back).first;
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(again[size_t(k)], ours[size_t(k)], 1) << "channel " << k;

        if (c.clamps) continue;
        const std::string original = dir.file("original " + std::to_string(files.size()) + ".psd");
        writeFile(original, bytes);
        for (const std::string& file : {original, written}) {
            files.push_back(file);
            want.push_back(ours);
            names.push_back(name + (file == original ? ", the fixture" : ", as we write it"));
        }
    }
    const std::vector<std::array<int, 4>> theirs = psdToolsComposites(files);
    for (size_t i = 0; i < files.size(); ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(theirs[i][size_t(k)], want[i][size_t(k)], 3) << names[i] << ", channel " << k;
}

// Every count, length and size of a small layered file in turn claiming far
// more than the file holds: refused or loaded as far as the bytes go, in
// memory in proportion to the file.
TEST(PSDBounds, EveryFieldClaimingHugeSizesCostsWhatTheFileHolds) {
    LayerSpec masked{"Masked", "norm", 0, true, {}};
    LayerSpec faded{"Faded", "lLit", 0, false, {{"iOpa", std::string(1, char(128)) + std::string(3, '\0')}}};
    const std::string bytes = psdOf({LayerSpec{"Plain"}, masked, faded});
    std::ostringstream quiet;
    std::ostream* saved = out;
    out = &quiet;
    EXPECT_GT(inflateEveryField(
                  "layered file", bytes,
                  [](const std::string& b) {
                      PSD psd;
                      std::string error;
                      std::unique_ptr<Canvas> canvas(load(psd, b, error));
                      if (!canvas) EXPECT_FALSE(error.empty());
                  },
                  0, 2048, true, bytes.size()),
              0);
    out = saved;
}

// Groups nested deeper than any document has are refused with a message at
// once (the composite took time with the square of the depth, and freeing
// the tree a stack frame a level); a document's own nesting loads.
TEST(PSDBounds, GroupsNestedDeeperThanAnyDocumentAreRefused) {
    quilltest::HangGuard guard("reading nested groups", std::chrono::seconds(60));
    std::ostringstream quiet;
    std::ostream* saved = out;
    out = &quiet;
    PSD psd;
    std::string error;
    std::unique_ptr<Canvas> canvas(load(psd, nestedGroupsPsd(16000), error));
    EXPECT_FALSE(canvas);
    EXPECT_EQ(error, "The file's groups are nested 16000 deep; documents nest at most 256 groups in each other.");
    error.clear();
    canvas.reset(load(psd, nestedGroupsPsd(PSD::maxGroupDepth), error));
    out = saved;
    ASSERT_TRUE(canvas) << error;
    std::shared_ptr<Layer> group = canvas->getRootLayerGroup();
    for (int i = 0; i < PSD::maxGroupDepth; ++i) {
        ASSERT_FALSE(group->children().empty());
        group = group->children().front();
        ASSERT_EQ(group->type(), LayerType::Group);
    }
    ASSERT_EQ(group->children().size(), 1u);
    EXPECT_EQ(group->children().front()->label(), "Inside");
    EXPECT_TRUE(canvas->compositedImage(false, G3D::Color3(1, 1, 1), false, false, true));
}

// A tree nested far deeper than any stack frame a level allows is freed.
TEST(PSDBounds, ADeepTreeOfGroupsIsFreedWithoutRecursion) {
    quilltest::HangGuard guard("freeing nested groups", std::chrono::seconds(60));
    auto root = std::make_shared<Layer>("Root", LayerType::Group);
    std::shared_ptr<Layer> inner = root;
    // A few hundred bytes of stack a level would take tens of megabytes.
    for (int i = 0; i < 200000; ++i) {
        auto child = std::make_shared<Layer>("Group", LayerType::Group);
        child->setParent(inner);
        inner->children().push_back(child);
        inner = child;
    }
    std::weak_ptr<Layer> innermost = inner;
    inner.reset();
    root.reset();
    EXPECT_TRUE(innermost.expired());
}

// A zip-compressed merged image is held to what its bytes can inflate to,
// as raw and run-length ones are to their sizes.
TEST(PSDBounds, AZipMergedImageShorterThanTheDeclaredSizeIsRefused) {
    for (uint16_t compression : {uint16_t(2), uint16_t(3)}) {
        SCOPED_TRACE(compression);
        PSD psd;
        std::string error;
        std::unique_ptr<Canvas> canvas(load(psd, layeredPsd(30000, 30000, 1, 0, compression), error));
        EXPECT_FALSE(canvas);
        EXPECT_NE(error.find("The file is damaged: its merged image is shorter than an image of 30000 x 30000 pixels."),
                  std::string::npos)
            << error;
    }
    PSD psd;
    std::string error;
    std::unique_ptr<Canvas> canvas(load(psd, zipLayerPsd(300, 200, 9), error));
    ASSERT_TRUE(canvas) << error;
}

// Running out of memory is a refusal with a message, never the end of the
// program: the estimate counts the planes a layer holds while it decodes
// and the room an address-space limit leaves. Run in a helper process
// under such a limit.
TEST(PSDBounds, RunningOutOfMemoryIsARefusal) {
    if (sanitizedHeap()) GTEST_SKIP() << "the sanitizers map far more than an address-space limit leaves";
    const char* helper = std::getenv("QUILL_PSD_SPACE_HELPER");
    if (!helper) {
        for (const char* kind : {"estimate", "forced"}) {
            SCOPED_TRACE(kind);
            const quilltest::SelfHelperRun run = quilltest::runSelfHelper(
                "PSDBounds.RunningOutOfMemoryIsARefusal", {std::string("QUILL_PSD_SPACE_HELPER=") + kind});
            EXPECT_TRUE(run.exitedWith(0)) << run.output;
            const std::string want = std::string(kind) == "estimate"
                                         ? "refused: The file's 1 layer would take 0.3 GB of memory once loaded"
                                         : "refused: There is not enough memory to read the file";
            EXPECT_NE(run.output.find(want), std::string::npos) << run.output;
        }
        return;
    }
    // 6000 x 6000: 144 MB of tiles and 144 MB of planes while it decodes.
    const std::string bytes = zipLayerPsd(6000, 6000, 9);
    std::ostringstream quiet;
    out = &quiet;
    const bool forced = std::string(helper) == "forced";
    if (forced) PSD::setMemoryLimit(uint64_t(1) << 40);
    // 200 MB of room above what is mapped now.
    ASSERT_TRUE(quilltest::limitAddressSpaceTo(uint64_t(200) << 20));
    PSD psd;
    std::string error;
    std::unique_ptr<Canvas> canvas(load(psd, bytes, error));
    std::printf("%s: %s\n", canvas ? "loaded" : "refused", error.c_str());
    std::fflush(stdout);
    EXPECT_FALSE(canvas);
}

// A canvas of 30000 x 30000 holding 32767 one-pixel layers (2.7 MB) loads in
// memory in proportion to the file, and its picture is made in memory of
// the picture, the layers and a few rows of tiles (15 MB a row): its whole
// composite took 3.6 GB.
TEST(PSDBounds, ACanvasOfTinyLayersIsPicturedInMemoryOfWhatItHolds) {
    if (sanitizedHeap()) GTEST_SKIP() << "tiles live on the sanitizer's heap in this build";
    const std::string bytes = layeredPsd(30000, 30000, 32767, 0);
    std::ostringstream quiet;
    std::ostream* saved = out;
    out = &quiet;
    PSD psd;
    std::string error;
    std::unique_ptr<Canvas> canvas;
    {
        PeakMemory peak;
        canvas.reset(load(psd, bytes, error));
        ASSERT_TRUE(canvas) << error;
        EXPECT_LT(peak.grownBy(), 128 * bytes.size());
    }
    PeakMemory peak;
    std::shared_ptr<SimpleImage> picture = canvas->compositedPicture(100, 100, G3D::Color3(0, 0, 0));
    out = saved;
    ASSERT_TRUE(picture);
    EXPECT_LT(peak.grownBy(), uint64_t(256) << 20);
    // Each picture pixel covers 90000 canvas pixels, a few of them lit.
    const unsigned char* p = picture->data;
    EXPECT_EQ(int(p[0]), 0);
    EXPECT_EQ(int(p[3]), 255);
}
