#pragma once
#include "QuillCoreExport.h"
#include <cstdint>
#include <rapidjson/fwd.h>
#include <string>

// The member rules that every text-engine record follows in its JSON form:
// a member is written only when it differs from the record's default, and a
// missing or ill-typed member reads back as the default.
namespace LayerTextTypes {

using JsonValue = rapidjson::Value;
using JsonAllocator = rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>;

QUILLCORE_API void addMemberIfChanged(JsonValue& object, JsonAllocator& a, const char* key, const std::string& value,
                                      const std::string& defaultValue);
QUILLCORE_API void addMemberIfChanged(JsonValue& object, JsonAllocator& a, const char* key, int32_t value,
                                      int32_t defaultValue);
QUILLCORE_API void addMemberIfChanged(JsonValue& object, JsonAllocator& a, const char* key, float value,
                                      float defaultValue);
QUILLCORE_API void addMemberIfChanged(JsonValue& object, JsonAllocator& a, const char* key, bool value,
                                      bool defaultValue);
QUILLCORE_API void addMemberIfChanged(JsonValue& object, JsonAllocator& a, const char* key, const float* values,
                                      const float* defaults, int count);

QUILLCORE_API std::string memberOrDefault(const JsonValue& object, const char* key, const std::string& defaultValue);
QUILLCORE_API int32_t memberOrDefault(const JsonValue& object, const char* key, int32_t defaultValue);
QUILLCORE_API float memberOrDefault(const JsonValue& object, const char* key, float defaultValue);
QUILLCORE_API bool memberOrDefault(const JsonValue& object, const char* key, bool defaultValue);
// Float arrays. With `exactCount` the member must hold exactly `count`
// elements or all defaults are taken; otherwise each present numeric element
// is taken and the rest default.
QUILLCORE_API void memberOrDefault(const JsonValue& object, const char* key, float* values, const float* defaults,
                                   int count, bool exactCount);

// A float as a JSON number; NaN and infinities have no JSON form and are
// written as null, which reads back as the default.
QUILLCORE_API void setJsonFloat(JsonValue& v, float f);
QUILLCORE_API float jsonToFloat(const JsonValue& v, float fallback);
QUILLCORE_API bool isJsonInt32(const JsonValue& v);
QUILLCORE_API float narrowToFloat(double d);

// Parses `text` as one JSON object into `document` (a rapidjson::Document).
// Nesting does not use the call stack, so hostile files cannot exhaust it.
// False when the text does not parse or its root is not an object.
QUILLCORE_API bool parseJsonObject(const std::string& text, rapidjson::Document& document);
// Replaces `text` with the compact form of `value`.
QUILLCORE_API void writeJson(const JsonValue& value, std::string& text);

} // namespace LayerTextTypes
