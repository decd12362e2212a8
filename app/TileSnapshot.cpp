/*
 * Keeps a layer's tiles and bounding box so that an edit can be undone, and adds up what such data
 * costs. An entry pairs a tile key with a tile; a null tile records that the layer had nothing
 * there, and restoring then removes what has appeared since. The copying path is capture before
 * the edit, coverNewKeys and dropUnchanged after it, and restore to undo. takeAll and giveBack
 * form a second path that moves the tiles instead of copying them.
 */
#include "TileSnapshot.h"
#include "Layer.h"
#include "PixelUndoData.h"
#include "Tile.h"
#include "TileUtils.h"
// Qt's precompiled headers define `emit`, a name oneTBB uses.
#pragma push_macro("emit")
#undef emit
#include <tbb/parallel_for.h>
#pragma pop_macro("emit")
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Uses find so that a lookup never adds a key; an absent tile comes back as null.
std::shared_ptr<Tile> tileAt(const Layer& layer, int key) {
    const Layer::TileMap& tiles = layer.tiles();
    auto it = tiles.find(key);
    return it == tiles.end() ? nullptr : it->second;
}

bool sameTile(const std::shared_ptr<Tile>& a, const std::shared_ptr<Tile>& b) {
    if (!a || !b) return !a && !b;
    // Equal size must be settled before memcmp, which reads a's byte count from both buffers.
    if (a->empty != b->empty || a->size != b->size || !a->pixels != !b->pixels) return false;
    return !a->pixels || std::memcmp(a->pixels, b->pixels, size_t(a->byteCount())) == 0;
}

} // namespace

namespace {

// Copies of many tiles are made on all cores: a large edit keeps tens of
// megabytes for undo.
constexpr size_t kParallelTiles = 8;

} // namespace

void TileSnapshot::capture(const Layer& layer, const std::vector<int>& keys) {
    clear();
    m_captured = true;
    m_box = layer.boundingBox();
    m_layerKeys.reserve(layer.tiles().size());
    for (const auto& entry : layer.tiles()) m_layerKeys.push_back(entry.first);
    // coverNewKeys runs binary_search on this list, which needs it sorted.
    std::sort(m_layerKeys.begin(), m_layerKeys.end());
    std::unordered_set<int> seen;
    std::vector<std::shared_ptr<Tile>> sources;
    m_entries.reserve(keys.size());
    sources.reserve(keys.size());
    for (int key : keys) {
        // A repeated key is skipped in both vectors, so index i means the same tile in each.
        if (!seen.insert(key).second) continue;
        m_entries.push_back({key, nullptr});
        sources.push_back(tileAt(layer, key));
    }
    auto copy = [&](size_t i) {
        if (sources[i]) m_entries[i].tile = std::make_shared<Tile>(*sources[i]);
    };
    // Seven tiles are copied in a plain loop, eight go to parallel_for. Each call writes only its
    // own entry, and neither vector grows meanwhile.
    if (sources.size() < kParallelTiles)
        for (size_t i = 0; i < sources.size(); ++i) copy(i);
    else
        tbb::parallel_for(size_t(0), sources.size(), copy);
}

void TileSnapshot::capture(const Layer& layer, const std::unordered_set<int>& keys) {
    std::vector<int> sorted(keys.begin(), keys.end());
    // A set has no order of its own; keep one, so that equal edits keep equal snapshots.
    std::sort(sorted.begin(), sorted.end());
    capture(layer, sorted);
}

void TileSnapshot::captureAll(const Layer& layer) {
    std::vector<int> keys;
    keys.reserve(layer.tiles().size());
    for (const auto& entry : layer.tiles()) keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    capture(layer, keys);
}

// Without these null entries restore would leave behind tiles that the edit created. A tile
// present at capture but not asked for is found in m_layerKeys and gets no entry; otherwise
// restore would delete it.
void TileSnapshot::coverNewKeys(const Layer& layer) {
    std::unordered_set<int> known;
    for (const Entry& e : m_entries) known.insert(e.key);
    std::vector<int> added;
    for (const auto& entry : layer.tiles())
        if (!known.count(entry.first) && !std::binary_search(m_layerKeys.begin(), m_layerKeys.end(), entry.first))
            added.push_back(entry.first);
    std::sort(added.begin(), added.end());
    for (int key : added) m_entries.push_back({key, nullptr});
}

void TileSnapshot::dropUnchanged(const Layer& layer) {
    std::vector<std::shared_ptr<Tile>> now(m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i) now[i] = tileAt(layer, m_entries[i].key);
    // char and not bool: vector<bool> packs elements into shared words, and parallel writes to
    // neighbours would race.
    std::vector<char> same(m_entries.size(), 0);
    auto compare = [&](size_t i) { same[i] = sameTile(m_entries[i].tile, now[i]); };
    if (m_entries.size() < kParallelTiles)
        for (size_t i = 0; i < m_entries.size(); ++i) compare(i);
    else
        tbb::parallel_for(size_t(0), m_entries.size(), compare);
    size_t kept = 0;
    // Closes the gaps in order: with same = 1, 0, 1, 0 the entries 1 and 3 move to 0 and 1, and
    // two remain.
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (!same[i]) m_entries[kept++] = std::move(m_entries[i]);
    m_entries.resize(kept);
}

void TileSnapshot::restore(Layer& layer) const {
    // m_captured tells a capture without entries, whose box still has to be restored, from no
    // capture at all.
    if (!m_captured) return;
    for (const Entry& e : m_entries) {
        const int x = TileUtils::keyX(e.key), y = TileUtils::keyY(e.key);
        // Inserts a new Tile object, so the snapshot keeps its own and can be restored again.
        if (e.tile)
            layer.insertTile(x, y, std::make_shared<Tile>(*e.tile));
        else
            layer.removeTile(x, y);
    }
    layer.setBoundingBox(m_box);
}

void TileSnapshot::takeAll(Layer& layer) {
    clear();
    m_captured = true;
    m_box = layer.boundingBox();
    Layer::TileMap taken;
    taken.swap(layer.tiles());
    for (auto& [key, tile] : taken) {
        m_layerKeys.push_back(key);
        m_entries.push_back({key, std::move(tile)});
    }
    std::sort(m_layerKeys.begin(), m_layerKeys.end());
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    layer.setBoundingBox(G3D::Rect2D());
}

// Works once per takeAll or capture: the tiles move out and clear() resets m_captured, so a second
// call does nothing.
void TileSnapshot::giveBack(Layer& layer) {
    if (!m_captured) return;
    for (Entry& e : m_entries) {
        const int x = TileUtils::keyX(e.key), y = TileUtils::keyY(e.key);
        if (e.tile)
            layer.insertTile(x, y, std::move(e.tile));
        else
            layer.removeTile(x, y);
    }
    layer.setBoundingBox(m_box);
    clear();
}

void TileSnapshot::clear() {
    m_entries.clear();
    m_box = G3D::Rect2D();
    m_captured = false;
    m_layerKeys.clear();
}

size_t TileSnapshot::tileCount() const {
    return size_t(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return bool(e.tile); }));
}

uint64_t TileSnapshot::byteCount() const {
    uint64_t bytes = 0;
    for (const Entry& e : m_entries)
        if (e.tile) bytes += e.tile->byteCount();
    return bytes;
}

// Includes keys with a null tile, so there can be more keys than tileCount() gives.
std::vector<int> TileSnapshot::keys() const {
    std::vector<int> keys;
    keys.reserve(m_entries.size());
    for (const Entry& e : m_entries) keys.push_back(e.key);
    return keys;
}

// Returns false and leaves the four results untouched for an empty or non-finite rectangle. With
// tiles of 128, x from -10 to 200 gives c0 = -1 and c1 = 2.
bool TileSnapshot::tileRange(const G3D::Rect2D& rect, int& c0, int& c1, int& r0, int& r1) {
    if (rect.isEmpty() || !std::isfinite(rect.x0()) || !std::isfinite(rect.x1()) || !std::isfinite(rect.y0()) ||
        !std::isfinite(rect.y1()))
        return false;
    // Keys hold 16-bit columns and rows.
    auto clampTile = [](double v) { return int(std::clamp(v, -32768.0, 32767.0)); };
    // Clamped while still a double, since converting an out-of-range value to int is undefined.
    c0 = clampTile(std::floor(rect.x0() / 128.0));
    c1 = clampTile(std::ceil(rect.x1() / 128.0));
    r0 = clampTile(std::floor(rect.y0() / 128.0));
    r1 = clampTile(std::ceil(rect.y1() / 128.0));
    return true;
}

void UndoFootprint::add(const TileSnapshot& snapshot) {
    tiles += snapshot.tileCount();
    bytes += snapshot.byteCount();
}

// Adds to the running totals. With children set, the whole subtree counts at every depth; a null
// layer adds nothing.
void UndoFootprint::add(const std::shared_ptr<Layer>& layer, bool children) {
    if (!layer) return;
    for (const auto& [key, tile] : layer->tiles()) {
        if (!tile) continue;
        ++tiles;
        bytes += tile->byteCount();
    }
    if (children)
        for (const auto& child : layer->children()) add(child, true);
}
