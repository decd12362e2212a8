/*
 * Turns a click or a dragged rectangle into a selection command by drawing ids as colours and
 * reading them back. renderSelectionQuery must come first: it sets the query size, the click flag,
 * nextId and the id maps that the later steps rely on. selectionQuery then reads the pixels, while
 * the drawn target is still bound, and namesFromPixels decodes them into names. selectionCommand
 * is independent of that state and needs just the names and the stage.
 */
#include "SelectionManipulator.h"
#include "G3D/Color4.h"
#include "G3D/Matrix4.h"
#include "GLG3D/Args.h"
#include "GLG3D/RenderDevice.h"
#include "GLG3D/Shader.h"
#include "GLG3D/UniversalSurface.h"
#include "GLG3D/glheaders.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageEntry.h"
#include "StageEntryCamera.h"
#include "StageLumenbaseApp.h"
#include "StagePickRules.h"
#include "StageSelectionCommands.h"
#include "StageSelectionHighlight.h"
#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

namespace {

// Dividing by 255 makes each id byte come back unchanged from an 8-bit colour channel: 255 becomes
// 1.0 and reads as 255 again.
G3D::Color4 idColor(int id) {
    const auto c = StagePickRules::encodeId(std::uint32_t(id));
    return G3D::Color4(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f);
}

} // namespace

// The surface array is copied and so keeps its surfaces alive, while project and stage are plain
// pointers that must outlive this object.
SelectionManipulator::SelectionManipulator(Project* project, Stage* stage,
                                           const G3D::Array<std::shared_ptr<G3D::Surface>>& surfaces, int renderMode,
                                           const G3D::Vector2& startPos, const G3D::Vector2& endPos)
    : m_project(project), m_stage(stage), m_surfaces(surfaces), m_renderMode(renderMode), m_start(startPos),
      m_end(endPos), m_shader(G3D::Shader::getShaderFromPattern("unlit2.*")) {}

void SelectionManipulator::region(const G3D::Vector2& start, const G3D::Vector2& end, int& w, int& h, bool& click) {
    // The differences are cut to whole pixels, and one thin side is enough for a click: a drag
    // from (10, 10) to (110, 11) gives 100 x 1 and is therefore treated as a 20 x 20 click.
    w = int(std::fabs(end.x - start.x));
    h = int(std::fabs(end.y - start.y));
    click = w < 2 || h < 2;
    if (click) w = h = 20;
}

void SelectionManipulator::renderSelectionQuery(G3D::RenderDevice* rd, const std::shared_ptr<StageEntryCamera>& camera,
                                                StageLumenbaseApp* gizmos) {
    using G3D::RenderDevice;
    if (!rd || !camera || !m_stage) return;
    const float H = float(rd->height()), W = float(rd->width());
    // Flips rows from top-based to GL's bottom-based count; with H = 600, row 0 becomes 599.
    const G3D::Vector2 s(m_start.x, H - m_start.y - 1), e(m_end.x, H - m_end.y - 1);
    *out << "SelectionManipulator::renderSelectionQuery " << s.toString() << " " << e.toString() << " | " << rd->width()
         << " " << rd->height() << std::endl;

    m_gizmoEntries.clear();
    // Without project settings no entry is added by type, but the stage cameras below still are.
    if (const std::shared_ptr<ProjectSettings> settings = m_project ? m_project->settings() : nullptr) {
        for (const auto& [uuid, entry] : m_stage->stageEntries()) {
            if (!entry) continue;
            const StageEntryType t = entry->type();
            if ((t == StageEntryTypeCamera && settings->showStageCameras()) ||
                (t == StageEntryTypeLight && settings->showStageLights()) ||
                (t == StageEntryTypeNull && settings->showStageLocators()) ||
                (t == StageEntryTypeDecal && settings->showStageDecals()))
                m_gizmoEntries.push_back(entry);
        }
    }
    for (const auto& c : {m_stage->panelCamera(), m_stage->editCamera(), m_stage->topCamera(), m_stage->leftCamera(),
                          m_stage->frontCamera()})
        if (c) m_gizmoEntries.push_back(c);

    region(m_start, m_end, queryWidth, queryHeight, singleClick);
    const double w = queryWidth, h = queryHeight;
    G3D::Matrix4 pick;
    if (singleClick) {
        // A click's square is centred on this point. With W = 800, x0 = 200 and w = 20 the scale
        // is 40 and the shift 20: pixel 200 at -0.5 lands on 0, and pixel 210 at -0.475 on 1, so
        // columns 190 to 210 fill the viewport.
        const double x0 = int(std::min(s.x, e.x)), y0 = int(std::min(s.y, e.y));
        pick = G3D::Matrix4::translation(float((W - 2 * x0) / w), float((H - 2 * y0) / h), 0) *
               G3D::Matrix4::scale(float(W / w), float(H / h), 1);
    } else {
        const double xmin = int(std::min(s.x, e.x)), ymin = int(std::min(s.y, e.y));
        double xmax = int(std::max(s.x, e.x)), ymax = int(std::max(s.y, e.y));
        if (xmax == xmin) xmax += 1;
        if (ymax == ymin) ymax += 1;
        // Maps the rectangle's edges to -1 and 1. With W = 800 and columns 100 to 300 the scale is
        // 4 and the shift 2, so column 100 at -0.75 lands on -1 and column 300 at -0.25 on 1.
        pick = G3D::Matrix4::translation(float((W - (xmin + xmax)) / (xmax - xmin)),
                                         float((H - (ymin + ymax)) / (ymax - ymin)), 0) *
               G3D::Matrix4::scale(float(W / (xmax - xmin)), float(H / (ymax - ymin)), 1);
    }

    GLint saved[4];
    // Kept by hand and put back after popState, so the caller finds the GL viewport it had.
    glGetIntegerv(GL_VIEWPORT, saved);
    rd->pushState();
    // The pick matrix stands on the left because it acts on the result of the view's projection,
    // which has to be read before it is replaced below.
    const G3D::Matrix4 projection = pick * rd->projectionMatrix();
    rd->setViewport(G3D::Rect2D::xywh(0, 0, float(queryWidth), float(queryHeight)));
    rd->setProjectionMatrix(projection);
    nextId = 0;
    rd->setColorClearValue(G3D::Color4(1, 1, 1, 1));
    rd->clear(true, true, true);
    // Ids must overwrite each other; a blend of two id colours would decode to a third, unrelated
    // id.
    rd->setBlendFunc(RenderDevice::BLEND_ONE, RenderDevice::BLEND_ZERO);
    rd->setRenderMode(RenderDevice::RenderMode(m_renderMode));
    rd->setTexture(0, nullptr);
    rd->setCullFace(RenderDevice::CULL_NONE);

    for (const std::shared_ptr<StageEntry>& entry : m_gizmoEntries) {
        // The id is taken even when no gizmo can be drawn, so the entries hold exactly the ids
        // below m_gizmoEntries.size(), the boundary that namesFromPixels tests.
        const int id = nextId++;
        m_entriesById[id] = entry;
        if (!gizmos) continue;
        // Wide lines give thin gizmos more pixels to hit.
        rd->setLineWidth(7.0f);
        gizmos->drawEntryGizmo(rd, m_project, m_stage, entry, idColor(id), idColor(id));
    }
    for (const std::shared_ptr<G3D::Surface>& surface : m_surfaces) {
        // Also counted for surfaces that are skipped. With 7 entries the first surface has id 7,
        // and a skipped one merely leaves a gap in m_surfacesById.
        const int id = nextId++;
        const auto universal = std::dynamic_pointer_cast<G3D::UniversalSurface>(surface);
        if (!universal || !universal->hasGPUGeometry() || !m_shader) continue;
        m_surfacesById[id] = universal;
        G3D::Args args;
        args.setMacro("HAS_TEXTURE", 0);
        args.setUniform("color", idColor(id));
        rd->setObjectToWorldMatrix(universal->frame());
        args.setAttributeArray("positions", universal->gpuPositions());
        if (m_renderMode == RenderDevice::RENDER_WIREFRAME) {
            setWireframeGeometry(rd, *universal, args);
        } else {
            args.setIndexStream(universal->gpuIndices());
            args.setPrimitiveType(universal->primitive());
        }
        rd->apply(m_shader, args);
    }
    rd->endIndexedPrimitives();
    glUseProgram(0);
    rd->popState();
    glViewport(saved[0], saved[1], saved[2], saved[3]);
}

// The texture id goes to the log alone; the pixels come from whichever framebuffer is bound for
// reading.
void SelectionManipulator::selectionQuery(unsigned textureId, std::deque<std::string>& names) {
    *out << "SelectionManipulator::selectionQuery " << textureId << " : " << queryWidth << " " << queryHeight
         << std::endl;
    std::vector<std::uint8_t> pixels(std::size_t(queryWidth) * std::size_t(queryHeight) * 4);
    // Rows are packed without padding whatever alignment was set before, matching a buffer of
    // width * height * 4 bytes, such as 1600 for a click.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, queryWidth, queryHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    namesFromPixels(pixels.data(), names);
}

void SelectionManipulator::namesFromPixels(const std::uint8_t* rgba, std::deque<std::string>& names) const {
    const int gizmoCount = int(m_gizmoEntries.size());
    // Appends at most one name, and none for an id without a map entry, so callers compare sizes
    // to see whether something was added.
    auto nameOf = [&](int id) {
        if (id < gizmoCount) {
            const auto it = m_entriesById.find(id);
            if (it != m_entriesById.end() && it->second) names.push_back(it->second->uuid());
            return;
        }
        const auto it = m_surfacesById.find(id);
        if (it != m_surfacesById.end() && it->second) names.push_back(it->second->name());
    };
    if (singleClick) {
        const int winner = StagePickRules::clickWinner(rgba, nextId);
        if (winner >= 0) nameOf(winner);
        return;
    }
    // A model drawn as several surfaces is one entry: each name once.
    for (int id : StagePickRules::rectangleIds(rgba, queryWidth * queryHeight, nextId)) {
        // The new name is searched for among those before it, including names the caller passed
        // in, and removed again if found: A, B and then A leaves A, B.
        const std::size_t before = names.size();
        nameOf(id);
        if (names.size() > before && std::find(names.begin(), names.begin() + std::ptrdiff_t(before), names.back()) !=
                                         names.begin() + std::ptrdiff_t(before))
            names.pop_back();
    }
}

std::shared_ptr<Command> SelectionManipulator::selectionCommand(const std::string& panelUuid,
                                                                const std::deque<std::string>& names, Stage& stage,
                                                                bool shift, bool control) {
    *out << "SelectionManipulator::performSelection " << names.size() << std::endl;
    // Shift wins when both keys are held.
    const int mode = shift ? 1 : control ? 2 : 0;
    // What the command would select, locked entries and unknown names left
    // out as it leaves them: a click that keeps the selection is no step.
    const std::deque<std::string>& selected = stage.stageEntriesSelected();
    // The comparison covers order too, so the same entries in another order still produce a
    // command.
    if (SelectStageEntryCommand::selected(stage, selected, names, mode, true) == selected) return nullptr;
    return std::make_shared<SelectStageEntryCommand>(panelUuid, names, mode, true);
}
