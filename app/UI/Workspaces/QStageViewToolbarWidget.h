#pragma once
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QStageGLWidget;
class QToolButton;
class QWorkspaceWidget;
class Stage;
class StageEntryCamera;

// The bar over one stage pane: which camera the pane looks through and its
// drawing quality, the home, look-at, frame and fit moves, the shared 2D
// grids and three menus of what the stage views draw besides the scene.
// It keeps no view state: updateUI reads it all back from the pane, the
// stage, the project's settings and the stage preferences. A press on its
// background makes its pane the active one.
class QStageViewToolbarWidget : public QWidget {
    Q_OBJECT
public:
    QStageViewToolbarWidget(QWidget* parent, QStageGLWidget* pane);
    ~QStageViewToolbarWidget() override;

    void updateUI();
    virtual void initTooltips();

    // The camera the pane looks through, or the first pane's, or the stage's
    // active camera; null without any.
    std::shared_ptr<StageEntryCamera> viewCamera() const;
    // 0 panel .. 4 front.
    int viewStageCamera() const;
    void setViewStageCamera(int camera);
    void setViewQuality(int quality);

    QComboBox* cameraBox() const { return m_cameraBox; }
    QToolButton* qualityButton(int quality) const { return m_qualityButtons[size_t(quality)]; }
    QAction* qualityAction(int quality) const { return m_qualityActions[size_t(quality)]; }
    QToolButton* qualityMenuButton() const { return m_qualityMenuButton; }
    QWidget* qualityWidget() const { return m_qualityWidget; }
    QWidget* overlaysWidget() const { return m_overlaysWidget; }
    QToolButton* previousCameraButton() const { return m_previous; }
    QToolButton* nextCameraButton() const { return m_next; }
    QToolButton* gridsButton() const { return m_grids; }
    QMenu* overlaysMenu() const { return m_overlaysMenu; }
    QMenu* guidesMenu() const { return m_guidesMenu; }
    QMenu* extrasMenu() const { return m_extrasMenu; }

public slots:
    void setGridsToolButton();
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
    void setShowCanvasForgroundOverlayAction();
    void setShowCanvasBackgroundOverlayAction();
    void setPanelOverlaysSettingsAction();
    void setStageExtrasPushButtonCamerasAction();
    void setStageExtrasPushButtonLightsAction();
    void setStageExtrasPushButtonLocatorsAction();
    void setStageExtrasPushButtonDecalsAction();
    void setStageExtrasPushButtonNavigationOverlayAction();
    void setStageExtrasPushButtonTransformOverlayAction();
    void setStageExtrasPushButtonInfoOverlayAction();
    void setStageExtrasPushButtonAxisOverlayAction();
    void setStageExtrasPushButtonGridAction();
    void setStageExtrasPushButtonHorizonAction();
    void setQualityBoundBoxToolButton();
    void setQualityWireframeToolButton();
    void setQualityFastQualityToolButton();
    void setQualityHighQualityToolButton();
    void setStageCameraComboBox(int index);
    void setPreviousCameraToolButton();
    void setNextCameraToolButton();
    void setStageHomeViewToolButton();
    void setStageLookAtViewToolButton();
    void setStageFrameViewToolButton();
    void setStageFitViewToolButton();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Leaves out the group labels the width has no room for.
    void fitLabels();
    void buildForm();
    void buildMenus();
    QToolButton* makeButton(QWidget* parent, const char* name, const char* text, QSize size, const char* icon);
    QStageGLWidget* targetPane() const;
    // The pane's stage, or the current panel's.
    Stage* currentStage() const;
    void activatePane(QStageGLWidget* pane) const;
    void toggleFlag(int flag, const char* value);
    void moveView(int mode, const char* value);
    void openSettingsDialog(int tab);

    QStageGLWidget* m_pane;
    QWidget* m_overlaysWidget = nullptr;
    QLabel* m_gridsLabel = nullptr;
    QToolButton* m_grids = nullptr;
    QToolButton* m_gridsMore = nullptr;
    QLabel* m_overlaysLabel = nullptr;
    QToolButton* m_showOverlays = nullptr;
    QToolButton* m_showGuides = nullptr;
    QToolButton* m_extras = nullptr;
    QLabel* m_qualityLabel = nullptr;
    QToolButton* m_qualityMenuButton = nullptr;
    QWidget* m_qualityWidget = nullptr;
    // By render mode: wireframe, fast, high, bounding box.
    std::array<QToolButton*, 4> m_qualityButtons{};
    std::array<QAction*, 4> m_qualityActions{};
    QLabel* m_cameraLabel = nullptr;
    QComboBox* m_cameraBox = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_home = nullptr;
    QToolButton* m_lookAt = nullptr;
    QToolButton* m_frame = nullptr;
    QToolButton* m_fit = nullptr;
    QMenu* m_overlaysMenu = nullptr;
    QMenu* m_guidesMenu = nullptr;
    QMenu* m_extrasMenu = nullptr;
    // The project flags in the order of StageViewActions::DisplayFlag; then
    // the three preferences.
    std::vector<QAction*> m_flags;
    std::array<QAction*, 3> m_preferences{};
};
