#include "Layer.h"
#include "LayerTestUtils.h"
#include "LayerText.h"
#include "PeakMemory.h"
#include <gtest/gtest.h>
#include <fstream>
#include <optional>

using namespace layertest;
using G3D::BinaryInput;
using G3D::BinaryOutput;

namespace {

std::vector<uint8_t> recordOf(const Layer& l) {
    BinaryOutput out;
    std::string error;
    EXPECT_TRUE(l.streamOut(out, error));
    return bytesOf(out);
}

std::shared_ptr<Layer> readRecord(const std::vector<uint8_t>& bytes, bool expectAllRead = true) {
    auto l = std::make_shared<Layer>();
    BinaryInput in(bytes.data(), G3D::int64(bytes.size()), G3D::G3D_LITTLE_ENDIAN);
    std::string error;
    EXPECT_TRUE(l->streamIn(in, error));
    if (expectAllRead) {
        EXPECT_FALSE(in.hasMore());
    }
    return l;
}

} // namespace

TEST(LayerRecord, BitmapLayerWithoutTilesIsByteExact) {
    Layer l("Layer 1");
    Bytes want;
    want.u32(4).str(l.uuid()).str("Layer 1").u8(1).u32(0x3F800000).i32(0).u8(1).i32(0);
    EXPECT_EQ(recordOf(l), want.b);
}

TEST(LayerRecord, GroupDescriptorCarriesExpandFlag) {
    for (bool expand : {false, true}) {
        auto root = std::make_shared<Layer>("root", LayerType::Group);
        auto g = std::make_shared<Layer>("G", LayerType::Group);
        auto child = std::make_shared<Layer>("L");
        root->children() = {g};
        g->children() = {child};
        Layer::updateParents(root);
        g->setGroupExpand(expand);

        const std::string suffix = std::string(" GROUP:{ Expand:") + (expand ? "True" : "False") + " }";
        Bytes want;
        want.u32(4).str(g->uuid()).str("G" + suffix).u8(1).u32(0x3F800000).i32(0).u8(1).i32(0);
        EXPECT_EQ(recordOf(*g), want.b);

        auto back = readRecord(recordOf(*g));
        EXPECT_EQ(back->type(), LayerType::Group);
        EXPECT_EQ(back->label(), "G");
        EXPECT_EQ(back->groupExpand(), expand);
        EXPECT_EQ(back->uuid(), g->uuid());

        // The member's descriptor is its label path.
        auto member = readRecord(recordOf(*child));
        EXPECT_EQ(member->label(), "G\\\\L");
    }
}

TEST(LayerRecord, PropertiesRoundTrip) {
    Layer l("p");
    l.setVisible(false);
    l.setOpacity(0.25f);
    l.setBlendType(LayerBlendType::Screen);
    l.setEditable(false);
    auto back = readRecord(recordOf(l));
    EXPECT_FALSE(back->visible());
    EXPECT_EQ(back->opacity(), 0.25f);
    EXPECT_EQ(back->blendType(), LayerBlendType::Screen);
    EXPECT_FALSE(back->editable());
}

// The record has no fill. Where fill is an opacity it goes out in the
// opacity; where it works inside the mode, in the colours, so the read layer
// draws as the layer did over an opaque backdrop. The layer keeps its fill.
TEST(LayerRecord, FillGoesOutInTheOpacityOrTheColours) {
    struct Case {
        LayerBlendType mode;
        Pixel backdrop;
    } cases[] = {
        {LayerBlendType::Normal, {90, 160, 30, 120}},      {LayerBlendType::Multiply, {90, 160, 30, 200}},
        {LayerBlendType::LinearLight, {90, 160, 30, 255}}, {LayerBlendType::ColorDodge, {90, 160, 30, 255}},
        {LayerBlendType::ColorBurn, {90, 160, 230, 255}},  {LayerBlendType::Difference, {90, 160, 30, 255}},
    };
    const Pixel source = {200, 40, 120, 220};
    for (const Case& c : cases) {
        SCOPED_TRACE(BlendModes::name(c.mode));
        auto layer = solidLayer(0, 0, 1, 1, source);
        layer->setOpacity(0.8f);
        layer->setBlendType(c.mode);
        layer->setFillOpacity(0.5f);
        auto back = readRecord(recordOf(*layer));
        EXPECT_EQ(back->fillOpacity(), 1.0f);
        EXPECT_EQ(layer->fillOpacity(), 0.5f);
        EXPECT_EQ(pixel(*layer, 0, 0), source);
        auto before = solidLayer(0, 0, 1, 1, c.backdrop), after = solidLayer(0, 0, 1, 1, c.backdrop);
        before->compositeLayer(layer, false, layer->opacity(), c.mode);
        after->compositeLayer(back, false, back->opacity(), c.mode);
        for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(pixel(*after, 0, 0)[k], pixel(*before, 0, 0)[k], 2) << k;
    }
}

TEST(LayerRecord, TextLayerRoundTripsItsContent) {
    Layer t("Title", LayerType::Text);
    auto back = readRecord(recordOf(t));
    EXPECT_EQ(back->type(), LayerType::Text);
    EXPECT_EQ(back->label(), "Title");
    ASSERT_NE(back->layerText(), nullptr);

    // Without content it still reads back as a text layer.
    t.setLayerText(nullptr);
    back = readRecord(recordOf(t));
    EXPECT_EQ(back->type(), LayerType::Text);
    EXPECT_EQ(back->label(), "Title");

    // Typed text that looks like a group's descriptor stays the text's.
    for (const std::string typed : {" GROUP:{ Expand:True }", "a GROUP:{ b } TEXT:{ c }"}) {
        Layer typedLayer("Note", LayerType::Text);
        typedLayer.layerText()->insertText(typed, 0, int(typed.size()), 0);
        back = readRecord(recordOf(typedLayer));
        EXPECT_EQ(back->type(), LayerType::Text) << typed;
        EXPECT_EQ(back->label(), "Note") << typed;
        ASSERT_NE(back->layerText(), nullptr) << typed;
        EXPECT_EQ(back->layerText()->text(), typed);
    }
}

TEST(LayerRecord, EmptyTilesAreListedWithoutData) {
    Layer l;
    setPixel(l, 1, 1, {1, 2, 3, 4});
    setPixel(l, 200, 1, {5, 6, 7, 8});
    l.getTileCreateIfNull(5, 5); // empty
    const auto bytes = recordOf(l);
    // uuid, label, and 4 + 1 + 4 + 1 + 4 + 4 fixed bytes, then 3 entries.
    EXPECT_EQ(bytes.size(), 4 + 39 + 15 + 1 + 4 + 4 + 1 + 4 + 3 * 5 + 2 * 65553u);
    auto back = readRecord(bytes);
    EXPECT_EQ(back->tileCount(), 2);
    EXPECT_EQ(pixel(*back, 200, 1), (Pixel{5, 6, 7, 8}));
    EXPECT_EQ(back->boundingBox(), G3D::Rect2D::xyxy(1, 1, 201, 2));
}

TEST(LayerRecord, ThousandTilesRoundTrip) {
    Layer l;
    for (int i = 0; i < 1000; ++i)
        setPixel(l, (i % 40 - 20) * 128 + i % 128, (i / 40 - 12) * 128, {uint8_t(i), 0, 0, 255});
    auto back = readRecord(recordOf(l));
    ASSERT_EQ(back->tileCount(), 1000);
    for (const auto& [key, tile] : l.tiles()) {
        auto t = back->tiles().at(key);
        EXPECT_EQ(t->x, TileUtils::keyX(key));
        EXPECT_EQ(t->y, TileUtils::keyY(key));
        EXPECT_EQ(t->stamp, 0);
        EXPECT_EQ(std::memcmp(t->pixels, tile->pixels, 65536), 0);
    }
}

// Tile pixels are copied out of the record after its entries are read, on
// several threads: every kept tile must get its own entry's pixels, also when
// a later entry replaces an earlier one, and a record that breaks off leaves
// no tile without its pixels.
TEST(LayerRecord, TilesGetTheirOwnPixelsWhenFilledTogether) {
    Bytes rec;
    rec.u32(4).str("{u}").str("many").u8(1).f32(1).i32(0).u8(1).i32(42);
    for (int i = 0; i < 40; ++i) rec.i32(TileUtils::makeKey(i, -i)).u8(1).tile({uint8_t(i), 1, 2, 255});
    rec.i32(TileUtils::makeKey(3, -3)).u8(1).tile({200, 1, 2, 255});   // replaces entry 3
    rec.i32(TileUtils::makeKey(50, 0)).u8(1).tile({0, 0, 0, 0}, true); // empty: not kept
    auto l = readRecord(rec.b);
    EXPECT_EQ(l->tileCount(), 40);
    EXPECT_EQ(l->getTile(50, 0), nullptr);
    for (int i = 0; i < 40; ++i) {
        const std::shared_ptr<Tile> t = l->getTile(i, -i);
        ASSERT_NE(t, nullptr) << i;
        const Pixel want{uint8_t(i == 3 ? 200 : i), 1, 2, 255};
        EXPECT_EQ(pixel(*l, i * 128 + 127, -i * 128 + 127), want) << i;
        EXPECT_EQ(pixel(*l, i * 128, -i * 128), want) << i;
    }

    const size_t entryBytes = 4 + 1 + 17 + 65536;
    const std::vector<uint8_t> cut(rec.b.begin(), rec.b.end() - 3 * entryBytes / 2);
    Layer broken;
    BinaryInput in(cut.data(), G3D::int64(cut.size()), G3D::G3D_LITTLE_ENDIAN);
    std::string error;
    EXPECT_THROW(broken.streamIn(in, error), const char*);
    for (const auto& [key, tile] : broken.tiles()) {
        const int i = TileUtils::keyX(key);
        EXPECT_EQ(tile->pixels[0], uint8_t(i)) << i;
        EXPECT_EQ(tile->pixels[65535], 255) << i;
    }
}

uint64_t residentBytes() {
    std::ifstream in("/proc/self/status");
    std::string key;
    uint64_t kb = 0;
    while (in >> key)
        if (key == "VmRSS:" && in >> kb) return kb * 1024;
    return 0;
}

// Full tiles read from a record share mappings, or keep their pixels in the
// record's own memory, yet each gives its memory back when freed; tiles
// holding a pixel cost the page it lies on. The record is read twice in a
// row from its memory, as a panel file reads one layer after another.
TEST(LayerRecord, ReadTilesCostWhatTheyHoldAndGiveItBack) {
    if (sanitizedHeap()) GTEST_SKIP() << "tiles live on the sanitizer's heap in this build";
    // More full tiles than the 512 kept buffers, so that most are new.
    constexpr int full = 800, sparse = 100;
    constexpr uint64_t tileBytes = 65536;
    Bytes layer;
    layer.u32(4).str("{u}").str("mixed").u8(1).f32(1).i32(0).u8(1).i32(full + sparse);
    for (int i = 0; i < full + sparse; ++i) {
        // Sparse tiles between full ones, so that places are skipped.
        const bool whole = i % 9 != 4;
        layer.i32(TileUtils::makeKey(i, 0)).u8(1).u32(1).u8(0).i32(128).u64(tileBytes);
        const size_t at = layer.b.size();
        layer.b.resize(at + tileBytes, 0);
        if (whole)
            for (size_t k = 0; k < tileBytes; k += 4) layer.b[at + k] = uint8_t(i), layer.b[at + k + 3] = 255;
        else
            layer.b[at + size_t(i) * 97 % tileBytes] = 9;
    }
    auto expect = [&](const Layer& l, int i) {
        const std::shared_ptr<Tile> t = l.getTile(i, 0);
        ASSERT_NE(t, nullptr) << i;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(t->pixels) % 64, 0u) << i;
        std::vector<uint8_t> want(tileBytes, 0);
        if (i % 9 != 4)
            for (size_t k = 0; k < tileBytes; k += 4) want[k] = uint8_t(i), want[k + 3] = 255;
        else
            want[size_t(i) * 97 % tileBytes] = 9;
        EXPECT_EQ(std::memcmp(t->pixels, want.data(), tileBytes), 0) << i;
    };
    const uint64_t wholeBytes = uint64_t(full) * tileBytes;
    for (const bool inRecordMemory : {false, true}) {
        SCOPED_TRACE(inRecordMemory ? "in the record's memory" : "in a plain buffer");
        const uint64_t before = residentBytes();
        {
            std::vector<uint8_t> plain;
            std::unique_ptr<Tile::RecordMemory> memory;
            const uint8_t* bytes = nullptr;
            size_t size = 2 * layer.b.size();
            if (inRecordMemory) {
                memory = std::make_unique<Tile::RecordMemory>(size);
                ASSERT_NE(memory->data(), nullptr);
                std::memcpy(memory->data(), layer.b.data(), layer.b.size());
                std::memcpy(memory->data() + layer.b.size(), layer.b.data(), layer.b.size());
                bytes = memory->data();
            } else {
                plain = layer.b;
                plain.insert(plain.end(), layer.b.begin(), layer.b.end());
                bytes = plain.data();
            }
            BinaryInput in(bytes, G3D::int64(size), G3D::G3D_LITTLE_ENDIAN, false, false);
            std::string error;
            PeakMemory peak;
            std::vector<std::shared_ptr<Layer>> read;
            for (int k = 0; k < 2; ++k) {
                std::optional<Tile::RecordMemory::Reading> reading;
                if (memory) reading.emplace(*memory);
                read.push_back(std::make_shared<Layer>());
                ASSERT_TRUE(read.back()->streamIn(in, error));
            }
            EXPECT_FALSE(in.hasMore());
            // In place, full tiles take no pages beyond the record's.
            const uint64_t tiles = inRecordMemory ? 0 : 2 * wholeBytes;
            EXPECT_LT(peak.grownBy(), tiles + 2 * sparse * 3 * 4096 + (uint64_t(4) << 20));
            plain.clear();
            plain.shrink_to_fit();
            memory.reset();
            for (const auto& l : read) {
                ASSERT_EQ(l->tileCount(), full + sparse);
                for (int i = 0; i < full + sparse; ++i) expect(*l, i);
            }
        }
        // Up to 512 freed buffers are kept, and a huge page's worth held back.
        EXPECT_LT(residentBytes(), before + 512 * tileBytes + (uint64_t(6) << 20));
    }
}

TEST(LayerRecord, OlderVersionsLackFields) {
    // Version 1: no blend type, no editable byte, old tile blocks.
    Bytes v1;
    v1.u32(1).str("{u}").str("old").u8(0).f32(0.5f).u8(0).u8(0).u8(0).u8(0);
    auto l = readRecord(v1.b);
    EXPECT_EQ(l->uuid(), "{u}");
    EXPECT_EQ(l->blendType(), LayerBlendType::Normal);
    EXPECT_TRUE(l->editable());
    EXPECT_FALSE(l->visible());
    EXPECT_EQ(l->opacity(), 0.5f);

    // Version 3: editable byte and a tile list, no blend type.
    Bytes v3;
    v3.u32(3).str("{u}").str("three").u8(1).f32(1).u8(0).i32(1).i32(TileUtils::makeKey(-1, 2)).u8(1).tile({9, 9, 9, 9});
    l = readRecord(v3.b);
    EXPECT_FALSE(l->editable());
    EXPECT_EQ(pixel(*l, -1, 256), (Pixel{9, 9, 9, 9}));
    EXPECT_EQ(l->getTile(-1, 2)->x, -1);
}

TEST(LayerRecord, OldQuadrantBlocksPlaceTiles) {
    // Block 2 (negative columns and rows) holding one column of two tiles.
    Bytes v2;
    v2.u32(2).str("{u}").str("q").u8(1).f32(1).u8(1);
    v2.u8(0); // block 1 absent
    v2.u8(1).i32(0).i32(1).i32(2).u8(1).tile({1, 0, 0, 255}).u8(1).tile({2, 0, 0, 255});
    v2.u8(0).u8(0); // blocks 3, 4 absent
    auto l = readRecord(v2.b);
    EXPECT_EQ(l->tileCount(), 2);
    EXPECT_EQ(pixel(*l, 0, 0)[0], 1);
    EXPECT_EQ(pixel(*l, 0, -128)[0], 2);

    // Blocks in order, a later one replacing an earlier one at column 0.
    Bytes v0;
    v0.u32(0).str("{u}").str("q").u8(1).f32(1);
    v0.u8(1).i32(0).i32(2).i32(1).u8(1).tile({1, 0, 0, 255}).i32(1).u8(1).tile({2, 0, 0, 255}); // (0,0), (1,0)
    v0.u8(0);
    v0.u8(1).i32(0).i32(2).i32(2).u8(0).u8(1).tile({3, 0, 0, 255}).i32(0); // (-0,1)
    v0.u8(1).i32(0).i32(1).i32(1).u8(1).tile({4, 0, 0, 255});              // (0,-0)
    l = readRecord(v0.b);
    EXPECT_EQ(pixel(*l, 0, 0)[0], 4);
    EXPECT_EQ(pixel(*l, 128, 0)[0], 2);
    EXPECT_EQ(pixel(*l, 0, 128)[0], 3);
    EXPECT_EQ(l->tileCount(), 3);
}

TEST(LayerRecord, DamagedRecordsThrowWithoutHugeAllocations) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    {
        Case c{"tile count far above the data", {}};
        c.bytes.u32(4).str("{u}").str("x").u8(1).f32(1).i32(0).u8(1).i32(0x7fffffff).i32(0).u8(0);
        cases.push_back(c);
    }
    {
        Case c{"tile of another size", {}};
        c.bytes.u32(4).str("{u}").str("x").u8(1).f32(1).i32(0).u8(1).i32(1).i32(0).u8(1);
        c.bytes.u32(1).u8(0).i32(2).u64(16);
        for (int i = 0; i < 16; ++i) c.bytes.u8(0xff);
        cases.push_back(c);
    }
    {
        Case c{"old column count far above the data", {}};
        c.bytes.u32(1).str("{u}").str("x").u8(1).f32(1).u8(1).i32(0).i32(0x7fffffff).i32(0x7fffffff);
        cases.push_back(c);
    }
    {
        Case c{"label without its end", {}};
        c.bytes.u32(4).str("{u}").u8('a').u8('b');
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        Layer l;
        BinaryInput in(c.bytes.b.data(), G3D::int64(c.bytes.b.size()), G3D::G3D_LITTLE_ENDIAN);
        std::string error;
        EXPECT_THROW(l.streamIn(in, error), const char*) << c.what;
    }
}
