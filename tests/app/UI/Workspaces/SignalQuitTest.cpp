// A quit signal from the session: no question waits for a person and the
// changed project is saved, or copied aside when it cannot be.
#include "ApplicationPreferences.h"
#include "FakeApplication.h"
#include "FakeFileAccessUtils.h"
#include "Project.h"
#include "QFileAccessUtils.h"
#include "QSignalQuit.h"
#include "TempDir.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceMessage.h"
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>

namespace {

// Every box of the workspace would need a person: the test fails on one.
class NoBoxes : public WorkspaceMessagePresenter {
public:
    int show(const WorkspaceMessage& message, bool*) override {
        ADD_FAILURE() << "a box waited: " << message.text.toStdString();
        return 0;
    }
};

// The notes of the project file as a fresh load reads them.
std::string notesOnDisk(const std::string& path) {
    Project project(64, 48);
    project.setCurrentFilePath(path);
    std::string error;
    EXPECT_TRUE(project.load(error, nullptr)) << path << ": " << error;
    return project.projectNotes();
}

struct SignalQuitTest : ::testing::Test {
    SignalQuitTest() {
        workspace = new QWorkspaceWidget(&window);
        window.setCentralWidget(workspace);
        workspace->setMessagePresenter(std::make_unique<NoBoxes>());
        app.setWorkspace(workspace);
        setProgramFileAccess(files);
        app.preferences()->setAutoSaveSeconds(0);
        NewProjectRequest r;
        r.name = "Storm";
        r.parentFolder = dir.path();
        r.width = 64;
        r.height = 48;
        EXPECT_TRUE(workspace->newProject(r));
    }
    ~SignalQuitTest() override {
        if (app.project()) workspace->closeProject(false, false);
        delete workspace;
        app.setWorkspace(nullptr);
        setProgramFileAccess(nullptr);
    }
    // Starts the quit and runs the event loop until it finished.
    bool quit(QSignalQuit& signalQuit) {
        signalQuit.start();
        return QTest::qWaitFor([&] { return finished > 0; }, 30000);
    }

    quilltest::TempDir dir{"quill-signalquit"};
    FakeApplication app;
    QMainWindow window;
    QWorkspaceWidget* workspace;
    std::shared_ptr<FakeFileAccessUtils> files = std::make_shared<FakeFileAccessUtils>();
    int finished = 0;
};

} // namespace

TEST_F(SignalQuitTest, AQuestionOnScreenIsClosedAndTheChangedProjectSaved) {
    Project& project = *app.project();
    project.projectNotes() = "written before the signal";
    project.setChangedSinceSave(true);

    // A box of the program's own is up, in its own loop, as a person left
    // it, when the signal comes.
    QSignalQuit signalQuit(workspace, QString::fromStdString(dir.file("recovery")), [&] { ++finished; });
    bool boxUp = false, boxReturned = false;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(200, [&] {
            boxUp = QApplication::activeModalWidget() != nullptr;
            signalQuit.start();
        });
        QMessageBox box(QMessageBox::Question, "Quillmere: Save changes", "Save?",
                        QMessageBox::Save | QMessageBox::Cancel);
        box.exec();
        boxReturned = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished > 0; }, 30000));
    EXPECT_TRUE(boxUp);
    EXPECT_TRUE(boxReturned);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(project.changedSinceSave());
    EXPECT_TRUE(signalQuit.recoveryCopy().isEmpty());

    EXPECT_EQ(notesOnDisk(project.currentFilePath()), "written before the signal");

    signalQuit.start(); // once only
    QTest::qWait(200);
    EXPECT_EQ(finished, 1);
}

TEST_F(SignalQuitTest, AFailingSaveLeavesTheLastSaveAndCopiesTheChangesAside) {
    Project& project = *app.project();
    const std::string good = project.currentFilePath();
    std::ifstream before(good, std::ios::binary);
    const std::string saved{std::istreambuf_iterator<char>(before), {}};
    // A folder stands where the save writes before it moves into place.
    std::filesystem::create_directories(good + ".temp/in-the-way");
    project.projectNotes() = "only in the copy";
    project.setChangedSinceSave(true);

    QSignalQuit signalQuit(workspace, QString::fromStdString(dir.file("recovery")), [&] { ++finished; });
    ASSERT_TRUE(quit(signalQuit));
    std::ifstream after(good, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), saved);

    const std::string copy = signalQuit.recoveryCopy().toStdString();
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(copy.rfind(dir.file("recovery/Storm-"), 0), 0u) << copy;
    EXPECT_EQ(notesOnDisk(copy), "only in the copy");
    EXPECT_EQ(notesOnDisk(good), "");
}
