/*
 * Three undoable commands take pixels or a whole layer out of the canvas. Each exec lets running
 * tools finish, records what undo will need before it changes anything, and then does the work;
 * undo puts the record back and empties it, so that a redo, which goes through exec, starts
 * afresh. The two masked commands keep only tiles, while the layer cut keeps the layer object
 * itself. Both cuts also replace the clipboard image, which undo does not bring back.
 */
#include "MaskedAreaCommands.h"
#include "Canvas.h"
#include "Layer.h"
#include "PixelCommandUtils.h"
#include "SimpleImage.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QThread>
#include <algorithm>
#include <cstring>

using namespace PixelCommandUtils;

void setClipboardImage(const SimpleImage& image) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Qt's clipboard may be used only from the thread of a GUI application; the cast gives null
    // for a console one.
    if (!app || QThread::currentThread() != app->thread()) return;
    QImage copy;
    const int w = image.width, h = image.height;
    // The buffer must hold four bytes per pixel, so 100 x 50 needs 20000. The product is computed
    // in 64 bits so that large sizes do not overflow int. If the test fails, the copy stays null
    // and the clipboard receives a null image instead of keeping its old content.
    if (image.data && w > 0 && h > 0 && image.size >= uint64_t(w) * uint64_t(h) * 4) {
        copy = QImage(w, h, QImage::Format_RGBA8888);
        if (!copy.isNull())
            for (int y = 0; y < h; ++y) std::memcpy(copy.scanLine(y), image.data + size_t(y) * w * 4, size_t(w) * 4);
    }
    QGuiApplication::clipboard()->setImage(copy, QClipboard::Clipboard);
}

// ---- clear -----------------------------------------------------------------------------

ClearLayerMaskedAreaCommand::ClearLayerMaskedAreaCommand(const std::string& panelUuid,
                                                         const std::vector<std::string>& layerUuids,
                                                         std::shared_ptr<Layer> mask, bool clearOutside)
    : PanelCommand(panelUuid), layerUuids(layerUuids), mask(std::move(mask)), clearOutside(clearOutside) {}

ClearLayerMaskedAreaCommand::ClearLayerMaskedAreaCommand(const std::string& panelUuid, const std::string& layerUuid,
                                                         std::shared_ptr<Layer> mask, bool clearOutside)
    : ClearLayerMaskedAreaCommand(panelUuid, std::vector<std::string>{layerUuid}, std::move(mask), clearOutside) {}

ClearLayerMaskedAreaCommand::~ClearLayerMaskedAreaCommand() = default;

void ClearLayerMaskedAreaCommand::exec() {
    Canvas* canvas = stepCanvas(execOk, execMessages);
    // Without an active selection nothing happens, even when the command was given a mask of its
    // own.
    if (!canvas || !selectionActive(*canvas)) return;
    completeTools();
    savedTiles.clear();
    // Looked up on each run, so a command without its own mask uses the selection mask the canvas
    // has at that moment, also on redo.
    std::shared_ptr<Layer> m = mask ? mask : canvas->getQuickMaskLayer();
    saveSelection(*canvas, savedCurrentLayerUuid, savedSelectedLayers);
    // The binary searches below rely on these keys being in ascending order.
    const std::vector<int> maskKeys = pixelTileKeys(*m);
    for (const std::string& uuid : layerUuids) {
        std::shared_ptr<Layer> layer = canvas->getLayer(uuid);
        if (!layer || !layer->worldEditable()) continue;
        std::vector<int> keys;
        // Clearing inside can change only tiles that the mask has too; clearing outside can change
        // any tile of the layer. With mask tiles 3 and 4 and layer tiles 4 and 5, the first
        // captures 4, the second 4 and 5.
        for (const auto& entry : layer->tiles())
            if (clearOutside || std::binary_search(maskKeys.begin(), maskKeys.end(), entry.first))
                keys.push_back(entry.first);
        savedTiles.emplace_back(uuid, TileSnapshot());
        // Refers to the last element of the vector, so nothing may be appended to savedTiles while
        // it is in use.
        TileSnapshot& kept = savedTiles.back().second;
        kept.capture(*layer, keys);
        layer->clearLayer(m, clearOutside, true);
        // Compares the captured tiles with the cleared layer, so it has to come after clearLayer,
        // just as capture has to come before it. Tiles that stayed the same take no undo memory.
        kept.dropUnchanged(*layer);
        updateCanvasLayer(canvas, m);
        generateLayerPreview(layer);
    }
    pictureChanged();
}

void ClearLayerMaskedAreaCommand::undo() {
    Canvas* canvas = stepCanvas(undoOk, undoMessages);
    if (!canvas) return;
    for (const auto& [uuid, kept] : savedTiles)
        if (std::shared_ptr<Layer> layer = canvas->getLayer(uuid)) kept.restore(*layer);
    // Noted before the list is emptied. An exec that returned early saved no selection, so there
    // is none to restore.
    const bool cleared = !savedTiles.empty();
    savedTiles.clear();
    updateCanvasAll(canvas);
    if (cleared) restoreSelection(*canvas, savedCurrentLayerUuid, savedSelectedLayers);
    pictureChanged();
}

// Counts what is held at the moment: nothing before exec or after undo.
UndoFootprint ClearLayerMaskedAreaCommand::undoFootprint() const {
    UndoFootprint f;
    for (const auto& entry : savedTiles) f.add(entry.second);
    return f;
}

// ---- cut the masked area ------------------------------------------------------------------

CutLayerMaskedAreaCommand::CutLayerMaskedAreaCommand(const std::string& panelUuid, const std::string& layerUuid,
                                                     std::shared_ptr<Layer> mask)
    : PanelCommand(panelUuid), layerUuid(layerUuid), mask(std::move(mask)) {}

CutLayerMaskedAreaCommand::~CutLayerMaskedAreaCommand() = default;

void CutLayerMaskedAreaCommand::exec() {
    Canvas* canvas = stepCanvas(execOk, execMessages);
    if (!canvas || !selectionActive(*canvas)) return;
    std::shared_ptr<Layer> layer = canvas->getLayer(layerUuid);
    if (!layer || layer->type() == LayerType::Group) return;
    completeTools();
    std::shared_ptr<Layer> m = mask ? mask : canvas->getQuickMaskLayer();
    const std::vector<int> maskKeys = pixelTileKeys(*m);
    std::vector<int> keys;
    // The cut can change only tiles present in both layer and mask, so the others are not
    // captured.
    for (int key : pixelTileKeys(*layer))
        if (std::binary_search(maskKeys.begin(), maskKeys.end(), key)) keys.push_back(key);
    savedTiles.capture(*layer, keys);
    SimpleImage image;
    // One call fills the image and removes the pixels. The capture must therefore precede it, and
    // the clipboard can be set only afterwards.
    layer->cutToImageWithMask(&image, m);
    savedTiles.dropUnchanged(*layer);
    setClipboardImage(image);
    pictureChanged(canvas, layer);
}

void CutLayerMaskedAreaCommand::undo() {
    Canvas* canvas = stepCanvas(undoOk, undoMessages);
    // Nothing is captured when exec returned early or undo has already run.
    if (!canvas || !savedTiles.captured()) return;
    if (std::shared_ptr<Layer> layer = canvas->getLayer(layerUuid)) savedTiles.restore(*layer);
    savedTiles.clear();
    updateCanvasAll(canvas);
    pictureChanged();
}

UndoFootprint CutLayerMaskedAreaCommand::undoFootprint() const {
    UndoFootprint f;
    f.add(savedTiles);
    return f;
}

// ---- cut a layer -------------------------------------------------------------------------

CutLayerCommand::CutLayerCommand(const std::string& panelUuid, const std::string& layerUuid)
    : PanelCommand(panelUuid), layerUuid(layerUuid) {}

CutLayerCommand::~CutLayerCommand() = default;

void CutLayerCommand::exec() {
    Canvas* canvas = stepCanvas(execOk, execMessages);
    if (!canvas) return;
    completeTools();
    std::shared_ptr<Layer> layer = canvas->getLayer(layerUuid);
    if (!layer || layer->type() == LayerType::Group) return;
    std::shared_ptr<Layer> parent = layer->parent().lock();
    // A layer without a parent has no place to return to, so the command stops before it touches
    // clipboard or canvas.
    if (!parent) return;

    SimpleImage image;
    layer->copyToImage(&image);
    setClipboardImage(image);
    // Saved before the current layer is moved below, so undo returns to the user's own selection.
    saveSelection(*canvas, savedCurrentLayerUuid, savedSelectedLayers);

    // The next current layer: the one below, else the top sibling, else the group.
    const auto& siblings = parent->children();
    const auto it = std::find(siblings.begin(), siblings.end(), layer);
    const size_t i = size_t(it - siblings.begin());
    // Children are listed from top to bottom. In A, B, C, cutting B selects C and cutting C
    // selects A; cutting the only member of a group selects the group. This must happen before the
    // removal, because siblings refers to the parent's live list.
    if (i + 1 < siblings.size())
        canvas->setCurrentLayer(siblings[i + 1], true);
    else if (siblings.size() > 1)
        canvas->setCurrentLayer(siblings.front(), true);
    else if (parent != canvas->getRootLayerGroup())
        canvas->setCurrentLayer(parent, true);

    // Reads the layer's place from the tree, so it has to run while the layer is still in it.
    // cutLayer then keeps the layer alive once the canvas has let go of it.
    layerPlace(layer, referenceUuid, intoParent);
    cutLayer = layer;
    canvas->removeLayer(layerUuid);
    pictureChanged(canvas, layer);
}

void CutLayerCommand::undo() {
    Canvas* canvas = stepCanvas(undoOk, undoMessages);
    if (!canvas || !cutLayer) return;
    // The layer returns before the selection is restored, since the saved current layer may be
    // this very one.
    canvas->addLayer(cutLayer, referenceUuid, true, intoParent);
    cutLayer.reset();
    restoreSelection(*canvas, savedCurrentLayerUuid, savedSelectedLayers);
    updateCanvasAll(canvas);
    pictureChanged();
}
