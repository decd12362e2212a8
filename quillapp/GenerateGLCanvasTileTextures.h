#pragma once
#include "QuillAppExport.h"
#include "G3D/Rect2D.h"
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class Canvas;
class CanvasGLLayersSettings;
class CanvasGLSettings;
class Layer;
namespace G3D::Core {
class RenderDevice;
}

// The canvas on the GPU as one 128 x 128 texture per tile. Changed tiles are
// queued (from any thread), composited on the CPU with QuillCore exactly as
// the flattened canvas is, and uploaded on the GL thread; untouched tiles
// keep their textures. Made without a GL context.
class QUILLAPP_API GenerateGLCanvasTileTextures {
public:
    explicit GenerateGLCanvasTileTextures(int queueSize = 1028);
    ~GenerateGLCanvasTileTextures();
    GenerateGLCanvasTileTextures(const GenerateGLCanvasTileTextures&) = delete;
    GenerateGLCanvasTileTextures& operator=(const GenerateGLCanvasTileTextures&) = delete;

    void addToQueue(int key);
    void addToQueue(const std::unordered_set<int>& keys);
    // Every tile of the canvas; `rebuild` also drops the textures it had.
    void addToQueue(Canvas* canvas, bool rebuild);
    // The tiles the layer holds.
    void addToQueue(std::shared_ptr<Layer> layer);
    // Every tile again at the next update.
    void setNeedsRebuild();
    size_t queuedCount() const;

    // Follows the canvas the layers settings name: a new canvas, a new size
    // or different layers settings queue the whole canvas.
    void updateDrawQueue(CanvasGLLayersSettings& layers, CanvasGLSettings& view);
    // Composites and uploads up to the queue size of queued tiles; true when
    // a texture changed, `area` widened by the canvas rectangles that did.
    // The rest stays queued for the next frame.
    bool generateDrawTextures(CanvasGLLayersSettings& layers, CanvasGLSettings& view, G3D::Rect2D& area,
                              G3D::Core::RenderDevice* device);

    // Tile key to GL texture name.
    const std::unordered_map<int, unsigned>& glTiles() const { return m_textures; }
    // Tile uploads since construction, and the keys of the last call's.
    uint64_t uploadCount() const { return m_uploads; }
    const std::vector<int>& lastUploadedKeys() const { return m_lastUploaded; }
    // When the last call's uploads were done, steady-clock nanoseconds.
    long long lastUploadEnd() const { return m_lastUploadEnd; }
    // Whether the last call's uploads showed paint of the stroke overlay
    // over the layer it meets.
    bool lastUploadShowedStroke() const { return m_lastShowedStroke; }

    // Frees the textures; the next update makes them again.
    void deleteGL();

    // One tile of the picture, 128 x 128 straight RGBA8 rows top to bottom,
    // as Canvas::compositedImage makes it, with the overlay and replacement
    // layers of `layers` in place.
    static void compositeTile(const CanvasGLLayersSettings& layers, int key, std::vector<uint8_t>& rgba);

private:
    int m_queueSize;
    mutable std::mutex m_mutex;
    std::unordered_set<int> m_queue;
    bool m_rebuild = true;
    std::unordered_map<int, unsigned> m_textures;
    uint64_t m_uploads = 0;
    std::vector<int> m_lastUploaded;
    long long m_lastUploadEnd = 0;
    bool m_lastShowedStroke = false;
    // What the textures show, to notice a different canvas.
    const Canvas* m_canvas = nullptr;
    int m_canvasWidth = 0, m_canvasHeight = 0;
    std::unique_ptr<CanvasGLLayersSettings> m_layers;
    // The target resampled through the pending transform, kept while the
    // source layer and the matrix stay the same.
    struct Transformed;
    std::unique_ptr<Transformed> m_transformed;
    void substituteTransformedTarget(CanvasGLLayersSettings& layers);
};
