// One export run on its worker thread over a saved project: the fixed job
// order whatever the panel scope, the destination check, image sequences
// read back, panels that do not load, the project folder copy and the hand-
// off to a scene export plug-in.
#include "ApplicationPlugins.h"
#include "Canvas.h"
#include "CanvasGLSettings.h"
#include "ExportImageSequenceJob.h"
#include "ExportProjectDirectoryJob.h"
#include "ExportScene3DJob.h"
#include "ModelExportBase.h"
#include "FakeWorkspace.h"
#include "Layer.h"
#include "PSD.h"
#include "Panel.h"
#include "PluginLoader.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "ProjectSettings.h"
#include "QExportProgressBarThread.h"
#include "SimpleImage.h"
#include "TempDir.h"
#include "TestProject.h"
#include "Workspace.h"
#include "WriteFailures.h"
#include "UI/Workspaces/WorkspaceRules.h"
#include "WorkerWait.h"
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
// Qt's precompiled headers define `emit`, a name oneTBB uses.
#pragma push_macro("emit")
#undef emit
#include <tbb/task_arena.h>
#pragma pop_macro("emit")
#include "QuillTestPaths.h"

namespace fs = std::filesystem;
using quilltest::TempDir;

namespace {

// Stands for a real job of the run (its group box, its steps) and notes
// that it ran, with the number of panels it was handed.
class RecordingJob : public ExportJob {
public:
    RecordingJob(std::unique_ptr<ExportJob> real, std::vector<std::string>& log, std::string fail)
        : m_real(std::move(real)), m_log(log), m_fail(std::move(fail)) {}
    QString groupBoxName() const override { return m_real->groupBoxName(); }
    bool chosen(const ExportOptions& o) const override { return m_real->chosen(o); }
    int progressSteps(int count) const override { return m_real->progressSteps(count); }
    void run(ExportContext& c) override {
        m_log.push_back(groupBoxName().toStdString() + ":" + std::to_string(c.panelUuids.size()));
        if (!m_fail.empty()) c.error(m_fail);
    }

private:
    std::unique_ptr<ExportJob> m_real;
    std::vector<std::string>& m_log;
    std::string m_fail;
};

std::vector<std::unique_ptr<ExportJob>> recordingJobs(std::vector<std::string>& log, const QString& failing = {}) {
    std::vector<std::unique_ptr<ExportJob>> jobs;
    for (auto& real : makeExportJobs()) {
        const bool fails = real->groupBoxName() == failing;
        jobs.push_back(
            std::make_unique<RecordingJob>(std::move(real), log, fails ? "The XML could not be written.\n" : ""));
    }
    return jobs;
}

// A job run in an arena of one thread, as on a machine of one core: oneTBB
// has no worker thread there, so a task it queues runs only once waited for.
class OneThreadJob : public ExportJob {
public:
    explicit OneThreadJob(std::unique_ptr<ExportJob> real) : m_real(std::move(real)) {}
    QString groupBoxName() const override { return m_real->groupBoxName(); }
    bool chosen(const ExportOptions& o) const override { return m_real->chosen(o); }
    int progressSteps(int count) const override { return m_real->progressSteps(count); }
    void run(ExportContext& c) override {
        tbb::task_arena one(1);
        one.execute([&] { m_real->run(c); });
    }

private:
    std::unique_ptr<ExportJob> m_real;
};

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (!fs::exists(folder)) return names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

QString run(const QString& program, const QStringList& args, int* code = nullptr) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (code) *code = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

class ExportWorker : public testing::Test {
protected:
    ExportWorker() {
        // One pair of panels whose names clean to the same file name.
        for (const char* name : {"Open", "Shot 1.a", "Shot 1_a", "Chase", "End"}) project.addPanel(name, true, seed++);
        project.project().setCurrentPanelUuid(project.project().panels()[0]->uuid(), true, false);
        project.save();
        // Only the current panel stays in memory, as after opening.
        for (size_t i = 1; i < project.project().panels().size(); ++i) project.project().panels()[i]->closeCanvas();
        manager = std::make_unique<ProjectPanelManager>(&workspace, &project.project());
        options.exportParentDirectoryLineEdit = QString::fromStdString(out.path());
        options.exportDirectoryLineEdit = "Story Export";
        options.exportSkipZeroPanelsCheckBox = false;
    }

    std::string folder() const { return out.path() + "/Story Export"; }

    // Runs the export to its end; the worker keeps its error text.
    std::unique_ptr<QExportProgressBarThread>
    exportWith(std::vector<std::unique_ptr<ExportJob>> jobs = makeExportJobs()) {
        ExportContext c;
        c.options = options;
        c.project = &project.project();
        c.manager = manager.get();
        c.sceneExporter = sceneExporter;
        c.panelLoadTimeout = loadTimeout;
        auto worker = std::make_unique<QExportProgressBarThread>(std::move(c), std::move(jobs));
        worker->start();
        quilltest::finishWorker(*worker);
        return worker;
    }

    uint8_t seed = 1;
    TestProject project{96, 64};
    FakeWorkspace workspace;
    std::unique_ptr<ProjectPanelManager> manager;
    TempDir out{"quill-export"};
    ExportOptions options;
    std::function<std::shared_ptr<ModelExportBase>(bool)> sceneExporter;
    std::chrono::milliseconds loadTimeout{std::chrono::seconds(60)};
};

} // namespace

TEST_F(ExportWorker, EveryPanelScopeRunsTheChosenJobsInTheirFixedOrder) {
    options.imageGroupBox = options.videoGroupBox = options.exportProjectXMLGroupBox = true;
    options.exportFinalCutProXMLGroupBox = options.exportScene3DGroupBox = options.exportPDFGroupBox = true;
    options.exportProjectGroupBox = true;
    Project& p = project.project();
    p.currentSelectedPanelsUuids().clear();
    p.currentSelectedPanelsUuids()[p.panels()[1]->uuid()] = true;
    p.currentSelectedPanelsUuids()[p.panels()[3]->uuid()] = true;
    const struct {
        const char* scope;
        bool current, selected;
        size_t panels;
    } scopes[] = {{"current", true, false, 1}, {"selected", false, true, 2}, {"all", false, false, 5}};
    for (const auto& s : scopes) {
        SCOPED_TRACE(s.scope);
        options.currentPanelRadioButton = s.current;
        options.selectedPanelsRadioButton = s.selected;
        options.allPanelsRadioButton = !s.current && !s.selected;
        std::vector<std::string> log;
        const auto worker = exportWith(recordingJobs(log));
        const std::string n = std::to_string(s.panels);
        EXPECT_EQ(log,
                  (std::vector<std::string>{"imageGroupBox:" + n, "videoGroupBox:" + n, "exportProjectXMLGroupBox:" + n,
                                            "exportFinalCutProXMLGroupBox:" + n, "exportScene3DGroupBox:" + n,
                                            "exportPDFGroupBox:" + n, "exportProjectGroupBox:" + n}));
        // N for each per-panel kind, none for the edit XML, one for the copy.
        EXPECT_EQ(worker->progressMax(), int(5 * s.panels + 1));
        EXPECT_TRUE(worker->success());
    }
    // The progress counts every entry of the selection map, unselected or
    // gone, and one current panel even when there is none; the jobs get the
    // panels that are there.
    p.currentSelectedPanelsUuids()[p.panels()[2]->uuid()] = false;
    p.currentSelectedPanelsUuids()["{no-such-panel}"] = true;
    const struct {
        const char* scope;
        bool current;
        int counted;
        std::string jobPanels;
    } counts[] = {{"selected", false, 4, "2"}, {"current without one", true, 1, "0"}};
    for (const auto& c : counts) {
        SCOPED_TRACE(c.scope);
        options.currentPanelRadioButton = c.current;
        options.selectedPanelsRadioButton = !c.current;
        options.allPanelsRadioButton = false;
        if (c.current) p.setCurrentPanelUuid("", false, false);
        std::vector<std::string> log;
        const auto worker = exportWith(recordingJobs(log));
        EXPECT_EQ(worker->progressMax(), 5 * c.counted + 1);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), "imageGroupBox:" + c.jobPanels);
    }
}

TEST_F(ExportWorker, AnEmptyLocationIsTheWorkingFolder) {
    options.exportProjectXMLGroupBox = true;
    options.exportParentDirectoryLineEdit.clear();
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(out.path())));
    std::vector<std::string> log;
    const auto worker = exportWith(recordingJobs(log));
    QDir::setCurrent(before);
    EXPECT_TRUE(worker->success()) << worker->errorText();
    EXPECT_EQ(log, (std::vector<std::string>{"exportProjectXMLGroupBox:5"}));
    EXPECT_TRUE(fs::is_directory(folder())) << "the export folder is made in the working folder";
}

TEST_F(ExportWorker, AFailingJobLeavesTheLaterJobsRunningAndItsTextInTheErrors) {
    options.exportProjectXMLGroupBox = options.exportScene3DGroupBox = options.exportProjectGroupBox = true;
    std::vector<std::string> log;
    const auto worker = exportWith(recordingJobs(log, "exportProjectXMLGroupBox"));
    EXPECT_EQ(log, (std::vector<std::string>{"exportProjectXMLGroupBox:5", "exportScene3DGroupBox:5",
                                             "exportProjectGroupBox:5"}));
    EXPECT_EQ(worker->errorText(), "The XML could not be written.\n");
}

// A folder that cannot be made or entered stops the run before any job; one
// that can be entered goes to the jobs, which report their own failures.
TEST_F(ExportWorker, ADestinationThatCannotBeEnteredStopsTheRunBeforeAnyJob) {
    options.imageGroupBox = options.exportProjectGroupBox = true;
    {
        ReadOnlyFolder locked(out.path());
        if (!locked.active()) GTEST_SKIP() << "no read-only folder here";
        options.exportDirectoryLineEdit = "Story Export";
        std::vector<std::string> log;
        const auto worker = exportWith(recordingJobs(log));
        EXPECT_TRUE(log.empty());
        EXPECT_FALSE(worker->success());
        EXPECT_EQ(worker->errorText(), "Could not write files to disk!");
        // No folder name: the location itself, which exists, so the jobs run.
        options.exportDirectoryLineEdit.clear();
        log.clear();
        exportWith(recordingJobs(log));
        EXPECT_EQ(log.size(), 2u);
    }
    EXPECT_TRUE(filesIn(out.path()).empty());
    // A location that does not exist at all.
    options.exportDirectoryLineEdit = "Story Export";
    options.exportParentDirectoryLineEdit = QString::fromStdString(out.path() + "/missing/deeper");
    std::vector<std::string> log;
    const auto worker = exportWith(recordingJobs(log));
    EXPECT_FALSE(worker->success());
    EXPECT_EQ(worker->errorText(), "Could not write files to disk!");
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(fs::exists(out.path() + "/missing"));
}

TEST_F(ExportWorker, PngSequenceIsTheRenderedPanelsUnderTheirNamesAndReportsTheClash) {
    options.imageGroupBox = true;
    options.filenamePrefixSequenceCheckBox = false;
    options.projectNameLineEdit = "Ep1";
    const auto worker = exportWith();
    EXPECT_EQ(filesIn(folder()),
              (std::vector<std::string>{"Ep1_Chase_image.png", "Ep1_End_image.png", "Ep1_Open_image.png",
                                        "Ep1_Shot_1_a-2_image.png", "Ep1_Shot_1_a_image.png"}));
    EXPECT_NE(worker->errorText().find("\"Shot 1_a\" was written as \"Ep1_Shot_1_a-2_image.png\""), std::string::npos)
        << worker->errorText();
    EXPECT_EQ(worker->progress(), 5);
    // Each file holds exactly what the panel renderer draws.
    const std::shared_ptr<Panel> chase = project.project().panels()[3];
    std::string ignored;
    manager->loadPanel(chase->uuid(), true, false, ignored);
    CanvasGLSettings settings;
    ExportImageSequenceJob::renderSettings(options, 96, 64, settings);
    const std::shared_ptr<SimpleImage> want = Workspace::generatePanelImage(settings, &project.project(), chase);
    ASSERT_TRUE(want);
    const QImage got =
        QImage(QString::fromStdString(folder() + "/Ep1_Chase_image.png")).convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(got.size(), QSize(96, 64));
    for (int y = 0; y < 64; ++y)
        ASSERT_EQ(std::memcmp(got.constScanLine(y), want->data + y * 96 * 3, 96 * 3), 0) << "row " << y;
    // The written panels were let go again; the current one stays.
    EXPECT_TRUE(project.project().panels()[0]->canvasLoaded());
    EXPECT_FALSE(project.project().panels()[4]->canvasLoaded());
}

TEST_F(ExportWorker, JpegIsOpaqueWhateverTheAlphaOptionAndPngKeepsIt) {
    options.imageGroupBox = true;
    options.currentPanelRadioButton = true;
    options.pngSaveAlphaChannelCheckBox = true;
    options.filenameSuffixLineEdit.clear();
    for (const int type : {0, 1}) {
        options.fileTypeComboBox = type;
        EXPECT_EQ(exportWith()->errorText(), "");
    }
    const QImage png(QString::fromStdString(folder() + "/Open.png"));
    const QImage jpg(QString::fromStdString(folder() + "/Open.jpg"));
    ASSERT_FALSE(png.isNull());
    ASSERT_FALSE(jpg.isNull());
    EXPECT_TRUE(png.hasAlphaChannel());
    EXPECT_EQ(qAlpha(png.pixel(90, 60)), 0);
    EXPECT_FALSE(jpg.hasAlphaChannel());
    // Over the project's white background.
    EXPECT_GT(qGray(jpg.pixel(90, 60)), 245);
}

TEST_F(ExportWorker, PsdFilesCarryTheOverlaysLayerOnlyInTheFileAndCanvasFilesNoBackground) {
    options.imageGroupBox = true;
    options.currentPanelRadioButton = true;
    options.fileTypeComboBox = 2;
    options.exportCanvasImageCheckBox = true;
    options.panelNameCheckBox = true;
    options.filenameSuffixLineEdit.clear();
    const std::shared_ptr<Panel> open = project.project().panels()[0];
    const size_t layersBefore = open->canvas(false)->getLayers().size();
    const auto worker = exportWith();
    EXPECT_EQ(worker->errorText(), "");
    EXPECT_EQ(open->canvas(false)->getLayers().size(), layersBefore);
    EXPECT_EQ(open->canvas(false)->getRootLayerGroup()->children().front()->label(), "Layer 1");

    // As psd-tools reads them, top first.
    auto layerNames = [](const std::string& path) {
        const QStringList lines = run(QUILL_SYSTEM_PYTHON, {QString(QUILL_TEST_SCRIPTS_DIR) + "/psd_check.py", "dump",
                                                            QString::fromStdString(path)})
                                      .split('\n');
        std::vector<std::string> names;
        for (const QString& line : lines.mid(1))
            names.push_back(QJsonDocument::fromJson(line.toUtf8()).object().value("name").toString().toStdString());
        return names;
    };
    EXPECT_EQ(layerNames(folder() + "/Open.psd"),
              (std::vector<std::string>{"Overlays & Guides Layer", "Layer 1", "Stage", "Background Color Layer"}));
    EXPECT_EQ(layerNames(folder() + "/Open_canvas.psd"), (std::vector<std::string>{"Layer 1"}));
}

// PSD files onto a disk that fills up: each file is named once, with the
// system's reason.
TEST_F(ExportWorker, PsdFilesOntoAFullDiskNameEachFileOnceWithTheSystemsReason) {
    options.imageGroupBox = true;
    options.allPanelsRadioButton = true;
    options.fileTypeComboBox = 2;
    std::string errors;
    {
        FullDisk full(4096);
        errors = exportWith()->errorText();
    }
    std::vector<std::string> failed;
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Could not write \"", 0) == 0) {
            const std::string path = line.substr(17, line.find('"', 17) - 17);
            EXPECT_EQ(line, "Could not write \"" + path + "\": " + std::strerror(EFBIG) + ".");
            EXPECT_EQ(errors.find(path), errors.rfind(path)) << "the path twice: " << errors;
            failed.push_back(path);
        }
    EXPECT_EQ(failed.size(), project.project().panelCount()) << errors;
}

TEST_F(ExportWorker, APsdOfAStagedPanelHoldsTheStageAsALayerAndInItsMergedImage) {
    // The stage's picture of a model, where no drawing covers it.
    const std::shared_ptr<Panel> open = project.project().panels()[0];
    const std::shared_ptr<Layer> stage = open->canvas(false)->getStageLayer();
    ASSERT_TRUE(stage);
    stage->fillColorLayer(50, 30, 80, 50, 20, 140, 60, 255);
    stage->generateBoundingBox();
    options.imageGroupBox = true;
    options.currentPanelRadioButton = true;
    options.filenameSuffixLineEdit.clear();
    for (const int type : {0, 2}) {
        options.fileTypeComboBox = type;
        EXPECT_EQ(exportWith()->errorText(), "");
    }
    const QImage png(QString::fromStdString(folder() + "/Open.png"));
    ASSERT_FALSE(png.isNull());
    ASSERT_EQ(png.pixelColor(60, 40), QColor(20, 140, 60)) << "the PNG shows the model";

    const std::string psd = folder() + "/Open.psd";
    const QStringList lines = run(QUILL_SYSTEM_PYTHON, {QString(QUILL_TEST_SCRIPTS_DIR) + "/psd_check.py", "dump",
                                                        QString::fromStdString(psd)})
                                  .split('\n');
    std::vector<std::string> names;
    QJsonObject stageRecord;
    for (const QString& line : lines.mid(1)) {
        const QJsonObject layer = QJsonDocument::fromJson(line.toUtf8()).object();
        names.push_back(layer.value("name").toString().toStdString());
        if (layer.value("name").toString() == "Stage") stageRecord = layer;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Layer 1", "Stage", "Background Color Layer"}));
    ASSERT_FALSE(stageRecord.isEmpty()) << lines.join('\n').toStdString();
    EXPECT_EQ(stageRecord.value("bbox").toArray(), (QJsonArray{50, 30, 80, 50}));
    const QString merged = run(QUILL_SYSTEM_PYTHON, {QString(QUILL_TEST_SCRIPTS_DIR) + "/psd_check.py", "merged",
                                                     QString::fromStdString(psd), "60", "40"});
    EXPECT_EQ(merged, "[20, 140, 60, 255]");
}

TEST_F(ExportWorker, APanelThatDoesNotLoadIsNamedAndTheOthersAreWritten) {
    options.imageGroupBox = true;
    options.filenameSuffixLineEdit.clear();
    Project& p = project.project();
    {
        std::ofstream damaged(p.panels()[1]->currentFilePath(), std::ios::trunc);
        damaged << "not a panel";
    }
    // Panel "Chase" is held by someone else for as long as the run waits.
    loadTimeout = std::chrono::milliseconds(300);
    std::unique_ptr<QExportProgressBarThread> worker;
    {
        const PanelSectionGuard<Canvas> held = p.panels()[3]->lockCanvas(false);
        worker = exportWith();
    }
    manager->waitForLoads();
    const std::string& error = worker->errorText();
    EXPECT_NE(error.find("Panel \"Shot 1.a\" was not exported: "), std::string::npos) << error;
    EXPECT_NE(error.find("Panel \"Chase\" was not exported: it did not load within 1 seconds."), std::string::npos)
        << error;
    EXPECT_EQ(error.find(".."), std::string::npos) << "one full stop to a sentence: " << error;
    // Names are fixed before the panels load: the clash stands.
    EXPECT_EQ(filesIn(folder()), (std::vector<std::string>{"End.png", "Open.png", "Shot_1_a-2.png"}));
    // Only written panels move the bar.
    EXPECT_EQ(worker->progress(), 3);
    EXPECT_EQ(worker->progressMax(), 5);
}

// What the panel manager says of a first panel that does not load joins
// the run's errors as it is, before the line naming the panel.
TEST_F(ExportWorker, TheFirstPanelsLoadMessagesJoinTheErrors) {
    options.imageGroupBox = true;
    Project& p = project.project();
    const std::shared_ptr<Panel> first = p.panels()[0];
    first->closeCanvas();
    {
        std::ofstream damaged(first->currentFilePath(), std::ios::trunc);
        damaged << "not a panel";
    }
    std::unique_ptr<QExportProgressBarThread> worker = exportWith();
    manager->waitForLoads();
    const std::string& error = worker->errorText();
    const size_t named = error.find("Panel \"Open\" was not exported: ");
    ASSERT_NE(named, std::string::npos) << error;
    EXPECT_NE(error.rfind("Panel File Canvas could not load.\n", named), std::string::npos) << error;
    EXPECT_EQ(worker->progress(), 4);
}

TEST_F(ExportWorker, AnImageSequenceOnOneThreadWritesEveryPanel) {
    options.imageGroupBox = true;
    options.filenameSuffixLineEdit.clear();
    // Two kinds: more pictures than the encoders may queue.
    options.exportCanvasImageCheckBox = true;
    std::vector<std::unique_ptr<ExportJob>> jobs;
    jobs.push_back(std::make_unique<OneThreadJob>(std::make_unique<ExportImageSequenceJob>()));
    const auto worker = exportWith(std::move(jobs));
    EXPECT_EQ(filesIn(folder()).size(), 10u);
    EXPECT_EQ(worker->progress(), 5);
}

TEST_F(ExportWorker, APanelUnloadedToMakeRoomBeforeItsTurnIsLoadedAgain) {
    options.imageGroupBox = true;
    options.filenameSuffixLineEdit.clear();
    options.selectedPanelsRadioButton = true;
    options.allPanelsRadioButton = false;
    Project& p = project.project();
    const std::shared_ptr<Panel> open = p.panels()[0], next = p.panels()[1];
    p.currentSelectedPanelsUuids().clear();
    p.currentSelectedPanelsUuids()[open->uuid()] = true;
    p.currentSelectedPanelsUuids()[next->uuid()] = true;
    // Far above the load's time: only a wait for a load nobody makes ends
    // in it.
    loadTimeout = std::chrono::seconds(30);
    std::unique_ptr<QExportProgressBarThread> worker;
    {
        // The run is held at the first panel until the second, asked for
        // ahead, has loaded and been unloaded again by the limit.
        const PanelSectionGuard<Canvas> held = open->lockCanvas(false);
        ExportContext c;
        c.options = options;
        c.project = &p;
        c.manager = manager.get();
        c.panelLoadTimeout = loadTimeout;
        worker = std::make_unique<QExportProgressBarThread>(std::move(c));
        worker->start();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!next->canvasLoaded() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(next->canvasLoaded()) << "the panel asked for ahead did not load";
        // Two panels asked for after it, over a limit of two: the limit
        // passes over the first panel, held, and unloads the second.
        manager->setMaximumLoadedPanels(2);
        std::string error;
        for (const auto& later : {p.panels()[3], p.panels()[4]}) manager->loadPanel(later->uuid(), true, false, error);
        EXPECT_EQ(error, "");
        EXPECT_FALSE(next->canvasLoaded()) << "the limit kept the panel asked for ahead";
    }
    quilltest::finishWorker(*worker);
    manager->waitForLoads();
    EXPECT_EQ(worker->errorText(), "");
    EXPECT_EQ(filesIn(folder()), (std::vector<std::string>{"Open.png", "Shot_1_a.png"}));
    EXPECT_EQ(worker->progress(), 2);
}

TEST_F(ExportWorker, ProjectCopyEqualsTheFolderAndKeepsTheOtherFilesOfAnExistingDestination) {
    options.exportProjectGroupBox = true;
    options.projectExportNameLineEdit = "Story_project";
    const std::string source = QDir(QString::fromStdString(project.folder())).absolutePath().toStdString();
    fs::create_directories(source + "/Assets/Empty");
    std::ofstream(source + "/Assets/notes.txt") << "notes";
    std::ofstream(source + "/.hidden") << "not copied";
    // An earlier copy, an older namesake of a project file, and the
    // person's own files put into that folder since.
    const std::string copy = folder() + "/Story_project";
    fs::create_directories(copy + "/Assets");
    fs::create_directories(copy + "/my own");
    std::ofstream(copy + "/Assets/notes.txt") << "older notes";
    std::ofstream(copy + "/my notes.txt") << "mine";
    std::ofstream(copy + "/my own/sketch.png") << "sketch";

    const auto worker = exportWith();
    EXPECT_EQ(worker->errorText(), "");
    EXPECT_EQ(worker->progress(), 1);
    int code = -1;
    const QString diff =
        run("/usr/bin/diff",
            {"-r", "-x", ".*", "-x", "my *", QString::fromStdString(source), QString::fromStdString(copy)}, &code);
    EXPECT_EQ(code, 0) << diff.toStdString();
    EXPECT_TRUE(fs::is_directory(copy + "/Assets/Empty"));
    EXPECT_FALSE(fs::exists(copy + "/.hidden"));
    std::string mine, sketch;
    std::ifstream(copy + "/my notes.txt") >> mine;
    std::ifstream(copy + "/my own/sketch.png") >> sketch;
    EXPECT_EQ(mine, "mine");
    EXPECT_EQ(sketch, "sketch");
    // Nothing of the staging is left beside it.
    EXPECT_EQ(filesIn(folder()), (std::vector<std::string>{"Story_project"}));
}

TEST_F(ExportWorker, ACopyThatFailsOrWouldGoIntoTheProjectLeavesTheEarlierOne) {
    options.exportProjectGroupBox = true;
    options.projectExportNameLineEdit = "Story_project";
    const std::string copy = folder() + "/Story_project";
    fs::create_directories(copy);
    std::ofstream(copy + "/earlier.txt") << "earlier";
    fs::create_directories(project.folder() + "/Assets");
    std::ofstream(project.folder() + "/Assets/take.wav") << std::string(256 * 1024, 'a');
    {
        // The disk fills up half-way through the copy.
        FullDisk full(128 * 1024);
        const auto worker = exportWith();
        EXPECT_NE(worker->errorText().find("The project was not copied to"), std::string::npos) << worker->errorText();
    }
    EXPECT_TRUE(fs::exists(copy + "/earlier.txt"));
    EXPECT_EQ(filesIn(copy), (std::vector<std::string>{"earlier.txt"}));
    EXPECT_EQ(filesIn(folder()), (std::vector<std::string>{"Story_project"}));
    // A file of the person's where the project has a folder: refused
    // before anything moves, the file kept.
    std::ofstream(copy + "/Assets") << "mine";
    {
        const auto worker = exportWith();
        EXPECT_NE(worker->errorText().find("where the project has a folder"), std::string::npos) << worker->errorText();
    }
    EXPECT_EQ(filesIn(copy), (std::vector<std::string>{"Assets", "earlier.txt"}));
    EXPECT_TRUE(fs::is_regular_file(copy + "/Assets"));
    EXPECT_EQ(filesIn(folder()), (std::vector<std::string>{"Story_project"}));
    // Into the project's own folder: refused, nothing copied.
    options.exportParentDirectoryLineEdit = QString::fromStdString(project.folder());
    options.exportDirectoryLineEdit = "Exports";
    const auto worker = exportWith();
    EXPECT_NE(worker->errorText().find("lies inside the project's own folder"), std::string::npos)
        << worker->errorText();
    EXPECT_FALSE(fs::exists(project.folder() + "/Exports/Story_project"));
    EXPECT_EQ(worker->progress(), 1);
}

TEST_F(ExportWorker, SceneExportHandsThePathPanelsAndOptionsToThePlugin) {
    TempDir plugins("quill-scene-plugins");
    fs::copy_file(PluginLoader::libraryPath(QUILL_TEST_PLUGIN_DIR, "QuillTestMediaPlugin"),
                  PluginLoader::libraryPath(plugins.path(), "QuillPluginUSD"));
    ApplicationPlugins loaded(plugins.path(), false);
    sceneExporter = [&](bool usd) { return usd ? loaded.createUSDExport() : loaded.createAlembicExport(); };
    options.exportScene3DGroupBox = true;
    options.exportDirectoryLineEdit.clear();
    options.scene3DNameLineEdit = "Shot_scene";
    options.selectedPanelsRadioButton = true;
    options.allPanelsRadioButton = false;
    options.scene3DAddStepKeyframesCheckBox = false;
    options.scene3DVisibilityZeroScaleCheckBox = true;
    Project& p = project.project();
    p.currentSelectedPanelsUuids().clear();
    p.currentSelectedPanelsUuids()[p.panels()[2]->uuid()] = true;
    const auto worker = exportWith();
    EXPECT_EQ(worker->errorText(), "");
    EXPECT_EQ(worker->progress(), 1);
    std::ifstream file(out.path() + "/Shot_scene.usd");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "archiveType=0\nexportPanelCamera=1\nexportStageObjects=1\nvisibilityAsZeroScale=1\n"
                          "addStepKeyframes=0\npanel=" +
                              p.panels()[2]->uuid() + "\tShot 1_a\n");

    // Alembic from a build without its plug-in: named, nothing written.
    options.scene3DFileTypeComboBox = 2;
    const auto missing = exportWith();
    EXPECT_NE(missing->errorText().find("Alembic export plug-in (QuillPluginAlembic) is not installed"),
              std::string::npos)
        << missing->errorText();
    EXPECT_FALSE(fs::exists(out.path() + "/Shot_scene.abc"));
    // The job moves no progress itself: its steps were the plug-in's.
    EXPECT_EQ(missing->progress(), 0);
    // The file types' records.
    const std::tuple<int, int32_t, bool> types[] = {{0, 0, false}, {1, 1, true}, {2, 0, true}, {5, 1, true}};
    for (const auto& [index, archive, stepKeys] : types) {
        options.scene3DFileTypeComboBox = index;
        const auto settings = ExportScene3DJob::settings(options);
        EXPECT_EQ(settings->archiveType, archive) << index;
        // Alembic keeps the record's own value, whatever the unticked box says.
        EXPECT_EQ(settings->addStepKeyframes, stepKeys ? ModelExportBaseSettings().addStepKeyframes : false) << index;
    }
}
