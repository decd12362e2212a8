/*
 * Builds the GUI application and ties its parts together: palettes, workspaces, plugins, script
 * host, presenters and the main window. The constructor comes first, then buildCentralWidget()
 * registers the palettes, loads the settings and makes the window, and showGUI() shows it and
 * opens the start-up document. Change notices such as updateCanvas() pass from here to the
 * workspace widget and on to the palettes. closeGUI() takes it all down once, whichever way the
 * run ends, and resets the window pointers to null, which is why methods here test them.
 */
#include "QCustomApplication.h"
#include "DevelopmentProbe.h"
#include "CubebAudioContext.h"
#include "ApplicationPlugins.h"
#include "ApplicationScriptHost.h"
#include "ClipDataBase.h"
#include "Core/QVersionCheck.h"
#include "ModelExportBase.h"
#include "UI/ApplicationResources.h"
#include "UI/QKeyPressEventFilter.h"
#include "UI/Workspaces/QCanvasViewWidget.h"
#include "UI/Workspaces/QStageViewWidget.h"
#include "UI/Workspaces/QTabletOverrideEventFilter.h"
#include "UI/Workspaces/WorkspaceGL.h"
#include "UI/Dialogs/QDocumentViewSettingsDialog.h"
#include "UI/Dialogs/QFindReplacePanelsNameDialog.h"
#include "UI/Dialogs/QSetPanelsNameDialog.h"
#include "UI/Dialogs/QNewImageDialog.h"
#include "UI/Dialogs/QNewProjectDialog.h"
#include "UI/ProgramHooks.h"
#include "ApplicationState.h"
#include "DrawSkiaStyle.h"
#include "PanelImageExport.h"
#include "QFileAccessUtils.h"
#include "ProgramStart.h"
#include "PluginLoader.h"
#include "QSignalQuit.h"
#include "ScriptBaseInterpreter.h"
#include "Shellkit.h"
#include "QuillCoreStreams.h"
#include "UI/ApplicationWorkspaces.h"
#include "UI/PaletteRegistry.h"
#include "UI/PaletteWindowLayout.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsPaletteWidget.h"
#include "UI/Palettes/QBrushPresetsPaletteWidget.h"
#include "UI/Palettes/QCanvasBrushEditorWidget.h"
#include "UI/Palettes/QColorPickerPaletteWidget.h"
#include "UI/Palettes/QColorSwatchPaletteWidget.h"
#include "UI/Palettes/QHistoryPaletteWidget.h"
#include "UI/Palettes/QImageTabsPaletteWidget.h"
#include "UI/Palettes/QLayersPaletteWidget.h"
#include "UI/Palettes/QPanelControlPaletteWidget.h"
#include "UI/Palettes/QPanelInformationPaletteWidget.h"
#include "UI/Palettes/QPanelThumbnailsPaletteWidget.h"
#include "UI/Palettes/QPanelTimelinePaletteWidget.h"
#include "UI/Palettes/QClipInformationPaletteWidget.h"
#include "UI/Palettes/QScriptEditorPaletteWidget.h"
#include "UI/Palettes/QWasteBinPaletteWidget.h"
#include "UI/Palettes/QAssetsPaletteWidget.h"
#include "UI/Palettes/BrushLibraryActions.h"
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/Palettes/Stage/QStageMaterialAttributesPaletteWidget.h"
#include "UI/Palettes/Stage/QStageObjectAttributesPaletteWidget.h"
#include "UI/Palettes/Stage/QStageMaterialsPaletteWidget.h"
#include "UI/Palettes/Stage/QStageOutlinerPaletteWidget.h"
#include "UI/Palettes/Stage/QStageToolsPaletteWidget.h"
#include "UI/QApplicationPreferences.h"
#include "UI/QCanvasToolsSettings.h"
#include "UI/QCustomCursors.h"
#include "UI/QCustomProxyStyle.h"
#include "UI/Workspaces/WorkspaceStyleSheet.h"
#include "UI/QWorkspaceWindowCentralWidget.h"
#include "UI/QToolTipWindow.h"
#include "UI/QMessageBoxPresenter.h"
#include "UI/QStageToolsSettings.h"
#include "ApplicationPreferences.h"
#include "StartupNotices.h"
#include "UI/WinQtUtils.h"
#include "UI/Workspaces/QWorkspaceToolbarWidget.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/QWorkspaceWindow.h"
#include "UsageAnalytics.h"
#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileOpenEvent>
#include <QLabel>
#include <QKeyEvent>
#include <QPalette>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <ostream>
#include <utility>

namespace {

// The update check's box goes through whatever presenter the application
// has when the answer comes.
class ApplicationMessagePresenter : public MessagePresenter {
public:
    // Looks the application up at each call, because setMessagePresenter() can replace the
    // presenter meanwhile. Without an application the default answer comes back and no box is
    // shown.
    MessageAnswer show(const MessageNotice& notice) override {
        QCustomApplication* app = QCustomApplication::instance();
        return app ? app->messagePresenter().show(notice) : MessageAnswer{};
    }
};

} // namespace

// The bases are built before the members, so the tool tip window, a widget, already finds a
// QApplication.
QCustomApplication::QCustomApplication(int& argc, char** argv, ApplicationProduct product)
    : QApplication(argc, argv), Application(product), m_preferences(std::make_unique<QApplicationPreferences>()),
      m_palettes(std::make_unique<PaletteRegistry>()), m_presenter(std::make_unique<QMessageBoxPresenter>()),
      m_exportOptions(std::make_unique<QPanelImageOptionsDialogs>()), m_cursors(std::make_shared<QCustomCursors>()),
      m_toolTipWindow(std::make_unique<QToolTipWindow>()), m_drawSkiaStyle(std::make_shared<DrawSkiaStyle>()),
      m_workspaces(std::make_unique<ApplicationWorkspaces>()) {
    m_keyPressFilter = new QKeyPressEventFilter([this](bool down) { m_spaceKeyDown = down; }, this);
    // Only a plain pointer is handed over; m_preferences keeps the ownership, and the destructor
    // takes the pointer back before that member dies.
    setPreferences(m_preferences.get());
    canvasToolsSettings() = std::make_shared<QCanvasToolsSettings>();
    stageToolsSettings() = std::make_shared<QStageToolsSettings>();
    m_state = std::make_unique<ApplicationState>(*this, configFolder());
    // Either branch sets a presenter, and setStartupNoticePresenter() ignores null, so the
    // start-up notices can dereference it without a test.
    if (LoggedNoticeAnswers::chosen())
        m_noticePresenter = std::make_unique<LoggedNoticeAnswers>();
    else
        m_noticePresenter = std::make_unique<QStartupNoticeDialogs>();

    // Qt asks the filter installed last first. For the application that means this object's own
    // eventFilter(), then the tablet filter, then the key filter.
    installEventFilter(m_keyPressFilter);
    // Pen input over sliders reaches them as mouse input; Qt's own tablet
    // events stand in for the native pointer-message filter.
    m_tabletOverrideFilters[0] = new QTabletOverrideEventFilter(false);
    // Of the two tablet filters this one is installed on the application below; the other is just
    // made and given a parent here.
    m_tabletOverrideFilters[1] = new QTabletOverrideEventFilter(true);
    m_tabletOverrideFilters[0]->setParent(this);
    m_tabletOverrideFilters[1]->setParent(this);
    installEventFilter(m_tabletOverrideFilters[1]);
    // The main window's close reaches the application through this.
    installEventFilter(this);

    std::string resources, executable;
    Shellkit::getResourcePath(resources);
    Shellkit::getExecutablePath(executable);
    m_plugins = std::make_unique<ApplicationPlugins>(executable, product == ApplicationProduct::Quillmere);
    // The workspace widget does not exist yet, so the host gets a function that reads the member
    // at each call. It gives null before the window is built and after closeGUI().
    m_scriptHost = std::make_unique<ApplicationScriptHost>(*this, [this] { return m_workspaceWidget; });
    // A plain pointer again: the destructor sets it back to null before the host is destroyed.
    m_plugins->setScriptHost(m_scriptHost.get());

    setEffectEnabled(Qt::UI_AnimateCombo, false);
    ApplicationResources::addResourceFonts(QString::fromStdString(resources));
    ApplicationResources::substituteMissingFonts();
    const QScreen* screen = primaryScreen();
    // Without a screen the ratio is passed as 0.
    setWindowIcon(ApplicationResources::windowIcon(screen ? screen->devicePixelRatio() : 0));
    setAttribute(Qt::AA_DontShowIconsInMenus);
    // The main window's close ends the run through closeGUI, not the last
    // palette window closing.
    setQuitOnLastWindowClosed(false);
    // The process's one audio context, opened on the GUI thread before any
    // playback or preview thread can ask for it.
    CubebAudioContext::instance();
    // Any ordinary end of the event loop passes through here, so closeGUI() runs while the
    // application object is still whole.
    connect(this, &QCoreApplication::aboutToQuit, this, &QCustomApplication::closeGUI);
    if (out) *out << "+ Set resources data directory: " << resources << std::endl;

    applyLinkColours(*this);
    // Sends nothing unless the service address is set.
    m_versionCheck = std::make_unique<QVersionCheck>(productName(), QVersionCheck::requestFromSettings(),
                                                     std::make_shared<ApplicationMessagePresenter>());
}

QCustomApplication::~QCustomApplication() {
    if (out) *out << "~QCustomApplication" << std::endl;
    // Does nothing when aboutToQuit or an agreed close has already done the work; it matters for
    // an application whose event loop never ran.
    closeGUI();
    // The plugins must let go of the host before the members are destroyed.
    if (m_plugins) m_plugins->setScriptHost(nullptr);
    // The state was made with a reference to this object, so it goes while this object is still
    // complete.
    m_state.reset();
    m_versionCheck.reset();
    setPreferences(nullptr);
    if (out) *out << "~QCustomApplication DONE!" << std::endl;
}

// Null when there is no application or the current one is of another class, so callers have to
// test it.
QCustomApplication* QCustomApplication::instance() { return dynamic_cast<QCustomApplication*>(Application::current()); }

std::shared_ptr<ScriptBaseInterpreter> QCustomApplication::interpreter() const { return m_plugins->interpreter(); }

void QCustomApplication::setInterpreter(std::shared_ptr<ScriptBaseInterpreter> interpreter) {
    m_plugins->setInterpreter(std::move(interpreter));
}

std::shared_ptr<ClipDataBase> QCustomApplication::createClipData(const std::string& path) {
    return m_plugins->createClipData(path);
}

void QCustomApplication::bufferClipData(std::shared_ptr<ClipDataBase> clip) {
    m_plugins->bufferClipData(std::move(clip), clipMutex());
}

std::shared_ptr<ModelExportBase> QCustomApplication::createAlembicExport() { return m_plugins->createAlembicExport(); }

std::shared_ptr<ModelExportBase> QCustomApplication::createUSDExport() { return m_plugins->createUSDExport(); }

std::shared_ptr<MovieExportBase> QCustomApplication::createMovieExport() { return m_plugins->createMovieExport(); }

// A null workspace or a missing view is skipped, so this may be called before the main window
// exists. Each view is told on its own, as either may be absent.
void QCustomApplication::forwardPenProximity(QWorkspaceWidget* workspace, bool inProximity) {
    WorkspaceGL* gl = workspace ? workspace->workspaceGL() : nullptr;
    if (QCanvasViewWidget* view = gl ? gl->canvasViewWidget() : nullptr) view->setTabletInProximity(inProximity);
    // Qt hands the pen's proximity to the application only, so the stage
    // panes learn it here too.
    if (QStageViewWidget* view = gl ? gl->stageViewWidget() : nullptr) view->setTabletInProximity(inProximity);
}

double QCustomApplication::devicePixelRatio(const QWidget* widget) {
    return ApplicationResources::devicePixelRatio(widget);
}

void QCustomApplication::smallTitlePixmap(QLabel* label) {
    std::string resources;
    Shellkit::getResourcePath(resources);
    ApplicationResources::setSmallTitlePixmap(label, QString::fromStdString(resources),
                                              product() == ApplicationProduct::Daubmere);
}

void QCustomApplication::newBrushPreset() { BrushLibraryActions::newBrushPreset(); }
void QCustomApplication::newBrushGroup() { BrushLibraryActions::newBrushGroup(); }
void QCustomApplication::exportBrushPresets() { BrushLibraryActions::exportBrushPresets(); }
void QCustomApplication::importBrushPresets() { BrushLibraryActions::importBrushPresets(); }

bool QCustomApplication::paletteShown(const QPaletteWidget* palette) {
    if (!palette) return false;
    // Without an application of this class, a palette counts as shown when it sits in a tab
    // widget.
    if (QCustomApplication* app = instance()) return app->palettes().isPaletteWidgetShown(palette);
    return palette->tabWidget() != nullptr;
}

Workspace* QCustomApplication::workspace() { return m_workspaceWidget; }

// The workspace takes the change first, then the palettes, and the two project dialogs last.
void QCustomApplication::updateProject() {
    if (m_workspaceWidget) m_workspaceWidget->updateProject();
    m_palettes->forEachPalette([](QPaletteWidget& w) { w.updateProject(); });
    refreshProjectDialogs(m_projectViewSettingsDialog, m_findReplacePanelsNameDialog);
}

// qobject_cast gives null for a null pointer or another kind of widget, so a dialog that was never
// opened is passed over.
void QCustomApplication::refreshProjectDialogs(QWidget* viewSettingsDialog, QWidget* findReplaceDialog) {
    if (auto* dialog = qobject_cast<QDocumentViewSettingsDialog*>(viewSettingsDialog)) dialog->updateUI();
    if (auto* dialog = qobject_cast<QFindReplacePanelsNameDialog*>(findReplaceDialog)) dialog->updateUI();
}

void QCustomApplication::updateAssets() {
    if (m_workspaceWidget) m_workspaceWidget->updateAssets();
    m_palettes->forEachPalette([](QPaletteWidget& w) { w.updateAssets(); });
}

void QCustomApplication::updateCanvas() {
    if (m_workspaceWidget) m_workspaceWidget->updateCanvas();
    // forEachPalette() returns the titles it found no palette for. They are logged in this notice
    // and ignored in the others.
    const QStringList missing = m_palettes->forEachPalette([](QPaletteWidget& w) { w.updateCanvas(); });
    for (const QString& title : missing)
        if (out) *out << "!! PaletteWidget Missing! " << title.toStdString() << std::endl;
}

void QCustomApplication::updateCurrentLayer() {
    if (m_workspaceWidget) m_workspaceWidget->updateCurrentLayer();
    m_palettes->forEachPalette([](QPaletteWidget& w) { w.updateCurrentLayer(); });
}

void QCustomApplication::updateStage() {
    if (m_workspaceWidget) m_workspaceWidget->updateStage();
    m_palettes->forEachPalette([](QPaletteWidget& w) { w.updateStage(); });
}

void QCustomApplication::updateStageSelection() {
    if (m_workspaceWidget) m_workspaceWidget->updateStageSelection();
    m_palettes->forEachPalette([](QPaletteWidget& w) { w.updateStageSelection(); });
}

void QCustomApplication::updateColor() {
    // The only notice that reaches a palette before the workspace: the
    // picker follows the colour before the views repaint with it.
    if (QPaletteWidget* picker = m_palettes->paletteWidget("Colour Picker")) picker->updateTools();
    if (m_workspaceWidget) m_workspaceWidget->updateColor();
}

void QCustomApplication::updateTools() {
    if (m_workspaceWidget) m_workspaceWidget->updateTools();
    m_palettes->forEachPalette([](QPaletteWidget& w) { w.updateTools(); });
}

// The four modifier tests ask for the keys held at this moment, not those of the last event Qt
// delivered, so the answer also holds outside an event handler.
bool QCustomApplication::shiftModifier() { return queryKeyboardModifiers() & Qt::ShiftModifier; }
bool QCustomApplication::altModifier() { return queryKeyboardModifiers() & Qt::AltModifier; }
bool QCustomApplication::controlModifier() { return queryKeyboardModifiers() & Qt::ControlModifier; }
bool QCustomApplication::metaModifier() { return queryKeyboardModifiers() & Qt::MetaModifier; }

std::shared_ptr<CustomCursors> QCustomApplication::customCursors() { return m_cursors; }

QPaletteWidget* QCustomApplication::paletteWidget(const QString& title) { return m_palettes->paletteWidget(title); }

QPaletteWidget* QCustomApplication::madePaletteWidget(const QString& title) {
    return m_palettes->madePaletteWidget(title);
}

QPaletteWindow* QCustomApplication::createPaletteWindow(QPaletteTabWidget* tabWidget) {
    return m_palettes->createPaletteWindow(tabWidget, m_workspaceWindow);
}

QPaletteWindow* QCustomApplication::paletteWindow(const QString& identifier) {
    return m_palettes->paletteWindow(identifier);
}

void QCustomApplication::removePaletteWindow(const QString& identifier) { m_palettes->removePaletteWindow(identifier); }

QWidget* QCustomApplication::workspaceWindow() { return m_workspaceWindow; }

std::string QCustomApplication::currentWorkspace() { return m_workspaces->currentWorkspace(); }

QColor QCustomApplication::highlightColor() {
    QColor c = palette().color(QPalette::Active, QPalette::Highlight);
    // The palette's highlight may be translucent; callers get it opaque.
    c.setAlpha(255);
    return c;
}

std::shared_ptr<DrawSkiaStyle> QCustomApplication::drawSkiaStyle() { return m_drawSkiaStyle; }

void QCustomApplication::showToolTip(const QString& richText, const QPoint& globalPos) {
    m_toolTipWindow->setText(richText);
    // Places the window at a position in screen coordinates with the frame size it has after the
    // text was set.
    m_toolTipWindow->setGeometry(QRect(globalPos, m_toolTipWindow->frameGeometry().size()));
    m_toolTipWindow->show();
}

void QCustomApplication::recordEvent(const std::string& key, const std::string& segment, const std::string& value) {
    recordUsageEvent(key, segment, value);
}

void QCustomApplication::registerPaletteWidget(QPaletteWidget* widget) { m_palettes->registerPaletteWidget(widget); }

void QCustomApplication::closePaletteWindows() { m_palettes->closePaletteWindows(); }

QString QCustomApplication::productName() const {
    return product() == ApplicationProduct::Daubmere ? QStringLiteral("Daubmere") : QStringLiteral("Quillmere");
}

QString QCustomApplication::documentsPath() { return QDir::homePath() + "/Documents"; }

QString QCustomApplication::configFolder() {
    // The application's own folder: the files must not land loose in the
    // user's shared configuration folder.
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

void QCustomApplication::prepareFirstWindow() {
    // exchange() returns the old value, so the first call goes on and later ones stop here. A
    // second run would wrap the proxy style in another proxy.
    if (std::exchange(m_styleSet, true)) return;
    // The application takes the style over; the proxy keeps the old one.
    setStyle(new QCustomProxyStyle(style()->name()));
}

namespace {

// Registers a palette made by `make` when first asked for.
template <class Palette, class Make>
void addPalette(PaletteRegistry& registry, Make make) {
    // The title is the key under which the palette is asked for later. `make` is copied into the
    // factory, so whatever it captures must stay valid as long as the registry uses it.
    registry.registerPaletteFactory(Palette::paletteTitle, [make] { return static_cast<QPaletteWidget*>(make()); });
}

template <class Palette>
void addPalette(PaletteRegistry& registry) {
    // For palettes that need nothing but a parent, which is null here.
    addPalette<Palette>(registry, [] { return new Palette(nullptr); });
}

} // namespace

// The order matters: the style is set before any widget is made, the palettes are registered
// before the settings are loaded, and the main window is stored before a reset that reaches the
// workspace widget through it.
void QCustomApplication::buildCentralWidget() {
    const bool imageProduct = product() == ApplicationProduct::Daubmere;
    if (!imageProduct)
        if (std::shared_ptr<ScriptBaseInterpreter> script = interpreter()) {
            // Without preferences the interpreter starts with an empty path and an empty script.
            const ApplicationPreferences* prefs = preferences();
            script->initialize(prefs ? prefs->pythonCustomPythonPath() : std::string(),
                               prefs ? prefs->pythonInitScript() : std::string());
        }
    installProgramHooks();
    prepareFirstWindow();

    // The paint-only product has only the drawing palettes and its image
    // tabs.
    PaletteRegistry& r = *m_palettes;
    // A palette made once a project is open missed the project's notices.
    r.setMadeHook([this](QPaletteWidget& w) {
        // Without a project there is nothing to catch up on; the palette gets the usual notices
        // once one opens.
        if (!project()) return;
        w.updateProject();
        w.updateAssets();
        w.updateCanvas();
        w.updateStage();
        w.updateTools();
    });
    addPalette<QColorSwatchPaletteWidget>(r);
    addPalette<QBrushPresetsPaletteWidget>(r);
    addPalette<QColorPickerPaletteWidget>(r);
    addPalette<QHistoryPaletteWidget>(r);
    addPalette<QCanvasToolsPaletteWidget>(r);
    addPalette<QCanvasBrushEditorWidget>(r);
    addPalette<QLayersPaletteWidget>(r);
    if (imageProduct) {
        addPalette<QImageTabsPaletteWidget>(r);
    } else {
        addPalette<QPanelInformationPaletteWidget>(r);
        addPalette<QPanelControlPaletteWidget>(r);
        addPalette<QPanelTimelinePaletteWidget>(r);
        addPalette<QPanelThumbnailsPaletteWidget>(r);
        addPalette<QWasteBinPaletteWidget>(r);
        addPalette<QAssetsPaletteWidget>(r);
        // Each factory below copies this context, so it outlives this function even when a palette
        // is made much later.
        const StagePaletteContext stage(this);
        addPalette<QStageToolsPaletteWidget>(r, [stage] { return new QStageToolsPaletteWidget(nullptr, stage); });
        addPalette<QStageOutlinerPaletteWidget>(r, [stage] { return new QStageOutlinerPaletteWidget(nullptr, stage); });
        addPalette<QStageObjectAttributesPaletteWidget>(
            r, [stage] { return new QStageObjectAttributesPaletteWidget(nullptr, stage); });
        addPalette<QStageMaterialsPaletteWidget>(r,
                                                 [stage] { return new QStageMaterialsPaletteWidget(nullptr, stage); });
        addPalette<QStageMaterialAttributesPaletteWidget>(
            r, [stage] { return new QStageMaterialAttributesPaletteWidget(nullptr, stage); });
        addPalette<QClipInformationPaletteWidget>(r);
        // The editor asks for the interpreter through a function, so one set later by
        // setInterpreter() reaches an editor that already exists.
        addPalette<QScriptEditorPaletteWidget>(r, [this] {
            return new QScriptEditorPaletteWidget(
                nullptr, [this] { return interpreter(); }, programFileAccess());
        });
    }
    r.buildPending();
    DevelopmentProbe::startupStage("palettes");

    auto* window = new QWorkspaceWindow;
    // The workspace widget reads the loaded state when it is made.
    const bool needReset = loadSettings();
    // Ctrl+Q is the File menu's Exit, which closes this window.
    // The application's own event filter already sees the window's close
    // (it filters every object), so none is added for the window alone.
    auto* central = new QWorkspaceWindowCentralWidget(window);
    central->setAcceptDrops(true);
    window->setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* workspace = new QWorkspaceWidget(window);
    workspace->setAcceptDrops(true);
    // The workspace widget asks for new documents through these two functions, which keeps the
    // choice of dialog and product name here.
    workspace->askNewProject = [this] { return QNewProjectDialog::ask(productName()); };
    workspace->askNewImage = [] { return QNewImageDialog::ask(); };
    // Must come before the reset below: resetAllSettings() finds the workspace widget through the
    // member set here.
    setMainWindow(window, workspace);

    if (needReset) {
        // First start, or settings too old to read: begin from defaults,
        // every palette's own settings too.
        m_settingsNeedReset = false;
        // Runs with the workspace widget in place, so its layout settings are reset along with
        // those of the palettes.
        resetAllSettings();
    }

    auto* separator = new QWidget(window);
    separator->setObjectName("WorkspaceWindowSeparator");
    separator->setStyleSheet("background-color: #444;");
    // Equal minimum and maximum heights fix the line at one pixel, whatever the layout has to
    // share out.
    separator->setMinimumHeight(1);
    separator->setMaximumHeight(1);
    separator->setMinimumWidth(500);
    // The layout stacks downwards in the order of adding, so the line lies above the workspace.
    layout->addWidget(separator);
    layout->addWidget(workspace);
}

void QCustomApplication::resetAllSettings() {
    if (out) *out << "QCustomApplication::resetAllSettings" << std::endl;
    QSettings settings;
    // Only what clear() removed is read again: loading everything twice
    // would read the brush files twice and report a damaged one twice.
    m_state->clear(settings);
    // Read again after the clearing, so the loop below goes over the workspaces that hold from now
    // on and not the ones from before.
    m_workspaces->load(settings);
    closePaletteWindows();
    for (const std::string& workspace : m_workspaces->workspaces()) {
        if (out) *out << " UI: " << workspace << std::endl;
        // Three owners keep settings for each workspace: the palette window layout, the workspace
        // widget and the palettes themselves. Leaving one out would mix old and default settings.
        resetUISettings(workspace);
        if (m_workspaceWidget) m_workspaceWidget->resetUISettings(workspace);
        m_palettes->forEachPalette([&](QPaletteWidget& w) { w.resetUISettings(workspace); });
    }
    // Writes the defaults out now instead of at some later pass of the event loop.
    QSettings().sync();
    // Past the welcome page the default layout shows at once.
    if (m_workspaceWidget && m_workspaceWidget->viewportMode() != 0) {
        const std::string current = currentWorkspace();
        m_workspaces->setCurrentWorkspace(current);
        loadUISettings(current);
        // The palettes shown by the default layout take the project's present state from these
        // notices.
        updateProject();
        updateAssets();
        updateTools();
    }
}

void QCustomApplication::resetUISettings(const std::string& workspace) {
    // The flag tells the layout code which product's palettes to arrange.
    PaletteWindowLayout::reset(workspace, product() == ApplicationProduct::Daubmere);
}

void QCustomApplication::loadUISettings(const std::string& workspace) {
    PaletteWindowLayout::load(workspace, *m_palettes, m_workspaceWidget, m_workspaceWindow);
    if (m_workspaceWidget) m_workspaceWidget->loadUISettings(currentWorkspace());
}

void QCustomApplication::saveUISettings(const std::string& workspace) {
    PaletteWindowLayout::save(workspace, *m_palettes);
}

// Only stores the pointers. The widget is a child of the window, so closeGUI() deletes the window
// and clears both.
void QCustomApplication::setMainWindow(QWorkspaceWindow* window, QWorkspaceWidget* widget) {
    m_workspaceWindow = window;
    m_workspaceWidget = widget;
}

// True asks for a reset to defaults. The answer is also kept in m_settingsNeedReset, which
// buildCentralWidget() clears when it acts on it.
bool QCustomApplication::loadSettings() {
    QSettings settings;
    m_workspaces->load(settings);
    m_settingsNeedReset = m_state->load(settings);
    return m_settingsNeedReset;
}

// The program's version is handed to the state with the settings, so that the store can carry it.
void QCustomApplication::saveSettings() {
    QSettings settings;
    std::string version;
    WinQtUtils::executableVersionString(version);
    m_state->save(settings, QString::fromStdString(version));
    m_workspaces->save(settings);
}

// Writes the workspace names alone; the rest of the settings waits for saveSettings().
void QCustomApplication::saveWorkspaceSettings() {
    QSettings settings;
    m_workspaces->saveNames(settings);
}

void QCustomApplication::addStartupNotice(const QString& text) {
    if (!text.isEmpty()) m_startupNotices << text;
}

QStringList QCustomApplication::takeStartupNotices() {
    // The swap empties the member, so a notice is handed out once. Notices added by
    // addStartupNotice() come before those of the state.
    QStringList notices;
    notices.swap(m_startupNotices);
    notices << m_state->takeNotices();
    return notices;
}

void QCustomApplication::setMessagePresenter(std::unique_ptr<MessagePresenter> presenter) {
    // Null is ignored. The constructor set a presenter, so m_presenter is never null and
    // messagePresenter() can return a reference.
    if (presenter) m_presenter = std::move(presenter);
}

MessagePresenter& QCustomApplication::messagePresenter() { return *m_presenter; }

void QCustomApplication::setStartupNoticePresenter(std::unique_ptr<StartupNoticePresenter> presenter) {
    if (presenter) m_noticePresenter = std::move(presenter);
}

QWidget* QCustomApplication::projectViewSettingsDialog() {
    // Without a main window no dialog is made, since the window is to be its parent; the caller
    // gets the pointer as it stands and must test it.
    if (!m_workspaceWindow) return m_projectViewSettingsDialog;
    if (!m_projectViewSettingsDialog)
        m_projectViewSettingsDialog = new QDocumentViewSettingsDialog(m_workspaceWindow, m_workspaceWidget);
    return m_projectViewSettingsDialog;
}

QWidget* QCustomApplication::setPanelsNameDialog() {
    // Made on the first request and hidden, so the caller decides when it appears; later calls
    // return the same dialog with its contents.
    if (!m_panelsNameDialog) {
        m_panelsNameDialog = new QSetPanelsNameDialog(m_workspaceWindow, m_workspaceWidget);
        m_panelsNameDialog->hide();
    }
    return m_panelsNameDialog;
}

bool QCustomApplication::findReplacePanelsNameDialogShown() const {
    // Looks at the member and not at findReplacePanelsNameDialog(), which would create the dialog
    // just to answer no.
    return m_findReplacePanelsNameDialog && m_findReplacePanelsNameDialog->isVisible();
}

bool QCustomApplication::setPanelsNameDialogShown() const {
    return m_panelsNameDialog && m_panelsNameDialog->isVisible();
}

QWidget* QCustomApplication::findReplacePanelsNameDialog() {
    if (!m_findReplacePanelsNameDialog) {
        m_findReplacePanelsNameDialog = new QFindReplacePanelsNameDialog(m_workspaceWindow, m_workspaceWidget);
        m_findReplacePanelsNameDialog->hide();
    }
    return m_findReplacePanelsNameDialog;
}

bool QCustomApplication::showWelcomeWizard(bool force) {
    // Passed on to the notice code as the store to work with; `force` comes from the caller
    // unchanged.
    QSettings settings;
    return StartupNotices::welcomeWizard(*m_noticePresenter, settings, force, productName());
}

bool QCustomApplication::showQuickStartHints(bool force) {
    return StartupNotices::quickStartHints(*m_noticePresenter, QSettings(), force, productName(), m_workspaceWindow);
}

bool QCustomApplication::showKnownIssues(bool force) {
    QSettings settings;
    return StartupNotices::knownIssues(*m_noticePresenter, settings, force, WinQtUtils::executableVersionNumber());
}

bool QCustomApplication::showVersionHistory(bool force) {
    QSettings settings;
    return StartupNotices::versionHistory(*m_noticePresenter, settings, force, WinQtUtils::executableVersionNumber());
}

// Window first, then start-up scripts, notices and the document, so boxes and scripts find the
// main window already on screen.
void QCustomApplication::showGUI() {
    if (m_workspaceWindow) {
        m_workspaceWindow->show();
        m_workspaceWindow->setFocus(Qt::OtherFocusReason);
        m_workspaceWindow->activateWindow();
        m_workspaceWindow->raise();
    }
    if (product() != ApplicationProduct::Daubmere) {
        const ApplicationPreferences* prefs = preferences();
        std::shared_ptr<ScriptBaseInterpreter> script = interpreter();
        std::string tools;
        // Without an interpreter the tools path stays empty, and the call below gets a null script
        // with it.
        if (script) Shellkit::getToolsPath(tools);
        // The preference is logged with or without an interpreter.
        StartupNotices::runStartupScript(script.get(), prefs && prefs->pythonLoadQuenkit(), tools);
        DevelopmentProbe::startupStage("scripts");
    }
    // The boxes can keep an event loop running in which the program is closed or told to end by a
    // signal. That is why the document is opened only after both have been tested.
    showStartupNotices();
    // The start-up document stays known after it was opened.
    if (!m_startupDocument.empty() && !m_guiClosed && !endingOnSignal()) openFile(std::string(m_startupDocument));
    // Counted last, after the notices and the document.
    if (appStoreBuild()) {
        QSettings settings;
        StartupNotices::countStoreStartup(settings);
    }
}

void QCustomApplication::showStartupNotices() {
    // The brush libraries load in the background; their notices belong here.
    m_state->wait();
    DevelopmentProbe::startupStage("brushes");
    // The list is taken whole before the first box is shown, so a notice added while one is open
    // is not part of this round.
    for (const QString& text : takeStartupNotices()) {
        // Tested before each box, because the previous one may have stayed open while the program
        // was closing. The notices left over are then dropped.
        if (m_guiClosed || endingOnSignal()) return;
        MessageNotice notice;
        notice.icon = MessageNotice::Icon::Warning;
        notice.title = productName() + ": Warning 'Settings Reset'.";
        notice.text = text;
        m_presenter->show(notice);
    }
}

void QCustomApplication::openFile(const std::string& path) {
    const bool imageProduct = product() == ApplicationProduct::Daubmere;
    const ProgramStart::DocumentOpening opening = ProgramStart::documentOpening(path, imageProduct);
    switch (opening.action) {
        // The open project has to agree to close first. If the person cancels there, the new one
        // is not opened and the current one stays.
        case ProgramStart::DocumentOpening::Action::OpenProject:
            if (m_workspaceWidget && m_workspaceWidget->closeProject(true, false))
                m_workspaceWidget->openProject(path, true);
            return;
        // An image joins what is already open, so nothing is closed for it.
        case ProgramStart::DocumentOpening::Action::OpenImageAsPanel:
            if (m_workspaceWidget) m_workspaceWidget->openImageAsPanel(path, false);
            return;
        case ProgramStart::DocumentOpening::Action::Refuse: break;
    }
    // A box would wait for an answer and hold up the end of the program.
    if (endingOnSignal()) return;
    MessageNotice notice;
    notice.icon = MessageNotice::Icon::Critical;
    notice.title = QStringLiteral("Error");
    notice.text = opening.refusal;
    m_presenter->show(notice);
}

void QCustomApplication::exportPanelAsImage(PanelImageFormat format, bool delay) {
    if (!delay) {
        exportPanelAsImageNow(format);
        return;
    }
    // With this object as context the timer is dropped if the application goes first. The half
    // second lets pending events, such as a closing menu, be handled before the export.
    QTimer::singleShot(500, this, [this, format] { exportPanelAsImageNow(format); });
}

void QCustomApplication::exportPanelAsImageNow(PanelImageFormat format) {
    // Tested here and not in the caller, since the window may have closed during the delay.
    if (!m_workspaceWidget) return;
    PanelImageExport::exportCurrentPanel(*m_workspaceWidget, *programFileAccess(), *m_exportOptions, format,
                                         productName(), documentsPath(), m_workspaceWindow);
}

void QCustomApplication::setSpaceKeyDown(int key, bool down) {
    // Other keys leave the flag alone, so releasing one while the space bar is held does not clear
    // it.
    if (key == Qt::Key_Space) m_spaceKeyDown = down;
}

// Handles the events sent to the application object itself. A case that breaks goes on to Qt's own
// handling; one that returns true ends the event here.
bool QCustomApplication::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::CursorChange:
            if (out) *out << " QCustomApplication::QEvent::CursorChange !!!!!!!!!!!!!!!!" << std::endl;
            break;
        case QEvent::TabletEnterProximity:
        case QEvent::TabletLeaveProximity:
            // Both kinds of event come here; entering passes true and leaving false.
            forwardPenProximity(m_workspaceWidget, event->type() == QEvent::TabletEnterProximity);
            break;
        // macOS asks this way for a document to be opened. While there is no workspace widget the
        // path is kept for showGUI(), and a later request replaces an earlier one.
        case QEvent::FileOpen: {
            const std::string path = static_cast<QFileOpenEvent*>(event)->file().toStdString();
            // Before the main window exists the start-up opens it.
            if (m_workspaceWidget)
                openFile(path);
            else
                m_startupDocument = path;
            return true;
        }
        case QEvent::Close:
            // Without a main window there is nothing to agree: the close waits.
            if (m_guiClosed || (m_workspaceWidget && closeAgreed())) {
                // Asked again because closeAgreed() can show boxes, and the GUI may have been
                // closed while they were open.
                if (!m_guiClosed) closeGUI();
                event->accept();
                break;
            }
            // An ignored close tells Qt that the program stays.
            event->ignore();
            return true;
        default: break;
    }
    return QApplication::event(event);
}

// True when the project, or in the paint product every image, may go. Without a workspace widget
// there is nothing to ask; event() tests for the widget first because it treats that case
// differently.
bool QCustomApplication::closeAgreed() {
    if (!m_workspaceWidget) return true;
    return product() == ApplicationProduct::Daubmere ? m_workspaceWidget->closeAllPanels(true, true)
                                                     : m_workspaceWidget->closeProject(true, true);
}

// Every event Qt delivers passes through here. An exception must not travel on through Qt's event
// loop, so it is logged and ends here, and the program keeps running.
bool QCustomApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        if (out)
            *out << ProgramStart::eventExceptionReport(e.what(), receiver ? receiver->objectName() : QString(),
                                                       int(event->type()))
                 << std::flush;
    } catch (...) {
        if (out)
            *out << ProgramStart::eventExceptionReport(nullptr, receiver ? receiver->objectName() : QString(),
                                                       int(event->type()))
                 << std::flush;
    }
    // Counts the event as handled although its handler broke off, so Qt does not offer it to a
    // parent widget.
    return true;
}

bool QCustomApplication::eventFilter(QObject* watched, QEvent* event) {
    // Installed on the application, this filter sees the events of all objects, so it has to pick
    // out the main window's close. Once m_guiClosed is set the question is not asked again.
    if (event->type() == QEvent::Close && watched == m_workspaceWindow && m_workspaceWindow && !m_guiClosed) {
        // The window never closes itself: the run ends once the workspace
        // agrees to let the project (or the images) go.
        event->ignore();
        // exit, not quit: quit would send the window another close.
        if (closeAgreed()) exit(0);
        // Stops the event before the window sees it, whether or not the close was agreed. When it
        // was, exit() ends the event loop and aboutToQuit brings closeGUI().
        return true;
    }
    return QApplication::eventFilter(watched, event);
}

QString QCustomApplication::recoveryFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/Recovery";
}

// Creates objects and writes to the log, so it belongs in the event loop and not inside a signal
// handler proper.
void QCustomApplication::endOnSignal(int signalNumber) {
    if (out) *out << "End on signal " << signalNumber << std::endl;
    // After closeGUI() the workspace widget is gone and there is no open work left to look after,
    // so the program ends directly.
    if (m_guiClosed) {
        exit(0);
        return;
    }
    // Made once and owned by the application; a second signal calls start() on the same object.
    if (!m_signalQuit)
        m_signalQuit = new QSignalQuit(
            m_workspaceWidget, recoveryFolder(), [] { exit(0); }, this);
    m_signalQuit->start();
}

void QCustomApplication::closeGUI() {
    if (out) *out << "closeGUI() " << m_guiClosed << std::endl;
    if (m_guiClosed) return;
    // Set before any work, because the steps below can deliver events that lead back here; the
    // second call then returns at once.
    m_guiClosed = true;
    // A script waiting for the GUI thread gets its answer now: the palettes
    // it may run from stop it next.
    if (m_scriptHost) m_scriptHost->close();
    // Done while the palettes and the main window still exist; the next steps take them away.
    saveSettings();
    m_palettes->closePaletteWindows();
    // The palettes are deleted on their own, before the window and the workspace widget they may
    // refer to.
    m_palettes->deletePalettes();
    // Takes the central widget and the workspace widget with it as children. Both pointers are
    // then cleared, so later notices, file requests and exports find null and do nothing.
    delete m_workspaceWindow;
    m_workspaceWindow = nullptr;
    m_workspaceWidget = nullptr;
    flushAnalytics();
    // Comes last so that whatever the steps above stored is written out too.
    QSettings().sync();
    if (out) *out << "closeGUI() DONE!" << m_guiClosed << std::endl;
}
