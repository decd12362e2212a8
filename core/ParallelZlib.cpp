#include "ParallelZlib.h"
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <memory>
#include <new>
#include <vector>
#include <zlib.h>

namespace ParallelZlib {
namespace {

Stream oneStream(const uint8_t* data, size_t n, size_t prefix) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(6);
    if (!c) throw std::bad_alloc();
    const size_t bound = libdeflate_zlib_compress_bound(c, n);
    Stream s;
    s.bytes.reset(static_cast<uint8_t*>(G3D::allocateLargeBuffer(prefix + bound)));
    const size_t len = s.bytes ? libdeflate_zlib_compress(c, data, n, s.bytes.get() + prefix, bound) : 0;
    libdeflate_free_compressor(c);
    if (len == 0) throw std::bad_alloc();
    s.size = prefix + len;
    return s;
}

size_t levelBufferBytes(int level) {
    switch (level) {
        case 1: return ISAL_DEF_LVL1_DEFAULT;
        case 2: return ISAL_DEF_LVL2_DEFAULT;
        default: return ISAL_DEF_LVL3_DEFAULT;
    }
}

// Worst case of a piece: stored blocks (5 header bytes per 65535) plus the
// empty stored block of the flush.
size_t pieceBound(size_t len) { return len + 5 * (len / 65535 + 2) + 64; }

} // namespace

Stream compress(const uint8_t* data, size_t n, size_t prefix, int fastLevel, size_t pieceBytes) {
    pieceBytes = std::clamp<size_t>(pieceBytes, 1, UINT32_MAX / 2);
    if (n < 2 * pieceBytes) return oneStream(data, n, prefix);
    const int level = std::clamp(fastLevel, 1, 3);
    const size_t count = (n + pieceBytes - 1) / pieceBytes;
    const size_t slot = pieceBound(pieceBytes);
    constexpr size_t header = 2, trailer = 4;

    // Each piece is written into its own slot, then the slots are closed up.
    Stream s;
    s.bytes.reset(static_cast<uint8_t*>(G3D::allocateLargeBuffer(prefix + header + count * slot + trailer)));
    if (!s.bytes) throw std::bad_alloc();
    uint8_t* const base = s.bytes.get() + prefix + header;
    std::vector<size_t> lengths(count, 0);
    std::vector<uint32_t> sums(count, 1);
    const size_t levelBytes = levelBufferBytes(level);
    tbb::enumerable_thread_specific<std::unique_ptr<uint8_t[]>> levelBuffers;
    std::atomic<bool> failed = false;
    tbb::parallel_for(size_t(0), count, [&](size_t i) {
        const size_t at = i * pieceBytes;
        const size_t len = std::min(pieceBytes, n - at);
        std::unique_ptr<uint8_t[]>& levelBuffer = levelBuffers.local();
        if (!levelBuffer) levelBuffer.reset(new (std::nothrow) uint8_t[levelBytes]);
        if (!levelBuffer) {
            failed = true;
            return;
        }
        isal_zstream z;
        isal_deflate_stateless_init(&z);
        z.next_in = const_cast<uint8_t*>(data + at);
        z.avail_in = uint32_t(len);
        z.next_out = base + i * slot;
        z.avail_out = uint32_t(slot);
        z.level = uint32_t(level);
        z.level_buf = levelBuffer.get();
        z.level_buf_size = uint32_t(levelBytes);
        z.gzip_flag = IGZIP_DEFLATE;
        const bool last = i + 1 == count;
        z.end_of_stream = last ? 1 : 0;
        z.flush = last ? NO_FLUSH : FULL_FLUSH;
        if (isal_deflate_stateless(&z) != COMP_OK) {
            failed = true;
            return;
        }
        lengths[i] = z.total_out;
        sums[i] = uint32_t(libdeflate_adler32(1, data + at, len));
    });
    // Not expected with slots of the worst-case size; a plain stream is
    // still a correct answer.
    if (failed) return oneStream(data, n, prefix);

    size_t end = 0;
    uLong adler = sums[0];
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) {
            std::memmove(base + end, base + i * slot, lengths[i]);
            adler = adler32_combine(adler, sums[i], z_off_t(std::min(pieceBytes, n - i * pieceBytes)));
        }
        end += lengths[i];
    }
    uint8_t* const zlib = s.bytes.get() + prefix;
    // Deflate with a 32 KiB window; the level field says "fastest".
    zlib[0] = 0x78;
    zlib[1] = 0x01;
    for (int k = 0; k < 4; ++k) base[end + size_t(k)] = uint8_t(adler >> (24 - 8 * k));
    s.size = prefix + header + end + trailer;
    return s;
}

} // namespace ParallelZlib
