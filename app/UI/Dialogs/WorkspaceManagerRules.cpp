/*
 * Picks the folder to remember for a file and the workspace that is current after a list is
 * applied.
 */
#include "UI/Dialogs/WorkspaceManagerRules.h"
#include <algorithm>

namespace WorkspaceManagerRules {

QString rememberedFolder(const QString& path) {
    // lastIndexOf gives -1 for a missing separator, so the larger index is the last of either
    // kind: "C:\a/b.txt" gives "C:\a/".
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0) return path.left(slash + 1);
    const qsizetype colon = path.indexOf(QLatin1Char(':'));
    return colon >= 0 ? path.left(colon + 1) : QString();
}

std::string currentAfterApply(const std::string& current, const std::string& primary,
                              const std::deque<std::string>& listed) {
    if (std::find(listed.begin(), listed.end(), current) != listed.end()) return current;
    if (!primary.empty()) return primary;
    if (listed.empty()) return {};
    // Strings compare by character code, so "Zoo" sorts before "art".
    return *std::min_element(listed.begin(), listed.end());
}

} // namespace WorkspaceManagerRules
