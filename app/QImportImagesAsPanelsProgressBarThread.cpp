/*
 * Turns a list of files into panels, choosing for each path by its extension between loading a
 * panel file and importing an image into a new panel. Both ways return an Outcome that tells exec
 * whether to advance the progress, pass on to the next file or end the run. Changes to the
 * project's panel list are handed to the GUI thread through the workspace's semaphore, while the
 * worker waits. The panels made so far are kept in m_createdPanels, whose last entry also fixes
 * where the next image goes.
 */
#include "QImportImagesAsPanelsProgressBarThread.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "Canvas.h"
#include "Guid.h"
#include "ImportImageCommands.h"
#include "Layer.h"
#include "Panel.h"
#include "PanelImport.h"
#include "ProgressWorkspace.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include <QSemaphore>
#include <cctype>

// Gives "png" for "art/Shot.PNG", and an empty string when there is no dot or nothing follows it.
// The cast matters because tolower is undefined for negative char values, which bytes outside
// ASCII can be.
std::string lowerCaseExtension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos) return std::string();
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Cuts at the last slash, backslash or drive colon and then drops only the last extension:
// "C:\art\shot.01.png" becomes "shot.01".
std::string pathBaseName(const std::string& path) {
    const size_t cut = path.find_last_of("/\\:");
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

namespace {

Application* app() { return Application::current(); }
bool paintProduct() { return app() && app()->product() == ApplicationProduct::Daubmere; }

} // namespace

QImportImagesAsPanelsProgressBarThread::QImportImagesAsPanelsProgressBarThread(
    ProgressWorkspace* workspace, const std::vector<std::string>& filePaths)
    : m_workspace(workspace), m_filePaths(filePaths) {}

QImportImagesAsPanelsProgressBarThread::~QImportImagesAsPanelsProgressBarThread() = default;

void QImportImagesAsPanelsProgressBarThread::exec() {
    Project* project = app() ? app()->project() : nullptr;
    // The import methods dereference the application, project and manager unchecked and rely on
    // this test.
    if (!project || !app()->projectPanelManager() || m_filePaths.empty()) return;
    // Validation is on unless preferences exist and turn it off.
    const bool validate = !app()->preferences() || app()->preferences()->validateSavedFiles();
    const float step = 100.0f / float(m_filePaths.size());
    int counter = 0;
    // Every loader's and saver's text of the run; a failure reports all of
    // it so far.
    std::string errors;
    for (const std::string& path : m_filePaths) {
        // A file that is already open keeps this value: it gets a message but still moves the
        // progress, and the run isn't marked as failed.
        Outcome outcome = Outcome::Counted;
        bool alreadyOpen = false;
        if (paintProduct())
            for (const std::shared_ptr<Panel>& panel : project->panels())
                alreadyOpen = alreadyOpen || (panel && panel->currentFilePath() == path);
        if (alreadyOpen) {
            appendError(tr("Image Already Open '").toStdString() + path + "'.\n");
        } else {
            const std::string ext = lowerCaseExtension(path);
            outcome = ext == "qmn" || ext == "qmc" ? importPanelFile(path, validate, errors)
                                                   : importImage(path, validate, errors);
        }
        if (outcome == Outcome::Stop) return;
        if (outcome == Outcome::Skipped) continue;
        // Four files give steps of 25. If the second is skipped, the third reports 50 and the
        // fourth 75, since only counted files raise the counter.
        emit updateProgress(int(float(++counter) * step));
    }
}

QImportImagesAsPanelsProgressBarThread::Outcome
QImportImagesAsPanelsProgressBarThread::importImage(const std::string& path, bool validate, std::string& errors) {
    Project& project = *app()->project();
    ProjectPanelManager& manager = *app()->projectPanelManager();
    QSemaphore& semaphore = m_workspace->mainThreadSemaphore();
    const bool paint = paintProduct();

    // New panels, their layers and the layer command belong to the GUI
    // thread: the panel list and the views that read it live there.
    // After the current panel, and each further one after the one before,
    // so the panels stand in the order of the files.
    const std::string after = m_createdPanels.empty() ? project.currentPanelUuid() : m_createdPanels.back()->uuid();
    std::shared_ptr<Panel> panel;
    bool projectChanged = false;
    runOnMainThread(semaphore, [&] {
        // Read before newPanel runs, so that taking the panel away again can also restore the
        // project's changed state.
        projectChanged = project.changedSinceSave();
        const std::string uuid = manager.newPanel(after, PanelIncrement::Panel, Guid::create(true), false);
        panel = uuid.empty() ? nullptr : project.panel(uuid);
    });
    if (!panel) {
        appendError(tr("No panel could be made for '").toStdString() + path + "'.\n");
        setSuccess(false);
        return Outcome::Skipped;
    }
    bool imported = false, received = false;
    runOnMainThread(semaphore, [&] {
        Canvas* canvas = panel->canvas(true);
        // Leaves imported and received false, so the new panel is deleted below.
        if (!canvas) return;
        const std::shared_ptr<Layer> stage = canvas->getStageLayer();
        // The uuids are gathered first so that the children aren't walked while layers are being
        // removed. The stage layer stays; the new panel's other top layers go, to leave only what
        // the file brings.
        std::vector<std::string> remove;
        if (std::shared_ptr<Layer>& root = canvas->getRootLayerGroup())
            for (const std::shared_ptr<Layer>& layer : root->children())
                if (layer && (!stage || layer->uuid() != stage->uuid())) remove.push_back(layer->uuid());
        for (const std::string& uuid : remove) canvas->removeLayer(uuid);
        canvas->updateLayersOrderFromHierarchy();
        canvas->setCurrentLayer(std::string(), true);

        std::unique_ptr<Command> command;
        if (lowerCaseExtension(path) == "psd")
            command = std::make_unique<NewLayersFromLayeredImageFileCommand>(panel->uuid(), path, !paint, paint, 0, 0,
                                                                             false, false);
        else
            command = std::make_unique<NewLayerFromImageFileCommand>(panel->uuid(), path, !paint, paint, 0, 0);
        command->exec();
        std::string messages;
        command->appendExecMessages(messages);
        // Appended whatever the result, so messages of an import that succeeded are reported too.
        appendError(messages);
        imported = command->execSucceeded();
        // Every top layer but the stage layer was removed before the command ran, so any other one
        // found now came from the file. This tells a damaged file that gave something from one
        // that gave nothing.
        if (std::shared_ptr<Layer>& root = canvas->getRootLayerGroup())
            for (const std::shared_ptr<Layer>& layer : root->children())
                received = received || (layer && (!stage || layer->uuid() != stage->uuid()));
        if (imported && canvas->layerCount() > 0) canvas->setCurrentLayer(canvas->getLayer(0), true);
    });
    if (!imported) {
        // A panel made for a file that gave nothing goes again, so that a
        // file that could not be read adds no empty panel; one that holds
        // what a damaged file gave stays.
        if (!received)
            runOnMainThread(semaphore, [&] {
                std::string ignored;
                manager.deletePanels({panel->uuid()}, ignored);
                project.setChangedSinceSave(projectChanged);
            });
        setSuccess(false);
        return Outcome::Skipped;
    }
    // The panel pointer is a local of this method; its address may be passed on because the
    // request waits for the receiver.
    mainThreadRequest(semaphore, QMetaMethod::fromSignal(&QImportImagesAsPanelsProgressBarThread::generatePanelPreview),
                      [&] { emit generatePanelPreview(&panel); });
    // Listed before the save, so a panel whose save fails stays in the project and the next image
    // still goes after it.
    m_createdPanels.push_back(panel);
    // Here nothing is written: the panel takes the source file's path and name and counts as
    // unchanged. Only the other branch saves it into the project.
    if (app()->product() != ApplicationProduct::Quillmere) {
        panel->setCurrentFilePath(path);
        panel->setName(pathBaseName(path));
        panel->setChangedSinceSave(false);
        return Outcome::Counted;
    }
    if (!manager.savePanel(panel, validate, true, errors)) {
        appendError(errors);
        setSuccess(false);
        return Outcome::Skipped;
    }
    return Outcome::Counted;
}

QImportImagesAsPanelsProgressBarThread::Outcome
QImportImagesAsPanelsProgressBarThread::importPanelFile(const std::string& path, bool validate, std::string& errors) {
    Project& project = *app()->project();
    ProjectPanelManager& manager = *app()->projectPanelManager();
    std::shared_ptr<Panel> panel = PanelImport::loadPanelFile(path, errors);
    if (!panel) {
        appendError(PanelImport::loadFailureHeading() + errors);
        setSuccess(false);
        return Outcome::Stop;
    }
    panel->setName(PanelImport::importedPanelName(project, path));
    // A fresh uuid before the panel joins the project lets the same file be imported twice without
    // two panels sharing one identity.
    panel->generateNewUuid();
    if (app()->product() != ApplicationProduct::Quillmere) {
        // Keeps the loaded file's path: nothing is written.
        if (!PanelImport::addAfterLastPanel(m_workspace->mainThreadSemaphore(), manager, project, panel))
            return Outcome::Stop;
        m_createdPanels.push_back(panel);
        panel->setCurrentFilePath(path);
        panel->setName(pathBaseName(path));
        panel->setChangedSinceSave(false);
        return Outcome::Counted;
    }
    // Cleared before adding and saving, as the panel would otherwise still carry the path of the
    // file it was loaded from.
    panel->setCurrentFilePath(std::string());
    if (!PanelImport::addAfterLastPanel(m_workspace->mainThreadSemaphore(), manager, project, panel)) {
        appendError("Panel \"" + path + "\" could not be added to the project.\n");
        setSuccess(false);
        return Outcome::Stop;
    }
    m_createdPanels.push_back(panel);
    // A failed save ends the whole run here, whereas for an image it only skips to the next file.
    // The panel stays in the project and in the list either way.
    if (!manager.savePanel(panel, validate, true, errors)) {
        appendError(errors);
        setSuccess(false);
        return Outcome::Stop;
    }
    return Outcome::Counted;
}
