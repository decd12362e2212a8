// The canvas view's side of the free transform and distort tools: the one
// history entry a pending edit keeps open, the preview
// layers, and the completion that applies the edit or the cancel that
// drops it.
#include "Canvas.h"
#include "CanvasToolsSettings.h"
#include "CanvasTransformRules.h"
#include "Command.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "QCanvasGLWidget.h"
#include "QCanvasGLWidgetAccess.h"
#include "QWorkspaceWidget.h"
#include "QuillCoreStreams.h"
#include "SelectionCommands.h"
#include "TransformLayersCommand.h"
#include "TranslateCommands.h"
#include <algorithm>
#include <cmath>
#include <ostream>

namespace {
using namespace canvasview;

const char* const transformWarningKey = "UI/DontShowDialog/transformApplyWarning";

// A selection the completion may clear: a rectangle or lasso, or a mask with pixels.
bool hasSelection(Canvas& canvas) {
    if (canvas.selectionMode() == CanvasSelectionMode(1)) return true;
    if (canvas.selectionMode() != CanvasSelectionMode::QuickMask) return false;
    std::shared_ptr<Layer> mask = canvas.getQuickMaskLayer();
    G3D::Rect2D box;
    if (mask) mask->boundingBoxIncludeChildren(box);
    return !box.isEmpty();
}

// Removes the command from the undo queue when it is there and never ran.
bool dropUnrun(std::deque<std::shared_ptr<Command>>& queue, const std::shared_ptr<Command>& command) {
    if (!command || command->executed()) return false;
    auto it = std::find(queue.begin(), queue.end(), command);
    if (it == queue.end()) return false;
    queue.erase(it);
    return true;
}
} // namespace

void QCanvasGLWidget::selectedLayersBounds(Canvas* canvas, G3D::Rect2D& bounds) const {
    bounds = G3D::Rect2D();
    if (!canvas) return;
    if (canvas->selectionMode() == CanvasSelectionMode::QuickMask) {
        if (std::shared_ptr<Layer> mask = canvas->getQuickMaskLayer()) mask->boundingBoxIncludeChildren(bounds);
        return;
    }
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    std::shared_ptr<Panel> current = currentPanel();
    Canvas* currentCanvas = current ? current->canvas(false) : nullptr;
    const bool byLabel = tools && tools->targetPanelsMode() == CanvasToolTargetPanelsMode::Selected &&
                         tools->targetPanelsLayersMode() == CanvasToolTargetPanelsLayersMode::Current &&
                         currentCanvas && currentCanvas != canvas;
    std::vector<std::string> uuids;
    (byLabel ? currentCanvas : canvas)
        ->currentSelectedtLayerUuids(uuids, true, Canvas::SelectLayerChildrenMode::WithChildren, false);
    for (const std::string& uuid : uuids) {
        std::shared_ptr<Layer> layer = canvas->getLayer(uuid);
        if (byLabel) {
            std::shared_ptr<Layer> named = currentCanvas->getLayer(uuid);
            layer = named ? canvas->getLayerViaLabel(named->label()) : nullptr;
        }
        if (!layer) continue;
        // The text tool edits a working copy: its box is the one to show.
        const Project* project = currentProject();
        if (tools && tools->currentTool() == CanvasToolMode::Text && current && project)
            if (std::shared_ptr<Layer> copy = project->getTempReplaceLayer(current->uuid(), layer->uuid()))
                layer = copy;
        G3D::Rect2D box;
        layer->boundingBoxIncludeChildren(box);
        bounds = bounds.merge(box);
    }
}

// ---- The history entry ----------------------------------------------------------------

void QCanvasGLWidget::openTransformHistoryEntry(
    const std::function<std::shared_ptr<Command>(std::vector<std::string>&)>& make) {
    QWorkspaceWidget* ws = workspace();
    if (!ws) return;
    auto& queue = ws->undoQueue();
    const bool transformState = m_pending.state == 2 || m_pending.state == 3;
    if (!queue.empty()) {
        *out << "XWundoCommand" << std::endl;
        std::shared_ptr<Command> newest = queue.back();
        const bool open = newest && !newest->executed();
        const bool translate = open && dynamic_cast<TranslateLayersCommand*>(newest.get());
        const bool transform = open && dynamic_cast<TransformLayersCommand*>(newest.get());
        if (!translate) *out << "XcommandExists && undoCommand" << std::endl;
        if (translate && m_pending.state == 1) return;
        if (transform && transformState) return;
        // An open entry of the other kind never ran: it goes without an
        // undo, which would leave it on the redo queue.
        if (translate || transform) queue.pop_back();
    }
    *out << "XcommandExists" << std::endl;
    std::vector<std::string> panels;
    std::shared_ptr<Command> command = make(panels);
    if (!command) return;
    m_pending.command = command;
    m_pending.commandPanels = panels;
    ws->addUndoCommand(command, std::string());
}

// ---- Preview --------------------------------------------------------------------------

void QCanvasGLWidget::clearTransformPreviews() {
    Project* project = currentProject();
    if (!project) return;
    // The tiles the copies showed, and those of the layers they stood for.
    std::deque<std::shared_ptr<Panel>> panels;
    collectTargetPanels(panels, false);
    for (const std::shared_ptr<Panel>& panel : panels) {
        Canvas* canvas = panel ? panel->canvas(false) : nullptr;
        if (!canvas) continue;
        std::unordered_set<int> keys;
        for (const auto& [uuid, copy] : static_cast<const Project*>(project)->getTempReplaceLayers(panel->uuid())) {
            if (copy) copy->getTiles(keys);
            if (std::shared_ptr<Layer> layer = canvas->getLayer(uuid)) layer->getTiles(keys);
        }
        if (!keys.empty() && workspace()) workspace()->updateCanvasTiles(canvas, keys);
    }
    project->clearAllTempReplaceLayers();
}

// ---- Completion and cancel ------------------------------------------------------------

void QCanvasGLWidget::completeTransformTool(bool ask) {
    *out << "QCanvasGLWidget::completeTransformTool " << m_pending.state << std::endl;
    QWorkspaceWidget* ws = workspace();
    std::shared_ptr<Command> command = m_pending.command.lock();
    if (m_pending.state == 0) {
        Project* project = currentProject();
        std::shared_ptr<Panel> panel = currentPanel();
        if (project && panel && !static_cast<const Project*>(project)->getTempReplaceLayers(panel->uuid()).empty()) {
            clearTransformPreviews();
            *out << "!!!!!!!!!!!! tempReplaceLayers contains data. !!!!!!!!!!!!" << std::endl;
            if (Application* app = Application::current()) app->updateCanvas();
        } else if (project) {
            project->clearAllTempReplaceLayers();
        }
    }
    if (m_pending.state == 0 || !ws) {
        discardTransformTool();
        return;
    }
    const int state = m_pending.state;
    const G3D::Vector2 offset = m_pending.offset;
    std::vector<std::string> panels = m_pending.commandPanels;
    std::vector<std::vector<std::string>> layers;
    // The entry opened at the press may be gone (the history was cleared
    // meanwhile): the edit then gets an entry of its own.
    const bool open = command && !command->executed() &&
                      std::find(ws->undoQueue().begin(), ws->undoQueue().end(), command) != ws->undoQueue().end();
    if (!open) {
        command.reset();
        panels.clear();
        collectTargetLayers(panels, layers);
    }
    std::vector<G3D::Matrix2D> matrices;
    matrices.reserve(panels.size());
    for (const std::string& uuid : panels) matrices.push_back(pendingTransform(uuid));
    // Nothing to apply is not asked about: a click without a drag, or a
    // tool switch after one.
    const bool noOp = state == 1 ? std::abs(offset.x) < 1 && std::abs(offset.y) < 1
                                 : std::all_of(matrices.begin(), matrices.end(), CanvasTransformRules::isIdentity);
    if (noOp) {
        discardTransformTool();
        return;
    }
    if (ask && !askToApply(transformWarningKey, tr("Apply Current Transform?\n"))) {
        discardTransformTool();
        if (Application* app = Application::current()) app->updateCanvas();
        return;
    }
    // The state goes before the command runs: its exec may complete tools.
    clearTransformPreviews();
    m_pending.resetTransform();
    if (!ws->undoQueue().empty()) *out << "XYundoCommand" << std::endl;
    if (open) {
        dropUnrun(ws->undoQueue(), command);
        if (auto* translate = dynamic_cast<TranslateLayersCommand*>(command.get()))
            translate->setOffset(offset);
        else if (auto* transform = dynamic_cast<TransformLayersCommand*>(command.get()))
            transform->setTransforms(matrices);
    } else if (!panels.empty()) {
        if (state == 1)
            command = std::make_shared<TranslateLayersCommand>(panels, layers, offset, false);
        else
            command = std::make_shared<TransformLayersCommand>(panels, layers, matrices);
    }
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    std::shared_ptr<Panel> panel = currentPanel();
    Canvas* canvas = panel ? panel->canvas(false) : nullptr;
    if (command && canvas) {
        if (tools && tools->transformOnCompleteClearSelectionMask() && hasSelection(*canvas)) {
            std::string name;
            command->name(name);
            command = std::make_shared<CompoundCommand>(
                std::deque<std::shared_ptr<Command>>{command,
                                                     std::make_shared<DeselectSelectionCommand>(panel->uuid())},
                name + " & Deselect", false);
        }
        ws->runCommand(command, std::string());
    }
    switchToPreviousToolAfterTransform();
    ws->updateViewport(false);
    if (Application* app = Application::current()) app->updateCanvas();
}

void QCanvasGLWidget::switchToPreviousToolAfterTransform() {
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    if (tools && tools->transformOnCompleteSwitchToPreviousTool()) {
        tools->setCurrentTool(tools->previousTool());
        if (Application* app = Application::current()) app->updateTools();
    }
}

void QCanvasGLWidget::cancelTransformTool() {
    *out << "QCanvasGLWidget::cancelTransformTool " << std::endl;
    completeTransformTool(false);
}

void QCanvasGLWidget::discardTransformTool() {
    std::shared_ptr<Command> command = m_pending.command.lock();
    // The command was recorded at the press without running: it leaves with the edit.
    if (QWorkspaceWidget* ws = workspace()) dropUnrun(ws->undoQueue(), command);
    Project* project = currentProject();
    std::shared_ptr<Panel> panel = currentPanel();
    const bool pending =
        m_pending.state != 0 ||
        (project && panel && !static_cast<const Project*>(project)->getTempReplaceLayers(panel->uuid()).empty());
    clearTransformPreviews();
    m_pending.resetTransform();
    if (pending && workspace()) workspace()->updateViewport(false);
}

void QCanvasGLWidget::discardTransform() {
    // The entry was recorded at the press without running: a later press or
    // move would otherwise take it for its own, with the layers it lists.
    if (QWorkspaceWidget* ws = workspace()) dropUnrun(ws->undoQueue(), m_pending.command.lock());
    m_pending.resetTransform();
    // The copies are redrawn unmoved and stay until the next completion.
    m_pending.state = 1;
    updateTransformPreview();
    m_pending.handle = 0;
    m_pending.state = 0;
}
