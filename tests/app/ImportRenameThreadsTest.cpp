// The import and rename threads on real project folders.
#include "Panel.h"
#include "ProgressTestSupport.h"
#include "Project.h"
#include "QImportPanelsProgressBarThread.h"
#include "QRenameFastPanelsProgressBarThread.h"
#include "TestProject.h"
#include "WriteFailures.h"
#include <filesystem>
#include <fstream>
#include <map>
#include <gtest/gtest.h>

using namespace progresstest;
namespace fs = std::filesystem;

namespace {

// Runs the rename and import threads on project folders on disk and compares what each run leaves
// behind: the panel names in the project, the paths the panels hold and the names stored in the
// files. The tests start from two saved panels, A and B, and some add more. runWithDialog carries
// a thread to its end, so the results are read after it returns. Handlers connected directly to
// the progress signal record the names in the middle of a run, which shows the temporary names and
// the order of the steps.
struct ImportRenameTest : ProgressProjectTest {

    void SetUp() override {
        disk.addPanel("A", true, 1);
        disk.addPanel("B", true, 2);
        disk.save();
    }
};

TEST_F(ImportRenameTest, RenameSwapsNamesThroughTemporaryOnes) {
    const std::vector<std::string> uuids = disk.panelUuids();
    // Names pair with uuids by position: A becomes B, the unknown uuid would become X, and B
    // becomes A. Neither real panel can take its new name directly, because the other one still
    // holds it.
    QRenameFastPanelsProgressBarThread thread(&workspace, {uuids[0], "gone", uuids[1]}, {"B", "X", "A"});
    std::vector<std::vector<std::string>> namesAtProgress;
    std::vector<int> values;
    // The direct connection runs the handler inside the emit, so the names are those of that very
    // step. A queued one would read them later, when the thread may have moved on.
    QObject::connect(
        &thread, &QProgressBarThread::updateProgress, &thread,
        [&](int value) {
            values.push_back(value);
            namesAtProgress.push_back(disk.panelNames());
        },
        Qt::DirectConnection);
    runWithDialog(thread, "Rename Panels...");
    EXPECT_TRUE(thread.succeeded()) << thread.messages().toStdString();
    EXPECT_EQ(disk.panelNames(), (std::vector<std::string>{"B", "A"}));
    // Each of the two passes reports twice, once per panel that exists. The values are positions
    // 0, 2, 3 and 5 times 25; positions 1 and 4 belong to the missing uuid and are not reported.
    // The size is asserted first because entry 1 is read next.
    ASSERT_EQ(namesAtProgress.size(), 4u);
    EXPECT_EQ(namesAtProgress[1], (std::vector<std::string>{"B_temp", "A_temp"}));
    // The missing uuid counts as a step of each pass.
    EXPECT_EQ(values, (std::vector<int>{0, 50, 75, 125}));
    for (const auto& panel : project.panels()) {
        // The file has to move along with the name, so the path held by the panel must end in the
        // new name and lead to a real file.
        EXPECT_EQ(fs::path(panel->currentFilePath()).stem(), panel->name());
        EXPECT_TRUE(fs::is_regular_file(panel->currentFilePath()));
    }
}

// Every panel file in the panel folder with the name stored in it.
std::map<std::string, std::string> namesOnDisk(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Folders are left out, which matters to the test that puts a folder among the panel files
        // to force a failure.
        if (!entry.is_regular_file()) continue;
        Panel panel;
        panel.setCurrentFilePath(entry.path().string());
        std::string error;
        // A file that does not load stays in the map with its error as the value, so a comparison
        // fails and shows the reason instead of missing the file.
        files[entry.path().filename().string()] = panel.loadHeader(error) ? panel.name() : "unreadable: " + error;
    }
    return files;
}

TEST_F(ImportRenameTest, AFailureMidwayPutsEveryNameAndFileBack) {
    for (const char* name : {"C", "D", "E"}) disk.addPanel(name, true, 3);
    disk.save();
    const std::vector<std::string> uuids = disk.panelUuids();
    // The third panel's file cannot be rewritten (a folder stands where its
    // new copy goes): its rename fails after two panels already carry
    // temporary names.
    fs::create_directory(project.panels()[2]->currentFilePath() + ".temp");
    const auto before = namesOnDisk(disk.folder() + "/Panels");
    // Names, paths and file contents are recorded separately, since a rollback could restore one
    // of them and forget another.
    const std::vector<std::string> namesBefore = disk.panelNames();
    std::vector<std::string> pathsBefore;
    for (const auto& panel : project.panels()) pathsBefore.push_back(panel->currentFilePath());

    // The plan reverses the order: A to E, B to D, C to C, D to B, E to A. The third panel keeps
    // its name but still goes through the temporary pass, and that is where the run fails.
    QRenameFastPanelsProgressBarThread thread(&workspace, uuids, {"E", "D", "C", "B", "A"});
    std::vector<std::vector<std::string>> namesAtProgress;
    QObject::connect(
        &thread, &QProgressBarThread::updateProgress, &thread,
        [&](int) { namesAtProgress.push_back(disk.panelNames()); }, Qt::DirectConnection);
    runWithDialog(thread, "Rename Panels...");
    EXPECT_FALSE(thread.succeeded());
    EXPECT_NE(thread.messages().toStdString().find("Error occurred renaming Panel file to disk."), std::string::npos)
        << thread.messages().toStdString();
    ASSERT_GE(namesAtProgress.size(), 2u);
    // Taken after the second rename: two panels carry temporary names and the third is untouched,
    // so there is something to put back.
    EXPECT_EQ(namesAtProgress[1], (std::vector<std::string>{"E_temp", "D_temp", "C", "D", "E"}));
    EXPECT_EQ(disk.panelNames(), namesBefore);
    std::vector<std::string> pathsAfter;
    for (const auto& panel : project.panels()) pathsAfter.push_back(panel->currentFilePath());
    EXPECT_EQ(pathsAfter, pathsBefore);
    // Comparing the whole map also catches leftovers, since a stray file under a temporary name
    // would be an additional key.
    EXPECT_EQ(namesOnDisk(disk.folder() + "/Panels"), before);
}

TEST_F(ImportRenameTest, APlanGivingTwoPanelsOneNameRenamesNothing) {
    disk.addPanel("C", true, 3);
    const std::vector<std::string> uuids = disk.panelUuids();
    const auto before = namesOnDisk(disk.folder() + "/Panels");
    struct Case {
        const char* what;
        // The two lists pair up by position. In the second case A is to be called C, a name held
        // by a panel that is not in the plan, so checking the plan against itself would not find
        // the clash.
        std::vector<std::string> uuids, names;
    } cases[] = {
        {"two planned panels", {uuids[0], uuids[1]}, {"X", "X"}},
        {"onto a panel left alone", {uuids[0]}, {"C"}},
    };
    // A refused plan changes nothing, so the cases can share one project and the same earlier
    // snapshot.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QRenameFastPanelsProgressBarThread thread(&workspace, c.uuids, c.names);
        ProgressLog log(thread);
        runWithDialog(thread, "Rename Panels...");
        EXPECT_FALSE(thread.succeeded());
        // No progress value at all means the plan is refused before the first panel gets a
        // temporary name.
        EXPECT_TRUE(log.values.empty());
        EXPECT_EQ(disk.panelNames(), (std::vector<std::string>{"A", "B", "C"}));
        EXPECT_EQ(namesOnDisk(disk.folder() + "/Panels"), before);
    }
}

TEST_F(ImportRenameTest, AFolderThatCannotBeWrittenRenamesNothing) {
    ReadOnlyPanelFolder readOnly(project);
    // Where the folder stays writable the rename could simply succeed, so the test is skipped
    // rather than failed.
    if (!readOnly.active()) GTEST_SKIP() << "no way to make the panel folder read-only here";
    const std::vector<std::string> uuids = disk.panelUuids();
    QRenameFastPanelsProgressBarThread thread(&workspace, uuids, {"C", "D"});
    runWithDialog(thread, "Rename Panels...");
    EXPECT_FALSE(thread.succeeded());
    EXPECT_FALSE(thread.messages().isEmpty());
    EXPECT_EQ(disk.panelNames(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(ImportRenameTest, ImportedPanelsAreAddedAndSavedAfterTheLast) {
    TestProject other;
    const std::string p1 = other.addPanel("P1", true, 5)->currentFilePath();
    const std::string p2 = other.addPanel("P2", true, 6)->currentFilePath();
    QImportPanelsProgressBarThread thread(&workspace, {p1, p2});
    ProgressLog log(thread);
    runWithDialog(thread, "Import Panels...");
    EXPECT_TRUE(thread.success()) << thread.errorText();
    // One value after each file: 1 of 2 gives 50 and 2 of 2 gives 100.
    EXPECT_EQ(log.values, (std::vector<int>{50, 100}));
    ASSERT_EQ(thread.createdPanels().size(), 2u);
    // Each is named after its file.
    EXPECT_EQ(disk.panelNames(), (std::vector<std::string>{"A", "B", "P1", "P2"}));
    EXPECT_EQ(workspace.merged, (std::vector<std::string>{"P1", "P2"}));
    // The import runs on its own thread, but previews must be made on the GUI thread, so this
    // count has to stay at zero.
    EXPECT_EQ(workspace.previewsOffGuiThread, 0);
    const std::string a = thread.createdPanels()[0]->currentFilePath();
    const std::string b = thread.createdPanels()[1]->currentFilePath();
    EXPECT_NE(a, b);
    for (const std::string& path : {a, b}) {
        // Compares the folders themselves and not their spelling, so a different way of writing
        // the same path does not matter.
        EXPECT_TRUE(fs::equivalent(fs::path(path).parent_path(), disk.folder() + "/Panels")) << path;
        EXPECT_TRUE(fs::is_regular_file(path));
    }
    EXPECT_FALSE(thread.createdPanels()[0]->changedSinceSave());
    // The source files are left as they were.
    EXPECT_TRUE(fs::is_regular_file(p1));
}

// A panel file without a preview imports; the note that it has none stays
// in the run's text, which a later failure shows whole.
TEST_F(ImportRenameTest, APanelFileWithoutAPreviewImportsAndItsNoteStaysInTheRunsText) {
    TestProject other;
    Panel bare("Bare", 64, 48, nullptr);
    const std::string path = other.folder() + "/bare.qmn";
    // saveAs returns the error text, which is empty on success.
    ASSERT_EQ(bare.saveAs("Bare", path, false, false), "");
    const std::string gone = other.folder() + "/gone.qmn";
    // The second path names a file that is never created. Its failure ends the run, so the text
    // gathered up to then can be read.
    QImportPanelsProgressBarThread thread(&workspace, {path, gone});
    runWithDialog(thread, "Import Panels...");
    EXPECT_FALSE(thread.success());
    // The panel is called "bare" after its file, not "Bare" as it was saved.
    EXPECT_EQ(disk.panelNames(), (std::vector<std::string>{"A", "B", "bare"}));
    EXPECT_EQ(thread.errorText(),
              "Panel failed to load:\n  Panel File Preview does not exist.\nPanel File does not exist \"" + gone +
                  "\".\n");
}

TEST_F(ImportRenameTest, AnImportedPanelWhoseNameIsTakenGetsTheNextFreeNumber) {
    TestProject other;
    const std::string a = other.addPanel("A", true, 5)->currentFilePath();
    QImportPanelsProgressBarThread first(&workspace, {a});
    runWithDialog(first, "Import Panels...");
    // The first import found A taken and used A_1. Now both are taken, so the same file becomes
    // A_2.
    QImportPanelsProgressBarThread second(&workspace, {a});
    runWithDialog(second, "Import Panels...");
    EXPECT_TRUE(second.success()) << second.errorText();
    EXPECT_EQ(disk.panelNames(), (std::vector<std::string>{"A", "B", "A_1", "A_2"}));
}

// A panel file that fails to load ends the import: the panels before it
// stay, later files are not touched.
TEST_F(ImportRenameTest, ADamagedFileEndsTheImportAndThePanelsBeforeItStay) {
    TestProject other;
    const std::string good = other.addPanel("P1", true, 5)->currentFilePath();
    const std::string bad = disk.folder() + "/broken.qmn";
    std::ofstream(bad) << "not a panel file";
    const std::string after = other.addPanel("P2", true, 6)->currentFilePath();
    QImportPanelsProgressBarThread thread(&workspace, {good, bad, after});
    ProgressLog log(thread);
    runWithDialog(thread, "Import Panels...");
    EXPECT_FALSE(thread.success());
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the text and leaves the loader's own message open.
    EXPECT_EQ(thread.errorText().rfind("Panel failed to load:\n  ", 0), 0u) << thread.errorText();
    // One of three files done gives 100 / 3 = 33 in whole numbers. The damaged file and the one
    // after it report nothing.
    EXPECT_EQ(log.values, (std::vector<int>{33}));
    ASSERT_EQ(thread.createdPanels().size(), 1u);
    EXPECT_EQ(disk.panelNames(), (std::vector<std::string>{"A", "B", "P1"}));
    for (const auto& panel : thread.createdPanels()) EXPECT_TRUE(fs::is_regular_file(panel->currentFilePath()));
}

} // namespace
