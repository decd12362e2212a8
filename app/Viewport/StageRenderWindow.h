#pragma once
#include "G3D/Rect2D.h"
#include "G3D/Vector2.h"
#include <memory>

class DrawGL2FastLine;
class StageEntryCamera;
namespace G3D {
class RenderDevice;
class Texture;
} // namespace G3D

// What the stage renderer reads of the stage GL window it is drawing: the
// stage views' windows implement it and point the renderer at themselves
// before each frame. Positions and sizes are render pixels (halved under
// pixel doubling), from the top left.
class StageRenderWindow {
public:
    virtual ~StageRenderWindow() = default;

    // The device pixel ratio of the window's screen; 1 without a screen.
    virtual float screenDevicePixelRatio() const = 0;
    // The window's own framebuffer, drawn into under pixel doubling; 0 for none.
    virtual unsigned ownFramebuffer() const { return 0; }
    // Where the film exposes under pixel doubling (sides multiples of 4); null for none.
    virtual std::shared_ptr<G3D::Texture> pixelDoublingTexture() const { return nullptr; }

    // 1 while a rubber band is dragged, with the press and current pointer positions.
    virtual int selectionDragState() const { return 0; }
    virtual G3D::Vector2 pressMousePos() const { return G3D::Vector2(0, 0); }
    virtual G3D::Vector2 currentMousePos() const { return G3D::Vector2(0, 0); }

    // A drop is hovering over the view; the rectangle to light (none: the whole view).
    virtual bool dropHighlight() const { return false; }
    virtual bool hasHighlightRect() const { return false; }
    virtual G3D::Rect2D highlightRect() const { return G3D::Rect2D(); }

    // The views' transform manipulator over the selection, drawn with the
    // camera applied (in High Quality mode over the scene's depth).
    virtual void drawTransformManipulator(G3D::RenderDevice* /*rd*/,
                                          const std::shared_ptr<StageEntryCamera>& /*camera*/, float /*gamma*/,
                                          float /*pixelScale*/) {}
    // The magic-transform tool holds a picked surface point, and draws its axis line.
    virtual bool magicTransformPicked() const { return false; }
    virtual void drawMagicTransformPreviewLine(G3D::RenderDevice* /*rd*/,
                                               const std::shared_ptr<StageEntryCamera>& /*camera*/,
                                               DrawGL2FastLine& /*line*/, float /*pixelScale*/) {}
};
