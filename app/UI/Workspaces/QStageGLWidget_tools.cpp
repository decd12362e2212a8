// The stage tools in one pane: where the manipulator stands on the
// selection, what a drag of its handles shows and the one command its
// release records.
#include "Application.h"
#include "G3D/Vector4.h"
#include "GLG3D/Entity.h"
#include "GLG3D/RenderDevice.h"
#include "Panel.h"
#include "QStageGLWidget.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageContextScope.h"
#include "StageEntry.h"
#include "StageEntryCamera.h"
#include "StageEntryDecal.h"
#include "StageMagicTransformCommands.h"
#include "StageManipRules.h"
#include "StagePivotCommands.h"
#include "StageToolsSettings.h"
#include "StageTransformCommands.h"
#include "GLG3D/Camera.h"
#include "GLG3D/Framebuffer.h"
#include "GLG3D/Scene.h"
#include "GLG3D/Surface.h"
#include "GLG3D/Texture.h"
#include "Project.h"
#include "Viewport/SelectionManipulator.h"
#include "Viewport/StageCameraProjection.h"
#include "Viewport/StageLumenbaseApp.h"
#include "Viewport/StageManipulators.h"
#include "Viewport/TransformManipulator.h"
#include "Workspace.h"
#include <deque>
#include <queue>
#include <unordered_set>

namespace {

// The descendants of an entry follow its display matrix `M`.
void showDescendants(const std::shared_ptr<StageEntry>& entry, const G3D::Matrix4& M) {
    // Breadth first, so a parent's display matrix is known before its children need it. The entity
    // of `entry` is not set here; objectManipDrag does that before the call.
    std::queue<std::pair<std::shared_ptr<StageEntry>, G3D::Matrix4>> queue;
    queue.push({entry, M});
    while (!queue.empty()) {
        auto [e, m] = queue.front();
        queue.pop();
        for (const std::shared_ptr<StageEntry>& child : e->children()) {
            if (!child) continue;
            const G3D::Matrix4 c = m * child->matrix();
            // Entries that have no entity still hand their matrix on to their own children.
            if (const auto entity = child->entity()) entity->setFrame(c.approxCoordinateFrame());
            queue.push({child, c});
        }
    }
}

// Lets a group release leave out entries that an ancestor already carries along; listing both
// would move the lower one twice. The climb starts at the parent, so the entry's own selection
// does not count, and it goes on to the root, so a selected grandparent does.
bool hasSelectedAncestor(const StageEntry& entry, const std::unordered_set<std::string>& selected) {
    for (auto p = entry.parent(); p; p = p->parent())
        if (selected.count(p->uuid())) return true;
    return false;
}

} // namespace

// Settings given to this pane win over the application's shared ones. Null is possible when there
// are neither, so callers have to test for it.
std::shared_ptr<StageToolsSettings> QStageGLWidget::toolsSettings() const {
    if (m_tools) return m_tools;
    Application* a = Application::current();
    return a ? a->stageToolsSettings() : nullptr;
}

// A callback set on the pane replaces the application's key state altogether; the two are not
// merged.
QStageGLWidget::Modifiers QStageGLWidget::modifiers() const {
    if (m_modifiers) return m_modifiers();
    Modifiers m;
    if (Application* a = Application::current()) {
        m.shift = a->shiftModifier();
        m.control = a->controlModifier();
        m.alt = a->altModifier();
        m.meta = a->metaModifier();
    }
    return m;
}

// Without settings the result is 0, which lies outside the range 2 to 6 that the manipulator code
// acts on.
int QStageGLWidget::currentTool() const {
    const std::shared_ptr<StageToolsSettings> tools = toolsSettings();
    return tools ? int(tools->currentTool()) : 0;
}

// Null when the pane has no manipulators. The pointer is borrowed from them and must not be
// deleted.
TransformManipulator* QStageGLWidget::transformManipulator() const {
    return m_manipulators ? m_manipulators->transformManipulator().get() : nullptr;
}

// Takes over only the tools 2 to 6, so the last manipulating mode survives a change to another
// tool: after tool 3 and then tool 0 the mode is still 3.
void QStageGLWidget::updateManipMode() {
    const int tool = currentTool();
    if (tool >= 2 && tool <= 6) m_manipMode = tool;
}

// Chooses the handles for the current tool and stands them on the selection. With `place` false
// the frame stays where it is, but the handle modes are still set and an empty selection still
// switches the manipulator off.
void QStageGLWidget::updateTransformManipulator(bool place) {
    updateManipMode();
    TransformManipulator* manip = transformManipulator();
    const std::shared_ptr<StageToolsSettings> tools = toolsSettings();
    Stage* stage = loadedStage();
    if (!manip || !tools || !stage) return;
    const int tool = currentTool();
    // Three tools share the translate handles: 2 moves entries, 5 moves their pivots and 6 moves
    // cameras or their look-at points. What a drag then does is decided from m_manipMode, not from
    // the handles.
    manip->setTranslateMode(tool == 2 || tool == 5 || tool == 6);
    manip->setRotateMode(tool == 3);
    manip->setScaleMode(tool == 4);
    if (stage->stageEntriesSelected().empty()) {
        // Also mid-drag: a release would find nothing to transform and the
        // drag would go on under the next selection.
        if (manip->dragging()) dropManipulatorDrag(*manip);
        manip->setActive(false);
        return;
    }
    if (!place) return;

    // These defaults also serve tool 5, which has no case below: it gets world axes at the last
    // selected entry.
    bool oriented = false;
    int placement = 0; // 0 last selected, 1 selection centre, 2 look-at point
    switch (tool) {
        case 2:
            oriented = tools->translateAxisMode() == StageToolAxisMode::Object;
            // The number behind the enum value is used directly as the placement code, so its
            // order has to agree with the codes listed above. The same holds for rotate and scale.
            placement = int(tools->translateManipLocationMode());
            break;
        case 3:
            oriented = tools->rotateAxisMode() == StageToolAxisMode::Object;
            placement = int(tools->rotateManipLocationMode());
            break;
        case 4:
            oriented = tools->scaleAxisMode() == StageToolAxisMode::Object;
            placement = int(tools->scaleManipLocationMode());
            break;
        case 6:
            oriented = tools->lookAtAxisMode() == StageToolAxisMode::Object;
            // Moving the look-at point needs the handle on that point; moving the camera itself
            // uses the ordinary place at its pivot.
            placement = tools->moveLookAtMode() == StageToolMoveLookAtMode::LookAtPoint ? 2 : 0;
            break;
        default: break;
    }
    const std::deque<std::string>& selection = stage->stageEntriesSelected();
    bool found = false;
    G3D::Vector3 position;
    G3D::Matrix3 orientation;
    if (placement == 1) {
        // Counts the entries that were found, not the selected uuids, so an unknown uuid does not
        // pull the centre towards the origin. Pivots at (0, 0, 0) and (4, 2, 0) give (2, 1, 0).
        // Orientations cannot be averaged this way, so the last entry found provides it.
        int n = 0;
        for (const std::string& uuid : selection) {
            const std::shared_ptr<StageEntry> e = stage->stageEntry(uuid, true);
            if (!e) continue;
            position += StageManipRules::worldPivot(*e, tool == 4);
            orientation = StageManipRules::worldRotation(*e);
            ++n;
        }
        if (n > 0) {
            position = position / float(n);
            found = true;
        }
    } else if (const std::shared_ptr<StageEntry> e = stage->stageEntry(selection.back(), true)) {
        if (placement == 2) {
            // Only a camera has a look-at point. With any other entry selected last, `found` stays
            // false and the manipulator is switched off below.
            if (auto camera = std::dynamic_pointer_cast<StageEntryCamera>(e)) {
                position = camera->cameraLookAtPos();
                camera->rotation(orientation);
                found = true;
            }
        } else {
            position = StageManipRules::worldPivot(*e, tool == 4);
            orientation = StageManipRules::worldRotation(*e);
            found = true;
        }
    }
    if (!found) {
        manip->setActive(false);
        return;
    }
    // The orientation gathered above counts only in object axis mode; otherwise the handles lie
    // along the world axes.
    const G3D::CoordinateFrame F(oriented ? orientation : G3D::Matrix3::identity(), position);
    manip->updateFrame(F);
    manip->setFrame(F);
    manip->setActive(true);
}

// Ends a drag without recording anything and lets the entries take up their own frames again. It
// goes by the list noted at the press, because the selection may already be empty by now. Entries
// that have left the stage are skipped.
void QStageGLWidget::dropManipulatorDrag(TransformManipulator& manip) {
    manip.setActive(false);
    Stage* stage = loadedStage();
    for (const std::string& uuid : m_dragEntries) {
        const std::shared_ptr<StageEntry> e = stage ? stage->stageEntry(uuid, true) : nullptr;
        if (!e) continue;
        e->updateEntryFrame();
        e->updateChildrenDisplayTransforms();
        // Follows the frame update, so that the decal is worked out from the restored frame and
        // not from the dragged one.
        if (auto decal = std::dynamic_pointer_cast<StageEntryDecal>(e)) stage->updateDecal(decal);
    }
    m_dragEntries.clear();
    refreshPanesSoon();
}

void QStageGLWidget::drawTransformManipulator(G3D::RenderDevice* rd, const std::shared_ptr<StageEntryCamera>& camera,
                                              float gamma, float pixelScale) {
    if (TransformManipulator* manip = transformManipulator()) manip->draw(rd, camera, gamma, pixelScale, true);
}

// Runs the manipulator's draw under this pane's camera with the last argument false, where the
// visible drawing passes true. It has to come before the manipulator's press, hit and release
// calls, so that they work with this pane's view and the present size. False means that those
// calls must not be made.
bool QStageGLWidget::prepareManipulator(const std::shared_ptr<StageEntryCamera>& camera) {
    G3D::RenderDevice* rd = stageRenderDevice();
    const std::shared_ptr<Panel> panel = currentPanel();
    TransformManipulator* manip = transformManipulator();
    if (!rd || !rd->initialized() || !panel || !manip) return false;
    StageContextScope gl(context(), this);
    if (!gl.current()) return false;
    fitDeviceToWindow();
    // Push and pop keep the camera set here from leaking into the pane's next drawing.
    rd->pushState();
    applyStageCamera(rd, camera, int(panel->canvasWidth()), int(panel->canvasHeight()), false);
    manip->draw(rd, camera, 1.0f, screenDevicePixelRatio(), false);
    rd->popState();
    return true;
}

// Starts a drag if the pointer is on a handle. False means that no drag began, and m_dragEntries
// and m_manipMode are left unchanged.
bool QStageGLWidget::objectManipPress() {
    *out << "QStageGLWidget::objectManipPress" << std::endl;
    Stage* stage = loadedStage();
    const std::shared_ptr<StageEntryCamera> camera = viewCamera();
    TransformManipulator* manip = transformManipulator();
    // A selection that holds the camera this pane looks through is refused: dragging it would move
    // the view, and the handle with it, under the pointer.
    if (!stage || !camera || !manip || stage->stageEntriesSelected().empty() ||
        stage->stageEntrySelected(camera->uuid()))
        return false;
    if (!prepareManipulator(camera)) return false;
    const G3D::Vector2 p = currentMousePos();
    if (!manip->mousePressEvent(camera, int(p.x), int(p.y), screenDevicePixelRatio())) return false;
    // Noted only once a handle has taken the press. Should the selection vanish during the drag,
    // dropManipulatorDrag still knows from this which entries to put back.
    m_dragEntries = stage->stageEntriesSelected();
    updateManipMode();
    return true;
}

// Serves pointer moves and the release, so what is shown and what is recorded come from the same
// calculation. A move writes only to entities; the release gathers uuids and frames for one
// command. False means that no handle was held or that something required is not there.
bool QStageGLWidget::objectManipDrag(bool release) {
    Stage* stage = loadedStage();
    const std::shared_ptr<Panel> panel = currentPanel();
    const std::shared_ptr<StageEntryCamera> camera = viewCamera();
    TransformManipulator* manip = transformManipulator();
    const std::shared_ptr<StageToolsSettings> tools = toolsSettings();
    // Has to come before the general guard below, which also returns on an empty selection but
    // would leave the manipulator dragging.
    if (manip && stage && stage->stageEntriesSelected().empty() && manip->dragging()) {
        dropManipulatorDrag(*manip);
        return false;
    }
    if (!stage || !panel || !camera || !manip || !tools || stage->stageEntriesSelected().empty() ||
        stage->stageEntrySelected(camera->uuid()))
        return false;
    if (m_manipMode != 1) updateManipMode();
    if (!prepareManipulator(camera)) return false;
    const G3D::Vector2 p = currentMousePos();
    const bool taken = release ? manip->mouseReleaseEvent(camera, int(p.x), int(p.y))
                               : manip->hitTest(camera, int(p.x), int(p.y), screenDevicePixelRatio());
    if (!taken) return false;

    // The handle's frame at the start of the drag and its frame now. Everything below is derived
    // from this pair, so each move shows the whole change since the press and rounding does not
    // build up from move to move.
    const G3D::CoordinateFrame S = manip->initialFrame(), C = manip->controlFrame();
    std::unordered_set<std::string> selected;
    if (release) selected.insert(stage->stageEntriesSelected().begin(), stage->stageEntriesSelected().end());
    // Where frames are recorded, they match the uuids by index, so both lists are pushed together.
    // Moving pivots or look-at points fills only the uuids, since those commands take one offset
    // instead.
    std::deque<std::string> uuids;
    std::deque<G3D::CoordinateFrame> frames;
    const std::deque<std::string> selection = stage->stageEntriesSelected();

    // A move shows nothing on the entries here, only the handle travels; the uuids gathered are
    // used by the release alone. Locked entries are left out.
    if (m_manipMode == 5) {
        for (const std::string& uuid : selection) {
            const std::shared_ptr<StageEntry> e = stage->stageEntry(uuid, false);
            if (e && !e->worldLocked()) uuids.push_back(uuid);
        }
    } else if (m_manipMode == 6) {
        // Object mode moves the camera itself; otherwise the camera stays in place and the point
        // it looks at moves.
        const bool objectMode = tools->moveLookAtMode() == StageToolMoveLookAtMode::Object;
        for (const std::string& uuid : selection) {
            const std::shared_ptr<StageEntry> e = stage->stageEntry(uuid, true);
            auto camEntry = std::dynamic_pointer_cast<StageEntryCamera>(e);
            if (!camEntry || camEntry->worldLocked() || !camEntry->entity()) continue;
            const std::shared_ptr<G3D::Entity> entity = camEntry->entity();
            if (release) {
                if (objectMode) {
                    // Only the position comes from the handle. The rotation is read from the
                    // entity, where the last move left the camera turned towards its look-at
                    // point.
                    G3D::CoordinateFrame f = entity->frame();
                    f.translation = C.translation;
                    frames.push_back(f);
                }
                uuids.push_back(uuid);
            } else {
                if (objectMode) {
                    G3D::CoordinateFrame f = entity->frame();
                    f.translation = C.translation;
                    entity->setFrame(f);
                } else {
                    entity->setLookAtPoint(C.translation);
                }
                // Needed in both modes: after a move of either the camera or the point, the old
                // rotation no longer faces the point.
                G3D::CoordinateFrame f = entity->frame();
                f.lookAt(entity->lookAtPoint(), G3D::Vector3(0, 1, 0), !tools->moveLookAtSnapUpVector());
                entity->setFrame(f);
            }
        }
    } else if (m_manipMode >= 2 && m_manipMode <= 4) {
        // Each tool keeps its own axis and group settings, so they are read by the mode of this
        // drag.
        bool worldSpace = false, asGroup = false;
        if (m_manipMode == 2) {
            worldSpace = tools->translateAxisMode() == StageToolAxisMode::World;
            asGroup = tools->translateManipTransformMode() == StageToolTransformMode::AsGroup;
        } else if (m_manipMode == 3) {
            worldSpace = tools->rotateAxisMode() == StageToolAxisMode::World;
            asGroup = tools->rotateManipTransformMode() == StageToolTransformMode::AsGroup;
        } else {
            worldSpace = tools->scaleAxisMode() == StageToolAxisMode::World;
            asGroup = tools->scaleManipTransformMode() == StageToolTransformMode::AsGroup;
        }
        for (const std::string& uuid : selection) {
            const std::shared_ptr<StageEntry> e = stage->stageEntry(uuid, true);
            if (!e || e->worldLocked()) continue;
            const StageManipRules::Result r = StageManipRules::apply(*e, m_manipMode, S, C, worldSpace, asGroup);
            if (release) {
                // Entries with no change stay out of the command. In group mode so do those below
                // a selected ancestor, because the ancestor's change already moves them.
                if (!r.changed() || (asGroup && hasSelectedAncestor(*e, selected))) continue;
                uuids.push_back(uuid);
                frames.emplace_back(r.rotation, r.translation, r.scale);
                continue;
            }
            // The result holds the entry's new translation, rotation and scale; this turns them
            // into the matrix for its entity and its descendants, without storing anything in the
            // entry.
            const G3D::Matrix4 M = StageManipRules::displayMatrix(*e, r.translation, r.rotation, r.scale);
            const std::shared_ptr<G3D::Entity> entity = e->entity();
            if (entity) entity->setFrame(M.approxCoordinateFrame());
            if (auto camEntry = std::dynamic_pointer_cast<StageEntryCamera>(e); camEntry && entity) {
                const G3D::Matrix4 W = e->worldMatrix();
                // The look-at point has to travel with the camera. It is taken into the camera's
                // own space, turned by the handle's rotation since the start, taken back to the
                // world and shifted by the handle's movement. Without a rotation the way there and
                // back cancels out: a shift of (1, 0, 0) takes the point (0, 0, -5) to (1, 0, -5).
                G3D::Vector3 Lc = (W.inverse() * G3D::Vector4(camEntry->cameraLookAtPos(), 1.0f)).xyz();
                Lc = (S.rotation.inverse(1e-6f) * C.rotation) * Lc;
                entity->setLookAtPoint((W * G3D::Vector4(Lc, 1.0f)).xyz() + (C.translation - S.translation));
            }
            // Comes after the entity has its new frame, so that the decal is updated for the place
            // being shown.
            if (auto decal = std::dynamic_pointer_cast<StageEntryDecal>(e)) stage->updateDecal(decal);
            showDescendants(e, M);
        }
    }

    if (!release) {
        // Only the panes show a drag; the release's command updates the rest.
        refreshPanesSoon();
        return true;
    }
    // Stays null when no branch below fits; the release then records nothing but still clears the
    // drag and puts the manipulator back in place.
    std::shared_ptr<Command> command;
    const std::string panelUuid = panel->uuid();
    const bool objectMode = tools->moveLookAtMode() == StageToolMoveLookAtMode::Object;
    // Every drag that took the handle is one history step, a click that
    // moved nothing included: its frames are the entries' own, and a scale
    // left at one lists none.
    if (m_manipMode >= 2 && m_manipMode <= 4)
        command = std::make_shared<TransformObjectCommand>(panelUuid, uuids, frames, true, true);
    else if (currentTool() == 6 && objectMode)
        command = std::make_shared<TransformObjectCommand>(panelUuid, uuids, frames, true, false);
    else if (currentTool() == 6)
        command = std::make_shared<MoveLookAtPointObjectCommand>(panelUuid, uuids, C.translation - S.translation, false,
                                                                 tools->moveLookAtSnapUpVector());
    else if (m_manipMode == 5)
        command = std::make_shared<MovePivotGeometryCommand>(panelUuid, uuids, (S.inverse() * C).translation, false);
    // Forgotten before the command runs: the drag is over, and a later drop must not touch these
    // entries.
    m_dragEntries.clear();
    if (command && m_host) m_host->runCommand(command, std::string());
    // After the command, so that the handles stand on the entries' new pivots and not where the
    // drag left them.
    updateTransformManipulator();
    refreshViewport();
    return true;
}

// Selects by drawing: the area between press and release is rendered into an offscreen buffer of
// its size, and the names are read back from its colours. One method covers both the click and the
// rectangle.
void QStageGLWidget::performStageSelection() {
    Stage* stage = loadedStage();
    const std::shared_ptr<Panel> panel = currentPanel();
    const std::shared_ptr<StageEntryCamera> camera = viewCamera();
    G3D::RenderDevice* rd = stageRenderDevice();
    if (!stage || !panel || !camera || !camera->camera() || !stage->scene() || !rd || !rd->initialized() || !m_host)
        return;
    // Declared outside the block because the names are all that is needed once the GL scope has
    // ended.
    std::deque<std::string> names;
    {
        StageContextScope gl(context(), this);
        if (!gl.current()) return;
        fitDeviceToWindow();
        G3D::Array<std::shared_ptr<G3D::Surface>> surfaces;
        // The surfaces are posed anew for each selection, so the query sees the scene as it stands
        // now, and are then ordered front to back along the camera's line of sight.
        stage->scene()->onPose(surfaces);
        G3D::Surface::sortFrontToBack(surfaces, camera->camera()->frame().lookVector());
        // Follows the way the camera shows the stage: in wireframe the query draws lines too, so
        // an entry is met at its lines and not in the gaps between them.
        const int renderMode = camera->cameraRenderMode() == StageEntryCameraRenderModeWireframe
                                   ? G3D::RenderDevice::RENDER_WIREFRAME
                                   : G3D::RenderDevice::RENDER_SOLID;
        Application* a = Application::current();
        SelectionManipulator selection(a ? a->project() : nullptr, stage, surfaces, renderMode, pressMousePos(),
                                       currentMousePos());
        int w = 0, h = 0;
        bool click = false;
        // Fills in the size that both textures below are created with. Colour and depth must match
        // it and each other to form one framebuffer.
        SelectionManipulator::region(pressMousePos(), currentMousePos(), w, h, click);
        const std::shared_ptr<G3D::Texture> color =
            G3D::Texture::createEmpty("SelectionManipulator color", w, h, G3D::ImageFormat::RGBA8(),
                                      G3D::Texture::DIM_2D_NPOT, G3D::Texture::Settings::buffer(), 1);
        const std::shared_ptr<G3D::Texture> depth =
            G3D::Texture::createEmpty("SelectionManipulator depth", w, h, G3D::ImageFormat::DEPTH32(),
                                      G3D::Texture::DIM_2D_NPOT, G3D::Texture::Settings::buffer(), 1);
        const std::shared_ptr<G3D::Framebuffer> target = G3D::Framebuffer::create(color, depth);
        // Two nested states: the outer one holds the stage camera, the inner one the offscreen
        // target. The names are read before either is popped, and each push needs its own pop, or
        // the pane would go on drawing into the target.
        rd->pushState();
        applyStageCamera(rd, camera, int(panel->canvasWidth()), int(panel->canvasHeight()), false);
        rd->pushState(target);
        selection.renderSelectionQuery(rd, camera, m_stageApp.get());
        selection.selectionQuery(color->openGLID(), names);
        rd->popState();
        rd->popState();
    }
    // Shift and control are read at the release and decide, with the names and the present
    // selection, which command results. A null command runs nothing.
    const Modifiers held = modifiers();
    if (std::shared_ptr<Command> command =
            SelectionManipulator::selectionCommand(panel->uuid(), names, *stage, held.shift, held.control))
        m_host->runCommand(command, std::string());
}
