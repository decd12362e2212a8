#pragma once
// A main window with the program's workspace widget and its menu bar, an
// application that records usage events, boxes answered from a script and
// file dialogs answered by FakeFileAccessUtils.
#include "ApplicationPreferences.h"
#include "FakeFileAccessUtils.h"
#include "PaletteTestSupport.h"
#include "Panel.h"
#include "Project.h"
#include "QFileAccessUtils.h"
#include "ScriptedWorkspaceBoxes.h"
#include "TempDir.h"
#include "UI/Workspaces/QWorkspaceMenu.h"
#include "UI/Workspaces/QWorkspaceMenuBar.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceMessage.h"
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QStringList>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace menutest {

using ::ScriptedBoxes;

// The entry under a path of entry texts, ampersands ignored.
inline QAction* entry(QMenu* menu, const QStringList& path) { return QWorkspaceMenuBar::findAction(menu, path); }

struct MenuWorkspace {
    explicit MenuWorkspace(ApplicationProduct product = ApplicationProduct::Quillmere) : app(product) {
        app.preferences()->setAutoSaveSeconds(0);
        app.preferences()->setAutoSaveOnPanelChange(false);
        app.recentFiles().clear();
        workspace = new QWorkspaceWidget(&window);
        window.setCentralWidget(workspace);
        auto presenter = std::make_unique<ScriptedBoxes>();
        boxes = presenter.get();
        workspace->setMessagePresenter(std::move(presenter));
        // The library manager is counted, never left waiting for a person.
        workspace->runLibraryManager = [this](QManageAssetDirectoriesDialog&) { ++libraryManagerRuns; };
        app.setWorkspace(workspace);
        setProgramFileAccess(files);
    }
    ~MenuWorkspace() {
        boxes->defaultAnswer = -1;
        if (app.project()) workspace->closeProject(false, false);
        delete workspace;
        app.setWorkspace(nullptr);
        setProgramFileAccess(nullptr);
    }
    QWorkspaceMenuBar& bar() const { return *workspace->menuBar(); }
    template <class Menu>
    Menu& menu(QWorkspaceMenuBar::MenuId id) const {
        auto* found = qobject_cast<Menu*>(bar().menu(id));
        EXPECT_NE(found, nullptr);
        return *found;
    }
    NewProjectRequest request(const std::string& name) const {
        NewProjectRequest r;
        r.name = name;
        r.parentFolder = dir.path();
        r.width = 64;
        r.height = 48;
        return r;
    }
    // A new saved project with its first panel current in the canvas view.
    bool newProject(const std::string& name = "Menus") {
        if (!workspace->newProject(request(name))) return false;
        workspace->setViewportMode(1, true);
        return workspace->panel() != nullptr;
    }
    // Triggers an entry as a click does, through the menu's open and close
    // steps so that the enable rules run first.
    static bool click(QMenu* top, const QStringList& path) {
        QMetaObject::invokeMethod(top, "updateMenuShow", Qt::DirectConnection);
        QAction* action = entry(top, path);
        if (!action || !action->isEnabled()) return false;
        action->trigger();
        return true;
    }
    std::vector<std::string> takeEvents() {
        std::vector<std::string> events;
        events.swap(app.events);
        return events;
    }

    quilltest::TempDir dir{"quill-menus"};
    UIApplication app;
    QMainWindow window;
    QWorkspaceWidget* workspace = nullptr;
    ScriptedBoxes* boxes = nullptr;
    int libraryManagerRuns = 0;
    std::shared_ptr<FakeFileAccessUtils> files = std::make_shared<FakeFileAccessUtils>();
};

} // namespace menutest
