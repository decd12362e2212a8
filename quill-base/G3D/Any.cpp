#include "G3D/Any.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "G3D/FileSystem.h"
#include "G3D/System.h"
#include "G3D/stringutils.h"
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace G3D {

const char* Any::typeName(Type t) {
    switch (t) {
        case NIL: return "NIL";
        case BOOLEAN: return "BOOLEAN";
        case NUMBER: return "NUMBER";
        case STRING: return "STRING";
        case ARRAY: return "ARRAY";
        case TABLE: return "TABLE";
    }
    return "?";
}

void Any::fail(const std::string& message) const { throw ParseError(m_sourceFile, m_sourceLine, -1, message); }

int Any::size() const {
    if (m_type == ARRAY) return int(m_array.size());
    if (m_type == TABLE) return int(m_table.size());
    return 0;
}

bool Any::containsKey(const std::string& key) const {
    if (m_type != TABLE) return false;
    for (const auto& kv : m_table)
        if (kv.first == key) return true;
    return false;
}

const Any& Any::operator[](int i) const {
    verifyType(ARRAY);
    if (i < 0 || i >= int(m_array.size())) fail(format("Index %d out of bounds for an array of %d", i, size()));
    return m_array[size_t(i)];
}

Any& Any::operator[](int i) {
    verifyType(ARRAY);
    if (i < 0 || i >= int(m_array.size())) fail(format("Index %d out of bounds for an array of %d", i, size()));
    return m_array[size_t(i)];
}

const Any& Any::operator[](const std::string& key) const {
    verifyType(TABLE);
    for (const auto& kv : m_table)
        if (kv.first == key) return kv.second;
    fail("Key not found: \"" + key + "\"");
}

Any& Any::operator[](const std::string& key) {
    if (m_type == NIL) m_type = TABLE;
    verifyType(TABLE);
    for (auto& kv : m_table)
        if (kv.first == key) return kv.second;
    m_table.emplace_back(key, Any());
    return m_table.back().second;
}

Any Any::get(const std::string& key, const Any& defaultVal) const {
    if (m_type != TABLE) return defaultVal;
    for (const auto& kv : m_table)
        if (kv.first == key) return kv.second;
    return defaultVal;
}

void Any::append(const Any& v) {
    if (m_type == NIL) m_type = ARRAY;
    verifyType(ARRAY);
    m_array.push_back(v);
}

double Any::number() const {
    verifyType(NUMBER);
    return m_number;
}

bool Any::boolean() const {
    verifyType(BOOLEAN);
    return m_bool;
}

const std::string& Any::string() const {
    verifyType(STRING);
    return m_string;
}

void Any::verify(bool value, const std::string& message) const {
    if (!value) fail(message);
}

void Any::verifyName(const std::string& n) const {
    if (m_name != n) fail("Expected " + n + " constructor, found \"" + m_name + "\"");
}

void Any::verifyName(const std::string& n, const std::string& n2) const {
    if (m_name != n && m_name != n2) fail("Expected " + n + " or " + n2 + " constructor, found \"" + m_name + "\"");
}

void Any::verifyNameBeginsWith(const std::string& prefix) const {
    if (!beginsWith(m_name, prefix)) fail("Expected a name beginning with " + prefix + ", found \"" + m_name + "\"");
}

void Any::verifyType(Type t) const {
    if (m_type != t) fail(std::string("Expected type ") + typeName(t) + ", found " + typeName(m_type));
}

void Any::verifyType(Type t0, Type t1) const {
    if (m_type != t0 && m_type != t1)
        fail(std::string("Expected type ") + typeName(t0) + " or " + typeName(t1) + ", found " + typeName(m_type));
}

void Any::verifySize(int n) const {
    if (size() != n) fail(format("Wrong number of elements: expected %d, found %d", n, size()));
}

void Any::verifySize(int low, int high) const {
    if (size() < low || size() > high)
        fail(format("Wrong number of elements: expected %d to %d, found %d", low, high, size()));
}

bool Any::operator==(const Any& o) const {
    if (m_type != o.m_type || m_name != o.m_name) return false;
    switch (m_type) {
        case NIL: return true;
        case BOOLEAN: return m_bool == o.m_bool;
        case NUMBER: return m_number == o.m_number;
        case STRING: return m_string == o.m_string;
        case ARRAY: return m_array == o.m_array;
        case TABLE: return m_table == o.m_table;
    }
    return false;
}

// ---- Text form ---------------------------------------------------------

class AnyParser {
public:
    AnyParser(const std::string& text, const std::string& file) : m_text(text), m_file(file) {}

    Any parseDocument() {
        skipSpace();
        Any a = parseValue(0);
        skipSpace();
        if (m_pos < m_text.size()) error("Unexpected text after the value");
        return a;
    }

private:
    [[noreturn]] void error(const std::string& msg) const {
        throw ParseError(m_file, m_line, m_pos - m_lineStart + 1, msg);
    }
    [[noreturn]] void errorAt(size_t pos, int64 line, size_t lineStart, const std::string& msg) const {
        throw ParseError(m_file, line, int64(pos - lineStart + 1), msg);
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek(size_t ahead = 0) const { return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0'; }
    void advance() {
        if (m_text[m_pos] == '\n') {
            ++m_line;
            m_lineStart = m_pos + 1;
        }
        ++m_pos;
    }

    void skipSpace() {
        while (!atEnd()) {
            const char c = peek();
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
                advance();
            } else if (c == '/' && peek(1) == '/') {
                while (!atEnd() && peek() != '\n') advance();
            } else if (c == '/' && peek(1) == '*') {
                const size_t start = m_pos;
                const int64 line = m_line;
                const size_t lineStart = m_lineStart;
                advance();
                advance();
                while (!(peek() == '*' && peek(1) == '/')) {
                    if (atEnd()) errorAt(start, line, lineStart, "Unterminated comment");
                    advance();
                }
                advance();
                advance();
            } else {
                break;
            }
        }
    }

    static bool identStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
    static bool identChar(char c) { return identStart(c) || (c >= '0' && c <= '9'); }

    // A name such as Entity or CFrame::fromXYZYPRDegrees.
    std::string readName() {
        std::string name;
        for (;;) {
            if (!identStart(peek())) error("Expected a name");
            while (identChar(peek())) {
                name += peek();
                advance();
            }
            if (peek() == ':' && peek(1) == ':') {
                name += "::";
                advance();
                advance();
                continue;
            }
            return name;
        }
    }

    Any parseValue(int depth) {
        if (atEnd()) error("Expected a value, found the end of the text");
        const int64 line = m_line;
        const char c = peek();
        Any a;
        if (c == '"') {
            a = Any(readString());
        } else if (c == '(' || c == '[') {
            a = parseArray("", depth);
        } else if (c == '{') {
            a = parseTable("", depth);
        } else if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+') {
            a = Any(readNumber());
        } else if (identStart(c)) {
            const size_t start = m_pos;
            const int64 startLine = m_line;
            const size_t startLineStart = m_lineStart;
            const std::string name = readName();
            if (name == "true" || name == "false") {
                a = Any(name == "true");
            } else if (name == "nil") {
                a = Any();
            } else if (name == "inf" || name == "nan") {
                a = Any(name == "inf" ? double(INFINITY) : double(NAN));
            } else {
                skipSpace();
                if (peek() == '(' || peek() == '[')
                    a = parseArray(name, depth);
                else if (peek() == '{')
                    a = parseTable(name, depth);
                else
                    errorAt(start, startLine, startLineStart, "Expected ( or { after the name " + name);
            }
        } else {
            error(std::string("Unexpected character '") + c + "'");
        }
        a.setSource(m_file, int(line));
        return a;
    }

    void enter(int depth) const {
        if (depth >= Any::kMaxParseDepth) error(format("Arrays and tables nested deeper than %d", Any::kMaxParseDepth));
    }

    Any parseArray(const std::string& name, int depth) {
        enter(depth);
        const char close = peek() == '(' ? ')' : ']';
        advance();
        Any a(Any::ARRAY, name);
        for (;;) {
            skipSpace();
            if (peek() == close) break;
            a.m_array.push_back(parseValue(depth + 1));
            skipSpace();
            if (peek() == ',') {
                advance();
                continue;
            }
            if (peek() != close) error(std::string("Expected , or ") + close + " in an array");
        }
        advance();
        return a;
    }

    Any parseTable(const std::string& name, int depth) {
        enter(depth);
        advance();
        Any a(Any::TABLE, name);
        for (;;) {
            skipSpace();
            if (peek() == '}') break;
            const int64 keyLine = m_line;
            const size_t keyPos = m_pos, keyLineStart = m_lineStart;
            std::string key;
            if (peek() == '"')
                key = readString();
            else if (identStart(peek()))
                key = readName();
            else
                error("Expected a key in a table");
            if (a.containsKey(key)) errorAt(keyPos, keyLine, keyLineStart, "Duplicate key \"" + key + "\" in a table");
            skipSpace();
            if (peek() != '=' && peek() != ':') error("Expected = after the key " + key);
            advance();
            skipSpace();
            a.m_table.emplace_back(key, parseValue(depth + 1));
            skipSpace();
            if (peek() == ';' || peek() == ',') {
                advance();
                continue;
            }
            if (peek() != '}') error("Expected ; or } in a table");
        }
        advance();
        return a;
    }

    static int hexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    std::string readString() {
        const size_t start = m_pos;
        const int64 line = m_line;
        const size_t lineStart = m_lineStart;
        advance();
        std::string s;
        for (;;) {
            if (atEnd()) errorAt(start, line, lineStart, "Unterminated string");
            char c = peek();
            advance();
            if (c == '"') return s;
            if (c != '\\') {
                s += c;
                continue;
            }
            if (atEnd()) errorAt(start, line, lineStart, "Unterminated string");
            c = peek();
            advance();
            switch (c) {
                case 'n': s += '\n'; break;
                case 't': s += '\t'; break;
                case 'r': s += '\r'; break;
                case 'a': s += '\a'; break;
                case 'b': s += '\b'; break;
                case 'f': s += '\f'; break;
                case 'v': s += '\v'; break;
                case '0': s += '\0'; break;
                case '\\': s += '\\'; break;
                case '"': s += '"'; break;
                case '\'': s += '\''; break;
                case '?': s += '?'; break;
                case 'x': {
                    // At most two hex digits, so "\x41B" is "AB".
                    int v = 0, n = 0;
                    while (n < 2 && hexValue(peek()) >= 0) {
                        v = v * 16 + hexValue(peek());
                        advance();
                        ++n;
                    }
                    if (n == 0) error("Expected hex digits after \\x");
                    s += char(v);
                    break;
                }
                default: error(std::string("Unknown escape \\") + c);
            }
        }
    }

    double readNumber() {
        const size_t start = m_pos;
        double sign = 1.0;
        if (peek() == '+' || peek() == '-') {
            if (peek() == '-') sign = -1.0;
            advance();
        }
        if (identStart(peek())) {
            const std::string word = readName();
            if (word == "inf") return sign * double(INFINITY);
            if (word == "nan") return double(NAN);
            error("Expected a number, found " + word);
        }
        if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'X')) {
            advance();
            advance();
            if (hexValue(peek()) < 0) error("Expected hex digits after 0x");
            double v = 0.0;
            while (hexValue(peek()) >= 0) {
                v = v * 16.0 + hexValue(peek());
                advance();
            }
            return sign * v;
        }
        const size_t numStart = m_pos;
        while (!atEnd() &&
               ((peek() >= '0' && peek() <= '9') || peek() == '.' || peek() == 'e' || peek() == 'E' ||
                ((peek() == '+' || peek() == '-') && (m_text[m_pos - 1] == 'e' || m_text[m_pos - 1] == 'E'))))
            advance();
        double v = 0.0;
        const char* first = m_text.data() + numStart;
        const char* last = m_text.data() + m_pos;
        const auto r = std::from_chars(first, last, v);
        if (first == last || r.ptr != last || r.ec == std::errc::invalid_argument) {
            m_pos = start;
            error("Malformed number");
        }
        // Out of range: from_chars leaves v alone, the text means +-inf or 0.
        if (r.ec == std::errc::result_out_of_range) {
            const std::string t(first, last);
            v = std::strtod(t.c_str(), nullptr);
        }
        return sign * v;
    }

    const std::string& m_text;
    std::string m_file;
    size_t m_pos = 0;
    int64 m_line = 1;
    size_t m_lineStart = 0;
};

Any Any::parse(const std::string& text, const std::string& filename) {
    return AnyParser(text, filename).parseDocument();
}

namespace {

const char* const kNewline = "\r\n";
constexpr size_t kWidth = 80;

std::string numberText(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    char buf[64];
    std::to_chars_result r;
    // Values that came from floats print as floats: 0.1f is "0.1", not
    // "0.10000000149011612".
    const float f = float(d);
    if (double(f) == d)
        r = std::to_chars(buf, buf + sizeof(buf), f);
    else
        r = std::to_chars(buf, buf + sizeof(buf), d);
    return std::string(buf, r.ptr);
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (uint8(c) < 0x20 || c == 0x7F)
                    out += format("\\x%02X", unsigned(uint8(c)));
                else
                    out += c;
        }
    }
    return out + "\"";
}

bool isPlainKey(const std::string& k) {
    if (k.empty() || !((k[0] >= 'a' && k[0] <= 'z') || (k[0] >= 'A' && k[0] <= 'Z') || k[0] == '_')) return false;
    for (const char c : k)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return k != "true" && k != "false" && k != "nil" && k != "inf" && k != "nan";
}

std::string keyText(const std::string& k) { return isPlainKey(k) ? k : quoted(k); }

bool isScalar(const Any& a) { return a.type() != Any::ARRAY && a.type() != Any::TABLE; }

std::string scalarText(const Any& a) {
    switch (a.type()) {
        case Any::NIL: return "nil";
        case Any::BOOLEAN: return a.boolean() ? "true" : "false";
        case Any::NUMBER: return numberText(a.number());
        case Any::STRING: return quoted(a.string());
        default: return "";
    }
}

// The one-line form, or false when the value holds a non-empty table
// (tables always take one line per key).
bool inlineText(const Any& a, std::string& out) {
    if (isScalar(a)) {
        out = scalarText(a);
        return true;
    }
    if (a.type() == Any::TABLE) {
        if (a.size() != 0) return false;
        out = a.name().empty() ? "{}" : a.name() + " {}";
        return true;
    }
    out = a.name() + "(";
    for (int i = 0; i < a.size(); ++i) {
        std::string e;
        if (!inlineText(a[i], e)) return false;
        if (i > 0) out += ", ";
        out += e;
    }
    out += ")";
    return true;
}

// Writes `a` starting at column `col` of a line indented by `indent`;
// `reserve` characters follow it on its last line.
void writeValue(const Any& a, size_t indent, size_t col, size_t reserve, std::string& out) {
    std::string line;
    if (inlineText(a, line) && (isScalar(a) || col + line.size() + reserve <= kWidth)) {
        out += line;
        return;
    }
    const std::string pad(indent, ' '), inner(indent + 4, ' ');
    if (a.type() == Any::ARRAY) {
        out += a.name() + "(" + kNewline;
        bool scalars = true;
        for (const Any& e : a.array()) scalars = scalars && isScalar(e);
        if (scalars) {
            // Fill each line with as many elements as fit.
            std::string cur = inner;
            for (int i = 0; i < a.size(); ++i) {
                const std::string t = scalarText(a[i]) + (i + 1 < a.size() ? "," : "");
                if (cur.size() > inner.size() && cur.size() + 1 + t.size() > kWidth) {
                    out += cur + kNewline;
                    cur = inner;
                }
                if (cur.size() > inner.size()) cur += ' ';
                cur += t;
            }
            if (a.size() > 0) out += cur + kNewline;
        } else {
            for (int i = 0; i < a.size(); ++i) {
                out += inner;
                const bool last = i + 1 == a.size();
                writeValue(a[i], indent + 4, indent + 4, last ? 0 : 1, out);
                if (!last) out += ",";
                out += kNewline;
            }
        }
        out += pad + ")";
        return;
    }
    out += a.name().empty() ? "{" : a.name() + " {";
    out += kNewline;
    for (const auto& kv : a.table()) {
        const std::string k = keyText(kv.first) + " = ";
        out += inner + k;
        writeValue(kv.second, indent + 4, indent + 4 + k.size(), 1, out);
        out += ";";
        out += kNewline;
    }
    out += pad + "}";
}

} // namespace

std::string Any::unparse() const {
    std::string out;
    writeValue(*this, 0, 0, 0, out);
    out += kNewline;
    return out;
}

void Any::load(const std::string& filename) {
    std::vector<uint8> bytes;
    if (!FileSystem::readWholeFile(filename, bytes)) throw ParseError(filename, 0, 0, "Could not read " + filename);
    *this = parse(std::string(bytes.begin(), bytes.end()), filename);
}

Any Any::fromFile(const std::string& filename) {
    Any a;
    a.load(filename);
    return a;
}

void Any::save(const std::string& filename) const {
    const std::string text = unparse();
    const std::string tmp = filename + format(".%d.tmp", int(::getpid()));
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(text.data(), std::streamsize(text.size()));
        f.close();
        if (!f) {
            std::remove(tmp.c_str());
            throw ParseError(filename, 0, 0, "Could not write " + filename);
        }
    }
    if (!FileSystem::rename(tmp, filename)) {
        std::remove(tmp.c_str());
        throw ParseError(filename, 0, 0, "Could not write " + filename);
    }
    FileSystem::clearCache(FilePath::parent(filename));
}

std::string Any::resolveStringAsFilename(bool errorIfNotFound) const {
    const std::string& name = string();
    if (!m_sourceFile.empty() && m_sourceFile.front() != '<') {
        const std::string beside = FilePath::concat(FilePath::parent(m_sourceFile), name);
        if (FileSystem::exists(beside, true, false)) return beside;
    }
    return System::findDataFile(name, errorIfNotFound, false);
}

void Any::serialize(BinaryOutput& b) const { b.writeString(unparse()); }

void Any::deserialize(BinaryInput& b) { *this = parse(b.readString(), b.getFilename()); }

} // namespace G3D
