// The line drawings over the scene: ground grid, entry gizmos, horizon and
// the rubber band. They use only the renderer's line and rectangle helpers.
#include "DrawGL2FastLine.h"
#include "DrawGL2FastRect2D.h"
#include "GLG3D/Camera.h"
#include "GLG3D/Decal.h"
#include "GLG3D/Entity.h"
#include "GLG3D/Light.h"
#include "GLG3D/RenderDevice.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "StageEntryDecal.h"
#include "StageEntryLight.h"
#include "StageEntryNull.h"
#include "StageLumenbaseApp.h"
#include "StageRenderRules.h"
#include <algorithm>

using G3D::Color4;
using G3D::Rect2D;
using G3D::RenderDevice;

// Gives every point to m_drawnRegion before any line is drawn, so the region covers the whole
// gizmo. The drawing colour keeps only its rgb: alpha is forced to 1, so a translucent colour
// still gives solid lines.
void StageLumenbaseApp::drawGizmoLines(RenderDevice* rd, const StageRenderRules::GizmoLines& lines,
                                       const Color4& color) {
    const float width = lineWidth();
    // Read from the device on each call, so the caller must already have set the camera and object
    // transforms that the lines are to be drawn with.
    const G3D::Matrix4 toClip = rd->objectToScreenMatrix();
    const Rect2D viewport = rd->viewport();
    // The region is grown from line centres, so the margin must exceed half the line width. A
    // width of 2 gives 4 pixels on each side, which leaves room for soft edges and rounding.
    const float margin = width + 2.0f;
    m_drawnRegion.addPoints(toClip, lines.segments.data(), lines.segments.size(), margin, viewport.width(),
                            viewport.height());
    for (const auto& strip : lines.strips)
        m_drawnRegion.addPoints(toClip, strip.data(), strip.size(), margin, viewport.width(), viewport.height());
    // addPoints measures pixels from the view's own corner and knows nothing of a viewport offset.
    // With a shifted viewport its numbers would not match the target, so the region falls back to
    // the whole view.
    if (viewport.x0() != 0.0f || viewport.y0() != 0.0f) m_drawnRegion.addWhole();
    // The third argument has to match the data: 0 goes with point pairs, 2 with a connected strip.
    m_lines[0]->draw(rd, lines.segments, 0, Color4(color.rgb(), 1.0f), width);
    for (const auto& strip : lines.strips) m_lines[0]->draw(rd, strip, 2, Color4(color.rgb(), 1.0f), width);
}

// Draws the grid lines first and the two axes after them. A project without settings draws nothing
// and leaves the drawn region alone.
void StageLumenbaseApp::drawGrid(RenderDevice* rd, const Color4& lineColor, const Color4& axisColor) {
    if (!rd || !m_project || !m_project->settings()) return;
    const ProjectSettings& settings = *m_project->settings();
    const float size = settings.stageGridSize();
    const float width = lineWidth();
    // The ground reaches the horizon: the picture is drawn all over.
    m_drawnRegion.addWhole();
    m_lines[1]->draw(rd, StageRenderRules::groundGridLines(size, settings.stageGridSubdivisions()), 0, lineColor,
                     width);
    // Written as a negated comparison so that NaN stops here too. groundGridAxes does not check
    // its size, while groundGridLines returns an empty list for such a value.
    if (!(size > 0.0f)) return;
    // The axes lie exactly on the middle lines of the grid, so the double width is what lets them
    // cover those lines.
    m_lines[2]->draw(rd, StageRenderRules::groundGridAxes(size), 0, axisColor, 2.0f * width);
}

// Picks which entries get a gizmo by the project's show flags; drawEntryGizmo then applies
// visibility, selection colour and the shape for the type.
void StageLumenbaseApp::drawEntryGizmos(RenderDevice* rd, Project* project, Stage* stage, const Color4& normalColor,
                                        const Color4& selectionColor) {
    if (!rd || !stage) return;
    // Without a project or settings no listed entry passes the test below, but the stage's own
    // cameras are still drawn.
    const std::shared_ptr<ProjectSettings> settings = project ? project->settings() : nullptr;
    for (const auto& [uuid, entry] : stage->stageEntries()) {
        if (!entry) continue;
        const StageEntryType type = entry->type();
        const bool shown = settings && ((type == StageEntryTypeCamera && settings->showStageCameras()) ||
                                        (type == StageEntryTypeLight && settings->showStageLights()) ||
                                        (type == StageEntryTypeDecal && settings->showStageDecals()) ||
                                        (type == StageEntryTypeNull && settings->showStageLocators()));
        if (shown) drawEntryGizmo(rd, project, stage, entry, normalColor, selectionColor);
    }
    // The stage's own cameras whatever the project shows.
    for (const auto& camera :
         {stage->panelCamera(), stage->editCamera(), stage->topCamera(), stage->leftCamera(), stage->frontCamera()})
        if (camera) drawEntryGizmo(rd, project, stage, camera, normalColor, selectionColor);
}

// Also tests the entry's world visibility, so a hidden entry stays undrawn even when its type is
// switched on or it is one of the stage's own cameras.
void StageLumenbaseApp::drawEntryGizmo(RenderDevice* rd, Project* /*project*/, Stage* stage,
                                       const std::shared_ptr<StageEntry>& entry, const Color4& normalColor,
                                       const Color4& selectionColor) {
    if (!rd || !stage || !entry || !entry->worldVisibility()) return;
    const auto& selected = stage->stageEntriesSelected();
    // Selection is looked up by uuid in the stage's list for every gizmo, so the cost grows with
    // entries times selected entries.
    const Color4 color =
        std::find(selected.begin(), selected.end(), entry->uuid()) != selected.end() ? selectionColor : normalColor;
    // The static casts do no check at run time: type() must agree with the entry's real class. A
    // new entry type draws nothing until it has a case here.
    switch (entry->type()) {
        case StageEntryTypeCamera:
            // The camera being looked through is left out. Its gizmo starts at the eye, where w is
            // 0 under perspective, and that point alone would turn the drawn region into the whole
            // view.
            if (entry != m_camera) drawCameraGizmo(rd, std::static_pointer_cast<StageEntryCamera>(entry), color);
            break;
        case StageEntryTypeLight: drawLightGizmo(rd, std::static_pointer_cast<StageEntryLight>(entry), color); break;
        case StageEntryTypeDecal: drawDecalGizmo(rd, std::static_pointer_cast<StageEntryDecal>(entry), color); break;
        case StageEntryTypeNull: drawNullGizmo(rd, std::static_pointer_cast<StageEntryNull>(entry), color); break;
        default: break;
    }
}

void StageLumenbaseApp::drawCameraGizmo(RenderDevice* rd, const std::shared_ptr<StageEntryCamera>& entry,
                                        const Color4& color) {
    if (!entry || !entry->camera()) return;
    StageRenderRules::CameraGizmoShape shape;
    shape.frame = entry->camera()->frame();
    shape.lookAt = entry->camera()->lookAtPoint();
    shape.displayScale = entry->cameraDisplayScale();
    // Any other camera type counts as not perspective, and cameraGizmo then leaves the frustum
    // out.
    shape.perspective = entry->cameraType() == StageEntryCameraTypePerspective;
    shape.angleOfView = entry->cameraAngleOfView();
    shape.aspectRatio = entry->cameraAspectRatio();
    shape.nearClip = entry->cameraNearClip();
    shape.farClip = entry->cameraFarClip();
    drawGizmoLines(rd, StageRenderRules::cameraGizmo(shape), color);
}

// The light type is passed as a plain int, so the enum's values must stay in step with the 0, 1
// and 2 that lightGizmo tests.
void StageLumenbaseApp::drawLightGizmo(RenderDevice* rd, const std::shared_ptr<StageEntryLight>& entry,
                                       const Color4& color) {
    if (!entry || !entry->light()) return;
    drawGizmoLines(rd,
                   StageRenderRules::lightGizmo(entry->light()->frame(), int(entry->lightType()),
                                                entry->lightDisplaySize(), entry->lightAngle()),
                   color);
}

void StageLumenbaseApp::drawDecalGizmo(RenderDevice* rd, const std::shared_ptr<StageEntryDecal>& entry,
                                       const Color4& color) {
    if (!entry || !entry->decal()) return;
    drawGizmoLines(rd, StageRenderRules::decalGizmo(entry->decal()->frame()), color);
}

// The frame comes from the entry's own world matrix, not from an engine object as for cameras,
// lights and decals.
void StageLumenbaseApp::drawNullGizmo(RenderDevice* rd, const std::shared_ptr<StageEntryNull>& entry,
                                      const Color4& color) {
    if (!entry) return;
    drawGizmoLines(rd,
                   StageRenderRules::nullGizmo(int(entry->nullType()), entry->worldMatrix().approxCoordinateFrame(),
                                               entry->nullDisplaySize()),
                   color);
}

void StageLumenbaseApp::drawHorizonLine(RenderDevice* rd, const std::shared_ptr<StageEntryCamera>& camera,
                                        const Color4& color) {
    if (!rd || !camera) return;
    const float w = float(rd->width()), h = float(rd->height());
    // The aspect ratio comes from the panel's canvas, else from the view, else is 1, so neither
    // division meets a zero height. A 1920 x 1080 canvas gives about 1.78.
    const float panelAspect = m_panel && m_panel->canvasHeight() > 0
                                  ? float(m_panel->canvasWidth()) / float(m_panel->canvasHeight())
                                  : (h > 0.0f ? w / h : 1.0f);
    const auto points =
        StageRenderRules::horizonLine(camera->worldMatrix().approxCoordinateFrame().rotation,
                                      camera->cameraFocalLength(), camera->cameraAperture().x, panelAspect, w, h);
    // Leaving before push2D keeps the push and pop paired.
    if (!points) return;
    // horizonLine answers in pixels with y down, which is the coordinate system this push sets up.
    rd->push2D(Rect2D::xywh(0, 0, w, h));
    m_lines[0]->draw(rd, std::vector<G3D::Vector2>{(*points)[0], (*points)[1]}, 2, color, lineWidth());
    rd->pop2D();
}

// Draws the rectangle between two corners given in any order, in pixels with y down.
void StageLumenbaseApp::drawSelectionRectangle(RenderDevice* rd, const G3D::Vector2& a, const G3D::Vector2& b) {
    if (!rd) return;
    rd->push2D(Rect2D::xywh(0, 0, float(rd->width()), float(rd->height())));
    // Both colours below are translucent and need this blending. It is set after push2D so that
    // pop2D restores the caller's state.
    rd->setBlendFunc(RenderDevice::BLEND_SRC_ALPHA, RenderDevice::BLEND_ONE_MINUS_SRC_ALPHA);
    // A drag from (80, 60) to (20, 90) becomes the rectangle from (20, 60) to (80, 90).
    const Rect2D r = Rect2D::xyxy(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    // The fill goes first so that the stippled outline lies on top of it.
    m_unlitRect->drawFill(rd, r, 0, Color4(1, 1, 1, 0.1f));
    m_stippleRect->drawPoly(rd, r, 0, Color4(1, 1, 1, 0.7f), lineWidth());
    rd->pop2D();
}
