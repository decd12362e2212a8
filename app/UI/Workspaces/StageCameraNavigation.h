#pragma once
#include "G3D/AABox.h"
#include "G3D/Matrix3.h"
#include "G3D/Vector3.h"
#include <optional>

class StageEntryCamera;

// The camera moves of the stage panes, on the camera entry itself: wheel
// zoom, one step of a pointer-drag navigation, the framing moves and Reset
// View. Sizes are the pane's render pixels. The panes decide what becomes
// an undo step; these only move the camera.
namespace StageCameraNavigation {

// An orthographic view is never narrower than this.
constexpr float minimumOrthographicWidth = 1e-3f;

// A positive amount widens an orthographic view and moves a perspective
// camera forward.
void wheelZoom(StageEntryCamera& camera, double amount, int viewportWidth, int viewportHeight);

// One step of navigation mode `mode` by the pointer motion (dx, dy) with
// the speed multiplier `m`; false when the mode does nothing to this camera.
bool navigate(StageEntryCamera& camera, int mode, double dx, double dy, double m, int viewportWidth,
              int viewportHeight);

// Where a move puts a camera: look-at point, translation and rotation, and
// whether the camera then turns to the point (keeping its roll or not).
struct Placement {
    G3D::Vector3 lookAt;
    G3D::Vector3 translation;
    G3D::Matrix3 rotation;
    bool aim = false;
    bool keepRoll = true;
};
void apply(StageEntryCamera& camera, const Placement& placement);

enum FitType : int { LookAt = 0, Frame = 1, Fit = 2 };

// Frame (turn to the box and step back to see it) or Fit (keep the view
// direction and slide to see it). For a perspective camera the result is a
// placement to apply (through a command for the panel camera); an
// orthographic camera or a box without volume is moved at once and gives
// nothing. Nothing happens for an empty box.
std::optional<Placement> frameBox(StageEntryCamera& camera, const G3D::AABox& box, bool fit);

// Reset View, back to where a new stage puts the camera: the orthographic
// cameras by `which` (2 left, 3 top, 4 front)
// move at once; a perspective camera gets a placement to apply.
std::optional<Placement> resetView(StageEntryCamera& camera, int which, float positionOffset);

} // namespace StageCameraNavigation
