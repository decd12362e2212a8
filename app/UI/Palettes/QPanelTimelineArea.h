#pragma once
#include "UI/Palettes/TimelineEditRules.h"
#include "UI/Palettes/TimelineRules.h"
#include "UI/QFrameSkiaSurface.h"
#include <QRect>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class DrawSkiaTimeline;
class MessagePresenter;
class Project;
class QDrag;
class QClipContextMenu;
class QPanelContextMenu;
class QPanelTimelineAreaDragAndDrop;
class QPanelTimelineAreaMouse;
class QPanelTimelinePaletteWidget;
class QScrollBar;
class TimelineWorkspace;

// The timeline of the timeline palette: a cell per panel as wide as its
// duration over a row per audio track with its clips, under a time ruler
// and beside the track headers. It keeps the scroll and zoom state, follows
// the play head while the canvas plays, routes mouse events to its mouse
// handler and draws through DrawSkiaTimeline, asking again 200 ms later
// while previews are still being made.
class QPanelTimelineArea : public QFrameSkiaSurface {
    Q_OBJECT
public:
    explicit QPanelTimelineArea(QPanelTimelinePaletteWidget* palette);
    ~QPanelTimelineArea() override;

    void setWorkspace(TimelineWorkspace* workspace) { m_workspace = workspace; }
    TimelineWorkspace& workspace() const;
    QPanelTimelinePaletteWidget* palette() const { return m_palette; }
    DrawSkiaTimeline& renderer() const { return *m_drawSkiaTimeline; }
    QScrollBar* horizontalScrollBar() const { return m_horizontalScrollBar; }
    QScrollBar* verticalScrollBar() const { return m_verticalScrollBar; }
    QPanelContextMenu* panelContextMenu() const { return m_panelContextMenu.get(); }
    QPanelTimelineAreaDragAndDrop& dragAndDrop() const { return *m_dragAndDrop; }
    QClipContextMenu* clipContextMenu() const { return m_clipContextMenu.get(); }
    // Opens the clip menu over the tracks at a global position; tests take it instead.
    void setClipMenuRunner(std::function<void(QClipContextMenu*, QPoint)> runner) {
        m_clipMenuRunner = std::move(runner);
    }
    // Opens a context menu at a global position; tests take it instead.
    void setMenuRunner(std::function<void(QPanelContextMenu*, QPoint)> runner) { m_menuRunner = std::move(runner); }
    void setDragRunner(std::function<Qt::DropAction(QDrag*)> runner) { m_dragRunner = std::move(runner); }
    // Runs a track or clip drag; tests take the drag instead of the pointer.
    Qt::DropAction runDrag(QDrag* drag);
    // Where the razor's messages go; a message box unless a test set one.
    void setMessagePresenter(std::shared_ptr<MessagePresenter> presenter) { m_presenter = std::move(presenter); }
    MessagePresenter& messagePresenter();

    // The layout numbers as the last paint (or the mouse tools) left them.
    TimelineRules::Layout layout() const;
    // The view width and height without the scroll bars.
    int viewWidth() const;
    int viewHeight() const;
    int lastEndFrame() const;
    // Whether a delayed repaint is waiting.
    bool delayedUpdatePending() const { return m_delayedUpdatePending; }

    static Project* project();

    // The state the mouse handler reads and changes.
    int m_cursorType = 0;
    std::list<QRect> m_dropRects;
    int m_guideLineX = -1;
    QRect m_dropTrackRect;
    int m_dropTrackIndex = -1;
    int m_dropPanelIndex = -1;
    float m_lastZoom = 1.0f;
    std::string m_lastCurrentPanelUuid;
    int m_sideBarSize = 100;
    int m_headerSize = 25;
    int m_panelSize = 55;
    int m_audioSize = 50;
    bool m_mousePress = false;
    bool m_mouseDown = false;
    bool m_mouseRelease = false;
    bool m_mouseDoubleClick = false;
    int m_mouseX = 0, m_mouseY = 0;
    int m_mousePreviousX = 0, m_mousePreviousY = 0;
    int m_mousePressX = 0, m_mousePressY = 0;
    int m_offsetX = 10;
    int m_offsetY = 10;
    float m_inertialPosition = 0.0f;
    float m_inertialVelocity = 0.0f;
    // Ruler, splitters and track header state.
    bool m_scrubbing = false;
    bool m_scrubResumePlayback = false;
    bool m_sideBarCursor = false, m_sideBarDrag = false;
    bool m_panelCursor = false, m_panelDrag = false;
    bool m_audioCursor = false, m_audioDrag = false;
    std::string m_pressedTrackUuid;
    // Editing tools: the pressed panel and clip, the grabbed panel boundary
    // and clip edge with the times at the press, and the clip drag.
    std::string m_pressedPanelUuid;
    std::string m_retimeLeftPanelUuid, m_retimeRightPanelUuid;
    int m_retimeEdgeX = -1;
    int m_retimeLeftDuration = 0, m_retimeRightDuration = 0;
    std::string m_pressedClipUuid, m_pressedClipTrackUuid;
    bool m_pressedClipSelected = false;
    int m_clipRetimeEdge = 0;
    std::string m_clipRetimeLeftUuid, m_clipRetimeRightUuid, m_clipRetimeTrackUuid;
    int m_clipRetimeEdgeX = -1;
    int64_t m_clipRetimeOriginalIn = 0, m_clipRetimeOriginalClipIn = 0, m_clipRetimeOriginalOut = 0;
    std::vector<TimelineEditRules::ClipTimes> m_clipRetimeSnapshot;
    std::string m_dragClipUuid;
    int m_dragClipX = -1;

public slots:
    void setHorizontalScrollBar(int value);
    void setVerticalScrollBar(int value);
    void setContextMenuRequested(const QPoint& pos);
    void inertialScroll();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void runMouseTools();
    void requestDelayedUpdate();

    QPanelTimelinePaletteWidget* m_palette;
    TimelineWorkspace* m_workspace = nullptr;
    std::shared_ptr<QPanelTimelineAreaMouse> m_mouse;
    std::unique_ptr<QPanelTimelineAreaDragAndDrop> m_dragAndDrop;
    std::shared_ptr<DrawSkiaTimeline> m_drawSkiaTimeline;
    std::unique_ptr<QPanelContextMenu> m_panelContextMenu;
    std::unique_ptr<QClipContextMenu> m_clipContextMenu;
    std::function<void(QClipContextMenu*, QPoint)> m_clipMenuRunner;
    QScrollBar* m_horizontalScrollBar = nullptr;
    QScrollBar* m_verticalScrollBar = nullptr;
    std::function<void(QPanelContextMenu*, QPoint)> m_menuRunner;
    std::function<Qt::DropAction(QDrag*)> m_dragRunner;
    std::shared_ptr<MessagePresenter> m_presenter;
    bool m_delayedUpdatePending = false;
};
