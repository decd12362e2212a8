// Copied attributes pasted onto entries of every kind: what each kind takes,
// a camera's focal length reaching the panel, materials, the exact way back, and
// payloads refused whole.
#include "G3D/BinaryOutput.h"
#include "Panel.h"
#include "PasteStageEntryAttributesCommand.h"
#include "Stage.h"
#include "StageAttributesPayload.h"
#include "StageCommandHarness.h"
#include "StageEntryCamera.h"
#include "StageEntryLight.h"
#include "StageEntryModel.h"
#include "StageMaterial.h"
#include "StageMaterialCommands.h"
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include <gtest/gtest.h>

using namespace commandtest;
using StageAttributesPayload::Groups;

namespace {

// The result is the binary payload held in a std::string. It can contain zero bytes, so it has to
// be passed on with data() and size() and not as a C string.
std::string copied(StageFixture& f, const std::string& label, Groups groups, const std::string& panelName = "A") {
    return StageAttributesPayload::write(
        StageAttributesPayload::copy(f.stage(panelName), *f.entry(label, panelName), groups));
}

// The target is looked up on panel A; tests that paste onto panel B build the command themselves.
// Some callers pass a temporary payload that dies at the end of the statement running the command,
// so their undo and redo happen when the buffer is already gone.
std::shared_ptr<PasteStageEntryAttributesCommand> pasteOnto(StageFixture& f, const std::string& label,
                                                            const std::string& bytes) {
    return std::make_shared<PasteStageEntryAttributesCommand>(f.uuid("A"), f.entryUuid(label), bytes.data(),
                                                              bytes.size());
}

} // namespace

// Each row copies one entry and pastes it onto another, mostly of a different kind. The stage has
// to come back exactly on undo and be the same again on redo.
TEST(PasteStageEntryAttributesCommand, EveryPasteUndoesAndRedoesByteForByte) {
    struct Row {
        const char* what;
        const char* from;
        const char* onto;
        Groups groups;
    } rows[] = {
        {"a light onto a camera", "Key Light", "panelCamera", Groups::TransformAndAttributes},
        {"a camera's transform onto a turned model", "editCamera", "Stool", Groups::Transform},
        {"a camera onto the panel camera", "topCamera", "panelCamera", Groups::TransformAndAttributes},
        {"a decal onto a model", "Poster", "Chair", Groups::TransformAndAttributes},
        {"a null onto a light", "Set", "Key Light", Groups::TransformAndAttributes},
        {"a model with its material into a group's child", "Chair", "Stool", Groups::TransformAndAttributes},
    };
    // A fresh fixture for each row keeps one paste from changing the source or the target of the
    // next.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        StageFixture f;
        // The material has to be on the chair before the copy is made, because the last row wants
        // it in the payload.
        giveMaterial(f, "Chair", "Oak");
        // Three different non-zero angles give the topCamera row a rotation that cannot be
        // mistaken for an unrotated one.
        f.entry("topCamera")->setRotation(G3D::Vector3(0.2f, 0.4f, 0.1f));
        const std::string bytes = copied(f, row.from, row.groups);
        // The helper receives a way to make the command instead of a finished one. The lambda
        // refers to the row and the bytes by reference, and both outlive the call.
        const RoundTrip trip = exactStageUndoRedo(f, [&] { return pasteOnto(f, row.onto, bytes); });
        EXPECT_EQ(nameOf(*trip.command), "Paste Stage Entry Attributes");
        // Pasting between different kinds is ordinary use, so it must not raise a message, even
        // where the target has no place for some of the copied attributes.
        EXPECT_TRUE(f.workspace.messages().empty());
    }
}

// The 85 copied from topCamera must show up both in the target entry and in the panel's own focal
// length, whichever camera is pasted onto. Undo then has to return the panel to 24.
TEST(PasteStageEntryAttributesCommand, AFocalLengthPastedOntoAnyCameraBecomesThePanels) {
    for (const char* onto : {"panelCamera", "editCamera", "Own Camera"}) {
        SCOPED_TRACE(onto);
        StageFixture f;
        // This camera is added by the test, next to the ones the fixture's stage already has, to
        // show that the panel follows an added camera too.
        f.stage().addEntryToRoot(std::make_shared<StageEntryCamera>("Own Camera"));
        std::static_pointer_cast<StageEntryCamera>(f.entry("topCamera"))->setCameraFocalLength(85.0f);
        // 24 differs from the copied 85, so the check after the paste cannot pass on the starting
        // value, and the check after undo proves that the earlier value returned.
        f.panel("A")->setStageCameraFocalLength(24.0f);
        // Only the Attributes group is copied, which shows that the focal length travels there and
        // does not need the transform.
        f.workspace.runCommand(pasteOnto(f, onto, copied(f, "topCamera", Groups::Attributes)), "");
        EXPECT_EQ(std::static_pointer_cast<StageEntryCamera>(f.entry(onto))->cameraFocalLength(), 85.0f);
        EXPECT_EQ(f.panel("A")->stageCameraFocalLength(), 85.0f);
        f.workspace.undoCommand();
        EXPECT_EQ(f.panel("A")->stageCameraFocalLength(), 24.0f);
    }
}

// The same payload is pasted twice: first on the stage it came from, where an equal material
// exists, then on panel B's stage, where only the label matches.
TEST(PasteStageEntryAttributesCommand, AModelTakesAnEqualMaterialOrAddsOneUnderAFreeLabel) {
    StageFixture f;
    const std::string oak = giveMaterial(f, "Chair", "Oak");
    const std::string bytes = copied(f, "Chair", Groups::Attributes);

    auto same = pasteOnto(f, "Stool", bytes);
    f.workspace.runCommand(same, "");
    EXPECT_EQ(std::static_pointer_cast<StageEntryModel>(f.entry("Stool"))->material(), oak);
    // An empty uuid is how the command reports that it reused a material and added none to the
    // stage.
    EXPECT_TRUE(same->createdMaterialUuid().empty());

    // Panel B's stage has another "Oak": the pasted one arrives as "Oak 1".
    auto other = std::make_shared<StageMaterial>("Oak");
    // The changed diffuse amount makes this material differ from the copied one although both are
    // called "Oak". Without it the paste could reuse this one, and no second label would be
    // needed.
    other->setDiffuseAmount(0.25f);
    f.stage("B").addStageMaterial(other);
    auto model = std::make_shared<StageEntryModel>("Table");
    f.stage("B").addEntryToRoot(model);
    auto paste =
        std::make_shared<PasteStageEntryAttributesCommand>(f.uuid("B"), model->uuid(), bytes.data(), bytes.size());
    f.workspace.runCommand(paste, "");
    // This shared pointer keeps the material alive after undo takes it off the stage, so its uuid
    // can still be read for the last check.
    std::shared_ptr<StageMaterial> added = f.stage("B").stageMaterial(model->material());
    ASSERT_TRUE(added);
    EXPECT_EQ(added->label(), "Oak 1");
    EXPECT_EQ(paste->createdMaterialUuid(), added->uuid());
    f.workspace.undoCommand();
    // Undo has two things to take back: the model's reference, which returns to "default", and the
    // material that was added to the stage.
    EXPECT_EQ(model->material(), "default");
    EXPECT_FALSE(f.stage("B").stageMaterial(added->uuid()));
}

// Each bad payload is tried twice, first on the reader for the reason it gives, then through the
// command to see that the stage stays as it was.
TEST(PasteStageEntryAttributesCommand, DamagedPayloadsAreRefusedWholeWithAReason) {
    StageFixture f;
    const std::string good = copied(f, "Key Light", Groups::TransformAndAttributes);
    // Writes one attribute by hand in the payload's order: count, name, type, value. The count is
    // separate from what follows, so a case can announce 0x7fffffff records and supply just one.
    auto record = [](int32_t count, const char* name, const char* type,
                     const std::function<void(G3D::BinaryOutput&)>& value) {
        G3D::BinaryOutput o;
        o.writeInt32(count);
        o.writeString(name);
        o.writeString(type);
        value(o);
        return std::string(reinterpret_cast<const char*>(o.getCArray()), size_t(o.size()));
    };
    // The bytes are an owning string because the table is filled from temporaries. The reason is
    // only a part of the expected error text.
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"cut short", good.substr(0, good.size() - 2), "Read past end"},
        {"a huge count",
         record(0x7fffffff, "scale", "vector3", [](G3D::BinaryOutput& o) { o.writeVector3(G3D::Vector3(1, 1, 1)); }),
         "Count larger than the data"},
        {"an unknown type", record(1, "scale", "matrix", [](G3D::BinaryOutput& o) { o.writeInt32(0); }),
         "unknown type \"matrix\""},
        {"a type the name does not have",
         record(1, "translation", "float", [](G3D::BinaryOutput& o) { o.writeFloat32(2); }),
         "comes as \"float\", not as \"vector3\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<StageAttributesPayload::Attribute> attributes;
        std::string error;
        // The reader gets the bytes directly because its error text is what tells the cases apart;
        // the command check below only shows that the paste failed.
        EXPECT_FALSE(StageAttributesPayload::read(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(),
                                                  attributes, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // All cases share one fixture, so the record is taken anew right before each paste. A
        // change is then blamed on the case that made it.
        const std::string before = stageRecord(f.stage());
        auto paste = pasteOnto(f, "Chair", c.bytes);
        f.workspace.runCommand(paste, "");
        // runCommand returns normally for a refused paste; the failure is read from the command
        // itself.
        EXPECT_FALSE(paste->execSucceeded());
        EXPECT_EQ(stageRecord(f.stage()), before);
    }
    // A name no kind knows is skipped by its type.
    const std::string unknown =
        record(1, "sparkle", "vector2", [](G3D::BinaryOutput& o) { o.writeVector2(G3D::Vector2(1, 2)); });
    const std::string before = stageRecord(f.stage());
    auto paste = pasteOnto(f, "Chair", unknown);
    f.workspace.runCommand(paste, "");
    EXPECT_TRUE(paste->execSucceeded());
    EXPECT_EQ(stageRecord(f.stage()), before);
    EXPECT_TRUE(f.log.contains("Unknown Attribute: sparkle Type: vector2"));
}

// The run, the undo and the redo each load the stage's models and textures
// that are not loaded yet, behind the progress dialog.
TEST(PasteStageEntryAttributesCommand, RunUndoAndRedoLoadTheStagesModelReferences) {
    StageFixture f;
    LoadingWorkspace workspace;
    // The loading workspace has to work on the same panel the command is aimed at, since the loads
    // recorded below are compared with panel A.
    workspace.panel() = f.panel("A");
    // The app must point to this workspace before the command runs, and it is set back at the end
    // of the test.
    f.app.setWorkspace(&workspace);
    giveMaterial(f, "Chair", "Oak");
    workspace.runCommand(pasteOnto(f, "Stool", copied(f, "Chair", Groups::TransformAndAttributes)), "");
    workspace.undoCommand();
    workspace.redoCommand();
    // One load each for the run, the undo and the redo makes three.
    EXPECT_EQ(workspace.loads.size(), 3u);
    for (const auto& [panel, progress] : workspace.loads) {
        EXPECT_EQ(panel, f.panel("A"));
        EXPECT_TRUE(progress);
    }
    // The local workspace is destroyed before the fixture, as it was declared after it. Its panel
    // reference is released and the app returned to the fixture's workspace first, so the app does
    // not keep a pointer to a dead object during teardown.
    workspace.panel().reset();
    f.app.setWorkspace(&f.workspace);
}

// A pasted material the stage lacks keeps its label when free; a taken one
// gets " 1" appended, the label's own number kept; one still taken then
// moves on to a free number rather than doubling a label.
TEST(PasteStageEntryAttributesCommand, APastedMaterialsTakenLabelGetsOneAppended) {
    // The taken labels are put on panel B's stage, while the label itself belongs to the material
    // copied from panel A. In the last row "Oak" is taken, then "Oak 1" too, so the result is "Oak
    // 2".
    const struct {
        const char* label;
        std::vector<std::string> taken;
        const char* expected;
    } cases[] = {
        {"Oak", {}, "Oak"},
        {"Oak", {"Oak"}, "Oak 1"},
        {"Oak 2", {"Oak 2"}, "Oak 2 1"},
        {"Oak", {"Oak", "Oak 1"}, "Oak 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        StageFixture f;
        giveMaterial(f, "Chair", c.label);
        const std::string bytes = copied(f, "Chair", Groups::Attributes);
        for (const std::string& label : c.taken) {
            auto other = std::make_shared<StageMaterial>(label);
            // The materials holding the taken labels must differ from the copied one, or the paste
            // could reuse one of them and the label rule would not be reached.
            other->setDiffuseAmount(0.25f);
            f.stage("B").addStageMaterial(other);
        }
        auto model = std::make_shared<StageEntryModel>("Table");
        f.stage("B").addEntryToRoot(model);
        f.workspace.runCommand(
            std::make_shared<PasteStageEntryAttributesCommand>(f.uuid("B"), model->uuid(), bytes.data(), bytes.size()),
            "");
        // Looking the material up through the model also checks that the model refers to the copy
        // and not just that the stage holds one.
        std::shared_ptr<StageMaterial> added = f.stage("B").stageMaterial(model->material());
        ASSERT_TRUE(added);
        EXPECT_EQ(added->label(), c.expected);
    }
}

// A redo brings the pasted copy back under the uuid it had, so a later step
// that names the copy finds it again on its own redo.
TEST(PasteStageEntryAttributesCommand, ARedoneCopyKeepsItsUuidForTheStepsAfterIt) {
    StageFixture f;
    giveMaterial(f, "Chair", "Oak");
    const std::string bytes = copied(f, "Chair", Groups::Attributes);
    auto model = std::make_shared<StageEntryModel>("Table");
    f.stage("B").addEntryToRoot(model);
    auto paste =
        std::make_shared<PasteStageEntryAttributesCommand>(f.uuid("B"), model->uuid(), bytes.data(), bytes.size());
    f.workspace.runCommand(paste, "");
    // The uuid is kept as a string of its own, to be compared with what the stage and the model
    // hold after the redo.
    const std::string copy = paste->createdMaterialUuid();
    ASSERT_FALSE(copy.empty());
    // This later step knows the copy only by its uuid. If redoing the paste made a new uuid,
    // redoing this step would find no material to rename.
    f.workspace.runCommand(std::make_shared<SetStageMaterialLabelCommand>(f.uuid("B"), copy, "Table Oak", true), "");
    // The first undo takes back the label and the second removes the copy. The redos below run the
    // other way, paste first and label second.
    f.workspace.undoCommand();
    f.workspace.undoCommand();
    EXPECT_FALSE(f.stage("B").stageMaterial(copy));
    f.workspace.redoCommand();
    f.workspace.redoCommand();
    EXPECT_EQ(model->material(), copy);
    ASSERT_TRUE(f.stage("B").stageMaterial(copy));
    EXPECT_EQ(f.stage("B").stageMaterial(copy)->label(), "Table Oak");
}
