#include "EffectHueSaturation.h"
#include "Layer.h"
#include "QuillCoreStreams.h"
#include <algorithm>
#include <cmath>
#include <ostream>

namespace {

int clampByte(int v) { return std::clamp(v, 0, 255); }
int intensity(int r, int g, int b) { return (19595 * r + 38470 * g + 7471 * b) >> 16; }

struct Steps {
    bool saturationOn, hueOn, lightnessOn;
    int factor, shift, target, amount;

    Steps(float hue, float saturation, float lightness) {
        float s = saturation;
        if (s > 100.0f) s = (s - 100.0f) * 3.0f + 100.0f;
        saturationOn = s != 100.0f;
        factor = int(std::clamp(s * 1024.0f / 100.0f, -1.0e9f, 1.0e9f));
        hueOn = hue != 0.0f;
        shift = int(std::clamp(hue, -1.0e9f, 1.0e9f)) % 360;
        lightnessOn = lightness != 0.0f;
        const int l = int(std::clamp(lightness, -1.0e6f, 1.0e6f));
        target = l > 0 ? 255 : 0;
        amount = l > 0 ? (255 * l) / 100 : (-255 * l) / 100;
    }

    void apply(unsigned char c[3]) const {
        int r = c[0], g = c[1], b = c[2];
        if (saturationOn) {
            const int i = intensity(r, g, b);
            auto sat = [&](int v) { return clampByte(int((int64_t(i) * 1024 + int64_t(factor) * (v - i)) >> 10)); };
            r = sat(r);
            g = sat(g);
            b = sat(b);
        }
        if (hueOn) {
            const double rf = r / 255.0, gf = g / 255.0, bf = b / 255.0;
            const double mx = std::max({rf, gf, bf}), mn = std::min({rf, gf, bf}), delta = mx - mn;
            double sv = 0.0, h = 0.0;
            if (mx != 0.0 && delta != 0.0) {
                sv = delta / mx;
                if (rf == mx)
                    h = (gf - bf) / delta;
                else if (gf == mx)
                    h = (bf - rf) / delta + 2.0;
                else
                    h = (rf - gf) / delta + 4.0;
            }
            double degrees = h * 60.0;
            if (degrees < 0.0) degrees += 360.0;
            const int dd = ((int(degrees) + shift) % 360 + 360) % 360;
            // Saturation and value are kept in whole percent.
            const double s2 = int(sv * 100.0) / 100.0, v2 = int(mx * 100.0) / 100.0;
            double ro, go, bo;
            if (s2 == 0.0) {
                ro = go = bo = v2;
            } else {
                const double w = dd / 60.0;
                const int k = int(std::floor(w));
                const double f = w - k;
                const double p = (1.0 - s2) * v2, q = (1.0 - s2 * f) * v2, t = (1.0 - s2 * (1.0 - f)) * v2;
                switch (k) {
                    case 0: ro = v2, go = t, bo = p; break;
                    case 1: ro = q, go = v2, bo = p; break;
                    case 2: ro = p, go = v2, bo = t; break;
                    case 3: ro = p, go = q, bo = v2; break;
                    case 4: ro = t, go = p, bo = v2; break;
                    default: ro = v2, go = p, bo = q; break;
                }
            }
            r = int(ro * 255.0);
            g = int(go * 255.0);
            b = int(bo * 255.0);
        }
        if (lightnessOn) {
            auto light = [&](int v) { return (target * amount + v * (255 - amount)) / 256; };
            r = light(r);
            g = light(g);
            b = light(b);
        }
        c[0] = uint8_t(clampByte(r));
        c[1] = uint8_t(clampByte(g));
        c[2] = uint8_t(clampByte(b));
    }
};

} // namespace

EffectHueSaturation::EffectHueSaturation(float hue, float saturation, float lightness, std::shared_ptr<Layer> source,
                                         std::shared_ptr<Layer> destination, std::shared_ptr<Layer> mask)
    : Effect(std::move(source), std::move(destination), std::move(mask)), m_hue(hue), m_saturation(saturation),
      m_lightness(lightness) {}

EffectHueSaturation::~EffectHueSaturation() = default;

void EffectHueSaturation::adjustPixel(float hue, float saturation, float lightness, unsigned char rgb[3]) {
    Steps(hue, saturation, lightness).apply(rgb);
}

void EffectHueSaturation::init() {
    *out << "EffectHueSaturation::init" << std::endl;
    if (!initTiles()) return;
    m_initialised = true;
}

void EffectHueSaturation::cleanup() {}

bool EffectHueSaturation::supportTiled() { return true; }

void EffectHueSaturation::adjustedTiles(std::unordered_set<int>& tiles) { layerTiles(tiles, m_source, 0); }

void EffectHueSaturation::processTile(int tileX, int tileY) {
    if (!m_source || !m_destination) return;
    std::shared_ptr<Tile> dst = m_destination->getTile(tileX, tileY), src = m_source->getTile(tileX, tileY);
    if (!usable(dst) || !usable(src)) return;
    const PixelBox box = pixelBox(effectBox());
    if (tileMissesBox(tileX, tileY, box)) return;
    const Steps steps(m_hue, m_saturation, m_lightness);
    forVisiblePixels(tileX, tileY, box, *src, *dst, [&steps](const unsigned char* s, unsigned char* d) {
        unsigned char c[3] = {s[0], s[1], s[2]};
        steps.apply(c);
        d[0] = c[0];
        d[1] = c[1];
        d[2] = c[2];
        d[3] = s[3];
    });
    maskStep(tileX, tileY, dst);
}
