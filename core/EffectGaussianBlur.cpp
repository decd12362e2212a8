#include "EffectGaussianBlur.h"
#include "Layer.h"
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Largest reach honoured; keeps the tile arithmetic in range.
constexpr int kMaxReach = 1 << 16;

// Floor of a / b for 0 <= a and 0 < b: a double quotient, then corrected.
inline int64_t quotient(int64_t a, int64_t b) {
    int64_t q = int64_t(double(a) / double(b));
    if (q * b > a)
        --q;
    else if ((q + 1) * b <= a)
        ++q;
    return q;
}

inline uint8_t clampByte(int64_t v) { return uint8_t(v <= 0 ? 0 : v >= 255 ? 255 : v); }

// The five sums a blurred pixel needs, over a weighted window:
// den = weight x (alpha + alpha >> 7, or 1 when transparent),
// alpha = weight x alpha, c[k] = weight x (alpha + alpha >> 7) x colour.
struct Sums {
    std::vector<int64_t> q[5];
    void resize(size_t n) {
        for (auto& v : q) v.assign(n, 0);
    }
};

// Adds w times the quantities of one buffer row to the sums.
inline void addRow(Sums& s, const uint8_t* row, int w, int64_t weight) {
    int64_t* den = s.q[0].data();
    int64_t* al = s.q[1].data();
    int64_t* c0 = s.q[2].data();
    int64_t* c1 = s.q[3].data();
    int64_t* c2 = s.q[4].data();
    for (int x = 0; x < w; ++x) {
        const int a = row[x * 4 + 3];
        const int g = a + (a >> 7);
        den[x] += weight * (g + (a == 0));
        al[x] += weight * a;
        c0[x] += weight * (g * row[x * 4]);
        c1[x] += weight * (g * row[x * 4 + 1]);
        c2[x] += weight * (g * row[x * 4 + 2]);
    }
}

// One step of a sliding tent: tent += ahead - behind.
inline void advance(Sums& tent, const Sums& ahead, const Sums& behind, int w) {
    for (int i = 0; i < 5; ++i) {
        int64_t* t = tent.q[i].data();
        const int64_t* a = ahead.q[i].data();
        const int64_t* b = behind.q[i].data();
        for (int x = 0; x < w; ++x) t[x] += a[x] - b[x];
    }
}

// Tent weight sum over the offsets -r..r that land inside 0..n-1.
int64_t coveredWeight(int at, int r, int n) {
    int64_t s = 0;
    for (int d = -r; d <= r; ++d)
        if (at + d >= 0 && at + d < n) s += r + 1 - std::abs(d);
    return s;
}

} // namespace

EffectGaussianBlur::EffectGaussianBlur(float radius, std::shared_ptr<Layer> source, std::shared_ptr<Layer> destination,
                                       std::shared_ptr<Layer> mask)
    : Effect(std::move(source), std::move(destination), std::move(mask)), m_radius(radius) {}

EffectGaussianBlur::~EffectGaussianBlur() = default;

int EffectGaussianBlur::reach() const {
    if (!(m_radius > 0.0f)) return 0;
    return int(std::min(std::ceil(m_radius), float(kMaxReach)));
}

void EffectGaussianBlur::init() {
    const int r = reach();
    m_kernel.assign(size_t(2 * r + 1), 0);
    for (int i = 0; i <= r; ++i) m_kernel[size_t(i)] = m_kernel[size_t(2 * r - i)] = 16 * (i + 1);
    if (!initTiles()) return;
    m_initialised = true;
}

void EffectGaussianBlur::cleanup() {
    m_kernel.clear();
    m_kernel.shrink_to_fit();
}

bool EffectGaussianBlur::supportTiled() { return true; }

void EffectGaussianBlur::adjustedTiles(std::unordered_set<int>& tiles) { layerTiles(tiles, m_source, reach()); }

void EffectGaussianBlur::processTile(int tileX, int tileY) {
    processTileGeneric(tileX, tileY);
    if (m_destination) maskStep(tileX, tileY, m_destination->getTile(tileX, tileY));
}

void EffectGaussianBlur::processTileARM(int, int) {}

// The tent of half-width r is two boxes of r + 1 taps in a row, so each
// weighted sum slides along with two running box sums: the cost per pixel
// does not grow with the radius (only the tile's margins do).
void EffectGaussianBlur::processTileGeneric(int tileX, int tileY) {
    if (!(m_radius > 0.0f) || !m_source || !m_destination) return;
    const int r = reach();
    const PixelBox box = pixelBox(effectBox().expand(float(r)));
    if (tileMissesBox(tileX, tileY, box)) return;
    std::shared_ptr<Tile> dst = m_destination->getTile(tileX, tileY);
    if (!usable(dst)) return;

    const int tx0 = 128 * tileX, ty0 = 128 * tileY;
    const int rx0 = std::max(tx0, box.x0) - r, rx1 = std::min(box.x1, tx0 + 128) + r;
    const int ry0 = std::max(ty0, box.y0) - r, ry1 = std::min(box.y1, ty0 + 128) + r;
    const int W = rx1 - rx0, H = ry1 - ry0;
    // Output range in region coordinates.
    const int ox0 = std::max(tx0, box.x0) - rx0, ox1 = std::min(tx0 + 128, rx1) - rx0;
    const int oy0 = std::max(ty0, box.y0) - ry0, oy1 = std::min(ty0 + 128, ry1) - ry0;
    if (W <= 0 || H <= 0 || ox1 <= ox0 || oy1 <= oy0) return;

    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size_t(W) * size_t(H) * 4]);
    if (!buffer) return;
    m_source->getPixelRect(buffer.get(), rx0, ry0, W, H);
    auto row = [&](int y) { return buffer.get() + size_t(y) * size_t(W) * 4; };

    // Vertical pass state per region column: the tent sum at the current
    // row, the box of rows below it (y+1 .. y+r+1) and the box of rows up
    // to it (y-r .. y).
    Sums tent, ahead, behind;
    tent.resize(size_t(W));
    ahead.resize(size_t(W));
    behind.resize(size_t(W));
    for (int k = std::max(0, oy0 - r); k <= std::min(H - 1, oy0 + r + 1); ++k) {
        const int d = k - oy0;
        if (d <= r) addRow(tent, row(k), W, r + 1 - std::abs(d));
        if (d >= 1) addRow(ahead, row(k), W, 1);
        if (d <= 0) addRow(behind, row(k), W, 1);
    }

    std::vector<int64_t> columnWeight(size_t(ox1 - ox0));
    for (int x = ox0; x < ox1; ++x) columnWeight[size_t(x - ox0)] = coveredWeight(x, r, W);

    for (int y = oy0; y < oy1; ++y) {
        const int64_t rowWeight = coveredWeight(y, r, H);
        // Horizontal pass over the column sums, with the same recurrence.
        int64_t t[5] = {0, 0, 0, 0, 0}, a[5] = {0, 0, 0, 0, 0}, b[5] = {0, 0, 0, 0, 0};
        const int64_t* v[5] = {tent.q[0].data(), tent.q[1].data(), tent.q[2].data(), tent.q[3].data(),
                               tent.q[4].data()};
        for (int k = std::max(0, ox0 - r); k <= std::min(W - 1, ox0 + r + 1); ++k) {
            const int d = k - ox0;
            for (int q = 0; q < 5; ++q) {
                if (d <= r) t[q] += (r + 1 - std::abs(d)) * v[q][k];
                if (d >= 1) a[q] += v[q][k];
                if (d <= 0) b[q] += v[q][k];
            }
        }
        uint8_t* out = dst->pixels + (size_t(ry0 + y - ty0) * 128 + size_t(rx0 + ox0 - tx0)) * 4;
        for (int x = ox0; x < ox1; ++x, out += 4) {
            const int64_t wt = columnWeight[size_t(x - ox0)] * rowWeight;
            if (wt != 0 && t[0] != 0) {
                out[3] = clampByte(quotient(t[1], wt));
                out[0] = clampByte(quotient(t[2], t[0]));
                out[1] = clampByte(quotient(t[3], t[0]));
                out[2] = clampByte(quotient(t[4], t[0]));
            } else {
                out[0] = out[1] = out[2] = out[3] = 0;
            }
            const int in = x + 1, enter = x + r + 2, leave = x - r;
            for (int q = 0; q < 5; ++q) {
                t[q] += a[q] - b[q];
                const int64_t vin = in < W ? v[q][in] : 0;
                a[q] += (enter < W ? v[q][enter] : 0) - vin;
                b[q] += vin - (leave >= 0 ? v[q][leave] : 0);
            }
        }
        // Slide the vertical state one row down.
        if (y + 1 < oy1) {
            advance(tent, ahead, behind, W);
            if (y + 1 < H) {
                addRow(ahead, row(y + 1), W, -1);
                addRow(behind, row(y + 1), W, 1);
            }
            if (y + r + 2 < H) addRow(ahead, row(y + r + 2), W, 1);
            if (y - r >= 0) addRow(behind, row(y - r), W, -1);
        }
    }
}
