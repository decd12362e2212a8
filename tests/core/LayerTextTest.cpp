/*
 * Checks how LayerText edits text, keeps its style runs, writes and reads JSON, and imports engine
 * data. Many tests build a text with chosen run lengths and one-letter sheet names, apply one
 * operation, then compare the lengths and the joined names, so the letters show which sheet
 * survived. Run lengths and locations count UTF-16 units, while the stored text is UTF-8 and is
 * addressed in bytes, so the edit calls take both. Run lengths, sheets and, for paragraphs,
 * adjustments are parallel lists, and much of the checking is that they stay in step.
 */
#include "Adjustments.h"
#include "CharacterStyleSheet.h"
#include "Engine.h"
#include "EngineDataParser.h"
#include "Font.h"
#include "InflatedFields.h"
#include "LayerText.h"
#include "ParagraphStyleSheet.h"
#include "QuillCoreStreams.h"
#include "Resources.h"
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>

using namespace LayerTextTypes;

namespace {

std::string jsonArray(const std::vector<int>& v) {
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i) {
        s += (i ? "," : "") + std::to_string(v[i]);
    }
    return s + "]";
}

// One sheet object per character: "AB" gives [{"name":"A"},{"name":"B"}], and an empty string
// gives an empty list.
std::string namedSheets(const std::string& names) {
    std::string s = "[";
    for (size_t i = 0; i < names.size(); ++i) {
        s += std::string(i ? "," : "") + R"({"name":")" + names[i] + "\"}";
    }
    return s + "]";
}

// A text whose paragraph and character runs have the given lengths; sheets
// are named by the letters of `paragraphNames` and `characterNames`.
LayerText makeText(const std::string& text, const std::vector<int>& paragraphs, const std::string& paragraphNames,
                   const std::vector<int>& characters, const std::string& characterNames) {
    LayerText t;
    // `text` is pasted into the JSON unescaped, so callers write JSON escapes: "\\r" in C++
    // reaches the reader as \r and becomes one carriage return. The adjustments list starts empty,
    // which lets tests see which operations fill it. Nothing here checks that the runs add up to
    // the text, and some cases use runs that do not.
    t.streamIn(R"({"engine":{"text":")" + text + R"(","paragraphRunStyleSheet":)" + namedSheets(paragraphNames) +
               R"(,"paragraphRunAdjustments":[],"paragraphRunLengthArray":)" + jsonArray(paragraphs) +
               R"(,"styleRunArray":)" + namedSheets(characterNames) + R"(,"styleRunLengthArray":)" +
               jsonArray(characters) + "}}");
    return t;
}

std::string names(const LayerText& t, bool paragraphs) {
    std::string s;
    if (paragraphs) {
        for (const auto& p : t.paragraphStyleSheets()) {
            s += p->name();
        }
    } else {
        for (const auto& c : t.characterStyleSheets()) {
            s += c->name();
        }
    }
    return s;
}

std::vector<int> lengths(const std::deque<int>& d) { return {d.begin(), d.end()}; }

// A text layer built from the "EngineDict" of engine-data text.
LayerText imported(const std::string& data) {
    std::ostringstream sink;
    // The global stream pointer is redirected while the parser runs, so what it prints there lands
    // in `sink`. The pointer must be restored before this function returns, or it would refer to a
    // destroyed local.
    std::ostream* saved = out;
    out = &sink;
    EngineDataParser parser(data.data(), data.size());
    auto root = parser.parseDictionary();
    out = saved;
    LayerText t;
    t.setEngineData(root["EngineDict"]);
    return t;
}

TEST(LayerText, NewTextAndItsJson) {
    LayerText t;
    EXPECT_EQ(t.text(), "");
    // A new text has one run of length 0 rather than no runs, so the first typed characters have a
    // run to lengthen.
    EXPECT_EQ(lengths(t.paragraphStyleRunLengths()), std::vector<int>{0});
    EXPECT_EQ(lengths(t.characterStyleRunLengths()), std::vector<int>{0});
    EXPECT_EQ(t.apiVersion(), LayerTextAPIVersion::Native);
    EXPECT_EQ(t.transform(), G3D::Matrix2D::identity());
    EXPECT_FALSE(t.needsRedraw());

    std::string text = "Label TEXT:";
    // The label stays in front of the result, which shows that streamOut appends to the string it
    // is given. The expected object is built from the writers of default parts, and it has no API
    // or transform member because both are at their defaults.
    t.streamOut(text);
    std::string resources;
    Resources().streamOut(resources);
    std::string engine;
    Engine().streamOut(engine);
    EXPECT_EQ(text, "Label TEXT:{\"resources\":" + resources + ",\"engine\":" + engine + "}");

    LayerText back;
    // "Label TEXT:" is 11 characters long, so the substring starts at the opening brace.
    back.streamIn(text.substr(11));
    EXPECT_EQ(back, t);
}

TEST(LayerText, TransformAndApiVersionInJson) {
    LayerText t;
    t.setApiVersion(LayerTextAPIVersion::ImportedPSD);
    // The bottom row 7, 8, 9 is not kept: setTransform stores 0, 0, 1 there, so the result equals
    // a plain translation.
    t.setTransform(G3D::Matrix2D(1, 0, 100, 0, 1, 50, 7, 8, 9));
    EXPECT_EQ(t.transform(), G3D::Matrix2D::translation(100, 50));
    std::string text;
    t.streamOut(text);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind(R"({"API":100,"transform":[1.0,0.0,100.0,0.0,1.0,50.0,0.0,0.0,1.0],"resources":)", 0), 0u);
    LayerText back;
    back.streamIn(text);
    EXPECT_EQ(back, t);
    EXPECT_EQ(back.apiVersion(), LayerTextAPIVersion::ImportedPSD);

    LayerText tenth;
    tenth.setTransform(G3D::Matrix2D(0.1f, 0, 0, 0, 1, 0, 0, 0, 1));
    std::string small;
    tenth.streamOut(small);
    // The float nearest to 0.1 is written with the digits of its exact value widened to double, so
    // reading it back gives the same float.
    EXPECT_NE(small.find("[0.10000000149011612,"), std::string::npos);

    struct Case {
        const char* json;
        int api;
        G3D::Matrix2D transform;
    };
    const G3D::Matrix2D id = G3D::Matrix2D::identity();
    // Only an integer token counts as an API value, so 100.0 and "100" both give 0. A transform
    // needs nine entries, and eight leave the identity. Unlike setTransform, reading keeps the
    // bottom row 7, 8, 9, and a null entry takes the identity's value, here 1 in the last place.
    const Case cases[] = {
        {R"({"API":100.0})", 0, id},
        {R"({"API":"100"})", 0, id},
        {R"({"transform":[1,2,3,4,5,6,7,8]})", 0, id},
        {R"({"transform":[1,2,3,4,5,6,7,8,9]})", 0, G3D::Matrix2D(1, 2, 3, 4, 5, 6, 7, 8, 9)},
        {R"({"transform":[2,0,0,0,2,0,0,0,null]})", 0, G3D::Matrix2D(2, 0, 0, 0, 2, 0, 0, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The copy starts with API 100 and a translation, so a result of 0 or the identity proves
        // that a missing or mistyped member resets the value instead of keeping the old one.
        LayerText r(t);
        r.streamIn(c.json);
        EXPECT_EQ(static_cast<int>(r.apiVersion()), c.api);
        EXPECT_EQ(r.transform(), c.transform);
        EXPECT_EQ(r.resources(), t.resources()); // missing objects stay as they were
    }
    LayerText unchanged(t);
    // The object is never closed, so the input is rejected as a whole and even the readable API
    // member is not applied.
    unchanged.streamIn("{\"API\":0");
    EXPECT_EQ(unchanged, t);
}

TEST(LayerText, CopiesShareNothingAndKeepTheRedrawFlag) {
    LayerText a = makeText("abc", {3}, "P", {3}, "C");
    a.setNeedsRedraw(true);
    LayerText b(a);
    EXPECT_TRUE(b.needsRedraw());
    EXPECT_EQ(a, b);
    // Equal texts hold different sheet objects, so equality compares contents and a change to one
    // copy cannot reach the other.
    EXPECT_NE(a.characterStyleSheets()[0].get(), b.characterStyleSheets()[0].get());
    b.fontSetGetOrCreateFont("Other");
    EXPECT_EQ(a.fontSet().size(), 1u);
    EXPECT_NE(a, b);
    // Clearing the flag first makes the last check meaningful: it can be true again only if the
    // assignment carried it over.
    b.setNeedsRedraw(false);
    b = a;
    EXPECT_EQ(a, b);
    EXPECT_TRUE(b.needsRedraw());
}

TEST(LayerText, InsertText) {
    struct Case {
        const char* name;
        std::vector<int> runs;
        int location;
        std::vector<int> expected;
    };
    // A location on a boundary belongs to the run that ends there: with runs 3 and 3, location 3
    // lengthens the first and 4 the second. Location 0 has no run before it and goes to the first.
    // Anything below 0 or above the total of 6 is refused, and then neither the text nor the
    // redraw flag changes.
    const Case cases[] = {
        {"first characters of a new text", {0}, 0, {2}},
        {"location 0 lengthens the first run", {3, 3}, 0, {5, 3}},
        {"boundary lengthens the run before it", {3, 3}, 3, {5, 3}},
        {"inside the second run", {3, 3}, 4, {3, 5}},
        {"past the end changes nothing", {3, 3}, 7, {3, 3}},
        {"negative changes nothing", {3, 3}, -1, {3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text(static_cast<size_t>(c.runs.size() == 1 ? c.runs[0] : 6), 'a');
        LayerText t = makeText(text, c.runs, std::string(c.runs.size(), 'P'), c.runs, std::string(c.runs.size(), 'C'));
        const bool changes = c.expected != c.runs;
        // The arguments are the new text, its byte position in the stored text, its length in
        // UTF-16 units and its location in units. Each case inserts at byte 0, because only the
        // effect of the location on the runs is compared.
        t.insertText("xy", 0, 2, c.location);
        EXPECT_EQ(lengths(t.characterStyleRunLengths()), c.expected);
        EXPECT_EQ(lengths(t.paragraphStyleRunLengths()), c.expected);
        EXPECT_EQ(t.text().size(), text.size() + (changes ? 2 : 0));
        EXPECT_EQ(t.needsRedraw(), changes);
    }
    LayerText t = makeText("abc", {3}, "P", {3}, "C");
    // Byte position 4 lies past the three-byte text and throws. The runs must not have grown by
    // then, or they would no longer match the unchanged text.
    EXPECT_THROW(t.insertText("x", 4, 1, 1), std::out_of_range);
    EXPECT_EQ(t.text(), "abc");
    EXPECT_EQ(lengths(t.characterStyleRunLengths()), std::vector<int>{3});
}

TEST(LayerText, DeleteText) {
    LayerText middle = makeText("aaabbbccc", {9}, "P", {3, 3, 3}, "ABC");
    // The first pair is the byte range in the stored text, the second the same range in UTF-16
    // units. Units 3 to 6 are exactly run B, which is dropped together with its sheet instead of
    // staying as an empty run.
    middle.deleteText(3, 6, 3, 6);
    EXPECT_EQ(middle.text(), "aaaccc");
    EXPECT_EQ(lengths(middle.characterStyleRunLengths()), (std::vector<int>{3, 3}));
    EXPECT_EQ(names(middle, false), "AC");
    EXPECT_TRUE(middle.needsRedraw());

    LayerText all = makeText("aaabbb", {3, 3}, "PQ", {3, 3}, "AB");
    // Deleting everything still leaves one run of length 0 with the first sheet, so text typed
    // afterwards has a style.
    all.deleteText(0, 6, 0, 6);
    EXPECT_EQ(all.text(), "");
    EXPECT_EQ(lengths(all.characterStyleRunLengths()), std::vector<int>{0});
    EXPECT_EQ(names(all, false), "A");
    EXPECT_EQ(lengths(all.paragraphStyleRunLengths()), std::vector<int>{0});
    EXPECT_EQ(names(all, true), "P");

    LayerText paragraphs = makeText("ab\\rcd\\r", {3, 3}, "PQ", {6}, "C");
    // Removing the break at unit 2 joins two paragraphs. The first run shrinks from 3 to 2 and
    // takes in the 3 units of the second, giving 5 under the first sheet, P.
    paragraphs.deleteText(2, 3, 2, 3);
    EXPECT_EQ(paragraphs.text(), "abcd\r");
    EXPECT_EQ(lengths(paragraphs.paragraphStyleRunLengths()), std::vector<int>{5});
    EXPECT_EQ(names(paragraphs, true), "P");
    EXPECT_EQ(paragraphs.paragraphAdjustments().size(), 1u);

    // Nothing emptied and no break removed: a short adjustments list keeps
    // its length; once runs are dropped, every kept run has an entry.
    LayerText inside = makeText("aaabbbccc", {3, 3, 3}, "PQR", {9}, "C");
    inside.deleteText(1, 2, 1, 2);
    EXPECT_EQ(lengths(inside.paragraphStyleRunLengths()), (std::vector<int>{2, 3, 3}));
    EXPECT_TRUE(inside.paragraphAdjustments().empty());
    // The runs are now 2, 3 and 3, so units 2 to 5 are exactly the run of Q. It goes, and R must
    // keep its own sheet.
    inside.deleteText(2, 5, 2, 5);
    EXPECT_EQ(lengths(inside.paragraphStyleRunLengths()), (std::vector<int>{2, 3}));
    EXPECT_EQ(names(inside, true), "PR");
    EXPECT_EQ(inside.paragraphAdjustments().size(), 2u);

    LayerText nothing = makeText("abc", {3}, "P", {3}, "C");
    // An empty range and a negative unit start are both ignored entirely, without asking for a
    // redraw.
    nothing.deleteText(1, 1, 1, 1);
    nothing.deleteText(0, 1, -1, 1);
    EXPECT_EQ(nothing.text(), "abc");
    EXPECT_FALSE(nothing.needsRedraw());
    EXPECT_THROW(nothing.deleteText(5, 6, 1, 2), std::out_of_range);
    EXPECT_EQ(lengths(nothing.characterStyleRunLengths()), std::vector<int>{3});
    // A byte end past the text is cut to the text's end, so bytes 1 to 3 go and only the first
    // letter remains.
    nothing.deleteText(1, 99, 1, 3);
    EXPECT_EQ(nothing.text(), "a");
}

TEST(LayerText, RunLookups) {
    // Location 0 yields the first run even when that run is empty.
    EXPECT_EQ(makeText("aaaaa", {5}, "P", {0, 5}, "AB").characterStyleAtLocation(0), 0);
    // The character runs add up to 10 although the text has 7 units: lookups go by the run lengths
    // alone. Location 5 ends run 0 and belongs to it, 6 is in run 1, and 11 lies past both.
    const LayerText t = makeText("aaaaaaa", {3, 4}, "PQ", {5, 5}, "AB");
    EXPECT_EQ(t.characterStyleAtLocation(5), 0);
    EXPECT_EQ(t.characterStyleAtLocation(6), 1);
    EXPECT_EQ(t.characterStyleAtLocation(11), -1);
    EXPECT_EQ(t.paragraphStyleStartLocation(1), 3);
    // The two lookups treat a bad index differently: the start is -1, while the end is clamped, to
    // 0 below the first run and to the total length past the last.
    EXPECT_EQ(t.paragraphStyleStartLocation(2), -1);
    EXPECT_EQ(t.paragraphStyleStartLocation(-1), -1);
    EXPECT_EQ(t.paragraphStyleEndLocation(1), 7);
    EXPECT_EQ(t.paragraphStyleEndLocation(-1), 0);
    EXPECT_EQ(t.paragraphStyleEndLocation(2), 7);

    struct Case {
        int start;
        int end;
        std::deque<int> expected;
    };
    // With two runs of 5, the selection 3-7 lists only run 0, although it reaches into run 1
    // without getting to its end at 10. A selection within one run, such as 6-8, lists that run.
    // The empty selection 5-5 lists run 1, whereas characterStyleAtLocation gives run 0 for
    // location 5.
    for (const Case& c : {Case{3, 7, {0}}, Case{0, 10, {0, 1}}, Case{6, 8, {1}}, Case{5, 5, {1}}}) {
        SCOPED_TRACE(testing::Message() << c.start << "-" << c.end);
        // The entry already in the list must survive, since the call appends and does not clear.
        std::deque<int> list{9};
        t.characterStylesAtSelection(c.start, c.end, list);
        std::deque<int> expected{9};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(list, expected);
    }
}

TEST(LayerText, FontsAndSheetReplacement) {
    LayerText t;
    EXPECT_EQ(t.fontSetGetOrCreateFont("Arial-Regular"), 0);
    // Font names are matched by exact case. The other spelling is therefore added as index 1, and
    // asking for it again finds that entry instead of adding a third.
    EXPECT_EQ(t.fontSetGetOrCreateFont("arial-regular"), 1);
    EXPECT_EQ(t.fontSet().size(), 2u);
    EXPECT_EQ(t.fontSetGetOrCreateFont("arial-regular"), 1);

    LayerText runs = makeText("abcdef", {3, 3}, "PQ", {6}, "C"); // no adjustments at all
    auto sheet = std::make_shared<ParagraphStyleSheet>("N");
    // The sheet is stored as the same object, not a copy. The adjustments passed with it are
    // dropped, because the list has no entry for this run and replacing a sheet does not extend
    // it.
    EXPECT_TRUE(runs.setParagraphStyleSheet(1, sheet, std::make_shared<Adjustments>()));
    EXPECT_EQ(runs.paragraphStyleSheets()[1], sheet);
    EXPECT_TRUE(runs.paragraphAdjustments().empty());
    EXPECT_FALSE(runs.setParagraphStyleSheet(2, sheet, nullptr));
    EXPECT_FALSE(runs.setCharacterStyleSheet(-1, std::make_shared<CharacterStyleSheet>()));
    EXPECT_TRUE(runs.setCharacterStyleSheet(0, std::make_shared<CharacterStyleSheet>("Z")));
    EXPECT_EQ(names(runs, false), "Z");
    // Replacing sheets does not raise the redraw flag, so a caller that needs a redraw has to set
    // it.
    EXPECT_FALSE(runs.needsRedraw());
}

TEST(LayerTextRuns, GetOrCreateAtSelection) {
    struct Case {
        const char* name;
        std::vector<int> runs;
        int start;
        int end;
        int result;
        std::vector<int> after;
    };
    // The result is the index of a single run that covers exactly the selection, made by cutting
    // and joining where needed. For 2-5 over runs 3 and 7, the last unit of the first and the
    // first two of the second become one run of 3, leaving 2, 3, 5. An empty selection inside a
    // run inserts a run of length 0; on a boundary, or with an end past the last run, the result
    // is -1 and the runs stay as they were.
    const Case cases[] = {
        {"inside one run", {10}, 2, 4, 1, {2, 2, 6}},
        {"empty selection inside a run", {10}, 3, 3, 1, {3, 0, 7}},
        {"empty selection on a boundary", {3, 7}, 3, 3, -1, {3, 7}},
        {"beyond the last run", {10}, 8, 12, -1, {10}},
        {"exact run", {3, 7}, 3, 10, 1, {3, 7}},
        {"across a boundary", {3, 7}, 2, 5, 1, {2, 3, 5}},
        {"whole runs from the start", {3, 3, 4}, 0, 6, 0, {6, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayerText t = makeText("aaaaaaaaaa", c.runs, std::string(c.runs.size(), 'P'), c.runs,
                               std::string("ABC").substr(0, c.runs.size()));
        const auto before = t.characterStyleSheets();
        EXPECT_EQ(t.characterStyleGetOrCreateAtSelection(c.start, c.end), c.result);
        EXPECT_EQ(lengths(t.characterStyleRunLengths()), c.after);
        EXPECT_EQ(t.characterStyleSheets().size(), c.after.size());
        EXPECT_EQ(t.paragraphStyleGetOrCreateAtSelection(c.start, c.end), c.result);
        EXPECT_EQ(lengths(t.paragraphStyleRunLengths()), c.after);
        // The list started empty, so this shows that the paragraph call fills it to one entry per
        // run, even where it returns -1 and cuts nothing.
        EXPECT_EQ(t.paragraphAdjustments().size(), c.after.size());
    }
    LayerText t = makeText("aaaaaaaaaa", {10}, "P", {10}, "A");
    const auto original = t.characterStyleSheets()[0];
    t.characterStyleGetOrCreateAtSelection(2, 4);
    const auto& sheets = t.characterStyleSheets();
    // The first piece keeps the original sheet object, while the later pieces get copies of their
    // own. Without that, setting the size of the middle run would also change its neighbours,
    // which must stay at 48.
    EXPECT_EQ(sheets[0], original);
    EXPECT_NE(sheets[1], sheets[0]);
    EXPECT_NE(sheets[2], sheets[1]);
    sheets[1]->setFontSize(10);
    EXPECT_EQ(sheets[0]->fontSize(), 48.0f);
    EXPECT_EQ(sheets[2]->fontSize(), 48.0f);
    EXPECT_EQ(names(t, false), "AAA");
}

TEST(LayerTextRuns, GetOrSplitAtSelection) {
    LayerText t = makeText("aaaaaaaaaa", {10}, "P", {10}, "A");
    std::deque<int> list;
    t.characterStyleGetOrSplitAtSelection(2, 4, list);
    EXPECT_EQ(lengths(t.characterStyleRunLengths()), (std::vector<int>{2, 2, 6}));
    EXPECT_EQ(list, std::deque<int>{1});
    list.clear();
    // Both cuts already exist, so the second call splits nothing and reports the same run.
    t.characterStyleGetOrSplitAtSelection(2, 4, list);
    EXPECT_EQ(list, std::deque<int>{1});
    list.clear();
    // An end past the last run is accepted here, unlike in characterStyleGetOrCreateAtSelection:
    // 5-20 over 10 units cuts once at 5 and lists the tail.
    t.paragraphStyleGetOrSplitAtSelection(5, 20, list);
    EXPECT_EQ(lengths(t.paragraphStyleRunLengths()), (std::vector<int>{5, 5}));
    EXPECT_EQ(list, std::deque<int>{1});
    EXPECT_EQ(t.paragraphAdjustments().size(), 2u);
}

TEST(LayerTextRuns, MergeDuplicateParagraphs) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<int> runs;
        const char* sheets;
        std::vector<int> after;
        const char* afterSheets;
    };
    // Neighbouring runs are joined when their sheets are equal and the first does not end with a
    // break. In "abcd\r" with runs 2 and 3, unit 2 is inside the paragraph, so they become 5. In
    // the last case the boundary at unit 2 falls between the halves of the emoji, after the
    // accented letter; that is not a break, so the runs become 4.
    const Case cases[] = {
        {"one paragraph in two runs", "abcd\\r", {2, 3}, "PP", {5}, "P"},
        {"two paragraphs stay apart", "ab\\rcd\\r", {3, 3}, "PP", {3, 3}, "PP"},
        {"different sheets stay apart", "abcd\\r", {2, 3}, "PQ", {2, 3}, "PQ"},
        {"last piece's sheet wins", "abcd", {2, 2, 0}, "PPP", {4}, "P"},
        {"empty text keeps one empty run", "", {0}, "P", {0}, "P"},
        // Locations count UTF-16 units: the emoji is two, so the break sits at unit 3.
        {"break after a surrogate pair", "\\uD83D\\uDE00\\rab", {3, 2}, "PP", {3, 2}, "PP"},
        {"no break inside a surrogate pair", "\\u00e9\\uD83D\\uDE00\\r", {2, 2}, "PP", {4}, "P"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayerText t = makeText(c.text, c.runs, c.sheets, {0}, "C");
        t.mergeDuplicateParagraphs();
        EXPECT_EQ(lengths(t.paragraphStyleRunLengths()), c.after);
        EXPECT_EQ(names(t, true), c.afterSheets);
        // The list holds one adjustment per remaining run even when nothing was joined, although
        // makeText supplied none.
        EXPECT_EQ(t.paragraphAdjustments().size(), c.after.size());
    }
}

TEST(LayerTextRuns, SplitParagraphsOnBreaks) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<int> runs;
        const char* sheets;
        std::vector<int> after;
        const char* afterSheets;
    };
    // Each paragraph gets one run that includes its break, and text after the last break gets a
    // run too. The sheet is that of the run holding the break: with runs 4 and 2, the second
    // paragraph begins under P, but its break at unit 5 lies in Q, so all of it takes Q. A lone
    // line feed also ends a paragraph, and CR LF stays together, giving 4 and 2.
    const Case cases[] = {
        {"one run over two paragraphs", "ab\\rcd\\r", {6}, "P", {3, 3}, "PP"},
        {"break decides the sheet", "ab\\rcd\\r", {4, 2}, "PQ", {3, 3}, "PQ"},
        {"text after the last break", "ab\\rcd", {5}, "P", {3, 2}, "PP"},
        {"CR LF is one break", "ab\\r\\ncd", {6}, "P", {4, 2}, "PP"},
        {"no break keeps the text in a run", "abc", {3}, "Q", {3}, "Q"},
        {"surrogate pairs count two units", "\\uD83D\\uDE00\\n\\u6F22", {4}, "P", {3, 1}, "PP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayerText t = makeText(c.text, c.runs, c.sheets, {0}, "C");
        t.splitParagraphsOnBreaks();
        EXPECT_EQ(lengths(t.paragraphStyleRunLengths()), c.after);
        EXPECT_EQ(names(t, true), c.afterSheets);
    }
}

// Accented, CJK and emoji text keeps text and runs in step through editing,
// JSON and engine data.
TEST(LayerTextUnicode, RunsCountUtf16Units) {
    const std::string e = "\xC3\xA9";             // é: 2 bytes, 1 unit
    const std::string kanji = "\xE6\xBC\xA2";     // 漢: 3 bytes, 1 unit
    const std::string smile = "\xF0\x9F\x98\x80"; // 😀: 4 bytes, 2 units
    LayerText t;
    t.insertText(e + kanji, 0, 2, 0);
    // The byte position is 5 (2 + 3 bytes), but the location is 2 units. Using one number for both
    // would put the text or the run change in the wrong place.
    t.insertText(smile, static_cast<int>(t.text().size()), 2, 2);
    EXPECT_EQ(t.text(), e + kanji + smile);
    EXPECT_EQ(lengths(t.characterStyleRunLengths()), std::vector<int>{4});
    // There is only run 0, so index 1 is clamped and gives the total length.
    EXPECT_EQ(t.paragraphStyleEndLocation(1), 4);

    const int run = t.characterStyleGetOrCreateAtSelection(2, 4); // the emoji
    ASSERT_EQ(run, 1);
    auto bold = std::make_shared<CharacterStyleSheet>();
    bold->setFauxBold(true);
    t.setCharacterStyleSheet(run, bold);

    std::string json;
    t.streamOut(json);
    EXPECT_NE(json.find(e + kanji + smile), std::string::npos); // UTF-8 written as is
    LayerText back;
    back.streamIn(json);
    EXPECT_EQ(back, t);
    EXPECT_EQ(back.text(), t.text());
    EXPECT_EQ(lengths(back.characterStyleRunLengths()), (std::vector<int>{2, 2}));
    // Run 0 ends at location 2, so location 3, in the middle of the emoji, belongs to the bold
    // run.
    EXPECT_TRUE(back.characterStyleSheets()[back.characterStyleAtLocation(3)]->fauxBold());

    // The emoji is bytes 5 to 9 and units 2 to 4. Its run empties and is dropped, which leaves the
    // first run of 2.
    back.deleteText(static_cast<int>((e + kanji).size()), static_cast<int>(back.text().size()), 2, 4);
    EXPECT_EQ(back.text(), e + kanji);
    EXPECT_EQ(lengths(back.characterStyleRunLengths()), std::vector<int>{2});

    // Escaped JSON input decodes to the same UTF-8.
    LayerText escaped;
    escaped.streamIn(R"({"engine":{"text":"\u00e9\u6f22\ud83d\ude00"}})");
    EXPECT_EQ(escaped.text(), e + kanji + smile);
}

TEST(LayerTextUnicode, ImportedEngineDataMatchesItsRuns) {
    // UTF-16 text as a type layer holds it: é 漢 😀 CR x CR, runs in units.
    const std::u16string units = u"\u00e9\u6f22\U0001F600\rx\r";
    // The string opens with the byte order mark FE FF, so the loop writes the high byte of each
    // unit first.
    std::string token("(\xFE\xFF", 3);
    for (char16_t u : units) {
        token += static_cast<char>(u >> 8);
        token += static_cast<char>(u & 0xFF);
    }
    token += ")";
    const std::string data = "<<\n/EngineDict\n<<\n/Editor\n<<\n/Text " + token +
                             "\n>>\n/ParagraphRun\n<<\n/RunArray [\n<<\n/ParagraphSheet\n<<\n/Properties\n<<\n"
                             "/Zone 1\n>>\n>>\n>>\n<<\n/ParagraphSheet\n<<\n/Properties\n<<\n/Zone 1\n>>\n>>\n>>\n]\n"
                             "/RunLengthArray [ 5 2 ]\n>>\n/StyleRun\n<<\n/RunArray [\n<<\n/StyleSheet\n<<\n"
                             "/StyleSheetData\n<<\n/FontSize 10\n>>\n>>\n>>\n<<\n/StyleSheet\n<<\n/StyleSheetData\n"
                             "<<\n/FontSize 20\n>>\n>>\n>>\n]\n/RunLengthArray [ 2 5 ]\n>>\n>>\n>>\n";
    LayerText t = imported(data);
    EXPECT_EQ(t.text(), "\xC3\xA9\xE6\xBC\xA2\xF0\x9F\x98\x80\rx"); // the closing CR is not text
    t.mergeDuplicateParagraphs();
    // Equal sheets, but the second run starts after a break: they stay apart.
    EXPECT_EQ(lengths(t.paragraphStyleRunLengths()), (std::vector<int>{5, 2}));
    // Location 2 is the end of the first run and takes its size, while location 3 is already in
    // the second run.
    EXPECT_EQ(t.characterStyleSheets()[t.characterStyleAtLocation(2)]->fontSize(), 10.0f);
    EXPECT_EQ(t.characterStyleSheets()[t.characterStyleAtLocation(3)]->fontSize(), 20.0f);
    std::string json;
    t.streamOut(json);
    LayerText back;
    back.streamIn(json);
    EXPECT_EQ(back, t);
}

// Characters typed at the very start of an imported text take the style of
// its first run, and the style shown there is that run's: the file's runs
// are the text's only runs.
TEST(LayerTextUnicode, TypingAtTheStartOfAnImportedTextKeepsItsStyle) {
    // The length is given explicitly because the literal contains zero bytes and would otherwise
    // stop at the first one, after three bytes.
    const std::string text("(\xFE\xFF\0H\0i\0\r)", 10);
    const std::string data = "<<\n/EngineDict\n<<\n/Editor\n<<\n/Text " + text +
                             "\n>>\n"
                             "/ParagraphRun\n<<\n/RunArray [\n<<\n/ParagraphSheet\n<<\n/Properties\n<<\n"
                             "/Justification 2\n>>\n>>\n>>\n]\n/RunLengthArray [ 2 ]\n>>\n/StyleRun\n<<\n"
                             "/RunArray [\n<<\n/StyleSheet\n<<\n/StyleSheetData\n<<\n/FontSize 30\n>>\n>>\n>>\n]\n"
                             "/RunLengthArray [ 2 ]\n>>\n>>\n>>\n";
    LayerText t = imported(data);
    ASSERT_EQ(t.text(), "Hi");
    const float fileSize = t.characterStyleSheets()[t.characterStyleAtLocation(2)]->fontSize();
    ASSERT_EQ(fileSize, 30.0f);
    // Location 0 finds whichever run comes first, so an extra empty run ahead of the imported one
    // would show its own size here instead of 30.
    EXPECT_EQ(t.characterStyleSheets()[t.characterStyleAtLocation(0)]->fontSize(), fileSize);
    t.insertText("A", 0, 1, 0);
    EXPECT_EQ(t.text(), "AHi");
    EXPECT_EQ(lengths(t.characterStyleRunLengths()), std::vector<int>{3});
    EXPECT_EQ(t.characterStyleSheets()[t.characterStyleAtLocation(1)]->fontSize(), fileSize);
    EXPECT_EQ(lengths(t.paragraphStyleRunLengths()), std::vector<int>{3});
}

TEST(LayerText, ARecordWithoutRunsGetsOneOverItsText) {
    struct Case {
        const char* what;
        const char* engine;
        std::vector<int> characterRuns, paragraphRuns;
    } cases[] = {
        {"no run lists", R"({"text":"Hi \u00e9\ud83d\ude00"})", {6}, {6}},
        {"empty run lists",
         R"({"text":"Hi","styleRunArray":[],"styleRunLengthArray":[],)"
         R"("paragraphRunStyleSheet":[],"paragraphRunLengthArray":[]})",
         {2},
         {2}},
        {"only paragraph runs", R"({"text":"abc","paragraphRunLengthArray":[3]})", {3}, {3}},
        {"an empty text", R"({"text":""})", {0}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayerText t;
        t.streamIn(std::string(R"({"engine":)") + c.engine + "}");
        EXPECT_EQ(lengths(t.characterStyleRunLengths()), c.characterRuns);
        EXPECT_EQ(lengths(t.paragraphStyleRunLengths()), c.paragraphRuns);
        // A run made for the whole text needs its sheet and adjustments as well; "only paragraph
        // runs" supplies a length without any sheet, and the counts must still agree.
        EXPECT_EQ(t.characterStyleSheets().size(), t.characterStyleRunLengths().size());
        EXPECT_EQ(t.paragraphStyleSheets().size(), t.paragraphStyleRunLengths().size());
        EXPECT_EQ(t.paragraphAdjustments().size(), t.paragraphStyleRunLengths().size());
        // Typed text belongs to the run, and a style can be given to it.
        const int end = c.characterRuns[0];
        // In the first case the byte position is 9 while `end` is 6 units, since the accented
        // letter takes two bytes and the emoji four. The run then grows from 6 to 8.
        t.insertText("xy", int(t.text().size()), 2, end);
        EXPECT_EQ(lengths(t.characterStyleRunLengths()), std::vector<int>{end + 2});
        EXPECT_EQ(lengths(t.paragraphStyleRunLengths()), std::vector<int>{c.paragraphRuns[0] + 2});
        EXPECT_GE(t.characterStyleGetOrCreateAtSelection(end, end + 2), 0);
    }
}

TEST(LayerText, HostileJsonIsHarmless) {
    // More runs than sheets, negative lengths, deep nesting: no crash, and
    // editing still works.
    LayerText t;
    t.streamIn(R"({"engine":{"text":"abcdef","paragraphRunStyleSheet":[],"paragraphRunLengthArray":[2,2,2],)"
               R"("styleRunArray":[{}],"styleRunLengthArray":[3,-1,4]}})");
    // These calls cut, drop and join runs by index, so they would reach past the shorter sheet
    // lists unless reading had evened them out.
    t.characterStyleGetOrCreateAtSelection(1, 2);
    t.paragraphStyleGetOrCreateAtSelection(1, 5);
    t.deleteText(0, 3, 0, 3);
    t.mergeDuplicateParagraphs();
    t.splitParagraphsOnBreaks();
    EXPECT_EQ(t.paragraphStyleSheets().size(), t.paragraphStyleRunLengths().size());
    EXPECT_EQ(t.characterStyleSheets().size(), t.characterStyleRunLengths().size());

    std::string deep = R"({"engine":{"gridInfo":)";
    for (int i = 0; i < 200000; ++i) {
        deep += "[";
    }
    LayerText d;
    // A reader that recursed once per bracket could exhaust the stack at this depth. The brackets
    // are never closed, so the text must also stay equal to a new one.
    d.streamIn(deep);
    EXPECT_EQ(d, LayerText());
    // This nesting is balanced, so depth is tested in well-formed input as well. The name is an
    // array, not a string, and the result must be one font with the default name.
    std::string deepValid =
        R"({"resources":{"fontSet":[{"name":)" + std::string(100000, '[') + std::string(100000, ']') + "}]}}";
    d.streamIn(deepValid);
    EXPECT_EQ(d.fontSet().size(), 1u);
    EXPECT_EQ(d.fontSet()[0]->name(), "Arial-Regular");
}

} // namespace

// A text layer's record as the program writes it, every number in turn
// made huge, negative or past a float (run lengths, sizes, indexes into
// the fonts), and the record cut anywhere: the text reads what is there,
// its runs cover its text, in memory in proportion to the record.
TEST(LayerTextJson, HugeNumbersAndCutRecordsCostWhatTheRecordHolds) {
    std::string valid;
    // The paragraph runs 10 + 7 and the character runs 4 + 13 both cover the 17 units of the text,
    // so the starting record is consistent before it is altered.
    makeText("Two lines\\rof text", {10, 7}, "ab", {4, 13}, "cd").streamOut(valid);
    ASSERT_FALSE(valid.empty());
    const auto read = [](const std::string& b) {
        LayerText t;
        t.streamIn(b);
        // The bounds tie the result to the size of the input: a huge run length must not produce
        // text or runs that the record has no bytes for.
        EXPECT_LE(t.text().size(), b.size());
        // An empty record still has one run of each kind.
        EXPECT_LE(t.characterStyleRunLengths().size() + t.paragraphStyleRunLengths().size(), b.size() + 2);
        EXPECT_FALSE(t.characterStyleRunLengths().empty());
        EXPECT_FALSE(t.paragraphStyleRunLengths().empty());
    };
    EXPECT_GT(inflateEveryNumber("text layer", valid, read, true), 0);
    // The cuts begin with length 0, so the empty record is read too and must still end up with one
    // run of each kind.
    for (size_t n = 0; n < valid.size(); n += 7) read(valid.substr(0, n));
}
