#pragma once
#include "ExportOptions.h"
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ModelExportBase;
class MovieExportBase;
class Panel;
class Project;
class ProjectPanelManager;
class ProgressIndicator;

// What an export job is handed by the worker. Everything here is safe to
// use on the worker thread; nothing reaches a widget.
struct ExportContext {
    // The dialog's choices, copied when it was accepted.
    ExportOptions options;
    Project* project = nullptr;
    // Loads and unloads the panels; may be null when the panels are loaded.
    ProjectPanelManager* manager = nullptr;
    // The panels of the run in story order (current, selected or all).
    std::vector<std::string> panelUuids;
    // The worker: progress, success flag and the one error text shown after
    // the run.
    ProgressIndicator* progress = nullptr;
    // Shows a line in the progress dialog.
    std::function<void(const QString&)> setLabel;
    // A new scene exporter of the USD (true) or Alembic (false) plug-in;
    // empty when that plug-in is not installed.
    std::function<std::shared_ptr<ModelExportBase>(bool usd)> sceneExporter;
    // A new exporter of the movie plug-in; empty when the plug-in is
    // missing or lacks its movie functions.
    std::function<std::shared_ptr<MovieExportBase>()> movieExporter;
    // How long a job waits for one panel to load before naming it and going
    // on without it.
    std::chrono::milliseconds panelLoadTimeout{std::chrono::seconds(60)};
    // Guards the error text and the progress against parallel writers.
    std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex>();

    // Appends a line to the worker's error text.
    void error(const std::string& text) const;
    // Moves the progress on by `steps`; callable from any thread.
    void advance(int steps = 1) const;
};

// Waits until the panel's canvas is in memory; false with the reason when
// its load failed or did not end within the context's time limit.
bool waitForPanelCanvas(const ExportContext& context, const std::shared_ptr<Panel>& panel, std::string& why);

// One kind of output of an export run. The worker runs the jobs in a fixed
// order (image sequence, movie, project XML, edit XML, 3D scene, PDF,
// project folder), each when its group box is checked. A job reads only the
// context, moves the progress by the steps it reserved, appends what failed
// to the error text and never stops the jobs after it.
//
// Adding a kind: derive from ExportJob, name its group box, say how many
// progress steps it takes, and put it in its place in makeExportJobs().
class ExportJob {
public:
    virtual ~ExportJob();
    // The objectName of the dialog's checkable group box of this kind.
    virtual QString groupBoxName() const = 0;
    // Its group box is checked in the options.
    virtual bool chosen(const ExportOptions& options) const = 0;
    // Progress steps reserved for a run over `panelCount` panels.
    virtual int progressSteps(int panelCount) const { return panelCount; }
    // False for a kind this build cannot write yet; the dialog then greys
    // its group box and shows unavailableReason() as its tooltip.
    virtual bool available() const { return true; }
    virtual QString unavailableReason() const { return QString(); }
    virtual void run(ExportContext& context) = 0;
};

// A kind whose writer is not part of this build: greyed in the dialog; when
// chosen all the same it says so in the error text and writes nothing.
class UnavailableExportJob : public ExportJob {
public:
    UnavailableExportJob(QString groupBox, QString title, bool perPanel,
                         std::function<bool(const ExportOptions&)> chosen);
    QString groupBoxName() const override { return m_groupBox; }
    bool chosen(const ExportOptions& options) const override { return m_chosen(options); }
    int progressSteps(int panelCount) const override { return m_perPanel ? panelCount : 0; }
    bool available() const override { return false; }
    QString unavailableReason() const override;
    void run(ExportContext& context) override;

private:
    QString m_groupBox;
    QString m_title;
    bool m_perPanel;
    std::function<bool(const ExportOptions&)> m_chosen;
};

// The jobs of an export run in their order.
std::vector<std::unique_ptr<ExportJob>> makeExportJobs();
