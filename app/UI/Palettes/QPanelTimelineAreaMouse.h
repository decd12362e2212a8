#pragma once
#include "UI/Palettes/TimelineEditRules.h"
#include <QByteArray>
#include <string>

class QPanelTimelineArea;

// The timeline area's mouse handling, run after the area stored each event:
// first the three splitters (side bar, panel row, audio rows), then dragging
// the play head in the ruler with audio scrubbing, then the track headers
// (enable and lock boxes, dragging a track, selecting its clips), then the
// palette's timeline tool: the cursor selects and drags panels and clips,
// ripple and roll move panel boundaries and clip edges, the razor cuts
// panels and clips, the hand scrolls and glides. Each gesture that changes
// the project ends in one undoable command.
class QPanelTimelineAreaMouse {
public:
    static constexpr const char* trackMimeType = "application/x-quillmere-track";

    explicit QPanelTimelineAreaMouse(QPanelTimelineArea* area);
    void handleMouseEvent();

    // A track drag's payload: the uuid and one 0 byte.
    static QByteArray trackPayload(const std::string& trackUuid);

private:
    bool sideBarSplitter();
    bool panelSizeSplitter();
    bool audioSizeSplitter();
    bool scrubRuler();
    bool trackHeader();
    void handTool();
    void panelCursorTool();
    void clipCursorTool();
    void panelRetimeTool(bool ripple);
    void clipRetimeTool(bool ripple);
    void panelRazorTool();
    void clipRazorTool();
    // The clip edge grabbed at the press, from the snapshot.
    TimelineEditRules::ClipEdge grabbedClipEdge() const;
    void setCursorType(int type);

    QPanelTimelineArea* m_area;
    bool m_splitCursorPushed = false;
};
