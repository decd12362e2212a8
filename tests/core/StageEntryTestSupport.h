#pragma once
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "StageEntry.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>

namespace stagetest {

using Bytes = std::vector<uint8_t>;

inline Bytes bytesOf(const G3D::BinaryOutput& o) { return Bytes(o.getCArray(), o.getCArray() + o.size()); }

template <class T>
Bytes recordOf(const T& entry) {
    G3D::BinaryOutput o;
    std::string error;
    EXPECT_TRUE(entry.streamOut(o, error));
    EXPECT_EQ(error, "");
    return bytesOf(o);
}

// Reads a whole record; it must be consumed exactly.
template <class T>
void readRecord(T& entry, const Bytes& bytes) {
    G3D::BinaryInput in(bytes.data(), G3D::int64(bytes.size()), G3D::G3D_LITTLE_ENDIAN);
    std::string error;
    EXPECT_TRUE(entry.streamIn(in, error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(in.remaining(), 0);
}

// Every proper prefix of a record must fail with the stream's exception.
template <class Make>
void expectEveryPrefixThrows(const Bytes& bytes, Make make) {
    for (size_t n = 0; n < bytes.size(); ++n) {
        auto entry = make();
        G3D::BinaryInput in(bytes.data(), G3D::int64(n), G3D::G3D_LITTLE_ENDIAN);
        std::string error;
        bool threw = false;
        try {
            entry->streamIn(in, error);
        } catch (const char*) {
            threw = true;
        }
        EXPECT_TRUE(threw) << "prefix of " << n << " of " << bytes.size() << " bytes";
    }
}

// The common entry record as files of older versions hold it.
struct BaseRecord {
    uint32_t version = 7;
    std::string label = "old";
    std::string uuid = "{00000000-0000-0000-0000-000000000001}";
    bool visibility = false;
    bool locked = true;
    bool receiveDecal = false;
    G3D::Vector3 scalePivotPoint{1, 2, 3};
    G3D::Vector3 scale{2, 3, 4};
    G3D::Vector3 scalePivotTranslation{0, 1, 0};
    G3D::Vector3 rotationPivotPoint{3, 2, 1};
    int32_t rotationOrder = 4;
    G3D::Vector3 rotation{0.1f, 0.2f, 0.3f};
    G3D::Vector3 rotationPivotTranslation{0, 0, 1};
    G3D::Vector3 translation{5, 6, 7};
    G3D::Vector3 oldUnused{9, 9, 9};
    G3D::Color3 spare1{0.5f, 0.25f, 0.125f};
    bool spareFlag = true;
    G3D::Color3 spare2{0, 1, 0};
    std::string parent = "{parent}";
    std::vector<std::string> children{"{c1}", "{c2}"};
    bool displayChildren = false;

    void write(G3D::BinaryOutput& o) const {
        o.writeUInt32(version);
        o.writeString(label);
        o.writeString(uuid);
        o.writeBool8(visibility);
        if (version >= 7) o.writeBool8(locked);
        if (version >= 6) o.writeBool8(receiveDecal);
        if (version <= 2) {
            o.writeVector3(oldUnused);
            o.writeVector3(translation);
            o.writeInt32(rotationOrder);
            o.writeVector3(rotation);
            o.writeVector3(scale);
        } else {
            o.writeVector3(scalePivotPoint);
            o.writeVector3(scale);
            o.writeVector3(scalePivotTranslation);
            o.writeVector3(rotationPivotPoint);
            o.writeInt32(rotationOrder);
            o.writeVector3(rotation);
            o.writeVector3(rotationPivotTranslation);
            o.writeVector3(translation);
        }
        o.writeColor3(spare1);
        o.writeBool8(spareFlag);
        o.writeColor3(spare2);
        o.writeString(parent);
        o.writeUInt32(uint32_t(children.size()));
        for (const auto& c : children) o.writeString(c);
        if (version >= 5) o.writeBool8(displayChildren);
    }
};

} // namespace stagetest
