/*
 * Plans a movie by pure computation, keeping no state between calls. Panel slots become movie
 * panels placed on two clocks, the timeline's and the movie's. That list, still in movie order,
 * then becomes sound segments, with both clocks converted from frames to samples.
 */
#include "MovieExportRules.h"
#include <algorithm>

namespace MovieExportRules {

int64_t sampleAtFrame(int64_t frame, int fps) {
    // Frame 25 at 24 fps gives 44100 + 1837 = 45937.
    if (fps <= 0 || frame <= 0) return 0;
    // Split so that long movies never overflow the product.
    return frame / fps * sampleRate + frame % fps * sampleRate / fps;
}

std::vector<MoviePanel> moviePanels(const std::vector<PanelSlot>& panelSlots, const std::string& current,
                                    const std::map<std::string, bool>& selected, bool currentOnly, bool selectedOnly,
                                    int* nullsAfter) {
    std::vector<MoviePanel> panels;
    int64_t timeline = 0, movie = 0;
    int nulls = 0;
    for (const PanelSlot& slot : panelSlots) {
        if (slot.uuid.empty()) {
            ++nulls;
            continue;
        }
        const int64_t frames = std::max(0, slot.frames);
        const bool chosen = (!currentOnly || slot.uuid == current) && (!selectedOnly || selected.count(slot.uuid));
        if (chosen) {
            panels.push_back({slot.uuid, timeline, movie, frames, nulls});
            // Reset only here, so nulls around a skipped panel add up for the next chosen one.
            nulls = 0;
            movie += frames;
        }
        // Skipped panels advance this clock too: choosing only the second of two 10-frame panels
        // gives timeline 10, movie 0.
        timeline += frames;
    }
    if (nullsAfter) *nullsAfter = nulls;
    return panels;
}

std::vector<SoundSegment> soundSegments(const std::vector<MoviePanel>& panels, int fps) {
    std::vector<SoundSegment> segments;
    for (const MoviePanel& p : panels) {
        if (p.frames <= 0) continue;
        // Both ends round from absolute frames, so neighbouring segments meet exactly.
        const SoundSegment s{sampleAtFrame(p.movieStart, fps), sampleAtFrame(p.movieStart + p.frames, fps),
                             sampleAtFrame(p.timelineStart, fps)};
        if (!segments.empty()) {
            SoundSegment& last = segments.back();
            // At 25 fps, [0, 17640) and [17640, 35280) join when the timeline also runs on.
            if (last.movieEnd == s.movieStart &&
                last.timelineStart + (last.movieEnd - last.movieStart) == s.timelineStart) {
                last.movieEnd = s.movieEnd;
                continue;
            }
        }
        segments.push_back(s);
    }
    return segments;
}

int paddedSize(int size, int log2Chroma) {
    if (size <= 0 || log2Chroma <= 0) return size;
    const int step = 1 << log2Chroma;
    // With `log2Chroma` 1, 1079 becomes 1080 and 1080 stays.
    return (size + step - 1) / step * step;
}

} // namespace MovieExportRules
