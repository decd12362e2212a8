// The quick matte on small line-art fixtures: a ring, a ring with a gap, a
// drawing that touches the canvas edges.
#include "Canvas.h"
#include "CommandHarness.h"
#include "Layer.h"
#include "PixelTestSupport.h"
#include "SmartFillLayerCommand.h"
#include <gtest/gtest.h>
#include <cmath>

using namespace commandtest;
using namespace pixeltest;

namespace {

constexpr int kClassic = 1, kImproved = 0;
const G3D::Color3 kColour(0.0f, 1.0f, 0.0f);

// A ring of stroke width 3 around (cx, cy); a gap of `gap` pixels (measured
// along the ring) opens it on the right.
void ring(Layer& layer, int cx, int cy, float radius, float gap = 0, uint8_t alpha = 255) {
    for (int y = cy - int(radius) - 3; y <= cy + int(radius) + 3; ++y)
        for (int x = cx - int(radius) - 3; x <= cx + int(radius) + 3; ++x) {
            const float d = std::hypot(float(x - cx), float(y - cy));
            if (std::fabs(d - radius) > 1.5f) continue;
            if (gap > 0 && x > cx && std::fabs(float(y - cy)) < gap / 2) continue;
            paint(layer, x, y, 1, 1, {20, 20, 20, alpha});
        }
    layer.generateBoundingBox();
}

// The line art layer alone on a fresh canvas.
struct LineArt {
    CommandFixture f;
    Canvas& canvas;
    std::shared_ptr<Layer> layer;
    explicit LineArt(int width = 128, int height = 96)
        : f(1, width, height), canvas(f.canvas("A")), layer(f.layer("A", "Layer 1")) {
        layer->clearLayer();
    }
    std::shared_ptr<SmartFillLayerCommand> command(int target, int mode, int expand, bool boundary) {
        return std::make_shared<SmartFillLayerCommand>(f.uuid("A"), layer->uuid(), expand, kColour, target, boundary,
                                                       mode);
    }
    std::shared_ptr<SmartFillLayerCommand> at(G3D::Vector2 p, int target, int mode, int expand) {
        return std::make_shared<SmartFillLayerCommand>(f.uuid("A"), layer->uuid(), expand, kColour, target, false, mode,
                                                       p);
    }
    // Runs it as a new layer and answers the matte's alpha at the points.
    std::vector<int> alphas(const std::shared_ptr<SmartFillLayerCommand>& c, std::vector<std::pair<int, int>> at) {
        exactUndoRedo(
            f.workspace, [&] { return c; }, f.canvasState("A"));
        f.workspace.redoCommand();
        std::vector<int> a;
        std::shared_ptr<Layer> matte = canvas.getLayerViaLabel("Layer 1 Fill");
        for (auto [x, y] : at) a.push_back(matte ? pixel(*matte, x, y)[3] : -1);
        return a;
    }
};

} // namespace

TEST(SmartFillLayerCommandTest, AClosedRingIsFilledUpToItsCentreLine) {
    for (int mode : {kClassic, kImproved}) {
        SCOPED_TRACE(mode == kClassic ? "classic" : "improved");
        LineArt art;
        ring(*art.layer, 60, 48, 30);
        // Centre, well inside, the outer edge of the stroke, outside.
        const auto a = art.alphas(art.command(1, mode, 3, false), {{60, 48}, {60, 22}, {60, 16}, {5, 5}, {100, 48}});
        // One step of softening divides each term on its own: a solid 255
        // comes out as 127 + 4 x 31.
        EXPECT_EQ(a, (std::vector<int>{251, 251, 0, 0, 0}));
        std::shared_ptr<Layer> matte = art.canvas.getLayerViaLabel("Layer 1 Fill");
        ASSERT_TRUE(matte);
        EXPECT_EQ(pixel(*matte, 60, 48), (RGBA{0, 255, 0, 251}));
        // The rim is softened: some pixels between 0 and the inside's 251.
        int soft = 0;
        for (int x = 20; x < 100; ++x) {
            const int alpha = pixel(*matte, x, 48)[3];
            soft += alpha > 0 && alpha < 251;
        }
        EXPECT_GE(soft, 2);
        EXPECT_EQ(layerTree(art.canvas), (std::vector<std::string>{"Layer 1", "Layer 1 Fill", "Stage"}));
        EXPECT_EQ(art.canvas.getCurrentLayerUuid(), art.layer->uuid()) << "the matte is not made current";
    }
}

TEST(SmartFillLayerCommandTest, GapsWithinTheAmountAreBridgedWiderOnesLetTheOutsideIn) {
    struct Case {
        const char* what;
        int mode, expand;
        float gap;
        int centre; // the matte's alpha in the ring's middle
    };
    const Case cases[] = {
        {"classic, narrow gap", kClassic, 6, 4, 251},
        {"classic, wide gap", kClassic, 2, 20, 0},
        {"improved, narrow gap", kImproved, 6, 4, 251},
        {"improved, wide gap", kImproved, 2, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LineArt art;
        ring(*art.layer, 60, 48, 30, c.gap);
        EXPECT_EQ(art.alphas(art.command(1, c.mode, c.expand, false), {{60, 48}, {5, 5}}),
                  (std::vector<int>{c.centre, 0}));
    }
}

TEST(SmartFillLayerCommandTest, APointFillsTheAreaAroundItWithTheLinesAroundIt) {
    LineArt art;
    ring(*art.layer, 60, 48, 30);
    ring(*art.layer, 60, 48, 10);
    // Between the two rings: the centre ring's inside stays out.
    const auto a = art.alphas(art.at({60, 28}, 1, kClassic, 2), {{60, 28}, {60, 18}, {60, 48}, {5, 5}, {60, 8}});
    EXPECT_EQ(a[0], 251);
    EXPECT_GT(a[1], 0) << "the outer ring's centre line belongs to the matte";
    EXPECT_EQ(a[2], 0) << "inside the inner ring";
    EXPECT_EQ(a[3], 0);
    EXPECT_EQ(a[4], 0);
}

TEST(SmartFillLayerCommandTest, TheCanvasEdgesCloseADrawingThatRunsOffTheCanvas) {
    struct Case {
        const char* what;
        bool boundary;
        int between;
    };
    // Two lines from the top edge to the bottom edge: without the edges the
    // outside runs round their ends; with them it splits in a left and a
    // right part, both flooded, and what lies between is the matte.
    for (const Case& c : {Case{"with the canvas boundary", true, 251}, Case{"without it", false, 0}}) {
        SCOPED_TRACE(c.what);
        LineArt art;
        paint(*art.layer, 40, 0, 3, 96, {0, 0, 0, 255});
        paint(*art.layer, 80, 0, 3, 96, {0, 0, 0, 255});
        art.layer->generateBoundingBox();
        const auto a = art.alphas(art.command(1, kClassic, 2, c.boundary), {{60, 48}, {10, 48}, {110, 48}});
        EXPECT_EQ(a, (std::vector<int>{c.between, 0, 0}));
        if (c.boundary) {
            std::shared_ptr<Layer> matte = art.canvas.getLayerViaLabel("Layer 1 Fill");
            EXPECT_EQ(countAlpha(*matte, -20, -20, 20, 140, true), 0) << "cropped to the canvas";
            EXPECT_EQ(countAlpha(*matte, 0, 96, 128, 20, true), 0);
        }
    }
}

TEST(SmartFillLayerCommandTest, ADrawingAcrossAllFourEdgesIsRefusedWithAWarning) {
    LineArt art(64, 48);
    paint(*art.layer, -5, -5, 74, 2, {0, 0, 0, 255});
    paint(*art.layer, -5, 50, 74, 2, {0, 0, 0, 255});
    art.layer->generateBoundingBox();
    exactUndoRedo(
        art.f.workspace, [&] { return art.command(1, kClassic, 2, true); }, art.f.canvasState("A"), Expect::NoChange);
    EXPECT_TRUE(layersOverlapAllCanvasEdges(&art.canvas, {art.layer->uuid()}, true));
    ASSERT_EQ(art.f.workspace.messages().size(), 1u);
    EXPECT_EQ(art.f.workspace.messages()[0].kind, 1);
    EXPECT_EQ(art.f.workspace.messages()[0].title, "Quick Matte Fill:");
    EXPECT_FALSE(layersOverlapAllCanvasEdges(&art.canvas, {}, true)) << "no layers: an empty box";

    const std::pair<G3D::Rect2D, bool> table[] = {
        {G3D::Rect2D::xyxy(-1, -1, 65, 49), true},
        {G3D::Rect2D::xyxy(0, -1, 65, 49), false}, // touching the left edge is not crossing it
        {G3D::Rect2D::xyxy(-1, -1, 64, 49), false},
        {G3D::Rect2D::xyxy(-1, -1, 65, 48), false},
        {G3D::Rect2D::xyxy(10, 10, 20, 20), false},
    };
    for (const auto& [rect, all] : table) EXPECT_EQ(rectOverlapsAllCanvasEdges(64, 48, rect, false), all);
    EXPECT_EQ(art.f.workspace.messages().size(), 1u) << "no message without the flag";
}

TEST(SmartFillLayerCommandTest, TargetsPutTheMatteBehindOnANewLayerOrIntoTheSelection) {
    struct Case {
        const char* what;
        int target;
    };
    const Case cases[] = {{"behind", 0}, {"new layer", 1}, {"new selection", 2}, {"add", 3}, {"subtract", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LineArt art;
        ring(*art.layer, 60, 48, 30);
        std::shared_ptr<Layer> mask = art.canvas.getQuickMaskLayer();
        paint(*mask, 55, 43, 10, 10, {255, 0, 0, 255}); // inside the ring
        paint(*mask, 2, 2, 6, 6, {255, 0, 0, 255});     // outside it
        mask->generateBoundingBox();
        art.canvas.setSelectionMode(CanvasSelectionMode::QuickMask);
        exactUndoRedo(
            art.f.workspace, [&] { return art.command(c.target, kClassic, 2, false); }, art.f.canvasState("A"));
        art.f.workspace.redoCommand();
        switch (c.target) {
            case 0:
                EXPECT_EQ(pixel(*art.layer, 60, 48), (RGBA{0, 255, 0, 251}));
                EXPECT_EQ(pixel(*art.layer, 30, 48), (RGBA{20, 20, 20, 255})) << "opaque strokes keep their colour";
                break;
            case 1: EXPECT_TRUE(art.canvas.getLayerViaLabel("Layer 1 Fill")); break;
            default: {
                const int centre = pixel(*mask, 60, 48)[3], outside = pixel(*mask, 4, 4)[3],
                          inside = pixel(*mask, 60, 30)[3];
                // The matte is 251 inside: added to the old 255 it saturates,
                // taken from it it leaves 4.
                EXPECT_EQ(centre, c.target == 2 ? 251 : c.target == 3 ? 255 : 4);
                EXPECT_EQ(outside, c.target == 2 ? 0 : 255);
                EXPECT_EQ(inside, c.target == 4 ? 0 : 251);
                EXPECT_EQ(art.canvas.selectionMode(), CanvasSelectionMode::QuickMask);
            }
        }
    }
}

TEST(SmartFillLayerCommandTest, FaintStrokesAreNotLines) {
    LineArt art;
    ring(*art.layer, 60, 48, 30, 0, 24);
    art.f.workspace.runCommand(art.command(1, kClassic, 2, false), "");
    std::shared_ptr<Layer> matte = art.canvas.getLayerViaLabel("Layer 1 Fill");
    ASSERT_TRUE(matte);
    EXPECT_EQ(countAlpha(*matte, 0, 0, 128, 96, true), 0);
}

TEST(SmartFillLayerCommandTest, TheLabelIsNumberedWhenTakenAndNothingHappensWithoutStrokes) {
    LineArt art;
    ring(*art.layer, 60, 48, 30);
    art.f.workspace.runCommand(art.command(1, kClassic, 2, false), "");
    art.f.workspace.runCommand(art.command(1, kClassic, 2, false), "");
    EXPECT_EQ(layerTree(art.canvas), (std::vector<std::string>{"Layer 1", "Layer 1 Fill 1", "Layer 1 Fill", "Stage"}));

    LineArt empty;
    exactUndoRedo(
        empty.f.workspace, [&] { return empty.command(1, kClassic, 2, false); }, empty.f.canvasState("A"),
        Expect::NoChange);
    LineArt negative;
    ring(*negative.layer, 60, 48, 30);
    exactUndoRedo(
        negative.f.workspace, [&] { return negative.command(1, kClassic, -1, false); }, negative.f.canvasState("A"),
        Expect::NoChange);
}

TEST(SmartFillLayerCommandTest, SeveralLayersAreMergedIntoOneSource) {
    LineArt art;
    // Two halves of a ring on two layers.
    auto second = std::make_shared<Layer>("Right");
    art.canvas.addLayer(second, "", false, false);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 128; ++x) {
            const float d = std::hypot(float(x - 60), float(y - 48));
            if (std::fabs(d - 30) <= 1.5f) paint(x < 60 ? *art.layer : *second, x, y, 1, 1, {0, 0, 0, 255});
        }
    art.layer->generateBoundingBox();
    second->generateBoundingBox();
    exactUndoRedo(
        art.f.workspace,
        [&] {
            return std::make_shared<SmartFillLayerCommand>(art.f.uuid("A"),
                                                           std::vector<std::string>{art.layer->uuid(), second->uuid()},
                                                           2, kColour, 1, false, kClassic);
        },
        art.f.canvasState("A"));
    art.f.workspace.redoCommand();
    EXPECT_EQ(art.canvas.getLayer(0)->label(), "Quick Matte Fill") << "at the top of the canvas";
    EXPECT_EQ(pixel(*art.canvas.getLayer(0), 60, 48)[3], 251);
}
