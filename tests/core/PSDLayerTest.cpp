/*
 * Runs Photoshop layer records through in-memory streams and checks the bytes written, the fields
 * read back, the error text and the log. Some tests let PSDLayer write a record, then parse it
 * again; others build the bytes by hand so that one field at a time can be damaged or unusual. A
 * record comes first and its channel data follows as a separate step, because the channel lengths
 * needed to read the pixels are in the record. Every stream is big-endian, and a mismatch there
 * would scramble each length and signature. The fixture redirects the global log pointer into a
 * string, which some tests search for messages.
 */
#include "Layer.h"
#include "LayerText.h"
#include "PSDLayer.h"
#include "PSDLayerText.h"
#include "QuillCoreStreams.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Shared by all the tests: log capture plus three static helpers that wrap a layer, write its
// record to a string and parse such a string again.
class PSDLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = out;
        out = &log;
    }
    // The pointer must go back before the fixture is destroyed, since log dies with it and out
    // would otherwise point at a dead stream.
    void TearDown() override { out = saved; }

    // Sets only _layer. A test that needs a group has to fill in _isGroup and _children itself.
    static std::shared_ptr<PSDLayer> record(std::shared_ptr<Layer> layer) {
        auto r = std::make_shared<PSDLayer>();
        r->_layer = std::move(layer);
        return r;
    }
    // Gives the record alone, without channel data. The bytes are copied out with their size
    // because they contain zeros and the stream ends with this function. The error text is
    // dropped, so a failed write shows up only through the bytes.
    static std::string written(PSDLayer& r) {
        G3D::BinaryOutput o;
        o.setEndian(G3D::G3D_BIG_ENDIAN);
        std::string error;
        r.writeRecord(o, error);
        return std::string(reinterpret_cast<const char*>(o.getCArray()), size_t(o.size()));
    }
    // ok needs both a successful parse and a fully consumed input, so a reader that stops early
    // counts as a failure too. The record is returned in either case; look at ok before relying on
    // its fields.
    static std::shared_ptr<PSDLayer> readBack(const std::string& bytes, std::string& error, bool& ok) {
        G3D::BinaryInput in(reinterpret_cast<const uint8_t*>(bytes.data()), int64_t(bytes.size()), G3D::G3D_BIG_ENDIAN);
        auto r = std::make_shared<PSDLayer>();
        ok = r->readRecord(in, error) && in.getPosition() == in.getLength();
        return r;
    }

    std::ostringstream log;
    std::ostream* saved = nullptr;
};

// Offsets inside a written record with four channels: blend key at 46,
// opacity 50, flags 52.
TEST_F(PSDLayerTest, OpacityAndFlagsSurviveWritingAndReading) {
    // Tries all 256 byte values, because the trip through a float in 0..1 could land just under a
    // whole number and lose one when cut back to a byte.
    for (int b = 0; b < 256; ++b) {
        auto layer = std::make_shared<Layer>("L", LayerType::Bitmap);
        layer->setOpacity(float(b / 255.0));
        auto r = record(layer);
        const std::string bytes = written(*r);
        ASSERT_EQ(uint8_t(bytes[50]), b);
        std::string error;
        bool ok = false;
        auto back = readBack(bytes, error, ok);
        ASSERT_TRUE(ok) << error;
        EXPECT_EQ(back->_opacity, b);
    }
    struct Case {
        bool visible, editable;
        uint8_t flags;
    };
    // The flags byte is 8 plus 1 when the layer is not editable plus 2 when it is hidden, so
    // hidden and locked gives 8 + 2 + 1 = 11. Both bits are inverted relative to the Layer
    // properties.
    for (const Case& c : {Case{true, true, 8}, Case{false, false, 11}, Case{false, true, 10}, Case{true, false, 9}}) {
        auto layer = std::make_shared<Layer>("L", LayerType::Bitmap);
        layer->setVisible(c.visible);
        layer->setEditable(c.editable);
        EXPECT_EQ(uint8_t(written(*record(layer))[52]), c.flags);
    }
    // 0.5 * 255 is 127.5, and the expected 127 shows that the fraction is cut off, not rounded up.
    auto half = std::make_shared<Layer>("L", LayerType::Bitmap);
    half->setOpacity(0.5f);
    EXPECT_EQ(uint8_t(written(*record(half))[50]), 127);
}

TEST_F(PSDLayerTest, BlendKeysBothWays) {
    // The position in this array is the blend type number, so the order matters as much as the
    // keys: type 2 must give "mul " and "mul " must give 2.
    const char* keys[18] = {"norm", "dark", "mul ", "idiv", "lbrn", "lite", "scrn", "div ", "over",
                            "sLit", "hLit", "vLit", "lLit", "pLit", "hMix", "diff", "smud", "fsub"};
    for (int i = 0; i < 18; ++i) {
        EXPECT_STREQ(PSDLayer::blendKey(i), keys[i]);
        EXPECT_EQ(PSDLayer::blendTypeFromKey(PSDLayer::fourCC(keys[i])), i);
    }
    // 18 is the first number past the table and falls back to normal. In the other direction, keys
    // without an entry become type 0, so a layer using one of them loads as normal.
    EXPECT_STREQ(PSDLayer::blendKey(18), "norm");
    for (const char* other : {"pass", "lddg", "hue ", "lum "})
        EXPECT_EQ(PSDLayer::blendTypeFromKey(PSDLayer::fourCC(other)), 0);
}

// A group is written bottom up: its end record, its children from the last
// to the first, then itself; a layer without pixels has empty channels.
TEST_F(PSDLayerTest, GroupRecordsComeInFileOrder) {
    auto group = std::make_shared<Layer>("G", LayerType::Group);
    auto first = std::make_shared<Layer>("first", LayerType::Bitmap);
    auto second = std::make_shared<Layer>("second", LayerType::Bitmap);
    auto g = record(group);
    g->_isGroup = true;
    g->_children = {record(first), record(second)};
    G3D::BinaryOutput o;
    o.setEndian(G3D::G3D_BIG_ENDIAN);
    std::string error;
    g->writeRecord(o, error);
    G3D::BinaryOutput data;
    data.setEndian(G3D::G3D_BIG_ENDIAN);
    g->writeChannelData(data, error, false);
    // Four records (group end, two children, group) with four channels each, and every channel is
    // just its 2-byte compression word: 32 bytes.
    EXPECT_EQ(data.size(), 4 * 4 * 2);

    G3D::BinaryInput in(o.getCArray(), o.size(), G3D::G3D_BIG_ENDIAN);
    std::vector<std::string> names;
    std::vector<uint32_t> dividers;
    // The records carry no count here, so reading goes on to the end of the stream. A fresh
    // PSDLayer per turn keeps values of one record from showing up in the next.
    while (in.getPosition() < in.getLength()) {
        PSDLayer r;
        ASSERT_TRUE(r.readRecord(in, error)) << error;
        names.push_back(r._layerName);
        dividers.push_back(r._dividerType);
        for (int j = 0; j < 4; ++j) EXPECT_EQ(r._channelLens[j], 2u);
    }
    // The end record comes first with divider type 3, ordinary layers have 0, and the group's own
    // record closes the sequence with type 1.
    EXPECT_EQ(names, (std::vector<std::string>{"</Layer group>", "second", "first", "G"}));
    EXPECT_EQ(dividers, (std::vector<uint32_t>{3, 0, 0, 1}));
}

// Damaged records are refused with a reason before anything is sized from them.
TEST_F(PSDLayerTest, DamagedRecordsAreRefused) {
    // Writes the front of a record: rectangle, channel count and channel table. Channel ids start
    // at -1 (alpha), and each length is 2, room for a compression word only. The stream is
    // returned by pointer so that tail can go on writing to it.
    auto base = [](int32_t top, int32_t left, int32_t bottom, int32_t right, uint16_t channels) {
        auto p = std::make_shared<G3D::BinaryOutput>();
        G3D::BinaryOutput& o = *p;
        o.setEndian(G3D::G3D_BIG_ENDIAN);
        o.writeInt32(top);
        o.writeInt32(left);
        o.writeInt32(bottom);
        o.writeInt32(right);
        o.writeUInt16(channels);
        for (int j = 0; j < channels; ++j) {
            o.writeInt16(int16_t(j - 1));
            o.writeUInt32(2);
        }
        return p;
    };
    // Completes the record started by base. The signature is a parameter so that one case can
    // spoil it; the extra length always matches the data, which leaves any damage inside the
    // blocks themselves.
    auto tail = [](const std::shared_ptr<G3D::BinaryOutput>& p, const char* sig, const std::string& extra) {
        G3D::BinaryOutput& o = *p;
        o.writeBytes(sig, 4);
        o.writeBytes("norm", 4);
        // One big-endian word holds four single bytes: opacity 255, clipping 0, flags 8 and a
        // filler 0.
        o.writeUInt32(0xFF000800);
        o.writeUInt32(uint32_t(extra.size()));
        o.writeBytes(extra.data(), int64_t(extra.size()));
        return std::string(reinterpret_cast<const char*>(o.getCArray()), size_t(o.size()));
    };
    // The 12 zeros are an empty mask length, an empty blending-range length and an empty name
    // padded to four bytes; tagged blocks start after them. The explicit length is needed because
    // a plain literal would end at its first zero.
    auto extraWith = [](const std::string& blocks) { return std::string("\0\0\0\0\0\0\0\0\0\0\0\0", 12) + blocks; };
    const std::string lsct9 = std::string("8BIMlsct\0\0\0\4\0\0\0\x09", 16);
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
        const char* logLine = nullptr;
    };
    std::vector<Case> cases;
    {
        // Eleven channels, one more than the accepted ten.
        auto o = base(0, 0, 10, 10, 11);
        cases.push_back({"channels", tail(o, "8BIM", ""), "Layers with more than 10 channels unsupported"});
    }
    {
        // (An inverted rectangle is an empty layer, not damage.)
        auto o = base(0, 0, 10, 40000, 4);
        cases.push_back({"too wide", tail(o, "8BIM", ""), "Layer rectangle 0 0 10 40000 is out of range."});
    }
    {
        auto o = base(0, 0, 40000, 10, 4);
        cases.push_back({"huge", tail(o, "8BIM", ""), "Layer rectangle 0 0 40000 10 is out of range."});
    }
    {
        auto o = base(0, 0, 1, 1, 4);
        cases.push_back({"signature", tail(o, "8BIX", ""), "Invalid layer start signature '8BIM' not found."});
    }
    {
        auto o = base(0, 0, 1, 1, 4);
        // Only logged: the file's load names the record.
        cases.push_back({"divider", tail(o, "8BIM", extraWith(lsct9)), "", "Unkown layer type 9.\n"});
    }
    {
        auto o = base(0, 0, 1, 1, 4);
        // The block is well formed apart from its signature: its length of 4 matches its data, so
        // only "8B64" can cause the refusal.
        cases.push_back({"8B64 block", tail(o, "8BIM", extraWith(std::string("8B64lyid\0\0\0\4\0\0\0\1", 16))),
                         "Invalid layer part start signature '8BIM' not found."});
    }
    {
        auto o = base(0, 0, 1, 1, 4);
        // The block claims 256 bytes while only 2 are left in the record.
        cases.push_back({"block past record", tail(o, "8BIM", extraWith(std::string("8BIMluni\0\0\1\0\0\0", 14))),
                         "Layer block 'luni' reaches past its record."});
    }
    {
        auto o = base(0, 0, 1, 1, 4);
        // Here the block length of 4 is right, but those 4 bytes are a character count of 256,
        // which would need 512 more bytes of UTF-16 text.
        cases.push_back({"short luni", tail(o, "8BIM", extraWith(std::string("8BIMluni\0\0\0\4\0\0\1\0", 16))),
                         "Layer block 'luni' is damaged (Unicode name longer than its block)."});
    }
    for (const Case& c : cases) {
        std::string error;
        bool ok = true;
        // The log collects text across cases, so it is emptied first; otherwise a line from an
        // earlier case could satisfy the search below.
        log.str("");
        readBack(c.bytes, error, ok);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(error, c.message) << c.what;
        if (c.logLine) EXPECT_NE(log.str().find(c.logLine), std::string::npos) << c.what << "\n" << log.str();
    }
}

// A divider's blend key is read only from a block of exactly 12 bytes.
TEST_F(PSDLayerTest, DividerBlendKeyIsReadOnlyFromATwelveByteBlock) {
    // Hides the fixture's record() inside this test. It builds the smallest record, with an empty
    // rectangle and no channels, and its own blend key is "norm", so "over" can come only from the
    // divider block.
    auto record = [](const std::string& lsct) {
        G3D::BinaryOutput o;
        o.setEndian(G3D::G3D_BIG_ENDIAN);
        for (int i = 0; i < 4; ++i) o.writeInt32(0);
        o.writeUInt16(0);
        o.writeBytes("8BIMnorm", 8);
        o.writeUInt32(0xFF000800);
        const std::string extra = std::string(12, '\0') + lsct;
        o.writeUInt32(uint32_t(extra.size()));
        o.writeBytes(extra.data(), int64_t(extra.size()));
        return std::string(reinterpret_cast<const char*>(o.getCArray()), size_t(o.size()));
    };
    // The string sizes are 12 bytes of block header plus the block: 24 for a block of 12 (type,
    // signature, key), 28 for one of 16, and 16 for one with the type alone. The 16-byte block
    // holds the same "over" key but leaves "norm" in place.
    const struct {
        std::string lsct;
        const char* key;
    } cases[] = {
        {std::string("8BIMlsct\0\0\0\x0c\0\0\0\1"
                     "8BIMover",
                     24),
         "over"},
        {std::string("8BIMlsct\0\0\0\x10\0\0\0\1"
                     "8BIMover\0\0\0\0",
                     28),
         "norm"},
        {std::string("8BIMlsct\0\0\0\4\0\0\0\1", 16), "norm"},
    };
    for (const auto& c : cases) {
        std::string error;
        bool ok = false;
        auto back = readBack(record(c.lsct), error, ok);
        ASSERT_TRUE(ok) << error;
        EXPECT_EQ(back->_dividerType, 1);
        // The key is packed with its first character in the highest byte, so it is unpacked from
        // the top down.
        const uint32_t k = back->_blendMode;
        const std::string key{char(k >> 24), char(k >> 16), char(k >> 8), char(k)};
        EXPECT_EQ(key, c.key) << c.lsct.size();
    }
}

// With a width of 3 a packed row may take at most 2 * 3 = 6 bytes, and 7 is the first count above
// that. The message gives the row's length and then the limit, and the result is empty.
TEST_F(PSDLayerTest, RowsLongerThanTwiceTheWidthAreRefused) {
    PSDLayer r;
    r._width = 3;
    r._height = 1;
    const std::string rows(7, '\0');
    G3D::BinaryInput in(reinterpret_cast<const uint8_t*>(rows.data()), 7, G3D::G3D_BIG_ENDIAN);
    std::string error;
    EXPECT_TRUE(r.decodeRLE(in, {7}, false, error).empty());
    EXPECT_EQ(error, "Layer data size buffer overflow 7 6");
}

// Fill opacity ("iOpa") scales the pixels, as Photoshop draws a layer
// without effects; the layer's own opacity stays as it was.
TEST_F(PSDLayerTest, FillOpacityScalesThePixelsAlpha) {
    // Expected alpha is alpha * fill / 255: 100 * 128 / 255 is 50.2, giving 50. No block and a
    // fill of 255 both leave alpha alone.
    struct Case {
        int fill; // -1: no block
        unsigned char alpha, expected;
    } cases[] = {{-1, 255, 255}, {255, 200, 200}, {128, 255, 128}, {128, 100, 50}, {0, 255, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        auto layer = std::make_shared<Layer>("L", LayerType::Bitmap);
        layer->setOpacity(0.5f);
        for (int x = 0; x < 2; ++x) {
            unsigned char* p = layer->getPixel(x, 0, true, true);
            p[0] = 200, p[1] = 10, p[2] = 20, p[3] = c.alpha;
        }
        layer->generateBoundingBox();
        auto r = record(layer);
        std::string bytes = written(*r);
        if (c.fill >= 0) {
            // A 4-byte "iOpa" block at the end of the extra data, whose
            // length is the word at 54.
            const std::string block =
                std::string("8BIMiOpa") + std::string("\0\0\0\4", 4) + char(c.fill) + std::string(3, '\0');
            // The extra data is the last part of the record, so the block can simply be appended.
            // The length at 54 must grow by the same 16 bytes, or the reader would stop before the
            // block and readBack would report unread input.
            bytes += block;
            uint32_t extra = 0;
            for (int i = 0; i < 4; ++i) extra = extra << 8 | uint8_t(bytes[size_t(54 + i)]);
            extra += uint32_t(block.size());
            for (int i = 0; i < 4; ++i) bytes[size_t(54 + i)] = char(extra >> (24 - 8 * i));
        }
        std::string error;
        bool ok = false;
        auto back = readBack(bytes, error, ok);
        ASSERT_TRUE(ok) << error;
        G3D::BinaryOutput data;
        data.setEndian(G3D::G3D_BIG_ENDIAN);
        ASSERT_TRUE(r->writeChannelData(data, error, false)) << error;
        G3D::BinaryInput in(data.getCArray(), data.size(), G3D::G3D_BIG_ENDIAN);
        // The pixels were written by r, but back reads them with the channel lengths and the fill
        // value it took from the patched record.
        ASSERT_TRUE(back->readChannelData(in, error)) << error;
        ASSERT_TRUE(back->_layer);
        // 0.5 was stored as byte 127, so the opacity comes back as 127/255 whatever the fill was.
        // The fill goes into alpha only; the red value below stays 200.
        EXPECT_FLOAT_EQ(back->_layer->opacity(), 127 / 255.0f);
        for (int x = 0; x < 2; ++x) {
            const unsigned char* p = back->_layer->getPixel(x, 0);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p[3], c.expected);
            EXPECT_EQ(p[0], 200);
        }
    }
}

// A type-tool block: its versions decide whether it is read, and engine data
// turn the record into a text layer with the block's transform.
TEST_F(PSDLayerTest, TypeToolBlockVersionsAndEngineData) {
    // The defaults describe a block that is accepted, and each refused case changes one version.
    // Without engine data the block is still read successfully, but no text layer is made.
    struct Case {
        const char* what;
        int16_t version = 1;
        uint16_t textVersion = 50;
        uint16_t warpVersion = 1;
        uint32_t warpDescriptorVersion = 16;
        bool engineData = true;
        bool ok = true;
        const char* error = "";
        bool text = true;
    };
    const Case cases[] = {
        {"version 1", 1},
        {"version 50", 50},
        {"no engine data", 1, 50, 1, 16, false, true, "", false},
        {"version 2", 2, 50, 1, 16, true, false, "TySh: unsupported version\n", false},
        {"text version 51", 1, 51, 1, 16, true, false, "Text Version: unsupported version\n", false},
        {"warp version 2", 1, 50, 2, 16, true, false, "Warp Version: unsupported version\n", false},
        {"warp descriptor 15", 1, 50, 1, 15, true, false, "Warp Descriptor Version: unsupported version\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        G3D::BinaryOutput o;
        o.setEndian(G3D::G3D_BIG_ENDIAN);
        o.writeInt16(c.version);
        // Six different values, so that a swapped pair would show in the matrix check at the end.
        for (double v : {2.0, 0.5, 0.25, 3.0, 10.0, 20.0}) o.writeFloat64(v); // xx xy yx yy tx ty
        o.writeUInt16(c.textVersion);
        o.writeUInt32(16);
        PSDLayerText::PSDDescriptor textDescriptor;
        textDescriptor.classId = "TxLr";
        textDescriptor.items["Txt "] = std::string("Hi");
        if (c.engineData) {
            const std::string engine = "<<\n>>";
            PSDLayerText::PSDRawData raw;
            raw.size = engine.size();
            raw.bytes = std::make_shared<std::vector<unsigned char>>(engine.begin(), engine.end());
            textDescriptor.items["EngineData"] = raw;
        }
        PSDLayerText::writeDescriptor(o, textDescriptor);
        o.writeUInt16(c.warpVersion);
        o.writeUInt32(c.warpDescriptorVersion);
        PSDLayerText::PSDDescriptor warp;
        warp.classId = "warp";
        PSDLayerText::writeDescriptor(o, warp);

        G3D::BinaryInput in(o.getCArray(), o.size(), G3D::G3D_BIG_ENDIAN);
        PSDLayer r;
        std::string error;
        EXPECT_EQ(r.readTypeTool(in, error), c.ok);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(r._layer && r._layer->type() == LayerType::Text, c.text);
        // The remaining checks follow the layer pointer, which may be null when no text layer was
        // made.
        if (!c.text) continue;
        const LayerText& t = *r._layer->layerText();
        EXPECT_EQ(t.apiVersion(), LayerTextAPIVersion::ImportedPSD);
        EXPECT_FALSE(t.needsRedraw());
        // The matrix is given row by row, so the file's xy (0.5) lands in the second row and yx
        // (0.25) in the first: rows 2 0.25 10 and 0.5 3 20.
        EXPECT_EQ(t.transform(), G3D::Matrix2D(2, 0.25f, 10, 0.5f, 3, 20, 0, 0, 1));
    }
}

} // namespace

// A user mask is read and dropped: the layer loads whatever the mask holds,
// and the log and the messages say what the mask was.
TEST_F(PSDLayerTest, UserMasksAreReadAndDropped) {
    // The layer is 2 by 1 pixels. The raw mask is a compression word of 0 and three bytes for a 3
    // by 1 mask; the last case has compression 1 and a row of 7 bytes, over the limit of 2 * 3 =
    // 6.
    struct Case {
        const char* what;
        int32_t maskBottom, maskRight;
        std::string maskData; // the -2 channel: compression word and data
        std::string error;
        bool empty; // "whoa- m is empty!"
    } cases[] = {
        {"raw mask", 1, 3, std::string("\0\0\x10\x20\x30", 5), "", false},
        {"empty raw mask", 0, 0, std::string("\0\0\x10\x20\x30", 5), "Invalid mask size 0 0", true},
        {"row too long", 1, 3, std::string("\0\1\0\7", 4) + std::string(7, '\0'), "Layer data size buffer overflow 7 6",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.str("");
        G3D::BinaryOutput o;
        o.setEndian(G3D::G3D_BIG_ENDIAN);
        for (int32_t v : {0, 0, 1, 2}) o.writeInt32(v);
        o.writeUInt16(5);
        for (int id : {-1, 0, 1, 2}) {
            o.writeInt16(int16_t(id));
            o.writeUInt32(4); // compression word and two raw bytes
        }
        o.writeInt16(-2);
        o.writeUInt32(uint32_t(c.maskData.size()));
        o.writeBytes("8BIMnorm", 8);
        o.writeUInt32(0xFF000800);
        G3D::BinaryOutput extra;
        extra.setEndian(G3D::G3D_BIG_ENDIAN);
        // 20 bytes of mask data: the 16-byte rectangle and the 4 bytes of colour, flags and
        // padding.
        extra.writeUInt32(20);
        for (int32_t v : {0, 0, c.maskBottom, c.maskRight}) extra.writeInt32(v);
        extra.writeUInt32(0); // default colour, flags, padding
        // This word is already past the mask data: it is the length of the blending ranges, here
        // none. The name "M" follows, padded to four bytes.
        extra.writeUInt32(0);
        extra.writeBytes("\1M\0\0", 4);
        o.writeUInt32(uint32_t(extra.size()));
        o.writeBytes(extra.getCArray(), extra.size());
        const int64_t recordEnd = o.size();
        // Planes follow the order of the channel table, alpha first and then red, green and blue,
        // each with a zero compression word before its two pixels.
        for (const char* plane : {"\0\0\xFF\xFF", "\0\0\x0A\x0B", "\0\0\x14\x15", "\0\0\x1E\x1F"})
            o.writeBytes(plane, 4);
        o.writeBytes(c.maskData.data(), int64_t(c.maskData.size()));

        G3D::BinaryInput in(o.getCArray(), o.size(), G3D::G3D_BIG_ENDIAN);
        PSDLayer r;
        std::string error;
        ASSERT_TRUE(r.readRecord(in, error)) << error;
        ASSERT_EQ(in.getPosition(), recordEnd);
        // A bad mask leaves its message in error, yet reading still succeeds and must end exactly
        // at the end of the data, so that whatever follows the mask would be read from the right
        // place.
        EXPECT_TRUE(r.readChannelData(in, error));
        EXPECT_EQ(in.getPosition(), in.getLength());
        EXPECT_EQ(error, c.error);
        const std::string text = log.str();
        EXPECT_NE(text.find("  lenOfMask:              20\n"), std::string::npos) << text;
        EXPECT_NE(text.find(" _maskWidth  " + std::to_string(c.maskRight) + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find(" _maskHeight " + std::to_string(c.maskBottom) + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("reading mask\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("whoa- m is empty!\n") != std::string::npos, c.empty) << text;
        ASSERT_TRUE(r._layer);
        const unsigned char* p = r._layer->getPixel(1, 0);
        ASSERT_NE(p, nullptr);
        // The second byte of each plane, in RGBA order. Alpha is still 0xFF although the raw mask
        // holds 0x20 for its second pixel, so the mask was not applied.
        EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{0x0B, 0x15, 0x1F, 0xFF}));
    }
}
