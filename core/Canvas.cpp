#include "Canvas.h"
#include "PSD.h"
#include "TileUtils.h"
#include "StreamFailure.h"
#include "Guid.h"
#include "Matrix2D.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "G3D/stringutils.h"
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <new>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

const uint32_t Canvas::fileVersion = 4;

struct CanvasData {
    std::string uuid;
    int32_t width = 0;
    int32_t height = 0;
    std::string currentLayerUuid;
    std::map<std::string, bool> selectedLayers;
    std::shared_ptr<Layer> stageLayer;
    CanvasSelectionMode selectionMode = CanvasSelectionMode::None;
    std::shared_ptr<Layer> quickMaskLayer;
    std::shared_ptr<Layer> rootLayerGroup;
    std::deque<std::shared_ptr<Layer>> layers;

    void appendGroupLayers(const std::shared_ptr<Layer>& group) {
        for (const auto& child : group->children()) {
            if (!child) continue;
            layers.push_back(child);
            if (child->type() == LayerType::Group) appendGroupLayers(child);
        }
    }
};

namespace {

std::shared_ptr<Layer> newRoot() { return std::make_shared<Layer>("root", LayerType::Group); }

// atoi's reading of a label's tail, without its overflow.
long long leadingNumber(const char* s) {
    while (std::isspace(static_cast<unsigned char>(*s))) ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    long long v = 0;
    while (std::isdigit(static_cast<unsigned char>(*s))) {
        v = std::min<long long>(v * 10 + (*s++ - '0'), INT_MAX - 1);
    }
    return negative ? -v : v;
}

} // namespace

Canvas::Canvas() : d(std::make_unique<CanvasData>()) { d->uuid = Guid::create(true); }

Canvas::Canvas(int width, int height) : d(std::make_unique<CanvasData>()) {
    d->uuid = Guid::create(true);
    d->width = width;
    d->height = height;
    d->rootLayerGroup = newRoot();
    auto first = std::make_shared<Layer>("Layer 1");
    first->setParent(d->rootLayerGroup);
    d->rootLayerGroup->children().push_back(first);
    d->currentLayerUuid = first->uuid();
    d->selectedLayers[first->uuid()] = true;
    d->stageLayer = newStageLayer();
    d->stageLayer->setParent(d->rootLayerGroup);
    d->rootLayerGroup->children().push_back(d->stageLayer);
    d->quickMaskLayer = std::make_shared<Layer>("Mask");
    updateLayersOrderFromHierarchy();
}

Canvas::Canvas(const Canvas& other, bool keepUuid, bool keepLayerUuids) : d(std::make_unique<CanvasData>()) {
    const CanvasData& o = *other.d;
    d->selectionMode = o.selectionMode;
    if (o.quickMaskLayer) d->quickMaskLayer = std::make_shared<Layer>(*o.quickMaskLayer, keepLayerUuids, false);
    d->uuid = keepUuid ? o.uuid : Guid::create(true);
    d->width = o.width;
    d->height = o.height;
    if (o.rootLayerGroup) {
        d->rootLayerGroup = std::make_shared<Layer>(*o.rootLayerGroup, keepLayerUuids, true);
        Layer::updateParents(d->rootLayerGroup);
        updateLayersOrderFromHierarchy();
    }
    if (d->layers.size() == o.layers.size()) {
        d->selectedLayers.clear();
        for (size_t i = 0; i < d->layers.size(); ++i) {
            const auto& src = o.layers[i];
            const auto& dst = d->layers[i];
            if (!src || !dst) continue;
            if (src->uuid() == o.currentLayerUuid) d->currentLayerUuid = dst->uuid();
            if (o.selectedLayers.count(src->uuid())) d->selectedLayers[dst->uuid()] = true;
            if (src == o.stageLayer && dst->label() == "Stage") d->stageLayer = dst;
        }
    } else if (!d->layers.empty()) {
        setCurrentLayer(d->layers.front()->uuid(), true);
    }
    if (!d->stageLayer) {
        for (const auto& layer : d->layers) {
            if (layer && layer->label() == "Stage") {
                d->stageLayer = layer;
                break;
            }
        }
    }
    if (!d->stageLayer && d->rootLayerGroup) {
        d->stageLayer = newStageLayer();
        addLayer(d->stageLayer, "", false, true);
    }
}

Canvas::~Canvas() {
    d->rootLayerGroup.reset();
    d->layers.clear();
}

std::shared_ptr<Layer> Canvas::newStageLayer() const {
    auto stage = std::make_shared<Layer>("Stage");
    stage->setEditable(false);
    return stage;
}

const std::string& Canvas::uuid() const { return d->uuid; }
int Canvas::width() const { return d->width; }
int Canvas::height() const { return d->height; }
void Canvas::setWidth(int width) { d->width = width; }
void Canvas::setHeight(int height) { d->height = height; }
CanvasSelectionMode Canvas::selectionMode() const { return d->selectionMode; }
void Canvas::setSelectionMode(CanvasSelectionMode mode) { d->selectionMode = mode; }
const std::deque<std::shared_ptr<Layer>>& Canvas::getLayers() const { return d->layers; }
int Canvas::layerCount() const { return int(d->layers.size()); }
std::shared_ptr<Layer>& Canvas::getRootLayerGroup() { return d->rootLayerGroup; }
void Canvas::setRootLayerGroup(std::shared_ptr<Layer>& root) { d->rootLayerGroup = root; }
std::shared_ptr<Layer> Canvas::getStageLayer() const { return d->stageLayer; }
void Canvas::setStageLayer(std::shared_ptr<Layer> layer) { d->stageLayer = std::move(layer); }
std::shared_ptr<Layer> Canvas::getQuickMaskLayer() const { return d->quickMaskLayer; }
void Canvas::setQuickMaskLayer(std::shared_ptr<Layer> layer) { d->quickMaskLayer = std::move(layer); }
const std::string& Canvas::getCurrentLayerUuid() const { return d->currentLayerUuid; }
std::map<std::string, bool>& Canvas::currentSelectedtLayerUuids() { return d->selectedLayers; }

// ---- lookups ---------------------------------------------------------------

int Canvas::getLayerIdx(const std::string& uuid) const {
    if (uuid.empty()) return -1;
    for (size_t i = 0; i < d->layers.size(); ++i)
        if (d->layers[i] && d->layers[i]->uuid() == uuid) return int(i);
    return -1;
}

int Canvas::getLayerIdxViaLabel(const std::string& label) const {
    for (size_t i = 0; i < d->layers.size(); ++i)
        if (d->layers[i] && d->layers[i]->label() == label) return int(i);
    return -1;
}

std::shared_ptr<Layer> Canvas::getLayer(int position) const {
    if (position < 0 || position >= int(d->layers.size())) return nullptr;
    return d->layers[size_t(position)];
}

std::shared_ptr<Layer> Canvas::getLayer(const std::string& uuid) const { return getLayer(getLayerIdx(uuid)); }
std::shared_ptr<Layer> Canvas::getLayerViaLabel(const std::string& label) const {
    return getLayer(getLayerIdxViaLabel(label));
}
bool Canvas::hasLayer(int position) const { return getLayer(position) != nullptr; }
bool Canvas::hasLayer(const std::string& uuid) const { return getLayer(uuid) != nullptr; }
bool Canvas::hasLayerViaLabel(const std::string& label) const { return getLayerViaLabel(label) != nullptr; }
std::shared_ptr<Layer> Canvas::getCurrentLayer() const { return getLayer(d->currentLayerUuid); }

// ---- tree changes ----------------------------------------------------------

void Canvas::updateLayersOrderFromHierarchy() {
    d->layers.clear();
    if (d->rootLayerGroup) d->appendGroupLayers(d->rootLayerGroup);
}

void Canvas::addLayer(std::shared_ptr<Layer> layer, const std::string& referenceUuid, bool below, bool intoGroup) {
    if (!layer || layer->uuid() == referenceUuid) return;
    std::shared_ptr<Layer> ref = getLayer(referenceUuid);
    std::shared_ptr<Layer> parent = ref ? ref->parent().lock() : nullptr;
    if (ref && ref->type() == LayerType::Group && intoGroup) {
        ref->children().push_front(layer);
        layer->setParent(ref);
    } else if (ref && parent) {
        auto& kids = parent->children();
        auto it = std::find_if(kids.begin(), kids.end(),
                               [&](const std::shared_ptr<Layer>& c) { return c && c->uuid() == ref->uuid(); });
        if (it == kids.end())
            kids.push_back(layer);
        else
            kids.insert(below ? it + 1 : it, layer);
        layer->setParent(parent);
    } else {
        if (!d->rootLayerGroup) d->rootLayerGroup = newRoot();
        d->rootLayerGroup->children().push_front(layer);
        layer->setParent(d->rootLayerGroup);
    }
    updateLayersOrderFromHierarchy();
}

void Canvas::replaceLayer(const std::string& uuid, std::shared_ptr<Layer> layer) {
    std::shared_ptr<Layer> old = getLayer(uuid);
    if (!old || !layer) return;
    std::shared_ptr<Layer> parent = old->parent().lock();
    if (!parent) return;
    for (auto& child : parent->children()) {
        if (child && child->uuid() == old->uuid()) {
            child = layer;
            layer->setParent(parent);
            old->parent().reset();
            updateLayersOrderFromHierarchy();
            return;
        }
    }
}

void Canvas::removeLayer(const std::string& uuid) {
    std::shared_ptr<Layer> layer = getLayer(uuid);
    if (!layer) return;
    std::shared_ptr<Layer> parent = layer->parent().lock();
    if (!parent) return;
    parent->removeChild(layer);
    updateLayersOrderFromHierarchy();
}

// ---- current and selected layers --------------------------------------------

void Canvas::setCurrentLayer(const std::string& uuid, bool exclusive) {
    d->currentLayerUuid = uuid;
    if (exclusive) d->selectedLayers.clear();
    if (!uuid.empty() && !d->selectedLayers.count(uuid)) d->selectedLayers[uuid] = true;
}

void Canvas::setCurrentLayer(std::shared_ptr<Layer> layer, bool exclusive) {
    if (layer) setCurrentLayer(layer->uuid(), exclusive);
}

void Canvas::currentSelectedtLayerUuids(std::vector<std::string>& uuids, bool drawingOrder,
                                        SelectLayerChildrenMode mode, bool includeNestedGroups) {
    const auto& selected = d->selectedLayers;
    if (drawingOrder || mode == SelectLayerChildrenMode::WithChildren) {
        std::unordered_set<std::string> listed;
        auto list = [&](const std::shared_ptr<Layer>& layer) {
            // A layer reached twice (selected itself and inside a selected
            // group) is listed once, so callers never process it twice.
            if (listed.count(layer->uuid())) {
                if (layer->type() != LayerType::Group || !includeNestedGroups) return;
            }
            listed.insert(layer->uuid());
            uuids.push_back(layer->uuid());
        };
        for (const auto& layer : d->layers) {
            if (!layer || layer->uuid().empty() || !selected.count(layer->uuid())) continue;
            list(layer);
            if (mode == SelectLayerChildrenMode::WithChildren && layer->type() == LayerType::Group) {
                std::deque<std::shared_ptr<Layer>> queue(layer->children().begin(), layer->children().end());
                while (!queue.empty()) {
                    std::shared_ptr<Layer> next = queue.front();
                    queue.pop_front();
                    if (!next || next->uuid().empty()) continue;
                    list(next);
                    if (next->type() == LayerType::Group)
                        queue.insert(queue.end(), next->children().begin(), next->children().end());
                }
            }
        }
    } else {
        for (const auto& [uuid, flag] : selected) uuids.push_back(uuid);
    }
    if (mode == SelectLayerChildrenMode::TopmostOnly) {
        std::unordered_set<std::string> set(uuids.begin(), uuids.end());
        uuids.clear();
        for (const auto& layer : d->layers) {
            if (!layer || layer->uuid().empty() || !set.count(layer->uuid())) continue;
            bool covered = false;
            for (auto p = layer->parent().lock(); p && p != d->rootLayerGroup; p = p->parent().lock()) {
                if (set.count(p->uuid())) {
                    covered = true;
                    break;
                }
            }
            if (!covered) uuids.push_back(layer->uuid());
        }
    }
}

// ---- names and memory --------------------------------------------------------

void Canvas::vaildateNewLayerName(std::string& name, bool force) {
    if (!force && getLayerIdxViaLabel(name) < 0) return;
    std::string stem = name;
    std::string trimmed = name;
    while (trimmed.size() > 1 && std::isdigit(static_cast<unsigned char>(trimmed.back()))) trimmed.pop_back();
    if (!trimmed.empty() && trimmed.back() == ' ') stem = trimmed.substr(0, trimmed.size() - 1);
    long long n = 1;
    for (const auto& layer : d->layers) {
        if (!layer) continue;
        const std::string& label = layer->label();
        if (label.compare(0, stem.size(), stem) != 0) continue;
        n = std::max(n, leadingNumber(label.c_str() + stem.size()) + 1);
    }
    name = stem + " " + std::to_string(n);
}

uint64_t Canvas::memSize() const {
    uint64_t total = 184 + d->uuid.size() + d->currentLayerUuid.size();
    for (const auto& [uuid, flag] : d->selectedLayers) total += uuid.size() + 1;
    if (d->quickMaskLayer) total += d->quickMaskLayer->memSize();
    for (const auto& layer : d->layers)
        if (layer) total += layer->memSize();
    return total + 16;
}

// ---- geometry ------------------------------------------------------------------

namespace {

template <typename F>
void forEachPixelLayer(const std::deque<std::shared_ptr<Layer>>& layers, F f) {
    for (const auto& layer : layers)
        if (layer && layer->type() != LayerType::Group) f(layer);
}

} // namespace

void Canvas::resize(int width, int height, const CanvasResizeMode& mode, const CanvasResizeAnchor& anchor) {
    const int W = d->width, H = d->height;
    if (mode != CanvasResizeMode::ResizeCanvas) {
        const float sx = float(width) / float(W), sy = float(height) / float(H);
        const G3D::Matrix2D m(sx, 0, 0, 0, sy, 0, 0, 0, 1);
        const TransformFilterType filter =
            mode == CanvasResizeMode::ScalePixelate ? TransformFilterType::Nearest : TransformFilterType::Bicubic;
        forEachPixelLayer(d->layers, [&](const std::shared_ptr<Layer>& l) { l->transform(m, filter); });
        if (d->quickMaskLayer) d->quickMaskLayer->transform(m, TransformFilterType::Bicubic);
    } else {
        int dx = 0, dy = 0;
        const int cx = width / 2 - W / 2, cy = height / 2 - H / 2, rx = width - W, by = height - H;
        switch (anchor) {
            case CanvasResizeAnchor::UpLeft: break;
            case CanvasResizeAnchor::Up: dx = cx; break;
            case CanvasResizeAnchor::UpRight: dx = rx; break;
            case CanvasResizeAnchor::Left: dy = cy; break;
            case CanvasResizeAnchor::Center:
                dx = cx;
                dy = cy;
                break;
            case CanvasResizeAnchor::Right:
                dx = rx;
                dy = cy;
                break;
            case CanvasResizeAnchor::BottomLeft: dy = by; break;
            case CanvasResizeAnchor::Bottom:
                dx = cx;
                dy = by;
                break;
            case CanvasResizeAnchor::BottomRight:
                dx = rx;
                dy = by;
                break;
        }
        const G3D::Vector2 offset{float(dx), float(dy)};
        forEachPixelLayer(d->layers, [&](const std::shared_ptr<Layer>& l) { l->translate(offset, false); });
    }
    d->width = width;
    d->height = height;
}

void Canvas::crop(int x, int y, int width, int height, bool cropPixels) {
    const G3D::Vector2 offset{float(-x), float(-y)};
    auto apply = [&](const std::shared_ptr<Layer>& l) {
        l->translate(offset, false);
        if (cropPixels) l->cropLayer(0, 0, width, height);
    };
    forEachPixelLayer(d->layers, apply);
    if (d->quickMaskLayer) apply(d->quickMaskLayer);
    d->width = width;
    d->height = height;
}

void Canvas::rotate(const CanvasRotateMode& mode) {
    const int W = d->width, H = d->height;
    G3D::Vector2 offset(0, 0);
    switch (mode) {
        case CanvasRotateMode::Rotate90c: offset = G3D::Vector2(float(H), 0); break;
        case CanvasRotateMode::Rotate90cc: offset = G3D::Vector2(0, float(W)); break;
        case CanvasRotateMode::Rotate180: offset = G3D::Vector2(float(W), float(H)); break;
        case CanvasRotateMode::FlipHorizontal: offset = G3D::Vector2(float(W), 0); break;
        case CanvasRotateMode::FlipVertical: offset = G3D::Vector2(0, float(H)); break;
    }
    auto apply = [&](const std::shared_ptr<Layer>& l) {
        l->rotateLayer(mode);
        l->translate(offset, false);
    };
    forEachPixelLayer(d->layers, apply);
    if (d->quickMaskLayer) apply(d->quickMaskLayer);
    if (mode == CanvasRotateMode::Rotate90c || mode == CanvasRotateMode::Rotate90cc) std::swap(d->width, d->height);
}

std::shared_ptr<Layer> Canvas::compositedImage(bool transparent, const G3D::Color3& background, bool excludeStage,
                                               bool stageOnly, bool clipToCanvas) const {
    const G3D::Rect2D clip =
        clipToCanvas ? G3D::Rect2D::xywh(0, 0, float(d->width), float(d->height)) : G3D::Rect2D::inf();
    return composited(clip, transparent, background, excludeStage, stageOnly);
}

std::shared_ptr<SimpleImage> Canvas::compositedPicture(int width, int height, const G3D::Color3& background) const {
    const int W = d->width, H = d->height;
    if (width <= 0 || height <= 0 || W <= 0 || H <= 0) return nullptr;
    // Which picture column and row each canvas column and row falls in.
    std::vector<int> column(size_t(W), 0);
    std::vector<uint64_t> across(size_t(width), 0), down(size_t(height), 0);
    for (int x = 0; x < W; ++x) ++across[size_t(column[size_t(x)] = int(int64_t(x) * width / W))];
    for (int y = 0; y < H; ++y) ++down[size_t(int64_t(y) * height / H)];
    std::vector<uint64_t> sum(size_t(width) * size_t(height) * 3, 0);
    // The rows of tiles each layer holds pixels in, so that a row draws
    // only the layers reaching it.
    std::unordered_map<const Layer*, std::pair<int, int>> rows;
    for (const auto& layer : d->layers) {
        if (!layer) continue;
        std::pair<int, int> span{INT_MAX, INT_MIN};
        for (const auto& entry : layer->tiles()) {
            const int r = TileUtils::keyY(entry.first);
            span = {std::min(span.first, r), std::max(span.second, r)};
        }
        rows.emplace(layer.get(), span);
    }
    constexpr int T = TileUtils::tileSize;
    SimpleImage row;
    for (int y0 = 0; y0 < H; y0 += T) {
        const int y1 = std::min(H, y0 + T), r = y0 / T;
        // A hair inside the row, so that the rows of tiles around it, which
        // only touch it, are left out.
        const G3D::Rect2D band = G3D::Rect2D::xyxy(0.25f, float(y0) + 0.25f, float(W) - 0.25f, float(y1) - 0.25f);
        std::shared_ptr<Layer> flat = composited(band, false, background, false, false, [&](const Layer& l) {
            const auto it = rows.find(&l);
            return it == rows.end() || (it->second.first <= r && r <= it->second.second);
        });
        if (!flat) return nullptr;
        // The copy's rectangle holds its far edges.
        flat->copyToImage(G3D::Rect2D::xyxy(0.0f, float(y0), float(W - 1), float(y1 - 1)), &row);
        flat.reset();
        if (!row.data || row.width != W || row.height != y1 - y0) return nullptr;
        for (int y = y0; y < y1; ++y) {
            uint64_t* out = sum.data() + size_t(int64_t(y) * height / H) * size_t(width) * 3;
            const unsigned char* p = row.data + size_t(y - y0) * size_t(W) * 4;
            for (int x = 0; x < W; ++x, p += 4) {
                uint64_t* o = out + size_t(column[size_t(x)]) * 3;
                o[0] += p[0];
                o[1] += p[1];
                o[2] += p[2];
            }
        }
    }
    auto picture = std::make_shared<SimpleImage>(width, height, 4);
    if (!picture->data) return nullptr;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint64_t n = across[size_t(x)] * down[size_t(y)];
            const uint64_t* s = sum.data() + (size_t(y) * size_t(width) + size_t(x)) * 3;
            unsigned char* p = picture->data + (size_t(y) * size_t(width) + size_t(x)) * 4;
            for (int c = 0; c < 3; ++c) p[c] = n ? (unsigned char)((s[c] + n / 2) / n) : 0;
            p[3] = 255;
        }
    }
    return picture;
}

std::shared_ptr<Layer> Canvas::composited(const G3D::Rect2D& clip, bool transparent, const G3D::Color3& background,
                                          bool excludeStage, bool stageOnly,
                                          const std::function<bool(const Layer&)>& draws) const {
    const bool clipToCanvas = clip.isFinite();
    auto channel = [](float c) { return (unsigned char)std::clamp(int(c * 255.0f), 0, 255); };
    std::vector<std::pair<std::shared_ptr<Layer>, float>> drawn;
    G3D::Rect2D area =
        clipToCanvas ? clip : G3D::Rect2D::xywh(0, 0, float(std::max(d->width, 0)), float(std::max(d->height, 0)));
    for (auto it = d->layers.rbegin(); it != d->layers.rend(); ++it) {
        const std::shared_ptr<Layer>& layer = *it;
        if (!layer) continue;
        const bool isStage = layer == d->stageLayer;
        if (excludeStage && !stageOnly && isStage) continue;
        if (stageOnly && !excludeStage && !isStage) continue;
        if (!layer->worldVisible()) continue;
        float o = layer->opacity();
        if (auto p = layer->parent().lock()) o *= p->worldOpacity();
        if (o <= 0.0f) continue;
        if (draws && !draws(*layer)) continue;
        drawn.emplace_back(layer, o);
        if (!clipToCanvas && layer->boundingBox().isFinite() && !layer->boundingBox().isEmpty())
            area = area.merge(layer->boundingBox());
    }
    // The composite is a layer of whole tiles over its area: one too large for
    // this machine is refused before it is made, and a failed allocation costs
    // the composite, not the program.
    constexpr double tileBytes = double(TileUtils::tilePixels) * 4;
    const double tiles = std::ceil(double(area.width()) / TileUtils::tileSize + 1) *
                         std::ceil(double(area.height()) / TileUtils::tileSize + 1);
    if (!area.isEmpty() && tiles * tileBytes > double(PSD::memoryLimit())) {
        *out << G3D::format("A composite of %.0f x %.0f pixels would take more than the %.1f GB one may take",
                            double(area.width()), double(area.height()), double(PSD::memoryLimit()) / 1e9)
             << std::endl;
        return nullptr;
    }
    try {
        auto result = std::make_shared<Layer>("Flattened Layer");
        if (clipToCanvas)
            result->fillColorLayer(int(std::floor(clip.x0())), int(std::floor(clip.y0())), int(std::ceil(clip.x1())),
                                   int(std::ceil(clip.y1())), channel(background.r), channel(background.g),
                                   channel(background.b), transparent ? 0 : 255);
        else
            result->fillColorLayer(0, 0, d->width, d->height, channel(background.r), channel(background.g),
                                   channel(background.b), transparent ? 0 : 255);
        for (const auto& [layer, o] : drawn) result->compositeLayer(layer, clip, false, o, layer->blendType());
        return result;
    } catch (const std::bad_alloc&) {
        *out << "Not enough memory for a composite of the canvas" << std::endl;
        return nullptr;
    }
}

void Canvas::getPixel(int x, int y, unsigned char* rgba) const {
    std::memset(rgba, 0, 4);
    for (auto it = d->layers.rbegin(); it != d->layers.rend(); ++it) {
        const std::shared_ptr<Layer>& layer = *it;
        if (!layer || !layer->worldVisible() || !(layer->opacity() > 0.0f)) continue;
        const unsigned char* p = layer->getPixel(x, y);
        if (!p || p[3] == 0) continue;
        const float e = float(p[3]) / 255.0f * layer->opacity();
        const float f = float(rgba[3]) / 255.0f * (1.0f - e);
        for (int c = 0; c < 3; ++c) rgba[c] = (unsigned char)int((float(p[c]) * e + float(rgba[c]) * f) / (e + f));
        rgba[3] = (unsigned char)std::min(int((e + f) * 255.0f), 255);
    }
}

// ---- record ----------------------------------------------------------------------

bool Canvas::streamOut(G3D::BinaryOutput& stream, std::string& error) const {
    stream.writeInt32(int32_t(fileVersion));
    stream.writeInt32(d->width);
    stream.writeInt32(d->height);
    stream.writeString(d->currentLayerUuid);
    stream.writeInt32(int32_t(d->selectedLayers.size()));
    for (const auto& [uuid, flag] : d->selectedLayers) {
        stream.writeString(uuid);
        stream.writeUInt8(flag ? 1 : 0);
    }
    stream.writeInt32(int32_t(d->layers.size()));
    for (const auto& layer : d->layers) {
        if (!layer) {
            stream.writeUInt8(0);
            continue;
        }
        stream.writeUInt8(1);
        if (!layer->streamOut(stream, error)) return false;
    }
    stream.writeString(d->stageLayer ? d->stageLayer->uuid() : std::string());
    return true;
}

bool Canvas::streamIn(G3D::BinaryInput& in, std::string& error) {
    *out << "Canvas::streamIn" << std::endl;
    return readStream(error, "Canvas could not load", ".\n", [&] { return streamInBody(in, error); });
}

bool Canvas::streamInBody(G3D::BinaryInput& in, std::string& error) {
    const uint32_t version = uint32_t(in.readInt32());
    const int32_t width = in.readInt32();
    const int32_t height = in.readInt32();
    // A size beyond the largest canvas (or below 0) is damage, and
    // flattening would try to fill it. It is checked before it is kept: a
    // failed read leaves its canvas in the panel.
    if (width < 0 || height < 0 || width > maxSide || height > maxSide) throw "Canvas size is out of range";
    d->width = width;
    d->height = height;
    d->currentLayerUuid = in.readString();
    d->selectedLayers.clear();
    if (version >= 3) {
        const int32_t n = in.readInt32();
        for (int32_t i = 0; i < n; ++i) {
            std::string uuid = in.readString();
            d->selectedLayers[uuid] = in.readUInt8() != 0;
        }
    }
    if (d->selectedLayers.empty() && !d->currentLayerUuid.empty()) d->selectedLayers[d->currentLayerUuid] = true;

    d->rootLayerGroup = newRoot();
    d->layers.clear();
    std::unordered_map<std::string, std::shared_ptr<Layer>> byPath;
    const int32_t m = in.readInt32();
    for (int32_t i = 0; i < m; ++i) {
        if (in.readUInt8() == 0) continue;
        auto layer = std::make_shared<Layer>();
        if (!layer->streamIn(in, error)) return false;
        const std::string stored = layer->label();
        byPath[stored] = layer;
        std::string parentPath, tail;
        std::shared_ptr<Layer> parent;
        if (Layer::splitStoredLabel(stored, parentPath, tail)) {
            auto it = byPath.find(parentPath);
            // Only a group can take members: anything else would drop the
            // layer out of the drawing order.
            if (it != byPath.end() && it->second != layer && it->second->type() == LayerType::Group)
                parent = it->second;
        }
        if (parent) {
            layer->setLabel(tail);
        } else {
            parent = d->rootLayerGroup;
            layer->setLabel(Layer::decodeStoredLabel(stored));
        }
        parent->children().push_back(layer);
        layer->setParent(parent);
    }
    updateLayersOrderFromHierarchy();

    d->stageLayer.reset();
    if (version >= 2) {
        const std::string stageUuid = in.readString();
        d->stageLayer = getLayer(stageUuid);
        if (!d->stageLayer) {
            for (const auto& layer : d->layers) {
                if (layer && !layer->editable() && layer->label() == "Stage") {
                    d->stageLayer = layer;
                    break;
                }
            }
        }
    }
    if (!d->stageLayer) {
        d->stageLayer = newStageLayer();
        d->rootLayerGroup->children().push_back(d->stageLayer);
        d->stageLayer->setParent(d->rootLayerGroup);
        updateLayersOrderFromHierarchy();
    }
    d->selectionMode = CanvasSelectionMode::None;
    d->quickMaskLayer = std::make_shared<Layer>("Mask");
    return true;
}
