#pragma once
#include <memory>

class Layer;
class Panel;
class QPaletteWidget;
class QPaletteWindow;
class QPoint;
class QString;

// What the palettes ask of the workspace widget beyond the library's
// Workspace: docking dragged palette windows, letting events run while a
// command holds the workspace, renaming layers and starting the text tool.
// The program's workspace widget implements it beside Workspace; palettes
// find it through Application::current()->workspace().
class QWorkspaceUIServices {
public:
    virtual ~QWorkspaceUIServices();

    // The running workspace's services, or null before the workspace exists.
    static QWorkspaceUIServices* current();

    // A palette window dragged by its title bar is over the point (global
    // coordinates): show where it would dock.
    virtual void paletteWindowDragMove(const QPoint& globalPos, QPaletteWindow* window) = 0;
    // It was released there: dock it when the point lies in a drop zone.
    virtual void paletteWindowDrop(const QPoint& globalPos, QPaletteWindow* window) = 0;
    // Release the command lock around event processing, and take it back.
    // Resume does nothing when suspend released nothing.
    virtual void suspendCommandLock() = 0;
    virtual void resumeCommandLock() = 0;
    // Renames a layer of the current panel with an undo point; false when
    // refused (empty, unchanged or already used label).
    virtual bool renameLayer(std::shared_ptr<Layer> layer, const QString& label, bool notify) = 0;
    // Whether the canvas view (and so its text tool) exists.
    virtual bool hasCanvasView() = 0;
    // The canvas view's text tool starts editing the text layer.
    virtual void beginTextEditing(std::shared_ptr<Panel>& panel, std::shared_ptr<Layer>& layer) = 0;
    // Brings the palette up: its tab to the front (unfolded) where a window
    // shows it, else a floating window of its own.
    virtual void showPalette(QPaletteWidget* palette) = 0;
    // The canvas view's panel playback.
    virtual void setPlayback(bool play) = 0;
    virtual bool isPlaying() = 0;
};
