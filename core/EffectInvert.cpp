#include "EffectInvert.h"
#include "Layer.h"
#include "QuillCoreStreams.h"
#include <ostream>

EffectInvert::EffectInvert(std::shared_ptr<Layer> source, std::shared_ptr<Layer> destination,
                           std::shared_ptr<Layer> mask, const G3D::Rect2D& rectangle, bool maskMode)
    : Effect(std::move(source), std::move(destination), std::move(mask)), m_rectangle(rectangle), m_maskMode(maskMode) {
}

EffectInvert::~EffectInvert() = default;

void EffectInvert::init() {
    *out << "EffectInvert::init" << std::endl;
    if (!initTiles(m_rectangle.isEmpty())) return;
    m_initialised = true;
}

void EffectInvert::cleanup() {}

bool EffectInvert::supportTiled() { return true; }

void EffectInvert::adjustedTiles(std::unordered_set<int>& tiles) {
    if (m_rectangle.isEmpty())
        layerTiles(tiles, m_source, 0);
    else
        Layer::getRectTiles(tiles, m_rectangle);
}

void EffectInvert::processTile(int tileX, int tileY) {
    if (!m_source || !m_destination) return;
    std::shared_ptr<Tile> dst = m_destination->getTile(tileX, tileY);
    if (!usable(dst)) return;
    std::shared_ptr<Tile> src = m_source->getTile(tileX, tileY);
    if (src && !usable(src)) return;
    if (!src && m_rectangle.isEmpty()) return;
    const PixelBox box = pixelBox(m_rectangle.isEmpty() ? effectBox() : m_rectangle);
    if (tileMissesBox(tileX, tileY, box)) return;
    int x0, y0, x1, y1;
    tileRange(tileX, tileY, box, x0, y0, x1, y1);
    if (src && !m_maskMode) {
        forVisiblePixels(tileX, tileY, box, *src, *dst, [](const unsigned char* s, unsigned char* d) {
            d[0] = uint8_t(255 - s[0]);
            d[1] = uint8_t(255 - s[1]);
            d[2] = uint8_t(255 - s[2]);
            d[3] = s[3];
        });
    } else if (m_maskMode) {
        // A selection's quick mask: an area without a tile is unselected and
        // becomes fully selected.
        for (int y = y0; y < y1; ++y) {
            const size_t row = size_t(y - 128 * tileY) * 128;
            for (int x = x0; x < x1; ++x) {
                const size_t i = (row + size_t(x - 128 * tileX)) * 4;
                unsigned char* d = dst->pixels + i;
                if (src) {
                    d[0] = uint8_t(255 - src->pixels[i]);
                    d[3] = uint8_t(255 - src->pixels[i + 3]);
                } else {
                    d[0] = 255;
                    d[3] = 255;
                }
            }
        }
    }
    maskStep(tileX, tileY, dst);
}
