#pragma once
// The program's main window with its workspace widget over the fakes of the
// palette framework, and the program's own preferences.
#include "PaletteTestSupport.h"
#include "ScriptedWorkspaceBoxes.h"
#include "Panel.h"
#include "ProjectDefaults.h"
#include "UI/QApplicationPreferences.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/QWorkspaceWindow.h"
#include "UI/Workspaces/WorkspaceGL.h"
#include <memory>

class MainWindowTest : public PaletteTest {
protected:
    MainWindowTest() {
        app.setPreferences(&preferences);
        window = new QWorkspaceWindow;
        owner.reset(window);
        workspace = new QWorkspaceWidget(window);
        window->setCentralWidget(workspace);
        window->setMinimumSize(0, 0);
        // The workspace lays its chrome out only with its GL object; this one
        // has no context, so there are no views.
        workspace->setWorkspaceGL(std::make_shared<WorkspaceGL>(nullptr, workspace));
        // A box the test did not script (a sound device missing on this
        // machine) is recorded, never shown: shown, it would wait for a click.
        auto recorder = std::make_unique<ScriptedBoxes>();
        recorded = recorder.get();
        workspace->setMessagePresenter(std::move(recorder));
    }

    // A panel of no project, shown in the given viewport mode; ends as an
    // open does, bringing the central area back.
    void showPanel(int mode) {
        workspace->panel() = std::make_shared<Panel>("Panel 1", 64, 48, std::make_shared<ProjectDefaults>());
        workspace->setViewportMode(mode, false);
        workspace->showCanvasView(false);
        settle();
    }

    QApplicationPreferences preferences;
    std::unique_ptr<QWorkspaceWindow> owner;
    QWorkspaceWindow* window = nullptr;
    QWorkspaceWidget* workspace = nullptr;
    // The workspace's presenter until a test sets its own.
    ScriptedBoxes* recorded = nullptr;
};
