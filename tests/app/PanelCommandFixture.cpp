/*
 * Builds a saved project, connects it to the fake application and workspace, and compares what the
 * project holds in memory with what its folder holds. Both sides of that comparison are listings
 * made by the same function, one from the live project and one from a second Project loaded from
 * the saved file. File names in the panel and bin folders are then checked separately, since a
 * stray file need not show up in a listing. The workspace methods record what they were asked to
 * show, so tests can look at it afterwards.
 */
#include "PanelCommandFixture.h"
#include "Panel.h"
#include "PanelWasteBin.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "ProjectPanelManagerUtils.h"
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace paneltest {

// The path is recorded before the plug-in check, so created also lists requests that returned
// null. The duration is handed over as the one to report; the media takes it on when loadClipInfo
// or loadClip runs.
std::shared_ptr<ClipDataBase> MediaApplication::createClipData(const std::string& path) {
    created.push_back(path);
    if (!pluginLoaded) return nullptr;
    auto media = std::make_shared<FakeClipData>(mediaDuration);
    media->setFilePath(path);
    return media;
}

// A null panel is allowed and is recorded with an empty uuid. The callback comes last, so it
// already sees the new current panel and its entry in shown.
void PanelWorkspace::setPanel(std::shared_ptr<Panel> p, bool, bool, bool delayedFullView, bool) {
    panel() = p;
    shown.emplace_back(p ? p->uuid() : std::string(), delayedFullView);
    if (onSetPanel) onSetPanel();
}

bool PanelWorkspace::renamePanels(const std::vector<std::string>& uuids, const std::vector<std::string>& names, bool) {
    if (!manager) return false;
    // In the loop the rename stands before "&& ok", so one failure does not stop the rest: if the
    // second of three fails, the third is still renamed and the result is false. Panels already
    // renamed keep their new names.
    bool ok = true;
    std::string errors;
    for (size_t i = 0; i < uuids.size() && i < names.size(); ++i)
        ok = manager->renamePanel(uuids[i], names[i], errors) && ok;
    // As the program's widget does, in its own box.
    if (!ok) showMessage(2, "Error", "Panels could not be renamed.", std::string(), errors);
    return ok;
}

bool PanelListing::sameContent(const PanelListing& other) const {
    // Sorted copies leave both listings untouched and still count duplicates. The order of the
    // panels themselves remains part of the comparison.
    auto a = waste, b = other.waste;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return panels == other.panels && a == b;
}

std::ostream& operator<<(std::ostream& os, const PanelListing& listing) {
    os << "panels:";
    for (const auto& [uuid, name] : listing.panels) os << " " << name << uuid.substr(0, 5);
    os << "; bin:";
    for (const auto& [uuid, name, file] : listing.waste) os << " " << name << "[" << file << "]";
    return os;
}

// The project is saved before the manager exists, so the folder starts out as a plain saved
// project. The manager keeps no panel list of this class; it gets the addresses of workspace and
// project, members declared above it and therefore destroyed after it.
PanelProject::PanelProject(int panelCount) {
    ProjectPanelManagerUtils names(&files.project());
    for (int i = 0; i < panelCount; ++i) {
        std::string name;
        // The last number passed in steps by ten, 10, 20, 30 and so on, so each panel's name is
        // generated from a different value.
        names.generateName(10, 10, 10, 10 * (i + 1), name);
        files.addPanel(name, true, uint8_t(i + 1));
    }
    // With no panels uuid(0) would throw, hence the guard.
    if (panelCount > 0) files.project().setCurrentPanelUuid(uuid(0), false, true);
    files.save();
    manager = std::make_unique<ProjectPanelManager>(&workspace, &files.project());
    workspace.manager = manager.get();
    app.setWorkspace(&workspace);
    app.setProjectPanelManager(manager.get(), false);
    // Assigned directly instead of through setPanel, so this adds no entry to shown and does not
    // call onSetPanel.
    if (panelCount > 0) workspace.panel() = at(0);
}

// app is declared first and so outlives the manager and the workspace. It has to let go of both
// here, before the members are destroyed.
PanelProject::~PanelProject() {
    workspace.panel().reset();
    app.setProjectPanelManager(nullptr, true);
    app.setWorkspace(nullptr);
}

Project& PanelProject::project() { return files.project(); }

std::shared_ptr<Panel> PanelProject::at(int index) {
    std::shared_ptr<Panel> p = project().panel(uint64_t(index));
    // Throwing here means callers such as uuid() can use the result without a null check, and a
    // wrong index ends the test with its number in the message.
    if (!p) throw std::runtime_error("no panel at " + std::to_string(index));
    return p;
}

std::string PanelProject::uuid(int index) { return at(index)->uuid(); }

std::vector<std::string> PanelProject::uuids() { return files.panelUuids(); }

std::vector<std::string> PanelProject::wasteUuids() {
    std::vector<std::string> uuids;
    // These are the uuids of the bin entries, not the panelUuid values that listingOf stores, so
    // they cannot be looked up in a PanelListing.
    for (const auto& entry : project().panelWasteBin()->wastePanels()) uuids.push_back(entry->uuid);
    return uuids;
}

namespace {

// Null panels and entries are skipped, and a project without a bin gives an empty waste list.
PanelListing listingOf(const Project& project) {
    PanelListing listing;
    for (const auto& p : project.panels())
        if (p) listing.panels.emplace_back(p->uuid(), p->name());
    if (const auto& bin = project.panelWasteBin())
        for (const auto& entry : bin->wastePanels())
            if (entry) listing.waste.emplace_back(entry->panelUuid, entry->panelName, entry->filenameInWasteBin);
    return listing;
}

std::set<std::string> panelFilesIn(const std::string& folder) {
    std::set<std::string> names;
    std::error_code ec;
    // With the error code, a folder that does not exist gives an empty set instead of an
    // exception, which matches a project that expects no files there. Subfolders are not searched.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".qmn") names.insert(it->path().filename().string());
    return names;
}

} // namespace

PanelListing PanelProject::shown() { return listingOf(project()); }

PanelListing PanelProject::onDisk(std::string& loadMessages) const {
    Project fresh;
    fresh.setCurrentFilePath(files.path());
    // The marker is appended to the messages because the listing is returned even after a failed
    // load; folderMatches finds it by searching for "load failed".
    if (!fresh.load(loadMessages, nullptr)) loadMessages += "<load failed>";
    return listingOf(fresh);
}

testing::AssertionResult PanelProject::folderMatches() {
    std::string messages;
    const PanelListing disk = onDisk(messages);
    const PanelListing memory = shown();
    // The messages are searched first, because a load can complain about the folder and still end
    // with a listing equal to the one in memory.
    for (const char* trouble : {"Missing", "not Found", "unused", "conflicts", "load failed", "same panel"})
        if (messages.find(trouble) != std::string::npos)
            return testing::AssertionFailure() << "loading the folder said: " << messages;
    // Uses ==, so the order of the bin entries counts here, unlike in sameContent.
    if (!(disk == memory)) return testing::AssertionFailure() << "\n  on disk: " << disk << "\n  shown:   " << memory;
    // No panel file more or less than the project and its bin name.
    std::set<std::string> expected, expectedWaste;
    for (const auto& p : project().panels()) expected.insert(fs::path(p->currentFilePath()).filename().string());
    for (const auto& entry : project().panelWasteBin()->wastePanels()) expectedWaste.insert(entry->filenameInWasteBin);
    const std::set<std::string> found = panelFilesIn(project().panelFolderPath());
    const std::set<std::string> foundWaste = panelFilesIn(project().wasteBinFolderPath());
    // Comparing whole sets catches both directions: a file left behind after a panel went, and a
    // panel whose file is gone.
    if (found != expected || foundWaste != expectedWaste) {
        auto list = [](const std::set<std::string>& names) {
            std::string text;
            for (const auto& n : names) text += " " + n;
            return text;
        };
        return testing::AssertionFailure()
               << "panel files" << list(found) << " | expected" << list(expected) << "\n  bin files" << list(foundWaste)
               << " | expected" << list(expectedWaste);
    }
    return testing::AssertionSuccess();
}

std::map<std::string, std::string> PanelProject::folderFiles() const {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(files.folder())) {
        if (!entry.is_regular_file()) continue;
        // Binary mode keeps line endings as they are on disk, so two snapshots are equal only if
        // the bytes are.
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // Keys are relative to the project folder, so snapshots of projects in different places
        // can be compared. An empty file is kept with an empty string; directories have no entry.
        contents[fs::relative(entry.path(), files.folder()).string()] = bytes.str();
    }
    return contents;
}

} // namespace paneltest
