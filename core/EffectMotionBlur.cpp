#include "EffectMotionBlur.h"
#include "Layer.h"
#include "G3D/Vector2.h"
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>
#include <numbers>

EffectMotionBlur::EffectMotionBlur(float distance, float angle, std::shared_ptr<Layer> source,
                                   std::shared_ptr<Layer> destination, std::shared_ptr<Layer> mask)
    : Effect(std::move(source), std::move(destination), std::move(mask)), m_distance(distance), m_angle(angle) {}

EffectMotionBlur::~EffectMotionBlur() = default;

int EffectMotionBlur::reach() const {
    if (!(m_distance > 0.0f)) return 0;
    return int(std::min(std::ceil(m_distance), float(maxReach)));
}

void EffectMotionBlur::init() {
    if (!initTiles()) return;
    m_initialised = true;
}

void EffectMotionBlur::cleanup() {}

bool EffectMotionBlur::supportTiled() { return true; }

void EffectMotionBlur::adjustedTiles(std::unordered_set<int>& tiles) { layerTiles(tiles, m_source, reach()); }

void EffectMotionBlur::processTile(int tileX, int tileY) {
    if (!(m_distance > 0.0f) || !m_source || !m_destination) return;
    const int t = reach();
    const PixelBox box = pixelBox(effectBox().expand(float(t)));
    if (tileMissesBox(tileX, tileY, box)) return;
    int x0, y0, x1, y1;
    tileRange(tileX, tileY, box, x0, y0, x1, y1);
    const int rx0 = x0 - t, ry0 = y0 - t;
    const int W = (x1 - x0) + 2 * t, H = (y1 - y0) + 2 * t;
    std::shared_ptr<Tile> dst = m_destination->getTile(tileX, tileY);
    if (!usable(dst) || x1 <= x0 || y1 <= y0) return;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size_t(W) * size_t(H) * 4]);
    if (!buffer) return;
    m_source->getPixelRect(buffer.get(), rx0, ry0, W, H);

    const double theta = (double(m_angle) + 180.0) * 2.0 * std::numbers::pi / 360.0;
    const G3D::Vector2 v(float(std::cos(theta) * m_distance), float(-std::sin(theta) * m_distance));
    const G3D::Vector2 start = v * -0.5f, end = v * 0.5f;
    const int n = int(std::ceil((m_distance + 1.0f) * 3.0f * 0.5f));
    std::vector<G3D::Vector2> offsets(static_cast<size_t>(n));
    if (n == 1)
        offsets[0] = G3D::Vector2(0.0f, 0.0f);
    else
        for (int i = 0; i < n; ++i) offsets[size_t(i)] = start.lerp(end, float(i) / float(n - 1));

    const uint8_t* buf = buffer.get();
    for (int y = y0; y < y1; ++y) {
        uint8_t* d = dst->pixels + (size_t(y - 128 * tileY) * 128 + size_t(x0 - 128 * tileX)) * 4;
        const int Y = y - ry0;
        for (int x = x0; x < x1; ++x, d += 4) {
            const int X = x - rx0;
            int64_t k = 0, as = 0, cs[3] = {0, 0, 0};
            for (const G3D::Vector2& o : offsets) {
                const float sx = float(X) + o.x, sy = float(Y) + o.y;
                if (!(sx >= 0.0f && sx < float(W) && sy >= 0.0f && sy < float(H))) continue;
                // Bilinear in 8-bit fixed point.
                const int64_t fx = int64_t(sx * 256.0f), fy = int64_t(sy * 256.0f);
                const int64_t px = std::max<int64_t>(0, std::min<int64_t>(W - 2, fx >> 8));
                const int64_t py = std::max<int64_t>(0, std::min<int64_t>(H - 2, fy >> 8));
                const int64_t ax = fx & 255, ay = fy & 255;
                const int64_t w00 = ((256 - ay) * (256 - ax)) >> 8, w10 = (ax * (256 - ay)) >> 8;
                const int64_t w01 = ((256 - ax) * ay) >> 8, w11 = (ax * ay) >> 8;
                const uint8_t* p00 = buf + (size_t(py) * size_t(W) + size_t(px)) * 4;
                const uint8_t* p10 = p00 + 4;
                const uint8_t* p01 = p00 + size_t(W) * 4;
                const uint8_t* p11 = p01 + 4;
                int64_t s[4];
                for (int c = 0; c < 4; ++c) s[c] = (w00 * p00[c] + w10 * p10[c] + w01 * p01[c] + w11 * p11[c]) >> 8;
                ++k;
                as += s[3];
                for (int c = 0; c < 3; ++c) cs[c] += s[c] * s[3];
            }
            if (k == 0) {
                d[0] = d[1] = d[2] = d[3] = 0;
                continue;
            }
            d[3] = uint8_t(std::min<int64_t>(255, as / k));
            for (int c = 0; c < 3; ++c) d[c] = as == 0 ? 0 : uint8_t(std::min<int64_t>(255, cs[c] / as));
        }
    }
    maskStep(tileX, tileY, dst);
}
