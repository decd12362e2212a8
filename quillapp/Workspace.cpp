#include "Workspace.h"
#include "PanelPreviewPicture.h"
#include "Application.h"
#include "Canvas.h"
#include "CanvasBaseSettings.h"
#include "CanvasGuidesOverlaysPainter.h"
#include "Layer.h"
#include "Panel.h"
#include "PanelSectionGuard.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "SimpleImage.h"
#include "StageEntryModel.h"
#include "Tile.h"
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {

// A group's visible members composited bottom to top, with the opacities
// of the groups between them and the group itself.
void compositeMembers(const Layer& group, float opacity, Layer& target) {
    const auto& children = group.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const std::shared_ptr<Layer>& child = *it;
        if (!child || !child->visible()) continue;
        const float o = opacity * child->opacity();
        if (!(o > 0.0f)) continue;
        if (child->type() == LayerType::Group)
            compositeMembers(*child, o, target);
        else
            target.compositeLayer(child, false, o, child->blendType());
    }
}

bool holds(const SimpleImage& image, int channels) {
    return image.data && image.width > 0 && image.height > 0 &&
           image.size >= uint64_t(image.width) * uint64_t(image.height) * uint64_t(channels);
}

// Straight-alpha RGBA pixels of a layer over w x h pixels from (x, y), as an
// image that owns its bytes; null when that cannot be made.
QImage layerPixels(const Layer& layer, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return QImage();
    auto pixels = std::make_unique<SimpleImage>();
    // The layer's rectangles include their far edge.
    layer.copyToImage(G3D::Rect2D::xywh(float(x), float(y), float(w - 1), float(h - 1)), pixels.get());
    if (!holds(*pixels, 4) || pixels->width < w || pixels->height < h) return QImage();
    if (pixels->width != w || pixels->height != h)
        return QImage(pixels->data, pixels->width, pixels->height, pixels->width * 4, QImage::Format_RGBA8888)
            .copy(0, 0, w, h);
    // The image keeps the buffer: no copy of a whole canvas.
    SimpleImage* owner = pixels.release();
    return QImage(
        owner->data, w, h, w * 4, QImage::Format_RGBA8888, [](void* p) { delete static_cast<SimpleImage*>(p); }, owner);
}

// Colour channels as the core's compositing makes them: truncated.
QColor coreColor(const G3D::Color3& c) {
    auto channel = [](float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return QColor(channel(c.r), channel(c.g), channel(c.b));
}

// The layer's pixels over `box` fitted into width x height (centred, aspect
// kept), read straight from its tiles: up to 4 x 4 samples per thumbnail
// pixel, averaged with premultiplied alpha. No buffer the size of the layer.
QImage sampledThumbnail(const Layer& layer, const G3D::Rect2D& box, int width, int height) {
    QImage out(width, height, QImage::Format_RGBA8888);
    out.fill(Qt::transparent);
    const double bw = box.width(), bh = box.height();
    if (box.isEmpty() || !box.isFinite() || !(bw >= 1.0 && bh >= 1.0)) return out;
    const double scale = std::min(width / bw, height / bh);
    const int ow = std::clamp(int(std::lround(bw * scale)), 1, width);
    const int oh = std::clamp(int(std::lround(bh * scale)), 1, height);
    const int ox = (width - ow) / 2, oy = (height - oh) / 2;
    const int samples = scale >= 1.0 ? 1 : std::clamp(int(std::ceil(1.0 / scale)), 1, 4);
    std::shared_ptr<Tile> tile;
    int tileX = INT32_MIN, tileY = INT32_MIN;
    for (int j = 0; j < oh; ++j) {
        uchar* row = out.scanLine(oy + j) + size_t(ox) * 4;
        for (int i = 0; i < ow; ++i, row += 4) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const int x = int(std::floor(box.x0() + (i + (sx + 0.5) / samples) / scale));
                    const int y = int(std::floor(box.y0() + (j + (sy + 0.5) / samples) / scale));
                    const int tx = x >> 7, ty = y >> 7;
                    if (tx != tileX || ty != tileY) {
                        tile = layer.getTile(tx, ty);
                        tileX = tx;
                        tileY = ty;
                    }
                    if (!tile || !tile->pixels || tile->size != 128) continue;
                    const uint8_t* p = tile->pixels + ((size_t(y & 127) * 128) + size_t(x & 127)) * 4;
                    const double pa = p[3] / 255.0;
                    r += p[0] * pa;
                    g += p[1] * pa;
                    b += p[2] * pa;
                    a += pa;
                }
            if (a <= 0.0) continue;
            const double n = double(samples) * samples;
            row[0] = uchar(std::lround(r / a));
            row[1] = uchar(std::lround(g / a));
            row[2] = uchar(std::lround(b / a));
            row[3] = uchar(std::lround(a / n * 255.0));
        }
    }
    return out;
}

std::shared_ptr<SimpleImage> toSimpleImage(const QImage& image, int channels) {
    const int width = image.width(), height = image.height();
    auto out = std::make_shared<SimpleImage>(width, height, channels);
    if (!out->data) return nullptr;
    for (int y = 0; y < height; ++y) {
        const uchar* src = image.constScanLine(y);
        unsigned char* dst = out->data + size_t(y) * size_t(width) * size_t(channels);
        if (channels == 4) {
            std::memcpy(dst, src, size_t(width) * 4);
            continue;
        }
        for (int x = 0; x < width; ++x, src += 4, dst += 3) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
    }
    return out;
}

} // namespace

struct Workspace::Data {
    std::deque<std::shared_ptr<Command>> undoQueue;
    std::deque<std::shared_ptr<Command>> redoQueue;
    std::shared_ptr<Panel> panel;
};

Workspace::Workspace() : d(std::make_unique<Data>()) {}

Workspace::~Workspace() = default;

std::deque<std::shared_ptr<Command>>& Workspace::undoQueue() { return d->undoQueue; }

std::deque<std::shared_ptr<Command>>& Workspace::redoQueue() { return d->redoQueue; }

std::shared_ptr<Panel>& Workspace::panel() { return d->panel; }

Canvas* Workspace::canvas() {
    std::shared_ptr<Panel>& shown = panel();
    return shown && shown->canvasLoaded() ? shown->canvas(false) : nullptr;
}

bool Workspace::generateLayerPreview(std::shared_ptr<Layer>& layer, int width, int height, float ratio) {
    if (!layer || width <= 0 || height <= 0 || width > maxImageSide || height > maxImageSide) return false;
    std::shared_ptr<Layer> source = layer;
    if (layer->type() == LayerType::Group) {
        source = std::make_shared<Layer>("Preview");
        compositeMembers(*layer, 1.0f, *source);
        source->generateBoundingBox();
    }
    G3D::Rect2D box;
    if (layer->type() == LayerType::Group)
        box = source->boundingBox();
    else
        layer->boundingBoxIncludeChildren(box);

    const QImage thumbnail = sampledThumbnail(*source, box, width, height);
    std::shared_ptr<SimpleImage> image = toSimpleImage(thumbnail, 4);
    if (!image) return false;
    layer->setThumbnailImage(std::move(image));
    layer->setThumbnailImagePixelRatio(ratio);
    return true;
}

void Workspace::getStageEntryModelReferenceFilePath(const std::shared_ptr<StageEntryModel>& model, std::string& folder,
                                                    std::string& fullPath) const {
    folder.clear();
    fullPath.clear();
    Application* app = Application::current();
    if (!model || !app) return;
    app->getAssetFilePath(model->referenceLibrary(), model->referenceFilename(), folder, fullPath);
}

std::shared_ptr<SimpleImage> Workspace::generatePanelImage(const CanvasBaseSettings& settings, const Project* project,
                                                           const std::shared_ptr<Panel>& panel) {
    const int width = settings.width(), height = settings.height();
    if (!panel || width <= 0 || height <= 0 || width > maxImageSide || height > maxImageSide) return nullptr;
    const bool transparent = settings.transparentBackground();
    const G3D::Color3 background =
        project && project->settings() ? project->settings()->canvasBackgroundColor() : G3D::Color3(1.0f, 1.0f, 1.0f);
    const QColor backgroundColor = coreColor(background);

    // The canvas as the flags say, at its own size.
    QImage picture;
    int canvasWidth = int(panel->canvasWidth()), canvasHeight = int(panel->canvasHeight());
    {
        const PanelSectionGuard<Canvas> guard = panel->lockCanvas(false);
        const Canvas* canvas = guard.get();
        if (canvas && canvas->width() > 0 && canvas->height() > 0 && canvas->width() <= maxImageSide &&
            canvas->height() <= maxImageSide) {
            canvasWidth = canvas->width();
            canvasHeight = canvas->height();
            if (settings.drawCanvasLayers || settings.drawStageLayer) {
                const std::shared_ptr<Layer> flat = canvas->compositedImage(
                    transparent, background, !settings.drawStageLayer, !settings.drawCanvasLayers, true);
                if (flat) picture = layerPixels(*flat, 0, 0, canvasWidth, canvasHeight);
            }
            if (picture.isNull()) {
                picture = QImage(canvasWidth, canvasHeight, QImage::Format_RGBA8888);
                picture.fill(transparent ? QColor(Qt::transparent) : backgroundColor);
            }
        }
    }
    if (picture.isNull()) picture = panelPreviewPicture(*panel);
    if (canvasWidth <= 0 || canvasHeight <= 0) {
        canvasWidth = picture.isNull() ? width : picture.width();
        canvasHeight = picture.isNull() ? height : picture.height();
    }

    QImage target;
    if (picture.size() == QSize(width, height)) {
        // Same size: the composited pixels unchanged.
        target = std::move(picture);
    } else {
        target = QImage(width, height, QImage::Format_RGBA8888);
        if (target.isNull()) return nullptr;
        target.fill(transparent ? QColor(Qt::transparent) : backgroundColor);
    }
    // The canvas fitted into the picture, centred.
    const double scale = std::min(double(width) / canvasWidth, double(height) / canvasHeight);
    const QRectF frame((width - canvasWidth * scale) / 2.0, (height - canvasHeight * scale) / 2.0, canvasWidth * scale,
                       canvasHeight * scale);
    if (!picture.isNull()) {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(frame, picture);
    }
    if (settings.anyGuides() || settings.anyOverlays()) {
        QPainter painter(&target);
        CanvasGuidesOverlaysPainter::drawGuides(painter, frame, float(scale), settings, project, *panel);
        CanvasGuidesOverlaysPainter::drawOverlays(painter, frame, float(scale), settings, project, *panel);
    }
    return toSimpleImage(target, transparent ? 4 : 3);
}
