/*
 * Changes the project's current panel and selection, or one panel's timing, as commands that can
 * be undone. Each exec records the old state before it writes the new one, and undo puts that
 * record back, so exec has to come first. SetCurrentPanelCommand does its work in apply, which
 * updates the project before the views and is shared by exec and set. A file-wide depth counter
 * limits how far applies can nest.
 */
#include "PanelSelectionCommands.h"
#include "Application.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QuillCoreStreams.h"
#include "Workspace.h"
#include "WorkspaceWidget.h"
#include <algorithm>

namespace {

// Plain and GUI-thread only: it tracks re-entrant applies, one inside the
// view updates of another.
int applyDepthCount = 0;

// Null without an application or an open project; the commands then do nothing.
Project* openProject() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

void completeTools(bool stopPlayback) {
    Application* app = Application::current();
    if (Workspace* workspace = app ? app->workspace() : nullptr) workspace->completeTools(stopPlayback);
}

} // namespace

SetCurrentPanelCommand::SetCurrentPanelCommand(const std::vector<std::string>& selectedPanelUuids,
                                               const std::string& currentPanelUuid, bool moveFrameToPanel,
                                               bool scrollSplitView, bool stopPlayback, bool skipToolsUpdate)
    : m_currentPanelUuid(currentPanelUuid), m_selectedPanelUuids(selectedPanelUuids),
      m_moveFrameToPanel(moveFrameToPanel), m_scrollSplitView(scrollSplitView), m_stopPlayback(stopPlayback),
      m_skipToolsUpdate(skipToolsUpdate) {}

SetCurrentPanelCommand::SetCurrentPanelCommand(const std::deque<std::string>& selectedPanelUuids,
                                               const std::string& currentPanelUuid, bool moveFrameToPanel,
                                               bool scrollSplitView, bool stopPlayback, bool skipToolsUpdate)
    : SetCurrentPanelCommand(std::vector<std::string>(selectedPanelUuids.begin(), selectedPanelUuids.end()),
                             currentPanelUuid, moveFrameToPanel, scrollSplitView, stopPlayback, skipToolsUpdate) {}

// The one panel is both the selection and the current panel.
SetCurrentPanelCommand::SetCurrentPanelCommand(const std::string& panelUuid, bool moveFrameToPanel,
                                               bool scrollSplitView, bool stopPlayback, bool skipToolsUpdate)
    : SetCurrentPanelCommand(std::vector<std::string>{panelUuid}, panelUuid, moveFrameToPanel, scrollSplitView,
                             stopPlayback, skipToolsUpdate) {}

SetCurrentPanelCommand::~SetCurrentPanelCommand() = default;

int SetCurrentPanelCommand::applyDepth() { return applyDepthCount; }

// Returns the split view's new first panel, or -1 to leave it where it is. `offset` and `count`
// describe the window now shown, `side` its columns, and `position` the panel to show, -1 if the
// project doesn't have it.
int SetCurrentPanelCommand::splitOffsetShowing(int offset, int count, int side, int position, int panelCount) {
    // The last panel, already in view, moves the window only when it fills the final cell. With 10
    // panels and 4 cells, offset 6 ends exactly at panel 9 and becomes 7; at offset 7 there is a
    // spare cell and the result is -1.
    if (position == panelCount - 1 && offset <= position && position < offset + count)
        return offset + count == position + 1 ? offset + 1 : -1;
    if (position == -1) return -1;
    // Places the panel `half` rows and `half` columns after the window's first cell. With 3
    // columns `half` is 2 and the distance 2 * 3 + 2 = 8, so position 20 gives offset 12, while
    // position 5 would give -3 and is held at 0.
    const int half = (side + 1) / 2;
    return std::max(0, position - (half * side + half));
}

void SetCurrentPanelCommand::exec() {
    if (applyDepthCount >= maxApplyDepth) {
        *out << "SetCurrentPanelCommand: OVERFLOW! " << applyDepthCount << "  --------------------------" << std::endl;
        // With the uuid empty, a later exec or apply of this command returns early instead of
        // joining the chain again.
        m_currentPanelUuid.clear();
        return;
    }
    Project* project = openProject();
    if (!project || !WorkspaceWidget::current() || m_currentPanelUuid.empty()) return;
    Workspace* workspace = Application::current()->workspace();
    const std::shared_ptr<Panel>& shown = workspace->panel();
    // The panel on show takes precedence over the project's current uuid, which serves only when
    // nothing is shown. Both this and the selection must be recorded before apply(), which
    // overwrites them in the project.
    m_previousCurrentPanelUuid = shown ? shown->uuid() : project->currentPanelUuid();
    m_previousSelection = project->currentSelectedPanelsUuids();
    apply();
}

void SetCurrentPanelCommand::apply() {
    Project* project = openProject();
    WorkspaceWidget* widget = WorkspaceWidget::current();
    if (!project || !widget || m_currentPanelUuid.empty()) return;
    // Tools are completed before the current panel changes, so their work ends while the old panel
    // is still current.
    completeTools(m_stopPlayback);
    project->setCurrentPanelUuid(m_currentPanelUuid, m_moveFrameToPanel, true);
    // A reference to the project's own map, so the edits below take effect at once. The current
    // panel is added on its own and is therefore selected even if m_selectedPanelUuids lacks it.
    std::map<std::string, bool>& selection = project->currentSelectedPanelsUuids();
    selection.clear();
    selection[m_currentPanelUuid] = true;
    for (const std::string& uuid : m_selectedPanelUuids) selection[uuid] = true;
    project->setChangedSinceSave(true);
    // Raised before the view updates, so a command they start sees the greater depth and exec can
    // refuse it at maxApplyDepth.
    ++applyDepthCount;
    SplitCanvasView* split = m_scrollSplitView ? widget->splitCanvasView() : nullptr;
    if (split) {
        const int offset =
            splitOffsetShowing(split->splitPanelOffsetIdx(), split->splitPanelCount(), split->splitColumns(),
                               project->panelIdx(m_currentPanelUuid), int(project->panelCount()));
        // A negative result means the view already stands right or the panel has no position, so
        // the offset is kept.
        if (offset >= 0) split->setSplitPanelOffsetIdx(offset);
    }
    if (std::shared_ptr<Panel> panel = project->panel(m_currentPanelUuid))
        widget->setPanel(panel, true, false, m_skipToolsUpdate, false);
    applyDepthCount = 0;
}

// Stops playback whatever m_stopPlayback says. Project state goes back first, then the views; if
// the previous panel is no longer in the project, the views are left alone.
void SetCurrentPanelCommand::undo() {
    Project* project = openProject();
    WorkspaceWidget* widget = WorkspaceWidget::current();
    if (!project || !widget) return;
    completeTools(true);
    project->setCurrentPanelUuid(m_previousCurrentPanelUuid, m_moveFrameToPanel, true);
    // An empty record is not put back, so the selection then stays as it is.
    if (!m_previousSelection.empty()) project->currentSelectedPanelsUuids() = m_previousSelection;
    project->setChangedSinceSave(true);
    std::shared_ptr<Panel> previous = project->panel(m_previousCurrentPanelUuid);
    if (!previous) return;
    if (SplitCanvasView* split = m_scrollSplitView ? widget->splitCanvasView() : nullptr) {
        const int position = project->panelIdx(m_previousCurrentPanelUuid);
        // The old offset was not recorded. The view instead starts at the previous panel itself.
        if (position != -1) split->setSplitPanelOffsetIdx(position);
    }
    widget->setPanel(previous, true, false, m_skipToolsUpdate, false);
}

// Gives the command a new target and applies it without touching the recorded previous panel and
// selection. After one exec and several calls of set, a single undo therefore returns to the state
// before that exec.
void SetCurrentPanelCommand::set(const std::vector<std::string>& selectedPanelUuids,
                                 const std::string& currentPanelUuid, bool moveFrameToPanel, bool scrollSplitView,
                                 bool stopPlayback, bool skipToolsUpdate) {
    m_selectedPanelUuids = selectedPanelUuids;
    m_currentPanelUuid = currentPanelUuid;
    m_moveFrameToPanel = moveFrameToPanel;
    m_scrollSplitView = scrollSplitView;
    m_stopPlayback = stopPlayback;
    m_skipToolsUpdate = skipToolsUpdate;
    apply();
}

void SetCurrentPanelCommand::set(const std::deque<std::string>& selectedPanelUuids, const std::string& currentPanelUuid,
                                 bool moveFrameToPanel, bool scrollSplitView, bool stopPlayback, bool skipToolsUpdate) {
    set(std::vector<std::string>(selectedPanelUuids.begin(), selectedPanelUuids.end()), currentPanelUuid,
        moveFrameToPanel, scrollSplitView, stopPlayback, skipToolsUpdate);
}

// Unlike the constructor for one panel, this takes the selected and the current panel separately;
// apply selects both if they differ.
void SetCurrentPanelCommand::set(const std::string& selectedPanelUuid, const std::string& currentPanelUuid,
                                 bool moveFrameToPanel, bool scrollSplitView, bool stopPlayback, bool skipToolsUpdate) {
    set(std::vector<std::string>{selectedPanelUuid}, currentPanelUuid, moveFrameToPanel, scrollSplitView, stopPlayback,
        skipToolsUpdate);
}

// ---- Panel timing ------------------------------------------------------------------

SetVarnelTimingPanelDurationCommand::SetVarnelTimingPanelDurationCommand(const std::string& panelUuid, int duration)
    : PanelCommand(panelUuid), m_duration(duration) {}

SetVarnelTimingPanelDurationCommand::~SetVarnelTimingPanelDurationCommand() = default;

// The old duration is read before the new one is stored, since undo has nothing else to go by. The
// durations list is updated after the value, here and in undo alike.
void SetVarnelTimingPanelDurationCommand::exec() {
    Project* project = openProject();
    if (!project) return;
    ProjectSettings& settings = *project->settings();
    m_previousDuration = settings.customTimingPanelDuration(panelUuid());
    settings.setCustomTimingPanelDuration(panelUuid(), m_duration);
    settings.updateTimingPanelDurationsList();
    if (WorkspaceWidget* widget = WorkspaceWidget::current()) widget->updateProject();
}

// Goes through exec, so the duration to return to is read afresh. It then updates through the
// application as undo does, while a first exec updates only the workspace widget.
void SetVarnelTimingPanelDurationCommand::redo() {
    exec();
    if (Application* app = Application::current()) app->updateProject();
}

void SetVarnelTimingPanelDurationCommand::undo() {
    Project* project = openProject();
    if (!project) return;
    ProjectSettings& settings = *project->settings();
    settings.setCustomTimingPanelDuration(panelUuid(), m_previousDuration);
    settings.updateTimingPanelDurationsList();
    if (Application* app = Application::current()) app->updateProject();
}
