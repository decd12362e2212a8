/*
 * Keeps one GL texture per canvas tile up to date. Tile keys collect in a queue; updateDrawQueue
 * refills it with the whole canvas when the canvas, its size or the layer settings change, and
 * generateDrawTextures then takes a batch, composites it in memory and uploads it. updateDrawQueue
 * goes first, since it also puts the transformed target among the replacements that compositeTile
 * reads. The mutex guards the queue and the rebuild flag; the textures are handled outside it, on
 * the thread where the GL context is current.
 */
#include "GenerateGLCanvasTileTextures.h"
#include "Canvas.h"
#include "CanvasGLLayersSettings.h"
#include "CanvasGLSettings.h"
#include "Layer.h"
#include "Tile.h"
#include "TileUtils.h"
#include <glad/gl.h>
// Qt's precompiled headers define `emit`, a name oneTBB uses.
#pragma push_macro("emit")
#undef emit
#include <tbb/parallel_for.h>
#pragma pop_macro("emit")
#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr int T = TileUtils::tileSize;

// Tiles cut by the right or bottom edge count too: a width of T + 1 gives two columns. Keys are
// added to what the set already holds.
void canvasTiles(int width, int height, std::unordered_set<int>& keys) {
    if (width <= 0 || height <= 0) return;
    for (int ty = 0; ty * T < height; ++ty)
        for (int tx = 0; tx * T < width; ++tx) keys.insert(TileUtils::makeKey(tx, ty));
}

bool insideCanvas(int key, int width, int height) {
    const int tx = TileUtils::keyX(key), ty = TileUtils::keyY(key);
    return tx >= 0 && ty >= 0 && tx * T < width && ty * T < height;
}

// Truncates instead of rounding: 0.5 gives 127, and 1.0 gives 255.
unsigned char channel(float c) { return (unsigned char)std::clamp(int(c * 255.0f), 0, 255); }

} // namespace

// At least 1, or a batch could never take a tile and the queue would not drain.
GenerateGLCanvasTileTextures::GenerateGLCanvasTileTextures(int queueSize) : m_queueSize(std::max(queueSize, 1)) {}

GenerateGLCanvasTileTextures::~GenerateGLCanvasTileTextures() = default;

// The last transform made, reused while source and matrix stay the same. Holding the source keeps
// its address from being reused by another layer, so comparing pointers is enough to tell layers
// apart.
struct GenerateGLCanvasTileTextures::Transformed {
    std::shared_ptr<Layer> source;
    G3D::Matrix2D matrix;
    std::shared_ptr<Layer> result;
};

// Enters a transformed copy of the target in replaceLayers, so compositeTile draws it in the
// layer's place without handling the matrix itself.
void GenerateGLCanvasTileTextures::substituteTransformedTarget(CanvasGLLayersSettings& layers) {
    if (!layers.transformTarget || !layers.canvas || layers.targetLayer.empty() || layers.targetLayer == "SKIP") {
        m_transformed.reset();
        return;
    }
    std::shared_ptr<Layer> source;
    // A replacement already set for the target is what gets transformed; a null one falls back to
    // the canvas's layer.
    if (auto r = layers.replaceLayers.find(layers.targetLayer); r != layers.replaceLayers.end()) source = r->second;
    if (!source) source = layers.canvas->getLayer(layers.targetLayer);
    if (!source || source->type() != LayerType::Bitmap) return;
    if (!m_transformed || m_transformed->source != source || m_transformed->matrix != layers.transformMatrix) {
        const G3D::Matrix2D& m = layers.transformMatrix;
        auto result = std::make_shared<Layer>("Transformed");
        result->setFillOpacity(source->fillOpacity());
        Layer::TransformUpdatedTiles updated;
        // A last row of 0, 0, 1 means the matrix has no perspective part.
        const bool affine = m[2][0] == 0.0f && m[2][1] == 0.0f && m[2][2] == 1.0f;
        source->transformCopy(result, updated, m, nullptr, TransformFilterType::Average, affine, true);
        m_transformed = std::make_unique<Transformed>(Transformed{source, m, result});
    }
    layers.replaceLayers[layers.targetLayer] = m_transformed->result;
}

void GenerateGLCanvasTileTextures::addToQueue(int key) {
    std::lock_guard lock(m_mutex);
    m_queue.insert(key);
}

void GenerateGLCanvasTileTextures::addToQueue(const std::unordered_set<int>& keys) {
    std::lock_guard lock(m_mutex);
    m_queue.insert(keys.begin(), keys.end());
}

// The keys are worked out before the lock is taken, so other threads wait only for the insertion.
void GenerateGLCanvasTileTextures::addToQueue(Canvas* canvas, bool rebuild) {
    if (!canvas) return;
    std::unordered_set<int> keys;
    canvasTiles(canvas->width(), canvas->height(), keys);
    std::lock_guard lock(m_mutex);
    m_queue.insert(keys.begin(), keys.end());
    if (rebuild) m_rebuild = true;
}

// The layer may have tiles outside the canvas; generateDrawTextures drops those keys.
void GenerateGLCanvasTileTextures::addToQueue(std::shared_ptr<Layer> layer) {
    if (!layer) return;
    std::unordered_set<int> keys;
    layer->getTiles(keys);
    addToQueue(keys);
}

// Takes effect at the next updateDrawQueue; generateDrawTextures does not look at the flag.
void GenerateGLCanvasTileTextures::setNeedsRebuild() {
    std::lock_guard lock(m_mutex);
    m_rebuild = true;
}

size_t GenerateGLCanvasTileTextures::queuedCount() const {
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

void GenerateGLCanvasTileTextures::updateDrawQueue(CanvasGLLayersSettings& layers, CanvasGLSettings& /*view*/) {
    // Runs before the comparison below, so the settings are compared and stored with the
    // substitution in them.
    substituteTransformedTarget(layers);
    const Canvas* canvas = layers.canvas;
    const int w = canvas ? canvas->width() : 0, h = canvas ? canvas->height() : 0;
    std::lock_guard lock(m_mutex);
    const bool changed =
        canvas != m_canvas || w != m_canvasWidth || h != m_canvasHeight || !m_layers || *m_layers != layers;
    if (changed || m_rebuild) {
        // canvasTiles only adds, so the old keys are cleared first. Without a canvas the size is 0
        // x 0 and the queue ends up empty.
        m_queue.clear();
        canvasTiles(w, h, m_queue);
        m_rebuild = false;
    }
    m_canvas = canvas;
    m_canvasWidth = w;
    m_canvasHeight = h;
    // A copy is kept because the caller may change its settings in place between calls.
    if (!m_layers || *m_layers != layers) m_layers = std::make_unique<CanvasGLLayersSettings>(layers);
}

namespace {

// A layer holding only tile (tx, ty) of `layer`, copied so it can be changed.
std::shared_ptr<Layer> tileCopy(const Layer& layer, int tx, int ty) {
    auto out = std::make_shared<Layer>("Tile");
    // The copy draws as the layer does.
    out->setFillOpacity(layer.fillOpacity());
    // Where the layer has no tile the copy stays empty.
    if (std::shared_ptr<Tile> src = layer.getTile(tx, ty)) out->insertTile(tx, ty, std::make_shared<Tile>(*src));
    return out;
}

// Tile (tx, ty) of `layer` moved by (dx, dy).
std::shared_ptr<Layer> shiftedTile(const Layer& layer, int tx, int ty, int dx, int dy) {
    auto out = std::make_shared<Layer>("Moved");
    out->setFillOpacity(layer.fillOpacity());
    auto tile = std::make_shared<Tile>(T, tx, ty);
    // Reads the square that lands on this tile after the move: with dx = 10, the pixel at x comes
    // from x - 10. It can straddle several source tiles.
    layer.getPixelRect(tile->pixels, tx * T - dx, ty * T - dy, T, T);
    // The pixels went straight into the buffer, so the flag is set by hand.
    tile->empty = false;
    out->insertTile(tx, ty, tile);
    return out;
}

// Hands f the four bytes of each pixel, row by row, to change in place. Does nothing when the tile
// is missing.
template <class F>
void forPixels(Layer& layer, int tx, int ty, F&& f) {
    if (std::shared_ptr<Tile> tile = layer.getTile(tx, ty); tile && tile->pixels)
        for (int i = 0; i < T * T; ++i) f(tile->pixels + size_t(i) * 4);
}

// The canvas's own layers of tile (tx, ty), flattened without background.
void flattenInto(Layer& result, const CanvasGLLayersSettings::OnionSkin& skin, const G3D::Rect2D& rect) {
    const Canvas& canvas = *skin.canvas;
    const std::shared_ptr<Layer> stage = canvas.getStageLayer();
    const auto& all = canvas.getLayers();
    // Starts at the back of the list, so the first layer ends on top.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        const std::shared_ptr<Layer>& layer = *it;
        if (!layer || (skin.excludeStage && layer == stage) || !layer->worldVisible()) continue;
        if (skin.onlyListed && !skin.layers.count(layer->uuid())) continue;
        float o = layer->opacity();
        // A layer at 0.5 under a parent at 0.5 is drawn at 0.25.
        if (auto p = layer->parent().lock()) o *= p->worldOpacity();
        result.compositeLayer(layer, rect, false, o, layer->blendType());
    }
}

} // namespace

// Builds one tile from the bottom up: background, canvas layers, onion skins, quick mask. Several
// of these run at once for different keys, so the settings are shared for reading and each call
// has its own `rgba`. Without a canvas the tile is transparent.
void GenerateGLCanvasTileTextures::compositeTile(const CanvasGLLayersSettings& layers, int key,
                                                 std::vector<uint8_t>& rgba) {
    rgba.assign(size_t(T) * T * 4, 0);
    const Canvas* canvas = layers.canvas;
    if (!canvas) return;
    const int tx = TileUtils::keyX(key), ty = TileUtils::keyY(key);
    const int gx = tx * T, gy = ty * T;
    const int w = canvas->width(), h = canvas->height();
    // Exactly this tile: compositing skips every tile the rectangle misses.
    const G3D::Rect2D rect = G3D::Rect2D::xywh(float(gx), float(gy), float(T), float(T));

    auto result = std::make_shared<Layer>("Tile");
    const G3D::Color3& bg = layers.background;
    // Clipped to the canvas: when w is gx + 10, only the tile's first ten columns get the
    // background.
    result->fillColorLayer(std::max(gx, 0), std::max(gy, 0), std::min(gx + T, w), std::min(gy + T, h), channel(bg.r),
                           channel(bg.g), channel(bg.b), layers.transparentBackground ? 0 : 255);
    const std::shared_ptr<Layer> stage = canvas->getStageLayer();
    const std::string overlayTarget = layers.overlayTarget();
    const auto& all = canvas->getLayers();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        std::shared_ptr<Layer> layer = *it;
        if (!layer) continue;
        const bool isStage = layer == stage;
        if (isStage ? !layers.drawStage : !layers.drawCanvasLayers) continue;
        if (!layer->worldVisible()) continue;
        float opacity = layer->opacity();
        if (auto p = layer->parent().lock()) opacity *= p->worldOpacity();
        // Taken before `layer` may be swapped, so the lookups below go by the canvas layer's id.
        // Opacity and blend mode also come from the canvas layer, not from its replacement.
        const std::string& uuid = layer->uuid();
        const bool faded = layers.lightBox && !layers.lightBoxKeep.count(uuid) && layer->type() != LayerType::Group;
        if (faded && isStage && layers.lightBoxExcludeStage) continue;
        // A layer at 0.8 with a light box opacity of 0.25 is drawn at 0.2.
        if (faded) opacity *= std::clamp(layers.lightBoxOpacity, 0.0f, 1.0f);
        if (opacity <= 0.0f) continue;
        const LayerBlendType mode = layer->blendType();
        if (auto r = layers.replaceLayers.find(uuid); r != layers.replaceLayers.end() && r->second) layer = r->second;
        const bool isTarget = uuid == layers.targetLayer && !layers.targetLayer.empty();
        // Comes after the replacement, so a transformed target is moved as well.
        if (isTarget && layers.translateTarget && (layers.translateX || layers.translateY))
            layer = shiftedTile(*layer, tx, ty, layers.translateX, layers.translateY);
        if (!overlayTarget.empty() && uuid == overlayTarget) {
            // The stroke meets a copy of the target's tile, as the merge at
            // the end of the stroke will meet the layer.
            std::shared_ptr<Layer> work = tileCopy(*layer, tx, ty);
            const float strength = layers.overlay->opacity();
            switch (layers.drawLayerMode) {
                case 1: work->compositeLayer(layers.overlay, rect, false, strength, LayerBlendType::Normal); break;
                case 2: work->compositeLayer(layers.overlay, rect, true, strength, LayerBlendType::Normal); break;
                // Every mode except 1 and 2 erases from the target's copy with the overlay's tile.
                default: work->eraseLayer(tileCopy(*layers.overlay, tx, ty), strength); break;
            }
            layer = work;
        }
        if (faded && layers.lightBoxDesaturate > 0.0f) {
            if (layer == *it) layer = tileCopy(*layer, tx, ty);
            const float k = std::clamp(layers.lightBoxDesaturate, 0.0f, 1.0f);
            forPixels(*layer, tx, ty, [k](uint8_t* p) {
                // The weights add up to 1, so greys keep their value and results stay within a
                // byte. Pure red (255, 0, 0) has a grey of 76.2; with k = 0.5 it becomes (166, 38,
                // 38).
                const float grey = 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
                for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::lround(p[c] + (grey - p[c]) * k));
            });
        }
        result->compositeLayer(layer, rect, false, opacity, mode);
    }

    for (const CanvasGLLayersSettings::OnionSkin& skin : layers.onionSkins) {
        if (!skin.canvas || !(skin.opacity > 0.0f)) continue;
        auto picture = std::make_shared<Layer>("Onion Skin");
        // Flattened on its own first, so the skin's opacity applies once to the whole picture and
        // not to each layer where they overlap.
        flattenInto(*picture, skin, rect);
        if (skin.colorise) {
            const uint8_t r = channel(skin.color.r), g = channel(skin.color.g), b = channel(skin.color.b);
            const float a = std::clamp(skin.color.a, 0.0f, 1.0f);
            // Only the shape survives: the colour is replaced and the alpha scaled, so alpha 200
            // with a = 0.5 gives 100.
            forPixels(*picture, tx, ty, [&](uint8_t* p) {
                p[0] = r;
                p[1] = g;
                p[2] = b;
                p[3] = uint8_t(std::lround(p[3] * a));
            });
        }
        result->compositeLayer(picture, rect, false, std::min(skin.opacity, 1.0f), LayerBlendType::Normal);
    }

    if (layers.quickMask && layers.quickMaskOpacity > 0.0f) {
        // Coverage from the mask's alpha, inside the canvas only.
        auto veil = shiftedTile(*layers.quickMask, tx, ty, 0, 0);
        const uint8_t r = channel(layers.quickMaskColor.r), g = channel(layers.quickMaskColor.g),
                      b = channel(layers.quickMaskColor.b);
        // Relies on the row order of forPixels: i = T + 3 is the pixel at gx + 3, gy + 1.
        int i = 0;
        forPixels(*veil, tx, ty, [&](uint8_t* p) {
            const int x = gx + i % T, y = gy + i / T;
            ++i;
            const uint8_t selected = p[3];
            p[0] = r;
            p[1] = g;
            p[2] = b;
            // A fully selected pixel (255) gets a full veil, or none when inverted. Only the right
            // and bottom edges need a test, as queued keys with negative coordinates are dropped
            // before compositing.
            p[3] = x < w && y < h ? uint8_t(layers.quickMaskInvert ? 255 - selected : selected) : 0;
        });
        result->compositeLayer(veil, rect, false, std::min(layers.quickMaskOpacity, 1.0f), LayerBlendType::Normal);
    }

    // Without a tile `rgba` keeps its zeros. The size test keeps the copy from reading past a
    // smaller tile's buffer.
    if (std::shared_ptr<Tile> tile = result->getTile(tx, ty); tile && tile->pixels && tile->size == T)
        std::memcpy(rgba.data(), tile->pixels, rgba.size());
}

// Returns true when at least one tile was uploaded. `area` is widened by those tiles, so what the
// caller passes in stays part of it.
bool GenerateGLCanvasTileTextures::generateDrawTextures(CanvasGLLayersSettings& layers, CanvasGLSettings& /*view*/,
                                                        G3D::Rect2D& area, G3D::Core::RenderDevice* /*device*/) {
    // Reset before the early returns, so the results describe this call even when it uploads
    // nothing.
    m_lastUploaded.clear();
    m_lastShowedStroke = false;
    const Canvas* canvas = layers.canvas;
    if (!canvas) return false;
    const int w = canvas->width(), h = canvas->height();
    std::vector<int> keys;
    {
        std::lock_guard lock(m_mutex);
        // Keys outside the canvas are erased without counting towards the batch; the rest wait for
        // the next call. With a queue size of 32, 100 valid keys take four calls: 32, 32, 32 and
        // 4. The lock ends with this block, so tiles can be queued during compositing.
        for (auto it = m_queue.begin(); it != m_queue.end() && int(keys.size()) < m_queueSize;) {
            if (insideCanvas(*it, w, h)) keys.push_back(*it);
            it = m_queue.erase(it);
        }
    }
    // Textures of tiles the canvas no longer covers.
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (!insideCanvas(it->first, w, h)) {
            glDeleteTextures(1, &it->second);
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
    // Comes after the clean-up, so a shrunken canvas loses its old textures even when nothing is
    // queued.
    if (keys.empty()) return false;
    std::sort(keys.begin(), keys.end());

    // One buffer per key, all in place beforehand, so parallel tasks write to separate elements
    // without a lock. The GL calls wait until the tasks are done, because the context is current
    // on this thread only.
    std::vector<std::vector<uint8_t>> pixels(keys.size());
    // A stroke's frame brings a few tiles: composited here, so the frame
    // never waits for a worker that took one and then lost its core.
    constexpr size_t fewTiles = 4;
    if (keys.size() <= fewTiles)
        for (size_t i = 0; i < keys.size(); ++i) compositeTile(layers, keys[i], pixels[i]);
    else
        tbb::parallel_for(size_t(0), keys.size(), [&](size_t i) { compositeTile(layers, keys[i], pixels[i]); });

    GLint previousTexture = 0, previousAlignment = 4, previousUnpackBuffer = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &previousUnpackBuffer);
    // With an unpack buffer bound, GL would read the pixel pointers below as offsets into that
    // buffer.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (size_t i = 0; i < keys.size(); ++i) {
        // A new key gets its texture storage once; later uploads overwrite the pixels in place.
        auto [it, made] = m_textures.try_emplace(keys[i], 0u);
        if (made) {
            glGenTextures(1, &it->second);
            glBindTexture(GL_TEXTURE_2D, it->second);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // GL's default minifying filter needs mipmaps, and a texture with level 0 alone would
            // be incomplete under it.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, T, T, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels[i].data());
        } else {
            glBindTexture(GL_TEXTURE_2D, it->second);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, T, T, GL_RGBA, GL_UNSIGNED_BYTE, pixels[i].data());
        }
        const int gx = TileUtils::keyX(keys[i]) * T, gy = TileUtils::keyY(keys[i]) * T;
        // Only the part inside the canvas counts: with w - gx = 10 the tile adds ten columns.
        area =
            area.merge(G3D::Rect2D::xywh(float(gx), float(gy), float(std::min(T, w - gx)), float(std::min(T, h - gy))));
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(previousTexture));
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, GLuint(previousUnpackBuffer));
    const std::string strokeTarget = layers.overlayTarget();
    // True when an uploaded tile is one where the overlay has content. Has to run before `keys` is
    // moved from below.
    if (!strokeTarget.empty() && canvas->getLayer(strokeTarget))
        m_lastShowedStroke = std::any_of(keys.begin(), keys.end(), [&](int key) {
            const std::shared_ptr<Tile> tile = layers.overlay->getTile(TileUtils::keyX(key), TileUtils::keyY(key));
            return tile && !tile->empty;
        });
    m_uploads += keys.size();
    m_lastUploaded = std::move(keys);
    // Steady clock time in nanoseconds, fit for measuring intervals but not a time of day.
    m_lastUploadEnd =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    return true;
}

// Needs the GL context to be current. The rebuild flag makes the next updateDrawQueue queue the
// whole canvas; without it, only tiles queued for other reasons would get a texture again.
void GenerateGLCanvasTileTextures::deleteGL() {
    for (auto& [key, tex] : m_textures) glDeleteTextures(1, &tex);
    m_textures.clear();
    std::lock_guard lock(m_mutex);
    m_rebuild = true;
}
