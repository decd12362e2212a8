#pragma once
#include "Effect.h"
#include <cstdint>
#include <vector>

// Averages each pixel along zoom and rotation paths around the centre of
// the effect box moved by an offset. Reads a copy of the source taken by init.
class QUILLCORE_API EffectRadialBlur : public Effect {
public:
    EffectRadialBlur(float zoom, float rotation, float offsetX, float offsetY, std::shared_ptr<Layer> source,
                     std::shared_ptr<Layer> destination, std::shared_ptr<Layer> mask);
    ~EffectRadialBlur() override;

    void init() override;
    void cleanup() override;
    void processTile(int tileX, int tileY) override;
    bool supportTiled() override;
    void adjustedTiles(std::unordered_set<int>& tiles) override;

    float zoom() const { return m_zoom; }
    float rotation() const { return m_rotation; }
    float offsetX() const { return m_offsetX; }
    float offsetY() const { return m_offsetY; }

protected:
    // How far a pixel may move, from the effect box's half diagonal.
    float pathLength(const G3D::Rect2D& box) const;

    float m_zoom;
    float m_rotation;
    float m_offsetX;
    float m_offsetY;
    // Source pixels of the effect box at init time.
    std::vector<uint8_t> m_copy;
    int m_copyX = 0, m_copyY = 0, m_copyWidth = 0, m_copyHeight = 0;
};
