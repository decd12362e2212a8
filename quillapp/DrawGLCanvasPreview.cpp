/*
 * Keeps one panel's decoded preview as a texture and draws it stretched over the canvas rectangle.
 * drawPreview calls prepare, which returns at once when the held texture matches the panel's id
 * and preview version, and otherwise decodes, checks for transparency and uploads.
 */
#include "DrawGLCanvasPreview.h"
#include "Panel.h"
#include "PanelPreviewPicture.h"
#include <glad/gl.h>
#include <QImage>

bool DrawGLCanvasPreview::prepare(Panel& panel) {
    if (!panel.previewImageCompressed()) return false;
    if (m_texture && m_uuid == panel.uuid() && m_version == panel.previewImageVersion()) return true;
    // This format lets the loop below read each pixel as one 32-bit value with qAlpha.
    const QImage picture = panelPreviewPicture(panel).convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull()) return false;
    // Assumed until a pixel with alpha below 255 is found, which ends both loops.
    m_opaque = true;
    for (int y = 0; y < picture.height() && m_opaque; ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(line[x]) != 255) {
                m_opaque = false;
                break;
            }
    }
    // ARGB32 lines hold width * 4 bytes: the rows come packed.
    DrawGLLayer::uploadARGB32(m_texture, reinterpret_cast<const uint32_t*>(picture.constBits()), picture.width(),
                              picture.height());
    // Recorded only after the upload, so a picture that failed to decode is tried again at the
    // next call.
    m_uuid = panel.uuid();
    m_version = panel.previewImageVersion();
    ++m_uploads;
    return true;
}

bool DrawGLCanvasPreview::drawPreview(G3D::Core::RenderDevice* device, const CanvasGLSettings& settings, int w, int h,
                                      Panel& panel) {
    // The size is tested first, so an empty canvas costs no decoding.
    if (w <= 0 || h <= 0 || !prepare(panel)) return false;
    m_layer.drawTexture(device, settings, w, h, G3D::Rect2D::xywh(0, 0, float(w), float(h)), m_texture, 1.0f, m_opaque);
    return true;
}

void DrawGLCanvasPreview::deleteGL() {
    m_layer.deleteGL();
    if (m_texture) glDeleteTextures(1, &m_texture);
    m_texture = 0;
    m_uuid.clear();
}
