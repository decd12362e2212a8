#pragma once
#include "QuillAppExport.h"
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>

class Canvas;
class CanvasBaseSettings;
class Command;
class Layer;
class Panel;
class Project;
class QWidget;
class SimpleImage;
class StageEntryModel;

// The workspace as the library sees it: the program's workspace widget runs
// commands, keeps undo and redo, shows messages and repaints. The base keeps
// the undo and redo queues and the renderers that need no display.
class QUILLAPP_API Workspace {
public:
    Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    virtual QWidget* contentWidget() = 0;
    virtual QWidget* qWidget() = 0;
    virtual ~Workspace();
    virtual bool generateLayerPreview(std::shared_ptr<Layer>& layer) = 0;
    virtual bool generatePanelPreview(std::shared_ptr<Panel>& panel, bool flag) = 0;
    virtual bool generatePanelStageLayer(std::shared_ptr<Panel>& panel) = 0;
    // Kinds: 0, 1, 2 information, warning, critical with Ok; 10 Yes/No; 11
    // Ok/Cancel; 12 Continue/Cancel; 20 Save/Discard/Cancel; 21 Save/Cancel;
    // 22 Save/Continue; 30-32 with Continue. Answers 1 for the first button,
    // -1 for No or Discard, 0 otherwise.
    virtual int showMessage(int kind, const std::string& title, const std::string& text, const std::string& detailed,
                            const std::string& informative) = 0;
    virtual int showMessage(int kind, const std::string& title, const std::string& text) = 0;
    virtual void updateGL() = 0;
    virtual void updateViewport(bool refreshOnly) = 0;
    virtual void updateUI() = 0;
    virtual void updateCanvasTile(Canvas* canvas, int key) = 0;
    virtual void updateCanvasTiles(Canvas* canvas, const std::unordered_set<int>& keys) = 0;
    virtual void updateCanvasLayer(Canvas* canvas, std::shared_ptr<Layer> layer) = 0;
    virtual void updateCanvasAll(Canvas* canvas) = 0;
    virtual void completeTools(bool stopPlayback) = 0;
    virtual void cancelTools() = 0;
    virtual void undoCommand() = 0;
    virtual void redoCommand() = 0;
    virtual void addUndoCommand(std::shared_ptr<Command> command, std::string mergeKey) = 0;
    virtual void runCommand(std::shared_ptr<Command> command, std::string mergeKey) = 0;
    // The panel the workspace shows (empty when none); the program's
    // workspace keeps it here or answers with its own.
    virtual std::shared_ptr<Panel>& panel();

    // The shown panel's canvas when it is loaded; never loads it.
    Canvas* canvas();

    // Newest at the back; alive as long as the workspace.
    std::deque<std::shared_ptr<Command>>& undoQueue();
    std::deque<std::shared_ptr<Command>>& redoQueue();

    // A width x height RGBA thumbnail of the layer (a group: its visible
    // members composited) fitted into the picture, stored on the layer with
    // the pixel ratio. CPU only: safe on worker threads for different layers.
    // False for a null layer or an empty size.
    bool generateLayerPreview(std::shared_ptr<Layer>& layer, int width, int height, float ratio);

    // A model entry's reference resolved as Application::getAssetFilePath
    // does. Safe from parallel workers.
    void getStageEntryModelReferenceFilePath(const std::shared_ptr<StageEntryModel>& model, std::string& folder,
                                             std::string& fullPath) const;

    // The panel as the settings say (canvas layers, stage layer, guides and
    // captions), exactly width() x height() of the settings, rows packed, top
    // row first: 8-bit RGB over the project's canvas background, or RGBA
    // (straight alpha) when the settings ask for a transparent background.
    // The canvas is fitted into the picture, centred, when the sizes differ.
    // A panel whose canvas is not loaded shows its stored preview (or only
    // the background) under the guides and captions. Null without a panel or
    // for an empty or oversized picture. No OpenGL: callable on worker
    // threads; it holds the panel's canvas lock while it reads the canvas
    // (a caller's guard on this thread is used as it is).
    static std::shared_ptr<SimpleImage> generatePanelImage(const CanvasBaseSettings& settings, const Project* project,
                                                           const std::shared_ptr<Panel>& panel);

    // Largest picture side generatePanelImage makes.
    static constexpr int maxImageSide = 32768;

private:
    struct Data;
    std::unique_ptr<Data> d;
};
