#pragma once
#include "QuillAppExport.h"
#include <cstdint>
#include <deque>

// Where panels and clips sit in the timeline: the one geometry the renderer
// draws by and the timeline area hit-tests with.
namespace TimelineGeometry {

// Side bar S, header H, panel row P, audio row A, content offsets X and Y,
// zoom z in pixels per frame.
struct Layout {
    int sideBar = 100;
    int header = 25;
    int panel = 55;
    int audio = 50;
    int offsetX = 10;
    int offsetY = 10;
    float zoom = 2.0f;
};

// A cell along x: its start, end, the start clipped to the side bar and
// whether any of it shows in a view `width` wide.
struct Span {
    int start = 0;
    int end = 0;
    int visibleStart = 0;
    bool drawn = false;
};

// f * z + X + S.
QUILLAPP_API float frameX(double frame, const Layout& layout);
// Panel `index` of the cumulative end frames; a zero duration has no cell.
QUILLAPP_API Span panelSpan(const std::deque<int>& ends, int index, const Layout& layout, int width);
// A clip from its timeline in and out (microseconds): each edge is its own
// time rounded to the nearest pixel.
QUILLAPP_API Span clipSpan(int64_t timelineIn, int64_t timelineOut, int fps, const Layout& layout, int width);
// Top of track k's clip row; the row is A high, the 10 pixels above it are
// the track's too.
QUILLAPP_API int trackRowTop(int track, const Layout& layout);
// Top of the panel cells.
inline int panelRowTop(const Layout& layout) { return layout.header + layout.offsetY + 10; }

} // namespace TimelineGeometry
