#include "Canvas.h"
#include "CanvasToolsSettings.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "QCanvasGLWidget.h"
#include "QCanvasGLWidgetAccess.h"
#include "QuillCoreStreams.h"
#include <ostream>

using namespace canvasview;

void QCanvasGLWidget::allocateTempLayers() {
    std::deque<std::shared_ptr<Panel>> panels;
    collectTargetPanels(panels, true);
    for (const std::shared_ptr<Panel>& panel : panels) allocatePanelTempLayers(panel);
}

void QCanvasGLWidget::allocatePanelTempLayers(const std::shared_ptr<Panel>& panel) {
    Project* project = currentProject();
    if (!project || !panel) return;
    Canvas* canvas = panel->canvas(true);
    if (!canvas) return;
    const std::shared_ptr<Panel> current = currentPanel();
    std::map<std::string, std::shared_ptr<Layer>>& live = project->getTempReplaceLayers(panel->uuid(), true);
    std::map<std::string, std::shared_ptr<Layer>> existing;
    existing.swap(live);

    // Other selected panels follow the current panel's selected layers by
    // label when the tools say so; otherwise each panel its own selection.
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    std::vector<std::shared_ptr<Layer>> targets;
    std::vector<std::string> uuids;
    if (tools && tools->targetPanelsMode() == CanvasToolTargetPanelsMode::SelectedPanels &&
        tools->targetPanelsLayersMode() == CanvasToolTargetPanelsLayersMode(0) && current && current != panel) {
        if (Canvas* currentCanvas = current->canvasLoaded() ? current->canvas(false) : nullptr) {
            currentCanvas->currentSelectedtLayerUuids(uuids, true, Canvas::SelectLayerChildrenMode::WithChildren,
                                                      false);
            for (const std::string& uuid : uuids)
                if (std::shared_ptr<Layer> named = currentCanvas->getLayer(uuid))
                    targets.push_back(canvas->getLayerViaLabel(named->label()));
        }
    } else {
        canvas->currentSelectedtLayerUuids(uuids, true, Canvas::SelectLayerChildrenMode::WithChildren, false);
        for (const std::string& uuid : uuids) targets.push_back(canvas->getLayer(uuid));
    }

    for (const std::shared_ptr<Layer>& layer : targets) {
        if (!layer || !layer->worldVisible() || !layer->worldEditable() || !(layer->opacity() > 0)) continue;
        auto kept = existing.find(layer->uuid());
        if (kept != existing.end() && kept->second) {
            live[layer->uuid()] = kept->second;
            continue;
        }
        *out << "Allocate Temp Layer " << layer->label() << std::endl;
        live[layer->uuid()] = std::make_shared<Layer>(*layer, true, false);
    }
}
