#pragma once
#include "PanelCommand.h"
#include "PixelUndoData.h"
#include <memory>
#include <string>

class Layer;
enum class CanvasResizeMode : int32_t;
enum class CanvasResizeAnchor : int32_t;
enum class CanvasRotateMode : int32_t;

// The base of the commands that change a canvas's geometry. Every layer's
// pixels move, so exec keeps a copy of the whole layer tree (with the
// selection mask and the canvas size) and undo puts it back; no inverse
// transform is computed. A change that moves no pixel (a crop or an
// anchored resize that keeps the top-left corner) keeps no pixels at all.
class CanvasGeometryCommand : public PanelCommand, public PixelUndoData {
public:
    ~CanvasGeometryCommand() override;

    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }
    // Resize and rotate finish the pending tool edits first; the crop tool
    // builds its command while it is being completed itself.
    bool completesTools() const override { return true; }

    UndoFootprint undoFootprint() const override;

protected:
    explicit CanvasGeometryCommand(const std::string& panelUuid);
    // False (with the reason) when the command cannot run as given.
    virtual bool valid(std::string& reason) const { return true; }
    // Whether the change moves or resamples pixels.
    virtual bool movesPixels(const Canvas& canvas) const { return true; }
    virtual void change(Canvas& canvas) = 0;

private:
    int previousWidth = -1, previousHeight = -1;
    std::shared_ptr<Layer> savedRoot;
    std::shared_ptr<Layer> savedSelectionMask;
    std::string stageLayerUuid;
};

// "Crop Canvas": the canvas becomes the rectangle (x, y, width, height),
// which may reach beyond it; with deletePixels what falls outside is cut.
class CanvasCropCommand : public CanvasGeometryCommand {
public:
    CanvasCropCommand(const std::string& panelUuid, int x, int y, int width, int height, bool deletePixels);
    void name(std::string& text) override { text = "Crop Canvas"; }

protected:
    bool completesTools() const override { return false; }
    bool valid(std::string& reason) const override;
    bool movesPixels(const Canvas& canvas) const override;
    void change(Canvas& canvas) override;

private:
    int x, y, width, height;
    bool deletePixels;
};

// "Resize Canvas": a new size, the layers moved by an anchor or scaled.
class CanvasResizeCommand : public CanvasGeometryCommand {
public:
    CanvasResizeCommand(const std::string& panelUuid, int width, int height, const CanvasResizeMode& mode,
                        const CanvasResizeAnchor& anchor);
    void name(std::string& text) override { text = "Resize Canvas"; }

    // How far an anchored resize moves the layers, from the old size to the
    // new one (halves rounded toward zero; unknown anchors do not move).
    static void anchorOffset(const CanvasResizeAnchor& anchor, int oldWidth, int oldHeight, int width, int height,
                             int& dx, int& dy);

protected:
    bool valid(std::string& reason) const override;
    bool movesPixels(const Canvas& canvas) const override;
    void change(Canvas& canvas) override;

private:
    int width, height;
    CanvasResizeMode mode;
    CanvasResizeAnchor anchor;
};

// "Rotate Canvas": quarter turns, a half turn and the two flips.
class CanvasRotateCommand : public CanvasGeometryCommand {
public:
    CanvasRotateCommand(const std::string& panelUuid, const CanvasRotateMode& mode);
    void name(std::string& text) override { text = "Rotate Canvas"; }

protected:
    void change(Canvas& canvas) override;

private:
    CanvasRotateMode mode;
};
