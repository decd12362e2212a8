// The project threads on real project folders: what they write, the
// progress they report, the requests they make of the GUI thread, and
// what a failure leaves behind.
#include "Canvas.h"
#include "FakeFileAccessUtils.h"
#include "Panel.h"
#include "PanelSaveLoop.h"
#include "ProgressTestSupport.h"
#include "Project.h"
#include "QFileAccessUtils.h"
#include "QOpenProjectProgressBarThread.h"
#include "QSaveAllAsProgressBarThread.h"
#include "QSaveAllProgressBarThread.h"
#include "QSaveMergePanelsProgressBarThread.h"
#include "QSavePanelsProgressBarThread.h"
#include "TestProject.h"
#include <QDir>
#include <QFile>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace progresstest;
namespace fs = std::filesystem;

namespace {

// A panel as it stands in its file.
std::unique_ptr<Panel> reread(const std::string& path) {
    // Reads into a new Panel, so the checks see what is on disk and not what a panel in memory
    // still holds. The result is null when the header or the canvas does not load; the error text
    // is dropped.
    auto panel = std::make_unique<Panel>();
    panel->setCurrentFilePath(path);
    std::string error;
    if (!panel->loadHeader(error) || !panel->loadCanvas(error)) return nullptr;
    return panel;
}

// Each test starts from a saved project with the panels Shot 1 to Shot 3, at indices 0 to 2, and
// with nothing marked as changed.
struct ProjectThreadsTest : ProgressProjectTest {

    void SetUp() override {
        for (int i = 0; i < 3; ++i) disk.addPanel("Shot " + std::to_string(i + 1), true, uint8_t(i + 1));
        disk.save();
        // Cleared by hand so that only what a test changes afterwards counts as unsaved; the
        // expected progress steps depend on it.
        project.setChangedSinceSave(false);
        for (auto& panel : project.panels()) panel->setChangedSinceSave(false);
    }
    // The file access is set for the whole program. One test installs a fake that refuses, which
    // the tests after it would otherwise inherit.
    void TearDown() override { setProgramFileAccess(nullptr); }

    // Paints the panel so its file changes, and marks it changed.
    void touch(Panel& panel, uint8_t seed) {
        // The tests read the seed back at pixel (1, 1) of layer 0, so a different seed for each
        // panel shows that each file got its own panel's picture.
        TestProject::fill(*panel.canvas(true), 0, 0, 0, 4, 4, seed, seed, seed);
        panel.setChangedSinceSave(true);
    }
};

TEST_F(ProjectThreadsTest, SaveAllWritesChangedPanelsAndReportsEach) {
    for (int i = 0; i < 3; ++i) touch(*project.panel(uint64_t(i)), uint8_t(90 + i));
    const std::string projectBefore = quilltest::fileBytes(disk.path());
    QSaveAllProgressBarThread thread(&workspace);
    ProgressLog log(thread);
    runWithDialog(thread, "Save All...");
    EXPECT_TRUE(thread.succeeded());
    EXPECT_TRUE(thread.messages().isEmpty()) << thread.messages().toStdString();
    // Three changed panels make three steps, cut down to whole percents: 2 of 3 is 66, not 67 as
    // rounding would give. The unchanged project adds no step.
    EXPECT_EQ(log.values, (std::vector<int>{33, 66, 100}));
    // Previews were asked for on the GUI thread, one per panel.
    EXPECT_EQ(workspace.previewed.size(), 3u);
    EXPECT_EQ(workspace.previewsOffGuiThread, 0);
    EXPECT_EQ(workspace.semaphore.available(), 1);
    EXPECT_EQ(quilltest::fileBytes(disk.path()), projectBefore); // unchanged project, not written
    for (int i = 0; i < 3; ++i) {
        std::shared_ptr<Panel> panel = project.panel(uint64_t(i));
        EXPECT_FALSE(panel->changedSinceSave());
        auto back = reread(panel->currentFilePath());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->canvas(false)->getLayer(0)->getPixel(1, 1, false, false)[0], 90 + i);
    }
}

// With no panel changed, the project file is the only step, so the progress goes straight to 100
// and no preview is asked for.
TEST_F(ProjectThreadsTest, SaveAllOfOnlyTheProjectWritesItAndRemembersIt) {
    project.setNamingScheme("Changed scheme");
    project.setChangedSinceSave(true);
    QSaveAllProgressBarThread thread(&workspace);
    ProgressLog log(thread);
    runWithDialog(thread, "Save All...");
    EXPECT_TRUE(thread.succeeded());
    EXPECT_EQ(log.values, (std::vector<int>{100}));
    EXPECT_TRUE(workspace.previewed.empty());
    EXPECT_EQ(workspace.recentFiles, (std::vector<std::string>{disk.path()}));
    EXPECT_FALSE(workspace.recentOffGuiThread);
    // A second Project loaded from the file proves that the new scheme was written; the one in
    // memory would show it either way.
    Project back;
    back.setCurrentFilePath(disk.path());
    std::string error;
    ASSERT_TRUE(back.load(error, nullptr)) << error;
    EXPECT_EQ(back.namingScheme(), "Changed scheme");
}

// One panel's file cannot be replaced (a folder stands at its path): the
// failure names it, its old state stays, the others and the project are
// written.
TEST_F(ProjectThreadsTest, SaveAllFailureNamesThePanelAndKeepsTheRest) {
    std::shared_ptr<Panel> bad = project.panel(uint64_t(1));
    const std::string badPath = disk.folder() + "/Panels/Blocked.qmn";
    // The subfolder keeps the obstacle from being empty, so a plain delete cannot remove it and
    // make way for the panel's file.
    fs::create_directories(badPath + "/inside");
    bad->setCurrentFilePath(badPath);
    for (int i = 0; i < 3; ++i) touch(*project.panel(uint64_t(i)), uint8_t(120 + i));
    project.setNamingScheme("After failure");
    project.setChangedSinceSave(true);
    QSaveAllProgressBarThread thread(&workspace);
    ProgressLog log(thread);
    runWithDialog(thread, "Save All...");
    EXPECT_FALSE(thread.succeeded());
    EXPECT_TRUE(thread.messages().startsWith("Panel \"Shot 2\" could not be saved:\n"))
        << thread.messages().toStdString();
    // Three panels and the project make four steps of 25. The panel that fails still counts as
    // one, so the progress reaches 100.
    EXPECT_EQ(log.values, (std::vector<int>{25, 50, 75, 100}));
    EXPECT_TRUE(fs::is_directory(badPath + "/inside"));
    // The failed panel stays marked, so its work still counts as unsaved.
    EXPECT_TRUE(bad->changedSinceSave());
    for (int i : {0, 2}) {
        auto back = reread(project.panel(uint64_t(i))->currentFilePath());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->canvas(false)->getLayer(0)->getPixel(1, 1, false, false)[0], 120 + i);
    }
    // The only file beside the panels is the failed save's own, kept so the
    // work is not lost, and the message says where it is.
    for (const auto& entry : fs::directory_iterator(disk.folder() + "/Panels"))
        if (entry.is_regular_file()) {
            // The kept file is Blocked.qmn.temp, whose extension is .temp, so it needs the second
            // condition. The blocking folder itself is no regular file and is skipped.
            EXPECT_TRUE(entry.path().extension() == ".qmn" || entry.path() == badPath + ".temp") << entry.path();
        }
    EXPECT_TRUE(thread.messages().contains(QString::fromStdString(badPath + ".temp")));
}

// A refusal is not treated as a failure: the thread succeeds without a message. What shows that
// nothing was saved is the unchanged panel file, the project still marked as changed and the empty
// list of recent files.
TEST_F(ProjectThreadsTest, RefusedFolderAccessSavesNothing) {
    auto files = std::make_shared<FakeFileAccessUtils>();
    files->grantAccess = false;
    setProgramFileAccess(files);
    touch(*project.panel(uint64_t(0)), 7);
    project.setChangedSinceSave(true);
    const std::string panelBefore = quilltest::fileBytes(project.panel(uint64_t(0))->currentFilePath());
    QSaveAllProgressBarThread thread(&workspace);
    runWithDialog(thread, "Save All...");
    EXPECT_TRUE(thread.succeeded());
    EXPECT_TRUE(thread.messages().isEmpty());
    EXPECT_EQ(quilltest::fileBytes(project.panel(uint64_t(0))->currentFilePath()), panelBefore);
    EXPECT_TRUE(project.changedSinceSave());
    EXPECT_TRUE(workspace.recentFiles.empty());
}

// Replacement goes byte by byte: in the fourth case a space and the two UTF-8 bytes of one letter
// become three underscores. In a name of two dots both are replaced, so it cannot point to the
// parent folder. An empty name stays empty.
TEST(PanelFileNames, LegalFileName) {
    const std::pair<std::string, std::string> cases[] = {
        {"Shot 1/A", "Shot_1_A"}, {"a(b)+c-d=e", "a(b)+c-d=e"}, {"..", "__"}, {"Szene \xc3\xa9", "Szene___"}, {"", ""},
    };
    for (const auto& [name, legal] : cases) EXPECT_EQ(PanelSaveLoop::legalFileName(name), legal) << name;
    EXPECT_EQ(PanelSaveLoop::legalFileName(std::string(200000, 'x')).size(), 100000u);
}

TEST_F(ProjectThreadsTest, SavePanelsNamesNewFilesAfterThePanels) {
    std::shared_ptr<Panel> fresh = disk.addPanel("Shot 1/A", false, 9);
    // An empty path stands for a panel without a file, so the save has to choose one.
    fresh->setCurrentFilePath(std::string());
    fresh->setChangedSinceSave(true);
    // Same legal name: must get a file of its own.
    std::shared_ptr<Panel> twin = disk.addPanel("Shot 1_A", false, 10);
    twin->setCurrentFilePath(std::string());
    twin->setChangedSinceSave(true);
    touch(*project.panel(uint64_t(0)), 44);
    // Five uuids but three steps: the unknown one and the unchanged panel at index 1 are passed
    // over without an error. The order matters, since the first of the two new panels takes the
    // plain file name and the second gets _1 added.
    QSavePanelsProgressBarThread thread(&workspace,
                                        {fresh->uuid(), "no such uuid", twin->uuid(),
                                         project.panel(uint64_t(0))->uuid(), project.panel(uint64_t(1))->uuid()});
    ProgressLog log(thread);
    runWithDialog(thread, "Save Panels...");
    EXPECT_TRUE(thread.succeeded()) << thread.messages().toStdString();
    EXPECT_EQ(log.values, (std::vector<int>{33, 66, 100}));
    EXPECT_EQ(fresh->currentFilePath(), disk.folder() + "/Panels/Shot_1_A.qmn");
    EXPECT_EQ(twin->currentFilePath(), disk.folder() + "/Panels/Shot_1_A_1.qmn");
    auto back = reread(fresh->currentFilePath());
    ASSERT_TRUE(back);
    // Only the file name is reduced to legal characters; the panel keeps its name with the slash.
    EXPECT_EQ(back->name(), "Shot 1/A");
    EXPECT_EQ(reread(twin->currentFilePath())->name(), "Shot 1_A");
}

TEST_F(ProjectThreadsTest, SaveAllAsCopiesTheWholeProject) {
    disk.addPanel("Shot 4", true, 4);
    disk.save();
    // Waste bin, default panel and an assets tree in the old folder.
    fs::create_directories(disk.folder() + "/Panels/WasteBin/sub");
    std::ofstream(disk.folder() + "/Panels/WasteBin/sub/old.qmn") << "waste";
    std::ofstream(disk.folder() + "/" + project.defaultPanelFilePath()) << "default";
    fs::create_directories(disk.folder() + "/" + project.localAssetsFilePath() + "/audio");
    std::ofstream(disk.folder() + "/" + project.localAssetsFilePath() + "/audio/a.wav") << "new";
    quilltest::TempDir target("saveas");
    // An existing target folder keeps a file the copies would bring again.
    fs::create_directories(target.path() + "/Copy/" + project.localAssetsFilePath() + "/audio");
    // The old folder's file says "new" and this one says "kept", so the text found at the end
    // tells whether the copy overwrote it.
    std::ofstream(target.path() + "/Copy/" + project.localAssetsFilePath() + "/audio/a.wav") << "kept";

    QSaveAllAsProgressBarThread thread(&workspace, QString::fromStdString(target.path()), "Copy");
    ProgressLog log(thread);
    runWithDialog(thread, "Save All As...");
    EXPECT_TRUE(thread.succeeded()) << thread.messages().toStdString();
    // Four panels and the project file are five steps of 20. The waste bin, the default panel and
    // the assets are copied without steps of their own.
    EXPECT_EQ(log.values, (std::vector<int>{20, 40, 60, 80, 100}));
    const std::string root = target.path() + "/Copy";
    // After the save the open project works on the copy: its own path and those of its panels
    // point into the new folder.
    EXPECT_EQ(project.currentFilePath(), root + "/Copy.qmz");
    EXPECT_TRUE(fs::is_regular_file(root + "/Copy.qmz"));
    for (int i = 1; i <= 4; ++i) {
        const std::string file = root + "/Panels/Shot_" + std::to_string(i) + ".qmn";
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
        EXPECT_EQ(project.panel(uint64_t(i - 1))->currentFilePath(), file);
    }
    EXPECT_EQ(quilltest::fileBytes(root + "/Panels/WasteBin/sub/old.qmn"), "waste");
    EXPECT_EQ(quilltest::fileBytes(root + "/" + project.defaultPanelFilePath()), "default");
    EXPECT_EQ(quilltest::fileBytes(root + "/" + project.localAssetsFilePath() + "/audio/a.wav"), "kept");
    // The copy opens with its four panels.
    Project back;
    back.setCurrentFilePath(root + "/Copy.qmz");
    std::string error;
    ASSERT_TRUE(back.load(error, nullptr)) << error;
    EXPECT_EQ(back.panelCount(), 4u);
}

// A project file written without panels that no other message names is a
// failed save, whichever save wrote it: it says how many and which, and
// what to do, and the project stays changed.
namespace {
// Takes the common base class, so it serves Save All and Save All As alike. The names are looked
// for with their quotes, so that Shot 1 would not be found inside Shot 10, and count is the first
// number of a text such as "3 of 3 panels".
void expectUnlistedPanelsFailure(const QProjectProgressBarThread& thread, const Project& project,
                                 const std::string& count, const std::vector<std::string>& names) {
    const std::string said = thread.messages().toStdString();
    EXPECT_FALSE(thread.succeeded()) << said;
    EXPECT_NE(said.find(count + " of " + std::to_string(project.panelCount()) + " panels"), std::string::npos) << said;
    for (const std::string& name : names) EXPECT_NE(said.find("\"" + name + "\""), std::string::npos) << said;
    EXPECT_NE(said.find("Save As..."), std::string::npos) << said;
    EXPECT_TRUE(project.changedSinceSave());
}
} // namespace

TEST_F(ProjectThreadsTest, SaveAllAsUnderANameWithASeparatorSaysItFailed) {
    quilltest::TempDir target("saveas");
    QSaveAllAsProgressBarThread thread(&workspace, QString::fromStdString(target.path()), "Ep 1/2");
    runWithDialog(thread, "Save All As...");
    expectUnlistedPanelsFailure(thread, project, "3", {"Shot 1", "Shot 2", "Shot 3"});
}

TEST_F(ProjectThreadsTest, SaveAllOfAPanelFiledInAnotherFolderSaysItFailed) {
    quilltest::TempDir other("other");
    std::shared_ptr<Panel> moved = project.panel(uint64_t(1));
    const std::string outside = other.path() + "/Shot_2.qmn";
    // The file is copied, not just renamed in memory, so it exists at the path the panel gets;
    // what sets this panel apart is its folder alone.
    fs::copy_file(moved->currentFilePath(), outside);
    moved->setCurrentFilePath(outside);
    // Only the project is marked, so no panel is due to be written.
    project.setChangedSinceSave(true);
    QSaveAllProgressBarThread thread(&workspace);
    runWithDialog(thread, "Save All...");
    expectUnlistedPanelsFailure(thread, project, "1", {"Shot 2"});
    // Shot 1 lies in the project's own folder, so the message must not name it.
    EXPECT_EQ(thread.messages().count("Shot 1"), 0) << thread.messages().toStdString();
}

TEST_F(ProjectThreadsTest, MergedPanelsGetFreeNames) {
    disk.addPanel("P1", true, 5);
    disk.addPanel("P1_1", true, 6);
    disk.save();
    TestProject other;
    other.addPanel("P1", true, 7);
    other.addPanel("P2", true, 8);
    other.save();
    const uint64_t before = project.panelCount();
    // Taken before the merge and compared with the uuids after it: an imported panel must get a
    // new one.
    const std::vector<std::string> importedUuids = other.panelUuids();
    QSaveMergePanelsProgressBarThread thread(&workspace, &other.project());
    ProgressLog log(thread);
    runWithDialog(thread, "Save Merged Panels...");
    EXPECT_EQ(log.values, (std::vector<int>{50, 100}));
    ASSERT_EQ(project.panelCount(), before + 2);
    std::shared_ptr<Panel> first = project.panel(before);
    std::shared_ptr<Panel> second = project.panel(before + 1);
    // P1 and P1_1 are both in use here, so the next free name is P1_2; P2 meets no namesake and
    // stays as it is.
    EXPECT_EQ(first->name(), "P1_2");
    EXPECT_EQ(second->name(), "P2");
    EXPECT_EQ(thread.errorText(), "Imported Panel \"P1\" has been renamed \"P1_2\".\n");
    for (const auto& panel : {first, second}) {
        EXPECT_EQ(PanelSaveLoop::folderOf(panel->currentFilePath()), disk.folder() + "/Panels");
        auto back = reread(panel->currentFilePath());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->uuid(), panel->uuid());
        EXPECT_EQ(std::count(importedUuids.begin(), importedUuids.end(), panel->uuid()), 0);
    }
}

// A panel of the other project whose file no longer reads is named and
// left behind; it does not arrive as an empty panel saved over nothing.
TEST_F(ProjectThreadsTest, AMergedPanelThatDoesNotLoadIsNamedAndLeftBehind) {
    TestProject other;
    other.addPanel("P1", true, 7);
    const std::string damaged = other.addPanel("P2", true, 8)->currentFilePath();
    other.save();
    Project imported;
    imported.setCurrentFilePath(other.path());
    std::string error;
    ASSERT_TRUE(imported.load(error, nullptr)) << error;
    ASSERT_EQ(imported.panelCount(), 2u);
    // The canvas must still be unread. Were it in memory already, damaging the file would not
    // reach the merge and the test would prove nothing.
    ASSERT_FALSE(imported.panel(1)->canvasLoaded());
    std::ofstream(damaged, std::ios::binary | std::ios::trunc) << "not a panel file";
    const uint64_t before = project.panelCount();
    QSaveMergePanelsProgressBarThread thread(&workspace, &imported);
    runWithDialog(thread, "Save Merged Panels...");
    EXPECT_FALSE(thread.succeeded());
    // rfind from position 0 matches only at the very start, so more text may follow the panel's
    // name.
    EXPECT_EQ(thread.errorText().rfind("Panel failed to load:\n  P2\n", 0), 0u) << thread.errorText();
    ASSERT_EQ(project.panelCount(), before + 1);
    EXPECT_EQ(project.panel(before)->name(), "P1");
    auto back = reread(project.panel(before)->currentFilePath());
    ASSERT_TRUE(back);
    // 7 * 40 is 280, which wraps to 24 in a byte; without the cast the comparison would be with
    // 280 and fail.
    EXPECT_EQ(back->canvas(false)->getLayer(0)->getPixel(3, 3, false, false)[0], uint8_t(7 * 40));
}

TEST_F(ProjectThreadsTest, MergingAnEmptyProjectChangesNothing) {
    Project empty;
    const uint64_t before = project.panelCount();
    QSaveMergePanelsProgressBarThread thread(&workspace, &empty);
    runWithDialog(thread, "Save Merged Panels...");
    EXPECT_EQ(thread.errorText(), "Imported project contains no panels!");
    EXPECT_EQ(project.panelCount(), before);
}

TEST_F(ProjectThreadsTest, OpenProjectHandsTheLoadedProjectOver) {
    QOpenProjectProgressBarThread thread(&workspace, disk.path());
    runWithDialog(thread, "Open Project...");
    EXPECT_TRUE(thread.succeeded());
    ASSERT_TRUE(workspace.opened);
    EXPECT_EQ(workspace.opened->panelCount(), 3u);
    EXPECT_EQ(workspace.opened->currentFilePath(), disk.path());

    // The workspace still holds the project from the first open. The failed open replaces it in
    // openProjectSlot and then drops the result, which is why opened is null below.
    QOpenProjectProgressBarThread missing(&workspace, disk.folder() + "/Nothing.qmz");
    runWithDialog(missing, "Open Project...");
    EXPECT_FALSE(missing.succeeded());
    EXPECT_FALSE(workspace.opened);
    EXPECT_FALSE(workspace.openError.empty());
}

} // namespace
