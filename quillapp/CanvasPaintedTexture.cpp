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
        // Guides and captions cover little of the canvas: the rest is not drawn.
        m_parts = paintedParts(image, 32, 2);
        m_key = fullKey;
        m_dirty = false;
        ++m_paints;
    }
    m_layer.drawTextureParts(device, settings, w, h, G3D::Rect2D::xywh(0, 0, float(tw) / scale, float(th) / scale),
                             m_parts, m_texture, 1.0f);
}

std::vector<G3D::Rect2D> CanvasPaintedTexture::paintedParts(const QImage& image, int block, int margin) {
    std::vector<G3D::Rect2D> parts;
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0 || block <= 0 || image.format() != QImage::Format_RGBA8888) return parts;
    const int columns = (w + block - 1) / block, rows = (h + block - 1) / block;
    // Which pixels of each row are not transparent, by block column, grown
    // by the margin sideways.
    std::vector<uint8_t> rowMarks(size_t(columns) * size_t(h), 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t* line = image.constScanLine(y);
        uint8_t* marks = rowMarks.data() + size_t(y) * size_t(columns);
        for (int x = 0; x < w; ++x) {
            if (line[size_t(x) * 4 + 3] == 0) continue;
            const int from = std::max(0, x - margin) / block, to = std::min(w - 1, x + margin) / block;
            for (int c = from; c <= to; ++c) marks[c] = 1;
        }
    }
    std::vector<uint8_t> kept(static_cast<size_t>(columns), 0);
    for (int r = 0; r < rows; ++r) {
        std::fill(kept.begin(), kept.end(), uint8_t(0));
        const int y0 = std::max(0, r * block - margin), y1 = std::min(h - 1, (r + 1) * block - 1 + margin);
        for (int y = y0; y <= y1; ++y) {
            const uint8_t* marks = rowMarks.data() + size_t(y) * size_t(columns);
            for (int c = 0; c < columns; ++c) kept[size_t(c)] |= marks[c];
        }
        const float t0 = float(r * block) / float(h), t1 = float(std::min(h, (r + 1) * block)) / float(h);
        for (int c = 0; c < columns;) {
            if (!kept[size_t(c)]) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < columns && kept[size_t(c)]) ++c;
            const float u0 = float(start * block) / float(w), u1 = float(std::min(w, c * block)) / float(w);
            parts.push_back(G3D::Rect2D::xyxy(u0, t0, u1, t1));
        }
    }
    return parts;
}

void CanvasPaintedTexture::deleteGL() {
    m_layer.deleteGL();
    if (m_texture) glDeleteTextures(1, &m_texture);
    m_texture = 0;
    m_dirty = true;
}
