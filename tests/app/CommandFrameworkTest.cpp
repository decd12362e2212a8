// The command contract: identity, compound commands with and without
// progress, the panel and stage command bases.
#include "Canvas.h"
#include "CommandHarness.h"
#include "Layer.h"
#include "PanelCommand.h"
#include "Panel.h"
#include "Project.h"
#include "Stage.h"
#include "StageCommand.h"
#include "StageEntry.h"
#include "StageEntryNull.h"
#include <gtest/gtest.h>
#include <fstream>
#include <regex>
#include <set>

using namespace commandtest;

namespace {

// Writes each step it runs into a shared journal.
class JournalCommand : public Command {
public:
    // The journal is held by reference, so it must outlive the command; the tests declare it
    // before the commands that write to it.
    JournalCommand(std::string label, std::vector<std::string>& journal, bool undoable = true, bool fails = false)
        : m_label(std::move(label)), m_journal(journal), m_undoable(undoable), m_fails(fails) {}
    void exec() override {
        m_journal.push_back("exec " + m_label);
        // A failing command still journals its exec first, so a test can tell "ran and failed"
        // from "was not run".
        if (m_fails) {
            execOk = false;
            execMessages += "broken\n";
        }
    }
    void undo() override { m_journal.push_back("undo " + m_label); }
    void redo() override { m_journal.push_back("redo " + m_label); }
    void name(std::string& text) override { text = m_label; }
    bool isUndoable() override { return m_undoable; }
    void captureUndo(Workspace*) override {}
    void captureRedo() override {}

private:
    std::string m_label;
    std::vector<std::string>& m_journal;
    bool m_undoable, m_fails;
};

// A null label becomes a null entry in the queue, which lets a test put a gap between real
// children.
std::deque<std::shared_ptr<Command>> journalChildren(std::vector<std::string>& journal,
                                                     std::initializer_list<const char*> labels) {
    std::deque<std::shared_ptr<Command>> children;
    for (const char* label : labels)
        children.push_back(label ? std::make_shared<JournalCommand>(label, journal) : nullptr);
    return children;
}

} // namespace

TEST(Command, UuidsAreBracedLowerCaseAndFresh) {
    std::vector<std::string> journal;
    JournalCommand a("a", journal), b("b", journal);
    const std::regex form("\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}");
    EXPECT_TRUE(std::regex_match(a.uuid(), form)) << a.uuid();
    // 32 hex digits, 4 hyphens and 2 braces make 38 characters.
    EXPECT_EQ(a.uuid().size(), 38u);
    EXPECT_NE(a.uuid(), b.uuid());
    // A command that has not run yet counts as succeeded in all three directions; only executed()
    // tells that nothing happened.
    EXPECT_TRUE(a.execSucceeded() && a.undoSucceeded() && a.redoSucceeded());
    EXPECT_FALSE(a.executed());
    EXPECT_FALSE(a.showProgress());
}

TEST(CompoundCommandTest, RunsChildrenInStepOrderWithAndWithoutProgress) {
    for (bool withProgress : {false, true}) {
        SCOPED_TRACE(withProgress ? "with progress" : "plain");
        std::vector<std::string> journal;
        CompoundCommand compound(journalChildren(journal, {"one", "two", "three"}), "Group", withProgress);
        ProgressRecorder progress;
        // The plain round passes a null indicator, and both rounds must leave the same journal:
        // progress may not change which children run or in what order.
        ProgressIndicator* indicator = withProgress ? &progress : nullptr;
        // The capture has to exist before the first run, since the lines looked for below are
        // logged while the children run.
        LogCapture log;
        compound.exec(indicator);
        compound.undo(indicator);
        compound.redo(indicator);
        EXPECT_EQ(journal, (std::vector<std::string>{"exec one", "exec two", "exec three", "undo three", "undo two",
                                                     "undo one", "redo one", "redo two", "redo three"}));
        EXPECT_TRUE(log.has("Exec: \"two\".\n"));
        EXPECT_TRUE(log.has("Undo: \"three\".\n"));
        EXPECT_TRUE(log.has("Redo: \"one\".\n"));
        EXPECT_EQ(compound.showProgress(), withProgress);
    }
}

TEST(CompoundCommandTest, ReportsProgressPerChildAndCountsEmptyEntries) {
    std::vector<std::string> journal;
    CompoundCommand compound(journalChildren(journal, {"Sky", nullptr, "Sea"}), "Import Image Assets", true);
    ProgressRecorder exec, undo;
    compound.exec(&exec);
    // The null entry sits at index 1. Sky is reported at value 0 and Sea at value 2, their
    // indices, and 3 is the closing total. The gap gets no value or label of its own but still
    // counts, so Sea is 3/3 and not 2/2.
    EXPECT_EQ(exec.values, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(exec.labels, (std::vector<std::string>{"Import Image Assets...\n\nCommand: 1/3 \"Sky\".",
                                                     "Import Image Assets...\n\nCommand: 3/3 \"Sea\"."}));
    EXPECT_EQ(exec.progressMin(), 0);
    EXPECT_EQ(exec.progressMax(), 3);
    compound.undo(&undo);
    // Undo walks from the back, so Sea is now number 1 of 3 and Sky number 3. With the gap in the
    // middle the values are the same as for exec.
    EXPECT_EQ(undo.labels.front(), "Import Image Assets...\n\nUndo Command: 1/3 \"Sea\".");
    EXPECT_EQ(undo.values, (std::vector<int>{0, 2, 3}));

    // No children: the range and the final progress are 0.
    CompoundCommand none(std::deque<std::shared_ptr<Command>>{}, "Nothing", true);
    ProgressRecorder empty;
    none.redo(&empty);
    EXPECT_EQ(empty.values, (std::vector<int>{0}));
    EXPECT_EQ(empty.progressMax(), 0);
    EXPECT_TRUE(none.isUndoable());
}

TEST(CompoundCommandTest, IsUndoableOnlyWhenEveryChildIsAndAsksThemAll) {
    std::vector<std::string> journal;
    // The child that cannot be undone stands between two that can. The log line for "c" therefore
    // shows that the asking goes on after the first refusal.
    std::deque<Command*> raw{new JournalCommand("a", journal), new JournalCommand("b", journal, false),
                             new JournalCommand("c", journal)};
    CompoundCommand compound(raw, "Mixed", false);
    LogCapture log;
    EXPECT_FALSE(compound.isUndoable());
    EXPECT_TRUE(log.has("Undoable: \"a\"  = 1\n"));
    EXPECT_TRUE(log.has("Undoable: \"b\"  = 0\n"));
    EXPECT_TRUE(log.has("Undoable: \"c\"  = 1\n"));
}

TEST(CompoundCommandTest, KeepsChildFailuresToTheChildren) {
    std::vector<std::string> journal;
    // The last two arguments make it undoable and failing. The test keeps its own pointer so that
    // it can read the child's result after the compound has run.
    auto failing = std::make_shared<JournalCommand>("bad", journal, true, true);
    CompoundCommand compound(
        std::deque<std::shared_ptr<Command>>{failing, std::make_shared<JournalCommand>("ok", journal)}, "Both", false);
    compound.exec();
    EXPECT_EQ(journal, (std::vector<std::string>{"exec bad", "exec ok"}));
    // The compound reports success and adds no messages although "bad" failed, and "ok" still ran
    // after it. Whoever needs a child's failure has to ask the child.
    EXPECT_TRUE(compound.execSucceeded());
    std::string messages;
    compound.appendExecMessages(messages);
    EXPECT_EQ(messages, "");
    EXPECT_FALSE(failing->execSucceeded());

    std::string name = "left over";
    compound.name(name);
    EXPECT_EQ(name, "Both");
}

TEST(CompoundCommandTest, WorkspaceRefusesToUndoACompoundWithAnUndoableChildOut) {
    CommandFixture f(0);
    std::vector<std::string> journal;
    auto compound = std::make_shared<CompoundCommand>(
        std::deque<std::shared_ptr<Command>>{std::make_shared<JournalCommand>("a", journal),
                                             std::make_shared<JournalCommand>("b", journal, false)},
        "Refused", false);
    f.workspace.runCommand(compound, "");
    EXPECT_TRUE(compound->executed());
    f.workspace.undoCommand();
    // The refused command stays on the undo queue and does not move to the redo queue. The journal
    // below ends with the execs, so not even "a", which could be undone, was touched: the refusal
    // comes before any child is undone.
    EXPECT_EQ(f.workspace.undoQueue().size(), 1u);
    EXPECT_TRUE(f.workspace.redoQueue().empty());
    ASSERT_EQ(f.workspace.messages().size(), 1u);
    EXPECT_EQ(f.workspace.messages()[0].text, "The \"Refused\" Command is not Undoable.");
    EXPECT_EQ(journal, (std::vector<std::string>{"exec a", "exec b"}));
}

// ---- panel and stage bases ----------------------------------------------------------

namespace {

// Opens the command base to the tests. ok() and messages() return references to the command's own
// state, so the tests can hand them to stepCanvas() as the places to report to and read them
// afterwards.
class ProbeCommand : public PanelCommand {
public:
    using PanelCommand::PanelCommand;
    using PanelCommand::stepCanvas;
    void exec() override {}
    void undo() override {}
    void redo() override {}
    void name(std::string& text) override { text = "Probe"; }
    bool& ok() { return execOk; }
    std::string& messages() { return execMessages; }
};

} // namespace

// A canvas loaded for an edit brings its stage: a changed panel is held
// whole, so a save can write it even after its file went.
TEST(PanelCommandTest, LooksThePanelUpAgainAndLoadsItWhole) {
    CommandFixture f;
    f.unload("B");
    // Canvas and stage both have to be gone at the start, or the checks after the load would pass
    // without any loading.
    f.panel("B")->closeStage();
    ProbeCommand probe(f.uuid("B"));
    EXPECT_EQ(probe.panel(), f.panel("B"));
    // With false the canvas is only looked up; the next check confirms that asking this way loaded
    // nothing.
    EXPECT_EQ(probe.canvas(false), nullptr);
    EXPECT_FALSE(f.panel("B")->canvasLoaded());
    Canvas* loaded = probe.canvas(true);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(f.panel("B")->canvasLoaded());
    EXPECT_TRUE(f.panel("B")->stageLoaded());
    EXPECT_NE(probe.stage(false), nullptr);

    // A panel that left the project is not found; notices do nothing.
    std::shared_ptr<Panel> b = f.panel("B");
    // The flag is cleared so that a notice wrongly reaching the panel would show up below. The
    // local pointer keeps the panel alive once the project has dropped it.
    b->setChangedSinceSave(false);
    auto& panels = f.project.project().panels();
    panels.erase(std::remove(panels.begin(), panels.end(), b), panels.end());
    EXPECT_EQ(probe.panel(), nullptr);
    EXPECT_EQ(probe.canvas(true), nullptr);
    probe.setChangedSinceSave();
    probe.generatePanelPreview();
    EXPECT_FALSE(b->changedSinceSave());
    // Nothing to report either: the command has nothing to do.
    EXPECT_EQ(probe.stepCanvas(probe.ok(), probe.messages()), nullptr);
    // A panel that is gone gives no canvas but leaves the command successful, unlike a panel that
    // is present and cannot be loaded, which the next test covers.
    EXPECT_TRUE(probe.ok());
}

TEST(PanelCommandTest, APanelThatCannotLoadIsReportedWithTheLoaderText) {
    CommandFixture f;
    f.unload("B");
    {
        // The panel was unloaded first, so its picture must come from this file. The inner block
        // closes the stream, which puts the damaged content on disk before the load.
        std::ofstream damage(f.panel("B")->currentFilePath(), std::ios::binary | std::ios::trunc);
        damage << "not a panel file";
    }
    ProbeCommand probe(f.uuid("B"));
    EXPECT_EQ(probe.stepCanvas(probe.ok(), probe.messages()), nullptr);
    EXPECT_FALSE(probe.ok());
    // A search rather than a full comparison, since the message may hold more text than this
    // sentence.
    EXPECT_NE(probe.messages().find("The picture of panel \"B\" could not be loaded, so \"Probe\" changed nothing."),
              std::string::npos)
        << probe.messages();
    EXPECT_EQ(probe.messages().back(), '\n');
}

TEST(StageCommandTest, UniqueLabels) {
    // For "Light 2" the number is dropped and counting starts at 1: "Light 1" and "Light 2" are
    // taken, so "Light 3" is the result. The entry "case" is there only to show that "Case" is a
    // different label.
    const std::set<std::string> taken{"Camera", "Light 2", "Light 1", "Model 2b", "Camera 1", "Light 2 ", "2", "case"};
    struct Case {
        const char* wanted;
        const char* result;
    } cases[] = {
        {"Camera", "Camera 2"},     // 'Camera 1' is taken too
        {"Light 2", "Light 3"},     // base 'Light'
        {"Model 2b", "Model 1"},    // only the first character of the last word counts
        {"Lamp", "Lamp"},           // free
        {"Camera 1", "Camera 2"},   // never 'Camera 1 1'
        {"Light 2 ", "Light 2  1"}, // a trailing blank keeps the whole label as base
        {"2", "2 1"},               // one word of digits
        {"Case", "Case"},           // case counts
    };
    for (const Case& c : cases) EXPECT_EQ(StageCommand::uniqueLabel(c.wanted, taken), c.result) << c.wanted;
}

namespace {

class StageProbe : public StageCommand {
public:
    using StageCommand::StageCommand;
    void exec() override {}
    void undo() override {}
    void redo() override {}
    void name(std::string& text) override { text = "Stage Probe"; }
};

} // namespace

TEST(StageCommandTest, LabelsAreMadeUniqueAmongThePanelsStage) {
    CommandFixture f;
    f.unload("A");
    // With the stage closed, the label question below has to load it before it can compare
    // anything.
    f.panel("A")->closeStage();
    StageProbe probe(f.uuid("A"));
    std::string label;
    probe.uniqueEntryLabel("Nothing like it", label);
    EXPECT_EQ(label, "Nothing like it");
    Stage* stage = f.panel("A")->stage(false);
    ASSERT_NE(stage, nullptr); // loaded for the question
    // The numbers leave a gap at 2. "Lamp 1" is reduced to "Lamp", 1 is taken and 2 is free, so
    // the gap is filled instead of counting on from 3.
    for (const char* name : {"Lamp", "Lamp 1", "Lamp 3"}) stage->addEntryToRoot(std::make_shared<StageEntryNull>(name));
    const std::string existing = "Lamp 1";
    probe.uniqueEntryLabel(existing, label);
    EXPECT_EQ(label, "Lamp 2");
    // Entries and materials are compared separately: the label an entry already uses is still free
    // for a material.
    probe.uniqueMaterialLabel(existing, label);
    EXPECT_EQ(label, existing); // no material carries it

    // Without the panel the label stays as asked.
    StageProbe gone("{no-such-panel}");
    gone.uniqueEntryLabel(existing, label);
    EXPECT_EQ(label, existing);
}
