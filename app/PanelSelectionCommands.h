#pragma once
#include "PanelCommand.h"
#include <deque>
#include <map>
#include <string>
#include <vector>

// Makes a panel current, replaces the project's panel selection, scrolls
// the split canvas view to the panel when asked, and shows the panel in the
// workspace; undo brings the previous current panel and selection back.
// The workspace folds further selections into its newest history entry
// through set(), whose undo still returns to the state before the first.
class SetCurrentPanelCommand : public Command {
public:
    bool completesTools() const override { return true; }
    SetCurrentPanelCommand(const std::vector<std::string>& selectedPanelUuids, const std::string& currentPanelUuid,
                           bool moveFrameToPanel, bool scrollSplitView, bool stopPlayback, bool skipToolsUpdate);
    SetCurrentPanelCommand(const std::deque<std::string>& selectedPanelUuids, const std::string& currentPanelUuid,
                           bool moveFrameToPanel, bool scrollSplitView, bool stopPlayback, bool skipToolsUpdate);
    SetCurrentPanelCommand(const std::string& panelUuid, bool moveFrameToPanel, bool scrollSplitView, bool stopPlayback,
                           bool skipToolsUpdate);
    ~SetCurrentPanelCommand() override;

    void exec() override;
    void undo() override;
    void redo() override { exec(); }
    void name(std::string& text) override { text = "Select Panels"; }
    void captureUndo(Workspace*) override {}
    void captureRedo() override {}

    // New wishes, applied at once; the state undo returns to stays.
    void set(const std::deque<std::string>& selectedPanelUuids, const std::string& currentPanelUuid,
             bool moveFrameToPanel, bool scrollSplitView, bool stopPlayback, bool skipToolsUpdate);
    void set(const std::vector<std::string>& selectedPanelUuids, const std::string& currentPanelUuid,
             bool moveFrameToPanel, bool scrollSplitView, bool stopPlayback, bool skipToolsUpdate);
    void set(const std::string& selectedPanelUuid, const std::string& currentPanelUuid, bool moveFrameToPanel,
             bool scrollSplitView, bool stopPlayback, bool skipToolsUpdate);

    const std::string& currentPanelUuid() const { return m_currentPanelUuid; }

    // The first panel a split view of `count` panels (`side` columns) should
    // show so that the panel at `position` of `panelCount` is visible: the
    // last panel already shown keeps the view unless it stands in the last
    // slot (the view moves on by one); any other panel lands in row and
    // column ceil(side / 2), counted from 0. -1 for "leave it".
    static int splitOffsetShowing(int offset, int count, int side, int position, int panelCount);

    // Applies in progress (each started from inside the previous one's view
    // updates); an exec that finds this many is refused.
    static constexpr int maxApplyDepth = 15;
    static int applyDepth();

private:
    void apply();

    std::string m_currentPanelUuid;
    std::string m_previousCurrentPanelUuid;
    std::vector<std::string> m_selectedPanelUuids;
    std::map<std::string, bool> m_previousSelection;
    bool m_moveFrameToPanel;
    bool m_scrollSplitView;
    bool m_stopPlayback;
    bool m_skipToolsUpdate;
};

// A panel's own duration on the timeline, in frames.
class SetVarnelTimingPanelDurationCommand : public PanelCommand {
public:
    SetVarnelTimingPanelDurationCommand(const std::string& panelUuid, int duration);
    ~SetVarnelTimingPanelDurationCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "Set Panel Timing Duration"; }

    int previousDuration() const { return m_previousDuration; }

private:
    int m_duration;
    int m_previousDuration = 0;
};
