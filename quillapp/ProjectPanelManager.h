#pragma once
#include "QuillAppEnums.h"
#include "QuillAppExport.h"
#include <memory>
#include <set>
#include <string>
#include <vector>

class Panel;
class Project;
class ProjectPanelManagerUtils;
class Workspace;

// Keeps the open project's panel files and loaded panels, and performs every
// panel change a command asks for. The program derives its panel manager
// from it and adds confirmations, commands and automatic renaming.
//
// Loading: normal loads finish before loadPanel returns; load-ahead loads
// run on two worker threads and the caller polls the panel's load flags. A
// load that fails leaves the panel's failed flag set and no half-read
// section behind; its messages come back through `error`, or, for a worker
// load, through the next normal loadPanel call for that panel.
//
// The loaded-panel limit: at most maximumLoadedPanels() panels stay loaded.
// Before a section is read, the least recently requested panels are unloaded
// to make room, except panels in use, panels with unsaved changes, panels
// being loaded, the two most recently requested panels (the one a caller
// works on and the one it loads ahead) and panels whose section mutex is
// held by someone at that moment. When only such panels are loaded, the
// limit gives way rather than lose work.
//
// Threads: loadPanel, unloadPanel, the limit and the records are safe from
// any thread. Changes of the panel list (new, duplicate, delete, remove,
// restore, add, detach, rename) run on the GUI thread while no worker walks
// the list. A caller may hold a panel's section guards (Panel::lockCanvas,
// lockSections) while it asks; a bare section mutex it holds makes the
// panel's own loads wait forever.
class QUILLAPP_API ProjectPanelManager {
public:
    ProjectPanelManager(Workspace* workspace, Project* project);
    ProjectPanelManager(const ProjectPanelManager&) = delete;
    ProjectPanelManager& operator=(const ProjectPanelManager&) = delete;
    virtual ~ProjectPanelManager();
    // Automatic renaming hooks of the program's manager; the base agrees to
    // everything and renames nothing.
    virtual bool autoRenamePanelsAfterRename(const std::string& uuid, const std::string& name, int unused,
                                             bool keepPrefixSuffix);
    virtual bool autoRenamePanelsAfterInsert(const std::string& referenceUuid, int count, PanelIncrement level,
                                             bool unused, bool keepPrefixSuffix);
    virtual bool autoRenamePanelsAfterReorder(const std::string& targetUuid, const std::vector<std::string>& moved,
                                              bool keepPrefixSuffix);

    Project* project() const;
    Workspace* workspace() const;
    ProjectPanelManagerUtils* utils() const;

    // The panel with the asked sections loaded or failed; both false only
    // records the use. Null, with a line in `error`, for a uuid the project
    // does not hold.
    std::shared_ptr<Panel> loadPanel(const std::string& uuid, bool loadCanvas, bool loadStage, std::string& error);
    std::shared_ptr<Panel> loadPanel(const std::string& uuid, bool loadCanvas, bool loadStage,
                                     PanelLoadPriority priority, std::string& error);
    // Until every queued worker load has finished.
    void waitForLoads();
    // Whether a load of the panel is queued or being read now. A caller
    // polling for a panel it asked for ahead asks again when none is: the
    // load may have been dropped (unloadPanel) or the panel unloaded to make
    // room after it loaded.
    bool loadPending(const std::string& uuid) const;
    // Frees the panel's sections. Refused (false) for a panel in use or with
    // unsaved changes.
    bool unloadPanel(const std::string& uuid);
    void setPanelsInUse(const std::set<std::string>& uuids);
    std::set<std::string> panelsInUse() const;
    int maximumLoadedPanels() const;
    // At least 1.
    void setMaximumLoadedPanels(int maximum);
    // The loaded panels, most recently requested first.
    std::vector<std::shared_ptr<Panel>> openPanels() const;
    // The project's panels with a section in memory, counted while no load
    // or unload of this manager can begin, so the count is one moment's.
    int loadedPanelCount() const;
    // Counts a panel loaded elsewhere (a copy) among the loaded panels.
    void recordPanelLoaded(std::shared_ptr<Panel> panel);
    // The loaded record made again from the project's panels; with
    // applyLimit, panels over the limit are unloaded.
    void rebuildLoadedPanels(bool applyLimit);

    // Writes the panel file (a new panel gets a file in the panel folder),
    // read back when `validate`. With holdLocks the panel's section mutexes
    // are held while it writes, so no load or unload of the same panel runs
    // beside it. Saves of different panels may run at once.
    bool savePanel(std::shared_ptr<Panel>& panel, bool validate, bool holdLocks, std::string& error);
    // The listed panels that have unsaved changes or no file yet, in
    // parallel; false when any failed, with every failure named.
    bool savePanels(const std::vector<std::string>& uuids, bool validate, std::string& error);
    // The panel's name and its file's name.
    bool renamePanel(const std::string& uuid, const std::string& name, std::string& error);

    // A new panel after the reference (at the end without one), named by the
    // scheme at the level, made from the default panel or blank at the
    // project's default size, under `newUuid`. Returns newUuid; empty when
    // there is no project or the uuid is empty or taken.
    std::string newPanel(const std::string& referenceUuid, PanelIncrement level, const std::string& newUuid,
                         bool saveAtOnce);
    // Copies of the sources under the new uuids (position by position), as
    // one run after the last source, named by the scheme at the level.
    bool duplicatePanels(const std::vector<std::string>& newUuids, const std::vector<std::string>& sourceUuids,
                         PanelIncrement level);
    // Panels and their files removed for good; uuids that name no panel are
    // passed over.
    bool deletePanels(const std::vector<std::string>& uuids, std::string& error);
    // Panels into the waste bin: each panel's file (saved first when it has
    // unsaved changes) moves into the waste-bin folder, the bin gets an entry
    // remembering the neighbours, and the restore file is written. With
    // keepLoaded the panels keep their sections in memory.
    bool removePanels(const std::vector<std::string>& uuids, std::vector<std::string>& wasteUuids, bool keepLoaded,
                      std::string& error);
    // Waste-bin entries back into the project: after the target panel, or
    // without one after the panel that stood before (else before the one that
    // stood after, else at the end). With loadCanvas their canvases load.
    bool restorePanels(const std::vector<std::string>& wasteUuids, const std::string& targetUuid, bool loadCanvas,
                       std::string& error);
    bool restorePanels(const std::vector<std::string>& wasteUuids, bool loadCanvas, std::string& error);
    // A finished panel into the project after the panel `afterUuid` (at the
    // end when it names none). A clashing uuid is replaced and a file outside
    // the panel folder is left alone: the panel gets its own. Returns the
    // panel's uuid, empty without a panel or project.
    std::string addPanel(std::shared_ptr<Panel> panel, const std::string& afterUuid);
    // Takes the panel out of the project and the records.
    std::shared_ptr<Panel> detatchPanel(const std::string& uuid);

    // Renaming plans: the uuids of panels to rename and their new names,
    // appended position by position to the two lists (a panel the lists
    // already hold gets its entry replaced). Names are bare scheme names;
    // copyBackOriginalPrefixSuffix puts each panel's own prefix and suffix
    // back. Nothing is renamed here.
    //
    // Room for `count` panels after the reference at the level: the panels
    // following it in its shot (scene, episode) move up by whole steps.
    // True with nothing appended when the room is there; false for an
    // unknown or unnumbered reference. The last flag is not read.
    bool advancePanelNames(std::vector<std::string>& uuids, std::vector<std::string>& names,
                           const std::string& referenceUuid, int count, PanelIncrement level, bool unused);
    // Closes the gaps the removed panels leave in their shots: the panels
    // that stay move down into the freed numbers in story order. With
    // `reorder` the removed panels are still listed (they are being moved)
    // and stay out of the plan; otherwise they have left the list (deleted
    // or in the waste bin) and are found by the names they had. False when
    // no removed panel carried numbering.
    bool removePanelNames(std::vector<std::string>& uuids, std::vector<std::string>& names,
                          const std::vector<std::string>& removed, bool reorder);
    // One panel renamed, carrying its followers in the shot along when its
    // new number reaches theirs. False for an unknown panel, an empty name or
    // a name another panel keeps. The level is not read: only panel numbers
    // carry followers.
    bool renamePanelName(std::vector<std::string>& uuids, std::vector<std::string>& names, const std::string& uuid,
                         const std::string& name, PanelIncrement level);
    void copyBackOriginalPrefixSuffix(const std::vector<std::string>& uuids, std::vector<std::string>& names);

    // The new-panel template: the project's "DefaultPanel.qmn" beside the
    // project file. Loaded once unless reload; false when there is none.
    bool loadDefaultPanel(bool reload);
    void setDefaultPanel(std::shared_ptr<Panel>& panel);
    std::shared_ptr<Panel> defaultPanel() const;
    std::string defaultPanelPath() const;

    // A free file path in the panel folder for a panel name: the name made a
    // plain file name, numbered when the file exists or another panel uses
    // it. `ownPath` counts as free. Empty when the project has no file yet.
    std::string panelFilePathFor(const std::string& name, const std::string& ownPath = std::string()) const;
    // A panel name as a file name: no separators, control characters or
    // names the file system treats specially.
    static std::string plainFileName(const std::string& name);

private:
    struct Data;
    void loadSections(const std::shared_ptr<Panel>& panel, bool canvas, bool stage, std::string& error);
    void queueLoad(const std::shared_ptr<Panel>& panel, bool canvas, bool stage);
    void touch(const std::string& uuid);
    void takeMessages(const std::string& uuid, std::string& error);
    void enforceLimit(const std::string& reserving);
    void forget(const std::string& uuid);
    int insertAfter(const std::shared_ptr<Panel>& panel, const std::string& afterUuid);
    std::unique_ptr<Data> d;
};
