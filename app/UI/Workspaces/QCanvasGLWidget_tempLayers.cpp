// The working copies a pending move or transform is shown through: which
// layers get one, and how each preview rewrites them from the untouched
// layers on a worker while the GUI thread collects the finished tiles.
#include "Canvas.h"
#include "CanvasToolsSettings.h"
#include "DrawSkiaCanvasLayerText.h"
#include "GenerateGLCanvasTileTextures.h"
#include "Layer.h"
#include "LayerText.h"
#include "Panel.h"
#include "Project.h"
#include "QCanvasGLWidget.h"
#include "QCanvasGLWidgetAccess.h"
#include "QuillCoreStreams.h"
#include "TransformPreviewTiles.h"
#include "WorkspaceGL.h"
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
    if (tools && tools->targetPanelsMode() == CanvasToolTargetPanelsMode::Selected &&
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

void QCanvasGLWidget::updateTransformPreview() {
    // Nothing pending (a release after a cancel): no copies to make.
    if (!m_pending.translating && m_pending.state == 0) return;
    std::deque<std::shared_ptr<Panel>> panels;
    collectTargetPanels(panels, true);
    const bool split = m_splitMode != 0 && m_splitMode != 1;
    for (const std::shared_ptr<Panel>& panel : panels) {
        if (!panel) continue;
        // An all-zero entry stands for "unset"; the tools read it as the identity.
        auto it = m_pending.matrices.try_emplace(panel->uuid(), G3D::Matrix2D::zero()).first;
        updatePanelTransformPreview(panel, split, m_pending.offset, it->second);
    }
}

void QCanvasGLWidget::updatePanelTransformPreview(const std::shared_ptr<Panel>& panel, bool splitView,
                                                  const G3D::Vector2& offset, const G3D::Matrix2D& matrix) {
    Project* project = currentProject();
    Canvas* canvas = panel ? panel->canvas(true) : nullptr;
    WorkspaceGL* gl = workspaceGL();
    if (!project || !canvas) return;
    const bool clone = moveCloneActive();
    allocatePanelTempLayers(panel);

    GenerateGLCanvasTileTextures* tiles = nullptr;
    if (splitView) {
        if (gl) {
            auto it = gl->splitTileTextureGenerators().find(canvas->uuid());
            if (it != gl->splitTileTextureGenerators().end()) tiles = it->second.get();
        }
    } else if (gl) {
        tiles = gl->tileTextureGenerator().get();
    }
    if (!tiles) return;

    const CanvasTransformToolState state =
        m_pending.translating ? CanvasTransformToolState::Translate : CanvasTransformToolState(m_pending.state);
    const bool resample = state == CanvasTransformToolState::Transform || state == CanvasTransformToolState::Distort;
    for (const auto& [uuid, copy] : project->getTempReplaceLayers(panel->uuid(), true)) {
        std::shared_ptr<Layer> layer = canvas->getLayer(uuid);
        if (!layer || !copy) continue;
        std::unordered_set<int> previous;
        copy->getTiles(previous);
        if (previous.empty()) layer->getTiles(previous);
        std::shared_ptr<Layer> mask =
            canvas->selectionMode() == CanvasSelectionMode::QuickMask ? canvas->getQuickMaskLayer() : nullptr;
        std::shared_ptr<LayerText> text = layer->type() == LayerType::Text ? layer->layerText() : nullptr;
        std::unordered_set<int> uploaded;
        if (text && resample) {
            // Text is laid out again through the matrix rather than resampled.
            const G3D::Matrix2D own = text->transform();
            text->setTransform(matrix * own);
            text->setNeedsRedraw(true);
            std::shared_ptr<Paragraphs> paragraphs = m_drawLayerText->generateParagraphs(text, -1, -1);
            tiles->addToQueue(copy);
            m_drawLayerText->rasterizeToLayer(text, paragraphs, copy);
            tiles->addToQueue(copy);
            text->setTransform(own);
            copy->getTiles(uploaded);
        } else if (layer->type() == LayerType::Bitmap ||
                   (layer->type() == LayerType::Text && state == CanvasTransformToolState::Translate)) {
            // Keys only while the worker runs: the compositor reads any tile
            // it has queued, and the copy's unfinished tiles are the worker's.
            runTransformLayerTiles(state, layer, copy, mask, offset, matrix, clone,
                                   [&](int key) { uploaded.insert(key); });
            tiles->addToQueue(uploaded);
        }
        if (mask) setMasksNeedRebuild(panel->uuid());
        // What the copy covered before and no longer does is drawn again.
        for (int key : previous)
            if (!uploaded.count(key)) tiles->addToQueue(key);
    }
    updateGL();
}
