// The panel manager: loading with the limit, saving and renaming, and the
// panel changes, on saved projects in temporary folders.
#include "Canvas.h"
#include "Layer.h"
#include "Panel.h"
#include "PanelWasteBin.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "ProjectPanelManagerUtils.h"
#include "TestProject.h"
#include "WastePanel.h"
#include "WriteFailures.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk, so two results can be compared to tell whether
// a file was rewritten. A path that cannot be opened gives an empty string, not an error.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The top-left pixel of the panel's first painted layer.
std::array<unsigned char, 4> pixelOf(Panel& panel, int x, int y) {
    // Starts as four zeros, which is also what comes back when the panel has no canvas. A failed
    // read then shows up as a wrong colour instead of a crash on a null pointer.
    std::array<unsigned char, 4> rgba{};
    if (Canvas* canvas = panel.canvas(true)) canvas->getPixel(x, y, rgba.data());
    return rgba;
}

// GoogleTest builds a new object of this class for each test, so each one starts with its own
// project and its own manager and none sees panels another left behind.
class PanelManager : public testing::Test {
protected:
    // Saved panels "A", "B", ... with nothing loaded.
    void makePanels(int count) {
        // The index gives both the name and the fill value: i = 1 is panel "B" with value 2.
        // Distinct values let a test tell from a pixel which panel's file was read.
        for (int i = 0; i < count; ++i) {
            auto panel = fixture.addPanel(std::string(1, char('A' + i)), true, uint8_t(i + 1));
            // With both sections closed, any canvas or stage a test sees later must have been read
            // back from the file.
            panel->closeCanvas();
            panel->closeStage();
        }
        fixture.save();
    }
    std::shared_ptr<Panel> named(const std::string& name) { return fixture.project().panelName(name); }
    // Dereferences the lookup unchecked, so the name must belong to a panel in the project at that
    // moment. Tests that remove or rename a panel therefore fetch its uuid or path first.
    std::string uuid(const std::string& name) { return named(name)->uuid(); }
    // Asks the panels themselves, not the manager, so it can be checked against the manager's own
    // record. One loaded section, canvas or stage, is enough to count.
    std::set<std::string> loadedNames() {
        std::set<std::string> names;
        for (const auto& panel : fixture.project().panels())
            if (panel->canvasLoaded() || panel->stageLoaded()) names.insert(panel->name());
        return names;
    }
    // Loads the canvas only, at normal priority, and expects it to be there on return. A failing
    // ASSERT leaves just this helper; the calling test carries on.
    void load(const std::string& name) {
        std::string error;
        ASSERT_TRUE(manager.loadPanel(uuid(name), true, false, error)) << error;
        EXPECT_TRUE(named(name)->canvasLoaded()) << name << ": " << error;
    }

    TestProject fixture{64, 48};
    // Holds a plain pointer to the fixture's project. Members are destroyed in reverse order of
    // declaration, so it must stay declared after `fixture` to be gone before the project is.
    ProjectPanelManager manager{nullptr, &fixture.project()};

    // Load-ahead requests may still be running when a test body ends, also after an early ASSERT
    // return. Waiting here keeps workers from touching panels and files while the fixture is taken
    // down.
    void TearDown() override { manager.waitForLoads(); }
};

// Canvas and stage are asked for by separate flags, and each call must load just the section it
// named.
TEST_F(PanelManager, LoadsTheAskedSectionsAndRecordsUse) {
    makePanels(3);
    std::string error;
    std::shared_ptr<Panel> b = manager.loadPanel(uuid("B"), true, false, error);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->canvasLoaded());
    EXPECT_FALSE(b->stageLoaded());
    EXPECT_EQ(pixelOf(*b, 3, 3)[0], 80);
    manager.loadPanel(uuid("C"), false, true, error);
    EXPECT_TRUE(named("C")->stageLoaded());
    // Only recording use: nothing is read.
    manager.loadPanel(uuid("A"), false, false, error);
    EXPECT_FALSE(named("A")->canvasLoaded());
    // A was asked for with both flags off, so it has a recorded use but no loaded section and is
    // not listed. C comes before B because it was loaded later.
    const auto open = manager.openPanels();
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0]->name(), "C"); // most recent first
    EXPECT_TRUE(error.empty()) << error;

    // An unknown uuid gives a null panel and an error that quotes the uuid.
    EXPECT_FALSE(manager.loadPanel("{not-a-panel}", true, true, error));
    EXPECT_NE(error.find("{not-a-panel}"), std::string::npos);
}

// A load-ahead call hands back the panel straight away, while its sections arrive later from a
// worker. The test therefore polls the panel's flags instead of checking them right after the
// call.
TEST_F(PanelManager, LoadsAheadOnAWorkerWhileTheCallerPolls) {
    makePanels(4);
    std::string error;
    std::vector<std::shared_ptr<Panel>> panels;
    for (const char* name : {"A", "B", "C", "D"})
        panels.push_back(manager.loadPanel(uuid(name), true, true, PanelLoadPriority::LoadAhead, error));
    // The same request again while it waits is one load.
    manager.loadPanel(uuid("D"), true, false, PanelLoadPriority::LoadAhead, error);
    for (const auto& panel : panels) {
        ASSERT_TRUE(panel);
        // The failed flag ends the wait too, so a load that went wrong is noticed at once and not
        // only when the wait gives up.
        ASSERT_TRUE(waitFor([&] { return panel->canvasLoaded() || panel->canvasLoadFailed(); }));
        EXPECT_TRUE(waitFor([&] { return panel->stageLoaded(); }));
    }
    manager.waitForLoads();
    EXPECT_EQ(loadedNames(), (std::set<std::string>{"A", "B", "C", "D"}));
    EXPECT_TRUE(error.empty()) << error;
}

// Covers both ways a failure is reported: in the error string of a direct load, and held back
// until the next request when a worker met it.
TEST_F(PanelManager, AFailedLoadLeavesTheFailedFlagAndNoHalfReadCanvas) {
    makePanels(2);
    // Cut the canvas section of A's file short.
    const std::string path = named("A")->currentFilePath();
    fs::resize_file(path, 1100);
    std::string error;
    std::shared_ptr<Panel> a = manager.loadPanel(uuid("A"), true, false, error);
    // The panel is still returned although its canvas could not be read. Callers have to look at
    // the flags or the error text, not just at the pointer.
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->canvasLoadFailed());
    EXPECT_FALSE(a->canvasLoaded());
    EXPECT_FALSE(a->canvasLoading());
    EXPECT_EQ(a->canvas(), nullptr);
    EXPECT_NE(error.find("Panel File Canvas could not load"), std::string::npos) << error;
    // A panel whose load failed takes no place among the open ones, so it does not use up the
    // limit.
    EXPECT_TRUE(manager.openPanels().empty());

    // A worker's failure reaches the caller at the next request for it.
    fs::resize_file(named("B")->currentFilePath(), 1100);
    std::string ahead;
    std::shared_ptr<Panel> b = manager.loadPanel(uuid("B"), true, false, PanelLoadPriority::LoadAhead, ahead);
    ASSERT_TRUE(waitFor([&] { return b->canvasLoadFailed(); }));
    // The flag can be visible before the worker has finished with the request. Waiting makes sure
    // the failure is on record before the next call asks for it.
    manager.waitForLoads();
    EXPECT_EQ(b->canvas(), nullptr);
    std::string later;
    // Both flags are off, so this call loads nothing itself; the message it returns can only come
    // from the worker's earlier attempt.
    manager.loadPanel(uuid("B"), false, false, later);
    EXPECT_NE(later.find("Panel File Canvas could not load"), std::string::npos) << later;
    std::string again;
    // The stored message is handed out once. A second request finds it gone and leaves the error
    // empty.
    manager.loadPanel(uuid("B"), false, false, again);
    EXPECT_TRUE(again.empty()) << again;
}

TEST_F(PanelManager, TheLimitUnloadsTheLeastRecentButNeverPanelsInUseOrUnsaved) {
    // Each row loads A to E in turn. In "unsaved", loading D drops A, then loading E passes over B
    // and drops C, which leaves B, D and E. In "nothing to give", A and B already fill the maximum
    // of 2, yet D and E both stay and only C goes, so four panels end up loaded.
    struct Case {
        const char* what;
        int maximum;
        std::set<std::string> inUse;
        std::set<std::string> unsaved; // changed right after their load
        std::set<std::string> loaded;  // after loading A to E in turn
    } cases[] = {
        {"plain", 3, {}, {}, {"C", "D", "E"}},
        {"in use", 3, {"A"}, {}, {"A", "D", "E"}},
        {"unsaved", 3, {}, {"B"}, {"B", "D", "E"}},
        {"both", 4, {"A"}, {"C"}, {"A", "C", "D", "E"}},
        // Everything protected: the limit gives way rather than lose work.
        {"nothing to give", 2, {"A"}, {"B"}, {"A", "B", "D", "E"}},
        {"wide", 10, {}, {}, {"A", "B", "C", "D", "E"}},
    };
    makePanels(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& panel : fixture.project().panels()) {
            panel->setChangedSinceSave(false);
            panel->closeCanvas();
        }
        // The canvases were just closed directly on the panels, which the manager was not told
        // about. Rebuilding the record empties it, so one row's order of use does not leak into
        // the next.
        manager.rebuildLoadedPanels(false);
        manager.setMaximumLoadedPanels(c.maximum);
        std::set<std::string> inUse;
        for (const std::string& name : c.inUse) inUse.insert(uuid(name));
        manager.setPanelsInUse(inUse);
        for (const char* name : {"A", "B", "C", "D", "E"}) {
            load(name);
            // Must happen before the next load, since that load may already pick this panel to
            // make room.
            if (c.unsaved.count(name)) named(name)->setChangedSinceSave(true);
        }
        EXPECT_EQ(loadedNames(), c.loaded);
        // The manager's record has to agree with what the panels say about themselves, also where
        // the maximum is exceeded.
        EXPECT_EQ(manager.openPanels().size(), c.loaded.size());
    }
    // Lowering the limit applies at once; releasing panels lets them go.
    for (const auto& panel : fixture.project().panels()) panel->setChangedSinceSave(false);
    // Set before the maximum is lowered: A is the least recent of the five loaded panels and would
    // otherwise be the first to go. B and C are dropped instead, and three stay loaded against a
    // maximum of 2.
    manager.setPanelsInUse({uuid("A")});
    manager.setMaximumLoadedPanels(2);
    EXPECT_EQ(loadedNames(), (std::set<std::string>{"A", "D", "E"}));
    // Releasing A applies the limit again by itself, with no further load needed to trigger it.
    manager.setPanelsInUse({});
    EXPECT_EQ(loadedNames(), (std::set<std::string>{"D", "E"}));
}

// The least recent panel is busy (another thread holds its canvas section),
// so room comes from the next one instead of the limit giving way.
TEST_F(PanelManager, ABusyLeastRecentPanelPassesTheUnloadToTheNextOne) {
    makePanels(4);
    manager.setMaximumLoadedPanels(3);
    load("A");
    load("B");
    load("C");
    std::mutex& section = named("A")->canvasIOMutex();
    // A two-way handshake: `held` tells the test that the section is really locked before D is
    // loaded, and `release` keeps it locked until that load has returned.
    std::atomic<bool> held{false}, release{false};
    // The lock has to belong to another thread. A std::mutex may not be tried again by the thread
    // that already owns it, and the load below runs on the test's thread.
    std::thread holder([&] {
        std::lock_guard<std::mutex> lock(section);
        held = true;
        while (!release) std::this_thread::yield();
    });
    while (!held) std::this_thread::yield();
    // Runs while A's section is still locked, so a manager that blocked on A would hang here. With
    // a maximum of 3 and A, B, C loaded, room comes from B.
    load("D");
    release = true;
    holder.join();
    EXPECT_EQ(loadedNames(), (std::set<std::string>{"A", "C", "D"}));
    EXPECT_EQ(manager.loadedPanelCount(), 3);
}

// Mixes direct and load-ahead requests from four threads over 24 panels while a fifth thread
// watches that the maximum is not passed even for a moment and that the protected panels stay put.
TEST_F(PanelManager, TheLimitHoldsUnderABurstOfLoadsFromManyThreads) {
    makePanels(24);
    const int maximum = 12;
    manager.setMaximumLoadedPanels(maximum);
    load("A");
    load("B");
    manager.setPanelsInUse({uuid("A"), uuid("B")});
    load("C");
    std::shared_ptr<Panel> unsaved = named("C");
    // Kept to compare addresses later: a canvas that was unloaded and read again would lose the
    // unsaved paint, even if the panel reported itself loaded.
    Canvas* unsavedCanvas = unsaved->canvas(false);
    TestProject::fill(*unsavedCanvas, 0, 0, 0, 4, 4, 1, 2, 3);
    unsaved->setChangedSinceSave(true);

    std::atomic<bool> running{true};
    // Only the sampler writes this while the threads run, so a separate read and store cannot lose
    // an update.
    std::atomic<int> mostLoaded{0};
    std::atomic<bool> protectedLost{false};
    // The threads share this list without a lock. That holds because nothing adds, removes or
    // moves panels while they run.
    const auto& panels = fixture.project().panels();
    std::thread sampler([&] {
        while (running) {
            // A walk over the panels alone would mix moments: a panel
            // unloaded after it was counted and another loaded before it.
            const int n = manager.loadedPanelCount();
            mostLoaded = std::max(mostLoaded.load(), n);
            if (!named("A")->canvasLoaded() || !named("B")->canvasLoaded() || unsaved->canvas(false) != unsavedCanvas)
                protectedLost = true;
        }
    });
    std::vector<std::thread> loaders;
    for (int t = 0; t < 4; ++t)
        loaders.emplace_back([&, t] {
            // Fixed seeds, 1 for the first thread and 7920 for the second, give each thread its
            // own sequence of panels that is the same on every run. Only the interleaving varies.
            std::mt19937 random(unsigned(t) * 7919u + 1u);
            for (int i = 0; i < 60; ++i) {
                const std::string& id = panels[random() % panels.size()]->uuid();
                std::string error;
                // Every third request also wants the stage and every odd one is load-ahead, so six
                // requests in a row cover all four combinations: i = 0 is direct with stage, i = 3
                // load-ahead with stage.
                manager.loadPanel(id, true, i % 3 == 0,
                                  i % 2 ? PanelLoadPriority::LoadAhead : PanelLoadPriority::Normal, error);
            }
        });
    // The order matters: once the loaders are joined no new requests come, then the queued ones
    // finish, and only then is the sampler stopped. Stopping it sooner would leave the tail of the
    // burst unwatched.
    for (std::thread& t : loaders) t.join();
    manager.waitForLoads();
    running = false;
    sampler.join();

    EXPECT_LE(mostLoaded.load(), maximum);
    EXPECT_FALSE(protectedLost.load());
    EXPECT_LE(int(loadedNames().size()), maximum);
    // Pixel (1, 1) lies inside the 4 by 4 square painted before the burst, so its blue value of 3
    // shows that the unsaved edit is still there.
    std::array<unsigned char, 4> rgba{};
    unsaved->canvas(false)->getPixel(1, 1, rgba.data());
    EXPECT_EQ(rgba[2], 3);
}

// An explicit unload obeys the same protection as the limit. The return value tells whether the
// panel was unloaded, and an unknown uuid counts as a refusal.
TEST_F(PanelManager, UnloadingIsRefusedForPanelsInUseOrWithUnsavedChanges) {
    makePanels(3);
    load("A");
    load("B");
    load("C");
    manager.setPanelsInUse({uuid("A")});
    named("B")->setChangedSinceSave(true);
    EXPECT_FALSE(manager.unloadPanel(uuid("A")));
    EXPECT_FALSE(manager.unloadPanel(uuid("B")));
    EXPECT_TRUE(manager.unloadPanel(uuid("C")));
    EXPECT_FALSE(manager.unloadPanel("{gone}"));
    EXPECT_EQ(loadedNames(), (std::set<std::string>{"A", "B"}));
}

TEST_F(PanelManager, LoadedRecordCountsCopiesAndCanBeRebuilt) {
    makePanels(3);
    manager.setMaximumLoadedPanels(1);
    // Loaded behind the manager's back: not counted until recorded.
    named("A")->loadCanvas();
    named("B")->loadCanvas();
    EXPECT_TRUE(manager.openPanels().empty());
    // With false the record is only brought up to date: both panels are listed although the
    // maximum is 1. With true, as below, the limit is applied as well and one of them is unloaded.
    manager.rebuildLoadedPanels(false);
    EXPECT_EQ(manager.openPanels().size(), 2u);
    manager.rebuildLoadedPanels(true);
    EXPECT_EQ(loadedNames().size(), 1u);
    // The copy is not in the project's list, yet it can be recorded and then counts as the most
    // recent panel.
    auto copy = std::make_shared<Panel>(*named("C"), false);
    manager.recordPanelLoaded(copy);
    EXPECT_EQ(manager.openPanels().front(), copy);
}

// ---- Saving and renaming ----

TEST_F(PanelManager, SavingANewPanelGivesItAPlainFileInThePanelFolder) {
    makePanels(1);
    // Slashes, backslashes and colons become underscores, and a result that starts with a dot gets
    // "Panel" in front: "../../escape" turns into ".._.._escape" and then "Panel.._.._escape". An
    // empty name becomes "Panel". The rows must stay in order, as the last one needs the first
    // one's file to exist.
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {
        {"Scene 1", "Scene 1.qmn"},   {"../../escape", "Panel.._.._escape.qmn"},
        {"a/b\\c:d", "a_b_c_d.qmn"},  {"", "Panel.qmn"},
        {"Scene 1", "Scene 1_1.qmn"}, // that file exists now
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto panel = std::make_shared<Panel>(c.name, 32, 32, fixture.project().defaults());
        fixture.project().panelPushBack(panel);
        std::string error;
        ASSERT_TRUE(manager.savePanel(panel, true, true, error)) << error;
        EXPECT_EQ(panel->currentFilePath(), fixture.project().panelFolderPath() + "/" + c.file);
        EXPECT_TRUE(fs::exists(panel->currentFilePath()));
        EXPECT_FALSE(panel->changedSinceSave());
    }
    // Nothing was written outside the panel folder.
    EXPECT_FALSE(fs::exists(fixture.folder() + "/escape.qmn"));
}

// One failure must not stop the other saves, and the overall result is false as soon as one panel
// failed.
TEST_F(PanelManager, SavePanelsSavesWhatChangedAndNamesEveryFailure) {
    makePanels(3);
    load("A");
    load("B");
    load("C");
    for (const char* name : {"A", "B"}) {
        TestProject::fill(*named(name)->canvas(false), 0, 0, 0, 2, 2, 9, 9, 9);
        named(name)->setChangedSinceSave(true);
    }
    // B cannot be written: a folder stands where its file would go.
    const std::string bPath = named("B")->currentFilePath();
    // The file has to go first, because a folder cannot be created where a file of that name
    // exists.
    fs::remove(bPath);
    fs::create_directories(bPath);
    const std::string cBefore = readAll(named("C")->currentFilePath());
    std::string error;
    EXPECT_FALSE(manager.savePanels({uuid("A"), uuid("B"), uuid("C")}, true, error));
    EXPECT_NE(error.find("Panel \"B\" could not be saved"), std::string::npos) << error;
    EXPECT_EQ(error.find("Panel \"A\""), std::string::npos) << error;
    EXPECT_FALSE(named("A")->changedSinceSave());
    // The flag stays set after the failure, so B still counts as unsaved and keeps its protection
    // from being unloaded.
    EXPECT_TRUE(named("B")->changedSinceSave());
    EXPECT_EQ(readAll(named("C")->currentFilePath()), cBefore);
}

TEST_F(PanelManager, RenamingMovesTheFileAndNeverWritesOverAnother) {
    makePanels(2);
    // Taken before the rename, since the panel's own path changes with it.
    const std::string aOld = named("A")->currentFilePath();
    const std::string bBytes = readAll(named("B")->currentFilePath());
    std::string error;
    ASSERT_TRUE(manager.renamePanel(uuid("A"), "Opening", error)) << error;
    EXPECT_EQ(named("Opening")->currentFilePath(), fixture.project().panelFolderPath() + "/Opening.qmn");
    EXPECT_FALSE(fs::exists(aOld));
    EXPECT_TRUE(fs::exists(named("Opening")->currentFilePath()));
    EXPECT_TRUE(fixture.project().changedSinceSave());
    // A name whose file belongs to another panel: a file of its own.
    ASSERT_TRUE(manager.renamePanel(uuid("Opening"), "B", error)) << error;
    // Both panels are now called "B", so they are told apart by position. B.qmn is taken and the
    // renamed panel gets the suffix _1, while its name stays plain "B".
    EXPECT_EQ(fixture.project().panels()[0]->currentFilePath(), fixture.project().panelFolderPath() + "/B_1.qmn");
    EXPECT_EQ(readAll(fixture.project().panels()[1]->currentFilePath()), bBytes);
    // The renamed panel reads back under its new name.
    Panel reread;
    // Only the header is read. It gives "B" although the file is B_1.qmn, so the name comes from
    // the file's contents and not from its file name.
    reread.setCurrentFilePath(fixture.project().panels()[0]->currentFilePath());
    ASSERT_TRUE(reread.loadHeader(error)) << error;
    EXPECT_EQ(reread.name(), "B");
    EXPECT_FALSE(manager.renamePanel("{none}", "X", error));
}

// ---- Changes of the panel list ----

TEST_F(PanelManager, NewPanelsFollowTheSchemeAndTheDefaultPanel) {
    // Adds no panels but still saves the project, so its folders are there for the files written
    // below.
    makePanels(0);
    Project& p = fixture.project();
    EXPECT_EQ(manager.newPanel("", PanelIncrement::Panel, "{new-1}", true), "{new-1}");
    EXPECT_EQ(fixture.panelNames(), (std::vector<std::string>{"EP010_SC010_SH010_PN010"}));
    EXPECT_TRUE(fs::exists(p.panel("{new-1}")->currentFilePath()));
    EXPECT_EQ(int(p.panel("{new-1}")->canvas(false)->width()), p.defaultCanvasWidth());
    // The first panel after PN010 gets PN020. The next one, also placed after PN010, has to fit
    // between the two and becomes PN015. A shot increment after PN020 starts SH020 at PN010 again.
    manager.newPanel("{new-1}", PanelIncrement::Panel, "{new-2}", false);
    manager.newPanel("{new-1}", PanelIncrement::Panel, "{new-3}", false);
    manager.newPanel("{new-2}", PanelIncrement::Shot, "{new-4}", false);
    EXPECT_EQ(fixture.panelNames(), (std::vector<std::string>{"EP010_SC010_SH010_PN010", "EP010_SC010_SH010_PN015",
                                                              "EP010_SC010_SH010_PN020", "EP010_SC010_SH020_PN010"}));
    EXPECT_TRUE(p.panel("{new-2}")->changedSinceSave());
    // A uuid already in the project and an empty one are both refused, which the empty return
    // value reports.
    EXPECT_EQ(manager.newPanel("{new-1}", PanelIncrement::Panel, "{new-1}", false), "");
    EXPECT_EQ(manager.newPanel("{new-1}", PanelIncrement::Panel, "", false), "");

    // The template: the project's DefaultPanel.qmn, painted.
    EXPECT_FALSE(manager.loadDefaultPanel(false));
    auto look = std::make_shared<Panel>("Look", 64, 48, p.defaults());
    TestProject::fill(*look->canvas(false), 0, 0, 0, 10, 10, 12, 34, 56);
    std::string error;
    // Saved straight to the default panel's path and never added to the project, so it serves as a
    // template only.
    ASSERT_TRUE(look->saveAs(error, "DefaultPanel", manager.defaultPanelPath(), false, false)) << error;
    ASSERT_TRUE(manager.loadDefaultPanel(true));
    manager.newPanel("{new-4}", PanelIncrement::Panel, "{new-5}", false);
    std::shared_ptr<Panel> made = p.panel("{new-5}");
    EXPECT_EQ(made->name(), "EP010_SC010_SH020_PN020");
    EXPECT_EQ(pixelOf(*made, 5, 5)[1], 34);
    // The new panel takes the template's picture but not its path; otherwise saving the panel
    // would write over the template.
    EXPECT_NE(made->currentFilePath(), manager.defaultPanelPath());
}

// The copies go in after the last source, PN020, and before PN040. The first takes PN030, and the
// second has to fit between that and PN040, so it becomes PN035.
TEST_F(PanelManager, DuplicatesFollowTheLastSourceAsOneRun) {
    makePanels(0);
    Project& p = fixture.project();
    for (const char* name : {"EP001_SC010_SH010_PN010", "EP001_SC010_SH010_PN020", "EP001_SC010_SH010_PN040"}) {
        fixture.addPanel(name, true, 5)->closeCanvas();
    }
    const std::vector<std::string> sources = {p.panel(0)->uuid(), p.panel(1)->uuid()};
    ASSERT_TRUE(manager.duplicatePanels({"{copy-1}", "{copy-2}"}, sources, PanelIncrement::Panel));
    EXPECT_EQ(fixture.panelNames(),
              (std::vector<std::string>{"EP001_SC010_SH010_PN010", "EP001_SC010_SH010_PN020", "EP001_SC010_SH010_PN030",
                                        "EP001_SC010_SH010_PN035", "EP001_SC010_SH010_PN040"}));
    EXPECT_EQ(p.panel(2)->uuid(), "{copy-1}");
    EXPECT_EQ(pixelOf(*p.panel(2), 3, 3), pixelOf(*p.panel(0), 3, 3));
    EXPECT_TRUE(p.panel(2)->changedSinceSave());
    EXPECT_NE(p.panel(2)->currentFilePath(), p.panel(0)->currentFilePath());
    // Two sources need two uuids; a mismatch in number is refused. Two empty lists are no mismatch
    // and succeed with nothing done.
    EXPECT_FALSE(manager.duplicatePanels({"{copy-9}"}, sources, PanelIncrement::Panel));
    EXPECT_TRUE(manager.duplicatePanels({}, {}, PanelIncrement::Panel));
}

TEST_F(PanelManager, DeletingRemovesPanelsAndFilesForGood) {
    makePanels(3);
    const std::string bPath = named("B")->currentFilePath();
    std::string error;
    // The unknown uuid is passed over and does not make the call fail.
    EXPECT_TRUE(manager.deletePanels({uuid("B"), "{unknown}"}, error)) << error;
    EXPECT_EQ(fixture.panelNames(), (std::vector<std::string>{"A", "C"}));
    EXPECT_FALSE(fs::exists(bPath));
}

TEST_F(PanelManager, APanelWhoseFileCannotBeDeletedStaysInTheProject) {
    makePanels(3);
    const std::string bPath = named("B")->currentFilePath();
    std::string error;
    {
        // Confined to this block so that the folder is read-only just for the delete, not for the
        // checks and the clean-up that follow.
        ReadOnlyPanelFolder readOnly(fixture.project());
        // Where the folder cannot be made read-only the delete would succeed, so the test is
        // skipped instead of reporting a false failure.
        if (!readOnly.active()) GTEST_SKIP() << "no way to make a folder read-only here";
        EXPECT_FALSE(manager.deletePanels({uuid("A"), uuid("B")}, error));
    }
    EXPECT_NE(error.find("Panel \"B\" was not deleted: its file could not be deleted"), std::string::npos) << error;
    EXPECT_EQ(fixture.panelNames(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(fs::exists(bPath));
}

// A removed panel's neighbours may be in the bin as well, as C is for D here, so its place cannot
// be found from the panels still in the project alone. The order must come back whichever way the
// entries are listed.
TEST_F(PanelManager, PanelsRemovedOneAfterAnotherComeBackInTheirOrderWithoutATarget) {
    makePanels(6);
    std::string error;
    // Adjacent panels, listed out of order, and the first panel; the
    // entries handed back in the order removed and reversed.
    for (bool reversed : {false, true}) {
        std::vector<std::string> waste;
        ASSERT_TRUE(manager.removePanels({uuid("D"), uuid("B"), uuid("C"), uuid("A")}, waste, false, error)) << error;
        EXPECT_EQ(fixture.panelNames(), (std::vector<std::string>{"E", "F"}));
        if (reversed) std::reverse(waste.begin(), waste.end());
        ASSERT_TRUE(manager.restorePanels(waste, false, error)) << error;
        EXPECT_EQ(fixture.panelNames(), (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
    }
}

TEST_F(PanelManager, WasteBinRoundTripKeepsUnsavedWorkAndPlaces) {
    makePanels(4);
    Project& p = fixture.project();
    load("B");
    TestProject::fill(*named("B")->canvas(false), 0, 20, 20, 4, 4, 77, 66, 55);
    named("B")->setChangedSinceSave(true);
    // Fetched while both panels are still in the project; once they are in the bin the lookup by
    // name no longer finds them.
    const std::string bUuid = uuid("B"), dUuid = uuid("D");
    std::vector<std::string> waste;
    std::string error;
    ASSERT_TRUE(manager.removePanels({bUuid, dUuid}, waste, false, error)) << error;
    ASSERT_EQ(waste.size(), 2u);
    EXPECT_EQ(fixture.panelNames(), (std::vector<std::string>{"A", "C"}));
    EXPECT_FALSE(fs::exists(p.panelFolderPath() + "/B.qmn"));
    EXPECT_TRUE(fs::exists(p.wasteBinFolderPath() + "/B.qmn"));

    // The restore file on disk tells where each panel stood.
    PanelWasteBin onDisk;
    ASSERT_TRUE(onDisk.load(p.wasteBinFolderPath() + "/PanelWasteBinRestoreInfo.qmw", error)) << error;
    ASSERT_EQ(onDisk.wastePanels().size(), 2u);
    // B stood between A and C. D was the last panel, so its next name is empty.
    EXPECT_EQ(onDisk.wastePanels()[0]->panelName, "B");
    EXPECT_EQ(onDisk.wastePanels()[0]->prevName, "A");
    EXPECT_EQ(onDisk.wastePanels()[0]->nextName, "C");
    EXPECT_EQ(onDisk.wastePanels()[1]->prevName, "C");
    EXPECT_EQ(onDisk.wastePanels()[1]->nextName, "");
    std::vector<std::string> panelUuids;
    // The bin's entries have ids of their own, and this turns them back into the uuids of the
    // panels they hold.
    manager.utils()->panelUuidsFromWasteBin(waste, panelUuids);
    EXPECT_EQ(panelUuids, (std::vector<std::string>{bUuid, dUuid}));

    // Without a target each goes back where it stood, with its edit.
    ASSERT_TRUE(manager.restorePanels({waste[0]}, true, error)) << error;
    EXPECT_EQ(fixture.panelNames(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(pixelOf(*named("B"), 21, 21)[0], 77);
    EXPECT_TRUE(fs::exists(p.panelFolderPath() + "/B.qmn"));
    // With a target: before it, in the gap the drop showed.
    ASSERT_TRUE(manager.restorePanels({waste[1]}, uuid("B"), false, error)) << error;
    EXPECT_EQ(fixture.panelNames(), (std::vector<std::string>{"A", "D", "B", "C"}));
    EXPECT_TRUE(p.panelWasteBin()->wastePanels().empty());

    // A saved project reads back the same panels.
    fixture.save();
    // A second project object reads everything from disk, so the checks below cannot be met by
    // panels still held in memory.
    auto reread = std::make_unique<Project>();
    reread->setCurrentFilePath(fixture.path());
    ASSERT_TRUE(reread->load(error, nullptr)) << error;
    ASSERT_EQ(reread->panelCount(), 4u);
    EXPECT_EQ(reread->panel(1)->name(), "D");
    // B is now third, after A and D. Pixel (21, 21) lies in the 4 by 4 square painted at (20, 20),
    // so its red value of 77 shows that the edit went through the bin and the save.
    EXPECT_EQ(pixelOf(*reread->panel(2), 21, 21)[0], 77);
    EXPECT_FALSE(manager.restorePanels({"{no-entry}"}, false, error));
}

TEST_F(PanelManager, AddedPanelsGetTheirOwnFileAndDetachingTakesThemOut) {
    makePanels(2);
    TestProject other(64, 48);
    std::shared_ptr<Panel> foreign = other.addPanel("Foreign", true, 9);
    foreign->closeCanvas();
    // Bytes and path are noted before the panel is added, because adding it points the panel at a
    // file in this project's folder.
    const std::string foreignBytes = readAll(foreign->currentFilePath());
    const std::string foreignPath = foreign->currentFilePath();
    EXPECT_EQ(manager.addPanel(foreign, uuid("A")), foreign->uuid());
    EXPECT_EQ(fixture.panelNames(), (std::vector<std::string>{"A", "Foreign", "B"}));
    EXPECT_EQ(foreign->currentFilePath(), fixture.project().panelFolderPath() + "/Foreign.qmn");
    std::string error;
    ASSERT_TRUE(manager.savePanel(foreign, true, true, error)) << error;
    // The save went to the new path, so the other project's file still has the same bytes.
    EXPECT_EQ(readAll(foreignPath), foreignBytes);
    EXPECT_EQ(pixelOf(*foreign, 3, 3)[2], 63);
    // Its uuid is taken: a new one.
    auto twin = std::make_shared<Panel>(*named("A"), true);
    // The empty target names no panel to insert after. The twin came in with A's uuid and must
    // leave with another, or lookups by uuid could not tell the two apart.
    manager.addPanel(twin, "");
    EXPECT_NE(twin->uuid(), uuid("A"));
    // Detaching hands back the very same object, which lives on outside the project. A second
    // attempt finds nothing and gives null.
    EXPECT_EQ(manager.detatchPanel(twin->uuid()), twin);
    EXPECT_EQ(fixture.panelNames(), (std::vector<std::string>{"A", "Foreign", "B"}));
    EXPECT_FALSE(manager.detatchPanel(twin->uuid()));
}

} // namespace
