/*
 * Carries out panel requests (create, duplicate, remove, delete, restore, rename, save) by
 * checking them, asking the user where needed and running commands through the workspace. Commands
 * that belong together are put in one compound command, usually with the selection change first
 * when panels go away. With automatic renaming on, a plan of two parallel lists, uuids and new
 * names, is built and handed to confirmAndRun, which validates it, asks, saves changed panels and
 * runs the rename. Insertions and duplications rename before the change to make room, removals and
 * deletions afterwards to close the gap.
 */
#include "QProjectPanelManager.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "Command.h"
#include "FileAccessUtils.h"
#include "Panel.h"
#include "PanelCommands.h"
#include "PanelManagerBox.h"
#include "PanelNamingScheme.h"
#include "PanelSelectionCommands.h"
#include "ProgressWorkspace.h"
#include "Project.h"
#include "ProjectPanelManagerUtils.h"
#include "ProjectSettings.h"
#include "QFileAccessUtils.h"
#include "QProgressBarDialog.h"
#include "QSavePanelsProgressBarThread.h"
#include "QuillCoreFileSystem.h"
#include "QuillCoreStreams.h"
#include "UI/QPanelManagerBoxPresenter.h"
#include "Workspace.h"
#include "WorkspaceWidget.h"
#include <QCoreApplication>
#include <QSettings>
#include <algorithm>
#include <map>
#include <ostream>
#include <set>

const char* const QProjectPanelManager::wasteBinNoticeKey = "UI/DontShowDialog/WasteBinInfo";

namespace {

// Boxes that list panels switch to a count and detailed text from here on.
constexpr size_t longList = 20;

const char* const inconsistencyText = "An inconsistency occurred when generating the Panel 'Auto Renaming' "
                                      "solution.\n\nTry a less complex renaming or report this issue.\n\n";

// The error text of a plan that failed, for the kind of change it served.
std::string inconsistency(const char* type) {
    std::string text = inconsistencyText;
    text.append(type);
    return text;
}

Application* app() { return Application::current(); }

const ApplicationPreferences* preferences() {
    Application* a = app();
    return a ? a->preferences() : nullptr;
}

bool validateSaves() {
    const ApplicationPreferences* p = preferences();
    // Missing preferences mean validation is on, while the other preference checks here fall back
    // to off.
    return !p || p->validateSavedFiles();
}

bool keepPrefixSuffix() {
    const ApplicationPreferences* p = preferences();
    return p && p->autoRenamingSettingsPrefixSuffix();
}

std::string productName() {
    Application* a = app();
    return a && a->product() == ApplicationProduct::Daubmere ? "Daubmere" : "Quillmere";
}

// The folder part of a path, up to and including its last separator.
std::string folderPart(const std::string& path) {
    // "C:/work/film" gives "C:/work/" and "C:film" gives "C:"; a bare name gives an empty string.
    const size_t cut = path.find_last_of("/\\:");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

bool folderAllowed(const Project& project) {
    return programFileAccess()->allowFolder(folderPart(project.currentFilePath()), std::string(), false);
}

PanelManagerBox errorBox(const std::string& title, const std::string& text) {
    PanelManagerBox box;
    box.icon = PanelManagerBox::Icon::Critical;
    box.title = title;
    box.text = text;
    box.buttons = {{PanelManagerBox::Button::Ok, {}}};
    return box;
}

// Cancel, then the button that goes on, which is the default.
PanelManagerBox questionBox(const std::string& title, const std::string& text, const std::string& goOn) {
    PanelManagerBox box;
    box.icon = PanelManagerBox::Icon::Question;
    box.title = title;
    box.text = text;
    // The answer is the index in this list, so callers compare it with 1 to go on. Swapping the
    // buttons would turn Cancel into consent.
    box.buttons = {{PanelManagerBox::Button::Cancel, {}}, {PanelManagerBox::Button::Custom, goOn}};
    box.defaultButton = 1;
    return box;
}

} // namespace

QProjectPanelManager::QProjectPanelManager(WorkspaceWidget* widget, Project* project)
    : ProjectPanelManager(dynamic_cast<Workspace*>(widget), project), m_widget(widget) {}

QProjectPanelManager::~QProjectPanelManager() = default;

void QProjectPanelManager::setPresenter(std::shared_ptr<PanelManagerBoxPresenter> presenter) {
    m_presenter = std::move(presenter);
}

PanelManagerAnswer QProjectPanelManager::present(const PanelManagerBox& box) {
    // Made on first use, so a presenter passed to setPresenter beforehand is used instead of the
    // default one.
    if (!m_presenter)
        m_presenter = std::make_shared<QPanelManagerBoxPresenter>(workspace() ? workspace()->qWidget() : nullptr);
    return m_presenter->show(box);
}

int QProjectPanelManager::ask(const PanelManagerBox& box) { return present(box).button; }

bool QProjectPanelManager::autoRenamingOn(bool (ApplicationPreferences::*action)() const) const {
    const ApplicationPreferences* p = preferences();
    // Three switches must agree: automatic renaming as a whole, its use for panels, and the one
    // for the action that the caller names through the member pointer.
    return p && p->autoRenamingActive() && p->autoRenamingPanels() && (p->*action)();
}

void QProjectPanelManager::finishTools() {
    if (Workspace* w = workspace()) w->completeTools(true);
}

void QProjectPanelManager::updateProject() {
    if (Application* a = app()) a->updateProject();
}

void QProjectPanelManager::run(const std::deque<std::shared_ptr<Command>>& commands, const std::string& historyName) {
    // Wraps the list so that it runs as one command under one history name.
    run(std::make_shared<CompoundCommand>(commands, historyName, false));
}

void QProjectPanelManager::run(std::shared_ptr<Command> command) {
    // Without a workspace the command is dropped and nothing reports it.
    if (Workspace* w = workspace()) w->runCommand(std::move(command), std::string());
}

std::shared_ptr<Command> QProjectPanelManager::selectCommand(const std::vector<std::string>& selection,
                                                             const std::string& current) {
    return std::make_shared<SetCurrentPanelCommand>(selection, current, true, true, true, false);
}

// ---- New and duplicate ------------------------------------------------------------

std::shared_ptr<Panel> QProjectPanelManager::newPanel(std::shared_ptr<Panel> reference, PanelIncrement increment,
                                                      bool generatePreview, bool select, bool saveAtOnce) {
    if (!project() || !workspace()) return nullptr;
    finishTools();
    const std::string referenceUuid = reference ? reference->uuid() : std::string();
    // Room is made only when the gap after the reference is exactly 0, and before the panel is
    // created, so that the following names have moved on by then. If the user cancels the
    // renaming, no panel is created; if only the save is declined, the new panel still comes.
    if (autoRenamingOn(&ApplicationPreferences::autoRenamingActionsNew) &&
        utils()->availableGapAfterPanel(referenceUuid, PanelIncrement::Panel) == 0 &&
        !autoRenamePanelsAfterInsert(referenceUuid, 1, PanelIncrement::Panel, true, keepPrefixSuffix()))
        return nullptr;
    auto command = std::make_shared<NewPanelCommand>(referenceUuid, increment, generatePreview, saveAtOnce);
    // The command knows the new uuid before it runs, so the selection of the panel can go into the
    // same compound command.
    const std::string uuid = command->panelUuid();
    std::deque<std::shared_ptr<Command>> commands{command};
    if (select) commands.push_back(selectCommand({uuid}, uuid));
    run(commands, "New Panel");
    // Looked up in the project after the run, so the caller gets the panel the project actually
    // holds.
    return project()->panel(uuid);
}

bool QProjectPanelManager::duplicatePanels(std::vector<std::string>& newUuids, const std::vector<std::string>& uuids,
                                           PanelIncrement increment, bool select, bool saveAtOnce) {
    if (uuids.empty()) return true;
    if (!project() || !workspace()) return false;
    finishTools();
    // Each panel must directly follow the one listed before it: positions 3, 4, 5 pass, while 3, 5
    // and also 4, 3 are refused. A uuid the project does not know has a negative index and is
    // refused too when another follows it.
    for (size_t i = 1; i < uuids.size(); ++i) {
        const int before = project()->panelIdx(uuids[i - 1]);
        if (before < 0 || project()->panelIdx(uuids[i]) != before + 1) {
            PanelManagerBox box =
                errorBox("Duplicate Panels Error", "Multiple 'nonconsecutive' Panels can not be duplicated.");
            ask(box);
            return false;
        }
    }
    if (autoRenamingOn(&ApplicationPreferences::autoRenamingActionsDuplication)) {
        // Copies are numbered as panels whatever level was chosen.
        const int gap = utils()->availableGapAfterPanel(uuids.back(), PanelIncrement::Panel);
        // Three copies with a gap of 1 need 2 more places, so the names behind are moved on by 2.
        // A gap of -1 skips the renaming, and so does a gap that already holds the copies.
        const int needed = int(uuids.size()) - gap;
        if (gap != -1 && needed > 0 &&
            !autoRenamePanelsAfterInsert(uuids.back(), needed, PanelIncrement::Panel, true, keepPrefixSuffix()))
            return false;
    }
    // In the stage view the copy of the shown panel carries its current
    // stage picture; elsewhere the stage layer was drawn on leaving it.
    std::shared_ptr<Panel>& shown = workspace()->panel();
    if (m_widget && m_widget->viewportMode() == 2 && shown && shown->uuid() == uuids.front() &&
        shown->stagePreviewChanged())
        workspace()->generatePanelStageLayer(shown);
    auto command = std::make_shared<DuplicatePanelCommand>(uuids, increment, saveAtOnce);
    // Filled before the run, since the selection command needs the uuids of the copies.
    newUuids = command->newPanelUuids();
    std::deque<std::shared_ptr<Command>> commands{command};
    if (select && !newUuids.empty()) commands.push_back(selectCommand(newUuids, newUuids.front()));
    run(commands, "Duplicate Panels");
    // Copies that are not found in the project after the run are passed over.
    for (const std::string& uuid : newUuids)
        if (std::shared_ptr<Panel> panel = project()->panel(uuid)) recordPanelLoaded(panel);
    updateProject();
    return true;
}

bool QProjectPanelManager::duplicatePanels(const std::vector<std::string>& uuids, PanelIncrement increment, bool select,
                                           bool saveAtOnce) {
    std::vector<std::string> newUuids;
    return duplicatePanels(newUuids, uuids, increment, select, saveAtOnce);
}

std::shared_ptr<Panel> QProjectPanelManager::duplicatePanel(std::shared_ptr<Panel> panel, PanelIncrement increment,
                                                            bool select) {
    if (!panel || !project()) return nullptr;
    std::vector<std::string> newUuids;
    // The single copy is always saved at once; an empty list of new uuids counts as failure.
    if (!duplicatePanels(newUuids, {panel->uuid()}, increment, select, true) || newUuids.empty()) return nullptr;
    return project()->panel(newUuids.front());
}

// ---- Remove, delete, restore ------------------------------------------------------

void QProjectPanelManager::survivingSelection(const std::vector<std::string>& removed,
                                              std::vector<std::string>& selection, std::string& current) {
    Project& p = *project();
    // A set, because membership is asked for in each of the steps below.
    const std::set<std::string> gone(removed.begin(), removed.end());
    selection.clear();
    // First choice: what is selected now and stays.
    for (const auto& [uuid, selected] : p.currentSelectedPanelsUuids())
        if (!gone.count(uuid)) selection.push_back(uuid);
    // When the whole selection goes, the panel just before the first removed one takes its place.
    // With A, B, C, D and C both selected and removed, the loop passes A and B, stops at C and
    // selects B.
    if (selection.empty()) {
        std::string last;
        for (const std::shared_ptr<Panel>& panel : p.panels()) {
            if (!panel) continue;
            if (gone.count(panel->uuid())) break;
            last = panel->uuid();
        }
        if (!last.empty()) selection.push_back(last);
    }
    if (selection.empty())
        for (const std::shared_ptr<Panel>& panel : p.panels())
            if (panel) {
                selection.push_back(panel->uuid());
                break;
            }
    current = p.currentPanelUuid();
    // The current panel is kept if it stays, even when it is not part of the new selection;
    // otherwise the first selected panel becomes current.
    if (current.empty() || gone.count(current)) current = selection.empty() ? std::string() : selection.front();
}

void QProjectPanelManager::removePanels(const std::vector<std::string>& uuids, bool saveFirst, bool keep) {
    if (!project() || !m_widget || !workspace()) return;
    finishTools();
    // Compares counts before anything is changed, so a request as long as the panel list is
    // refused as a whole.
    if (uuids.size() >= project()->panels().size()) {
        workspace()->showMessage(2, "Quillmere: Remove Panels.",
                                 "At least 'One' Panel is required in a Quillmere Project.");
        return;
    }
    if (uuids.empty()) return;
    QSettings settings;
    if (!settings.value(wasteBinNoticeKey, false).toBool()) {
        PanelManagerBox box;
        box.icon = PanelManagerBox::Icon::Information;
        box.title = "Quillmere: Remove Panels.";
        box.text = "The Panels will be removed to the \n'Panel Waste Bin'.\n\nThe Panels will be retained until the "
                   "\n'Panel Waste Bin' is emptied.\n";
        box.checkBoxText = "Do not show again.";
        box.checked = true;
        box.buttons = {{PanelManagerBox::Button::Custom, "OK"}};
        // The box opens with its check mark set, and the answer is stored as it stands: left
        // checked, the notice does not come again; unchecked, it returns at the next removal.
        settings.setValue(wasteBinNoticeKey, present(box).checked);
    }
    if (saveFirst) {
        std::string error;
        savePanels(uuids, validateSaves(), error);
    }
    std::vector<std::string> selection;
    std::string current;
    // Worked out while the removed panels are still in the project, because the choice of a
    // neighbour depends on their positions.
    survivingSelection(uuids, selection, current);
    // The selection moves away first, so the panels are no longer selected or current when the
    // second command takes them out.
    run({selectCommand(selection, current), std::make_shared<RemovePanelsCommand>(uuids, keep)}, "Remove Panels");
    if (autoRenamingOn(&ApplicationPreferences::autoRenamingActionsDelete)) autoRenameAfterRemoval(uuids, nullptr);
    updateProject();
}

void QProjectPanelManager::removePanel(const std::string& uuid, bool saveFirst, bool keep) {
    if (!uuid.empty()) removePanels({uuid}, saveFirst, keep);
}

void QProjectPanelManager::deletePanels(const std::vector<std::string>& uuids, bool withoutConfirmation) {
    if (!project() || !m_widget || !workspace()) return;
    finishTools();
    // Holds the panels themselves, not just their uuids: names are needed for the box, and the
    // file paths are still read after the command has taken the panels out of the project.
    std::map<std::string, std::shared_ptr<Panel>> listed;
    // Creates an entry with a null panel; it stays null for a uuid the project does not have, and
    // later steps test for that.
    for (const std::string& uuid : uuids) listed[uuid];
    for (const std::shared_ptr<Panel>& panel : project()->panels())
        if (panel)
            if (auto it = listed.find(panel->uuid()); it != listed.end()) it->second = panel;
    if (uuids.empty()) return;
    if (!withoutConfirmation) {
        std::string list;
        for (const auto& [uuid, panel] : listed)
            if (panel) list += "  \"" + panel->name() + "\".\n";
        list += "\n";
        PanelManagerBox box = questionBox(productName() + ": Delete Panels", std::string(), "Delete");
        box.widen = true;
        // Up to 19 panels are listed in the text itself. From 20 on the text gives the count and
        // the names go to the details, so the box does not outgrow the screen.
        if (uuids.size() >= longList) {
            box.text = "Permanently Delete the following " + std::to_string(uuids.size()) +
                       " Panels from the Current Project:\n";
            box.detailed = list;
        } else {
            box.text = "Permanently Delete the following Panels from the Current Project:\n\n" + list;
            box.informative = "These actions are not undoable.\n";
        }
        if (ask(box) != 1) return;
    }
    std::vector<std::string> selection;
    std::string current;
    survivingSelection(uuids, selection, current);
    run({selectCommand(selection, current), std::make_shared<DeletePanelsCommand>(uuids)}, "Delete Panels");
    // The panels are passed along so that those whose files still exist afterwards can keep their
    // place in the renaming plan.
    if (autoRenamingOn(&ApplicationPreferences::autoRenamingActionsDelete)) autoRenameAfterRemoval(uuids, &listed);
    if (std::shared_ptr<ProjectSettings> settings = project()->settings()) settings->updateTimingPanelDurationsList();
    updateProject();
}

void QProjectPanelManager::deletePanel(const std::string& uuid, bool withoutConfirmation) {
    if (!uuid.empty()) deletePanels({uuid}, withoutConfirmation);
}

void QProjectPanelManager::restorePanels(const std::vector<std::string>& wasteUuids, const std::string& targetUuid,
                                         bool select, bool restore) {
    if (!project() || !m_widget || !workspace()) return;
    finishTools();
    if (wasteUuids.empty()) return;
    std::deque<std::shared_ptr<Command>> commands;
    if (select) {
        std::vector<std::string> panelUuids;
        // The caller gives uuids of waste bin entries, but a selection works on panel uuids, so
        // they are translated while the entries are still in the bin.
        utils()->panelUuidsFromWasteBin(wasteUuids, panelUuids);
        if (!panelUuids.empty()) commands.push_back(selectCommand(panelUuids, panelUuids.front()));
    }
    commands.push_back(std::make_shared<RestorePanelsCommand>(wasteUuids, targetUuid, restore));
    run(commands, "Restore Panels");
}

void QProjectPanelManager::restorePanels(const std::vector<std::string>& wasteUuids, bool select, bool restore) {
    restorePanels(wasteUuids, std::string(), select, restore);
}

void QProjectPanelManager::restorePanel(const std::string& wasteUuid, const std::string& targetUuid, bool select,
                                        bool restore) {
    if (!wasteUuid.empty()) restorePanels({wasteUuid}, targetUuid, select, restore);
}

void QProjectPanelManager::restorePanel(const std::string& wasteUuid, bool select, bool restore) {
    if (!wasteUuid.empty()) restorePanels({wasteUuid}, std::string(), select, restore);
}

// ---- Rename -------------------------------------------------------------------------

void QProjectPanelManager::renamePanel(const std::string& uuid, const std::string& newName, bool withoutConfirmation) {
    if (!project() || !m_widget || !workspace()) return;
    std::shared_ptr<Panel> panel = project()->panel(uuid);
    // The same name ends here; further down, the search for a name clash would find the panel
    // itself and report an error.
    if (!panel || panel->name() == newName) return;
    finishTools();
    // No clash is looked for on this path, since the plan may move the panel that now has the
    // name; confirmAndRun validates the outcome instead.
    if (autoRenamingOn(&ApplicationPreferences::autoRenamingActionsRename)) {
        autoRenamePanelsAfterRename(uuid, newName, 0, keepPrefixSuffix());
        return;
    }
    if (project()->panelNameIdx(newName) >= 0) {
        QCoreApplication::processEvents();
        PanelManagerBox box =
            errorBox(std::string(), "Panel Rename Failed.\n\nA Panel already exists named \"" + newName + "\". ");
        ask(box);
        return;
    }
    // Changes are saved under the old name before the rename. A cancelled box, a refused folder or
    // a failed save leaves the name as it was.
    if (panel->changedSinceSave()) {
        if (!withoutConfirmation) {
            PanelManagerBox box = questionBox(std::string(),
                                              "Panel has unsaved changes.\n\n Save and rename panel \"" +
                                                  panel->name() + "\" to \"" + newName + "\"?\n",
                                              "Save and Rename");
            if (ask(box) != 1) return;
        }
        if (!folderAllowed(*project())) return;
        std::string error;
        if (!savePanel(panel, validateSaves(), true, error)) {
            ask(errorBox("Save Error", error));
            return;
        }
        run(std::make_shared<RenamePanelsCommand>(uuid, newName));
        project()->setChangedSinceSave(true);
        return;
    }
    run(std::make_shared<RenamePanelsCommand>(uuid, newName));
}

// ---- Saving on request --------------------------------------------------------------

bool QProjectPanelManager::maybeSavePanel(const std::string& uuid, bool askFirst) {
    // True tells the caller it may go on: there was nothing to save, the user discarded the
    // changes, or the save worked. Cancel, a refused folder and a failed save give false.
    if (!project()) return true;
    std::shared_ptr<Panel> panel = project()->panel(uuid);
    if (!panel || !panel->changedSinceSave()) return true;
    finishTools();
    const std::string title = productName() + ": Save changes";
    if (askFirst) {
        PanelManagerBox box;
        box.icon = PanelManagerBox::Icon::Warning;
        box.title = title;
        box.text = "The Panel has been modified.";
        box.informative = "Do you want to save changes?";
        box.buttons = {{PanelManagerBox::Button::Save, {}},
                       {PanelManagerBox::Button::Discard, {}},
                       {PanelManagerBox::Button::Cancel, {}}};
        const int answer = ask(box);
        // Indices follow the button list above: 0 is Save, 1 Discard and 2 Cancel. Save falls
        // through to the code below.
        if (answer == 2) return false;
        if (answer == 1) return true;
    }
    // The preview is made before the save. A failure here is only reported, and the panel is saved
    // all the same.
    if (workspace() && !workspace()->generatePanelPreview(panel, false)) {
        PanelManagerBox box;
        box.icon = PanelManagerBox::Icon::Warning;
        box.title = title;
        box.informative = "The Panel Preview failed to be created.";
        box.buttons = {{PanelManagerBox::Button::Ok, {}}};
        ask(box);
    }
    if (Application* a = app()) a->updateCanvas();
    if (!folderAllowed(*project())) return false;
    std::string error;
    if (savePanel(panel, validateSaves(), true, error)) return true;
    ask(errorBox("Error", error));
    return false;
}

bool QProjectPanelManager::saveUnsavedPanels(const std::vector<std::string>& uuids, bool askFirst) {
    // False means that no save was started: there is no project, no workspace to ask in, or the
    // user declined. Saves that fail are shown in a box further down, and the result is still
    // true.
    if (!project()) return false;
    std::vector<std::string> changed;
    std::string list;
    for (const std::string& uuid : uuids)
        if (std::shared_ptr<Panel> panel = project()->panel(uuid); panel && panel->changedSinceSave()) {
            // Panels without changes and unknown uuids are left out, so the question and the
            // progress cover just what will be written.
            changed.push_back(uuid);
            list += "\"" + panel->name() + "\".\n";
        }
    if (changed.empty()) return true;
    Workspace* w = workspace();
    if (askFirst) {
        if (!w) return false;
        const std::string count = std::to_string(changed.size()) + " panels will be saved.";
        const bool many = changed.size() >= longList;
        const std::string text = "The following unsaved panels will be saved:";
        // From 20 panels on, the long list and the short count swap places: the list goes to the
        // details and the count beside the main text.
        const int answer = many ? w->showMessage(21, "Quillmere: Save changes", text, list, count)
                                : w->showMessage(21, "Quillmere: Save changes", text + "\n\n" + count, "", list);
        if (answer != 1) return false;
    }

    bool succeeded = true;
    std::string messages;
    if (auto* progress = dynamic_cast<ProgressWorkspace*>(m_widget)) {
        // Declared before the dialog, which keeps a pointer to it and must be destroyed first.
        QSavePanelsProgressBarThread thread(progress, changed);
        // Previews are rendered on the GUI thread, where the GL contexts live.
        QObject::connect(
            &thread, &QSavePanelsProgressBarThread::generatePanelPreview, progress->requestReceiver(),
            [progress](std::shared_ptr<Panel>* panel) { progress->generatePanelPreviewSlot(panel); },
            Qt::BlockingQueuedConnection);
        {
            // The inner scope ends the dialog before the results are read, so the workspace is
            // unlocked again by then.
            QProgressBarDialog dialog(w ? w->qWidget() : nullptr, &thread, "Save Panels...");
            dialog.execDelayed(100);
        }
        succeeded = thread.succeeded();
        messages = thread.messages().toStdString();
    } else {
        // Without a progress workspace there is no dialog to wait in.
        succeeded = savePanels(changed, validateSaves(), messages);
    }
    // Shows the current panel again, as the saves may have changed its state.
    if (m_widget) m_widget->setPanel(project()->currentPanel(), true, false, false, false);
    if (w) {
        if (!succeeded)
            w->showMessage(2, "Save Error:", messages);
        else if (!messages.empty())
            w->showMessage(1, "Save Warning:", messages);
    }
    updateProject();
    return true;
}

// ---- Automatic renaming -------------------------------------------------------------

bool QProjectPanelManager::confirmAndRun(std::vector<std::string>& uuids, std::vector<std::string>& names,
                                         PlanKind kind, bool keep) {
    // Done before the check below, so that the names validated are the ones the command will
    // really give.
    if (keep) copyBackOriginalPrefixSuffix(uuids, names);
    if (!utils()->validateRenaming(uuids, names)) {
        // Indexed by the value of PlanKind, so the order of these texts must follow that enum. The
        // second one is empty because a rename has its own message.
        static const char* const types[] = {"(Type: Advance.)", "", "(Type: Reorder.)", "(Type: Delete.)"};
        const std::string text = kind == PlanKind::Rename
                                     ? "A Panel 'Auto Renaming' solution was not possible.\n\nTry a less complex "
                                       "renaming or deactivate 'Auto Renaming'."
                                     : inconsistency(types[int(kind)]);
        ask(errorBox("Auto Panel Renaming Error", text));
        return false;
    }
    const ApplicationPreferences* p = preferences();
    const int threshold = p ? p->autoRenamingWarningThreshold() : 0;
    // With a threshold of 10, nine renames run without a question and ten ask first. Without
    // preferences the threshold is 0, so the question always comes.
    if (int(uuids.size()) >= threshold) {
        std::string list;
        for (size_t i = 0; i < uuids.size(); ++i)
            if (std::shared_ptr<Panel> panel = project()->panel(uuids[i]))
                list += "  \"" + panel->name() + "\" to \"" + names[i] + "\".\n";
        list += "\n";
        PanelManagerBox box = questionBox(
            productName() + ": 'Auto Rename' Panels Warning",
            "Permanently Rename '" + std::to_string(uuids.size()) + "' Panels from the Current Project:\n", "Continue");
        box.informative = "These actions are not undoable.\n";
        box.detailed = list;
        box.widen = true;
        // Cancel gives false, on which callers that rename ahead of a change give up that change
        // as well.
        if (ask(box) != 1) return false;
    }
    // A declined save renames nothing, yet lets the change itself go ahead.
    if (!saveUnsavedPanels(uuids, true)) return true;
    auto command = std::make_shared<QRenamePanelsCommand>(uuids, names);
    // A rename the user asked for runs as it is; one that follows from another change runs in a
    // compound under its own history name.
    if (kind == PlanKind::Rename)
        run(command);
    else
        run({command}, "Auto-Rename Panels");
    return true;
}

bool QProjectPanelManager::autoRenamePanelsAfterInsert(const std::string& referenceUuid, int count,
                                                       PanelIncrement level, bool, bool keep) {
    if (!project()) return false;
    std::vector<std::string> uuids, names;
    // No plan, or an empty one, is no obstacle: true lets the insertion go ahead with the names as
    // they are.
    if (!advancePanelNames(uuids, names, referenceUuid, count, level, true) || names.empty()) return true;
    return confirmAndRun(uuids, names, PlanKind::Insert, keep);
}

bool QProjectPanelManager::autoRenamePanelsAfterRename(const std::string& uuid, const std::string& name, int,
                                                       bool keep) {
    if (!project()) return false;
    std::vector<std::string> uuids, names;
    // Here the rename itself is the request, so a plan that cannot be made is reported and ends
    // it, unlike after an insertion.
    if (!renamePanelName(uuids, names, uuid, name, PanelIncrement::Panel)) {
        ask(errorBox("Auto Panel Renaming Error", inconsistency("(Type: Rename.)")));
        return false;
    }
    if (names.empty()) return true;
    return confirmAndRun(uuids, names, PlanKind::Rename, keep);
}

bool QProjectPanelManager::autoRenamePanelsAfterReorder(const std::string& targetUuid,
                                                        const std::vector<std::string>& moved, bool keep) {
    if (!project()) return false;
    Project& p = *project();
    std::vector<std::string> uuids, names;
    // The plan is built in stages: first the names behind the moved panels close up, then room is
    // made after the target, and last the moved panels get their numbers there.
    if (!removePanelNames(uuids, names, moved, true)) return true;
    const int gap = utils()->availableGapAfterPanel(uuids, names, targetUuid, PanelIncrement::Panel);
    // The gap is measured with the names planned so far, not the present ones. With 3 moved panels
    // and a gap of 1, the names behind the target move on by 2 more.
    const int needed = int(moved.size()) - gap;
    if (gap != -1 && needed > 0 && !advancePanelNames(uuids, names, targetUuid, needed, PanelIncrement::Panel, true))
        return true;
    // Noted now, because the lists are emptied below and then refilled with the moved panels as
    // well.
    const bool closingPlan = !names.empty();

    std::map<std::string, std::string> planned;
    // From here on the plan is a map, so that a later stage can replace a name given by an earlier
    // one. Uuids without a panel in the project drop out.
    for (size_t i = 0; i < uuids.size(); ++i)
        if (p.panel(uuids[i])) planned[uuids[i]] = names[i];

    // The panels that stay, in story order, with their planned numbers.
    const PanelNamingScheme scheme = utils()->scheme();
    const std::set<std::string> movedSet(moved.begin(), moved.end());
    std::vector<std::pair<std::string, PanelNumbers>> staying;
    for (const std::shared_ptr<Panel>& panel : p.panels()) {
        if (!panel || movedSet.count(panel->uuid())) continue;
        const auto it = planned.find(panel->uuid());
        PanelNumbers n;
        // A name the scheme cannot read keeps its place in the order, but with default numbers and
        // none left over from a partial parse.
        if (!scheme.parse(it == planned.end() ? panel->name() : it->second, n)) n = PanelNumbers();
        staying.emplace_back(panel->uuid(), n);
    }
    auto sameShot = [](const PanelNumbers& a, const PanelNumbers& b) {
        return a.episode == b.episode && a.scene == b.scene && a.shot == b.shot;
    };

    PanelNumbers at;
    // -1 stands for no limit: it stays when no panel of the same shot follows the target.
    int bound = -1;
    if (!targetUuid.empty()) {
        std::shared_ptr<Panel> target = p.panel(targetUuid);
        std::string reference = target ? target->name() : std::string();
        // The target may be renumbered by the plan itself, so its planned name goes before its
        // present one.
        if (auto it = planned.find(targetUuid); it != planned.end()) reference = it->second;
        if (!reference.empty()) utils()->getNameNumbering(reference, at.episode, at.scene, at.shot, at.panel);
        // A full step may land on the next panel that stays (an in-between
        // scheme leaves room short of a step): numbers then go in between.
        const auto next =
            std::find_if(staying.begin(), staying.end(), [&](const auto& entry) { return entry.first == targetUuid; });
        // Only the next panel of the same shot limits the numbers; in another shot the panel
        // numbers are counted separately.
        if (next != staying.end() && next + 1 != staying.end() && sameShot((next + 1)->second, at))
            bound = (next + 1)->second.panel;
    } else {
        // With no target the panels go to the front, and counting starts from the project's first
        // name.
        std::string first;
        utils()->firstPanelName(first);
        utils()->getNameNumbering(first, at.episode, at.scene, at.shot, at.panel);
    }
    // Without a panel number to start from, the moved panels get no new names and the plan stays
    // as built so far.
    if (at.panel != -1) {
        // At the front the first moved panel takes the starting number itself. After a target that
        // number is in use, so the next one is asked for.
        int number = targetUuid.empty() ? at.panel : scheme.numberAfter(at.panel, bound);
        int last = number;
        for (const std::string& uuid : moved) {
            if (std::shared_ptr<Panel> panel = p.panel(uuid)) {
                std::string name;
                utils()->generateName(at.episode, at.scene, at.shot, number, name);
                if (name != panel->name()) planned[uuid] = name;
            }
            // Kept before the number moves on, so after the loop it is the number of the last
            // moved panel and not the one after it.
            last = number;
            number = targetUuid.empty() ? number + p.numSchemeIncreament() : scheme.numberAfter(number, bound);
        }
        // At the front the first name is taken by the panel that was first:
        // the front of its shot moves up past the moved panels.
        if (targetUuid.empty() && !staying.empty() && staying.front().second.panel >= 0 &&
            sameShot(staying.front().second, at) && staying.front().second.panel <= last) {
            const int step = scheme.step();
            // The smallest number of whole steps that lifts the first staying panel past the last
            // moved one. With step 10, last 30 and first 10 it is (20 / 10 + 1) * 10 = 30, giving
            // 40; a first of 15 shifts by 20 to 35. The condition above rules out a negative
            // difference.
            const int shift = ((last - staying.front().second.panel) / step + 1) * step;
            for (auto& [uuid, n] : staying) {
                // Ends at the first panel of another shot or without a number. Those before it all
                // move by the same amount, so their spacing and order stay.
                if (n.panel < 0 || !sameShot(n, at)) break;
                n.panel += shift;
                planned[uuid] = scheme.format(n);
            }
        }
    }

    // Refilled from the map in the project's panel order, since the map itself is sorted by uuid.
    uuids.clear();
    names.clear();
    for (const std::shared_ptr<Panel>& panel : p.panels()) {
        if (!panel) continue;
        const auto it = planned.find(panel->uuid());
        if (it == planned.end()) continue;
        uuids.push_back(panel->uuid());
        names.push_back(it->second);
        *out << "o" << panel->name() << " -> " << it->second << std::endl;
    }
    if (!closingPlan) return true;
    return confirmAndRun(uuids, names, PlanKind::Reorder, keep);
}

void QProjectPanelManager::autoRenameAfterRemoval(const std::vector<std::string>& removed,
                                                  const std::map<std::string, std::shared_ptr<Panel>>* deleted) {
    std::vector<std::string> uuids, names;
    // The result is not needed: without a plan the lists stay empty and nothing is renamed at the
    // end.
    removePanelNames(uuids, names, removed, false);
    for (const std::string& uuid : removed) {
        if (deleted) {
            // A deleted panel whose file stayed stayed in the project too.
            const auto entry = deleted->find(uuid);
            // Read from the panel held by the caller's map, because the project may no longer have
            // it.
            const std::string path =
                entry != deleted->end() && entry->second ? entry->second->currentFilePath() : std::string();
            // Without a path there is no file to look for, and the panel's entry, if it has one,
            // stays in the plan.
            if (path.empty()) continue;
            // Held for the existence check only; the lock ends with this block, before the lists
            // are changed.
            G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
            if (QuillCoreFileSystem::exists(path)) continue;
        }
        const auto it = std::find(uuids.begin(), uuids.end(), uuid);
        if (it == uuids.end()) continue;
        // The names go first, because erasing from uuids invalidates the iterator that gives the
        // index.
        names.erase(names.begin() + (it - uuids.begin()));
        uuids.erase(it);
    }
    // The panels are gone by now, so the answer is ignored: a cancelled or failed renaming just
    // leaves the remaining names as they are.
    if (!names.empty()) confirmAndRun(uuids, names, PlanKind::Delete, false);
}
