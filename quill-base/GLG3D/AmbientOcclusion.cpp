#include "GLG3D/AmbientOcclusion.h"
#include "GLG3D/Args.h"
#include "GLG3D/Framebuffer.h"
#include "GLG3D/RenderDevice.h"
#include "GLG3D/Shader.h"
#include "GLG3D/Texture.h"
#include <algorithm>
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
    Args args;
    args.setUniform("depth_buffer", depthTexture);
    const Matrix4 invProjection = projection.inverse();
    args.setUniform("invProjection", invProjection);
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

    // A full-size pass over what was drawn: a rectangle on the far plane
    // passes only in front of the cleared depth, so a software rasteriser
    // skips the empty pixels before shading them.
    const auto shadeDrawnPixels = [&](const std::shared_ptr<Shader>& pass, Args& passArgs) {
        rd->push2D();
        rd->setClip2D(region);
        rd->setDepthTest(RenderDevice::DEPTH_GREATER);
        rd->setDepthWrite(false);
        passArgs.setRect(Rect2D::xywh(Vector2(0, 0), rd->viewport().wh()), -1.0f);
        rd->apply(pass, passArgs);
        rd->pop2D();
    };
    if (!m_halfResolution) {
        args.setMacro("HALF_RESOLUTION", 0);
        shadeDrawnPixels(shader, args);
        rd->popState();
        return;
    }

    // Half texel (i, j) holds the occlusion of full texel (2i, 2j), rows
    // counted from the bottom as GL stores them.
    const int hw = (w + 1) / 2, hh = (h + 1) / 2;
    if (!m_halfTexture) {
        m_halfTexture = Texture::createEmpty(m_name + " half", hw, hh, ImageFormat::R8(), Texture::DIM_2D_NPOT,
                                             Texture::Settings::buffer());
        m_halfDepth = Texture::createEmpty(m_name + " half depth", hw, hh, ImageFormat::DEPTH32F(),
                                           Texture::DIM_2D_NPOT, Texture::Settings::buffer());
        m_halfFramebuffer = Framebuffer::create(m_halfTexture);
        m_halfFramebuffer->set(Framebuffer::DEPTH, m_halfDepth);
    }
    m_halfTexture->resize(hw, hh);
    m_halfDepth->resize(hw, hh);
    Rect2D halfRegion = Rect2D::inf();
    if (region.isFinite()) {
        // The region's half texels, one more on each side: the upsample of
        // a pixel on the region's edge reads its neighbour's texel.
        const int gx0 = int(std::lround(region.x0())), gx1 = int(std::lround(region.x1()));
        const int gy0 = h - int(std::lround(region.y1())), gy1 = h - int(std::lround(region.y0()));
        const int hx0 = std::max(0, gx0 / 2 - 1), hx1 = std::min(hw, (gx1 + 1) / 2 + 1);
        const int hy0 = std::max(0, gy0 / 2 - 1), hy1 = std::min(hh, (gy1 + 1) / 2 + 1);
        halfRegion = Rect2D::xyxy(float(hx0), float(hh - hy1), float(std::max(hx0, hx1)), float(hh - hy0));
        if (hx1 <= hx0 || hy1 <= hy0) halfRegion = Rect2D::xywh(0, 0, 0, 0);
    }
    static const std::shared_ptr<Shader> halfDepth = Shader::getShaderFromPattern("AmbientOcclusion_halfDepth.pix");
    rd->pushState(m_halfFramebuffer);
    rd->setDepthClearValue(1.0f);
    rd->clear(true, true, false);
    rd->push2D();
    rd->setClip2D(halfRegion);
    // The sampled texels' depth first, so that, as at full size, the pass
    // is a far-plane rectangle tested for greater and a software
    // rasteriser skips the empty texels before shading them.
    rd->setColorWrite(false);
    rd->setDepthWrite(true);
    rd->setDepthTest(RenderDevice::DEPTH_ALWAYS_PASS);
    Args depthArgs;
    depthArgs.setUniform("depth_buffer", depthTexture);
    depthArgs.setUniform("size", Vector2(float(w), float(h)));
    depthArgs.setRect(Rect2D::xywh(0, 0, float(hw), float(hh)), -1.0f);
    rd->apply(halfDepth, depthArgs);
    rd->setColorWrite(true);
    rd->setDepthWrite(false);
    rd->setDepthTest(RenderDevice::DEPTH_GREATER);
    args.setMacro("HALF_RESOLUTION", 1);
    args.setRect(Rect2D::xywh(0, 0, float(hw), float(hh)), -1.0f);
    rd->apply(shader, args);
    rd->pop2D();
    rd->popState();

    static const std::shared_ptr<Shader> upsample = Shader::getShaderFromPattern("AmbientOcclusion_upsample.pix");
    Args up;
    up.setUniform("depth_buffer", depthTexture);
    up.setUniform("half_buffer", m_halfTexture);
    up.setUniform("size", Vector2(float(w), float(h)));
    up.setUniform("halfSize", Vector2(float(hw), float(hh)));
    // Camera-space z from window depth: the projection's inverse, whose
    // last two rows do not depend on x and y.
    up.setUniform("depthToZ",
                  Vector4(invProjection[2][2], invProjection[2][3], invProjection[3][2], invProjection[3][3]));
    shadeDrawnPixels(upsample, up);
    rd->popState();
}

void AmbientOcclusion::setShaderArgs(Args& args, const std::string& prefix) const {
    if (!m_texture) return;
    args.setUniform(prefix + "buffer", m_texture, true);
    args.setMacro(prefix + "notNull", 1);
}

} // namespace G3D
