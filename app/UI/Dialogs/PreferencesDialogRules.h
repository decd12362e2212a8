#pragma once
#include <QString>

// What the preferences dialog refuses before it writes anything. Each rule
// returns the message that names the field, says why and what to do, or an
// empty text when the value is fine.
namespace PreferencesDialogRules {

// An empty address switches the service off; any other must be an http or
// https address with a host.
QString serviceAddressRefusal(const QString& field, const QString& text);
// An empty folder means none; any other must exist.
QString folderRefusal(const QString& field, const QString& path);

// Where the shortcut editor and the menu bar keep an entry's shortcut:
// the menu's key name, the sub-menu titles and the entry's text, each as
// shown with its ampersands, joined by "/".
QString shortcutKey(const QString& menuKeyName, const QStringList& subMenuTitles, const QString& text);

// Where a menu's shortcuts act: the two View menus never show together,
// so each is a place of its own; every other menu acts everywhere.
enum class ShortcutPlace { Everywhere, CanvasView, StageView };
// Whether one key on entries of both places would reach both at once.
bool shortcutsCollide(ShortcutPlace a, ShortcutPlace b);

} // namespace PreferencesDialogRules
