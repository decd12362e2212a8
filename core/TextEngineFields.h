/*
 * Moves record structs to JSON text and back, and fills them from parsed engine data, by calling
 * small visitors with a key and a member pointer. The JSON writer and reader choose a helper from
 * the field's type at compile time, so both directions agree on how a field is stored.
 * readJsonText and writeJsonText own the document around such a visit. The other templates handle
 * records held through shared pointers, using each record's own toJson and fromJson, and copy and
 * compare contents instead of pointers.
 */
#pragma once
// Field-table helpers for the text-engine records' JSON; included by their
// sources only.
#include "PTValue.h"
#include "TextEngineJson.h"
#include "RapidJson.h"
#include <deque>
#include <memory>
#include <string>
#include <type_traits>

namespace LayerTextTypes {

// Adds each field that differs from the default record, in table order.
template <class Data>
struct JsonFieldWriter {
    const Data& d;
    const Data& def;
    JsonValue& object;
    // Must be the allocator of the document that `object` belongs to, since it holds the keys and
    // values added.
    JsonAllocator& a;

    template <class T>
    void operator()(const char* key, T Data::*m) const {
        const T& v = d.*m;
        const T& dv = def.*m;
        if constexpr (std::is_enum_v<T>) {
            // Enums travel as int32_t so that the call picks the integer overload; the reader
            // casts back from the same type.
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
            // Arrays cannot be returned, so this overload fills the member in place, defaults
            // included.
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
    // The document lives only for this call, so `read` must copy out what it wants to keep.
    rapidjson::Document document;
    if (parseJsonObject(text, document)) {
        read(static_cast<const JsonValue&>(document));
    }
}

template <class Write>
void writeJsonText(std::string& text, Write&& write) {
    rapidjson::Document document;
    // A new Document is null, and AddMember needs an object; if `write` adds nothing, the text
    // becomes {}.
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
        // A missing key keeps the field's present value; unlike the JSON reader, there is no
        // default record to fall back on.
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

// Collections of records: deep copies, equality by value, and the JSON form
// of a record list as an array of objects (an empty list is left out).
template <class T>
std::shared_ptr<T> copyOf(const std::shared_ptr<T>& p) {
    // A null pointer yields a default record, so deepCopy returns lists without null entries.
    return p ? std::make_shared<T>(*p) : std::make_shared<T>();
}

template <class T>
std::deque<std::shared_ptr<T>> deepCopy(const std::deque<std::shared_ptr<T>>& source) {
    std::deque<std::shared_ptr<T>> copy;
    for (const auto& e : source) {
        copy.push_back(copyOf(e));
    }
    return copy;
}

template <class T>
bool sameValue(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
    if (a && b) {
        return *a == *b;
    }
    // Reached when at least one is null: two nulls are equal, a null and a record are not.
    return !a && !b;
}

template <class T>
bool pairwiseEqual(const std::deque<std::shared_ptr<T>>& a, const std::deque<std::shared_ptr<T>>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (!sameValue(a[i], b[i])) {
            return false;
        }
    }
    return true;
}

template <class T>
void addObjects(JsonValue& object, JsonAllocator& a, const char* key, const std::deque<std::shared_ptr<T>>& list) {
    if (list.empty()) {
        return;
    }
    JsonValue array(rapidjson::kArrayType);
    for (const auto& e : list) {
        // Null entries are skipped: two records and a null become an array of two.
        if (e) {
            JsonValue element(rapidjson::kObjectType);
            e->toJson(element, a);
            array.PushBack(element, a);
        }
    }
    object.AddMember(JsonValue(key, a), array, a);
}

template <class T>
void addObject(JsonValue& object, JsonAllocator& a, const char* key, const std::shared_ptr<T>& e) {
    if (e) {
        // The key is written even if toJson adds nothing: the empty object tells readObject that
        // the record exists.
        JsonValue element(rapidjson::kObjectType);
        e->toJson(element, a);
        object.AddMember(JsonValue(key, a), element, a);
    }
}

template <class T>
void readObjects(const JsonValue& object, const char* key, std::deque<std::shared_ptr<T>>& list) {
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsArray()) {
        // An absent key, which is also how addObjects stores an empty list, leaves the list as it
        // was.
        return;
    }
    list.clear();
    for (const auto& e : it->value.GetArray()) {
        if (e.IsObject()) {
            auto element = std::make_shared<T>();
            element->fromJson(e);
            list.push_back(element);
        }
    }
}

template <class T>
void readObject(const JsonValue& object, const char* key, std::shared_ptr<T>& target) {
    const auto it = object.FindMember(key);
    if (it != object.MemberEnd() && it->value.IsObject()) {
        // An existing record is read into, not replaced, so other holders of the pointer see the
        // change.
        if (!target) {
            target = std::make_shared<T>();
        }
        target->fromJson(it->value);
    }
}

} // namespace LayerTextTypes
