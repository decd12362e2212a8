/*
 * Brings image files into the panel's canvas as layers that can be undone: one command makes a
 * single bitmap layer, the other takes over the whole layer tree of a PSD file. Both exec methods
 * save the selection, get their layers, place them through importOffset and add them by the layer
 * that was current. The layers stay in the command after the first run, so a redo, which goes
 * through exec again, skips both the reading and the move. Undo takes the layers out by uuid and
 * puts the saved selection back.
 */
#include "ImportImageCommands.h"
#include "Canvas.h"
#include "Guid.h"
#include "Layer.h"
#include "PSD.h"
#include "Panel.h"
#include "QuillCoreFileSystem.h"
#include "G3D/FileSystem.h"
#include <memory>

void importOffset(bool centre, int positionX, int positionY, int w, int h, int canvasWidth, int canvasHeight, int& dx,
                  int& dy) {
    if (!centre) {
        dx = positionX;
        dy = positionY;
    } else if (positionX != 0 || positionY != 0) {
        // One non-zero coordinate is enough to get here: position (0, 40) with a 100 x 60 picture
        // gives dx = -50 and dy = 10.
        dx = positionX - w / 2;
        dy = positionY - h / 2;
    } else {
        // The two halves are cut separately: a canvas 100 wide and a picture 51 wide give 50 - 25
        // = 25, while halving the difference would give 24.
        dx = canvasWidth / 2 - w / 2;
        dy = canvasHeight / 2 - h / 2;
    }
}

std::string importFileName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    if (slash != std::string::npos) return path.substr(slash + 1);
    // A colon counts only when there is no slash: "C:pic.png" gives "pic.png", but "a/b:c.png"
    // gives "b:c.png".
    const size_t colon = path.rfind(':');
    return colon == std::string::npos ? path : path.substr(colon + 1);
}

std::string importFileLabel(const std::string& path) {
    // The folders go first, so a dot in a folder name cannot cut the label: "v1.2/photo" gives
    // "photo".
    std::string name = importFileName(path);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

namespace {

// The check runs under the file system's shared mutex, which the lock object releases on return.
// An empty path counts as missing and takes no lock.
bool fileExists(const std::string& path) {
    if (path.empty()) return false;
    G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
    return G3D::FileSystem::exists(path, false);
}

// The panel is given the size read back from the canvas, not the arguments, so the two agree on
// what the canvas actually holds.
void setCanvasSize(Canvas& canvas, const std::shared_ptr<Panel>& panel, int width, int height) {
    canvas.setWidth(width);
    canvas.setHeight(height);
    if (panel) panel->setCanvasSize(canvas.width(), canvas.height());
}

void translate(Layer& layer, int dx, int dy) {
    if (dx != 0 || dy != 0) layer.translate(G3D::Vector2(float(dx), float(dy)), false);
}

} // namespace

// ---- one image file ---------------------------------------------------------------------------------------

NewLayerFromImageFileCommand::NewLayerFromImageFileCommand(const std::string& panelUuid, const std::string& filePath,
                                                           bool centre, bool resizeCanvas, int positionX, int positionY)
    : PanelCommand(panelUuid), filePath(filePath), centre(centre), resizeCanvas(resizeCanvas), positionX(positionX),
      positionY(positionY) {
    // The uuid is fixed at construction, so layerUuid() can be asked before exec, and a redo
    // brings the layer back under the same id.
    Guid::create(newLayerUuid, true);
}

NewLayerFromImageFileCommand::~NewLayerFromImageFileCommand() = default;

void NewLayerFromImageFileCommand::exec() {
    Canvas* canvas = stepCanvas(execOk, execMessages);
    if (!canvas) return;
    completeTools();
    // Null until an import has succeeded. A failed exec leaves it null, so a later exec tries the
    // file again.
    std::shared_ptr<Layer> layer = m_imported;
    if (!layer) {
        // Both failure exits come before the selection is saved and before any layer is added, so
        // the layer tree is as it was.
        if (!fileExists(filePath)) {
            execOk = false;
            execMessages += "The image file '" + filePath + "' could not be found; nothing was imported.\n";
            return;
        }
        layer = std::make_shared<Layer>(importFileLabel(filePath), LayerType::Bitmap);
        layer->setUuid(newLayerUuid);
        std::string why;
        if (!layer->importImageFile(filePath, why)) {
            execOk = false;
            // The layer's report names the file again: only its reason is kept.
            const std::string named = "Image File Import Failed: '" + importFileName(filePath) + "'. ";
            // Searching backwards from position 0 can match only at the start, so this is a
            // "begins with" test.
            if (why.rfind(named, 0) == 0) why.erase(0, named.size());
            if (why.empty()) why = "It may be damaged or in a format that cannot be read.\n";
            execMessages +=
                "The image file '" + importFileName(filePath) + "' could not be read; nothing was imported. " + why;
            return;
        }
        // The size is kept because a redo skips this block but still needs it when the canvas is
        // to be resized.
        m_width = int(layer->boundingBox().width());
        m_height = int(layer->boundingBox().height());
    }
    const int w = m_width, h = m_height;
    saveSelection(*canvas, previousCurrentLayerUuid, previousSelection);
    std::shared_ptr<Layer> current = canvas->getCurrentLayer();
    canvas->addLayer(layer, canvas->getCurrentLayerUuid(), !current || current->type() == LayerType::Group, true);
    canvas->setCurrentLayer(newLayerUuid, true);
    // A kept layer already sits at its final place; moving it again on redo would shift it by the
    // offset twice.
    if (!m_imported) {
        int dx = 0, dy = 0;
        importOffset(centre, positionX, positionY, w, h, canvas->width(), canvas->height(), dx, dy);
        translate(*layer, dx, dy);
        m_imported = layer;
    }
    if (resizeCanvas) setCanvasSize(*canvas, panel(), w, h);
    pictureChanged(canvas, layer);
}

void NewLayerFromImageFileCommand::undo() {
    Canvas* canvas = stepCanvas(undoOk, undoMessages);
    // After a failed exec the layer is not in the canvas, and undo then leaves everything alone.
    if (!canvas || !canvas->hasLayer(newLayerUuid)) return;
    updateCanvasAll(canvas);
    canvas->removeLayer(newLayerUuid);
    restoreSelection(*canvas, previousCurrentLayerUuid, previousSelection);
    pictureChanged();
}

void NewLayerFromImageFileCommand::redo() { redoByExec(); }

// ---- a layered file --------------------------------------------------------------------------------------------

NewLayersFromLayeredImageFileCommand::NewLayersFromLayeredImageFileCommand(const std::string& panelUuid,
                                                                           const std::string& filePath, bool centre,
                                                                           bool resizeCanvas, int positionX,
                                                                           int positionY, bool reserved,
                                                                           bool selectImported)
    : PanelCommand(panelUuid), filePath(filePath), centre(centre), resizeCanvas(resizeCanvas), positionX(positionX),
      positionY(positionY), reserved(reserved), selectImported(selectImported) {}

NewLayersFromLayeredImageFileCommand::~NewLayersFromLayeredImageFileCommand() = default;

namespace {

// Lists a layer before its children, depth first: a group G holding a and b, followed by c, gives
// G, a, b, c.
void flatten(const std::shared_ptr<Layer>& layer, std::vector<std::shared_ptr<Layer>>& out) {
    if (!layer) return;
    out.push_back(layer);
    for (const auto& child : layer->children()) flatten(child, out);
}

} // namespace

void NewLayersFromLayeredImageFileCommand::exec() {
    Canvas* canvas = stepCanvas(execOk, execMessages);
    if (!canvas) return;
    completeTools();
    // Must come before the clear below, or undo would have an empty selection to put back.
    saveSelection(*canvas, previousCurrentLayerUuid, previousSelection);
    if (selectImported) canvas->currentSelectedtLayerUuids().clear();
    // Filled anew on each run; without the clear a redo would list every uuid twice.
    addedLayerUuids.clear();

    // No kept layers means the file has yet to give any, so a file that failed or was empty is
    // read again at the next exec.
    const bool firstRun = m_topLayers.empty();
    std::string error;
    // The file's canvas lives only until exec returns; the layers outlive it through the shared
    // pointers in m_topLayers.
    std::unique_ptr<Canvas> file;
    if (firstRun) {
        if (!fileExists(filePath)) {
            error = "The file could not be found.";
        } else {
            PSD psd;
            file.reset(psd.load(filePath, error));
            if (!file && error.empty()) error = "The file could not be read.";
        }
        if (file) {
            m_fileWidth = file->width();
            m_fileHeight = file->height();
            // The reader's canvas has a stage layer of its own: it is not
            // part of the file.
            const std::shared_ptr<Layer> stage = file->getStageLayer();
            for (const auto& layer : file->getRootLayerGroup()->children())
                if (layer && layer != stage) m_topLayers.push_back(layer);
        }
    }

    if (!m_topLayers.empty()) {
        std::vector<std::shared_ptr<Layer>> list;
        // The flat list serves the per-layer work and the selection. Only the top layers are added
        // to the canvas, and their children come with them.
        for (const auto& layer : m_topLayers) flatten(layer, list);
        int dx = 0, dy = 0;
        importOffset(centre, positionX, positionY, m_fileWidth, m_fileHeight, canvas->width(), canvas->height(), dx,
                     dy);
        for (const auto& layer : list) {
            // Pushing to the front reverses the order, so G, a, b is stored as b, a, G and undo
            // removes children before their group.
            addedLayerUuids.push_front(layer->uuid());
            // A group is not moved itself: its children are in the list too and each gets the
            // offset once.
            if (layer->type() == LayerType::Group) continue;
            if (firstRun) {
                translate(*layer, dx, dy);
                layer->generateBoundingBox();
            }
            generateLayerPreview(layer);
            updateCanvasLayer(canvas, layer);
        }
        if (selectImported) {
            for (const auto& layer : list) canvas->currentSelectedtLayerUuids()[layer->uuid()] = true;
            canvas->setCurrentLayer(list.front()->uuid(), false);
        }
        // The layers go in by the layer that was current before the import, since the current
        // layer may just have been changed above.
        std::shared_ptr<Layer> current = canvas->getLayer(previousCurrentLayerUuid);
        if (current && current->type() != LayerType::Group) {
            for (const auto& layer : m_topLayers) canvas->addLayer(layer, previousCurrentLayerUuid, false, true);
        } else {
            // Every call names the same anchor, so the walking direction decides the final order;
            // it is the reverse of the other case.
            for (auto it = m_topLayers.rbegin(); it != m_topLayers.rend(); ++it)
                canvas->addLayer(*it, previousCurrentLayerUuid, true, true);
        }
        if (resizeCanvas) setCanvasSize(*canvas, panel(), m_fileWidth, m_fileHeight);
        setChangedSinceSave();
        setCanvasPreviewChanged();
    }

    // Nothing imported: the selection stays as it was.
    if (m_topLayers.empty()) restoreSelection(*canvas, previousCurrentLayerUuid, previousSelection);
    if (!error.empty()) {
        while (!error.empty() && error.back() == '\n') error.pop_back();
        // Whatever layers the reader gave are added all the same.
        execMessages = "PSD File Import Failed: '" + importFileName(filePath) + "'.\n" + error + "\n";
        execOk = false;
    }
    updateCanvasAll(canvas);
    generatePanelPreview();
    updateCanvas();
}

void NewLayersFromLayeredImageFileCommand::undo() {
    Canvas* canvas = stepCanvas(undoOk, undoMessages);
    if (!canvas) return;
    updateCanvasAll(canvas);
    // After an import that gave nothing the list is empty, and only the selection is put back.
    for (const std::string& uuid : addedLayerUuids) canvas->removeLayer(uuid);
    canvas->setCurrentLayer(previousCurrentLayerUuid, false);
    // Assigned after the current layer is set, so the saved map has the last word on what is
    // selected.
    canvas->currentSelectedtLayerUuids() = previousSelection;
    pictureChanged();
}

void NewLayersFromLayeredImageFileCommand::redo() { redoByExec(); }
