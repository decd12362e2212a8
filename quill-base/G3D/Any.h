#pragma once
#include "G3D/ParseError.h"
#include "G3D/platform.h"
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace G3D {

class BinaryInput;
class BinaryOutput;

// A value of the engine's text data format: nil, boolean, number, string,
// array or table, where arrays and tables may carry a name such as
// "Matrix2D(...)" or "Entity { ... }". Tables keep their insertion order.
class G3D_API Any {
public:
    enum Type { NIL, BOOLEAN, NUMBER, STRING, ARRAY, TABLE };

    Any() = default;
    Any(bool b) : m_type(BOOLEAN), m_bool(b) {}
    Any(double x) : m_type(NUMBER), m_number(x) {}
    Any(float x) : m_type(NUMBER), m_number(x) {}
    Any(int x) : m_type(NUMBER), m_number(x) {}
    Any(int64 x) : m_type(NUMBER), m_number(double(x)) {}
    Any(const std::string& s) : m_type(STRING), m_string(s) {}
    Any(const char* s) : m_type(STRING), m_string(s) {}
    Any(Type t, const std::string& name = "") : m_type(t), m_name(name) {}

    Type type() const { return m_type; }
    bool isNil() const { return m_type == NIL; }
    const std::string& name() const { return m_name; }
    void setName(const std::string& n) { m_name = n; }

    // Array and table size; 0 for other types.
    int size() const;
    bool containsKey(const std::string& key) const;

    const Any& operator[](int i) const;
    Any& operator[](int i);
    // Table lookup; the const form throws on a missing key, the other adds it.
    const Any& operator[](const std::string& key) const;
    Any& operator[](const std::string& key);
    Any get(const std::string& key, const Any& defaultVal) const;
    void set(const std::string& key, const Any& value) { (*this)[key] = value; }

    void append(const Any& v);
    void append(const Any& a, const Any& b) {
        append(a);
        append(b);
    }
    void append(const Any& a, const Any& b, const Any& c) {
        append(a);
        append(b);
        append(c);
    }

    double number() const;
    bool boolean() const;
    const std::string& string() const;

    const std::vector<Any>& array() const { return m_array; }
    const std::vector<std::pair<std::string, Any>>& table() const { return m_table; }

    // Throw ParseError with `message` when the condition fails.
    void verify(bool value, const std::string& message = "") const;
    void verifyName(const std::string& n) const;
    void verifyName(const std::string& n, const std::string& n2) const;
    void verifyNameBeginsWith(const std::string& prefix) const;
    void verifyType(Type t) const;
    void verifyType(Type t0, Type t1) const;
    void verifySize(int n) const;
    void verifySize(int low, int high) const;

    // Where the value came from, for error messages.
    const std::string& sourceFile() const { return m_sourceFile; }
    int sourceLine() const { return m_sourceLine; }
    void setSource(const std::string& file, int line) {
        m_sourceFile = file;
        m_sourceLine = line;
    }

    bool operator==(const Any& o) const;
    bool operator!=(const Any& o) const { return !(*this == o); }

    static const char* typeName(Type t);

    // Text form. parse() throws ParseError with the file name given, the
    // line and the character of the fault. Nesting deeper than
    // kMaxParseDepth arrays and tables is refused.
    static constexpr int kMaxParseDepth = 200;
    static Any parse(const std::string& text, const std::string& filename = "<string>");
    void parseString(const std::string& text) { *this = parse(text); }
    // Four-space indentation, lines wrapped before 80 columns, CR LF ends.
    std::string unparse() const;
    // Reads a whole file (archives included); an unreadable file throws
    // ParseError.
    void load(const std::string& filename);
    static Any fromFile(const std::string& filename);
    // Writes beside the target and moves the result into place; a failure
    // throws ParseError naming the file.
    void save(const std::string& filename) const;
    // The string as a path: next to the file this value was read from when
    // it exists there, else found through System::findDataFile.
    std::string resolveStringAsFilename(bool errorIfNotFound = true) const;
    const std::string& source() const { return m_sourceFile; }

    // The text form as one NUL-terminated string.
    void serialize(BinaryOutput& b) const;
    void deserialize(BinaryInput& b);

private:
    friend class AnyParser;
    [[noreturn]] void fail(const std::string& message) const;

    Type m_type = NIL;
    std::string m_name;
    bool m_bool = false;
    double m_number = 0.0;
    std::string m_string;
    std::vector<Any> m_array;
    std::vector<std::pair<std::string, Any>> m_table;
    std::string m_sourceFile;
    int m_sourceLine = -1;
};

} // namespace G3D
