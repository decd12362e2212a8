/*
 * Paints the guides through a picture that CanvasPaintedTexture holds, passing it a key and a
 * callback that does the painting with QPainter. With no guide switched on, the draw ends before
 * the key is built.
 */
#include "DrawGLCanvasGuides.h"
#include "CanvasGLSettings.h"
#include "CanvasGuidesOverlaysPainter.h"
#include "CanvasPaintedTexture.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"

DrawGLCanvasGuides::DrawGLCanvasGuides() : m_picture(std::make_unique<CanvasPaintedTexture>()) {}

// Defined here because the unique_ptr needs the full CanvasPaintedTexture to delete it, and the
// header only forward-declares that type.
DrawGLCanvasGuides::~DrawGLCanvasGuides() = default;

void DrawGLCanvasGuides::drawGuides(G3D::Core::RenderDevice* device, const CanvasGLSettings& settings, int w, int h,
                                    const Project* project, const Panel& panel) {
    if (!settings.anyGuides()) return;
    const QString key = CanvasGuidesOverlaysPainter::guidesKey(settings, project, panel);
    m_picture->draw(device, settings, w, h, key, [&](QPainter& painter, const QRectF& frame, float scale) {
        CanvasGuidesOverlaysPainter::drawGuides(painter, frame, scale, settings, project, panel);
    });
}

void DrawGLCanvasGuides::setNeedsRebuild() { m_picture->setDirty(); }

int DrawGLCanvasGuides::paintCount() const { return m_picture->paintCount(); }

void DrawGLCanvasGuides::deleteGL() { m_picture->deleteGL(); }
