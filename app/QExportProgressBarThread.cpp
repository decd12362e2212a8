#include "QExportProgressBarThread.h"
#include "ExportRules.h"
#include "Project.h"
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryFile>

QExportProgressBarThread::QExportProgressBarThread(ExportContext context, std::vector<std::unique_ptr<ExportJob>> jobs)
    : m_context(std::move(context)), m_jobs(std::move(jobs)) {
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

    // The destination: made when it is missing, and written to once before
    // any job starts, so a folder nothing can go into fails the run here and
    // not in every job.
    const QString parent = o.exportParentDirectoryLineEdit;
    QDir folder(parent);
    if (!o.exportDirectoryLineEdit.isEmpty()) folder.mkdir(o.exportDirectoryLineEdit);
    // An empty location is the working folder, as QDir takes it.
    const bool entered = folder.exists() && folder.cd(o.exportDirectoryLineEdit);
    QTemporaryFile probe(folder.absoluteFilePath(QStringLiteral(".quillmere-export-XXXXXX")));
    if (!entered || !probe.open()) {
        m_success = false;
        m_error += "Could not write files to disk!";
        m_error += "\n\nThe export folder " + QDir::toNativeSeparators(folder.absolutePath()).toStdString() +
                   " could not be made or written to. Choose an export location you may write to.\n";
        return;
    }
    probe.close();
    probe.remove();

    m_exportCurrentPanel = o.currentPanelRadioButton;
    m_exportSelectedPanels = !m_exportCurrentPanel && o.selectedPanelsRadioButton;
    m_context.panelUuids = ExportRules::panelUuids(*m_context.project, ExportRules::scope(o));
    const int count = ExportRules::progressPanelCount(*m_context.project, ExportRules::scope(o));

    int total = 0;
    for (const auto& job : m_jobs)
        if (job->chosen(o)) total += job->progressSteps(count);
    setProgress(0);
    setProgressMax(total);

    for (const auto& job : m_jobs)
        if (job->chosen(o)) job->run(m_context);
}
