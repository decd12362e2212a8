#pragma once
#include <QString>
#include <QStringList>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

class AssetsDirectory;

// The asset library manager's rules that need no dialog.
namespace AssetLibraryManagerRules {

// The label offered for a newly chosen folder: its last path component
// without the part from its last dot on ("Props.final" gives "Props"); a
// component without a dot, or one that would come out empty (".hidden"),
// is offered whole.
QString proposedLabel(const QString& folder);

// What Merge offers: every library but the source, in list order, by label.
// Labels need not be unique; each text stands for the last library in the
// list that carries it.
struct MergeChoices {
    QStringList labels;
    std::map<QString, std::string> uuidOfLabel;
};
MergeChoices mergeChoices(const std::deque<std::shared_ptr<AssetsDirectory>>& libraries, const std::string& sourceUuid);

// The libraries of `before` (uuid to folder) that are gone from `after` or
// now point at another folder; libraries added since are not among them.
std::set<std::string> changedLibraries(const std::map<std::string, std::string>& before,
                                       const std::deque<std::shared_ptr<AssetsDirectory>>& after);
std::map<std::string, std::string> libraryFolders(const std::deque<std::shared_ptr<AssetsDirectory>>& libraries);

// How the list shows a library's folder.
enum class FolderState { Exists, PermissionRequired, NotFound };
struct FolderCheck {
    bool exists = false;
    // The path names a folder (not a file).
    bool isFolder = false;
    // Its entries can be listed.
    bool readable = false;
    // The file-access object allows using it.
    bool accessGranted = false;
};
FolderState folderState(const FolderCheck& check);
// Why a folder in the permission-required state cannot be used, and what to
// do; empty for the other states.
QString folderProblem(const QString& folder, const FolderCheck& check);
// The disk's answer for `folder`, with the file-access object's verdict.
FolderCheck checkFolder(const std::string& folder, bool accessGranted);

} // namespace AssetLibraryManagerRules

// Where the edit-list audio import looks for clip files, as the person chose
// in the clip import locations dialog.
struct ClipImportLocations {
    // Search the project's asset libraries (of `libraries`) at all.
    bool searchLibraries = true;
    // Ask for outside folders for files still not found.
    bool searchExternal = true;
    // The chosen library ids (external uuids, "local", "primitive");
    // nothing set means every library.
    std::optional<std::set<std::string>> libraries;

    bool searches(const std::string& libraryId) const {
        return searchLibraries && (!libraries || libraries->count(libraryId) > 0);
    }
};
