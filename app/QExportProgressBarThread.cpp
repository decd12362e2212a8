/*
 * Runs the chosen export jobs one after another on one shared context. The destination folder must
 * be entered before anything else; then the panel list and the progress total are settled, since
 * the jobs receive the panels through that context.
 */
#include "QExportProgressBarThread.h"
#include "ExportRules.h"
#include "Project.h"
#include <QCoreApplication>
#include <QDir>

QExportProgressBarThread::QExportProgressBarThread(ExportContext context, std::vector<std::unique_ptr<ExportJob>> jobs)
    : m_context(std::move(context)), m_jobs(std::move(jobs)) {
    // The context points back at this object, here and in the label callback, so neither may be
    // used once this object is gone.
    m_context.progress = this;
    m_context.setLabel = [this](const QString& text) { emit updateLabel(text); };
}

QExportProgressBarThread::~QExportProgressBarThread() = default;

void QExportProgressBarThread::exportPanelUuids(std::map<std::string, bool>& uuids) const {
    uuids.clear();
    for (const std::string& uuid : m_context.panelUuids) uuids[uuid] = true;
}

void QExportProgressBarThread::exportPanelUuids(std::vector<std::string>& uuids) const { uuids = m_context.panelUuids; }

void QExportProgressBarThread::exec() {
    if (!m_context.project) return;
    const ExportOptions& o = m_context.options;

    // The jobs build their own paths from the same texts: this only makes
    // the folder and stops a run that cannot enter it.
    QDir folder(o.exportParentDirectoryLineEdit);
    // The result is ignored because mkdir also fails for an existing folder; the cd below decides.
    if (!o.exportDirectoryLineEdit.isEmpty()) folder.mkdir(o.exportDirectoryLineEdit);
    if (!folder.cd(o.exportDirectoryLineEdit)) {
        m_success = false;
        m_error += "Could not write files to disk!";
        return;
    }

    m_exportCurrentPanel = o.currentPanelRadioButton;
    m_exportSelectedPanels = !m_exportCurrentPanel && o.selectedPanelsRadioButton;
    m_context.panelUuids = ExportRules::panelUuids(*m_context.project, ExportRules::scope(o));
    const int count = ExportRules::progressPanelCount(*m_context.project, ExportRules::scope(o));

    // Chosen jobs of 4 and 6 steps give a maximum of 10; the others add nothing.
    int total = 0;
    for (const auto& job : m_jobs)
        if (job->chosen(o)) total += job->progressSteps(count);
    setProgress(0);
    setProgressMax(total);

    for (const auto& job : m_jobs)
        if (job->chosen(o)) job->run(m_context);
}
