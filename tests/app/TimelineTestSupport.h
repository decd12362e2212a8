#pragma once
// The workspace as the timeline palette and the Playback menu see it:
// commands and panel changes go to the palette test's workspace, the canvas
// view's state is the test's and every call is recorded.
#include "PaletteTestSupport.h"
#include "PanelSelectionCommands.h"
#include "UI/Palettes/TimelineWorkspace.h"
#include <memory>
#include <utility>
#include <string>
#include <vector>

// The workspace as the timeline sees it: commands and panel changes go to
// the palette test's workspace, the canvas view's state is the test's.
class RecordingTimeline : public TimelineWorkspace {
public:
    explicit RecordingTimeline(UIWorkspace& workspace) : m_workspace(workspace) {}
    int viewportMode() override { return viewport; }
    bool hasCanvasView() override { return canvasView; }
    int canvasMode() override { return mode; }
    int canvasPreviousMode() override { return previousMode; }
    void setCanvasMode(int m) override {
        calls.push_back("mode " + std::to_string(m));
        mode = m;
    }
    bool isCanvasPlayback() override { return playing; }
    int playbackPanelIndex() override { return playingPanel; }
    void setCanvasPlayback(bool start, bool select) override {
        calls.push_back(std::string("playback ") + (start ? "1" : "0") + (select ? "1" : "0"));
        playing = start;
    }
    void setCanvasPreview(bool on) override { calls.push_back(std::string("preview ") + (on ? "1" : "0")); }
    void repaintCanvas() override { ++canvasRepaints; }
    TimeLinePlayback* timeLinePlayback() override { return playback; }
    bool isPlaying() override { return playing; }
    void setPlayback(bool play) override {
        calls.push_back(std::string("setPlayback ") + (play ? "1" : "0"));
        playing = play;
    }
    void setCurrentPanel(const std::string& uuid, bool moveFrame, bool scroll, bool stop, bool delayed) override {
        calls.push_back("current " + uuid);
        m_workspace.runCommand(std::make_shared<SetCurrentPanelCommand>(uuid, moveFrame, scroll, stop, delayed), "");
    }
    void runCommand(std::shared_ptr<Command> command) override {
        ++commands;
        m_workspace.runCommand(std::move(command), "");
    }
    void editTrackInformation(const std::string& trackUuid) override { calls.push_back("edit track " + trackUuid); }
    void restorePanels(const std::vector<std::string>& wasteUuids, const std::string& targetUuid) override {
        restored.emplace_back(wasteUuids, targetUuid);
    }
    // Panels made from panel assets are recorded, not inserted.
    bool addAssetPanels(std::vector<std::shared_ptr<Panel>>& panels, const std::string& afterUuid) override {
        for (const auto& panel : panels) assetPanels.emplace_back(panel, afterUuid);
        return true;
    }

    TimeLinePlayback* playback = nullptr;
    int viewport = 1;
    bool canvasView = true;
    int mode = 0;
    int previousMode = 0;
    bool playing = false;
    int playingPanel = -1;
    int canvasRepaints = 0;
    int commands = 0;
    std::vector<std::string> calls;
    std::vector<std::pair<std::vector<std::string>, std::string>> restored;
    std::vector<std::pair<std::shared_ptr<Panel>, std::string>> assetPanels;

private:
    UIWorkspace& m_workspace;
};
