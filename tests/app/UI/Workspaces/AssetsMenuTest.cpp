// The Assets menu on a real workspace: its entries, when it is enabled, the
// palette entry's mark, the library manager reached from it and what the
// workspace reloads afterwards; and the library question of opening a
// project.
#include "AssetEntry.h"
#include "AssetsDirectory.h"
#include "Clip.h"
#include "MenuTestSupport.h"
#include "ProjectPanelManager.h"
#include "Stage.h"
#include "StageEntryModel.h"
#include "UI/Dialogs/QManageAssetDirectoriesDialog.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteWindow.h"
#include "ProjectSettings.h"
#include "UI/Workspaces/AssetReferenceActions.h"
#include "UI/Workspaces/QWorkspaceAssetsMenu.h"
#include "audio/TimeLinePlayback.h"
#include <QKeySequence>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

namespace {

using menutest::MenuWorkspace;
using MenuId = QWorkspaceMenuBar::MenuId;
namespace fs = std::filesystem;

// Gives each test a workspace of its own with one palette registered, titled for the asset
// libraries, and no project open. Tests open a project themselves, then call open() to bring the
// menu up to date before reading its state.
struct AssetsMenuTest : ::testing::Test {
    AssetsMenuTest() {
        TestPalette::Spec spec;
        spec.title = "Asset Libraries";
        palette = std::make_unique<TestPalette>(spec);
        w.app.registerPalette(palette.get());
    }
    // The palette is destroyed before the workspace, as it is declared after it. The application's
    // raw pointer and any open tab must therefore go here, while both objects still exist.
    ~AssetsMenuTest() override {
        w.app.palettes.clear();
        if (palette->tabWidget()) w.workspace->closePaletteTab(palette.get());
    }
    QWorkspaceAssetsMenu& menu() { return w.menu<QWorkspaceAssetsMenu>(MenuId::Assets); }
    // Runs the menu's update slot by name, as if the menu were about to show. The direct
    // connection makes it finish before returning, so the next line can read the new state.
    void open() { QMetaObject::invokeMethod(&menu(), "updateMenuShow", Qt::DirectConnection); }
    std::string folder(const std::string& name) const { return w.dir.path() + "/" + name; }
    // Puts a library straight into the open project's list, with the uuid doubling as its label. A
    // project must be open. The returned pointer shares the listed object, so a test can change
    // its path later.
    std::shared_ptr<AssetsDirectory> add(const std::string& uuid, const std::string& path) {
        auto l = std::make_shared<AssetsDirectory>();
        l->uuid = uuid;
        l->label = uuid;
        l->path = path;
        w.app.project()->externalAssetsFilePaths().push_back(l);
        return l;
    }
    // Writes one triangle, the least a model needs to have a face. Missing parent folders are made
    // first, since opening a stream does not create them, and the temporary stream closes the file
    // at the end of the statement.
    static void writeObj(const std::string& path) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    }

    MenuWorkspace w;
    std::unique_ptr<TestPalette> palette;
};

TEST_F(AssetsMenuTest, EntriesInOrderWithTheirShortcutAndEvents) {
    QStringList texts;
    for (QAction* a : menu().actions()) texts << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(texts, (QStringList{"Asset Library Manager...", "Asset References Manager", "-",
                                  "Show 'Assets Libraries' Palette Window"}));
    EXPECT_EQ(menu().title(), "&Assets");
    QStringList sub;
    for (QAction* a : menu().referencesMenu()->actions()) sub << a->text();
    // The doubled ampersand is how Qt writes a literal one in a menu text; a single one would mark
    // a shortcut letter.
    EXPECT_EQ(sub, (QStringList{"All Panels && Clips...", "Selected Panels && Clips..."}));
    EXPECT_EQ(menu().paletteAction()->shortcut(), QKeySequence("Ctrl+Shift+A"));
    EXPECT_TRUE(menu().paletteAction()->isCheckable());

    ASSERT_TRUE(w.newProject());
    int runs = 0;
    // The hook gets the dialog in place of a person using it, so the click returns by itself and
    // the run can be counted.
    w.workspace->runLibraryManager = [&](QManageAssetDirectoriesDialog& d) {
        ++runs;
        EXPECT_EQ(d.windowTitle(), "Quillmere: Manage Asset Libraries");
    };
    // Events recorded so far, such as those of making the project, are taken and dropped here.
    w.takeEvents();
    const struct {
        QStringList path;
        std::string event;
    } cases[] = {{{"Asset Library Manager..."}, "MenuAssets:AssetsSettings=AssetLibraryManager"},
                 {{"Show 'Assets Libraries' Palette Window"}, "MenuAssets:Windows=ShowAssetPalette"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(MenuWorkspace::click(&menu(), c.path)) << c.event;
        std::vector<std::string> menuEvents;
        // Other parts of the workspace may record events for the same click. Only those beginning
        // with the menu's prefix are compared, and there must be exactly one.
        for (const std::string& e : w.takeEvents())
            if (e.rfind("MenuAssets:", 0) == 0) menuEvents.push_back(e);
        EXPECT_EQ(menuEvents, std::vector<std::string>{c.event});
    }
    // Two entries were clicked, but only the first may reach the library manager.
    EXPECT_EQ(runs, 1);
    // The reference manager is another workspace operation; the entries
    // stay greyed while the workspace does not offer it.
    const bool offered = QWorkspaceAssetsMenu::referenceManagerBuilt();
    open();
    EXPECT_EQ(menu().referencesAllAction()->isEnabled(), offered);
    EXPECT_EQ(menu().referencesSelectedAction()->isEnabled(), offered);
}

// Enabled exactly when the bar allows it and a project is open.
TEST_F(AssetsMenuTest, EnablingTable) {
    // The rows without a project come first because the loop opens one when needed and does not
    // close it again. From the third row on, only the text tool changes, and it disables the menu
    // while active.
    const struct {
        bool project;
        bool textTool;
        bool enabled;
    } cases[] = {{false, false, false}, {false, true, false}, {true, true, false}, {true, false, true}};
    for (const auto& c : cases) {
        if (c.project && !w.app.project()) {
            ASSERT_TRUE(w.newProject());
        }
        w.bar().setTextToolMode(c.textTool);
        open();
        EXPECT_EQ(menu().isEnabled(), c.enabled) << "project " << c.project << " text tool " << c.textTool;
    }
    // Without a project the manager entry does nothing.
    ASSERT_TRUE(w.workspace->closeProject(false, false));
    int runs = 0;
    // The counter stays at 0 only if the handler stops before it gets as far as the dialog.
    w.workspace->runLibraryManager = [&](QManageAssetDirectoriesDialog&) { ++runs; };
    menu().libraryManagerAction()->trigger();
    EXPECT_EQ(runs, 0);
}

TEST_F(AssetsMenuTest, ThePaletteEntryIsCheckedWhileThePaletteIsShown) {
    ASSERT_TRUE(w.newProject());
    open();
    EXPECT_FALSE(menu().paletteAction()->isChecked());
    ASSERT_TRUE(MenuWorkspace::click(&menu(), {"Show 'Assets Libraries' Palette Window"}));
    ASSERT_NE(palette->tabWidget(), nullptr);
    palette->tabWidget()->paletteWindow()->show();
    // The mark is cleared by hand so that the check below proves the update set it from the
    // palette's state, and does not just find what the click left behind.
    menu().paletteAction()->setChecked(false);
    open();
    EXPECT_TRUE(menu().paletteAction()->isChecked());
    w.workspace->closePaletteTab(palette.get());
    // The mark is read again after the tab is closed; the update must clear it as well as set it.
    open();
    EXPECT_FALSE(menu().paletteAction()->isChecked());
}

// After the manager, the current panel's models of a moved or merged
// library load from where their library is now; clips find their file.
// The reference manager entries open the dialog and nothing else: a
// running playback (which finishing the tools would stop) plays on.
TEST_F(AssetsMenuTest, TheReferenceManagerEntriesLeavePlaybackRunning) {
    ASSERT_TRUE(w.newProject());
    // Playback needs the canvas widgets, so they are built before it is asked for.
    ASSERT_TRUE(w.workspace->buildGLWidgets()) << "no canvas context";
    TimeLinePlayback* playback = w.workspace->timeLinePlayback();
    ASSERT_NE(playback, nullptr);
    // Looping keeps playback from reaching its end during the waits, which would look the same as
    // being stopped by the menu.
    w.app.project()->settings()->setPlaybackLoop(true);
    w.workspace->updateTimeLinePlayback();
    int opened = 0;
    // This hook is a global, unlike the library manager's, which belongs to the workspace. It only
    // counts the dialog and returns at once.
    runAssetReferenceManager = [&](QAssetReferenceManagerDialog&) {
        ++opened;
        return false;
    };
    for (const bool all : {true, false}) {
        SCOPED_TRACE(all);
        // Started anew in each round, because the round before ended by stopping it.
        playback->play(w.app.project());
        QTest::qWait(50);
        ASSERT_TRUE(playback->isPlaying());
        // The handlers are called directly, so the test does not depend on whether the two entries
        // are enabled.
        if (all)
            menu().setAssetRefManagerAllAction();
        else
            menu().setAssetRefManagerSelectedAction();
        EXPECT_TRUE(playback->isPlaying());
        playback->stop();
    }
    // The lambda refers to a local counter, so it must not stay in the global after this test
    // returns.
    runAssetReferenceManager = nullptr;
    EXPECT_EQ(opened, 2);
}

TEST_F(AssetsMenuTest, ModelsAndClipsOfMovedOrMergedLibrariesLoadAgainAfterTheManager) {
    ASSERT_TRUE(w.newProject());
    writeObj(folder("A/chair.obj"));
    writeObj(folder("B/chair.obj"));
    writeObj(folder("C/table.obj"));
    add("A", folder("A"));
    add("B", folder("B"));
    add("C", folder("C"));
    Stage* stage = w.workspace->panel()->stage(true);
    ASSERT_NE(stage, nullptr);
    // Adds a model that names its file relative to a library. Nothing is loaded here, so a loaded
    // path seen at the end comes from the reload after the manager.
    auto model = [&](const std::string& library, const std::string& file) {
        auto m = std::make_shared<StageEntryModel>(file);
        m->setReferenceLibrary(library);
        m->setReferenceFilename(file);
        stage->addEntryToRoot(m);
        return m;
    };
    // The models in A and B share the file name chair.obj. Once B is merged into A, the second
    // model's name is therefore found in A's folder.
    auto moved = model("A", "chair.obj"), merged = model("B", "chair.obj"), kept = model("C", "table.obj");
    // Only the clip's path is checked, so the file need not hold playable sound.
    std::ofstream(folder("A/voice.wav")) << "RIFF";
    auto clip = std::make_shared<Clip>("A", "voice.wav");
    w.app.project()->addClip(clip);
    // The library's folder moves on disk.
    fs::rename(folder("A"), folder("A moved"));

    // At this point A's files lie in the new folder while the project still points at the old one.
    // Clearing the notifications makes the later counts start with the manager.
    w.app.clearNotifications();
    // Answers the question of which library to merge into with the first one offered.
    w.workspace->libraryManagerPrompts.chooseItem = [](QWidget*, const QString&, const QString&,
                                                       const QStringList& items) -> std::optional<QString> {
        return items.front();
    };
    // Does what a person would do in the dialog. A gets its new folder first, so B is merged into
    // a library whose files can be found. The folder answer must be queued before the path update
    // asks for it.
    w.workspace->runLibraryManager = [&](QManageAssetDirectoriesDialog& d) {
        w.files->answers = {{folder("A moved")}};
        d.updateDirectoryPath(d.row("A"));
        // B into A, the first offered.
        d.treeWidget()->setCurrentItem(d.row("B"));
        d.setMergeToolButton();
    };
    ASSERT_TRUE(MenuWorkspace::click(&menu(), {"Asset Library Manager..."}));
    // The merge must rewrite the model's library from B to A, as its path is worked out from the
    // library it names.
    EXPECT_EQ(merged->referenceLibrary(), "A");
    EXPECT_EQ(moved->loadedReferencePath(), folder("A moved/chair.obj"));
    EXPECT_EQ(merged->loadedReferencePath(), folder("A moved/chair.obj"));
    EXPECT_EQ(clip->fullFilepath(), folder("A moved/voice.wav"));
    // At least one of each is required; further repeats are allowed.
    EXPECT_GE(w.app.notifications("updateStage"), 1);
    EXPECT_GE(w.app.notifications("updateAssets"), 1);
    // A model of an untouched library is not loaded again.
    EXPECT_EQ(kept->loadedReferencePath(), std::string());
}

// Searches the tree depth first and returns the first library with this id, or null. A null entry
// is accepted, so a root that does not exist gives null too. An entry of another type is passed
// over even when its id matches, but its children are still searched.
std::shared_ptr<AssetEntry> findLibrary(const std::shared_ptr<AssetEntry>& entry, const std::string& id) {
    if (!entry) return nullptr;
    if (entry->type == AssetEntryType::Library && entry->libraryId == id) return entry;
    for (const auto& child : entry->children)
        if (auto found = findLibrary(child, id)) return found;
    return nullptr;
}

// Opening asks about libraries it cannot find; Yes opens the manager. The
// library tree is built as the project opens.
TEST_F(AssetsMenuTest, OpeningAProjectWithAMissingLibraryOffersTheManager) {
    ASSERT_TRUE(w.newProject("Missing"));
    fs::create_directories(folder("Here"));
    std::ofstream(folder("notes.txt")) << "a file, not a folder";
    add("H", folder("Here"));
    // Kept so that each case can give this library another unusable path.
    auto bad = add("G", folder("Gone"));
    ASSERT_TRUE(w.workspace->saveAll(false, false));
    // Read while the project is open, for reopening it by path after each close.
    const std::string file = w.app.project()->currentFilePath();
    const struct {
        const char* what;
        std::string badPath;
        int answer;
        int runs;
    } cases[] = {{"missing, No", folder("Gone"), -1, 0},
                 {"missing, Yes", folder("Gone"), 1, 1},
                 {"a file, not a folder", folder("notes.txt"), 1, 1}};
    for (const auto& c : cases) {
        bad->path = c.badPath;
        // The path was changed directly on the library object, so the project is marked as changed
        // by hand before saving. The new path has to reach the file, as the question is asked when
        // that file is opened.
        w.app.project()->setChangedSinceSave(true);
        ASSERT_TRUE(w.workspace->saveAll(false, false)) << c.what;
        ASSERT_TRUE(w.workspace->closeProject(false, false));
        int runs = 0;
        w.workspace->runLibraryManager = [&](QManageAssetDirectoriesDialog& d) {
            ++runs;
            // Both libraries are listed, the usable one as well as the one not found.
            EXPECT_EQ(d.treeWidget()->topLevelItemCount(), 2);
        };
        w.boxes->shown.clear();
        // The answer has to be in place before opening, since the question comes up during that
        // call.
        w.boxes->answers = {c.answer};
        ASSERT_TRUE(w.workspace->openProject(file, false)) << c.what;
        ASSERT_FALSE(w.boxes->shown.empty()) << c.what;
        EXPECT_EQ(w.boxes->shown[0].text,
                  "External Asset Libraries used by this Project could not be found or accessed.");
        EXPECT_EQ(w.boxes->shown[0].informative, "Do you wish to update the locations?");
        EXPECT_EQ(w.boxes->shown[0].icon, WorkspaceMessage::Icon::Warning);
        EXPECT_EQ(runs, c.runs) << c.what;
        EXPECT_NE(findLibrary(w.app.assetRoot(), "H"), nullptr) << "the library tree is built on opening";
        // Opening read the project anew, so the old pointer belongs to the closed one. The library
        // added second is the last in the list; without this line the next case would change an
        // object that is no longer saved.
        bad = w.app.project()->externalAssetsFilePaths().back();
    }
    // All usable: nothing is asked.
    bad->path = folder("Here");
    w.app.project()->setChangedSinceSave(true);
    ASSERT_TRUE(w.workspace->saveAll(false, false));
    ASSERT_TRUE(w.workspace->closeProject(false, false));
    w.boxes->shown.clear();
    ASSERT_TRUE(w.workspace->openProject(file, false));
    // Other messages may still appear; only the question about locations must not.
    for (const auto& m : w.boxes->shown) EXPECT_NE(m.informative, "Do you wish to update the locations?");
}

} // namespace
