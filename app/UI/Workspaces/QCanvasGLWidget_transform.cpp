// The canvas view's side of the free transform and distort tools: pointer
// dispatch, the one history entry a pending edit keeps open, the preview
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

bool isTransformTool(CanvasToolMode tool) {
    return tool == CanvasToolMode::Transform || tool == CanvasToolMode::Distort;
}

CanvasToolMode currentToolMode() {
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    return tools ? tools->currentTool() : CanvasToolMode::None;
}

// A selection the completion may clear: a rectangle or lasso, or a mask with pixels.
bool hasSelection(Canvas& canvas) {
    if (canvas.selectionMode() == CanvasSelectionMode(1)) return true;
    if (canvas.selectionMode() != CanvasSelectionMode::QuickMask) return false;
    std::shared_ptr<Layer> mask = canvas.getQuickMaskLayer();
    G3D::Rect2D box;
    if (mask) mask->boundingBoxIncludeChildren(box);
    return !box.isEmpty();
}

bool editable(const std::shared_ptr<Layer>& layer) { return layer && layer->worldVisible() && layer->worldEditable(); }

// Removes the command from the undo queue when it is there and never ran.
bool dropUnrun(std::deque<std::shared_ptr<Command>>& queue, const std::shared_ptr<Command>& command) {
    if (!command || command->executed()) return false;
    auto it = std::find(queue.begin(), queue.end(), command);
    if (it == queue.end()) return false;
    queue.erase(it);
    return true;
}
} // namespace

G3D::Matrix2D QCanvasGLWidget::pendingTransform(const std::string& panelUuid) const {
    auto it = m_transformMatrices.find(panelUuid);
    return it == m_transformMatrices.end() ? G3D::Matrix2D::identity() : CanvasTransformRules::orIdentity(it->second);
}

bool QCanvasGLWidget::distortHandleHit(const G3D::Rect2D& bounds, const G3D::Matrix2D& transform,
                                       const G3D::Vector2& pointer, const CanvasBaseSettings& settings, int canvasWidth,
                                       int canvasHeight, int& handle) const {
    const ApplicationPreferences* prefs = preferences();
    const float scale = prefs && prefs->canvas() ? prefs->canvas()->toolHandleScale() : 1.0f;
    handle = CanvasTransformRules::hitDistortHandle(
        bounds, transform, pointer,
        [&](G3D::Vector2 p) {
            settings.canvasSpaceToViewportSpace(canvasWidth, canvasHeight, p);
            return p;
        },
        CanvasTransformRules::handleRadius(scale));
    return handle != 0;
}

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
    const bool byLabel = tools && tools->targetPanelsMode() == CanvasToolTargetPanelsMode::SelectedPanels &&
                         tools->targetPanelsLayersMode() == CanvasToolTargetPanelsLayersMode::CurrentLayer &&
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

// ---- Pointer dispatch -----------------------------------------------------------------

bool QCanvasGLWidget::transformToolsPress() {
    const CanvasToolMode tool = currentToolMode();
    if (!isTransformTool(tool)) return false;
    std::shared_ptr<Panel> panel = currentPanel();
    Canvas* canvas = panel ? panel->canvas(false) : nullptr;
    if (editable(canvas ? canvas->getCurrentLayer() : nullptr)) {
        if (tool == CanvasToolMode::Transform)
            m_transformTool->mousePress();
        else
            m_distortTool->mousePress();
    }
    return true;
}

bool QCanvasGLWidget::transformToolsMove() {
    const CanvasToolMode tool = currentToolMode();
    if (!isTransformTool(tool)) return false;
    if (tool == CanvasToolMode::Transform)
        m_transformTool->mouseMove(input()->mouseLeft());
    else
        m_distortTool->mouseMove(input()->mouseLeft());
    return true;
}

bool QCanvasGLWidget::transformToolsRelease() {
    const CanvasToolMode tool = currentToolMode();
    if (!isTransformTool(tool)) return false;
    if (tool == CanvasToolMode::Transform) {
        m_transformTool->mouseMove(true);
        m_transformTool->mouseRelease();
    } else {
        m_distortTool->mouseMove(true);
        m_distortTool->mouseRelease();
    }
    return true;
}

// ---- The history entry ----------------------------------------------------------------

void QCanvasGLWidget::openTransformHistoryEntry(
    const std::function<std::shared_ptr<Command>(std::vector<std::string>&)>& make) {
    QWorkspaceWidget* ws = workspace();
    if (!ws) return;
    auto& queue = ws->undoQueue();
    const bool transformState = m_transformToolState == 2 || m_transformToolState == 3;
    if (!queue.empty()) {
        *out << "XWundoCommand" << std::endl;
        std::shared_ptr<Command> newest = queue.back();
        const bool open = newest && !newest->executed();
        const bool translate = open && dynamic_cast<TranslateLayersCommand*>(newest.get());
        const bool transform = open && dynamic_cast<TransformLayersCommand*>(newest.get());
        if (!translate) *out << "XcommandExists && undoCommand" << std::endl;
        if (translate && m_transformToolState == 1) return;
        if (transform && transformState) return;
        // An open entry of the other kind never ran: it goes without an
        // undo, which would leave it on the redo queue.
        if (translate || transform) queue.pop_back();
    }
    *out << "XcommandExists" << std::endl;
    std::vector<std::string> panels;
    std::shared_ptr<Command> command = make(panels);
    if (!command) return;
    m_transformCommand = command;
    m_transformCommandPanels = panels;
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

void QCanvasGLWidget::resetTransformState() {
    m_transformHandle = 0;
    m_transformToolState = 0;
    m_translateOffset = G3D::Vector2(0, 0);
    m_translateBaseOffset = G3D::Vector2(0, 0);
    m_transformStartMatrices.clear();
    m_transformMatrices.clear();
    m_transformCommand.reset();
    m_transformCommandPanels.clear();
}

// ---- Completion and cancel ------------------------------------------------------------

void QCanvasGLWidget::completeTransformTool(bool ask) {
    *out << "QCanvasGLWidget::completeTransformTool " << m_transformToolState << std::endl;
    QWorkspaceWidget* ws = workspace();
    std::shared_ptr<Command> command = m_transformCommand.lock();
    if (m_transformToolState == 0) {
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
    if (m_transformToolState == 0 || !ws || !command) {
        cancelTransformTool();
        return;
    }
    if (ask && !askToApply(transformWarningKey, tr("Apply Current Transform?"))) {
        cancelTransformTool();
        return;
    }
    const int state = m_transformToolState;
    const G3D::Vector2 offset = m_translateOffset;
    const std::vector<std::string> panels = m_transformCommandPanels;
    std::vector<G3D::Matrix2D> matrices;
    for (const std::string& uuid : panels) matrices.push_back(pendingTransform(uuid));
    // The state goes before the command runs: its exec may complete tools.
    clearTransformPreviews();
    resetTransformState();
    if (!dropUnrun(ws->undoQueue(), command)) {
        ws->updateViewport(false);
        return;
    }
    bool noOp = true;
    if (auto* translate = dynamic_cast<TranslateLayersCommand*>(command.get())) {
        translate->setOffset(state == 1 ? offset : G3D::Vector2(0, 0));
        noOp = translate->offset().x == 0 && translate->offset().y == 0;
    } else if (auto* transform = dynamic_cast<TransformLayersCommand*>(command.get())) {
        noOp = std::all_of(matrices.begin(), matrices.end(), CanvasTransformRules::isIdentity);
        transform->setTransforms(matrices);
    }
    // A pending edit that changes nothing leaves no history entry.
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    if (!noOp) {
        std::shared_ptr<Panel> panel = currentPanel();
        Canvas* canvas = panel ? panel->canvas(false) : nullptr;
        if (tools && canvas && tools->transformOnCompleteClearSelectionMask() && hasSelection(*canvas)) {
            std::string name;
            command->name(name);
            command = std::make_shared<CompoundCommand>(
                std::deque<std::shared_ptr<Command>>{command,
                                                     std::make_shared<DeselectSelectionCommand>(panel->uuid())},
                name + " & Deselect", false);
        }
        ws->runCommand(command, std::string());
    }
    if (tools && tools->transformOnCompleteSwitchToPreviousTool()) {
        tools->setCurrentTool(tools->previousTool());
        if (Application* app = Application::current()) app->updateTools();
    }
    ws->updateViewport(false);
}

void QCanvasGLWidget::cancelTransformTool() {
    *out << "QCanvasGLWidget::cancelTransformTool " << std::endl;
    std::shared_ptr<Command> command = m_transformCommand.lock();
    // The command was recorded at the press without running: it leaves with the edit.
    if (QWorkspaceWidget* ws = workspace()) dropUnrun(ws->undoQueue(), command);
    Project* project = currentProject();
    std::shared_ptr<Panel> panel = currentPanel();
    const bool pending =
        m_transformToolState != 0 ||
        (project && panel && !static_cast<const Project*>(project)->getTempReplaceLayers(panel->uuid()).empty());
    clearTransformPreviews();
    resetTransformState();
    if (pending && workspace()) workspace()->updateViewport(false);
}
