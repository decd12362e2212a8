#pragma once
#include "QuillAppExport.h"
#include "DrawGLFastLine.h"
#include <atomic>
#include <memory>
#include <utility>

class Canvas;
class CanvasGLSettings;
class Layer;

// The selection's outline as marching ants. The outline is traced once per
// change of the selection (pixels at least half selected count as in) and
// drawn every frame through the view, moved by a pending selection move.
class QUILLAPP_API DrawGLCanvasMask {
public:
    using Edge = std::pair<G3D::Vector2, G3D::Vector2>;

    // Traces `mask` when it was marked for rebuilding, is another layer, or
    // `force`; without a mask there is nothing to draw.
    void rebuild(G3D::Core::RenderDevice* device, const CanvasGLSettings& settings, const Canvas* canvas,
                 const std::shared_ptr<Layer>& mask, bool force);
    // `offset` moves the dashes along, in view pixels.
    void drawMarchingAnts(G3D::Core::RenderDevice* device, const CanvasGLSettings& settings, float offset, bool hiDpi);
    // Any thread.
    void setNeedsRebuild() { m_needsRebuild = true; }
    const std::vector<Edge>& edges() const { return m_edges; }
    void deleteGL() { m_line.deleteGL(); }

    // The boundary between selected and unselected pixels of `mask` within
    // the w x h canvas, as horizontal and vertical runs on pixel borders.
    static std::vector<Edge> traceEdges(const Layer& mask, int w, int h);

private:
    DrawGLFastLine m_line;
    std::atomic<bool> m_needsRebuild{true};
    std::weak_ptr<Layer> m_mask;
    std::vector<Edge> m_edges;
    int m_width = 0, m_height = 0;
};
