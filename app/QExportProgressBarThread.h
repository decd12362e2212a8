#pragma once
#include "ExportJob.h"
#include "QProgressBarThread.h"
#include <map>
#include <memory>
#include <string>
#include <vector>

// One export run on a thread of its own, under a progress dialog: checks the
// destination folder, fixes the panels (current, selected or all), reserves
// the progress steps and runs the chosen jobs in their order. What failed
// collects in the error text, which the opener shows once afterwards.
class QExportProgressBarThread : public QProgressBarThread {
    Q_OBJECT
public:
    // `context` carries the accepted options, the project, its panel manager
    // and the scene exporters; the worker fills in the rest.
    QExportProgressBarThread(ExportContext context, std::vector<std::unique_ptr<ExportJob>> jobs = makeExportJobs());
    ~QExportProgressBarThread() override;

    void exec() override;

    // The run's panels: uuid to true, or in story order.
    void exportPanelUuids(std::map<std::string, bool>& uuids) const;
    void exportPanelUuids(std::vector<std::string>& uuids) const;

    bool exportCurrentPanel() const { return m_exportCurrentPanel; }
    bool exportSelectedPanels() const { return m_exportSelectedPanels; }
    const ExportContext& context() const { return m_context; }

private:
    ExportContext m_context;
    std::vector<std::unique_ptr<ExportJob>> m_jobs;
    bool m_exportSelectedPanels = false;
    bool m_exportCurrentPanel = false;
};
