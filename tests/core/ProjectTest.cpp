/*
 * Checks that a Project keeps its panels, current panel, selection, playback frame, folder names
 * and changed flag in step with each other. Several cases start from a fixture of three panels,
 * act on the project or on its settings and defaults, and read the result back through the
 * project. Settings and defaults mark the project through a back pointer, so the copying case
 * follows that pointer as well as the values. A new project starts out changed, so a test must
 * clear the flag before the edit it wants to observe.
 */
#include "Canvas.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectDefaults.h"
#include "ProjectOverlaysGuidesSettings.h"
#include "ProjectSettings.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace {

// The defaults pointer is empty, so the panel has no project behind it and a test can place it by
// hand. Names may repeat, because lookups can tell panels apart by uuid.
std::shared_ptr<Panel> namedPanel(const std::string& name) {
    auto p = std::make_shared<Panel>(name, 64, 48, std::shared_ptr<ProjectDefaults>());
    return p;
}

// A project of panels "A", "B", "C" (and any extra entries given).
struct ThreePanels {
    Project project;
    std::shared_ptr<Panel> a = namedPanel("A"), b = namedPanel("B"), c = namedPanel("C");
    ThreePanels() {
        // Fills the deque directly instead of pushing, because a push would make each panel
        // current and selected. Tests therefore begin with no current panel and set that state up
        // themselves.
        project.panels() = {a, b, c};
        project.setChangedSinceSave(false);
    }
};

TEST(Project, NewProjectDefaults) {
    Project p;
    EXPECT_TRUE(p.changedSinceSave());
    EXPECT_EQ(p.panelCount(), 0u);
    EXPECT_EQ(p.panelFilePath(), "Panels");
    EXPECT_EQ(p.localAssetsFilePath(), "Assets");
    EXPECT_EQ(p.wasteBinFilePath(), "WasteBin");
    EXPECT_EQ(p.defaultCanvasWidth(), 1920);
    EXPECT_EQ(p.defaultCanvasheight(), 1080);
    EXPECT_EQ(p.uuid().size(), 38u);
    // The temporary project draws a uuid of its own, so a match would mean that two new projects
    // share an identity.
    EXPECT_NE(p.uuid(), Project().uuid());
    EXPECT_FALSE(p.currentPanel());
    ASSERT_TRUE(p.settings());
    ASSERT_TRUE(p.defaults());
    // Both records must point at this very object, since their setters reach the changed flag
    // through it.
    EXPECT_EQ(p.settings()->project(), &p);
    EXPECT_EQ(p.defaults()->project(), &p);
    EXPECT_EQ(p.previewUnits(), ProjectPreviewUnit::Pixels);
    EXPECT_FLOAT_EQ(p.previewSize(), 512.0f);
    EXPECT_EQ(p.namingScheme(), "EP%ep_SC%sc_SH%sh_PN%pn");
    EXPECT_TRUE(p.cachedStageModels().empty());
}

TEST(Project, LookupsSkipEmptyEntriesAndFindTheFirst) {
    ThreePanels t;
    auto twin = namedPanel("B");
    // The deque becomes null, A, B, C, twin at indices 0 to 4. The count of 5 includes the null
    // entry, and lookups by name or uuid step over it without shifting the index they return, so B
    // is still at 2.
    t.project.panels().push_front(nullptr);
    t.project.panels().push_back(twin);
    Project& p = t.project;
    EXPECT_EQ(p.panelCount(), 5u);
    EXPECT_FALSE(p.panel(0));
    EXPECT_EQ(p.panel(2), t.b);
    // An index equal to the count is one past the end and gives an empty pointer.
    EXPECT_FALSE(p.panel(p.panelCount()));
    EXPECT_EQ(p.panel(t.c->uuid()), t.c);
    EXPECT_FALSE(p.panel(std::string("{nope}")));
    // Two panels are named B, and the name lookups stop at the first, index 2. The twin at index 4
    // is reached through its uuid.
    EXPECT_EQ(p.panelName("B"), t.b);
    EXPECT_EQ(p.panelNameIdx("B"), 2);
    EXPECT_EQ(p.panelIdx(twin->uuid()), 4);
    EXPECT_EQ(p.panelIdx("missing"), -1);
    EXPECT_EQ(p.panelNameIdx("missing"), -1);
    EXPECT_EQ(p.allPanels().size(), 4u);
    // The vector starts with an entry to show that uuids are appended, not assigned: 1 + 4 panels
    // = 5, with nothing added for the null entry.
    std::vector<std::string> uuids{"first"};
    p.allPanelsUuids(uuids);
    ASSERT_EQ(uuids.size(), 5u);
    EXPECT_EQ(uuids[1], t.a->uuid());
    // The map form enters each panel's uuid as true and leaves the unrelated key and its value
    // alone.
    std::map<std::string, bool> set{{"keep", false}};
    p.allPanelsUuids(set);
    EXPECT_EQ(set.size(), 5u);
    EXPECT_FALSE(set["keep"]);
    EXPECT_TRUE(set[t.c->uuid()]);
    // Reading and changing the deque does not count as an edit.
    EXPECT_FALSE(p.changedSinceSave());
}

TEST(Project, PushMakesCurrentAndSoleSelection) {
    ThreePanels t;
    // A is current and selected before the push, so the checks below show that a push replaces the
    // old selection and does not add to it.
    t.project.setCurrentPanelUuid(t.a->uuid(), false, false);
    t.project.setChangedSinceSave(false);
    auto d = namedPanel("D");
    t.project.panelPushFront(d);
    EXPECT_TRUE(t.project.changedSinceSave());
    EXPECT_EQ(t.project.panel(0), d);
    EXPECT_EQ(t.project.currentPanel(), d);
    EXPECT_EQ(t.project.selectedPanelsUuids(), std::vector<std::string>{d->uuid()});
    auto e = namedPanel("E");
    t.project.panelPushBack(e);
    // The order is now D, A, B, C, E, which puts the panel pushed last at index 4.
    EXPECT_EQ(t.project.panel(4), e);
    EXPECT_EQ(t.project.selectedPanels(), std::vector<std::shared_ptr<Panel>>{e});
}

TEST(Project, SetCurrentPanelMovesPlaybackAndSelection) {
    ThreePanels t;
    Project& p = t.project;
    auto d = namedPanel("D"), e = namedPanel("E");
    // Added to the deque directly, so neither becomes current or selected. The project now has
    // five panels, and the frame expected for an unknown uuid further down depends on that count.
    p.panels().push_back(d);
    p.panels().push_back(e);
    ProjectSettings& s = *p.settings();
    s.setFixedPlaybackFrameInterval(12);
    s.setCurrentFrame(5);
    // With both flags false the current panel changes but playback stays at frame 5, and the panel
    // joins the selection. With both true, as below, playback moves to the panel's start and the
    // selection shrinks to that panel.
    p.setCurrentPanelUuid(t.b->uuid(), false, false);
    EXPECT_EQ(s.currentFrame(), 5);
    p.setCurrentPanelUuid(t.c->uuid(), false, false);
    // Selection keeps earlier entries and lists in story order.
    EXPECT_EQ(p.selectedPanels(), (std::vector<std::shared_ptr<Panel>>{t.b, t.c}));
    p.setChangedSinceSave(false);
    // C is already current, yet the call must still mark the project. C has index 2, so at 12
    // frames a panel it starts at 2 x 12 = 24.
    p.setCurrentPanelUuid(t.c->uuid(), true, true);
    EXPECT_EQ(s.currentFrame(), 24);
    EXPECT_EQ(p.selectedPanelsUuids(), std::vector<std::string>{t.c->uuid()});
    EXPECT_TRUE(p.changedSinceSave());
    // An unknown uuid lands after the last panel.
    p.setCurrentPanelUuid("unknown", true, true);
    // Five panels of 12 frames end at 60, where a sixth would start.
    EXPECT_EQ(s.currentFrame(), 60);
    EXPECT_EQ(p.currentPanelUuid(), "unknown");
    EXPECT_FALSE(p.currentPanel());

    // Custom timing starts a panel where the one before it ends.
    s.setPlaybackType(ProjectPlaybackType::Custom);
    s.setCustomTimingDefaultDuration(10);
    s.setCustomTimingPanelDuration(t.a->uuid(), 7);
    // Rebuilds the table once the durations are set and before a start frame is asked for. A lasts
    // 7 frames and the others the default 10, so B starts at 7.
    s.updateTimingPanelDurationsList();
    p.setCurrentPanelUuid(t.b->uuid(), true, true);
    EXPECT_EQ(s.currentFrame(), 7);
    p.setCurrentPanelUuid(t.a->uuid(), true, true);
    EXPECT_EQ(s.currentFrame(), 0);
    // Frame 3 is not the start of a panel, so a jump would show. Custom timing has no start for an
    // unknown uuid and keeps the frame, where fixed timing went to the end.
    s.setCurrentFrame(3);
    p.setCurrentPanelUuid("unknown", true, true);
    EXPECT_EQ(s.currentFrame(), 3);
}

// Intervals and timing tables come from files: a start past the frame
// range stops at its end, and a panel the table no longer reaches leaves
// the frame where it was.
TEST(Project, CurrentPanelFrameStaysInRange) {
    ThreePanels t;
    Project& p = t.project;
    ProjectSettings& s = *p.settings();
    // C has index 2, so its start would be 2 x 2^30 = 2^31, one more than a signed 32-bit frame
    // can hold. The product must be limited, not wrapped to a negative frame.
    s.setFixedPlaybackFrameInterval(1 << 30);
    p.setCurrentPanelUuid(t.c->uuid(), true, true);
    EXPECT_EQ(s.currentFrame(), INT32_MAX);

    s.setPlaybackType(ProjectPlaybackType::Custom);
    s.setCustomTimingDefaultDuration(10);
    s.updateTimingPanelDurationsList();
    // Leaves A alone in the project. The fixture's own pointer keeps C alive, so its uuid can
    // still be asked for after the rebuilt table has become too short for it.
    p.panels().resize(1); // b and c keep their old places in the table
    s.updateTimingPanelDurationsList();
    s.setCurrentFrame(4);
    p.setCurrentPanelUuid(t.c->uuid(), true, true);
    EXPECT_EQ(s.currentFrame(), 4);
}

TEST(Project, EditsMarkChangedAndPathSettersDoNot) {
    struct Case {
        const char* what;
        std::function<void(Project&)> edit;
        bool marks;
    };
    // An accessor that hands out a writable reference marks the project at the call, since later
    // writes through the reference cannot be seen; the external assets row marks without writing
    // anything. The const overload of the notes does not mark. The caption row writes a field
    // through a pointer, so no setter runs and the flag stays clear.
    const std::vector<Case> cases = {
        {"canvas width", [](Project& p) { p.setDefaultCanvasWidth(10); }, true},
        {"canvas height", [](Project& p) { p.setDefaultCanvasheight(10); }, true},
        {"panel folder", [](Project& p) { p.setPanelFilePath("Shots"); }, true},
        {"assets folder", [](Project& p) { p.setLocalAssetsFilePath("Art"); }, true},
        {"notes type", [](Project& p) { p.setProjectNotesType(ProjectNotesType::DontShowOnOpen); }, true},
        {"notes", [](Project& p) { p.projectNotes() += "x"; }, true},
        {"external assets", [](Project& p) { p.externalAssetsFilePaths(); }, true},
        {"preview units", [](Project& p) { p.setPreviewUnits(ProjectPreviewUnit::Percent); }, true},
        {"preview size", [](Project& p) { p.setPreviewSize(33.0f); }, true},
        {"naming", [](Project& p) { p.setNamingScheme("%pn"); }, true},
        {"numbering", [](Project& p) { p.setNumSchemePadding(2); }, true},
        {"settings", [](Project& p) { p.settings()->setStageBloom(0.5f); }, true},
        {"guides", [](Project& p) { p.settings()->overlaysGuidesSettings()->setTagColorWidth(0.1f); }, true},
        {"file path", [](Project& p) { p.setCurrentFilePath("/x/y.qmz"); }, false},
        {"waste bin folder", [](Project& p) { p.setWasteBinFilePath("Bin"); }, false},
        {"defaults", [](Project& p) { p.defaults()->setCameraFarClip(5.0f); }, true},
        {"defaults preset", [](Project& p) { p.defaults()->setCentimeterScale(); }, true},
        {"camera offset (not stored)", [](Project& p) { p.defaults()->setCameraPositionOffset(5.0f); }, false},
        {"canvas background", [](Project& p) { p.settings()->setCanvasBackgroundColor(G3D::Color3(0, 0, 0)); }, true},
        {"custom duration", [](Project& p) { p.settings()->setCustomTimingPanelDuration("{p}", 3); }, true},
        {"caption in place",
         [](Project& p) { p.settings()->overlaysGuidesSettings()->panelNameSettings()->textSize = 9; }, false},
        {"draw overlay", [](Project& p) { p.getDrawOverlayLayer("{p}", true); }, false},
        {"read notes", [](Project& p) { std::as_const(p).projectNotes(); }, false},
    };
    for (const Case& c : cases) {
        // A fresh project for each row keeps one row's mark from hiding a missing mark in the
        // next.
        Project p;
        p.setChangedSinceSave(false);
        c.edit(p);
        EXPECT_EQ(p.changedSinceSave(), c.marks) << c.what;
    }
}

TEST(Project, FolderNamesStayInsideTheProjectFolder) {
    Project p;
    p.setCurrentFilePath("/work/Story/Story.qmz");
    // These names are empty, mean the folder itself or its parent, or contain a slash, backslash
    // or drive colon. A setter refuses by returning false and keeps the name it had, as the two
    // defaults read back below show.
    for (const char* bad : {"", ".", "..", "../elsewhere", "/etc", "a/b", "a\\b", "C:x"}) {
        EXPECT_FALSE(p.setPanelFilePath(bad)) << bad;
        EXPECT_FALSE(p.setLocalAssetsFilePath(bad)) << bad;
        EXPECT_FALSE(p.setWasteBinFilePath(bad)) << bad;
    }
    EXPECT_EQ(p.panelFilePath(), "Panels");
    EXPECT_EQ(p.wasteBinFilePath(), "WasteBin");
    EXPECT_TRUE(p.setPanelFilePath("Shots"));
    // One separator between the folders, so a panel's file has one spelling
    // whichever namer made it. A project file named without a folder is in
    // the working folder, and so are its panels and bin: never a folder at
    // the file-system root.
    const std::pair<const char*, const char*> cases[] = {
        {"/work/Story/Story.qmz", "/work/Story/Shots"},
        {"/Story.qmz", "/Shots"},
        {"Story.qmz", "Shots"},
        {"C:\\Story\\Story.qmz", "C:\\Story/Shots"},
    };
    // The folder part ends at the last slash or backslash, and the panel folder is joined with a
    // forward slash. C:\Story\Story.qmz thus gives C:\Story followed by /Shots, and a bare
    // Story.qmz gives Shots with no leading slash.
    for (const auto& [file, folder] : cases) {
        p.setCurrentFilePath(file);
        EXPECT_EQ(p.panelFolderPath(), folder) << file;
        // The waste bin lies inside the panel folder, not beside it, so it moves whenever the
        // panel folder does.
        EXPECT_EQ(p.wasteBinFolderPath(), std::string(folder) + "/WasteBin") << file;
    }
}

TEST(Project, CopySharesPanelsButNeverLeavesSettingsOnADeadProject) {
    auto source = std::make_unique<Project>();
    auto panel = namedPanel("A");
    source->panelPushBack(panel);
    source->settings()->setFramesPerSecond(30);
    source->settings()->overlaysGuidesSettings()->setTagColorWidth(0.2f);
    source->setChangedSinceSave(false);
    // Panels are shared by pointer, while settings, their overlays and the defaults become
    // separate objects that point at the copy. The uuid is carried over, so it does not tell the
    // two projects apart.
    auto copy = std::make_unique<Project>(*source);
    EXPECT_EQ(copy->panel(0), panel);
    EXPECT_EQ(copy->uuid(), source->uuid());
    EXPECT_EQ(copy->settings()->framesPerSecond(), 30);
    EXPECT_FLOAT_EQ(copy->settings()->overlaysGuidesSettings()->tagColorWidth(), 0.2f);
    EXPECT_EQ(copy->settings()->project(), copy.get());
    EXPECT_EQ(copy->settings()->overlaysGuidesSettings()->project(), copy.get());
    EXPECT_EQ(copy->defaults()->project(), copy.get());
    // The source's own records still mark the source.
    EXPECT_EQ(source->settings()->project(), source.get());
    // Cleared so that the next edit can be traced: if the settings were shared, the rate of 24
    // would show up in the copy, or the wrong project would be marked.
    copy->setChangedSinceSave(false);
    source->settings()->setFramesPerSecond(24);
    EXPECT_TRUE(source->changedSinceSave());
    EXPECT_FALSE(copy->changedSinceSave());
    EXPECT_EQ(copy->settings()->framesPerSecond(), 30);

    // Settings that outlive their project point nowhere, not at freed memory.
    std::shared_ptr<ProjectSettings> kept = copy->settings();
    std::shared_ptr<ProjectDefaults> keptDefaults = copy->defaults();
    copy.reset();
    EXPECT_EQ(kept->project(), nullptr);
    EXPECT_EQ(kept->overlaysGuidesSettings()->project(), nullptr);
    EXPECT_EQ(keptDefaults->project(), nullptr);
    // These setters would normally mark their project. With the pointer null they must still store
    // the value and skip the marking.
    kept->setStageBloom(1.0f);
    kept->overlaysGuidesSettings()->setCanvasOrigin(0.3f);
    // The source's overlays were never the copy's: they still mark the source.
    EXPECT_EQ(source->settings()->overlaysGuidesSettings()->project(), source.get());
    source->setChangedSinceSave(false);
    source->settings()->overlaysGuidesSettings()->setCanvasOrigin(0.4f);
    EXPECT_TRUE(source->changedSinceSave());
}

TEST(Project, DrawOverlayAndReplaceLayers) {
    ThreePanels t;
    Project& p = t.project;
    // With false the lookup only reports what is there, and with true it makes the missing layer.
    // The const overload takes no such flag and cannot create one.
    EXPECT_FALSE(p.getDrawOverlayLayer(t.a->uuid(), false));
    const std::shared_ptr<Layer>& made = p.getDrawOverlayLayer(t.a->uuid(), true);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->label(), "Draw Overlay");
    EXPECT_EQ(std::as_const(p).getDrawOverlayLayer(t.a->uuid()), made);
    EXPECT_FALSE(std::as_const(p).getDrawOverlayLayer("other"));

    // An unloaded canvas is never loaded for a replacement layer.
    t.b->closeCanvas();
    EXPECT_FALSE(p.getTempReplaceLayer(t.b->uuid(), "{layer}", true));
    EXPECT_TRUE(p.getTempReplaceLayers(t.b->uuid(), false).empty());
    EXPECT_FALSE(t.b->canvasLoaded());

    Canvas* canvas = t.c->canvas(true);
    ASSERT_NE(canvas, nullptr);
    ASSERT_GT(canvas->layerCount(), 0);
    std::shared_ptr<Layer> layer = canvas->getLayer(0);
    // The first call makes the copy and keeps it under the panel and layer uuids. Both lookups
    // below must return this same object, or edits made to the working copy would be lost between
    // calls.
    std::shared_ptr<Layer> copy = p.getTempReplaceLayer(t.c->uuid(), layer->uuid(), true);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, layer);
    // The working copy stands for the layer: same uuid, same children.
    EXPECT_EQ(copy->uuid(), layer->uuid());
    EXPECT_EQ(copy->children(), layer->children());
    EXPECT_EQ(p.getTempReplaceLayer(t.c->uuid(), layer->uuid(), false), copy);
    EXPECT_EQ(std::as_const(p).getTempReplaceLayer(t.c->uuid(), layer->uuid()), copy);
    // The check after this uses the const overload because it cannot make a new copy, so an empty
    // answer shows that the old one is gone.
    p.clearAllTempReplaceLayers();
    EXPECT_FALSE(std::as_const(p).getTempReplaceLayer(t.c->uuid(), layer->uuid()));
}

} // namespace
