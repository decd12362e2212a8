#pragma once
#include "QuillAppExport.h"
#include "G3D/Rect2D.h"
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

class CanvasGLSettings;
namespace G3D::Core {
class RenderDevice;
}

// Draws the tile textures of a canvas into the current viewport through the
// view's zoom, rotation and pan. Made without a GL context; its program and
// buffers are made at the first draw and freed by deleteGL().
class QUILLAPP_API DrawGLCanvas {
public:
    DrawGLCanvas();
    ~DrawGLCanvas();
    DrawGLCanvas(const DrawGLCanvas&) = delete;
    DrawGLCanvas& operator=(const DrawGLCanvas&) = delete;

    // The whole canvas is drawn at the next frame. Any thread.
    void setNeedsRefresh();
    bool needsRefresh() const { return m_needsRefresh; }
    // Canvas pixels to draw again at the next frame. Any thread.
    void expandUpdateCanvasArea(const G3D::Rect2D& area);
    // The area gathered since the last take, and whether a full refresh was
    // asked for; both start again.
    G3D::Rect2D takeUpdateCanvasArea(bool& full);

    // Draws every tile of `tiles` that lies on the w x h canvas and shows in
    // the viewport. Leaves the GL state as it found it.
    void drawCanvasAreas(CanvasGLSettings& settings, int w, int h, const std::unordered_map<int, unsigned>& tiles,
                         G3D::Core::RenderDevice* device);
    // Tiles the last drawCanvasAreas drew.
    size_t drawnTiles() const { return m_drawn.size(); }

    void deleteGL();

private:
    bool makeProgram();

    std::atomic<bool> m_needsRefresh{true};
    std::mutex m_mutex;
    G3D::Rect2D m_updateArea;
    unsigned m_program = 0, m_vao = 0, m_vbo = 0;
    unsigned m_nearestSampler = 0, m_linearSampler = 0;
    // One frame's quads and their textures, kept to reuse the memory.
    std::vector<float> m_vertices;
    std::vector<unsigned> m_drawn;
    int m_textureUniform = -1;
};
