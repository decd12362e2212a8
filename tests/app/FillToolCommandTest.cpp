// The paint bucket and the magic wand.
#include "Canvas.h"
#include "CommandHarness.h"
#include "FillToolCommand.h"
#include "Layer.h"
#include "PixelTestSupport.h"
#include <gtest/gtest.h>

using namespace commandtest;
using namespace pixeltest;

namespace {

const G3D::Color3 kRed(1, 0, 0), kTeal(0, 0.5f, 0.5f);
const RGBA kTealPixel{0, 127, 127, 255};

// A 64 x 48 canvas whose layer holds a grey square (10..29) with a darker
// core (15..19, close in colour), a wall at x = 40 from the top to y = 39,
// and a grey pixel touching the square only at a corner.
struct Scene {
    CommandFixture f;
    Canvas& canvas;
    std::shared_ptr<Layer> layer;
    G3D::Rect2D bounds = G3D::Rect2D::xyxy(0, 0, 64, 48);

    Scene() : canvas(f.canvas("A")), layer(f.layer("A", "Layer 1")) {
        layer->clearLayer();
        paint(*layer, 10, 10, 20, 20, {128, 128, 128, 255});
        paint(*layer, 15, 15, 5, 5, {120, 120, 120, 255});
        paint(*layer, 40, 0, 1, 40, {0, 0, 0, 255});
        paint(*layer, 30, 30, 1, 1, {128, 128, 128, 255});
        layer->generateBoundingBox();
    }
    std::shared_ptr<FillToolCommand> bucket(int x, int y, float tolerance, int kind = 0,
                                            std::shared_ptr<Layer> mask = nullptr) {
        return std::make_shared<FillToolCommand>(f.uuid("A"), layer->uuid(), layer->uuid(), mask, bounds, tolerance,
                                                 kTeal, x, y, kind);
    }
    std::shared_ptr<FillToolCommand> wand(int x, int y, int kind) {
        return std::make_shared<FillToolCommand>(f.uuid("A"), layer->uuid(), canvas.getQuickMaskLayer()->uuid(),
                                                 nullptr, bounds, 0.0f, kRed, x, y, kind);
    }
};

} // namespace

TEST(FillToolCommandTest, TheBucketFillsTheConnectedAreaWithinTheTolerance) {
    struct Case {
        const char* what;
        int x, y;
        float tolerance;
        int filled; // teal pixels afterwards
        bool core, corner, rightOfWall;
    };
    const Case cases[] = {
        // 400 grey pixels less the 25 of the core.
        {"tolerance 0 on the square", 12, 12, 0.0f, 375, false, false, false},
        {"a close colour joins", 12, 12, 0.04f, 400, true, false, false},
        // Everything transparent left of the wall and below it joins up.
        {"transparent pixels", 2, 2, 0.0f, 64 * 48 - 400 - 40 - 1, false, false, true},
        {"tolerance 1 takes the whole bounds", 2, 2, 1.0f, 64 * 48, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        exactUndoRedo(
            s.f.workspace, [&] { return s.bucket(c.x, c.y, c.tolerance); }, s.f.canvasState("A"));
        s.f.workspace.redoCommand();
        EXPECT_EQ(count(*s.layer, 0, 0, 64, 48, kTealPixel), c.filled);
        EXPECT_EQ(pixel(*s.layer, 17, 17) == kTealPixel, c.core);
        EXPECT_EQ(pixel(*s.layer, 30, 30) == kTealPixel, c.corner) << "touches only diagonally";
        EXPECT_EQ(pixel(*s.layer, 50, 5) == kTealPixel, c.rightOfWall);
    }
}

TEST(FillToolCommandTest, TheBucketPaintsOnlySelectedPixelsButSpreadsThroughTheRest) {
    Scene s;
    std::shared_ptr<Layer> mask = s.canvas.getQuickMaskLayer();
    paint(*mask, 10, 10, 4, 20, {255, 0, 0, 255});
    paint(*mask, 26, 10, 4, 20, {255, 0, 0, 100});
    exactUndoRedo(
        s.f.workspace, [&] { return s.bucket(12, 12, 0.0f, 0, mask); }, s.f.canvasState("A"));
    s.f.workspace.redoCommand();
    EXPECT_EQ(pixel(*s.layer, 11, 11), kTealPixel);
    EXPECT_EQ(pixel(*s.layer, 20, 11), (RGBA{128, 128, 128, 255})) << "unselected";
    const RGBA partly = pixel(*s.layer, 27, 11);
    EXPECT_LT(partly[0], 128) << "reached through unselected pixels, mixed at the mask's strength";
    EXPECT_GT(partly[0], 0);
}

TEST(FillToolCommandTest, BehindKeepsOpaquePixels) {
    Scene s;
    paint(*s.layer, 50, 44, 4, 4, {200, 0, 0, 100});
    s.f.workspace.runCommand(s.bucket(60, 45, 1.0f, int(FillToolKind::BucketBehind)), "");
    EXPECT_EQ(pixel(*s.layer, 12, 12), (RGBA{128, 128, 128, 255}));
    EXPECT_EQ(pixel(*s.layer, 2, 2), kTealPixel);
    const RGBA mixed = pixel(*s.layer, 51, 45);
    EXPECT_EQ(mixed[3], 255);
    EXPECT_GT(mixed[0], 0);
    EXPECT_GT(mixed[1], 0);
}

TEST(FillToolCommandTest, TheWandMakesAddsAndSubtractsSelections) {
    struct Case {
        const char* what;
        int kind, x, y;
        bool before;
        // Mask alpha on the square, at the old selection, and the mode.
        uint8_t square, old;
        CanvasSelectionMode mode;
    };
    const Case cases[] = {
        {"new", 2, 12, 12, true, 255, 0, CanvasSelectionMode::QuickMask},
        {"add", 3, 12, 12, true, 255, 200, CanvasSelectionMode::QuickMask},
        {"subtract", 4, 12, 12, true, 0, 200, CanvasSelectionMode::QuickMask},
        // A region of nothing: x = 64 passes the bounds test but lies outside them.
        {"new and empty", 2, 64, 10, true, 0, 0, CanvasSelectionMode::None},
        {"new without a selection before", 2, 12, 12, false, 255, 0, CanvasSelectionMode::QuickMask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        std::shared_ptr<Layer> mask = s.canvas.getQuickMaskLayer();
        if (c.before) {
            paint(*mask, 50, 42, 4, 4, {255, 0, 0, 200});
            paint(*mask, 12, 12, 2, 2, {255, 0, 0, 200});
            mask->generateBoundingBox();
        }
        // Undo gives back the state before the click: without a selection,
        // none in force (the next test runs the wand as the tool does).
        if (c.before) s.canvas.setSelectionMode(CanvasSelectionMode::QuickMask);
        const RoundTrip trip = exactUndoRedo(
            s.f.workspace, [&] { return s.wand(c.x, c.y, c.kind); }, s.f.canvasState("A"),
            c.before || c.square ? Expect::Changes : Expect::NoChange);
        s.f.workspace.redoCommand();
        EXPECT_EQ(pixel(*mask, 20, 25)[3], c.square);
        EXPECT_EQ(pixel(*mask, 51, 43)[3], c.old);
        EXPECT_EQ(s.canvas.selectionMode(), c.mode);
        EXPECT_EQ(nameOf(*trip.command), "Magic Wand Tool");
    }
}

// The tool turns the selection on before the wand runs; an undo leaves it on
// only over a mask that still selects something.
TEST(FillToolCommandTest, AnUndoneWandLeavesASelectionInForceOnlyOverSelectedPixels) {
    struct Case {
        const char* what;
        int kind;
        bool before;
        CanvasSelectionMode afterUndo;
    };
    const Case cases[] = {
        {"new, nothing selected before", 2, false, CanvasSelectionMode::None},
        {"add, nothing selected before", 3, false, CanvasSelectionMode::None},
        {"new over a selection", 2, true, CanvasSelectionMode::QuickMask},
        {"subtract from a selection", 4, true, CanvasSelectionMode::QuickMask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        std::shared_ptr<Layer> mask = s.canvas.getQuickMaskLayer();
        if (c.before) {
            paint(*mask, 50, 42, 4, 4, {255, 0, 0, 200});
            mask->generateBoundingBox();
        }
        s.canvas.setSelectionMode(CanvasSelectionMode::QuickMask);
        s.f.workspace.runCommand(s.wand(12, 12, c.kind), std::string());
        s.f.workspace.undoCommand();
        EXPECT_EQ(s.canvas.selectionMode(), c.afterUndo);
        EXPECT_EQ(pixel(*mask, 12, 12)[3], 0);
        s.f.workspace.redoCommand();
        EXPECT_EQ(s.canvas.selectionMode(), CanvasSelectionMode::QuickMask);
    }
}

// The tool turns the selection on before an add or a subtract that then
// selects nothing: its undo turns it off again over the empty mask.
TEST(FillToolCommandTest, UndoOfAWandThatSelectedNothingLeavesNoEmptySelectionInForce) {
    for (int kind : {3, 4}) {
        SCOPED_TRACE(kind);
        Scene s;
        s.canvas.setSelectionMode(CanvasSelectionMode::QuickMask);
        // x = 64 passes the bounds test but lies outside them: a region of nothing.
        s.f.workspace.runCommand(s.wand(64, 10, kind), std::string());
        ASSERT_TRUE(s.canvas.getQuickMaskLayer()->boundingBox().isEmpty());
        s.f.workspace.undoCommand();
        EXPECT_EQ(s.canvas.selectionMode(), CanvasSelectionMode::None);
    }
}

TEST(FillToolCommandTest, ASeedOutsideTheBoundsOrOnTheirFarEdgeFillsNothing) {
    for (auto seed : {std::pair{70, 10}, std::pair{64, 10}, std::pair{10, 48}, std::pair{-1, 0}}) {
        Scene s;
        exactUndoRedo(
            s.f.workspace, [&] { return s.bucket(seed.first, seed.second, 1.0f); }, s.f.canvasState("A"),
            Expect::NoChange);
    }
}

TEST(FillToolCommandTest, NamesFollowTheKind) {
    const std::pair<int, const char*> names[] = {{0, "Paint Bucket Tool"}, {1, "Paint Bucket Tool"},
                                                 {2, "Magic Wand Tool"},   {4, "Magic Wand Tool"},
                                                 {5, "Fill Tool"},         {-1, "Fill Tool"}};
    for (const auto& [kind, text] : names) {
        FillToolCommand command("{p}", "{s}", "{t}", nullptr, G3D::Rect2D(), 0, kRed, 0, 0, kind);
        EXPECT_EQ(nameOf(command), text) << kind;
    }
}
