// Which panels a movie holds, where their sound comes from, and the sizes
// an encoder takes.
#include "MovieExportRules.h"
#include <gtest/gtest.h>

using namespace MovieExportRules;

namespace {

std::string describe(const std::vector<MoviePanel>& panels) {
    std::string text;
    for (const auto& p : panels)
        text += std::string(size_t(p.nullsBefore), '~') + p.uuid + "@" + std::to_string(p.timelineStart) + ">" +
                std::to_string(p.movieStart) + "+" + std::to_string(p.frames) + " ";
    return text;
}

std::string describe(const std::vector<SoundSegment>& segments) {
    std::string text;
    for (const auto& s : segments)
        text += std::to_string(s.movieStart) + "-" + std::to_string(s.movieEnd) + "<" +
                std::to_string(s.timelineStart) + " ";
    return text;
}

} // namespace

TEST(MovieExportRules, PanelsKeepTheirPlaceOnTheTimeline) {
    // A null slot, a negative length (none) and an empty panel among them.
    const std::vector<PanelSlot> panelList{{"a", 12}, {"", 99}, {"b", -5}, {"c", 0}, {"d", 6}, {"e", 12}};
    const std::map<std::string, bool> selected{{"b", true}, {"d", true}, {"e", true}, {"x", true}};
    const struct {
        const char* what;
        std::string current;
        bool currentOnly, selectedOnly;
        const char* panels;
    } rows[] = {
        {"all", "a", false, false, "a@0>0+12 ~b@12>12+0 c@12>12+0 d@12>12+6 e@18>18+12 "},
        {"current", "d", true, false, "~d@12>0+6 "},
        {"current not in the list", "z", true, false, ""},
        {"selected", "a", false, true, "~b@12>0+0 d@12>0+6 e@18>6+12 "},
    };
    for (const auto& r : rows)
        EXPECT_EQ(describe(moviePanels(panelList, r.current, selected, r.currentOnly, r.selectedOnly)), r.panels)
            << r.what;
}

// Every null slot of the list counts one progress step where it lies, also
// between or after panels the movie leaves out.
TEST(MovieExportRules, EveryNullSlotCountsOneProgressStep) {
    const std::vector<PanelSlot> panelList{{"", 1}, {"a", 12}, {"", 1}, {"b", 4}, {"", 1}, {"c", 6}, {"", 1}, {"", 1}};
    const std::map<std::string, bool> selected{{"a", true}, {"c", true}};
    const struct {
        const char* what;
        bool selectedOnly;
        const char* panels;
        int after;
    } rows[] = {
        {"all", false, "~a@0>0+12 ~b@12>12+4 ~c@16>16+6 ", 2},
        {"selected", true, "~a@0>0+12 ~~c@16>12+6 ", 2},
    };
    for (const auto& r : rows) {
        int after = -1;
        EXPECT_EQ(describe(moviePanels(panelList, "a", selected, false, r.selectedOnly, &after)), r.panels) << r.what;
        EXPECT_EQ(after, r.after) << r.what;
    }
    int after = -1;
    EXPECT_EQ(describe(moviePanels({{"", 3}, {"", 3}}, "", {}, false, false, &after)), "");
    EXPECT_EQ(after, 2);
}

TEST(MovieExportRules, SoundFollowsThePanelsAndJoinsWhatFollowsOnTheTimeline) {
    const struct {
        const char* what;
        std::vector<MoviePanel> panels;
        int fps;
        const char* segments;
    } rows[] = {
        {"the whole story is one stretch", {{"a", 0, 0, 12}, {"b", 12, 12, 12}}, 24, "0-44100<0 "},
        {"a gap on the timeline", {{"a", 0, 0, 12}, {"c", 36, 12, 12}}, 24, "0-22050<0 22050-44100<66150 "},
        {"empty panels give nothing", {{"a", 12, 0, 0}, {"b", 12, 0, 25}}, 25, "0-44100<21168 "},
        // 1837.5 samples a frame: the starts are rounded down alike.
        {"frames that are no whole samples", {{"a", 1, 0, 1}, {"b", 3, 1, 1}}, 24, "0-1837<1837 1837-3675<5512 "},
    };
    for (const auto& r : rows) EXPECT_EQ(describe(soundSegments(r.panels, r.fps)), r.segments) << r.what;
}

TEST(MovieExportRules, SamplesAndSizes) {
    EXPECT_EQ(sampleAtFrame(0, 24), 0);
    EXPECT_EQ(sampleAtFrame(1, 24), 1837);
    EXPECT_EQ(sampleAtFrame(24, 24), 44100);
    EXPECT_EQ(sampleAtFrame(24 * 3600 * 30 + 1, 24), int64_t(44100) * 3600 * 30 + 1837);
    EXPECT_EQ(sampleAtFrame(5, 0), 0);
    // 4:2:0 and 4:2:2 halve, 4:4:4 and RGB do not.
    const struct {
        int size, shift, padded;
    } sizes[] = {{1920, 1, 1920}, {1281, 1, 1282}, {1, 1, 2}, {1281, 0, 1281}, {5, 2, 8}, {0, 1, 0}};
    for (const auto& s : sizes) EXPECT_EQ(paddedSize(s.size, s.shift), s.padded) << s.size << " " << s.shift;
}
