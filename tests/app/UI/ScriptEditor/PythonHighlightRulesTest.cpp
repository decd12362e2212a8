// The Python colouring: the rules' outcome character by character, then the
// same result as the straightforward search with QRegExp over every line of
// Debian's Python standard library.
#include "QRegExpPythonHighlighter.h"
#include "UI/ScriptEditor/PythonHighlightRules.h"
#include <QDirIterator>
#include <QFile>
#include <QRegExp>
#include <QStringList>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

using namespace PythonHighlightRules;

namespace {

// One letter per style, '.' unpainted.
char letter(Style style) {
    // The letter sits at the style's enum value, so this string has to keep the order of Style: a
    // style added in the middle shifts every expectation after it. Unpainted is answered before
    // the lookup.
    static const char letters[] = "koBbsLcSn!hepy";
    return style == Unpainted ? '.' : letters[style];
}

// Turns highlightLine's style vector into one letter per UTF-16 unit, so "a == b" comes back as
// "..oo..". The optional state receives the line's end state, which the caller hands back as
// previous for the next line.
std::string paint(const QString& text, int previous, int* state = nullptr) {
    std::vector<Style> styles;
    const int end = highlightLine(text, previous, styles);
    if (state) *state = end;
    std::string out;
    for (Style s : styles) out += letter(s);
    return out;
}

QStringList standardLibraryFiles() {
    QStringList files;
    QDirIterator it("/usr/lib/python3.11", {"*.py"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    // Directory iteration has no fixed order; sorting makes the sample of every 97th file the same
    // on each run.
    files.sort();
    return files;
}

// A file that cannot be opened yields no lines, so it drops out of the comparison without failing
// it; the line totals checked by the tests catch a wholesale loss.
QStringList fileLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Lines as a text document splits them into blocks.
    QString text = QString::fromUtf8(file.readAll());
    // The pair goes first: replacing single carriage returns before it would turn "a\r\nb" into
    // three lines with an empty one in the middle.
    text.replace("\r\n", "\n").replace('\r', '\n');
    return text.split('\n');
}

} // namespace

TEST(PythonHighlightRules, HasTheRulesInTheirOrder) {
    // Fatal, because the fixed indices below would read past the end of a shorter list.
    ASSERT_EQ(rules().size(), 221u);
    EXPECT_EQ(rules().front().pattern, "\\band\\b");
    // Where several rules match at one position the earlier one wins, so the fixed indices pin
    // precedence as well as content.
    EXPECT_EQ(rules()[31].pattern, "=");
    EXPECT_EQ(rules()[31 + 7].pattern, "\\+");
    EXPECT_EQ(rules().back().pattern, "#[^\\n]*");
    EXPECT_EQ(rules()[211].pattern, "(b|B|br|Br|bR|BR|rb|rB|Rb|RB)\"[^\"\\\\]*(\\\\.[^\"\\\\]*)*\"");
    for (const Rule& rule : rules()) EXPECT_FALSE(rule.firstCharacters.isEmpty()) << rule.pattern.toStdString();
}

TEST(PythonHighlightRules, PaintsEachCharacterByTheFirstRuleMatchingThere) {
    struct Case {
        const char* text;
        const char* painted;
    };
    // Expectations count UTF-16 units, not bytes: the accented word takes two bytes for its fourth
    // letter but one mark. The underscore counts as a word character, so "if_x" holds no keyword
    // and the 1 in "_1" is no number.
    const Case cases[] = {
        {"if_x = 1", ".....o.n"},
        {"a == b", "..oo.."},
        {"1.5", "n.n"},
        {"0x1F", "nnnn"},
        {"1e5 +2", "nnn.on"},
        {"__init__", "hhhhhhhh"},
        {"__import__", "hhhhhhhhhh"},
        {"_name", "ppppp"},
        {"_", "S"},
        {"self.x", "SSSS.."},
        {"print(len(x))", "BBBBBbBBBb.bb"},
        {"None True", "kkkk.kkkk"},
        {"except ValueError:", "kkkkkk.eeeeeeeeeeb"},
        {"'#x' # 'q'", "ssss.ccccc"},
        {"\"a\\\"b\" x", "ssssss.."},
        {"b'x' B\"y\" rb'z'", "yyyy.yyyy.yyyyy"},
        {"u'x' r'x'", "ssss.ssss"},
        {"f'x'", ".sss"},
        {"? $", "!.!"},
        {"x **= 2", "..ooo.n"},
        {"d = {'k': [1, 2]}", "..o.bsssb.bnb.nbb"},
        {"caf\xC3\xA9_1 = 2", ".......o.n"},
        // A combining mark belongs to the word before it: no boundary there.
        {"self\xDB\xA3 x", "......."},
        {"_\xCC\x81", "pp"},
        // A character beyond 16 bits is two units, neither a letter.
        {"\xF0\x9D\x91\xA5self", "..SSSS"},
        {"_x\xF0\x9D\x91\xA5", "pp.."},
    };
    for (const Case& c : cases) EXPECT_EQ(paint(QString::fromUtf8(c.text), -1), c.painted) << c.text;
}

// A string continued from the line before is painted from column 0 to its closing quotes: "end'''
// + 1" gets six L's, then the plus and the number are coloured as usual.
TEST(PythonHighlightRules, TripleQuotedStringsCarryTheirStateDownTheLines) {
    struct Step {
        const char* text;
        const char* painted;
        int state;
    };
    const std::vector<std::vector<Step>> documents = {
        // Opened and closed on one line: the run reaches three past the close.
        {{"x = '''abc''' + y", "..o.LLLLLLLLLLLL.", Outside}},
        {{"s = '''open", "..o.LLLLLLL", InsideSingle},
         {"middle # x", "LLLLLLLLLL", InsideSingle},
         {"end''' + 1", "LLLLLL.o.n", Outside},
         {"z", ".", Outside}},
        // Double quotes inside an open apostrophe string are not looked at.
        {{"'''", "LLL", InsideSingle}, {"x \"\"\" y", "LLLLLLL", InsideSingle}, {"'''", "LLL", Outside}},
        {{"t = \"\"\"doc", "..o.LLLLLL", InsideDouble}, {"\"\"\"", "LLL", Outside}},
    };
    for (const auto& document : documents) {
        // Each document starts at -1, the state Qt reports before a first block, so an open string
        // in one document cannot leak into the next.
        int state = -1;
        for (const Step& step : document) {
            int end = 0;
            EXPECT_EQ(paint(QString::fromUtf8(step.text), state, &end), step.painted) << step.text;
            EXPECT_EQ(end, step.state) << step.text;
            state = end;
        }
    }
}

TEST(PythonHighlightRules, CurlyBracesArePaintedThoughQRegExpRejectsTheirPatterns) {
    EXPECT_FALSE(QRegExp("{").isValid());
    EXPECT_FALSE(QRegExp("}").isValid());
    EXPECT_EQ(paint("{}", -1), "bb");
    for (const Rule& rule : rules()) {
        // Other patterns must compile in QRegExp: an invalid one never matches, and the reference
        // would then leave its text unpainted without any error.
        if (rule.pattern != "{" && rule.pattern != "}") {
            EXPECT_TRUE(QRegExp(rule.pattern).isValid()) << rule.pattern.toStdString();
        }
    }
}

TEST(PythonHighlightRules, RememberingSearchesGivesTheSearchAtEachPosition) {
    // The reference below relies on this on every file; here the plain
    // search at every position checks it on a few.
    const QStringList files = standardLibraryFiles();
    // Without this an empty or missing library folder would leave the loops nothing to compare.
    ASSERT_GT(files.size(), 500);
    QRegExpHighlighter reference;
    int lines = 0;
    // The line cap is looked at between files only, so the file that crosses 3000 is still read to
    // its end.
    for (int f = 0; f < files.size() && lines < 3000; f += 97) {
        // Both searches carry their own state, so a wrong end state shows up in the following
        // lines too.
        int plainState = -1, rememberedState = -1;
        for (const QString& text : fileLines(files[f])) {
            std::vector<Style> plain, remembered;
            plainState = reference.line(text, plainState, plain, false);
            rememberedState = reference.line(text, rememberedState, remembered, true);
            ASSERT_EQ(plain, remembered) << files[f].toStdString() << ": " << text.toStdString();
            ++lines;
        }
    }
    EXPECT_GT(lines, 1000);
}

TEST(PythonHighlightRules, EqualsTheQRegExpSearchOnEveryStandardLibraryFile) {
    const QStringList files = standardLibraryFiles();
    ASSERT_GT(files.size(), 500);
    // Hands out the files: the atomic increment gives each index to exactly one thread, and a
    // thread ends once its index is past the list.
    std::atomic<int> nextFile{0};
    std::atomic<long> lines{0};
    std::mutex failuresMutex;
    std::vector<std::string> failures;
    auto work = [&] {
        // One reference per thread, as QRegExp keeps the last match inside itself. highlightLine,
        // by contrast, is called from four threads at once and must cope with that.
        QRegExpHighlighter reference;
        for (int f = nextFile++; f < files.size(); f = nextFile++) {
            int ours = -1, theirs = -1, number = 0;
            for (const QString& text : fileLines(files[f])) {
                ++number;
                std::vector<Style> a, b;
                ours = highlightLine(text, ours, a);
                theirs = reference.line(text, theirs, b, true);
                // QRegExp cannot compile the brace patterns "{" and "}", so
                // there those stay unpainted; here they are braces.
                for (size_t k = 0; k < a.size(); ++k) {
                    const QChar c = text[static_cast<qsizetype>(k)];
                    // Only braces painted as Brace are reset. One inside a string or comment has
                    // another style there and is still compared.
                    if (a[k] == Brace && (c == '{' || c == '}')) a[k] = Unpainted;
                }
                // A differing end state counts even when the colours agree, since it would affect
                // the next line.
                if (a != b || ours != theirs) {
                    std::lock_guard<std::mutex> lock(failuresMutex);
                    auto letters = [](const std::vector<Style>& styles) {
                        std::string out;
                        for (Style s : styles) out += letter(s);
                        return out;
                    };
                    failures.push_back(files[f].toStdString() + ":" + std::to_string(number) + ": " +
                                       text.toStdString() + "\n ours:    " + letters(a) + "\n QRegExp: " + letters(b));
                    // One wrong state can spoil the rest of a file, so the first difference ends
                    // it. That also makes the size of failures a count of files.
                    break;
                }
            }
            lines += number;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back(work);
    // After the joins no thread writes any more, so failures is read below without the lock.
    for (std::thread& thread : threads) thread.join();
    EXPECT_GT(lines.load(), 200000);
    // The streamed message is evaluated only when the check fails, so front() is not reached on an
    // empty vector.
    EXPECT_TRUE(failures.empty()) << failures.size() << " files differ, first " << failures.front();
}
