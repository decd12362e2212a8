#pragma once
#include "DrawGLLayer.h"
#include <QImage>
#include <QString>
#include <functional>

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

private:
    DrawGLLayer m_layer;
    unsigned m_texture = 0;
    QString m_key;
    bool m_dirty = true;
    int m_paints = 0;
};
