#include "GLG3D/ThreeDsRules.h"

namespace G3D {

namespace {

uint32_t le(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

bool isContainer(uint32_t id) { return id == 0x4D4D || id == 0xB000 || (id >= 0xB001 && id <= 0xB007); }
bool isTrack(uint32_t id) { return id >= 0xB020 && id <= 0xB02A; }

bool walk(const uint8_t* p, size_t n, int depth) {
    size_t at = 0;
    while (n - at >= 6) {
        const uint32_t id = le(p + at, 2);
        const uint32_t length = le(p + at + 2, 4);
        if (length < 6 || length > n - at) return false;
        const uint8_t* body = p + at + 6;
        const size_t bodySize = length - 6;
        // A track: flags, eight bytes, the key count; each key at least a
        // frame number and its flags.
        if (isTrack(id) && bodySize >= 14 && uint64_t(le(body + 10, 4)) * 6 > bodySize - 14) return true;
        if (isContainer(id) && depth < 8 && walk(body, bodySize, depth + 1)) return true;
        at += length;
    }
    return false;
}

} // namespace

bool threeDsTracksDeclareMoreThanTheyHold(const uint8_t* data, size_t size) { return data && walk(data, size, 0); }

} // namespace G3D
