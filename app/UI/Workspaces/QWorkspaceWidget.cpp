/*
 * Runs the main workspace: it switches between the welcome screen, the canvas view and the stage
 * view, and holds the current project, the current panel and the command history. Edits pass
 * through runCommand, which executes a command, pushes it on the undo queue and empties the redo
 * queue; undoOrRedo then moves entries between the two. installPanelManager puts a project in
 * place, setPanel shows and loads its panels, and dropProject takes it down in the reverse order.
 * Long jobs run in worker threads behind progress dialogs and call back into slots here through
 * blocking queued connections. Canvas loads are started here and polled by timers, which call
 * setPanel again once one has ended.
 */
#include "QWorkspaceWidget.h"
#include "DevelopmentProbe.h"
#include "UI/Workspaces/QWelcomeWidget.h"
#include "WorkspaceGL.h"
#include "CanvasToolsSettings.h"
#include "QStageViewWidget.h"
#include "CanvasGLSettings.h"
#include "QCanvasGLWidget.h"
#include "QStageGLWidget.h"
#include "QCanvasViewWidget.h"
#include "QGLContextPlus.h"
#include "QWorkspaceMenuBar.h"
#include "UI/MessagePresenter.h"
#include "QProjectPanelManager.h"
#include "AddLayersCommands.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "CanvasPreferences.h"
#include "AssetEntry.h"
#include "AssetsDirectory.h"
#include "Guid.h"
#include "Canvas.h"
#include "CanvasBaseSettings.h"
#include "Command.h"
#include "CustomCursors.h"
#include "CutLayersCommands.h"
#include "FreedMemory.h"
#include "G3D/FileSystem.h"
#include "ImportImageCommands.h"
#include "ImportUtils.h"
#include "QImportImagesAsPanelsProgressBarThread.h"
#include "Layer.h"
#include "NewLayerCommands.h"
#include "Panel.h"
#include "PanelCommands.h"
#include "PanelSelectionCommands.h"
#include "PanelWasteBin.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "PanelNamingScheme.h"
#include "ProjectPanelManagerUtils.h"
#include "ThreadHandOff.h"
#include "ProjectSettings.h"
#include "QFileAccessUtils.h"
#include "QOpenProjectProgressBarThread.h"
#include "QProgressBarDialog.h"
#include "QRenameFastPanelsProgressBarThread.h"
#include "QSaveAllAsProgressBarThread.h"
#include "PanelSaveLoop.h"
#include "QSaveAllProgressBarThread.h"
#include "QuillCoreStreams.h"
#include "Shellkit.h"
#include "SimpleImage.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "StageEntryModel.h"
#include "StagePreferences.h"
#include "UndoPoints.h"
#include "WorkspaceMessage.h"
#include "WorkspaceRules.h"
#include "QuillCoreFileSystem.h"
#include "TimeLinePlayback.h"
#include <set>
#include <map>
#include "Clip.h"
#include "TrackClipCommands.h"
#include "StageModelReferenceCommands.h"
#include "UI/Dialogs/AssetLibraryManagerRules.h"
#include "UI/Dialogs/QProjectNotesWelcomeDialog.h"
#include "UI/Dialogs/QSaveAsProjectDialog.h"
#include <QCloseEvent>
#include <QMainWindow>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <filesystem>
#include <QFileInfo>
#include <QSettings>
#include <initializer_list>
#include <string_view>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>
#include <utility>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include "UI/Workspaces/QWorkspacePaletteDockSimpleWidget.h"
#include "UI/Workspaces/QWorkspacePaletteDockWidget.h"
#include "UI/Workspaces/QWorkspaceSplitter.h"
#include "UI/Workspaces/QWorkspaceWindow.h"
#include "UI/QApplicationPreferences.h"
#include <QGuiApplication>
#include <QScreen>
#include "UI/Workspaces/WorkspaceLayoutRules.h"
#include "UI/Workspaces/QWindowsToolbarWidget.h"
#include "UI/Workspaces/QWorkspaceCentralWidget.h"
#include "UI/Workspaces/QWorkspacePaletteDockOverlay.h"
#include "UI/Workspaces/QWorkspaceToolbarWidget.h"
#include "UI/Workspaces/WorkspaceStyleSheet.h"
#include "UI/ApplicationWorkspaces.h"
#include "UI/PaletteRegistry.h"
#include "UI/PaletteWindowLayout.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QToolbarBaseWidget.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/Palettes/QPaletteWindow.h"
#include "QCustomApplication.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>
#include <ostream>

namespace {

const char* const misuseLine = " !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!! ";

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Both helpers look a text up under the fixed context "QWorkspaceWidget", because the free
// functions of this unit have no tr() of that class. A translation has to be stored under this
// context to be found; otherwise Qt hands the source text back unchanged.
QString trq(const char* text) { return QCoreApplication::translate("QWorkspaceWidget", text); }
std::string trs(const char* text) { return QCoreApplication::translate("QWorkspaceWidget", text).toStdString(); }

// Null when there is no Application, so callers test the result and bring their own default: the
// undo limit falls back to 100 entries and the auto-save to 0 seconds, which turns it off.
ApplicationPreferences* prefs() {
    Application* app = Application::current();
    return app ? app->preferences() : nullptr;
}

// Asks the application and not m_project, so the answer is null without an Application and
// whenever that one reports no project. The methods below use this as their test for an open
// document and ask again after steps that may have closed it.
Project* currentProject() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

ProjectPanelManager* panelManager() {
    Application* app = Application::current();
    return app ? app->projectPanelManager() : nullptr;
}

std::string documentsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
}

// An empty path counts as not existing. QFileInfo::exists is also true for a folder, so a true
// answer does not tell that the path is a file.
bool fileExists(const std::string& path) { return !path.empty() && QFileInfo::exists(qs(path)); }

// The application's notifications, when there is an application.
template <typename Call>
void notify(Call call) {
    // The call runs at once on the caller's thread and gets the application by reference; it is
    // skipped when there is none. Callers can therefore send their updates without a test of their
    // own.
    if (Application* app = Application::current()) call(*app);
}

// The panel manager's view of loading; the flags are the panels' own.
class ManagerPanelLoader : public WorkspacePanelLoader {
public:
    // A manager without a project is not ready either: loadCanvasPanel gives up with false in that
    // case, before it starts a timer that would wait for a load nobody runs.
    bool ready() override {
        ProjectPanelManager* m = panelManager();
        return m && m->project();
    }
    // The two flags choose the sections to load and loadAhead the priority of the request.
    // setPanel also calls this with both flags false, and then uses just the error text that comes
    // back. Without a manager the call does nothing and the error keeps its value.
    void loadPanel(const std::string& uuid, bool canvas, bool stage, bool loadAhead, std::string& error) override {
        if (ProjectPanelManager* m = panelManager())
            m->loadPanel(uuid, canvas, stage, loadAhead ? PanelLoadPriority::LoadAhead : PanelLoadPriority::Normal,
                         error);
    }
    void setPanelsInUse(const std::set<std::string>& uuids) override {
        if (ProjectPanelManager* m = panelManager()) m->setPanelsInUse(uuids);
    }
    // Falls back to 1 without a manager, which makes askToSaveOpenPanels work with a maximum of
    // one panel instead of zero.
    int maximumLoadedPanels() override {
        ProjectPanelManager* m = panelManager();
        return m ? m->maximumLoadedPanels() : 1;
    }
    std::vector<std::shared_ptr<Panel>> openPanels() override {
        ProjectPanelManager* m = panelManager();
        return m ? m->openPanels() : std::vector<std::shared_ptr<Panel>>();
    }
    bool canvasLoaded(const Panel& panel) override { return panel.canvasLoaded(); }
    bool canvasLoadFailed(const Panel& panel) override { return panel.canvasLoadFailed(); }
    bool canvasLoading(const Panel& panel) override { return panel.canvasLoading(); }
    bool stageLoaded(const Panel& panel) override { return panel.stageLoaded(); }
};

// The cast also gives null when the application's preferences are of another type. Callers then
// use defaults: the docks count as visible and not scrollable, their sizes as unlocked, and each
// workspace keeps its own window settings.
QApplicationPreferences* windowPreferences() {
    Application* app = Application::current();
    return app ? dynamic_cast<QApplicationPreferences*>(app->preferences()) : nullptr;
}

} // namespace

// Builds the widgets that need no graphics context; buildGLWidgets makes the views later. The
// order matters: the splitters come before the docks and the central widget that fillSplitters
// puts into them, and layoutChrome comes after the welcome widget, toolbar and splitters whose
// geometry it sets.
QWorkspaceWidget::QWorkspaceWidget(QWidget* mainWindow)
    : QWidget(mainWindow), m_mainWindow(mainWindow), m_presenter(std::make_unique<QWorkspaceMessageBoxPresenter>()),
      m_loader(std::make_unique<ManagerPanelLoader>()) {
    setStyleSheet(workspaceStyleSheet());
    setAcceptDrops(true);
    updateWindowTitle();
    // A replaceable question that saveAllAsAsked calls; an empty result means that nothing is to
    // be saved. For a project at /work/Film/Film.qmz the dialog is offered the name "Film" and the
    // folder "/work", because the ".." after the file's own folder is resolved by cleanPath.
    askSaveAllAs = []() -> std::optional<std::pair<QString, QString>> {
        Project* project = currentProject();
        if (!project) return std::nullopt;
        const QFileInfo current(qs(project->currentFilePath()));
        // The copy's folder goes beside the project's own by default.
        return QSaveAsProjectDialog::ask(qs(productName()), current.completeBaseName(),
                                         QDir::cleanPath(current.dir().absolutePath() + "/.."));
    };

    m_toolbar = new QWorkspaceToolbarWidget(this);
    m_toolbar->setObjectName("toolBarWidget");
    m_toolbar->setStyleSheet("QLabel { background-color: rgba(255, 255, 255, 0); }");
    m_toolbar->canvasToolbar()->hide();
    if (!Application::currentIsImageProduct()) {
        if (m_toolbar->stageToolbar()) m_toolbar->stageToolbar()->hide();
        m_toolbar->windowsToolbar()->hide();
    }
    m_toolbar->hide();

    // The start screen of the product, shown while no project is open.
    if (Application::currentIsImageProduct())
        m_welcomeWidget = new QWelcomePaintWidget(this, this);
    else
        m_welcomeWidget = new QWelcomeWidget(this, this);

    makeSplitters();
    m_centralWidget = new QWorkspaceCentralWidget(this);
    m_centralParentWidget = new QWidget(this);
    m_centralParentWidget->setObjectName("centralParentWidget");
    auto* central = new QHBoxLayout(m_centralParentWidget);
    central->setSpacing(0);
    central->setContentsMargins(0, 0, 0, 0);
    central->addWidget(m_centralWidget);

    m_topDock = new QWorkspacePaletteDockSimpleWidget(this, "top");
    m_topDock->setObjectName("topPaletteDockWidget");
    m_bottomDock = new QWorkspacePaletteDockSimpleWidget(this, "bottom");
    m_bottomDock->setObjectName("bottomPaletteDockWidget");
    // The scrollable setting is read here for the construction of the side docks. Later changes of
    // the preference reach them through updateUI, which compares it with each dock's own state.
    const QApplicationPreferences* preferences = windowPreferences();
    const bool scrollable = preferences && preferences->paletteDocksScrollable();
    m_leftDock = new QWorkspacePaletteDockWidget(this, "left", scrollable);
    m_leftDock->setObjectName("leftPaletteDockWidget");
    m_rightDock = new QWorkspacePaletteDockWidget(this, "right", scrollable);
    m_rightDock->setObjectName("rightPaletteDockWidget");
    fillSplitters();
    m_horizontalSplitter->hide();
    m_verticalSplitter->hide();
    // The welcome screen has the window to itself; showCanvasView brings
    // the central area back once a document is open.
    m_centralWidget->hide();
    layoutChrome();
    // The factory that installPanelManager calls for each project. It can be replaced, so another
    // kind of manager may be put in; this one ignores its first argument, as the workspace is
    // captured already.
    makePanelManager = [this](Workspace*, Project* project) -> std::unique_ptr<ProjectPanelManager> {
        return std::make_unique<QProjectPanelManager>(this, project);
    };
    // The bar belongs to the main window; a workspace without one keeps it.
    m_menuBar = new QWorkspaceMenuBar(mainWindow ? mainWindow : this, this);
    // setMenuBar gives the bar to the main window, which owns it from then on. When the parent is
    // no QMainWindow the bar just stays a child of the widget it was created on.
    if (auto* window = qobject_cast<QMainWindow*>(mainWindow)) window->setMenuBar(m_menuBar);
    m_menuBar->setMinimumHeight(30);
    m_menuBar->setMaximumHeight(30);
    *out << "QWorkspaceWidget::initTooltips" << std::endl;
}

// The timer goes first so that no auto-save starts during the teardown, then the GL widgets, then
// the project. The panel and the manager are released before m_project because the manager was
// built on a raw pointer to it.
QWorkspaceWidget::~QWorkspaceWidget() {
    stopAutoSaveTimer();
    // The view's GL objects go while their context still exists.
    releaseGLWidgets();
    if (Application* app = Application::current()) {
        // The application is told to forget the manager only if it still holds this one, so a
        // manager that another workspace has registered since then stays in place. This has to
        // happen before m_manager is reset, or the application would keep a dangling pointer.
        if (m_manager && app->projectPanelManager() == m_manager.get()) app->setProjectPanelManager(nullptr, true);
    }
    m_panel.reset();
    m_manager.reset();
    m_project.reset();
}

// ---- Palette docks and splitters ---------------------------------------------------

void QWorkspaceWidget::makeSplitters() {
    // Overwrites both members without deleting what they pointed to, so a caller that rebuilds has
    // to keep the old pointers first, as updatePaletteDocksHorizontalProminent does. The new
    // splitters are empty until fillSplitters runs.
    m_horizontalSplitter = new QWorkspaceSplitter(Qt::Horizontal, this);
    m_horizontalSplitter->setObjectName("horizontalSplitter");
    connect(m_horizontalSplitter, &QSplitter::splitterMoved, this, &QWorkspaceWidget::horizontalSplitterMoved);
    m_verticalSplitter = new QWorkspaceSplitter(Qt::Vertical, this);
    m_verticalSplitter->setObjectName("verticalSplitter");
    connect(m_verticalSplitter, &QSplitter::splitterMoved, this, &QWorkspaceWidget::verticalSplitterMoved);
}

// The outer splitter decides which docks reach from edge to edge. With the flag set the vertical
// one is outside and the top and bottom docks span the full width; without it the horizontal one
// is outside and the left and right docks span the full height.
QWorkspaceSplitter* QWorkspaceWidget::outerSplitter() const {
    return m_paletteDocksHorizontalProminent ? m_verticalSplitter : m_horizontalSplitter;
}

// addWidget takes a widget out of its former parent, so the same call serves the first
// construction and a rebuild, where the docks move over from the old splitters. Each splitter ends
// with three entries: a dock at 0, the centre or the inner splitter at 1, a dock at 2. The
// collapse handlers and the stored sizes rely on these positions.
void QWorkspaceWidget::fillSplitters() {
    const bool prominent = m_paletteDocksHorizontalProminent;
    // Inner splitter first, then the outer one around it.
    QWorkspaceSplitter* inner = prominent ? m_horizontalSplitter : m_verticalSplitter;
    QWorkspaceSplitter* outer = prominent ? m_verticalSplitter : m_horizontalSplitter;
    inner->addWidget(prominent ? static_cast<QWidget*>(m_leftDock) : m_topDock);
    inner->addWidget(m_centralParentWidget);
    inner->addWidget(prominent ? static_cast<QWidget*>(m_rightDock) : m_bottomDock);
    outer->addWidget(prominent ? static_cast<QWidget*>(m_topDock) : m_leftDock);
    outer->addWidget(inner);
    outer->addWidget(prominent ? static_cast<QWidget*>(m_bottomDock) : m_rightDock);
    // Entry 1 alone gets a stretch factor, so room gained or lost when the window is resized goes
    // to the centre and the docks keep their sizes as far as they can.
    inner->setStretchFactor(1, 1);
    outer->setStretchFactor(1, 1);
    inner->show();
}

void QWorkspaceWidget::updatePaletteDocksHorizontalProminent() {
    const bool prominent = m_paletteDocksHorizontalProminent;
    *out << "QWorkspaceWidget::updatePaletteDocksHorizontalProminent " << prominent << std::endl;
    // The nesting in place is read from the parents: addWidget made the inner splitter a child of
    // the outer one. If that already matches the flag, nothing is rebuilt, so loadUISettings can
    // call this each time.
    if (prominent ? m_horizontalSplitter->parentWidget() == m_verticalSplitter
                  : m_verticalSplitter->parentWidget() == m_horizontalSplitter)
        return;
    *out << "  REBUILD! " << std::endl;
    QWorkspaceSplitter* oldHorizontal = m_horizontalSplitter;
    QWorkspaceSplitter* oldVertical = m_verticalSplitter;
    // The outer splitter is the one that sits directly on this widget. This, its visibility and
    // both lists of sizes have to be read before makeSplitters and fillSplitters, which replace
    // the members and empty the old splitters.
    QWorkspaceSplitter* oldOuter = oldHorizontal->parentWidget() == this ? oldHorizontal : oldVertical;
    const bool shown = oldOuter->isVisibleTo(this);
    const QList<int> horizontalSizes = oldHorizontal->sizes();
    const QList<int> verticalSizes = oldVertical->sizes();
    makeSplitters();
    fillSplitters();
    // The sizes go back by direction and not by role: the left, centre and right sizes stay with
    // the horizontal splitter whether it is now the inner or the outer one.
    m_horizontalSplitter->setSizes(horizontalSizes);
    m_verticalSplitter->setSizes(verticalSizes);
    // By the time the event loop deletes them, the docks and the central widget are children of
    // the new splitters, so the old ones take none of them along. Deferring the deletion also
    // keeps a splitter alive that may still be handling an event.
    oldHorizontal->deleteLater();
    oldVertical->deleteLater();
    outerSplitter()->setVisible(shown);
    layoutChrome();
}

// A drag of a splitter handle moves in many small steps; the docks follow
// their own resizes, so the rest of the chrome is refreshed only when a dock
// collapses or opens.
void QWorkspaceWidget::horizontalSplitterMoved(int pos, int index) {
    // Qt reports the handle by the entry after it: handle 1 lies between the left dock and the
    // centre, so position 0 means that the left dock has no width. Handle 2 is measured from the
    // left edge too, which says nothing about the right dock, so that one's size is looked up
    // instead.
    if (index == 1) m_leftWidgetIsCollapsed = pos == 0;
    if (index == 2) m_rightWidgetIsCollapsed = m_horizontalSplitter->sizes().value(2) == 0;
    updateUI();
}

void QWorkspaceWidget::verticalSplitterMoved(int pos, int index) {
    // The same rule as for the horizontal splitter, with the top dock at handle 1 and the size of
    // entry 2 for the bottom dock.
    if (index == 1) m_topWidgetIsCollapsed = pos == 0;
    if (index == 2) m_bottomWidgetIsCollapsed = m_verticalSplitter->sizes().value(2) == 0;
    updateUI();
}

// In mode 0 the welcome widget gets the whole area and the toolbar is left alone; in the other
// modes the toolbar gets its strip. The outer splitter is placed in either case, so its geometry
// is right when it is shown.
void QWorkspaceWidget::layoutChrome() {
    const WorkspaceChromeGeometry geometry = workspaceChromeGeometry(width(), height());
    if (m_viewportMode == 0) m_welcomeWidget->setGeometry(0, 0, width(), height());
    outerSplitter()->setGeometry(geometry.outerSplitter);
    if (m_viewportMode != 0) m_toolbar->setGeometry(geometry.toolbar);
}

namespace {

bool commonWindowSettings() {
    const QApplicationPreferences* preferences = windowPreferences();
    return preferences && preferences->commonMainWindowSettings();
}

bool paletteDocksVisible() {
    const QApplicationPreferences* preferences = windowPreferences();
    return !preferences || preferences->paletteDocksVisible();
}

QString workspaceGroup(const std::string& workspace) {
    return QString::fromStdString("UI/" + workspace + "/workspace/");
}

// The window's place is kept once for all workspaces when the preference asks for it, otherwise in
// the group of the workspace itself. Splitter sizes, collapse flags and the view mode do not pass
// through here and stay with each workspace.
QString windowGroup(const std::string& workspace) {
    return commonWindowSettings() ? QStringLiteral("UI/common/workspace/") : workspaceGroup(workspace);
}

// The fallback rectangle of 1920 by 1080 is for a run without any screen, where there is no
// available area to ask for.
QRect primaryAvailableGeometry() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
}

// Reads keys numbered from 0, for example horizontalSplitterSize0 to horizontalSplitterSize2. A
// key that is missing keeps the size the splitter has now, so a partly stored layout changes just
// the entries it names.
void readSplitterSizes(QSettings& settings, QSplitter* splitter, const char* prefix) {
    QList<int> sizes = splitter->sizes();
    for (int i = 0; i < 3 && i < sizes.size(); ++i)
        sizes[i] = settings.value(QStringLiteral("%1%2").arg(prefix).arg(i), sizes[i]).toInt();
    splitter->setSizes(sizes);
}

// The counterpart of readSplitterSizes, with the same prefix and numbering. At most three entries
// are written, and fewer if the list is shorter.
void writeSplitterSizes(QSettings& settings, const QList<int>& sizes, const char* prefix) {
    for (int i = 0; i < 3 && i < sizes.size(); ++i)
        settings.setValue(QStringLiteral("%1%2").arg(prefix).arg(i), sizes[i]);
}

} // namespace

std::array<QWorkspacePaletteDockBaseWidget*, 4> QWorkspaceWidget::docks() const {
    // Top, bottom, left, right: the order their settings are handled in.
    return {m_topDock, m_bottomDock, m_leftDock, m_rightDock};
}

// Applies a stored layout in an order that matters: the window's rectangle, the nesting of the
// splitters, their sizes, the view mode, and then the docks, the toolbar and the views, each of
// which reads its own part. Values not stored keep their present state, as the current values
// serve as defaults.
void QWorkspaceWidget::loadUISettings(const std::string& workspace) {
    *out << "QWorkspaceWidget::loadUISettings " << workspace << std::endl;
    auto* window = qobject_cast<QWorkspaceWindow*>(m_mainWindow);
    QSettings settings;
    if (window) {
        settings.beginGroup(windowGroup(workspace));
        // Position and size are those of the native frame, the same pair that saveUISettings
        // writes. Mixing them with the geometry of the client area would make the window creep by
        // the frame's width at each start.
        const QPoint position = settings.value("position", window->nativeFramePosition()).toPoint();
        const QSize size = settings.value("size", window->nativeFrameSize()).toSize();
        window->setMinimumSize(1000, 700);
        // A stored place on a screen that is gone, or an absurd size, opens
        // on the current screen instead.
        std::vector<QRect> screens;
        for (QScreen* screen : QGuiApplication::screens()) screens.push_back(screen->geometry());
        QScreen* current = window->screen();
        const QRect available = current ? current->availableGeometry() : primaryAvailableGeometry();
        window->setWindowSize(
            restoredWindowRect(position, size, screens, available, Application::currentIsImageProduct()).rect);
        // Shown maximized after the normal rectangle has been set, so the window has that
        // rectangle to return to when the user restores it.
        if (settings.value("maximized", false).toBool())
            window->showMaximized();
        else
            window->showNormal();
        settings.endGroup();
    }
    settings.beginGroup(workspaceGroup(workspace));
    // The nesting is settled before the sizes are read, because a rebuild replaces both splitter
    // objects; sizes set on the old ones would reach the new ones only through the copy made in
    // the rebuild.
    m_paletteDocksHorizontalProminent =
        settings.value("paletteDocksHorizontalProminent", m_paletteDocksHorizontalProminent).toBool();
    updatePaletteDocksHorizontalProminent();
    m_leftWidgetIsCollapsed = settings.value("leftWidgetIsCollapsed", m_leftWidgetIsCollapsed).toBool();
    m_rightWidgetIsCollapsed = settings.value("rightWidgetIsCollapsed", m_rightWidgetIsCollapsed).toBool();
    m_topWidgetIsCollapsed = settings.value("topWidgetIsCollapsed", m_topWidgetIsCollapsed).toBool();
    m_bottomWidgetIsCollapsed = settings.value("bottomWidgetIsCollapsed", m_bottomWidgetIsCollapsed).toBool();
    readSplitterSizes(settings, m_horizontalSplitter, "horizontalSplitterSize");
    readSplitterSizes(settings, m_verticalSplitter, "verticalSplitterSize");
    // A value that is no known mode for the running product gives no mode, and the view stays as
    // it is. The same holds while m_restoringDocks is set: the layout around the view is then
    // loaded without switching the view.
    if (const auto mode = storedViewportMode(settings.value("viewportMode", "Canvas").toString(),
                                             Application::currentIsImageProduct());
        mode && !m_restoringDocks) {
        // A canvas layout loaded over the stage view takes the stage
        // camera's focal length into the panel, as the way back by the
        // menu does; the stage layer is drawn by the switch itself.
        if (*mode == 1 && m_viewportMode == 2 && m_panel)
            if (Stage* current = stage(); current && current->panelCamera()) {
                const float focalLength = current->panelCamera()->cameraFocalLength();
                *out << "X cameraFocalLength " << focalLength << std::endl;
                m_panel->setStageCameraFocalLength(focalLength);
                setDrawOverlaysDirty();
            }
        setViewportMode(*mode, false);
    }
    settings.endGroup();
    for (QWorkspacePaletteDockBaseWidget* dock : docks()) dock->loadUISettings(workspace);
    m_toolbar->loadUISettings(workspace);
    if (QCanvasViewWidget* view = shownCanvasView()) view->loadUISettings(workspace);
    // The stage view reads its settings only while it is the one on screen; saveUISettings uses
    // the same condition, so the two stay in step.
    if (QStageViewWidget* stage = m_viewportMode == 2 && m_workspaceGL ? m_workspaceGL->stageViewWidget() : nullptr)
        stage->loadUISettings(workspace);
    if (m_menuBar)
        if (Application* app = Application::current(); app && app->canvasToolsSettings())
            m_menuBar->setTextToolMode(app->canvasToolsSettings()->currentTool() == CanvasToolMode::Text);
}

// Writes the keys that loadUISettings reads, so a key added to one belongs in the other. updateUI
// calls this just before it hides the docks, and closeProject before the workspace returns to the
// welcome screen, because afterwards the live layout is no longer there to be read.
void QWorkspaceWidget::saveUISettings(const std::string& workspace) {
    QSettings settings;
    if (auto* window = qobject_cast<QWorkspaceWindow*>(m_mainWindow)) {
        settings.beginGroup(windowGroup(workspace));
        settings.setValue("maximized", window->isMaximized());
        settings.setValue("position", window->nativeFramePosition());
        settings.setValue("size", window->nativeFrameSize());
        settings.endGroup();
    }
    *out << "QWorkspaceWidget::saveUISettings " << workspaceGroup(workspace).toStdString() << std::endl;
    settings.beginGroup(workspaceGroup(workspace));
    // Docks still on screen while the preference turns them off are the
    // layout to keep.
    const bool docksVisible = paletteDocksVisible() || m_topDock->isVisibleTo(this);
    if (docksVisible) {
        settings.setValue("paletteDocksHorizontalProminent", m_paletteDocksHorizontalProminent);
        settings.setValue("leftWidgetIsCollapsed", m_leftWidgetIsCollapsed);
        settings.setValue("rightWidgetIsCollapsed", m_rightWidgetIsCollapsed);
        settings.setValue("topWidgetIsCollapsed", m_topWidgetIsCollapsed);
        settings.setValue("bottomWidgetIsCollapsed", m_bottomWidgetIsCollapsed);
        writeSplitterSizes(settings, m_horizontalSplitter->sizes(), "horizontalSplitterSize");
        writeSplitterSizes(settings, m_verticalSplitter->sizes(), "verticalSplitterSize");
    }
    // The welcome screen keeps the mode last stored.
    const QString mode = viewportModeName(m_viewportMode);
    if (!mode.isEmpty()) settings.setValue("viewportMode", mode);
    settings.endGroup();
    if (docksVisible) {
        for (QWorkspacePaletteDockBaseWidget* dock : docks()) dock->saveUISettings(workspace);
    }
    m_toolbar->saveUISettings(workspace);
    if (QCanvasViewWidget* view = shownCanvasView()) view->saveUISettings(workspace);
    if (QStageViewWidget* stage = m_viewportMode == 2 && m_workspaceGL ? m_workspaceGL->stageViewWidget() : nullptr)
        stage->saveUISettings(workspace);
    settings.sync();
}

// Rewrites the stored settings of one workspace and leaves the live splitters and the window as
// they are; a load afterwards puts them into effect, as resetDefaultWorkspaceUI does. The window's
// values go both into the common group and into the workspace's own, so they are found with either
// setting of the preference.
void QWorkspaceWidget::resetUISettings(const std::string& workspace) {
    *out << "QWorkspaceWidget::resetUISettings" << std::endl;
    const DefaultWorkspaceWindow window = QWorkspacePaletteDockBaseWidget::builtInWindow();
    QSettings settings;
    settings.beginGroup(QStringLiteral("UI/common/workspace/"));
    settings.setValue("maximized", window.maximized);
    settings.setValue("position", window.rect.topLeft());
    settings.setValue("size", window.rect.size());
    settings.endGroup();
    settings.beginGroup(workspaceGroup(workspace));
    // An empty key inside a group removes every key of that group. The stored layout is therefore
    // gone even for a workspace without a built-in one, which then starts from the defaults of the
    // next load.
    settings.remove(QString());
    if (const auto d = builtInWorkspaceLayout(workspace, window.rect.size(), Application::currentIsImageProduct())) {
        settings.setValue("viewportMode", d->viewportMode);
        settings.setValue("maximized", window.maximized);
        settings.setValue("position", window.rect.topLeft());
        settings.setValue("size", window.rect.size());
        settings.setValue("paletteDocksHorizontalProminent", d->paletteDocksHorizontalProminent);
        settings.setValue("leftWidgetIsCollapsed", d->leftCollapsed);
        settings.setValue("rightWidgetIsCollapsed", d->rightCollapsed);
        settings.setValue("topWidgetIsCollapsed", d->topCollapsed);
        settings.setValue("bottomWidgetIsCollapsed", d->bottomCollapsed);
        writeSplitterSizes(settings, {d->horizontalSizes[0], d->horizontalSizes[1], d->horizontalSizes[2]},
                           "horizontalSplitterSize");
        writeSplitterSizes(settings, {d->verticalSizes[0], d->verticalSizes[1], d->verticalSizes[2]},
                           "verticalSplitterSize");
    }
    settings.endGroup();
    settings.sync();
    for (QWorkspacePaletteDockBaseWidget* dock : docks()) dock->resetUISettings(workspace);
    m_toolbar->resetUISettings(workspace);
    // Without a canvas view there is no object to reset, so the default mode is written to the
    // settings directly and is there when a view is built and loads them.
    if (QCanvasViewWidget* view = shownCanvasView())
        view->resetUISettings(workspace);
    else
        QCanvasViewWidget::writeDefaultMode(workspace);
    if (QStageViewWidget* stage = m_workspaceGL ? m_workspaceGL->stageViewWidget() : nullptr)
        stage->resetUISettings(workspace);
}

void QWorkspaceWidget::resizeEvent(QResizeEvent* event) {
    updateUI();
    QWidget::resizeEvent(event);
}

void QWorkspaceWidget::showEvent(QShowEvent* event) {
    updateWindowTitle();
    updateUI();
    QWidget::showEvent(event);
}

void QWorkspaceWidget::keyPressEvent(QKeyEvent* event) {
    QWidget::keyPressEvent(event);
    *out << "QWorkspaceWidget::keyPressEvent " << event->text().toStdString() << std::endl;
    if (!m_workspaceGL) return;
    QObject* view = m_viewportMode == 1 ? static_cast<QObject*>(m_workspaceGL->canvasViewWidget())
                    : m_viewportMode == 2 && !Application::currentIsImageProduct()
                        ? static_cast<QObject*>(m_workspaceGL->stageViewWidget())
                        : nullptr;
    // The view's own handler, not a delivery: a key it leaves alone is not
    // passed up to this widget again.
    if (view) view->event(event);
}

bool QWorkspaceWidget::event(QEvent* event) {
    if (event->type() == QEvent::CursorChange) {
        *out << " QWorkspaceWidget::QEvent::CursorChange !!!!!!!!!!!!!!!!" << std::endl;
    } else if (event->type() == QEvent::ToolTip) {
        ApplicationPreferences* p = prefs();
        QApplicationUIServices* services = QApplicationUIServices::current();
        const auto* help = static_cast<QHelpEvent*>(event);
        if (p && p->tooltipsDisplay() && services) {
            // The widget under the pointer is looked up afresh, as the event may have been passed
            // up here from a child. Its whatsThis text is shown as the tooltip, and returning true
            // ends the handling; a widget without such a text falls through to the usual tooltip
            // handling.
            QWidget* under = QApplication::widgetAt(help->globalPos());
            if (under && !under->whatsThis().isEmpty()) {
                *out << "ToolTip Override: " << under->objectName().toStdString() << " | "
                     << under->whatsThis().toStdString() << std::endl;
                services->showToolTip(under->whatsThis(), help->globalPos());
                return true;
            }
        }
    }
    return QWidget::event(event);
}

// Opens a palette that is not on screen in a floating window of its own: the palette becomes the
// one page of a new tab widget, and that goes into the new window. A palette already shown is left
// alone, since a second window would pull the page out of the place it has.
void QWorkspaceWidget::showPaletteWindow(QPaletteWidget* palette) {
    QApplicationUIServices* services = QApplicationUIServices::current();
    if (!palette || !services || QCustomApplication::paletteShown(palette)) return;
    auto* tabs = new QPaletteTabWidget(this);
    tabs->prependPage(palette);
    QPaletteWindow* window = services->createPaletteWindow(tabs);
    if (!window) return;
    // Stays empty when no position was stored, so openingGeometry can tell a first opening from a
    // window that was left at (0, 0). The size has a default of the palette's own instead.
    std::optional<QPoint> position;
    QSize size = palette->defaultPaletteSize();
    const QString group = QString::fromStdString("UI/" + services->currentWorkspace() + "/") + palette->title() + "/";
    *out << "QWorkspaceWindowMenu::setPaletteMenuAction " << group.toStdString() << std::endl;
    QSettings settings;
    settings.beginGroup(group);
    if (settings.contains("position")) position = settings.value("position").toPoint();
    if (settings.contains("size")) size = settings.value("size").toSize();
    settings.endGroup();
    // Clear of the floating windows already open, on the main window's screen.
    QList<QPoint> open;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* other = qobject_cast<QPaletteWindow*>(top); other && other != window && other->isVisible())
            open << other->pos();
    QScreen* screen =
        m_mainWindow && m_mainWindow->screen() ? m_mainWindow->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size);
    window->setOpeningGeometry(PaletteWindowLayout::openingGeometry(
        position, QPaletteWindow::windowSizeFor(size, false), palette->defaultPalettePosition(),
        QPaletteWindow::minimumWindowSize(palette->minimumPaletteSize(), false), area, open));
    window->show();
}

// Brings a palette to the front wherever it is. If it is not shown it gets a floating window;
// otherwise its tab is selected, a collapsed tab widget is opened, and then the dock is laid out
// again or the floating window raised.
void QWorkspaceWidget::showPalette(QPaletteWidget* palette) {
    if (!palette) return;
    QPaletteTabWidget* tabs = palette->tabWidget();
    if (!QCustomApplication::paletteShown(palette) || !tabs) {
        showPaletteWindow(palette);
        return;
    }
    for (uint64_t i = 0; i < tabs->count(); ++i)
        if (tabs->pageAt(i) == palette) tabs->setCurrentIndex(i);
    if (tabs->isCollapsed()) tabs->setCollapsed(false);
    if (QPaletteWindow* window = tabs->paletteWindow()) {
        // A window that sits in a dock has no stacking order of its own to change, so the dock is
        // refreshed to make room for tabs that may just have been opened.
        if (QWorkspacePaletteDockBaseWidget* dock = QPaletteWindow::paletteDock(window))
            dock->updateUI();
        else
            window->raise();
    }
}

void QWorkspaceWidget::closePaletteTab(QPaletteWidget* palette) {
    if (!palette || !QCustomApplication::paletteShown(palette) || !palette->tabWidget()) return;
    // The page is found by its title, so two palettes with the same title in one tab widget could
    // not be told apart here.
    palette->tabWidget()->removePage(palette->title(), true, false);
}

QRect QWorkspaceWidget::collapsedStrip(QWorkspacePaletteDockBaseWidget* dock, const std::string& side) const {
    // The dock's corner is mapped into this widget's coordinates, the same ones the dragged
    // pointer is mapped to in dragOrDropPaletteWindow, so that the strip and the pointer can be
    // compared.
    return collapsedDockStrip(side, dock->mapTo(this, QPoint(0, 0)), dock->size(), size());
}

void QWorkspaceWidget::dropOnCollapsedSide(QWorkspacePaletteDockBaseWidget* dock, QWorkspaceSplitter* splitter,
                                           bool first, int size, QPaletteWindow* window) {
    // The room comes out of the centre. With sizes 0, 1200 and 300 and a window 280 wide dropped
    // at the left, the splitter gets 280, 920 and 300. The list is read before the window is
    // appended, because adding it may already move the entries.
    QList<int> sizes = splitter->sizes();
    sizes[1] -= size;
    sizes[first ? 0 : 2] = size;
    dock->paletteAppend(window);
    splitter->setSizes(sizes);
    // setSizes does not emit splitterMoved, so the handler is called by hand to clear the
    // collapsed flag. For the first side it tests the passed size, for the other it reads entry 2
    // back, which is why setSizes has to come first.
    if (splitter == m_horizontalSplitter)
        horizontalSplitterMoved(size, first ? 1 : 2);
    else
        verticalSplitterMoved(size, first ? 1 : 2);
    updateUI();
    updateViewport(false);
}

void QWorkspaceWidget::paletteWindowDragMove(const QPoint& globalPos, QPaletteWindow* window) {
    dragOrDropPaletteWindow(globalPos, window, false);
}

void QWorkspaceWidget::paletteWindowDrop(const QPoint& globalPos, QPaletteWindow* window) {
    dragOrDropPaletteWindow(globalPos, window, true);
}

// Shared by the drag and the drop so that both find the same target. The sides are tried in the
// order right, left, top, bottom, and the first collapsed strip under the pointer ends the search;
// open docks are handed the event as they come up and decide for themselves.
void QWorkspaceWidget::dragOrDropPaletteWindow(const QPoint& globalPos, QPaletteWindow* window, bool drop) {
    QPaletteWidget* palette = window ? window->currentPalette() : nullptr;
    if (!palette || !palette->isStandardPalette()) return;
    // The highlight band is made at the first drag and kept for later ones. It has to exist before
    // the end of the method, which hides it on a drop and whenever no strip was hit.
    if (!m_overlay) {
        m_overlay = new QWorkspacePaletteDockOverlay(this);
        m_overlay->hide();
    }
    const QPoint pos = mapFromGlobal(globalPos);
    struct Side {
        QWorkspacePaletteDockBaseWidget* dock;
        const char* name;
        bool collapsed;
        QWorkspaceSplitter* splitter;
        bool first;
    };
    // An open side hands the window to its dock; a collapsed one offers its
    // strip. True when the strip took it.
    auto handle = [&](const Side& side) {
        // An open side reports false even when its dock accepts the window, so the following sides
        // are still asked. Only a hit on a collapsed strip stops the chain.
        if (!side.collapsed) {
            if (drop)
                side.dock->paletteDrop(globalPos, window);
            else
                side.dock->paletteDragMove(globalPos, window);
            return false;
        }
        const QRect strip = collapsedStrip(side.dock, side.name);
        if (!strip.contains(pos)) return false;
        if (drop) {
            // The dock opens as wide or as high as the window that is dropped: a side dock takes
            // its width, the top and bottom docks its height.
            const bool across = side.splitter == m_horizontalSplitter;
            dropOnCollapsedSide(side.dock, side.splitter, side.first, across ? window->width() : window->height(),
                                window);
        } else {
            m_overlay->setGeometry(strip);
            m_overlay->show();
            m_overlay->raise();
        }
        return true;
    };
    const int group = palette->paletteGroup();
    bool taken = false;
    if (paletteGroupDocksAtSides(group))
        taken = handle({m_rightDock, "right", m_rightWidgetIsCollapsed, m_horizontalSplitter, false}) ||
                handle({m_leftDock, "left", m_leftWidgetIsCollapsed, m_horizontalSplitter, true});
    if (!taken && paletteGroupDocksTopBottom(group)) {
        *out << "m_topWidgetIsCollapsed " << m_topWidgetIsCollapsed << std::endl;
        taken = handle({m_topDock, "top", m_topWidgetIsCollapsed, m_verticalSplitter, true});
        if (!taken) {
            *out << "m_bottomWidgetIsCollapsed " << m_bottomWidgetIsCollapsed << std::endl;
            taken = handle({m_bottomDock, "bottom", m_bottomWidgetIsCollapsed, m_verticalSplitter, false});
        }
    }
    // A drag over a strip keeps the band; anything else clears it.
    if (drop || !taken) m_overlay->hide();
}

// Puts the layout of each workspace back to the built-in one. The stored group is removed, the
// workspace names are read again, defaults are written for each of them, and then the current one
// is loaded so that the live widgets follow.
void QWorkspaceWidget::resetDefaultWorkspaceUI() {
    *out << "QWorkspaceWidget::resetDefaultWorkspaceUI" << std::endl;
    QCustomApplication* app = QCustomApplication::instance();
    if (app) app->closePaletteWindows();
    {
        QSettings settings;
        // Removes all keys below "UI", not just the layouts. The last folders of the file dialogs
        // and the marks for project notes already seen are stored there as well, so the dialogs
        // start in their default folders again and such notes appear once more.
        settings.remove("UI");
        settings.sync();
    }
    // With the group gone the workspace names fall back to the built-in ones;
    // nothing else is read again, so brushes and recent files stay as they are.
    ApplicationWorkspaces* spaces = workspaces();
    if (!spaces) return;
    {
        QSettings settings;
        spaces->load(settings);
    }
    for (const std::string& workspace : spaces->workspaces()) {
        *out << " UI: " << workspace << std::endl;
        if (app) app->resetUISettings(workspace);
        resetUISettings(workspace);
        if (app) app->palettes().forEachPalette([&](QPaletteWidget& palette) { palette.resetUISettings(workspace); });
    }
    QSettings().sync();
    // The application's load restores the palette windows, then this layout.
    if (app)
        app->loadUISettings(spaces->currentWorkspace());
    else
        loadUISettings(spaces->currentWorkspace());
    // loadUISettings may have switched between canvas and stage, so the current panel is set again
    // to load the section that the restored view needs.
    if (m_panel && currentProject()) setPanel(m_panel, true, false, false, false);
}

// A set assigned to this workspace comes first, the application's is the fallback. Null is
// possible when there is neither, and resetDefaultWorkspaceUI stops there.
ApplicationWorkspaces* QWorkspaceWidget::workspaces() const {
    if (m_workspaces) return m_workspaces;
    QCustomApplication* app = QCustomApplication::instance();
    return app ? &app->workspaces() : nullptr;
}

std::string QWorkspaceWidget::productName() { return Application::currentIsImageProduct() ? "Daubmere" : "Quillmere"; }

void QWorkspaceWidget::setMessagePresenter(std::unique_ptr<WorkspaceMessagePresenter> presenter) {
    // A null presenter is ignored, so the one from the constructor stays. present() uses the
    // pointer without a test and depends on this.
    if (presenter) m_presenter = std::move(presenter);
}

void QWorkspaceWidget::setPanelLoader(std::unique_ptr<WorkspacePanelLoader> loader) {
    // As with the presenter, a null loader is refused because the loading code uses m_loader
    // unchecked.
    if (loader) m_loader = std::move(loader);
}

// The boxes of this class meet here, so a replaced presenter can answer them without a screen. The
// result is the value of the chosen button as the message defines it.
int QWorkspaceWidget::present(const WorkspaceMessage& message, bool* checked) {
    return m_presenter->show(message, checked);
}

void QWorkspaceWidget::critical(const std::string& title, const std::string& text) {
    present(workspaceNotice(WorkspaceMessage::Icon::Critical, qs(title), qs(text)));
}

void QWorkspaceWidget::warning(const std::string& title, const std::string& text) {
    present(workspaceNotice(WorkspaceMessage::Icon::Warning, qs(title), qs(text)));
}

// ---- Previews and view notices ----------------------------------------------------

bool QWorkspaceWidget::generatePanelPreview(std::shared_ptr<Panel>& panel, bool rebuildTiles) {
    // Drawing needs the thread that owns the widgets and their context. A call from a worker
    // returns false without drawing; the save and import threads go through
    // generatePanelPreviewSlot and a blocking connection instead.
    if (!m_workspaceGL || QThread::currentThread() != thread()) return false;
    return m_workspaceGL->generatePanelPreview(panel, rebuildTiles);
}

// The general refresh, called after resizes, commands and preference changes. It compares the
// docks with the preferences, lays out the splitters and toolbar, and passes the update on to the
// visible view. Without a GL object, or on another thread, it ends once the welcome screen has its
// size.
void QWorkspaceWidget::updateUI() {
    if (m_viewportMode == 0) m_welcomeWidget->setGeometry(0, 0, width(), height());
    if (!m_workspaceGL || QThread::currentThread() != thread()) return;
    updateWindowTitle();
    QApplicationPreferences* preferences = windowPreferences();
    if (m_viewportMode != 0 && preferences) {
        // isVisibleTo ignores whether the window itself is shown. With isVisible a minimized or
        // not yet shown window would seem to have its docks turned off, and they would be switched
        // here for no reason.
        if (preferences->paletteDocksVisible() != m_topDock->isVisibleTo(this)) {
            // The layout is kept before the docks go, so showing them brings it back.
            if (m_topDock->isVisibleTo(this)) saveUISettings(QApplicationUIServices::workspaceName());
            for (QWorkspacePaletteDockBaseWidget* dock : docks()) dock->setVisible(preferences->paletteDocksVisible());
        }
        for (QWorkspacePaletteDockWidget* dock : {m_leftDock, m_rightDock})
            if (dock->isScrollable() != preferences->paletteDocksScrollable()) {
                dock->setScrollable(preferences->paletteDocksScrollable());
                dock->updateUI();
            }
    }
    const WorkspaceChromeGeometry geometry = workspaceChromeGeometry(width(), height());
    outerSplitter()->setGeometry(geometry.outerSplitter);
    const bool locked = preferences && preferences->paletteDocksLockSize();
    for (QWorkspaceSplitter* splitter : {m_horizontalSplitter, m_verticalSplitter}) {
        // A locked layout disables the handles and thins them to 1 pixel, which stops drags;
        // unlocking gives them 4 pixels again. This runs at each refresh, so a change of the
        // preference needs no code of its own.
        for (int i = 0; i < splitter->count(); ++i) splitter->handle(i)->setEnabled(!locked);
        splitter->setHandleWidth(locked ? 1 : 4);
        splitter->refresh();
    }
    if (m_viewportMode != 0) m_toolbar->setGeometry(geometry.toolbar);
    if (m_viewportMode == 1 || (m_viewportMode == 2 && !Application::currentIsImageProduct())) m_toolbar->updateUI();
    if (m_viewportMode != 0) {
        // Without a shown panel the mode switch hid the docks; a resize
        // must not bring them back.
        if (m_panel) {
            m_horizontalSplitter->show();
            m_verticalSplitter->show();
        }
        // Not over an open box: they would cover it, and the box, being
        // modal, would keep their clicks from them too. They come once the
        // box is answered.
        if (!Application::currentIsImageProduct() && m_showQuickStartHints && QApplication::activeModalWidget()) {
            // While a box is open updateUI may run many times, and this flag keeps that to one
            // pending retry. After 250 ms the retry calls updateUI again, which either shows the
            // hints or arms the next wait.
            if (!m_quickStartHintsArmed) {
                m_quickStartHintsArmed = true;
                QTimer::singleShot(250, this, [this] {
                    m_quickStartHintsArmed = false;
                    if (m_showQuickStartHints) updateUI();
                });
            }
        } else if (!Application::currentIsImageProduct() && m_showQuickStartHints) {
            // The quick-start hints belong to the application; asked once per run.
            m_showQuickStartHints = false;
            if (QCustomApplication* app = QCustomApplication::instance()) app->showQuickStartHints(false);
        }
    }
    if (QCanvasViewWidget* view = shownCanvasView()) view->updateUI(false);
    // The pane bars read back the cameras, qualities and display flags.
    if (QStageViewWidget* stage = m_viewportMode == 2 && m_workspaceGL ? m_workspaceGL->stageViewWidget() : nullptr)
        stage->updateUI();
    update();
}
namespace {
// The canvas view the GL object shows, whoever built it.
QCanvasGLWidget* canvasGLWidgetOf(WorkspaceGL* gl) {
    QCanvasViewWidget* view = gl ? gl->canvasViewWidget() : nullptr;
    return view ? view->canvasGLWidget() : nullptr;
}
} // namespace

// Finishes what the tools have pending, so that the work becomes an edit of its own and is not
// lost. runCommand calls it before it takes the mutex; saving, panel changes, imports and renames
// call it with stopPlayback set, so that the timeline does not move the current panel under them.
void QWorkspaceWidget::completeTools(bool stopPlayback) {
    if (QCanvasGLWidget* view = canvasGLWidgetOf(m_workspaceGL.get())) {
        view->completeTextTool();
        view->completeCropTool(true);
        view->completeBrushStroke();
        view->completeLassoTool();
        view->completeTranslateTool();
        view->completeTransformTool(true);
    }
    if (!Application::currentIsImageProduct() && m_workspaceGL)
        if (QStageViewWidget* stage = m_workspaceGL->stageViewWidget()) stage->resetManipulators();
    if (stopPlayback) stopPlaybackForTools();
}
// The counterpart for an undo or redo step: pending text, crop, translate and transform work is
// cancelled through the view. Unlike completeTools it leaves the stage manipulators and the
// playback as they are.
void QWorkspaceWidget::cancelTools() {
    QCanvasGLWidget* view = canvasGLWidgetOf(m_workspaceGL.get());
    if (!view) return;
    view->cancelTextTool();
    view->cancelCropTool();
    view->cancelTranslateTool();
    view->cancelPendingTool();
    view->cancelTransformTool();
}

namespace {

// A context the driver refuses is explained in the workspace's own box.
class WorkspaceGLPresenter : public MessagePresenter {
public:
    // Keeps a reference to the workspace's presenter, so it must not outlive it. buildGLWidgets
    // makes it on the stack for the time of the context creation.
    explicit WorkspaceGLPresenter(WorkspaceMessagePresenter& boxes) : m_boxes(boxes) {}
    MessageAnswer show(const MessageNotice& notice) override {
        m_boxes.show(workspaceNotice(WorkspaceMessage::Icon::Critical, notice.title, notice.text));
        return {true, notice.checked};
    }

private:
    WorkspaceMessagePresenter& m_boxes;
};

} // namespace

// Takes the views down while their contexts still exist: first the GL objects, then the widgets,
// then the WorkspaceGL and last the context itself. It copes with parts that were never made, so
// buildGLWidgets can call it at the start and the destructor at the end.
void QWorkspaceWidget::releaseGLWidgets() {
    // The workspace GL object's release takes the stage view's objects with it.
    const bool released = m_workspaceGL && m_canvasViewWidget;
    if (released) m_workspaceGL->deleteGL();
    if (QStageViewWidget* stage = m_workspaceGL ? m_workspaceGL->stageViewWidget() : nullptr) {
        // Tablet handling is stopped before the widget is deleted, so no pen event is sent to a
        // view that is gone. The canvas view gets the same treatment further down.
        stage->stopTabletEventHandler();
        if (!released) stage->deleteGL();
        delete stage;
    }
    if (m_canvasViewWidget) {
        m_canvasViewWidget->stopTabletEventHandler();
        delete m_canvasViewWidget;
        m_canvasViewWidget = nullptr;
    }
    // With a context made here the WorkspaceGL was made here too, and it has to go before that
    // context. A WorkspaceGL that came from elsewhere has no context in this object and stays in
    // place.
    if (m_canvasContext) m_workspaceGL.reset();
    m_canvasContext.reset();
}

QCanvasViewWidget* QWorkspaceWidget::canvasViewWidget() const { return m_canvasViewWidget; }

void QWorkspaceWidget::setDrawOverlaysDirty() {
    QCanvasViewWidget* view = shownCanvasView();
    if (QCanvasGLWidget* gl = view ? view->canvasGLWidget() : nullptr) gl->setDrawOverlaysDirty(true);
    QStageViewWidget* stageView = m_workspaceGL ? m_workspaceGL->stageViewWidget() : nullptr;
    if (QStageGLWidget* stageGL = stageView ? stageView->primaryGLWidget() : nullptr)
        stageGL->setDrawOverlaysDirty(true);
}

// Prefers the view built by this workspace and falls back to the one the GL object carries, so
// callers do not depend on who made it. Null when there is neither, which each caller tests.
QCanvasViewWidget* QWorkspaceWidget::shownCanvasView() const {
    if (m_canvasViewWidget) return m_canvasViewWidget;
    return m_workspaceGL ? m_workspaceGL->canvasViewWidget() : nullptr;
}

int QWorkspaceWidget::canvasViewMode() {
    QCanvasViewWidget* view = shownCanvasView();
    // With no canvas view the answer is -1, which keeps the case apart from the view's own mode
    // numbers.
    return view ? view->mode() : -1;
}

// Makes the canvas context and view, and the stage view where the product has one. It returns
// false only when the canvas context is refused, and m_glUnavailable then records it. Starting
// with a release lets it be called again after a change that needs new contexts.
bool QWorkspaceWidget::buildGLWidgets() {
    *out << "QWorkspaceWidget::buildGLWidgets()" << std::endl;
    releaseGLWidgets();
    WorkspaceGLPresenter boxes(*m_presenter);
    const Application* app = Application::current();
    const CanvasPreferences* canvasPrefs = app && app->preferences() ? app->preferences()->canvas().get() : nullptr;
    const QCustomApplication* custom = QCustomApplication::instance();
    std::string bufferLine;
    // The buffer settings come from the canvas preferences, with 0 for both when there are none.
    // They are fixed when the context is created, so a changed preference takes effect at the next
    // build and not in a running view.
    const QSurfaceFormat format = QGLContextPlus::canvasFormat(canvasPrefs ? canvasPrefs->antialiasing() : 0,
                                                               canvasPrefs ? canvasPrefs->doubleBuffer() : 0,
                                                               custom ? custom->gpuVendor : 5, bufferLine);
    if (!bufferLine.empty()) *out << bufferLine << std::endl;
    m_canvasContext = QGLContextPlus::create(format, nullptr, boxes);
    if (!m_canvasContext) {
        m_glUnavailable = true;
        return false;
    }
    auto gl = std::make_shared<WorkspaceGL>(m_canvasContext.get(), this, custom ? custom->gpuVendor : 5);
    m_canvasViewWidget = new QCanvasViewWidget(this, m_canvasContext.get(), m_centralWidget);
    // A swap interval of 1 makes each buffer swap wait for the screen's refresh, and 0 does not
    // wait. It is on when there are no preferences, and the stage view gets the same value.
    const bool vSync = !canvasPrefs || canvasPrefs->VSync();
    m_canvasViewWidget->setSwapInterval(vSync ? 1 : 0);
    // The GL object receives its view before it is stored in the member. Code that finds
    // m_workspaceGL set therefore also finds a canvas view in it.
    gl->setCanvasViewWidget(m_canvasViewWidget);
    m_workspaceGL = std::move(gl);
    m_canvasViewWidget->loadUISettings(QApplicationUIServices::workspaceName());
    // The image product has no stage; a stage context the driver refuses
    // leaves the canvas working.
    if (!Application::currentIsImageProduct() && m_workspaceGL->buildStageView(m_centralWidget, boxes)) {
        QStageViewWidget* stage = m_workspaceGL->stageViewWidget();
        stage->setSwapInterval(vSync ? 1 : 0);
        stage->loadUISettings(QApplicationUIServices::workspaceName());
        m_workspaceGL->initializeStageView();
    }
    return true;
}

// ---- Messages ---------------------------------------------------------------------

int QWorkspaceWidget::showMessage(int kind, const std::string& title, const std::string& text,
                                  const std::string& detailed, const std::string& informative) {
    // The kind selects icon and buttons, and the result is the value of the button. The kinds used
    // here are 0 for messages, 2 for errors, 10 and 11 for questions where 1 means go on, and 20
    // and 22 for save prompts with and without the choice to discard.
    const WorkspaceMessage message = workspaceMessageForKind(kind, qs(title), qs(text), qs(detailed), qs(informative));
    *out << "maxLength " << workspaceMessageLongestLine(message.text, message.informative, message.detailed)
         << std::endl;
    return present(message);
}

int QWorkspaceWidget::showMessage(int kind, const std::string& title, const std::string& text) {
    return showMessage(kind, title, text, std::string(), std::string());
}

// ---- Commands ---------------------------------------------------------------------

void QWorkspaceWidget::runCommand(Command* command, std::string mergeKey) {
    // The raw pointer is handed over for good: the shared pointer made here owns the command, and
    // the history keeps it. A caller must neither delete it nor wrap it a second time.
    runCommand(std::shared_ptr<Command>(command), std::move(mergeKey));
}

void QWorkspaceWidget::addUndoCommand(Command* command, std::string mergeKey) {
    // Takes ownership in the same way as the matching overload of runCommand.
    addUndoCommand(std::shared_ptr<Command>(command), std::move(mergeKey));
}

// Runs one exec, undo or redo in a worker while a progress dialog keeps the event loop going.
// Parts that need the main thread arrive at commandMainThreadSlot through a blocking connection:
// the worker waits until the slot has returned, which needs this loop to be running.
void QWorkspaceWidget::runWithProgress(const std::shared_ptr<Command>& command, QCommandProgressBarThreadRunMode mode) {
    QCommandProgressBarThread thread(this, command, mode);
    connect(&thread, &QCommandProgressBarThread::commandMainThread, this, &QWorkspaceWidget::commandMainThreadSlot,
            Qt::BlockingQueuedConnection);
    QProgressBarDialog dialog(m_mainWindow, &thread,
                              QCoreApplication::translate("QWorkspaceWidget", "Processing Commands..."));
    // The delay of 100 keeps the dialog from flashing up for a short command. Thread and dialog
    // are local objects, so the job has to be over when this call returns.
    dialog.execDelayed(100);
}

void QWorkspaceWidget::commandMainThreadSlot(std::shared_ptr<Command> command,
                                             const QCommandProgressBarThreadRunMode runMode,
                                             ProgressIndicator* progressIndicator) {
    // The answer object is tied to the semaphore for the length of the slot, so it covers the
    // command's whole run on this thread. It has to be the first line here, as in the other slots
    // that worker threads call.
    threadorder::Answer answer(m_semaphore);
    QCommandProgressBarThread::runCommand(command, runMode, progressIndicator);
}

// The oldest entry stands at the front and the newest at the back, so trimming removes from the
// front. Without preferences the limit is 100.
void QWorkspaceWidget::trimUndoQueue() {
    const ApplicationPreferences* p = prefs();
    const int limit = p ? p->undoLimit() : 100;
    // One entry per call: a lowered limit shrinks the queue run by run.
    if (int(undoQueue().size()) > limit) undoQueue().pop_front();
    *out << "Undo Count " << undoQueue().size() << " / " << limit << std::endl;
}

void QWorkspaceWidget::refreshProjectViewSettingsDialog() {
    // A hook, when one is set, replaces the refresh of the application's own dialog; the two are
    // not both run.
    if (refreshViewSettingsDialog)
        refreshViewSettingsDialog();
    else if (QCustomApplication* app = QCustomApplication::instance())
        QCustomApplication::refreshProjectDialogs(app->projectViewSettingsDialog(), nullptr);
}

void QWorkspaceWidget::refreshHistoryPalette() {
    if (refreshHistory) refreshHistory();
}

// Stays silent after a success without messages. Messages are shown as information after a success
// and as errors after a failure, and a failure without a text is reported as an unknown error. The
// part in during follows the quoted name, as in: occurred during "Rename" Undo.
void QWorkspaceWidget::reportCommand(const std::string& name, bool ok, const std::string& messages,
                                     const std::string& titlePrefix, const std::string& during) {
    if (messages.empty() && ok) return;
    const std::string title = trs(titlePrefix.c_str()) + name + "\".";
    if (!messages.empty()) {
        const std::string text = trs("The following ") + (ok ? trs("Messages") : trs("Errors")) +
                                 trs(" occurred during \"") + name + "\"" + during + ":";
        showMessage(ok ? 0 : 2, title, text, std::string(), messages);
    } else {
        showMessage(2, title, trs("An Unknown Error occurred during \"") + name + "\"" + during + ".");
    }
}

// The one way an edit enters the history. The command is executed under m_commandMutex, marked,
// pushed on the undo queue and reported, and the redo queue is emptied. The auto-save holds the
// same mutex, so the two do not overlap.
void QWorkspaceWidget::runCommand(std::shared_ptr<Command> command, std::string mergeKey) {
    if (!command) return;
    std::string name;
    command->name(name);
    *out << "Run Command: \"" << name << "\"" << std::endl;

    // Records whether this call took the mutex, as only the one that took it may release it. A
    // nested run leaves the flag false and so returns with the outer command's lock intact.
    bool locked = false;
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        *out << misuseLine << std::endl
             << " !!!!!! COMMAND RUN OUTSIDE MAIN THREAD !!!!! " << std::endl
             << misuseLine << std::endl;
        // Off the main thread the call waits here until a running command is done. That wait would
        // be a deadlock for a command started from within another on the main thread, which is why
        // that case has the next branch to itself.
        m_commandMutex.lock();
        locked = true;
    } else if (m_commandMutex.isLocked()) {
        // A command running another from its exec: the outer run keeps the lock.
        *out << misuseLine << std::endl
             << " !!!! NESTED COMMAND RUN IN MAIN THREAD !!!!! " << std::endl
             << misuseLine << std::endl;
        Shellkit::printBacktrace();
        *out << misuseLine << std::endl;
    } else {
        // Pending tool edits the command would finish first become their
        // own history entries before it, not commands run inside it.
        if (command->completesTools()) completeTools(false);
        m_commandMutex.lock();
        locked = true;
    }

    if (command->showProgress())
        runWithProgress(command, RunExec);
    else
        command->exec();
    // Set whether or not the exec succeeded; the outcome is asked for separately with
    // execSucceeded when the report is made.
    command->setExecuted(true);
    command->setMergeKey(mergeKey);

    // A command run inside another one's exec gets here first, so the outer command ends up above
    // it in the queue. undoOrRedo allows for such neighbours by searching for its own entry
    // instead of popping the last one.
    undoQueue().push_back(command);
    trimUndoQueue();
    // The undone commands were made for the state before this edit and no longer apply to the
    // state after it.
    redoQueue().clear();
    refreshHistoryPalette();
    // The toolbars' undo and redo buttons were last refreshed, if at all,
    // inside the exec, before the queues changed: a redo button left lit
    // after the redo queue was emptied offers nothing.
    if (m_toolbar) m_toolbar->updateUI();

    std::string messages;
    command->appendExecMessages(messages);
    reportCommand(name, command->execSucceeded(), messages, "Quillmere Command: \"", "");
    if (locked) m_commandMutex.unlock();
    // A command may change the current panel, its name or what waits to be saved.
    updateWindowTitle();
    if (DevelopmentProbe::active()) DevelopmentProbe::stageRecorded(stage());
}

// Records an edit that has already been made, for example by a tool, so nothing is executed:
// captureUndo lets the command take the state it needs. Trimming the queue and emptying the redo
// queue follow the same rules as in runCommand.
void QWorkspaceWidget::addUndoCommand(std::shared_ptr<Command> command, std::string mergeKey) {
    if (!command) return;
    command->captureUndo(this);
    command->setMergeKey(mergeKey);
    undoQueue().push_back(command);
    trimUndoQueue();
    redoQueue().clear();
    // A tool's edit (a stroke) was made before it is recorded here.
    if (QThread::currentThread() == thread()) updateWindowTitle();
}

void QWorkspaceWidget::undoCommand() {
    *out << "undoCommand " << undoQueue().size() << std::endl;
    cancelTools();
    undoOrRedo(Step::Undo);
    if (DevelopmentProbe::active()) DevelopmentProbe::stageRecorded(stage());
}

void QWorkspaceWidget::redoCommand() {
    *out << "redoCommand" << redoQueue().size() << std::endl;
    // As for undo: a pending tool edit is finished first (and, being a new
    // edit, leaves nothing to redo), never in the middle of the step.
    cancelTools();
    undoOrRedo(Step::Redo);
    if (DevelopmentProbe::active()) DevelopmentProbe::stageRecorded(stage());
}

// One body for both directions: from is the queue the step is taken from and to the one that
// receives it. With nothing to step the queues stay as they are, and just the displays are
// refreshed.
void QWorkspaceWidget::undoOrRedo(Step step) {
    const bool undo = step == Step::Undo;
    auto& from = undo ? undoQueue() : redoQueue();
    auto& to = undo ? redoQueue() : undoQueue();
    if (!from.empty() && from.back()) {
        std::shared_ptr<Command> command = from.back();
        std::string name;
        command->name(name);
        // A command that cannot be undone stays on top of the queue and the method returns, so the
        // entries beneath it cannot be reached by undo either.
        if (undo && !command->isUndoable()) {
            showMessage(0, trs("Quillmere Undo Command: \"") + name + "\".",
                        trs("The \"") + name + "\" Command is not Undoable.");
            return;
        }
        if (command->showProgress())
            runWithProgress(command, undo ? RunUndo : RunRedo);
        else if (undo)
            command->undo();
        else
            command->redo();
        // The canvas view and the panel's cards show the stage through its
        // layer: a step that changed the stage redraws it, or they keep the
        // old picture (in the stage view too, until the canvas is shown).
        if ((m_viewportMode == 1 || m_viewportMode == 2) && m_panel && m_panel->stageLoaded() &&
            m_panel->stagePreviewChanged())
            generatePanelStageLayer(m_panel);
        // The step's own entry moves, wherever a command run by the step
        // left it.
        if (auto it = std::find(from.begin(), from.end(), command); it != from.end()) from.erase(it);
        to.push_back(command);
        // The entry has already changed queues when its messages are read. A failed step is
        // reported but not moved back, so the next undo or redo goes on from there.
        std::string messages;
        if (undo)
            command->appendUndoMessages(messages);
        else
            command->appendRedoMessages(messages);
        const bool ok = undo ? command->undoSucceeded() : command->redoSucceeded();
        reportCommand(name, ok, messages, undo ? "Quillmere Undo Command: \"" : "Quillmere Redo Command: \"",
                      undo ? " Undo" : " Redo");
    }
    updateUI();
    refreshHistoryPalette();
}

// ---- Auto-save ----------------------------------------------------------------------

void QWorkspaceWidget::startAutoSaveTimer() {
    *out << "QWorkspaceWidget::startAutoSaveTimer " << std::endl;
    // With a timer running, stopping it also sets the count back to zero, so this starts a full
    // new countdown. continueAutoSaveTimer alone would go on from the count a pause has left.
    stopAutoSaveTimer();
    continueAutoSaveTimer();
}

// Makes the timer that ticks once a second. It overwrites m_autoSaveTimer, so no timer may be
// running when it is called. A setting of 0 seconds means no auto-save, and then no timer is made
// at all.
void QWorkspaceWidget::continueAutoSaveTimer() {
    const ApplicationPreferences* p = prefs();
    const int seconds = p ? p->autoSaveSeconds() : 0;
    *out << "QWorkspaceWidget::continueAutoSaveTimer " << m_autoSaveCount << " " << seconds << std::endl;
    if (seconds == 0) return;
    // The count goes down by one before the first tick. Started from zero with 60 seconds set, it
    // begins at -1, the first tick makes it 0, and the tick that brings it to 60 is the 61st.
    --m_autoSaveCount;
    m_autoSaveTimer = new QTimer(this);
    m_autoSaveTimer->setInterval(1000);
    connect(m_autoSaveTimer, SIGNAL(timeout()), this, SLOT(setAutoSaveTimer()));
    m_autoSaveTimer->start();
}

// Removes the timer but leaves m_autoSaveCount as it is; that is the difference from
// stopAutoSaveTimer, which ends the countdown and starts the next one from zero.
void QWorkspaceWidget::pauseAutoSaveTimer() {
    *out << "QWorkspaceWidget::pauseAutoSaveTimer " << static_cast<void*>(m_autoSaveTimer) << std::endl;
    if (!m_autoSaveTimer) return;
    m_autoSaveTimer->disconnect(this);
    delete m_autoSaveTimer;
    m_autoSaveTimer = nullptr;
}

void QWorkspaceWidget::stopAutoSaveTimer() {
    *out << "QWorkspaceWidget::stopAutoSaveTimer " << static_cast<void*>(m_autoSaveTimer) << std::endl;
    if (!m_autoSaveTimer) return;
    pauseAutoSaveTimer();
    m_autoSaveCount = 0;
}

// Called each second. It counts, and once the count has reached the set number of seconds it
// saves. While a box is open the count keeps rising and the test is repeated at each tick, so the
// save follows within about a second of the box closing.
void QWorkspaceWidget::setAutoSaveTimer() {
    const ApplicationPreferences* p = prefs();
    ++m_autoSaveCount;
    if (!p || m_autoSaveCount < p->autoSaveSeconds()) return;
    // Never inside a box or a progress dialog: a save run in their event
    // loop waits for the job they belong to (an open asking about missing
    // sound files), and the program hangs. It runs once they are gone.
    if (QApplication::activeModalWidget()) return;
    stopAutoSaveTimer();
    // Holding the command mutex keeps a command from another thread out while the files are
    // written. m_autoSaving tells answerMissingProjectFolder about the hold, so that it puts off a
    // Save As until the mutex is free.
    m_commandMutex.lock();
    m_autoSaving = true;
    // With confirmation on, the prompt comes without a button to discard; with it off, no question
    // is asked about the changes. saveAll starts the next countdown itself.
    saveAll(p->autoSaveConfirm(), !p->autoSaveConfirm());
    m_autoSaving = false;
    m_commandMutex.unlock();
}

// ---- Saving and closing -------------------------------------------------------------

void QWorkspaceWidget::processEventsUnlocked() {
    // Lets pending events run while a caller holds the mutex. The hold is suspended for that time,
    // so a command started by such an event is not taken for a nested one; key and mouse input is
    // left in the queue.
    m_commandMutex.suspendLock();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_commandMutex.resumeLock();
}

// Saves the changed panels and the project. True means that the caller may go on: saved, nothing
// to save, or changes discarded. False means cancelled or failed, and closeProject then keeps the
// project open.
bool QWorkspaceWidget::saveAll(bool ask, bool offerDiscard) {
    *out << "QWorkspaceWidget::saveAll" << std::endl;
    // The countdown stops for the duration of the save, and each way out of this method starts it
    // again. closeProject therefore has to stop it a second time afterwards.
    stopAutoSaveTimer();
    // Pending tool work is finished before the changes are looked up below; otherwise an open text
    // or transform could make a panel differ from what is written.
    completeTools(true);
    Project* project = currentProject();
    // Writing the changed panels alone into a folder that went would make a
    // folder no one can open, and call it saved.
    if (project && !project->currentFilePath().empty() &&
        !QFileInfo(qs(G3D::FilePath::parent(project->currentFilePath()))).isDir()) {
        const bool result = answerMissingProjectFolder(offerDiscard);
        updateWindowTitle();
        startAutoSaveTimer();
        return result;
    }
    const bool projectChanged = project && project->changedSinceSave();
    std::vector<std::string> changedPanels;
    if (project)
        for (const auto& panel : project->panels())
            if (panel && panel->changedSinceSave()) changedPanels.push_back(panel->name());

    bool result = true;
    if (projectChanged || !changedPanels.empty()) {
        if (ask) {
            const SavePromptTexts t = saveAllPromptTexts(projectChanged, changedPanels, offerDiscard);
            const int answer = showMessage(offerDiscard ? 20 : 22, productName() + ": Save changes", t.text, t.detailed,
                                           t.informative);
            // The answer is 1 for save and -1 for discard. Discarding returns true although
            // nothing was written, and any other answer returns false.
            if (answer != 1) {
                startAutoSaveTimer();
                return answer == -1;
            }
        }
        // In the stage view a changed stage goes into the panel's layer, and
        // its camera's focal length into the panel, before it is written.
        if (m_viewportMode == 2 && m_panel && m_panel->stagePreviewChanged() && m_panel->canvas(true)) {
            generatePanelStageLayer(m_panel);
            if (m_panel->stageLoaded())
                if (Stage* current = m_panel->stage(true); current && current->panelCamera()) {
                    m_panel->setStageCameraFocalLength(current->panelCamera()->cameraFocalLength());
                    setDrawOverlaysDirty();
                }
            notify([](Application& app) {
                app.updateProject();
                app.updateAssets();
            });
        }
        processEventsUnlocked();
        QSaveAllProgressBarThread thread(this);
        // Previews need the GL context of the main thread, so the save thread asks for them
        // through this connection and waits for each one.
        connect(&thread, &QSaveAllProgressBarThread::generatePanelPreview, this,
                &QWorkspaceWidget::generatePanelPreviewSlot, Qt::BlockingQueuedConnection);
        {
            // The inner block ends the dialog before the results are shown, so an error box does
            // not open on top of a finished progress bar.
            QProgressBarDialog dialog(m_mainWindow, &thread,
                                      QCoreApplication::translate("QWorkspaceWidget", "Save All..."));
            dialog.execDelayed(100);
        }
        result = thread.succeeded();
        const std::string error = thread.messages().toStdString();
        // Every failed save says so, an auto-save's too; the files on disk
        // stay the last good save, as saves write beside them.
        if (!thread.lostPanels().empty()) reportLostPanels(thread.lostPanels());
        if (!result) {
            critical("Error", error);
        } else if (!error.empty()) {
            warning("Warning", error);
        }
        notify([](Application& app) { app.updateProject(); });
    }
    if (ProjectPanelManager* manager = panelManager()) manager->rebuildLoadedPanels(true);
    updateWindowTitle();
    startAutoSaveTimer();
    return result;
}

// Writes the whole project to a new folder under the given name. On success the project's path is
// read again for the recent files, because the job has given it a new one; a failure is shown with
// the thread's messages.
bool QWorkspaceWidget::saveAllAs(const QString& folder, const QString& name) {
    Project* project = currentProject();
    if (!project) return false;
    const std::shared_ptr<Panel> current = m_panel;
    QSaveAllAsProgressBarThread thread(this, folder, name);
    {
        QProgressBarDialog dialog(m_mainWindow, &thread,
                                  QCoreApplication::translate("QWorkspaceWidget", "Save All As..."));
        dialog.execDelayed(100);
    }
    // The panel that was current before the job is set again, whatever the outcome. The shared
    // pointer taken at the start keeps it alive while the thread works on the panels.
    setPanel(current, true, false, false, false);
    if (!thread.lostPanels().empty()) reportLostPanels(thread.lostPanels());
    if (thread.succeeded()) {
        if (Project* p = currentProject()) addRecentFile(p->currentFilePath());
        return true;
    }
    critical("Error", thread.messages().toStdString());
    return false;
}

bool QWorkspaceWidget::saveAllAsAsked() {
    // False without a project or without a hook to ask, and also when the user leaves the dialog,
    // since the empty answer short-circuits the save.
    if (!currentProject() || !askSaveAllAs) return false;
    const auto target = askSaveAllAs();
    return target && saveAllAs(target->first, target->second);
}

void QWorkspaceWidget::reportLostPanels(const std::vector<std::string>& lost) {
    Project* project = currentProject();
    // Without a project the number of lost panels also stands in for the total, so the text still
    // has a count to work with.
    const SavePromptTexts t = lostPanelsTexts(lost, project ? project->panelCount() : lost.size());
    WorkspaceMessage m = workspaceNotice(WorkspaceMessage::Icon::Critical, qs(productName() + ": Save"), qs(t.text),
                                         qs(t.informative), qs(t.detailed));
    m.minimumWidth = workspaceMessageWidth(m.text, m.informative, m.detailed);
    present(m);
}

void QWorkspaceWidget::noteSoundOff(const std::string& why) {
    if (m_soundOffShown) return;
    // Set before the box is shown: the box runs an event loop, and a second report arriving in it
    // would otherwise open another one.
    m_soundOffShown = true;
    present(workspaceNotice(WorkspaceMessage::Icon::Warning, qs(productName() + ": Sound"),
                            qs("Sound is off: " + why + "."),
                            trq("Playback goes on without sound. Check that a sound device is connected and not "
                                "in use by another program, then start ") +
                                qs(productName()) + trq(" again.")));
}

// Asks what to do when the project's folder has gone. The buttons answer 1 for cancel, 2 for Save
// As, 3 for making the folder again and 4 for discard. The result has the meaning of saveAll's:
// true lets a close go on.
bool QWorkspaceWidget::answerMissingProjectFolder(bool offerDiscard) {
    Project* project = currentProject();
    if (!project) return false;
    const std::string file = project->currentFilePath();
    const std::string folder = G3D::FilePath::parent(file);
    // A section not in memory is read from the old file on a save: gone.
    std::vector<std::string> lost;
    for (const std::shared_ptr<Panel>& panel : project->panels())
        if (panel && PanelSaveLoop::lostWithItsFile(*panel)) lost.push_back(panel->name());
    const SavePromptTexts t = missingProjectFolderTexts(folder, lost, project->panelCount());
    WorkspaceMessage m = workspaceNotice(WorkspaceMessage::Icon::Critical, qs(productName() + ": Save"), qs(t.text),
                                         qs(t.informative), qs(t.detailed));
    m.buttons = {
        WorkspaceMessage::Button{WorkspaceMessage::Standard::None, trq("Save As..."), WorkspaceMessage::Role::Accept,
                                 2},
        WorkspaceMessage::Button{WorkspaceMessage::Standard::None, trq("Re-create Folder"),
                                 WorkspaceMessage::Role::Accept, 3},
        WorkspaceMessage::Button{WorkspaceMessage::Standard::Cancel, QString(), WorkspaceMessage::Role::Reject, 1}};
    // Put in at place 2, between the button for a new folder and Cancel. The default button is
    // given by its place, so it has to stay behind place 0, which is Save As.
    if (offerDiscard)
        m.buttons.insert(m.buttons.begin() + 2, WorkspaceMessage::Button{WorkspaceMessage::Standard::Discard, QString(),
                                                                         WorkspaceMessage::Role::Destructive, 4});
    m.defaultButton = 0;
    m.minimumWidth = workspaceMessageWidth(m.text, m.informative, m.detailed);
    const int answer = present(m);
    if (answer == 4) return true;
    if (answer != 2 && answer != 3) return false;
    // The whole folder again at its old place, named as the project file is.
    const QFileInfo where(qs(file));
    // For /work/Film/Film.qmz the parent is "/work" and the name "Film", the two parts that
    // saveAllAs expects. If the file's name differs from its old folder's, the new folder is named
    // after the file.
    const QString parent = QFileInfo(where.absolutePath()).absolutePath(), name = where.completeBaseName();
    if (m_autoSaving) {
        // Save As must not run under the auto-save's hold of the command mutex.
        QTimer::singleShot(0, this, [this, answer, parent, name] {
            if (answer == 2)
                saveAllAsAsked();
            else
                saveAllAs(parent, name);
        });
        // Nothing has been saved yet, so the auto-save reports false; the choice is carried out by
        // the queued call when control is back in the event loop.
        return false;
    }
    return answer == 2 ? saveAllAsAsked() : saveAllAs(parent, name);
}

// Writes the project file alone; changed panels are not touched. It shows nothing itself and hands
// the text back, so saveProject can decide between an error and a warning. A project without
// changes counts as saved.
bool QWorkspaceWidget::saveProjectFile(std::string& error) {
    Project* project = currentProject();
    if (!project || !project->changedSinceSave()) return true;
    std::string ignored;
    if (auto access = programFileAccess())
        if (!access->allowFolder(G3D::FilePath::parent(project->currentFilePath()), ignored, false)) return false;
    bool ok;
    {
        // The same mutex guards loading a project and the first save of a new one. The block ends
        // before the recent files are updated, so the mutex is held just for the file work.
        std::lock_guard<std::mutex> lock(m_projectSaveMutex);
        const ApplicationPreferences* p = prefs();
        ok = project->save(error, p && p->validateSavedFiles(), true);
    }
    if (ok) addRecentFile(project->currentFilePath());
    return ok;
}

// True means that the caller may go on. In this prompt 0 stands for cancel and -1 for discard, and
// any other answer saves.
bool QWorkspaceWidget::saveProject(bool ask) {
    Project* project = currentProject();
    if (!project || !project->changedSinceSave()) return true;
    if (ask) {
        const int answer = present(workspaceSaveChangesPrompt(qs(productName() + ": Save changes"),
                                                              "The Current Project has been modified.",
                                                              "Do you want to save changes?"));
        if (answer == 0) return false;
        if (answer == -1) return true;
    }
    std::string error;
    if (!saveProjectFile(error)) {
        critical("Error", error);
        return false;
    }
    if (!error.empty()) warning("Warning", error);
    notify([](Application& app) { app.updateProject(); });
    return true;
}

// Takes the open project down without asking or saving, so callers deal with unsaved work first.
// The application lets go of the manager, the view lets go of the panel, pending events are
// handled, and then the manager and the project are destroyed.
void QWorkspaceWidget::dropProject(bool hideMainWindow) {
    // The playback thread moves the project's frame: it ends first.
    if (m_timeLinePlayback) m_timeLinePlayback->stop();
    // The manager's own end below drops its queued loads and joins the one running.
    Application* app = Application::current();
    if (app) app->setProjectPanelManager(nullptr, false);
    setPanel(nullptr, true, false, false, hideMainWindow);
    notify([](Application& a) { a.updateProject(); });
    // Events that were queued for the old project run while it and its manager still exist. After
    // the two resets below they could reach freed objects.
    processEventsUnlocked();
    // Both queues hold shared pointers, so panels still waiting for a load would outlive their
    // project if they were left in here.
    m_canvasLoadingPanels.clear();
    m_canvasOnionskinLoadingPanels.clear();
    // The manager was built on a raw pointer to the project and goes before it.
    m_manager.reset();
    m_project.reset();
    // The commands belong to panels of the closed project; left in the queues they could be undone
    // against the next one. Clearing also releases the data they keep.
    undoQueue().clear();
    redoQueue().clear();
    updateWindowTitle();
    if (m_workspaceGL) m_workspaceGL->deleteGL();
    // The driver's copies of the canvas textures went with them.
    FreedMemory::giveBack();
}

// Saves, stores the settings and the layout, and drops the project. If the save is cancelled or
// fails it returns false and the project stays open. The auto-save runs again in that case, as
// saveAll has restarted it.
bool QWorkspaceWidget::closeProject(bool ask, bool hideMainWindow) {
    *out << "closeProject" << std::endl;
    if (Application* app = Application::current())
        if (std::shared_ptr<CustomCursors> cursors = app->customCursors()) cursors->popCursor();
    // These three timers end in setPanel, which would load panels again in the middle of the
    // close.
    deleteTimer(m_canvasDelayedFullViewTimer, SLOT(setCanvasDelayedFullViewTimer()));
    deleteTimer(m_canvasLoadingTimer, SLOT(setCanvasLoadingTimer()));
    deleteTimer(m_canvasOnionskinLoadingTimer, SLOT(setCanvasOnionskinLoadingTimer()));
    stopAutoSaveTimer();
    if (!saveAll(ask, true)) return false;
    // saveAll restarted the countdown; a closed project has nothing to save.
    stopAutoSaveTimer();
    QCustomApplication* app = QCustomApplication::instance();
    if (app) app->saveSettings();
    // The layout is stored before dropProject, because that leads back to the welcome screen and
    // its mode has no layout of its own. From the welcome screen there is nothing to store.
    if (m_viewportMode != 0) {
        const std::string workspace = QApplicationUIServices::workspaceName();
        *out << " UI Save: " << workspace << std::endl;
        if (app) app->saveUISettings(workspace);
        saveUISettings(workspace);
    }
    dropProject(hideMainWindow);
    if (app) app->saveWorkspaceSettings();
    return true;
}

// The event is ignored in each case, so Qt does not close the widget by itself. A close that goes
// through hides the main window on the way, in setPanel; a cancelled one leaves it as it was. The
// image product asks once for each open image.
void QWorkspaceWidget::closeEvent(QCloseEvent* event) {
    if (!Application::currentIsImageProduct())
        closeProject(true, true);
    else if (currentProject())
        closeAllPanels(true, true);
    event->ignore();
}

void QWorkspaceWidget::addRecentFile(const std::string& path) {
    Application* app = Application::current();
    if (!app || path.empty()) return;
    addRecentFileEntry(app->recentFiles(), path, Application::currentIsImageProduct());
}

// Gathers the state and leaves the wording to workspaceWindowTitle. It is called after commands,
// saves and panel changes, because the title shows the names and whether something is unsaved.
void QWorkspaceWidget::updateWindowTitle() {
    if (!m_mainWindow) return;
    WindowTitleState s;
    Project* project = currentProject();
    s.welcome = m_viewportMode == 0;
    s.projectOpen = project != nullptr;
    s.imageProduct = Application::currentIsImageProduct();
    s.hasPanel = bool(m_panel);
    if (m_panel) {
        s.panelName = m_panel->name();
        s.panelChanged = m_panel->changedSinceSave();
        s.panelFilePath = m_panel->currentFilePath();
    }
    if (project) {
        s.projectFilePath = project->currentFilePath();
        s.projectChanged = project->changedSinceSave();
    }
    m_mainWindow->setWindowTitle(
        qs(workspaceWindowTitle(s, productName(), trs("Welcome - "), trs("No Project Found - "))));
}

// ---- Image documents ----------------------------------------------------------------

bool QWorkspaceWidget::maybeSavePanel(bool ask) {
    Project* project = currentProject();
    if (!project || !m_panel) return false;
    if (!m_panel->changedSinceSave()) return true;
    if (ask) {
        std::string name = recentFileLabel(m_panel->currentFilePath(), true);
        if (name.empty()) name = m_panel->name();
        const int answer = present(workspaceSaveChangesPrompt(qs(productName() + ": Save changes"),
                                                              qs("'" + name + "'\nHas been modified.\n"),
                                                              "Do you want to save changes?"));
        if (answer == 0) return false;
        if (answer == -1) return true;
    }
    const std::string path = m_panel->currentFilePath();
    // Only a .qmc file that still exists is written in place. An image opened from photo.png, a
    // new image, or one whose file has gone is passed to saveImage, which asks for a place.
    if (G3D::FilePath::ext(path) != "qmc" || !fileExists(path)) return saveImage();
    if (auto access = programFileAccess()) {
        std::string granted;
        access->allowFile(path, granted, std::string(), false);
    }
    std::string error;
    if (!m_panel->save(error, false, true)) {
        critical("Error", error);
        return false;
    }
    if (!error.empty()) warning("Warning", error);
    addRecentFile(path);
    m_panel->setChangedSinceSave(false);
    notify([](Application& app) { app.updateCanvas(); });
    return true;
}

// Asks for a file and saves the image there. The choice becomes the panel's path and its base name
// the panel's name, so the next save goes straight to that file.
bool QWorkspaceWidget::saveImage() {
    Project* project = currentProject();
    if (!project || !m_panel) return false;
    std::string proposed = m_panel->currentFilePath();
    if (!proposed.empty()) {
        const std::string ext = G3D::FilePath::ext(proposed);
        // Swaps the extension: for /work/photo.png, ext is "png", and cutting 3 + 1 characters
        // leaves /work/photo, to which .qmc is added. A path without an extension is not cut and
        // just gets the new one.
        if (!ext.empty()) proposed.erase(proposed.size() - ext.size() - 1);
        proposed += ".qmc";
    } else {
        QSettings settings;
        // An image that has never been saved starts in the folder of the last save, or in the
        // documents folder, under its panel name. The slash is added only when the stored folder
        // has none.
        proposed =
            settings.value("UI/FileDialogPaths/SaveImageDir", qs(documentsPath() + "/")).toString().toStdString();
        if (!proposed.empty() && proposed.back() != '/') proposed += "/";
        proposed += m_panel->name() + ".qmc";
    }
    std::string chosen;
    auto access = programFileAccess();
    if (!access ||
        !access->saveFile(proposed, chosen, "qmc", trs("Daubmere Image"), trs("Save Daubmere Image File:")) ||
        chosen.empty())
        return false;
    QSettings().setValue("UI/FileDialogPaths/SaveImageDir", QFileInfo(qs(chosen)).absolutePath() + "/");
    // Set before the save because the panel writes to its current path. The folder has been
    // remembered just above, whether or not the write succeeds.
    m_panel->setCurrentFilePath(chosen);
    std::string error;
    if (!m_panel->save(error, false, true)) {
        critical("Error", error);
        return false;
    }
    if (!error.empty()) warning("Warning", error);
    // The name follows the file. The changed flag is cleared after the renaming, so a name change
    // that marks the panel does not leave it looking unsaved.
    m_panel->setName(recentFileLabel(chosen, false));
    m_panel->setChangedSinceSave(false);
    addRecentFile(chosen);
    notify([](Application& app) { app.updateCanvas(); });
    return true;
}

// Returns to the file on disk in one of two ways. A .qmc file is read into a new panel that
// replaces the old one; another image format is imported into the present panel, and the layers
// from before are then removed. No changes, or a no to the question, count as true.
bool QWorkspaceWidget::revertPanel(bool ask) {
    Project* project = currentProject();
    ProjectPanelManager* manager = panelManager();
    if (!manager || !project || !m_panel) return false;
    if (!m_panel->changedSinceSave()) return true;
    const std::string path = m_panel->currentFilePath();
    std::string ext = G3D::FilePath::ext(path);
    // Lower case, so PSD and psd take the same path below. The panel's own path is left as it is.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (!fileExists(path)) return false;
    if (ask && showMessage(10, productName() + ": Revert",
                           "Any unsaved changes will be lost.\n\nDo you wish to continue?") != 1)
        return true;
    std::shared_ptr<Panel> panel = m_panel;
    if (ext == "qmc") {
        // The file is read before the open document goes, so a file that
        // no longer loads leaves the document as it was.
        auto fresh = std::make_shared<Panel>();
        fresh->setCurrentFilePath(path);
        *out << "  LOAD PANEL: " << path << std::endl;
        std::string error;
        // The three reads stop at the first that fails, and its error is the one shown. The old
        // panel is still in the project at this point.
        if (!fresh->loadHeader(error) || !fresh->loadCanvas(error) || !fresh->loadStage(error)) {
            critical("Error", "Panel failed to load:\n  " + error);
            return false;
        }
        // The old panel leaves before the last one is looked up, so the new one cannot be placed
        // after a panel that is going away. With no other panel open, last is null and the new
        // panel is added without a predecessor.
        manager->detatchPanel(panel->uuid());
        fresh->setName("TEMP");
        // The new identity keeps the panel that was read apart from the detached one wherever
        // panels are looked up by uuid.
        fresh->generateNewUuid();
        const std::shared_ptr<Panel> last = project->panelCount() ? project->panel(project->panelCount() - 1) : nullptr;
        addPanel(fresh, last, false, false, false, true);
        fresh->setName(recentFileLabel(path, false));
        fresh->setChangedSinceSave(false);
        project->setCurrentPanelUuid(fresh->uuid(), true, true);
        setPanel(fresh, true, false, false, false);
        updateViewport(false);
        notify([](Application& app) { app.updateProject(); });
        return true;
    }
    Canvas* canvas = panel->canvas(true);
    if (!canvas) return false;
    // The file is read before the old layers go: a file that no longer
    // decodes leaves the picture as it was.
    std::shared_ptr<Layer> stage = canvas->getStageLayer();
    // Collects the layers from before by uuid, leaving out the stage layer, which does not come
    // from the image file. They are removed only after the import has worked.
    std::vector<std::string> drop;
    for (const auto& layer : canvas->getRootLayerGroup()->children())
        if (layer && (!stage || layer->uuid() != stage->uuid())) drop.push_back(layer->uuid());
    // With no current layer the file's layers land at the top level, not
    // inside a group that is about to go.
    const std::string wasCurrent = canvas->getCurrentLayerUuid();
    const std::map<std::string, bool> wasSelected = canvas->currentSelectedtLayerUuids();
    canvas->setCurrentLayer(std::string(), true);
    const bool image = Application::currentIsImageProduct();
    // The import sets the file's size and its undo keeps it: a failed read
    // is taken back to this size here.
    const int oldWidth = canvas->width(), oldHeight = canvas->height();
    std::unique_ptr<Command> load;
    // A psd file brings its own layers and goes through the layered import; the other formats
    // become one layer. Both commands are run directly and not through runCommand, so the revert
    // adds no entry to the history.
    if (ext == "psd")
        load = std::make_unique<NewLayersFromLayeredImageFileCommand>(panel->uuid(), path, !image, image, 0, 0, false,
                                                                      false);
    else
        load = std::make_unique<NewLayerFromImageFileCommand>(panel->uuid(), path, !image, image, 0, 0);
    load->exec();
    if (!load->execSucceeded()) {
        load->undo();
        // The order is undo, size, selection, current layer: the undo takes away what the import
        // has added, and the values noted above then go back onto the original layers.
        canvas->setWidth(oldWidth);
        canvas->setHeight(oldHeight);
        panel->setCanvasSize(oldWidth, oldHeight);
        canvas->currentSelectedtLayerUuids() = wasSelected;
        canvas->setCurrentLayer(wasCurrent, false);
        std::string error;
        load->appendExecMessages(error);
        while (!error.empty() && error.back() == '\n') error.pop_back();
        critical("Error", "The image could not be reverted; it is left as it was.\n" + error);
        updateViewport(false);
        return false;
    }
    for (const auto& uuid : drop) canvas->removeLayer(uuid);
    canvas->updateLayersOrderFromHierarchy();
    // The layer that was current may be among those removed, so the first layer becomes the
    // current one.
    if (canvas->layerCount() > 0) canvas->setCurrentLayer(canvas->getLayer(0), true);
    generatePanelPreview(panel, false);
    panel->setName(recentFileLabel(path, false));
    panel->setChangedSinceSave(false);
    project->setCurrentPanelUuid(panel->uuid(), true, true);
    setPanel(panel, true, false, false, false);
    updateViewport(false);
    notify([](Application& app) { app.updateProject(); });
    return true;
}

// Closes the current image and moves on to a neighbour. After the last one the whole project is
// dropped, which leads to the welcome screen. False means that the user cancelled, the save
// failed, or nothing was open.
bool QWorkspaceWidget::closePanel(bool ask, bool hideMainWindow) {
    Project* project = currentProject();
    ProjectPanelManager* manager = panelManager();
    if (!project || !manager) return false;
    if (!maybeSavePanel(ask)) return false;
    const std::string uuid = project->currentPanelUuid();
    if (uuid.empty()) return false;
    // The index has to be read before the panel is detached, as it cannot be found afterwards.
    const int index = project->panelIdx(uuid);
    manager->detatchPanel(uuid);
    std::shared_ptr<Panel> next;
    if (project->panelCount() > 0) {
        // The same index then names the panel that moved up. Of four panels, closing index 2
        // leaves three and shows index 2, formerly 3; closing index 3 is limited to index 2, the
        // new last one. An index of -1 becomes 0.
        const int at = std::clamp(index > 0 ? index : 0, 0, int(project->panelCount()) - 1);
        next = project->panel(uint64_t(at));
    }
    if (next) {
        project->setCurrentPanelUuid(next->uuid(), true, true);
        setPanel(next, true, false, false, false);
        updateViewport(false);
        notify([](Application& app) { app.updateProject(); });
    } else {
        stopAutoSaveTimer();
        dropProject(hideMainWindow);
    }
    return true;
}

// Closes one image after the other and stops at the first that is kept. The number of rounds is
// fixed at the start, so the loop ends even if a panel stays. True is returned only when no
// project is left.
bool QWorkspaceWidget::closeAllPanels(bool ask, bool hideMainWindow) {
    Project* project = currentProject();
    if (!project) return true;
    const uint64_t count = project->panelCount();
    for (uint64_t i = 0; i < count; ++i) {
        // Asked for again in each round, because closing the last panel destroys the project and
        // the old pointer would then dangle.
        project = currentProject();
        if (!project || project->panelCount() == 0) break;
        if (!closePanel(ask, hideMainWindow)) return false;
    }
    return currentProject() == nullptr;
}

Project* QWorkspaceWidget::projectInUse() const { return currentProject(); }

ProjectPanelManager* QWorkspaceWidget::panelManagerInUse() const { return panelManager(); }

// ---- Opening ------------------------------------------------------------------------

void QWorkspaceWidget::installPanelManager(std::unique_ptr<Project> project) {
    // Expects the previous project to be closed: this assignment destroys the old one while its
    // manager, replaced in the next line, would still point to it. The new manager gets a raw
    // pointer, so m_project has to be set first.
    m_project = std::move(project);
    m_manager = makePanelManager(this, m_project.get());
    const ApplicationPreferences* p = prefs();
    // Set before the manager is registered, so that it does not start with another limit. Without
    // preferences the manager's own default stays.
    if (p) m_manager->setMaximumLoadedPanels(p->maximumOpenPanels());
    if (Application* app = Application::current()) app->setProjectPanelManager(m_manager.get(), true);
}

// Closes the current project first and then asks for a file, so leaving the file dialog ends on
// the welcome screen and not in the old project. A cancelled close stops everything.
bool QWorkspaceWidget::openProject(bool ask) {
    *out << "QWorkspaceWidget::openProject" << std::endl;
    if (!closeProject(ask, false)) return false;
    auto access = programFileAccess();
    if (!access) return false;
    QSettings settings;
    const std::string start =
        settings.value("UI/FileDialogPaths/openProject", qs(documentsPath())).toString().toStdString();
    std::string path;
    if (!access->openFile(start, path, "qmz", trs("Quillmere Project"), trs("Open Project File:")) || path.empty())
        return false;
    const std::string folder = G3D::FilePath::parent(path);
    settings.setValue("UI/FileDialogPaths/openProject", qs(folder));
    if (!access->allowFolder(folder, std::string(), false)) return false;
    return openProject(path, true);
}

// Like openProject with a question, but the user picks the folder and the project file in it is
// found here. A folder without one gives a message, and the folder dialog opens again.
bool QWorkspaceWidget::openProjectFolder(bool ask) {
    *out << "QWorkspaceWidget::openProjectFolder" << std::endl;
    if (!closeProject(ask, false)) return false;
    auto access = programFileAccess();
    if (!access) return false;
    // Asks again until a folder holds a project file or the dialog is cancelled.
    for (;;) {
        QSettings settings;
        const std::string start =
            settings.value("UI/FileDialogPaths/openProjectFolder", qs(documentsPath())).toString().toStdString();
        std::string folder;
        if (!access->openFolder(start, folder, std::string(), false) || folder.empty()) return false;
        settings.setValue("UI/FileDialogPaths/openProjectFolder", qs(folder));
        std::vector<std::string> files;
        {
            // The listing is made under the file system's mutex; the block ends it before
            // openProject starts a thread that may need it too.
            G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
            G3D::FileSystem::getFiles(folder + "/*.qmz", files, false);
        }
        // The listing comes in the disk's order; by name, the same folder
        // always opens the same file.
        std::sort(files.begin(), files.end());
        if (!files.empty()) return openProject(folder + "/" + files.front(), true);
        showMessage(2, "Quillmere: Project Folder Open",
                    trs("Selected Folder does not contain a 'Quillmere Project File'."));
    }
}

// Loads a project either in a worker behind a progress dialog or directly on this thread. Both
// ways end in openProjectSlot, which installs or rejects what was read. It does not close the
// previous project; that is up to the caller.
bool QWorkspaceWidget::openProject(const std::string& path, bool threaded) {
    if (auto access = programFileAccess())
        if (!access->allowFolder(G3D::FilePath::parent(path), std::string(), false)) return false;
    if (threaded) {
        QOpenProjectProgressBarThread thread(this, path);
        connect(&thread, &QOpenProjectProgressBarThread::openProjectMainThread, this,
                &QWorkspaceWidget::openProjectSlot, Qt::BlockingQueuedConnection);
        {
            QProgressBarDialog dialog(m_mainWindow, &thread,
                                      QCoreApplication::translate("QWorkspaceWidget", "Open Project..."));
            dialog.execDelayed(100);
        }
        return thread.succeeded();
    }
    auto* project = new Project(1920, 1080);
    project->setCurrentFilePath(path);
    project->setChangedSinceSave(false);
    std::string error;
    // The slot works with this semaphore in the threaded case as well; on the direct path it is
    // acquired here by hand before the slot is called.
    m_semaphore.acquire();
    bool ok;
    {
        std::lock_guard<std::mutex> lock(m_projectSaveMutex);
        ok = project->load(error, nullptr);
    }
    // Hands the raw project over: the slot owns it from here on and deletes it after a failure. It
    // takes ok by reference and may turn it to false, as it does for a project without panels,
    // which is why ok is returned after the call.
    openProjectSlot(project, error, ok);
    return ok;
}

// Compares the waste bin's records with the files in its folder and offers to bring them into
// line. False is returned only when the user declines; no bin, no differences and a rebuild all
// count as true.
bool QWorkspaceWidget::checkWasteBin(Project& project) {
    const std::string folder = G3D::FilePath::parent(project.currentFilePath()) + "/" + project.panelFilePath() + "/" +
                               project.wasteBinFilePath() + "/";
    std::shared_ptr<PanelWasteBin> bin = project.panelWasteBin();
    if (!bin) return true;
    std::string report;
    if (bin->validateAgainstDirContents(folder, report, true, true, true) || report.empty()) return true;
    // The report has one line for each finding. From 20 lines on it moves into the detailed part
    // and the box shows just the count; up to 19 lines are shown in the text itself.
    const auto lines = std::count(report.begin(), report.end(), '\n');
    WorkspaceMessage m;
    m.icon = WorkspaceMessage::Icon::Question;
    m.title = qs(productName() + ": Validate 'Panel Waste Bin' contents.");
    if (lines >= 20) {
        m.text =
            qs(std::to_string(lines) + " inconsistencies were found.\n\nDo you wish to rebuild with these changes?\n");
        m.detailed = qs(report);
    } else {
        m.text = qs("The following inconsistencies were found:\n\n" + report);
        m.informative = "Do you wish to rebuild with these changes?\n";
    }
    m.buttons = {
        WorkspaceMessage::Button{WorkspaceMessage::Standard::Cancel, QString(), WorkspaceMessage::Role::Reject, 0},
        WorkspaceMessage::Button{WorkspaceMessage::Standard::None, "Rebuild", WorkspaceMessage::Role::Yes, 1}};
    m.defaultButton = 1;
    m.minimumWidth = 1000;
    if (present(m) != 1) return false;
    std::string second;
    // The first call supplied the report for the question. This one passes false for the flag that
    // was true there and is made only after the user has agreed; the bin's file is then saved to
    // match.
    bin->validateAgainstDirContents(folder, second, false, true, true);
    project.saveWasteBinInfoFile();
    return true;
}

namespace {

// Why nothing can be made in `folder` (empty when something can): a probe
// file is made and removed, which also sees what the permission bits do not
// tell root (a read-only mount, an immutable folder).
std::string folderWriteProblem(const std::string& folder) {
    const std::string probe = folder + "/.quillmere-write-check";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // O_EXCL makes the open fail with EEXIST if the name is taken, for example by a probe left
    // from a run that was cut off. That does not speak against writing, so it gives no problem.
    // Other errors return the system's text.
    if (fd < 0) return errno == EEXIST ? std::string() : std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

// Why `path` cannot be replaced by a save (empty when it can).
std::string fileWriteProblem(const std::string& path) {
    // Opening for append, without O_CREAT or O_TRUNC, checks the permission and leaves the
    // contents alone. A file that does not exist is no obstacle, as a save would create it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? std::string() : std::strerror(errno);
    ::close(fd);
    return {};
}

} // namespace

// Tells the user at opening, and not at the first failed save, that changes cannot be kept. It
// tests the project's folder, the panel folder and the project file; with no problem found nothing
// is shown.
void QWorkspaceWidget::noticeReadOnlyProject(const Project& project) {
    const std::string& file = project.currentFilePath();
    const std::string folder = G3D::FilePath::parent(file);
    const std::string panels = folder + "/" + project.panelFilePath();
    std::string lines;
    // Adds one line for each place with a problem, such as "/work/Film": Read-only file system. An
    // empty reason adds nothing, so an empty text at the end means that all three can be written.
    auto say = [&lines](const std::string& place, const std::string& why) {
        if (!why.empty()) lines.append("\"").append(place).append("\": ").append(why).append(".\n");
    };
    for (const std::string& place : {folder, panels}) say(place, folderWriteProblem(place));
    say(file, fileWriteProblem(file));
    if (lines.empty()) return;
    present(workspaceNotice(WorkspaceMessage::Icon::Warning, qs(productName() + ": Open Project"),
                            trq("This project is read-only: changes to it cannot be saved in its folder."),
                            qs(lines) + trq("\nTo keep changes, choose File > Save As... and save the project in "
                                            "another folder.")));
}

void QWorkspaceWidget::showProjectNotes(Project& editable) {
    // Read only: the project's writable accessors mark it changed, and
    // showing its notes must not ask to save an untouched project.
    const Project& project = editable;
    if (project.projectNotes().empty()) return;
    const ProjectNotesType type = project.projectNotesType();
    if (type == ProjectNotesType::DontShowOnOpen) return;
    QString key;
    QSettings settings;
    // Only this type gets a key; the others that come this far show their notes at each opening. A
    // key already stored means that these notes were dismissed before.
    if (type == ProjectNotesType::ShowOnOpenFirstOnly) {
        const std::string& notes = project.projectNotes();
        const QByteArray bytes(notes.c_str());
        // The digest bytes themselves name the key, so changed notes show again.
        key = QStringLiteral("UI/ShowProjectNotesHash/");
        key.append(QCryptographicHash::hash(bytes, QCryptographicHash::Md5));
        if (settings.contains(key)) return;
    }
    QProjectNotesWelcomeDialog dialog(nullptr, &project);
    dialog.setWindowTitle(qs(productName() + ": Project Notes"));
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setStyleSheet(QString());
    // A hook may run the dialog in place of exec, which lets the answer be given without a person
    // at the screen.
    if (runProjectNotes)
        runProjectNotes(dialog);
    else
        dialog.exec();
    // The choice is kept only where a key was made above. For notes that are shown at each opening
    // the key is empty and the tick has no lasting effect.
    if (dialog.dontShowAgain() && !key.isEmpty()) settings.setValue(key, true);
}

// The clips of an opened project find their media again: loaded, queued for
// buffering and their durations refreshed. A clip whose file is gone stays
// where it is, silent, and its file is named once.
void QWorkspaceWidget::linkClipMedia(Project& project, const std::string& title) {
    // A set, so a file used by several clips is named once, and the names come out sorted.
    std::set<std::string> missing;
    for (const auto& [uuid, clip] : project.clips()) {
        if (!clip || TrackClipCommand::linkMedia(project, *clip, false)) continue;
        // A clip that could not be linked is listed only if it has no resolved path or nothing is
        // at that path; a file that exists but could not be linked is not called missing. Without
        // a path the name from the reference is shown.
        const std::string& path = clip->fullFilepath();
        if (path.empty() || !QuillCoreFileSystem::exists(path))
            missing.insert(path.empty() ? clip->referenceFilename() : path);
    }
    if (missing.empty()) return;
    std::string list;
    for (const std::string& path : missing) list += path + "\n";
    present(
        workspaceNotice(WorkspaceMessage::Icon::Warning, qs(title),
                        qs(std::to_string(missing.size()) + " audio file(s) used by this Project could not be found."),
                        qs("Their clips stay on the timeline and play silently until the files are back."), qs(list)));
}

// Receives the loaded project on the main thread, from the worker's blocking signal or by a direct
// call. A failed load or a project without panels is reported and dropped. Otherwise the project
// is installed, its libraries, waste bin and folders are checked, the panel is shown, and the
// auto-save starts.
void QWorkspaceWidget::openProjectSlot(Project* loaded, std::string& error, bool& success) {
    threadorder::Answer answer(m_semaphore);
    // Ownership is taken at once, so the project is deleted on the failing paths and moved into
    // the workspace on the good one.
    std::unique_ptr<Project> project(loaded);
    const std::string title = productName() + ": Open Project";
    if (!success || !project) {
        project.reset();
        const SavePromptTexts t = loadReportTexts(error, " errors were encountered.");
        WorkspaceMessage m =
            workspaceNotice(WorkspaceMessage::Icon::Critical, qs(title), qs(t.text), qs(t.informative), qs(t.detailed));
        m.minimumWidth = 1000;
        present(m);
        // Writes back through the reference, where the caller that waits for the slot reads the
        // outcome.
        success = false;
    } else if (project->panelCount() == 0) {
        critical("Error", "Quillmere Error:\n\nThis Project can not be loaded. \nIt contains no Panels.\n");
        project.reset();
        success = false;
    } else {
        // The reference is taken before the move and stays valid, because moving a unique_ptr
        // changes its owner and not the object's address.
        Project& p = *project;
        installPanelManager(std::move(project));
        m_manager->loadDefaultPanel(false);

        bool missing = false;
        auto access = programFileAccess();
        // Usable means a folder that can be listed, not merely a path that exists.
        for (const auto& library : p.externalAssetsFilePathsConst())
            if (library && AssetLibraryManagerRules::folderState(AssetLibraryManagerRules::checkFolder(
                               library->path, !access || access->hasAccess(library->path, true))) !=
                               AssetLibraryManagerRules::FolderState::Exists)
                missing = true;
        // One missing library is enough for the question, which is asked once for all of them. It
        // comes before the asset tree is filled below, so corrected locations are already used
        // there.
        if (missing) {
            WorkspaceMessage m = workspaceMessageForKind(
                10, qs(title), qs("External Asset Libraries used by this Project could not be found or accessed."),
                QString(), qs("Do you wish to update the locations?"));
            m.icon = WorkspaceMessage::Icon::Warning;
            // The panel is not shown yet: nothing to reload afterwards.
            if (present(m) == 1) manageAssetLibraries(false);
        }

        checkWasteBin(p);
        noticeReadOnlyProject(p);
        addRecentFile(p.currentFilePath());
        if (Application* app = Application::current()) {
            // A tree of the last project must not lend this one its entries.
            app->assets().clear();
            app->setAssetRoot(std::make_shared<AssetEntry>());
            QAssetUtils::updateAllLibraryPaths(*app);
            app->updateAssets();
        }
        // The panel is shown before the clips are linked and before non critical errors are
        // reported, so these boxes appear over the opened project.
        setPanel(p.currentPanel(), false, true, false, false);
        linkClipMedia(p, title);
        if (!error.empty()) {
            const SavePromptTexts t = loadReportTexts(error, " non critical errors were encountered.");
            WorkspaceMessage m = workspaceNotice(WorkspaceMessage::Icon::Information, qs(title), qs(t.text),
                                                 qs(t.informative), qs(t.detailed));
            m.minimumWidth = 1000;
            present(m);
        }
        // Started after the boxes above have been answered, so the first countdown does not run
        // while they are open.
        startAutoSaveTimer();
        showCanvasView(false);
        showProjectNotes(p);
        success = true;
    }
}

// ---- New projects and images --------------------------------------------------------

bool QWorkspaceWidget::newProject() {
    // The old project is closed before the questions about the new one, so cancelling them ends
    // without a project. Without a hook to ask, nothing is created.
    if (!closeProject(true, false)) return false;
    std::optional<NewProjectRequest> request = askNewProject ? askNewProject() : std::nullopt;
    if (!request) return false;
    return newProject(*request);
}

// Makes a project from a finished request: folders, settings, a first panel, and both files on
// disk. The names are checked before anything is created, so a refused request leaves neither a
// folder nor a project behind.
bool QWorkspaceWidget::newProject(const NewProjectRequest& request) {
    if (currentProject() && !closeProject(true, false)) return false;
    const std::string projectFile = newProjectFile(request);
    if (projectFile.empty()) return false;

    // installPanelManager has just registered the new project with the application, which is where
    // currentProject in the next line finds it.
    startEmptyProject();
    Project& p = *currentProject();
    setUpNewProject(p, request, projectFile);
    // The first panel's file goes into its folder before the project's save.
    const QString folder = qs(G3D::FilePath::parent(projectFile));
    QDir().mkdir(folder + qs(request.panelFolder));
    QDir().mkdir(folder + qs(request.assetsFolder));
    resetNewProjectAssets();

    std::string name;
    // The name comes from the project's naming scheme, so the panel commands can count on from it
    // later.
    m_manager->utils()->firstPanelName(name);
    auto panel = std::make_shared<Panel>(name, p.defaultCanvasWidth(), p.defaultCanvasheight(), p.defaults());
    p.panelPushBack(panel);
    p.setCurrentPanelUuid(panel->uuid(), true, true);
    setPanel(panel, true, false, false, false);
    generatePanelPreview(panel, false);

    if (auto access = programFileAccess())
        if (!access->allowFolder(G3D::FilePath::parent(projectFile), std::string(), false)) return false;
    const ApplicationPreferences* pr = prefs();
    const bool validate = pr && pr->validateSavedFiles();
    std::string error;
    // The panel is written before the project that refers to it, so a failure here leaves no
    // project file naming a panel that was never saved.
    if (!m_manager->savePanel(panel, validate, true, error)) {
        critical("Error", error);
        return false;
    }
    if (!saveNewProject(p, request, error)) {
        critical("Error", error);
        return false;
    }
    showNewProject();
    return true;
}

// Turns a request into the path of the project file, or reports why not and returns an empty
// string. With the parent folder /work and the name Film the result is /work/Film/Film.qmz. The
// name is first made legal, and both folder and file use that form.
std::string QWorkspaceWidget::newProjectFile(const NewProjectRequest& request) {
    const std::string legal = legalProjectName(request.name);
    const QString parent = QDir::cleanPath(qs(request.parentFolder));
    const QString folder = parent + "/" + qs(legal);
    // Another project's folder is never written into.
    if (request.parentFolder.empty() || QFileInfo::exists(folder)) {
        critical("Error", "A folder named \"" + legal + "\" already exists in \"" + parent.toStdString() +
                              "\".\nChoose another project name or folder.");
        return std::string();
    }
    // A plain name holds the panel and asset folders inside the project's folder; both are joined
    // to it as text later on.
    if (!PanelWasteBin::isPlainFileName(request.panelFolder) || !PanelWasteBin::isPlainFileName(request.assetsFolder)) {
        critical("Error", "The panel and asset folder names must be plain folder names.");
        return std::string();
    }
    return (folder + "/" + qs(legal) + ".qmz").toStdString();
}

void QWorkspaceWidget::startEmptyProject() { installPanelManager(std::make_unique<Project>(1920, 1080)); }

void QWorkspaceWidget::setUpNewProject(Project& p, const NewProjectRequest& request, const std::string& projectFile) {
    // mkdir makes just the last level, so the parent folder has to exist already. The project's
    // folder is needed before the first panel is saved into it.
    QDir().mkdir(qs(G3D::FilePath::parent(projectFile)));
    p.setDefaultCanvasWidth(request.width);
    p.setDefaultCanvasheight(request.height);
    p.setCurrentFilePath(projectFile);
    p.setPanelFilePath(request.panelFolder);
    p.setLocalAssetsFilePath(request.assetsFolder);
    p.setPreviewSize(request.previewSize);
    // The timing is worked out once from the frame rate. Its length per panel serves both as the
    // fixed interval and as the default for custom timing, so a change of the timing mode starts
    // from equal lengths.
    const ProjectTiming timing = projectTiming(request.framesPerSecond);
    p.settings()->setFramesPerSecond(timing.framesPerSecond);
    p.settings()->setFixedPlaybackFrameInterval(timing.framesPerPanel);
    p.settings()->setCustomTimingDefaultDuration(timing.framesPerPanel);
    // A request value of 0 means pixels and any other value percent.
    p.setPreviewUnits(request.previewUnit == 0 ? ProjectPreviewUnit::Pixels : ProjectPreviewUnit::Percent);
}

// Writes the project file under the project's save mutex and shows nothing itself; the error text
// goes back to the caller.
bool QWorkspaceWidget::saveNewProject(Project& p, const NewProjectRequest& request, std::string& error) {
    const ApplicationPreferences* pr = prefs();
    const bool validate = pr && pr->validateSavedFiles();
    bool saved;
    {
        std::lock_guard<std::mutex> lock(m_projectSaveMutex);
        saved = p.save(error, validate, true);
    }
    if (!saved) return false;
    const QString folder = qs(G3D::FilePath::parent(p.currentFilePath()));
    // Runs again after the save so that both folders are there also when this step is used on its
    // own. For a folder that exists mkdir just returns false, which is ignored here.
    QDir().mkdir(folder + qs(request.panelFolder));
    QDir().mkdir(folder + qs(request.assetsFolder));
    return true;
}

void QWorkspaceWidget::resetNewProjectAssets() {
    if (Application* app = Application::current()) {
        // The new project's own libraries (primitives, its assets folder)
        // head the tree from the start; none of the last project's stay.
        app->assets().clear();
        app->setAssetRoot(std::make_shared<AssetEntry>());
        QAssetUtils::updateAllLibraryPaths(*app);
    }
}

void QWorkspaceWidget::showNewProject() {
    // Projects join the recent files when opened or saved, not when made.
    startAutoSaveTimer();
    showCanvasView(true);
    updateWindowTitle();
}

bool QWorkspaceWidget::newImage() {
    // No hook and a cancelled dialog look the same: there is no size and nothing is made.
    std::optional<std::pair<int, int>> size = askNewImage ? askNewImage() : std::nullopt;
    if (!size) return false;
    return newImage(size->first, size->second);
}

// Adds a blank image as a new panel and shows it. The image product makes an unsaved project
// around the first one; the other product needs an open project and returns false without one.
bool QWorkspaceWidget::newImage(int width, int height) {
    if (!currentProject()) {
        if (!Application::currentIsImageProduct()) return false;
        auto project = std::make_unique<Project>(1920, 1080);
        project->settings()->setShowActionSafeRegion(false);
        installPanelManager(std::move(project));
    }
    Project* project = currentProject();
    ProjectPanelManager* manager = panelManager();
    if (!project || !manager) return false;
    auto panel = std::make_shared<Panel>("NewPanel", width, height, project->defaults());
    manager->addPanel(panel, std::string());
    // The panel is already in the project under a placeholder name, so the search for a free name
    // does not run into the panel's own. The found name is given to it afterwards.
    std::string name = "Untitled Image";
    uniquePanelName(name, true);
    panel->setName(name);
    project->setCurrentPanelUuid(panel->uuid(), true, true);
    setPanel(panel, true, false, false, false);
    project->setChangedSinceSave(true);
    notify([](Application& app) {
        app.updateProject();
        app.updateAssets();
    });
    showCanvasView(true);
    return true;
}

// Imports one image file as a panel and shows it. True means that a panel was made; on failure the
// project is brought back to the panels it had before.
bool QWorkspaceWidget::openImageAsPanel(const std::string& path, bool askAccess) {
    const bool image = Application::currentIsImageProduct();
    if (!currentProject()) {
        if (!image) return false;
        auto project = std::make_unique<Project>(1920, 1080);
        project->settings()->setShowActionSafeRegion(false);
        installPanelManager(std::move(project));
    }
    std::string file = path;
    // The access request may put another path into file; without the request, or without an access
    // object, the path is used as given.
    if (askAccess)
        if (auto access = programFileAccess()) access->allowFile(path, file, std::string(), false);
    Project* project = currentProject();
    // Removes a project that has no panels, which is the one made above for an image that then
    // failed to open. It applies to the image product only; a project with panels is kept.
    auto dropEmpty = [&] {
        if (image && project && project->panelCount() == 0) {
            stopAutoSaveTimer();
            dropProject(false);
        }
    };
    if (!fileExists(file)) {
        critical("File Error", "File Could not be opened.\n\n \"" + file + "\"");
        dropEmpty();
        return false;
    }
    completeTools(true);
    // The panels present before the import are noted, so that afterwards the new ones can be told
    // from the old by their uuid.
    std::set<std::string> before;
    for (const auto& panel : project->panels())
        if (panel) before.insert(panel->uuid());
    QImportImagesAsPanelsProgressBarThread thread(this, {file});
    connect(&thread, &QImportImagesAsPanelsProgressBarThread::generatePanelPreview, this,
            &QWorkspaceWidget::generatePanelPreviewSlot, Qt::BlockingQueuedConnection);
    {
        QProgressBarDialog dialog(m_mainWindow, &thread,
                                  image
                                      ? QCoreApplication::translate("QWorkspaceWidget", "Loading Image Files...")
                                      : QCoreApplication::translate("QWorkspaceWidget", "Import Images as Panels..."));
        dialog.execDelayed(100);
    }
    // A file that could not be read leaves the blank panel made for it:
    // it goes again, so no empty document stays behind.
    std::set<std::string> kept;
    for (const auto& panel : thread.createdPanels())
        if (panel) kept.insert(panel->uuid());
    std::vector<std::string> blank;
    // A blank panel is one that is neither from before nor among those the thread reports as
    // created. With A and B present before, and C created beside an empty D, only D is listed. The
    // list is finished first and detached afterwards, since detaching changes the panels being
    // walked.
    for (const auto& panel : project->panels())
        if (panel && !before.count(panel->uuid()) && !kept.count(panel->uuid())) blank.push_back(panel->uuid());
    for (const auto& uuid : blank) panelManager()->detatchPanel(uuid);
    const bool created = !thread.createdPanels().empty();
    if (created) {
        std::shared_ptr<Panel> first = thread.createdPanels().front();
        project->setCurrentPanelUuid(first->uuid(), true, true);
        setPanel(first, true, false, false, false);
    }
    thread.showErrors(
        QCoreApplication::translate("QWorkspaceWidget", "The Following issues occurred during Importing:"));
    if (project->panelCount() == 0) {
        dropEmpty();
        return false;
    }
    if (!created) return false;
    project->setChangedSinceSave(true);
    notify([](Application& app) {
        app.updateProject();
        app.updateAssets();
    });
    showCanvasView(true);
    return true;
}

// importImagesAsPanels returns no outcome, so success is read from the number of panels before and
// after. The project is asked for again because the import may have made one. The last panel's
// file goes into the recent files.
bool QWorkspaceWidget::importImages() {
    Project* before = currentProject();
    const uint64_t count = before ? before->panelCount() : 0;
    importImagesAsPanels();
    Project* project = currentProject();
    if (!project || project->panelCount() == count) return false;
    if (std::shared_ptr<Panel> last = project->panel(project->panelCount() - 1)) addRecentFile(last->currentFilePath());
    showCanvasView(true);
    return true;
}

// ---- Asset libraries ----------------------------------------------------------------

void QWorkspaceWidget::mergeAssetLibrariesSlot(std::deque<std::shared_ptr<AssetsDirectory>>* newExternalAssets,
                                               std::deque<std::shared_ptr<Panel>>* updatePanels) {
    // The worker that merges projects waits on this slot, as the questions asked here need the
    // main thread.
    threadorder::Answer answer(m_semaphore);
    *out << "QWorkspaceWidget::mergeAssetLibrariesSlot " << std::endl;
    mergeProjectAssetLibraries(newExternalAssets, updatePanels);
}

// Brings the libraries of incoming panels into the project. Each is compared with the known ones
// by id, then by path, then by label. It is then either merged, which points the incoming models
// at the known library, or added as a new one. Without a project, a manager or a list nothing
// happens.
void QWorkspaceWidget::mergeProjectAssetLibraries(std::deque<std::shared_ptr<AssetsDirectory>>* incoming,
                                                  std::deque<std::shared_ptr<Panel>>* panels) {
    Project* project = currentProject();
    if (!project || !panelManager() || !incoming) return;
    // Three ways to look up the same libraries. If two known ones share a path or a label, the
    // later one takes the place in that map.
    std::map<std::string, std::shared_ptr<AssetsDirectory>> byId, byPath, byLabel;
    for (const auto& library : project->externalAssetsFilePathsConst()) {
        if (!library) continue;
        byId[library->uuid] = library;
        byPath[library->path] = library;
        byLabel[library->label] = library;
    }
    using B = WorkspaceMessage::Button;
    auto question = [&](const std::string& title, const std::string& text) {
        WorkspaceMessage m;
        m.icon = WorkspaceMessage::Icon::Question;
        m.title = qs(productName() + title);
        m.text = qs(text);
        m.buttons = {B{WorkspaceMessage::Standard::None, "Merge", WorkspaceMessage::Role::Yes, 1},
                     B{WorkspaceMessage::Standard::None, "Add New", WorkspaceMessage::Role::Accept, 2}};
        return present(m);
    };
    // Models of the incoming panels that name the library point at the known one.
    auto repoint = [&](const std::string& from, const std::string& to) {
        if (!panels) return;
        for (const auto& panel : *panels) {
            if (!panel) continue;
            std::string ignored;
            // The stage section is loaded before its models are looked at, as a panel that is not
            // in memory has no entries to change. A panel whose stage still cannot be had is
            // passed over.
            panelManager()->loadPanel(panel->uuid(), false, true, ignored);
            Stage* stage = panel->stage(true);
            if (!stage) continue;
            for (auto& [uuid, entry] : stage->stageEntries())
                if (auto model = std::dynamic_pointer_cast<StageEntryModel>(entry))
                    if (model->referenceLibrary() == from) {
                        model->setReferenceLibrary(to);
                        // The new reference exists only in memory so far; the mark makes the next
                        // save write the panel.
                        panel->setChangedSinceSave(true);
                    }
        }
    };
    const std::string ask = ".\nDo you wish to merge the library with the existing or add as new to the project.\n\n";
    // The messages' texts, joined in one string.
    const auto join = [](std::initializer_list<std::string_view> parts) {
        std::string text;
        for (std::string_view part : parts) text += part;
        return text;
    };
    bool anyAdded = false;
    for (const auto& library : *incoming) {
        // The built-in libraries are every project's own.
        if (!library || library->uuid == "local" || library->uuid == "primitive") continue;
        const std::string head = "Panel/Project contains unknown Asset Library \"" + library->label + "\"";
        // 0 stands for undecided, 1 for merge and 2 for add. Each of the comparisons below runs
        // only while the answer is still 0, so a choice made for an equal id is not asked again
        // for the path or the label.
        int answer = 0;
        std::shared_ptr<AssetsDirectory> known;
        if (auto found = byId.find(library->uuid); found != byId.end()) {
            known = found->second;
            if (known->uuid == "local" || known->uuid == "primitive") continue;
            // The same id under the same label is taken as the same library and merged without a
            // question. Only a differing label makes the user choose.
            if (known->label == library->label)
                answer = 1;
            else
                answer = question(": Merge Projects:",
                                  join({head, ".\nThis Asset shares the same internal ID with the existing library \"",
                                        known->label, "\"", ask, "Path: \"", library->path, "\"."}));
        }
        if (answer == 0)
            if (auto found = byPath.find(library->path); found != byPath.end()) {
                known = found->second;
                answer = question(": Merge Projects",
                                  join({head, ".\nThis Asset shares the same file path with the existing library \"",
                                        known->label, "\"", ask, "Path: \"", library->path, "\"."}));
            }
        if (answer == 0)
            if (auto found = byLabel.find(library->label); found != byLabel.end()) {
                known = found->second;
                answer = question(": Merge Projects",
                                  join({head, ".\nThis Asset shares the same label with an existing library.",
                                        std::string_view(ask).substr(1), "Merged Path: \"", library->path,
                                        "\".\nExisting Path: \"", known->path, "\"."}));
            }
        if (answer == 1 && known) {
            repoint(library->uuid, known->uuid);
            continue;
        }
        // Unknown by id, path and label: there is nothing to merge with, so the box just informs
        // and the library is added.
        if (answer == 0) {
            WorkspaceMessage m;
            m.icon = WorkspaceMessage::Icon::Information;
            m.title = qs(productName() + ": Merge Projects");
            m.text = qs(join({head, ".\nThis Asset Library will be added to the current Project.\n\nPath: \"",
                              library->path, "\"."}));
            m.buttons = {B{WorkspaceMessage::Standard::None, "Add", WorkspaceMessage::Role::Accept, 1}};
            present(m);
            answer = 2;
        }
        if (answer == 2) {
            // One id names one library: added beside a known library of its
            // id, the incoming one takes an id of its own and its models follow.
            std::shared_ptr<AssetsDirectory> added = library;
            if (byId.count(library->uuid)) {
                // A copy gets the new id, so the caller's own entry keeps the one it came with.
                added = std::make_shared<AssetsDirectory>(*library);
                added->uuid = Guid::create(true);
                repoint(library->uuid, added->uuid);
            }
            project->externalAssetsFilePaths().push_back(added);
            project->setChangedSinceSave(true);
            // A library that comes in twice is known the second time.
            byId[added->uuid] = added;
            // emplace leaves an entry that is already there, so a later library with this path or
            // label is still compared with the one known first. The id is new in its map, so there
            // the plain assignment does the same.
            byPath.emplace(added->path, added);
            byLabel.emplace(added->label, added);
            anyAdded = true;
        }
    }
    // The user sees the libraries that came in at once, and may move them.
    if (anyAdded) manageAssetLibraries(true);
}

// Opens the library manager and then brings the loaded parts of the project into line with what
// was changed there. Clips are linked again in either case; with reloadModels the current panel's
// stage models are loaded again as well.
void QWorkspaceWidget::manageAssetLibraries(bool reloadModels) {
    Project* project = currentProject();
    if (!project) return;
    const std::map<std::string, std::string> before =
        AssetLibraryManagerRules::libraryFolders(project->externalAssetsFilePathsConst());
    // What each clip and each model of the current panel named before: a
    // merge moves them to another library whose folder did not change.
    std::map<std::string, std::string> clipLibraries, modelLibraries;
    for (const auto& [uuid, clip] : project->clips())
        if (clip) clipLibraries[uuid] = clip->referenceLibraryUuid();
    Stage* stage = reloadModels && m_panel ? m_panel->stage(true) : nullptr;
    if (stage)
        for (const auto& [uuid, entry] : stage->stageEntries())
            if (auto model = std::dynamic_pointer_cast<StageEntryModel>(entry))
                modelLibraries[uuid] = model->referenceLibrary();
    {
        AssetLibraryManagerPrompts prompts = libraryManagerPrompts;
        // Only a missing box function is filled in, so prompts supplied from outside stay in
        // force. The copy leaves libraryManagerPrompts itself unchanged.
        if (!prompts.showBox) prompts.showBox = [this](const WorkspaceMessage& m) { return present(m); };
        QManageAssetDirectoriesDialog dialog(nullptr, project, m_manager.get(), std::move(prompts));
        dialog.setWindowTitle(qs(productName() + ": Manage Asset Libraries"));
        dialog.setStyleSheet(QString());
        if (runLibraryManager)
            runLibraryManager(dialog);
        else
            dialog.exec();
    }
    const std::set<std::string> changed =
        AssetLibraryManagerRules::changedLibraries(before, project->externalAssetsFilePathsConst());
    // Two cases need a new load: the item now names another library than before the dialog, or the
    // library it names has another folder. An item that names no library can only fall under the
    // first.
    auto moved = [&](const std::map<std::string, std::string>& was, const std::string& uuid, const std::string& now) {
        const auto found = was.find(uuid);
        return (found != was.end() && found->second != now) || (!now.empty() && changed.count(now) > 0);
    };
    for (const auto& [uuid, clip] : project->clips())
        if (clip && moved(clipLibraries, uuid, clip->referenceLibraryUuid()))
            TrackClipCommand::linkMedia(*project, *clip, false);
    // The clips above belong to the whole project and do not depend on a shown panel. From here on
    // only the current panel's models are concerned.
    if (!reloadModels || !m_panel) return;
    if (stage) {
        std::string failures;
        for (const auto& [uuid, entry] : stage->stageEntries())
            if (auto model = std::dynamic_pointer_cast<StageEntryModel>(entry))
                if (!model->referenceLibrary().empty() && moved(modelLibraries, uuid, model->referenceLibrary()))
                    reloadStageModel(*stage, model, failures);
        if (!failures.empty())
            present(workspaceNotice(WorkspaceMessage::Icon::Warning, qs(productName() + ": Manage Asset Libraries"),
                                    qs("Some stage models of this panel could not be loaded again."),
                                    qs("Update their library's location, or check that their files are there."),
                                    qs(failures)));
    }
    if (Application* app = Application::current()) {
        app->updateStage();
        app->updateProject();
        app->updateAssets();
    }
}

// ---- Current panel and canvas loading -----------------------------------------------

QTimer* QWorkspaceWidget::makeTimer(int interval, const char* slot) {
    // The timer repeats until deleteTimer is called with the same slot. The slot is given as the
    // text that the SLOT macro makes, so a misspelt name shows up at run time and not when
    // compiling.
    auto* timer = new QTimer(this);
    timer->setInterval(interval);
    connect(timer, SIGNAL(timeout()), this, slot);
    timer->start();
    return timer;
}

// Takes the pointer by reference and sets the member to null, which the loading code reads as no
// wait in progress. A null timer is accepted, so callers need no test.
void QWorkspaceWidget::deleteTimer(QTimer*& timer, const char* slot) {
    if (!timer) return;
    timer->stop();
    disconnect(timer, SIGNAL(timeout()), this, slot);
    delete timer;
    timer = nullptr;
}

// Asks to save when so many unsaved panels are open that the next one would find no place: they
// cannot be unloaded without losing their changes. Declining is allowed, and the panel is loaded
// all the same.
void QWorkspaceWidget::askToSaveOpenPanels(const std::shared_ptr<Panel>& panel) {
    int count = 0;
    std::string detailed = "The Following modified Panels will be saved:\n";
    for (const auto& open : m_loader->openPanels())
        if (open && open->changedSinceSave()) {
            ++count;
            detailed += "  \"" + open->name() + "\".\n";
        }
    detailed += "\n";
    const int maximum = m_loader->maximumLoadedPanels();
    // A changed panel is already in the count, an unchanged one still needs a place. With a
    // maximum of 5, four unsaved panels lead to the question for an unchanged panel, and five for
    // one that is itself unsaved.
    const int limit = panel->changedSinceSave() ? maximum : maximum - 1;
    if (count < limit) return;
    const int answer = showMessage(22, "Maximum Open Panels Reached:",
                                   "The Maximum '" + std::to_string(maximum) +
                                       "' currently open 'Unsaved Panels' has been Reached.\n\n"
                                       "Save the 'Unsaved Panels' so they can be unloaded?\n",
                                   detailed,
                                   "The 'Maximum Open Panels' can be adjusted in the \n'Quillmere "
                                   "Settings/Preferences'.\n\n");
    if (answer == 1) saveAll(false, false);
}

// Makes a panel the current one and loads what the visible view needs. It is also used to repeat
// the load for the same panel, for instance when a timer sees that a canvas has arrived. Without a
// project it switches to the welcome screen. The unnamed third parameter has no effect.
void QWorkspaceWidget::setPanel(std::shared_ptr<Panel> panel, bool updatePreviousStageLayer, bool, bool delayedFullView,
                                bool hideMainWindow) {
    // Waits belonging to the previous panel end here. The loads below start new timers if
    // something is still missing.
    deleteTimer(m_canvasLoadingTimer, SLOT(setCanvasLoadingTimer()));
    deleteTimer(m_canvasOnionskinLoadingTimer, SLOT(setCanvasOnionskinLoadingTimer()));
    std::shared_ptr<Panel> previous = m_panel;
    m_panel = panel;
    // The grid mode and the onion skin settings are copied from the view first, because the choice
    // of panels to load depends on them.
    syncCanvasViewState();
    Project* project = currentProject();
    if (!project) {
        if (hideMainWindow && m_mainWindow) m_mainWindow->hide();
        setViewportMode(0, false);
    } else {
        completeTools(true);
        *out << "QWorkspaceWidget::setPanel " << updatePreviousStageLayer << " " << (m_viewportMode == 2) << " "
             << static_cast<void*>(previous.get()) << " " << (previous != m_panel) << std::endl;
        // The panel left in the stage view takes its stage along in its layer.
        if (updatePreviousStageLayer && m_viewportMode == 2 && previous && previous != m_panel &&
            previous->stageLoaded() && previous->stagePreviewChanged())
            generatePanelStageLayer(previous);
        // The stage view stays if it was showing; any other mode, the welcome screen included,
        // becomes the canvas view.
        setViewportMode(m_viewportMode == 2 ? 2 : 1, false);
        if (m_menuBar) m_menuBar->updateMenus();
        if (m_panel) {
            askToSaveOpenPanels(m_panel);
            bool ok = true;
            std::string error;
            if (m_viewportMode == 1) {
                m_canvasLoadingPanels.clear();
                m_canvasOnionskinLoadingPanels.clear();
                // Mode 0 is playback, mode 1 a single panel, and any other mode a grid of several
                // panels. In each case the panels in use are named before loads are requested, so
                // the manager knows which ones are needed now.
                const int mode = m_canvasView.splitMode;
                if (mode == 0 || mode == 1) {
                    m_loader->setPanelsInUse({m_panel->uuid()});
                    if (mode == 1) ok = loadCanvasPanel(m_panel, delayedFullView);
                    // Playback shows stored previews: nothing is loaded, so
                    // nothing is waited for.
                    if (mode == 0) {
                        m_canvasView.loading = false;
                        showCanvasLoading();
                    }
                } else {
                    // The range is half open: end is one past the last panel shown and is limited
                    // by the number of panels, so the last page of a grid may hold fewer.
                    const auto [first, end] = splitPanelRange(m_canvasView.splitOffset, m_canvasView.splitCount(),
                                                              int(project->panelCount()));
                    std::set<std::string> inUse;
                    for (int i = first; i < end; ++i) inUse.insert(project->panel(uint64_t(i))->uuid());
                    m_loader->setPanelsInUse(inUse);
                    // The loop ends at the first panel that cannot be requested, and the error is
                    // then reported under the current panel's name.
                    for (int i = first; i < end && ok; ++i)
                        ok = loadCanvasPanel(project->panel(uint64_t(i)), delayedFullView);
                }
            } else if (m_viewportMode == 2) {
                m_loader->setPanelsInUse({m_panel->uuid()});
                ok = loadStagePanel(m_panel);
            }
            // A canvas that could not be read says why: the panel then shows
            // only its stored preview.
            const bool canvasFailed = m_viewportMode == 1 && m_loader->canvasLoadFailed(*m_panel);
            // Both section flags are false, so no section is requested; the call is made for the
            // text it returns. It is made only once a section has been loaded or has failed.
            if (m_loader->canvasLoaded(*m_panel) || m_loader->stageLoaded(*m_panel) || canvasFailed)
                m_loader->loadPanel(m_panel->uuid(), false, false, false, error);
            if (canvasFailed && !error.empty()) ok = false;
            if (!error.empty() || !ok) {
                const std::string name = m_panel->name();
                const std::string title = "Quillmere Panel Loading: \"" + name + "\".";
                if (!error.empty())
                    showMessage(ok ? 0 : 2, title,
                                std::string("The following ") + (ok ? "Messages" : "Errors") +
                                    " occurred during loading \"" + name + "\":",
                                std::string(), error);
                else
                    showMessage(2, title, "An Unknown Error occurred during loading \"" + name + "\".");
            }
        }
        updateWindowTitle();
    }
    // During quick browsing with a delayed full view the tools are not refreshed. The delayed call
    // of setPanel that follows passes false and makes up for it.
    notify([delayedFullView](Application& app) {
        app.updateCanvas();
        if (!delayedFullView) app.updateTools();
    });
    const ApplicationPreferences* p = prefs();
    auto* manager = dynamic_cast<QProjectPanelManager*>(panelManager());
    // Runs after the new panel is shown, so the change itself does not wait for the file to be
    // written. Setting the same panel again does not count as leaving it.
    if (previous && previous != m_panel && manager && p && p->autoSaveOnPanelChange()) {
        *out << "Auto Save On Panel Change: " << previous->name() << std::endl;
        // Saves only a changed panel still in the project, and says why a save failed.
        manager->maybeSavePanel(previous->uuid(), false);
        notify([](Application& app) { app.updateCanvas(); });
        updateUI();
    }
}

void QWorkspaceWidget::syncCanvasViewState() {
    // The loading follows what the canvas view shows: its grid and onion skins.
    QCanvasViewWidget* view = shownCanvasView();
    QCanvasGLWidget* gl = view ? view->canvasGLWidget() : nullptr;
    // Without a view the last known state is kept, and the loads go on with those values.
    if (!gl) return;
    m_canvasView.splitMode = gl->splitMode();
    m_canvasView.splitOffset = gl->splitPanelOffsetIdx();
    // Shown or not is the layout's; how many and which panels, the preferences'
    // (the view's copy of them waits for its next paint).
    const CanvasGLSettings* s = gl->viewSettings();
    Application* app = Application::current();
    const ApplicationPreferences* preferences = app ? app->preferences() : nullptr;
    if (!s || !preferences || !preferences->canvas()) return;
    const CanvasOnionskinPreferences& prev = preferences->canvas()->onionskinPrev();
    const CanvasOnionskinPreferences& next = preferences->canvas()->onionskinNext();
    m_canvasView.previous = {s->showOnionPrev(), prev.level, prev.filter};
    m_canvasView.next = {s->showOnionNext(), next.level, next.filter};
}

// Requests a panel's canvas and sets up the wait for it. False means that there is no panel or no
// manager to ask; a load that is merely still running returns true, and the timer follows it up.
bool QWorkspaceWidget::loadCanvasPanel(std::shared_ptr<Panel> panel, bool delayedFullView) {
    if (!panel || !m_loader->ready()) return false;
    if (delayedFullView) {
        *out << "delayedFullView " << static_cast<void*>(m_canvasDelayedFullViewTimer) << std::endl;
        // Each call starts the wait afresh, 250 ms for a single panel and 500 ms for a grid.
        // Someone stepping quickly through the panels sees stored previews, and the full canvas is
        // requested only where they stop.
        deleteTimer(m_canvasDelayedFullViewTimer, SLOT(setCanvasDelayedFullViewTimer()));
        m_canvasDelayedFullViewTimer =
            makeTimer(m_canvasView.splitMode <= 1 ? 250 : 500, SLOT(setCanvasDelayedFullViewTimer()));
        m_canvasView.preview = true;
        m_canvasView.loading = false;
        showCanvasLoading();
        return true;
    }
    // The view shows the panel's preview before the wait for its canvas.
    if (QCanvasGLWidget* gl = canvasGLWidgetOf(m_workspaceGL.get())) {
        gl->updateGL();
        processEventsUnlocked();
    }
    std::string ignored;
    // The stage comes along: a panel a person may draw on is held whole, so
    // a save can write it even when its file has gone meanwhile.
    m_loader->loadPanel(panel->uuid(), true, !panel->stageLoaded() && !panel->stageLoadFailed(), true, ignored);
    // One waiting panel is watched at a time. In a grid the first one missing starts the timer;
    // when it has arrived, pollLoads calls setPanel, which goes through the grid again and watches
    // the next one missing.
    if (!m_loader->canvasLoaded(*panel) && !m_loader->canvasLoadFailed(*panel) && !m_canvasLoadingTimer) {
        m_canvasLoadingTimer = makeTimer(100, SLOT(setCanvasLoadingTimer()));
        m_canvasLoadingPanels.push_back(panel);
    }
    m_canvasView.loading = m_loader->canvasLoading(*panel);
    // The neighbours are requested only when the panel's own canvas is there, so it does not have
    // to compete with them.
    if (m_loader->canvasLoaded(*panel) && (m_canvasView.previous.show || m_canvasView.next.show)) loadOnionSkins(panel);
    showCanvasLoading();
    if (m_loader->canvasLoaded(*panel) && m_toolbar) m_toolbar->updateUI();
    return true;
}

void QWorkspaceWidget::showCanvasLoading() {
    // The view's badge says what the workspace waits for, and goes with it;
    // setPanel's canvas update draws it.
    QCanvasViewWidget* view = shownCanvasView();
    if (QCanvasGLWidget* gl = view ? view->canvasGLWidget() : nullptr) gl->setLoading(m_canvasView.loading);
}

// Requests the canvases of the neighbouring panels that the onion skins show, and starts a timer
// if one of them is still on its way. The counts are zero for a side that is switched off.
void QWorkspaceWidget::loadOnionSkins(const std::shared_ptr<Panel>& panel) {
    Project* project = currentProject();
    ProjectPanelManager* manager = panelManager();
    if (!project) return;
    const int n = m_canvasView.previous.show ? m_canvasView.previous.levels : 0;
    const int m = m_canvasView.next.show ? m_canvasView.next.levels : 0;
    const int index = project->panelIdx(panel->uuid());
    if (index < 0) return;
    // The four numbers are those of the naming scheme and stay at -1 when there is no manager.
    // Names are taken apart only when a restriction needs the comparison.
    auto numbers = [&](const std::string& name, int out4[4]) {
        out4[0] = out4[1] = out4[2] = out4[3] = -1;
        if (manager) manager->utils()->getNameNumbering(name, out4[0], out4[1], out4[2], out4[3]);
    };
    int current[4] = {-1, -1, -1, -1};
    if (m_canvasView.previous.restriction != 0 || m_canvasView.next.restriction != 0) numbers(panel->name(), current);
    bool stillLoading = false;
    for (const auto& [at, isNext] : onionSkinNeighbours(index, n, m, int(project->panelCount()))) {
        std::shared_ptr<Panel> neighbour = project->panel(uint64_t(at));
        if (!neighbour) continue;
        const int restriction = isNext ? m_canvasView.next.restriction : m_canvasView.previous.restriction;
        int theirs[4] = {-1, -1, -1, -1};
        if (restriction != 0) numbers(neighbour->name(), theirs);
        if (!onionSkinMatches(restriction, current, theirs)) continue;
        // Loaded and failed neighbours are both done with. Counting a failed one as missing would
        // keep the timer running for a canvas that never comes.
        if (m_loader->canvasLoaded(*neighbour) || m_loader->canvasLoadFailed(*neighbour)) continue;
        // A neighbour that is already loading is not requested a second time, but it still counts
        // as something to wait for.
        if (!m_loader->canvasLoading(*neighbour)) {
            m_canvasOnionskinLoadingPanels.push_back(neighbour);
            std::string ignored;
            m_loader->loadPanel(neighbour->uuid(), true, false, true, ignored);
        }
        stillLoading = true;
    }
    if (stillLoading && !m_canvasOnionskinLoadingTimer)
        m_canvasOnionskinLoadingTimer = makeTimer(200, SLOT(setCanvasOnionskinLoadingTimer()));
    // Adds to the flag and does not replace it, so a wait for the panel's own canvas stays visible
    // even when the neighbours are complete.
    m_canvasView.loading = m_canvasView.loading || stillLoading;
}

// Loads the panel's stage and prepares the stage view for it. If there is no view, or the stage is
// not there after the request, it stops early; that too returns true, as errors are collected by
// setPanel.
bool QWorkspaceWidget::loadStagePanel(std::shared_ptr<Panel> panel) {
    std::string ignored;
    m_loader->loadPanel(panel->uuid(), false, true, true, ignored);
    QStageViewWidget* view = m_workspaceGL ? m_workspaceGL->stageViewWidget() : nullptr;
    if (!view || !panel->stageLoaded()) return true;
    // The canvas layers behind and over the panel camera's pane.
    Project* project = currentProject();
    const std::shared_ptr<ProjectSettings> settings = project ? project->settings() : nullptr;
    // The overlays are made when either the foreground or the background is wanted; otherwise they
    // are cleared, so those of the panel shown before do not stay behind.
    if (settings && (settings->showStageCanvasForgroundOverlay() || settings->showStageCanvasBackgroundOverlay()))
        m_workspaceGL->generateCanvasStageOverlays(panel, int(panel->canvasWidth()), int(panel->canvasHeight()));
    else
        m_workspaceGL->clearCanvasStageOverlays();
    // The models the stage refers to, before its panes draw it.
    updateStageElements(panel, true);
    view->updateStage(false);
    const ApplicationPreferences* p = prefs();
    Stage* stage = panel->stage(false);
    // With the override set, a panel stored with high quality opens in fast quality, so showing it
    // does not start a costly rendering. This concerns the panel camera and the edit camera.
    if (p && p->stage() && p->stage()->highQualityRenderingOverride() && stage)
        for (const std::shared_ptr<StageEntryCamera>& camera : {stage->panelCamera(), stage->editCamera()})
            if (camera && camera->cameraRenderMode() == StageEntryCameraRenderModeHighQuality)
                camera->setCameraRenderMode(StageEntryCameraRenderModeFastQuality);
    return true;
}

// Shared by both loading timers. Panels whose canvas has arrived or failed leave the queue, and if
// there was one, setPanel runs again to show it. Otherwise the timer goes on.
void QWorkspaceWidget::pollLoads(std::deque<std::shared_ptr<Panel>>& queue, QTimer*& timer, const char* slot) {
    bool finished = false;
    std::deque<std::shared_ptr<Panel>> waiting;
    for (const auto& panel : queue) {
        if (panel && (m_loader->canvasLoaded(*panel) || m_loader->canvasLoadFailed(*panel)))
            finished = true;
        else
            waiting.push_back(panel);
    }
    queue = std::move(waiting);
    // Done before setPanel, which may start a timer of its own in the same member; the reference
    // makes sure that the member is null by then.
    if (queue.empty()) deleteTimer(timer, slot);
    if (finished)
        setPanel(m_panel, false, false, false, false);
    else if (timer)
        timer->start();
}

void QWorkspaceWidget::setCanvasDelayedFullViewTimer() {
    *out << "QWorkspaceWidget::setCanvasDelayedFullViewTimer" << std::endl;
    // The timer repeats by nature, so it is removed at its first tick. The preview state ends
    // here, and setPanel then requests the full canvas.
    deleteTimer(m_canvasDelayedFullViewTimer, SLOT(setCanvasDelayedFullViewTimer()));
    m_canvasView.preview = false;
    setPanel(m_panel, false, false, false, false);
}

void QWorkspaceWidget::setCanvasLoadingTimer() {
    *out << "QWorkspaceWidget::setCanvasLoadingTimer " << std::endl;
    pollLoads(m_canvasLoadingPanels, m_canvasLoadingTimer, SLOT(setCanvasLoadingTimer()));
}

void QWorkspaceWidget::setCanvasOnionskinLoadingTimer() {
    *out << "QWorkspaceWidget::setCanvasOnionskinLoadingTimer " << std::endl;
    pollLoads(m_canvasOnionskinLoadingPanels, m_canvasOnionskinLoadingTimer, SLOT(setCanvasOnionskinLoadingTimer()));
}

void QWorkspaceWidget::setCurrentPanel(const std::string& uuid, bool moveFrame, bool scrollSplitView, bool stopPlayback,
                                       bool delayedFullView) {
    // One panel is both the whole selection and the current one.
    setCurrentPanels(std::deque<std::string>{uuid}, uuid, moveFrame, scrollSplitView, stopPlayback, delayedFullView);
}

void QWorkspaceWidget::setCurrentPanels(std::deque<std::string> selectedUuids, const std::string& currentUuid,
                                        bool moveFrame, bool scrollSplitView, bool stopPlayback, bool delayedFullView) {
    Project* project = currentProject();
    if (!project || project->panelCount() == 0) return;
    if (!undoQueue().empty())
        if (auto* select = dynamic_cast<SetCurrentPanelCommand*>(undoQueue().back().get())) {
            // A run of selections stays one history entry.
            select->set(selectedUuids, currentUuid, moveFrame, scrollSplitView, stopPlayback, delayedFullView);
            return;
        }
    runCommand(new SetCurrentPanelCommand(selectedUuids, currentUuid, moveFrame, scrollSplitView, stopPlayback,
                                          delayedFullView));
}

void QWorkspaceWidget::setCurrentPanels(const std::vector<std::string>& selectedUuids, const std::string& currentUuid,
                                        bool moveFrame, bool scrollSplitView, bool stopPlayback, bool delayedFullView) {
    setCurrentPanels(std::deque<std::string>(selectedUuids.begin(), selectedUuids.end()), currentUuid, moveFrame,
                     scrollSplitView, stopPlayback, delayedFullView);
}

// ---- Panels -------------------------------------------------------------------------

bool QWorkspaceWidget::addPanels(std::vector<std::shared_ptr<Panel>>& panels, const std::string& afterUuid,
                                 bool mergeAssetLibraries, bool generatePreviews, bool makeCurrent, bool noAutoRename) {
    *out << "QWorkspaceWidget::addPanels" << std::endl;
    Project* project = currentProject();
    ProjectPanelManager* manager = panelManager();
    // Empty pointers are tolerated in the list but do not count; the number decides how many
    // places the renaming below has to free.
    const int count = int(std::count_if(panels.begin(), panels.end(), [](const auto& p) { return bool(p); }));
    if (!project || !manager || count == 0) return false;
    completeTools(true);
    const ApplicationPreferences* p = prefs();
    // Renaming is needed only when there is no free number after the given panel. It comes before
    // any panel is added, so when it fails the method returns with the project's list unchanged.
    if (!noAutoRename && p && p->autoRenamingActive() && p->autoRenamingPanels() && p->autoRenamingActionsAdd() &&
        manager->utils()->availableGapAfterPanel(afterUuid, PanelIncrement::Panel) == 0) {
        if (!manager->autoRenamePanelsAfterInsert(afterUuid, count, PanelIncrement::Panel, true,
                                                  p->autoRenamingSettingsPrefixSuffix()))
            return false;
    }
    std::shared_ptr<Panel> last;
    for (auto& panel : panels) {
        if (!panel) continue;
        manager->addPanel(panel, afterUuid);
        if (mergeAssetLibraries) {
            // The panel goes along in a list, because merging its libraries may have to change the
            // references of its models.
            std::deque<std::shared_ptr<Panel>> list{panel};
            mergeProjectAssetLibraries(&panel->stageUsedexternalAssetsFilePaths(), &list);
        }
        if (generatePreviews) generatePanelPreview(panel, false);
        if (panel->canvasLoaded() || panel->stageLoaded()) {
            std::string ignored;
            manager->loadPanel(panel->uuid(), false, false, ignored);
        }
        last = panel;
    }
    // The last one added becomes current. The selection is rebuilt after setPanel and covers all
    // the added panels, so a following command acts on the whole group.
    if (makeCurrent && last) {
        project->setCurrentPanelUuid(last->uuid(), true, true);
        setPanel(last, true, false, false, false);
        auto& selection = project->currentSelectedPanelsUuids();
        selection.clear();
        for (const auto& panel : panels)
            if (panel) selection[panel->uuid()] = true;
    }
    return true;
}

std::shared_ptr<Panel> QWorkspaceWidget::addPanel(std::shared_ptr<Panel> panel,
                                                  const std::shared_ptr<Panel>& afterPanel, bool mergeAssetLibraries,
                                                  bool generatePreviews, bool makeCurrent, bool noAutoRename) {
    *out << "QWorkspaceWidget::addPanel" << std::endl;
    // A list of one for addPanels. Null instead of the panel tells the caller that it was not
    // added.
    std::vector<std::shared_ptr<Panel>> panels{panel};
    if (!addPanels(panels, afterPanel ? afterPanel->uuid() : std::string(), mergeAssetLibraries, generatePreviews,
                   makeCurrent, noAutoRename))
        return nullptr;
    return panel;
}

bool QWorkspaceWidget::renamePanels(const std::vector<std::string>& uuids, const std::vector<std::string>& names,
                                    bool) {
    return renamePanels(uuids, names);
}

// Gives the panels new names in a worker thread; the two lists belong together entry by entry. The
// messages are shown as an error or a warning depending on the outcome, which is also the result.
bool QWorkspaceWidget::renamePanels(const std::vector<std::string>& uuids, const std::vector<std::string>& newNames) {
    Project* project = currentProject();
    if (!project) return false;
    completeTools(true);
    QRenameFastPanelsProgressBarThread thread(this, uuids, newNames);
    {
        QProgressBarDialog dialog(m_mainWindow, &thread,
                                  QCoreApplication::translate("QWorkspaceWidget", "Rename Panels..."));
        dialog.execDelayed(100);
    }
    const std::string messages = thread.messages().toStdString();
    if (!thread.succeeded())
        critical("Error", messages);
    else if (!messages.empty())
        warning("Warning", messages);
    notify([](Application& app) { app.updateProject(); });
    if (Project* p = currentProject()) p->setChangedSinceSave(true);
    return thread.succeeded();
}

namespace {

// The current panel and the selected ones, keyed by name: walked in name
// order, the later of two equal names wins.
std::map<std::string, std::shared_ptr<Panel>> panelsToRename(const Project& project,
                                                             const std::map<std::string, bool>& selected) {
    // Includes the current panel even when it is not selected. A uuid that is stored with false in
    // the selection counts as not selected.
    std::map<std::string, std::shared_ptr<Panel>> renameSet;
    for (const auto& panel : project.panels()) {
        if (!panel) continue;
        auto chosen = selected.find(panel->uuid());
        if (panel->uuid() == project.currentPanelUuid() || (chosen != selected.end() && chosen->second))
            renameSet[panel->name()] = panel;
    }
    return renameSet;
}

} // namespace

void QWorkspaceWidget::finishPanelsRename(const std::vector<std::string>& uuids,
                                          const std::vector<std::string>& names) {
    auto* manager = dynamic_cast<QProjectPanelManager*>(panelManager());
    // Changed panels are written first, so their files are renamed whole;
    // a person who declines keeps the old names.
    if (!manager || !manager->saveUnsavedPanels(uuids, true)) return;
    runCommand(new QRenamePanelsCommand(uuids, names));
}

// Moves one part of the chosen panels' names up or down by the project's step: part 0 is the panel
// number, 1 the shot, anything else the scene. The new names are worked out in full first and then
// applied as one command.
void QWorkspaceWidget::stepPanelsName(const std::map<std::string, bool>& selected, int part, bool increment) {
    Project* project = currentProject();
    auto* manager = dynamic_cast<QProjectPanelManager*>(panelManager());
    if (!project || !manager) return;
    ProjectPanelManagerUtils& utils = *manager->utils();
    const int step = project->numSchemeIncreament();
    const int delta = increment ? step : -step;
    const std::map<std::string, std::shared_ptr<Panel>> renameSet = panelsToRename(*project, selected);
    // held has the old names of panels not yet visited, freed those already given up. Stepping 10
    // and 20 up by 10, 20 is visited first and goes to 30 if that is free; its name is then in
    // freed, and 10 can take 20.
    std::set<std::string> held, freed;
    for (const auto& entry : renameSet) held.insert(entry.first);
    std::vector<std::string> uuids, names;
    // Upwards the highest name moves first, downwards the lowest, so each
    // panel steps into a place the one before it left.
    auto visit = [&](const std::string& oldName, const std::shared_ptr<Panel>& panel) {
        int episode = -1, scene = -1, shot = -1, number = -1;
        utils.getNameNumbering(oldName, episode, scene, shot, number);
        *out << "Rename " << panel->uuid() << " " << oldName << " " << episode << " " << scene << " " << shot << " "
             << number << std::endl;
        // A reference to the chosen part, so adding the step changes the value that generateName
        // receives below. Whether the name was numbered has to be tested before the step: -1 plus
        // 10 would look like a valid number.
        int& stepped = part == 0 ? number : part == 1 ? shot : scene;
        const bool numbered = number >= 0 && stepped >= 0;
        stepped += delta;
        std::string name = oldName;
        // A name off the scheme, or a number stepped below zero, keeps its
        // name: there is nothing to count from.
        if (numbered && stepped >= 0 && number < 9999) {
            auto available = [&](const std::string& n) {
                return (project->panelNameIdx(n) < 0 || freed.count(n) > 0) && held.count(n) == 0;
            };
            // If the wanted number is taken, the next higher ones are tried up to 9998. When none
            // is free, the panel keeps its old name.
            for (int n = number; n <= 9998; ++n) {
                std::string candidate;
                utils.generateName(episode, scene, shot, n, candidate);
                if (available(candidate)) {
                    name = candidate;
                    break;
                }
            }
        }
        *out << "Remove name " << oldName << std::endl;
        held.erase(oldName);
        freed.insert(oldName);
        if (name != oldName) {
            uuids.push_back(panel->uuid());
            names.push_back(name);
        }
    };
    if (increment)
        for (auto it = renameSet.rbegin(); it != renameSet.rend(); ++it) visit(it->first, it->second);
    else
        for (const auto& entry : renameSet) visit(entry.first, entry.second);
    // Stepping up visited the names from last to first; turning the lists round gives
    // finishPanelsRename the names in ascending order in both directions.
    if (increment) {
        std::reverse(uuids.begin(), uuids.end());
        std::reverse(names.begin(), names.end());
    }
    finishPanelsRename(uuids, names);
}

// Sets one part of the names of the chosen panels to a given number. A panel for which no name can
// be made is passed over and keeps its name. The panels are visited from the last name to the
// first, and the lists are then turned round into ascending order.
void QWorkspaceWidget::setPanelsName(const std::map<std::string, bool>& selected, PanelNumberingType part, int number) {
    Project* project = currentProject();
    ProjectPanelManager* manager = dynamic_cast<QProjectPanelManager*>(panelManager());
    if (!project || !manager) return;
    const std::map<std::string, std::shared_ptr<Panel>> renameSet = panelsToRename(*project, selected);
    std::vector<std::string> uuids, names;
    for (auto it = renameSet.rbegin(); it != renameSet.rend(); ++it) {
        *out << "Rename " << it->second->uuid() << " " << it->first << std::endl;
        std::string name;
        if (!manager->utils()->generateSetName(name, it->second->uuid(), part, number, {})) continue;
        *out << "Remove name " << it->first << " new name " << name << std::endl;
        uuids.push_back(it->second->uuid());
        names.push_back(name);
    }
    std::reverse(uuids.begin(), uuids.end());
    std::reverse(names.begin(), names.end());
    finishPanelsRename(uuids, names);
}

// Numbers the selected panels one after the other, in the order of the project. Unlike the two
// methods above it does not add the current panel if that is not selected. With start 10, a step
// of 10 and restartPerShot, three panels of one shot get 10, 20 and 30, and the next shot begins
// at 10 again.
void QWorkspaceWidget::setPanelsNameSequential(const std::map<std::string, bool>& selected, int start,
                                               bool restartPerShot) {
    Project* project = currentProject();
    ProjectPanelManager* manager = dynamic_cast<QProjectPanelManager*>(panelManager());
    if (!project || !manager) return;
    ProjectPanelManagerUtils& utils = *manager->utils();
    const int step = project->numSchemeIncreament();
    std::vector<std::shared_ptr<Panel>> run;
    std::set<std::string> oldNames;
    for (const auto& panel : project->panels()) {
        if (!panel) continue;
        auto chosen = selected.find(panel->uuid());
        if (chosen == selected.end() || !chosen->second) continue;
        run.push_back(panel);
        oldNames.insert(panel->name());
    }
    // A name may be one nobody bears or one this run frees.
    auto free = [&](const std::string& name) { return project->panelNameIdx(name) < 0 || oldNames.count(name) > 0; };
    std::set<std::string> given;
    std::vector<std::string> uuids, names;
    // A name without numbering (a blank panel of an import) takes its place
    // in the shot before it, or, ahead of every numbered panel, in the shot
    // of the first one, rather than starting a shot of its own.
    int leadEpisode = -1, leadScene = -1, leadShot = -1;
    for (const auto& panel : run) {
        int number = -1;
        utils.getNameNumbering(panel->name(), leadEpisode, leadScene, leadShot, number);
        if (number >= 0) break;
        // Cleared after a name without a number, so nothing from a partly read name remains. If no
        // panel has a number, all three end at -1.
        leadEpisode = leadScene = leadShot = -1;
    }
    // The value -999999 stands for no panel visited yet and lies outside the numbers of a name.
    // The first panel therefore always counts as a change of shot.
    int counter = start, previousShot = -999999, previousScene = -999999, previousEpisode = -999999;
    for (const auto& panel : run) {
        int episode = -1, scene = -1, shot = -1, number = -1;
        utils.getNameNumbering(panel->name(), episode, scene, shot, number);
        *out << "Rename " << panel->uuid() << " " << panel->name() << " " << episode << " " << scene << " " << shot
             << " " << number << std::endl;
        if (number < 0 && previousShot != -999999)
            episode = previousEpisode, scene = previousScene, shot = previousShot;
        else if (number < 0 && leadShot >= 0)
            episode = leadEpisode, scene = leadScene, shot = leadShot;
        if (restartPerShot && (shot != previousShot || scene != previousScene || episode != previousEpisode))
            counter = start;
        previousShot = shot, previousScene = scene, previousEpisode = episode;
        std::string name;
        int used = counter;
        if (counter < 9999)
            for (used = counter; used <= 9998; ++used) {
                utils.generateName(episode, scene, shot, used, name);
                if (free(name)) break;
            }
        else
            utils.generateName(episode, scene, shot, counter, name);
        // Brings the value back into range when the search ran to its end and left 9999. It is
        // used just for the log line below.
        used = std::min(used, std::max(counter, 9998));
        // A name already handed out in this run gets a suffix, as in base_1 and then base_2. This
        // can happen because names freed by the run count as available more than once.
        if (given.count(name)) {
            const std::string base = name;
            for (int k = 1; k <= 9998 && given.count(name); ++k) name = base + "_" + std::to_string(k);
        }
        if (name != panel->name()) {
            uuids.push_back(panel->uuid());
            names.push_back(name);
            *out << "    " << name << " " << episode << " " << scene << " " << shot << " " << used << std::endl;
        }
        // Recorded even when the panel keeps its name, so that a later panel is not given the same
        // one.
        given.insert(name);
        counter += step;
    }
    finishPanelsRename(uuids, names);
}

void QWorkspaceWidget::uniquePanelName(std::string& name, bool force) {
    Project* project = currentProject();
    if (!project) return;
    // Collects the names in use and leaves the choice to the free function of the same name; the
    // leading colons keep the call from coming back to this method.
    std::vector<std::string> names;
    for (const auto& panel : project->panels())
        if (panel) names.push_back(panel->name());
    ::uniquePanelName(name, force, names);
}

// ---- Layers -------------------------------------------------------------------------

bool QWorkspaceWidget::currentCanvas(Canvas*& canvas) const {
    // The result is cleared first, so the caller has null and not an old pointer when this returns
    // false. A canvas that is not loaded yet counts as none, which keeps the layer commands from
    // acting on a panel that shows only its preview.
    canvas = nullptr;
    if (!m_panel || !m_panel->canvasLoaded()) return false;
    canvas = m_panel->canvas(true);
    return canvas != nullptr;
}

// Kind 2 makes a text layer; any other value makes a bitmap layer.
void QWorkspaceWidget::newTextLayer(int kind) { newLayer(kind == 2 ? LayerType::Text : LayerType::Bitmap); }

void QWorkspaceWidget::newLayer(LayerType type) {
    Canvas* canvas;
    if (!currentCanvas(canvas)) return;
    if (type == LayerType::Text)
        runCommand(new NewLayerTextCommand(m_panel->uuid(), "New Text Layer"));
    else
        runCommand(new NewLayerCommand(m_panel->uuid()));
}

void QWorkspaceWidget::newLayerGroup(const std::vector<std::string>& layerUuids) {
    Canvas* canvas;
    if (!currentCanvas(canvas)) return;
    runCommand(new NewLayerGroupCommand(m_panel->uuid(), layerUuids));
}

void QWorkspaceWidget::newLayerViaCopy(std::shared_ptr<Layer> layer) {
    Canvas* canvas;
    // Copies what is selected, so without an active selection there is nothing to put on a new
    // layer and no command enters the history. The cut below has the same condition.
    if (!layer || !currentCanvas(canvas) || canvas->selectionMode() == CanvasSelectionMode::None) return;
    runCommand(new NewLayerViaCopyCommand(m_panel->uuid(), layer->uuid(), nullptr));
}

void QWorkspaceWidget::newLayerViaCut(std::shared_ptr<Layer> layer) {
    Canvas* canvas;
    if (!layer || !currentCanvas(canvas) || canvas->selectionMode() == CanvasSelectionMode::None) return;
    runCommand(new NewLayerViaCutCommand(m_panel->uuid(), layer->uuid(), nullptr));
}

void QWorkspaceWidget::deleteLayers(const std::vector<std::string>& layerUuids) {
    Project* project = currentProject();
    Canvas* canvas;
    if (!project || layerUuids.empty() || !currentCanvas(canvas)) return;
    // At least one layer has to remain: of three layers, one or two can be deleted, while a
    // request for all three is refused with a message and nothing is removed.
    if (int(layerUuids.size()) < int(canvas->layerCount())) {
        runCommand(new DeleteLayersCommand(project->currentPanelUuid(), layerUuids, false));
        return;
    }
    critical("Error", "Quillmere 'Delete Canvas Layers':\nCanvas must have at least one layer.");
}

void QWorkspaceWidget::deleteHiddenLayers() {
    Project* project = currentProject();
    if (!project) return;
    runCommand(new DeleteHiddenLayersCommand(project->currentPanelUuid()));
}

void QWorkspaceWidget::duplicateLayers(const std::vector<std::string>& layerUuids, std::shared_ptr<Panel> panel) {
    // A given panel comes before the current one, so layers of another panel can be duplicated
    // too. Source and target are the same panel in either case.
    std::shared_ptr<Panel> target = panel ? panel : m_panel;
    if (!target || layerUuids.empty()) return;
    Canvas* canvas = target->canvas(true);
    if (!canvas) return;
    std::shared_ptr<Layer> stage = canvas->getStageLayer();
    for (const std::string& uuid : layerUuids) {
        std::shared_ptr<Layer> layer = canvas->getLayer(uuid);
        if (stage && layer == stage) {
            // Asked once, at the stage layer, and the search then ends. A no gives up the whole
            // request, including the other layers in the list.
            if (showMessage(11, "Quillmere", "Are you sure you wish to duplicate the Stage Layer?") != 1) return;
            break;
        }
    }
    completeTools(true);
    runCommand(new DuplicateLayerCommand(layerUuids, target->uuid(), target->uuid()));
}

bool QWorkspaceWidget::renameLayer(std::shared_ptr<Layer> layer, const QString& label, bool notifyCanvas) {
    Canvas* canvas;
    if (!layer || !currentCanvas(canvas)) return false;
    const std::string text = label.toStdString();
    // An empty label, the present label and one that another layer already has are refused without
    // a message; the false result tells the caller to show the old label again.
    if (text.empty() || text == layer->label() || canvas->getLayerViaLabel(text)) return false;
    completeTools(true);
    // Recorded before the label changes, since the undo point has to take in the old text.
    UndoPoints::addRenameLayerUndoPoint(*this, layer, std::string());
    layer->setLabel(text);
    if (notifyCanvas) notify([](Application& app) { app.updateCanvas(); });
    return true;
}
