#pragma once
#include "UI/Workspaces/QWorkspaceWidget.h"
#include <QDialog>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Panel;
class QComboBox;
class QStageAcrossPanelsProgressBarThread;

// What the tween and track dialogs share.
namespace stageacross {

QString productName();
// The labels of the objects every panel with a stage holds, one per label
// path, in path order.
std::vector<std::string> commonObjectLabels(const std::deque<std::shared_ptr<Panel>>& panels);
// Fills the combo with the labels without its signals, then makes `index`
// current with them, so its slot runs once for the opening state.
void fill(QComboBox* combo, const std::vector<std::string>& labels, int index);

// The question before a run; true on "Continue".
bool confirm(QWorkspaceWidget* workspace, const QString& title, const QString& text);
// Runs the thread under a progress dialog of the main window, then: a
// refusal is shown and nothing else happens; otherwise the run's save
// errors follow under `errorHeading`. The panels are changed and saved
// outside the history. True when panels changed.
bool runAcrossPanels(QWorkspaceWidget* workspace, QStageAcrossPanelsProgressBarThread& thread,
                     const QString& progressLabel, const QString& errorHeading, const QString& refusalTitle);

// What a run's boxes and progress say.
struct RunTexts {
    QString questionTitle; // after the product name
    QString question;      // %1: the panels less `keptPanels`
    int keptPanels;        // the key poses the question does not count
    QString progress;
    QString errorHeading;
    QString refusalTitle; // after the product name
};
// A dialog's run: the question first when `ask`, then the thread, given
// the object and the panels, runs as runAcrossPanels says.
bool askAndRun(QWorkspaceWidget* workspace, bool ask, const RunTexts& texts,
               QStageAcrossPanelsProgressBarThread& thread, const std::string& objectLabel,
               const std::deque<std::shared_ptr<Panel>>& panels);

// The menu's checks: the stage view with a stage, and at least `least`
// selected panels that exist (else an "Error" box with `tooFew`).
bool mayOpen(QWorkspaceWidget* workspace, int least, const QString& tooFew);
// Title, title bar with only a close button, the application's style and
// an empty style sheet.
void dress(QDialog& dialog, const QString& subject);

// A dialog's menu action: the checks, `opening`, the dialog on the
// workspace's project, shown by `run` (or for real), then `act` with the
// question when it was accepted.
template <class Dialog>
bool openAndRun(QWorkspaceWidget* workspace, int least, const QString& tooFew, const QString& subject,
                const std::function<void()>& opening, const std::function<bool(Dialog&)>& run,
                bool (Dialog::*act)(QWorkspaceWidget*, bool)) {
    if (!mayOpen(workspace, least, tooFew)) return false;
    if (opening) opening();
    Dialog dialog(workspace->projectInUse(), workspace->panelManagerInUse());
    dress(dialog, subject);
    const bool accepted = run ? run(dialog) : dialog.exec() == QDialog::Accepted;
    return accepted && (dialog.*act)(workspace, true);
}

// Sets the Stage menu's tween and track hook (workspace, track = false for
// the tween): the menu's event is recorded once the checks let the dialog
// open.
void installTweenTrackHook(std::function<void(QWorkspaceWidget*, bool)>& hook);

} // namespace stageacross
