/*
 * Joins a stage, an application and a workspace so that a palette can run on them, and takes them
 * apart again at the end. A notice reaches a palette by one path: an update method of the
 * application lets its base class act first and then passes the call to each registered palette,
 * so one that did not go through show hears nothing. Settings go to a temporary directory and the
 * log to a string.
 */
#pragma once
// The stage palettes over the stage command harness's fixture stage: the
// application hands its stage notices to the palettes as the program's
// does, the workspace runs commands as the program's does and shows the
// stage viewport.
#include "ApplicationPreferences.h"
#include "PaletteTestSupport.h"
#include "Panel.h"
#include "Stage.h"
#include "StageCommandHarness.h"
#include "StageEntry.h"
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include <QTest>
#include <QTreeWidget>
#include <vector>

class StagePaletteApp : public UIApplication {
public:
    void updateStage() override {
        FakeApplication::updateStage();
        for (auto& [title, palette] : palettes) palette->updateStage();
    }
    void updateStageSelection() override {
        FakeApplication::updateStageSelection();
        for (auto& [title, palette] : palettes) palette->updateStageSelection();
    }
    void updateTools() override {
        FakeApplication::updateTools();
        for (auto& [title, palette] : palettes) palette->updateTools();
    }
};

class StagePaletteWorkspaceFake : public UIWorkspace, public StagePaletteWorkspace {
public:
    int viewportMode() const override { return viewport; }
    void setStageTool(StageToolMode tool) override {
        // Ends the running tool while its own settings are still current; only then is the new one
        // set and announced.
        completeTools(true);
        Application::current()->stageToolsSettings()->setCurrentTool(tool);
        Application::current()->updateTools();
    }
    void refreshStageViews(bool repaint) override { viewRefreshes.push_back(repaint); }
    std::vector<bool> viewRefreshes;
    void loadStageModelReferences(std::shared_ptr<Panel>, bool) override { ++textureLoads; }
    int textureLoads = 0;
};

class StagePaletteTest : public ::testing::Test {
protected:
    StagePaletteTest() : m_savedOut(out) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsDir.path()));
        QSettings().clear();
        // High enough that counting with undoCount does not run into the limit.
        app.memoryPreferences().setUndoLimit(1000);
        workspace.viewport = 2;
        workspace.panel() = f.panel("A");
        app.setWorkspace(&workspace);
        app.setProjectPanelManager(f.manager.get(), false);
        out = &m_log;
    }
    ~StagePaletteTest() override {
        // Put back before m_log, which out points to, is destroyed with the members.
        out = m_savedOut;
        app.palettes.clear();
        workspace.panel().reset();
        app.setProjectPanelManager(nullptr, true);
        app.setWorkspace(nullptr);
    }

    // Registers the palette with the application and shows it.
    template <class P>
    void show(P* palette, QSize size = QSize(260, 520)) {
        app.registerPalette(palette);
        palette->show();
        // A failure here leaves show only, not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(palette, 60000));
        // Showing gives the palette its stored (or default) size first.
        palette->resize(size);
        PaletteTest::settle(10);
    }
    Stage& stage() { return f.stage(); }
    std::string record() { return commandtest::stageRecord(f.stage()); }
    std::string newestUndoName() { return workspace.newestUndoName(); }
    size_t undoCount() { return workspace.undoQueue().size(); }
    std::string log() const { return m_log.str(); }

    quilltest::TempDir settingsDir{"quill-stage-palette-settings"};
    commandtest::StageFixture f;
    StagePaletteApp app;
    StagePaletteWorkspaceFake workspace;
    StagePaletteContext context{&app};

private:
    std::ostringstream m_log;
    std::ostream* m_savedOut;
};
