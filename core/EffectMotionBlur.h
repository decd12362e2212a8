#pragma once
#include "Effect.h"

// Averages each pixel along a straight line of the given length (pixels)
// and angle (degrees) centred on it.
class QUILLCORE_API EffectMotionBlur : public Effect {
public:
    EffectMotionBlur(float distance, float angle, std::shared_ptr<Layer> source, std::shared_ptr<Layer> destination,
                     std::shared_ptr<Layer> mask);
    ~EffectMotionBlur() override;

    void init() override;
    void cleanup() override;
    void processTile(int tileX, int tileY) override;
    bool supportTiled() override;
    void adjustedTiles(std::unordered_set<int>& tiles) override;

    float distance() const { return m_distance; }
    float angle() const { return m_angle; }
    // ceil(distance), 0 for distance <= 0.
    int reach() const;

protected:
    float m_distance;
    float m_angle;
};
