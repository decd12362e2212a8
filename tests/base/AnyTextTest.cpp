/*
 * Checks the Any text format in both directions: strings are parsed and compared with values built
 * in code, values are written out and compared with exact text, and some are parsed back to show
 * nothing was lost. The last tests put AnyTableReader on top of parsed tables, where it tracks
 * which keys were consumed and converts values to typed fields. Each test builds its own values,
 * and only SaveAndLoad touches the disk. PrintTo sits in namespace G3D because gtest finds it by
 * argument-dependent lookup.
 */
#include "G3D/Any.h"
#include "G3D/AnyTableReader.h"
#include "G3D/Color3.h"
#include "G3D/Color4.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/PhysicsFrameSpline.h"
#include "G3D/Vector4.h"
#include <gtest/gtest.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include "TempDir.h"

using namespace G3D;

namespace G3D {
// Readable failures.
void PrintTo(const Any& a, std::ostream* os) { *os << a.unparse(); }
} // namespace G3D

TEST(AnyParse, ScalarsAndComments) {
    // The string case pins two escape rules: \x takes exactly two hex digits, so \x41B reads as
    // "AB", and \0 is a real character in the middle. The expected string therefore needs its
    // explicit length of 34, as a plain literal would stop at the nul. An overflowing 1e400
    // becomes infinity rather than an error.
    const struct {
        const char* text;
        Any expected;
    } cases[] = {
        {"42", Any(42)},
        {"-3.5e2", Any(-350.0)},
        {"+.25", Any(0.25)},
        {"0x1F", Any(31)},
        {"-0X10", Any(-16)},
        {"1e400", Any(double(INFINITY))},
        {"true", Any(true)},
        {"false", Any(false)},
        {"nil", Any()},
        {"// leading comment\n  7 /* trailing */", Any(7)},
        {"/* a\n multi-line * comment */ \"x\"", Any("x")},
        {R"("tab\tquote\" back\\ nl\n hex\x41B nul\0end")",
         Any(std::string("tab\tquote\" back\\ nl\n hexAB nul\0end", 34))},
    };
    for (const auto& c : cases) EXPECT_EQ(Any::parse(c.text), c.expected) << c.text;

    EXPECT_EQ(Any::parse("inf").number(), INFINITY);
    EXPECT_EQ(Any::parse("-inf").number(), -INFINITY);
    // NaN compares unequal even to itself, so it can't go in the table of cases above.
    EXPECT_TRUE(std::isnan(Any::parse("nan").number()));
}

TEST(AnyParse, ArraysTablesAndNames) {
    const Any a = Any::parse(R"(
        CFrame::fromXYZYPRDegrees(1, 2, 3, 45,)   // trailing comma is fine
    )");
    EXPECT_EQ(a.type(), Any::ARRAY);
    EXPECT_EQ(a.name(), "CFrame::fromXYZYPRDegrees");
    // The trailing comma adds no fifth element, while a doubled comma is an error (see the cases
    // of the next test but one line of thought: "(1,, 2)").
    EXPECT_EQ(a.size(), 4);
    EXPECT_EQ(Any::parse("()").size(), 0);
    EXPECT_EQ(Any::parse("[1, [2, 3]]")[1][1].number(), 3.0);

    // Mixes the accepted spellings: entries end in a semicolon or a comma, a colon may stand for
    // the equals sign, and a quoted key may hold characters a bare one can't.
    const Any t = Any::parse(R"(Entity {
        zeta = 1;
        alpha = "two",
        "{1234-uuid}" = Vector3(1, 2, 3);
        middle : { inner = nil; };
    })");
    EXPECT_EQ(t.name(), "Entity");
    ASSERT_EQ(t.size(), 4);
    // File order, not sorted.
    EXPECT_EQ(t.table()[0].first, "zeta");
    EXPECT_EQ(t.table()[1].first, "alpha");
    EXPECT_EQ(t.table()[2].first, "{1234-uuid}");
    EXPECT_EQ(t.table()[3].first, "middle");
    EXPECT_EQ(t["{1234-uuid}"].name(), "Vector3");
    EXPECT_TRUE(t["middle"]["inner"].isNil());
    EXPECT_EQ(Any::parse("{}").type(), Any::TABLE);
}

TEST(AnyParse, ErrorsNameFileLineAndCharacter) {
    const struct {
        const char* text;
        int64 line, character;
    } cases[] = {
        {"(1, 2", 1, 6},
        {"{\n  a = 1\n  b = 2 }", 3, 3},
        {"{ a = 1; a = 2 }", 1, 10},
        {"\n\n  \"open", 3, 3},
        {"/* never closed", 1, 1},
        {"Vector3 1", 1, 1},
        {"bareword", 1, 1},
        {"1.2.3", 1, 1},
        {"1 2", 1, 3},
        {"\"bad \\q escape\"", 1, 8},
        {"", 1, 1},
        {"(1,, 2)", 1, 4},
    };
    for (const auto& c : cases) {
        try {
            Any::parse(c.text, "scene.Any");
            // Non-fatal, so the remaining cases still run.
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const ParseError& e) {
            EXPECT_EQ(e.filename, "scene.Any") << c.text;
            EXPECT_EQ(e.line, c.line) << c.text << ": " << e.message;
            EXPECT_EQ(e.character, c.character) << c.text << ": " << e.message;
            EXPECT_FALSE(e.message.empty());
        }
    }
}

TEST(AnyParse, NestingIsBounded) {
    auto nested = [](int n) { return std::string(size_t(n), '(') + std::string(size_t(n), ')'); };
    // The limit is inclusive: exactly kMaxParseDepth levels parse, and one more throws.
    EXPECT_NO_THROW(Any::parse(nested(Any::kMaxParseDepth)));
    EXPECT_THROW(Any::parse(nested(Any::kMaxParseDepth + 1)), ParseError);
    // Far deeper input must end in an exception too, not in an exhausted stack.
    EXPECT_THROW(Any::parse(std::string(100000, '[')), ParseError);
    EXPECT_THROW(Any::parse(std::string(100000, '{')), ParseError);
}

TEST(AnyUnparse, LayoutIndentAndLineEnds) {
    Any t(Any::TABLE, "Entity");
    t["sceneLabel"] = "Box \"A\"";
    t["frame"] = CFrame::fromXYZYPRDegrees(1, 2, 3, 90).toAny();
    Any inner(Any::TABLE);
    inner["visible"] = true;
    inner["nothing"] = Any();
    t["flags"] = inner;
    t["empty"] = Any(Any::TABLE, "Things");
    t["1st key"] = 0.1f;
    // Keys keep insertion order, and "1st key" is quoted because it starts with a digit. The float
    // 0.1f prints as 0.1 rather than with the extra digits of its double value, and the frame
    // leaves out its zero pitch and roll.
    EXPECT_EQ(t.unparse(), "Entity {\r\n"
                           "    sceneLabel = \"Box \\\"A\\\"\";\r\n"
                           "    frame = CFrame::fromXYZYPRDegrees(1, 2, 3, 90);\r\n"
                           "    flags = {\r\n"
                           "        visible = true;\r\n"
                           "        nothing = nil;\r\n"
                           "    };\r\n"
                           "    empty = Things {};\r\n"
                           "    \"1st key\" = 0.1;\r\n"
                           "}\r\n");
}

TEST(AnyUnparse, LongArraysWrapBeforeEightyColumns) {
    Any a(Any::ARRAY, "Matrix4");
    for (int i = 0; i < 16; ++i) a.append(Any(1000.125 * (i + 1)));
    Any t(Any::TABLE);
    t["transformWithAVeryLongKeyName"] = a;
    Any nested(Any::ARRAY, "List");
    for (int i = 0; i < 4; ++i) nested.append(a);
    t["nested"] = nested;
    const std::string text = t.unparse();
    size_t start = 0, lines = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        // Must be fatal: with end at npos, start would wrap round to 1 and the loop would never
        // finish.
        ASSERT_NE(end, std::string::npos);
        EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
        // A line feed without its carriage return would be hidden inside a line.
        EXPECT_EQ(text.substr(start, end - start).find('\n'), std::string::npos);
        start = end + 2;
        ++lines;
    }
    EXPECT_GT(lines, 6u);
    EXPECT_EQ(Any::parse(text), t);
}

TEST(AnyUnparse, ValueFormsRoundTrip) {
    PhysicsFrameSpline spline;
    spline.append(0.0f, PhysicsFrame(CFrame::fromXYZYPRDegrees(1, 2, 3, 10, 20, 30)));
    spline.append(0.5f, PhysicsFrame(CFrame(Vector3(4, 5, 6))));
    spline.setCyclic(true);

    Any t(Any::TABLE, "Everything");
    t["v2"] = Vector2(0.5f, -2).toAny();
    t["v3"] = Vector3(1e-7f, 3.25f, 1e20f).toAny("Point3");
    t["v4"] = Vector4(1, 2, 3, 4).toAny();
    t["c3"] = Color3(0.1f, 0.2f, 0.3f).toAny();
    t["c4"] = Color4(0.1f, 0.2f, 0.3f, 0.4f).toAny();
    t["frame"] = CFrame::fromXYZYPRDegrees(-1, 0.5f, 2, 33, -12, 7).toAny();
    t["spline"] = spline.toAny();
    t["odd string"] = std::string("ctl\x01\x7f\xc3\xa9 \r\n\t\\\"", 11);
    t["numbers"] = Any(Any::ARRAY);
    // Hard cases for number output: 1/3 needs 17 digits, and 5e-324 and 1.797e308 are the smallest
    // and largest positive doubles.
    for (double d : {0.1, 1.0 / 3.0, -0.0, 5e-324, 1.7976931348623157e308, 123456789012345.0})
        t["numbers"].append(Any(d));

    const Any back = Any::parse(t.unparse());
    EXPECT_EQ(back.unparse(), t.unparse());
    EXPECT_EQ(Vector2(back["v2"]), Vector2(0.5f, -2));
    // Written under the name Point3, yet Vector3 accepts it.
    EXPECT_EQ(Vector3(back["v3"]), Vector3(1e-7f, 3.25f, 1e20f));
    EXPECT_EQ(Vector4(back["v4"]), Vector4(1, 2, 3, 4));
    EXPECT_EQ(Color3(back["c3"]), Color3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(Color4(back["c4"]), Color4(0.1f, 0.2f, 0.3f, 0.4f));
    // Compared loosely because the angles pass through a rotation matrix and back.
    EXPECT_TRUE(CFrame(back["frame"]).fuzzyEq(CFrame::fromXYZYPRDegrees(-1, 0.5f, 2, 33, -12, 7), 1e-5f));
    const PhysicsFrameSpline s2(back["spline"]);
    EXPECT_TRUE(s2.cyclic());
    EXPECT_EQ(s2.time, spline.time);
    EXPECT_EQ(back["odd string"], t["odd string"]);
    // Doubles come back bit for bit.
    EXPECT_EQ(back["numbers"], t["numbers"]);
    // Equality treats -0.0 and 0.0 as the same, so the sign needs its own check.
    EXPECT_TRUE(std::signbit(back["numbers"][2].number()));
}

TEST(AnyFile, SaveAndLoad) {
    const quilltest::TempDir folder("quill-any-file");
    const std::filesystem::path dir = folder.path();
    const std::string path = (dir / "x.Scene.Any").string();
    Any t(Any::TABLE, "Scene");
    t["name"] = "x";
    t.save(path);
    std::ifstream f(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "Scene {\r\n    name = \"x\";\r\n}\r\n");
    const Any back = Any::fromFile(path);
    EXPECT_EQ(back, t);
    EXPECT_EQ(back.source(), path);
    EXPECT_EQ(back["name"].sourceLine(), 2);
    EXPECT_THROW(Any::fromFile((dir / "missing.Any").string()), ParseError);
    EXPECT_THROW(t.save((dir / "no-such-dir" / "y.Any").string()), ParseError);
}

TEST(AnyTableReader, MarksKeysAndReportsTheFirstUnread) {
    const Any t = Any::parse(
        R"(Entity { name = "n"; canChange = false; frame = Point3(1, 2, 3); extra = 1; more = 2 })", "e.Any");
    AnyTableReader r(t);
    std::string name;
    bool canChange = true;
    CFrame frame;
    float missing = 7.0f;
    EXPECT_TRUE(r.getIfPresent("name", name));
    EXPECT_TRUE(r.getIfPresent("canChange", canChange));
    // A bare Point3 is accepted as a frame with that translation.
    r.get("frame", frame);
    EXPECT_FALSE(r.getIfPresent("absent", missing));
    EXPECT_EQ(name, "n");
    EXPECT_FALSE(canChange);
    EXPECT_EQ(frame.translation, Vector3(1, 2, 3));
    // An absent key leaves the caller's default untouched.
    EXPECT_EQ(missing, 7.0f);
    try {
        r.verifyDone();
        ADD_FAILURE() << "verifyDone passed with unread keys";
    } catch (const ParseError& e) {
        // Both extra and more are unread here; the earlier one in the table is named.
        EXPECT_EQ(e.message, "Unread Any table key \"extra\"");
        EXPECT_EQ(e.filename, "e.Any");
        EXPECT_EQ(e.line, 1);
    }
    // Accounts for a key without reading its value; more is then accounted for by being read.
    r.markRead("extra");
    int more = 0;
    r.getIfPresent("more", more);
    EXPECT_NO_THROW(r.verifyDone());

    EXPECT_THROW(r.get("absent", missing), ParseError);
    EXPECT_THROW(r.getIfPresent("name", missing), ParseError) << "a string is no number";
    EXPECT_THROW(AnyTableReader(Any::parse("(1)")), ParseError);
}

TEST(AnyTableReader, IntegerFieldsRefuseNumbersTheyCannotHold) {
    const Any t = Any::parse("{ big = 1e30; notANumber = nan; negative = -1; fine = 42; small = -129 }");
    AnyTableReader r(t);
    int i = 5;
    unsigned u = 5;
    signed char c = 5;
    EXPECT_THROW(r.getIfPresent("big", i), ParseError);
    EXPECT_THROW(r.getIfPresent("notANumber", i), ParseError);
    EXPECT_THROW(r.getIfPresent("negative", u), ParseError);
    // -129 is one below the range of a signed char.
    EXPECT_THROW(r.getIfPresent("small", c), ParseError);
    // The refused reads left the target as it was.
    EXPECT_EQ(i, 5);
    EXPECT_TRUE(r.getIfPresent("fine", i));
    EXPECT_EQ(i, 42);
    float f = 0;
    // 1e30 is within float's range, though far beyond int's.
    EXPECT_TRUE(r.getIfPresent("big", f)) << "floats keep the plain conversion";
}
