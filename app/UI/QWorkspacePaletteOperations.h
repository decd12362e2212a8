#pragma once
#include <memory>
#include <string>
#include <vector>

class Layer;
class Panel;

// What the layer and image palettes ask of the workspace widget: which view
// it shows, the layer operations that check limits and ask questions before
// they run their command, and switching, closing and creating images. The
// program's workspace widget implements it beside Workspace; palettes find it
// through Application::current()->workspace().
class QWorkspacePaletteOperations {
public:
    virtual ~QWorkspacePaletteOperations();

    // The running workspace's operations, or null without a workspace
    // widget.
    static QWorkspacePaletteOperations* current();

    // 0 welcome, 1 canvas, 2 stage.
    virtual int viewportMode() = 0;
    // The canvas view's mode (3 is Playback); -1 while there is no canvas
    // view.
    virtual int canvasViewMode() = 0;

    // Each works on the current panel's loaded canvas and refuses with its
    // own message box (layer limit, last layer, stage layer question).
    // kind 0 is a raster layer, 2 a text layer.
    virtual void newTextLayer(int kind) = 0;
    // An empty group for an empty list.
    virtual void newLayerGroup(const std::vector<std::string>& layerUuids) = 0;
    virtual void newLayerViaCopy(std::shared_ptr<Layer> source) = 0;
    virtual void newLayerViaCut(std::shared_ptr<Layer> source) = 0;
    // An empty target means the current panel.
    virtual void duplicateLayers(const std::vector<std::string>& layerUuids, std::shared_ptr<Panel> target) = 0;
    virtual void deleteLayers(const std::vector<std::string>& layerUuids) = 0;
    virtual void deleteHiddenLayers() = 0;

    // Makes the panel selected and current.
    virtual void setCurrentPanel(const std::string& uuid, bool select, bool updateUI, bool delayedFullView,
                                 bool hideMainWindow) = 0;
    // Closes the current panel, asking about unsaved changes when `ask`;
    // false when the user cancelled or saving failed.
    virtual bool closePanel(bool ask, bool reserved) = 0;
    // The New Image dialog, then a new untitled image.
    virtual void newImage() = 0;
};
