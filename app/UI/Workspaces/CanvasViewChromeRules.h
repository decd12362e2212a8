#pragma once
#include "G3D/Vector2.h"
#include <QRect>
#include <string>

// The arithmetic of the canvas view's chrome (toolbar, scroll bars, mini
// map, view modes), apart from widgets so tables can check it.
namespace CanvasViewChromeRules {

// ---- View modes

enum CanvasViewMode : int { Default = 0, Split = 1, Animate = 2, Playback = 3, Paint = 4 };

// "Default", "Split", "Animate", "Playback", "Paint"; empty outside 0-4.
std::string modeSettingsText(int mode);
// The mode of a stored text (exact, case-sensitive); -1 for any other text.
int modeFromSettingsText(const std::string& text);
// What a layout without a stored mode starts in.
std::string defaultModeSettingsText(const std::string& layout);
// The GL view's split mode for a view mode: 0 playback, 3 a 3 x 3 grid, 1 one panel.
int splitModeForViewMode(int mode);

// ---- Toolbar

// Which control groups the toolbar shows in a view mode.
struct ToolbarGroups {
    bool mode = true, onionSkin = true, lightBox = true, grids = true, mask = true, overlays = true;
};
ToolbarGroups toolbarGroups(int mode);

// What the toolbar's width leaves room for. In the paint-only product the
// labels keep what they show (labelsSet false) and the spacing changes.
struct ToolbarWidthLayout {
    bool rotateSlider = false;
    bool zoomSlider = false;
    bool rotateSpinBox = false;
    bool labels = false;
    bool labelsSet = true;
    // Layout spacing, or -1 to leave it.
    int spacing = -1;
};
ToolbarWidthLayout toolbarWidthLayout(int width, bool paintOnly);

// The zoom slider's curve (positions 1 to 100): exponential, truncated to
// whole percents, in single precision as the slider always gave it.
float zoomFromSliderPosition(int position);
// The slider position that shows a zoom, held within 1 to 100. Computed in
// double: single precision puts 700% at 100 instead of 99.
int zoomSliderPosition(float zoom);

// pi and pi/8 as the view stores rotations.
constexpr float pi = 3.1415927f;
constexpr float rotateStepAngle = 0.3926991f;
// One press of the rotate buttons: 22.5 degrees, held within -pi to pi.
float rotateStep(float rotation, bool plus);
// Whole degrees of the slider to radians (single precision).
float rotationFromSliderPosition(int degrees);
// Spin box degrees to radians, computed in double and stored as single.
float rotationFromDegrees(double degrees);
// Radians to degrees as the controls show them (single precision).
float degreesFromRotation(float rotation);
// The pan offset turned with the view by `angle` radians.
G3D::Vector2 rotatePan(const G3D::Vector2& pan, float angle);

// ---- Scroll bars

struct ScrollBarState {
    int minimum = 0, maximum = 0, pageStep = 0, position = 0;
    bool operator==(const ScrollBarState&) const = default;
};
// One axis of the single view: the rotated canvas's size on that axis in
// canvas pixels, the visible part of it (window pixels / zoom), the pan
// along it; exterior scrolling lets the view pass the canvas edges.
ScrollBarState singleViewScrollBar(double axisSize, double visibleSize, double pan, bool exteriorScroll);
// The pan a scroll-bar position gives: the inverse of the position above.
double panFromScrollBar(int value, double axisSize, double windowPixels, double zoom, bool exteriorScroll);
// The split view's vertical bar: the first panel shown, up to the last
// position that still fills the grid (0 when the project is smaller).
ScrollBarState splitViewScrollBar(int firstShown, int panelCount, int gridCells);

// ---- Layout of the canvas view

// Width of the mini map: small 50, medium 70, large 100, anything else 70.
int miniMapWidth(int size);

// Geometry of the canvas view's children for its size; the horizontal bar
// of the split view is left as it was (horizontalSet false).
struct CanvasViewLayout {
    QRect toolbar, container, verticalScrollBar, horizontalScrollBar, cornerLabel, miniMap;
    bool verticalVisible = false, horizontalVisible = false, horizontalSet = true;
    bool cornerVisible = false, miniMapVisible = false;
};
// miniMapMode: 0 hidden, 1 left, 2 right.
CanvasViewLayout canvasViewLayout(int width, int height, bool splitView, bool showScroll, int miniMapMode,
                                  int miniMapSize);

// ---- Mini map

// The pointer's place in the automatic-scroll bands at the ends of the map
// while dragging outside the view window: inBand when it is in one; step
// the signed speed (negative scrolls towards the first panel). Bands under
// ten pixels never scroll: the speed would divide by zero.
struct MiniMapScroll {
    bool inBand = false;
    int step = 0;
    int band = 0;
};
MiniMapScroll miniMapAutoScroll(int y, int height, int viewWindowSize);
// Milliseconds between automatic steps of a speed; 0 for none.
int miniMapScrollInterval(int step);
// The first panel shown after a click on a panel: the clicked one as near
// the centre of the grid as the start of the project allows.
int miniMapClickStart(int panelIndex, int gridCells);
// A wheel's delta: the pixel delta when there is one, else the angle delta
// times 20.
int miniMapWheelDelta(int pixelDeltaX, int pixelDeltaY, int angleDeltaY);
// The first-shown change of a wheel delta: down (0 or less) moves on.
int miniMapWheelStep(int delta);

} // namespace CanvasViewChromeRules
