#pragma once
#include "Ui_CanvasViewToolbarWidget.h"
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class CanvasGLSettings;
class ProjectSettings;
class QAction;
class QMenu;

// The strip above the canvas view: view mode, onion skin, light box, grids,
// selection mask, overlays and guides, rotation, zoom and fit. It keeps no
// state: each control writes the view settings of the current workspace
// layout, the project's settings or the canvas preferences, and updateUI
// copies those back into the controls with their signals blocked.
class QCanvasViewToolbarWidget : public QWidget, public Ui_CanvasViewToolbarWidget {
    Q_OBJECT
public:
    explicit QCanvasViewToolbarWidget(QWidget* parent);
    ~QCanvasViewToolbarWidget() override;

    void updateUI();
    // A scroll-bar move ended fit-to-view; the button shows it.
    void setFitViewChecked(bool checked);
    virtual void initTooltips();

    QMenu* viewModeMenu() const { return m_viewModeMenu; }
    QMenu* maskMenu() const { return m_maskMenu; }
    QMenu* overlaysMenu() const { return m_overlaysMenu; }
    QMenu* guidesMenu() const { return m_guidesMenu; }
    QMenu* exteriorMenu() const { return m_exteriorMenu; }
    QMenu* viewOptionsMenu() const { return m_viewOptionsMenu; }

    QAction* m_viewModeDefaultAction = nullptr;
    QAction* m_viewModeSplitAction = nullptr;
    QAction* m_viewModePlaybackAction = nullptr;
    QAction* m_showAllGuidesAction = nullptr;
    QAction* m_hideAllGuidesAction = nullptr;
    QAction* m_showCanvasOriginAction = nullptr;
    QAction* m_showActionSafeRegionAction = nullptr;
    QAction* m_showTitleSafeRegionAction = nullptr;
    QAction* m_showAllOverlaysAction = nullptr;
    QAction* m_hideAllOverlaysAction = nullptr;
    QAction* m_showPanelNameAction = nullptr;
    QAction* m_showPanelTimeCodeAction = nullptr;
    QAction* m_showPanelFocalLengthAction = nullptr;
    QAction* m_showPanelDialogueAction = nullptr;
    QAction* m_showPanelActionAction = nullptr;
    QAction* m_showPanelCameraAction = nullptr;
    QAction* m_showPanelTagColorAction = nullptr;
    QAction* m_showLayerBoundariesAction = nullptr;
    QAction* m_showRulersAction = nullptr;

public slots:
    void setViewModeDefaultAction();
    void setViewModeSplitAction();
    void setViewModePlaybackAction();
    void setOnionskinPrevToolButton();
    void setOnionskinNextToolButton();
    void setLightboxToolButton();
    void setGridsToolButton();
    void setClearMaskToolButton();
    void setQuickMaskToolButton();
    void setMaskSettingsAction();
    void setShowAllGuidesAction();
    void setHideAllGuidesAction();
    void setShowActionSafeRegionAction();
    void setShowTitleSafeRegionAction();
    void setShowCanvasOriginAction();
    void setPanelGuidesSettingsAction();
    void setShowAllOverlaysAction();
    void setHideAllOverlaysAction();
    void setShowPanelNameAction();
    void setShowPanelTimeCodeAction();
    void setShowPanelFocalLengthAction();
    void setShowPanelDialogueAction();
    void setShowPanelActionAction();
    void setShowPanelCameraAction();
    void setShowPanelTagColorAction();
    void setPanelOverlaysSettingsAction();
    void setShowLayerBoundariesAction();
    void setShowRulersAction();
    void setRotateDoubleSpinBox(double value);
    void setRotateHorizontalSlider(int value);
    void setRotateResetToolButton();
    void setRotateMinusToolButton();
    void setRotatePlusToolButton();
    void setZoomDoubleSpinBox(double value);
    void setZoomHorizontalSlider(int value);
    void setZoomResetToolButton();
    void setZoomOutPushButtonPushButton();
    void setZoomInPushButtonPushButton();
    void setFitViewPushButtonPushButton();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fullRefresh();
    void paintOnlyRefresh();
    void refreshRotationZoom();
    void refreshPreferences();
    void applyWidthLayout();
    void setViewMode(int mode, const char* event);
    // Toggles of the project's overlay and guide flags, after an undo point.
    void changeProjectFlags(const char* event, const std::function<void(ProjectSettings&)>& change);
    void toggleViewSetting(const char* event, bool (*get)(const CanvasGLSettings&),
                           void (*set)(CanvasGLSettings&, bool), bool setPanelAgain);
    QMenu* attachMenu(QToolButton* button, QMenu* menu);

    QMenu* m_viewModeMenu = nullptr;
    QMenu* m_viewOptionsMenu = nullptr;
    QMenu* m_maskMenu = nullptr;
    QMenu* m_overlaysMenu = nullptr;
    QMenu* m_guidesMenu = nullptr;
    QMenu* m_exteriorMenu = nullptr;
    // Menus without a parent, freed with the toolbar.
    std::vector<std::unique_ptr<QMenu>> m_menus;
};
