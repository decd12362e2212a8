/*
 * Does the crop, fill, gradient and text location arithmetic on plain values, with no state kept
 * between calls. A crop drag runs from the hit test, whose handle code picks the cursor and tells
 * the drag which edges move, to a new integer rectangle. Gradient tables are built once and then
 * looked up by each pixel's index. Text helpers go from a cursor location to a byte offset and on
 * to UTF-16 units, and back from a byte to a location after an edit.
 */
#include "CanvasToolObjectRules.h"
#include "CustomCursors.h"
#include "TextUnits.h"
#include <QKeySequence>
#include <QList>
#include <QString>
#include <algorithm>
#include <cmath>

namespace CanvasToolObjectRules {

namespace {
// Pointer deltas beyond this are no drag anyone made; they only guard the
// conversion to int.
constexpr float deltaLimit = 1.0e8f;

// Drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2. The clamp comes first because
// converting a float outside int's range is undefined.
int truncated(float v) { return int(std::trunc(std::clamp(v, -deltaLimit, deltaLimit))); }

// Truncates rather than rounds: 0.5 becomes 127.5 and then 127. Values outside 0 to 1 end at 0 or
// 255.
uint8_t byteOf(float v) { return uint8_t(std::clamp(std::trunc(v * 255.0f), 0.0f, 255.0f)); }
} // namespace

CropRect cropRectangle(int offsetX, int offsetY, int width, int height, int canvasWidth, int canvasHeight) {
    // Width alone marks a missing crop; offsets and height are then ignored.
    if (width == 0) return {0, 0, canvasWidth, canvasHeight};
    return {offsetX, offsetY, width, height};
}

G3D::Rect2D toRect2D(const CropRect& r) {
    return G3D::Rect2D::xywh(float(r.x), float(r.y), float(r.width), float(r.height));
}

// A scale of 1 gives 12 pixels, and a scale of 0 still leaves 4 to grab.
float handleRadius(float toolHandleScale) { return toolHandleScale * 8.0f + 4.0f; }

int hitTestCropCorners(const G3D::Vector2& x0y0, const G3D::Vector2& x1y0, const G3D::Vector2& x0y1,
                       const G3D::Vector2& x1y1, const G3D::Vector2& point, float radius) {
    const struct {
        G3D::Vector2 at;
        int handle;
    } candidates[] = {
        {x0y0, CropX0Y0},
        {x0y1, CropX0Y1},
        {x1y1, CropX1Y1},
        {x1y0, CropX1Y0},
        {(x0y0 + x0y1) * 0.5f, CropLeft},
        {(x1y0 + x1y1) * 0.5f, CropRight},
        {(x0y0 + x1y0) * 0.5f, CropTop},
        {(x0y1 + x1y1) * 0.5f, CropBottom},
    };
    // The first handle in range wins, not the nearest, so the table's order matters. A point
    // exactly at the radius misses. CropMove is never returned, so a press inside the rectangle is
    // for the caller to recognise.
    for (const auto& c : candidates)
        if ((c.at - point).length() < radius) return c.handle;
    return CropNone;
}

void setCropCursor(CustomCursors& cursors, int handle) {
    switch (handle) {
        case CropMove: cursors.setTranslateCursor(); break;
        case CropX0Y0: cursors.setScaleLRCursor2(); break;
        case CropX1Y0: cursors.setScaleRLCursor(); break;
        case CropX0Y1: cursors.setScaleRLCursor2(); break;
        case CropX1Y1: cursors.setScaleLRCursor(); break;
        case CropTop: cursors.setScaleVCursor(); break;
        case CropBottom: cursors.changeToScaleVCursor(); break;
        case CropLeft: cursors.setScaleHCursor2(); break;
        case CropRight: cursors.setScaleHCursor(); break;
        default: cursors.popCursor(); break;
    }
}

bool dragCrop(int handle, const CropRect& start, G3D::Vector2 delta, bool freeCorner, CropRect& out) {
    // This test and the corner test below rely on the numeric order of CropHandle, with the four
    // corners contiguous.
    if (handle < CropMove || handle > CropRight || start.width == 0 || !delta.isFinite()) return false;
    const bool corner = handle >= CropX0Y0 && handle <= CropX1Y1;
    // Keeps only the part of the drag along the diagonal through the grabbed corner. For a 40 by
    // 30 rectangle dragged at X1Y1 by (10, 0), u is (0.8, 0.6) and the delta becomes (6.4, 4.8),
    // which truncates to 6 and 4 and gives 46 by 34.
    if (corner && !freeCorner) {
        const G3D::Vector2 centre(float(start.x) + float(start.width) * 0.5f,
                                  float(start.y) + float(start.height) * 0.5f);
        const float x0 = float(start.x), y0 = float(start.y);
        const float x1 = x0 + float(start.width), y1 = y0 + float(start.height);
        const G3D::Vector2 cornerPoint = handle == CropX0Y0   ? G3D::Vector2(x0, y0)
                                         : handle == CropX1Y0 ? G3D::Vector2(x1, y0)
                                         : handle == CropX0Y1 ? G3D::Vector2(x0, y1)
                                                              : G3D::Vector2(x1, y1);
        const G3D::Vector2 u = (cornerPoint - centre).direction();
        delta = u * delta.dot(u);
    }
    const int dx = truncated(delta.x), dy = truncated(delta.y);
    // Limits for the left and top edges, which must stop one pixel short of the opposite edge.
    // With width 10 and dx 50, a is 9: x moves by 9 and the width becomes 1, so the right edge
    // stays put.
    const int a = std::min(dx, start.width - 1), b = std::min(dy, start.height - 1);
    CropRect r = start;
    switch (handle) {
        case CropMove:
            r.x += dx;
            r.y += dy;
            break;
        case CropX0Y0:
            r.x += a;
            r.y += b;
            r.width -= a;
            r.height -= b;
            break;
        case CropX1Y0:
            r.y += b;
            r.width += dx;
            r.height -= b;
            break;
        case CropX0Y1:
            r.x += a;
            r.width -= a;
            r.height += dy;
            break;
        case CropX1Y1:
            r.width += dx;
            r.height += dy;
            break;
        case CropTop:
            r.y += b;
            r.height -= b;
            break;
        case CropBottom: r.height += dy; break;
        case CropLeft:
            r.x += a;
            r.width -= a;
            break;
        case CropRight: r.width += dx; break;
        default: break;
    }
    // Right and bottom drags are not limited above, so width 10 with dx -30 reaches -20 and is
    // raised to 1 here. A width of 0 must not get out, since cropRectangle reads it as no crop.
    if (r.width < 2) r.width = 1;
    if (r.height < 2) r.height = 1;
    out = r;
    return true;
}

G3D::Rect2D bucketFillBounds(int boundaryMode, int canvasWidth, int canvasHeight, const G3D::Vector2& point, int rangeX,
                             int rangeY) {
    if (boundaryMode == 0) return G3D::Rect2D::xyxy(0, 0, float(canvasWidth), float(canvasHeight));
    // The range is not clipped to the canvas, and an odd size gives half pixels: 5 reaches 2.5 to
    // each side.
    if (boundaryMode == 1) {
        const G3D::Vector2 half(float(rangeX) / 2.0f, float(rangeY) / 2.0f);
        return G3D::Rect2D::xyxy(point - half, point + half);
    }
    return G3D::Rect2D();
}

// Colour and opacity are blended separately, so the colour entries are not multiplied by alpha.
void gradientTables(const G3D::Color3& a, const G3D::Color3& b, float opacityA, float opacityB, GradientTables& out) {
    const float step = 1.0f / 255.0f;
    for (int i = 0; i < 256; ++i) {
        const float t = float(i) * step;
        out.red[size_t(i)] = byteOf(t * a.r + (1.0f - t) * b.r);
        out.green[size_t(i)] = byteOf(t * a.g + (1.0f - t) * b.g);
        out.blue[size_t(i)] = byteOf(t * a.b + (1.0f - t) * b.b);
        out.alpha[size_t(i)] = byteOf((1.0f - t) * opacityB + t * opacityA);
    }
}

int gradientIndex(int px, int py, const G3D::Vector2& start, const G3D::Vector2& dir, float invLength) {
    // Projects the pixel on the axis as a fraction of its length, scaled to 255. On a horizontal
    // axis of length 100, a pixel 50 along gives 127.5, so entry 127. Both limits are checked
    // before the conversion to int, so distant pixels cannot overflow it.
    const float k = (G3D::Vector2(float(px), float(py)) - start).dot(dir) * invLength * 255.0f;
    if (!(k > 0.0f)) return 0; // also not a number
    if (k >= 255.0f) return 255;
    return int(k);
}

int graphemeCount(const std::vector<int>& positions, const std::string& text) {
    // The end of the text is a location too, so two entries are not graphemes: "ab" has positions
    // 0, 1, 2, -1 and counts 2. With fewer than three positions the byte count stands in.
    return positions.size() >= 3 ? int(positions.size()) - 2 : int(text.size());
}

int byteOfLocation(const std::vector<int>& positions, int location) {
    if (location < 0 || size_t(location) >= positions.size()) return -1;
    return positions[size_t(location)];
}

int unitOfByte(const std::string& text, int byte) {
    if (byte < 0) return -1;
    // An offset past the end counts the whole text.
    return TextUnits::utf16Length(text.substr(0, std::min(size_t(byte), text.size())));
}

// With positions 0, 3, 4, -1, byte 2 gives location 1, and byte 9 falls back to the last real
// location, 2. The result is -1 only when no position is usable.
int locationAtOrAfterByte(const std::vector<int>& positions, int byte) {
    int last = -1;
    for (size_t i = 0; i < positions.size(); ++i) {
        if (positions[i] < 0) continue;
        last = int(i);
        if (positions[i] >= byte) return int(i);
    }
    return last;
}

std::string typeableText(const std::string& typed) {
    std::string kept;
    kept.reserve(typed.size());
    for (char c : typed) {
        // Unsigned, because bytes of multi-byte characters may be negative as char and would be
        // dropped as control characters. Line breaks are removed here as well.
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7f) continue;
        kept += c;
    }
    return TextUnits::validUtf8(kept);
}

} // namespace CanvasToolObjectRules
