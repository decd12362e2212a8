#include "BrushAbrParser.h"
#include "BrushPresets.h"
#include "CBORInput.h"
#include "Canvas.h"
#include "Clip.h"
#include "Layer.h"
#include "ColorSwatch.h"
#include "ColorSwatches.h"
#include "PanelWasteBin.h"
#include "Stage.h"
#include "InflatedFields.h"
#include "PeakMemory.h"
#include "QuillCoreStreams.h"
#include "Tile.h"
#include "Track.h"
#include "G3D/BinaryOutput.h"
#include "G3D/BinaryInput.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <cstdio>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Big-endian and little-endian pieces of a hostile file.
struct Bytes {
    std::string s;
    Bytes& u8(uint8_t v) {
        s += char(v);
        return *this;
    }
    Bytes& be16(uint16_t v) { return u8(uint8_t(v >> 8)).u8(uint8_t(v)); }
    Bytes& be32(uint32_t v) { return be16(uint16_t(v >> 16)).be16(uint16_t(v)); }
    Bytes& le32(uint32_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)).u8(uint8_t(v >> 16)).u8(uint8_t(v >> 24)); }
    Bytes& le64(uint64_t v) { return le32(uint32_t(v)).le32(uint32_t(v >> 32)); }
    Bytes& text(const char* t) {
        s += t;
        return *this;
    }
    Bytes& fill(size_t n, char c) {
        s.append(n, c);
        return *this;
    }
    Bytes& raw(std::initializer_list<uint8_t> v) {
        for (uint8_t b : v) u8(b);
        return *this;
    }
};

const unsigned char* data(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Runs a reader; a `const char*` thrown counts as a refusal.
bool runs(const std::function<bool()>& read) {
    try {
        return read();
    } catch (const char*) {
        return false;
    }
}

struct Case {
    const char* what;
    std::string bytes;
    // True when the reader accepted the bytes; `held` says what it kept
    // (items or bytes); a refusal must say why, where the reader gives one.
    std::function<bool(const std::string&, size_t& held)> read;
    size_t heldAtMost;
};

template <class T>
std::string recordOf(const T& item) {
    G3D::BinaryOutput o("<memory>", G3D::G3D_LITTLE_ENDIAN);
    std::string error;
    EXPECT_TRUE(item.streamOut(o, error)) << error;
    return std::string(reinterpret_cast<const char*>(o.getCArray()), size_t(o.size()));
}

} // namespace

// Files declaring huge counts and lengths with a few bytes behind them are
// refused, or give what is there, and cost memory in proportion to their
// length: nothing is allocated from a declared size before the bytes are
// checked.
TEST(DeclaredSizes, HugeDeclarationsWithFewBytesCostWhatTheFileHolds) {
    std::ostringstream quiet;
    std::ostream* saved = out;
    out = &quiet;
    const auto cborString = [](const std::string& b, size_t& held) {
        return runs([&] {
            CBORInput in(data(b), (long long)b.size());
            in.readHeader();
            held = in.readString().size();
            return true;
        });
    };
    const auto wasteBin = [](const std::string& b, size_t& held) {
        PanelWasteBin bin;
        std::string error;
        const bool ok = runs([&] { return bin.loadFromMemory(data(b), b.size(), "hostile.qmw", error); });
        held = bin.wastePanels().size();
        if (!ok) EXPECT_FALSE(error.empty());
        return ok;
    };
    const auto brushes = [](const std::string& b, size_t& held) {
        BrushPresets lib(nullptr);
        std::string error;
        const bool ok =
            runs([&] { return lib.loadData(data(b), b.size(), "hostile.qmh", error, BrushPresetsLoadMode::Append); });
        held = lib.brushes().size();
        return ok;
    };
    const auto swatches = [](const std::string& b, size_t& held) {
        ColorSwatches s;
        std::string error;
        const bool ok = runs([&] { return s.decode(data(b), b.size(), "hostile.aco", error, false); });
        held = s.colors().size();
        if (!ok) EXPECT_FALSE(error.empty());
        return ok;
    };
    const auto abr = [](const std::string& b, size_t& held) {
        BrushAbrParser parser;
        std::string error;
        const bool ok = runs([&] { return parser.loadData(data(b), b.size(), error); });
        held = parser.samples.size() + parser.patterns.size();
        if (!ok) EXPECT_FALSE(error.empty());
        return ok;
    };
    const auto tile = [](const std::string& b, size_t& held) {
        Tile t(128, 0, 0);
        std::string error;
        G3D::BinaryInput in(data(b), G3D::int64(b.size()), G3D::G3D_LITTLE_ENDIAN);
        held = 0;
        return runs([&] { return t.streamIn(in, error); });
    };
    const auto canvas = [](const std::string& b, size_t& held) {
        Canvas c;
        std::string error;
        G3D::BinaryInput in(data(b), G3D::int64(b.size()), G3D::G3D_LITTLE_ENDIAN);
        const bool ok = runs([&] { return c.streamIn(in, error); });
        held = c.getLayers().size();
        return ok;
    };
    const uint64_t all = ~uint64_t(0);
    const Case cases[] = {
        {"CBOR text of 2^64 - 1 bytes", Bytes().u8(0x7B).le64(all).text("abc").s, cborString, 0},
        {"CBOR text of 2 GB", Bytes().u8(0x7A).be32(0x7FFFFFFF).text("abc").s, cborString, 0},
        {"waste bin: an array of 2^64 - 1 items", Bytes().u8(0x9B).le64(all).fill(16, 0).s, wasteBin, 0},
        {"waste bin: a map of 2^32 - 1 pairs", Bytes().u8(0xBA).be32(0xFFFFFFFF).fill(16, 0x60).s, wasteBin, 0},
        {"brushes: an array of 2^64 - 1 items", Bytes().le32(200).u8(0x9B).le64(all).fill(16, 0).s, brushes, 0},
        {"brushes: a text of 4 GB", Bytes().le32(200).u8(0xBF).u8(0x7A).be32(0xFFFFFFFF).text("ab").s, brushes, 0},
        {"swatches: 65535 colours, one present",
         Bytes().be16(1).be16(0xFFFF).be16(0).be16(0xFFFF).be16(0).be16(0).be16(0).s, swatches, 1},
        {"swatches: version 2 of 65535 named colours, none present", Bytes().be16(2).be16(0xFFFF).s, swatches, 0},
        {"ABR: a sample section of 4 GB", Bytes().be16(6).be16(2).text("8BIMsamp").be32(0xFFFFFFF0).fill(16, 0).s, abr,
         0},
        {"ABR: a pattern section of 4 GB", Bytes().be16(6).be16(2).text("8BIMpatt").be32(0xFFFFFFF0).fill(16, 0).s, abr,
         0},
        {"tile record of 4096 x 4096 with 8 bytes",
         Bytes().le32(1).u8(0).le32(4096).le64(uint64_t(4096) * 4096 * 4).fill(8, 1).s, tile, 0},
        {"tile record claiming 2^64 - 1 bytes", Bytes().le32(1).u8(0).le32(128).le64(all).fill(8, 1).s, tile, 0},
        {"canvas record selecting 2^31 - 1 layers", Bytes().le32(3).le32(100).le32(100).u8(0).le32(0x7FFFFFFF).s,
         canvas, 0},
        {"canvas record of 2^31 - 1 layers", Bytes().le32(3).le32(100).le32(100).u8(0).le32(0).le32(0x7FFFFFFF).s,
         canvas, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PeakMemory peak;
        size_t held = 0;
        const bool accepted = c.read(c.bytes, held);
        EXPECT_LE(held, accepted ? c.heldAtMost : 0);
        if (!sanitizedHeap()) EXPECT_LT(peak.grownBy(), allowance(c.bytes));
    }
    out = saved;
}

// The measure sees memory allocated and never touched, which a reader that
// reserves what a header declares would take.
TEST(DeclaredSizes, TheMeasureSeesMemoryNeverTouched) {
    if (&CountingAllocator::active == nullptr || !CountingAllocator::active())
        GTEST_SKIP() << "the allocator is not counted in this build";
    constexpr size_t bytes = size_t(256) << 20;
    PeakMemory peak;
    void* block = ::operator new(bytes);
    const uint64_t grown = peak.grownBy();
    ::operator delete(block);
    EXPECT_GE(grown, bytes);
}

// Records of the project's own formats, each count and length in turn
// claiming far more than the bytes behind it.
TEST(DeclaredSizes, EveryFieldOfARecordClaimingHugeSizesCostsWhatTheFileHolds) {
    std::ostringstream quiet;
    std::ostream* saved = out;
    out = &quiet;
    std::streambuf* savedErr = std::cerr.rdbuf(quiet.rdbuf());
    const auto from = [](const std::string& b) {
        return G3D::BinaryInput(reinterpret_cast<const uint8_t*>(b.data()), G3D::int64(b.size()),
                                G3D::G3D_LITTLE_ENDIAN);
    };
    Track track("Sound");
    track.addClip("{00000000-0000-0000-0000-000000000001}");
    EXPECT_GT(inflateEveryField("track", recordOf(track),
                                [&](const std::string& b) {
                                    Track t("");
                                    std::string error;
                                    G3D::BinaryInput in = from(b);
                                    t.streamIn(in, error);
                                }),
              0);
    EXPECT_GT(inflateEveryField("clip", recordOf(Clip("Take", "{00000000-0000-0000-0000-000000000002}")),
                                [&](const std::string& b) {
                                    Clip c("", "");
                                    std::string error;
                                    G3D::BinaryInput in = from(b);
                                    c.streamIn(in, error);
                                }),
              0);
    EXPECT_GT(inflateEveryField("stage", recordOf(Stage()),
                                [&](const std::string& b) {
                                    Stage s;
                                    std::string error;
                                    G3D::BinaryInput in = from(b);
                                    s.streamIn(in, error);
                                }),
              0);
    Canvas canvas(64, 64);
    auto layer = std::make_shared<Layer>("Ink");
    layer->fillColorLayer(0, 0, 3, 3, 10, 20, 30, 255);
    canvas.addLayer(layer, "", false, false);
    EXPECT_GT(inflateEveryField("canvas", recordOf(canvas),
                                [&](const std::string& b) {
                                    Canvas c;
                                    std::string error;
                                    G3D::BinaryInput in = from(b);
                                    c.streamIn(in, error);
                                }),
              0);
    std::cerr.rdbuf(savedErr);
    out = saved;
}

// Swatch and brush files as the program writes them, each count and length
// in turn claiming far more than the file holds.
TEST(DeclaredSizes, EveryFieldOfSwatchAndBrushFilesClaimingHugeSizesCostsWhatTheFileHolds) {
    std::ostringstream quiet;
    std::ostream* saved = out;
    out = &quiet;
    ColorSwatches swatches;
    swatches.colors().push_back(std::make_shared<ColorSwatch>("Sky", G3D::Color3(0.2f, 0.4f, 0.9f)));
    swatches.colors().push_back(std::make_shared<ColorSwatch>("Grass", G3D::Color3(0.1f, 0.7f, 0.2f)));
    EXPECT_GT(inflateEveryField("swatches", swatches.encode(),
                                [](const std::string& b) {
                                    ColorSwatches s;
                                    std::string error;
                                    if (!s.decode(data(b), b.size(), "hostile.aco", error, false))
                                        EXPECT_FALSE(error.empty());
                                    EXPECT_LE(s.colors().size() * 10, b.size());
                                }),
              0);
    const std::string path = ::testing::TempDir() + "declared-sizes-brushes.qmh";
    {
        BrushPresets library(nullptr);
        library.save(path, false);
    }
    std::ifstream in(path, std::ios::binary);
    const std::string brushes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    ASSERT_FALSE(brushes.empty());
    EXPECT_GT(inflateEveryField(
                  "brush library", brushes,
                  [](const std::string& b) {
                      BrushPresets lib(nullptr);
                      std::string error;
                      lib.loadData(data(b), b.size(), "hostile.qmh", error, BrushPresetsLoadMode::Append);
                  },
                  0, 2048, false, brushes.size()),
              0);
    out = saved;
}
