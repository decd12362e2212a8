// Crop, resize and rotate of a panel's canvas, and their exact undo.
#include "Canvas.h"
#include "CanvasGeometryCommands.h"
#include "CommandHarness.h"
#include "Layer.h"
#include "LayerText.h"
#include "Matrix2D.h"
#include "Panel.h"
#include "PixelTestSupport.h"
#include <gtest/gtest.h>

using namespace commandtest;
using namespace pixeltest;

namespace {

// Each check puts single opaque pixels into a layer and the selection mask, runs a geometry
// command and reads where the pixels ended up. The crop and rotate checks and most of the resize
// ones go through Picture, whose run() hands a command factory and a snapshot of the canvas state
// to exactUndoRedo and then redoes, so the assertions that follow see the canvas after the
// command. The zero-sided canvas, the unloaded canvas and the refused sizes drive the workspace
// without Picture::run.
const RGBA kMark{250, 10, 10, 255};

// A canvas of the given size whose layer has one marked pixel, and a
// selection mask with a marked pixel too.
struct Picture {
    // The fixture has to stay the first member: canvas is a reference into it and layer is fetched
    // from it, and members are initialised in the order they are declared.
    CommandFixture f;
    Canvas& canvas;
    std::shared_ptr<Layer> layer;
    Picture(int w, int h, int x, int y) : f(1, w, h), canvas(f.canvas("A")), layer(f.layer("A", "Layer 1")) {
        // Empties the layer first, so that the painted pixel is the one thing marks() can find.
        layer->clearLayer();
        paint(*layer, x, y, 1, 1, kMark);
        layer->generateBoundingBox();
        paint(*canvas.getQuickMaskLayer(), x, y, 1, 1, {255, 0, 0, 255});
    }
    // Takes a factory so that exactUndoRedo builds the command itself. The redo at the end puts
    // the command's result back; without it the callers would be reading the state that undo
    // restored. The canvas and layer held here are read afterwards too, so the commands must keep
    // working on these same objects.
    RoundTrip run(const std::function<std::shared_ptr<Command>()>& make) {
        RoundTrip trip = exactUndoRedo(f.workspace, make, f.canvasState("A"));
        f.workspace.redoCommand();
        return trip;
    }
    // Lists the pixels with any alpha, whatever their colour, row by row and left to right, so
    // expected lists of several pixels must follow that order or be sorted. The scan reaches two
    // pixels past each side to catch content that spilled over the canvas edge.
    std::vector<std::pair<int, int>> marks(const Layer& l, int w, int h) const {
        std::vector<std::pair<int, int>> at;
        for (int y = -2; y < h + 2; ++y)
            for (int x = -2; x < w + 2; ++x)
                if (pixel(l, x, y)[3]) at.emplace_back(x, y);
        return at;
    }
};

} // namespace

// The crop's corner is the marked pixel itself, so (10, 20) lands on (0, 0) in the layer and in
// the mask.
TEST(CanvasCropCommandTest, CutsOrKeepsWhatFallsOutside) {
    for (bool deletePixels : {true, false}) {
        SCOPED_TRACE(deletePixels ? "delete pixels" : "keep pixels");
        Picture p(200, 100, 10, 20);
        // With the corner taken off, this block starts at (150 - 10, 90 - 20) = (140, 70), beyond
        // the new 100 x 50 area.
        paint(*p.layer, 150, 90, 2, 2, kMark); // outside the crop
        p.run([&] { return std::make_shared<CanvasCropCommand>(p.f.uuid("A"), 10, 20, 100, 50, deletePixels); });
        EXPECT_EQ(pixel(*p.layer, 0, 0), kMark);
        EXPECT_EQ(pixel(*p.canvas.getQuickMaskLayer(), 0, 0)[3], 255) << "the selection moves too";
        // Compares two truth values: the pixel must survive outside the canvas when pixels are
        // kept, and must be gone when they are deleted.
        EXPECT_EQ(pixel(*p.layer, 140, 70) == kMark, !deletePixels);
        // The size is held by the panel and by the canvas, and both have to follow the crop.
        EXPECT_EQ(p.f.panel("A")->canvasWidth(), 100);
        EXPECT_EQ(p.f.panel("A")->canvasHeight(), 50);
        EXPECT_EQ(p.canvas.width(), 100);
    }
}

// The crop starts 16 left of and 8 above the old corner, and 64 + 16 = 80 and 48 + 8 = 56 leave
// the right and bottom edges where they were. The pixel at (0, 0) therefore moves to (0 + 16, 0 +
// 8).
TEST(CanvasCropCommandTest, ANegativeCornerEnlargesTheCanvasLeftAndUp) {
    Picture p(64, 48, 0, 0);
    p.run([&] { return std::make_shared<CanvasCropCommand>(p.f.uuid("A"), -16, -8, 80, 56, true); });
    EXPECT_EQ(p.marks(*p.layer, 80, 56), (std::vector<std::pair<int, int>>{{16, 8}}));
}

TEST(CanvasResizeCommandTest, AnchorsMoveTheLayersButNotTheSelection) {
    Picture p(101, 100, 0, 0);
    p.run([&] {
        return std::make_shared<CanvasResizeCommand>(p.f.uuid("A"), 200, 100, CanvasResizeMode::ResizeCanvas,
                                                     CanvasResizeAnchor::Center);
    });
    // The sides are halved before they are subtracted: 200 / 2 - 101 / 2 = 100 - 50 = 50. Halving
    // the difference would give 99 / 2 = 49 and shift the layer by one pixel less.
    EXPECT_EQ(p.marks(*p.layer, 200, 100), (std::vector<std::pair<int, int>>{{50, 0}})) << "100 - 50";
    EXPECT_EQ(pixel(*p.canvas.getQuickMaskLayer(), 0, 0)[3], 255);
    EXPECT_EQ(p.f.panel("A")->canvasWidth(), 200);

    // From 101 x 100 to 200 x 150, halves rounded toward zero.
    const std::pair<int, std::pair<int, int>> table[] = {
        {0, {0, 0}},   {1, {50, 0}}, {2, {99, 0}},  {3, {0, 25}},  {4, {50, 25}},
        {5, {99, 25}}, {6, {0, 50}}, {7, {50, 50}}, {8, {99, 50}}, {9, {0, 0}},
    };
    // Anchors 0 to 8 run row by row over a three by three grid. The far column takes the whole
    // difference, 200 - 101 = 99, and the far row 150 - 100 = 50. The value 9 lies outside the
    // grid and must give no offset.
    for (const auto& [anchor, offset] : table) {
        // Starts from a value that is not in the table, so an anchor that leaves its outputs unset
        // fails.
        int dx = -1, dy = -1;
        CanvasResizeCommand::anchorOffset(CanvasResizeAnchor(anchor), 101, 100, 200, 150, dx, dy);
        EXPECT_EQ(std::make_pair(dx, dy), offset) << "anchor " << anchor;
    }
}

TEST(CanvasResizeCommandTest, ScalingResamplesTheLayersAndTheSelection) {
    Picture p(32, 24, 5, 6);
    p.run([&] {
        return std::make_shared<CanvasResizeCommand>(p.f.uuid("A"), 64, 48, CanvasResizeMode::ScalePixelate,
                                                     CanvasResizeAnchor::UpLeft);
    });
    // Each pixel becomes a 2 x 2 block; the core's nearest sampling truncates
    // toward zero, so the content's first row and column also reach one
    // pixel up and left.
    const auto marks = p.marks(*p.layer, 64, 48);
    // Doubling puts (5, 6) at (10, 12), and the block reaches to (11, 13). These four pixels are
    // required; the next check merely allows the extra row and column.
    for (auto at : {std::pair{10, 12}, std::pair{11, 12}, std::pair{10, 13}, std::pair{11, 13}})
        EXPECT_NE(std::find(marks.begin(), marks.end(), at), marks.end()) << at.first << ", " << at.second;
    for (auto [x, y] : marks) EXPECT_TRUE(x >= 9 && x <= 11 && y >= 11 && y <= 13) << x << ", " << y;
    EXPECT_GT(pixel(*p.canvas.getQuickMaskLayer(), 11, 13)[3], 0);

    // A fresh picture is needed, since the first one is already scaled.
    Picture smooth(32, 24, 5, 6);
    smooth.run([&] {
        return std::make_shared<CanvasResizeCommand>(smooth.f.uuid("A"), 64, 48, CanvasResizeMode::ScaleSmooth,
                                                     CanvasResizeAnchor::UpLeft);
    });
    EXPECT_GT(smooth.marks(*smooth.layer, 64, 48).size(), 4u) << "bicubic smooths the pixel over its neighbours";
}

TEST(CanvasResizeCommandTest, KeepingTheTopLeftCornerKeepsNoPixels) {
    Picture p(64, 48, 5, 5);
    auto trip = p.run([&] {
        return std::make_shared<CanvasResizeCommand>(p.f.uuid("A"), 128, 64, CanvasResizeMode::ResizeCanvas,
                                                     CanvasResizeAnchor::UpLeft);
    });
    // The offset is (0, 0) here, so undo can put the old size back without any copy of the layers.
    // A tile count above zero would mean the command holds pixels it does not need.
    EXPECT_EQ(footprint(*trip.command).tiles, 0u);
    EXPECT_EQ(p.f.panel("A")->canvasWidth(), 128);
}

// A canvas with a side of 0 has no factor to scale by: it takes the new size
// and its layers, text ones too, stay where they are.
TEST(CanvasResizeCommandTest, ScalingACanvasWithoutWidthOrHeightOnlyGivesItTheSize) {
    for (bool noWidth : {true, false}) {
        SCOPED_TRACE(noWidth ? "no width" : "no height");
        Picture p(32, 24, 5, 6);
        auto text = std::make_shared<Layer>("Text", LayerType::Text);
        text->setLayerText(std::make_shared<LayerText>());
        text->layerText()->setTransform(G3D::Matrix2D::translation(10, 20));
        p.canvas.addLayer(text, "", false, false);
        if (noWidth)
            p.canvas.setWidth(0);
        else
            p.canvas.setHeight(0);
        // Runs the command directly instead of through run(), so this checks the forward effect
        // and not the undo.
        auto command = std::make_shared<CanvasResizeCommand>(p.f.uuid("A"), 64, 48, CanvasResizeMode::ScaleSmooth,
                                                             CanvasResizeAnchor::UpLeft);
        p.f.workspace.runCommand(command, "");
        // A source side of 0 is accepted, unlike a target side of 0 or less, which is refused.
        EXPECT_TRUE(command->execSucceeded());
        EXPECT_EQ(p.canvas.width(), 64);
        EXPECT_EQ(p.canvas.height(), 48);
        // Doubling would have put the pixel at (10, 12), still inside the scanned area, so an
        // unwanted scale would show.
        EXPECT_EQ(p.marks(*p.layer, 32, 24), (std::vector<std::pair<int, int>>{{5, 6}}));
        EXPECT_EQ(pixel(*p.canvas.getQuickMaskLayer(), 5, 6)[3], 255);
        // An endless factor would leave the text nowhere.
        EXPECT_EQ(text->layerText()->transform(), G3D::Matrix2D::translation(10, 20));
    }
}

TEST(CanvasRotateCommandTest, MovesEveryPixelAsTheModeSays) {
    // A 300 x 200 canvas with its top-left pixel marked, and (10, 5).
    struct Case {
        CanvasRotateMode mode;
        // The size after the command; the two quarter turns swap the sides.
        int w, h;
        std::vector<std::pair<int, int>> marks;
    };
    // On the 300 x 200 source a clockwise turn sends (x, y) to (199 - y, x), so (10, 5) lands on
    // (194, 10). The counter-clockwise turn sends it to (y, 299 - x) = (5, 289). The flips mirror
    // one axis, and the half turn mirrors both.
    const Case cases[] = {
        {CanvasRotateMode::Rotate90c, 200, 300, {{199, 0}, {194, 10}}},
        {CanvasRotateMode::Rotate90cc, 200, 300, {{5, 289}, {0, 299}}},
        {CanvasRotateMode::Rotate180, 300, 200, {{289, 194}, {299, 199}}},
        {CanvasRotateMode::FlipHorizontal, 300, 200, {{289, 5}, {299, 0}}},
        {CanvasRotateMode::FlipVertical, 300, 200, {{0, 199}, {10, 194}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Picture p(300, 200, 0, 0);
        paint(*p.layer, 10, 5, 1, 1, kMark);
        // Picture computed the bounds before this second pixel was painted, so they are computed
        // again to take it in.
        p.layer->generateBoundingBox();
        p.run([&] { return std::make_shared<CanvasRotateCommand>(p.f.uuid("A"), c.mode); });
        auto marks = p.marks(*p.layer, c.w, c.h);
        std::sort(marks.begin(), marks.end(),
                  [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
        auto want = c.marks;
        // The table lists its pixels in no fixed order, so both lists are sorted by row and then
        // column before they are compared.
        std::sort(want.begin(), want.end(),
                  [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
        EXPECT_EQ(marks, want);
        EXPECT_EQ(p.f.panel("A")->canvasWidth(), c.w);
        EXPECT_EQ(p.f.panel("A")->canvasHeight(), c.h);
    }
}

TEST(CanvasGeometryCommandTest, UndoRestoresTheStageLayerAndLoadsAnUnloadedCanvas) {
    CommandFixture f;
    f.unload("A");
    auto command = std::make_shared<CanvasRotateCommand>(f.uuid("A"), CanvasRotateMode::Rotate90c);
    f.workspace.runCommand(command, "");
    ASSERT_TRUE(f.panel("A")->canvasLoaded());
    // Fetched after the command ran, because the canvas was unloaded before that.
    Canvas& canvas = f.canvas("A");
    // A quarter turn swaps the sides, so this width is the former height.
    EXPECT_EQ(canvas.width(), 48);
    f.workspace.undoCommand();
    std::shared_ptr<Layer> stage = canvas.getStageLayer();
    ASSERT_TRUE(stage);
    // Compares pointers, not contents: a stage layer left over from before the undo could look the
    // same and still be detached from the tree.
    EXPECT_EQ(canvas.getLayer(stage->uuid()), stage) << "the stage layer is the one in the restored tree";
    EXPECT_EQ(footprint(*command).tiles, 0u) << "undo hands the copy back to the canvas";
}

TEST(CanvasGeometryCommandTest, ASizeWithoutAreaIsRefusedWithAMessage) {
    CommandFixture f;
    for (auto command : std::vector<std::shared_ptr<Command>>{
             std::make_shared<CanvasCropCommand>(f.uuid("A"), 0, 0, 0, 10, true),
             std::make_shared<CanvasResizeCommand>(f.uuid("A"), 10, -1, CanvasResizeMode::ScaleSmooth,
                                                   CanvasResizeAnchor::UpLeft)}) {
        // The factory returns the one existing command, so its success flag can be read
        // afterwards. NoChange tells the helper to expect an untouched canvas.
        exactUndoRedo(
            f.workspace, [&] { return command; }, f.canvasState("A"), Expect::NoChange);
        EXPECT_FALSE(command->execSucceeded());
    }
    // Stops the test on an empty list, since the next line indexes it.
    ASSERT_FALSE(f.workspace.messages().empty());
    EXPECT_EQ(f.workspace.messages()[0].kind, 2);
}
