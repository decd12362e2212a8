// The four render modes, the deferred lighting and the decal pass: the
// parts of the renderer that use its shaders, G-buffer and occlusion.
// Qt's precompiled `emit` keyword would break oneTBB's emit().
#pragma push_macro("emit")
#undef emit
#include <tbb/parallel_for.h>
#pragma pop_macro("emit")
#include "DrawGL2FastLineBox.h"
#include "G3D/AABox.h"
#include "GLG3D/AmbientOcclusion.h"
#include "GLG3D/Args.h"
#include "GLG3D/Camera.h"
#include "GLG3D/DecalCollectionNew.h"
#include "GLG3D/Framebuffer.h"
#include "GLG3D/GBuffer.h"
#include "GLG3D/Light.h"
#include "GLG3D/LocalLightingEnvironment.h"
#include "GLG3D/RenderDevice.h"
#include "GLG3D/Scene.h"
#include "GLG3D/Shader.h"
#include "GLG3D/Texture.h"
#include "GLG3D/UniversalMaterial.h"
#include "GLG3D/UniversalSurface.h"
#include "GLG3D/glheaders.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QuillCoreStreams.h"
#include "Shellkit.h"
#include "Stage.h"
#include "StageEntry.h"
#include "StageEntryCamera.h"
#include "StageLumenbaseApp.h"
#include "StageSelectionHighlight.h"
#include <deque>
#include <utility>
#include <vector>

using G3D::Color3;
using G3D::Color4;
using G3D::Rect2D;
using G3D::RenderDevice;

namespace {

// Used for wireframe surfaces and for the box of every stage entry; the selected boxes are drawn
// over it in the next colour.
const Color4 kWireColor(0.125f, 0.321f, 0.27f, 1.0f);
const Color4 kSelectedColor(0.95f, 0.7f, 0.0f, 1.0f);
const Color4 kDescendantColor(0.75f, 0.5f, 0.0f, 1.0f);

// Only the three colour channels go through the gamma rule; alpha is passed on as it was.
Color4 gammaAdjusted(const Color4& c, float gamma) {
    return Color4(StageRenderRules::gammaAdjusted(c.rgb(), gamma), c.a);
}

// The state both line modes draw in: untextured lines, depth tested and written, both faces.
void pushLineState(RenderDevice* rd) {
    // Pushes without popping: the caller owes one popState after its last line is drawn. Blending
    // and line width are left to the caller.
    rd->pushState();
    rd->setTexture(0, nullptr);
    rd->setDepthWrite(true);
    rd->setDepthTest(RenderDevice::DEPTH_LESS_OR_EQUAL);
    rd->setRenderMode(RenderDevice::RENDER_WIREFRAME);
    rd->setCullFace(RenderDevice::CULL_NONE);
}

} // namespace

// Null when there is no panel or its stage isn't loaded, so callers must test the result on each
// use. The pointer is borrowed from the panel and not owned here.
Stage* StageLumenbaseApp::loadedStage() const {
    return m_panel && m_panel->stageLoaded() ? m_panel->stage(false) : nullptr;
}

// Last step of the wireframe, fast and high quality modes, so the outlines land over finished
// surfaces. Does nothing without a loaded stage. The first two modes pass a gamma of 1, while high
// quality passes on the gamma it was given.
void StageLumenbaseApp::drawHighlight(RenderDevice* rd, const G3D::Array<std::shared_ptr<G3D::Surface>>& surfaces,
                                      float gamma) {
    const Stage* stage = loadedStage();
    if (!stage) return;
    drawSelectionHighlight(rd, *stage, surfaces, m_unlitOffsetShader, RenderDevice::RENDER_WIREFRAME,
                           gammaAdjusted(kSelectedColor, gamma), gammaAdjusted(kDescendantColor, gamma), lineWidth());
}

// The camera argument is not read: projection and view are whatever the device already holds, so
// they must be set before the call. Only the object matrix changes from surface to surface.
void StageLumenbaseApp::renderWireframe(RenderDevice* rd, const G3D::Array<std::shared_ptr<G3D::Surface>>& surfaces,
                                        const std::shared_ptr<StageEntryCamera>& /*camera*/) {
    if (!rd) return;
    pushLineState(rd);
    // One and zero make the line colour replace what is in the target instead of mixing with it.
    rd->setBlendFunc(RenderDevice::BLEND_ONE, RenderDevice::BLEND_ZERO);
    rd->setLineWidth(lineWidth());
    for (const auto& surface : surfaces) {
        const auto* u = dynamic_cast<const G3D::UniversalSurface*>(surface.get());
        // Other surface types, and surfaces without buffers on the GPU, have no positions to hand
        // to the shader and are passed over.
        if (!u || !u->hasGPUGeometry()) continue;
        rd->setObjectToWorldMatrix(u->frame());
        // Built anew for each surface, so no attribute or index stream carries over from the one
        // before.
        G3D::Args args;
        args.setMacro("HAS_TEXTURE", 0);
        args.setUniform("color", kWireColor);
        args.setAttributeArray("positions", u->gpuPositions());
        setWireframeGeometry(rd, *u, args);
        rd->apply(m_unlitShader, args);
    }
    rd->endIndexedPrimitives();
    rd->popState();
    // Comes after popState, so the highlight starts from the caller's state and not from the line
    // state above.
    drawHighlight(rd, surfaces, 1.0f);
}

// Solid shading in one forward pass, with no G-buffer, shadows or occlusion. It has two paths that
// draw the same surfaces: one through the device's apply, one with direct GL calls. A uniform or
// attribute added to the shader has to be fed in both.
void StageLumenbaseApp::renderFast(RenderDevice* rd, const G3D::Array<std::shared_ptr<G3D::Surface>>& surfaces,
                                   const std::shared_ptr<StageEntryCamera>& /*camera*/, float lightIntensity,
                                   const Color3& lightColor, float environmentIntensity) {
    if (!rd) return;
    rd->pushState();
    rd->setTexture(0, nullptr);
    rd->setDepthWrite(true);
    rd->setDepthTest(RenderDevice::DEPTH_LESS_OR_EQUAL);
    rd->setRenderMode(RenderDevice::RENDER_SOLID);
    rd->setCullFace(RenderDevice::CULL_NONE);
    rd->setBlendFunc(RenderDevice::BLEND_ONE, RenderDevice::BLEND_ZERO);
    // With white light at intensity 1 each channel is 0.7, and an environment intensity of 1 gives
    // an ambient of 0.1. Both are fixed for the whole call, which is what lets the direct path
    // send them once.
    const Color3 light = lightColor * lightIntensity * 0.7f;
    const Color3 ambient = Color3::white() * environmentIntensity * 0.1f;
    // Takes only the constant part of the material's diffuse colour, so textures don't show in
    // this mode. A surface without a material is drawn white.
    const auto colorOf = [](const G3D::UniversalSurface& u) {
        return u.material() ? u.material()->specification().lambertianConstant.rgb() : Color3::white();
    };
    // Every surface draws with the one program: it is bound and the light
    // sent once, not bound, sent everything and unbound again per surface
    // (on the software rasteriser that is most of a small frame's draw).
    const G3D::Shader::Program* program = m_fastShader ? m_fastShader->programFor(G3D::Args()) : nullptr;
    // A program id of zero is no usable GL program, so it is treated like a missing one.
    if (!program || !program->glProgramID) {
        // No program: the renderer's own fall-back, draw by draw.
        for (const auto& surface : surfaces) {
            const auto* u = dynamic_cast<const G3D::UniversalSurface*>(surface.get());
            if (!u || !u->hasGPUGeometry()) continue;
            rd->setObjectToWorldMatrix(u->frame());
            G3D::Args args;
            args.setUniform("lightColor", light);
            args.setUniform("ambientColor", ambient);
            args.setUniform("color", colorOf(*u));
            args.setAttributeArray("vertex", u->gpuPositions());
            args.setAttributeArray("normal", u->gpuNormals());
            args.setIndexStream(u->gpuIndices());
            args.setPrimitiveType(u->primitive());
            rd->apply(m_fastShader, args);
        }
    } else {
        const GLuint id = program->glProgramID;
        glUseProgram(id);
        // Gives -1 for a name the linked program doesn't have, as GL itself does. A linker may
        // drop uniforms the shader doesn't use, so each location is tested before it is set.
        const auto uniform = [&](const char* name) {
            const auto it = program->uniforms.find(name);
            return it == program->uniforms.end() ? -1 : it->second.first;
        };
        const GLint lightAt = uniform("lightColor"), ambientAt = uniform("ambientColor"), colorAt = uniform("color");
        if (lightAt >= 0) glUniform3f(lightAt, light.r, light.g, light.b);
        if (ambientAt >= 0) glUniform3f(ambientAt, ambient.r, ambient.g, ambient.b);
        const GLint vertexAt = glGetAttribLocation(id, "vertex"), normalAt = glGetAttribLocation(id, "normal");
        // Floats per element from the stride, as single draws take them.
        // The arrays stay enabled from one surface to the next.
        bool vertexOn = false, normalOn = false;
        // Points one shader input at a surface's buffer and returns whether it did so. The flag
        // remembers between surfaces whether the array is enabled. When a surface lacks the data,
        // the array is switched off, since otherwise the draw would read the previous surface's
        // buffer.
        const auto attribute = [](GLint location, const G3D::AttributeArray& a, bool& on) {
            if (location < 0) return false;
            if (!a.valid()) {
                if (on) glDisableVertexAttribArray(GLuint(location));
                on = false;
                return false;
            }
            // glVertexAttribPointer records the buffer bound at the time of its call, so this bind
            // has to come first.
            glBindBuffer(GL_ARRAY_BUFFER, a.buffer()->openGLVertexBufferID());
            if (!on) glEnableVertexAttribArray(GLuint(location));
            on = true;
            // GL takes a buffer offset as a pointer.
            // NOLINTNEXTLINE(performance-no-int-to-ptr)
            const void* offset = reinterpret_cast<const void*>(a.offset());
            // A stride of 12 bytes gives 3 floats and 16 bytes gives 4. GL accepts 1 to 4
            // components, so this holds for arrays of plain floats with nothing interleaved
            // between elements.
            glVertexAttribPointer(GLuint(location), int(a.stride() / sizeof(float)), GL_FLOAT, GL_FALSE,
                                  GLsizei(a.stride()), offset);
            return true;
        };
        for (const auto& surface : surfaces) {
            const auto* u = dynamic_cast<const G3D::UniversalSurface*>(surface.get());
            if (!u || !u->hasGPUGeometry()) continue;
            // The direct path sends no matrix uniform of its own; the surface's placement reaches
            // GL through this call alone, so it must precede the draw.
            rd->setObjectToWorldMatrix(u->frame());
            if (colorAt >= 0) {
                const Color3 c = colorOf(*u);
                glUniform3f(colorAt, c.r, c.g, c.b);
            }
            // The result is kept for the draw without indices below, which needs positions.
            // Missing normals don't stop a surface from being drawn.
            const bool positions = attribute(vertexAt, u->gpuPositions(), vertexOn);
            attribute(normalAt, u->gpuNormals(), normalOn);
            const G3D::IndexStream& indices = u->gpuIndices();
            if (indices.valid() && indices.size() > 0) {
                // With an element buffer bound, the last argument of glDrawElements is a byte
                // offset into that buffer and not an address in memory.
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.buffer()->openGLVertexBufferID());
                // NOLINTNEXTLINE(performance-no-int-to-ptr)
                const void* first = reinterpret_cast<const void*>(indices.offset());
                // Indices two bytes apart are read as 16 bit; any other stride is read as 32 bit.
                glDrawElements(GLenum(u->primitive()), indices.size(),
                               indices.stride() == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, first);
            } else if (positions && u->gpuPositions().size() > 0) {
                // Without indices the vertices are taken in stored order, from the first to the
                // last.
                glDrawArrays(GLenum(u->primitive()), 0, u->gpuPositions().size());
            }
        }
        // These arrays were enabled by direct GL calls, so they are disabled the same way. Left
        // on, later draws could still fetch from the last surface's buffers.
        if (vertexOn) glDisableVertexAttribArray(GLuint(vertexAt));
        if (normalOn) glDisableVertexAttribArray(GLuint(normalAt));
        glUseProgram(0);
    }
    rd->endIndexedPrimitives();
    rd->popState();
    drawHighlight(rd, surfaces, 1.0f);
}

// Fills the G-buffer, derives occlusion and shadow maps from the same geometry, lays decals over
// the base colour, then lights everything in one screen pass. The order matters: each step reads
// what earlier ones wrote, and the clip rectangle computed on the way limits the occlusion and
// lighting passes.
void StageLumenbaseApp::renderHighQuality(RenderDevice* rd, const G3D::Array<std::shared_ptr<G3D::Surface>>& surfaces,
                                          const std::shared_ptr<StageEntryCamera>& camera, float gamma) {
    // Without a camera, scene or G-buffer the frame is left untouched, and no state has been
    // pushed yet.
    if (!rd || !camera || !camera->camera() || !m_scene || !m_gbuffer) return;
    const G3D::Camera& engineCamera = *camera->camera();
    G3D::LocalLightingEnvironment& environment = m_scene->localLightingEnvironment();

    rd->pushState();
    rd->setDepthWrite(true);
    rd->setDepthTest(RenderDevice::DEPTH_LESS_OR_EQUAL);
    rd->setColor(Color4(1, 0, 0, 1));
    rd->setCullFace(RenderDevice::CULL_BACK);
    rd->setBlendFunc(RenderDevice::BLEND_ONE, RenderDevice::BLEND_ZERO);
    // Every pass that reads the G-buffer skips the far plane's pixels, so
    // only the depth needs clearing, unless a field itself is shown.
    const bool showsField = m_project && m_project->settings() &&
                            m_project->settings()->showStageHighQualityPass() != StageHighQualityPass::Primary;
    // A stage layer's render names each pass in the log.
    auto step = [this](const char* line) {
        if (m_stageLayerRender) *out << line << std::endl;
    };
    auto stepDone = [this] {
        if (m_stageLayerRender) *out << "------------------------------ " << std::endl;
    };
    step("prepare gbuffer: ----- ");
    // The last argument asks for the colour fields to be cleared too, which matters only when the
    // settings show a pass other than the primary one.
    m_gbuffer->prepare(rd, engineCamera, 0.0f, 0.0f, G3D::Vector2(0, 0), G3D::Vector2(0, 0), showsField);
    stepDone();

    // A copy, so that sorting leaves the caller's order as it was.
    G3D::Array<std::shared_ptr<G3D::Surface>> sorted = surfaces;
    // Nearest first, so that surfaces behind tend to fail the depth test before they cost any
    // shading.
    G3D::Surface::sortFrontToBack(sorted, engineCamera.frame().lookVector());

    // Where the geometry can land, outlines included: the passes over the
    // G-buffer shade nothing else, so they need not rasterise the rest.
    StageRenderRules::ScreenRegion geometry;
    const Rect2D viewport = rd->viewport();
    // Takes world space straight to clip space, which matches the world space boxes given to
    // addBox below.
    const G3D::Matrix4 toClip = rd->projectionMatrix() * rd->worldToCameraMatrix();
    // In pixels on each side: a line width of 1 gives 4, and a width of 3 gives 8. Too small a
    // margin would cut off outlines at the region's edge.
    const float margin = 2.0f * lineWidth() + 2.0f;
    // The region is computed from the viewport's width and height only, so it holds just for a
    // viewport that starts at the origin. In other cases, or with the limit switched off, the
    // whole screen counts.
    if (!m_regionLimitedPasses || viewport.x0() != 0.0f || viewport.y0() != 0.0f) geometry.addWhole();
    for (const auto& s : sorted) {
        const auto* u = dynamic_cast<const G3D::UniversalSurface*>(s.get());
        if (!u || !u->hasGPUGeometry()) continue;
        const G3D::AABox box = s->worldSpaceBoundingBox();
        // The surface has geometry but no known extent, so it could land anywhere. Once the whole
        // screen is in, no further box can add to it, and the loop ends.
        if (box.isEmpty()) {
            geometry.addWhole();
            break;
        }
        geometry.addBox(toClip, box.low(), box.high(), margin, viewport.width(), viewport.height());
    }
    // This frame's region is also added to the member region, while the clip rectangle on the next
    // line is replaced by each call.
    m_drawnRegion.add(geometry);
    // The infinite rectangle stands for no clipping at all.
    m_geometryClip = geometry.whole() ? Rect2D::inf() : geometry.rect(viewport.width(), viewport.height());
    // With clamping on, geometry beyond the near and far planes would be kept and flattened onto
    // them. The deferred pass takes the far plane's depth to mean that nothing was drawn there.
    if (GLEW_ARB_depth_clamp) glDisable(GL_DEPTH_CLAMP);

    step("renderInto gbuffer: ----- ");
    // Nested inside the state pushed at the start, so popping it brings back the caller's target
    // and viewport for the steps that follow.
    rd->pushState(m_gbuffer->framebuffer());
    rd->setViewport(Rect2D::xywh(0, 0, float(m_gbuffer->width()), float(m_gbuffer->height())));
    // Depth goes first, from the same sorted list, so the costlier material pass can reject hidden
    // pixels against finished depth.
    G3D::Surface::renderDepthOnly(rd, sorted, RenderDevice::CULL_BACK);
    G3D::Surface::renderIntoGBuffer(rd, sorted, m_gbuffer);
    rd->popState();
    stepDone();

    step("computeShadows: ----- ");
    m_ambientOcclusion->setHalfResolution(m_halfResolutionOcclusion);
    // Needs the G-buffer's depth and face normals, so it can't move above the G-buffer pass. The
    // clip rectangle must be set by then as well.
    m_ambientOcclusion->update(rd, environment.ambientOcclusionSettings, engineCamera, m_depthBuffer, nullptr,
                               m_gbuffer->texture(G3D::GBuffer::CS_FACE_NORMAL), G3D::Vector2(2.0f, -1.0f),
                               G3D::Vector2(0, 0), m_geometryClip);
    // Has to be stored before deferredShade, which takes its lighting arguments from this same
    // environment.
    environment.ambientOcclusion = m_ambientOcclusion;

    G3D::AABox bounds;
    for (const auto& s : sorted) {
        if (dynamic_cast<const G3D::UniversalSurface*>(s.get())) bounds.merge(s->worldSpaceBoundingBox());
    }
    G3D::Surface::renderShadowMaps(rd, environment.lightArray, sorted, bounds);

    // Decals change the G-buffer's colours only, which neither ambient
    // occlusion nor the shadow maps read.
    step("decalShade: ----- ");
    // Nine tiles in a 3 by 3 grid. Must run after the G-buffer holds its base colour and before
    // deferredShade reads it.
    decalShade(rd, environment, 3, 3);
    rd->popState();

    step("deferredShade: ----- ");
    rd->pushState(m_frameBuffer);
    deferredShade(rd, environment, engineCamera.frame().translation);
    rd->popState();
    stepDone();
    // The rectangle fits this frame's geometry only. Left in place, a later call to deferredShade
    // would be clipped to an outdated area.
    m_geometryClip = Rect2D::inf();

    rd->pushState(m_frameBuffer);
    drawHighlight(rd, sorted, gamma);
    rd->popState();
}

// Lights the whole G-buffer by drawing one rectangle over the viewport. The depth shortcut applies
// only when the app's own frame buffer is bound; for another target each pixel inside the clip is
// shaded.
void StageLumenbaseApp::deferredShade(RenderDevice* rd, G3D::LocalLightingEnvironment& environment,
                                      const G3D::Vector3& wsEye) {
    if (!rd || !m_gbuffer) return;
    rd->push2D();
    rd->setClip2D(m_geometryClip);
    if (rd->framebuffer() == m_frameBuffer) {
        // Our target's depth is the G-buffer's: a rectangle on the far
        // plane, tested for greater, is shaded only where something was
        // drawn, and a software rasteriser skips the rest before shading.
        rd->setDepthTest(RenderDevice::DEPTH_GREATER);
        // The rectangle lies at the far plane, so writing its depth would erase the geometry's,
        // which the highlight drawn afterwards still shares. As an example, a pixel at depth 0.98
        // passes since 1.0 is greater, while an empty one at 1.0 fails.
        rd->setDepthWrite(false);
    }
    G3D::Args args;
    args.setUniform("wsEye", wsEye);
    environment.setShaderArgs(args);
    // Environment maps that all weigh nothing add nothing: leaving them out
    // saves two cube-map lookups a pixel.
    bool environmentLight = false;
    // One weight other than zero is enough to keep the maps. An empty weight array counts as no
    // environment light.
    for (float w : environment.environmentMapWeightArray) environmentLight = environmentLight || w != 0.0f;
    // Set after the environment has filled in its arguments, so that this zero is the count that
    // stands.
    if (!environmentLight) args.setMacro("NUM_ENVIRONMENT_MAPS", 0);
    m_gbuffer->setShaderArgsRead(args);
    args.setRect(Rect2D::xywh(0, 0, rd->viewport().width(), rd->viewport().height()), -1.0f);
    LAUNCH_SHADER("deferred.pix", args);
    rd->pop2D();
}

// Makes the G-buffer's base colour texture a render target and takes a copy of it for the decal
// shader to read. Returns false, with nothing changed, when the G-buffer has no base colour. The
// caller must have checked that the G-buffer exists.
bool StageLumenbaseApp::prepareDecalTarget(RenderDevice* rd) {
    const std::shared_ptr<G3D::Texture>& base = m_gbuffer->texture(G3D::GBuffer::LAMBERTIAN);
    if (!base) return false;
    const int w = m_gbuffer->width(), h = m_gbuffer->height();
    // The G-buffer may swap its texture for another, so the identity of the texture is compared;
    // otherwise decals would be drawn into the old one.
    if (!m_decalFramebuffer || m_decalFramebuffer->texture(G3D::Framebuffer::COLOR0) != base)
        m_decalFramebuffer = G3D::Framebuffer::create(base);
    if (!m_decalBaseColor) {
        m_decalBaseColor = G3D::Texture::createEmpty("StageLumenbaseApp::decalBaseColor", w, h, base->format(),
                                                     G3D::Texture::DIM_2D_NPOT, G3D::Texture::Settings::buffer());
    } else if (m_decalBaseColor->width() != w || m_decalBaseColor->height() != h) {
        m_decalBaseColor->resize(w, h);
    }
    // The decals read the base colour under them while they write it: they
    // read this copy.
    rd->pushState(m_decalFramebuffer);
    // The copy binds its texture directly through GL, so the earlier binding is read first and put
    // back, leaving the device's idea of the bound texture true.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, m_decalBaseColor->openGLID());
    // Reads from the framebuffer bound at this moment, which is why the decal framebuffer is
    // pushed first. Both sides are w by h, so the copy covers the full texture from its origin.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    rd->popState();
    return true;
}

// Draws each collection tile by tile into the G-buffer's base colour. Index lists are gathered in
// parallel, but the uploads and draws stay on the calling thread, in order.
void StageLumenbaseApp::decalShade(RenderDevice* rd, G3D::LocalLightingEnvironment& environment, int tilesX,
                                   int tilesY) {
    if (!rd || !m_gbuffer || tilesX < 1 || tilesY < 1) return;
    const Rect2D viewport = rd->viewport();
    const float tileWidth = viewport.width() / float(tilesX), tileHeight = viewport.height() / float(tilesY);
    const int tiles = tilesX * tilesY;
    // The target is prepared at most once per call, and only if some decal is visible. Each tile
    // and collection therefore reads the base colour as it was before this pass, without the
    // decals drawn earlier in it.
    bool targetReady = false;
    for (const auto& [material, collection] : environment.decalCollections) {
        if (!collection) continue;
        // Refreshes the active list on this thread before the parallel loop reads it.
        collection->updateActiveIndices();
        const auto& decalMaterial = collection->material;
        if (!decalMaterial || !decalMaterial->specification().lambertianTexture ||
            !decalMaterial->specification().lambertianTexture->valid())
            continue;

        std::vector<std::pair<int, int>> coordinates;
        coordinates.reserve(size_t(tiles));
        // Row by row, so tile t is at y * tilesX + x. In a 3 by 3 grid, tile 5 is x 2, y 1.
        for (int y = 0; y < tilesY; ++y)
            for (int x = 0; x < tilesX; ++x) coordinates.emplace_back(x, y);
        std::vector<std::deque<int>> lists(static_cast<size_t>(tiles));
        // Every tile gets every active decal; the shader tests each pixel.
        const G3D::DecalCollectionNew& shared = *collection;
        // Each task appends only to its own list, and the outer vector already has its full size,
        // so no lock is needed. The collection is reached through a const reference and only read
        // here.
        tbb::parallel_for(0, tiles, [&](int t) { shared.appendActiveIndices(lists[size_t(t)]); });

        for (int t = 0; t < tiles; ++t) {
            // The visible list lives in the collection and is replaced for each tile, so upload
            // and draw must finish before the next tile sets its own.
            collection->setVisibleIndices(lists[size_t(t)]);
            *Shellkit::err << "DecalCollectionNew::cull " << collection->numVisible() << " / "
                           << collection->numDecals() << std::endl;
            if (collection->numVisible() <= 0) continue;
            if (!targetReady) {
                // Without a base colour no other collection could draw either, so the whole pass
                // ends here.
                if (!prepareDecalTarget(rd)) return;
                targetReady = true;
            }
            collection->upload();
            const auto [x, y] = coordinates[size_t(t)];
            // With a viewport 900 wide and three columns, x 1 covers 300 to 600. Neighbours share
            // an edge, so no gap is left between them.
            const Rect2D tile = Rect2D::xyxy(float(x) * tileWidth, float(y) * tileHeight, float(x + 1) * tileWidth,
                                             float(y + 1) * tileHeight);
            rd->pushState(m_decalFramebuffer);
            rd->setViewport(Rect2D::xywh(0, 0, float(m_gbuffer->width()), float(m_gbuffer->height())));
            rd->push2D();
            rd->setClip2D(Rect2D::xywh(0, 0, float(rd->width()), float(rd->height())));
            G3D::Args args;
            args.appendToPreamble(m_gbuffer->writeDeclarations());
            // Written into the base colour, this pass's only target.
            args.appendToPreamble("#undef LAMBERTIAN\n#define LAMBERTIAN gl_FragData[0]\n");
            m_gbuffer->setShaderArgsWrite(args);
            collection->setShaderArgs(args);
            // These bounds span the full G-buffer and not the tile; the tile limits only the
            // rectangle that is drawn.
            args.setUniform("lowerCoord", G3D::Vector2(0, 0));
            args.setUniform("upperCoord", G3D::Vector2(float(m_gbuffer->width()), float(m_gbuffer->height())));
            args.setUniform("wsEye", m_gbuffer->cameraFrame().translation);
            m_gbuffer->setShaderArgsRead(args);
            // Must come after setShaderArgsRead, so that the copy takes the place of the
            // G-buffer's own base colour. That texture is the render target here, and sampling a
            // texture while drawing into it is undefined in GL.
            args.setUniform("gbuffer_LAMBERTIAN_buffer", m_decalBaseColor);
            args.setRect(tile, -1.0f);
            LAUNCH_SHADER("Decal/Decal_gbufferNew.pix", args);
            rd->pop2D();
            rd->popState();
        }
    }
}

// Draws the boxes of all entries, then those of the selected ones again in the selection colour.
// Entries whose box is empty get no lines.
void StageLumenbaseApp::renderBoundingBoxes(RenderDevice* rd, Stage* stage) {
    if (!rd || !stage) return;
    pushLineState(rd);
    const float width = lineWidth();
    const auto& entries = stage->stageEntries();
    for (const auto& [uuid, entry] : entries) {
        if (!entry) continue;
        G3D::AABox box;
        entry->boundingBox(box, false, false, true);
        if (!box.isEmpty()) m_lineBox->draw(rd, box, kWireColor, width);
    }
    // Comes second because a selected box coincides with one already drawn, and the less-or-equal
    // depth test lets lines at equal depth replace the earlier colour.
    for (const std::string& uuid : stage->stageEntriesSelected()) {
        const auto it = entries.find(uuid);
        // The selection holds ids and not entries, so an id without a matching entry is skipped.
        if (it == entries.end() || !it->second) continue;
        G3D::AABox box;
        it->second->boundingBox(box, false, false, true);
        if (!box.isEmpty()) m_lineBox->draw(rd, box, kSelectedColor, width);
    }
    rd->popState();
}

// Writes the stored depth into the bound target with a rectangle over the viewport, so that what
// is drawn there next can be tested against the scene's depth.
void StageLumenbaseApp::copyDepthToTarget(RenderDevice* rd) {
    if (!rd || !m_depthBuffer) return;
    rd->push2D();
    // Each pixel has to take the copied value, whatever depth the target holds already.
    rd->setDepthTest(RenderDevice::DEPTH_ALWAYS_PASS);
    rd->setDepthWrite(true);
    // With colour and alpha writes off, the image already in the target stays as it is and depth
    // alone changes.
    rd->setColorWrite(false);
    rd->setAlphaWrite(false);
    G3D::Args args;
    args.setUniform("depth_buffer", m_depthBuffer);
    args.setRect(Rect2D::xywh(0, 0, rd->viewport().width(), rd->viewport().height()), -1.0f);
    LAUNCH_SHADER("depthCopy.pix", args);
    rd->pop2D();
}
