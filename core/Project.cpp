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
unsigned int Project::headerVersion = 1;

namespace {

// Folder names of the project file are names inside the project folder:
// nothing that climbs out of it or points elsewhere.
bool isPlainFolderName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\:") == std::string::npos && name.find('\0') == std::string::npos;
}

const std::shared_ptr<Layer>& emptyLayer() {
    static const std::shared_ptr<Layer> none;
    return none;
}

const std::map<std::string, std::shared_ptr<Layer>>& emptyLayerMap() {
    static const std::map<std::string, std::shared_ptr<Layer>> none;
    return none;
}

} // namespace

Project::Project(int width, int height) : m(new ProjectData) {
    Guid::create(m->uuid, true);
    m->defaultCanvasWidth = width;
    m->defaultCanvasheight = height;
    m->settings = std::make_shared<ProjectSettings>(this);
    m->defaults = std::make_shared<ProjectDefaults>(this);
    m->defaults->setMeterScale();
    m->panelWasteBin = std::make_shared<PanelWasteBin>();
    m->tracks.push_back(std::make_shared<Track>("Audio Track 1"));
    m->tracks.back()->setProject(this);
}

// The copy shares panels, tracks, clips, layers and models with the source
// (shared tracks and clips go on marking the source), but gets settings and
// defaults of its own: both hold a pointer back to
// their project, and shared ones would point at whichever project was
// copied last, dangling once it is gone.
Project::Project(const Project& other) : m(new ProjectData(*other.m)) {
    m->settings = other.m->settings ? std::make_shared<ProjectSettings>(*other.m->settings, this)
                                    : std::make_shared<ProjectSettings>(this);
    m->defaults = other.m->defaults ? std::make_shared<ProjectDefaults>(*other.m->defaults)
                                    : std::make_shared<ProjectDefaults>(this);
    m->defaults->setProject(this);
}

Project::~Project() {
    // Whoever still holds the settings or defaults must not reach a dead
    // project through them.
    if (m->settings && m->settings->project() == this) m->settings->setProject(nullptr);
    if (m->defaults && m->defaults->project() == this) m->defaults->setProject(nullptr);
    for (const std::shared_ptr<Track>& track : m->tracks)
        if (track && track->project() == this) track->setProject(nullptr);
    for (const auto& entry : m->clips)
        if (entry.second && entry.second->project() == this) entry.second->setProject(nullptr);
    delete m;
}

const std::string& Project::uuid() const { return m->uuid; }

uint64_t Project::memSize() const {
    uint64_t size = sizeof(Project) + sizeof(ProjectData);
    for (const std::string* s : {&m->currentFilePath, &m->panelFilePath, &m->primitiveAssetsFilePath,
                                 &m->localAssetsFilePath, &m->currentPanelUuid, &m->wasteBinFilePath})
        size += s->size();
    for (const std::map<std::string, bool>* map :
         {&m->primitiveAssetsExpandedDirectories, &m->localAssetsExpandedDirectories, &m->selectedPanelUuids})
        for (const auto& entry : *map) size += entry.first.size() + 1;
    for (const std::shared_ptr<AssetsDirectory>& folder : m->externalAssetsFilePaths)
        if (folder) size += folder->memSize();
    for (const std::shared_ptr<Panel>& panel : m->panels)
        if (panel) size += panel->memSize();
    return size;
}

// Change flag.

bool Project::changedSinceSave() const { return m->changedSinceSave; }
void Project::setChangedSinceSave(bool changed) { m->changedSinceSave = changed; }

// Panels.

std::deque<std::shared_ptr<Panel>>& Project::panels() { return m->panels; }
const std::deque<std::shared_ptr<Panel>>& Project::panels() const { return m->panels; }
uint64_t Project::panelCount() const { return m->panels.size(); }

std::shared_ptr<Panel> Project::panel(uint64_t index) const {
    return index < m->panels.size() ? m->panels[size_t(index)] : std::shared_ptr<Panel>();
}

std::shared_ptr<Panel> Project::panel(const std::string& uuid) const {
    for (const std::shared_ptr<Panel>& p : m->panels)
        if (p && p->uuid() == uuid) return p;
    return {};
}

std::shared_ptr<Panel> Project::panelName(const std::string& name) const {
    for (const std::shared_ptr<Panel>& p : m->panels)
        if (p && p->name() == name) return p;
    return {};
}

int Project::panelIdx(const std::string& uuid) const {
    for (size_t i = 0; i < m->panels.size(); ++i)
        if (m->panels[i] && m->panels[i]->uuid() == uuid) return int(i);
    return -1;
}

int Project::panelNameIdx(const std::string& name) const {
    for (size_t i = 0; i < m->panels.size(); ++i)
        if (m->panels[i] && m->panels[i]->name() == name) return int(i);
    return -1;
}

std::vector<std::shared_ptr<Panel>> Project::allPanels() const {
    std::vector<std::shared_ptr<Panel>> all;
    all.reserve(m->panels.size());
    for (const std::shared_ptr<Panel>& p : m->panels)
        if (p) all.push_back(p);
    return all;
}

std::vector<std::string> Project::allPanelsUuids() const {
    std::vector<std::string> uuids;
    allPanelsUuids(uuids);
    return uuids;
}

void Project::allPanelsUuids(std::vector<std::string>& uuids) const {
    uuids.reserve(uuids.size() + m->panels.size());
    for (const std::shared_ptr<Panel>& p : m->panels)
        if (p) uuids.push_back(p->uuid());
}

void Project::allPanelsUuids(std::map<std::string, bool>& uuids) const {
    for (const std::shared_ptr<Panel>& p : m->panels)
        if (p) uuids[p->uuid()] = true;
}

void Project::panelPushBack(std::shared_ptr<Panel>& panel) {
    m->changedSinceSave = true;
    if (panel) {
        m->currentPanelUuid = panel->uuid();
        m->selectedPanelUuids.clear();
        m->selectedPanelUuids[panel->uuid()] = true;
    }
    m->panels.push_back(panel);
}

void Project::panelPushFront(std::shared_ptr<Panel>& panel) {
    m->changedSinceSave = true;
    if (panel) {
        m->currentPanelUuid = panel->uuid();
        m->selectedPanelUuids.clear();
        m->selectedPanelUuids[panel->uuid()] = true;
    }
    m->panels.push_front(panel);
}

// Current panel and selection.

const std::string& Project::currentPanelUuid() const { return m->currentPanelUuid; }

std::shared_ptr<Panel> Project::currentPanel() const { return panel(m->currentPanelUuid); }

void Project::setCurrentPanelUuid(const std::string& uuid, bool movePlayback, bool clearSelection) {
    if (movePlayback && m->settings) {
        ProjectSettings& s = *m->settings;
        if (s.playbackType() == ProjectPlaybackType::Fixed) {
            const int idx = panelIdx(uuid);
            const int position = idx < 0 ? int(m->panels.size()) : idx;
            // The interval comes from the file: keep the frame in range.
            const int64_t frame = int64_t(position) * s.fixedPlaybackFrameInterval();
            s.setCurrentFrame(int(std::clamp<int64_t>(frame, INT32_MIN, INT32_MAX)));
        } else if (s.playbackType() == ProjectPlaybackType::Custom) {
            const auto& order = s.timingPanelOrderMap();
            const auto& ends = s.timingPanelDurationsList();
            auto it = order.find(uuid);
            if (it != order.end()) {
                const uint64_t k = it->second;
                // The table may be stale; a start outside it stays unknown.
                if (k == 0)
                    s.setCurrentFrame(0);
                else if (k - 1 < ends.size())
                    s.setCurrentFrame(ends[size_t(k - 1)]);
            }
        }
    }
    m->currentPanelUuid = uuid;
    if (clearSelection) m->selectedPanelUuids.clear();
    m->selectedPanelUuids[uuid] = true;
    m->changedSinceSave = true;
}

void Project::selectedPanels(std::vector<std::shared_ptr<Panel>>& panels) const {
    panels.reserve(panels.size() + m->selectedPanelUuids.size());
    for (const std::shared_ptr<Panel>& p : m->panels) {
        if (!p) continue;
        auto it = m->selectedPanelUuids.find(p->uuid());
        if (it != m->selectedPanelUuids.end() && it->second) panels.push_back(p);
    }
}

void Project::selectedPanels(std::vector<std::string>& uuids) const {
    uuids.reserve(uuids.size() + m->selectedPanelUuids.size());
    for (const std::shared_ptr<Panel>& p : m->panels) {
        if (!p) continue;
        auto it = m->selectedPanelUuids.find(p->uuid());
        if (it != m->selectedPanelUuids.end() && it->second) uuids.push_back(p->uuid());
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

const std::map<std::string, bool>& Project::selectedPanelUuids() const { return m->selectedPanelUuids; }

std::map<std::string, bool>& Project::currentSelectedPanelsUuids() { return m->selectedPanelUuids; }

// Paths and folders.

const std::string& Project::currentFilePath() const { return m->currentFilePath; }
void Project::setCurrentFilePath(const std::string& path) { m->currentFilePath = path; }
const std::string& Project::panelFilePath() const { return m->panelFilePath; }

bool Project::setPanelFilePath(const std::string& name) {
    if (!isPlainFolderName(name)) return false;
    m->panelFilePath = name;
    m->changedSinceSave = true;
    return true;
}

const std::string& Project::defaultPanelFilePath() const { return m->defaultPanelFilePath; }
const std::string& Project::localAssetsFilePath() const { return m->localAssetsFilePath; }

bool Project::setLocalAssetsFilePath(const std::string& name) {
    if (!isPlainFolderName(name)) return false;
    m->localAssetsFilePath = name;
    m->changedSinceSave = true;
    return true;
}

const std::string& Project::primitiveAssetsFilePath() const { return m->primitiveAssetsFilePath; }
const std::string& Project::wasteBinFilePath() const { return m->wasteBinFilePath; }

bool Project::setWasteBinFilePath(const std::string& name) {
    if (!isPlainFolderName(name)) return false;
    m->wasteBinFilePath = name;
    return true;
}

std::string Project::panelFolderPath() const {
    const size_t cut = m->currentFilePath.find_last_of("/\\");
    // A project file without a folder lies in the working folder; its
    // panel folder is relative, never one at the file-system root.
    if (cut == std::string::npos) return m->panelFilePath;
    return m->currentFilePath.substr(0, cut + 1) + "/" + m->panelFilePath;
}

std::string Project::wasteBinFolderPath() const { return panelFolderPath() + "/" + m->wasteBinFilePath; }

std::map<std::string, bool>& Project::primitiveAssetsExpandedDirectories() {
    return m->primitiveAssetsExpandedDirectories;
}
std::map<std::string, bool>& Project::localAssetsExpandedDirectories() { return m->localAssetsExpandedDirectories; }

std::deque<std::shared_ptr<AssetsDirectory>>& Project::externalAssetsFilePaths() {
    m->changedSinceSave = true;
    return m->externalAssetsFilePaths;
}
const std::deque<std::shared_ptr<AssetsDirectory>>& Project::externalAssetsFilePaths() const {
    return m->externalAssetsFilePaths;
}
const std::deque<std::shared_ptr<AssetsDirectory>>& Project::externalAssetsFilePathsConst() const {
    return m->externalAssetsFilePaths;
}

// Settings and defaults.

std::shared_ptr<ProjectSettings> Project::settings() const { return m->settings; }
std::shared_ptr<ProjectDefaults> Project::defaults() const { return m->defaults; }

// Notes, preview and naming.

ProjectNotesType Project::projectNotesType() const { return m->projectNotesType; }
void Project::setProjectNotesType(ProjectNotesType type) {
    m->projectNotesType = type;
    m->changedSinceSave = true;
}
const std::string& Project::projectNotes() const { return m->projectNotes; }
std::string& Project::projectNotes() {
    m->changedSinceSave = true;
    return m->projectNotes;
}
ProjectPreviewUnit Project::previewUnits() const { return m->previewUnits; }
void Project::setPreviewUnits(ProjectPreviewUnit units) {
    m->previewUnits = units;
    m->changedSinceSave = true;
}
float Project::previewSize() const { return m->previewSize; }
void Project::setPreviewSize(const float& size) {
    m->previewSize = size;
    m->changedSinceSave = true;
}
const std::string& Project::namingScheme() const { return m->namingScheme; }
void Project::setNamingScheme(const std::string& scheme) {
    m->namingScheme = scheme;
    m->changedSinceSave = true;
}
int Project::numSchemeStart() const { return m->numSchemeStart; }
void Project::setNumSchemeStart(int start) {
    m->numSchemeStart = start;
    m->changedSinceSave = true;
}
int Project::numSchemeIncreament() const { return m->numSchemeIncreament; }
void Project::setNumSchemeIncreament(int step) {
    m->numSchemeIncreament = step;
    m->changedSinceSave = true;
}
bool Project::numSchemeInbetweenIncreament() const { return m->numSchemeInbetweenIncreament; }
void Project::setNumSchemeInbetweenIncreament(bool dynamic) {
    m->numSchemeInbetweenIncreament = dynamic;
    m->changedSinceSave = true;
}
int Project::numSchemePadding() const { return m->numSchemePadding; }
void Project::setNumSchemePadding(int digits) {
    m->numSchemePadding = digits;
    m->changedSinceSave = true;
}
int Project::defaultCanvasWidth() const { return m->defaultCanvasWidth; }
void Project::setDefaultCanvasWidth(int width) {
    m->defaultCanvasWidth = width;
    m->changedSinceSave = true;
}
int Project::defaultCanvasheight() const { return m->defaultCanvasheight; }
void Project::setDefaultCanvasheight(int height) {
    m->defaultCanvasheight = height;
    m->changedSinceSave = true;
}
bool Project::panelLookupByNameFirst() const { return m->panelLookupByNameFirst; }

// Working layers.

std::shared_ptr<Layer>& Project::getDrawOverlayLayer(const std::string& panelUuid, bool create) {
    std::shared_ptr<Layer>& slot = m->drawOverlayLayers[panelUuid];
    if (create && !slot) slot = std::make_shared<Layer>("Draw Overlay", LayerType::Bitmap);
    return slot;
}

const std::shared_ptr<Layer>& Project::getDrawOverlayLayer(const std::string& panelUuid) const {
    auto it = m->drawOverlayLayers.find(panelUuid);
    return it == m->drawOverlayLayers.end() ? emptyLayer() : it->second;
}

std::map<std::string, std::shared_ptr<Layer>>& Project::getTempReplaceLayers(const std::string& panelUuid, bool) {
    return m->tempReplaceLayers[panelUuid];
}

const std::map<std::string, std::shared_ptr<Layer>>& Project::getTempReplaceLayers(const std::string& panelUuid) const {
    auto it = m->tempReplaceLayers.find(panelUuid);
    return it == m->tempReplaceLayers.end() ? emptyLayerMap() : it->second;
}

std::shared_ptr<Layer> Project::getTempReplaceLayer(const std::string& panelUuid, const std::string& layerUuid,
                                                    bool create) {
    std::map<std::string, std::shared_ptr<Layer>>& layers = getTempReplaceLayers(panelUuid, create);
    auto it = layers.find(layerUuid);
    if (it != layers.end() && it->second) return it->second;
    if (!create) return {};
    std::shared_ptr<Panel> p = panel(panelUuid);
    // Never loads the canvas for this.
    if (!p || !p->canvasLoaded()) return {};
    const Canvas* canvas = p->canvas();
    if (!canvas) return {};
    const int idx = canvas->getLayerIdx(layerUuid);
    if (idx < 0 || idx >= canvas->layerCount()) return {};
    std::shared_ptr<Layer> source = canvas->getLayer(idx);
    if (!source) return {};
    auto copy = std::make_shared<Layer>(*source, false, false);
    layers[layerUuid] = copy;
    return copy;
}

std::shared_ptr<Layer> Project::getTempReplaceLayer(const std::string& panelUuid, const std::string& layerUuid) const {
    const auto& layers = getTempReplaceLayers(panelUuid);
    auto it = layers.find(layerUuid);
    return it == layers.end() ? std::shared_ptr<Layer>() : it->second;
}

void Project::clearAllTempReplaceLayers() { m->tempReplaceLayers.clear(); }

// Stage-model cache.

Project::CachedStageModels& Project::cachedStageModels() { return m->cachedStageModels; }
std::mutex& Project::cachedStageModelsMutex() { return m_cachedStageModelsMutex; }
