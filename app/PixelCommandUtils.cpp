/*
 * Turns rectangles, layers and shapes into sorted tile keys, and edits layer pixels tile by tile
 * through those keys. Callers take keys from the range, rectangle or move helpers or straight from
 * a layer's tiles, and unite them into one list. A selection edit builds a shape layer from layer
 * alphas and then folds it into the mask, with the touched tiles captured in a snapshot before the
 * first write. Blending plans its work on one thread and mixes the pixels on several. Apart from a
 * static read-only pixel, nothing is remembered between calls.
 */
#include "PixelCommandUtils.h"
#include "Application.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QuillCoreStreams.h"
#include "Canvas.h"
#include "Layer.h"
#include "SimpleImage.h"
#include "Tile.h"
#include "TileSnapshot.h"
#include "TileUtils.h"
// Qt's precompiled headers define `emit`, a name oneTBB uses.
#pragma push_macro("emit")
#undef emit
#include <tbb/parallel_for.h>
#pragma pop_macro("emit")
#include <algorithm>
#include <cstring>
#include <set>

namespace PixelCommandUtils {

namespace {

constexpr int kTile = TileUtils::tileSize;
constexpr int kPixels = kTile * kTile;

// A null tile, one without a pixel buffer and one flagged empty all count as having no pixels, so
// code past this test may read the buffer.
bool hasPixels(const std::shared_ptr<Tile>& t) { return t && t->pixels && !t->empty; }

bool anyAlpha(const Tile& t) {
    for (int i = 0; i < kPixels; ++i)
        if (t.pixels[i * 4 + 3] != 0) return true;
    return false;
}

// Plain division rounds toward zero and would put pixel -1 in tile 0. With d = 128, -1 and -128
// give -1, -129 gives -2, and 127 gives 0.
int floorDiv(int v, int d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }

// "prevS 0:2 x 1:3"
void logRange(const char* what, int c0, int c1, int r0, int r1) {
    *out << what << c0 << ":" << c1 << " x " << r0 << ":" << r1 << std::endl;
}

} // namespace

// The panel is handed back even when its canvas cannot be loaded, so callers must test the
// returned pointer. Reaching the manager through `app` needs no null test, since a panel was only
// found by way of it.
Canvas* panelCanvas(const std::string& panelUuid, std::shared_ptr<Panel>& panel) {
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    panel = project ? project->panel(panelUuid) : nullptr;
    if (!panel) return nullptr;
    if (!panel->canvasLoaded()) {
        ProjectPanelManager* manager = app->projectPanelManager();
        std::string error;
        if (manager)
            manager->loadPanel(panelUuid, true, false, error);
        else
            panel->canvas(true);
    }
    // Loading may have failed without a word here, as the error text is dropped; asking again
    // whether the canvas is loaded is what turns that into null.
    return panel->canvasLoaded() ? panel->canvas(true) : nullptr;
}

uint8_t colourByte(float c) {
    const float v = c * 255.0f;
    // Written as a negated test so that NaN, which fails every comparison, ends here too instead
    // of reaching the cast. Further on, 0.5 becomes 127.5 and is cut to 127.
    if (!(v > 0.0f)) return 0;
    return uint8_t(std::min(255.0f, v));
}

bool selectionActive(const Canvas& canvas) {
    return canvas.selectionMode() == CanvasSelectionMode::QuickMask && canvas.getQuickMaskLayer();
}

std::shared_ptr<Layer> activeMask(const Canvas& canvas) {
    return selectionActive(canvas) ? canvas.getQuickMaskLayer() : nullptr;
}

std::shared_ptr<Layer> layerOrMask(const Canvas& canvas, const std::string& uuid) {
    std::shared_ptr<Layer> mask = canvas.getQuickMaskLayer();
    // An empty uuid never matches the mask; it goes to the canvas lookup like other uuids.
    if (mask && !uuid.empty() && mask->uuid() == uuid) return mask;
    return canvas.getLayer(uuid);
}

std::vector<int> pixelTileKeys(const Layer& layer) {
    std::vector<int> keys;
    for (const auto& [key, tile] : layer.tiles())
        if (hasPixels(tile)) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<int> emptyTileKeys(const Layer& layer) {
    std::vector<int> keys;
    for (const auto& [key, tile] : layer.tiles())
        if (!hasPixels(tile)) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<int> rangeTileKeys(int c0, int c1, int r0, int r1) {
    std::vector<int> keys;
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r) keys.push_back(TileUtils::makeKey(c, r));
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<int> rectTileKeys(int x0, int y0, int x1, int y1) {
    if (x1 <= x0 || y1 <= y0) return {};
    // The right and bottom edges are exclusive, hence the - 1: with 128-pixel tiles, x from 0 to
    // 128 touches column 0 only, and 0 to 129 touches 0 and 1. Clamping keeps columns and rows
    // within signed 16 bits; a rectangle wholly beyond that leaves an inverted range, which yields
    // no keys.
    return rangeTileKeys(std::max(floorDiv(x0, kTile), -32768), std::min(floorDiv(x1 - 1, kTile), 32767),
                         std::max(floorDiv(y0, kTile), -32768), std::min(floorDiv(y1 - 1, kTile), 32767));
}

// The inputs may be unsorted and overlap: {3, 1} with {1, 2} gives {1, 2, 3}. Sorting must precede
// `unique`, which only drops neighbouring duplicates.
std::vector<int> unite(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    a.erase(std::unique(a.begin(), a.end()), a.end());
    return a;
}

std::vector<int> movedAreaKeys(const G3D::Rect2D& from, const G3D::Rect2D& to, const G3D::Rect2D& box,
                               const G3D::Rect2D& movedBox) {
    std::vector<int> keys;
    const std::pair<const G3D::Rect2D*, const G3D::Rect2D*> areas[] = {{&from, &box}, {&to, &movedBox}};
    const char* names[2][2] = {{"prevS ", "postS "}, {"prevD ", "postD "}};
    for (int a = 0; a < 2; ++a) {
        int c0, c1, r0, r1;
        // An area without a tile range is skipped with its log lines, and the other one still
        // counts.
        if (!TileSnapshot::tileRange(*areas[a].first, c0, c1, r0, r1)) continue;
        logRange(names[a][0], c0, c1, r0, r1);
        int l0, l1, m0, m1;
        if (TileSnapshot::tileRange(*areas[a].second, l0, l1, m0, m1))
            logRange(names[a][1], std::max(c0, l0), std::min(c1, l1), std::max(r0, m0), std::min(r1, m1));
        keys = unite(keys, rangeTileKeys(c0, c1, r0, r1));
    }
    return keys;
}

std::shared_ptr<Layer> opacityShape(const Canvas& canvas, const std::vector<std::string>& uuids) {
    auto shape = std::make_shared<Layer>("Mask");
    const std::set<std::string> wanted(uuids.begin(), uuids.end());
    G3D::Rect2D box;
    for (const auto& layer : canvas.getLayers()) {
        if (!layer || !wanted.count(layer->uuid()) || !layer->worldVisible()) continue;
        // The box grows by the layer's own bounding box even if none of its tiles hold pixels.
        box = box.merge(layer->boundingBox());
        for (const auto& [key, tile] : layer->tiles()) {
            if (!hasPixels(tile)) continue;
            std::shared_ptr<Tile> s = shape->getTileCreateIfNull(TileUtils::keyX(key), TileUtils::keyY(key));
            s->empty = false;
            for (int i = 0; i < kPixels; ++i) {
                uint8_t* p = s->pixels + i * 4;
                // Summed as unsigned, so overlapping layers saturate and don't wrap: 200 + 100
                // gives 255, not 44.
                const unsigned a = std::min(255u, unsigned(p[3]) + tile->pixels[i * 4 + 3]);
                p[0] = 255;
                p[1] = p[2] = 0;
                p[3] = uint8_t(a);
            }
            shape->updateTile(s);
        }
    }
    shape->setBoundingBox(box);
    return shape;
}

void blendByMask(Layer& target, const Layer& result, const Layer& mask) {
    struct Job {
        Tile* target;
        const Tile* result;
        const Tile* mask;
    };
    std::vector<Job> jobs;
    for (int key : pixelTileKeys(mask)) {
        const int tx = TileUtils::keyX(key), ty = TileUtils::keyY(key);
        std::shared_ptr<Tile> r = result.getTile(tx, ty);
        const Tile* resultTile = hasPixels(r) ? r.get() : nullptr;
        std::shared_ptr<Tile> t = target.getTile(tx, ty);
        // Nothing mixed with nothing: no tile to make.
        if (!t && !resultTile) continue;
        // Missing target tiles are made in this serial loop, so the parallel part below never adds
        // to the layer's tile map. Each key occurs once, so no two jobs write the same tile.
        if (!t) t = target.getTileCreateIfNull(tx, ty);
        if (t->empty) {
            t->clear();
            t->empty = false;
        }
        jobs.push_back({t.get(), resultTile, mask.getTile(tx, ty).get()});
    }
    tbb::parallel_for(size_t(0), jobs.size(), [&](size_t j) {
        const Job& job = jobs[j];
        uint8_t* d = job.target->pixels;
        const uint8_t* m = job.mask->pixels;
        for (int i = 0; i < kPixels; ++i, d += 4) {
            const unsigned w = m[i * 4 + 3];
            if (w == 0) continue;
            static const uint8_t clear[4] = {0, 0, 0, 0};
            const uint8_t* s = job.result ? job.result->pixels + i * 4 : clear;
            if (w == 255) {
                std::memcpy(d, s, 4);
                continue;
            }
            // Colours weighted by their alpha: a transparent pixel adds no colour.
            const unsigned keep = 255 - w;
            // At most 255 * 255 = 65025, so the products below fit easily. With w = 128 and both
            // pixels opaque, dw = 32385 and sw = 32640: a channel going from 0 to 255 becomes 128
            // and alpha stays 255. If the target pixel is transparent, dw is 0, the colour is
            // exactly the result's, and alpha becomes 128.
            const unsigned dw = d[3] * keep, sw = s[3] * w, total = dw + sw;
            if (total == 0) {
                std::memset(d, 0, 4);
                continue;
            }
            for (int c = 0; c < 3; ++c) d[c] = uint8_t((d[c] * dw + s[c] * sw + total / 2) / total);
            d[3] = uint8_t((total + 127) / 255);
        }
        // This pointer shares ownership with nothing: it only wraps the raw tile for the call, and
        // the layer goes on owning it.
        target.updateTile(std::shared_ptr<Tile>(std::shared_ptr<Tile>(), job.target));
    });
    target.generateBoundingBox();
}

void combineIntoMask(Layer& mask, const std::shared_ptr<Layer>& shape, Combine how, TileSnapshot& before) {
    // A null shape gives no keys; with Replace that simply empties the mask and resets its box.
    const std::vector<int> shapeKeys = shape ? pixelTileKeys(*shape) : std::vector<int>();
    switch (how) {
        case Combine::Replace: {
            std::vector<int> maskKeys;
            for (const auto& entry : mask.tiles()) maskKeys.push_back(entry.first);
            // Replace clears the whole layer, so the snapshot needs the mask's own tiles,
            // flagged-empty ones included, as well as those the shape brings. Capturing after
            // `clearLayer` would be too late for undo.
            before.capture(mask, unite(maskKeys, shapeKeys));
            mask.clearLayer();
            for (int key : shapeKeys) {
                const Tile& s = *shape->tiles().at(key);
                // Tiles that are transparent throughout select nothing and are not put into the
                // mask.
                if (!anyAlpha(s)) continue;
                auto t = std::make_shared<Tile>(s);
                // Selected pixels are red; their alpha is the strength.
                for (int i = 0; i < kPixels; ++i) {
                    uint8_t* p = t->pixels + i * 4;
                    const uint8_t a = p[3];
                    p[0] = a ? 255 : 0;
                    p[1] = p[2] = 0;
                }
                mask.updateTile(t);
                mask.insertTile(TileUtils::keyX(key), TileUtils::keyY(key), t);
            }
            mask.setBoundingBox(shape ? shape->boundingBox() : G3D::Rect2D());
            break;
        }
        case Combine::Add: {
            // Captured before the loop creates tiles, so that the snapshot sees the mask as it
            // was.
            before.capture(mask, shapeKeys);
            // The mask needs a tile wherever the shape adds to it.
            for (int key : shapeKeys) {
                if (!anyAlpha(*shape->tiles().at(key))) continue;
                std::shared_ptr<Tile> t = mask.getTileCreateIfNull(TileUtils::keyX(key), TileUtils::keyY(key));
                if (t->empty) {
                    t->clear();
                    t->empty = false;
                }
            }
            mask.addMaskLayer(shape);
            break;
        }
        case Combine::Subtract:
            before.capture(mask, shapeKeys);
            mask.subtractMaskLayer(shape);
            break;
    }
    // Has to come last, because the captured tiles are compared with the finished mask.
    before.dropUnchanged(mask);
}

std::shared_ptr<SimpleImage> regionAround(const SimpleImage& binary, int x, int y) {
    auto region = std::make_shared<SimpleImage>(binary.width, binary.height, 1);
    // Zeroed first so that pixels the fill does not reach read as 0.
    if (region->data) std::memset(region->data, 0, size_t(region->size));
    binary.binaryFill(*region, x, y, false);
    return region;
}

} // namespace PixelCommandUtils
