/*
 * Looks up the running application's project, panel manager or workspace on each call and hands
 * them the work, so nothing is cached between calls. Creating, copying, removing and renaming go
 * through the manager, while tagging and sorting become commands that the workspace runs. Calls
 * whose objects are missing return without telling the caller; hasCurrentPanel lets a menu ask
 * beforehand.
 */
#include "UI/Palettes/PanelActions.h"
#include "Application.h"
#include "Panel.h"
#include "PanelCommands.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QProjectPanelManager.h"
#include "QuillAppEnums.h"
#include "QuillCoreStreams.h"
#include "UI/QApplicationUIServices.h"
#include "Workspace.h"
#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace PanelActions {
namespace {

Project* project() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

// Null also when the application's manager is of another type, because the cast is checked at run
// time.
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
    // An empty selection stops here, before either manager call.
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

bool hasCurrentPanel() {
    Project* p = project();
    return manager() && p && p->currentPanel();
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
    if (selection.size() < 2) return;
    // Names compare byte by byte; a later panel of an equal name takes the
    // earlier one's place, so the list then falls short and nothing moves.
    std::map<std::string, std::string> byName;
    std::string anchor, previous;
    bool first = true;
    // One pass in project order finds both the names to sort and the anchor, the panel just before
    // the first selected one. The anchor stays empty when the first selected panel opens the
    // project.
    for (const auto& panel : p->panels()) {
        if (!panel) continue;
        const auto it = selection.find(panel->uuid());
        if (it != selection.end() && it->second) {
            if (first) anchor = previous;
            first = false;
            byName[panel->name()] = panel->uuid();
            *out << panel->name() << " " << panel->uuid() << std::endl;
        }
        // Updated after the test, so at the first selected panel it still names the one before.
        previous = panel->uuid();
    }
    std::vector<std::string> list;
    for (const auto& [name, uuid] : byName) {
        *out << uuid << std::endl;
        list.push_back(uuid);
    }
    // Selection entries that are unflagged or match no panel also make the sizes differ, and then
    // the order is left alone.
    if (list.size() != selection.size()) return;
    // Listed backwards: the command puts each directly after the anchor.
    std::reverse(list.begin(), list.end());
    // For X, C, Y, B with C and B selected, the anchor is X and the list is C, B. C goes after X,
    // then B goes after X, which gives X, B, C, Y.
    w->runCommand(std::make_shared<ReorderPanelsCommand>(anchor, list, 0), "");
}

void record(const std::string& key, const std::string& segment, const std::string& value) {
    if (QApplicationUIServices* services = QApplicationUIServices::current())
        services->recordEvent(key, segment, value);
}

} // namespace PanelActions
