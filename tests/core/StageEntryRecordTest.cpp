/*
 * Checks the binary records of scene entries and materials, both written by the current code and
 * laid out by hand as older versions. Round trips write an object, read it into a fresh one and
 * compare the bytes of a second write, which also covers fields without a check of their own. The
 * version tests write a base record, then a kind's own version number and just the fields that
 * version had, so the order of the write calls is the file layout. Fields missing from an old
 * record must end with a fixed fallback or keep what the object held. The last tests cut or damage
 * records and expect the stream's exception.
 */
#include "GLG3D/Decal.h"
#include "GLG3D/Light.h"
#include "StageEntryCamera.h"
#include "StageEntryDecal.h"
#include "StageEntryLight.h"
#include "StageEntryModel.h"
#include "StageEntryNull.h"
#include "StageEntryTestSupport.h"
#include "StageMaterial.h"
#include <gtest/gtest.h>
#include <functional>

using G3D::BinaryOutput;
using G3D::Vector2;
using G3D::Vector3;
using namespace stagetest;

namespace {

// A base record followed by the shortest null record, to read as a null.
Bytes baseOnly(const BaseRecord& r) {
    // The base comes first because the reader takes it before anything that belongs to the kind.
    // The 1 after it is the null's own version, which has neither type nor size, so the record
    // ends there.
    BinaryOutput o;
    r.write(o);
    o.writeUInt32(1);
    return bytesOf(o);
}

// A base record of the given version followed by a kind's own bytes.
Bytes withTail(uint32_t baseVersion, const std::function<void(BinaryOutput&)>& tail) {
    // The base has a version of its own, apart from the kind's. The tail must therefore begin by
    // writing the kind's version number, then its fields in file order.
    BinaryOutput o;
    BaseRecord r;
    r.version = baseVersion;
    r.write(o);
    tail(o);
    return bytesOf(o);
}

} // namespace

// The vectors all differ, so two fields swapped between writer and reader would show up.
TEST(StageEntryRecord, BaseRoundTripRestoresEveryField) {
    auto parent = std::make_shared<StageEntryNull>("p");
    StageEntryNull e("label");
    e.setParent(parent);
    e.children().push_back(std::make_shared<StageEntryNull>("c1"));
    e.children().push_back(std::make_shared<StageEntryNull>("c2"));
    e.setVisibility(false);
    e.setLocked(true);
    e.setReceiveDecal(false);
    e.setDisplayChildren(false);
    e.setScalePivotPoint(Vector3(1, 2, 3));
    e.setScale(Vector3(2, 3, 4));
    e.setScalePivotTranslation(Vector3(0, 1, 0));
    e.setRotationPivotPoint(Vector3(3, 2, 1));
    e.setRotationOrder(TransformRotationOrderZXY, false);
    e.setRotation(Vector3(0.1f, 0.2f, 0.3f));
    e.setRotationPivotTranslation(Vector3(0, 0, 1));
    e.setTranslation(Vector3(5, 6, 7));
    e.setSpareColor1(G3D::Color3(0.5f, 0.25f, 0.125f));
    e.setSpareFlag(true);
    e.setSpareColor2(G3D::Color3(0, 1, 0));

    // Starts with another label and a parent of its own: the label must be overwritten by the
    // record while the live parent must survive it.
    StageEntryNull back("other");
    auto keptParent = std::make_shared<StageEntryNull>("kept");
    back.setParent(keptParent);
    readRecord(back, recordOf(e));
    EXPECT_EQ(back.label(), "label");
    EXPECT_EQ(back.uuid(), e.uuid());
    EXPECT_FALSE(back.visibility());
    EXPECT_TRUE(back.locked());
    EXPECT_FALSE(back.receiveDecal());
    EXPECT_FALSE(back.displayChildren());
    // Pivots, scale and translations have no checks of their own here; they are covered through
    // the combined matrix, compared with a tolerance of zero.
    EXPECT_TRUE(back.matrix().fuzzyEq(e.matrix(), 0.0f));
    EXPECT_EQ(back.rotationOrder(), TransformRotationOrderZXY);
    EXPECT_EQ(back.rotation(), Vector3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(back.spareColor1(), e.spareColor1());
    EXPECT_TRUE(back.spareFlag());
    EXPECT_EQ(back.spareColor2(), e.spareColor2());
    // Links are resolved by the stage later; the live ones stay.
    EXPECT_EQ(back.streamParentUuid(), parent->uuid());
    // Reading leaves uuids, not objects. Their order has to match the child list, because it is
    // all that is left of the order of the children.
    ASSERT_EQ(back.streamChildUuids().size(), 2u);
    EXPECT_EQ(back.streamChildUuids()[0], e.children()[0]->uuid());
    EXPECT_EQ(back.streamChildUuids()[1], e.children()[1]->uuid());
    EXPECT_EQ(back.parent(), keptParent);
    EXPECT_TRUE(back.children().empty());
    // Written again, the bytes are the same.
    back.setParent(parent);
    // A record is written from the live parent and children, so these are linked up before the
    // bytes can match. The children are the same objects as in the source and thus have the same
    // uuids.
    back.children() = e.children();
    EXPECT_EQ(recordOf(back), recordOf(e));
}

TEST(StageEntryRecord, OlderBaseVersions) {
    // Runs the same values through each base version. The record holds locked as true and
    // receiveDecal and displayChildren as false, the opposite of what a new entry has, so each
    // check shows whether the field was read or left at its default.
    for (uint32_t version = 1; version <= 7; ++version) {
        BaseRecord r;
        r.version = version;
        StageEntryNull e("fresh");
        readRecord(e, baseOnly(r));
        SCOPED_TRACE(version);
        EXPECT_EQ(e.label(), "old");
        EXPECT_FALSE(e.visibility());
        // locked is stored from version 7, receiveDecal from 6 and displayChildren from 5. A
        // version 5 record, for example, gives unlocked, receiving decals and not displaying
        // children.
        EXPECT_EQ(e.locked(), version >= 7);
        EXPECT_EQ(e.receiveDecal(), version < 6);
        EXPECT_EQ(e.displayChildren(), version < 5);
        EXPECT_EQ(e.translation(), Vector3(5, 6, 7));
        EXPECT_EQ(e.streamChildUuids().size(), 2u);
        // Version 1 has no scale, which stays (1, 1, 1); version 2 adds the scale, and version 3
        // the pivots and their translations.
        if (version <= 2) {
            EXPECT_EQ(e.scalePivotPoint(), Vector3(0, 0, 0));
            EXPECT_EQ(e.rotationPivotPoint(), Vector3(0, 0, 0));
            EXPECT_EQ(e.scale(), version == 1 ? Vector3(1, 1, 1) : Vector3(2, 3, 4));
        } else {
            EXPECT_EQ(e.scalePivotPoint(), Vector3(1, 2, 3));
            EXPECT_EQ(e.scale(), Vector3(2, 3, 4));
            EXPECT_EQ(e.rotationPivotTranslation(), Vector3(0, 0, 1));
        }
    }
}

// Version 3 files stored angles meaning Rx * Ry * Rz; they load as the same
// orientation under order XYZ.
TEST(StageEntryRecord, Version3AnglesAreConverted) {
    const Vector3 stored(0.4f, -0.3f, 1.2f);
    // Both order numbers must lead to the same orientation, so the stored order has no say in how
    // version 3 angles are read.
    for (int32_t order : {0, 3}) {
        BaseRecord r;
        r.version = 3;
        r.rotationOrder = order;
        r.rotation = stored;
        StageEntryNull e("x");
        readRecord(e, baseOnly(r));
        // The converted angles may differ from the stored ones, so the test rebuilds a matrix from
        // them and compares orientations instead of numbers.
        const G3D::Vector3 a = e.rotation();
        G3D::Matrix3 loaded;
        Transform::rotationMatrix(TransformRotationOrderXYZ, a, loaded);
        EXPECT_TRUE(loaded.fuzzyEq(G3D::Matrix3::fromEulerAnglesXYZ(stored.x, stored.y, stored.z), 1e-5f));
    }
    // A single angle about X means the same in both readings.
    BaseRecord r;
    // With Y and Z at zero two of the three rotations are the identity, so the order of
    // multiplication does not matter and 0.7 must come back as it is.
    r.version = 3;
    r.rotationOrder = 0;
    r.rotation = Vector3(0.7f, 0, 0);
    StageEntryNull e("x");
    readRecord(e, baseOnly(r));
    EXPECT_NEAR(e.rotation().x, 0.7f, 1e-6f);
    EXPECT_NEAR(e.rotation().y, 0.0f, 1e-6f);
    EXPECT_NEAR(e.rotation().z, 0.0f, 1e-6f);
}

TEST(StageEntryRecord, CameraRoundTripAndVersions) {
    StageEntryCamera cam("cam");
    cam.setCameraDisplayScale(3);
    cam.setCameraType(StageEntryCameraTypeOrthographic);
    cam.setCameraRenderMode(StageEntryCameraRenderModeBoundingBox);
    cam.setCameraOrthographicWidth(7);
    cam.setCameraLookAtPos(Vector3(1, 2, 3), false, false, Vector3::unitY());
    cam.setCameraFocalLength(50);
    cam.setCameraAperture(Vector2(30, 10));
    cam.setCameraLight(false);
    cam.setCameraNearClip(0.5f);
    cam.setCameraFarClip(500);
    StageEntryCamera back;
    readRecord(back, recordOf(cam));
    // Comparing the bytes covers display scale, type, render mode, clips and the rest in one step;
    // the checks after it point at single fields.
    EXPECT_EQ(recordOf(back), recordOf(cam));
    EXPECT_EQ(back.cameraLookAtPos(), Vector3(1, 2, 3));
    EXPECT_EQ(back.cameraAperture(), Vector2(30, 10));
    EXPECT_FALSE(back.cameraLight());

    // Each row gives what is stored and what must come out. In version 7, type 1 with a near clip
    // of exactly 1.0 is turned into the range -100000 to 100000, while type 0, or type 1 with 0.5,
    // keeps its stored clips. The version 1 row shows the fallbacks: width 20, focal length 35,
    // clips 1 and 10000, render mode 2.
    struct Case {
        uint32_t version;
        int32_t type;
        float nearClip;
        float displayScale, orthoWidth, focal, expectNear, expectFar;
        int32_t renderMode;
    } cases[] = {
        {7, 0, 1.0f, 4, 8, 50, 1.0f, 900, 0},          {7, 1, 1.0f, 4, 8, 50, -100000.0f, 100000.0f, 0},
        {7, 1, 0.5f, 4, 8, 50, 0.5f, 900, 0},          {6, 0, 2.0f, 1, 8, 50, 2.0f, 900, 0},
        {3, 0, 2.0f, 4 /*kept*/, 8, 35, 2.0f, 900, 0}, {1, 0, 2.0f, 4, 20, 35, 1.0f, 10000, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Fields were added in the middle of the record, not at its end, so each one has its own
        // version test. Version 6 has a single byte where version 7 has the display scale; the
        // byte is 0x55 and the scale must still come out as 1.
        const Bytes bytes = withTail(7, [&](BinaryOutput& o) {
            o.writeUInt32(c.version);
            if (c.version >= 7) o.writeFloat32(4);
            if (c.version == 6) o.writeUInt8(0x55);
            o.writeInt32(c.type);
            if (c.version >= 2) {
                o.writeInt32(0);
                o.writeFloat32(8);
            }
            o.writeVector3(Vector3(9, 9, 9));
            if (c.version >= 4) {
                o.writeFloat32(50);
                o.writeVector2(Vector2(40, 20));
            }
            if (c.version >= 5) o.writeBool8(false);
            if (c.version >= 3) {
                o.writeFloat32(c.nearClip);
                o.writeFloat32(900);
            }
        });
        StageEntryCamera e;
        // Set before reading, so the version 3 and version 1 rows can show that a record without a
        // display scale leaves the current one in place.
        e.setCameraDisplayScale(4);
        readRecord(e, bytes);
        EXPECT_EQ(e.cameraDisplayScale(), c.displayScale);
        EXPECT_EQ(e.cameraOrthographicWidth(), c.orthoWidth);
        EXPECT_EQ(e.cameraRenderMode(), c.renderMode);
        EXPECT_EQ(e.cameraFocalLength(), c.focal);
        EXPECT_EQ(e.cameraNearClip(), c.expectNear);
        EXPECT_EQ(e.cameraFarClip(), c.expectFar);
        EXPECT_EQ(e.cameraLookAtPos(), Vector3(9, 9, 9));
        // The flag is stored from version 5, here as false. Older records leave it at true.
        EXPECT_EQ(e.cameraLight(), c.version < 5);
    }
}

TEST(StageEntryRecord, LightRoundTripAndVersions) {
    StageEntryLight l("l");
    l.setLightDisplaySize(2);
    l.setLightActive(false);
    l.setLightType(StageEntryLight::StageEntryLightTypeDirectional);
    l.setLightSquare(true);
    l.setLightIntensity(3);
    l.setLightColor(G3D::Color3(1, 0.5f, 0));
    l.setLightAngle(1);
    l.setLightPenumbra(0.25f);
    l.setLightAttenuation(Vector3(1, 2, 3));
    l.setLightShadow(true);
    l.setLightShadowResolution(512);
    l.setLightShadowNearClip(2);
    l.setLightShadowFarClip(20);
    StageEntryLight back;
    readRecord(back, recordOf(l));
    // The source differs from a new light in each field set above, so equal bytes mean that these
    // were all written and read.
    EXPECT_EQ(recordOf(back), recordOf(l));
    // Reading pushes nothing to the engine light.
    EXPECT_TRUE(back.light()->enabled);

    // Versions 0 and 1 have nothing after the version number, so those passes check a light left
    // entirely at its defaults.
    for (uint32_t version : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(version);
        // Version 3 put the display size ahead of the type and the intensity ahead of the colour,
        // and added the clips at the end. Reading a version 2 record with the version 3 layout
        // would shift everything from the first field on.
        const Bytes bytes = withTail(7, [&](BinaryOutput& o) {
            o.writeUInt32(version);
            if (version >= 3) o.writeFloat32(9);
            if (version >= 2) {
                o.writeInt32(1);
                o.writeBool8(true);
            }
            if (version >= 3) o.writeFloat32(4);
            if (version >= 2) {
                o.writeColor3(G3D::Color3(0, 0, 1));
                o.writeFloat32(0.5f);
                o.writeFloat32(0.1f);
                o.writeVector3(Vector3(1, 0, 0));
                o.writeBool8(true);
                o.writeInt32(256);
            }
            if (version >= 3) {
                o.writeFloat32(3);
                o.writeFloat32(30);
            }
        });
        StageEntryLight e;
        readRecord(e, bytes);
        EXPECT_TRUE(e.lightActive());
        // The written values 9, 4, 3 and 30 differ from the defaults 5, 1, 1 and 1000, so a field
        // that was skipped or wrongly read cannot pass unnoticed.
        EXPECT_EQ(e.lightDisplaySize(), version >= 3 ? 9.0f : 5.0f);
        EXPECT_EQ(e.lightIntensity(), version >= 3 ? 4.0f : 1.0f);
        EXPECT_EQ(e.lightType(),
                  version >= 2 ? StageEntryLight::StageEntryLightTypePoint : StageEntryLight::StageEntryLightTypeSpot);
        EXPECT_EQ(e.lightShadowResolution(), version >= 2 ? 256 : 1024);
        EXPECT_EQ(e.lightShadowNearClip(), version >= 3 ? 3.0f : 1.0f);
        EXPECT_EQ(e.lightShadowFarClip(), version >= 3 ? 30.0f : 1000.0f);
    }
}

TEST(StageEntryRecord, NullVersionsAndTypes) {
    StageEntryNull n("n");
    n.setNullType(StageEntryNullTypeLocator);
    n.setNullDisplaySize(4);
    StageEntryNull back;
    readRecord(back, recordOf(n));
    EXPECT_EQ(recordOf(back), recordOf(n));

    // Version 1 has no fields, version 2 adds the type and version 3 the size. Stored types 3 and
    // 7 both come back as 1, while 2 is kept, so an unknown number from a file does not end up in
    // the entry.
    struct Case {
        uint32_t version;
        int32_t stored;
        int32_t type;
        float size;
    } cases[] = {{1, 0, 0, 1.0f}, {2, 1, 1, 1.0f}, {3, 7, 1, 2.5f}, {3, 3, 1, 2.5f}, {3, 2, 2, 2.5f}};
    for (const Case& c : cases) {
        const Bytes bytes = withTail(7, [&](BinaryOutput& o) {
            o.writeUInt32(c.version);
            if (c.version >= 2) o.writeInt32(c.stored);
            if (c.version >= 3) o.writeFloat32(2.5f);
        });
        StageEntryNull e;
        readRecord(e, bytes);
        EXPECT_EQ(e.nullType(), c.type) << c.version << " " << c.stored;
        EXPECT_EQ(e.nullDisplaySize(), c.size);
    }
}

TEST(StageEntryRecord, DecalRoundTripAndVersion1) {
    StageEntryDecal d("d");
    d.setMaterial("{mat}");
    d.setUvOffsetStart(Vector2(0.25f, 0.5f));
    d.setUvOffsetEnd(Vector2(0.75f, 1));
    StageEntryDecal back;
    // Unlike the light, a decal passes what it reads on to its engine decal; the offsets below are
    // read from there without another call.
    readRecord(back, recordOf(d));
    EXPECT_EQ(recordOf(back), recordOf(d));
    EXPECT_EQ(back.decal()->uvOffsetStart(), Vector2(0.25f, 0.5f));
    EXPECT_EQ(back.decal()->uvOffsetEnd(), Vector2(0.75f, 1));

    // Version 1 goes straight from the version number to the two offsets. The material is not in
    // it and must come out as "default".
    const Bytes v1 = withTail(7, [](BinaryOutput& o) {
        o.writeUInt32(1);
        o.writeVector2(Vector2(0.1f, 0.2f));
        o.writeVector2(Vector2(0.3f, 0.4f));
    });
    StageEntryDecal old;
    readRecord(old, v1);
    EXPECT_EQ(old.material(), "default");
    EXPECT_EQ(old.decal()->uvOffsetStart(), Vector2(0.1f, 0.2f));
    EXPECT_EQ(old.decal()->uvOffsetEnd(), Vector2(0.3f, 0.4f));
}

TEST(StageEntryRecord, ModelRoundTripAndVersions) {
    StageEntryModel m("m");
    m.setMaterial("{mat}");
    m.setReference(true);
    m.setReferenceLibrary("lib");
    m.setReferenceFilename("a.obj");
    m.setExportObjectLabel("obj");
    m.setExportFilePath("/x/y");
    StageEntryModel back;
    readRecord(back, recordOf(m));
    EXPECT_EQ(recordOf(back), recordOf(m));
    // The record says that there is a reference and names its file, but reading it does not load
    // the model. That is left to a separate install.
    EXPECT_FALSE(back.referenceLoaded());

    // Version 2 added the library and the export label and path, version 3 the material in front
    // of them. Fields a version lacks read as "default" for the material and as empty text for the
    // others.
    struct Case {
        uint32_t version;
        const char* material;
        const char* library;
        const char* exportLabel;
    } cases[] = {{1, "default", "", ""}, {2, "default", "lib", "label"}, {3, "{m}", "lib", "label"}};
    for (const Case& c : cases) {
        // The strings have no tags, so the reader can tell them apart by position alone. One
        // version test in the wrong place would, for example, put the library's text into the
        // filename.
        const Bytes bytes = withTail(7, [&](BinaryOutput& o) {
            o.writeUInt32(c.version);
            if (c.version > 2) o.writeString("{m}");
            o.writeUInt8(7); // any non-zero byte is true
            if (c.version > 1) o.writeString("lib");
            o.writeString("file.qme");
            if (c.version > 1) {
                o.writeString("label");
                o.writeString("path");
            }
        });
        StageEntryModel e;
        readRecord(e, bytes);
        EXPECT_EQ(e.material(), c.material) << c.version;
        EXPECT_TRUE(e.reference());
        EXPECT_EQ(e.referenceLibrary(), c.library);
        EXPECT_EQ(e.referenceFilename(), "file.qme");
        EXPECT_EQ(e.exportObjectLabel(), c.exportLabel);
    }
}

// A material has no base record: its own version comes first, followed by label and uuid. With
// both flags set compare() includes these two, so the name "other" must have been overwritten.
TEST(StageEntryRecord, MaterialRoundTripAndVersion1) {
    StageMaterial m("mat");
    m.setDiffuseAmount(0.5f);
    m.setDiffuseColor(G3D::Color3(1, 0, 0));
    m.setDiffuseLibrary("lib");
    m.setDiffuseFilename("d.png");
    m.setSpecularAmount(0.3f);
    m.setSpecularRoughness(0.4f);
    m.setSpecularSharpness(0.6f);
    m.setSpecularFilename("s.png");
    m.setNormalAmount(0.7f);
    m.setNormalFilename("n.png");
    m.setReflectAmount(0.2f);
    StageMaterial back("other");
    readRecord(back, recordOf(m));
    EXPECT_TRUE(back.compare(m, true, true));
    EXPECT_EQ(recordOf(back), recordOf(m));

    // The four floats of version 1 start with the specular amount, 0.5, and end with the reflect
    // amount, 0.9. There is no diffuse or normal amount and no library or filename, so the amounts
    // must be 1.0, the libraries "local" and the filenames empty.
    BinaryOutput o;
    o.writeUInt32(1);
    o.writeString("old");
    o.writeString("{u}");
    o.writeColor3(G3D::Color3(0, 1, 0));
    o.writeFloat32(0.5f);
    o.writeFloat32(0.2f);
    o.writeFloat32(0.3f);
    o.writeFloat32(0.9f);
    StageMaterial old("x");
    readRecord(old, bytesOf(o));
    EXPECT_EQ(old.uuid(), "{u}");
    EXPECT_EQ(old.diffuseColor(), G3D::Color3(0, 1, 0));
    // Would be 0.5 if the first float were taken for the diffuse amount.
    EXPECT_EQ(old.diffuseAmount(), 1.0f);
    EXPECT_EQ(old.normalAmount(), 1.0f);
    EXPECT_EQ(old.diffuseLibrary(), "local");
    EXPECT_EQ(old.normalLibrary(), "local");
    EXPECT_EQ(old.specularFilename(), "");
    EXPECT_EQ(old.reflectAmount(), 0.9f);
    EXPECT_EQ(old.specularAmount(), 0.5f);
}

// Cut anywhere, a record fails through the stream's exception, not a crash.
TEST(StageEntryRecord, ShortRecordsThrow) {
    StageEntryCamera cam("c");
    // A child makes the record include a uuid in its child list, so some of the cuts fall inside
    // that list as well.
    cam.children().push_back(std::make_shared<StageEntryNull>("kid"));
    expectEveryPrefixThrows(recordOf(cam), [] { return std::make_shared<StageEntryCamera>(); });
    expectEveryPrefixThrows(recordOf(StageEntryLight("l")), [] { return std::make_shared<StageEntryLight>(); });
    expectEveryPrefixThrows(recordOf(StageEntryNull("n")), [] { return std::make_shared<StageEntryNull>(); });
    expectEveryPrefixThrows(recordOf(StageEntryDecal("d")), [] { return std::make_shared<StageEntryDecal>(); });
    expectEveryPrefixThrows(recordOf(StageEntryModel("m")), [] { return std::make_shared<StageEntryModel>(); });
    expectEveryPrefixThrows(recordOf(StageMaterial("m")), [] { return std::make_shared<StageMaterial>(); });
}

// A child count far beyond the bytes present must not allocate for it.
TEST(StageEntryRecord, HugeChildCountFailsAtTheEnd) {
    BinaryOutput o;
    BaseRecord r;
    // With no children the count is followed by just one more byte, which fixes its position from
    // the end.
    r.children.clear();
    r.write(o);
    Bytes bytes = bytesOf(o);
    // The count sits before the final displayChildren byte.
    const size_t countAt = bytes.size() - 5;
    // The 4 bytes of the count and the 1 byte after it make the 5 subtracted above. Filled with
    // 0xFF the count is 4294967295 as an unsigned 32-bit number.
    bytes[countAt] = bytes[countAt + 1] = bytes[countAt + 2] = bytes[countAt + 3] = 0xFF;
    // Leaves a few bytes behind the count, so reading children can begin and must then stop where
    // the data ends.
    bytes.push_back('a');
    bytes.push_back(0);
    StageEntryNull e;
    G3D::BinaryInput in(bytes.data(), G3D::int64(bytes.size()), G3D::G3D_LITTLE_ENDIAN);
    std::string error;
    // The stream throws a plain const char*, which a handler for std::exception would not catch.
    // The error text stays empty, so a caller has to handle both ways of failing.
    EXPECT_THROW(e.streamIn(in, error), const char*);
    EXPECT_EQ(error, "");
}
