#pragma once
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Panel;
class Project;
class ProjectPanelManager;
struct WastePanel;

// Keeps the project folder on disk in step with a change of the panel list
// (panels made, copied, deleted, moved to the waste bin or back, renamed or
// reordered), so that the folder, opened afresh, always holds the panels,
// their order and the waste bin the project shows. Made before the change,
// it remembers the list, the waste bin, every panel's name, uuid and file,
// and the panel files on disk. finish then either writes what the folder
// needs (the files of panels new to the list, the project file and the
// waste-bin restore file) or, when the change or that writing failed, puts
// the lists, the panels and their files back as they were.
class PanelListTransaction {
public:
    PanelListTransaction(Project& project, ProjectPanelManager* manager);
    ~PanelListTransaction();
    PanelListTransaction(const PanelListTransaction&) = delete;
    PanelListTransaction& operator=(const PanelListTransaction&) = delete;

    // Whether the list, the bin, or a panel's name, uuid or file differ from
    // the start.
    bool changed() const;
    // With `ok` (the change succeeded) the folder is written; when that
    // fails, or without `ok`, whatever changed is put back. True when the
    // change stands; what failed is appended to `messages`.
    bool finish(bool ok, std::string& messages);

    // Writes the files of `newPanels` that have none, then the project file
    // with the waste-bin restore file. Nothing for a project never saved.
    static bool writeProjectFolder(Project& project, ProjectPanelManager* manager,
                                   const std::vector<std::shared_ptr<Panel>>& newPanels, std::string& error);
    // Panels deleted for good with their files. The project file is written
    // without them first, so that a folder that cannot take it keeps every
    // panel; a panel whose file cannot be deleted stays in the project.
    static bool deletePanels(Project& project, ProjectPanelManager& manager, const std::vector<std::string>& uuids,
                             std::string& error);

    // The line that ends the messages of a step that changed nothing.
    static const char* const leftAsTheyWere;

private:
    struct PanelRecord {
        std::shared_ptr<Panel> panel;
        std::string uuid, name, path;
        bool changedSinceSave = false;
    };
    void rollback(std::string& messages);
    std::vector<std::shared_ptr<Panel>> panelsNewToList() const;

    Project& m_project;
    ProjectPanelManager* m_manager;
    std::deque<std::shared_ptr<Panel>> m_panels;
    std::deque<std::shared_ptr<WastePanel>> m_waste;
    // Each bin entry's panel, by position in m_waste.
    std::vector<std::shared_ptr<Panel>> m_wastePanels;
    std::vector<PanelRecord> m_records;
    std::set<std::string> m_files;
    bool m_projectChanged = false;
    // The waste-bin restore file as it was, kept by a second name (a hard
    // link, so it takes no room on a full disk) until the step stands.
    std::string m_restoreFile, m_restoreFileKept;
    bool m_restoreFileExisted = false;
};
