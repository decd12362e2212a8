#pragma once
#include "UI/Palettes/QPanelScrollAreaBase.h"
#include <QPoint>
#include <memory>

class QPanelThumbnailsPaletteWidget;
class DrawSkiaThumbnailsMiniMap;
class QScrollBar;
class TimelineWorkspace;

// The organiser's grid: every panel of the project in story order as a
// cell, optionally grouped under header strips by episode, scene or shot,
// scrolling down. Only the cells in view are drawn; their thumbnails come
// from worker threads and a cell not ready yet is drawn again when its
// thumbnail arrives. A strip at the right edge shows the whole grid in small
// and scrolls it.
class QPanelThumbnailsScrollArea : public QPanelScrollAreaBase {
    Q_OBJECT
public:
    explicit QPanelThumbnailsScrollArea(QPanelThumbnailsPaletteWidget* palette);
    ~QPanelThumbnailsScrollArea() override;

    void layoutPanels();
    void resetView();
    // Where the canvas view's playback is read; the program's workspace
    // unless set.
    void setTimelineWorkspace(TimelineWorkspace* timeline) { m_timeline = timeline; }
    // The panel the canvas view plays, marked as the current one; -1 while
    // it does not play.
    int playedPanel() const;
    // Scrolls by the grid distance between two places of the mini map.
    void scrollByMiniMapDrag(QPoint from, QPoint to);
    // The content height of the laid-out grid.
    int contentHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void refreshPalette() override;

private:
    QRect miniMapRect() const;
    // The view y a y of the mini map stands for.
    int miniMapToViewY(int y) const;
    void drawMiniMap(QPainter& painter, int scroll, int viewW);
    struct LayoutKey {
        int width = -1, cellWidth = 0, cellHeight = 0, grouping = -1;
        float miniMap = 0.0f;
        // Grouped grids follow the names: a rename or reorder moves headers.
        size_t names = 0;
        bool operator==(const LayoutKey&) const = default;
    };
    LayoutKey currentLayoutKey() const;
    TimelineWorkspace& timeline() const;
    TimelineWorkspace* m_timeline = nullptr;
    LayoutKey m_layoutKey;
    QPanelThumbnailsPaletteWidget* m_organiser;
    QScrollBar* m_verticalBar;
    std::shared_ptr<DrawSkiaThumbnailsMiniMap> m_miniMap;
    bool m_miniMapDragging = false;
    QPoint m_lastMiniMapPoint;
    int m_lastImageWidth = -1;
    int m_lastImageHeight = -1;
    int m_previousGrouping = -1;
    int m_previousCellWidth = 0;
    int m_previousCellHeight = 0;
    int m_previousCurrentIndex = -1;
    int m_previousFirstSelected = -1;
    int m_previousLastSelected = -1;
    int m_anchorIndex = -1;
    int m_anchorOffset = -1;
};
