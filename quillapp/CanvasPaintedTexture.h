#pragma once
#include "DrawGLLayer.h"
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

class QPainter;

// A picture painted with QPainter over the whole canvas at the view's scale,
// kept as a texture and drawn through the view. It is painted again only
// when its key (what the picture shows) changes or it is marked dirty.
class CanvasPaintedTexture {
public:
    // `paint` gets a transparent image covering the canvas, the frame it
    // covers and the target pixels per canvas pixel.
    using Painter = std::function<void(QPainter&, const QRectF& frame, float scale)>;
    void draw(G3D::Core::RenderDevice* device, const CanvasGLSettings& settings, int canvasWidth, int canvasHeight,
              const QString& key, const Painter& paint);
    void setDirty() { m_dirty = true; }
    bool dirty() const { return m_dirty; }
    // Times the picture was painted; lets a caller see the cache work.
    int paintCount() const { return m_paints; }
    void deleteGL();
    // The parts of the picture drawn: blocks holding or bordering a painted
    // pixel, in texture coordinates.
    const std::vector<G3D::Rect2D>& parts() const { return m_parts; }
    // Those blocks of an RGBA8888 picture: rows of `block`-pixel squares, a
    // square kept when a pixel within `margin` of it is not transparent
    // (what linear filtering reaches), runs of kept squares joined.
    static std::vector<G3D::Rect2D> paintedParts(const QImage& image, int block, int margin);
    // The smallest rectangle holding every pixel of an RGBA8888 picture with
    // a byte other than zero; empty when there is none.
    static QRect usedBox(const QImage& image);

private:
    DrawGLLayer m_layer;
    unsigned m_texture = 0;
    // The texture's size, and where its pixels are not all zero: a picture
    // painted again uploads only what either covers.
    QSize m_textureSize;
    QRect m_uploaded;
    // The picture painted into, kept while small, so that its pages are not
    // made anew for every panel.
    QImage m_image;
    // Where that image's pixels are not all zero.
    QRect m_imageUsed;
    QString m_key;
    std::vector<G3D::Rect2D> m_parts;
    bool m_dirty = true;
    int m_paints = 0;
};
