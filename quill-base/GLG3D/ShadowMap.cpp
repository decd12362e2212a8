#include "GLG3D/ShadowMap.h"
#include "GLG3D/Args.h"
#include "GLG3D/Framebuffer.h"
#include "GLG3D/Light.h"
#include "GLG3D/RenderDevice.h"
#include "GLG3D/Surface.h"
#include <algorithm>
#include <cmath>

namespace G3D {

std::shared_ptr<ShadowMap> ShadowMap::create(const std::string& name, int width, int height, const Settings& settings) {
    std::shared_ptr<ShadowMap> s(new ShadowMap());
    s->m_name = name;
    s->m_settings = settings;
    s->m_depthTexture = Texture::createEmpty(name + "_depth", width, height, ImageFormat::DEPTH32F(), Texture::DIM_2D,
                                             Texture::Settings::buffer());
    return s;
}

std::shared_ptr<ShadowMap> ShadowMap::create(const std::string& name, int width, int height) {
    return create(name, width, height, Settings());
}

bool ShadowMap::computeMatrices(const Light& light, const AABox& sceneBounds, CoordinateFrame& lightFrame,
                                Matrix4& lightProjection) {
    if (light.type == Light::OMNI) return false;
    const bool bounded = !sceneBounds.isEmpty() && sceneBounds.isFinite();
    if (light.type == Light::SPOT) {
        lightFrame = CoordinateFrame(light.frame().rotation, light.frame().translation);
        float nearZ = std::max(0.01f, -light.nearPlaneZLimit);
        float farZ = std::max(nearZ * 2.0f, -light.farPlaneZLimit);
        if (bounded) {
            // Depth precision goes where the scene is.
            float furthest = 0.0f;
            for (int i = 0; i < 8; ++i)
                furthest = std::max(furthest, (sceneBounds.corner(i) - lightFrame.translation).length());
            farZ = std::clamp(furthest * 1.01f, nearZ * 2.0f, farZ);
        }
        const float halfAngle = std::clamp(light.spotHalfAngle, 0.01f, 1.48f);
        const float t = std::tan(halfAngle) * nearZ;
        lightProjection = Matrix4::perspectiveProjection(-t, t, -t, t, nearZ, farZ, 1.0f);
        return true;
    }
    // Directional: looking along the light's -z from beyond the scene.
    const Vector3 centre = bounded ? sceneBounds.center() : light.frame().translation;
    lightFrame = CoordinateFrame(light.frame().rotation, centre);
    AABox local;
    if (bounded) {
        const CoordinateFrame toLight = lightFrame.inverse();
        for (int i = 0; i < 8; ++i) local.merge(toLight.pointToWorldSpace(sceneBounds.corner(i)));
    } else {
        local = AABox(Vector3(-10, -10, -10), Vector3(10, 10, 10));
    }
    const float margin = 0.01f * std::max(1.0f, local.extent().length());
    lightProjection =
        Matrix4::orthogonalProjection(local.low().x - margin, local.high().x + margin, local.low().y - margin,
                                      local.high().y + margin, -local.high().z - margin, -local.low().z + margin, 1.0f);
    return true;
}

void ShadowMap::updateDepth(RenderDevice* rd, const CoordinateFrame& lightFrame, const Matrix4& lightProjection,
                            const Array<std::shared_ptr<Surface>>& surfaces) {
    m_lightMVP = lightProjection * lightFrame.toMatrix4().inverse();
    if (!rd) return;
    if (!m_framebuffer) {
        m_framebuffer = Framebuffer::create(m_name + "_framebuffer");
        m_framebuffer->set(Framebuffer::DEPTH, m_depthTexture);
    }
    rd->pushState(m_framebuffer);
    rd->setDepthClearValue(1.0f);
    rd->clear(false, true, false);
    rd->setDepthTest(RenderDevice::DEPTH_LESS);
    rd->setProjectionMatrix(lightProjection);
    rd->setCameraToWorldMatrix(lightFrame);
    // Both sides: a surface open to the light still casts.
    Surface::renderDepthOnly(rd, surfaces, RenderDevice::CULL_NONE);
    rd->popState();
}

Matrix4 ShadowMap::biasedLightMVP() const {
    static const Matrix4 bias(0.5f, 0, 0, 0.5f, 0, 0.5f, 0, 0.5f, 0, 0, 0.5f, 0.5f, 0, 0, 0, 1);
    return bias * m_lightMVP;
}

void ShadowMap::setShaderArgs(Args& args, const std::string& prefix) const {
    args.setUniform(prefix + "shadowMap_buffer", m_depthTexture, true);
    args.setUniform(prefix + "shadowMap_MVP", biasedLightMVP(), true);
    args.setUniform(prefix + "shadowMap_bias", m_settings.bias * 0.002f, true);
}

} // namespace G3D
