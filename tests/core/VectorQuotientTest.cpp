#include "VectorQuotient.h"
#include <gtest/gtest.h>
#include <cstring>
#include <random>
#include <vector>

using namespace vectorquotient;

namespace {

// Quotients of eight lanes at a time, on each build that this processor
// runs.
template <Vectors V>
inline __attribute__((always_inline)) void quotients8(const std::vector<int32_t>& num, const std::vector<int32_t>& div,
                                                      std::vector<int32_t>& out) {
    out.resize(num.size());
    for (size_t i = 0; i + 8 <= num.size(); i += 8) {
        i32x8 n, d, q;
        std::memcpy(&n, &num[i], sizeof n);
        std::memcpy(&d, &div[i], sizeof d);
        floorQuotient<V, i32x8, f32x8>(n, d, q);
        std::memcpy(&out[i], &q, sizeof q);
    }
}

void quotientsPlain(const std::vector<int32_t>& num, const std::vector<int32_t>& div, std::vector<int32_t>& out) {
    quotients8<Vectors::Plain>(num, div, out);
}

// Four lanes, as the kernel's larger radii use them.
void quotientsPlain4(const std::vector<int32_t>& num, const std::vector<int32_t>& div, std::vector<int32_t>& out) {
    out.resize(num.size());
    for (size_t i = 0; i + 4 <= num.size(); i += 4) {
        i32x4 n, d, q;
        std::memcpy(&n, &num[i], sizeof n);
        std::memcpy(&d, &div[i], sizeof d);
        floorQuotient<Vectors::Plain, i32x4, f32x4>(n, d, q);
        std::memcpy(&out[i], &q, sizeof q);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2,fma"))) void quotientsAvx2(const std::vector<int32_t>& num, const std::vector<int32_t>& div,
                                                       std::vector<int32_t>& out) {
    quotients8<Vectors::Avx2>(num, div, out);
}
#endif

// Inputs in the range the quotient takes: 0 <= num, num + div < 2^31,
// quotients up to 256.
struct Inputs {
    std::vector<int32_t> num, div;
    void add(int64_t n, int64_t d) {
        if (n < 0 || n + d >= (int64_t(1) << 31) || n / d > 256) return;
        num.push_back(int32_t(n));
        div.push_back(int32_t(d));
    }
    void pad() {
        while (num.size() % 8 != 0) add(0, 1);
    }
};

void expectExact(const Inputs& in, const char* what) {
    using Run = void (*)(const std::vector<int32_t>&, const std::vector<int32_t>&, std::vector<int32_t>&);
    std::vector<std::pair<const char*, Run>> builds = {{"plain", quotientsPlain}, {"plain 4", quotientsPlain4}};
#if defined(__x86_64__) && defined(__GNUC__)
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) builds.emplace_back("avx2", quotientsAvx2);
#endif
    std::vector<int32_t> q;
    for (const auto& [name, run] : builds) {
        run(in.num, in.div, q);
        size_t wrong = 0;
        for (size_t i = 0; i < q.size(); ++i)
            if (q[i] != in.num[i] / in.div[i] && wrong++ < 5)
                ADD_FAILURE() << what << ", " << name << ": " << in.num[i] << " / " << in.div[i] << " gave " << q[i];
        EXPECT_EQ(wrong, 0u) << what << ", " << name;
    }
}

} // namespace

// Every divisor of a range with the numerators at each end of every
// quotient, where an estimate off by a little falls to the wrong side.
TEST(VectorQuotient, ExactAtEveryQuotientBoundary) {
    struct Range {
        const char* what;
        int64_t first, last;
    } ranges[] = {
        {"small divisors", 1, 1 << 15},
        // The largest the blur kernels use (256 (r + 1)^4 at r = 12) and the
        // largest a float holds exactly.
        {"divisors near 256 x 13^4", 256 * 28561 - 3000, 256 * 28561 + 3000},
        {"divisors below 2^24", (1 << 24) - 3000, (1 << 24) - 1},
    };
    for (const Range& r : ranges) {
        Inputs in;
        for (int64_t d = r.first; d <= r.last; ++d)
            for (int64_t k = 0; k <= 256; ++k) {
                in.add(k * d - 1, d);
                in.add(k * d, d);
                in.add(k * d + d - 1, d);
            }
        in.pad();
        expectExact(in, r.what);
    }
}

TEST(VectorQuotient, ExactOnRandomInputs) {
    std::mt19937 rng(5);
    Inputs in;
    for (int i = 0; i < 4000000; ++i) {
        const int64_t d = int64_t(rng() % ((1u << 24) - 1)) + 1;
        in.add(int64_t(rng() % uint32_t(std::min<int64_t>(int64_t(d) * 257, int64_t(1) << 31))), d);
    }
    in.pad();
    expectExact(in, "random");
}
