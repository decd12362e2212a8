#pragma once
#include "CBORInput.h"
#include <string>

// Small checks shared by the brush library readers. Every count and length
// is held against the bytes that are left, so damaged files fail at once as
// damaged data instead of asking for huge buffers or long loops.
namespace BrushCBORReading {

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

} // namespace BrushCBORReading
