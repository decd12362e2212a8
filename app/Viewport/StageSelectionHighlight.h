#pragma once
#include "G3D/Array.h"
#include "G3D/Color4.h"
#include <map>
#include <memory>
#include <string>

class Stage;
namespace G3D {
class Args;
class RenderDevice;
class Shader;
class Surface;
class UniversalSurface;
} // namespace G3D

// The stage's selection as a set: each selected uuid maps to true, the
// uuids of their descendants (breadth first) to false. A selected entry
// below another selected entry stays true.
void collectSelectionUuids(const Stage& stage, std::map<std::string, bool>& selection);

// Outlines the posed surfaces of the stage's selected entries in
// `selectedColor` and those of their descendants in `descendantColor`,
// over what the frame drew (depth tested, not written), with the flat
// `shader` ("unlitOffset2.*", pulled towards the eye). `renderMode` is the
// engine's (1: wireframe).
void drawSelectionHighlight(G3D::RenderDevice* rd, const Stage& stage,
                            const G3D::Array<std::shared_ptr<G3D::Surface>>& surfaces,
                            const std::shared_ptr<G3D::Shader>& shader, int renderMode,
                            const G3D::Color4& selectedColor, const G3D::Color4& descendantColor, float lineWidth);

// The surface's triangles for a wireframe draw: its edges as lines when it
// has them (the device drawing solid), else its triangles in line mode.
void setWireframeGeometry(G3D::RenderDevice* rd, const G3D::UniversalSurface& surface, G3D::Args& args);
