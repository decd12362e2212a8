#pragma once
#include "G3D/Array.h"
#include "G3D/Vector2.h"
#include "G3D/Vector4.h"
#include "StagePickRules.h"
#include <map>
#include <memory>
#include <string>

class Stage;
class StageEntryCamera;
class StageToolsSettings;
namespace G3D {
class Framebuffer;
class RenderDevice;
class Surface;
class Texture;
} // namespace G3D

// The magic-transform tool's geometry: the world position and normal of
// the surface under the pointer, read back from a one-pixel render, the
// target frame derived from them, and the preview that moves the selected
// entries' engine entities to the target without touching the entries.
class MagicTransformUtils {
public:
    MagicTransformUtils() = default;

    // With the stage context current and the device aimed through the
    // camera (its projection is the view's). `pointer` in render pixels
    // from the top left.
    void pickSurface(G3D::RenderDevice* rd, const G3D::Vector2& pointer, Stage* stage,
                     const std::shared_ptr<StageEntryCamera>& camera, const StageToolsSettings& tools);
    // The target from the read-back values and the stage's selection.
    void computeTargetFrame(Stage* stage, const StageToolsSettings& tools);
    // The selected entries' (and their descendants') entities at the target.
    void updatePreview(Stage* stage, const StageToolsSettings& tools) const;
    void clearPick() { m_target.picked = false; }

    bool picked() const { return m_target.picked; }
    const StagePickRules::TargetFrame& target() const { return m_target; }
    const G3D::Vector4& pickedPosition() const { return m_position; }
    const G3D::Vector4& pickedNormal() const { return m_normal; }
    // How many surfaces the last pick drew.
    int candidateCount() const { return int(m_candidates.size()); }

private:
    std::shared_ptr<G3D::Texture> m_color, m_depth;
    std::shared_ptr<G3D::Framebuffer> m_target1x1;
    G3D::Array<std::shared_ptr<G3D::Surface>> m_candidates;
    G3D::Vector4 m_position, m_normal;
    StagePickRules::TargetFrame m_target;
};
