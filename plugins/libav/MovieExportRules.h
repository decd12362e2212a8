#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The arithmetic of a movie export that needs no FFmpeg: which panels go in
// and for how long, where each movie sample's sound comes from on the
// timeline, and the frame size an encoder accepts.
namespace MovieExportRules {

// The sound's rate: the clip media's and the movie's.
inline constexpr int sampleRate = 44100;

// The first sample frame of video frame `frame` at `fps` (whole samples,
// rounded down).
int64_t sampleAtFrame(int64_t frame, int fps);

// One slot of the project's panel list: an empty uuid is a null slot.
struct PanelSlot {
    std::string uuid;
    // Its length on the timeline in frames; negative counts as 0.
    int frames = 0;
};

// A panel of the movie.
struct MoviePanel {
    std::string uuid;
    // Where the panel starts on the timeline and in the movie, in frames.
    int64_t timelineStart = 0;
    int64_t movieStart = 0;
    int64_t frames = 0;
    // Null slots since the movie panel before: each counts one progress step.
    int nullsBefore = 0;
};

// The panels of the movie in project order: only the current one with
// `currentOnly`, only the selected ones with `selectedOnly`, else all. Each
// keeps its own place on the timeline, so a part of the story carries the
// sound of its own stretch.
// `nullsAfter` takes the null slots after the last movie panel.
std::vector<MoviePanel> moviePanels(const std::vector<PanelSlot>& panelSlots, const std::string& current,
                                    const std::map<std::string, bool>& selected, bool currentOnly, bool selectedOnly,
                                    int* nullsAfter = nullptr);

// A run of movie samples [movieStart, movieEnd) that plays the timeline from
// `timelineStart` on (sample frames).
struct SoundSegment {
    int64_t movieStart = 0;
    int64_t movieEnd = 0;
    int64_t timelineStart = 0;
};

// The movie's sound as stretches of the timeline: one per panel, panels that
// follow each other on the timeline joined into one, none for empty panels.
std::vector<SoundSegment> soundSegments(const std::vector<MoviePanel>& panels, int fps);

// `size` rounded up to a whole number of chroma samples (2 to the power
// `log2Chroma` pixels each), so a 4:2:0 or 4:2:2 encoder takes any size.
int paddedSize(int size, int log2Chroma);

} // namespace MovieExportRules
