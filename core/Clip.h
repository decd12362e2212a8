#pragma once
#include "QuillCoreExport.h"
#include "RelaxedAtomic.h"
#include <cstdint>
#include <string>

namespace G3D {
class BinaryInput;
class BinaryOutput;
} // namespace G3D
class Project;

// One placed piece of audio on the timeline: which media it plays, from
// where in the media, where it sits and how loud. Times are microseconds.
class QUILLCORE_API Clip {
public:
    static const unsigned int fileVersion;

    Clip();
    // Labelled with the file-name part of referenceFilename.
    Clip(const std::string& referenceLibraryUuid, const std::string& referenceFilename);
    // A new uuid unless keepUuid.
    Clip(const Clip& other, bool keepUuid = false);
    // Copies the uuid too.
    Clip& operator=(const Clip& other);
    virtual ~Clip();

    const std::string& uuid() const { return m_uuid; }
    void setUuid(const std::string& uuid);
    const std::string& referenceLibraryUuid() const { return m_referenceLibraryUuid; }
    void setReferenceLibraryUuid(const std::string& uuid);
    const std::string& referenceFilename() const { return m_referenceFilename; }
    void setReferenceFilename(const std::string& name);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    float volume() const { return m_volume; }
    void setVolume(const float& volume);
    const std::string& label() const { return m_label; }
    void setLabel(const std::string& label);
    bool stereo() const { return m_stereo; }
    int64_t clipIn() const { return m_clipIn; }
    void setClipIn(const int64_t& time);
    int64_t timelineIn() const { return m_timelineIn; }
    void setTimelineIn(const int64_t& time);
    int64_t timelineOut() const { return m_timelineOut; }
    void setTimelineOut(const int64_t& time);
    int64_t duration() const { return m_duration; }
    void setDuration(const int64_t& time);
    // The resolved media path, not stored. Labels a clip that has no label.
    const std::string& fullFilepath() const { return m_fullFilepath; }
    void setFullFilepath(const std::string& path);

    bool streamOut(G3D::BinaryOutput& out, std::string& error) const;
    bool streamIn(G3D::BinaryInput& in, std::string& error);

    // The text after the last "/" or "\", else after the last ":", else all.
    static std::string fileNamePart(const std::string& path);

    // The project that edits of the clip mark changed; none by default.
    Project* project() const { return m_project; }
    void setProject(Project* project) { m_project = project; }

private:
    template <class M, class T>
    void store(M& member, const T& value);

    std::string m_uuid;
    std::string m_referenceLibraryUuid;
    std::string m_referenceFilename;
    // Read by the audio callback while playing.
    RelaxedAtomic<bool> m_enabled{true};
    RelaxedAtomic<float> m_volume{1.0f};
    std::string m_label;
    bool m_stereo = true;
    int64_t m_clipIn = 0;
    int64_t m_timelineIn = 0;
    int64_t m_timelineOut = 0;
    int64_t m_duration = 0;
    std::string m_fullFilepath;
    Project* m_project = nullptr;
};
