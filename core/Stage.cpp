#include "Stage.h"
#include "Guid.h"
#include "ProjectDefaults.h"
#include "QuillCoreStreams.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "G3D/Vector2.h"
#include "G3D/Vector3.h"
#include <cmath>
#include <vector>

namespace {

// Record versions of the entry, camera and null records this stage writes;
// older ones are not read until the full entry model exists.
constexpr uint32_t entryRecordVersion = 7;
constexpr uint32_t cameraRecordVersion = 7;
constexpr uint32_t nullRecordVersion = 3;
constexpr uint32_t nullEntryType = 2;

// The fields every stage entry record starts with.
struct EntryRecord {
    std::string label;
    std::string uuid;
    bool visibility = true;
    bool locked = false;
    bool receiveDecal = true;
    G3D::Vector3 scalePivotPoint{0, 0, 0};
    G3D::Vector3 scale{1, 1, 1};
    G3D::Vector3 scalePivotTranslation{0, 0, 0};
    G3D::Vector3 rotationPivotPoint{0, 0, 0};
    int32_t rotationOrder = 0;
    G3D::Vector3 rotation{0, 0, 0};
    G3D::Vector3 rotationPivotTranslation{0, 0, 0};
    G3D::Vector3 translation{0, 0, 0};
    G3D::Vector3 spareColor1{0, 0, 0};
    bool spareFlag = false;
    G3D::Vector3 spareColor2{0, 0, 0};
    std::string parentUuid;
    std::vector<std::string> childUuids;
    bool displayChildren = true;
};

struct CameraRecord {
    EntryRecord entry;
    float displayScale = 1.0f;
    int32_t cameraType = 0; // 0 perspective, 1 orthographic
    int32_t renderMode = 2; // 0 wireframe, 1 fast, 2 best
    float orthographicWidth = 40.0f;
    G3D::Vector3 lookAtPos{0, 0, 0};
    float focalLength = 35.0f;
    G3D::Vector2 aperture{35.991802f, 20.243799f};
    bool light = true;
    float nearClip = 1.0f;
    float farClip = 10000.0f;
};

struct NullRecord {
    EntryRecord entry;
    int32_t nullType = 0;
    float displaySize = 1.0f;
};

void writeVector3(G3D::BinaryOutput& s, const G3D::Vector3& v) {
    s.writeFloat32(v.x);
    s.writeFloat32(v.y);
    s.writeFloat32(v.z);
}

G3D::Vector3 readVector3(G3D::BinaryInput& s) { return s.readVector3(); }

void writeEntry(G3D::BinaryOutput& s, const EntryRecord& e) {
    s.writeUInt32(entryRecordVersion);
    s.writeString(e.label);
    s.writeString(e.uuid);
    s.writeBool8(e.visibility);
    s.writeBool8(e.locked);
    s.writeBool8(e.receiveDecal);
    writeVector3(s, e.scalePivotPoint);
    writeVector3(s, e.scale);
    writeVector3(s, e.scalePivotTranslation);
    writeVector3(s, e.rotationPivotPoint);
    s.writeInt32(e.rotationOrder);
    writeVector3(s, e.rotation);
    writeVector3(s, e.rotationPivotTranslation);
    writeVector3(s, e.translation);
    writeVector3(s, e.spareColor1);
    s.writeBool8(e.spareFlag);
    writeVector3(s, e.spareColor2);
    s.writeString(e.parentUuid);
    s.writeUInt32(uint32_t(e.childUuids.size()));
    for (const std::string& c : e.childUuids) s.writeString(c);
    s.writeBool8(e.displayChildren);
}

void requireVersion(uint32_t version, uint32_t written) {
    if (version < written) throw "Stage record holds an entry of an older version";
}

void readEntry(G3D::BinaryInput& s, EntryRecord& e) {
    requireVersion(s.readUInt32(), entryRecordVersion);
    e.label = s.readString();
    e.uuid = s.readString();
    e.visibility = s.readBool8();
    e.locked = s.readBool8();
    e.receiveDecal = s.readBool8();
    e.scalePivotPoint = readVector3(s);
    e.scale = readVector3(s);
    e.scalePivotTranslation = readVector3(s);
    e.rotationPivotPoint = readVector3(s);
    e.rotationOrder = s.readInt32();
    e.rotation = readVector3(s);
    e.rotationPivotTranslation = readVector3(s);
    e.translation = readVector3(s);
    e.spareColor1 = readVector3(s);
    e.spareFlag = s.readBool8();
    e.spareColor2 = readVector3(s);
    e.parentUuid = s.readString();
    // Each child uuid takes at least its NUL byte, so the count cannot claim
    // more than the data holds.
    const uint32_t n = s.readUInt32();
    if (n > uint64_t(s.remaining())) throw "Read past end of data";
    e.childUuids.clear();
    for (uint32_t i = 0; i < n; ++i) e.childUuids.push_back(s.readString());
    e.displayChildren = s.readBool8();
}

void writeCamera(G3D::BinaryOutput& s, const CameraRecord& c) {
    writeEntry(s, c.entry);
    s.writeUInt32(cameraRecordVersion);
    s.writeFloat32(c.displayScale);
    s.writeInt32(c.cameraType);
    s.writeInt32(c.renderMode);
    s.writeFloat32(c.orthographicWidth);
    writeVector3(s, c.lookAtPos);
    s.writeFloat32(c.focalLength);
    s.writeFloat32(c.aperture.x);
    s.writeFloat32(c.aperture.y);
    s.writeBool8(c.light);
    s.writeFloat32(c.nearClip);
    s.writeFloat32(c.farClip);
}

void readCamera(G3D::BinaryInput& s, CameraRecord& c) {
    readEntry(s, c.entry);
    requireVersion(s.readUInt32(), cameraRecordVersion);
    c.displayScale = s.readFloat32();
    c.cameraType = s.readInt32();
    c.renderMode = s.readInt32();
    c.orthographicWidth = s.readFloat32();
    c.lookAtPos = readVector3(s);
    c.focalLength = s.readFloat32();
    c.aperture.x = s.readFloat32();
    c.aperture.y = s.readFloat32();
    c.light = s.readBool8();
    c.nearClip = s.readFloat32();
    c.farClip = s.readFloat32();
    if (c.cameraType == 1 && c.nearClip == 1.0f) {
        c.nearClip = -100000.0f;
        c.farClip = 100000.0f;
    }
}

std::string newUuid() {
    std::string uuid;
    Guid::create(uuid, true);
    return uuid;
}

} // namespace

struct StageData {
    uint32_t currentStageCamera = 0;
    // Panel, edit, left, top and front camera.
    CameraRecord cameras[5];
    std::string selectedMaterial;
    NullRecord root;
    std::vector<std::string> selection;
};

const uint32_t Stage::fileVersion = 6;

Stage::Stage() : Stage(std::shared_ptr<ProjectDefaults>()) {}

Stage::Stage(std::shared_ptr<ProjectDefaults> defaults) : m_data(std::make_unique<StageData>()) {
    static const char* labels[5] = {"panelCamera", "editCamera", "leftCamera", "topCamera", "frontCamera"};
    const float halfPi = 1.5707964f;
    // A perspective camera at (o, o, o) turned to look at the origin with +Y
    // up, as angles for rotation order 0.
    const float lookDownX = -std::atan(1.0f / std::sqrt(2.0f));
    const float lookDownY = halfPi * 0.5f;
    for (int i = 0; i < 5; ++i) {
        CameraRecord& c = m_data->cameras[i];
        c.entry.label = labels[i];
        c.entry.uuid = newUuid();
        c.entry.visibility = i == 0;
        c.entry.translation = G3D::Vector3(20, 20, 20);
        c.entry.rotation = G3D::Vector3(lookDownX, lookDownY, 0);
        c.cameraType = i < 2 ? 0 : 1;
        c.renderMode = i == 0 ? 2 : (i == 1 ? 1 : 0);
    }
    m_data->cameras[2].entry.translation = G3D::Vector3(-1, 0, 0);
    m_data->cameras[2].entry.rotation = G3D::Vector3(0, -halfPi, 0);
    m_data->cameras[3].entry.translation = G3D::Vector3(0, 1, 0);
    m_data->cameras[3].entry.rotation = G3D::Vector3(-halfPi, 0, 0);
    m_data->cameras[4].entry.translation = G3D::Vector3(0, 0, 1);
    m_data->cameras[4].entry.rotation = G3D::Vector3(0, 0, 0);

    if (defaults) {
        const float o = defaults->cameraPositionOffset();
        for (int i = 0; i < 5; ++i) {
            CameraRecord& c = m_data->cameras[i];
            c.displayScale = defaults->cameraDisplayScale();
            if (i < 2) {
                c.entry.translation = G3D::Vector3(o, o, o);
                c.lookAtPos = G3D::Vector3(0, 0, 0);
                c.focalLength = defaults->cameraFocalLength();
                c.aperture = defaults->cameraAperture();
                c.nearClip = defaults->cameraNearClip();
                c.farClip = defaults->cameraFarClip();
            } else {
                c.orthographicWidth = 2.0f * o;
                c.nearClip = -100000.0f;
                c.farClip = 100000.0f;
            }
        }
    }

    m_data->root.entry.label = "root";
    m_data->root.entry.uuid = newUuid();
}

Stage::Stage(const Stage& other) : m_data(std::make_unique<StageData>(*other.m_data)) {
    // A copy starts with nothing selected.
    m_data->selection.clear();
    m_data->selectedMaterial.clear();
}

Stage::~Stage() = default;

uint32_t Stage::currentStageCamera() const { return m_data->currentStageCamera; }

float Stage::panelCameraFocalLength() const { return m_data->cameras[0].focalLength; }

const std::string& Stage::rootUuid() const { return m_data->root.entry.uuid; }

bool Stage::streamOut(G3D::BinaryOutput& stream, std::string&) const {
    stream.writeUInt32(fileVersion);
    stream.writeUInt32(m_data->currentStageCamera);
    for (const CameraRecord& c : m_data->cameras) writeCamera(stream, c);
    *out << "stageMaterials Count Out 0" << std::endl;
    stream.writeUInt32(0);
    stream.writeString(m_data->selectedMaterial);
    *out << "StageEntryType Out " << nullEntryType << std::endl;
    stream.writeUInt32(nullEntryType);
    writeEntry(stream, m_data->root.entry);
    stream.writeUInt32(nullRecordVersion);
    stream.writeInt32(m_data->root.nullType);
    stream.writeFloat32(m_data->root.displaySize);
    *out << "stageEntriesCount Out 0 0" << std::endl;
    stream.writeUInt32(0);
    stream.writeUInt32(uint32_t(m_data->selection.size()));
    for (const std::string& uuid : m_data->selection) stream.writeString(uuid);
    return true;
}

bool Stage::streamIn(G3D::BinaryInput& in, std::string& error) {
    try {
        const uint32_t version = in.readUInt32();
        *out << "Stage::streamIn " << version << std::endl;
        if (version < fileVersion) {
            error += "Stage could not load \"Stage record version " + std::to_string(version) +
                     " is not supported\".\n";
            return false;
        }
        StageData data;
        data.currentStageCamera = in.readUInt32();
        for (CameraRecord& c : data.cameras) readCamera(in, c);
        const uint32_t materials = in.readUInt32();
        *out << "stageMaterialsCount In " << materials << std::endl;
        if (materials != 0) {
            error += "Stage could not load \"Stage materials are not supported\".\n";
            return false;
        }
        data.selectedMaterial = in.readString();
        const uint32_t rootType = in.readUInt32();
        *out << "StageEntryType In " << rootType << std::endl;
        if (rootType != nullEntryType) {
            error += "Stage does not have Root Entry";
            return false;
        }
        readEntry(in, data.root.entry);
        requireVersion(in.readUInt32(), nullRecordVersion);
        data.root.nullType = in.readInt32();
        if (data.root.nullType >= 3) data.root.nullType = 1;
        data.root.displaySize = in.readFloat32();
        const uint32_t entries = in.readUInt32();
        *out << "stageEntriesCount In " << entries << std::endl;
        if (entries != 0) {
            error += "Unkown Stage entry type found.";
            return false;
        }
        const uint32_t selected = in.readUInt32();
        if (selected > uint64_t(in.remaining())) throw "Read past end of data";
        for (uint32_t i = 0; i < selected; ++i) data.selection.push_back(in.readString());
        *m_data = std::move(data);
        return true;
    } catch (const char* reason) {
        error += std::string("Stage could not load \"") + reason + "\".\n";
        return false;
    }
}
