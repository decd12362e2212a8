/*
 * Supplies the project threads with a parallel loop, file naming, folder copying and checks on
 * which panels have a file. newPanelFilePath combines folderOf and legalFileName into a free path.
 * withoutFileIn finds the panels a project file has to leave out, and unlistedPanelsFailure words
 * the report about them. Nothing is kept between calls.
 */
#include "PanelSaveLoop.h"
#include "Panel.h"
#include "Project.h"
#include "QuillCoreFileSystem.h"
#include <filesystem>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <set>
// Qt's precompiled headers define `emit`, a name oneTBB uses.
#pragma push_macro("emit")
#undef emit
#include <tbb/parallel_for.h>
#pragma pop_macro("emit")

namespace PanelSaveLoop {

// Returns once all the calls have ended. With two or more indexes the calls may overlap and come
// in any order, so `body` must guard whatever they share.
void run(size_t count, const std::function<void(size_t)>& body) {
    if (count == 0) return;
    if (count == 1) {
        body(0);
        return;
    }
    tbb::parallel_for(size_t(0), count, [&](size_t i) { body(i); });
}

// "/work/Page.qmn" gives "/work", and "Page.qmn" gives "". Only "/" separates.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Works on bytes: "Page 1.5" becomes "Page_1_5", and a two-byte UTF-8 letter becomes "__".
// Different names can meet, as "a b" and "a_b" do; newPanelFilePath tells them apart by number.
std::string legalFileName(const std::string& name) {
    std::string legal = name.substr(0, 100000);
    for (char& c : legal) {
        const unsigned char u = static_cast<unsigned char>(c);
        const bool keep = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '(' ||
                          u == ')' || u == '+' || u == '-' || u == '=';
        if (!keep) c = '_';
    }
    return legal;
}

std::string newPanelFilePath(const Project& project, const std::string& projectFile, const Panel& panel) {
    const std::string base = folderOf(projectFile) + "/" + project.panelFilePath() + "/" + legalFileName(panel.name());
    // Paths other panels hold count even before their files exist. With "Page.qmn" on disk and
    // "Page_1.qmn" held by another panel, "Page" gets "Page_2.qmn". Nothing is reserved, so the
    // caller has to set the path on the panel before asking for the next one.
    std::set<std::string> taken;
    for (const std::shared_ptr<Panel>& other : project.panels())
        if (other && other.get() != &panel && !other->currentFilePath().empty()) taken.insert(other->currentFilePath());
    for (int i = 0;; ++i) {
        std::string path = base + (i ? "_" + std::to_string(i) : std::string()) + ".qmn";
        if (!taken.count(path) && !QFileInfo::exists(QString::fromStdString(path))) return path;
    }
}

// Only subfolders are created here, so `destination` itself should exist before the call. A
// missing source copies nothing. QFile::copy refuses to overwrite, which is what keeps files
// already there.
void copyFolder(const QString& source, const QString& destination) {
    QDir from(source);
    if (!from.exists()) return;
    const QString sep = QDir::separator();
    for (const QString& name : from.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        QDir().mkpath(destination + sep + name);
        copyFolder(source + sep + name, destination + sep + name);
    }
    for (const QString& name : from.entryList(QDir::Files, QDir::Unsorted))
        QFile::copy(source + sep + name, destination + sep + name);
}

std::string saveFailure(const Panel& panel, const std::string& error) {
    return "Panel \"" + panel.name() + "\" could not be saved:\n" + error;
}

// With both canvas and stage in memory the panel can be written anew without its file; if either
// is missing, the file is the only source of it.
bool lostWithItsFile(const Panel& panel) {
    return !(panel.canvasLoaded() && panel.stageLoaded()) && !QuillCoreFileSystem::exists(panel.currentFilePath());
}

std::set<std::string> withoutFileIn(const Project& project, const std::string& projectFile) {
    const std::filesystem::path folder = folderOf(projectFile) + "/" + project.panelFilePath();
    std::set<std::string> out;
    for (const std::shared_ptr<Panel>& panel : project.panels()) {
        if (!panel) continue;
        const std::string& path = panel->currentFilePath();
        // Compared as folders on disk, so two spellings of one folder agree.
        std::error_code ec;
        // A panel with no path, a missing file or a file in another folder is left out. If
        // `folder` doesn't exist, equivalent gives false through `ec` instead of throwing, so
        // every panel lands in the result.
        const bool inFolder = !path.empty() && QuillCoreFileSystem::exists(path) &&
                              std::filesystem::equivalent(std::filesystem::path(path).parent_path(), folder, ec);
        if (!inFolder) out.insert(panel->uuid());
    }
    return out;
}

std::string unlistedPanelsFailure(const std::string& projectFile, const std::string& panelFolder,
                                  const std::vector<std::string>& names, size_t panelCount) {
    if (names.empty()) return std::string();
    // Selects singular or plural wording throughout: two names of five panels read "without 2 of 5
    // panels: their files are ...".
    const bool one = names.size() == 1;
    std::string text = "The project file \"" + projectFile + "\" was written without " + std::to_string(names.size()) +
                       " of " + std::to_string(panelCount) + " panels: " + (one ? "its file is" : "their files are") +
                       " not in its panel folder \"" + folderOf(projectFile) + "/" + panelFolder +
                       "\", so the project opens without " + (one ? "it" : "them") + ".\n" +
                       (one ? "The panel is" : "The panels are") +
                       " still open here: use Save As... to write the whole project into a new folder.\n";
    for (const std::string& name : names) text += "\"" + name + "\"\n";
    return text;
}

} // namespace PanelSaveLoop
