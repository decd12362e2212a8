#pragma once
#include "G3D/Rect2D.h"
#include "G3D/Vector2.h"
#include "GLG3D/LocalLightingEnvironment.h"
#include "GLG3D/glg3dExport.h"
#include <memory>
#include <string>

namespace G3D {

class Args;
class Camera;
class Framebuffer;
class RenderDevice;
class Texture;

// Screen-space ambient occlusion: from the depth buffer (and, when given,
// a normal buffer) of the view the device's projection matrix draws,
// samples a disc of points within `radius` around each pixel and darkens
// by how much they lie above its surface:
//   A = max(0, 1 - intensity / radius^6 * 5 / N * sum(max(r^2 - |v|^2, 0)^3 * max((v.n - bias) / (|v|^2 + e), 0)))
// The result is one channel, 1 where nothing occludes. Switched off, or at
// intensity 0, it is 1 everywhere: shading by it changes nothing.
class GLG3D_API AmbientOcclusion {
public:
    static constexpr int numSamples = 16;

    static std::shared_ptr<AmbientOcclusion> create(const std::string& name = "AmbientOcclusion");

    // The guard band and peeled depth of the engine's call are not used.
    // Only pixels inside `region` (from the top left, y down) are worked
    // out; the rest stay 1. At half resolution the occlusion is worked out
    // for every other pixel of every other row (those exactly as at full
    // resolution) and the rest take it from their nearest such pixels,
    // weighted by how close their depths are, so it does not bleed across
    // depth edges.
    void update(RenderDevice* rd, const LocalLightingEnvironment::AmbientOcclusionSettings& settings,
                const Camera& camera, const std::shared_ptr<Texture>& depthTexture,
                const std::shared_ptr<Texture>& peeledDepthTexture = nullptr,
                const std::shared_ptr<Texture>& normalTexture = nullptr,
                const Vector2& normalReadScaleBias = Vector2(2, -1), const Vector2& guardBand = Vector2(0, 0),
                const Rect2D& region = Rect2D::inf());

    // Off by default: every pixel is sampled. On, a quarter of the samples,
    // for a term that stays close to the full one.
    void setHalfResolution(bool on) { m_halfResolution = on; }

    const std::string& name() const { return m_name; }
    // The occlusion of the last update, same size as its depth buffer.
    const std::shared_ptr<Texture>& texture() const { return m_texture; }
    // False when the last update computed nothing (all 1).
    bool active() const { return m_active; }
    // "<prefix>buffer" and the macro "<prefix>notNull".
    void setShaderArgs(Args& args, const std::string& prefix = "ambientOcclusion_") const;

private:
    AmbientOcclusion() = default;

    std::string m_name;
    std::shared_ptr<Texture> m_texture;
    std::shared_ptr<Framebuffer> m_framebuffer;
    // Every other pixel of every other row, before the upsample.
    std::shared_ptr<Texture> m_halfTexture;
    std::shared_ptr<Texture> m_halfDepth;
    std::shared_ptr<Framebuffer> m_halfFramebuffer;
    bool m_active = false;
    bool m_halfResolution = false;
};

} // namespace G3D
