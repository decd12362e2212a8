#pragma once
#include "G3D/Color3.h"
#include "TransformManipulatorRules.h"
#include <array>
#include <memory>

class StageEntryCamera;
namespace G3D {
class RenderDevice;
class Shader;
} // namespace G3D

// The on-screen gizmo with which the stage tools move, turn and scale the
// selection. It keeps its own frame, which a drag changes; the stage views
// turn that frame into the entries' transforms. Its geometry, hit test and
// drag are TransformManipulatorRules::Manipulator's; this adds the view
// taken from the render device and the drawing.
class TransformManipulator {
public:
    TransformManipulator() = default;

    void setFrame(const G3D::CoordinateFrame& f) { m.setFrame(f); }
    void updateFrame(const G3D::CoordinateFrame& f) { m.updateFrame(f); }
    G3D::CoordinateFrame currentFrame() const { return m.currentFrame(); }
    G3D::CoordinateFrame manipulatorFrame() const { return m.manipulatorFrame(); }
    G3D::CoordinateFrame controlFrame() const { return m.manipulatorFrame(); }
    G3D::CoordinateFrame initialFrame() const { return m.initialFrame(); }
    void setActive(bool on) { m.setActive(on); }
    bool active() const { return m.isActive; }
    void setTranslateMode(bool on) { m.translateOn = on; }
    void setRotateMode(bool on) { m.rotateOn = on; }
    void setScaleMode(bool on) { m.scaleOn = on; }
    bool translateMode() const { return m.translateOn; }
    bool rotateMode() const { return m.rotateOn; }
    bool scaleMode() const { return m.scaleOn; }
    bool dragging() const { return m.dragging; }
    int hoverHandle() const { return m.hoverHandle; }

    // Refreshes the screen state through the device's current camera;
    // with `render` also draws. Nothing when inactive.
    void draw(G3D::RenderDevice* rd, const std::shared_ptr<StageEntryCamera>& camera, float gamma, float pixelScale,
              bool render);
    bool hitTest(const std::shared_ptr<StageEntryCamera>& camera, int x, int y, float pixelScale);
    bool mousePressEvent(const std::shared_ptr<StageEntryCamera>& camera, int x, int y, float pixelScale);
    bool mouseReleaseEvent(const std::shared_ptr<StageEntryCamera>& camera, int x, int y);

    // The view of the last draw.
    const TransformManipulatorRules::View& view() const { return m_view; }
    TransformManipulatorRules::Manipulator& rules() { return m; }

    // The handles' colours for a gamma, hover and drag applied (alpha 1).
    static std::array<G3D::Color3, TransformManipulatorRules::HandleCount>
    colors(const TransformManipulatorRules::Manipulator& m, float gamma);
    // How much of a hidden part shows.
    static constexpr float hiddenAlpha = 0.75f;

private:
    void render(G3D::RenderDevice* rd, float gamma, float pixelScale);
    void drawHandleLines(G3D::RenderDevice* rd, int handle, const G3D::Color3& color);

    TransformManipulatorRules::Manipulator m;
    TransformManipulatorRules::View m_view;
    std::shared_ptr<G3D::Shader> m_unlitShader;
};

// The view of a render device with a stage camera applied.
TransformManipulatorRules::View manipulatorView(G3D::RenderDevice* rd, const StageEntryCamera& camera);
