/*
 * Checks how character styles, paragraph styles and fonts move between memory, JSON and parsed
 * engine data. JSON goes in through streamIn and out through streamOut, while engine data text is
 * first parsed into a PTValue that a constructor reads. Expected JSON is compared as whole
 * strings, so member order, number format and the omission of unchanged members are all part of
 * what is tested. Reading a JSON object starts again from the defaults, whereas text that does not
 * parse as an object leaves the record as it was.
 */
#include "CharacterStyleSheet.h"
#include "EngineDataParser.h"
#include "Font.h"
#include "ParagraphStyleSheet.h"
#include "QuillCoreStreams.h"
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

using namespace LayerTextTypes;

namespace {

// The string starts out non-empty so that a streamOut which appended instead of replacing would
// fail each comparison made through this helper.
std::string json(const auto& record) {
    std::string s = "left over";
    record.streamOut(s);
    return s;
}

// Engine-data string token of ASCII text.
std::string token(const std::string& ascii) {
    // The token opens with a big-endian UTF-16 byte order mark, and each character then takes two
    // bytes, the high one zero: "N" becomes ( FE FF 00 4E ). Nothing is escaped, so parentheses
    // and backslashes do not belong in the argument.
    std::string s("(\xFE\xFF", 3);
    for (char c : ascii) {
        s += '\0';
        s += c;
    }
    return s + ")";
}

PTValue engineData(const std::string& text) {
    std::ostringstream sink;
    std::ostream* saved = out;
    // Whatever is written to the global stream while parsing lands in this local sink. The saved
    // pointer has to go back before returning, or out would point at a destroyed stream.
    out = &sink;
    EngineDataParser parser(text.data(), text.size());
    PTValue v;
    v.type = PTValueType::Dictionary;
    v.dict = parser.parseDictionary();
    out = saved;
    return v;
}

// ---- Character style sheet ----

TEST(CharacterStyleSheet, WritesOnlyChangedMembersInFieldOrder) {
    CharacterStyleSheet s;
    EXPECT_EQ(json(s), "{}");
    // The setters run in the reverse of the expected output order, which shows that the order
    // comes from the writer and not from the calls.
    s.setFauxBold(true);
    s.setFontSize(24);
    s.setFontIndex(1);
    EXPECT_EQ(json(s), R"({"font":1,"fontSize":24.0,"fauxBold":true})");

    CharacterStyleSheet red;
    // Color4 takes red, green, blue, alpha, but the sheet stores alpha first, so (0.5, 0.25, 0, 1)
    // is written as [1.0,0.5,0.25,0.0] and element 0 of the raw array is the alpha.
    red.setFillColor(G3D::Color4(0.5f, 0.25f, 0.0f, 1.0f));
    EXPECT_EQ(json(red), R"({"fillColorValues":[1.0,0.5,0.25,0.0]})");
    G3D::Color4 c;
    red.fillColor(c);
    EXPECT_EQ(c, G3D::Color4(0.5f, 0.25f, 0.0f, 1.0f));
    EXPECT_EQ(red.fillColor()[0], 1.0f);
}

TEST(CharacterStyleSheet, ReadsMembersOfTheRightKindOnly) {
    struct Case {
        const char* json;
        int font;
        float size;
        bool fauxBold;
        G3D::Color4 fill;
    };
    const G3D::Color4 black(0, 0, 0, 1);
    // Integer members refuse 2.0 and also 2^32, which does not fit 32 bits, while float members
    // accept an integer such as 12. A colour array must have exactly four elements or it is
    // ignored whole; within four, a null element just keeps its default, here green 0.
    const Case cases[] = {
        {"{}", 0, 48, false, black},
        {R"({"font":2.0})", 0, 48, false, black},
        {R"({"font":3})", 3, 48, false, black},
        {R"({"font":4294967296})", 0, 48, false, black},
        {R"({"fontSize":12})", 0, 12, false, black},
        {R"({"fauxBold":1})", 0, 48, false, black},
        {R"({"fauxBold":true})", 0, 48, true, black},
        {R"({"fillColorValues":[1,1,0,0]})", 0, 48, false, G3D::Color4(1, 0, 0, 1)},
        {R"({"fillColorValues":[1,1,0]})", 0, 48, false, black},
        {R"({"fillColorValues":[1,1,0,0,0]})", 0, 48, false, black},
        {R"({"fillColorValues":[1,1,null,0]})", 0, 48, false, G3D::Color4(1, 0, 0, 1)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.json);
        CharacterStyleSheet s;
        // Each field first gets a value that is not its default. A member that is missing or of
        // the wrong kind must then read back as the default, for example font 0 and size 48, and
        // not as the 9 set here.
        s.setFontIndex(9);
        s.setFontSize(9);
        s.setFauxBold(true);
        s.setFillColor(G3D::Color4(0.1f, 0.2f, 0.3f, 0.4f));
        s.streamIn(k.json);
        EXPECT_EQ(s.fontIndex(), k.font);
        EXPECT_EQ(s.fontSize(), k.size);
        EXPECT_EQ(s.fauxBold(), k.fauxBold);
        G3D::Color4 c;
        s.fillColor(c);
        EXPECT_EQ(c, k.fill);
    }
}

TEST(CharacterStyleSheet, TextThatIsNotAJsonObjectChangesNothing) {
    // The cases include an object cut off before its brace, valid JSON that is not an object, and
    // a complete object followed by stray text. Unlike "{}", none of them may reset the sheet.
    for (const char* bad : {"", "not json", R"({"fontSize":12)", "[1,2]", "5", R"({"a":1} x)"}) {
        SCOPED_TRACE(bad);
        CharacterStyleSheet s("Mine");
        s.setFontSize(12);
        const CharacterStyleSheet before(s);
        s.streamIn(bad);
        EXPECT_EQ(s, before);
    }
}

TEST(CharacterStyleSheet, EveryFieldSurvivesJson) {
    // The members stand in the writer's order and each differs from its default. Otherwise
    // streamOut would leave some out or move them, and the whole-text comparison below would fail.
    const std::string text = R"({"name":"Caption \u00e9\u0000x","font":2,"fontSize":12.5,"fillColorType":2,)"
                             R"("fillColorValues":[0.5,0.25,0.125,1.0],"fillFirst":false,"fillFlag":false,)"
                             R"("strokeColorType":3,"strokeColorValues":[0.5,1.0,1.0,1.0],"outlineWidth":2.0,)"
                             R"("strokeFlag":true,"autoKerning":false,"kerning":-20,"autoLeading":false,)"
                             R"("leading":30.0,"fauxBold":true,"fauxItalic":true,"strikethrough":true,)"
                             R"("fontCaps":2,"characterDirection":1,"underline":true,"yUnderline":0,)"
                             R"("horizontalScale":1.5,"verticalScale":0.5,"fontBaseline":1,"baselineDirection":2,)"
                             R"("baselineShift":-3.0,"tracking":50,"language":14,"dLigatures":true,)"
                             R"("diacriticPos":0,"ligatures":false,"noBreak":true,"styleRunAlignment":0,)"
                             R"("hindiNumbers":true,"kashida":0,"tsume":0.25})";
    CharacterStyleSheet s;
    s.streamIn(text);
    // The length is given because the name contains a zero byte that would end a plain literal: 8
    // bytes for "Caption ", 2 for the accented letter, 1 for the zero and 1 for x make 12.
    EXPECT_EQ(s.name(), std::string("Caption \xC3\xA9\0x", 12));
    EXPECT_EQ(s.fontCaps(), FontCaps::AllCaps);
    EXPECT_EQ(s.fontBaseline(), FontBaseline::Superscript);
    std::string written;
    s.streamOut(written);
    std::string expected = text;
    expected.replace(expected.find("\\u00e9"), 6, "\xC3\xA9");
    EXPECT_EQ(written, expected);
    CharacterStyleSheet back;
    back.streamIn(written);
    EXPECT_EQ(back, s);
    CharacterStyleSheet copy(s);
    EXPECT_EQ(copy, s);
    copy.setTracking(0);
    EXPECT_NE(copy, s);
}

TEST(CharacterStyleSheet, NonFiniteFloatsWriteValidJson) {
    CharacterStyleSheet s;
    s.setFontSize(NAN);
    s.setLeading(INFINITY);
    EXPECT_NE(s, CharacterStyleSheet(s)); // NaN never equals itself
    EXPECT_EQ(json(s), R"({"fontSize":null,"leading":null})");
    CharacterStyleSheet back;
    back.setFontSize(3);
    // JSON has no NaN or infinity, so the trip loses them: null is not a number, and the size
    // comes back as the default 48, neither NaN nor the 3 set before.
    back.streamIn(json(s));
    EXPECT_EQ(back.fontSize(), 48.0f);
}

TEST(CharacterStyleSheet, FromEngineData) {
    // Names and booleans are case-sensitive here: "True" does not turn strikethrough on, and
    // /fontsize does not override /FontSize. Tracking 7.9 is cut to 7. A fill colour without
    // values stays black, and three stroke values fill the first three slots while the fourth
    // stays 0.
    const PTValue v = engineData("<<\n/Name " + token("N") +
                                 "\n/StyleSheetData\n<<\n/FontCaps 2\n/FontBaseline 1\n"
                                 "/Underline true\n/Strikethrough True\n/FontSize 30.0\n/Tracking 7.9\n"
                                 "/FillColor\n<<\n/Type 2\n>>\n/StrokeColor\n<<\n/Values [ 0.5 1.0 0.25 ]\n>>\n"
                                 "/fontsize 3\n>>\n>>\n");
    CharacterStyleSheet s(v);
    EXPECT_EQ(s.name(), "N");
    EXPECT_EQ(s.fontCaps(), FontCaps::AllCaps);
    EXPECT_EQ(s.fontBaseline(), FontBaseline::Superscript);
    EXPECT_TRUE(s.underline());
    EXPECT_FALSE(s.strikethrough());
    EXPECT_EQ(s.fontSize(), 30.0f);
    EXPECT_EQ(s.tracking(), 7);
    G3D::Color4 c;
    s.fillColor(c);
    EXPECT_EQ(c, G3D::Color4(0, 0, 0, 1));
    EXPECT_EQ(json(s), R"({"name":"N","fontSize":30.0,"fillColorType":2,"strokeColorValues":[0.5,1.0,0.25,0.0],)"
                       R"("fontCaps":2,"underline":true,"fontBaseline":1,"tracking":7})");
    // The number is kept as it stands, with no clamping or fallback, so code that switches on
    // fontCaps can meet 7.
    CharacterStyleSheet caps(engineData("<<\n/StyleSheetData\n<<\n/FontCaps 7\n>>\n>>\n"));
    EXPECT_EQ(static_cast<int>(caps.fontCaps()), 7);
}

// What drawing reads beyond the editable fields, with the stroke colour
// stored alpha first like the fill.
TEST(CharacterStyleSheet, DrawingFieldsReadBack) {
    CharacterStyleSheet s;
    EXPECT_TRUE(s.fillFlag());
    EXPECT_FALSE(s.strokeFlag());
    EXPECT_EQ(s.outlineWidth(), 1.0f);
    // Alpha comes first here too: [0.5,1.0,0.25,0.0] means alpha 0.5, red 1, green 0.25 and blue
    // 0.
    s.streamIn(R"({"fillFlag":false,"strokeFlag":true,"strokeColorValues":[0.5,1.0,0.25,0.0],)"
               R"("outlineWidth":3.5,"horizontalScale":1.5,"verticalScale":0.75})");
    EXPECT_FALSE(s.fillFlag());
    EXPECT_TRUE(s.strokeFlag());
    G3D::Color4 c;
    s.strokeColor(c);
    EXPECT_EQ(c, G3D::Color4(1.0f, 0.25f, 0.0f, 0.5f));
    EXPECT_EQ(s.outlineWidth(), 3.5f);
    EXPECT_EQ(s.horizontalScale(), 1.5f);
    EXPECT_EQ(s.verticalScale(), 0.75f);
}

// ---- Paragraph style sheet ----

TEST(ParagraphStyleSheet, JsonForms) {
    ParagraphStyleSheet s("Body");
    EXPECT_EQ(json(ParagraphStyleSheet()), "{}");
    s.setJustification(TextAlignment::Center);
    s.setAutoLeadingValue(1.5f);
    EXPECT_EQ(json(s), R"({"name":"Body","justification":1,"autoLeading":1.5})");
    ParagraphStyleSheet w;
    // Only the last value differs from the defaults 0.8, 1.0 and 1.33, yet the array is written
    // whole. The long 0.8 is the float's value widened to double.
    const float spacing[3] = {0.8f, 1.0f, 1.5f};
    w.setWordSpacing(spacing);
    EXPECT_EQ(json(w), R"({"wordSpacing":[0.800000011920929,1.0,1.5]})");
}

TEST(ParagraphStyleSheet, ReadsMembersOfTheRightKindOnly) {
    struct Case {
        const char* json;
        TextAlignment just;
        float leading;
        std::array<float, 3> word;
    };
    const std::array<float, 3> def{0.8f, 1.0f, 1.33f};
    // Word spacing is merged slot by slot, unlike the colour arrays: a short array fills from the
    // front, and an element that is not a number leaves its slot's default, so [0.5,"x",2] gives
    // 0.5, 1.0, 2.0.
    const Case cases[] = {
        {"{}", TextAlignment::Left, 1.2f, def},
        {R"({"justification":2.0})", TextAlignment::Left, 1.2f, def},
        {R"({"justification":5})", static_cast<TextAlignment>(5), 1.2f, def},
        {R"({"autoLeading":2})", TextAlignment::Left, 2.0f, def},
        {R"({"autoLeading":true})", TextAlignment::Left, 1.2f, def},
        {R"({"wordSpacing":[0.5]})", TextAlignment::Left, 1.2f, {0.5f, 1.0f, 1.33f}},
        {R"({"wordSpacing":[0.5,"x",2]})", TextAlignment::Left, 1.2f, {0.5f, 1.0f, 2.0f}},
        {R"({"wordSpacing":3})", TextAlignment::Left, 1.2f, def},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.json);
        ParagraphStyleSheet s("Old");
        s.setJustification(TextAlignment::Right);
        s.setAutoLeadingValue(9);
        s.streamIn(k.json);
        EXPECT_EQ(s.name(), "");
        EXPECT_EQ(s.justification(), k.just);
        EXPECT_EQ(s.autoLeadingValue(), k.leading);
        const std::array<float, 3> got{s.wordSpacing()[0], s.wordSpacing()[1], s.wordSpacing()[2]};
        EXPECT_EQ(got, k.word);
    }
    ParagraphStyleSheet kept("Kept");
    kept.setSpaceAfter(4);
    // The closing brace is missing, so not even the name that was already readable may be applied.
    kept.streamIn(R"({"name":"x")");
    EXPECT_EQ(kept.name(), "Kept");
    EXPECT_EQ(kept.spaceAfter(), 4.0f);
}

TEST(ParagraphStyleSheet, FromEngineData) {
    struct Case {
        const char* just;
        TextAlignment expected;
    };
    // Engine data numbers the alignments differently from JSON: 1 is right and 2 is centre, while
    // JSON writes centre as 1. Here 4 passes through unchanged and 7 falls back to left.
    for (const Case& k :
         {Case{"0", TextAlignment::Left}, Case{"1", TextAlignment::Right}, Case{"2", TextAlignment::Center},
          Case{"4", static_cast<TextAlignment>(4)}, Case{"7", TextAlignment::Left}}) {
        SCOPED_TRACE(k.just);
        ParagraphStyleSheet s(engineData(std::string("<<\n/Properties\n<<\n/Justification ") + k.just + "\n>>\n>>\n"));
        EXPECT_EQ(s.justification(), k.expected);
    }
    // Hyphenation is on by default, and the unrecognised "True" reads as false instead of keeping
    // that default, which is why the JSON below contains autoHyphenate.
    ParagraphStyleSheet s(engineData("<<\n/Name " + token("P") +
                                     "\n/Properties\n<<\n/AutoHyphenate True\n"
                                     "/WordSpacing [ 0.5 0.75 ]\n/FirstLineIndent 12.5\n/Zone 10\n>>\n>>\n"));
    EXPECT_EQ(s.name(), "P");
    EXPECT_EQ(s.firstLineIndent(), 12.5f);
    EXPECT_EQ(s.wordSpacing()[0], 0.5f);
    EXPECT_EQ(s.wordSpacing()[1], 0.75f);
    EXPECT_EQ(s.wordSpacing()[2], 1.33f);
    EXPECT_EQ(json(s), R"({"name":"P","autoHyphenate":false,"firstLineIndent":12.5,"zone":10.0,)"
                       R"("wordSpacing":[0.5,0.75,1.3300000429153443]})");
}

TEST(ParagraphStyleSheet, EqualityAndCopies) {
    ParagraphStyleSheet a;
    ParagraphStyleSheet b;
    b.streamIn(R"({"zone":35})");
    EXPECT_NE(a, b);
    ParagraphStyleSheet c(b);
    EXPECT_EQ(c, b);
    c = a;
    EXPECT_EQ(c, a);
    c.setSpaceBefore(NAN);
    EXPECT_NE(c, ParagraphStyleSheet(c));
}

// ---- Font ----

TEST(Font, SplitsFamilyAndStyleAtTheFirstHyphen) {
    struct Case {
        const char* name;
        const char* family;
        const char* style;
    };
    // Only the first hyphen splits, so later ones stay in the style. Without a hyphen the whole
    // name is the family, and either half may be empty.
    const Case cases[] = {{"Arial-Regular", "Arial", "Regular"},
                          {"Example-Bold-Italic", "Example", "Bold-Italic"},
                          {"Plain", "Plain", ""},
                          {"-Bold", "", "Bold"},
                          {"Arial-", "Arial", ""},
                          {"", "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Font(c.name).splitToFamilyStyle(), std::make_pair(std::string(c.family), std::string(c.style)));
    }
}

TEST(Font, JsonAndEngineData) {
    // A default font and one named with an empty string are distinct: only the second writes a
    // name member.
    EXPECT_EQ(json(Font()), "{}");
    EXPECT_EQ(json(Font("")), R"({"name":""})");
    Font arial("Arial");
    arial.streamIn(R"({"name":"Arial","script":1})");
    EXPECT_EQ(json(arial), R"({"name":"Arial","script":1})");
    EXPECT_NE(arial, Font("Arial"));
    // Even a single member of the wrong kind, or none at all, resets the name and script copied
    // from arial.
    for (const char* in : {"{}", R"({"name":5})", R"({"synthetic":true})", R"({"fontType":1.0})"}) {
        SCOPED_TRACE(in);
        Font f(arial);
        f.streamIn(in);
        EXPECT_EQ(f, Font());
    }
    Font kept(arial);
    kept.streamIn("nope");
    EXPECT_EQ(kept, arial);

    // Engine data is more lenient than JSON: FontType 1.5 is cut to 1 here, while the JSON reader
    // above refuses 1.0.
    Font e(engineData("<<\n/Name " + token("M-I") + "\n/Synthetic 1\n/FontType 1.5\n>>\n"));
    EXPECT_EQ(e.name(), "M-I");
    EXPECT_EQ(json(e), R"({"name":"M-I","fontType":1,"synthetic":1})");
}

} // namespace
