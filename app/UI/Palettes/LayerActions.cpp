#include "UI/Palettes/LayerActions.h"
#include "Application.h"
#include "Canvas.h"
#include "Command.h"
#include "FillLayerCommands.h"
#include "Layer.h"
#include "MergeLayersCommands.h"
#include "Panel.h"
#include "Project.h"
#include "UI/QWorkspacePaletteOperations.h"
#include "UI/Workspaces/CanvasMenuRules.h"
#include "Workspace.h"
#include <deque>

namespace LayerActions {

Workspace* applicationWorkspace() {
    Application* app = Application::current();
    return app ? app->workspace() : nullptr;
}

Project* applicationProject() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

namespace {
Workspace* workspace() { return applicationWorkspace(); }

// The project's current panel when its canvas is loaded.
Canvas* currentLoadedCanvas(Project* project, std::shared_ptr<Panel>& panel) {
    panel = project ? project->currentPanel() : nullptr;
    return panel && panel->canvasLoaded() ? panel->canvas(false) : nullptr;
}
} // namespace

void mergeVisible(Workspace* workspace, bool flattenAll) {
    if (!workspace || !workspace->qWidget()) return;
    std::shared_ptr<Panel> panel = workspace->panel();
    Canvas* canvas = workspace->canvas();
    std::shared_ptr<Layer> layer = canvas ? canvas->getCurrentLayer() : nullptr;
    if (!panel || !layer || !layer->worldVisible()) return;
    workspace->runCommand(std::make_shared<FlattenImageCommand>(panel->uuid(), flattenAll), std::string());
}

void opacityFillLayers(Workspace* workspace, const std::string& panelUuid, const std::vector<std::string>& layers,
                       const G3D::Color3& colour) {
    if (!workspace || layers.empty()) return;
    std::deque<std::shared_ptr<Command>> fills;
    for (const std::string& uuid : layers)
        fills.push_back(
            std::make_shared<OpacityFillLayerCommand>(panelUuid, uuid, colour, int(OpacityFillMode::Recolour)));
    workspace->runCommand(
        std::make_shared<CompoundCommand>(fills, "Opacity Fill Layers", opacityFillShowsProgress(layers.size())),
        std::string());
}

void selectLayersOpacity(Workspace* workspace, Project* project) {
    if (!workspace) return;
    workspace->completeTools(true);
    std::shared_ptr<Panel> panel;
    Canvas* canvas = currentLoadedCanvas(project, panel);
    if (!canvas) return;
    std::vector<std::string> layers = selectedLayers(*canvas);
    if (layers.empty()) return;
    workspace->runCommand(std::make_shared<OpacityFillLayerCommand>(panel->uuid(), layers), std::string());
}

void runCommand(std::shared_ptr<Command> command) {
    if (Workspace* w = workspace()) w->runCommand(std::move(command), std::string());
}

bool currentLayer(std::shared_ptr<Panel>& panel, Canvas*& canvas, std::shared_ptr<Layer>& layer) {
    if (!panelAndCanvas(panel, canvas)) return false;
    layer = canvas->getCurrentLayer();
    return layer != nullptr;
}

bool visibleCurrentLayer(std::shared_ptr<Panel>& panel, Canvas*& canvas, std::shared_ptr<Layer>& layer) {
    return currentLayer(panel, canvas, layer) && layer->worldVisible();
}

void runOnSelection(const MakeCommand& make) {
    std::shared_ptr<Panel> panel;
    Canvas* canvas = nullptr;
    std::shared_ptr<Layer> current;
    if (!currentLayer(panel, canvas, current)) return;
    std::vector<std::string> layers = selectedLayers(*canvas);
    if (!layers.empty()) runCommand(make(panel->uuid(), std::move(layers), *current));
}

bool panelAndCanvas(std::shared_ptr<Panel>& panel, Canvas*& canvas) {
    Workspace* w = workspace();
    if (!w || !w->qWidget()) return false;
    panel = w->panel();
    canvas = w->canvas();
    return panel && canvas;
}

std::vector<std::string> selectedLayers(Canvas& canvas) {
    std::vector<std::string> uuids;
    canvas.currentSelectedtLayerUuids(uuids, true, Canvas::SelectLayerChildrenMode::SelectedOnly, false);
    return uuids;
}

std::vector<std::string> topmostSelectedLayers(Canvas& canvas) {
    std::vector<std::string> uuids;
    canvas.currentSelectedtLayerUuids(uuids, true, Canvas::SelectLayerChildrenMode::TopmostOnly, true);
    return uuids;
}

std::vector<std::string> flaggedSelection(Canvas& canvas) {
    std::vector<std::string> uuids;
    for (const auto& [uuid, selected] : canvas.currentSelectedtLayerUuids())
        if (selected) uuids.push_back(uuid);
    return uuids;
}

void mergeSelected() {
    runOnSelection(
        [](const std::string& panel, std::vector<std::string> layers, Layer& current) -> std::shared_ptr<Command> {
            return std::make_shared<MergeLayersCommand>(panel, std::move(layers), current.uuid());
        });
}

void mergeWithBelow() {
    std::shared_ptr<Panel> panel;
    Canvas* canvas = nullptr;
    std::shared_ptr<Layer> current;
    if (!visibleCurrentLayer(panel, canvas, current)) return;
    auto command = std::make_shared<MergeLayersCommand>(panel->uuid(), current->uuid());
    // The stage layer's picture is drawn from the stage: pixels merged into
    // it would be lost at its next drawing, and merging it hides the stage.
    const std::shared_ptr<Layer> stage = canvas->getStageLayer();
    const std::vector<std::string>& merged = command->layersToMerge();
    if (stage && merged.size() == 2 && merged[1] == stage->uuid()) {
        if (Workspace* w = workspace())
            w->showMessage(1, "Merge Down:",
                           "The layer below is the Stage Layer, which shows the panel's stage; nothing can be "
                           "merged into it.\nMove the layer above another layer to merge it down, or use Merge "
                           "Visible to combine all visible layers into one picture.");
        return;
    }
    runCommand(command);
}

void duplicateSelected() {
    std::shared_ptr<Panel> panel;
    Canvas* canvas = nullptr;
    QWorkspacePaletteOperations* operations = QWorkspacePaletteOperations::current();
    if (!operations || !panelAndCanvas(panel, canvas)) return;
    operations->duplicateLayers(selectedLayers(*canvas), nullptr);
}

void groupSelected() {
    Application* app = Application::current();
    QWorkspacePaletteOperations* operations = QWorkspacePaletteOperations::current();
    if (!app || !app->project() || !operations) return;
    std::shared_ptr<Panel> panel = app->project()->currentPanel();
    if (!panel || !panel->canvasLoaded()) return;
    Canvas* canvas = panel->canvas(false);
    if (!canvas) return;
    operations->newLayerGroup(topmostSelectedLayers(*canvas));
}

void deleteSelected() {
    Workspace* w = workspace();
    Canvas* canvas = w ? w->canvas() : nullptr;
    QWorkspacePaletteOperations* operations = QWorkspacePaletteOperations::current();
    if (!canvas || !operations || canvas->currentSelectedtLayerUuids().empty()) return;
    operations->deleteLayers(flaggedSelection(*canvas));
}

} // namespace LayerActions
