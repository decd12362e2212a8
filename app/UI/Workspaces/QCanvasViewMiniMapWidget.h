#pragma once
#include "UI/QFrameSkiaSurface.h"
#include <memory>

class DrawSkiaThumbnailsMap;
class QCanvasViewWidget;
class QTimer;

// The strip beside the split canvas view: every panel as a thumbnail, the
// panels the grid shows framed as the view window. Dragging the window
// scrolls the grid, dragging into the bands at the ends scrolls by timer,
// a click on a panel jumps to it and the wheel steps one panel.
class QCanvasViewMiniMapWidget : public QFrameSkiaSurface {
    Q_OBJECT
public:
    explicit QCanvasViewMiniMapWidget(QCanvasViewWidget* parent);
    ~QCanvasViewMiniMapWidget() override;

    bool dragging() const { return m_dragging; }
    int pressY() const { return m_pressY; }
    int pressStartPanelIdx() const { return m_pressStartPanelIdx; }
    int scrollStep() const { return m_scrollStep; }
    QTimer* scrollTimer() const { return m_scrollTimer; }
    DrawSkiaThumbnailsMap& thumbnailsMap() { return *m_thumbnailsMap; }

public slots:
    void delayedUpdateUI();
    void panelScroll();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Shows `index` first in the split grid, drawn as previews while the
    // gesture lasts.
    void showFirst(int index);
    void startScrollTimer();
    void dropScrollTimer();
    // The workspace's current panel applied again: the grid's panels load.
    void applyCurrentPanel();

    std::shared_ptr<DrawSkiaThumbnailsMap> m_thumbnailsMap;
    QCanvasViewWidget* m_canvasViewWidget;
    bool m_dragging = false;
    int m_pressY = 0;
    int m_pressStartPanelIdx = 0;
    QTimer* m_scrollTimer = nullptr;
    int m_scrollStep = 0;
};
