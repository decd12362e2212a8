#include "ParallelZlib.h"
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <isa-l/igzip_lib.h>
#include <limits>
#include <libdeflate.h>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>
#include <zlib.h>

namespace ParallelZlib {
namespace {

Stream oneStream(const uint8_t* data, size_t n, size_t prefix, int level) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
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

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
using Compressor = std::unique_ptr<libdeflate_compressor, CompressorDeleter>;

// The empty stored block that ends a piece on a byte boundary (a zlib full
// flush): three header bits of zero, then LEN 0 and NLEN 0xffff.
constexpr size_t syncBytes = 5;

// Turns a complete raw deflate stream into one that continues: the final
// block loses its last-block bit and an empty stored block follows, so the
// next piece starts on a byte boundary. libdeflate does not say where its
// final block starts, so zlib's inflate walks the blocks (Z_BLOCK stops at
// each boundary). Returns the new length, or 0 when the stream does not
// inflate as it should.
size_t openEnd(uint8_t* raw, size_t length) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return 0;
    z.next_in = raw;
    z.avail_in = uInt(length);
    uint8_t scratch[1 << 15];
    // Where the current block's last-block bit is: byte and mask.
    size_t lastBitByte = 0;
    uint8_t lastBitMask = 1;
    size_t finalBitByte = length;
    uint8_t finalBitMask = 0;
    bool inFinal = (raw[0] & 1) != 0;
    if (inFinal) finalBitByte = 0, finalBitMask = 1;
    int ret = Z_OK;
    while (ret == Z_OK) {
        z.next_out = scratch;
        z.avail_out = sizeof scratch;
        ret = inflate(&z, Z_BLOCK);
        if (ret != Z_OK && ret != Z_STREAM_END) break;
        if (ret == Z_STREAM_END || !(z.data_type & 128)) continue;
        // At a block boundary: the next block's header starts at the first
        // unused bit.
        if (inFinal) break;
        const int unused = z.data_type & 7;
        const size_t used = size_t(z.next_in - raw);
        if (unused != 0) {
            lastBitByte = used - 1;
            lastBitMask = uint8_t(0x100 >> unused);
        } else {
            if (used >= length) break;
            lastBitByte = used;
            lastBitMask = 1;
        }
        if (raw[lastBitByte] & lastBitMask) {
            inFinal = true;
            finalBitByte = lastBitByte;
            finalBitMask = lastBitMask;
        }
    }
    const size_t used = size_t(z.next_in - raw);
    const int unused = z.data_type & 7;
    inflateEnd(&z);
    if ((ret != Z_OK && ret != Z_STREAM_END) || !inFinal || used != length || finalBitMask == 0) return 0;
    raw[finalBitByte] &= uint8_t(~finalBitMask);
    size_t end = length;
    // Zero the padding after the final block: it becomes the stored block's
    // header, which spills into a new byte when fewer than three bits are left.
    if (unused != 0) raw[end - 1] &= uint8_t(0xff >> unused);
    if (unused < 3) raw[end++] = 0;
    const uint8_t lenNlen[4] = {0x00, 0x00, 0xff, 0xff};
    std::memcpy(raw + end, lenNlen, 4);
    return end + 4;
}

} // namespace

Stream compress(const uint8_t* data, size_t n, size_t prefix, int singleLevel, int pieceLevel, size_t pieceBytes) {
    singleLevel = std::clamp(singleLevel, 0, 12);
    pieceBytes = std::clamp<size_t>(pieceBytes, 1, UINT32_MAX / 2);
    if (n < 2 * pieceBytes) return oneStream(data, n, prefix, singleLevel);
    const int level = std::clamp(pieceLevel, 0, 12);
    const size_t count = (n + pieceBytes - 1) / pieceBytes;
    constexpr size_t header = 2, trailer = 4;

    tbb::enumerable_thread_specific<Compressor> compressors;
    // Slots of the worst-case size (the bound does not depend on the level).
    size_t slot = 0;
    {
        Compressor probe(libdeflate_alloc_compressor(level));
        if (!probe) throw std::bad_alloc();
        slot = libdeflate_deflate_compress_bound(probe.get(), pieceBytes) + syncBytes + 1;
    }
    // Each piece is written into its own slot, then the slots are closed up.
    Stream s;
    s.bytes.reset(static_cast<uint8_t*>(G3D::allocateLargeBuffer(prefix + header + count * slot + trailer)));
    if (!s.bytes) throw std::bad_alloc();
    uint8_t* const base = s.bytes.get() + prefix + header;
    std::vector<size_t> lengths(count, 0);
    std::vector<uint32_t> sums(count, 1);
    std::atomic<bool> failed = false;
    tbb::parallel_for(size_t(0), count, [&](size_t i) {
        const size_t at = i * pieceBytes;
        const size_t len = std::min(pieceBytes, n - at);
        Compressor& c = compressors.local();
        if (!c) c.reset(libdeflate_alloc_compressor(level));
        uint8_t* out = base + i * slot;
        size_t written = c ? libdeflate_deflate_compress(c.get(), data + at, len, out, slot - syncBytes - 1) : 0;
        if (written != 0 && i + 1 < count) written = openEnd(out, written);
        if (written == 0) {
            failed = true;
            return;
        }
        lengths[i] = written;
        sums[i] = uint32_t(libdeflate_adler32(1, data + at, len));
    });
    // Not expected; a single stream is still a correct answer.
    if (failed) return oneStream(data, n, prefix, singleLevel);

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
    // Deflate with a 32 KiB window, the level field as libdeflate sets it.
    zlib[0] = 0x78;
    zlib[1] = level < 2 ? 0x01 : level < 6 ? 0x5e : level == 6 ? 0x9c : 0xda;
    for (int k = 0; k < 4; ++k) base[end + size_t(k)] = uint8_t(adler >> (24 - 8 * k));
    s.size = prefix + header + end + trailer;
    return s;
}

struct Inflater::State {
    inflate_state isal; // its decoding tables (about 85 KB): not for the stack
};

Inflater::Inflater(const uint8_t* src, size_t n) : m_state(new (std::nothrow) State) {
    if (!m_state || n > std::numeric_limits<uint32_t>::max()) {
        m_failed = true;
        return;
    }
    inflate_state& s = m_state->isal;
    isal_inflate_init(&s);
    s.crc_flag = ISAL_ZLIB; // the zlib header and the Adler-32 trailer
    s.next_in = const_cast<uint8_t*>(src);
    s.avail_in = uint32_t(n);
}

// A ring of reads the reading thread fills ahead of the inflater. The slot
// the inflater is working on stays counted in `filled` until it asks for
// the next, so the thread never overwrites bytes the inflater still holds.
// Each side wakes the other only when it waits: the thread, once the ring
// is full, when half of it is free again.
struct Inflater::ReadAhead {
    std::mutex mutex;
    std::condition_variable room, ready;
    std::vector<std::unique_ptr<uint8_t[]>> slots;
    std::vector<int64_t> got; // each slot's read: bytes, 0 at the end, -1 failed
    size_t head = 0;          // the slot the inflater takes next or holds
    size_t filled = 0;        // slots read and not yet given back
    size_t wakeAt = 0;        // filled slots at which a waiting thread reads again
    bool holding = false;     // whether the inflater holds the head slot
    bool stop = false;
    bool readerWaits = false, inflaterWaits = false;
    bool last = false; // the inflater has taken the read that ended it
    int64_t lastGot = 0;
    std::thread thread;
};

Inflater::Inflater(Source source, size_t chunk, size_t ahead)
    : m_state(new (std::nothrow) State), m_source(std::move(source)), m_chunkBytes(std::max<size_t>(chunk, 1)) {
    if (!m_state || m_chunkBytes > std::numeric_limits<uint32_t>::max()) {
        m_failed = true;
        return;
    }
    inflate_state& s = m_state->isal;
    isal_inflate_init(&s);
    s.crc_flag = ISAL_ZLIB;
    s.avail_in = 0;
    if (ahead > 0 && m_source) startReading(ahead);
    if (!m_ahead) {
        m_chunk.reset(new (std::nothrow) uint8_t[m_chunkBytes]);
        if (!m_chunk) m_failed = true;
    }
}

void Inflater::startReading(size_t ahead) {
    std::unique_ptr<ReadAhead> ring(new (std::nothrow) ReadAhead);
    if (!ring) return;
    try {
        ring->got.assign(ahead, 0);
        ring->wakeAt = ahead - std::max<size_t>(ahead / 2, 1);
        for (size_t i = 0; i < ahead; ++i) {
            ring->slots.emplace_back(new (std::nothrow) uint8_t[m_chunkBytes]);
            if (!ring->slots.back()) return;
        }
    } catch (const std::bad_alloc&) {
        return;
    }
    ReadAhead* r = ring.get();
    try {
        r->thread = std::thread([this, r] {
            for (size_t slot = 0;; slot = (slot + 1) % r->slots.size()) {
                {
                    std::unique_lock lock(r->mutex);
                    if (r->filled == r->slots.size() && !r->stop) {
                        r->readerWaits = true;
                        r->room.wait(lock, [r] { return r->stop || r->filled <= r->wakeAt; });
                        r->readerWaits = false;
                    }
                    if (r->stop) return;
                }
                // The slot is free: the inflater has given it back.
                const int64_t got = m_source(r->slots[slot].get(), m_chunkBytes);
                const std::lock_guard lock(r->mutex);
                r->got[slot] = got;
                ++r->filled;
                if (r->inflaterWaits) r->ready.notify_one();
                if (got <= 0) return;
            }
        });
    } catch (const std::system_error&) {
        return; // no thread to spare: the source is read in place
    }
    m_ahead = std::move(ring);
}

Inflater::~Inflater() { stopReading(); }

void Inflater::stopReading() {
    if (!m_ahead || !m_ahead->thread.joinable()) return;
    {
        const std::lock_guard lock(m_ahead->mutex);
        m_ahead->stop = true;
    }
    m_ahead->room.notify_one();
    m_ahead->thread.join();
}

// The source's next read, from the ring when there is one: its bytes stay
// where they are until the next call.
int64_t Inflater::pull(const uint8_t*& data) {
    if (!m_ahead) {
        data = m_chunk.get();
        return m_source(m_chunk.get(), m_chunkBytes);
    }
    ReadAhead& r = *m_ahead;
    std::unique_lock lock(r.mutex);
    // The thread stops at the read that ended the stream: the same answer
    // again, without waiting for a read that will never come.
    if (r.last) return r.lastGot;
    if (r.holding) {
        r.holding = false;
        r.head = (r.head + 1) % r.slots.size();
        --r.filled;
        if (r.readerWaits && r.filled <= r.wakeAt) r.room.notify_one();
    }
    if (r.filled == 0 && !r.stop) {
        r.inflaterWaits = true;
        r.ready.wait(lock, [&r] { return r.filled > 0 || r.stop; });
        r.inflaterWaits = false;
    }
    // Stopped before its next read: the bytes cannot be had.
    if (r.filled == 0) return -1;
    r.holding = true;
    data = r.slots[r.head].get();
    const int64_t got = r.got[r.head];
    if (got <= 0) {
        r.last = true;
        r.lastGot = got;
    }
    return got;
}

// The source's next bytes once the inflater has taken all it had (it keeps
// a symbol cut at the end of one read for the next): false when there are
// none or they cannot be read.
bool Inflater::refill() {
    inflate_state& s = m_state->isal;
    if (!m_source || s.avail_in > 0) return false;
    const uint8_t* data = nullptr;
    const int64_t got = pull(data);
    if (got < 0 || size_t(got) > m_chunkBytes) {
        m_sourceFailed = true;
        return false;
    }
    s.next_in = const_cast<uint8_t*>(data);
    s.avail_in = uint32_t(got);
    return got > 0;
}

bool Inflater::finished() const { return !m_failed && m_state->isal.block_state == ISAL_BLOCK_FINISH; }

int64_t Inflater::next(uint8_t* dst, size_t room) {
    if (m_failed) return -1;
    inflate_state& s = m_state->isal;
    if (s.block_state == ISAL_BLOCK_FINISH) return 0;
    // A megabyte of room at a time: the checksum is summed over each piece
    // of output while it is still in the cache.
    constexpr size_t step = size_t(1) << 20;
    const uint32_t before = s.total_out;
    size_t left = room;
    s.next_out = dst;
    s.avail_out = 0;
    for (;;) {
        if (s.avail_out == 0 && left > 0) {
            const size_t give = std::min(left, step);
            s.avail_out = uint32_t(give);
            left -= give;
        }
        if (s.avail_in == 0) {
            refill();
            if (m_sourceFailed) break;
        }
        const uint32_t in = s.avail_in, out = s.avail_out;
        if (isal_inflate(&s) != ISAL_DECOMP_OK) break;
        if (s.block_state == ISAL_BLOCK_FINISH) return int64_t(s.total_out - before);
        if (s.avail_in == in && s.avail_out == out) {
            // No progress: the room is full, or the input ended early.
            if (out == 0) return int64_t(s.total_out - before);
            break;
        }
    }
    m_failed = true;
    return -1;
}

int64_t inflate(const uint8_t* src, size_t n, uint8_t* dst, size_t capacity) {
    if (capacity > std::numeric_limits<uint32_t>::max()) return -1;
    Inflater inflater(src, n);
    const int64_t produced = inflater.next(dst, capacity);
    // Room full before the end: more than `capacity`.
    if (produced < 0 || !inflater.finished()) return -1;
    return produced;
}

} // namespace ParallelZlib
