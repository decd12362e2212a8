#pragma once
#include "G3D/platform.h"
#include <mutex>
#include <random>

namespace G3D {

// Mersenne Twister; the same seed gives the same sequence.
class G3D_API Random {
    std::mt19937 gen;
    std::mutex m;
    bool threadsafe;

public:
    explicit Random(uint32 seed = 0xF018A4D2, bool threadsafe = true);
    static Random& common();

    void reset(uint32 seed);
    uint32 bits();
    // Uniform in [lo, hi], both inclusive.
    int integer(int lo, int hi);
    // Uniform in [0, 1).
    float uniform();
    float uniform(float lo, float hi) { return lo + (hi - lo) * uniform(); }
};

} // namespace G3D
