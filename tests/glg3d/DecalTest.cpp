/*
 * Checks a decal's table form, its box geometry, and the merging of several decals into one mesh
 * and info texture by DecalCollection. Tables are written by toAny and read back through an
 * AnyTableReader, whose verifyDone confirms that no key was left unread. Setters only mark a
 * decal's mesh as stale and updateGeometry rebuilds it, so the tests call that before they look at
 * vertices. In the same way a collection gathers boxes through add and builds its buffers in
 * upload, which has to come before setShaderArgs.
 */
#include "G3D/AnyTableReader.h"
#include "G3D/Matrix3.h"
#include "G3D/Vector4.h"
#include "G3D/CPUPixelTransferBuffer.h"
#include "GLG3D/Decal.h"
#include "GLG3D/DecalCollection.h"
#include "GLG3D/UniversalMaterial.h"
#include "TestSupport.h"
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

using namespace G3D;
using quilltest::CerrCapture;

namespace {

// A w of 1 lets the translation take part. The result is not divided by w, which stays 1 for the
// scale, rotation and translation matrices used here.
Vector3 transformPoint(const Matrix4& m, const Vector3& p) {
    const Vector4 r = m * Vector4(p.x, p.y, p.z, 1.0f);
    return Vector3(r.x, r.y, r.z);
}

void expectNear(const Vector3& a, const Vector3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// EXPECT_FLOAT_EQ allows only a few units in the last place, so an expected 0 must be met almost
// exactly; the inputs here are chosen to give such exact values.
void expectVec4(const Vector4& a, const Vector4& b) {
    EXPECT_FLOAT_EQ(a.x, b.x);
    EXPECT_FLOAT_EQ(a.y, b.y);
    EXPECT_FLOAT_EQ(a.z, b.z);
    EXPECT_FLOAT_EQ(a.w, b.w);
}

} // namespace

TEST(DecalAny, NewDecalWritesItsDefaults) {
    auto d = Decal::create("d", nullptr);
    const Any a = d->toAny();
    EXPECT_EQ(a.name(), "Decal");
    std::vector<std::string> keys;
    for (const auto& kv : a.table()) keys.push_back(kv.first);
    // Only the last five keys and the very first are pinned down; the ones between are left open.
    // The table must hold at least five keys, or the iterator would start before the beginning.
    const std::vector<std::string> tail(keys.end() - 5, keys.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"enabled", "scale", "uvOffsetStart", "uvOffsetEnd", "opacity"}));
    EXPECT_EQ(keys.front(), "sceneParent");
    EXPECT_TRUE(a["enabled"].boolean());
    EXPECT_EQ(Vector3(a["scale"]), Vector3(1, 1, 1));
    EXPECT_EQ(Vector2(a["uvOffsetStart"]), Vector2(0, 0));
    EXPECT_EQ(Vector2(a["uvOffsetEnd"]), Vector2(1, 1));
    EXPECT_EQ(a["opacity"].number(), 1.0);
}

TEST(DecalAny, ReadsItsKeysAndMarksThemRead) {
    {
        // An empty table is valid: no key is required, and each missing one leaves its default.
        AnyTableReader r(Any(Any::TABLE, "Decal"));
        auto d = Decal::create("d", nullptr, r);
        EXPECT_NO_THROW(r.verifyDone());
        EXPECT_TRUE(d->enabled);
        EXPECT_EQ(d->scale(), Vector3(1, 1, 1));
        EXPECT_EQ(d->opacity, 1.0f);
    }
    {
        Any t(Any::TABLE, "Decal");
        t["enabled"] = false;
        AnyTableReader r(t);
        auto d = Decal::create("d", nullptr, r);
        EXPECT_NO_THROW(r.verifyDone());
        EXPECT_FALSE(d->enabled);
        // Giving one key does not disturb the defaults of the others.
        EXPECT_EQ(d->uvOffsetEnd(), Vector2(1, 1));
    }
    {
        Any t(Any::TABLE, "Decal");
        // A number is not taken for a boolean, so 1.0 is refused rather than read as true.
        t["enabled"] = 1.0;
        AnyTableReader r(t);
        EXPECT_THROW(Decal::create("d", nullptr, r), ParseError);
    }
    // What a decal writes, it reads back.
    auto src = Decal::create("src", nullptr);
    // Each value differs from its default, so a key lost in writing or reading shows up as a
    // difference.
    src->setScale(Vector3(2, 3, 4));
    src->setUvOffsetStart(Vector2(0.25f, 0.5f));
    src->setUvOffsetEnd(Vector2(0.75f, 1));
    src->opacity = 0.5f;
    src->enabled = false;
    src->setFrame(CoordinateFrame(Vector3(1, 2, 3)));
    AnyTableReader r(src->toAny());
    auto back = Decal::create("src", nullptr, r);
    EXPECT_NO_THROW(r.verifyDone());
    // Comparing the tables also covers what the decal shares with other entities, such as the
    // frame.
    EXPECT_EQ(back->toAny(), src->toAny());
}

TEST(DecalGeometry, ScaledBoxMeshAndInverseMatrix) {
    auto d = Decal::create("d", nullptr);
    d->setScale(Vector3(2, 1, 4));
    d->updateGeometry();
    // Six faces with four corners of their own make 24 vertices, which lets each face have a flat
    // normal; two triangles per face make 6 * 6 = 36 indices.
    ASSERT_EQ(d->positions().size(), 24);
    ASSERT_EQ(d->normals().size(), 24);
    ASSERT_EQ(d->indices().size(), 36);
    // Positions are three packed 4-byte floats and indices 4-byte integers, with no padding
    // between elements.
    EXPECT_EQ(d->positions().stride(), 12u);
    EXPECT_EQ(d->indices().stride(), 4u);
    // Vertices lie at half the scale from the centre, so (2, 1, 4) puts this corner at (1, 0.5,
    // 2).
    EXPECT_EQ(d->positions().get<Vector3>(0), Vector3(1, 0.5f, 2));
    // Vertex 4 is the first of the second face, the one facing +X.
    EXPECT_EQ(d->normals().get<Vector3>(4), Vector3(1, 0, 0));
    EXPECT_EQ(d->positions().get<Vector3>(23), Vector3(1, 0.5f, -2));
    // Face 5: (20, 21, 22), (22, 23, 20).
    EXPECT_EQ(d->indices().get<int>(30), 20);
    // Six indices per face put face 5 at 30 to 35, so index 33 opens its second triangle and 35
    // closes it.
    EXPECT_EQ(d->indices().get<int>(33), 22);
    EXPECT_EQ(d->indices().get<int>(35), 20);

    // In decal space the box is the unit cube around the origin whatever its scale, so opposite
    // world corners map to plus and minus 0.5.
    expectNear(transformPoint(d->worldToDecalMatrix(), Vector3(1, 0.5f, 2)), Vector3(0.5f, 0.5f, 0.5f));
    expectNear(transformPoint(d->worldToDecalMatrix(), Vector3(-1, -0.5f, -2)), Vector3(-0.5f, -0.5f, -0.5f));
}

TEST(DecalGeometry, RotatedTranslatedDecalInvertsItsMatrix) {
    const CoordinateFrame f(Matrix3::fromAxisAngle(Vector3(1, 2, 3), 0.7f), Vector3(3, -1, 2));
    const Vector3 s(0.5f, 2.0f, 3.0f);
    const Matrix4 m = Decal::decalMatrix(f, s);
    const Matrix4 inv = Decal::inverseDecalMatrix(f, s);
    // A corner, an uneven point and the centre: the centre alone would show errors in the
    // translation but none in scale or rotation.
    for (const Vector3& p : {Vector3(0.5f, 0.5f, 0.5f), Vector3(-0.5f, 0.25f, 0), Vector3(0, 0, 0)}) {
        expectNear(transformPoint(inv, transformPoint(m, p)), p, 1e-4f);
        // M is T * R * S: scale first, then rotation, then translation.
        expectNear(transformPoint(m, p), f.rotation * (p * s) + f.translation, 1e-4f);
    }
}

TEST(DecalGeometry, ZeroScaleDoesNotStopAnything) {
    auto d = Decal::create("d", nullptr);
    d->setScale(Vector3(1, 0, 1));
    d->updateGeometry();
    // A zero scale has no finite inverse, so the check is written as "not inside", which also
    // holds if y comes out infinite or NaN, as comparisons with NaN are false.
    const Vector3 p = transformPoint(d->worldToDecalMatrix(), Vector3(0, 0.1f, 0));
    // Nothing lies inside a flat box along the zero axis.
    EXPECT_FALSE(p.y >= -0.5f && p.y <= 0.5f);
}

TEST(DecalGeometry, SetFrameAlwaysFlagsTheMeshButStampsOnlyChanges) {
    auto d = Decal::create("d", nullptr);
    d->updateGeometry();
    EXPECT_FALSE(d->geometryChanged);
    const double stamped = d->lastChangeTime();
    // The pause makes the clock move on, so a stamp wrongly renewed would differ from the one
    // kept.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    d->setFrame(d->frame());
    EXPECT_TRUE(d->geometryChanged);
    EXPECT_EQ(d->lastChangeTime(), stamped);

    d->updateGeometry();
    // The frame set above had marked the mesh stale, so the buffer is taken after that rebuild and
    // not before it.
    const auto buffer = d->positions().buffer();
    d->updateGeometry(); // nothing changed: the same buffers stay
    EXPECT_EQ(d->positions().buffer(), buffer);
}

TEST(DecalGeometry, CopySharesMaterialAndMesh) {
    auto d = Decal::create("d", nullptr);
    d->material = UniversalMaterial::create("m", UniversalMaterial::Specification());
    d->setScale(Vector3(2, 2, 2));
    d->setFrame(CoordinateFrame(Vector3(1, 1, 1)));
    // The mesh is built before the copy is made, so there is a buffer whose sharing can be checked
    // by pointer.
    d->updateGeometry();
    auto c = Decal::create(*d);
    EXPECT_EQ(c->name(), "d");
    EXPECT_EQ(c->material, d->material);
    EXPECT_EQ(c->positions().buffer(), d->positions().buffer());
    EXPECT_EQ(c->scale(), d->scale());
    EXPECT_EQ(c->frame().translation, d->frame().translation);
}

TEST(DecalCollectionUpload, MergesBoxesAndFillsTheInfoTexture) {
    auto dc = DecalCollection::create();
    dc->material = UniversalMaterial::create("paint", UniversalMaterial::Specification());
    dc->add(CoordinateFrame(), Vector3(2, 1, 4), Vector2(0.25f, 0.25f), Vector2(0.75f, 1));
    dc->add(CoordinateFrame(Vector3(10, 0, 0)), Vector3(1, 1, 1), Vector2(0, 0), Vector2(1, 1));

    {
        CerrCapture log;
        dc->upload();
        // The numbers are decals, positions, normals and indices: 2, 2 * 24, 2 * 24 and 2 * 36.
        EXPECT_EQ(log.text(), "+DecalCollection Upload: 2 48 48 72\n");
    }
    EXPECT_EQ(dc->positions.get<Vector3>(0), Vector3(1, 0.5f, 2));
    EXPECT_EQ(dc->indices.get<int>(36), 24); // the second decal's indices start at 24

    ASSERT_NE(dc->infoTexture, nullptr);
    EXPECT_EQ(dc->infoTexture->name(), "paint_DecalInfoTexture");
    // Three columns per decal, so two decals need six; unlike DecalCollectionNew, the width
    // follows the number of decals.
    EXPECT_EQ(dc->infoTexture->width(), 6);
    EXPECT_EQ(dc->infoTexture->height(), 2);
    EXPECT_EQ(dc->infoTexture->format(), ImageFormat::RGBA32F());
    const auto pixels = dc->infoTexture->pendingPixels();
    ASSERT_NE(pixels, nullptr);
    auto texel = [&](int x, int y) { return static_cast<const Vector4*>(pixels->row(y))[x]; };
    expectVec4(texel(0, 0), Vector4(0.5f, 0, 0, 0));
    expectVec4(texel(0, 1), Vector4(0, 1, 0, 0));
    expectVec4(texel(1, 0), Vector4(0, 0, 0.25f, 0));
    expectVec4(texel(1, 1), Vector4(0, 0, 0, 1));
    // The uv rect is (start.x, 1 - start.y, width, minus height): start (0.25, 0.25) and end
    // (0.75, 1) give 0.25, 1 - 0.25, 0.75 - 0.25 and 0.25 - 1.
    expectVec4(texel(2, 0), Vector4(0.25f, 0.75f, 0.5f, -0.75f));
    // The second decal starts at x = 3, and matrix column 3 lies one texel further on in the lower
    // row.
    expectVec4(texel(4, 1), Vector4(-10, 0, 0, 1)); // second decal, column 3
    expectVec4(texel(5, 0), Vector4(0, 1, 1, -1));

    CerrCapture log;
    // Kept to show that an idle upload leaves the very same texture in place, not an equal new
    // one.
    const auto texture = dc->infoTexture;
    dc->upload(); // nothing added since
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(dc->infoTexture, texture);
}

TEST(DecalCollectionUpload, ShaderArgsBindTheMergedMeshAndBothTextures) {
    UniversalMaterial::Specification spec;
    // The decal map is the material's lambertian texture, so the test makes one of its own that it
    // can recognise by pointer below.
    spec.lambertianTexture = Texture::createEmpty("paint lambertian", 4, 4, ImageFormat::RGBA8(), Texture::DIM_2D_NPOT,
                                                  Texture::Settings::buffer());
    auto dc = DecalCollection::create();
    dc->material = UniversalMaterial::create("paint", spec);
    dc->add(CoordinateFrame(), Vector3(1, 1, 1), Vector2(0, 0), Vector2(1, 1));
    dc->add(CoordinateFrame(Vector3(3, 0, 0)), Vector3(1, 1, 1), Vector2(0, 0), Vector2(1, 1));
    {
        // Keeps the upload's log line out of the test output; its text is checked in the test
        // before.
        CerrCapture log;
        dc->upload();
    }
    Args args;
    dc->setShaderArgs(args);
    ASSERT_EQ(args.attributeArrays().count("g3d_Vertex"), 1u);
    ASSERT_EQ(args.attributeArrays().count("g3d_Normal"), 1u);
    // The arrays are the merged ones, 2 * 24 vertices and 2 * 36 indices, so a single indexed draw
    // covers both decals.
    EXPECT_EQ(args.attributeArrays().at("g3d_Vertex").array.size(), 48);
    EXPECT_EQ(args.attributeArrays().at("g3d_Normal").array.size(), 48);
    EXPECT_EQ(args.indexStream().size(), 72);
    EXPECT_EQ(args.primitiveType(), PrimitiveType::TRIANGLES);
    const Args::Uniform* count = args.uniform("NUM_DECALS");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->type, Args::Uniform::INT);
    EXPECT_EQ(count->integer, 2);
    // Both samplers must be bound as required ones, and to these very texture objects.
    for (const auto& [name, texture] :
         {std::pair{"decalMats", dc->infoTexture}, std::pair{"decalMap", spec.lambertianTexture}}) {
        const Args::Uniform* u = args.uniform(name);
        ASSERT_NE(u, nullptr) << name;
        EXPECT_EQ(u->type, Args::Uniform::SAMPLER) << name;
        EXPECT_FALSE(u->optional) << name;
        EXPECT_EQ(u->texture, texture) << name;
    }
}

TEST(DecalCollectionUpload, EmptyOrMateriallessCollectionsMakeNoTexture) {
    auto dc = DecalCollection::create();
    {
        CerrCapture log;
        dc->upload();
        EXPECT_TRUE(dc->changed); // waits for its material
        EXPECT_EQ(log.text(), "") << "only an upload logs";
    }
    dc->material = UniversalMaterial::create("m", UniversalMaterial::Specification());
    CerrCapture log;
    // With a material set the upload goes through even for no decals: it logs zeros and clears the
    // flag, but makes no texture, whose width would be 3 * 0.
    dc->upload();
    EXPECT_EQ(log.text(), "+DecalCollection Upload: 0 0 0 0\n");
    EXPECT_EQ(dc->infoTexture, nullptr);
    EXPECT_FALSE(dc->changed);
}
