#include "TimelineGeometry.h"
#include <algorithm>
#include <cmath>

namespace TimelineGeometry {

float frameX(double frame, const Layout& layout) {
    return float(frame) * layout.zoom + float(layout.offsetX) + float(layout.sideBar);
}

namespace {

Span finishSpan(int start, int length, bool positive, const Layout& layout, int width) {
    Span span;
    span.start = start;
    span.end = start + length;
    span.visibleStart = std::max(start, layout.sideBar);
    span.drawn = positive && span.end >= layout.sideBar && span.visibleStart < width;
    return span;
}

} // namespace

Span panelSpan(const std::deque<int>& ends, int index, const Layout& layout, int width) {
    if (index < 0 || index >= int(ends.size())) return {};
    const int begin = index == 0 ? 0 : ends[size_t(index - 1)];
    const int duration = ends[size_t(index)] - begin;
    const int start = int(float(begin) * layout.zoom + float(layout.offsetX) + float(layout.sideBar));
    return finishSpan(start, int(float(duration) * layout.zoom), duration > 0, layout, width);
}

Span clipSpan(int64_t timelineIn, int64_t timelineOut, int fps, const Layout& layout, int width) {
    const double scale = double(fps) * double(layout.zoom) / 1000000.0;
    // Each edge rounds its own time, so abutting clips share an edge and the
    // whole-pixel offsets never change a width. Times stored a fraction of a
    // microsecond short of a frame still land on that frame's pixel.
    const auto pixel = [scale](int64_t time) {
        return int(std::clamp(std::floor(double(time) * scale + 0.5), -1e9, 1e9));
    };
    const int origin = layout.sideBar + layout.offsetX;
    const int start = origin + pixel(timelineIn);
    return finishSpan(start, origin + pixel(timelineOut) - start, timelineOut > timelineIn, layout, width);
}

int trackRowTop(int track, const Layout& layout) {
    return layout.header + layout.offsetY + layout.panel + 20 + track * (layout.audio + 10);
}

} // namespace TimelineGeometry
