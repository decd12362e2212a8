#pragma once
#include "Application.h"
#include "ClipMediaSource.h"
#include "PanelImageExportRules.h"
#include "UI/QApplicationUIServices.h"
#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <string>

class ApplicationPlugins;
class ApplicationScriptHost;
class ApplicationState;
class ModelExportBase;
class MovieExportBase;
class QKeyPressEventFilter;
class QTabletOverrideEventFilter;
class QVersionCheck;
class QLabel;
class ApplicationWorkspaces;
class MessagePresenter;
class StartupNoticePresenter;
class PanelImageOptionsPresenter;
class PaletteRegistry;
class QApplicationPreferences;
class QCustomCursors;
class QSignalQuit;
class QToolTipWindow;
class QWorkspaceWidget;
class QWorkspaceWindow;
class ScriptBaseInterpreter;

// The program's one application object: Qt's application, QuillApp's
// Application and the widgets' UI services at once. It owns the preferences,
// the tool settings, the palette registry and the application state, fans
// document changes out to the workspace widget and the palettes, and closes
// the GUI in a fixed order when the application is about to quit.
class QCustomApplication : public QApplication,
                           public Application,
                           public QApplicationUIServices,
                           public ClipMediaSource {
    Q_OBJECT
public:
    // The settings store must be checked (checkSettingsFile) before this.
    QCustomApplication(int& argc, char** argv, ApplicationProduct product = ApplicationProduct::Quillmere);
    ~QCustomApplication() override;

    static QCustomApplication* instance();
    // Whether the palette is a page of one of the program's palette windows;
    // without the program's application, whether it has a tab widget.
    static bool paletteShown(const QPaletteWidget* palette);

    // ---- Application
    Workspace* workspace() override;
    void updateProject() override;
    void updateAssets() override;
    void updateCanvas() override;
    void updateCurrentLayer() override;
    void updateStage() override;
    void updateStageSelection() override;
    void updateColor() override;
    void updateTools() override;
    bool shiftModifier() override;
    bool altModifier() override;
    bool controlModifier() override;
    bool metaModifier() override;
    std::shared_ptr<CustomCursors> customCursors() override;
    QObject* qObject() override { return this; }

    // ---- UI services
    QPaletteWidget* paletteWidget(const QString& title) override;
    QPaletteWidget* madePaletteWidget(const QString& title) override;
    QPaletteWindow* createPaletteWindow(QPaletteTabWidget* tabWidget) override;
    QPaletteWindow* paletteWindow(const QString& identifier) override;
    void removePaletteWindow(const QString& identifier) override;
    QWidget* workspaceWindow() override;
    std::string currentWorkspace() override;
    QColor highlightColor() override;
    std::shared_ptr<DrawSkiaStyle> drawSkiaStyle() override;
    void showToolTip(const QString& richText, const QPoint& globalPos) override;
    void recordEvent(const std::string& key, const std::string& segment, const std::string& value) override;

    QToolTipWindow* toolTipWindow() const { return m_toolTipWindow.get(); }
    PaletteRegistry& palettes() { return *m_palettes; }
    ApplicationWorkspaces& workspaces() { return *m_workspaces; }
    void registerPaletteWidget(QPaletteWidget* widget);
    void closePaletteWindows();

    // "Quillmere", or "Daubmere" for the second product.
    QString productName() const;
    // The default folder of file dialogs.
    static QString documentsPath();
    // The folder of the brush and swatch files.
    static QString configFolder();

    // The application's style, set once; buildCentralWidget sets it.
    void prepareFirstWindow();
    // Creates and registers the palettes, the main window and its workspace
    // widget, and loads the state (from defaults when it needs a reset).
    void buildCentralWidget();
    // Stored settings back to their defaults: the state's groups, then the
    // palette windows and the workspace layouts of every workspace.
    void resetAllSettings();
    // ---- Plug-ins (a missing one leaves its feature out)
    // The script plug-in's interpreter; empty when the plug-in is missing.
    std::shared_ptr<ScriptBaseInterpreter> interpreter() const;
    // Tests hand in an interpreter of their own.
    void setInterpreter(std::shared_ptr<ScriptBaseInterpreter> interpreter);
    std::shared_ptr<ClipDataBase> createClipData(const std::string& path) override;
    // Queues the buffering on the clip worker under the clip mutex.
    void bufferClipData(std::shared_ptr<ClipDataBase> clip) override;
    std::shared_ptr<ModelExportBase> createAlembicExport();
    std::shared_ptr<ModelExportBase> createUSDExport();
    std::shared_ptr<MovieExportBase> createMovieExport();

    // Pen-event override filters: 0 watches the widgets it is installed
    // on, 1 only sliders (installed on the application).
    QTabletOverrideEventFilter* tabletOverrideFilter(int mode) const { return m_tabletOverrideFilters[mode ? 1 : 0]; }
    // The update check made at start-up.
    QVersionCheck* versionCheck() const { return m_versionCheck.get(); }
    // Tells the views of the workspace whether a pen is in proximity, so
    // they ignore the mouse events it makes.
    static void forwardPenProximity(QWorkspaceWidget* workspace, bool inProximity);
    // The two project dialogs that show the project's settings, where they
    // exist, follow a project change.
    static void refreshProjectDialogs(QWidget* viewSettingsDialog, QWidget* findReplaceDialog);
    // The device pixel ratio of the screen under the widget's centre.
    static double devicePixelRatio(const QWidget* widget);
    // The dialogs' small title picture for the label's screen.
    void smallTitlePixmap(QLabel* label);
    // The main window and its workspace widget; the application deletes the
    // window when the GUI closes.
    void setMainWindow(QWorkspaceWindow* window, QWorkspaceWidget* widget);
    QWorkspaceWidget* workspaceWidget() const { return m_workspaceWidget; }

    // The palette windows of a workspace layout: back to the built-in
    // defaults (stored only), restored as windows (then the workspace
    // widget's own layout), or stored from the open windows.
    void resetUISettings(const std::string& workspace);
    void loadUISettings(const std::string& workspace);
    void saveUISettings(const std::string& workspace);

    // Start-up state: read once before the main window shows, written when
    // the GUI closes. Returns whether the stored settings need a reset.
    bool loadSettings();
    void saveSettings();
    // The current, previous and primary workspace layout names only.
    void saveWorkspaceSettings();
    ApplicationState& state() { return *m_state; }
    bool settingsNeedReset() const { return m_settingsNeedReset; }

    // Shown once the event loop runs (damaged files met at start-up).
    void addStartupNotice(const QString& text);
    QStringList takeStartupNotices();
    void setMessagePresenter(std::unique_ptr<MessagePresenter> presenter);

    // Notices shown at most once per user (welcome wizard, quick start
    // hints) or per build (known issues, version history); `force` shows
    // them whatever the settings say. The wizard returns false when it was
    // cancelled; known issues and version history when they were rejected;
    // the hints whether they were shown.
    bool showWelcomeWizard(bool force);
    bool showQuickStartHints(bool force);
    bool showKnownIssues(bool force);
    bool showVersionHistory(bool force);
    void setStartupNoticePresenter(std::unique_ptr<StartupNoticePresenter> presenter);
    // Made on first use with the main window as parent, then reused; the
    // view settings dialog is null while there is no main window. Both are
    // plain dialogs until the project dialogs land.
    QWidget* projectViewSettingsDialog();
    QWidget* findReplacePanelsNameDialog();
    // The "Set Panels Name" dialog, made hidden on first use.
    QWidget* setPanelsNameDialog();
    // Whether each is made and shown, without making it.
    bool findReplacePanelsNameDialogShown() const;
    bool setPanelsNameDialogShown() const;
    MessagePresenter& messagePresenter();

    // A document to open once the main window shows.
    void setStartupDocument(const std::string& path) { m_startupDocument = path; }
    const std::string& startupDocument() const { return m_startupDocument; }
    // A document handed over from outside, by its extension: a project
    // (after the open one agrees to close), an image as a panel for the
    // second product, or a box saying why not.
    void openFile(const std::string& path);
    // Shows the main window, runs the start-up script, shows the start-up
    // notices and opens the start-up document.
    void showGUI();

    // Saves the current panel as a picture or a layered PSD; with `delay`
    // half a second later, from the event loop (the menus' way).
    // The main brush library's actions that the palettes and menus share.
    void newBrushPreset();
    void newBrushGroup();
    void exportBrushPresets();
    void importBrushPresets();

    void exportPanelAsImage(PanelImageFormat format, bool delay);
    void exportPanelAsImageNow(PanelImageFormat format);

    bool isSpaceKeyDown() const { return m_spaceKeyDown; }
    void setSpaceKeyDown(int key, bool down);

    // Saves the state, closes the palette windows, deletes the palettes
    // and the main window, syncs the store. Runs once; aboutToQuit calls it.
    void closeGUI();
    bool guiClosed() const { return m_guiClosed; }

    // The session (or a terminal) ends the run: no question waits for a
    // person, a running job finishes, the changed project and panels are
    // saved through the program's own save (a copy in the recovery folder
    // when that fails), then the loop ends with status 0.
    void endOnSignal(int signalNumber);
    // Where a project that could not be saved on a signal is copied.
    static QString recoveryFolder();

    std::string gpuVendorName;
    int gpuVendor = 5;

protected:
    bool event(QEvent* event) override;
    // The event loop's barrier: an exception from a handler is logged and
    // the event counts as handled, so the program goes on.
    bool notify(QObject* receiver, QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showStartupNotices();
    // Whether the open project (or the images) may close, asking first.
    bool closeAgreed();
    bool endingOnSignal() const { return m_signalQuit != nullptr; }

    std::unique_ptr<QApplicationPreferences> m_preferences;
    std::unique_ptr<ApplicationPlugins> m_plugins;
    std::unique_ptr<ApplicationScriptHost> m_scriptHost;
    QKeyPressEventFilter* m_keyPressFilter = nullptr;
    QTabletOverrideEventFilter* m_tabletOverrideFilters[2] = {nullptr, nullptr};
    std::unique_ptr<QVersionCheck> m_versionCheck;
    std::unique_ptr<PaletteRegistry> m_palettes;
    std::unique_ptr<ApplicationState> m_state;
    std::unique_ptr<MessagePresenter> m_presenter;
    std::unique_ptr<StartupNoticePresenter> m_noticePresenter;
    std::unique_ptr<PanelImageOptionsPresenter> m_exportOptions;
    std::shared_ptr<QCustomCursors> m_cursors;
    // Lives as long as the application; parentless, so deleted here.
    std::unique_ptr<QToolTipWindow> m_toolTipWindow;
    std::shared_ptr<DrawSkiaStyle> m_drawSkiaStyle;
    std::unique_ptr<ApplicationWorkspaces> m_workspaces;
    QWorkspaceWindow* m_workspaceWindow = nullptr;
    QWorkspaceWidget* m_workspaceWidget = nullptr;
    QPointer<QWidget> m_projectViewSettingsDialog;
    QPointer<QWidget> m_findReplacePanelsNameDialog;
    QPointer<QWidget> m_panelsNameDialog;
    QStringList m_startupNotices;
    std::string m_startupDocument;
    bool m_spaceKeyDown = false;
    bool m_guiClosed = false;
    QSignalQuit* m_signalQuit = nullptr;
    bool m_settingsNeedReset = true;
    bool m_styleSet = false;
    // The wizard was answered in this run, before the start's reset.
};
