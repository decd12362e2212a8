#pragma once
#include <array>
#include <deque>
#include <string>
#include <vector>

// The canvas view's arithmetic, kept apart from GL and Qt so tables can
// check it: which panel playback shows, how the split grid is cut, what a
// pinch does to the view.
namespace CanvasViewRules {

// Grid side of a split mode: 2, 3 or 4; anything else is the single view (1).
int splitDivisions(int splitMode);
// Panes of a split mode: 4, 9 or 16; else 1.
int splitPanelCount(int splitMode);
// The first panel the grid shows: at least 0 and at most the last panel.
int clampSplitOffset(int offset, int panelCount);

// One cell of the split grid, in view pixels from the top left.
struct SplitPane {
    enum class Kind { Panel, Plus, Empty };
    int x = 0, y = 0, width = 0, height = 0;
    int panelIndex = -1;
    Kind kind = Kind::Empty;
};
// The cells of a grid over a pixelWidth x pixelHeight view, row by row:
// panels from `first` on, one plus sign after the last panel, then empty.
std::vector<SplitPane> splitPanes(int splitMode, int pixelWidth, int pixelHeight, int first, int panelCount);

// Size of each split pane's offscreen buffer; 0 x 0 when a pane would be empty.
void splitPaneSize(int splitMode, int pixelWidth, int pixelHeight, int& width, int& height);

// A pane's card as the grid draws it, in view pixels: the cell the card
// fills, one pixel narrower and lower than the pane; the outline's band
// inside its edge (3 pixels for the shown panel, and a pixel of air); the
// picture inside that band, which the pane's buffer holds and the panel is
// fitted into; and the selection box over the cell's top left corner.
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const Box&) const = default;
};
constexpr int splitOutlineBand = 4;
struct SplitCard {
    Box cell, inside, picture, selectionBox;
};
// `ratio` is the screen's pixel ratio the selection box is drawn at.
SplitCard splitCard(const SplitPane& pane, float ratio);
// The picture of each pane of a grid: the size of its buffer.
void splitPictureSize(int splitMode, int pixelWidth, int pixelHeight, int& width, int& height);

// Playback tick for a frame rate, truncated to whole milliseconds.
int playbackInterval(int framesPerSecond);

// One playback frame's choice of panel.
struct PlaybackStep {
    // Panel to draw, -1 for none this frame.
    int drawIndex = -1;
    // What the view keeps as the shown panel.
    int currentIndex = -1;
    // The project's current frame after the step (looping or stopping moves it).
    int frame = 0;
    // Playback ends here.
    bool stop = false;
};
// Fixed interval: every panel shows for `interval` frames. A panel is drawn
// once, when the index changes.
PlaybackStep fixedPlaybackStep(int frame, int interval, int panelCount, bool loop, int currentIndex);
// Panel durations: `ends` holds each panel's cumulative end frame.
PlaybackStep durationsPlaybackStep(int frame, const std::deque<int>& ends, int currentIndex);
// Whether a playback tick changes the picture: a step that keeps the shown
// panel and the frame, and draws nothing or the panel the view last drew for
// the playback (`drawn`, -1 for none), leaves the view as it is.
bool playbackStepRedraws(const PlaybackStep& step, int frame, int currentIndex, int drawn);

// A pinch gesture's effect on the view.
struct PinchResult {
    float rotation = 0;
    float zoom = 1;
    bool rotated = false;
};
// Turns of 3 degrees or more rotate (from the rotation at the start of the
// gesture); smaller ones zoom by the scale factor within [0.01, 8].
PinchResult pinch(float startRotation, float rotation, float zoom, float scaleFactor, float angleDegrees);

// Extensions (lower case, without the dot) of the image files the view
// takes from a drop.
bool isDroppableImageExtension(const std::string& extension);

// The whole pixels of a viewWidth x viewHeight view (from the top left)
// that an upright rectangle (x0, y0)-(x1, y1) in view pixels surely covers:
// those whose centres lie half a pixel or more inside it, within the view.
// Empty when it covers none or its corners are not finite.
Box coveredPixels(float x0, float y0, float x1, float y1, int viewWidth, int viewHeight);
// The view outside `inner`, as up to four bands (above, below, then left
// and right between them); the whole view when `inner` is empty.
std::vector<Box> viewOutside(const Box& inner, int viewWidth, int viewHeight);

// The developer frame-time box's three lines: this frame's rate and time
// from `seconds`, then the mean and the slowest of the previous frames.
std::array<std::string, 3> frameTimeLines(double seconds, const std::deque<double>& previous);

} // namespace CanvasViewRules
