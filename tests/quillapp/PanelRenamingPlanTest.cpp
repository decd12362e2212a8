// Renaming plans of the panel manager over several naming schemes: room
// after a panel, gaps closed after removals and moves, one panel renamed
// with its followers, prefixes and suffixes kept, and plans checked whole.
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "ProjectPanelManagerUtils.h"
#include "TestProject.h"
#include <gtest/gtest.h>
#include <map>

namespace {

// The numbering settings of a project as one value, so a table row can carry its scheme and use()
// can apply it.
struct Scheme {
    const char* pattern;
    int start, step;
    bool inBetween;
    int padding;
};

// Steps of ten leave nine numbers free between neighbours, so plans in this scheme may need no
// renaming at all.
const Scheme full{"EP%ep_SC%sc_SH%sh_PN%pn", 10, 10, true, 3};
// Steps of one leave nothing free between neighbours, so a new panel in the middle forces the
// later ones to move.
const Scheme sceneDash{"%sc-%pn", 1, 1, false, 2};
const Scheme sceneWide{"SC%sc_PN%pn", 1, 1, false, 4};

using Renames = std::vector<std::pair<std::string, std::string>>; // current name -> new name

// Holds one plan at a time in two parallel lists: names[i] is the new name for the panel uuids[i].
// The manager's calls extend the lists, renames() shows them against the project, and apply()
// carries them out. A test that starts a new plan without applying the old one has to clear both
// lists itself.
class RenamingPlans : public testing::Test {
protected:
    // Adds to whatever panels the project already has, so the table tests empty the panel list
    // before calling it again.
    void use(const Scheme& s, const std::vector<std::string>& names) {
        Project& p = fixture.project();
        p.setNamingScheme(s.pattern);
        p.setNumSchemeStart(s.start);
        p.setNumSchemeIncreament(s.step);
        p.setNumSchemeInbetweenIncreament(s.inBetween);
        p.setNumSchemePadding(s.padding);
        for (const std::string& name : names) fixture.addPanel(name, false);
    }
    // A name that no panel bears gives the name in braces, for example "{nothing}". This lets a
    // table row ask for an unknown panel without a failing lookup.
    std::string uuidOf(const std::string& name) {
        const auto panel = fixture.project().panelName(name);
        return panel ? panel->uuid() : "{" + name + "}";
    }
    // Pairs each planned panel's present name with its new one, in plan order. It reads the
    // present names from the project, so it must run before apply(), and each planned id must
    // belong to a listed panel.
    Renames renames() {
        Renames out;
        for (size_t i = 0; i < uuids.size(); ++i) out.emplace_back(fixture.project().panel(uuids[i])->name(), names[i]);
        return out;
    }
    // Finds panels by id, so two may share a name for a moment: 01-02 can become 01-03 before the
    // old 01-03 has moved on. Clearing the lists afterwards lets the next plan start empty.
    void apply() {
        for (size_t i = 0; i < uuids.size(); ++i) fixture.project().panel(uuids[i])->setName(names[i]);
        uuids.clear();
        names.clear();
    }

    // The order of these members matters: the manager points at the fixture's project, and utils
    // is a reference obtained from the manager.
    TestProject fixture;
    ProjectPanelManager manager{nullptr, &fixture.project()};
    ProjectPanelManagerUtils& utils = *manager.utils();
    std::vector<std::string> uuids, names;
};

// Later numbers in the same group go up by the step times the panels asked for, but only if the
// gap is too small. Three panels after 01-02 move 01-03 to 01-06, which leaves 6 - 2 - 1 = 3 free.
// With steps of ten, PN011 moves to PN021 for one panel, and the odd last digit is kept.
TEST_F(RenamingPlans, RoomAfterAPanelMovesItsGroupUpByWholeSteps) {
    struct Case {
        const char* what;
        Scheme scheme;
        std::vector<std::string> panels;
        const char* reference;
        int count;
        PanelIncrement level;
        // True with an empty plan means that there is already room. False means that the reference
        // is unknown or carries no numbers.
        bool found;
        Renames plan;
    } cases[] = {
        {"in-between numbers already taken",
         full,
         {"EP001_SC010_SH010_PN010", "EP001_SC010_SH010_PN011", "EP001_SC010_SH010_PN020", "EP001_SC010_SH020_PN010"},
         "EP001_SC010_SH010_PN010",
         1,
         PanelIncrement::Panel,
         true,
         {{"EP001_SC010_SH010_PN011", "EP001_SC010_SH010_PN021"},
          {"EP001_SC010_SH010_PN020", "EP001_SC010_SH010_PN030"}}},
        {"room already there",
         full,
         {"EP001_SC010_SH010_PN010", "EP001_SC010_SH010_PN020"},
         "EP001_SC010_SH010_PN010",
         5,
         PanelIncrement::Panel,
         true,
         {}},
        {"step of one, one panel",
         sceneDash,
         {"01-01", "01-02", "01-03", "02-01"},
         "01-01",
         1,
         PanelIncrement::Panel,
         true,
         {{"01-02", "01-03"}, {"01-03", "01-04"}}},
        {"step of one, many panels",
         sceneDash,
         {"01-01", "01-02", "01-03", "02-01"},
         "01-02",
         3,
         PanelIncrement::Panel,
         true,
         {{"01-03", "01-06"}}},
        {"a new shot moves the later shots of the scene",
         full,
         {"EP001_SC010_SH010_PN010", "EP001_SC010_SH011_PN010", "EP001_SC010_SH011_PN020", "EP001_SC020_SH010_PN010"},
         "EP001_SC010_SH010_PN010",
         1,
         PanelIncrement::Shot,
         true,
         {{"EP001_SC010_SH011_PN010", "EP001_SC010_SH021_PN010"},
          {"EP001_SC010_SH011_PN020", "EP001_SC010_SH021_PN020"}}},
        {"new scenes in a four-digit scheme",
         sceneWide,
         {"SC0001_PN0001", "SC0001_PN0002", "SC0002_PN0001", "SC0003_PN0001"},
         "SC0001_PN0002",
         2,
         PanelIncrement::Scene,
         true,
         {{"SC0002_PN0001", "SC0004_PN0001"}, {"SC0003_PN0001", "SC0005_PN0001"}}},
        {"the last panel", sceneDash, {"01-01", "01-02"}, "01-02", 4, PanelIncrement::Panel, true, {}},
        {"an unnumbered reference", sceneDash, {"Title", "01-01"}, "Title", 1, PanelIncrement::Panel, false, {}},
        {"an unknown reference", sceneDash, {"01-01"}, "nothing", 1, PanelIncrement::Panel, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture.project().panels().clear();
        use(c.scheme, c.panels);
        // The id is taken before the plan is applied and stays good afterwards, because renaming
        // changes only the name.
        const std::string ref = uuidOf(c.reference);
        ASSERT_EQ(manager.advancePanelNames(uuids, names, ref, c.count, c.level, true), c.found);
        EXPECT_EQ(renames(), c.plan);
        ASSERT_TRUE(utils.validateRenaming(uuids, names));
        // The gap the plan promises is the gap the renamed project has.
        const int promised = utils.availableGapAfterPanel(uuids, names, ref, c.level);
        apply();
        EXPECT_EQ(utils.availableGapAfterPanel(ref, c.level), promised);
        if (c.found) {
            // A negative gap means that nothing bounds the new panels, as after the last panel,
            // and so counts as enough room.
            EXPECT_TRUE(promised < 0 || promised >= c.count) << promised;
        }
    }
}

TEST_F(RenamingPlans, PlansBuildOnEachOther) {
    use(sceneDash, {"01-01", "01-02", "01-03"});
    // A first plan moves 01-02 and 01-03 up by one; asking again for the
    // same room from the planned names needs nothing more.
    ASSERT_TRUE(manager.advancePanelNames(uuids, names, uuidOf("01-01"), 1, PanelIncrement::Panel, true));
    // Planning alone changes no panel: the project still has 01-02 right after 01-01.
    EXPECT_EQ(utils.availableGapAfterPanel(uuidOf("01-01"), PanelIncrement::Panel), 0);
    // Under the plan the next panel is 01-03, so 3 - 1 - 1 = 1 number is free.
    EXPECT_EQ(utils.availableGapAfterPanel(uuids, names, uuidOf("01-01"), PanelIncrement::Panel), 1);
    // Two panels need one number more than the plan leaves. The planned 01-03 and 01-04 therefore
    // move up once more to 01-04 and 01-05, and the entries are updated instead of added again.
    ASSERT_TRUE(manager.advancePanelNames(uuids, names, uuidOf("01-01"), 2, PanelIncrement::Panel, true));
    // Each panel stays planned once, with its latest name.
    EXPECT_EQ(renames(), (Renames{{"01-02", "01-04"}, {"01-03", "01-05"}}));
}

// Only later panels of the same group close up. Without PN020, PN030 and PN040 drop by 10 while
// the next shot stays. Without PN010 before PN015 and PN020, both drop by 5, so their distance is
// kept and they are not spread out to full steps.
TEST_F(RenamingPlans, RemovalsCloseTheGapsInTheirShots) {
    struct Case {
        const char* what;
        Scheme scheme;
        std::vector<std::string> panels;
        std::vector<std::string> deleted;
        bool found;
        Renames plan;
    } cases[] = {
        {"one panel out of the middle",
         full,
         {"EP001_SC010_SH010_PN010", "EP001_SC010_SH010_PN020", "EP001_SC010_SH010_PN030", "EP001_SC010_SH010_PN040",
          "EP001_SC010_SH020_PN010"},
         {"EP001_SC010_SH010_PN020"},
         true,
         {{"EP001_SC010_SH010_PN030", "EP001_SC010_SH010_PN020"},
          {"EP001_SC010_SH010_PN040", "EP001_SC010_SH010_PN030"}}},
        {"the first panels of two scenes",
         sceneDash,
         {"01-01", "01-02", "01-03", "02-01", "02-02"},
         {"01-01", "02-01"},
         true,
         {{"01-02", "01-01"}, {"01-03", "01-02"}, {"02-02", "02-01"}}},
        {"in-between numbers keep their places",
         full,
         {"EP001_SC010_SH010_PN010", "EP001_SC010_SH010_PN015", "EP001_SC010_SH010_PN020"},
         {"EP001_SC010_SH010_PN010"},
         true,
         {{"EP001_SC010_SH010_PN015", "EP001_SC010_SH010_PN010"},
          {"EP001_SC010_SH010_PN020", "EP001_SC010_SH010_PN015"}}},
        {"the last panel leaves no gap", sceneDash, {"01-01", "01-02"}, {"01-02"}, true, {}},
        {"an unnumbered panel", sceneDash, {"Title", "01-01"}, {"Title"}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture.project().panels().clear();
        use(c.scheme, c.panels);
        std::vector<std::string> gone;
        // Ids are collected before the deletion, since afterwards uuidOf would find no such name
        // and return a made-up id.
        for (const std::string& name : c.deleted) gone.push_back(uuidOf(name));
        std::string error;
        ASSERT_TRUE(manager.deletePanels(gone, error)) << error;
        // The plans in this test are not applied, so nothing else empties the lists between rows.
        uuids.clear();
        names.clear();
        // The panels have already left the project, so the last argument is false, and their old
        // numbers must still be known to close the gaps.
        EXPECT_EQ(manager.removePanelNames(uuids, names, gone, false), c.found);
        EXPECT_EQ(renames(), c.plan);
        EXPECT_TRUE(utils.validateRenaming(uuids, names));
    }
}

TEST_F(RenamingPlans, PanelsInTheWasteBinAndMovedPanelsLeaveGapsToo) {
    use(sceneDash, {"01-01", "01-02", "01-03", "01-04"});
    fixture.save();
    // Moved panels are still listed: they stay out of the plan.
    ASSERT_TRUE(manager.removePanelNames(uuids, names, {uuidOf("01-02")}, true));
    // The moved panel 01-02 gets no new name, while the two after it each take the number before
    // theirs.
    EXPECT_EQ(renames(), (Renames{{"01-03", "01-02"}, {"01-04", "01-03"}}));

    // A panel in the waste bin is found by its entry.
    uuids.clear();
    names.clear();
    // Taken while the panel is still listed. The same panel id, not the waste entry's, is handed
    // to removePanelNames after the removal.
    const std::string first = uuidOf("01-01");
    std::vector<std::string> waste;
    std::string error;
    ASSERT_TRUE(manager.removePanels({first}, waste, true, error)) << error;
    ASSERT_TRUE(manager.removePanelNames(uuids, names, {first}, false));
    // The first plan was not applied, so the names still run from 01-01 to 01-04, and the three
    // remaining panels each move down by one.
    EXPECT_EQ(renames(), (Renames{{"01-02", "01-01"}, {"01-03", "01-02"}, {"01-04", "01-03"}}));
}

// One renaming tried on the same four panels. Rows with found set to false also expect the plan to
// stay empty.
struct RenameCase {
    const char* what;
    const char* panel;
    const char* newName;
    bool keepPrefixSuffix;
    bool found;
    Renames plan;
};

// Followers move only when the new number reaches the next one. PN010 to PN015 stays below PN020
// and moves nobody. PN010 to PN020 pushes PN020 to PN030 and PN030 to PN040. The followers come
// first in the plan and the renamed panel last, and the comparison depends on that order.
TEST_F(RenamingPlans, RenamingOnePanelCarriesItsFollowers) {
    use(full, {"EP001_SC010_SH010_PN010", "v2 EP001_SC010_SH010_PN020 ok", "EP001_SC010_SH010_PN030",
               "EP001_SC010_SH020_PN010"});
    const RenameCase cases[] = {
        {"into the gap before the next",
         "EP001_SC010_SH010_PN010",
         "EP001_SC010_SH010_PN015",
         false,
         true,
         {{"EP001_SC010_SH010_PN010", "EP001_SC010_SH010_PN015"}}},
        {"onto the next: the shot moves along",
         "EP001_SC010_SH010_PN010",
         "EP001_SC010_SH010_PN020",
         false,
         true,
         {{"v2 EP001_SC010_SH010_PN020 ok", "EP001_SC010_SH010_PN030"},
          {"EP001_SC010_SH010_PN030", "EP001_SC010_SH010_PN040"},
          {"EP001_SC010_SH010_PN010", "EP001_SC010_SH010_PN020"}}},
        {"onto the next, prefixes and suffixes kept",
         "EP001_SC010_SH010_PN010",
         "EP001_SC010_SH010_PN020",
         true,
         true,
         {{"v2 EP001_SC010_SH010_PN020 ok", "v2 EP001_SC010_SH010_PN030 ok"},
          {"EP001_SC010_SH010_PN030", "EP001_SC010_SH010_PN040"},
          {"EP001_SC010_SH010_PN010", "EP001_SC010_SH010_PN020"}}},
        {"a prefixed panel renamed, its prefix kept",
         "v2 EP001_SC010_SH010_PN020 ok",
         "EP001_SC010_SH010_PN025",
         true,
         true,
         {{"v2 EP001_SC010_SH010_PN020 ok", "v2 EP001_SC010_SH010_PN025 ok"}}},
        {"a prefixed panel renamed, its prefix dropped",
         "v2 EP001_SC010_SH010_PN020 ok",
         "EP001_SC010_SH010_PN025",
         false,
         true,
         {{"v2 EP001_SC010_SH010_PN020 ok", "EP001_SC010_SH010_PN025"}}},
        {"an unnumbered name",
         "EP001_SC010_SH010_PN010",
         "Title card",
         true,
         true,
         {{"EP001_SC010_SH010_PN010", "Title card"}}},
        {"back onto an earlier panel", "EP001_SC010_SH010_PN030", "EP001_SC010_SH010_PN010", false, false, {}},
        {"onto a panel of another shot", "EP001_SC010_SH010_PN010", "EP001_SC010_SH020_PN010", false, false, {}},
        {"an empty name", "EP001_SC010_SH010_PN010", "", false, false, {}},
    };
    for (const RenameCase& c : cases) {
        SCOPED_TRACE(c.what);
        // No row applies its plan, so the panels keep their first names throughout and only the
        // lists need emptying.
        uuids.clear();
        names.clear();
        ASSERT_EQ(manager.renamePanelName(uuids, names, uuidOf(c.panel), c.newName, PanelIncrement::Panel), c.found);
        // Works on the finished plan, taking prefix and suffix from each panel's present name. The
        // planned "EP001_SC010_SH010_PN030" becomes "v2 EP001_SC010_SH010_PN030 ok", while "Title
        // card" stays as it is.
        if (c.keepPrefixSuffix) manager.copyBackOriginalPrefixSuffix(uuids, names);
        EXPECT_EQ(renames(), c.plan);
        if (c.found) {
            EXPECT_TRUE(utils.validateRenaming(uuids, names));
        }
    }
}

TEST_F(RenamingPlans, RenamingInAStepOfOneScheme) {
    use(sceneDash, {"01-01", "01-02", "01-03", "02-01"});
    ASSERT_TRUE(manager.renamePanelName(uuids, names, uuidOf("01-01"), "01-02", PanelIncrement::Panel));
    // Each follower in scene 1 goes up by one and 02-01 is left alone, because its numbers belong
    // to another scene.
    EXPECT_EQ(renames(), (Renames{{"01-02", "01-03"}, {"01-03", "01-04"}, {"01-01", "01-02"}}));
}

// A plan is judged by the names that would stand at its end, not step by step. Giving 01-01 the
// name 01-02 fails while the other panel keeps it, but a swap passes because both names are given
// up in the same plan.
TEST_F(RenamingPlans, PlansThatCannotBeAppliedWholeAreRefused) {
    use(sceneDash, {"01-01", "01-02", "01-03", "Same", "Same"});
    const std::string a = uuidOf("01-01"), b = uuidOf("01-02"), c = uuidOf("01-03");
    struct Case {
        const char* what;
        std::vector<std::string> uuids, names;
        bool valid;
    } cases[] = {
        {"a swap", {a, b}, {"01-02", "01-01"}, true},
        {"a rotation", {a, b, c}, {"01-03", "01-01", "01-02"}, true},
        {"the empty plan", {}, {}, true},
        // Two panels already share a name; a plan that leaves them is sound.
        {"beside an old clash", {a}, {"01-09"}, true},
        {"onto a panel left alone", {a}, {"01-02"}, false},
        {"two panels onto one name", {a, b}, {"01-09", "01-09"}, false},
        {"one panel planned twice", {a, a}, {"01-08", "01-09"}, false},
        {"an unknown panel", {a, "{gone}"}, {"01-08", "01-09"}, false},
        {"an empty name", {a}, {""}, false},
        {"lists of different length", {a, b}, {"01-08"}, false},
        {"onto a name two panels bear", {a}, {"Same"}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(utils.validateRenaming(k.uuids, k.names), k.valid);
    }
}

// The keys must sort by episode, then scene, shot and panel, with a missing number (-1) before 0.
// The range from -1 to 65534 has 65536 values, which is what 16 bits hold, so four such fields
// just fill a 64-bit key.
TEST(PanelNumberKeys, PackSortsAsTheNumbersAndUnpacksBack) {
    struct Numbers {
        int ep, sc, sh, pn;
    };
    // Each row must give a larger key than the one before. The step from {1, 10, 10, 11} to {1,
    // 10, 20, 0} shows a higher shot outweighing a lower panel number.
    const Numbers ordered[] = {{-1, -1, -1, -1},
                               {-1, 10, 10, 10},
                               {0, 0, 0, 0},
                               {1, 10, 10, 10},
                               {1, 10, 10, 11},
                               {1, 10, 20, 0},
                               {1, 20, 0, 0},
                               {2, 0, 0, 0},
                               {2, 0, 0, 65534},
                               {3, 0, 0, 0},
                               {65534, 65534, 65534, 65534}};
    uint64_t previous = 0;
    for (size_t i = 0; i < std::size(ordered); ++i) {
        const Numbers& n = ordered[i];
        SCOPED_TRACE(i);
        const uint64_t key = ProjectPanelManagerUtils::packNumbers(n.ep, n.sc, n.sh, n.pn);
        // The first key has nothing before it and may itself be 0, which a strict comparison with
        // the starting value would reject.
        if (i > 0) {
            EXPECT_GT(key, previous);
        }
        previous = key;
        // Starting from 0 and not -1 makes the first row prove that unpacking really writes the -1
        // values.
        int ep = 0, sc = 0, sh = 0, pn = 0;
        ProjectPanelManagerUtils::unpackNumbers(key, ep, sc, sh, pn);
        EXPECT_EQ(ep, n.ep);
        EXPECT_EQ(sc, n.sc);
        EXPECT_EQ(sh, n.sh);
        EXPECT_EQ(pn, n.pn);
    }
    // Out of range numbers are clamped, never spill into the next field.
    int ep, sc, sh, pn;
    // 1 << 20 is 1048576, far above the top value. It must come back as 65534 with the shot still
    // 3; bits running over would have changed the shot.
    ProjectPanelManagerUtils::unpackNumbers(ProjectPanelManagerUtils::packNumbers(1, 2, 3, 1 << 20), ep, sc, sh, pn);
    EXPECT_EQ(sh, 3);
    EXPECT_EQ(pn, 65534);
}

// The call returns the list position for the new panel and writes its name to the argument. After
// the first panel that is position 1 and PN015, halfway between 10 and 20.
TEST_F(RenamingPlans, NextPanelNameAndItsPosition) {
    use(full, {"EP001_SC010_SH010_PN010", "EP001_SC010_SH010_PN020", "EP001_SC010_SH020_PN010"});
    std::string name;
    EXPECT_EQ(utils.nextPanelName(uuidOf("EP001_SC010_SH010_PN010"), name), 1);
    EXPECT_EQ(name, "EP001_SC010_SH010_PN015");
    EXPECT_EQ(utils.nextPanelName(uuidOf("EP001_SC010_SH020_PN010"), name), 3);
    EXPECT_EQ(name, "EP001_SC010_SH020_PN020");
    // An unknown reference is treated like the last panel: position 3 in a list of three, and the
    // same name as above.
    EXPECT_EQ(utils.nextPanelName("{none}", name), 3);
    EXPECT_EQ(name, "EP001_SC010_SH020_PN020");
}

} // namespace
