#pragma once
#include "G3D/platform.h"
#include <vector>

namespace G3D {
namespace Compression {

// Deflate cannot expand data by more than about 1032:1, so a declared
// uncompressed length beyond this many times the stream is corrupt.
constexpr uint64 kMaxDeflateRatio = 1032;

// One zlib stream (RFC 1950) of `n` bytes at `level` (clamped to 0..12).
G3D_API std::vector<uint8> zlibCompress(const uint8* data, size_t n, int level);
// uint32 little-endian uncompressed length, then the zlib stream.
G3D_API std::vector<uint8> zlibCompressFramed(const uint8* data, size_t n, int level);
// Inflates one zlib stream into exactly `expected` bytes or fewer; returns
// the produced length, or -1 on a damaged stream or an output over
// `expected` bytes.
G3D_API int64 zlibDecompress(const uint8* src, size_t n, uint8* dst, size_t expected);

} // namespace Compression
} // namespace G3D
