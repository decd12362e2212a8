#pragma once
#include "Effect.h"

// Inverts colours, or in mask mode a selection's quick mask (red and
// alpha), optionally only inside a rectangle.
class QUILLCORE_API EffectInvert : public Effect {
public:
    // An empty rectangle means the whole source layer.
    EffectInvert(std::shared_ptr<Layer> source, std::shared_ptr<Layer> destination, std::shared_ptr<Layer> mask,
                 const G3D::Rect2D& rectangle, bool maskMode);
    ~EffectInvert() override;

    void init() override;
    void cleanup() override;
    void processTile(int tileX, int tileY) override;
    bool supportTiled() override;
    void adjustedTiles(std::unordered_set<int>& tiles) override;

    const G3D::Rect2D& rectangle() const { return m_rectangle; }
    bool maskMode() const { return m_maskMode; }

protected:
    G3D::Rect2D m_rectangle;
    bool m_maskMode;
};
