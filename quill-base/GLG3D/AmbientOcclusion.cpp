#include "GLG3D/AmbientOcclusion.h"
#include "GLG3D/Args.h"
#include "GLG3D/Framebuffer.h"
#include "GLG3D/RenderDevice.h"
#include "GLG3D/Shader.h"
#include "GLG3D/Texture.h"
#include <cmath>

namespace G3D {

std::shared_ptr<AmbientOcclusion> AmbientOcclusion::create(const std::string& name) {
    std::shared_ptr<AmbientOcclusion> a(new AmbientOcclusion());
    a->m_name = name;
    return a;
}

void AmbientOcclusion::update(RenderDevice* rd, const LocalLightingEnvironment::AmbientOcclusionSettings& settings,
                              const Camera&, const std::shared_ptr<Texture>& depthTexture,
                              const std::shared_ptr<Texture>&, const std::shared_ptr<Texture>& normalTexture,
                              const Vector2& normalReadScaleBias, const Vector2&, const Rect2D& region) {
    if (!rd || !depthTexture) return;
    const int w = depthTexture->width(), h = depthTexture->height();
    if (!m_texture) {
        m_texture =
            Texture::createEmpty(m_name, w, h, ImageFormat::R8(), Texture::DIM_2D_NPOT, Texture::Settings::buffer());
        m_framebuffer = Framebuffer::create(m_texture);
    }
    m_texture->resize(w, h);
    // Tested against the scene's own depth, the pass shades only where
    // something was drawn; the far plane keeps the clear's 1.
    if (m_framebuffer->texture(Framebuffer::DEPTH) != depthTexture)
        m_framebuffer->set(Framebuffer::DEPTH, depthTexture);

    m_active = settings.enabled && settings.intensity > 0.0f && settings.radius > 0.0f;
    const Matrix4 projection = rd->projectionMatrix();
    rd->pushState(m_framebuffer);
    rd->setColorClearValue(Color4(1, 1, 1, 1));
    rd->clear(true, false, false);
    if (!m_active) {
        rd->popState();
        return;
    }
    static const std::shared_ptr<Shader> shader = Shader::getShaderFromPattern("AmbientOcclusion_sao.pix");
    rd->push2D();
    rd->setClip2D(region);
    // A rectangle on the far plane passes only in front of the cleared depth,
    // so a software rasteriser skips the empty pixels before shading them.
    rd->setDepthTest(RenderDevice::DEPTH_GREATER);
    rd->setDepthWrite(false);
    Args args;
    args.setUniform("depth_buffer", depthTexture);
    args.setUniform("invProjection", projection.inverse());
    args.setUniform("projectionScale", float(h) * 0.5f * projection[1][1]);
    args.setUniform("size", Vector2(float(w), float(h)));
    args.setUniform("radius", settings.radius);
    args.setUniform("bias", settings.bias);
    args.setUniform("intensityDivR6", settings.intensity / std::pow(settings.radius, 6.0f));
    const bool normals = settings.useNormalBuffer && normalTexture;
    args.setMacro("USE_NORMALS", normals ? 1 : 0);
    if (normals) {
        args.setUniform("normal_buffer", normalTexture);
        args.setUniform("normalReadScaleBias", normalReadScaleBias);
    }
    args.setMacro("NUM_SAMPLES", numSamples);
    args.setRect(Rect2D::xywh(Vector2(0, 0), rd->viewport().wh()), -1.0f);
    rd->apply(shader, args);
    rd->pop2D();
    rd->popState();
}

void AmbientOcclusion::setShaderArgs(Args& args, const std::string& prefix) const {
    if (!m_texture) return;
    args.setUniform(prefix + "buffer", m_texture, true);
    args.setMacro(prefix + "notNull", 1);
}

} // namespace G3D
