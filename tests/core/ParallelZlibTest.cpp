// Big records compressed in parallel pieces must stay one standard zlib
// stream that any inflater reads to its end.
#include "ParallelZlib.h"
#include "G3D/Compression.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include <zlib.h>

namespace {

constexpr size_t piece = 64 << 10;

// Stretches of smooth bytes and of noise, so that pieces hold both
// compressed and stored blocks.
std::vector<uint8_t> mixedBytes(size_t n) {
    std::vector<uint8_t> b(n);
    uint32_t state = 7;
    for (size_t i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        b[i] = (i / 40000) % 3 == 1 ? uint8_t(state >> 24) : uint8_t((i >> 6) + (i % 7));
    }
    return b;
}

struct SizeCase {
    const char* what;
    size_t n;
};

class ParallelZlibSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ParallelZlibSizes, EveryInflaterReadsItBack) {
    const std::vector<uint8_t> data = mixedBytes(GetParam().n);
    for (int level : {1, 6, 12}) {
        SCOPED_TRACE(level);
        ParallelZlib::Stream z = ParallelZlib::compress(data.data(), data.size(), 4, level, level, piece);
        ASSERT_GT(z.size, 4u + 6u);
        const uint8_t* stream = z.bytes.get() + 4;
        const size_t length = z.size - 4;
        EXPECT_EQ((stream[0] << 8 | stream[1]) % 31, 0) << "zlib header check";
        EXPECT_EQ(stream[0] & 0x0f, 8) << "deflate";
        // Every piece but the last ends in a full flush.
        const size_t pieces = data.size() < 2 * piece ? 1 : (data.size() + piece - 1) / piece;
        const uint8_t sync[4] = {0x00, 0x00, 0xff, 0xff};
        size_t flushes = 0;
        for (const uint8_t* p = stream;
             (p = static_cast<const uint8_t*>(std::memchr(p, 0, size_t(stream + length - p)))) != nullptr; ++p)
            flushes += size_t(stream + length - p) >= 4 && std::memcmp(p, sync, 4) == 0;
        EXPECT_GE(flushes, pieces - 1);

        // zlib's own inflate must reach the stream's end exactly, checksum
        // included (it fails on a wrong Adler-32).
        std::vector<uint8_t> back(data.size() + 16);
        z_stream zs{};
        ASSERT_EQ(inflateInit(&zs), Z_OK);
        zs.next_in = const_cast<Bytef*>(stream);
        zs.avail_in = uInt(length);
        zs.next_out = back.data();
        zs.avail_out = uInt(back.size());
        EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
        EXPECT_EQ(zs.avail_in, 0u) << "bytes after the stream";
        EXPECT_EQ(zs.total_out, data.size());
        inflateEnd(&zs);
        back.resize(data.size());
        EXPECT_TRUE(back == data);

        // The panel file's inflaters.
        std::vector<uint8_t> again(data.size());
        EXPECT_EQ(G3D::Compression::zlibDecompress(stream, length, again.data(), again.size()), int64_t(data.size()));
        EXPECT_TRUE(again == data);
        std::vector<uint8_t> section(data.size());
        EXPECT_EQ(ParallelZlib::inflate(stream, length, section.data(), section.size()), int64_t(data.size()));
        EXPECT_TRUE(section == data);
    }
}

INSTANTIATE_TEST_SUITE_P(Pieces, ParallelZlibSizes,
                         ::testing::Values(SizeCase{"empty", 0}, SizeCase{"under two pieces", 2 * piece - 1},
                                           SizeCase{"exactly two pieces", 2 * piece},
                                           SizeCase{"one byte in the last piece", 5 * piece + 1},
                                           SizeCase{"many pieces", 37 * piece + 999}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             std::string name = info.param.what;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

// The prefix is left for the caller; the header names the level either way.
TEST(ParallelZlib, PrefixAndHeader) {
    const std::vector<uint8_t> data = mixedBytes(40 * piece);
    ParallelZlib::Stream one = ParallelZlib::compress(data.data(), data.size(), 0, 6, 6, data.size());
    ParallelZlib::Stream many = ParallelZlib::compress(data.data(), data.size(), 9, 6, 6, piece);
    ParallelZlib::Stream fast = ParallelZlib::compress(data.data(), data.size(), 0, 6, 5, piece);
    EXPECT_EQ(one.bytes[0], 0x78);
    EXPECT_EQ(one.bytes[1], 0x9c);
    EXPECT_EQ(many.bytes[9], 0x78);
    EXPECT_EQ(many.bytes[10], 0x9c);
    EXPECT_EQ(fast.bytes[1], 0x5e);
}

// The section inflater reads exactly what fits and reports every kind of
// damage instead of returning what it got so far.
TEST(ParallelZlib, InflateRefusesDamagedStreams) {
    const std::vector<uint8_t> data = mixedBytes(5 * piece + 3);
    ParallelZlib::Stream z = ParallelZlib::compress(data.data(), data.size(), 0, 6, 5, piece);
    const std::vector<uint8_t> good(z.bytes.get(), z.bytes.get() + z.size);
    struct Case {
        const char* what;
        std::vector<uint8_t> stream;
        size_t capacity;
        int64_t expected;
    };
    auto changed = [&](size_t at, uint8_t bits) {
        std::vector<uint8_t> s = good;
        s[at] ^= bits;
        return s;
    };
    std::vector<uint8_t> trailing = good;
    trailing.insert(trailing.end(), {1, 2, 3});
    const Case cases[] = {
        {"whole, exact room", good, data.size(), int64_t(data.size())},
        {"whole, room to spare", good, data.size() + 100, int64_t(data.size())},
        {"bytes after the stream", trailing, data.size(), int64_t(data.size())},
        {"one byte short of room", good, data.size() - 1, -1},
        {"no room", good, 0, -1},
        {"cut before the checksum", std::vector<uint8_t>(good.begin(), good.end() - 4), data.size(), -1},
        {"cut in the middle", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2)), data.size(),
         -1},
        {"checksum changed", changed(good.size() - 1, 1), data.size(), -1},
        {"header check changed", changed(1, 1), data.size(), -1},
        {"not deflate", changed(0, 0x0f), data.size(), -1},
        {"empty input", {}, data.size(), -1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out(c.capacity + 1, 0xAB);
        EXPECT_EQ(ParallelZlib::inflate(c.stream.data(), c.stream.size(), out.data(), c.capacity), c.expected)
            << c.what;
        if (c.expected > 0) {
            EXPECT_EQ(std::memcmp(out.data(), data.data(), data.size()), 0) << c.what;
        }
        EXPECT_EQ(out[c.capacity], 0xAB) << c.what << ": wrote past the room given";
    }
}

// A reader takes the stream a part at a time, each into a place of its
// own, and overwrites what it took before asking for the next.
TEST(ParallelZlib, InflaterPartsMayGoAnywhere) {
    const std::vector<uint8_t> data = mixedBytes(5 * piece + 3);
    ParallelZlib::Stream z = ParallelZlib::compress(data.data(), data.size(), 0, 6, 6, piece);
    const std::vector<uint8_t> good(z.bytes.get(), z.bytes.get() + z.size);
    std::vector<uint8_t> badSum = good;
    badSum.back() ^= 1;
    const std::vector<uint8_t> cut(good.begin(), good.begin() + long(good.size() / 2));
    struct Case {
        const char* what;
        const std::vector<uint8_t>& stream;
        size_t part;
        bool ok;
    };
    const Case cases[] = {
        {"one byte at a time at the start", good, 1, true},
        {"odd parts", good, 4099, true},
        {"parts over a window", good, 65536 + 3, true},
        {"parts over a megabyte", good, (size_t(1) << 20) + 1, true},
        {"checksum changed", badSum, 65536, false},
        {"cut in the middle", cut, 65536, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParallelZlib::Inflater inflater(c.stream.data(), c.stream.size());
        std::vector<uint8_t> joined;
        std::vector<std::vector<uint8_t>> places(2);
        bool failed = false;
        for (size_t k = 0; !inflater.finished(); ++k) {
            // Small parts to start with, so the window is split many times.
            const size_t part = joined.size() < 100000 ? std::min<size_t>(c.part, 97) : c.part;
            std::vector<uint8_t>& place = places[k % 2];
            place.assign(part + 1, 0xAB);
            const int64_t got = inflater.next(place.data(), part);
            ASSERT_EQ(place[part], 0xAB) << "wrote past the room given";
            if (got < 0) {
                failed = true;
                break;
            }
            ASSERT_GT(got, 0);
            joined.insert(joined.end(), place.begin(), place.begin() + got);
            std::fill(place.begin(), place.end(), 0x5A); // the reader moves on
            ASSERT_LE(joined.size(), data.size());
        }
        EXPECT_EQ(failed, !c.ok);
        EXPECT_EQ(inflater.failed(), !c.ok);
        if (c.ok) EXPECT_TRUE(joined == data);
        EXPECT_EQ(inflater.next(places[0].data(), 16), c.ok ? 0 : -1) << "after the end";
    }
}

// A stream read from a source as it inflates, in place or on a reading
// thread a few reads ahead (one read ahead: the thread must wait for the
// inflater to give back the read it holds): its reads may end anywhere,
// even inside a symbol or the checksum, and a source that fails or ends
// early fails the inflate, telling which of the two it was.
TEST(ParallelZlib, InflaterReadsItsSourceAsItGoes) {
    const std::vector<uint8_t> data = mixedBytes(5 * piece + 3);
    ParallelZlib::Stream z = ParallelZlib::compress(data.data(), data.size(), 0, 6, 6, piece);
    const std::vector<uint8_t> good(z.bytes.get(), z.bytes.get() + z.size);
    std::vector<uint8_t> badSum = good;
    badSum.back() ^= 1;
    struct Case {
        const char* what;
        const std::vector<uint8_t>& stream;
        size_t chunk;      // the inflater's read size
        size_t given;      // most bytes the source gives a read (0: all asked)
        size_t failsAfter; // the source fails once it gave this many (0: never)
        size_t endsAt;     // the source's bytes end here (0: the stream's end)
        bool ok, sourceFailed;
    };
    const Case cases[] = {
        {"one byte a read", good, 1, 0, 0, 0, true, false},
        {"odd reads", good, 4099, 0, 0, 0, true, false},
        {"reads shorter than asked", good, 65536, 1000, 0, 0, true, false},
        {"one read for all", good, good.size() + 10, 0, 0, 0, true, false},
        {"checksum changed", badSum, 4099, 0, 0, 0, false, false},
        {"ends in the middle", good, 4099, 0, 0, good.size() / 2, false, false},
        {"ends before the checksum", good, 4099, 0, 0, good.size() - 2, false, false},
        {"fails in the middle", good, 4099, 0, good.size() / 2, 0, false, true},
        {"fails at the first read", good, 4099, 0, 1, 0, false, true},
    };
    for (const size_t ahead : {0, 1, 3})
        for (const Case& c : cases) {
            // A thread's hand-over per byte would take seconds.
            if (ahead > 0 && c.chunk == 1) continue;
            SCOPED_TRACE(c.what);
            SCOPED_TRACE("reads ahead: " + std::to_string(ahead));
            const size_t end = c.endsAt ? c.endsAt : c.stream.size();
            size_t at = 0;
            ParallelZlib::Inflater inflater(
                [&](uint8_t* dst, size_t room) -> int64_t {
                    EXPECT_LE(room, c.chunk);
                    if (c.failsAfter && at + 1 >= c.failsAfter) return -1;
                    const size_t n = std::min({room, end - at, c.given ? c.given : room});
                    std::memcpy(dst, c.stream.data() + at, n);
                    // Past the read's end: bytes the inflater must not use.
                    if (n < room) std::memset(dst + n, 0x5A, std::min<size_t>(room - n, 64));
                    at += n;
                    return int64_t(n);
                },
                c.chunk, ahead);
            // Room to spare, so that a stream cut short is seen as such.
            std::vector<uint8_t> out(data.size() + 17, 0xAB);
            int64_t total = 0;
            for (;;) {
                const int64_t got =
                    inflater.next(out.data() + total, std::min<size_t>(out.size() - 1 - size_t(total), 70001));
                if (got <= 0) {
                    if (got < 0) total = -1;
                    break;
                }
                total += got;
            }
            EXPECT_EQ(inflater.finished(), c.ok);
            EXPECT_EQ(inflater.failed(), !c.ok);
            EXPECT_EQ(inflater.sourceFailed(), c.sourceFailed);
            EXPECT_EQ(out.back(), 0xAB) << "wrote past the room given";
            if (c.ok) {
                EXPECT_EQ(total, int64_t(data.size()));
                EXPECT_EQ(std::memcmp(out.data(), data.data(), data.size()), 0);
            } else {
                EXPECT_EQ(total, -1);
            }
        }
}

// A load stopped while its reading thread runs (the thread waiting for
// room, or blocked in a slow read): stopping returns once the thread is
// gone, the source is never called again, and the inflater then fails as
// for a source that could not be read.
TEST(ParallelZlib, InflaterStopsItsReadingThread) {
    const std::vector<uint8_t> data = mixedBytes(5 * piece + 3);
    ParallelZlib::Stream z = ParallelZlib::compress(data.data(), data.size(), 0, 6, 6, piece);
    for (const bool slowRead : {false, true}) {
        SCOPED_TRACE(slowRead ? "in a slow read" : "waiting for room");
        std::atomic<int> calls{0};
        std::atomic<bool> stopped{false}, slow{false}, inSlowRead{false};
        size_t at = 0;
        ParallelZlib::Inflater inflater(
            [&](uint8_t* dst, size_t room) -> int64_t {
                EXPECT_FALSE(stopped.load()) << "called after the stop";
                if (slow) {
                    inSlowRead = true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                ++calls;
                const size_t n = std::min(room, z.size - at);
                std::memcpy(dst, z.bytes.get() + at, n);
                at += n;
                return int64_t(n);
            },
            1024, 2);
        std::vector<uint8_t> out(data.size());
        ASSERT_EQ(inflater.next(out.data(), 1000), 1000);
        slow = slowRead;
        // Taking reads makes room: the thread reads again.
        while (slowRead && !inSlowRead) ASSERT_GT(inflater.next(out.data(), 4096), 0);
        inflater.stopReading();
        stopped = true;
        const int before = calls;
        int64_t got = 1;
        while (got > 0) got = inflater.next(out.data(), out.size());
        EXPECT_EQ(got, -1);
        EXPECT_TRUE(inflater.sourceFailed());
        EXPECT_EQ(calls, before);
        EXPECT_LT(at, z.size);
    }
    // Dropped with its ring full and nothing taken.
    for (int i = 0; i < 20; ++i) {
        size_t at = 0;
        ParallelZlib::Inflater inflater(
            [&](uint8_t* dst, size_t room) -> int64_t {
                const size_t n = std::min(room, z.size - at);
                std::memcpy(dst, z.bytes.get() + at, n);
                at += n;
                return int64_t(n);
            },
            512, 3);
    }
}

} // namespace
