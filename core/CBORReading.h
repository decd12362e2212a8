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

} // namespace CBORReading
