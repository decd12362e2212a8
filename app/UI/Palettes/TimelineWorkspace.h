#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Command;
class Panel;
class QWorkspaceWidget;
class TimeLinePlayback;

// What the timeline palette drives in the workspace: the viewport, the
// canvas view's playback mode and preview, the timeline playback that
// scrubs, panel selection and commands. The program's is workspaceTimeline();
// tests hand the palette their own.
class TimelineWorkspace {
public:
    virtual ~TimelineWorkspace();
    // 0 welcome, 1 canvas, 2 stage.
    virtual int viewportMode() = 0;
    // Whether the canvas view and its GL widget exist.
    virtual bool hasCanvasView() = 0;
    virtual int canvasMode() = 0;
    virtual int canvasPreviousMode() = 0;
    virtual void setCanvasMode(int mode) = 0;
    virtual bool isCanvasPlayback() = 0;
    virtual int playbackPanelIndex() = 0;
    virtual void setCanvasPlayback(bool start, bool selectPlayedPanel) = 0;
    virtual void setCanvasPreview(bool on) = 0;
    // Draws the canvas now, not at the next event loop turn.
    virtual void repaintCanvas() = 0;
    virtual TimeLinePlayback* timeLinePlayback() = 0;
    // The preview playback as the menus and the play buttons toggle it.
    virtual bool isPlaying() = 0;
    virtual void setPlayback(bool play) = 0;
    virtual void setCurrentPanel(const std::string& uuid, bool moveFrame, bool scrollSplitView, bool stopPlayback,
                                 bool delayedFullView) = 0;
    virtual void runCommand(std::shared_ptr<Command> command) = 0;
    // Waste-bin entries back into the project after the panel `targetUuid`,
    // selected, as one undoable step.
    virtual void restorePanels(const std::vector<std::string>& wasteUuids, const std::string& targetUuid) = 0;
    // Panels made from panel assets inserted after `afterUuid`, their asset
    // libraries merged and previews made, the last one current.
    virtual bool addAssetPanels(std::vector<std::shared_ptr<Panel>>& panels, const std::string& afterUuid) = 0;
    // The Project menu's "Edit Track Information" action on one track.
    virtual void editTrackInformation(const std::string& trackUuid) = 0;
};

// The running program's workspace widget, looked up at each call; every
// call does nothing (or answers none) while there is no workspace widget.
TimelineWorkspace& workspaceTimeline();
// The same for one workspace widget; nothing once it is gone.
std::unique_ptr<TimelineWorkspace> workspaceTimeline(QWorkspaceWidget* widget);

// Starts the preview playback when it is stopped, stops it when it plays:
// the one action of every play button and menu entry.
void togglePlayback(TimelineWorkspace& workspace);
