/*
 * Answers the asset library list's questions as plain values, with no state kept between calls.
 * For a folder's state, checkFolder gathers the facts from the disk, folderState reduces them to
 * one of three states, and folderProblem words the reason when the folder is there but unusable.
 * To find what an edit touched, a caller takes libraryFolders beforehand and gives that map to
 * changedLibraries together with the list as it is afterwards.
 */
#include "AssetLibraryManagerRules.h"
#include "AssetsDirectory.h"
#include <QDir>
#include <QFileInfo>

namespace AssetLibraryManagerRules {

QString proposedLabel(const QString& folder) {
    // Either separator: a project made on Windows keeps its paths.
    QString path = QDir::fromNativeSeparators(folder);
    // fromNativeSeparators converts backslashes on Windows only, so elsewhere this line does the
    // work.
    path.replace('\\', '/');
    while (path.size() > 1 && path.endsWith('/')) path.chop(1);
    // Trailing slashes must be gone by now, or the last section would be empty:
    // "C:\Assets\Props.final\" has become "C:/Assets/Props.final" and gives "Props.final". A lone
    // "/" is kept above and gives an empty name.
    QString name = path.section('/', -1);
    const int dot = name.lastIndexOf('.');
    if (dot <= 0) return name;
    return name.left(dot);
}

MergeChoices mergeChoices(const std::deque<std::shared_ptr<AssetsDirectory>>& libraries,
                          const std::string& sourceUuid) {
    MergeChoices choices;
    for (const auto& library : libraries) {
        if (!library || library->uuid == sourceUuid) continue;
        const QString label = QString::fromStdString(library->label);
        choices.labels << label;
        choices.uuidOfLabel[label] = library->uuid;
    }
    return choices;
}

std::map<std::string, std::string> libraryFolders(const std::deque<std::shared_ptr<AssetsDirectory>>& libraries) {
    std::map<std::string, std::string> folders;
    for (const auto& library : libraries)
        if (library) folders[library->uuid] = library->path;
    return folders;
}

std::set<std::string> changedLibraries(const std::map<std::string, std::string>& before,
                                       const std::deque<std::shared_ptr<AssetsDirectory>>& after) {
    const std::map<std::string, std::string> now = libraryFolders(after);
    std::set<std::string> changed;
    for (const auto& [uuid, path] : before) {
        const auto found = now.find(uuid);
        // Paths are compared as text, so the same folder spelled another way counts as changed.
        if (found == now.end() || found->second != path) changed.insert(uuid);
    }
    return changed;
}

FolderState folderState(const FolderCheck& check) {
    // Existence comes first because checkFolder leaves the other disk facts false for a missing
    // folder too.
    if (!check.exists) return FolderState::NotFound;
    if (!check.isFolder || !check.readable || !check.accessGranted) return FolderState::PermissionRequired;
    return FolderState::Exists;
}

QString folderProblem(const QString& folder, const FolderCheck& check) {
    if (folderState(check) != FolderState::PermissionRequired) return QString();
    const QString head = QStringLiteral("\"%1\" ").arg(folder);
    // A file also has readable false, so this test must precede the next one to name the real
    // reason. Past both, only a missing access grant is left.
    if (!check.isFolder)
        return head + QStringLiteral("is a file, not a folder. Choose the library's folder with Update Location...");
    if (!check.readable)
        return head + QStringLiteral("cannot be read: its permissions do not allow listing it. Allow reading it, "
                                     "or choose another folder with Update Location...");
    return head + QStringLiteral("may not be used by this program. Grant access to it, or choose another folder "
                                 "with Update Location...");
}

FolderCheck checkFolder(const std::string& folder, bool accessGranted) {
    FolderCheck check;
    check.accessGranted = accessGranted;
    const QFileInfo info(QString::fromStdString(folder));
    check.exists = !folder.empty() && info.exists();
    check.isFolder = check.exists && info.isDir();
    // Listing it is the test that counts: permission bits say nothing for
    // some users and file systems.
    if (check.isFolder) {
        QDir dir(info.absoluteFilePath());
        // On Unix a folder needs the execute permission to be entered, so one that can be listed
        // but not entered is not readable here.
        check.readable = info.isReadable() && info.isExecutable() && dir.isReadable();
    }
    return check;
}

} // namespace AssetLibraryManagerRules
