#include "ExportJob.h"
#include "ExportFinalCutPro7XMLJob.h"
#include "ExportImageSequenceJob.h"
#include "ExportMovieJob.h"
#include "ExportProjectDirectoryJob.h"
#include "ExportProjectXMLJob.h"
#include "ExportScene3DJob.h"
#include "PDFUtils.h"
#include "Panel.h"
#include "ProgressIndicator.h"
#include "ProjectPanelManager.h"
#include <algorithm>
#include <thread>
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

bool waitForPanelCanvas(const ExportContext& c, const std::shared_ptr<Panel>& panel, std::string& why) {
    if (!c.manager && !panel->canvasLoaded()) {
        why = "it is not loaded";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + c.panelLoadTimeout;
    while (!panel->canvasLoaded() && !panel->canvasLoadFailed()) {
        // Asked for ahead, the panel may have been unloaded again, or its
        // load dropped, before this wait: then nobody loads it unless asked
        // again. The flags are read after the pending state, which is
        // cleared only once a load has set them.
        if (c.manager && !c.manager->loadPending(panel->uuid()) && !panel->canvasLoaded() &&
            !panel->canvasLoadFailed()) {
            std::string ignored;
            c.manager->loadPanel(panel->uuid(), true, false, PanelLoadPriority::LoadAhead, ignored);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(c.panelLoadTimeout).count();
            why = "it did not load within " + std::to_string(std::max(1LL, seconds)) + " seconds";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (panel->canvasLoaded()) return true;
    // A load-ahead keeps its messages for the next plain request.
    std::string messages;
    if (c.manager) c.manager->loadPanel(panel->uuid(), false, false, messages);
    why = messages.empty() ? std::string("its file could not be read") : messages;
    // Callers end the sentence themselves: a message's own full stop would
    // make two.
    while (!why.empty() && (why.back() == '\n' || why.back() == '.')) why.pop_back();
    return false;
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
    jobs.push_back(std::make_unique<ExportMovieJob>());
    jobs.push_back(std::make_unique<ExportProjectXMLJob>());
    jobs.push_back(std::make_unique<ExportFinalCutPro7XMLJob>());
    jobs.push_back(std::make_unique<ExportScene3DJob>());
    jobs.push_back(std::make_unique<ExportPDFJob>());
    jobs.push_back(std::make_unique<ExportProjectDirectoryJob>());
    return jobs;
}
