#pragma once
#include "Application.h"
#include "UI/QApplicationUIServices.h"
#include <QApplication>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

class ApplicationState;
class ApplicationWorkspaces;
class MessagePresenter;
class PaletteRegistry;
class QApplicationPreferences;
class QMainWindow;
class QWorkspaceWidget;

// The program's one application object: Qt's application, QuillApp's
// Application and the widgets' UI services at once. It owns the preferences,
// the tool settings, the palette registry and the application state, fans
// document changes out to the workspace widget and the palettes, and closes
// the GUI in a fixed order when the application is about to quit.
class QCustomApplication : public QApplication, public Application, public QApplicationUIServices {
    Q_OBJECT
public:
    // The settings store must be checked (checkSettingsFile) before this.
    QCustomApplication(int& argc, char** argv, ApplicationProduct product = ApplicationProduct::Quillmere);
    ~QCustomApplication() override;

    static QCustomApplication* instance();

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
    QPaletteWindow* createPaletteWindow(QPaletteTabWidget* tabWidget) override;
    QPaletteWindow* paletteWindow(const QString& identifier) override;
    void removePaletteWindow(const QString& identifier) override;
    QWidget* workspaceWindow() override;
    std::string currentWorkspace() override;
    QColor highlightColor() override;
    std::shared_ptr<DrawSkiaStyle> drawSkiaStyle() override;
    void showToolTip(const QString& richText, const QPoint& globalPos) override;
    void recordEvent(const std::string& key, const std::string& segment, const std::string& value) override;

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

    // Creates and registers the palettes, the main window and its workspace
    // widget, and loads the state (from defaults when it needs a reset).
    void buildCentralWidget();
    // The main window and its workspace widget; the application deletes the
    // window when the GUI closes.
    void setMainWindow(QMainWindow* window, QWorkspaceWidget* widget);
    QWorkspaceWidget* workspaceWidget() const { return m_workspaceWidget; }

    // Start-up state: read once before the main window shows, written when
    // the GUI closes. Returns whether the stored settings need a reset.
    bool loadSettings();
    void saveSettings();
    ApplicationState& state() { return *m_state; }
    bool settingsNeedReset() const { return m_settingsNeedReset; }

    // Shown once the event loop runs (damaged files met at start-up).
    void addStartupNotice(const QString& text);
    QStringList takeStartupNotices();
    void setMessagePresenter(std::unique_ptr<MessagePresenter> presenter);
    MessagePresenter& messagePresenter();

    // A document to open once the main window shows.
    void setStartupDocument(const std::string& path) { m_startupDocument = path; }
    const std::string& startupDocument() const { return m_startupDocument; }
    // Opens documents through the workspace; tests may replace it.
    std::function<bool(const std::string&)> openDocument;
    // Shows the main window, then (from the event loop) the start-up
    // notices and the start-up document.
    void showGUI();

    bool isSpaceKeyDown() const { return m_spaceKeyDown; }
    void setSpaceKeyDown(int key, bool down);

    // Saves the state, closes the palette windows, deletes the palettes
    // and the main window, syncs the store. Runs once; aboutToQuit calls it.
    void closeGUI();
    bool guiClosed() const { return m_guiClosed; }

    std::string gpuVendorName;
    int gpuVendor = 5;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showStartupNoticesAndDocument();

    std::unique_ptr<QApplicationPreferences> m_preferences;
    std::unique_ptr<PaletteRegistry> m_palettes;
    std::unique_ptr<ApplicationState> m_state;
    std::unique_ptr<MessagePresenter> m_presenter;
    std::shared_ptr<DrawSkiaStyle> m_drawSkiaStyle;
    std::unique_ptr<ApplicationWorkspaces> m_workspaces;
    QMainWindow* m_workspaceWindow = nullptr;
    QWorkspaceWidget* m_workspaceWidget = nullptr;
    QStringList m_startupNotices;
    std::string m_startupDocument;
    bool m_spaceKeyDown = false;
    bool m_guiClosed = false;
    bool m_settingsNeedReset = true;
};
