#include "G3D/Compression.h"
#include <algorithm>
#include <cstring>
#include <libdeflate.h>

namespace G3D {
namespace Compression {

std::vector<uint8> zlibCompress(const uint8* data, size_t n, int level) {
    level = std::clamp(level, 0, 12);
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    if (!c) return {};
    std::vector<uint8> out(libdeflate_zlib_compress_bound(c, n));
    const size_t len = libdeflate_zlib_compress(c, data, n, out.data(), out.size());
    libdeflate_free_compressor(c);
    out.resize(len);
    return out;
}

std::vector<uint8> zlibCompressFramed(const uint8* data, size_t n, int level) {
    std::vector<uint8> z = zlibCompress(data, n, level);
    std::vector<uint8> out(4 + z.size());
    const uint32 u = uint32(n);
    out[0] = uint8(u);
    out[1] = uint8(u >> 8);
    out[2] = uint8(u >> 16);
    out[3] = uint8(u >> 24);
    if (!z.empty()) std::memcpy(out.data() + 4, z.data(), z.size());
    return out;
}

int64 zlibDecompress(const uint8* src, size_t n, uint8* dst, size_t expected) {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    if (!d) return -1;
    size_t produced = 0;
    const libdeflate_result r = libdeflate_zlib_decompress(d, src, n, dst, expected, &produced);
    libdeflate_free_decompressor(d);
    if (r != LIBDEFLATE_SUCCESS) return -1;
    return int64(produced);
}

} // namespace Compression
} // namespace G3D
