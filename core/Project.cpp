// The project model: panels in story order, selection, folders, settings,
// defaults, working layers and the stage-model cache.
#include "Project.h"
#include <algorithm>
#include <climits>
#include "AssetsDirectory.h"
#include "Canvas.h"
#include "Guid.h"
#include "Clip.h"
#include "Layer.h"
#include "PanelWasteBin.h"
#include "Panel.h"
#include "ProjectData.h"
#include "ProjectDefaults.h"
#include "ProjectSettings.h"
#include "Track.h"

const unsigned int Project::fileVersion = 203;
// One writable value for the whole process, shared by every project in it; it does not tell two
// open projects apart.
unsigned int Project::headerVersion = 1;

namespace {

// Folder names of the project file are names inside the project folder:
// nothing that climbs out of it or points elsewhere.
bool isPlainFolderName(const std::string& name) {
    // The two dot names are refused whole because they contain no separator and would pass the
    // character test below. Dots within a longer name, as in "take..2", are harmless: without a
    // separator they cannot climb.
    if (name.empty() || name == "." || name == "..") return false;
    // Both slashes and the colon are refused on every platform, so a name gets the same answer
    // wherever the project is opened. An embedded null character would cut the name short in C
    // file calls, which would then open another folder than the one checked.
    return name.find_first_of("/\\:") == std::string::npos && name.find('\0') == std::string::npos;
}

// Lets the const lookups return a reference when nothing is found: a temporary would dangle, and
// inserting an entry is not possible there. The object is const and shared by all projects.
const std::shared_ptr<Layer>& emptyLayer() {
    static const std::shared_ptr<Layer> none;
    return none;
}

const std::map<std::string, std::shared_ptr<Layer>>& emptyLayerMap() {
    static const std::map<std::string, std::shared_ptr<Layer>> none;
    return none;
}

} // namespace

// Settings and defaults receive the raw address of this project, which the destructor takes back.
// The defaults must exist before their meter scale is set. A new project starts with one track,
// and the canvas size is stored unchecked.
Project::Project(int width, int height) : d(std::make_unique<ProjectData>()) {
    Guid::create(d->uuid, true);
    d->defaultCanvasWidth = width;
    d->defaultCanvasheight = height;
    d->settings = std::make_shared<ProjectSettings>(this);
    d->defaults = std::make_shared<ProjectDefaults>(this);
    d->defaults->setMeterScale();
    d->panelWasteBin = std::make_shared<PanelWasteBin>();
    d->tracks.push_back(std::make_shared<Track>("Audio Track 1"));
    d->tracks.back()->setProject(this);
}

// The copy shares panels, tracks, clips, layers and models with the source
// (shared tracks and clips go on marking the source), but gets settings and
// defaults of its own: both hold a pointer back to
// their project, and shared ones would point at whichever project was
// copied last, dangling once it is gone.
Project::Project(const Project& other) : d(std::make_unique<ProjectData>(*other.d)) {
    // The data was copied with the source's settings pointer in it; this replaces it, so changing
    // the copy's settings leaves the source's alone. A source without settings gives the copy
    // fresh ones.
    d->settings = other.d->settings ? std::make_shared<ProjectSettings>(*other.d->settings, this)
                                    : std::make_shared<ProjectSettings>(this);
    d->defaults = other.d->defaults ? std::make_shared<ProjectDefaults>(*other.d->defaults)
                                    : std::make_shared<ProjectDefaults>(this);
    // The copying constructor of the defaults is given no project, unlike that of the settings, so
    // the link is set here in a step of its own.
    d->defaults->setProject(this);
    // A cache object of its own rather than the shared pointer, so the copy does not work on the
    // source's cache object. The source must have a cache, as it is dereferenced unchecked.
    d->stageModelCache = std::make_shared<StageModelCache>(*other.d->stageModelCache);
}

Project::~Project() {
    // Whoever still holds the settings or defaults must not reach a dead
    // project through them.
    if (d->settings && d->settings->project() == this) d->settings->setProject(nullptr);
    if (d->defaults && d->defaults->project() == this) d->defaults->setProject(nullptr);
    // The owner test matters because copies share tracks and clips. If B is a copy of A, the
    // shared tracks still name A: destroying B leaves them alone, while destroying A clears the
    // link even though B still holds them.
    for (const std::shared_ptr<Track>& track : d->tracks)
        if (track && track->project() == this) track->setProject(nullptr);
    for (const auto& entry : d->clips)
        if (entry.second && entry.second->project() == this) entry.second->setProject(nullptr);
}

const std::string& Project::uuid() const { return d->uuid; }

// An estimate, not an exact figure: tracks, clips, media, working layers and stage models are left
// out. Panels shared with a copied project count in full in both.
uint64_t Project::memSize() const {
    uint64_t size = sizeof(Project) + sizeof(ProjectData);
    for (const std::string* s : {&d->currentFilePath, &d->panelFilePath, &d->primitiveAssetsFilePath,
                                 &d->localAssetsFilePath, &d->currentPanelUuid, &d->wasteBinFilePath})
        size += s->size();
    // Counts a key's characters plus one byte for its flag, so a key of 36 characters adds 37; the
    // map's own node overhead is ignored.
    for (const std::map<std::string, bool>* map :
         {&d->primitiveAssetsExpandedDirectories, &d->localAssetsExpandedDirectories, &d->selectedPanelUuids})
        for (const auto& entry : *map) size += entry.first.size() + 1;
    for (const std::shared_ptr<AssetsDirectory>& folder : d->externalAssetsFilePaths)
        if (folder) size += folder->memSize();
    for (const std::shared_ptr<Panel>& panel : d->panels)
        if (panel) size += panel->memSize();
    return size;
}

// Change flag.

bool Project::changedSinceSave() const { return d->changedSinceSave; }
void Project::setChangedSinceSave(bool changed) { d->changedSinceSave = changed; }

// Panels.

std::deque<std::shared_ptr<Panel>>& Project::panels() { return d->panels; }
const std::deque<std::shared_ptr<Panel>>& Project::panels() const { return d->panels; }
// Counts empty entries too, so it can exceed the size of allPanels().
uint64_t Project::panelCount() const { return d->panels.size(); }

std::shared_ptr<Panel> Project::panel(uint64_t index) const {
    // The test is made in 64 bits before narrowing to size_t, so a huge index cannot wrap round to
    // a valid one. An empty entry and an index past the end look the same to the caller.
    return index < d->panels.size() ? d->panels[size_t(index)] : std::shared_ptr<Panel>();
}

std::shared_ptr<Panel> Project::panel(const std::string& uuid) const {
    for (const std::shared_ptr<Panel>& p : d->panels)
        if (p && p->uuid() == uuid) return p;
    return {};
}

// Where several panels have the same name, the first in story order wins.
std::shared_ptr<Panel> Project::panelName(const std::string& name) const {
    for (const std::shared_ptr<Panel>& p : d->panels)
        if (p && p->name() == name) return p;
    return {};
}

// The index counts empty entries, so it fits panels() and panel(index) but not the list from
// allPanels(). With the entries A, empty, B, the result for B is 2, although B is item 1 of that
// list.
int Project::panelIdx(const std::string& uuid) const {
    for (size_t i = 0; i < d->panels.size(); ++i)
        if (d->panels[i] && d->panels[i]->uuid() == uuid) return int(i);
    return -1;
}

int Project::panelNameIdx(const std::string& name) const {
    for (size_t i = 0; i < d->panels.size(); ++i)
        if (d->panels[i] && d->panels[i]->name() == name) return int(i);
    return -1;
}

std::vector<std::shared_ptr<Panel>> Project::allPanels() const {
    std::vector<std::shared_ptr<Panel>> all;
    all.reserve(d->panels.size());
    for (const std::shared_ptr<Panel>& p : d->panels)
        if (p) all.push_back(p);
    return all;
}

std::vector<std::string> Project::allPanelsUuids() const {
    std::vector<std::string> uuids;
    allPanelsUuids(uuids);
    return uuids;
}

// Appends to what the caller's list already holds, hence the reserve for the sum of both.
void Project::allPanelsUuids(std::vector<std::string>& uuids) const {
    uuids.reserve(uuids.size() + d->panels.size());
    for (const std::shared_ptr<Panel>& p : d->panels)
        if (p) uuids.push_back(p->uuid());
}

// Merges into the caller's map: other keys stay, and a listed panel's flag becomes true even if it
// was false. The map orders by uuid, so story order is lost.
void Project::allPanelsUuids(std::map<std::string, bool>& uuids) const {
    for (const std::shared_ptr<Panel>& p : d->panels)
        if (p) uuids[p->uuid()] = true;
}

// The new panel becomes current and the sole selection, but the playback frame does not move. Its
// uuid is copied here, so it must be final by now. An empty pointer is still appended and marks
// the project changed, leaving current panel and selection as they were.
void Project::panelPushBack(std::shared_ptr<Panel>& panel) {
    d->changedSinceSave = true;
    if (panel) {
        d->currentPanelUuid = panel->uuid();
        d->selectedPanelUuids.clear();
        d->selectedPanelUuids[panel->uuid()] = true;
    }
    d->panels.push_back(panel);
}

// Works like panelPushBack, but moves every existing panel up by one, so indexes obtained earlier
// no longer fit.
void Project::panelPushFront(std::shared_ptr<Panel>& panel) {
    d->changedSinceSave = true;
    if (panel) {
        d->currentPanelUuid = panel->uuid();
        d->selectedPanelUuids.clear();
        d->selectedPanelUuids[panel->uuid()] = true;
    }
    d->panels.push_front(panel);
}

// Current panel and selection.

const std::string& Project::currentPanelUuid() const { return d->currentPanelUuid; }

// Searches the panels on each call and gives an empty pointer when the stored uuid names none of
// them.
std::shared_ptr<Panel> Project::currentPanel() const { return panel(d->currentPanelUuid); }

// The uuid is not checked against the panels: an unknown one still becomes current and enters the
// selection. Playback types other than the two handled here leave the frame alone.
void Project::setCurrentPanelUuid(const std::string& uuid, bool movePlayback, bool clearSelection) {
    if (movePlayback && d->settings) {
        ProjectSettings& s = *d->settings;
        if (s.playbackType() == ProjectPlaybackType::Fixed) {
            const int idx = panelIdx(uuid);
            // An unknown uuid counts as the position after the last panel. With 10 panels and an
            // interval of 24, index 3 gives frame 72 and an unknown uuid gives 240.
            const int position = idx < 0 ? int(d->panels.size()) : idx;
            // The interval comes from the file: keep the frame in range.
            const int64_t frame = int64_t(position) * s.fixedPlaybackFrameInterval();
            // Clamped before narrowing: position 100000 with an interval of 50000 gives
            // 5000000000, which becomes 2147483647 rather than a wrapped value.
            s.setCurrentFrame(int(std::clamp<int64_t>(frame, INT32_MIN, INT32_MAX)));
        } else if (s.playbackType() == ProjectPlaybackType::Custom) {
            // The order map gives a panel's place in the timing table, and the list is read as end
            // frames, so a panel starts where the one before it ends. With ends 24, 60, 90, place
            // 2 starts at frame 60. A uuid missing from the map leaves the frame alone.
            const auto& order = s.timingPanelOrderMap();
            const auto& ends = s.timingPanelDurationsList();
            auto it = order.find(uuid);
            if (it != order.end()) {
                // The value is unsigned, so place 0 must be handled first: k - 1 would wrap to a
                // huge number. With three ends, place 3 still gets the last one, and place 4
                // leaves the frame as it is.
                const uint64_t k = it->second;
                // The table may be stale; a start outside it stays unknown.
                if (k == 0)
                    s.setCurrentFrame(0);
                else if (k - 1 < ends.size())
                    s.setCurrentFrame(ends[size_t(k - 1)]);
            }
        }
    }
    d->currentPanelUuid = uuid;
    // Without clearing, the panel joins the existing selection; with it, the panel ends up as the
    // only one selected.
    if (clearSelection) d->selectedPanelUuids.clear();
    d->selectedPanelUuids[uuid] = true;
    d->changedSinceSave = true;
}

// Walks the panels rather than the selection map, so the result comes in story order, not uuid
// order, and selected uuids that match no panel drop out. Appends to the caller's list.
void Project::selectedPanels(std::vector<std::shared_ptr<Panel>>& panels) const {
    panels.reserve(panels.size() + d->selectedPanelUuids.size());
    for (const std::shared_ptr<Panel>& p : d->panels) {
        if (!p) continue;
        auto it = d->selectedPanelUuids.find(p->uuid());
        // An entry whose flag is false counts as not selected, the same as no entry.
        if (it != d->selectedPanelUuids.end() && it->second) panels.push_back(p);
    }
}

void Project::selectedPanels(std::vector<std::string>& uuids) const {
    uuids.reserve(uuids.size() + d->selectedPanelUuids.size());
    for (const std::shared_ptr<Panel>& p : d->panels) {
        if (!p) continue;
        auto it = d->selectedPanelUuids.find(p->uuid());
        if (it != d->selectedPanelUuids.end() && it->second) uuids.push_back(p->uuid());
    }
}

std::vector<std::shared_ptr<Panel>> Project::selectedPanels() const {
    std::vector<std::shared_ptr<Panel>> panels;
    selectedPanels(panels);
    return panels;
}

std::vector<std::string> Project::selectedPanelsUuids() const {
    std::vector<std::string> uuids;
    selectedPanels(uuids);
    return uuids;
}

// The raw map may hold false flags and uuids that no panel has; selectedPanels() filters both out.
const std::map<std::string, bool>& Project::selectedPanelUuids() const { return d->selectedPanelUuids; }

std::map<std::string, bool>& Project::currentSelectedPanelsUuids() { return d->selectedPanelUuids; }

// Paths and folders.

const std::string& Project::currentFilePath() const { return d->currentFilePath; }
// Moves the results of panelFolderPath() and wasteBinFolderPath() along with it, as both are
// worked out from this path on each call. The change flag stays as it was.
void Project::setCurrentFilePath(const std::string& path) { d->currentFilePath = path; }
const std::string& Project::panelFilePath() const { return d->panelFilePath; }

bool Project::setPanelFilePath(const std::string& name) {
    if (!isPlainFolderName(name)) return false;
    d->panelFilePath = name;
    d->changedSinceSave = true;
    return true;
}

const std::string& Project::defaultPanelFilePath() const { return d->defaultPanelFilePath; }
const std::string& Project::localAssetsFilePath() const { return d->localAssetsFilePath; }

bool Project::setLocalAssetsFilePath(const std::string& name) {
    if (!isPlainFolderName(name)) return false;
    d->localAssetsFilePath = name;
    d->changedSinceSave = true;
    return true;
}

const std::string& Project::primitiveAssetsFilePath() const { return d->primitiveAssetsFilePath; }
const std::string& Project::wasteBinFilePath() const { return d->wasteBinFilePath; }

// Unlike the setters of the panel and local assets folders, this one leaves the change flag alone.
bool Project::setWasteBinFilePath(const std::string& name) {
    if (!isPlainFolderName(name)) return false;
    d->wasteBinFilePath = name;
    return true;
}

std::string Project::panelFolderPath() const {
    // Accepts either separator. "/work/film.qmz" with the folder name "panels" gives
    // "/work/panels"; a file directly at the root, "/film.qmz", gives "/panels".
    const size_t cut = d->currentFilePath.find_last_of("/\\");
    // A project file without a folder lies in the working folder; its
    // panel folder is relative, never one at the file-system root.
    if (cut == std::string::npos) return d->panelFilePath;
    // One separator: every namer must spell a panel's file alike.
    return d->currentFilePath.substr(0, cut) + "/" + d->panelFilePath;
}

// The waste bin lies inside the panel folder, so renaming the panel folder moves this path too.
std::string Project::wasteBinFolderPath() const { return panelFolderPath() + "/" + d->wasteBinFilePath; }

std::map<std::string, bool>& Project::primitiveAssetsExpandedDirectories() {
    return d->primitiveAssetsExpandedDirectories;
}
std::map<std::string, bool>& Project::localAssetsExpandedDirectories() { return d->localAssetsExpandedDirectories; }

// Marks the project changed on the call itself, even if the caller only reads. Overloads go by the
// constness of the project, so a reader holding a non-const one should call
// externalAssetsFilePathsConst().
std::deque<std::shared_ptr<AssetsDirectory>>& Project::externalAssetsFilePaths() {
    d->changedSinceSave = true;
    return d->externalAssetsFilePaths;
}
const std::deque<std::shared_ptr<AssetsDirectory>>& Project::externalAssetsFilePaths() const {
    return d->externalAssetsFilePaths;
}
const std::deque<std::shared_ptr<AssetsDirectory>>& Project::externalAssetsFilePathsConst() const {
    return d->externalAssetsFilePaths;
}

// Settings and defaults.

std::shared_ptr<ProjectSettings> Project::settings() const { return d->settings; }
std::shared_ptr<ProjectDefaults> Project::defaults() const { return d->defaults; }

// Notes, preview and naming.

ProjectNotesType Project::projectNotesType() const { return d->projectNotesType; }
void Project::setProjectNotesType(ProjectNotesType type) {
    d->projectNotesType = type;
    d->changedSinceSave = true;
}
const std::string& Project::projectNotes() const { return d->projectNotes; }
// The caller may write through the reference at any later time, so the flag is set up front.
// Writes made through a kept reference after the flag is cleared do not set it again.
std::string& Project::projectNotes() {
    d->changedSinceSave = true;
    return d->projectNotes;
}
ProjectPreviewUnit Project::previewUnits() const { return d->previewUnits; }
void Project::setPreviewUnits(ProjectPreviewUnit units) {
    d->previewUnits = units;
    d->changedSinceSave = true;
}
float Project::previewSize() const { return d->previewSize; }
void Project::setPreviewSize(const float& size) {
    d->previewSize = size;
    d->changedSinceSave = true;
}
const std::string& Project::namingScheme() const { return d->namingScheme; }
void Project::setNamingScheme(const std::string& scheme) {
    d->namingScheme = scheme;
    d->changedSinceSave = true;
}
int Project::numSchemeStart() const { return d->numSchemeStart; }
void Project::setNumSchemeStart(int start) {
    d->numSchemeStart = start;
    d->changedSinceSave = true;
}
int Project::numSchemeIncreament() const { return d->numSchemeIncreament; }
// Stored without a range check, like the other naming values; the flag is set even when the value
// is the same.
void Project::setNumSchemeIncreament(int step) {
    d->numSchemeIncreament = step;
    d->changedSinceSave = true;
}
bool Project::numSchemeInbetweenIncreament() const { return d->numSchemeInbetweenIncreament; }
void Project::setNumSchemeInbetweenIncreament(bool dynamic) {
    d->numSchemeInbetweenIncreament = dynamic;
    d->changedSinceSave = true;
}
int Project::numSchemePadding() const { return d->numSchemePadding; }
void Project::setNumSchemePadding(int digits) {
    d->numSchemePadding = digits;
    d->changedSinceSave = true;
}
int Project::defaultCanvasWidth() const { return d->defaultCanvasWidth; }
void Project::setDefaultCanvasWidth(int width) {
    d->defaultCanvasWidth = width;
    d->changedSinceSave = true;
}
int Project::defaultCanvasheight() const { return d->defaultCanvasheight; }
void Project::setDefaultCanvasheight(int height) {
    d->defaultCanvasheight = height;
    d->changedSinceSave = true;
}
bool Project::panelLookupByNameFirst() const { return d->panelLookupByNameFirst; }

// Working layers.

std::shared_ptr<Layer>& Project::getDrawOverlayLayer(const std::string& panelUuid, bool create) {
    // The entry is made even when create is false, so the caller gets a slot it can fill itself;
    // it may be empty and must be tested.
    std::shared_ptr<Layer>& slot = d->drawOverlayLayers[panelUuid];
    if (create && !slot) slot = std::make_shared<Layer>("Draw Overlay", LayerType::Bitmap);
    return slot;
}

// Adds no entry, unlike the overload above, and returns the shared empty layer for an unknown
// panel.
const std::shared_ptr<Layer>& Project::getDrawOverlayLayer(const std::string& panelUuid) const {
    auto it = d->drawOverlayLayers.find(panelUuid);
    return it == d->drawOverlayLayers.end() ? emptyLayer() : it->second;
}

// The flag is ignored: a panel without an entry gets an empty map either way.
std::map<std::string, std::shared_ptr<Layer>>& Project::getTempReplaceLayers(const std::string& panelUuid, bool) {
    return d->tempReplaceLayers[panelUuid];
}

const std::map<std::string, std::shared_ptr<Layer>>& Project::getTempReplaceLayers(const std::string& panelUuid) const {
    auto it = d->tempReplaceLayers.find(panelUuid);
    return it == d->tempReplaceLayers.end() ? emptyLayerMap() : it->second;
}

std::shared_ptr<Layer> Project::getTempReplaceLayer(const std::string& panelUuid, const std::string& layerUuid,
                                                    bool create) {
    std::map<std::string, std::shared_ptr<Layer>>& layers = getTempReplaceLayers(panelUuid, create);
    auto it = layers.find(layerUuid);
    // An entry holding an empty pointer counts as missing, so it can be filled below.
    if (it != layers.end() && it->second) return it->second;
    if (!create) return {};
    std::shared_ptr<Panel> p = panel(panelUuid);
    // Never loads the canvas for this.
    if (!p || !p->canvasLoaded()) return {};
    const Canvas* canvas = p->canvas();
    if (!canvas) return {};
    const int idx = canvas->getLayerIdx(layerUuid);
    // The lookup reports an unknown layer by an index out of range, so both ends are tested before
    // the index is used.
    if (idx < 0 || idx >= canvas->layerCount()) return {};
    std::shared_ptr<Layer> source = canvas->getLayer(idx);
    if (!source) return {};
    auto copy = std::make_shared<Layer>(*source, true, false);
    // Stored under the source layer's uuid, so later calls return this same copy and edits to it
    // add up. Assignment also replaces an entry that was present but empty.
    layers[layerUuid] = copy;
    return copy;
}

std::shared_ptr<Layer> Project::getTempReplaceLayer(const std::string& panelUuid, const std::string& layerUuid) const {
    const auto& layers = getTempReplaceLayers(panelUuid);
    auto it = layers.find(layerUuid);
    return it == layers.end() ? std::shared_ptr<Layer>() : it->second;
}

// References from getTempReplaceLayers() dangle after this, while layers still held by shared
// pointer live on. The draw overlays are not touched.
void Project::clearAllTempReplaceLayers() { d->tempReplaceLayers.clear(); }

// Stage-model cache.

std::shared_ptr<StageModelCache> Project::stageModelCache() const { return d->stageModelCache; }
// The map is handed out without locking: hold cachedStageModelsMutex() for as long as the
// reference is in use, not just for this call.
Project::CachedStageModels& Project::cachedStageModels() { return d->stageModelCache->models(); }
std::mutex& Project::cachedStageModelsMutex() { return d->stageModelCache->mutex(); }
