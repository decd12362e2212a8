#pragma once
#include "G3D/Rect2D.h"
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

class Layer;
class Tile;

// Some tiles of one layer as they were, for undo: the pixel commands keep
// only the tiles an edit reaches instead of whole layers. A key whose tile
// was missing is kept as missing, an empty-flagged tile as such, so that a
// restore gives back the very tile map, and the bounding box comes back as
// it was (it is not always the tight box of the pixels).
class TileSnapshot {
public:
    // Replaces what is kept by copies of the layer's tiles at these keys
    // (each key once, in the order given) and the layer's bounding box.
    void capture(const Layer& layer, const std::vector<int>& keys);
    void capture(const Layer& layer, const std::unordered_set<int>& keys);
    // Every tile the layer has.
    void captureAll(const Layer& layer);
    // After an edit that rebuilt the layer's tile map: the keys the layer
    // has now and had not at the capture are kept as missing, so that a
    // restore removes the tiles the edit made.
    void coverNewKeys(const Layer& layer);
    // Forgets the keys whose tile in the layer now equals the kept one: an
    // edit that reached a tile without changing it needs nothing for undo.
    void dropUnchanged(const Layer& layer);
    // Puts fresh copies back (the kept ones stay as they are, so undo and
    // redo can alternate), removes the tiles that were missing, and sets the
    // bounding box back. Nothing before the first capture.
    void restore(Layer& layer) const;
    // Takes every tile out of the layer, leaving it empty: the tiles are not
    // copied, since the layer lets go of them. giveBack() moves them back
    // (and the tiles made since are removed); the snapshot is then empty.
    void takeAll(Layer& layer);
    void giveBack(Layer& layer);
    void clear();

    bool captured() const { return m_captured; }
    bool isEmpty() const { return m_entries.empty(); }
    size_t keyCount() const { return m_entries.size(); }
    // Kept tiles, and their pixel bytes.
    size_t tileCount() const;
    uint64_t byteCount() const;
    std::vector<int> keys() const;
    const G3D::Rect2D& boundingBox() const { return m_box; }

    // Tile keys covering a rectangle of canvas pixels as the commands count
    // them: columns floor(x0 / 128) to ceil(x1 / 128), rows likewise, both
    // ends included. Empty for an empty rectangle.
    static bool tileRange(const G3D::Rect2D& rect, int& c0, int& c1, int& r0, int& r1);

private:
    struct Entry {
        int key;
        std::shared_ptr<Tile> tile;
    };

    std::vector<Entry> m_entries;
    G3D::Rect2D m_box;
    bool m_captured = false;
    // Every key the layer had at the capture, sorted; for coverNewKeys.
    std::vector<int> m_layerKeys;
};
