#pragma once
#include "UI/Palettes/QPanelScrollAreaBase.h"

class QPanelTimelinePaletteWidget;
class QScrollBar;
class TimelineWorkspace;

// The timeline palette's strip: the project's panels as one row of
// thumbnails scrolling across, following the current (or playing) panel,
// optionally snapping to whole cells. With the hand tool a drag scrolls it
// and it glides on after the release. Selection, editing, menus and drops
// are the base's.
class QPanelTimelineScrollArea : public QPanelScrollAreaBase {
    Q_OBJECT
public:
    explicit QPanelTimelineScrollArea(QPanelTimelinePaletteWidget* palette);
    ~QPanelTimelineScrollArea() override;

    QScrollBar* horizontalBar() const { return m_bar; }
    int autoScrollPanelIdx = -1;
    int lastPanelImageWidth = -1;
    int lastPanelImageHeight = -1;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void refreshPalette() override;

private:
    // Through the application's cursor stack: 0 pops it, 1 open hand, 2 closed.
    void setHandCursor(int kind);
    bool handActive() const;
    void glide();

    QPanelTimelinePaletteWidget* m_timeline;
    QScrollBar* m_bar;
    int m_anchorIndex = 0;
    float m_anchorFraction = 0.0f;
    bool m_handDragging = false;
    // The hand cursor pushed: 0 none, 1 open, 2 closed.
    int m_handCursor = 0;
    int m_handLastX = 0;
    int m_handStep = 0;
    float m_glidePosition = 0.0f;
    float m_glideVelocity = 0.0f;
};
