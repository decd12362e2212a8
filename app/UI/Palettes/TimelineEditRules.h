#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The retiming, cutting and dropping behind the timeline's editing tools as
// plain functions: what a drag of a panel boundary or a clip edge makes of
// the durations and times, where the razor cuts, and how a dropped clip
// trims the clips it lands on. The mouse handler feeds them the project's
// state at the press and turns their answers into commands.
namespace TimelineEditRules {

// Clip edges keep this far from a neighbour's start or end (microseconds).
constexpr int64_t neighbourGap = 10;
// A trimmed clip keeps at least this much (microseconds).
constexpr int64_t minimumClipLength = 100000;

// ---- Panel boundaries (frames) ----

// Whole frames a pointer moved dx pixels at zoom z covers, rounded down.
int dragFrames(int dx, float zoom);

struct PanelRetime {
    int left = 0;
    int right = 0; // unchanged without a right panel
    int guideX = -1;
    bool operator==(const PanelRetime&) const = default;
};
// The boundary between the left panel (L0 frames) and the right one (R0)
// dragged by dx pixels from edgeX. Ripple (or the sequence end, without a
// right panel) changes only the left duration, never below 0, and moves what
// follows; roll moves the boundary and keeps the sum.
PanelRetime panelRetime(bool ripple, bool hasRight, int L0, int R0, int dx, int edgeX, float zoom);

// ---- Clip edges (microseconds) ----

struct ClipTimes {
    std::string uuid;
    int64_t in = 0;       // timeline in
    int64_t out = 0;      // timeline out
    int64_t clipIn = 0;   // start within the media
    int64_t duration = 0; // media length
    bool operator==(const ClipTimes&) const = default;
};

// Microseconds a pointer moved dx pixels covers at zoom z and fps.
int64_t dragMicroseconds(int dx, float zoom, int fps);

// One time of one clip: 0 timeline in, 1 clip in, 2 timeline out.
struct TimingEdit {
    std::string uuid;
    int64_t value = 0;
    int field = 0;
    bool operator==(const TimingEdit&) const = default;
};

// A grabbed edge: 1 the start of `right` (left is the clip before it, may be
// absent), 2 the end of `left` (right is the clip after it, may be absent).
struct ClipEdge {
    int edge = 0;
    std::optional<ClipTimes> left;
    std::optional<ClipTimes> right;
};

struct ClipRetime {
    std::vector<TimingEdit> edits;
    int64_t edgeTime = 0; // where the grabbed edge ends up
};
// The edits a drag by d microseconds makes of the grabbed edge, given the
// track's clips at the press (list order). Start, ripple: the clip keeps its
// length, never starts before its left neighbour's start + 10 (0 without),
// and the clips after it move by the same amount. Start, roll: its head is
// trimmed (in and clip in together) between the neighbour limit and the
// media start, and at most to 100,000 before its end or the media end. End:
// at least 100,000 after its start, at most the right neighbour's end - 10
// or the media end; ripple moves the clips after it, roll trims the right
// neighbour's head where they would meet. No clip ends before it starts.
ClipRetime clipRetime(bool ripple, const ClipEdge& edge, const std::vector<ClipTimes>& track, int64_t d);

// Applies edits to clips by uuid (for the live view and the tests).
void applyEdits(std::vector<ClipTimes>& clips, const std::vector<TimingEdit>& edits);

// ---- Razor ----

struct PanelCut {
    int left = 0;
    int right = 0;
    bool operator==(const PanelCut&) const = default;
};
// A panel drawn from startX to endX cut at x: the panel keeps the whole
// frames left of x, the copy the frames right of it rounded up.
PanelCut panelCut(int x, int startX, int endX, float zoom);

// The time under x (microseconds).
int64_t timeAtX(int x, int offsetX, int sideBar, float zoom, int fps);
struct ClipCut {
    int64_t firstOut = 0;
    int64_t secondIn = 0;
    int64_t secondClipIn = 0;
    bool operator==(const ClipCut&) const = default;
};
// Cutting a clip at t: only strictly inside it.
std::optional<ClipCut> clipCut(const ClipTimes& clip, int64_t t);

// ---- Clip Information ----

// A time as the palette shows it: minutes, seconds and milliseconds, each
// truncated toward zero.
struct ClockTime {
    int64_t minutes = 0, seconds = 0, milliseconds = 0;
    bool operator==(const ClockTime&) const = default;
};
ClockTime splitTime(int64_t microseconds);
// Seconds above 59 carry into minutes; computed in 64 bits.
int64_t joinTime(const ClockTime& time);

// ---- Drops ----

// The frame under the drop x, never before 0.
int dropFrame(int x, int offsetX, int sideBar, float zoom);
// The start of a frame in microseconds.
int64_t frameTime(int frame, int fps);
struct DroppedSpan {
    std::string uuid;
    int64_t in = 0, out = 0;
    bool operator==(const DroppedSpan&) const = default;
};
// The dropped clips' new spans: each keeps its distance from the anchor
// (the grabbed clip; the first clip without it), the anchor starts at t0,
// and all shift later together so that none starts before 0.
std::vector<DroppedSpan> placeDropped(const std::vector<ClipTimes>& dropped, const std::string& anchor, int64_t t0);

// Whether a dropped file is taken as audio, by the text after its last
// '.', in any case (recorders write ".WAV").
bool isAudioFileName(const std::string& path);

// What a dropped span does to a clip it lands on.
struct OverlapEdit {
    enum Kind { Remove, TrimOut, TrimIn, Split } kind = Remove;
    std::string uuid;
    std::string copyUuid; // Split: the copy holding the part after the span
    // TrimOut: out; TrimIn: in and clip in; Split: the clip's new out, the
    // copy's in and clip in.
    int64_t in = 0, out = 0, clipIn = 0;
    bool operator==(const OverlapEdit&) const = default;
};
struct Resolution {
    std::vector<OverlapEdit> edits;
    std::vector<ClipTimes> others; // the other clips afterwards, removed ones gone, copies added
};
// Spans [in, out] are inclusive. A span covering a clip removes it; one
// inside a clip splits it around the span; one covering its tail trims its
// out to the span's in - 1; one covering its head moves its in (and clip
// in) to the span's out + 1. Sharing an in or an out counts as covering
// that end. Afterwards no other clip ends before it starts or meets a span.
Resolution resolveOverlaps(const std::vector<DroppedSpan>& spans, std::vector<ClipTimes> others,
                           const std::function<std::string()>& newUuid);

} // namespace TimelineEditRules
