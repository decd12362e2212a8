#pragma once
// The canvas menus over the program's workspace widget with a new project
// of one panel whose canvas holds three bitmap layers. Boxes are answered
// by a script; usage events and stage-layer requests are recorded.
#include "Canvas.h"
#include "FakeApplication.h"
#include "FakeFileAccessUtils.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "TempDir.h"
#include "UI/QApplicationUIServices.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceMessage.h"
#include <QMainWindow>
#include <gtest/gtest.h>
#include <deque>
#include <string>
#include <vector>

class MenuTestApp : public FakeApplication, public QApplicationUIServices {
public:
    explicit MenuTestApp(ApplicationProduct product) : FakeApplication(product) {}
    QPaletteWidget* paletteWidget(const QString&) override { return nullptr; }
    QPaletteWindow* createPaletteWindow(QPaletteTabWidget*) override { return nullptr; }
    QPaletteWindow* paletteWindow(const QString&) override { return nullptr; }
    void removePaletteWindow(const QString&) override {}
    QWidget* workspaceWindow() override { return nullptr; }
    std::string currentWorkspace() override { return "Canvas"; }
    QColor highlightColor() override { return Qt::yellow; }
    std::shared_ptr<DrawSkiaStyle> drawSkiaStyle() override { return nullptr; }
    void showToolTip(const QString&, const QPoint&) override {}
    void recordEvent(const std::string& key, const std::string& segment, const std::string& value) override {
        events.push_back(key + ":" + segment + "=" + value);
    }
    std::vector<std::string> events;
};

class MenuBoxes : public WorkspaceMessagePresenter {
public:
    int show(const WorkspaceMessage& message, bool*) override {
        shown.push_back(message);
        return answer;
    }
    std::vector<WorkspaceMessage> shown;
    int answer = 1;
};

class CanvasMenusTest : public ::testing::Test {
public:
    explicit CanvasMenusTest(ApplicationProduct product = ApplicationProduct::Quillmere);
    ~CanvasMenusTest() override;

    Canvas* canvas() const;
    std::shared_ptr<Layer> layer(int index) const;
    int layers() const;
    // The newest history entry's name, or "" for none.
    std::string newestHistory() const;
    size_t historySize() const;
    void undo();
    // Makes the layers selected (the first one current).
    void select(const std::vector<int>& indices);
    // Every layer's identity, flags and pixels and the selection mask, so
    // an undo can be compared with the state before.
    std::string canvasState() const;
    // The last usage event, or "".
    std::string lastEvent() const { return app.events.empty() ? std::string() : app.events.back(); }

    quilltest::TempDir dir{"quill-canvas-menus"};
    MenuTestApp app;
    QMainWindow window;
    QWorkspaceWidget* workspace = nullptr;
    MenuBoxes* boxes = nullptr;
    std::shared_ptr<FakeFileAccessUtils> files;
};
