#pragma once
#include "ProgressWorkspace.h"
#include "QCommandProgressBarThread.h"
#include "QMutexPlus.h"
#include "UI/Palettes/CanvasTools/CanvasToolsWorkspace.h"
#include "UI/Dialogs/QManageAssetDirectoriesDialog.h"
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include "UI/QAssetUtils.h"
#include "UI/QWorkspacePaletteOperations.h"
#include "UI/QWorkspaceUIServices.h"
#include "Workspace.h"
#include "WorkspaceWidget.h"
#include <QSemaphore>
#include <QPointer>
#include <QWidget>
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_set>
#include <string>
#include <vector>

class QStageGLWidget;
class ApplicationWorkspaces;
class ModelExportBase;
class MovieExportBase;
class QExportDialog;
class QProjectNotesWelcomeDialog;
class QCanvasViewWidget;
class QGLContextPlus;
class AssetsDirectory;
class Layer;
class Project;
class ProjectPanelManager;
class QTimer;
class QWorkspacePaletteDockBaseWidget;
class QWorkspacePaletteDockSimpleWidget;
class QWorkspacePaletteDockWidget;
class QPaletteWidget;
class QPaletteWindow;
class QWorkspaceCentralWidget;
class QWorkspaceSplitter;
class QWorkspaceToolbarWidget;
class QWorkspaceMenuBar;
class WorkspaceGL;
class TimeLinePlayback;
enum class StageToolMode : int32_t;
class Stage;
class StageEntry;
class StageMaterial;
class WorkspaceMessagePresenter;
struct WorkspaceMessage;
enum class LayerType : int32_t;
enum class PanelNumberingType : int32_t;

// What the panel loading needs of the panel manager and the panels' load
// flags; the program reads the application's panel manager, tests a fake.
class WorkspacePanelLoader {
public:
    virtual ~WorkspacePanelLoader() = default;
    // False without a panel manager with a project.
    virtual bool ready() = 0;
    // loadPanel(uuid, canvas, stage, priority load-ahead or normal, error).
    virtual void loadPanel(const std::string& uuid, bool canvas, bool stage, bool loadAhead, std::string& error) = 0;
    virtual void setPanelsInUse(const std::set<std::string>& uuids) = 0;
    virtual int maximumLoadedPanels() = 0;
    virtual std::vector<std::shared_ptr<Panel>> openPanels() = 0;
    virtual bool canvasLoaded(const Panel& panel) = 0;
    virtual bool canvasLoadFailed(const Panel& panel) = 0;
    virtual bool canvasLoading(const Panel& panel) = 0;
    virtual bool stageLoaded(const Panel& panel) = 0;
};

// The canvas view as the panel loading sees it, copied from the canvas view
// when a panel is set: its split mode (0 playback, 1 one panel, 2-4
// grids), the onion skins it shows, and the two states it draws.
struct WorkspaceCanvasView {
    struct Onion {
        bool show = false;
        int levels = 0;
        // 0 any panel, 1 current shot only, 2 current scene only.
        int restriction = 0;
    };
    int splitMode = 1;
    int splitOffset = 0;
    Onion previous;
    Onion next;
    bool loading = false;
    bool preview = false;
    int splitCount() const { return splitMode == 2 ? 4 : splitMode == 3 ? 9 : splitMode == 4 ? 16 : 1; }
};

// What the New Project dialog gives.
struct NewProjectRequest {
    std::string name;
    std::string parentFolder;
    int width = 1920;
    int height = 1080;
    double framesPerSecond = 24.0;
    float previewSize = 320.0f;
    // 0 pixels, 1 percent.
    int previewUnit = 0;
    std::string panelFolder = "Panels";
    std::string assetsFolder = "Assets";
};

// The program's workspace: the main window's central widget. It runs every
// command with undo and redo, saves and auto-saves, opens and creates
// projects, keeps the current panel and loads its canvas, and performs the
// layer operations of the menus. Boxes go through a presenter and dialogs
// through replaceable functions, so nothing waits for a person in tests.
class QWorkspaceWidget : public QWidget,
                         public Workspace,
                         public WorkspaceWidget,
                         public ProgressWorkspace,
                         public QWorkspacePaletteOperations,
                         public QWorkspaceUIServices,
                         public CanvasToolsWorkspace,
                         public StagePaletteWorkspace,
                         public AssetWorkspaceTarget {
    Q_OBJECT
public:
    explicit QWorkspaceWidget(QWidget* mainWindow);
    ~QWorkspaceWidget() override;

    // ---- Workspace
    QWidget* contentWidget() override { return m_mainWindow; }
    QWidget* qWidget() override { return this; }
    using Workspace::generateLayerPreview;
    bool generateLayerPreview(std::shared_ptr<Layer>& layer) override;
    bool generatePanelPreview(std::shared_ptr<Panel>& panel, bool flag) override;
    bool generatePanelStageLayer(std::shared_ptr<Panel>& panel) override;
    // The panel's stage, its models brought into the scene first, through
    // its panel camera into `layer`; true when it was drawn.
    bool renderStageLayer(const std::shared_ptr<Panel>& panel, const std::shared_ptr<Layer>& layer);
    // The primary stage pane, with a native window to draw offscreen with.
    QStageGLWidget* stageFrameWindow();
    int showMessage(int kind, const std::string& title, const std::string& text, const std::string& detailed,
                    const std::string& informative) override;
    int showMessage(int kind, const std::string& title, const std::string& text) override;
    void updateGL() override;
    void updateViewport(bool refreshOnly) override;
    void updateUI() override;
    void updateCanvasTile(Canvas* canvas, int key) override;
    void updateCanvasTiles(Canvas* canvas, const std::unordered_set<int>& keys) override;
    void updateCanvasLayer(Canvas* canvas, std::shared_ptr<Layer> layer) override;
    void updateCanvasAll(Canvas* canvas) override;
    void completeTools(bool stopPlayback) override;
    void cancelTools() override;
    void undoCommand() override;
    void redoCommand() override;
    void addUndoCommand(std::shared_ptr<Command> command, std::string mergeKey) override;
    void runCommand(std::shared_ptr<Command> command, std::string mergeKey) override;
    std::shared_ptr<Panel>& panel() override { return m_panel; }
    // Take ownership of the raw command.
    void runCommand(Command* command, std::string mergeKey = std::string());
    void addUndoCommand(Command* command, std::string mergeKey = std::string());

    // ---- WorkspaceWidget
    void setPanel(std::shared_ptr<Panel> panel, bool updatePreviousStageLayer, bool reserved, bool delayedFullView,
                  bool hideMainWindow) override;
    bool renamePanels(const std::vector<std::string>& uuids, const std::vector<std::string>& names,
                      bool confirm) override;
    void updateProject() override;
    SplitCanvasView* splitCanvasView() override { return nullptr; }

    // ---- Change notices of the application (QWorkspaceWidget_view.cpp)
    void updateCanvas();
    void updateCurrentLayer();
    void updateStage();
    void updateStageSelection();
    void updateAssets() {}
    void updateColor();
    void updateTools();
    void refresh();
    // After a project or image was opened, made or imported; `force` makes
    // the canvas view take the screen at once.
    void showCanvasView(bool force);

    // ---- Stage (QWorkspaceWidget_stage.cpp)
    // Loads what the panel's stage needs to be drawn: material textures,
    // model references (distinct files in parallel), scene and lights.
    void updateStageElements(std::shared_ptr<Panel> panel, bool showProgress);
    void loadStageModels(std::vector<std::shared_ptr<StageEntryModel>>& models) override;
    // Whether to go on with a panel whose stage models miss their files;
    // asks the person when some do.
    bool checkStageAssets(std::shared_ptr<Panel> panel);
    // Renders the stage layers of `panels` again, saving each when asked.
    void generateStageLayers(const std::vector<std::shared_ptr<Panel>>& panels, bool savePanels);
    std::shared_ptr<StageEntry> selectedStageEntry();
    std::shared_ptr<StageMaterial> selectedStageMaterial();
    Stage* stage();

    // ---- ProgressWorkspace
    QSemaphore& mainThreadSemaphore() override { return m_semaphore; }
    std::mutex& projectSaveMutex() override { return m_projectSaveMutex; }
    std::mutex& progressMutex() override { return m_progressMutex; }
    QMutexPlus& commandMutex() override { return m_commandMutex; }
    void pauseAutoSaveTimer() override;
    void continueAutoSaveTimer() override;
    void setTaskbarProgress(int) override {}
    void addRecentFile(const std::string& path) override;
    QObject* requestReceiver() override { return this; }

    // ---- Saving, closing, auto-save
    bool saveAll(bool ask, bool offerDiscard);
    bool saveAllAs(const QString& folder, const QString& name);
    // Save As: asks where (askSaveAllAs) and saves a copy of the whole
    // project there, which then is the open project. File > Save As... and
    // the way out of a failed save.
    bool saveAllAsAsked();
    // The sound device failed: the person is told once a run that playback
    // goes on without sound, and why.
    void noteSoundOff(const std::string& why);
    bool saveProject(bool ask);
    bool saveProjectFile(std::string& error);
    bool closeProject(bool ask, bool hideMainWindow);
    void startAutoSaveTimer();
    void stopAutoSaveTimer();
    void updateWindowTitle();
    QTimer* autoSaveTimer() const { return m_autoSaveTimer; }
    int autoSaveCount() const { return m_autoSaveCount; }

    // ---- Image documents of the image product
    bool maybeSavePanel(bool ask);
    bool saveImage();
    bool revertPanel(bool ask);
    bool closePanel(bool ask, bool hideMainWindow) override;
    bool closeAllPanels(bool ask, bool hideMainWindow);

    // ---- Export (QWorkspaceWidget_export.cpp)
    // File > Export... and the toolbars' export buttons: offers to save, runs
    // the export dialog and, when it is accepted, the export under a
    // progress dialog; what failed is shown once, in an "Export Error:"
    // box. The current panel is current again afterwards. False without a
    // project or a current panel.
    bool exportPanels();
    // Runs the export dialog modally (exec() unless a test answers it);
    // returns the dialog's result.
    std::function<int(QExportDialog&)> runExportDialog;
    // A new exporter of the USD (true) or Alembic (false) plug-in; the
    // application's plug-ins unless a test gives others.
    std::function<std::shared_ptr<ModelExportBase>(bool usd)> sceneExporter;
    // Stands in for the movie plug-in's writer in tests.
    std::function<std::shared_ptr<MovieExportBase>()> movieExporter;

    // ---- Opening and creating
    bool openProject(bool ask);
    bool openProjectFolder(bool ask);
    bool openProject(const std::string& path, bool threaded);
    bool newProject();
    // The open project and its panel manager, as the workspace's actions
    // and the dialogs they open work on them; null while none is open.
    Project* projectInUse() const;
    ProjectPanelManager* panelManagerInUse() const;
    // The project of `request`, without the dialog: made, saved, current.
    bool newProject(const NewProjectRequest& request);
    // Its steps apart, for an import whose worker writes the files: the
    // checks with their boxes (the project file, empty when refused) ...
    std::string newProjectFile(const NewProjectRequest& request);
    // ... an empty project of 1920 x 1080 and its manager, or none again ...
    void startEmptyProject();
    void dropEmptyProject() { dropProject(false); }
    // ... its folder and settings, and its save (safe off the GUI thread:
    // no widget is touched), which makes the panel and asset folders ...
    static void setUpNewProject(Project& p, const NewProjectRequest& request, const std::string& projectFile);
    bool saveNewProject(Project& p, const NewProjectRequest& request, std::string& error);
    // ... the libraries of the new project alone; and it shown, auto-saved.
    void resetNewProjectAssets();
    void showNewProject();
    bool newImage() override;
    bool newImage(int width, int height);
    bool openImageAsPanel(const std::string& path, bool askAccess);
    bool importImages();

    // ---- Asset libraries
    void mergeProjectAssetLibraries(std::deque<std::shared_ptr<AssetsDirectory>>* newExternalAssets,
                                    std::deque<std::shared_ptr<Panel>>* updatePanels);
    // Runs the library manager on the open project. Afterwards, with
    // `reloadModels`, the current panel's models whose library was removed,
    // moved or merged load their files again, the clips of those libraries
    // find their media again, and the program hears of it. Nothing without
    // a project.
    void manageAssetLibraries(bool reloadModels);
    void manageAssetLibraries() override { manageAssetLibraries(true); }
    // Runs the manager modally (exec() unless a test drives it).
    std::function<void(QManageAssetDirectoriesDialog&)> runLibraryManager;
    // Runs the project-notes dialog of an opened project modally (exec()
    // unless a test drives it).
    std::function<void(QProjectNotesWelcomeDialog&)> runProjectNotes;
    // The manager's questions; a box without its own presenter goes to the
    // workspace's.
    AssetLibraryManagerPrompts libraryManagerPrompts = AssetLibraryManagerPrompts::standard();

    // ---- Current panel
    void setCurrentPanel(const std::string& uuid, bool moveFrame, bool scrollSplitView, bool stopPlayback,
                         bool delayedFullView) override;
    void setCurrentPanels(std::deque<std::string> selectedUuids, const std::string& currentUuid, bool moveFrame,
                          bool scrollSplitView, bool stopPlayback, bool delayedFullView);
    void setCurrentPanels(const std::vector<std::string>& selectedUuids, const std::string& currentUuid, bool moveFrame,
                          bool scrollSplitView, bool stopPlayback, bool delayedFullView);
    int viewportMode() const override { return m_viewportMode; }
    // The canvas view's mode (0 Default ... 4 Paint); -1 without a canvas view.
    int canvasViewMode() override;
    // ---- Viewport modes, playback, tool switches (QWorkspaceWidget_modes.cpp)
    // Switches between the welcome screen (0), the canvas (1) and the stage
    // (2); `force` redoes the current mode.
    void setViewportMode(int mode, bool force);
    // Timeline playback in the canvas view; nothing without a project or GL.
    void setPlayback(bool play) override;
    bool isPlaying() override;
    // The playback object's times and flags from the project settings.
    void updateTimeLinePlayback();
    void linkClipMedia(Project& project, const std::string& title);
    // Made on the first switch to the canvas; null before.
    TimeLinePlayback* timeLinePlayback() const { return m_timeLinePlayback.get(); }
    // Finish pending edits, stop playback, make the tool current, notify.
    // The canvas tools palette switches tools through this too.
    void setCanvasTool(CanvasToolMode tool) override;
    void setStageTool(StageToolMode tool) override;
    // The stage views' manipulators placed again from the tool settings,
    // then repainted.
    void refreshStageViews(bool repaint) override;
    void loadStageModelReferences(std::shared_ptr<Panel> panel, bool showProgress) override {
        updateStageElements(std::move(panel), showProgress);
    }
    WorkspaceCanvasView& canvasView() { return m_canvasView; }
    QTimer* canvasLoadingTimer() const { return m_canvasLoadingTimer; }
    QTimer* canvasOnionskinLoadingTimer() const { return m_canvasOnionskinLoadingTimer; }
    QTimer* canvasDelayedFullViewTimer() const { return m_canvasDelayedFullViewTimer; }

    // ---- Panels
    // The asset library's additions: new panels from panel files, and the
    // stage entry an asset is placed at.
    bool addAssetPanels(std::vector<std::shared_ptr<Panel>>& panels, const std::string& afterUuid) override {
        return addPanels(panels, afterUuid, true, true, true, false);
    }
    std::shared_ptr<StageEntry> selectedAssetStageEntry() override { return selectedStageEntry(); }
    bool addPanels(std::vector<std::shared_ptr<Panel>>& panels, const std::string& afterUuid, bool mergeAssetLibraries,
                   bool generatePreviews, bool makeCurrent, bool noAutoRename);
    std::shared_ptr<Panel> addPanel(std::shared_ptr<Panel> panel, const std::shared_ptr<Panel>& afterPanel,
                                    bool mergeAssetLibraries, bool generatePreviews, bool makeCurrent,
                                    bool noAutoRename);
    bool renamePanels(const std::vector<std::string>& uuids, const std::vector<std::string>& newNames);
    // Steps the panel number (part 0), the shot (1) or the scene (other
    // values) of the current and selected panels by the naming scheme's step.
    void stepPanelsName(const std::map<std::string, bool>& selected, int part, bool increment);
    // Sets the episode, scene or shot of the current and selected panels.
    void setPanelsName(const std::map<std::string, bool>& selected, PanelNumberingType part, int number);
    // Numbers the chosen panels in story order from `start` by the naming
    // scheme's step; with restartPerShot each new shot starts at `start`.
    void setPanelsNameSequential(const std::map<std::string, bool>& selected, int start, bool restartPerShot);
    void uniquePanelName(std::string& name, bool force);

    // ---- Layers of the current panel
    void newLayer(LayerType type);
    // kind 0 raster, 2 text.
    void newTextLayer(int kind) override;
    void newLayerGroup(const std::vector<std::string>& layerUuids) override;
    void newLayerViaCopy(std::shared_ptr<Layer> layer) override;
    void newLayerViaCut(std::shared_ptr<Layer> layer) override;
    void deleteLayers(const std::vector<std::string>& layerUuids) override;
    void deleteHiddenLayers() override;
    void duplicateLayers(const std::vector<std::string>& layerUuids, std::shared_ptr<Panel> panel) override;
    bool renameLayer(std::shared_ptr<Layer> layer, const QString& label, bool notify) override;

    // ---- QWorkspaceUIServices
    void paletteWindowDragMove(const QPoint& globalPos, QPaletteWindow* window) override;
    void paletteWindowDrop(const QPoint& globalPos, QPaletteWindow* window) override;
    void suspendCommandLock() override { m_commandMutex.suspendLock(); }
    void resumeCommandLock() override { m_commandMutex.resumeLock(); }
    bool hasCanvasView() override { return shownCanvasView() != nullptr; }
    void beginTextEditing(std::shared_ptr<Panel>&, std::shared_ptr<Layer>&) override {}
    // The translucent band a dragged palette window would drop into; null
    // before the first drag.
    QWidget* dropOverlay() const { return m_overlay; }

    // ---- GL side
    // The canvas context, renderers and view; null until the canvas view is
    // built. Tile notices reach the canvas view's textures through it.
    WorkspaceGL* workspaceGL() const { return m_workspaceGL.get(); }
    // The canvas views' context; null before the GL widgets are built.
    QGLContextPlus* canvasContext() const { return m_canvasContext.get(); }
    void setWorkspaceGL(std::shared_ptr<WorkspaceGL> gl) { m_workspaceGL = std::move(gl); }
    // Makes the canvas context, the workspace GL object and the canvas view
    // in the central widget, replacing earlier ones; false (the central
    // area stays empty) when the driver cannot make the context.
    bool buildGLWidgets();
    // The canvas view built by buildGLWidgets, or null.
    QCanvasViewWidget* canvasViewWidget() const;
    // The captions of the canvas view and of the stage view follow a
    // changed panel camera.
    void setDrawOverlaysDirty();
    // The canvas view the GL object hands out (the built one, or one a test
    // gave the GL object), or null.
    QCanvasViewWidget* shownCanvasView() const;

    // ---- Palette docks and the splitters that hold them
    // True: the top and bottom docks span the whole width; false: the left
    // and right ones span the whole height.
    bool paletteDocksHorizontalProminent() const { return m_paletteDocksHorizontalProminent; }
    void setPaletteDocksHorizontalProminent(bool prominent) { m_paletteDocksHorizontalProminent = prominent; }
    // Re-nests the splitters when their nesting does not follow the flag,
    // keeping their sizes. Splitter pointers fetched before are stale then.
    void updatePaletteDocksHorizontalProminent();
    QWorkspaceSplitter* horizontalSplitter() const { return m_horizontalSplitter; }
    QWorkspaceSplitter* verticalSplitter() const { return m_verticalSplitter; }
    QWorkspaceSplitter* outerSplitter() const;
    QWorkspacePaletteDockSimpleWidget* topDock() const { return m_topDock; }
    QWorkspacePaletteDockSimpleWidget* bottomDock() const { return m_bottomDock; }
    QWorkspacePaletteDockWidget* leftDock() const { return m_leftDock; }
    QWorkspacePaletteDockWidget* rightDock() const { return m_rightDock; }
    QWidget* centralParentWidget() const { return m_centralParentWidget; }
    bool leftWidgetIsCollapsed() const { return m_leftWidgetIsCollapsed; }
    bool rightWidgetIsCollapsed() const { return m_rightWidgetIsCollapsed; }
    bool topWidgetIsCollapsed() const { return m_topWidgetIsCollapsed; }
    bool bottomWidgetIsCollapsed() const { return m_bottomWidgetIsCollapsed; }
    void setLeftWidgetIsCollapsed(bool collapsed) { m_leftWidgetIsCollapsed = collapsed; }
    void setRightWidgetIsCollapsed(bool collapsed) { m_rightWidgetIsCollapsed = collapsed; }
    void setTopWidgetIsCollapsed(bool collapsed) { m_topWidgetIsCollapsed = collapsed; }
    void setBottomWidgetIsCollapsed(bool collapsed) { m_bottomWidgetIsCollapsed = collapsed; }
    // Places the outer splitter under the toolbar row.
    void layoutChrome();
    QWorkspaceToolbarWidget* toolbarWidget() const { return m_toolbar; }
    // The main window's menu bar, made with this widget.
    QWorkspaceMenuBar* menuBar() const { return m_menuBar; }
    QWidget* welcomeWidget() const { return m_welcomeWidget; }
    // The parent of the canvas and stage views.
    QWorkspaceCentralWidget* centralWidget() const { return m_centralWidget; }

    // ---- Palette windows
    // Opens the palette in a new floating window: where this layout last had
    // it, else cascaded from the open ones, whole on the main window's screen.
    // Nothing when a window shows it already.
    void showPaletteWindow(QPaletteWidget* palette);
    void showPalette(QPaletteWidget* palette) override;
    // Takes the palette out of its tab widget, closing an emptied window.
    void closePaletteTab(QPaletteWidget* palette);
    // Shows another named workspace: stores this one's layout, makes the
    // other current and loads its layout (QWorkspaceWidget_modes.cpp).
    void switchWorkspaceUI(const std::string& workspace);
    // Whether the layout's stored viewport mode is the stage.
    static bool isStageLayout(const std::string& workspace);
    // The named workspaces; the application's unless a test sets others.
    void setWorkspaces(ApplicationWorkspaces* workspaces) { m_workspaces = workspaces; }
    ApplicationWorkspaces* workspaces() const;

    // ---- Layout of each named workspace in the settings store
    void loadUISettings(const std::string& workspace);
    void saveUISettings(const std::string& workspace);
    // Writes the built-in layout of the workspace; the next load shows it.
    void resetUISettings(const std::string& workspace);
    // Forgets every stored UI setting, writes the built-in layout of every
    // workspace and shows the current one.
    void resetDefaultWorkspaceUI();

    // ---- What tests and the window replace
    // Takes ownership; the default shows QMessageBox boxes.
    void setMessagePresenter(std::unique_ptr<WorkspaceMessagePresenter> presenter);
    WorkspaceMessagePresenter& messagePresenter() { return *m_presenter; }
    // Takes ownership; the default reads the application's panel manager.
    void setPanelLoader(std::unique_ptr<WorkspacePanelLoader> loader);
    // The New Project and New Image dialogs; empty answers are cancels.
    std::function<std::optional<NewProjectRequest>()> askNewProject;
    std::function<std::optional<std::pair<int, int>>()> askNewImage;
    // The Save As question: the parent folder and the name of the copy;
    // empty when cancelled. The default asks the file access object for a
    // project file to write.
    std::function<std::optional<std::pair<QString, QString>>()> askSaveAllAs;
    // The panel manager made for a new or opened project.
    std::function<std::unique_ptr<ProjectPanelManager>(Workspace*, Project*)> makePanelManager;
    // Refreshes the project view settings dialog after a view or layout
    // switch, making it on first use; by default the application's.
    std::function<void()> refreshViewSettingsDialog;
    void refreshProjectViewSettingsDialog();
    // Refreshes the "Undo History" palette; the palettes set it.
    std::function<void()> refreshHistory;
    // The product name: "Quillmere", or "Daubmere" in the image product.
    static std::string productName();

public slots:
    void horizontalSplitterMoved(int pos, int index);
    void verticalSplitterMoved(int pos, int index);
    void commandMainThreadSlot(std::shared_ptr<Command> command, const QCommandProgressBarThreadRunMode runMode,
                               ProgressIndicator* progressIndicator);
    void openProjectSlot(Project* project, std::string& error, bool& success);
    void generatePanelPreviewSlot(std::shared_ptr<Panel>* panel) override;
    void generateLayerPreviewSlot(std::shared_ptr<Layer>* layer);
    void generatePanelStageLayerSlot(std::shared_ptr<Panel>* panel, std::shared_ptr<Layer>* layer);
    void mergeAssetLibrariesSlot(std::deque<std::shared_ptr<AssetsDirectory>>* newExternalAssets,
                                 std::deque<std::shared_ptr<Panel>>* updatePanels);
    void setCanvasDelayedFullViewTimer();
    void setCanvasLoadingTimer();
    void setCanvasOnionskinLoadingTimer();
    void setAutoSaveTimer();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    enum class Step { Undo, Redo };
    // The end of every panel naming: changed panels saved after asking, then
    // one "Rename Panels" command.
    void finishPanelsRename(const std::vector<std::string>& uuids, const std::vector<std::string>& names);
    void makeSplitters();
    // The drop strip of a collapsed side, in this widget's coordinates.
    QRect collapsedStrip(QWorkspacePaletteDockBaseWidget* dock, const std::string& side) const;
    void dragOrDropPaletteWindow(const QPoint& globalPos, QPaletteWindow* window, bool drop);
    // Docks the window on a collapsed side's strip, opening the side.
    void dropOnCollapsedSide(QWorkspacePaletteDockBaseWidget* dock, QWorkspaceSplitter* splitter, bool first, int size,
                             QPaletteWindow* window);
    void fillSplitters();
    std::array<QWorkspacePaletteDockBaseWidget*, 4> docks() const;
    void undoOrRedo(Step step);
    void runWithProgress(const std::shared_ptr<Command>& command, QCommandProgressBarThreadRunMode mode);
    void reportCommand(const std::string& name, bool ok, const std::string& messages, const std::string& titlePrefix,
                       const std::string& during);
    void trimUndoQueue();
    void refreshHistoryPalette();
    int present(const WorkspaceMessage& message, bool* checked = nullptr);
    void critical(const std::string& title, const std::string& text);
    // Names the panels a save could not write because their files went.
    void reportLostPanels(const std::vector<std::string>& lost);
    // The project's folder went while it was open: says so and offers Save
    // As... or writing the whole folder again. The save's result.
    bool answerMissingProjectFolder(bool offerDiscard);
    bool m_soundOffShown = false;
    // Says once, when a project opens, that its files cannot be written.
    void noticeReadOnlyProject(const Project& project);
    void warning(const std::string& title, const std::string& text);
    void processEventsUnlocked();
    void deleteTimer(QTimer*& timer, const char* slot);
    QTimer* makeTimer(int interval, const char* slot);
    bool loadCanvasPanel(std::shared_ptr<Panel> panel, bool delayedFullView);
    void syncCanvasViewState();
    void showCanvasLoading();
    bool loadStagePanel(std::shared_ptr<Panel> panel);
    void loadOnionSkins(const std::shared_ptr<Panel>& panel);
    void pollLoads(std::deque<std::shared_ptr<Panel>>& queue, QTimer*& timer, const char* slot);
    void askToSaveOpenPanels(const std::shared_ptr<Panel>& panel);
    bool currentCanvas(Canvas*& canvas) const;
    void dropProject(bool hideMainWindow);
    void installPanelManager(std::unique_ptr<Project> project);
    bool checkWasteBin(Project& project);
    void showProjectNotes(Project& project);

    // Created first, in this order.
    QSemaphore m_semaphore{1};
    std::mutex m_progressMutex;
    QMutexPlus m_commandMutex;
    std::mutex m_projectSaveMutex;

    int m_viewportMode = 0;
    // Set while setViewportMode brings hidden docks back: the layout's stored
    // mode must not switch the view in the middle of that switch.
    bool m_restoringDocks = false;
    // The driver refused the canvas context once and the person was told;
    // later switches keep the central area empty without asking it again.
    bool m_glUnavailable = false;
    std::shared_ptr<Panel> m_panel;
    QWidget* m_mainWindow;

    bool m_paletteDocksHorizontalProminent = false;
    bool m_leftWidgetIsCollapsed = true;
    bool m_rightWidgetIsCollapsed = true;
    bool m_topWidgetIsCollapsed = true;
    bool m_bottomWidgetIsCollapsed = true;
    QWorkspaceSplitter* m_horizontalSplitter = nullptr;
    QWorkspaceSplitter* m_verticalSplitter = nullptr;
    QWorkspacePaletteDockSimpleWidget* m_topDock = nullptr;
    QWorkspacePaletteDockSimpleWidget* m_bottomDock = nullptr;
    QWorkspacePaletteDockWidget* m_leftDock = nullptr;
    QWorkspacePaletteDockWidget* m_rightDock = nullptr;
    QWidget* m_centralParentWidget = nullptr;
    QWorkspaceCentralWidget* m_centralWidget = nullptr;
    QWorkspaceToolbarWidget* m_toolbar = nullptr;
    QWorkspaceMenuBar* m_menuBar = nullptr;
    QWidget* m_welcomeWidget = nullptr;
    QWidget* m_overlay = nullptr;
    ApplicationWorkspaces* m_workspaces = nullptr;
    bool m_showQuickStartHints = true;
    // A later look for them is armed while a box is up.
    bool m_quickStartHintsArmed = false;

    QTimer* m_autoSaveTimer = nullptr;
    int m_autoSaveCount = 0;
    // An auto-save failure is shown once until a save succeeds again.
    bool m_autoSaving = false;

    QTimer* m_canvasDelayedFullViewTimer = nullptr;
    QTimer* m_canvasLoadingTimer = nullptr;
    QTimer* m_canvasOnionskinLoadingTimer = nullptr;
    std::deque<std::shared_ptr<Panel>> m_canvasLoadingPanels;
    std::deque<std::shared_ptr<Panel>> m_canvasOnionskinLoadingPanels;
    WorkspaceCanvasView m_canvasView;

    // The open project and its manager; the application only borrows them.
    std::unique_ptr<Project> m_project;
    std::unique_ptr<ProjectPanelManager> m_manager;
    std::unique_ptr<WorkspaceMessagePresenter> m_presenter;
    std::unique_ptr<WorkspacePanelLoader> m_loader;
    std::shared_ptr<WorkspaceGL> m_workspaceGL;
    // Made by buildGLWidgets; the view is a child of the central widget.
    std::unique_ptr<QGLContextPlus> m_canvasContext;
    // Guarded: whoever replaces the central widget's view deletes it.
    QPointer<QCanvasViewWidget> m_canvasViewWidget;
    void releaseGLWidgets();
    // Modes and playback (QWorkspaceWidget_modes.cpp).
    void stopPlaybackForTools();
    void refreshStageView();
    std::shared_ptr<TimeLinePlayback> m_timeLinePlayback;
};
