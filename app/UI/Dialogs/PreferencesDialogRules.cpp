/*
 * Checks entries of the preferences dialog and derives shortcut keys and clashes, without touching
 * a widget. The two refusal functions return the message to show, and an empty string means the
 * entry is accepted, as a blank field is.
 */
#include "UI/Dialogs/PreferencesDialogRules.h"
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace PreferencesDialogRules {

QString serviceAddressRefusal(const QString& field, const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // "example.org" parses as a relative address without a scheme, so it is refused here and not
    // for its missing host.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QStringLiteral("%1: \"%2\" is not an http or https address.\n\nEnter an address such as "
                              "\"https://example.org/\", or leave the field empty to send nothing.")
            .arg(field, trimmed);
    if (url.host().isEmpty())
        return QStringLiteral("%1: \"%2\" has no host name.\n\nEnter an address such as \"https://example.org/\", "
                              "or leave the field empty to send nothing.")
            .arg(field, trimmed);
    return {};
}

QString folderRefusal(const QString& field, const QString& path) {
    // Trimming serves only this test; the path is looked up exactly as entered.
    if (path.trimmed().isEmpty()) return {};
    const QFileInfo info(path);
    if (info.isDir()) return {};
    // Something exists but is no folder, so it gets a different message from a missing path.
    if (info.exists())
        return QStringLiteral("%1: \"%2\" is a file, not a folder.\n\nChoose a folder, or leave the field empty.")
            .arg(field, QDir::toNativeSeparators(path));
    return QStringLiteral("%1: the folder \"%2\" does not exist.\n\nChoose an existing folder, or leave the field "
                          "empty.")
        .arg(field, QDir::toNativeSeparators(path));
}

QString shortcutKey(const QString& menuKeyName, const QStringList& subMenuTitles, const QString& text) {
    // "File" with the submenu "Export" and the text "PNG" gives "File/Export/PNG"; without
    // submenus it is "File/PNG".
    QStringList parts{menuKeyName};
    parts << subMenuTitles << text;
    return parts.join(QLatin1Char('/'));
}

bool shortcutsCollide(ShortcutPlace a, ShortcutPlace b) {
    // Everywhere overlaps each place, itself included; two other places clash only when they are
    // the same.
    return a == ShortcutPlace::Everywhere || b == ShortcutPlace::Everywhere || a == b;
}

} // namespace PreferencesDialogRules
