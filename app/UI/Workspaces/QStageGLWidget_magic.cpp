// The magic-transform tool in one pane: every pointer move picks the
// surface under the pointer and shows the selection there; a press places
// the selection on it as one undoable step.
#include "Application.h"
#include "DrawGL2FastLine.h"
#include "G3D/Color3.h"
#include "G3D/Color4.h"
#include "GLG3D/RenderDevice.h"
#include "Panel.h"
#include "QStageGLWidget.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageContextScope.h"
#include "StageEntry.h"
#include "StageEntryCamera.h"
#include "StageMagicTransformCommands.h"
#include "StageSelectionCommands.h"
#include "StageToolsSettings.h"
#include "Viewport/MagicTransformUtils.h"
#include "Viewport/StageCameraProjection.h"
#include "Viewport/StageManipulators.h"
#include "Viewport/TransformManipulator.h"
#include "Workspace.h"
#include <ostream>

// Choosing the tool is not enough, the active flag must be set as well. A placement and
// resetManipulators clear that flag, unless the lock is on, while the tool itself stays chosen.
bool QStageGLWidget::magicTransformActive() const {
    const std::shared_ptr<StageToolsSettings> tools = toolsSettings();
    return tools && tools->currentTool() == StageToolMode::MagicTransform && tools->magicTransformActive();
}

// Refreshes the pick for the current pointer position. True says only that the pick could run, not
// that it met a surface: callers have to ask picked() for that.
bool QStageGLWidget::magicTransformPick() {
    Stage* stage = loadedStage();
    const std::shared_ptr<Panel> panel = currentPanel();
    const std::shared_ptr<StageEntryCamera> camera = viewCamera();
    const std::shared_ptr<StageToolsSettings> tools = toolsSettings();
    G3D::RenderDevice* rd = stageRenderDevice();
    if (!stage || !panel || !camera || !tools || !m_manipulators || !rd || !rd->initialized()) return false;
    // The context has to be current before the device is touched, and the scope lasts to the end
    // of the method, past the last device call.
    StageContextScope gl(context(), this);
    if (!gl.current()) return false;
    fitDeviceToWindow();
    // The stage camera is set only for the length of the pick. Each return after this push has to
    // be preceded by a pop, or the pick's camera would stay on the device for later drawing.
    rd->pushState();
    applyStageCamera(rd, camera, int(panel->canvasWidth()), int(panel->canvasHeight()), false);
    m_manipulators->magicTransform()->pickSurface(rd, currentMousePos(), stage, camera, *tools);
    rd->popState();
    return true;
}

bool QStageGLWidget::magicTransformMove() {
    // A successful pick has already checked the stage, the tools and the manipulators, which is
    // why they are used below without further tests.
    if (!magicTransformPick()) return false;
    Stage* stage = loadedStage();
    const std::shared_ptr<StageToolsSettings> tools = toolsSettings();
    MagicTransformUtils& magic = *m_manipulators->magicTransform();
    if (tools->magicTransformShowLine() || tools->magicTransformShowObject()) magic.updatePreview(stage, *tools);
    // With the object preview switched off, or no surface under the pointer, the selection is not
    // shown at a target. The unlocked entries then run their own frame update instead, the entry
    // before its children, so that a preview from an earlier move does not stay on screen.
    if (!tools->magicTransformShowObject() || !magic.picked()) {
        for (const std::string& uuid : stage->stageEntriesSelected()) {
            const auto it = stage->stageEntries().find(uuid);
            if (it == stage->stageEntries().end() || !it->second || it->second->worldLocked()) continue;
            *out << "Update " << it->second->label() << std::endl;
            it->second->updateEntryFrame();
            it->second->updateChildrenDisplayTransforms();
        }
    }
    refreshViewport();
    return true;
}

bool QStageGLWidget::magicTransformPress() {
    Stage* stage = loadedStage();
    const std::shared_ptr<Panel> panel = currentPanel();
    const std::shared_ptr<StageToolsSettings> tools = toolsSettings();
    // An empty selection is refused before any GL work, since there would be nothing to place.
    if (!stage || !panel || !viewCamera() || !tools || !m_host || stage->stageEntriesSelected().empty()) return false;
    // Picks again at the press, so the target belongs to this position and not to the last pointer
    // move.
    if (!magicTransformPick()) return false;
    const MagicTransformUtils& magic = *m_manipulators->magicTransform();
    // A press beside all surfaces runs a select command with an empty uuid and counts as handled.
    // It returns before the lock is looked at, so the tool stays active.
    if (!magic.picked()) {
        m_host->runCommand(std::make_shared<SelectStageEntryCommand>(panel->uuid(), std::string(), 0, true),
                           std::string());
        return true;
    }
    const StagePickRules::TargetFrame& target = magic.target();
    // A copy, taken along with the frames as one pair of lists: frame i belongs to uuid i. Each
    // path through the loop must therefore push exactly one frame, including those that find no
    // entry.
    const std::deque<std::string> selection = stage->stageEntriesSelected();
    std::deque<G3D::CoordinateFrame> frames;
    for (const std::string& uuid : selection) {
        const auto it = stage->stageEntries().find(uuid);
        std::shared_ptr<StageEntry> entry = it != stage->stageEntries().end() ? it->second : nullptr;
        if (!entry) {
            *out << "Magic Transform: Can't find selected object." << std::endl;
            // A built-in camera stays where it stands; nothing is left at the identity.
            if (const std::shared_ptr<StageEntry> camera = stage->stageEntry(uuid, true)) {
                G3D::Matrix3 r;
                camera->rotation(r);
                frames.emplace_back(r, camera->translation(), camera->scale());
            } else {
                // Neither lookup knows the uuid. The default frame only fills its slot, so that
                // the frames after it still match their uuids.
                frames.emplace_back();
            }
            continue;
        }
        const std::shared_ptr<StageEntry> parent = entry->parent();
        // The identity is a filler for entries at the root. For those the call below gets a null
        // pointer, which tells placeEntry that there is no parent.
        const G3D::Matrix4 parentWorld = parent ? parent->worldMatrix() : G3D::Matrix4::identity();
        G3D::Matrix3 R0;
        entry->rotation(R0);
        const StagePickRules::EntryPlacement placed = StagePickRules::placeEntry(
            target, tools->magicTransformTranslate(), entry->worldMatrix(), parent ? &parentWorld : nullptr,
            entry->translation(), R0, entry->rotationPivotPoint() + entry->rotationPivotTranslation());
        frames.emplace_back(placed.rotation, placed.translation, G3D::Vector3(1, 1, 1));
    }
    m_host->runCommand(std::make_shared<MagicTransformObjectCommand>(panel->uuid(), selection, frames, false),
                       std::string());
    // Without the lock the tool is good for one placement: the flag goes down and the application
    // refreshes its tools. With the lock the next press places the selection again.
    if (!tools->magicTransformLock()) {
        tools->setMagicTransformActive(false);
        if (Application* a = Application::current()) a->updateTools();
    }
    return true;
}

// Reports the result of the last pick and makes no new one; a pane without manipulators reports
// false.
bool QStageGLWidget::magicTransformPicked() const {
    return m_manipulators && m_manipulators->magicTransform()->picked();
}

// Draws the picked target's axes as short lines on top of the pane, starting at the picked point.
// Nothing is drawn until a pick has met a surface.
void QStageGLWidget::drawMagicTransformPreviewLine(G3D::RenderDevice* rd,
                                                   const std::shared_ptr<StageEntryCamera>& camera,
                                                   DrawGL2FastLine& line, float pixelScale) {
    if (!rd || !camera || !m_manipulators) return;
    const StagePickRules::TargetFrame& t = m_manipulators->magicTransform()->target();
    if (!t.picked) return;
    // Taken before push2D switches the device to pixel coordinates; the projections below go
    // through this stored view.
    const TransformManipulatorRules::View view = manipulatorView(rd, *camera);
    const G3D::Vector3 o3 = view.project(t.position);
    const G3D::Vector2 o(o3.x, o3.y);
    // The end of the axis is projected only to learn which way it points on screen. Its projected
    // length is thrown away, so the lines keep their size however far off the target is.
    auto direction = [&](const G3D::Vector3& axis) {
        const G3D::Vector3 p = view.project(t.position + axis);
        return (G3D::Vector2(p.x, p.y) - o).direction();
    };
    rd->push2D(G3D::Rect2D::xywh(0, 0, float(rd->width()), float(rd->height())));
    struct Axis {
        G3D::Vector3 axis;
        G3D::Color3 color;
        float length;
    };
    for (const Axis& a :
         {Axis{t.x, G3D::Color3::red(), 20}, Axis{t.z, G3D::Color3::green(), 20}, Axis{t.y, G3D::Color3::blue(), 60}})
        line.draw(rd, std::vector<G3D::Vector2>{o, o + direction(a.axis) * a.length * pixelScale}, 0,
                  G3D::Color4(a.color, 1.0f), 2.0f * pixelScale);
    rd->pop2D();
}

// The pick is forgotten in either case, but only an unlocked tool is switched off. A locked one
// stays active and picks afresh at the next move.
void QStageGLWidget::resetManipulators() {
    if (m_manipulators) m_manipulators->magicTransform()->clearPick();
    const std::shared_ptr<StageToolsSettings> tools = toolsSettings();
    if (tools && !tools->magicTransformLock()) tools->setMagicTransformActive(false);
}
