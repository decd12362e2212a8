/*
 * Checks Layer in memory: defaults, copies, the group tree, tile lookup, bounds, compositing and
 * import from an image. Most cases paint through the layertest helpers, which address pixels by
 * layer coordinates, and then read back pixels, tiles or boxes. Pixels live in tiles of 128 by 128
 * with four bytes each, held in a map whose key packs a signed column and row, so many cases sit
 * on tile edges, negative coordinates or map entries that hold null. Paths and world values are
 * read from a leaf upward, so the tree case links parents after filling the child lists.
 */
#include "Canvas.h"
#include "Layer.h"
#include "LayerTestUtils.h"
#include "LayerText.h"
#include "SimpleImage.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>

using namespace layertest;

TEST(Layer, NewLayerDefaults) {
    Layer l;
    EXPECT_EQ(l.label(), "Untitled Layer");
    EXPECT_EQ(l.type(), LayerType::Bitmap);
    // The usual UUID text has 32 hex digits and 4 hyphens; the two braces bring it to 38. The
    // memory size case at the end counts these same 38 characters.
    ASSERT_EQ(l.uuid().size(), 38u);
    EXPECT_EQ(l.uuid().front(), '{');
    EXPECT_EQ(l.uuid().back(), '}');
    EXPECT_EQ(l.opacity(), 1.0f);
    EXPECT_TRUE(l.visible());
    EXPECT_TRUE(l.editable());
    EXPECT_TRUE(l.groupExpand());
    EXPECT_TRUE(l.boundingBox().isEmpty());
    EXPECT_EQ(l.tileCount(), 0);
    EXPECT_EQ(l.layerText(), nullptr);
    EXPECT_NE(Layer().uuid(), l.uuid());
}

TEST(Layer, NamesOfTypesAndBlendModes) {
    std::string s = "keep";
    Layer l("x", LayerType::Group);
    l.type(s);
    EXPECT_EQ(s, "Group");
    // The name is compared letter by letter, so a changed spelling fails here. Value 18 then
    // leaves the previous text in s, which means a caller must set the string beforehand to notice
    // a mode without a name.
    l.setBlendType(LayerBlendType(17));
    l.blendType(s);
    EXPECT_EQ(s, "Substract");
    l.setBlendType(LayerBlendType(18));
    l.blendType(s);
    EXPECT_EQ(s, "Substract"); // no name: left as it was
}

TEST(Layer, SetTypeTextCreatesContentOnce) {
    Layer l;
    l.setType(LayerType::Text);
    auto text = l.layerText();
    ASSERT_NE(text, nullptr);
    // Setting the same type again must keep the existing text object, or text already typed into
    // the layer would be lost.
    l.setType(LayerType::Text);
    EXPECT_EQ(l.layerText(), text);
    EXPECT_NE(Layer("t", LayerType::Text).layerText(), nullptr);
}

TEST(Layer, CopyIsDeepForTilesAndFollowsFlagsForChildren) {
    auto group = std::make_shared<Layer>("G", LayerType::Group);
    auto child = std::make_shared<Layer>("A");
    group->children().push_back(child);
    group->children().push_back(nullptr);
    setPixel(*group, 3, 3, {1, 2, 3, 255});

    // With default flags the copy gets a new uuid and its own tiles, but its child list points to
    // the same child objects. Writing to the copy's tile therefore leaves the group's pixel alone,
    // while a change to the child would show in both.
    Layer shallow(*group);
    EXPECT_NE(shallow.uuid(), group->uuid());
    ASSERT_EQ(shallow.children().size(), 1u); // null children dropped
    EXPECT_EQ(shallow.children()[0], child);
    setPixel(shallow, 3, 3, {9, 9, 9, 9});
    EXPECT_EQ(pixel(*group, 3, 3), (Pixel{1, 2, 3, 255}));

    // With both flags set the group's uuid is kept and the child is cloned, keeping its uuid too.
    // Two live layers then carry one uuid, so a lookup by uuid could meet either.
    Layer deep(*group, true, true);
    EXPECT_EQ(deep.uuid(), group->uuid());
    ASSERT_EQ(deep.children().size(), 1u);
    EXPECT_NE(deep.children()[0], child);
    EXPECT_EQ(deep.children()[0]->uuid(), child->uuid());
    EXPECT_EQ(deep.getTile(0, 0)->stamp, group->getTile(0, 0)->stamp);
}

// Fill opacity is one more opacity under the modes that do not take it
// inside, and behind; under those that do, no fill leaves what is below as
// it was, whatever the source. Copies draw as the layer does.
TEST(Layer, FillOpacityIsAnOpacityOrWorksInsideTheMode) {
    const Pixel backdrop = {120, 60, 200, 180}, source = {30, 220, 140, 200};
    struct Plain {
        LayerBlendType mode;
        bool behind;
    } plain[] = {{LayerBlendType::Normal, false}, {LayerBlendType::Multiply, false},
                 {LayerBlendType::Screen, false}, {LayerBlendType::HardMix, false},
                 {LayerBlendType::Normal, true},  {LayerBlendType::LinearLight, true}};
    // LinearLight stands in both lists because the direction matters: painted behind, its fill is
    // a plain opacity; painted in front, the fill works inside the mode.
    for (const Plain& c : plain) {
        SCOPED_TRACE(std::string(BlendModes::name(c.mode)) + (c.behind ? " behind" : ""));
        auto filled = solidLayer(0, 0, 2, 1, source);
        filled->setFillOpacity(0.5f);
        auto withFill = solidLayer(0, 0, 2, 1, backdrop), withOpacity = solidLayer(0, 0, 2, 1, backdrop);
        // The fill multiplies the opacity passed in: 0.5 * 0.8 = 0.4, which is what the unfilled
        // layer gets on the next line. The results must match exactly, not just within rounding.
        withFill->compositeLayer(filled, c.behind, 0.8f, c.mode);
        withOpacity->compositeLayer(solidLayer(0, 0, 2, 1, source), c.behind, 0.4f, c.mode);
        EXPECT_EQ(pixel(*withFill, 0, 0), pixel(*withOpacity, 0, 0));
    }
    const LayerBlendType inside[] = {LayerBlendType::ColorBurn,   LayerBlendType::LinearBurn,
                                     LayerBlendType::ColorDodge,  LayerBlendType::VividLight,
                                     LayerBlendType::LinearLight, LayerBlendType::Difference};
    for (LayerBlendType mode : inside) {
        SCOPED_TRACE(BlendModes::name(mode));
        // Channels at 0 and 255 are the ends where dodge and burn formulas would divide by zero,
        // and the last source is partly transparent as well.
        for (const Pixel& s : {Pixel{30, 220, 140, 255}, Pixel{255, 0, 128, 255}, Pixel{0, 255, 255, 120}}) {
            auto none = solidLayer(0, 0, 2, 1, s);
            none->setFillOpacity(0.0f);
            const Layer copy(*none);
            EXPECT_EQ(copy.fillOpacity(), 0.0f);
            // The target is one pixel wide and the source two, so (0, 0) tests an opaque backdrop
            // and (1, 0) tests one with nothing below.
            auto target = solidLayer(0, 0, 1, 1, {120, 60, 200, 255});
            target->compositeLayer(none, false, 1.0f, mode);
            const Pixel p = pixel(*target, 0, 0);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[size_t(k)], (Pixel{120, 60, 200, 255})[size_t(k)], 1);
            EXPECT_GE(p[3], 254);
            EXPECT_EQ(pixel(*target, 1, 0)[3], 0) << "nothing covers what was transparent";
        }
    }
}

TEST(Layer, CopyOfTextLayerOwnsItsText) {
    Layer t("t", LayerType::Text);
    // The two text pointers must differ, since a shared object would let an edit in one layer
    // appear in the other.
    Layer c(t);
    ASSERT_NE(c.layerText(), nullptr);
    EXPECT_NE(c.layerText(), t.layerText());
}

TEST(Layer, HierarchyCountsAndWorldValues) {
    auto root = std::make_shared<Layer>("root", LayerType::Group);
    auto b = std::make_shared<Layer>("B", LayerType::Group);
    auto a = std::make_shared<Layer>("A", LayerType::Group);
    auto leaf = std::make_shared<Layer>("L");
    auto x = std::make_shared<Layer>("X"), y = std::make_shared<Layer>("Y");
    root->children() = {b};
    b->children() = {a, x};
    a->children() = {leaf, y};
    // Filling children() by hand is not enough for the upward reads below; this call links each
    // layer to its parent. The tree is root > B > (A > (L, Y), X).
    Layer::updateParents(root);

    // Without groups the count under B is L, Y and X; with them A is added. B itself is not
    // counted in either case.
    EXPECT_EQ(b->countChildren(false), 3);
    EXPECT_EQ(b->countChildren(true), 4);
    // The separator is two backslash characters, written as four in the literal. The path leaves
    // out the tree's root.
    EXPECT_EQ(leaf->hierarchyLabel(), "B\\\\A\\\\L");
    EXPECT_EQ(x->hierarchyLabel(), "B\\\\X");
    EXPECT_TRUE(root->isChild(leaf, true));
    EXPECT_FALSE(root->isChild(leaf, false));
    EXPECT_FALSE(root->isChild(nullptr, true));

    a->setOpacity(0.5f);
    leaf->setOpacity(0.5f);
    // World opacity is the product along the path: 0.5 for L times 0.5 for A, with B and root
    // still at 1. Visibility and editability instead fail as soon as one ancestor is switched off,
    // as B shows below.
    EXPECT_FLOAT_EQ(leaf->worldOpacity(), 0.25f);
    EXPECT_TRUE(leaf->worldVisible());
    b->setVisible(false);
    EXPECT_FALSE(leaf->worldVisible());
    b->setEditable(false);
    EXPECT_FALSE(leaf->worldEditable());

    std::shared_ptr<Layer> gone = a;
    b->removeChild(gone);
    EXPECT_EQ(b->children().size(), 1u);
    // The orphan outlives the local pointer to its parent. Building its path afterwards must still
    // work and gives just its own label.
    auto orphan = std::make_shared<Layer>("O");
    {
        auto p = std::make_shared<Layer>("P", LayerType::Group);
        orphan->setParent(p);
    }
    EXPECT_EQ(orphan->hierarchyLabel(), "O");

    // Only the tree's own root ends the path: a group the user labelled
    // "root" is part of it.
    auto user = std::make_shared<Layer>("root", LayerType::Group);
    auto inner = std::make_shared<Layer>("I");
    root->children().push_back(user);
    user->children() = {inner};
    // Parents are linked again because the new group and its child were added after the first
    // call.
    Layer::updateParents(root);
    EXPECT_EQ(inner->hierarchyLabel(), "root\\\\I");
}

TEST(Layer, RectTilesIncludeTheEdgePastTheRectangle) {
    struct Case {
        int x, y, w, h;
        std::vector<std::pair<int, int>> expected;
    };
    // The far edge x + w counts as inside: 0 + 128 falls in column 1, so a rectangle that fills
    // one tile names four. On the negative side, x = -128 also brings in column -2, although that
    // pixel lies in column -1. Callers get a superset and must accept tiles the rectangle does not
    // touch.
    const std::vector<Case> cases = {
        {0, 0, 128, 128, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {-128, 0, 1, 1, {{-2, 0}, {-1, 0}}},
        {5, 5, 10, 10, {{0, 0}}},
    };
    for (const Case& c : cases) {
        std::unordered_set<int> keys;
        Layer::getRectTiles(keys, c.x, c.y, c.w, c.h);
        std::unordered_set<int> want;
        for (auto [tx, ty] : c.expected) want.insert(TileUtils::makeKey(tx, ty));
        EXPECT_EQ(keys, want) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
    std::unordered_set<int> keys;
    Layer::getRectTiles(keys, G3D::Rect2D::inf());
    EXPECT_TRUE(keys.empty()); // an unbounded rectangle names no finite set
}

TEST(Layer, PixelAccessAcrossNegativeTiles) {
    Layer l;
    EXPECT_EQ(l.getPixel(-1, -1), nullptr);
    EXPECT_EQ(l.getPixel(-1, -1, false, false), nullptr);
    setPixel(l, -1, -1, {1, 2, 3, 4});
    auto t = l.getTile(-1, -1);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->empty);
    // Pixel -1 is the last one of tile -1, so its local position is (127, 127). The alpha offset
    // is (127 * 128 + 127) * 4 + 3 = 65535, the tile's final byte.
    EXPECT_EQ(t->pixels[(127 * 128 + 127) * 4 + 3], 4);
    EXPECT_EQ(l.tileStampCounter(), 1);

    // The 0xee filling exposes bytes the call leaves unwritten. A row is 3 * 4 = 12 bytes, so (-1,
    // -1) starts at byte 4. The rectangle touches four tiles of which one exists, and 24 bytes
    // less the 4 of the set pixel leaves 20 zeros.
    std::vector<uint8_t> rect(3 * 2 * 4, 0xee);
    l.getPixelRect(rect.data(), -2, -1, 3, 2);
    EXPECT_EQ(rect[4 + 0], 1);  // (-1, -1)
    EXPECT_EQ(rect[8 + 3], 0);  // (0, -1): no tile there
    EXPECT_EQ(rect[12 + 3], 0); // (-2, 0)
    // Every byte is written: the one pixel, zero elsewhere, and zero past
    // the last tile a key can name.
    EXPECT_EQ(std::count(rect.begin(), rect.end(), 0), 20);
    std::vector<uint8_t> far(8 * 2 * 4, 0xee);
    // Column 32767 ends just before x = 4194304. The read starts four pixels short of that, so
    // half of each row lies beyond any column a key can hold.
    l.getPixelRect(far.data(), 32768 * 128 - 4, -1, 8, 2);
    EXPECT_EQ(std::count(far.begin(), far.end(), 0), 64);
}

TEST(Layer, BoundingBoxFromPixels) {
    Layer l;
    // An alpha of 1 is enough to count. The box excludes its far edges, so the single pixel (200,
    // 5) spans 200 to 201 and 5 to 6.
    setPixel(l, 200, 5, {0, 0, 0, 1});
    l.generateBoundingBox();
    EXPECT_EQ(l.boundingBox(), G3D::Rect2D::xyxy(200, 5, 201, 6));

    setPixel(l, -300, 700, {0, 0, 0, 255});
    l.generateBoundingBox();
    EXPECT_EQ(l.boundingBox(), G3D::Rect2D::xyxy(-300, 5, 201, 701));

    // Several pixels of one tile: each edge comes from a different row.
    Layer spread;
    for (auto [x, y] : std::vector<std::pair<int, int>>{{10, 50}, {5, 60}, {100, 2}, {120, 70}, {7, 90}})
        setPixel(spread, x, y, {0, 0, 0, 9});
    spread.generateBoundingBox();
    // Left edge 5 comes from row 60 and right edge 120 + 1 from row 70, while rows 2 and 90 give
    // top and bottom. A scan that took the sides from the first or last used row would be wrong.
    EXPECT_EQ(spread.boundingBox(), G3D::Rect2D::xyxy(5, 2, 121, 91));

    Layer clearTiles;
    // The tile claims to hold something but its pixels are clear. The box must follow the pixels,
    // not the flag.
    clearTiles.getTileCreateIfNull(0, 0)->empty = false;
    clearTiles.generateBoundingBox();
    EXPECT_TRUE(clearTiles.boundingBox().isEmpty());
}

TEST(Layer, BoundingBoxOfFarApartTiles) {
    Layer l;
    setPixel(l, -32768 * 128, -32768 * 128, {0, 0, 0, 255});
    setPixel(l, 32767 * 128 + 127, 32767 * 128 + 127, {0, 0, 0, 255});
    // A walk over the whole tile range between them would not finish.
    l.generateBoundingBox();
    // The corners are 65536 tiles apart each way, over four billion places for two real tiles, so
    // the work must follow the map's entries. Both edges are powers of two and exact as floats.
    EXPECT_EQ(l.boundingBox().x0(), -32768.0f * 128);
    EXPECT_EQ(l.boundingBox().x1(), 32768.0f * 128);
}

TEST(Layer, TileRangeOfEmptyTiles) {
    Layer l;
    int a, b, c, d;
    l.tileRange(a, b, c, d);
    EXPECT_EQ((std::array<int, 4>{a, b, c, d}), (std::array<int, 4>{0, 0, 0, 0}));
    l.getTileCreateIfNull(3, 4);
    l.tileRange(a, b, c, d);
    // The order is least column, least row, greatest column, greatest row. With only empty tiles
    // the start values remain, the least above the greatest, so a loop over the range runs zero
    // times. Without tiles the zeros look like tile (0, 0) instead.
    EXPECT_EQ((std::array<int, 4>{a, b, c, d}), (std::array<int, 4>{0xFFFF, 0xFFFF, -0xFFFF, -0xFFFF}));
    setPixel(l, -130, 260, {0, 0, 0, 1});
    l.tileRange(a, b, c, d);
    // Pixel -130 lies in column -2 and 260 in row 2. The empty tile at (3, 4) does not widen the
    // range.
    EXPECT_EQ((std::array<int, 4>{a, b, c, d}), (std::array<int, 4>{-2, 2, -2, 2}));
}

TEST(Layer, TileMapNeverHoldsNullEntries) {
    Layer l;
    l.insertTile(1, 1, std::make_shared<Tile>(128, 1, 1));
    // Inserting null removes the entry, so the count drops back to 0.
    l.insertTile(1, 1, nullptr);
    EXPECT_EQ(l.tileCount(), 0);

    // An entry planted through the raw map counts as missing and is replaced
    // where tiles are created.
    l.tiles()[TileUtils::makeKey(2, 2)] = nullptr;
    auto t = l.getTileCreateIfNull(2, 2);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(l.getTile(2, 2), t);
}

// Every operation survives a tile-map entry without a tile.
TEST(Layer, OperationsTolerateEntriesWithoutTiles) {
    using Op = std::function<void(std::shared_ptr<Layer>, std::shared_ptr<Layer>)>;
    // Each operation gets the layer under test first and a second one to combine with; those that
    // need no partner ignore it.
    const std::vector<std::pair<const char*, Op>> ops = {
        {"generateBoundingBox", [](auto l, auto) { l->generateBoundingBox(); }},
        {"copy", [](auto l, auto) { Layer c(*l); }},
        {"composite into", [](auto l, auto o) { l->compositeLayer(o, false, 0.5f, LayerBlendType::Normal); }},
        {"composite from", [](auto l, auto o) { o->compositeLayer(l, false, 1.0f, LayerBlendType::Multiply); }},
        {"blendLayer", [](auto l, auto o) { l->blendLayer(o, o); }},
        {"maskLayer", [](auto l, auto o) { l->maskLayer(o); }},
        {"addMaskLayer", [](auto l, auto o) { l->addMaskLayer(o); }},
        {"subtractMaskLayer", [](auto l, auto o) { l->subtractMaskLayer(o); }},
        {"removeLayer", [](auto l, auto o) { o->removeLayer(l); }},
        {"eraseLayer", [](auto l, auto o) { o->eraseLayer(l, 1.0f); }},
        {"copyLayer", [](auto l, auto o) { o->copyLayer(l); }},
        {"cropLayer", [](auto l, auto) { l->cropLayer(0, 0, 10, 10); }},
        {"rotateLayer", [](auto l, auto) { l->rotateLayer(CanvasRotateMode::Rotate90c); }},
        {"clearLayer mask", [](auto l, auto o) { l->clearLayer(o, true, true); }},
        {"translate", [](auto l, auto) { l->translate(G3D::Vector2(5, 5), true); }},
        {"transform", [](auto l, auto) { l->transform(G3D::Matrix2D::scale(2), TransformFilterType::Average); }},
        {"preAllocateTiles", [](auto l, auto) { l->preAllocateTiles(nullptr); }},
        {"streamOut",
         [](auto l, auto) {
             G3D::BinaryOutput out;
             std::string e;
             l->streamOut(out, e);
         }},
        {"memSize", [](auto l, auto) { (void)l->memSize(); }},
        {"getPixelRect",
         [](auto l, auto) {
             // From x = -10, 200 pixels reach 189, which crosses both planted entries, columns -1
             // and 1.
             std::vector<uint8_t> b(200 * 4);
             l->getPixelRect(b.data(), -10, 0, 200, 1);
         }},
    };
    for (const auto& [name, op] : ops) {
        // A fresh pair is built for each operation because many of them change their layers. The
        // partner is 300 wide, so its real tile in column 1 meets the null entry there, and its
        // own null entry lies in row 1. No result is compared: returning without a crash is the
        // test.
        auto l = solidLayer(0, 0, 20, 20, {10, 20, 30, 200});
        l->tiles()[TileUtils::makeKey(1, 0)] = nullptr;
        l->tiles()[TileUtils::makeKey(-1, 0)] = nullptr;
        auto o = solidLayer(0, 0, 300, 20, {50, 60, 70, 128});
        o->tiles()[TileUtils::makeKey(0, 1)] = nullptr;
        op(l, o);
        SUCCEED() << name;
    }
}

TEST(Layer, FromImageCutsIntoTiles) {
    SimpleImage image(130, 2, 4);
    for (size_t i = 0; i < image.size; ++i) image.data[i] = uint8_t(i);
    Layer l(image, "img");
    EXPECT_EQ(l.label(), "img");
    EXPECT_EQ(l.boundingBox(), G3D::Rect2D::xyxy(0, 0, 130, 2));
    EXPECT_EQ(l.tileCount(), 2);
    const unsigned char* p = l.getPixel(129, 1);
    ASSERT_NE(p, nullptr);
    // Image rows are 130 pixels long, so (129, 1) starts at byte (130 + 129) * 4 = 1036, which is
    // 12 as a byte. Reading it through tile 1 shows that the copy steps by the image's row, not
    // the tile's.
    EXPECT_EQ(p[0], uint8_t((1 * 130 + 129) * 4));
    EXPECT_FALSE(l.getTile(1, 0)->empty);
    EXPECT_EQ(l.getTile(1, 0)->stamp, 0);
}

TEST(Layer, FromImageWithoutFourChannelsIsLabelOnly) {
    // A grey picture holds a quarter of the bytes the tiles would copy.
    SimpleImage grey(300, 3, 1);
    // The next two images have sizes that disagree with their data: one claims 300 by 3 without a
    // buffer made for it, the other was built 4 by 4 and then lost its width. Both must keep the
    // label and get no tiles.
    SimpleImage noData;
    noData.width = 300;
    noData.height = 3;
    SimpleImage noWidth(4, 4, 4);
    noWidth.width = 0;
    for (const SimpleImage* image : {&grey, &noData, &noWidth}) {
        Layer l(*image, "img");
        EXPECT_EQ(l.label(), "img");
        EXPECT_EQ(l.tileCount(), 0) << image->width << "x" << image->height << " size " << image->size;
        EXPECT_TRUE(l.boundingBox().isEmpty());
    }
}

TEST(Layer, MemSizeCountsEntriesTilesAndThumbnail) {
    Layer l("ab");
    // The 38 is the uuid's length and the 2 that of the label "ab", so another label changes the
    // sum.
    const uint64_t base = 272 + 38 + 2 + 16;
    EXPECT_EQ(l.memSize(), base);
    l.getTileCreateIfNull(0, 0);
    // A tile counts in full even while empty: 65568 is its 128 * 128 * 4 = 65536 pixel bytes and
    // 32 more.
    EXPECT_EQ(l.memSize(), base + 4 + 65568);
}
