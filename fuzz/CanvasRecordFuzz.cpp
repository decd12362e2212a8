// Reads a canvas record (with its layer and tile records) from arbitrary
// bytes, plain and as the compressed block a panel file holds. What loads
// must write back and read again into the same tree.
#include "Canvas.h"
#include "QuillCoreStreams.h"
#include "Tile.h"
#include "TileUtils.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include <cstdlib>
#include <ostream>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

struct Node {
    std::string uuid, label, parent;
    LayerType type;
    bool expand;
    int tiles;
    bool operator==(const Node& o) const {
        return uuid == o.uuid && label == o.label && parent == o.parent && type == o.type && expand == o.expand &&
               tiles == o.tiles;
    }
};

std::vector<Node> shape(Canvas& c) {
    std::vector<Node> out;
    for (const auto& l : c.getLayers()) {
        auto p = l->parent().lock();
        std::string parent = p == c.getRootLayerGroup() ? std::string("<root>") : p ? p->uuid() : std::string();
        std::unordered_set<int> keys;
        l->getTiles(keys);
        out.push_back({l->uuid(), l->label(), parent, l->type(), l->type() == LayerType::Group && l->groupExpand(),
                       int(keys.size())});
        // Every tile a layer holds is a full 128-pixel tile at its key.
        for (const auto& [key, tile] : l->tiles()) {
            if (!tile || tile->size != 128 || !tile->pixels) std::abort();
            if (tile->x != TileUtils::keyX(key) || tile->y != TileUtils::keyY(key)) std::abort();
        }
    }
    return out;
}

void load(G3D::BinaryInput& in) {
    Canvas canvas;
    std::string error;
    if (!canvas.streamIn(in, error)) {
        if (error.empty()) std::abort(); // failures always say why
        return;
    }
    if (!canvas.getStageLayer() || !canvas.getQuickMaskLayer() || !canvas.getRootLayerGroup()) std::abort();
    const std::vector<Node> before = shape(canvas);

    G3D::BinaryOutput out;
    if (!canvas.streamOut(out, error)) std::abort();
    G3D::BinaryInput again(out.getCArray(), out.size(), G3D::G3D_LITTLE_ENDIAN);
    Canvas reread;
    if (!reread.streamIn(again, error)) std::abort();
    if (shape(reread) != before) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Keep the diagnostic lines out of the fuzzer's output.
    static std::ostream sink(nullptr);
    out = &sink;
    {
        G3D::BinaryInput in(data, G3D::int64(size), G3D::G3D_LITTLE_ENDIAN);
        load(in);
    }
    try {
        G3D::BinaryInput in(data, G3D::int64(size), G3D::G3D_LITTLE_ENDIAN, true);
        load(in);
    } catch (const char*) {
        // not a compressed block
    }
    return 0;
}
