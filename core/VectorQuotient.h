#pragma once
// Exact integer quotients of vector lanes through single-precision
// estimates, for the blur kernels' builds for each instruction set.
#include <cstdint>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

// The AVX2 and AVX-512 builds reach instructions through GCC's extended asm:
// the intrinsics do not inline through the untargeted helpers that every
// build shares. Clang (which checks the operands' width against the
// helper's own target) takes the plain code.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define QUILL_VECTOR_ASM 1
#else
#define QUILL_VECTOR_ASM 0
#endif

namespace vectorquotient {

using i32x4 = int32_t __attribute__((vector_size(16)));
using i32x8 = int32_t __attribute__((vector_size(32)));
using i32x16 = int32_t __attribute__((vector_size(64)));
using f32x4 = float __attribute__((vector_size(16)));
using f32x8 = float __attribute__((vector_size(32)));
using f32x16 = float __attribute__((vector_size(64)));

// The instruction sets a kernel is built for: plain x86-64 (or another
// processor), AVX2, AVX-512. The helpers for AVX2 and AVX-512 must be
// inlined into functions built for them (AVX2 with FMA, which every
// processor with AVX2 has).
enum class Vectors { Plain, Avx2, Avx512 };

// The quotient's margin: see floorQuotient.
constexpr float raise = 0.1f;

// n / d + raise per lane, through reciprocal estimates (relative error at
// most 1.5 x 2^-12, the instruction's documented bound on every processor
// that has it); plain division where there is no such instruction.
template <Vectors V>
inline __attribute__((always_inline)) void raisedQuotient(const f32x4& n, const f32x4& d, f32x4& out) {
#if defined(__x86_64__) && defined(__GNUC__)
    out = n * f32x4(_mm_rcp_ps(__m128(d))) + raise;
#else
    out = n / d + raise;
#endif
}
template <Vectors V>
inline __attribute__((always_inline)) void raisedQuotient(const f32x8& n, const f32x8& d, f32x8& out) {
#if QUILL_VECTOR_ASM
    if constexpr (V != Vectors::Plain) {
        const f32x8 raised = raise - f32x8{};
        asm("vrcpps %[d], %[out]\n\t"
            "vfmadd213ps %[raised], %[n], %[out]"
            : [out] "=&x"(out)
            : [d] "x"(d), [n] "x"(n), [raised] "x"(raised));
        return;
    }
#endif
    // Without asm, the AVX2 build cannot reach the 256-bit estimate, and
    // two 128-bit ones with their splitting cost more than a division.
    if constexpr (V == Vectors::Avx2) {
        out = n / d + raise;
        return;
    }
#if defined(__x86_64__) && defined(__GNUC__)
    const f32x4 lo = f32x4(_mm_rcp_ps(__m128(__builtin_shufflevector(d, d, 0, 1, 2, 3))));
    const f32x4 hi = f32x4(_mm_rcp_ps(__m128(__builtin_shufflevector(d, d, 4, 5, 6, 7))));
    out = n * __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7) + raise;
#else
    out = n / d + raise;
#endif
}
// Sixteen lanes (AVX-512 only) keep the division: no machine here can
// check an estimate there.
template <Vectors V>
inline __attribute__((always_inline)) void raisedQuotient(const f32x16& n, const f32x16& d, f32x16& out) {
    out = n / d + raise;
}

// floor(num / div) per lane, for 0 <= num, 0 < div < 2^24, num + div < 2^31
// and quotients up to 256. num times an approximate 1 / div is within
// 256 x 1.5 x 2^-12 < 0.095 (plus roundings of 2^-24) of the quotient;
// raised by 0.1 it lies between the quotient and the quotient + 0.2, so its
// integer part is the floor or one more, which one multiplication tells.
// (Vectors go by reference: passing 32-byte ones by value would depend on
// the target's ABI.)
template <Vectors V, class I, class F>
inline __attribute__((always_inline)) void floorQuotient(const I& num, const I& div, I& out) {
    F estimate;
    raisedQuotient<V>(__builtin_convertvector(num, F), __builtin_convertvector(div, F), estimate);
    const I q = __builtin_convertvector(estimate, I);
    // The comparison gives -1 where true.
    out = q + I(q * div > num);
}

} // namespace vectorquotient
