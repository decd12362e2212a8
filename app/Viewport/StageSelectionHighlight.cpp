/*
 * Draws the selection outline by matching posed surfaces to stage entries by uuid.
 * drawSelectionHighlight has collectSelectionUuids flatten the selection and its descendants into
 * a map, then looks up each surface's name in it, the mapped bool choosing the colour. In
 * wireframe mode setWireframeGeometry supplies the indices. The device's state is changed between
 * pushState and popState.
 */
#include "StageSelectionHighlight.h"
#include "GLG3D/Args.h"
#include "GLG3D/RenderDevice.h"
#include "GLG3D/UniversalSurface.h"
#include "GLG3D/glheaders.h"
#include "Stage.h"
#include "StageEntry.h"
#include <deque>

// Fills in the render mode, indices and primitive type; the caller supplies the positions. Both
// branches set the render mode because the previous surface may have taken the other one.
void setWireframeGeometry(G3D::RenderDevice* rd, const G3D::UniversalSurface& surface, G3D::Args& args) {
    // The same pixels as the triangles in line mode, each shared edge once.
    const G3D::IndexStream& edges = surface.gpuEdgeIndices();
    if (edges.valid()) {
        rd->setRenderMode(G3D::RenderDevice::RENDER_SOLID);
        args.setIndexStream(edges);
        args.setPrimitiveType(G3D::PrimitiveType::LINES);
    } else {
        rd->setRenderMode(G3D::RenderDevice::RENDER_WIREFRAME);
        args.setIndexStream(surface.gpuIndices());
        args.setPrimitiveType(surface.primitive());
    }
}

void collectSelectionUuids(const Stage& stage, std::map<std::string, bool>& selection) {
    selection.clear();
    std::deque<std::shared_ptr<StageEntry>> queue;
    const auto& entries = stage.stageEntries();
    for (const std::string& uuid : stage.stageEntriesSelected()) {
        // Selected uuids go in before the walk below, which uses emplace and so leaves existing
        // keys alone: with A and its child B both selected, B stays true although the walk offers
        // false for it.
        selection[uuid] = true;
        const auto it = entries.find(uuid);
        if (it != entries.end() && it->second && !it->second->children().empty()) queue.push_back(it->second);
    }
    // No visited set is kept, so the walk relies on children forming a tree. A selected parent
    // below another one is queued twice, which merely repeats emplace calls that change nothing.
    while (!queue.empty()) {
        const std::shared_ptr<StageEntry> entry = queue.front();
        queue.pop_front();
        for (const auto& child : entry->children()) {
            if (!child) continue;
            if (!child->children().empty()) queue.push_back(child);
            selection.emplace(child->uuid(), false);
        }
    }
}

void drawSelectionHighlight(G3D::RenderDevice* rd, const Stage& stage,
                            const G3D::Array<std::shared_ptr<G3D::Surface>>& surfaces,
                            const std::shared_ptr<G3D::Shader>& shader, int renderMode,
                            const G3D::Color4& selectedColor, const G3D::Color4& descendantColor, float lineWidth) {
    using G3D::RenderDevice;
    if (!rd) return;
    std::map<std::string, bool> selection;
    collectSelectionUuids(stage, selection);
    if (selection.empty()) return;
    rd->pushState();
    // Smoothed lines would blend the outline into a wider, fainter one.
    glDisable(GL_LINE_SMOOTH);
    rd->setBlendFunc(RenderDevice::BLEND_SRC_ALPHA, RenderDevice::BLEND_ONE_MINUS_SRC_ALPHA);
    rd->setTexture(0, nullptr);
    rd->setDepthWrite(false);
    rd->setDepthTest(RenderDevice::DEPTH_LESS_OR_EQUAL);
    rd->setRenderMode(RenderDevice::RenderMode(renderMode));
    rd->setLineWidth(lineWidth);
    rd->setCullFace(RenderDevice::CULL_NONE);
    for (const auto& surface : surfaces) {
        const auto universal = std::dynamic_pointer_cast<G3D::UniversalSurface>(surface);
        if (!universal || !universal->hasGPUGeometry()) continue;
        // A surface's name must equal its entry's uuid to be found; one whose name is not in the
        // map gets no outline.
        const auto it = selection.find(universal->name());
        if (it == selection.end()) continue;
        G3D::Args args;
        args.setMacro("HAS_TEXTURE", 0);
        args.setUniform("color", it->second ? selectedColor : descendantColor);
        rd->setObjectToWorldMatrix(universal->frame());
        args.setAttributeArray("positions", universal->gpuPositions());
        if (renderMode == RenderDevice::RENDER_WIREFRAME)
            setWireframeGeometry(rd, *universal, args);
        else {
            args.setIndexStream(universal->gpuIndices());
            args.setPrimitiveType(universal->primitive());
        }
        rd->apply(shader, args);
    }
    // The fixed-function drawing after it runs without this program.
    glUseProgram(0);
    rd->endIndexedPrimitives();
    rd->popState();
}
