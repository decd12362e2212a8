/*
 * Checks the operations that combine or reshape layers: compositing, copying to an image, masks,
 * cropping, rotating, filling and clearing. The compositing tests copy the target first, apply the
 * per-pixel rule to that copy, run the layer operation on the target and then compare whole tiles
 * byte by byte, so one rounding difference is enough to fail. The other tests place a few known
 * pixels, often at tile seams or negative positions, and check the pixels along with what the
 * operation does to tiles, empty flags, stamps and the bounding box.
 */
#include "Canvas.h"
#include "Layer.h"
#include "LayerTestUtils.h"
#include "SimpleImage.h"
#include "G3D/Random.h"
#include <gtest/gtest.h>
#include <limits>
#include <algorithm>

using namespace layertest;

namespace {

// Two one-tile layers of random pixels, with alpha 0 and 255 well represented.
void randomPair(Layer& dst, Layer& src, uint32_t seed) {
    // A fixed seed gives the same pixels on each run, so a reported mode and opacity can be
    // reproduced.
    G3D::Random rnd(seed, false);
    auto fill = [&](Layer& l) {
        std::shared_ptr<Tile> t = l.getTileCreateIfNull(0, 0);
        // The pixels are written straight into the tile, so the flag has to be cleared by hand.
        t->empty = false;
        for (int i = 0; i < 128 * 128; ++i) {
            for (int c = 0; c < 3; ++c) t->pixels[i * 4 + c] = uint8_t(rnd.integer(0, 255));
            // integer includes both ends, so one pixel in six is forced to alpha 0 and one in six
            // to 255. The rest take a random alpha.
            const int pick = rnd.integer(0, 5);
            t->pixels[i * 4 + 3] = pick == 0 ? 0 : pick == 1 ? 255 : uint8_t(rnd.integer(0, 255));
        }
    };
    fill(dst);
    fill(src);
}

} // namespace

// The tile loops must give exactly what the per-pixel rules give, in every
// mode and at any opacity.
TEST(LayerCompositing, TileLoopsMatchThePixelRules) {
    const float opacities[] = {1.0f, 0.5f, 0.003f, 0.999f};
    for (int mode = 0; mode < 18; ++mode) {
        for (float opacity : opacities) {
            auto dst = std::make_shared<Layer>(), src = std::make_shared<Layer>();
            // The seed depends on mode and opacity, so the cases work on different pixels: mode 1
            // at 0.5 uses 31 + 500 = 531.
            randomPair(*dst, *src, uint32_t(mode * 31 + int(opacity * 1000)));
            // Taken before compositeLayer runs. The copy needs pixels of its own, or the rule and
            // the operation would both act on the same tile.
            Layer expected(*dst);
            // Opacity becomes an integer from 0 to 65535, cut down: 0.5 gives 32767.
            const uint32_t op16 = uint32_t(double(opacity) * 65535.0);
            for (int y = 0; y < 128; ++y) {
                for (int x = 0; x < 128; ++x) {
                    unsigned char* d = expected.getPixel(x, y);
                    const unsigned char* s = src->getPixel(x, y);
                    if (s[3] == 0) continue;
                    if (mode == 0) {
                        // Normal mode copies the source pixel unchanged where the arithmetic could
                        // cost a rounding step: at full opacity over a transparent backdrop or
                        // with an opaque source. At 0.999 the arithmetic applies even there.
                        if (opacity == 1.0f && (d[3] == 0 || s[3] == 255))
                            std::memcpy(d, s, 4);
                        else
                            compositePixel(d, s, op16);
                    } else {
                        // withKernel turns the run-time mode into a kernel object and hands it to
                        // the lambda, which must be generic because the kernel's type differs by
                        // mode.
                        BlendModes::withKernel(LayerBlendType(mode), [&](auto k) { blendPixel(d, s, op16, k); });
                    }
                }
            }
            dst->compositeLayer(src, false, opacity, LayerBlendType(mode));
            // One tile is 128 * 128 pixels of 4 bytes, which is 65536 bytes.
            ASSERT_EQ(std::memcmp(dst->getTile(0, 0)->pixels, expected.getTile(0, 0)->pixels, 65536), 0)
                << "mode " << mode << " opacity " << opacity;
        }
    }
}

// Every pair of source and backdrop alpha (0, 1, 254 and 255 among them,
// where the quotients sit closest to whole numbers and the copy shortcuts
// start), each with its own random colours, at opacities from the smallest
// step to 1, in every mode: the tile loops give exactly the pixel rules.
TEST(LayerCompositing, EveryAlphaPairMatchesThePixelRules) {
    // 0.99999 lies just under 1, so the copy shortcut of normal mode must stay off although the
    // result is almost the same.
    const float opacities[] = {1.0f, 0.5f, 1.0f / 65535.0f, 0.0039f, 0.7f, 0.99999f};
    G3D::Random rnd(4242, false);
    auto dst = std::make_shared<Layer>(), src = std::make_shared<Layer>();
    // Four tiles hold the 65536 pairs: source alpha by row, backdrop alpha
    // by column within each tile's 64 x 256 block of pairs.
    for (int t = 0; t < 4; ++t) {
        std::shared_ptr<Tile> d = dst->getTileCreateIfNull(t, 0), s = src->getTileCreateIfNull(t, 0);
        d->empty = s->empty = false;
        for (int i = 0; i < 128 * 128; ++i) {
            // The pair number holds source alpha in its high byte and backdrop alpha in its low
            // byte. Tile 1, pixel 5 is pair 16389, so source alpha 64 over backdrop alpha 5.
            const int pair = t * 16384 + i;
            for (int c = 0; c < 3; ++c) {
                d->pixels[i * 4 + c] = uint8_t(rnd.integer(0, 255));
                s->pixels[i * 4 + c] = uint8_t(rnd.integer(0, 255));
            }
            s->pixels[i * 4 + 3] = uint8_t(pair >> 8);
            d->pixels[i * 4 + 3] = uint8_t(pair & 0xff);
        }
    }
    for (int mode = 0; mode < 18; ++mode) {
        for (float opacity : opacities) {
            // Each run starts from fresh copies. dst itself stays unchanged, which also lets the
            // failure message report the backdrop alpha from before blending.
            auto target = std::make_shared<Layer>(*dst);
            Layer expected(*dst);
            const uint32_t op16 = BlendModes::opacity16(opacity);
            for (int t = 0; t < 4; ++t) {
                uint8_t* d = expected.getTile(t, 0)->pixels;
                const uint8_t* s = src->getTile(t, 0)->pixels;
                for (int i = 0; i < 128 * 128; ++i) {
                    uint8_t* dp = d + i * 4;
                    const uint8_t* sp = s + i * 4;
                    if (sp[3] == 0) continue;
                    if (mode != 0)
                        BlendModes::withKernel(LayerBlendType(mode), [&](auto k) { blendPixel(dp, sp, op16, k); });
                    else if (opacity == 1.0f && (dp[3] == 0 || sp[3] == 255))
                        std::memcpy(dp, sp, 4);
                    else
                        compositePixel(dp, sp, op16);
                }
            }
            target->compositeLayer(src, false, opacity, LayerBlendType(mode));
            for (int t = 0; t < 4; ++t) {
                const uint8_t* got = target->getTile(t, 0)->pixels;
                const uint8_t* want = expected.getTile(t, 0)->pixels;
                // The offset of the first differing byte, or 65536 when the tiles agree. first / 4
                // * 4 + 3 finds that pixel's alpha: byte 10 leads to byte 11. The message is built
                // on failure alone, so the offset 65536 is not used as an index.
                const int first = int(std::mismatch(got, got + 65536, want).first - got);
                ASSERT_EQ(first, 65536) << "mode " << mode << " opacity " << opacity << " source alpha "
                                        << int(src->getTile(t, 0)->pixels[first / 4 * 4 + 3]) << " backdrop alpha "
                                        << int(dst->getTile(t, 0)->pixels[first / 4 * 4 + 3]) << " in tile " << t;
            }
        }
    }
}

TEST(LayerCompositing, BehindFollowsItsFormulaOnEveryPixel) {
    for (float f : {1.0f, 0.37f}) {
        auto dst = std::make_shared<Layer>(), src = std::make_shared<Layer>();
        randomPair(*dst, *src, 77);
        Layer expected(*dst);
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) {
                unsigned char* d = expected.getPixel(x, y);
                const unsigned char* s = src->getPixel(x, y);
                if (s[3] == 0) continue;
                // g is the backdrop's coverage, h the part of the source that shows through what
                // the backdrop leaves open, and l their sum. An opaque backdrop gives g = 1 and h
                // = 0 and so keeps its pixel. l cannot be 0, since pixels with source alpha 0 were
                // skipped and f is positive.
                const float g = float(d[3]) / 255.0f;
                const float h = (float(s[3]) / 255.0f) * f * (1.0f - g);
                const float l = h + g;
                // Results are cut to integers, so the order of the float operations matters: a
                // value just under a whole number lands one step lower.
                for (int c = 0; c < 3; ++c) d[c] = uint8_t(int((float(s[c]) * h + float(d[c]) * g) / l));
                d[3] = uint8_t(std::min(int(l * 255.0f), 255));
            }
        }
        // The formula above uses no blend mode, so Darken must have no effect when compositing
        // behind.
        dst->compositeLayer(src, true, f, LayerBlendType::Darken);
        EXPECT_EQ(std::memcmp(dst->getTile(0, 0)->pixels, expected.getTile(0, 0)->pixels, 65536), 0) << f;
    }
}

TEST(LayerCompositing, NormalAtFullOpacityCopiesAndOtherwiseComposites) {
    auto dst = std::make_shared<Layer>(), src = std::make_shared<Layer>();
    setPixel(*src, 0, 0, {10, 20, 30, 255});
    setPixel(*dst, 0, 0, {200, 200, 200, 255});
    // Nothing lies under this pixel, so it must arrive with its alpha of 77 exactly.
    setPixel(*src, 1, 0, {10, 20, 30, 77});
    setPixel(*src, 2, 0, {10, 20, 30, 128});
    setPixel(*dst, 2, 0, {200, 200, 200, 255});
    dst->compositeLayer(src, false, 1.0f, LayerBlendType::Normal);
    EXPECT_EQ(pixel(*dst, 0, 0), (Pixel{10, 20, 30, 255}));
    EXPECT_EQ(pixel(*dst, 1, 0), (Pixel{10, 20, 30, 77}));
    // A half-transparent source over an opaque backdrop goes through the integer arithmetic, which
    // ends one step below 255.
    EXPECT_EQ(pixel(*dst, 2, 0)[3], 254);
}

TEST(LayerCompositing, NothingForNullLayerOrNoOpacity) {
    auto dst = std::make_shared<Layer>();
    auto src = solidLayer(0, 0, 10, 10, {1, 2, 3, 255});
    // The target has no tiles yet, so a tile count of 0 shows that these calls return before
    // creating one.
    for (float o : {0.0f, -1.0f}) dst->compositeLayer(src, false, o, LayerBlendType::Normal);
    dst->compositeLayer(nullptr, false, 1.0f, LayerBlendType::Normal);
    EXPECT_EQ(dst->tileCount(), 0);
    EXPECT_TRUE(dst->boundingBox().isEmpty());
}

TEST(LayerCompositing, UnknownModeChangesNoPixelButTakesTilesAndBox) {
    auto dst = std::make_shared<Layer>();
    auto src = solidLayer(0, 0, 10, 10, {1, 2, 3, 255});
    // Modes run from 0 to 17 in the loops above, so 18 is the first value without a kernel.
    dst->compositeLayer(src, false, 1.0f, LayerBlendType(18));
    ASSERT_EQ(dst->tileCount(), 1);
    EXPECT_FALSE(dst->getTile(0, 0)->empty);
    EXPECT_EQ(pixel(*dst, 0, 0), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(dst->boundingBox(), src->boundingBox());
}

TEST(LayerCompositing, BehindShowsOnlyThroughTransparency) {
    auto dst = std::make_shared<Layer>(), src = std::make_shared<Layer>();
    setPixel(*dst, 0, 0, {200, 100, 50, 255});
    setPixel(*src, 0, 0, {1, 2, 3, 255});
    setPixel(*src, 1, 0, {90, 80, 70, 200});
    dst->compositeLayer(src, true, 0.5f, LayerBlendType::Multiply);
    EXPECT_EQ(pixel(*dst, 0, 0), (Pixel{200, 100, 50, 255}));
    // About 100 of 255. It is computed here with float steps instead of being written out, because
    // the cut to an integer could turn a value just below 100 into 99.
    const float l = 200.0f / 255.0f * 0.5f;
    EXPECT_EQ(pixel(*dst, 1, 0), (Pixel{90, 80, 70, uint8_t(int(l * 255.0f))}));
}

TEST(LayerCompositing, RectangleSelectsWholeTilesButClipsTheBox) {
    auto dst = std::make_shared<Layer>();
    auto src = solidLayer(0, 0, 256, 128, {5, 5, 5, 255});
    // The rectangle is the single pixel (127, 127), the last one of tile (0, 0). All of that tile
    // is composited, pixel (0, 0) included, while the tile beside it is left out and the box grows
    // by the rectangle alone.
    dst->compositeLayer(src, G3D::Rect2D::xyxy(127, 127, 128, 128), false, 1.0f, LayerBlendType::Normal);
    EXPECT_EQ(dst->tileCount(), 1);
    EXPECT_EQ(pixel(*dst, 0, 0)[3], 255);
    EXPECT_EQ(dst->boundingBox(), G3D::Rect2D::xyxy(127, 127, 128, 128));

    auto groupDst = std::make_shared<Layer>();
    auto group = std::make_shared<Layer>("g", LayerType::Group);
    // The group has a box but no tiles. Its box must still reach the target.
    group->setBoundingBox(G3D::Rect2D::xyxy(1, 2, 3, 4));
    groupDst->compositeLayer(group, false, 1.0f, LayerBlendType::Normal);
    EXPECT_EQ(groupDst->tileCount(), 0);
    EXPECT_EQ(groupDst->boundingBox(), G3D::Rect2D::xyxy(1, 2, 3, 4));
}

TEST(LayerCompositing, CompositingOntoItself) {
    auto l = solidLayer(0, 0, 4, 4, {100, 100, 100, 128});
    l->compositeLayer(l, false, 1.0f, LayerBlendType::Normal);
    Layer ref;
    setPixel(ref, 0, 0, {100, 100, 100, 128});
    // The source is held apart from the reference pixel, so the rule reads unchanged input.
    // Compositing a layer onto itself must give the same result although source and target share
    // memory.
    const uint8_t s[4] = {100, 100, 100, 128};
    compositePixel(ref.getPixel(0, 0), s, 65535);
    EXPECT_EQ(pixel(*l, 3, 3), pixel(ref, 0, 0));
}

TEST(LayerImage, CopyToImageSizesAndPlacement) {
    auto l = std::make_shared<Layer>();
    setPixel(*l, 0, 0, {1, 2, 3, 4});
    setPixel(*l, 9, 9, {5, 6, 7, 8});
    setPixel(*l, 5, 5, {9, 9, 9, 0}); // alpha 0 is not copied
    l->setBoundingBox(G3D::Rect2D::xyxy(0, 0, 10, 10));
    SimpleImage image;
    l->copyToImage(&image);
    ASSERT_NE(image.data, nullptr);
    // The far edge counts as a pixel here, so a box from 0 to 10 gives 11 columns.
    EXPECT_EQ(image.width, 11);
    EXPECT_EQ(image.height, 11);
    EXPECT_EQ(image.channels(), 4);
    EXPECT_EQ(image.data[(9 * 11 + 9) * 4], 5);
    EXPECT_EQ(image.data[(5 * 11 + 5) * 4], 0);
    EXPECT_EQ(image.data[(10 * 11 + 10) * 4 + 3], 0);

    // From -5 to 256 there are 262 columns, and layer column 0 moves to image column 5.
    setPixel(*l, -5, 0, {42, 0, 0, 255});
    l->copyToImage(G3D::Rect2D::xyxy(-5, 0, 256, 1), &image);
    EXPECT_EQ(image.width, 262);
    EXPECT_EQ(image.data[0], 42);
    EXPECT_EQ(image.data[5 * 4], 1);

    // The image still holds the previous copy, so a null buffer shows that the refused call has
    // dropped it.
    l->copyToImage(G3D::Rect2D::empty(), &image);
    EXPECT_EQ(image.data, nullptr);
    l->copyToImage(G3D::Rect2D::inf(), &image);
    EXPECT_EQ(image.data, nullptr);
}

// No tile key reaches past 2^23 pixels, and a float width past an int has
// no image size: such rectangles give no buffer rather than a guessed one.
TEST(LayerImage, CopyToImageRefusesRectanglesNoKeyCanAddress) {
    // Comparisons with NaN are false, so a check that looks just for values beyond a limit would
    // let this one through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const G3D::Rect2D cases[] = {
        G3D::Rect2D::xyxy(0, 0, 9000000.0f, 0),
        G3D::Rect2D::xyxy(-9000000.0f, 0, 0, 0),
        G3D::Rect2D::xyxy(0, 0, 3e9f, 0),
        G3D::Rect2D::xyxy(0, 0, 1, nan),
    };
    auto l = std::make_shared<Layer>();
    setPixel(*l, 0, 0, {1, 2, 3, 4});
    for (const G3D::Rect2D& r : cases) {
        SimpleImage image(2, 2, 4);
        l->copyToImage(r, &image);
        EXPECT_EQ(image.data, nullptr) << r.x0() << ".." << r.x1() << " x " << r.y0() << ".." << r.y1();
    }
}

// The far row and column of a rectangle are in the image, wherever they
// fall against the tile grid.
TEST(LayerImage, CopyToImageHoldsTheFarEdges) {
    struct Case {
        int x1, y1;
    } cases[] = {{299, 199}, {127, 127}, {128, 128}, {255, 130}, {10, 300}};
    for (const Case& c : cases) {
        auto l = std::make_shared<Layer>();
        // The fill leaves out its end coordinate while copyToImage includes the rectangle's far
        // edge, hence the + 1.
        l->fillColorLayer(0, 0, c.x1 + 1, c.y1 + 1, 7, 8, 9, 255);
        SimpleImage image;
        l->copyToImage(G3D::Rect2D::xyxy(0, 0, float(c.x1), float(c.y1)), &image);
        ASSERT_EQ(image.width, c.x1 + 1);
        ASSERT_EQ(image.height, c.y1 + 1);
        for (auto [x, y] : {std::pair{c.x1, 0}, {0, c.y1}, {c.x1, c.y1}})
            EXPECT_EQ(image.data[(size_t(y) * image.width + x) * 4 + 3], 255)
                << c.x1 << "x" << c.y1 << " at " << x << "," << y;
    }
}

TEST(LayerImage, CopyToImageWithMask) {
    auto l = std::make_shared<Layer>();
    setPixel(*l, 1, 1, {10, 20, 30, 200});
    setPixel(*l, 130, 1, {10, 20, 30, 200});
    auto mask = std::make_shared<Layer>();
    setPixel(*mask, 1, 1, {0, 0, 0, 128});
    // Set by hand and wider than the mask's one tile, so the image reaches column 130, where the
    // layer has a pixel and the mask has no tile.
    mask->setBoundingBox(G3D::Rect2D::xyxy(0, 0, 140, 4));
    SimpleImage image;
    l->copyToImageWithMask(&image, mask);
    ASSERT_NE(image.data, nullptr);
    // 200 * 128 / 255 is 100.4, cut to 100.
    EXPECT_EQ(image.data[(1 * image.width + 1) * 4 + 3], 100);
    EXPECT_EQ(image.data[(1 * image.width + 130) * 4 + 3], 0); // no mask tile there
}

TEST(LayerMasks, BlendLayerThroughMask) {
    auto dst = std::make_shared<Layer>(), src = std::make_shared<Layer>(), mask = std::make_shared<Layer>();
    setPixel(*dst, 0, 0, {100, 100, 100, 200});
    setPixel(*dst, 200, 0, {100, 100, 100, 200});
    setPixel(*src, 0, 0, {50, 60, 70, 255});
    mask->fillColorLayer(0, 0, 1, 1, 0, 0, 0, 255);
    // Column 200 lies in tile (1, 0), where src has no tile. The mask still fades the target
    // there: 200 * 191 >> 8 = 149, with the colour kept.
    mask->fillColorLayer(200, 0, 201, 1, 0, 0, 0, 64);
    const int32_t before = dst->tileStampCounter();
    dst->blendLayer(src, mask);
    EXPECT_EQ(pixel(*dst, 0, 0), (Pixel{49, 59, 69, 254}));
    EXPECT_EQ(pixel(*dst, 200, 0), (Pixel{100, 100, 100, uint8_t((200 * (255 - 64)) >> 8)}));
    // Two tiles were changed and each took a stamp of its own.
    EXPECT_EQ(dst->tileStampCounter(), before + 2);
    EXPECT_NE(dst->getTile(0, 0)->stamp, dst->getTile(1, 0)->stamp);
}

TEST(LayerMasks, RemoveAndErase) {
    auto l = solidLayer(0, 0, 4, 4, {50, 60, 70, 255});
    // The layer is both the target and what is removed. Its tile stays and is not flagged empty
    // although its pixels are zero, while the box becomes empty.
    l->removeLayer(l);
    EXPECT_EQ(pixel(*l, 1, 1), (Pixel{0, 0, 0, 0}));
    EXPECT_FALSE(l->getTile(0, 0)->empty);
    EXPECT_TRUE(l->boundingBox().isEmpty());

    auto fresh = std::make_shared<Layer>();
    // Column 300 lies in tile 2, which fresh does not have: the call adds the tile but leaves it
    // flagged empty.
    fresh->removeLayer(solidLayer(300, 0, 301, 1, {1, 1, 1, 1}));
    ASSERT_NE(fresh->getTile(2, 0), nullptr);
    EXPECT_TRUE(fresh->getTile(2, 0)->empty);

    auto e = solidLayer(0, 0, 2, 1, {9, 9, 9, 255});
    auto brush = solidLayer(0, 0, 1, 1, {0, 0, 0, 255});
    // Half strength leaves 255 * 0.5 = 127.5, cut to 127. The second pass at full strength brings
    // it to 0, and the pixel beside the brush keeps 255.
    e->eraseLayer(brush, 0.5f);
    EXPECT_EQ(pixel(*e, 0, 0), (Pixel{9, 9, 9, 127}));
    e->eraseLayer(brush, 1.0f);
    EXPECT_EQ(pixel(*e, 0, 0)[3], 0);
    EXPECT_EQ(pixel(*e, 1, 0)[3], 255);
}

TEST(LayerMasks, MaskAddAndSubtract) {
    auto l = solidLayer(0, 0, 300, 2, {9, 9, 9, 255});
    // The smallest visible alpha: even a full mask takes it to 0, as 1 * 255 >> 8 is 0, just as
    // 255 * 255 >> 8 is 254.
    l->getPixel(1, 0)[3] = 1;
    auto mask = solidLayer(0, 0, 128, 2, {0, 0, 0, 255});
    l->maskLayer(mask);
    EXPECT_EQ(pixel(*l, 0, 0)[3], 254);
    EXPECT_EQ(pixel(*l, 1, 0)[3], 0);
    // A tile with no mask tile above it stays in the map but is flagged empty.
    EXPECT_TRUE(l->getTile(2, 0)->empty);
    EXPECT_EQ(l->boundingBox(), mask->boundingBox());

    struct Case {
        bool add;
        uint8_t start, m;
        Pixel expected;
    };
    // The sum stops at 255 (100 + 200). Red follows the result, 255 where some alpha is left and 0
    // where none is, while green and blue keep their 7.
    const std::vector<Case> cases = {
        {true, 100, 200, {255, 7, 7, 255}},
        {true, 0, 200, {255, 7, 7, 200}},
        {false, 100, 100, {0, 7, 7, 0}},
        {false, 101, 100, {255, 7, 7, 1}},
    };
    for (const Case& c : cases) {
        auto t = std::make_shared<Layer>();
        setPixel(*t, 0, 0, {7, 7, 7, c.start});
        auto m = solidLayer(0, 0, 1, 1, {0, 0, 0, c.m});
        if (c.add)
            t->addMaskLayer(m);
        else
            t->subtractMaskLayer(m);
        EXPECT_EQ(pixel(*t, 0, 0), c.expected) << int(c.start) << " " << int(c.m);
    }
}

TEST(LayerMasks, CopyLayerReplacesTiles) {
    auto l = solidLayer(0, 0, 4, 4, {1, 1, 1, 255});
    auto other = solidLayer(500, 0, 501, 1, {2, 2, 2, 255});
    other->getTileCreateIfNull(9, 9); // empty: not copied
    l->copyLayer(other);
    EXPECT_EQ(l->tileCount(), 1);
    EXPECT_EQ(pixel(*l, 500, 0)[0], 2);
    EXPECT_EQ(l->boundingBox(), other->boundingBox());
    // Copying a layer without tiles clears the target, since the old tiles are replaced and not
    // merged.
    l->copyLayer(std::make_shared<Layer>());
    EXPECT_EQ(l->tileCount(), 0);
}

TEST(LayerCrop, CropKeepsTheRectangle) {
    // 384 columns make three tiles. The crop to 100 drops two of them and clears the rest of the
    // first.
    auto l = solidLayer(0, 0, 384, 128, {1, 1, 1, 255});
    l->cropLayer(0, 0, 100, 100);
    EXPECT_EQ(l->tileCount(), 1);
    EXPECT_EQ(pixel(*l, 99, 99)[3], 255);
    EXPECT_EQ(pixel(*l, 100, 5)[3], 0);
    EXPECT_EQ(l->boundingBox(), G3D::Rect2D::xyxy(0, 0, 100, 100));

    auto edge = solidLayer(0, 0, 384, 128, {1, 1, 1, 255});
    // The right edge falls on a tile seam: column 256 is already outside, so tile 2 goes and tile
    // 1 keeps its last column.
    edge->cropLayer(0, 0, 256, 128);
    EXPECT_EQ(edge->tileCount(), 2);
    EXPECT_EQ(pixel(*edge, 255, 127)[3], 255);
}

TEST(LayerCrop, RotateMapsPixels) {
    struct Case {
        CanvasRotateMode mode;
        int x, y, ex, ey;
    };
    // A pixel fills the cell from x to x + 1, so mirroring gives -x - 1, not -x: under Rotate90c
    // (10, 3) becomes (-3 - 1, 10) = (-4, 10). The value 9 names no mode and leaves the pixel
    // where it is.
    const std::vector<Case> cases = {
        {CanvasRotateMode::Rotate90c, 0, 0, -1, 0},
        {CanvasRotateMode::Rotate90c, 10, 3, -4, 10},
        {CanvasRotateMode::Rotate90cc, 10, 3, 3, -11},
        {CanvasRotateMode::Rotate180, 10, 3, -11, -4},
        {CanvasRotateMode::FlipHorizontal, 10, 3, -11, 3},
        {CanvasRotateMode::FlipVertical, 10, 3, 10, -4},
        {CanvasRotateMode(9), 10, 3, 10, 3},
    };
    for (const Case& c : cases) {
        Layer l;
        setPixel(l, c.x, c.y, {1, 2, 3, 255});
        l.getTileCreateIfNull(5, 5); // empty: dropped
        l.rotateLayer(c.mode);
        EXPECT_EQ(pixel(l, c.ex, c.ey), (Pixel{1, 2, 3, 255})) << int(c.mode);
        EXPECT_EQ(l.tileCount(), 1);
        EXPECT_EQ(l.tiles().begin()->second->stamp, 0);
        EXPECT_EQ(l.boundingBox(), G3D::Rect2D::xywh(float(c.ex), float(c.ey), 1, 1));
    }
    Layer l;
    // A slanted line from x = -150 to 144 crosses several tiles on both sides of 0, so a clockwise
    // turn and its reverse must bring pixels back across seams and signs.
    for (int i = 0; i < 300; i += 7) setPixel(l, i - 150, i / 2, {uint8_t(i), 0, 0, 255});
    Layer original(l);
    l.rotateLayer(CanvasRotateMode::Rotate90c);
    l.rotateLayer(CanvasRotateMode::Rotate90cc);
    for (int i = 0; i < 300; i += 7) EXPECT_EQ(pixel(l, i - 150, i / 2), pixel(original, i - 150, i / 2));
}

TEST(LayerCrop, FillAndClear) {
    Layer l;
    l.fillColorLayer(10, 10, 20, 20, 1, 2, 3, 4);
    EXPECT_EQ(l.tileCount(), 1);
    EXPECT_EQ(pixel(l, 19, 19), (Pixel{1, 2, 3, 4}));
    EXPECT_EQ(pixel(l, 20, 19), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(l.boundingBox(), G3D::Rect2D::xyxy(10, 10, 20, 20));
    // The end is left out, so columns -3 to -1 are filled, all of them in tile column -1.
    l.fillColorLayer(-3, 0, 0, 1, 5, 5, 5, 5);
    EXPECT_EQ(pixel(l, -1, 0), (Pixel{5, 5, 5, 5}));
    Layer none;
    none.fillColorLayer(30, 30, 20, 20, 1, 1, 1, 1); // backwards: tiles but no pixels
    EXPECT_EQ(none.tileCount(), 1);
    EXPECT_FALSE(none.getTile(0, 0)->empty);
    EXPECT_EQ(pixel(none, 25, 25)[3], 0);

    l.clearLayer();
    EXPECT_EQ(l.tileCount(), 0);
    EXPECT_TRUE(l.boundingBox().isEmpty());
}

TEST(LayerCrop, ClearUnderOrOutsideMask) {
    auto mask = solidLayer(0, 0, 128, 128, {0, 0, 0, 255});
    for (bool outside : {false, true}) {
        auto l = solidLayer(0, 0, 256, 1, {1, 1, 1, 255});
        const G3D::Rect2D box = l->boundingBox();
        // The mask covers tile 0. Clearing under it removes that tile, clearing outside it removes
        // tile 1. With the last argument false the box keeps its old extent.
        l->clearLayer(mask, outside, false);
        EXPECT_EQ(l->tileCount(), 1);
        EXPECT_EQ(l->getTile(outside ? 0 : 1, 0) != nullptr, true);
        EXPECT_EQ(l->boundingBox(), box);
    }
    auto l = solidLayer(0, 0, 256, 1, {1, 1, 1, 255});
    // With true the box is brought up to date and shrinks to the tile that is left.
    l->clearLayer(mask, false, true);
    EXPECT_EQ(l->boundingBox(), G3D::Rect2D::xyxy(128, 0, 256, 1));
}
