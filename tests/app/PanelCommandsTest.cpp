// Panel commands: each keeps the project folder on disk in step with what
// the project shows through exec, undo and redo; undo and redo give back
// exactly the list they left; a folder that cannot be written makes a
// command fail and leaves the project and its files as they were.
#include "Canvas.h"
#include "Layer.h"
#include "Panel.h"
#include "PanelCommandFixture.h"
#include "PanelCommands.h"
#include "PanelWasteBin.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "ProjectSettings.h"
#include "Stage.h"
#include "WriteFailures.h"
#include "StageEntry.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "ProjectDefaults.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <random>

using namespace paneltest;
using commandtest::nameOf;

namespace {

// Panel names in project order. The list is built afresh on each call, so a value taken before a
// command can be compared with one taken after it.
std::vector<std::string> names(Project& project) {
    std::vector<std::string> list;
    for (const auto& p : project.panels()) list.push_back(p->name());
    return list;
}

// Turns a stage into its streamed bytes, held in a std::string so that two stages can be compared
// with ==. The length is passed explicitly because the record is binary and may hold zero bytes.
std::string record(const Stage& stage) {
    G3D::BinaryOutput out;
    std::string error;
    stage.streamOut(out, error);
    return std::string(reinterpret_cast<const char*>(out.getCArray()), size_t(out.size()));
}

// The stage as a panel file gives it back: read from its own record, which
// puts sibling entries in the order the reader keeps.
std::string stageRecord(Panel& panel, const std::shared_ptr<ProjectDefaults>& defaults) {
    Stage* stage = panel.stage(true);
    // The placeholder lets two panels without a stage compare equal, while a panel that lost its
    // stage differs from one that has kept it.
    if (!stage) return "<no stage>";
    const std::string bytes = record(*stage);
    G3D::BinaryInput in(reinterpret_cast<const uint8_t*>(bytes.data()), int64_t(bytes.size()), G3D::G3D_LITTLE_ENDIAN);
    Stage read(defaults);
    std::string error;
    read.streamIn(in, error);
    return record(read);
}

// The quick mask and the root group are no part of the panel file: a
// canvas read back gets fresh ones.
std::string canvasRecord(Panel& panel) {
    Canvas& canvas = *panel.canvas(true);
    // The local shared_ptrs keep the mask and the root group alive while the canvas is altered
    // below. Without the first, taking the mask off the canvas could destroy it before it is put
    // back.
    std::shared_ptr<Layer> mask = canvas.getQuickMaskLayer();
    std::shared_ptr<Layer> root = canvas.getRootLayerGroup();
    const std::string rootUuid = root->uuid();
    canvas.setQuickMaskLayer(nullptr);
    // A fixed uuid stands in for the root's own while the bytes are taken, so canvases that differ
    // only in that uuid give equal records.
    root->setUuid("{root}");
    const std::string bytes = commandtest::canvasRecord(canvas);
    // Both changes are taken back before returning. Callers go on using the same canvas in later
    // undos and redos, so the comparison must leave no trace on it.
    canvas.setQuickMaskLayer(mask);
    root->setUuid(rootUuid);
    return bytes;
}

// What the workspace showed, but for refused undos of deletions.
std::string shownMessages(PanelWorkspace& workspace) {
    // One line per message, text and informative part together. An empty result therefore means
    // that nothing was shown apart from the refusals left out here, and a failing comparison with
    // "" prints what was said.
    std::string text;
    for (const auto& m : workspace.messages())
        if (m.text != "The \"Delete Panels\" Command is not Undoable.") text += m.text + " " + m.informative + "\n";
    return text;
}

} // namespace

// Each case gets its own 20-panel project and goes through exec, undo, redo and undo again. The
// listings taken before and after exec are what the later steps are held to, and the folder is
// compared with the project after every step.
TEST(PanelCommands, EveryCommandKeepsTheFolderInStepThroughExecUndoAndRedo) {
    struct Case {
        const char* name;
        // A factory and not a finished command, because the uuids exist only once the case's
        // project does. It runs after setUp, so a restore case can ask for the waste-bin entries
        // that setUp has just made.
        std::function<std::shared_ptr<Command>(PanelProject&)> make;
        bool undoable = true;
        std::function<void(PanelProject&)> setUp = nullptr;
    };
    const Case cases[] = {
        {"New Panel",
         [](PanelProject& f) {
             return std::make_shared<NewPanelCommand>(f.uuid(4), PanelIncrement::Panel, true, false);
         }},
        {"New Panel",
         [](PanelProject& f) {
             return std::make_shared<NewPanelCommand>(f.uuid(19), PanelIncrement::Shot, false, true);
         }},
        {"New Panel",
         [](PanelProject&) { return std::make_shared<NewPanelCommand>("", PanelIncrement::Panel, false, false); }},
        {"Duplicate Panels",
         [](PanelProject& f) {
             // The sources stand apart, at 2 and 9, so a copy put into the list shifts the later
             // source and everything behind it.
             return std::make_shared<DuplicatePanelCommand>(std::vector<std::string>{f.uuid(2), f.uuid(9)},
                                                            PanelIncrement::Panel, false);
         }},
        {"Duplicate Panels",
         [](PanelProject& f) {
             return std::make_shared<DuplicatePanelCommand>(f.uuid(0), PanelIncrement::Shot, true);
         }},
        {"Delete Panels",
         [](PanelProject& f) {
             return std::make_shared<DeletePanelsCommand>(std::vector<std::string>{f.uuid(3), f.uuid(11)});
         },
         false},
        {"Remove Panels",
         [](PanelProject& f) {
             // Two neighbours and one panel further on. Panel 6 loses the panel in front of it in
             // the same command, so undo has to rebuild the run 5, 6 as well as place 12.
             return std::make_shared<RemovePanelsCommand>(std::vector<std::string>{f.uuid(5), f.uuid(6), f.uuid(12)},
                                                          false);
         }},
        {"Remove Panels",
         [](PanelProject& f) {
             // The last and the first panel of the 20, listed against project order, so both ends
             // of the list are covered at once.
             return std::make_shared<RemovePanelsCommand>(std::vector<std::string>{f.uuid(19), f.uuid(0)}, true);
         }},
        {"Restore Panels",
         [](PanelProject& f) { return std::make_shared<RestorePanelsCommand>(f.wasteUuids(), false); }, true,
         [](PanelProject& f) {
             f.workspace.runCommand(
                 std::make_shared<RemovePanelsCommand>(std::vector<std::string>{f.uuid(5), f.uuid(6)}, false), "");
         }},
        {"Restore Panels",
         [](PanelProject& f) { return std::make_shared<RestorePanelsCommand>(f.wasteUuids(), f.uuid(0), true); }, true,
         [](PanelProject& f) {
             f.workspace.runCommand(
                 std::make_shared<RemovePanelsCommand>(std::vector<std::string>{f.uuid(8), f.uuid(14)}, false), "");
         }},
        {"Rename Panel",
         [](PanelProject& f) { return std::make_shared<RenamePanelsCommand>(f.uuid(7), "Opening shot"); }},
        {"Rename Panels",
         [](PanelProject& f) {
             return std::make_shared<QRenamePanelsCommand>(std::vector<std::string>{f.uuid(1), f.uuid(2)},
                                                           std::vector<std::string>{"Door", "Hall"});
         }},
        {"Reorder Panels",
         [](PanelProject& f) {
             // The target is panel 15 and the list runs 2, 1. The last listed ends up nearest the
             // target, so the order becomes 15, 1, 2, 16.
             return std::make_shared<ReorderPanelsCommand>(f.uuid(15), std::vector<std::string>{f.uuid(2), f.uuid(1)},
                                                           0);
         }},
        {"Reorder Panels",
         [](PanelProject& f) {
             // An empty target means the front of the project: panel 10 becomes the first panel.
             return std::make_shared<ReorderPanelsCommand>("", std::vector<std::string>{f.uuid(10)}, 0);
         }},
        {"Set Panels Tag Colour",
         [](PanelProject& f) {
             return std::make_shared<SetPanelsTagColorCommand>(std::vector<std::string>{f.uuid(3)}, PanelTagColor::Red);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelProject f(20);
        // Runs before the first listing is taken, so what setUp removed already counts as the
        // starting state. The second undo below brings back that state and not the full 20 panels.
        if (c.setUp) c.setUp(f);
        ASSERT_TRUE(f.folderMatches());
        const PanelListing before = f.shown();
        std::shared_ptr<Command> command = c.make(f);
        // The case name doubles as the expected command name, which is why several cases share
        // one.
        EXPECT_EQ(nameOf(*command), c.name);
        f.workspace.runCommand(command, "");
        const PanelListing executed = f.shown();
        EXPECT_TRUE(f.folderMatches()) << "after exec";
        // Tagging is exempt from the must-change check because its colours are kept in the project
        // settings, not in the panel list.
        if (std::string(c.name) != "Set Panels Tag Colour") {
            EXPECT_FALSE(executed == before) << "nothing changed";
        }
        f.workspace.undoCommand();
        EXPECT_TRUE(f.folderMatches()) << "after undo";
        // A refused undo must leave the listing as exec left it and the command in the undo queue.
        // The count of 1 holds because the deletion case has no setUp that would queue another
        // command.
        if (!c.undoable) {
            EXPECT_EQ(f.shown(), executed);
            EXPECT_EQ(f.workspace.undoQueue().size(), 1u);
            continue;
        }
        EXPECT_TRUE(f.shown().sameContent(before)) << f.shown() << "\n" << before;
        f.workspace.redoCommand();
        EXPECT_TRUE(f.folderMatches()) << "after redo";
        EXPECT_TRUE(f.shown().sameContent(executed)) << f.shown() << "\n" << executed;
        // The second undo starts from what redo rebuilt, not from what exec made, so it catches a
        // redo that restores the list but not the command's own bookkeeping.
        f.workspace.undoCommand();
        EXPECT_TRUE(f.folderMatches()) << "after the second undo";
        EXPECT_TRUE(f.shown().sameContent(before));
        EXPECT_EQ(shownMessages(f.workspace), "");
    }
}

// Undoing a new panel takes it out of the project together with any edits made to it since. The
// edits here bypass the history, so redo can bring them back only if undo captured them first.
TEST(PanelCommands, NewPanelComesBackWithTheContentItHadWhenUndone) {
    PanelProject f(3);
    auto command = std::make_shared<NewPanelCommand>(f.uuid(1), PanelIncrement::Panel, false, false);
    f.workspace.runCommand(command, "");
    std::shared_ptr<Panel> made = f.project().panel(command->panelUuid());
    ASSERT_TRUE(made);
    // The new panel goes right behind the one named: made after index 1, it stands at index 2.
    EXPECT_EQ(f.project().panelIdx(made->uuid()), 2);

    // Content given after it was made, as later history entries would.
    auto edit = [&f, &command](const std::string& text, uint8_t red) {
        // The panel is looked up by uuid on each call and not captured, since undo and redo in
        // between may put another object in its place. The uuid is what stays the same.
        std::shared_ptr<Panel> p = f.project().panel(command->panelUuid());
        p->setActionText(text);
        p->setDialogueText(text + " said");
        Canvas& canvas = *p->canvas(true);
        TestProject::fill(canvas, 0, 4, 4, 20, 10, red, 30, 40);
        std::shared_ptr<StageEntry> entry = Stage::newEntry(StageEntryTypeNull);
        entry->setLabel(text);
        p->stage(true)->addEntryToRoot(entry);
        // The records are taken straight after the edit, while the panel is still in the project.
        // They are the reference for what redo must give back.
        return std::make_tuple(canvasRecord(*p), stageRecord(*p, f.project().defaults()));
    };
    const auto first = edit("Runs", 200);
    f.workspace.undoCommand();
    EXPECT_FALSE(f.project().panel(command->panelUuid()));
    EXPECT_TRUE(f.folderMatches());
    f.workspace.redoCommand();
    std::shared_ptr<Panel> back = f.project().panel(command->panelUuid());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->actionText(), "Runs");
    EXPECT_EQ(back->dialogueText(), "Runs said");
    EXPECT_TRUE(commandtest::sameRecord(std::get<0>(first), canvasRecord(*back)));
    EXPECT_TRUE(commandtest::sameRecord(std::get<1>(first), stageRecord(*back, f.project().defaults())));
    EXPECT_TRUE(f.folderMatches());
    // Its file holds that content too.
    {
        // A separate Panel pointed at the same path reads everything from disk, so content that
        // exists only in the project's object in memory cannot pass. The && chain stops at the
        // first part that fails to load, and error then describes that part.
        Panel onDisk;
        onDisk.setCurrentFilePath(back->currentFilePath());
        std::string error;
        ASSERT_TRUE(onDisk.loadHeader(error) && onDisk.loadCanvas(error) && onDisk.loadStage(error)) << error;
        EXPECT_EQ(onDisk.actionText(), "Runs");
        EXPECT_TRUE(commandtest::sameRecord(std::get<0>(first), canvasRecord(onDisk)));
    }

    // A second undo captures what the panel holds then.
    const auto second = edit("Falls", 90);
    f.workspace.undoCommand();
    // Content is compared through a fresh lookup after this redo, because back still refers to the
    // panel object of the previous round.
    f.workspace.redoCommand();
    back = f.project().panel(command->panelUuid());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->actionText(), "Falls");
    EXPECT_TRUE(commandtest::sameRecord(std::get<0>(second), canvasRecord(*back)));
    EXPECT_TRUE(commandtest::sameRecord(std::get<1>(second), stageRecord(*back, f.project().defaults())));
    EXPECT_EQ(shownMessages(f.workspace), "");
}

TEST(PanelCommands, DuplicatingOnePanelMakesTheCopyUndoCanDelete) {
    PanelProject f(4);
    auto command = std::make_shared<DuplicatePanelCommand>(f.uuid(1), PanelIncrement::Panel, false);
    // The copy's uuid is settled when the command is built, before anything runs. That is what
    // lets undo and redo name the same copy each time.
    ASSERT_EQ(command->newPanelUuids().size(), 1u);
    f.workspace.runCommand(command, "");
    ASSERT_EQ(f.project().panelCount(), 5u);
    // The copy of panel 1 stands directly behind its source, at index 2.
    EXPECT_EQ(f.uuid(2), command->newPanelUuids()[0]);
    f.workspace.undoCommand();
    EXPECT_EQ(f.project().panelCount(), 4u);
    f.workspace.redoCommand();
    EXPECT_EQ(f.uuid(2), command->newPanelUuids()[0]) << "the same copy again";
    EXPECT_TRUE(f.folderMatches());
}

TEST(PanelCommands, RemovalIsUndoableOnlyWhileItsWasteFilesRemain) {
    PanelProject f(5);
    auto command = std::make_shared<RemovePanelsCommand>(std::vector<std::string>{f.uuid(1), f.uuid(3)}, false);
    // Before exec there are no waste entries that could be lacking, so the command counts as
    // undoable. The same holds again once it has been undone.
    EXPECT_TRUE(command->isUndoable()) << "nothing removed yet";
    f.workspace.runCommand(command, "");
    ASSERT_EQ(command->wasteUuids().size(), 2u);
    EXPECT_TRUE(command->isUndoable());

    // Of the two files just one is moved away. A single missing file is enough to refuse the whole
    // undo, since otherwise only part of the removal could be taken back.
    const auto entry = f.project().panelWasteBin()->wastePanel(command->wasteUuids()[1]);
    const std::string file = f.project().wasteBinFolderPath() + "/" + entry->filenameInWasteBin;
    const std::string aside = f.files.folder() + "/aside.qmn";
    std::filesystem::rename(file, aside);
    EXPECT_FALSE(command->isUndoable());
    const PanelListing removed = f.shown();
    f.workspace.undoCommand();
    EXPECT_EQ(f.shown(), removed) << "a refused undo changes nothing";
    ASSERT_FALSE(f.workspace.messages().empty());
    EXPECT_EQ(f.workspace.messages().back().text, "The \"Remove Panels\" Command is not Undoable.");

    // With the file back in place the same command is undoable again, so the answer follows the
    // folder at the time of asking and is not remembered from the refusal.
    std::filesystem::rename(aside, file);
    EXPECT_TRUE(command->isUndoable());
    f.workspace.undoCommand();
    // A successful undo empties the command's list of entries, as the panels have left the bin.
    // Redo fills it again with the entries of the new removal.
    EXPECT_TRUE(command->wasteUuids().empty());
    EXPECT_TRUE(command->isUndoable()) << "undone";
    EXPECT_EQ(f.project().panelCount(), 5u);

    // Emptying the bin ends it as well.
    f.workspace.redoCommand();
    // This clears the list of entries and touches no file here. An entry that is gone is thus as
    // final as a file that is gone.
    f.project().panelWasteBin()->wastePanels().clear();
    EXPECT_FALSE(command->isUndoable());
}

// An undo that could not bring the panels back keeps their waste-bin
// entries: a later undo brings them back instead of reporting success with
// nothing restored.
TEST(PanelCommands, AFailedUndoOfARemovalKeepsItsEntriesForTheNextUndo) {
    PanelProject f(6);
    const PanelListing before = f.shown();
    auto command = std::make_shared<RemovePanelsCommand>(std::vector<std::string>{f.uuid(1), f.uuid(3)}, false);
    f.workspace.runCommand(command, "");
    ASSERT_EQ(command->wasteUuids().size(), 2u);
    {
        // Writing is blocked for as long as this object lives. The braces end it right after the
        // undo, so the retry below has a working disk again.
        FullDisk full;
        f.workspace.undoCommand();
    }
    ASSERT_FALSE(command->undoSucceeded());
    // Six panels less the two removed: the failed undo must not have put back either of them.
    EXPECT_EQ(f.project().panelCount(), 4u);
    EXPECT_EQ(command->wasteUuids().size(), 2u) << "the entries are still the command's";
    f.workspace.redoCommand();
    f.workspace.undoCommand();
    EXPECT_TRUE(command->undoSucceeded());
    // Compared with == against the listing from before the removal, so both panels must be back in
    // their old places after one failed and one successful undo.
    EXPECT_EQ(f.shown(), before);
    EXPECT_TRUE(f.folderMatches());
}

// Only panels 1, 5, 6 and 7 stay. Panel 3 stood behind 2 and panel 4 behind 3, so undo has to put
// back 2 before 3 and 3 before 4 whatever order the command was given; panel 0 has no neighbour in
// front and returns to the front.
TEST(PanelCommands, PanelsRemovedOneAfterAnotherComeBackInTheirOrder) {
    PanelProject f(8);
    const PanelListing before = f.shown();
    // Adjacent panels, listed out of order, and the first panel.
    auto command = std::make_shared<RemovePanelsCommand>(
        std::vector<std::string>{f.uuid(4), f.uuid(2), f.uuid(3), f.uuid(0)}, false);
    f.workspace.runCommand(command, "");
    EXPECT_EQ(f.project().panelCount(), 4u);
    f.workspace.undoCommand();
    EXPECT_EQ(f.shown(), before);
    EXPECT_TRUE(f.folderMatches());
}

TEST(PanelCommands, BatchRenameKeepsOldNamesParallelToTheUuids) {
    PanelProject f(3);
    const std::vector<std::string> original = names(f.project());
    auto command = std::make_shared<QRenamePanelsCommand>(
        std::vector<std::string>{f.uuid(0), "{not-a-panel}", f.uuid(2)}, std::vector<std::string>{"x", "y", "z"});
    f.workspace.runCommand(command, "");
    // An unknown uuid still takes a slot, with an empty old name. If it were left out, the list
    // would be one shorter and the third uuid would no longer line up with its old name on undo.
    EXPECT_EQ(command->oldNames(), (std::vector<std::string>{original[0], "", original[2]}));
    // The name "y" belonged to the unknown uuid and goes nowhere; it must not slide on to the next
    // panel.
    EXPECT_EQ(names(f.project()), (std::vector<std::string>{"x", original[1], "z"}));
    f.workspace.undoCommand();
    EXPECT_EQ(names(f.project()), original);
    EXPECT_TRUE(f.folderMatches());
}

// Each case spells the project order with one letter per panel. The moved panels go behind the
// target as if placed there one at a time: with target E and list C, A, C gives ABDECF, then A
// gives BDEACF. An empty target stands for the front of the list.
TEST(PanelCommands, ReorderPlacesTheListedPanelsAndUndoPutsThemBack) {
    struct Case {
        const char* what;
        const char* target;
        std::vector<const char*> moved;
        int keepProjectOrder;
        const char* expected;
    } cases[] = {
        {"after a target, last listed first", "E", {"C", "A"}, 0, "BDEACF"},
        {"to the front", "", {"C", "A"}, 0, "ACBDEF"},
        {"adjacent panels", "E", {"B", "C"}, 0, "ADECBF"},
        {"the first panel", "", {"A", "B"}, 0, "BACDEF"},
        {"the last panel after the first", "A", {"F"}, 0, "AFBCDE"},
        {"an unknown panel is ignored", "E", {"?", "B"}, 0, "ACDEBF"},
        {"a panel listed twice moves once", "D", {"B", "B"}, 0, "ACDBEF"},
        {"keeping project order", "E", {"C", "A"}, 1, "BDEACF"},
        {"keeping project order to the front", "", {"E", "B"}, 1, "BEACDF"},
        {"a target among the moved stays in place", "D", {"C", "D"}, 0, "ABDCEF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts without panels so that the six get known names. They are saved before any command
        // runs, because folderMatches compares the project with what is on disk.
        PanelProject f(0);
        for (const char* name : {"A", "B", "C", "D", "E", "F"}) f.files.addPanel(name);
        f.files.save();
        auto uuidOf = [&f](const char* name) {
            // A name that no panel has, such as "?", becomes a uuid unknown to the project. That
            // is how the case with an unknown panel feeds one to the command.
            std::shared_ptr<Panel> p = f.project().panelName(name);
            return p ? p->uuid() : std::string("{unknown}");
        };
        std::vector<std::string> moved;
        for (const char* name : c.moved) moved.push_back(uuidOf(name));
        // Tests the first character, so the empty string gives an empty target and not the uuid
        // used for unknown names.
        const std::string target = *c.target ? uuidOf(c.target) : std::string();
        f.workspace.runCommand(std::make_shared<ReorderPanelsCommand>(target, moved, c.keepProjectOrder), "");
        std::string order;
        for (const auto& n : names(f.project())) order += n;
        EXPECT_EQ(order, c.expected);
        EXPECT_TRUE(f.folderMatches());
        // One undo must restore ABCDEF in every case, including those where a listed panel was
        // ignored, listed twice or was itself the target.
        f.workspace.undoCommand();
        order.clear();
        for (const auto& n : names(f.project())) order += n;
        EXPECT_EQ(order, "ABCDEF");
        EXPECT_TRUE(f.folderMatches());
    }
}

TEST(PanelCommands, ReorderUndoPutsAPanelWhoseFormerNeighbourIsGoneFirst) {
    PanelProject f(0);
    for (const char* name : {"A", "B", "C", "D", "E"}) f.files.addPanel(name);
    f.files.save();
    Project& project = f.project();
    const std::string d = project.panelName("D")->uuid();
    f.workspace.runCommand(
        std::make_shared<ReorderPanelsCommand>(project.panelName("E")->uuid(), std::vector<std::string>{d}, 0), "");
    std::string order;
    for (const auto& n : names(project)) order += n;
    // The precondition for the rest: D has moved behind E, and its former neighbour C is still in
    // the list.
    ASSERT_EQ(order, "ABCED");
    // C, which stood before D, leaves the list by some other way.
    project.panels().erase(project.panels().begin() + project.panelIdx(project.panelName("C")->uuid()));
    // Undo would put D back behind C, but C is gone. With no neighbour to go by, D goes to the
    // front of A, B, E, which gives DABE. The folder is not compared here, as C was taken out of
    // the list without any command.
    f.workspace.undoCommand();
    order.clear();
    for (const auto& n : names(project)) order += n;
    EXPECT_EQ(order, "DABE");
}

TEST(PanelCommands, ReorderWritesOneLinePerPanelPlacedAfterTheTarget) {
    PanelProject f(4);
    f.workspace.runCommand(std::make_shared<ReorderPanelsCommand>(f.uuid(3), std::vector<std::string>{f.uuid(0)}, 0),
                           "");
    // Read after the run on purpose. Moving panel 0 behind panel 3 closes the gap at the front, so
    // the order is now 1, 2, 3, 0 and the moved panel is the one at index 3.
    const std::shared_ptr<Panel> moved = f.at(3);
    EXPECT_TRUE(f.log.contains("3 " + moved->name() + " " + moved->uuid() + "\n")) << f.log.text();
}

TEST(PanelCommands, TagColourUndoGivesEachPanelItsFormerColour) {
    PanelProject f(3);
    ProjectSettings& settings = *f.project().settings();
    // Panel 1 starts with a colour and panel 0 without one, so undo has to handle both: set the
    // old colour again, or take the entry away.
    settings.setPanelTagColor(f.uuid(1), PanelTagColor::Blue);
    // Keys of the selection are tagged whatever their value; an empty one is not.
    const std::map<std::string, bool> selection = {{f.uuid(0), true}, {f.uuid(1), false}, {"", true}};
    f.workspace.runCommand(std::make_shared<SetPanelsTagColorCommand>(selection, PanelTagColor::Red), "");
    PanelTagColor color = PanelTagColor::None;
    // panelTagColor returns whether the panel has an entry and hands the colour out through its
    // second argument. Both are checked, as the colour says nothing when the call returns false.
    EXPECT_TRUE(settings.panelTagColor(f.uuid(0), color) && color == PanelTagColor::Red);
    EXPECT_TRUE(settings.panelTagColor(f.uuid(1), color) && color == PanelTagColor::Red);
    EXPECT_EQ(settings.panelTagColors().count(""), 0u);
    f.workspace.undoCommand();
    EXPECT_FALSE(settings.panelTagColor(f.uuid(0), color)) << "a panel without a colour has no entry again";
    EXPECT_TRUE(settings.panelTagColor(f.uuid(1), color) && color == PanelTagColor::Blue);
    // One notification for exec and one for undo.
    EXPECT_EQ(f.app.notifications("updateProject"), 2);
}

// With no panel manager set, these commands do nothing, yet still count as having succeeded. The
// list stays as it was and nobody is told of an update.
TEST(PanelCommands, WithoutAPanelManagerNothingHappens) {
    PanelProject f(3);
    const PanelListing before = f.shown();
    // The uuid is fetched while the project is still set up as usual, before the manager is taken
    // away.
    const std::vector<std::string> some = {f.uuid(0)};
    f.app.setProjectPanelManager(nullptr, true);
    std::vector<std::shared_ptr<Command>> commands = {
        std::make_shared<NewPanelCommand>(some[0], PanelIncrement::Panel, true, true),
        std::make_shared<DuplicatePanelCommand>(some, PanelIncrement::Panel, true),
        std::make_shared<DeletePanelsCommand>(some),
        std::make_shared<RemovePanelsCommand>(some, false),
        std::make_shared<RestorePanelsCommand>(std::string("{entry}"), false),
        std::make_shared<RenamePanelsCommand>(some[0], "Gone"),
    };
    for (auto& command : commands) {
        f.workspace.runCommand(command, "");
        EXPECT_TRUE(command->execSucceeded()) << nameOf(*command);
    }
    EXPECT_EQ(f.shown(), before);
    EXPECT_EQ(f.app.notifications("updateProject"), 0);
}

TEST(PanelCommands, RestoringAnEntryTheBinDoesNotHoldFailsWithAMessage) {
    PanelProject f(3);
    auto command = std::make_shared<RestorePanelsCommand>(std::string("{no-such-entry}"), false);
    f.workspace.runCommand(command, "");
    EXPECT_FALSE(command->execSucceeded());
    // Exactly one message for one failure. This also guards the index 0 used on the next line.
    ASSERT_EQ(f.workspace.messages().size(), 1u);
    EXPECT_NE(f.workspace.messages()[0].informative.find("not found"), std::string::npos);
    EXPECT_TRUE(f.folderMatches());
}

// ---- failures to write -------------------------------------------------------------

namespace {

// The two ways in which writing is made to fail. Each failure case runs once under both.
enum class Blocker { ReadOnlyFolder, FullDisk };

// One row of the failure table. What setUp does belongs to the starting state that must survive;
// what act does must fail. A row that leaves says out expects the usual wording, and the batch
// rename sets its own.
struct FailureCase {
    const char* what;
    // Done before the folder is blocked.
    std::function<void(PanelProject&)> setUp;
    // Done with the folder blocked: a run, an undo or a redo.
    std::function<void(PanelProject&)> act;
    // What the error box says.
    const char* says = "left as they were";
};

// Goes through the workspace and not through the command directly, so the history entry and the
// error message come about as they do in use.
std::shared_ptr<Command> run(PanelProject& f, std::shared_ptr<Command> command) {
    f.workspace.runCommand(command, "");
    return command;
}

// Checks the project in memory and the folder on disk separately: the listing and the names first,
// then each file byte by byte against the earlier snapshot, and last that the two agree with each
// other.
void checkUnchanged(PanelProject& f, const PanelListing& listing, const std::map<std::string, std::string>& files,
                    const std::vector<std::string>& panelNames) {
    EXPECT_EQ(f.shown(), listing);
    EXPECT_EQ(names(f.project()), panelNames);
    const auto now = f.folderFiles();
    // Differences are gathered into one string, so a single failure names every file concerned.
    // The first loop finds files that are gone or changed, and the second finds those that were
    // not there before, such as a half-written leftover.
    std::string differences;
    for (const auto& [path, bytes] : files) {
        auto it = now.find(path);
        if (it == now.end())
            differences += " gone:" + path;
        else if (it->second != bytes)
            differences += " changed:" + path;
    }
    for (const auto& [path, bytes] : now)
        if (!files.count(path)) differences += " new:" + path;
    EXPECT_EQ(differences, "");
    EXPECT_TRUE(f.folderMatches());
}

} // namespace

TEST(PanelCommands, AFolderThatCannotBeWrittenFailsTheCommandAndKeepsEverything) {
    const FailureCase cases[] = {
        {"new panel", nullptr,
         [](PanelProject& f) {
             run(f, std::make_shared<NewPanelCommand>(f.uuid(2), PanelIncrement::Panel, true, true));
         }},
        {"duplicate", nullptr,
         [](PanelProject& f) {
             run(f, std::make_shared<DuplicatePanelCommand>(std::vector<std::string>{f.uuid(1), f.uuid(3)},
                                                            PanelIncrement::Panel, false));
         }},
        {"delete", nullptr,
         [](PanelProject& f) { run(f, std::make_shared<DeletePanelsCommand>(std::vector<std::string>{f.uuid(1)})); }},
        {"remove", nullptr,
         [](PanelProject& f) {
             run(f, std::make_shared<RemovePanelsCommand>(std::vector<std::string>{f.uuid(1), f.uuid(4)}, false));
         }},
        {"remove a panel with unsaved changes", [](PanelProject& f) { f.at(2)->setActionText("unsaved"); },
         [](PanelProject& f) { run(f, std::make_shared<RemovePanelsCommand>(f.uuid(2), true)); }},
        {"restore",
         [](PanelProject& f) {
             run(f, std::make_shared<RemovePanelsCommand>(std::vector<std::string>{f.uuid(1), f.uuid(2)}, false));
         },
         [](PanelProject& f) { run(f, std::make_shared<RestorePanelsCommand>(f.wasteUuids(), f.uuid(0), false)); }},
        {"rename", nullptr, [](PanelProject& f) { run(f, std::make_shared<RenamePanelsCommand>(f.uuid(3), "Chase")); }},
        {"batch rename", nullptr,
         [](PanelProject& f) {
             run(f, std::make_shared<QRenamePanelsCommand>(std::vector<std::string>{f.uuid(0), f.uuid(1)},
                                                           std::vector<std::string>{"Dawn", "Dusk"}));
         },
         "could not be renamed"},
        {"reorder", nullptr,
         [](PanelProject& f) {
             run(f, std::make_shared<ReorderPanelsCommand>("", std::vector<std::string>{f.uuid(4)}, 0));
         }},
        {"undo of a removal", [](PanelProject& f) { run(f, std::make_shared<RemovePanelsCommand>(f.uuid(3), false)); },
         [](PanelProject& f) { f.workspace.undoCommand(); }},
        {"undo of a new panel",
         [](PanelProject& f) {
             run(f, std::make_shared<NewPanelCommand>(f.uuid(0), PanelIncrement::Panel, false, true));
         },
         [](PanelProject& f) { f.workspace.undoCommand(); }},
        {"redo of a new panel",
         [](PanelProject& f) {
             // The new panel is made and undone while the folder can still be written, so the redo
             // queue holds it when the block begins.
             run(f, std::make_shared<NewPanelCommand>(f.uuid(0), PanelIncrement::Panel, false, true));
             f.workspace.undoCommand();
         },
         [](PanelProject& f) { f.workspace.redoCommand(); }},
    };
    for (Blocker blocker : {Blocker::ReadOnlyFolder, Blocker::FullDisk}) {
        for (const FailureCase& c : cases) {
            const bool readOnly = blocker == Blocker::ReadOnlyFolder;
            SCOPED_TRACE(std::string(readOnly ? "read-only folder: " : "full disk: ") + c.what);
            PanelProject f(6);
            if (c.setUp) c.setUp(f);
            // All snapshots are taken after setUp and before the block. For the undo of a removal
            // this means the listing without the panel: the failed undo must leave it removed.
            const PanelListing listing = f.shown();
            const std::vector<std::string> panelNames = names(f.project());
            const auto files = f.folderFiles();
            const size_t messagesBefore = f.workspace.messages().size();
            {
                // Optionals let one loop body serve both blockers, as just the one in use is
                // created. Both end with this scope, before the checks, so the folder is open
                // again when its files are compared.
                std::optional<ReadOnlyPanelFolder> readOnlyFolder;
                std::optional<FullDisk> fullDisk;
                if (readOnly) {
                    readOnlyFolder.emplace(f.project());
                    // If the folder could not be made read-only, the command would simply succeed
                    // and the checks below would fail for the wrong reason.
                    if (!readOnlyFolder->active()) GTEST_SKIP() << "no way to make a folder read-only here";
                } else {
                    fullDisk.emplace();
                }
                c.act(f);
            }
            const auto messages = f.workspace.messages();
            // An ASSERT, because back() on an empty list is undefined. Counting from
            // messagesBefore keeps a message shown during setUp from passing as the report of this
            // failure.
            ASSERT_GT(messages.size(), messagesBefore) << "the failure was not reported";
            EXPECT_EQ(messages.back().kind, 2) << "reported as an error";
            // The wording may stand in either part of the message, so both are searched together.
            const std::string said = messages.back().text + "\n" + messages.back().informative;
            EXPECT_NE(said.find(c.says), std::string::npos) << said;
            checkUnchanged(f, listing, files, panelNames);
        }
    }
}

// ---- a long mixed run ---------------------------------------------------------------

TEST(PanelCommands, TwoHundredRandomCommandsWithUndoAndRedoKeepTheFolderInStep) {
    PanelProject f(20);
    // The fixed seed makes a failing step come up again on the same build. The sequence may differ
    // between standard libraries, whose distributions and shuffle are their own, and between
    // compilers, which choose the order in which arguments are evaluated.
    std::mt19937 random(20240521);
    // Gives 0 to n - 1. It needs n of at least 1, since with 0 the range would be 0 to -1, which
    // the distribution does not allow.
    auto pick = [&random](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    auto somePanels = [&](int most) {
        std::vector<std::string> chosen;
        const int count = 1 + pick(most);
        // Panels are drawn with repetition, so the same uuid can be in the list twice and the
        // commands must cope with that.
        for (int i = 0; i < count; ++i) chosen.push_back(f.uuid(pick(int(f.project().panelCount()))));
        return chosen;
    };
    // What each history entry left and found, to hold undo and redo to.
    struct Entry {
        PanelListing before, after;
    };
    // These mirror the workspace's queues: done stands for the undo queue and undone for the redo
    // queue, each with its latest entry at the back. Entries move from one to the other exactly
    // when the workspace moves its command.
    std::vector<Entry> undone, done;
    int renames = 0, runs = 0, undos = 0, redos = 0;

    // The step limit ends the loop even if runs stops growing, for not every step counts as a run.
    // The check for 200 runs after the loop then tells the two endings apart.
    for (int step = 0; runs < 200 && step < 2000; ++step) {
        const int panels = int(f.project().panelCount());
        // 0 and 1 ask for an undo, 2 and 3 for a redo, the rest run a new command. With an empty
        // queue the choice falls through: a 0 with nothing to undo becomes a redo if there is one,
        // and otherwise a new command.
        const int action = pick(10);
        std::string what;
        if (action < 2 && !f.workspace.undoQueue().empty()) {
            what = "undo " + nameOf(*f.workspace.undoQueue().back());
            // Asked before the undo, because the answer may change once the command has been
            // undone. A refused undo must change nothing, so the model's two lists stay as they
            // are too.
            const bool undoable = f.workspace.undoQueue().back()->isUndoable();
            const PanelListing now = f.shown();
            f.workspace.undoCommand();
            if (undoable) {
                ASSERT_FALSE(done.empty());
                EXPECT_TRUE(f.shown().sameContent(done.back().before)) << what << " at step " << step;
                undone.push_back(done.back());
                done.pop_back();
                ++undos;
            } else {
                EXPECT_EQ(f.shown(), now) << what;
            }
        } else if (action < 4 && !f.workspace.redoQueue().empty()) {
            what = "redo " + nameOf(*f.workspace.redoQueue().back());
            f.workspace.redoCommand();
            EXPECT_TRUE(f.shown().sameContent(undone.back().after)) << what << " at step " << step;
            done.push_back(undone.back());
            undone.pop_back();
            ++redos;
        } else {
            std::shared_ptr<Command> command;
            switch (pick(9)) {
                case 0:
                    command = std::make_shared<NewPanelCommand>(f.uuid(pick(panels)), PanelIncrement(pick(3)),
                                                                pick(2) == 0, pick(2) == 0);
                    break;
                case 1:
                    command = std::make_shared<DuplicatePanelCommand>(somePanels(2), PanelIncrement(pick(3)), pick(2));
                    break;
                case 2:
                    // A deletion cannot be undone, so it stays at the back of the undo queue and
                    // holds up every older entry while it is the latest. One draw in four lets it
                    // happen without bringing undo to a halt too often.
                    if (panels > 4 && pick(4) == 0) command = std::make_shared<DeletePanelsCommand>(somePanels(1));
                    break;
                case 3:
                    // With at least 5 panels and at most 3 removed, 2 or more remain. That keeps
                    // the project from running empty, which pick(panels) and somePanels rely on.
                    if (panels > 4) command = std::make_shared<RemovePanelsCommand>(somePanels(3), pick(2) == 0);
                    break;
                case 4: {
                    std::vector<std::string> waste = f.wasteUuids();
                    if (waste.empty()) break;
                    std::shuffle(waste.begin(), waste.end(), random);
                    // Takes one or two entries and never more than there are: with a single entry
                    // this is 1 + pick(1), which is 1. Cutting down a shuffled list, unlike
                    // drawing from it repeatedly, cannot give the same entry twice.
                    waste.resize(size_t(1 + pick(std::min<int>(2, int(waste.size())))));
                    command = pick(2) ? std::make_shared<RestorePanelsCommand>(waste, false)
                                      : std::make_shared<RestorePanelsCommand>(waste, f.uuid(pick(panels)), false);
                    break;
                }
                case 5:
                    // The counter is shared with the batch rename and goes up with every name, so
                    // each rename in the run brings a name not used before.
                    command = std::make_shared<RenamePanelsCommand>(f.uuid(pick(panels)),
                                                                    "Renamed " + std::to_string(++renames));
                    break;
                case 6: {
                    const std::vector<std::string> chosen = somePanels(2);
                    std::vector<std::string> newNames;
                    for (size_t i = 0; i < chosen.size(); ++i) newNames.push_back("Batch " + std::to_string(++renames));
                    command = std::make_shared<QRenamePanelsCommand>(chosen, newNames);
                    break;
                }
                case 7:
                    // Two draws in three name a target and the third leaves it empty, which sends
                    // the panels to the front. The target may itself be among the panels moved.
                    command = std::make_shared<ReorderPanelsCommand>(pick(3) ? f.uuid(pick(panels)) : std::string(),
                                                                     somePanels(3), 0);
                    break;
                default:
                    command = std::make_shared<SetPanelsTagColorCommand>(somePanels(3), PanelTagColor(1 + pick(5)));
                    break;
            }
            // No command came out of the draw, because there were too few panels, the deletion was
            // not drawn or the bin was empty. The step is spent, but it is not counted as a run.
            if (!command) continue;
            what = "run " + nameOf(*command);
            const PanelListing before = f.shown();
            f.workspace.runCommand(command, "");
            EXPECT_TRUE(command->execSucceeded()) << what << " at step " << step;
            // Running a new command drops whatever could be redone, and the model follows. Old
            // listings left here would be matched against the wrong commands at the next redo.
            undone.clear();
            // The new entry goes to the back and the trimming below takes from the front, so the
            // model loses its oldest entry when the workspace does.
            done.push_back({before, f.shown()});
            // The workspace keeps only so many entries.
            while (done.size() > f.workspace.undoQueue().size()) done.erase(done.begin());
            ++runs;
        }
        // An ASSERT, so the run stops at the first step where folder and project part. Later steps
        // would only repeat the same difference and hide the command that caused it.
        ASSERT_TRUE(f.folderMatches()) << "after " << what << " at step " << step;
    }
    EXPECT_EQ(shownMessages(f.workspace), "");
    // The run did mix all three.
    EXPECT_EQ(runs, 200);
    // Low bounds on purpose: they show that undo and redo were really exercised without tying the
    // check to one exact random sequence.
    EXPECT_GT(undos, 10);
    EXPECT_GT(redos, 5);
}
