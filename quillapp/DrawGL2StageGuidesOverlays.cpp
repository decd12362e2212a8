/*
 * Paints guides and captions with QPainter into an image, uploads it as a texture and stretches
 * that over the canvas rectangle. Both go through one draw routine, with a Picture each as cache,
 * so a change to the captions leaves the guides' texture alone. The short forms need setContext
 * first; the pointers it stores are not owned and must stay valid while those forms are in use.
 */
#include "DrawGL2StageGuidesOverlays.h"
#include "CanvasBaseSettings.h"
#include "CanvasGuidesOverlaysPainter.h"
#include "DrawGL2FastRect2D.h"
#include "G3D/CPUPixelTransferBuffer.h"
#include "GLG3D/RenderDevice.h"
#include "GLG3D/Texture.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

DrawGL2StageGuidesOverlays::DrawGL2StageGuidesOverlays() : m_rect(std::make_unique<DrawGL2FastRect2D>("unlit2.*")) {}

DrawGL2StageGuidesOverlays::~DrawGL2StageGuidesOverlays() = default;

void DrawGL2StageGuidesOverlays::draw(G3D::RenderDevice* device, int w, int h, Picture& picture, const QString& key,
                                      const Painter& paint) {
    if (!device || w <= 0 || h <= 0) return;
    // Painted at up to 2048 pixels a side: sharp enough in a pane, small to upload.
    const float scale = std::min(1.0f, 2048.0f / float(std::max(w, h)));
    // A 4096 x 1716 canvas has scale 0.5 and gets a 2048 x 858 texture. Rounding up and the
    // minimum of 1 keep a very thin canvas from getting a side of 0.
    const int tw = std::max(1, int(std::ceil(float(w) * scale))), th = std::max(1, int(std::ceil(float(h) * scale)));
    const QString fullKey = key + QStringLiteral("|%1x%2").arg(tw).arg(th);
    if (picture.dirty || fullKey != picture.key || !picture.texture) {
        QImage image(tw, th, QImage::Format_RGBA8888_Premultiplied);
        // The key and the dirty mark are still untouched here, so a failed allocation is tried
        // again at the next draw.
        if (image.isNull()) return;
        image.fill(Qt::transparent);
        {
            // The painter must end before the image is converted, hence its own scope.
            QPainter painter(&image);
            paint(painter, QRectF(0, 0, double(w) * scale, double(h) * scale), scale);
        }
        // Straight alpha for the upload: half-transparent white goes from (128, 128, 128, 128) to
        // (255, 255, 255, 128), and the blend applies the alpha.
        image.convertTo(QImage::Format_RGBA8888);
        auto pixels = G3D::CPUPixelTransferBuffer::create(tw, th, G3D::ImageFormat::RGBA8());
        // Copied by rows, because image and buffer may pad their rows differently.
        for (int y = 0; y < th; ++y) std::memcpy(pixels->row(y), image.constScanLine(y), size_t(tw) * 4);
        if (!picture.texture || picture.texture->width() != tw || picture.texture->height() != th) {
            G3D::Texture::Settings settings = G3D::Texture::Settings::buffer();
            settings.interpolateMode = G3D::Texture::Settings::BILINEAR;
            picture.texture = G3D::Texture::createEmpty("DrawGL2StageGuidesOverlays", tw, th, G3D::ImageFormat::RGBA8(),
                                                        G3D::Texture::DIM_2D_NPOT, settings);
        }
        picture.texture->update(pixels);
        picture.key = fullKey;
        picture.dirty = false;
        ++picture.paints;
    }
    // Rows went up top first: read the texture the other way up.
    m_rect->drawFill(device, G3D::Rect2D::xywh(0, 0, float(w), float(h)), 0, G3D::Color4(1, 1, 1, 1), picture.texture,
                     true);
}

void DrawGL2StageGuidesOverlays::drawGuides(G3D::RenderDevice* device, const CanvasBaseSettings& settings,
                                            const Project* project, const Panel& panel) {
    if (!settings.anyGuides()) return;
    const QString key = CanvasGuidesOverlaysPainter::guidesKey(settings, project, panel);
    draw(device, int(panel.canvasWidth()), int(panel.canvasHeight()), m_guides, key,
         [&](QPainter& painter, const QRectF& frame, float scale) {
             CanvasGuidesOverlaysPainter::drawGuides(painter, frame, scale, settings, project, panel);
         });
}

void DrawGL2StageGuidesOverlays::drawOverlays(G3D::RenderDevice* device, const CanvasBaseSettings& settings,
                                              const Project* project, const Panel& panel) {
    if (!settings.anyOverlays()) return;
    // The key is made without the project, so a caption change that comes from there needs
    // setDrawOverlaysDirty(true) to show.
    const QString key = CanvasGuidesOverlaysPainter::overlaysKey(settings, panel);
    draw(device, int(panel.canvasWidth()), int(panel.canvasHeight()), m_overlays, key,
         [&](QPainter& painter, const QRectF& frame, float scale) {
             CanvasGuidesOverlaysPainter::drawOverlays(painter, frame, scale, settings, project, panel);
         });
}

void DrawGL2StageGuidesOverlays::setContext(const CanvasBaseSettings* settings, const Project* project) {
    m_settings = settings;
    m_project = project;
}

void DrawGL2StageGuidesOverlays::drawGuides(ProjectSettings*, const std::shared_ptr<Panel>& panel) {
    if (m_settings && panel) drawGuides(G3D::RenderDevice::current(), *m_settings, m_project, *panel);
}

void DrawGL2StageGuidesOverlays::drawOverlays(ProjectSettings*, const std::shared_ptr<Panel>& panel) {
    if (m_settings && panel) drawOverlays(G3D::RenderDevice::current(), *m_settings, m_project, *panel);
}

// Passing false does not withdraw an earlier mark; a successful repaint clears it.
void DrawGL2StageGuidesOverlays::setDrawOverlaysDirty(bool dirty) {
    if (dirty) m_overlays.dirty = true;
}

// Fresh Pictures start dirty and without a texture, so the next draw paints again. Their paint
// counts restart at 0 too.
void DrawGL2StageGuidesOverlays::deleteGL() {
    m_guides = Picture();
    m_overlays = Picture();
}
