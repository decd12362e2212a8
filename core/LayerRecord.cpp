#include "Layer.h"
#include "LayerData.h"
#include "LayerText.h"
#include "TileArray.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

using namespace LayerDetail;

const uint32_t Layer::fileVersion = 4;

namespace {

const char separator[] = "\\\\";
const char groupMarker[] = " GROUP:{";
const char textMarker[] = " TEXT:{";
// Escapes in stored labels start with a control character nobody types,
// so labels of older records, which never hold it, read unchanged.
const char escape = '\x1f';

bool needsEncoding(const std::string& label) {
    if (label.empty()) return false;
    return label.find(escape) != std::string::npos || label.find(separator) != std::string::npos ||
           label.front() == '\\' || label.back() == '\\' || label.find(groupMarker) != std::string::npos ||
           label.find(textMarker) != std::string::npos;
}

// Reads a tile record and keeps only what a layer can hold.
std::shared_ptr<Tile> readTile(G3D::BinaryInput& in, std::string& error, bool& ok) {
    auto tile = std::make_shared<Tile>(0, 0, 0);
    ok = tile->streamIn(in, error);
    if (ok && (tile->size != TileUtils::tileSize || !tile->pixels)) throw "Layer tile record is not 128 pixels square";
    return tile;
}

// Tiles read from a record whose pixels are still to be copied out of the
// stream. A layer of a few hundred tiles is tens of megabytes of first
// touches: Tile::fill spreads them over the cores, or keeps the pixels where
// the record's memory holds them.
class PendingPixels {
public:
    // After a throw the tiles read so far still get their pixels.
    ~PendingPixels() {
        try {
            flush();
        } catch (const std::bad_alloc&) {
            // Out of memory: the tiles without a buffer keep none.
        }
    }
    void add(std::shared_ptr<Tile> tile, const uint8_t* source) {
        // A tile kept in the record's memory is moved into place at once,
        // while its bytes, just inflated, are still in the cache; the tiles
        // before it are copied out first, since the move may overwrite
        // their bytes. The others wait, to be copied on all cores together.
        const bool now = Tile::RecordMemory::beingRead() && Tile::keptWhole(*tile, source);
        if (now) flush();
        m_list.push_back({std::move(tile), source});
        if (now) flush();
    }
    void flush() {
        std::vector<Tile::Source> sources;
        sources.reserve(m_list.size());
        for (const Entry& e : m_list) sources.push_back({e.tile.get(), e.source});
        Tile::fill(sources.data(), sources.size());
        m_list.clear();
    }

private:
    struct Entry {
        std::shared_ptr<Tile> tile; // held: a later entry may replace it in the map
        const uint8_t* source;
    };
    std::vector<Entry> m_list;
};

// As readTile, with the pixel copy left to `pending`.
std::shared_ptr<Tile> readTileDeferred(G3D::BinaryInput& in, std::string& error, bool& ok, PendingPixels& pending) {
    auto tile = std::make_shared<Tile>(0, 0, 0);
    const uint8_t* source = nullptr;
    ok = tile->streamInUnallocated(in, error, source);
    if (ok && tile->size != TileUtils::tileSize) throw "Layer tile record is not 128 pixels square";
    if (ok) pending.add(tile, source);
    return tile;
}

} // namespace

std::string Layer::encodeStoredLabel(const std::string& label) {
    if (!needsEncoding(label)) return label;
    std::string out;
    out.reserve(label.size() + 8);
    for (char c : label) {
        switch (c) {
            case escape:
                out += escape;
                out += 'e';
                break;
            case '\\':
                out += escape;
                out += 'b';
                break;
            case '{':
                out += escape;
                out += 'o';
                break;
            case '}':
                out += escape;
                out += 'c';
                break;
            default: out += c;
        }
    }
    return out;
}

std::string Layer::decodeStoredLabel(const std::string& stored) {
    if (stored.find(escape) == std::string::npos) return stored;
    std::string out;
    out.reserve(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] != escape || i + 1 == stored.size()) {
            out += stored[i];
            continue;
        }
        switch (stored[i + 1]) {
            case 'e': out += escape; break;
            case 'b': out += '\\'; break;
            case 'o': out += '{'; break;
            case 'c': out += '}'; break;
            default: out += stored[i]; continue; // not one of ours: keep it
        }
        ++i;
    }
    return out;
}

bool Layer::splitStoredLabel(const std::string& stored, std::string& parentPath, std::string& label) {
    const size_t p = stored.rfind(separator);
    if (p == std::string::npos) {
        parentPath.clear();
        label = decodeStoredLabel(stored);
        return false;
    }
    parentPath = stored.substr(0, p);
    label = decodeStoredLabel(stored.substr(p + 2));
    return true;
}

std::string Layer::storedHierarchyLabel() const {
    std::string out = encodeStoredLabel(d->label);
    std::shared_ptr<Layer> p = d->parent.lock();
    while (p && !isTreeRoot(*p)) {
        out.insert(0, encodeStoredLabel(p->label()) + separator);
        p = p->parent().lock();
    }
    return out;
}

bool Layer::streamOut(G3D::BinaryOutput& stream, std::string& error) const {
    std::string descriptor = storedHierarchyLabel();
    if (d->type == LayerType::Group) {
        descriptor += " GROUP:{ Expand:";
        descriptor += d->groupExpand ? "True" : "False";
        descriptor += " }";
    } else if (d->type == LayerType::Text) {
        descriptor += " TEXT:";
        // A text layer always writes its content, empty if it has none, so
        // that it reads back as a text layer.
        if (d->text) {
            d->text->mergeDuplicateParagraphs();
            d->text->streamOut(descriptor);
        } else {
            LayerText().streamOut(descriptor);
        }
    }
    stream.writeUInt32(fileVersion);
    stream.writeString(d->uuid);
    stream.writeString(descriptor);
    // The record has no fill: it goes out in the opacity where it is one,
    // and into the colours (toward the mode's neutral value, exact over an
    // opaque backdrop) where it works inside the mode.
    const float fill = d->fillOpacity;
    const int32_t neutral = fill < 1.0f ? BlendModes::fillNeutral(d->blendType) : -1;
    stream.writeBool8(d->visible);
    stream.writeFloat32(fill < 1.0f && neutral < 0 ? d->opacity * fill : d->opacity);
    stream.writeInt32(int32_t(d->blendType));
    stream.writeBool8(d->editable);
    stream.writeInt32(int32_t(d->tiles.size()));
    for (const auto& [key, tile] : d->tiles) {
        stream.writeInt32(key);
        const bool hasData = tile && tile->pixels && !tile->empty;
        stream.writeBool8(hasData);
        if (!hasData) continue;
        if (neutral < 0) {
            tile->streamOut(stream, error);
            continue;
        }
        Tile folded(*tile);
        const float n = float(std::min(neutral >> 8, 255));
        const uint64_t bytes = folded.byteCount();
        for (uint64_t i = 0; i + 3 < bytes; i += 4)
            for (int c = 0; c < 3; ++c) {
                uint8_t& v = folded.pixels[i + uint64_t(c)];
                v = uint8_t(std::lround(std::clamp(n + (float(v) - n) * fill, 0.0f, 255.0f)));
            }
        folded.streamOut(stream, error);
    }
    return true;
}

bool Layer::streamIn(G3D::BinaryInput& in, std::string& error) {
    const uint32_t version = in.readUInt32();
    d->uuid = in.readString();
    d->label = in.readString();

    std::string& label = d->label;
    if (!label.empty() && label.back() == '}') {
        // The earliest marker is the layer's own: stored labels never hold
        // one, while text content after a text marker may.
        const size_t g = label.find(groupMarker), t = label.find(textMarker);
        if (g != std::string::npos && (t == std::string::npos || g < t)) {
            d->type = LayerType::Group;
            const std::string rest = label.substr(g);
            d->groupExpand = rest.size() >= 11 && rest.find("Expand:True") != std::string::npos;
            label.resize(g);
        } else if (t != std::string::npos) {
            d->type = LayerType::Text;
            d->text = std::make_shared<LayerText>();
            d->text->streamIn(label.substr(t + 6));
            label.resize(t);
        }
    }

    d->visible = in.readBool8();
    d->opacity = in.readFloat32();
    if (version >= 4) d->blendType = LayerBlendType(in.readInt32());
    if (version >= 2) d->editable = in.readBool8();

    d->tiles.clear();
    if (version >= 3) {
        const int32_t count = in.readInt32();
        // The count is not trusted for any allocation: each entry is read
        // from the stream, which throws when it runs short. Every tile read
        // gets its pixels before this returns or throws (the destructor of
        // `pending` copies what is left).
        PendingPixels pending;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t key = in.readInt32();
            if (!in.readBool8()) continue;
            bool ok = true;
            std::shared_ptr<Tile> tile = readTileDeferred(in, error, ok, pending);
            if (!ok) return false;
            tile->x = TileUtils::keyX(key);
            tile->y = TileUtils::keyY(key);
            if (!tile->empty) d->tiles[key] = std::move(tile);
        }
        pending.flush();
    } else {
        static const int signs[4][2] = {{1, 1}, {-1, -1}, {-1, 1}, {1, -1}};
        for (const auto& sign : signs) {
            if (!in.readBool8()) continue;
            TileArray array;
            in.readInt32();
            const int32_t columns = in.readInt32();
            for (int32_t i = 0; i < columns; ++i) {
                array.columns.emplace_back();
                const int32_t entries = in.readInt32();
                for (int32_t j = 0; j < entries; ++j) {
                    if (!in.readBool8()) {
                        array.columns.back().push_back(nullptr);
                        continue;
                    }
                    bool ok = true;
                    std::shared_ptr<Tile> tile = readTile(in, error, ok);
                    if (!ok) return false;
                    array.columns.back().push_back(std::move(tile));
                }
            }
            for (size_t i = 0; i < array.columns.size(); ++i) {
                for (size_t j = 0; j < array.columns[i].size(); ++j) {
                    std::shared_ptr<Tile>& tile = array.columns[i][j];
                    if (!tile || tile->empty) continue;
                    const long long tx = sign[0] * (long long)i, ty = sign[1] * (long long)j;
                    // A key cannot name tiles this far out; such tiles are dropped.
                    if (!tileInRange(tx) || !tileInRange(ty)) continue;
                    tile->x = int(tx);
                    tile->y = int(ty);
                    insertTile(int(tx), int(ty), tile);
                }
            }
        }
    }
    generateBoundingBox();
    return true;
}
