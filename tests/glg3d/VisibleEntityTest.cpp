/*
 * Checks how a VisibleEntity turns its ArticulatedModel into surfaces, which material each surface
 * gets, and how entity and material settings pass through Any. Models are built in code with one
 * part raised by 1 in y, and that offset shows up in the expected frames and bounds. Frames
 * combine from entity to part, and materials are chosen per mesh from the override list first and
 * the mesh second.
 */
#include "G3D/AnyTableReader.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/Scene.h"
#include "GLG3D/UniversalMaterial.h"
#include "GLG3D/UniversalSurface.h"
#include "GLG3D/VisibleEntity.h"
#include "TestSupport.h"
#include <cmath>
#include <gtest/gtest.h>

using namespace G3D;
using quilltest::CerrCapture;

namespace {

// The specification is left at its defaults, so tests tell these materials apart by name or by
// pointer.
std::shared_ptr<UniversalMaterial> material(const std::string& name) {
    return UniversalMaterial::create(name, UniversalMaterial::Specification());
}

// Meshes "m0".."m{n-1}" on one part, each with its own material "own{i}".
std::shared_ptr<ArticulatedModel> modelWithMeshes(int n) {
    auto model = ArticulatedModel::createEmpty("model");
    // The raised part makes a lost part frame visible: without it, y would be off by 1.
    const int part = model->addPart("root", CoordinateFrame(Vector3(0, 1, 0)));
    for (int i = 0; i < n; ++i) model->addMesh("m" + std::to_string(i), part, material("own" + std::to_string(i)));
    return model;
}

// The surface must be a UniversalSurface, as the result of the cast is used without a null check.
std::string surfaceMaterial(const std::shared_ptr<Surface>& s) {
    return std::dynamic_pointer_cast<UniversalSurface>(s)->material()->name();
}

} // namespace

// The surface name comes from the entity, not from the model or mesh. Its position is entity plus
// part: (5, 0, 0) + (0, 1, 0) = (5, 1, 0).
TEST(VisibleEntityPose, SurfacesCarryTheEntityNameAndPartFrame) {
    auto e = VisibleEntity::create("{uuid}", nullptr, modelWithMeshes(2), CoordinateFrame(Vector3(5, 0, 0)));
    Array<std::shared_ptr<Surface>> surfaces;
    surfaces.push_back(nullptr); // posing appends after what is there
    e->onPose(surfaces, true);
    ASSERT_EQ(surfaces.size(), 3);
    // Index 0 is the null entry put in above.
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(surfaces[size_t(i)]->name(), "{uuid}");
        EXPECT_EQ(surfaces[size_t(i)]->frame().translation, Vector3(5, 1, 0));
    }
}

TEST(VisibleEntityPose, ScaledEntityFrameScalesItsParts) {
    // The part sits one unit up; the entity scales by 2 and stands at x = 5.
    const CoordinateFrame f(Matrix3::identity(), Vector3(5, 0, 0), Vector3(2, 2, 2));
    auto e = VisibleEntity::create("v", nullptr, modelWithMeshes(1), f);
    Array<std::shared_ptr<Surface>> surfaces;
    e->onPose(surfaces, true);
    ASSERT_EQ(surfaces.size(), 1);
    const CoordinateFrame& s = surfaces[0]->frame();
    // The entity's scale also acts on the part's offset: 1 * 2 = 2. The entity's own position is
    // not scaled, so x stays 5.
    EXPECT_NEAR(s.translation.y, 2.0f, 1e-5f);
    EXPECT_NEAR(s.translation.x, 5.0f, 1e-5f);
    EXPECT_NEAR(s.scale.x, 2.0f, 1e-5f);
    EXPECT_NEAR(s.scale.z, 2.0f, 1e-5f);
    // A local point is scaled first and then moved: 1 * 2 + 5 = 7.
    const Vector3 p = s.pointToWorldSpace(Vector3(1, 0, 0));
    EXPECT_NEAR(p.x, 7.0f, 1e-5f);
}

// The message comes once per onPose call and not once per mesh: two calls on a two-mesh model give
// two lines.
TEST(VisibleEntityPose, NanFramePosesNothingAndLogsEachTime) {
    Matrix3 r = Matrix3::identity();
    // A single NaN entry in the rotation is enough to skip the whole entity.
    r[0][0] = std::nanf("");
    auto e = VisibleEntity::create("v", nullptr, modelWithMeshes(2), CoordinateFrame(r, Vector3::zero()));
    Array<std::shared_ptr<Surface>> surfaces;
    CerrCapture log;
    e->onPose(surfaces, true);
    e->onPose(surfaces, true);
    EXPECT_TRUE(surfaces.empty());
    EXPECT_EQ(log.text(), "! NAN in transform, skip.\n! NAN in transform, skip.\n");
}

// Visibility decides whether surfaces are added, not whether bounds are computed. The mesh box
// spans -1 to 1, and the part's offset lifts y to 0 to 2.
TEST(VisibleEntityPose, HiddenEntityKeepsBoundsButAddsNoSurfaces) {
    auto model = modelWithMeshes(1);
    auto mesh = model->meshArray()[0];
    mesh->boxBounds = AABox(Vector3(-1, -1, -1), Vector3(1, 1, 1));
    // The last argument is the one that hides the entity.
    auto e = VisibleEntity::create("v", nullptr, model, CoordinateFrame(), nullptr, true, true, false);
    Array<std::shared_ptr<Surface>> surfaces;
    e->onPose(surfaces, true);
    EXPECT_TRUE(surfaces.empty());
    AABox b;
    e->getLastBounds(b);
    EXPECT_EQ(b.low(), Vector3(-1, 0, -1));
    EXPECT_EQ(b.high(), Vector3(1, 2, 1));
}

// The single material is spread into a list with one entry per mesh, all sharing the same pointer.
TEST(MaterialOverride, OneMaterialForEveryMesh) {
    auto model = modelWithMeshes(3);
    auto paint = material("paint");
    model->setMaterialOverride(paint);
    ASSERT_EQ(model->materialOverrides().size(), 3);
    for (const auto& m : model->materialOverrides()) EXPECT_EQ(m, paint);

    Array<std::shared_ptr<Surface>> surfaces;
    model->pose(surfaces, CoordinateFrame(), ArticulatedModel::Pose(), CoordinateFrame(), ArticulatedModel::Pose());
    for (const auto& s : surfaces) EXPECT_EQ(surfaceMaterial(s), "paint");
}

// Overrides pair with meshes by index. Entry 0 is used, entry 1 is null and entry 2 is absent, so
// the last two meshes keep their own materials.
TEST(MaterialOverride, ShortOrEmptyOverridesFallBackToTheMeshMaterial) {
    auto model = modelWithMeshes(3);
    model->setMaterialOverrides({material("a"), nullptr});
    Array<std::shared_ptr<Surface>> surfaces;
    model->pose(surfaces, CoordinateFrame(), ArticulatedModel::Pose(), CoordinateFrame(), ArticulatedModel::Pose());
    ASSERT_EQ(surfaces.size(), 3);
    EXPECT_EQ(surfaceMaterial(surfaces[0]), "a");
    EXPECT_EQ(surfaceMaterial(surfaces[1]), "own1");
    EXPECT_EQ(surfaceMaterial(surfaces[2]), "own2");
}

// A copy holds the same mesh objects, so changing a mesh through one model changes it for both.
// The override list belongs to each copy, which lets entities that share meshes wear different
// materials.
TEST(MaterialOverride, CopiesShareMeshesButNotTheOverrideList) {
    auto model = modelWithMeshes(2);
    auto copy = ArticulatedModel::create(*model, "copy");
    EXPECT_EQ(copy->name(), "copy");
    EXPECT_EQ(copy->meshArray()[0], model->meshArray()[0]);
    model->meshArray()[0]->receiveDecal = false;
    EXPECT_FALSE(copy->meshArray()[0]->receiveDecal);
    copy->setMaterialOverride(material("x"));
    EXPECT_TRUE(model->materialOverrides().empty());
}

// Mesh materials are written only when the override list is as long as the mesh list. With 0
// overrides for 2 meshes the table stays empty and a message is logged; with 2 each entry is keyed
// by its mesh name.
TEST(VisibleEntityAny, MeshMaterialsFollowTheOverrides) {
    auto model = modelWithMeshes(2);
    // The model was built in code, so it is given a file name here for modelSpec to carry.
    model->specification().filename = "chair.lbg";
    auto e = VisibleEntity::create("v", nullptr, model);
    {
        CerrCapture log;
        const Any a = e->toAny();
        EXPECT_EQ(a.name(), "VisibleEntity");
        EXPECT_EQ(a["meshMaterials"].size(), 0);
        EXPECT_EQ(a["meshMaterials"].type(), Any::TABLE);
        // Compared letter by letter, so the odd spelling is part of the expected text.
        EXPECT_EQ(log.text(), "ERROR: mesh ane material length missmatch 0 2\n");
        EXPECT_TRUE(a["visible"].boolean());
        EXPECT_EQ(a["modelType"].number(), 0.0);
        EXPECT_EQ(ArticulatedModel::Specification(a["modelSpec"]).filename, "chair.lbg");
    }
    model->setMaterialOverrides({material("a"), material("b")});
    CerrCapture log;
    const Any a = e->toAny();
    EXPECT_EQ(log.text(), "");
    ASSERT_EQ(a["meshMaterials"].size(), 2);
    EXPECT_EQ(a["meshMaterials"].table()[0].first, "m0");
    EXPECT_EQ(a["meshMaterials"]["m0"].string(), "a");
    EXPECT_EQ(a["meshMaterials"]["m1"].string(), "b");
}

// The number 0.4 rounds to 0, the articulated kind. A bare string serves as the model
// specification, and the model built from it takes the entity's name.
TEST(VisibleEntityAny, ReadsVisibilityModelTypeAndSpec) {
    Any t(Any::TABLE, "VisibleEntity");
    t["visible"] = false;
    t["modelType"] = 0.4; // rounded
    t["modelSpec"] = "table.obj";
    t["meshMaterials"] = Any(Any::TABLE);
    AnyTableReader r(t);
    // The model table is empty, so the model can only come from modelSpec.
    auto e = VisibleEntity::create("{id}", nullptr, r, VisibleEntity::ModelTable());
    EXPECT_FALSE(e->visible());
    EXPECT_EQ(e->modelType(), VisibleEntity::ARTICULATED_MODEL);
    ASSERT_NE(e->articulatedModel(), nullptr);
    EXPECT_EQ(e->articulatedModel()->name(), "{id}");
    EXPECT_EQ(e->articulatedModel()->specification().filename, "table.obj");

    Any bad(Any::TABLE, "VisibleEntity");
    // A string is not converted to a boolean; reading it throws.
    bad["visible"] = "yes";
    AnyTableReader rb(bad);
    EXPECT_THROW(VisibleEntity::create("x", nullptr, rb, VisibleEntity::ModelTable()), ParseError);
}

TEST(MaterialSpecification, AnyRoundTripAndKeyOrder) {
    UniversalMaterial::Specification s;
    s.lambertian = Texture::Specification("wood.png");
    s.lambertianConstant = Color4(0.1f, 0.2f, 0.3f, 1.0f);
    s.glossy = Texture::Specification("gloss.png");
    s.specularAmount = 0.25f;
    s.specularRoughness = 0.3f;
    s.specularSharpness = 0.7f;
    s.reflectAmount = 0.125f;
    s.normals = Texture::Specification("n.png");
    s.normalAmount = 1.0f;
    s.bump.iterations = 2;
    const Any a = s.toAny();
    std::vector<std::string> keys;
    // Collected in stored order, so the comparison fixes the order of the keys and not just their
    // presence.
    for (const auto& kv : a.table()) keys.push_back(kv.first);
    // depthWriteHintDistance, customShaderPrefix, refractionHint and mirrorHint were not set above
    // and are written all the same.
    EXPECT_EQ(keys, (std::vector<std::string>{"depthWriteHintDistance", "lambertian", "lambertianConstant", "glossy",
                                              "specularAmount", "specularRoughness", "specularSharpness",
                                              "reflectAmount", "normals", "normalAmount", "customShaderPrefix",
                                              "refractionHint", "bump", "mirrorHint"}));
    EXPECT_EQ(a["bump"].name(), "BumpMap::Settings");
    // Reading the written table back must give an equal specification, so a field that is lost or
    // altered on the way fails here.
    EXPECT_EQ(UniversalMaterial::Specification(a), s);

    auto m = UniversalMaterial::create("m", s);
    EXPECT_TRUE(m->hasSpecular());
    EXPECT_TRUE(m->hasNormalMap());
    EXPECT_FALSE(UniversalMaterial::createDiffuse(Color3::red())->hasSpecular());
}
