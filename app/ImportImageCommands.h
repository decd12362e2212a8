#pragma once
#include "PanelCommand.h"
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Canvas;

// Where a picture of w x h lands: with `centre` its centre goes to the
// position, or to the canvas centre when both coordinates are 0; else its
// top-left corner goes to the position. Integer halves drop the remainder.
void importOffset(bool centre, int positionX, int positionY, int w, int h, int canvasWidth, int canvasHeight, int& dx,
                  int& dy);

// The label of a layer made from a file: its name without folders (either
// separator, or a drive colon) and without its last extension.
std::string importFileLabel(const std::string& path);
// The name with its extension.
std::string importFileName(const std::string& path);

// One image file as a new bitmap layer next to the current layer.
class NewLayerFromImageFileCommand : public PanelCommand {
public:
    bool completesTools() const override { return true; }
    NewLayerFromImageFileCommand(const std::string& panelUuid, const std::string& filePath, bool centre,
                                 bool resizeCanvas, int positionX, int positionY);
    ~NewLayerFromImageFileCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "New Layer From Image File"; }

    const std::string& layerUuid() const { return newLayerUuid; }

private:
    std::string filePath;
    bool centre;
    bool resizeCanvas;
    int positionX;
    int positionY;
    std::string newLayerUuid;
    std::string previousCurrentLayerUuid;
    std::map<std::string, bool> previousSelection;
    // The layer as exec made it: redo puts it back rather than reading a
    // file that may have changed or gone since.
    std::shared_ptr<Layer> m_imported;
    int m_width = 0, m_height = 0;
};

// Every layer of a layered PSD file (groups and text layers too), in the
// file's order, next to the current layer.
class NewLayersFromLayeredImageFileCommand : public PanelCommand {
public:
    bool completesTools() const override { return true; }
    // The seventh argument is kept and not read.
    NewLayersFromLayeredImageFileCommand(const std::string& panelUuid, const std::string& filePath, bool centre,
                                         bool resizeCanvas, int positionX, int positionY, bool reserved,
                                         bool selectImported);
    ~NewLayersFromLayeredImageFileCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "New Layers From Layered Image File"; }

    const std::deque<std::string>& importedLayerUuids() const { return addedLayerUuids; }

private:
    std::string filePath;
    bool centre;
    bool resizeCanvas;
    int positionX;
    int positionY;
    [[maybe_unused]] bool reserved;
    bool selectImported;
    std::deque<std::string> addedLayerUuids;
    std::string previousCurrentLayerUuid;
    std::map<std::string, bool> previousSelection;
    // The file's top-level layers as exec placed them, and the file's size:
    // redo puts them back rather than reading the file again.
    std::vector<std::shared_ptr<Layer>> m_topLayers;
    int m_fileWidth = 0, m_fileHeight = 0;
};
