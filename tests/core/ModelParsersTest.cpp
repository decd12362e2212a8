/*
 * Exercises the path from model files to renderable geometry: generating normals, merging meshes,
 * and reading DUF text and .qme binary files. The helpers build each input from small pieces, such
 * as spliced JSON or a header, compressed block and record, so a test can damage one piece and
 * leave the rest valid. Results are checked through vertices, indices, bounds, log lines and error
 * strings, so message wording is part of what is tested. A refused DUF file still yields an empty
 * model, while a refused .qme file yields null.
 */
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "G3D/Vector2.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/UniversalMaterial.h"
#include "ModelBaseParser.h"
#include "ModelDufParser.h"
#include "ModelQmeParser.h"
#include "ModelTestSupport.h"
#include "QMEStageModelEntry.h"
#include <cstring>
#include <gtest/gtest.h>

using G3D::Vector2;
using G3D::Vector3;
using modeltest::Log;
using quilltest::TempDir;

namespace {

// The using-declaration makes generateNormals callable from the tests, and without building a
// parser object.
struct Normals : ModelBaseParser {
    using ModelBaseParser::generateNormals;
};

// Gathers the outputs of generateNormals. On the sharp-edge path P2 and I2 replace the input
// positions and indices, and N runs parallel to P2. On the smooth path P2 and I2 stay empty, and N
// belongs to the input positions.
struct NormalsResult {
    std::vector<Vector3> N, P2;
    std::vector<Vector2> T2;
    std::vector<int> I2;
};

NormalsResult normals(const std::vector<Vector3>& P, const std::vector<int>& I, float angle,
                      const std::vector<Vector2>& T = {}) {
    NormalsResult r;
    Normals::generateNormals(P, T, I, r.N, r.P2, r.T2, r.I2, angle);
    return r;
}

// The unit cube, twelve triangles listed face by face, wound outwards.
void cube(std::vector<Vector3>& P, std::vector<int>& I) {
    // The bits of i are the coordinates, x in bit 0, y in bit 1 and z in bit 2, so vertex 5 lies
    // at (1,0,1). The corner arithmetic below depends on this numbering.
    for (int i = 0; i < 8; ++i) P.emplace_back(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1));
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            // Puts side in the bit of the fixed axis and a and b in the bits of the other two. For
            // axis 0 and side 1, corner(1, 0) is 1 | 2 = 3, the vertex (1,1,0).
            auto corner = [&](int a, int b) { return (side << axis) | (a << u) | (b << v); };
            int q[4] = {corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1)};
            const Vector3 n = (P[size_t(q[1])] - P[size_t(q[0])]).cross(P[size_t(q[2])] - P[size_t(q[1])]);
            // Outwards is +axis on side 1 and -axis on side 0. Axis 0, side 0 starts as 0, 2, 6, 4
            // with the normal (1,0,0), which points inwards, so corners 1 and 3 change places and
            // give 0, 4, 6, 2. The diagonal from q[0] to q[2] stays the same.
            if ((side ? 1.0f : -1.0f) * n[axis] < 0) std::swap(q[1], q[3]);
            for (int k : {q[0], q[1], q[2], q[0], q[2], q[3]}) I.push_back(k);
        }
}

// Builds one triangle in part a and one in part b. The points of ga lie at y = 0 and those of gb
// at y = 1, so a position tells which mesh it came from. Only the sign of parentOfB counts:
// negative makes b a root, anything else hangs it below a.
std::shared_ptr<G3D::ArticulatedModel> twoMeshModel(const G3D::CoordinateFrame& a, const G3D::CoordinateFrame& b,
                                                    int parentOfB = -1) {
    auto m = G3D::ArticulatedModel::createEmpty("pair");
    auto material = G3D::UniversalMaterial::createDiffuse(G3D::Color3(1, 0, 0));
    const int pa = m->addPart("a", a);
    const int pb = m->addPart("b", b, parentOfB < 0 ? -1 : pa);
    for (int k = 0; k < 2; ++k) {
        auto g = m->addGeometry(k ? "gb" : "ga");
        g->cpuVertexArray.vertex.resize(3);
        for (int i = 0; i < 3; ++i) {
            g->cpuVertexArray.vertex[size_t(i)].position = Vector3(float(i), float(k), 0);
            g->cpuVertexArray.vertex[size_t(i)].normal = Vector3(0, 0, 1);
        }
        g->computeBounds();
        auto mesh = m->addMesh(k ? "mb" : "ma", k ? pb : pa, g, material);
        mesh->cpuIndexArray = {0, 1, 2};
        mesh->computeBounds();
    }
    return m;
}

} // namespace

// The switch lies exactly at 180 degrees: that angle takes the smooth path and 179.9 the sharp
// one. The log line tells which path ran, and the array sizes confirm it.
TEST(ModelNormals, SmoothAtAndAboveHalfTurnSharpBelow) {
    std::vector<Vector3> P;
    std::vector<int> I;
    cube(P, I);
    {
        Log log;
        const auto r = normals(P, I, 180.0f, std::vector<Vector2>(8, Vector2(0.5f, 0.5f)));
        EXPECT_TRUE(log.has("  Generate Simple Smooth normals Fallback"));
        ASSERT_EQ(r.N.size(), 8u);
        EXPECT_TRUE(r.P2.empty());
        EXPECT_TRUE(r.I2.empty());
        EXPECT_EQ(r.T2.size(), 8u);
        // A cube corner's smooth normal points outwards, near its diagonal.
        for (size_t i = 0; i < 8; ++i) {
            EXPECT_NEAR(r.N[i].length(), 1.0f, 1e-5f) << i;
            // The limit is loose because a corner may touch one or two triangles of each face.
            // With equal weights a 2, 1, 1 split sums to (2,1,1), whose unit vector has a dot
            // product of 4 / sqrt(18), about 0.94, with the diagonal.
            EXPECT_GT(r.N[i].dot((P[i] - Vector3(0.5f, 0.5f, 0.5f)).unit()), 0.9f) << i;
        }
    }
    {
        Log log;
        const auto r = normals(P, I, 179.9f);
        EXPECT_TRUE(log.has("  Generate sharp edges Normals Fallback - Angle: 179.9"));
        EXPECT_EQ(r.I2.size(), 36u);
    }
}

TEST(ModelNormals, SharpCubeGridEmptyAndBadIndices) {
    std::vector<Vector3> P;
    std::vector<int> I;
    cube(P, I);
    Log log;
    auto r = normals(P, I, 30.0f);
    // One vertex per cube corner and face direction; a face's two triangles share.
    EXPECT_EQ(r.P2.size(), 24u);
    ASSERT_EQ(r.I2.size(), 36u);
    for (size_t t = 0; t < 12; ++t) {
        const Vector3 face = (P[size_t(I[3 * t + 1])] - P[size_t(I[3 * t])])
                                 .cross(P[size_t(I[3 * t + 2])] - P[size_t(I[3 * t + 1])])
                                 .unit();
        for (size_t k = 0; k < 3; ++k) {
            // Output index 3t + k must describe the same corner as input index 3t + k: splitting
            // may renumber vertices but may not reorder triangles or their corners.
            EXPECT_EQ(r.N[size_t(r.I2[3 * t + k])], face) << t;
            EXPECT_EQ(r.P2[size_t(r.I2[3 * t + k])], P[size_t(I[3 * t + k])]) << t;
        }
    }

    // A flat grid: one vertex per position, all facing +z.
    std::vector<Vector3> grid;
    std::vector<int> gi;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) grid.emplace_back(float(i), float(j), 0.0f);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const int a = i + 3 * j, b = a + 1, c = a + 4, d = a + 3;
            for (int k : {a, b, c, a, c, d}) gi.push_back(k);
        }
    r = normals(grid, gi, 45.0f);
    EXPECT_EQ(r.P2.size(), 9u);
    for (const auto& n : r.N) EXPECT_EQ(n, Vector3(0, 0, 1));

    r = normals(P, {}, 45.0f);
    EXPECT_TRUE(r.N.empty() && r.P2.empty() && r.I2.empty());

    // A triangle naming a vertex that is not there is left out.
    r = normals(grid, {0, 1, 4, 0, 4, 99, -1, 0, 1}, 45.0f);
    // Only 0, 1, 4 survives. The grid has nine vertices, so 99 lies past them and -1 before them,
    // and each bad triangle goes as a whole.
    EXPECT_EQ(r.I2.size(), 3u);
    // The smooth path still gives one normal per input position, nine here, although its only
    // triangle was left out. N therefore stays parallel to the input positions.
    r = normals(grid, {0, 1, 99}, 180.0f);
    EXPECT_EQ(r.N.size(), grid.size());
}

// With a single mesh there is nothing to join, and mergeGeometry hands back the very model it was
// given. Callers may not take the result for a private copy.
TEST(ModelMerge, SkipsSingleMeshAndMovesPartsOtherwise) {
    auto one = G3D::ArticulatedModel::createEmpty("one");
    auto g = one->addGeometry("g");
    one->addMesh("m", one->addPart("p"), g, G3D::UniversalMaterial::createDiffuse(G3D::Color3(1, 1, 1)));
    {
        Log log;
        EXPECT_EQ(ModelBaseParser::mergeGeometry(one), one);
        EXPECT_TRUE(log.has("Merge Geometry: one"));
        EXPECT_TRUE(log.has("  Skip Merge 1 1"));
    }

    auto pair = twoMeshModel(G3D::CoordinateFrame(Vector3(1, 0, 0)), G3D::CoordinateFrame(Vector3(0, 2, 0)));
    Log log;
    auto merged = ModelBaseParser::mergeGeometry(pair);
    ASSERT_TRUE(merged);
    ASSERT_NE(merged, pair);
    EXPECT_EQ(merged->name(), "pair");
    ASSERT_EQ(merged->meshArray().size(), 1u);
    ASSERT_EQ(merged->partArray().size(), 1u);
    const auto& mesh = *merged->meshArray()[0];
    EXPECT_TRUE(mesh.twoSided);
    EXPECT_EQ(mesh.material, pair->meshArray()[0]->material);
    EXPECT_EQ(mesh.cpuIndexArray, (G3D::Array<int>{0, 1, 2, 3, 4, 5}));
    const auto& v = mesh.geometry->cpuVertexArray;
    EXPECT_FALSE(v.hasTexCoord0 || v.hasTexCoord1 || v.hasTangent || v.hasBones);
    ASSERT_EQ(v.size(), 6);
    for (int i = 0; i < 3; ++i) {
        // Each part's frame is applied to the positions, since one remaining part cannot carry two
        // frames: ga moves by (1,0,0), and gb goes from (i,1,0) by (0,2,0) to (i,3,0).
        EXPECT_EQ(v.vertex[size_t(i)].position, Vector3(float(i) + 1, 0, 0));
        EXPECT_EQ(v.vertex[size_t(i) + 3].position, Vector3(float(i), 3, 0));
    }
    // The bounds hold the moved positions.
    EXPECT_EQ(mesh.boxBounds.low(), Vector3(0, 0, 0));
    // x = 3 comes from ga's last point, 2 + 1, and y = 3 from gb, 1 + 2. The unmoved points would
    // only reach (2,1,0).
    EXPECT_EQ(mesh.boxBounds.high(), Vector3(3, 3, 0));

    // A nested part moves by its parents' frames too.
    auto nested = twoMeshModel(G3D::CoordinateFrame(Vector3(1, 0, 0)), G3D::CoordinateFrame(Vector3(0, 2, 0)), 0);
    auto m2 = ModelBaseParser::mergeGeometry(nested);
    // Vertex 3 is gb's first point: (0,1,0) plus b's own (0,2,0) plus a's (1,0,0).
    EXPECT_EQ(m2->meshArray()[0]->geometry->cpuVertexArray.vertex[3].position, Vector3(1, 3, 0));
}

// ---- DUF ----

namespace {

// An empty vertices or polys argument leaves that whole member out, unlike "[]", which writes an
// empty list. Texts go in unescaped and counts are independent of the values, so tests can write
// malformed lists and counts that do not match.
std::string geometryJson(const std::string& id, const std::string& vertices, const std::string& polys,
                         int vertexCount = -1, int polyCount = -1) {
    std::string g = "{\"id\":\"" + id + "\",\"name\":\"n\",\"type\":\"polygon_mesh\"";
    if (!vertices.empty())
        g += ",\"vertices\":{\"count\":" + std::to_string(vertexCount) + ",\"values\":" + vertices + "}";
    if (!polys.empty()) g += ",\"polylist\":{\"count\":" + std::to_string(polyCount) + ",\"values\":" + polys + "}";
    return g + "}";
}

// Holds the eight corners of a unit cube, four at z = 0 and then four at z = 1. Valid polygon
// indices are 0 to 7, so 8 is the first one outside.
const std::string kSquare = "[[0,0,0],[1,0,0],[1,1,0],[0,1,0],[0,0,1],[1,0,1],[1,1,1],[0,1,1]]";

std::shared_ptr<G3D::ArticulatedModel> readDuf(const std::string& base, const std::string& path, std::string& error) {
    ModelDufParser parser;
    return parser.load(base, path, error);
}

} // namespace

// The urls differ in shape: one has a fragment after #, which is not part of the path, and one has
// a doubled slash and %20, which become a plain path with a space. The middle node has no
// geometries list, so its url is not followed and the absent file causes no error.
TEST(ModelDuf, SceneNodesFollowUrlsIntoTheLibrary) {
    TempDir dir;
    const std::string lib = dir.path() + "/Library";
    modeltest::writeGzip(dir.file("Library/data/figure.dsf"),
                         "{\"geometry_library\":[" + geometryJson("figure", kSquare, "[[0,0,0,1,2,3]]", 8, 1) + "]}");
    modeltest::writeGzip(dir.file("Library/data/my prop.dsf"),
                         "{\"geometry_library\":[" + geometryJson("prop", kSquare, "[]", 8, 0) + "]}");
    modeltest::writeGzip(dir.file("scene.duf"),
                         "{\"asset_info\":{},\"scene\":{\"nodes\":["
                         "{\"id\":\"f\",\"url\":\"/data/figure.dsf#figure\",\"name\":\"Figure\",\"geometries\":[{}]},"
                         "{\"id\":\"nogeo\",\"url\":\"/data/absent.dsf\"},"
                         "{\"id\":\"p\",\"url\":\"//data/my%20prop.dsf\",\"geometries\":[{},{}]}]}}");
    Log log;
    std::string error;
    auto model = readDuf(lib, dir.file("scene.duf"), error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(model->name(), dir.file("scene.duf"));
    // The figure once, the prop once per element of its geometries list.
    std::vector<std::string> parts;
    for (const auto& p : model->partArray()) parts.push_back(p.name);
    EXPECT_EQ(parts, (std::vector<std::string>{"figure", "prop", "prop"}));
    EXPECT_TRUE(log.has("    " + lib + "/data/figure.dsf\n    figure\n"));
    EXPECT_TRUE(log.has("    " + lib + "/data/my prop.dsf\n"));
    EXPECT_TRUE(log.has("Type of member asset_info is Object"));
    EXPECT_TRUE(log.has("nodesArray 3"));
    const auto& mesh = *model->meshArray()[0];
    EXPECT_TRUE(mesh.twoSided);
    EXPECT_EQ(mesh.geometry->cpuVertexArray.size(), 8);
    EXPECT_EQ(mesh.boxBounds.high(), Vector3(1, 1, 1));
    EXPECT_EQ(mesh.material->specification().lambertianConstant, G3D::Color4(1, 1, 1, 1));
}

TEST(ModelDuf, PolygonsBecomeFansAroundTheirLastVertex) {
    TempDir dir;
    modeltest::writeGzip(
        dir.file("g.dsf"),
        "{\"geometry_library\":[" +
            geometryJson("g", kSquare, "[[0,0,4,5,6,7],[0,0,1,2,3],[0,0,1,2],[9,9,0,1,2,3,4,5]]", 7, 4) + "," +
            geometryJson("bare", kSquare, "", 8) + "]}");
    Log log;
    std::string error;
    auto model = readDuf("", dir.file("g.dsf"), error);
    ASSERT_EQ(model->meshArray().size(), 2u);
    // The first two numbers of a polygon are not vertices. [0,0,4,5,6,7] therefore gives 4,5,7 and
    // 5,6,7. Three vertices give one triangle, two give none, and the six-vertex polygon gives
    // four around vertex 5, which makes 7 triangles and 21 indices.
    EXPECT_EQ(model->meshArray()[0]->cpuIndexArray,
              (G3D::Array<int>{4, 5, 7, 5, 6, 7, 1, 2, 3, 0, 1, 5, 1, 2, 5, 2, 3, 5, 3, 4, 5}));
    // The stated 7 against 8 stored positions is only logged. The stored list decides, so polygon
    // index 7 still finds its vertex.
    EXPECT_TRUE(log.has("Count Missmatch: 7 8"));
    // Without a polylist: the positions and no indices.
    EXPECT_TRUE(model->meshArray()[1]->cpuIndexArray.empty());
    EXPECT_EQ(model->meshArray()[1]->geometry->cpuVertexArray.size(), 8);
    // Used positions get unit normals.
    for (const auto& v : model->meshArray()[0]->geometry->cpuVertexArray.vertex) {
        if (v.normal != Vector3()) {
            EXPECT_NEAR(v.normal.length(), 1.0f, 1e-5f);
        }
    }
}

// The last four bytes of a gzip file give its uncompressed size, lowest byte first. Four spaces
// read that way are 0x20202020, about 539 million, far more than the text, and the file loads as
// plain text. A size of 1 does not exceed the length, and that read fails.
TEST(ModelDuf, PlainTextAndLyingTrailers) {
    TempDir dir;
    const std::string json = "{\"geometry_library\":[" + geometryJson("g", kSquare, "[[0,0,0,1,2]]", 8, 1) + "]}";
    // Plain text whose last four bytes, read as a size, exceed its length.
    modeltest::writeText(dir.file("plain.dsf"), json + "    ");
    // Plain text whose last four bytes say 1.
    modeltest::writeText(dir.file("short.dsf"), json + std::string("\x01\0\0\0", 4));
    // A gzip file whose trailer claims 4 GiB: no 4 GiB buffer, and zlib's
    // own length check refuses it.
    modeltest::writeGzip(dir.file("liar.dsf"), json);
    std::string bytes = modeltest::readFile(dir.file("liar.dsf"));
    std::memset(&bytes[bytes.size() - 4], 0xFF, 4);
    modeltest::writeText(dir.file("liar.dsf"), bytes);

    struct Case {
        const char* file;
        size_t meshes;
        const char* error;
    } cases[] = {{"plain.dsf", 1, ""},
                 {"short.dsf", 0, "GZfile read failed "},
                 {"liar.dsf", 0, "GZfile read failed "},
                 {"missing.dsf", 0, "GZfile open failed"}};
    for (const auto& c : cases) {
        Log log;
        std::string error;
        auto model = readDuf("", dir.file(c.file), error);
        // load returns a model even when the file is missing or refused, so callers must look at
        // the meshes and the error text, not at the pointer.
        ASSERT_TRUE(model) << c.file;
        EXPECT_EQ(model->meshArray().size(), c.meshes) << c.file;
        EXPECT_EQ(error, c.error) << c.file;
    }
}

TEST(ModelDuf, UnexpectedJsonIsRefusedCleanly) {
    TempDir dir;
    // errorText says whether the message must contain "refused". That is so when a geometry itself
    // is malformed; a wrong type above that level ends the reading without it. A count that is
    // text or far too large refuses nothing, and a bad geometry does not take away the good one
    // before it.
    struct Case {
        const char* what;
        std::string json;
        size_t meshes;
        bool errorText;
    } cases[] = {
        {"not json", "{\"scene\": [", 0, false},
        {"root is a list", "[1,2,3]", 0, false},
        {"scene is a list", "{\"scene\":[],\"geometry_library\":[]}", 0, false},
        {"nodes is a string", "{\"scene\":{\"nodes\":\"x\"}}", 0, false},
        {"node url is a number", "{\"scene\":{\"nodes\":[{\"url\":5,\"geometries\":[{}]}]}}", 0, false},
        {"geometries is a number", "{\"scene\":{\"nodes\":[{\"url\":\"/x\",\"geometries\":3}]}}", 0, false},
        {"library is an object", "{\"geometry_library\":{}}", 0, false},
        {"geometry is a number", "{\"geometry_library\":[7]}", 0, true},
        {"two-number vertex", "{\"geometry_library\":[" + geometryJson("g", "[[0,0]]", "", 1) + "]}", 0, true},
        {"text vertex", "{\"geometry_library\":[" + geometryJson("g", "[[0,\"a\",0]]", "", 1) + "]}", 0, true},
        {"values not a list", "{\"geometry_library\":[{\"id\":\"g\",\"vertices\":{\"values\":5}}]}", 0, true},
        {"index past the vertices",
         "{\"geometry_library\":[" + geometryJson("g", kSquare, "[[0,0,1,2,8]]", 8, 1) + "]}", 0, true},
        {"negative index", "{\"geometry_library\":[" + geometryJson("g", kSquare, "[[0,0,1,2,-1]]", 8, 1) + "]}", 0,
         true},
        {"real index", "{\"geometry_library\":[" + geometryJson("g", kSquare, "[[0,0,1,2,1.5]]", 8, 1) + "]}", 0, true},
        {"polygon is a number", "{\"geometry_library\":[" + geometryJson("g", kSquare, "[4]", 8, 1) + "]}", 0, true},
        {"count is text",
         "{\"geometry_library\":[{\"id\":\"g\",\"vertices\":{\"count\":\"8\",\"values\":" + kSquare + "}}]}", 1, false},
        {"huge count", "{\"geometry_library\":[" + geometryJson("g", kSquare, "", 2000000000) + "]}", 1, false},
        {"one good one bad",
         "{\"geometry_library\":[" + geometryJson("a", kSquare, "[[0,0,1,2,3]]", 8, 1) + "," +
             geometryJson("b", "[[1]]", "", 1) + "]}",
         1, true},
    };
    for (const auto& c : cases) {
        modeltest::writeGzip(dir.file("bad.dsf"), c.json);
        Log log;
        std::string error;
        auto model = readDuf(dir.path(), dir.file("bad.dsf"), error);
        ASSERT_TRUE(model) << c.what;
        EXPECT_EQ(model->meshArray().size(), c.meshes) << c.what;
        EXPECT_EQ(error.find("refused") != std::string::npos, c.errorText) << c.what << ": " << error;
    }
}

TEST(ModelDuf, SelfReferenceAndEscapingUrlsAreNotFollowed) {
    TempDir dir;
    const std::string lib = dir.path() + "/lib";
    // This file exists and is well formed, so its absence from the model comes from the url being
    // skipped and not from a failed read.
    modeltest::writeGzip(dir.file("secret.dsf"),
                         "{\"geometry_library\":[" + geometryJson("secret", kSquare, "", 8) + "]}");
    modeltest::writeGzip(dir.file("lib/loop.duf"), "{\"scene\":{\"nodes\":[{\"url\":\"/loop.duf\",\"geometries\":[{}]},"
                                                   "{\"url\":\"/../secret.dsf\",\"geometries\":[{}]}]},"
                                                   "\"geometry_library\":[" +
                                                       geometryJson("self", kSquare, "", 8) + "]}");
    Log log;
    std::string error;
    // The url /loop.duf resolves to the file being read. Following it would open the same file
    // again and again; skipping it still lets the file's own geometry_library be read, once.
    auto model = readDuf(lib, lib + "/loop.duf", error);
    ASSERT_EQ(model->partArray().size(), 1u);
    EXPECT_EQ(model->partArray()[0].name, "self");
    EXPECT_TRUE(log.has("Already being read, skipped"));
    EXPECT_TRUE(log.has("Reference leaves the library, skipped: /../secret.dsf"));
}

// ---- .qme ----

namespace {

std::shared_ptr<QMEStageGeometry> stageGeometry(float shift, int vertices) {
    auto g = std::make_shared<QMEStageGeometry>();
    for (int i = 0; i < vertices; ++i) {
        QMEStageGeometryVertex v;
        v.position = Vector3(float(i) + shift, float(i * i), 1);
        v.normal = Vector3(0, 0, 1);
        v.tangent = G3D::Vector4(1, 0, 0, -1);
        v.texCoord = Vector2(0.5f, float(i));
        g->vertices().append(v);
    }
    for (int i = 0; i + 2 < vertices; ++i) g->indices().append(0, i + 1, i + 2);
    // The box is set by hand and reaches one unit past the last x: (4,9,1) for shift 0 and four
    // vertices, whose points end at (3,9,1). Equal boxes after reading therefore show stored
    // bounds, not recomputed ones.
    g->setBounds(G3D::AABox(Vector3(shift, 0, 1), Vector3(shift + float(vertices), 9, 1)));
    return g;
}

QMEStageModelEntry sampleEntry() {
    QMEStageModelEntry e;
    e.setLabel("Chair");
    e.setFlag(true);
    e.transformVectors()[0] = Vector3(1, 2, 3);
    e.setTransformWord(7);
    e.transformTail()[2] = Vector3(-1, 0, 1);
    e.setText("note");
    e.textList() = {"a", "", "c"};
    e.addStageGeometry(stageGeometry(0, 4));
    e.addStageGeometry(nullptr);
    e.addStageGeometry(stageGeometry(10, 3));
    return e;
}

// A .qme file around an arbitrary data block.
std::string qmeFile(const std::string& magic, uint32_t L, const std::string& block) {
    // The 1024 header bytes are zero except for the magic and, 3 bytes after its end, the block
    // length. With a three-letter magic the length lies at bytes 6 to 9.
    std::string header(1024, '\0');
    std::memcpy(&header[0], magic.data(), magic.size());
    std::memcpy(&header[magic.size() + 3], &L, 4);
    return header + block;
}

std::string compressedBlock(const std::string& raw) {
    G3D::BinaryOutput o("<memory>", G3D::G3D_LITTLE_ENDIAN);
    o.writeBytes(raw.data(), int64_t(raw.size()));
    o.compress(6);
    return std::string(reinterpret_cast<const char*>(o.getCArray()), size_t(o.size()));
}

// Gives the record alone; inside a file two more bytes stand before it, which the damage test adds
// itself.
std::string recordBytes(const QMEStageModelEntry& e) {
    G3D::BinaryOutput o("<memory>", G3D::G3D_LITTLE_ENDIAN);
    std::string error;
    e.streamOut(o, error);
    return std::string(reinterpret_cast<const char*>(o.getCArray()), size_t(o.size()));
}

} // namespace

TEST(ModelQme, RecordsRoundTrip) {
    const QMEStageModelEntry e = sampleEntry();
    std::string type;
    e.typeString(type);
    EXPECT_EQ(type, "QMEStageModelEntry");
    ASSERT_EQ(e.stageGeometry().size(), 2u); // the empty pointer was ignored

    const std::string bytes = recordBytes(e);
    G3D::BinaryInput in(reinterpret_cast<const G3D::uint8*>(bytes.data()), int64_t(bytes.size()),
                        G3D::G3D_LITTLE_ENDIAN);
    QMEStageModelEntry back;
    std::string error;
    ASSERT_TRUE(back.streamIn(in, error)) << error;
    // The reader must use up exactly what the writer wrote. A byte left over means that the two
    // disagree about the layout.
    EXPECT_FALSE(in.hasMore());
    EXPECT_EQ(back.label(), "Chair");
    EXPECT_EQ(back.uuid(), e.uuid());
    EXPECT_TRUE(back.flag());
    EXPECT_EQ(back.transformVectors(), e.transformVectors());
    EXPECT_EQ(back.transformVectors()[1], Vector3(1, 1, 1));
    EXPECT_EQ(back.transformWord(), 7u);
    EXPECT_EQ(back.transformTail(), e.transformTail());
    EXPECT_EQ(back.text(), "note");
    EXPECT_EQ(back.textList(), e.textList());
    ASSERT_EQ(back.stageGeometry().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const auto& a = *e.stageGeometry()[i];
        const auto& b = *back.stageGeometry()[i];
        EXPECT_NE(a.uuid(), b.uuid()); // never stored
        ASSERT_EQ(a.vertices().size(), b.vertices().size());
        // 48 bytes is one whole vertex: 12 for the position, 12 for the normal, 16 for the tangent
        // and 8 for the texture coordinate. A new vertex field changes this number here and in the
        // tests below.
        EXPECT_EQ(0, std::memcmp(a.vertices().data(), b.vertices().data(), size_t(a.vertices().size()) * 48));
        EXPECT_EQ(a.indices(), b.indices());
        EXPECT_EQ(a.bounds().low(), b.bounds().low());
        EXPECT_EQ(a.bounds().high(), b.bounds().high());
    }
}

TEST(ModelQme, WrittenFileLoadsBack) {
    TempDir dir;
    const QMEStageModelEntry e = sampleEntry();
    std::string error;
    ASSERT_TRUE(ModelQmeParser::save(dir.file("chair.qme"), e, error)) << error;
    auto model = ModelQmeParser().load(dir.file("chair.qme"), error);
    ASSERT_TRUE(model) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(model->name(), e.uuid());
    ASSERT_EQ(model->partArray().size(), 2u);
    ASSERT_EQ(model->geometryArray().size(), 2u);
    ASSERT_EQ(model->meshArray().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const auto& src = *e.stageGeometry()[i];
        const auto& mesh = *model->meshArray()[i];
        EXPECT_EQ(mesh.name, model->partArray()[i].name);
        EXPECT_EQ(mesh.geometry->name, mesh.name);
        EXPECT_EQ(mesh.name.front(), '{');
        EXPECT_TRUE(mesh.twoSided);
        EXPECT_EQ(mesh.material, model->meshArray()[0]->material);
        EXPECT_EQ(mesh.cpuIndexArray, src.indices());
        EXPECT_EQ(mesh.boxBounds.low(), src.bounds().low());
        const auto& va = mesh.geometry->cpuVertexArray;
        EXPECT_TRUE(va.hasTexCoord0 && va.hasTangent && !va.hasTexCoord1 && !va.hasBones);
        ASSERT_EQ(va.size(), src.vertices().size());
        EXPECT_EQ(0, std::memcmp(va.vertex.data(), src.vertices().data(), size_t(va.size()) * 48));
    }
    // Every load names the geometries anew.
    auto again = ModelQmeParser().load(dir.file("chair.qme"), error);
    EXPECT_NE(again->meshArray()[0]->name, model->meshArray()[0]->name);

    QMEStageModelEntry empty;
    ASSERT_TRUE(ModelQmeParser::save(dir.file("empty.qme"), empty, error));
    auto none = ModelQmeParser().load(dir.file("empty.qme"), error);
    // An entry without geometry is valid and gives a model with no parts, which callers can tell
    // from the null of a refused file.
    ASSERT_TRUE(none);
    EXPECT_EQ(none->name(), empty.uuid());
    EXPECT_TRUE(none->partArray().empty());
}

TEST(ModelQme, DamagedFilesAreRefused) {
    const std::string raw = std::string(2, '\0') + recordBytes(sampleEntry());
    const std::string good = compressedBlock(raw);
    const std::string notType = "Panel File is not reconised as valid Panel file type.\n";
    const std::string noBlock = "Panel File Preview could not load.\n";

    // A record whose vertex count runs past its data, and one with an index outside its vertices.
    QMEStageModelEntry big;
    big.addStageGeometry(stageGeometry(0, 3));
    std::string bigRaw = std::string(2, '\0') + recordBytes(big);
    std::string badIndexRaw = bigRaw;
    // Counts back from the end: 24 bytes of bounds, three 4-byte indices, their count, three
    // 48-byte vertices and the vertex count itself, 188 bytes in all. This needs the geometry to
    // be the last thing in the record. The 0x7F bytes make the count 2139062143.
    const size_t countAt = bigRaw.size() - 24 - 4 * 3 - 4 - 48 * 3 - 4;
    std::memset(&bigRaw[countAt], 0x7F, 4);
    const size_t lastIndexAt = badIndexRaw.size() - 24 - 4;
    // Changes the low byte of the last index from 2 to 3, the first value outside three vertices.
    badIndexRaw[lastIndexAt] = 3;

    struct Case {
        const char* what;
        std::string bytes;
        std::string error;
    } cases[] = {
        {"short header", std::string(1000, 'Q'), "Panel File Header could not load.\n"},
        {"QMZ magic", qmeFile("QMZ", uint32_t(good.size()), good), notType},
        {"two-character magic", qmeFile("QM", uint32_t(good.size()), good), notType},
        {"magic fills the header", std::string("QME") + std::string(1021, 'x') + good, notType},
        {"no data block", qmeFile("QME", 0, good), noBlock},
        {"block longer than the file", qmeFile("QME", uint32_t(good.size()) + 1, good), noBlock},
        {"block not zlib", qmeFile("QME", 64, std::string(64, 'z')), "Model File data could not load"},
        {"block inflates short", qmeFile("QME", 0, "").substr(0, 1024) + compressedBlock(raw.substr(0, 40)),
         "Model File data could not load"},
        {"vertex count past the data", qmeFile("QME", 0, "").substr(0, 1024) + compressedBlock(bigRaw),
         "Model entry vertex count is larger than its data.\n"},
        {"index outside the vertices", qmeFile("QME", 0, "").substr(0, 1024) + compressedBlock(badIndexRaw),
         "Model entry index is outside its vertices.\n"},
    };
    // The last three cases get their block length filled in here.
    for (auto& c : cases)
        if (c.bytes.size() > 1024 && std::string(c.what).find("block") == std::string::npos &&
            c.bytes.compare(0, 4, std::string("QME\0", 4)) == 0) {
            // Only the last two cases get here, as their names lack "block" and their bytes start
            // with QME and a zero. A new case with "block" in its name is passed over and needs
            // its length given when it is built.
            const uint32_t L = uint32_t(c.bytes.size() - 1024);
            std::memcpy(&c.bytes[6], &L, 4);
        }
    // This case is reached by its position, so a case inserted before it must move the index. Its
    // block is wrapped in a new header that states the true length.
    cases[7].bytes = qmeFile("QME", uint32_t(cases[7].bytes.size() - 1024), cases[7].bytes.substr(1024));

    TempDir dir;
    for (const auto& c : cases) {
        modeltest::writeText(dir.file("bad.qme"), c.bytes);
        std::string error;
        EXPECT_FALSE(ModelQmeParser().load(dir.file("bad.qme"), error)) << c.what;
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.what << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(ModelQmeParser().load(dir.file("missing.qme"), error));
    // A missing file gives null with no message, so the pointer, not the error text, tells failure
    // from success.
    EXPECT_EQ(error, "");
}
