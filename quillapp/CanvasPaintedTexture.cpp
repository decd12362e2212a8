#include "CanvasPaintedTexture.h"
#include <QPainter>
#include <glad/gl.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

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
        QImage& image = m_image;
        if (image.width() != tw || image.height() != th || image.format() != QImage::Format_RGBA8888) {
            image = QImage(tw, th, QImage::Format_RGBA8888);
            if (image.isNull()) return;
            image.fill(Qt::transparent);
        } else if (!m_imageUsed.isEmpty()) {
            // Outside what the last picture used the image is still all zero.
            for (int y = m_imageUsed.top(); y <= m_imageUsed.bottom(); ++y)
                std::memset(image.scanLine(y) + size_t(m_imageUsed.x()) * 4, 0, size_t(m_imageUsed.width()) * 4);
        }
        m_imageUsed = QRect();
        {
            QPainter painter(&image);
            paint(painter, QRectF(0, 0, double(w) * scale, double(h) * scale), scale);
        }
        const QRect used = usedBox(image);
        m_imageUsed = used;
        if (m_texture && m_textureSize == QSize(tw, th)) {
            // Outside both boxes the texture and the picture are all zero.
            const QRect changed = m_uploaded.isEmpty() ? used : used.isEmpty() ? m_uploaded : used.united(m_uploaded);
            if (!changed.isEmpty())
                DrawGLLayer::uploadRGBAPart(m_texture, image.constBits(), tw, changed.x(), changed.y(), changed.width(),
                                            changed.height());
        } else {
            DrawGLLayer::uploadRGBA(m_texture, image.constBits(), tw, th);
            m_textureSize = QSize(tw, th);
        }
        m_uploaded = used;
        // Guides and captions cover little of the canvas: the rest is not
        // drawn. Small blocks keep a line's band a few pixels high, since
        // the software rasteriser blends by the pixel.
        m_parts = paintedParts(image, 8, 2);
        m_key = fullKey;
        m_dirty = false;
        ++m_paints;
        // A picture of a much zoomed view is not worth holding.
        constexpr qsizetype keptBytes = qsizetype(16) << 20;
        if (image.sizeInBytes() > keptBytes) m_image = QImage();
    }
    m_layer.drawTextureParts(device, settings, w, h, G3D::Rect2D::xywh(0, 0, float(tw) / scale, float(th) / scale),
                             m_parts, m_texture, 1.0f);
}

namespace {
// The alpha bytes of two RGBA8888 pixels read as one little-endian word.
constexpr uint64_t alphaBytes = 0xFF000000FF000000ull;
} // namespace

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
            // Four transparent pixels at a time where they are.
            if (x + 4 <= w && x % 4 == 0) {
                uint64_t a = 0, b = 0;
                std::memcpy(&a, line + size_t(x) * 4, 8);
                std::memcpy(&b, line + size_t(x) * 4 + 8, 8);
                if (((a | b) & alphaBytes) == 0) {
                    x += 3;
                    continue;
                }
            }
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

QRect CanvasPaintedTexture::usedBox(const QImage& image) {
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0 || image.format() != QImage::Format_RGBA8888) return QRect();
    int left = w, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < h; ++y) {
        const uint8_t* line = image.constScanLine(y);
        auto zero = [&](int x) {
            uint32_t v = 0;
            std::memcpy(&v, line + size_t(x) * 4, 4);
            return v == 0;
        };
        int first = 0;
        // Two pixels at a time while they are zero.
        for (uint64_t v = 0; first + 2 <= w; first += 2) {
            std::memcpy(&v, line + size_t(first) * 4, 8);
            if (v != 0) break;
        }
        while (first < w && zero(first)) ++first;
        if (first == w) continue;
        int last = w - 1;
        while (last > first && zero(last)) --last;
        left = std::min(left, first);
        right = std::max(right, last);
        if (top < 0) top = y;
        bottom = y;
    }
    if (top < 0) return QRect();
    return QRect(left, top, right - left + 1, bottom - top + 1);
}

void CanvasPaintedTexture::deleteGL() {
    m_layer.deleteGL();
    if (m_texture) glDeleteTextures(1, &m_texture);
    m_texture = 0;
    m_textureSize = QSize();
    m_uploaded = QRect();
    m_dirty = true;
}
