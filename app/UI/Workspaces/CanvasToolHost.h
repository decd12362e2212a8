#pragma once
#include "G3D/Rect2D.h"
#include "G3D/Vector2.h"
#include "Matrix2D.h"
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Canvas;
class CanvasGLSettings;
class CanvasToolsSettings;
class Command;
class CustomCursors;
class Layer;
class MessagePresenter;
class Panel;
class Project;
class ViewportInputBase;
class Workspace;
struct PendingLayerEdit;

// What a canvas tool may use of the view that hands it its events: the
// document and the tool settings, the view's mapping and input state, its
// repaints, messages and history, and the state the tools share. The canvas
// view implements it; tests give a tool a fake one.
class CanvasToolHost {
public:
    virtual ~CanvasToolHost();

    // ---- The document and the settings
    virtual Project* toolProject() const = 0;
    virtual std::shared_ptr<CanvasToolsSettings> tools() const = 0;
    // The workspace that runs commands and keeps the history; may be null.
    virtual Workspace* toolWorkspace() const = 0;
    virtual std::shared_ptr<Panel> currentPanel() const = 0;
    virtual void collectTargetPanels(std::deque<std::shared_ptr<Panel>>& out, bool gridOnly) const = 0;
    virtual void collectTargetLayers(std::vector<std::string>& panelUuids,
                                     std::vector<std::vector<std::string>>& layerUuids) const = 0;
    virtual void selectedLayersBounds(Canvas* canvas, G3D::Rect2D& bounds) const = 0;

    // ---- The view
    virtual CanvasGLSettings* viewSettings() const = 0;
    // The settings the tools map the pointer with: in the split grid, those
    // of the pane that shows the panel.
    virtual CanvasGLSettings toolViewSettings(const CanvasGLSettings& view,
                                              const std::shared_ptr<Panel>& panel) const = 0;
    virtual const std::unique_ptr<ViewportInputBase>& input() const = 0;
    virtual bool mouseInside() const = 0;
    virtual bool stylusEraser() const = 0;
    virtual bool shiftHeld() const = 0;
    virtual bool altHeld() const = 0;
    // The view's size in device pixels.
    virtual G3D::Vector2 viewportSize() const = 0;
    virtual float pixelRatio() const = 0;
    virtual int splitMode() const = 0;
    // The tool handle size preference.
    virtual float toolHandleScale() const = 0;
    virtual std::shared_ptr<CustomCursors> cursors() const = 0;
    // The view has the keyboard; asks for it.
    virtual bool keyboardFocused() const = 0;
    virtual void requestKeyboard() = 0;

    // ---- Repaints
    virtual void repaint() = 0;
    // Repaints with the whole view as the frame, not a split-grid cell.
    virtual void repaintWholeView() = 0;
    // The canvas renderer draws everything again at the next frame.
    virtual void refreshCanvas() = 0;
    // Zoom, pan or rotation changed.
    virtual void viewChanged() = 0;
    virtual void setMasksNeedRebuild(const std::string& panelUuid) = 0;
    virtual void updateTransformPreview() = 0;
    virtual void updatePanelTransformPreview(const std::shared_ptr<Panel>& panel, bool splitView,
                                             const G3D::Vector2& offset, const G3D::Matrix2D& matrix) = 0;
    // The application's tool, canvas and current layer views.
    virtual void toolsChanged() = 0;
    virtual void canvasChanged() = 0;
    virtual void currentLayerChanged() = 0;

    // ---- Messages and history
    virtual MessagePresenter& presenter() = 0;
    // Asks through the presenter unless the person ticked "do not show" under the key.
    virtual bool askToApply(const char* dontShowKey, const QString& question) = 0;

    // ---- What the tools share
    virtual PendingLayerEdit& pendingEdit() = 0;
    // Opens or keeps the one history entry of the pending edit at a press.
    virtual void
    openTransformHistoryEntry(const std::function<std::shared_ptr<Command>(std::vector<std::string>&)>& make) = 0;
    virtual void completeTransform(bool ask) = 0;
    // Drops the pending edit with its unrun history entry (Escape); the
    // layers are shown as they are.
    virtual void discardTransform() = 0;
    virtual void completeMove() = 0;
    virtual void completeCrop(bool ask) = 0;
    virtual void cancelCrop() = 0;
    // Switches to the text tool editing the layer.
    virtual void editTextLayer(const std::shared_ptr<Panel>& panel, const std::shared_ptr<Layer>& layer) = 0;

    // ---- The brush stroke engine (its dabs are drawn with the view's GL)
    virtual void beginBrushStroke(bool paint, bool editable) = 0;
    virtual bool brushPointerStep(bool paint, bool press) = 0;
    virtual bool continueBrushStroke() = 0;
    virtual void completeBrushStroke() = 0;
};
