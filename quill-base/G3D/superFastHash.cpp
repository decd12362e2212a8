#include "G3D/superFastHash.h"

namespace G3D {

namespace {

inline uint32 get16(const uint8* p) { return uint32(p[0]) | (uint32(p[1]) << 8); }

} // namespace

uint32 superFastHash(const void* data, size_t numBytes) {
    if (numBytes == 0 || data == nullptr) return 0;
    const uint8* p = static_cast<const uint8*>(data);
    uint32 hash = uint32(numBytes);
    const size_t rem = numBytes & 3;
    for (size_t blocks = numBytes >> 2; blocks > 0; --blocks) {
        hash += get16(p);
        const uint32 tmp = (get16(p + 2) << 11) ^ hash;
        hash = (hash << 16) ^ tmp;
        p += 4;
        hash += hash >> 11;
    }
    // Trailing bytes are taken as signed chars, as the published code does.
    switch (rem) {
        case 3:
            hash += get16(p);
            hash ^= hash << 16;
            hash ^= uint32(int32(int8(p[2]))) << 18;
            hash += hash >> 11;
            break;
        case 2:
            hash += get16(p);
            hash ^= hash << 11;
            hash += hash >> 17;
            break;
        case 1:
            hash += uint32(int32(int8(p[0])));
            hash ^= hash << 10;
            hash += hash >> 1;
            break;
    }
    hash ^= hash << 3;
    hash += hash >> 5;
    hash ^= hash << 4;
    hash += hash >> 17;
    hash ^= hash << 25;
    hash += hash >> 6;
    return hash;
}

} // namespace G3D
