#pragma once
#include "G3D/Rect2D.h"
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

class Effect;
class Layer;

// The tiles one layer's live preview computes, shared by the preview thread
// and its workers. The mutex guards `running` and both flag vectors; it is
// never held while a tile is computed or handed over.
struct EffectThreadTiles {
    std::mutex mutex;
    bool running = true;
    std::vector<int> tiles;
    std::vector<bool> processed;
    std::vector<bool> uploaded;

    void add(int key);
};

// One layer's share of a preview run, gathered on the GUI thread before the
// run starts. The run reads `source` and `mask` and writes only `result`, a
// layer of its own; the GUI thread copies finished tiles from there into
// the replacement layer the canvas draws. So no layer the GUI thread draws
// or edits is ever written from another thread.
struct EffectPreviewLayer {
    std::string uuid;
    // The real layer's tiles (shared, only read) under a tile map and a
    // bounding box of its own, which the effect may regenerate.
    std::shared_ptr<Layer> source;
    std::shared_ptr<Layer> mask;
    std::shared_ptr<Layer> result;
    // Touched on the GUI thread only.
    std::shared_ptr<Layer> replacement;
    // Keys of the replacement's tiles that hold pixels, taken at preparation.
    std::vector<int> replacementKeys;
    // The canvas area the view shows.
    G3D::Rect2D visible;
};

// A layer sharing `layer`'s tiles, with its own tile map and box; empty for
// an empty pointer.
std::shared_ptr<Layer> shareTiles(const std::shared_ptr<Layer>& layer);

// Whether the 128-pixel tile square touches or overlaps the area.
bool tileTouchesArea(int key, const G3D::Rect2D& area);

// The keys to preview: those of `keys` whose tile touches the area, sorted
// by row then column so that the view fills from the top.
std::vector<int> visiblePreviewKeys(const std::unordered_set<int>& keys, const G3D::Rect2D& area);

// The worker: computes every tile of `tiles` in parallel unless the run was
// stopped first, flagging each one processed.
void updateEffectTileAsync(std::shared_ptr<Effect>& effect, EffectThreadTiles& tiles);

// Previews one layer on the calling (preview) thread: initialises the
// effect on the layer, computes its visible tiles on workers and hands
// finished tiles over in passes, `handOver` once per pass that finished any.
// Returns false when `interrupted` said so; the tiles computed so far have
// been handed over.
bool previewEffectLayer(std::shared_ptr<Effect>& effect, EffectPreviewLayer& layer,
                        const std::function<bool()>& interrupted,
                        const std::function<void(const std::vector<int>&)>& handOver);

// GUI thread: puts the finished tiles into the replacement layer. A tile
// the effect left out shows the source as it is.
void applyPreviewTiles(const EffectPreviewLayer& layer, const std::vector<int>& keys);
