#include "GLG3D/Surface.h"
#include "GLG3D/Args.h"
#include "GLG3D/Framebuffer.h"
#include "GLG3D/GBuffer.h"
#include "GLG3D/Light.h"
#include "GLG3D/RenderDevice.h"
#include "GLG3D/Shader.h"
#include "GLG3D/ShadowMap.h"
#include "GLG3D/UniversalSurface.h"
#include <algorithm>

namespace G3D {

AABox Surface::worldSpaceBoundingBox() const {
    if (m_objectSpaceBounds.isEmpty()) return m_objectSpaceBounds;
    AABox box;
    for (int i = 0; i < 8; ++i) box.merge(m_frame.pointToWorldSpace(m_objectSpaceBounds.corner(i)));
    return box;
}

void Surface::sortFrontToBack(Array<std::shared_ptr<Surface>>& surfaces, const Vector3& wsLookVector) {
    std::stable_sort(surfaces.begin(), surfaces.end(),
                     [&](const std::shared_ptr<Surface>& a, const std::shared_ptr<Surface>& b) {
                         return a->worldSpaceBoundingBox().center().dot(wsLookVector) <
                                b->worldSpaceBoundingBox().center().dot(wsLookVector);
                     });
}

void Surface::renderDepthOnly(RenderDevice* rd, const Array<std::shared_ptr<Surface>>& surfaces, int cullFace) {
    if (!rd) return;
    rd->pushState();
    rd->setColorWrite(false);
    rd->setAlphaWrite(false);
    rd->setDepthWrite(true);
    rd->setCullFace(RenderDevice::CullFace(cullFace));
    for (const auto& s : surfaces) {
        const auto* u = dynamic_cast<const UniversalSurface*>(s.get());
        if (!u || !u->hasGPUGeometry()) continue;
        rd->setObjectToWorldMatrix(u->frame());
        Args args;
        args.setAttributeArray("g3d_Vertex", u->gpuPositions());
        args.setIndexStream(u->gpuIndices());
        args.setPrimitiveType(u->primitive());
        rd->apply(nullptr, args);
    }
    rd->popState();
}

void Surface::renderIntoGBuffer(RenderDevice* rd, const Array<std::shared_ptr<Surface>>& surfaces,
                                const std::shared_ptr<GBuffer>& gbuffer) {
    if (!rd || !gbuffer || !gbuffer->framebuffer()->width()) return;
    static const std::shared_ptr<Shader> shader = Shader::getShaderFromPattern("GBuffer_surface.*");
    const Rect2D viewport = rd->viewport();
    rd->pushState(gbuffer->framebuffer());
    rd->setViewport(viewport);
    rd->setDepthWrite(true);
    rd->setDepthTest(RenderDevice::DEPTH_LESS_OR_EQUAL);
    rd->setBlendFunc(RenderDevice::BLEND_ONE, RenderDevice::BLEND_ZERO);
    const std::string declarations = gbuffer->writeDeclarations();
    for (const auto& s : surfaces) {
        const auto* u = dynamic_cast<const UniversalSurface*>(s.get());
        if (!u || !u->hasGPUGeometry()) continue;
        rd->setObjectToWorldMatrix(u->frame());
        Args args;
        args.appendToPreamble(declarations);
        gbuffer->setShaderArgsWrite(args);
        u->setShaderArgs(args);
        rd->apply(shader, args);
    }
    rd->popState();
}

void Surface::renderShadowMaps(RenderDevice* rd, const Array<std::shared_ptr<Light>>& lights,
                               const Array<std::shared_ptr<Surface>>& surfaces, const AABox& sceneBounds) {
    for (const auto& light : lights) {
        if (!light || !light->enabled || !light->castsShadows() || !light->shadowMap()) continue;
        CoordinateFrame frame;
        Matrix4 projection;
        if (!ShadowMap::computeMatrices(*light, sceneBounds, frame, projection)) continue;
        light->shadowMap()->updateDepth(rd, frame, projection, surfaces);
    }
}

} // namespace G3D
