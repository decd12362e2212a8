// The project's tracks, clips, clip media and waste bin.
#include "Clip.h"
#include "ClipDataBase.h"
#include "PanelWasteBin.h"
#include "Project.h"
#include "ProjectData.h"
#include "Track.h"
#include <algorithm>

std::shared_ptr<PanelWasteBin> Project::panelWasteBin() { return d->panelWasteBin; }
const std::shared_ptr<PanelWasteBin>& Project::panelWasteBin() const { return d->panelWasteBin; }

// Tracks.

const std::deque<std::shared_ptr<Track>>& Project::tracks() const { return d->tracks; }

// Walks the tracks in order and returns the first match. Null entries are skipped, as the list may
// hold them; an unknown uuid gives a null pointer.
std::shared_ptr<Track> Project::track(const std::string& uuid) const {
    for (const std::shared_ptr<Track>& t : d->tracks)
        if (t && t->uuid() == uuid) return t;
    return {};
}

// Tracks and clips are stored in the project file: adding and removing them
// are edits the user expects saved.
// Tracks and clips mark the project that holds them; once out of it they
// point at no project, so that none that outlive it can reach a dead one.
void Project::addTrack(std::shared_ptr<Track>& track, int index) {
    d->changedSinceSave = true;
    if (track) track->setProject(this);
    // An index from 0 to size - 1 inserts before that track; any other value appends. With 3
    // tracks, index 1 makes the new track second, while 3 or -1 puts it last. The test for a
    // negative index comes first because the cast to size_t would turn -1 into a huge number.
    if (index >= 0 && size_t(index) < d->tracks.size())
        d->tracks.insert(d->tracks.begin() + index, track);
    else
        d->tracks.push_back(track);
}

bool Project::removeTrack(const std::string& uuid) {
    auto it = std::find_if(d->tracks.begin(), d->tracks.end(),
                           [&](const std::shared_ptr<Track>& t) { return t && t->uuid() == uuid; });
    // An unknown uuid leaves the changed flag alone.
    if (it == d->tracks.end()) return false;
    // The back pointer is cleared before the erase, while the iterator still reaches the track. A
    // track that has since been given to another project keeps its new owner.
    if ((*it)->project() == this) (*it)->setProject(nullptr);
    d->tracks.erase(it);
    d->changedSinceSave = true;
    return true;
}

// Clips.

const std::map<std::string, std::shared_ptr<Clip>>& Project::clips() const { return d->clips; }

std::shared_ptr<Clip> Project::clip(const std::string& uuid) const {
    // Uses find rather than operator[], which would add an empty entry for each unknown uuid.
    auto it = d->clips.find(uuid);
    return it == d->clips.end() ? std::shared_ptr<Clip>() : it->second;
}

void Project::addClip(std::shared_ptr<Clip>& clip) {
    if (!clip) return;
    std::shared_ptr<Clip>& slot = d->clips[clip->uuid()];
    // A different clip stored under the same uuid is about to be replaced, so it is released from
    // this project first. Adding the same clip again skips this step.
    if (slot && slot != clip && slot->project() == this) slot->setProject(nullptr);
    slot = clip;
    clip->setProject(this);
    d->changedSinceSave = true;
}

void Project::removeClip(const std::string& uuid) {
    auto it = d->clips.find(uuid);
    if (it == d->clips.end()) return;
    // Removes the clip from the map alone. The tracks keep their own lists of clip uuids, so a
    // track can go on naming a clip that clip() no longer finds.
    if (it->second && it->second->project() == this) it->second->setProject(nullptr);
    d->clips.erase(it);
    d->changedSinceSave = true;
}

void Project::allClipsUuids(std::set<std::string>& uuids) const {
    // The set form merges the tracks: a uuid listed on two tracks appears once, and the result is
    // in uuid order.
    for (const std::shared_ptr<Track>& t : d->tracks)
        if (t) uuids.insert(t->clips().begin(), t->clips().end());
}

void Project::allClipsUuids(std::vector<std::string>& uuids) const {
    // The vector form appends in track order and keeps duplicates, after whatever the caller's
    // vector already holds.
    for (const std::shared_ptr<Track>& t : d->tracks)
        if (t) uuids.insert(uuids.end(), t->clips().begin(), t->clips().end());
}

std::vector<std::string> Project::allClipsUuids() const {
    std::vector<std::string> uuids;
    allClipsUuids(uuids);
    return uuids;
}

void Project::selectedClipsUuids(std::set<std::string>& uuids) const {
    for (const std::shared_ptr<Track>& t : d->tracks)
        if (t) uuids.insert(t->selectedClips().begin(), t->selectedClips().end());
}

void Project::selectedClipsUuids(std::vector<std::string>& uuids) const {
    for (const std::shared_ptr<Track>& t : d->tracks)
        if (t) uuids.insert(uuids.end(), t->selectedClips().begin(), t->selectedClips().end());
}

std::vector<std::string> Project::selectedClipsUuids() const {
    std::vector<std::string> uuids;
    selectedClipsUuids(uuids);
    return uuids;
}

std::vector<std::shared_ptr<Clip>> Project::allClips() const {
    std::vector<std::shared_ptr<Clip>> all;
    // Each uuid on a track gives one entry, so a uuid without a clip in the map gives a null
    // pointer that callers must expect.
    for (const std::string& uuid : allClipsUuids()) all.push_back(clip(uuid));
    return all;
}

std::vector<std::shared_ptr<Clip>> Project::selectedClips() const {
    std::vector<std::shared_ptr<Clip>> selected;
    for (const std::string& uuid : selectedClipsUuids()) selected.push_back(clip(uuid));
    return selected;
}

// Clip media.

const std::map<std::string, std::shared_ptr<ClipDataBase>>& Project::clipDatas() const { return d->clipDatas; }

std::shared_ptr<ClipDataBase> Project::clipData(const std::string& path) const {
    auto it = d->clipDatas.find(path);
    return it == d->clipDatas.end() ? std::shared_ptr<ClipDataBase>() : it->second;
}

void Project::addClipData(std::shared_ptr<ClipDataBase>& data) {
    if (!data) return;
    // Media is keyed by its file path, so adding data for the same path replaces the earlier
    // entry. The changed flag is not touched, because media is not written to the project file.
    d->clipDatas[data->filePath()] = data;
}

void Project::removeClipData(const std::string& path) { d->clipDatas.erase(path); }

void Project::cleanupUnusedClipData() {
    // Collects the full path of every clip in the map, whether or not a track uses that clip.
    // Paths are matched as plain strings against the media keys.
    std::set<std::string> used;
    for (const auto& entry : d->clips)
        if (entry.second) used.insert(entry.second->fullFilepath());
    // Drops the project's hold on unused media but leaves the key in place with a null pointer.
    // Code that walks clipDatas() must therefore check its entries, while clipData() gives null
    // just as for an unknown path.
    for (auto& entry : d->clipDatas)
        if (!used.count(entry.first)) entry.second.reset();
}
