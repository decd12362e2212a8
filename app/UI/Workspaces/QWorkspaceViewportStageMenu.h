#pragma once
#include "QWorkspaceMenu.h"
#include <array>
#include <vector>

class QAction;
class QMenu;

// The "&View" menu of the stage viewport ("Stage View"): the stage tools,
// what the stage views draw besides the scene, the 2D grids, the layout and
// active pane, the active pane's camera and its render quality, the high
// quality pass, and the active pane's camera moves. It keeps no state: the
// ticks are read back from the project, the preferences and the views at
// every opening, and its entries are enabled only in the stage viewport so
// that their keys act only there.
class QWorkspaceViewportStageMenu : public QWorkspaceMenu {
    Q_OBJECT
public:
    QWorkspaceViewportStageMenu(QWidget* parent, QWorkspaceWidget* workspace);
    ~QWorkspaceViewportStageMenu() override;

    // Tools in menu order: Select .. Magic Transform (modes 1 to 7).
    QAction* toolAction(int index) const { return m_tools[size_t(index)]; }
    // Panel, Edit, Front, Top, Left.
    QAction* cameraAction(int index) const { return m_cameras[size_t(index)]; }
    // BoundingBox, Wireframe, Fast, High.
    QAction* qualityAction(int index) const { return m_qualities[size_t(index)]; }
    QAction* layoutAction(int mode) const { return m_layouts[size_t(mode)]; }
    QAction* mainOnlyAction() const { return m_mainOnly; }
    QAction* activeViewAction(int index) const { return m_activeViews[size_t(index)]; }
    QAction* passAction(int pass) const { return m_passes[size_t(pass)]; }
    QAction* showGridsAction() const { return m_showGrids; }
    QAction* removeRollAction() const { return m_removeRoll; }
    // Everything that is enabled only in the stage viewport.
    const std::vector<QAction*>& stageOnlyItems() const { return m_stageOnly; }

public slots:
    void updateMenuShow();
    void updateMenuHide();
    void setShowStageAllGuidesAction();
    void setHideStageAllGuidesAction();
    void setShowStageActionSafeRegionAction();
    void setShowStageTitleSafeRegionAction();
    void setShowStageCanvasOriginAction();
    void setShowStageAllOverlaysAction();
    void setHideStageAllOverlaysAction();
    void setShowStagePanelNameAction();
    void setShowStagePanelTimeCodeAction();
    void setShowStagePanelFocalLengthAction();
    void setShowStagePanelDialogueAction();
    void setShowStagePanelActionAction();
    void setShowStagePanelCameraAction();
    void setGridsAction();
    void setStageShowCamerasAction();
    void setStageShowLightsAction();
    void setStageShowLocatorsAction();
    void setStageShowDecalsAction();
    void setStageNavigationOverlayAction();
    void setStageTransformOverlayAction();
    void setStageInformationOverlayAction();
    void setStageAxisOverlayAction();
    void setStageGridAction();
    void setStageShowHorizonLineAction();
    void setStageShowCanvasBackgroundOverlayAction();
    void setStageShowCanvasForgroundOverlayAction();
    void setLayoutModeSingleAction();
    void setLayoutModeVerticalAction();
    void setLayoutModeHorizontalAction();
    void setLayoutModeQuadAction();
    void setActiveViewPrimaryAction();
    void setActiveViewSecondaryAction();
    void setActiveViewTertiaryAction();
    void setActiveViewQuaternaryAction();
    void setStageResetViewAction();
    void setStageRemoveViewRollAction();
    void setStageLookAtAllViewAction();
    void setStageLookAtSelectedViewAction();
    void setStageFrameAllViewAction();
    void setStageFrameSelectedViewAction();
    void setStageFitAllViewAction();
    void setStageFitSelectedViewAction();
    void setToolSelectAction();
    void setToolTranslateAction();
    void setToolRotateAction();
    void setToolScaleAction();
    void setToolMovePivotAction();
    void setToolMoveLookAtAction();
    void setToolMagicTransformAction();
    void setViewCameraPanelAction();
    void setViewCameraEditAction();
    void setViewCameraFrontAction();
    void setViewCameraTopAction();
    void setViewCameraLeftAction();
    void setViewQualityBoundingBoxAction();
    void setViewQualityWireframeAction();
    void setViewQualityFastAction();
    void setViewQualityHighAction();
    void setStageHighQualityPassPrimaryAction();
    void setStageHighQualityPassWSPosAction();
    void setStageHighQualityPassWSNormalAction();
    void setStageHighQualityPassDepthAction();
    void setStageHighQualityPassLambertianAction();
    void setStageHighQualityPassSpecularAction();
    void setStageHighQualityPassMiscAction();
    void setStageHighQualityPassColorActionAction();
    void setStageHighQualityPassSSAOAction();

private:
    QAction* add(QMenu* menu, const char* text, void (QWorkspaceViewportStageMenu::*slot)(),
                 const char* shortcut = nullptr, bool checkable = false);
    QMenu* addSub(QMenu* menu, const char* title);
    bool stageMode() const;
    void setTool(int mode, const char* value);
    void toggleFlag(int flag, const char* value);
    void toggleCanvasOverlay(int flag, const char* value);
    void togglePreference(int flag, const char* value);
    void setLayout(int mode, const char* value);
    void setActiveView(int index, const char* value);
    void setCamera(int index);
    void setQuality(int index);
    void setPass(int pass);
    void moveCamera(int move, const char* value);

    std::array<QAction*, 7> m_tools{};
    std::array<QAction*, 5> m_cameras{};
    std::array<QAction*, 4> m_qualities{};
    std::array<QAction*, 4> m_layouts{};
    std::array<QAction*, 4> m_activeViews{};
    std::array<QAction*, 9> m_passes{};
    QAction* m_mainOnly = nullptr;
    QAction* m_showGrids = nullptr;
    QAction* m_removeRoll = nullptr;
    // The project flags in the order of StageViewActions::DisplayFlag, null
    // where the menu has no entry; then the three preferences.
    std::vector<QAction*> m_flags;
    std::array<QAction*, 3> m_preferences{};
    std::vector<QAction*> m_stageOnly;
};
