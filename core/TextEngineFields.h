#pragma once
// Field-table helpers for the text-engine records' JSON; included by their
// sources only.
#include "PTValue.h"
#include "TextEngineJson.h"
#include "RapidJson.h"
#include <string>
#include <type_traits>

namespace LayerTextTypes {

// Adds each field that differs from the default record, in table order.
template <class Data>
struct JsonFieldWriter {
    const Data& d;
    const Data& def;
    JsonValue& object;
    JsonAllocator& a;

    template <class T>
    void operator()(const char* key, T Data::*m) const {
        const T& v = d.*m;
        const T& dv = def.*m;
        if constexpr (std::is_enum_v<T>) {
            addMemberIfChanged(object, a, key, static_cast<int32_t>(v), static_cast<int32_t>(dv));
        } else if constexpr (std::is_array_v<T>) {
            addMemberIfChanged(object, a, key, v, dv, static_cast<int>(std::extent_v<T>));
        } else {
            addMemberIfChanged(object, a, key, v, dv);
        }
    }
};

// Assigns every field from its member, or from the default record.
template <class Data>
struct JsonFieldReader {
    Data& d;
    const Data& def;
    const JsonValue& object;
    bool exactArrays;

    template <class T>
    void operator()(const char* key, T Data::*m) const {
        if constexpr (std::is_enum_v<T>) {
            d.*m = static_cast<T>(memberOrDefault(object, key, static_cast<int32_t>(def.*m)));
        } else if constexpr (std::is_array_v<T>) {
            memberOrDefault(object, key, d.*m, def.*m, static_cast<int>(std::extent_v<T>), exactArrays);
        } else {
            d.*m = memberOrDefault(object, key, def.*m);
        }
    }
};

// Parses `text` and hands the root object to `read`; leaves everything as
// it was when the text is not a JSON object.
template <class Read>
void readJsonText(const std::string& text, Read&& read) {
    rapidjson::Document document;
    if (parseJsonObject(text, document)) {
        read(static_cast<const JsonValue&>(document));
    }
}

template <class Write>
void writeJsonText(std::string& text, Write&& write) {
    rapidjson::Document document;
    document.SetObject();
    write(static_cast<JsonValue&>(document), document.GetAllocator());
    writeJson(document, text);
}

// Reads one scalar engine-data entry into a field of the matching kind.
template <class Data>
struct EngineFieldReader {
    Data& d;
    const PTValue& dict;
    template <class T>
    void operator()(const char* key, T Data::*m) const {
        const auto it = dict.dict.find(key);
        if (it == dict.dict.end()) {
            return;
        }
        const PTValue& v = it->second;
        if constexpr (std::is_same_v<T, bool>) {
            d.*m = v.toBool();
        } else if constexpr (std::is_same_v<T, float>) {
            d.*m = v.toFloat();
        } else if constexpr (std::is_enum_v<T>) {
            d.*m = static_cast<T>(v.toInt());
        } else if constexpr (std::is_array_v<T>) {
            v.toFloats(d.*m, static_cast<int>(std::extent_v<T>));
        } else if constexpr (std::is_same_v<T, std::string>) {
            d.*m = v.text;
        } else {
            d.*m = v.toInt();
        }
    }
};

} // namespace LayerTextTypes
