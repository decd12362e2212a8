// The layer list's rows: which layers show, where each part of a row lies,
// where drops land, and a drawing of the 30-layer tree checked row by row.
#include "DrawSkiaCanvasLayers.h"
#include "DrawSkiaStyle.h"
#include "LayerTree.h"
#include "G3D/Rect2D.h"
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using Element = CanvasLayersElement;

class CanvasLayersRowsTest : public ::testing::Test {
protected:
    quilltest::LayerTree tree;
    DrawSkiaCanvasLayers renderer;
    std::shared_ptr<Layer>& root() { return tree.canvas->getRootLayerGroup(); }
    static int row(const std::string& label) {
        const auto rows = quilltest::LayerTree::shownRows();
        return int(std::find(rows.begin(), rows.end(), label) - rows.begin());
    }
};

TEST_F(CanvasLayersRowsTest, RowsFollowTheTreeAndLeaveOutClosedGroups) {
    std::vector<DrawSkiaCanvasLayers::Row> rows;
    DrawSkiaCanvasLayers::visibleRows(root(), rows);
    std::vector<std::string> labels;
    for (const auto& r : rows) labels.push_back(r.layer->label());
    EXPECT_EQ(labels, quilltest::LayerTree::shownRows());
    EXPECT_EQ(tree.canvas->layerCount(), 30);
    EXPECT_EQ(renderer.layerVisibleCount(tree.canvas, true), 27);
    for (const auto& r : rows) EXPECT_EQ(r.depth, DrawSkiaCanvasLayers::depthOf(*r.layer)) << r.layer->label();
    EXPECT_EQ(rows[size_t(row("Ink"))].depth, 1);
    EXPECT_EQ(rows[size_t(row("Villain"))].depth, 2);
    EXPECT_EQ(rows[size_t(row("Crowd 3"))].depth, 3);

    tree.layer("Characters")->setGroupExpand(false);
    EXPECT_EQ(renderer.layerVisibleCount(tree.canvas, false), 27 - 10);
}

TEST_F(CanvasLayersRowsTest, RowOffsetsAgreeWithTheRows) {
    EXPECT_EQ(renderer.layerYOffset(tree.canvas, tree.uuid("Rough"), CanvasLayersDrawStyle::List, true), 0);
    EXPECT_EQ(renderer.layerYOffset(tree.canvas, tree.uuid("Tree 2"), CanvasLayersDrawStyle::List, true),
              40 * row("Tree 2"));
    EXPECT_EQ(renderer.layerYOffset(tree.canvas, tree.uuid("Prop 2"), CanvasLayersDrawStyle::List, true),
              40 * row("Props"))
        << "a layer in a closed group: its group's row";
    EXPECT_EQ(renderer.layerYOffset(tree.canvas, "no such layer", CanvasLayersDrawStyle::List, true), 0);
    EXPECT_EQ(renderer.layerYOffset(nullptr, tree.uuid("Ink"), CanvasLayersDrawStyle::List, true), 0);
    EXPECT_EQ(renderer.layerVisibleCount(nullptr, true), 0);
}

TEST_F(CanvasLayersRowsTest, HitTestsFindTheRowAndItsPart) {
    const int width = 285; // a 300-pixel list less its scroll bar
    const int scroll = 100;
    struct Case {
        int x, y;
        Element element;
        std::string label;
        int rowTop;
    } cases[] = {
        // Rough's row is 0..40 unscrolled, -100..-60 here; Ink's 20..60.
        {10, 30, Element::Visibility, "Ink", 20},
        {30, 30, Element::Lock, "Ink", 20},
        {50, 30, Element::Row, "Ink", 20},   // no arrow slot for a layer
        {70, 30, Element::Label, "Ink", 20}, // label at 45 + 20 x 1
        {250, 30, Element::Row, "Ink", 20},  // the thumbnail of a plain layer
        {50, 70, Element::Expand, "Characters", 60},
        {70, 70, Element::Label, "Characters", 60},
        {70, 19, Element::Label, "Notes", -20}, // a row scrolled half out
        {60, 190, Element::Row, "Crowd", 180},  // depth 2: arrow slot 65..85, label from 85
        {84, 190, Element::Expand, "Crowd", 180},
        {85, 190, Element::Label, "Crowd", 180},
        {100, 230, Element::Row, "Crowd 1", 220}, // depth 3, not a group: no arrow; label from 105
        {105, 230, Element::Label, "Crowd 1", 220},
        {250, 510, Element::Text, "Caption", 500}, // the text part of a text layer
        {200, 510, Element::Label, "Caption", 500},
        {0, 40 * 26 - 100 + 39, Element::Visibility, "Stage", 40 * 26 - 100},
        {width, 30, Element::None, "Ink", 20},     // past the row's right end
        {10, 40 * 27 - 100, Element::None, "", 0}, // below the last row
        {10, -1, Element::None, "", 0},            // outside the list
        {10, 1000, Element::None, "", 0},          // past the list's height
    };
    for (const Case& c : cases) {
        int y = -scroll;
        std::string uuid = "stale";
        const Element element = renderer.currentLayerElement(tree.canvas, root(), CanvasLayersDrawStyle::List, width,
                                                             1000, 0, y, c.x, c.y, uuid, false);
        EXPECT_EQ(element, c.element) << c.x << "," << c.y;
        EXPECT_EQ(uuid, c.element == Element::None ? std::string() : tree.uuid(c.label)) << c.x << "," << c.y;
        if (c.element != Element::None) {
            EXPECT_EQ(y, c.rowTop) << c.x << "," << c.y;
        }
    }
    int y = 0;
    std::string uuid;
    EXPECT_EQ(renderer.currentLayerElement(nullptr, root(), CanvasLayersDrawStyle::List, width, 400, 0, y, 10, 10, uuid,
                                           false),
              Element::None);
}

TEST_F(CanvasLayersRowsTest, DropPlacesAboveIntoAndBelowRows) {
    struct Case {
        int y;
        std::string target;
        bool intoGroup, after;
        G3D::Rect2D rect;
    } cases[] = {
        {5, "Rough", false, false, G3D::Rect2D::xywh(45, -2, 255, 4)},         // top half: above
        {25, "Rough", false, true, G3D::Rect2D::xywh(45, 38, 255, 4)},         // bottom half: below
        {165, "Characters", false, false, G3D::Rect2D::xywh(45, 158, 255, 4)}, // a group's top quarter
        {170, "Characters", true, false, G3D::Rect2D::xywh(0, 160, 300, 40)},  // the rest of an open group
        {199, "Characters", true, false, G3D::Rect2D::xywh(0, 160, 300, 40)},
        {40 * 14 + 20, "Props", true, false, G3D::Rect2D::xywh(0, 560, 300, 40)}, // a closed group's middle
        {40 * 14 + 35, "Props", false, true, G3D::Rect2D::xywh(65, 598, 235, 4)}, // its bottom quarter: below it
        {40 * 10 + 30, "Crowd 3", false, true, G3D::Rect2D::xywh(85, 438, 215, 4)},
        {40 * 27 + 5, "Stage", false, true, G3D::Rect2D::xywh(45, 1078, 255, 4)}, // under every row
    };
    for (const Case& c : cases) {
        G3D::Rect2D rect;
        std::string target;
        bool intoGroup = !c.intoGroup, after = !c.after;
        int y = 0;
        ASSERT_TRUE(renderer.dragLayerRect(rect, target, intoGroup, after, tree.canvas, root(),
                                           CanvasLayersDrawStyle::List, 300, 0, y, 10, c.y, false));
        EXPECT_EQ(target, tree.uuid(c.target)) << c.y;
        EXPECT_EQ(intoGroup, c.intoGroup) << c.y;
        EXPECT_EQ(after, c.after) << c.y;
        EXPECT_EQ(rect, c.rect) << c.y << ": " << rect.x0() << "," << rect.y0() << " " << rect.width() << "x"
                                << rect.height();
    }
    Canvas empty;
    G3D::Rect2D rect;
    std::string target;
    bool intoGroup = false, after = false;
    int y = 0;
    EXPECT_FALSE(renderer.dragLayerRect(rect, target, intoGroup, after, &empty, empty.getRootLayerGroup(),
                                        CanvasLayersDrawStyle::List, 300, 0, y, 10, 10, false));
}

// The whole tree drawn as the list draws it, then read back row by row: each
// row's band, its separator, where its label starts, its eye and its arrow.
TEST_F(CanvasLayersRowsTest, DrawnRowsSitWhereTheHitTestsFindThem) {
    const int width = 285;
    const int rows = 27;
    DrawSkiaStyle style;
    QImage image(width, rows * 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    int y = 0;
    renderer.draw(&painter, CanvasLayersDrawStyle::List, style, tree.canvas, root(), width, image.height(), 0, y, 1.0f,
                  false);
    painter.end();
    EXPECT_EQ(y, rows * 40) << "y ends at the bottom of the last row";
    if (std::getenv("QUILL_KEEP_TEST_FILES")) image.save("layer-rows.png");

    const auto labels = quilltest::LayerTree::shownRows();
    for (int r = 0; r < rows; ++r) {
        std::shared_ptr<Layer> layer = tree.layer(labels[size_t(r)]);
        ASSERT_TRUE(layer);
        const int top = r * 40;
        const int depth = DrawSkiaCanvasLayers::depthOf(*layer);
        const QRgb band = image.pixel(42, top + 2);
        const QRgb expectedBand = layer->label() == "Hero"      ? qRgb(72, 92, 124)
                                  : layer->label() == "Villain" ? qRgb(58, 68, 86)
                                                                : style.backgroundColor().rgb();
        EXPECT_EQ(band, expectedBand) << labels[size_t(r)];
        for (int x = 0; x < width; x += 7)
            ASSERT_EQ(image.pixel(x, top + 39), style.alternateBandColor().rgb()) << "separator of row " << r;

        // The label's first inked column lies at 45 + 20 d (a glyph's side
        // bearing allows a pixel or two).
        const int from = layer->type() == LayerType::Group ? DrawSkiaCanvasLayers::labelX(depth)
                                                           : DrawSkiaCanvasLayers::labelX(depth) - 20;
        int firstInk = -1;
        for (int x = from; x < width - 60 && firstInk < 0; ++x)
            for (int yy = top + 8; yy < top + 32; ++yy)
                if (image.pixel(x, yy) != band) {
                    firstInk = x;
                    break;
                }
        EXPECT_GE(firstInk, DrawSkiaCanvasLayers::labelX(depth)) << labels[size_t(r)];
        EXPECT_LE(firstInk, DrawSkiaCanvasLayers::labelX(depth) + 3) << labels[size_t(r)];

        // An open eye is ink across the middle of its box; a hidden layer's
        // is a short faint dash.
        int eyeInk = 0;
        for (int x = 0; x < 24; ++x)
            for (int yy = top + 12; yy < top + 28; ++yy)
                if (qGray(image.pixel(x, yy)) > qGray(band) + 60) ++eyeInk;
        if (layer->visible())
            EXPECT_GT(eyeInk, 20) << labels[size_t(r)];
        else
            EXPECT_EQ(eyeInk, 0) << labels[size_t(r)];

        // Only groups have ink in the arrow slot.
        int arrowInk = 0;
        const QRect arrow = DrawSkiaCanvasLayers::expandRect(depth).translated(0, top);
        for (int x = arrow.left(); x <= arrow.right(); ++x)
            for (int yy = arrow.top() + 5; yy < arrow.bottom() - 5; ++yy)
                if (image.pixel(x, yy) != band) ++arrowInk;
        if (layer->type() == LayerType::Group)
            EXPECT_GT(arrowInk, 15) << labels[size_t(r)];
        else
            EXPECT_EQ(arrowInk, 0) << labels[size_t(r)];
    }
}
