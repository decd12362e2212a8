#pragma once
#include "CanvasMenuRules.h"
#include "QWorkspaceMenu.h"
#include <functional>

class CanvasGLSettings;
class CanvasPreferences;

// What the Canvas View menu reaches of the canvas view chrome, which builds
// the option menus, the view modes and the quick mask view dialog. The
// option sub-menus are made when the menu is built; without a function the
// sub-menu stands empty and disabled, and so do the mode entries and the
// quick mask view settings entry.
struct CanvasViewMenuHooks {
    // (title, parent) -> the option menu, owned by the parent.
    std::function<QMenu*(const QString&, QWidget*)> makeViewOptionsMenu;
    std::function<QMenu*(const QString&, QWidget*)> makeOnionSkinOptionsMenu;
    std::function<QMenu*(const QString&, QWidget*)> makeLightBoxOptionsMenu;
    // (grid kind: 0 the canvas grids, title, parent).
    std::function<QMenu*(int, const QString&, QWidget*)> makeGridsOptionsMenu;
    // Sets the canvas view's mode (0 Default, 1 Split, 2 Animate, 3
    // Playback); the flag says whether the mode before becomes the view's
    // previous mode. The mode is read through the workspace.
    std::function<void(QWorkspaceWidget*, int mode, bool)> setCanvasViewMode;
    // Runs the quick mask view settings dialog over the preferences; true
    // when accepted (the values are written back then).
    std::function<bool(CanvasPreferences&)> editQuickMaskViewSettings;
};

// The "&View" menu of the canvas viewport ("Canvas View"): canvas tools,
// favourite colours and brushes, view modes, overlays and guides, zoom,
// fit and rotation, onion skins, light box, grids, quick mask and scroll
// bars. It changes the view settings of the current workspace layout, the
// canvas preferences and the project's settings; it runs no command.
class QWorkspaceViewportCanvasMenu : public QWorkspaceMenu {
    Q_OBJECT
public:
    QWorkspaceViewportCanvasMenu(QWidget* parent, QWorkspaceWidget* workspace);

    // Shared by every Canvas View menu; set before the menu is built.
    static CanvasViewMenuHooks& hooks();

    // The entries the canvas view's keys reach, by index: 0-12 the tools
    // hand to magic wand select (not text or crop), 13 the quick mask, 14-21
    // the favourite colours, 22-27 the favourite brushes; null otherwise.
    QAction* shortcutAction(int index) const;
    // The entry of that text, the n-th one when several share it.
    QAction* item(const char* text, int occurrence = 0) const;
    QMenu* subMenu(const char* title) const;
    const BuiltMenuItems& items() const { return m_items; }
    // The current workspace layout's view settings; null without a
    // workspace GL.
    CanvasGLSettings* viewSettings() const;

public slots:
    void updateMenuShow();
    void updateMenuHide();
    void setToolHandAction();
    void setToolZoomAction();
    void setToolPaintAction();
    void setToolEraseAction();
    void setToolBucketAction();
    void setToolGradientAction();
    void setToolEyeDropperAction();
    void setToolMoveAction();
    void setToolTransformAction();
    void setToolDistortAction();
    void setToolRectangleSelectAction();
    void setToolLassoSelectAction();
    void setToolMagicWandSelectAction();
    void setToolTextAction();
    void setToolCropAction();
    void favouritesMenuShow();
    void setFavouriteColor1Action();
    void setFavouriteColor2Action();
    void setFavouriteColor3Action();
    void setFavouriteColor4Action();
    void setFavouriteColor5Action();
    void setFavouriteColor6Action();
    void setFavouriteColor7Action();
    void setFavouriteColor8Action();
    void setFavouriteBrush1Action();
    void setFavouriteBrush2Action();
    void setFavouriteBrush3Action();
    void setFavouriteBrush4Action();
    void setFavouriteBrush5Action();
    void setFavouriteBrush6Action();
    void setModeDefaultAction();
    void setModeSplitAction();
    void setModeAnimateAction();
    void setModePlaybackAction();
    void setShowAllGuidesAction();
    void setHideAllGuidesAction();
    void setShowActionSafeRegionAction();
    void setShowTitleSafeRegionAction();
    void setShowCanvasOriginAction();
    void setShowAllOverlaysAction();
    void setHideAllOverlaysAction();
    void setShowPanelNameAction();
    void setShowPanelTimeCodeAction();
    void setShowPanelFocalLengthAction();
    void setShowPanelDialogueAction();
    void setShowPanelActionAction();
    void setShowPanelCameraAction();
    void setShowPanelTagColorAction();
    void setShowLayerBoundariesAction();
    void setShowRulersAction();
    void setZoomInAction();
    void setZoomOutAction();
    void setFitViewAction();
    void setActualPixelsAction();
    void setRotateMinusAction();
    void setRotatePlusAction();
    void setRotateResetAction();
    void setOnionskinPrevAction();
    void setOnionskinNextAction();
    void setLightBoxAction();
    void setGridsAction();
    void setShowQuickMaskAction();
    void setQuickMaskViewSettingsAction();
    void setShowScrollAction();
    void setEnableScrollAction();
    void setExteriorScrollAction();

private:
    void setTool(int mode, const char* value);
    void applyFavouriteColor(int index);
    void applyFavouriteBrush(int index);
    void setViewMode(int mode, const char* value);
    void zoom(int step, const char* value);
    void rotate(int direction, const char* value);
    // One project overlay or guide flag (by index into the ten), negated.
    void toggleProjectFlag(int flag, const char* value);
    // Several project flags set to one value.
    void setProjectFlags(const std::vector<int>& flags, bool value, const char* segment, const char* what);
    void toggleViewFlag(int flag, const char* value);
    void togglePreference(int flag, const char* segment, const char* value);
    void disableUnwired();

    BuiltMenuItems m_items;
};
