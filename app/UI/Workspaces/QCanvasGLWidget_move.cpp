// The Select & Move tool: a press that may pick the layer under the pointer
// and keeps one unrun history entry open, drags that add to one pending
// offset shown through the working copies, and the completion that runs the
// entry (or a clone to new layers) and drops the copies.
#include "AddLayersCommands.h"
#include "Canvas.h"
#include "CanvasToolInput.h"
#include "CanvasToolsSettings.h"
#include "Command.h"
#include "Layer.h"
#include "LayerPropertyCommands.h"
#include "MaskedAreaCommands.h"
#include "Panel.h"
#include "Project.h"
#include "QCanvasGLWidget.h"
#include "QCanvasGLWidgetAccess.h"
#include "QWorkspaceWidget.h"
#include "QuillCoreStreams.h"
#include "TranslateCommands.h"
#include <cmath>
#include <ostream>

namespace {
using namespace canvasview;

// The newest undo entry when it is a move recorded at a press and not run yet.
std::shared_ptr<TranslateLayersCommand> openMoveEntry(QWorkspaceWidget* ws) {
    if (!ws || ws->undoQueue().empty()) return nullptr;
    auto newest = std::dynamic_pointer_cast<TranslateLayersCommand>(ws->undoQueue().back());
    return newest && !newest->executed() ? newest : nullptr;
}

bool altHeld() {
    Application* app = Application::current();
    return app && app->altModifier();
}

// The move leaves its pixels at the old place too.
bool cloning(const CanvasToolsSettings* tools) {
    return tools && tools->currentTool() == CanvasToolMode::Translate &&
           (tools->moveMode() == CanvasToolMoveMode::Clone || altHeld());
}
} // namespace

bool QCanvasGLWidget::moveCloneActive() const { return cloning(toolSettings().get()); }

void QCanvasGLWidget::beginMove() {
    std::shared_ptr<Panel> panel = currentPanel();
    Canvas* canvas = panel ? panel->canvas(true) : nullptr;
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    QWorkspaceWidget* ws = workspace();
    if (!canvas || !tools || !ws) return;

    if (tools->autoSelectMode() == CanvasToolAutoSelectMode::On) {
        if (CanvasGLSettings* settings = viewSettings()) {
            const G3D::Vector2 p = canvastool::toCanvas(*settings, *canvas, input()->curentMousePos());
            const int x = int(p.x), y = int(p.y);
            for (int i = 0; i < canvas->layerCount(); ++i) {
                std::shared_ptr<Layer> layer = canvas->getLayer(i);
                if (!layer || !layer->worldVisible() || !layer->worldEditable()) continue;
                const unsigned char* px = layer->getPixel(x, y);
                if (!px || px[3] == 0) continue;
                const auto& selected = canvas->currentSelectedtLayerUuids();
                auto it = selected.find(layer->uuid());
                if (it == selected.end() || !it->second)
                    ws->runCommand(std::make_shared<SetCurrentLayerCommand>(panel->uuid(), layer->uuid()),
                                   std::string());
                break;
            }
        }
    }

    std::vector<std::string> panelUuids;
    std::vector<std::vector<std::string>> layerUuids;
    collectTargetLayers(panelUuids, layerUuids);
    if (openMoveEntry(ws)) return;
    ws->addUndoCommand(std::make_shared<TranslateLayersCommand>(panelUuids, layerUuids, G3D::Vector2(0, 0), false),
                       std::string());
}

void QCanvasGLWidget::updateMoveDrag(bool buttonHeld) {
    std::shared_ptr<Panel> panel = currentPanel();
    Canvas* canvas = panel ? panel->canvas(true) : nullptr;
    std::shared_ptr<Layer> layer = canvas ? canvas->getCurrentLayer() : nullptr;
    CanvasGLSettings* settings = viewSettings();
    if (!layer || !settings || !buttonHeld || !layer->worldVisible() || !layer->worldEditable()) return;
    G3D::Rect2D bounds;
    layer->boundingBoxIncludeChildren(bounds);
    if (bounds.isEmpty()) return;
    const G3D::Vector2 press = canvastool::toCanvas(*settings, *canvas, input()->pressMousePos());
    const G3D::Vector2 pointer = canvastool::toCanvas(*settings, *canvas, input()->curentMousePos());
    m_translateOffset = m_translateBaseOffset + canvastool::dragDelta(press, pointer);
    m_translateActive = true;
    updateTransformPreview();
}

void QCanvasGLWidget::endMoveDrag() {
    m_translateBaseOffset = m_translateOffset;
    // A clone is made at every release; a plain move stays pending so that
    // further drags add to it.
    if (moveCloneActive()) completeTranslateTool();
}

void QCanvasGLWidget::completeTranslateTool() {
    *out << "QCanvasGLWidget::completeTranslateTool " << int(m_translateActive) << std::endl;
    if (!m_translateActive) return;
    const G3D::Vector2 offset = m_translateOffset;
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    const bool clone = cloning(tools.get());
    const bool cloneToNewLayer = clone && tools->cloneMode() == CanvasToolCloneMode::NewLayer;
    // Reset first: a refused or failing command leaves nothing pending.
    m_translateActive = false;
    m_translateBaseOffset = G3D::Vector2(0, 0);
    m_translateOffset = G3D::Vector2(0, 0);
    m_transformStartMatrices.clear();
    m_transformMatrices.clear();
    QWorkspaceWidget* ws = workspace();
    if (std::fabs(offset.x) < 1 && std::fabs(offset.y) < 1) {
        // Nothing moved: the entry recorded at the press never runs, and an
        // unrun entry must not wait in the history for an undo.
        if (openMoveEntry(ws)) ws->undoQueue().pop_back();
        return;
    }

    Project* project = currentProject();
    std::shared_ptr<Panel> panel = currentPanel();
    Canvas* canvas = panel ? panel->canvas(false) : nullptr;
    if (!project || !canvas) return;
    G3D::Rect2D bounds;
    selectedLayersBounds(canvas, bounds);
    if (!bounds.isEmpty() && ws) {
        std::vector<std::string> uuids, editable;
        canvas->currentSelectedtLayerUuids(uuids, true, Canvas::SelectLayerChildrenMode::WithChildren, false);
        for (const std::string& uuid : uuids)
            if (std::shared_ptr<Layer> layer = canvas->getLayer(uuid); layer && layer->worldEditable())
                editable.push_back(uuid);

        if (!ws->undoQueue().empty()) *out << "XundoCommand" << std::endl;
        std::shared_ptr<Command> command;
        if (std::shared_ptr<TranslateLayersCommand> open = openMoveEntry(ws)) {
            open->setOffset(offset);
            open->setClone(clone);
            ws->undoQueue().pop_back();
            command = open;
        } else {
            command = std::make_shared<TranslateLayersCommand>(panel->uuid(), editable, offset, clone);
        }
        if (cloneToNewLayer) {
            auto duplicate = std::make_shared<DuplicateLayerCommand>(editable, panel->uuid(), panel->uuid());
            duplicate->setRefreshView(false);
            std::deque<std::shared_ptr<Command>> children{duplicate};
            std::shared_ptr<Layer> mask = canvas->getQuickMaskLayer();
            G3D::Rect2D maskBounds;
            if (mask) mask->boundingBoxIncludeChildren(maskBounds);
            // The copies keep only the selected pixels; the originals stay whole.
            if (canvas->selectionMode() == CanvasSelectionMode::QuickMask && mask && !maskBounds.isEmpty())
                children.push_back(std::make_shared<ClearLayerMaskedAreaCommand>(
                    panel->uuid(), duplicate->newLayerUuids(), mask, true));
            children.push_back(
                std::make_shared<TranslateLayersCommand>(panel->uuid(), duplicate->newLayerUuids(), offset, false));
            command = std::make_shared<CompoundCommand>(children, "Clone Layer", false);
        }
        ws->runCommand(command, std::string());
    }
    project->clearAllTempReplaceLayers();
    updateGL();
}

// Cancelling commits: an undo cancels the tools first, and must then take
// back the move itself rather than the edit before it.
void QCanvasGLWidget::cancelTranslateTool() {
    *out << "QCanvasGLWidget::cancelTranslateTool " << int(m_translateActive) << std::endl;
    completeTranslateTool();
}
