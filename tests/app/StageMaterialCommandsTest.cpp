// New, renamed, duplicated, assigned and deleted stage materials: labels,
// selection, the users of each material and the exact way back.
#include "Stage.h"
#include "StageCommandHarness.h"
#include "StageEntryDecal.h"
#include "StageEntryModel.h"
#include "StageMaterial.h"
#include "StageMaterialCommands.h"
#include <gtest/gtest.h>
#include <set>

using namespace commandtest;

namespace {

// Puts the material straight into the stage, without a command, so it adds no step to the history
// and undoing a test's command does not take it away. The uuid is returned because the commands
// name materials by uuid; labels can change.
std::string addMaterial(StageFixture& f, const std::string& label) {
    auto m = std::make_shared<StageMaterial>(label);
    f.stage().addStageMaterial(m);
    return m->uuid();
}

// Gives the uuid of the entry's material, "default" for a model on the default material, and an
// empty string for an entry that takes none, such as Marker.
std::string materialOf(StageFixture& f, const std::string& label) { return entryMaterial(*f.entry(label)); }

} // namespace

// Each row builds its command from a fixture, and the names that come back are compared as a set
// with the five expected. A row whose command carried another row's name would shrink the set and
// fail the comparison.
TEST(StageMaterialCommands, EveryCommandUndoesAndRedoesByteForByte) {
    EXPECT_EQ(
        exactStageRows({
            {"new", [](StageFixture& f) { return std::make_shared<NewStageMaterialCommand>(f.uuid("A"), "", true); }},
            {"rename",
             [](StageFixture& f) {
                 // The material is made inside the factory, since its uuid must exist in the same
                 // fixture that the command will run on.
                 return std::make_shared<SetStageMaterialLabelCommand>(f.uuid("A"), addMaterial(f, "Oak"), "Pine",
                                                                       true);
             }},
            {"duplicate",
             [](StageFixture& f) {
                 return std::make_shared<DuplicateStageMaterialCommand>(f.uuid("A"), addMaterial(f, "Oak"), true);
             }},
            {"assign to models, a decal and a light",
             [](StageFixture& f) {
                 // The list mixes the two kinds of entry that take a material with a light, which
                 // does not. Undo has to restore the first two and leave the light as it was.
                 const std::string oak = addMaterial(f, "Oak");
                 return std::make_shared<AssignStageMaterialCommand>(
                     f.uuid("A"), oak,
                     std::vector<std::string>{f.entryUuid("Chair"), f.entryUuid("Poster"), f.entryUuid("Key Light")});
             }},
            {"delete the selected material with users",
             [](StageFixture& f) {
                 // Gives the material one user of each kind and selects it, so that undo has to
                 // bring back the material, both assignments and the selection.
                 const std::string oak = addMaterial(f, "Oak");
                 std::static_pointer_cast<StageEntryModel>(f.entry("Chair"))->setMaterial(oak);
                 std::static_pointer_cast<StageEntryDecal>(f.entry("Poster"))->setMaterial(oak);
                 f.stage().setStageMaterialSelected(oak);
                 return std::make_shared<DeleteStageMaterialCommand>(f.uuid("A"), oak);
             }},
        }),
        (std::set<std::string>{"New Stage Material", "Set Stage Material Label", "Duplicate Stage Material",
                               "Assign Stage Material", "Delete Stage Material"}));
}

TEST(StageMaterialCommands, NewLabelsCountUpAndRenamesDropTheirTrailingNumber) {
    StageFixture f;
    std::vector<std::string> labels;
    for (int i = 0; i < 3; ++i) {
        // The empty label asks for the default one. The first command gets it bare, and later ones
        // find it taken and append 1, then 2.
        auto command = std::make_shared<NewStageMaterialCommand>(f.uuid("A"), "", true);
        f.workspace.runCommand(command, "");
        labels.push_back(f.stage().stageMaterial(command->materialUuid())->label());
        EXPECT_EQ(f.stage().stageMaterialSelected(), command->materialUuid());
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Untitled Material", "Untitled Material 1", "Untitled Material 2"}));

    // "Untitled Material 2" is taken, "Untitled Material 1" is not once
    // renamed away.
    const std::string first = f.stage().stageMaterialFromlabel("Untitled Material 1")->uuid();
    // Frees "Untitled Material 1" for the next rename; this material is now the one called Oak.
    f.workspace.runCommand(std::make_shared<SetStageMaterialLabelCommand>(f.uuid("A"), first, "Oak", true), "");
    const std::string last = f.stage().stageMaterialFromlabel("Untitled Material")->uuid();
    // The wanted label belongs to the third material. Its trailing number is dropped, which leaves
    // "Untitled Material", and counting from there finds 1 free. Appending to the full label would
    // have given "Untitled Material 2 1".
    f.workspace.runCommand(
        std::make_shared<SetStageMaterialLabelCommand>(f.uuid("A"), last, "Untitled Material 2", true), "");
    EXPECT_EQ(f.stage().stageMaterial(last)->label(), "Untitled Material 1");
    // Its own label again: unchanged.
    f.workspace.runCommand(std::make_shared<SetStageMaterialLabelCommand>(f.uuid("A"), first, "Oak", true), "");
    // A material's own label does not count as taken; if it did, this rename would end as "Oak 1".
    EXPECT_EQ(f.stage().stageMaterial(first)->label(), "Oak");

    // Here Oak is taken by another material, the source, so the copy counts up to "Oak 1". The
    // copy also starts with no users of its own.
    auto copy = std::make_shared<DuplicateStageMaterialCommand>(f.uuid("A"), first, true);
    f.workspace.runCommand(copy, "");
    EXPECT_EQ(f.stage().stageMaterial(copy->copyUuid())->label(), "Oak 1");
    EXPECT_TRUE(f.stage().stageMaterial(copy->copyUuid())->mappedOjects().empty());
}

TEST(AssignStageMaterialCommand, OnlyModelsAndDecalsTakeItAndUndoMovesTheUsersBack) {
    StageFixture f;
    const std::string oak = addMaterial(f, "Oak");
    // Marker is an entry that takes no material, and the last uuid names no entry. Neither may
    // stop Chair from being assigned.
    f.workspace.runCommand(
        std::make_shared<AssignStageMaterialCommand>(
            f.uuid("A"), oak, std::vector<std::string>{f.entryUuid("Chair"), f.entryUuid("Marker"), "{nothing}"}),
        "");
    EXPECT_EQ(materialOf(f, "Chair"), oak);
    EXPECT_EQ(materialOf(f, "Marker"), "");
    // An assignment is kept on both sides: the entry holds the material's uuid, and the material
    // holds the uuids of its users. Both are checked because a change to one side alone would
    // leave them disagreeing.
    EXPECT_EQ(f.stage().stageMaterial(oak)->mappedOjects().count(f.entryUuid("Chair")), 1u);
    f.workspace.undoCommand();
    EXPECT_EQ(materialOf(f, "Chair"), "default");
    EXPECT_EQ(f.stage().stageMaterial(oak)->mappedOjects().count(f.entryUuid("Chair")), 0u);
    // Removing Chair from Oak's users is half of the undo; it must also be listed again under the
    // material it returns to.
    EXPECT_EQ(f.stage().stageMaterial("default")->mappedOjects().count(f.entryUuid("Chair")), 1u);
}

TEST(DeleteStageMaterialCommand, UsersFallBackOnDefaultAndTheSelectionOnTheMaterialBefore) {
    // By label the order is Ash, Oak, Pine. Deleting the selected Pine moves the selection to Oak,
    // just before it. Ash has nothing before it, so the selection goes to default. Deleting Oak
    // while Pine is selected leaves the selection where it is.
    struct Case {
        const char* what;
        const char* deleted;
        const char* selectedBefore;
        const char* selectedAfter;
    } cases[] = {
        {"the selected one, after another by label", "Pine", "Pine", "Oak"},
        {"the first by label", "Ash", "Ash", "default"},
        {"one that is not selected", "Oak", "Pine", "Pine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageFixture f;
        // The default material's uuid is the word "default" itself, so it gets an entry here and
        // the cases can name it like the others.
        std::map<std::string, std::string> uuids{{"default", "default"}};
        // Added in an order that is not alphabetical, so a command that followed the order of
        // adding would choose a different neighbour: just before Ash, for example, stands Pine.
        for (const char* label : {"Pine", "Ash", "Oak"}) uuids[label] = addMaterial(f, label);
        std::static_pointer_cast<StageEntryModel>(f.entry("Chair"))->setMaterial(uuids[c.deleted]);
        std::static_pointer_cast<StageEntryDecal>(f.entry("Poster"))->setMaterial(uuids[c.deleted]);
        f.stage().setStageMaterialSelected(uuids[c.selectedBefore]);
        f.workspace.runCommand(std::make_shared<DeleteStageMaterialCommand>(f.uuid("A"), uuids[c.deleted]), "");
        EXPECT_FALSE(f.stage().stageMaterial(uuids[c.deleted]));
        EXPECT_EQ(f.stage().stageMaterialSelected(), uuids[c.selectedAfter]);
        EXPECT_EQ(materialOf(f, "Chair"), "default");
        EXPECT_EQ(materialOf(f, "Poster"), "default");
        f.workspace.undoCommand();
        EXPECT_EQ(materialOf(f, "Chair"), uuids[c.deleted]);
        EXPECT_EQ(materialOf(f, "Poster"), uuids[c.deleted]);
        EXPECT_EQ(f.stage().stageMaterialSelected(), uuids[c.selectedBefore]);
    }
}

// Choosing a material in the palette is no step of the history: undoing a
// delete made with nothing selected leaves a material chosen since.
TEST(DeleteStageMaterialCommand, UndoWithNothingSelectedBeforeKeepsALaterChoice) {
    StageFixture f;
    const std::string oak = addMaterial(f, "Oak"), pine = addMaterial(f, "Pine");
    // Cleared before the delete, so the command has no earlier selection to remember and its undo
    // has none to put back.
    f.stage().setStageMaterialSelected("");
    f.workspace.runCommand(std::make_shared<DeleteStageMaterialCommand>(f.uuid("A"), oak), "");
    f.stage().setStageMaterialSelected(pine);
    f.workspace.undoCommand();
    // The undo still does its main work and brings Oak back, while the choice of Pine stands.
    EXPECT_TRUE(f.stage().stageMaterial(oak));
    EXPECT_EQ(f.stage().stageMaterialSelected(), pine);
}
