#pragma once
#include "DrawGL2FastLine.h"
#include "DrawGL2FastRect2D.h"
#include "G3D/Color4.h"
#include "G3D/Rect2D.h"
#include "G3D/Vector2.h"
#include "QuillAppEnums.h"
#include "QuillAppExport.h"
#include <limits>
#include <memory>

class CanvasGLSettings;
class StageEntryCamera;
namespace G3D {
class RenderDevice;
}

// The 2D overlays of a stage view pane: the canvas pictures over and under
// the stage, the dimmed outside of the panel, the axis tripod, the
// navigation column and the translate and rotate overlays at the right
// edge (in the bands the pane hit-tests, StageViewOverlayRules), and the
// opaque backing of the frame. Each leaves the device as it found it. The
// forms without a device draw on RenderDevice::current().
class QUILLAPP_API DrawGL2StageViewOverlays {
public:
    // Lit while the pointer is over (or drags) the transform overlays; the
    // panes write them.
    bool translateOverlayHighlight = false;
    bool rotateOverlayHighlight = false;

    DrawGL2StageViewOverlays();

    // The canvas picture `texture` (canvasSize pixels) fitted into the view
    // as the panel is, each colour channel raised to `gamma`; `flipY` for a
    // view drawn upside down (the high-quality path).
    void renderTextureOverlay(G3D::RenderDevice* device, CanvasGLSettings& settings, unsigned texture,
                              const G3D::Vector2& canvasSize, float gamma, bool flipY);
    // Everything of the view outside the fitted panel, in `color`.
    void renderOverscanOverlay(G3D::RenderDevice* device, CanvasGLSettings& settings, const G3D::Color4& color,
                               const G3D::Vector2& canvasSize);
    // The world axes as the camera sees them, at the view's bottom left.
    void renderAxisOverlay(G3D::RenderDevice* device, const std::shared_ptr<StageEntryCamera>& camera,
                           float pixelScale);
    void renderAxisOverlay(const std::shared_ptr<StageEntryCamera>& camera, float pixelScale);
    // In the 2D mode the caller pushed over the view. The navigation is
    // drawn down to `clip` (StageViewOverlayRules::navigationClip).
    void renderNavigationOverlay(G3D::RenderDevice* device, float pixelScale,
                                 float clip = std::numeric_limits<float>::infinity());
    void renderNavigationOverlay(float pixelScale, float clip = std::numeric_limits<float>::infinity());
    void renderTranslateOverlay(G3D::RenderDevice* device, float pixelScale);
    void renderTranslateOverlay(float pixelScale);
    void renderRotateOverlay(G3D::RenderDevice* device, float pixelScale);
    void renderRotateOverlay(float pixelScale);
    // Puts `color` under whatever the frame left transparent, so the pane
    // shows opaque whatever the window system does with alpha. The flag
    // (a high-density screen) changes nothing here.
    void renderAlphaBetaOverlay(G3D::RenderDevice* device, const G3D::Color4& color, bool highDensity);
    void renderAlphaBetaOverlay(const G3D::Color4& color, bool highDensity);

    // The navigation item under the pointer (0 none, 1-8 an item, 9 the
    // whole overlay).
    StageNavigationOverlayMode cameraNavOverlayRollover() const { return m_rollover; }
    void setCameraNavOverlayRollover(StageNavigationOverlayMode mode) { m_rollover = mode; }

    // The panel's rectangle fitted into a view, centred.
    static G3D::Rect2D fittedCanvas(const G3D::Vector2& view, const G3D::Vector2& canvasSize);
    void deleteGL();

private:
    void renderTransformOverlay(G3D::RenderDevice* device, int overlay, bool highlight, float s);

    StageNavigationOverlayMode m_rollover = StageNavigationOverlayMode::None;
    DrawGL2FastRect2D m_rect;
    DrawGL2FastLine m_line;
};
