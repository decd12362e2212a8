#pragma once
#include "FakeApplication.h"
#include "CommandHarness.h"
#include "DebugLog.h"
#include "FakeWorkspace.h"
#include "TempDir.h"
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QWorkspacePaletteOperations.h"
#include "UI/QWorkspaceUIServices.h"
#include "UI/Workspaces/QWorkspacePaletteDockBaseWidget.h"
#include <QPoint>
#include <QSize>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class DrawSkiaStyle;
class QPaletteWindow;

// A fixture's palette docked in a window of the test's, shown; it is given
// back to the fixture before the window goes, as the fixture deletes it.
class DockedForTest {
public:
    DockedForTest(QWidget& palette, QSize dockSize) : palette(palette) {
        dock.resize(dockSize);
        palette.setParent(&dock);
    }
    ~DockedForTest() { palette.setParent(nullptr); }
    QWidget dock;

private:
    QWidget& palette;
};

// A palette whose titles, group and size limits the test chooses; it counts
// the framework's calls.
class TestPalette : public QPaletteWidget {
public:
    struct Spec {
        QString title = "Test Palette";
        QString shortTitle;
        QString abbreviatedTitle;
        int group = 0;
        bool standard = true;
        QSize minimum{120, 80};
        QSize maximum{600, 900};
        QSize defaultSize{200, 150};
        QPoint defaultPosition{300, 200};
    };
    explicit TestPalette(const Spec& spec);

    QString title() const override { return spec.title; }
    QString shortTitle() const override { return spec.shortTitle.isEmpty() ? title() : spec.shortTitle; }
    QString abbreviatedTitle() const override {
        return spec.abbreviatedTitle.isEmpty() ? shortTitle() : spec.abbreviatedTitle;
    }
    QString description() const override { return "What " + spec.title + " is for."; }
    QSize minimumPaletteSize() const override { return spec.minimum; }
    QSize maximumPaletteSize() const override { return spec.maximum; }
    QSize defaultPaletteSize() const override { return spec.defaultSize; }
    QPoint defaultPalettePosition() const override { return spec.defaultPosition; }
    bool isStandardPalette() const override { return spec.standard; }
    int paletteGroup() const override { return spec.group; }
    void pageShown() override { ++pageShownCount; }
    void updateProject() override {}
    void updateAssets() override {}
    void updateCanvas() override {}
    void updateCurrentLayer() override {}
    void updateStage() override {}
    void updateStageSelection() override {}
    void updateTools() override {}
    void updateUI() override { ++updateUICount; }
    void saveUISettings(const std::string& workspace) override;
    void loadUISettings(const std::string& workspace) override;

    Spec spec;
    int pageShownCount = 0;
    int updateUICount = 0;
    // A derived key of the palette's own, written beside the base's size.
    QString derivedValue = "kept";
    QString loadedDerivedValue;
};

// The application as the palette framework sees it: a palette table, a
// window list, a main window, usage events and tooltips recorded.
class UIApplication : public FakeApplication, public QApplicationUIServices {
public:
    explicit UIApplication(ApplicationProduct product = ApplicationProduct::Quillmere);
    ~UIApplication() override;

    QPaletteWidget* paletteWidget(const QString& title) override;
    QPaletteWindow* createPaletteWindow(QPaletteTabWidget* tabWidget) override;
    QPaletteWindow* paletteWindow(const QString& identifier) override;
    void removePaletteWindow(const QString& identifier) override;
    QWidget* workspaceWindow() override { return mainWindow.get(); }
    std::string currentWorkspace() override { return workspaceName; }
    QColor highlightColor() override { return QColor(255, 157, 0); }
    std::shared_ptr<DrawSkiaStyle> drawSkiaStyle() override { return style; }
    void showToolTip(const QString& richText, const QPoint& globalPos) override;
    void recordEvent(const std::string& key, const std::string& segment, const std::string& value) override;

    void registerPalette(QPaletteWidget* palette) { palettes[palette->title()] = palette; }

    std::unique_ptr<QWidget> mainWindow;
    std::string workspaceName = "Canvas";
    std::shared_ptr<DrawSkiaStyle> style;
    std::map<QString, QPaletteWidget*> palettes;
    std::map<QString, QPaletteWindow*> windows;
    std::vector<std::string> events;
    std::vector<QString> toolTips;
};

// A dock that takes palette windows it is told to, filling itself with the
// last one.
class TestDock : public QWorkspacePaletteDockBaseWidget {
public:
    explicit TestDock(QWidget* parent) : QWorkspacePaletteDockBaseWidget(parent, "left") {}
    void resetUISettings(const std::string&) override {}
    void loadUISettings(const std::string&) override {}
    void saveUISettings(const std::string&) override {}
    void paletteAdd(int, QPaletteWindow* window) override { paletteAppend(window); }
    void paletteAppend(QPaletteWindow* window) override;
    void paletteRemove(QPaletteWindow* window) override;
    void paletteDragMove(const QPoint&, QPaletteWindow*) override { ++dragMoves; }
    void paletteDrop(const QPoint& globalPos, QPaletteWindow* window) override;
    void updateUI() override;

    std::vector<QPaletteWindow*> docked;
    int dragMoves = 0;
    int updates = 0;
};

// The workspace: commands run and undo as the program's workspace runs them,
// and afterwards the "Undo History" palette refreshes as the program's does;
// drag moves and drops of palette windows are recorded and handed to the
// test dock; command-lock suspensions counted. Its layer operations run
// their commands on the shown panel (without the program's limits and
// questions) and are recorded with their arguments, as are the panel
// operations, which do only what the test gives them.
class UIWorkspace : public commandtest::CommandWorkspace,
                    public QWorkspaceUIServices,
                    public QWorkspacePaletteOperations {
public:
    void runCommand(std::shared_ptr<Command> command, std::string mergeKey) override;
    void undoCommand() override;
    void redoCommand() override;

    int viewportMode() const override { return viewport; }
    int canvasViewMode() override { return canvasMode; }
    void newTextLayer(int kind) override;
    void newLayerGroup(const std::vector<std::string>& layerUuids) override;
    void newLayerViaCopy(std::shared_ptr<Layer> source) override;
    void newLayerViaCut(std::shared_ptr<Layer> source) override;
    void duplicateLayers(const std::vector<std::string>& layerUuids, std::shared_ptr<Panel> target) override;
    void deleteLayers(const std::vector<std::string>& layerUuids) override;
    void deleteHiddenLayers() override;
    void setCurrentPanel(const std::string& uuid, bool select, bool updateUI, bool delayedFullView,
                         bool hideMainWindow) override;
    bool closePanel(bool ask, bool reserved) override;
    bool newImage() override;

    int viewport = 1;
    int canvasMode = 0;
    // "newTextLayer 0", "deleteLayers <uuid> <uuid>", "setCurrentPanel <uuid>", ...
    std::vector<std::string> operations;
    // What closing the current panel does; closed when it answers true.
    std::function<bool()> onClosePanel;

    void paletteWindowDragMove(const QPoint& globalPos, QPaletteWindow* window) override;
    void paletteWindowDrop(const QPoint& globalPos, QPaletteWindow* window) override;
    void suspendCommandLock() override { ++suspends; }
    void resumeCommandLock() override { ++resumes; }
    bool renameLayer(std::shared_ptr<Layer> layer, const QString& label, bool notify) override;
    bool hasCanvasView() override { return canvasView; }
    void beginTextEditing(std::shared_ptr<Panel>& panel, std::shared_ptr<Layer>& layer) override;
    void showPalette(QPaletteWidget* palette) override;
    void setPlayback(bool play) override { playing = play; }
    bool isPlaying() override { return playing; }

    TestDock* dock = nullptr;
    std::vector<QPoint> dragMoves;
    std::vector<QPoint> drops;
    int suspends = 0;
    int resumes = 0;
    bool canvasView = true;
    bool playing = false;
    std::vector<std::string> renames;
    // Called inside each accepted rename, before the label changes.
    std::function<void()> whileRenaming;
    std::vector<std::string> textEdits;
    // The titles of the palettes brought up, in order.
    std::vector<QString> shownPalettes;
    Canvas* canvas = nullptr;
};

// Every palette test: an application and workspace of the fakes above,
// settings in a private folder, the program log captured.
class PaletteTest : public ::testing::Test {
protected:
    PaletteTest();
    ~PaletteTest() override;

    TestPalette* makePalette(const TestPalette::Spec& spec);
    // What the program logged since the fixture began, a line still being
    // written included.
    std::string log() const;

public:
    // Lets queued events and timers run for a while.
    static void settle(int ms = 30);

protected:
    quilltest::TempDir settingsDir{"quill-palette-settings"};
    UIApplication app;
    UIWorkspace workspace;
    std::vector<std::unique_ptr<TestPalette>> owned;

private:
    // Workers (the asset thumbnails) log while the test reads: the capture
    // is locked as the program's log is, which an ostringstream is not.
    struct AppendLine {
        std::string* text;
        void operator()(const std::string& line) const { *text += line; }
    };
    std::string m_logText;
    mutable basic_debuglog_stream<char, AppendLine> m_log{AppendLine{&m_logText}};
    std::ostream* m_savedOut;
};

// Asks the window to close as a window manager does (WM_DELETE_WINDOW), so
// the close arrives as a spontaneous event; waits until it is hidden.
void closeFromWindowSystem(QWidget* window);
