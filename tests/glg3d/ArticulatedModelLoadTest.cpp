#include "G3D/BinaryOutput.h"
#include "G3D/FileSystem.h"
#include "G3D/stringutils.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/Texture.h"
#include "GLG3D/UniversalMaterial.h"
#include "TestSupport.h"
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include "HangGuard.h"
#include "PeakMemory.h"
#include <gtest/gtest.h>

using namespace G3D;
using quilltest::CerrCapture;
using quilltest::TempDir;

namespace {

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

int triangleCount(const ArticulatedModel& m) {
    int n = 0;
    for (const auto& mesh : m.meshArray()) n += mesh->cpuIndexArray.size() / 3;
    return n;
}

int vertexCount(const ArticulatedModel& m) {
    int n = 0;
    for (const auto& g : m.geometryArray()) n += g->cpuVertexArray.size();
    return n;
}

AABox modelBounds(const ArticulatedModel& m) {
    AABox box = AABox::empty();
    for (const auto& mesh : m.meshArray()) box.merge(mesh->boxBounds);
    return box;
}

void expectBox(const AABox& box, const Vector3& lo, const Vector3& hi) {
    EXPECT_EQ(box.low(), lo) << box.low().toString();
    EXPECT_EQ(box.high(), hi) << box.high().toString();
}

// A 2 x 3 x 4 box with one corner at the origin, as quads and without normals.
const char* kBoxObj = "v 0 0 0\nv 2 0 0\nv 2 3 0\nv 0 3 0\nv 0 0 4\nv 2 0 4\nv 2 3 4\nv 0 3 4\n"
                      "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";

// The chunks of a minimal 3DS file: one object, its points and faces.
std::string chunk(uint16_t id, const std::string& data) {
    std::string out(6, '\0');
    const uint32_t len = uint32_t(6 + data.size());
    std::memcpy(&out[0], &id, 2);
    std::memcpy(&out[2], &len, 4);
    return out + data;
}

template <class T>
std::string bytesOf(const T& v) {
    return std::string(reinterpret_cast<const char*>(&v), sizeof(T));
}

std::string make3ds(const std::vector<Vector3>& points, const std::vector<std::array<uint16_t, 3>>& faces) {
    std::string v = bytesOf(uint16_t(points.size()));
    for (const auto& p : points) v += bytesOf(p);
    std::string f = bytesOf(uint16_t(faces.size()));
    for (const auto& t : faces) f += bytesOf(t) + bytesOf(uint16_t(0));
    const std::string mesh = chunk(0x4100, chunk(0x4110, v) + chunk(0x4120, f));
    const std::string object = chunk(0x4000, std::string("wedge") + '\0' + mesh);
    return chunk(0x4D4D, chunk(0x0002, bytesOf(uint32_t(3))) + chunk(0x3D3D, object));
}

} // namespace

TEST(ModelFileLoad, ObjBoxGetsSplitNormalsAndBounds) {
    TempDir dir;
    writeText(dir.file("box.obj"), kBoxObj);
    for (float scale : {1.0f, 0.5f}) {
        ArticulatedModel::Specification spec;
        spec.filename = dir.file("box.obj");
        spec.scale = scale;
        auto model = ArticulatedModel::create(spec, "box");
        ASSERT_EQ(model->meshArray().size(), 1u);
        EXPECT_EQ(triangleCount(*model), 12);
        // Faces meet at 90 degrees, beyond the smoothing angle: each corner
        // gets one vertex per face it touches.
        EXPECT_EQ(vertexCount(*model), 24);
        expectBox(modelBounds(*model), Vector3(0, 0, 0), Vector3(2, 3, 4) * scale);
        for (const auto& v : model->geometryArray()[0]->cpuVertexArray.vertex) {
            EXPECT_FLOAT_EQ(v.normal.length(), 1.0f);
            EXPECT_FLOAT_EQ(std::fabs(v.normal.x) + std::fabs(v.normal.y) + std::fabs(v.normal.z), 1.0f);
        }
    }
}

TEST(ModelFileLoad, ObjGroupsMaterialsAndCaseInsensitiveNames) {
    TempDir dir;
    writeText(dir.file("pair.mtl"), "newmtl red\nKd 1 0 0\nmap_Kd tex/red.png\nnewmtl blue\nKd 0 0 1\n");
    writeText(dir.file("pair.obj"), "mtllib pair.mtl\n"
                                    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\n"
                                    "g left\nusemtl red\nf 1/1/1 2/2/1 3/3/1\n"
                                    "g right\nusemtl blue\nf 1/1/1 3/3/1 4/4/1\n");
    ArticulatedModel::Specification spec;
    spec.filename = dir.file("PAIR.OBJ");
    auto model = ArticulatedModel::create(spec, "pair");
    ASSERT_EQ(model->meshArray().size(), 2u);
    EXPECT_EQ(triangleCount(*model), 2);
    expectBox(modelBounds(*model), Vector3(0, 0, 0), Vector3(1, 1, 0));
    std::map<std::string, Color4> colours;
    for (const auto& mesh : model->meshArray()) {
        ASSERT_TRUE(mesh->material);
        ASSERT_TRUE(mesh->geometry);
        EXPECT_TRUE(mesh->geometry->cpuVertexArray.hasTexCoord0);
        // Texture coordinates give tangents along +x.
        EXPECT_TRUE(mesh->geometry->cpuVertexArray.hasTangent);
        for (const auto& v : mesh->geometry->cpuVertexArray.vertex) EXPECT_NEAR(v.tangent.x, 1.0f, 1e-5f);
        colours[mesh->material->name()] = mesh->material->specification().lambertianConstant;
        if (mesh->material->name() == "red") {
            EXPECT_EQ(mesh->material->specification().lambertian.filename, dir.file("tex/red.png"));
        }
    }
    EXPECT_EQ(colours["red"], Color4(1, 0, 0, 1));
    EXPECT_EQ(colours["blue"], Color4(0, 0, 1, 1));
}

TEST(ModelFileLoad, ObjAndItsMaterialsInsideAnArchive) {
    TempDir dir;
    const std::string zip = dir.file("pack.lbp"); // a data pack: a zip whatever its extension
    const std::string cmd = std::string(QUILL_SYSTEM_PYTHON) +
                            " -c 'import sys, zipfile\n"
                            "z = zipfile.ZipFile(sys.argv[1], \"w\", zipfile.ZIP_DEFLATED)\n"
                            "z.writestr(\"Models/box.obj\", sys.argv[2])\n"
                            "z.writestr(\"Models/box.mtl\", \"newmtl green\\nKd 0 1 0\\n\")\n"
                            "z.close()' '" +
                            zip + "' 'mtllib box.mtl\nusemtl green\n" + kBoxObj + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ArticulatedModel::Specification spec;
    spec.filename = zip + "/Models/box.obj";
    auto model = ArticulatedModel::create(spec, "box");
    ASSERT_EQ(model->meshArray().size(), 1u);
    EXPECT_EQ(triangleCount(*model), 12);
    ASSERT_TRUE(model->meshArray()[0]->material);
    EXPECT_EQ(model->meshArray()[0]->material->specification().lambertianConstant, Color4(0, 1, 0, 1));
}

TEST(ModelFileLoad, ThreeDsIsPresentedYUp) {
    TempDir dir;
    // 3DS files are Z-up: the point at z = 2 must come out at y = 2.
    const std::string bytes = make3ds({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}}, {{0, 1, 2}, {0, 1, 3}});
    writeText(dir.file("wedge.3ds"), bytes);
    ArticulatedModel::Specification spec;
    spec.filename = dir.file("wedge.3ds");
    auto model = ArticulatedModel::create(spec, "wedge");
    EXPECT_EQ(triangleCount(*model), 2);
    EXPECT_EQ(vertexCount(*model), 4);
    expectBox(modelBounds(*model), Vector3(0, 0, -1), Vector3(1, 2, 0));
}

TEST(ModelFileLoad, UnreadableFilesLeaveAnEmptyModel) {
    TempDir dir;
    writeText(dir.file("junk.3ds"), "not a 3ds file at all");
    for (const std::string name : {"missing.obj", "junk.3ds", "missing.lbg"}) {
        CerrCapture capture;
        ArticulatedModel::Specification spec;
        spec.filename = dir.file(name);
        auto model = ArticulatedModel::create(spec, "x");
        EXPECT_TRUE(model->meshArray().empty()) << name;
        EXPECT_TRUE(model->geometryArray().empty()) << name;
        EXPECT_NE(capture.text().find("! FAILED TO LOAD"), std::string::npos) << name;
    }
}

TEST(ModelFileLoad, OnlyRealTrianglesAreKeptAndAnEmptyModelSaysWhy) {
    struct Case {
        const char* what;
        const char* obj;
        int triangles;
        const char* error; // "" when the model loads
    } cases[] = {
        {"lines beside triangles", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\nl 1 4\nl 2 4 3\nf 1 3 4\n", 2, ""},
        {"lines stored as triangles with a repeated corner",
         "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nv 0 0 1\nf 1 2 3\nf 1 4 4\nf 2 2 3\nf 3 4 5\n", 1, ""},
        {"a point cloud", "v 0 0 0\nv 1 0 0\nv 0 1 0\np 1 2 3\n", 0,
         "The file holds no triangles: only points, lines or bare vertices."},
        {"lines only", "v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2 3\n", 0,
         "The file holds no triangles: only points, lines or bare vertices."},
        {"bare vertices", "v 0 0 0\nv 1 0 0\n", 0, "The file holds no triangles: only points, lines or bare vertices."},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeText(dir.file("m.obj"), c.obj);
        CerrCapture capture;
        ArticulatedModel::Specification spec;
        spec.filename = dir.file("m.obj");
        auto model = ArticulatedModel::create(spec, "x");
        EXPECT_EQ(triangleCount(*model), c.triangles);
        EXPECT_EQ(model->loadError(), c.error);
        for (const auto& mesh : model->meshArray()) EXPECT_GT(mesh->cpuIndexArray.size(), 0);
        if (*c.error) {
            EXPECT_TRUE(model->meshArray().empty());
            EXPECT_NE(capture.text().find(c.error), std::string::npos);
        }
    }
}

TEST(ModelFileLoad, StatementsBeforeTheFirstMaterialAreDroppedNotFatal) {
    // Assimp writes these into a material that does not exist yet.
    const char* statements[] = {"map_Pm x.png", "map_Kd x.png", "bump x.png", "map_Ns x.png", "Kd 1 0 0", "d 0.5"};
    TempDir dir;
    writeText(dir.file("m.obj"), std::string("mtllib m.mtl\nusemtl green\n") + kBoxObj);
    // The reader ends lines at CR as well as LF: a file of either keeps its
    // material.
    for (const char* eol : {"\n", "\r", "\r\n"}) {
        for (const char* statement : statements) {
            SCOPED_TRACE(std::string(statement) + (eol[0] == '\n' ? " LF" : eol[1] ? " CR LF" : " CR"));
            // An indented "newmtl" is no statement to Assimp's reader.
            const std::string e = eol;
            writeText(dir.file("m.mtl"), std::string(statement) + e + "# a comment" + e + "\t newmtl green" + e +
                                             "Kd 0 1 0" + e + "map_Kd g.png" + e);
            FileSystem::clearCache(dir.path());
            ArticulatedModel::Specification spec;
            spec.filename = dir.file("m.obj");
            auto model = ArticulatedModel::create(spec, "m");
            ASSERT_EQ(model->meshArray().size(), 1u) << model->loadError();
            ASSERT_TRUE(model->meshArray()[0]->material);
            EXPECT_EQ(model->meshArray()[0]->material->specification().lambertianConstant, Color4(0, 1, 0, 1));
        }
    }
}

TEST(ModelFileLoad, AModelNamingItselfAsItsMaterialFileLoads) {
    TempDir dir;
    writeText(dir.file("self.obj"),
              std::string("mtllib self.obj\nmap_Pm x.png\n  bump y.png\n\tnewmtl x\nmap_Kd z.png\n") + kBoxObj);
    ArticulatedModel::Specification spec;
    spec.filename = dir.file("self.obj");
    auto model = ArticulatedModel::create(spec, "self");
    EXPECT_EQ(triangleCount(*model), 12) << model->loadError();
}

TEST(ModelFileLoad, AFileWhoseNameGivesNoFormatSaysSo) {
    TempDir dir;
    writeText(dir.file("wedge"), make3ds({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}));
    CerrCapture capture;
    ArticulatedModel::Specification spec;
    spec.filename = dir.file("wedge");
    auto model = ArticulatedModel::create(spec, "wedge");
    EXPECT_TRUE(model->meshArray().empty());
    EXPECT_NE(model->loadError().find("OBJ (.obj) and 3DS (.3ds)"), std::string::npos)
        << model->loadError() << capture.text();
}

// Splitting a face into triangles takes time in the square of its corners:
// a face of more than maxFaceCorners is refused, saying so, so a model file
// loads in time in proportion to its size.
TEST(ModelFileLoad, FacesOfTooManyCornersAreRefused) {
    const auto polygon = [](int corners) {
        std::string obj;
        for (int i = 0; i < corners; ++i) {
            const double a = 6.283185307179586 * i / corners;
            obj += format("v %.6f %.6f 0\n", std::cos(a), std::sin(a));
        }
        obj += "f";
        for (int i = 1; i <= corners; ++i) obj += format(" %d", i);
        return obj + "\n";
    };
    const int most = int(ArticulatedModel::maxFaceCorners);
    struct Case {
        int corners;
        int triangles;
        std::string error;
    } cases[] = {
        {100000, 0, "A face of the model has 100000 corners; faces of at most 1024 corners are read."},
        {most + 1, 0, format("A face of the model has %d corners; faces of at most 1024 corners are read.", most + 1)},
        {most, most - 2, ""},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corners);
        writeText(dir.file("polygon.obj"), polygon(c.corners));
        CerrCapture capture;
        ArticulatedModel::Specification spec;
        spec.filename = dir.file("polygon.obj");
        auto model = ArticulatedModel::create(spec, "polygon");
        EXPECT_EQ(model->loadError(), c.error);
        EXPECT_EQ(triangleCount(*model), c.triangles);
    }
}

// Assimp keeps about 37 KB a material (20000 took 741 MB), one for each
// "newmtl" of the material files and each name "usemtl" gives that they do
// not hold (100000 such names took 3.56 GB): a model of more than
// maxMaterials is refused before Assimp keeps them. A name counts once
// however often it is used.
TEST(ModelFileLoad, ModelsOfTooManyMaterialsAreRefused) {
    const auto uses = [](unsigned lines, unsigned names) {
        std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
        for (unsigned i = 0; i < lines; ++i) obj += format("usemtl m%u\n", i % names);
        return obj + "f 1 2 3\n";
    };
    const auto defines = [](unsigned from, unsigned count, const char* eol = "\n") {
        std::string mtl;
        for (unsigned i = from; i < from + count; ++i) mtl += format("newmtl m%u%sKd 0.5 0.5 0.5%s", i, eol, eol);
        return mtl;
    };
    const std::string usesOne = "mtllib m.mtl\n" + uses(1, 1);
    const unsigned most = ArticulatedModel::maxMaterials;
    struct Case {
        const char* what;
        std::string obj, mtl, error;
        // Refused before Assimp keeps any: not when the names of the model
        // and of its material file together are too many, as Assimp has read
        // the model's by the time the material file opens.
        bool unkept;
    } cases[] = {
        {"20000 defined", usesOne, defines(0, 20000),
         "The model's material files hold 20000 materials; models of at most 5000 materials are read.", true},
        {"one too many defined", usesOne, defines(0, most + 1),
         format("The model's material files hold %u materials; models of at most 5000 materials are read.", most + 1),
         true},
        {"as many defined as read", usesOne, defines(0, most), "", false},
        // Assimp's material reader ends lines at CR too.
        {"defined on lines ended by CR", usesOne, defines(0, 20000, "\r"),
         "The model's material files hold 20000 materials; models of at most 5000 materials are read.", true},
        {"100000 undefined names", uses(100000, 100000), "",
         "The model names 100000 materials; models of at most 5000 materials are read.", true},
        {"one too many undefined names", uses(most + 1, most + 1), "",
         format("The model names %u materials; models of at most 5000 materials are read.", most + 1), true},
        {"names both defined and used", "mtllib m.mtl\n" + uses(most, most), defines(0, most), "", false},
        {"defined and undefined names together", "mtllib m.mtl\n" + uses(3000, 3000), defines(3000, 3000),
         "The model names 6000 materials; models of at most 5000 materials are read.", false},
        {"3 names used 100000 times", uses(100000, 3), "", "", false},
        {"a name written with spaces around it", uses(most, most) + "usemtl  m0 \t\n", "", "", false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeText(dir.file("m.obj"), c.obj);
        writeText(dir.file("m.mtl"), c.mtl);
        quilltest::HangGuard guard("refusing a model of many materials", std::chrono::seconds(30));
        CerrCapture capture;
        PeakMemory peak;
        ArticulatedModel::Specification spec;
        spec.filename = dir.file("m.obj");
        auto model = ArticulatedModel::create(spec, "materials");
        EXPECT_EQ(model->loadError(), c.error);
        EXPECT_EQ(triangleCount(*model), c.error.empty() ? 1 : 0);
        if (c.unkept && !sanitizedHeap()) EXPECT_LT(peak.grownBy(), uint64_t(64) << 20);
    }
}

// Assimp looks each object up among those before it (100000 objects took
// 42 s): a model of more than maxObjects is refused before Assimp reads it.
// Its reader ends lines at CR as well as LF, and a group starts an object
// as "o" does.
TEST(ModelFileLoad, ModelsOfTooManyObjectsAreRefused) {
    const auto objects = [](unsigned count, const char* eol, bool groups) {
        std::string obj;
        for (unsigned i = 0; i < count; ++i) {
            const char* keyword = groups && i % 2 ? "g" : "o";
            obj += format("%s piece%u%sv %u 0 0%sv %u 1 0%sv %u 0 1%sf -3 -2 -1%s", keyword, i, eol, i, eol, i, eol, i,
                          eol, eol);
        }
        return obj;
    };
    const unsigned most = ArticulatedModel::maxObjects;
    struct Case {
        const char* what;
        std::string obj, error;
    } cases[] = {
        {"100000 objects", objects(100000, "\n", false),
         "The model holds 100000 objects; models of at most 50000 objects are read."},
        {"one too many", objects(most + 1, "\n", false),
         format("The model holds %u objects; models of at most 50000 objects are read.", most + 1)},
        {"lines ended by CR", objects(100000, "\r", false),
         "The model holds 100000 objects; models of at most 50000 objects are read."},
        {"lines ended by CR LF", objects(100000, "\r\n", false),
         "The model holds 100000 objects; models of at most 50000 objects are read."},
        {"50000 groups and 50000 objects", objects(100000, "\n", true),
         "The model holds 100000 objects; models of at most 50000 objects are read."},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeText(dir.file("objects.obj"), c.obj);
        quilltest::HangGuard guard("refusing a model of many objects", std::chrono::seconds(30));
        CerrCapture capture;
        ArticulatedModel::Specification spec;
        spec.filename = dir.file("objects.obj");
        auto model = ArticulatedModel::create(spec, "objects");
        EXPECT_EQ(model->loadError(), c.error);
        EXPECT_EQ(triangleCount(*model), 0);
    }
}

// Clean-up takes time in proportion to what the file holds: faces around
// one position are smoothed by their distinct directions, not pair by pair
// (160000 copies of one triangle took minutes, 200 faces of 1024 corners
// over a minute). The limit only catches that.
TEST(ModelFileLoad, CleanUpIsLinearInRepeatedFaces) {
    std::string copies = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    for (int i = 0; i < 160000; ++i) copies += "f 1 2 3\n";
    std::string polygons;
    constexpr int corners = 1024;
    for (int i = 0; i < corners; ++i) {
        const double a = 6.283185307179586 * i / corners;
        polygons += format("v %.6f %.6f 0\n", std::cos(a), std::sin(a));
    }
    for (int p = 0; p < 200; ++p) {
        polygons += "f";
        for (int i = 1; i <= corners; ++i) polygons += format(" %d", i);
        polygons += "\n";
    }
    struct Case {
        const char* what;
        std::string obj;
        int triangles;
    } cases[] = {
        {"160000 copies of a triangle", copies, 160000},
        {"200 faces of 1024 corners", polygons, 200 * (corners - 2)},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeText(dir.file("copies.obj"), c.obj);
        quilltest::HangGuard guard(c.what, std::chrono::seconds(30));
        CerrCapture capture;
        ArticulatedModel::Specification spec;
        spec.filename = dir.file("copies.obj");
        auto model = ArticulatedModel::create(spec, "copies");
        EXPECT_EQ(model->loadError(), "");
        EXPECT_EQ(triangleCount(*model), c.triangles);
        // Every copy faces the same way: one smoothed normal, +z.
        ASSERT_FALSE(model->geometryArray().empty());
        for (const auto& v : model->geometryArray()[0]->cpuVertexArray.vertex) EXPECT_NEAR(v.normal.z, 1.0f, 1e-4f);
    }
}

// A 3DS whose position track declares four billion keys made the importer
// allocate what it declared: the reason says the file is damaged.
TEST(ModelFileLoad, AThreeDsDeclaringMoreThanItHoldsIsDamaged) {
    const std::vector<Vector3> points = {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)};
    std::string v = bytesOf(uint16_t(points.size()));
    for (const auto& p : points) v += bytesOf(p);
    const std::string f = bytesOf(uint16_t(1)) + bytesOf(std::array<uint16_t, 4>{0, 1, 2, 0});
    const std::string mesh = chunk(0x4100, chunk(0x4110, v) + chunk(0x4120, f));
    const std::string object = chunk(0x4000, std::string("wedge") + '\0' + mesh);
    const std::string header = chunk(0xB010, std::string("wedge") + '\0' + std::string(4, '\0') + bytesOf(int16_t(-1)));
    const std::string track = chunk(0xB020, std::string(10, '\0') + bytesOf(uint32_t(0xFFFFFFFFu)));
    const std::string keys = chunk(0xB000, chunk(0xB002, header + track));
    const std::string file = chunk(0x4D4D, chunk(0x0002, bytesOf(uint32_t(3))) + chunk(0x3D3D, object) + keys);
    TempDir dir;
    writeText(dir.file("keys.3ds"), file);
    CerrCapture capture;
    ArticulatedModel::Specification spec;
    spec.filename = dir.file("keys.3ds");
    auto model = ArticulatedModel::create(spec, "keys");
    EXPECT_TRUE(model->meshArray().empty());
    EXPECT_EQ(model->loadError(), "The file is damaged: it declares more data than it holds.");
}

// A model of 20000 objects each of its own name, and one whose 20000 faces
// take turns between two materials (a mesh each, named by its material),
// load a mesh for each, no two named alike, in time in proportion to the
// file (a free name was found by trying every suffix again for each). The
// limit only catches that.
TEST(ModelFileLoad, ManyObjectsLoadInTimeInProportion) {
    constexpr int objects = 20000;
    const auto obj = [](bool turns) {
        std::string text = turns ? "mtllib two.mtl\no piece\n" : "";
        for (int i = 0; i < objects; ++i) {
            text += turns ? std::string(i % 2 ? "usemtl a\n" : "usemtl b\n") : format("o piece%d\n", i);
            text += format("v %d 0 0\nv %d 1 0\nv %d 0 1\nf -3 -2 -1\n", i, i, i);
        }
        return text;
    };
    TempDir dir;
    writeText(dir.file("two.mtl"), "newmtl a\nKd 1 0 0\nnewmtl b\nKd 0 1 0\n");
    for (bool turns : {true, false}) {
        SCOPED_TRACE(turns ? "materials taking turns" : "objects");
        writeText(dir.file("objects.obj"), obj(turns));
        quilltest::HangGuard guard("loading 20000 meshes", std::chrono::seconds(30));
        CerrCapture capture;
        ArticulatedModel::Specification spec;
        spec.filename = dir.file("objects.obj");
        auto model = ArticulatedModel::create(spec, "objects");
        EXPECT_EQ(model->loadError(), "");
        EXPECT_EQ(triangleCount(*model), objects);
        EXPECT_EQ(model->meshArray().size(), size_t(objects));
        std::set<std::string> names;
        for (const auto& g : model->geometryArray()) names.insert(g->name);
        EXPECT_EQ(names.size(), size_t(objects));
        if (turns) {
            EXPECT_EQ(names.count("a_10000"), 1u);
            EXPECT_EQ(names.count("b_9999"), 1u);
        }
    }
}
