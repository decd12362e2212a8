#pragma once
// Compressing big records into one zlib stream on every core.
#include "G3D/LargeBuffer.h"
#include <cstddef>
#include <cstdint>

namespace ParallelZlib {

// Input is cut into pieces of this many bytes, compressed side by side.
constexpr size_t defaultPieceBytes = size_t(4) << 20;

struct Stream {
    G3D::LargeBuffer bytes; // `prefix` bytes left for the caller, then the stream
    size_t size = 0;        // prefix + stream
};

// One standard zlib stream (RFC 1950) of `n` bytes, readable by any inflater.
// Inputs of fewer than two pieces are one libdeflate stream at level 6, as
// before. Bigger ones are cut into pieces that ISA-L compresses in parallel
// at `fastLevel` (1..3), each ending in a full flush so that they join on
// byte boundaries with no shared history; their Adler-32 sums are combined.
// Throws std::bad_alloc when memory runs out.
Stream compress(const uint8_t* data, size_t n, size_t prefix, int fastLevel = 1, size_t pieceBytes = defaultPieceBytes);

} // namespace ParallelZlib
