#include "CutLayersCommands.h"
#include "Canvas.h"
#include "Layer.h"
#include "LayersClipboardData.h"
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <set>

namespace {

void toClipboard(const std::string& payload) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    auto* mime = new QMimeData;
    mime->setData(LayersClipboardData::mimeType, QByteArray(payload.data(), qsizetype(payload.size())));
    QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
}

// Undo of both: the layers back, the selection as before, the notices.
void undoRemoval(PanelCommand& command, Canvas& canvas, RemovedLayers& removed, const std::string& current,
                 const std::map<std::string, bool>& selection) {
    removed.putBack(canvas);
    PanelCommand::restoreSelection(canvas, current, selection);
    removed.clear();
    PanelCommand::updateCanvasAll(&canvas);
    command.pictureChanged();
}

} // namespace

void RemovedLayers::clear() {
    layers.clear();
    places.clear();
    intoGroup.clear();
}

void RemovedLayers::putBack(Canvas& canvas) const {
    for (size_t i = 0; i < layers.size(); ++i) canvas.addLayer(layers[i], places[i], true, intoGroup[i]);
}

// ---- cut --------------------------------------------------------------------------

CutLayersCommand::CutLayersCommand(const std::string& panelUuid, std::vector<std::string> layerUuids)
    : PanelCommand(panelUuid), layerUuids(std::move(layerUuids)) {}

CutLayersCommand::~CutLayersCommand() = default;

void CutLayersCommand::exec() {
    Canvas* canvas = stepCanvas(execOk, execMessages);
    if (!canvas) return;
    completeTools();
    saveSelection(*canvas, savedCurrentLayerUuid, savedSelection);

    // Bottom-most first, so that a selected member of a selected group is
    // written (and later removed) before its group.
    std::vector<LayersClipboardData::Record> records;
    std::vector<std::shared_ptr<Layer>> cutList;
    std::map<std::string, bool> cutSet;
    const auto& layers = canvas->getLayers();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const std::shared_ptr<Layer>& layer = *it;
        if (!layer) continue;
        auto selected = savedSelection.find(layer->uuid());
        if (selected == savedSelection.end()) continue;
        records.push_back({panelUuid(), layer->uuid(), selected->second, layer});
        cutList.push_back(layer);
        cutSet[layer->uuid()] = true;
        updateCanvasLayer(canvas, layer);
    }
    m_payload = LayersClipboardData::encode(records);
    if (onGuiThread()) toClipboard(m_payload);

    chooseNextCurrent(*canvas, cutSet);

    removed.clear();
    for (const auto& layer : cutList) {
        std::string place;
        bool intoGroup = false;
        if (!layerPlace(layer, place, intoGroup)) continue;
        removed.layers.push_front(layer);
        removed.places.push_front(place);
        removed.intoGroup.push_front(intoGroup);
        canvas->removeLayer(layer->uuid());
    }
    // The current layer must name a layer: when the choice above fell on a
    // layer that went too, the top-most remaining layer takes over.
    if (!canvas->hasLayer(canvas->getCurrentLayerUuid())) {
        std::shared_ptr<Layer> top = canvas->getLayer(0);
        canvas->setCurrentLayer(top ? top->uuid() : std::string(), true);
    }

    pictureChanged();
}

void CutLayersCommand::chooseNextCurrent(Canvas& canvas, const std::map<std::string, bool>& cut) {
    std::shared_ptr<Layer> current = canvas.getCurrentLayer();
    if (!current && !layerUuids.empty()) current = canvas.getLayer(layerUuids.front());
    std::shared_ptr<Layer> parent = current ? current->parent().lock() : nullptr;
    if (!parent) return;
    const auto& children = parent->children();
    // The nearest remaining sibling below the layer.
    std::string below;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (!*it) continue;
        if ((*it)->uuid() == current->uuid()) break;
        if (!cut.count((*it)->uuid())) below = (*it)->uuid();
    }
    if (!below.empty()) {
        canvas.setCurrentLayer(below, true);
    } else if (children.size() < 2) {
        if (parent != canvas.getRootLayerGroup()) canvas.setCurrentLayer(parent->uuid(), true);
    } else {
        // The first remaining child; the group itself when every child goes.
        std::string first;
        for (const auto& child : children) {
            if (child && !cut.count(child->uuid())) {
                first = child->uuid();
                break;
            }
        }
        if (first.empty() && parent != canvas.getRootLayerGroup()) first = parent->uuid();
        if (!first.empty()) canvas.setCurrentLayer(first, true);
    }
}

void CutLayersCommand::undo() {
    if (Canvas* canvas = stepCanvas(undoOk, undoMessages))
        undoRemoval(*this, *canvas, removed, savedCurrentLayerUuid, savedSelection);
}

void CutLayersCommand::redo() { redoByExec(); }

// ---- delete -------------------------------------------------------------------------

DeleteLayersCommand::DeleteLayersCommand(const std::string& panelUuid, std::vector<std::string> layerUuids,
                                         bool includeLocked)
    : PanelCommand(panelUuid), layerUuids(std::move(layerUuids)), includeLocked(includeLocked) {}

DeleteLayersCommand::~DeleteLayersCommand() = default;

void DeleteLayersCommand::exec() {
    Canvas* canvas = stepCanvas(execOk, execMessages);
    if (!canvas) return;
    completeTools();
    updateCanvasAll(canvas);
    saveSelection(*canvas, savedCurrentLayerUuid, savedSelection);
    removed.clear();

    const std::set<std::string> wanted(layerUuids.begin(), layerUuids.end());
    std::vector<std::string> candidates;
    std::deque<std::shared_ptr<Layer>> groups{canvas->getRootLayerGroup()};
    while (!groups.empty()) {
        std::shared_ptr<Layer> group = groups.front();
        groups.pop_front();
        if (!group) continue;
        auto& children = group->children();
        std::string previous;
        std::vector<size_t> erase;
        for (size_t number = 0; number < children.size(); ++number) {
            const std::shared_ptr<Layer>& child = children[number];
            if (!child) continue;
            if (includeLocked || child->worldEditable()) {
                if (!wanted.count(child->uuid())) {
                    if (child->type() == LayerType::Group) groups.push_back(child);
                } else {
                    removed.layers.push_back(child);
                    removed.places.push_back(previous.empty() ? group->uuid() : previous);
                    removed.intoGroup.push_back(previous.empty());
                    candidates.push_back(removed.places.back());
                    erase.push_back(number);
                }
            }
            // Locked siblings count as places too, so undo puts a layer back
            // below them, where it was.
            previous = child->uuid();
        }
        for (auto it = erase.rbegin(); it != erase.rend(); ++it) children.erase(children.begin() + long(*it));
        if (!erase.empty() && children.empty()) candidates.push_back(group->uuid());
    }
    canvas->updateLayersOrderFromHierarchy();

    auto& selection = canvas->currentSelectedtLayerUuids();
    selection.clear();
    for (const std::string& candidate : candidates) {
        if (canvas->hasLayer(candidate)) {
            selection[candidate] = true;
            canvas->setCurrentLayer(candidate, false);
            break;
        }
    }
    if (selection.empty())
        if (std::shared_ptr<Layer> top = canvas->getLayer(0)) canvas->setCurrentLayer(top->uuid(), true);

    pictureChanged();
}

void DeleteLayersCommand::undo() {
    Canvas* canvas = stepCanvas(undoOk, undoMessages);
    if (!canvas) return;
    undoRemoval(*this, *canvas, removed, savedCurrentLayerUuid, savedSelection);
    savedCurrentLayerUuid.clear();
    savedSelection.clear();
}

void DeleteLayersCommand::redo() { redoByExec(); }

DeleteHiddenLayersCommand::DeleteHiddenLayersCommand(const std::string& panelUuid)
    : DeleteLayersCommand(panelUuid, {}, false) {
    if (Canvas* c = canvas(true))
        for (const auto& layer : c->getLayers())
            if (layer && !layer->worldVisible()) layerUuids.push_back(layer->uuid());
}

DeleteHiddenLayersCommand::~DeleteHiddenLayersCommand() = default;
