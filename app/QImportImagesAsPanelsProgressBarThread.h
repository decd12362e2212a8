#pragma once
#include "QProgressBarThread.h"
#include <deque>
#include <memory>
#include <string>
#include <vector>

class Panel;
class ProgressWorkspace;

// Turns each file into a new panel: an image becomes a panel holding it as
// layers (placed in the middle, or, in the paint product, giving the canvas
// its size), a panel file is loaded and added. Outside the paint product
// each new panel is saved into the panel folder; there the panels keep the
// image's path and name instead.
class QImportImagesAsPanelsProgressBarThread : public QProgressBarThread {
    Q_OBJECT
public:
    QImportImagesAsPanelsProgressBarThread(ProgressWorkspace* workspace, const std::vector<std::string>& filePaths);
    ~QImportImagesAsPanelsProgressBarThread() override;

    void exec() override;

    const std::deque<std::shared_ptr<Panel>>& createdPanels() const { return m_createdPanels; }

signals:
    void generatePanelPreview(std::shared_ptr<Panel>* panel);

private:
    // What became of one file: counted in the progress, passed over without
    // progress, or the end of the whole import.
    enum class Outcome { Counted, Skipped, Stop };
    Outcome importImage(const std::string& path, bool validate, std::string& errors);
    Outcome importPanelFile(const std::string& path, bool validate, std::string& errors);

    std::deque<std::shared_ptr<Panel>> m_createdPanels;
    ProgressWorkspace* m_workspace;
    std::vector<std::string> m_filePaths;
};

// The text after a path's last "." in lower case ("" without one).
std::string lowerCaseExtension(const std::string& path);
// The part after the last "/", "\\" or ":" without its last extension.
std::string pathBaseName(const std::string& path);
