#include "EffectRadialBlur.h"
#include "Layer.h"
#include "Matrix2D.h"
#include "QuillCoreStreams.h"
#include <algorithm>
#include <cmath>
#include <new>
#include <ostream>
#include <numbers>

EffectRadialBlur::EffectRadialBlur(float zoom, float rotation, float offsetX, float offsetY,
                                   std::shared_ptr<Layer> source, std::shared_ptr<Layer> destination,
                                   std::shared_ptr<Layer> mask)
    : Effect(std::move(source), std::move(destination), std::move(mask)), m_zoom(zoom), m_rotation(rotation),
      m_offsetX(offsetX), m_offsetY(offsetY) {}

EffectRadialBlur::~EffectRadialBlur() = default;

float EffectRadialBlur::pathLength(const G3D::Rect2D& box) const {
    const float hw = box.width() / 2.0f, hh = box.height() / 2.0f;
    const float e = std::sqrt(hh * hh + hw * hw);
    const float m = m_zoom / e;
    const float u = m_rotation * std::numbers::pi_v<float> / 180.0f;
    return std::fabs(e * u * 0.5f) + (e * m) * 2.0f;
}

void EffectRadialBlur::init() {
    *out << "EffectRadialBlur::init" << std::endl;
    if (!initTiles()) return;
    m_copy.clear();
    m_copyWidth = m_copyHeight = 0;
    const G3D::Rect2D box = effectBox();
    if (!box.isEmpty() && box.isFinite()) {
        const PixelBox p = pixelBox(box);
        const long long w = (long long)std::ceil(double(box.width())), h = (long long)std::ceil(double(box.height()));
        try {
            m_copy.resize(size_t(w) * size_t(h) * 4);
            m_copyX = p.x0;
            m_copyY = p.y0;
            m_copyWidth = int(w);
            m_copyHeight = int(h);
            m_source->getPixelRect(m_copy.data(), m_copyX, m_copyY, m_copyWidth, m_copyHeight);
        } catch (const std::bad_alloc&) {
            // No copy: the tiles stay transparent.
            m_copy.clear();
            m_copyWidth = m_copyHeight = 0;
        }
    }
    m_initialised = true;
}

void EffectRadialBlur::cleanup() {
    m_copy.clear();
    m_copy.shrink_to_fit();
    m_copyWidth = m_copyHeight = 0;
}

bool EffectRadialBlur::supportTiled() { return true; }

void EffectRadialBlur::adjustedTiles(std::unordered_set<int>& tiles) {
    const G3D::Rect2D box = effectBox();
    float reach = 0.0f;
    if (!box.isEmpty() && box.isFinite())
        reach = std::max(std::fabs(m_offsetY), std::fabs(m_offsetX)) + pathLength(box);
    layerTiles(tiles, m_source, int(std::clamp(reach, 0.0f, float(maxReach))));
}

void EffectRadialBlur::processTile(int tileX, int tileY) {
    if (!(m_zoom > 0.0f) && m_rotation == 0.0f) return;
    if (!m_source || !m_destination) return;
    std::shared_ptr<Tile> dst = m_destination->getTile(tileX, tileY);
    if (!usable(dst)) return;
    const G3D::Rect2D box = effectBox();
    if (box.isEmpty() || !box.isFinite() || m_copy.empty()) return;

    const float hw = box.width() / 2.0f, hh = box.height() / 2.0f;
    const float e = std::sqrt(hh * hh + hw * hw);
    const float cx = box.x0() + m_offsetX + hw, cy = box.y0() + m_offsetY + hh;
    const float m = m_zoom / e;
    const float u = m_rotation * std::numbers::pi_v<float> / 180.0f;
    const float v = std::clamp(pathLength(box), 0.0f, float(maxReach));
    const PixelBox wide = pixelBox(box.expand(std::max(std::fabs(m_offsetX), std::fabs(m_offsetY)) + v));
    if (tileMissesBox(tileX, tileY, wide)) return;
    int x0, y0, x1, y1;
    tileRange(tileX, tileY, wide, x0, y0, x1, y1);

    const int n = int(v);
    struct Affine {
        float a, b, c, d, e, f;
    };
    std::vector<Affine> paths(size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        const float f = float(i) / float(n);
        G3D::Matrix2D M = G3D::Matrix2D::translation(cx, cy) * G3D::Matrix2D::scale(1.0f - f * m);
        if (u != 0.0f) M = M * G3D::Matrix2D::rotate(-u * f);
        M = M * G3D::Matrix2D::translation(-cx, -cy);
        paths[size_t(i)] = {M[0][0], M[0][1], M[0][2], M[1][0], M[1][1], M[1][2]};
    }

    const int W = m_copyWidth, H = m_copyHeight;
    const uint8_t* copy = m_copy.data();
    for (int y = y0; y < y1; ++y) {
        uint8_t* d = dst->pixels + (size_t(y - 128 * tileY) * 128 + size_t(x0 - 128 * tileX)) * 4;
        for (int x = x0; x < x1; ++x, d += 4) {
            int k = 0;
            int sum[4] = {0, 0, 0, 0};
            for (const Affine& p : paths) {
                const float qx = p.a * float(x) + p.b * float(y) + p.c;
                const float qy = p.d * float(x) + p.e * float(y) + p.f;
                if (!(std::fabs(qx) < 1.0e9f && std::fabs(qy) < 1.0e9f)) continue;
                const long long ix = (long long)qx - m_copyX, iy = (long long)qy - m_copyY;
                if (ix < 0 || iy < 0 || ix >= W || iy >= H) continue;
                const uint8_t* s = copy + (size_t(iy) * size_t(W) + size_t(ix)) * 4;
                sum[0] += s[0];
                sum[1] += s[1];
                sum[2] += s[2];
                sum[3] += s[3];
                ++k;
            }
            if (k > 0) {
                for (int c = 0; c < 4; ++c) d[c] = uint8_t(std::min(255, sum[c] / k));
            } else {
                const long long ix = (long long)x - m_copyX, iy = (long long)y - m_copyY;
                if (ix >= 0 && iy >= 0 && ix < W && iy < H) {
                    const uint8_t* s = copy + (size_t(iy) * size_t(W) + size_t(ix)) * 4;
                    d[0] = s[0];
                    d[1] = s[1];
                    d[2] = s[2];
                    d[3] = s[3];
                }
            }
        }
    }
    maskStep(tileX, tileY, dst);
}
