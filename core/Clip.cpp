#include "Clip.h"
#include "Guid.h"
#include "Project.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"

const unsigned int Clip::fileVersion = 2;

Clip::Clip() : Clip(std::string(), std::string()) {}

Clip::Clip(const std::string& referenceLibraryUuid, const std::string& referenceFilename)
    : m_referenceLibraryUuid(referenceLibraryUuid), m_referenceFilename(referenceFilename),
      m_label(fileNamePart(referenceFilename)) {
    Guid::create(m_uuid, false);
}

Clip::Clip(const Clip& other, bool keepUuid) {
    *this = other;
    if (!keepUuid) Guid::create(m_uuid, false);
}

Clip& Clip::operator=(const Clip& other) = default;

Clip::~Clip() = default;

std::string Clip::fileNamePart(const std::string& path) {
    size_t cut = path.find_last_of("/\\");
    if (cut == std::string::npos) cut = path.find_last_of(':');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Only a real change marks the project: the program sets values such as
// the media's duration again whenever the media loads.
template <class M, class T>
void Clip::store(M& member, const T& value) {
    if (member == value) return;
    member = value;
    if (m_project) m_project->setChangedSinceSave(true);
}

void Clip::setUuid(const std::string& uuid) { store(m_uuid, uuid); }
void Clip::setReferenceLibraryUuid(const std::string& uuid) { store(m_referenceLibraryUuid, uuid); }
void Clip::setReferenceFilename(const std::string& name) { store(m_referenceFilename, name); }
void Clip::setEnabled(bool enabled) { store(m_enabled, enabled); }
void Clip::setVolume(const float& volume) { store(m_volume, volume); }
void Clip::setLabel(const std::string& label) { store(m_label, label); }
void Clip::setClipIn(const int64_t& time) { store(m_clipIn, time); }
void Clip::setTimelineIn(const int64_t& time) { store(m_timelineIn, time); }
void Clip::setTimelineOut(const int64_t& time) { store(m_timelineOut, time); }
void Clip::setDuration(const int64_t& time) { store(m_duration, time); }

// Resolving the media path is not an edit: the label it may fill in is the
// one the clip would have been given anyway.
void Clip::setFullFilepath(const std::string& path) {
    m_fullFilepath = path;
    if (m_label.empty()) m_label = fileNamePart(path);
}

bool Clip::streamOut(G3D::BinaryOutput& out, std::string&) const {
    out.writeUInt32(fileVersion);
    out.writeString(m_uuid);
    out.writeString(m_referenceLibraryUuid);
    out.writeString(m_referenceFilename);
    out.writeBool8(m_enabled);
    out.writeFloat32(m_volume);
    out.writeString(m_label);
    out.writeBool8(m_stereo);
    out.writeInt64(m_clipIn);
    out.writeInt64(m_timelineIn);
    out.writeInt64(m_timelineOut);
    out.writeInt64(m_duration);
    return true;
}

bool Clip::streamIn(G3D::BinaryInput& in, std::string&) {
    const int version = in.readInt32();
    m_uuid = in.readString();
    m_referenceLibraryUuid = in.readString();
    m_referenceFilename = in.readString();
    m_enabled = in.readBool8();
    m_volume = in.readFloat32();
    if (version >= 2) {
        m_label = in.readString();
        m_stereo = in.readBool8();
    }
    m_clipIn = in.readInt64();
    m_timelineIn = in.readInt64();
    m_timelineOut = in.readInt64();
    if (version >= 2) m_duration = in.readInt64();
    return true;
}
