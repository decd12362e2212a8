// The library scan over small folder layouts made for each case: kinds,
// attached previews, Alembic replacement, grouping, restored expansion,
// folders that cannot be listed, refreshes; and the shipped primitives.
#include "ApplicationPreferences.h"
#include "AssetEntry.h"
#include "AssetsDirectory.h"
#include "FakeApplication.h"
#include "FakeWorkspace.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QuillCoreStreams.h"
#include "TempDir.h"
#include "TestProject.h"
#include "UI/AssetLibraryRules.h"
#include "UI/QAssetUtils.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class AssetLibraryScanTest : public ::testing::Test {
protected:
    AssetLibraryScanTest() {
        m_savedOut = out;
        out = &log;
        manager = std::make_unique<ProjectPanelManager>(&workspace, &project.project());
        app.setProjectPanelManager(manager.get(), false);
        local = project.folder() + "/" + project.project().localAssetsFilePath();
        fs::create_directories(local);
        // No DAZ library unless a case makes one.
        const char* home = std::getenv("HOME");
        m_home = home ? home : "";
        setenv("HOME", homeDir.path().c_str(), 1);
    }
    ~AssetLibraryScanTest() override {
        app.setProjectPanelManager(nullptr, true);
        setenv("HOME", m_home.c_str(), 1);
        out = m_savedOut;
    }

    void touch(const std::string& path, size_t bytes = 3) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
    }
    void scan() {
        app.assets().clear();
        app.setAssetRoot(std::make_shared<AssetEntry>());
        QAssetUtils::updateAllLibraryPaths(app);
    }
    std::shared_ptr<AssetEntry> asset(const std::string& path) {
        auto found = app.assets().find(path);
        return found == app.assets().end() ? nullptr : found->second;
    }
    // The entry among the parent's children, hidden ones too.
    static std::shared_ptr<AssetEntry> child(const std::shared_ptr<AssetEntry>& parent, const std::string& name) {
        for (const auto& c : parent->children)
            if (c->path.substr(c->path.find_last_of('/') + 1) == name) return c;
        return nullptr;
    }
    std::shared_ptr<AssetEntry> library(const std::string& id) {
        for (const auto& c : app.assetRoot()->children)
            if (c->type == AssetEntryType::Library && c->libraryId == id) return c;
        return nullptr;
    }
    std::shared_ptr<AssetsDirectory> addOutside(const std::string& path, const std::string& label) {
        auto dir = std::make_shared<AssetsDirectory>();
        dir->uuid = "{outside-" + label + "}";
        dir->label = label;
        dir->path = path;
        project.project().externalAssetsFilePaths().push_back(dir);
        return dir;
    }
    ApplicationPreferences& preferences() { return app.memoryPreferences(); }

    std::ostringstream log;
    FakeApplication app;
    FakeWorkspace workspace;
    TestProject project;
    std::unique_ptr<ProjectPanelManager> manager;
    quilltest::TempDir homeDir{"quill-asset-home"};
    std::string local;

private:
    std::ostream* m_savedOut;
    std::string m_home;
};

TEST_F(AssetLibraryScanTest, EveryFileGetsAnEntryTypedByItsExtension) {
    for (const char* name : {"Scan.PSD", "photo.TIF", "render.exr", "notes.txt", "README", "Shot.qmn", "take.wav"})
        touch(local + "/" + name, 10);
    scan();
    const struct {
        const char* name;
        AssetEntryType kind;
        const char* label;
        const char* extension;
    } cases[] = {
        {"Scan.PSD", AssetEntryType::LayeredImage, "Scan", "psd"},
        {"photo.TIF", AssetEntryType::Image, "photo", "tif"},
        {"render.exr", AssetEntryType::Image, "render", "exr"},
        {"notes.txt", AssetEntryType::Unknown, "notes", "txt"},
        {"README", AssetEntryType::Unknown, "README", ""},
        {"Shot.qmn", AssetEntryType::Panel, "Shot", "qmn"},
        {"take.wav", AssetEntryType::Audio, "take", "wav"},
    };
    for (const auto& c : cases) {
        std::shared_ptr<AssetEntry> e = asset(local + "/" + c.name);
        ASSERT_TRUE(e) << c.name;
        EXPECT_EQ(e->type, c.kind) << c.name;
        EXPECT_EQ(e->name, c.label) << c.name;
        EXPECT_EQ(e->extension, c.extension) << c.name;
        EXPECT_EQ(e->libraryId, "local");
        EXPECT_EQ(e->relativePath, c.name);
        EXPECT_EQ(e->size, 10);
        EXPECT_GT(e->modifiedTime, 0);
        EXPECT_FALSE(e->hidden);
    }
    EXPECT_EQ(library("local")->size, 7);
}

// A project never saved has no folder: no local library, not even when the
// program's working folder holds a folder of the assets folder's name.
TEST_F(AssetLibraryScanTest, ANeverSavedProjectHasNoLocalLibrary) {
    quilltest::TempDir elsewhere("quill-asset-cwd");
    const std::string name = project.project().localAssetsFilePath();
    ASSERT_FALSE(name.empty());
    touch(elsewhere.path() + "/" + name + "/stray.png");
    const fs::path was = fs::current_path();
    fs::current_path(elsewhere.path());
    project.project().setCurrentFilePath(std::string());
    scan();
    fs::current_path(was);
    EXPECT_EQ(library("local"), nullptr);
    for (const auto& [path, entry] : app.assets()) EXPECT_EQ(path.find("stray.png"), std::string::npos) << path;
}

TEST_F(AssetLibraryScanTest, PreviewPicturesAndAlembicReplacements) {
    const struct {
        bool previews, alembic;
        std::set<std::string> visible, hidden;
        std::string preview; // of chair.obj
    } cases[] = {
        {true,
         false,
         {"chair.obj", "chair.abc", "lamp.abc"},
         {"chair.png", "chair.tip.png", "lamp.png"},
         "chair.tip.png"},
        {false, false, {"chair.obj", "chair.png", "chair.tip.png", "chair.abc", "lamp.abc", "lamp.png"}, {}, ""},
        {true,
         true,
         {"chair.abc", "lamp.abc"},
         {"chair.obj", "chair.png", "chair.tip.png", "lamp.png"},
         "chair.tip.png"},
        {false, true, {"chair.png", "chair.tip.png", "chair.abc", "lamp.abc", "lamp.png"}, {"chair.obj"}, ""},
    };
    for (const char* name : {"chair.obj", "chair.png", "chair.tip.png", "chair.abc", "lamp.abc", "lamp.png"})
        touch(local + "/Props/" + name);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("previews ") + (c.previews ? "on" : "off") + ", alembic " +
                     (c.alembic ? "on" : "off"));
        preferences().setAssetsImagePreviews(c.previews);
        preferences().setAssetsUseAlembic(c.alembic);
        scan();
        std::shared_ptr<AssetEntry> props = asset(local + "/Props");
        ASSERT_TRUE(props);
        EXPECT_EQ(props->children.size(), 6u);
        for (const std::string& name : c.visible) {
            EXPECT_TRUE(asset(local + "/Props/" + name)) << name;
            EXPECT_FALSE(child(props, name)->hidden) << name;
        }
        for (const std::string& name : c.hidden) {
            EXPECT_FALSE(asset(local + "/Props/" + name)) << name;
            ASSERT_TRUE(child(props, name)) << name;
            EXPECT_TRUE(child(props, name)->hidden) << name;
        }
        const std::string preview = child(props, "chair.obj")->auxiliaryText;
        EXPECT_EQ(preview, c.preview.empty() ? "" : local + "/Props/" + c.preview);
        if (!c.previews) {
            EXPECT_EQ(child(props, "chair.png")->type, AssetEntryType::Image);
        }
    }
}

// The substitute's name is matched whatever its case: "model.ABC" stands in
// for "model.qme".
TEST_F(AssetLibraryScanTest, AnAlembicSubstituteIsFoundWhateverTheCaseOfItsName) {
    touch(local + "/model.qme");
    touch(local + "/model.ABC");
    preferences().setAssetsUseAlembic(true);
    scan();
    ASSERT_TRUE(child(library("local"), "model.qme"));
    EXPECT_TRUE(child(library("local"), "model.qme")->hidden);
    EXPECT_TRUE(asset(local + "/model.ABC"));
}

TEST_F(AssetLibraryScanTest, AFolderNamedLikeAPreviewIsHiddenAndNeverScanned) {
    touch(local + "/model.obj");
    touch(local + "/model.png/inside.png");
    scan();
    std::shared_ptr<AssetEntry> folder = child(library("local"), "model.png");
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->hidden);
    EXPECT_TRUE(folder->children.empty());
    EXPECT_FALSE(asset(local + "/model.png/inside.png"));
    EXPECT_EQ(asset(local + "/model.obj")->auxiliaryText, local + "/model.png");
}

TEST_F(AssetLibraryScanTest, GroupedAndUngroupedTrees) {
    touch(local + "/a.png");
    const std::string outside = homeDir.file("Outside");
    fs::create_directories(outside);
    touch(outside + "/b.png");
    addOutside(outside + "/", "Studio");
    // Grouped: the libraries in their order, each a Library entry.
    preferences().setViewAssetLibrariesGroupedSettings(true);
    scan();
    std::vector<std::string> order;
    for (const auto& c : app.assetRoot()->children) {
        EXPECT_EQ(c->type, AssetEntryType::Library);
        order.push_back(c->name);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Quillmere Primitives Asset Library", "Current Project's Asset Library",
                                               "Studio Asset Library"}));
    // The outside path is kept as stored; the entries below it have one "/".
    EXPECT_EQ(library("{outside-Studio}")->path, outside + "/");
    EXPECT_TRUE(asset(outside + "/b.png")) << "a doubled separator below a trailing slash";
    EXPECT_EQ(asset(local + "/a.png")->parent, library("local"));

    // Ungrouped: the libraries' top-level entries mixed in one level.
    preferences().setViewAssetLibrariesGroupedSettings(false);
    scan();
    for (const auto& c : app.assetRoot()->children) EXPECT_NE(c->type, AssetEntryType::Library) << c->path;
    EXPECT_EQ(asset(local + "/a.png")->parent, app.assetRoot());
    EXPECT_EQ(asset(outside + "/b.png")->parent, app.assetRoot());
    EXPECT_FALSE(asset(local));
}

// Where the file system keeps no birth time, an entry's creation is its
// last change, never the epoch the library would show as 01/01/1970.
TEST_F(AssetLibraryScanTest, EntriesOnDiskHaveTimesEvenWithoutBirthTimes) {
    touch(local + "/a.png");
    preferences().setViewAssetLibrariesGroupedSettings(true);
    scan();
    for (const std::shared_ptr<AssetEntry>& entry : {library("local"), asset(local + "/a.png")}) {
        ASSERT_TRUE(entry);
        SCOPED_TRACE(entry->path);
        EXPECT_NE(entry->createdTime, 0);
        EXPECT_NE(entry->modifiedTime, 0);
        EXPECT_EQ(AssetLibraryRules::dateText(entry->createdTime).find("1970"), std::string::npos);
    }
}

TEST_F(AssetLibraryScanTest, ExpansionComesBackFromTheProjectAndItsLibraries) {
    touch(local + "/Props/Chairs/c.obj");
    touch(local + "/Sets/s.obj");
    const std::string outside = homeDir.file("Outside");
    touch(outside + "/Trees/t.obj");
    std::shared_ptr<AssetsDirectory> dir = addOutside(outside, "Woods");
    dir->expandedDirectories["Trees"] = true;
    dir->expandedDirectories[""] = true;
    project.project().localAssetsExpandedDirectories()["Props"] = true;
    project.project().localAssetsExpandedDirectories()["Props/Chairs"] = true;
    project.project().localAssetsExpandedDirectories()["Sets"] = false;
    scan();
    EXPECT_TRUE(asset(local + "/Props")->expanded);
    EXPECT_TRUE(asset(local + "/Props/Chairs")->expanded);
    EXPECT_FALSE(asset(local + "/Sets")->expanded);
    EXPECT_FALSE(library("local")->expanded);
    EXPECT_TRUE(library("{outside-Woods}")->expanded);
    EXPECT_TRUE(asset(outside + "/Trees")->expanded);
    EXPECT_NE(log.str().find("Prev expand " + local + "/Props 1"), std::string::npos);
}

// The scan's log counts what QDir lists ("." and ".." too), and a rescan
// goes into the folders it knew in byte-wise order of their paths.
TEST_F(AssetLibraryScanTest, TheScanLogCountsTheListingAndARescanVisitsKnownFoldersInPathOrder) {
    const std::string room = local + "/Room";
    touch(room + "/a/x.obj");
    touch(room + "/B/y.obj");
    scan();
    EXPECT_NE(log.str().find("updateLibraryPath 4 : " + room + "\n"), std::string::npos) << log.str();
    log.str("");
    QAssetUtils::updateAllLibraryPaths(app);
    const std::string text = log.str();
    const size_t upper = text.find("updateLibraryPath 3 : " + room + "/B\n");
    const size_t lower = text.find("updateLibraryPath 3 : " + room + "/a\n");
    ASSERT_NE(upper, std::string::npos) << text;
    ASSERT_NE(lower, std::string::npos) << text;
    EXPECT_LT(upper, lower) << "\"B\" comes before \"a\" byte by byte";
}

TEST_F(AssetLibraryScanTest, FoldersThatCannotBeListedGiveEmptyEntries) {
    const std::string missing = homeDir.path() + "/gone";
    addOutside(missing, "Gone");
    touch(local + "/Locked/secret.png");
    fs::permissions(local + "/Locked", fs::perms::none);
    scan();
    fs::permissions(local + "/Locked", fs::perms::owner_all);
    std::shared_ptr<AssetEntry> gone = library("{outside-Gone}");
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->size, 0);
    EXPECT_TRUE(gone->children.empty());
    std::shared_ptr<AssetEntry> locked = asset(local + "/Locked");
    ASSERT_TRUE(locked);
    if (::geteuid() == 0) GTEST_SKIP() << "root lists any folder; the missing library stands for both";
    EXPECT_EQ(locked->size, 0);
    EXPECT_TRUE(locked->children.empty());
}

TEST_F(AssetLibraryScanTest, ARefreshOnlyAddsWhatIsNewAtTheEndOfItsFolder) {
    touch(local + "/Props/b.png", 5);
    touch(local + "/Props/d.png");
    scan();
    std::shared_ptr<AssetEntry> b = asset(local + "/Props/b.png");
    touch(local + "/Props/a.png");
    touch(local + "/Props/b.png", 50);
    log.str("");
    QAssetUtils::updateAllLibraryPaths(app);
    std::shared_ptr<AssetEntry> props = asset(local + "/Props");
    ASSERT_EQ(props->children.size(), 3u);
    EXPECT_EQ(props->children.back()->path, local + "/Props/a.png");
    EXPECT_EQ(asset(local + "/Props/b.png"), b);
    EXPECT_EQ(b->size, 5) << "the scan leaves known entries alone";
    EXPECT_EQ(props->size, 3);
    EXPECT_NE(log.str().find(" Add: " + local + "/Props/a.png"), std::string::npos);
    EXPECT_EQ(log.str().find(" Add: " + local + "/Props/d.png"), std::string::npos);
}

// A refresh of an unchanged library finds nothing: entries hidden behind
// the file they belong to stay hidden and are not made again.
TEST_F(AssetLibraryScanTest, ARefreshOfAnUnchangedLibraryKeepsHiddenEntriesHidden) {
    for (const char* name : {"chair.obj", "chair.png", "chair.tip.png", "chair.abc", "lamp.fbx", "lamp.abc"})
        touch(local + "/Props/" + name);
    touch(local + "/model.obj");
    touch(local + "/model.png/inside.png");
    const struct { bool previews, alembic; } cases[] = {{true, false}, {true, true}, {false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("previews ") + (c.previews ? "on" : "off") + ", alembic " +
                     (c.alembic ? "on" : "off"));
        preferences().setAssetsImagePreviews(c.previews);
        preferences().setAssetsUseAlembic(c.alembic);
        scan();
        std::set<std::string> before;
        for (const auto& [path, entry] : app.assets()) before.insert(path);
        const size_t props = asset(local + "/Props")->children.size();
        const size_t top = library("local")->children.size();
        for (const bool reporting : {true, false, true}) {
            QAssetUtils::Changes changes;
            QAssetUtils::updateAllLibraryPaths(app, reporting ? &changes : nullptr);
            std::set<std::string> after;
            for (const auto& [path, entry] : app.assets()) after.insert(path);
            EXPECT_EQ(after, before);
            EXPECT_EQ(asset(local + "/Props")->children.size(), props);
            EXPECT_EQ(library("local")->children.size(), top);
            EXPECT_TRUE(changes.added.empty());
            EXPECT_TRUE(changes.vanished.empty());
        }
        if (c.previews) EXPECT_FALSE(asset(local + "/model.png/inside.png"));
    }
}

// A library inside another shares its entries, grouped or not: a refresh
// neither makes them twice nor takes them for vanished.
TEST_F(AssetLibraryScanTest, ALibraryInsideAnotherIsScannedOnce) {
    touch(local + "/a.png");
    touch(local + "/Sub/b.png");
    touch(local + "/Sub/Deep/c.png");
    addOutside(local + "/Sub", "Sub");
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "grouped" : "ungrouped");
        preferences().setViewAssetLibrariesGroupedSettings(grouped);
        scan();
        const size_t entries = app.assets().size();
        const size_t top = app.assetRoot()->children.size();
        for (int i = 0; i < 2; ++i) {
            QAssetUtils::Changes changes;
            QAssetUtils::updateAllLibraryPaths(app, &changes);
            EXPECT_TRUE(changes.added.empty());
            EXPECT_TRUE(changes.vanished.empty());
            EXPECT_EQ(app.assets().size(), entries);
            EXPECT_EQ(app.assetRoot()->children.size(), top);
        }
        ASSERT_TRUE(asset(local + "/Sub/Deep/c.png"));
    }
}

// What a refresh reports as new is what it put into the tree, each entry
// after the one that holds it, so rows can be made in that order.
TEST_F(AssetLibraryScanTest, ARefreshReportsWhatItAddedParentsFirst) {
    touch(local + "/old.png");
    scan();
    touch(local + "/Set/Back/wall.png");
    touch(local + "/Set/door.png");
    touch(local + "/Set/door.tip.png");
    touch(local + "/Set/door.obj");
    touch(local + "/new.png");
    QAssetUtils::Changes changes;
    QAssetUtils::updateAllLibraryPaths(app, &changes);
    std::vector<std::string> added;
    for (const auto& entry : changes.added) {
        ASSERT_TRUE(entry->parent);
        if (entry->parent->parent) {
            const auto parent = std::find(changes.added.begin(), changes.added.end(), entry->parent);
            if (parent != changes.added.end())
                EXPECT_LT(parent - changes.added.begin(), &entry - changes.added.data()) << entry->path;
        }
        EXPECT_EQ(asset(entry->path), entry);
        added.push_back(entry->path.substr(local.size() + 1));
    }
    std::sort(added.begin(), added.end());
    EXPECT_EQ(added, (std::vector<std::string>{"Set", "Set/Back", "Set/Back/wall.png", "Set/door.obj", "new.png"}));
}

TEST_F(AssetLibraryScanTest, TheContentLibraryShowsOnlyItsKnownTopFolders) {
    const std::string daz = homeDir.path() + "/Documents/DAZ 3D/Studio/My Library";
    touch(daz + "/People/Runtime/x.obj");
    touch(daz + "/Props/p.obj");
    touch(daz + "/Runtime/r.obj");
    touch(daz + "/top.duf");
    touch(daz + "/Props/v1.2/chair.obj");
    log.str("");
    scan();
    // Every name found is logged, a filtered folder too.
    EXPECT_NE(log.str().find(" Add: " + daz + "/Runtime\n"), std::string::npos) << log.str();
    // A folder's name ends before its last ".", as a file's.
    ASSERT_TRUE(asset(daz + "/Props/v1.2"));
    EXPECT_EQ(asset(daz + "/Props/v1.2")->name, "v1");
    EXPECT_EQ(asset(daz + "/Props/v1.2")->extension, "");
    std::shared_ptr<AssetEntry> content = library("daz");
    ASSERT_TRUE(content);
    EXPECT_EQ(content->name, "DAZ Content Asset Library");
    EXPECT_FALSE(content->expanded);
    EXPECT_TRUE(asset(daz + "/People"));
    EXPECT_TRUE(asset(daz + "/People/Runtime")) << "deeper folders are never filtered";
    EXPECT_TRUE(asset(daz + "/Props/p.obj"));
    EXPECT_FALSE(asset(daz + "/Runtime"));
    EXPECT_FALSE(asset(daz + "/Runtime/r.obj"));
    EXPECT_TRUE(asset(daz + "/top.duf"));
}

TEST_F(AssetLibraryScanTest, TheShippedPrimitivesAreSixModelsWithTheirPictures) {
    preferences().setAssetsImagePreviews(true);
    scan();
    std::shared_ptr<AssetEntry> primitives = library("primitive");
    ASSERT_TRUE(primitives);
    std::set<std::string> models;
    for (const auto& c : primitives->children) {
        if (c->hidden) {
            EXPECT_EQ(c->extension, "png");
            continue;
        }
        EXPECT_EQ(c->type, AssetEntryType::Geometry) << c->path;
        EXPECT_EQ(c->auxiliaryText, c->path.substr(0, c->path.size() - 4) + ".png");
        models.insert(c->name);
    }
    EXPECT_EQ(models, (std::set<std::string>{"Cone", "Cube", "Cylinder", "Figure", "Plane", "Sphere"}));
}

} // namespace
