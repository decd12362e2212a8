#pragma once
#include "Command.h"
#include <map>
#include <memory>
#include <string>
#include <vector>

class AddedLayer;
class Canvas;
class Layer;
class Panel;
class Stage;

// What pictureChanged refreshes last: the canvas, or only the current
// layer's palette, or nothing.
enum class PictureRefresh { Canvas, CurrentLayer, None };

// The base of the commands that edit one panel. The panel is kept by uuid
// and found again in the open project at every step, so a command survives
// its panel being unloaded and does nothing once the panel is deleted.
class PanelCommand : public Command {
public:
    explicit PanelCommand(const std::string& panelUuid);
    ~PanelCommand() override;

    void captureUndo(Workspace*) override {}
    void captureRedo() override {}

    const std::string& panelUuid() const { return m_panelUuid; }
    std::shared_ptr<Panel> panel() const;
    // With `load`, an unloaded canvas (stage) is loaded through the panel
    // manager; null when there is no such panel or it is not loaded.
    Canvas* canvas(bool load);
    Stage* stage(bool load);
    void setChangedSinceSave();
    void setCanvasPreviewChanged();
    void setStagePreviewChanged();
    void generatePanelPreview();
    // What a step that changed the panel's picture tells the rest of the
    // program, in this order: the panel is marked changed since its save
    // with a stale canvas preview; the layer's thumbnail is made again and,
    // with a canvas, its tiles redrawn; the panel preview is made again
    // (with `panelPreview`); then `refresh`.
    void pictureChanged(PictureRefresh refresh = PictureRefresh::Canvas, bool panelPreview = true);
    void pictureChanged(Canvas* canvas, const std::shared_ptr<Layer>& layer,
                        PictureRefresh refresh = PictureRefresh::Canvas, bool panelPreview = true);

    // Workspace and application notices. Each does nothing without a
    // workspace or off the GUI thread (an import thread runs exec directly;
    // it refreshes once it ends).
    static bool onGuiThread();
    static Workspace* workspace();
    static void completeTools();
    static void updateCanvasLayer(Canvas* canvas, const std::shared_ptr<Layer>& layer);
    static void updateCanvasAll(Canvas* canvas);
    static void generateLayerPreview(std::shared_ptr<Layer> layer);
    static void updateCanvas();
    static void updateCurrentLayer();
    static void updateViewport(bool refreshOnly);
    // Takes out a layer the command added, redrawing its tiles while it is
    // still in the canvas.
    static void takeOut(Canvas& canvas, AddedLayer& added);
    // pictureChanged for a panel that commands spanning panels name.
    static void panelPictureChanged(const std::shared_ptr<Panel>& panel, Canvas* canvas = nullptr,
                                    const std::shared_ptr<Layer>& layer = nullptr,
                                    PictureRefresh refresh = PictureRefresh::Canvas, bool panelPreview = true);

    // The canvas's current layer and a copy of its selection, and back.
    static void saveSelection(Canvas& canvas, std::string& current, std::map<std::string, bool>& selection);
    static void restoreSelection(Canvas& canvas, const std::string& current,
                                 const std::map<std::string, bool>& selection);

    // The canvas of a panel of the open project, loaded through the panel
    // manager when asked; the loader's messages are appended to `error`.
    static Canvas* canvasOf(const std::shared_ptr<Panel>& panel, bool load, std::string& error);

    // Where a layer stands in its parent: the sibling directly above it
    // (intoGroup false) or, for a first child, its parent (intoGroup true);
    // Canvas::addLayer(layer, placeUuid, true, intoGroup) puts it back there.
    // False for a layer without a parent.
    static bool layerPlace(const std::shared_ptr<Layer>& layer, std::string& placeUuid, bool& intoGroup);
    // Puts layers taken out of the canvas back at places that layerPlace
    // recorded. A layer whose place is another of them waiting to go back
    // follows that one, so callers may list them in any order; null
    // entries are skipped.
    static void putBackAtPlaces(Canvas& canvas, const std::vector<std::shared_ptr<Layer>>& layers,
                                const std::vector<std::string>& places, const std::vector<bool>& intoGroup);

protected:
    // The canvas for a step, loaded when needed. When the panel exists but
    // its canvas cannot be had, the step's flag is cleared and the reason
    // appended to its messages: the step changes nothing.
    Canvas* stepCanvas(bool& ok, std::string& messages);
    // The same for another panel's canvas; null without such a panel.
    Canvas* stepCanvas(const std::shared_ptr<Panel>& panel, bool& ok, std::string& messages);
    // Redo by running exec again, with exec's outcome reported as redo's.
    void redoByExec();

private:
    std::string m_panelUuid;
    std::string m_loadError;
};
