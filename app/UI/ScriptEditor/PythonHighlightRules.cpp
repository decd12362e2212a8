/*
 * Decides the style of every character in one line of Python. The word lists are expanded into an
 * ordered rule list, which is compiled once into regular expressions and an index by first
 * character. highlightLine() walks the line with that index, then lets matchMultiline() paint
 * triple-quoted strings over the result and work out the state for the next line. The tables are
 * built on first use and only read afterwards; rule indexes tie them together, so the order of the
 * list must stay the same in all of them.
 */
#include "UI/ScriptEditor/PythonHighlightRules.h"
#include <QRegularExpression>
#include <algorithm>

namespace PythonHighlightRules {

// The array follows the order of the Style enum, so a new style needs its name at the same place.
// Unpainted (-1) and StyleCount give an empty string.
const char* styleName(Style style) {
    static const char* const names[StyleCount] = {"keyword",    "operator", "builtins", "brace",   "string",
                                                  "stringlong", "comment",  "special",  "numbers", "bugs",
                                                  "hackish",    "except",   "private",  "bytes"};
    return style >= 0 && style < StyleCount ? names[style] : "";
}

// Plain words, matched whole. "print" stands among the builtins instead and is painted as one.
const QStringList& keywords() {
    static const QStringList words{"and",    "assert", "break", "class",   "continue", "def",  "del",    "elif",
                                   "else",   "except", "exec",  "finally", "for",      "from", "global", "if",
                                   "import", "in",     "is",    "lambda",  "not",      "or",   "pass",   "raise",
                                   "return", "try",    "while", "yield",   "None",     "True", "False"};
    return words;
}

// These are pattern fragments, not plain text, so characters with a meaning in regular expressions
// are escaped. "=" stands before "==" and wins at its position; "==" is then painted as two
// matches of the same style, which looks the same.
const QStringList& operators() {
    static const QStringList words{
        "=",      "==",   "!=", "<",    "<=", ">",  ">=",  "\\+", "-", "\\*", "/",  "//", "%",
        "\\*\\*", "\\+=", "-=", "\\*=", "/=", "%=", "\\^", "\\|", "&", "~",   ">>", "<<"};
    return words;
}

// Pattern fragments again, each for a single character; separators such as the colon and comma
// share the style of the brackets.
const QStringList& braces() {
    static const QStringList words{":", ";", ",", "@", "{", "}", "\\(", "\\)", "\\[", "\\]"};
    return words;
}

// "__import__" also fits the Hackish rule, which comes earlier in the rule list and therefore
// decides its style.
const QStringList& builtins() {
    static const QStringList words{
        "abs",      "divmod",     "input",  "open",       "staticmethod", "all",         "enumerate", "int",
        "ord",      "str",        "any",    "eval",       "isinstance",   "pow",         "sum",       "basestring",
        "execfile", "issubclass", "print",  "super",      "bin",          "file",        "iter",      "property",
        "tuple",    "bool",       "filter", "len",        "range",        "type",        "bytearray", "float",
        "list",     "raw_input",  "unichr", "callable",   "format",       "locals",      "reduce",    "unicode",
        "chr",      "frozenset",  "long",   "reload",     "vars",         "classmethod", "getattr",   "map",
        "repr",     "xrange",     "cmp",    "globals",    "max",          "reversed",    "zip",       "compile",
        "hasattr",  "memoryview", "round",  "__import__", "complex",      "hash",        "min",       "set",
        "apply",    "delattr",    "help",   "next",       "setattr",      "buffer",      "dict",      "hex",
        "object",   "slice",      "coerce", "dir",        "id",           "oct",         "sorted",    "intern"};
    return words;
}

// The words are matched whole, so "Warning" does not paint the end of "UserWarning", and the order
// within the list does not matter.
const QStringList& exceptions() {
    static const QStringList words{"BaseException",
                                   "SystemExit",
                                   "KeyboardInterrupt",
                                   "GeneratorExit",
                                   "Exception",
                                   "StopIteration",
                                   "ArithmeticError",
                                   "FloatingPointError",
                                   "OverflowError",
                                   "ZeroDivisionError",
                                   "AssertionError",
                                   "AttributeError",
                                   "BufferError",
                                   "EOFError",
                                   "ImportError",
                                   "LookupError",
                                   "IndexError",
                                   "KeyError",
                                   "MemoryError",
                                   "NameError",
                                   "UnboundLocalError",
                                   "OSError",
                                   "BlockingIOError",
                                   "ChildProcessError",
                                   "ConnectionError",
                                   "BrokenPipeError",
                                   "ConnectionAbortedError",
                                   "ConnectionRefusedError",
                                   "ConnectionResetError",
                                   "FileExistsError",
                                   "FileNotFoundError",
                                   "InterruptedError",
                                   "IsADirectoryError",
                                   "NotADirectoryError",
                                   "PermissionError",
                                   "ProcessLookupError",
                                   "TimeoutError",
                                   "ReferenceError",
                                   "RuntimeError",
                                   "NotImplementedError",
                                   "SyntaxError",
                                   "IndentationError",
                                   "TabError",
                                   "SystemError",
                                   "TypeError",
                                   "ValueError",
                                   "UnicodeError",
                                   "UnicodeDecodeError",
                                   "UnicodeEncodeError",
                                   "UnicodeTranslateError",
                                   "Warning",
                                   "DeprecationWarning",
                                   "PendingDeprecationWarning",
                                   "RuntimeWarning",
                                   "SyntaxWarning",
                                   "UserWarning",
                                   "FutureWarning",
                                   "ImportWarning",
                                   "UnicodeWarning",
                                   "BytesWarning",
                                   "ResourceWarning"};
    return words;
}

namespace {

// The order of the calls is the priority: at a given position the first rule that matches wins.
// Moving a block changes the colours wherever two rules fit the same text.
std::vector<Rule> buildRules() {
    std::vector<Rule> list;
    auto words = [&list](const QStringList& source, const QString& pattern, Style style) {
        for (const QString& word : source) {
            // An operator or brace pattern may start with an escaping backslash.
            const QChar first = word.size() > 1 && word[0] == '\\' ? word[1] : word[0];
            // The first character must be right, since a rule is tried only at positions holding
            // one of its first characters. For the fragment "\+=" it is the plus sign, not the
            // backslash.
            list.push_back({QString(pattern).replace("%1", word), style, QString(first)});
        }
    };
    words(keywords(), "\\b%1\\b", Keyword);
    words(operators(), "%1", Operator);
    words(braces(), "%1", Brace);
    words(exceptions(), "\\b%1\\b", Except);
    // Must come before Private, whose pattern also fits names such as "__init__". A name like
    // "__x", without the closing underscores, falls through to Private.
    list.push_back({"\\b__[\\w_]+__\\b", Hackish, "_"});
    list.push_back({"\\b_[\\w_]+\\b", Private, "_"});
    words(builtins(), "\\b%1\\b", Builtins);
    // Private needs at least one more character after the underscore, so a lone "_" gets this far.
    list.push_back({"\\b_\\b", Special, "_"});
    list.push_back({"\\bself\\b", Special, "s"});
    // The operators come earlier in the list, so in "x-5" the minus is painted as an operator and
    // the number starts at 5.
    const QString digitsAndSigns = "+-0123456789";
    // The body is a run of ordinary characters, followed by any number of escaped characters with
    // their own runs. An escaped quote therefore does not end the string: 'it\'s' is one match. A
    // string without its closing quote does not match at all.
    const QString bytes = "(b|B|br|Br|bR|BR|rb|rB|Rb|RB)'[^'\\\\]*(\\\\.[^'\\\\]*)*'";
    const QString string = "[uUrR]?'[^'\\\\]*(\\\\.[^'\\\\]*)*'";
    // Swapping the quotes in the pattern gives the double-quoted twin. Bytes rules come before
    // String rules, but they need a b in the prefix, so r'x' fails here and is taken by the String
    // rule.
    list.push_back({QString(bytes).replace('\'', '"'), Bytes, "bBrR"});
    list.push_back({bytes, Bytes, "bBrR"});
    list.push_back({QString(string).replace('\'', '"'), String, "uUrR\""});
    list.push_back({string, String, "uUrR'"});
    // The closing word boundary keeps this rule from taking the 0 of "0x1F" or the 1 of "1e5";
    // those fall through to the two rules below.
    list.push_back({"\\b[+-]?[0-9]+[lL]?\\b", Numbers, digitsAndSigns});
    list.push_back({"\\b[+-]?0[xX][0-9A-Fa-f]+[lL]?\\b", Numbers, digitsAndSigns});
    list.push_back({"\\b[+-]?[0-9]+(?:\\.[0-9]+)?(?:[eE][+-]?[0-9]+)?\\b", Numbers, digitsAndSigns});
    list.push_back({"\\?", Bugs, "?"});
    list.push_back({"\\$", Bugs, "$"});
    // Runs to the end of the line. A "#" inside a closed string does not start a comment, because
    // the scan has already jumped behind that string.
    list.push_back({"#[^\\n]*", Comment, "#"});
    return list;
}

// The rules' word characters are letters, numbers, marks and the
// underscore, one UTF-16 unit each, as QRegExp counts them: PCRE's \w
// leaves marks out, and it takes a character beyond the 16-bit range (two
// units, neither a letter to QRegExp) as one letter. So \w and \b are
// spelled out for the compiled expressions.
QString perlPattern(QString pattern) {
    static const QString word = QStringLiteral("(?:(?![\\x{10000}-\\x{10FFFF}])[\\p{L}\\p{N}\\p{M}_])");
    // Matches between two positions where exactly one side is a word character. At the start or
    // end of the line the missing side counts as no word character, because the lookaround finds
    // nothing there.
    static const QString boundary = "(?:(?<=" + word + ")(?!" + word + ")|(?<!" + word + ")(?=" + word + "))";
    // \w appears in the rules only as "[\w_]".
    pattern.replace(QStringLiteral("[\\w_]"), word);
    // The text put in for the word class contains no "\b", so the second replacement touches only
    // the boundaries of the rule itself.
    pattern.replace(QStringLiteral("\\b"), boundary);
    return pattern;
}

// The expressions, compiled once, and for each ASCII character the rules
// (in order) whose match may begin with it: a position is tried only
// against those.
struct Compiled {
    // Both this and atBoundary are indexed by the rule's place in rules().
    std::vector<QRegularExpression> expressions;
    // Whether the rule's match must begin at a word boundary: tested before
    // the expression runs.
    std::vector<bool> atBoundary;
    std::vector<std::vector<int>> byFirstCharacter = std::vector<std::vector<int>>(128);
};

const Compiled& compiled() {
    static const Compiled table = [] {
        Compiled result;
        const std::vector<Rule>& list = rules();
        for (size_t r = 0; r < list.size(); ++r) {
            QRegularExpression expression(perlPattern(list[r].pattern));
            // Compiles the pattern now instead of during the first lines that are highlighted.
            expression.optimize();
            result.expressions.push_back(expression);
            // Asks the rule's original pattern: the expanded one no longer starts with "\b".
            result.atBoundary.push_back(list[r].pattern.startsWith(QStringLiteral("\\b")));
            // Rules are added in ascending order, so each character's list keeps their priority.
            // The list for "_" starts with Hackish, then Private, then "__import__", then the lone
            // underscore.
            for (QChar c : list[r].firstCharacters)
                if (c.unicode() < 128) result.byFirstCharacter[c.unicode()].push_back(static_cast<int>(r));
        }
        return result;
    }();
    return table;
}

// Paints the triple-quoted strings of `delimiter` in the line; returns
// whether the line ends inside one. The painted run of a string that
// opened on this line reaches `add` characters past its closing delimiter.
bool matchMultiline(const QString& text, const QString& delimiter, int previousState, int state, int& current,
                    std::vector<Style>& styles) {
    const int n = static_cast<int>(text.size());
    const int size = static_cast<int>(delimiter.size());
    int start = 0;
    int add = 0;
    // A line that begins inside this kind of string is painted from its first character, and the
    // closing delimiter is searched from there. Otherwise the string starts at its opening
    // delimiter, and `add` moves the search past it so that the opening is not taken for the
    // closing. Without an opening, `start` is -1 and nothing is painted.
    if (previousState != state) {
        start = static_cast<int>(text.indexOf(delimiter));
        add = size;
    }
    while (start >= 0) {
        const int end = static_cast<int>(text.indexOf(delimiter, start + add));
        int length = 0;
        // True exactly when a closing delimiter was found: indexOf() gives -1 otherwise, and a hit
        // lies at start + add or later.
        if (end >= add) {
            length = end - start + size + add;
            current = Outside;
        } else {
            // The string stays open. For the line '''doc, six characters long, start is 0 and
            // length is 6 - 0 + 3 = 9; the loop below cuts that back to 6.
            current = state;
            length = n - start + add;
        }
        // `add` can push the length past the end of the line, so the upper limit protects the
        // style array.
        for (int k = start; k < std::min(n, start + length); ++k) styles[static_cast<size_t>(k)] = StringLong;
        // A start beyond the end of the text makes indexOf() return -1, which ends the loop.
        start = static_cast<int>(text.indexOf(delimiter, start + length));
    }
    return current == state;
}

} // namespace

const std::vector<Rule>& rules() {
    static const std::vector<Rule> list = buildRules();
    return list;
}

// Works in two passes: the rules paint the line as if it stood alone, then triple-quoted strings
// overwrite what lies inside them. The caller must hand the returned state to the next line, or
// strings spanning lines lose their colour.
int highlightLine(const QString& text, int previousState, std::vector<Style>& styles) {
    const std::vector<Rule>& list = rules();
    const Compiled& table = compiled();
    const int n = static_cast<int>(text.size());
    // Clears whatever the vector held, so a caller may reuse it.
    styles.assign(static_cast<size_t>(n), Unpainted);
    // Must agree with the word class in perlPattern(), because this test rules out expressions
    // before they run. Surrogate halves are not letters here either.
    auto isWord = [&text](int k) {
        const QChar c = text[k];
        return c.isLetterOrNumber() || c.isMark() || c == QLatin1Char('_');
    };
    for (int i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        // No rule begins with a character outside ASCII. Such characters are still painted when a
        // match that began earlier covers them, as in a string.
        if (c >= 128) continue;
        // Keeps the "in" of "login" from being tried as a keyword: both "g" and "i" are word
        // characters, so there is no boundary.
        const bool boundary = (i > 0 && isWord(i - 1)) != isWord(i);
        for (int r : table.byFirstCharacter[c]) {
            if (table.atBoundary[static_cast<size_t>(r)] && !boundary) continue;
            // The match is anchored at i; otherwise the search would run on and an earlier rule
            // could win with text further along. The whole line is passed, not the part from i, so
            // that the lookbehinds can see the character before.
            const QRegularExpressionMatch match = table.expressions[static_cast<size_t>(r)].match(
                text, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (!match.hasMatch()) continue;
            const int p = static_cast<int>(match.capturedStart(0));
            const int l = static_cast<int>(match.capturedLength(0));
            // An empty match would set i back by one, and the loop would visit the same position
            // for ever.
            if (l <= 0) continue;
            for (int k = p; k < p + l; ++k) styles[static_cast<size_t>(k)] = list[static_cast<size_t>(r)].style;
            // Stops on the last painted character; the loop's increment moves on to the one behind
            // it.
            i = p + l - 1;
            break;
        }
    }
    // `current` stays Outside unless a pass leaves a string open. The double-quote pass is skipped
    // when an apostrophe string is still open at the end, so its state cannot be overwritten.
    int current = Outside;
    if (!matchMultiline(text, "'''", previousState, InsideSingle, current, styles))
        matchMultiline(text, "\"\"\"", previousState, InsideDouble, current, styles);
    return current;
}

} // namespace PythonHighlightRules
