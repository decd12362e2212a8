// Clearing and cutting the selected pixels, and cutting whole layers.
#include "Canvas.h"
#include "CommandHarness.h"
#include "Layer.h"
#include "MaskedAreaCommands.h"
#include "PixelTestSupport.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <gtest/gtest.h>

using namespace commandtest;
using namespace pixeltest;

namespace {

// The three colour values differ and alpha is below 255, so a swapped channel or an alpha reset to
// full shows up in the comparisons.
const RGBA kGrey{100, 110, 120, 200};

// "Layer 1" painted grey over the whole canvas, a second layer likewise,
// and a selection: fully selected x 0..15, half selected x 16..31, rows 0..15.
struct Selected {
    // The fixture must stay the first member: members are initialised in the order they are
    // declared, and canvas and first are both taken from f in the constructor's initialiser list.
    CommandFixture f;
    Canvas& canvas;
    std::shared_ptr<Layer> first, second;
    Selected() : canvas(f.canvas("A")), first(f.layer("A", "Layer 1")) {
        second = std::make_shared<Layer>("Second");
        canvas.addLayer(second, "", false, false);
        for (auto& l : {first, second}) {
            paint(*l, 0, 0, 64, 48, kGrey);
            paint(*l, 200, 0, 4, 4, kGrey); // a tile the selection does not reach
            l->generateBoundingBox();
        }
        // Both blocks have the same red and differ just in alpha, which is the strength of the
        // selection. The expected values below use 255 for x 0..15 and 128 for x 16..31.
        std::shared_ptr<Layer> mask = canvas.getQuickMaskLayer();
        paint(*mask, 0, 0, 16, 16, {255, 0, 0, 255});
        paint(*mask, 16, 0, 16, 16, {255, 0, 0, 128});
        mask->generateBoundingBox();
        // The mode decides whether there is a selection, not the mask's pixels. The tests that
        // need none set it to None and leave the painted mask as it is.
        canvas.setSelectionMode(CanvasSelectionMode::QuickMask);
        canvas.setCurrentLayer(first, true);
    }
    std::shared_ptr<Command> clear(std::vector<std::string> uuids, bool outside) {
        return std::make_shared<ClearLayerMaskedAreaCommand>(f.uuid("A"), uuids, nullptr, outside);
    }
};

QImage clipboardImage() { return QGuiApplication::clipboard()->image(QClipboard::Clipboard); }

} // namespace

// exactUndoRedo gets a factory instead of a finished command, and it ends with the command undone.
// That is why a redoCommand() comes before the checks of the cleared pixels.
TEST(ClearLayerMaskedAreaCommandTest, ClearsInsideBySelectionStrength) {
    Selected s;
    const RoundTrip trip = exactUndoRedo(
        s.f.workspace, [&] { return s.clear({s.first->uuid()}, false); }, s.f.canvasState("A"));
    s.f.workspace.redoCommand();
    EXPECT_EQ(pixel(*s.first, 5, 5)[3], 0);
    const RGBA half = pixel(*s.first, 20, 5);
    // The layer's alpha of 200 is scaled by what the selection leaves over: 200 * 127 = 25400, and
    // shifted right by 8 that is 99.
    EXPECT_EQ(half[3], (200 * (255 - 128)) >> 8);
    EXPECT_EQ(half[0], kGrey[0]) << "colour is untouched";
    EXPECT_EQ(pixel(*s.first, 40, 5), kGrey);
    EXPECT_EQ(pixel(*s.first, 5, 30), kGrey);
    EXPECT_EQ(pixel(*s.second, 5, 5), kGrey) << "not listed";
    // The layer also has pixels at x 200, in another tile. A count of one shows that the command
    // did not keep that tile for its undo.
    EXPECT_EQ(footprint(*trip.command).tiles, 1u) << "only the tile under the selection";
}

TEST(ClearLayerMaskedAreaCommandTest, ClearsOutsideAndDropsTilesTheSelectionMisses) {
    Selected s;
    exactUndoRedo(
        s.f.workspace, [&] { return s.clear({s.first->uuid()}, true); }, s.f.canvasState("A"));
    s.f.workspace.redoCommand();
    EXPECT_EQ(pixel(*s.first, 5, 5), kGrey);
    // Here the selection strength itself is the factor: 200 * 128 = 25600, shifted right by 8,
    // gives 100. Clearing inside leaves 99 of the same pixel, so the two halves add up to 199, not
    // 200, because of the rounding down.
    EXPECT_EQ(pixel(*s.first, 20, 5)[3], (200 * 128) >> 8);
    EXPECT_EQ(pixel(*s.first, 40, 5)[3], 0);
    // Pixel (40, 5) shares a tile with the selection, so it stays with alpha 0, while a tile with
    // no selected pixel is dropped as a whole. Undo has to bring that tile back too.
    EXPECT_FALSE(s.first->getTile(1, 0)) << "the tile outside the mask is removed";
}

// The locked layer comes first in the list and is also the current one, and an unknown uuid comes
// last. Both must be passed over without keeping the editable layer between them from being
// cleared.
TEST(ClearLayerMaskedAreaCommandTest, LeavesLockedLayersAndNeedsASelection) {
    Selected s;
    s.second->setEditable(false);
    s.canvas.setCurrentLayer(s.second, true);
    exactUndoRedo(
        s.f.workspace,
        [&] {
            return s.clear({s.second->uuid(), s.first->uuid(), "{gone}"}, false);
        },
        s.f.canvasState("A"));
    s.f.workspace.redoCommand();
    EXPECT_EQ(pixel(*s.second, 5, 5), kGrey);
    EXPECT_EQ(pixel(*s.first, 5, 5)[3], 0);

    Selected none;
    none.canvas.setSelectionMode(CanvasSelectionMode::None);
    exactUndoRedo(
        none.f.workspace, [&] { return none.clear({none.first->uuid()}, false); }, none.f.canvasState("A"),
        Expect::NoChange);
}

TEST(CutLayerMaskedAreaCommandTest, PutsTheSelectionsBoxOnTheClipboard) {
    Selected s;
    // The clipboard belongs to the whole process, so an image from an earlier test could otherwise
    // pass for the result of this cut.
    QGuiApplication::clipboard()->clear();
    exactUndoRedo(
        s.f.workspace,
        [&] { return std::make_shared<CutLayerMaskedAreaCommand>(s.f.uuid("A"), s.first->uuid(), nullptr); },
        s.f.canvasState("A"));
    s.f.workspace.redoCommand();
    const QImage image = clipboardImage();
    // The size is that of the two mask blocks together, x 0..31 and y 0..15. The layer's own
    // pixels reach as far as x 203, so its box would give a much wider image.
    ASSERT_EQ(image.size(), QSize(32, 16));
    const QColor full = image.pixelColor(5, 5), half = image.pixelColor(20, 5);
    EXPECT_EQ(full.alpha(), 200);
    EXPECT_EQ(full.red(), 100);
    // The half selected pixel is split between clipboard and layer: 200 * 128 / 255 is 100 here
    // and 200 * 127 / 255 is 99 in the layer below. The tolerance of 1 leaves room for either way
    // of rounding.
    EXPECT_NEAR(half.alpha(), 200 * 128 / 255, 1);
    EXPECT_EQ(pixel(*s.first, 5, 5)[3], 0) << "fully selected pixels leave the layer";
    EXPECT_NEAR(pixel(*s.first, 20, 5)[3], 200 * (255 - 128) / 255, 1) << "partly selected keep the rest";

    Selected none;
    none.canvas.setSelectionMode(CanvasSelectionMode::None);
    exactUndoRedo(
        none.f.workspace,
        [&] { return std::make_shared<CutLayerMaskedAreaCommand>(none.f.uuid("A"), none.first->uuid(), nullptr); },
        none.f.canvasState("A"), Expect::NoChange);
}

TEST(CutLayerCommandTest, TheNextCurrentLayerFollowsWhereTheCutOneStood) {
    // Three siblings "Top", "Middle", "Bottom" in a group "Group" at the top
    // of the root, a group "Solo" holding one layer, and the fixture's own
    // "Layer 1" over the stage.
    struct Case {
        const char* cut;
        const char* current;
    };
    // The layer below the cut one becomes current. The bottom one has none below, so the choice
    // goes round to the top sibling, and a layer without siblings hands over to its group.
    const Case cases[] = {{"Bottom", "Top"}, {"Middle", "Bottom"}, {"Top", "Middle"}, {"Only", "Solo"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cut);
        CommandFixture f;
        Canvas& canvas = f.canvas("A");
        auto group = std::make_shared<Layer>("Group", LayerType::Group);
        canvas.addLayer(group, "", false, false);
        // Each layer added to the group lands on top of those already there, so the labels are
        // listed bottom first.
        for (const char* label : {"Bottom", "Middle", "Top"})
            canvas.addLayer(std::make_shared<Layer>(label), group->uuid(), false, true);
        auto solo = std::make_shared<Layer>("Solo", LayerType::Group);
        canvas.addLayer(solo, "", false, false);
        canvas.addLayer(std::make_shared<Layer>("Only"), solo->uuid(), false, true);
        std::shared_ptr<Layer> cut = canvas.getLayerViaLabel(c.cut);
        paint(*cut, 3, 3, 5, 4, kGrey);
        cut->generateBoundingBox();
        canvas.setCurrentLayer(cut, true);
        const std::vector<std::string> tree = layerTree(canvas);
        // The test's own pointer keeps the layer alive while it is out of the canvas, so its uuid
        // can still be asked for after the redo.
        exactUndoRedo(
            f.workspace, [&] { return std::make_shared<CutLayerCommand>(f.uuid("A"), cut->uuid()); },
            f.canvasState("A"));
        EXPECT_EQ(layerTree(canvas), tree) << "undo puts it back where it stood";
        f.workspace.redoCommand();
        EXPECT_FALSE(canvas.hasLayer(cut->uuid()));
        EXPECT_EQ(canvas.getCurrentLayer()->label(), c.current);
        // The painted area is 5 by 4 pixels, which gives 6 by 5.
        EXPECT_EQ(clipboardImage().size(), QSize(6, 5)) << "the layer's box, one more each way";
    }
}

TEST(CutLayerCommandTest, TheOnlyLayerOfTheRootAndAnEmptyLayer) {
    CommandFixture f;
    Canvas& canvas = f.canvas("A");
    std::shared_ptr<Layer> only = f.layer("A", "Layer 1");
    only->clearLayer();
    // Some text is put there first, so the checks below can tell a clipboard that was replaced
    // from one that was never touched. They run with the command undone, so they also show that
    // undo does not bring the old text back.
    QGuiApplication::clipboard()->setText("before");
    exactUndoRedo(
        f.workspace, [&] { return std::make_shared<CutLayerCommand>(f.uuid("A"), only->uuid()); }, f.canvasState("A"));
    EXPECT_TRUE(clipboardImage().isNull()) << "an empty layer puts an empty image";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");

    // The root left with one layer (a record without the stage layer is not
    // stable, so this one is checked by hand).
    canvas.removeLayer(canvas.getStageLayer()->uuid());
    canvas.setCurrentLayer(only, true);
    f.workspace.runCommand(std::make_shared<CutLayerCommand>(f.uuid("A"), only->uuid()), "");
    EXPECT_EQ(canvas.layerCount(), 0);
    EXPECT_EQ(canvas.getCurrentLayerUuid(), only->uuid()) << "no other layer to make current";
    f.workspace.undoCommand();
    EXPECT_EQ(layerTree(canvas), (std::vector<std::string>{"Layer 1"}));

    auto group = std::make_shared<Layer>("Group", LayerType::Group);
    canvas.addLayer(group, "", false, false);
    // The command runs without an error being expected, but the group must still be in the canvas
    // afterwards.
    f.workspace.runCommand(std::make_shared<CutLayerCommand>(f.uuid("A"), group->uuid()), "");
    EXPECT_TRUE(canvas.hasLayer(group->uuid())) << "groups go through the layers clipboard instead";
}
