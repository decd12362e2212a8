#pragma once
#include "CBOROutput.h"
#include <cstdint>
#include <string>

// Key and value pairs of the maps in our CBOR files, one call each.
namespace CBORWriting {

inline void writePair(CBOROutput& o, const char* key, const std::string& value) {
    o.writeString(key);
    o.writeString(value);
}

inline void writePair(CBOROutput& o, const char* key, const char* value) {
    o.writeString(key);
    o.writeString(value);
}

inline void writePair(CBOROutput& o, const char* key, float value) {
    o.writeString(key);
    o.writeFloat(value);
}

inline void writePair(CBOROutput& o, const char* key, bool value) {
    o.writeString(key);
    o.writeBool(value);
}

// Counts, sizes and enumerations, as unsigned integers of their low 32 bits.
inline void writeUIntPair(CBOROutput& o, const char* key, int value) {
    o.writeString(key);
    o.writeInt((unsigned long long)(unsigned)value, CBORMajorType::UnsignedInt);
}

inline void writeSizePair(CBOROutput& o, const char* key, uint64_t value) {
    o.writeString(key);
    o.writeInt(value, CBORMajorType::UnsignedInt);
}

inline void writeInt64Pair(CBOROutput& o, const char* key, int64_t value) {
    o.writeString(key);
    o.writeInt64(value);
}

} // namespace CBORWriting
