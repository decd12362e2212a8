// The shader preprocessor: includes, loop directives, #expect guards,
// version and extension lines. Every splice writes "#line" directives with
// numeric source indices, so compiler messages can name the file again.
// Plain text work, shared by the canvas and the stage GL layers.
#include "GLG3D/ShaderPreprocessor.h"
#include "G3D/Array.h"
#include "G3D/FileNotFound.h"
#include "G3D/FileSystem.h"
#include "G3D/System.h"
#include "G3D/TextInput.h"
#include "G3D/debugAssert.h"
#include "G3D/fileutils.h"
#include "G3D/stringutils.h"
#include <map>
#include <vector>

namespace G3D {

namespace {

// Loops that would unroll into more text than this are refused: no shader
// needs it, and a runaway loop would stall the program.
constexpr size_t kMaxExpandedText = size_t(16) << 20;

const std::string& nameOfSource(const Table<int, std::string>& names, int index) {
    static const std::string unknown = "<unknown source>";
    const auto it = names.find(index);
    return it == names.end() ? unknown : it->second;
}

// The end of the line holding pos: its line feed, or the end of the text.
size_t lineEnd(const std::string& text, size_t pos) {
    const size_t e = text.find('\n', pos);
    return e == std::string::npos ? text.size() : e;
}

// Where the directive at pos starts its line: only blanks before it.
bool firstOnLine(const std::string& text, size_t pos) {
    for (size_t i = pos; i > 0; --i) {
        const char c = text[i - 1];
        if (c == '\n' || c == '\r') return true;
        if (c != ' ' && c != '\t') return false;
    }
    return true;
}

// "#", blanks, then the word (as a prefix of what follows).
bool namesWord(const std::string& text, size_t pos, const std::string& word) {
    size_t q = pos + 1;
    while (q < text.size() && (text[q] == ' ' || text[q] == '\t')) ++q;
    return text.compare(q, word.size(), word) == 0;
}

TextInput lineInput(const std::string& text, size_t pos) {
    return TextInput(TextInput::FROM_STRING, text.substr(pos, lineEnd(text, pos) + 1 - pos));
}

// The line of the directive at pos, as compiler messages count it.
void directiveLine(int pos, const std::string& text, int& line, int& file) {
    ShaderPreprocessor::lineAndFileAt(pos, text, line, file);
    --line;
}

std::string messageAt(const Table<int, std::string>& names, int pos, const std::string& text, const std::string& what) {
    int line = 0, file = 0;
    directiveLine(pos, text, line, file);
    return format("%s(%d): %s\n", nameOfSource(names, file).c_str(), line, what.c_str());
}

// A loop [begin, end) cut out of its text: what comes before it, its body
// led by a #line directive for the body's first line, and the text after
// the end directive's line.
struct LoopParts {
    std::string prefix, body, suffix;
    // Copies of the body that, with the rest, would pass the limit.
    bool tooLarge(const std::string& copies) const {
        return copies.size() + prefix.size() + suffix.size() > kMaxExpandedText;
    }
};

LoopParts cutLoop(const std::string& text, int begin, int end) {
    LoopParts parts;
    int line = 0, file = 0;
    ShaderPreprocessor::lineAndFileAt(begin, text, line, file);
    const size_t headerEnd = lineEnd(text, size_t(begin));
    parts.prefix = text.substr(0, size_t(begin));
    const size_t bodyStart = std::min(headerEnd + 1, text.size());
    parts.body = format("#line %d %d\n", line, file) +
                 (size_t(end) > bodyStart ? text.substr(bodyStart, size_t(end) - bodyStart) : "");
    const size_t afterEnd = text.find('\n', size_t(end));
    parts.suffix = afterEnd == std::string::npos ? "" : text.substr(afterEnd + 1);
    return parts;
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
        s.replace(p, from.size(), to);
}

} // namespace

// -- directive search ----------------------------------------------------------

int ShaderPreprocessor::findPragma(const std::string& word, const std::string& text, int start) {
    for (size_t pos = size_t(std::max(start, 0)); pos < text.size(); ++pos) {
        pos = text.find('#', pos);
        if (pos == std::string::npos) return -1;
        if (!firstOnLine(text, pos) || !namesWord(text, pos, word)) continue;
        // Inside a block comment when the last "/*" before it is not closed.
        const size_t open = pos > 0 ? text.rfind("/*", pos - 1) : std::string::npos;
        const size_t close = pos > 0 ? text.rfind("*/", pos - 1) : std::string::npos;
        if (open != std::string::npos && (close == std::string::npos || close < open)) continue;
        return int(pos);
    }
    return -1;
}

int ShaderPreprocessor::findLastPragma(const std::string& word, const std::string& text, int pos) {
    if (pos < 0 || text.empty()) return -1;
    size_t p = std::min(size_t(pos), text.size() - 1);
    for (;;) {
        p = text.rfind('#', p);
        if (p == std::string::npos) return -1;
        if (firstOnLine(text, p) && namesWord(text, p, word)) return int(p);
        if (p == 0) return -1;
        --p;
    }
}

void ShaderPreprocessor::lineAndFileAt(int pos, const std::string& text, int& line, int& file) {
    int n = 0, f = 0;
    size_t from = 0;
    // The last "#line N F" that reads as one; others are skipped.
    for (int d = findLastPragma("line", text, pos); d >= 0; d = findLastPragma("line", text, d - 1)) {
        try {
            TextInput ti = lineInput(text, size_t(d));
            ti.readSymbols("#", "line");
            const int lineNumber = ti.readInteger();
            f = ti.peek().extendedType() == Token::INTEGER_TYPE ? ti.readInteger() : 0;
            n = lineNumber;
            from = std::min(lineEnd(text, size_t(d)) + 1, text.size());
            break;
        } catch (const ParseError&) {
            if (d == 0) break;
        }
    }
    int k = 0;
    for (size_t i = from; i < size_t(pos) && i < text.size(); ++i) k += text[i] == '\n';
    line = n + k + 1;
    file = f;
}

void ShaderPreprocessor::findPragmaPair(const std::string& beginWord, const std::string& endWord,
                                        const std::string& text, int start, int& begin, int& end) {
    begin = findPragma(beginWord, text, start);
    end = -1;
    if (begin < 0) return;
    int depth = 1;
    int pos = begin + 1;
    for (;;) {
        const int nextBegin = findPragma(beginWord, text, pos);
        const int nextEnd = findPragma(endWord, text, pos);
        if (nextEnd < 0) return;
        if (nextBegin >= 0 && nextBegin < nextEnd) {
            ++depth;
            pos = nextBegin + 1;
        } else {
            if (--depth == 0) {
                end = nextEnd;
                return;
            }
            pos = nextEnd + 1;
        }
    }
}

// -- the stage ---------------------------------------------------------------

std::string ShaderPreprocessor::lineDirective(int line, const std::string& sourceName) {
    int index = 0;
    if (!m_indexOfSourceName.get(sourceName, index)) {
        index = m_nextSourceIndex++;
        m_indexOfSourceName.set(sourceName, index);
        m_sourceNameOfIndex.set(index, sourceName);
    }
    return format("#line %d %d\n", line, index);
}

// -- #include ----------------------------------------------------------------

bool ShaderPreprocessor::processIncludes(const std::string& folder, std::string& code, std::string& messages) {
    bool ok = true;
    // Each file is read once per stage; a repeated name adds nothing, which
    // also ends an include cycle.
    std::map<std::string, std::string> texts;

    for (int pos = findPragma("include", code, 0); pos >= 0; pos = findPragma("include", code, pos)) {
        int line = 0, file = 0;
        directiveLine(pos, code, line, file);
        const std::string including = nameOfSource(m_sourceNameOfIndex, file);
        const size_t directiveEnd = lineEnd(code, size_t(pos));

        std::string resolved;
        bool readable = true;
        try {
            TextInput ti = lineInput(code, size_t(pos));
            ti.readSymbols("#", "include");
            if (ti.peek().type() == Token::SYMBOL) {
                ti.readSymbol("<");
                const std::string name = ti.readUntilDelimiterAsString('>', '\n');
                ti.readSymbol(">");
                try {
                    resolved = System::findDataFile(name, true, false);
                } catch (const FileNotFound&) {
                    resolved = name;
                    readable = false;
                }
            } else {
                std::string name = ti.readString();
                replaceAll(name, "\\", "/");
                resolved = (!name.empty() && name[0] == '/') ? name : FilePath::concat(folder, name);
            }
        } catch (const ParseError& e) {
            messages +=
                format("%s(%d): Malformed #include directive: %s\n", including.c_str(), line, e.message.c_str());
            ok = false;
            code.erase(size_t(pos), directiveEnd - size_t(pos));
            continue;
        }

        std::string text;
        if (!texts.count(resolved)) {
            std::string& stored = texts[resolved];
            try {
                if (!readable) throw std::string("not found");
                stored = readWholeFile(resolved);
            } catch (...) {
                messages += format("%s(%d): #included file %s not found.\n", including.c_str(), line, resolved.c_str());
                ok = false;
            }
            text = stored;
        }
        if (text.empty() || text.back() != '\n') text += "\n";

        const std::string opening = lineDirective(1, resolved);
        const std::string replacement = opening + text + lineDirective(line, including);
        const size_t replaced = directiveEnd - size_t(pos);
        code.replace(size_t(pos), replaced, replacement);
    }
    return ok;
}

// -- #expect -------------------------------------------------------------------

bool ShaderPreprocessor::processExpectPragmas(std::string& code, const Table<int, std::string>& sourceNameOfIndex,
                                              std::string& messages) {
    for (int pos = findPragma("expect", code, 0); pos >= 0; pos = findPragma("expect", code, 0)) {
        int after = 0, file = 0;
        lineAndFileAt(pos, code, after, file);
        std::string name, description;
        try {
            TextInput ti = lineInput(code, size_t(pos));
            ti.readSymbols("#", "expect");
            name = ti.readSymbol();
            const Token d = ti.read();
            if (d.type() == Token::STRING) description = ", " + d.string();
        } catch (const ParseError&) {
            messages += format("%s(%d): Malformed expect pragma. Use #expect SYMBOL_NAME \"optional description\"\n",
                               nameOfSource(sourceNameOfIndex, file).c_str(), after - 1);
            return false;
        }
        // The #error line keeps the number of the #expect line.
        const std::string guard =
            format("#line %d %d\n#ifndef %s\n#error Expected %s argument%s\n#endif\n#line %d %d\n", after - 2, file,
                   name.c_str(), name.c_str(), description.c_str(), after, file);
        const size_t end = std::min(lineEnd(code, size_t(pos)) + 1, code.size());
        code.replace(size_t(pos), end - size_t(pos), guard);
    }
    return true;
}

// -- #version and #extension ----------------------------------------------------

bool ShaderPreprocessor::selectGLSLVersion(std::string& versionLine, int maxVersion) {
    static const int supported[] = {110, 120, 130, 140, 150, 330, 400, 410, 420, 430, 440, 450};
    const auto isSupported = [](int v) {
        for (int s : supported) {
            if (s == v) return true;
        }
        return false;
    };
    int best = -1;
    std::string bestText = format("version %d", maxVersion);
    std::string text;
    int number = -1;
    const auto weigh = [&] {
        if (number <= maxVersion && isSupported(number) && number > best) {
            best = number;
            bestText = text;
        }
    };
    try {
        TextInput ti(TextInput::FROM_STRING, versionLine);
        ti.readSymbol("#");
        while (ti.hasMore()) {
            const Token t = ti.read();
            if (t.type() == Token::SYMBOL && t.string() == "or") {
                weigh();
                text.clear();
                number = -1;
                continue;
            }
            text += t.string() + " ";
            if (t.type() == Token::NUMBER) {
                // Only its integer part counts; no version is that large.
                const double n = t.number();
                number = n >= 0.0 && n < 100000.0 ? int(n) : -1;
            }
        }
        weigh();
    } catch (const ParseError&) {
        // What was read so far decides.
    }
    versionLine = beginsWith(bestText, "version") ? "#" + bestText + "\n" : "#version " + bestText + "\n";
    return best != -1;
}

bool ShaderPreprocessor::processVersionLine(std::string& code, std::string& versionLine, int maxVersion) {
    const int pos = findPragma("version", code, 0);
    if (pos < 0) {
        versionLine = format("#version %d\n", maxVersion);
        return false;
    }
    const size_t end = lineEnd(code, size_t(pos));
    const std::string directive = code.substr(size_t(pos), end - size_t(pos));
    versionLine = directive + "\n";
    if (!selectGLSLVersion(versionLine, maxVersion)) {
        _internal::handleAssertFailure("false", format("Invalid version line in \"%s\"\n", directive.c_str()), __FILE__,
                                       __LINE__);
    }
    code.erase(size_t(pos), end - size_t(pos));
    return true;
}

void ShaderPreprocessor::extractExtensionLines(std::string& code, std::string& extensionLines) {
    for (int pos = findPragma("extension", code, 0); pos >= 0; pos = findPragma("extension", code, 0)) {
        const size_t end = lineEnd(code, size_t(pos));
        extensionLines += code.substr(size_t(pos), end - size_t(pos)) + "\n";
        code.erase(size_t(pos), end - size_t(pos));
    }
}

// -- loops -----------------------------------------------------------------------

bool ShaderPreprocessor::expandForeachPragmas(std::string& code, const Table<int, std::string>& sourceNameOfIndex,
                                              std::string& messages) {
    int begin = 0, end = 0;
    for (findPragmaPair("foreach", "endforeach", code, 0, begin, end); begin >= 0;
         findPragmaPair("foreach", "endforeach", code, begin, begin, end)) {
        if (end < 0) {
            messages += messageAt(sourceNameOfIndex, begin, code, "No matching #endforeach found.");
            return false;
        }
        Array<std::string> names;
        Array<Array<std::string>> tuples;
        try {
            TextInput ti = lineInput(code, size_t(begin));
            ti.readSymbols("#", "foreach");
            const bool parenthesised = ti.peek().type() == Token::SYMBOL && ti.peek().string() == "(";
            if (parenthesised) ti.readSymbol("(");
            for (;;) {
                const Token t = ti.peek();
                if (t.type() == Token::SYMBOL && t.string() == (parenthesised ? ")" : "in")) break;
                if (t.type() == Token::SYMBOL && t.string() == ",") {
                    ti.read();
                    continue;
                }
                names.append(ti.readSymbol());
            }
            if (parenthesised) ti.readSymbol(")");
            ti.readSymbol("in");
            for (;;) {
                ti.readSymbol("(");
                Array<std::string>& tuple = tuples.next();
                for (int i = 0; i < names.size(); ++i) {
                    std::string value;
                    for (Token t = ti.peek(); !(t.type() == Token::SYMBOL && (t.string() == "," || t.string() == ")"));
                         t = ti.peek()) {
                        if (t.type() == Token::END) ti.readSymbol(")");
                        value += ti.read().string();
                    }
                    tuple.append(value);
                    if (i + 1 < names.size()) ti.readSymbol(",");
                }
                ti.readSymbol(")");
                if (!(ti.peek().type() == Token::SYMBOL && ti.peek().string() == ",")) break;
                ti.read();
            }
        } catch (const ParseError& e) {
            messages += messageAt(sourceNameOfIndex, begin, code, "Malformed #foreach directive: " + e.message);
            return false;
        }

        const LoopParts loop = cutLoop(code, begin, end);
        std::string copies;
        for (const Array<std::string>& tuple : tuples) {
            std::string copy = loop.body;
            for (int i = 0; i < names.size(); ++i) replaceAll(copy, "$(" + names[size_t(i)] + ")", tuple[size_t(i)]);
            copies += copy;
            if (loop.tooLarge(copies)) {
                messages += messageAt(sourceNameOfIndex, begin, code,
                                      format("#foreach expands to more than %zu bytes.", kMaxExpandedText));
                return false;
            }
        }
        code = loop.prefix + "\n" + copies + "\n" + loop.suffix;
    }
    return true;
}

bool ShaderPreprocessor::integerFromToken(const Token& token, const MacroLookup& macros, int& value) {
    if (token.extendedType() == Token::INTEGER_TYPE) {
        value = int(std::strtoll(token.string().c_str(), nullptr, 0));
        return true;
    }
    std::string text;
    if (token.type() != Token::SYMBOL || !macros || !macros(token.string(), text)) return false;
    try {
        TextInput ti(TextInput::FROM_STRING, text);
        const Token t = ti.read();
        if (t.extendedType() != Token::INTEGER_TYPE) return false;
        value = int(std::strtoll(t.string().c_str(), nullptr, 0));
        return true;
    } catch (const ParseError&) {
        return false;
    }
}

std::string ShaderPreprocessor::substituteLoopValue(const std::string& body, const std::string& variable, int value) {
    std::string out;
    size_t pos = 0;
    for (;;) {
        const size_t open = body.find("$(", pos);
        const size_t close = open == std::string::npos ? open : body.find(')', open);
        if (close == std::string::npos) {
            out += body.substr(pos);
            return out;
        }
        const std::string inner = body.substr(open + 2, close - open - 2);
        out += body.substr(pos, open - pos);
        pos = close + 1;
        if (inner == variable) {
            out += format("%d", value);
            continue;
        }
        TextInput ti(TextInput::FROM_STRING, inner);
        if (ti.readSymbol() != variable) {
            out += body.substr(open, close + 1 - open);
            continue;
        }
        Token op = ti.peek();
        double operand = 0.0;
        if (op.type() == Token::NUMBER && (op.string()[0] == '+' || op.string()[0] == '-')) {
            // "$(i+1)": the sign the tokenizer gave the number is the operator.
            ti.read();
            operand = Token(Token::NUMBER, Token::FLOATING_POINT_TYPE, op.string().substr(1), 0, 0, 0).number();
            op = Token(Token::SYMBOL, Token::SYMBOL_TYPE, op.string().substr(0, 1), 0, 0, 0);
        } else {
            if (op.type() != Token::SYMBOL) throw std::string("Expected symbol inside $(" + variable + " ...)");
            ti.read();
            operand = ti.readNumber();
        }
        double result = double(value);
        if (op.string() == "+") {
            result += operand;
        } else if (op.string() == "-") {
            result -= operand;
        } else if (op.string() == "*") {
            result *= operand;
        } else if (op.string() == "/") {
            result /= operand;
        } else {
            throw std::string("Expected +, -, /, or * inside $(" + variable + " ...)");
        }
        out += format("%g", result);
    }
}

bool ShaderPreprocessor::expandForPragmas(std::string& code, const MacroLookup& macros,
                                          const Table<int, std::string>& sourceNameOfIndex, std::string& messages) {
    int begin = 0, end = 0;
    for (findPragmaPair("for", "endfor", code, 0, begin, end); begin >= 0;
         findPragmaPair("for", "endfor", code, begin, begin, end)) {
        if (end < 0) {
            messages += messageAt(sourceNameOfIndex, begin, code, "No matching #endfor found.");
            return false;
        }
        std::string variable, errors;
        int first = 0, limit = 0;
        try {
            TextInput ti = lineInput(code, size_t(begin));
            ti.readSymbols("#", "for");
            ti.readSymbols("(", "int");
            variable = ti.readSymbol();
            ti.readSymbol("=");
            const Token firstToken = ti.read();
            if (!integerFromToken(firstToken, macros, first)) {
                errors +=
                    format("\n#error Ill-formed FOR pragma, unable to parse initializer (%s) into integer literal\n",
                           firstToken.string().c_str());
                first = 0;
            }
            ti.readSymbol(";");
            ti.readSymbol(variable);
            ti.readSymbol("<");
            const Token limitToken = ti.read();
            if (!integerFromToken(limitToken, macros, limit)) {
                errors += format("\n#error Ill-formed FOR pragma, unable to parse endValue (%s) into integer literal\n",
                                 limitToken.string().c_str());
                limit = 0;
            }
            ti.readSymbol(";");
            ti.readSymbol("++");
            ti.readSymbol(variable);
            ti.readSymbol(")");
        } catch (const ParseError& e) {
            messages += messageAt(sourceNameOfIndex, begin, code, "Malformed #for directive: " + e.message);
            return false;
        }

        const LoopParts loop = cutLoop(code, begin, end);
        std::string copies;
        try {
            for (int64 i = first; i < int64(limit); ++i) {
                copies += substituteLoopValue(loop.body, variable, int(i));
                if (loop.tooLarge(copies)) {
                    messages += messageAt(sourceNameOfIndex, begin, code,
                                          format("#for expands to more than %zu bytes.", kMaxExpandedText));
                    return false;
                }
            }
        } catch (const std::string& e) {
            messages += messageAt(sourceNameOfIndex, begin, code, "Malformed $( expression in #for loop: " + e);
            return false;
        } catch (const ParseError& e) {
            messages += messageAt(sourceNameOfIndex, begin, code, "Malformed $( expression in #for loop: " + e.message);
            return false;
        }
        code = loop.prefix + "\n" + errors + copies + "\n" + loop.suffix;
    }
    return true;
}

} // namespace G3D
