#include "EngineDataParser.h"
#include "Engine.h"
#include "InflatedFields.h"
#include "Resources.h"
#include "QuillCoreStreams.h"
#include <cmath>
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <sstream>

namespace {

// Captures the diagnostic stream for one test.
class EngineDataParserTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = out;
        out = &log;
    }
    void TearDown() override { out = saved; }

    std::map<std::string, PTValue> parse(const std::string& text) {
        EngineDataParser parser(text.data(), text.size());
        return parser.parseDictionary();
    }

    // "(" + BOM + UTF-16BE of the given units + ")".
    static std::string utf16Token(std::initializer_list<uint16_t> units) {
        std::string s("(\xFE\xFF", 3);
        for (uint16_t u : units) {
            s += static_cast<char>(u >> 8);
            s += static_cast<char>(u & 0xFF);
        }
        return s + ")";
    }

    std::ostringstream log;
    std::ostream* saved = nullptr;
};

TEST_F(EngineDataParserTest, EmptyBlockLogsAndGivesEmptyDictionary) {
    EngineDataParser parser(static_cast<const char*>(nullptr), 0);
    EXPECT_TRUE(parser.parseDictionary().empty());
    EXPECT_NE(log.str().find("running off the end! at 0 of 0"), std::string::npos);
}

TEST_F(EngineDataParserTest, ScalarsStayTextAndConvertOnUse) {
    auto root = parse("<<\n/FontSize 30.0\n/AutoKerning true\n/Justification 0\n/Empty <<\n>>\n"
                      "/Values [ 1.0 0.0 1.0 0.5 ]\n>>\n");
    ASSERT_EQ(root.size(), 5u);
    EXPECT_EQ(root["FontSize"].type, PTValueType::String);
    EXPECT_EQ(root["FontSize"].text, "30.0");
    EXPECT_EQ(root["FontSize"].toFloat(), 30.0f);
    EXPECT_TRUE(root["AutoKerning"].toBool());
    EXPECT_EQ(root["Justification"].toInt(), 0);
    EXPECT_EQ(root["Empty"].type, PTValueType::Dictionary);
    EXPECT_TRUE(root["Empty"].dict.empty());
    // Not an Array/Set/Children key: the whole bracketed list is one string.
    EXPECT_EQ(root["Values"].type, PTValueType::String);
    float v[4] = {9, 9, 9, 9};
    root["Values"].toFloats(v, 4);
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[3], 0.5f);
}

TEST_F(EngineDataParserTest, ValueConversions) {
    struct Case {
        const char* text;
        int asInt;
        float asFloat;
        bool asBool;
    };
    const Case cases[] = {
        {"12", 12, 12.0f, false},   {"1.0", 1, 1.0f, false},  {".5", 0, 0.5f, false},
        {"1e3", 1, 1000.0f, false}, {"true", 0, 0.0f, true},  {"True", 0, 0.0f, false},
        {"x7", 0, 0.0f, false},     {"-3", -3, -3.0f, false}, {"99999999999", INT32_MAX, 99999999999.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PTValue p;
        p.type = PTValueType::String;
        p.text = c.text;
        EXPECT_EQ(p.toInt(), c.asInt);
        EXPECT_EQ(p.toFloat(), c.asFloat);
        EXPECT_EQ(p.toBool(), c.asBool);
    }
    PTValue negZero;
    negZero.text = "-0.0";
    EXPECT_TRUE(std::signbit(negZero.toFloat()));
    PTValue huge;
    huge.text = "1e999";
    EXPECT_TRUE(std::isinf(huge.toFloat()));
}

TEST_F(EngineDataParserTest, ToFloatsNeedsATrailingSpaceAndSkipsLetters) {
    struct Case {
        const char* text;
        int n;
        std::vector<float> expected; // 7 marks an untouched entry
    };
    const Case cases[] = {
        {"[ 1.0 0.0 1.0 ]", 3, {1, 0, 1}}, {"[ 1.0 0.0 ]", 3, {1, 0, 7}}, {"1e3 ", 1, {13}}, {"1 2", 2, {1, 7}},
        {"1 2 3 4 ", 2, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PTValue p;
        p.text = c.text;
        std::vector<float> v(c.expected.size(), 7.0f);
        p.toFloats(v.data(), c.n);
        EXPECT_EQ(v, c.expected);
    }
}

TEST_F(EngineDataParserTest, ArraysByKeySuffix) {
    auto root = parse("<<\n/RunLengthArray [ 12 ]\n/FontSet [ ]\n/Children [ ]\n"
                      "/StyleSheetSet [\n<<\n/A 1\n>>\n<<\n/B 2\n>>\n]\n/Inline [ 1 2 ]\n>>\n");
    ASSERT_EQ(root["RunLengthArray"].type, PTValueType::Array);
    ASSERT_EQ(root["RunLengthArray"].array.size(), 1u);
    EXPECT_EQ(root["RunLengthArray"].array[0].text, "12");
    EXPECT_EQ(root["FontSet"].type, PTValueType::Array);
    EXPECT_TRUE(root["FontSet"].array.empty());
    EXPECT_TRUE(root["Children"].array.empty());
    const auto& set = root["StyleSheetSet"].array;
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set[0].dict.at("A").text, "1");
    EXPECT_EQ(set[1].dict.at("B").text, "2");
    EXPECT_EQ(root["Inline"].type, PTValueType::String);
}

TEST_F(EngineDataParserTest, InlineArrayTokens) {
    auto root = parse("<<\n/A /LengthArray [ 12 5 ]\n/LastArray [ 12 5]\n>>\n");
    // A key with a space in it is not possible; "/A" reads the rest of its line.
    EXPECT_EQ(root["A"].text, "/LengthArray [ 12 5 ]");
    const auto& last = root["LastArray"].array;
    ASSERT_EQ(last.size(), 1u); // the token glued to ']' is not taken
    EXPECT_EQ(last[0].text, "12");
}

TEST_F(EngineDataParserTest, EmptyElementsInArrays) {
    auto first = parse("<<\n/FontSet [\n<<\n>>\n<<\n/Name " + utf16Token({'X'}) + "\n>>\n]\n>>\n");
    ASSERT_EQ(first["FontSet"].array.size(), 1u);
    EXPECT_EQ(first["FontSet"].array[0].dict.at("Name").text, "X");
    // After another element an empty one swallows the element that follows it.
    auto later = parse("<<\n/FontSet [\n<<\n/A 1\n>>\n<<\n>>\n<<\n/B 2\n>>\n]\n/After 3\n>>\n");
    ASSERT_EQ(later["FontSet"].array.size(), 1u);
    EXPECT_EQ(later["FontSet"].array[0].dict.at("A").text, "1");
    EXPECT_EQ(later["After"].text, "3");
}

TEST_F(EngineDataParserTest, RepeatedKeyKeepsTheLaterValueAndKeysSortBytewise) {
    auto root = parse("<<\n/UseFractionalGlyphWidths true\n/StyleRun 1\n/Rendered 1\n/ParagraphRun 1\n"
                      "/GridInfo 1\n/Editor 1\n/AntiAlias 1\n/AntiAlias 2\n>>\n");
    EXPECT_EQ(root["AntiAlias"].text, "2");
    std::vector<std::string> keys;
    for (const auto& [k, v] : root) {
        keys.push_back(k);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"AntiAlias", "Editor", "GridInfo", "ParagraphRun", "Rendered", "StyleRun",
                                              "UseFractionalGlyphWidths"}));
}

TEST_F(EngineDataParserTest, Utf16Strings) {
    struct Case {
        const char* name;
        std::string token;
        std::string expected;
    };
    const std::string esc = std::string("(\xFE\xFF", 3) + std::string("\x00"
                                                                      "a"
                                                                      "\x00\\)"
                                                                      "\x00"
                                                                      "b)",
                                                                      8);
    const Case cases[] = {
        {"escaped paren", esc, "a)b"},
        {"trailing CR dropped", utf16Token({'H', 'i', 0x0D}), "Hi"},
        {"inner CR kept", utf16Token({'H', 0x0D, 'i'}), "H\ri"},
        {"empty", utf16Token({}), ""},
        {"accented", utf16Token({0x00E9}), "\xC3\xA9"},
        {"CJK", utf16Token({0x6F22, 0x5B57}), "\xE6\xBC\xA2\xE5\xAD\x97"},
        {"surrogate pair", utf16Token({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80"},
        {"lone surrogate", utf16Token({0xD83D, 'x'}), "\xEF\xBF\xBDx"},
        // A unit whose low byte is a backslash is escaped on the byte level.
        {"escaped low byte", std::string("(\xFE\xFF\x4E\\\x5C)", 7), "\xE4\xB9\x9C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = "<<\n/Text " + c.token + "\n/Next 1\n>>\n";
        auto root = parse(text);
        EXPECT_EQ(root["Text"].text, c.expected);
        EXPECT_EQ(root["Next"].text, "1");
    }
}

// The bracket and the string's parenthesis stand one byte after the key:
// a second blank shifts the reading by that byte.
TEST_F(EngineDataParserTest, ExtraBlanksBeforeBracketOrParenShiftTheReading) {
    auto root = parse("<<\n/RunLengthArray  [ 4 ]\n/Name  " + utf16Token({'A'}) + "\n/Next 1\n>>\n");
    ASSERT_EQ(root["RunLengthArray"].array.size(), 2u);
    EXPECT_EQ(root["RunLengthArray"].array[0].text, "[");
    EXPECT_EQ(root["RunLengthArray"].array[1].text, "4");
    EXPECT_NE(root["Name"].text, "A");
    EXPECT_EQ(root["Next"].text, "1");
}

TEST_F(EngineDataParserTest, OtherStringsKeepTheirRawBytes) {
    const std::string token = utf16Token({0x3001, 0x002E});
    auto root = parse("<<\n/Hanging " + token + "\n>>\n");
    EXPECT_EQ(root["Hanging"].text, token);
}

TEST_F(EngineDataParserTest, NestingIsBounded) {
    std::string text;
    for (int i = 0; i < 100000; ++i) {
        text += "<<\n/A ";
    }
    EngineDataParser parser(text.data(), text.size());
    auto root = parser.parseDictionary();
    EXPECT_TRUE(parser.tooDeep());
    EXPECT_EQ(parser.position(), text.size());
    EXPECT_NE(log.str().find("nesting too deep"), std::string::npos);
    // The same for arrays of dictionaries.
    std::string arrays = "<<\n";
    for (int i = 0; i < 100000; ++i) {
        arrays += "/SubArray [\n<<\n";
    }
    EngineDataParser arrayParser(arrays.data(), arrays.size());
    arrayParser.parseDictionary();
    EXPECT_TRUE(arrayParser.tooDeep());
}

TEST_F(EngineDataParserTest, TruncatedInputNeverReadsPastTheEnd) {
    const std::string full = "<<\n/EngineDict\n<<\n/Editor\n<<\n/Text " + utf16Token({'H', 'i'}) +
                             "\n>>\n/StyleRun\n<<\n/RunArray [\n<<\n/StyleSheet\n<<\n/X 1\n>>\n>>\n]\n"
                             "/RunLengthArray [ 2 ]\n>>\n>>\n>>\n";
    for (size_t n = 0; n <= full.size(); ++n) {
        // A fresh buffer of exactly n bytes, so AddressSanitizer sees any overread.
        std::unique_ptr<char[]> bytes(new char[n ? n : 1]);
        std::memcpy(bytes.get(), full.data(), n);
        EngineDataParser parser(bytes.get(), n);
        parser.parseDictionary();
        EXPECT_LE(parser.position(), n);
    }
    auto root = parse(full);
    EXPECT_EQ(root["EngineDict"].dict["Editor"].dict["Text"].text, "Hi");
}

TEST_F(EngineDataParserTest, DumpWritesTheTree) {
    auto root = parse("<<\n/D\n<<\n/S 1\n>>\n/RunLengthArray [ 3 ]\n>>\n");
    log.str("");
    PTValue top;
    top.type = PTValueType::Dictionary;
    top.dict = root;
    top.dump(1);
    EXPECT_EQ(log.str(), " DICT:\n"
                         "   key: D =>\n"
                         "     DICT:\n"
                         "       key: S =>\n"
                         "         STRING: '1'\n"
                         "   key: RunLengthArray =>\n"
                         "     ARRAY (1):\n"
                         "       [0] =>\n"
                         "         STRING: '3'\n");
    log.str("");
    PTValue().dump(0);
    EXPECT_EQ(log.str(), "EMPTY\n");
}

} // namespace

// Every number of a text block in turn made huge or negative (run lengths,
// sizes, indices): parsed and turned into its text engine in memory in
// proportion to the block.
TEST_F(EngineDataParserTest, HugeNumbersCostWhatTheBlockHolds) {
    const std::string full = "<<\n/EngineDict\n<<\n/Editor\n<<\n/Text " + utf16Token({'H', 'i', '!', '\r'}) +
                             "\n>>\n/ParagraphRun\n<<\n/RunArray [\n<<\n/ParagraphSheet\n<<\n/DefaultStyleSheet 0\n"
                             "/Properties\n<<\n/Justification 2\n/FirstLineIndent 12.5\n>>\n>>\n>>\n]\n"
                             "/RunLengthArray [ 4 ]\n>>\n/StyleRun\n<<\n/RunArray [\n<<\n/StyleSheet\n<<\n"
                             "/StyleSheetData\n<<\n/Font 1\n/FontSize 24.0\n/FillColor << /Type 1 /Values [ 1.0 "
                             "0.5 0.25 0.0 ] >>\n>>\n>>\n>>\n<<\n/StyleSheet\n<<\n/StyleSheetData\n<<\n/Font 0\n>>\n"
                             ">>\n>>\n]\n/RunLengthArray [ 2 2 ]\n>>\n>>\n/ResourceDict\n<<\n/FontSet [\n<<\n/Name "
                             "(Arial)\n/Script 0\n/FontType 1\n>>\n]\n>>\n>>\n";
    EXPECT_GT(inflateEveryNumber("text block", full,
                                 [](const std::string& b) {
                                     EngineDataParser parser(b.data(), b.size());
                                     std::map<std::string, PTValue> root = parser.parseDictionary();
                                     for (const auto& [key, value] : root) {
                                         LayerTextTypes::Engine engine(value);
                                         LayerTextTypes::Resources resources(value);
                                         std::string json;
                                         engine.streamOut(json);
                                         resources.streamOut(json);
                                     }
                                 }),
              0);
}
