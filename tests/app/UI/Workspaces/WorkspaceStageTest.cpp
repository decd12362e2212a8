// The workspace's stage side without the stage renderer: how a stage's
// models are split for loading and loaded, the thread that renders stage
// layers again for a list of panels, and the rules they share.
#include "ApplicationPreferences.h"
#include "Canvas.h"
#include "FakeFileAccessUtils.h"
#include "QFileAccessUtils.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "ProgressTestSupport.h"
#include "ThreadHandOff.h"
#include "QGenerateStageLayerProgressBarThread.h"
#include "QLoadStageModelReferencesProgressBarThread.h"
#include "Stage.h"
#include "StageEntryLight.h"
#include "StageEntryModel.h"
#include "UI/Workspaces/StageElementsUpdate.h"
#include "UI/Workspaces/StageLayerRules.h"
#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace progresstest;

namespace {

void writeTriangle(const std::string& path) { std::ofstream(path) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"; }

std::shared_ptr<StageEntryModel> addModel(Stage& stage, const std::string& label, const std::string& file) {
    auto model = std::make_shared<StageEntryModel>(label);
    model->setReference(true);
    model->setReferenceFilename(file);
    stage.addEntryToRoot(model);
    return model;
}

std::vector<std::string> labels(const StageElementsUpdate::Models& models) {
    std::vector<std::string> out;
    for (const auto& m : models) out.push_back(m->label());
    return out;
}

} // namespace

TEST(StageLayerRules, ProjectFolderAndProgressSteps) {
    EXPECT_EQ(projectFolder("/home/a/Film/Film.qmz"), "/home/a/Film/");
    EXPECT_EQ(projectFolder("C:\\Films\\Film.qmz"), "C:\\Films\\");
    EXPECT_EQ(projectFolder("C:Film.qmz"), "C:");
    EXPECT_EQ(projectFolder("Film.qmz"), "");
}

struct StageElementsTest : ProgressProjectTest {
    void SetUp() override {
        panel = disk.addPanel("Staged");
        stage = panel->stage(true);
        ASSERT_NE(stage, nullptr);
        folder = disk.folder() + "/models";
        std::filesystem::create_directories(folder);
    }
    std::shared_ptr<Panel> panel;
    Stage* stage = nullptr;
    std::string folder;
};

// Two models of one file: the first loads in the parallel phase, the second
// after it from the cache; both join the scene once, in entry order. Lights
// update on every call, and a second call finds nothing left to load.
TEST_F(StageElementsTest, EachFileLoadsOnceAndSharersFollow) {
    const std::string a = folder + "/a.obj", b = folder + "/b.OBJ";
    writeTriangle(a);
    writeTriangle(b);
    auto first = addModel(*stage, "first", a);
    auto second = addModel(*stage, "second", a);
    auto other = addModel(*stage, "other", b);
    stage->addEntryToRoot(std::make_shared<StageEntryLight>("lamp"));

    int parallelCalls = 0;
    StageElementsUpdate::Models loadedInParallel;
    const StageElementsUpdate::Result result =
        StageElementsUpdate::update(*stage, workspace, progress.app, [&](StageElementsUpdate::Models& models) {
            ++parallelCalls;
            loadedInParallel = models;
            StageElementsUpdate::loadInParallel(workspace, progress.app, models);
        });
    EXPECT_EQ(parallelCalls, 1);
    // Entries go in the stage's order (by uuid): the earlier of the two
    // sharers reads the file, the later reuses it.
    const bool firstEarlier = first->uuid() < second->uuid();
    const std::string reader = firstEarlier ? "first" : "second", sharer = firstEarlier ? "second" : "first";
    std::vector<std::string> parallel = labels(result.parallel);
    std::sort(parallel.begin(), parallel.end());
    std::vector<std::string> expected = {reader, "other"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(parallel, expected);
    EXPECT_EQ(labels(result.serial), std::vector<std::string>{sharer});
    EXPECT_EQ(result.scene.size(), 3u);
    EXPECT_EQ(result.lights, 1);
    for (const auto& model : {first, second, other}) EXPECT_TRUE(model->referenceLoaded()) << model->label();
    EXPECT_EQ(first->referenceCount(progress.app.project()), 2);

    parallelCalls = 0;
    const StageElementsUpdate::Result again = StageElementsUpdate::update(
        *stage, workspace, progress.app, [&](StageElementsUpdate::Models&) { ++parallelCalls; });
    EXPECT_EQ(parallelCalls, 0);
    EXPECT_TRUE(again.scene.empty());
    EXPECT_EQ(again.lights, 1);
    for (const auto& model : {first, second, other}) model->unloadReference(progress.app.project());
}

// A file the project already caches loads in the serial phase; a missing
// file leaves its model unloaded and the update goes on.
TEST_F(StageElementsTest, CachedFilesLoadSeriallyAndMissingOnesStayUnloaded) {
    const std::string a = folder + "/a.obj";
    writeTriangle(a);
    auto held = addModel(*stage, "held", a);
    StageElementsUpdate::loadModel(workspace, progress.app, held);
    ASSERT_TRUE(held->referenceLoaded());

    auto reuse = addModel(*stage, "reuse", a);
    auto missing = addModel(*stage, "missing", folder + "/nowhere.obj");
    const StageElementsUpdate::Result result =
        StageElementsUpdate::update(*stage, workspace, progress.app, [&](StageElementsUpdate::Models& models) {
            StageElementsUpdate::loadInParallel(workspace, progress.app, models);
        });
    EXPECT_EQ(labels(result.serial), std::vector<std::string>{"reuse"});
    EXPECT_EQ(labels(result.parallel), std::vector<std::string>{"missing"});
    std::vector<std::string> scene = labels(result.scene);
    std::sort(scene.begin(), scene.end());
    EXPECT_EQ(scene, (std::vector<std::string>{"missing", "reuse"}));
    EXPECT_TRUE(reuse->referenceLoaded());
    EXPECT_FALSE(missing->referenceLoaded());
}

// The progress thread's loop: every model loads, and the progress values
// rise to 100.
TEST_F(StageElementsTest, TheProgressThreadLoadsEveryModel) {
    StageElementsUpdate::Models models;
    for (int i = 0; i < 3; ++i) {
        const std::string file = folder + "/m" + std::to_string(i) + ".obj";
        writeTriangle(file);
        models.push_back(addModel(*stage, "m" + std::to_string(i), file));
    }
    QLoadStageModelReferencesProgressBarThread thread(&models);
    ProgressLog log(thread);
    runWithDialog(thread, "Loading Stage Model References...");
    for (const auto& model : models) EXPECT_TRUE(model->referenceLoaded()) << model->label();
    EXPECT_EQ(QLoadStageModelReferencesProgressBarThread::loadCount.load(), 3);
    std::lock_guard lock(log.mutex);
    std::vector<int> values = log.values;
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<int>{33, 66, 100}));
}

// Stage layers again for a list of panels: a null entry only advances the
// progress, each panel with a stage layer asks the GUI thread once (the
// semaphore holding its one token again afterwards), and save mode writes
// every panel.
TEST_F(ProgressProjectTest, StageLayersAreRenderedOnTheGuiThreadAndSaved) {
    std::vector<std::shared_ptr<Panel>> panels = {disk.addPanel("One"), nullptr, disk.addPanel("Two")};
    disk.save();
    for (const auto& panel : panels)
        if (panel) panel->canvas(true)->getStageLayer();
    panels[2]->setChangedSinceSave(true);

    QGenerateStageLayerProgressBarThread thread(&workspace, panels, true);
    std::vector<std::string> rendered;
    bool offGuiThread = false;
    QObject::connect(
        &thread, &QGenerateStageLayerProgressBarThread::generatePanelStageLayer, &workspace,
        [&](std::shared_ptr<Panel>* panel, std::shared_ptr<Layer>* layer) {
            threadorder::Answer answer(workspace.semaphore);
            offGuiThread = offGuiThread || QThread::currentThread() != QCoreApplication::instance()->thread();
            if (panel && *panel && layer && *layer) rendered.push_back((*panel)->name());
        },
        Qt::BlockingQueuedConnection);
    ProgressLog log(thread);
    runWithDialog(thread, "Generating Stage Layers...");
    EXPECT_FALSE(offGuiThread);
    EXPECT_EQ(rendered, (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(workspace.semaphore.available(), 1);
    EXPECT_TRUE(thread.success) << thread.errorText.toStdString();
    EXPECT_FALSE(panels[2]->changedSinceSave());
    std::lock_guard lock(log.mutex);
    EXPECT_EQ(log.values, (std::vector<int>{33, 66, 100}));
}

// A project folder the program may not write ends the run at the panel
// that would be saved first: nothing is written, no later panel is drawn
// and the bar does not move.
TEST_F(ProgressProjectTest, RefusedFolderAccessStopsTheRunBeforeTheFirstSave) {
    std::vector<std::shared_ptr<Panel>> panels = {disk.addPanel("One"), disk.addPanel("Two"), disk.addPanel("Three")};
    disk.save();
    for (const auto& panel : panels) {
        panel->canvas(true)->getStageLayer();
        panel->setChangedSinceSave(true);
    }
    auto files = std::make_shared<FakeFileAccessUtils>();
    files->grantAccess = false;
    setProgramFileAccess(files);

    QGenerateStageLayerProgressBarThread thread(&workspace, panels, true);
    std::vector<std::string> rendered;
    QObject::connect(
        &thread, &QGenerateStageLayerProgressBarThread::generatePanelStageLayer, &workspace,
        [&](std::shared_ptr<Panel>* panel, std::shared_ptr<Layer>*) {
            threadorder::Answer answer(workspace.semaphore);
            if (panel && *panel) rendered.push_back((*panel)->name());
        },
        Qt::BlockingQueuedConnection);
    ProgressLog log(thread);
    runWithDialog(thread, "Generating Stage Layers...");
    setProgramFileAccess(nullptr);

    EXPECT_EQ(rendered, (std::vector<std::string>{"One"}));
    for (const auto& panel : panels) EXPECT_TRUE(panel->changedSinceSave()) << panel->name();
    EXPECT_EQ(workspace.semaphore.available(), 1);
    std::lock_guard lock(log.mutex);
    EXPECT_TRUE(log.values.empty()) << log.values.size();
}

// Without save mode nothing is written and load errors are not reported.
TEST_F(ProgressProjectTest, WithoutSavingTheLayersAreOnlyRendered) {
    std::vector<std::shared_ptr<Panel>> panels;
    for (int i = 0; i < 7; ++i) panels.push_back(disk.addPanel("P" + std::to_string(i)));
    disk.save();
    panels[0]->setChangedSinceSave(true);
    QGenerateStageLayerProgressBarThread thread(&workspace, panels, false);
    ProgressLog log(thread);
    runWithDialog(thread, "Generating Stage Layers...");
    EXPECT_TRUE(panels[0]->changedSinceSave());
    EXPECT_TRUE(thread.errorText.isEmpty());
    std::lock_guard lock(log.mutex);
    EXPECT_EQ(log.values, (std::vector<int>{14, 28, 42, 57, 71, 85, 100}));
}

// The regeneration asks the GUI thread for one thing only, the whole layer
// of a panel: it has no other request to send.
TEST(GenerateStageLayerThread, ItsOnlySignalAsksForAPanelsWholeStageLayer) {
    const QMetaObject& meta = QGenerateStageLayerProgressBarThread::staticMetaObject;
    std::vector<std::string> signalsOfItsOwn;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        if (meta.method(i).methodType() == QMetaMethod::Signal)
            signalsOfItsOwn.push_back(meta.method(i).methodSignature().toStdString());
    EXPECT_EQ(signalsOfItsOwn,
              (std::vector<std::string>{"generatePanelStageLayer(std::shared_ptr<Panel>*,std::shared_ptr<Layer>*)"}));
}
