/*
 * Converts single values between C++ and rapidjson members, and whole documents to and from text.
 * The addMemberIfChanged overloads append a key only when the value differs from the default; the
 * memberOrDefault overloads look it up and fall back when it is absent or of the wrong type. A
 * value left out on writing therefore comes back intact only if both sides use the same default.
 * Floats, alone or in arrays, pass through setJsonFloat and jsonToFloat.
 */
#include "TextEngineJson.h"
#include <cfloat>
#include <cmath>
#include "RapidJson.h"

namespace LayerTextTypes {

// Casting a double outside float's range is undefined in C++, so 1e39 becomes infinity before the
// cast. NaN fails both comparisons and stays NaN.
float narrowToFloat(double d) {
    if (d > FLT_MAX) {
        return INFINITY;
    }
    if (d < -FLT_MAX) {
        return -INFINITY;
    }
    return static_cast<float>(d);
}

void setJsonFloat(JsonValue& v, float f) {
    if (std::isfinite(f)) {
        v.SetDouble(static_cast<double>(f));
    } else {
        v.SetNull();
    }
}

float jsonToFloat(const JsonValue& v, float fallback) { return v.IsNumber() ? narrowToFloat(v.GetDouble()) : fallback; }

bool isJsonInt32(const JsonValue& v) { return v.IsInt(); }

void addMemberIfChanged(JsonValue& object, JsonAllocator& a, const char* key, const std::string& value,
                        const std::string& defaultValue) {
    if (value != defaultValue) {
        JsonValue v;
        // The explicit length keeps zero bytes inside the string, and the allocator gives the
        // document its own copy.
        v.SetString(value.data(), static_cast<rapidjson::SizeType>(value.size()), a);
        object.AddMember(JsonValue(key, a), v, a);
    }
}

void addMemberIfChanged(JsonValue& object, JsonAllocator& a, const char* key, int32_t value, int32_t defaultValue) {
    if (value != defaultValue) {
        object.AddMember(JsonValue(key, a), JsonValue(value), a);
    }
}

void addMemberIfChanged(JsonValue& object, JsonAllocator& a, const char* key, float value, float defaultValue) {
    // NaN equals nothing, itself included, so it is always written, as null; -0.0 equals a default
    // of 0.0 and is left out.
    if (!(value == defaultValue)) {
        JsonValue v;
        setJsonFloat(v, value);
        object.AddMember(JsonValue(key, a), v, a);
    }
}

void addMemberIfChanged(JsonValue& object, JsonAllocator& a, const char* key, bool value, bool defaultValue) {
    if (value != defaultValue) {
        object.AddMember(JsonValue(key, a), JsonValue(value), a);
    }
}

void addMemberIfChanged(JsonValue& object, JsonAllocator& a, const char* key, const float* values,
                        const float* defaults, int count) {
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        // One difference writes the whole array, since the reader matches elements by position:
        // defaults 1, 0, 0, 1 and values 1, 0, 0, 2 store all four.
        changed = changed || !(values[i] == defaults[i]);
    }
    if (!changed) {
        return;
    }
    JsonValue array(rapidjson::kArrayType);
    for (int i = 0; i < count; ++i) {
        JsonValue v;
        setJsonFloat(v, values[i]);
        array.PushBack(v, a);
    }
    object.AddMember(JsonValue(key, a), array, a);
}

std::string memberOrDefault(const JsonValue& object, const char* key, const std::string& defaultValue) {
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsString()) {
        return defaultValue;
    }
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

int32_t memberOrDefault(const JsonValue& object, const char* key, int32_t defaultValue) {
    const auto it = object.FindMember(key);
    // IsInt rejects 2.0 and also 3000000000, which does not fit 32 bits; both read as the default.
    return it != object.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : defaultValue;
}

float memberOrDefault(const JsonValue& object, const char* key, float defaultValue) {
    const auto it = object.FindMember(key);
    return it != object.MemberEnd() ? jsonToFloat(it->value, defaultValue) : defaultValue;
}

bool memberOrDefault(const JsonValue& object, const char* key, bool defaultValue) {
    const auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsBool() ? it->value.GetBool() : defaultValue;
}

void memberOrDefault(const JsonValue& object, const char* key, float* values, const float* defaults, int count,
                     bool exactCount) {
    // Defaults go in first so that each early return leaves the array complete.
    for (int i = 0; i < count; ++i) {
        values[i] = defaults[i];
    }
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsArray()) {
        return;
    }
    const auto& array = it->value;
    if (exactCount && array.Size() != static_cast<rapidjson::SizeType>(count)) {
        return;
    }
    // Without exactCount, [5, null] read for a count of 4 gives 5 and then three defaults; surplus
    // elements are ignored.
    for (int i = 0; i < count && static_cast<rapidjson::SizeType>(i) < array.Size(); ++i) {
        values[i] = jsonToFloat(array[static_cast<rapidjson::SizeType>(i)], defaults[i]);
    }
}

bool parseJsonObject(const std::string& text, rapidjson::Document& document) {
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    return !document.HasParseError() && document.IsObject();
}

void writeJson(const JsonValue& value, std::string& text) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // rapidjson's Writer stops at NaN or infinity, so floats must have been stored through
    // setJsonFloat.
    value.Accept(writer);
    text.assign(buffer.GetString(), buffer.GetSize());
}

} // namespace LayerTextTypes
