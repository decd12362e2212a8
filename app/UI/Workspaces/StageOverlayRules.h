#pragma once
#include "StageViewOverlayRules.h"
#include "UI/LayoutAudit.h"
#include <vector>

// The stage panes' overlay column at the right edge: which navigation item
// or transform-overlay part a press falls on, the rollover rectangles, and
// what a release does to a latched navigation mode. All positions are render
// pixels; `s` is the pixel scale and `R` the width of the pane's window.
// Bounds are truncated to whole pixels and tested strictly.
namespace StageOverlayRules {

// The navigation item under a press: 0 none, 1 to 8 a mode, FocalLengthMenu.
constexpr int FocalLengthMenu = -1;
int navigationItem(double x, double y, double R, double s);
// Whether the pointer is over the navigation overlay's rollover rectangle.
bool overNavigationOverlay(double x, double y, double R, double s);

// What a release does with an overlay mode after a pointer travel of `d`.
struct Release {
    bool commit = false;
    bool latched = false;
};
Release overlayRelease(double d, bool latched, bool hotkeyMode);

// The transform overlay part under a press.
struct Part {
    enum Overlay : int { None = 0, Translate = 1, Rotate = 2 };
    int overlay = None;
    int row = -1;      // 0 X, 1 Y, 2 Z
    bool axis = false; // below the row's diagonal: along a world axis
};
Part transformOverlayPart(double x, double y, double R, double s);
// The rollover rectangles of the translate and rotate overlays.
bool overTranslateOverlay(double x, double y, double R, double s);
bool overRotateOverlay(double x, double y, double R, double s);

// The overlay column's parts as a pane of R x H render pixels draws them
// (`column` from StageViewOverlayRules::column), for the layout audit: the
// navigation cells and the transform rows in one group `group`, each inside
// the pane; each glyph inside its cell. In the coordinates `pane` is given in.
std::vector<LayoutAudit::DrawnPart> drawnParts(const StageViewOverlayRules::Column& column, float R, float H,
                                               const QRectF& pane, int group);

} // namespace StageOverlayRules
