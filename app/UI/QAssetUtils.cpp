#include "UI/QAssetUtils.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "AssetsDirectory.h"
#include "Canvas.h"
#include "Command.h"
#include "G3D/FileSystem.h"
#include "GLG3D/FileSystemLock.h"
#include "ImportGeometryCommand.h"
#include "ImportImageCommands.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "StageEntry.h"
#include "UI/AssetLibraryRules.h"
#include "UI/QMessageBoxPresenter.h"
#include "UI/QWorkspacePaletteOperations.h"
#include "Workspace.h"
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <dirent.h>
#include <string_view>
#include <sys/stat.h>
#include <unordered_map>
#include <ostream>
#include <set>

namespace R = AssetLibraryRules;

AssetWorkspaceTarget::~AssetWorkspaceTarget() = default;

namespace {

int64_t seconds(const QDateTime& time) { return time.isValid() ? time.toSecsSinceEpoch() : 0; }

// Many Linux file systems keep no birth time; the last change stands in for
// it there, rather than the start of the epoch.
int64_t createdSeconds(const QFileInfo& info) {
    const QDateTime born = info.birthTime();
    return seconds(born.isValid() ? born : info.lastModified());
}

// The folder's names as QDir lists them by default (hidden names, "." and
// ".." left out), unsorted: a rescan of a large unchanged library sorts
// nothing. `opened` tells a folder listed from one that could not be.
std::vector<std::string> listing(const std::string& folder, bool* opened = nullptr) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (opened) *opened = dir != nullptr;
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir))
        if (e->d_name[0] != '.') names.emplace_back(e->d_name);
    ::closedir(dir);
    return names;
}

// QDir's order: by name ignoring case.
void sortNames(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int c = QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

int32_t countNames(const std::vector<std::string>& names) { return int32_t(names.size()); }

bool isDirectory(const std::string& path) { return QFileInfo(QString::fromStdString(path)).isDir(); }

struct Library {
    std::string id;
    std::string folder;
    std::string label;
    std::map<std::string, bool>* expanded = nullptr;
};

} // namespace

bool QAssetUtils::exists(const std::string& path) {
    G3D::GMutexLock lock(&G3D::engineFileSystemMutex());
    return G3D::FileSystem::exists(path, false, false);
}

std::string QAssetUtils::localLibraryFolder(Application& app) {
    std::string folder, full;
    app.getAssetFilePath("local", std::string(), folder, full);
    return folder;
}

void QAssetUtils::updateAllLibraryPaths() {
    if (Application* app = Application::current()) updateAllLibraryPaths(*app);
}

void QAssetUtils::updateAllLibraryPaths(Application& app, Changes* changes) {
    Project* project = app.project();
    if (!project) return;
    *out << "QAssetUtils::updateAllLibraryPaths() ----------------------------" << std::endl;
    const ApplicationPreferences* preferences = app.preferences();
    const bool grouped = preferences ? preferences->viewAssetLibrariesGroupedSettings() : true;
    std::shared_ptr<AssetEntry> root = app.assetRoot();
    if (!root) {
        root = std::make_shared<AssetEntry>();
        app.setAssetRoot(root);
    }

    std::map<std::string, bool> dazExpanded;
    std::vector<Library> libraries;
    std::string primitive = project->primitiveAssetsFilePath();
    app.primitiveAssetsFilePath(primitive);
    libraries.push_back({"primitive", primitive, primitiveLabel, &project->primitiveAssetsExpandedDirectories()});
    std::string daz;
    app.dazAssetsFilePath(daz);
    if (!daz.empty() && exists(daz)) libraries.push_back({"daz", daz, dazLabel, &dazExpanded});
    // A project never saved has no folder of its own yet.
    const std::string local = localLibraryFolder(app);
    if (!local.empty()) libraries.push_back({"local", local, localLabel, &project->localAssetsExpandedDirectories()});
    for (const std::shared_ptr<AssetsDirectory>& dir : project->externalAssetsFilePathsConst())
        if (dir) libraries.push_back({dir->uuid, dir->path, dir->label + " Asset Library", &dir->expandedDirectories});

    for (Library& library : libraries) {
        std::shared_ptr<AssetEntry> node = root;
        if (grouped) {
            auto found = app.assets().find(library.folder);
            if (found != app.assets().end()) {
                node = found->second;
            } else {
                node = std::make_shared<AssetEntry>();
                node->libraryId = library.id;
                node->name = library.label;
                node->path = library.folder;
                node->type = AssetEntryType::Library;
                node->parent = root;
                node->size = countNames(listing(library.folder));
                auto expanded = library.expanded->find(std::string());
                node->expanded = library.id != "daz" && expanded != library.expanded->end() && expanded->second;
                const QFileInfo info(QString::fromStdString(library.folder));
                node->createdTime = createdSeconds(info);
                node->modifiedTime = seconds(info.lastModified());
                root->children.push_back(node);
                app.assets()[library.folder] = node;
                if (changes) changes->added.push_back(node);
            }
        }
        // External libraries are scanned exactly as stored.
        const bool external = library.id != "primitive" && library.id != "daz" && library.id != "local";
        const std::string scan = external ? library.folder : R::withoutTrailingSeparator(library.folder);
        updateLibraryPath(app, library.id, scan, *library.expanded, scan, node, changes);
    }
    *out << std::string(84, '-') << std::endl;
}

void QAssetUtils::updateLibraryPath(Application& app, const std::string& libraryId, const std::string& rootPath,
                                    std::map<std::string, bool>& expandedFolders, const std::string& folderPath,
                                    std::shared_ptr<AssetEntry> parent, Changes* changes) {
    bool opened = false;
    std::vector<std::string> names = listing(folderPath, &opened);
    // QDir's default listing counts "." and "..".
    *out << "updateLibraryPath " << names.size() + (opened ? 2 : 0) << " : " << folderPath << std::endl;
    parent->size = countNames(names);
    const ApplicationPreferences* preferences = app.preferences();
    const bool previews = preferences ? preferences->assetsImagePreviews() : true;
    const bool alembic = preferences ? preferences->assetsUseAlembic() : false;
    auto& assets = app.assets();

    std::map<std::string, std::shared_ptr<AssetEntry>> added;
    const std::string base = folderPath.empty() || folderPath.back() == '/' ? folderPath : folderPath + "/";
    // What the folder already holds, by name: hidden entries too, so an
    // attached preview stays hidden and is never made twice. Short names
    // hash quicker than whole paths looked up in the library's map.
    // Without grouping the root holds every library's entries: only those
    // directly in this folder are its own (another library may lie inside it).
    std::unordered_map<std::string_view, size_t> known;
    known.reserve(parent->children.size());
    std::vector<bool> own(parent->children.size(), false), listed(parent->children.size(), false);
    for (size_t i = 0; i < parent->children.size(); ++i) {
        const std::string& path = parent->children[i]->path;
        if (path.size() > base.size() && path.compare(0, base.size(), base) == 0 &&
            path.find('/', base.size()) == std::string::npos) {
            own[i] = true;
            known.emplace(std::string_view(path).substr(base.size()), i);
        }
    }
    std::vector<std::string> fresh;
    std::vector<std::shared_ptr<AssetEntry>> knownFolders;
    for (const std::string& name : names) {
        auto found = known.find(name);
        if (found != known.end()) {
            listed[found->second] = true;
            continue;
        }
        // Libraries inside one another share their entries.
        auto elsewhere = assets.find(base + name);
        if (elsewhere == assets.end())
            fresh.push_back(name);
        else if (elsewhere->second->type == AssetEntryType::Folder)
            knownFolders.push_back(elsewhere->second);
    }
    for (size_t i = 0; i < parent->children.size(); ++i) {
        const std::shared_ptr<AssetEntry>& child = parent->children[i];
        if (child->hidden || !own[i]) continue;
        if (!listed[i]) {
            if (changes) changes->vanished.push_back(child);
        } else if (child->type == AssetEntryType::Folder) {
            knownFolders.push_back(child);
        }
    }
    sortNames(fresh);
    for (const std::string& name : fresh) {
        const std::string full = base + name;
        auto entry = std::make_shared<AssetEntry>();
        entry->libraryId = libraryId;
        entry->path = full;
        entry->relativePath = R::relativePathOf(full, rootPath);
        entry->name = R::baseNameOf(name);
        *out << " Add: " << full << std::endl;
        const bool directory = isDirectory(full);
        if (directory) {
            if (libraryId == "daz" && parent->type == AssetEntryType::Library &&
                !R::isShownContentFolder(entry->relativePath))
                continue;
            entry->type = AssetEntryType::Folder;
        } else {
            entry->extension = R::extensionOf(name);
            entry->type = R::kindOfExtension(entry->extension);
        }
        const QFileInfo info(QString::fromStdString(full));
        entry->createdTime = createdSeconds(info);
        entry->modifiedTime = seconds(info.lastModified());
        if (directory) {
            auto flag = expandedFolders.find(entry->relativePath);
            entry->expanded = flag != expandedFolders.end() && flag->second;
            if (flag != expandedFolders.end())
                *out << "Prev expand " << full << " " << (entry->expanded ? 1 : 0) << std::endl;
        } else {
            entry->size = info.exists() ? int32_t(info.size()) : -1;
        }
        entry->parent = parent;
        parent->children.push_back(entry);
        added[full] = entry;
    }

    std::set<std::string> hide;
    for (auto& [path, entry] : added) {
        if (entry->type == AssetEntryType::Folder) continue;
        const std::string stem = R::withoutExtension(path);
        if (alembic && R::replacedByAlembic(entry->extension) && exists(stem + ".abc")) hide.insert(path);
        if (previews && R::takesAttachedPreview(entry->extension)) {
            // The ".tip.png" wins when both are there.
            for (const std::string& candidate : {stem + ".png", stem + ".tip.png"}) {
                if (added.count(candidate)) {
                    entry->auxiliaryText = candidate;
                    hide.insert(candidate);
                }
            }
        }
    }
    for (auto& [path, entry] : added) {
        if (hide.count(path)) {
            entry->hidden = true;
            continue;
        }
        assets[path] = entry;
        if (changes) changes->added.push_back(entry);
        if (entry->type == AssetEntryType::Folder)
            updateLibraryPath(app, libraryId, rootPath, expandedFolders, path, entry, changes);
    }
    std::sort(
        knownFolders.begin(), knownFolders.end(),
        [](const std::shared_ptr<AssetEntry>& a, const std::shared_ptr<AssetEntry>& b) { return a->path < b->path; });
    for (const std::shared_ptr<AssetEntry>& entry : knownFolders)
        updateLibraryPath(app, libraryId, rootPath, expandedFolders, entry->path, entry, changes);
}

namespace {

enum class View { Other, Canvas, Stage };

View currentView() {
    QWorkspacePaletteOperations* operations = QWorkspacePaletteOperations::current();
    const int mode = operations ? operations->viewportMode() : 0;
    return mode == 1 ? View::Canvas : mode == 2 ? View::Stage : View::Other;
}

} // namespace

void QAssetUtils::addAssets(std::deque<std::shared_ptr<AssetEntry>>& entries, bool inPlace) {
    QMessageBoxPresenter presenter;
    addAssets(entries, inPlace, presenter);
}

void QAssetUtils::addAssets(std::deque<std::shared_ptr<AssetEntry>>& entries, bool inPlace,
                            MessagePresenter& messages) {
    Application* app = Application::current();
    Workspace* workspace = app ? app->workspace() : nullptr;
    Project* project = app ? app->project() : nullptr;
    if (!workspace || !project) return;
    workspace->completeTools(true);
    const View view = currentView();

    std::vector<std::string> panels, images, layeredImages;
    std::vector<ImportGeometryCommand::FileEntry> geometry;
    std::vector<std::string> skipped;
    for (const std::shared_ptr<AssetEntry>& source : entries) {
        if (!source) continue;
        const AssetEntry entry(*source);
        switch (entry.type) {
            case AssetEntryType::Folder: {
                std::deque<std::pair<std::shared_ptr<AssetEntry>, std::string>> queue;
                for (const auto& child : entry.children) queue.emplace_back(child, entry.name);
                while (!queue.empty()) {
                    auto [child, group] = queue.front();
                    queue.pop_front();
                    if (!child || child->hidden) continue;
                    const AssetEntry c(*child);
                    if (c.type == AssetEntryType::Panel)
                        panels.push_back(c.path);
                    else if (c.type == AssetEntryType::Image && view == View::Canvas)
                        images.push_back(c.path);
                    else if (c.type == AssetEntryType::LayeredImage && view == View::Canvas)
                        layeredImages.push_back(c.path);
                    else if (c.type == AssetEntryType::Geometry && view == View::Stage)
                        geometry.push_back({group, c.relativePath, c.libraryId});
                    else if (c.type == AssetEntryType::Folder)
                        for (const auto& grandchild : c.children) queue.emplace_back(grandchild, group + "/" + c.name);
                }
                break;
            }
            case AssetEntryType::Panel: panels.push_back(entry.path); break;
            case AssetEntryType::LayeredImage:
                if (view == View::Canvas) {
                    layeredImages.push_back(entry.path);
                    break;
                }
                skipped.push_back(entry.relativePath);
                break;
            case AssetEntryType::Image:
                if (view == View::Canvas) {
                    images.push_back(entry.path);
                    break;
                }
                skipped.push_back(entry.relativePath);
                break;
            case AssetEntryType::Geometry:
                if (view == View::Stage) {
                    geometry.push_back({std::string(), entry.relativePath, entry.libraryId});
                    break;
                }
                skipped.push_back(entry.relativePath);
                break;
            default: skipped.push_back(entry.relativePath); break;
        }
    }

    if (!skipped.empty()) {
        MessageNotice notice;
        notice.icon = MessageNotice::Icon::Critical;
        notice.title = "Asset Import Error";
        QString text = "Unkown Supported Assets Skipped:\n\n";
        for (const std::string& path : skipped) text += "\"" + QString::fromStdString(path) + "\"\n";
        notice.text = text;
        messages.show(notice);
    }

    const std::string panelUuid = project->currentPanelUuid();
    if (!geometry.empty() || !images.empty() || !layeredImages.empty()) {
        std::deque<std::shared_ptr<Command>> commands;
        if (!geometry.empty() && !panelUuid.empty()) {
            auto* target = dynamic_cast<AssetWorkspaceTarget*>(workspace);
            if (inPlace) {
                // Without a selected stage entry nothing is placed.
                if (std::shared_ptr<StageEntry> selected = target ? target->selectedAssetStageEntry() : nullptr) {
                    G3D::Matrix3 rotation;
                    selected->rotation(rotation);
                    commands.push_back(std::make_shared<ImportGeometryCommand>(
                        panelUuid, geometry, selected->translation(), rotation, selected->scale(), true));
                }
            } else {
                commands.push_back(std::make_shared<ImportGeometryCommand>(
                    panelUuid, geometry, G3D::Vector3::zero(), G3D::Matrix3::identity(), G3D::Vector3(1, 1, 1), true));
            }
        }
        if (!panelUuid.empty()) {
            int x = 0, y = 0;
            std::shared_ptr<Panel> panel = project->panel(panelUuid);
            Canvas* canvas = panel ? panel->canvas(false) : nullptr;
            if (inPlace && canvas) {
                if (std::shared_ptr<Layer> layer = canvas->getCurrentLayer()) {
                    const G3D::Rect2D box = layer->boundingBox();
                    x = int(box.center().x);
                    y = int(box.center().y);
                }
            }
            for (const std::string& path : images)
                commands.push_back(std::make_shared<NewLayerFromImageFileCommand>(panelUuid, path, true, false, x, y));
            for (const std::string& path : layeredImages)
                commands.push_back(std::make_shared<NewLayersFromLayeredImageFileCommand>(panelUuid, path, true, false,
                                                                                          x, y, true, true));
        }
        workspace->runCommand(std::make_shared<CompoundCommand>(commands, "Add Assets", false), std::string());
    }

    if (panels.empty()) return;
    std::vector<std::shared_ptr<Panel>> loaded;
    for (const std::string& path : panels) {
        auto panel = std::make_shared<Panel>();
        panel->setCurrentFilePath(path);
        *out << "  LOAD PANEL: " << path << std::endl;
        std::string error;
        if (!panel->loadHeader(error) || !panel->loadCanvas(error) || !panel->loadStage(error)) {
            MessageNotice notice;
            notice.icon = MessageNotice::Icon::Critical;
            notice.title = "Error";
            notice.text = "Panel failed to load:\n  " + QString::fromStdString(error);
            messages.show(notice);
            return;
        }
        panel->setName("TEMP");
        panel->generateNewUuid();
        panel->setCurrentFilePath(std::string());
        loaded.push_back(panel);
    }
    if (auto* target = dynamic_cast<AssetWorkspaceTarget*>(workspace)) target->addAssetPanels(loaded, panelUuid);
    app->updateProject();
}
