#include "CanvasPaintedTexture.h"
#include <QPainter>
#include <glad/gl.h>
#include <algorithm>
#include <cmath>

void CanvasPaintedTexture::draw(G3D::Core::RenderDevice* device, const CanvasGLSettings& settings, int w, int h,
                                const QString& key, const Painter& paint) {
    if (w <= 0 || h <= 0) return;
    // Painted at the size the canvas has on screen, within what a texture
    // may hold, so text and lines stay sharp without huge uploads.
    constexpr int maxSide = 4096;
    float scale = DrawGLLayer::viewScale(settings, w, h);
    scale = std::min({scale, float(maxSide) / float(w), float(maxSide) / float(h)});
    const int tw = std::max(1, int(std::ceil(float(w) * scale))), th = std::max(1, int(std::ceil(float(h) * scale)));
    const QString fullKey = key + QStringLiteral("|%1x%2").arg(tw).arg(th);
    if (m_dirty || fullKey != m_key || !m_texture) {
        QImage image(tw, th, QImage::Format_RGBA8888);
        if (image.isNull()) return;
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            paint(painter, QRectF(0, 0, double(w) * scale, double(h) * scale), scale);
        }
        DrawGLLayer::uploadRGBA(m_texture, image.constBits(), tw, th);
        m_key = fullKey;
        m_dirty = false;
        ++m_paints;
    }
    m_layer.drawTexture(device, settings, w, h, G3D::Rect2D::xywh(0, 0, float(tw) / scale, float(th) / scale),
                        m_texture, 1.0f);
}

void CanvasPaintedTexture::deleteGL() {
    m_layer.deleteGL();
    if (m_texture) glDeleteTextures(1, &m_texture);
    m_texture = 0;
    m_dirty = true;
}
