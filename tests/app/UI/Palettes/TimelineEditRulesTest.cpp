// The timeline's editing numbers: panel ripple and roll, clip edge limits,
// razor cuts, where dropped clips land and how they trim what they land on.
#include "UI/Palettes/TimelineEditRules.h"
#include <gtest/gtest.h>
#include <map>
#include <random>

using namespace TimelineEditRules;

namespace {

constexpr int64_t s = 1000000; // one second in microseconds

ClipTimes clip(const std::string& uuid, int64_t in, int64_t out, int64_t clipIn = 0, int64_t duration = 60 * s) {
    return {uuid, in, out, clipIn, duration};
}

std::string describe(const std::vector<TimingEdit>& edits) {
    std::string text;
    for (const TimingEdit& e : edits)
        text += e.uuid + ":" + std::to_string(e.field) + "=" + std::to_string(e.value) + " ";
    return text;
}

} // namespace

TEST(TimelineEditRules, PanelRippleAndRollMoveTheBoundary) {
    // Left 20 frames, right 10, the boundary drawn at x 300.
    struct Case {
        bool ripple, hasRight;
        int dx;
        float zoom;
        PanelRetime expected;
    } cases[] = {
        {true, true, 10, 2.0f, {25, 10, 310}},   // 5 frames later
        {true, true, -9, 2.0f, {15, 10, 291}},   // floor(-4.5) = -5
        {true, true, -100, 2.0f, {0, 10, 260}},  // below 0: 0, guide at the left panel's start
        {true, false, 40, 2.0f, {40, 10, 340}},  // the sequence end: only the last panel
        {false, false, -60, 2.0f, {0, 10, 260}}, // roll at the end behaves as ripple
        {false, true, 10, 2.0f, {25, 5, 310}},   // the sum stays 30
        {false, true, -40, 2.0f, {0, 30, 260}},  // exactly 0 on the left
        {false, true, -41, 2.0f, {0, 30, 260}},  // past it
        {false, true, 21, 2.0f, {30, 0, 321}},   // right reaches 0...
        {false, true, 60, 2.0f, {30, 0, 320}},   // ...and stays, guide at its end
        {false, true, 3, 0.5f, {26, 4, 303}},    // zoomed out: 6 frames
    };
    for (const Case& c : cases) {
        const PanelRetime r = panelRetime(c.ripple, c.hasRight, 20, 10, c.dx, 300, c.zoom);
        EXPECT_EQ(r, c.expected) << c.ripple << c.hasRight << " dx " << c.dx << " -> " << r.left << " " << r.right
                                 << " " << r.guideX;
        if (!c.ripple && c.hasRight) {
            EXPECT_EQ(r.left + r.right, 30);
        }
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.right, 0);
    }
}

TEST(TimelineEditRules, ClipStartRippleStopsAtTheNeighbourAndMovesTheRestAlike) {
    // L [1 s, 3 s], R [4 s, 6 s], F [7 s, 8 s] follows.
    const std::vector<ClipTimes> track{clip("L", 1 * s, 3 * s), clip("R", 4 * s, 6 * s), clip("F", 7 * s, 8 * s)};
    const ClipEdge edge{1, track[0], track[1]};
    struct Case {
        int64_t d;
        std::vector<TimingEdit> expected;
    } cases[] = {
        {s / 2, {{"R", 4 * s + s / 2, 0}, {"R", 6 * s + s / 2, 2}, {"F", 7 * s + s / 2, 0}, {"F", 8 * s + s / 2, 2}}},
        // Onto L: R stops at L's start + 10, L ends just before it.
        {-10 * s,
         {{"R", 1 * s + 10, 0}, {"R", 3 * s + 10, 2}, {"F", 4 * s + 10, 0}, {"F", 5 * s + 10, 2}, {"L", 1 * s + 9, 2}}},
        {-s / 2, {{"R", 3 * s + s / 2, 0}, {"R", 5 * s + s / 2, 2}, {"F", 6 * s + s / 2, 0}, {"F", 7 * s + s / 2, 2}}},
    };
    for (const Case& c : cases) {
        const ClipRetime r = clipRetime(true, edge, track, c.d);
        EXPECT_EQ(r.edits, c.expected) << c.d << ": " << describe(r.edits);
    }
    // The first clip never starts before 0.
    const ClipRetime first = clipRetime(true, {1, std::nullopt, track[0]}, track, -5 * s);
    EXPECT_EQ(first.edgeTime, 0);
    std::vector<ClipTimes> after = track;
    applyEdits(after, first.edits);
    EXPECT_EQ(after[0].out - after[0].in, 2 * s);
    EXPECT_EQ(after[1].in - after[0].in, 3 * s) << "the others moved by exactly the same amount";
}

TEST(TimelineEditRules, ClipStartRollTrimsTheHeadWithinItsLimits) {
    // R [4 s, 6 s] reads the media from 1 s, media 10 s long.
    const ClipTimes L = clip("L", 1 * s, 3 * s);
    const ClipTimes R = clip("R", 4 * s, 6 * s, 1 * s, 10 * s);
    struct Case {
        bool withLeft;
        int64_t d, start, clipIn;
    } cases[] = {
        {true, s / 2, 4 * s + s / 2, 1 * s + s / 2},
        {true, -s / 2, 3 * s + s / 2, s / 2},
        // The media starts 1 s before: the head cannot grow past it.
        {true, -2 * s, 3 * s, 0},
        {false, -2 * s, 3 * s, 0},
        // Up to 100,000 before the end.
        {true, 5 * s, 6 * s - minimumClipLength, 3 * s - minimumClipLength},
    };
    for (const Case& c : cases) {
        const ClipEdge edge{1, c.withLeft ? std::optional(L) : std::nullopt, R};
        const ClipRetime r = clipRetime(false, edge, {L, R}, c.d);
        EXPECT_EQ(r.edits[0], (TimingEdit{"R", c.clipIn, 1})) << c.d << ": " << describe(r.edits);
        EXPECT_EQ(r.edits[1], (TimingEdit{"R", c.start, 0})) << c.d;
        EXPECT_EQ(r.edgeTime, c.start);
    }
    // Against a close left neighbour its limit wins over the media start.
    const ClipTimes close = clip("L", 3 * s + s / 2, 3 * s + s / 2 + 200000);
    const ClipRetime r = clipRetime(false, {1, close, R}, {close, R}, -2 * s);
    EXPECT_EQ(r.edgeTime, 3 * s + s / 2 + neighbourGap);
    EXPECT_EQ(r.edits.back(), (TimingEdit{"L", 3 * s + s / 2 + neighbourGap - 1, 2}));
    // A clip running past its media's end: clip in at most the media's
    // length - 100,000.
    const ClipTimes tail = clip("T", 4 * s, 6 * s, 11 * s, 12 * s);
    const ClipRetime media = clipRetime(false, {1, std::nullopt, tail}, {tail}, s);
    EXPECT_EQ(media.edits[0], (TimingEdit{"T", 12 * s - minimumClipLength, 1}));
    EXPECT_EQ(media.edgeTime, 4 * s + 12 * s - minimumClipLength - 11 * s);
}

TEST(TimelineEditRules, ClipEndStaysBetweenItsMinimumAndItsNeighbour) {
    const ClipTimes L = clip("L", 1 * s, 3 * s, 0, 10 * s);
    const ClipTimes R = clip("R", 4 * s, 6 * s, 2 * s);
    struct Case {
        bool ripple, withRight;
        int64_t d;
        int64_t end;
    } cases[] = {
        {false, true, s / 2, 3 * s + s / 2},
        {false, true, -5 * s, 1 * s + minimumClipLength},
        {false, true, 10 * s, 6 * s - neighbourGap},
        {false, false, 20 * s, 11 * s}, // the media end: in + length - clip in
        {true, true, -5 * s, 1 * s + minimumClipLength},
    };
    for (const Case& c : cases) {
        const ClipEdge edge{2, L, c.withRight ? std::optional(R) : std::nullopt};
        const ClipRetime r = clipRetime(c.ripple, edge, {L, R}, c.d);
        ASSERT_FALSE(r.edits.empty());
        EXPECT_EQ(r.edits[0], (TimingEdit{"L", c.end, 2})) << c.d << ": " << describe(r.edits);
    }
    // Roll past R's start trims R's head, clip in alike.
    const ClipRetime roll = clipRetime(false, {2, L, R}, {L, R}, 1500000);
    EXPECT_EQ(roll.edits, (std::vector<TimingEdit>{
                              {"L", 4 * s + s / 2, 2}, {"R", 4 * s + s / 2 + 1, 0}, {"R", 2 * s + s / 2 + 1, 1}}));
    // Ripple moves R and what follows by the same amount.
    const ClipRetime ripple = clipRetime(true, {2, L, R}, {L, R}, -s);
    EXPECT_EQ(ripple.edits, (std::vector<TimingEdit>{{"L", 2 * s, 2}, {"R", 3 * s, 0}, {"R", 5 * s, 2}}));
}

TEST(TimelineEditRules, RazorKeepsWholeFramesLeftAndCutsClipsOnlyInside) {
    struct Case {
        int x, startX, endX;
        float zoom;
        PanelCut expected;
    } cases[] = {
        {150, 110, 190, 2.0f, {20, 20}},
        {151, 110, 190, 2.0f, {20, 20}}, // 20.5 down, 19.5 up
        {111, 110, 190, 4.0f, {0, 20}},
        {130, 100, 200, 0.5f, {60, 140}},
    };
    for (const Case& c : cases) EXPECT_EQ(panelCut(c.x, c.startX, c.endX, c.zoom), c.expected) << c.x << " " << c.zoom;

    const ClipTimes c = clip("C", 2 * s, 5 * s, 1 * s);
    EXPECT_EQ(clipCut(c, 3 * s), (ClipCut{3 * s, 3 * s, 2 * s}));
    EXPECT_FALSE(clipCut(c, 2 * s)) << "at its in";
    EXPECT_FALSE(clipCut(c, 5 * s)) << "at its out";
    EXPECT_FALSE(clipCut(c, 6 * s));
    // x 158 at zoom 2, 24 fps, offset 10, side bar 100: 24 frames, 1 s.
    EXPECT_EQ(timeAtX(158, 10, 100, 2.0f, 24), 1 * s);
    EXPECT_EQ(timeAtX(110, 10, 100, 2.0f, 24), 0);
}

TEST(TimelineEditRules, DroppedClipsKeepTheirDistancesFromTheGrabbedOne) {
    // Two clips 2 s apart grabbed by the first, its start landing at 20 s.
    const std::vector<ClipTimes> dropped{clip("A", 10 * s, 11 * s), clip("B", 12 * s, 13 * s)};
    EXPECT_EQ(placeDropped(dropped, "A", 20 * s),
              (std::vector<DroppedSpan>{{"A", 20 * s, 21 * s}, {"B", 22 * s, 23 * s}}));
    // Grabbed by the second and dropped at 1 s: the first would start at -1 s.
    EXPECT_EQ(placeDropped(dropped, "B", 1 * s), (std::vector<DroppedSpan>{{"A", 0, 1 * s}, {"B", 2 * s, 3 * s}}));
    // Without the grabbed clip the earliest one lands at the drop.
    EXPECT_EQ(placeDropped(dropped, "gone", 5 * s),
              (std::vector<DroppedSpan>{{"A", 5 * s, 6 * s}, {"B", 7 * s, 8 * s}}));
    // The frame under the drop: (x - X - S) / z frames at 24 fps, never before 0.
    EXPECT_EQ(dropFrame(110 + 48, 10, 100, 2.0f), 24);
    EXPECT_EQ(dropFrame(50, 10, 100, 2.0f), 0);
    EXPECT_EQ(frameTime(24, 24), 1 * s);
    EXPECT_EQ(frameTime(45, 24), 1875000);
}

TEST(TimelineEditRules, ADroppedSpanTrimsSplitsOrRemovesWhatItLandsOn) {
    using K = OverlapEdit;
    struct Case {
        const char* name;
        int64_t s, e;
        std::vector<OverlapEdit> expected;
        std::vector<ClipTimes> after;
    } cases[] = {
        {"inside",
         4 * s,
         10 * s,
         {{K::Split, "X", "u1", 8 * s + 1, 5 * s - 1, 1 * s + 4 * s + 1}},
         {clip("X", 4 * s, 5 * s - 1, 1 * s), clip("u1", 8 * s + 1, 10 * s, 5 * s + 1)}},
        {"covered", 6 * s, 7 * s, {{K::Remove, "X", "", 0, 0, 0}}, {}},
        {"tail", 3 * s, 6 * s, {{K::TrimOut, "X", "", 0, 5 * s - 1, 0}}, {clip("X", 3 * s, 5 * s - 1, 1 * s)}},
        {"head",
         7 * s,
         9 * s,
         {{K::TrimIn, "X", "", 8 * s + 1, 0, 2 * s + 1}},
         {clip("X", 8 * s + 1, 9 * s, 2 * s + 1)}},
        // Boundaries: sharing an in or an out covers that end.
        {"same span", 5 * s, 8 * s, {{K::Remove, "X", "", 0, 0, 0}}, {}},
        {"same in",
         5 * s,
         9 * s,
         {{K::TrimIn, "X", "", 8 * s + 1, 0, 4 * s + 1}},
         {clip("X", 8 * s + 1, 9 * s, 4 * s + 1)}},
        {"same out", 4 * s, 8 * s, {{K::TrimOut, "X", "", 0, 5 * s - 1, 0}}, {clip("X", 4 * s, 5 * s - 1, 1 * s)}},
        {"ends at its in",
         2 * s,
         5 * s,
         {{K::TrimOut, "X", "", 0, 5 * s - 1, 0}},
         {clip("X", 2 * s, 5 * s - 1, 1 * s)}},
        {"starts at its out",
         8 * s,
         9 * s,
         {{K::TrimIn, "X", "", 8 * s + 1, 0, 1 * s + 1}},
         {clip("X", 8 * s + 1, 9 * s, 1 * s + 1)}},
        {"just before", 1 * s, 5 * s - 1, {}, {clip("X", 1 * s, 5 * s - 1, 1 * s)}},
        {"just after", 8 * s + 1, 9 * s, {}, {clip("X", 8 * s + 1, 9 * s, 1 * s)}},
    };
    for (const Case& c : cases) {
        int made = 0;
        const Resolution r = resolveOverlaps({{"D", 5 * s, 8 * s}}, {clip("X", c.s, c.e, 1 * s)},
                                             [&] { return "u" + std::to_string(++made); });
        EXPECT_EQ(r.edits, c.expected) << c.name;
        EXPECT_EQ(r.others, c.after) << c.name;
    }
    // A later span sees what the earlier one left, the copy included.
    int made = 0;
    const Resolution twice = resolveOverlaps({{"D", 5 * s, 6 * s}, {"E", 8 * s, 12 * s}}, {clip("X", 4 * s, 10 * s)},
                                             [&] { return "u" + std::to_string(++made); });
    EXPECT_EQ(twice.others,
              (std::vector<ClipTimes>{clip("X", 4 * s, 5 * s - 1), clip("u1", 6 * s + 1, 8 * s - 1, 2 * s + 1)}));
}

TEST(TimelineEditRules, RandomDropsLeaveNoInvertedOrOverlappingClip) {
    std::mt19937_64 random(20261219);
    const auto uniform = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(random); };
    for (int round = 0; round < 10000; ++round) {
        // A track of clips that do not overlap, with gaps of 0 to 2 s;
        // short clips and shared boundaries are the interesting ones.
        std::vector<ClipTimes> others;
        int64_t t = uniform(0, 3) * s / 2;
        const int count = int(uniform(0, 6));
        for (int i = 0; i < count; ++i) {
            const int64_t length = uniform(0, 3) == 0 ? uniform(1, 5) : uniform(1, 4 * s);
            others.push_back(clip("c" + std::to_string(i), t, t + length, uniform(0, s)));
            t += length + 1 + (uniform(0, 2) == 0 ? 0 : uniform(0, 2 * s));
        }
        // Dropped clips in their own order, apart from each other.
        std::vector<DroppedSpan> spans;
        int64_t m = uniform(0, 12) * s / 4 + uniform(-2, 2);
        m = std::max<int64_t>(m, 0);
        const int drops = int(uniform(1, 3));
        for (int i = 0; i < drops; ++i) {
            const int64_t length = uniform(0, 3) == 0 ? uniform(0, 3) : uniform(1, 3 * s);
            spans.push_back({"d" + std::to_string(i), m, m + length});
            m += length + 1 + uniform(0, s);
        }
        int made = 0;
        const Resolution r = resolveOverlaps(spans, others, [&] { return "n" + std::to_string(++made); });

        // The edits, applied one after another as the commands run, give
        // the clips the resolution reports.
        std::map<std::string, ClipTimes> byUuid;
        for (const ClipTimes& c : others) byUuid[c.uuid] = c;
        for (const OverlapEdit& e : r.edits) {
            ASSERT_TRUE(byUuid.count(e.uuid)) << round;
            ClipTimes& c = byUuid[e.uuid];
            switch (e.kind) {
                case OverlapEdit::Remove: byUuid.erase(e.uuid); break;
                case OverlapEdit::TrimOut: c.out = e.out; break;
                case OverlapEdit::TrimIn:
                    c.in = e.in;
                    c.clipIn = e.clipIn;
                    break;
                case OverlapEdit::Split: {
                    ClipTimes copy = c;
                    copy.uuid = e.copyUuid;
                    copy.in = e.in;
                    copy.clipIn = e.clipIn;
                    c.out = e.out;
                    byUuid[copy.uuid] = copy;
                    break;
                }
            }
        }
        ASSERT_EQ(byUuid.size(), r.others.size()) << round;
        std::vector<ClipTimes> all = r.others;
        for (const ClipTimes& c : r.others) {
            EXPECT_EQ(byUuid[c.uuid], c) << round;
            EXPECT_LE(c.in, c.out) << "round " << round << " " << c.uuid;
        }
        for (const DroppedSpan& d : spans) all.push_back({d.uuid, d.in, d.out, 0, 0});
        std::sort(all.begin(), all.end(), [](const ClipTimes& a, const ClipTimes& b) { return a.in < b.in; });
        for (size_t i = 1; i < all.size(); ++i)
            ASSERT_LT(all[i - 1].out, all[i].in)
                << "round " << round << ": " << all[i - 1].uuid << " [" << all[i - 1].in << ", " << all[i - 1].out
                << "] meets " << all[i].uuid << " [" << all[i].in << ", " << all[i].out << "]";
        // A trimmed head reads on in the media by exactly what it lost.
        for (const ClipTimes& c : r.others) {
            const auto old =
                std::find_if(others.begin(), others.end(), [&](const ClipTimes& o) { return o.uuid == c.uuid; });
            if (old != others.end()) {
                EXPECT_EQ(c.clipIn - old->clipIn, c.in - old->in) << round;
            }
        }
    }
}

TEST(TimelineEditRules, RandomClipEdgeDragsNeverInvertAClip) {
    std::mt19937_64 random(7);
    const auto uniform = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(random); };
    for (int round = 0; round < 10000; ++round) {
        std::vector<ClipTimes> track;
        int64_t t = uniform(0, s);
        for (int i = 0; i < 3; ++i) {
            const int64_t length = uniform(minimumClipLength, 3 * s);
            const int64_t clipIn = uniform(0, s);
            track.push_back(clip("c" + std::to_string(i), t, t + length, clipIn, clipIn + length + uniform(0, s)));
            t += length + 1 + uniform(0, s);
        }
        const int index = int(uniform(0, 2));
        const int edgeKind = int(uniform(1, 2));
        ClipEdge edge{edgeKind, std::nullopt, std::nullopt};
        if (edgeKind == 1) {
            edge.right = track[size_t(index)];
            if (index > 0) edge.left = track[size_t(index - 1)];
        } else {
            edge.left = track[size_t(index)];
            if (index < 2) edge.right = track[size_t(index + 1)];
        }
        const bool ripple = uniform(0, 1) == 1;
        std::vector<ClipTimes> after = track;
        applyEdits(after, clipRetime(ripple, edge, track, uniform(-6 * s, 6 * s)).edits);
        for (const ClipTimes& c : after) {
            EXPECT_LT(c.in, c.out) << round;
            EXPECT_GE(c.in, 0) << round;
            EXPECT_GE(c.clipIn, 0) << round;
        }
        for (size_t i = 1; i < after.size(); ++i)
            EXPECT_LT(after[i - 1].out, after[i].in) << round << " " << ripple << edgeKind;
    }
}

TEST(TimelineEditRules, AudioFilesAreKnownByTheirExactExtension) {
    for (const char* path : {"/a/take.wav", "/a/b.c/song.mp3", "x.aif", "x.flac", "/a/TAKE.wav"})
        EXPECT_TRUE(isAudioFileName(path)) << path;
    for (const char* path : {"/a/take.wav.png", "/a/wav", "/a.wav/readme", "song.mp", "", "/a/take.WAV", "/a/song.Mp3"})
        EXPECT_FALSE(isAudioFileName(path)) << path;
}

TEST(TimelineEditRules, ClockTimesSplitAndJoinWithoutOverflow) {
    EXPECT_EQ(splitTime(125500000), (ClockTime{2, 5, 500}));
    EXPECT_EQ(splitTime(999), (ClockTime{0, 0, 0}));
    EXPECT_EQ(joinTime({1, 75, 0}), 135000000) << "seconds above 59 carry";
    EXPECT_EQ(splitTime(135000000), (ClockTime{2, 15, 0}));
    EXPECT_EQ(joinTime({37, 0, 0}), 2220000000LL) << "beyond 32 bits";
    EXPECT_EQ(splitTime(6000000000LL), (ClockTime{100, 0, 0}));
    EXPECT_EQ(joinTime(splitTime(6012345678LL)), 6012345000LL);
}
