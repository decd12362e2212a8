// The Stage and Stage View menus' and the pane toolbars' pure rules.
#include "UI/Workspaces/StageMenuRules.h"
#include <gtest/gtest.h>
#include <string>

using namespace StageMenuRules;

namespace {

// What the menu shows enabled, one letter per entry in the order of
// StageItem: C centre, R reset, T tween, K track, D duplicate, G group,
// U ungroup, M materials, N new material, X delete material, A assign,
// S select material, L nulls, I lights, E decals, P export menu, B Alembic.
std::string shown(const StageFacts& f, bool onShow) {
    const char letters[] = "CRTKDGUMNXASLIEPB";
    std::string out;
    for (int i = 0; i < stageItemCount; ++i) {
        const bool on = onShow ? stageItemEnabledOnShow(StageItem(i), f) : stageItemEnabledOnHide(StageItem(i), f);
        out += on ? letters[i] : '.';
    }
    return out;
}

} // namespace

TEST(StageMenuRules, StageMenuEnablesFromModeSelectionAndMaterial) {
    struct Case {
        const char* name;
        StageFacts facts;
        const char* onShow;
        const char* onHide;
    };
    auto facts = [](bool stage, bool entry, bool model, bool material, bool alembic) {
        StageFacts f;
        f.stageMode = stage;
        f.entrySelected = entry;
        f.modelSelected = model;
        f.materialSelected = material;
        f.alembicAvailable = alembic;
        return f;
    };
    const Case cases[] = {
        {"canvas view, everything selected", facts(false, true, true, true, true), ".................",
         "................."},
        // Every entry works by its key in the stage view, whatever is selected.
        {"stage, nothing selected", facts(true, false, false, false, true), "..TK...MN...LIE..", "CRTKDGUMNXASLIEPB"},
        {"stage, a light selected", facts(true, true, false, false, true), "CRTKDGUMN...LIEPB", "CRTKDGUMNXASLIEPB"},
        {"stage, a model and a material", facts(true, true, true, true, true), "CRTKDGUMNXASLIEPB",
         "CRTKDGUMNXASLIEPB"},
        // Assigning needs a model as well as a material.
        {"stage, a light and a material", facts(true, true, false, true, true), "CRTKDGUMNX..LIEPB",
         "CRTKDGUMNXASLIEPB"},
        {"stage, a model but no material", facts(true, true, true, false, true), "CRTKDGUMN..SLIEPB",
         "CRTKDGUMNXASLIEPB"},
        // Without the plug-in the export stays greyed even for its key.
        {"stage, no Alembic plug-in", facts(true, true, true, false, false), "CRTKDGUMN..SLIEP.", "CRTKDGUMNXASLIEP."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(c.facts, true), c.onShow);
        EXPECT_EQ(shown(c.facts, false), c.onHide);
    }
}

TEST(StageMenuRules, EntryFactsComeFromTheLastSelectedUuid) {
    // Types: 1 model, 2 null, 3 camera, 4 light, 5 decal; 0 no entry.
    struct Case {
        std::vector<int> types;
        bool entry, model;
    } cases[] = {
        {{}, false, false},
        {{1}, true, true},
        {{4, 1}, true, true},
        {{1, 4}, true, false},
        // A decal carries a material but is no model.
        {{5}, true, false},
        {{1, 5}, true, false},
        {{1, 0}, false, false},
        {{0, 1}, true, true},
        {{2}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.types));
        StageFacts f;
        gatherEntryFacts(c.types, f);
        EXPECT_EQ(f.entrySelected, c.entry);
        EXPECT_EQ(f.modelSelected, c.model);
    }
}

TEST(StageMenuRules, HighQualityOnlyThroughPerspectiveCameras) {
    for (int quality = 0; quality < 4; ++quality) {
        EXPECT_TRUE(qualityAllowed(quality, 0)) << quality;
        EXPECT_EQ(qualityAllowed(quality, 1), quality != High) << quality;
    }
}

TEST(StageMenuRules, ActiveViewReadsAfterTheLayout) {
    struct Case {
        int layout;
        bool mainOnly;
        const char* texts[4];
    };
    const Case cases[] = {
        {0, true, {nullptr, nullptr, nullptr, nullptr}},
        {1, false, {"Left", "Right", nullptr, nullptr}},
        {2, false, {"Top", "Bottom", nullptr, nullptr}},
        {3, false, {"Top Left", "Top Right", "Bottom Left", "Bottom Right"}},
        // A stored layout the view does not know reads as Single.
        {7, true, {nullptr, nullptr, nullptr, nullptr}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        const ActiveViewShape s = activeViewShape(c.layout);
        EXPECT_EQ(s.mainOnlyVisible, c.mainOnly);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(s.visible[i], c.texts[i] != nullptr) << i;
            if (c.texts[i]) {
                EXPECT_EQ(s.texts[i].toStdString(), c.texts[i]) << i;
            }
        }
    }
}

TEST(StageMenuRules, CameraBoxAndStepButtonsWalkPanelEditFrontTopLeft) {
    // Index 2 is the rule between the two groups; it and anything outside
    // the box lead to the panel camera.
    const int toCamera[] = {PanelCamera, EditCamera, PanelCamera, FrontCamera, TopCamera, LeftCamera};
    for (int index = 0; index < 6; ++index) EXPECT_EQ(comboIndexToCamera(index), toCamera[index]) << index;
    EXPECT_EQ(comboIndexToCamera(-1), PanelCamera);
    EXPECT_EQ(comboIndexToCamera(6), PanelCamera);
    for (int camera = 0; camera < 5; ++camera) EXPECT_EQ(comboIndexToCamera(cameraToComboIndex(camera)), camera);
    EXPECT_EQ(cameraToComboIndex(9), -1);

    struct Step {
        int camera, previous, next;
    };
    const Step steps[] = {{PanelCamera, PanelCamera, EditCamera},
                          {EditCamera, PanelCamera, FrontCamera},
                          {FrontCamera, EditCamera, TopCamera},
                          {TopCamera, FrontCamera, LeftCamera},
                          {LeftCamera, TopCamera, PanelCamera}};
    for (const Step& s : steps) {
        EXPECT_EQ(previousCamera(s.camera), s.previous) << s.camera;
        EXPECT_EQ(nextCamera(s.camera), s.next) << s.camera;
    }
}

TEST(StageMenuRules, NarrowToolbarsFoldStepButtonsThenQuality) {
    struct Case {
        int width;
        bool panel;
        bool steps, qualityMenu;
    };
    const Case cases[] = {
        {520, true, false, true},  // 260 left after the overlay buttons
        {520, false, true, false}, // the same width on another camera
        {760, true, true, false},  // 500: both shown
        {759, true, false, false}, // 499
        {690, true, false, false}, // 430: quality buttons still shown
        {689, true, false, true},  // 429
        {429, false, false, true},
    };
    for (const Case& c : cases) {
        const ToolbarFold f = toolbarFold(c.width, c.panel);
        EXPECT_EQ(f.cameraStepButtons, c.steps) << c.width << " " << c.panel;
        EXPECT_EQ(f.qualityMenu, c.qualityMenu) << c.width << " " << c.panel;
    }
}

// Past the folds, a toolbar leaves out its group labels in order until its
// row fits: none while it fits, the fewest that make it fit, all when even
// that is not enough; a hidden group's label counts nothing.
TEST(StageMenuRules, ANarrowToolbarLeavesOutGroupLabelsUntilItFits) {
    const std::vector<int> labels = {60, 40, 50, 55};
    const struct {
        int width, needed, leftOut;
    } cases[] = {
        {600, 560, 0}, {560, 560, 0}, {559, 560, 1}, {500, 560, 1},
        {499, 560, 2}, {410, 560, 3}, {400, 560, 4}, {100, 560, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(labelsLeftOut(c.width, c.needed, labels), c.leftOut) << c.width << " for " << c.needed;
    EXPECT_EQ(labelsLeftOut(450, 500, {0, 0, 60, 55}), 3);
    EXPECT_EQ(labelsLeftOut(450, 500, {}), 0);
}
