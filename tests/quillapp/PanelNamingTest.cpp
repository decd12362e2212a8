// Panel names by naming scheme: reading numbers out of names, building
// names, numbers after a panel and the free gaps, over several schemes.
#include "FakeApplication.h"
#include "Panel.h"
#include "PanelNamingScheme.h"
#include "PanelWasteBin.h"
#include "Project.h"
#include "ProjectPanelManagerUtils.h"
#include "TestProject.h"
#include <gtest/gtest.h>

namespace {

// Holds all four codes with literal text between them, so one name can show episode, scene, shot
// and panel at once. Many expected names below are spelled out against this exact text and have to
// change with it.
const char* const defaultPattern = "EP%ep_SC%sc_SH%sh_PN%pn";

// One row of the parsing table. The numbers, prefix and suffix are compared only where matches is
// true, so rows that must fail leave them empty.
struct ParseCase {
    const char* pattern;
    int padding;
    const char* name;
    bool matches;
    PanelNumbers numbers; // -1 where the name leaves the preset
    const char* prefix;
    const char* suffix;
};

TEST(PanelNamingScheme, ReadsNumbersOutOfNamesAcrossSchemes) {
    // Adjoining codes split by padding. With "S%sc%sh" and padding 2, "S0105" gives 01 and 05, so
    // scene 1 and shot 5. "S015" has only three digits: the scene takes 01 and the shot is left
    // with the single 5, which yields the same numbers.
    const ParseCase cases[] = {
        {defaultPattern, 3, "EP001_SC010_SH020_PN030", true, {1, 10, 20, 30}, "", ""},
        // Prefix and suffix around the scheme are the name's own.
        {defaultPattern, 3, "v2 EP001_SC010_SH020_PN030 final", true, {1, 10, 20, 30}, "v2 ", " final"},
        // Numbers wider than the padding are still numbers.
        {defaultPattern, 3, "EP1_SC10000_SH1_PN12345", true, {1, 10000, 1, 12345}, "", ""},
        {defaultPattern, 3, "Shot 12", false, {}, "", ""},
        {defaultPattern, 3, "EP001_SC010_SH020_PN", false, {}, "", ""},
        // The first place the whole pattern fits.
        {defaultPattern, 3, "EP1_SC1 EP002_SC003_SH004_PN005", true, {2, 3, 4, 5}, "EP1_SC1 ", ""},
        // Codes the pattern lacks keep their preset.
        {"SC%sc_PN%pn", 3, "SC040_PN100", true, {-1, 40, -1, 100}, "", ""},
        {"%sc-%sh-%pn", 2, "3-07-120", true, {-1, 3, 7, 120}, "", ""},
        // Codes side by side are told apart by the padding.
        {"S%sc%sh-P%pn", 2, "S0105-P07", true, {-1, 1, 5, 7}, "", ""},
        {"S%sc%sh-P%pn", 2, "S015-P07", true, {-1, 1, 5, 7}, "", ""},
        // A code named twice must read the same number twice.
        {"SC%sc-%sc", 3, "SC010-010", true, {-1, 10, -1, -1}, "", ""},
        {"SC%sc-%sc", 3, "SC010-020", false, {}, "", ""},
        // A pattern without codes carries no numbering.
        {"Panel", 3, "Panel", false, {}, "", ""},
        {"%pn", 4, "0042", true, {-1, -1, -1, 42}, "", ""},
        // More digits than an int holds is no number.
        {"%pn", 3, "12345678901234", false, {}, "", ""},
        {defaultPattern, 3, "", false, {}, "", ""},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
        const PanelNamingScheme scheme(c.pattern, 10, 10, true, c.padding);
        // A new object per row keeps numbers read from one name out of the next result. A code
        // that parse does not fill stays at -1.
        PanelNumbers n;
        // The question mark shows text that parse has not written. An empty string could not,
        // because an empty prefix is a proper result for a name that starts with the pattern.
        std::string prefix = "?", suffix = "?";
        // A mismatch ends the whole test here, because the branch below picks its checks by
        // c.matches and needs the real result to agree with it.
        ASSERT_EQ(scheme.parse(c.name, n, &prefix, &suffix), c.matches);
        if (!c.matches) {
            // A failed parse must leave its outputs as they were; the panel number and the prefix
            // are the two looked at.
            EXPECT_EQ(n.panel, -1);
            EXPECT_EQ(prefix, "?");
            continue;
        }
        EXPECT_EQ(n.episode, c.numbers.episode);
        EXPECT_EQ(n.scene, c.numbers.scene);
        EXPECT_EQ(n.shot, c.numbers.shot);
        EXPECT_EQ(n.panel, c.numbers.panel);
        EXPECT_EQ(prefix, c.prefix);
        EXPECT_EQ(suffix, c.suffix);
    }
}

TEST(PanelNamingScheme, FormatsWithPaddingAndReadsItsOwnNamesBack) {
    struct Case {
        const char* pattern;
        // Padding is a least width, not a limit: with 4, episode 1 becomes 0001 while panel 12345
        // keeps its five digits.
        int padding;
        PanelNumbers numbers;
        const char* name;
    } cases[] = {
        {defaultPattern, 3, {1, 10, 20, 30}, "EP001_SC010_SH020_PN030"},
        {defaultPattern, 1, {1, 10, 20, 30}, "EP1_SC10_SH20_PN30"},
        {defaultPattern, 4, {1, 10, 20, 12345}, "EP0001_SC0010_SH0020_PN12345"},
        {"%sc-%sh-%pn", 2, {0, 3, 7, 120}, "03-07-120"},
        {"S%sc%sh-P%pn", 2, {0, 1, 5, 7}, "S0105-P07"},
        {"Board %pn%%", 3, {0, 0, 0, 5}, "Board 005%%"},
    };
    // The row "Board %pn%%" expects "Board 005%%", so a double percent sign is plain text and not
    // an escape for a single one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PanelNamingScheme scheme(c.pattern, 10, 10, true, c.padding);
        EXPECT_EQ(scheme.format(c.numbers), c.name);
        PanelNumbers back;
        ASSERT_TRUE(scheme.parse(c.name, back));
        // Names are compared instead of numbers because a pattern may lack a code. "03-07-120"
        // reads back with episode -1 where the row had 0, yet formats to the same name.
        EXPECT_EQ(scheme.format(back), c.name);
    }
}

// A full step is taken only if it lands below the next number. From 10 with step 10 and bound 15,
// 20 is too far, so the middle is used: (10 + 15) / 2 = 12, rounded down. Without in-between
// numbering the result is simply 11. With no free number at all, the full step is returned
// although it passes the bound.
TEST(PanelNamingScheme, NumberAfterAPanelAndTheGapBeforeTheNext) {
    struct Case {
        int step;
        bool inBetween;
        // The bound is the number of the following panel, or -1 when nothing follows.
        int current, bound;
        // The gap counts the numbers strictly between the two: 10 and 15 leave 15 - 10 - 1 = 4. A
        // gap of -1 means no limit and must be kept apart from 0, which means no free number.
        int after, gap;
    } cases[] = {
        {10, true, 10, -1, 20, -1}, // nothing follows: a full step
        {10, true, 10, 40, 20, 29}, // a full step fits
        {10, true, 10, 20, 15, 9},  // in between: the middle
        {10, true, 10, 15, 12, 4},      {10, true, 10, 12, 11, 1},
        {10, false, 10, 20, 11, 9}, // no in-between numbering: the next number
        {10, true, 10, 11, 20, 0},  // no room: the caller renames first
        {1, false, 1, 2, 2, 0},         {1, false, 1, 5, 2, 3},
        {100, true, 100, 200, 150, 99}, {10, true, 30, 20, 40, 0}, // numbers running backwards leave no room
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.step << (c.inBetween ? " in-between " : " ") << c.current << " "
                                        << c.bound);
        const PanelNamingScheme scheme(defaultPattern, 10, c.step, c.inBetween, 3);
        EXPECT_EQ(scheme.numberAfter(c.current, c.bound), c.after);
        // The gap is static and depends on the two numbers alone, so step and in-between numbering
        // do not change it.
        EXPECT_EQ(PanelNamingScheme::gap(c.current, c.bound), c.gap);
    }
}

// A project whose panels carry the given names, in order.
class NamedPanels : public testing::Test {
protected:
    // Sets the project's numbering first and then adds the panels. The order of names becomes the
    // panel order, which decides what counts as the next panel in the gap tests.
    void use(const char* pattern, int start, int step, bool inBetween, int padding,
             const std::vector<std::string>& names) {
        Project& p = fixture.project();
        p.setNamingScheme(pattern);
        p.setNumSchemeStart(start);
        p.setNumSchemeIncreament(step);
        p.setNumSchemeInbetweenIncreament(inBetween);
        p.setNumSchemePadding(padding);
        for (const std::string& name : names) fixture.addPanel(name, false);
    }
    // The name must belong to a panel already added, since the lookup result is dereferenced
    // directly.
    std::string uuidOf(const std::string& name) { return fixture.project().panelName(name)->uuid(); }

    // Must stay declared before utils: members are built in this order, and utils takes a pointer
    // to the project held by the fixture. utils also exists before use() runs, so its results have
    // to follow settings made later.
    TestProject fixture;
    ProjectPanelManagerUtils utils{&fixture.project()};
};

TEST_F(NamedPanels, GetNameNumberingKeepsPresetsForWhatANameDoesNotShow) {
    use("SC%sc_PN%pn", 10, 10, true, 3, {});
    // The presets 7 and 9 belong to codes the pattern lacks. Being different from -1, they show
    // that the call leaves such values alone and does not reset them.
    int ep = 7, sc = -1, sh = 9, pn = -1;
    utils.getNameNumbering("SC020_PN030", ep, sc, sh, pn);
    EXPECT_EQ(ep, 7);
    EXPECT_EQ(sc, 20);
    EXPECT_EQ(sh, 9);
    EXPECT_EQ(pn, 30);
    ep = sc = sh = pn = -1;
    utils.getNameNumbering("not numbered", ep, sc, sh, pn);
    EXPECT_EQ(pn, -1);
    std::string first;
    utils.firstPanelName(first);
    // With no panels in the project, each code in the pattern gets the start number 10, padded to
    // three digits.
    EXPECT_EQ(first, "SC010_PN010");
}

// At each level the search skips panels that share the reference's number there. From SH010_PN010
// at shot level it passes PN011 and PN020 and stops at SH020, so 20 - 10 - 1 = 9. It gives -1 when
// the panel it stops at lies in another parent or has no numbers.
TEST_F(NamedPanels, GapsAfterPanelsAtEachLevel) {
    use(defaultPattern, 10, 10, true, 3,
        {"EP001_SC010_SH010_PN010", "EP001_SC010_SH010_PN011", "EP001_SC010_SH010_PN020", "EP001_SC010_SH020_PN010",
         "EP001_SC010_SH030_PN010", "EP001_SC020_SH010_PN010", "Loose sketch", "EP001_SC030_SH010_PN010"});
    struct Case {
        const char* name;
        PanelIncrement level;
        int gap;
    } cases[] = {
        {"EP001_SC010_SH010_PN010", PanelIncrement::Panel, 0},
        {"EP001_SC010_SH010_PN011", PanelIncrement::Panel, 8},
        {"EP001_SC010_SH010_PN020", PanelIncrement::Panel, -1}, // next panel opens another shot
        {"EP001_SC010_SH010_PN010", PanelIncrement::Shot, 9},   // panels of the same shot do not bound
        {"EP001_SC010_SH020_PN010", PanelIncrement::Shot, 9},
        {"EP001_SC010_SH030_PN010", PanelIncrement::Shot, -1}, // next shot lies in another scene
        {"EP001_SC010_SH010_PN010", PanelIncrement::Scene, 9},
        {"EP001_SC020_SH010_PN010", PanelIncrement::Scene, -1}, // followed by an unnumbered panel
        {"Loose sketch", PanelIncrement::Panel, -1},
        {"EP001_SC030_SH010_PN010", PanelIncrement::Panel, -1}, // the last panel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " level " << int(c.level));
        EXPECT_EQ(utils.availableGapAfterPanel(uuidOf(c.name), c.level), c.gap);
    }
    // An unknown panel also yields -1, so this value alone does not tell a caller that the panel
    // exists.
    EXPECT_EQ(utils.availableGapAfterPanel("{no-such-panel}", PanelIncrement::Panel), -1);
}

TEST_F(NamedPanels, GapsFollowTheSchemeOfTheProject) {
    use("%sc-%pn", 1, 1, false, 2, {"01-01", "01-02", "01-05", "02-01"});
    EXPECT_EQ(utils.availableGapAfterPanel(uuidOf("01-01"), PanelIncrement::Panel), 0);
    // The next panel after 01-02 is 01-05, which leaves 3 and 4 free: 5 - 2 - 1 = 2.
    EXPECT_EQ(utils.availableGapAfterPanel(uuidOf("01-02"), PanelIncrement::Panel), 2);
    EXPECT_EQ(utils.availableGapAfterPanel(uuidOf("01-05"), PanelIncrement::Panel), -1);
    EXPECT_EQ(utils.availableGapAfterPanel(uuidOf("01-01"), PanelIncrement::Scene), 0);
}

TEST_F(NamedPanels, NamesForNewPanelsAfterAReference) {
    use(defaultPattern, 10, 10, true, 3,
        {"EP001_SC010_SH010_PN010", "EP001_SC010_SH010_PN020", "EP001_SC010_SH010_PN021", "EP001_SC010_SH020_PN010",
         "EP001_SC020_SH010_PN010", "Untitled"});
    struct Case {
        const char* after;
        PanelIncrement level;
        int count;
        std::vector<std::string> names;
    } cases[] = {
        {"EP001_SC010_SH010_PN010", PanelIncrement::Panel, 1, {"EP001_SC010_SH010_PN015"}},
        {"EP001_SC010_SH010_PN010",
         PanelIncrement::Panel,
         3,
         {"EP001_SC010_SH010_PN015", "EP001_SC010_SH010_PN017", "EP001_SC010_SH010_PN018"}},
        // No room at all: numbers past the next panel, made unique.
        {"EP001_SC010_SH010_PN020", PanelIncrement::Panel, 1, {"EP001_SC010_SH010_PN030"}},
        {"EP001_SC010_SH020_PN010", PanelIncrement::Panel, 2, {"EP001_SC010_SH020_PN020", "EP001_SC010_SH020_PN030"}},
        // A new shot holds all new panels, numbered from the start.
        {"EP001_SC010_SH010_PN010", PanelIncrement::Shot, 2, {"EP001_SC010_SH015_PN010", "EP001_SC010_SH015_PN020"}},
        {"EP001_SC010_SH020_PN010", PanelIncrement::Shot, 1, {"EP001_SC010_SH030_PN010"}},
        {"EP001_SC010_SH010_PN010", PanelIncrement::Scene, 1, {"EP001_SC015_SH010_PN010"}},
        {"EP001_SC020_SH010_PN010", PanelIncrement::Scene, 1, {"EP001_SC030_SH010_PN010"}},
        // An unnumbered reference: its own name, numbered to be unique.
        {"Untitled", PanelIncrement::Panel, 2, {"Untitled_1", "Untitled_2"}},
        // No reference: after the last panel.
        {"", PanelIncrement::Panel, 1, {"Untitled_1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "after " << c.after << " level " << int(c.level));
        // An empty reference skips uuidOf, which needs an existing panel, and is passed on as an
        // empty id.
        const std::string uuid = *c.after ? uuidOf(c.after) : std::string();
        // Both the first and the second row expect PN015 first, so proposing names must not add
        // panels. For three names the middle is taken again from the last name given: 15 lies
        // between 10 and 20, then (15 + 20) / 2 = 17, then (17 + 20) / 2 = 18.
        EXPECT_EQ(utils.namesAfterPanel(uuid, c.level, c.count), c.names);
    }
}

TEST_F(NamedPanels, NamesInAnEmptyProjectAndWithoutInBetweenNumbers) {
    // An empty project has no reference to count from, so numbering begins at the start value 1
    // and goes up by 1.
    use("SH%sh_%pn", 1, 1, false, 2, {});
    EXPECT_EQ(utils.namesAfterPanel("", PanelIncrement::Panel, 3),
              (std::vector<std::string>{"SH01_01", "SH01_02", "SH01_03"}));
    fixture.addPanel("SH01_01", false);
    fixture.addPanel("SH01_02", false);
    // Step 1 and no in-between numbers: the next number, even if taken.
    EXPECT_EQ(utils.namesAfterPanel(uuidOf("SH01_01"), PanelIncrement::Panel, 1),
              (std::vector<std::string>{"SH01_02_1"}));
}

TEST_F(NamedPanels, GenerateSetNameKeepsPrefixAndSuffix) {
    use(defaultPattern, 10, 10, true, 3, {"rough EP001_SC010_SH010_PN010 v2", "Sketch"});
    std::string name;
    ASSERT_TRUE(
        utils.generateSetName(name, uuidOf("rough EP001_SC010_SH010_PN010 v2"), PanelNumberingType::Scene, 40, {}));
    EXPECT_EQ(name, "rough EP001_SC040_SH010_PN010 v2");
    ASSERT_TRUE(
        utils.generateSetName(name, uuidOf("rough EP001_SC010_SH010_PN010 v2"), PanelNumberingType::Episode, 2, {}));
    EXPECT_EQ(name, "rough EP002_SC010_SH010_PN010 v2");
    EXPECT_FALSE(utils.generateSetName(name, uuidOf("Sketch"), PanelNumberingType::Shot, 5, {}));
    EXPECT_FALSE(utils.generateSetName(name, "{missing}", PanelNumberingType::Shot, 5, {}));
    // Setting panel number 10 reproduces the name the panel already has. That name is in the list
    // passed last, so the call is refused.
    EXPECT_FALSE(utils.generateSetName(name, uuidOf("rough EP001_SC010_SH010_PN010 v2"), PanelNumberingType::Panel, 10,
                                       {"rough EP001_SC010_SH010_PN010 v2"}));
}

TEST_F(NamedPanels, WasteEntriesNameThePanelsTheyRestore) {
    use(defaultPattern, 10, 10, true, 3, {});
    auto bin = fixture.project().panelWasteBin();
    // Only the panel id is set here. The entry's own uuid is used for the lookup below, so it has
    // to differ between the two entries.
    auto a = std::make_shared<WastePanel>();
    a->panelUuid = "{panel-a}";
    auto b = std::make_shared<WastePanel>();
    b->panelUuid = "{panel-b}";
    bin->wastePanels() = {a, b};
    std::vector<std::string> panels;
    // The result follows the order of the request and not that of the bin, and an unknown entry is
    // skipped without leaving a blank.
    utils.panelUuidsFromWasteBin({b->uuid, "{unknown}", a->uuid}, panels);
    EXPECT_EQ(panels, (std::vector<std::string>{"{panel-b}", "{panel-a}"}));
}

} // namespace
