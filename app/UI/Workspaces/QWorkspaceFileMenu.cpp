#include "QWorkspaceFileMenu.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "FileAccessUtils.h"
#include "ImportUtils.h"
#include "ScriptBaseInterpreter.h"
#include "UI/ScriptEditor/ScriptRunner.h"
#include "UI/FinalCutPro7Import/FinalCut7XMLImport.h"
#include "UI/FinalCutPro7Import/FinalCut7XMLTiming.h"
#include "Panel.h"
#include "PanelImageExportRules.h"
#include "Project.h"
#include "QCustomApplication.h"
#include "QFileAccessUtils.h"
#include "QProjectPanelManager.h"
#include "UI/QApplicationUIServices.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceFileImports.h"
#include <QAction>
#include <QFile>
#include <QSettings>
#include <QTextStream>

namespace {

constexpr const char* eventKey = "MenuFile";

void record(const char* value) { QWorkspaceMenu::recordEvent(eventKey, "File", value); }

} // namespace

QWorkspaceFileMenu::QWorkspaceFileMenu(QWidget* parent, QWorkspaceWidget* workspace)
    : QWorkspaceMenu(tr("&File"), parent, workspace) {
    connect(this, &QMenu::aboutToShow, this, &QWorkspaceFileMenu::updateMenuShow);
    connect(this, &QMenu::aboutToHide, this, &QWorkspaceFileMenu::updateMenuHide);
    m_imageProduct = Application::currentIsImageProduct();
    const Application* app = Application::current();
    m_development = app && app->preferences() && app->preferences()->showDevelopmentFeatures();

    if (m_imageProduct) {
        addEntry(this, "New...", &QWorkspaceFileMenu::setFileNewImageAction,
                 QKeySequence(tr("Ctrl+n"), QKeySequence::NativeText));
        addEntry(this, "Open...", &QWorkspaceFileMenu::setFileOpenImageAction,
                 QKeySequence(tr("Ctrl+o"), QKeySequence::NativeText));
    } else {
        addEntry(this, "New Project...", &QWorkspaceFileMenu::setFileNewProjectAction,
                 QKeySequence(tr("Ctrl+Shift+Alt+n"), QKeySequence::NativeText));
        addEntry(this, "Open Project...", &QWorkspaceFileMenu::setFileOpenProjectAction,
                 QKeySequence(QKeySequence::Open));
    }
    m_openRecentMenu = addMenu(tr("Open Recent"));
    addSeparator();
    if (m_imageProduct) {
        m_closeImage = addEntry(this, "Close", &QWorkspaceFileMenu::setFileCloseImageAction,
                                QKeySequence(tr("Ctrl+w"), QKeySequence::NativeText));
        m_closeAllImages = addEntry(this, "Close All", &QWorkspaceFileMenu::setFileCloseAllImagesAction,
                                    QKeySequence(tr("Ctrl+Alt+w"), QKeySequence::NativeText));
        addSeparator();
        m_saveImage =
            addEntry(this, "Save", &QWorkspaceFileMenu::setFileSaveImageAction, QKeySequence(QKeySequence::Save));
        m_saveImageAs = addEntry(this, "Save As...", &QWorkspaceFileMenu::setFileSaveImageAsAction,
                                 QKeySequence(QKeySequence::SaveAs));
        m_revertImage = addEntry(this, "Revert", &QWorkspaceFileMenu::setFileRevertImageAction,
                                 QKeySequence(tr("F12"), QKeySequence::NativeText));
    } else {
        m_closeProject = addEntry(this, "Close Project", &QWorkspaceFileMenu::setFileCloseAction,
                                  QKeySequence(tr("Ctrl+w"), QKeySequence::NativeText));
        addSeparator();
        m_saveAll = addEntry(this, "Save", &QWorkspaceFileMenu::setFileSaveAllAction, QKeySequence(QKeySequence::Save));
        m_saveAllAs = addEntry(this, "Save As...", &QWorkspaceFileMenu::setFileSaveAllAsAction,
                               QKeySequence(QKeySequence::SaveAs));
        if (m_development) {
            m_savePanel = addEntry(this, "Save Panel", &QWorkspaceFileMenu::setFileSavePanelAction);
            m_saveProject = addEntry(this, "Save Project", &QWorkspaceFileMenu::setFileSaveProjectAction);
        }
    }
    addSeparator();

    m_importMenu = addMenu(tr("Import"));
    // The scene-dump import and export come with their own subsystem.
    m_importXMLTrack = addEntry(m_importMenu, "Edit XML Panel Track...", nullptr);
    connect(m_importXMLTrack, &QAction::triggered, this, &QWorkspaceFileMenu::setFileImportFinalCutXMLSequenceAction);
    m_importXMLTiming = addEntry(m_importMenu, "Edit XML Panel Timing...", nullptr);
    connect(m_importXMLTiming, &QAction::triggered, this, &QWorkspaceFileMenu::setFileImportFinalCutXMLTimingAction);
    m_importXMLAudio = addEntry(m_importMenu, "Edit XML Audio Tracks...", nullptr);
    connect(m_importXMLAudio, &QAction::triggered, this, &QWorkspaceFileMenu::setFileImportFinalCutXMLAudioAction);
    m_importMenu->addSeparator();
    if (!m_imageProduct) {
        m_importProjectPanels = addEntry(m_importMenu, "Project Panels (Merge Projects)...", nullptr);
        connect(m_importProjectPanels, &QAction::triggered, this,
                &QWorkspaceFileMenu::setFileImportProjectPanelFilesAction);
        m_importPanels = addEntry(m_importMenu, "Panel Files...", nullptr);
        connect(m_importPanels, &QAction::triggered, this, &QWorkspaceFileMenu::setFileImportPanelsAction);
        m_importMenu->addSeparator();
        m_importImagesAsPanels =
            addEntry(m_importMenu, "Image Files As Panels...", &QWorkspaceFileMenu::setFileImportImagesAsPanelsAction);
    }
    m_importImagesAsLayers = addEntry(m_importMenu, "Image Files As Layers...", nullptr);
    connect(m_importImagesAsLayers, &QAction::triggered, this, &QWorkspaceFileMenu::setFileImportImageAsLayerAction);
    m_importMenu->addSeparator();
    if (m_development) {
        m_importGeometry =
            addEntry(m_importMenu, "Model Geometry File...", &QWorkspaceFileMenu::setFileImportGeometryAction);
        m_importAudioClip =
            addEntry(m_importMenu, "Audio Clip File...", &QWorkspaceFileMenu::setFileImportAudioClipAction);
        m_importMenu->addSeparator();
        m_importSceneDump =
            addEntry(m_importMenu, "Lumenbase Scene Dump...", &QWorkspaceFileMenu::setFileImportLumenbaseSceneAction);
    }

    if (m_imageProduct) {
        m_exportMenu = addMenu(tr("Export"));
        m_exportPSD = addEntry(m_exportMenu, "PSD Layered Image...", &QWorkspaceFileMenu::setFileExportImagePSDAction);
        m_exportMenu->addSeparator();
        m_exportPNG = addEntry(m_exportMenu, "PNG Image...", &QWorkspaceFileMenu::setFileExportImagePNGAction);
        m_exportJPG = addEntry(m_exportMenu, "JPEG Image...", &QWorkspaceFileMenu::setFileExportImageJPGAction);
    } else {
        m_export = addEntry(this, "Export...", nullptr);
        connect(m_export, &QAction::triggered, this, &QWorkspaceFileMenu::setFileExportAction);
    }
    if (m_development) {
        addSeparator();
        m_exportSceneDump = addEntry(this, "Current Panel Stage As Lumenbase Scene Dump...",
                                     &QWorkspaceFileMenu::setFileExportLumenbaseSceneAction);
    }
    addSeparator();
    addEntry(this, "Run Python Script...", &QWorkspaceFileMenu::setRunPythonScriptAction);
    addSeparator();
    QAction* exit = addAction(tr("Exit"));
    exit->setShortcut(QKeySequence(tr("Ctrl+q"), QKeySequence::NativeText));
    connect(exit, &QAction::triggered, this, [] {
        QApplicationUIServices* services = QApplicationUIServices::current();
        if (QWidget* window = services ? services->workspaceWindow() : nullptr) window->close();
    });
    for (QAction* entry : m_unbuilt) entry->setEnabled(false);
}

QWorkspaceFileMenu::~QWorkspaceFileMenu() = default;

QAction* QWorkspaceFileMenu::addEntry(QMenu* menu, const char* text, Slot slot, const QKeySequence& shortcut) {
    QAction* action = menu->addAction(tr(text));
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    if (slot) connect(action, &QAction::triggered, this, slot);
    return action;
}

std::vector<QAction*> QWorkspaceFileMenu::keptEntries() const {
    std::vector<QAction*> entries;
    for (QAction* entry : {m_closeProject,    m_saveAll,
                           m_saveAllAs,       m_savePanel,
                           m_saveProject,     m_closeImage,
                           m_closeAllImages,  m_saveImage,
                           m_saveImageAs,     m_revertImage,
                           m_exportPSD,       m_exportPNG,
                           m_exportJPG,       m_importImagesAsPanels,
                           m_importAudioClip, m_export,
                           m_importXMLTrack,  m_importXMLAudio,
                           m_importXMLTiming, m_importProjectPanels,
                           m_importPanels,    m_importImagesAsLayers,
                           m_importGeometry,  m_importSceneDump,
                           m_exportSceneDump})
        if (entry) entries.push_back(entry);
    return entries;
}

void QWorkspaceFileMenu::rebuildOpenRecent() {
    m_openRecentMenu->clear();
    Application* app = Application::current();
    const auto* recent = app ? &app->recentFiles() : nullptr;
    if (!recent || recent->empty()) {
        m_openRecentMenu->addAction(tr("Empty"))->setEnabled(false);
    } else {
        for (const auto& [name, path] : *recent)
            connect(m_openRecentMenu->addAction(QString::fromStdString(name)), &QAction::triggered, this,
                    &QWorkspaceFileMenu::setFileOpenRecentAction);
    }
    m_openRecentMenu->addSeparator();
    connect(m_openRecentMenu->addAction(tr("Clear Menu")), &QAction::triggered, this,
            &QWorkspaceFileMenu::setFileClearOpenRecentAction);
}

void QWorkspaceFileMenu::updateMenuShow() {
    restoreMenuEnabled();
    rebuildOpenRecent();
    const Application* app = Application::current();
    const bool project = app && app->project();
    const bool panel = m_workspace && m_workspace->panel();
    const int mode = m_workspace ? m_workspace->viewportMode() : 0;
    auto set = [](QAction* entry, bool enabled) {
        if (entry) entry->setEnabled(enabled);
    };
    for (QAction* entry : {m_closeProject, m_saveAll, m_saveAllAs, m_saveProject, m_closeImage, m_closeAllImages})
        set(entry, project);
    for (QAction* entry : {m_savePanel, m_saveImage, m_saveImageAs, m_revertImage, m_importAudioClip})
        set(entry, panel);
    for (QAction* entry : {m_exportPSD, m_exportPNG, m_exportJPG}) set(entry, mode == 1);
    set(m_importImagesAsPanels, project && mode == 1);
    set(m_export, project);
    set(m_importXMLAudio, project);
    set(m_importXMLTiming, project);
    set(m_importProjectPanels, project);
    set(m_importPanels, project);
    set(m_importImagesAsLayers, panel && mode == 1);
    set(m_importGeometry, panel && mode == 2);
    set(m_importSceneDump, panel && mode == 2);
    set(m_exportSceneDump, panel);
}

void QWorkspaceFileMenu::updateMenuHide() {
    for (QAction* entry : keptEntries()) entry->setEnabled(true);
}

void QWorkspaceFileMenu::setFileNewProjectAction() {
    record("NewProject");
    if (m_workspace) m_workspace->newProject();
}

void QWorkspaceFileMenu::setFileNewImageAction() {
    record("NewImage");
    if (m_workspace) m_workspace->newImage();
}

void QWorkspaceFileMenu::setFileOpenProjectAction() {
    record("OpenProject");
    if (m_workspace) m_workspace->openProject(true);
}

void QWorkspaceFileMenu::setFileOpenImageAction() {
    record("OpenImage");
    if (m_workspace) m_workspace->importImages();
}

void QWorkspaceFileMenu::setFileOpenRecentAction() {
    auto* action = qobject_cast<QAction*>(sender());
    Application* app = Application::current();
    if (!action || !app) return;
    const std::string name = action->text().toStdString();
    std::string path;
    bool found = false;
    for (const auto& record : app->recentFiles()) {
        if (record.first != name) continue;
        path = record.second;
        found = true;
        break;
    }
    if (!found) return;
    if (m_imageProduct) {
        record("OpenRecentFiles");
        if (m_workspace) m_workspace->openImageAsPanel(path, true);
    } else {
        record("OpenRecentProject");
        if (m_workspace && m_workspace->closeProject(true, false)) m_workspace->openProject(path, true);
    }
}

void QWorkspaceFileMenu::setFileClearOpenRecentAction() {
    record("ClearRecentProject");
    if (Application* app = Application::current()) app->recentFiles().clear();
}

void QWorkspaceFileMenu::setFileCloseAction() {
    record("CloseProject");
    if (m_workspace) m_workspace->closeProject(true, false);
}

void QWorkspaceFileMenu::setFileCloseImageAction() {
    record("CloseImage");
    if (m_workspace) m_workspace->closePanel(true, false);
}

void QWorkspaceFileMenu::setFileCloseAllImagesAction() {
    record("CloseImageAll");
    if (m_workspace) m_workspace->closeAllPanels(true, false);
}

void QWorkspaceFileMenu::setFileSaveAllAction() {
    record("SaveAll");
    if (m_workspace) m_workspace->saveAll(false, true);
}

void QWorkspaceFileMenu::setFileSaveAllAsAction() {
    record("SaveAll");
    if (m_workspace) m_workspace->saveAllAsAsked();
}

void QWorkspaceFileMenu::setFileSavePanelAction() {
    record("SavePanel");
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    if (!project || !m_workspace || !m_workspace->panel() || !m_workspace->panel()->stageLoaded()) return;
    if (auto* manager = dynamic_cast<QProjectPanelManager*>(app->projectPanelManager()))
        manager->maybeSavePanel(project->currentPanelUuid(), false);
}

void QWorkspaceFileMenu::setFileSaveProjectAction() {
    record("SaveProject");
    if (m_workspace) m_workspace->saveProject(false);
}

void QWorkspaceFileMenu::setFileSaveImageAction() {
    record("SaveImage");
    if (m_workspace) m_workspace->maybeSavePanel(false);
}

void QWorkspaceFileMenu::setFileSaveImageAsAction() {
    record("SaveImageAs");
    if (m_workspace) m_workspace->saveImage();
}

void QWorkspaceFileMenu::setFileRevertImageAction() {
    record("RevertImage");
    if (m_workspace) m_workspace->revertPanel(true);
}

void QWorkspaceFileMenu::setFileImportImagesAsPanelsAction() {
    record("ImportImagesAsPanels");
    importImagesAsPanels();
}

void QWorkspaceFileMenu::setFileImportAudioClipAction() {
    record("ImportAudioClip");
    importAudioFiles();
}

void QWorkspaceFileMenu::setFileImportFinalCutXMLSequenceAction() {
    record("ImportFinalCutXMLSequence");
    if (m_workspace) importFinalCut7XMLSequence(m_workspace, FinalCut7XMLPrompts::standard(m_workspace));
}

void QWorkspaceFileMenu::setFileImportFinalCutXMLTimingAction() {
    record("ImportFinalCutXMLTiming");
    if (m_workspace) importFinalCut7XMLTiming(m_workspace, FinalCut7XMLTimingPrompts::standard(m_workspace));
}

void QWorkspaceFileMenu::setFileImportFinalCutXMLAudioAction() {
    record("ImportFinalCutXMLAudio");
    if (m_workspace) importFinalCut7XMLAudio(m_workspace, FinalCut7XMLPrompts::standard(m_workspace));
}

void QWorkspaceFileMenu::setFileImportGeometryAction() {
    record("ImportGeometry");
    importGeometryFile();
}

void QWorkspaceFileMenu::setFileImportImageAsLayerAction() {
    record("ImportImageAsLayer");
    if (m_workspace) WorkspaceFileImports::importImageAsLayers(*m_workspace);
}

void QWorkspaceFileMenu::setFileImportPanelsAction() {
    record("ImportPanels");
    if (m_workspace) WorkspaceFileImports::importPanelFiles(*m_workspace);
}

void QWorkspaceFileMenu::setFileImportProjectPanelFilesAction() {
    record("ImportProjectPanelFiles");
    if (m_workspace) WorkspaceFileImports::importProjectPanels(*m_workspace);
}

void QWorkspaceFileMenu::setFileExportAction() {
    record("Export");
    if (m_workspace) m_workspace->exportPanels();
}

void QWorkspaceFileMenu::setFileExportImagePNGAction() {
    record("ExportImagePNG");
    if (QCustomApplication* app = QCustomApplication::instance()) app->exportPanelAsImage(PanelImageFormat::PNG, true);
}

void QWorkspaceFileMenu::setFileExportImageJPGAction() {
    record("ExportImageJPG");
    if (QCustomApplication* app = QCustomApplication::instance()) app->exportPanelAsImage(PanelImageFormat::JPEG, true);
}

void QWorkspaceFileMenu::setFileExportImagePSDAction() {
    record("ExportImagePSD");
    if (QCustomApplication* app = QCustomApplication::instance()) app->exportPanelAsImage(PanelImageFormat::PSD, true);
}

void QWorkspaceFileMenu::setRunPythonScriptAction() {
    QSettings settings;
    const QString key = QStringLiteral("UI/FileDialogPaths/runPythonScript");
    const std::string start = settings.value(key, QCustomApplication::documentsPath()).toString().toStdString();
    auto access = programFileAccess();
    std::string path;
    if (!access ||
        !access->openFile(start, path, "py", tr("Python Script").toStdString(),
                          tr("Open Python Script:").toStdString()) ||
        path.empty())
        return;
    const size_t slash = path.find_last_of("/\\");
    settings.setValue(key,
                      QString::fromStdString(slash == std::string::npos ? std::string() : path.substr(0, slash + 1)));
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    QTextStream stream(&file);
    const std::string script = stream.readAll().toStdString();
    if (runPythonScript) {
        runPythonScript(script);
        reportScriptRun();
        return;
    }
    QCustomApplication* app = QCustomApplication::instance();
    std::shared_ptr<ScriptBaseInterpreter> interpreter = scriptInterpreter ? scriptInterpreter()
                                                         : app             ? app->interpreter()
                                                                           : nullptr;
    if (!interpreter) return;
    if (!m_scriptRunner) {
        m_scriptRunner = std::make_unique<ScriptRunner>();
        connect(m_scriptRunner.get(), &ScriptRunner::finished, this, [this](bool) { reportScriptRun(); });
    }
    if (m_scriptRunner->isRunning()) {
        if (m_workspace)
            m_workspace->showMessage(1, tr("Run Python Script").toStdString(),
                                     tr("The script run before this one has not ended yet.").toStdString());
        return;
    }
    m_scriptRunner->start(interpreter, script);
}

void QWorkspaceFileMenu::reportScriptRun() {
    if (!m_workspace) return;
    m_workspace->showMessage(0, tr("Run Python Script").toStdString(),
                             tr("Python Script Execution Complete.\n\nCheck "
                                "the 'Script Editor' Palette for error "
                                "and output messages.\n")
                                 .toStdString());
}
