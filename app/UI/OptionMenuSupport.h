#pragma once
#include <QMenu>

class ApplicationPreferences;
class CanvasPreferences;

// What the view option menus share: where their values live and how the
// workspace learns of a change.
namespace optionmenu {

// The application's preferences; null without an application or before
// they exist.
ApplicationPreferences* preferences();
// Their canvas record, or null.
CanvasPreferences* canvasPreferences();
// Redraws the views (layer textures rebuilt), and with `ui` the workspace's
// toolbars too. Nothing without a workspace.
void refresh(bool ui);
// Makes the current panel current again, so the neighbours the onion skin
// now needs are loaded, then refreshes.
void reload();
// A checkable entry whose triggered() runs the slot.
template <typename Menu>
QAction* addCheckable(QMenu* to, const QString& text, Menu* receiver, void (Menu::*slot)()) {
    QAction* action = to->addAction(text);
    action->setCheckable(true);
    QObject::connect(action, &QAction::triggered, receiver, slot);
    return action;
}

} // namespace optionmenu
