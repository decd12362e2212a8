// Delete, cut, paste and duplicate of stage entries: exact undo, where the
// copies go, their uuids, labels and materials, and the clipboard.
#include "G3D/Matrix4.h"
#include "Panel.h"
#include "GLG3D/DecalCollectionNew.h"
#include "GLG3D/Scene.h"
#include "ApplicationPreferences.h"
#include "Stage.h"
#include "StageCommandHarness.h"
#include "StageDeleteCommands.h"
#include "StageEntry.h"
#include "StageEntryDecal.h"
#include "StageEntryModel.h"
#include "StageMaterial.h"
#include "StageModelPayload.h"
#include "StagePasteCommands.h"
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <fstream>
#include <cmath>
#include <set>

using namespace commandtest;

namespace {

using Labels = std::vector<std::string>;

// Takes the list by value, so the caller's own order stays as it was. It serves checks where the
// order follows from uuids and says nothing about the labels.
Labels sortedLabels(Labels labels) {
    std::sort(labels.begin(), labels.end());
    return labels;
}

// The payload is binary, so its length travels with the pointer instead of being found from a zero
// byte. Some callers hand over a temporary string that dies with their return statement, before
// the command runs, so the bytes are sure to exist only while the constructor works.
std::shared_ptr<PasteStageEntryCommand> pasteOf(StageFixture& f, const std::string& bytes,
                                                const std::string& panelName = "A") {
    return std::make_shared<PasteStageEntryCommand>(f.uuid(panelName), bytes.data(), bytes.size(), true);
}

// Zero stands for a stage without a scene as well as for a scene without collections, so a check
// for 0 means something only after the same stage has shown 1.
size_t decalCollections(Stage& stage) {
    return stage.scene() ? stage.scene()->localLightingEnvironment().decalCollections.size() : 0;
}

// Decals in the collections the shading pass draws.
int decalsShaded(Stage& stage) {
    // Sums over the materials, because the collections are kept per material and one of them may
    // hold several decals. A null collection is skipped.
    int n = 0;
    if (stage.scene())
        for (const auto& [material, collection] : stage.scene()->localLightingEnvironment().decalCollections)
            if (collection) n += collection->numDecals();
    return n;
}

} // namespace

// Every row runs in a fixture of its own and gives back the name of its command. The names come as
// a set, so six rows leave four: the two deletes share one name and the two pastes another.
TEST(StageClipboardCommands, EveryCommandUndoesAndRedoesByteForByte) {
    EXPECT_EQ(
        exactStageRows({
            {"delete a child before its parent and a first entry",
             [](StageFixture& f) {
                 // Shelf is selected and deleted, while Marker is selected and stays. Shelf also
                 // stands before its parent Set in the delete list, so undo has to bring Set back
                 // in time to take Shelf in again. Chair is the root's first child, which tests
                 // the return to index 0.
                 f.select({"Shelf", "Marker"});
                 return std::make_shared<DeleteGeometryCommand>(f.uuid("A"), f.entryUuids({"Shelf", "Set", "Chair"}));
             }},
            {"delete the decal",
             [](StageFixture& f) {
                 return std::make_shared<DeleteGeometryCommand>(f.uuid("A"), f.entryUuid("Poster"));
             }},
            {"cut from the middle",
             [](StageFixture& f) {
                 // Key Light is the third child of the root and Crate the first child of Set, so a
                 // single cut takes entries from two parents and undo has to find both places
                 // again.
                 return std::make_shared<CutStageEntryCommand>(f.uuid("A"), f.entryUuids({"Key Light", "Crate"}));
             }},
            {"paste a group into the other panel",
             [](StageFixture& f) {
                 // The entries are read from panel A and pasted into B. The "B" that closes the
                 // row makes the harness compare the record of the panel that changes.
                 return pasteOf(f, StageModelPayload::write(f.stage(), f.entryUuids({"Set", "Poster"}), true), "B");
             },
             "B"},
            {"paste with a new material",
             [](StageFixture& f) {
                 // The material is added directly, not by the command, so undo will not take it
                 // away. It goes into panel A while B is compared, which keeps this preparation
                 // out of the compared records.
                 giveMaterial(f, "Chair", "Oak");
                 return pasteOf(f, StageModelPayload::write(f.stage(), f.entryUuids({"Chair"}), true), "B");
             },
             "B"},
            {"duplicate into the same panel",
             [](StageFixture& f) {
                 // Crate lies under Set and Stool under the root, so the sources come from two
                 // levels of the tree.
                 return std::make_shared<DuplicateStageObjectsCommand>(f.entryUuids({"Crate", "Stool"}), f.uuid("A"),
                                                                       f.uuid("A"), true, true);
             }},
        }),
        (std::set<std::string>{"Delete Stage Entrys", "Cut Stage Entrys", "Paste Stage Entry",
                               "Duplicate Stage objects"}));
}

TEST(CutStageEntryCommand, TheClipboardGetsTheEntriesWithTheirMaterialsBeforeTheyLeave) {
    StageFixture f;
    const std::string oak = giveMaterial(f, "Chair", "Oak");
    // The selection order, Hook before Chair, is the reverse of neither tree nor label sorting by
    // accident: the last check of this test wants exactly this order back.
    f.select({"Hook", "Chair"});
    f.workspace.runCommand(std::make_shared<CutStageEntryCommand>(f.uuid("A"), f.entryUuids({"Hook", "Chair"})), "");
    EXPECT_FALSE(f.stage().stageEntryFromlabel("Chair", false));
    EXPECT_TRUE(f.selectedLabels().empty());
    const std::string bytes = StageModelPayload::fromClipboard();
    StageModelPayload::Payload payload;
    std::string error;
    // An assertion that ends the test, since the checks below index into the records and would
    // read past an empty payload.
    ASSERT_TRUE(StageModelPayload::read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), payload, error));
    // Ascending uuid order, not the list's.
    ASSERT_EQ(payload.records.size(), 2u);
    EXPECT_LT(payload.records[0].entry->uuid(), payload.records[1].entry->uuid());
    // Which of the two comes first depends on their uuids, so the labels are sorted before they
    // are compared.
    EXPECT_EQ(sortedLabels({payload.records[0].entry->label(), payload.records[1].entry->label()}),
              (Labels{"Chair", "Hook"}));
    // Hook is a locator without a material, so Chair's Oak is the single one that travels.
    ASSERT_EQ(payload.materials.size(), 1u);
    EXPECT_EQ(payload.materials[0]->uuid(), oak);

    // Pasted back, the model keeps its material rather than the default.
    auto paste = pasteOf(f, bytes);
    f.workspace.runCommand(paste, "");
    // The cut has freed the label, so the pasted copy can be found as plain "Chair" and not as
    // "Chair 1".
    std::shared_ptr<StageEntry> back = f.stage().stageEntryFromlabel("Chair", false);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::static_pointer_cast<StageEntryModel>(back)->material(), oak);
    f.workspace.undoCommand();

    // The first undo took the paste back; this one reaches the cut.
    f.workspace.undoCommand();
    // The full order is compared: Chair has to return to the front of the root and Hook to the end
    // of Set, not merely to the right parent.
    EXPECT_EQ(childLabels(*f.stage().root()), (Labels{"Chair", "Stool", "Key Light", "Marker", "Poster", "Set"}));
    EXPECT_EQ(childLabels(*f.entry("Set")), (Labels{"Crate", "Shelf", "Hook"}));
    EXPECT_EQ(f.selectedLabels(), (Labels{"Hook", "Chair"}));
}

TEST(DeleteGeometryCommand, DecalCollectionsFollowTheDecalsAndADroppedCommandFreesItsModels) {
    StageFixture f;
    // Fills the scene's lighting environment from the stage. The counts below are read from there,
    // and Poster, the fixture's one decal, accounts for the single collection.
    f.stage().addStagetoLumenbaseScene();
    ASSERT_EQ(decalCollections(f.stage()), 1u);
    f.workspace.runCommand(std::make_shared<DeleteGeometryCommand>(f.uuid("A"), f.entryUuid("Poster")), "");
    EXPECT_EQ(decalCollections(f.stage()), 0u);
    f.workspace.undoCommand();
    EXPECT_EQ(decalCollections(f.stage()), 1u);

    auto chair = std::static_pointer_cast<StageEntryModel>(f.entry("Chair"));
    // Chair and Stool both load box.obj, so they share one count in the project. It is noted while
    // both are in the stage.
    const int uses = chair->referenceCount(&f.project.project());
    std::weak_ptr<StageEntry> weak = chair;
    // The test's own pointer would keep the entry alive and the weak pointer could not expire,
    // whatever the history does.
    chair.reset();
    // With room for one step, the second delete pushes the first out of the history. The first
    // command holds the last reference to Chair, so the entry has to go with it. Lowering the
    // limit after the undo above leaves that part of the test unaffected.
    f.app.memoryPreferences().setUndoLimit(1);
    f.workspace.runCommand(std::make_shared<DeleteGeometryCommand>(f.uuid("A"), f.entryUuid("Chair")), "");
    f.workspace.runCommand(std::make_shared<DeleteGeometryCommand>(f.uuid("A"), f.entryUuid("Marker")), "");
    EXPECT_TRUE(weak.expired());
    // Chair is gone, so Stool is asked for the shared count. If it started at 2, it has to be 1
    // now.
    EXPECT_EQ(std::static_pointer_cast<StageEntryModel>(f.entry("Stool"))->referenceCount(&f.project.project()),
              uses - 1);
}

// A decal that leaves or comes back below another entry, by delete or by
// cut, leaves or rejoins the decals the shading pass draws.
TEST(DeleteGeometryCommand, DecalsBelowTheRemovedEntriesLeaveTheShadingToo) {
    // The rows borrow the harness's row type but are run by the loop below, which uses just the
    // text and the maker.
    const std::vector<StageRow> rows = {
        {"delete the group",
         [](StageFixture& f) { return std::make_shared<DeleteGeometryCommand>(f.uuid("A"), f.entryUuid("Set")); }},
        {"cut the group",
         [](StageFixture& f) { return std::make_shared<CutStageEntryCommand>(f.uuid("A"), f.entryUuid("Set")); }},
        {"cut the decal",
         [](StageFixture& f) { return std::make_shared<CutStageEntryCommand>(f.uuid("A"), f.entryUuid("Sign")); }},
    };
    for (const StageRow& row : rows) {
        SCOPED_TRACE(row.what);
        StageFixture f;
        // Sign goes under Set before the scene is filled, so the scene starts with two decals:
        // Poster under the root and Sign one level down.
        f.stage().addEntryToParent(f.entry("Set"), std::make_shared<StageEntryDecal>("Sign"));
        f.stage().addStagetoLumenbaseScene();
        ASSERT_EQ(decalsShaded(f.stage()), 2);
        f.workspace.runCommand(row.make(f), "");
        // Each of the three rows takes Sign away and leaves Poster, so the count runs 2, 1, 2, 1
        // over run, undo and redo.
        EXPECT_EQ(decalsShaded(f.stage()), 1);
        f.workspace.undoCommand();
        EXPECT_EQ(decalsShaded(f.stage()), 2);
        f.workspace.redoCommand();
        EXPECT_EQ(decalsShaded(f.stage()), 1);
    }
}

TEST(PasteStageEntryCommand, CopiesGetNewUuidsKeptAcrossRedoUniqueLabelsAndTheirWorldPlace) {
    StageFixture f;
    // Crate is named here and is also a child of Set. It must not be copied twice: Set, Crate,
    // Shelf and Hook make the 4 uuids expected below.
    const std::string bytes = StageModelPayload::write(f.stage(), f.entryUuids({"Crate", "Set"}), true);
    // Taken by value before any paste, as the reference for the lone copy at the end of the test.
    const G3D::Matrix4 crateWorld = f.entry("Crate")->worldMatrix();
    auto first = pasteOf(f, bytes);
    f.workspace.runCommand(first, "");
    auto second = pasteOf(f, bytes);
    f.workspace.runCommand(second, "");
    ASSERT_EQ(first->createdUuids().size(), 4u);
    // A copy of the list, because it is compared after the redo with what the command reports
    // then.
    const std::vector<std::string> uuids = first->createdUuids();
    for (const std::string& uuid : uuids) {
        // Both pastes come from the same bytes, so a uuid carried over from the payload would turn
        // up in both lists.
        EXPECT_EQ(std::count(second->createdUuids().begin(), second->createdUuids().end(), uuid), 0);
        EXPECT_TRUE(f.stage().stageEntry(uuid, false));
    }
    // Set came along, so its children's copies hang under its copy, in the
    // payload's uuid order.
    std::shared_ptr<StageEntry> setCopy;
    // The labels of the originals are taken, so the first paste yields "Set 1" and the second "Set
    // 2". The uuid list has no promised place for Set, hence the search by label.
    for (const std::string& uuid : uuids)
        if (f.stage().stageEntry(uuid, false)->label() == "Set 1") setCopy = f.stage().stageEntry(uuid, false);
    ASSERT_TRUE(setCopy);
    EXPECT_EQ(sortedLabels(childLabels(*setCopy)), (Labels{"Crate 1", "Hook 1", "Shelf 1"}));
    // Just the top copy of the latest paste is selected, not the three children that came with it.
    EXPECT_EQ(f.selectedLabels(), (Labels{"Set 2"}));

    // Two undos remove the second paste and then the first; the single redo below brings back the
    // first alone, which has to reuse its old uuids.
    f.workspace.undoCommand();
    f.workspace.undoCommand();
    EXPECT_FALSE(f.stage().stageEntry(uuids[0], false));
    f.workspace.redoCommand();
    EXPECT_EQ(first->createdUuids(), uuids);

    // A child without its parent lands under the root where it stood.
    auto lone = pasteOf(f, StageModelPayload::write(f.stage(), f.entryUuids({"Crate"}), false));
    f.workspace.runCommand(lone, "");
    std::shared_ptr<StageEntry> crate = f.stage().stageEntry(lone->createdUuids().at(0), false);
    EXPECT_EQ(crate->parent(), f.stage().root());
    // Set turns its children by a quarter and doubles them, so Crate's own (1, 0, 0) lies 2 units
    // from Set in the world. Under the root the copy needs a new local transform to stand there,
    // and rounding in that step calls for the tolerance.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(crate->worldMatrix()[r][c], crateWorld[r][c], 1e-4f);
}

TEST(PasteStageEntryCommand, MaterialsMergeWithEqualOnesOrArriveUnderAFreeLabel) {
    StageFixture f;
    const std::string oak = giveMaterial(f, "Chair", "Oak");
    const std::string bytes = StageModelPayload::write(f.stage(), f.entryUuids({"Chair"}), true);

    // The same panel holds an equal Oak: it is shared, nothing added.
    auto same = pasteOf(f, bytes);
    f.workspace.runCommand(same, "");
    EXPECT_TRUE(same->addedMaterials().empty());
    auto copy = std::static_pointer_cast<StageEntryModel>(f.stage().stageEntry(same->createdUuids().at(0), false));
    EXPECT_EQ(copy->material(), oak);
    EXPECT_TRUE(copy->referenceLoaded());

    // Panel B has another "Oak" and an "Oak 1": the pasted one becomes
    // "Oak 2" under a new uuid, and undo takes it out again.
    Stage& b = f.stage("B");
    for (const char* label : {"Oak", "Oak 1"}) {
        auto m = std::make_shared<StageMaterial>(label);
        // giveMaterial leaves this amount at its default, so a different value keeps both
        // materials from equalling the pasted Oak. Equal ones would be shared, as in the first
        // half, and no label would have to be found.
        m->setDiffuseAmount(0.25f);
        b.addStageMaterial(m);
    }
    auto other = pasteOf(f, bytes, "B");
    f.workspace.runCommand(other, "");
    ASSERT_EQ(other->addedMaterials().size(), 1u);
    std::shared_ptr<StageMaterial> added = b.stageMaterial(other->addedMaterials()[0]);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->label(), "Oak 2");
    EXPECT_NE(added->uuid(), oak);
    // Copied now, since the undo takes the material out of the stage and the lookup needs the uuid
    // afterwards.
    const std::string addedUuid = added->uuid();
    f.workspace.undoCommand();
    EXPECT_FALSE(b.stageMaterial(addedUuid));
    // The two from the loop and the one that panel B had before it.
    EXPECT_EQ(b.materialCount(), 3);
}

TEST(PasteStageEntryCommand, AModelWhoseFileIsMissingStaysUnloadedAndIsNamed) {
    StageFixture f;
    auto ghost = std::make_shared<StageEntryModel>("Ghost");
    // Nothing writes this file into the project folder, and the entry is added without loading its
    // reference.
    ghost->setReferenceFilename(f.project.folder() + "/missing.obj");
    f.stage().addEntryToRoot(ghost);
    const std::string bytes = StageModelPayload::write(f.stage(), f.entryUuids({"Ghost"}), true);
    auto paste = pasteOf(f, bytes, "B");
    f.workspace.runCommand(paste, "");
    auto copy = std::static_pointer_cast<StageEntryModel>(f.stage("B").stageEntry(paste->createdUuids().at(0), false));
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->referenceLoaded());
    ASSERT_FALSE(f.workspace.messages().empty());
    // The closing quote is part of the searched text, so the message has to quote a path that ends
    // in this file name.
    EXPECT_NE(f.workspace.messages().back().informative.find("missing.obj\" does not exist"), std::string::npos)
        << f.workspace.messages().back().informative;
    // The live record is compared directly with the saved one. Ghost's copy is the sole top entry
    // in B, so the reordering by uuid on reading cannot make them differ.
    EXPECT_EQ(stageRecord(f.stage("B")), f.savedStageRecord("B"));
}

// A paste's undo loads the stage's references behind the progress dialog
// and tells of the selection it gives back; a duplicate's undo does neither.
TEST(StageClipboardCommands, UndoNoticesOfPasteAndDuplicate) {
    StageFixture f;
    LoadingWorkspace workspace;
    workspace.panel() = f.panel("A");
    // The app now points at a local object that is destroyed before the fixture, so the end of the
    // test has to set the fixture's own workspace again.
    f.app.setWorkspace(&workspace);
    struct Case {
        const char* what;
        // Called inside the loop, so each command is built from the stage as it stands at that
        // moment and not when the table is filled.
        std::function<std::shared_ptr<Command>()> make;
        size_t loads;
        int selectionNotices;
    } cases[] = {
        {"paste", [&] { return pasteOf(f, StageModelPayload::write(f.stage(), f.entryUuids({"Chair"}), true)); }, 1u,
         1},
        {"duplicate",
         [&] {
             return std::make_shared<DuplicateStageObjectsCommand>(f.entryUuids({"Chair"}), f.uuid("A"), f.uuid("A"),
                                                                   true, true);
         },
         0u, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        workspace.runCommand(c.make(), "");
        // Running the command may load and notify too. Clearing both records here leaves just what
        // the undo causes.
        workspace.loads.clear();
        f.app.clearNotifications();
        workspace.undoCommand();
        ASSERT_EQ(workspace.loads.size(), c.loads);
        for (const auto& [panel, progress] : workspace.loads) {
            EXPECT_EQ(panel, f.panel("A"));
            EXPECT_TRUE(progress);
        }
        EXPECT_EQ(f.app.notifications("updateStageSelection"), c.selectionNotices);
        EXPECT_EQ(f.app.notifications("updateStage"), 1);
    }
    f.app.setWorkspace(&f.workspace);
}

TEST(DuplicateStageObjectsCommand, CopiesStayInTheWorldKeepTheirMaterialAndSelectWhenAsked) {
    StageFixture f;
    const std::string oak = giveMaterial(f, "Chair", "Oak");
    // Gives the undo a selection to return to that differs from the copies.
    f.select({"Marker"});
    const G3D::Matrix4 shelf = f.entry("Shelf")->worldMatrix();
    auto duplicate = std::make_shared<DuplicateStageObjectsCommand>(f.entryUuids({"Shelf", "Chair"}), f.uuid("A"),
                                                                    f.uuid("A"), true, true);
    f.workspace.runCommand(duplicate, "");
    EXPECT_EQ(sortedLabels(f.selectedLabels()), (Labels{"Chair 1", "Shelf 1"}));
    EXPECT_EQ(std::static_pointer_cast<StageEntryModel>(f.entry("Chair 1"))->material(), oak);
    // The copy of Shelf goes under the root although its source lies under Set, so its local
    // transform has to take over what Set contributed.
    EXPECT_EQ(f.entry("Shelf 1")->parent(), f.stage().root());
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(f.entry("Shelf 1")->worldMatrix()[r][c], shelf[r][c], 1e-4f);
    const std::vector<std::string> copies = duplicate->copies();
    f.workspace.undoCommand();
    EXPECT_EQ(f.selectedLabels(), (Labels{"Marker"}));
    f.workspace.redoCommand();
    EXPECT_EQ(duplicate->copies(), copies);

    // Without the select flag the selection stays.
    f.workspace.runCommand(
        std::make_shared<DuplicateStageObjectsCommand>(f.entryUuids({"Marker"}), f.uuid("A"), f.uuid("A"), false, true),
        "");
    // The redo selected the two copies again, so theirs is the selection that the last duplicate
    // has to leave alone.
    EXPECT_EQ(sortedLabels(f.selectedLabels()), (Labels{"Chair 1", "Shelf 1"}));
}

TEST(StageModelClipboard, ACopyCrossesToAnotherProgramAndPastesFromIt) {
    StageFixture f;
    const std::string oak = giveMaterial(f, "Chair", "Oak");
    const std::string bytes = StageModelPayload::write(f.stage(), f.entryUuids({"Set", "Chair"}), true);
    StageModelPayload::toClipboard(bytes);
    const QString type = QString::fromLatin1(StageModelPayload::mimeType);

    // Another program reads what this one copied...
    QProcess reader;
    reader.start("xclip", {"-selection", "clipboard", "-t", type, "-o"});
    // Under X11 the owner of the clipboard delivers the data when asked, so this process has to
    // handle events while xclip waits for it. One long blocking wait would hold up both sides. The
    // loop gives up after 1000 waits of 10 ms, about ten seconds.
    for (int i = 0; i < 1000 && !reader.waitForFinished(10); ++i) QCoreApplication::processEvents();
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    const QByteArray read = reader.readAllStandardOutput();
    EXPECT_EQ(std::string(read.constData(), size_t(read.size())), bytes);

    // ...and owns the clipboard when this one reads it back, as a second
    // run of the program would.
    QGuiApplication::clipboard()->clear();
    const std::string path = f.project.folder() + "/clipboard.bin";
    {
        // The inner scope closes the file, which writes out its buffer before xclip opens it.
        std::ofstream file(path, std::ios::binary);
        file.write(read.constData(), read.size());
    }
    // xclip returns once it holds the selection and keeps serving it from the background until
    // another owner takes over.
    ASSERT_EQ(QProcess::execute("xclip", {"-selection", "clipboard", "-t", type, "-i", QString::fromStdString(path)}),
              0);
    std::string pasted;
    // Word of the new owner and its data arrive through events, so the read is repeated: at most
    // 500 rounds, with a 10 ms sleep after each empty one.
    for (int i = 0; i < 500 && pasted.empty(); ++i) {
        QCoreApplication::processEvents();
        pasted = StageModelPayload::fromClipboard();
        if (pasted.empty()) QThread::msleep(10);
    }
    EXPECT_EQ(pasted, bytes);

    auto paste = pasteOf(f, pasted, "B");
    f.workspace.runCommand(paste, "");
    Stage& b = f.stage("B");
    // Panel B has none of these labels yet, so the copies keep them without a number.
    EXPECT_EQ(sortedLabels(childLabels(*b.root())), (Labels{"Chair", "Set"}));
    EXPECT_EQ(sortedLabels(childLabels(*f.entry("Set", "B"))), (Labels{"Crate", "Hook", "Shelf"}));
    for (const char* label : {"Chair", "Set", "Crate", "Shelf", "Hook"}) {
        SCOPED_TRACE(label);
        std::shared_ptr<StageEntry> source = f.entry(label), copy = f.entry(label, "B");
        EXPECT_NE(copy->uuid(), source->uuid());
        EXPECT_EQ(copy->type(), source->type());
        // No tolerance here: the children arrive with their parent and the top entries stay under
        // a root, so the local transforms need no recalculation.
        EXPECT_EQ(copy->translation(), source->translation());
        EXPECT_EQ(copy->rotation(), source->rotation());
        EXPECT_EQ(copy->scale(), source->scale());
    }
    // Looked up in B by the uuid the copy refers to, which shows that the reference leads to a
    // material of its own panel.
    std::shared_ptr<StageMaterial> material =
        b.stageMaterial(std::static_pointer_cast<StageEntryModel>(f.entry("Chair", "B"))->material());
    ASSERT_TRUE(material);
    EXPECT_EQ(material->label(), "Oak");
    EXPECT_TRUE(material->compare(*f.stage().stageMaterial(oak), true, false));
    // The other program lets the clipboard go.
    QGuiApplication::clipboard()->setText("done");
}
