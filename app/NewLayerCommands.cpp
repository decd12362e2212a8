/*
 * Puts new layers into a canvas as undoable steps: an empty or text layer, a group around given
 * layers, and a layer made from the masked pixels of another. The constructors fix the new layer's
 * uuid, exec builds the layer under it, and undo looks the layer up by that uuid instead of
 * holding a pointer. Each exec saves the current layer and the selection before it adds anything,
 * and undo restores them once the new layer is out. The group step also records where its members
 * stood, and the cut step keeps a copy of the source, since undo needs both.
 */
#include "NewLayerCommands.h"
#include "Adjustments.h"
#include "Application.h"
#include "Canvas.h"
#include "CanvasToolsSettings.h"
#include "CharacterStyleSheet.h"
#include "Font.h"
#include "Guid.h"
#include "Layer.h"
#include "LayerText.h"
#include "ParagraphStyleSheet.h"
#include "TextUnits.h"
#include <set>

// ---- new layer ----------------------------------------------------------------------------

NewLayerCommand::NewLayerCommand(const std::string& panelUuid) : PanelCommand(panelUuid) {
    Guid::create(newLayerUuid, true);
}

NewLayerCommand::~NewLayerCommand() = default;

// The current layer is the reference for placing the new one, with the canvas's first layer as
// fallback. A canvas with neither gets no layer, and the step ends before any selection is saved.
void NewLayerCommand::addNewLayer(const std::string& baseLabel, LayerType type,
                                  const std::function<void(Canvas&, Layer&)>& setUp) {
    Canvas* canvas = stepCanvas(execOk, execMessages);
    if (!canvas) return;
    // Runs before the current layer and the selection are read, so both are taken as they stand
    // after the tools have finished.
    completeTools();
    std::shared_ptr<Layer> reference = canvas->getCurrentLayer();
    if (!reference) reference = canvas->getLayer(0);
    if (!reference) return;
    saveSelection(*canvas, previousCurrentLayerUuid, previousSelection);
    std::string label = baseLabel;
    // The label is changed in place, so this must come before the layer is constructed from it.
    canvas->vaildateNewLayerName(label, true);
    auto layer = std::make_shared<Layer>(label, type);
    layer->setUuid(newLayerUuid);
    // The callback is empty for a plain bitmap layer, hence the test. When there is one, the layer
    // is fully set up before the canvas holds it.
    if (setUp) setUp(*canvas, *layer);
    canvas->addLayer(layer, reference->uuid(), false, true);
    canvas->setCurrentLayer(layer, true);
    pictureChanged(nullptr, layer, PictureRefresh::Canvas, /*panelPreview=*/false);
}

void NewLayerCommand::exec() { addNewLayer("Layer", LayerType::Bitmap, nullptr); }

void NewLayerCommand::undo() {
    Canvas* canvas = stepCanvas(undoOk, undoMessages);
    if (!canvas) return;
    updateCanvasAll(canvas);
    // If the layer is not in the canvas, there is nothing to take back, and the selection is left
    // alone as well.
    if (canvas->getLayerIdx(newLayerUuid) < 0) return;
    canvas->removeLayer(newLayerUuid);
    restoreSelection(*canvas, previousCurrentLayerUuid, previousSelection);
    pictureChanged(PictureRefresh::Canvas, /*panelPreview=*/false);
}

void NewLayerCommand::redo() { redoByExec(); }

// ---- new text layer --------------------------------------------------------------------------

NewLayerTextCommand::NewLayerTextCommand(const std::string& panelUuid, const std::string& text)
    : NewLayerCommand(panelUuid), initialText(text), atCanvasCentre(true), position(0, 0) {}

NewLayerTextCommand::NewLayerTextCommand(const std::string& panelUuid, const G3D::Vector2& position,
                                         const std::string& text)
    : NewLayerCommand(panelUuid), initialText(text), atCanvasCentre(false), position(position) {}

NewLayerTextCommand::~NewLayerTextCommand() = default;

// Only the set-up differs from a plain new layer. Undo and redo are inherited and work through the
// same uuid. The style sheets go in first, then the text, then the transform.
void NewLayerTextCommand::exec() {
    addNewLayer("Layer Text", LayerType::Text, [this](Canvas& canvas, Layer& layer) {
        std::shared_ptr<LayerText>& text = layer.layerText();
        if (!text) return;
        Application* app = Application::current();
        std::shared_ptr<CanvasToolsSettings> tool = app ? app->canvasToolsSettings() : nullptr;
        if (tool) {
            // The sheet is copied, so the layer gets an object of its own and the centring below
            // does not change the text tool's settings.
            if (auto paragraph = tool->textCurrentParagraphStyleSheet())
                text->setParagraphStyleSheet(0, std::make_shared<LayerTextTypes::ParagraphStyleSheet>(*paragraph),
                                             std::make_shared<LayerTextTypes::Adjustments>());
            if (auto character = tool->textCurrentCharacterStyleSheet())
                text->setCharacterStyleSheet(0, std::make_shared<LayerTextTypes::CharacterStyleSheet>(*character));
            const std::shared_ptr<LayerTextTypes::Font>& font = tool->textCurrentFont();
            // The font index is written into the first character sheet, so that sheet has to
            // exist. Otherwise the font set is left as it was.
            if (font && !text->characterStyleSheets().empty() && text->characterStyleSheets().front()) {
                // Clearing first makes the tool's font the only one in the set, which is why index
                // 0 is the right one for the sheet.
                text->fontSet().clear();
                text->fontSetGetOrCreateFont(font->name());
                text->characterStyleSheets().front()->setFontIndex(0);
            }
        }
        // The first paragraph is centred whatever the tool says.
        if (!text->paragraphStyleSheets().empty() && text->paragraphStyleSheets().front())
            text->paragraphStyleSheets().front()->setJustification(LayerTextTypes::TextAlignment::Center);
        // The length is counted in UTF-16 units, not bytes. In UTF-8 the two differ as soon as the
        // text holds a character outside ASCII.
        text->insertText(initialText, 0, TextUnits::utf16Length(initialText), 0);
        // For a canvas of 1000 by 600 the centre is (500, 300). The halves are computed in float,
        // so an odd size keeps its .5.
        const G3D::Vector2 origin =
            atCanvasCentre ? G3D::Vector2(float(canvas.width()) * 0.5f, float(canvas.height()) * 0.5f) : position;
        // An identity matrix with the origin in the third column: the text is moved, neither
        // scaled nor rotated.
        text->setTransform(G3D::Matrix2D(1, 0, origin.x, 0, 1, origin.y, 0, 0, 1));
        text->setNeedsRedraw(true);
    });
}

// ---- new group ---------------------------------------------------------------------------------

NewLayerGroupCommand::NewLayerGroupCommand(const std::string& panelUuid) : PanelCommand(panelUuid) {
    Guid::create(groupUuid, true);
}

NewLayerGroupCommand::NewLayerGroupCommand(const std::string& panelUuid, const std::vector<std::string>& layerUuids)
    : PanelCommand(panelUuid), layerUuids(layerUuids) {
    Guid::create(groupUuid, true);
}

NewLayerGroupCommand::~NewLayerGroupCommand() = default;

namespace {

// Walks the weak parent links up to the root. The layer itself is not tested, only what lies above
// it.
bool hasListedAncestor(const std::shared_ptr<Layer>& layer, const std::set<std::string>& listed) {
    for (auto p = layer->parent().lock(); p; p = p->parent().lock())
        if (listed.count(p->uuid())) return true;
    return false;
}

} // namespace

void NewLayerGroupCommand::exec() {
    Canvas* canvas = stepCanvas(execOk, execMessages);
    if (!canvas) return;
    completeTools();
    const std::set<std::string> listed(layerUuids.begin(), layerUuids.end());

    // The top-most ancestor of the current layer that is grouped itself.
    std::shared_ptr<Layer> start = canvas->getCurrentLayer();
    // The climb goes on to the root, so the outermost listed ancestor wins: with current layer C
    // inside B inside A, and A and B both listed, start ends as A. Otherwise the group could be
    // placed inside a layer that is about to move into it.
    if (start)
        for (auto p = start->parent().lock(); p; p = p->parent().lock())
            if (listed.count(p->uuid())) start = p;
    if (!start) start = canvas->getLayer(0);
    if (!start) return;
    saveSelection(*canvas, previousCurrentLayerUuid, previousSelection);

    std::string label = "Group";
    canvas->vaildateNewLayerName(label, true);
    auto group = std::make_shared<Layer>(label, LayerType::Bitmap);
    group->setUuid(groupUuid);
    group->setType(LayerType::Group);

    // The anchor: going up from the current layer (or from below the last
    // member) the first unselected member; the parent when all are selected.
    std::shared_ptr<Layer> parent = start->parent().lock();
    std::shared_ptr<Layer> anchorChild;
    if (parent) {
        const auto& children = parent->children();
        // Stays at the list's size when the current layer is not a direct child of this parent, as
        // after the climb above. The search then starts from the last child.
        size_t from = children.size();
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i] && children[i]->uuid() == previousCurrentLayerUuid) from = i;
        // With children a, b, c, d, the current layer c, and b and c in the saved selection, from
        // is 2. Indexes 2 and 1 are passed over and a becomes the anchor. Comparing before
        // decrementing lets the unsigned index stop after 0.
        for (size_t i = std::min(from, children.size() - 1) + 1; i-- > 0;) {
            if (children[i] && !previousSelection.count(children[i]->uuid())) {
                anchorChild = children[i];
                break;
            }
        }
    }

    std::vector<std::shared_ptr<Layer>> moving;
    // A layer inside another listed layer is left out, because it travels with its ancestor.
    // Moving it separately would flatten the nesting. Uuids the canvas does not know are dropped.
    for (const std::string& uuid : layerUuids) {
        std::shared_ptr<Layer> layer = canvas->getLayer(uuid);
        if (layer && !hasListedAncestor(layer, listed)) moving.push_back(layer);
    }
    // The three lists run in parallel, one entry per recorded layer, and start empty so that a
    // repeated run does not append to the earlier one.
    movedLayerUuids.clear();
    movedLayerAnchors.clear();
    movedLayerIntoParent.clear();
    // The places are read before the group is added or a member moves, so they describe the
    // hierarchy undo has to rebuild.
    for (const auto& layer : moving) {
        std::string place;
        bool intoParent = false;
        if (!layerPlace(layer, place, intoParent)) continue;
        movedLayerUuids.push_back(layer->uuid());
        movedLayerAnchors.push_back(place);
        movedLayerIntoParent.push_back(intoParent);
    }

    if (anchorChild)
        canvas->addLayer(group, anchorChild->uuid(), true, false);
    else if (parent)
        canvas->addLayer(group, parent->uuid(), false, true);
    else
        canvas->addLayer(group, "", false, true);
    canvas->setCurrentLayer(group, true);

    // Members are relinked directly, in the order of layerUuids, so the first one listed becomes
    // the group's first child. Both the child's parent link and the child list must change
    // together. The moving list keeps a layer alive while it has no parent.
    for (auto& layer : moving) {
        std::shared_ptr<Layer> from = layer->parent().lock();
        if (from) from->removeChild(layer);
        layer->setParent(group);
        group->children().push_back(layer);
    }
    // The moves above bypassed the canvas, so its layer order has to be brought in line with the
    // hierarchy.
    canvas->updateLayersOrderFromHierarchy();
    pictureChanged(nullptr, group, PictureRefresh::Canvas, /*panelPreview=*/false);
}

void NewLayerGroupCommand::undo() {
    Canvas* canvas = stepCanvas(undoOk, undoMessages);
    if (!canvas) return;
    updateCanvasAll(canvas);
    std::vector<std::shared_ptr<Layer>> moved;
    // A uuid that is not found leaves a null in the list, which keeps the indexes matched with the
    // recorded anchors and flags.
    for (const std::string& uuid : movedLayerUuids) moved.push_back(canvas->getLayer(uuid));
    // All members come out before one is put back, and the group is removed last, when they have
    // left it. The shared pointers in moved hold them in between.
    for (const auto& layer : moved)
        if (layer) canvas->removeLayer(layer->uuid());
    putBackAtPlaces(*canvas, moved, movedLayerAnchors, movedLayerIntoParent);
    canvas->removeLayer(groupUuid);
    restoreSelection(*canvas, previousCurrentLayerUuid, previousSelection);
    pictureChanged(PictureRefresh::Canvas, /*panelPreview=*/false);
}

void NewLayerGroupCommand::redo() { redoByExec(); }

// ---- via copy and via cut --------------------------------------------------------------------------

NewLayerViaCopyCommand::NewLayerViaCopyCommand(const std::string& panelUuid, const std::string& sourceLayerUuid,
                                               std::shared_ptr<Layer> mask)
    : PanelCommand(panelUuid), sourceLayerUuid(sourceLayerUuid), maskLayer(std::move(mask)) {
    Guid::create(newLayerUuid, true);
}

NewLayerViaCopyCommand::~NewLayerViaCopyCommand() = default;

// Nothing happens unless the canvas is in quick mask mode, even when the command was given its own
// mask. An unknown source uuid falls back to the current layer.
void NewLayerViaCopyCommand::run(bool cut) {
    Canvas* canvas = stepCanvas(execOk, execMessages);
    if (!canvas || canvas->selectionMode() != CanvasSelectionMode::QuickMask) return;
    std::shared_ptr<Layer> source = canvas->getLayer(sourceLayerUuid);
    if (!source) source = canvas->getCurrentLayer();
    if (!source) return;
    completeTools();
    saveSelection(*canvas, previousCurrentLayerUuid, previousSelection);
    // The copy has to be taken before cutToLayerWithMask changes the source, as it is what undo
    // puts back.
    if (cut) sourceLayerCopy = std::make_shared<Layer>(*source, true, false);
    std::shared_ptr<Layer> mask = maskLayer ? maskLayer : canvas->getQuickMaskLayer();

    std::string label = "Layer";
    canvas->vaildateNewLayerName(label, true);
    auto layer = std::make_shared<Layer>(label, LayerType::Bitmap);
    layer->setUuid(newLayerUuid);
    layer->setOpacity(source->opacity());
    layer->setBlendType(source->blendType());
    layer->setFillOpacity(source->fillOpacity());
    if (cut)
        source->cutToLayerWithMask(layer, mask);
    else
        source->copyToLayerWithMask(layer, mask);

    // The new layer is placed relative to the source, which need not be the current layer.
    canvas->addLayer(layer, source->uuid(), false, true);
    canvas->setCurrentLayer(layer, true);
    setChangedSinceSave();
    setCanvasPreviewChanged();
    generateLayerPreview(layer);
    // The source is refreshed too, since a cut changes its pixels.
    generateLayerPreview(source);
    updateCanvasLayer(canvas, layer);
    updateCanvasLayer(canvas, source);
    generatePanelPreview();
    updateCanvas();
}

void NewLayerViaCopyCommand::exec() { run(false); }

// Enough for a copy, which leaves the source's pixels alone. The cut has its own undo.
void NewLayerViaCopyCommand::undo() {
    Canvas* canvas = stepCanvas(undoOk, undoMessages);
    if (!canvas) return;
    std::shared_ptr<Layer> layer = canvas->getLayer(newLayerUuid);
    if (!layer) return;
    updateCanvasLayer(canvas, layer);
    canvas->removeLayer(newLayerUuid);
    restoreSelection(*canvas, previousCurrentLayerUuid, previousSelection);
    pictureChanged();
}

void NewLayerViaCopyCommand::redo() { redoByExec(); }

NewLayerViaCutCommand::NewLayerViaCutCommand(const std::string& panelUuid, const std::string& sourceLayerUuid,
                                             std::shared_ptr<Layer> mask)
    : NewLayerViaCopyCommand(panelUuid, sourceLayerUuid, std::move(mask)) {}

NewLayerViaCutCommand::~NewLayerViaCutCommand() = default;

void NewLayerViaCutCommand::exec() { run(true); }

void NewLayerViaCutCommand::undo() {
    Canvas* canvas = stepCanvas(undoOk, undoMessages);
    if (!canvas || !canvas->hasLayer(newLayerUuid)) return;
    if (sourceLayerCopy) {
        // A fresh copy: the kept one stays the command's own.
        auto restored = std::make_shared<Layer>(*sourceLayerCopy, true, false);
        // The replacement is found by the copy's own uuid, so later lookups by the source's uuid
        // reach the restored layer, also when the cut is run again.
        canvas->replaceLayer(restored->uuid(), restored);
        Layer::updateParents(restored);
    }
    canvas->removeLayer(newLayerUuid);
    updateCanvasAll(canvas);
    restoreSelection(*canvas, previousCurrentLayerUuid, previousSelection);
    pictureChanged();
}
