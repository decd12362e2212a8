#pragma once
#include "UI/Workspaces/QWorkspaceMenu.h"
#include <memory>

class QAction;
class TimelineWorkspace;

// The Playback menu: plays and stops the canvas view's preview, toggles
// mute, loop and skipping zero-duration panels, switches between fixed and
// custom panel durations (undoable), and steps to the previous, next, first
// or last panel without wrapping around. Its entries stay enabled while it
// is closed so their shortcuts always work.
class QWorkspacePlaybackMenu : public QWorkspaceMenu {
    Q_OBJECT
public:
    QWorkspacePlaybackMenu(QWidget* parent, QWorkspaceWidget* workspace);
    ~QWorkspacePlaybackMenu() override;

    // Where playback, commands and panel changes go; the workspace widget
    // the menu was built with unless set.
    void setTimelineWorkspace(TimelineWorkspace* workspace) { m_timeline = workspace; }

    QAction *playAction, *muteAction, *loopAction, *skipZeroAction, *fixedAction, *customAction;
    QAction *previousAction, *nextAction, *firstAction, *lastAction;

public slots:
    void updateMenuShow();
    void updateMenuHide();
    void setPlayStopPanelsAction();
    void setMuteAudioAction();
    void setLoopPanelsAction();
    void setSkipZeroDurationPanelsAction();
    void setFixedplaybackTypeAction();
    void setCustomplaybackTypeAction();
    void setPrevPanelAction();
    void setNextPanelAction();
    void setFirstPanelAction();
    void setLastPanelAction();

private:
    TimelineWorkspace& timeline() const;
    void stepPanel(bool forward);
    void showEndPanel(bool last);
    QAction* entry(QMenu* menu, const char* text, const char* shortcut, bool checkable,
                   void (QWorkspacePlaybackMenu::*slot)());

    TimelineWorkspace* m_timeline = nullptr;
    std::unique_ptr<TimelineWorkspace> m_own;
};
