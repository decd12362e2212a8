/*
 * Builds ABR brush files in memory, reads them with BrushAbrParser and checks both what the parser
 * holds and the presets made from it. Reading comes first: loadData() fills samples, patterns and
 * descriptions, and apply() then turns the descriptions into BrushPreset objects in a folder,
 * looking up images by the names the descriptions give. The error text has two roles: with a false
 * result it says why the file was refused, with a true one it carries remarks. The tests compare
 * these texts exactly, so wording, spaces and line breaks are part of the expected behaviour.
 */
#include "AbrTestFiles.h"
#include "BrushAbrParser.h"
#include "BrushFolder.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "BrushTestSupport.h"
#include "BrushTextures.h"
#include "SimpleImage.h"
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <cmath>

using namespace abrtest;

namespace {

// A channel slot marked as not written. A pattern with a channel count of 24 needs three slots, so
// a grey one with a single plane fills up with these.
const Channel kUnwritten{false, true, {}};

// Values wrap at 256, as the cast keeps the low byte.
std::vector<uint8_t> ramp(size_t n, int step = 1) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i * step);
    return v;
}

bool load(BrushAbrParser& p, const std::vector<uint8_t>& bytes, std::string& error) {
    return p.loadData(bytes.data(), bytes.size(), error);
}

// Copies the bytes, so the result may outlive the image and compares by value.
std::vector<uint8_t> pixels(const SimpleImage& image) { return {image.data, image.data + image.size}; }

TEST(BrushAbrParser, PackBitsRuns) {
    // A control byte from 0 to 127 copies that many bytes plus one, a negative one repeats the
    // next byte 1 - n times, and 0x80 does nothing. So -3 followed by 9 writes four nines.
    struct Case {
        std::vector<uint8_t> in;
        std::vector<uint8_t> out;
    };
    const Case cases[] = {
        {{2, 1, 2, 3}, {1, 2, 3}},
        {{uint8_t(-3), 9}, {9, 9, 9, 9}},
        {{0x80}, {}},
        {{0x80, 1, 7, 8, uint8_t(-1), 5}, {7, 8, 5, 5}},
        // A literal run claiming more bytes than there are stops at the input's end.
        {{5, 1, 2}, {1, 2}},
        // A repeat without its byte writes nothing.
        {{uint8_t(-4)}, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> dst(16, 0xEE);
        // The return value is the end position in the output, not a count of input bytes used. It
        // equals the length here because writing starts at 0.
        const int end = BrushAbrParser::abrDecodeRLE(c.in.data(), 0, int(c.in.size()), dst.data(), 0, 16);
        EXPECT_EQ(std::vector<uint8_t>(dst.begin(), dst.begin() + end), c.out);
    }
    // Output beyond the row is dropped.
    std::vector<uint8_t> row(4, 0), packed = {uint8_t(-9), 6};
    // -9 asks for ten bytes but the row ends at 3. The fourth byte of the vector stays 0, which
    // proves that nothing was written past the limit.
    EXPECT_EQ(BrushAbrParser::abrDecodeRLE(packed.data(), 0, 2, row.data(), 0, 3), 3);
    EXPECT_EQ(row, (std::vector<uint8_t>{6, 6, 6, 0}));
}

TEST(BrushAbrParser, ReadsVersion6Point2SampledBrushesPatternsAndDescriptors) {
    LogCapture log;
    File f;
    f.subVersion = 2;
    // Width and height differ on purpose, since a swap of the two would go unnoticed with a square
    // tip.
    const auto tip = ramp(5 * 3, 7); // 5 wide, 3 high
    f.samples.push_back(sampleRecord("tip-1", 2, 5, 3, 8, true, tip));
    // A pattern 4 wide (W) and 2 high (H), written with the vertical size
    // first: A = 2, B = 4. The image is the plane as it is, row by row.
    const std::vector<uint8_t> plane = {1, 2, 3, 4, 5, 6, 7, 8};
    f.patterns.push_back(patternRecord("pat-1", 1, 2, 4, 4, 2, {{true, true, plane}, kUnwritten, kUnwritten}, 24));
    Desc brsh;
    brsh.unit("Dmtr", "#Pxl", 30).unit("Hrdn", "#Prc", 100).text("sampledData", "tip-1");
    Desc a;
    a.text("Nm  ", "Chalk").obj("Brsh", brsh).boolean("useTipDynamics", false).enm("textureBlendMode", "BlnM", "CBrn");
    a.lng("textureBrightness", 25).doub("textureDepth", 40);
    Desc b;
    // The second descriptor is empty and must still be counted, as the size check on the
    // descriptions shows.
    f.brushes = {a, b};

    BrushAbrParser p;
    std::string error;
    ASSERT_TRUE(load(p, f.bytes(), error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(p.version, 6);
    EXPECT_EQ(p.subVersion, 2);
    // The count is checked before operator[] is used, because that operator would insert a missing
    // key and hide the failure.
    ASSERT_EQ(p.samples.count("tip-1"), 1u);
    const SimpleImage& s = *p.samples["tip-1"];
    EXPECT_EQ(s.width, 5);
    EXPECT_EQ(s.height, 3);
    EXPECT_EQ(pixels(s), tip);
    ASSERT_EQ(p.patterns.count("pat-1"), 1u);
    const SimpleImage& pat = *p.patterns["pat-1"];
    EXPECT_EQ(pat.width, 4);
    EXPECT_EQ(pat.height, 2);
    EXPECT_EQ(pixels(pat), plane);

    ASSERT_EQ(p.descriptions.size(), 2u);
    const auto& d = *p.descriptions[0];
    EXPECT_EQ(d.strings.at("Nm  "), "Chalk");
    // An enumeration lands among the strings, under its key and with its value as text.
    EXPECT_EQ(d.strings.at("textureBlendMode"), "CBrn");
    EXPECT_EQ(d.integers.at("textureBrightness"), 25);
    // The first half of the pair is a code for the unit: 5 for a plain double, 4 for "#Pxl" and 3
    // for "#Prc". The number itself is stored unscaled, so percentages stay at 100 here.
    EXPECT_EQ(d.numbers.at("textureDepth"), std::make_pair(5, 40.0));
    EXPECT_FALSE(d.booleans.at("useTipDynamics"));
    ASSERT_TRUE(d.object("Brsh"));
    EXPECT_EQ(d.object("Brsh")->numbers.at("Dmtr"), std::make_pair(4, 30.0));
    EXPECT_EQ(d.object("Brsh")->numbers.at("Hrdn"), std::make_pair(3, 100.0));
}

TEST(BrushAbrParser, ReadsVersion6Point1RawAnd16BitBrushes) {
    LogCapture log;
    File f;
    f.subVersion = 1;
    const auto tip = ramp(4 * 4, 3);
    f.samples.push_back(sampleRecord("raw", 1, 4, 4, 8, false, tip));
    // 16-bit samples keep their high byte.
    std::vector<uint8_t> wide;
    // The high byte comes first and the low byte is its complement. A reader that took the wrong
    // half would turn 3 into 252 and fail the comparison.
    for (uint8_t v : tip) wide.insert(wide.end(), {v, uint8_t(255 - v)});
    f.samples.push_back(sampleRecord("deep", 1, 4, 4, 16, false, wide));
    f.samples.push_back(sampleRecord("deep-packed", 1, 4, 4, 16, true, wide));
    f.brushes.push_back(Desc{});

    for (uint16_t version : {6, 10}) {
        // bytes() is called again after each change of version, so the same brushes are written
        // under both numbers and must read alike.
        f.version = version;
        BrushAbrParser p;
        std::string error;
        ASSERT_TRUE(load(p, f.bytes(), error)) << error;
        EXPECT_EQ(pixels(*p.samples.at("raw")), tip);
        EXPECT_EQ(pixels(*p.samples.at("deep")), tip);
        EXPECT_EQ(pixels(*p.samples.at("deep-packed")), tip);
        EXPECT_TRUE(p.patterns.empty());
        EXPECT_EQ(p.descriptions.size(), 1u);
    }
}

TEST(BrushAbrParser, PatternChannelsAndColours) {
    LogCapture log;
    const std::vector<uint8_t> grey = {10, 20, 30, 40};
    // The mode is 1 for grey and 3 for RGB, and count is the channel count field of the record. In
    // RGB, count / 3 has to be 8, so 24 passes and 16 gives 5 and is refused. One written plane is
    // taken as grey and three as colour; two fit neither. A record without any written plane is
    // skipped in silence, with no image and no message.
    struct Case {
        const char* name;
        uint32_t mode, count;
        std::vector<Channel> channels;
        bool stored;
        std::vector<uint8_t> expected;
        const char* message;
    };
    // Pure red comes out as 54, about 0.21 of 255. The planes are thus weighed by luminance; a
    // plain average would give 85. White has to stay exactly 255.
    const std::vector<uint8_t> red(4, 255), none(4, 0);

    const Case cases[] = {
        {"grey first of three", 1, 24, {{true, true, grey}, kUnwritten, kUnwritten}, true, grey, ""},
        {"grey raw", 1, 24, {{true, false, grey}, kUnwritten, kUnwritten}, true, grey, ""},
        {"grey two written",
         1,
         24,
         {{true, true, grey}, {true, true, grey}, kUnwritten},
         false,
         {},
         "Pattern unsupported Actual Channel amount: 2 \n"},
        {"rgb red", 3, 24, {{true, true, red}, {true, true, none}, {true, true, none}}, true, {54, 54, 54, 54}, ""},
        {"rgb white", 3, 24, {{true, false, red}, {true, false, red}, {true, false, red}}, true, red, ""},
        {"nothing written", 1, 24, {kUnwritten, kUnwritten, kUnwritten}, false, {}, ""},
        {"channel records missing",
         1,
         24,
         {{true, true, grey}},
         false,
         {},
         "Pattern damaged: data runs past its record \n"},
        {"bad channel count", 3, 16, {}, false, {}, "Pattern Channel Depth Unsupported: 16/3 = 5 != 8 \n \n"},
    };
    for (const Case& c : cases) {
        File f;
        f.patterns.push_back(patternRecord("p", c.mode, 2, 2, 2, 2, c.channels, c.count));
        f.brushes.push_back(Desc{});
        BrushAbrParser p;
        std::string error;
        // Loading succeeds in every case here, because a damaged pattern costs the image and
        // leaves a remark but does not refuse the file.
        ASSERT_TRUE(load(p, f.bytes(), error)) << c.name << ": " << error;
        EXPECT_EQ(p.patterns.count("p"), c.stored ? 1u : 0u) << c.name;
        if (c.stored) {
            EXPECT_EQ(pixels(*p.patterns["p"]), c.expected) << c.name;
        }
        // The parser adds the index of the failing pattern after the cause. The causes bring their
        // own line breaks, so nothing is put between the two.
        const std::string expected = *c.message ? std::string(c.message) + "Problem loading Pattern 0" : "";
        EXPECT_EQ(error, expected) << c.name;
    }
}

// Messages name the cause: the size limit for a large pattern, and the
// numbers as the file holds them, not as they overflow.
TEST(BrushAbrParser, PatternMessagesNameTheCause) {
    LogCapture log;
    // The record is made without a channel, and the damaged one is appended by hand below, because
    // its length must contradict its data.
    Bytes unwrittenLength = patternRecord("raw", 1, 1, 1, 1, 1, {}, 8);
    // One channel whose stored length is 0xFFFFFFFF.
    unwrittenLength.u32(1).u32(0xFFFFFFFFu).u32(8).u32(0).u32(0).u32(1).u32(1).u16(8).u8(0).u8(7);
    const struct {
        const char* what;
        Bytes record;
        std::string error;
    } cases[] = {
        {"65535 x 65535", patternRecord("big", 1, 65535, 65535, 65535, 65535, {}, 8),
         "The pattern of 65535 x 65535 pixels is larger than 16384 pixels a side, the largest pattern read.\n"
         "Problem loading Pattern 0"},
        {"a huge channel count", patternRecord("deep", 3, 2, 2, 2, 2, {}, 0xFFFFFFF8u),
         "Pattern Channel Depth Unsupported: 4294967288/3 = 1431655762 != 8 \n \nProblem loading Pattern 0"},
        {"a channel length of 0xFFFFFFFF", unwrittenLength,
         "Pattern unsupported uncompressed data: 4294967272 != 1 \nProblem loading Pattern 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        File f;
        f.patterns.push_back(c.record);
        BrushAbrParser p;
        std::string error;
        EXPECT_TRUE(load(p, f.bytes(), error));
        EXPECT_EQ(error, c.error);
    }
}

// The log names the pattern's two stored dimensions first as width.
TEST(BrushAbrParser, PatternSizeLogLine) {
    LogCapture log;
    File f;
    // The pair 1 and 4 differs from the pair 2 and 2 that follows it, so the logged line reveals
    // which numbers it was made from. Both describe four pixels, so the data fit either way.
    f.patterns.push_back(patternRecord("p", 1, 1, 4, 2, 2, {{true, true, {1, 2, 3, 4}}, kUnwritten, kUnwritten}, 24));
    BrushAbrParser p;
    std::string error;
    ASSERT_TRUE(load(p, f.bytes(), error)) << error;
    EXPECT_TRUE(log.has("Width: 1 Height: 4 imageMode: 1\n")) << log.text();
}

// The trace names the records it reads; the header and each tip's size are
// not among its lines.
TEST(BrushAbrParser, TraceOfASampledBrush) {
    LogCapture log;
    File f;
    f.samples.push_back(sampleRecord("tip-1", 2, 5, 3, 8, false, ramp(5 * 3)));
    f.brushes.push_back(Desc{});
    BrushAbrParser p;
    std::string error;
    ASSERT_TRUE(load(p, f.bytes(), error)) << error;
    EXPECT_TRUE(log.has("Number Of Brushes: 1\n")) << log.text();
    EXPECT_TRUE(log.has("reading Sampled brush\n")) << log.text();
    // The negative checks hold the trace to the lines expected above: a new message containing
    // either text would fail here.
    EXPECT_FALSE(log.has("Version: ")) << log.text();
    EXPECT_FALSE(log.has("Brush tip-1")) << log.text();
}

TEST(BrushAbrParser, AFailingPatternLeavesAWarningAndTheRestLoads) {
    LogCapture log;
    File f;
    f.patterns.push_back(patternRecord("bad", 2, 2, 2, 2, 2, {}, 16));
    f.patterns.push_back(
        patternRecord("good", 1, 2, 2, 2, 2, {{true, true, {1, 2, 3, 4}}, kUnwritten, kUnwritten}, 24));
    Desc named;
    named.text("Nm  ", "After");
    f.brushes.push_back(named);
    BrushAbrParser p;
    std::string error;
    ASSERT_TRUE(load(p, f.bytes(), error));
    // The index 0 and the absence of a second remark show that the good pattern after it was not
    // tried.
    EXPECT_EQ(error, "Pattern imageMode unsupported: 2 \nProblem loading Pattern 0");
    EXPECT_TRUE(p.patterns.empty()); // reading patterns ends at the first failure
    ASSERT_EQ(p.descriptions.size(), 1u);
    // The descriptors lie behind the patterns, so finding this name proves that the reader moved
    // on to the end of the pattern section instead of going on from where it failed.
    EXPECT_EQ(p.descriptions[0]->strings.at("Nm  "), "After");
}

TEST(BrushAbrParser, RefusedFiles) {
    LogCapture log;
    // Each lambda builds one file with a single fault, so that the message can be traced to one
    // cause.
    auto withVersion = [] {
        File f;
        f.version = 2;
        return f.bytes();
    };
    auto withoutPatterns = [] {
        File f;
        f.withPatterns = false;
        return f.bytes();
    };
    auto unknownTag = [] {
        File f;
        Desc d;
        // The tag comes before the value and decides how long the value is. With an unknown tag
        // the reader cannot tell where the next item starts, which is why the whole file is
        // refused.
        d.rawItem("what", "Zzzz", {0, 0, 0, 0});
        f.brushes.push_back(d);
        return f.bytes();
    };
    auto badDepth = [] {
        File f;
        // A depth of 4 is neither of the two depths the reader takes, 8 and 16. Unlike a bad
        // pattern, a bad sample ends the loading.
        f.samples.push_back(sampleRecord("t", 2, 2, 2, 4, false, {0, 0}));
        return f.bytes();
    };
    auto longRow = [] {
        File f;
        Bytes c;
        // The bounds are top, left, bottom and right, so the tip is 1 high and 2 wide. Its only
        // row claims 5 packed bytes, while the message names 4 as the limit.
        c.u8(1).u8('t').zeros(264).u32(0).u32(0).u32(1).u32(2).u16(8).u8(1).u16(5).raw({4, 1, 2, 3, 4, 5});
        f.samples.push_back(c);
        return f.bytes();
    };
    // The causes carry no line break of their own, so the index text follows them directly in the
    // expected strings.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string error;
    };
    const Case cases[] = {
        {"old version", withVersion(), "File format version to old: 2"},
        {"no pattern section", withoutPatterns(), "'8BIM''patt' not found"},
        {"unknown tag", unknownTag(), "Unknown tag: Zzzz"},
        {"sample depth", badDepth(), "Texture Sample Depth incorrect: 4Problem loading brush 0"},
        {"row too long", longRow(), "PackBits RLE line to long: 5 4Problem loading brush 0"},
        {"empty", {}, "Photoshop brush file damaged: Read past end of data"},
    };
    for (const Case& c : cases) {
        BrushAbrParser p;
        std::string error;
        // For the empty case the pointer may be null as well, since data() of an empty vector
        // promises nothing else; the size of 0 has to be checked before any read.
        EXPECT_FALSE(load(p, c.bytes, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

// Sizes and counts that the bytes cannot back are refused before anything
// large is allocated, and nesting is bounded.
TEST(BrushAbrParser, DamagedSizesCountsAndNestingAreRefused) {
    LogCapture log;
    File good;
    good.samples.push_back(sampleRecord("t", 2, 3, 3, 8, true, ramp(9)));
    Desc d;
    d.text("Nm  ", "x");
    good.brushes.push_back(d);
    const auto bytes = good.bytes();
    // Every truncation fails cleanly.
    for (size_t n = 0; n < bytes.size(); ++n) {
        BrushAbrParser p;
        std::string error;
        EXPECT_FALSE(p.loadData(bytes.data(), n, error)) << n;
        EXPECT_FALSE(error.empty()) << n;
    }

    // A packed brush claiming 16384 x 16384 pixels in a few bytes.
    File huge;
    Bytes c;
    // 16384 x 16384 is the largest size a side may have, so the size limit alone does not stop it.
    // It would need 268435456 bytes for pixels, with 64 bytes of data behind the claim.
    c.u8(1).u8('h').zeros(264).u32(0).u32(0).u32(16384).u32(16384).u16(8).u8(1).zeros(64);
    huge.samples.push_back(c);
    // A descriptor count far beyond the file.
    File many;
    auto manyBytes = many.bytes();
    // A file without brushes ends in the descriptor count, four bytes with the highest first.
    // Filled with 0xFF it claims 4294967295 descriptors with nothing behind them.
    for (int i = 0; i < 4; ++i) manyBytes[manyBytes.size() - 4 + i] = 0xFF;
    // Descriptors nested a thousand deep.
    Bytes nested;
    nested.tag("Objc");
    // Each round opens an object with one item, and that item is the next object. Without a limit
    // the reader would call itself a thousand times, and a longer file could exhaust the stack.
    for (int i = 0; i < 1000; ++i) nested.ustr("").key("nest").u32(1).key("next").tag("Objc");
    File deep;
    auto deepBytes = deep.bytes();
    // Raises the descriptor count from 0 to 1, so that the reader goes on into the bytes appended
    // next.
    deepBytes[deepBytes.size() - 1] = 1;
    deepBytes.insert(deepBytes.end(), nested.b.begin(), nested.b.end());
    // A negative width.
    File negative;
    Bytes n;
    // Left is 10 and right is 2, so the width is -8. Taken as unsigned it would become a huge
    // size.
    n.u8(1).u8('n').zeros(264).u32(0).u32(10).u32(2).u32(2).u16(8).u8(0).zeros(16);
    negative.samples.push_back(n);

    const std::pair<const char*, std::vector<uint8_t>> cases[] = {{"huge brush", huge.bytes()},
                                                                  {"many descriptors", manyBytes},
                                                                  {"deep", deepBytes},
                                                                  {"negative width", negative.bytes()}};
    for (const auto& [name, data] : cases) {
        BrushAbrParser p;
        std::string error;
        EXPECT_FALSE(p.loadData(data.data(), data.size(), error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    BrushAbrParser p;
    std::string error;
    // The nested data also break off at the end, which would be refused in any case. Looking for
    // this message proves that the depth limit stopped the reader first.
    p.loadData(deepBytes.data(), deepBytes.size(), error);
    EXPECT_NE(error.find("Descriptor nested too deep"), std::string::npos);
}

TEST(BrushAbrParser, DescriptorKeyQuirks) {
    LogCapture log;
    File f;
    Desc d;
    // "Txt " is followed directly by the next key; an "enum" key carries its
    // own values; "textGridding" skips its block.
    d.count += 3;
    // These items are written straight into the buffer, past the methods that keep the count,
    // which is why the count was raised by hand above. A wrong count would leave the name below
    // unread.
    d.items.key("Txt ");
    d.items.key("someenum").key("Ordn").key("a").key("b").tag("enum").key("c");
    d.items.key("enum").key("textGridding").zeros(56);
    d.text("Nm  ", "Quirky");
    f.brushes.push_back(d);
    BrushAbrParser p;
    std::string error;
    ASSERT_TRUE(load(p, f.bytes(), error)) << error;
    // The name stands behind the odd items, so it is found only if each of them was consumed to
    // the exact byte.
    EXPECT_EQ(p.descriptions[0]->strings.at("Nm  "), "Quirky");
}

// ---- Mapping onto presets ----

struct Imported {
    // A library of its own for each test, so that texture and brush counts start from zero.
    BrushPresets presets{std::make_shared<BrushTextures>()};
    std::vector<std::shared_ptr<BrushPreset>> brushes;
};

// Loads a file, applies it to the root folder and collects the presets that were added. A failed
// ASSERT returns from this helper only, so callers check the number of brushes before they index
// into them.
void importInto(Imported& r, const File& f, const std::string& notices = "") {
    BrushAbrParser p;
    std::string error;
    ASSERT_TRUE(load(p, f.bytes(), error)) << error;
    // Taken before apply(), so that presets already in the folder are not collected as imported
    // ones.
    const size_t before = r.presets.rootFolder()->children().size();
    EXPECT_TRUE(p.apply(r.presets, *r.presets.rootFolder(), error));
    // The same string passes through loading and applying, so it holds the remarks of both.
    EXPECT_EQ(error, notices);
    auto& children = r.presets.rootFolder()->children();
    for (size_t i = before; i < children.size(); ++i)
        r.brushes.push_back(std::dynamic_pointer_cast<BrushPreset>(children[i]));
}

TEST(BrushAbrMapping, TipSettingsAndFlowFromSpacing) {
    LogCapture log;
    struct Case {
        Desc brsh;
        float radius, fallOff, rotation, shape, spacing, flow;
    };
    // Expected values follow from the units: the radius is half the diameter, the fall-off is 1 -
    // hardness / 100, degrees become radians, and roundness and spacing are divided by 100. A
    // hardness of 50 gives a fall-off of 0.5, and -45 degrees give -0.7853982.
    auto tip = [](double dmtr, double hrdn, double angl, double rndn) {
        Desc b;
        b.unit("Dmtr", "#Pxl", dmtr).unit("Hrdn", "#Prc", hrdn).unit("Angl", "#Ang", angl).unit("Rndn", "#Prc", rndn);
        return b;
    };
    // The third case has no spacing, so the default of 0.2 stays. Flow is not in the file at all:
    // it comes out as 1 for a spacing of 0.25 and as 0.2 for a spacing of 0.01, so very dense dabs
    // are made weaker.
    std::vector<Case> cases = {
        {tip(30, 100, 90, 50).unit("Spcn", "#Prc", 25), 15, 0, 1.5707964f, 0.5f, 0.25f, 1.0f},
        {tip(7, 0, 0, 100).unit("Spcn", "#Prc", 1), 3.5f, 1, 0, 1, 0.01f, 0.2f},
        {tip(10, 50, -45, 100), 5, 0.5f, -0.7853982f, 1, 0.2f, 1.0f},
    };
    File f;
    for (auto& c : cases) {
        Desc d;
        d.obj("Brsh", c.brsh);
        f.brushes.push_back(d);
    }
    Imported r;
    importInto(r, f);
    ASSERT_EQ(r.brushes.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const BrushPreset& b = *r.brushes[i];
        // None of these descriptors has a name, so the mapping supplies this one.
        EXPECT_EQ(b.label(), "Unnamed Brush");
        EXPECT_FLOAT_EQ(b.radius(), cases[i].radius) << i;
        EXPECT_FLOAT_EQ(b.fallOff(), cases[i].fallOff) << i;
        EXPECT_FLOAT_EQ(b.rotation(), cases[i].rotation) << i;
        EXPECT_FLOAT_EQ(b.shape(), cases[i].shape) << i;
        EXPECT_FLOAT_EQ(b.spacing(), cases[i].spacing) << i;
        EXPECT_FLOAT_EQ(b.flow(), cases[i].flow) << i;
    }
}

// Descriptor kinds the reader does not take fail the file with their
// name: a list, an enumeration other than a blend mode, a 64-bit integer,
// an alias, a class, a reference, a number list, a "GlbO" object.
TEST(BrushAbrParser, KindsTheReaderDoesNotTakeFailTheFile) {
    LogCapture log;
    // The item is a function and not a finished descriptor, so that each case can add its odd
    // entry through whichever builder method fits.
    struct Case {
        const char* what;
        std::function<void(Desc&)> item;
        std::string error;
    };
    const Case cases[] = {
        {"list",
         [](Desc& d) {
             d.rawItem("brushGroup", "VlLs", {0, 0, 0, 1, 'l', 'o', 'n', 'g', 0, 0, 0, 7});
         },
         "Unknown tag: VlLs"},
        {"other enumeration", [](Desc& d) { d.enm("Styl", "Styl", "Nrml"); }, "Unknown enum attKey: Styl"},
        {"64-bit integer",
         [](Desc& d) {
             d.rawItem("count", "comp", {0, 0, 0, 0, 0, 0, 0, 9});
         },
         "Unknown tag: comp"},
        {"alias",
         [](Desc& d) {
             d.rawItem("where", "alis", {0, 0, 0, 3, 'a', 'b', 'c'});
         },
         "Unknown tag: alis"},
        {"class",
         [](Desc& d) {
             d.rawItem("kind", "type", {0, 0, 0, 1, 0, 'x', 0, 0, 0, 4, 'C', 'l', 's', 's'});
         },
         "Unknown tag: type"},
        {"reference",
         [](Desc& d) {
             d.rawItem("link", "obj ", {0, 0, 0, 1, 'i', 'n', 'd', 'x', 0, 0, 0, 3});
         },
         "Unknown tag: obj "},
        {"number list",
         [](Desc& d) {
             d.rawItem("sizes", "UnFl", {'#', 'P', 'x', 'l', 0, 0, 0, 1, 0x40, 0x24, 0, 0, 0, 0, 0, 0});
         },
         "Unknown tag: UnFl"},
        {"GlbO object",
         [](Desc& d) {
             Bytes child;
             // Writes only the body of the object, because rawItem() puts the key and the "GlbO"
             // tag in front of it.
             Desc().unit("Dmtr", "#Pxl", 40).write(child);
             d.rawItem("Brsh", "GlbO", child.b);
         },
         "Unknown tag: GlbO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Desc first;
        first.text("Nm  ", "First");
        // Added after the name, so the reader has already taken a good item when it meets the
        // unknown kind.
        c.item(first);
        // This descriptor is valid by itself. Its presence shows that one unreadable descriptor
        // refuses the whole file, and not just its own brush.
        Desc second;
        second.text("Nm  ", "Second").enm("BlnM", "BlnM", "Mltp");
        File f;
        f.brushes = {first, second};
        BrushAbrParser p;
        std::string error;
        EXPECT_FALSE(load(p, f.bytes(), error));
        EXPECT_EQ(error, c.error);
    }
}

// Numbers outside a setting's range are brought into it; NaN and infinite
// ones are not taken at all, so the default stays and no NaN reaches a stroke.
TEST(BrushAbrMapping, TipNumbersOutsideTheirRangesAreClampedOrLeftOut) {
    LogCapture log;
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // The limits can be read from the last two rows. The radius is held between 0.5 and 2500: -40
    // / 2 = -20 becomes 0.5, and 1e9 / 2 becomes 2500. Roundness of 250 percent is 2.5 and becomes
    // 1, and a spacing of 1e6 percent is 10000 and becomes 10. Clamping alone does not help
    // against NaN, because its comparisons are false, so the first two rows expect the defaults 3,
    // 1 and 0.2.
    struct Case {
        const char* what;
        Desc brsh;
        float radius, shape, spacing;
    } cases[] = {
        {"NaN everywhere", Desc().unit("Dmtr", "#Pxl", nan).unit("Rndn", "#Prc", nan).unit("Spcn", "#Prc", nan), 3, 1,
         0.2f},
        {"infinite", Desc().unit("Dmtr", "#Pxl", inf).unit("Rndn", "#Prc", -inf).unit("Spcn", "#Prc", inf), 3, 1, 0.2f},
        {"negative", Desc().unit("Dmtr", "#Pxl", -40).unit("Rndn", "#Prc", -5).unit("Spcn", "#Prc", -25), 0.5f, 0,
         0.01f},
        {"too large", Desc().unit("Dmtr", "#Pxl", 1e9).unit("Rndn", "#Prc", 250).unit("Spcn", "#Prc", 1e6), 2500, 1,
         10},
    };
    File f;
    for (const Case& c : cases) {
        Desc d;
        d.obj("Brsh", c.brsh);
        f.brushes.push_back(d);
    }
    Imported r;
    importInto(r, f);
    ASSERT_EQ(r.brushes.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const BrushPreset& b = *r.brushes[i];
        EXPECT_FLOAT_EQ(b.radius(), cases[i].radius);
        EXPECT_FLOAT_EQ(b.shape(), cases[i].shape);
        EXPECT_FLOAT_EQ(b.spacing(), cases[i].spacing);
        // Flow is derived from the spacing, so a NaN let through there would surface here.
        EXPECT_TRUE(std::isfinite(b.flow()));
    }
}

TEST(BrushAbrMapping, DynamicsJittersAndTheTipDynamicsSwitch) {
    LogCapture log;
    // One block of dynamics: the control code says what drives the setting, and the jitter is a
    // percentage.
    auto dyn = [](int32_t control, double jitter) {
        Desc d;
        d.lng("bVTy", control).unit("jitter", "#Prc", jitter);
        return d;
    };
    // The angle control varies because it has the most codes to tell apart. The other blocks use
    // 2, which stands for pen pressure, with a different jitter in each, so that a value landing
    // in the wrong setting is noticed.
    auto brush = [&](bool tipDynamics, int32_t angleControl) {
        Desc d;
        d.text("Nm  ", "Dyn").boolean("useTipDynamics", tipDynamics).unit("minimumDiameter", "#Prc", 20);
        d.unit("minimumRoundness", "#Prc", 30).obj("szVr", dyn(2, 10)).obj("angleDynamics", dyn(angleControl, 40));
        d.obj("roundnessDynamics", dyn(2, 50)).obj("scatterDynamics", dyn(2, 120)).boolean("bothAxes", true);
        d.obj("prVr", dyn(2, 70));
        return d;
    };
    File f;
    // Angle codes 6, 7, 3 and 1 have to become direction, initial direction, pen tilt and none.
    // The last brush switches tip dynamics off but still carries all the blocks.
    f.brushes = {brush(true, 6), brush(true, 7), brush(true, 3), brush(true, 1), brush(false, 2)};
    Imported r;
    importInto(r, f);
    ASSERT_EQ(r.brushes.size(), 5u);
    const BrushPreset& on = *r.brushes[0];
    EXPECT_EQ(on.label(), "Dyn");
    EXPECT_FLOAT_EQ(on.radiusMin(), 0.2f);
    EXPECT_FLOAT_EQ(on.shapeMin(), 0.3f);
    EXPECT_EQ(on.radiusDynamics(), BrushDynamicsMode::PenPressure);
    EXPECT_FLOAT_EQ(on.radiusJitter(), 0.1f);
    EXPECT_EQ(on.rotationDynamics(), BrushDynamicsMode::Direction);
    EXPECT_FLOAT_EQ(on.rotationJitter(), 0.4f);
    EXPECT_EQ(on.shapeDynamics(), BrushDynamicsMode::PenPressure);
    EXPECT_FLOAT_EQ(on.shapeJitter(), 0.5f);
    EXPECT_EQ(r.brushes[1]->rotationDynamics(), BrushDynamicsMode::InitialDirection);
    EXPECT_EQ(r.brushes[2]->rotationDynamics(), BrushDynamicsMode::PenTilt);
    EXPECT_EQ(r.brushes[3]->rotationDynamics(), BrushDynamicsMode::None);

    const BrushPreset& off = *r.brushes[4];
    // The file holds minimums of 20 and 30 percent and an angle jitter of 40 for this brush as
    // well. With the switch off they must be ignored, not merely left without a driver.
    EXPECT_FLOAT_EQ(off.radiusMin(), 0.0f);
    EXPECT_FLOAT_EQ(off.shapeMin(), 0.0f);
    EXPECT_EQ(off.radiusDynamics(), BrushDynamicsMode::None);
    EXPECT_EQ(off.rotationDynamics(), BrushDynamicsMode::None);
    EXPECT_FLOAT_EQ(off.rotationJitter(), 0.0f);
    // Scatter and flow are imported whatever the switch says.
    for (const auto& b : r.brushes) {
        EXPECT_EQ(b->positionDynamics(), BrushDynamicsMode::PenPressure);
        EXPECT_FLOAT_EQ(b->positionXJitter(), 1.2f);
        // The file has a single scatter value. With "bothAxes" set it applies to X and Y alike,
        // and 120 percent becomes 1.2 without being cut at 1.
        EXPECT_FLOAT_EQ(b->positionYJitter(), 1.2f);
        EXPECT_EQ(b->flowDynamics(), BrushDynamicsMode::PenPressure);
        EXPECT_FLOAT_EQ(b->flowJitter(), 0.7f);
    }
}

TEST(BrushAbrMapping, TexturesAreStoredOnceAndPatternSettingsApply) {
    LogCapture log;
    File f;
    f.samples.push_back(sampleRecord("tip", 2, 3, 3, 8, true, ramp(9, 20)));
    f.patterns.push_back(
        patternRecord("paper", 1, 2, 2, 2, 2, {{true, true, {9, 8, 7, 6}}, kUnwritten, kUnwritten}, 24));
    // The three arguments are what differs between the brushes: the sample and pattern names to
    // look up, and the blend mode. The remaining texture settings are the same for all.
    auto brush = [](const std::string& sample, const std::string& pattern, const std::string& mode) {
        Desc tip;
        tip.text("sampledData", sample);
        Desc txtr;
        txtr.text("Idnt", pattern);
        Desc d;
        d.obj("Brsh", tip).obj("Txtr", txtr).enm("textureBlendMode", "BlnM", mode).unit("textureDepth", "#Prc", 60);
        d.unit("textureScale", "#Prc", 150).boolean("InvT", true).lng("textureBrightness", -20);
        d.lng("textureContrast", 35);
        return d;
    };
    f.brushes = {brush("tip", "paper", "Sbtr"), brush("tip", "paper", "hardMix"),
                 brush("missing", "nothing", "linearHeight"), brush("tip", "paper", "whatever")};
    Imported r;
    auto existing = std::make_shared<BrushPreset>("Existing");
    // Must be added before the import, which has to append after it and leave it in first place.
    r.presets.rootFolder()->add(existing);
    importInto(r, f);
    ASSERT_EQ(r.brushes.size(), 4u);
    EXPECT_EQ(r.presets.rootFolder()->children().front(), existing);
    EXPECT_EQ(r.presets.rootFolder()->children().size(), 5u);
    // The folder now holds five children but the library lists four brushes, because the first
    // preset was put straight into the folder and not through the library.
    EXPECT_EQ(r.presets.brushes().size(), 4u);

    const BrushPreset& a = *r.brushes[0];
    ASSERT_TRUE(a.sampleTexture());
    EXPECT_EQ(pixels(*a.sampleTexture()), ramp(9, 20));
    // Equal identifiers mean that the brushes share a stored texture. Three brushes name the same
    // tip and paper, and still the store ends up with two images in all.
    EXPECT_EQ(a.sampleTextureUuid(), r.brushes[1]->sampleTextureUuid());
    EXPECT_EQ(a.patternTextureUuid(), r.brushes[1]->patternTextureUuid());
    EXPECT_EQ(r.presets.textures()->size(), 2u);
    EXPECT_EQ(a.patternTextureMode(), BrushPatternBlendMode::Subtract);
    EXPECT_EQ(r.brushes[1]->patternTextureMode(), BrushPatternBlendMode::HardMix);
    // Modes without a counterpart fall back to Multiply, so the brush stays usable.
    EXPECT_EQ(r.brushes[2]->patternTextureMode(), BrushPatternBlendMode::Multiply);
    EXPECT_EQ(r.brushes[3]->patternTextureMode(), BrushPatternBlendMode::Multiply);
    EXPECT_TRUE(log.contains("UNKNOWN BLEND MODE!"));
    EXPECT_FLOAT_EQ(a.patternTextureOpacity(), 0.6f);
    EXPECT_FLOAT_EQ(a.patternTextureScale(), 1.5f);
    EXPECT_TRUE(a.patternTextureInvert());
    // Brightness and contrast are plain integers in the file, yet they are scaled by 1/100 like
    // the percentages: -20 becomes -0.2.
    EXPECT_FLOAT_EQ(a.patternTextureBrightness(), -0.2f);
    EXPECT_FLOAT_EQ(a.patternTextureContrast(), 0.35f);
    // Names that match nothing read leave the preset without images.
    EXPECT_FALSE(r.brushes[2]->sampleTexture());
    EXPECT_FALSE(r.brushes[2]->patternTexture());
    // The presets hold copies: the parser's images are its own.
}

TEST(BrushAbrMapping, TheLibraryImportsPhotoshopFiles) {
    LogCapture log;
    File f;
    for (int i = 0; i < 5; ++i) {
        Desc d;
        d.text("Nm  ", "Brush " + std::to_string(i));
        f.brushes.push_back(d);
    }
    const auto bytes = f.bytes();
    quilltest::TempDir folder("quill-abr");
    const std::string path = folder.file("Set.abr");
    {
        std::ofstream o(path, std::ios::binary);
        o.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    BrushPresets lib(std::make_shared<BrushTextures>());
    std::string error;
    ASSERT_TRUE(lib.load(path, error, BrushPresetsLoadMode::NewFolder)) << error;
    EXPECT_EQ(error, "");
    // In this mode the import goes into a folder of its own, named after the file without its
    // extension.
    auto sub = std::dynamic_pointer_cast<BrushFolder>(lib.rootFolder()->children().front());
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->label(), "Set");
    ASSERT_EQ(sub->children().size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(sub->children()[size_t(i)]->label(), "Brush " + std::to_string(i));

    // A damaged file fails with the reader's message.
    std::vector<uint8_t> old = bytes;
    // The version is a 16-bit number with the high byte first, so this byte alone turns it into 3.
    old[1] = 3;
    BrushPresets other(std::make_shared<BrushTextures>());
    // Cleared before each call, since the comparison below covers the whole text.
    error.clear();
    EXPECT_FALSE(other.loadData(old.data(), old.size(), "old.abr", error, BrushPresetsLoadMode::Append));
    EXPECT_EQ(error, "ARB Brush file Loading Error: File format version to old: 3");

    // A file read with remarks loads, and says so.
    File withBadPattern = f;
    withBadPattern.patterns.push_back(patternRecord("bad", 2, 2, 2, 2, 2, {}, 16));
    const auto remarked = withBadPattern.bytes();
    BrushPresets third(std::make_shared<BrushTextures>());
    error.clear();
    EXPECT_TRUE(third.loadData(remarked.data(), remarked.size(), "remarks.abr", error, BrushPresetsLoadMode::Append));
    // The prefix says Warning where the refused file said Error. Callers thus need the return
    // value to tell failure from success, as the text is filled in both cases.
    EXPECT_EQ(error, "ARB Brush file Loading Warning: Pattern imageMode unsupported: 2 \nProblem loading Pattern 0");
    EXPECT_EQ(third.rootFolder()->children().size(), 5u);
}

// Follows names from the UTF-16 of the brush file to UTF-8 labels and on into a saved library,
// read back by another program. Some expected strings are split in two because a hex escape in C++
// takes in every hex digit that follows: "\x80" directly before "bc" would swallow both letters.
// U+0100 has a zero low byte, so a reader that stops at a zero byte, or drops the high one, would
// spoil it.
TEST(BrushAbrMapping, NamesAreUtf16AndTheSavedLibraryIsValidCbor) {
    LogCapture log;
    // Accents, a unit whose low byte is 0, CJK, a surrogate pair, and a lone
    // surrogate (kept as U+FFFD).
    const std::vector<std::pair<std::u16string, std::string>> names = {
        {u"Caf\u00e9", "Caf\xC3\xA9"},
        {u"\u0100bc", "\xC4\x80"
                      "bc"},
        {u"\u65e5\u672c", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {u"\U0001F58C Ink", "\xF0\x9F\x96\x8C Ink"},
        {std::u16string(u"a") + char16_t(0xD800) + u"b", "a\xEF\xBF\xBD"
                                                         "b"},
    };
    File f;
    for (const auto& [units, utf8] : names) {
        Desc d;
        d.text16("Nm  ", units);
        f.brushes.push_back(d);
    }
    const auto bytes = f.bytes();
    BrushPresets lib(std::make_shared<BrushTextures>());
    std::string error;
    ASSERT_TRUE(lib.loadData(bytes.data(), bytes.size(), "Names.abr", error, BrushPresetsLoadMode::Append)) << error;
    ASSERT_EQ(lib.rootFolder()->children().size(), names.size());
    // Labels are compared by position, so the import must also keep the order of the file.
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(lib.rootFolder()->children()[i]->label(), names[i].second);

    // cbor2 refuses a text string that is not UTF-8, and the whole file with it.
    quilltest::TempDir folder("quill-abr-names");
    const std::string path = folder.file("names.qmb");
    lib.save(path, false);
    const std::string listing = folder.file("labels.txt");
    // The script stands in single quotes for the shell and so uses double quotes inside. It writes
    // the labels sorted, one to a line, because the brushes are stored as a map and their order
    // there is not what is tested.
    const std::string cmd = std::string(QUILL_SYSTEM_PYTHON) +
                            " -c 'import cbor2,sys; d=cbor2.load(open(sys.argv[1],\"rb\")); "
                            "open(sys.argv[2],\"w\",encoding=\"utf-8\").write(\"\\n\".join(sorted(b[\"label\"] "
                            "for b in d[\"Brushes\"].values())))' '" +
                            path + "' '" + listing + "'";
    // A missing module or a decoding error gives a status other than 0. Stopping here avoids a
    // misleading comparison with an empty list.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(listing);
    std::vector<std::string> got, want;
    for (std::string line; std::getline(in, line);) got.push_back(line);
    for (const auto& n : names) want.push_back(n.second);
    // Both sides sort alike: Python compares code points, std::string compares bytes as unsigned,
    // and UTF-8 keeps code point order in its bytes.
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

} // namespace

// Numbers are taken whatever their unit: a diameter in millimetres is read
// as it stands. A sampled tip the file does not hold leaves the preset
// without a tip image, and the mapping adds nothing to the messages.
TEST(BrushAbrMapping, NumbersInAnyUnitAndMissingSamples) {
    LogCapture log;
    Desc millimetres;
    millimetres.unit("Dmtr", "#Mlm", 25.4);
    Desc named;
    named.obj("Brsh", millimetres).text("Nm  ", "Inch");
    File f;
    f.brushes = {named};
    BrushAbrParser inch;
    std::string error;
    ASSERT_TRUE(load(inch, f.bytes(), error)) << error;
    const auto& tip = inch.descriptions.at(0)->objects.at("Brsh")->numbers.at("Dmtr");
    // The same code as for a plain double, so the unit's name is lost after reading and the
    // mapping has nothing to convert by.
    EXPECT_EQ(tip.first, 5) << "a unit without a code of its own";
    Imported r;
    importInto(r, f);
    ASSERT_EQ(r.brushes.size(), 1u);
    // Half of 25.4, with no conversion from millimetres to pixels.
    EXPECT_FLOAT_EQ(r.brushes[0]->radius(), 12.7f);

    Desc sampled;
    sampled.text("sampledData", "no-such-sample").unit("Dmtr", "#Pxl", 12);
    Desc missing;
    missing.text("Nm  ", "Lost").obj("Brsh", sampled);
    File g;
    g.brushes = {missing};
    BrushAbrParser p;
    std::string notices;
    ASSERT_TRUE(load(p, g.bytes(), notices)) << notices;
    Imported s;
    // The string that held the remarks of loading is passed on, so anything apply() added would
    // show in the next check.
    EXPECT_TRUE(p.apply(s.presets, *s.presets.rootFolder(), notices));
    EXPECT_EQ(notices, "");
    ASSERT_EQ(s.presets.brushes().size(), 1u);
    EXPECT_FALSE(s.presets.brushes().begin()->second->sampleTexture());
    // The tip image could not be found, but the other settings of the same object still apply: 12
    // / 2 = 6.
    EXPECT_FLOAT_EQ(s.presets.brushes().begin()->second->radius(), 6.0f);
}
