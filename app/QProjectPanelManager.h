#pragma once
#include "ProjectPanelManager.h"
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ApplicationPreferences;
class Command;
class Panel;
class PanelManagerBoxPresenter;
struct PanelManagerAnswer;
struct PanelManagerBox;
class WorkspaceWidget;

// The program's panel manager: turns requests to make, copy, remove,
// delete, rename and restore panels into commands of the undo history,
// with the refusals and confirmations around them, keeps panel names in
// sequence by the project's naming scheme when automatic renaming is on, and
// saves changed panels when asked. Everything runs on the GUI thread.
//
// The widget is the workspace widget (also a Workspace); may be null, and
// then the operations that need it do nothing.
class QProjectPanelManager : public ProjectPanelManager {
public:
    QProjectPanelManager(WorkspaceWidget* widget, Project* project);
    ~QProjectPanelManager() override;

    bool autoRenamePanelsAfterRename(const std::string& uuid, const std::string& name, int unused,
                                     bool keepPrefixSuffix) override;
    bool autoRenamePanelsAfterInsert(const std::string& referenceUuid, int count, PanelIncrement level, bool unused,
                                     bool keepPrefixSuffix) override;
    bool autoRenamePanelsAfterReorder(const std::string& targetUuid, const std::vector<std::string>& moved,
                                      bool keepPrefixSuffix) override;

    // The new panel, or empty when it was not made (an automatic renaming
    // before it was refused or cancelled).
    std::shared_ptr<Panel> newPanel(std::shared_ptr<Panel> reference, PanelIncrement increment, bool generatePreview,
                                    bool select, bool saveAtOnce);
    // The panels must be one unbroken run, listed front to back. False when
    // refused or cancelled; the new uuids follow the listed order.
    bool duplicatePanels(std::vector<std::string>& newUuids, const std::vector<std::string>& uuids,
                         PanelIncrement increment, bool select, bool saveAtOnce);
    bool duplicatePanels(const std::vector<std::string>& uuids, PanelIncrement increment, bool select, bool saveAtOnce);
    std::shared_ptr<Panel> duplicatePanel(std::shared_ptr<Panel> panel, PanelIncrement increment, bool select);
    // To the waste bin; at least one panel always stays.
    void removePanels(const std::vector<std::string>& uuids, bool saveFirst, bool keep);
    void removePanel(const std::string& uuid, bool saveFirst, bool keep);
    // For good, after asking unless withoutConfirmation.
    void deletePanels(const std::vector<std::string>& uuids, bool withoutConfirmation);
    void deletePanel(const std::string& uuid, bool withoutConfirmation);
    void renamePanel(const std::string& uuid, const std::string& newName, bool withoutConfirmation);
    void restorePanels(const std::vector<std::string>& wasteUuids, const std::string& targetUuid, bool select,
                       bool restore);
    void restorePanels(const std::vector<std::string>& wasteUuids, bool select, bool restore);
    void restorePanel(const std::string& wasteUuid, const std::string& targetUuid, bool select, bool restore);
    void restorePanel(const std::string& wasteUuid, bool select, bool restore);

    // Saves one changed panel, after asking when `ask`. True when the caller
    // may go on: saved, nothing to save, or the changes discarded.
    bool maybeSavePanel(const std::string& uuid, bool ask);
    // Saves the changed panels among the list on a progress thread, after
    // asking when `ask`. True when nothing needed saving or the save ran,
    // even if some panel failed (the failures are shown, naming each).
    bool saveUnsavedPanels(const std::vector<std::string>& uuids, bool ask);

    WorkspaceWidget* widget() const { return m_widget; }
    // Boxes go through the presenter; the default shows real message boxes.
    void setPresenter(std::shared_ptr<PanelManagerBoxPresenter> presenter);

    // The settings key that, when true, stops the waste-bin notice.
    static const char* const wasteBinNoticeKey;

private:
    enum class PlanKind { Insert, Rename, Reorder, Delete };
    // Checks, confirms, saves and runs a renaming plan; false when it failed
    // validation or the warning was cancelled.
    bool confirmAndRun(std::vector<std::string>& uuids, std::vector<std::string>& names, PlanKind kind,
                       bool keepPrefixSuffix);
    // After a deletion `deleted` holds the listed panels as they were.
    void autoRenameAfterRemoval(const std::vector<std::string>& removed,
                                const std::map<std::string, std::shared_ptr<Panel>>* deleted);
    std::shared_ptr<Command> selectCommand(const std::vector<std::string>& selection, const std::string& current);
    void survivingSelection(const std::vector<std::string>& removed, std::vector<std::string>& selection,
                            std::string& current);
    void run(const std::deque<std::shared_ptr<Command>>& commands, const std::string& historyName);
    void run(std::shared_ptr<Command> command);
    PanelManagerAnswer present(const PanelManagerBox& box);
    // The index of the button pressed.
    int ask(const PanelManagerBox& box);
    // The master switch, panel renaming and the action's switch are all on.
    bool autoRenamingOn(bool (ApplicationPreferences::*action)() const) const;
    void finishTools();
    void updateProject();

    WorkspaceWidget* m_widget;
    std::shared_ptr<PanelManagerBoxPresenter> m_presenter;
};
