#pragma once
#include "G3D/Color3.h"
#include "G3D/Rect2D.h"
#include "G3D/Vector2.h"
#include <map>
#include <optional>
#include <string>
#include <vector>

// The arithmetic of the canvas view's pointer handlers: zoom, pan and
// rotation of the view, the wheel, the eyedropper, split-view cells and the
// selection tools' thresholds and options. Plain functions, no widgets.
namespace CanvasPointerRules {

// The zoom range the pointer tools and the wheel keep to.
constexpr float minPointerZoom = 0.04f;
constexpr float maxPointerZoom = 16.0f;
float clampPointerZoom(float zoom);

// Zoom tool: 1000 device pixels to the right double the zoom of the press.
float zoomToolZoom(float zoomAtPress, float dx);

// Hand tool, pan mode: the pan that keeps the pressed canvas point under
// the pointer.
G3D::Vector2 handPan(const G3D::Vector2& panAtPress, const G3D::Vector2& press, const G3D::Vector2& current,
                     float zoom);

// Hand tool, rotate mode: the view turns by the signed angle the pointer
// swept around the centre, and the pan turns the other way so that the
// canvas turns about the view centre.
struct ViewRotation {
    float rotation = 0;
    G3D::Vector2 pan;
    bool changed = false;
};
ViewRotation handRotate(float rotation, const G3D::Vector2& pan, const G3D::Vector2& centre,
                        const G3D::Vector2& previous, const G3D::Vector2& current);

// Wheel: an angle delta in eighths of a degree as pixel steps (one notch of
// 120 gives 160), halves away from zero.
int wheelAngleStep(int angleDelta);
// Wheel zoom for a vertical step (pixels or angle steps).
float wheelZoom(float zoom, float step);
// Panel scroll: the first panel shown after one wheel event.
int panelScrollOffset(int offset, float delta, int panelCount);
// Whether the wheel is left to Qt in single view: either preference off.
bool wheelDisabledInSingleView(int singleMode, int splitMode);

// Eyedropper: the colour (0..255 per channel) picked from a pixel, or none.
// `rgba` is null when there is no pixel; `opacity` weighs the pixel's alpha
// (the layer's opacity, 1 for the composite of the visible layers);
// `background` is the canvas background colour in 0..255.
std::optional<G3D::Color3> eyedropperColour(const unsigned char* rgba, float opacity, bool compositeBackground,
                                            const G3D::Color3& background);

// Split view: the cells (column, row) of an n x n grid over the view whose
// rectangle, edges included, holds the point; row by row.
struct SplitCell {
    int column = 0, row = 0;
    G3D::Rect2D rect;
};
std::vector<SplitCell> splitCellsAt(int divisions, int viewWidth, int viewHeight, const G3D::Vector2& point);
// The panel index a cell shows, from the (clamped) first panel.
int splitCellPanelIndex(int offset, int panelCount, int divisions, int column, int row);
// Whether the point lies in a cell's selection box: a 17 x 17 square
// (device pixels scaled by the screen's ratio) at the cell origin.
bool inSelectionBox(const G3D::Rect2D& cell, const G3D::Vector2& point, float devicePixelRatio);

// Toggling a panel in the panel selection from its check box. Empty
// `selected` means nothing changes (the last selected panel stays).
struct PanelToggle {
    std::vector<std::string> selected;
    std::string current;
};
PanelToggle togglePanelSelection(const std::map<std::string, bool>& selectedMap,
                                 const std::vector<std::string>& selectedInOrder, const std::string& panel,
                                 const std::string& current);

// Selection tools: options handed to the commands for the modifiers held.
int shapeSelectionOption(bool shift, bool alt);
int magicWandOption(bool shift, bool alt);
int opacityFillOption(bool shift, bool alt);
int smartFillOption(bool shift, bool alt);
// A lasso outline big enough to select: three points and 5 view pixels
// (times the pixel ratio) wide or high.
bool lassoSelects(const std::vector<G3D::Vector2>& points, float pixelRatio);
// A rectangle drag rather than a click: more than 5 view pixels.
bool rectangleSelects(const G3D::Vector2& press, const G3D::Vector2& current);
// A drag of the selection rather than a click inside it.
bool selectionDragMoves(float dragLength, const G3D::Vector2& translation);
// Magic wand area: the canvas (mode 0) or the range around the pointer.
G3D::Rect2D magicWandRect(int fillMode, int canvasWidth, int canvasHeight, const G3D::Vector2& pointer, int rangeX,
                          int rangeY);

} // namespace CanvasPointerRules
