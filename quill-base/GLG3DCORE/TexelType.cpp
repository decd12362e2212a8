/*
 * Converts TexelType to and from text, Any and binary streams.
 */
#include "GLG3DCORE/TexelType.h"
#include "G3D/Any.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"

namespace G3D::Core {

namespace {
// The order must match the Value enum, because an index here is cast to a Value and back.
const char* const kNames[] = {"FLOAT", "INTEGER", "UNSIGNED_INTEGER"};
}

TexelType::TexelType(const std::string& name) {
    for (int i = 0; i < 3; ++i) {
        if (name == kNames[i]) value = Value(i);
    }
}

TexelType::TexelType(const Any& a) : TexelType(a.type() == Any::STRING ? a.string() : std::string()) {}

// Arithmetic on the type can leave 0 to 2; such values print as FLOAT.
const char* TexelType::toString() const { return (value >= 0 && value <= 2) ? kNames[value] : "FLOAT"; }

Any TexelType::toAny() const { return Any(toString()); }

void TexelType::serialize(BinaryOutput& b) const { b.writeInt32(int32(value)); }

void TexelType::deserialize(BinaryInput& b) { value = Value(b.readInt32()); }

} // namespace G3D::Core
