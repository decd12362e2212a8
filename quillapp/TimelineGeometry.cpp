#include "TimelineGeometry.h"
#include <algorithm>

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
    const int start = layout.sideBar + layout.offsetX + int(double(timelineIn) * scale);
    const int length = int(double(timelineOut - timelineIn) * scale);
    return finishSpan(start, length, timelineOut > timelineIn, layout, width);
}

int trackRowTop(int track, const Layout& layout) {
    return layout.header + layout.offsetY + layout.panel + 20 + track * (layout.audio + 10);
}

} // namespace TimelineGeometry
