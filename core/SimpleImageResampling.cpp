// SimpleImage: resampling, cropping, halving and flipping.
#include "SimpleImage.h"
#include "SimpleImageRows.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using G3D::uint64;
using SimpleImageRows::forEachRow;

namespace {

// Cubic through y1..y2 at the fixed parameter 0.25.
inline double cubicQuarter(double y0, double y1, double y2, double y3) {
    // Horner form of a cubic that gives y1 at mu = 0 and y2 at mu = 1. For 0, 10, 20, 30 the
    // coefficients are 20, -30 and 20 and the result is 13.4375. It can overshoot its inputs (0,
    // 255, 255, 0 gives about 302.8), so results need clampByte before they are stored.
    const double mu = 0.25;
    const double a0 = y3 - y2 - y0 + y1;
    const double a1 = y0 - y1 - a0;
    const double a2 = y2 - y0;
    return ((a0 * mu + a1) * mu + a2) * mu + y1;
}

// Drops the fraction: 12.7 becomes 12. A caller that wants the nearest value adds 0.5 first, as
// linearResize does.
inline unsigned char clampByte(double v) {
    if (v <= 0.0) return 0;
    if (v >= 255.0) return 255;
    return (unsigned char)v;
}

// Taps of a separable tent filter for one axis, sample centres aligned
// (x + 0.5) * ratio. With antialiasing the tent widens by the reduction
// ratio; without it this is plain linear interpolation. Taps past the
// edges fall on the edge sample (replicated border).
struct AxisTaps {
    std::vector<int> first; // index into index/weight for each output
    // Output i owns the taps from first[i] to first[i] + count[i] - 1, at the same positions in
    // index and weight.
    std::vector<int> count;
    std::vector<int> index;
    std::vector<float> weight;

    // Needs srcN of at least 1, or the clamp below has no valid range. With 4 samples reduced to 2
    // and antialiasing, output 0 has centre 1.0 and scale 2: samples -1 to 2 weigh 0.25, 0.75,
    // 0.75 and 0.25, which become 0.125, 0.375, 0.375 and 0.125, the first two both on sample 0.
    AxisTaps(int srcN, int dstN, bool antialias) : first(dstN), count(dstN) {
        const double ratio = double(srcN) / double(dstN);
        const double scale = antialias ? std::max(ratio, 1.0) : 1.0;
        for (int i = 0; i < dstN; ++i) {
            const double centre = (i + 0.5) * ratio;
            const int lo = int(std::floor(centre - scale));
            const int hi = int(std::ceil(centre + scale));
            first[i] = int(index.size());
            double total = 0.0;
            const size_t start = weight.size();
            for (int j = lo; j <= hi; ++j) {
                const double w = 1.0 - std::fabs((j + 0.5 - centre) / scale);
                if (w <= 0.0) continue;
                index.push_back(std::clamp(j, 0, srcN - 1));
                weight.push_back(float(w));
                total += w;
            }
            // Weights that sum to one keep a flat area at its value. The total cannot be zero: the
            // tent reaches at least one sample to each side, so some sample centre lies inside it.
            for (size_t k = start; k < weight.size(); ++k) weight[k] = float(weight[k] / total);
            count[i] = int(index.size()) - first[i];
        }
    }
};

// Both images are tightly packed, c bytes per pixel. Shrinking or stretching the columns first
// leaves srcH rows of dstW pixels in mid, which the second pass blends into dstH rows. Each
// parallel row writes only its own output, so no locking is needed, and the first forEachRow
// finishes before the second reads mid.
void linearResize(const unsigned char* src, int srcW, int srcH, unsigned char* dst, int dstW, int dstH, int c,
                  bool antialias) {
    const AxisTaps tx(srcW, dstW, antialias), ty(srcH, dstH, antialias);
    // Horizontal pass into floats, then vertical; rounding happens once.
    std::vector<float> mid(size_t(srcH) * dstW * c);
    forEachRow(srcH, [&](int y) {
        const unsigned char* row = src + size_t(y) * srcW * c;
        float* out = mid.data() + size_t(y) * dstW * c;
        for (int x = 0; x < dstW; ++x) {
            const int* idx = &tx.index[tx.first[x]];
            const float* w = &tx.weight[tx.first[x]];
            for (int k = 0; k < c; ++k) {
                float sum = 0.0f;
                for (int t = 0; t < tx.count[x]; ++t) sum += w[t] * row[idx[t] * c + k];
                out[x * c + k] = sum;
            }
        }
    });
    forEachRow(dstH, [&](int y) {
        const int* idx = &ty.index[ty.first[y]];
        const float* w = &ty.weight[ty.first[y]];
        const int n = ty.count[y];
        const size_t rowLen = size_t(dstW) * c;
        // Accumulate whole rows so the reads stream through memory.
        std::vector<float> acc(rowLen, 0.0f);
        for (int t = 0; t < n; ++t) {
            const float* in = mid.data() + size_t(idx[t]) * rowLen;
            const float wt = w[t];
            for (size_t i = 0; i < rowLen; ++i) acc[i] += wt * in[i];
        }
        unsigned char* out = dst + size_t(y) * rowLen;
        // Adding 0.5 before the truncating clampByte rounds to nearest; the clamp also catches a
        // float sum that drifts slightly past 255.
        for (size_t i = 0; i < rowLen; ++i) out[i] = clampByte(acc[i] + 0.5f);
    });
}

} // namespace

// Without colour the result has one channel and alpha is ignored. With smooth unset each output
// pixel copies one source pixel; with it set, 4 by 4 source pixels go through cubicQuarter.
std::shared_ptr<SimpleImage> SimpleImage::resampleImage(int dstW, int dstH, bool colour, bool alpha,
                                                        bool smooth) const {
    if (!data || size == 0) return nullptr;
    const int c = !colour ? 1 : (alpha ? 4 : 3);
    // Asking for more channels than the source has would read past it.
    if (!holds(c) || dstW < 0 || dstH < 0) return nullptr;
    auto dst = std::make_shared<SimpleImage>(dstW, dstH, c);
    // An image that did not take the requested size must not be written to by the loops below,
    // which index by dstW and dstH.
    if (dst->width != dstW || dst->height != dstH) return nullptr;
    if (dst->size == 0) return dst;

    const float scaleX = float(dstW) / float(width), scaleY = float(dstH) / float(height);
    const float ratioX = float(width) / float(dstW), ratioY = float(height) / float(dstH);
    // Reducing 400 columns to 100 gives ratio 4, offset 2 and step 4, so output 10 samples columns
    // 38, 42, 46 and 50. When enlarging, offset and step are both 0: the four samples coincide and
    // the cubic returns that value unchanged.
    const int offX = int(ratioX * 0.5f), offY = int(ratioY * 0.5f);
    const int stepX = int(std::floor(ratioX)), stepY = int(std::floor(ratioY));
    const G3D::int64 srcBytes = G3D::int64(width) * height * c;
    // The last start from which four samples, stepX pixels apart, still fit in the buffer. Like
    // lastPixel it is a multiple of c, so a clamped position still begins on a pixel's first
    // channel.
    const G3D::int64 maxIndex = std::max<G3D::int64>(0, srcBytes - G3D::int64(3) * stepX * c - c);
    const G3D::int64 lastPixel = srcBytes - c;
    const G3D::int64 sampleStep = G3D::int64(stepX) * c;
    const unsigned char* src = data;
    unsigned char* out = dst->data;
    const int w = width, h = height;

    forEachRow(dstH, [&](int y) {
        unsigned char* row = out + size_t(y) * dstW * c;
        if (!smooth) {
            const int sy = std::min(int(float(y) / scaleY), h - 1);
            for (int x = 0; x < dstW; ++x) {
                const int sx = std::min(int(float(x) / scaleX), w - 1);
                std::memcpy(row + size_t(x) * c, src + (size_t(sy) * w + sx) * c, c);
            }
            return;
        }
        // The offset can make this negative for the first rows; the clamp on starts brings such
        // positions back into the buffer.
        const int sy = int(float(y) / scaleY - float(offY));
        for (int x = 0; x < dstW; ++x) {
            const int sx = int(float(x) / scaleX - float(offX));
            G3D::int64 starts[4];
            for (int k = 0; k < 4; ++k)
                starts[k] = std::clamp((G3D::int64(sy + k * stepY) * w + sx) * c, G3D::int64(0), maxIndex);
            for (int ch = 0; ch < c; ++ch) {
                double r[4];
                for (int k = 0; k < 4; ++k) {
                    double v[4];
                    // Only sources narrower than the sample span need the second clamp.
                    for (int j = 0; j < 4; ++j) v[j] = src[std::min(starts[k] + j * sampleStep, lastPixel) + ch];
                    r[k] = cubicQuarter(v[0], v[1], v[2], v[3]);
                }
                // The first cubics run along each of the four source rows, this one across their
                // results. The fraction is cut off here, not rounded.
                row[size_t(x) * c + ch] = clampByte(cubicQuarter(r[0], r[1], r[2], r[3]));
            }
        }
    });
    return dst;
}

// Also accepts a larger target: AxisTaps never lets the tent get narrower than one sample, so
// enlarging becomes plain linear interpolation.
std::shared_ptr<SimpleImage> SimpleImage::resampleImageDownFastColor(int dstW, int dstH) const {
    if (!data || size == 0 || width <= 0 || height <= 0 || dstW <= 0 || dstH <= 0) return nullptr;
    const int c = channels();
    if (c <= 0) return nullptr;
    auto dst = std::make_shared<SimpleImage>(dstW, dstH, c);
    if (!dst->data) return nullptr;
    if ((c == 3 || c == 4) && holds(c))
        linearResize(data, width, height, dst->data, dstW, dstH, c, true);
    else
        dst->clear(); // other layouts are not resampled; hand back defined bytes
    return dst;
}

// Fractional sizes round up, so 10.2 by 5 gives an 11 by 5 image, scaled by the rounded sizes. The
// negated comparisons also reject NaN, and the upper limit keeps the conversion to int in range.
std::shared_ptr<SimpleImage> SimpleImage::resampleImageFastGreyBilinear(float w, float h) const {
    if (!holds(1) || !(w > 0.0f) || !(h > 0.0f) || w > 65536.0f * 16 || h > 65536.0f * 16) return nullptr;
    const int dstW = int(std::ceil(w)), dstH = int(std::ceil(h));
    auto dst = std::make_shared<SimpleImage>(dstW, dstH, 1);
    if (!dst->data) return nullptr;
    linearResize(data, width, height, dst->data, dstW, dstH, 1, false);
    return dst;
}

// Unlike the variant without an offset, the step comes from the unrounded w and h, and positions
// start at the pixel's corner, not its centre.
std::shared_ptr<SimpleImage> SimpleImage::resampleImageFastGreyBilinearOffset(float w, float h, float offsetX,
                                                                              float offsetY) const {
    if (!holds(1) || !(w > 0.0f) || !(h > 0.0f) || w > 65536.0f * 16 || h > 65536.0f * 16) return nullptr;
    const int dstW = int(std::ceil(w)), dstH = int(std::ceil(h));
    auto dst = std::make_shared<SimpleImage>(dstW, dstH, 1);
    if (!dst->data) return nullptr;
    const float stepX = float(width) / w, stepY = float(height) / h;
    // A one-pixel-wide source has no right neighbour: the clamps below keep
    // every read inside it.
    const G3D::uint32 lastX = G3D::uint32(std::max(width - 2, 0));
    const G3D::uint32 lastY = G3D::uint32(std::max(height - 2, 0));
    const G3D::uint32 right = width > 1 ? 1 : 0;
    const size_t below = height > 1 ? size_t(width) : 0;

    // Column positions and weights are the same for every row, so they are worked out once.
    // Positions carry 8 fraction bits: 2.75 becomes 704, which splits into column 2 and weight
    // 192.
    std::vector<G3D::uint32> cols(dstW), wxs(dstW);
    for (int x = 0; x < dstW; ++x) {
        const G3D::int64 fx = G3D::int64((float(x) * stepX + offsetX) * 256.0f);
        cols[x] = std::min(G3D::uint32(fx) >> 8, lastX);
        wxs[x] = G3D::uint32(fx) & 0xff;
    }
    for (int y = 0; y < dstH; ++y) {
        const G3D::int64 fy = G3D::int64((float(y) * stepY + offsetY) * 256.0f);
        const G3D::uint32 row = std::min(G3D::uint32(fy) >> 8, lastY);
        const G3D::uint32 wy = G3D::uint32(fy) & 0xff;
        const unsigned char* top = data + size_t(row) * width;
        unsigned char* out = dst->data + size_t(y) * dstW;
        for (int x = 0; x < dstW; ++x) {
            const G3D::uint32 wx = wxs[x];
            const unsigned char* p = top + cols[x];
            // The four weights total at most 256, so v cannot exceed 255. Weights 128 and 128 give
            // 64 four times, and a flat 200 stays 200; weights 1 and 1 give 254, 0, 0 and 0, and
            // the same flat 200 comes out as 198.
            const G3D::uint32 v = (((256 - wx) * (256 - wy) >> 8) * p[0] + ((wx * (256 - wy)) >> 8) * p[right] +
                                   (((256 - wx) * wy) >> 8) * p[below] + ((wx * wy) >> 8) * p[below + right]) >>
                                  8;
            out[x] = (unsigned char)v;
        }
    }
    return dst;
}

// The origin is moved inside the image first, then the size is trimmed to what is left. In a 100
// wide image x = 90, w = 20 gives 10 columns, while x = -5, w = 20 starts at 0 and keeps all 20.
std::shared_ptr<SimpleImage> SimpleImage::crop(int x, int y, int w, int h) const {
    if (!data || size == 0 || width <= 0 || height <= 0 || w < 1 || h < 1) return nullptr;
    const int x0 = std::clamp(x, 0, width - 1), y0 = std::clamp(y, 0, height - 1);
    w = int(std::min<G3D::int64>(w, G3D::int64(width) - x0));
    h = int(std::min<G3D::int64>(h, G3D::int64(height) - y0));
    const int c = channels();
    if (c <= 0 || !holds(c)) return nullptr;
    auto dst = std::make_shared<SimpleImage>(w, h, c);
    if (!dst->data) return nullptr;
    for (int row = 0; row < h; ++row)
        std::memcpy(dst->data + size_t(row) * w * c, data + ((size_t(y0) + row) * width + x0) * c, size_t(w) * c);
    return dst;
}

// Nothing is scaled: the pixels keep their size and sit at the start of a square whose side is a
// power of two, at least 2. A 300 by 200 image ends up in 512 by 512.
std::shared_ptr<SimpleImage> SimpleImage::pow2Size() const {
    if (!data || size == 0 || width <= 0 || height <= 0) return nullptr;
    int n = 2;
    while (n < width || n < height) n *= 2;
    const int c = channels();
    if (c <= 0) return nullptr;
    auto dst = std::make_shared<SimpleImage>(n, n, c);
    if (!dst->data) return nullptr;
    // The copy below fills only width by height pixels, so the padding gets its defined bytes
    // here.
    dst->clear();
    if ((c == 1 || c == 3 || c == 4) && holds(c))
        for (int row = 0; row < height; ++row)
            std::memcpy(dst->data + size_t(row) * n * c, data + size_t(row) * width * c, size_t(width) * c);
    return dst;
}

// Averages 2 by 2 blocks and replaces the image's own pixels. An odd last row or column is
// dropped, so width 5 becomes 2 and width 1 becomes 0. If the allocation fails, the image stays as
// it was.
void SimpleImage::fastHalfScale(int c) {
    if (!holds(c)) return;
    const int newW = width / 2, newH = height / 2;
    const uint64 bytes = uint64(newW) * newH * c;
    unsigned char* buffer = nullptr;
    if (bytes > 0 && !(buffer = allocateBuffer(bytes))) return;
    const size_t stride = size_t(width) * c;
    for (int y = 0; y < newH; ++y) {
        const unsigned char* r0 = data + size_t(2 * y) * stride;
        const unsigned char* r1 = r0 + stride;
        unsigned char* out = buffer + size_t(y) * newW * c;
        for (int x = 0; x < newW; ++x)
            for (int k = 0; k < c; ++k) {
                const size_t i = size_t(2 * x) * c + k;
                out[x * c + k] = (unsigned char)((r0[i] + r0[i + c] + r1[i] + r1[i + c]) >> 2);
            }
    }
    // The loop reads the old pixels through data, so the new buffer and sizes are put in place
    // only after it ends.
    adopt(buffer, bytes);
    width = newW;
    height = newH;
}

// Works in place. Channels are swapped pixel by pixel, so their order inside a pixel is kept, and
// a middle column or row stays where it is.
void SimpleImage::fastFlip(bool leftRight) {
    const int c = channels();
    if ((c != 1 && c != 3 && c != 4) || !holds(c)) return;
    const size_t stride = size_t(width) * c;
    if (leftRight) {
        for (int y = 0; y < height; ++y) {
            unsigned char* row = data + y * stride;
            for (int a = 0, b = width - 1; a < b; ++a, --b)
                for (int k = 0; k < c; ++k) std::swap(row[a * c + k], row[b * c + k]);
        }
    } else {
        // While a < b the two rows are distinct, which swap_ranges needs because its ranges may
        // not overlap.
        for (int a = 0, b = height - 1; a < b; ++a, --b)
            std::swap_ranges(data + a * stride, data + (a + 1) * stride, data + b * stride);
    }
}
