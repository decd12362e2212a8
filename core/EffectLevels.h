#pragma once
#include "Effect.h"
#include <array>
#include <cstdint>

// Input and output levels with a midtone gamma; values are fractions of
// full scale and the neutral set is (0, 0.5, 1, 0, 1).
class QUILLCORE_API EffectLevels : public Effect {
public:
    EffectLevels(float inputShadow, float inputMidtone, float inputHighlight, float outputShadow, float outputHighlight,
                 std::shared_ptr<Layer> source, std::shared_ptr<Layer> destination, std::shared_ptr<Layer> mask);
    ~EffectLevels() override;

    void init() override;
    void cleanup() override;
    void processTile(int tileX, int tileY) override;
    bool supportTiled() override;
    void adjustedTiles(std::unordered_set<int>& tiles) override;

    // Filled by init.
    const std::array<uint8_t, 256>& table() const { return m_table; }
    void buildTable();

protected:
    float m_inputShadow;
    float m_inputMidtone;
    float m_inputHighlight;
    float m_outputShadow;
    float m_outputHighlight;
    std::array<uint8_t, 256> m_table{};
};
