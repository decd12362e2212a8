#pragma once
#include <string>

enum class PanelIncrement : int32_t;
enum class PanelTagColor : int32_t;

// What the panel menus and toolbars do to the project's current and
// selected panels, through the panel manager and undoable commands. Each
// does nothing without a project or a panel manager.
namespace PanelActions {

// A new panel after the current one, made current.
void newPanel(PanelIncrement increment);
// Copies of the selected panels (one unbroken run), made current.
void duplicateSelected(PanelIncrement increment);
// The selected panels to the waste bin, or deleted for good after the
// manager's confirmation.
void removeSelected(bool forGood);
// Renames the current panel to `name` (nothing for an empty or the same
// name).
void renameCurrent(const std::string& name);
void tagSelected(PanelTagColor color);
// Gathers the selected panels in name order where the first of them stands
// (equal names keep their story order); nothing for fewer than two.
void sortSelected();
// The current panel's name; empty without one.
std::string currentName();
// Whether there are a panel manager, a project and a current panel.
bool hasCurrentPanel();
// One usage event with the application's analytics, when it has them.
void record(const std::string& key, const std::string& segment, const std::string& value);

} // namespace PanelActions
