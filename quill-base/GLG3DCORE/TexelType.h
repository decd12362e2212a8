#pragma once
#include <cstddef>
#include <string>

namespace G3D {
class Any;
class BinaryInput;
class BinaryOutput;
} // namespace G3D

namespace G3D::Core {

// How shaders read a texture's texels: floats, signed or unsigned integers.
class TexelType {
public:
    enum Value { FLOAT = 0, INTEGER = 1, UNSIGNED_INTEGER = 2 };

    TexelType() = default;
    TexelType(Value v) : value(v) {}
    // By name ("FLOAT", "INTEGER", "UNSIGNED_INTEGER"); any other text is FLOAT.
    explicit TexelType(const std::string& name);
    explicit TexelType(const char* name) : TexelType(std::string(name)) {}
    explicit TexelType(const Any& a);

    const char* toString() const;
    Any toAny() const;
    static const char* typeName() { return "TexelType"; }

    operator Value() const { return value; }
    TexelType& operator++() {
        value = Value(int(value) + 1);
        return *this;
    }
    TexelType& operator--() {
        value = Value(int(value) - 1);
        return *this;
    }
    TexelType operator+(int n) const { return Value(int(value) + n); }
    TexelType operator-(int n) const { return Value(int(value) - n); }
    size_t hashCode() const { return size_t(value); }

    void serialize(BinaryOutput& b) const;
    void deserialize(BinaryInput& b);

    Value value = FLOAT;
};

} // namespace G3D::Core
