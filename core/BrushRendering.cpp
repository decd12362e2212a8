#include "BrushRendering.h"
#include "TargetClones.h"
#include "BrushPreset.h"
#include "Layer.h"
#include "SimpleImage.h"
#include "Tile.h"
#include "TileUtils.h"
#include "G3D/Random.h"
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numbers>

namespace {

// Dither noise: a rand()-style generator (0..32767) per thread, so callers
// on several threads never contend for one state. Only the calling thread
// draws from it, once per dab; the tiles of a dab, wherever they run, take
// their noise from that draw and their place.
struct DitherRandom {
    uint32_t state = 1;
    int next() {
        state = state * 1103515245u + 12345u;
        return int((state >> 16) & 0x7FFF);
    }
};
thread_local DitherRandom t_dither;

uint32_t g_noise1[1024];
uint32_t g_noise2[1024];
std::once_flag g_noiseOnce;

void fillNoiseTables() {
    std::call_once(g_noiseOnce, [] {
        DitherRandom r;
        for (int i = 0; i < 1024; ++i) {
            const uint32_t r1 = uint32_t(r.next()), r2 = uint32_t(r.next()), r3 = uint32_t(r.next());
            g_noise1[i] = r1 / 127;
            g_noise2[i] = ((r2 / 127) * (r3 / 127) * 10) / 15;
        }
    });
}

// Everything the tile step reads for one dab; fixed while its tiles run.
struct DabJob {
    // Dab.
    float cx = 0, cy = 0;
    uint32_t pressure = 0;
    uint32_t flow = 0;
    float q = 0;
    bool round = true;
    float cs = 1, sn = 0, s = 1;
    float G = 0, invG = 0, qG = 0, inv1q = 0;
    const SimpleImage* image = nullptr;
    int imageStride = 1;
    int x0 = 0, y0 = 0, width = 0, height = 0;
    int tx0 = 0, tx1 = 0;

    // Stroke.
    bool flowPressure = false;
    bool flowFloor = false;
    uint32_t flowMinimum = 0;
    const SimpleImage* pattern = nullptr;
    int patternStride = 1;
    uint32_t patternOpacity = 0;
    int patternMode = 0;
    uint8_t color[3] = {0, 0, 0};
    bool masked = false;
    bool colorMatch = false;
    uint8_t maskRGB[3] = {0, 0, 0};

    // The dab's draw from the dither generator.
    uint32_t dither = 0;
};

// Where a tile of the dab starts in the noise tables: a function of the
// dab's draw and the tile, so a stroke dithers the same on any thread count.
int ditherStart(uint32_t dither, int tx, int ty) {
    uint32_t h = dither ^ (uint32_t(tx) * 0x9E3779B1u) ^ (uint32_t(ty) * 0x85EBCA77u);
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return int(h % 1024);
}

int positiveMod(int v, int m) {
    const int r = v % m;
    return r < 0 ? r + m : r;
}

// Columns [first, last) of canvas row `yc` where the untextured dab can be
// non-zero, widened by a pixel so the per-pixel test stays the judge.
void dabRowSpan(const DabJob& d, int yc, int& first, int& last) {
    const double dy = double(d.cy) - yc;
    double A, B, C;
    if (d.round) {
        A = 1;
        B = 0;
        C = dy * dy - d.G;
    } else {
        const double cs = d.cs, sn = d.sn, s2 = double(d.s) * d.s;
        A = s2 * cs * cs + sn * sn;
        B = 2 * dy * cs * sn * (s2 - 1);
        C = (s2 * sn * sn + cs * cs) * dy * dy - d.G;
    }
    if (A < 1e-12) return; // degenerate ellipse: keep the full span
    const double disc = B * B - 4 * A * C;
    if (disc < 0) {
        first = last = 0;
        return;
    }
    const double root = std::sqrt(disc);
    const double dxLo = (-B - root) / (2 * A), dxHi = (-B + root) / (2 * A);
    // dx = cx - xc, so xc runs from cx - dxHi to cx - dxLo.
    const double lo = std::floor(d.cx - dxHi) - 1, hi = std::ceil(d.cx - dxLo) + 2;
    first = int(std::max<double>(first, lo));
    last = int(std::min<double>(last, hi));
    if (last < first) last = first;
}

// The coverage A of n pixels of an untextured, unpatterned dab row from
// canvas column x (0 where nothing is painted): no pixel depends on another,
// so this part vectorises; the over rule and the dither, which do, follow
// one pixel at a time.
QUILL_TARGET_CLONES("arch=x86-64-v4", "avx2", "default")
void dabCoverage(const DabJob& d, float dy, int x, int n, uint32_t* out) {
    const float cx = d.cx, G = d.G, qG = d.qG, invG = d.invG, q = d.q, inv1q = d.inv1q;
    const float cs = d.cs, sn = d.sn, sq = d.s;
    const uint32_t flow = d.flow, pressure = d.flowPressure ? d.pressure : 0x10000u;
    const uint32_t flowMinimum = d.flowFloor ? d.flowMinimum : 0;
    auto coverage = [&](float d2) __attribute__((always_inline)) {
        // The fade is worked out for every pixel, also where it is not
        // used, so it is brought into range first (where its conversion to
        // an integer is exact); a NaN (a hard dab exactly on its rim) gives
        // no coverage, as the conversion of x86 made it.
        const float f = (d2 * invG - q) * inv1q * 65279.0f;
        const float inRange = f >= -1.0f ? (f <= 65536.0f ? f : 65536.0f) : (f < -1.0f ? -1.0f : 65536.0f);
        const int faded = std::clamp(0xFFFF - int(inRange), 0, 0xFFFF);
        const uint32_t w = d2 > G ? 0u : d2 < qG ? 0xFFFFu : uint32_t(faded);
        uint32_t A = (w * flow) >> 16;
        // Full pressure (0x10000) leaves A as it is.
        A = (A * pressure) >> 16;
        A = A < flowMinimum ? flowMinimum : A;
        return w == 0 ? 0u : A;
    };
    if (d.round) {
        for (int i = 0; i < n; ++i) {
            const float dx = cx - float(x + i);
            out[i] = coverage(dx * dx + dy * dy);
        }
    } else {
        for (int i = 0; i < n; ++i) {
            const float dx = cx - float(x + i);
            const float u = (cs * dx + sn * dy) * sq;
            const float t = cs * dy - sn * dx;
            out[i] = coverage(u * u + t * t);
        }
    }
}

// Paints one pixel of coverage A (not 0), capped at v, over what is there:
// the over rule on alpha, then the dither, whose counter n moves on.
inline void paintPixel(const DabJob& d, uint8_t* px, uint32_t A, uint32_t v, int& n) {
    const uint32_t a8 = px[3];
    A = A + (((a8 << 8) * (0xFFFF - A)) >> 16);
    if (++n == 1024) n = 0;
    const uint32_t M = std::min(A, v);
    uint32_t outAlpha = M >> 8;
    if ((M & 0xFF) * g_noise1[n] + g_noise2[n] > 0x7FFF) ++outAlpha;
    px[0] = d.color[0];
    px[1] = d.color[1];
    px[2] = d.color[2];
    px[3] = uint8_t(std::min<uint32_t>(outAlpha, 255));
}

template <bool Textured>
void stampTile(const DabJob& d, Tile& tile, const Tile* maskTile, int tx, int ty) {
    const int ox = tx * TileUtils::tileSize, oy = ty * TileUtils::tileSize;
    const int cBegin = tx == d.tx0 ? d.x0 - ox : 0;
    const int cEnd = tx == d.tx1 ? d.x0 + d.width - ox : TileUtils::tileSize;
    const int firstTy = TileUtils::tileOf(d.y0), lastTy = TileUtils::tileOf(d.y0 + d.height);
    const int rBegin = ty == firstTy ? d.y0 - oy : 0;
    const int rEnd = ty == lastTy ? d.y0 + d.height - oy : TileUtils::tileSize;
    if (d.masked && !maskTile) return;

    int n = ditherStart(d.dither, tx, ty);

    const uint32_t flow = d.flow;
    for (int row = rBegin; row < rEnd; ++row) {
        const int yc = oy + row;
        int c0 = cBegin, c1 = cEnd;
        if (!Textured) {
            int lo = ox + c0, hi = ox + c1;
            dabRowSpan(d, yc, lo, hi);
            c0 = lo - ox;
            c1 = hi - ox;
            if (c0 >= c1) continue;
        }
        uint8_t* px = tile.pixels + (size_t(row) * TileUtils::tileSize + size_t(c0)) * 4;
        const uint8_t* mp =
            maskTile ? maskTile->pixels + (size_t(row) * TileUtils::tileSize + size_t(c0)) * 4 : nullptr;
        const float dy = d.cy - float(yc);
        const uint8_t* imageRow = nullptr;
        if (Textured) imageRow = d.image->data + size_t(yc - d.y0) * size_t(d.width) * d.imageStride;
        const uint8_t* patternRow = nullptr;
        int pcol = 0;
        if (d.pattern) {
            patternRow = d.pattern->data +
                         size_t(positiveMod(yc, d.pattern->height)) * size_t(d.pattern->width) * d.patternStride;
            pcol = positiveMod(ox + c0, d.pattern->width);
        }
        if (!Textured && !patternRow && !d.masked) {
            uint32_t coverage[TileUtils::tileSize];
            dabCoverage(d, dy, ox + c0, c1 - c0, coverage);
            for (int col = c0; col < c1; ++col, px += 4) {
                if (const uint32_t A = coverage[col - c0]) paintPixel(d, px, A, 0xFFFF, n);
            }
            continue;
        }
        for (int col = c0; col < c1; ++col, px += 4, mp += mp ? 4 : 0) {
            const int xc = ox + col;
            const int pc = pcol;
            if (patternRow && ++pcol == d.pattern->width) pcol = 0;

            uint32_t v = 0xFFFF;
            if (d.masked) {
                if (d.colorMatch) {
                    if (mp[0] != d.maskRGB[0] || mp[1] != d.maskRGB[1] || mp[2] != d.maskRGB[2]) continue;
                    v = 0xFF00;
                } else {
                    if (mp[3] == 0) continue;
                    v = uint32_t(mp[3]) << 8;
                }
            }

            uint32_t w;
            if (Textured) {
                w = uint32_t(imageRow[size_t(xc - d.x0) * d.imageStride]) << 8;
            } else {
                const float dx = d.cx - float(xc);
                float d2;
                if (d.round) {
                    d2 = dx * dx + dy * dy;
                } else {
                    const float u = (d.cs * dx + d.sn * dy) * d.s;
                    const float t = d.cs * dy - d.sn * dx;
                    d2 = u * u + t * t;
                }
                if (d2 > d.G) continue;
                if (d2 < d.qG) {
                    w = 0xFFFF;
                } else {
                    const long long fade = (long long)((d2 * d.invG - d.q) * d.inv1q * 65279.0f);
                    w = uint32_t(std::clamp<long long>(0xFFFF - fade, 0, 0xFFFF));
                }
            }
            if (w == 0) continue;

            if (patternRow) {
                const uint32_t pv = uint32_t(patternRow[size_t(pc) * d.patternStride]) << 8;
                const uint32_t b = ((pv * d.patternOpacity) >> 16) + 0xFFFF - d.patternOpacity;
                w = BrushRendering::patternKernel(d.patternMode, w, b);
            }

            uint32_t A = (w * flow) >> 16;
            if (d.flowPressure) A = (A * d.pressure) >> 16;
            if (d.flowFloor && A < d.flowMinimum) A = d.flowMinimum;
            if (A != 0) paintPixel(d, px, A, v, n);
        }
    }
}

// A dab image of one value, for tips too small to warp.
std::shared_ptr<SimpleImage> flatImage(int w, int h, uint8_t value) {
    auto image = std::make_shared<SimpleImage>(w, h, 1);
    if (!image->data) return nullptr;
    std::memset(image->data, value, size_t(w) * size_t(h));
    return image;
}

int stride(const SimpleImage& image) {
    const uint64_t pixels = uint64_t(image.width) * uint64_t(image.height);
    return pixels ? int(std::max<uint64_t>(1, image.size / pixels)) : 1;
}

bool usable(const std::shared_ptr<SimpleImage>& image) {
    return image && image->data && image->width > 0 && image->height > 0 &&
           image->size >= uint64_t(image->width) * uint64_t(image->height);
}

} // namespace

bool BrushRendering::usesDirection(const BrushPreset& brush) {
    return brush.positionXJitter() > 0 || brush.positionYJitter() > 0 ||
           brush.rotationDynamics() == BrushDynamicsMode::Direction;
}

G3D::Random& BrushRendering::random() {
    static G3D::Random generator(0xF018A4D2, true);
    return generator;
}

uint32_t BrushRendering::patternKernel(int mode, uint32_t a, uint32_t b) {
    switch (mode) {
        case 1: return b < a ? a - b : 0;
        case 2: return std::min(a, b);
        case 3:
            if (a < 0x8000) return (a * b) >> 15;
            return 0xFFFF - (((0xFFFF - a) * (0xFFFF - b)) >> 15);
        case 4:
            if (b == 0xFFFF) return 0xFFFF;
            return std::min<uint32_t>(0xFFFF, (a << 16) / (0xFFFF - b));
        case 5: {
            if (b == 0) return 0;
            const uint32_t k = ((0xFFFF - a) << 16) / b;
            return k < 0xFFFF ? 0xFFFF - k : 0;
        }
        case 6: return a + b >= 0xFFFF ? a + b - 0xFFFF : 0;
        case 7: {
            uint32_t vl;
            if (b < 0x8000) {
                if (b == 0) {
                    vl = 0;
                } else {
                    const uint32_t k = ((0xFFFF - a) << 16) / (2 * b);
                    vl = k < 0xFFFF ? 0xFFFF - k : 0;
                }
            } else {
                vl = std::min<uint32_t>(0xFFFF, (a << 16) / (0x1FFFF - 2 * b));
            }
            return vl >= 0x8000 ? 0xFFFF : 0;
        }
        default: return (a * b) >> 16; // Multiply, LinearHeight, Height
    }
}

std::shared_ptr<SimpleImage> BrushRendering::warpTip(const SimpleImage& tip, float scaleX, float scaleY, float angle) {
    const int wt = tip.width, ht = tip.height;
    if (wt <= 0 || ht <= 0 || !tip.data || tip.size < uint64_t(wt) * uint64_t(ht)) return nullptr;
    const double c = std::cos(angle), s = std::sin(angle);
    const double t11 = c * scaleX, t12 = s * scaleY, t21 = -s * scaleX, t22 = c * scaleY;
    const double det = t11 * t22 - t12 * t21;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return nullptr;

    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    const double cornersX[4] = {0, double(wt - 1), 0, double(wt - 1)};
    const double cornersY[4] = {0, 0, double(ht - 1), double(ht - 1)};
    for (int i = 0; i < 4; ++i) {
        const double x = t11 * cornersX[i] + t12 * cornersY[i], y = t21 * cornersX[i] + t22 * cornersY[i];
        if (i == 0 || x < minX) minX = x;
        if (i == 0 || x > maxX) maxX = x;
        if (i == 0 || y < minY) minY = y;
        if (i == 0 || y > maxY) maxY = y;
    }
    const double wd = std::ceil(maxX - minX), hd = std::ceil(maxY - minY);
    if (!(wd >= 1 && hd >= 1 && wd < 1e6 && hd < 1e6)) return nullptr;
    const int W = int(wd), H = int(hd);
    auto out = std::make_shared<SimpleImage>(W, H, 1);
    if (!out->data) return nullptr;
    std::memset(out->data, 0, size_t(W) * size_t(H));

    const double ox = -std::ceil(minX), oy = -std::ceil(minY);
    const double i11 = t22 / det, i12 = -t12 / det, i21 = -t21 / det, i22 = t11 / det;
    const int st = stride(tip);
    auto rows = [&](int yBegin, int yEnd) {
        for (int y = yBegin; y < yEnd; ++y) {
            const double py = y - oy;
            uint8_t* dst = out->data + size_t(y) * size_t(W);
            for (int x = 0; x < W; ++x) {
                const double px = x - ox;
                const double sx = std::floor(i11 * px + i12 * py + 0.5);
                const double sy = std::floor(i21 * px + i22 * py + 0.5);
                if (sx < 0 || sy < 0 || sx >= wt || sy >= ht) continue;
                dst[x] = tip.data[(size_t(sy) * size_t(wt) + size_t(sx)) * st];
            }
        }
    };
    if (uint64_t(W) * uint64_t(H) < uint64_t(parallelPixelThreshold)) {
        rows(0, H);
    } else {
        tbb::parallel_for(tbb::blocked_range<int>(0, H, 16),
                          [&](const tbb::blocked_range<int>& r) { rows(r.begin(), r.end()); });
    }
    return out;
}

namespace {

constexpr float fixedOneF = float(BrushRendering::fixedOne);

// What holds for every dab of one stroke.
struct Stroke {
    const BrushPreset& b;
    bool pressureUsable = false;
    bool radiusPressure = false;
    bool shapePressure = false;
    bool rotationPressure = false;
    bool positionPressure = false;
    bool tiltUsable = false;
    bool needDirection = false;
    int f0 = 0;
    int J = 0;
    float q0 = 0;
    float theta0 = 0;
    std::shared_ptr<SimpleImage> tip;
    unsigned average = 0;
    bool useTip = false;
    // The tip's aspect: the shorter side's share of the longer.
    float ax = 1, ay = 1;

    Stroke(BrushPreset& brush, size_t points, size_t pressures, size_t tilts, const G3D::Vector2& initialDirection)
        : b(brush) {
        pressureUsable = pressures == points;
        radiusPressure = pressureUsable && b.radiusDynamics() == BrushDynamicsMode::PenPressure;
        shapePressure = pressureUsable && b.shapeDynamics() == BrushDynamicsMode::PenPressure;
        rotationPressure = pressureUsable && b.rotationDynamics() == BrushDynamicsMode::PenPressure;
        positionPressure = pressureUsable && b.positionDynamics() == BrushDynamicsMode::PenPressure;
        tiltUsable = tilts == points && b.rotationDynamics() == BrushDynamicsMode::PenTilt;
        needDirection = BrushRendering::usesDirection(b);
        f0 = int(fixedOneF * b.flow());
        J = int(fixedOneF * b.flowJitter());
        q0 = 1.0f - b.fallOff();
        theta0 = b.rotationDynamics() == BrushDynamicsMode::InitialDirection
                     ? std::atan2(initialDirection.x, initialDirection.y)
                     : 0.0f;
        tip = brush.sampleTextureAdjusted();
        average = brush.sampleTextureAdjustedAverage();
        useTip = b.sampleTextureActive() && usable(tip);
        if (useTip) {
            if (tip->width < tip->height)
                ax = float(tip->width) / float(tip->height);
            else
                ay = float(tip->height) / float(tip->width);
        }
    }
};

// The job's stroke-wide part: colours, mask colour, flow floor and pattern.
void prepareStrokeJob(DabJob& job, BrushPreset& brush, bool masked, bool erase, const G3D::Color3& color,
                      const G3D::Color3& maskColor, bool flowPressure, int f0, std::shared_ptr<SimpleImage>& pattern) {
    const BrushPreset& b = brush;
    job.masked = masked;
    job.maskRGB[0] = uint8_t(int(maskColor.r * 255));
    job.maskRGB[1] = uint8_t(int(maskColor.g * 255));
    job.maskRGB[2] = uint8_t(int(maskColor.b * 255));
    job.colorMatch = job.maskRGB[0] || job.maskRGB[1] || job.maskRGB[2];
    if (!erase) {
        job.color[0] = uint8_t(int(color.r * 255));
        job.color[1] = uint8_t(int(color.g * 255));
        job.color[2] = uint8_t(int(color.b * 255));
    }
    job.flowPressure = flowPressure;
    job.flowMinimum = uint32_t(std::max(0, int((int64_t(int(fixedOneF * b.flowMin())) * f0) >> 16)));
    // The floor lifts every pixel the dab covers, whatever the flow jitter.
    job.flowFloor = b.flowMin() > 0 && job.flowMinimum > 0;

    pattern = brush.patternTextureAdjusted();
    job.patternOpacity = uint32_t(std::max(0, int(fixedOneF * b.patternTextureOpacity())));
    job.patternMode = int(b.patternTextureMode());
    if (b.patternTextureActive() && usable(pattern)) {
        job.pattern = pattern.get();
        job.patternStride = stride(*pattern);
    }
}

// One dab as the brush's dynamics and jitters make it.
struct Dab {
    float p = 1;
    float r = 0;
    float s = 1;
    float a = 0;
    float q = 0;
    int flow = 0;
    G3D::Vector2 centre;
};

// The dab at point i. The jitters are drawn in one fixed order, so a seed
// gives the same stroke; false (and no further draws) for a dab that paints
// nothing.
bool nextDab(const Stroke& st, size_t i, const std::vector<G3D::Vector2>& points, const std::vector<float>& pressures,
             const std::vector<G3D::Vector2>& tilts, const G3D::Vector2& previousPoint, const G3D::Vector2* nextPoint,
             G3D::Random& rnd, Dab& dab) {
    const BrushPreset& b = st.b;
    const size_t count = points.size();
    const float p = st.pressureUsable ? pressures[i] : 1.0f;
    dab.p = p;

    float r = b.radius();
    if (st.radiusPressure) r *= p;
    if (b.radiusJitter() > 0) r = r - rnd.uniform() * r * b.radiusJitter();
    if (b.radiusMin() > 0) r = r * (1 - b.radiusMin()) + b.radiusMin() * b.radius();
    if (!(r > 0)) return false;
    dab.r = r;

    G3D::Vector2 K(0, 0);
    float L = 0;
    if (st.needDirection) {
        const G3D::Vector2 before = (i == 0 || count == 1) ? previousPoint : points[i - 1];
        const G3D::Vector2 after = (i + 1 >= count) ? (nextPoint ? *nextPoint : points[i]) : points[i + 1];
        K = after - before;
        L = K.length();
        if (L != 0 && std::isfinite(L))
            K = K / L;
        else
            K = G3D::Vector2(0, 0), L = 0;
    }

    float s = b.shape();
    if (st.shapePressure) s *= p;
    if (b.shapeJitter() > 0) s = s - rnd.uniform() * s * b.shapeJitter();
    if (b.shapeMin() > 0) s = s * (1 - b.shapeMin()) + b.shapeMin() * b.shape();
    dab.s = s;

    float a = b.rotation();
    if (b.rotationJitter() > 0) {
        const float g = b.rotationJitter() * std::numbers::pi_v<float>;
        a += rnd.uniform(-g, g);
    }
    if (st.rotationPressure) a *= p;
    if (st.tiltUsable) {
        const G3D::Vector2& t = tilts[i];
        if (t.x != 0 || t.y != 0) a += std::atan2(t.y, t.x) + std::numbers::pi_v<float> / 2;
    }
    if (b.rotationDynamics() == BrushDynamicsMode::InitialDirection) a += st.theta0;
    if (b.rotationDynamics() == BrushDynamicsMode::Direction && L > 0) a += std::atan2(K.x, K.y);
    dab.a = a;

    int f = st.f0;
    if (b.flowJitter() > 0) {
        const int h = int((int64_t(st.f0) * st.J) >> 16);
        f = rnd.integer(0, std::max(0, h)) + st.f0 - h;
    }
    dab.flow = f;

    float q = st.q0;
    if (b.fallOffJitter() > 0) q = rnd.uniform(-1, 1) * b.fallOffJitter() + st.q0;
    // A hard rim (q = 1) would divide by zero in the fade.
    dab.q = std::min(q, 0.999999f);

    G3D::Vector2 centre = points[i];
    if ((b.positionXJitter() > 0 || b.positionYJitter() > 0) && L > 0) {
        const float m = st.positionPressure ? p : 1.0f;
        if (b.positionXJitter() > 0) {
            // Across the stroke.
            const G3D::Vector2 D(-K.y, K.x);
            centre += D * (rnd.uniform(-1, 1) * b.positionXJitter() * r * m);
        }
        if (b.positionYJitter() > 0) centre += K * (rnd.uniform(-1, 1) * b.positionYJitter() * r * m);
    }
    dab.centre = centre;
    // Keys hold 16-bit tile columns and rows: a dab beyond them (or not a
    // number) would alias onto another tile.
    constexpr double reach = 32767.0 * TileUtils::tileSize;
    return std::isfinite(centre.x) && std::isfinite(centre.y) && std::fabs(centre.x) <= reach &&
           std::fabs(centre.y) <= reach && r < reach;
}

// Sets the job's dab part: its image (a warped or flat tip, none for the
// computed round dab), its box and its tile columns. False when the dab
// paints nothing or reaches beyond the tile keys; ty0 and ty1 get its tile
// rows.
bool placeDab(DabJob& job, const Stroke& st, const Dab& dab, std::shared_ptr<SimpleImage>& dabImage, int64_t& ty0,
              int64_t& ty1) {
    const float r = dab.r;
    const int rc = int(std::ceil(r));
    const int X = int(std::floor(dab.centre.x)), Y = int(std::floor(dab.centre.y));
    int64_t x0, y0, width, height;
    dabImage.reset();
    if (st.useTip) {
        const SimpleImage& tip = *st.tip;
        const float S = 2 * r + 1;
        int W = 2 * rc + 1, H = 2 * rc + 1;
        float sw = S, sh = S;
        if (st.ax < 1) {
            sw = st.ax * S;
            W = int(std::ceil(sw));
        }
        if (st.ay < 1) {
            sh = st.ay * S;
            H = int(std::ceil(sh));
        }
        if (W > 3 && H > 3)
            dabImage = BrushRendering::warpTip(tip, sw / float(tip.width), (sh / float(tip.height)) * dab.s, dab.a);
        else if (W >= 1 && H >= 1)
            dabImage = flatImage(W, H, uint8_t(st.average));
        else
            dabImage = flatImage(1, 1, uint8_t(int(r * 2 * float(st.average)) & 0xFF));
        if (!dabImage) return false;
        width = dabImage->width;
        height = dabImage->height;
        x0 = X - width / 2;
        y0 = Y - height / 2;
    } else {
        x0 = int64_t(X) - rc;
        y0 = int64_t(Y) - rc;
        width = height = 2 * int64_t(rc) + 1;
    }
    const int64_t tx0 = (x0 >> 7), tx1 = ((x0 + width) >> 7);
    ty0 = (y0 >> 7);
    ty1 = ((y0 + height) >> 7);
    if (tx0 < -32768 || ty0 < -32768 || tx1 > 32767 || ty1 > 32767) return false;

    const float q = dab.q, s = dab.s;
    job.cx = dab.centre.x;
    job.cy = dab.centre.y;
    job.q = q;
    job.s = s;
    job.round = s == 1.0f;
    job.cs = std::cos(-dab.a);
    job.sn = std::sin(-dab.a);
    job.G = (s * r) * (s * r);
    job.invG = 1.0f / job.G;
    job.qG = q * job.G;
    job.inv1q = 1.0f / (1.0f - q);
    job.image = dabImage.get();
    job.imageStride = 1;
    job.x0 = int(x0);
    job.y0 = int(y0);
    job.width = int(width);
    job.height = int(height);
    job.tx0 = int(tx0);
    job.tx1 = int(tx1);
    return st.useTip || job.G > 0;
}

// Tiles a dab reaches, made on the calling thread before any task runs, with
// the mask's tiles beside them.
struct DabTiles {
    std::vector<std::pair<int, int>> keys;
    std::vector<Tile*> targets, masks;
};

void stampDab(Layer& layer, const Layer* maskLayer, const DabJob& job, bool useTip, int64_t ty0, int64_t ty1,
              DabTiles& tiles) {
    tiles.keys.clear();
    tiles.targets.clear();
    tiles.masks.clear();
    for (int64_t tx = job.tx0; tx <= job.tx1; ++tx) {
        for (int64_t ty = ty0; ty <= ty1; ++ty) {
            std::shared_ptr<Tile> t = layer.getTileCreateIfNull(int(tx), int(ty));
            t->empty = false;
            layer.updateTile(t);
            tiles.keys.emplace_back(int(tx), int(ty));
            tiles.targets.push_back(t.get());
            tiles.masks.push_back(maskLayer ? maskLayer->getTile(int(tx), int(ty)).get() : nullptr);
        }
    }
    auto stampOne = [&](size_t k) {
        const auto [tx, ty] = tiles.keys[k];
        if (useTip)
            stampTile<true>(job, *tiles.targets[k], tiles.masks[k], tx, ty);
        else
            stampTile<false>(job, *tiles.targets[k], tiles.masks[k], tx, ty);
    };
    // Small dabs gain nothing from the thread pool's fan-out.
    if (tiles.keys.size() == 1 || int64_t(job.width) * job.height < BrushRendering::parallelPixelThreshold) {
        for (size_t k = 0; k < tiles.keys.size(); ++k) stampOne(k);
    } else {
        tbb::parallel_for(size_t(0), tiles.keys.size(), [&](size_t k) { stampOne(k); });
    }
}

} // namespace

void BrushRendering::brushRender(std::shared_ptr<Layer> layer, std::unordered_set<int>& tiles,
                                 const std::vector<G3D::Vector2>& points, const std::vector<float>& pressures,
                                 const std::vector<G3D::Vector2>& tilts, const G3D::Vector2& previousPoint,
                                 const G3D::Vector2& initialDirection, std::shared_ptr<Layer> maskLayer, bool erase,
                                 const G3D::Color3& color, const G3D::Color3& maskColor,
                                 std::shared_ptr<BrushPreset> brush, int seed, const G3D::Vector2* nextPoint) {
    if (!layer || !brush || points.empty() || !(brush->radius() > 0)) return;
    G3D::Random& rnd = random();
    if (seed != -1) {
        t_dither.state = uint32_t(seed);
        rnd.reset(uint32_t(seed));
    }
    fillNoiseTables();

    const Stroke stroke(*brush, points.size(), pressures.size(), tilts.size(), initialDirection);
    DabJob job;
    std::shared_ptr<SimpleImage> pattern;
    prepareStrokeJob(job, *brush, bool(maskLayer), erase, color, maskColor,
                     stroke.pressureUsable && brush->flowDynamics() == BrushDynamicsMode::PenPressure, stroke.f0,
                     pattern);

    DabTiles dabTiles;
    std::shared_ptr<SimpleImage> dabImage;
    for (size_t i = 0; i < points.size(); ++i) {
        Dab dab;
        if (!nextDab(stroke, i, points, pressures, tilts, previousPoint, nextPoint, rnd, dab)) continue;
        job.pressure = uint32_t(std::max(0, int(fixedOneF * dab.p)));
        job.flow = uint32_t(std::clamp(dab.flow, 0, 0xFFFF));
        int64_t ty0 = 0, ty1 = 0;
        if (!placeDab(job, stroke, dab, dabImage, ty0, ty1)) continue;
        job.dither = uint32_t(t_dither.next());
        Layer::getRectTiles(tiles, job.x0, job.y0, job.width, job.height);
        stampDab(*layer, maskLayer.get(), job, stroke.useTip, ty0, ty1, dabTiles);
    }
}
