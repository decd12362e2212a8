/*
 * Applies planned stage poses to several panels, in two phases. exec first has plan work out every
 * pose, and a refusal text from it ends the run before any panel is touched. Then each planned
 * item is posed on the main thread, its stage layer is requested through a signal, and its panel
 * is saved. The functions before exec load a stage and word the refusals; the results are left in
 * refusal and applied.
 */
#include "QStageAcrossPanelsProgressBarThread.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "Canvas.h"
#include "FileAccessUtils.h"
#include "Panel.h"
#include "ProgressWorkspace.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QFileAccessUtils.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageCommand.h"
#include "StageEntry.h"
#include "UI/Workspaces/StageLayerRules.h"
#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <ostream>

using StageTweenTrackRules::Refusal;

QStageAcrossPanelsProgressBarThread::QStageAcrossPanelsProgressBarThread() = default;

QStageAcrossPanelsProgressBarThread::~QStageAcrossPanelsProgressBarThread() = default;

Stage* QStageAcrossPanelsProgressBarThread::loadedStage(const std::shared_ptr<Panel>& panel) {
    if (!panel) return nullptr;
    Application* app = Application::current();
    if (ProjectPanelManager* manager = app ? app->projectPanelManager() : nullptr) {
        // The load error is dropped on purpose: a caller learns of a failure only through what
        // stage(true) returns, so it has to check for null.
        std::string ignored;
        manager->loadPanel(panel->uuid(), false, true, ignored);
    }
    return panel->stage(true);
}

QString QStageAcrossPanelsProgressBarThread::panelName(const std::shared_ptr<Panel>& panel) {
    return panel ? QString::fromStdString(panel->name()) : QString();
}

QString QStageAcrossPanelsProgressBarThread::noStage(const std::shared_ptr<Panel>& panel) {
    return tr("Panel \"%1\" has no stage, so no panel was changed.\nGive the panel a stage or leave it out of the "
              "selection, and try again.")
        .arg(panelName(panel));
}

QString QStageAcrossPanelsProgressBarThread::noObject(const std::shared_ptr<Panel>& panel, const std::string& label) {
    // Both texts go into one arg call, which fills the places in a single pass. With two chained
    // calls a panel named "A%2" would have its own "%2" replaced by the label.
    return tr("Panel \"%1\" has no stage object labelled \"%2\", so no panel was changed.\nGive the object that "
              "label in every selected panel, or leave the panel out of the selection, and try again.")
        .arg(panelName(panel), QString::fromStdString(label));
}

QString QStageAcrossPanelsProgressBarThread::refused(Refusal why, const std::shared_ptr<Panel>& panel,
                                                     const std::string& object, const std::string& target) {
    const QString name = panelName(panel), o = QString::fromStdString(object), t = QString::fromStdString(target);
    // Shared ending of the reasons below, which return from inside the switch.
    const QString tail = tr(" No panel was changed.");
    switch (why) {
        case Refusal::NoDirection:
            return tr("In panel \"%1\" \"%2\" stands where \"%3\" stands (there or in the first panel), so there is "
                      "no direction to turn it to.\nMove one of them apart and try again.")
                       .arg(name, o, t) +
                   tail;
        case Refusal::ViewAlongUp:
            return tr("In panel \"%1\" \"%2\" would look straight up or down, so its roll cannot be removed.\nUntick "
                      "\"Ignore/Remove Roll\" or turn it and try again.")
                       .arg(name, o) +
                   tail;
        case Refusal::AimAtItself:
            return tr("In panel \"%1\" the camera \"%2\" would stand on its look-at point, so it cannot be aimed.\n"
                      "Move the look-at point or choose \"Default\" rotation and try again.")
                       .arg(name, o) +
                   tail;
        case Refusal::Collapsed:
            return tr("In panel \"%1\" \"%2\" would lose an axis (a scale of zero).\nGive it a scale and try again.")
                       .arg(name, o) +
                   tail;
        // No refusal gives an empty string, the same value that exec reads as permission to go on.
        case Refusal::None: break;
    }
    return QString();
}

void QStageAcrossPanelsProgressBarThread::exec() {
    if (out) *out << execLogLine() << std::endl;
    refusal.clear();
    applied.clear();
    std::vector<Planned> planned;
    // Has to finish for all panels before the first change below, since the refusal texts promise
    // that no panel was changed.
    refusal = plan(planned);
    if (!refusal.isEmpty()) return;

    Application* app = Application::current();
    ProjectPanelManager* manager = app ? app->projectPanelManager() : nullptr;
    Project* project = app ? app->project() : nullptr;
    const ApplicationPreferences* prefs = app ? app->preferences() : nullptr;
    int count = 0;
    for (const std::shared_ptr<Panel>& panel : targetPanels) {
        if (!panel) continue;
        // All target panels are marked before the first pose is set, so a run that ends early
        // leaves the ones it did not reach marked as well.
        panel->setChangedSinceSave(true);
        ++count;
    }
    // Four panels give 25 percent each; without panels the share is 0 instead of a division by
    // zero.
    const float share = count ? 100.0f / float(count) : 0.0f;
    // Stands in when there is no workspace to supply a semaphore. It is local to exec, so no
    // request may use it after exec returns.
    QSemaphore own(1);
    QSemaphore& semaphore = workspace ? workspace->mainThreadSemaphore() : own;
    QCoreApplication* qapp = QCoreApplication::instance();
    int k = 0;
    for (Planned& item : planned) {
        std::string ignored;
        if (manager) manager->loadPanel(item.panel->uuid(), true, false, ignored);
        bool put = false;
        runOnMainThread(semaphore, [&] {
            // Counts poses set on a thread other than the application's; without an application
            // object there is nothing to compare with.
            if (qapp && QThread::currentThread() != qapp->thread()) ++appliedOffGuiThread;
            Stage* stage = item.panel->stage(true);
            // The entry is looked up again by uuid, as the plan holds no pointer that would have
            // to stay valid across loading. If it is gone, put stays false.
            std::shared_ptr<StageEntry> entry = stage ? StageCommand::findEntry(*stage, item.entryUuid) : nullptr;
            if (!entry) return;
            applyStagePose(*stage, *entry, item.after);
            put = true;
        });
        // Only poses that were really set are recorded, with the values before and after. An item
        // whose entry was missing still goes on to the layer request and the save.
        if (put) applied.push_back({item.panel->uuid(), item.entryUuid, item.before, item.after});
        Canvas* canvas = item.panel->canvas(true);
        // The layer stays null when the panel has no canvas, and the signal is emitted all the
        // same, so a receiver must check it.
        std::shared_ptr<Layer> layer = canvas ? canvas->getStageLayer() : nullptr;
        std::shared_ptr<Panel> panel = item.panel;
        // The signal carries the addresses of two locals that end with this pass of the loop. A
        // receiver that needs the panel or layer for longer must copy the shared pointers.
        mainThreadRequest(semaphore,
                          QMetaMethod::fromSignal(&QStageAcrossPanelsProgressBarThread::generatePanelStageLayer),
                          [&] { emit generatePanelStageLayer(&panel, &layer); });
        // Refused access (a packaged program's folder) ends the run here.
        std::shared_ptr<FileAccessUtils> access = programFileAccess();
        const std::string folder = projectFolder(project ? project->currentFilePath() : std::string());
        std::string accessText;
        // Without an access object there is no check. On a refusal the pose just set stays in the
        // panel and in applied, but its file is not written.
        if (access && !access->allowFolder(folder, accessText, false)) break;
        std::string saveError;
        // A missing manager counts as a failed save and gets the general text, since saveError is
        // then empty. The loop goes on, so one bad file does not stop the other panels.
        if (!manager || !manager->savePanel(panel, prefs && prefs->validateSavedFiles(), true, saveError)) {
            setSuccess(false);
            appendError(saveError.empty() ? "Panel \"" + panel->name() + "\" could not be saved.\n" : saveError);
        }
        // k counts the items before this one: with four panels and four items the values are 0,
        // 25, 50 and 75.
        setProgress(int(float(k) * share));
        ++k;
    }
}
