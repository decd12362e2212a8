#pragma once
#include "Effect.h"
#include <cstdint>
#include <vector>

// Separable tent-weighted blur: weights 16 (r + 1 - |d|) for offsets up to
// r = ceil(radius). Alpha is the weighted mean of alpha, colour the mean
// weighted by weight times alpha.
class QUILLCORE_API EffectGaussianBlur : public Effect {
public:
    EffectGaussianBlur(float radius, std::shared_ptr<Layer> source, std::shared_ptr<Layer> destination,
                       std::shared_ptr<Layer> mask);
    ~EffectGaussianBlur() override;

    void init() override;
    void cleanup() override;
    // The blur, then the mask step (for every tile, written or not).
    void processTile(int tileX, int tileY) override;
    bool supportTiled() override;
    void adjustedTiles(std::unordered_set<int>& tiles) override;

    // Radii up to 12 on the build of their kernel for any x86-64 (or the
    // processor's plain build), whatever vector units the processor has.
    // The results are the same; tests compare the builds.
    static void usePlainKernel(bool plain);
    // Radii up to 12 on the AVX2 build whose horizontal pass takes one pixel
    // per 128-bit vector (the one chosen where 256-bit operations run as two
    // halves), where the processor has AVX2; the widest build otherwise.
    static void useHalfWidthKernel(bool halves);

    float radius() const { return m_radius; }
    // ceil(radius), 0 for radius <= 0.
    int reach() const;
    // The 2r + 1 weights; empty outside init .. cleanup.
    const std::vector<int32_t>& kernel() const { return m_kernel; }

protected:
    // Small radii run down columns of tiles, each column's tent carried from
    // one tile to the next instead of started again at every tile's top.
    void processTiles() override;
    virtual void processTileGeneric(int tileX, int tileY);
    // No processor-specific variant here; kept so the slots stay in place.
    virtual void processTileARM(int tileX, int tileY);

    // The small-radius kernel on `count` tiles of one column from tileY
    // down, each inside the box and with a usable destination tile.
    void blurColumn(int tileX, int tileY, int count, const PixelBox& box);

    float m_radius;
    std::vector<int32_t> m_kernel;
};
