#pragma once
#include "CanvasMenuRules.h"
#include "G3D/Color3.h"
#include "QWorkspaceMenu.h"
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Panel;
class QWorkspaceCanvasEffectsMenu;
class QWorkspaceCanvasSelectionMenu;

// What the fill dialog gives.
struct CanvasFillRequest {
    G3D::Color3 color;
    bool behind = false;
    bool newLayer = false;
};
// What the quick matte fill dialog gives. `gapLimit` is already halved in
// Classic mode (1); `target` 0 the current panel, 1 the selected panels'
// layers named like the current layer, 2 their current layers.
struct CanvasSmartFillRequest {
    G3D::Color3 color;
    int gapLimit = 0;
    int mode = 0;
    bool newLayer = false;
    int target = 0;
    bool useCanvasBoundary = false;
};
// Canvas size: the new size and the anchor 0-8, row by row from top left.
struct CanvasSizeRequest {
    int width = 0;
    int height = 0;
    int anchor = 0;
};
// Image size: the new size and the resampling (1 smooth, 2 pixelated).
struct ImageSizeRequest {
    int width = 0;
    int height = 0;
    int resampleMode = 1;
};

// The dialogs and the workspace operations the Canvas menu asks through; an
// empty answer is a cancel. Entries whose function is unset stay disabled.
struct CanvasMenuDialogs {
    // Shows "Set Layer Name"; the default asks with QInputDialog.
    std::function<std::optional<QString>(const QString& label)> askLayerName;
    std::function<std::optional<CanvasFillRequest>()> askFill;
    std::function<std::optional<CanvasSmartFillRequest>()> askSmartFill;
    std::function<std::optional<CanvasSizeRequest>(int width, int height)> askCanvasSize;
    std::function<std::optional<ImageSizeRequest>(int width, int height)> askImageSize;
    // Regenerates the panels' stage layers, asking first when `confirm` is
    // set; the stage subsystem provides it.
    std::function<void(QWorkspaceWidget*, const std::vector<std::shared_ptr<Panel>>&, bool confirm)>
        generateStageLayers;
};

// The "&Canvas" menu: layers of the current panel's canvas (new, duplicate,
// delete, rename, hide, lock, rasterise, merge, flatten, group), canvas
// rotations and flips, whole-layer fills and stage layer regeneration; in
// the image product also canvas and image size and quarter turns. In the
// storyboard product it carries the Selection entries at its top and the
// Effects menu as a sub-menu.
class QWorkspaceCanvasMenu : public QWorkspaceMenu {
    Q_OBJECT
public:
    QWorkspaceCanvasMenu(QWidget* parent, QWorkspaceWidget* workspace);

    // Shared by every Canvas menu; the program and tests replace entries.
    static CanvasMenuDialogs& dialogs();

    // The entry of that text (the first one), or null.
    QAction* item(const char* text) const;
    const BuiltMenuItems& items() const { return m_items; }
    QWorkspaceCanvasSelectionMenu* selectionMenu() const { return m_selectionMenu; }
    QWorkspaceCanvasEffectsMenu* effectsMenu() const { return m_effectsMenu; }

public slots:
    void updateMenuShow();
    void updateMenuHide();
    void setnewLayerAction();
    void setNewGroupLayerAction();
    void setNewTextLayerAction();
    void setNewLayerViaCopyAction();
    void setNewLayerViaCutAction();
    void setCopyLayerAction();
    void setDeleteLayersAction();
    void setLayerDeleteHiddenAction();
    void setRenameLayerAction();
    void setHideLayersAction();
    void setLockLayersAction();
    void setRasteriseLayersAction();
    void setMergeLayerSelectedAction();
    void setMergeLayerWithBelowAction();
    void setMergeLayerVisibleAction();
    void setFlattenImageAction();
    void setGroupLayersAction();
    void setUngroupLayersAction();
    void setCanvasSizeAction();
    void setImageSizeAction();
    void setCanvasRotate180Action();
    void setCanvasRotate90cAction();
    void setCanvasRotate90ccAction();
    void setCanvasRotateFlipHAction();
    void setCanvasRotateFlipVAction();
    void setFillLayerAction();
    void setOpacityFillLayerAction();
    void setSmartFillLayerAction();
    void setRegenerateAllStageLayersPushButton();
    void setRegenerateSelectedStageLayersPushButton();
    void setRegenerateCurrentStageLayersPushButton();

private:
    void rotateCanvas(int mode);
    // Entries that need an unset dialog or operation are switched off.
    void disableUnwired();
    void regenerate(const char* value, bool needsProject, int which);

    BuiltMenuItems m_items;
    QWorkspaceCanvasSelectionMenu* m_selectionMenu = nullptr;
    QWorkspaceCanvasEffectsMenu* m_effectsMenu = nullptr;
};
