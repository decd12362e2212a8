#pragma once
// Compressing big records into one zlib stream on every core, and
// inflating them again.
#include "G3D/LargeBuffer.h"
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace ParallelZlib {

// Input is cut into pieces of this many bytes, compressed side by side.
constexpr size_t defaultPieceBytes = size_t(4) << 20;

struct Stream {
    G3D::LargeBuffer bytes; // `prefix` bytes left for the caller, then the stream
    size_t size = 0;        // prefix + stream
};

// One standard zlib stream (RFC 1950) of `n` bytes, readable by any
// inflater. Inputs under two pieces are one libdeflate stream at `level`.
// Bigger ones are compressed piece by piece in parallel at `pieceLevel`;
// each piece but the last ends in a full flush (an empty stored block, no
// history carried over), so the pieces join on byte boundaries, and their
// Adler-32 sums are combined. The cost is a few bytes per piece and the
// matches that would have reached back across a cut. The pieces keep the
// single stream's level by default, so every section's header reads 78 9C
// whatever its size. Throws std::bad_alloc when memory runs out.
Stream compress(const uint8_t* data, size_t n, size_t prefix, int level = 6, int pieceLevel = 6,
                size_t pieceBytes = defaultPieceBytes);

// Inflates one zlib stream (these or any other) into `capacity` bytes at
// `dst` with ISA-L's igzip, which inflated the canvas sections measured
// about a sixth faster than libdeflate. The bytes written, or -1 when the
// stream is damaged, fails its Adler-32 check, ends early or holds more
// than `capacity`. Bytes after the stream are ignored.
int64_t inflate(const uint8_t* src, size_t n, uint8_t* dst, size_t capacity);

// The same a part at a time, so that a reader can use each part while it is
// still in the cache. Each part may go anywhere: the inflater keeps the
// window it needs, so bytes already handed out may be overwritten.
class Inflater {
public:
    Inflater(const uint8_t* src, size_t n);
    // Fills up to `room` bytes at `dst` with the stream's next bytes: how
    // many, 0 once they are all given, -1 when they cannot be read.
    using Source = std::function<int64_t(uint8_t* dst, size_t room)>;
    // Takes the stream from `source` `chunk` bytes at a time as it inflates,
    // into one buffer of its own: each read lands in the cache just before
    // it is inflated, and the stream is never in memory whole. With `ahead`
    // buffers, the source is called on a thread of the inflater's own that
    // fills them while the inflater works (its bytes are copied out of the
    // page cache off the inflate's path); it reads at most `ahead` reads
    // before the inflater, and stops at its first 0 or -1. Without a thread
    // to spare it reads in place, as with no `ahead`.
    Inflater(Source source, size_t chunk, size_t ahead = 0);
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    // Inflates up to `room` bytes into `dst`: the bytes written, or -1 when
    // the stream is damaged, fails its check, or ends before it is finished
    // while there is room. 0 once the stream is finished.
    int64_t next(uint8_t* dst, size_t room);
    bool finished() const;
    bool failed() const { return m_failed; }
    // Whether it failed because the source could not be read.
    bool sourceFailed() const { return m_sourceFailed; }
    // Stops the reading thread, if any, and waits for it: the source is not
    // called again. The destructor does it too.
    void stopReading();

private:
    bool refill();
    void startReading(size_t ahead);
    int64_t pull(const uint8_t*& data);
    struct State;
    struct ReadAhead;
    std::unique_ptr<State> m_state;
    std::unique_ptr<ReadAhead> m_ahead;
    Source m_source;
    std::unique_ptr<uint8_t[]> m_chunk;
    size_t m_chunkBytes = 0;
    bool m_failed = false;
    bool m_sourceFailed = false;
};

} // namespace ParallelZlib
