// File > Import's panel, project, layer and model entries driven from the
// menu on a real workspace, with file dialogs and boxes answered by script.
#include "AssetsDirectory.h"
#include "Canvas.h"
#include "Command.h"
#include "ImportUtils.h"
#include "Layer.h"
#include "MenuTestSupport.h"
#include "Panel.h"
#include "Project.h"
#include "Stage.h"
#include "StageEntryModel.h"
#include "TestProject.h"
#include "UI/Workspaces/QWorkspaceFileMenu.h"
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using menutest::MenuWorkspace;
using MenuId = QWorkspaceMenuBar::MenuId;

// Binary mode keeps line endings untouched, so two results compare byte for byte. A file that
// cannot be opened gives an empty string.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> namesOf(const Project& project) {
    std::vector<std::string> names;
    for (const auto& panel : project.panels()) names.push_back(panel->name());
    return names;
}

// Each test gets a fresh fixture with one open project, queues its dialog answers, triggers an
// import, then looks at the project, the boxes shown, the undo queue and the remembered folders.
// An answer has to be queued before the click that uses it.
struct FileImportTest : ::testing::Test {
    MenuWorkspace w;
    QWorkspaceFileMenu& file() { return w.menu<QWorkspaceFileMenu>(MenuId::File); }
    Project& project() { return *w.app.project(); }
    void SetUp() override {
        // QSettings outlives a single test, so a folder remembered by an earlier run would satisfy
        // or spoil the checks on these keys. They are removed before the project is made.
        for (const char* key : {"importGeometry", "importImageAsLayer", "importPanel", "importProjectPanel"})
            QSettings().remove(QStringLiteral("UI/FileDialogPaths/") + key);
        // A fatal failure here keeps the test body from running. The new project holds exactly one
        // panel, which the panel counts and the index 0 lookups below build on.
        ASSERT_TRUE(w.newProject("Open"));
    }
    bool click(const char* entry) { return MenuWorkspace::click(&file(), {"Import", entry}); }
    // Searches from the newest box backwards, so an earlier import's report cannot hide the latest
    // one. Informative and detailed text are joined, so callers need not know which of them
    // carries a message. With no matching box the result is empty and a find on it fails.
    std::string lastErrorReport() const {
        for (auto it = w.boxes->shown.rbegin(); it != w.boxes->shown.rend(); ++it)
            if (it->text.startsWith("The Following issues occurred during Importing:"))
                return (it->informative + it->detailed).toStdString();
        return {};
    }
    // The newest command sits at the back of the queue and writes its name into the argument. An
    // empty queue yields an empty name, because back() on it would be undefined.
    std::string undoName() {
        if (w.workspace->undoQueue().empty()) return {};
        std::string name;
        w.workspace->undoQueue().back()->name(name);
        return name;
    }
};

// A damaged file ends the import: the panels before it stay, the files
// after it are not read.
TEST_F(FileImportTest, PanelFilesComeInAtTheEndAndADamagedOneEndsTheImport) {
    TestProject other;
    const std::string first = other.addPanel("P1", true, 5)->currentFilePath();
    const std::string second = other.addPanel("P2", true, 6)->currentFilePath();
    const std::string damaged = w.dir.file("damaged.qmn");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the import opens it.
    std::ofstream(damaged) << "QMN but not really a panel";
    const std::string existing = project().panel(uint64_t(0))->uuid();
    // The damaged file is placed in the middle on purpose: the one panel already open plus P1
    // makes 2. Had the import skipped the bad file and gone on to P2, the count would be 3.
    w.files->answers.push_back({first, damaged, second});
    ASSERT_TRUE(click("Panel Files..."));
    ASSERT_EQ(project().panelCount(), 2u);
    EXPECT_EQ(project().panel(uint64_t(0))->uuid(), existing);
    for (uint64_t i = 1; i < 2; ++i) {
        std::shared_ptr<Panel> panel = project().panel(i);
        EXPECT_TRUE(fs::is_regular_file(panel->currentFilePath())) << panel->currentFilePath();
        // equivalent compares the directories themselves, not their spelling, so a symbolic link
        // or a different form of the same path still matches. The imported panel must have its
        // file in the open project's own panel folder, not in the project it came from.
        EXPECT_TRUE(fs::equivalent(fs::path(panel->currentFilePath()).parent_path(),
                                   fs::path(project().currentFilePath()).parent_path() / project().panelFilePath()));
    }
    // The first imported panel becomes the current one, even though the import ended with an
    // error.
    EXPECT_EQ(w.workspace->panel(), project().panel(uint64_t(1)));
    EXPECT_NE(lastErrorReport().find("Panel failed to load:\n  "), std::string::npos) << lastErrorReport();
    EXPECT_EQ(project().panel(uint64_t(1))->name(), "P1");
    EXPECT_TRUE(project().changedSinceSave());
    EXPECT_EQ(w.files->calls.back().title, "Open Panel Files:");
    // The remembered folder is that of the first file picked, stored with a trailing slash.
    EXPECT_EQ(QSettings().value("UI/FileDialogPaths/importPanel").toString(),
              QFileInfo(QString::fromStdString(first)).absolutePath() + "/");
}

TEST_F(FileImportTest, MergedProjectPanelsAreRenamedListedAndKeepTheirLibraries) {
    const std::string clash = project().panel(uint64_t(0))->name();
    // The library has its own temporary directory, so the chair can be found only through the
    // library's entry and not through a project folder.
    quilltest::TempDir library{"quill-merge-lib"};
    std::ofstream(library.file("chair.obj")) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    TestProject other;
    auto outside = std::make_shared<AssetsDirectory>();
    outside->uuid = "{merge-lib-0001}";
    outside->label = "Props";
    outside->path = library.path();
    other.project().externalAssetsFilePaths().push_back(outside);
    // The order exercises renaming twice. If the open project has "A", the incoming "A" becomes
    // "A_1", "Unique" stays, and the incoming "A_1" now collides with the panel just renamed and
    // becomes "A_1_1".
    for (const std::string& name : {clash, std::string("Unique"), clash + "_1"}) {
        std::shared_ptr<Panel> panel = other.addPanel(name, false, 3);
        auto chair = std::make_shared<StageEntryModel>("Chair");
        // The model refers to its file by library uuid plus a name relative to that library. The
        // reference resolves after the merge only if the library arrives under the same uuid.
        chair->setReferenceLibrary(outside->uuid);
        chair->setReferenceFilename("chair.obj");
        panel->stage(false)->addEntryToRoot(chair);
        std::string error;
        // The chair was added after the panel was created, so the panel is saved here to put it in
        // the file that the import will read.
        ASSERT_TRUE(panel->save(error, false, false)) << error;
    }
    other.save();
    // Taken after the last save of the other project, so any later difference could come only from
    // the import.
    const std::string otherFile = bytesOf(other.path());

    w.files->answers.push_back({other.path()});
    ASSERT_TRUE(click("Project Panels (Merge Projects)..."));
    EXPECT_EQ(namesOf(project()), (std::vector<std::string>{clash, clash + "_1", "Unique", clash + "_1_1"}));
    const std::string report = lastErrorReport();
    EXPECT_NE(report.find("Imported Panel \"" + clash + "\" has been renamed \"" + clash + "_1\".\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Imported Panel \"" + clash + "_1\" has been renamed \"" + clash + "_1_1\".\n"),
              std::string::npos)
        << report;
    // The library came over and every model still finds its file.
    bool known = false;
    // The null check comes first because the list holds pointers. The match is on uuid, since that
    // is what the models store.
    for (const auto& lib : project().externalAssetsFilePathsConst()) known |= lib && lib->uuid == outside->uuid;
    EXPECT_TRUE(known);
    EXPECT_EQ(w.libraryManagerRuns, 1) << "the library manager shows the library that came over";
    // Starts at 1 to leave out the panel that was there before. Each imported panel is read into a
    // fresh Panel from its file, so the check covers what was written to disk and not just what is
    // in memory.
    for (uint64_t i = 1; i < project().panelCount(); ++i) {
        Panel copy;
        copy.setCurrentFilePath(project().panel(i)->currentFilePath());
        std::string error;
        ASSERT_TRUE(copy.loadHeader(error) && copy.loadStage(error)) << error;
        for (const auto& [uuid, entry] : copy.stage(true)->stageEntries())
            if (auto model = std::dynamic_pointer_cast<StageEntryModel>(entry)) {
                std::string folder, path;
                w.app.getAssetFilePath(model->referenceLibrary(), model->referenceFilename(), folder, path);
                EXPECT_TRUE(fs::is_regular_file(path)) << path;
            }
    }
    EXPECT_EQ(w.workspace->panel(), project().panel(uint64_t(1)));
    EXPECT_TRUE(project().changedSinceSave());
    // The other project is only read.
    EXPECT_EQ(bytesOf(other.path()), otherFile);
}

TEST_F(FileImportTest, AProjectFileThatDoesNotLoadLeavesTheOpenProjectAsItWas) {
    // Saving first clears the changed flag and settles the file on disk. Without it, the later
    // checks for an unchanged project would prove nothing about the failed import.
    ASSERT_TRUE(w.workspace->saveAll(false, false));
    const std::string broken = w.dir.file("Broken/Broken.qmz");
    std::ofstream(broken) << "not a project";
    const std::string before = bytesOf(project().currentFilePath());
    const std::vector<std::string> names = namesOf(project());
    const size_t boxes = w.boxes->shown.size();
    w.files->answers.push_back({broken});
    ASSERT_TRUE(click("Project Panels (Merge Projects)..."));
    // Exactly one box more than before: the failure is reported once. The assertion is fatal
    // because the next lines read the last box.
    ASSERT_EQ(w.boxes->shown.size(), boxes + 1);
    EXPECT_EQ(w.boxes->shown.back().icon, WorkspaceMessage::Icon::Critical);
    EXPECT_EQ(w.boxes->shown.back().title, "Error");
    EXPECT_TRUE(w.boxes->shown.back().text.startsWith("Project failed to load:\n  "));
    EXPECT_EQ(namesOf(project()), names);
    EXPECT_FALSE(project().changedSinceSave());
    EXPECT_TRUE(project().externalAssetsFilePathsConst().empty());
    EXPECT_EQ(bytesOf(project().currentFilePath()), before);
}

TEST_F(FileImportTest, ACancelledDialogChangesNothingAndRemembersNoFolder) {
    w.workspace->setViewportMode(1, true);
    // qWaitFor keeps the event loop running while it waits, up to 60 seconds, so that loading can
    // finish. The canvas must be there before the layer import is tried.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.workspace->panel() && w.workspace->panel()->canvasLoaded(); }, 60000));
    struct Case {
        const char* entry;
        const char* key;
    };
    for (const Case& c :
         {Case{"Panel Files...", "importPanel"}, Case{"Project Panels (Merge Projects)...", "importProjectPanel"},
          Case{"Image Files As Layers...", "importImageAsLayer"}}) {
        SCOPED_TRACE(c.entry);
        const size_t steps = w.workspace->undoQueue().size();
        // An empty answer stands for a dialog closed without a choice. The click itself still
        // counts as successful, so the checks that follow look at the effects instead.
        w.files->answers.push_back({});
        ASSERT_TRUE(click(c.entry));
        EXPECT_FALSE(QSettings().contains(QStringLiteral("UI/FileDialogPaths/") + c.key));
        EXPECT_EQ(project().panelCount(), 1u);
        EXPECT_EQ(w.workspace->undoQueue().size(), steps);
    }
    w.files->answers.push_back({});
    file().setFileImportGeometryAction();
    EXPECT_FALSE(QSettings().contains("UI/FileDialogPaths/importGeometry"));
}

TEST_F(FileImportTest, AnImageBecomesOneLayerAndAPsdItsLayersEachUndoneAsOneStep) {
    w.workspace->setViewportMode(1, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.workspace->panel() && w.workspace->panel()->canvasLoaded(); }, 60000));
    const std::string png = w.dir.file("pictures/spot.png");
    QImage image(10, 8, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(png)));
    // A two-layer PSD named in upper case goes through the layered reader.
    const std::string psd = w.dir.file("pictures/TWO.PSD");
    // The composite in colour: a grey first picture makes the whole file grey.
    const std::string make = "convert -size 16x12 xc:#ff8080 \\( -size 16x12 xc:red \\) \\( -size 8x6 xc:blue \\) "
                             "-depth 8 " +
                             w.dir.path() + "/pictures/two.psd && mv " + w.dir.path() + "/pictures/two.psd " + psd;
    const bool havePsd = std::system(make.c_str()) == 0 && fs::is_regular_file(psd);

    auto layerCount = [&] { return size_t(w.workspace->panel()->canvas(true)->layerCount()); };
    struct Case {
        std::string path;
        size_t added;
        const char* history;
    };
    std::vector<Case> cases{{png, 1, "New Layer From Image File"}};
    // Without the PSD the PNG case still runs in full.
    if (havePsd) cases.push_back({psd, 2, "New Layers From Layered Image File"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const size_t before = layerCount();
        w.files->answers.push_back({c.path});
        ASSERT_TRUE(click("Image Files As Layers..."));
        std::string labels;
        for (const auto& layer : w.workspace->panel()->canvas(true)->getLayers())
            labels += layer->label() + "(" + std::to_string(int(layer->type())) + ") ";
        // The text of the boxes goes into the failure message, so an import that was refused shows
        // its reason beside the layer list.
        for (const auto& box : w.boxes->shown) labels += "\n" + box.text.toStdString() + box.informative.toStdString();
        EXPECT_EQ(layerCount(), before + c.added) << labels;
        // Read before the undo below, while the import is still the newest command.
        EXPECT_EQ(undoName(), c.history);
        // The canvas keeps its size; the image sits in its middle.
        EXPECT_EQ(w.workspace->panel()->canvas(true)->width(), 64);
        // A single undo must bring the old count back. For the PSD that means going from n + 2 to
        // n at once, so both layers have to belong to one command.
        w.workspace->undoCommand();
        EXPECT_EQ(layerCount(), before);
    }
    EXPECT_EQ(w.files->calls.back().title, "Open Image File:");
    EXPECT_EQ(w.files->calls.back().types.count("psd"), 1u);
    EXPECT_EQ(QSettings().value("UI/FileDialogPaths/importImageAsLayer").toString().toStdString(),
              w.dir.path() + "/pictures/");
    // Skipping comes last, so the PNG checks have already run and any failure among them is still
    // reported.
    if (!havePsd) GTEST_SKIP() << "ImageMagick made no PSD here";
}

TEST_F(FileImportTest, AModelFileBecomesAStageEntryNamedAfterIt) {
    const std::string obj = w.dir.file("models/crate.obj");
    std::ofstream(obj) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    w.files->answers.push_back({obj});
    file().setFileImportGeometryAction();
    EXPECT_EQ(undoName(), "Import Geometry Files");
    Stage* stage = w.workspace->panel()->stage(true);
    ASSERT_NE(stage, nullptr);
    bool found = false;
    // Entries are keyed by uuid, which the test cannot know, so it searches by content. The label
    // is the file name without its extension, "crate" for crate.obj. The full path is kept as the
    // reference with an empty library, since the file was picked outside any library.
    for (const auto& [uuid, entry] : stage->stageEntries())
        if (auto model = std::dynamic_pointer_cast<StageEntryModel>(entry))
            found |=
                model->label() == "crate" && model->referenceFilename() == obj && model->referenceLibrary().empty();
    EXPECT_TRUE(found);
    EXPECT_EQ(w.files->calls.back().title, "Open 3D Geometry File:");
    EXPECT_EQ(w.files->calls.back().types, geometryImportTypes());
}

TEST(GeometryImportTypes, OnlyFormatsWhoseReaderIsInstalledAreOffered) {
    // The counts add up from 6 formats that are always offered: Alembic adds 1 and USD adds 4, so
    // both together give 6 + 1 + 4 = 11. A new format in the list means changing every affected
    // row.
    const struct {
        bool alembic, usd;
        size_t count;
        bool abc, usdz;
    } cases[] = {
        {false, false, 6, false, false},
        {true, false, 7, true, false},
        {false, true, 10, false, true},
        {true, true, 11, true, true},
    };
    for (const auto& c : cases) {
        // The flags print as digits, so "10" marks the row with Alembic only.
        SCOPED_TRACE(std::to_string(c.alembic) + std::to_string(c.usd));
        const auto types = geometryImportTypes(c.alembic, c.usd);
        EXPECT_EQ(types.size(), c.count);
        EXPECT_EQ(types.count("abc") == 1, c.abc);
        EXPECT_EQ(types.count("usdz") == 1, c.usdz);
        EXPECT_EQ(types.count("obj"), 1u);
    }
    // This build has neither parser plug-in.
    EXPECT_EQ(geometryImportTypes(), geometryImportTypes(false, false));
}

} // namespace
