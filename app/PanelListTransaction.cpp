/*
 * Takes a snapshot of the panel list, the waste bin and their files, and later either commits a
 * change to disk or undoes it. The constructor must run before the change; finish then compares
 * the project with the snapshot and calls writeProjectFolder or rollback. The snapshot shares the
 * Panel and WastePanel objects with the project, so values that can change inside them are
 * recorded separately. deletePanels works without a snapshot: it tries the project file with a
 * shortened list before any panel file goes.
 */
#include "PanelListTransaction.h"
#include "PanelSectionGuard.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "Panel.h"
#include "PanelWasteBin.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QuillCoreFileSystem.h"
#include "WastePanel.h"
#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

const char* const PanelListTransaction::leftAsTheyWere = "The panels and their files were left as they were.\n";

namespace {

// Paths are compared as the file system names them ("a//b" is "a/b").
std::string normal(const std::string& path) { return fs::path(path).lexically_normal().string(); }

// An empty path counts as no file, so a panel that was never saved needs no check of its own.
bool exists(const std::string& path) { return !path.empty() && QuillCoreFileSystem::exists(path); }

// A rename can replace a file at `to`, so rollback checks that the target is absent before calling
// this. Failure is reported through `error`, not thrown, which lets rollback go on with the other
// panels.
bool move(const std::string& from, const std::string& to, std::string& error) {
    G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) error += "\"" + from + "\" could not be moved back to \"" + to + "\" (" + ec.message() + ").\n";
    return !ec;
}

// A file that is already gone is no error to fs::remove, so nothing is reported for it.
void remove(const std::string& path, std::string& error) {
    G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) error += "\"" + path + "\" could not be removed (" + ec.message() + ").\n";
}

// Adds the ".qmn" files directly in `folder`, not those in subfolders. A missing folder sets `ec`
// and adds nothing. The paths are stored normalised, so every lookup in the set has to go through
// normal() as well.
void listPanelFiles(const std::string& folder, std::set<std::string>& files) {
    G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError) && it->path().extension() == ".qmn")
            files.insert(normal(it->path().string()));
    }
}

bool validateSaves() {
    const Application* app = Application::current();
    return app && app->preferences() && app->preferences()->validateSavedFiles();
}

} // namespace

PanelListTransaction::PanelListTransaction(Project& project, ProjectPanelManager* manager)
    : m_project(project), m_manager(manager), m_panels(project.panels()), m_projectChanged(project.changedSinceSave()) {
    // The record holds a shared_ptr, so a panel the change drops from the project stays alive for
    // rollback.
    auto record = [this](const std::shared_ptr<Panel>& panel) {
        if (panel)
            m_records.push_back(
                {panel, panel->uuid(), panel->name(), panel->currentFilePath(), panel->changedSinceSave()});
    };
    for (const std::shared_ptr<Panel>& panel : m_panels) record(panel);
    if (std::shared_ptr<PanelWasteBin> bin = project.panelWasteBin()) {
        m_waste = bin->wastePanels();
        for (const std::shared_ptr<WastePanel>& entry : m_waste) {
            // Null entries are stored too, which keeps the positions equal to those in m_waste.
            // The copy in m_waste shares its entries with the bin, so a panel replaced inside an
            // entry shows only against this list.
            m_wastePanels.push_back(entry ? entry->panel : nullptr);
            if (entry) record(entry->panel);
        }
    }
    // For a project never saved, m_files and m_restoreFile stay empty, and rollback then leaves
    // the restore file alone.
    if (!project.currentFilePath().empty()) {
        listPanelFiles(project.panelFolderPath(), m_files);
        listPanelFiles(project.wasteBinFolderPath(), m_files);
        m_restoreFile = project.wasteBinFolderPath() + "/" + PanelWasteBin::restoreInfoFileName;
        m_restoreFileExisted = exists(m_restoreFile);
        if (m_restoreFileExisted) {
            // In the same folder, since a hard link can't cross file systems. Its extension keeps
            // it out of listPanelFiles. The link preserves the old contents only if a save puts a
            // new file under the restore name; writing into the existing file would change both
            // names.
            const std::string kept = project.wasteBinFolderPath() + "/." + PanelWasteBin::restoreInfoFileName + ".kept";
            G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
            std::error_code ec;
            // A link left under this name would make create_hard_link fail. If linking fails
            // anyway, m_restoreFileKept stays empty and rollback has the project write the file
            // again.
            fs::remove(kept, ec);
            fs::create_hard_link(m_restoreFile, kept, ec);
            if (!ec) m_restoreFileKept = kept;
        }
    }
}

// Drops only the second name; the restore file itself stays. After a rollback that renamed the
// link into place there is nothing left to remove.
PanelListTransaction::~PanelListTransaction() {
    if (m_restoreFileKept.empty()) return;
    G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
    std::error_code ec;
    fs::remove(m_restoreFileKept, ec);
}

// Panels and bin entries are compared by pointer and order, so a mere reorder counts as a change.
// Edits to a panel's contents don't.
bool PanelListTransaction::changed() const {
    if (m_project.panels() != m_panels) return true;
    if (std::shared_ptr<PanelWasteBin> bin = m_project.panelWasteBin()) {
        if (bin->wastePanels() != m_waste) return true;
        // The deques are equal here, so the index is valid for m_wastePanels too.
        for (size_t i = 0; i < m_waste.size(); ++i)
            if (m_waste[i] && m_waste[i]->panel != m_wastePanels[i]) return true;
    }
    return std::any_of(m_records.begin(), m_records.end(), [](const PanelRecord& r) {
        return r.panel->uuid() != r.uuid || r.panel->name() != r.name || r.panel->currentFilePath() != r.path;
    });
}

// New means absent from the list at the start, so a panel that was in the waste bin counts as
// well. Its file normally exists by then, and writeProjectFolder skips it for that reason.
std::vector<std::shared_ptr<Panel>> PanelListTransaction::panelsNewToList() const {
    std::vector<std::shared_ptr<Panel>> fresh;
    for (const std::shared_ptr<Panel>& panel : m_project.panels())
        if (panel && std::find(m_panels.begin(), m_panels.end(), panel) == m_panels.end()) fresh.push_back(panel);
    return fresh;
}

// A successful step that changed nothing writes nothing. A failed write falls through to the same
// rollback as a failed change, and changed() spares the rollback when there is nothing to undo.
bool PanelListTransaction::finish(bool ok, std::string& messages) {
    if (ok && !changed()) return true;
    if (ok) {
        std::string error;
        if (writeProjectFolder(m_project, m_manager, panelsNewToList(), error)) return true;
        messages += error;
    }
    if (changed()) rollback(messages);
    messages += leftAsTheyWere;
    return false;
}

// Files are handled first, while the project's lists still show what the change brought in; the
// lists, the restore file and the loaded panels follow. A failure adds a line to `messages` and
// the work goes on.
void PanelListTransaction::rollback(std::string& messages) {
    std::shared_ptr<PanelWasteBin> bin = m_project.panelWasteBin();
    const std::string wasteFolder = m_project.wasteBinFolderPath();

    // Panels the change brought in: a file it made goes, a file it took out
    // of the waste bin goes back there.
    std::vector<std::shared_ptr<Panel>> brought = panelsNewToList();
    // Panels the change created and put straight into the bin are not in the project's list, so
    // they are collected here.
    if (bin)
        for (const std::shared_ptr<WastePanel>& entry : bin->wastePanels())
            if (entry && entry->panel && std::none_of(m_records.begin(), m_records.end(), [&](const PanelRecord& r) {
                    return r.panel == entry->panel;
                }))
                brought.push_back(entry->panel);
    for (const std::shared_ptr<Panel>& panel : brought) {
        // A recorded panel that only moved from the bin to the list is left to the loop over
        // m_records, which knows its old path.
        if (std::any_of(m_records.begin(), m_records.end(), [&](const PanelRecord& r) { return r.panel == panel; }))
            continue;
        // No load or close of the panel beside the file's going.
        PanelSections sections = panel->lockSections(false);
        const std::string path = panel->currentFilePath();
        // A path in m_files was on disk before the change, so that file isn't the change's to
        // remove.
        if (!exists(path) || m_files.count(normal(path))) continue;
        // A bin entry may have had no panel object at the start, so the panel restored from it
        // looks new. It is recognised by its uuid and by a waste file that was listed then and is
        // missing now. Without this its only file would be deleted.
        std::string home;
        for (const std::shared_ptr<WastePanel>& entry : m_waste) {
            const std::string wastePath = wasteFolder + "/" + (entry ? entry->filenameInWasteBin : std::string());
            if (entry && entry->panelUuid == panel->uuid() && m_files.count(normal(wastePath)) && !exists(wastePath))
                home = wastePath;
        }
        if (home.empty())
            remove(path, messages);
        else
            move(path, home, messages);
    }

    // The panels that were there: their files, names and uuids.
    for (const PanelRecord& r : m_records) {
        Panel& panel = *r.panel;
        if (panel.uuid() == r.uuid && panel.name() == r.name && panel.currentFilePath() == r.path) {
            panel.setChangedSinceSave(r.changedSinceSave);
            continue;
        }
        PanelSections sections = panel.lockSections(false);
        const std::string now = panel.currentFilePath();
        // All three must hold: another path, a file there, and nothing at the old path. A file
        // still at the old path is not overwritten.
        const bool fileMoved = now != r.path && exists(now) && !exists(r.path);
        if (panel.name() != r.name && exists(now)) {
            // The name lives in the file too.
            std::string error;
            // The old path is passed only when the file has to go back as well. If the rename
            // fails, moving the file alone still returns it to its place.
            if (!panel.rename(error, r.name, now == r.path ? std::string() : r.path)) {
                messages += error;
                if (fileMoved && move(now, r.path, messages)) panel.setCurrentFilePath(r.path);
            }
        } else if (fileMoved) {
            move(now, r.path, messages);
        }
        // Also needed when no file exists or a step above failed: the panel in memory gets its old
        // values either way. The changed flag comes after the setters, so the recorded value is
        // the one that stays.
        panel.setName(r.name);
        panel.setCurrentFilePath(r.path);
        if (panel.uuid() != r.uuid) panel.setUuid(r.uuid);
        panel.setChangedSinceSave(r.changedSinceSave);
    }

    m_project.panels() = m_panels;
    if (bin) {
        // Has to be read before the next line makes the two equal.
        const bool binChanged = bin->wastePanels() != m_waste;
        bin->wastePanels() = m_waste;
        // The entries are shared, so putting the deque back doesn't bring back a panel replaced
        // inside one.
        for (size_t i = 0; i < m_waste.size(); ++i)
            if (m_waste[i]) m_waste[i]->panel = m_wastePanels[i];
        // The restore file back as it was: the kept one needs no room, which
        // a full disk may not have for writing it again.
        bool restored = false;
        if (!m_restoreFile.empty()) {
            G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
            std::error_code ec;
            if (!m_restoreFileKept.empty()) {
                // Still the same file: renaming one link onto the other
                // would do nothing.
                if (!fs::equivalent(m_restoreFileKept, m_restoreFile, ec))
                    fs::rename(m_restoreFileKept, m_restoreFile, ec);
                restored = !ec;
            } else if (!m_restoreFileExisted) {
                fs::remove(m_restoreFile, ec);
                restored = true;
            }
        }
        // Runs with the bin's old entries back in place and the file mutex released. It is the
        // fallback when the kept link is missing or couldn't be renamed.
        if (!restored && binChanged) m_project.saveWasteBinInfoFile();
    }
    if (m_manager) m_manager->rebuildLoadedPanels(false);
    // Last, so that no step above can leave another value in the flag.
    m_project.setChangedSinceSave(m_projectChanged);
}

// The order is panel files, restore file, project file, so the project file is written only once
// the files it relies on are in place. Every panel is tried even after one fails, so `error` names
// each failure, but then neither of the other two files is written.
bool PanelListTransaction::writeProjectFolder(Project& project, ProjectPanelManager* manager,
                                              const std::vector<std::shared_ptr<Panel>>& newPanels,
                                              std::string& error) {
    if (project.currentFilePath().empty()) return true;
    const bool validate = validateSaves();
    bool ok = true;
    for (std::shared_ptr<Panel> panel : newPanels) {
        // Only the file's presence counts: a panel with unsaved edits and a file on disk is not
        // saved here.
        if (!panel || exists(panel->currentFilePath())) continue;
        std::string panelError;
        const bool saved =
            manager ? manager->savePanel(panel, validate, true, panelError) : panel->save(panelError, validate, false);
        if (!saved) {
            error += "Panel \"" + panel->name() + "\" could not be saved:\n" + panelError;
            ok = false;
        }
    }
    if (!ok) return false;
    // The restore file first: a project file naming a bin the folder does
    // not hold is never written.
    if (std::shared_ptr<PanelWasteBin> bin = project.panelWasteBin()) {
        const std::string folder = project.wasteBinFolderPath();
        {
            G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
            std::error_code ec;
            // `ec` is not reported by itself; the result of bin->save below decides. The block
            // ends the lock before that save.
            fs::create_directories(folder, ec);
        }
        const std::string path = folder + "/" + PanelWasteBin::restoreInfoFileName;
        if (!bin->save(path)) {
            error += "The waste-bin restore file could not be saved \"" + path + "\".\n";
            return false;
        }
    }
    std::string projectError;
    if (!project.save(projectError, validate, false)) {
        error += "The project file could not be saved:\n" + projectError;
        return false;
    }
    return true;
}

// With panels A, B, C and B to delete, the project file is first written with A and C. Then the
// full list is put back and the manager deletes B. If B's file can't be deleted, B is still listed
// and the project file is written again with all three.
bool PanelListTransaction::deletePanels(Project& project, ProjectPanelManager& manager,
                                        const std::vector<std::string>& uuids, std::string& error) {
    const std::set<std::string> listed(uuids.begin(), uuids.end());
    // Null entries never match, so they stay in the list.
    auto isListed = [&listed](const std::shared_ptr<Panel>& panel) { return panel && listed.count(panel->uuid()); };
    std::deque<std::shared_ptr<Panel>>& panels = project.panels();
    const bool any = std::any_of(panels.begin(), panels.end(), isListed);
    if (any && !project.currentFilePath().empty()) {
        const std::deque<std::shared_ptr<Panel>> all = panels;
        panels.erase(std::remove_if(panels.begin(), panels.end(), isListed), panels.end());
        const bool written = writeProjectFolder(project, &manager, {}, error);
        // Put back before the result is looked at: a failed write must leave the list whole, and
        // the manager needs the panels still listed to delete them.
        panels = all;
        if (!written) {
            error += leftAsTheyWere;
            return false;
        }
    }
    const bool ok = manager.deletePanels(uuids, error);
    // A panel whose file stayed stays too: the project file names it again.
    if (any && std::any_of(panels.begin(), panels.end(), isListed)) writeProjectFolder(project, &manager, {}, error);
    // The result is the manager's alone; a second write that fails adds only its text to `error`.
    return ok;
}
