/*
 * Creates scene entries of the camera, light, decal and model kinds plus a material, and checks
 * how their values reach the engine objects they own. Most tests fetch the engine object once,
 * call setters on the entry and read the result through that same pointer, so a setter that
 * swapped the object instead of updating it would fail. Some light setters only store a value
 * until an update call, and the tests check both sides of that call. Copies are changed and the
 * original is read again to show that nothing mutable is shared. The material file tests replace
 * the process-wide texture loader and must put it back, because a later test relies on the
 * engine's own loading.
 */
#include "G3D/FileSystem.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/Camera.h"
#include "GLG3D/Decal.h"
#include "GLG3D/Light.h"
#include "GLG3D/ShadowMap.h"
#include "GLG3D/Texture.h"
#include "GLG3D/UniversalMaterial.h"
#include "GLG3D/VisibleEntity.h"
#include "StageEntryCamera.h"
#include "StageEntryDecal.h"
#include "StageEntryLight.h"
#include "StageEntryModel.h"
#include "StageEntryNull.h"
#include "StageMaterial.h"
#include <FreeImagePlus.h>
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include "TempDir.h"

using G3D::Color3;
using G3D::Matrix3;
using G3D::Vector2;
using G3D::Vector3;

namespace {

constexpr float kPi = 3.14159265358979f;

// Compares one component at a time, so a failure names the axis that is off. The tolerance is
// absolute: 1e-4 suits directions and small positions, not large coordinates.
void expectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Where the camera looks: along its -Z axis.
Vector3 viewDirection(const StageEntryCamera& c) {
    // The matrix comes back through the argument. Its column 2 is the camera's local Z axis in
    // world space, hence the minus sign below.
    Matrix3 r;
    c.rotation(r);
    return -r.column(2);
}

} // namespace

// The angle of view is derived from aperture width and focal length: 2 * atan(0.5 * 35.9918 / 35)
// = 2 * atan(0.5142), about 0.950 radians or 54.42 degrees. The aspect ratio is width over height,
// 35.9918 / 20.2438 = 1.7779.
TEST(StageEntryCamera, NewCameraOptics) {
    StageEntryCamera c;
    EXPECT_FLOAT_EQ(c.cameraAperture().x, 35.991802f);
    EXPECT_FLOAT_EQ(c.cameraAperture().y, 20.243799f);
    EXPECT_FLOAT_EQ(c.cameraAngleOfView(), 2.0f * std::atan(0.5f * 35.991802f / 35.0f));
    EXPECT_NEAR(c.cameraAngleOfView() * 180.0f / kPi, 54.42f, 0.01f);
    EXPECT_NEAR(c.cameraAspectRatio(), 1.7779f, 1e-4f);

    // The angle is not a separate value: setting it solves for the focal length. Feeding the
    // current angle back must therefore return the same focal length, which shows that getter and
    // setter are inverses.
    const float focal = c.cameraFocalLength();
    c.setCameraAngleOfView(c.cameraAngleOfView());
    EXPECT_NEAR(c.cameraFocalLength(), focal, 1e-4f);
    c.setCameraAngleOfView(kPi / 2); // 90 degrees: focal length is half the width
    EXPECT_NEAR(c.cameraFocalLength(), 0.5f * 35.991802f, 1e-4f);
    // A new aspect ratio keeps the aperture width and changes the height, here to 35.9918 / 2 =
    // 17.9959. The angle of view, which depends on the width, is not disturbed.
    c.setCameraAspectRatio(2);
    EXPECT_FLOAT_EQ(c.cameraAperture().y, 35.991802f / 2);
    EXPECT_FLOAT_EQ(c.cameraAspectRatio(), 2.0f);
    EXPECT_FLOAT_EQ(c.cameraAperture().x, 35.991802f);
}

// From (20, 20, 20) to the origin the unit direction is about -0.577 on each axis. The entry and
// its engine camera must already agree after construction, before any setter has run.
TEST(StageEntryCamera, NewCameraLooksAtTheOrigin) {
    StageEntryCamera c;
    EXPECT_EQ(c.translation(), Vector3(20, 20, 20));
    EXPECT_EQ(c.cameraLookAtPos(), Vector3(0, 0, 0));
    expectNear(viewDirection(c), Vector3(-1, -1, -1).direction());
    ASSERT_TRUE(c.camera());
    expectNear(c.camera()->frame().translation, Vector3(20, 20, 20));
    // rotation() writes into its argument, so the lambda turns it into a value that can be passed
    // to the comparison.
    EXPECT_TRUE(c.camera()->frame().rotation.fuzzyEq(
        [&] {
            Matrix3 r;
            c.rotation(r);
            return r;
        }(),
        1e-5f));
}

// With true the look-at point moves by the same step as the camera: (20, 20, 20) to (21, 20, 22)
// is a step of (1, 0, 2), added to the origin. With false, or with the flag left out, the point
// stays where it was. The engine camera's own look-at point has to follow the entry's.
TEST(StageEntryCamera, LookAtPointFollowsWhenAsked) {
    StageEntryCamera c;
    c.setTranslation(Vector3(21, 20, 22), true);
    EXPECT_EQ(c.cameraLookAtPos(), Vector3(1, 0, 2));
    EXPECT_EQ(c.camera()->lookAtPoint(), Vector3(1, 0, 2));
    c.setTranslation(Vector3(0, 0, 0), false);
    EXPECT_EQ(c.cameraLookAtPos(), Vector3(1, 0, 2));
    c.setTranslation(Vector3(5, 5, 5));
    EXPECT_EQ(c.cameraLookAtPos(), Vector3(1, 0, 2));
}

// Turning with the look-at point keeps it straight ahead at the same
// distance, from any starting orientation, in both forms of the call.
TEST(StageEntryCamera, TurningCarriesTheLookAtPoint) {
    for (bool angleForm : {false, true}) {
        StageEntryCamera c; // looks diagonally down at the origin
        // Taken before the turn, since the turn moves the point. Here it is sqrt(3 * 20 * 20),
        // about 34.64.
        const float distance = (c.cameraLookAtPos() - c.translation()).length();
        const Vector3 angles(0.3f, 1.1f, -0.2f);
        if (angleForm) {
            c.setRotation(angles, true);
        } else {
            // Builds the matrix from the same three angles in XYZ order, so the second pass puts
            // an equivalent rotation through the matrix overload.
            Matrix3 m;
            Transform::rotationMatrix(TransformRotationOrderXYZ, angles, m);
            c.setRotation(m, true);
        }
        // The length shows that the distance survived, the direction that the point lies on the
        // view axis. Checking one alone would miss a point that slid along the axis or swung off
        // it.
        const Vector3 offset = c.cameraLookAtPos() - c.translation();
        EXPECT_NEAR(offset.length(), distance, 1e-3f);
        expectNear(offset.direction(), viewDirection(c));
        EXPECT_EQ(c.camera()->lookAtPoint(), c.cameraLookAtPos());
    }
    // Without the flag the camera turns but its look-at point does not move, so the two may
    // disagree afterwards.
    StageEntryCamera still;
    still.setRotation(Vector3(0, kPi / 2, 0), false);
    EXPECT_EQ(still.cameraLookAtPos(), Vector3(0, 0, 0));
}

// The second argument decides whether the camera turns. Storing the point with false leaves the
// old diagonal view, and the next call passes the very same point with true, so the setter must
// not return early just because the point is unchanged. From (0, 0, 10) to (10, 0, 10) the offset
// is (10, 0, 0), which gives the +X direction.
TEST(StageEntryCamera, TurnTowardsAPoint) {
    StageEntryCamera c;
    c.setTranslation(Vector3(0, 0, 10), false);
    c.setCameraLookAtPos(Vector3(10, 0, 10), false, false, Vector3::unitY());
    expectNear(viewDirection(c), Vector3(-1, -1, -1).direction()); // not turned yet
    c.setCameraLookAtPos(Vector3(10, 0, 10), true, false, Vector3::unitY());
    expectNear(viewDirection(c), Vector3(1, 0, 0));
    expectNear(c.camera()->frame().lookVector(), Vector3(1, 0, 0));
    EXPECT_EQ(c.camera()->lookAtPoint(), Vector3(10, 0, 10));
}

// The copy takes over the settings but needs an engine camera of its own. With a shared one,
// moving the copy to (1, 2, 3) would drag the original away from (20, 20, 20).
TEST(StageEntryCamera, CopyHasItsOwnEngineCamera) {
    StageEntryCamera c("c");
    c.setCameraFocalLength(80);
    auto copy = std::static_pointer_cast<StageEntryCamera>(c.copy());
    EXPECT_EQ(copy->cameraFocalLength(), 80.0f);
    ASSERT_TRUE(copy->camera());
    EXPECT_NE(copy->camera(), c.camera());
    copy->setTranslation(Vector3(1, 2, 3));
    expectNear(c.camera()->frame().translation, Vector3(20, 20, 20));
    expectNear(copy->camera()->frame().translation, Vector3(1, 2, 3));
}

// The engine values must be in place without any setter or update call. The half angle of pi/8
// corresponds to a full cone of pi/4, or 45 degrees, and the engine light is named after the
// entry's uuid. There is no shadow map yet, although the shadow settings already have values.
TEST(StageEntryLight, NewLightIsPushedToTheEngine) {
    StageEntryLight l;
    auto e = l.light();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->name(), l.uuid());
    EXPECT_EQ(e->type, G3D::Light::SPOT);
    EXPECT_TRUE(e->enabled);
    EXPECT_EQ(e->color, Color3(1, 1, 1));
    EXPECT_FLOAT_EQ(e->spotHalfAngle, kPi / 8);
    EXPECT_FLOAT_EQ(e->attenuation[0], 0.01f);
    EXPECT_FALSE(e->castsShadows());
    EXPECT_FALSE(e->shadowMap());
    EXPECT_EQ(l.lightShadowResolution(), 1024);
    EXPECT_EQ(l.lightShadowNearClip(), 1.0f);
    EXPECT_EQ(l.lightShadowFarClip(), 1000.0f);
}

TEST(StageEntryLight, SettersPushValues) {
    StageEntryLight l;
    auto e = l.light();
    // The engine has one colour, which is the entry's colour times its intensity: (1, 0.5, 0) * 2
    // = (2, 1, 0). Values above 1 are kept, not clamped.
    l.setLightColor(Color3(1, 0.5f, 0));
    l.setLightIntensity(2);
    EXPECT_EQ(e->color, Color3(2, 1, 0));
    // The last row casts a number that matches none of the three types listed; the engine light is
    // then expected to be a spot.
    struct Case {
        StageEntryLight::StageEntryLightType type;
        G3D::Light::Type engine;
    } types[] = {{StageEntryLight::StageEntryLightTypePoint, G3D::Light::OMNI},
                 {StageEntryLight::StageEntryLightTypeDirectional, G3D::Light::DIRECTIONAL},
                 {StageEntryLight::StageEntryLightTypeSpot, G3D::Light::SPOT},
                 {StageEntryLight::StageEntryLightType(9), G3D::Light::SPOT}};
    for (const Case& c : types) {
        l.setLightType(c.type);
        EXPECT_EQ(e->type, c.engine) << c.type;
    }
    l.setLightActive(false);
    EXPECT_FALSE(e->enabled);
    l.setLightSquare(true);
    EXPECT_TRUE(e->spotSquare);
    // The entry's angle is the full cone while the engine wants half of it, so 1.0 arrives as 0.5.
    l.setLightAngle(1.0f);
    EXPECT_FLOAT_EQ(e->spotHalfAngle, 0.5f);
    l.setLightPenumbra(0.75f);
    EXPECT_FLOAT_EQ(e->penumbra, 0.75f);
    l.setLightAttenuation(Vector3(1, 2, 3));
    EXPECT_EQ(e->attenuation[2], 3.0f);
    // Storing setters wait for updateLight.
    l.setLightShadowNearClip(4);
    // The new near clip is still held by the entry alone. updateLight() hands it over with its
    // sign flipped, since the engine measures planes along -Z: 4 becomes -4 and the untouched far
    // clip of 1000 becomes -1000.
    EXPECT_NE(e->nearPlaneZLimit, -4.0f);
    l.updateLight();
    EXPECT_EQ(e->nearPlaneZLimit, -4.0f);
    EXPECT_EQ(e->farPlaneZLimit, -1000.0f);
    // Hiding the entry does not switch the light.
    l.setVisibility(false);
    // The light was switched off earlier, so this shows that hiding does not turn it on. The entry
    // is still hidden when it is activated next, so the engine flag follows the active setting and
    // not the visibility.
    EXPECT_FALSE(e->enabled);
    l.setLightActive(true);
    EXPECT_TRUE(e->enabled);
}

// Walks one light through its shadow states in sequence: no map, created, resized, switched off,
// then damaged resolutions. The steps build on each other, because the map made in the second step
// is the one compared in the later ones.
TEST(StageEntryLight, ShadowMapLifecycle) {
    StageEntryLight l;
    auto e = l.light();
    l.updateShadowMap();
    EXPECT_FALSE(e->shadowMap()); // shadows off: no map

    l.setLightShadow(true);
    l.setLightShadowResolution(512);
    l.setLightShadowNearClip(2);
    l.setLightShadowFarClip(50);
    EXPECT_FALSE(e->shadowMap()); // the setters alone do nothing
    l.updateShadowMap();
    auto map = e->shadowMap();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->name(), l.uuid() + "ShadowMap");
    EXPECT_EQ(map->depthTexture()->width(), 512);
    EXPECT_TRUE(e->castsShadows());
    // Clip distances are positive in the entry and negative in the engine's projection: 2 and 50
    // become -2 and -50.
    EXPECT_EQ(map->projection().nearPlaneZ(), -2.0f);
    EXPECT_EQ(map->projection().farPlaneZ(), -50.0f);

    l.setLightShadowResolution(256);
    l.updateShadowMap();
    EXPECT_EQ(e->shadowMap(), map); // resized, not replaced
    EXPECT_EQ(map->depthTexture()->width(), 256);

    // Switching shadows off keeps the map object on the light; castsShadows() is what tells
    // whether it is in use.
    l.setLightShadow(false);
    l.updateShadowMap();
    EXPECT_EQ(e->shadowMap(), map);
    EXPECT_FALSE(e->castsShadows());

    // A resolution from a damaged file does not reach the texture as is.
    for (int32_t bad : {0, -5, 1 << 30}) {
        // Shadows were switched off just above, so they go on again before each bad value. Zero, a
        // negative number and 1 << 30 must all end as a width from 1 to maxShadowResolution; the
        // exact replacement is left open.
        l.setLightShadow(true);
        l.setLightShadowResolution(bad);
        l.updateShadowMap();
        EXPECT_GE(map->depthTexture()->width(), 1);
        EXPECT_LE(map->depthTexture()->width(), StageEntryLight::maxShadowResolution);
    }
}

// The copy must come with a shadow map without updateShadowMap() being called on it. Resizing the
// copy's map to 128 then leaves the source at 512, and the copy's intensity of 5 does not reach
// the source's colour.
TEST(StageEntryLight, CopyHasItsOwnLightAndShadowMap) {
    StageEntryLight l;
    l.setLightShadow(true);
    l.setLightShadowResolution(512);
    l.updateShadowMap();
    auto copy = std::static_pointer_cast<StageEntryLight>(l.copy());
    ASSERT_TRUE(copy->light());
    EXPECT_NE(copy->light(), l.light());
    ASSERT_TRUE(copy->light()->shadowMap());
    EXPECT_NE(copy->light()->shadowMap(), l.light()->shadowMap());
    copy->setLightShadowResolution(128);
    copy->updateShadowMap();
    EXPECT_EQ(l.light()->shadowMap()->depthTexture()->width(), 512);
    copy->setLightIntensity(5);
    EXPECT_EQ(l.light()->color, Color3(1, 1, 1));
}

// The offsets mark the part of the texture shown, from (0, 0) to (1, 1) in a new decal. Each
// change shows on the engine decal at once, with no update call. A copy carries the material and
// the window over, and changing its end corner leaves the source's at (1, 1).
TEST(StageEntryDecal, WindowReachesTheEngineDecal) {
    StageEntryDecal d;
    auto e = d.decal();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->name(), d.uuid());
    EXPECT_EQ(e->uvOffsetStart(), Vector2(0, 0));
    EXPECT_EQ(e->uvOffsetEnd(), Vector2(1, 1));
    d.setUvOffsetStart(Vector2(0.5f, 0.25f));
    EXPECT_EQ(e->uvOffsetStart(), Vector2(0.5f, 0.25f));
    d.setMaterial("{m}");
    auto copy = std::static_pointer_cast<StageEntryDecal>(d.copy());
    ASSERT_TRUE(copy->decal());
    EXPECT_NE(copy->decal(), e);
    EXPECT_EQ(copy->material(), "{m}");
    EXPECT_EQ(copy->decal()->uvOffsetStart(), Vector2(0.5f, 0.25f));
    copy->setUvOffsetEnd(Vector2(0.1f, 0.1f));
    EXPECT_EQ(e->uvOffsetEnd(), Vector2(1, 1));
    // The decal follows the entry's frame.
    d.setTranslation(Vector3(1, 2, 3));
    EXPECT_EQ(e->frame().translation, Vector3(1, 2, 3));
}

TEST(StageEntryModel, NewEntry) {
    StageEntryModel m;
    EXPECT_EQ(m.label(), "Untitled Model");
    EXPECT_EQ(m.material(), "default");
    EXPECT_FALSE(m.reference());
    EXPECT_FALSE(m.referenceLoaded());
    EXPECT_FALSE(m.entity());
    // The box starts with real bounds so that keeping it and emptying it can be told apart. An
    // entry without an entity adds nothing: with the third argument true the box stays as passed
    // in, with false it is reset to empty.
    G3D::AABox box(Vector3(1, 1, 1), Vector3(2, 2, 2));
    m.boundingBox(box, true, true, true);
    EXPECT_EQ(box.low(), Vector3(1, 1, 1));
    m.boundingBox(box, true, false, true);
    EXPECT_TRUE(box.isEmpty());
}

TEST(StageEntryModel, InstallReleaseAndCopy) {
    auto cached = G3D::ArticulatedModel::createEmpty("/lib/box.obj");
    // The mesh's triangles use part of the geometry's vertices only; the
    // entry's bounds are the geometry's.
    const auto geometry = cached->addGeometry("g");
    // The geometry spans -1 to 1 and the mesh 0 to 1. A low corner of -1 further down can
    // therefore only come from the geometry.
    geometry->boxBounds = G3D::AABox(Vector3(-1, -1, -1), Vector3(1, 1, 1));
    cached->addMesh("m", cached->addPart("root"), geometry, nullptr)->boxBounds =
        G3D::AABox(Vector3(0, 0, 0), Vector3(1, 1, 1));

    StageEntryModel m("box");
    // Takes a model that is already loaded together with its path. The path is kept as the key
    // that releaseReference() later gives back, and the entry builds its visible entity from the
    // model.
    m.installReference("/lib/box.obj", cached);
    ASSERT_TRUE(m.referenceLoaded());
    EXPECT_TRUE(m.reference());
    EXPECT_EQ(m.loadedReferencePath(), "/lib/box.obj");
    auto visible = std::dynamic_pointer_cast<G3D::VisibleEntity>(m.entity());
    ASSERT_TRUE(visible);
    EXPECT_EQ(visible->name(), m.uuid());
    EXPECT_EQ(visible->sceneLabel, "box");
    EXPECT_EQ(visible->sceneLabelSecondary, "/lib/box.obj");
    // The entry shows its own copy, sharing the meshes.
    EXPECT_NE(visible->articulatedModel(), cached);
    EXPECT_EQ(visible->articulatedModel()->meshArray()[0], cached->meshArray()[0]);

    // A second install on a loaded entry changes nothing.
    m.installReference("/other.obj", cached);
    // The second call named another path, so an unchanged path and the same entity pointer show
    // that it was ignored as a whole.
    EXPECT_EQ(m.loadedReferencePath(), "/lib/box.obj");
    EXPECT_EQ(m.entity(), visible);

    // Bounds: local, then moved.
    m.setTranslation(Vector3(10, 0, 0));
    G3D::AABox box;
    // The last argument chooses whether the entry's transform is applied. Without it the box is
    // local, -1 to 1; with it the X range moves by 10, giving 9 to 11.
    m.boundingBox(box, false, false, false);
    EXPECT_EQ(box.low(), Vector3(-1, -1, -1));
    m.boundingBox(box, false, false, true);
    EXPECT_EQ(box.low(), Vector3(9, -1, -1));
    EXPECT_EQ(box.high(), Vector3(11, 1, 1));

    // A copy is loaded and has its own entity, but its loaded path is empty because it did not
    // take a use of the cached model.
    auto copy = std::static_pointer_cast<StageEntryModel>(m.copy());
    EXPECT_TRUE(copy->referenceLoaded());
    EXPECT_EQ(copy->loadedReferencePath(), "");
    ASSERT_TRUE(copy->entity());
    EXPECT_NE(copy->entity(), m.entity());
    // The new uuid has to exist before the update call, which writes it as the name of both the
    // entity and its model.
    copy->generateNewUuid();
    copy->updateArticulatedModelUuid();
    auto copyVisible = std::dynamic_pointer_cast<G3D::VisibleEntity>(copy->entity());
    EXPECT_EQ(copyVisible->name(), copy->uuid());
    EXPECT_EQ(copyVisible->articulatedModel()->name(), copy->uuid());

    // Starts with a recognisable text, so the empty result proves that releaseReference() wrote
    // the key and did not just leave it alone.
    std::string key = "unchanged";
    EXPECT_TRUE(copy->releaseReference(key));
    EXPECT_EQ(key, ""); // the copy held no use in the cache
    EXPECT_FALSE(copy->referenceLoaded());
    EXPECT_FALSE(copy->entity());

    // The entry that installed the model returns its path, so the caller knows which use to give
    // up. The reference flag stays true, since it says that the entry refers to a file, not that
    // the file is loaded. A second release finds nothing loaded and returns false.
    EXPECT_TRUE(m.releaseReference(key));
    EXPECT_EQ(key, "/lib/box.obj");
    EXPECT_TRUE(m.reference());
    EXPECT_FALSE(m.releaseReference(key));
}

namespace {

// Textures made by the test in place of decoded image files.
std::shared_ptr<G3D::Texture> fakeTexture(const std::string& path) { return G3D::Texture::createEmpty(path, 4, 4); }

// Gives each test two existing files and a loader that makes a 4 by 4 texture for whatever path it
// gets. Since that loader accepts missing paths too, a texture cleared for a bad path shows that
// the material itself checked the file.
class StageMaterialFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = folder.path();
        for (const char* name : {"a.png", "b.png"}) std::ofstream(dir / name) << "x";
        StageMaterial::setTextureLoader(fakeTexture);
    }
    // The loader is static and outlives the fixture. Passing null brings back the engine's
    // loading, which TexturesComeFromTheEngineByDefault needs.
    void TearDown() override { StageMaterial::setTextureLoader(nullptr); }
    std::string path(const char* name) const { return (dir / name).string(); }
    quilltest::TempDir folder{"quill-stagematerial"};
    std::filesystem::path dir;
};

} // namespace

TEST(StageMaterial, NewMaterialSettings) {
    StageMaterial m("m");
    EXPECT_EQ(m.diffuseColor(), Color3(1, 1, 1));
    EXPECT_EQ(m.diffuseAmount(), 1.0f);
    EXPECT_EQ(m.specularAmount(), 0.0f);
    EXPECT_FLOAT_EQ(m.specularRoughness(), 0.1f);
    EXPECT_EQ(m.normalAmount(), 1.0f);
    EXPECT_EQ(m.diffuseLibrary(), "local");
    EXPECT_EQ(m.specularLibrary(), "local");
    EXPECT_EQ(m.normalLibrary(), "local");
    // No diffuse filename is set, so there is nothing to load and the answer is true for whatever
    // path is asked about.
    EXPECT_TRUE(m.loadedDiffuse("/anything.png"));
    auto engine = m.universalMaterial();
    ASSERT_TRUE(engine);
    EXPECT_EQ(engine->name(), m.uuid());
    EXPECT_FLOAT_EQ(engine->specification().specularRoughness, 0.1f);
    // The specular amount is 0 and no reflection is set, so the engine material has no specular
    // part. A reflect amount of 0.2 is enough to switch it on below, with the specular amount
    // still 0.
    EXPECT_FALSE(engine->hasSpecular());
    EXPECT_TRUE(engine->hasNormalMap());

    m.setDiffuseColor(Color3(1, 0, 0));
    m.setDiffuseAmount(0.5f);
    // The constant is colour times amount, (1, 0, 0) * 0.5, with alpha left at 1.
    EXPECT_EQ(engine->specification().lambertianConstant, G3D::Color4(0.5f, 0, 0, 1));
    m.setReflectAmount(0.2f);
    EXPECT_TRUE(engine->hasSpecular());
    m.setUuid("default");
    EXPECT_EQ(engine->name(), "default");
}

TEST(StageMaterial, CompareAndCopy) {
    StageMaterial m("m");
    m.setSpecularAmount(0.4f);
    m.addMappedObject("{e}");
    // With false the copy gets the settings but no engine material, and the list of mapped objects
    // stays behind.
    StageMaterial copy(m, false);
    EXPECT_FALSE(copy.universalMaterial());
    EXPECT_TRUE(copy.mappedOjects().empty());
    // The second argument adds the label to the comparison and the third the uuid. The settings
    // themselves, libraries included, are compared whatever the flags are.
    EXPECT_TRUE(copy.compare(m, false, false));
    EXPECT_TRUE(copy.compare(m, true, true));
    copy.setLabel("other");
    EXPECT_FALSE(copy.compare(m, true, false));
    copy.setSpecularLibrary("lib");
    EXPECT_FALSE(copy.compare(m, false, false));
    copy.setSpecularLibrary("local");
    // Building the engine material later must pick up values stored while there was none, such as
    // the specular amount of 0.4.
    copy.createUniversalMaterial();
    ASSERT_TRUE(copy.universalMaterial());
    EXPECT_FLOAT_EQ(copy.universalMaterial()->specification().specularAmount, 0.4f);
    copy.setUuid("{new}");
    EXPECT_FALSE(copy.compare(m, false, true));
    EXPECT_TRUE(copy.compare(m, false, false));

    // NaN is unequal to itself, so even an exact copy compares as different.
    StageMaterial nan("n");
    nan.setReflectAmount(std::nanf(""));
    StageMaterial nanCopy(nan, false);
    EXPECT_FALSE(nanCopy.compare(nan, false, false));

    m.removeMappedObject("{e}");
    // Removing an id that is not in the list does nothing.
    m.removeMappedObject("{absent}");
    EXPECT_TRUE(m.mappedOjects().empty());
}

TEST_F(StageMaterialFiles, LoadingAndClearingTextures) {
    StageMaterial m("m");
    // Held by reference through the whole test, so the loads must change this specification in
    // place.
    auto& spec = m.universalMaterial()->specification();
    // Naming a file is not loading it: once a filename is set, loadedDiffuse() is false until that
    // path has been loaded.
    m.setDiffuseFilename("a.png");
    EXPECT_FALSE(m.loadedDiffuse(path("a.png")));
    m.loadDiffuse(path("a.png"));
    m.loadSpecular(path("b.png"));
    m.loadNormal(path("b.png"));
    EXPECT_TRUE(m.loadedDiffuse(path("a.png")));
    EXPECT_FALSE(m.loadedDiffuse(path("b.png")));
    EXPECT_EQ(spec.lambertian.filename, path("a.png"));
    ASSERT_TRUE(spec.lambertianTexture);
    // The fake loader makes a new texture on each call, so an equal pointer after the second load
    // means the loader was not asked again.
    auto first = spec.lambertianTexture;
    m.loadDiffuse(path("a.png"));
    EXPECT_EQ(spec.lambertianTexture, first); // same file: kept

    // A folder or a missing file clears only its own component.
    for (const std::string& bad : {dir.string(), path("missing.png")}) {
        // Loads a good texture in each round, so that the bad path has something to clear.
        m.loadDiffuse(path("a.png"));
        m.loadDiffuse(bad);
        EXPECT_FALSE(spec.lambertianTexture);
        EXPECT_EQ(spec.lambertian.filename, "");
        EXPECT_TRUE(spec.glossyTexture);
        EXPECT_TRUE(spec.normalsTexture);
    }
    m.loadSpecular(path("missing.png"));
    EXPECT_FALSE(spec.glossyTexture);
    EXPECT_EQ(spec.glossy.filename, "");
    EXPECT_TRUE(spec.normalsTexture);
    m.loadNormal(path("missing.png"));
    EXPECT_FALSE(spec.normalsTexture);
}

// Without a loader of its own a material's texture is the engine's, made
// from the file; a file the engine cannot read gives none.
TEST(StageMaterial, TexturesComeFromTheEngineByDefault) {
    quilltest::TempDir folder("quill-stagematerial-engine");
    const std::string png = folder.file("wood.png");
    // Width and height differ, so sides that were swapped on the way would show.
    fipImage image(FIT_BITMAP, 6, 4, 32);
    ASSERT_TRUE(image.save(FIF_PNG, png.c_str()));
    const std::string junk = folder.file("junk.png");
    std::ofstream(junk) << "not a picture";
    StageMaterial m("m");
    const auto& spec = m.universalMaterial()->specification();
    m.loadDiffuse(png);
    ASSERT_TRUE(spec.lambertianTexture) << "no texture from the file";
    EXPECT_EQ(spec.lambertianTexture->width(), 6);
    EXPECT_EQ(spec.lambertianTexture->height(), 4);
    EXPECT_TRUE(m.loadedDiffuse(png));
    // The file exists but does not decode. The normal map ends up empty and the diffuse texture
    // loaded before is not touched.
    m.loadNormal(junk);
    EXPECT_FALSE(spec.normalsTexture);
    EXPECT_TRUE(spec.lambertianTexture);
}
