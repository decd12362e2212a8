/*
 * Implements a node of the layer tree: its settings, its pixels in square tiles of 128 pixels a
 * side, its children and its bounds. Tiles sit in a map under a key made from column and row.
 * Parents hold their children by shared pointer and children point back weakly, so code that
 * changes the children must also set the parent links, for example with updateParents(). Writing
 * pixels does not refresh the bounding box; generateBoundingBox() does that on request. Changed
 * tiles get a stamp from an atomic counter, but the tile map itself has no lock here.
 */
#include "Layer.h"
#include "Guid.h"
#include "LayerData.h"
#include "LayerText.h"
#include "SimpleImage.h"
#include "Tile.h"
#include <tbb/parallel_invoke.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

using namespace LayerDetail;

namespace {

// Indexed by the numeric value of LayerBlendType, so the 18 names must stay in the enum's order.
const char* const blendNames[] = {"Normal",      "Darken",     "Multiply", "ColorBurn",  "LinearBurn", "Lighten",
                                  "Screen",      "ColorDodge", "Overlay",  "SoftLight",  "HardLight",  "VividLight",
                                  "LinearLight", "PinLight",   "HardMix",  "Difference", "Exclusion",  "Substract"};

} // namespace

// The canvas's root group ends a label path. A group the user labelled
// "root" has a parent of its own, so it still counts.
bool Layer::isTreeRoot(const Layer& layer) { return layer.label() == "root" && layer.parent().expired(); }

Layer::Layer(const std::string& label, LayerType type) : d(std::make_unique<LayerData>()) {
    d->uuid = Guid::create(true);
    d->label = label;
    d->type = type;
    if (type == LayerType::Text) d->text = std::make_shared<LayerText>();
}

Layer::Layer(const SimpleImage& image, const std::string& label) : d(std::make_unique<LayerData>()) {
    d->uuid = Guid::create(true);
    d->label = label;
    const int w = image.width, h = image.height;
    // An image without data, with an empty side or with a buffer shorter than w * h * 4 bytes
    // gives a layer that has a uuid and label but no tiles. The product is taken in 64 bits, as it
    // can exceed an int.
    if (!image.data || w <= 0 || h <= 0 || image.size < uint64_t(w) * uint64_t(h) * 4) return;
    d->boundingBox = G3D::Rect2D::xywh(0, 0, float(w), float(h));
    // Rounds up so that a part tile at the edge counts: 300 pixels give (300 + 127) / 128 = 3
    // columns.
    const int cols = (w + TileUtils::tileSize - 1) / TileUtils::tileSize,
              rows = (h + TileUtils::tileSize - 1) / TileUtils::tileSize;
    for (int i = 0; i < cols; ++i) {
        for (int j = 0; j < rows; ++j) {
            std::shared_ptr<Tile> t = getTileCreateIfNull(i, j);
            t->empty = false;
            // The last column copies just what is left: for w 300, column 2 takes 300 - 256 = 44
            // pixels a row. Source rows are w pixels long and tile rows 128, hence the two
            // different strides below.
            const int run = std::min(TileUtils::tileSize, w - TileUtils::tileSize * i);
            for (int y = TileUtils::tileSize * j; y < h && y < TileUtils::tileSize * (j + 1); ++y) {
                std::memcpy(t->pixels + size_t(y - TileUtils::tileSize * j) * TileUtils::tileSize * 4,
                            image.data + (size_t(y) * w + size_t(TileUtils::tileSize) * i) * 4, size_t(run) * 4);
            }
        }
    }
}

Layer::Layer(const Layer& other, bool keepUuid, bool copyChildren) : d(std::make_unique<LayerData>()) {
    const LayerData& o = *other.d;
    // A kept uuid makes the copy count as the original in removeChild() and isChild(), which
    // compare uuids.
    d->uuid = keepUuid ? o.uuid : Guid::create(true);
    d->type = o.type;
    d->label = o.label;
    d->visible = o.visible;
    d->opacity = o.opacity;
    d->blendType = o.blendType;
    d->fillOpacity = o.fillOpacity;
    d->editable = o.editable;
    d->groupExpand = o.groupExpand;
    // Text and tiles are copied into new objects, while the thumbnail further down is shared with
    // the original.
    if (o.text) d->text = std::make_shared<LayerText>(*o.text);
    d->boundingBox = o.boundingBox;
    d->tileStampCounter.store(o.tileStampCounter.load());
    d->tiles.reserve(o.tiles.size());
    for (const auto& [key, tile] : o.tiles) {
        if (tile) d->tiles.emplace(key, std::make_shared<Tile>(*tile));
    }
    // The parent link is copied as it is. With copyChildren the new children still point to the
    // parent the originals had until updateParents() is run on the copy; without it both layers
    // hold the same child objects.
    d->parent = o.parent;
    for (const auto& child : o.children) {
        if (!child) continue;
        d->children.push_back(copyChildren ? std::make_shared<Layer>(*child, keepUuid, true) : child);
    }
    d->thumbnail = o.thumbnail;
    d->thumbnailPixelRatio = o.thumbnailPixelRatio;
}

Layer::~Layer() {
    // Children this layer alone holds are freed here one after another, not
    // each inside its parent's destructor: a deep nesting of groups would
    // otherwise take a stack frame a level.
    std::vector<std::shared_ptr<Layer>> pending;
    for (auto& child : d->children) pending.push_back(std::move(child));
    d->children.clear();
    while (!pending.empty()) {
        std::shared_ptr<Layer> layer = std::move(pending.back());
        pending.pop_back();
        // A count of 1 means that only this local pointer holds the layer, so its children can be
        // taken over before it dies. With another owner the children stay where they are and just
        // one reference is dropped.
        if (layer && layer.use_count() == 1) {
            for (auto& child : layer->d->children) pending.push_back(std::move(child));
            layer->d->children.clear();
        }
    }
    // Freed in the order of their memory: neighbouring tile buffers (those a
    // panel file's load placed side by side) go back to the system together.
    std::vector<std::shared_ptr<Tile>> tiles;
    tiles.reserve(d->tiles.size());
    for (auto& entry : d->tiles) tiles.push_back(std::move(entry.second));
    d->tiles.clear();
    std::sort(tiles.begin(), tiles.end(), [](const std::shared_ptr<Tile>& a, const std::shared_ptr<Tile>& b) {
        return std::less<const uint8_t*>()(a ? a->pixels : nullptr, b ? b->pixels : nullptr);
    });
    // Reset one by one, because the order in which a vector destroys its elements is not fixed.
    for (auto& tile : tiles) tile.reset();
}

const std::string& Layer::uuid() const { return d->uuid; }
void Layer::setUuid(const std::string& uuid) { d->uuid = uuid; }
void Layer::generateNewUuid() { d->uuid = Guid::create(true); }
const std::string& Layer::label() const { return d->label; }
void Layer::setLabel(const std::string& label) { d->label = label; }
LayerType Layer::type() const { return d->type; }

void Layer::type(std::string& name) const {
    switch (d->type) {
        case LayerType::Bitmap: name = "Bitmap"; break;
        case LayerType::Group: name = "Group"; break;
        case LayerType::Text: name = "Text"; break;
    }
}

void Layer::setType(LayerType type) {
    d->type = type;
    // An existing text is kept, so changing to another type and back loses nothing.
    if (type == LayerType::Text && !d->text) d->text = std::make_shared<LayerText>();
}

bool Layer::visible() const { return d->visible; }
void Layer::setVisible(bool visible) { d->visible = visible; }
const float& Layer::opacity() const { return d->opacity; }
void Layer::setOpacity(const float& opacity) { d->opacity = opacity; }
LayerBlendType Layer::blendType() const { return d->blendType; }
float Layer::fillOpacity() const { return d->fillOpacity; }
void Layer::setFillOpacity(float fill) { d->fillOpacity = std::clamp(fill, 0.0f, 1.0f); }

void Layer::blendType(std::string& name) const {
    const auto v = uint32_t(d->blendType);
    if (v < sizeof(blendNames) / sizeof(blendNames[0])) name = blendNames[v];
}

void Layer::setBlendType(LayerBlendType type) { d->blendType = type; }
bool Layer::editable() const { return d->editable; }
void Layer::setEditable(bool editable) { d->editable = editable; }
bool Layer::groupExpand() const { return d->groupExpand; }
void Layer::setGroupExpand(bool expand) { d->groupExpand = expand; }
std::shared_ptr<LayerText>& Layer::layerText() { return d->text; }
const std::shared_ptr<LayerText>& Layer::layerText() const { return d->text; }
void Layer::setLayerText(std::shared_ptr<LayerText> text) { d->text = std::move(text); }

const G3D::Rect2D& Layer::boundingBox() const { return d->boundingBox; }
void Layer::setBoundingBox(const G3D::Rect2D& box) { d->boundingBox = box; }

std::shared_ptr<SimpleImage> Layer::thumbnailImage() const { return d->thumbnail; }
void Layer::setThumbnailImage(std::shared_ptr<SimpleImage> image) { d->thumbnail = std::move(image); }
const float& Layer::thumbnailImagePixelRatio() const { return d->thumbnailPixelRatio; }
void Layer::setThumbnailImagePixelRatio(const float& ratio) { d->thumbnailPixelRatio = ratio; }

// Adds up fixed amounts, the strings, the tiles and the thumbnail. Children and text are not
// counted, so the size of a whole group needs a walk over its children.
uint64_t Layer::memSize() const {
    uint64_t total = 272 + d->uuid.size() + d->label.size();
    for (const auto& [key, tile] : d->tiles) total += 4 + (tile ? tile->memSize() : 0);
    total += 16;
    if (d->thumbnail) total += d->thumbnail->memSize();
    return total;
}

// ---- hierarchy -------------------------------------------------------------

std::weak_ptr<Layer>& Layer::parent() { return d->parent; }
const std::weak_ptr<Layer>& Layer::parent() const { return d->parent; }
void Layer::setParent(std::shared_ptr<Layer> parent) { d->parent = parent; }
std::deque<std::shared_ptr<Layer>>& Layer::children() { return d->children; }
const std::deque<std::shared_ptr<Layer>>& Layer::children() const { return d->children; }

// Takes the group as a shared pointer because the children's weak links can only be made from an
// owner. It goes down through groups only and leaves the parent of the group itself alone.
void Layer::updateParents(std::shared_ptr<Layer> group) {
    if (!group) return;
    for (auto& child : group->children()) {
        if (!child) continue;
        child->setParent(group);
        if (child->type() == LayerType::Group) updateParents(child);
    }
}

void Layer::removeChild(std::shared_ptr<Layer>& layer) {
    if (!layer) return;
    auto& kids = d->children;
    for (auto it = kids.begin(); it != kids.end(); ++it) {
        // Matches by uuid, so another object with the same id counts as the layer. Only direct
        // children are searched, the first match is removed, and its parent link is left as it
        // was.
        if (*it && (*it)->uuid() == layer->uuid()) {
            kids.erase(it);
            return;
        }
    }
}

bool Layer::isChild(const std::shared_ptr<Layer>& layer, bool recursive) const {
    if (!layer) return false;
    for (const auto& child : d->children) {
        if (!child) continue;
        if (child->uuid() == layer->uuid()) return true;
        if (recursive && child->type() == LayerType::Group && child->isChild(layer, true)) return true;
    }
    return false;
}

// Groups are entered even when they are not counted: a bitmap beside a group of two bitmaps gives
// 3 without groups and 4 with them.
int Layer::countChildren(bool includeGroups) {
    int n = 0;
    for (const auto& child : d->children) {
        if (!child) continue;
        if (child->type() == LayerType::Group) {
            if (includeGroups) ++n;
        } else {
            ++n;
        }
        n += child->countChildren(includeGroups);
    }
    return n;
}

void Layer::hierarchyLabel(std::string& out) const {
    out = d->label;
    std::shared_ptr<Layer> p = d->parent.lock();
    while (p && !isTreeRoot(*p)) {
        // The path grows from the inside out, each ancestor going in front. The literal is two
        // backslashes, so Ink in Chapter gives Chapter, two backslashes, Ink.
        out.insert(0, p->label() + "\\\\");
        p = p->parent().lock();
    }
}

std::string Layer::hierarchyLabel() const {
    std::string s;
    hierarchyLabel(s);
    return s;
}

// One hidden ancestor is enough to hide the layer; a layer without a living parent is decided by
// its own flag.
bool Layer::worldVisible() const {
    if (!d->visible) return false;
    std::shared_ptr<Layer> p = d->parent.lock();
    return !p || p->worldVisible();
}

// Opacities multiply up to the root: 0.5 inside a group of 0.5 gives 0.25. The fill opacity takes
// no part.
float Layer::worldOpacity() const {
    std::shared_ptr<Layer> p = d->parent.lock();
    return p ? d->opacity * p->worldOpacity() : d->opacity;
}

bool Layer::worldEditable() const {
    if (!d->editable) return false;
    std::shared_ptr<Layer> p = d->parent.lock();
    return !p || p->worldEditable();
}

// ---- tiles -----------------------------------------------------------------

Layer::TileMap& Layer::tiles() { return d->tiles; }
const Layer::TileMap& Layer::tiles() const { return d->tiles; }
int Layer::tileCount() const { return int(d->tiles.size()); }
int32_t Layer::tileStampCounter() const { return d->tileStampCounter.load(); }

std::shared_ptr<Tile> Layer::getTile(int tx, int ty) const {
    auto it = d->tiles.find(TileUtils::makeKey(tx, ty));
    return it == d->tiles.end() ? nullptr : it->second;
}

std::shared_ptr<Tile> Layer::getTileCreateIfNull(int tx, int ty) {
    std::shared_ptr<Tile>& slot = d->tiles[TileUtils::makeKey(tx, ty)];
    // An entry without a tile (put there through tiles()) is replaced.
    if (!slot) slot = std::make_shared<Tile>(TileUtils::tileSize, tx, ty);
    return slot;
}

void Layer::insertTile(int tx, int ty, std::shared_ptr<Tile> tile) {
    // A null tile means removal, so this method leaves no entry without a tile.
    const int key = TileUtils::makeKey(tx, ty);
    if (tile)
        d->tiles[key] = std::move(tile);
    else
        d->tiles.erase(key);
}

void Layer::removeTile(int tx, int ty) { d->tiles.erase(TileUtils::makeKey(tx, ty)); }

// fetch_add returns the value before the step, so threads marking different tiles get different
// stamps.
void Layer::markTileChanged(Tile& tile) const { tile.stamp = d->tileStampCounter.fetch_add(1); }

void Layer::updateTile(std::shared_ptr<Tile> tile) {
    if (tile) markTileChanged(*tile);
}

void Layer::getTiles(std::unordered_set<int>& keys) const {
    for (const auto& [key, tile] : d->tiles)
        if (tile && !tile->empty) keys.insert(key);
}

void Layer::getRectTiles(std::unordered_set<int>& keys, int x, int y, int w, int h) {
    // Division rounds towards zero, so negative values are moved one down: -1 / 128 is 0 and
    // becomes column -1.
    auto t = [](long long v) { return int(v / TileUtils::tileSize - (v < 0 ? 1 : 0)); };
    // Keys hold 16-bit columns and rows; nothing outside can be named.
    auto clampTile = [](int v) { return std::clamp(v, -32768, 32767); };
    // The end is included: x 0 with w 128 names columns 0 and 1. The sums are made in long long
    // because x + w can pass the int range.
    const int c0 = clampTile(t(x)), c1 = clampTile(t((long long)x + w));
    const int r0 = clampTile(t(y)), r1 = clampTile(t((long long)y + h));
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r) keys.insert(TileUtils::makeKey(c, r));
}

void Layer::getRectTiles(std::unordered_set<int>& keys, const G3D::Rect2D& rect) {
    if (rect.isEmpty() || !rect.isFinite()) return;
    auto toInt = [](double v) { return int(std::clamp(v, double(INT_MIN) / 2, double(INT_MAX) / 2)); };
    // Rounding start and size separately still covers the last pixel because the end is included:
    // x0 127.5 with width 1 gives 127 and 1, and the end at 128 names column 1.
    getRectTiles(keys, toInt(std::floor(rect.x0())), toInt(std::floor(rect.y0())), toInt(std::ceil(rect.width())),
                 toInt(std::ceil(rect.height())));
}

void Layer::tileRange(int& minX, int& minY, int& maxX, int& maxY) const {
    if (d->tiles.empty()) {
        minX = minY = maxX = maxY = 0;
        return;
    }
    // The start values lie outside the 16-bit range of the keys, so the first tile with content
    // replaces them. If the map holds only empty tiles they are returned as they are, with the
    // minimum above the maximum.
    minX = minY = 0xFFFF;
    maxX = maxY = -0xFFFF;
    for (const auto& [key, tile] : d->tiles) {
        if (!tile || tile->empty) continue;
        const int tx = TileUtils::keyX(key), ty = TileUtils::keyY(key);
        minX = std::min(minX, tx);
        minY = std::min(minY, ty);
        maxX = std::max(maxX, tx);
        maxY = std::max(maxY, ty);
    }
}

void Layer::preAllocateTiles(const std::shared_ptr<Layer>&) {
    // Fills map entries that hold no tile and adds no keys; the key supplies the column and row.
    for (auto& [key, tile] : d->tiles)
        if (!tile) tile = std::make_shared<Tile>(TileUtils::tileSize, TileUtils::keyX(key), TileUtils::keyY(key));
}

// ---- pixels ----------------------------------------------------------------

unsigned char* Layer::getPixel(int x, int y) const {
    auto it = d->tiles.find(TileUtils::keyOfPixel(x, y));
    if (it == d->tiles.end() || !it->second || !it->second->pixels) return nullptr;
    // The mask gives the place inside the tile for negative coordinates too: x -1 lies in column
    // -1 at 127.
    return it->second->pixels + (size_t(y & 127) * TileUtils::tileSize + size_t(x & 127)) * 4;
}

// A missing tile gives null unless create is set. With markChanged the tile is stamped before the
// caller writes through the pointer, and it counts as non-empty from then on.
unsigned char* Layer::getPixel(int x, int y, bool create, bool markChanged) {
    const int tx = x >> 7, ty = y >> 7;
    std::shared_ptr<Tile> t = getTile(tx, ty);
    if (!t) {
        if (!create) return nullptr;
        t = getTileCreateIfNull(tx, ty);
    }
    if (markChanged) {
        markTileChanged(*t);
        t->empty = false;
    }
    return t->pixels + (size_t(y & 127) * TileUtils::tileSize + size_t(x & 127)) * 4;
}

void Layer::getPixelRect(unsigned char* dst, int x, int y, int w, int h) const {
    if (!dst || w <= 0 || h <= 0) return;
    // Walk tile by tile so each tile is looked up once, not per pixel; what
    // no tile covers is cleared there, so that no byte is written twice.
    const long long x1 = (long long)x + w, y1 = (long long)y + h;
    // Tile numbers come from the first and the last pixel, hence the - 1: x -10 with w 20 ends at
    // pixel 9 and covers columns -1 and 0.
    for (long long ty = (long long)y >> 7; ty <= (y1 - 1) >> 7; ++ty) {
        for (long long tx = (long long)x >> 7; tx <= (x1 - 1) >> 7; ++tx) {
            const Tile* t =
                tileInRange(tx) && tileInRange(ty) ? findTile(d->tiles, TileUtils::makeKey(int(tx), int(ty))) : nullptr;
            const uint8_t* pixels = t ? t->pixels : nullptr;
            // The tile's square is cut to the requested rectangle: for x -10, column -1 supplies
            // pixels -10 to -1, written from the start of each output row.
            const long long px0 = std::max<long long>(x, tx * TileUtils::tileSize),
                            px1 = std::min(x1, tx * TileUtils::tileSize + TileUtils::tileSize);
            const long long py0 = std::max<long long>(y, ty * TileUtils::tileSize),
                            py1 = std::min(y1, ty * TileUtils::tileSize + TileUtils::tileSize);
            for (long long py = py0; py < py1; ++py) {
                unsigned char* to = dst + (size_t(py - y) * size_t(w) + size_t(px0 - x)) * 4;
                if (!pixels) {
                    std::memset(to, 0, size_t(px1 - px0) * 4);
                    continue;
                }
                std::memcpy(to,
                            pixels + (size_t(py - ty * TileUtils::tileSize) * TileUtils::tileSize +
                                      size_t(px0 - tx * TileUtils::tileSize)) *
                                         4,
                            size_t(px1 - px0) * 4);
            }
        }
    }
}

// ---- bounding box ----------------------------------------------------------

namespace {

struct TileRef {
    int tx, ty;
    const uint8_t* px;
};

// Finds the outermost pixel coordinate with non-zero alpha on one side, or INT_MIN when there is
// none. The map leads from a tile column or row to its tiles; it is walked from the wanted side,
// and the first line with a visible pixel decides, since later lines lie further in.
int scanEdge(const std::map<int, std::vector<const TileRef*>>& lines, bool columns, bool fromHigh) {
    constexpr int size = TileUtils::tileSize;
    auto scanLine = [&](const std::vector<const TileRef*>& line, int lineIndex, int& result) {
        bool found = false;
        for (const TileRef* t : line) {
            // Row-major walks: rows are contiguous, columns are not.
            int best = -1;
            // The best column so far narrows the search: once a row has found x 5, later rows look
            // only below 5, or only above it when the high side is wanted.
            if (columns) {
                for (int y = 0; y < size; ++y) {
                    const uint8_t* row = t->px + size_t(y) * size * 4;
                    if (fromHigh) {
                        for (int x = size - 1; x > best; --x)
                            if (row[x * 4 + 3] != 0) {
                                best = x;
                                break;
                            }
                    } else {
                        const int stop = best < 0 ? size : best;
                        for (int x = 0; x < stop; ++x)
                            if (row[x * 4 + 3] != 0) {
                                best = x;
                                break;
                            }
                    }
                }
            } else {
                for (int a = 0; a < size && best < 0; ++a) {
                    const int y = fromHigh ? size - 1 - a : a;
                    const uint8_t* row = t->px + size_t(y) * size * 4;
                    unsigned any = 0;
                    for (int x = 0; x < size; ++x) any |= row[x * 4 + 3];
                    if (any) best = y;
                }
            }
            if (best < 0) continue;
            // Column 2 with its first visible pixel at 5 gives 2 * 128 + 5 = 261; column -1 at 127
            // gives -1. All tiles of a line are compared, as each may reach further out than the
            // last.
            const int coord = lineIndex * size + best;
            if (!found || (fromHigh ? coord > result : coord < result)) result = coord;
            found = true;
        }
        return found;
    };
    int result = 0;
    if (fromHigh) {
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (scanLine(it->second, it->first, result)) return result;
    } else {
        for (auto it = lines.begin(); it != lines.end(); ++it)
            if (scanLine(it->second, it->first, result)) return result;
    }
    return INT_MIN;
}

} // namespace

void Layer::generateBoundingBox() {
    d->boundingBox = G3D::Rect2D::empty();
    // Index the non-empty tiles by column and by row; a range walk over the
    // tile rectangle would take forever for tiles far apart.
    std::vector<TileRef> refs;
    refs.reserve(d->tiles.size());
    for (const auto& [key, tile] : d->tiles)
        if (hasPixels(tile)) refs.push_back({TileUtils::keyX(key), TileUtils::keyY(key), tile->pixels});
    if (refs.empty()) return;
    std::map<int, std::vector<const TileRef*>> byColumn, byRow;
    // The maps point into refs, so refs must be complete before this loop; a later push_back could
    // move its elements.
    for (const TileRef& r : refs) {
        byColumn[r.tx].push_back(&r);
        byRow[r.ty].push_back(&r);
    }
    int minX = INT_MIN, minY = INT_MIN, maxX = INT_MIN, maxY = INT_MIN;
    // The four scans only read the maps, and each writes its own variable.
    tbb::parallel_invoke([&] { minX = scanEdge(byColumn, true, false); }, [&] { minY = scanEdge(byRow, false, false); },
                         [&] { maxX = scanEdge(byColumn, true, true); }, [&] { maxY = scanEdge(byRow, false, true); });
    if (minX == INT_MIN || minY == INT_MIN || maxX == INT_MIN || maxY == INT_MIN) return;
    // The far corner lies one past the last pixel: a single visible pixel at 5, 7 gives a box from
    // 5, 7 to 6, 8.
    d->boundingBox = G3D::Rect2D::xyxy(float(minX), float(minY), float(maxX + 1), float(maxY + 1));
}

// Overwrites box with this layer's stored box and merges in those of the whole subtree. Nothing is
// computed from pixels, so generateBoundingBox() has to have run on the layers whose pixels
// changed.
void Layer::boundingBoxIncludeChildren(G3D::Rect2D& box) const {
    box = d->boundingBox;
    for (const auto& child : d->children) {
        if (!child) continue;
        G3D::Rect2D sub;
        child->boundingBoxIncludeChildren(sub);
        box = box.merge(sub);
    }
}
