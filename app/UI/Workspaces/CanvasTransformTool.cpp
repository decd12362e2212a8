/*
 * Drives the free transform by turning pointer events and option strip actions into one pending
 * matrix per panel, kept in the host's PendingLayerEdit. A press picks the handle and the state,
 * moves recompute the result from the values held at the press, and the release makes that result
 * the base of the next drag. State 1 is a plain move held in one offset, state 2 keeps everything
 * in matrices, and going from 1 to 2 folds the offset into them. The strip actions write the
 * matrices directly, without a press.
 */
#include "CanvasTransformTool.h"
#include "Canvas.h"
#include "CanvasToolInput.h"
#include "CanvasToolsSettings.h"
#include "CanvasTransformRules.h"
#include "CustomCursors.h"
#include "Panel.h"
#include "Project.h"
#include "CanvasGLSettings.h"
#include "CanvasToolHost.h"
#include "PendingLayerEdit.h"
#include "ViewportInputBase.h"
#include "QuillCoreStreams.h"
#include "TransformLayersCommand.h"
#include "TranslateCommands.h"
#include "Layer.h"
#include <cmath>
#include <ostream>

namespace {
using namespace canvastool;
using G3D::Matrix2D;
using G3D::Vector2;

// The returned function holds references to the settings and the canvas, so it must not outlive
// either.
CanvasTransformRules::ToViewport viewMapping(const CanvasBaseSettings& s, const Canvas& canvas) {
    return [&s, &canvas](const Vector2& p) { return toView(s, canvas, p); };
}

// The free transform works on the selected panels or on the current one.
// A current panel off the selection is no target: its history entry leaves
// it out, so its preview must too.
std::vector<std::shared_ptr<Panel>> targetPanels(const CanvasToolHost& host, Project& project,
                                                 const std::shared_ptr<Panel>& current) {
    // Without tool settings the current panel is the target. Callers still check each entry for
    // null.
    std::shared_ptr<CanvasToolsSettings> tools = host.tools();
    if (tools && tools->targetPanelsMode() != CanvasToolTargetPanelsMode::Current) return project.selectedPanels();
    return {current};
}

// A panel with no entry, or with an all-zero one, counts as untransformed, so the result can be
// multiplied straight away.
Matrix2D matrixOf(const std::map<std::string, Matrix2D>& matrices, const std::string& uuid) {
    auto it = matrices.find(uuid);
    return it == matrices.end() ? Matrix2D::identity() : CanvasTransformRules::orIdentity(it->second);
}

// What every pointer step needs: the open project, the current panel with
// its loaded canvas, and the view settings.
struct Current {
    Project* project = nullptr;
    std::shared_ptr<Panel> panel;
    Canvas* canvas = nullptr;
    CanvasGLSettings* settings = nullptr;
};
// Fills c and tells whether a pointer step can run. The panel needs no test of its own, since a
// canvas is only found through a panel.
bool current(CanvasToolHost& v, Current& c) {
    c.project = v.toolProject();
    c.panel = v.currentPanel();
    c.canvas = c.panel ? c.panel->canvas(false) : nullptr;
    c.settings = v.viewSettings();
    return c.project && c.canvas && c.settings;
}
} // namespace

void CanvasTransformTool::mousePress() {
    CanvasToolHost& v = m_host;
    PendingLayerEdit& e = v.pendingEdit();
    Current c;
    if (!current(v, c)) return;
    Project* project = c.project;
    std::shared_ptr<Panel> panel = c.panel;
    Canvas* canvas = c.canvas;
    CanvasGLSettings* settings = c.settings;
    const std::vector<std::shared_ptr<Panel>> targets = targetPanels(v, *project, panel);
    for (const std::shared_ptr<Panel>& p : targets) {
        if (!p) continue;
        e.matrices[p->uuid()] = matrixOf(e.matrices, p->uuid());
        e.startMatrices[p->uuid()] = matrixOf(e.startMatrices, p->uuid());
    }
    G3D::Rect2D bounds;
    v.selectedLayersBounds(canvas, bounds);
    // With nothing to grab, the press ends before handle and state change, and no history entry is
    // opened.
    if (bounds.isEmpty()) return;
    // In state 1 the move lives in the offset and not in the matrices, so the box is shifted to
    // where the layers are shown.
    if (e.state == 1) bounds = bounds + e.offset;

    const Matrix2D pending = matrixOf(e.matrices, panel->uuid());
    const Vector2 pointer = v.input()->curentMousePos();
    const int handle = CanvasTransformRules::hitScaleHandle(bounds, pending, pointer, viewMapping(*settings, *canvas),
                                                            CanvasTransformRules::handleRadius(v.toolHandleScale()));
    const bool hit = handle != 0;
    bool outside = false;
    // The pointer is taken back through the pending matrix, so that a turned or scaled box can be
    // tested as plain upright bounds.
    if (!hit) {
        // A singular matrix inverts to zero, which puts every point outside.
        const Vector2 p = pending.inverse(1e-6f) * toCanvas(*settings, *canvas, pointer);
        outside = !bounds.contains(p);
    }
    // Here a plain move becomes a scale or a turn. The offset so far, say (30, 0), becomes the
    // start matrix of each target, on which the coming drag builds.
    if ((hit || outside) && e.state == 1) {
        *out << "Translate to Transform " << int(hit) << int(outside) << " : " << e.offset.toString() << std::endl;
        for (const std::shared_ptr<Panel>& p : targets) {
            if (!p) continue;
            e.startMatrices[p->uuid()] = Matrix2D::translation(e.offset);
        }
        // Cleared only after the loop has read it; left in place, the same move would be held
        // twice.
        e.offset = Vector2(0, 0);
    }
    if (hit) {
        e.handle = handle;
        e.state = 2;
    } else if (outside) {
        e.handle = 2;
        e.state = 2;
    } else {
        e.handle = 1;
        // A press inside the box goes on as a plain move unless matrices are already in use; then
        // the move is done in state 2 by handle 1.
        e.state = e.state <= 1 ? 1 : 2;
    }
    // This must follow the choice of state, which decides the kind of command that is built.
    openEntry();
}

// Gives the host a factory that builds the command for the panels it is handed. The command starts
// from a zero offset, or from one identity matrix per panel. The state is captured by value, so a
// later change to the edit does not alter which command is made.
void CanvasTransformTool::openEntry() {
    CanvasToolHost& v = m_host;
    PendingLayerEdit& e = v.pendingEdit();
    const int state = e.state;
    v.openTransformHistoryEntry([&v, state](std::vector<std::string>& panels) -> std::shared_ptr<Command> {
        std::vector<std::vector<std::string>> layers;
        v.collectTargetLayers(panels, layers);
        if (state == 1) return std::make_shared<TranslateLayersCommand>(panels, layers, Vector2::zero(), false);
        return std::make_shared<TransformLayersCommand>(panels, layers,
                                                        std::vector<Matrix2D>(panels.size(), Matrix2D::identity()));
    });
}

// With the button held, this updates the pending edit and its preview; otherwise it only chooses
// the cursor.
void CanvasTransformTool::mouseMove(bool buttonHeld) {
    CanvasToolHost& v = m_host;
    PendingLayerEdit& e = v.pendingEdit();
    Current c;
    if (!current(v, c)) return;
    Project* project = c.project;
    std::shared_ptr<Panel> panel = c.panel;
    Canvas* canvas = c.canvas;
    CanvasGLSettings* settings = c.settings;
    G3D::Rect2D bounds;
    v.selectedLayersBounds(canvas, bounds);
    if (bounds.isEmpty()) return;
    const ViewportInputBase& in = *v.input();
    if (buttonHeld) {
        if (e.state == 1) {
            const Vector2 press = toCanvas(*settings, *canvas, in.pressMousePos());
            // Measured from the press and added to what earlier drags left: with baseOffset (10,
            // 0) and a delta of (5, 3) the offset is (15, 3), however many moves came between.
            e.offset =
                e.baseOffset + dragDelta(press, toCanvas(*settings, *canvas, in.curentMousePos()), v.shiftHeld());
        } else if (e.state == 2) {
            for (const std::shared_ptr<Panel>& p : targetPanels(v, *project, panel))
                if (p) updatePanelTransform(p->uuid(), *settings);
        }
        v.updateTransformPreview();
        return;
    }
    if (!v.mouseInside()) return;
    if (e.state == 1) bounds = bounds + e.offset;
    const Matrix2D m = matrixOf(e.matrices, panel->uuid());
    const Vector2 pointer = in.curentMousePos();
    // This is the same test as in mousePress, so the cursor announces what a press here would
    // start.
    const bool hit = CanvasTransformRules::hitScaleHandle(bounds, m, pointer, viewMapping(*settings, *canvas),
                                                          CanvasTransformRules::handleRadius(v.toolHandleScale())) != 0;
    const bool outside = !hit && !bounds.contains(m.inverse(1e-6f) * toCanvas(*settings, *canvas, pointer));
    if (hit || outside) {
        // The cursor's sector comes from the direction between the centre of the box as shown and
        // the pointer, both in view pixels.
        const Vector2 centre = toView(*settings, *canvas, m * bounds.center());
        setHandleCursor(hit, outside, (pointer - centre).direction());
        return;
    }
    std::shared_ptr<CustomCursors> cursors = v.cursors();
    if (cursors && cursors->currentCursor() != 5) cursors->setTranslateCursor();
}

// mouseMove adds to baseOffset and updatePanelTransform multiplies onto startMatrices, so both
// must take over the finished result or the next drag would start from the old placement.
void CanvasTransformTool::mouseRelease() {
    PendingLayerEdit& e = m_host.pendingEdit();
    e.baseOffset = e.offset;
    e.startMatrices = e.matrices;
}

// Recomputes a panel's matrix from its start matrix and the whole pointer travel, not from the
// previous step, so rounding does not pile up over a drag. The panel scales or turns about its own
// bounds. If its canvas or the current one is not there, its matrix is left alone.
void CanvasTransformTool::updatePanelTransform(const std::string& panelUuid, CanvasBaseSettings& settings) {
    CanvasToolHost& v = m_host;
    PendingLayerEdit& e = v.pendingEdit();
    Project* project = v.toolProject();
    std::shared_ptr<Panel> panel = project ? project->panel(panelUuid) : nullptr;
    Canvas* canvas = panel ? panel->canvas(false) : nullptr;
    if (!canvas) return;
    const Matrix2D start = matrixOf(e.startMatrices, panelUuid);
    // The matrices carry all movement from here on, so no offset may remain beside them.
    e.offset = Vector2(0, 0);
    Matrix2D p = start;
    // Pointer positions are read against the current canvas, the one under the pointer.
    std::shared_ptr<Panel> current = v.currentPanel();
    Canvas* currentCanvas = current ? current->canvas(false) : nullptr;
    if (!currentCanvas) return;
    const ViewportInputBase& in = *v.input();
    const Vector2 press = toCanvas(settings, *currentCanvas, in.pressMousePos());
    const Vector2 pointer = toCanvas(settings, *currentCanvas, in.curentMousePos());
    G3D::Rect2D bounds;
    v.selectedLayersBounds(canvas, bounds);
    const int handle = e.handle;
    // An empty box has no corners or centre: scaling or turning about them
    // would spoil the panel's layers (an empty text layer's placement).
    if (handle >= 3 && handle <= 10 && !bounds.isEmpty()) {
        Matrix2D linear = start;
        // Pointer travel is a difference between two points, so the translation is removed before
        // inverting. With a start scale of 2, a travel of 10 becomes 5 in the bounds' own units;
        // on a width of 100 that is a factor of 1.05, which moves the edge by 10 as shown and
        // keeps it under the pointer.
        linear[0][2] = linear[1][2] = 0;
        const Vector2 g = linear.inverse(1e-6f) * (pointer - press);
        const CanvasTransformRules::HandleScale s =
            CanvasTransformRules::scaleForHandle(handle, bounds, g, v.shiftHeld());
        // Read from right to left: the pivot goes to the origin, the box is scaled and put back,
        // and only then does the start matrix apply. The scaling therefore follows the box's own
        // axes even when it is already turned.
        p = start * Matrix2D::translation(s.pivot) * Matrix2D::scale(s.factors.x, s.factors.y) *
            Matrix2D::translation(-s.pivot);
    } else if (handle == 1) {
        // Multiplied from the left, so the box follows the pointer along the canvas axes whatever
        // turn or scale it already has.
        p = Matrix2D::translation(dragDelta(press, pointer, v.shiftHeld())) * p;
    } else if (handle == 2) {
        // The angle is measured about the current panel's centre for every target, so all of them
        // turn by the same amount, though each turns about its own centre below.
        G3D::Rect2D currentBounds;
        v.selectedLayersBounds(currentCanvas, currentBounds);
        const Vector2 c1 =
            toView(settings, *currentCanvas, matrixOf(e.startMatrices, current->uuid()) * currentBounds.center());
        Vector2 a = in.pressMousePos() - c1, b = in.curentMousePos() - c1;
        if (v.shiftHeld()) b = CanvasToolsSettings::snapVectorTo45Degree(Vector2(0, 0), b);
        a = a.direction();
        b = b.direction();
        // The difference needs no wrapping where atan2 jumps: 3.1 - (-3.1) = 6.2 turns the box
        // just as about -0.083 does.
        const float theta = std::atan2(a.y, a.x) - std::atan2(b.y, b.x);
        if (!bounds.isEmpty()) {
            // p still equals start here, so k is the box centre as it stood at the press, and the
            // turn is applied on top of the start matrix.
            const Vector2 k = p * bounds.center();
            p = Matrix2D::translation(k) * Matrix2D::rotate(theta) * Matrix2D::translation(-k) * start;
        }
    }
    // With no matching handle, or with empty bounds for a scale or a turn, this stores the start
    // matrix unchanged.
    e.matrices[panelUuid] = p;
}

void CanvasTransformTool::setHandleCursor(bool scale, bool rotate, const Vector2& direction) {
    const int id = CanvasTransformRules::handleCursorId(rotate && !scale, direction);
    std::shared_ptr<CustomCursors> cursors = m_host.cursors();
    // An id of 0 must stop here, because the table below is indexed by id - 7. A cursor that is
    // already showing is not set again on each move.
    if (!id || !cursors || cursors->currentCursor() == id) return;
    using Op = void (CustomCursors::*)();
    // The order must match handleCursorId: ids 7 to 14 use the first eight entries and ids 15 to
    // 22 the last eight.
    static const Op ops[] = {
        &CustomCursors::setScaleVCursor,   &CustomCursors::setScaleRLCursor,     &CustomCursors::setScaleHCursor,
        &CustomCursors::setScaleLRCursor,  &CustomCursors::changeToScaleVCursor, &CustomCursors::setScaleRLCursor2,
        &CustomCursors::setScaleHCursor2,  &CustomCursors::setScaleLRCursor2,    &CustomCursors::setRotateNCursor,
        &CustomCursors::setRotateNECursor, &CustomCursors::setRotateECursor,     &CustomCursors::setRotateSECursor,
        &CustomCursors::setRotateSCursor,  &CustomCursors::setRotateSWCursor,    &CustomCursors::setRotateWCursor,
        &CustomCursors::setRotateNWCursor};
    ((*cursors).*ops[id - 7])();
}

// ---- The option strip ---------------------------------------------------------------

void CanvasTransformTool::addCustomTransform(const Vector2& offset, const Vector2& scale, float angle) {
    applyStrip(Strip::Custom, offset, scale, angle);
}
// A flip does not read the offset, scale or angle, so neutral values are passed.
void CanvasTransformTool::flipHorizontal() { applyStrip(Strip::FlipH, Vector2(0, 0), Vector2(1, 1), 0); }
void CanvasTransformTool::flipVertical() { applyStrip(Strip::FlipV, Vector2(0, 0), Vector2(1, 1), 0); }
void CanvasTransformTool::rotate(float angle) { applyStrip(Strip::Rotate, Vector2(0, 0), Vector2(1, 1), angle); }

// Applies one strip action to each target about the centre of its box as shown, on top of its
// pending matrix. Nothing changes unless there is a project, a current panel with a canvas and at
// least one usable target.
void CanvasTransformTool::applyStrip(Strip kind, const Vector2& offset, const Vector2& scale, float angle) {
    CanvasToolHost& v = m_host;
    PendingLayerEdit& e = v.pendingEdit();
    Project* project = v.toolProject();
    std::shared_ptr<Panel> current = v.currentPanel();
    if (!project || !current || !current->canvas(false)) return;
    std::vector<std::shared_ptr<Panel>> targets;
    // Only panels with a canvas are kept, so the loop below can ask for their bounds without
    // checking again.
    for (const std::shared_ptr<Panel>& p : targetPanels(v, *project, current))
        if (p && p->canvas(false)) targets.push_back(p);
    // The strip acts only while this tool is current.
    std::shared_ptr<CanvasToolsSettings> tools = v.tools();
    if (!tools || tools->currentTool() != CanvasToolMode::Transform || targets.empty()) return;
    // No matrices are in use yet in these states, so the plain move becomes each target's matrix.
    // Both offsets are then cleared, so that a later drag does not add the move again.
    if (e.state == 0 || e.state == 1) {
        for (const std::shared_ptr<Panel>& p : targets) e.matrices[p->uuid()] = Matrix2D::translation(e.offset);
        e.offset = Vector2(0, 0);
        e.baseOffset = Vector2(0, 0);
    }
    for (const std::shared_ptr<Panel>& p : targets) {
        G3D::Rect2D bounds;
        v.selectedLayersBounds(p->canvas(false), bounds);
        const Matrix2D pending = matrixOf(e.matrices, p->uuid());
        // An empty box has no centre: the origin stands in, so the matrix stays finite.
        const Vector2 k = bounds.isEmpty() ? Vector2(0, 0) : bounds.center();
        // The centre goes through the pending matrix, so the action turns or mirrors the box where
        // it is shown now. With c = (50, 20), a horizontal flip takes (60, 20) to (40, 20).
        const Vector2 c = pending * k;
        const Matrix2D to = Matrix2D::translation(c), back = Matrix2D::translation(-c);
        Matrix2D m;
        switch (kind) {
            case Strip::Custom:
                // Read from right to left: scale about c, turn about c, then shift. The back and
                // to in the middle cancel out, and the offset comes last, so neither the scale nor
                // the angle changes it.
                m = Matrix2D::translation(offset) * to * Matrix2D::rotate(-angle) * back * to *
                    Matrix2D::scale(scale.x, scale.y) * back;
                break;
            case Strip::FlipH: m = to * Matrix2D::scale(-1, 1) * back; break;
            case Strip::FlipV: m = to * Matrix2D::scale(1, -1) * back; break;
            case Strip::Rotate: m = to * Matrix2D::rotate(-angle) * back; break;
        }
        // Set before openEntry runs, so that the entry gets a transform command and not a
        // translate one. The target list is not empty here, so this line is always reached.
        e.state = 2;
        e.matrices[p->uuid()] = m * pending;
        // The start matrix follows at once, as after a mouse release, so the next drag builds on
        // this action instead of undoing it.
        e.startMatrices[p->uuid()] = e.matrices[p->uuid()];
    }
    // Without a press before it the edit still needs its history entry.
    openEntry();
    v.updateTransformPreview();
}

// Asks for the box around the selected layers with its handles, and leaves the overlay's other
// settings as they are.
void CanvasTransformTool::drawOverlay(CanvasToolOverlay& overlay) const {
    overlay.box = CanvasToolOverlay::Box::SelectedLayers;
    overlay.handles = true;
}
