// Rectangle and lasso selections, inverting and deselecting.
#include "Canvas.h"
#include "CanvasBaseSettings.h"
#include "CommandHarness.h"
#include "Layer.h"
#include "Panel.h"
#include "PixelTestSupport.h"
#include "SelectionCommands.h"
#include <gtest/gtest.h>
#include <functional>

using namespace commandtest;
using namespace pixeltest;

namespace {

constexpr int kReplace = 0, kAdd = 1, kSubtract = 2;

// A view that shows the 64 x 48 canvas one to one: view pixels are canvas pixels.
CanvasBaseSettings oneToOne(float zoom = 1.0f) {
    CanvasBaseSettings view;
    view.setWidth(64);
    view.setHeight(48);
    view.setViewSizeX(64);
    view.setViewSizeY(48);
    view.setFitView(false);
    view.setZoom(zoom, true);
    return view;
}

struct Masked {
    CommandFixture f;
    Canvas& canvas;
    std::shared_ptr<Layer> mask;
    Masked() : canvas(f.canvas("A")), mask(canvas.getQuickMaskLayer()) {}
    void select(int x, int y, int w, int h) {
        paint(*mask, x, y, w, h, {255, 0, 0, 255});
        mask->generateBoundingBox();
        canvas.setSelectionMode(CanvasSelectionMode::QuickMask);
    }
    bool selected(int x, int y) const { return pixel(*mask, x, y)[3] != 0; }
    std::shared_ptr<Command> rect(G3D::Vector2 a, G3D::Vector2 b, int mode) {
        return std::make_shared<RectangleSelectionCommand>(f.uuid("A"), a, b, mode);
    }
    std::shared_ptr<Command> lasso(std::vector<G3D::Vector2> points, int mode) {
        return std::make_shared<LassoSelectionCommand>(f.uuid("A"), points, mode, oneToOne());
    }
};

} // namespace

TEST(SelectionCommandsTest, ADragTooShortEmptiesTheSelectionWhateverTheMode) {
    for (int mode : {kReplace, kAdd, kSubtract}) {
        for (int shape = 0; shape < 3; ++shape) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", shape " + std::to_string(shape));
            Masked m;
            m.select(10, 10, 20, 20);
            exactUndoRedo(
                m.f.workspace,
                [&] {
                    switch (shape) {
                        case 0: return m.rect({5, 5}, {6, 6.5f}, mode);         // 1.8 pixels apart
                        case 1: return m.lasso({{5, 5}, {7, 5}, {6, 6}}, mode); // a diagonal under 3
                        default: return m.lasso({{5, 5}, {40, 40}}, mode);      // two points
                    }
                },
                m.f.canvasState("A"));
            m.f.workspace.redoCommand();
            EXPECT_EQ(m.canvas.selectionMode(), CanvasSelectionMode::None);
            EXPECT_FALSE(m.selected(15, 15));
        }
    }
}

TEST(SelectionCommandsTest, RectanglesCoverWholePixelsFromEitherCorner) {
    RectangleSelectionCommand command("{p}", {10.2f, 5.7f}, {3.9f, 20.1f}, kReplace);
    int l, t, r, b;
    ASSERT_TRUE(command.bounds(l, t, r, b));
    EXPECT_EQ((std::vector<int>{l, r, t, b}), (std::vector<int>{3, 11, 5, 21}));

    Masked m;
    m.select(40, 30, 10, 10);
    exactUndoRedo(
        m.f.workspace,
        [&] {
            return m.rect({10.2f, 5.7f}, {3.9f, 20.1f}, kReplace);
        },
        m.f.canvasState("A"));
    m.f.workspace.redoCommand();
    EXPECT_EQ(countAlpha(*m.mask, 0, 0, 64, 48, true), 8 * 16);
    EXPECT_TRUE(m.selected(3, 5));
    EXPECT_TRUE(m.selected(10, 20));
    EXPECT_FALSE(m.selected(11, 20));
    EXPECT_FALSE(m.selected(45, 35)) << "replaced";
    EXPECT_EQ(pixel(*m.mask, 4, 6), (RGBA{255, 0, 0, 255}));
}

TEST(SelectionCommandsTest, AddAndSubtractCombineWithTheSelection) {
    struct Case {
        int mode;
        bool before; // a selection in force first
        bool inOld, inShape, inBoth;
    };
    const Case cases[] = {
        {kAdd, true, true, true, true},   {kSubtract, true, true, false, false},   {kReplace, true, false, true, true},
        {kAdd, false, false, true, true}, {kSubtract, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.before ? " over a selection" : " alone"));
        Masked m;
        if (c.before) m.select(0, 0, 20, 20);
        const RoundTrip trip = exactUndoRedo(
            m.f.workspace,
            [&] {
                return m.rect({10, 10}, {40, 30}, c.mode);
            },
            m.f.canvasState("A"));
        m.f.workspace.redoCommand();
        EXPECT_EQ(m.selected(5, 5), c.inOld);
        EXPECT_EQ(m.selected(30, 25), c.inShape);
        EXPECT_EQ(m.selected(15, 15), c.inBoth);
        EXPECT_EQ(m.canvas.selectionMode(), CanvasSelectionMode::QuickMask)
            << "a subtraction without a selection leaves an active but empty one";
        m.f.workspace.undoCommand();
        EXPECT_EQ(m.canvas.selectionMode(), c.before ? CanvasSelectionMode::QuickMask : CanvasSelectionMode::None);
        EXPECT_LE(footprint(*trip.command).tiles, 1u);
    }
}

TEST(SelectionCommandsTest, LassoFillsByTheEvenOddRuleOnWholeRows) {
    Masked m;
    exactUndoRedo(
        m.f.workspace,
        [&] {
            return m.lasso({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, kReplace);
        },
        m.f.canvasState("A"));
    m.f.workspace.redoCommand();
    EXPECT_EQ(countAlpha(*m.mask, 0, 0, 64, 48, true), 9 * 10);
    EXPECT_FALSE(m.selected(5, 0)) << "the top row lies on the outline";
    EXPECT_TRUE(m.selected(0, 1));
    EXPECT_TRUE(m.selected(9, 9));
    EXPECT_FALSE(m.selected(10, 5));

    // Two squares overlapping in (20..29, 20..29) drawn as one outline: the
    // overlap is enclosed twice and stays out.
    Masked twice;
    twice.f.workspace.runCommand(
        twice.lasso({{10, 10}, {30, 10}, {30, 30}, {20, 30}, {20, 20}, {40, 20}, {40, 40}, {10, 40}}, kReplace), "");
    EXPECT_TRUE(twice.selected(15, 15));
    EXPECT_TRUE(twice.selected(35, 35));
    EXPECT_FALSE(twice.selected(25, 25));
}

// Without a selection in force, as after the tool has put back the one it
// set aside while the outline was drawn: the outline is then in force, undo
// takes it away and redo puts it in force again.
TEST(SelectionCommandsTest, ALassoWithoutASelectionPutsItsOutlineInForce) {
    Masked m;
    m.canvas.setSelectionMode(CanvasSelectionMode::None);
    m.mask->clearLayer();
    m.f.workspace.runCommand(m.lasso({{0, 0}, {20, 0}, {20, 20}, {0, 20}}, kReplace), "");
    EXPECT_EQ(m.canvas.selectionMode(), CanvasSelectionMode::QuickMask);
    EXPECT_TRUE(m.selected(10, 10));
    m.f.workspace.undoCommand();
    EXPECT_EQ(m.canvas.selectionMode(), CanvasSelectionMode::None);
    EXPECT_FALSE(m.selected(10, 10));
    m.f.workspace.redoCommand();
    EXPECT_EQ(m.canvas.selectionMode(), CanvasSelectionMode::QuickMask);
    EXPECT_TRUE(m.selected(10, 10));
}

// An outline that encloses nothing but spans 3 view pixels or more is a
// lasso all the same: it replaces the selection by an empty one in force.
TEST(SelectionCommandsTest, AFlatLassoLeavesAnEmptySelectionInForce) {
    const std::vector<std::vector<G3D::Vector2>> outlines = {{{5, 30}, {25, 30}, {40, 30}},
                                                             {{30, 2}, {30, 20}, {30, 40}, {30, 10}}};
    for (const auto& outline : outlines) {
        Masked m;
        m.select(10, 10, 20, 20);
        m.f.workspace.runCommand(m.lasso(outline, kReplace), "");
        EXPECT_EQ(m.canvas.selectionMode(), CanvasSelectionMode::QuickMask);
        EXPECT_EQ(countAlpha(*m.mask, 0, 0, 64, 48, true), 0);
        m.f.workspace.undoCommand();
        EXPECT_TRUE(m.selected(15, 15));
        EXPECT_EQ(m.canvas.selectionMode(), CanvasSelectionMode::QuickMask);
    }
}

TEST(SelectionCommandsTest, LassoPointsComeThroughTheViewSettings) {
    CommandFixture f;
    const std::vector<G3D::Vector2> outline{{4, 4}, {20, 4}, {20, 20}};
    EXPECT_EQ(LassoSelectionCommand(f.uuid("A"), outline, kReplace, oneToOne()).canvasPoints(), outline);
    // Twice the zoom about the centre: view (32, 24) stays, (20, 20) is (26, 22).
    const CanvasBaseSettings zoomed = oneToOne(2.0f);
    LassoSelectionCommand::setViewSettings([&zoomed] { return &zoomed; });
    const LassoSelectionCommand mapped(f.uuid("A"), outline, kReplace);
    LassoSelectionCommand::setViewSettings(nullptr);
    ASSERT_EQ(mapped.canvasPoints().size(), 3u);
    EXPECT_NEAR(mapped.canvasPoints()[2].x, 26.0f, 1e-4);
    EXPECT_NEAR(mapped.canvasPoints()[2].y, 22.0f, 1e-4);
    EXPECT_EQ(LassoSelectionCommand(f.uuid("A"), outline, kReplace).canvasPoints(), outline)
        << "without a view the points are canvas points";
}

TEST(SelectionCommandsTest, InverseSwapsInsideTheRectangle) {
    struct Case {
        const char* what;
        bool before;
        bool old, inside, outside;
    };
    const Case cases[] = {{"no selection: the rectangle", false, true, true, false},
                          {"over a selection", true, false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Masked m;
        if (c.before) {
            m.select(5, 5, 10, 10);
            paint(*m.mask, 50, 40, 4, 4, {255, 0, 0, 255}); // outside the rectangle
        }
        exactUndoRedo(
            m.f.workspace,
            [&] { return std::make_shared<InverseSelectionCommand>(m.f.uuid("A"), G3D::Rect2D::xyxy(0, 0, 32, 24)); },
            m.f.canvasState("A"));
        m.f.workspace.redoCommand();
        m.mask = m.canvas.getQuickMaskLayer();
        EXPECT_EQ(m.selected(8, 8), c.old);
        EXPECT_EQ(m.selected(20, 20), c.inside);
        EXPECT_EQ(m.selected(51, 41), c.outside) << "outside the rectangle nothing stays selected";
        EXPECT_FALSE(m.selected(40, 20));
        EXPECT_EQ(m.canvas.selectionMode(), CanvasSelectionMode::QuickMask);
    }
    Masked empty;
    exactUndoRedo(
        empty.f.workspace, [&] { return std::make_shared<InverseSelectionCommand>(empty.f.uuid("A"), G3D::Rect2D()); },
        empty.f.canvasState("A"), Expect::NoChange);
}

TEST(SelectionCommandsTest, DeselectKeepsTheMasksTilesWithoutCopyingThem) {
    Masked m;
    m.select(0, 0, 64, 48);
    const Tile* before = m.mask->getTile(0, 0).get();
    const RoundTrip trip = exactUndoRedo(
        m.f.workspace, [&] { return std::make_shared<DeselectSelectionCommand>(m.f.uuid("A")); }, m.f.canvasState("A"));
    EXPECT_EQ(m.mask->getTile(0, 0).get(), before) << "undo gives the very tiles back";
    EXPECT_EQ(m.canvas.selectionMode(), CanvasSelectionMode::QuickMask);

    Masked none;
    exactUndoRedo(
        none.f.workspace, [&] { return std::make_shared<DeselectSelectionCommand>(none.f.uuid("A")); },
        none.f.canvasState("A"), Expect::NoChange);
    EXPECT_EQ(none.canvas.selectionMode(), CanvasSelectionMode::None);
}

// With no selection in force before a command, its undo leaves no selection
// and an empty mask, whatever pixels the mask held.
TEST(SelectionCommandsTest, UndoOverNoSelectionInForceEmptiesTheMask) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<Command>(Masked&)> make;
    };
    const Case cases[] = {
        {"replace",
         [](Masked& m) {
             return m.rect({20, 10}, {40, 30}, kReplace);
         }},
        {"add",
         [](Masked& m) {
             return m.rect({20, 10}, {40, 30}, kAdd);
         }},
        {"subtract",
         [](Masked& m) {
             return m.rect({0, 0}, {8, 8}, kSubtract);
         }},
        {"lasso",
         [](Masked& m) {
             return m.lasso({{20, 10}, {40, 10}, {40, 30}, {20, 30}}, kAdd);
         }},
        {"inverse",
         [](Masked& m) {
             return std::make_shared<InverseSelectionCommand>(m.f.uuid("A"), G3D::Rect2D::xyxy(20, 10, 40, 30));
         }},
        {"deselect", [](Masked& m) { return std::make_shared<DeselectSelectionCommand>(m.f.uuid("A")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Masked m;
        // Pixels in the mask with no selection in force.
        paint(*m.mask, 2, 2, 6, 6, {255, 0, 0, 255});
        m.mask->generateBoundingBox();
        ASSERT_EQ(m.canvas.selectionMode(), CanvasSelectionMode::None);
        m.f.workspace.runCommand(c.make(m), "");
        m.f.workspace.undoCommand();
        m.mask = m.canvas.getQuickMaskLayer();
        EXPECT_EQ(m.canvas.selectionMode(), CanvasSelectionMode::None);
        EXPECT_EQ(countAlpha(*m.mask, 0, 0, 64, 48, true), 0);
    }
}

TEST(SelectionCommandsTest, LassoUndoAndRedoLeaveAnUnloadedCanvasAlone) {
    Masked m;
    m.f.workspace.runCommand(m.lasso({{0, 0}, {20, 0}, {20, 20}}, kReplace), "");
    m.f.unload("A");
    m.f.workspace.undoCommand();
    m.f.workspace.redoCommand();
    EXPECT_FALSE(m.f.panel("A")->canvasLoaded());
}
