/*
 * Works out what dragging, cutting and dropping do to panel durations and clip times, purely from
 * the values passed in. Pixel distances are first turned into frames or microseconds. clipRetime
 * answers with a list of new field values that applyEdits can play onto a clip list, while
 * placeDropped produces spans of the kind resolveOverlaps takes to clear room among the other
 * clips. In retiming and overlaps an out time belongs to the clip, so a neighbour is set one
 * microsecond away from it.
 */
#include "UI/Palettes/TimelineEditRules.h"
#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

namespace TimelineEditRules {

// Floor also rounds leftward drags down: at zoom 2, 5 pixels give 2 frames and -5 give -3. The
// zoom must be above 0.
int dragFrames(int dx, float zoom) { return int(std::floor(double(dx) / double(zoom))); }

PanelRetime panelRetime(bool ripple, bool hasRight, int L0, int R0, int dx, int edgeX, float zoom) {
    const int v = dragFrames(dx, zoom);
    const int n = L0 + v;
    PanelRetime r{n, R0, edgeX + dx};
    // The x where the left panel begins, which is where the guide stops once that panel has shrunk
    // to 0 frames.
    const int leftStart = edgeX - int(float(L0) * zoom);
    if (ripple || !hasRight) {
        if (n < 0) r = {0, R0, leftStart};
        return r;
    }
    const int m = R0 - v;
    // With 10 and 20 frames, a drag of 5 gives 15 and 15. A drag of 25 would leave the right panel
    // -5, so the result is 30 and 0; a drag of -12 gives 0 and 30.
    if (n >= 0 && m >= 0) return {n, m, edgeX + dx};
    if (n <= 0) return {0, L0 + R0, leftStart};
    return {L0 + R0, 0, edgeX + int(float(R0) * zoom)};
}

int64_t dragMicroseconds(int dx, float zoom, int fps) {
    if (zoom <= 0.0f || fps <= 0) return 0;
    return int64_t(double(dx) / double(zoom) / double(fps) * 1000000.0);
}

namespace {

// Every clip of the track starting at or after `from` (except `skip`) moved
// by shift.
void moveFollowing(std::vector<TimingEdit>& edits, const std::vector<ClipTimes>& track, int64_t from,
                   const std::string& skip, int64_t shift) {
    if (shift == 0) return;
    for (const ClipTimes& clip : track) {
        if (clip.uuid == skip || clip.in < from) continue;
        // In and out move together and the clip in stays, so the clip keeps its length and its
        // content. The values come from the times at the press, not from earlier edits.
        edits.push_back({clip.uuid, clip.in + shift, 0});
        edits.push_back({clip.uuid, clip.out + shift, 2});
    }
}

} // namespace

// All edits are worked out from the state at the press and hold absolute values. If the clip that
// owns the grabbed edge is absent, the result has no edits and an edge time of 0.
ClipRetime clipRetime(bool ripple, const ClipEdge& edge, const std::vector<ClipTimes>& track, int64_t d) {
    ClipRetime result;
    std::vector<TimingEdit>& edits = result.edits;
    if (edge.edge == 1 && edge.right) {
        const ClipTimes& R = *edge.right;
        const int64_t n = R.in + d;
        const int64_t b = edge.left ? edge.left->in + neighbourGap : 0;
        int64_t start = n;
        if (ripple) {
            start = std::max(n, b);
            const int64_t length = R.out - R.in;
            edits.push_back({R.uuid, start, 0});
            edits.push_back({R.uuid, start + length, 2});
            // The followers move by what the clip really moved after the limit, not by d, so their
            // distance to it is kept.
            moveFollowing(edits, track, R.out, R.uuid, start - R.in);
        } else {
            // The head is trimmed: never before the media's start nor the
            // neighbour's limit (the later of the two), never closer than
            // the minimum length to the clip's end or the media's end.
            const int64_t lower = std::max(b, R.in - R.clipIn);
            int64_t upper = R.out - minimumClipLength;
            // A duration of 0 sets no media limit, leaving only the clip's own end.
            if (R.duration > 0) upper = std::min(upper, R.in + (R.duration - minimumClipLength - R.clipIn));
            start = std::min(start, upper);
            // Applied after the upper limit, so the lower one wins if they cross. A clip at
            // 1,000,000 with clip in 200,000 and no left neighbour, dragged by -500,000, stops at
            // 800,000, where its clip in reaches 0.
            start = std::max(start, lower);
            // When the lower limit pushes the start to the clip's end or past it, the old start is
            // kept.
            if (start >= R.out) start = R.in;
            edits.push_back({R.uuid, R.clipIn + (start - R.in), 1});
            edits.push_back({R.uuid, start, 0});
        }
        // The left neighbour gives way in both modes. With the start at the limit of its in + 10,
        // it ends at its in + 9.
        if (edge.left && start > 0 && edge.left->out >= start) edits.push_back({edge.left->uuid, start - 1, 2});
        result.edgeTime = start;
        return result;
    }
    if (edge.edge == 2 && edge.left) {
        const ClipTimes& L = *edge.left;
        const int64_t n = L.out + d;
        const int64_t minimum = L.in + minimumClipLength;
        std::optional<int64_t> maximum;
        if (edge.right)
            maximum = edge.right->out - neighbourGap;
        else if (L.duration > 0)
            maximum = L.in + L.duration - L.clipIn;
        int64_t end = n;
        if (maximum && n >= *maximum)
            end = *maximum;
        else if (n <= minimum)
            end = minimum;
        // A maximum at or before the clip's start would turn the clip round, so the old end is
        // kept.
        if (end <= L.in) end = L.out;
        edits.push_back({L.uuid, end, 2});
        if (ripple) {
            moveFollowing(edits, track, L.out, L.uuid, end - L.out);
        } else if (edge.right && end >= 0 && end >= edge.right->in) {
            const ClipTimes& R = *edge.right;
            // In and clip in move by the same amount, so the remaining content stays at its time:
            // a neighbour at 2,000,000 with clip in 0, met by an end of 2,400,000, gets 2,400,001
            // and 400,001.
            edits.push_back({R.uuid, end + 1, 0});
            edits.push_back({R.uuid, end + 1 + R.clipIn - R.in, 1});
        }
        result.edgeTime = end;
    }
    return result;
}

void applyEdits(std::vector<ClipTimes>& clips, const std::vector<TimingEdit>& edits) {
    // Edits are applied in list order, so the last one for a field wins; a uuid that matches no
    // clip changes nothing.
    for (const TimingEdit& edit : edits)
        for (ClipTimes& clip : clips) {
            if (clip.uuid != edit.uuid) continue;
            if (edit.field == 0) clip.in = edit.value;
            if (edit.field == 1) clip.clipIn = edit.value;
            if (edit.field == 2) clip.out = edit.value;
        }
}

PanelCut panelCut(int x, int startX, int endX, float zoom) {
    // Rounding the two sides in opposite directions keeps the total for a panel of whole frames:
    // 100 pixels at zoom 10, cut at 45, give 4 and 6.
    return {int(std::floor(double(x - startX) / double(zoom))), int(std::ceil(double(endX - x) / double(zoom)))};
}

int64_t timeAtX(int x, int offsetX, int sideBar, float zoom, int fps) {
    if (zoom <= 0.0f || fps <= 0) return 0;
    return int64_t(double(float(x - offsetX - sideBar)) / double(fps) / double(zoom) * 1000000.0);
}

std::optional<ClipCut> clipCut(const ClipTimes& clip, int64_t t) {
    // The ends themselves are refused, since a cut there would leave one part without length.
    if (t <= clip.in || t >= clip.out) return std::nullopt;
    return ClipCut{t, t, t + clip.clipIn - clip.in};
}

// 83,456,789 becomes 1 minute, 23 seconds and 456 milliseconds. The last 789 microseconds are
// lost, so joinTime returns 83,456,000.
ClockTime splitTime(int64_t microseconds) {
    const int64_t wholeSeconds = microseconds / 1000000;
    return {wholeSeconds / 60, wholeSeconds % 60, (microseconds / 1000) % 1000};
}

int64_t joinTime(const ClockTime& time) {
    return ((time.minutes * 60 + time.seconds) * 1000 + time.milliseconds) * 1000;
}

int dropFrame(int x, int offsetX, int sideBar, float zoom) {
    if (zoom <= 0.0f) return 0;
    return std::max(0, int(double(x - offsetX - sideBar) / double(zoom)));
}

int64_t frameTime(int frame, int fps) {
    if (fps <= 0) return 0;
    // Truncated to whole microseconds: frame 1 at 24 fps starts at 41,666.
    return int64_t(double(frame) / double(fps) * 1000000.0);
}

std::vector<DroppedSpan> placeDropped(const std::vector<ClipTimes>& dropped, const std::string& anchor, int64_t t0) {
    std::vector<DroppedSpan> spans;
    if (dropped.empty()) return spans;
    int64_t a0 = dropped.front().in;
    bool anchored = false;
    for (const ClipTimes& clip : dropped)
        if (clip.uuid == anchor) {
            a0 = clip.in;
            anchored = true;
        }
    // Without the anchor among the dropped clips, the earliest start takes its place.
    if (!anchored)
        for (const ClipTimes& clip : dropped) a0 = std::min(a0, clip.in);
    // Starting from 0 means the shift below can only move spans later. Clips at 0 and 500, grabbed
    // by the second and dropped at 200, land at -300 and 200 and are then shifted to 0 and 500.
    int64_t earliest = 0;
    for (const ClipTimes& clip : dropped) {
        const int64_t in = t0 + (clip.in - a0);
        spans.push_back({clip.uuid, in, clip.out + in - clip.in});
        earliest = std::min(earliest, in);
    }
    // Grabbed by a later clip and dropped near 0, the earlier ones would
    // start before the timeline does.
    for (DroppedSpan& span : spans) {
        span.in -= earliest;
        span.out -= earliest;
    }
    return spans;
}

bool isAudioFileName(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string extension = path.substr(dot + 1);
    static const char* const audio[] = {"wav", "mp3",  "aac", "aiff", "m4a", "mp4", "ogg",
                                        "mpg", "flac", "mpc", "mkv",  "qt",  "mov", "aif"};
    return std::find(std::begin(audio), std::end(audio), extension) != std::end(audio);
}

Resolution resolveOverlaps(const std::vector<DroppedSpan>& spans, std::vector<ClipTimes> others,
                           const std::function<std::string()>& newUuid) {
    Resolution result;
    // Each span meets the list as the earlier spans left it, so a clip split by one may be trimmed
    // by the next. The edits therefore have to be replayed in order.
    for (const DroppedSpan& span : spans) {
        const int64_t m = span.in, o = span.out;
        // A span that ends before it starts clears nothing.
        if (o < m) continue;
        for (size_t i = 0; i < others.size();) {
            ClipTimes& c = others[i];
            const int64_t s = c.in, e = c.out;
            if (e < m || s > o) {
                ++i;
            } else if (m <= s && e <= o) {
                result.edits.push_back({OverlapEdit::Remove, c.uuid, {}, 0, 0, 0});
                // The index stays, because erasing moves the next clip into this position.
                others.erase(others.begin() + std::ptrdiff_t(i));
            } else if (s < m && o < e) {
                // Copied before the original is shortened, so the copy keeps the old out. A clip
                // from 0 to 1000 with clip in 50, under a span from 300 to 600, ends at 299; its
                // copy runs from 601 to 1000 with clip in 651.
                ClipTimes copy = c;
                copy.uuid = newUuid();
                copy.in = o + 1;
                copy.clipIn = c.clipIn + (o + 1 - s);
                c.out = m - 1;
                result.edits.push_back({OverlapEdit::Split, c.uuid, copy.uuid, copy.in, c.out, copy.clipIn});
                // Appending may reallocate the list, so the reference c must not be used after
                // this. The loop reaches the copy later and passes over it, as it starts after the
                // span.
                others.push_back(copy);
                ++i;
            } else if (s < m) {
                // The span covers the tail, up to or past its out.
                c.out = m - 1;
                result.edits.push_back({OverlapEdit::TrimOut, c.uuid, {}, 0, c.out, 0});
                ++i;
            } else {
                // The span covers the head, from at or before its in.
                c.in = o + 1;
                // Uses s, the start saved above, because c.in has already been changed.
                c.clipIn += o + 1 - s;
                result.edits.push_back({OverlapEdit::TrimIn, c.uuid, {}, c.in, 0, c.clipIn});
                ++i;
            }
        }
    }
    result.others = std::move(others);
    return result;
}

} // namespace TimelineEditRules
