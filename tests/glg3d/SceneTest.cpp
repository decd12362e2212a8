/*
 * Builds small scenes in memory and checks what insert, remove, setTime, clear, the factories and
 * toAny leave behind. Two helpers make the entities: a bare named one, and a one-mesh box with
 * known bounds for posing and picking. The tests start from a fresh Scene and read the result
 * through its lookups, arrays and change times. Messages on std::cerr count as behaviour too, so a
 * CerrCapture is opened just before the call whose output matters and closed by its scope.
 */
#include "G3D/Ray.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/Camera.h"
#include "GLG3D/Decal.h"
#include "GLG3D/HeightfieldModel.h"
#include "GLG3D/Light.h"
#include "GLG3D/NullEntity.h"
#include "GLG3D/Scene.h"
#include "GLG3D/Surface.h"
#include "GLG3D/UniversalMaterial.h"
#include "GLG3D/VisibleEntity.h"
#include "TestSupport.h"
#include <gtest/gtest.h>

using namespace G3D;
using quilltest::CerrCapture;

namespace {

// The label is set before the entity reaches a scene, because the label test expects insert alone
// to make it findable by label.
std::shared_ptr<NullEntity> named(const std::string& name, const std::string& label = "") {
    auto e = NullEntity::create(name, nullptr);
    e->sceneLabel = label;
    return e;
}

// The box is centred on its own origin, so its world bounds are `at` plus or minus 0.5 on each
// axis.
std::shared_ptr<VisibleEntity> unitBox(const std::string& name, const Vector3& at) {
    auto model = ArticulatedModel::createEmpty(name + "Model");
    const int part = model->addPart("root");
    // The mesh has no geometry here, so its bounds are given by hand; posing and picking in these
    // tests work from them.
    model->addMesh("box", part)->boxBounds = AABox(Vector3(-0.5f, -0.5f, -0.5f), Vector3(0.5f, 0.5f, 0.5f));
    return VisibleEntity::create(name, nullptr, model, CoordinateFrame(at));
}

} // namespace

// insert hands back its argument on success and null on refusal, so the return value is the
// caller's one sign of a duplicate. The entity that came first keeps the name.
TEST(SceneSlots, DuplicateNameIsRefusedSilently) {
    auto scene = Scene::create();
    auto first = named("a");
    auto second = named("a");
    EXPECT_EQ(scene->insert(first), first);
    // Opened after the accepted insert, so the empty text speaks for the two refused ones alone.
    CerrCapture log;
    EXPECT_EQ(scene->insert(second), nullptr);
    EXPECT_EQ(scene->insert(nullptr), nullptr);
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(scene->entity("a"), first);
    EXPECT_EQ(scene->entityArray().size(), 1);
    EXPECT_TRUE(scene->contains(first));
    EXPECT_FALSE(scene->contains(second));
}

// remove nulls the slot instead of closing the gap, so the indices of later entities stay valid: c
// is still at 2 after b leaves 1. Code that walks entityArray must therefore expect null entries.
TEST(SceneSlots, RemoveLeavesAnEmptySlotAndLogsTheIndex) {
    auto scene = Scene::create();
    auto a = named("a"), b = named("b"), c = named("c");
    scene->insert(a);
    scene->insert(b);
    scene->insert(c);

    {
        CerrCapture log;
        scene->remove(b);
        EXPECT_EQ(log.text(), "REMOVE b 1\n");
    }
    EXPECT_FALSE(scene->contains(b));
    EXPECT_EQ(scene->entity("b"), nullptr);
    ASSERT_EQ(scene->entityArray().size(), 3);
    EXPECT_EQ(scene->entityArray()[1], nullptr);
    EXPECT_EQ(scene->entityArray()[2], c);

    // The name list skips the empty slot, so its positions do not match those in entityArray.
    Array<std::string> names;
    scene->getEntityNames(names);
    EXPECT_EQ(names, (Array<std::string>{"a", "c"}));

    {
        CerrCapture log;
        // b is no longer present, so the logged index is -1 and the scene stays as it was.
        scene->remove(b);
        EXPECT_EQ(log.text(), "REMOVE b -1\n");
    }
    // The name is free again; the new entity takes a new slot.
    auto b2 = named("b");
    EXPECT_EQ(scene->insert(b2), b2);
    // The slots are now a, null, c, b2: the hole at index 1 is not reused.
    EXPECT_EQ(scene->entityArray().size(), 4);
}

// remove looks for the object itself, not its name. A second entity called "a" that was never
// inserted gets index -1, and the name must still lead to the one inside.
TEST(SceneSlots, RemovingAStrangerKeepsTheEntityOfThatName) {
    auto scene = Scene::create();
    auto inside = named("a");
    scene->insert(inside);
    CerrCapture log;
    scene->remove(named("a"));
    EXPECT_EQ(log.text(), "REMOVE a -1\n");
    EXPECT_EQ(scene->entity("a"), inside);
}

// A label maps to a single entity, so the second "Chair" replaces the first in the lookup.
// Removing the first then erases the entry although it pointed to the second, which stays in the
// scene but can no longer be found by label.
TEST(SceneSlots, LabelTableKeepsTheLastAndRemoveDropsTheLabel) {
    auto scene = Scene::create();
    auto first = named("a", "Chair");
    auto second = named("b", "Chair");
    scene->insert(first);
    scene->insert(second);
    EXPECT_EQ(scene->entityBySceneLabel("Chair"), second);

    CerrCapture log;
    scene->remove(first); // either one drops the label
    EXPECT_EQ(scene->entityBySceneLabel("Chair"), nullptr);
    EXPECT_TRUE(scene->contains(second));
}

// Cameras and lights are kept in lists of their own beside the entity slots, and insert and remove
// must update both. The default camera is the first one until a name is set, and falls back to the
// first when that name belongs to no camera.
TEST(SceneSlots, CamerasAndLightsFollowInsertAndRemove) {
    auto scene = Scene::create();
    auto c1 = Camera::create("c1"), c2 = Camera::create("c2"), c3 = Camera::create("c3");
    auto light = Light::spot("l", Vector3(0, 5, 0), Vector3(0, -1, 0), 0.5f, Color3::white(), 1, 0, 0, false, 512);
    // The list type is spelled out because the pointers differ in type; a plain braced list would
    // not deduce a common one.
    for (auto e : std::initializer_list<std::shared_ptr<Entity>>{c1, c2, c3, light}) scene->insert(e);

    Array<std::string> names;
    scene->getCameraNames(names);
    EXPECT_EQ(names, (Array<std::string>{"c1", "c2", "c3"}));
    EXPECT_EQ(scene->defaultCamera(), c1);
    scene->setDefaultCameraName("c3");
    EXPECT_EQ(scene->defaultCamera(), c3);
    scene->setDefaultCameraName("l"); // not a camera
    EXPECT_EQ(scene->defaultCamera(), c1);
    ASSERT_EQ(scene->localLightingEnvironment().lightArray.size(), 1);

    CerrCapture log;
    scene->remove(c2);
    scene->remove(light);
    // Emptied first so the comparison sees the names from this call alone.
    names.clear();
    scene->getCameraNames(names);
    EXPECT_EQ(names, (Array<std::string>{"c1", "c3"}));
    EXPECT_TRUE(scene->localLightingEnvironment().lightArray.empty());

    // Removing again changes nothing else.
    scene->remove(c2);
    scene->remove(light);
    // Unlike entityArray, the camera list closes up: three cameras less c2 leaves two, with no
    // null entry between them.
    EXPECT_EQ(scene->cameraArray().size(), 2);
}

// Bounds come from posing, and no simulation step runs here, so insert itself must have posed the
// box. With its centre at x = 10 it spans 9.5 to 10.5.
TEST(SceneSlots, InsertPosesOnceSoTheEntityHasBounds) {
    auto scene = Scene::create();
    auto box = unitBox("box", Vector3(10, 0, 0));
    scene->insert(box);
    AABox bounds;
    box->getLastBounds(bounds);
    EXPECT_EQ(bounds.low(), Vector3(9.5f, -0.5f, -0.5f));
    EXPECT_EQ(bounds.high(), Vector3(10.5f, 0.5f, 0.5f));

    // Picking: the nearest hit wins and lowers the distance.
    auto nearBox = unitBox("near", Vector3(5, 0, 0));
    scene->insert(nearBox);
    // In and out value: it goes in as a generous limit and comes back as the distance to the hit.
    // The near box is entered at 5 - 0.5 = 4.5.
    float distance = 1000.0f;
    EXPECT_EQ(scene->intersect(Ray::fromOriginAndDirection(Vector3::zero(), Vector3::unitX()), distance), nearBox);
    EXPECT_NEAR(distance, 4.5f, 1e-5f);
    // The last call left 4.5 here. The farther box is entered at 9.5, so the limit has to be
    // raised again before the near one is excluded.
    distance = 1000.0f;
    EXPECT_EQ(
        scene->intersect(Ray::fromOriginAndDirection(Vector3::zero(), Vector3::unitX()), distance, false, {nearBox}),
        box);
}

// The spline runs from x = 0 at time 0 to x = 2 at time 2, so x equals the scene time. setTime is
// a jump: at 1.0 the previous frame must equal the current one, or the jump would look like
// motion. onSimulation is a step: x moves to 1.5 and the previous frame stays at 1.0.
TEST(SceneTime, SetTimeKeepsTheTimeAndSettlesPreviousFrames) {
    auto scene = Scene::create();
    auto e = named("mover");
    PhysicsFrameSpline s;
    // Linear interpolation makes x equal the time between the two control points, which the
    // expected values rely on.
    s.interpolationMode = SplineInterpolationMode::LINEAR;
    s.append(0.0f, PhysicsFrame(Quat(), Vector3(0, 0, 0)));
    s.append(2.0f, PhysicsFrame(Quat(), Vector3(2, 0, 0)));
    e->setFrameSpline(s);
    scene->insert(e);

    scene->setTime(1.0);
    EXPECT_EQ(scene->time(), 1.0);
    EXPECT_NEAR(e->frame().translation.x, 1.0f, 1e-5f);
    EXPECT_EQ(e->previousFrame().translation, e->frame().translation);

    scene->onSimulation(0.5);
    EXPECT_EQ(scene->time(), 1.5);
    EXPECT_NEAR(e->frame().translation.x, 1.5f, 1e-5f);
    EXPECT_NEAR(e->previousFrame().translation.x, 1.0f, 1e-5f);
}

// Type names match exactly, so "entity" fails where "Entity" works. An unknown type gives null
// with no exception and no log line.
TEST(SceneFactory, MakesItsSixTypesAndNothingElse) {
    auto scene = Scene::create();
    struct Case {
        const char* type;
        bool made;
    };
    const Case cases[] = {{"Entity", true},       {"Camera", true},  {"Light", true},
                          {"MarkerEntity", true}, {"Skybox", true},  {"VisibleEntity", true},
                          {"Decal", false},       {"entity", false}, {"NullEntity", false}};
    int i = 0;
    for (const Case& c : cases) {
        // Each case gets its own name, so a null result cannot come from the duplicate rule.
        const std::string name = "e" + std::to_string(i++);
        CerrCapture log;
        auto e = scene->createEntity(c.type, name, Any(Any::TABLE, c.type));
        EXPECT_EQ(e != nullptr, c.made) << c.type;
        EXPECT_EQ(log.text(), "") << c.type;
        if (c.made) {
            EXPECT_TRUE(scene->contains(e)) << c.type;
        }
    }
    // "Entity" is the type name that yields a NullEntity, while "NullEntity" itself is not
    // accepted.
    EXPECT_NE(std::dynamic_pointer_cast<NullEntity>(scene->entity("e0")), nullptr);
    EXPECT_NE(scene->skybox(), nullptr);
    // A duplicate name from the factory is refused too.
    EXPECT_EQ(scene->createEntity("Entity", "e0", Any(Any::TABLE, "Entity")), nullptr);
}

// A key that nobody reads is an error, so a misspelt key in a scene table is not silently dropped.
TEST(SceneFactory, UnreadKeysAreReported) {
    auto scene = Scene::create();
    for (const char* type : {"Entity", "Camera", "MarkerEntity", "Skybox", "VisibleEntity"}) {
        Any t(Any::TABLE, type);
        t["bogus"] = 1.0;
        try {
            scene->createEntity(type, std::string("x") + type, t);
            // ADD_FAILURE lets the loop go on, so one faulty type does not hide the others.
            ADD_FAILURE() << type << " accepted an unread key";
        } catch (const ParseError& e) {
            EXPECT_EQ(e.message, "Unread Any table key \"bogus\"") << type;
        }
    }
}

// A plain string is taken as an articulated model's file, while a table picks the kind by its
// name. Both a taken model name and an unknown kind throw ParseError, unlike insert, which returns
// null for a duplicate.
TEST(SceneModels, FactoryKindsAndErrors) {
    auto scene = Scene::create();
    EXPECT_NE(std::dynamic_pointer_cast<ArticulatedModel>(scene->createModel(Any("chair.obj"), "m1")), nullptr);
    Any spec(Any::TABLE, "articulatedModel::Specification");
    spec["filename"] = "table.3ds";
    EXPECT_NE(std::dynamic_pointer_cast<ArticulatedModel>(scene->createModel(spec, "m2")), nullptr);
    EXPECT_NE(
        std::dynamic_pointer_cast<HeightfieldModel>(scene->createModel(Any(Any::TABLE, "HeightfieldModel"), "m3")),
        nullptr);

    try {
        scene->createModel(Any("chair.obj"), "m1");
        // FAIL leaves the test at once; it is reached if createModel did not throw.
        FAIL();
    } catch (const ParseError& e) {
        EXPECT_EQ(e.message, "A model named 'm1' already exists in this scene.");
    }
    try {
        scene->createModel(Any(Any::TABLE, "Teapot"), "m4");
        FAIL();
    } catch (const ParseError& e) {
        EXPECT_EQ(e.message, "Unrecognized model type: Teapot");
    }

    // clear keeps the models, and everything else goes.
    scene->insert(Camera::create("cam"));
    scene->clear();
    // m1, m2 and m3 remain; the two calls that threw added nothing.
    EXPECT_EQ(scene->modelTable().size(), 3);
    EXPECT_TRUE(scene->entityArray().empty());
    EXPECT_TRUE(scene->cameraArray().empty());
    EXPECT_EQ(scene->skybox(), nullptr);
    EXPECT_EQ(scene->time(), 0.0);
}

// Null entries in the entity slots and in the material array must be skipped, as must entities
// that are not to be saved. Of three entities one is written, and of three material entries two.
TEST(SceneAny, ToAnyWritesSavedEntitiesMaterialsAndEnvironment) {
    auto scene = Scene::create();
    scene->insert(named("kept", "Kept"));
    // The final false keeps this entity out of the written table although it is in the scene.
    auto hidden = NullEntity::create("notSaved", nullptr, true, false);
    scene->insert(hidden);
    auto removed = named("removed");
    scene->insert(removed);
    {
        CerrCapture log;
        // Leaves a null slot behind that toAny has to pass over.
        scene->remove(removed);
    }
    UniversalMaterial::Specification spec;
    spec.filename = "wood.lbu";
    scene->materialArray().push_back(UniversalMaterial::create("wood", spec));
    scene->materialArray().push_back(nullptr);
    scene->materialArray().push_back(UniversalMaterial::create("bare", UniversalMaterial::Specification()));

    const Any a = scene->toAny();
    EXPECT_EQ(a.name(), "");
    // The keys are then checked by position, so the order in which toAny writes them is fixed as
    // well.
    ASSERT_EQ(a.size(), 3);
    EXPECT_EQ(a.table()[0].first, "entities");
    EXPECT_EQ(a.table()[1].first, "materials");
    EXPECT_EQ(a.table()[2].first, "localLightingEnvironment");
    EXPECT_EQ(a["entities"].size(), 1);
    EXPECT_EQ(a["entities"]["kept"].name(), "Entity");
    EXPECT_EQ(a["materials"].size(), 2);
    EXPECT_EQ(a["materials"]["wood"].string(), "wood.lbu");
    EXPECT_EQ(a["materials"]["bare"].string(), "");
}

// A visible entity stamps the structural and visible times but leaves the light time at 0. clear
// affects all three kinds, so it gives them one common value.
TEST(SceneTimes, InsertAndClearStampChangeTimes) {
    auto scene = Scene::create();
    EXPECT_EQ(scene->lastStructuralChangeTime(), 0.0);
    scene->insert(unitBox("v", Vector3::zero()));
    EXPECT_GT(scene->lastStructuralChangeTime(), 0.0);
    EXPECT_GT(scene->lastVisibleChangeTime(), 0.0);
    EXPECT_EQ(scene->lastLightChangeTime(), 0.0);
    scene->clear();
    EXPECT_EQ(scene->lastStructuralChangeTime(), scene->lastLightChangeTime());
    EXPECT_EQ(scene->lastVisibleChangeTime(), scene->lastLightChangeTime());
}
