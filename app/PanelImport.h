#pragma once
#include <memory>
#include <string>

class Panel;
class Project;
class ProjectPanelManager;
class QSemaphore;

// Steps the import threads share.
namespace PanelImport {

// A panel read from its file (header, canvas and stage), or null with the
// loader's text appended to `errors`.
std::shared_ptr<Panel> loadPanelFile(const std::string& path, std::string& errors);

// The panel into the project after its last panel, on the GUI thread (the
// panel manager's list changes belong there). False when it was refused.
bool addAfterLastPanel(QSemaphore& semaphore, ProjectPanelManager& manager, Project& project,
                       const std::shared_ptr<Panel>& panel);

// The text a failed panel-file load reports, before the loader's own.
std::string loadFailureHeading();

// The name of a panel read from `path` for `project`: its file's stem
// ("Panel" when empty), with "_N" when the project has that name. One
// placeholder name for all would save every imported panel to one file.
std::string importedPanelName(const Project& project, const std::string& path);

} // namespace PanelImport
