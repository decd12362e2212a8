#pragma once
// A shown canvas tools palette over a test project with one current panel;
// the workspace switches tools as the program's workspace widget does and
// hands the tool notification back to the palette.
#include "Canvas.h"
#include "CanvasToolsSettings.h"
#include "PaletteTestSupport.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "TestProject.h"
#include "UI/Palettes/CanvasTools/CanvasToolsWorkspace.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsOptionPage.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsPaletteWidget.h"
#include <QTest>
#include <QToolButton>

class ToolsWorkspace : public UIWorkspace, public CanvasToolsWorkspace {
public:
    void setCanvasTool(CanvasToolMode tool) override {
        ++switches;
        completeTools(true);
        Application::current()->canvasToolsSettings()->setCurrentTool(tool);
        updateViewport(false);
        if (palette) palette->updateTools();
    }

    QCanvasToolsPaletteWidget* palette = nullptr;
    int switches = 0;
};

class CanvasToolsPaletteTest : public PaletteTest {
protected:
    CanvasToolsPaletteTest() {
        panel = project.addPanel("P1", false);
        project.project().setCurrentPanelUuid(panel->uuid(), false, false);
        manager = std::make_unique<ProjectPanelManager>(&tools, &project.project());
        app.setWorkspace(&tools);
        app.setProjectPanelManager(manager.get(), false);
    }
    ~CanvasToolsPaletteTest() override {
        delete palette;
        app.setProjectPanelManager(nullptr, true);
        app.setWorkspace(&workspace);
    }

    // Building the palette loads the workspace's tool settings: tests set
    // tool options after it.
    void showPalette() {
        palette = new QCanvasToolsPaletteWidget(nullptr);
        tools.palette = palette;
        palette->setGeometry(200, 100, 320, 420);
        palette->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(palette, 60000));
        settle();
        // The framework's own usage events of the shown palette.
        app.events.clear();
    }
    // Makes the tool current by other means than the palette (a menu).
    void makeCurrent(CanvasToolMode tool) {
        settings().setCurrentTool(tool);
        palette->updateTools();
    }
    CanvasToolsSettings& settings() { return *app.canvasToolsSettings(); }
    std::vector<QCanvasToolsOptionPage*> visiblePages() const {
        std::vector<QCanvasToolsOptionPage*> out;
        for (int t = 1; t <= 15; ++t)
            if (palette->toolPage(CanvasToolMode(t))->isVisible()) out.push_back(palette->toolPage(CanvasToolMode(t)));
        return out;
    }
    std::vector<CanvasToolMode> checkedTools() const {
        std::vector<CanvasToolMode> out;
        for (int t = 1; t <= 15; ++t)
            if (palette->toolButton(CanvasToolMode(t))->isChecked()) out.push_back(CanvasToolMode(t));
        return out;
    }

    ToolsWorkspace tools;
    TestProject project;
    std::shared_ptr<Panel> panel;
    std::unique_ptr<ProjectPanelManager> manager;
    QCanvasToolsPaletteWidget* palette = nullptr;
};
