// New decals, groups, locators and lights: labels, the project's defaults,
// the selection, and what a new light and an undone decal leave in the
// engine scene.
#include "GLG3D/DecalCollectionNew.h"
#include "GLG3D/Light.h"
#include "GLG3D/Scene.h"
#include "NewStageEntryCommands.h"
#include "Project.h"
#include "ProjectDefaults.h"
#include "Stage.h"
#include "StageCommandHarness.h"
#include "StageEntryLight.h"
#include "StageEntryNull.h"
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include <gtest/gtest.h>

using namespace commandtest;

namespace {

using Labels = std::vector<std::string>;

// The search goes on one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Looks the entry up by the uuid the command chose for it. The result is null while the entry is
// not in the stage, which the tests use to see that an undo took it out.
std::shared_ptr<StageEntry> created(StageFixture& f, const NewStageEntryCommand& command) {
    return f.stage().stageEntry(command.entryUuid(), false);
}

} // namespace

// An empty label with uniqueness asked for gives the plain default first and numbers from the
// second on. A given name such as "Poster" is numbered from the first one. Without uniqueness the
// label is taken as it is, even if it is empty or already in use.
TEST(NewStageEntryCommands, LabelsAreMadeUniqueWhenAsked) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<NewStageEntryCommand>(StageFixture&)> make;
        Labels labels; // of three commands in a row
    } cases[] = {
        {"groups",
         [](StageFixture& f) { return std::make_shared<NewStageGroupCommand>(f.uuid("A"), "", true); },
         {"Untitled Group", "Untitled Group 1", "Untitled Group 2"}},
        {"locators",
         [](StageFixture& f) { return std::make_shared<NewStageLocatorCommand>(f.uuid("A"), "", true); },
         {"Untitled Locator", "Untitled Locator 1", "Untitled Locator 2"}},
        {"named decals",
         [](StageFixture& f) { return std::make_shared<NewStageDecalCommand>(f.uuid("A"), "Poster", true); },
         {"Poster 1", "Poster 2", "Poster 3"}},
        {"lights as named, not unique",
         [](StageFixture& f) { return std::make_shared<NewStageLightCommand>(f.uuid("A"), 2, "Key Light", false); },
         {"Key Light", "Key Light", "Key Light"}},
        {"a light keeps an empty label",
         [](StageFixture& f) { return std::make_shared<NewStageLightCommand>(f.uuid("A"), 0, "", false); },
         {"", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageFixture f;
        Labels labels;
        for (int i = 0; i < 3; ++i) {
            // Each round builds a new command, which brings its own uuid. Running one command
            // three times would not show how labels are counted up.
            auto command = c.make(f);
            f.workspace.runCommand(command, "");
            labels.push_back(created(f, *command)->label());
        }
        EXPECT_EQ(labels, c.labels);
    }
}

TEST(NewStageEntryCommands, TheNewEntryIsTheOnlySelectedOneUntilUndo) {
    StageFixture f;
    f.select({"Stool", "panelCamera", "Chair"});
    auto command = std::make_shared<NewStageGroupCommand>(f.uuid("A"), "", true);
    f.workspace.runCommand(command, "");
    EXPECT_EQ(f.selectedLabels(), (Labels{"Untitled Group"}));
    // The new entry is appended at the end of the root's children, not placed next to what was
    // selected.
    EXPECT_EQ(f.stage().root()->children().back(), created(f, *command));
    f.workspace.undoCommand();
    EXPECT_FALSE(created(f, *command));
    EXPECT_EQ(f.selectedLabels(), (Labels{"Stool", "panelCamera", "Chair"}));
    // createdUuid() tells whether the entry exists at the moment: it is empty after an undo and
    // filled again by the redo. entryUuid() stays the same throughout, so it can be used to look
    // the entry up in either state.
    EXPECT_EQ(command->createdUuid(), "");
    f.workspace.redoCommand();
    EXPECT_EQ(command->createdUuid(), command->entryUuid());
    EXPECT_EQ(f.selectedLabels(), (Labels{"Untitled Group"}));
    // Two commands built alike add two entries.
    EXPECT_NE(NewStageGroupCommand(f.uuid("A"), "", true).entryUuid(), command->entryUuid());
}

// The defaults are read when a command runs, and read again at the redo. A redo thus builds the
// entry anew under the same uuid and does not bring back the one that was undone.
TEST(NewStageEntryCommands, NewEntriesTakeTheDefaultsOfTheMomentOnRedoToo) {
    StageFixture f;
    ProjectDefaults& defaults = *f.project.project().defaults();
    defaults.setNullDisplaySize(3.0f);
    defaults.setLightDisplaySize(4.0f);
    defaults.setLightShadowResolution(512);
    auto group = std::make_shared<NewStageLocatorCommand>(f.uuid("A"), "", true);
    auto light = std::make_shared<NewStageLightCommand>(f.uuid("A"), 0, "Fill", true);
    f.workspace.runCommand(group, "");
    f.workspace.runCommand(light, "");
    EXPECT_EQ(std::static_pointer_cast<StageEntryNull>(created(f, *group))->nullDisplaySize(), 3.0f);
    EXPECT_EQ(std::static_pointer_cast<StageEntryNull>(created(f, *group))->nullType(), StageEntryNullTypeLocator);
    EXPECT_EQ(std::static_pointer_cast<StageEntryLight>(created(f, *light))->lightDisplaySize(), 4.0f);
    EXPECT_EQ(std::static_pointer_cast<StageEntryLight>(created(f, *light))->lightShadowResolution(), 512);
    f.workspace.undoCommand();
    f.workspace.undoCommand();
    // Both commands are undone at this point, so the new values can reach the entries just through
    // the redo. An entry put back as it was would still show 3 and 4 instead of 0.5 and 8.
    defaults.setNullDisplaySize(0.5f);
    defaults.setLightDisplaySize(8.0f);
    f.workspace.redoCommand();
    f.workspace.redoCommand();
    EXPECT_EQ(std::static_pointer_cast<StageEntryNull>(created(f, *group))->nullDisplaySize(), 0.5f);
    EXPECT_EQ(std::static_pointer_cast<StageEntryLight>(created(f, *light))->lightDisplaySize(), 8.0f);
}

// The project's default asks for shadows in both cases. Type 0 keeps them, type 2 has to switch
// them off despite the default.
TEST(NewStageLightCommand, OnlyASpotLightKeepsItsShadowAndOnlyTheNewLightGetsAShadowMap) {
    struct Case {
        int type;
        bool shadow;
    } cases[] = {{0, true}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        StageFixture f;
        f.project.project().defaults()->setLightShadow(true);
        // Building the fixture may already have written such lines to the log, so the count is
        // taken before the command and compared with the count after it.
        const size_t loads = occurrences(f.log.text(), "StageEntryModel::loadReference");
        auto command = std::make_shared<NewStageLightCommand>(f.uuid("A"), c.type, "Sun", true);
        f.workspace.runCommand(command, "");
        auto light = std::static_pointer_cast<StageEntryLight>(created(f, *command));
        EXPECT_EQ(int(light->lightType()), c.type);
        EXPECT_EQ(light->lightShadow(), c.shadow);
        // The shadow setting is followed through three places: the stage entry, the engine's
        // light, and the shadow map that light owns. They have to agree, or a light would cast
        // shadows without a map or hold a map it has no use for.
        EXPECT_EQ(light->light()->castsShadows(), c.shadow);
        EXPECT_EQ(bool(light->light()->shadowMap()), c.shadow);
        // The stage's other light, shadows on, is not touched, and no model
        // file is read again.
        EXPECT_FALSE(std::static_pointer_cast<StageEntryLight>(f.entry("Key Light"))->light()->shadowMap());
        EXPECT_EQ(occurrences(f.log.text(), "StageEntryModel::loadReference"), loads);
    }
}

// The stage notice carries the new selection; no selection notice is sent.
// Only the light loads the stage's references, with the progress dialog.
TEST(NewStageEntryCommands, NoSelectionNoticeAndTheLightLoadsTheStagesReferences) {
    StageFixture f;
    LoadingWorkspace workspace;
    workspace.panel() = f.panel("A");
    // The commands now run in a workspace that records each request to load the stage's
    // references, together with the panel and whether progress was shown.
    f.app.setWorkspace(&workspace);
    const std::vector<std::shared_ptr<NewStageEntryCommand>> commands = {
        std::make_shared<NewStageDecalCommand>(f.uuid("A"), "", true),
        std::make_shared<NewStageGroupCommand>(f.uuid("A"), "", true),
        std::make_shared<NewStageLocatorCommand>(f.uuid("A"), "", true),
        std::make_shared<NewStageLightCommand>(f.uuid("A"), 2, "Sun", true),
    };
    for (const auto& command : commands) {
        std::string name;
        command->name(name);
        SCOPED_TRACE(name);
        const bool light = bool(std::dynamic_pointer_cast<NewStageLightCommand>(command));
        // The records are emptied before each command, so the counts below belong to that command
        // alone.
        workspace.loads.clear();
        f.app.clearNotifications();
        workspace.runCommand(command, "");
        workspace.undoCommand();
        workspace.redoCommand();
        EXPECT_EQ(f.app.notifications("updateStageSelection"), 0);
        // One notice each for the run, the undo and the redo.
        EXPECT_EQ(f.app.notifications("updateStage"), 3);
        // The light adds its entry at the run and at the redo, and loads the references both
        // times. The undo loads nothing, so the count is 2 and not 3.
        ASSERT_EQ(workspace.loads.size(), light ? 2u : 0u) << "at the run and the redo";
        for (const auto& [panel, progress] : workspace.loads) {
            EXPECT_EQ(panel, f.panel("A"));
            EXPECT_TRUE(progress);
        }
    }
    workspace.panel().reset();
    // The local workspace is destroyed before the fixture, because it was declared after it.
    // Without this line the application would be left with a pointer to an object that is gone.
    f.app.setWorkspace(&f.workspace);
}

TEST(NewStageDecalCommand, AnUndoneDecalLeavesTheSceneDecals) {
    StageFixture f;
    // The stage has to be in the engine scene first, since the test looks for the decal in that
    // scene's collections and not in the stage.
    f.stage().addStagetoLumenbaseScene();
    auto command = std::make_shared<NewStageDecalCommand>(f.uuid("A"), "", true);
    f.workspace.runCommand(command, "");
    // Counts the collections that hold a slot under the decal's uuid, whatever their material. A
    // count says more than a yes or no: a redo that filed the decal again beside a leftover in
    // another collection would give 2.
    const auto filed = [&] {
        int count = 0;
        for (const auto& [material, collection] : f.stage().scene()->localLightingEnvironment().decalCollections)
            if (collection && collection->decalSlots.count(command->entryUuid())) ++count;
        return count;
    };
    EXPECT_EQ(filed(), 1);
    f.workspace.undoCommand();
    EXPECT_EQ(filed(), 0);
    f.workspace.redoCommand();
    EXPECT_EQ(filed(), 1);
}
