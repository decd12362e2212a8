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
#include <gtest/gtest.h>

using namespace progresstest;
namespace fs = std::filesystem;

namespace {

struct ImportRenameTest : ProgressProjectTest {

    void SetUp() override {
        disk.addPanel("A", true, 1);
        disk.addPanel("B", true, 2);
        disk.save();
    }
};

TEST_F(ImportRenameTest, RenameSwapsNamesThroughTemporaryOnes) {
    const std::vector<std::string> uuids = disk.panelUuids();
    QRenameFastPanelsProgressBarThread thread(&workspace, {uuids[0], "gone", uuids[1]}, {"B", "X", "A"});
    std::vector<std::vector<std::string>> namesAtProgress;
    std::vector<int> values;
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
    ASSERT_EQ(namesAtProgress.size(), 4u);
    EXPECT_EQ(namesAtProgress[1], (std::vector<std::string>{"B_temp", "A_temp"}));
    // The missing uuid counts as a step of each pass.
    EXPECT_EQ(values, (std::vector<int>{0, 50, 75, 125}));
    for (const auto& panel : project.panels()) {
        EXPECT_EQ(fs::path(panel->currentFilePath()).stem(), panel->name());
        EXPECT_TRUE(fs::is_regular_file(panel->currentFilePath()));
    }
}

TEST_F(ImportRenameTest, RenameFailureStillRunsBothPasses) {
    ReadOnlyPanelFolder readOnly(project);
    if (!readOnly.active()) GTEST_SKIP() << "no way to make the panel folder read-only here";
    const std::vector<std::string> uuids = disk.panelUuids();
    QRenameFastPanelsProgressBarThread thread(&workspace, uuids, {"C", "D"});
    ProgressLog log(thread);
    runWithDialog(thread, "Rename Panels...");
    EXPECT_FALSE(thread.succeeded());
    EXPECT_FALSE(thread.messages().isEmpty());
    EXPECT_EQ(log.values.size(), 4u);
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
    EXPECT_EQ(log.values, (std::vector<int>{50, 100}));
    ASSERT_EQ(thread.createdPanels().size(), 2u);
    EXPECT_EQ(disk.panelNames(), (std::vector<std::string>{"A", "B", "TEMP", "TEMP"}));
    EXPECT_EQ(workspace.merged, (std::vector<std::string>{"TEMP", "TEMP"}));
    EXPECT_EQ(workspace.previewsOffGuiThread, 0);
    const std::string a = thread.createdPanels()[0]->currentFilePath();
    const std::string b = thread.createdPanels()[1]->currentFilePath();
    EXPECT_NE(a, b);
    for (const std::string& path : {a, b}) {
        EXPECT_TRUE(fs::equivalent(fs::path(path).parent_path(), disk.folder() + "/Panels")) << path;
        EXPECT_TRUE(fs::is_regular_file(path));
    }
    EXPECT_FALSE(thread.createdPanels()[0]->changedSinceSave());
    // The source files are left as they were.
    EXPECT_TRUE(fs::is_regular_file(p1));
}

TEST_F(ImportRenameTest, AFileThatFailsToLoadEndsTheImport) {
    TestProject other;
    const std::string good = other.addPanel("P1", true, 5)->currentFilePath();
    const std::string bad = disk.folder() + "/broken.qmn";
    std::ofstream(bad) << "not a panel file";
    const std::string never = other.addPanel("P2", true, 6)->currentFilePath();
    QImportPanelsProgressBarThread thread(&workspace, {good, bad, never});
    ProgressLog log(thread);
    runWithDialog(thread, "Import Panels...");
    EXPECT_FALSE(thread.success());
    EXPECT_EQ(thread.errorText().rfind("Panel failed to load:\n  ", 0), 0u) << thread.errorText();
    EXPECT_EQ(log.values, (std::vector<int>{33}));
    ASSERT_EQ(thread.createdPanels().size(), 1u);
    EXPECT_EQ(project.panelCount(), 3u); // the panel before the failure stays
}

} // namespace
