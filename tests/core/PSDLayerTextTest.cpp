/*
 * Assembles Photoshop descriptors byte by byte in memory and checks how PSDLayerText parses,
 * prints, refuses and writes them, then checks its Pascal string and UTF-16 helpers. Input built
 * with Bytes goes through the fixture's read(), which hands back the parsed descriptor or null
 * together with the error text. The fixture also points the global out stream at a string, so that
 * tests can compare what the reader logs. The writing test closes the loop by feeding written
 * bytes to the same read().
 */
#include "PSDLayerText.h"
#include "QuillCoreStreams.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include <gtest/gtest.h>
#include <cstring>
#include <sstream>

using namespace std::string_literals;

namespace {

// Builds descriptor bytes by hand, big-endian.
struct Bytes {
    std::string b;
    // Starts with the top byte: 9 becomes 00 00 00 09. The order has to match the big-endian input
    // opened in read().
    Bytes& u32(uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) b += char((v >> s) & 0xFF);
        return *this;
    }
    Bytes& u16(uint16_t v) {
        b += char(v >> 8);
        b += char(v & 0xFF);
        return *this;
    }
    Bytes& raw(const std::string& s) {
        b += s;
        return *this;
    }
    Bytes& f64(double d) {
        uint64_t v;
        std::memcpy(&v, &d, 8);
        for (int s = 56; s >= 0; s -= 8) b += char((v >> s) & 0xFF);
        return *this;
    }
    // The count is in UTF-16 units, not bytes, and no terminator is added; a caller that wants one
    // passes 0 itself. {'H', 0xE9, 0} gives 00 00 00 03 00 48 00 E9 00 00.
    Bytes& ustr(std::initializer_list<uint16_t> units) {
        u32(uint32_t(units.size()));
        for (uint16_t u : units) u16(u);
        return *this;
    }
    // Short form of a key: a length of zero followed by four characters. Keys of another length
    // carry their real length, as "EngineData" does with u32(10).
    Bytes& code(const std::string& c) { return u32(0).raw(c); }
};

class PSDLayerTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = out;
        out = &log;
    }
    // The pointer has to go back before log is destroyed with the fixture, or out would dangle for
    // whatever logs next.
    void TearDown() override { out = saved; }

    std::shared_ptr<PSDLayerText::PSDDescriptor> read(const std::string& bytes, std::string& error) {
        G3D::BinaryInput in(reinterpret_cast<const uint8_t*>(bytes.data()), int64_t(bytes.size()), G3D::G3D_BIG_ENDIAN);
        return PSDLayerText::readDescriptor(in, error);
    }

    std::ostringstream log;
    std::ostream* saved = nullptr;
};

TEST_F(PSDLayerTextTest, ReadsEveryValueTypeAndFirstDuplicateWins) {
    Bytes d;
    // The 9 counts every item below, the repeated key included; the reader relies on it to know
    // where the descriptor ends.
    d.ustr({0}).code("TxLr").u32(9);
    d.code("Txt ").raw("TEXT").ustr({'H', 0xE9, 0});
    d.code("long").raw("long").u32(0xFFFFFFFE);
    d.code("doub").raw("doub").f64(2.5);
    // A 7 instead of 1 shows that a nonzero byte counts as true.
    d.code("bool").raw("bool").raw(std::string(1, '\x07'));
    d.code("enum").raw("enum").code("Ornt").code("Hrzn");
    d.code("unit").raw("UntF").raw("#Pxl").f64(12);
    d.u32(10).raw("EngineData").raw("tdta").u32(3).raw("abc");
    d.code("long").raw("long").u32(5); // duplicate key
    // List elements have no keys: each is a type code followed directly by its value. The second
    // one is a descriptor with an empty name and no items.
    d.code("list").raw("VlLs").u32(2).raw("long").u32(1).raw("Objc").ustr({}).code("null").u32(0);
    std::string error;
    auto desc = read(d.b, error);
    ASSERT_TRUE(desc);
    EXPECT_EQ(error, "");
    EXPECT_EQ(desc->name, std::string(1, '\0'));
    EXPECT_EQ(desc->classId, "TxLr");
    // The numbers given to std::get are positions in the value variant, so reordering its
    // alternatives breaks these checks. The 0xE9 unit comes back as a question mark, and the
    // trailing zero stays part of the text.
    EXPECT_EQ(std::get<1>(desc->items["Txt "]), std::string("H?\0", 3));
    // 0xFFFFFFFE read as a signed 32-bit number is -2; the later duplicate with 5 must not replace
    // it.
    EXPECT_EQ(std::get<2>(desc->items["long"]), -2);
    EXPECT_EQ(std::get<3>(desc->items["doub"]), 2.5);
    EXPECT_TRUE(std::get<4>(desc->items["bool"]));
    EXPECT_EQ(std::get<5>(desc->items["enum"]), (PSDLayerText::PSDEnum{"Ornt", "Hrzn"}));
    EXPECT_EQ(PSDLayerText::toString(desc->items["unit"]), "12 [#Pxl]");
    const auto& raw = std::get<7>(desc->items["EngineData"]);
    ASSERT_EQ(raw.size, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw.data()), 3), "abc");
    const auto& list = std::get<8>(desc->items["list"]);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(PSDLayerText::toString(desc->items["list"]),
              "[\n  1,\n  Descriptor(name=\"\", classId=\"null\") {\n  },\n]");
    EXPECT_NE(log.str().find(std::string("\0 : TxLr : 9", 11)), std::string::npos);
}

TEST_F(PSDLayerTextTest, UnsupportedTypeLeavesNothingAndReadsOn) {
    Bytes d;
    d.ustr({}).code("null").u32(2);
    d.code("odd ").raw("zzzz"); // no layout known: nothing consumed
    d.code("next").raw("long").u32(7);
    std::string error;
    auto desc = read(d.b, error);
    // The next item's key length is read from where the unknown value began.
    ASSERT_TRUE(desc);
    EXPECT_EQ(error, "Unsupported OSType: zzzz\n");
    // The key is present but holds alternative 0, the empty value.
    EXPECT_EQ(desc->items["odd "].index(), 0u);
    EXPECT_EQ(std::get<2>(desc->items["next"]), 7);
    // Its log lines are those of every value: the type and key, then the
    // value printed, here nothing.
    EXPECT_NE(log.str().find("readOSTypeValue zzzz odd \n  'null'\n"), std::string::npos) << log.str();
}

// Counts and sizes that reach past the block are refused before anything is
// reserved; nesting is bounded.
TEST_F(PSDLayerTextTest, DamagedCountsAndDeepNestingAreRefused) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each block is sound up to the field under test. Values such as 0xFFFFFFF0 also turn negative
    // in a signed 32-bit number, so a bounds check has to cope with that as well. The double case
    // supplies four of the eight bytes.
    std::vector<Case> cases = {
        {"huge name", Bytes().u32(0x7FFFFFFF).b},
        {"huge key", Bytes().ustr({}).u32(0xFFFFFFF0).b},
        {"huge item count", Bytes().ustr({}).code("null").u32(0xFFFFFFFF).b},
        {"huge raw data", Bytes().ustr({}).code("null").u32(1).code("EngD").raw("tdta").u32(0xFFFFFFFF).b},
        {"huge list", Bytes().ustr({}).code("null").u32(1).code("list").raw("VlLs").u32(0x40000000).b},
        {"cut double", Bytes().ustr({}).code("null").u32(1).code("d   ").raw("doub").u32(1).b},
    };
    Bytes deep;
    deep.ustr({}).code("null").u32(1);
    // Every turn makes a new descriptor the sole item of the one before, which gives 41 levels
    // counting the outermost.
    for (int i = 0; i < 40; ++i) deep.code("in  ").raw("Objc").ustr({}).code("null").u32(1);
    cases.push_back({"deep nesting", deep.b});
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(read(c.bytes, error)) << c.what;
        EXPECT_NE(error.find("Damaged descriptor"), std::string::npos) << c.what;
    }
}

TEST_F(PSDLayerTextTest, WrittenDescriptorReadsBack) {
    auto inner = std::make_shared<PSDLayerText::PSDDescriptor>();
    inner->classId = "bounds";
    inner->items["Left"] = PSDLayerText::PSDUnitFloat{"#Pnt", 1.5};
    PSDLayerText::PSDDescriptor d;
    d.classId = "TxLr";
    d.items["Txt "] = std::string("Hi");
    d.items["Ornt"] = PSDLayerText::PSDEnum{"Ornt", "Hrzn"};
    d.items["bounds"] = inner;
    auto list = std::make_shared<std::vector<PSDLayerText::PSDValue>>();
    list->push_back(int32_t(3));
    list->push_back(true);
    d.items["list"] = list;
    PSDLayerText::PSDRawData raw;
    raw.size = 2;
    raw.bytes = std::make_shared<std::vector<unsigned char>>(std::vector<unsigned char>{'x', 'y'});
    d.items["EngineData"] = raw;
    G3D::BinaryOutput out;
    // Set before anything is written, because read() opens the bytes as big-endian.
    out.setEndian(G3D::G3D_BIG_ENDIAN);
    PSDLayerText::writeDescriptor(out, d);
    std::string error;
    auto back = read(std::string(reinterpret_cast<const char*>(out.getCArray()), size_t(out.size())), error);
    ASSERT_TRUE(back);
    EXPECT_EQ(error, "");
    // Written texts gain a terminating zero that reading keeps, so "Hi" returns as three
    // characters and an empty name as one. The s suffix keeps those zeros in the expected string.
    // Items appear in byte order of their keys, capitals before small letters, and raw data prints
    // as nothing.
    EXPECT_EQ(PSDLayerText::toString(std::shared_ptr<PSDLayerText::PSDDescriptor>(back)),
              "Descriptor(name=\"\0\", classId=\"TxLr\") {\n"
              "  EngineData: \n"
              "  Ornt: enum(Ornt:Hrzn)\n"
              "  Txt : \"Hi\0\"\n"
              "  bounds: Descriptor(name=\"\0\", classId=\"bounds\") {\n"
              "    Left: 1.5 [#Pnt]\n"
              "  }\n"
              "  list: [\n"
              "    3,\n"
              "    true,\n"
              "  ]\n"
              "}"s);
}

TEST(PSDLayerTextPascal, PadsToTheMultipleAndCutsLongNames) {
    struct Case {
        std::string text;
        int padding;
        size_t bytes;
    };
    // Length byte plus text, rounded up to the padding: "abcd" takes 1 + 4 = 5 bytes and so fills
    // 8, while "abc" fits 4 exactly.
    const Case cases[] = {{"", 2, 2}, {"", 4, 4}, {"abc", 4, 4}, {"abcd", 4, 8}, {"abcde", 4, 8}, {"a", 2, 2}};
    for (const Case& c : cases) {
        G3D::BinaryOutput out;
        PSDLayerText::writePascalString(out, c.text, c.padding);
        EXPECT_EQ(size_t(out.size()), c.bytes) << c.text << " " << c.padding;
        // The length byte counts the text alone, without the padding.
        EXPECT_EQ(out.getCArray()[0], c.text.size());
    }
    // Too long for its length byte: cut to 255 bytes, 256 with the length.
    G3D::BinaryOutput out;
    PSDLayerText::writePascalString(out, std::string(300, '\xA9'), 4);
    EXPECT_EQ(out.getCArray()[0], 255);
    EXPECT_EQ(out.size(), 256);
}

TEST(PSDLayerTextUtf16, ConvertsPairsAndReplacesMalformedBytes) {
    // One character each of one, two, three and four bytes. The last is U+1F600: less 0x10000 it
    // leaves 0xF600, whose upper ten bits give 0xD83D and lower ten 0xDE00.
    EXPECT_EQ(PSDLayerText::utf16FromUtf8("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"),
              (std::u16string{u'A', u'\u00E9', u'\u20AC', char16_t(0xD83D), char16_t(0xDE00)}));
    // A lead byte without its continuation is replaced by itself, so the x after it survives. ED
    // A0 80 would encode a surrogate, which UTF-8 forbids, and yields one replacement for each of
    // its three bytes.
    EXPECT_EQ(PSDLayerText::utf16FromUtf8("\xC3x\xFF\xED\xA0\x80"),
              (std::u16string{char16_t(0xFFFD), u'x', char16_t(0xFFFD), char16_t(0xFFFD), char16_t(0xFFFD),
                              char16_t(0xFFFD)}));
}

} // namespace
