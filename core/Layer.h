#pragma once
#include "BlendModes.h"
#include "QuillCoreExport.h"
#include "G3D/Rect2D.h"
#include "G3D/Vector2.h"
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace G3D {
class BinaryInput;
class BinaryOutput;
class Matrix2D;
} // namespace G3D
class LayerText;
class SimpleImage;
class fipImage;
class Tile;
struct LayerData;
enum class CanvasRotateMode : int32_t;

enum class LayerType : int32_t { Bitmap = 0, Group = 1, Text = 2 };

// Resampling of Layer::transform; values above Bicubic sample like it.
enum class TransformFilterType : int32_t { Nearest = 0, Average = 1, Bicubic = 2 };

// One layer of a canvas: a bitmap whose pixels live in a sparse map of
// 128 x 128 tiles, a group ordering child layers, or a text layer whose
// pixels are rendered from its LayerText.
//
// Tile-map entries never hold a null tile: the layer never stores one, and
// an entry found without a tile counts as missing everywhere (the one that
// creates tiles replaces it).
class QUILLCORE_API Layer {
public:
    static const uint32_t fileVersion;

    // Progress of a translate or transform copy running on a worker.
    struct TransformUpdatedTiles {
        std::mutex mutex;
        bool busy = false;
        std::deque<int> updatedTiles;
    };

    using TileMap = std::unordered_map<int, std::shared_ptr<Tile>>;

    explicit Layer(const std::string& label = "Untitled Layer", LayerType type = LayerType::Bitmap);
    // The image must have 4 channels.
    Layer(const SimpleImage& image, const std::string& label);
    Layer(const Layer& other, bool keepUuid = false, bool copyChildren = false);
    Layer& operator=(const Layer&) = delete;
    virtual ~Layer();

    // Properties. Setters only store; nothing is marked changed.
    const std::string& uuid() const;
    virtual void setUuid(const std::string& uuid);
    void generateNewUuid();
    const std::string& label() const;
    void setLabel(const std::string& label);
    LayerType type() const;
    void type(std::string& name) const;
    void setType(LayerType type);
    bool visible() const;
    void setVisible(bool visible);
    const float& opacity() const;
    void setOpacity(const float& opacity);
    LayerBlendType blendType() const;
    void blendType(std::string& name) const;
    void setBlendType(LayerBlendType type);
    // The layer's pixels apart from its opacity, as Photoshop's fill: under
    // the modes of BlendModes::fillNeutral it works inside the mode, under
    // the others as one more opacity. Compositing this layer onto another
    // applies it; it is not stored in the layer record.
    float fillOpacity() const;
    void setFillOpacity(float fill);
    bool editable() const;
    void setEditable(bool editable);
    bool groupExpand() const;
    void setGroupExpand(bool expand);
    std::shared_ptr<LayerText>& layerText();
    const std::shared_ptr<LayerText>& layerText() const;
    void setLayerText(std::shared_ptr<LayerText> text);

    const G3D::Rect2D& boundingBox() const;
    void setBoundingBox(const G3D::Rect2D& box);
    void generateBoundingBox();
    void boundingBoxIncludeChildren(G3D::Rect2D& box) const;

    std::shared_ptr<SimpleImage> thumbnailImage() const;
    void setThumbnailImage(std::shared_ptr<SimpleImage> image);
    const float& thumbnailImagePixelRatio() const;
    void setThumbnailImagePixelRatio(const float& ratio);

    uint64_t memSize() const;

    // Hierarchy: children by shared pointer, index 0 on top; parent weakly.
    std::weak_ptr<Layer>& parent();
    const std::weak_ptr<Layer>& parent() const;
    void setParent(std::shared_ptr<Layer> parent);
    std::deque<std::shared_ptr<Layer>>& children();
    const std::deque<std::shared_ptr<Layer>>& children() const;
    static void updateParents(std::shared_ptr<Layer> group);
    void removeChild(std::shared_ptr<Layer>& layer);
    bool isChild(const std::shared_ptr<Layer>& layer, bool recursive) const;
    int countChildren(bool includeGroups);
    void hierarchyLabel(std::string& out) const;
    std::string hierarchyLabel() const;
    bool worldVisible() const;
    float worldOpacity() const;
    bool worldEditable() const;

    // The label path as the layer record stores it: each label encoded so
    // that the separator and the group and text markers stay unambiguous.
    std::string storedHierarchyLabel() const;
    // Encoding of one label inside a stored path, and its inverse. Labels
    // that need no care are stored as they are.
    static std::string encodeStoredLabel(const std::string& label);
    static std::string decodeStoredLabel(const std::string& stored);
    // Splits a stored path at its last separator. Returns false (parentPath
    // empty, label the whole decoded path) when there is no separator.
    static bool splitStoredLabel(const std::string& stored, std::string& parentPath, std::string& label);

    // Tiles.
    TileMap& tiles();
    const TileMap& tiles() const;
    int tileCount() const;
    std::shared_ptr<Tile> getTile(int tx, int ty) const;
    std::shared_ptr<Tile> getTileCreateIfNull(int tx, int ty);
    // A null tile removes the entry instead.
    void insertTile(int tx, int ty, std::shared_ptr<Tile> tile);
    void removeTile(int tx, int ty);
    // Marks the tile changed (stamp only).
    void updateTile(std::shared_ptr<Tile> tile);
    void getTiles(std::unordered_set<int>& keys) const;
    static void getRectTiles(std::unordered_set<int>& keys, int x, int y, int w, int h);
    static void getRectTiles(std::unordered_set<int>& keys, const G3D::Rect2D& rect);
    void tileRange(int& minX, int& minY, int& maxX, int& maxY) const;
    void preAllocateTiles(const std::shared_ptr<Layer>& other);
    int32_t tileStampCounter() const;

    // Pixels: 4 bytes R, G, B, A inside their tile.
    unsigned char* getPixel(int x, int y) const;
    unsigned char* getPixel(int x, int y, bool create, bool markChanged);
    void getPixelRect(unsigned char* dst, int x, int y, int w, int h) const;

    // Pixel import and export: 4 bytes R, G, B, A per pixel, rows top to
    // bottom. None of these touch the bounding box unless said, nor stamps.
    void setPixels(const unsigned char* rgba, int w, int h);
    void setPixels(const unsigned char* rgba, int x, int y, int w, int h);
    // Four planes of one byte per pixel, stride w.
    void setPixels(const unsigned char* r, const unsigned char* g, const unsigned char* b, const unsigned char* a,
                   int x, int y, int w, int h);
    // Places the image at the origin and sets the box to its size.
    bool importImageFile(const std::string& path);
    // The same; a file that gives no image appends why to `error`.
    bool importImageFile(const std::string& path, std::string& error);
    // Replaces the layer by a FreeImage bitmap (other depths are converted).
    void fromFreeImage(fipImage* image);
    // The bounding box as a new 32-bit image, or 24-bit on white; the caller
    // deletes it. An empty box gives an image without a bitmap.
    fipImage* toFreeImage(bool alpha) const;
    // The format follows from the file name.
    bool saveImage(const std::string& path, bool alpha);
    // The pixels under the mask's tiles, their alpha scaled by the mask's,
    // into dst (emptied first); the cut lowers them here by the same amount.
    void cutToLayerWithMask(std::shared_ptr<Layer> dst, std::shared_ptr<Layer> mask);
    void copyToLayerWithMask(std::shared_ptr<Layer> dst, std::shared_ptr<Layer> mask) const;
    // As the cut, into an image the size of the mask's bounding box.
    void cutToImageWithMask(SimpleImage* image, std::shared_ptr<Layer> mask);

    // Record.
    bool streamOut(G3D::BinaryOutput& stream, std::string& error) const;
    bool streamIn(G3D::BinaryInput& in, std::string& error);

    // Translate and transform.
    void translate(const G3D::Vector2& offset, bool copy);
    void translate(std::shared_ptr<Layer> mask, const G3D::Vector2& offset, bool copy);
    void transform(const G3D::Matrix2D& m, TransformFilterType filter);
    void transform(std::shared_ptr<Layer> mask, const G3D::Matrix2D& m, TransformFilterType filter);
    void translateCopy(std::shared_ptr<Layer> dst, TransformUpdatedTiles& updated, const G3D::Vector2& offset,
                       std::shared_ptr<Layer> mask, bool copy, bool updateBounds) const;
    void transformCopy(std::shared_ptr<Layer> dst, TransformUpdatedTiles& updated, const G3D::Matrix2D& m,
                       std::shared_ptr<Layer> mask, TransformFilterType filter, bool affine, bool updateBounds) const;

    // Compositing.
    void copyToImage(SimpleImage* image) const;
    void copyToImage(const G3D::Rect2D& rect, SimpleImage* image) const;
    void copyToImageWithMask(SimpleImage* image, std::shared_ptr<Layer> mask) const;
    void compositeLayer(std::shared_ptr<Layer> other, bool behind, float opacity, LayerBlendType mode);
    void compositeLayer(std::shared_ptr<Layer> other, const G3D::Rect2D& rect, bool behind, float opacity,
                        LayerBlendType mode);
    void blendLayer(std::shared_ptr<Layer> source, std::shared_ptr<Layer> mask);

    // Masks and erasing.
    void removeLayer(std::shared_ptr<Layer> other);
    void eraseLayer(std::shared_ptr<Layer> other, float strength);
    void maskLayer(std::shared_ptr<Layer> mask);
    void addMaskLayer(std::shared_ptr<Layer> mask);
    void subtractMaskLayer(std::shared_ptr<Layer> mask);
    void copyLayer(std::shared_ptr<Layer> other);

    // Crop, rotate, fill and clear.
    void cropLayer(int left, int top, int right, int bottom);
    void rotateLayer(const CanvasRotateMode& mode);
    void fillColorLayer(int x0, int y0, int x1, int y1, unsigned char r, unsigned char g, unsigned char b,
                        unsigned char a);
    void clearLayer();
    void clearLayer(std::shared_ptr<Layer> mask, bool outside, bool updateBoundingBox);

private:
    static bool isTreeRoot(const Layer& layer);
    // Stamps the tile from the layer's counter (atomic, used inside loops).
    void markTileChanged(Tile& tile) const;
    // Runs pixel(t, o) over every RGBA pixel of the tiles of `other` that
    // hold pixels and of the same tiles of this layer (made when missing).
    template <class Pixel>
    void combineTiles(const Layer& other, Pixel&& pixel);
    // The copy forms report whether they ran; the in-place forms keep the
    // layer unchanged when a copy refused its input.
    bool translateCopyImpl(Layer& dst, TransformUpdatedTiles& updated, const G3D::Vector2& offset, const Layer* mask,
                           bool copy, bool updateBounds) const;
    bool transformCopyImpl(Layer& dst, TransformUpdatedTiles& updated, const G3D::Matrix2D& m, const Layer* mask,
                           TransformFilterType filter, bool affine, bool updateBounds) const;

    std::unique_ptr<LayerData> d;
};
