/*
 * Makes the workspace's decisions about names, titles, prompts, panel ranges and preview sizes
 * from plain values. The functions keep no state between calls: they return their result, except
 * for the two that edit the recent list or the panel name handed to them. File labels come from
 * one helper, which the recent list and the window title share. The prompt builders all fill the
 * same set of texts, moving long lists into the details.
 */
#include "WorkspaceRules.h"
#include "G3D/FileSystem.h"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <set>

// Splits at either slash or a colon, so Windows and Unix paths work on every platform. Only the
// last extension goes: "a/b.c.qmz" becomes "b.c". A leading dot is kept, so ".qmz" stays whole,
// and a path ending in a separator gives an empty label.
std::string recentFileLabel(const std::string& path, bool withExtension) {
    const size_t slash = path.find_last_of("/\\:");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!withExtension) {
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos && dot > 0) name.erase(dot);
    }
    return name;
}

void addRecentFileEntry(std::deque<std::pair<std::string, std::string>>& files, const std::string& path,
                        bool withExtension) {
    const std::string label = recentFileLabel(path, withExtension);
    // Entries are matched by label, not by path: adding "b/x.qmz" after "a/x.qmz" leaves one
    // entry, at the front, with the newer path.
    auto same = std::find_if(files.begin(), files.end(), [&](const auto& entry) { return entry.first == label; });
    if (same != files.end()) files.erase(same);
    files.emplace_front(label, path);
    // One call adds at most one entry, so a single pop is enough to hold a list of up to 10 at 10.
    if (files.size() > 10) files.pop_back();
}

// The order of the tests matters: the welcome state wins even with a project open. With a panel
// "Panel 3" and both parts changed, the title reads "Panel 3* | book.qmz* - " and the product.
std::string workspaceWindowTitle(const WindowTitleState& s, const std::string& product,
                                 const std::string& welcomePrefix, const std::string& noProjectPrefix) {
    if (s.welcome) return welcomePrefix + product;
    if (!s.projectOpen) return noProjectPrefix + product;
    const std::string projectFile = recentFileLabel(s.projectFilePath, true) + (s.projectChanged ? "*" : "");
    if (s.imageProduct) {
        if (!s.hasPanel) return product;
        std::string name = recentFileLabel(s.panelFilePath, true);
        // A panel without a file path has no file label, so its own name stands in.
        if (name.empty()) name = s.panelName;
        return name + (s.panelChanged ? "*" : "") + " - " + product;
    }
    if (s.hasPanel) return s.panelName + (s.panelChanged ? "*" : "") + " | " + projectFile + " - " + product;
    return projectFile + " - " + product;
}

std::string legalProjectName(const std::string& name) {
    // Legal characters never include a separator or a full stop, so the
    // result cannot leave the parent folder; the length keeps the file name
    // (with ".qmz") within what every file system takes.
    std::string legal = G3D::FilePath::makeLegalFilename(name, maxProjectNameBytes);
    if (legal.empty()) legal = "Untitled";
    return legal;
}

ProjectTiming projectTiming(double framesPerSecond) {
    // Both values are truncated, the second from the doubled rate and not from the first: 23.976
    // gives 23 and 47, not 46.
    return ProjectTiming{int(framesPerSecond), int(framesPerSecond * 2.0)};
}

void uniquePanelName(std::string& name, bool force, const std::vector<std::string>& names) {
    if (!force && std::find(names.begin(), names.end(), name) == names.end()) return;
    // The stem is the name without its trailing number, but only if a space came before it: "Panel
    // 12" gives "Panel", while "Panel12" is kept whole and becomes "Panel12 1".
    std::string stem = name;
    while (stem.size() > 1 && stem.back() >= '0' && stem.back() <= '9') stem.pop_back();
    if (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    else
        stem = name;
    int n = 1;
    for (const std::string& other : names) {
        if (other.size() < stem.size() || other.compare(0, stem.size(), stem) != 0) continue;
        // The number goes one past the highest in use and does not fill gaps: with "Panel 1" and
        // "Panel 3" present, the result is "Panel 4". atoi skips the space and gives 0 where no
        // number follows the stem, so such names ask for 1 at most.
        n = std::max(n, std::atoi(other.c_str() + stem.size()) + 1);
    }
    name = stem + " " + std::to_string(n);
}

std::pair<int, int> splitPanelRange(int offset, int splitCount, int panelCount) {
    // The range is half-open. A late offset is pulled back to keep the view full: offset 9, split
    // 4 and 10 panels give 6 to 10. With fewer panels than splits the outer max stops at 0, so 3
    // panels give 0 to 3.
    int first = std::max(0, std::min(offset, panelCount - splitCount));
    int end = std::min(first + splitCount, panelCount);
    return {first, end};
}

std::vector<std::pair<int, bool>> onionSkinNeighbours(int index, int previous, int next, int panelCount) {
    std::vector<std::pair<int, bool>> out;
    int p = previous, n = next;
    // Each side runs from its farthest panel to its nearest, the sides taking turns, with true
    // marking a later panel. Index 5 with 2 before and 1 after gives 3, 6, 4. Positions outside
    // the project are counted down but not replaced by others.
    while (p > 0 || n > 0) {
        if (p > 0) {
            const int at = index - p--;
            if (at >= 0 && at < panelCount) out.emplace_back(at, false);
        }
        if (n > 0) {
            const int at = index + n--;
            if (at >= 0 && at < panelCount) out.emplace_back(at, true);
        }
    }
    return out;
}

bool onionSkinMatches(int restriction, const int current[4], const int neighbour[4]) {
    // Restriction 1 is the strictest, needing the first three numbers equal; 2 needs the first
    // two. An unknown value matches nothing.
    switch (restriction) {
        case 0: return true;
        case 1: return current[0] == neighbour[0] && current[1] == neighbour[1] && current[2] == neighbour[2];
        case 2: return current[0] == neighbour[0] && current[1] == neighbour[1];
        default: return false;
    }
}

SavePromptTexts saveAllPromptTexts(bool projectChanged, const std::vector<std::string>& changedPanels,
                                   bool offerDiscard) {
    std::string list;
    if (projectChanged) list += "The Current Project has been modified.\n\n";
    if (!changedPanels.empty()) {
        list += "The Following Panels has been modified:\n";
        for (const std::string& name : changedPanels) list += "  \"" + name + "\".\n";
        list += "\n";
    }
    SavePromptTexts out;
    // From 20 panels on, the list moves to the details and the text carries only the count. That
    // count is of panels; a changed project appears in the list alone.
    if (changedPanels.size() >= 20) {
        out.text = std::to_string(changedPanels.size()) +
                   (offerDiscard ? " files have been editied do you want to save changes?\n"
                                 : " files have been editied do you want to save changes (recommended) or continue "
                                   "without saving?\n");
        out.detailed = list;
    } else {
        out.text = list;
        out.informative = offerDiscard ? "Do you want to save changes?\n"
                                       : "Do you want to save changes (recommended) or continue without saving?\n";
    }
    return out;
}

SavePromptTexts loadReportTexts(const std::string& errors, const std::string& countSuffix) {
    // Counts line breaks, so a last line without one is not included. Up to 19 the report is shown
    // whole.
    const auto lines = std::count(errors.begin(), errors.end(), '\n');
    SavePromptTexts out;
    out.text = "The Following issues occurred during loading:";
    if (lines >= 20) {
        out.informative = std::to_string(lines) + countSuffix;
        out.detailed = errors;
    } else {
        out.informative = errors;
    }
    return out;
}

WriteFailureKind writeFailureKind(const std::string& errors) {
    // The savers quote the system's own words: the first one found decides.
    const std::pair<int, WriteFailureKind> reasons[] = {
        {ENOSPC, WriteFailureKind::NoSpace},    {EDQUOT, WriteFailureKind::NoSpace},
        {EFBIG, WriteFailureKind::NoSpace},     {EACCES, WriteFailureKind::NotWritable},
        {EPERM, WriteFailureKind::NotWritable}, {EROFS, WriteFailureKind::NotWritable},
    };
    size_t first = std::string::npos;
    WriteFailureKind kind = WriteFailureKind::Other;
    for (const auto& [code, what] : reasons) {
        const size_t at = errors.find(std::strerror(code));
        // npos is the largest size_t, so a reason that is not found never passes this test. The
        // earliest position wins, whatever the table order: a permission error at 40 beats a full
        // disk at 90. On a tie the earlier table row stays.
        if (at < first) {
            first = at;
            kind = what;
        }
    }
    return kind;
}

SavePromptTexts missingProjectFolderTexts(const std::string& folder, const std::vector<std::string>& lostPanels,
                                          size_t panelCount) {
    SavePromptTexts out;
    out.text = "The project folder \"" + folder +
               "\" no longer exists: it was moved or deleted while the project was open. Nothing was saved.";
    out.informative = "Save As... writes the whole project to a folder you choose; Re-create Folder writes it again "
                      "where it was, with its project file, Assets and waste bin folders.";
    // Without lost panels the details stay empty and the count is left out.
    if (!lostPanels.empty()) {
        out.informative += "\n\n" + std::to_string(lostPanels.size()) + " of " + std::to_string(panelCount) +
                           " panels were only in the folder and cannot be written again; the details name them.";
        for (const std::string& name : lostPanels) out.detailed += "\"" + name + "\"\n";
    }
    return out;
}

SavePromptTexts lostPanelsTexts(const std::vector<std::string>& lostPanels, size_t panelCount) {
    SavePromptTexts out;
    // No lost panels gives entirely empty texts, which a caller can test for.
    if (lostPanels.empty()) return out;
    const size_t n = lostPanels.size();
    out.text = std::to_string(n) + " of " + std::to_string(panelCount) + " panels " + (n == 1 ? "was" : "were") +
               " not saved: " + (n == 1 ? "its file was" : "their files were") +
               " deleted from the project's folder before the program had read " + (n == 1 ? "it" : "them") +
               " whole, so " + (n == 1 ? "it is" : "they are") + " lost.";
    out.informative = "Every other panel was saved. The project file no longer names the lost " +
                      std::string(n == 1 ? "panel" : "panels") + "; the details name them.";
    for (const std::string& name : lostPanels) out.detailed += "\"" + name + "\"\n";
    return out;
}

PreviewSize panelPreviewSize(int W, int H, float previewSize, bool percent, bool paintOnly) {
    // Also keeps the divisions below from meeting a zero side.
    if (W <= 0 || H <= 0) return {};
    const int longer = std::max(W, H);
    // The limit for the longer side. Painting only ignores the preview setting; a percentage is
    // taken of the panel's longer side.
    const int L = paintOnly ? 1024
                  : percent ? int(std::floor(previewSize / 100.0f * float(longer)))
                            : int(std::floor(previewSize));
    PreviewSize s;
    // The longer side is capped and the other follows from the ratio, in double because integer
    // division would give 0. The min never enlarges: 2000 x 1000 at 50 percent gives 1000 x 500,
    // at 200 percent it stays as it is.
    if (W > H) {
        s.width = std::min(W, L);
        s.height = int(double(H) / double(W) * s.width);
    } else {
        s.height = std::min(H, L);
        s.width = int(double(W) / double(H) * s.height);
    }
    return s;
}
