#pragma once
#include "G3D/AABox.h"
#include "G3D/Array.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/Matrix4.h"
#include "GLG3D/Projection.h"
#include "GLG3D/Texture.h"
#include "GLG3D/glg3dExport.h"
#include <memory>
#include <string>

namespace G3D {

class Args;
class Framebuffer;
class Light;
class RenderDevice;
class Surface;

// A light's depth map. Its depth texture is sized at once and made in GL by
// the renderer, so lights with shadows can be built on worker threads.
class GLG3D_API ShadowMap {
public:
    class GLG3D_API Settings {
    public:
        float bias = 0.5f;
        bool varianceShadows = false;
    };

    static std::shared_ptr<ShadowMap> create(const std::string& name, int width, int height, const Settings& settings);
    static std::shared_ptr<ShadowMap> create(const std::string& name, int width, int height);

    const std::string& name() const { return m_name; }
    int width() const { return m_depthTexture->width(); }
    int height() const { return m_depthTexture->height(); }
    void resize(int width, int height) { m_depthTexture->resize(width, height); }
    const std::shared_ptr<Texture>& depthTexture() const { return m_depthTexture; }
    Projection& projection() { return m_projection; }
    const Projection& projection() const { return m_projection; }
    const Settings& settings() const { return m_settings; }

    // Where a spot or directional light sees `sceneBounds` from: its frame
    // (looking down -z) and projection. A spot light's frustum is its cone
    // between its clip planes, cut to the scene; a directional light's an
    // orthographic box around the scene. False for a point light.
    static bool computeMatrices(const Light& light, const AABox& sceneBounds, CoordinateFrame& lightFrame,
                                Matrix4& lightProjection);
    // Draws the surfaces' depth as the light sees them (render thread).
    void updateDepth(RenderDevice* rd, const CoordinateFrame& lightFrame, const Matrix4& lightProjection,
                     const Array<std::shared_ptr<Surface>>& surfaces);
    // World space to the light's clip space, as of the last updateDepth.
    const Matrix4& lightMVP() const { return m_lightMVP; }
    // World space to the depth map's texture space (0..1 in x, y and depth).
    Matrix4 biasedLightMVP() const;
    // "<prefix>shadowMap_buffer" (raw depth), "<prefix>shadowMap_MVP" (the
    // biased matrix) and "<prefix>shadowMap_bias" (depth offset against acne).
    void setShaderArgs(Args& args, const std::string& prefix = "") const;

private:
    ShadowMap() = default;

    std::shared_ptr<Framebuffer> m_framebuffer;
    Matrix4 m_lightMVP;

    std::string m_name;
    std::shared_ptr<Texture> m_depthTexture;
    Projection m_projection;
    Settings m_settings;
};

} // namespace G3D
