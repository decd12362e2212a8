#pragma once
#include <QRect>
#include <array>
#include <cstdint>
#include <vector>

// The stage view's pure rules: where the panes and their bars go in each
// layout, which pane stays active, render sizes under pixel doubling, the
// wheel amount, the axis locks of the navigation modes and the stage
// layer's render size and edge smoothing.
namespace StageViewRules {

enum LayoutMode : int { Single = 0, Vertical = 1, Horizontal = 2, Quad = 3 };

// Toolbars are this high; the panes start right under them.
constexpr int toolbarHeight = 32;

struct Layout {
    // Per pane: toolbar and pane rectangles; empty (null) rectangles for hidden panes.
    std::array<QRect, 4> toolbars;
    std::array<QRect, 4> panes;
    std::array<bool, 4> visible{};
    QRect verticalSeparator, horizontalSeparator;
    bool verticalSeparatorVisible = false, horizontalSeparatorVisible = false;
};

// The panes of `mode` in a widget of width x height.
Layout layout(int mode, int width, int height);
// The two-pixel bar under the active pane's toolbar; null when hidden.
QRect activeIndicator(int mode, int activeView, int width, int height);
// The active pane after switching to `mode`.
int activeViewAfterLayoutChange(int mode, int activeView);

// Render pixels of a side of `logical` pixels: truncated, halved when doubling.
int renderSize(int logical, double devicePixelRatio, bool pixelDoubling);
// The side of a doubled pane's intermediate texture: rounded up to a multiple of 4.
int paddedSize(int renderSide);
// A pointer position in render pixels.
double renderPosition(double devicePosition, bool pixelDoubling);

// The wheel's zoom amount: half the pixel delta when there is one, else 8/10
// of the angle delta, else 0.
double wheelAmount(int pixelDeltaY, int angleDeltaY, bool hasPixelDelta, bool hasAngleDelta);

// The pointer step of navigation mode `mode` (look 5 and 6, move-only-x 7,
// move-only-y 8 lock an axis) from the previous to the current position.
struct Step {
    double dx = 0, dy = 0;
};
Step navigationStep(int mode, double x0, double y0, double x1, double y1);
// Modes that move the camera parallel to the view.
inline bool isMoveMode(int mode) { return mode == 1 || mode == 7 || mode == 8; }

// The navigation mode a press with these modifiers and buttons starts
// anywhere in a pane (0: none), by the stage preference `cameraHotkeysMode`.
int hotkeyNavigationMode(int hotkeysMode, bool alt, bool shift, bool control, bool meta, bool left, bool middle,
                         bool right);

// The arrow-key nudge of the move tool: the unit offset an arrow key gives
// in nudge mode `mode` (0 XY, 1 XZ, 2 YZ); false for another key or mode.
enum class NudgeKey { Up, Down, Left, Right, Other };
struct Offset {
    float x = 0, y = 0, z = 0;
};
bool nudgeOffset(NudgeKey key, int mode, Offset& offset);

// A stage-layer render side: raised to the next multiple of 4.
int raiseToMultipleOf4(int side);

// The layer's alpha from the read-back coverage (one byte a pixel, rows
// from the top, width x height, `stride` bytes a row): (4C + L + R + U + D) / 8,
// an edge pixel standing in for its missing neighbours.
void smoothCoverage(const std::uint8_t* coverage, int stride, int width, int height, std::uint8_t* alpha,
                    int alphaStride, int alphaStep);

} // namespace StageViewRules
