/*
 * Asks for a new picture size and scales every panel of the project to it. Accepting the dialog
 * only closes it; the caller then runs resizePanels, which confirms, does the work on a thread
 * behind a progress dialog, updates the project's default canvas size and reports failures.
 */
#include "UI/Dialogs/QProjectPanelResizeDialog.h"
#include "Panel.h"
#include "Project.h"
#include "QProgressBarDialog.h"
#include "QResizePanelsProgressBarThread.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceMessage.h"
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

QProjectPanelResizeDialog::QProjectPanelResizeDialog(QWidget* parent, Project* project, QWorkspaceWidget* workspace)
    : QDialog(parent), m_project(project), m_workspace(workspace) {
    setObjectName("ProjectPanelResizeDialog");
    auto* form = new QFormLayout(this);
    m_width = new QSpinBox(this);
    m_width->setObjectName("widthSpinBox");
    m_height = new QSpinBox(this);
    m_height->setObjectName("heightSpinBox");
    for (QSpinBox* box : {m_width, m_height}) {
        // The range has to come before the values: a spin box starts with a maximum of 99, so a
        // width of 1920 would be cut to 99. A canvas size outside 16 to 16384 is shown clamped.
        box->setRange(16, 16384);
        box->setSuffix(tr(" px"));
    }
    if (m_project) {
        m_width->setValue(m_project->defaultCanvasWidth());
        m_height->setValue(m_project->defaultCanvasheight());
    }
    form->addRow(tr("Width:"), m_width);
    form->addRow(tr("Height:"), m_height);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("buttonBox");
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QProjectPanelResizeDialog::~QProjectPanelResizeDialog() = default;

// Also gives -1 when the project or workspace is null, so a caller can tell "not run" from a run
// that resized 0 panels.
int QProjectPanelResizeDialog::resizePanels() {
    if (!m_project || !m_workspace) return -1;
    const int width = m_width->value(), height = m_height->value();
    // This copy of the shared pointers keeps the panels alive for the whole run.
    const std::vector<std::shared_ptr<Panel>> panels = m_project->allPanels();
    WorkspaceMessage confirm;
    confirm.icon = WorkspaceMessage::Icon::Question;
    confirm.title = tr("Resize Panels:");
    confirm.text = tr("Every panel (%1) will be scaled to %2 x %3 pixels and saved.\n\nThis operation is not undoable.")
                       .arg(panels.size())
                       .arg(width)
                       .arg(height);
    confirm.buttons = {{WorkspaceMessage::Standard::Cancel, {}, WorkspaceMessage::Role::Reject, 0},
                       {WorkspaceMessage::Standard::None, tr("Continue"), WorkspaceMessage::Role::Yes, 1}};
    confirm.defaultButton = 1;
    // 1 is the number given to Continue above; every other answer ends here, before anything has
    // been changed.
    if (m_workspace->messagePresenter().show(confirm) != 1) return -1;

    m_workspace->completeTools(true);
    QResizePanelsProgressBarThread thread(panels, width, height);
    {
        // The block ends the progress dialog before the results are read and a message is shown.
        // The thread is declared outside it, so it outlives the dialog that points to it.
        QProgressBarDialog dialog(m_workspace, &thread, tr("Resize Panels..."));
        dialog.execDelayed(100);
    }
    // The project takes the new size even if some panels failed; those are reported just below.
    m_project->setDefaultCanvasWidth(width);
    m_project->setDefaultCanvasheight(height);
    m_project->setChangedSinceSave(true);
    if (!thread.success()) {
        m_workspace->messagePresenter().show(workspaceNotice(
            WorkspaceMessage::Icon::Warning, tr("Resize Panels:"),
            tr("Some panels could not be resized; they keep their old files and size.\n\nCheck that their files "
               "can be written, then resize again."),
            QString::fromStdString(thread.errorText())));
    }
    // The shown panel again, at its new size.
    m_workspace->setPanel(m_project->currentPanel(), false, false, false, false);
    // Lower than the number of panels when some could not be resized.
    return thread.resizedCount();
}
