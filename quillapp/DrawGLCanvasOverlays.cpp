/*
 * Paints the captions through a picture held by CanvasPaintedTexture, giving it a key made from
 * the view settings and the panel and a callback that paints. With no caption switched on, nothing
 * is built or drawn.
 */
#include "DrawGLCanvasOverlays.h"
#include "CanvasGLSettings.h"
#include "CanvasGuidesOverlaysPainter.h"
#include "CanvasPaintedTexture.h"
#include "Panel.h"

DrawGLCanvasOverlays::DrawGLCanvasOverlays() : m_picture(std::make_unique<CanvasPaintedTexture>()) {}

DrawGLCanvasOverlays::~DrawGLCanvasOverlays() = default;

void DrawGLCanvasOverlays::drawOverlays(G3D::Core::RenderDevice* device, const CanvasGLSettings& settings, int w, int h,
                                        const Project* project, const Panel& panel) {
    if (!settings.anyOverlays()) return;
    // The project goes to the painter but not into this key; setDrawOverlaysDirty asks for a
    // repaint the key does not show.
    const QString key = CanvasGuidesOverlaysPainter::overlaysKey(settings, panel);
    m_picture->draw(device, settings, w, h, key, [&](QPainter& painter, const QRectF& frame, float scale) {
        CanvasGuidesOverlaysPainter::drawOverlays(painter, frame, scale, settings, project, panel);
    });
}

void DrawGLCanvasOverlays::setDrawOverlaysDirty(bool dirty) {
    // False is ignored and does not take back an earlier request.
    if (dirty) m_picture->setDirty();
}

int DrawGLCanvasOverlays::paintCount() const { return m_picture->paintCount(); }

void DrawGLCanvasOverlays::deleteGL() { m_picture->deleteGL(); }
