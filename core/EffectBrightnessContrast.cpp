#include "EffectBrightnessContrast.h"
#include "Layer.h"
#include "QuillCoreStreams.h"
#include <ostream>

EffectBrightnessContrast::EffectBrightnessContrast(float brightness, float contrast, std::shared_ptr<Layer> source,
                                                   std::shared_ptr<Layer> destination, std::shared_ptr<Layer> mask)
    : Effect(std::move(source), std::move(destination), std::move(mask)), m_brightness(brightness),
      m_contrast(contrast) {}

EffectBrightnessContrast::~EffectBrightnessContrast() = default;

int EffectBrightnessContrast::getIntensityByte(int blue, int green, int red) {
    return (7471 * blue + 38470 * green + 19595 * red) >> 16;
}

void EffectBrightnessContrast::buildTable() {
    const int br = int(m_brightness), ct = int(m_contrast);
    m_threshold = ct == 100;
    m_thresholdBrightness = br;
    if (m_threshold) {
        m_table.clear();
        return;
    }
    m_table.resize(256 * 256);
    for (int i = 0; i < 256; ++i) {
        float d;
        if (ct < 0)
            d = float(i - 127) * float(ct + 100) / 100.0f + 127.0f - float(i) + float(br);
        else if (ct == 0)
            d = float(br);
        else
            d = float(i - 127 + br) * 100.0f / float(100 - ct) + 127.0f - float(i);
        const long long shift = (long long)std::clamp(d, -1.0e9f, 1.0e9f);
        for (int j = 0; j < 256; ++j) m_table[size_t(i) * 256 + j] = uint8_t(std::clamp<long long>(j + shift, 0, 255));
    }
}

void EffectBrightnessContrast::init() {
    *out << "EffectBrightnessContrast::init" << std::endl;
    if (!initTiles()) return;
    buildTable();
    m_initialised = true;
}

void EffectBrightnessContrast::cleanup() {}

bool EffectBrightnessContrast::supportTiled() { return true; }

void EffectBrightnessContrast::adjustedTiles(std::unordered_set<int>& tiles) { layerTiles(tiles, m_source, 0); }

void EffectBrightnessContrast::processTile(int tileX, int tileY) {
    if (!m_source || !m_destination) return;
    std::shared_ptr<Tile> dst = m_destination->getTile(tileX, tileY), src = m_source->getTile(tileX, tileY);
    if (!usable(dst) || !usable(src)) return;
    const PixelBox box = pixelBox(effectBox());
    if (tileMissesBox(tileX, tileY, box)) return;
    if (m_threshold) {
        const int br = m_thresholdBrightness;
        forVisiblePixels(tileX, tileY, box, *src, *dst, [br](const unsigned char* s, unsigned char* d) {
            const uint8_t v = br + getIntensityByte(s[2], s[1], s[0]) >= 128 ? 255 : 0;
            d[0] = d[1] = d[2] = v;
            d[3] = s[3];
        });
    } else if (m_table.size() == 256 * 256) {
        const uint8_t* t = m_table.data();
        forVisiblePixels(tileX, tileY, box, *src, *dst, [t](const unsigned char* s, unsigned char* d) {
            const uint8_t* row = t + size_t(getIntensityByte(s[2], s[1], s[0])) * 256;
            d[0] = row[s[0]];
            d[1] = row[s[1]];
            d[2] = row[s[2]];
            d[3] = s[3];
        });
    }
    maskStep(tileX, tileY, dst);
}
