#include "EffectLevels.h"
#include "Layer.h"
#include "QuillCoreStreams.h"
#include <algorithm>
#include <cmath>
#include <ostream>

EffectLevels::EffectLevels(float inputShadow, float inputMidtone, float inputHighlight, float outputShadow,
                           float outputHighlight, std::shared_ptr<Layer> source, std::shared_ptr<Layer> destination,
                           std::shared_ptr<Layer> mask)
    : Effect(std::move(source), std::move(destination), std::move(mask)), m_inputShadow(inputShadow),
      m_inputMidtone(inputMidtone), m_inputHighlight(inputHighlight), m_outputShadow(outputShadow),
      m_outputHighlight(outputHighlight) {}

EffectLevels::~EffectLevels() = default;

void EffectLevels::buildTable() {
    const float gamma = std::pow(10.0f, (m_inputMidtone - 0.5f) * 2.0f);
    const float range = std::max(0.000001f, m_inputHighlight - m_inputShadow);
    const float span = m_outputHighlight - m_outputShadow;
    for (int i = 0; i < 256; ++i) {
        float x = (float(i) / 255.0f - m_inputShadow) / range;
        x = x <= 0.0f ? 0.0f : std::min(1.0f, x);
        if (gamma > 0.000001f) x = std::pow(x, 1.0f / gamma);
        float y = x * span + m_outputShadow;
        y = y <= 0.0f ? 0.0f : std::min(1.0f, y);
        // NaN from nonsense inputs lands on 0 rather than in undefined casts.
        const float v = y * 255.0f + 0.5f;
        m_table[size_t(i)] = v >= 0.0f && v < 256.0f ? uint8_t(v) : 0;
    }
}

void EffectLevels::init() {
    *out << "EffectLevels::init" << std::endl;
    if (!initTiles()) return;
    buildTable();
    m_initialised = true;
}

void EffectLevels::cleanup() {}

bool EffectLevels::supportTiled() { return true; }

void EffectLevels::adjustedTiles(std::unordered_set<int>& tiles) { layerTiles(tiles, m_source, 0); }

void EffectLevels::processTile(int tileX, int tileY) {
    if (!m_source || !m_destination) return;
    std::shared_ptr<Tile> dst = m_destination->getTile(tileX, tileY), src = m_source->getTile(tileX, tileY);
    if (!usable(dst) || !usable(src)) return;
    const PixelBox box = pixelBox(effectBox());
    if (tileMissesBox(tileX, tileY, box)) return;
    const uint8_t* t = m_table.data();
    forVisiblePixels(tileX, tileY, box, *src, *dst, [t](const unsigned char* s, unsigned char* d) {
        d[0] = t[s[0]];
        d[1] = t[s[1]];
        d[2] = t[s[2]];
        d[3] = s[3];
    });
    maskStep(tileX, tileY, dst);
}
