#include "UI/Palettes/PanelActions.h"
#include "Application.h"
#include "Panel.h"
#include "PanelCommands.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QProjectPanelManager.h"
#include "QuillAppEnums.h"
#include "UI/QApplicationUIServices.h"
#include "Workspace.h"
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace PanelActions {
namespace {

Project* project() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

QProjectPanelManager* manager() {
    Application* app = Application::current();
    return app ? dynamic_cast<QProjectPanelManager*>(app->projectPanelManager()) : nullptr;
}

} // namespace

void newPanel(PanelIncrement increment) {
    Project* p = project();
    QProjectPanelManager* m = manager();
    if (p && m) m->newPanel(p->currentPanel(), increment, true, true, true);
}

void duplicateSelected(PanelIncrement increment) {
    Project* p = project();
    QProjectPanelManager* m = manager();
    if (!p || !m) return;
    std::vector<std::string> uuids;
    p->selectedPanels(uuids);
    m->duplicatePanels(uuids, increment, true, true);
}

void removeSelected(bool forGood) {
    Project* p = project();
    QProjectPanelManager* m = manager();
    if (!p || !m) return;
    std::vector<std::string> uuids;
    p->selectedPanels(uuids);
    if (uuids.empty()) return;
    if (forGood)
        m->deletePanels(uuids, false);
    else
        m->removePanels(uuids, true, true);
}

void renameCurrent(const std::string& name) {
    Project* p = project();
    QProjectPanelManager* m = manager();
    const std::shared_ptr<Panel> panel = p ? p->currentPanel() : nullptr;
    if (m && panel && !name.empty() && name != panel->name()) m->renamePanel(panel->uuid(), name, false);
}

std::string currentName() {
    Project* p = project();
    const std::shared_ptr<Panel> panel = p ? p->currentPanel() : nullptr;
    return panel ? panel->name() : std::string();
}

void tagSelected(PanelTagColor color) {
    Project* p = project();
    Application* app = Application::current();
    Workspace* w = app ? app->workspace() : nullptr;
    if (!p || !w) return;
    w->runCommand(std::make_shared<SetPanelsTagColorCommand>(p->currentSelectedPanelsUuids(), color), "");
}

void sortSelected() {
    Project* p = project();
    Application* app = Application::current();
    Workspace* w = app ? app->workspace() : nullptr;
    if (!p || !w) return;
    const auto& selection = p->currentSelectedPanelsUuids();
    // Story order first, so a stable sort keeps equal names in it; entries
    // whose flag is off are not selected.
    std::vector<std::pair<std::string, std::string>> named;
    std::string anchor, previous;
    for (const auto& panel : p->panels()) {
        if (!panel) continue;
        const auto it = selection.find(panel->uuid());
        if (it != selection.end() && it->second) {
            if (named.empty()) anchor = previous;
            named.emplace_back(panel->name(), panel->uuid());
        }
        previous = panel->uuid();
    }
    if (named.size() < 2) return;
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Listed backwards: the command puts each directly after the anchor.
    std::vector<std::string> list;
    for (auto it = named.rbegin(); it != named.rend(); ++it) list.push_back(it->second);
    w->runCommand(std::make_shared<ReorderPanelsCommand>(anchor, list, 0), "");
}

void record(const std::string& key, const std::string& segment, const std::string& value) {
    if (QApplicationUIServices* services = QApplicationUIServices::current())
        services->recordEvent(key, segment, value);
}

} // namespace PanelActions
