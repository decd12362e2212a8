/*
 * Turns the export options into concrete values: which panels to export, what the files are called
 * and where they go. The paths are all built on exportFolder. For images, panelSlots lists the
 * project's panels by position, and planImageFiles combines that list with the timing and the
 * options into a plan in which no two panels share a file. Nothing here writes to disk; the folder
 * tests at the end only look up which paths exist.
 */
#include "ExportRules.h"
#include "ExportOptions.h"
#include "G3D/FileSystem.h"
#include "Panel.h"
#include "PanelImageExportRules.h"
#include "Project.h"
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <set>

namespace ExportRules {

// Current wins if both flags are set, and with neither set the whole project is meant.
Scope scope(const ExportOptions& options) {
    if (options.currentPanelRadioButton) return Scope::Current;
    if (options.selectedPanelsRadioButton) return Scope::Selected;
    return Scope::All;
}

std::vector<std::string> panelUuids(const Project& project, Scope scope) {
    std::vector<std::string> uuids;
    switch (scope) {
        case Scope::Current:
            // The current uuid is checked against the project, so a uuid without a panel gives an
            // empty list.
            if (project.panel(project.currentPanelUuid())) uuids.push_back(project.currentPanelUuid());
            break;
        case Scope::Selected: project.selectedPanels(uuids); break;
        case Scope::All: project.allPanelsUuids(uuids); break;
    }
    return uuids;
}

// Measures the progress range and is not the length of panelUuids: Current is 1 without looking
// the panel up, and All counts every slot of the project.
int progressPanelCount(Project& project, Scope scope) {
    switch (scope) {
        case Scope::Current: return 1;
        case Scope::Selected: return int(project.currentSelectedPanelsUuids().size());
        case Scope::All: break;
    }
    return int(project.panels().size());
}

// For lookup only: the map sorts by uuid, so the story order of panelUuids is lost.
std::map<std::string, bool> panelUuidMap(const Project& project, Scope scope) {
    std::map<std::string, bool> map;
    for (const std::string& uuid : panelUuids(project, scope)) map[uuid] = true;
    return map;
}

std::string exportFolder(const ExportOptions& options) {
    // A relative parent folder is resolved against the working directory of the process, and an
    // empty one means that directory itself.
    QString folder = QDir(options.exportParentDirectoryLineEdit).absolutePath();
    if (!options.exportDirectoryLineEdit.isEmpty()) folder += "/" + options.exportDirectoryLineEdit;
    return folder.toStdString();
}

// With project name "Film", name "boards" and extension "xml" the file is "Film_boards.xml". An
// empty project name drops the underscore too, and an empty extension drops the dot, which
// projectCopyPath relies on.
std::string outputPath(const ExportOptions& options, const QString& name, const QString& extension) {
    QString file;
    if (!options.projectNameLineEdit.isEmpty()) file = options.projectNameLineEdit + "_";
    file += name;
    if (!extension.isEmpty()) file += "." + extension;
    return exportFolder(options) + "/" + file.toStdString();
}

std::string legalFileName(const std::string& name) { return G3D::FilePath::makeLegalFilename(name, 100000); }

std::string sequencePrefix(int position) {
    char text[24];
    // Pads to three digits but does not cut: 7 gives "007-" and 1000 gives "1000-".
    std::snprintf(text, sizeof text, "%03d-", position);
    return text;
}

QString imageExtension(int fileTypeIndex) {
    switch (fileTypeIndex) {
        case 1: return QStringLiteral("jpg");
        case 2: return QStringLiteral("psd");
        default: return QStringLiteral("png");
    }
}

int jpegSaveFlags(int qualityIndex, bool highQualityChroma) {
    static constexpr double factors[] = {1.0, 0.75, 0.5, 0.25, 0.1};
    // An index outside the table, such as -1 for no selection, gives the factor 0.0 instead of
    // reading past the array.
    const double factor = qualityIndex >= 0 && qualityIndex < 5 ? factors[qualityIndex] : 0.0;
    return PanelImageExportRules::jpegSaveFlags(factor, highQualityChroma);
}

// The order here is the order of each panel's paths in the plan. The name parts keep the images of
// one panel apart: "shot.png", "shot_canvas.png", "shot_stage.png". With no box ticked the list is
// empty.
std::vector<ImageKind> imageKinds(const ExportOptions& options) {
    std::vector<ImageKind> kinds;
    if (options.exportFullImageCheckBox) kinds.push_back({true, true, ""});
    if (options.exportCanvasImageCheckBox) kinds.push_back({true, false, "_canvas"});
    if (options.exportStageImageCheckBox) kinds.push_back({false, true, "_stage"});
    return kinds;
}

std::vector<PanelSlot> panelSlots(const Project& project) {
    std::vector<PanelSlot> entries;
    // A null panel becomes an empty slot and is not dropped, so that an index still matches the
    // panel's position and its timing entry.
    for (const std::shared_ptr<Panel>& panel : project.panels())
        entries.push_back(panel ? PanelSlot{panel->uuid(), panel->name()} : PanelSlot{});
    return entries;
}

namespace {

// timing holds running end frames, so a panel has no length when its value equals the one before,
// or 0 for the first. In {0, 24, 24} panels 0 and 2 are zero. A position past the list counts as
// not zero, so such a panel is kept.
bool zeroDuration(const std::deque<int>& timing, size_t n) {
    if (n >= timing.size()) return false;
    return timing[n] == (n == 0 ? 0 : timing[n - 1]);
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is returned.
std::string fileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

} // namespace

ImagePlan planImageFiles(const std::vector<PanelSlot>& entries, const std::deque<int>& timing,
                         const std::vector<std::string>& exported, const ExportOptions& options) {
    ImagePlan plan;
    const std::vector<ImageKind> kinds = imageKinds(options);
    const std::set<std::string> wanted(exported.begin(), exported.end());
    const std::string folder = exportFolder(options) + "/";
    const std::string project =
        options.projectNameLineEdit.isEmpty() ? std::string() : options.projectNameLineEdit.toStdString() + "_";
    const std::string suffix = options.filenameSuffixLineEdit.toStdString();
    const std::string extension = "." + imageExtension(options.fileTypeComboBox).toStdString();
    // Every file of the run so far, with the panel that takes it.
    std::map<std::string, std::string> taken;
    for (size_t n = 0; n < entries.size(); ++n) {
        const PanelSlot& slot = entries[n];
        if (slot.uuid.empty() || !wanted.count(slot.uuid)) continue;
        if (options.exportSkipZeroPanelsCheckBox && zeroDuration(timing, n)) continue;
        std::string start = folder;
        // Numbers by position in the whole project, from 1, not by exported panel: exporting only
        // the fifth panel gives "005-".
        if (options.filenamePrefixSequenceCheckBox) start += sequencePrefix(int(n) + 1);
        start += project;
        const std::string legal = legalFileName(slot.name);
        auto pathsFor = [&](const std::string& name) {
            std::vector<std::string> paths;
            paths.reserve(kinds.size());
            for (const ImageKind& kind : kinds)
                paths.push_back(std::string(start).append(name).append(kind.namePart).append(suffix).append(extension));
            return paths;
        };
        // The first file of `candidate` an earlier panel takes, or none.
        auto clashOf = [&](const std::vector<std::string>& candidate) {
            for (const std::string& p : candidate)
                if (auto it = taken.find(p); it != taken.end()) return it;
            return taken.end();
        };
        std::vector<std::string> paths = pathsFor(legal);
        // Clashes can also arise between kinds: the canvas image of "a" and the full image of
        // "a_canvas" are the same file. With no image kinds paths is empty and never clashes, so
        // front() below always has an element.
        if (const auto clash = clashOf(paths); clash != taken.end()) {
            const std::string other = clash->second, shared = fileName(clash->first);
            // All images of the panel move to the new number together, even if just one clashed.
            // Three panels named "shot" become "shot", "shot-2" and "shot-3". The loop ends
            // because taken is finite and each number gives new names.
            for (int number = 2; clashOf(paths) != taken.end(); ++number)
                paths = pathsFor(legal + "-" + std::to_string(number));
            plan.renamed.push_back(std::string("Panels \"")
                                       .append(other)
                                       .append("\" and \"")
                                       .append(slot.name)
                                       .append("\" both give the file name \"")
                                       .append(shared)
                                       .append("\"; \"")
                                       .append(slot.name)
                                       .append("\" was written as \"")
                                       .append(fileName(paths.front()))
                                       .append("\"."));
        }
        // Entered only once the names are final, and before paths is moved from below.
        for (const std::string& p : paths) taken[p] = slot.name;
        plan.panels.push_back(PlannedPanel{slot.uuid, slot.name, int(n), std::move(paths)});
    }
    return plan;
}

namespace {

// The path absolute and clean, its longest existing part resolved through
// links, so two spellings of one folder compare equal.
QString resolved(const QString& path) {
    QString rest;
    QString head = QDir::cleanPath(QDir(path).absolutePath());
    // Moves missing trailing parts from head to rest until head exists. If "/a/link" leads to "/b"
    // and "new/x" does not exist yet, "/a/link/new/x" splits into "/a/link" and "/new/x" and comes
    // out as "/b/new/x".
    while (!head.isEmpty() && !QFileInfo::exists(head)) {
        const int slash = head.lastIndexOf('/');
        if (slash <= 0) break;
        rest = head.mid(slash) + rest;
        head = head.left(slash);
    }
    const QString canonical = QFileInfo(head).canonicalFilePath();
    return QDir::cleanPath((canonical.isEmpty() ? head : canonical) + rest);
}

} // namespace

bool isInsideFolder(const QString& path, const QString& folder) {
    if (path.isEmpty() || folder.isEmpty()) return false;
    const QString p = resolved(path), f = resolved(folder);
    // The folder itself counts as inside. The added slash keeps "/a/bc" from passing as inside
    // "/a/b", and a root folder already ends with one.
    return p == f || p.startsWith(f.endsWith('/') ? f : f + "/");
}

QString projectFolder(const Project& project) {
    // A project without a file has no folder, and isInsideFolder answers false for the empty
    // string.
    if (project.currentFilePath().empty()) return QString();
    return QFileInfo(QString::fromStdString(project.currentFilePath())).absolutePath();
}

QString projectCopyPath(const ExportOptions& options) {
    return QString::fromStdString(outputPath(options, options.projectExportNameLineEdit, QString()));
}

} // namespace ExportRules
