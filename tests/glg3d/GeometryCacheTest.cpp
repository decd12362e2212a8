/*
 * Saves models to the .lbg geometry cache and loads them back, along with files that are old, cut
 * short or wrong. Input has two sources: riggedModel() builds a model for saveGeometryCache() to
 * write, and HandMade lays out the bytes itself so that single fields can be altered. Both end up
 * as files in a TempDir, and loadCache() reads them through ArticulatedModel::create(). A
 * CerrCapture must exist before the load it watches, because the outcome is judged by log lines as
 * well as by the model. A refused file still yields a model object, but with empty arrays.
 */
#include "G3D/BinaryOutput.h"
#include "G3D/FileSystem.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/Texture.h"
#include "InflatedFields.h"
#include "TestSupport.h"
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

using namespace G3D;
using quilltest::CerrCapture;
using quilltest::TempDir;
using Part = ArticulatedModel::Part;

namespace {

// A cleaned model (unit normals, tangents, no equal vertices), so the
// clean-up that follows every load changes nothing.
std::shared_ptr<ArticulatedModel> riggedModel() {
    // Parts are numbered as they are added: zeta 0, alpha 1, mid 2. Name order would be alpha,
    // mid, zeta, so the round trip can tell the order of the part list from the order of the
    // records in the file. The numbers 1 and 2 also turn up in its checks on joints.
    auto m = ArticulatedModel::createEmpty("rig");
    const int zeta = m->addPart("zeta", CoordinateFrame(Vector3(1, 2, 3)));
    const int alpha = m->addPart("alpha", CoordinateFrame(Matrix3::fromAxisAngle(Vector3::unitY(), 0.5f)), zeta);
    const int mid = m->addPart("mid", CoordinateFrame(Vector3(0, 1, 0)), alpha);
    m->partArray()[size_t(mid)].inverseBindPoseTransform = CoordinateFrame(Vector3(0, -1, 0));
    m->setBoneArray({alpha, mid});

    auto g = m->addGeometry("skin");
    CPUVertexArray& va = g->cpuVertexArray;
    for (int i = 0; i < 3; ++i) {
        CPUVertexArray::Vertex v;
        // The points (0, 0), (1, 1) and (2, 4) do not lie on one line, so the triangle has an
        // area, and no two vertices are equal. Merging equal vertices would change the count that
        // the round trip compares.
        v.position = Vector3(float(i), float(i * i), 0.5f);
        v.normal = Vector3(0, 0, 1);
        v.tangent = Vector4(1, 0, 0, 1);
        v.texCoord0 = Vector2(0.25f * float(i), 0.5f);
        va.vertex.append(v);
        // Raw bits give (0, 65535), (1, 65534) and (2, 65533), values at both ends of the 16-bit
        // range where a rounding step through float would be most likely to show.
        va.texCoord1.append(Point2unorm16::fromBits(uint16(i), uint16(65535 - i)));
        // The indices count within the bone array, not the part array: 0 is alpha and 1 is mid.
        // The third slot only varies from vertex to vertex and has weight zero.
        va.boneIndices.append(Vector4int32(0, 1, i, 0));
        va.boneWeights.append(Vector4(0.5f, 0.5f, 0, 0));
        va.prevPosition.append(Vector3(float(i), 0, 0));
    }
    va.hasTangent = va.hasTexCoord0 = va.hasTexCoord1 = va.hasBones = true;
    auto skin = m->addMesh("skinMesh", alpha, g, nullptr);
    skin->contributingJoints.append(mid);
    skin->cpuIndexArray = {0, 1, 2};
    // A new mesh has receiveDecal true, so only false can show that the flag really went through
    // the file.
    skin->receiveDecal = false;
    skin->twoSided = true;
    auto plain = m->addGeometry("plain");
    // This geometry shares the vertices but has no second texture coordinates, bones or previous
    // positions, so the optional arrays are also saved empty and one mesh stays without a bone
    // texture.
    plain->cpuVertexArray.vertex = va.vertex;
    plain->cpuVertexArray.hasTangent = true;
    auto plainMesh = m->addMesh("plainMesh", zeta, plain, nullptr);
    plainMesh->cpuIndexArray = {2, 1, 0};
    // Bounds have to be computed before saving, since the round trip compares the box and the
    // sphere radius of the saved model with those of the loaded one.
    for (auto& geometry : m->geometryArray()) geometry->computeBounds();
    for (auto& mesh : m->meshArray()) mesh->computeBounds();

    auto& walk = m->animationTable()["walk"];
    walk.duration = 2.5f;
    walk.poseSpline["mid"].append(PhysicsFrame(Quat(0, 0, 0, 1), Vector3(0, 1, 0)));
    // The quaternion has unit length, as 0.6 * 0.6 + 0.8 * 0.8 = 1, and differs from the first
    // control point, so swapped or repeated points would be noticed.
    walk.poseSpline["mid"].append(PhysicsFrame(Quat(0, 0.6f, 0, 0.8f), Vector3(0, 2, 0)));
    return m;
}

std::shared_ptr<ArticulatedModel> loadCache(const std::string& path) {
    ArticulatedModel::Specification spec;
    spec.filename = path;
    // The second argument is a model name that should not win: the round trip expects the name of
    // the saved model instead.
    return ArticulatedModel::create(spec, "ignored");
}

std::vector<uint8> readBytes(const std::string& path) {
    std::vector<uint8> b;
    FileSystem::readWholeFile(path, b);
    return b;
}

void writeBytes(const std::string& path, const uint8* p, size_t n) {
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // the caller loads it. Opening also truncates, which lets loops write the same name again with
    // fewer bytes.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(p), std::streamsize(n));
}

// A small cache file written field by field, so older versions and damage
// can be made on purpose.
struct HandMade {
    // The defaults describe a valid file. Setting version changes the layout that bytes() writes,
    // while the other fields change only the value stored in their place.
    uint16 version = 6;
    // Only the claimed count. bytes() writes three vertices whatever it says, so any other value
    // makes the file contradict itself.
    uint32 vertexCount = 3;
    // The last of the three triangle indices. With three vertices 2 is the highest that fits, and
    // 3 is the first one past the end.
    uint32 badIndex = 2;
    std::string parentOfA; // "" for a root
    std::string geometryOfMesh = "g";

    std::vector<uint8> bytes() const {
        // The byte order must match the one the cache is read with, so it is given explicitly
        // rather than left to a default.
        BinaryOutput o("<memory>", G3D_LITTLE_ENDIAN);
        o.writeUInt16(version);
        o.writeString("hand");
        o.writeUInt32(1);
        o.writeString("g");
        o.writeUInt32(vertexCount);
        // Each vertex is 3 + 3 + 4 + 2 floats, which makes the 48 bytes per vertex that the size
        // checks in this file count with.
        for (int i = 0; i < 3; ++i) {
            o.writeVector3(Vector3(float(i), 0, 0));
            o.writeVector3(Vector3(0, 0, 1));
            o.writeVector4(Vector4(1, 0, 0, 1));
            o.writeVector2(Vector2(0, 0));
        }
        for (int k = 0; k < 4; ++k) o.writeUInt32(0); // texCoord1, bones, weights, previous
        for (int k = 0; k < 4; ++k) o.writeBool8(k == 0);
        for (int k = 0; k < 10; ++k) o.writeFloat32(0); // sphere, box
        // Three lists of part names, each led by its count. The last is empty, so this model has
        // no bones even though its mesh and its animation refer to part b.
        for (const auto& list : std::vector<std::vector<std::string>>{{"a"}, {"a", "b"}, {}}) {
            o.writeUInt32(uint32(list.size()));
            for (const auto& n : list) o.writeString(n);
        }
        o.writeUInt32(2);
        for (const char* n : {"a", "b"}) {
            o.writeString(n);
            // Two frames per part, each a rotation and then a translation. Ones at k = 0, 4 and 8
            // fall on the diagonal, so both rotations are the identity.
            for (int f = 0; f < 2; ++f) {
                for (int k = 0; k < 9; ++k) o.writeFloat32(k % 4 == 0 ? 1.0f : 0.0f);
                o.writeVector3(Vector3());
            }
        }
        // The hierarchy follows after all the frames, as parent name, child count and child names
        // for each part in turn. Part a always lists b as its child and b always names a as its
        // parent, so setting parentOfA to "b" closes a loop.
        o.writeString(parentOfA);
        o.writeUInt32(1);
        o.writeString("b");
        o.writeString("a");
        o.writeUInt32(0);
        o.writeUInt32(1); // meshes
        o.writeString("m");
        o.writeString("b");
        o.writeUInt32(1);
        o.writeString("b");
        o.writeString("");
        o.writeString(geometryOfMesh);
        o.writeUInt32(4);
        o.writeUInt32(3);
        for (uint32 i : {0u, 1u, badIndex}) o.writeUInt32(i);
        o.writeBool8(false);
        // Files before version 6 have no such byte, and writing it anyway would shift everything
        // behind it. The value is false because true could not be told from the default of a new
        // mesh.
        if (version >= 6) o.writeBool8(false);
        for (int k = 0; k < 10; ++k) o.writeFloat32(0);
        o.writeUInt32(1); // animations
        o.writeString("wave");
        o.writeFloat32(1.5f);
        o.writeUInt32(1);
        o.writeString("b");
        o.writeUInt32(2);
        for (int c = 0; c < 2; ++c) {
            // Before version 5 each control point starts with one more word, so it takes 32 bytes
            // instead of 28.
            if (version < 5) o.writeUInt32(7);
            o.writeVector4(Vector4(0, 0, 0, 1));
            o.writeVector3(Vector3(float(c), 0, 0));
        }
        // The end text closes the file, which is how a load can notice that the last bytes are
        // gone.
        o.writeString("OK!");
        // The buffer is sized first and commit() then copies the finished bytes into it, so the
        // result does not depend on the writer, which ends with this function.
        std::vector<uint8> out(size_t(o.size()));
        o.commit(out.data());
        return out;
    }
};

} // namespace

TEST(GeometryCache, RoundTripKeepsEverything) {
    TempDir dir;
    auto model = riggedModel();
    model->saveGeometryCache(dir.file("rig.lbg"));
    CerrCapture capture;
    auto back = loadCache(dir.file("RIG.LBG")); // the engine's lookup ignores case

    EXPECT_NE(capture.text().find("+ LOAD LBG: "), std::string::npos);
    EXPECT_NE(capture.text().find("Load was.. OK!"), std::string::npos);
    // The name is the one given to createEmpty(), neither the argument of loadCache() nor the
    // upper-case spelling of the path.
    EXPECT_EQ(back->name(), "rig");

    ASSERT_EQ(back->geometryArray().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const auto& a = *model->geometryArray()[size_t(i)];
        const auto& b = *back->geometryArray()[size_t(i)];
        EXPECT_EQ(a.name, b.name);
        // This has to stop the test on a mismatch, because the byte comparison below reads as many
        // vertices from b as a has.
        ASSERT_EQ(a.cpuVertexArray.size(), b.cpuVertexArray.size());
        // Comparing bytes is stricter than comparing floats: even a zero that changed its sign
        // would fail. 48 bytes per vertex cover position, normal, tangent and the first texture
        // coordinate.
        EXPECT_EQ(0, std::memcmp(a.cpuVertexArray.vertex.data(), b.cpuVertexArray.vertex.data(),
                                 size_t(a.cpuVertexArray.size()) * 48));
        EXPECT_EQ(a.cpuVertexArray.texCoord1, b.cpuVertexArray.texCoord1);
        EXPECT_EQ(a.cpuVertexArray.boneIndices, b.cpuVertexArray.boneIndices);
        EXPECT_EQ(a.cpuVertexArray.boneWeights, b.cpuVertexArray.boneWeights);
        EXPECT_EQ(a.cpuVertexArray.prevPosition, b.cpuVertexArray.prevPosition);
        EXPECT_EQ(a.cpuVertexArray.hasBones, b.cpuVertexArray.hasBones);
        EXPECT_EQ(a.boxBounds.low(), b.boxBounds.low());
        EXPECT_EQ(a.sphereBounds.radius, b.sphereBounds.radius);
    }

    // The part list keeps its order and the hierarchy survives the
    // name-sorted records.
    ASSERT_EQ(back->partArray().size(), 3u);
    std::vector<std::string> names;
    for (const auto& p : back->partArray()) names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"zeta", "alpha", "mid"}));
    for (int i = 0; i < 3; ++i) {
        const auto& a = model->partArray()[size_t(i)];
        const auto& b = back->partArray()[size_t(i)];
        // Parents and children are indices into the part array, so they can only be compared
        // directly because the order of the names was checked above.
        EXPECT_EQ(a.parent, b.parent) << a.name;
        EXPECT_EQ(a.children, b.children) << a.name;
        EXPECT_TRUE(a.cframe.fuzzyEq(b.cframe)) << a.name;
        EXPECT_TRUE(a.inverseBindPoseTransform.fuzzyEq(b.inverseBindPoseTransform)) << a.name;
    }
    // In the file the part records come in name order, whatever the part order.
    const auto file = readBytes(dir.file("rig.lbg"));
    const std::string text(file.begin(), file.end());
    std::vector<size_t> at;
    for (const char* name : {"alpha", "mid", "zeta"}) {
        const Part& p = model->partArray()[size_t(model->partIndex(name))];
        // Rebuilds the bytes expected for one part and searches the file for them. The bare name
        // would not do, since it also occurs in the name lists and other records and find()
        // returns the first match. The rotation goes in by columns, and a different order would
        // make the search for alpha, the one rotated part, fail.
        BinaryOutput record("<memory>", G3D_LITTLE_ENDIAN);
        record.writeString(p.name);
        for (const CoordinateFrame& f : {p.cframe, p.inverseBindPoseTransform}) {
            for (int c = 0; c < 3; ++c) record.writeVector3(f.rotation.column(c));
            record.writeVector3(f.translation);
        }
        at.push_back(text.find(std::string(reinterpret_cast<const char*>(record.getCArray()), size_t(record.size()))));
        ASSERT_NE(at.back(), std::string::npos) << name;
    }
    EXPECT_LT(at[0], at[1]);
    EXPECT_LT(at[1], at[2]);
    EXPECT_EQ(back->rootArray(), model->rootArray());
    EXPECT_EQ(back->boneArray(), model->boneArray());

    ASSERT_EQ(back->meshArray().size(), 2u);
    const auto& skin = *back->meshArray()[0];
    EXPECT_EQ(skin.name, "skinMesh");
    // Part 1 is alpha, and the joints checked below are alpha and mid.
    EXPECT_EQ(skin.logicalPart, 1);
    // The logical part is listed once although the file names it as a joint too.
    EXPECT_EQ(skin.contributingJoints, (Array<int>{1, 2}));
    EXPECT_EQ(skin.geometry, back->geometryArray()[0]);
    EXPECT_EQ(skin.cpuIndexArray, (Array<int>{0, 1, 2}));
    EXPECT_TRUE(skin.twoSided);
    EXPECT_FALSE(skin.receiveDecal);
    EXPECT_TRUE(back->meshArray()[1]->receiveDecal);

    // Bones: a bone texture two texels per bone wide, on the rigged mesh only.
    ASSERT_TRUE(back->boneTexture());
    EXPECT_EQ(back->boneTexture()->name(), "rig_boneTexture");
    // Two bones at two texels each make a width of 4.
    EXPECT_EQ(back->boneTexture()->width(), 4);
    EXPECT_EQ(back->boneTexture()->height(), 2);
    EXPECT_EQ(back->boneTexture()->format(), ImageFormat::RGBA32F());
    EXPECT_EQ(skin.boneTexture, back->boneTexture());
    EXPECT_FALSE(back->meshArray()[1]->boneTexture);

    ASSERT_TRUE(back->animationTable().containsKey("walk"));
    const auto& walk = back->animationTable().at("walk");
    EXPECT_EQ(walk.duration, 2.5f);
    ASSERT_TRUE(walk.poseSpline.containsKey("mid"));
    // The control points are compared exactly, so neither their number, their order nor a single
    // component may change.
    EXPECT_EQ(walk.poseSpline.at("mid").control, model->animationTable()["walk"].poseSpline["mid"].control);
}

TEST(GeometryCache, ModelWithoutBonesGetsNoBoneTexture) {
    TempDir dir;
    // Part b is still a joint of the mesh and has an animation here. The empty bone list alone
    // decides that no bone texture is made.
    const auto bytes = HandMade().bytes();
    writeBytes(dir.file("h.lbg"), bytes.data(), bytes.size());
    auto m = loadCache(dir.file("h.lbg"));
    ASSERT_EQ(m->meshArray().size(), 1u);
    EXPECT_FALSE(m->boneTexture());
}

TEST(GeometryCache, OlderVersions) {
    // receiveDecalStored tells whether the version has the flag byte, and controls is the number
    // of control points expected after the load. Version 7 is written in the layout of version 6
    // and must read the same. Version 4 keeps the animation and its duration but loses its control
    // points.
    struct Case {
        uint16 version;
        bool receiveDecalStored;
        int controls;
    } cases[] = {{6, true, 2}, {7, true, 2}, {5, false, 2}, {4, false, 0}};
    TempDir dir;
    for (const auto& c : cases) {
        HandMade h;
        h.version = c.version;
        const auto bytes = h.bytes();
        writeBytes(dir.file("v.lbg"), bytes.data(), bytes.size());
        CerrCapture capture;
        auto m = loadCache(dir.file("v.lbg"));
        ASSERT_EQ(m->meshArray().size(), 1u) << c.version;
        // Files without the flag read it as a new mesh has it: true.
        EXPECT_EQ(m->meshArray()[0]->receiveDecal, !c.receiveDecalStored) << c.version;
        ASSERT_TRUE(m->animationTable().containsKey("wave")) << c.version;
        const auto& wave = m->animationTable().at("wave");
        EXPECT_EQ(wave.duration, 1.5f);
        // An absent spline and an empty one both count as zero, so either way of dropping the
        // control points is accepted.
        const int controls = wave.poseSpline.containsKey("b") ? wave.poseSpline.at("b").control.size() : 0;
        EXPECT_EQ(controls, c.controls) << c.version;
        // The end text is reached only if the reader stepped over exactly the bytes of this
        // version, so this line also checks the layout of dropped or absent fields.
        EXPECT_NE(capture.text().find("Load was.. OK!"), std::string::npos) << c.version;
    }
}

TEST(GeometryCache, DamagedFilesAreRefusedWhole) {
    TempDir dir;
    HandMade hugeCount, badIndex, loop, noGeometry;
    // 4294967280 vertices of 48 bytes would need about 206 GB, while the file holds three.
    hugeCount.vertexCount = 0xFFFFFFF0u;
    badIndex.badIndex = 3;
    loop.parentOfA = "b";                  // a under b under a
    noGeometry.geometryOfMesh = "nothing"; // indices into no geometry
    struct Case {
        const char* what;
        std::vector<uint8> bytes;
    } cases[] = {{"huge count", hugeCount.bytes()},
                 {"index past the geometry", badIndex.bytes()},
                 {"parent loop", loop.bytes()},
                 {"mesh without geometry", noGeometry.bytes()}};
    for (const auto& c : cases) {
        writeBytes(dir.file("d.lbg"), c.bytes.data(), c.bytes.size());
        CerrCapture capture;
        auto m = loadCache(dir.file("d.lbg"));
        // The parts before the damage are well formed in most of these files, so empty arrays show
        // that nothing read earlier is left in the model.
        EXPECT_TRUE(m->meshArray().empty()) << c.what;
        EXPECT_TRUE(m->geometryArray().empty()) << c.what;
        EXPECT_TRUE(m->partArray().empty()) << c.what;
        EXPECT_NE(capture.text().find("! FAILED TO LOAD LBG: "), std::string::npos) << c.what;
    }

    // Every truncation fails cleanly (the end text is the last thing read).
    const auto good = riggedModel();
    good->saveGeometryCache(dir.file("good.lbg"));
    const auto bytes = readBytes(dir.file("good.lbg"));
    // Runs from the empty file to one that lacks just its last byte. The full length is left out
    // because that file is valid.
    for (size_t n = 0; n < bytes.size(); ++n) {
        writeBytes(dir.file("t.lbg"), bytes.data(), n);
        CerrCapture capture;
        auto m = loadCache(dir.file("t.lbg"));
        // Stops at the first length that fails, and n in the message says where the file was cut.
        ASSERT_TRUE(m->meshArray().empty()) << n;
        ASSERT_NE(capture.text().find("! FAILED TO LOAD LBG: "), std::string::npos) << n;
    }
}

TEST(GeometryCache, SavingReplacesAnOlderFileWithoutLeftovers) {
    TempDir dir;
    std::ofstream(dir.file("r.lbg")) << "older";
    riggedModel()->saveGeometryCache(dir.file("r.lbg"));
    std::vector<std::string> files;
    FileSystem::getFiles(dir.file("*"), files);
    // The listing must hold this one name, so a temporary file left beside the cache would fail
    // the test just as a missing cache would.
    EXPECT_EQ(files, std::vector<std::string>{"r.lbg"});
    EXPECT_EQ(loadCache(dir.file("r.lbg"))->meshArray().size(), 2u);
}

// Every count and length of a cache in turn claiming far more than the file
// holds: refused whole with the reason logged, or read as far as the bytes
// go, in memory in proportion to the file.
TEST(GeometryCache, FieldsClaimingHugeSizesCostWhatTheFileHolds) {
    TempDir dir;
    // Every count of the format, the optional per-vertex arrays' included.
    const auto valid = HandMade().bytes();
    const std::string path = dir.file("hostile.lbg");
    EXPECT_GT(inflateEveryField("geometry cache", std::string(valid.begin(), valid.end()),
                                [&](const std::string& b) {
                                    writeBytes(path, reinterpret_cast<const uint8*>(b.data()), b.size());
                                    CerrCapture capture;
                                    auto m = loadCache(path);
                                    size_t vertices = 0, indices = 0;
                                    for (const auto& g : m->geometryArray())
                                        vertices += size_t(g->cpuVertexArray.size());
                                    for (const auto& mesh : m->meshArray()) indices += mesh->cpuIndexArray.size();
                                    // Each loaded vertex must be backed by 48 bytes and each index
                                    // by 4. The undamaged file has 3 of both, which is 156 bytes
                                    // and well within its size. A count taken on trust would break
                                    // the bound.
                                    EXPECT_LE(vertices * 48 + indices * 4, b.size());
                                    // An altered file may still load in part, so the failure line
                                    // is required only when both meshes and parts are empty.
                                    if (m->meshArray().empty() && m->partArray().empty())
                                        EXPECT_NE(capture.text().find("! FAILED TO LOAD LBG: "), std::string::npos);
                                }),
              0);
}

// The cache goes through the same load as any format: a missing file is an
// empty model with its line in the log, and the load's scaling still applies.
TEST(GeometryCache, AMissingFileIsAnEmptyModelAndTheLoadsScalingApplies) {
    TempDir dir;
    {
        CerrCapture capture;
        auto m = loadCache(dir.file("gone.lbg"));
        EXPECT_NE(capture.text().find("! FAILED TO LOAD LBG: "), std::string::npos);
        EXPECT_EQ(capture.text().find("+ LOAD LBG: "), std::string::npos);
        EXPECT_TRUE(m->meshArray().empty());
        EXPECT_TRUE(m->geometryArray().empty());
    }
    auto model = riggedModel();
    model->saveGeometryCache(dir.file("s.lbg"));
    ArticulatedModel::Specification spec;
    spec.filename = dir.file("s.lbg");
    spec.scale = 2.0f;
    auto back = ArticulatedModel::create(spec, "ignored");
    ASSERT_EQ(back->geometryArray().size(), model->geometryArray().size());
    const auto& a = model->geometryArray()[0]->cpuVertexArray.vertex;
    const auto& b = back->geometryArray()[0]->cpuVertexArray.vertex;
    ASSERT_EQ(a.size(), b.size());
    // The scale acts on positions, so the saved (2, 4, 0.5) must come back as (4, 8, 1). The small
    // tolerance leaves room for rounding in the load.
    for (int i = 0; i < a.size(); ++i)
        EXPECT_LE((b[size_t(i)].position - a[size_t(i)].position * 2.0f).length(), 1e-5f) << i;
}
