/*
 * Paints one line of text on a filled box into an image, uploads it and draws it as a quad.
 * drawOverlays takes the text from a panel and the place from the view offset, then goes through
 * drawLabel, which repaints only when the text, the style or the dirty mark calls for it. Each
 * draw first clears the shown flag and sets it again at the end, so the queries report a label
 * only after a draw that got through.
 */
#include "DrawGLCanvasInfoOverlays.h"
#include "CanvasGLSettings.h"
#include "DrawGLLayer.h"
#include "Panel.h"
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <glad/gl.h>
#include <algorithm>
#include <cmath>

namespace {

QFont labelFont(int pixels) {
    QFont font;
    // Measuring and painting both take their font from here, so the text fits the box worked out
    // for it.
    font.setPixelSize(std::clamp(pixels, 1, 512));
    return font;
}

QColor toQColor(const G3D::Color4& c) {
    return QColor::fromRgbF(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
                            std::clamp(c.a, 0.0f, 1.0f));
}

} // namespace

G3D::Rect2D DrawGLCanvasInfoOverlays::labelRect(const QString& text, int fontPixels, const G3D::Vector2& pad) {
    if (text.isEmpty() || fontPixels <= 0) return G3D::Rect2D();
    const QFontMetricsF metrics(labelFont(fontPixels));
    // Negative padding counts as zero, here and where the text is placed. An advance of 50.3 with
    // a padding of 4 gives a box 59 wide.
    const float px = std::max(pad.x, 0.0f), py = std::max(pad.y, 0.0f);
    // Whole pixels, so the box drawn and the box reported are the same.
    return G3D::Rect2D::xywh(0, 0, std::ceil(float(metrics.horizontalAdvance(text)) + 2 * px),
                             std::ceil(float(metrics.height()) + 2 * py));
}

void DrawGLCanvasInfoOverlays::drawOverlays(G3D::Core::RenderDevice* /*device*/, const CanvasGLSettings& settings,
                                            const std::shared_ptr<Panel>& panel, const G3D::Color4& back,
                                            const G3D::Color4& text, int fontPixels, const G3D::Vector2& pad) {
    m_shown = false;
    if (!panel) return;
    drawLabel(QString::fromStdString(panel->name()), float(settings.viewOffsetX()), float(settings.viewOffsetY()), back,
              text, fontPixels, pad);
}

void DrawGLCanvasInfoOverlays::drawLabel(const QString& name, float x0, float y0, const G3D::Color4& back,
                                         const G3D::Color4& text, int fontPixels, const G3D::Vector2& pad) {
    m_shown = false;
    const G3D::Rect2D box = labelRect(name, fontPixels, pad);
    if (box.isEmpty()) return;
    // The key holds what the picture depends on. The position is not in it, so a label that only
    // moves is drawn again from the same texture.
    const QString key = QStringLiteral("%1|%2|%3,%4|%5,%6,%7,%8|%9,%10,%11,%12")
                            .arg(name)
                            .arg(fontPixels)
                            .arg(pad.x)
                            .arg(pad.y)
                            .arg(back.r)
                            .arg(back.g)
                            .arg(back.b)
                            .arg(back.a)
                            .arg(text.r)
                            .arg(text.g)
                            .arg(text.b)
                            .arg(text.a);
    const int w = int(box.width()), h = int(box.height());
    if (m_dirty || key != m_key || !m_texture) {
        QImage image(w, h, QImage::Format_RGBA8888);
        // Leaves the key and the dirty mark as they were, so the next draw tries again.
        if (image.isNull()) return;
        image.fill(toQColor(back));
        {
            // The inner block ends the painter before the image's pixels are read for the upload.
            QPainter painter(&image);
            painter.setFont(labelFont(fontPixels));
            painter.setPen(toQColor(text));
            const QFontMetricsF metrics(painter.font());
            // drawText takes the baseline, not the top of the text: a padding of 4 and an ascent
            // of 12 put it at y = 16.
            painter.drawText(QPointF(std::max(pad.x, 0.0f), std::max(pad.y, 0.0f) + metrics.ascent()), name);
        }
        DrawGLLayer::uploadRGBA(m_texture, image.constBits(), w, h);
        m_key = key;
        m_dirty = false;
        ++m_paints;
    }
    // Position and texture coordinates of each corner; the quad has the image's own size, so the
    // text is not stretched.
    const float v[] = {x0, y0, 0, 0, x0 + w, y0, 1, 0, x0, y0 + h, 0, 1, x0 + w, y0 + h, 1, 1};
    m_rect.drawVertices(v, 4, GL_TRIANGLE_STRIP, 0, G3D::Color4(1, 1, 1, 1), m_texture);
    m_box = box;
    m_text = name;
    m_shown = true;
}

void DrawGLCanvasInfoOverlays::setDrawOverlaysDirty(bool dirty) {
    // Passing false does not withdraw an earlier mark; only a finished repaint clears it.
    if (dirty) m_dirty = true;
}

bool DrawGLCanvasInfoOverlays::getOverlaySize(G3D::Rect2D& rect) const {
    // The caller's rectangle is left untouched when no label is shown.
    if (!m_shown) return false;
    rect = m_box;
    return true;
}

// Needs the GL context that owns the texture to be current. The label is painted anew at the next
// draw.
void DrawGLCanvasInfoOverlays::deleteGL() {
    m_rect.deleteGL();
    if (m_texture) glDeleteTextures(1, &m_texture);
    m_texture = 0;
    m_dirty = true;
}
