/*
 * Holds the decisions behind split drawing, playback, pinching and view coverage as functions of
 * their arguments, with no state of their own. The split functions build on one another: the mode
 * gives the divisions, these give the pane size, and the pane gives the card and its picture. For
 * playback, a step function takes the current frame and shown panel and returns their next values,
 * and playbackStepRedraws compares that step with the values from before it.
 */
#include "CanvasViewRules.h"
#include <algorithm>
#include <cstdio>
#include <cmath>

namespace CanvasViewRules {

int splitDivisions(int splitMode) { return splitMode >= 2 && splitMode <= 4 ? splitMode : 1; }

int splitPanelCount(int splitMode) {
    const int d = splitDivisions(splitMode);
    return d * d;
}

// The inner max keeps the upper limit at 0 for an empty project, so the result is 0 and not -1.
int clampSplitOffset(int offset, int panelCount) { return std::min(std::max(offset, 0), std::max(panelCount - 1, 0)); }

void splitPaneSize(int splitMode, int pixelWidth, int pixelHeight, int& width, int& height) {
    const int d = splitDivisions(splitMode);
    // The division drops the remainder: 1000 pixels in three columns give panes of 333 and leave
    // one pixel at the right uncovered.
    width = pixelWidth / d;
    height = pixelHeight / d;
    // Both sides go to zero together, so a caller never gets a buffer size with only one usable
    // side.
    if (width <= 0 || height <= 0) width = height = 0;
}

SplitCard splitCard(const SplitPane& pane, float ratio) {
    SplitCard card;
    if (pane.width <= 1 || pane.height <= 1) return card;
    // A pane of 333 x 333 at the origin has a cell of 332, an inside of 324 at (4, 4) and a
    // picture of 322 at (5, 5). If a shrink leaves no area, the box becomes all zeros instead of
    // having negative sides.
    card.cell = {pane.x, pane.y, pane.width - 1, pane.height - 1};
    const auto shrink = [](const Box& b, int by) {
        const Box r{b.x + by, b.y + by, b.width - 2 * by, b.height - 2 * by};
        return r.empty() ? Box{} : r;
    };
    card.inside = shrink(card.cell, splitOutlineBand);
    card.picture = shrink(card.cell, splitOutlineBand + 1);
    // As the selection box draws itself at (x + 1, y + 4).
    const int side = int(std::floor(16.0f * (ratio > 0 ? ratio : 1.0f)));
    card.selectionBox = {pane.x + 2, pane.y + 5, side, side};
    return card;
}

void splitPictureSize(int splitMode, int pixelWidth, int pixelHeight, int& width, int& height) {
    int w = 0, h = 0;
    splitPaneSize(splitMode, pixelWidth, pixelHeight, w, h);
    // Only the picture's size is read, and neither the pane's position nor the ratio affects it,
    // so a pane at the origin stands for them all.
    const SplitCard card = splitCard(SplitPane{0, 0, w, h}, 1.0f);
    width = card.picture.width;
    height = card.picture.height;
}

std::vector<SplitPane> splitPanes(int splitMode, int pixelWidth, int pixelHeight, int first, int panelCount) {
    const int d = splitDivisions(splitMode);
    int w = 0, h = 0;
    splitPaneSize(splitMode, pixelWidth, pixelHeight, w, h);
    std::vector<SplitPane> panes;
    panes.reserve(size_t(d) * size_t(d));
    bool plusShown = false;
    for (int r = 0; r < d; ++r)
        for (int c = 0; c < d; ++c) {
            SplitPane p;
            p.x = c * w;
            p.y = r * h;
            p.width = w;
            p.height = h;
            // In a 3 x 3 grid starting at panel 5 of 9, row 1 column 1 gives 5 + 3 + 1 = 9, which
            // becomes the plus sign. The cells after it stay Empty.
            const int i = first + r * d + c;
            if (i >= 0 && i < panelCount) {
                p.kind = SplitPane::Kind::Panel;
                p.panelIndex = i;
            } else if (i == panelCount && !plusShown) {
                p.kind = SplitPane::Kind::Plus;
                // This index equals panelCount, one past the last panel, so check the kind before
                // using it to look up a panel.
                p.panelIndex = i;
                plusShown = true;
            }
            panes.push_back(p);
        }
    return panes;
}

int playbackInterval(int framesPerSecond) {
    if (framesPerSecond <= 0) return 100;
    // 24 frames per second give 41 ms, not 41.67. Rates above 1000 give 0.
    return int(1.0f / float(framesPerSecond) * 1000.0f);
}

PlaybackStep fixedPlaybackStep(int frame, int interval, int panelCount, bool loop, int currentIndex) {
    PlaybackStep s;
    s.frame = frame;
    s.currentIndex = currentIndex;
    // A zero interval would divide by zero: every frame is then its own panel.
    const int step = std::max(interval, 1);
    if (panelCount <= 0) {
        s.stop = true;
        return s;
    }
    int index = std::max(frame, 0) / step;
    if (index >= panelCount) {
        if (!loop) {
            // Parks on the first frame of the last panel: with interval 12 and 5 panels, frame 60
            // goes back to 48. Nothing is drawn and currentIndex stays as passed in.
            s.frame = (panelCount - 1) * step;
            s.stop = true;
            return s;
        }
        // Looping restarts at frame 0 whatever the overshoot, while durationsPlaybackStep carries
        // the overshoot into the next round.
        s.frame = 0;
        index = 0;
    }
    if (index != currentIndex) {
        s.currentIndex = index;
        s.drawIndex = index;
    }
    return s;
}

bool playbackStepRedraws(const PlaybackStep& step, int frame, int currentIndex, int drawn) {
    // frame and currentIndex are the values from before the step. With nothing drawn yet for the
    // playback, the view has to redraw.
    if (step.stop || step.frame != frame || step.currentIndex != currentIndex || drawn < 0) return true;
    // durationsPlaybackStep names a panel to draw even when the panel has not changed, so this
    // comparison is what spares the repeated drawing.
    return step.drawIndex >= 0 && step.drawIndex != drawn;
}

PlaybackStep durationsPlaybackStep(int frame, const std::deque<int>& ends, int currentIndex) {
    PlaybackStep s;
    s.frame = frame;
    s.currentIndex = currentIndex;
    // A last end below 1 would make the remainder below divide by zero.
    if (ends.empty() || ends.back() < 1) {
        s.stop = true;
        return s;
    }
    const int count = int(ends.size());
    // With ends 10, 25 and 30, frame 32 wraps to 2. Clearing the local currentIndex as well sends
    // the wrapped frame into the full search, which finds panel 0.
    if (frame >= ends.back()) {
        frame %= ends.back();
        s.frame = frame;
        s.currentIndex = currentIndex = -1;
    }
    // Panel n covers start(n) up to but not including its end, so with ends 10 and 25 panel 1
    // holds frames 10 to 24.
    auto start = [&](int n) { return n == 0 ? 0 : ends[size_t(n - 1)]; };
    if (currentIndex < 0 || currentIndex >= count) {
        // A panel of zero length has equal start and end, matches no frame and is passed over.
        for (int n = 0; n < count; ++n)
            if (frame >= start(n) && frame < ends[size_t(n)]) {
                s.currentIndex = s.drawIndex = n;
                return s;
            }
        s.currentIndex = -1;
        return s;
    }
    if (frame >= start(currentIndex) && frame < ends[size_t(currentIndex)]) {
        s.drawIndex = currentIndex;
        return s;
    }
    // The frame lies before the shown panel. This step draws nothing, and the -1 makes the
    // following step search from the first panel.
    if (frame < start(currentIndex)) {
        s.currentIndex = -1;
        return s;
    }
    // Past the shown panel's end: advance to the panel holding the frame,
    // and draw it now rather than a frame late.
    int n = currentIndex;
    while (n + 1 < count && frame >= ends[size_t(n)]) ++n;
    s.currentIndex = n;
    if (frame >= start(n) && frame < ends[size_t(n)]) s.drawIndex = n;
    return s;
}

PinchResult pinch(float startRotation, float rotation, float zoom, float scaleFactor, float angleDegrees) {
    PinchResult r;
    r.rotation = rotation;
    r.zoom = zoom;
    // A gesture update either rotates or zooms, never both. The rotation is absolute from
    // startRotation and is not wrapped to one turn, while the zoom multiplies the value passed in.
    if (std::fabs(angleDegrees) >= 3.0f) {
        r.rotation = float(angleDegrees * 3.1415926535898 / 180.0) + startRotation;
        r.rotated = true;
    } else {
        r.zoom = std::clamp(scaleFactor * zoom, 0.01f, 8.0f);
    }
    return r;
}

bool isDroppableImageExtension(const std::string& extension) {
    static const char* const accepted[] = {"psd", "png",  "tga", "jpg", "jpeg", "exr",
                                           "tif", "tiff", "bmp", "dds", "webp"};
    // The match is exact, so "PNG" is refused unless the caller lowers it first.
    for (const char* a : accepted)
        if (extension == a) return true;
    return false;
}

std::array<std::string, 3> frameTimeLines(double seconds, const std::deque<double>& previous) {
    // The small floor keeps the mean and slowest lines from dividing by zero; without history both
    // read 10000 frames per second and 0 ms.
    double sum = 0, slowest = 0.0001;
    for (double d : previous) {
        sum += d;
        slowest = std::max(slowest, d);
    }
    // Averages times, not rates: frames of 10 ms and 30 ms give 20 ms, shown as 50 per second.
    const double mean = previous.empty() || sum <= 0 ? 0.0001 : sum / double(previous.size());
    auto line = [](const char* label, double d) {
        char text[64];
        std::snprintf(text, sizeof text, "%s%4d (%3d ms)", label, int(std::lround(1.0 / d)),
                      int(std::lround(1000.0 * d)));
        return std::string(text);
    };
    return {line("FPS:   ", seconds), line("AFPS:  ", mean), line("MFPS:  ", slowest)};
}

Box coveredPixels(float x0, float y0, float x1, float y1, int viewWidth, int viewHeight) {
    // Rejected before any conversion, because casting NaN to int is undefined.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return Box();
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    // A pixel's centre at p + 0.5 lies half a pixel inside when p >= edge
    // and p + 1 <= far edge.
    auto first = [](float edge, int limit) { return int(std::clamp(std::ceil(double(edge)), 0.0, double(limit))); };
    // Limits are applied in double before the cast, so huge coordinates cannot overflow int. An
    // edge pair of 10.3 and 20.6 gives 11 and 20, which covers pixels 11 to 19.
    auto end = [](float edge, int limit) { return int(std::clamp(std::floor(double(edge)), 0.0, double(limit))); };
    const int left = first(x0, viewWidth), right = end(x1, viewWidth);
    const int top = first(y0, viewHeight), bottom = end(y1, viewHeight);
    if (right <= left || bottom <= top) return Box();
    return Box{left, top, right - left, bottom - top};
}

std::vector<Box> viewOutside(const Box& inner, int viewWidth, int viewHeight) {
    std::vector<Box> bands;
    if (viewWidth <= 0 || viewHeight <= 0) return bands;
    if (inner.empty()) return {Box{0, 0, viewWidth, viewHeight}};
    // Using top as the lower limit for bottom, and left for right, keeps the bands from having
    // negative sides when inner lies outside the view.
    const int top = std::clamp(inner.y, 0, viewHeight), bottom = std::clamp(inner.y + inner.height, top, viewHeight);
    const int left = std::clamp(inner.x, 0, viewWidth), right = std::clamp(inner.x + inner.width, left, viewWidth);
    // The bands do not overlap. For a 100 x 80 view and an inner box of 50 x 40 at (20, 10), they
    // cover 1000, 3000, 800 and 1200 pixels, which is the view less the 2000 inside.
    const Box parts[] = {{0, 0, viewWidth, top},
                         {0, bottom, viewWidth, viewHeight - bottom},
                         {0, top, left, bottom - top},
                         {right, top, viewWidth - right, bottom - top}};
    for (const Box& b : parts)
        if (!b.empty()) bands.push_back(b);
    return bands;
}

} // namespace CanvasViewRules
