#pragma once
#include "UI/LayoutAudit.h"
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class QOpenGLContext;
class QStageGLWidget;
class QStageViewToolbarWidget;
class QWindowContainerWidget;
class QWorkspaceWidget;
class StageLumenbaseApp;
class StageManipulators;
namespace G3D {
class RenderDevice;
}

// The stage half of the viewport: four stage panes, each under its own bar,
// arranged one, two side by side, two stacked or four at a time. They
// share one renderer and one set of manipulators; one pane is the active
// one, marked by a light bar, and the view's actions act on it.
class QStageViewWidget : public QWidget, public LayoutAudit::DrawnParts {
    Q_OBJECT
public:
    QStageViewWidget(QWorkspaceWidget* workspace, QOpenGLContext* stageContext,
                     std::shared_ptr<G3D::RenderDevice> renderDevice, QWidget* parent);
    ~QStageViewWidget() override;

    std::shared_ptr<StageLumenbaseApp> stageApp() const { return m_stageApp; }
    QStageGLWidget* primaryGLWidget() const { return glWidget(0); }
    QStageGLWidget* secondaryGLWidget() const { return glWidget(1); }
    QStageGLWidget* tertiaryGLWidget() const { return glWidget(2); }
    QStageGLWidget* quaternaryGLWidget() const { return glWidget(3); }
    QStageGLWidget* glWidget(int index) const;
    QStageGLWidget* activeGLWidget() const { return glWidget(m_activeView); }
    QStageViewToolbarWidget* toolbar(int index) const;
    QWidget* container(int index) const;
    QWidget* verticalSeparator() const { return m_verticalSeparator; }
    QWidget* horizontalSeparator() const { return m_horizontalSeparator; }
    QWidget* activeViewIndicator() const { return m_activeViewIndicator; }
    int activeView() const { return m_activeView; }
    int layoutMode() const { return m_layoutMode; }
    bool isActiveGLWidget(QStageGLWidget* view) const;

    void setActiveView(int index);
    void setActiveGLWidget(QStageGLWidget* view);
    void setLayoutMode(int mode);
    void updateUI();
    void updateViewVisibility();
    void updateActiveViewIndicator();
    void showView();
    void hideView();
    void updateStage(bool repaint);
    void updateStageViews();
    void initializeGL();
    void deleteGL();
    bool closeGL();
    void resetManipulators();
    void resizeViews();
    void setTabletInProximity(int state);
    void setWorkspaceChanging(bool changing);
    void setSwapInterval(int mode);
    void startTabletEventHandler();
    void stopTabletEventHandler();

    // The overlay columns of the panes shown, as they draw them.
    std::vector<LayoutAudit::DrawnPart> drawnParts() const override;

    void loadUISettings(const std::string& workspace);
    void saveUISettings(const std::string& workspace);
    void resetUISettings(const std::string& workspace);

public slots:
    void updateGL();

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // Re-places each pane's transform manipulator on the selection (only
    // the panes the layout shows when `shownOnly`).
    void placeManipulators(bool shownOnly);
    bool hasStage() const;

    QWorkspaceWidget* m_workspace;
    int m_layoutMode;
    int m_previousLayoutMode;
    int m_activeView = 0;
    std::vector<QStageGLWidget*> m_glWidgets;
    std::vector<QWindowContainerWidget*> m_containers;
    std::vector<QStageViewToolbarWidget*> m_toolbars;
    QWidget* m_verticalSeparator = nullptr;
    QWidget* m_horizontalSeparator = nullptr;
    QWidget* m_activeViewIndicator = nullptr;
    std::shared_ptr<StageLumenbaseApp> m_stageApp;
    std::shared_ptr<StageManipulators> m_manipulators;
};
