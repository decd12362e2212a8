#pragma once
#include "Effect.h"

// Saturation (percent, 100 neutral), hue shift (degrees) and lightness
// (-100 .. 100) of each pixel.
class QUILLCORE_API EffectHueSaturation : public Effect {
public:
    EffectHueSaturation(float hue, float saturation, float lightness, std::shared_ptr<Layer> source,
                        std::shared_ptr<Layer> destination, std::shared_ptr<Layer> mask);
    ~EffectHueSaturation() override;

    void init() override;
    void cleanup() override;
    void processTile(int tileX, int tileY) override;
    bool supportTiled() override;
    void adjustedTiles(std::unordered_set<int>& tiles) override;

    float hue() const { return m_hue; }
    float saturation() const { return m_saturation; }
    float lightness() const { return m_lightness; }

    // The per-pixel rule on straight red, green and blue.
    static void adjustPixel(float hue, float saturation, float lightness, unsigned char rgb[3]);

protected:
    float m_hue;
    float m_saturation;
    float m_lightness;
};
