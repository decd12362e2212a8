// The effect commands: what each forwards, the selection, skipped layers
// and parameters, and exact undo and redo.
#include "Canvas.h"
#include "CommandHarness.h"
#include "EffectCommands.h"
#include "Layer.h"
#include "LayerText.h"
#include "Panel.h"
#include "PixelTestSupport.h"
#include <gtest/gtest.h>
#include <limits>

using namespace commandtest;
using namespace pixeltest;

namespace {

using Make = std::function<std::shared_ptr<EffectCommand>(const std::string&, const std::vector<std::string>&)>;

// One row of the table below. The name must equal what the command reports for itself, since the
// test compares the two exactly. A row that leaves out the tile count gets 2.
struct Named {
    const char* name;
    Make make;
    // Tiles kept after undo: the layer's one tile before and after, and
    // for the blurs the eight around it that the blur spread into.
    size_t kept = 2;
};

const Named kEffects[] = {
    {"Effect: Brightness & Contrast",
     [](auto p, auto l) { return std::make_shared<EffectBrightnessContrastCommand>(p, l, 40.0f, 20.0f); }},
    {"Effect: Gaussian Blur", [](auto p, auto l) { return std::make_shared<EffectGaussianBlurCommand>(p, l, 3.0f); },
     10},
    {"Effect: Hue & Saturation",
     [](auto p, auto l) { return std::make_shared<EffectHueSaturationCommand>(p, l, 120.0f, 50.0f, 10.0f); }},
    {"Effect: Invert", [](auto p, auto l) { return std::make_shared<EffectInvertCommand>(p, l); }},
    {"Effect: Levels",
     [](auto p, auto l) { return std::make_shared<EffectLevelsCommand>(p, l, 0.1f, 0.6f, 0.9f, 0.0f, 1.0f); }},
    {"Effect: Motion Blur", [](auto p, auto l) { return std::make_shared<EffectMotionBlurCommand>(p, l, 6.0f, 30.0f); },
     10},
    {"Effect: Radial Blur",
     [](auto p, auto l) { return std::make_shared<EffectRadialBlurCommand>(p, l, 4.0f, 5.0f, 1.0f, -2.0f); }, 10},
};

// A layer of stripes, so that every effect has something to change.
void stripes(Layer& layer) {
    // Old pixels go first, so the layer holds just eight stripes, 4 wide with gaps of 4. The first
    // is (200, 0, 90) and the last, at x = 56, is (88, 168, 90), so no colour value leaves the
    // range of a byte.
    layer.clearLayer();
    for (int x = 0; x < 64; x += 8) paint(layer, x, 0, 4, 48, {uint8_t(200 - 2 * x), uint8_t(3 * x), 90, 255});
    layer.generateBoundingBox();
}

} // namespace

TEST(EffectCommandTest, EveryEffectChangesTheLayerAndUndoesExactly) {
    for (const Named& e : kEffects) {
        SCOPED_TRACE(e.name);
        // A new fixture for each effect keeps one effect's undo entry and tiles out of the next
        // one's checks.
        CommandFixture f;
        std::shared_ptr<Layer> layer = f.layer("A", "Layer 1");
        stripes(*layer);
        const RoundTrip trip = exactUndoRedo(
            f.workspace, [&] { return e.make(f.uuid("A"), {layer->uuid()}); }, f.canvasState("A"));
        EXPECT_EQ(nameOf(*trip.command), e.name);
        EXPECT_EQ(f.workspace.newestUndoName(), "");
        // The count is exact, so keeping an untouched tile fails just as losing a needed one does:
        // 1 + 1 = 2 for a colour effect, 2 + 8 = 10 for a blur.
        EXPECT_EQ(footprint(*trip.command).tiles, e.kept);
    }
}

TEST(EffectCommandTest, TheSelectionLimitsTheEffectOnlyWhileItIsInForce) {
    for (bool inForce : {true, false}) {
        SCOPED_TRACE(inForce ? "selection in force" : "mask kept but no selection");
        CommandFixture f;
        Canvas& canvas = f.canvas("A");
        std::shared_ptr<Layer> layer = f.layer("A", "Layer 1");
        paint(*layer, 0, 0, 64, 48, {200, 100, 50, 255});
        // The mask is painted in both passes and only the selection mode differs, so a command
        // that looked at the mask without asking for the mode would fail the second pass. Columns
        // 0 to 9 are fully selected, columns 10 to 19 about half, and the rest not at all.
        std::shared_ptr<Layer> mask = canvas.getQuickMaskLayer();
        paint(*mask, 0, 0, 10, 10, {255, 0, 0, 255});
        paint(*mask, 10, 0, 10, 10, {255, 0, 0, 128});
        mask->generateBoundingBox();
        canvas.setSelectionMode(inForce ? CanvasSelectionMode::QuickMask : CanvasSelectionMode::None);
        exactUndoRedo(
            f.workspace, [&] { return std::make_shared<EffectInvertCommand>(f.uuid("A"), std::vector{layer->uuid()}); },
            f.canvasState("A"));
        // The round trip ends with an undo, so the effect has to be redone before its pixels can
        // be read.
        f.workspace.redoCommand();
        // Each colour channel becomes 255 minus itself, 200 to 55, 100 to 155 and 50 to 205, while
        // alpha stays. This pixel is fully selected, so both passes expect the same.
        EXPECT_EQ(pixel(*layer, 5, 5), (RGBA{55, 155, 205, 255}));
        const RGBA half = pixel(*layer, 15, 5), outside = pixel(*layer, 40, 30);
        if (inForce) {
            // Only the bounds are checked, not the rounding of the mix. At a mask alpha of 128 an
            // even blend of 200 and 55 would land near 127.
            EXPECT_GT(half[0], 55);
            EXPECT_LT(half[0], 200) << "a half-selected pixel mixes the two";
            EXPECT_EQ(outside, (RGBA{200, 100, 50, 255})) << "unselected pixels keep their values exactly";
        } else {
            EXPECT_EQ(half, (RGBA{55, 155, 205, 255}));
            EXPECT_EQ(outside, (RGBA{55, 155, 205, 255}));
        }
    }
}

TEST(EffectCommandTest, OnlyBitmapLayersAreProcessedAndTheRestAreLoggedOnUndo) {
    CommandFixture f;
    Canvas& canvas = f.canvas("A");
    std::shared_ptr<Layer> layer = f.layer("A", "Layer 1");
    auto group = std::make_shared<Layer>("Group", LayerType::Group);
    canvas.addLayer(group, "", false, false);
    auto text = std::make_shared<Layer>("Text", LayerType::Text);
    text->setLayerText(std::make_shared<LayerText>());
    canvas.addLayer(text, "", false, false);
    // The capture must exist before the round trip, because the messages counted below are logged
    // during it.
    LogCapture log;
    exactUndoRedo(
        f.workspace,
        [&] {
            // The bitmap layer comes last, so the command has to step over the two unsuitable
            // layers and carry on instead of stopping at the first.
            return std::make_shared<EffectInvertCommand>(f.uuid("A"),
                                                         std::vector{group->uuid(), text->uuid(), layer->uuid()});
        },
        f.canvasState("A"));
    size_t fails = 0;
    for (size_t at = log.text().find("FAIL: no layer"); at != std::string::npos;
         at = log.text().find("FAIL: no layer", at + 1))
        ++fails;
    // Two skipped layers times three steps is 6. The total leaves no room for such a message from
    // the first run.
    EXPECT_EQ(fails, 6u) << "the group and the text layer, in two undos and one redo";
}

TEST(EffectCommandTest, ParametersThatChangeNothingStillMakeAnEntry) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<Command>(const std::string&, const std::vector<std::string>&)> make;
        Expect expect;
    };
    // NaN compares unequal to every number, zero included, so a rotation of NaN does not count as
    // no rotation. The last case expects a change for it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"gaussian radius 0", [](auto p, auto l) { return std::make_shared<EffectGaussianBlurCommand>(p, l, 0.0f); },
         Expect::NoChange},
        {"motion radius -1",
         [](auto p, auto l) { return std::make_shared<EffectMotionBlurCommand>(p, l, -1.0f, 0.0f); }, Expect::NoChange},
        {"radial, no zoom, no rotation",
         [](auto p, auto l) { return std::make_shared<EffectRadialBlurCommand>(p, l, 0.0f, 0.0f, 0.0f, 0.0f); },
         Expect::NoChange},
        {"radial, no zoom, a rotation",
         [](auto p, auto l) { return std::make_shared<EffectRadialBlurCommand>(p, l, 0.0f, 10.0f, 0.0f, 0.0f); },
         Expect::Changes},
        {"radial, a rotation that is not a number",
         [nan](auto p, auto l) { return std::make_shared<EffectRadialBlurCommand>(p, l, 0.0f, nan, 0.0f, 0.0f); },
         Expect::Changes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommandFixture f;
        std::shared_ptr<Layer> layer = f.layer("A", "Layer 1");
        stripes(*layer);
        // The flag is cleared after the setup, so finding it set at the end is the work of the
        // command, even where no pixel changed.
        f.panel("A")->setChangedSinceSave(false);
        exactUndoRedo(
            f.workspace, [&] { return c.make(f.uuid("A"), {layer->uuid()}); }, f.canvasState("A"), c.expect);
        // The entry moves between the two queues with each undo and redo. Adding their sizes finds
        // it on either side and shows that there is just one.
        EXPECT_EQ(f.workspace.undoQueue().size() + f.workspace.redoQueue().size(), 1u);
        EXPECT_TRUE(f.panel("A")->changedSinceSave());
    }
}

TEST(EffectCommandTest, AnEmptyListChangesNoPixelsButNotifies) {
    CommandFixture f;
    f.panel("A")->setChangedSinceSave(false);
    exactUndoRedo(
        f.workspace, [&] { return std::make_shared<EffectInvertCommand>(f.uuid("A"), std::vector<std::string>{}); },
        f.canvasState("A"), Expect::NoChange);
    EXPECT_TRUE(f.panel("A")->changedSinceSave());
    // At least one notification is asked for, since the run, the undo and the redo may each send
    // their own.
    EXPECT_GE(f.app.notifications("updateCanvas"), 1);
}

TEST(EffectCommandTest, ASmallSelectionOnALargeLayerKeepsAFewTiles) {
    CommandFixture f(1, 2048, 2048);
    Canvas& canvas = f.canvas("A");
    std::shared_ptr<Layer> layer = f.layer("A", "Layer 1");
    paint(*layer, 0, 0, 2048, 2048, {10, 20, 30, 255});
    // With 256 tiles on a 2048 square layer a tile is 128 pixels wide. The selection runs from
    // 1000 to 1029 and crosses the tile edge at 1024 in both directions, so it touches 2 x 2
    // tiles. Kept before and after, they make the limit of 8.
    paint(*canvas.getQuickMaskLayer(), 1000, 1000, 30, 30, {255, 0, 0, 255});
    canvas.getQuickMaskLayer()->generateBoundingBox();
    canvas.setSelectionMode(CanvasSelectionMode::QuickMask);
    auto command = std::make_shared<EffectGaussianBlurCommand>(f.uuid("A"), std::vector{layer->uuid()}, 4.0f);
    f.workspace.runCommand(command, "");
    // The tiles are counted after an undo, as in the table of effects, so that both the old and
    // the new pixels are included.
    f.workspace.undoCommand();
    EXPECT_LE(footprint(*command).tiles, 8u) << "of 256 tiles";
}
