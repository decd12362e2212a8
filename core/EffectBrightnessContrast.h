#pragma once
#include "Effect.h"
#include <cstdint>
#include <vector>

// Brightness and contrast around the pixel's intensity. Contrast 100 is a
// black-and-white threshold.
class QUILLCORE_API EffectBrightnessContrast : public Effect {
public:
    EffectBrightnessContrast(float brightness, float contrast, std::shared_ptr<Layer> source,
                             std::shared_ptr<Layer> destination, std::shared_ptr<Layer> mask);
    ~EffectBrightnessContrast() override;

    void init() override;
    void cleanup() override;
    void processTile(int tileX, int tileY) override;
    bool supportTiled() override;
    void adjustedTiles(std::unordered_set<int>& tiles) override;

    float brightness() const { return m_brightness; }
    float contrast() const { return m_contrast; }

protected:
    // Intensity of a pixel given as blue, green, red.
    static int getIntensityByte(int blue, int green, int red);
    void buildTable();

    float m_brightness;
    float m_contrast;
    // 256 x 256: [intensity][channel value]; unused in threshold mode.
    std::vector<uint8_t> m_table;
    bool m_threshold = false;
    int m_thresholdBrightness = 0;
};
