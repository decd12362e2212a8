// The project dialogs' rules: naming entries that keep odd stored values,
// whole-name wildcards and plain replacing of panel names with their
// refusals, and the view settings' slider and spin box mapping.
#include "UI/Dialogs/ProjectDialogRules.h"
#include <gtest/gtest.h>

using namespace ProjectDialogRules;

// Covers the helpers that turn a stored number into a list entry and back, in both directions.
TEST(ProjectDialogRulesTest, NamingEntriesShowAndKeepStoredValuesOutsideTheLists) {
    struct Case {
        int stored;
        std::vector<int> values;
        int index;
    };
    // The list is 0, 1, 10, and a stored value outside it is added at the end: 5 gives 0, 1, 10, 5
    // and index 3, while 10 adds nothing and is found at 2.
    const Case starts[] = {
        {0, {0, 1, 10}, 0}, {1, {0, 1, 10}, 1}, {10, {0, 1, 10}, 2}, {5, {0, 1, 10, 5}, 3}, {100, {0, 1, 10, 100}, 3},
    };
    for (const Case& c : starts) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(startValues(c.stored), c.values);
        // The index only fits the list built for the same stored value, so the list is made from
        // c.stored here too.
        EXPECT_EQ(indexOf(startValues(c.stored), c.stored), c.index);
        // An unchanged box hands back what was stored.
        EXPECT_EQ(valueOrStored(startValues(c.stored), c.index, c.stored), c.stored);
    }
    // No current entry: the stored value, never a fallback such as -1 or 0.
    EXPECT_EQ(valueOrStored(incrementValues(), -1, 7), 7);
    // 0 is not among the paddings, so indexOf finds no entry and the stored 0 comes back.
    EXPECT_EQ(valueOrStored(paddingValues(), indexOf(paddingValues(), 0), 0), 0);
    EXPECT_EQ(valueOrStored(paddingValues(), indexOf(paddingValues(), 6), 6), 6);
    // A valid index wins over the stored value: entry 2 is 3, although 6 is stored.
    EXPECT_EQ(valueOrStored(paddingValues(), 2, 6), 3);
    EXPECT_EQ(indexOf(incrementValues(), 100), 2);
    // A missing value goes to the end, unsorted; one already in the list, like 10 below, leaves
    // the list as it was.
    EXPECT_EQ(valuesWith(incrementValues(), 7), (std::vector<int>{1, 10, 100, 7}));
    EXPECT_EQ(valuesWith(incrementValues(), 10), incrementValues());
    // With a step of 1 there is no free number between neighbours; a step of 10 leaves nine.
    EXPECT_FALSE(inbetweenAvailable(1));
    EXPECT_TRUE(inbetweenAvailable(10));
    EXPECT_TRUE(inbetweenAvailable(100));
}

TEST(ProjectDialogRulesTest, FindingMatchesContainedTextOrWholeNameWildcards) {
    struct Case {
        const char* name;
        const char* find;
        bool caseSensitive;
        bool wildcards;
        bool matches;
    };
    // With wildcards the pattern has to cover the whole name, so "SH*" misses "XSH010", while
    // plain "SH" is found inside it. "?" stands for exactly one character, "*" runs across a slash
    // as in "SC01/SH02", and an empty search matches nothing either way.
    const Case cases[] = {
        {"SH010", "SH*", false, true, true},
        {"XSH010", "SH*", false, true, false},
        {"XSH010", "SH", false, false, true},
        {"SH010", "SH", false, false, true},
        {"A", "?", false, true, true},
        {"AB", "?", false, true, false},
        {"", "?", false, true, false},
        {"SH010", "sh*", false, true, true},
        {"SH010", "sh*", true, true, false},
        {"SH010", "sh", true, false, false},
        {"SH010", "sh", false, false, true},
        {"SC01/SH02", "SC*SH02", false, true, true},
        {"PN1", "PN[12]", false, true, true},
        {"PN3", "PN[12]", false, true, false},
        // Without wildcards the star is a plain character.
        {"SH010", "SH*", false, false, false},
        {"SH*1", "SH*", false, false, true},
        {"SH010", "", false, false, false},
        {"SH010", "", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.find);
        // The options are filled by position, case first and wildcards second. Both are bool, so
        // the compiler would not notice a swap.
        EXPECT_EQ(findMatches(c.name, c.find, {c.caseSensitive, c.wildcards}), c.matches);
    }
}

TEST(ProjectDialogRulesTest, ReplacingRewritesEveryOccurrenceAndIgnoresWildcards) {
    // Without case both "SH" and "sh" are hits, and the replacement goes in as typed, whatever the
    // case of the text it replaces.
    EXPECT_EQ(replaced("SH010 sh", "sh", "Shot", false), "Shot010 Shot");
    EXPECT_EQ(replaced("SH010 sh", "sh", "Shot", true), "SH010 Shot");
    EXPECT_EQ(replaced("SH*010", "SH*", "X", false), "X010");
    EXPECT_EQ(replaced("SH010", "SH*", "X", false), "SH010");
    // The search runs from the left and does not overlap: the first two letters become "b", and
    // the third is left alone.
    EXPECT_EQ(replaced("aaa", "aa", "b", true), "ba");
}

TEST(ProjectDialogRulesTest, ReplacePlansListTheRenamesOrSayWhyNot) {
    const QStringList names{"SC01_SH010", "SC01_SH020", "XSC01", "Other"};
    const std::vector<int> all{0, 1, 2, 3};
    // Takes the names, the indices that may change, the text, its replacement and whether case
    // counts. "Other" does not hold the text, so four candidates give three renames.
    ReplacePlan plan = planReplace(names, all, "SC01", "SC02", true);
    ASSERT_EQ(plan.refusal, Refusal::None);
    ASSERT_EQ(plan.renames.size(), 3u);
    EXPECT_EQ(plan.renames[0].newName, "SC02_SH010");
    EXPECT_EQ(plan.renames[2].index, 2);
    // The text is replaced wherever it stands in the name, not just at the start.
    EXPECT_EQ(plan.renames[2].newName, "XSC02");
    // Each rename ends its line with a newline, the last one too, so newlines and renames are
    // equal in number.
    EXPECT_EQ(renameListing(plan.renames).count('\n'), 3);
    EXPECT_TRUE(renameListing(plan.renames).startsWith("\"SC01_SH010\" to \"SC02_SH010\".\n"));

    // Wildcards play no part in replacing: "SC*" is looked for as written.
    EXPECT_EQ(planReplace(names, all, "SC*", "X", true).refusal, Refusal::NoMatch);

    struct Case {
        QStringList names;
        std::vector<int> candidates;
        const char* find;
        const char* replacement;
        Refusal refusal;
    };
    // These run without regard to case. "A1" replaced by a blank leaves a blank name. "A1" turned
    // into "B1" meets the panel that is not a candidate. "A1" and "a1" both become "B1", so they
    // clash with each other.
    const Case refusals[] = {
        {names, all, "", "X", Refusal::EmptyFind},
        {names, all, "SC01", "", Refusal::EmptyReplacement},
        {names, all, "SC01", "SC01", Refusal::SameText},
        {names, all, "Nowhere", "X", Refusal::NoMatch},
        // Only the selected candidates count.
        {names, {3}, "SC01", "X", Refusal::NoMatch},
        {{"A1", "A2"}, {0, 1}, "A1", " ", Refusal::EmptyResult},
        // Onto a name that stays.
        {{"A1", "B1"}, {0}, "A", "B", Refusal::NameTaken},
        // Two renames onto one name.
        {{"A1", "a1"}, {0, 1}, "a", "B", Refusal::NameTaken},
        {{}, {}, "A", "B", Refusal::NoPanels},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(std::string(c.find) + " -> " + c.replacement);
        const ReplacePlan refused = planReplace(c.names, c.candidates, c.find, c.replacement, false);
        EXPECT_EQ(refused.refusal, c.refusal);
        // Each refusal has a text to show. The last argument picks the wording for a selection, as
        // the "any selected Panel" text further down shows.
        EXPECT_FALSE(refusalText(c.refusal, refused.offendingName, false).isEmpty());
    }
    // A one-panel project is searched like any other.
    EXPECT_EQ(planReplace({"SH010"}, {0}, "SH", "Shot", true).renames.size(), 1u);
    // Swapping two names over is no clash.
    EXPECT_EQ(planReplace({"A1", "A2"}, {0, 1}, "A", "B", true).refusal, Refusal::None);
    EXPECT_EQ(refusalText(Refusal::NoMatch, {}, true), "Text not found in any selected Panel.");
    EXPECT_EQ(renameCountLine(3), "3 panels will be renamed. Are you sure you wish to make these changes?");
}

TEST(ProjectDialogRulesTest, ViewSettingSlidersFollowTheirSpinBoxes) {
    using S = ViewSetting;
    struct Case {
        S setting;
        double spin;
        int slider;
    };
    // The grid slider counts powers of ten, rounded up: 10 gives 1, 10000 gives 4 and 10001
    // already 5, and sizes below 1 stay at 0. The radius is doubled and the bias taken times 500.
    // Fractions are dropped toward zero, so 57.5 gives 57 and -12.7 gives -12. But 0.29 times 100
    // falls just short of 29 in doubles, and 29 is still wanted.
    const Case toSlider[] = {
        {S::GridSize, 0.5, 0},
        {S::GridSize, 1, 0},
        {S::GridSize, 10, 1},
        {S::GridSize, 10000, 4},
        {S::GridSize, 10001, 5},
        {S::GammaCorrection, 2.2, 220},
        {S::Sensitivity, 0.29, 29},
        {S::CameraLight, 57.5, 57},
        {S::AmbientOcclusionRadius, 1.5, 3},
        {S::AmbientOcclusionBias, 0.5, 250},
        {S::Bloom, 0.35, 35},
        {S::LayerBrightness, -12.7, -12},
        {S::LayerContrast, 49.9, 49},
    };
    for (const Case& c : toSlider) {
        SCOPED_TRACE(std::to_string(int(c.setting)) + " " + std::to_string(c.spin));
        EXPECT_EQ(sliderFromSpin(c.setting, c.spin), c.slider);
    }
    // The way back: slider 5 is a grid of 100000, radius 50 is halved to 25, and bias 100 divided
    // by 500 is 0.2. The expected spin value stands before the slider, as in the struct.
    const Case toSpin[] = {
        {S::GridSize, 100000, 5},
        {S::GridSize, 1, 0},
        {S::AmbientOcclusionRadius, 0, 0},
        {S::AmbientOcclusionRadius, 25, 50},
        {S::AmbientOcclusionBias, 0.2, 100},
        {S::GammaCorrection, 0.1, 10},
        {S::EnvironmentLight, 150, 150},
        {S::LayerBrightness, -100, -100},
    };
    for (const Case& c : toSpin) {
        SCOPED_TRACE(std::to_string(int(c.setting)) + " " + std::to_string(c.slider));
        EXPECT_DOUBLE_EQ(spinFromSlider(c.setting, c.slider), c.spin);
    }
    // Intensities: percent on screen, factors stored.
    EXPECT_DOUBLE_EQ(storedFromSpin(S::CameraLight, 150), 1.5);
    EXPECT_DOUBLE_EQ(spinFromStored(S::AmbientOcclusionIntensity, 0.575), 57.5);
    // Bloom is stored as shown, unlike the two intensities above, which are divided by 100 on the
    // way in.
    EXPECT_DOUBLE_EQ(storedFromSpin(S::Bloom, 0.4), 0.4);
    EXPECT_STREQ(mergeKey(S::CameraLight), "setStageCameraLightColor");
    EXPECT_STREQ(mergeKey(S::AmbientOcclusionBias), "setStageAmbientOcclusionBias");
    // 0 is refused and 1 is taken, so the limit lies between them.
    EXPECT_FALSE(previewResolutionAccepted(0));
    EXPECT_TRUE(previewResolutionAccepted(1));
}
