// Cut, delete and delete hidden layers, and the layers-data payload.
#include "AddLayersCommands.h"
#include "Canvas.h"
#include "CommandHarness.h"
#include "CutLayersCommands.h"
#include "Layer.h"
#include "LayersClipboardData.h"
#include "Panel.h"
#include "G3D/BinaryOutput.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

using namespace commandtest;

namespace {

using Tree = std::vector<std::string>;

// A refused payload fails the test but does not stop it, so callers check the number of records
// before they index.
std::vector<LayersClipboardData::Record> decoded(const std::string& payload) {
    std::vector<LayersClipboardData::Record> records;
    std::string error;
    EXPECT_TRUE(
        LayersClipboardData::decode(reinterpret_cast<const uint8_t*>(payload.data()), payload.size(), records, error))
        << error;
    return records;
}

class CutDelete : public testing::Test {
protected:
    void SetUp() override { f.buildScene("A"); }
    Canvas& canvas() { return f.canvas("A"); }
    // Looks the label up at the time of the call, so a layer's uuid has to be taken before the
    // command that removes it.
    std::string uuid(const char* label) { return f.layer("A", label)->uuid(); }
    void select(std::initializer_list<const char*> labels, const char* current) {
        // The current layer is set first and the labels are added to the selection afterwards.
        // Nothing is erased here; the paste test, which selects twice, needs the first selection
        // to be gone by its second cut.
        canvas().setCurrentLayer(uuid(current), true);
        for (const char* label : labels) canvas().currentSelectedtLayerUuids()[uuid(label)] = true;
    }
    std::shared_ptr<CutLayersCommand> cut() {
        // With an empty uuid list the command takes the canvas's selected layers, so select() has
        // to come first. The command is returned because its payload is read after the run.
        auto command = std::make_shared<CutLayersCommand>(f.uuid("A"), std::vector<std::string>{});
        f.workspace.runCommand(command, "");
        return command;
    }
    void remove(std::vector<std::string> uuids) {
        // Names its layers outright, where cut() leaves the choice to the selection.
        f.workspace.runCommand(std::make_shared<DeleteLayersCommand>(f.uuid("A"), uuids, false), "");
    }

    CommandFixture f;
};

// The scene as layerTree() lists it: topmost layer first, members indented by two spaces below
// their group. Most expected trees here are this list less the layers that went.
const Tree kScene{"Ink", "Group 1", "  Sky", "  Sea", "Title", "Layer 1", "Hidden", "Locked", "Stage"};

} // namespace

TEST_F(CutDelete, CutWritesTheSelectedLayersBottomFirstOnTheClipboard) {
    ASSERT_EQ(layerTree(canvas()), kScene);
    select({"Ink", "Title"}, "Ink");
    auto command = cut();
    std::vector<LayersClipboardData::Record> records = decoded(command->payload());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].layer->label(), "Title"); // the lower one first
    EXPECT_EQ(records[1].layer->label(), "Ink");
    for (const auto& record : records) {
        EXPECT_EQ(record.panelUuid, f.uuid("A"));
        // Decoding keeps the uuid of the layer that was cut; new uuids are given only when a paste
        // is planned.
        EXPECT_EQ(record.layerUuid, record.layer->uuid());
        EXPECT_TRUE(record.selected);
    }
    EXPECT_EQ(layerTree(canvas()), (Tree{"Group 1", "  Sky", "  Sea", "Layer 1", "Hidden", "Locked", "Stage"}));

    const QMimeData* mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    // Asserted because the next line dereferences the pointer.
    ASSERT_TRUE(mime && mime->hasFormat(LayersClipboardData::mimeType));
    const QByteArray bytes = mime->data(LayersClipboardData::mimeType);
    // The length is passed because the payload holds zero bytes, the first of them in its
    // four-byte count, and a plain C string would end there.
    EXPECT_EQ(std::string(bytes.constData(), size_t(bytes.size())), command->payload());
}

TEST_F(CutDelete, CutOfAGroupAndItsChildWritesBothAndUndoNestsThemAgain) {
    // Held from before the cut, so that the checks after the undo can compare objects and not just
    // labels.
    std::shared_ptr<Layer> group = f.layer("A", "Group 1"), sea = f.layer("A", "Sea");
    select({"Group 1", "Sea"}, "Group 1");
    auto command = cut();
    std::vector<LayersClipboardData::Record> records = decoded(command->payload());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].layerUuid, sea->uuid());
    EXPECT_EQ(records[1].layerUuid, group->uuid());
    // The group is written without members. Sea has a record of its own; Sky, which was not
    // selected, leaves the canvas with the group but is in neither record.
    EXPECT_TRUE(records[1].layer->children().empty());
    EXPECT_EQ(records[1].layer->type(), LayerType::Group);

    f.workspace.undoCommand();
    EXPECT_EQ(layerTree(canvas()), kScene);
    EXPECT_EQ(canvas().getLayer(sea->uuid()), sea); // the very objects
    EXPECT_EQ(canvas().getLayer(group->uuid()), group);
    EXPECT_EQ(canvas().getCurrentLayerUuid(), group->uuid());
}

TEST_F(CutDelete, CutOfAGroupAloneTakesAndGivesBackItsMembers) {
    select({"Group 1"}, "Group 1");
    auto command = cut();
    // One record, although Group 1, Sky and Sea all leave the canvas. The payload therefore cannot
    // bring the members back, and undo has to restore them from what the command keeps.
    ASSERT_EQ(decoded(command->payload()).size(), 1u);
    EXPECT_EQ(canvas().getLayerViaLabel("Sky"), nullptr);
    f.workspace.undoCommand();
    EXPECT_EQ(layerTree(canvas()), kScene);
}

TEST_F(CutDelete, CutHandsTheCurrentRoleToTheNearestRemainingLayer) {
    // The search stays among siblings before it turns to the group. With Ink and Group 1 cut, the
    // next sibling below Ink that remains is Title; Sky and Sea stand between them in the list but
    // go with their group.
    struct Case {
        std::vector<const char*> selected;
        const char* current;
        const char* expected;
    } cases[] = {
        {{"Ink"}, "Ink", "Group 1"}, // the nearest remaining sibling below
        {{"Ink", "Group 1"}, "Ink", "Title"},
        {{"Sky"}, "Sky", "Sea"},            // below, inside the group
        {{"Sea"}, "Sea", "Sky"},            // the bottom member: the group's first member
        {{"Sky", "Sea"}, "Sky", "Group 1"}, // every member goes: the group, not a layer that is gone
    };
    for (const Case& c : cases) {
        // A scene of its own for each case, since every cut changes the tree that the next case
        // starts from.
        CommandFixture g;
        g.buildScene("A");
        Canvas& cv = g.canvas("A");
        cv.setCurrentLayer(g.layer("A", c.current), true);
        for (const char* label : c.selected) cv.currentSelectedtLayerUuids()[g.layer("A", label)->uuid()] = true;
        // Looked up before the cut, while every label is sure to be there.
        const std::string expectedUuid = g.layer("A", c.expected)->uuid();
        g.workspace.runCommand(std::make_shared<CutLayersCommand>(g.uuid("A"), std::vector<std::string>{}), "");
        EXPECT_EQ(cv.getCurrentLayerUuid(), expectedUuid) << c.current;
        EXPECT_TRUE(cv.hasLayer(cv.getCurrentLayerUuid())) << c.current;
        // The cut layers have to leave the selection as well. After Sky and Sea are cut, one entry
        // remains, not three.
        EXPECT_EQ(cv.currentSelectedtLayerUuids().size(), 1u) << c.current;
    }
}

TEST_F(CutDelete, CutOfAGroupsOnlyMemberMakesTheGroupCurrent) {
    // Leaves Sky as the only member, so the cut that follows finds no sibling in the group. Unlike
    // the last case of the table above, the group is emptied by two commands.
    remove({uuid("Sea")});
    select({"Sky"}, "Sky");
    cut();
    EXPECT_EQ(canvas().getCurrentLayerUuid(), uuid("Group 1"));
}

TEST_F(CutDelete, DeleteSkipsLockedLayersButTakesWholeGroups) {
    f.layer("A", "Sky")->setEditable(false);
    // The lock counts for the layers named, not for members of a named group: Locked stays, while
    // Sky, locked just above, goes with Group 1.
    remove({uuid("Locked"), uuid("Group 1")});
    EXPECT_EQ(layerTree(canvas()), (Tree{"Ink", "Title", "Layer 1", "Hidden", "Locked", "Stage"}));
}

TEST_F(CutDelete, DeletingAGroupsMembersMakesTheGroupCurrent) {
    for (std::vector<const char*> members : {std::vector<const char*>{"Sky", "Sea"}, {"Sky"}}) {
        CommandFixture g;
        g.buildScene("A");
        std::vector<std::string> uuids;
        for (const char* label : members) uuids.push_back(g.layer("A", label)->uuid());
        g.workspace.runCommand(std::make_shared<DeleteLayersCommand>(g.uuid("A"), uuids, false), "");
        Canvas& cv = g.canvas("A");
        // Holds for both lists. With only Sky deleted, Sea is still there, yet the group becomes
        // current; a cut of Sky hands the role to Sea instead.
        EXPECT_EQ(cv.getCurrentLayerUuid(), g.layer("A", "Group 1")->uuid());
        // Compares the whole map, so entries of deleted layers must be gone and the new current
        // layer must be selected.
        EXPECT_EQ(cv.currentSelectedtLayerUuids(), (std::map<std::string, bool>{{cv.getCurrentLayerUuid(), true}}));
    }
}

TEST_F(CutDelete, UndoOfADeleteRestoresTheOrderAlsoBelowALockedSibling) {
    // Ink, Group 1, Title with Group 1 locked: Title's only sibling above
    // it that the delete walks past is locked.
    f.layer("A", "Group 1")->setEditable(false);
    // Two neighbours go together, so undo has to put one back while the other is still absent.
    // Comparing the whole tree afterwards shows a swapped pair.
    remove({uuid("Title"), uuid("Layer 1")});
    EXPECT_EQ(layerTree(canvas()), (Tree{"Ink", "Group 1", "  Sky", "  Sea", "Hidden", "Locked", "Stage"}));
    f.workspace.undoCommand();
    EXPECT_EQ(layerTree(canvas()), kScene);
}

TEST_F(CutDelete, DeleteHiddenTakesHiddenLayersAndMembersOfHiddenGroups) {
    // Only the group is hidden here; Sky and Sea are expected to go with it although their own
    // flags are not touched.
    f.layer("A", "Group 1")->setVisible(false);
    f.workspace.runCommand(std::make_shared<DeleteHiddenLayersCommand>(f.uuid("A")), "");
    EXPECT_EQ(layerTree(canvas()), (Tree{"Ink", "Title", "Layer 1", "Locked", "Stage"}));

    // Only the stage layer hidden: it is not editable, nothing goes.
    CommandFixture g;
    g.canvas("A").getStageLayer()->setVisible(false);
    const Tree before = layerTree(g.canvas("A"));
    g.workspace.runCommand(std::make_shared<DeleteHiddenLayersCommand>(g.uuid("A")), "");
    EXPECT_EQ(layerTree(g.canvas("A")), before);
}

// A pasted layer whose stored path names a group goes into that group under
// its own label: a group pasted with it, else one of the canvas. Without
// such a group it goes at the current layer and keeps its whole label.
TEST_F(CutDelete, PastedLayersGoIntoTheGroupTheirPathNamesOrAtTheCurrentLayer) {
    // A group cut with its member: the member goes into the pasted group.
    select({"Group 1", "Sky"}, "Sky");
    auto command = cut();
    // Read after the cut: Sky was current and is gone, and a paste needs a target that is on the
    // canvas.
    const std::string current = canvas().getCurrentLayerUuid();
    const std::vector<LayersClipboardData::Record> records = decoded(command->payload());
    // This only plans. The three lists run in parallel, one entry for each layer, and the canvas
    // changes when an AddLayersCommand is run with them.
    LayersClipboardData::PastePlan plan = LayersClipboardData::planPaste(records, canvas().getLayers(), current);
    ASSERT_EQ(plan.layers.size(), 2u);
    EXPECT_EQ(plan.layers[0]->label(), "Sky");
    EXPECT_EQ(plan.layers[1]->label(), "Group 1");
    // Sky stands before its group in the list, yet its target is the group's new uuid, so the plan
    // has to look ahead. The group itself has no parent in its path and goes at the current layer.
    EXPECT_EQ(plan.targets, (std::vector<std::string>{plan.layers[1]->uuid(), current}));
    EXPECT_EQ(plan.intoGroup, (std::vector<bool>{true, true}));
    // New uuids, the same pixels.
    EXPECT_NE(plan.layers[0]->uuid(), records[0].layerUuid);
    EXPECT_EQ(plan.layers[0]->tileCount(), records[0].layer->tileCount());
    f.workspace.undoCommand();

    // A member cut alone goes back into the canvas's group of that path.
    select({"Sea"}, "Sea");
    command = cut();
    EXPECT_EQ(layerTree(canvas()), (Tree{"Ink", "Group 1", "  Sky", "Title", "Layer 1", "Hidden", "Locked", "Stage"}));
    // Ink lies outside the group, so a plan that wrongly fell back to the current layer would give
    // Ink as the target and fail below.
    canvas().setCurrentLayer(uuid("Ink"), true);
    plan = LayersClipboardData::planPaste(decoded(command->payload()), canvas().getLayers(), uuid("Ink"));
    ASSERT_EQ(plan.layers.size(), 1u);
    EXPECT_EQ(plan.layers[0]->label(), "Sea");
    EXPECT_EQ(plan.targets, std::vector<std::string>{uuid("Group 1")});
    f.workspace.runCommand(std::make_shared<AddLayersCommand>(f.uuid("A"), plan.layers, plan.targets, plan.intoGroup),
                           "");
    const Tree tree = layerTree(canvas());
    ASSERT_GE(tree.size(), 3u);
    EXPECT_EQ(tree[1], "Group 1");
    EXPECT_TRUE(tree[2] == "  Sea" || tree[3] == "  Sea") << "Sea is a member of Group 1 again";

    // Paths of groups the canvas lacks, and labels that need encoding.
    auto recordIn = [](const std::string& group, const std::string& label) {
        // Linked both ways before encoding, because the stored path has to carry the group's name.
        // Only the child is encoded, so the decoded records hold no group and the plan must look
        // for it on the canvas.
        auto parent = std::make_shared<Layer>(group, LayerType::Group);
        auto layer = std::make_shared<Layer>(label);
        parent->children().push_back(layer);
        layer->setParent(parent);
        const std::string bytes = LayersClipboardData::encode({{"{p}", layer->uuid(), true, layer}});
        return decoded(bytes);
    };
    const struct {
        const char* group;
        const char* label;
        // The label after pasting. Group and label are joined by two backslashes, written as four
        // in the source, so Rock from Gone becomes Gone\\Rock. The single backslash in x{y}\z
        // belongs to the label and must not be read as a separator.
        const char* pasted;
        bool intoCanvasGroup;
    } cases[] = {
        {"Gone", "Rock", "Gone\\\\Rock", false},
        {"Set", "x{y}\\z", "Set\\\\x{y}\\z", false},
        {"Group 1", "a{b}", "a{b}", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        plan = LayersClipboardData::planPaste(recordIn(c.group, c.label), canvas().getLayers(), uuid("Ink"));
        ASSERT_EQ(plan.layers.size(), 1u);
        EXPECT_EQ(plan.layers[0]->label(), c.pasted);
        EXPECT_EQ(plan.targets[0], c.intoCanvasGroup ? uuid("Group 1") : uuid("Ink"));
        // True even where the target is Ink, so this flag does not tell whether a group was found;
        // the target does.
        EXPECT_TRUE(plan.intoGroup[0]);
    }
}

TEST(LayersClipboardPayload, DamagedPayloadsAreRefusedWithAReason) {
    auto layer = std::make_shared<Layer>("Paint");
    // Gives the layer two tiles, as the last check counts, so the payload has pixel data for the
    // cuts to fall into.
    layer->fillColorLayer(0, 0, 200, 20, 1, 2, 3, 255);
    // Both records hold the same layer, but the second has a uuid and a selected flag that differ
    // from the first, which shows later that these come from the record and not from the layer.
    const std::string good =
        LayersClipboardData::encode({{"{p}", layer->uuid(), true, layer}, {"{p}", "x", false, layer}});
    // Overwrites the count in the first four bytes and leaves the rest alone. With 3, both real
    // records can be read and the data ends where the third should begin.
    auto withCount = [&](int32_t count) {
        std::string bytes = good;
        std::memcpy(bytes.data(), &count, 4);
        return bytes;
    };
    struct Case {
        const char* what;
        // May hold zero bytes. The last case passes its length of 7 for that reason: a count of
        // one, then "abc" with no zero to end the string.
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"count only, cut short", good.substr(0, 3)},
        {"cut inside the first uuid", good.substr(0, 6)},
        {"cut inside the tiles", good.substr(0, good.size() / 2)},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"negative count", withCount(-1)},
        {"count beyond the data", withCount(0x7fffffff)},
        {"a third record declared", withCount(3)},
        {"no string terminator", std::string("\x01\0\0\0abc", 7)},
    };
    for (const Case& c : cases) {
        std::vector<LayersClipboardData::Record> records;
        std::string error;
        EXPECT_FALSE(LayersClipboardData::decode(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(),
                                                 records, error))
            << c.what;
        // All or nothing: with one byte missing at the end the first record is complete, and still
        // none is handed out.
        EXPECT_TRUE(records.empty()) << c.what;
        EXPECT_EQ(error.rfind("The layers on the clipboard could not be read (", 0), 0u) << c.what << ": " << error;
        EXPECT_EQ(error.back(), '\n');
    }
    // What follows the counted records is not read.
    for (const std::string& bytes : {good, good + "zz"}) {
        std::vector<LayersClipboardData::Record> records;
        std::string error;
        ASSERT_TRUE(
            LayersClipboardData::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), records, error))
            << error;
        ASSERT_EQ(records.size(), 2u);
        EXPECT_FALSE(records[1].selected);
        EXPECT_EQ(records[1].layerUuid, "x");
        EXPECT_EQ(records[0].layer->tileCount(), 2);
    }
}
