/*
 * Keeps the panels of a project that have their canvas or stage in memory within a limit, and
 * carries out the changes to the panel list together with the files behind them. Loads run on the
 * caller's thread or on a small worker pool; both go through loadSections, which reserves a place,
 * lets enforceLimit unload older panels, reads, and records the result. The bookkeeping in Data is
 * guarded by one mutex that is released before a panel is read or closed. Creating, duplicating,
 * deleting, binning and restoring panels settle the file or its path first, then change the
 * project's list, and use forget or recordPanelLoaded to keep the bookkeeping in step.
 */
#include "ProjectPanelManager.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "Panel.h"
#include "PanelNamingScheme.h"
#include "PanelRenamingPlan.h"
#include "PanelSectionGuard.h"
#include "PanelWasteBin.h"
#include "Project.h"
#include "ProjectPanelManagerUtils.h"
#include "QuillCoreFileSystem.h"
#include "QuillCoreStreams.h"
#include "ThreadPool.h"
#include "WastePanel.h"
// Qt's precompiled headers define `emit`, a name oneTBB uses.
#pragma push_macro("emit")
#undef emit
#include <tbb/parallel_for.h>
#pragma pop_macro("emit")
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <list>
#include <map>
#include <mutex>

namespace fs = std::filesystem;

namespace {

// The two most recently requested panels are never unloaded to make room.
constexpr size_t protectedRecent = 2;
// Bounds the base name alone. panelFilePathFor still adds a number and ".qmn", so a cut name with
// "_12" ends up at 207 bytes at most, below the 255 that common file systems allow for one name.
constexpr size_t maxFileNameBytes = 200;

// One section in memory is enough: a panel with just its stage loaded takes up a whole place under
// the limit.
bool isLoaded(const Panel& panel) { return panel.canvasLoaded() || panel.stageLoaded(); }

// Uses the overload that reports through an error code, so a path that cannot be examined gives
// false instead of throwing. An empty path is false as well, which lets callers pass the path of a
// panel that was never given a file.
bool fileExists(const std::string& path) {
    if (path.empty()) return false;
    G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
    std::error_code ec;
    return fs::exists(path, ec);
}

// A file that was not there counts as removed, because fs::remove sets no error for it. `reason`
// is written when the removal itself reports an error and is otherwise left as it was.
bool removeFile(const std::string& path, std::string* reason = nullptr) {
    G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
    std::error_code ec;
    fs::remove(path, ec);
    if (ec && reason) *reason = ec.message();
    return !ec && !fs::exists(path, ec);
}

bool moveFile(const std::string& from, const std::string& to, std::string* reason = nullptr) {
    G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
    std::error_code ec;
    // The outcome of making the folder is not reported by itself: if the folder is still missing,
    // the rename below fails and supplies the reason. The code is cleared so that just the rename
    // decides the result.
    fs::create_directories(fs::path(to).parent_path(), ec);
    ec.clear();
    fs::rename(from, to, ec);
    if (ec && reason) *reason = ec.message();
    return !ec;
}

// Accepts both separators whatever the platform: "a/b\c.qmn" gives "c.qmn", and a path without a
// separator comes back whole.
std::string fileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Cuts at the last dot, so "a.b.qmn" gives "a.b". A dot in first place starts a name rather than
// an extension: ".qmn" comes back unchanged.
std::string stem(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

// Whether `path` lies directly in `folder`.
bool inFolder(const std::string& path, const std::string& folder) {
    // weakly_canonical resolves links and ".." and accepts a tail that does not exist yet, so two
    // spellings of one folder compare equal. The parent is compared, so a file in a subfolder does
    // not count.
    if (path.empty() || folder.empty()) return false;
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(fs::path(path).parent_path(), ec);
    const fs::path b = fs::weakly_canonical(fs::path(folder), ec);
    return !ec && a == b;
}

// Runs `work` holding both section locks of the panel when asked, so no load
// or close of the same panel runs beside it.
template <class Work>
auto withSections(Panel& panel, bool hold, Work&& work) {
    if (!hold) return work();
    // The guard has to stay a named local: it holds the locks until the result of `work` has been
    // computed and is released on the way out, also when `work` throws.
    PanelSections sections = panel.lockSections(false);
    return work();
}

// Whether someone holds the section's lock: this thread through a guard, or
// another thread right now.
bool sectionBusy(std::mutex& mutex) {
    // This has to come before try_lock, since calling try_lock on a std::mutex that the same
    // thread already owns is undefined behaviour.
    if (PanelSectionLock::heldByThisThread(mutex)) return true;
    if (!mutex.try_lock()) return true;
    mutex.unlock();
    return false;
}

// What one waiting job has to read. The shared pointer keeps the panel alive until the job has
// run, even if the panel leaves the project meanwhile.
struct QueuedLoad {
    std::shared_ptr<Panel> panel;
    bool canvas = false;
    bool stage = false;
};

} // namespace

// State shared between the calling threads and the workers. The workspace and the project are
// plain pointers that are not deleted here, so both must outlive the manager. The mutex is not
// recursive: code holding it must not call touch, forget, takeMessages or enforceLimit, which lock
// it themselves.
struct ProjectPanelManager::Data {
    Workspace* workspace;
    Project* project;
    std::unique_ptr<ProjectPanelManagerUtils> utils;
    mutable std::mutex mutex;
    // Everything below under `mutex`.
    std::list<std::string> recency; // most recent first
    // Can be out of date when a panel was closed or loaded elsewhere; enforceLimit drops entries
    // with nothing in memory, and readers test isLoaded again.
    std::map<std::string, std::shared_ptr<Panel>> loaded;
    std::set<std::string> inUse;
    // A count and not a flag, because two threads can be loading the same panel; the first to
    // finish must not end the other's reservation. Entries are erased at zero, since the users of
    // this map test for the key alone.
    std::map<std::string, int> reserved; // being read now, by how many loads
    // The entry is what makes a queued job valid: the job carries just the uuid, so erasing the
    // entry cancels it.
    std::map<std::string, QueuedLoad> queued;
    // Taken from the queue by a worker and not finished, by how many.
    std::map<std::string, int> working;
    // Chosen to make room and not closed yet: still counted.
    std::set<std::string> unloading;
    // Texts from worker loads, kept until a normal request for the same panel picks them up.
    std::map<std::string, std::string> messages;
    int maximum = 12;
    std::shared_ptr<Panel> defaultPanel;
    // The last name of each panel deleted for good, for closing the gaps it
    // left; GUI thread only.
    std::map<std::string, std::string> deletedNames;
    // Last, so that it stops (and its jobs end) before the rest goes.
    std::unique_ptr<ThreadPool> workers = std::make_unique<ThreadPool>(2);
};

ProjectPanelManager::ProjectPanelManager(Workspace* workspace, Project* project) : d(std::make_unique<Data>()) {
    d->workspace = workspace;
    d->project = project;
    d->utils = std::make_unique<ProjectPanelManagerUtils>(project);
}

ProjectPanelManager::~ProjectPanelManager() {
    // Queued loads are dropped; one that runs finishes first.
    d->workers->JoinAll(false);
}

// The three autoRename methods rename nothing here and report success whatever the arguments are.
bool ProjectPanelManager::autoRenamePanelsAfterRename(const std::string&, const std::string&, int, bool) {
    return true;
}

bool ProjectPanelManager::autoRenamePanelsAfterInsert(const std::string&, int, PanelIncrement, bool, bool) {
    return true;
}

bool ProjectPanelManager::autoRenamePanelsAfterReorder(const std::string&, const std::vector<std::string>&, bool) {
    return true;
}

Project* ProjectPanelManager::project() const { return d->project; }

Workspace* ProjectPanelManager::workspace() const { return d->workspace; }

ProjectPanelManagerUtils* ProjectPanelManager::utils() const { return d->utils.get(); }

// ---- Loading and the limit ----

void ProjectPanelManager::touch(const std::string& uuid) {
    // Removing first keeps each uuid in the list once; a repeated request moves the panel to the
    // front instead of adding a second entry.
    std::lock_guard<std::mutex> lock(d->mutex);
    d->recency.remove(uuid);
    d->recency.push_front(uuid);
}

// Hands the stored text over once: it is appended to what the caller already has and then erased,
// so a failed background load is not reported again by the next request.
void ProjectPanelManager::takeMessages(const std::string& uuid, std::string& error) {
    std::lock_guard<std::mutex> lock(d->mutex);
    auto it = d->messages.find(uuid);
    if (it == d->messages.end()) return;
    error += it->second;
    d->messages.erase(it);
}

// Unloads panels until the limit holds or no candidate is left. `reserving` names a panel about to
// be read, counted although nothing of it is in memory yet; empty means a plain check. Victims are
// chosen under the mutex but closed without it, so other threads can go on meanwhile. Must be
// called without the mutex held.
void ProjectPanelManager::enforceLimit(const std::string& reserving) {
    // A victim found busy stays loaded, so room is made from the next one
    // instead; without that a load waiting on this call would go over the
    // limit.
    std::set<std::string> busyVictims;
    for (;;) {
        std::vector<std::shared_ptr<Panel>> victims;
        {
            std::lock_guard<std::mutex> lock(d->mutex);
            for (auto it = d->loaded.begin(); it != d->loaded.end();) {
                // A reserved panel may have nothing in memory just because its load is still
                // running, so its entry is left alone.
                if (!isLoaded(*it->second) && !d->reserved.count(it->first))
                    it = d->loaded.erase(it);
                else
                    ++it;
            }
            // A set, because a panel can be loaded and reserved at once, as when its stage is read
            // after its canvas, and must take one place. With a maximum of 12, twelve loaded
            // panels and a reservation for another make 13, so one has to go; a reservation for
            // one of the twelve leaves 12.
            std::set<std::string> counted;
            for (const auto& [uuid, panel] : d->loaded) counted.insert(uuid);
            for (const auto& [uuid, n] : d->reserved) counted.insert(uuid);
            counted.insert(d->unloading.begin(), d->unloading.end());
            if (!reserving.empty()) counted.insert(reserving);
            size_t count = counted.size();
            if (count <= size_t(d->maximum)) return;

            std::set<std::string> recent;
            for (auto it = d->recency.begin(); it != d->recency.end() && recent.size() < protectedRecent; ++it)
                recent.insert(*it);
            // Least recent first: panels recorded without a request, then the
            // requested ones from the oldest.
            std::vector<std::string> order;
            // These come in uuid order, as the map gives them. Nobody asked for them through this
            // manager, so they are the first to go.
            for (const auto& [uuid, panel] : d->loaded)
                if (std::find(d->recency.begin(), d->recency.end(), uuid) == d->recency.end()) order.push_back(uuid);
            for (auto it = d->recency.rbegin(); it != d->recency.rend(); ++it)
                if (d->loaded.count(*it)) order.push_back(*it);

            for (const std::string& uuid : order) {
                // Stops as soon as enough are chosen: with 15 counted and a maximum of 12, the
                // loop ends after the third victim.
                if (count - victims.size() <= size_t(d->maximum)) break;
                const std::shared_ptr<Panel>& panel = d->loaded[uuid];
                // Closing a panel with unsaved changes would lose them, so such a panel stays, as
                // do those in use, being read or just requested. The limit therefore gives way: if
                // every loaded panel is exempt, the count stays above the maximum.
                if (uuid == reserving || d->inUse.count(uuid) || d->reserved.count(uuid) || recent.count(uuid) ||
                    busyVictims.count(uuid) || panel->changedSinceSave())
                    continue;
                victims.push_back(panel);
                // Moves from one set to the other under the same lock. The panel's memory is still
                // taken until it is closed, and a parallel call that did not count it would let
                // too many panels in.
                d->unloading.insert(uuid);
                d->loaded.erase(uuid);
            }
        }
        bool anyBusy = false;
        for (const std::shared_ptr<Panel>& panel : victims) {
            // Someone holding a section lock is using that section now.
            const bool busy = sectionBusy(panel->canvasIOMutex()) || sectionBusy(panel->stageIOMutex());
            if (!busy) {
                *out << "ProjectPanelManager: unload " << panel->name() << std::endl;
                // Runs without the manager's mutex, so closing one panel does not hold up queries
                // about the others.
                panel->closeCanvas();
                panel->closeStage();
            }
            std::lock_guard<std::mutex> lock(d->mutex);
            d->unloading.erase(panel->uuid());
            if (busy) {
                // The panel was not closed, so it is counted as loaded again. emplace leaves an
                // entry alone that another load recorded in the meantime.
                d->loaded.emplace(panel->uuid(), panel);
                busyVictims.insert(panel->uuid());
                anyBusy = true;
            }
        }
        // Another round is worth it just when a chosen panel turned out busy. Each such panel
        // enters busyVictims and is not chosen again, so the candidates shrink and the loop ends.
        if (victims.empty() || !anyBusy) return;
    }
}

void ProjectPanelManager::loadSections(const std::shared_ptr<Panel>& panel, bool canvas, bool stage,
                                       std::string& error) {
    // Shared by direct requests and worker jobs. Sections already in memory are left alone, and
    // messages of failed reads are appended to `error`; the caller learns of a failure from there
    // and from the panel itself.
    const std::string uuid = panel->uuid();
    const bool wantCanvas = canvas && !panel->canvasLoaded();
    const bool wantStage = stage && !panel->stageLoaded();
    if (wantCanvas || wantStage) {
        {
            std::lock_guard<std::mutex> lock(d->mutex);
            // Reserved before room is made: from here on other threads count this panel and do not
            // choose it for unloading, though it is not in `loaded` yet.
            ++d->reserved[uuid];
        }
        enforceLimit(uuid);
        if (wantCanvas && !panel->loadCanvas(error)) {
            // What was read of a failed section goes; the failed flag stays.
            if (!panel->canvasLoaded() && panel->canvas()) panel->closeCanvas();
        }
        // Asked again because another thread may have loaded the stage while the canvas was being
        // read here. A failed canvas does not stop the stage from being tried.
        if (wantStage && !panel->stageLoaded() && !panel->loadStage(error)) {
            if (!panel->stageLoaded() && panel->stage()) panel->closeStage();
        }
        // Recorded before the reservation ends, so the panel is counted
        // all along.
        std::lock_guard<std::mutex> lock(d->mutex);
        if (isLoaded(*panel)) d->loaded[uuid] = panel;
        if (--d->reserved[uuid] <= 0) d->reserved.erase(uuid);
    } else {
        std::lock_guard<std::mutex> lock(d->mutex);
        // Nothing to read, but the panel may have been loaded without this manager, so it is
        // recorded and falls under the limit from now on.
        if (isLoaded(*panel)) d->loaded[uuid] = panel;
    }
    // The reservation is over, and panels passed over earlier as reserved or busy may be free now,
    // so the limit is checked once more.
    enforceLimit(std::string());
}

// Returns at once. At most one job per panel waits in the queue; a request that comes after a
// worker has taken the job starts a new one, which then skips the sections that are loaded by that
// time.
void ProjectPanelManager::queueLoad(const std::shared_ptr<Panel>& panel, bool canvas, bool stage) {
    const std::string uuid = panel->uuid();
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        auto it = d->queued.find(uuid);
        if (it != d->queued.end()) {
            // Already waiting: the one job loads what both asked for.
            it->second.canvas |= canvas;
            it->second.stage |= stage;
            return;
        }
        d->queued[uuid] = {panel, canvas, stage};
    }
    // The job uses `this`, so it must not outlive the manager; the destructor joins the pool
    // before the other members go.
    d->workers->AddJob([this, uuid] {
        QueuedLoad job;
        {
            std::lock_guard<std::mutex> lock(d->mutex);
            auto it = d->queued.find(uuid);
            if (it == d->queued.end()) return; // cancelled
            job = it->second;
            d->queued.erase(it);
            // Counted in the same step, so the load is pending all along.
            ++d->working[uuid];
        }
        std::string messages;
        // Called with the mutex released, since loadSections locks it several times and the read
        // may be long.
        loadSections(job.panel, job.canvas, job.stage, messages);
        std::lock_guard<std::mutex> lock(d->mutex);
        // The end of the work and its messages are stored under one lock, so a caller for whom the
        // load is no longer pending also finds what it reported.
        if (--d->working[uuid] <= 0) d->working.erase(uuid);
        if (!messages.empty()) d->messages[uuid] += messages;
    });
}

std::shared_ptr<Panel> ProjectPanelManager::loadPanel(const std::string& uuid, bool loadCanvas, bool loadStage,
                                                      std::string& error) {
    return loadPanel(uuid, loadCanvas, loadStage, PanelLoadPriority::Normal, error);
}

// Null means that the project has no such panel. A failed read still returns the panel, with the
// reason in `error`, and a load-ahead request may return before anything has been read, so callers
// must check the sections they need.
std::shared_ptr<Panel> ProjectPanelManager::loadPanel(const std::string& uuid, bool loadCanvas, bool loadStage,
                                                      PanelLoadPriority priority, std::string& error) {
    std::shared_ptr<Panel> panel = d->project ? d->project->panel(uuid) : nullptr;
    if (!panel) {
        error += "Panel \"" + uuid + "\" is not part of the project.\n";
        return nullptr;
    }
    touch(uuid);
    const bool needCanvas = loadCanvas && !panel->canvasLoaded();
    const bool needStage = loadStage && !panel->stageLoaded();
    // A load-ahead request with nothing left to read takes the other branch, where loadSections
    // just records the panel and checks the limit without starting a job.
    if (priority == PanelLoadPriority::LoadAhead && (needCanvas || needStage))
        queueLoad(panel, needCanvas, needStage);
    else
        loadSections(panel, needCanvas, needStage, error);
    // A worker may finish before this returns; its messages wait for a normal
    // request, since load-ahead callers do not report what they get.
    if (priority != PanelLoadPriority::LoadAhead) takeMessages(uuid, error);
    return panel;
}

void ProjectPanelManager::waitForLoads() { d->workers->WaitAll(); }

// Covers the stages of a load in turn: waiting in the queue, taken by a worker, and reserved,
// which also includes a direct load on another thread.
bool ProjectPanelManager::loadPending(const std::string& uuid) const {
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->queued.count(uuid) || d->working.count(uuid) || d->reserved.count(uuid);
}

// Refuses with false when the panel is unknown, in use or has unsaved changes. The project is
// asked as well, since a panel can have been loaded without being recorded here.
bool ProjectPanelManager::unloadPanel(const std::string& uuid) {
    std::shared_ptr<Panel> panel;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        auto it = d->loaded.find(uuid);
        if (it != d->loaded.end()) panel = it->second;
        if (!panel && d->project) panel = d->project->panel(uuid);
        if (!panel || d->inUse.count(uuid) || panel->changedSinceSave()) return false;
        // Cancels a waiting load, which would otherwise bring the panel straight back into memory.
        d->queued.erase(uuid);
        d->loaded.erase(uuid);
    }
    panel->closeCanvas();
    panel->closeStage();
    return true;
}

// Replaces the whole set instead of adding to it. Panels no longer named can be unloaded at once,
// so the limit is checked right after, outside the lock that enforceLimit needs itself.
void ProjectPanelManager::setPanelsInUse(const std::set<std::string>& uuids) {
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->inUse = uuids;
    }
    enforceLimit(std::string());
}

std::set<std::string> ProjectPanelManager::panelsInUse() const {
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->inUse;
}

int ProjectPanelManager::maximumLoadedPanels() const {
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->maximum;
}

void ProjectPanelManager::setMaximumLoadedPanels(int maximum) {
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        // At least one place is kept: 0 or -5 becomes 1. Lowering the value takes effect in this
        // call, through the check below.
        d->maximum = std::max(1, maximum);
    }
    enforceLimit(std::string());
}

// Lists requested panels first, newest request in front, then the loaded ones without a request in
// uuid order. `seen` keeps a panel of the first group from coming up again in the second.
std::vector<std::shared_ptr<Panel>> ProjectPanelManager::openPanels() const {
    std::lock_guard<std::mutex> lock(d->mutex);
    std::vector<std::shared_ptr<Panel>> panels;
    std::set<std::string> seen;
    for (const std::string& uuid : d->recency) {
        auto it = d->loaded.find(uuid);
        if (it != d->loaded.end() && isLoaded(*it->second) && seen.insert(uuid).second) panels.push_back(it->second);
    }
    for (const auto& [uuid, panel] : d->loaded)
        if (isLoaded(*panel) && seen.insert(uuid).second) panels.push_back(panel);
    return panels;
}

// Counts from the project's own list and not from `loaded`, so panels loaded without this manager
// are included. A null entry adds 0.
int ProjectPanelManager::loadedPanelCount() const {
    std::lock_guard<std::mutex> lock(d->mutex);
    int count = 0;
    if (d->project)
        for (const std::shared_ptr<Panel>& panel : d->project->panels()) count += panel && isLoaded(*panel);
    return count;
}

// For panels that got their content other than through loadPanel, such as new ones, copies and
// restored ones. The request is noted even when nothing is in memory, but just a loaded panel
// takes a place.
void ProjectPanelManager::recordPanelLoaded(std::shared_ptr<Panel> panel) {
    if (!panel) return;
    touch(panel->uuid());
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        if (isLoaded(*panel)) d->loaded[panel->uuid()] = panel;
    }
    enforceLimit(std::string());
}

// Starts over from what the project's panels really hold. The order of requests is kept, so a
// limit applied afterwards still removes the oldest first.
void ProjectPanelManager::rebuildLoadedPanels(bool applyLimit) {
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->loaded.clear();
        if (d->project)
            for (const std::shared_ptr<Panel>& panel : d->project->panels())
                if (panel && isLoaded(*panel)) d->loaded[panel->uuid()] = panel;
    }
    if (applyLimit) enforceLimit(std::string());
}

// Used when a panel leaves the project; it also cancels a waiting load. `reserved` and `working`
// are not touched, because running loads count those down themselves.
void ProjectPanelManager::forget(const std::string& uuid) {
    std::lock_guard<std::mutex> lock(d->mutex);
    d->recency.remove(uuid);
    d->loaded.erase(uuid);
    d->inUse.erase(uuid);
    d->queued.erase(uuid);
    d->messages.erase(uuid);
}

// ---- Files ----

std::string ProjectPanelManager::plainFileName(const std::string& name) {
    // Turns a panel name into a file name without extension: "a/b:c" becomes "a_b_c". Different
    // names can give the same result, "a/b" and "a?b" for example; panelFilePathFor tells them
    // apart by number.
    std::string out;
    // Read as unsigned, or on platforms with a signed char the bytes of UTF-8 letters would be
    // negative, pass the test for control characters and turn into underscores.
    for (unsigned char c : name) {
        const bool unsafe = c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
                            c == '"' || c == '<' || c == '>' || c == '|';
        out += unsafe ? '_' : char(c);
    }
    if (out.size() > maxFileNameBytes) {
        out.resize(maxFileNameBytes);
        // Never end inside a UTF-8 sequence.
        while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
        // After the loop the last byte is either ASCII, which stays, or a lead byte that has lost
        // its continuation bytes and must go too. With E2 82 at the cut, the loop takes 82 and
        // this line takes E2.
        if (!out.empty() && (static_cast<unsigned char>(out.back()) & 0x80)) out.pop_back();
    }
    // Hidden files and the folder names are not panel files.
    if (out.empty() || out.front() == '.') out.insert(0, "Panel");
    // An empty name becomes "Panel" and ".hidden" becomes "Panel.hidden".
    return out;
}

// Gives the first free path for a name: "Scene.qmn", then "Scene_1.qmn", "Scene_2.qmn" and so on.
// The result is empty while the project has no file of its own. The path is not reserved: it
// counts as taken once it is set on a listed panel or the file exists.
std::string ProjectPanelManager::panelFilePathFor(const std::string& name, const std::string& ownPath) const {
    if (!d->project || d->project->currentFilePath().empty()) return std::string();
    const std::string folder = d->project->panelFolderPath();
    // Paths are handed out before files are written, so looking at the disk alone would give two
    // unsaved panels the same file.
    std::set<std::string> used;
    for (const std::shared_ptr<Panel>& panel : d->project->panels())
        if (panel && !panel->currentFilePath().empty()) used.insert(panel->currentFilePath());
    const std::string base = plainFileName(name);
    for (int i = 0;; ++i) {
        std::string path = folder;
        path.append("/").append(base);
        if (i) path.append("_").append(std::to_string(i));
        path.append(".qmn");
        // A panel's own path is taken by that very panel, so it is accepted before the other
        // tests. Without this, renaming a panel to a name with the same file name would move it to
        // "_1".
        if (path == ownPath || (!used.count(path) && !fileExists(path))) return path;
    }
}

// A panel without a file gets its path on the first save, and that path stays set even if the
// writing fails. With `holdLocks` false the save runs without taking the section locks here.
bool ProjectPanelManager::savePanel(std::shared_ptr<Panel>& panel, bool validate, bool holdLocks, std::string& error) {
    if (!panel) {
        error += "No panel to save.\n";
        return false;
    }
    if (panel->currentFilePath().empty()) {
        const std::string path = panelFilePathFor(panel->name());
        if (path.empty()) {
            error += "Panel \"" + panel->name() + "\" could not be saved: the project has not been saved yet.\n";
            return false;
        }
        panel->setCurrentFilePath(path);
    }
    return withSections(*panel, holdLocks, [&] { return panel->save(error, validate, false); });
}

bool ProjectPanelManager::savePanels(const std::vector<std::string>& uuids, bool validate, std::string& error) {
    if (!d->project) return false;
    std::vector<std::shared_ptr<Panel>> panels;
    for (const std::string& uuid : uuids) {
        std::shared_ptr<Panel> panel = d->project->panel(uuid);
        // A panel without changes is still written when its file is missing. Uuids that the
        // project does not know are passed over without an error.
        if (panel && (panel->changedSinceSave() || !fileExists(panel->currentFilePath()))) panels.push_back(panel);
    }
    // Paths are handed out before the parallel part, so no two new panels
    // take the same file.
    for (std::shared_ptr<Panel>& panel : panels)
        if (panel->currentFilePath().empty()) panel->setCurrentFilePath(panelFilePathFor(panel->name()));
    std::vector<std::string> errors(panels.size());
    // One char per panel instead of vector<bool>, whose neighbouring elements share a byte: tasks
    // writing different elements of that would race. For the same reason each task has its own
    // error string.
    std::vector<char> ok(panels.size(), 0);
    tbb::parallel_for(size_t(0), panels.size(),
                      [&](size_t i) { ok[i] = savePanel(panels[i], validate, true, errors[i]) ? 1 : 0; });
    bool all = true;
    // Errors are joined after the parallel part, so their order follows the request and not the
    // threads.
    for (size_t i = 0; i < panels.size(); ++i) {
        if (ok[i]) continue;
        all = false;
        error += "Panel \"" + panels[i]->name() + "\" could not be saved:\n" + errors[i];
    }
    return all;
}

bool ProjectPanelManager::renamePanel(const std::string& uuid, const std::string& name, std::string& error) {
    std::shared_ptr<Panel> panel = d->project ? d->project->panel(uuid) : nullptr;
    if (!panel) {
        error += "Panel \"" + uuid + "\" is not part of the project.\n";
        return false;
    }
    const std::string oldPath = panel->currentFilePath();
    // The old path is passed as the panel's own, so a name that leads to the same file keeps it.
    // The result is empty for a project that was never saved; the old path is used then if there
    // is a file.
    const std::string newPath = panelFilePathFor(name, oldPath);
    const bool renamed = withSections(*panel, true, [&] {
        if (fileExists(oldPath)) {
            const std::string oldName = panel->name();
            if (panel->rename(error, name, newPath.empty() ? oldPath : newPath)) return true;
            // The panel's file still holds the old name: show that one.
            const bool changed = panel->changedSinceSave();
            panel->setName(oldName);
            // setName may affect the flag, so the value read before it is put back: a rename that
            // failed does not count as an edit.
            panel->setChangedSinceSave(changed);
            return false;
        }
        // Never written: only the name and the file it will get.
        panel->setName(name);
        panel->setCurrentFilePath(newPath);
        panel->setChangedSinceSave(true);
        return true;
    });
    if (!renamed) return false;
    d->project->setChangedSinceSave(true);
    return true;
}

// ---- Renaming plans ----

bool ProjectPanelManager::advancePanelNames(std::vector<std::string>& uuids, std::vector<std::string>& names,
                                            const std::string& referenceUuid, int count, PanelIncrement level, bool) {
    return d->project &&
           PanelRenamingPlan::advance(*d->project, d->utils->scheme(), uuids, names, referenceUuid, count, level);
}

bool ProjectPanelManager::removePanelNames(std::vector<std::string>& uuids, std::vector<std::string>& names,
                                           const std::vector<std::string>& removed, bool reorder) {
    // Collects the panels that went, each with its last name, and lets the plan close the gaps. A
    // name comes from the project itself, from deletedNames or from the waste bin, in that order;
    // a uuid found in none of them is left out.
    if (!d->project) return false;
    const Project& project = *d->project;
    std::vector<std::pair<std::string, std::string>> departed;
    for (const std::string& uuid : removed) {
        if (project.panel(uuid)) {
            // Still listed after a removal: it kept its place and its number.
            if (reorder) departed.emplace_back(uuid, PanelRenamingPlan::plannedName(project, uuids, names, uuid));
            continue;
        }
        if (const auto it = d->deletedNames.find(uuid); it != d->deletedNames.end()) {
            departed.emplace_back(uuid, it->second);
            continue;
        }
        // The name is read from the panel object that the entry holds, so an entry without one
        // contributes nothing.
        if (const std::shared_ptr<PanelWasteBin>& bin = project.panelWasteBin())
            for (const std::shared_ptr<WastePanel>& entry : static_cast<const PanelWasteBin&>(*bin).wastePanels())
                if (entry && entry->panelUuid == uuid && entry->panel)
                    departed.emplace_back(uuid, entry->panel->name());
    }
    return PanelRenamingPlan::closeGaps(project, d->utils->scheme(), uuids, names, departed, reorder);
}

bool ProjectPanelManager::renamePanelName(std::vector<std::string>& uuids, std::vector<std::string>& names,
                                          const std::string& uuid, const std::string& name, PanelIncrement) {
    return d->project && PanelRenamingPlan::renameOne(*d->project, d->utils->scheme(), uuids, names, uuid, name);
}

void ProjectPanelManager::copyBackOriginalPrefixSuffix(const std::vector<std::string>& uuids,
                                                       std::vector<std::string>& names) {
    if (d->project) PanelRenamingPlan::copyBackPrefixSuffix(*d->project, d->utils->scheme(), uuids, names);
}

// ---- Changes of the panel list ----

int ProjectPanelManager::insertAfter(const std::shared_ptr<Panel>& panel, const std::string& afterUuid) {
    // Returns the index at which the panel now stands: after index 2 it is inserted at 3 and 3 is
    // returned. An empty or unknown `afterUuid` appends at the end.
    auto& panels = d->project->panels();
    const int after = afterUuid.empty() ? -1 : d->project->panelIdx(afterUuid);
    if (after < 0) {
        panels.push_back(panel);
        return int(panels.size()) - 1;
    }
    panels.insert(panels.begin() + after + 1, panel);
    return after + 1;
}

std::string ProjectPanelManager::newPanel(const std::string& referenceUuid, PanelIncrement level,
                                          const std::string& newUuid, bool saveAtOnce) {
    // The caller supplies the uuid; an empty one or one already in the project is refused with an
    // empty result, so a uuid stays unique in the list.
    if (!d->project || newUuid.empty() || d->project->panel(newUuid)) return std::string();
    const std::string name = d->utils->namesAfterPanel(referenceUuid, level, 1).front();
    std::shared_ptr<Panel> templatePanel = defaultPanel();
    std::shared_ptr<Panel> panel =
        templatePanel ? std::make_shared<Panel>(*templatePanel, false)
                      : std::make_shared<Panel>(name, d->project->defaultCanvasWidth(),
                                                d->project->defaultCanvasheight(), d->project->defaults());
    // A copy of the default panel must get its own identity before it enters the list, where
    // panels are looked up by uuid and paths are compared.
    panel->setUuid(newUuid);
    panel->setName(name);
    panel->setCurrentFilePath(panelFilePathFor(name));
    panel->setChangedSinceSave(true);
    insertAfter(panel, referenceUuid);
    recordPanelLoaded(panel);
    d->project->setChangedSinceSave(true);
    if (saveAtOnce && !panel->currentFilePath().empty()) {
        const Application* app = Application::current();
        const bool validate = app && app->preferences() && app->preferences()->validateSavedFiles();
        std::string error;
        // A failed save is logged and the panel stays in the list, so the uuid is still returned.
        if (!savePanel(panel, validate, true, error))
            *out << "ProjectPanelManager::newPanel: " << panel->name() << " not saved: " << error << std::endl;
    }
    return newUuid;
}

bool ProjectPanelManager::duplicatePanels(const std::vector<std::string>& newUuids,
                                          const std::vector<std::string>& sourceUuids, PanelIncrement level) {
    if (!d->project || newUuids.size() < sourceUuids.size()) return false;
    if (sourceUuids.empty()) return true;
    // The copies follow the last source as one run.
    std::string anchor;
    int last = -1;
    // The anchor is the source that stands last in the project, not the last one in the request.
    // Unknown uuids give -1 and do not affect it.
    for (const std::string& uuid : sourceUuids) {
        const int index = d->project->panelIdx(uuid);
        if (index > last) {
            last = index;
            anchor = uuid;
        }
    }
    if (last < 0) return false;
    // All names are asked for in one batch while the list is still unchanged. Each belongs to the
    // source with the same index, so a source that is skipped leaves its name unused.
    const std::vector<std::string> names = d->utils->namesAfterPanel(anchor, level, int(sourceUuids.size()));
    bool ok = true;
    for (size_t i = 0; i < sourceUuids.size(); ++i) {
        std::string error;
        // Both sections must be in memory, since the copy is made from the object and not from the
        // file.
        std::shared_ptr<Panel> source = loadPanel(sourceUuids[i], true, true, error);
        if (!source || newUuids[i].empty() || d->project->panel(newUuids[i])) {
            ok = false;
            continue;
        }
        auto copy = std::make_shared<Panel>(*source, false);
        copy->setUuid(newUuids[i]);
        copy->setName(names[i]);
        copy->setCurrentFilePath(panelFilePathFor(names[i]));
        // The copy exists in memory alone until it is saved. Marked as changed, it is also passed
        // over by enforceLimit, which could not get its content back from a file.
        copy->setChangedSinceSave(true);
        insertAfter(copy, anchor);
        // The next copy goes behind this one. With panels A B C and copies a and b of the first
        // two, the list becomes A B a b C.
        anchor = copy->uuid();
        recordPanelLoaded(copy);
    }
    d->project->setChangedSinceSave(true);
    return ok;
}

bool ProjectPanelManager::deletePanels(const std::vector<std::string>& uuids, std::string& error) {
    if (!d->project) return false;
    bool ok = true;
    bool changed = false;
    for (const std::string& uuid : uuids) {
        const int index = d->project->panelIdx(uuid);
        if (index < 0) continue;
        std::shared_ptr<Panel> panel = d->project->panels()[size_t(index)];
        // The file goes first: a panel whose file stays stays as well, or the
        // next load would find the file without its panel.
        const std::string path = panel->currentFilePath();
        std::string reason;
        // A panel that was never written has no file to remove and counts as done. The section
        // locks are held so that no load is reading the file while it goes.
        const bool removed = withSections(*panel, true, [&] { return !fileExists(path) || removeFile(path, &reason); });
        if (!removed) {
            error.append("Panel \"")
                .append(panel->name())
                .append("\" was not deleted: its file could not be deleted \"")
                .append(path)
                .append("\" (")
                .append(reason)
                .append(").\n");
            ok = false;
            continue;
        }
        forget(uuid);
        // Once the panel is out of the list, this is where removePanelNames finds its name.
        d->deletedNames[uuid] = panel->name();
        d->project->panels().erase(d->project->panels().begin() + d->project->panelIdx(uuid));
        changed = true;
    }
    if (changed) d->project->setChangedSinceSave(true);
    return ok;
}

bool ProjectPanelManager::removePanels(const std::vector<std::string>& uuids, std::vector<std::string>& wasteUuids,
                                       bool keepLoaded, std::string& error) {
    if (!d->project) return false;
    std::shared_ptr<PanelWasteBin> bin = d->project->panelWasteBin();
    if (!bin || d->project->currentFilePath().empty()) {
        error += "Panels can only go to the waste bin of a saved project.\n";
        return false;
    }
    const std::string wasteFolder = d->project->wasteBinFolderPath();
    bool ok = true;
    for (const std::string& uuid : uuids) {
        const int index = d->project->panelIdx(uuid);
        if (index < 0) continue;
        auto& panels = d->project->panels();
        std::shared_ptr<Panel> panel = panels[size_t(index)];
        // The entry remembers the nearest panel on either side, skipping null places, so that
        // restorePanels can find the spot again even if one of the two is gone by then.
        auto entry = std::make_shared<WastePanel>();
        for (int i = index - 1; i >= 0; --i)
            if (panels[size_t(i)]) {
                entry->prevUuid = panels[size_t(i)]->uuid();
                entry->prevName = panels[size_t(i)]->name();
                break;
            }
        for (size_t i = size_t(index) + 1; i < panels.size(); ++i)
            if (panels[i]) {
                entry->nextUuid = panels[i]->uuid();
                entry->nextName = panels[i]->name();
                break;
            }

        const std::string oldPath = panel->currentFilePath();
        entry->filenameInPanels = oldPath.empty() ? plainFileName(panel->name()) + ".qmn" : fileNameOf(oldPath);
        std::string wasteName = entry->filenameInPanels;
        const auto inWaste = [&](const std::string& name) { return std::string(wasteFolder).append("/").append(name); };
        // Numbers are added to the original stem and not to the last attempt: "Scene.qmn",
        // "Scene_1.qmn", "Scene_2.qmn".
        for (int i = 1; fileExists(inWaste(wasteName)); ++i)
            wasteName = stem(entry->filenameInPanels).append("_").append(std::to_string(i)).append(".qmn");
        const std::string wastePath = inWaste(wasteName);

        // Into the bin: a panel with unsaved changes is written there, the
        // others move their file.
        std::string saveError;
        const bool moved = withSections(*panel, true, [&] {
            if (panel->changedSinceSave() || !fileExists(oldPath)) {
                if (!panel->saveAs(saveError, panel->name(), wastePath, false, false)) return false;
                // The old file goes after the new one has been written; if the write fails, it is
                // still there.
                if (fileExists(oldPath)) removeFile(oldPath);
                return true;
            }
            std::string reason;
            if (!moveFile(oldPath, wastePath, &reason)) {
                saveError.append("\"")
                    .append(oldPath)
                    .append("\" -> \"")
                    .append(wastePath)
                    .append("\" (")
                    .append(reason)
                    .append(").\n");
                return false;
            }
            panel->setCurrentFilePath(wastePath);
            return true;
        });
        if (!moved) {
            // The panel stays where it was.
            panel->setCurrentFilePath(oldPath);
            error += "Panel \"" + panel->name() + "\" could not be moved to the waste bin.\n" + saveError;
            ok = false;
            continue;
        }
        entry->filenameInWasteBin = wasteName;
        entry->panelUuid = panel->uuid();
        entry->panelName = panel->name();
        entry->dateTime = int64_t(std::time(nullptr));
        // The entry keeps the panel object, so it can come back without its header being read
        // again.
        entry->panel = panel;
        forget(uuid);
        panels.erase(panels.begin() + d->project->panelIdx(uuid));
        if (!keepLoaded) {
            panel->closeCanvas();
            panel->closeStage();
        }
        bin->wastePanels().push_back(entry);
        // This is the entry's own uuid, not the panel's; restorePanels expects these.
        wasteUuids.push_back(entry->uuid);
    }
    // Written once after the loop and also when some panels failed, so those that did move are on
    // record.
    d->project->saveWasteBinInfoFile();
    d->project->setChangedSinceSave(true);
    return ok;
}

bool ProjectPanelManager::restorePanels(const std::vector<std::string>& wasteUuids, bool loadCanvas,
                                        std::string& error) {
    return restorePanels(wasteUuids, std::string(), loadCanvas, error);
}

bool ProjectPanelManager::restorePanels(const std::vector<std::string>& wasteUuids, const std::string& targetUuid,
                                        bool loadCanvas, std::string& error) {
    if (!d->project) return false;
    std::shared_ptr<PanelWasteBin> bin = d->project->panelWasteBin();
    if (!bin || d->project->currentFilePath().empty()) return false;
    const std::string wasteFolder = d->project->wasteBinFolderPath();
    // An empty or unknown target is no target.
    std::string anchor = d->project->panelIdx(targetUuid) >= 0 ? targetUuid : std::string();
    const bool hasTarget = !anchor.empty();
    std::vector<std::string> order = wasteUuids;
    if (!hasTarget) {
        // Each entry goes back beside the neighbours it had when it left, so
        // the newest removal returns first: panels removed one after another
        // come back in their order.
        const auto& entries = bin->wastePanels();
        // The place in the bin stands for the time of removal, since removePanels appends. An
        // entry that is not found ranks -1 and sorts to the end, where the loop reports it.
        auto rank = [&entries](const std::string& uuid) {
            for (size_t i = 0; i < entries.size(); ++i)
                if (entries[i] && entries[i]->uuid == uuid) return int(i);
            return -1;
        };
        // With A B C D, remove B and then C: both entries name A as the panel before them.
        // Restoring C first gives A C D and then B goes after A, so A B C D is back; the other way
        // round would give A C B D.
        std::stable_sort(order.begin(), order.end(),
                         [&rank](const std::string& a, const std::string& b) { return rank(a) > rank(b); });
    }
    bool ok = true;
    for (const std::string& wasteUuid : order) {
        std::shared_ptr<WastePanel> entry = bin->wastePanel(wasteUuid);
        if (!entry) {
            error += "Waste bin entry \"" + wasteUuid + "\" not found.\n";
            ok = false;
            continue;
        }
        const std::string wastePath = wasteFolder + "/" + entry->filenameInWasteBin;
        std::shared_ptr<Panel> panel = entry->panel;
        // An entry without a panel object is read from its file in the bin, just the header at
        // this point. If that fails, the entry stays in the bin.
        if (!panel) {
            panel = std::make_shared<Panel>();
            panel->setCurrentFilePath(wastePath);
            if (!panel->loadHeaderRepairingPreview(error)) {
                ok = false;
                continue;
            }
        }
        // The file name from before the removal decides the new one, so the panel gets its old
        // file back when that is free and a numbered one otherwise.
        const std::string name = stem(entry->filenameInPanels).empty() ? panel->name() : stem(entry->filenameInPanels);
        const std::string panelPath = panelFilePathFor(name);
        const bool back = withSections(*panel, true, [&] {
            // With no file in the bin, the panel is written from the object in memory to its new
            // path.
            if (!fileExists(wastePath)) return panel->saveAs(error, panel->name(), panelPath, false, false);
            std::string reason;
            if (!moveFile(wastePath, panelPath, &reason)) {
                error.append("Panel \"")
                    .append(panel->name())
                    .append("\" could not be moved out of the waste bin \"")
                    .append(wastePath)
                    .append("\" -> \"")
                    .append(panelPath)
                    .append("\" (")
                    .append(reason)
                    .append(").\n");
                return false;
            }
            panel->setCurrentFilePath(panelPath);
            return true;
        });
        if (!back) {
            ok = false;
            continue;
        }
        // A panel with the same uuid may have entered the project since the removal. The restored
        // one gets a new uuid then and is marked as changed, so that the new uuid gets saved.
        if (d->project->panel(panel->uuid())) {
            panel->generateNewUuid();
            panel->setChangedSinceSave(true);
        }
        // The former left neighbour is tried first, then the right one; when both are gone the
        // panel goes to the end.
        if (!hasTarget) {
            // Without a target: where it stood.
            if (d->project->panelIdx(entry->prevUuid) >= 0)
                insertAfter(panel, entry->prevUuid);
            else if (const int next = d->project->panelIdx(entry->nextUuid); next >= 0)
                d->project->panels().insert(d->project->panels().begin() + next, panel);
            else
                insertAfter(panel, std::string());
        } else {
            // Before the target, the panel right after the gap it was
            // dropped in; each next one before the same target keeps their
            // order.
            auto& panels = d->project->panels();
            // The target's index is looked up for each panel because every insertion moves it:
            // with the target at 2, X goes to 2 and the target to 3, then Y goes to 3, giving X,
            // Y, target.
            panels.insert(panels.begin() + d->project->panelIdx(anchor), panel);
        }
        auto& entries = bin->wastePanels();
        entries.erase(std::remove(entries.begin(), entries.end(), entry), entries.end());
        entry->panel.reset();
        // The load comes after the insertion because loadPanel finds panels through the project's
        // list. A canvas that cannot be read adds its message, but the panel still counts as
        // restored.
        std::string loadError;
        if (loadCanvas)
            loadPanel(panel->uuid(), true, false, loadError);
        else
            recordPanelLoaded(panel);
        error += loadError;
    }
    d->project->saveWasteBinInfoFile();
    d->project->setChangedSinceSave(true);
    return ok;
}

std::string ProjectPanelManager::addPanel(std::shared_ptr<Panel> panel, const std::string& afterUuid) {
    if (!panel || !d->project) return std::string();
    // Panels are looked up by uuid, so one that is missing or already taken is replaced before the
    // panel enters the list.
    if (panel->uuid().empty() || d->project->panel(panel->uuid())) panel->generateNewUuid();
    const std::string path = panel->currentFilePath();
    bool pathTaken = false;
    for (const std::shared_ptr<Panel>& other : d->project->panels())
        if (other && other != panel && other->currentFilePath() == path) pathTaken = true;
    if (path.empty() || pathTaken || !inFolder(path, d->project->panelFolderPath())) {
        // Its file belongs to someone else: read everything from it now and
        // write the panel's own file from then on.
        if (!path.empty()) {
            // Both sections are read while the path still names the old file; after the path
            // changes below, that content could no longer be found.
            panel->loadCanvas();
            panel->loadStage();
        }
        panel->setCurrentFilePath(panelFilePathFor(panel->name()));
        panel->setChangedSinceSave(true);
    }
    insertAfter(panel, afterUuid);
    recordPanelLoaded(panel);
    d->project->setChangedSinceSave(true);
    return panel->uuid();
}

// Takes the panel out of the list and the bookkeeping but leaves its content and its file alone,
// so the returned pointer can be given to addPanel later.
std::shared_ptr<Panel> ProjectPanelManager::detatchPanel(const std::string& uuid) {
    if (!d->project) return nullptr;
    const int index = d->project->panelIdx(uuid);
    if (index < 0) return nullptr;
    std::shared_ptr<Panel> panel = d->project->panels()[size_t(index)];
    d->project->panels().erase(d->project->panels().begin() + index);
    forget(uuid);
    d->project->setChangedSinceSave(true);
    return panel;
}

// The default panel's path is relative to the folder of the project file. A project path without a
// separator means the current folder, so the result then starts with "./".
std::string ProjectPanelManager::defaultPanelPath() const {
    if (!d->project || d->project->currentFilePath().empty()) return std::string();
    const std::string& file = d->project->currentFilePath();
    const size_t slash = file.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string(".") : file.substr(0, slash);
    return folder + "/" + d->project->defaultPanelFilePath();
}

// True means that a default panel is available. The mutex is not held while the file is read, so
// the result is put in place in one step at the end.
bool ProjectPanelManager::loadDefaultPanel(bool reload) {
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        if (d->defaultPanel && !reload) return true;
    }
    std::shared_ptr<Panel> panel;
    const std::string path = defaultPanelPath();
    if (fileExists(path)) {
        auto candidate = std::make_shared<Panel>();
        candidate->setCurrentFilePath(path);
        std::string error;
        // All three parts must load; a template with one section missing would pass that on to
        // each new panel made from it.
        if (candidate->loadHeader(error) && candidate->loadCanvas(error) && candidate->loadStage(error))
            panel = candidate;
        else
            *out << "ProjectPanelManager::loadDefaultPanel: " << path << " unusable: " << error << std::endl;
    }
    std::lock_guard<std::mutex> lock(d->mutex);
    // Also stores null: a reload that finds no usable file drops the earlier default, and newPanel
    // then builds a blank panel from the project's settings.
    d->defaultPanel = panel;
    return bool(panel);
}

void ProjectPanelManager::setDefaultPanel(std::shared_ptr<Panel>& panel) {
    std::lock_guard<std::mutex> lock(d->mutex);
    d->defaultPanel = panel;
}

// The pointer is copied under the lock, so the caller keeps its panel even if another one is set
// right after.
std::shared_ptr<Panel> ProjectPanelManager::defaultPanel() const {
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->defaultPanel;
}
