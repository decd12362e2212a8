#pragma once
#include "QuillCoreExport.h"
#include "G3D/Rect2D.h"
#include "Tile.h"
#include <memory>
#include <unordered_set>

class Layer;

// Base of the image effects: turns a source layer's pixels into a
// destination layer tile by tile, optionally limited by a mask layer.
//
// Order of use: init(), any number of processTile / processTileComped calls
// (several at once from worker threads), cleanup(). init() creates every
// destination tile that a tile call may write, so the workers only ever look
// tiles up; the tile maps carry no lock.
class QUILLCORE_API Effect {
public:
    // Farthest a blur reaches in pixels, whatever its settings: beyond it the
    // tile walks of a damaged or absurd setting would never end.
    static constexpr int maxReach = 1 << 16;

    Effect(std::shared_ptr<Layer> source, std::shared_ptr<Layer> destination, std::shared_ptr<Layer> mask);
    Effect(const Effect&) = default;
    Effect& operator=(const Effect&) = default;
    virtual ~Effect();

    virtual void init() = 0;
    virtual void cleanup() = 0;
    // init(), every affected tile in parallel, cleanup().
    virtual void process();
    // The effect's work on one destination tile, mask included.
    virtual void processTile(int tileX, int tileY) = 0;
    virtual bool supportTiled() = 0;
    // Keys of every tile the effect may write.
    virtual void adjustedTiles(std::unordered_set<int>& tiles) = 0;

    void setLayers(std::shared_ptr<Layer> source, std::shared_ptr<Layer> destination);
    // An empty pointer removes the mask.
    void setMaskLayer(std::shared_ptr<Layer> mask);

    // processTile, then the source shown again where the mask leaves it, so
    // that the destination tile looks like the final result (live previews).
    void processTileComped(int tileX, int tileY);

    bool initialised() const { return m_initialised; }
    const std::shared_ptr<Layer>& sourceLayer() const { return m_source; }
    const std::shared_ptr<Layer>& destinationLayer() const { return m_destination; }
    const std::shared_ptr<Layer>& maskLayer() const { return m_mask; }

    // Whole-pixel bounds of a box: x0, y0 inclusive, x1, y1 exclusive.
    // An empty or non-finite box gives `valid` false.
    struct PixelBox {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool valid = false;
    };
    static PixelBox pixelBox(const G3D::Rect2D& box);

protected:
    // Adds the keys of the layer's tiles that hold pixels, grown by whole
    // rings of neighbours until `reach` pixels are covered.
    virtual void layerTiles(std::unordered_set<int>& tiles, const std::shared_ptr<Layer>& layer, int reach);
    // Every tile of adjustedTiles through processTile, in parallel; an
    // effect may group the tiles its own way.
    virtual void processTiles();
    // Zeroes a destination tile that init created, inside process(), before
    // the first work on it.
    void zeroIfFresh(int key);

    // The steps every init shares: the box layer's bounding box regenerated
    // (unless told otherwise) and the destination tiles created. False when
    // the source or destination layer is missing.
    bool initTiles(bool regenerateBox = true);
    // The mask's bounding box when a mask is set, else the source's.
    G3D::Rect2D effectBox() const;
    // True when the tile does not reach the box at all (touching counts).
    static bool tileMissesBox(int tileX, int tileY, const PixelBox& box);
    // Pixel range of the tile inside the box, in canvas pixels.
    static void tileRange(int tileX, int tileY, const PixelBox& box, int& x0, int& y0, int& x1, int& y1);
    // Limits a written destination tile to the mask: alpha scaled by the
    // mask's alpha, or the whole tile cleared where the mask has no tile.
    void maskStep(int tileX, int tileY, const std::shared_ptr<Tile>& destinationTile) const;
    // A tile that holds 128 x 128 pixels.
    static bool usable(const std::shared_ptr<Tile>& tile);
    // Calls f(source pixel, destination pixel) for the tile's pixels inside
    // the box whose source alpha is not 0.
    template <class F>
    static void forVisiblePixels(int tileX, int tileY, const PixelBox& box, const Tile& source, Tile& destination, F f);

    bool m_initialised = false;
    // Inside process(): tiles that init created are zeroed by the worker
    // that processes them, just before, while the blur or colour work on
    // them follows in the same cache.
    bool m_zeroWhenProcessed = false;
    std::unordered_set<int> m_unzeroed;
    std::shared_ptr<Layer> m_source;
    std::shared_ptr<Layer> m_destination;
    std::shared_ptr<Layer> m_mask;
};

template <class F>
void Effect::forVisiblePixels(int tileX, int tileY, const PixelBox& box, const Tile& source, Tile& destination, F f) {
    int x0, y0, x1, y1;
    tileRange(tileX, tileY, box, x0, y0, x1, y1);
    for (int y = y0; y < y1; ++y) {
        const size_t row = size_t(y - 128 * tileY) * 128;
        const unsigned char* s = source.pixels + (row + size_t(x0 - 128 * tileX)) * 4;
        unsigned char* d = destination.pixels + (row + size_t(x0 - 128 * tileX)) * 4;
        for (int x = x0; x < x1; ++x, s += 4, d += 4)
            if (s[3] != 0) f(s, d);
    }
}
