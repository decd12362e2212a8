// How paragraph and character styles shape the layout: leading, paragraph
// spacing, alignment about the origin, and what each character style draws.
#include "DrawSkiaCanvasLayerText.h"
#include "InflatedFields.h"
#include "Matrix2D.h"
#include "TextLayerFixture.h"
#include <cmath>
#include <functional>

using namespace textfixture;
using LayerTextTypes::CharacterStyleSheet;
using LayerTextTypes::ParagraphStyleSheet;
using LayerTextTypes::TextAlignment;

namespace {

struct Caret {
    float x = 0, top = 0, bottom = 0;
};

class TextLayoutTest : public TextTest {
protected:
    Caret caret(const std::shared_ptr<Paragraphs>& p, int location) {
        Caret c;
        EXPECT_TRUE(renderer.cursorAtLocation(p, location, c.x, c.top, c.bottom)) << location;
        return c;
    }

    DrawSkiaCanvasLayerText renderer;
};

// Baselines step by the leading of the lower line: the paragraph's automatic
// leading times the size, or the characters' own leading; paragraph breaks
// add the space after and before.
TEST_F(TextLayoutTest, LeadingAndParagraphSpacing) {
    struct Case {
        const char* name;
        const char* text; // two lines, the second starting at unit 3
        std::function<void(CharacterStyleSheet&)> character;
        float autoLeading;
        float spaceAfterFirst;
        float spaceBeforeSecond;
        float step;
    };
    const auto none = [](CharacterStyleSheet&) {};
    const Case cases[] = {
        {"automatic 120 %",
         "Ab\x03"
         "Cd",
         none, 1.2f, 0, 0, 48},
        {"automatic 150 %",
         "Ab\x03"
         "Cd",
         none, 1.5f, 0, 0, 60},
        {"character leading",
         "Ab\x03"
         "Cd",
         [](CharacterStyleSheet& s) { s.setAutoLeading(false), s.setLeading(70); }, 1.2f, 0, 0, 70},
        {"zero leading is automatic",
         "Ab\x03"
         "Cd",
         [](CharacterStyleSheet& s) { s.setAutoLeading(false), s.setLeading(0); }, 1.2f, 0, 0, 48},
        {"paragraph spacing", "Ab\rCd", none, 1.2f, 10, 6, 64},
        {"no spacing inside a paragraph",
         "Ab\x03"
         "Cd",
         none, 1.2f, 10, 6, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto text = makeText(c.text);
        auto sheet = std::make_shared<CharacterStyleSheet>(*text->characterStyleSheets()[0]);
        c.character(*sheet);
        text->setCharacterStyleSheet(0, sheet);
        ParagraphStyleSheet first, second;
        first.setAutoLeadingValue(c.autoLeading);
        second.setAutoLeadingValue(c.autoLeading);
        first.setSpaceAfter(c.spaceAfterFirst);
        second.setSpaceBefore(c.spaceBeforeSecond);
        setParagraph(*text, 0, 3, first);
        setParagraph(*text, 3, 5, second);
        const auto p = renderer.generateParagraphs(text, -1, -1);
        ASSERT_EQ(p->lineCount(), 2);
        EXPECT_NEAR(caret(p, 3).top - caret(p, 0).top, c.step, 0.01f);
    }
}

TEST_F(TextLayoutTest, TallestCharacterSetsTheLineStep) {
    auto text = makeText("Ab\x03"
                         "Cd",
                         {{4, 40}, {1, 80}});
    const auto p = renderer.generateParagraphs(text, -1, -1);
    const float ascent40 = -caret(p, 0).top;
    // The second line's ascent is that of the 80-pixel "d".
    const float baseline2 = caret(p, 4).top + 2 * ascent40;
    EXPECT_NEAR(baseline2, 96.0f, 0.05f);
}

TEST_F(TextLayoutTest, AlignmentIsAboutTheOrigin) {
    struct Case {
        const char* name;
        int justification;
        float startIndent, firstLineIndent, endIndent;
        std::function<void(const Caret& start, const Caret& end, const Caret& secondLine)> check;
    };
    const Case cases[] = {
        {"left", 0, 0, 0, 0,
         [](const Caret& s, const Caret&, const Caret& l2) {
             EXPECT_NEAR(s.x, 0, 0.01);
             EXPECT_NEAR(l2.x, 0, 0.01);
         }},
        {"left with indents", 0, 10, 5, 99,
         [](const Caret& s, const Caret&, const Caret& l2) {
             EXPECT_NEAR(s.x, 15, 0.01);
             EXPECT_NEAR(l2.x, 10, 0.01);
         }},
        {"centre", 1, 0, 0, 0, [](const Caret& s, const Caret& e, const Caret&) { EXPECT_NEAR(s.x + e.x, 0, 0.02); }},
        {"centre between indents", 1, 20, 0, 0,
         [](const Caret& s, const Caret& e, const Caret&) { EXPECT_NEAR((s.x + e.x) / 2, 10, 0.01); }},
        {"right", 2, 0, 0, 0, [](const Caret&, const Caret& e, const Caret&) { EXPECT_NEAR(e.x, 0, 0.01); }},
        {"right with end indent", 2, 50, 0, 7,
         [](const Caret&, const Caret& e, const Caret&) { EXPECT_NEAR(e.x, -7, 0.01); }},
        {"justified, last line right", 5, 0, 0, 0,
         [](const Caret&, const Caret& e, const Caret&) { EXPECT_NEAR(e.x, 0, 0.01); }},
        {"justified all", 6, 3, 0, 0, [](const Caret& s, const Caret&, const Caret&) { EXPECT_NEAR(s.x, 3, 0.01); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto text = makeText("Hello\x03Hello");
        ParagraphStyleSheet sheet;
        sheet.setJustification(static_cast<TextAlignment>(c.justification));
        sheet.setStartIndent(c.startIndent);
        sheet.setFirstLineIndent(c.firstLineIndent);
        sheet.setEndIndent(c.endIndent);
        setParagraph(*text, 0, 11, sheet);
        const auto p = renderer.generateParagraphs(text, -1, -1);
        c.check(caret(p, 0), caret(p, 5), caret(p, 6));
    }
}

TEST_F(TextLayoutTest, RightToLeftLineStartsAtItsAlignedEdge) {
    const auto p = renderer.generateParagraphs(makeText("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"), -1, -1);
    EXPECT_NEAR(caret(p, 4).x, 0, 0.01);
    EXPECT_GT(caret(p, 0).x, 40);
    EXPECT_NEAR(p->bounds().x0(), 0, 0.01);
}

// Each character style changes what is drawn in the way it says; measured
// against the same word drawn plainly.
TEST_F(TextLayoutTest, CharacterStylesShowInWidthAndPixels) {
    struct Measure {
        float width = 0; // caret travel over the word
        int ink = 0;
        int inkBelowBaseline = 0;
        int topInkRow = 0;
        int bottomInkRow = 0;
        int red = 0;
        int dark = 0;
    };
    const auto measure = [&](const std::shared_ptr<LayerText>& text) {
        text->setTransform(G3D::Matrix2D::translation(10, 80));
        const auto p = renderer.generateParagraphs(text, -1, -1);
        Measure m;
        m.width = caret(p, p->graphemeCount()).x - caret(p, 0).x;
        auto layer = std::make_shared<Layer>("Text", LayerType::Text);
        renderer.rasterizeToLayer(text, p, layer);
        const QImage image = layerImage(*layer, 0, 0, 400, 120);
        m.topInkRow = 120;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb px = image.pixel(x, y);
                if (qAlpha(px) == 0) continue;
                ++m.ink;
                m.inkBelowBaseline += y > 80;
                m.topInkRow = std::min(m.topInkRow, y);
                m.bottomInkRow = std::max(m.bottomInkRow, y);
                m.red += qAlpha(px) > 128 && qRed(px) > 200 && qGreen(px) < 60;
                m.dark += qAlpha(px) > 128 && qRed(px) < 60 && qGreen(px) < 60 && qBlue(px) < 60;
            }
        }
        return m;
    };
    const auto styled = [&](const char* word, const std::string& json) {
        auto text = makeText(word);
        auto sheet = std::make_shared<CharacterStyleSheet>();
        sheet->streamIn(json);
        sheet->setFontIndex(text->characterStyleSheets()[0]->fontIndex());
        text->setCharacterStyleSheet(0, sheet);
        return measure(text);
    };
    const Measure plain = styled("Harbour", R"({"fontSize":40})");
    ASSERT_GT(plain.ink, 500);
    EXPECT_EQ(plain.inkBelowBaseline, 0);

    struct Case {
        const char* name;
        const char* word;
        const char* json;
        std::function<void(const Measure&)> check;
    };
    const Case cases[] = {
        {"all caps is as wide as capitals", "harbour", R"({"fontSize":40,"fontCaps":2})",
         [&](const Measure& m) { EXPECT_NEAR(m.width, styled("HARBOUR", R"({"fontSize":40})").width, 0.01); }},
        {"tracking spaces every character by thousandths of an em", "Harbour", R"({"fontSize":40,"tracking":100})",
         [&](const Measure& m) { EXPECT_NEAR(m.width, plain.width + 7 * 4, 0.5); }},
        {"horizontal scale", "Harbour", R"({"fontSize":40,"horizontalScale":2.0})",
         [&](const Measure& m) { EXPECT_NEAR(m.width, 2 * plain.width, 1.0); }},
        {"underline", "Harbour", R"({"fontSize":40,"underline":true})",
         [&](const Measure& m) { EXPECT_GT(m.inkBelowBaseline, 50); }},
        {"superscript", "Harbour", R"({"fontSize":40,"fontBaseline":1})",
         [&](const Measure& m) { EXPECT_LT(m.bottomInkRow, plain.bottomInkRow - 10); }},
        {"baseline shift", "Harbour", R"({"fontSize":40,"baselineShift":12.0})",
         [&](const Measure& m) { EXPECT_NEAR(m.topInkRow, plain.topInkRow - 12, 1); }},
        {"faux bold", "Harbour", R"({"fontSize":40,"fauxBold":true})",
         [&](const Measure& m) { EXPECT_GT(m.ink, plain.ink * 11 / 10); }},
        {"stroke without fill", "Harbour",
         R"({"fontSize":40,"fillFlag":false,"strokeFlag":true,"strokeColorValues":[1.0,1.0,0.0,0.0],"outlineWidth":2.0})",
         [&](const Measure& m) {
             EXPECT_GT(m.red, 200);
             EXPECT_EQ(m.dark, 0);
         }},
        {"transparent fill", "Harbour", R"({"fontSize":40,"fillColorValues":[0.0,0.0,0.0,0.0]})",
         [&](const Measure& m) { EXPECT_EQ(m.ink, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(styled(c.word, c.json));
    }
}

} // namespace

// A text layer's record with every number in turn made huge, negative or
// past a float (sizes, leading, spacing, run lengths, the transform): it
// lays out in memory in proportion to the record, and draws (where its
// drawn area is moderate, as drawing a huge one only takes long) in memory
// in proportion to that area.
TEST_F(TextLayoutTest, HugeNumbersInTheRecordCostWhatItHolds) {
    auto text = makeText("Ab\rcd", {{2, 40.0f}, {3, 24.0f, "LiberationSerif"}});
    ParagraphStyleSheet sheet;
    sheet.setAutoLeadingValue(1.5f);
    sheet.setSpaceBefore(4.0f);
    setParagraph(*text, 0, 3, sheet);
    std::string valid;
    text->streamOut(valid);
    constexpr double drawnArea = 4.0e6;
    // The record's share, and the tiles of the drawn area with their edges.
    static const auto limit = [](const std::string& b) { return allowance(b) + uint64_t(drawnArea) * 4 * 4; };
    EXPECT_GT(inflateEveryNumber(
                  "text layer", valid,
                  [&](const std::string& b) {
                      auto t = std::make_shared<LayerText>();
                      t->streamIn(b);
                      const auto paragraphs = renderer.generateParagraphs(t, -1, -1);
                      ASSERT_TRUE(paragraphs);
                      const G3D::Rect2D box = paragraphs->bounds();
                      const G3D::Matrix2D& m = t->transform();
                      const double scale = std::abs(double(m[0][0]) * m[1][1] - double(m[0][1]) * m[1][0]);
                      if (!std::isfinite(scale) || double(box.area()) * scale >= drawnArea) return;
                      auto layer = std::make_shared<Layer>("Text", LayerType::Text);
                      renderer.rasterizeToLayer(t, paragraphs, layer);
                      EXPECT_LE(layer->tileCount(), DrawSkiaCanvasLayerText::maxRasterTiles);
                  },
                  true, +limit),
              0);
}
