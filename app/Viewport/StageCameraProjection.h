#pragma once
#include <memory>

class StageEntryCamera;
namespace G3D {
class RenderDevice;
}

// Loads the device's projection and camera-to-world transform as the
// stage camera sees the panel: writes the clip planes (and, for a
// perspective camera, the field of view that fits the panel of
// `panelWidth` x `panelHeight` into the device) into the camera's engine
// camera. `flipY` mirrors the picture vertically (the camera's up axis
// negated); the projection stays the same.
void applyStageCamera(G3D::RenderDevice* rd, std::shared_ptr<StageEntryCamera> camera, int panelWidth, int panelHeight,
                      bool flipY);
