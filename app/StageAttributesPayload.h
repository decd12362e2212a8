#pragma once
#include "G3D/Vector2.h"
#include "G3D/Vector3.h"
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class Stage;
class StageEntry;
class StageMaterial;

// The "application/x-quillmere-stage-attibutes" payload (the spelling is
// the format's): an int32 count of records, each a zero-ended name, a
// zero-ended type ("bool", "int", "float", "string", "vector2", "vector3")
// and the value (1 byte, int32, float32, zero-ended text, 2 or 3 float32),
// little endian. "material-stream" is a material uuid followed by the
// material's own record.
namespace StageAttributesPayload {

inline constexpr const char* mimeType = "application/x-quillmere-stage-attibutes";

using Value = std::variant<bool, int32_t, float, std::string, G3D::Vector2, G3D::Vector3>;

struct Attribute {
    std::string name;
    std::string type;
    Value value;
    // "material-stream" only.
    std::shared_ptr<StageMaterial> material;
};

// Which groups a Copy Special action writes.
enum Groups { Transform = 1, Attributes = 2, TransformAndAttributes = 3 };

// The type of a name the entries know ("" for names no kind knows).
std::string typeOf(const std::string& name);

// The entry's records: the transform group (and a camera's look-at point),
// the attributes of its kind, then its material when it is a model or decal
// on a material of the stage other than "default".
std::vector<Attribute> copy(Stage& stage, const StageEntry& entry, Groups groups);
std::string write(const std::vector<Attribute>& attributes);

// Reads the whole payload. False with the reason, and nothing read, when it
// is cut short or followed by more bytes, its count is larger than the bytes could hold, a type is
// unknown or a known name comes with another type than its own.
bool read(const uint8_t* data, size_t size, std::vector<Attribute>& attributes, std::string& error);

// Whether the entry's kind knows the name (the "any entry" names too).
bool applies(const StageEntry& entry, const std::string& name);
// The entry's current value of a name it knows.
Value get(const StageEntry& entry, const std::string& name);
// Sets a plain attribute (not the reference, material-stream or focal
// length side effects, which the command handles).
void set(StageEntry& entry, const std::string& name, const Value& value);

} // namespace StageAttributesPayload
