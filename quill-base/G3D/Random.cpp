#include "G3D/Random.h"

namespace G3D {

Random::Random(uint32 seed, bool ts) : gen(seed), threadsafe(ts) {}

Random& Random::common() {
    static Random r;
    return r;
}

void Random::reset(uint32 seed) {
    std::unique_lock<std::mutex> lock(m, std::defer_lock);
    if (threadsafe) lock.lock();
    gen.seed(seed);
}

uint32 Random::bits() {
    std::unique_lock<std::mutex> lock(m, std::defer_lock);
    if (threadsafe) lock.lock();
    return gen();
}

int Random::integer(int lo, int hi) {
    if (hi <= lo) return lo;
    const uint64 range = uint64(int64(hi) - int64(lo)) + 1;
    return int(int64(lo) + int64(bits() % range));
}

float Random::uniform() {
    // 24 random bits give every float in [0, 1) with an even step.
    return float(bits() >> 8) * (1.0f / 16777216.0f);
}

} // namespace G3D
