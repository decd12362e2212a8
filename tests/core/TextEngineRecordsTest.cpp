/*
 * Checks how the text engine records move between three forms: the object, its JSON text and the
 * engine data found in layered image files. Most tests build a record from defaults, JSON or a
 * parsed dictionary, then compare the JSON it writes or read that JSON back and test for equality.
 * The recurring rule is that values equal to their defaults are left out of the JSON, so a bare {}
 * stands for a default record. The two input forms treat short arrays and missing keys
 * differently, and the expectations below pin down both.
 */
#include "Adjustments.h"
#include "CharacterStyleSheet.h"
#include "Engine.h"
#include "EngineDataParser.h"
#include "Font.h"
#include "GridInfo.h"
#include "Kinsoku.h"
#include "ParagraphStyleSheet.h"
#include "QuillCoreStreams.h"
#include "Rendered.h"
#include "Resources.h"
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

using namespace LayerTextTypes;

namespace {

// The string starts non-empty on purpose: the exact matches below hold only if streamOut replaces
// the old content instead of appending to it.
std::string json(const auto& record) {
    std::string s = "left over";
    record.streamOut(s);
    return s;
}

// Builds a raw engine data string: an opening parenthesis, the big-endian byte order mark FE FF,
// two bytes per unit with the high one first, and a closing parenthesis. U+3001 becomes 30 01.
// Nothing is escaped, so a unit may itself contain a parenthesis byte.
std::string token(const std::u16string& units) {
    std::string s("(\xFE\xFF", 3);
    for (char16_t u : units) {
        s += static_cast<char>(u >> 8);
        s += static_cast<char>(u & 0xFF);
    }
    return s + ")";
}

// The global stream pointer is redirected to a local sink while parsing and must be put back
// before returning, because the sink dies with this call. The parser yields only the dictionary's
// content, so the value's type is set by hand.
PTValue engineData(const std::string& text) {
    std::ostringstream sink;
    std::ostream* saved = out;
    out = &sink;
    EngineDataParser parser(text.data(), text.size());
    PTValue v;
    v.type = PTValueType::Dictionary;
    v.dict = parser.parseDictionary();
    out = saved;
    return v;
}

// ---- Kinsoku ----

TEST(Kinsoku, BuiltInSetsAndTheirJson) {
    const Kinsoku hard = Kinsoku::Hard();
    EXPECT_EQ(hard, Kinsoku());
    EXPECT_EQ(hard.name(), "PhotoshopKinsokuHard");
    // The explicit length is needed because the literal contains zero bytes, which would otherwise
    // end it early: 3 bytes of prefix, 4 units of 2 bytes and the closing parenthesis make 12.
    EXPECT_EQ(hard.hanging(), std::string("(\xFE\xFF\x30\x01\x30\x02\x00\x2E\x00\x2C)", 12));
    EXPECT_EQ(hard.keep(), std::string("(\xFE\xFF\x20\x15\x20\x25)", 8));
    EXPECT_EQ(hard.noEnd().size(), 55u);
    EXPECT_EQ(hard.noStart().size(), 176u);
    EXPECT_EQ(json(hard), "{}");

    const Kinsoku soft = Kinsoku::Soft();
    EXPECT_EQ(soft.noEnd().size(), 33u);
    EXPECT_EQ(soft.noStart().size(), 75u);
    // Hanging and keep are absent from the expected text because the soft set shares them with the
    // hard one, which is the default.
    EXPECT_EQ(json(soft), std::string(R"({"name":"PhotoshopKinsokuSoft","noEnd":")") + soft.noEnd() +
                              R"(","noStart":")" + soft.noStart() + R"("})");
    Kinsoku k = soft;
    // Text that does not parse leaves the object as it was, whereas a valid empty object sets
    // every field back to the hard set.
    k.streamIn("not json");
    EXPECT_EQ(k, soft);
    k.streamIn("{}");
    EXPECT_EQ(k, hard);
}

TEST(Kinsoku, RawStringFormWithZeroBytesSurvivesJson) {
    // Conversion to std::u16string stops at the first zero unit, so the token holds 30 01 00 29.
    // The zero byte comes from the high half of U+0029, whose low half is a closing parenthesis
    // that must not end the string.
    const std::string raw = token(u"\u3001\u0029\u0000");
    Kinsoku k(engineData("<<\n/Hanging " + raw + "\n>>\n"));
    ASSERT_EQ(k.hanging(), raw);
    const std::string text = json(k);
    EXPECT_NE(text.find("\\u0000"), std::string::npos);
    Kinsoku back;
    back.streamIn(text);
    EXPECT_EQ(back.hanging(), raw);
    EXPECT_EQ(back, k);

    // Unlike hanging, which keeps the raw token, noStart is converted to UTF-8: U+3002 turns into
    // E3 80 82. Keys missing from the dictionary keep the hard set's values.
    Kinsoku onlyNoStart(engineData("<<\n/NoStart " + token(u"\u3002!") + "\n>>\n"));
    EXPECT_EQ(onlyNoStart.noStart(), "\xE3\x80\x82!");
    EXPECT_EQ(onlyNoStart.name(), Kinsoku::Hard().name());
    EXPECT_EQ(onlyNoStart.hanging(), Kinsoku::Hard().hanging());
    EXPECT_EQ(onlyNoStart.noEnd(), Kinsoku::Hard().noEnd());
}

// ---- GridInfo, Rendered, Adjustments ----

TEST(GridInfo, JsonRules) {
    GridInfo g;
    EXPECT_EQ(json(g), "{}");
    g.streamIn(R"({"gridColorValues":[1,2,3,4],"gridColorType":3,"gridSize":20,"showGrid":true})");
    EXPECT_EQ(json(g), R"({"gridColorType":3,"gridColorValues":[1.0,2.0,3.0,4.0],"gridSize":20.0,"showGrid":true})");
    // Three numbers where four are required and a fraction where an integer is required both fall
    // back to the default, as do the keys that are now missing.
    g.streamIn(R"({"gridColorValues":[1,2,3],"gridColorType":2.5})");
    EXPECT_EQ(g, GridInfo());
    // NaN differs from everything, the default included, so the size is written, and as null
    // because JSON has no NaN.
    g.setGridSize(NAN);
    EXPECT_NE(g, g);
    EXPECT_EQ(json(g), R"({"gridSize":null})");
}

TEST(GridInfo, FromEngineData) {
    // Engine data accepts a short array and fills the rest with 0.0, while JSON rejects one. The
    // capitalised True does not count as true, so showGrid stays at its default and is not
    // written.
    GridInfo g(engineData("<<\n/GridIsOn true\n/GridSize 24.0\n/GridLeadingFillColorValues [ 1.0 0.5 ]\n"
                          "/ShowGrid True\n>>\n"));
    EXPECT_EQ(json(g), R"({"gridIsOn":true,"gridLeadingFillColorValues":[1.0,0.5,0.0,0.0],"gridSize":24.0})");
}

TEST(Rendered, LeadingTypeKeyIsCaseExact) {
    EXPECT_EQ(json(Rendered(engineData("<<\n/CookieLeadingType 3\n/Version 1\n>>\n"))), R"({"version":1})");
    Rendered r(engineData("<<\n/CookieleadingType 3\n/CookieTransformPoint1 [ 2.0 3.0 ]\n>>\n"));
    EXPECT_EQ(json(r), R"({"cookieTransformPoint1":[2.0,3.0],"cookieleadingType":3})");
    Rendered back;
    back.streamIn(json(r));
    EXPECT_EQ(back, r);
}

TEST(Adjustments, ArraysMustHaveTheirExactSize) {
    struct Case {
        const char* json;
        std::array<float, 3> axis;
        std::array<float, 2> xy;
    };
    // A wrong element count discards the whole array, so axis stays at 1, 0, 1. With the right
    // count, a non-numeric element leaves 0 in its own place and the other number is still taken.
    const Case cases[] = {
        {R"({"axis":[2,0,1]})", {2, 0, 1}, {0, 0}},
        {R"({"axis":[2,0]})", {1, 0, 1}, {0, 0}},
        {R"({"axis":[2,0,1,4],"xy":[3,4]})", {1, 0, 1}, {3, 4}},
        {R"({"xy":[3,"a"]})", {1, 0, 1}, {3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Adjustments a;
        a.streamIn(c.json);
        EXPECT_EQ((std::array<float, 3>{a.axis()[0], a.axis()[1], a.axis()[2]}), c.axis);
        EXPECT_EQ((std::array<float, 2>{a.xy()[0], a.xy()[1]}), c.xy);
    }
    Adjustments single(engineData("<<\n/XY [ 5.0 ]\n>>\n"));
    EXPECT_EQ(single.xy()[0], 5.0f);
    EXPECT_EQ(single.xy()[1], 0.0f);
}

// ---- Resources ----

TEST(Resources, DefaultContentAndJson) {
    Resources r;
    ASSERT_EQ(r.fontSet().size(), 1u);
    EXPECT_EQ(r.fontSet()[0]->name(), "Arial-Regular");
    ASSERT_EQ(r.kinsokuSet().size(), 2u);
    EXPECT_EQ(*r.kinsokuSet()[0], Kinsoku::Hard());
    EXPECT_EQ(*r.kinsokuSet()[1], Kinsoku::Soft());
    ASSERT_EQ(r.mojiKumiSet().size(), 4u);
    EXPECT_EQ(r.mojiKumiSet()[0], token(u"Photoshop6MojiKumiSet1"));
    // The name has 22 units, so 44 bytes plus the 4 framing bytes give 48.
    EXPECT_EQ(r.mojiKumiSet()[3].size(), 48u);
    EXPECT_EQ(r.paragraphSheetSet()[0]->name(), "Normal RGB");
    EXPECT_EQ(r.styleSheetSet()[0]->name(), "Normal RGB");

    const std::string text = json(r);
    std::string soft;
    Kinsoku::Soft().streamOut(soft);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(text.rfind(R"({"fontSet":[{}],"kinsokuSet":[{},)" + soft + R"(],"mojiKumiSet":[")", 0), 0u);
    EXPECT_NE(text.find(R"(\u0000P\u0000h)"), std::string::npos);
    EXPECT_EQ(text.substr(text.find("],\"paragraphSheetSet\"")),
              R"(],"paragraphSheetSet":[{"name":"Normal RGB"}],"styleSheetSet":[{"name":"Normal RGB"}]})");
    Resources back;
    back.streamIn(text);
    EXPECT_EQ(back, r);
    EXPECT_EQ(Resources(r), r);
}

TEST(Resources, ReadingRules) {
    Resources r;
    // An emptied set is not written at all, so a reader cannot tell it from a missing one and the
    // emptiness is lost in the round trip.
    r.fontSet().clear();
    EXPECT_EQ(json(r).find("fontSet"), std::string::npos);
    Resources fresh;
    fresh.streamIn(json(r));
    EXPECT_EQ(fresh.fontSet().size(), 1u); // a missing set keeps what it held

    Resources k;
    // The 5 is skipped because it is not an object, and the empty object becomes a hard set. A
    // size of the wrong type stays at its default.
    k.streamIn(R"({"kinsokuSet":[{},5],"smallCapSize":"x","theNormalStyleSheet":3})");
    ASSERT_EQ(k.kinsokuSet().size(), 1u);
    EXPECT_EQ(*k.kinsokuSet()[0], Kinsoku::Hard());
    EXPECT_EQ(json(k).find("smallCapSize"), std::string::npos);
    EXPECT_NE(json(k).find(R"("theNormalStyleSheet":3)"), std::string::npos);
    // Single values return to their defaults when their key is missing, unlike the sets.
    k.streamIn("{}");
    EXPECT_EQ(json(k).find("theNormalStyleSheet"), std::string::npos);

    Resources swapped;
    swapped.streamIn(R"({"kinsokuSet":[{"name":"PhotoshopKinsokuSoft"},{}]})");
    Resources ordered;
    ordered.streamIn(R"({"kinsokuSet":[{},{"name":"PhotoshopKinsokuSoft"}]})");
    EXPECT_NE(swapped, ordered);
}

TEST(Resources, FromEngineData) {
    const std::string moji = token(u"Photoshop6MojiKumiSet9");
    // The second MojiKumiSet entry has no InternalName and is dropped. KinsokuSet is missing, so
    // both built-in sets remain.
    Resources r(engineData("<<\n/FontSet [\n<<\n/Name " + token(u"Times-Bold") +
                           "\n/Script 1\n>>\n]\n"
                           "/MojiKumiSet [\n<<\n/InternalName " +
                           moji +
                           "\n>>\n<<\n/Other 1\n>>\n]\n"
                           "/SmallCapSize .5\n/TheNormalParagraphSheet 1\n>>\n"));
    ASSERT_EQ(r.fontSet().size(), 1u);
    EXPECT_EQ(r.fontSet()[0]->name(), "Times-Bold");
    ASSERT_EQ(r.mojiKumiSet().size(), 1u);
    EXPECT_EQ(r.mojiKumiSet()[0], moji);
    EXPECT_EQ(r.kinsokuSet().size(), 2u);
    Resources back;
    back.streamIn(json(r));
    EXPECT_EQ(back, r);
    EXPECT_EQ(back.mojiKumiSet()[0], moji);

    // A list that is present but empty does clear the set here.
    Resources none(engineData("<<\n/FontSet [ ]\n>>\n"));
    EXPECT_TRUE(none.fontSet().empty());
}

TEST(Resources, CopiesShareNothing) {
    Resources a;
    Resources b(a);
    // Distinct pointers prove that the elements themselves are copied; otherwise renaming the font
    // through b would also rename it in a.
    EXPECT_NE(a.fontSet()[0].get(), b.fontSet()[0].get());
    b.fontSet()[0]->streamIn(R"({"name":"Other"})");
    EXPECT_EQ(a.fontSet()[0]->name(), "Arial-Regular");
    EXPECT_NE(a, b);
    a = b;
    EXPECT_EQ(a, b);
    EXPECT_NE(a.fontSet()[0].get(), b.fontSet()[0].get());
}

// ---- Engine ----

TEST(Engine, DefaultJson) {
    // The run lists, gridInfo and rendered appear even when they hold defaults, as empty objects
    // or a single length of 0.
    EXPECT_EQ(json(Engine()), R"({"paragraphRunStyleSheet":[{}],"paragraphRunAdjustments":[{}],)"
                              R"("paragraphRunLengthArray":[0],"paragraphRunDefaultAdjustments":{},)"
                              R"("styleRunArray":[{}],"styleRunLengthArray":[0],"gridInfo":{},"rendered":{}})");
}

TEST(Engine, ReadingRules) {
    Engine e;
    e.streamIn(R"({"text":"abc","useFractionalGlyphWidths":false,"antiAlias":16})");
    EXPECT_EQ(e.text(), "abc");
    EXPECT_TRUE(e.paragraphRunLengths().empty());   // lengths are always reset
    EXPECT_EQ(e.paragraphStyleSheets().size(), 1u); // sheets are kept when missing
    EXPECT_EQ(json(e), R"({"text":"abc","paragraphRunStyleSheet":[{}],"paragraphRunAdjustments":[{}],)"
                       R"("paragraphRunDefaultAdjustments":{},"styleRunArray":[{}],"antiAlias":16,)"
                       R"("useFractionalGlyphWidths":false,"gridInfo":{},"rendered":{}})");
    // Broken JSON changes nothing, but the valid object after it resets the text it does not
    // mention and drops the lengths that are not integers.
    e.streamIn("{");
    EXPECT_EQ(e.text(), "abc");
    e.streamIn(R"({"paragraphRunLengthArray":[1,2.5,"x",3]})");
    EXPECT_EQ(e.paragraphRunLengths(), (std::deque<int>{1, 3}));
    EXPECT_EQ(e.text(), "");
}

TEST(Engine, FromEngineDataReplacesTheRunLists) {
    // Two paragraph runs of 3 cover the six units of the text, counting the final carriage return
    // that the engine strips from its own copy. The misspelt tru reads as false.
    const std::string data = "<<\n/Editor\n<<\n/Text " + token(u"Hello\r") +
                             "\n>>\n/AntiAlias 16\n"
                             "/ParagraphRun\n<<\n/RunArray [\n<<\n/ParagraphSheet\n<<\n/Properties\n<<\n"
                             "/Justification 2\n>>\n>>\n/Adjustments\n<<\n/Axis [ 2.0 0.0 1.0 ]\n>>\n>>\n"
                             "<<\n/ParagraphSheet\n<<\n/Properties\n<<\n/Zone 3\n>>\n>>\n>>\n]\n"
                             "/RunLengthArray [ 3 3 ]\n>>\n"
                             "/StyleRun\n<<\n/RunArray [\n<<\n/StyleSheet\n<<\n/StyleSheetData\n<<\n/FontSize 12\n>>\n"
                             ">>\n>>\n]\n/RunLengthArray [ 6 ]\n/IsJoinable 1\n>>\n"
                             "/UseFractionalGlyphWidths tru\n>>\n";
    Engine e(engineData(data));
    EXPECT_EQ(e.text(), "Hello");
    EXPECT_EQ(e.paragraphRunLengths(), (std::deque<int>{3, 3}));
    ASSERT_EQ(e.paragraphStyleSheets().size(), 2u);
    EXPECT_EQ(e.paragraphStyleSheets()[0]->justification(), TextAlignment::Center);
    EXPECT_EQ(e.paragraphAdjustments().size(), 1u); // the second run has none
    EXPECT_EQ(e.paragraphAdjustments()[0]->axis()[0], 2.0f);
    EXPECT_EQ(e.styleRunLengths(), (std::deque<int>{6}));
    ASSERT_EQ(e.characterStyleSheets().size(), 1u);
    EXPECT_EQ(e.characterStyleSheets()[0]->fontSize(), 12.0f);
    const std::string text = json(e);
    EXPECT_NE(text.find(R"("styleRunArrayIsJoinable":1,"antiAlias":16,"useFractionalGlyphWidths":false)"),
              std::string::npos);
    Engine back;
    back.streamIn(text);
    EXPECT_EQ(back, e);

    // Without these keys, engine data keeps the default length list of one 0, whereas JSON input
    // would empty it.
    Engine noEditor(engineData("<<\n/AntiAlias 1\n>>\n"));
    EXPECT_EQ(noEditor.text(), "");
    EXPECT_EQ(noEditor.paragraphRunLengths(), (std::deque<int>{0}));
}

TEST(Engine, CopiesAreDeepAndCompareByValue) {
    Engine a;
    a.streamIn(R"({"text":"x","gridInfo":{"gridSize":3}})");
    Engine b(a);
    EXPECT_EQ(a, b);
    EXPECT_NE(a.paragraphStyleSheets()[0].get(), b.paragraphStyleSheets()[0].get());
    b.paragraphStyleSheets()[0]->setSpaceAfter(2);
    EXPECT_EQ(a.paragraphStyleSheets()[0]->spaceAfter(), 0.0f);
    EXPECT_NE(a, b);
    b = a;
    EXPECT_EQ(a, b);
    b.paragraphRunLengths().push_back(4);
    EXPECT_NE(a, b);
    b = a;
    // Both objects were filled from JSON with the same text, so only the nested grid size, 3
    // against 4, makes them differ.
    b.streamIn(R"({"text":"x","gridInfo":{"gridSize":4}})");
    EXPECT_NE(a, b);
}

} // namespace
