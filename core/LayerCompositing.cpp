#include "Layer.h"
#include "LayerData.h"
#include "SimpleImage.h"
#include "TargetClones.h"
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

using namespace LayerDetail;

namespace {

// The pixel rules end in ((256 * m) / a16) >> 8, which equals m / a16 with
// m < 2^24 and a16 <= 0xff00. A correctly rounded float division of such
// values never crosses an integer (the gap to the next integer is at least
// 1 / a16, more than half a float ulp below 256), so the float quotient
// truncates to the exact integer one. Float division vectorises; integer
// division does not.
inline int32_t quotient(int32_t m, float a) { return int32_t(float(m) / a); }

// The hot loops get AVX-512 and AVX2 clones picked at load time; the
// default clone keeps the library running on any x86-64. Loops whose float
// formulas must round as written forbid fused multiply-adds, which AVX-512
// has (the integer quotients of the others are exact either way).
#if !defined(__clang__)
#define QUILL_VECTOR_CLONES QUILL_TARGET_CLONES("arch=x86-64-v4", "avx2", "default")
#define QUILL_VECTOR_CLONES_NO_FMA QUILL_VECTOR_CLONES __attribute__((optimize("fp-contract=off")))
#else
#define QUILL_VECTOR_CLONES
#define QUILL_VECTOR_CLONES_NO_FMA
#endif

// Source over at opacity op16, the rule of compositePixel for whole tiles,
// written without branches so that it vectorises. With Full (opacity 1)
// opaque sources and sources over transparent backdrops are copied as they
// are. Every product of the colour sums is below 2^24, so float holds them
// exactly.
template <bool Full>
QUILL_VECTOR_CLONES void compositeNormalTile(uint32_t* __restrict dst, const uint32_t* __restrict src, uint32_t op16) {
    for (int i = 0; i < TileUtils::tilePixels; ++i) {
        const uint32_t s = src[i], dv = dst[i];
        const uint32_t sa = s >> 24, da = dv >> 24;
        // ((sa * 256) * op16) >> 16 and ((0xff00 - sa16) * (da * 256)) >> 16
        // with the factors 256 taken out.
        const uint32_t sa16 = (sa * op16) >> 8;
        const uint32_t k = ((0xff00u - sa16) * da) >> 8;
        const uint32_t a16 = sa16 + k;
        const float fs = float(int32_t(sa16)), fk = float(int32_t(k));
        // a16 >= k >= 1 wherever da > 0; the lanes with da == 0 are not used.
        const float fa = float(int32_t(a16 > 1u ? a16 : 1u));
        const uint32_t r = uint32_t(int32_t((fs * float(int32_t(s & 0xff)) + fk * float(int32_t(dv & 0xff))) / fa));
        const uint32_t g =
            uint32_t(int32_t((fs * float(int32_t((s >> 8) & 0xff)) + fk * float(int32_t((dv >> 8) & 0xff))) / fa));
        const uint32_t b =
            uint32_t(int32_t((fs * float(int32_t((s >> 16) & 0xff)) + fk * float(int32_t((dv >> 16) & 0xff))) / fa));
        // k < 0xff00 - sa16, so a16 < 0xff00: its high byte needs no clamp.
        const uint32_t a = a16 >> 8;
        const uint32_t blended = r | (g << 8) | (b << 16) | (a << 24);
        const uint32_t overClear = (s & 0xffffffu) | ((sa16 >> 8) << 24);
        uint32_t res = da == 0 ? overClear : blended;
        if (Full) res = (da == 0 || sa == 255) ? s : res;
        dst[i] = sa == 0 ? dv : res;
    }
}

// The rule of blendPixel with the kernel inlined.
template <typename Kernel>
QUILL_VECTOR_CLONES void compositeKernelTile(uint32_t* __restrict dst, const uint32_t* __restrict src, uint32_t op16,
                                             Kernel kernel) {
    for (int i = 0; i < TileUtils::tilePixels; ++i) {
        const uint32_t s = src[i], dv = dst[i];
        const uint32_t sa = s >> 24, da = dv >> 24;
        const uint32_t sa16 = (sa * op16) >> 8;
        const uint32_t k = ((0xff00u - sa16) * da) >> 8;
        const uint32_t a16 = sa16 + k;
        const float fa = float(int32_t(a16 > 1u ? a16 : 1u));
        // k * d16 + sa16 * K < (k + sa16) * 0x10000 <= 2^32; the low byte
        // cannot change the final quotient, so it is dropped first.
        const uint32_t d0 = (dv & 0xff) << 8, d1 = ((dv >> 8) & 0xff) << 8, d2 = ((dv >> 16) & 0xff) << 8;
        const uint32_t s0 = (s & 0xff) << 8, s1 = ((s >> 8) & 0xff) << 8, s2 = ((s >> 16) & 0xff) << 8;
        const uint32_t r = uint32_t(quotient(int32_t((k * d0 + sa16 * kernel(d0, s0)) >> 8), fa));
        const uint32_t g = uint32_t(quotient(int32_t((k * d1 + sa16 * kernel(d1, s1)) >> 8), fa));
        const uint32_t b = uint32_t(quotient(int32_t((k * d2 + sa16 * kernel(d2, s2)) >> 8), fa));
        const uint32_t a = a16 >> 8;
        const uint32_t blended = r | (g << 8) | (b << 16) | (a << 24);
        const uint32_t overClear = (s & 0xffffffu) | ((sa16 >> 8) << 24);
        const uint32_t res = da == 0 ? overClear : blended;
        dst[i] = sa == 0 ? dv : res;
    }
}

// Behind: the source shows only where this layer is not opaque. Single
// precision, in the order of the documented formula (no fused multiply-add),
// without branches.
QUILL_VECTOR_CLONES_NO_FMA void compositeBehindTile(uint32_t* __restrict dst, const uint32_t* __restrict src, float f) {
    for (int i = 0; i < TileUtils::tilePixels; ++i) {
        const uint32_t s = src[i], dv = dst[i];
        const uint32_t sa = s >> 24;
        const float g = float(int32_t(dv >> 24)) / 255.0f;
        const float h = (float(int32_t(sa)) / 255.0f) * f * (1.0f - g);
        const float l = sa == 0 ? 1.0f : h + g;
        uint32_t res = 0;
        for (int c = 0; c < 3; ++c) {
            const float sc = float(int32_t((s >> (8 * c)) & 0xff)), dc = float(int32_t((dv >> (8 * c)) & 0xff));
            res |= uint32_t(int32_t((sc * h + dc * g) / l)) << (8 * c);
        }
        const int32_t a = int32_t(l * 255.0f);
        res |= uint32_t(a < 255 ? a : 255) << 24;
        dst[i] = sa == 0 ? dv : res;
    }
}

// A source layer whose fill works inside its mode. Only imported files
// carry such layers, so this stays a plain loop over the pixel rule.
template <typename Kernel>
void compositeInsideFillTile(uint32_t* dst, const uint32_t* src, uint32_t op16, uint32_t fill16, uint32_t neutral16,
                             Kernel kernel) {
    for (int i = 0; i < TileUtils::tilePixels; ++i) {
        if ((src[i] >> 24) == 0) continue;
        blendPixelInsideFill(reinterpret_cast<uint8_t*>(dst + i), reinterpret_cast<const uint8_t*>(src + i), op16,
                             fill16, neutral16, kernel);
    }
}

struct TileEntry {
    int key;
    const Tile* src;
    Tile* dst;
};

// Image rectangle walk shared by the image copies.
struct RectWalk {
    long long px0, py0, px1, py1;
    long long tx0, tx1, ty0, ty1;
    int W, H;
};

bool makeWalk(const G3D::Rect2D& r, RectWalk& w) {
    if (r.isEmpty() || !r.isFinite()) return false;
    // Anything a key can address is at most 2^23 pixels wide.
    const double limit = 8388608.0;
    if (std::fabs(r.x0()) > limit || std::fabs(r.x1()) > limit || std::fabs(r.y0()) > limit ||
        std::fabs(r.y1()) > limit)
        return false;
    w.px0 = (long long)std::floor(r.x0());
    w.py0 = (long long)std::floor(r.y0());
    w.px1 = (long long)std::floor(r.x1());
    w.py1 = (long long)std::floor(r.y1());
    w.tx0 = (long long)std::floor(r.x0() / float(TileUtils::tileSize));
    w.ty0 = (long long)std::floor(r.y0() / float(TileUtils::tileSize));
    // One past the tiles holding the far edges, which the rectangle includes.
    w.tx1 = (long long)std::floor(r.x1() / float(TileUtils::tileSize)) + 1;
    w.ty1 = (long long)std::floor(r.y1() / float(TileUtils::tileSize)) + 1;
    w.W = int(std::trunc(r.width())) + 1;
    w.H = int(std::trunc(r.height())) + 1;
    return true;
}

// Fresh zeroed RGBA buffer in `image`; false (data left null) when it cannot
// be had.
bool allocateImage(SimpleImage* image, int W, int H) {
    const uint64_t bytes = uint64_t(W) * uint64_t(H) * 4;
    if (W <= 0 || H <= 0 || bytes > SimpleImage::maxBufferBytes) return false;
    unsigned char* data = SimpleImage::allocateBuffer(bytes);
    if (!data) return false;
    std::memset(data, 0, size_t(bytes));
    image->data = data;
    image->size = bytes;
    image->width = W;
    image->height = H;
    return true;
}

// `partner` picks, once per tile, a second tile handed to every pixel call;
// a null answer skips the tile.
template <typename PartnerFn, typename PixelFn>
void walkRect(const Layer::TileMap& tiles, const RectWalk& w, SimpleImage* image, PartnerFn partner, PixelFn fn) {
    tbb::parallel_for(w.ty0, w.ty1, [&](long long c) {
        if (!tileInRange(c)) return;
        const int j0 = c == w.ty0 ? int(w.py0 - w.ty0 * TileUtils::tileSize) : 0;
        const int j1 = c == w.ty1 - 1 ? int(w.py1 - (w.ty1 - 1) * TileUtils::tileSize) + 1 : TileUtils::tileSize;
        for (long long i = w.tx0; i < w.tx1; ++i) {
            if (!tileInRange(i)) continue;
            const int key = TileUtils::makeKey(int(i), int(c));
            const Tile* t = findTileWithPixels(tiles, key);
            if (!t) continue;
            const Tile* other = partner(key);
            if (!other) continue;
            const int k0 = i == w.tx0 ? int(w.px0 - w.tx0 * TileUtils::tileSize) : 0;
            const int k1 = i == w.tx1 - 1 ? int(w.px1 - (w.tx1 - 1) * TileUtils::tileSize) + 1 : TileUtils::tileSize;
            for (int j = j0; j < j1; ++j) {
                const long long row = c * TileUtils::tileSize + j - w.py0;
                if (row < 0 || row >= image->height) continue;
                for (int k = k0; k < k1; ++k) {
                    const long long col = i * TileUtils::tileSize + k - w.px0;
                    if (col < 0 || col >= image->width) continue;
                    fn(t->pixels + (size_t(j) * TileUtils::tileSize + k) * 4,
                       other->pixels + (size_t(j) * TileUtils::tileSize + k) * 4,
                       image->data + (size_t(row) * image->width + size_t(col)) * 4);
                }
            }
        }
    });
}

} // namespace

void Layer::copyToImage(SimpleImage* image) const { copyToImage(d->boundingBox, image); }

void Layer::copyToImage(const G3D::Rect2D& rect, SimpleImage* image) const {
    if (!image) return;
    SimpleImage::releaseBuffer(image->data);
    image->data = nullptr;
    RectWalk w;
    if (!makeWalk(rect, w)) return;
    if (!allocateImage(image, w.W, w.H)) {
        image->size = 0;
        return;
    }
    walkRect(
        d->tiles, w, image, [&](int key) { return findTile(d->tiles, key); },
        [](const uint8_t* p, const uint8_t*, uint8_t* out) {
            if (p[3] != 0) std::memcpy(out, p, 4);
        });
}

void Layer::copyToImageWithMask(SimpleImage* image, std::shared_ptr<Layer> mask) const {
    if (!image) return;
    SimpleImage::releaseBuffer(image->data);
    image->data = nullptr;
    if (!mask) return;
    RectWalk w;
    if (!makeWalk(mask->boundingBox(), w)) return;
    if (!allocateImage(image, w.W, w.H)) {
        image->size = 0;
        return;
    }
    const TileMap& maskTiles = mask->tiles();
    walkRect(
        d->tiles, w, image, [&](int key) { return findTileWithPixels(maskTiles, key); },
        [](const uint8_t* p, const uint8_t* m, uint8_t* out) {
            if (p[3] == 0) return;
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
            out[3] = uint8_t((unsigned(m[3]) * p[3]) / 255);
        });
}

void Layer::compositeLayer(std::shared_ptr<Layer> other, bool behind, float opacity, LayerBlendType mode) {
    compositeLayer(std::move(other), G3D::Rect2D::inf(), behind, opacity, mode);
}

void Layer::compositeLayer(std::shared_ptr<Layer> other, const G3D::Rect2D& rect, bool behind, float opacity,
                           LayerBlendType mode) {
    if (!other) return;
    // The source's fill: inside the formula of the modes that take it so,
    // one more opacity for every other mode and behind.
    const float fill = other->fillOpacity();
    const int32_t neutral = fill < 1.0f && !behind ? BlendModes::fillNeutral(mode) : -1;
    if (fill < 1.0f && neutral < 0) opacity *= fill;
    if (!(opacity > 0.0f)) return;
    const uint32_t op16 = BlendModes::opacity16(opacity);
    const uint32_t fill16 = BlendModes::opacity16(fill);
    const bool full = opacity == 1.0f;
    const bool clip = rect.isFinite();

    std::vector<TileEntry> list;
    list.reserve(other->tiles().size());
    for (const auto& [key, tile] : other->tiles()) {
        if (!hasPixels(tile)) continue;
        if (clip) {
            const float gx = float(TileUtils::keyX(key)) * TileUtils::tileSize,
                        gy = float(TileUtils::keyY(key)) * TileUtils::tileSize;
            if (!G3D::Rect2D::xywh(gx, gy, TileUtils::tileSize, TileUtils::tileSize).intersects(rect)) continue;
        }
        list.push_back({key, tile.get(), nullptr});
    }
    // Every tile the loop writes exists before it starts.
    for (TileEntry& e : list) e.dst = getTileCreateIfNull(TileUtils::keyX(e.key), TileUtils::keyY(e.key)).get();

    auto body = [&](const TileEntry& e) {
        auto* dst = reinterpret_cast<uint32_t*>(e.dst->pixels);
        const auto* src = reinterpret_cast<const uint32_t*>(e.src->pixels);
        std::vector<uint32_t> snapshot;
        if (e.dst == e.src) {
            // A layer composited onto itself reads a snapshot, so source and
            // destination never alias.
            snapshot.assign(src, src + TileUtils::tilePixels);
            src = snapshot.data();
        }
        if (behind) {
            compositeBehindTile(dst, src, opacity);
        } else if (mode == LayerBlendType::Normal) {
            // The kernel is chosen once per tile, never per pixel.
            if (full)
                compositeNormalTile<true>(dst, src, op16);
            else
                compositeNormalTile<false>(dst, src, op16);
        } else if (neutral >= 0) {
            BlendModes::withKernel(
                mode, [&](auto kernel) { compositeInsideFillTile(dst, src, op16, fill16, uint32_t(neutral), kernel); });
        } else {
            BlendModes::withKernel(mode, [&](auto kernel) { compositeKernelTile(dst, src, op16, kernel); });
        }
        e.dst->empty = false;
    };
    if (list.size() == 1) {
        body(list.front());
    } else {
        tbb::parallel_for(tbb::blocked_range<size_t>(0, list.size()), [&](const tbb::blocked_range<size_t>& r) {
            for (size_t i = r.begin(); i != r.end(); ++i) body(list[i]);
        });
    }
    const G3D::Rect2D box = clip ? other->boundingBox().intersect(rect) : other->boundingBox();
    d->boundingBox = box.merge(d->boundingBox);
}

void Layer::blendLayer(std::shared_ptr<Layer> source, std::shared_ptr<Layer> mask) {
    if (!source || !mask) return;
    struct Entry {
        std::shared_ptr<Tile> dst, src, mask;
    };
    std::vector<Entry> list;
    list.reserve(mask->tiles().size());
    for (const auto& [key, tile] : mask->tiles())
        if (hasPixels(tile)) list.push_back({nullptr, nullptr, tile});
    size_t i = 0;
    for (const auto& [key, tile] : mask->tiles()) {
        if (!hasPixels(tile)) continue;
        const int tx = TileUtils::keyX(key), ty = TileUtils::keyY(key);
        list[i].dst = getTileCreateIfNull(tx, ty);
        list[i].src = source->getTile(tx, ty);
        ++i;
    }
    tbb::parallel_for(size_t(0), list.size(), [&](size_t n) {
        Entry& e = list[n];
        // A source tile without pixels counts as absent, like an empty one.
        std::shared_ptr<Tile> src = e.src && e.src->pixels ? e.src : nullptr;
        TileUtils::blend(e.dst, src, e.mask, false);
        e.dst->empty = false;
        markTileChanged(*e.dst);
    });
    generateBoundingBox();
}
