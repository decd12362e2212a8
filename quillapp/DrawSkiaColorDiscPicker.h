#pragma once
#include "QuillAppExport.h"
#include <QImage>
#include <QPointF>
#include <vector>

class QPainter;

// The colour disc picker: a hue ring around a disc of saturation (left to
// right) and value (bottom to top) for the current hue. The square of
// saturation and value is mapped onto the disc area-preservingly, so every
// corner colour (white, black, the pure hue, grey) lies on the disc's edge.
// Drawing and the position queries share one geometry, so what is drawn
// under a point is what the point picks.
class QUILLAPP_API DrawSkiaColorDiscPicker {
public:
    struct Geometry {
        QPointF centre;
        float outer = 0; // the ring's outer radius
        float inner = 0; // the ring's inner radius
        float disc = 0;  // the disc's radius
    };
    static Geometry geometry(int width, int height);
    // Saturation and value (0..1 each) to a point of the disc, and back
    // (clamped into the disc).
    static QPointF discPoint(const Geometry& g, float saturation, float value);
    static void discValues(const Geometry& g, float x, float y, float& saturation, float& value);
    // The angle of a hue on the ring: hue 0 at three o'clock, growing
    // counter-clockwise on screen.
    static QPointF ringPoint(const Geometry& g, float hue);

    DrawSkiaColorDiscPicker();
    virtual ~DrawSkiaColorDiscPicker();

    // The whole picker for a widget of width x height (logical pixels); the
    // painter's transform maps those to its device. The active flags draw
    // the marker being dragged larger.
    void draw(QPainter* painter, int width, int height, float hue, float saturation, float value,
              bool saturationValueActive, bool hueActive);
    // The hue of the direction from the centre to (x, y), 0..1; true when
    // the point is on the ring.
    bool hueFromWheelPos(int x, int y, int width, int height, float& hue, bool dragging) const;
    // Saturation and value under (x, y), the nearest on the disc for a point
    // off it; true when the point is on the disc.
    bool satValFromDiscPos(int x, int y, int width, int height, float& saturation, float& value, bool dragging) const;

private:
    // The disc's picture for one hue and pixel size, kept while both stay;
    // the saturation and value of each of its pixels, kept while the size
    // stays (a hue drag only recolours).
    QImage m_disc;
    float m_discHue = -1.0f;
    std::vector<float> m_saturation, m_value;
};
