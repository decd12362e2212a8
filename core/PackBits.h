#pragma once
#include "QuillCoreExport.h"
#include <cstddef>
#include <vector>

namespace G3D {
class BinaryOutput;
}

// The run-length scheme of PSD channels: each row packed on its own with
// Apple's PackBits, the channel led by a table of compressed row sizes.
class QUILLCORE_API PackBits {
public:
    // Appends the packets of `count` (>= 1) bytes to `out`.
    static void packBitsRow(const unsigned char* row, int count, std::vector<char>& out);

    // Writes compression word 1, one 16-bit size per row, then the rows.
    // Switches the stream to big-endian.
    static void writeRLEChannel(G3D::BinaryOutput& out, const unsigned char* plane, int rowStride, int rows,
                                int rowBytes);

    // Unpacks one compressed row of `srcSize` bytes into exactly `width`
    // bytes. False when a packet reaches past the source or the row, or the
    // row comes out short: nothing is read or written outside the buffers.
    static bool unpackBitsRow(const unsigned char* src, size_t srcSize, unsigned char* dst, size_t width);

    // Most bytes a row of `width` bytes can pack into.
    static size_t maxPackedRowSize(size_t width) { return width + (width + 127) / 128; }
};
