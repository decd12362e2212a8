#include "G3D/TextInput.h"
#include <cstdlib>
#include <cstring>

namespace G3D {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool identStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool identChar(char c) { return identStart(c) || isDigit(c); }

// Longest first, so "<<=" wins over "<<" and "<".
const char* const kOperators[] = {"<<=", ">>=", "...", "::", "->", "++", "--", "+=", "-=", "*=", "/=", "%=",
                                  "==",  "!=",  "<=",  ">=", "&&", "||", "<<", ">>", "&=", "|=", "^=", ".."};

} // namespace

double Token::number() const {
    if (m_type != NUMBER) return 0.0;
    return std::strtod(m_string.c_str(), nullptr);
}

TextInput::TextInput(FS, const std::string& text) : m_text(text) {}

TextInput::TextInput(FS, const std::string& text, const Settings& settings) : m_text(text), m_settings(settings) {}

void TextInput::advance() {
    if (m_text[m_pos] == '\n') {
        ++m_line;
        m_lineStart = m_pos + 1;
    }
    ++m_pos;
}

void TextInput::skipSpaceAndComments(Token& newline) {
    while (m_pos < m_text.size()) {
        const char c = m_text[m_pos];
        if (c == '\n' && m_settings.generateNewlineTokens) {
            m_tokenStart = m_pos;
            m_tokenLine = m_line;
            m_tokenLineStart = m_lineStart;
            newline = makeToken(Token::NEWLINE, Token::NEWLINE_TYPE, "\n");
            advance();
            return;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
            advance();
        } else if (c == '/' && at(m_pos + 1) == '/' && m_settings.cppLineComments) {
            while (m_pos < m_text.size() && m_text[m_pos] != '\n') advance();
        } else if (c == '/' && at(m_pos + 1) == '*' && m_settings.cppBlockComments) {
            advance();
            advance();
            // An unclosed comment runs to the end of the text.
            while (m_pos < m_text.size() && !(m_text[m_pos] == '*' && at(m_pos + 1) == '/')) advance();
            if (m_pos < m_text.size()) {
                advance();
                advance();
            }
        } else {
            return;
        }
    }
}

Token TextInput::makeToken(Token::Type t, Token::ExtendedType e, std::string s) const {
    return Token(t, e, s, m_tokenLine, int(m_tokenStart - m_tokenLineStart) + 1, uint64(m_tokenStart));
}

void TextInput::scanNumber(Token& t) {
    const size_t start = m_pos;
    if (m_text[m_pos] == '+' || m_text[m_pos] == '-') advance();
    bool integer = true;
    if (m_text[m_pos] == '0' && (at(m_pos + 1) == 'x' || at(m_pos + 1) == 'X') && isHexDigit(at(m_pos + 2))) {
        advance();
        advance();
        while (isHexDigit(at(m_pos))) advance();
    } else {
        while (isDigit(at(m_pos))) advance();
        if (at(m_pos) == '.' && at(m_pos + 1) != '.') {
            integer = false;
            advance();
            while (isDigit(at(m_pos))) advance();
        }
        const char e = at(m_pos);
        if ((e == 'e' || e == 'E') &&
            (isDigit(at(m_pos + 1)) || ((at(m_pos + 1) == '+' || at(m_pos + 1) == '-') && isDigit(at(m_pos + 2))))) {
            integer = false;
            advance();
            advance();
            while (isDigit(at(m_pos))) advance();
        }
    }
    t = makeToken(Token::NUMBER, integer ? Token::INTEGER_TYPE : Token::FLOATING_POINT_TYPE,
                  m_text.substr(start, m_pos - start));
}

void TextInput::scanQuoted(Token& t, char quote) {
    advance();
    std::string s;
    for (;;) {
        if (m_pos >= m_text.size()) {
            fail(makeToken(Token::STRING, Token::DOUBLE_QUOTED_TYPE, ""), "Unterminated string");
        }
        char c = m_text[m_pos];
        advance();
        if (c == quote) break;
        if (c != '\\' || !m_settings.escapeSequencesInStrings || m_pos >= m_text.size()) {
            s += c;
            continue;
        }
        c = m_text[m_pos];
        advance();
        switch (c) {
            case 'n': s += '\n'; break;
            case 't': s += '\t'; break;
            case 'r': s += '\r'; break;
            case '0': s += '\0'; break;
            case 'a': s += '\a'; break;
            case 'b': s += '\b'; break;
            case 'f': s += '\f'; break;
            case 'v': s += '\v'; break;
            default: s += c; break;
        }
    }
    t = makeToken(Token::STRING, quote == '"' ? Token::DOUBLE_QUOTED_TYPE : Token::SINGLE_QUOTED_TYPE, s);
}

Token TextInput::scan() {
    Token newline;
    skipSpaceAndComments(newline);
    if (newline.type() == Token::NEWLINE) return newline;
    m_tokenStart = m_pos;
    m_tokenLine = m_line;
    m_tokenLineStart = m_lineStart;
    if (m_pos >= m_text.size()) return makeToken(Token::END, Token::END_TYPE, "");

    const char c = m_text[m_pos];
    Token t;
    if (identStart(c)) {
        while (identChar(at(m_pos))) advance();
        const std::string word = m_text.substr(m_tokenStart, m_pos - m_tokenStart);
        if (word == "true" || word == "false") {
            t = makeToken(Token::BOOLEAN, Token::BOOLEAN_TYPE, word);
            t.m_bool = word == "true";
        } else {
            t = makeToken(Token::SYMBOL, Token::SYMBOL_TYPE, word);
        }
    } else if (isDigit(c) || (c == '.' && isDigit(at(m_pos + 1)))) {
        scanNumber(t);
    } else if ((c == '+' || c == '-') && m_settings.signedNumbers &&
               (isDigit(at(m_pos + 1)) || (at(m_pos + 1) == '.' && isDigit(at(m_pos + 2))))) {
        scanNumber(t);
    } else if (c == '"' || (c == '\'' && m_settings.singleQuotedStrings)) {
        scanQuoted(t, c);
    } else {
        size_t n = 1;
        for (const char* op : kOperators) {
            const size_t len = std::strlen(op);
            if (m_text.compare(m_pos, len, op) == 0) {
                n = len;
                break;
            }
        }
        for (size_t i = 0; i < n; ++i) advance();
        t = makeToken(Token::SYMBOL, Token::SYMBOL_TYPE, m_text.substr(m_tokenStart, n));
    }
    return t;
}

Token TextInput::peek() {
    if (m_stack.empty()) m_stack.push_back(scan());
    return m_stack.front();
}

Token TextInput::read() {
    if (m_stack.empty()) return scan();
    Token t = m_stack.front();
    m_stack.pop_front();
    return t;
}

bool TextInput::hasMore() { return peek().type() != Token::END; }

int TextInput::peekLineNumber() { return peek().line(); }

const char* TextInput::kindName(const Token& t) {
    switch (t.type()) {
        case Token::STRING: return "string";
        case Token::SYMBOL: return "symbol";
        case Token::NUMBER: return "number";
        case Token::BOOLEAN: return "boolean";
        case Token::NEWLINE: return "newline";
        case Token::END: return "end of input";
        default: return "comment";
    }
}

void TextInput::fail(const Token& at, const std::string& message) const {
    throw TokenException(m_settings.sourceFileName, at.line(), at.character(), message);
}

void TextInput::wrongType(const Token& found, const char* wanted) const {
    throw WrongTokenType(m_settings.sourceFileName, found.line(), found.character(),
                         std::string("Expected a ") + wanted + ", found " + kindName(found) +
                             (found.type() == Token::END ? "" : " \"" + found.string() + "\""));
}

Token TextInput::readSymbolToken() {
    const Token t = peek();
    if (t.type() != Token::SYMBOL) wrongType(t, "symbol");
    return read();
}

std::string TextInput::readSymbol() { return readSymbolToken().string(); }

void TextInput::readSymbol(const std::string& expected) {
    const Token t = peek();
    if (t.type() != Token::SYMBOL) wrongType(t, ("symbol \"" + expected + "\"").c_str());
    if (t.string() != expected) {
        throw WrongSymbol(m_settings.sourceFileName, t.line(), t.character(),
                          "Expected \"" + expected + "\", found \"" + t.string() + "\"");
    }
    read();
}

void TextInput::readSymbols(const std::string& a, const std::string& b) {
    readSymbol(a);
    readSymbol(b);
}

double TextInput::readNumber() {
    const Token t = peek();
    if (t.type() != Token::NUMBER) wrongType(t, "number");
    read();
    return t.number();
}

int TextInput::readInteger() {
    const Token t = peek();
    if (t.extendedType() != Token::INTEGER_TYPE) wrongType(t, "integer");
    read();
    return int(std::strtoll(t.string().c_str(), nullptr, 0));
}

std::string TextInput::readString() {
    const Token t = peek();
    if (t.type() != Token::STRING) wrongType(t, "string");
    read();
    return t.string();
}

void TextInput::readString(const std::string& expected) {
    const Token t = peek();
    const std::string s = readString();
    if (s != expected) {
        throw WrongString(m_settings.sourceFileName, t.line(), t.character(),
                          "Expected \"" + expected + "\", found \"" + s + "\"");
    }
}

bool TextInput::readBoolean() {
    const Token t = peek();
    if (t.type() != Token::BOOLEAN) wrongType(t, "boolean");
    read();
    return t.boolean();
}

std::string TextInput::readUntilDelimiterAsString(char delimiter1, char delimiter2) {
    if (!m_stack.empty()) {
        // Rewind to where the first token that was looked at begins.
        const Token& first = m_stack.front();
        m_pos = size_t(first.bytePosition());
        m_line = first.line();
        m_lineStart = m_pos - size_t(first.character() - 1);
        m_stack.clear();
    }
    const size_t start = m_pos;
    while (m_pos < m_text.size() && m_text[m_pos] != delimiter1 && (delimiter2 == '\0' || m_text[m_pos] != delimiter2))
        advance();
    return m_text.substr(start, m_pos - start);
}

std::string TextInput::readUntilNewlineAsString() {
    std::string s = readUntilDelimiterAsString('\n', '\r');
    return s;
}

} // namespace G3D
