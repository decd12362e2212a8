/*
 * Exercises a canvas in memory: the order and nesting of its layers, selection, naming, copying,
 * geometry and compositing. Most tests start from a new canvas, which already holds "Layer 1"
 * above "Stage", add layers by the uuid of a reference layer, and compare the flat list of labels
 * or single pixels. The quick mask lies outside that list, so tests that care about it check it
 * separately. The geometry tests paint a pixel, refresh the layer's bounding box, apply the
 * operation and look for the pixel at its computed new place.
 */
#include "Canvas.h"
#include "LayerTestUtils.h"
#include "SimpleImage.h"
#include <cstring>
#include <gtest/gtest.h>

using namespace layertest;

namespace {

// Gives the labels from top to bottom. A group comes directly before its contents, so nesting
// shows only as position and has to be checked through parent().
std::vector<std::string> labels(const Canvas& c) {
    std::vector<std::string> out;
    for (const auto& l : c.getLayers()) out.push_back(l->label());
    return out;
}

std::shared_ptr<Layer> group(const std::string& label) { return std::make_shared<Layer>(label, LayerType::Group); }

} // namespace

TEST(Canvas, NewCanvasHasLayerStageAndMask) {
    Canvas c(1920, 1080);
    EXPECT_EQ(labels(c), (std::vector<std::string>{"Layer 1", "Stage"}));
    EXPECT_EQ(c.layerCount(), 2);
    EXPECT_EQ(c.getCurrentLayer()->label(), "Layer 1");
    EXPECT_EQ(c.currentSelectedtLayerUuids().size(), 1u);
    EXPECT_TRUE(c.currentSelectedtLayerUuids().count(c.getCurrentLayerUuid()));
    EXPECT_FALSE(c.getStageLayer()->editable());
    EXPECT_EQ(c.getStageLayer(), c.getLayer(1));
    ASSERT_NE(c.getQuickMaskLayer(), nullptr);
    // The mask is a layer with a uuid of its own but is not part of the layer list, hence the
    // index -1.
    EXPECT_EQ(c.getLayerIdx(c.getQuickMaskLayer()->uuid()), -1);
    EXPECT_EQ(c.getRootLayerGroup()->label(), "root");
    EXPECT_EQ(c.getLayers()[0]->parent().lock(), c.getRootLayerGroup());
    EXPECT_EQ(c.selectionMode(), CanvasSelectionMode::None);
}

TEST(Canvas, LookupsOutOfRange) {
    Canvas c(10, 10);
    EXPECT_EQ(c.getLayer(-5), nullptr);
    EXPECT_EQ(c.getLayer(c.layerCount()), nullptr);
    EXPECT_EQ(c.getLayerIdx(""), -1);
    EXPECT_FALSE(c.hasLayer("{nope}"));
    EXPECT_TRUE(c.hasLayerViaLabel("Stage"));
    // The root group holds the top-level layers but is not listed itself, so looking up its label
    // finds nothing.
    EXPECT_EQ(c.getLayerIdxViaLabel("root"), -1);
}

TEST(Canvas, AddLayerPlacesByReference) {
    Canvas c(10, 10);
    auto top = std::make_shared<Layer>("Top");
    c.addLayer(top, "", false, false);
    EXPECT_EQ(labels(c).front(), "Top");

    auto bottom = std::make_shared<Layer>("Bottom");
    // The first flag chooses below the reference instead of above it. With the stage as reference,
    // the new layer goes under everything.
    c.addLayer(bottom, c.getStageLayer()->uuid(), true, false);
    EXPECT_EQ(labels(c).back(), "Bottom");

    auto g = group("G");
    c.addLayer(g, top->uuid(), true, false); // right below Top
    auto inner = std::make_shared<Layer>("Inner");
    // The second flag puts the layer inside the referenced group instead of beside it.
    c.addLayer(inner, g->uuid(), false, true);
    EXPECT_EQ(labels(c), (std::vector<std::string>{"Top", "G", "Inner", "Layer 1", "Stage", "Bottom"}));
    EXPECT_EQ(inner->parent().lock(), g);

    const auto before = labels(c);
    // A null layer and a layer placed relative to itself must both leave the list as it was.
    c.addLayer(nullptr, "", false, false);
    c.addLayer(top, top->uuid(), false, false);
    EXPECT_EQ(labels(c), before);
}

TEST(Canvas, ReplaceAndRemoveKeepCurrentAndSelection) {
    Canvas c(10, 10);
    const std::string current = c.getCurrentLayerUuid();
    auto fresh = std::make_shared<Layer>("Fresh");
    auto old = c.getCurrentLayer();
    c.replaceLayer(current, fresh);
    EXPECT_EQ(labels(c), (std::vector<std::string>{"Fresh", "Stage"}));
    EXPECT_TRUE(old->parent().expired());
    // Replacing a layer does not move the current uuid along. It still names the old layer, which
    // is no longer in the canvas, so a caller that wants the new one current has to set it, as
    // happens below.
    EXPECT_EQ(c.getCurrentLayerUuid(), current);
    c.replaceLayer(fresh->uuid(), nullptr); // nothing to put in its place
    EXPECT_EQ(labels(c), (std::vector<std::string>{"Fresh", "Stage"}));
    EXPECT_FALSE(fresh->parent().expired());

    c.setCurrentLayer(fresh, true);
    c.removeLayer(fresh->uuid());
    // Removal leaves the current uuid in place as well. The lookup then yields null, so code that
    // uses getCurrentLayer must be ready for that even when the uuid is not empty.
    EXPECT_EQ(c.getCurrentLayerUuid(), fresh->uuid());
    EXPECT_EQ(c.getCurrentLayer(), nullptr);
    EXPECT_EQ(labels(c), (std::vector<std::string>{"Stage"}));
}

TEST(Canvas, SelectedLayerListings) {
    Canvas c(10, 10);
    auto g = group("G");
    auto a = std::make_shared<Layer>("A");
    auto sub = group("Sub");
    auto b = std::make_shared<Layer>("B");
    c.addLayer(g, "", false, false);
    // Each layer goes in at the top of its group, so the members are added in reverse of the order
    // wanted.
    c.addLayer(b, g->uuid(), false, true);
    c.addLayer(sub, g->uuid(), false, true);
    c.addLayer(a, g->uuid(), false, true); // G: A, Sub, B
    auto s1 = std::make_shared<Layer>("S1");
    c.addLayer(s1, sub->uuid(), false, true);
    ASSERT_EQ(labels(c), (std::vector<std::string>{"G", "A", "Sub", "S1", "B", "Layer 1", "Stage"}));

    // The first call replaces the selection and the second extends it. B is chosen before G so
    // that the order of the listing cannot come from the order of selecting.
    c.setCurrentLayer(b, true);
    c.setCurrentLayer(g, false);
    // The entry already present shows that the listing appends to the vector and does not clear
    // it.
    std::vector<std::string> out{"kept"};
    c.currentSelectedtLayerUuids(out, true, Canvas::SelectLayerChildrenMode::SelectedOnly, false);
    EXPECT_EQ(out, (std::vector<std::string>{"kept", g->uuid(), b->uuid()}));

    out.clear();
    // Without canvas order the uuids come out sorted by their text.
    c.currentSelectedtLayerUuids(out, false, Canvas::SelectLayerChildrenMode::SelectedOnly, false);
    EXPECT_TRUE(std::is_sorted(out.begin(), out.end()));
    EXPECT_EQ(out.size(), 2u);

    // Breadth first below the group; B, selected and inside G, once.
    out.clear();
    c.currentSelectedtLayerUuids(out, true, Canvas::SelectLayerChildrenMode::WithChildren, false);
    EXPECT_EQ(out, (std::vector<std::string>{g->uuid(), a->uuid(), sub->uuid(), b->uuid(), s1->uuid()}));

    out.clear();
    // B is selected too, but its group G is as well, so only G is topmost.
    c.currentSelectedtLayerUuids(out, true, Canvas::SelectLayerChildrenMode::TopmostOnly, true);
    EXPECT_EQ(out, (std::vector<std::string>{g->uuid()}));
}

TEST(Canvas, NewLayerNames) {
    struct Case {
        std::vector<std::string> present;
        std::string proposed;
        bool force;
        std::string expected;
    };
    // A taken name is split into stem and trailing number, and the result is one above the highest
    // number in use with that stem: 1 and 10 give 11, while "Layers" does not count. "5" has no
    // stem and "2b" is no number, so both get " 1" appended. Force numbers a name that is still
    // free. A number too large for an int is held at 2147483647 and does not wrap.
    const std::vector<Case> cases = {
        {{"Layer 1", "Layer 2"}, "Layer 1", false, "Layer 3"},
        {{"Layer 1", "Layer 10", "Layers"}, "Layer 1", false, "Layer 11"},
        {{"Background"}, "Background", false, "Background 1"},
        {{}, "Group", true, "Group 1"},
        {{}, "Free", false, "Free"},
        {{"5"}, "5", false, "5 1"},
        {{"Layer 2b"}, "Layer 2b", false, "Layer 2b 1"},
        {{"Layer 99999999999999999999"}, "Layer 1", true, "Layer 2147483647"},
    };
    for (const Case& k : cases) {
        Canvas c(10, 10);
        // The canvas starts with "Layer 1" and "Stage". Relabelling them keeps them from affecting
        // the numbering, so only the names of the case count.
        for (const auto& l : c.getLayers()) l->setLabel("zz");
        for (const auto& p : k.present) c.addLayer(std::make_shared<Layer>(p), "", false, false);
        std::string name = k.proposed;
        c.vaildateNewLayerName(name, k.force);
        EXPECT_EQ(name, k.expected) << k.proposed;
    }
}

TEST(Canvas, CopyPairsLayersByPosition) {
    Canvas c(64, 32);
    auto g = group("G");
    c.addLayer(g, "", false, false);
    setPixel(*c.getLayer(1), 1, 1, {1, 2, 3, 4});
    // The group on top moves "Layer 1" to index 1. Making that layer current checks that the copy
    // maps its current layer by position, which matters when the copied layers get new uuids.
    c.setCurrentLayer(c.getLayer(1), true);

    for (bool keepLayerUuids : {false, true}) {
        Canvas copy(c, false, keepLayerUuids);
        EXPECT_NE(copy.uuid(), c.uuid());
        ASSERT_EQ(copy.layerCount(), c.layerCount());
        EXPECT_EQ(copy.width(), 64);
        for (int i = 0; i < c.layerCount(); ++i) {
            EXPECT_NE(copy.getLayer(i), c.getLayer(i));
            EXPECT_EQ(copy.getLayer(i)->uuid() == c.getLayer(i)->uuid(), keepLayerUuids);
        }
        EXPECT_EQ(copy.getCurrentLayer(), copy.getLayer(1));
        EXPECT_EQ(copy.getStageLayer(), copy.getLayer(copy.layerCount() - 1));
        EXPECT_EQ(copy.getQuickMaskLayer()->uuid() == c.getQuickMaskLayer()->uuid(), keepLayerUuids);
        EXPECT_EQ(copy.getLayer(1)->parent().lock(), copy.getRootLayerGroup());
        // Painting in the copy must not show in the source, so the two cannot share writable
        // pixels.
        setPixel(*copy.getLayer(1), 1, 1, {9, 9, 9, 9});
        EXPECT_EQ(pixel(*c.getLayer(1), 1, 1), (Pixel{1, 2, 3, 4}));
    }
    // The second argument is about the canvas's own uuid and is independent of the third, which
    // decides about the layer uuids.
    EXPECT_EQ(Canvas(c, true).uuid(), c.uuid());
}

TEST(Canvas, CopyFindsOrMakesAStageLayer) {
    Canvas c(10, 10);
    // The copy looks for its stage by label, so after the rename it finds none and makes a new
    // one. That one goes on top, unlike the stage added when a record is read, which goes to the
    // bottom.
    c.getStageLayer()->setLabel("Renamed");
    Canvas copy(c);
    EXPECT_EQ(copy.getStageLayer()->label(), "Stage");
    EXPECT_EQ(copy.getLayer(0), copy.getStageLayer()); // new, on top
    EXPECT_EQ(copy.layerCount(), 3);
}

TEST(Canvas, MemSize) {
    Canvas c(10, 10);
    // The quick mask is added by hand because getLayers, summed below, does not include it.
    uint64_t expected = 184 + 38 + 38 + 39 + c.getQuickMaskLayer()->memSize() + 16;
    for (const auto& l : c.getLayers()) expected += l->memSize();
    EXPECT_EQ(c.memSize(), expected);
}

TEST(CanvasGeometry, ResizeCanvasMovesByAnchor) {
    struct Case {
        int w, h;
        CanvasResizeAnchor anchor;
        int dx, dy;
    };
    // Center moves the content by half the change in size: 1000 to 2000 gives 500. For 1000 to 501
    // the half is -249.5 and the result is -250, where integer division would give -249.
    // BottomRight moves by the whole change, Up by half of it sideways only, and a value outside
    // the enum moves nothing.
    const std::vector<Case> cases = {
        {2000, 1000, CanvasResizeAnchor::Center, 500, 0},
        {501, 501, CanvasResizeAnchor::Center, -250, -250},
        {1200, 1100, CanvasResizeAnchor::BottomRight, 200, 100},
        {1200, 1100, CanvasResizeAnchor::Up, 100, 0},
        {1200, 1100, CanvasResizeAnchor(42), 0, 0},
    };
    for (const Case& k : cases) {
        Canvas c(1000, 1000);
        setPixel(*c.getLayer(0), 10, 10, {1, 1, 1, 255});
        c.getLayer(0)->generateBoundingBox();
        setPixel(*c.getQuickMaskLayer(), 10, 10, {1, 1, 1, 255});
        c.getQuickMaskLayer()->generateBoundingBox();
        c.resize(k.w, k.h, CanvasResizeMode::ResizeCanvas, k.anchor);
        EXPECT_EQ(c.width(), k.w);
        EXPECT_EQ(c.height(), k.h);
        // In the 501 case the pixel lands at -240, -240, outside the canvas, and must still be
        // there. Resizing the canvas does not cut layers.
        EXPECT_EQ(pixel(*c.getLayer(0), 10 + k.dx, 10 + k.dy)[3], 255) << int(k.anchor);
        // The mask stays where it was whatever the anchor.
        EXPECT_EQ(pixel(*c.getQuickMaskLayer(), 10, 10)[3], 255);
    }
}

TEST(CanvasGeometry, ScaleModesPickFilters) {
    Canvas c(256, 256);
    auto layer = c.getLayer(0);
    layer->fillColorLayer(0, 0, 1, 1, 255, 0, 0, 255);
    layer->generateBoundingBox();
    c.getQuickMaskLayer()->fillColorLayer(0, 0, 1, 1, 255, 0, 0, 255);
    c.getQuickMaskLayer()->generateBoundingBox();
    c.resize(512, 512, CanvasResizeMode::ScalePixelate, CanvasResizeAnchor::Center);
    // Nearest doubles the pixel (truncation also takes in the row and column
    // at -1); the mask's bicubic softens its edge instead.
    EXPECT_EQ(pixel(*layer, 1, 1), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixel(*layer, 2, 2)[3], 0);
    // With a source column of x / 2, column -1 gives -0.5 and column 1 gives 0.5. Both truncate to
    // 0, the painted column, while 2 gives 1, which is empty. The box therefore runs from -1 up
    // to, but not including, 2.
    EXPECT_EQ(layer->boundingBox(), G3D::Rect2D::xyxy(-1, -1, 2, 2));
    const int soft = pixel(*c.getQuickMaskLayer(), 2, 2)[3];
    EXPECT_GT(soft, 0);
    EXPECT_LT(soft, 255);
    EXPECT_EQ(c.width(), 512);
}

TEST(CanvasGeometry, RotateAndFlip) {
    Canvas c(1920, 1080);
    setPixel(*c.getLayer(0), 0, 0, {7, 7, 7, 255});
    c.getLayer(0)->generateBoundingBox();
    c.rotate(CanvasRotateMode::Rotate90c);
    EXPECT_EQ(c.width(), 1080);
    EXPECT_EQ(c.height(), 1920);
    // A clockwise quarter turn sends x, y to height - 1 - y, x, so the top left pixel 0, 0 of a
    // canvas 1080 high arrives at 1079, 0.
    EXPECT_EQ(pixel(*c.getLayer(0), 1079, 0)[3], 255);

    Canvas f(300, 200);
    setPixel(*f.getLayer(0), 5, 6, {7, 7, 7, 255});
    f.getLayer(0)->generateBoundingBox();
    f.rotate(CanvasRotateMode::FlipHorizontal);
    // The mirrored column is width - 1 - x, here 300 - 1 - 5 = 294. A second flip has to restore
    // both the pixel and its bounding box exactly.
    EXPECT_EQ(pixel(*f.getLayer(0), 294, 6)[3], 255);
    f.rotate(CanvasRotateMode::FlipHorizontal);
    EXPECT_EQ(pixel(*f.getLayer(0), 5, 6)[3], 255);
    EXPECT_EQ(f.getLayer(0)->boundingBox(), G3D::Rect2D::xyxy(5, 6, 6, 7));
}

TEST(CanvasGeometry, CropMovesAndOptionallyTrims) {
    for (bool cropPixels : {false, true}) {
        Canvas c(500, 500);
        auto l = c.getLayer(0);
        setPixel(*l, 15, 25, {1, 1, 1, 255});
        setPixel(*l, 300, 300, {1, 1, 1, 255});
        l->generateBoundingBox();
        setPixel(*c.getQuickMaskLayer(), 15, 25, {1, 1, 1, 255});
        c.getQuickMaskLayer()->generateBoundingBox();
        // The crop corner becomes the origin, so 15, 25 moves to 5, 5, for the mask as well. The
        // pixel at 300, 300 moves to 290, 280, outside the new 100 by 50 area, and is erased only
        // when cropPixels is set.
        c.crop(10, 20, 100, 50, cropPixels);
        EXPECT_EQ(pixel(*l, 5, 5)[3], 255);
        EXPECT_EQ(pixel(*c.getQuickMaskLayer(), 5, 5)[3], 255);
        EXPECT_EQ(pixel(*l, 290, 280)[3], cropPixels ? 0 : 255);
        EXPECT_EQ(c.width(), 100);
        EXPECT_EQ(c.height(), 50);
    }
}

TEST(CanvasCompositing, FlattenHonoursStageFlagsAndVisibility) {
    Canvas c(4, 4);
    c.getLayer(0)->fillColorLayer(0, 0, 1, 1, 255, 0, 0, 255);
    c.getStageLayer()->fillColorLayer(0, 0, 2, 1, 0, 0, 255, 255);
    auto g = group("G");
    c.addLayer(g, "", false, false);
    auto hidden = std::make_shared<Layer>("H");
    // Green covers the whole canvas from the top, so if the invisible group failed to hide its
    // member, every expected colour below would be wrong.
    hidden->fillColorLayer(0, 0, 4, 4, 0, 255, 0, 255);
    c.addLayer(hidden, g->uuid(), false, true);
    g->setVisible(false);
    for (auto& l : c.getLayers()) l->generateBoundingBox();

    struct Case {
        bool excludeStage, stageOnly;
        Pixel at0, at1;
    };
    // Red covers only column 0 and the stage's blue columns 0 and 1, so column 1 tells whether the
    // stage took part. Setting both flags gives the same picture as setting neither.
    const std::vector<Case> cases = {
        {false, false, {255, 0, 0, 255}, {0, 0, 255, 255}},
        {true, false, {255, 0, 0, 255}, {10, 20, 30, 0}},
        {false, true, {0, 0, 255, 255}, {0, 0, 255, 255}},
        {true, true, {255, 0, 0, 255}, {0, 0, 255, 255}},
    };
    for (const Case& k : cases) {
        // The small addition keeps each component just above its whole number, 10.0255 for the
        // first, so that conversion to a byte gives 10 even if it truncates. With transparency on,
        // empty pixels carry this colour with alpha 0.
        auto flat = c.compositedImage(true, G3D::Color3(10 / 255.0f + 1e-4f, 20 / 255.0f + 1e-4f, 30 / 255.0f + 1e-4f),
                                      k.excludeStage, k.stageOnly, true);
        EXPECT_EQ(flat->label(), "Flattened Layer");
        EXPECT_EQ(pixel(*flat, 0, 0), k.at0);
        EXPECT_EQ(pixel(*flat, 1, 0), k.at1);
        EXPECT_EQ(pixel(*flat, 3, 3), (Pixel{10, 20, 30, 0}));
    }
    auto opaque = c.compositedImage(false, G3D::Color3(1, 1, 1), true, true, true);
    EXPECT_EQ(pixel(*opaque, 3, 3), (Pixel{255, 255, 255, 255}));
}

TEST(CanvasCompositing, GetPixel) {
    Canvas c(4, 4);
    unsigned char rgba[4] = {9, 9, 9, 9};
    // Where no layer has a pixel, the output is set to zeros, so the 9s put in beforehand must not
    // survive.
    c.getPixel(100, 100, rgba);
    EXPECT_EQ((Pixel{rgba[0], rgba[1], rgba[2], rgba[3]}), (Pixel{0, 0, 0, 0}));
    setPixel(*c.getLayer(0), -1, -1, {12, 34, 56, 255});
    c.getPixel(-1, -1, rgba);
    EXPECT_EQ((Pixel{rgba[0], rgba[1], rgba[2], rgba[3]}), (Pixel{12, 34, 56, 255}));
    auto g = group("G");
    c.addLayer(g, "", false, false);
    auto top = std::make_shared<Layer>("T");
    setPixel(*top, -1, -1, {255, 255, 255, 255});
    c.addLayer(top, g->uuid(), false, true);
    g->setVisible(false);
    // T is visible itself, but its group is not, so the pixel comes from the layer beneath.
    // Coordinates outside the canvas are read like others.
    c.getPixel(-1, -1, rgba);
    EXPECT_EQ(rgba[0], 12);
}

// A picture of the canvas is made a row of tiles at a time: each of its
// pixels is the mean of the canvas pixels it covers, across the rows' seams,
// and at the canvas's own size it is the composite itself.
TEST(Canvas, PictureIsTheMeanOfTheCompositeItCovers) {
    Canvas c(300, 300);
    // Black over the middle left ninth, across the seam at row 128; black
    // over half of the bottom right ninth, across the seam at row 256.
    auto left = std::make_shared<Layer>("Left");
    left->fillColorLayer(0, 100, 100, 200, 0, 0, 0, 255);
    auto corner = std::make_shared<Layer>("Corner");
    corner->fillColorLayer(200, 250, 300, 300, 0, 0, 0, 255);
    c.addLayer(left, "", false, false);
    c.addLayer(corner, "", false, false);
    const G3D::Color3 white(1, 1, 1);
    std::shared_ptr<SimpleImage> ninths = c.compositedPicture(3, 3, white);
    ASSERT_TRUE(ninths);
    ASSERT_EQ(ninths->width, 3);
    ASSERT_EQ(ninths->height, 3);
    // Each picture pixel covers 100 by 100 canvas pixels. The corner layer blackens rows 250 to
    // 299 of the last one, half of it, and the mean of 127.5 is rounded to 128.
    const int want[3][3] = {{255, 255, 255}, {0, 255, 255}, {255, 255, 128}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            const unsigned char* p = ninths->data + (y * 3 + x) * 4;
            EXPECT_EQ(int(p[0]), want[y][x]) << x << "," << y;
            EXPECT_EQ(int(p[3]), 255);
        }

    std::shared_ptr<SimpleImage> whole = c.compositedPicture(300, 300, white);
    std::shared_ptr<Layer> flat = c.compositedImage(false, white, false, false, true);
    ASSERT_TRUE(whole);
    ASSERT_TRUE(flat);
    // Mismatches are counted so that a failure reports one number and not up to 90000 messages. A
    // missing pixel in the composite counts as wrong.
    int wrong = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x) {
            const unsigned char* a = whole->data + (y * 300 + x) * 4;
            const unsigned char* b = flat->getPixel(x, y);
            if (!b || std::memcmp(a, b, 4) != 0) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    // A picture with a side of zero yields null.
    EXPECT_FALSE(c.compositedPicture(0, 3, white));
}
