#pragma once
#include "Command.h"
#include "ProjectSettings.h"
#include <string>

// Changes of the working context that go into the history beside the
// document edits: the viewport mode, the playback type and the workspace
// layout. Each keeps the value it replaced; redo runs exec again.
class WorkspaceContextCommand : public Command {
public:
    void redo() override { exec(); }
    void captureUndo(Workspace*) override {}
    void captureRedo() override {}
};

// Which of the two viewport commands runs a switch: their switches differ
// in small steps.
enum class ViewportSwitchBy { Canvas, Stage };

// Switches the viewport to a mode; undo goes back to the mode it left.
class SwitchViewportModeCommand : public WorkspaceContextCommand {
public:
    SwitchViewportModeCommand(int mode, ViewportSwitchBy by) : m_mode(mode), m_by(by) {}
    void exec() override;
    void undo() override;
    int previousMode = 0;

private:
    int m_mode;
    ViewportSwitchBy m_by;
};

class SwitchToCanvasModeCommand : public SwitchViewportModeCommand {
public:
    SwitchToCanvasModeCommand() : SwitchViewportModeCommand(1, ViewportSwitchBy::Canvas) {}
    void name(std::string& text) override { text = "Canvas Workspace Mode"; }
};

class SwitchToStageModeCommand : public SwitchViewportModeCommand {
public:
    SwitchToStageModeCommand() : SwitchViewportModeCommand(2, ViewportSwitchBy::Stage) {}
    void name(std::string& text) override { text = "Stage Workspace Mode"; }
};

class SetPlaybackTypeCommand : public WorkspaceContextCommand {
public:
    explicit SetPlaybackTypeCommand(ProjectPlaybackType type) : newType(type) {}
    void exec() override;
    void undo() override;
    void name(std::string& text) override { text = "Set Playback Type"; }
    ProjectPlaybackType newType;
    ProjectPlaybackType oldType = ProjectPlaybackType::Fixed;
};

class SetWorkspaceUICommand : public WorkspaceContextCommand {
public:
    explicit SetWorkspaceUICommand(const std::string& workspace) : workspaceName(workspace) {}
    void exec() override;
    void undo() override;
    void name(std::string& text) override { text = "Switch Workspace UI"; }
    std::string workspaceName;
    std::string previousWorkspaceName;
};

// Switches the workspace widget's viewport to `mode` and refreshes what
// depends on it; returns the mode left, or -1 without a workspace widget.
int switchViewportMode(int mode, ViewportSwitchBy by);
