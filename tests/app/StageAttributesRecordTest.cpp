// The copied-attributes record as another program would see it: how many
// records each kind of entry writes and in which order, its exact bytes,
// and that the paste command reads every record back onto an entry of the
// same kind. Bytes past the last record refuse it whole.
#include "G3D/BinaryInput.h"
#include "InflatedFields.h"
#include "PasteStageEntryAttributesCommand.h"
#include "Stage.h"
#include "StageAttributesPayload.h"
#include "StageCommandHarness.h"
#include "StageEntryDecal.h"
#include "StageEntryLight.h"
#include "StageEntryNull.h"
#include <gtest/gtest.h>

using namespace commandtest;
using StageAttributesPayload::Groups;

namespace {

// The keys of a record, read with nothing but the byte layout: an int32
// count, then per record a key, a type and the value's bytes.
struct Plain {
    int32_t count = -1;
    std::vector<std::string> keys;
};

Plain readPlain(const std::string& bytes) {
    Plain p;
    G3D::BinaryInput in(reinterpret_cast<const uint8_t*>(bytes.data()), int64_t(bytes.size()), G3D::G3D_LITTLE_ENDIAN,
                        false, true);
    p.count = in.readInt32();
    for (int32_t n = 0; n < p.count; ++n) {
        const std::string key = in.readString();
        const std::string type = in.readString();
        p.keys.push_back(key);
        if (key == "material-stream") break; // a material record follows its uuid
        if (type == "bool") in.skip(1);
        if (type == "int" || type == "float") in.skip(4);
        if (type == "string") in.readString();
        if (type == "vector2") in.skip(8);
        if (type == "vector3") in.skip(12);
    }
    return p;
}

} // namespace

TEST(StageAttributesRecord, EachKindWritesItsCountOfRecordsAndThePasteReadsThemBack) {
    struct Row {
        const char* what;
        const char* from;
        const char* onto; // an entry of the same kind
        Groups groups;
        int count;
        const char* first;
        const char* last;
        const char* material = nullptr; // given to `from` first
    } rows[] = {
        {"a null's transform", "Marker", "Crate", Groups::Transform, 8, "scalePivotPoint", "translation"},
        {"a camera's transform", "topCamera", "editCamera", Groups::Transform, 9, "scalePivotPoint", "cameraLookAtPos"},
        {"a light's transform", "Key Light", "Fill Light", Groups::Transform, 8, "scalePivotPoint", "translation"},
        {"a model's transform, on a material of the stage", "Chair", "Stool", Groups::Transform, 8, "scalePivotPoint",
         "translation", "Oak"},
        {"a model on the default material", "Chair", "Stool", Groups::Attributes, 6, "material", "exportFilePath"},
        {"a model on a material of the stage", "Chair", "Stool", Groups::Attributes, 7, "material", "material-stream",
         "Oak"},
        {"a camera", "topCamera", "editCamera", Groups::Attributes, 9, "cameraDisplayScale", "cameraFarClip"},
        {"a light", "Key Light", "Fill Light", Groups::Attributes, 13, "lightDisplaySize", "lightShadowFarClip"},
        {"a light's transform and attributes", "Key Light", "Fill Light", Groups::TransformAndAttributes, 21,
         "scalePivotPoint", "lightShadowFarClip"},
        {"a decal", "Poster", "Sign", Groups::Attributes, 3, "decalMaterial", "decalUvOffsetEnd"},
        {"a decal on a material of the stage", "Poster", "Sign", Groups::Attributes, 4, "decalMaterial",
         "material-stream", "Paper"},
        {"a null", "Marker", "Crate", Groups::Attributes, 2, "nullType", "nullDisplaySize"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        StageFixture f;
        auto fill = std::make_shared<StageEntryLight>("Fill Light");
        fill->setLightColor(G3D::Color3(0.1f, 0.2f, 0.3f));
        f.stage().addEntryToRoot(fill);
        f.stage().addEntryToRoot(std::make_shared<StageEntryDecal>("Sign"));
        auto key = std::static_pointer_cast<StageEntryLight>(f.entry("Key Light"));
        key->setLightIntensity(3.5f);
        key->setLightAngle(40.0f);
        f.entry("topCamera")->setTranslation(G3D::Vector3(1, 20, 2));
        std::static_pointer_cast<StageEntryNull>(f.entry("Marker"))->setNullDisplaySize(2.5f);
        std::static_pointer_cast<StageEntryDecal>(f.entry("Poster"))->setUvOffsetEnd(G3D::Vector2(0.5f, 0.25f));
        if (row.material) giveMaterial(f, row.from, row.material);

        const auto copied = StageAttributesPayload::copy(f.stage(), *f.entry(row.from), row.groups);
        const std::string bytes = StageAttributesPayload::write(copied);
        const Plain plain = readPlain(bytes);
        EXPECT_EQ(plain.count, row.count);
        ASSERT_EQ(int(plain.keys.size()), row.count);
        EXPECT_EQ(plain.keys.front(), row.first);
        EXPECT_EQ(plain.keys.back(), row.last);

        auto paste = std::make_shared<PasteStageEntryAttributesCommand>(f.uuid("A"), f.entryUuid(row.onto),
                                                                        bytes.data(), bytes.size());
        f.workspace.runCommand(paste, "");
        ASSERT_TRUE(paste->execSucceeded());
        const std::shared_ptr<StageEntry> onto = f.entry(row.onto);
        for (const auto& a : copied) {
            if (a.name == "material-stream" || a.name == "material" || a.name == "decalMaterial") continue;
            SCOPED_TRACE(a.name);
            EXPECT_TRUE(StageAttributesPayload::get(*onto, a.name) == a.value);
        }
    }
}

TEST(StageAttributesRecord, ANullsAttributesAreTheseExactBytes) {
    StageFixture f;
    std::static_pointer_cast<StageEntryNull>(f.entry("Marker"))->setNullDisplaySize(1.5f);
    const std::string bytes =
        StageAttributesPayload::write(StageAttributesPayload::copy(f.stage(), *f.entry("Marker"), Groups::Attributes));
    const std::string expected = std::string("\x02\x00\x00\x00", 4) + "nullType" + '\0' + "int" + '\0' +
                                 std::string("\x01\x00\x00\x00", 4) + "nullDisplaySize" + '\0' + "float" + '\0' +
                                 std::string("\x00\x00\xc0\x3f", 4);
    EXPECT_EQ(bytes, expected);

    // One byte more or less and nothing is pasted.
    for (const std::string& damaged : {bytes + '\0', bytes.substr(0, bytes.size() - 1)}) {
        std::vector<StageAttributesPayload::Attribute> attributes;
        std::string error;
        EXPECT_FALSE(StageAttributesPayload::read(reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size(),
                                                  attributes, error));
        EXPECT_TRUE(attributes.empty());
        const std::string before = stageRecord(f.stage());
        auto paste = std::make_shared<PasteStageEntryAttributesCommand>(f.uuid("A"), f.entryUuid("Crate"),
                                                                        damaged.data(), damaged.size());
        f.workspace.runCommand(paste, "");
        EXPECT_FALSE(paste->execSucceeded());
        EXPECT_EQ(stageRecord(f.stage()), before);
    }
}

// Every count and length of the attributes of a light and of a model with
// its material in turn claiming far more than the bytes: refused with a
// reason, or read as far as the bytes go, in memory in proportion to them.
TEST(StageAttributesRecord, FieldsClaimingHugeSizesCostWhatTheRecordHolds) {
    StageFixture f;
    giveMaterial(f, "Chair", "Oak");
    for (const char* label : {"Key Light", "Chair"}) {
        SCOPED_TRACE(label);
        const std::string valid = StageAttributesPayload::write(
            StageAttributesPayload::copy(f.stage(), *f.entry(label), Groups::TransformAndAttributes));
        EXPECT_GT(inflateEveryField("stage attributes", valid,
                                    [](const std::string& b) {
                                        std::vector<StageAttributesPayload::Attribute> attributes;
                                        std::string error;
                                        if (!StageAttributesPayload::read(reinterpret_cast<const uint8_t*>(b.data()),
                                                                          b.size(), attributes, error)) {
                                            EXPECT_FALSE(error.empty());
                                            EXPECT_TRUE(attributes.empty());
                                        }
                                        EXPECT_LE(attributes.size(), b.size());
                                    }),
                  0);
    }
}
