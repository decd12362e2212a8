/*
 * Builds the playback entries and carries out what they trigger, either by changing the current
 * project's settings directly or by going through the timeline workspace for playback, commands
 * and panel changes. The project is looked up afresh on each call, so nothing here holds on to one
 * that has been closed. Check marks and enabled states are brought in line with the project just
 * before the menu opens, and the entries are enabled again when it hides. Stepping and jumping
 * between panels share one helper each.
 */
#include "UI/Workspaces/QWorkspacePlaybackMenu.h"
#include "Application.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "UI/Palettes/TimelineRules.h"
#include "UI/Palettes/TimelineWorkspace.h"
#include "WorkspaceModeCommands.h"
#include <QAction>
#include <QKeySequence>

namespace {

// Null both when there is no application and when it has no project, so callers need a single
// check.
Project* currentProject() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

void notify() {
    if (Application* app = Application::current()) app->updateProject();
}

} // namespace

QWorkspacePlaybackMenu::QWorkspacePlaybackMenu(QWidget* parent, QWorkspaceWidget* workspace)
    : QWorkspaceMenu(tr("P&layback"), parent, workspace), m_own(workspaceTimeline(workspace)) {
    connect(this, &QMenu::aboutToShow, this, &QWorkspacePlaybackMenu::updateMenuShow);
    connect(this, &QMenu::aboutToHide, this, &QWorkspacePlaybackMenu::updateMenuHide);
    playAction = entry(this, QT_TR_NOOP("&Play Preview"), QT_TR_NOOP("Ctrl+Space"), true,
                       &QWorkspacePlaybackMenu::setPlayStopPanelsAction);
    addSeparator();
    muteAction =
        entry(this, QT_TR_NOOP("Mute Audio"), QT_TR_NOOP("Ctrl+m"), true, &QWorkspacePlaybackMenu::setMuteAudioAction);
    loopAction = entry(this, QT_TR_NOOP("Loop Panels"), QT_TR_NOOP("Ctrl+l"), true,
                       &QWorkspacePlaybackMenu::setLoopPanelsAction);
    skipZeroAction = entry(this, QT_TR_NOOP("Skip Zero duration Panels"), nullptr, true,
                           &QWorkspacePlaybackMenu::setSkipZeroDurationPanelsAction);
    QMenu* mode = addMenu("Panel Duration Mode");
    fixedAction = entry(mode, QT_TR_NOOP("Fixed"), nullptr, true, &QWorkspacePlaybackMenu::setFixedplaybackTypeAction);
    customAction =
        entry(mode, QT_TR_NOOP("Custom"), nullptr, true, &QWorkspacePlaybackMenu::setCustomplaybackTypeAction);
    addSeparator();
    previousAction = entry(this, QT_TR_NOOP("&Previous Panel"), QT_TR_NOOP("Ctrl+Left"), false,
                           &QWorkspacePlaybackMenu::setPrevPanelAction);
    nextAction = entry(this, QT_TR_NOOP("&Next Panel"), QT_TR_NOOP("Ctrl+Right"), false,
                       &QWorkspacePlaybackMenu::setNextPanelAction);
    addSeparator();
    firstAction = entry(this, QT_TR_NOOP("&First Panel"), QT_TR_NOOP("Ctrl+Shift+Left"), false,
                        &QWorkspacePlaybackMenu::setFirstPanelAction);
    lastAction = entry(this, QT_TR_NOOP("&Last Panel"), QT_TR_NOOP("Ctrl+Shift+Right"), false,
                       &QWorkspacePlaybackMenu::setLastPanelAction);
}

// Defined here because the header only forward declares TimelineWorkspace, and deleting m_own
// needs the complete type.
QWorkspacePlaybackMenu::~QWorkspacePlaybackMenu() = default;

// The texts arrive as literals marked with QT_TR_NOOP and are translated here, at run time. A null
// shortcut leaves the action without one. Qt flips a checkable action's mark before it emits
// triggered, but the slots ignore that mark and work from the stored setting.
QAction* QWorkspacePlaybackMenu::entry(QMenu* menu, const char* text, const char* shortcut, bool checkable,
                                       void (QWorkspacePlaybackMenu::*slot)()) {
    QAction* action = menu->addAction(tr(text));
    if (shortcut) action->setShortcut(QKeySequence(tr(shortcut), QKeySequence::NativeText));
    action->setCheckable(checkable);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

// An override set from outside is not owned and has to outlive its use here; setting it back to
// null returns to m_own.
TimelineWorkspace& QWorkspacePlaybackMenu::timeline() const { return m_timeline ? *m_timeline : *m_own; }

void QWorkspacePlaybackMenu::updateMenuShow() {
    restoreMenuEnabled();
    Project* p = currentProject();
    if (m_menuEnabled && !p) QWidget::setEnabled(false);
    const ProjectSettings* settings = p ? p->settings().get() : nullptr;
    // Without a project there are no settings, and all three marks are cleared.
    const std::pair<QAction*, bool> marks[] = {{muteAction, settings && settings->audioMute()},
                                               {loopAction, settings && settings->playbackLoop()},
                                               {skipZeroAction, settings && settings->skipZeroDurationPanels()}};
    for (const auto& [action, on] : marks) {
        // setChecked emits toggled rather than triggered, so the menu's own slots would not run
        // anyway; the blocker keeps other listeners from taking this refresh for a user's choice.
        const QSignalBlocker block(action);
        action->setChecked(on);
    }
    for (QAction* action : {playAction, muteAction, loopAction, skipZeroAction, fixedAction, customAction,
                            previousAction, nextAction, firstAction, lastAction})
        action->setEnabled(p != nullptr);
    TimelineWorkspace& w = timeline();
    // Playing depends on the viewport mode as well, so this has to follow the loop above, which
    // would otherwise overwrite it.
    playAction->setEnabled(w.viewportMode() == 1);
    if (w.hasCanvasView()) {
        const bool playing = w.isCanvasPlayback();
        const QSignalBlocker block(playAction);
        playAction->setChecked(playing);
        playAction->setText(playing ? tr("&Pause Preview") : tr("&Play Preview"));
    }
    const int type = settings ? int(settings->playbackType()) : 0;
    // Exactly one of the two is marked for 0 or 1: type 1 clears Fixed and checks Custom. Any
    // other value leaves both marks as they were.
    if (type == 0 || type == 1) {
        const QSignalBlocker a(fixedAction), b(customAction);
        fixedAction->setChecked(type == 0);
        customAction->setChecked(type == 1);
    }
}

// Qt does not fire the shortcut of a disabled action, so what updateMenuShow disabled is undone
// here. The slots can therefore run with no project open, which is why those that use the project
// test for it first.
void QWorkspacePlaybackMenu::updateMenuHide() {
    for (QAction* action : {playAction, muteAction, loopAction, skipZeroAction, fixedAction, customAction,
                            previousAction, nextAction, firstAction, lastAction})
        action->setEnabled(true);
}

void QWorkspacePlaybackMenu::setPlayStopPanelsAction() { togglePlayback(timeline()); }

void QWorkspacePlaybackMenu::setMuteAudioAction() {
    Project* p = currentProject();
    if (!p) return;
    // Flips the stored value, not the action's mark, so a shortcut pressed while the mark is out
    // of date still toggles correctly.
    p->settings()->setAudioMute(!p->settings()->audioMute());
    notify();
}

void QWorkspacePlaybackMenu::setLoopPanelsAction() {
    Project* p = currentProject();
    if (!p) return;
    p->settings()->setPlaybackLoop(!p->settings()->playbackLoop());
    notify();
}

void QWorkspacePlaybackMenu::setSkipZeroDurationPanelsAction() {
    Project* p = currentProject();
    if (!p) return;
    p->settings()->setSkipZeroDurationPanels(!p->settings()->skipZeroDurationPanels());
}

void QWorkspacePlaybackMenu::setFixedplaybackTypeAction() {
    // The mode is changed by a command run through the timeline, unlike the direct setting changes
    // above, so that it can be undone.
    if (currentProject()) timeline().runCommand(std::make_shared<SetPlaybackTypeCommand>(ProjectPlaybackType::Fixed));
}

void QWorkspacePlaybackMenu::setCustomplaybackTypeAction() {
    if (currentProject()) timeline().runCommand(std::make_shared<SetPlaybackTypeCommand>(ProjectPlaybackType::Custom));
}

void QWorkspacePlaybackMenu::stepPanel(bool forward) {
    Project* p = currentProject();
    if (!p) return;
    const ProjectSettings& settings = *p->settings();
    std::vector<int> durations;
    durations.reserve(p->panels().size());
    // The custom duration whatever the playback type.
    for (const auto& panel : p->panels())
        durations.push_back(panel ? settings.customTimingPanelDuration(panel->uuid()) : TimelineRules::noPanel);
    const int next = TimelineRules::stepPanel(durations, p->panelIdx(p->currentPanelUuid()), forward,
                                              settings.skipZeroDurationPanels());
    // A negative result means there is no panel to step to, and the current one stays.
    if (next >= 0) timeline().setCurrentPanel(p->panels()[size_t(next)]->uuid(), true, true, true, true);
}

void QWorkspacePlaybackMenu::setPrevPanelAction() { stepPanel(false); }
void QWorkspacePlaybackMenu::setNextPanelAction() { stepPanel(true); }

void QWorkspacePlaybackMenu::showEndPanel(bool last) {
    Project* p = currentProject();
    if (!p) return;
    const auto& panels = p->panels();
    if (!panels.empty()) {
        const std::shared_ptr<Panel>& panel = last ? panels.back() : panels.front();
        // Skipped when the wanted panel is already current, but the application is still notified
        // below. setFirstPanelAction relies on that to have its frame change reported when the
        // first panel is already showing.
        if (panel && panel != p->currentPanel()) timeline().setCurrentPanel(panel->uuid(), true, true, true, true);
    }
    notify();
}

void QWorkspacePlaybackMenu::setFirstPanelAction() {
    Project* p = currentProject();
    if (!p) return;
    // The frame is reset before the jump, so the notification at the end of showEndPanel covers
    // both changes.
    p->settings()->setCurrentFrame(0);
    showEndPanel(false);
}

void QWorkspacePlaybackMenu::setLastPanelAction() { showEndPanel(true); }
