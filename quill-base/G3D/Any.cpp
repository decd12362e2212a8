#include "G3D/Any.h"
#include "G3D/stringutils.h"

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

void Any::fail(const std::string& message) const {
    throw ParseError(m_sourceFile, m_sourceLine, -1, message);
}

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

} // namespace G3D
