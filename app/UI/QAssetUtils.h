#pragma once
#include "AssetEntry.h"
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Application;
class MessagePresenter;
class Panel;
class StageEntry;

// What adding assets asks of the workspace widget beyond Workspace.
class AssetWorkspaceTarget {
public:
    virtual ~AssetWorkspaceTarget();
    // Inserts the panels after `afterUuid`, merges their asset libraries,
    // makes their previews and selects them, the last one current.
    virtual bool addAssetPanels(std::vector<std::shared_ptr<Panel>>& panels, const std::string& afterUuid) = 0;
    // The stage entry selected in the stage view; null when none.
    virtual std::shared_ptr<StageEntry> selectedAssetStageEntry() = 0;
    // The dialog that manages the project's outside libraries.
    virtual void manageAssetLibraries() {}
};

// Scans the asset libraries into the application's asset tree and adds
// assets to the workspace's panel.
class QAssetUtils {
public:
    // Labels of the library entries of the grouped view.
    static constexpr const char* primitiveLabel = "Quillmere Primitives Asset Library";
    static constexpr const char* dazLabel = "DAZ Content Asset Library";
    static constexpr const char* localLabel = "Current Project's Asset Library";

    // What a refresh found: known entries missing from their folder's
    // listing, and the entries it put into app.assets(), each after the
    // entry that holds it. (Changed sizes and dates are the thumbnail
    // pass's to find: a stat of every file is too slow for the GUI thread.)
    struct Changes {
        std::vector<std::shared_ptr<AssetEntry>> vanished;
        std::vector<std::shared_ptr<AssetEntry>> added;
    };

    // Brings the tree under app.assetRoot() and app.assets() up to date for
    // the open project: adds what is new, never removes; with `changes`, also
    // reports what came and what went, from the same folder listings.
    // GUI thread.
    static void updateAllLibraryPaths(Application& app, Changes* changes = nullptr);
    static void updateAllLibraryPaths();
    // Scans one folder of a library and what is below it.
    static void updateLibraryPath(Application& app, const std::string& libraryId, const std::string& rootPath,
                                  std::map<std::string, bool>& expandedFolders, const std::string& folderPath,
                                  std::shared_ptr<AssetEntry> parent, Changes* changes = nullptr);
    // The project's own library folder (its file's folder and its asset
    // folder name), empty for a project never saved.
    static std::string localLibraryFolder(Application& app);
    // Whether a file or folder is there, matched whatever the case of its
    // name, asked of the engine's file system under its lock.
    static bool exists(const std::string& path);

    // Adds the entries to the workspace's current panel: images and layered
    // images as layers (canvas view), geometry into the stage (stage view),
    // panel files as new panels. One undo step "Add Assets".
    static void addAssets(std::deque<std::shared_ptr<AssetEntry>>& entries, bool inPlace);
    static void addAssets(std::deque<std::shared_ptr<AssetEntry>>& entries, bool inPlace, MessagePresenter& messages);
};
