/*
 * Reads a panel from its file, finds it a free name and puts it at the end of the project's list.
 * Failures come back as a null panel or false, with the loader's text in the caller's string.
 */
#include "PanelImport.h"
#include <filesystem>
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QProgressBarThread.h"
#include "QuillCoreStreams.h"
#include <QCoreApplication>
#include <ostream>

namespace PanelImport {

std::shared_ptr<Panel> loadPanelFile(const std::string& path, std::string& errors) {
    auto panel = std::make_shared<Panel>();
    // Set before the loads, which are given no path of their own. The first load that fails skips
    // the rest, and the partly read panel is dropped.
    panel->setCurrentFilePath(path);
    *out << "  LOAD PANEL: " << path << std::endl;
    if (!panel->loadHeader(errors) || !panel->loadCanvas(errors) || !panel->loadStage(errors)) return nullptr;
    return panel;
}

bool addAfterLastPanel(QSemaphore& semaphore, ProjectPanelManager& manager, Project& project,
                       const std::shared_ptr<Panel>& panel) {
    std::string added;
    // The last panel is looked up inside the lambda, so the list is read on the GUI thread too.
    // `added` is captured by reference and read right after this call, which therefore has to wait
    // for the lambda.
    QProgressBarThread::runOnMainThread(semaphore, [&] {
        const std::shared_ptr<Panel> last = project.panelCount() ? project.panel(project.panelCount() - 1) : nullptr;
        added = manager.addPanel(panel, last ? last->uuid() : std::string());
    });
    return !added.empty();
}

std::string loadFailureHeading() {
    return QCoreApplication::translate("QProgressBarThread", "Panel failed to load:\n  ").toStdString();
}

std::string importedPanelName(const Project& project, const std::string& path) {
    const std::string stem = std::filesystem::path(path).stem().string();
    const std::string base = stem.empty() ? std::string("Panel") : stem;
    std::string name = base;
    // The number goes on `base`, not on the last try: with "Page" and "Page_1" in the project the
    // result is "Page_2".
    for (int n = 1; project.panelNameIdx(name) != -1; ++n) name = base + "_" + std::to_string(n);
    return name;
}

} // namespace PanelImport
