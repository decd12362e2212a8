// Every layer command, compound commands and merged undo points through
// exec, undo, redo and undo: undo gives back the canvas record byte for
// byte, redo gives back the executed one.
#include "AddLayersCommands.h"
#include "Canvas.h"
#include "CommandHarness.h"
#include "CutLayersCommands.h"
#include "ImportImageCommands.h"
#include "Layer.h"
#include "LayerPropertyCommands.h"
#include "LayerText.h"
#include "MergeLayersCommands.h"
#include "NewLayerCommands.h"
#include "Panel.h"
#include "PasteImageAndTextCommands.h"
#include "ReorderLayersCommands.h"
#include "SimpleImage.h"
#include "UndoPoints.h"
#include <QFontDatabase>
#include <QImage>
#include <gtest/gtest.h>
#include <cstdlib>

using namespace commandtest;

namespace {

// One row of the table: a label plus a factory. The factory exists because layer uuids come into
// being with the scene, which is built per case long after the table is filled in, so a ready-made
// command could not name its layers here.
struct Case {
    const char* name;
    // Gets a fixture whose panel A already holds the scene. It may also prepare the canvas, such
    // as its selection, before returning the command.
    std::function<std::shared_ptr<Command>(CommandFixture&)> make;
    // Besides panel A's canvas, panel B's too.
    bool touchesB = false;
};

// Looks in panel A alone. A case that targets panel B therefore still names layers of A.
std::string uuidOf(CommandFixture& f, const char* label) { return f.layer("A", label)->uuid(); }

// A picture with varied colour and hard alpha edges for the paste case. Red and green are cast to
// one byte, so they repeat after 32 pixels: x = 31 gives 248, x = 32 gives 256, stored as 0.
std::shared_ptr<SimpleImage> checkerImage(int w, int h) {
    auto image = std::make_shared<SimpleImage>(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows follow each other without padding, four bytes to a pixel. At width 150, pixel
            // (2, 1) starts at byte (150 + 2) * 4 = 608. The casts make the product a size_t
            // calculation rather than an int one.
            unsigned char* p = image->data + (size_t(y) * size_t(w) + size_t(x)) * 4;
            p[0] = uint8_t(x * 8);
            p[1] = uint8_t(y * 8);
            p[2] = 90;
            // Squares of 4 by 4 pixels alternate: (0, 0) has alpha 0 and (4, 0) has 255. The
            // transparent squares keep their colour bytes, so blue is 90 there too.
            p[3] = ((x / 4 + y / 4) % 2) ? 255 : 0;
        }
    return image;
}

class LayerCommandRoundTrip : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Runs once, ahead of the suite's first test, so the font is registered before a scene
        // with text is built.
        QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    }
    // Runs again before each test of the suite, including those that read neither file. A failed
    // ASSERT here makes gtest skip the test body, so the import cases never start with a missing
    // picture.
    void SetUp() override {
        png = files.file("sky.png");
        QImage image(24, 16, QImage::Format_RGBA8888);
        // Alpha 200 makes the picture translucent, so the import carries partly covered pixels and
        // not just opaque ones.
        image.fill(QColor(10, 120, 250, 200));
        ASSERT_TRUE(image.save(QString::fromStdString(png)));
        psd = files.file("two layers.psd");
        const std::string red = files.file("red.png"), blue = files.file("blue.png"), merged = files.file("m.png");
        // ImageMagick's convert must be on the path. In a PSD written by it the first image is the
        // flattened composite and the following ones are the layers, hence m.png first, then Red
        // and Blue. The && chain stops at the first failure, so one exit status speaks for all the
        // steps. The quotes around the output name are needed for its space.
        const std::string script = "cd '" + files.path() +
                                   "' && convert -size 40x30 xc:none -fill red -draw 'rectangle 2,2 10,10' red.png"
                                   " && convert -size 40x30 xc:none -fill blue -draw 'rectangle 20,5 30,25' blue.png"
                                   " && convert blue.png red.png -background none -flatten m.png"
                                   " && convert m.png \\( red.png -set label Red \\) \\( blue.png -set label Blue \\)"
                                   " -depth 8 'two layers.psd'";
        ASSERT_EQ(std::system(script.c_str()), 0) << script;
    }

    // gtest makes a new fixture object per test, so this directory object is not shared between
    // tests. Being a member, it outlives the test body that reads the files.
    quilltest::TempDir files{"quill-roundtrip"};
    std::string png, psd;
};

} // namespace

TEST_F(LayerCommandRoundTrip, EveryLayerCommandUndoesAndRedoesExactly) {
    const std::vector<Case> cases = {
        {"Cut Layers",
         [](CommandFixture& f) {
             // The selected layers are deliberately not the one being cut: Sky and Group 1 are
             // selected while the command is told to cut Ink.
             f.canvas("A").currentSelectedtLayerUuids()[uuidOf(f, "Sky")] = true;
             f.canvas("A").currentSelectedtLayerUuids()[uuidOf(f, "Group 1")] = true;
             return std::make_shared<CutLayersCommand>(f.uuid("A"), std::vector<std::string>{uuidOf(f, "Ink")});
         }},
        {"Delete Layers",
         [](CommandFixture& f) {
             return std::make_shared<DeleteLayersCommand>(
                 f.uuid("A"), std::vector<std::string>{uuidOf(f, "Sea"), uuidOf(f, "Title"), uuidOf(f, "Locked")},
                 false);
         }},
        {"Delete Hidden Layers",
         [](CommandFixture& f) { return std::make_shared<DeleteHiddenLayersCommand>(f.uuid("A")); }},
        {"Add Layers",
         [](CommandFixture& f) {
             // One layer has been filled and the other is left as constructed, so the command
             // carries both kinds. The vectors run in parallel: a stands with Sky and false, b
             // with Group 1 and true.
             auto a = std::make_shared<Layer>("Pasted");
             a->fillColorLayer(1, 1, 140, 9, 5, 6, 7, 255);
             auto b = std::make_shared<Layer>("Pasted 2");
             return std::make_shared<AddLayersCommand>(f.uuid("A"), std::vector<std::shared_ptr<Layer>>{a, b},
                                                       std::vector<std::string>{uuidOf(f, "Sky"), uuidOf(f, "Group 1")},
                                                       std::vector<bool>{false, true});
         }},
        {"Duplicate Layers",
         [](CommandFixture& f) {
             // A group and a plain layer together, with the same panel as source and destination.
             return std::make_shared<DuplicateLayerCommand>(
                 std::vector<std::string>{uuidOf(f, "Group 1"), uuidOf(f, "Ink")}, f.uuid("A"), f.uuid("A"));
         }},
        {"Duplicate Layers into another panel",
         [](CommandFixture& f) {
             // The source is panel A and the destination panel B. This is why the row sets
             // touchesB: A's record by itself would not show whether the copy left B again on
             // undo.
             return std::make_shared<DuplicateLayerCommand>(std::vector<std::string>{uuidOf(f, "Group 1")}, f.uuid("A"),
                                                            f.uuid("B"));
         },
         true},
        {"Merge Layers with below",
         [](CommandFixture& f) { return std::make_shared<MergeLayersCommand>(f.uuid("A"), uuidOf(f, "Sky")); }},
        {"Merge Layers selected",
         [](CommandFixture& f) {
             return std::make_shared<MergeLayersCommand>(
                 f.uuid("A"), std::vector<std::string>{uuidOf(f, "Ink"), uuidOf(f, "Group 1"), uuidOf(f, "Locked")},
                 uuidOf(f, "Ink"));
         }},
        {"Flatten Image", [](CommandFixture& f) { return std::make_shared<FlattenImageCommand>(f.uuid("A"), true); }},
        {"Merge Visible Layers",
         [](CommandFixture& f) { return std::make_shared<FlattenImageCommand>(f.uuid("A"), false); }},
        {"New Layer", [](CommandFixture& f) { return std::make_shared<NewLayerCommand>(f.uuid("A")); }},
        {"New Layer Text",
         [](CommandFixture& f) { return std::make_shared<NewLayerTextCommand>(f.uuid("A"), "Boom"); }},
        {"New Layer Text at a point",
         [](CommandFixture& f) {
             return std::make_shared<NewLayerTextCommand>(f.uuid("A"), G3D::Vector2(5, 7), "Pow");
         }},
        {"New Group Layer",
         [](CommandFixture& f) {
             // Title is selected as well as listed for grouping, while Ink and Sea are listed
             // without being selected here.
             f.canvas("A").currentSelectedtLayerUuids()[uuidOf(f, "Title")] = true;
             return std::make_shared<NewLayerGroupCommand>(
                 f.uuid("A"), std::vector<std::string>{uuidOf(f, "Ink"), uuidOf(f, "Sea"), uuidOf(f, "Title")});
         }},
        {"New empty Group Layer",
         [](CommandFixture& f) { return std::make_shared<NewLayerGroupCommand>(f.uuid("A")); }},
        {"New Layer via Copy",
         [](CommandFixture& f) {
             // The pixel selection has to be in place before the command runs, so it is made here
             // and not in the table's loop.
             f.select("A", 2, 2, 16, 30, 200);
             return std::make_shared<NewLayerViaCopyCommand>(f.uuid("A"), uuidOf(f, "Sky"), nullptr);
         }},
        {"New Layer via Cut",
         [](CommandFixture& f) {
             f.select("A", 2, 2, 16, 30, 128);
             return std::make_shared<NewLayerViaCutCommand>(f.uuid("A"), uuidOf(f, "Sea"), nullptr);
         }},
        {"Change Layer Blend Type",
         [](CommandFixture& f) {
             // Two layers with two different new values, 5 and 7, so a single value kept for the
             // whole command could not redo it.
             return std::make_shared<SetLayerBlendTypeCommand>(
                 f.uuid("A"), std::vector<std::string>{uuidOf(f, "Ink"), uuidOf(f, "Sky")}, std::vector<int>{5, 7});
         }},
        {"Change Layers Opacity",
         [](CommandFixture& f) {
             return std::make_shared<SetLayerOpacityCommand>(f.uuid("A"), uuidOf(f, "Sea"), 0.25f);
         }},
        {"Change Layers Visibility",
         [](CommandFixture& f) {
             // The two flags differ, so one shared flag could not describe the state that redo has
             // to bring back.
             return std::make_shared<SetLayerVisibilityCommand>(
                 f.uuid("A"), std::vector<std::string>{uuidOf(f, "Hidden"), uuidOf(f, "Ink")},
                 std::vector<bool>{true, false});
         }},
        {"Change Layer Locked",
         [](CommandFixture& f) {
             // The flags are editable states, not locked states, despite the class name: true
             // frees Locked and false locks Sky.
             return std::make_shared<SetLayerLockedCommand>(
                 f.uuid("A"), std::vector<std::string>{uuidOf(f, "Locked"), uuidOf(f, "Sky")},
                 std::vector<bool>{true, false});
         }},
        {"Change Group Layers Expand",
         [](CommandFixture& f) {
             // Reads the present state and asks for its opposite, so the command has something to
             // change whichever way the scene builds the group.
             const bool expanded = f.layer("A", "Group 1")->groupExpand();
             return std::make_shared<SetLayerGroupExpandCommand>(f.uuid("A"), uuidOf(f, "Group 1"), !expanded);
         }},
        {"Select Layers",
         [](CommandFixture& f) {
             // The second uuid belongs to no layer. The command must still report success and undo
             // exactly, so a stale uuid in the list may not make it fail.
             return std::make_shared<SetCurrentLayerCommand>(
                 f.uuid("A"), std::deque<std::string>{uuidOf(f, "Sky"), "{not-a-layer}"}, uuidOf(f, "Sea"));
         }},
        {"Paste Image",
         [](CommandFixture& f) {
             return std::make_shared<PasteImageAsLayerCommand>(f.uuid("A"), checkerImage(150, 40), -20, 30);
         }},
        {"Rasterise Layers",
         [](CommandFixture& f) {
             return std::make_shared<RasterizeLayerCommand>(
                 f.uuid("A"), std::vector<std::string>{uuidOf(f, "Title"), uuidOf(f, "Ink")});
         }},
        {"Text Edit",
         [](CommandFixture& f) {
             // The edits go to a separate Layer object, which the command receives whole. The
             // canvas keeps its own Title object until the command runs.
             auto edited = std::make_shared<Layer>(*f.layer("A", "Title"), true, false);
             edited->layerText()->insertText("!", 2, 1, 1);
             // The matrix is given row by row: no scaling or rotation, and a shift of 30 across
             // and 25 down.
             edited->layerText()->setTransform(G3D::Matrix2D(1, 0, 30, 0, 1, 25, 0, 0, 1));
             return std::make_shared<ApplyTextEditCommand>(f.uuid("A"), edited->uuid(), edited);
         }},
        {"Reorder Layers",
         [](CommandFixture& f) {
             return std::make_shared<ReorderLayersCommand>(
                 f.uuid("A"), uuidOf(f, "Locked"), false, true,
                 std::vector<std::string>{uuidOf(f, "Sea"), uuidOf(f, "Ink"), uuidOf(f, "Hidden")});
         }},
        {"Reorder Layers into a group",
         [](CommandFixture& f) {
             // The counterpart of the case above: the target is the group and both flags are
             // reversed.
             return std::make_shared<ReorderLayersCommand>(f.uuid("A"), uuidOf(f, "Group 1"), true, false,
                                                           std::vector<std::string>{uuidOf(f, "Title")});
         }},
        {"Ungroup Layers",
         [](CommandFixture& f) { return std::make_shared<UngroupLayers>(f.uuid("A"), uuidOf(f, "Group 1")); }},
        {"Clone Layer (compound)",
         [](CommandFixture& f) {
             // The order matters twice. The later commands are built from newLayerUuids() before
             // anything has run, so the duplicate must settle its new uuids on construction. It
             // must also come first in the compound, since the other two act on the layer it adds.
             auto duplicate = std::make_shared<DuplicateLayerCommand>(std::vector<std::string>{uuidOf(f, "Sky")},
                                                                      f.uuid("A"), f.uuid("A"));
             duplicate->setRefreshView(false);
             auto move = std::make_shared<ReorderLayersCommand>(f.uuid("A"), uuidOf(f, "Locked"), false, false,
                                                                duplicate->newLayerUuids());
             // One layer is duplicated, so front() is its copy; the original Sky stays as it was.
             auto hide =
                 std::make_shared<SetLayerVisibilityCommand>(f.uuid("A"), duplicate->newLayerUuids().front(), false);
             return std::make_shared<CompoundCommand>(std::deque<std::shared_ptr<Command>>{duplicate, move, hide},
                                                      "Clone Layer", true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture per row keeps one command's leftovers, such as selections and queue
        // entries, out of the next.
        CommandFixture f;
        f.buildScene("A");
        // Joins both records into one string when panel B matters, so a single comparison covers
        // both. Otherwise the second part is empty and a change in B would go unnoticed, so a new
        // row that reaches B must set the flag.
        auto state = [&] { return f.canvasState("A")() + (c.touchesB ? f.canvasState("B")() : std::string()); };
        RoundTrip trip = exactUndoRedo(
            f.workspace, [&] { return c.make(f); }, state);
        // Matching records do not say what the command itself reported, so the outcome of the
        // three steps is checked separately.
        EXPECT_TRUE(trip.command->execSucceeded());
        EXPECT_TRUE(trip.command->undoSucceeded());
        EXPECT_TRUE(trip.command->redoSucceeded());
    }
}

// An import that sets the canvas to the picture's size leaves that size on
// undo: its layers undo and redo exactly, the size stays the picture's.
TEST_F(LayerCommandRoundTrip, ImportsUndoAndRedoTheirLayersExactly) {
    struct Import {
        const char* name;
        std::function<std::shared_ptr<Command>(CommandFixture&)> make;
        // Selects how the row is compared: with the canvas size held fixed, or by the plain canvas
        // record. It also turns on the size check after the trip.
        bool resizes = false;
    } cases[] = {
        {"image file, centred, canvas resized",
         [&](CommandFixture& f) {
             return std::make_shared<NewLayerFromImageFileCommand>(f.uuid("A"), png, true, true, 0, 0);
         },
         true},
        {"image file at a point",
         [&](CommandFixture& f) {
             return std::make_shared<NewLayerFromImageFileCommand>(f.uuid("A"), png, false, false, 300, -7);
         }},
        {"layered file, selected, canvas resized",
         [&](CommandFixture& f) {
             return std::make_shared<NewLayersFromLayeredImageFileCommand>(f.uuid("A"), psd, true, true, 0, 0, false,
                                                                           true);
         },
         true},
        {"layered file into the current group",
         [&](CommandFixture& f) {
             // The group is made current before the command is created, because this command is
             // given no target layer and the case is about importing into the current one.
             f.canvas("A").setCurrentLayer(f.layer("A", "Group 1"), true);
             return std::make_shared<NewLayersFromLayeredImageFileCommand>(f.uuid("A"), psd, false, false, 3, 4, false,
                                                                           false);
         }},
    };
    for (const Import& c : cases) {
        SCOPED_TRACE(c.name);
        CommandFixture f;
        f.buildScene("A");
        Canvas& canvas = f.canvas("A");
        // Taken before the import, as the size to which later readings are brought back.
        const int width = canvas.width(), height = canvas.height();
        // The layers, read at the canvas's first size.
        auto layers = [&] {
            // Puts the first size in place just for the reading, then restores whatever size was
            // there. Without the first step the size left by the import would make the records
            // differ after undo; without the second the reading itself would undo the resize and
            // the size check below would fail.
            const int w = canvas.width(), h = canvas.height();
            canvas.setWidth(width);
            canvas.setHeight(height);
            const std::string record = canvasRecord(canvas);
            canvas.setWidth(w);
            canvas.setHeight(h);
            return record;
        };
        // The lambda is wrapped in std::function so that both branches of the conditional share a
        // type. Rows that do not resize use the plain record, so a size changed by mistake would
        // show.
        RoundTrip trip = exactUndoRedo(
            f.workspace, [&] { return c.make(f); },
            c.resizes ? std::function<std::string()>(layers) : f.canvasState("A"));
        EXPECT_TRUE(trip.command->execSucceeded());
        if (c.resizes) EXPECT_NE(canvas.width(), width) << "undo leaves the picture's size";
    }
}

TEST_F(LayerCommandRoundTrip, AMergedRunOfUndoPointsUndoesAndRedoesExactly) {
    CommandFixture f;
    f.buildScene("A");
    // The layer is renamed directly through this pointer; only the undo points tell the workspace
    // about it.
    std::shared_ptr<Layer> sky = f.layer("A", "Sky");
    RoundTrip trip = exactUndoRedoOfEdit(
        f.workspace, [&] { UndoPoints::addRenameLayerUndoPoint(f.workspace, sky, "LayerName"); },
        [&] {
            // The point comes before the new label, while the layer still has its old one. The run
            // goes Sky, S, Sk, Sky at dusk, and one undo must lead from the last straight back to
            // Sky.
            for (const char* label : {"S", "Sk", "Sky at dusk"}) {
                UndoPoints::addRenameLayerUndoPoint(f.workspace, sky, "LayerName");
                sky->setLabel(label);
            }
        },
        f.canvasState("A"));
    // The trip ends on an undo, so the merged entry now waits in the redo queue. Had the points
    // stayed separate, one undo would have left the earlier ones in the undo queue.
    EXPECT_EQ(f.workspace.undoQueue().size(), 0u);
    EXPECT_EQ(f.workspace.redoQueue().size(), 1u);
}

TEST_F(LayerCommandRoundTrip, CommandsOnAnUnloadedPanelLoadItAndStillRoundTrip) {
    CommandFixture f;
    f.buildScene("A");
    // Taken as plain strings while the canvas is loaded, since the command is built after the
    // panel has been unloaded.
    const std::string sky = f.layer("A", "Sky")->uuid(), sea = f.layer("A", "Sea")->uuid();
    f.unload("A");
    const std::string before = canvasState(*f.panel("A"), false);
    // Closes the canvas again after the reading, so that the merge itself has to load it.
    f.panel("A")->closeCanvas();
    f.workspace.runCommand(std::make_shared<MergeLayersCommand>(f.uuid("A"), std::vector<std::string>{sky, sea}, sky),
                           "");
    EXPECT_TRUE(f.panel("A")->canvasLoaded());
    const std::string executed = canvasState(*f.panel("A"), false);
    // Guards the comparisons below: if the merge changed nothing, both would hold without undo or
    // redo doing any work.
    EXPECT_NE(before, executed);
    // Unloaded again before undo, and later before redo, so neither can rely on layer objects left
    // from the previous step.
    f.unload("A");
    f.workspace.undoCommand();
    EXPECT_TRUE(sameRecord(before, canvasState(*f.panel("A"), false)));
    f.unload("A");
    f.workspace.redoCommand();
    EXPECT_TRUE(sameRecord(executed, canvasState(*f.panel("A"), false)));
}
