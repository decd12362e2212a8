#pragma once
#include "QuillAppExport.h"
#include "DrawGLLayer.h"
#include <string>

class Panel;

// A panel shown from its stored preview picture while its canvas is not in
// memory (not loaded, loading, failed) or during playback. The picture is
// decoded and uploaded once per preview version.
class QUILLAPP_API DrawGLCanvasPreview {
public:
    // Fills the w x h canvas rectangle with the preview; false when the
    // panel has none.
    bool drawPreview(G3D::Core::RenderDevice* device, const CanvasGLSettings& settings, int canvasWidth,
                     int canvasHeight, Panel& panel);
    // Decodes and uploads the panel's preview if it is not the one held;
    // false when the panel has none.
    bool prepare(Panel& panel);
    // The picture held has no transparent pixel: drawn at opacity 1 it
    // covers what is under it.
    bool opaque() const { return m_texture && m_opaque; }
    int uploadCount() const { return m_uploads; }
    void deleteGL();

private:
    DrawGLLayer m_layer;
    unsigned m_texture = 0;
    std::string m_uuid;
    uint32_t m_version = 0;
    int m_uploads = 0;
    // No pixel of the uploaded picture is transparent.
    bool m_opaque = false;
};
