#pragma once
#include "UI/Workspaces/QWorkspaceMenu.h"
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class QAction;
class ScriptBaseInterpreter;
class ScriptRunner;

// The File menu: new, open, recent, close and save of the document (a
// project, or single images in the image product), import and export,
// running a Python script file, and leaving the program. Entries that need
// a project or panel are greyed only while the menu is open; once it closes
// their shortcuts reach the slots, and the operations cope with what is
// missing.
class QWorkspaceFileMenu : public QWorkspaceMenu {
    Q_OBJECT
public:
    QWorkspaceFileMenu(QWidget* parent, QWorkspaceWidget* workspace);
    ~QWorkspaceFileMenu() override;

    QMenu* openRecentMenu() const { return m_openRecentMenu; }
    QMenu* importMenu() const { return m_importMenu; }

    // Hands a script's whole text to the Python plug-in's interpreter and
    // returns once it ran; false when no interpreter is loaded. Unset until
    // the plug-in is wired, which ends the action quietly.
    std::function<bool(const std::string& script)> runPythonScript;
    // Without that hook: the interpreter the script goes to (the
    // application's when unset). The script runs on a thread of its own, so
    // the window goes on meanwhile; a failed script is reported with the
    // last line of its error instead of the completion box.
    std::function<std::shared_ptr<ScriptBaseInterpreter>()> scriptInterpreter;

public slots:
    void updateMenuShow();
    void updateMenuHide();

    void setFileNewProjectAction();
    void setFileNewImageAction();
    void setFileOpenProjectAction();
    void setFileOpenImageAction();
    void setFileOpenRecentAction();
    void setFileClearOpenRecentAction();
    void setFileCloseAction();
    void setFileCloseImageAction();
    void setFileCloseAllImagesAction();
    void setFileSaveAllAction();
    void setFileSaveAllAsAction();
    void setFileSavePanelAction();
    void setFileSaveProjectAction();
    void setFileSaveImageAction();
    void setFileSaveImageAsAction();
    void setFileRevertImageAction();
    void setFileImportImagesAsPanelsAction();
    void setFileImportAudioClipAction();
    void setFileImportFinalCutXMLSequenceAction();
    void setFileImportFinalCutXMLAudioAction();
    void setFileImportFinalCutXMLTimingAction();
    void setFileImportGeometryAction();
    void setFileImportImageAsLayerAction();
    void setFileImportPanelsAction();
    void setFileImportProjectPanelFilesAction();
    void setFileExportAction();
    void setFileExportImagePNGAction();
    void setFileExportImageJPGAction();
    void setFileExportImagePSDAction();
    void setRunPythonScriptAction();
    // Development entries: the current panel's stage as an engine scene
    // dump, and such a dump added to the current panel's stage.
    void setFileExportLumenbaseSceneAction();
    void setFileImportLumenbaseSceneAction();

private:
    using Slot = void (QWorkspaceFileMenu::*)();
    QAction* addEntry(QMenu* menu, const char* text, Slot slot, const QKeySequence& shortcut = {});
    // Every kept entry, for the enable rules: null where not created.
    std::vector<QAction*> keptEntries() const;
    void rebuildOpenRecent();
    // The box that ends Run Python Script, whether or not the script failed:
    // its errors are in the Script Editor palette.
    void reportScriptRun();

    // Runs the scripts of Run Python Script beside the window.
    std::unique_ptr<ScriptRunner> m_scriptRunner;
    bool m_imageProduct;
    bool m_development;
    QMenu* m_openRecentMenu = nullptr;
    QMenu* m_importMenu = nullptr;
    QMenu* m_exportMenu = nullptr;

    // Quillmere
    QAction* m_closeProject = nullptr;
    QAction* m_saveAll = nullptr;
    QAction* m_saveAllAs = nullptr;
    QAction* m_savePanel = nullptr;
    QAction* m_saveProject = nullptr;
    QAction* m_export = nullptr;
    // Daubmere
    QAction* m_closeImage = nullptr;
    QAction* m_closeAllImages = nullptr;
    QAction* m_saveImage = nullptr;
    QAction* m_saveImageAs = nullptr;
    QAction* m_revertImage = nullptr;
    QAction* m_exportPSD = nullptr;
    QAction* m_exportPNG = nullptr;
    QAction* m_exportJPG = nullptr;
    // Both
    QAction* m_exportSceneDump = nullptr;
    QAction* m_importXMLTrack = nullptr;
    QAction* m_importXMLTiming = nullptr;
    QAction* m_importXMLAudio = nullptr;
    QAction* m_importProjectPanels = nullptr;
    QAction* m_importPanels = nullptr;
    QAction* m_importImagesAsPanels = nullptr;
    QAction* m_importImagesAsLayers = nullptr;
    QAction* m_importGeometry = nullptr;
    QAction* m_importAudioClip = nullptr;
    QAction* m_importSceneDump = nullptr;
    // Entries of subsystems not built yet: present, greyed at all times.
    std::vector<QAction*> m_unbuilt;
};
