#pragma once
#include "PanelCommand.h"
#include "PixelUndoData.h"
#include "TileSnapshot.h"
#include "G3D/Rect2D.h"
#include "G3D/Vector2.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CanvasBaseSettings;
class Layer;

enum class SelectionCombineMode : int { Replace = 0, Add = 1, Subtract = 2 };

// "Inverse Selection": within a rectangle, selected pixels become
// unselected and the rest selected; without a selection the rectangle
// becomes the selection.
class InverseSelectionCommand : public PanelCommand, public PixelUndoData {
public:
    InverseSelectionCommand(const std::string& panelUuid, const G3D::Rect2D& rect);
    ~InverseSelectionCommand() override;

    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }
    void name(std::string& text) override { text = "Inverse Selection"; }

    UndoFootprint undoFootprint() const override;

private:
    G3D::Rect2D rect;
    int previousSelectionMode = 0;
    // The mask that exec replaced (out of the document, not a copy), or the
    // tiles of the rectangle when there was no selection.
    std::shared_ptr<Layer> previousMask;
    TileSnapshot previousTiles;
};

// "Deselect Selection": the selection mask emptied and no selection in
// force. Its tiles are kept (taken out, not copied) for undo.
class DeselectSelectionCommand : public PanelCommand, public PixelUndoData {
public:
    explicit DeselectSelectionCommand(const std::string& panelUuid);
    ~DeselectSelectionCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "Deselect Selection"; }

    UndoFootprint undoFootprint() const override;
    void clearSelection(Canvas& canvas);

private:
    int previousSelectionMode = 0;
    TileSnapshot previousMask;
};

// The shape commands' common part: a shape drawn into the selection mask,
// replacing, adding to or subtracting from it; what it changes is kept.
class ShapeSelectionCommand : public PanelCommand, public PixelUndoData {
public:
    ~ShapeSelectionCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;

    UndoFootprint undoFootprint() const override;
    virtual void fillSelection(Canvas& canvas) = 0;

protected:
    ShapeSelectionCommand(const std::string& panelUuid, int combineMode);
    // Redo and undo of a lasso do not load an unloaded canvas.
    virtual bool loadsForUndo() const { return true; }
    // Records the state before the shape goes in.
    void keep(Canvas& canvas);

    int combineMode;
    bool degenerate = false;
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    int previousSelectionMode = 0;
    TileSnapshot previousTiles;
};

// "Rectangle Selection": the pixels x0 <= x < x1, y0 <= y < y1 of the
// rectangle spanned by two canvas points (in any order).
class RectangleSelectionCommand : public ShapeSelectionCommand {
public:
    RectangleSelectionCommand(const std::string& panelUuid, const G3D::Vector2& corner0, const G3D::Vector2& corner1,
                              int combineMode);
    void name(std::string& text) override { text = "Rectangle Selection"; }
    void fillSelection(Canvas& canvas) override;
    // The pixel bounds, x1 and y1 exclusive; false for a degenerate drag.
    bool bounds(int& left, int& top, int& right, int& bottom) const;
};

// "Lasso Selection": the inside of an outline by the even-odd rule, without
// anti-aliasing. The outline comes in view pixels and is mapped to canvas
// pixels through the view's settings.
class LassoSelectionCommand : public ShapeSelectionCommand {
public:
    // Through the current canvas view's settings (see setViewSettings).
    LassoSelectionCommand(const std::string& panelUuid, const std::vector<G3D::Vector2>& points, int combineMode);
    LassoSelectionCommand(const std::string& panelUuid, const std::vector<G3D::Vector2>& points, int combineMode,
                          const CanvasBaseSettings& view);
    ~LassoSelectionCommand() override;
    void name(std::string& text) override { text = "Lasso Selection"; }
    void fillSelection(Canvas& canvas) override;
    const std::vector<G3D::Vector2>& canvasPoints() const { return points; }

    // The settings of the canvas view that lasso outlines are drawn in; the
    // view layer installs the source. Without one, outlines are taken to be
    // in canvas pixels already.
    using ViewSettingsSource = std::function<const CanvasBaseSettings*()>;
    static void setViewSettings(ViewSettingsSource source);

protected:
    bool loadsForUndo() const override { return false; }

private:
    void map(const std::vector<G3D::Vector2>& viewPoints, const CanvasBaseSettings* view);

    std::vector<G3D::Vector2> points;
};
