// Clip times in whole microseconds as frames: truncation, without the
// microsecond rounding of a frame boundary costing a frame.
#include "ClipTimeRules.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <limits>

using ClipTimeRules::framesAt;

TEST(ClipTimeRules, KnownTimesGiveTheirFrames) {
    constexpr int64_t maxTime = std::numeric_limits<int64_t>::max();
    const struct {
        int64_t time;
        int fps;
        int64_t frames;
    } cases[] = {
        {5083333, 24, 122}, // a sound of exactly 122 frames, stored truncated
        {5083332, 24, 121},
        {5066666, 24, 121}, // 121.6 frames stay 121
        {41666, 24, 1},
        {41665, 24, 0},
        {39999, 25, 0}, // a boundary on a whole microsecond is not moved
        {40000, 25, 1},
        {40001, 25, 1},
        {33333, 30, 1},
        {33332, 30, 0},
        {16666, 60, 1},
        {20833, 48, 1},
        {0, 24, 0},
        {999999, 24, 23},
        {1000000, 24, 24},
        {-5083333, 24, -122}, // truncated toward zero
        {-41665, 24, 0},
        {int64_t(10) * 3600 * 1000000 + 41666, 24, 864001},
        {maxTime, 24, 221360928884514},
        {std::numeric_limits<int64_t>::min(), 24, -221360928884514},
        {5083333, 0, 0},
        {5083333, -24, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(framesAt(c.time, c.fps), c.frames) << c.time << " us at " << c.fps;
}

// Frame n's start truncated to microseconds (as every frames-to-time
// conversion stores it) is n frames again; a microsecond less is n - 1,
// a microsecond more still n.
TEST(ClipTimeRules, EveryFrameStartSurvivesTheMicrosecondRoundTrip) {
    const int rates[] = {24, 25, 30, 48, 60};
    const int64_t tenHours = int64_t(10) * 3600;
    for (int fps : rates) {
        const int64_t frames[] = {1, 2, fps - 1, fps, fps + 1, 122, 3 * fps + 1, tenHours * fps, tenHours * fps + 7};
        for (int64_t n : frames) {
            const int64_t start = n * 1000000 / fps;
            EXPECT_EQ(framesAt(start, fps), n) << n << " frames at " << fps;
            EXPECT_EQ(framesAt(start - 1, fps), n - 1) << n << " frames at " << fps;
            EXPECT_EQ(framesAt(start + 1, fps), n) << n << " frames at " << fps;
        }
        for (int64_t n = 0; n < 10 * fps; ++n) ASSERT_EQ(framesAt(n * 1000000 / fps, fps), n) << n << " at " << fps;
    }
}
