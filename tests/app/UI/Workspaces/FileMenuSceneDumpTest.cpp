// The File menu's scene dump entries on a real workspace: the save and open
// dialogs they ask, the dump written and read into another panel outside
// the history, and failures shown in a box that leave the stage as it was.
#include "../core/LogCapture.h"
#include "AssetsDirectory.h"
#include "MenuTestSupport.h"
#include "Stage.h"
#include "StageEntryLight.h"
#include "StageEntryNull.h"
#include "UI/Workspaces/QWorkspaceFileMenu.h"
#include "WriteFailures.h"
#include <QSettings>
#include "G3D/System.h"
#include "QMutexPlus.h"
#include "Shellkit.h"
#include "TempDir.h"
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using menutest::MenuWorkspace;
using MenuId = QWorkspaceMenuBar::MenuId;

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct FileMenuSceneDumpTest : ::testing::Test {
    MenuWorkspace w;
    QWorkspaceFileMenu& file() { return w.menu<QWorkspaceFileMenu>(MenuId::File); }
    // A project whose first panel's stage holds the light "Lamp" under the
    // group "Rig", shown in the stage view, and an empty second panel.
    void project() {
        ASSERT_TRUE(w.newProject());
        first = w.workspace->panel();
        second = std::make_shared<Panel>("Second", 64, 48, w.app.project()->defaults());
        ASSERT_TRUE(w.workspace->addPanel(second, first, false, false, false, true));
        Stage* s = first->stage(true);
        auto rig = std::make_shared<StageEntryNull>("Rig");
        rig->setTranslation(G3D::Vector3(0, 2, 0));
        s->addEntryToRoot(rig);
        auto lamp = std::make_shared<StageEntryLight>("Lamp");
        lamp->setTranslation(G3D::Vector3(1, 0, 0));
        s->addEntryToParent(rig, lamp);
        show(first);
    }
    void show(const std::shared_ptr<Panel>& panel) {
        w.workspace->setPanel(panel, false, false, false, false);
        w.workspace->setViewportMode(2, true);
        Stage* s = panel->stage(true);
        if (!s->scene()) s->addStagetoLumenbaseScene();
    }
    std::shared_ptr<Panel> first;
    std::shared_ptr<Panel> second;
};

// The import edits the stage itself: no history entry, the panel marked
// for the next save, the dump's folder searched from then on beside the
// program's own data folder, and the stage's references and textures loaded.
TEST_F(FileMenuSceneDumpTest, ExportThenImportIntoAnotherPanelLeavesTheHistoryAlone) {
    project();
    ASSERT_TRUE(w.workspace->buildGLWidgets()) << "no stage context";
    const std::string scene = w.dir.path() + "/rig.any";
    w.files->answers.push_back({scene});
    w.takeEvents();
    file().setFileExportLumenbaseSceneAction();
    EXPECT_EQ(w.takeEvents(), std::vector<std::string>{"MenuFile:File=ExportLumenbaseScene"});
    ASSERT_FALSE(w.files->calls.empty());
    EXPECT_EQ(w.files->calls.back().title, "Save Lumenbase Scene Dump:");
    EXPECT_EQ(w.files->calls.back().types, (std::map<std::string, std::string>{{"any", "Lumenbase"}}));
    ASSERT_TRUE(std::filesystem::exists(scene));
    EXPECT_TRUE(std::filesystem::is_directory(w.dir.path() + "/rig"));
    EXPECT_EQ(QSettings().value("UI/FileDialogPaths/exportLumenbaseScene").toString().toStdString(),
              w.dir.path() + "/");

    quilltest::TempDir programData("programdata");
    std::ofstream(programData.path() + "/program-only.txt") << "x";
    std::ofstream(w.dir.path() + "/rig/dump-only.txt") << "x";
    G3D::System::setAppDataDir(programData.path());
    show(second);
    second->setChangedSinceSave(false);
    const size_t libraries = w.app.project()->externalAssetsFilePaths().size();
    const size_t steps = w.workspace->undoQueue().size();
    w.files->answers.push_back({scene});
    std::ostringstream errs;
    std::ostream* savedErr = Shellkit::err;
    Shellkit::err = &errs;
    {
        LogCapture log;
        file().setFileImportLumenbaseSceneAction();
        EXPECT_TRUE(log.has("materialTextureToLoadCount ")) << log.text();
    }
    Shellkit::err = savedErr;
    EXPECT_NE(errs.str().find("+ DataDirectory: " + w.dir.path() + "/rig\n"), std::string::npos) << errs.str();
    EXPECT_EQ(w.takeEvents(), std::vector<std::string>{"MenuFile:File=ImportLumenbaseScene"});
    EXPECT_EQ(w.files->calls.back().title, "Lumenbase 'Any' File:");
    Stage* s = second->stage(true);
    std::shared_ptr<StageEntry> lamp = s->stageEntryFromlabel("Lamp", false);
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(lamp->parent(), nullptr);
    EXPECT_EQ(lamp->parent()->label(), "Rig");
    EXPECT_EQ(lamp->type(), StageEntryTypeLight);
    ASSERT_EQ(w.app.project()->externalAssetsFilePaths().size(), libraries + 1);
    EXPECT_EQ(w.app.project()->externalAssetsFilePaths().back()->path, w.dir.path() + "/rig");
    EXPECT_EQ(w.workspace->undoQueue().size(), steps);
    EXPECT_TRUE(second->changedSinceSave());
    EXPECT_EQ(G3D::System::findDataFile("dump-only.txt", false), w.dir.path() + "/rig/dump-only.txt");
    EXPECT_EQ(G3D::System::findDataFile("program-only.txt", false), programData.path() + "/program-only.txt");
    G3D::System::setAppDataDir("");
}

// After the save dialog, chosen or cancelled, pending events run once with
// the workspace's command lock released, and the lock is held again after.
TEST_F(FileMenuSceneDumpTest, ExportRunsPendingEventsOnceWithoutTheCommandLock) {
    project();
    ASSERT_TRUE(w.workspace->buildGLWidgets()) << "no stage context";
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen);
        w.files->answers.push_back({chosen ? w.dir.path() + "/rig.any" : std::string()});
        QMutexPlus& lock = w.workspace->commandMutex();
        lock.lock();
        int ran = 0;
        bool heldMeanwhile = true;
        QTimer::singleShot(0, w.workspace, [&] {
            ++ran;
            heldMeanwhile = lock.isLocked();
        });
        file().setFileExportLumenbaseSceneAction();
        EXPECT_EQ(ran, 1);
        EXPECT_FALSE(heldMeanwhile);
        EXPECT_TRUE(lock.isLocked());
        lock.unlock();
    }
}

TEST_F(FileMenuSceneDumpTest, FailuresAreShownAndLeaveTheStageAsItWas) {
    project();
    // No stage views yet: the export asks for nothing and writes nothing.
    const size_t asked = w.files->calls.size();
    w.files->answers.push_back({w.dir.path() + "/early.any"});
    file().setFileExportLumenbaseSceneAction();
    EXPECT_EQ(w.files->calls.size(), asked);
    EXPECT_FALSE(std::filesystem::exists(w.dir.path() + "/early.any"));
    w.files->answers.clear();
    ASSERT_TRUE(w.workspace->buildGLWidgets()) << "no stage context";
    // A folder that cannot be written: a box, and nothing in the folder.
    const std::string locked = w.dir.path() + "/locked";
    std::filesystem::create_directories(locked);
    {
        ReadOnlyFolder guard(locked);
        if (guard.active()) {
            w.files->answers.push_back({locked + "/rig.any"});
            const size_t boxes = w.boxes->shown.size();
            file().setFileExportLumenbaseSceneAction();
            ASSERT_EQ(w.boxes->shown.size(), boxes + 1);
            EXPECT_EQ(w.boxes->shown.back().title, "Export Lumenbase Scene Dump");
            EXPECT_TRUE(w.boxes->shown.back().text.contains(QString::fromStdString(locked)));
            EXPECT_TRUE(filesIn(locked).empty());
        }
    }
    // A dump that does not read: a box, the stage as it was, and the
    // library made before the file was read stays.
    const std::string bad = w.dir.path() + "/bad.any";
    std::ofstream(bad) << "{ entities = { l = Light { color = \"red\"; }; }; }";
    Stage* s = first->stage(true);
    const int entries = s->entryCount(false);
    const size_t libraries = w.app.project()->externalAssetsFilePaths().size();
    w.files->answers.push_back({bad});
    const size_t boxes = w.boxes->shown.size();
    file().setFileImportLumenbaseSceneAction();
    ASSERT_EQ(w.boxes->shown.size(), boxes + 1);
    EXPECT_EQ(w.boxes->shown.back().title, "Import Lumenbase Scene Dump");
    EXPECT_TRUE(w.boxes->shown.back().text.contains("the key \"color\" of the Light \"l\" is not a colour"))
        << w.boxes->shown.back().text.toStdString();
    EXPECT_TRUE(w.boxes->shown.back().text.contains("Nothing was added to the stage"));
    EXPECT_EQ(s->entryCount(false), entries);
    ASSERT_EQ(w.app.project()->externalAssetsFilePaths().size(), libraries + 1);
    EXPECT_EQ(w.app.project()->externalAssetsFilePaths().back()->path, w.dir.path() + "/bad");

    // A chosen file gone before it is read: a log line, no box, no step;
    // its library stays too.
    const std::string gone = w.dir.path() + "/gone.any";
    const size_t steps = w.workspace->undoQueue().size();
    w.files->answers.push_back({gone});
    {
        LogCapture log;
        file().setFileImportLumenbaseSceneAction();
        EXPECT_TRUE(log.has("File Don't exist " + gone + "\n")) << log.text();
    }
    EXPECT_EQ(w.boxes->shown.size(), boxes + 1);
    EXPECT_EQ(w.workspace->undoQueue().size(), steps);
    ASSERT_EQ(w.app.project()->externalAssetsFilePaths().size(), libraries + 2);
    EXPECT_EQ(w.app.project()->externalAssetsFilePaths().back()->path, w.dir.path() + "/gone");
    EXPECT_EQ(w.app.project()->externalAssetsFilePaths().back()->label, "gone");
}

} // namespace
