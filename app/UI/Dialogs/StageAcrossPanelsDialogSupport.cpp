/*
 * Takes a tween or track run from its menu checks to its result: whether the dialog may open, its
 * look and object list, the question, then the work on a thread under a progress dialog. askAndRun
 * asks and fills the thread's inputs; runAcrossPanels wires the thread to the workspace widget and
 * reads the outcome back from the same thread object, which the caller owns. It all belongs on the
 * GUI thread, since it opens boxes and dialogs.
 */
#include "UI/Dialogs/StageAcrossPanelsDialogSupport.h"
#include "Panel.h"
#include "Project.h"
#include "QCustomApplication.h"
#include "QProgressBarDialog.h"
#include "QStageAcrossPanelsProgressBarThread.h"
#include "StageTweenTrackRules.h"
#include "UI/Dialogs/QStageObjectTrackDialog.h"
#include "UI/Dialogs/QStageObjectTweenDialog.h"
#include "UI/Workspaces/QWorkspaceMenu.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceMessage.h"
#include <QApplication>
#include <algorithm>
#include <QComboBox>
#include <QDialog>
#include <QSignalBlocker>

namespace stageacross {

QString productName() {
    QCustomApplication* app = QCustomApplication::instance();
    return app ? app->productName() : QString::fromStdString(QWorkspaceWidget::productName());
}

std::vector<std::string> commonObjectLabels(const std::deque<std::shared_ptr<Panel>>& panels) {
    std::vector<Stage*> stages;
    stages.reserve(panels.size());
    // A missing panel goes in as a null stage, so the list keeps one entry per panel.
    for (const auto& panel : panels) stages.push_back(panel ? panel->stage(true) : nullptr);
    std::vector<std::string> labels;
    for (const std::string& path : StageTweenTrackRules::commonLabelPaths(stages))
        labels.push_back(StageTweenTrackRules::labelOfPath(path));
    return labels;
}

void fill(QComboBox* combo, const std::vector<std::string>& labels, int index) {
    {
        const QSignalBlocker block(combo);
        combo->clear();
        for (const std::string& label : labels) combo->addItem(QString::fromStdString(label));
        // Adding the first item to an empty combo selects it. Without this reset, asking for index
        // 0 below would be no change, and the slot would not run.
        combo->setCurrentIndex(-1);
    }
    combo->setCurrentIndex(labels.empty() ? -1 : index);
}

bool confirm(QWorkspaceWidget* workspace, const QString& title, const QString& text) {
    if (!workspace) return false;
    WorkspaceMessage box;
    box.icon = WorkspaceMessage::Icon::Question;
    box.title = title;
    box.text = text;
    box.informative = QObject::tr("These actions are not undoable.\n");
    // The 1 links Continue, the default button and the result tested below; any other result
    // counts as no.
    box.buttons = {{WorkspaceMessage::Standard::Cancel, {}, WorkspaceMessage::Role::Reject, 0},
                   {WorkspaceMessage::Standard::None, QObject::tr("Continue"), WorkspaceMessage::Role::Yes, 1}};
    box.defaultButton = 1;
    return workspace->messagePresenter().show(box) == 1;
}

bool runAcrossPanels(QWorkspaceWidget* workspace, QStageAcrossPanelsProgressBarThread& thread,
                     const QString& progressLabel, const QString& errorHeading, const QString& refusalTitle) {
    if (!workspace) return false;
    thread.workspace = workspace;
    // Blocking queued: the thread waits at each emit until the slot has run on the workspace's
    // thread. That thread must therefore be handling events, as it does inside the progress
    // dialog, and the thread must not emit from it, or both would hang.
    QObject::connect(&thread, &QStageAcrossPanelsProgressBarThread::generatePanelPreview, workspace,
                     &QWorkspaceWidget::generatePanelPreviewSlot, Qt::BlockingQueuedConnection);
    QObject::connect(&thread, &QStageAcrossPanelsProgressBarThread::generateLayerPreview, workspace,
                     &QWorkspaceWidget::generateLayerPreviewSlot, Qt::BlockingQueuedConnection);
    QObject::connect(&thread, &QStageAcrossPanelsProgressBarThread::generatePanelStageLayer, workspace,
                     &QWorkspaceWidget::generatePanelStageLayerSlot, Qt::BlockingQueuedConnection);
    {
        QCustomApplication* app = QCustomApplication::instance();
        QWidget* parent = app && app->workspaceWindow() ? app->workspaceWindow() : workspace->contentWidget();
        QProgressBarDialog dialog(parent, &thread, progressLabel);
        dialog.execDelayed(100);
    }
    // Read only after the braces above have destroyed the progress dialog, so no box opens on top
    // of it.
    if (!thread.refusal.isEmpty()) {
        workspace->messagePresenter().show(
            workspaceNotice(WorkspaceMessage::Icon::Critical, productName() + refusalTitle, thread.refusal));
        workspace->refresh();
        return false;
    }
    thread.showErrors(errorHeading);
    workspace->refresh();
    return !thread.applied.empty();
}

bool askAndRun(QWorkspaceWidget* workspace, bool ask, const RunTexts& texts,
               QStageAcrossPanelsProgressBarThread& thread, const std::string& objectLabel,
               const std::deque<std::shared_ptr<Panel>>& panels) {
    // The size is cast to int first, as an unsigned subtraction would wrap below zero. Five panels
    // with two kept ask about 3; one panel with two kept asks about 0. The thread still gets the
    // full list.
    const int changing = std::max(0, int(panels.size()) - texts.keptPanels);
    if (ask && !confirm(workspace, productName() + texts.questionTitle, texts.question.arg(changing))) return false;
    thread.objectLabel = objectLabel;
    thread.targetPanels = panels;
    return runAcrossPanels(workspace, thread, texts.progress, texts.errorHeading, texts.refusalTitle);
}

bool mayOpen(QWorkspaceWidget* workspace, int least, const QString& tooFew) {
    // A wrong view or a missing stage is refused silently; only too small a selection gets a box.
    if (!workspace || workspace->viewportMode() != 2 || !workspace->stage()) return false;
    const auto panels = selectedStagePanels(workspace->projectInUse(), nullptr, false);
    if (int(panels.size()) >= least) return true;
    workspace->messagePresenter().show(workspaceNotice(WorkspaceMessage::Icon::Critical, QObject::tr("Error"), tooFew));
    return false;
}

void dress(QDialog& dialog, const QString& subject) {
    dialog.setWindowTitle(productName() + subject);
    // CustomizeWindowHint drops the default title bar buttons, leaving those listed. Changing
    // flags hides a visible window, so this comes before the dialog is shown.
    dialog.setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setStyle(QApplication::style());
    dialog.setStyleSheet(QString());
}

void installTweenTrackHook(std::function<void(QWorkspaceWidget*, bool)>& hook) {
    hook = [](QWorkspaceWidget* workspace, bool track) {
        // Copies `track`, so the callback does not depend on the hook's own arguments.
        const auto opening = [track] {
            QWorkspaceMenu::recordEvent("MenuStage", "StageObject", track ? "Track" : "Tween");
        };
        if (track)
            trackStageObject(workspace, opening);
        else
            tweenStageObject(workspace, opening);
    };
}

} // namespace stageacross
