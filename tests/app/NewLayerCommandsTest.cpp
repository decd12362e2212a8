// New layer, text layer, group, via copy and via cut.
#include "Application.h"
#include "Canvas.h"
#include "CanvasToolsSettings.h"
#include "CharacterStyleSheet.h"
#include "CommandHarness.h"
#include "Font.h"
#include "Layer.h"
#include "LayerText.h"
#include "NewLayerCommands.h"
#include "Panel.h"
#include "ParagraphStyleSheet.h"
#include <gtest/gtest.h>
#include <fstream>

using namespace commandtest;

namespace {

using Tree = std::vector<std::string>;

// A canvas of top-level layers with these labels (top first), the first
// current.
void labelled(Canvas& canvas, const std::vector<std::string>& labels) {
    // The old children are all dropped, the stage layer included, so a test that uses this sees
    // just the labels it passed.
    std::shared_ptr<Layer>& root = canvas.getRootLayerGroup();
    root->children().clear();
    for (const std::string& label : labels) {
        // A label that starts with "G" makes a group, any other a bitmap layer. That is how a test
        // asks for a group through its label alone, as "GA" does below.
        auto layer = std::make_shared<Layer>(label, label.rfind("G", 0) == 0 ? LayerType::Group : LayerType::Bitmap);
        layer->setParent(root);
        root->children().push_back(layer);
    }
    // The children were attached by hand and not through addLayer(), so the flat order has to be
    // rebuilt from the tree before getLayer(0) can find the first of them.
    canvas.updateLayersOrderFromHierarchy();
    // With no labels there is no layer 0 to ask, so the current layer is set to an empty uuid.
    canvas.setCurrentLayer(labels.empty() ? std::string() : canvas.getLayer(0)->uuid(), true);
}

std::string newLabel(CommandFixture& f) {
    auto command = std::make_shared<NewLayerCommand>(f.uuid("A"));
    f.workspace.runCommand(command, "");
    std::shared_ptr<Layer> layer = f.canvas("A").getLayer(command->layerUuid());
    return layer ? layer->label() : "<none>";
}

} // namespace

// The number is one more than the highest in use, and gaps are not filled: 1 and 3 give 4, not 2.
// Labels that go on with something other than a number, such as "Layer Text 2" or "Layers", do not
// count, so numbering starts at 1.
TEST(NewLayer, TakesTheNextNumberOfItsBase) {
    struct Case {
        std::vector<std::string> labels;
        const char* label;
    } cases[] = {
        {{"Layer 1", "Layer 3"}, "Layer 4"},
        {{"Layer12"}, "Layer 13"}, // no blank: read as 12 all the same
        {{"Layer Text 2", "Layers"}, "Layer 1"},
        {{"Paint"}, "Layer 1"},
    };
    for (const Case& c : cases) {
        CommandFixture f;
        labelled(f.canvas("A"), c.labels);
        EXPECT_EQ(newLabel(f), c.label) << testing::PrintToString(c.labels);
    }
}

TEST(NewLayer, GoesAboveTheCurrentLayerOrOnTopInsideTheCurrentGroup) {
    CommandFixture f;
    f.buildScene("A");
    Canvas& canvas = f.canvas("A");
    canvas.setCurrentLayer(f.layer("A", "Sea"), true);
    f.workspace.runCommand(std::make_shared<NewLayerCommand>(f.uuid("A")), "");
    canvas.setCurrentLayer(f.layer("A", "Group 1"), true);
    f.workspace.runCommand(std::make_shared<NewLayerCommand>(f.uuid("A")), "");
    const Tree tree = layerTree(canvas);
    // Layer 2 was made while Sea was current and stands directly above it. Layer 3 was made while
    // the group was current and went to the top of its members. The scene already has a Layer 1,
    // which is why the numbers start at 2.
    EXPECT_EQ(Tree(tree.begin(), tree.begin() + 6),
              (Tree{"Ink", "Group 1", "  Layer 3", "  Sky", "  Layer 2", "  Sea"}));
    EXPECT_EQ(canvas.getCurrentLayer()->label(), "Layer 3");
    EXPECT_EQ(canvas.currentSelectedtLayerUuids().size(), 1u);
}

TEST(NewLayer, WithoutACurrentLayerUsesTheTopOneAndOnAnEmptyCanvasDoesNothing) {
    CommandFixture f;
    Canvas& canvas = f.canvas("A");
    canvas.setCurrentLayer("", true);
    f.workspace.runCommand(std::make_shared<NewLayerCommand>(f.uuid("A")), "");
    EXPECT_EQ(layerTree(canvas), (Tree{"Layer 2", "Layer 1", "Stage"}));

    // This removes the stage layer too, so there is nothing left to take as a reference for the
    // new layer's place.
    labelled(canvas, {});
    const std::string before = canvasState(*f.panel("A"));
    exactUndoRedo(
        f.workspace, [&] { return std::make_shared<NewLayerCommand>(f.uuid("A")); }, f.canvasState("A"),
        Expect::NoChange);
    EXPECT_TRUE(sameRecord(before, canvasState(*f.panel("A"))));
}

TEST(NewLayer, APanelThatCannotLoadIsReportedAndLeftAlone) {
    CommandFixture f;
    f.unload("B");
    {
        // The surrounding block closes the stream before the command runs, so the shortened file
        // is on disk by the time the panel is loaded.
        std::ofstream damage(f.panel("B")->currentFilePath(), std::ios::binary | std::ios::trunc);
        damage << "QMN-";
    }
    auto command = std::make_shared<NewLayerCommand>(f.uuid("B"));
    f.workspace.runCommand(command, "");
    EXPECT_FALSE(command->execSucceeded());
    EXPECT_FALSE(f.panel("B")->canvasLoaded());
    // A step that failed must not mark the panel as changed, or the user could be asked to save a
    // picture that was never loaded.
    EXPECT_FALSE(f.panel("B")->changedSinceSave());
    ASSERT_EQ(f.workspace.messages().size(), 1u);
    const FakeWorkspace::Message shown = f.workspace.messages()[0];
    EXPECT_EQ(shown.kind, 2);
    EXPECT_EQ(shown.text, "The following Errors occurred during \"New Layer\":");
    // Searching backwards from position 0 tests whether the text starts with this sentence. What
    // follows it is left open.
    EXPECT_EQ(shown.informative.rfind("The picture of panel \"B\" could not be loaded, so \"New Layer\" changed "
                                      "nothing. The panel file may be missing or damaged.\n",
                                      0),
              0u)
        << shown.informative;
    // Undo of a step that did nothing reports the same and changes nothing.
    f.workspace.undoCommand();
    EXPECT_FALSE(command->undoSucceeded());
}

TEST(NewLayerText, IsStyledByTheTextToolCentredAndPlaced) {
    // The canvas is 300 by 200, so a centred text is expected at 150, 100.
    CommandFixture f(2, 300, 200);
    std::shared_ptr<CanvasToolsSettings>& tool = f.app.canvasToolsSettings();
    auto paragraph = std::make_shared<LayerTextTypes::ParagraphStyleSheet>("Tool");
    // Right is chosen because it is not what the new layer should get: the checks can then tell
    // the forced centring from a style copied unchanged from the tool.
    paragraph->setJustification(LayerTextTypes::TextAlignment::Right);
    tool->setTextCurrentParagraphStyleSheet(paragraph);
    auto character = std::make_shared<LayerTextTypes::CharacterStyleSheet>("Tool");
    character->setFontSize(33.0f);
    tool->setTextCurrentCharacterStyleSheet(character);
    tool->setTextCurrentFont(std::make_shared<LayerTextTypes::Font>("DejaVuSans-Bold"));

    auto centred = std::make_shared<NewLayerTextCommand>(f.uuid("A"), "Héllo");
    f.workspace.runCommand(centred, "");
    std::string uuid;
    centred->layerUuid(uuid);
    std::shared_ptr<Layer> layer = f.canvas("A").getLayer(uuid);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->label(), "Layer Text 1");
    EXPECT_EQ(layer->type(), LayerType::Text);
    const LayerText& text = *layer->layerText();
    EXPECT_EQ(text.text(), "Héllo");
    // Text placed without a position is centred, so the tool's justification is overridden here,
    // while the font and its size are taken over from the tool.
    EXPECT_EQ(text.paragraphStyleSheets().front()->justification(), LayerTextTypes::TextAlignment::Center);
    EXPECT_FLOAT_EQ(text.characterStyleSheets().front()->fontSize(), 33.0f);
    ASSERT_EQ(text.fontSet().size(), 1u);
    EXPECT_EQ(text.fontSet().front()->name(), "DejaVuSans-Bold");
    // The layer has a font list of its own holding just the tool's font, so the style must point
    // to entry 0.
    EXPECT_EQ(text.characterStyleSheets().front()->fontIndex(), 0);
    EXPECT_FLOAT_EQ(text.transform()[0][2], 150.0f);
    EXPECT_FLOAT_EQ(text.transform()[1][2], 100.0f);
    EXPECT_TRUE(text.needsRedraw());
    // The tool's own sheet is not the layer's.
    EXPECT_EQ(paragraph->justification(), LayerTextTypes::TextAlignment::Right);

    // With a position given, the text goes exactly there and not to the middle of the canvas.
    auto placed = std::make_shared<NewLayerTextCommand>(f.uuid("A"), G3D::Vector2(12.5f, 40), "x");
    f.workspace.runCommand(placed, "");
    placed->layerUuid(uuid);
    const LayerText& second = *f.canvas("A").getLayer(uuid)->layerText();
    EXPECT_FLOAT_EQ(second.transform()[0][2], 12.5f);
    EXPECT_FLOAT_EQ(second.transform()[1][2], 40.0f);
    EXPECT_EQ(f.canvas("A").getLayer(uuid)->label(), "Layer Text 2");
}

TEST(NewGroup, TakesTheSelectedNeighboursAndUndoPutsThemBack) {
    for (bool firstIsGroup : {false, true}) {
        CommandFixture f;
        Canvas& canvas = f.canvas("A");
        // The layer above the members is a bitmap in one round and a group in the other. The new
        // group has to land beside that neighbour in both, and not inside it when it is a group.
        labelled(canvas, {firstIsGroup ? "GA" : "A", "B", "C", "D"});
        const std::string b = canvas.getLayer(1)->uuid(), c = canvas.getLayer(2)->uuid();
        canvas.setCurrentLayer(b, true);
        // setCurrentLayer() made B current, and C is added to the selection by hand, so that both
        // members are selected when the group is made.
        canvas.currentSelectedtLayerUuids()[c] = true;
        const std::string before = canvasState(*f.panel("A"));
        f.workspace.runCommand(std::make_shared<NewLayerGroupCommand>(f.uuid("A"), std::vector<std::string>{b, c}), "");
        EXPECT_EQ(layerTree(canvas), (Tree{firstIsGroup ? "GA" : "A", "Group 1", "  B", "  C", "D"}));
        EXPECT_EQ(canvas.getCurrentLayer()->label(), "Group 1");
        f.workspace.undoCommand();
        EXPECT_TRUE(sameRecord(before, canvasState(*f.panel("A")))) << firstIsGroup;
    }
}

TEST(NewGroup, UndoPutsTheMembersBackAlsoWhenListedBottomFirst) {
    CommandFixture f;
    Canvas& canvas = f.canvas("A");
    labelled(canvas, {"A", "B", "C", "D"});
    const std::string b = canvas.getLayer(1)->uuid(), c = canvas.getLayer(2)->uuid();
    canvas.currentSelectedtLayerUuids()[b] = true;
    canvas.currentSelectedtLayerUuids()[c] = true;
    const std::string before = canvasState(*f.panel("A"));
    f.workspace.runCommand(std::make_shared<NewLayerGroupCommand>(f.uuid("A"), std::vector<std::string>{c, b}), "");
    // The members stand in the group in the order of the list, C before B, while in the canvas B
    // stood first. Undo therefore cannot go by the list's order and has to return each layer to
    // its own former place.
    EXPECT_EQ(layerTree(canvas), (Tree{"Group 1", "  C", "  B", "A", "D"}));
    f.workspace.undoCommand();
    EXPECT_EQ(layerTree(canvas), (Tree{"A", "B", "C", "D"}));
    EXPECT_TRUE(sameRecord(before, canvasState(*f.panel("A"))));
}

TEST(NewGroup, AGroupGroupedWithItsOwnMemberTakesOnlyItself) {
    CommandFixture f;
    f.buildScene("A");
    Canvas& canvas = f.canvas("A");
    canvas.setCurrentLayer(f.layer("A", "Sky"), true);
    canvas.currentSelectedtLayerUuids()[f.layer("A", "Group 1")->uuid()] = true;
    // Sky is listed together with the group it belongs to. It has to travel inside that group:
    // moved a second time on its own, it would end up beside Group 1 instead of in it.
    f.workspace.runCommand(
        std::make_shared<NewLayerGroupCommand>(
            f.uuid("A"), std::vector<std::string>{f.layer("A", "Group 1")->uuid(), f.layer("A", "Sky")->uuid()}),
        "");
    // The search for a place runs among the outer group's siblings from the
    // bottom up: the first unselected one is the stage layer.
    EXPECT_EQ(layerTree(canvas), (Tree{"Ink", "Title", "Layer 1", "Hidden", "Locked", "Stage", "Group 2", "  Group 1",
                                       "    Sky", "    Sea"}));
}

TEST(NewGroup, AnEmptyGroupGoesAboveTheCurrentLayer) {
    CommandFixture f;
    f.buildScene("A");
    f.canvas("A").setCurrentLayer(f.layer("A", "Title"), true);
    // Without a list of members the group stays empty, and its label counts on from the scene's
    // Group 1.
    f.workspace.runCommand(std::make_shared<NewLayerGroupCommand>(f.uuid("A")), "");
    const Tree tree = layerTree(f.canvas("A"));
    EXPECT_EQ(Tree(tree.begin(), tree.begin() + 6), (Tree{"Ink", "Group 1", "  Sky", "  Sea", "Group 2", "Title"}));
}

// Sky is opaque, so the copied alpha equals the mask value. A cut leaves the remainder, 255 - 128
// = 127, and a copy leaves the source at 255.
TEST(NewLayerVia, CopyAndCutScaleAlphaByTheMask) {
    struct Case {
        bool cut;
        uint8_t mask;
        int copied, kept;
    } cases[] = {
        {false, 255, 255, 255},
        {false, 128, 128, 255},
        {true, 128, 128, 127},
        {true, 255, 255, 0},
    };
    for (const Case& c : cases) {
        CommandFixture f;
        f.buildScene("A");
        std::shared_ptr<Layer> sky = f.layer("A", "Sky");
        f.select("A", 0, 0, 10, 10, c.mask);
        // The cut command converts to the copy command's type, so one pointer serves both cases
        // and layerUuid() can be asked of either.
        std::shared_ptr<NewLayerViaCopyCommand> command =
            c.cut ? std::make_shared<NewLayerViaCutCommand>(f.uuid("A"), sky->uuid(), nullptr)
                  : std::make_shared<NewLayerViaCopyCommand>(f.uuid("A"), sky->uuid(), nullptr);
        // Notices from building the scene and making the selection would otherwise stand in front
        // of those the command sends, and the whole list is compared, order included.
        f.workspace.clearNotices();
        f.workspace.runCommand(command, "");
        Canvas& canvas = f.canvas("A");
        std::shared_ptr<Layer> layer = canvas.getLayer(command->layerUuid());
        ASSERT_TRUE(layer);
        // The new layer is announced before the source, thumbnails first.
        const std::vector<std::string> expected = {
            "generateLayerPreview " + layer->uuid(),
            "generateLayerPreview " + sky->uuid(),
            "updateCanvasLayer " + layer->uuid(),
            "updateCanvasLayer " + sky->uuid(),
            "generatePanelPreview",
        };
        EXPECT_EQ(pictureNotices(f.workspace), expected);
        EXPECT_EQ(layer->label(), "Layer 2");
        // Indices count from the top, so the layer directly above has an index one lower.
        EXPECT_EQ(canvas.getLayerIdx(layer->uuid()) + 1, canvas.getLayerIdx(sky->uuid())); // directly above
        EXPECT_EQ(layer->getPixel(5, 5)[3], c.copied);
        EXPECT_EQ(layer->getPixel(5, 5)[2], 230);
        EXPECT_EQ(layer->getPixel(20, 5)[3], 0); // beside the selection
        // A null pointer is accepted as well and read as alpha 0, as for a full cut that leaves no
        // pixel data at this spot.
        const unsigned char* kept = sky->getPixel(5, 5);
        EXPECT_EQ(kept ? kept[3] : 0, c.kept);
        EXPECT_EQ(sky->getPixel(20, 5)[3], 255); // outside the selection: untouched
    }
}

TEST(NewLayerVia, NothingHappensWithoutASelection) {
    CommandFixture f;
    f.buildScene("A");
    for (bool cut : {false, true}) {
        const std::string sky = f.layer("A", "Sky")->uuid();
        exactUndoRedo(
            f.workspace,
            [&]() -> std::shared_ptr<Command> {
                // The two branches return different pointer types, so the lambda has to name
                // Command as its return type. Both rounds can share one scene because neither is
                // expected to change it.
                if (cut) return std::make_shared<NewLayerViaCutCommand>(f.uuid("A"), sky, nullptr);
                return std::make_shared<NewLayerViaCopyCommand>(f.uuid("A"), sky, nullptr);
            },
            f.canvasState("A"), Expect::NoChange);
    }
}
