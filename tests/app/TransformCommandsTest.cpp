// Transforming and translating layers and the selection, across panels.
#include "../quillapp/TextLayerFixture.h"
#include "Canvas.h"
#include "CommandHarness.h"
#include "Layer.h"
#include "LayerText.h"
#include "Panel.h"
#include "PixelTestSupport.h"
#include "TransformLayersCommand.h"
#include "TranslateCommands.h"
#include <gtest/gtest.h>
#include <cmath>

using namespace commandtest;
using namespace pixeltest;

namespace {

const RGBA kInk{30, 60, 90, 255};

// The returned closure holds the fixture by reference and builds the text of both canvases afresh
// on each call, so it must not outlive the fixture. Joining the two texts makes an undo that
// restores one panel and not the other show up as a difference.
std::function<std::string()> bothPanels(CommandFixture& f) {
    return [&f] { return f.canvasState("A")() + "|" + f.canvasState("B")(); };
}

// Selects a rectangle by painting it opaque into the quick mask; the tests later read the mask's
// alpha at a moved position to see whether the selection followed. The bounding box is made after
// the paint so that it takes in the new pixels.
void select(Canvas& canvas, int x, int y, int w, int h) {
    std::shared_ptr<Layer> mask = canvas.getQuickMaskLayer();
    paint(*mask, x, y, w, h, {255, 0, 0, 255});
    mask->generateBoundingBox();
    canvas.setSelectionMode(CanvasSelectionMode::QuickMask);
}

// Builds a text layer whose place lies in the transform of its text, not in its pixels. The text
// is set before the redraw, which needs it to draw from, and the style run is measured in UTF-16
// units, so it spans all the words.
std::shared_ptr<Layer> textLayer(Canvas& canvas, const std::string& words, G3D::Vector2 at) {
    auto layer = std::make_shared<Layer>("Caption", LayerType::Text);
    auto text = textfixture::makeText(words, {{TextUnits::utf16Length(words), 20.0f}});
    text->setTransform(G3D::Matrix2D::translation(at));
    layer->setLayerText(text);
    redrawTextLayer(layer);
    canvas.addLayer(layer, "", false, false);
    return layer;
}

class TransformCommandsTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the fonts are there when textLayer draws.
    static void SetUpTestSuite() { textfixture::loadTestFonts(); }
};

} // namespace

TEST_F(TransformCommandsTest, AQuarterTurnOfAWholeLayerUndoesExactly) {
    CommandFixture f(1, 256, 256);
    std::shared_ptr<Layer> layer = f.layer("A", "Layer 1");
    // The ink covers x 140 to 170 and y 20 to 30, which the turn takes to x 226 to 236 and y 140
    // to 170. The two places don't overlap, so a pixel of each tells the states apart.
    paint(*layer, 140, 20, 30, 10, kInk);
    layer->generateBoundingBox();
    // A quarter turn about (128, 128): (x, y) goes to (256 - y, x).
    const G3D::Matrix2D turn = G3D::Matrix2D::translation(128, 128) * G3D::Matrix2D::rotate(float(-M_PI / 2)) *
                               G3D::Matrix2D::translation(-128, -128);
    exactUndoRedo(
        f.workspace,
        [&] { return std::make_shared<TransformLayersCommand>(f.uuid("A"), std::vector{layer->uuid()}, turn); },
        f.canvasState("A"));
    // The checks below read the turned state, so the command is redone first. The point (150, 25)
    // then lies outside the ink and (256 - 25, 150) = (231, 150) lies inside it.
    f.workspace.redoCommand();
    EXPECT_EQ(pixel(*layer, 150, 25)[3], 0);
    EXPECT_EQ(pixel(*layer, 256 - 25, 150)[3], 255);
}

TEST_F(TransformCommandsTest, AMoveUnderASmallSelectionKeepsOnlyTheTilesItReaches) {
    CommandFixture f(1, 1024, 1024);
    Canvas& canvas = f.canvas("A");
    std::shared_ptr<Layer> layer = f.layer("A", "Layer 1");
    paint(*layer, 0, 0, 1024, 1024, {200, 200, 200, 255});
    // Ink on an opaque grey ground lets the checks tell three things apart: moved pixels, the hole
    // they leave, and ground that was never selected.
    paint(*layer, 300, 300, 20, 20, kInk);
    layer->generateBoundingBox();
    select(canvas, 300, 300, 20, 20);
    LogCapture log;
    const RoundTrip trip = exactUndoRedo(
        f.workspace,
        [&] {
            return std::make_shared<TransformLayersCommand>(f.uuid("A"), std::vector{layer->uuid()},
                                                            G3D::Matrix2D::translation(64, 0));
        },
        f.canvasState("A"));
    // A canvas of 1024 x 1024 in 64 tiles has tiles 128 pixels wide. The selection at 300..319 and
    // its target at 364..383 both fall in column 2, since 300 / 128 and 383 / 128 both round down
    // to 2, and the row is 2 as well. The logged ranges 2:3 exclude their end, so each names one
    // tile.
    EXPECT_LE(footprint(*trip.command).tiles, 8u) << "of 64 tiles";
    EXPECT_TRUE(log.has("prevS 2:3 x 2:3\n")) << log.text();
    EXPECT_TRUE(log.has("postS 2:3 x 2:3\n"));
    EXPECT_TRUE(log.has("prevD 2:3 x 2:3\n"));
    f.workspace.redoCommand();
    // The point (370, 310) is reached from (306, 310), inside the selected square. The point (305,
    // 310) is left empty because the moved square starts at x = 364.
    EXPECT_EQ(pixel(*layer, 370, 310), kInk);
    EXPECT_EQ(pixel(*layer, 305, 310)[3], 0) << "the selected pixels left their place";
    EXPECT_EQ(pixel(*layer, 200, 200), (RGBA{200, 200, 200, 255}));
    EXPECT_EQ(pixel(*canvas.getQuickMaskLayer(), 370, 310)[3], 255) << "the selection follows";
}

TEST_F(TransformCommandsTest, ASelectionThatMissesTheLayerLeavesItAlone) {
    CommandFixture f(1, 512, 256);
    Canvas& canvas = f.canvas("A");
    std::shared_ptr<Layer> layer = f.layer("A", "Layer 1");
    // The selection is put far from the pixel checked below, on a layer that still has the
    // fixture's own content. A command that fell back to moving the whole layer when nothing was
    // selected in it would shift that pixel.
    select(canvas, 400, 200, 10, 10);
    const RoundTrip trip = exactUndoRedo(
        f.workspace,
        [&] {
            return std::make_shared<TransformLayersCommand>(f.uuid("A"), std::vector{layer->uuid()},
                                                            G3D::Matrix2D::translation(-20, 0));
        },
        f.canvasState("A"));
    f.workspace.redoCommand();
    EXPECT_EQ(pixel(*layer, 5, 5), (RGBA{40, 235, 7, 255})) << "the layer keeps its pixels";
}

TEST_F(TransformCommandsTest, ATextLayerTransformsWholeAndIsDrawnAgain) {
    CommandFixture f(1, 256, 128);
    Canvas& canvas = f.canvas("A");
    std::shared_ptr<Layer> caption = textLayer(canvas, "Hello", {20, 40});
    ASSERT_GT(countAlpha(*caption, 0, 0, 256, 128, true), 0);
    // The selection covers just the corner 0..9, away from the caption at (20, 40). A text layer
    // can't be moved in part, so the whole caption has to move regardless, and the mask has to
    // move with it.
    select(canvas, 0, 0, 10, 10);
    exactUndoRedo(
        f.workspace,
        [&] {
            return std::make_shared<TransformLayersCommand>(f.uuid("A"), std::vector{caption->uuid()},
                                                            G3D::Matrix2D::translation(100, 50));
        },
        f.canvasState("A"));
    f.workspace.redoCommand();
    // The layer is looked up again by its identifier, so the checks read the one the canvas holds
    // after the redo.
    std::shared_ptr<Layer> now = canvas.getLayer(caption->uuid());
    // The move is added to the place the text already had: (20, 40) + (100, 50) = (120, 90).
    EXPECT_EQ(now->layerText()->transform(), G3D::Matrix2D::translation(120, 90));
    EXPECT_EQ(countAlpha(*now, 0, 0, 100, 60, true), 0) << "drawn again at its new place";
    // The counted area runs from (110, 60) to the canvas edge, as 110 + 146 = 256 and 60 + 68 =
    // 128. It starts a little above and left of the new origin, to leave room for the glyphs.
    EXPECT_GT(countAlpha(*now, 110, 60, 146, 68, true), 0);
    EXPECT_EQ(pixel(*canvas.getQuickMaskLayer(), 105, 55)[3], 255) << "the selection moved with it";
}

TEST_F(TransformCommandsTest, EachPanelTakesItsOwnMatrixAndMissingLayersAreLogged) {
    CommandFixture f;
    std::shared_ptr<Layer> a = f.layer("A", "Layer 1"), b = f.layer("B", "Layer 1");
    LogCapture log;
    exactUndoRedo(
        f.workspace,
        [&] {
            // Panels, layer lists and matrices are matched by position: A moves by (10, 0) and B
            // by (0, 20). The unknown identifier stands first in A's list, so the check on A's
            // layer also proves that a missing layer doesn't stop those after it.
            return std::make_shared<TransformLayersCommand>(
                std::vector{f.uuid("A"), f.uuid("B")},
                std::vector<std::vector<std::string>>{{"{gone}", a->uuid()}, {b->uuid()}},
                std::vector{G3D::Matrix2D::translation(10, 0), G3D::Matrix2D::translation(0, 20)});
        },
        bothPanels(f));
    EXPECT_TRUE(log.has("FAIL: no layer\n"));
    f.workspace.redoCommand();
    EXPECT_EQ(pixel(*a, 15, 5)[3], 255);
    EXPECT_EQ(pixel(*b, 5, 25)[3], 255);
}

TEST_F(TransformCommandsTest, UndoOfARecordedButUnrunTransformChangesNoPixels) {
    CommandFixture f;
    std::shared_ptr<Layer> layer = f.layer("A", "Layer 1");
    const std::string before = canvasRecord(f.canvas("A"));
    auto command =
        std::make_shared<TransformLayersCommand>(f.uuid("A"), std::vector{layer->uuid()}, G3D::Matrix2D::identity());
    // The command is put on the undo stack without being run, then given a matrix other than the
    // identity. An undo that simply applied the inverse matrix would shift the layer by 30 pixels;
    // the record taken beforehand must still match. The panel counts as changed all the same.
    f.workspace.addUndoCommand(command, "");
    command->setTransforms({G3D::Matrix2D::translation(30, 0)});
    f.workspace.undoCommand();
    EXPECT_TRUE(sameRecord(before, canvasRecord(f.canvas("A"))));
    EXPECT_TRUE(f.panel("A")->changedSinceSave());
}

TEST_F(TransformCommandsTest, TranslateOffsetsAreWholePixels) {
    CommandFixture f;
    LogCapture log;
    auto command = std::make_shared<TranslateLayersCommand>(f.uuid("A"), std::vector{f.layer("A", "Layer 1")->uuid()},
                                                            G3D::Vector2(12.7f, -3.2f), false);
    // Offsets are rounded down, not towards zero: -3.2 gives -4 where cutting off the fraction
    // would give -3. The setter follows the same rule as the constructor, so -0.5 gives -1 and
    // 2.99 gives 2.
    EXPECT_EQ(command->offset(), G3D::Vector2(12, -4));
    command->setOffset(G3D::Vector2(-0.5f, 2.99f));
    EXPECT_EQ(command->offset(), G3D::Vector2(-1, 2));
    command->setOffset(G3D::Vector2(12.7f, -3.2f));
    f.workspace.runCommand(command, "");
    EXPECT_TRUE(log.has("TranslateLayersCommand::exec (12, -4)\n"));
}

TEST_F(TransformCommandsTest, TranslateMovesWholeLayersSelectedPixelsAndClones) {
    // The first two flags set up the case. Of the results, oldPlace says whether ink is still
    // found in the first square afterwards, unselected says the same of the second square, and
    // maxTiles limits what the command may keep for undo.
    struct Case {
        const char* what;
        bool selection, clone;
        bool oldPlace, newPlace, unselected;
        size_t maxTiles;
    };
    // The layer has ink at (10..19, 10..19) and (40..44, 10..14); the
    // selection covers the first square.
    const Case cases[] = {
        {"whole layer", false, false, false, true, false, 0},
        {"selected pixels", true, false, false, true, true, 8},
        {"clone under a selection", true, true, true, true, true, 8},
        {"clone of the whole layer", false, true, true, true, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommandFixture f(1, 512, 128);
        Canvas& canvas = f.canvas("A");
        std::shared_ptr<Layer> layer = f.layer("A", "Layer 1");
        // The fixture's own content is cleared so that the two squares are the layer's only ink.
        layer->clearLayer();
        paint(*layer, 10, 10, 10, 10, kInk);
        paint(*layer, 40, 10, 5, 5, kInk);
        layer->generateBoundingBox();
        if (c.selection) select(canvas, 8, 8, 14, 14);
        const RoundTrip trip = exactUndoRedo(
            f.workspace,
            [&] {
                return std::make_shared<TranslateLayersCommand>(f.uuid("A"), std::vector{layer->uuid()},
                                                                G3D::Vector2(300, 0), c.clone);
            },
            f.canvasState("A"));
        // For a whole layer the limit is 0, so the command may hold no tiles at all: such a move
        // can be undone from its offset. The other cases overwrite or add pixels and need some.
        EXPECT_LE(footprint(*trip.command).tiles, c.maxTiles);
        f.workspace.redoCommand();
        EXPECT_EQ(pixel(*layer, 12, 12) == kInk, c.oldPlace);
        EXPECT_EQ(pixel(*layer, 312, 12), kInk);
        EXPECT_EQ(pixel(*layer, 42, 12) == kInk, c.unselected) << "the unselected square stays";
        if (c.selection) {
            // The mask covered 8..21 and now covers 308..321. It follows the pixels for a clone
            // too.
            EXPECT_EQ(pixel(*canvas.getQuickMaskLayer(), 310, 10)[3], 255);
        }
    }
}

TEST_F(TransformCommandsTest, TranslateMovesTextLayersWholeAndSeveralPanels) {
    CommandFixture f(2, 256, 128);
    Canvas& a = f.canvas("A");
    // The fractional position matters: in float arithmetic, adding 7 and taking it away again need
    // not give back 10.3 exactly, and the round trip demands an exact state.
    std::shared_ptr<Layer> caption = textLayer(a, "Hi", {10.3f, 40.1f});
    select(a, 0, 0, 4, 4);
    exactUndoRedo(
        f.workspace,
        [&] {
            return std::make_shared<TranslateLayersCommand>(
                std::vector{f.uuid("A"), f.uuid("B")},
                std::vector<std::vector<std::string>>{{caption->uuid()}, {f.layer("B", "Layer 1")->uuid()}},
                G3D::Vector2(7, 9), false);
        },
        bothPanels(f));
    f.workspace.redoCommand();
    // The pixel at (10, 12) comes from (3, 3) by the offset (7, 9), and the mask pixel at (8, 10)
    // comes from (1, 1). Panel B has no selection made on it, so its layer moves whole.
    EXPECT_EQ(pixel(*f.layer("B", "Layer 1"), 10, 12)[3], 255);
    EXPECT_EQ(pixel(*a.getQuickMaskLayer(), 8, 10)[3], 255);
}

TEST_F(TransformCommandsTest, TranslateSelectionMaskMovesOnlyTheSelection) {
    CommandFixture f;
    Canvas& canvas = f.canvas("A");
    select(canvas, 4, 4, 6, 6);
    exactUndoRedo(
        f.workspace, [&] { return std::make_shared<TranslateSelectionMaskCommand>(f.uuid("A"), G3D::Vector2(5, 5)); },
        f.canvasState("A"));
    f.workspace.redoCommand();
    // The mask moves from 4..9 to 9..14, so (14, 14) is its last corner and (5, 5) is free again.
    // The layer has ink at (5, 5), under the old selection, and must keep it.
    EXPECT_EQ(pixel(*canvas.getQuickMaskLayer(), 14, 14)[3], 255);
    EXPECT_EQ(pixel(*canvas.getQuickMaskLayer(), 5, 5)[3], 0);
    EXPECT_EQ(pixel(*f.layer("A", "Layer 1"), 5, 5), (RGBA{40, 235, 7, 255})) << "the layer stays";
}
