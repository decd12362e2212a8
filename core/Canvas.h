#pragma once
#include "Layer.h"
#include "QuillCoreExport.h"
#include "G3D/Color3.h"
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SimpleImage;

namespace G3D {
class BinaryInput;
class BinaryOutput;
} // namespace G3D
struct CanvasData;

enum class CanvasSelectionMode : int32_t { None = 0, QuickMask = 2 };

enum class CanvasResizeMode : int32_t { ResizeCanvas = 0, ScaleSmooth = 1, ScalePixelate = 2 };

enum class CanvasResizeAnchor : int32_t {
    UpLeft = 0,
    Up = 1,
    UpRight = 2,
    Left = 3,
    Center = 4,
    Right = 5,
    BottomLeft = 6,
    Bottom = 7,
    BottomRight = 8
};

enum class CanvasRotateMode : int32_t {
    Rotate90c = 0,
    Rotate90cc = 1,
    Rotate180 = 2,
    FlipHorizontal = 3,
    FlipVertical = 4
};

// The 2-D picture of a panel: a tree of layers under a root group, the same
// layers flattened in drawing order (index 0 on top), the current and
// selected layers, the stage layer and the quick-mask layer.
class QUILLCORE_API Canvas {
public:
    static const uint32_t fileVersion;
    // The largest canvas side: tile keys reach 2^22 pixels each way.
    static constexpr int32_t maxSide = 32768 * 128;

    enum class SelectLayerChildrenMode : int32_t { SelectedOnly = 0, WithChildren = 1, TopmostOnly = 2 };

    // Empty, to be filled by streamIn.
    Canvas();
    Canvas(int width, int height);
    // Copied layers take new uuids unless keepLayerUuids is set (a copied
    // panel keeps its layers' identities).
    Canvas(const Canvas& other, bool keepUuid = false, bool keepLayerUuids = false);
    Canvas& operator=(const Canvas&) = delete;
    virtual ~Canvas();

    const std::string& uuid() const;
    int width() const;
    int height() const;
    void setWidth(int width);
    void setHeight(int height);
    CanvasSelectionMode selectionMode() const;
    void setSelectionMode(CanvasSelectionMode mode);
    const std::deque<std::shared_ptr<Layer>>& getLayers() const;
    int layerCount() const;
    std::shared_ptr<Layer>& getRootLayerGroup();
    void setRootLayerGroup(std::shared_ptr<Layer>& root);
    std::shared_ptr<Layer> getStageLayer() const;
    void setStageLayer(std::shared_ptr<Layer> layer);
    std::shared_ptr<Layer> getQuickMaskLayer() const;
    void setQuickMaskLayer(std::shared_ptr<Layer> layer);
    const std::string& getCurrentLayerUuid() const;
    std::map<std::string, bool>& currentSelectedtLayerUuids();

    int getLayerIdx(const std::string& uuid) const;
    int getLayerIdxViaLabel(const std::string& label) const;
    std::shared_ptr<Layer> getLayer(int position) const;
    std::shared_ptr<Layer> getLayer(const std::string& uuid) const;
    std::shared_ptr<Layer> getLayerViaLabel(const std::string& label) const;
    bool hasLayer(int position) const;
    bool hasLayer(const std::string& uuid) const;
    bool hasLayerViaLabel(const std::string& label) const;
    std::shared_ptr<Layer> getCurrentLayer() const;

    void updateLayersOrderFromHierarchy();
    void addLayer(std::shared_ptr<Layer> layer, const std::string& referenceUuid, bool below, bool intoGroup);
    void replaceLayer(const std::string& uuid, std::shared_ptr<Layer> layer);
    void removeLayer(const std::string& uuid);

    void setCurrentLayer(const std::string& uuid, bool exclusive);
    void setCurrentLayer(std::shared_ptr<Layer> layer, bool exclusive);
    void currentSelectedtLayerUuids(std::vector<std::string>& uuids, bool drawingOrder, SelectLayerChildrenMode mode,
                                    bool includeNestedGroups);

    void vaildateNewLayerName(std::string& name, bool force);
    uint64_t memSize() const;

    // Geometry and flattening.
    void resize(int width, int height, const CanvasResizeMode& mode, const CanvasResizeAnchor& anchor);
    void crop(int x, int y, int width, int height, bool cropPixels);
    void rotate(const CanvasRotateMode& mode);
    // Null when the composite would take more than PSD::memoryLimit() or
    // cannot be allocated.
    std::shared_ptr<Layer> compositedImage(bool transparent, const G3D::Color3& background, bool excludeStage,
                                           bool stageOnly, bool clipToCanvas) const;
    // The canvas composited over `background`, opaque, each pixel the mean
    // of the canvas pixels it covers, made a row of tiles at a time: its
    // memory follows the picture and the layers, not the canvas, whose
    // composite a canvas of tiny layers would not hold (30000 x 30000 takes
    // 3.6 GB). Null when a size is not positive or a row cannot be made.
    std::shared_ptr<SimpleImage> compositedPicture(int width, int height, const G3D::Color3& background) const;
    void getPixel(int x, int y, unsigned char* rgba) const;

    // Record.
    bool streamOut(G3D::BinaryOutput& stream, std::string& error) const;
    bool streamIn(G3D::BinaryInput& in, std::string& error);

private:
    // The composite of the layers within `clip` (all of them when it is
    // infinite), over the background within it (over the canvas when not).
    // `draws`, when given, picks the layers drawn.
    std::shared_ptr<Layer> composited(const G3D::Rect2D& clip, bool transparent, const G3D::Color3& background,
                                      bool excludeStage, bool stageOnly,
                                      const std::function<bool(const Layer&)>& draws = {}) const;
    std::shared_ptr<Layer> newStageLayer() const;
    bool streamInBody(G3D::BinaryInput& in, std::string& error);

    std::unique_ptr<CanvasData> d;
};
