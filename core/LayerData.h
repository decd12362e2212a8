#pragma once
// Private record of Layer, shared by the Layer*.cpp files only.
#include "Layer.h"
#include "Tile.h"
#include "TileUtils.h"
#include <atomic>

struct LayerData {
    std::string uuid;
    LayerType type = LayerType::Bitmap;
    std::string label = "Untitled Layer";
    bool visible = true;
    float opacity = 1.0f;
    LayerBlendType blendType = LayerBlendType(0);
    // Photoshop's fill opacity of an imported layer; only held in memory.
    float fillOpacity = 1.0f;
    bool editable = true;
    bool groupExpand = true;
    std::shared_ptr<LayerText> text;
    G3D::Rect2D boundingBox;
    // Advanced from parallel loops, hence atomic.
    mutable std::atomic<int32_t> tileStampCounter{0};
    Layer::TileMap tiles;
    std::weak_ptr<Layer> parent;
    std::deque<std::shared_ptr<Layer>> children;
    std::shared_ptr<SimpleImage> thumbnail;
    float thumbnailPixelRatio = 1.0f;
};

namespace LayerDetail {

// A tile that holds pixels worth visiting.
inline bool hasPixels(const std::shared_ptr<Tile>& t) { return t && t->pixels && !t->empty; }

inline const Tile* findTile(const Layer::TileMap& map, int key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : it->second.get();
}

inline const Tile* findTileWithPixels(const Layer::TileMap& map, int key) {
    auto it = map.find(key);
    return (it == map.end() || !hasPixels(it->second)) ? nullptr : it->second.get();
}

// Tile columns and rows are 16-bit in a key; anything outside cannot be stored.
inline bool tileInRange(long long t) { return t >= -32768 && t <= 32767; }

inline int floorDiv(long long v, long long d) {
    long long q = v / d;
    if ((v % d != 0) && ((v < 0) != (d < 0))) --q;
    return int(q);
}

} // namespace LayerDetail
