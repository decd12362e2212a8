// The rules of re-timing a project from an editor's cut: matching clips to
// panels, sequencing clips and gaps, lengths, names, file paths and where an
// imported still sits.
#include "FinalCut7XMLRules.h"
#include "FinalCut7XMLTimingRules.h"
#include <gtest/gtest.h>

using namespace FinalCut7XMLTimingRules;

namespace {

// The names are chosen to clash: "Shot 1" is part of "Shot 10", "Twin" is there twice, and one
// panel has no name, so an empty clip name or media base would find it if empty text could match.
// The uuids differ in their last two digits, which the cases use to tell the panels apart.
const std::vector<PanelEntry> board{
    {"{0a1b2c3d-0000-4000-8000-000000000001}", "Shot 1"},   {"{0a1b2c3d-0000-4000-8000-000000000010}", "Shot 10"},
    {"{0a1b2c3d-0000-4000-8000-000000000003}", "Close up"}, {"{0a1b2c3d-0000-4000-8000-000000000004}", ""},
    {"{0a1b2c3d-0000-4000-8000-000000000005}", "Twin"},     {"{0a1b2c3d-0000-4000-8000-000000000006}", "Twin"},
};

// The rules are tried in order: uuid, media file name, clip name, and last an image import if
// there is a media path. An exact name beats a contained one: "Shot 10" also contains "Shot 1",
// yet it gives panel 10. Containment is shown in both directions: the file name "Shot 1a" holds a
// panel's name, while the clip name "lose" lies inside "Close up".
TEST(FinalCut7XMLTimingMatch, EachClipFindsItsPanelByTheFirstRuleThatHolds) {
    const struct {
        const char* what;
        // The first member lists uuid candidates: in the first case "x" names no panel and the
        // search goes on to the second. The media path and the clip's name follow.
        ClipFacts clip;
        int type;
        std::string panel; // the uuid's last two digits, or the image path
    } cases[] = {
        {"uuid upper-case without braces", {{"x", "0A1B2C3D-0000-4000-8000-000000000003"}, "", "zzz"}, UuidMatch, "03"},
        // The file's text is wrapped in braces as it stands: braced, it names
        // no panel.
        {"uuid already braced",
         {{"{0a1b2c3d-0000-4000-8000-000000000010}"}, "file://localhost/a/Shot 1.png", ""},
         FileNameMatch,
         "01"},
        {"uuid beats a name", {{"0A1B2C3D-0000-4000-8000-000000000001"}, "", "Close up"}, UuidMatch, "01"},
        {"file name exact wins over contained", {{}, "file://localhost/e/Shot 10.png", "nothing"}, FileNameMatch, "10"},
        {"file name contained: first name in byte order",
         {{}, "file://localhost/e/Shot 1a.png", ""},
         FileNameMatch,
         "01"},
        {"file name contains no name, clip name does",
         {{}, "file://localhost/e/zz.png", "Close up.jpg"},
         NameMatch,
         "03"},
        {"clip name contained in a panel name", {{}, "", "lose"}, NameMatch, "03"},
        {"clip name exact", {{}, "", "Shot 10"}, NameMatch, "10"},
        {"names compare with case", {{}, "", "close UP"}, NoMatch, ""},
        {"repeated names: the later panel", {{}, "", "Twin"}, NameMatch, "06"},
        {"no panel: an image",
         {{}, "file://localhost/e/new still.png", "new still"},
         ImageImport,
         "file://localhost/e/new still.png"},
        {"nothing at all", {{}, "", "unknown"}, NoMatch, ""},
        {"empty clip name matches nothing", {{}, "", ""}, NoMatch, ""},
        {"empty media base matches nothing",
         {{}, "file://localhost/e/.png", ""},
         ImageImport,
         "file://localhost/e/.png"},
        {"unknown uuid falls through", {{"FFFFFFFF-0000-4000-8000-000000000003"}, "", "Shot 1"}, NameMatch, "01"},
    };
    for (const auto& c : cases) {
        const Match m = matchClip(c.clip, board);
        EXPECT_EQ(m.type, c.type) << c.what;
        if (c.type == ImageImport) {
            EXPECT_EQ(m.imagePath, c.panel) << c.what;
            EXPECT_TRUE(m.panelUuid.empty()) << c.what;
        } else if (c.type == NoMatch) {
            EXPECT_TRUE(m.panelUuid.empty() && m.imagePath.empty()) << c.what;
        } else {
            // The answer has the board's own spelling, lower-case and in braces, even where the
            // clip gave its uuid in upper case without them.
            EXPECT_EQ(m.panelUuid, "{0a1b2c3d-0000-4000-8000-0000000000" + c.panel + "}") << c.what;
        }
    }
}

// An edge of -1 is missing and is filled from its neighbours. In the wanted rows each entry starts
// where the one before ended, also in the overlap, where the gap runs back from 30 to 20. An end
// and a next start that are both missing meet in the middle: start 20 and next end 80 give (20 +
// 80) / 2 = 50. Times are held at 2^40, so even INT64_MAX leaves such sums in range.
TEST(FinalCut7XMLTimingSequence, GapsAndMissingEdgesBecomeOneUnbrokenRow) {
    using T = std::vector<std::pair<int64_t, int64_t>>;
    // item -1 is a gap; expected (item, gap, start, end).
    using E = std::vector<SequenceEntry>;
    const struct {
        const char* what;
        T times;
        E want;
    } cases[] = {
        {"gap at the start", {{12, 36}, {36, 60}}, {{-1, 1, 0, 12}, {0, 0, 12, 36}, {1, 0, 36, 60}}},
        {"gap between", {{0, 24}, {30, 54}}, {{0, 0, 0, 24}, {-1, 1, 24, 30}, {1, 0, 30, 54}}},
        {"gaps are numbered", {{5, 10}, {20, 30}}, {{-1, 1, 0, 5}, {0, 0, 5, 10}, {-1, 2, 10, 20}, {1, 0, 20, 30}}},
        {"end -1: the next start", {{0, -1}, {40, 60}}, {{0, 0, 0, 40}, {1, 0, 40, 60}}},
        {"end -1, next start -1: the middle", {{20, -1}, {-1, 80}}, {{-1, 1, 0, 20}, {0, 0, 20, 50}, {1, 0, 50, 80}}},
        {"end -1 and start -1: the previous end",
         {{0, 10}, {-1, -1}, {-1, 30}},
         {{0, 0, 0, 10}, {1, 0, 10, 10}, {2, 0, 10, 30}}},
        {"end -1, next edges both -1: its own start",
         {{0, 10}, {15, -1}, {-1, -1}},
         {{0, 0, 0, 10}, {-1, 1, 10, 15}, {1, 0, 15, 15}, {2, 0, 15, 15}}},
        {"last clip without end lasts nothing", {{0, 100}, {100, -1}}, {{0, 0, 0, 100}, {1, 0, 100, 100}}},
        {"start -1 never gets a gap", {{0, 10}, {-1, 25}}, {{0, 0, 0, 10}, {1, 0, 10, 25}}},
        {"overlap: a gap that ends before it starts",
         {{0, 30}, {20, 50}},
         {{0, 0, 0, 30}, {-1, 1, 30, 20}, {1, 0, 20, 50}}},
        {"empty", {}, {}},
        {"times from a hostile file stay in range",
         {{INT64_MAX, -1}, {-1, INT64_MAX}},
         {{-1, 1, 0, int64_t(1) << 40},
          {0, 0, int64_t(1) << 40, int64_t(1) << 40},
          {1, 0, int64_t(1) << 40, int64_t(1) << 40}}},
    };
    for (const auto& c : cases) {
        const std::vector<SequenceEntry> got = sequenceClips(c.times);
        // The sizes have to agree before the loop, which uses the result's positions to index the
        // wanted row and would read past its end.
        ASSERT_EQ(got.size(), c.want.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].item, c.want[i].item) << c.what << " #" << i;
            EXPECT_EQ(got[i].gap, c.want[i].gap) << c.what << " #" << i;
            EXPECT_EQ(got[i].start, c.want[i].start) << c.what << " #" << i;
            EXPECT_EQ(got[i].end, c.want[i].end) << c.what << " #" << i;
        }
    }
}

// An end before its start sets clamped: 30 to 20 gives 0 and true, while 5 to 5 gives 0 and false.
// The last row's difference does not fit in 64 signed bits; it is expected as INT32_MAX, with
// clamped still false.
TEST(FinalCut7XMLTimingSequence, LengthsNeverGoBelowNothingAndTheTimingFollowsTheTimeBase) {
    const struct {
        int64_t start, end;
        int frames;
        bool clamped;
    } lengths[] = {{10, 34, 24, false},
                   {30, 20, 0, true},
                   {5, 5, 0, false},
                   {0, 1, 1, false},
                   {INT64_MIN, INT64_MAX, INT32_MAX, false}};
    for (const auto& l : lengths) {
        const Duration d = durationOf(l.start, l.end);
        EXPECT_EQ(d.frames, l.frames) << l.start << "-" << l.end;
        EXPECT_EQ(d.clamped, l.clamped) << l.start << "-" << l.end;
    }
    for (int t : {24, 25, 30}) {
        const Timing timing = timingFor(t);
        EXPECT_EQ(timing.framesPerSecond, t);
        EXPECT_EQ(timing.fixedFrameInterval, 2 * t);
        EXPECT_EQ(timing.customDefaultDuration, 2 * t);
    }
}

TEST(FinalCut7XMLTimingNames, EndingsGoCopiesAreMarkedAndFilesStayApart) {
    // One ending goes at most, so "x.yyyy.png" keeps ".yyyy", and not every text after a dot is an
    // ending: "Shot 1.a" stays whole. ".png" becomes empty, which matching has to treat as no
    // name.
    const std::pair<const char*, const char*> endings[] = {
        {"shot1.png", "shot1"},   {"shot1.tiff", "shot1"},
        {"a.b.png", "a.b"},       {"x.yyyy.png", "x.yyyy"},
        {"Shot 1.a", "Shot 1.a"}, {".png", ""},
        {"png", "png"},           {"", ""},
        {"Сцена.jpg", "Сцена"},
    };
    for (const auto& [name, want] : endings) EXPECT_EQ(stripClipNameExtension(name), want) << name;

    // The set carries the given names from call to call. "_copy" is added until the name is free:
    // the last "Shot" has to pass "Shot_copy" and also "Shot_copy_copy", which went to the clip
    // that asked for "Shot_copy".
    std::set<std::string> given;
    std::vector<std::string> names;
    for (const char* n : {"Shot", "Shot", "Shot_copy", "Other", "Shot"})
        names.push_back(FinalCut7XMLRules::distinctName(n, given));
    EXPECT_EQ(names, (std::vector<std::string>{"Shot", "Shot_copy", "Shot_copy_copy", "Other", "Shot_copy_copy_copy"}));

    EXPECT_EQ(panelFileName("Scene 1/Shot 2"), "Scene_1_Shot_2");
    EXPECT_EQ(panelFileName("a(1)+b-c=d.e\\f:g"), "a(1)+b-c=d_e_f_g");
    EXPECT_EQ(panelFileName("Сц"), "____") << "each byte of the UTF-8 text";
    EXPECT_EQ(panelFileName(std::string(100005, 'a')).size(), 100000u);

    // Taken paths are held in lower case, so this entry also blocks "/p/Panels/SHOT.qmn", while
    // the path handed back keeps its capitals. Each call records what it gave, so the order of the
    // calls matters: "a b" gets the plain name, and the next two that clean to "a_b" get _2 and
    // _3.
    std::set<std::string> taken{"/p/panels/shot.qmn"};
    const std::string folder = "/p/Panels/";
    EXPECT_EQ(distinctPanelFilePath(folder, "a b", taken), "/p/Panels/a_b.qmn");
    EXPECT_EQ(distinctPanelFilePath(folder, "a_b", taken), "/p/Panels/a_b_2.qmn") << "cleans to the same name";
    EXPECT_EQ(distinctPanelFilePath(folder, "a?b", taken), "/p/Panels/a_b_3.qmn");
    EXPECT_EQ(distinctPanelFilePath(folder, "SHOT", taken), "/p/Panels/SHOT_2.qmn") << "case-blind file systems";
    EXPECT_EQ(temporaryPanelFilePath("/p/Panels/a_b.qmn"), "/p/Panels/a_b.qmn.temp");
    EXPECT_EQ(unusedPanelName("Shot 3"), "unused_Shot 3");
}

TEST(FinalCut7XMLTimingImage, StillsAreCentredAndScaledByTheirClipsPercent) {
    // The offset is half the difference of the sizes and ignores the scale: (1920 - 1000) / 2 =
    // 460 with or without "50". A still larger than its panel gets a negative one, (64 - 100) / 2
    // = -18. The factor is the percent / 100; empty, zero or unreadable text leaves it at 1 with
    // scaled false.
    const struct {
        int W, H, w, h;
        const char* scale;
        float dx, dy;
        bool scaled;
        float factor;
    } cases[] = {
        {1920, 1080, 1000, 500, "", 460, 290, false, 1},  {1920, 1080, 1000, 500, "50", 460, 290, true, 0.5f},
        {1920, 1080, 1000, 500, "0", 460, 290, false, 1}, {1920, 1080, 1000, 500, "abc", 460, 290, false, 1},
        {1921, 1081, 1001, 501, "", 460, 290, false, 1},  {64, 48, 100, 100, "200", -18, -26, true, 2},
        {64, 48, 32, 16, "12.5", 16, 16, true, 0.125f},
    };
    for (const auto& c : cases) {
        const ImagePlacement p = placeImage(c.W, c.H, c.w, c.h, c.scale);
        EXPECT_EQ(p.dx, c.dx) << c.W << "x" << c.H << " " << c.w << "x" << c.h;
        EXPECT_EQ(p.dy, c.dy) << c.W << "x" << c.H << " " << c.w << "x" << c.h;
        EXPECT_EQ(p.scaled, c.scaled) << c.scale;
        EXPECT_FLOAT_EQ(p.factor, c.factor) << c.scale;
    }
}

} // namespace
