#pragma once
#include "QuillAppExport.h"
#include <QRect>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace G3D {
class Rect2D;
}
class Canvas;
class DrawSkiaStyle;
class Layer;
class QPainter;

// How the list draws: one layout, the layer list's.
enum class CanvasLayersDrawStyle : int32_t { List = 0 };
// The look of one row.
enum class CanvasLayersStyle : int32_t { Normal = 0, Selected = 1, Current = 2 };
// What lies under a point of a row.
enum class CanvasLayersElement : int32_t {
    None = 0,
    Row = 1,
    Label = 2,
    Lock = 3,
    Visibility = 4,
    Expand = 5,
    Text = 6
};

// The rows of a canvas's layer list, drawn with QPainter: one 40-pixel row
// per shown layer, the layer tree depth first with the children of collapsed
// groups left out, each row indented by its depth (the label of a layer with
// d ancestors up to the root starts at 45 + 20 d). Left to right a row holds
// the visibility eye, the lock, the group's expand arrow, the label and, at
// the right end, the thumbnail (the text part of a text layer). The same
// geometry answers hit tests and drop places, so what is drawn is what is
// hit.
class QUILLAPP_API DrawSkiaCanvasLayers {
public:
    static constexpr int rowHeight = 40;

    struct Row {
        std::shared_ptr<Layer> layer;
        int depth = 1;
    };
    // The shown rows under the root, top first.
    static void visibleRows(const std::shared_ptr<Layer>& root, std::vector<Row>& rows);
    // Ancestors up to and including the root: 1 for a top-level layer.
    static int depthOf(const Layer& layer);

    // Where the parts of a row lie, for a row `width` wide whose left is 0.
    static int labelX(int depth) { return 45 + 20 * depth; }
    static QRect visibilityRect() { return QRect(0, 0, 24, rowHeight); }
    static QRect lockRect() { return QRect(24, 0, 20, rowHeight); }
    static QRect expandRect(int depth) { return QRect(labelX(depth) - 20, 0, 20, rowHeight); }
    static QRect thumbnailRect(int width) { return QRect(width - 56, 5, 50, 30); }
    static QRect labelRect(int depth, int width);
    // The element at (x, y) of a row of that layer (y from the row's top).
    static CanvasLayersElement elementAt(const Layer& layer, int depth, int width, int x, int y);

    DrawSkiaCanvasLayers();
    virtual ~DrawSkiaCanvasLayers();

    // Draws the rows that fall inside 0..height, the first row's top at y;
    // afterwards y is the bottom of the last row. The painter's transform
    // maps list pixels to the target (scaled by the pixel ratio).
    void draw(QPainter* painter, CanvasLayersDrawStyle drawStyle, const DrawSkiaStyle& style, const Canvas* canvas,
              const std::shared_ptr<Layer>& root, int width, int height, int x0, int& y, float ratio, bool flag);
    // One row of the layer at (x, y).
    void drawLayer(QPainter* painter, CanvasLayersDrawStyle drawStyle, CanvasLayersStyle layersStyle,
                   const DrawSkiaStyle& style, const std::shared_ptr<Layer>& layer, int width, int x, int y,
                   float ratio);
    // The element under (x, yPoint) for rows starting at y (the scrolled top)
    // in a list 0..height high; uuid is the row's layer (empty for None) and
    // y is left at that row's top.
    CanvasLayersElement currentLayerElement(const Canvas* canvas, const std::shared_ptr<Layer>& root,
                                            CanvasLayersDrawStyle drawStyle, int width, int height, int x0, int& y,
                                            int x, int yPoint, std::string& uuid, bool flag);
    // The drop place under the point: above a row (its top quarter, or top
    // half for a layer), into a group (the rest of its row; an open group's
    // bottom too, which is where its first child goes), below a row, or
    // below the last top-level layer under the rows. `after` places below
    // the target, `intoGroup` at the top of the target group. False without
    // rows.
    bool dragLayerRect(G3D::Rect2D& rect, std::string& targetUuid, bool& intoGroup, bool& after, const Canvas* canvas,
                       const std::shared_ptr<Layer>& root, CanvasLayersDrawStyle drawStyle, int width, int x0, int& y,
                       int x, int yPoint, bool flag);
    // The top of the layer's row when the list is not scrolled; a layer in
    // a collapsed group gives its shown ancestor's row, an unknown one 0.
    int layerYOffset(const Canvas* canvas, const std::string& uuid, CanvasLayersDrawStyle drawStyle, bool flag);
    int layerVisibleCount(const Canvas* canvas, bool flag);
};
