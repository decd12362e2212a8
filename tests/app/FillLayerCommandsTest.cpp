// Fill and opacity fill: what they paint, what they select, and that undo
// and redo give back the canvas byte for byte.
#include "Canvas.h"
#include "CommandHarness.h"
#include "FillLayerCommands.h"
#include "Layer.h"
#include "PixelCommandUtils.h"
#include "PixelTestSupport.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace commandtest;
using namespace pixeltest;

namespace {

// A selection in force: a rectangle of the given strength.
void select(Canvas& canvas, int x, int y, int w, int h, uint8_t strength) {
    // The strength goes into the alpha channel of the mask, and the red is the colour mask pixels
    // carry. A test may paint further rectangles into the mask after this call to get areas of
    // other strengths.
    std::shared_ptr<Layer> mask = canvas.getQuickMaskLayer();
    paint(*mask, x, y, w, h, {255, 0, 0, strength});
    mask->generateBoundingBox();
    // The painted mask alone is not yet a selection in force; the mode is what tells the canvas to
    // use it.
    canvas.setSelectionMode(CanvasSelectionMode::QuickMask);
}

// Returns the layer so that the caller can paint into it and pass its uuid to a command. The type
// matters just for groups, which a test then uses as a parent.
std::shared_ptr<Layer> addLayer(Canvas& canvas, const std::string& label, LayerType type = LayerType::Bitmap) {
    auto layer = std::make_shared<Layer>(label, type);
    canvas.addLayer(layer, "", false, false);
    return layer;
}

// Channels of exactly 0 and 1 become bytes 0 and 255, so the expected pixels below need no
// rounding allowance.
const G3D::Color3 kBlue(0.0f, 0.0f, 1.0f);
const RGBA kPatch{40, 235, 7, 255}; // the fixture's patch of panel A, (2, 2) to (11, 8)

} // namespace

TEST(FillLayerCommandTest, ColourChannelsBecomeBytes) {
    // The fraction is dropped, not rounded: 0.5 * 255 = 127.5 gives 127, 0.002 * 255 = 0.51 gives
    // 0 and 0.004 * 255 = 1.02 gives 1. Values outside 0 to 1 clamp. NaN needs its own row because
    // it fails every ordered comparison, and converting it to an integer is undefined in C++.
    const std::pair<float, uint8_t> table[] = {
        {-0.5f, 0},  {0.0f, 0},   {0.5f, 127}, {1.0f, 255},
        {1.5f, 255}, {0.002f, 0}, {0.004f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& [c, byte] : table) EXPECT_EQ(PixelCommandUtils::colourByte(c), byte) << c;
}

TEST(FillLayerCommandTest, FillsTheCanvasAreaAndUndoesExactly) {
    struct Case {
        const char* what;
        // With behind, the fill goes under the pixels already there; with newLayer, the target
        // keeps its pixels and the fill gets a layer of its own.
        bool selection, behind, newLayer;
    };
    const Case cases[] = {
        {"plain", false, false, false},           {"behind", false, true, false},
        {"new layer", false, false, true},        {"selection", true, false, false},
        {"selection, behind", true, true, false}, {"selection, new layer", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh fixture for each case, so that neither pixels nor undo history carry over from
        // the one before.
        CommandFixture f;
        Canvas& canvas = f.canvas("A");
        std::shared_ptr<Layer> target = f.layer("A", "Layer 1");
        paint(*target, 70, 10, 4, 4, {9, 9, 9, 255}); // outside the 64 x 48 canvas
        // Half-transparent red tells the two ways of filling apart: a plain fill replaces it, a
        // fill behind it leaves some red and lets blue through.
        paint(*target, 20, 20, 4, 4, {100, 0, 0, 128});
        if (c.selection) {
            select(canvas, 0, 0, 16, 16, 255);
            // A second, weaker area, x and y from 20 to 27, shows that the strength of the
            // selection scales the alpha of the fill.
            paint(*canvas.getQuickMaskLayer(), 20, 20, 8, 8, {255, 0, 0, 100});
        }
        // The helper takes a function that makes the command, and leaves the command undone. The
        // redo after it is therefore needed before the painted pixels can be checked.
        const RoundTrip trip = exactUndoRedo(
            f.workspace,
            [&] {
                return std::make_shared<FillLayerCommand>(f.uuid("A"), target->uuid(), kBlue, c.behind, c.newLayer);
            },
            f.canvasState("A"));
        f.workspace.redoCommand();
        // A new layer gets a uuid the test cannot know beforehand, so it is found by its label.
        std::shared_ptr<Layer> painted = c.newLayer ? canvas.getLayerViaLabel("Fill") : target;
        ASSERT_TRUE(painted);
        EXPECT_EQ(pixel(*target, 71, 11), (RGBA{9, 9, 9, 255})) << "outside the canvas nothing changes";
        if (c.newLayer) {
            EXPECT_EQ(layerTree(canvas), (std::vector<std::string>{"Layer 1", "Fill", "Stage"}));
            EXPECT_EQ(canvas.getCurrentLayerUuid(), painted->uuid());
            // The new layer replaces the previous layer selection instead of joining it.
            EXPECT_EQ(canvas.currentSelectedtLayerUuids().size(), 1u);
        }
        if (!c.selection) {
            // The last argument chooses what is counted: false counts the pixels left unfilled,
            // true, as used for the masks further down, those that have alpha.
            EXPECT_EQ(countAlpha(*painted, 0, 0, 64, 48, false), 0) << "every canvas pixel is filled";
            // The first pixel lies in the fixture's opaque patch, the second in the
            // half-transparent block painted above.
            const RGBA patch = pixel(*painted, 5, 5), half = pixel(*painted, 21, 21);
            if (c.newLayer || !c.behind) {
                EXPECT_EQ(patch, (RGBA{0, 0, 255, 255}));
                EXPECT_EQ(half, (RGBA{0, 0, 255, 255}));
            } else {
                EXPECT_EQ(patch, kPatch) << "opaque pixels keep their colour";
                EXPECT_EQ(half[3], 255);
                EXPECT_GT(half[0], 0) << "the half-transparent pixel shows the fill under it";
                EXPECT_GT(half[2], 0);
            }
        } else if (c.newLayer) {
            EXPECT_EQ(pixel(*painted, 5, 5), (RGBA{0, 0, 255, 254})) << "full selection: (255 * 255) >> 8";
            // Here 100 * 255 = 25500, and shifting right by 8 gives 99. The shift divides by 256,
            // not 255, which is also why full strength ends at 254 above.
            EXPECT_EQ(pixel(*painted, 25, 25), (RGBA{0, 0, 255, (100 * 255) >> 8}));
            EXPECT_EQ(pixel(*painted, 40, 40)[3], 0) << "unselected";
        } else {
            // This pixel is outside both selected rectangles, which end at 15 and 27.
            EXPECT_EQ(pixel(*painted, 30, 30), (RGBA{0, 0, 0, 0})) << "unselected pixels are untouched";
            // The layer was empty here, so filling over and filling behind give the same blue, and
            // one check serves both cases.
            EXPECT_EQ(pixel(*painted, 14, 14)[2], 255);
        }
    }
}

TEST(FillLayerCommandTest, NewLayersAreNumberedAndUndoRestoresTheLayerSelection) {
    CommandFixture f;
    Canvas& canvas = f.canvas("A");
    std::shared_ptr<Layer> target = f.layer("A", "Layer 1");
    std::shared_ptr<Layer> other = addLayer(canvas, "Other");
    canvas.setCurrentLayer(target->uuid(), true);
    // A second selected layer besides the current one, so that undo has to bring back the whole
    // set and not just the current layer.
    canvas.currentSelectedtLayerUuids()[other->uuid()] = true;
    // This is a copy, since the commands change the canvas's own container before the comparison
    // at the end.
    const auto selectionBefore = canvas.currentSelectedtLayerUuids();
    for (int i = 0; i < 2; ++i)
        f.workspace.runCommand(std::make_shared<FillLayerCommand>(f.uuid("A"), target->uuid(), kBlue, false, true), "");
    // Both commands name the same target, and each new layer is listed directly after it, so the
    // later "Fill 1" comes before "Fill".
    EXPECT_EQ(layerTree(canvas), (std::vector<std::string>{"Other", "Layer 1", "Fill 1", "Fill", "Stage"}));
    f.workspace.undoCommand();
    f.workspace.undoCommand();
    EXPECT_EQ(canvas.getCurrentLayerUuid(), target->uuid());
    EXPECT_EQ(canvas.currentSelectedtLayerUuids(), selectionBefore);
}

TEST(FillLayerCommandTest, KeepsOnlyTheFilledTilesOnALargeCanvas) {
    CommandFixture f(1, 1024, 1024);
    Canvas& canvas = f.canvas("A");
    std::shared_ptr<Layer> target = f.layer("A", "Layer 1");
    paint(*target, 0, 0, 1024, 1024, {1, 2, 3, 255});
    select(canvas, 300, 300, 20, 20, 255);
    auto command = std::make_shared<FillLayerCommand>(f.uuid("A"), target->uuid(), kBlue, false, false);
    f.workspace.runCommand(command, "");
    // The layer is painted all over, but the selected pixels 300 to 319 fall within one tile, so
    // the command has just that tile to keep for undo.
    EXPECT_EQ(footprint(*command).tiles, 1u);
    // Filling a layer with the colour it already has keeps nothing.
    canvas.setSelectionMode(CanvasSelectionMode::None);
    // With the selection off the fill covers the whole canvas, so the zero below comes from equal
    // pixels and not from a small area.
    paint(*target, 0, 0, 1024, 1024, {0, 0, 255, 255});
    auto again = std::make_shared<FillLayerCommand>(f.uuid("A"), target->uuid(), kBlue, false, false);
    f.workspace.runCommand(again, "");
    EXPECT_EQ(footprint(*again).tiles, 0u);
}

TEST(OpacityFillLayerCommandTest, RecoloursKeepingAlpha) {
    struct Case {
        const char* what;
        bool point;
    };
    for (const Case& c : {Case{"whole layer", false}, Case{"around a point", true}}) {
        SCOPED_TRACE(c.what);
        CommandFixture f;
        std::shared_ptr<Layer> target = f.layer("A", "Layer 1");
        // A stroke of alpha 1 joined to the patch, a pixel touching it only
        // diagonally, and a separate blot.
        paint(*target, 11, 4, 10, 1, {5, 5, 5, 1});
        // The stroke covers x 11 to 20 on row 4, so this pixel meets its last one, (20, 4), at a
        // corner.
        paint(*target, 21, 5, 1, 1, {5, 5, 5, 200});
        paint(*target, 40, 30, 3, 3, {5, 5, 5, 90});
        const RoundTrip trip = exactUndoRedo(
            f.workspace,
            [&]() -> std::shared_ptr<Command> {
                // The point falls in pixel (15, 4), on the alpha 1 stroke. The fill has to start
                // from that faint pixel and spread along the stroke into the patch, which the
                // check at (5, 5) confirms.
                if (c.point)
                    return std::make_shared<OpacityFillLayerCommand>(f.uuid("A"), target->uuid(), kBlue, 0,
                                                                     G3D::Vector2(15.5f, 4.2f));
                return std::make_shared<OpacityFillLayerCommand>(f.uuid("A"), target->uuid(), kBlue, 0);
            },
            f.canvasState("A"));
        f.workspace.redoCommand();
        EXPECT_EQ(pixel(*target, 5, 5), (RGBA{0, 0, 255, 255}));
        EXPECT_EQ(pixel(*target, 15, 4), (RGBA{0, 0, 255, 1})) << "alpha 1 belongs to the area";
        // Without a point connection plays no part, and each painted pixel takes the colour while
        // keeping its own alpha.
        EXPECT_EQ(pixel(*target, 21, 5), (c.point ? RGBA{5, 5, 5, 200} : RGBA{0, 0, 255, 200}))
            << "a diagonal neighbour is not connected";
        EXPECT_EQ(pixel(*target, 41, 31), (c.point ? RGBA{5, 5, 5, 90} : RGBA{0, 0, 255, 90}));
    }
}

// An imported layer's fill opacity is no part of its pixels: recolouring the
// area around a point keeps it, and keeps the layer's other properties.
TEST(OpacityFillLayerCommandTest, RecolouringAroundAPointKeepsTheLayersFillOpacity) {
    CommandFixture f;
    std::shared_ptr<Layer> target = f.layer("A", "Layer 1");
    // 0.5 and 0.75 are exact in binary floating point, so the checks below can compare with plain
    // equality.
    target->setFillOpacity(0.5f);
    target->setOpacity(0.75f);
    target->setBlendType(LayerBlendType(4));
    f.workspace.runCommand(
        std::make_shared<OpacityFillLayerCommand>(f.uuid("A"), target->uuid(), kBlue, 0, G3D::Vector2(5.5f, 5.5f)), "");
    // The layer is looked up again by uuid, after undo as well, so the checks read what the canvas
    // holds now and do not rely on the earlier pointer.
    std::shared_ptr<Layer> after = f.canvas("A").getLayer(target->uuid());
    ASSERT_TRUE(after);
    EXPECT_EQ(pixel(*after, 5, 5), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(after->fillOpacity(), 0.5f);
    EXPECT_EQ(after->opacity(), 0.75f);
    EXPECT_EQ(after->blendType(), LayerBlendType(4));
    f.workspace.undoCommand();
    after = f.canvas("A").getLayer(target->uuid());
    EXPECT_EQ(pixel(*after, 5, 5), kPatch);
    EXPECT_EQ(after->fillOpacity(), 0.5f);
}

TEST(OpacityFillLayerCommandTest, APointOffTheLayerChangesNoPixelsAndGivesAnEmptySelection) {
    CommandFixture f;
    Canvas& canvas = f.canvas("A");
    std::shared_ptr<Layer> target = f.layer("A", "Layer 1");
    // Far below the patch, and half a pixel left of it, level with it: the
    // pixel clicked lies outside the layer's box either way.
    for (const G3D::Vector2& point : {G3D::Vector2(1.5f, 40.0f), G3D::Vector2(1.5f, 4.0f)}) {
        SCOPED_TRACE(point.toString());
        exactUndoRedo(
            f.workspace,
            [&] { return std::make_shared<OpacityFillLayerCommand>(f.uuid("A"), target->uuid(), kBlue, 0, point); },
            f.canvasState("A"), Expect::NoChange);
    }
    select(canvas, 30, 30, 4, 4, 255);
    f.workspace.runCommand(
        std::make_shared<OpacityFillLayerCommand>(f.uuid("A"), target->uuid(), kBlue, 1, G3D::Vector2(1.5f, 40.0f)),
        "");
    // An empty selection differs from none: the mode stays QuickMask while the mask has no alpha
    // left, so the old rectangle at (30, 30) is gone.
    EXPECT_EQ(canvas.selectionMode(), CanvasSelectionMode::QuickMask);
    EXPECT_EQ(countAlpha(*canvas.getQuickMaskLayer(), 0, 0, 64, 48, true), 0);
}

TEST(OpacityFillLayerCommandTest, SelectionModesCombineTheClickedAreaWithTheSelection) {
    struct Case {
        const char* what;
        // 1 starts a new selection, 2 adds to the one in force and 3 subtracts from it; the tests
        // above pass 0 to recolour instead.
        int mode;
        bool selectionBefore;
        // Mask alpha at the clicked patch, at the old selection far from
        // the layer, and where both meet.
        uint8_t patch, far, both;
    };
    // Where both meet, the old 200 and the clicked 255 stay within a byte: adding ends at 255 and
    // subtracting at 0. The far area keeps its 200 unless the selection is started anew.
    const Case cases[] = {
        {"new, none before", 1, false, 255, 0, 255},
        {"new over a selection", 1, true, 255, 0, 255},
        {"add", 2, true, 255, 200, 255},
        {"subtract", 3, true, 0, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommandFixture f(1, 512, 256);
        Canvas& canvas = f.canvas("A");
        std::shared_ptr<Layer> target = f.layer("A", "Layer 1");
        if (c.selectionBefore) {
            select(canvas, 300, 100, 20, 20, 200); // tiles the layer has none of
            // This small block lies inside the patch, so the old selection and the clicked area
            // overlap at (8, 6).
            paint(*canvas.getQuickMaskLayer(), 8, 6, 2, 2, {255, 0, 0, 200});
        }
        const std::string maskUuid = canvas.getQuickMaskLayer()->uuid();
        exactUndoRedo(
            f.workspace,
            [&] {
                return std::make_shared<OpacityFillLayerCommand>(f.uuid("A"), target->uuid(), kBlue, c.mode,
                                                                 G3D::Vector2(4.0f, 4.0f));
            },
            f.canvasState("A"));
        f.workspace.redoCommand();
        std::shared_ptr<Layer> mask = canvas.getQuickMaskLayer();
        EXPECT_EQ(mask->uuid(), maskUuid) << "the mask keeps its identity";
        EXPECT_EQ(canvas.selectionMode(), CanvasSelectionMode::QuickMask);
        EXPECT_EQ(pixel(*mask, 4, 4)[3], c.patch);
        EXPECT_EQ(pixel(*mask, 305, 105)[3], c.far);
        EXPECT_EQ(pixel(*mask, 8, 6)[3], c.both);
        // After subtracting, the alpha is 0 and the colour has no meaning, so red is expected just
        // where the patch is selected.
        if (c.patch) {
            EXPECT_EQ(pixel(*mask, 4, 4)[0], 255);
        }
        // The command switches the mode to QuickMask even when nothing was selected before, so
        // undo must restore the mode as well as the mask.
        f.workspace.undoCommand();
        EXPECT_EQ(canvas.selectionMode(),
                  c.selectionBefore ? CanvasSelectionMode::QuickMask : CanvasSelectionMode::None);
    }
}

TEST(OpacityFillLayerCommandTest, SelectionFromSeveralLayersUsesVisibleLayersAndAddsTheirAlpha) {
    CommandFixture f;
    Canvas& canvas = f.canvas("A");
    std::shared_ptr<Layer> first = f.layer("A", "Layer 1");
    std::shared_ptr<Layer> second = addLayer(canvas, "Second");
    paint(*second, 4, 4, 4, 4, {1, 1, 1, 200}); // overlaps the patch
    paint(*second, 30, 30, 2, 2, {1, 1, 1, 60});
    std::shared_ptr<Layer> group = addLayer(canvas, "Hidden Group", LayerType::Group);
    group->setVisible(false);
    auto hidden = std::make_shared<Layer>("Inside");
    // The layer itself is never hidden, just its parent group, so the command has to look at the
    // ancestors and not at the layer's own flag.
    canvas.addLayer(hidden, group->uuid(), false, true);
    paint(*hidden, 50, 40, 4, 4, {1, 1, 1, 255});
    exactUndoRedo(
        f.workspace,
        [&] {
            // This form takes a list of layers and neither colour nor point: it builds a selection
            // from their alpha.
            return std::make_shared<OpacityFillLayerCommand>(
                f.uuid("A"), std::vector<std::string>{first->uuid(), second->uuid(), hidden->uuid()});
        },
        f.canvasState("A"));
    f.workspace.redoCommand();
    std::shared_ptr<Layer> mask = canvas.getQuickMaskLayer();
    EXPECT_EQ(pixel(*mask, 5, 5), (RGBA{255, 0, 0, 255})) << "200 + 255 saturates";
    // Just the second layer has pixels here, so its alpha of 60 passes through unchanged, while
    // its near-black colour is replaced by the mask's red.
    EXPECT_EQ(pixel(*mask, 31, 31), (RGBA{255, 0, 0, 60}));
    EXPECT_EQ(pixel(*mask, 51, 41)[3], 0) << "hidden through its group";
    EXPECT_EQ(canvas.selectionMode(), CanvasSelectionMode::QuickMask);
}
