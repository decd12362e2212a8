#include "Track.h"
#include "Clip.h"
#include "Guid.h"
#include "Project.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include <algorithm>
#include <map>

const unsigned int Track::fileVersion = 2;

Track::Track(const std::string& label) : m_label(label) { Guid::create(m_uuid, false); }

Track::~Track() = default;

void Track::markChanged() {
    if (m_project) m_project->setChangedSinceSave(true);
}

void Track::setLabel(const std::string& label) {
    if (label == m_label) return;
    m_label = label;
    markChanged();
}

void Track::setEnabled(bool enabled) {
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    markChanged();
}

void Track::setLocked(bool locked) {
    if (locked == m_locked) return;
    m_locked = locked;
    markChanged();
}

void Track::setVolume(const float& volume) {
    if (volume == m_volume) return;
    m_volume = volume;
    markChanged();
}

void Track::addClip(const std::string& uuid) {
    m_clips.push_back(uuid);
    markChanged();
}

void Track::removeClip(const std::string& uuid) {
    auto it = std::find(m_clips.begin(), m_clips.end(), uuid);
    if (it == m_clips.end()) return;
    m_clips.erase(it);
    markChanged();
}

// The selection is a view state: changing it leaves the project unchanged.
void Track::addSelectedClip(const std::string& uuid) { m_selectedClips.push_back(uuid); }

void Track::removeSelectedClip(const std::string& uuid) {
    auto it = std::find(m_selectedClips.begin(), m_selectedClips.end(), uuid);
    if (it != m_selectedClips.end()) m_selectedClips.erase(it);
}

void Track::clearSelection() { m_selectedClips.clear(); }

// Reordering follows the clips' own times, which are saved already, so it
// does not mark the project.
void Track::updateClipOrder(Project* project) {
    if (!project) return;
    // A multimap puts equal keys after the ones already there.
    std::multimap<int64_t, std::string> byStart;
    for (const std::string& uuid : m_clips)
        if (std::shared_ptr<Clip> clip = project->clip(uuid)) byStart.emplace(clip->timelineIn(), uuid);
    m_clips.clear();
    for (const auto& entry : byStart) m_clips.push_back(entry.second);
}

bool Track::streamOut(G3D::BinaryOutput& out, std::string&) const {
    out.writeUInt32(fileVersion);
    out.writeString(m_uuid);
    out.writeString(m_label);
    out.writeBool8(m_enabled);
    out.writeBool8(m_locked);
    out.writeFloat32(m_volume);
    out.writeString(m_selectedClips.empty() ? std::string() : m_selectedClips.front());
    out.writeInt32(int32_t(m_clips.size()));
    for (const std::string& uuid : m_clips) out.writeString(uuid);
    return true;
}

bool Track::streamIn(G3D::BinaryInput& in, std::string&) {
    const int version = in.readInt32();
    m_uuid = in.readString();
    m_label = in.readString();
    m_enabled = in.readBool8();
    if (version >= 2) m_locked = in.readBool8();
    m_volume = in.readFloat32();
    const std::string selected = in.readString();
    if (!selected.empty()) m_selectedClips.assign(1, selected);
    const int32_t count = in.readInt32();
    for (int32_t i = 0; i < count; ++i) m_clips.push_back(in.readString());
    return true;
}
