/*
 * Moves or clones the selected layers by mouse drag or arrow keys. The distance gathers in the
 * host's PendingLayerEdit, while a press puts a TranslateLayersCommand that has not run yet at the
 * end of the undo queue. Drags and arrow steps change only the pending offset and the preview;
 * completeMove takes the queued entry back, gives it the final offset and runs it. A clone is
 * completed at each release, whereas a plain move waits for complete or cancel, so several drags
 * can become one undo step.
 */
#include "CanvasMoveTool.h"
#include "AddLayersCommands.h"
#include "Canvas.h"
#include "CanvasGLSettings.h"
#include "CanvasToolHost.h"
#include "CanvasToolInput.h"
#include "CanvasToolsSettings.h"
#include "Command.h"
#include "CustomCursors.h"
#include "Layer.h"
#include "LayerPropertyCommands.h"
#include "MaskedAreaCommands.h"
#include "Panel.h"
#include "PendingLayerEdit.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "TranslateCommands.h"
#include "ViewportInputBase.h"
#include "Workspace.h"
#include <Qt>
#include <cmath>
#include <ostream>

namespace {
// The newest undo entry when it is a move recorded at a press and not run yet.
std::shared_ptr<TranslateLayersCommand> openMoveEntry(Workspace* ws) {
    // Only the last entry is looked at: a move with something queued after it no longer counts as
    // open.
    if (!ws || ws->undoQueue().empty()) return nullptr;
    auto newest = std::dynamic_pointer_cast<TranslateLayersCommand>(ws->undoQueue().back());
    return newest && !newest->executed() ? newest : nullptr;
}

bool isArrow(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}
} // namespace

bool CanvasMoveTool::cloning() const {
    // The Alt key is read at the moment of the call, so the answer can change during a drag;
    // completeMove therefore asks once and keeps the result.
    std::shared_ptr<CanvasToolsSettings> tools = m_host.tools();
    return tools && tools->currentTool() == CanvasToolMode::Translate &&
           (tools->moveMode() == CanvasToolMoveMode::Clone || m_host.altHeld());
}

void CanvasMoveTool::begin() {
    std::shared_ptr<Panel> panel = m_host.currentPanel();
    Canvas* canvas = panel ? panel->canvas(true) : nullptr;
    std::shared_ptr<CanvasToolsSettings> tools = m_host.tools();
    Workspace* ws = m_host.toolWorkspace();
    if (!canvas || !tools || !ws) return;

    if (tools->autoSelectMode() == CanvasToolAutoSelectMode::On) {
        if (CanvasGLSettings* settings = m_host.viewSettings()) {
            const G3D::Vector2 p = canvastool::toCanvas(*settings, *canvas, m_host.input()->curentMousePos());
            const int x = int(p.x), y = int(p.y);
            // The search starts at index 0 and stops at the first visible, editable layer whose
            // pixel under the pointer has a fourth byte other than zero.
            for (int i = 0; i < canvas->layerCount(); ++i) {
                std::shared_ptr<Layer> layer = canvas->getLayer(i);
                if (!layer || !layer->worldVisible() || !layer->worldEditable()) continue;
                const unsigned char* px = layer->getPixel(x, y);
                if (!px || px[3] == 0) continue;
                const auto& selected = canvas->currentSelectedtLayerUuids();
                auto it = selected.find(layer->uuid());
                // A layer that is already selected is left alone, so pressing on one of several
                // selected layers keeps them all selected for the drag.
                if (it == selected.end() || !it->second)
                    ws->runCommand(std::make_shared<SetCurrentLayerCommand>(panel->uuid(), layer->uuid()),
                                   std::string());
                break;
            }
        }
    }

    std::vector<std::string> panelUuids;
    std::vector<std::vector<std::string>> layerUuids;
    // The targets are collected after the automatic selection, so that a layer picked by this
    // press is taken into account.
    m_host.collectTargetLayers(panelUuids, layerUuids);
    // An entry left open by an earlier drag or arrow step is used again, so the whole pending move
    // stays one undo step.
    if (openMoveEntry(ws)) return;
    // The entry is queued with a zero offset and is not run here; completeMove supplies the real
    // offset and clone flag.
    ws->addUndoCommand(std::make_shared<TranslateLayersCommand>(panelUuids, layerUuids, G3D::Vector2(0, 0), false),
                       std::string());
}

void CanvasMoveTool::updateDrag(bool buttonHeld) {
    PendingLayerEdit& e = m_host.pendingEdit();
    std::shared_ptr<Panel> panel = m_host.currentPanel();
    Canvas* canvas = panel ? panel->canvas(true) : nullptr;
    std::shared_ptr<Layer> layer = canvas ? canvas->getCurrentLayer() : nullptr;
    CanvasGLSettings* settings = m_host.viewSettings();
    if (!layer || !settings || !buttonHeld || !layer->worldVisible() || !layer->worldEditable()) return;
    G3D::Rect2D bounds;
    layer->boundingBoxIncludeChildren(bounds);
    if (bounds.isEmpty()) return;
    const G3D::Vector2 press = canvastool::toCanvas(*settings, *canvas, m_host.input()->pressMousePos());
    const G3D::Vector2 pointer = canvastool::toCanvas(*settings, *canvas, m_host.input()->curentMousePos());
    // The offset is worked out afresh from the press point at each event, not added up. With a
    // base of (10, 0) and a drag delta of (5, 0) it is (15, 0), however many move events came in
    // between.
    e.offset = e.baseOffset + canvastool::dragDelta(press, pointer, m_host.shiftHeld());
    e.translating = true;
    m_host.updateTransformPreview();
}

void CanvasMoveTool::endDrag() {
    PendingLayerEdit& e = m_host.pendingEdit();
    // The next drag measures from its own press point, so the distance reached so far has to
    // become its base.
    e.baseOffset = e.offset;
    // A clone is made at every release; a plain move stays pending so that
    // further drags add to it.
    if (cloning()) completeMove();
}

void CanvasMoveTool::completeMove() {
    PendingLayerEdit& e = m_host.pendingEdit();
    *out << "QCanvasGLWidget::completeTranslateTool " << int(e.translating) << std::endl;
    // With nothing pending this returns at once, so complete and cancel can be called at any time,
    // also twice in a row.
    if (!e.translating) return;
    // The offset and the clone choice are copied out here because the reset below wipes the
    // pending state.
    const G3D::Vector2 offset = e.offset;
    std::shared_ptr<CanvasToolsSettings> tools = m_host.tools();
    const bool clone = cloning();
    const bool cloneToNewLayer = clone && tools->cloneMode() == CanvasToolCloneMode::NewLayer;
    // Reset first: a refused or failing command leaves nothing pending.
    e.translating = false;
    e.baseOffset = G3D::Vector2(0, 0);
    e.offset = G3D::Vector2(0, 0);
    e.startMatrices.clear();
    e.matrices.clear();
    Workspace* ws = m_host.toolWorkspace();
    // Both axes must stay under one unit for the move to be dropped: (0.6, 0.9) is discarded,
    // while (0.6, 1) is carried out.
    if (std::fabs(offset.x) < 1 && std::fabs(offset.y) < 1) {
        // Nothing moved: the entry recorded at the press never runs, and an
        // unrun entry must not wait in the history for an undo.
        if (openMoveEntry(ws)) ws->undoQueue().pop_back();
        return;
    }

    Project* project = m_host.toolProject();
    std::shared_ptr<Panel> panel = m_host.currentPanel();
    Canvas* canvas = panel ? panel->canvas(false) : nullptr;
    if (!project || !canvas) return;
    G3D::Rect2D bounds;
    m_host.selectedLayersBounds(canvas, bounds);
    if (!bounds.isEmpty() && ws) {
        std::vector<std::string> uuids, editable;
        // This list serves the cases that build a new command: a move without an open entry, and a
        // clone to new layers. An open entry keeps the layers collected at its press.
        canvas->currentSelectedtLayerUuids(uuids, true, Canvas::SelectLayerChildrenMode::WithChildren, false);
        for (const std::string& uuid : uuids)
            if (std::shared_ptr<Layer> layer = canvas->getLayer(uuid); layer && layer->worldEditable())
                editable.push_back(uuid);

        if (!ws->undoQueue().empty()) *out << "XundoCommand" << std::endl;
        std::shared_ptr<Command> command;
        // The queued entry is filled in and taken off the queue before the same object is handed
        // to runCommand.
        if (std::shared_ptr<TranslateLayersCommand> open = openMoveEntry(ws)) {
            open->setOffset(offset);
            open->setClone(clone);
            ws->undoQueue().pop_back();
            command = open;
        } else {
            command = std::make_shared<TranslateLayersCommand>(panel->uuid(), editable, offset, clone);
        }
        // Cloning to new layers replaces the command chosen above with a compound of two or three
        // steps: duplicate the layers, clear by the mask if there is a selection, then move the
        // copies. Grouping them makes the clone a single command for the history.
        if (cloneToNewLayer) {
            auto duplicate = std::make_shared<DuplicateLayerCommand>(editable, panel->uuid(), panel->uuid());
            duplicate->setRefreshView(false);
            // The later steps ask this command for its new layer uuids before it has run, so those
            // must be known once it is constructed. The order of the children matters too, as the
            // steps after it work on the copies it makes.
            std::deque<std::shared_ptr<Command>> children{duplicate};
            std::shared_ptr<Layer> mask = canvas->getQuickMaskLayer();
            G3D::Rect2D maskBounds;
            if (mask) mask->boundingBoxIncludeChildren(maskBounds);
            // The copies keep only the selected pixels; the originals stay whole.
            if (canvas->selectionMode() == CanvasSelectionMode::QuickMask && mask && !maskBounds.isEmpty())
                children.push_back(std::make_shared<ClearLayerMaskedAreaCommand>(
                    panel->uuid(), duplicate->newLayerUuids(), mask, true));
            // The clone flag is false here because the duplicate step already made the copies,
            // which now only have to move.
            children.push_back(
                std::make_shared<TranslateLayersCommand>(panel->uuid(), duplicate->newLayerUuids(), offset, false));
            command = std::make_shared<CompoundCommand>(children, "Clone Layer", false);
        }
        ws->runCommand(command, std::string());
    }
    // This and the repaint also run when the bounds were empty and no command was carried out.
    project->clearAllTempReplaceLayers();
    m_host.repaint();
}

// Cancelling commits: an undo cancels the tools first, and must then take
// back the move itself rather than the edit before it.
void CanvasMoveTool::cancel() {
    PendingLayerEdit& e = m_host.pendingEdit();
    *out << "QCanvasGLWidget::cancelTranslateTool " << int(e.translating) << std::endl;
    completeMove();
}

// ---- Events -----------------------------------------------------------------------------

void CanvasMoveTool::press(const CanvasToolEvent&) { begin(); }

void CanvasMoveTool::move(const CanvasToolEvent& event) { updateDrag(event.left); }

void CanvasMoveTool::release(const CanvasToolEvent&) {
    // The button is passed as held although it has just been let go, so that the offset takes in
    // the final pointer position before endDrag stores it as the base.
    updateDrag(true);
    endDrag();
}

bool CanvasMoveTool::doubleClick(const CanvasToolEvent&) {
    // A double click on a text layer edits its text.
    std::shared_ptr<Panel> panel = m_host.currentPanel();
    std::shared_ptr<CanvasToolsSettings> tools = m_host.tools();
    Canvas* canvas = panel && m_host.toolProject() ? panel->canvas(true) : nullptr;
    std::shared_ptr<Layer> layer = canvas ? canvas->getCurrentLayer() : nullptr;
    // The result is true whether or not a text layer was opened for editing.
    if (!tools || !layer || layer->type() != LayerType::Text || !layer->layerText()) return true;
    m_host.editTextLayer(panel, layer);
    return true;
}

bool CanvasMoveTool::key(const CanvasToolKey& key) {
    if (!isArrow(key.key)) return false;
    Workspace* ws = m_host.toolWorkspace();
    Canvas* canvas = ws ? ws->canvas() : nullptr;
    std::shared_ptr<Layer> layer = canvas ? canvas->getCurrentLayer() : nullptr;
    if (!layer || !layer->worldVisible() || !layer->worldEditable()) return false;
    PendingLayerEdit& e = m_host.pendingEdit();
    // Only the first step queues an entry; repeated arrow keys then add to the same pending move.
    if (!e.translating) begin();
    e.offset += canvastool::arrowStep(key.key);
    // The base follows each step, so that a later mouse drag continues from the place the arrows
    // reached.
    e.baseOffset = e.offset;
    e.translating = true;
    m_host.updateTransformPreview();
    // False is returned after a step as well, the same as for keys that are not arrows.
    return false;
}

void CanvasMoveTool::drawOverlay(CanvasToolOverlay& overlay) const {
    std::shared_ptr<CanvasToolsSettings> tools = m_host.tools();
    // With boundaries switched off the overlay's box setting is left as it came in.
    if (tools && tools->showBoundaries()) overlay.box = CanvasToolOverlay::Box::SelectedLayers;
}

// The flag makes no difference: a pending move is carried out either way.
void CanvasMoveTool::complete(bool) { completeMove(); }

void CanvasMoveTool::cursor(CustomCursors& cursors) {
    Workspace* ws = m_host.toolWorkspace();
    Canvas* canvas = ws ? ws->canvas() : nullptr;
    std::shared_ptr<Layer> layer = canvas ? canvas->getCurrentLayer() : nullptr;
    // The conditions match those of updateDrag, so the move cursor is set only where a drag could
    // start; otherwise the cursor stays as it is.
    if (!layer || !layer->worldVisible() || !layer->worldEditable()) return;
    G3D::Rect2D box;
    layer->boundingBoxIncludeChildren(box);
    if (!box.isEmpty()) cursors.setTranslateCursor();
}
