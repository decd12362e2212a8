#pragma once
#include "G3D/Color3.h"
#include "G3D/Rect2D.h"
#include "G3D/Vector2.h"
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CustomCursors;

// The arithmetic of the canvas tool objects (crop handles, fill range,
// gradient tables, text cursor locations), kept apart from the view and
// the document so tables of cases can check it.
namespace CanvasToolObjectRules {

// ---- Crop

// What a crop press grabbed.
enum CropHandle : int {
    CropNone = 0,
    CropMove = 1,
    CropX0Y0 = 2,
    CropX1Y0 = 3,
    CropX0Y1 = 4,
    CropX1Y1 = 5,
    CropTop = 6,
    CropBottom = 7,
    CropLeft = 8,
    CropRight = 9,
};

struct CropRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const CropRect&) const = default;
};

// The rectangle the crop settings describe: the whole canvas while no crop
// is set (width 0).
CropRect cropRectangle(int offsetX, int offsetY, int width, int height, int canvasWidth, int canvasHeight);
G3D::Rect2D toRect2D(const CropRect& r);

// Grab radius of a handle in viewport pixels, whatever the zoom.
float handleRadius(float toolHandleScale);

// The handle under a point, from the rectangle's four corners already in
// viewport space: corners before edge middles, x0y0 first, so overlapping
// handles of a small rectangle resolve the same way every time.
int hitTestCropCorners(const G3D::Vector2& x0y0, const G3D::Vector2& x1y0, const G3D::Vector2& x0y1,
                       const G3D::Vector2& x1y1, const G3D::Vector2& point, float radius);

// Shows the cursor that belongs to a handle code (0 gives the tool's own back).
void setCropCursor(CustomCursors& cursors, int handle);

// The crop rectangle after dragging `handle` of `start` by `delta` canvas
// pixels. Corners keep the start's proportions unless `freeCorner`. False
// (out untouched) when the drag cannot be measured: no handle, an empty
// start, or a delta that is not finite.
bool dragCrop(int handle, const CropRect& start, G3D::Vector2 delta, bool freeCorner, CropRect& out);

// ---- Fill

// Where the paint bucket may spread around a canvas-space point: the canvas
// (mode 0), a range centred on the point (mode 1), else nothing.
G3D::Rect2D bucketFillBounds(int boundaryMode, int canvasWidth, int canvasHeight, const G3D::Vector2& point, int rangeX,
                             int rangeY);

// ---- Gradient

struct GradientTables {
    std::array<uint8_t, 256> red{}, green{}, blue{}, alpha{};
};
// Entry 0 is colour B at opacity B, entry 255 colour A at opacity A.
void gradientTables(const G3D::Color3& a, const G3D::Color3& b, float opacityA, float opacityB, GradientTables& out);
// Table entry of a pixel along the axis from `start` (unit `dir`, 1/length
// `invLength`); a degenerate axis gives entry 0.
int gradientIndex(int px, int py, const G3D::Vector2& start, const G3D::Vector2& dir, float invLength);

// ---- Text cursor locations (graphemes) and the text model's units

// Grapheme count of a text from its positions (one byte offset per cursor
// location, and a closing -1).
int graphemeCount(const std::vector<int>& positions, const std::string& text);
// Byte offset of a cursor location; -1 when it has none.
int byteOfLocation(const std::vector<int>& positions, int location);
// UTF-16 units before a byte offset, the unit the text's style runs count;
// -1 for a byte offset of -1.
int unitOfByte(const std::string& text, int byte);
// The first cursor location at or after a byte offset: where the cursor
// goes after an insertion that ends there, even when the inserted text
// joined the grapheme before it (a combining mark).
int locationAtOrAfterByte(const std::vector<int>& positions, int byte);
// Typed text without control characters (tab kept), as valid UTF-8.
std::string typeableText(const std::string& typed);

} // namespace CanvasToolObjectRules
