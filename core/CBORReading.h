#pragma once
#include "CBORInput.h"
#include <string>

// Small checks shared by the readers of our CBOR files. Every count and length
// is held against the bytes that are left, so damaged files fail at once as
// damaged data instead of asking for huge buffers or long loops.
namespace CBORReading {

inline bool isMap(const CBORInput& in) { return in.majorType() == CBORMajorType::Map; }
inline bool isText(const CBORInput& in) { return in.majorType() == CBORMajorType::TextString; }
inline bool isBytes(const CBORInput& in) { return in.majorType() == CBORMajorType::ByteString; }
inline bool isInt(const CBORInput& in) {
    return in.majorType() == CBORMajorType::UnsignedInt || in.majorType() == CBORMajorType::NegativeInt;
}
inline bool isFloat(const CBORInput& in) { return in.header == 0xFA; }
inline bool isBool(const CBORInput& in) { return in.header == 0xF4 || in.header == 0xF5; }

// The pair count of the map whose head is current; each pair takes at
// least two bytes.
inline unsigned long long pairCount(CBORInput& in) {
    const unsigned long long n = in.readLength();
    if (n > (unsigned long long)(in.remaining()) / 2) throw "CBOR map larger than the data left";
    return n;
}

// The count of the array or map whose head is current. Every item takes at
// least one byte, so a count beyond the bytes left is damaged data.
inline unsigned long long itemCount(CBORInput& in, bool map) {
    const unsigned long long n = in.readLength();
    const unsigned long long left = (unsigned long long)in.remaining();
    if (map ? n > left / 2 : n > left) throw "CBOR item count exceeds the data";
    return n;
}

// The length of the byte string whose head is current.
inline unsigned long long byteLength(CBORInput& in) {
    const unsigned long long n = in.readLength();
    if (n > (unsigned long long)(in.remaining())) throw "CBOR byte string longer than the data left";
    return n;
}

// Reads a map key. A key that is not a text string is passed over with its
// value, so the reader stays in step; false then.
inline bool readKey(CBORInput& in, std::string& key) {
    in.readHeader();
    if (!isText(in)) {
        in.skipItem();
        in.readHeader();
        in.skipItem();
        return false;
    }
    key = in.readString();
    return true;
}

// Walks the pairs of the map whose head is current. Pairs whose key is not
// a text string are passed over. `onKey(key)` reads the whole value, head
// included.
template <class OnKey>
void forEachKey(CBORInput& in, OnKey&& onKey) {
    const unsigned long long n = pairCount(in);
    for (unsigned long long i = 0; i < n; ++i) {
        std::string key;
        if (readKey(in, key)) onKey(key);
    }
}

// The same with the value's head already read: `onPair(key)` reads the
// value and answers true, or answers false to have it skipped.
template <class OnPair>
void forEachPair(CBORInput& in, OnPair&& onPair) {
    forEachKey(in, [&](const std::string& key) {
        in.readHeader();
        if (!onPair(key)) in.skipItem();
    });
}

// Readers of a value whose head is current: false (nothing read) when the
// value is of another kind.
inline bool takeText(CBORInput& in, std::string& value) {
    if (!isText(in)) return false;
    value = in.readString();
    return true;
}

inline bool takeFloat(CBORInput& in, float& value) {
    if (!isFloat(in)) return false;
    value = in.readFloat();
    return true;
}

inline bool takeInt(CBORInput& in, int& value) {
    if (!isInt(in)) return false;
    value = in.readInt();
    return true;
}

template <class E>
bool takeEnum(CBORInput& in, E& value) {
    int i = 0;
    if (!takeInt(in, i)) return false;
    value = E(i);
    return true;
}

inline bool takeBool(CBORInput& in, bool& value) {
    if (!isBool(in)) return false;
    value = in.header == 0xF5;
    return true;
}

} // namespace CBORReading
