/*
 * Two undoable steps put layers into a panel's canvas: one inserts finished layer objects, the
 * other builds copies of layers it finds by uuid. Each exec notes the current layer and the
 * selection before it inserts anything, then selects what it inserted; undo removes those layers
 * by uuid and restores the noted state. The first step holds on to the layer objects for redo,
 * while the second keeps just uuids and copies the source layers again on each run.
 */
#include "AddLayersCommands.h"
#include "Application.h"
#include "Canvas.h"
#include "Guid.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include <ostream>

// ---- add ------------------------------------------------------------------------------

AddLayersCommand::AddLayersCommand(const std::string& panelUuid, std::vector<std::shared_ptr<Layer>> layers,
                                   std::vector<std::string> placeUuids, std::vector<bool> placeIntoGroup)
    : PanelCommand(panelUuid), layers(std::move(layers)), placeUuids(std::move(placeUuids)),
      placeIntoGroup(std::move(placeIntoGroup)) {}

AddLayersCommand::~AddLayersCommand() = default;

void AddLayersCommand::exec() {
    Canvas* canvas = stepCanvas(execOk, execMessages);
    if (!canvas) return;
    completeTools();
    saveSelection(*canvas, savedCurrentLayerUuid, savedSelection);
    std::map<std::string, bool> newSelection;
    // Starts empty on each run, since uuids left from an earlier run would pile up and undo would
    // try to remove them twice.
    addedUuids.clear();
    for (size_t i = 0; i < layers.size(); ++i) {
        if (!layers[i]) continue;
        // Either place list may be shorter than the layer list. With three layers and one entry in
        // each list, layers 1 and 2 get an empty place and false for the group flag.
        const std::string place = i < placeUuids.size() ? placeUuids[i] : std::string();
        const bool into = i < placeIntoGroup.size() && placeIntoGroup[i];
        canvas->addLayer(layers[i], place, true, into);
        newSelection[layers[i]->uuid()] = true;
        addedUuids.push_back(layers[i]->uuid());
        generateLayerPreview(layers[i]);
    }
    if (!newSelection.empty()) {
        // The map is sorted by uuid, so begin() is the smallest uuid and not the layer inserted
        // first: after adding "b" and then "a", "a" becomes current. The full selection is
        // assigned afterwards because making a layer current this way leaves it as the only
        // selected one.
        canvas->setCurrentLayer(newSelection.begin()->first, true);
        canvas->currentSelectedtLayerUuids() = newSelection;
    }
    pictureChanged();
}

void AddLayersCommand::undo() {
    Canvas* canvas = stepCanvas(undoOk, undoMessages);
    if (!canvas) return;
    for (const std::string& uuid : addedUuids) canvas->removeLayer(uuid);
    restoreSelection(*canvas, savedCurrentLayerUuid, savedSelection);
    pictureChanged();
}

void AddLayersCommand::redo() { redoByExec(); }

// ---- duplicate -----------------------------------------------------------------------------

namespace {

// The members of a group at any depth, in pre-order.
void members(const std::shared_ptr<Layer>& group, std::vector<std::shared_ptr<Layer>>& out) {
    // The order is relied on by DuplicateLayerCommand, which pairs the k-th entry here with the
    // k-th stored member uuid. Null children take no position.
    for (const auto& child : group->children()) {
        if (!child) continue;
        out.push_back(child);
        members(child, out);
    }
}

} // namespace

DuplicateLayerCommand::DuplicateLayerCommand(std::vector<std::string> layerUuids, const std::string& sourcePanelUuid,
                                             const std::string& targetPanelUuid)
    : PanelCommand(targetPanelUuid), sourcePanelUuid(sourcePanelUuid), targetPanelUuid(targetPanelUuid),
      layerUuids(std::move(layerUuids)) {
    // The parameter of the same name has been moved from by now, so the count must come from the
    // member through this->.
    for (size_t i = 0; i < this->layerUuids.size(); ++i) {
        std::string uuid;
        Guid::create(uuid, true);
        m_newLayerUuids.push_back(uuid);
    }
    // One list per layer, empty until exec has made the first copy and recorded its members.
    m_memberUuids.resize(this->layerUuids.size());
}

DuplicateLayerCommand::~DuplicateLayerCommand() = default;

void DuplicateLayerCommand::exec() {
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    if (!project) return;
    std::shared_ptr<Panel> source = project->panel(sourcePanelUuid);
    if (!source) return;
    Canvas* target = stepCanvas(execOk, execMessages);
    if (!target) return;
    // Within a single panel both roles share one canvas, so the step is prepared once instead of
    // twice.
    Canvas* sourceCanvas = source == panel() ? target : stepCanvas(source, execOk, execMessages);
    if (!sourceCanvas) return;
    completeTools();
    saveSelection(*target, savedCurrentLayerUuid, savedSelection);

    std::map<std::string, bool> newSelection;
    std::string preferredCurrent;
    for (size_t i = 0; i < layerUuids.size(); ++i) {
        std::shared_ptr<Layer> original = sourceCanvas->getLayer(layerUuids[i]);
        // A layer no longer in the source is skipped without shifting the others, because the
        // stored uuids are looked up by the same index i.
        if (!original) continue;
        std::string name = original->label();
        target->vaildateNewLayerName(name, false);
        auto copy = std::make_shared<Layer>(*original, false, true);
        Layer::updateParents(copy);
        copy->setLabel(name);
        copy->setUuid(m_newLayerUuids[i]);
        std::vector<std::shared_ptr<Layer>> inside;
        members(copy, inside);
        // Members keep the uuids of the first copy, so that redo gives the
        // very layers exec gave.
        std::vector<std::string>& uuids = m_memberUuids[i];
        // On the first run the stored list is empty: a group with three members compares 0 with 3
        // and records their uuids, and the next run compares 3 with 3 and assigns them back. If
        // the source group has since gained or lost members, the sizes differ and the new uuids
        // are recorded instead.
        if (uuids.size() == inside.size()) {
            for (size_t k = 0; k < inside.size(); ++k) inside[k]->setUuid(uuids[k]);
        } else {
            uuids.clear();
            for (const auto& member : inside) uuids.push_back(member->uuid());
        }
        *out << "DUP LAYER: " << i << " " << name << " " << copy->uuid() << std::endl;

        // When the target holds the original, the copy goes next to it on the upper side (below is
        // false); otherwise there is no reference layer to give.
        if (target->hasLayer(original->uuid()))
            target->addLayer(copy, original->uuid(), false, false);
        else
            target->addLayer(copy, "", false, true);
        target->setCurrentLayer(copy, true);

        if (copy->type() == LayerType::Group) {
            // Breadth first; the members are in the canvas already, so each
            // one's own label counts as taken and every member is numbered.
            std::deque<std::shared_ptr<Layer>> queue(copy->children().begin(), copy->children().end());
            while (!queue.empty()) {
                std::shared_ptr<Layer> member = queue.front();
                queue.pop_front();
                if (!member) continue;
                std::string label = member->label();
                target->vaildateNewLayerName(label, false);
                member->setLabel(label);
                queue.insert(queue.end(), member->children().begin(), member->children().end());
            }
        }
        newSelection[copy->uuid()] = true;
        if (copy->uuid() == savedCurrentLayerUuid) preferredCurrent = original->uuid();
        updateCanvasLayer(target, copy);
        generateLayerPreview(copy);
    }
    if (!newSelection.empty()) {
        target->setCurrentLayer(preferredCurrent.empty() ? newSelection.begin()->first : preferredCurrent, true);
        target->currentSelectedtLayerUuids() = newSelection;
    }
    pictureChanged(refreshView ? PictureRefresh::Canvas : PictureRefresh::None, refreshView);
}

void DuplicateLayerCommand::undo() {
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    if (!project) return;
    std::shared_ptr<Panel> held = project->panel(targetPanelUuid);
    Canvas* target = stepCanvas(undoOk, undoMessages);
    if (!target) return;
    // This list also holds uuids of layers that exec skipped, so the lookup may find nothing.
    for (const std::string& uuid : m_newLayerUuids) {
        // Announced while still in the canvas: the view draws their tiles
        // again once the step is over, without them.
        if (std::shared_ptr<Layer> layer = target->getLayer(uuid)) updateCanvasLayer(target, layer);
        target->removeLayer(uuid);
    }
    restoreSelection(*target, savedCurrentLayerUuid, savedSelection);
    generatePanelPreview();
    updateCanvas();
}

void DuplicateLayerCommand::redo() { redoByExec(); }
