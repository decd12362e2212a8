// Fonts of text layers: PostScript names out of naming tables, the rule that
// picks an installed face for a name, and the missing-font check.
#include "DrawSkiaCanvasLayerText.h"
#include "Font.h"
#include "FontNameTable.h"
#include "InflatedFields.h"
#include "TextFontResolver.h"
#include "TextLayerFixture.h"
#include <QFontInfo>
#include <QRawFont>

using namespace textfixture;
using Kind = TextFontResolver::MatchKind;

namespace {

struct NameRecord {
    uint16_t platform, encoding, nameId;
    std::string bytes;
};

std::string utf16(const std::string& ascii) {
    std::string s;
    for (char c : ascii) s += std::string("\0", 1) + c;
    return s;
}

void put16(std::string& s, size_t v) {
    s += char((v >> 8) & 0xFF);
    s += char(v & 0xFF);
}

// A naming table (format 0) holding the records in order.
std::string nameTable(const std::vector<NameRecord>& records) {
    std::string head, storage;
    put16(head, 0);
    put16(head, records.size());
    put16(head, 6 + 12 * records.size());
    for (const NameRecord& r : records) {
        put16(head, r.platform);
        put16(head, r.encoding);
        put16(head, 0);
        put16(head, r.nameId);
        put16(head, r.bytes.size());
        put16(head, storage.size());
        storage += r.bytes;
    }
    return head + storage;
}

std::string postScript(const std::string& table) {
    return FontNameTable::postScriptName(reinterpret_cast<const unsigned char*>(table.data()), table.size());
}

// Every count, length and offset of a naming table in turn claiming far
// more than the table holds: nothing is read outside it, and nothing is
// allocated for what it declares.
TEST(FontNameTableTest, FieldsClaimingHugeSizesCostWhatTheTableHolds) {
    const std::string table = nameTable({{1, 0, 6, "Mac-Name"}, {3, 1, 4, utf16("Full")}, {3, 1, 6, utf16("Win")}});
    EXPECT_GT(inflateEveryField("name table", table,
                                [](const std::string& b) {
                                    const std::string name = postScript(b);
                                    EXPECT_LE(name.size(), 63u);
                                }),
              0);
}

TEST(FontNameTableTest, PicksThePostScriptRecord) {
    const std::string longName(100, 'L');
    struct Case {
        const char* name;
        std::string table;
        std::string expected;
    };
    const Case cases[] = {
        {"windows", nameTable({{3, 1, 6, utf16("Foo-Bold")}}), "Foo-Bold"},
        {"unicode platform", nameTable({{0, 3, 6, utf16("Uni-Regular")}}), "Uni-Regular"},
        {"macintosh roman", nameTable({{1, 0, 6, "Mac-Name"}}), "Mac-Name"},
        {"windows before macintosh", nameTable({{1, 0, 6, "Mac-Name"}, {3, 1, 6, utf16("Win-Name")}}), "Win-Name"},
        {"other name ids ignored", nameTable({{3, 1, 4, utf16("Full Name")}, {3, 1, 1, utf16("Family")}}), ""},
        {"odd byte count", nameTable({{3, 1, 6, utf16("Odd") + "x"}}), "Odd"},
        {"spaces and other scripts dropped", nameTable({{3, 1, 6, utf16("A B") + std::string("\x00\xE9", 2)}}), "AB"},
        {"cut at 63", nameTable({{3, 1, 6, utf16(longName)}}), longName.substr(0, 63)},
    };
    for (const Case& c : cases) EXPECT_EQ(postScript(c.table), c.expected) << c.name;

    // Damaged tables give nothing and read nothing outside.
    std::string counted = nameTable({{3, 1, 6, utf16("Foo")}});
    counted[3] = 9;
    EXPECT_EQ(postScript(counted), "");
    std::string offset = nameTable({{3, 1, 6, utf16("Foo")}});
    offset[6 + 10] = char(0x7F);
    EXPECT_EQ(postScript(offset), "");
    std::string storage = nameTable({{3, 1, 6, utf16("Foo")}});
    storage[4] = char(0xFF);
    EXPECT_EQ(postScript(storage), "");
    const std::string whole = nameTable({{3, 1, 6, utf16("Foo")}});
    for (size_t n = 0; n < whole.size(); ++n) EXPECT_EQ(postScript(whole.substr(0, n)), "") << n;
    EXPECT_EQ(FontNameTable::postScriptName(nullptr, 10), "");
}

TEST(FontNameTableTest, ReadsDebianFonts) {
    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {kDejaVuSans, "DejaVuSans"}, {kDejaVuSansBold, "DejaVuSans-Bold"}, {kLiberationSerif, "LiberationSerif"}};
    for (const Case& c : cases) {
        const QByteArray table = QRawFont(QString(c.path), 12).fontTable("name");
        ASSERT_FALSE(table.isEmpty()) << c.path;
        EXPECT_EQ(FontNameTable::postScriptName(reinterpret_cast<const unsigned char*>(table.constData()),
                                                size_t(table.size())),
                  c.name);
    }
}

TEST(TextFontResolverTest, MatchRuleOverAFaceList) {
    const std::vector<TextFontFace> faces = {
        {"DejaVu Sans", "Book", ""},                   // 0
        {"DejaVu Sans", "Bold", ""},                   // 1
        {"DejaVu Sans", "Oblique", ""},                // 2
        {"DejaVu Sans", "Bold Oblique", ""},           // 3
        {"DejaVu Sans Condensed", "Bold", ""},         // 4
        {"Liberation Sans", "Regular", ""},            // 5
        {"Liberation Sans", "Bold Italic", ""},        // 6
        {"Liberation Serif", "Regular", ""},           // 7
        {"Source Sans", "Italic", "SourceSansPro-It"}, // 8
        {"Noto Sans CJK JP", "Regular", ""},           // 9
    };
    struct Case {
        const char* name;
        Kind kind;
        int face;
    };
    const Case cases[] = {
        {"DejaVuSans", Kind::Exact, 0},
        {"DejaVuSans-Book", Kind::Exact, 0},
        {"dejavusans-bold", Kind::Exact, 1},
        {"DejaVuSans-Oblique", Kind::Exact, 2},
        {"DejaVuSans-Italic", Kind::Exact, 2},
        {"DejaVuSans-BoldOblique", Kind::Exact, 3},
        {"DejaVuSansCondensed-Bold", Kind::Exact, 4},
        {"SourceSansPro-It", Kind::Exact, 8},
        {"NotoSansCJKjp-Regular", Kind::Exact, 9},
        {"Arial-Regular", Kind::Alias, 5},
        {"ArialMT", Kind::Alias, 5},
        {"Arial-BoldItalicMT", Kind::Alias, 6},
        {"Helvetica", Kind::Alias, 5},
        {"TimesNewRomanPSMT", Kind::Alias, 7},
        {"TimesNewRomanPS-BoldMT", Kind::None, -1},
        {"DejaVuSans-ExtraBold", Kind::SameFamily, 0},
        {"Arial-Black", Kind::None, -1},
        {"MyriadPro-Regular", Kind::None, -1},
        {"", Kind::None, -1},
        {"-Bold", Kind::None, -1},
    };
    for (const Case& c : cases) {
        const TextFontResolver::Match m = TextFontResolver::match(c.name, faces);
        EXPECT_EQ(m.kind, c.kind) << c.name;
        EXPECT_EQ(m.face, c.face) << c.name;
    }
}

TEST(TextFontResolverTest, StyleWordsGiveWeightAndSlant) {
    struct Case {
        const char* style;
        QFont::Weight weight;
        bool italic;
    };
    const Case cases[] = {
        {"", QFont::Normal, false},
        {"Regular", QFont::Normal, false},
        {"Bold", QFont::Bold, false},
        {"BoldItalic", QFont::Bold, true},
        {"BoldIt", QFont::Bold, true},
        {"SemiboldIt", QFont::DemiBold, true},
        {"Light", QFont::Light, false},
        {"ExtraLight", QFont::ExtraLight, false},
        {"Black", QFont::Black, false},
        {"Oblique", QFont::Normal, true},
        {"MediumItalic", QFont::Medium, true},
        {"Thin", QFont::Thin, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextFontResolver::weightOfStyle(c.style), c.weight) << c.style;
        EXPECT_EQ(TextFontResolver::italicStyle(c.style), c.italic) << c.style;
    }
}

using TextFontInstalledTest = TextTest;

TEST_F(TextFontInstalledTest, ResolvesInstalledFacesAndSubstitutes) {
    struct Case {
        const char* name;
        const char* family;
        bool bold;
        bool italic;
        bool available;
    };
    const Case cases[] = {
        {"DejaVuSans", "DejaVu Sans", false, false, true},
        {"DejaVuSans-Bold", "DejaVu Sans", true, false, true},
        {"LiberationSerif", "Liberation Serif", false, false, true},
        {"Arial-Regular", "Liberation Sans", false, false, true},
        {"NoSuchFoundry-Regular", TextFontResolver::defaultFamilyName, false, false, false},
        {"NoSuchFoundry-BoldItalic", TextFontResolver::defaultFamilyName, true, true, false},
    };
    for (const Case& c : cases) {
        const TextFontResolver::Resolved r = TextFontResolver::shared().resolve(c.name);
        EXPECT_EQ(r.available, c.available) << c.name;
        const QFontInfo info(r.font);
        EXPECT_EQ(info.family().toStdString(), c.family) << c.name;
        EXPECT_EQ(info.bold(), c.bold) << c.name;
        EXPECT_EQ(info.italic(), c.italic) << c.name;
    }
}

TEST_F(TextFontInstalledTest, MissingFontCheckListsTheSubstitutedFonts) {
    DrawSkiaCanvasLayerText renderer;
    auto text = makeText("Fonts");
    for (const char* name : {"DejaVuSans-Bold", "NoSuchFoundry-Regular", "Arial-Regular", "AdobeInvisFont",
                             "NoSuchFoundry-Regular", "Another-Missing"}) {
        text->fontSet().push_back(std::make_shared<LayerTextTypes::Font>(name));
    }
    text->fontSet().push_back(nullptr);
    std::deque<std::string> names;
    EXPECT_TRUE(renderer.missingFontsCheck(text, names));
    EXPECT_EQ(names, (std::deque<std::string>{"NoSuchFoundry-Regular", "Another-Missing"}));

    names.clear();
    EXPECT_FALSE(renderer.missingFontsCheck(makeText("Fonts"), names));
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(renderer.missingFontsCheck(nullptr, names));
    // A new text's own default font (Arial) counts as present here.
    EXPECT_FALSE(renderer.missingFontsCheck(std::make_shared<LayerText>(), names));
    EXPECT_TRUE(names.empty());
}

} // namespace
