#pragma once
#include <QString>
#include <deque>
#include <map>
#include <string>
#include <vector>

struct ExportOptions;
class Project;

// The pure rules of an export run: where its files go, which panels it
// covers, how image files are named, what the dialog refuses.
namespace ExportRules {

enum class Scope { Current, Selected, All };
Scope scope(const ExportOptions& options);

// The panels of the run in story order: the current panel, the selected
// ones (flag set) or all of them.
std::vector<std::string> panelUuids(const Project& project, Scope scope);
// The same as a map from uuid to true.
// The panels each per-panel job counts in the progress: every entry of the
// selection map, one current panel, or every panel; the jobs themselves
// pass over the entries that name no panel.
int progressPanelCount(Project& project, Scope scope);
std::map<std::string, bool> panelUuidMap(const Project& project, Scope scope);

// The export folder: the location made absolute, then "/" and the folder
// name when that is not empty. UTF-8.
std::string exportFolder(const ExportOptions& options);
// A job's output file: the export folder, "/", the file name prefix and "_"
// when the prefix is not empty, the job's name, then "." and the extension
// when there is one. UTF-8.
std::string outputPath(const ExportOptions& options, const QString& name, const QString& extension);

// A panel name as part of a file name: ASCII letters, digits and ( ) + - =
// stay, every other byte becomes "_".
std::string legalFileName(const std::string& name);
// The 1-based story position as "%03d-".
std::string sequencePrefix(int position);

// "png", "jpg" or "psd" by the file type index; PNG for any other.
QString imageExtension(int fileTypeIndex);
// FreeImage's save flags for a JPEG of the quality index (0 100% ... 4
// 10%; 0 for any other) with 4:4:4 chroma when asked.
int jpegSaveFlags(int qualityIndex, bool highQualityChroma);

// One kind of picture per exported panel, in this order: the full image,
// the canvas layers only ("_canvas"), the stage layer only ("_stage").
struct ImageKind {
    bool drawCanvasLayers = true;
    bool drawStageLayer = true;
    std::string namePart;
};
std::vector<ImageKind> imageKinds(const ExportOptions& options);

// A slot of the project's panel list: a null slot has an empty uuid.
struct PanelSlot {
    std::string uuid;
    std::string name;
};
std::vector<PanelSlot> panelSlots(const Project& project);

struct PlannedPanel {
    std::string uuid;
    std::string name;
    // 0-based place among all panel slots.
    int position = 0;
    // One path per image kind, in the kinds' order.
    std::vector<std::string> paths;
};
struct ImagePlan {
    std::vector<PlannedPanel> panels;
    // One line per panel whose name was taken: which panels met on which
    // file name and what the later one was written as.
    std::vector<std::string> renamed;
};
// The image files of the run. Panels outside `exported` are left out, and
// with the skip option so are panels of zero duration (a timing entry equal
// to the one before, the first compared with 0; a panel without an entry
// stays). Names: the export folder, "/", "%03d-" of the story position when
// the prefix option is on, the file name prefix and "_", the panel name made
// legal, the kind's part, the suffix, "." and the extension. When a later
// panel's files would take a file an earlier one has, its legal name gets
// "-2" (then "-3" ...) so no file of the run is written twice.
ImagePlan planImageFiles(const std::vector<PanelSlot>& entries, const std::deque<int>& timing,
                         const std::vector<std::string>& exported, const ExportOptions& options);

// Whether `path` is `folder` or lies inside it, once both are made absolute
// and clean and the parts that exist are resolved through links.
bool isInsideFolder(const QString& path, const QString& folder);
// The project's folder (where its file lies); empty for a project never
// saved.
QString projectFolder(const Project& project);
// Where the project folder copy goes: the job's output path for
// projectExportNameLineEdit, without an extension.
QString projectCopyPath(const ExportOptions& options);

} // namespace ExportRules
