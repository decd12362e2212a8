// SimpleImage: channel conversions and whole-image pixel operations.
#include "SimpleImage.h"
#include "SimpleImageRows.h"
#include <algorithm>
#include <cstring>

using G3D::uint64;
using SimpleImageRows::pixelCount;

// Works in place by swapping bytes 0 and 2 of each pixel, so a second call restores the first
// layout. Green and alpha keep their places.
void SimpleImage::bgraToRgba() {
    if (!holds(4)) return;
    const uint64 n = pixelCount(*this);
    for (uint64 i = 0; i < n; ++i) std::swap(data[i * 4], data[i * 4 + 2]);
}

void SimpleImage::bgrToRgb() {
    if (!holds(3)) return;
    const uint64 n = pixelCount(*this);
    for (uint64 i = 0; i < n; ++i) std::swap(data[i * 3], data[i * 3 + 2]);
}

// Widens one byte to four, so it needs a second buffer. Until adopt takes that buffer the image is
// untouched, and a failed allocation therefore leaves it as it was. The other conversions that
// change the channel count follow the same pattern.
void SimpleImage::greyToRgba() {
    if (!holds(1)) return;
    const uint64 n = pixelCount(*this);
    unsigned char* out = allocateBuffer(n * 4);
    if (!out) return;
    for (uint64 i = 0; i < n; ++i) {
        out[i * 4] = out[i * 4 + 1] = out[i * 4 + 2] = data[i];
        out[i * 4 + 3] = 255;
    }
    adopt(out, n * 4);
}

// Here the grey value becomes alpha under one fixed colour: a grey of 0 gives a fully transparent
// pixel, 255 an opaque one.
void SimpleImage::greyToRgba(unsigned char r, unsigned char g, unsigned char b) {
    if (!holds(1)) return;
    const uint64 n = pixelCount(*this);
    unsigned char* out = allocateBuffer(n * 4);
    if (!out) return;
    for (uint64 i = 0; i < n; ++i) {
        out[i * 4] = r;
        out[i * 4 + 1] = g;
        out[i * 4 + 2] = b;
        out[i * 4 + 3] = data[i];
    }
    adopt(out, n * 4);
}

// Copies a single channel rather than computing a luminance; index 3 extracts alpha. A larger
// index would read into the next pixel, so it is refused.
void SimpleImage::rgbaToGrey(uint64 index) {
    if (!holds(4) || index > 3) return;
    const uint64 n = pixelCount(*this);
    unsigned char* out = allocateBuffer(n);
    if (!out) return;
    for (uint64 i = 0; i < n; ++i) out[i] = data[i * 4 + index];
    adopt(out, n);
}

// Flattens the image onto the background colour r, g, b, weighting each channel by alpha.
void SimpleImage::rgbaToRgb(unsigned char r, unsigned char g, unsigned char b) {
    if (!holds(4)) return;
    const uint64 n = pixelCount(*this);
    unsigned char* out = allocateBuffer(n * 3);
    if (!out) return;
    const unsigned bg[3] = {r, g, b};
    for (uint64 i = 0; i < n; ++i) {
        const unsigned char* p = data + i * 4;
        const unsigned a = p[3];
        for (int k = 0; k < 3; ++k) {
            unsigned v;
            // The two end cases bypass the blend because its shift divides by 256, not 255: at
            // alpha 255 a channel of 255 would come out as (255 * 255) >> 8 = 254. In between,
            // alpha 128 over a background of 100 turns 200 into (100 * 127 >> 8) + (200 * 128 >>
            // 8) = 49 + 100 = 149.
            if (a == 0)
                v = bg[k];
            else if (a == 255)
                v = p[k];
            else
                v = ((bg[k] * (255 - a)) >> 8) + ((p[k] * a) >> 8);
            out[i * 3 + k] = (unsigned char)v;
        }
    }
    adopt(out, n * 3);
}

// Drops alpha without blending, so even a fully transparent pixel shows whatever colour it stored.
void SimpleImage::rgbaToRgbSimple() {
    if (!holds(4)) return;
    const uint64 n = pixelCount(*this);
    unsigned char* out = allocateBuffer(n * 3);
    if (!out) return;
    for (uint64 i = 0; i < n; ++i) std::memcpy(out + i * 3, data + i * 4, 3);
    adopt(out, n * 3);
}

void SimpleImage::rgbToRgbxSimple() {
    if (!holds(3)) return;
    const uint64 n = pixelCount(*this);
    unsigned char* out = allocateBuffer(n * 4);
    if (!out) return;
    for (uint64 i = 0; i < n; ++i) {
        std::memcpy(out + i * 4, data + i * 3, 3);
        // The fourth byte is filler. Code that takes it for alpha will see every pixel as fully
        // transparent.
        out[i * 4 + 3] = 0;
    }
    adopt(out, n * 4);
}

void SimpleImage::alignGrey32bit() {
    const int r = width % 4;
    // Padding twice would read the padded rows as tight ones.
    if (r == 0 || rowsPadded || !holds(1)) return;
    const size_t stride = size_t(width) + r;
    unsigned char* out = allocateBuffer(uint64(stride) * height);
    if (!out) return;
    for (int y = 0; y < height; ++y) std::memcpy(out + y * stride, data + size_t(y) * width, width);
    const uint64 keep = size;
    adopt(out, keep);
    rowsPadded = true;
}

// The threshold itself counts as set: with 128, a value of 127 gives 0 and 128 gives 1. A
// threshold of 0 sets every pixel.
void SimpleImage::greyToBinary(unsigned char threshold) {
    if (!holds(1)) return;
    const uint64 n = pixelCount(*this);
    for (uint64 i = 0; i < n; ++i) data[i] = data[i] >= threshold ? 1 : 0;
}

void SimpleImage::binaryToGrey() {
    if (!holds(1)) return;
    const uint64 n = pixelCount(*this);
    for (uint64 i = 0; i < n; ++i)
        if (data[i]) data[i] = 255;
}

// Clears pixels and leaves the survivors at their old grey. With keepSet true, pixels survive
// where the mask is nonzero; with false, where it is zero. Only the mask's byte count is checked,
// not its width, so both images need the same row length to line up.
void SimpleImage::greyMaskWithBinary(const SimpleImage& mask, bool keepSet) {
    const uint64 n = pixelCount(*this);
    if (!holds(1) || !mask.data || mask.size < n) return;
    for (uint64 i = 0; i < n; ++i)
        if ((mask.data[i] == 0) == keepSet) data[i] = 0;
}

void SimpleImage::rgbaColorizeWithMask(const SimpleImage& mask, bool invertMask, bool clearOthers, unsigned char r,
                                       unsigned char g, unsigned char b) {
    const uint64 n = pixelCount(*this);
    if (!holds(4) || !mask.data || mask.size < n) return;
    for (uint64 i = 0; i < n; ++i) {
        unsigned char* p = data + i * 4;
        // Comparing the two flags with != acts as an exclusive or, so invertMask flips which side
        // gets the colour. Coloured pixels keep their alpha; the others lose only theirs, and only
        // if clearOthers is set.
        if ((mask.data[i] != 0) != invertMask) {
            p[0] = r;
            p[1] = g;
            p[2] = b;
        } else if (clearOthers) {
            p[3] = 0;
        }
    }
}

// The operation is bitwise, not logical: 1 & 255 gives 1, but 1 & 2 gives 0. Both images should
// use the same value for set pixels.
void SimpleImage::binaryAnd(SimpleImage& other) {
    const uint64 n = pixelCount(*this);
    if (!holds(1) || !other.data || other.size < n) return;
    for (uint64 i = 0; i < n; ++i) data[i] &= other.data[i];
}

void SimpleImage::binaryOr(SimpleImage& other) {
    const uint64 n = pixelCount(*this);
    if (!holds(1) || !other.data || other.size < n) return;
    for (uint64 i = 0; i < n; ++i) data[i] |= other.data[i];
}

void SimpleImage::multiplyAlpha(unsigned char factor) {
    if (!data) return;
    // The factor counts in 256ths: alpha 200 with factor 128 becomes 25600 >> 8 = 100.
    for (uint64 i = 3; i < size; i += 4) data[i] = (unsigned char)((unsigned(data[i]) * factor) >> 8);
}

void SimpleImage::fastGreyInvert() {
    if (!data) return;
    // Runs over all bytes whatever the channel count, so on a four-channel image alpha is inverted
    // as well.
    for (uint64 i = 0; i < size; ++i) data[i] = 255 - data[i];
}

void SimpleImage::fastRGBAInvert() {
    if (!data) return;
    for (uint64 i = 0; i + 3 < size; i += 4) {
        data[i] = 255 - data[i];
        data[i + 1] = 255 - data[i + 1];
        data[i + 2] = 255 - data[i + 2];
    }
}

void SimpleImage::fastRGBAOffset(int delta) {
    if (!data) return;
    for (uint64 i = 0; i + 3 < size; i += 4) {
        if (data[i + 3] == 0) continue;
        // The sum is cut to its low byte, so it wraps instead of clamping: 250 + 10 becomes 4. A
        // negative delta works through the same unsigned wraparound.
        for (int k = 0; k < 3; ++k) data[i + k] = (unsigned char)(unsigned(data[i + k]) + unsigned(delta));
    }
}

// Contrast pivots around 127. Below zero, brightness is added after scaling; above zero it is
// added before, so contrast magnifies it. With c = 50 and b = 0, a value of 137 moves to 127 + 10
// * 2 = 147; with c = -50, 227 moves to 177. At c = 100 the scale would divide by zero, so that
// case is a hard cut at 128.
void SimpleImage::greyBrightnessContrast(int b, int c) {
    if (!holds(1)) return;
    auto clamp = [](int x) { return (unsigned char)std::clamp(x, 0, 255); };
    unsigned char table[256];
    for (int v = 0; v < 256; ++v) {
        if (c < 0)
            table[v] = clamp(int(float(v - 127) * float(c + 100) / 100.0f + 127.0f - float(v) + float(b)) + v);
        else if (c == 0)
            table[v] = clamp(b + v);
        else if (c == 100)
            table[v] = v + b < 128 ? 0 : 255;
        else
            table[v] = clamp(int(float(v + b - 127) * 100.0f / float(100 - c) + 127.0f - float(v)) + v);
    }
    const uint64 n = pixelCount(*this);
    for (uint64 i = 0; i < n; ++i) data[i] = table[data[i]];
}

void SimpleImage::fastGreyAntiAliasFilter() {
    if (!holds(1)) return;
    const uint64 n = pixelCount(*this);
    unsigned char* out = allocateBuffer(n);
    if (!out) return;
    const int w = width, h = height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            const unsigned centre = data[i];
            const unsigned above = y > 0 ? data[i - w] : centre;
            const unsigned below = y < h - 1 ? data[i + w] : centre;
            const unsigned left = x > 0 ? data[i - 1] : centre;
            const unsigned right = x < w - 1 ? data[i + 1] : centre;
            // The centre weighs a half and each side neighbour an eighth. Each term is shifted
            // before adding, so the sum peaks at 4 * 31 + 127 = 251 and fits a byte.
            out[i] = (unsigned char)((below >> 3) + (right >> 3) + (above >> 3) + (left >> 3) + (centre >> 1));
        }
    adopt(out, size);
}

// Each round ORs a pixel with its four side neighbours, so shapes grow as diamonds: a lone pixel
// covers 13 after two rounds. Reading one buffer and writing the other stops growth from running
// along within a round.
void SimpleImage::fastBinaryDilateFilter(uint64 times) {
    if (times == 0 || !holds(1)) return;
    const uint64 n = pixelCount(*this);
    unsigned char* other = allocateBuffer(n);
    if (!other) return;
    unsigned char* cur = data;
    const int w = width, h = height;
    for (uint64 round = 0; round < times; ++round) {
        bool grew = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(y) * w + x;
                const unsigned char centre = cur[i];
                unsigned char v = centre;
                v |= y > 0 ? cur[i - w] : centre;
                v |= y < h - 1 ? cur[i + w] : centre;
                v |= x > 0 ? cur[i - 1] : centre;
                v |= x < w - 1 ? cur[i + 1] : centre;
                other[i] = v;
                grew |= v != centre;
            }
        std::swap(cur, other);
        // Once nothing grows, further rounds cannot change anything.
        if (!grew) break;
    }
    // `other` is always the spare buffer, which may be the image's old one.
    data = cur;
    releaseBuffer(other);
}

unsigned char SimpleImage::greyAverage() const {
    if (!data || size == 0) return 0;
    uint64 sum = 0;
    for (uint64 i = 0; i < size; ++i) sum += data[i];
    // The division truncates: bytes 1 and 2 average to 1.
    return (unsigned char)(sum / size);
}
