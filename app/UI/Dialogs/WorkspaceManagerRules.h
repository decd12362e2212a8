#pragma once
#include <QString>
#include <QStringList>
#include <deque>
#include <string>

// The workspace manager's rules that need no dialog.
namespace WorkspaceManagerRules {

// The folder of a chosen file as the file dialogs remember it: the path up
// to and including its last "/" or "\\"; without either, up to and
// including its first ":"; else empty.
QString rememberedFolder(const QString& path);
// Which workspace is current once the list is applied: the current one when
// it is still listed, else the primary one when given, else the identifier
// that sorts first; empty for an empty list.
std::string currentAfterApply(const std::string& current, const std::string& primary,
                              const std::deque<std::string>& listed);

} // namespace WorkspaceManagerRules
