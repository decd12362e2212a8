// Cursor locations, caret geometry and hit tests of the text renderer over
// Latin, combining, emoji, Hebrew and Arabic text.
#include "DrawSkiaCanvasLayerText.h"
#include "TextLayerFixture.h"
#include <cmath>

using namespace textfixture;

namespace {

struct CursorCase {
    const char* name;
    std::string text;
    // Byte offset of every cursor location, then the closing -1.
    std::vector<int> positions;
    bool rightToLeft;
};

const std::vector<CursorCase>& cursorCases() {
    static const std::vector<CursorCase> cases = {
        {"latin", "Hello", {0, 1, 2, 3, 4, 5, -1}, false},
        {"precomposed", "Zo\xC3\xAB", {0, 1, 2, 4, -1}, false},
        {"combining acute", "e\xCC\x81te", {0, 3, 4, 5, -1}, false},
        {"two combining marks",
         "a\xCC\x88\xCC\x81"
         "b",
         {0, 5, 6, -1},
         false},
        {"emoji with skin tone",
         "a\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD"
         "b",
         {0, 1, 9, 10, -1},
         false},
        {"zwj family",
         "x\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7y",
         {0, 1, 19, 20, -1},
         false},
        {"flags", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", {0, 8, 16, -1}, false},
        {"hebrew", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", {0, 2, 4, 6, 8, -1}, true},
        {"hebrew with points", "\xD7\xA9\xD6\xB8\xD7\x81\xD7\x9C\xD7\x95\xD6\xB9\xD7\x9D", {0, 6, 8, 12, 14, -1}, true},
        {"arabic", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", {0, 2, 4, 6, 8, -1}, true},
        {"arabic with harakat", "\xD8\xA8\xD9\x90\xD8\xB3\xD9\x92\xD9\x85\xD9\x90", {0, 4, 8, 12, -1}, true},
    };
    return cases;
}

class TextCursorTest : public TextTest {
protected:
    // Middle of line `line`'s caret, from the caret at a location on it.
    static float middleOfLine(const std::shared_ptr<Paragraphs>& p, int location) {
        float x, top, bottom;
        EXPECT_TRUE(DrawSkiaCanvasLayerText().cursorAtLocation(p, location, x, top, bottom));
        return (top + bottom) / 2;
    }

    DrawSkiaCanvasLayerText renderer;
};

TEST_F(TextCursorTest, GraphemePositionsKeepClustersWhole) {
    for (const CursorCase& c : cursorCases()) {
        std::vector<int> positions{99};
        renderer.generateGraphemePositions(c.text, positions);
        EXPECT_EQ(positions, c.positions) << c.name;
    }
    std::vector<int> positions;
    renderer.generateGraphemePositions("", positions);
    EXPECT_EQ(positions, (std::vector<int>{0, -1}));
    // A carriage return and line feed are one break; damaged bytes count
    // one location each and never swallow their neighbours.
    renderer.generateGraphemePositions("a\r\nb", positions);
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 3, 4, -1}));
    renderer.generateGraphemePositions("a\xC3z\xE0\x80\x80!", positions);
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3, 6, 7, -1}));
    // An overlong 4-byte sequence counts two units but is one location.
    renderer.generateGraphemePositions("a\xF0\x8F\x91\x8B"
                                       "b",
                                       positions);
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 5, 6, -1}));
}

// The Must-show table: every location has a caret on its own x, a click on
// that x finds the location again, and carets run with the script.
TEST_F(TextCursorTest, CaretAndHitTableOverScripts) {
    for (const CursorCase& c : cursorCases()) {
        SCOPED_TRACE(c.name);
        const auto text = makeText(c.text);
        const auto p = renderer.generateParagraphs(text, -1, -1);
        ASSERT_TRUE(p);
        const int n = static_cast<int>(c.positions.size()) - 2;
        ASSERT_EQ(p->graphemeCount(), n);
        ASSERT_EQ(p->lineCount(), 1);
        std::vector<float> xs;
        for (int i = 0; i <= n; ++i) {
            float x, top, bottom;
            ASSERT_TRUE(renderer.cursorAtLocation(p, i, x, top, bottom)) << i;
            // The caret spans the line around the baseline at y = 0.
            EXPECT_LT(top, -20.0f);
            EXPECT_GT(bottom, 5.0f);
            xs.push_back(x);
        }
        for (int i = 1; i <= n; ++i) {
            if (c.rightToLeft) {
                EXPECT_LT(xs[size_t(i)], xs[size_t(i - 1)]) << i;
            } else {
                EXPECT_GT(xs[size_t(i)], xs[size_t(i - 1)]) << i;
            }
        }
        const int y = static_cast<int>(std::lround(middleOfLine(p, 0)));
        for (int i = 0; i <= n; ++i) {
            const int x = static_cast<int>(std::lround(xs[size_t(i)]));
            EXPECT_EQ(renderer.cursorLocationAtPos(p, x, y), i) << "click at x " << x;
            EXPECT_EQ(renderer.cursorLocationClosestAtPos(p, x, y), i) << "click at x " << x;
        }
        float dummy;
        EXPECT_FALSE(renderer.cursorAtLocation(p, n + 1, dummy, dummy, dummy));
        EXPECT_FALSE(renderer.cursorAtLocation(p, -1, dummy, dummy, dummy));
    }
}

// Sweeping the pointer over a line only ever finds whole locations, in the
// order the script runs, however Qt cuts its clusters.
TEST_F(TextCursorTest, SweepFindsOnlyGraphemeBoundaries) {
    std::vector<CursorCase> cases = cursorCases();
    cases.push_back({"mixed directions", "abc \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D def", {}, false});
    for (const CursorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = renderer.generateParagraphs(makeText(c.text), -1, -1);
        const G3D::Rect2D box = p->bounds();
        const int y = static_cast<int>(std::lround(middleOfLine(p, 0)));
        int previous = -1;
        for (int x = int(box.x0()) - 5; x <= int(box.x1()) + 5; ++x) {
            const int at = renderer.cursorLocationClosestAtPos(p, x, y);
            ASSERT_GE(at, 0);
            ASSERT_LE(at, p->graphemeCount());
            if (c.positions.empty()) continue;
            if (previous >= 0) {
                if (c.rightToLeft) {
                    EXPECT_LE(at, previous) << x;
                } else {
                    EXPECT_GE(at, previous) << x;
                }
            }
            previous = at;
        }
    }
}

TEST_F(TextCursorTest, PointsOffTheTextFindNothingButTheNearestLocation) {
    const auto p = renderer.generateParagraphs(makeText("Hello\rworld"), -1, -1);
    const G3D::Rect2D box = p->bounds();
    const int midFirst = static_cast<int>(std::lround(middleOfLine(p, 0)));
    const int midSecond = static_cast<int>(std::lround(middleOfLine(p, 6)));
    struct Hit {
        int x, y;
        int at;      // cursorLocationAtPos
        int closest; // cursorLocationClosestAtPos
    };
    const int left = int(box.x0()), right = int(box.x1());
    const Hit hits[] = {
        {left - 50, midFirst, -1, 0},
        {right + 50, midFirst, -1, 5},
        {left - 50, midSecond, -1, 6},
        {right + 50, midSecond, -1, 11},
        {left + 1, int(box.y0()) - 40, -1, 0},
        {right - 1, int(box.y1()) + 400, -1, 11},
        {left, midFirst, 0, 0},
        {right - 1, midSecond, 11, 11},
    };
    for (const Hit& h : hits) {
        EXPECT_EQ(renderer.cursorLocationAtPos(p, h.x, h.y), h.at) << h.x << "," << h.y;
        EXPECT_EQ(renderer.cursorLocationClosestAtPos(p, h.x, h.y), h.closest) << h.x << "," << h.y;
    }
    std::shared_ptr<Paragraphs> none;
    EXPECT_EQ(renderer.cursorLocationAtPos(none, 0, 0), -1);
    EXPECT_EQ(renderer.cursorLocationClosestAtPos(none, 0, 0), -1);
    float x, top, bottom;
    EXPECT_FALSE(renderer.cursorAtLocation(none, 0, x, top, bottom));
}

// Paragraph breaks (13, 10 or both) start new paragraphs, the byte 3 a new
// line inside one; the caret after a break sits at the next line's start.
TEST_F(TextCursorTest, BreaksPlaceCaretsOnTheirLines) {
    const auto p = renderer.generateParagraphs(makeText("ab\x03"
                                                        "cd\rxy\r\nz\r"),
                                               -1, -1);
    ASSERT_EQ(p->graphemeCount(), 11);
    ASSERT_EQ(p->lineCount(), 5);
    struct Caret {
        int location;
        int line;
        bool atLineStart;
    };
    const Caret carets[] = {{0, 0, true},  {2, 0, false}, {3, 1, true},   {5, 1, false}, {6, 2, true},
                            {8, 2, false}, {9, 3, true},  {10, 3, false}, {11, 4, true}};
    float firstTop = 0, lineStep = 0, startX = 0;
    for (const Caret& c : carets) {
        float x, top, bottom;
        ASSERT_TRUE(renderer.cursorAtLocation(p, c.location, x, top, bottom)) << c.location;
        if (c.location == 0) {
            firstTop = top;
            startX = x;
        }
        if (c.location == 3) lineStep = top - firstTop;
        EXPECT_NEAR(top, firstTop + lineStep * float(c.line), 0.01f) << c.location;
        if (c.atLineStart) {
            EXPECT_FLOAT_EQ(x, startX) << c.location;
        } else {
            EXPECT_GT(x, startX + 10) << c.location;
        }
    }
    // 40 pixels at the default automatic leading of 120 %.
    EXPECT_NEAR(lineStep, 48.0f, 0.01f);
    // A click right of a line that ends in a line break stays before it.
    const int y0 = static_cast<int>(std::lround(middleOfLine(p, 0)));
    EXPECT_EQ(renderer.cursorLocationClosestAtPos(p, 1000, y0), 2);
    const int y2 = static_cast<int>(std::lround(middleOfLine(p, 6)));
    EXPECT_EQ(renderer.cursorLocationClosestAtPos(p, 1000, y2), 8);
}

TEST_F(TextCursorTest, EmptyTextHasOneCaretAtTheOrigin) {
    const auto p = renderer.generateParagraphs(makeText(""), -1, -1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->graphemeCount(), 0);
    EXPECT_EQ(p->lineCount(), 1);
    float x, top, bottom;
    ASSERT_TRUE(renderer.cursorAtLocation(p, 0, x, top, bottom));
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_LT(top, -30.0f);
    EXPECT_GT(bottom, 0.0f);
    EXPECT_EQ(renderer.cursorLocationAtPos(p, 0, -10), 0);
    EXPECT_EQ(renderer.cursorLocationClosestAtPos(p, 300, 300), 0);
    EXPECT_FALSE(renderer.generateParagraphs(nullptr, -1, -1));
}

} // namespace
