/*
 * Walks the naming table's records once, ranks those with name id 6 and decodes only the best one.
 * Lengths and offsets are checked against `size` before the bytes are read.
 */
#include "FontNameTable.h"
#include <cstdint>

namespace {

constexpr size_t kMaxNameLength = 63;

// The table is big-endian: bytes 0x01 0x02 give 258.
uint16_t u16(const unsigned char* p) { return uint16_t((p[0] << 8) | p[1]); }

// PostScript names are printable ASCII; anything else is dropped.
void appendIfPrintable(std::string& out, uint32_t c) {
    if (c > 0x20 && c < 0x7F && out.size() < kMaxNameLength) out += static_cast<char>(c);
}

} // namespace

std::string FontNameTable::postScriptName(const unsigned char* data, size_t size) {
    if (!data || size < 6) return {};
    const size_t count = u16(data + 2);
    const size_t storage = u16(data + 4);
    // The header takes 6 bytes and each record 12. The 16-bit inputs keep these sums far from
    // overflow.
    if (6 + count * 12 > size || storage > size) return {};

    // Best record: platform 3 (Windows) or 0 (Unicode) in UTF-16, then 1 (Macintosh).
    int bestRank = 0;
    size_t bestOffset = 0, bestLength = 0;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* r = data + 6 + i * 12;
        const uint16_t platform = u16(r), encoding = u16(r + 2), nameId = u16(r + 6);
        const size_t length = u16(r + 8), offset = storage + u16(r + 10);
        if (nameId != 6 || length == 0 || offset + length > size) continue;
        int rank = 0;
        if (platform == 3 && (encoding == 1 || encoding == 10)) {
            rank = 3;
        } else if (platform == 0) {
            rank = 2;
        } else if (platform == 1 && encoding == 0) {
            rank = 1;
        }
        // Strictly greater, so the first of equally ranked records wins and rank 0 is never taken.
        if (rank > bestRank) {
            bestRank = rank;
            bestOffset = offset;
            bestLength = length;
        }
    }
    std::string name;
    if (bestRank >= 2) {
        // Stopping at k + 1 leaves out an odd last byte, which is half a UTF-16 unit.
        for (size_t k = 0; k + 1 < bestLength; k += 2) appendIfPrintable(name, u16(data + bestOffset + k));
    } else if (bestRank == 1) {
        for (size_t k = 0; k < bestLength; ++k) appendIfPrintable(name, data[bestOffset + k]);
    }
    return name;
}
