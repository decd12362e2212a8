#include "ExportJob.h"
#include "ExportImageSequenceJob.h"
#include "ExportProjectDirectoryJob.h"
#include "ExportScene3DJob.h"
#include "ProgressIndicator.h"
#include <QCoreApplication>

void ExportContext::error(const std::string& text) const {
    if (!progress) return;
    std::lock_guard<std::mutex> guard(*lock);
    progress->appendError(text);
}

void ExportContext::advance(int steps) const {
    if (!progress || steps == 0) return;
    std::lock_guard<std::mutex> guard(*lock);
    progress->setProgress(progress->progress() + steps);
}

ExportJob::~ExportJob() = default;

UnavailableExportJob::UnavailableExportJob(QString groupBox, QString title, bool perPanel,
                                           std::function<bool(const ExportOptions&)> chosen)
    : m_groupBox(std::move(groupBox)), m_title(std::move(title)), m_perPanel(perPanel), m_chosen(std::move(chosen)) {}

QString UnavailableExportJob::unavailableReason() const {
    return QCoreApplication::translate("QExportDialog", "Not available yet: this build cannot write %1 files.")
        .arg(m_title);
}

void UnavailableExportJob::run(ExportContext& context) {
    context.error(QCoreApplication::translate("QExportProgressBarThread",
                                              "The %1 export is not available yet; no %1 file was written.\n")
                      .arg(m_title)
                      .toStdString());
    // Its steps were reserved; the bar still ends full.
    context.advance(progressSteps(int(context.panelUuids.size())));
}

std::vector<std::unique_ptr<ExportJob>> makeExportJobs() {
    std::vector<std::unique_ptr<ExportJob>> jobs;
    jobs.push_back(std::make_unique<ExportImageSequenceJob>());
    jobs.push_back(std::make_unique<UnavailableExportJob>("videoGroupBox", "Video", true,
                                                          [](const ExportOptions& o) { return o.videoGroupBox; }));
    jobs.push_back(
        std::make_unique<UnavailableExportJob>("exportProjectXMLGroupBox", "Project XML", true,
                                               [](const ExportOptions& o) { return o.exportProjectXMLGroupBox; }));
    jobs.push_back(
        std::make_unique<UnavailableExportJob>("exportFinalCutProXMLGroupBox", "Edit XML", false,
                                               [](const ExportOptions& o) { return o.exportFinalCutProXMLGroupBox; }));
    jobs.push_back(std::make_unique<ExportScene3DJob>());
    jobs.push_back(std::make_unique<UnavailableExportJob>("exportPDFGroupBox", "PDF", true,
                                                          [](const ExportOptions& o) { return o.exportPDFGroupBox; }));
    jobs.push_back(std::make_unique<ExportProjectDirectoryJob>());
    return jobs;
}
