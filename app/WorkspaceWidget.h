#pragma once
#include <memory>
#include <string>
#include <vector>

class Panel;
class StageEntryModel;

// The split canvas view's grid of panels: which panel it shows first and
// how many it shows.
class SplitCanvasView {
public:
    virtual ~SplitCanvasView();
    // Position in story order of the first panel shown.
    virtual int splitPanelOffsetIdx() const = 0;
    virtual void setSplitPanelOffsetIdx(int index) = 0;
    // 4, 9 or 16 in a split mode, else 1.
    virtual int splitPanelCount() const = 0;
    // Columns of the grid, as many as rows: 2, 3 or 4, else 1.
    virtual int splitColumns() const = 0;
};

// What the commands ask of the program's workspace widget beyond the
// library's Workspace: showing a panel, renaming panels in a batch, its own
// refresh and the split canvas view. The workspace widget derives from
// Workspace and from this; the commands find it through
// Application::workspace().
class WorkspaceWidget {
public:
    virtual ~WorkspaceWidget();

    // The application's workspace as a workspace widget; null without one.
    static WorkspaceWidget* current();

    // Makes the panel the one the workspace shows (none for an empty one).
    virtual void setPanel(std::shared_ptr<Panel> panel, bool updatePreviousStageLayer, bool reserved,
                          bool delayedFullView, bool hideMainWindow) = 0;
    // Renames the panels and their files, asking first when `confirm` is
    // set; reports its own errors. True when every panel was renamed.
    virtual bool renamePanels(const std::vector<std::string>& uuids, const std::vector<std::string>& names,
                              bool confirm) = 0;
    // The workspace's interface and viewport only.
    virtual void updateProject() = 0;
    // Null while the workspace has no canvas view.
    virtual SplitCanvasView* splitCanvasView() = 0;
    // 0 welcome screen, 1 canvas view, 2 stage view.
    virtual int viewportMode() const;
    // The stage view takes a change of the stage (cameras, manipulators),
    // repainting when asked; nothing while there is no stage view.
    virtual void updateStageView(bool repaint);
    // Loads the reference files of the models (one per distinct file at a
    // time) on worker threads behind the progress dialog, returning when
    // all are done. A parallel loop on the calling thread by default.
    virtual void loadStageModels(std::vector<std::shared_ptr<StageEntryModel>>& models);
};
