#pragma once
#include "FinalCut7XML.h"
#include "FinalCut7XMLImport.h"
#include "QProgressBarThread.h"
#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Panel;
class ProjectDefaults;
class ProgressWorkspace;
class QWidget;
class QWorkspaceWidget;

// The file steps of the timing import, so tests can make one fail.
class FinalCut7XMLTimingFiles {
public:
    virtual ~FinalCut7XMLTimingFiles();
    // Writes the whole panel under `name` at `path`; the panel then bears
    // that name and path.
    virtual bool writePanel(Panel& panel, const std::string& name, const std::string& path, bool validate,
                            std::string& error);
    // Moves a finished file to a path where no file is.
    virtual bool move(const std::string& from, const std::string& to, std::string& error);
    virtual bool remove(const std::string& path);
};

// One panel of the re-timed sequence as the worker made it.
struct FinalCut7XMLTimingPanel {
    std::shared_ptr<Panel> panel;
    int frames = 0;
    // Written aside: moved from `temporaryPath` to `finalPath` when every
    // file is written. Both empty when the panel keeps its file.
    std::string temporaryPath;
    std::string finalPath;
    // The project's panel this one stands for (renamed), whose old file goes
    // once the import is saved; empty for new panels and copies.
    std::shared_ptr<Panel> replaces;
};

// What the worker needs of the project, read on the GUI thread before it
// starts: the worker never touches the project itself.
struct FinalCut7XMLTimingContext {
    // The panel folder, ending in a separator.
    std::string panelFolder;
    int canvasWidth = 1920;
    int canvasHeight = 1080;
    std::shared_ptr<ProjectDefaults> defaults;
    bool validate = true;
    // Final file paths already in use (lower case): every file of the panel
    // folder.
    std::set<std::string> takenPaths;
    FinalCut7XMLTimingFiles* files = nullptr;
};

// Builds one panel per clip, in clip order, beside the project: the linked
// panel (written aside under its new name when the clip renames it), a copy
// of it for a second clip, a panel holding the clip's image (centred, scaled
// by the clip's scale) or a blank panel. New and renamed panel files are
// written to ".qmn.temp" paths. The first file that cannot be written ends
// the run: failedPanel() names it and the caller throws the run away.
class QImportFinalCut7XMLTimingProgressBarThread : public QProgressBarThread {
    Q_OBJECT
public:
    QImportFinalCut7XMLTimingProgressBarThread(ProgressWorkspace* workspace,
                                               const std::deque<std::shared_ptr<FinalCut7XMLClip>>* clips,
                                               const std::map<std::string, std::shared_ptr<Panel>>* panelsByUuid,
                                               const std::deque<std::string>* mediaLocations,
                                               FinalCut7XMLTimingContext* context);
    ~QImportFinalCut7XMLTimingProgressBarThread() override;
    // Given panels, a run writes only them, aside under "unused_" names (the
    // panels the cut no longer uses, kept); the clips are not read.
    void setKeptPanels(std::vector<std::shared_ptr<Panel>> panels) { m_kept = std::move(panels); }
    void exec() override;

    const std::vector<FinalCut7XMLTimingPanel>& panels() const { return m_panels; }
    // The uuids of the project's panels that a clip uses.
    const std::set<std::string>& usedPanels() const { return m_used; }
    // Empty when every file was written; else the panel that failed, and why.
    const std::string& failedPanel() const { return m_failedPanel; }
    const std::string& failure() const { return m_failure; }

signals:
    void generatePanelPreview(std::shared_ptr<Panel>* panel);

private:
    bool write(FinalCut7XMLTimingPanel& entry, const std::string& name);
    std::shared_ptr<Panel> blankPanel(const std::string& name);
    std::shared_ptr<Panel> imagePanel(const FinalCut7XMLClip& clip, const std::string& name);
    void preview(std::shared_ptr<Panel>& panel);

    ProgressWorkspace* m_workspace;
    const std::deque<std::shared_ptr<FinalCut7XMLClip>>* m_clips;
    const std::map<std::string, std::shared_ptr<Panel>>* m_panelsByUuid;
    const std::deque<std::string>* m_mediaLocations;
    FinalCut7XMLTimingContext* m_context;
    std::vector<std::shared_ptr<Panel>> m_kept;
    std::vector<FinalCut7XMLTimingPanel> m_panels;
    std::set<std::string> m_used;
    std::string m_failedPanel;
    std::string m_failure;
};

// The questions of the timing import beyond those it shares with the other
// edit XML imports.
struct FinalCut7XMLTimingPrompts {
    FinalCut7XMLPrompts files;
    // "not undoable: continue?"
    std::function<bool()> confirm;
    // The review of the matches; false when cancelled. May change the
    // clips' targets and sets the two choices.
    std::function<bool(std::deque<std::shared_ptr<FinalCut7XMLClip>>& clips, bool& reincrement, bool& skipMedia)>
        review;
    // Keep the unused panels (true) or put them in the waste bin.
    std::function<bool(const QString& text, const QString& informative, const QString& detailed)> keepUnused;
    // What went wrong after the cut was in place: the heading, the lines
    // (or their count) and, for a long list, the lines in full.
    std::function<void(const QString& text, const QString& informative, const QString& detailed)> issues;

    static FinalCut7XMLTimingPrompts standard(QWidget* parent);
};

// The settings key of the timing import's folder.
constexpr const char* finalCut7XMLTimingFolderKey = "importFinalCutPro7UtilsXMLTiming";

// Matches every clip to a panel of `panels` (the old list, story order).
void matchFinalCut7XMLClips(std::deque<std::shared_ptr<FinalCut7XMLClip>>& clips,
                            const std::deque<std::shared_ptr<Panel>>& panels);
// The clips with gap clips "Blank Panel n" between them and every time
// filled in; lengths that would be negative are listed in `clamped`.
// Times are read as sequence frames by `data` (each item's own rate); without
// it as the texts stand.
std::deque<std::shared_ptr<FinalCut7XMLClip>>
sequenceFinalCut7XMLClips(const std::deque<std::shared_ptr<FinalCut7XMLClip>>& clips,
                          const FinalCut7XMLData* data = nullptr);

// File > Import > Edit XML Panel Timing...: re-times the open project from
// an editor's cut. Nothing of the project changes until every panel file
// is written, and a failure puts everything back. `files`
// null uses the disk directly.
void importFinalCut7XMLTiming(QWorkspaceWidget* workspace, const FinalCut7XMLTimingPrompts& prompts,
                              FinalCut7XMLTimingFiles* files = nullptr);
