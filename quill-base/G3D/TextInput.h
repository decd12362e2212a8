#pragma once
#include "G3D/ParseError.h"
#include "G3D/platform.h"
#include <deque>
#include <string>

namespace G3D {

// One token of TextInput: its kind, its text (a quoted string without the
// quotes), and where it starts (line from 1, character from 1, byte).
class G3D_API Token {
public:
    enum ExtendedType {
        DOUBLE_QUOTED_TYPE,
        SINGLE_QUOTED_TYPE,
        SYMBOL_TYPE,
        FLOATING_POINT_TYPE,
        INTEGER_TYPE,
        BOOLEAN_TYPE,
        LINE_COMMENT_TYPE,
        BLOCK_COMMENT_TYPE,
        NEWLINE_TYPE,
        END_TYPE
    };
    enum Type {
        STRING = DOUBLE_QUOTED_TYPE,
        SYMBOL = SYMBOL_TYPE,
        NUMBER = FLOATING_POINT_TYPE,
        BOOLEAN = BOOLEAN_TYPE,
        COMMENT = LINE_COMMENT_TYPE,
        NEWLINE = NEWLINE_TYPE,
        END = END_TYPE
    };

    Token() = default;
    Token(Type t, ExtendedType e, const std::string& s, int line, int character, uint64 byte)
        : m_string(s), m_line(line), m_character(character), m_bytePosition(byte), m_type(t), m_extendedType(e) {}

    Type type() const { return m_type; }
    ExtendedType extendedType() const { return m_extendedType; }
    const std::string& string() const { return m_string; }
    bool boolean() const { return m_bool; }
    int line() const { return m_line; }
    int character() const { return m_character; }
    uint64 bytePosition() const { return m_bytePosition; }
    // The value of a number token (hexadecimal included); 0 for others.
    double number() const;

private:
    friend class TextInput;
    std::string m_string;
    bool m_bool = false;
    int m_line = 0;
    int m_character = 0;
    uint64 m_bytePosition = 0;
    Type m_type = END;
    ExtendedType m_extendedType = END_TYPE;
};

// A tokenizer for C-like text: symbols (identifiers and operators such as
// "++" or "::"), double- and single-quoted strings with C escapes, numbers
// (a sign directly before a digit belongs to the number), the words true
// and false as booleans; comments and line breaks are skipped. Tokens are
// scanned one at a time as they are asked for.
class G3D_API TextInput {
public:
    class Settings {
    public:
        bool cppBlockComments = true;
        bool cppLineComments = true;
        bool escapeSequencesInStrings = true;
        bool signedNumbers = true;
        bool singleQuotedStrings = true;
        bool generateNewlineTokens = false;
        std::string sourceFileName;
    };

    // Any failure to read what was asked for.
    class TokenException : public ParseError {
    public:
        TokenException(const std::string& file, int line, int character, const std::string& message)
            : ParseError(file, line, character, message) {}
    };
    class WrongTokenType : public TokenException {
    public:
        using TokenException::TokenException;
    };
    class WrongSymbol : public TokenException {
    public:
        using TokenException::TokenException;
    };
    class WrongString : public TokenException {
    public:
        using TokenException::TokenException;
    };

    enum FS { FROM_STRING };
    TextInput(FS, const std::string& text);
    TextInput(FS, const std::string& text, const Settings& settings);

    bool hasMore();
    Token peek();
    Token read();
    int peekLineNumber();

    // Each throws WrongTokenType (or WrongSymbol, WrongString for the forms
    // that name what they expect) without consuming the offending token.
    std::string readSymbol();
    void readSymbol(const std::string& expected);
    void readSymbols(const std::string& a, const std::string& b);
    Token readSymbolToken();
    double readNumber();
    int readInteger();
    std::string readString();
    void readString(const std::string& expected);
    bool readBoolean();
    // The raw text up to (not including) the first of the delimiters or
    // the end; no token rules apply. Tokens already peeked are put back.
    std::string readUntilDelimiterAsString(char delimiter1, char delimiter2 = '\0');
    std::string readUntilNewlineAsString();

    // Puts a token back in front of the input.
    void push(const Token& t) { m_stack.push_front(t); }

    const std::string& filename() const { return m_settings.sourceFileName; }

    // Whether a token's text is an integer literal: decimal digits with an
    // optional sign, or 0x and hexadecimal digits.
    static bool isIntegerLiteral(const Token& t) { return t.extendedType() == Token::INTEGER_TYPE; }

private:
    Token scan();
    char at(size_t i) const { return i < m_text.size() ? m_text[i] : '\0'; }
    void advance();
    void skipSpaceAndComments(Token& newline);
    Token makeToken(Token::Type t, Token::ExtendedType e, std::string s) const;
    void scanNumber(Token& t);
    void scanQuoted(Token& t, char quote);
    [[noreturn]] void fail(const Token& at, const std::string& message) const;
    [[noreturn]] void wrongType(const Token& found, const char* wanted) const;
    static const char* kindName(const Token& t);

    std::string m_text;
    Settings m_settings;
    size_t m_pos = 0;
    int m_line = 1;
    size_t m_lineStart = 0;
    size_t m_tokenStart = 0;
    int m_tokenLine = 1;
    size_t m_tokenLineStart = 0;
    std::deque<Token> m_stack;
};

} // namespace G3D
