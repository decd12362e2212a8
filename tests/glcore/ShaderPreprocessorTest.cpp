// The shader preprocessor on text alone: no GL context is needed until a
// program is built.
#include "G3D/System.h"
#include "G3D/TextInput.h"
#include "GLG3DCORE/Shader.h"
#include "GLG3DCORE/UniformTable.h"
#include "TempDir.h"
#include <gtest/gtest.h>
#include <fstream>

using G3D::Core::Shader;
using G3D::Core::UniformTable;

namespace {

// Binary mode keeps line feeds as written; a translated line ending would change the text the
// tests compare.
void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A shader with no stages, whose source-name tables the preprocessor uses.
std::shared_ptr<Shader> emptyShader() { return Shader::create(Shader::Specification()); }

struct Result {
    bool ok = false;
    std::string messages;
    Shader::StageSource source;
};

// The stage source is changed in place: the text goes in as source.code and comes out split into
// code, version line, extension lines and inserted code. Each call uses a fresh shader, so source
// indices start at 1 again. The folder is where quoted includes are looked up.
Result preprocess(const std::string& text, const std::string& sourceName = "<:Pixel:>",
                  const std::string& folder = "") {
    Result r;
    auto shader = emptyShader();
    r.source.code = text;
    r.source.sourceName = sourceName;
    // This stage number makes the inserted code define G3D_SHADER_STAGE as G3D_FRAGMENT_SHADER,
    // which a later test checks.
    r.ok = shader->preprocessStage(folder, r.source, r.messages, 35632);
    return r;
}

TEST(ShaderDirectives, FoundOnlyFirstOnTheirLineAndOutsideBlockComments) {
    struct Case {
        const char* word;
        const char* text;
        int start, expected;
    };
    // The result is the offset of the # sign, or -1. Spaces may stand before and after it, so "
    // \t#  include x" gives 3, and a lone carriage return also ends a line. Words match by their
    // start only: "include" finds #included and "for" finds #foreach, so code that looks for #for
    // loops must have dealt with #foreach first, and code that needs the exact word must check
    // further.
    const Case cases[] = {
        {"include", "#include \"a\"", 0, 0},
        {"include", "  \t#  include x", 0, 3},
        {"include", "x #include a", 0, -1},
        {"include", "// #include a", 0, -1},
        {"include", "/* open\n#include a */", 0, -1},
        {"include", "/* closed */\n#include a", 0, 13},
        {"include", "*/ stray\n#include a", 0, 9},
        {"include", "#include a\n#include b", 1, 11},
        {"include", "#included", 0, 0},
        {"for", "#foreach (a) in (1)", 0, 0},
        {"endfor", "#endforeach", 0, 0},
        {"foreach", "#for (int i = 0; i < 2; ++i)", 0, -1},
        {"line", "a\r#line 3 1", 0, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Shader::findPragma(c.word, c.text, c.start), c.expected) << c.word << " in " << c.text;
    }
    // The search runs backwards from the given offset. An offset past the end of the text, 30 in
    // 23 characters, is accepted, while offset 11 is just before the second directive and so finds
    // the first.
    EXPECT_EQ(Shader::findLastPragma("line", "#line 1 1\nx\n#line 5 2\ny", 30), 12);
    EXPECT_EQ(Shader::findLastPragma("line", "#line 1 1\nx\n#line 5 2\ny", 11), 0);
}

TEST(ShaderDirectives, LineAndFileCountFromTheLastLineDirective) {
    const std::string text = "#line 1 3\na\nb\n#x\n#line 40 7\nc\n#y";
    int line = 0, file = 0;
    Shader::lineAndFileAt(int(text.find("#x")), text, line, file);
    EXPECT_EQ(line, 4) << "the line after the one holding the position";
    EXPECT_EQ(file, 3);
    Shader::lineAndFileAt(int(text.find("#y")), text, line, file);
    EXPECT_EQ(line, 42);
    EXPECT_EQ(file, 7);
}

TEST(ShaderDirectives, LoopPairsNest) {
    const std::string text = "#for a\n#for b\n#endfor\n#endfor\n#for c\n";
    int begin = 0, end = 0;
    // The inner #endfor closes "#for b", so the outer loop ends at the second one.
    Shader::findPragmaPair("for", "endfor", text, 0, begin, end);
    EXPECT_EQ(begin, 0);
    EXPECT_EQ(end, int(text.find("#endfor\n#for c")));
    Shader::findPragmaPair("for", "endfor", text, end, begin, end);
    EXPECT_EQ(begin, int(text.find("#for c")));
    // An opening without a partner still sets begin, so the caller can report where the loop
    // starts; end is -1.
    EXPECT_EQ(end, -1);
}

TEST(ShaderVersionLine, TheHighestSupportedVersionUpTo330IsChosen) {
    struct Case {
        const char* line;
        const char* chosen;
        bool ok;
    };
    // The line lists alternatives joined by "or", each with its own profile word, and the profile
    // of the chosen one is kept: "450 or 330 core" becomes "330 core". If none is supported the
    // call returns false and the line falls back to plain 330. The fallback has no space after the
    // number, while a chosen version does.
    const Case cases[] = {
        {"#version 330\n", "#version 330 \n", true},
        {"#version 330 or 450\n", "#version 330 \n", true},
        {"#version 450 or 330 core\n", "#version 330 core \n", true},
        {"#version 150 compatibility or 330 core\n", "#version 330 core \n", true},
        {"#version 120\n", "#version 120 \n", true},
        {"#version 410\n", "#version 330\n", false},
        {"#version 460\n", "#version 330\n", false},
        {"#version 331\n", "#version 330\n", false},
    };
    for (const Case& c : cases) {
        // A copy, because the call rewrites its argument.
        std::string line = c.line;
        EXPECT_EQ(Shader::selectGLSLVersion(line), c.ok) << c.line;
        EXPECT_EQ(line, c.chosen) << c.line;
    }
}

TEST(ShaderPreprocessor, PlainTextGetsItsLineDirectiveAndTheInsertedCode) {
    const Result r = preprocess("void main() {}");
    ASSERT_TRUE(r.ok) << r.messages;
    // Even plain text gets a #line directive in front and a line feed at the end, so later steps
    // have a directive to count from.
    EXPECT_EQ(r.source.code, "#line 1 1\nvoid main() {}\n");
    EXPECT_EQ(r.source.versionLine, "#version 330\n");
    EXPECT_EQ(r.source.extensionLines, "");
    const std::string& inserted = r.source.insertedCode;
    // Calling rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(inserted.rfind("\n#define G3D_VERTEX_SHADER (35633)\n#define G3D_TESS_CONTROL_SHADER (36488)\n"
                             "#define G3D_TESS_EVALUATION_SHADER (0x8E87)\n",
                             0),
              0u);
    EXPECT_NE(
        inserted.find("#define G3D_COMPUTE_SHADER (37305)\n#define G3D_WINDOWS\n#define G3D_64BIT\n"
                      "#define G3D_SHADER_STAGE G3D_FRAGMENT_SHADER\n\n uniform mat4x3 g3d_WorldToObjectMatrix;\n"),
        std::string::npos);
    // The built-in uniforms end the inserted code, just before its closing comment.
    const std::string tail = " uniform sampler2D g3d_uniformRandom;\n\n// End of G3D::Shader inserted code\n";
    EXPECT_EQ(inserted.substr(inserted.size() - tail.size()), tail);
    size_t uniforms = 0;
    // The spaces around the word keep names that merely contain it, such as g3d_uniformRandom, out
    // of the count. Adding or removing a built-in uniform means changing the total below.
    for (size_t p = inserted.find(" uniform "); p != std::string::npos; p = inserted.find(" uniform ", p + 1)) {
        ++uniforms;
    }
    EXPECT_EQ(uniforms, 24u);
}

// What each directive turns into; the stage text is "<:Pixel:>", index 1.
TEST(ShaderPreprocessor, DirectivesBecomeCompilableText) {
    struct Case {
        const char* input;
        const char* code;
        const char* version;
        const char* extensions;
    };
    const Case cases[] = {
        {"#version 330 core\n#extension GL_A : enable\n#extension GL_B : require\nvoid main(){}",
         "#line 1 1\n\n\n\nvoid main(){}\n", "#version 330 core \n",
         "#extension GL_A : enable\n#extension GL_B : require\n"},
        // The #error line carries the number of the #expect line (1); the
        // text after it goes on at line 2.
        {"#expect COUNT \"number of taps\"\nx",
         "#line 1 1\n#line 0 1\n#ifndef COUNT\n#error Expected COUNT argument, number of taps\n#endif\n#line 2 1\nx\n",
         "#version 330\n", ""},
        {"a\n#expect TAPS\nb",
         "#line 1 1\na\n#line 1 1\n#ifndef TAPS\n#error Expected TAPS argument\n#endif\n#line 3 1\nb\n",
         "#version 330\n", ""},
        {"#foreach (a, b) in (1, 2), (3, 4)\nv$(a)=$(b);\n#endforeach\nend",
         "#line 1 1\n\n#line 2 1\nv1=2;\n#line 2 1\nv3=4;\n\nend\n", "#version 330\n", ""},
        // Bare names; a value is every token up to "," or ")", joined.
        {"#foreach x in (- 2), (p)\n$(x);\n#endforeach\n", "#line 1 1\n\n#line 2 1\n-2;\n#line 2 1\np;\n\n\n",
         "#version 330\n", ""},
        // The outer loop first, then the inner loop in each copy.
        {"#foreach o in (A), (B)\n#foreach i in (1), (2)\n$(o)$(i)\n#endforeach\n#endforeach\n",
         "#line 1 1\n\n#line 2 1\n\n#line 3 1\nA1\n#line 3 1\nA2\n\n#line 2 1\n\n#line 3 1\nB1\n#line 3 1\nB2\n\n\n\n",
         "#version 330\n", ""},
        // Directives inside a block comment stay as comment text.
        {"/* #version 450\n#include \"x\" */", "#line 1 1\n/* #version 450\n#include \"x\" */\n", "#version 330\n", ""},
    };
    for (const Case& c : cases) {
        const Result r = preprocess(c.input);
        EXPECT_TRUE(r.ok) << c.input << "\n" << r.messages;
        EXPECT_EQ(r.source.code, c.code) << c.input;
        EXPECT_EQ(r.source.versionLine, c.version) << c.input;
        EXPECT_EQ(r.source.extensionLines, c.extensions) << c.input;
    }
}

// A malformed directive names the file and the line it is on.
TEST(ShaderPreprocessor, MalformedDirectivesAreReportedWithFileAndLine) {
    // The expected text is only the start of the message. "#expectation X" is found because
    // directive words match by their start, and is then rejected; "(a, b) in (1)" fails because a
    // group must give a value for each name.
    const std::pair<const char*, const char*> cases[] = {
        {"a\n#expect\n", "<:Pixel:>(2): Malformed expect pragma. Use #expect SYMBOL_NAME \"optional description\"\n"},
        {"#expectation X\n", "<:Pixel:>(1): Malformed expect pragma."},
        {"x\ny\n#foreach a in (1)\nbody\n", "<:Pixel:>(3): No matching #endforeach found.\n"},
        {"#foreach (a, b) in (1)\nz\n#endforeach\n", "<:Pixel:>(1): Malformed #foreach directive: "},
        {"#foreach a (1)\nz\n#endforeach\n", "<:Pixel:>(1): Malformed #foreach directive: "},
        {"\n#include nope.glsl\n", "<:Pixel:>(2): Malformed #include directive: "},
        {"#include \"never closed\n", "<:Pixel:>(1): Malformed #include directive: "},
    };
    for (const auto& [input, message] : cases) {
        const Result r = preprocess(input);
        EXPECT_FALSE(r.ok) << input;
        EXPECT_EQ(r.messages.rfind(message, 0), 0u) << input << "\n" << r.messages;
        EXPECT_EQ(r.messages.back(), '\n');
    }
}

// Runs includes from real files in a temporary folder that also serves as the application data
// folder. The folder is a member, so it exists before SetUp and outlasts TearDown.
class ShaderIncludes : public ::testing::Test {
protected:
    void SetUp() override { G3D::System::setAppDataDir(dir.path()); }
    // The data folder is a setting of the whole process and must not go on naming a folder that is
    // about to vanish.
    void TearDown() override { G3D::System::setAppDataDir(""); }
    std::string file(const std::string& name, const std::string& text) {
        const std::string path = dir.file(name);
        write(path, text);
        return path;
    }
    // The same text goes to disk and to the preprocessor, with the full path as its source name,
    // so messages start with that path. The folder ends in a slash because file names are appended
    // to it directly.
    Result run(const std::string& mainText) {
        const std::string main = file("main.pix", mainText);
        return preprocess(mainText, main, dir.path() + "/");
    }
    quilltest::TempDir dir{"shader-includes"};
};

TEST_F(ShaderIncludes, NestedFilesAreSplicedBetweenLineDirectives) {
    file("common.glsl", "float f;\n#include \"inner.glsl\"\n");
    // There is no line feed at the end here, yet the following #line must start on a line of its
    // own.
    file("inner.glsl", "float g;");
    const Result r = run("#include \"common.glsl\"\nvoid main(){}\n");
    ASSERT_TRUE(r.ok) << r.messages;
    // Sources: main 1, common 2, inner 3. After each file the including
    // file goes on at the line of its #include, which is now empty.
    EXPECT_EQ(r.source.code, "#line 1 1\n#line 1 2\nfloat f;\n#line 1 3\nfloat g;\n#line 2 2\n\n#line 1 1\n\nvoid "
                             "main(){}\n\n");
}

TEST_F(ShaderIncludes, EachFileOnceAndASecondIncludeLeavesAnEmptySection) {
    file("z.glsl", "float z;\n");
    file("x.glsl", "#include \"z.glsl\"\nfloat x;\n");
    file("y.glsl", "#include \"z.glsl\"\nfloat y;\n");
    const Result r = run("#include \"x.glsl\"\n#include \"y.glsl\"\n");
    ASSERT_TRUE(r.ok) << r.messages;
    const std::string& code = r.source.code;
    // The first and the last match being at the same place means the text occurs once.
    EXPECT_EQ(code.find("float z;"), code.rfind("float z;"));
    EXPECT_NE(code.find("float y;"), std::string::npos);
    EXPECT_NE(code.find("#line 1 3\n\n#line 1 4\n"), std::string::npos) << "z again inside y: empty\n" << code;
}

TEST_F(ShaderIncludes, FilesThatIncludeEachOtherAreEachInsertedOnce) {
    file("x.glsl", "float x;\n#include \"y.glsl\"\n");
    file("y.glsl", "float y;\n#include \"x.glsl\"\n");
    // Here main is 1, x is 2 and y is 3. Without the check for files already inserted, x and y
    // would include each other without end.
    const Result r = run("#include \"x.glsl\"\nvoid main(){}\n");
    ASSERT_TRUE(r.ok) << r.messages;
    EXPECT_EQ(r.messages, "");
    const std::string& code = r.source.code;
    for (const char* text : {"float x;", "float y;"}) {
        ASSERT_NE(code.find(text), std::string::npos) << text << "\n" << code;
        EXPECT_EQ(code.find(text), code.rfind(text)) << text << "\n" << code;
    }
    // x inside y is met again: an empty section between two line directives.
    EXPECT_NE(code.find("#line 1 2\n\n#line 2 3\n"), std::string::npos) << code;
}

TEST_F(ShaderIncludes, MissingFilesAreReportedOnceAndTheRestIsStillSpliced) {
    file("there.glsl", "float there;\n");
    const Result r = run("\n#include \"gone.glsl\"\n#include \"there.glsl\"\n#include \"gone.glsl\"\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.messages, dir.file("main.pix") + "(2): #included file " + dir.path() + "/gone.glsl not found.\n");
    EXPECT_NE(r.source.code.find("float there;"), std::string::npos);
}

TEST_F(ShaderIncludes, AngleBracketsSearchTheDataFolders) {
    // The include names lib/tools.glsl, while the file sits under "shader" in the data folder, so
    // that subfolder is part of the search.
    file("shader/lib/tools.glsl", "float tool;\n");
    const Result r = run("#include <lib/tools.glsl>\n");
    ASSERT_TRUE(r.ok) << r.messages;
    EXPECT_NE(r.source.code.find("float tool;"), std::string::npos);
    const Result missing = run("#include <lib/none.glsl>\n");
    EXPECT_FALSE(missing.ok);
    // For angle brackets the message repeats the name as written; a missing quoted file is
    // reported with its full path.
    EXPECT_NE(missing.messages.find("(1): #included file lib/none.glsl not found."), std::string::npos)
        << missing.messages;
}

// "#for" loops unroll per macro set, with "$(" expressions of the variable.
TEST(ShaderLoops, ForLoopsUnrollWithTheirExpressions) {
    UniformTable args;
    args.setMacro("N", 3);
    args.setMacro("WORD", "three");
    struct Case {
        const char* input;
        const char* output;
    };
    // Loops are expanded from text that already has its #line directives. With N = 3 and k from 1,
    // the copies are "1", "0", "0.5" and then "2", "1", "1", so division is not integer division
    // and whole results print without a decimal point. A bound that cannot be read is no failure
    // of the call: an #error line goes into the text, so the GLSL compiler complains only if that
    // part is active. An unreadable start value counts as 0, which is why x0 still appears.
    const Case cases[] = {
        {"#line 1 1\n#for (int i = 0; i < 3; ++i)\nx$(i) y$(i*2) z$(i + 0.5) w$(j)\n#endfor\nend",
         "#line 1 1\n\n#line 2 1\nx0 y0 z0.5 w$(j)\n#line 2 1\nx1 y2 z1.5 w$(j)\n#line 2 1\nx2 y4 z2.5 "
         "w$(j)\n\nend"},
        {"#line 1 1\n#for (int k = 1; k < N; ++k)\n$(k)$(k-1)$(k/2)\n#endfor\n",
         "#line 1 1\n\n#line 2 1\n100.5\n#line 2 1\n211\n\n"},
        {"#line 1 1\n#for (int i = 0; i < MISSING; ++i)\nx\n#endfor\n",
         "#line 1 1\n\n\n#error Ill-formed FOR pragma, unable to parse endValue (MISSING) into integer literal\n\n"},
        {"#line 1 1\n#for (int i = WORD; i < 1; ++i)\nx$(i)\n#endfor\n",
         "#line 1 1\n\n\n#error Ill-formed FOR pragma, unable to parse initializer (WORD) into integer literal\n#line "
         "2 "
         "1\nx0\n\n"},
        {"#line 1 1\n#for (int i = 2; i < 2; ++i)\nx\n#endfor\n", "#line 1 1\n\n\n"},
        // The body's last expression keeps the line feed after it.
        {"#line 1 1\n#for (int i = 0; i < 2; ++i)\n$(i)\n#endfor", "#line 1 1\n\n#line 2 1\n0\n#line 2 1\n1\n\n"},
        {"#line 1 1\n#for (int i = 0; i < 2; ++i)\n#for (int j = 0; j < 2; ++j)\n$(i)$(j)\n#endfor\n#endfor\n",
         "#line 1 1\n\n#line 2 1\n\n#line 3 1\n00\n#line 3 1\n01\n\n#line 2 1\n\n#line 3 1\n10\n#line 3 1\n11\n\n\n"},
    };
    // Maps the source index in a #line directive to the name that messages use.
    const G3D::Table<int, std::string> names = {{1, "file.pix"}};
    for (const Case& c : cases) {
        // The text is expanded in place, so it has to be a copy of the input.
        std::string text = c.input, messages;
        EXPECT_TRUE(Shader::expandForPragmas(text, args, names, messages)) << c.input << "\n" << messages;
        EXPECT_EQ(text, c.output) << c.input;
    }
}

TEST(ShaderLoops, BrokenForLoopsFailWithFileAndLine) {
    // The header has one accepted form, with int, "<" and "++" before the name, so "<=", "i++" and
    // a missing int are refused. Errors inside the body are reported at the line of the #for, not
    // of the expression. The last loop would need 17 characters times 100 million, over a billion,
    // so its size must be refused rather than built.
    const std::pair<const char*, const char*> cases[] = {
        {"#line 1 1\nx\n#for (int i = 0; i < 2; ++i)\n", "file.pix(2): No matching #endfor found.\n"},
        {"#line 1 1\n#for (int i = 0; i <= 2; ++i)\n#endfor\n", "file.pix(1): Malformed #for directive: "},
        {"#line 1 1\n#for (int i = 0; i < 2; i++)\n#endfor\n", "file.pix(1): Malformed #for directive: "},
        {"#line 1 1\n#for (i = 0; i < 2; ++i)\n#endfor\n", "file.pix(1): Malformed #for directive: "},
        {"#line 1 1\n#for (int i = 0; i < 2; ++i)\n$(i % 2)\n#endfor\n",
         "file.pix(1): Malformed $( expression in #for loop: Expected +, -, /, or * inside $(i ...)\n"},
        {"#line 1 1\n#for (int i = 0; i < 2; ++i)\n$(i 2)\n#endfor\n",
         "file.pix(1): Malformed $( expression in #for loop: Expected symbol inside $(i ...)\n"},
        {"#line 1 1\n#for (int i = 0; i < 100000000; ++i)\nlong enough line\n#endfor\n",
         "file.pix(1): #for expands to more than"},
    };
    const G3D::Table<int, std::string> names = {{1, "file.pix"}};
    for (const auto& [input, message] : cases) {
        std::string text = input, messages;
        // An empty macro table is enough, since the loop bounds here are literals.
        EXPECT_FALSE(Shader::expandForPragmas(text, UniformTable(), names, messages)) << input;
        EXPECT_EQ(messages.rfind(message, 0), 0u) << input << "\n" << messages;
    }
}

TEST(ShaderLoops, IntegersFromLiteralsOrMacros) {
    UniformTable args;
    args.setMacro("COUNT", 7);
    args.setMacro("HEX", "0x10 rest");
    args.setMacro("REAL", "1.5");
    struct Case {
        const char* token;
        bool ok;
        int value;
    };
    // A name is looked up as a macro and only the first token of its value counts, so "0x10 rest"
    // gives 16. A real number is refused even if it is whole, as 2.0 shows, and so is a name
    // without a macro. The sign belongs to the number token, so -3 takes a single read.
    const Case cases[] = {{"12", true, 12},   {"-3", true, -3},   {"COUNT", true, 7}, {"HEX", true, 16},
                          {"REAL", false, 0}, {"NONE", false, 0}, {"2.0", false, 0}};
    for (const Case& c : cases) {
        G3D::TextInput ti(G3D::TextInput::FROM_STRING, c.token);
        int value = 0;
        EXPECT_EQ(Shader::integerFromToken(ti.read(), args, value), c.ok) << c.token;
        // After a failure the value is not part of what the test fixes.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.token;
        }
    }
}

// Leaving the expressions of other names untouched is what lets nested loops work: the outer pass
// replaces its own variable and the inner one finds its own still in place.
TEST(ShaderLoops, ExpressionsThatNameAnotherSymbolOrNeverCloseStayAsWritten) {
    EXPECT_EQ(Shader::substituteLoopValue("a$(b * 2)c $(i)", "i", 4), "a$(b * 2)c 4");
    EXPECT_EQ(Shader::substituteLoopValue("a$(i * 2", "i", 4), "a$(i * 2");
    // With i = 4 the first expression gives 3 and the second 4 / 3 = 1.33333, written directly
    // after each other.
    EXPECT_EQ(Shader::substituteLoopValue("$(i-1)$(i / 3)", "i", 4), "31.33333");
}

} // namespace
