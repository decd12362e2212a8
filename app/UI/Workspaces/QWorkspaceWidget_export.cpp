/*
 * Runs a panel export from the save beforehand to the cleanup afterwards. The dialog's options and
 * a set of jobs go to a worker that runs behind a progress dialog, and the worker's error text and
 * success flag then decide which message, if any, appears. Cancelling skips the worker but still
 * goes through the closing steps. The result is false only if there is no application, project or
 * current panel; a cancelled or failed export still returns true.
 */
#include "Application.h"
#include "ExportJob.h"
#include "FreedMemory.h"
#include "ModelExportBase.h"
#include "MovieExportBase.h"
#include "Panel.h"
#include "Project.h"
#include "QCustomApplication.h"
#include "QExportProgressBarThread.h"
#include "QFileAccessUtils.h"
#include "QProgressBarDialog.h"
#include "QuillCoreStreams.h"
#include "UI/Dialogs/QExportDialog.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceMessage.h"
#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <ostream>

bool QWorkspaceWidget::exportPanels() {
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    if (!project) return false;
    *out << "QWorkspaceWidget::exportPanels" << std::endl;
    saveAll(true, false);
    // This shared pointer keeps the panel alive through the export, so it can be set again at the
    // end even if m_panel has changed by then.
    const std::shared_ptr<Panel> kept = m_panel;
    if (!kept) return false;

    // Held until the export has ended, as the jobs of its run came from it.
    auto dialog = std::make_unique<QExportDialog>(m_mainWindow, project, programFileAccess(), m_presenter.get());
    dialog->setWindowTitle(QString::fromStdString(productName()) +
                           QCoreApplication::translate("QWorkspaceWidget", ": Export Panels"));
    dialog->setStyle(QApplication::style());
    dialog->setStyleSheet(QString());
    std::vector<std::unique_ptr<ExportJob>> jobs = makeExportJobs();
    // Jobs are built before the dialog is shown, so those that can't run are marked with their
    // reason before the user chooses.
    for (const auto& job : jobs)
        if (!job->available()) dialog->setUnavailable(job->groupBoxName(), job->unavailableReason());
    // A set runExportDialog replaces the modal loop, and its result is judged in the same way.
    const int result = runExportDialog ? runExportDialog(*dialog) : dialog->exec();

    if (result == QDialog::Accepted) {
        ExportContext context;
        context.options = dialog->options();
        context.project = project;
        context.manager = app->projectPanelManager();
        context.sceneExporter = sceneExporter;
        // An exporter set on the widget wins; otherwise the application creates one, and the
        // result is null if there is no QCustomApplication.
        if (!context.sceneExporter)
            context.sceneExporter = [](bool usd) -> std::shared_ptr<ModelExportBase> {
                QCustomApplication* application = QCustomApplication::instance();
                if (!application) return nullptr;
                return usd ? application->createUSDExport() : application->createAlembicExport();
            };
        context.movieExporter = movieExporter;
        if (!context.movieExporter)
            context.movieExporter = []() -> std::shared_ptr<MovieExportBase> {
                QCustomApplication* application = QCustomApplication::instance();
                return application ? application->createMovieExport() : nullptr;
            };
        // Context and jobs are moved from here on, so don't use them again. The worker is declared
        // outside the inner block because the progress dialog points to it and its results are
        // read after that dialog is gone.
        QExportProgressBarThread worker(std::move(context), std::move(jobs));
        {
            QProgressBarDialog progress(m_mainWindow, &worker,
                                        QCoreApplication::translate("QWorkspaceWidget", "Exporting Panels..."));
            progress.execDelayed(100);
        }
        const QString title = QCoreApplication::translate("QWorkspaceWidget", "Export Error:");
        const QString errors = QString::fromStdString(worker.errorText());
        // Error text is checked first, so it is shown even if the worker reports success; the
        // generic message is left for a failure without text.
        if (!errors.isEmpty()) {
            // A long list goes into the details, with its count in front.
            const ErrorBoxTexts texts = errorBoxTexts(errors);
            WorkspaceMessage box =
                workspaceNotice(WorkspaceMessage::Icon::Critical, title,
                                texts.detailed.isEmpty() ? errors : texts.informative, QString(), texts.detailed);
            present(box);
        } else if (!worker.success()) {
            present(workspaceNotice(
                WorkspaceMessage::Icon::Critical, title,
                QCoreApplication::translate("QWorkspaceWidget", "Unknown Error (this should not get here).")));
        }
    }
    dialog.reset();
    setPanel(kept, true, false, false, false);
    // The panels' pictures and canvases the export went through are freed.
    FreedMemory::giveBack();
    return true;
}
