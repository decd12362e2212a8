// The gradient fill: where it paints, the colours at both ends, dithering
// within one step, the selection, and exact undo and redo.
#include "Canvas.h"
#include "CommandHarness.h"
#include "GradientFillCommand.h"
#include "Layer.h"
#include "PixelTestSupport.h"
#include <gtest/gtest.h>
#include <limits>

using namespace commandtest;
using namespace pixeltest;

namespace {

// The two colours differ in every channel, so swapped ends would show. A belongs to the gradient's
// end and B to its start, although A is passed first.
const G3D::Color3 kA(0.2f, 0.6f, 1.0f), kB(1.0f, 0.0f, 0.5f);

// Each byte is the 16-bit value's high byte or one more, never above 255.
void expectDithered(const RGBA& p, const G3D::Color3& c, float opacity) {
    const float want[4] = {c.r, c.g, c.b, opacity};
    for (int i = 0; i < 4; ++i) {
        // The value must lie in 0 to 1, as a negative one has no defined conversion to unsigned.
        // 0.6 becomes 39321, whose high byte is 153, so 153 and 154 pass. 1.0 becomes 65535 with
        // the high byte 255, and the limit keeps the upper value from being 256, so 255 alone
        // passes.
        const uint32_t v = uint32_t(want[i] * 65535.0), low = v >> 8, high = std::min(255u, low + 1);
        EXPECT_TRUE(p[size_t(i)] == low || p[size_t(i)] == high)
            << "channel " << i << ": " << int(p[size_t(i)]) << " for " << v;
    }
}

// The target goes in by its uuid and the mask as a pointer; a null mask means no selection, and
// the gradient then covers the whole canvas.
std::shared_ptr<GradientFillCommand> gradient(CommandFixture& f, const std::shared_ptr<Layer>& target,
                                              std::shared_ptr<Layer> mask, G3D::Vector2 start, G3D::Vector2 end,
                                              bool behind, bool newLayer, float opacityA = 1.0f,
                                              float opacityB = 1.0f) {
    return std::make_shared<GradientFillCommand>(f.uuid("A"), target->uuid(), mask, kA, kB, opacityA, opacityB, start,
                                                 end, behind, newLayer);
}

} // namespace

// Undo gives back the picture exactly. A redo into the layer draws the
// gradient again: the same colours with a dither of its own (each byte one
// step from the first run's at most, two once blended over half-covered
// pixels). A new layer comes back as it was.
TEST(GradientFillCommandTest, UndoIsExactAndARedoDrawsTheSameColoursWithNewDither) {
    struct Case {
        const char* what;
        bool mask, behind, newLayer;
        std::vector<std::string> tree;
    };
    const Case cases[] = {
        {"into the layer", false, false, false, {"Layer 1", "Stage"}},
        {"behind", false, true, false, {"Layer 1", "Stage"}},
        {"new layer above", false, false, true, {"Gradient Fill", "Layer 1", "Stage"}},
        {"new layer below", false, true, true, {"Layer 1", "Gradient Fill", "Stage"}},
        {"in a selection", true, false, false, {"Layer 1", "Stage"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommandFixture f(1, 600, 400);
        Canvas& canvas = f.canvas("A");
        std::shared_ptr<Layer> target = f.layer("A", "Layer 1");
        std::shared_ptr<Layer> mask;
        if (c.mask) {
            mask = canvas.getQuickMaskLayer();
            paint(*mask, 10, 10, 450, 300, {255, 0, 0, 255});
        }
        auto state = f.canvasState("A");
        // With A at half opacity the paint grows more transparent towards x = 590, so the two runs
        // are compared on blended pixels too.
        auto command = gradient(f, target, mask, {0, 0}, {590, 0}, c.behind, c.newLayer, 0.5f, 1.0f);
        const std::string before = state();
        f.workspace.runCommand(command, "");
        const std::string executed = state();
        EXPECT_NE(before, executed);
        std::shared_ptr<Layer> painted = c.newLayer ? canvas.getLayerViaLabel("Gradient Fill") : target;
        ASSERT_TRUE(painted);
        // Copied before the undo, because undo and redo change the target itself; without a copy
        // the loop below would compare the layer with itself.
        const Layer first(*painted, true, false);
        f.workspace.undoCommand();
        EXPECT_TRUE(sameRecord(before, state())) << "undo";
        f.workspace.redoCommand();
        EXPECT_EQ(layerTree(canvas), c.tree);
        if (c.newLayer) {
            EXPECT_TRUE(sameRecord(executed, state())) << "redo";
            EXPECT_EQ(canvas.getCurrentLayer()->label(), "Gradient Fill");
        } else {
            // Counts the channel bytes that differ, over every third pixel in both directions. One
            // is enough: a redo that put saved pixels back instead of drawing would leave this at
            // 0.
            int differing = 0;
            for (int y = 0; y < 400; y += 3)
                for (int x = 0; x < 600; x += 3) {
                    const RGBA a = pixel(first, x, y), b = pixel(*target, x, y);
                    for (size_t i = 0; i < 4; ++i) {
                        EXPECT_LE(std::abs(int(a[i]) - int(b[i])), 2) << x << "," << y;
                        differing += a[i] != b[i];
                    }
                }
            EXPECT_GT(differing, 0) << "the redo's dither is the first run's";
        }
        // The redo painted other bytes than the first run, and undo must still lead back to the
        // state before either of them.
        f.workspace.undoCommand();
        EXPECT_TRUE(sameRecord(before, state())) << "second undo";
    }
}

// A pixel's t is its place along the line from start to end, here (x - 50) / 100 whatever its y,
// so the samples are taken on rows other than the points' row 40. At x = 100 t is 0.5 and red is
// (0.2 + 1.0) / 2 * 255 = 153; the tolerance of 1.5 leaves room for the dither.
TEST(GradientFillCommandTest, CoversTheCanvasWithColourBAtTheStartAndAAtTheEnd) {
    CommandFixture f(1, 200, 150);
    Canvas& canvas = f.canvas("A");
    f.workspace.runCommand(gradient(f, f.layer("A", "Layer 1"), nullptr, {50, 40}, {150, 40}, false, true), "");
    std::shared_ptr<Layer> layer = canvas.getLayerViaLabel("Gradient Fill");
    ASSERT_TRUE(layer);
    EXPECT_EQ(countAlpha(*layer, 0, 0, 200, 150, false), 0) << "opacity 1 at both ends gives alpha 255";
    // Tiles are 256 pixels wide and high, so 200 + 56 and 150 + 106 reach the tile's edges: paint
    // there would be stored although it lies outside the picture.
    EXPECT_EQ(countAlpha(*layer, 200, 0, 56, 150, true), 0) << "right of the canvas in the edge tile";
    EXPECT_EQ(countAlpha(*layer, 0, 150, 200, 106, true), 0) << "below the canvas";
    // Before the start's perpendicular t is 0, beyond the end's it is 1.
    for (int x : {0, 30, 50}) expectDithered(pixel(*layer, x, 100), kB, 1.0f);
    for (int x : {150, 170, 199}) expectDithered(pixel(*layer, x, 7), kA, 1.0f);
    const RGBA middle = pixel(*layer, 100, 0);
    EXPECT_NEAR(middle[0], (kA.r + kB.r) / 2 * 255, 1.5);
}

TEST(GradientFillCommandTest, ASelectionLimitsTheGradientAndScalesItsAlpha) {
    CommandFixture f(1, 200, 150);
    Canvas& canvas = f.canvas("A");
    std::shared_ptr<Layer> mask = canvas.getQuickMaskLayer();
    paint(*mask, 20, 20, 10, 10, {255, 0, 0, 255});
    paint(*mask, 40, 20, 10, 10, {255, 0, 0, 128});
    f.workspace.runCommand(gradient(f, f.layer("A", "Layer 1"), mask, {0, 0}, {0, 1}, false, true), "");
    // The selection changes after the command was made: it keeps its copy.
    mask->clearLayer();
    std::shared_ptr<Layer> layer = canvas.getLayerViaLabel("Gradient Fill");
    EXPECT_EQ(pixel(*layer, 25, 25)[3], 254) << "(255 * 255) >> 8";
    // 128 * 255 is 32640, and its high byte is 127. By the same shift a fully selected pixel ends
    // one short of opaque, 65025 >> 8 = 254.
    EXPECT_EQ(pixel(*layer, 45, 25)[3], (128 * 255) >> 8);
    EXPECT_EQ(pixel(*layer, 35, 25)[3], 0);
    EXPECT_EQ(pixel(*layer, 150, 100)[3], 0) << "outside the mask's tiles nothing is painted";
}

TEST(GradientFillCommandTest, BehindKeepsOpaquePixelsAndCoincidingPointsGiveColourB) {
    CommandFixture f;
    std::shared_ptr<Layer> target = f.layer("A", "Layer 1");
    // Start and end coincide, so the line has no length to divide by, and t has to count as 0,
    // which is colour B. Behind the layer's own paint the gradient stays hidden at the opaque
    // pixel (5, 5) and shows at the two places where the layer is empty.
    f.workspace.runCommand(gradient(f, target, nullptr, {30, 30}, {30, 30}, true, false), "");
    EXPECT_EQ(pixel(*target, 5, 5), (RGBA{40, 235, 7, 255}));
    expectDithered(pixel(*target, 40, 40), kB, 1.0f);
    expectDithered(pixel(*target, 0, 47), kB, 1.0f);
}

// Colours and opacities come from colour pickers and scripts: a value
// below 0 is no colour at all, above 1 the brightest, never a wrap.
TEST(GradientFillCommandTest, EndsOutsideZeroToOneAreHeldAtTheNearestEnd) {
    // NaN fails every ordered comparison, so a limit built from plain comparisons can let it
    // through; here it has to end up as 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float value; // every channel and opacity at both ends
        float as;    // what it paints as
    } cases[] = {
        {"below 0", -0.1f, 0.0f},
        {"far below 0", -3.0f, 0.0f},
        {"above 1", 1.5f, 1.0f},
        {"not a number", nan, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommandFixture f(1, 64, 48);
        const G3D::Color3 colour(c.value, c.value, c.value);
        f.workspace.runCommand(std::make_shared<GradientFillCommand>(
                                   f.uuid("A"), f.layer("A", "Layer 1")->uuid(), nullptr, colour, colour, c.value,
                                   c.value, G3D::Vector2(0, 0), G3D::Vector2(63, 0), false, true),
                               "");
        std::shared_ptr<Layer> layer = f.canvas("A").getLayerViaLabel("Gradient Fill");
        ASSERT_TRUE(layer);
        // Both ends have the same values, so the three columns expect the same bytes. The held
        // value is passed, not the raw one, which the helper could not convert.
        for (int x : {0, 31, 63}) expectDithered(pixel(*layer, x, 20), G3D::Color3(c.as, c.as, c.as), c.as);
    }
}

TEST(GradientFillCommandTest, UndoAfterTheTargetWasDeletedDoesNothing) {
    CommandFixture f;
    Canvas& canvas = f.canvas("A");
    std::shared_ptr<Layer> target = f.layer("A", "Layer 1");
    f.workspace.runCommand(gradient(f, target, nullptr, {0, 0}, {60, 0}, false, false), "");
    // The layer is removed on the canvas directly and not by a command, so the gradient is still
    // the next thing to undo. It was given its target by uuid and now has no such layer to
    // restore.
    canvas.removeLayer(target->uuid());
    const std::string before = canvasRecord(canvas);
    f.workspace.undoCommand();
    EXPECT_TRUE(sameRecord(before, canvasRecord(canvas)));
}

// With tiles of 256 pixels the canvas has 16 * 16 = 256 of them, all filled by the first paint.
// The selection runs from 1000 to 1099 and crosses 1024 in both directions, so it touches 2 * 2 =
// 4. The lower bound shows that the command does keep something for its undo.
TEST(GradientFillCommandTest, KeepsOnlyTheTilesOfASmallSelectionOnALargeCanvas) {
    CommandFixture f(1, 4096, 4096);
    Canvas& canvas = f.canvas("A");
    std::shared_ptr<Layer> target = f.layer("A", "Layer 1");
    paint(*target, 0, 0, 4096, 4096, {1, 2, 3, 255});
    std::shared_ptr<Layer> mask = canvas.getQuickMaskLayer();
    paint(*mask, 1000, 1000, 100, 100, {255, 0, 0, 255});
    auto command = gradient(f, target, mask, {0, 0}, {4096, 4096}, false, false);
    f.workspace.runCommand(command, "");
    EXPECT_LE(footprint(*command).tiles, 4u);
    EXPECT_GE(footprint(*command).tiles, 1u);
}
