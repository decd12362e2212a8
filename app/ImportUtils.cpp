/*
 * Brings files chosen by the user into the open project as panels, stage models or timeline clips.
 * The entry points check the application, workspace and project they need, open a file dialog in
 * the folder last used for that kind of file, remember the new folder and pass the choice on.
 * Audio is first copied among the project's assets and then placed by one compound command,
 * geometry goes through a single command, and images are loaded by a worker thread behind a
 * progress dialog. The paint product can start without a project, so one document shared by these
 * functions owns the project and manager made for it. That document has to be detached from the
 * application before its objects are destroyed.
 */
#include "ImportUtils.h"
#include "ImportGeometryCommand.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "ClipDataBase.h"
#include "ClipMediaSource.h"
#include "Command.h"
#include "Guid.h"
#include "Panel.h"
#include "PluginLoader.h"
#include "ProgressWorkspace.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "ProjectSettings.h"
#include "QFileAccessUtils.h"
#include "QImportImagesAsPanelsProgressBarThread.h"
#include "QProgressBarDialog.h"
#include "QuillCoreFileSystem.h"
#include "Track.h"
#include "TrackClipCommands.h"
#include "Workspace.h"
#include "WorkspaceWidget.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSettings>
#include <QWidget>
#include <deque>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// Free functions have no QObject::tr, so every text here is looked up under the fixed context
// "ImportUtils". Translations must be filed under that name to be found.
QString tr(const char* text) { return QCoreApplication::translate("ImportUtils", text); }

std::string documentsFolder() { return (QDir::homePath() + "/Documents").toStdString(); }

bool existsOnDisk(const std::string& path) { return QuillCoreFileSystem::exists(path); }

// Copies beside the destination and moves the copy into place, so a failed
// copy never costs the asset already there; copying a file onto itself
// leaves it alone.
bool copyOver(const std::string& source, const std::string& destination) {
    namespace fs = std::filesystem;
    // The error_code overloads report a disk failure through ec, where the plain ones would throw.
    std::error_code ec;
    if (fs::exists(destination, ec) && fs::equivalent(source, destination, ec)) return true;
    // The copy sits in the destination's own folder, so the later rename stays on one file system
    // and needs no second copy.
    const std::string part = destination + ".part";
    // Held until return, so the remove, copy and rename below run as one step for all code that
    // takes this mutex.
    G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
    // Clears a partial copy that an interrupted run may have left.
    fs::remove(part, ec);
    if (!fs::copy_file(source, part, fs::copy_options::overwrite_existing, ec)) {
        fs::remove(part, ec);
        return false;
    }
    // The old asset is replaced only now, when the whole copy is on disk.
    fs::rename(part, destination, ec);
    if (ec) fs::remove(part, ec);
    return !ec;
}

} // namespace

// The fallback is only the default handed to QSettings and is not stored; a key gets its value
// from rememberFolder.
std::string startFolder(const char* key, const std::string& fallback) {
    return QSettings()
        .value(QStringLiteral("UI/FileDialogPaths/") + key,
               QString::fromStdString(fallback.empty() ? documentsFolder() : fallback))
        .toString()
        .toStdString();
}

// Drops the file name, so "/data/in/a.wav" is stored as "/data/in/".
void rememberFolder(const char* key, const std::string& file) {
    QSettings().setValue(QStringLiteral("UI/FileDialogPaths/") + key,
                         QFileInfo(QString::fromStdString(file)).absolutePath() + "/");
}

// Keys are lower-case extensions without the dot. The map is built on each call, so the
// descriptions follow the translation installed at that moment.
std::map<std::string, std::string> imageImportTypes() {
    return {{"bmp", tr("Bitmap Image").toStdString()},   {"dds", tr("DirectDraw Image").toStdString()},
            {"jpeg", tr("JPEG Image").toStdString()},    {"jpg", tr("JPEG Image").toStdString()},
            {"png", tr("PNG Image").toStdString()},      {"psd", tr("'Photo Editor' Layered Image").toStdString()},
            {"qmc", tr("Daubmere Image").toStdString()}, {"tga", tr("TARGA Image").toStdString()},
            {"tif", tr("TIFF Image").toStdString()},     {"tiff", tr("TIFF Image").toStdString()},
            {"webp", tr("WebP Image").toStdString()}};
}

// Containers such as mov, mp4 and mpg are offered beside the pure audio formats.
std::map<std::string, std::string> audioImportTypes() {
    return {{"aac", tr("Advanced Audio Coding").toStdString()},
            {"aif", tr("Audio Interchange Format").toStdString()},
            {"aiff", tr("Audio Interchange Format").toStdString()},
            {"flac", tr("Free Lossless Audio Codec").toStdString()},
            {"m4a", tr("MP4 Audio").toStdString()},
            {"mov", tr("Apple QuickTime").toStdString()},
            {"mp3", tr("MP3 'MPG Audio Layer III'").toStdString()},
            {"mp4", tr("MP4 Audio").toStdString()},
            {"mpc", tr("Musepack").toStdString()},
            {"mpg", tr("MPG Audio").toStdString()},
            {"qt", tr("Apple QuickTime").toStdString()},
            {"wav", tr("Waveform Audio Format").toStdString()}};
}

void importAudioFiles() {
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    // Checked before the dialog opens, so nobody picks a file that has no track to go to.
    if (!app || !app->workspace() || !project || project->tracks().empty()) return;
    std::string chosen;
    if (!programFileAccess()->openFile(startFolder("importAudio"), chosen, audioImportTypes(),
                                       tr("Select Audio to Import:").toStdString()))
        return;
    // Stored before the copy notice appears, so the folder is remembered even if the user then
    // declines the import.
    rememberFolder("importAudio", chosen);
    importAudioFile(chosen, 0, std::string());
}

// Looks for the two plug-in library files on each call and lets the overload below build the list
// from the result.
std::map<std::string, std::string> geometryImportTypes() {
    const auto present = [](const PluginLoader::PluginSymbols& p) {
        return QFileInfo::exists(QString::fromStdString(PluginLoader::libraryPath(p.name)));
    };
    return geometryImportTypes(present(PluginLoader::alembicExport), present(PluginLoader::usdExport));
}

// Depends on the two flags alone, so any combination can be listed whatever is installed.
std::map<std::string, std::string> geometryImportTypes(bool alembic, bool usd) {
    std::map<std::string, std::string> types;
    if (alembic) types["abc"] = tr("Alembic Cache").toStdString();
    if (usd) {
        types["usd"] = tr("Universal Scene Description").toStdString();
        types["usda"] = tr("Universal Scene Description ASCII").toStdString();
        types["usdc"] = tr("Universal Scene Description Binary").toStdString();
        types["usdz"] = tr("Universal Scene Description Compressed").toStdString();
    }
    // merge moves over only keys that are not there yet. None overlap here, so the result has 6
    // types without plug-ins and 11 with both.
    types.merge(std::map<std::string, std::string>{{"obj", tr("Wavefront Object").toStdString()},
                                                   {"3ds", tr("3D Studio Scene").toStdString()},
                                                   {"qme", tr("Quillmere Geomentry Cache").toStdString()},
                                                   {"duf", tr("DAZ Studio Scene").toStdString()},
                                                   {"dsf", tr("DAZ Studio Asset").toStdString()},
                                                   {"lbg", tr("Lumenbase Geomentry Cache").toStdString()}});
    return types;
}

void importGeometryFile() {
    Application* app = Application::current();
    if (!app || !app->workspace()) return;
    // Runs before the panel is looked up and the dialog opens, so pending tool edits are finished
    // even when the user cancels.
    app->workspace()->completeTools(true);
    Project* project = app->project();
    std::shared_ptr<Panel> panel = project ? project->currentPanel() : nullptr;
    if (!panel) return;
    std::string chosen;
    if (!programFileAccess()->openFile(startFolder("importGeometry"), chosen, geometryImportTypes(),
                                       tr("Open 3D Geometry File:").toStdString()) ||
        chosen.empty())
        return;
    rememberFolder("importGeometry", chosen);
    // The command gets the panel's uuid, not the pointer. The zero vector, identity matrix and (1,
    // 1, 1) place the model at the origin, unrotated and at its own size.
    app->workspace()->runCommand(
        std::make_shared<ImportGeometryCommand>(panel->uuid(), std::string(), chosen, G3D::Vector3(0, 0, 0),
                                                G3D::Matrix3::identity(), G3D::Vector3(1, 1, 1), true),
        std::string());
}

void importAudioFile(const std::string& filePath, int64_t startTime, const std::string& trackUuid) {
    Application* app = Application::current();
    Workspace* workspace = app ? app->workspace() : nullptr;
    Project* project = app ? app->project() : nullptr;
    if (!workspace || !project) return;
    const QString title = QGuiApplication::applicationDisplayName() + tr(": Import Audio File");
    // Any answer other than 1 ends the import before the disk is touched.
    if (workspace->showMessage(30, title.toStdString(),
                               tr("The Audio File will be copied to Current Project's Asset Folder.").toStdString()) !=
        1)
        return;
    // The assets path is taken relative to the folder of the project file. With a project in
    // "/work/a/", an assets path of "assets" and a source "/in/hit.wav", the copy becomes
    // "/work/a/assets/hit.wav".
    const QString projectFolder = QFileInfo(QString::fromStdString(project->currentFilePath())).absolutePath() + "/";
    const std::string name = QFileInfo(QString::fromStdString(filePath)).fileName().toStdString();
    const std::string destination = projectFolder.toStdString() + project->localAssetsFilePath() + "/" + name;
    std::error_code ec;
    // A folder that already exists is not an error here.
    std::filesystem::create_directories(std::filesystem::path(destination).parent_path(), ec);
    copyOver(filePath, destination);
    if (!existsOnDisk(destination)) return;
    // The clip refers to the "local" library and the bare file name, so the timeline does not
    // depend on the file the user picked.
    importTimelineAudioClip("local", name, startTime, trackUuid);
}

void importTimelineAudioClip(const std::string& libraryUuid, const std::string& fileName, int64_t startTime,
                             const std::string& trackUuid) {
    Application* app = Application::current();
    Workspace* workspace = app ? app->workspace() : nullptr;
    Project* project = app ? app->project() : nullptr;
    // A track is required even when trackUuid is given, because front() is called below in either
    // case.
    if (!workspace || !project || project->tracks().empty()) return;
    std::string folder, fullPath;
    app->getAssetFilePath(libraryUuid, fileName, folder, fullPath);
    if (fullPath.empty() || !existsOnDisk(fullPath)) return;
    const std::shared_ptr<Track> first = project->tracks().front();
    // An empty uuid selects the first track. It also decides below whether a clip is replaced.
    const std::string track = trackUuid.empty() ? first->uuid() : trackUuid;
    workspace->completeTools(true);

    // Order matters: the old clip leaves first, then the new one is imported, and only then can
    // the timing commands find it by its uuid.
    std::deque<std::shared_ptr<Command>> commands;
    // Takes away just the first clip, and only when no track was named; a named track keeps all
    // its clips.
    if (trackUuid.empty() && !first->clips().empty())
        commands.push_back(std::make_shared<RemoveClipTrackCommand>(first->clips().front()));
    int64_t duration = 1000000;
    // Both the media source and the clip data may be null, in which case the default length
    // stands.
    ClipMediaSource* media = ClipMediaSource::current();
    if (std::shared_ptr<ClipDataBase> clip = media ? media->createClipData(fullPath) : nullptr) {
        clip->loadClipInfo();
        // Media that cannot tell its length gets the same second as no media.
        if (clip->duration() > 0) duration = clip->duration();
    }
    // Chosen here rather than by the import command, so the timing commands can name the clip
    // before it exists.
    const std::string clipUuid = Guid::create(false);
    commands.push_back(std::make_shared<ImportClipTrackCommand>(libraryUuid, fileName, track, clipUuid));
    commands.push_back(std::make_shared<SetTimingClipCommand>(clipUuid, startTime, 0));
    // Sets the end from the start plus the length: a start of 2000000 and a length of 3500000 end
    // at 5500000, and a clip of unknown length would end at 3000000.
    commands.push_back(std::make_shared<SetTimingClipCommand>(clipUuid, startTime + duration, 2));
    workspace->runCommand(std::make_shared<CompoundCommand>(commands, "Import Timeline Audio Clip", false),
                          std::string());
}

namespace {

// The image document the paint product makes when images are opened with
// no project open; kept until it is replaced or removed again.
struct PaintDocument {
    std::unique_ptr<ProjectPanelManager> manager;
    std::unique_ptr<Project> project;
};
// Created empty on the first call and shared by all functions below, so there is at most one such
// document at a time.
PaintDocument& paintDocument() {
    static PaintDocument document;
    return document;
}

// Closes a document made here that ended up without panels.
void dropEmptyPaintDocument() {
    // Looks at the document's own project, not the application's, so a project opened elsewhere is
    // never closed from here.
    PaintDocument& document = paintDocument();
    if (document.project && document.project->panelCount() == 0) closePaintDocument();
}

} // namespace

void closePaintDocument() {
    PaintDocument& document = paintDocument();
    Application* app = Application::current();
    // Detaches only if this document is the one open; another project opened since then stays. It
    // must come before the resets, or the application would keep pointers to destroyed objects.
    if (app && document.project && app->project() == document.project.get()) app->setProjectPanelManager(nullptr, true);
    // The manager was built on the project's raw pointer, so it goes first. With no document both
    // resets do nothing, and a repeated call is harmless.
    document.manager.reset();
    document.project.reset();
}

void importImagesAsPanels() {
    Application* app = Application::current();
    Workspace* workspace = app ? app->workspace() : nullptr;
    ProgressWorkspace* progress = ProgressWorkspace::current();
    if (!workspace || !progress) return;
    const bool paint = app->product() == ApplicationProduct::Daubmere;
    if (!app->project()) {
        // Outside the paint product images need a project that is already open.
        if (!paint) return;
        PaintDocument& document = paintDocument();
        // A document from an earlier import may still be held. The application lets go first, then
        // the manager is destroyed, and the assignment below frees the old project last.
        app->setProjectPanelManager(nullptr, true);
        document.manager.reset();
        document.project = std::make_unique<Project>(1920, 1080);
        document.project->settings()->setShowActionSafeRegion(false);
        document.manager = std::make_unique<ProjectPanelManager>(workspace, document.project.get());
        // The panel limit is set before the application receives the manager.
        if (const ApplicationPreferences* preferences = app->preferences())
            document.manager->setMaximumLoadedPanels(preferences->maximumOpenPanels());
        app->setProjectPanelManager(document.manager.get(), true);
    }
    Project* project = app->project();
    workspace->completeTools(true);

    std::vector<std::string> chosen;
    if (!programFileAccess()->openFiles(startFolder("importImageAsPanel"), chosen, imageImportTypes(),
                                        tr("Open Image Files:").toStdString())) {
        // On cancel, a document just made for this import has no panels and is closed again; one
        // with panels stays.
        dropEmptyPaintDocument();
        return;
    }
    rememberFolder("importImageAsPanel", chosen.front());
    const QString label = app->product() != ApplicationProduct::Quillmere ? tr("Loading Image Files...")
                                                                          : tr("Import Images as Panels...");
    QImportImagesAsPanelsProgressBarThread thread(progress, chosen);
    // The worker waits in each emit until the slot has run in the receiver's thread, so the
    // pointer it passes stays valid meanwhile. The receiver must live in another thread whose
    // event loop is running, or the worker would wait forever.
    QObject::connect(
        &thread, &QImportImagesAsPanelsProgressBarThread::generatePanelPreview, progress->requestReceiver(),
        [progress](std::shared_ptr<Panel>* panel) { progress->generatePanelPreviewSlot(panel); },
        Qt::BlockingQueuedConnection);
    {
        // The braces end the dialog before the thread's results are read below.
        QWidget* window = workspace->qWidget() ? workspace->qWidget()->window() : nullptr;
        QProgressBarDialog dialog(window, &thread, label);
        dialog.execDelayed(100);
    }
    if (!thread.createdPanels().empty()) {
        // However many panels were made, the first one becomes current, in the project and in the
        // workspace widget.
        const std::shared_ptr<Panel> first = thread.createdPanels().front();
        project->setCurrentPanelUuid(first->uuid(), true, true);
        if (WorkspaceWidget* widget = WorkspaceWidget::current()) widget->setPanel(first, true, false, false, false);
    }
    thread.showErrors(tr("The Following issues occurred during Importing:"));
    // Dropping the document may destroy the project, so from here on the local pointer is not used
    // and the refresh goes through the application.
    if (paint && project->panelCount() == 0)
        dropEmptyPaintDocument();
    else
        project->setChangedSinceSave(true);
    app->updateProject();
    app->updateAssets();
}
