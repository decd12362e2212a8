#pragma once
#include "UI/LayoutAudit.h"
#include <QWidget>
#include <string>

class QCanvasGLWidget;
class QCanvasViewMiniMapWidget;
class QCanvasViewToolbarWidget;
class QLabel;
class QOpenGLContext;
class QScrollBar;
class QWindowContainerWidget;
class QWorkspaceWidget;

// The workspace's canvas viewport: the canvas GL view (a native window in a
// container), the view toolbar above it, the mini map of the split grid and
// two scroll bars. It owns the view mode (Default, Split, Animate,
// Playback, Paint), which decides whether the GL view shows one panel or a
// grid, keeps it per workspace layout in the settings, lays its children
// out for the mode and the canvas preferences, and turns scroll-bar moves
// into panning (one panel) or into the first panel of the grid.
class QCanvasViewWidget : public QWidget, public LayoutAudit::DrawnParts {
    Q_OBJECT
public:
    QCanvasViewWidget(QWorkspaceWidget* workspace, QOpenGLContext* canvasContext, QWidget* parent);
    ~QCanvasViewWidget() override;

    QCanvasGLWidget* canvasGLWidget() const { return m_canvasGLWidget; }
    QWindowContainerWidget* containerWidget() const { return m_canvasGLContainerWidget; }
    QCanvasViewToolbarWidget* toolbarWidget() const { return m_toolbar; }
    QCanvasViewMiniMapWidget* miniMapWidget() const { return m_miniMapWidget; }
    QScrollBar* horizontalScrollBar() const { return m_horizontalScrollBar; }
    QScrollBar* verticalScrollBar() const { return m_verticalScrollBar; }
    QLabel* cornerLabel() const { return m_cornerLabel; }

    // The split grid's cards as the GL view draws them.
    std::vector<LayoutAudit::DrawnPart> drawnParts() const override;

    int mode() const { return m_mode; }
    int previousMode() const { return m_previousMode; }
    // Sets the mode and the GL view's split mode; with alsoPrevious the
    // previous mode becomes the new one too. Callers refresh the chrome.
    void setMode(int mode, bool alsoPrevious);
    // 0 hidden, 1 left, 2 right.
    int miniMapMode() const { return m_miniMapMode; }
    // 0 small, 1 medium, 2 large.
    int miniMapSize() const { return m_miniMapSize; }
    void setMiniMapMode(int mode);
    void setMiniMapSize(int size);

    // The mode under "UI/<layout>/CanvasView/", then the GL view's own.
    void loadUISettings(const std::string& layout);
    void saveUISettings(const std::string& layout);
    // Writes the layout's default mode; the shown mode stays.
    void resetUISettings(const std::string& layout);
    static void writeDefaultMode(const std::string& layout);

    void updateUI(bool force);
    void resizeUI(int width, int height);
    void updateScrollBars();

    void showView();
    void showAll();
    void hideView();

    void setTabletInProximity(bool b);
    void startTabletEventHandler();
    void stopTabletEventHandler();
    void setWorkspaceChanging(bool b);
    void setSwapInterval(int mode);
    void deleteGL();
    // Closes the GL view's window and this widget; true when both closed.
    bool closeGL();

public slots:
    void updateGL();
    void setHorizontalScrollBar(int value);
    void setVerticalScrollBar(int value);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool splitView() const;
    bool showScroll() const;
    // A scroll-bar move in the single view: the pan along one axis.
    void scrollSingleView(int value, bool horizontal);

    int m_mode = 0;
    int m_previousMode = 0;
    QCanvasGLWidget* m_canvasGLWidget = nullptr;
    QWindowContainerWidget* m_canvasGLContainerWidget = nullptr;
    QCanvasViewToolbarWidget* m_toolbar = nullptr;
    int m_miniMapMode = 1;
    int m_miniMapSize = 1;
    QCanvasViewMiniMapWidget* m_miniMapWidget = nullptr;
    QScrollBar* m_horizontalScrollBar = nullptr;
    QScrollBar* m_verticalScrollBar = nullptr;
    QLabel* m_cornerLabel = nullptr;
    bool m_lastShowScroll = true;
    int m_lastSplitMode = 1;
    int m_lastMiniMapMode = 0;
    int m_lastMiniMapSize = 0;
};
