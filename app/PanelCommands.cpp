/*
 * Carries out the steps that change a project's panel list, and their undo: new, duplicate,
 * delete, waste bin, restore, rename, reorder and tag colour. Most open a PanelListTransaction,
 * let the panel manager, the widget or their own code make the change, and let finish decide
 * whether it stands; deletions go through deletePanels, and tag colours straight to the project
 * settings. The commands hold uuids, not panels, and look them up at each step. Without an open
 * project a step returns early and leaves its outcome flag as it was.
 */
#include "PanelCommands.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "Canvas.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "Guid.h"
#include "Panel.h"
#include "PanelListTransaction.h"
#include "PanelWasteBin.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "ProjectPanelManagerUtils.h"
#include "ProjectSettings.h"
#include "QuillCoreFileSystem.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "WastePanel.h"
#include "WorkspaceWidget.h"
#include <algorithm>
#include <set>

namespace {

std::string freshUuid() {
    std::string uuid;
    Guid::create(uuid, true);
    return uuid;
}

// Gives a manager only while it has a project, so callers may dereference manager->project()
// without a check of their own.
ProjectPanelManager* panelManager() {
    Application* app = Application::current();
    ProjectPanelManager* manager = app ? app->projectPanelManager() : nullptr;
    return manager && manager->project() ? manager : nullptr;
}

Project* openProject() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

void refresh() {
    if (Application* app = Application::current()) app->updateProject();
}

// Without an application or its preferences the answer is false, and files are saved without
// validation.
bool validateSaves() {
    const Application* app = Application::current();
    return app && app->preferences() && app->preferences()->validateSavedFiles();
}

// A null buffer gives an empty block, which NewPanelCommand takes as nothing recorded.
std::vector<uint8_t> bytesOf(const G3D::BinaryOutput& out) {
    const uint8_t* data = out.getCArray();
    return data ? std::vector<uint8_t>(data, data + out.size()) : std::vector<uint8_t>();
}

std::unique_ptr<G3D::BinaryInput> inputOf(const std::vector<uint8_t>& block) {
    return std::make_unique<G3D::BinaryInput>(block.data(), int64_t(block.size()), G3D::G3D_LITTLE_ENDIAN, true);
}

// Panels into the waste bin as one step; the entries made are added to
// `entries` when it stands.
bool removeToWasteBin(ProjectPanelManager& manager, const std::vector<std::string>& panelUuids, bool flag,
                      std::vector<std::string>& entries, std::string& messages) {
    // Opened before the manager touches the list. finish gets the manager's result and has the
    // last word, so the new entries reach the caller only when it agrees.
    PanelListTransaction transaction(*manager.project(), &manager);
    std::vector<std::string> made;
    const bool removed = manager.removePanels(panelUuids, made, flag, messages);
    if (!transaction.finish(removed, messages)) return false;
    entries.insert(entries.end(), made.begin(), made.end());
    return true;
}

// Waste-bin entries back into the project as one step, after the target
// when there is one.
bool restoreFromWasteBin(ProjectPanelManager& manager, const std::vector<std::string>& wasteUuids,
                         const std::string& targetUuid, bool flag, std::string& messages) {
    PanelListTransaction transaction(*manager.project(), &manager);
    const bool restored = targetUuid.empty() ? manager.restorePanels(wasteUuids, flag, messages)
                                             : manager.restorePanels(wasteUuids, targetUuid, flag, messages);
    return transaction.finish(restored, messages);
}

} // namespace

// ---- New panel ----------------------------------------------------------------------

NewPanelCommand::NewPanelCommand(const std::string& referencePanelUuid, PanelIncrement increment, bool generatePreview,
                                 bool saveAtOnce)
    : PanelCommand(freshUuid()), m_referencePanelUuid(referencePanelUuid), m_increment(increment),
      m_generatePreview(generatePreview), m_saveAtOnce(saveAtOnce) {}

NewPanelCommand::~NewPanelCommand() = default;

// exec and redo share create: exec asks for a bare new panel, redo for one filled with what undo
// recorded.
void NewPanelCommand::exec() { create(false, execOk, execMessages); }

void NewPanelCommand::redo() { create(true, redoOk, redoMessages); }

// Makes the panel under the uuid drawn in the constructor, so a redone panel keeps its identity
// and later commands that hold the uuid find it again. `ok` is only ever cleared here, not set: a
// step that stands leaves it as it came.
void NewPanelCommand::create(bool restoreBlocks, bool& ok, std::string& messages) {
    ProjectPanelManager* manager = panelManager();
    if (!manager) return;
    Project& project = *manager->project();
    PanelListTransaction transaction(project, manager);
    const std::string made = manager->newPanel(m_referencePanelUuid, m_increment, panelUuid(), true);
    std::shared_ptr<Panel> p = made.empty() ? nullptr : project.panel(made);
    // When no panel was made there is nothing to fill or save; the transaction is closed as a
    // success and `ok` is left alone.
    if (!p) {
        transaction.finish(true, messages);
        return;
    }
    // The panel data block tells whether undo recorded anything; without it the panel stays as
    // newPanel made it.
    const bool restored = restoreBlocks && !m_panelDataBlock.empty();
    if (restored) {
        std::string scratch;
        try {
            p->streamInPanelData(*inputOf(m_panelDataBlock), scratch, false);
            if (Canvas* c = p->canvas(true); c && !m_canvasBlock.empty()) c->streamIn(*inputOf(m_canvasBlock), scratch);
            if (Stage* s = p->stage(true); s && !m_stageBlock.empty()) s->streamIn(*inputOf(m_stageBlock), scratch);
        } catch (const char*) {
            // Our own bytes; a damaged block leaves what was read so far.
        }
        // Set outside the try block, so that a panel whose reading broke off part way is marked as
        // changed too.
        p->setChangedSinceSave(true);
        p->setCanvasPreviewChanged(true);
        p->setStagePreviewChanged(true);
    }
    if (m_generatePreview) generatePanelPreview();
    bool saved = true;
    std::string saveError;
    // A panel given back its content keeps it on disk too: its file holds
    // the new panel's name and picture until then.
    if (m_saveAtOnce || restored) saved = manager->savePanel(p, validateSaves(), true, saveError);
    if (restored && !saved) messages += saveError;
    // A failed save fails the step only for a panel that got its content back. Restored and not
    // saved passes false to finish; a plain new panel that could not be saved passes true and
    // stays in the project.
    if (!transaction.finish(saved || !restored, messages))
        ok = false;
    else if (restored)
        releaseBlocks();
    refresh();
}

// Records the panel as it is now, with the edits made since exec, and then deletes it; redo
// rebuilds it from these blocks.
void NewPanelCommand::undo() {
    ProjectPanelManager* manager = panelManager();
    if (!manager) return;
    Project& project = *manager->project();
    if (std::shared_ptr<Panel> p = project.panel(panelUuid())) {
        // Both are loaded before anything is streamed, as the panel may have been unloaded since
        // it was made.
        p->loadCanvas();
        p->loadStage();
        std::string scratch;
        G3D::BinaryOutput data;
        p->streamOutPanelData(data);
        m_panelDataBlock = bytesOf(data);
        // Emptied first, so that a part which cannot be streamed out leaves an empty block, which
        // create skips, and not the block of an earlier undo.
        m_canvasBlock.clear();
        m_stageBlock.clear();
        if (Canvas* c = p->canvas(true)) {
            G3D::BinaryOutput out;
            if (c->streamOut(out, scratch)) {
                out.compress(6);
                m_canvasBlock = bytesOf(out);
            }
        }
        if (Stage* s = p->stage(true)) {
            G3D::BinaryOutput out;
            if (s->streamOut(out, scratch)) {
                out.compress(6);
                m_stageBlock = bytesOf(out);
            }
        }
    }
    // The blocks must be complete by now, since the panel they are read from goes away here.
    undoOk = PanelListTransaction::deletePanels(project, *manager, {panelUuid()}, undoMessages);
    refresh();
}

// Called only once a redo that restored the content has stood; after a failed redo the blocks are
// still there for another try.
void NewPanelCommand::releaseBlocks() {
    m_panelDataBlock = {};
    m_canvasBlock = {};
    m_stageBlock = {};
}

// ---- Duplicate ---------------------------------------------------------------------

DuplicatePanelCommand::DuplicatePanelCommand(const std::vector<std::string>& sourcePanelUuids, PanelIncrement increment,
                                             bool saveCopies)
    : m_sourcePanelUuids(sourcePanelUuids), m_increment(increment), m_saveCopies(saveCopies) {
    // One uuid for each source, at the same index. They are drawn now, so that exec makes the
    // copies under them and undo deletes exactly those.
    for (size_t i = 0; i < sourcePanelUuids.size(); ++i) m_newPanelUuids.push_back(freshUuid());
}

// The copy's uuid is made here as well: without it the panel manager has
// no uuid to make the copy under, and undo none to delete it by.
DuplicatePanelCommand::DuplicatePanelCommand(const std::string& sourcePanelUuid, PanelIncrement increment,
                                             bool saveCopies)
    : DuplicatePanelCommand(std::vector<std::string>{sourcePanelUuid}, increment, saveCopies) {}

DuplicatePanelCommand::~DuplicatePanelCommand() = default;

void DuplicatePanelCommand::exec() {
    ProjectPanelManager* manager = panelManager();
    if (!manager) return;
    Project& project = *manager->project();
    PanelListTransaction transaction(project, manager);
    const bool duplicated = manager->duplicatePanels(m_newPanelUuids, m_sourcePanelUuids, m_increment);
    if (duplicated && m_saveCopies) {
        for (const std::string& uuid : m_newPanelUuids) {
            // A copy that is not found is passed over, and the messages of a failed save end in
            // `scratch`: neither fails the step.
            std::shared_ptr<Panel> copy = project.panel(uuid);
            std::string scratch;
            if (copy) manager->savePanel(copy, validateSaves(), true, scratch);
        }
    }
    // A duplication that made nothing ends silently.
    if (!duplicated && !transaction.changed()) return;
    execOk = transaction.finish(duplicated, execMessages);
    refresh();
}

void DuplicatePanelCommand::undo() {
    ProjectPanelManager* manager = panelManager();
    if (!manager) return;
    // The copies go for good, not into the waste bin.
    undoOk = PanelListTransaction::deletePanels(*manager->project(), *manager, m_newPanelUuids, undoMessages);
    refresh();
}

// ---- Delete ------------------------------------------------------------------------

DeletePanelsCommand::DeletePanelsCommand(const std::vector<std::string>& panelUuids) : m_panelUuids(panelUuids) {}

DeletePanelsCommand::~DeletePanelsCommand() = default;

// Unlike RemovePanelsCommand, this records no waste-bin entries or content from which the panels
// could be brought back.
void DeletePanelsCommand::exec() {
    ProjectPanelManager* manager = panelManager();
    if (!manager) return;
    execOk = PanelListTransaction::deletePanels(*manager->project(), *manager, m_panelUuids, execMessages);
    refresh();
}

// ---- Remove to the waste bin -----------------------------------------------------

RemovePanelsCommand::RemovePanelsCommand(const std::vector<std::string>& panelUuids, bool managerFlag)
    : m_panelUuids(panelUuids), m_managerFlag(managerFlag) {}

RemovePanelsCommand::RemovePanelsCommand(const std::string& panelUuid, bool managerFlag)
    : RemovePanelsCommand(std::vector<std::string>{panelUuid}, managerFlag) {}

RemovePanelsCommand::~RemovePanelsCommand() = default;

// Redo is a full new removal that makes its own waste-bin entries, because a successful undo has
// forgotten the earlier ones.
void RemovePanelsCommand::exec() { remove(execOk, execMessages); }

void RemovePanelsCommand::redo() { remove(redoOk, redoMessages); }

void RemovePanelsCommand::remove(bool& ok, std::string& messages) {
    ProjectPanelManager* manager = panelManager();
    if (!manager) return;
    // Entries an undo could not take back stay listed with the new ones.
    ok = removeToWasteBin(*manager, m_panelUuids, m_managerFlag, m_wasteUuids, messages);
    refresh();
}

void RemovePanelsCommand::undo() {
    ProjectPanelManager* manager = panelManager();
    if (!manager) return;
    // No target is named, so the manager's restore without one is used. The entries are forgotten
    // only on success; after a failure they stay listed for another undo.
    undoOk = restoreFromWasteBin(*manager, m_wasteUuids, std::string(), m_managerFlag, undoMessages);
    if (undoOk) m_wasteUuids.clear();
    refresh();
}

// The waste bin may have changed since the removal, so each recorded entry must still be listed
// there and its file must still exist. One missing entry is enough to refuse the undo. With
// nothing recorded, or no bin to ask, the answer is true.
bool RemovePanelsCommand::isUndoable() {
    if (m_wasteUuids.empty()) return true;
    ProjectPanelManager* manager = panelManager();
    Project* project = manager ? manager->project() : nullptr;
    std::shared_ptr<PanelWasteBin> bin = project ? project->panelWasteBin() : nullptr;
    if (!bin) return true;
    const std::string& file = project->currentFilePath();
    // Looks for either kind of slash and keeps it in the folder: "D:/films/one.ext" gives
    // "D:/films/".
    const size_t cut = file.find_last_of("/\\");
    const std::string folder = cut == std::string::npos ? std::string() : file.substr(0, cut + 1);
    for (const std::string& uuid : m_wasteUuids) {
        std::shared_ptr<WastePanel> entry = bin->wastePanel(uuid);
        if (!entry) return false;
        const std::string path = folder + "/" + project->panelFilePath() + "/" + project->wasteBinFilePath() + "/" +
                                 entry->filenameInWasteBin;
        if (!QuillCoreFileSystem::exists(path)) return false;
    }
    return true;
}

// ---- Restore from the waste bin ---------------------------------------------------

RestorePanelsCommand::RestorePanelsCommand(const std::vector<std::string>& wasteUuids,
                                           const std::string& targetPanelUuid, bool managerFlag)
    : m_wasteUuids(wasteUuids), m_targetPanelUuid(targetPanelUuid), m_managerFlag(managerFlag) {}

RestorePanelsCommand::RestorePanelsCommand(const std::vector<std::string>& wasteUuids, bool managerFlag)
    : RestorePanelsCommand(wasteUuids, std::string(), managerFlag) {}

RestorePanelsCommand::RestorePanelsCommand(const std::string& wasteUuid, const std::string& targetPanelUuid,
                                           bool managerFlag)
    : RestorePanelsCommand(std::vector<std::string>{wasteUuid}, targetPanelUuid, managerFlag) {}

RestorePanelsCommand::RestorePanelsCommand(const std::string& wasteUuid, bool managerFlag)
    : RestorePanelsCommand(std::vector<std::string>{wasteUuid}, std::string(), managerFlag) {}

RestorePanelsCommand::~RestorePanelsCommand() = default;

void RestorePanelsCommand::exec() { restore(m_wasteUuids, execOk, execMessages); }

// Undo put the panels back into the bin under new entries, so redo goes by those and not by the
// ones given to the constructor. They are cleared only on success, so a failed redo can be
// repeated.
void RestorePanelsCommand::redo() {
    restore(m_reRemovedWasteUuids, redoOk, redoMessages);
    if (redoOk) m_reRemovedWasteUuids.clear();
}

void RestorePanelsCommand::restore(const std::vector<std::string>& wasteUuids, bool& ok, std::string& messages) {
    ProjectPanelManager* manager = panelManager();
    if (!manager) return;
    m_restoredPanelUuids.clear();
    // Read before the restore, while the entries can still be looked up in the bin. Undo needs
    // these panel uuids to know what to remove again.
    manager->utils()->panelUuidsFromWasteBin(wasteUuids, m_restoredPanelUuids);
    ok = restoreFromWasteBin(*manager, wasteUuids, m_targetPanelUuid, m_managerFlag, messages);
    // After a failed restore undo must not find panels to remove, so the list read above is
    // dropped.
    if (!ok) m_restoredPanelUuids.clear();
    // A selection made before the panels were back could not show the new
    // current panel: it shows now, with its name in the window title.
    Project* project = manager->project();
    WorkspaceWidget* widget = WorkspaceWidget::current();
    // The view is set only when the project's current panel is one of those just restored;
    // otherwise it stays as it is.
    if (ok && project && widget &&
        std::count(m_restoredPanelUuids.begin(), m_restoredPanelUuids.end(), project->currentPanelUuid()))
        if (std::shared_ptr<Panel> current = project->panel(project->currentPanelUuid()))
            widget->setPanel(current, true, false, false, false);
    refresh();
}

void RestorePanelsCommand::undo() {
    ProjectPanelManager* manager = panelManager();
    if (!manager) return;
    // On failure both lists keep their content: the restored panels stay known for another undo,
    // and no entries are added for redo, since removeToWasteBin adds them only when the removal
    // stands.
    undoOk = removeToWasteBin(*manager, m_restoredPanelUuids, m_managerFlag, m_reRemovedWasteUuids, undoMessages);
    if (undoOk) m_restoredPanelUuids.clear();
    refresh();
}

// ---- Rename ------------------------------------------------------------------------

RenamePanelsCommand::RenamePanelsCommand(const std::string& panelUuid, const std::string& newName)
    : m_panelUuid(panelUuid), m_newName(newName) {}

RenamePanelsCommand::~RenamePanelsCommand() = default;

void RenamePanelsCommand::exec() { renameAnew(execOk, execMessages); }

void RenamePanelsCommand::undo() { rename(m_oldName, undoOk, undoMessages); }

void RenamePanelsCommand::redo() { renameAnew(redoOk, redoMessages); }

// The name to go back to is the one the panel has now.
void RenamePanelsCommand::renameAnew(bool& ok, std::string& messages) {
    Project* project = openProject();
    if (!panelManager() || !project) return;
    // Cleared first, so that a name from an earlier run cannot be taken for the present one when
    // the panel is not found.
    m_oldName.clear();
    if (std::shared_ptr<Panel> p = project->panel(m_panelUuid)) m_oldName = p->name();
    rename(m_newName, ok, messages);
}

// Shared by exec, undo and redo, which differ only in the name they pass and in the outcome they
// fill in.
void RenamePanelsCommand::rename(const std::string& name, bool& ok, std::string& messages) {
    ProjectPanelManager* manager = panelManager();
    if (!manager) return;
    PanelListTransaction transaction(*manager->project(), manager);
    const bool renamed = manager->renamePanel(m_panelUuid, name, messages);
    ok = transaction.finish(renamed, messages);
    refresh();
}

QRenamePanelsCommand::QRenamePanelsCommand(const std::vector<std::string>& panelUuids,
                                           const std::vector<std::string>& newNames)
    : m_panelUuids(panelUuids), m_newNames(newNames) {}

QRenamePanelsCommand::~QRenamePanelsCommand() = default;

void QRenamePanelsCommand::exec() {
    Project* project = openProject();
    // Checked before the old names are touched: without the widget rename would change nothing,
    // and the names recorded earlier have to stay.
    if (!project || !WorkspaceWidget::current()) return;
    // The old names match m_panelUuids by index. A missing panel therefore gets an empty string;
    // leaving it out would shift the names after it onto the wrong panels.
    m_oldNames.clear();
    for (const std::string& uuid : m_panelUuids) {
        std::shared_ptr<Panel> p = project->panel(uuid);
        m_oldNames.push_back(p ? p->name() : std::string());
    }
    rename(m_newNames, execOk, execMessages);
}

void QRenamePanelsCommand::undo() { rename(m_oldNames, undoOk, undoMessages); }

void QRenamePanelsCommand::rename(const std::vector<std::string>& names, bool& ok, std::string& messages) {
    Project* project = openProject();
    WorkspaceWidget* widget = WorkspaceWidget::current();
    if (!project || !widget) return;
    Application* app = Application::current();
    PanelListTransaction transaction(*project, app ? app->projectPanelManager() : nullptr);
    // The widget shows its own errors; what it renamed stands.
    widget->renamePanels(m_panelUuids, names, false);
    if (!transaction.finish(true, messages)) ok = false;
    refresh();
}

// ---- Reorder ----------------------------------------------------------------------

ReorderPanelsCommand::ReorderPanelsCommand(const std::string& targetPanelUuid,
                                           const std::vector<std::string>& movedPanelUuids, int keepProjectOrder)
    : m_keepProjectOrder(keepProjectOrder), m_targetPanelUuid(targetPanelUuid), m_movedPanelUuids(movedPanelUuids) {}

ReorderPanelsCommand::~ReorderPanelsCommand() = default;

// Takes the moved panels out of the list and puts them in again behind the target. With A B C D
// and A moved behind C, taking A out leaves B C D; C is then at 1, so A goes in at 2 and the
// result is B C A D.
void ReorderPanelsCommand::exec() {
    Project* project = openProject();
    if (!project || !WorkspaceWidget::current()) return;
    Application* app = Application::current();
    PanelListTransaction transaction(*project, app->projectPanelManager());
    // The number of records before this run, to which finishStep cuts the list back when the step
    // does not stand.
    const size_t neighbours = m_undoNeighbours.size();
    std::deque<std::shared_ptr<Panel>>& panels = project->panels();
    auto uuidAt = [&panels](int i) { return panels[size_t(i)] ? panels[size_t(i)]->uuid() : std::string(); };

    // The set drops uuids listed twice and sorts the positions, and both the recording and the
    // removal below rely on that order. Uuids the project does not know are left out.
    std::set<int> positions;
    for (const std::string& uuid : m_movedPanelUuids)
        if (const int i = project->panelIdx(uuid); i >= 0) positions.insert(i);
    // Recorded before anything moves: each moved panel with the one directly before it, or an
    // empty uuid for the first in the list. Moving B and C in A B C D records (B, A) and (C, B).
    for (int i : positions) m_undoNeighbours.emplace_back(uuidAt(i), i > 0 ? uuidAt(i - 1) : std::string());

    // Filled while the panels are still in the project, as they could not be looked up after the
    // removal. A panel is taken once however often it is listed; otherwise it would be inserted
    // twice.
    std::vector<std::shared_ptr<Panel>> listed;
    if (m_keepProjectOrder == 0)
        for (const std::string& uuid : m_movedPanelUuids)
            if (std::shared_ptr<Panel> p = project->panel(uuid);
                p && std::find(listed.begin(), listed.end(), p) == listed.end())
                listed.push_back(p);

    std::deque<std::shared_ptr<Panel>> taken;
    // Goes from the back, so that an erase does not shift the positions still to come; push_front
    // keeps `taken` in project order.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        taken.push_front(panels[size_t(*it)]);
        panels.erase(panels.begin() + *it);
    }
    if (!positions.empty()) {
        // Looked up after the removal, so target + 1 already allows for panels taken out ahead of
        // it. An empty target uuid sends the panels to the front. If B and D are moved behind D in
        // A B C D, A C is left, the target is gone, and they go in at 1, where B stood.
        const int target = m_targetPanelUuid.empty() ? -1 : project->panelIdx(m_targetPanelUuid);
        // A target that moves itself is not there to follow: the panels go
        // back where the first of them stood.
        const int at = !m_targetPanelUuid.empty() && target < 0 ? std::min(*positions.begin(), int(panels.size()))
                       : target >= 0                            ? target + 1
                                                                : 0;
        if (m_keepProjectOrder != 0) {
            panels.insert(panels.begin() + at, taken.begin(), taken.end());
        } else {
            for (const std::shared_ptr<Panel>& p : listed) {
                if (target >= 0) *out << at << " " << p->name() << " " << p->uuid() << std::endl;
                // The index stays the same for each panel, so a later one lands ahead of those
                // before it: B and then C put in at 1 of A D give A C B D.
                panels.insert(panels.begin() + at, p);
            }
        }
    }
    project->settings()->updateTimingPanelDurationsList();
    project->setChangedSinceSave(true);
    finishStep(transaction, execOk, execMessages, neighbours);
}

void ReorderPanelsCommand::undo() {
    Project* project = openProject();
    if (!project || !WorkspaceWidget::current()) return;
    Application* app = Application::current();
    PanelListTransaction transaction(*project, app->projectPanelManager());
    std::deque<std::shared_ptr<Panel>>& panels = project->panels();
    // Runs in the recorded order, front to back, so a neighbour that was moved itself is back in
    // place before the panel that follows it. From A D B C with (B, A) and (C, B), B goes behind
    // A, giving A B D C, and then C behind B, giving A B C D.
    for (const auto& [uuid, before] : m_undoNeighbours) {
        const int i = project->panelIdx(uuid);
        if (i < 0) continue;
        std::shared_ptr<Panel> p = panels[size_t(i)];
        // Erased before the neighbour is looked up, so that the index found is right for the
        // insert that follows.
        panels.erase(panels.begin() + i);
        // A neighbour that is gone counts as position -1: the panel goes first.
        const int at = before.empty() ? 0 : project->panelIdx(before) + 1;
        panels.insert(panels.begin() + at, p);
    }
    // The list has to be empty after an undo that stands, because exec appends to it; the copy is
    // there for an undo that does not.
    const auto neighbours = m_undoNeighbours;
    m_undoNeighbours.clear();
    project->settings()->updateTimingPanelDurationsList();
    project->setChangedSinceSave(true);
    // A flag of its own, so that undoOk is touched only on failure. finishStep gets 0 because the
    // list has just been emptied.
    bool ok = true;
    finishStep(transaction, ok, undoMessages, 0);
    if (!ok) {
        // The order stayed as executed, and so does what its undo needs.
        m_undoNeighbours = neighbours;
        undoOk = false;
    }
}

// When finish refuses the step, the records this run added are dropped and the panel durations are
// worked out once more, for the order that then stands. The display is refreshed either way.
void ReorderPanelsCommand::finishStep(PanelListTransaction& transaction, bool& ok, std::string& messages,
                                      size_t neighbours) {
    if (!transaction.finish(true, messages)) {
        ok = false;
        m_undoNeighbours.resize(neighbours);
        if (Project* project = openProject()) project->settings()->updateTimingPanelDurationsList();
    }
    refresh();
}

// ---- Tag colour ---------------------------------------------------------------------

SetPanelsTagColorCommand::SetPanelsTagColorCommand(const std::map<std::string, bool>& selectedPanels,
                                                   PanelTagColor tagColor)
    : m_tagColor(tagColor) {
    for (const auto& [uuid, selected] : selectedPanels)
        if (!uuid.empty()) m_panelUuids.push_back(uuid);
}

SetPanelsTagColorCommand::SetPanelsTagColorCommand(const std::vector<std::string>& panelUuids, PanelTagColor tagColor)
    : m_panelUuids(panelUuids), m_tagColor(tagColor) {}

SetPanelsTagColorCommand::~SetPanelsTagColorCommand() = default;

// Each old colour is read just before it is overwritten. The colours are kept in the project
// settings and the panel list does not change, so no PanelListTransaction is needed.
void SetPanelsTagColorCommand::exec() {
    m_previousTagColors.clear();
    Project* project = openProject();
    if (!project) return;
    ProjectSettings& settings = *project->settings();
    for (const std::string& uuid : m_panelUuids) {
        // Preset, so that None is recorded, and set again by undo, if the lookup leaves the colour
        // alone.
        PanelTagColor color = PanelTagColor::None;
        settings.panelTagColor(uuid, color);
        // A uuid listed twice keeps the colour it had first.
        m_previousTagColors.emplace(uuid, color);
        settings.setPanelTagColor(uuid, m_tagColor);
    }
    refresh();
}

void SetPanelsTagColorCommand::undo() {
    Project* project = openProject();
    if (!project) return;
    // Holds one colour for each uuid, the one from before exec, so the order in which they are set
    // back does not matter.
    for (const auto& [uuid, color] : m_previousTagColors) project->settings()->setPanelTagColor(uuid, color);
    refresh();
}
