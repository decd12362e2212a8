// The stage side of the workspace: loading what a panel's stage needs to be
// drawn, checking its model files before it is shown, rendering stage layers
// again for a list of panels, and the current stage selection.
#include "Application.h"
#include "Canvas.h"
#include "G3D/FileSystem.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QGenerateStageLayerProgressBarThread.h"
#include "QLoadStageModelReferencesProgressBarThread.h"
#include "QProgressBarDialog.h"
#include "QStageGLWidget.h"
#include "QStageViewWidget.h"
#include "QWorkspaceWidget.h"
#include "QuillCoreFileSystem.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "StageEntryModel.h"
#include "StageContextScope.h"
#include "StageElementsUpdate.h"
#include "WorkspaceGL.h"
#include "WorkspaceMessage.h"
#include <QCoreApplication>
#include <QOpenGLContext>
#include <QWindow>

// Brings the panel's stage up to date before it is drawn, with the GL context bound to the primary
// stage window. StageElementsUpdate calls back with the models to load, and showProgress picks
// how: loadInParallel without a dialog, which is the way renderStageLayer takes, or a thread
// behind a progress dialog. Without a stage, a stage view or an application nothing happens, and
// the caller is not told.
void QWorkspaceWidget::updateStageElements(std::shared_ptr<Panel> panel, bool showProgress) {
    if (!panel) return;
    Stage* stage = panel->stage(true);
    if (!stage || !m_workspaceGL || !m_workspaceGL->stageViewWidget()) return;
    Application* app = Application::current();
    if (!app) return;
    QStageGLWidget* view = m_workspaceGL->stageViewWidget()->primaryGLWidget();
    // The stage's context stays current for the whole update.
    StageContextScope gl(m_workspaceGL->stageGLContext(), view);
    StageElementsUpdate::update(*stage, *this, *app, [&](StageElementsUpdate::Models& models) {
        if (!showProgress) {
            StageElementsUpdate::loadInParallel(*this, *app, models);
            return;
        }
        // The thread works on the list handed to this callback through a pointer, not on a copy,
        // so the list has to stay in place until the dialog is done.
        QLoadStageModelReferencesProgressBarThread thread(&models);
        QProgressBarDialog dialog(m_mainWindow, &thread, tr("Loading Stage Model References..."));
        dialog.execDelayed(100);
    });
}

// Loads a given list of models behind the same progress dialog, but binds no GL context of its
// own. An empty list returns before any dialog is built.
void QWorkspaceWidget::loadStageModels(std::vector<std::shared_ptr<StageEntryModel>>& models) {
    if (models.empty()) return;
    QLoadStageModelReferencesProgressBarThread thread(&models);
    QProgressBarDialog dialog(m_mainWindow, &thread, tr("Loading Stage Model References..."));
    dialog.execDelayed(100);
}

// True means the stage may be shown: either nothing was missing or the user chose to continue.
// switchWorkspaceUI gives up the layout switch on false, so this has to run before the old layout
// is saved and closed.
bool QWorkspaceWidget::checkStageAssets(std::shared_ptr<Panel> panel) {
    if (!panel) {
        present(workspaceNotice(WorkspaceMessage::Icon::Critical, tr("Error"), tr("Panel stage failed to load:\n")));
        return false;
    }
    std::string issues;
    Application* app = Application::current();
    // The panel is loaded first so that its stage entries can be walked below. Text the load
    // leaves in issues counts as a problem just like a missing file.
    if (ProjectPanelManager* manager = app ? app->projectPanelManager() : nullptr)
        manager->loadPanel(panel->uuid(), false, true, issues);
    if (Stage* stage = panel->stage(true)) {
        for (const auto& [uuid, entry] : stage->stageEntries()) {
            auto model = std::dynamic_pointer_cast<StageEntryModel>(entry);
            // Only model entries refer to a file on disk; cameras and other entries fail the cast
            // and are passed over.
            if (!model) continue;
            std::string library, filePath;
            getStageEntryModelReferenceFilePath(model, library, filePath);
            // An entry whose path comes back empty stays at false and is reported as missing
            // without a disk lookup.
            bool exists = false;
            if (!filePath.empty()) {
                // The file system lock covers a single lookup and is released at the end of this
                // block, so it is not held while the message box below waits for the user.
                G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
                exists = G3D::FileSystem::exists(filePath, false, false);
            }
            if (!exists) issues += "Stage Asset \"" + model->label() + "\" reference file can not be found.\n";
        }
    }
    if (issues.empty()) return true;

    const QString issueText = QString::fromStdString(issues);
    // Each missing file adds one newline, so three missing models give 3. Up to 19 lines are
    // listed in the box itself; from 20 on the box shows only the count and the list moves to the
    // detailed text, which keeps the box from outgrowing the screen.
    const int lines = int(issueText.count(QLatin1Char('\n')));
    WorkspaceMessage box;
    box.icon = WorkspaceMessage::Icon::Question;
    box.title = QString::fromStdString(productName()) + tr(": Stage Assets");
    if (lines >= 20) {
        box.text = tr("Panel stage has ") + QString::number(lines) +
                   tr(" missing file references.\nDo you wish to continue?\n");
        box.detailed = issueText;
    } else {
        box.text = tr("Panel stage has the following issues:");
        box.informative = issueText + tr("\n\nDo you wish to continue?\n");
    }
    // These values travel in the last field of each button and come back from present(), so the
    // switch below depends on them and not on the button order.
    enum { Cancel = 0, Manage = 1, Continue = 2 };
    box.buttons = {
        {WorkspaceMessage::Standard::None, tr("Cancel"), WorkspaceMessage::Role::Reject, Cancel},
        {WorkspaceMessage::Standard::None, tr("Manage Asset Libraries"), WorkspaceMessage::Role::Yes, Manage},
        {WorkspaceMessage::Standard::None, tr("Continue"), WorkspaceMessage::Role::Yes, Continue}};
    box.defaultButton = 0;
    switch (present(box)) {
        case Continue: return true;
        // The files are looked for again once the libraries were mended.
        case Manage: manageAssetLibraries(false); return checkStageAssets(panel);
        // Cancel and every other answer count as a refusal.
        default: return false;
    }
}

// Redraws the stage layers of many panels from a worker thread while a progress dialog runs here.
// Open tool work is completed first, even if the user then declines. The question is asked only
// when the panels will be saved.
void QWorkspaceWidget::generateStageLayers(const std::vector<std::shared_ptr<Panel>>& panels, bool savePanels) {
    completeTools(true);
    if (savePanels) {
        WorkspaceMessage box;
        box.icon = WorkspaceMessage::Icon::Question;
        box.title = QString::fromStdString(productName()) + ": Generate Stage Layer";
        box.text = QString::number(panels.size()) + " Panels will be permanently modified.\nDo you wish to continue.";
        box.informative = "These actions are not undoable.\n";
        box.buttons = {{WorkspaceMessage::Standard::Cancel, {}, WorkspaceMessage::Role::Reject, 0},
                       {WorkspaceMessage::Standard::None, "Continue", WorkspaceMessage::Role::Yes, 1}};
        box.defaultButton = 1;
        if (present(box) != 1) return;
    }
    QGenerateStageLayerProgressBarThread thread(this, panels, savePanels);
    // Blocking connections make the worker wait until the slot has returned, so the pointers it
    // passes stay valid meanwhile. The slots run from this thread's event loop, which the dialog
    // keeps turning; blocking this thread in another way while the worker waits would deadlock
    // both.
    connect(&thread, &QGenerateStageLayerProgressBarThread::generatePanelStageLayer, this,
            &QWorkspaceWidget::generatePanelStageLayerSlot, Qt::BlockingQueuedConnection);
    // The GL half of every other panel here, the rest on the thread's workers.
    connect(&thread, &QGenerateStageLayerProgressBarThread::renderPanelStageFrame, this,
            &QWorkspaceWidget::renderPanelStageFrameSlot, Qt::BlockingQueuedConnection);
    // The hook is set only where a stage view exists and the product has stages; otherwise it
    // stays empty.
    if (m_workspaceGL && m_workspaceGL->stageViewWidget() && !Application::currentIsImageProduct())
        thread.finishStageLayer =
            [gl = m_workspaceGL](const std::shared_ptr<Panel>& panel, const std::shared_ptr<Layer>& layer,
                                 StageLayerPixels::Frame& frame) { return gl->finishStageLayer(panel, layer, frame); };
    {
        // The inner scope destroys the dialog before the views refresh and a result box opens.
        QProgressBarDialog dialog(m_mainWindow, &thread, tr("Generating Stage Layers..."));
        dialog.execDelayed(100);
    }
    refresh();
    // A failed run shows an error, a successful run with text shows a warning, and a successful
    // run without text stays silent.
    if (!thread.success)
        present(workspaceNotice(WorkspaceMessage::Icon::Critical, "Error", thread.errorText));
    else if (!thread.errorText.isEmpty())
        present(workspaceNotice(WorkspaceMessage::Icon::Warning, "Warning", thread.errorText));
}

// The loaded check comes first, so the selection getters below see null for a panel whose stage is
// not loaded yet.
Stage* QWorkspaceWidget::stage() {
    if (!m_panel || !m_panel->stageLoaded()) return nullptr;
    return m_panel->stage(true);
}

// With several entries selected only the first counts. Null means no stage, no selection, or an
// identifier that matches nothing.
std::shared_ptr<StageEntry> QWorkspaceWidget::selectedStageEntry() {
    Stage* current = stage();
    if (!current || current->stageEntriesSelected().empty()) return nullptr;
    const std::string& uuid = current->stageEntriesSelected().front();
    auto it = current->stageEntries().find(uuid);
    if (it != current->stageEntries().end()) return it->second;
    // The stage's own cameras are looked up separately, as the selected identifier may belong to
    // one that is not among the stage entries. Cameras that are not set are skipped.
    for (const std::shared_ptr<StageEntryCamera>& camera :
         {current->panelCamera(), current->editCamera(), current->topCamera(), current->leftCamera(),
          current->frontCamera()})
        if (camera && camera->uuid() == uuid) return camera;
    return nullptr;
}

// The material selection is a single key, and an empty one means that nothing is selected.
std::shared_ptr<StageMaterial> QWorkspaceWidget::selectedStageMaterial() {
    Stage* current = stage();
    if (!current || current->stageMaterialSelected().empty()) return nullptr;
    return current->stageMaterial(current->stageMaterialSelected());
}
