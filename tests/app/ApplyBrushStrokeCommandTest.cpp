// The brush stroke entry: exec keeps the receiving layer's tiles under the
// stroke, the tool merges the stroke afterwards, undo and redo swap tiles.
#include "ApplyBrushStrokeCommand.h"
#include "BrushPreset.h"
#include "BrushRendering.h"
#include "Canvas.h"
#include "CanvasToolsSettingsData.h"
#include "CommandHarness.h"
#include "Layer.h"
#include "Panel.h"
#include "PixelTestSupport.h"
#include <gtest/gtest.h>

using namespace commandtest;
using namespace pixeltest;

namespace {

// A dab's top left corner and size in layer pixels; x and y may be negative, as a layer reaches
// beyond the origin.
struct Rect {
    int x, y, w, h;
};

// The stroke command as the brush tool runs it: the overlay is merged into
// the receiving layer only after the command ran.
std::shared_ptr<Command> strokeThenMerge(CommandFixture& f, std::shared_ptr<Layer> target,
                                         std::shared_ptr<Layer> overlay, CanvasToolMode tool) {
    auto stroke = std::make_shared<ApplyBrushStrokeCommand>(f.uuid("A"), target->uuid(), overlay, tool);
    // Capturing by value keeps the target and the overlay alive for as long as the edit exists,
    // including when it runs after the caller has returned.
    return std::make_shared<ThenEdit>(stroke, [=] {
        if (tool == CanvasToolMode::Eraser)
            target->eraseLayer(overlay, 1.0f);
        else
            target->compositeLayer(overlay, false, 1.0f, LayerBlendType::Normal);
    });
}

} // namespace

TEST(ApplyBrushStrokeCommandTest, UndoAndRedoGiveBackTheTilesUnderTheStrokeExactly) {
    // Tiles are 128 pixels wide and high. The dab from x -140 to -111 and y -20 to 9 touches
    // columns -2 and -1 and rows -1 and 0: four new tiles, so four copies of the state after. The
    // stroke across x 128 touches tile 0, which existed and counts twice, and tile 1, which is new
    // and counts once: three.
    struct Case {
        const char* what;
        CanvasToolMode tool;
        std::vector<Rect> dabs;
        // Tiles kept after undo, redo, undo: a copy of each touched tile
        // the layer had before, and of each after.
        size_t kept;
    };
    // The fixture's layer has a patch at (2, 2) in tile (0, 0).
    const Case cases[] = {
        {"over the existing patch", CanvasToolMode::Paint, {{0, 0, 12, 12}}, 2},
        {"where the layer had no tile", CanvasToolMode::Paint, {{300, 20, 10, 10}}, 1},
        {"left of and above the origin", CanvasToolMode::Paint, {{-140, -20, 30, 30}}, 4},
        {"across a tile border and an existing tile", CanvasToolMode::Paint, {{120, 4, 16, 8}, {4, 4, 4, 4}}, 3},
        {"erasing part of the patch", CanvasToolMode::Eraser, {{3, 3, 4, 4}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case, since kept depends on which tiles the layer had before the
        // stroke.
        CommandFixture f;
        std::shared_ptr<Layer> target = f.layer("A", "Layer 1");
        auto overlay = std::make_shared<Layer>();
        // The alpha of 180 makes the merge blend with what lies below, so the old pixels can't be
        // worked out from the result and must come from the kept tiles.
        for (const Rect& r : c.dabs) paint(*overlay, r.x, r.y, r.w, r.h, {10, 200, 30, 180});
        const RoundTrip trip = exactUndoRedo(
            f.workspace, [&] { return strokeThenMerge(f, target, overlay, c.tool); }, f.canvasState("A"));
        // Repeating undo and redo does not pile up copies.
        EXPECT_EQ(footprint(*trip.command).tiles, c.kept);
    }
}

TEST(ApplyBrushStrokeCommandTest, OneDabOnALargeCanvasKeepsAFewTiles) {
    CommandFixture f(1, 4096, 4096);
    std::shared_ptr<Layer> target = f.layer("A", "Layer 1");
    // A layer painted all over: a whole-layer copy would be 1024 tiles.
    paint(*target, 0, 0, 4096, 4096, {200, 200, 200, 255});
    auto brush = std::make_shared<BrushPreset>();
    // The dab spans about 1980 to 2021 across and 1510 to 1551 down, so it crosses the tile border
    // at y 1536. Being some 40 pixels wide, it can't reach more than two tiles in either direction
    // wherever it lands.
    brush->setRadius(20.0f);
    auto overlay = std::make_shared<Layer>();
    std::unordered_set<int> dabTiles;
    const std::vector<G3D::Vector2> dab = {G3D::Vector2(2000.5f, 1530.5f)};
    BrushRendering::brushRender(overlay, dabTiles, dab, {1.0f}, {}, dab[0] - G3D::Vector2(1, 0), G3D::Vector2(1, 0),
                                nullptr, false, G3D::Color3(0, 0, 0), G3D::Color3(0, 0, 0), brush, 1);
    auto command = strokeThenMerge(f, target, overlay, CanvasToolMode::Paint);
    f.workspace.runCommand(command, "");
    // Measured before any undo, when only the tiles from before the stroke are held. The undo adds
    // the painted ones, hence the doubled limit of 8 at the end.
    const UndoFootprint kept = footprint(*command);
    EXPECT_GE(kept.tiles, 1u);
    EXPECT_LE(kept.tiles, 4u) << "a dab of radius 20 covers at most four tiles";
    EXPECT_EQ(kept.bytes, kept.tiles * 128u * 128u * 4u);
    // Black over grey 200 must darken the dab's centre; without this check the undo comparison
    // below could pass with no stroke merged at all.
    EXPECT_LT(pixel(*target, 2000, 1530)[0], 200);
    f.workspace.undoCommand();
    EXPECT_EQ(pixel(*target, 2000, 1530), (RGBA{200, 200, 200, 255}));
    EXPECT_LE(footprint(*command).tiles, 8u);
}

TEST(ApplyBrushStrokeCommandTest, NamesFollowTheTool) {
    const std::pair<int, const char*> names[] = {
        {3, "Paint Brush Stroke"}, {4, "Eraser Brush Stroke"}, {5, "Unkown Brush Stroke"}, {0, "Unkown Brush Stroke"}};
    for (const auto& [tool, text] : names) {
        // The command is never run, so placeholder ids and a null overlay are enough. The cast
        // lets values 5 and 0 reach the fallback name.
        ApplyBrushStrokeCommand command("{p}", "{l}", nullptr, CanvasToolMode(tool));
        EXPECT_EQ(nameOf(command), text) << tool;
    }
}

TEST(ApplyBrushStrokeCommandTest, UndoOnAnUnloadedPanelChangesNothing) {
    CommandFixture f;
    std::shared_ptr<Layer> target = f.layer("A", "Layer 1");
    auto overlay = std::make_shared<Layer>();
    paint(*overlay, 40, 30, 6, 6, {255, 0, 0, 255});
    f.workspace.runCommand(strokeThenMerge(f, target, overlay, CanvasToolMode::Paint), "");
    f.unload("A");
    // Drops the notifications of the stroke itself, so that the count below belongs to the undo
    // alone.
    f.app.clearNotifications();
    f.workspace.undoCommand();
    // Checked before the layer is fetched below, so only the undo could have loaded the canvas by
    // now.
    EXPECT_FALSE(f.panel("A")->canvasLoaded()) << "undo does not load the canvas";
    EXPECT_EQ(f.app.notifications("updateCanvas"), 0);
    // (42, 32) lies inside the 6 by 6 dab at (40, 30); still red, it shows the stroke outlived the
    // undo.
    EXPECT_EQ(pixel(*f.layer("A", "Layer 1"), 42, 32), (RGBA{255, 0, 0, 255}));
}

TEST(ApplyBrushStrokeCommandTest, AnEmptyStrokeKeepsNothingAndStillNotifies) {
    CommandFixture f;
    std::shared_ptr<Layer> target = f.layer("A", "Layer 1");
    auto overlay = std::make_shared<Layer>();
    overlay->getTileCreateIfNull(0, 0); // flagged empty
    auto command =
        std::make_shared<ApplyBrushStrokeCommand>(f.uuid("A"), target->uuid(), overlay, CanvasToolMode::Paint);
    // The callback hands out the command made above instead of building one, so its footprint can
    // be read afterwards. There is no merge step, as the overlay has no paint.
    exactUndoRedo(
        f.workspace, [&] { return command; }, f.canvasState("A"), Expect::NoChange);
    EXPECT_EQ(footprint(*command).tiles, 0u);
    // The total for the whole round trip, so a step that skipped its notification for want of
    // tiles would show up here.
    EXPECT_EQ(f.app.notifications("updateCanvas"), 3);
}
