#pragma once
#include "QuillCoreExport.h"
#include "RelaxedAtomic.h"
#include <deque>
#include <string>

namespace G3D {
class BinaryInput;
class BinaryOutput;
} // namespace G3D
class Project;

// One audio row of the timeline: the uuids of its clips, kept in order of
// their start by updateClipOrder.
class QUILLCORE_API Track {
public:
    static const unsigned int fileVersion;

    explicit Track(const std::string& label);
    Track(const Track&) = default;
    Track& operator=(const Track&) = default;
    virtual ~Track();

    const std::string& uuid() const { return m_uuid; }
    const std::string& label() const { return m_label; }
    void setLabel(const std::string& label);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool locked() const { return m_locked; }
    void setLocked(bool locked);
    float volume() const { return m_volume; }
    void setVolume(const float& volume);

    const std::deque<std::string>& clips() const { return m_clips; }
    void addClip(const std::string& uuid);
    // The first entry only.
    void removeClip(const std::string& uuid);
    const std::deque<std::string>& selectedClips() const { return m_selectedClips; }
    void addSelectedClip(const std::string& uuid);
    void removeSelectedClip(const std::string& uuid);
    void clearSelection();

    // Sorts the clips by their start on the timeline (clips starting
    // together keep their order) and drops uuids the project has no clip for.
    void updateClipOrder(Project* project);

    // Only the first selected clip is stored.
    bool streamOut(G3D::BinaryOutput& out, std::string& error) const;
    bool streamIn(G3D::BinaryInput& in, std::string& error);

    // The project that edits of the track mark changed; none by default.
    Project* project() const { return m_project; }
    void setProject(Project* project) { m_project = project; }

private:
    void markChanged();

    std::string m_uuid;
    std::string m_label;
    // Read by the audio callback while playing.
    RelaxedAtomic<bool> m_enabled{true};
    bool m_locked = false;
    RelaxedAtomic<float> m_volume{1.0f};
    std::deque<std::string> m_clips;
    std::deque<std::string> m_selectedClips;
    Project* m_project = nullptr;
};
