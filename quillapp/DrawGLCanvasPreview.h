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
