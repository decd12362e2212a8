/*
 * Finds the surface point under the pointer by drawing into a single floating-point pixel, and
 * moves the selection's entities there as a preview. pickSurface fills m_position and m_normal and
 * then calls computeTargetFrame, which turns them into m_target. updatePreview works from m_target
 * alone, so it can run without a new pick, and does nothing while m_target.picked is false. Entity
 * frames are all the preview writes; the stage entries keep their own matrices.
 */
#include "MagicTransformUtils.h"
#include "G3D/AABox.h"
#include "G3D/Color4.h"
#include "G3D/Ray.h"
#include "GLG3D/Args.h"
#include "GLG3D/Camera.h"
#include "GLG3D/Entity.h"
#include "GLG3D/Framebuffer.h"
#include "GLG3D/RenderDevice.h"
#include "GLG3D/Scene.h"
#include "GLG3D/Shader.h"
#include "GLG3D/Texture.h"
#include "GLG3D/UniversalSurface.h"
#include "GLG3D/glheaders.h"
#include "Stage.h"
#include "StageEntry.h"
#include "StageEntryCamera.h"
#include "StageSelectionHighlight.h"
#include "StageToolsSettings.h"
#include "TransformManipulator.h"
#include <cmath>
#include <queue>

namespace {

const std::shared_ptr<G3D::Shader>& positionShader() {
    // Loaded on the first call, when pickSurface is already drawing, and kept from then on. A null
    // result is kept as well, which is why the pass tests the shader before use.
    static const std::shared_ptr<G3D::Shader> shader = G3D::Shader::getShaderFromPattern("simplePosition.*");
    return shader;
}

const std::shared_ptr<G3D::Shader>& normalShader() {
    static const std::shared_ptr<G3D::Shader> shader = G3D::Shader::getShaderFromPattern("simpleNormals.*");
    return shader;
}

} // namespace

void MagicTransformUtils::pickSurface(G3D::RenderDevice* rd, const G3D::Vector2& pointer, Stage* stage,
                                      const std::shared_ptr<StageEntryCamera>& camera,
                                      const StageToolsSettings& tools) {
    using G3D::RenderDevice;
    if (!rd || !stage || !stage->scene() || !camera || !camera->camera()) return;
    // Built on the first pick and reused by later ones. The colour format is 32-bit float because
    // the pixel holds coordinates, which may be negative or far above 1.
    if (!m_target1x1) {
        m_color = G3D::Texture::createEmpty("MagicTransformUtils position", 1, 1, G3D::ImageFormat::RGBA32F(),
                                            G3D::Texture::DIM_2D_NPOT, G3D::Texture::Settings::buffer(), 1);
        m_depth = G3D::Texture::createEmpty("MagicTransformUtils depth", 1, 1, G3D::ImageFormat::DEPTH32(),
                                            G3D::Texture::DIM_2D_NPOT, G3D::Texture::Settings::buffer(), 1);
        m_target1x1 = G3D::Framebuffer::create(m_color, m_depth);
    }
    G3D::Array<std::shared_ptr<G3D::Surface>> surfaces;
    stage->scene()->onPose(surfaces);
    G3D::Surface::sortFrontToBack(surfaces, camera->camera()->frame().lookVector());
    // Cleared on each pick: with rotation off the normal pass is skipped, and the normal of an
    // earlier pick would otherwise remain.
    m_position = G3D::Vector4();
    m_normal = G3D::Vector4();

    // Surfaces named in this map are left out below, so the pick passes through the objects being
    // moved and reaches what lies behind them. Just the presence of a key counts, not its bool.
    std::map<std::string, bool> selection;
    if (tools.magicTransformShowObject()) collectSelectionUuids(*stage, selection);
    const TransformManipulatorRules::View view = manipulatorView(rd, *camera);
    const float W = float(rd->width()), H = float(rd->height());
    const G3D::Vector3 near = view.unproject(G3D::Vector3(pointer.x, pointer.y, 0.0f));
    const G3D::Vector3 far = view.unproject(G3D::Vector3(pointer.x, pointer.y, 1.0f));
    const G3D::Ray ray(near, far - near);
    const bool orthographic = camera->cameraType() != StageEntryCameraTypePerspective;
    m_candidates.clear();
    for (const std::shared_ptr<G3D::Surface>& s : surfaces) {
        const auto universal = std::dynamic_pointer_cast<G3D::UniversalSurface>(s);
        if (!universal || !universal->hasGPUGeometry()) continue;
        if (selection.count(universal->name())) continue;
        // A ray that misses the bounding box has an infinite intersection time, so the surface is
        // dropped before any drawing. Cameras that are not perspective skip this test and leave
        // the rejection to the one-pixel projection.
        if (!orthographic && !(std::isfinite(ray.intersectionTime(universal->worldSpaceBoundingBox())))) continue;
        m_candidates.append(s);
    }

    // One pixel centred on the pointer: the view's projection narrowed to it.
    const double x = pointer.x, y = pointer.y;
    // Scaling by W and H makes one pixel, 2/W wide in normalized coordinates, fill the whole -1 to
    // 1 range; the translation then brings the pointer to 0. With W = 800 and x = 200 the pointer
    // lies at -0.5, is scaled to -400 and shifted by 800 - 400 = 400 to 0. H - y is used because
    // pointer rows count from the top and normalized y grows upwards.
    const G3D::Matrix4 pick =
        G3D::Matrix4::translation(float(double(W) - 2.0 * x), float(double(H) - 2.0 * (H - y)), 0) *
        G3D::Matrix4::scale(W, H, 1);
    rd->pushState(m_target1x1);
    rd->setViewport(G3D::Rect2D::xywh(0, 0, 1, 1));
    rd->setProjectionMatrix(pick * view.projection);
    rd->setCameraToWorldMatrix(view.cameraFrame);
    rd->setTexture(0, nullptr);
    rd->setCullFace(RenderDevice::CULL_NONE);
    // The source replaces the target, so the shader's numbers reach the pixel without being mixed
    // with earlier ones.
    rd->setBlendFunc(RenderDevice::BLEND_ONE, RenderDevice::BLEND_ZERO);
    rd->setRenderMode(RenderDevice::RENDER_SOLID);
    rd->setDepthTest(RenderDevice::DEPTH_LESS_OR_EQUAL);
    rd->setDepthWrite(true);
    // Each pass clears colour and depth first, so the second is not tested against the depths of
    // the first, and a pixel that no surface covers reads back as four zeros.
    auto pass = [&](bool normals, G3D::Vector4& into) {
        rd->setColorClearValue(G3D::Color4(0, 0, 0, 0));
        rd->clear(true, true, true);
        const std::shared_ptr<G3D::Shader>& shader = normals ? normalShader() : positionShader();
        if (shader) {
            for (const std::shared_ptr<G3D::Surface>& s : m_candidates) {
                const auto universal = std::static_pointer_cast<G3D::UniversalSurface>(s);
                G3D::Args args;
                rd->setObjectToWorldMatrix(universal->frame());
                if (normals) {
                    args.setUniform("modelNormalMat", universal->frame().rotation);
                    args.setAttributeArray("normals", universal->gpuNormals());
                } else {
                    args.setUniform("modelMat", universal->frame().toMatrix4());
                }
                args.setAttributeArray("positions", universal->gpuPositions());
                args.setIndexStream(universal->gpuIndices());
                args.setPrimitiveType(universal->primitive());
                rd->apply(shader, args);
            }
            rd->endIndexedPrimitives();
        }
        glUseProgram(0);
        float px[4] = {0, 0, 0, 0};
        // Has to happen before popState, while the one-pixel target is still bound.
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, px);
        into = G3D::Vector4(px[0], px[1], px[2], px[3]);
    };
    if (tools.magicTransformRotate()) pass(true, m_normal);
    pass(false, m_position);
    rd->popState();
    computeTargetFrame(stage, tools);
}

void MagicTransformUtils::computeTargetFrame(Stage* stage, const StageToolsSettings& tools) {
    if (!stage || !stage->scene()) return;
    const std::deque<std::string>& selected = stage->stageEntriesSelected();
    const float length = std::sqrt(m_position.dot(m_position));
    // A zero length is the cleared pixel, meaning nothing was hit. The negated comparison also
    // turns away NaN, which a plain "<=" would let through.
    if (!(length > 0.001f)) {
        m_target.picked = false;
        return;
    }
    // Dropped before the selection is looked at, so an empty selection or an unknown last entry
    // leaves no pick behind.
    m_target.picked = false;
    if (selected.empty()) return;
    // The last selected entry of the stage; a built-in camera is not one.
    const std::shared_ptr<StageEntry> last = stage->stageEntry(selected.back(), false);
    if (!last) return;
    m_target =
        StagePickRules::targetFrame(m_position, m_normal, tools.magicTransformRotate(), last->worldMatrix(), m_target);
}

void MagicTransformUtils::updatePreview(Stage* stage, const StageToolsSettings& tools) const {
    if (!stage || !stage->scene() || !m_target.picked) return;
    for (const std::string& uuid : stage->stageEntriesSelected()) {
        const std::shared_ptr<StageEntry> entry = stage->stageEntry(uuid, false);
        // Skipping a locked entry also skips the walk through its children below.
        if (!entry || entry->worldLocked()) continue;
        const G3D::Vector3 pivot = entry->rotationPivotPoint() + entry->rotationPivotTranslation();
        const G3D::Matrix4 M =
            StagePickRules::previewMatrix(m_target, tools.magicTransformTranslate(), entry->worldMatrix(), pivot);
        if (const auto entity = entry->entity()) entity->setFrame(M.approxCoordinateFrame());
        // Walks the descendants breadth first, each queue item carrying the previewed world matrix
        // of its entry. A parent moved to x = 5 with a child at local x = 1 puts the child's
        // entity at 6. The full matrix is passed down, not the frame made from it, so what the
        // approximation loses does not build up with depth.
        std::queue<std::pair<std::shared_ptr<StageEntry>, G3D::Matrix4>> queue;
        queue.push({entry, M});
        while (!queue.empty()) {
            // Copied out, since pop destroys the front element.
            auto [e, P] = queue.front();
            queue.pop();
            for (const std::shared_ptr<StageEntry>& child : e->children()) {
                if (!child) continue;
                const G3D::Matrix4 c = P * child->matrix();
                if (const auto entity = child->entity()) entity->setFrame(c.approxCoordinateFrame());
                // Queued even when the child has no entity, because its own children still need
                // the matrix.
                if (!child->children().empty()) queue.push({child, c});
            }
        }
    }
}
