#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>

// How clip times (whole microseconds) become frames at a whole frame rate.
namespace ClipTimeRules {

// Whole frames in `microseconds`, truncated toward zero; 0 for a frame rate
// that is not positive. Frame boundaries rarely fall on a whole microsecond
// (one frame at 24 fps is 41666.67 us) and stored times are truncated ones,
// so a time counts as reaching frame n when it is at least frame n's start
// truncated to a whole microsecond: 5083333 us is 122 frames at 24 fps, not
// 121, while 39999 us stays 0 frames at 25 fps.
inline int64_t framesAt(int64_t microseconds, int fps) {
    if (fps <= 0) return 0;
    const bool negative = microseconds < 0;
    const int64_t t = negative ? -std::max(microseconds, -std::numeric_limits<int64_t>::max()) : microseconds;
    // t = s seconds + r us; ((t + 1) fps - 1) / 1e6 splits into s fps plus a
    // part that fits in 64 bits for any int rate.
    const int64_t s = t / 1000000, r = t % 1000000;
    int64_t whole = 0;
    if (__builtin_mul_overflow(s, int64_t(fps), &whole)) whole = std::numeric_limits<int64_t>::max();
    const int64_t part = ((r + 1) * fps - 1) / 1000000;
    const int64_t clamped =
        whole > std::numeric_limits<int64_t>::max() - part ? std::numeric_limits<int64_t>::max() : whole + part;
    return negative ? -clamped : clamped;
}

} // namespace ClipTimeRules
