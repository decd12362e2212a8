// The stage as a tree of entries with cameras, materials and selection,
// and its engine-scene mirror.
#include "LogCapture.h"
#include "G3D/CoordinateFrame.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/Camera.h"
#include "GLG3D/Decal.h"
#include "GLG3D/DecalCollectionNew.h"
#include "GLG3D/Light.h"
#include "GLG3D/Scene.h"
#include "GLG3D/UniversalMaterial.h"
#include "GLG3D/VisibleEntity.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "ModelTestSupport.h"
#include "Project.h"
#include "ProjectDefaults.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "StageEntryDecal.h"
#include "StageEntryLight.h"
#include "StageEntryModel.h"
#include "StageEntryNull.h"
#include "StageMaterial.h"
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>

namespace {

// Turns the log pointer out and std::cerr to buffers of the fixture for the length of one test.
// Since a log line stays until it is cleared, tests call clearLog just before the step whose
// output they check.
class StageTest : public ::testing::Test {
protected:
    // Works because m_cerr is declared, and so built, before m_savedCerr. Moving the declarations
    // around would hand std::cerr a buffer that doesn't exist yet.
    StageTest() : m_saved(out), m_savedCerr(std::cerr.rdbuf(m_cerr.rdbuf())) { out = &m_log; }
    // Both streams are put back before the members go away, so later output can't reach a
    // destroyed buffer.
    ~StageTest() override {
        out = m_saved;
        std::cerr.rdbuf(m_savedCerr);
    }
    std::string log() const { return m_log.text(); }
    void clearLog() { m_log.reset(); }
    // Finds complete lines only, including the first, thanks to the newline added in front.
    // Leading spaces count, which is why some expected lines below start with three of them.
    bool logged(const std::string& line) const { return ("\n" + log()).find("\n" + line + "\n") != std::string::npos; }

    std::ostream* m_saved;
    LockedTextStream m_log;
    std::ostringstream m_cerr;
    std::streambuf* m_savedCerr;
};

// Compares each component with an absolute tolerance. A failure is reported at the lines of this
// helper, so callers in loops add a trace to tell which case it was.
void expectNear(const G3D::Vector3& a, const G3D::Vector3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The type has to be the one that belongs to T. Otherwise the cast gives null, and the label is
// set through a null pointer. The entry isn't part of a stage yet.
template <class T>
std::shared_ptr<T> make(StageEntryType type, const std::string& label) {
    auto e = std::dynamic_pointer_cast<T>(Stage::newEntry(type));
    e->setLabel(label);
    return e;
}

// The stage and the caller share the material, so a test can watch the same object that the stage
// binds to entries.
std::shared_ptr<StageMaterial> addMaterial(Stage& stage, const std::string& label) {
    auto m = std::make_shared<StageMaterial>(label);
    stage.addStageMaterial(m);
    return m;
}

// The array may hold empty places, so its size is not the number of entities.
int liveEntities(const G3D::Scene& scene) {
    int n = 0;
    for (const auto& e : scene.entityArray())
        if (e) ++n;
    return n;
}

} // namespace

TEST_F(StageTest, NewStageWithoutDefaults) {
    Stage stage;
    EXPECT_EQ(stage.currentStageCamera(), StageCameraPanel);
    EXPECT_EQ(stage.activeCamera(), stage.panelCamera());
    struct Expected {
        std::shared_ptr<StageEntryCamera> camera;
        const char* label;
        StageEntryCameraType type;
        StageEntryCameraRenderMode mode;
        bool visible;
        G3D::Vector3 translation;
        G3D::Vector3 rotation;
    };
    const float halfPi = 1.5707964f;
    // Taken from a separate new camera, so the table says that the stage leaves these two values
    // alone, without repeating their numbers.
    const G3D::Vector3 constructed = StageEntryCamera("x").translation();
    const G3D::Vector3 constructedRotation = StageEntryCamera("x").rotation();
    // Each view sits one unit from the origin and looks back at it. A camera looks along -Z:
    // turned by -90 degrees about y it looks along +X, which from (-1, 0, 0) leads to the origin.
    // For the top view, -90 degrees about x turns -Z into -Y, straight down. The front view needs
    // no turn.
    const Expected table[] = {
        {stage.panelCamera(), "panelCamera", StageEntryCameraTypePerspective, StageEntryCameraRenderModeHighQuality,
         true, constructed, constructedRotation},
        {stage.editCamera(), "editCamera", StageEntryCameraTypePerspective, StageEntryCameraRenderModeFastQuality,
         false, constructed, constructedRotation},
        {stage.leftCamera(),
         "leftCamera",
         StageEntryCameraTypeOrthographic,
         StageEntryCameraRenderModeWireframe,
         false,
         {-1, 0, 0},
         {0, -halfPi, 0}},
        {stage.topCamera(),
         "topCamera",
         StageEntryCameraTypeOrthographic,
         StageEntryCameraRenderModeWireframe,
         false,
         {0, 1, 0},
         {-halfPi, 0, 0}},
        {stage.frontCamera(),
         "frontCamera",
         StageEntryCameraTypeOrthographic,
         StageEntryCameraRenderModeWireframe,
         false,
         {0, 0, 1},
         {0, 0, 0}},
    };
    // The trace names the camera in failures, as the same checks run for all five.
    for (const Expected& e : table) {
        SCOPED_TRACE(e.label);
        ASSERT_TRUE(e.camera);
        EXPECT_EQ(e.camera->label(), e.label);
        EXPECT_EQ(e.camera->cameraType(), e.type);
        EXPECT_EQ(e.camera->cameraRenderMode(), e.mode);
        EXPECT_EQ(e.camera->visibility(), e.visible);
        expectNear(e.camera->translation(), e.translation);
        expectNear(e.camera->rotation(), e.rotation);
    }
    // The orthographic cameras keep the look-at point of construction.
    expectNear(stage.leftCamera()->cameraLookAtPos(), G3D::Vector3(0, 0, 0));

    EXPECT_EQ(stage.entryCount(false), 0);
    // The flag adds the five built-in cameras, which are not entries of the tree and are left out
    // otherwise. The root isn't counted in either case.
    EXPECT_EQ(stage.entryCount(true), 5);
    EXPECT_EQ(stage.materialCount(), 1);
    ASSERT_TRUE(stage.stageMaterial("default"));
    EXPECT_EQ(stage.stageMaterial("default")->label(), "Default Material");
    EXPECT_EQ(stage.stageMaterialSelected(), "");
    ASSERT_TRUE(stage.root());
    EXPECT_EQ(stage.root()->type(), StageEntryTypeNull);
    EXPECT_EQ(stage.root()->label(), "root");
    EXPECT_EQ(stage.root()->uuid().size(), 38u);
    // The engine scene doesn't come with the stage. It appears with the first call of
    // addStagetoLumenbaseScene.
    EXPECT_FALSE(stage.scene());
}

TEST_F(StageTest, NewStageFromProjectDefaults) {
    auto defaults = std::make_shared<ProjectDefaults>();
    // One number that is used for all three coordinates, so the cameras below stand at (10, 10,
    // 10).
    defaults->setCameraPositionOffset(10.0f);
    defaults->setCameraDisplayScale(2.5f);
    defaults->setCameraFocalLength(85.0f);
    defaults->setCameraAperture(G3D::Vector2(24, 18));
    defaults->setCameraNearClip(0.5f);
    defaults->setCameraFarClip(500.0f);
    // Set against the value of a new camera, so the check below can tell that the stage doesn't
    // pass it on.
    defaults->setCameraLight(false);
    Stage stage(defaults);
    for (const auto& c : {stage.panelCamera(), stage.editCamera()}) {
        SCOPED_TRACE(c->label());
        expectNear(c->translation(), G3D::Vector3(10, 10, 10));
        expectNear(c->cameraLookAtPos(), G3D::Vector3(0, 0, 0));
        // Looks down -Z of its frame, towards the origin.
        G3D::Matrix3 r;
        c->rotation(r);
        // The view direction in world space has to be about (-0.577, -0.577, -0.577), from (10,
        // 10, 10) back to the origin. Checking the rotated vector avoids depending on how the
        // angles are split.
        expectNear(r * G3D::Vector3(0, 0, -1), -G3D::Vector3(1, 1, 1).direction());
        // The engine camera must have moved together with the entry, not only the entry's own
        // values.
        expectNear(c->camera()->frame().translation, G3D::Vector3(10, 10, 10));
        EXPECT_FLOAT_EQ(c->cameraDisplayScale(), 2.5f);
        EXPECT_FLOAT_EQ(c->cameraFocalLength(), 85.0f);
        EXPECT_EQ(c->cameraAperture(), G3D::Vector2(24, 18));
        EXPECT_FLOAT_EQ(c->cameraNearClip(), 0.5f);
        EXPECT_FLOAT_EQ(c->cameraFarClip(), 500.0f);
        // Not taken from the defaults.
        EXPECT_TRUE(c->cameraLight());
    }
    for (const auto& c : {stage.leftCamera(), stage.topCamera(), stage.frontCamera()}) {
        SCOPED_TRACE(c->label());
        EXPECT_FLOAT_EQ(c->cameraOrthographicWidth(), 20.0f);
        EXPECT_FLOAT_EQ(c->cameraDisplayScale(), 2.5f);
        // The orthographic views take the display scale from the defaults but not the clip planes,
        // which were set to 0.5 and 500 above. The near plane lies behind the camera, so geometry
        // on both sides of it is kept.
        EXPECT_FLOAT_EQ(c->cameraNearClip(), -100000.0f);
        EXPECT_FLOAT_EQ(c->cameraFarClip(), 100000.0f);
    }
    // The position offset applies to the two perspective cameras only.
    expectNear(stage.topCamera()->translation(), G3D::Vector3(0, 1, 0));
}

TEST_F(StageTest, CamerasAndNewEntries) {
    Stage stage;
    // The last two rows lie outside the five cameras. The stage stores such an index as it is, and
    // activeCamera then gives null, so callers have to be ready for that.
    const std::pair<StageCamera, std::shared_ptr<StageEntryCamera>> active[] = {
        {StageCameraEdit, stage.editCamera()},
        {StageCameraLeft, stage.leftCamera()},
        {StageCameraTop, stage.topCamera()},
        {StageCameraFront, stage.frontCamera()},
        {StageCamera(5), nullptr},
        {StageCamera(-1), nullptr},
    };
    for (const auto& [index, camera] : active) {
        stage.setCurrentStageCamera(index);
        EXPECT_EQ(stage.currentStageCamera(), index);
        EXPECT_EQ(stage.activeCamera(), camera) << index;
    }

    // Types 1 to 5 exist. Their neighbours 0 and 6 check both ends, where newEntry returns null
    // instead of some fallback kind.
    const std::pair<int, const char*> kinds[] = {
        {1, "Untitled Model"}, {2, "Untitled Null"}, {3, "Untitled Camera"}, {4, "Untitled Light"},
        {5, "Untitled Decal"}, {0, nullptr},         {6, nullptr},
    };
    for (const auto& [type, label] : kinds) {
        const auto e = Stage::newEntry(StageEntryType(type));
        if (!label) {
            EXPECT_FALSE(e) << type;
            continue;
        }
        ASSERT_TRUE(e) << type;
        EXPECT_EQ(e->type(), type);
        EXPECT_EQ(e->label(), label);
        EXPECT_FALSE(e->parent());
    }
    // Every call has to make its own uuid, because the stage keys its entries by it and two equal
    // ones would share one place.
    EXPECT_NE(Stage::newEntry(StageEntryTypeNull)->uuid(), Stage::newEntry(StageEntryTypeNull)->uuid());
}

TEST_F(StageTest, ParentingRefusalsLeaveTheTreeAlone) {
    Stage stage;
    auto group = make<StageEntryNull>(StageEntryTypeNull, "group");
    auto child = make<StageEntryNull>(StageEntryTypeNull, "child");
    auto grandchild = make<StageEntryNull>(StageEntryTypeNull, "grandchild");
    // Builds a chain of three, group over child over grandchild, so that the loop tried below is
    // indirect.
    stage.addEntryToRoot(group);
    ASSERT_TRUE(stage.addEntryToParent(group, child));
    ASSERT_TRUE(stage.addEntryToParent(child, grandchild));

    clearLog();
    EXPECT_FALSE(stage.addEntryToParent(group, group));
    EXPECT_TRUE(logged("Can not parent an entry, parent is entry"));
    // Hanging group under its own grandchild would close a loop and cut all three off from the
    // root.
    EXPECT_FALSE(stage.addEntryToParent(grandchild, group));
    EXPECT_TRUE(logged("Can not parent an entry to a child"));
    // This check only looks for loops, and a null parent can't make one. It says yes where
    // addEntryToParent itself refuses, so its answer alone doesn't promise that the call will
    // work.
    EXPECT_TRUE(stage.addEntryToParentPossible(nullptr, group));
    // Nowhere to hang it, or nothing to hang.
    EXPECT_FALSE(stage.addEntryToParent(nullptr, group));
    EXPECT_FALSE(stage.addEntryToParent(group, nullptr));

    // A refusal must come before any link is changed. Had group been taken from the root first, it
    // would have no place left in the tree.
    EXPECT_EQ(group->parent(), stage.root());
    ASSERT_EQ(stage.root()->children().size(), 1u);
    ASSERT_EQ(group->children().size(), 1u);
    ASSERT_EQ(child->children().size(), 1u);
    EXPECT_TRUE(grandchild->children().empty());
    EXPECT_EQ(stage.entryCount(false), 3);
}

TEST_F(StageTest, AddingAndRemovingSubtrees) {
    Stage stage;
    // The scene has to exist first, otherwise adding entries mirrors nothing into it.
    stage.addStagetoLumenbaseScene();
    auto scene = stage.scene();
    auto group = make<StageEntryNull>(StageEntryTypeNull, "group");
    auto light = make<StageEntryLight>(StageEntryTypeLight, "lamp");
    auto decal = make<StageEntryDecal>(StageEntryTypeDecal, "sticker");
    // Hung together before they reach the stage.
    group->children().push_back(light);
    light->setParent(group);
    group->children().push_back(decal);
    decal->setParent(group);
    // One call registers the whole subtree: all three entries reach the map, and the light and the
    // decal get into the scene.
    stage.addEntryToRoot(group);
    EXPECT_EQ(stage.entryCount(false), 3);
    EXPECT_EQ(stage.stageEntry(group->uuid(), false), group);
    EXPECT_EQ(stage.stageEntry(light->uuid(), false), light);
    EXPECT_EQ(stage.stageEntry(decal->uuid(), false), decal);
    EXPECT_TRUE(scene->contains(light->entity()));
    EXPECT_TRUE(scene->contains(decal->entity()));
    EXPECT_TRUE(scene->localLightingEnvironment().lightArray.contains(light->light()));
    // The decal found the default material and its collection.
    EXPECT_EQ(decal->decal()->material, stage.stageMaterial("default")->universalMaterial());
    // One decal with one material makes one collection.
    EXPECT_EQ(scene->localLightingEnvironment().decalCollections.size(), 1u);

    // Without dropping descendants only the group leaves the map, but the
    // whole subtree leaves the scene.
    stage.stageEntriesSelected() = {group->uuid(), light->uuid(), group->uuid()};
    clearLog();
    // The second argument takes the entry out of the selection, the third drops its descendants
    // from the map too. Here light and decal stay in the map, so 3 entries become 2.
    stage.removeEntry(group, true, false);
    EXPECT_TRUE(logged("Remove Light lamp"));
    EXPECT_EQ(stage.entryCount(false), 2);
    EXPECT_FALSE(stage.stageEntry(group->uuid(), false));
    EXPECT_FALSE(scene->contains(light->entity()));
    EXPECT_FALSE(scene->contains(decal->entity()));
    EXPECT_FALSE(scene->localLightingEnvironment().lightArray.contains(light->light()));
    EXPECT_TRUE(stage.root()->children().empty());
    // Only the first match was taken out: group, light, group became light, group. Just the
    // removed entry is deselected, so the light stays selected although it left the scene.
    EXPECT_EQ(stage.stageEntriesSelected(), (std::deque<std::string>{light->uuid(), group->uuid()}));
    // The removed entry keeps its links for an undo.
    EXPECT_EQ(group->parent(), stage.root());
    // The links from group outwards remain while the root no longer lists it. That is what makes
    // it enough to add group again to bring the subtree back.
    EXPECT_EQ(group->children().size(), 2u);

    // Hanging it back restores everything; dropping descendants empties the map.
    stage.addEntryToRoot(group);
    EXPECT_EQ(stage.entryCount(false), 3);
    EXPECT_TRUE(scene->contains(light->entity()));
    // With false as second argument the selection is not touched, so the two uuids left from
    // before are still there at the end.
    stage.removeEntry(group, false, true);
    EXPECT_EQ(stage.entryCount(false), 0);
    EXPECT_EQ(stage.stageEntriesSelected().size(), 2u);
}

// The paste's undo hands over the entries map's own element: erasing it from
// the map must not pull the entry away from the rest of the removal.
TEST_F(StageTest, RemovingTheEntriesMapsOwnElementStillUnhooksIt) {
    Stage stage;
    auto group = make<StageEntryNull>(StageEntryTypeNull, "group");
    auto child = make<StageEntryNull>(StageEntryTypeNull, "child");
    group->children().push_back(child);
    child->setParent(group);
    stage.addEntryToRoot(group);
    // Copied as text while the pointer is still there, since it is needed after the reset.
    const std::string uuid = group->uuid();
    stage.stageEntriesSelected() = {uuid};
    // With the local owners gone, the entries live only through the stage and the tree. If the
    // removal let go of its entry too early, it would now really be destroyed.
    group.reset();
    child.reset();

    stage.removeEntry(stage.stageEntries().find(uuid)->second, true, true);
    EXPECT_EQ(stage.entryCount(false), 0);
    EXPECT_TRUE(stage.root()->children().empty());
    EXPECT_TRUE(stage.stageEntriesSelected().empty());
}

TEST_F(StageTest, LookupsByIndexUuidAndLabel) {
    Stage stage;
    std::vector<std::shared_ptr<StageEntry>> entries;
    for (const char* label : {"a", "b", "c"}) {
        entries.push_back(make<StageEntryNull>(StageEntryTypeNull, label));
        stage.addEntryToRoot(entries.back());
    }
    // Entries are indexed in uuid order, and uuids differ from run to run, so the expected order
    // has to be worked out here.
    std::sort(entries.begin(), entries.end(), [](auto& x, auto& y) { return x->uuid() < y->uuid(); });
    for (int i = 0; i < 3; ++i) EXPECT_EQ(stage.stageEntry(i, false), entries[size_t(i)]);
    // With three entries the indices 0 to 2 are theirs and the cameras follow as 3 to 7, in the
    // order panel, edit, left, top, front. Index 8 and -1 give null.
    const std::pair<int, std::shared_ptr<StageEntry>> withCameras[] = {
        {3, stage.panelCamera()},
        {4, stage.editCamera()},
        {5, stage.leftCamera()},
        {6, stage.topCamera()},
        {7, stage.frontCamera()},
        {8, nullptr},
        {-1, nullptr},
    };
    for (const auto& [index, expected] : withCameras) EXPECT_EQ(stage.stageEntry(index, true), expected) << index;
    // The same index that gave the panel camera is past the end when cameras are left out.
    EXPECT_FALSE(stage.stageEntry(3, false));

    EXPECT_EQ(stage.stageEntry(stage.topCamera()->uuid(), true), stage.topCamera());
    EXPECT_FALSE(stage.stageEntry(stage.topCamera()->uuid(), false));
    EXPECT_EQ(stage.stageEntryFromlabel("b", false)->label(), "b");
    // Labels are compared exactly, with upper and lower case told apart.
    EXPECT_FALSE(stage.stageEntryFromlabel("B", false));
    EXPECT_EQ(stage.stageEntryFromlabel("frontCamera", true), stage.frontCamera());
    EXPECT_FALSE(stage.stageEntryFromlabel("frontCamera", false));
    // The first in uuid order wins between equal labels.
    entries[2]->setLabel("a");
    entries[0]->setLabel("a");
    // Holds whichever entry had the label a at first, because index 0 has the smallest uuid in any
    // case.
    EXPECT_EQ(stage.stageEntryFromlabel("a", false), entries[0]);
    // A label shared with a camera: the entries come first.
    entries[1]->setLabel("panelCamera");
    EXPECT_EQ(stage.stageEntryFromlabel("panelCamera", true), entries[1]);

    stage.stageEntriesSelected().push_back(entries[1]->uuid());
    // Asks only whether the uuid is in the list, which the line above filled directly.
    EXPECT_TRUE(stage.stageEntrySelected(entries[1]->uuid()));
    EXPECT_FALSE(stage.stageEntrySelected(entries[0]->uuid()));
}

TEST_F(StageTest, MaterialsByUuidIndexAndLabel) {
    Stage stage;
    auto a = addMaterial(stage, "Skin");
    auto b = addMaterial(stage, "Cloth");
    EXPECT_EQ(stage.materialCount(), 3);
    EXPECT_EQ(stage.stageMaterial(a->uuid()), a);
    EXPECT_EQ(stage.stageMaterialFromlabel("Cloth"), b);
    EXPECT_FALSE(stage.stageMaterialFromlabel("cloth"));
    // Index order is byte order of the uuids: "default" before braced ones.
    std::vector<std::string> order;
    for (int i = 0; i < stage.materialCount(); ++i) order.push_back(stage.stageMaterial(i)->uuid());
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    // The letter d is 0x64 and the opening brace is 0x7B, so the default material comes first
    // whatever the other uuids are.
    EXPECT_EQ(order.front(), "default");
    EXPECT_FALSE(stage.stageMaterial(3));
    EXPECT_FALSE(stage.stageMaterial(-1));

    // A model bound to an unknown material leaves an empty slot that is
    // counted but never returned as a material.
    stage.addStagetoLumenbaseScene();
    auto decal = make<StageEntryDecal>(StageEntryTypeDecal, "d");
    decal->setMaterial("{missing}");
    stage.addEntryToRoot(decal);
    // Three real materials plus the empty slot. Code that goes through the materials by count
    // therefore has to expect a null among them.
    EXPECT_EQ(stage.materialCount(), 4);
    EXPECT_FALSE(stage.stageMaterial("{missing}"));
    EXPECT_FALSE(stage.stageMaterialFromlabel(""));

    // The result tells whether something was removed, so the second call with the same uuid gives
    // false.
    EXPECT_TRUE(stage.removeStageMaterial(a->uuid()));
    EXPECT_FALSE(stage.removeStageMaterial(a->uuid()));
    // The default material has no special protection; it can be removed like the others.
    EXPECT_TRUE(stage.removeStageMaterial("default"));
    // The selected uuid is stored without a look at the materials, so it may name one that doesn't
    // exist.
    stage.setStageMaterialSelected("{whatever}");
    EXPECT_EQ(stage.stageMaterialSelected(), "{whatever}");
}

TEST_F(StageTest, EngineSceneHoldsCamerasAndEntries) {
    Stage stage;
    auto locator = make<StageEntryNull>(StageEntryTypeNull, "loc");
    auto lamp = make<StageEntryLight>(StageEntryTypeLight, "lamp");
    stage.addEntryToRoot(locator);
    stage.addEntryToRoot(lamp);
    // Without a scene nothing is mirrored yet.
    EXPECT_FALSE(stage.scene());

    clearLog();
    stage.addStagetoLumenbaseScene();
    EXPECT_TRUE(logged("Stage::addStagetoLumenbaseScene "));
    auto first = stage.scene();
    ASSERT_TRUE(first);
    // Cameras, then the light; the null has no engine object.
    ASSERT_EQ(liveEntities(*first), 6);
    // Cameras are inserted in a fixed order, from panel at 0 to front at 4.
    const auto& cams = first->cameraArray();
    ASSERT_EQ(cams.size(), 5);
    EXPECT_EQ(cams[0], stage.panelCamera()->camera());
    EXPECT_EQ(cams[4], stage.frontCamera()->camera());
    // Engine objects are found by the uuid of their entry, which serves as their name.
    EXPECT_EQ(first->entity(lamp->uuid()), lamp->entity());

    stage.addStagetoLumenbaseScene();
    // Each full build makes a new scene instead of refilling the old one. The variable first keeps
    // the old one alive, so the two addresses can't be equal by chance.
    EXPECT_NE(stage.scene(), first);
    EXPECT_EQ(liveEntities(*stage.scene()), 6);

    // Adding what the scene already holds changes nothing; a moved entry's
    // engine object follows it.
    lamp->entryTransform()->setTranslation(G3D::Vector3(3, 4, 5));
    // Adding an entry again is how a changed transform gets to its engine object. The count below
    // shows that it was not inserted twice.
    stage.addStageEntrytoLumenbaseScene(lamp);
    EXPECT_EQ(liveEntities(*stage.scene()), 6);
    expectNear(lamp->entity()->frame().translation, G3D::Vector3(3, 4, 5));
    // Null is ignored, and so is an entry without an engine object on the next line.
    stage.addStageEntrytoLumenbaseScene(nullptr);
    stage.addStageEntrytoLumenbaseScene(locator);
    EXPECT_EQ(liveEntities(*stage.scene()), 6);
}

TEST_F(StageTest, ModelMaterialFallsBackToDefaultOnlyInAFullBuild) {
    Stage stage;
    auto cached = G3D::ArticulatedModel::createEmpty("cube");
    auto model = make<StageEntryModel>(StageEntryTypeModel, "cube");
    // Hands over a model that is already in memory, so the entry gets its entity without a file
    // being read.
    model->installReference("/models/cube.obj", cached);
    ASSERT_TRUE(model->entity());
    model->setMaterial("{unknown}");
    // Goes into the map directly, so no material is bound by uuid at this point and the full build
    // below is the first to deal with the unknown one.
    stage.stageEntries()[model->uuid()] = model;
    stage.addStagetoLumenbaseScene();
    EXPECT_EQ(stage.stageMaterial("default")->mappedOjects().count(model->uuid()), 1u);
    EXPECT_EQ(stage.scene()->entity(model->uuid()), model->entity());

    // Bound by uuid, the unknown uuid binds nothing and leaves an empty slot.
    auto other = make<StageEntryModel>(StageEntryTypeModel, "other");
    other->installReference("/models/cube.obj", cached);
    other->setMaterial("{unknown}");
    // The scene exists by now, so adding the entry binds its material right away. This path looks
    // for the uuid as given and has no fallback, unlike the full build.
    stage.addEntryToRoot(other);
    EXPECT_EQ(stage.stageMaterial("default")->mappedOjects().count(other->uuid()), 0u);
    EXPECT_EQ(stage.stageMaterials().count("{unknown}"), 1u);
    // A full build treats that empty slot as the missing material it stands for.
    stage.addStagetoLumenbaseScene();
    EXPECT_EQ(stage.stageMaterial("default")->mappedOjects().count(other->uuid()), 1u);

    // A known material is bound by uuid at once.
    auto paint = addMaterial(stage, "Paint");
    model->setMaterial(paint->uuid());
    clearLog();
    stage.addStageEntrytoLumenbaseScene(model);
    EXPECT_TRUE(logged("   StageEntryTypeModel!"));
    EXPECT_EQ(paint->mappedOjects().count(model->uuid()), 1u);
    std::string key;
    // Both entries were given the same model by hand and both give it back here. The key is filled
    // in by the call and not checked.
    EXPECT_TRUE(model->releaseReference(key));
    EXPECT_TRUE(other->releaseReference(key));
}

TEST_F(StageTest, DecalsAreCollectedPerMaterial) {
    Stage stage;
    stage.addStagetoLumenbaseScene();
    auto paint = addMaterial(stage, "Paint");
    auto ink = addMaterial(stage, "Ink");
    std::vector<std::shared_ptr<StageEntryDecal>> decals;
    // Two decals share Paint, one has Ink and one names a material that isn't there, so three
    // groups are asked for but only two can be made.
    for (const auto& [label, material] : std::vector<std::pair<std::string, std::string>>{
             {"a", paint->uuid()}, {"b", paint->uuid()}, {"c", ink->uuid()}, {"lost", "{no-such-material}"}}) {
        auto d = make<StageEntryDecal>(StageEntryTypeDecal, label);
        d->setMaterial(material);
        decals.push_back(d);
    }
    decals[1]->entryTransform()->setScale(G3D::Vector3(2, 3, 4));
    auto group = make<StageEntryNull>(StageEntryTypeNull, "group");
    for (const auto& d : decals) {
        group->children().push_back(d);
        d->setParent(group);
    }
    clearLog();
    stage.addEntryToRoot(group);
    EXPECT_TRUE(logged("   StageEntryDecal!"));
    EXPECT_TRUE(logged("Decal Collections: 2"));
    // The decal is still an entry of the stage; it is only left out of the collections, with its
    // uuid in the log.
    EXPECT_TRUE(logged("Decal without material left out: " + decals[3]->uuid()));

    // A reference to the scene's own map, so the size changes made further down are seen through
    // it.
    auto& collections = stage.scene()->localLightingEnvironment().decalCollections;
    ASSERT_EQ(collections.size(), 2u);
    const auto& paintDecals = collections.at(paint->universalMaterial());
    // This refers to an element inside the map. The element goes away when the Ink collection is
    // dropped further down, so the name must not be used after that.
    const auto& inkDecals = collections.at(ink->universalMaterial());
    EXPECT_EQ(paintDecals->numDecals(), 2);
    EXPECT_EQ(inkDecals->numDecals(), 1);
    EXPECT_EQ(paintDecals->decalSlots.count(decals[0]->uuid()), 1u);
    EXPECT_EQ(paintDecals->material, paint->universalMaterial());
    // The entry's scale reached the engine decal.
    EXPECT_EQ(decals[1]->decal()->scale(), G3D::Vector3(2, 3, 4));
    // The decal without a material is neither bound nor mapped.
    EXPECT_FALSE(decals[3]->decal()->material);
    EXPECT_EQ(paint->mappedOjects().count(decals[0]->uuid()), 1u);

    // An edited decal refreshes its slot; a new material gets a collection.
    decals[0]->entryTransform()->setScale(G3D::Vector3(5, 5, 5));
    // Changing the transform alone doesn't refresh the collection; this call carries the new scale
    // over. The decal keeps its slot, so the count stays at 2.
    stage.updateDecal(decals[0]);
    EXPECT_EQ(decals[0]->decal()->scale(), G3D::Vector3(5, 5, 5));
    EXPECT_EQ(paintDecals->numDecals(), 2);
    const int slot = paintDecals->decalSlots.at(decals[0]->uuid());
    // Each slot takes up three texels in the row, so slot 1 starts at texel 3. With a scale of 5
    // the first value is 0.2, which is 1 / 5.
    EXPECT_NEAR(paintDecals->infoTexel(3 * slot, 0).x, 0.2f, 1e-6f);

    auto glaze = addMaterial(stage, "Glaze");
    // Only the engine decal gets the new material here, the entry still names Ink. updateDecal
    // goes by the engine decal and so adds a third collection.
    decals[2]->decal()->material = glaze->universalMaterial();
    stage.updateDecal(decals[2]);
    EXPECT_EQ(collections.size(), 3u);
    // It stays filed with its old material until the collections are rebuilt.
    EXPECT_EQ(inkDecals->numDecals(), 1);
    decals[2]->setMaterial(glaze->uuid());
    // Now the entry itself names Glaze, and adding it again rebuilds the collections. Ink has no
    // decal left and loses its collection.
    stage.addStageEntrytoLumenbaseScene(decals[2]);
    EXPECT_TRUE(logged("   YES"));
    EXPECT_EQ(collections.count(ink->universalMaterial()), 0u);

    // Removing decals and rebuilding drops their collections.
    stage.removeEntry(group, true, true);
    clearLog();
    // The rebuild starts from the entries still in the stage. With the whole group gone there is
    // nothing to collect.
    stage.rebuildDecalCollection();
    EXPECT_TRUE(logged("Decal Collections: 0"));
}

TEST_F(StageTest, LoadedModelsAreMirroredAndUnloaded) {
    quilltest::TempDir dir;
    const std::string path = dir.file("box.obj");
    // A single square face of four corners, the least that gives a model with a mesh.
    modeltest::writeText(path, "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n");
    Project project;

    // Two model entries of one file, read from a record as a panel does.
    Stage source;
    auto paint = addMaterial(source, "Paint");
    std::vector<std::string> uuids;
    for (const char* label : {"one", "two"}) {
        auto m = make<StageEntryModel>(StageEntryTypeModel, label);
        m->setMaterial(paint->uuid());
        m->setReferenceFilename("box.obj");
        source.addEntryToRoot(m);
        uuids.push_back(m->uuid());
    }
    G3D::BinaryOutput o;
    std::string error;
    source.streamOut(o, error);
    Stage stage;
    G3D::BinaryInput in(o.getCArray(), o.size(), G3D::G3D_LITTLE_ENDIAN);
    // Filling the stage from a record leaves the models with a file name only, so they have to be
    // loaded one by one below.
    ASSERT_TRUE(stage.streamIn(in, error)) << error;

    for (const auto& uuid : uuids) {
        auto m = std::static_pointer_cast<StageEntryModel>(stage.stageEntry(uuid, false));
        m->loadReference(&project, "", path, 1.0f, false, false);
        ASSERT_TRUE(m->referenceLoaded());
    }
    stage.addStagetoLumenbaseScene();
    // Five cameras and two models. Both entries use one file, but each has its own entity.
    EXPECT_EQ(liveEntities(*stage.scene()), 7);
    const auto material = stage.stageMaterial(paint->uuid());
    for (const auto& uuid : uuids) {
        const auto m = stage.stageEntry(uuid, false);
        EXPECT_EQ(stage.scene()->entity(uuid), m->entity());
        EXPECT_EQ(material->mappedOjects().count(uuid), 1u);
        auto v = std::dynamic_pointer_cast<G3D::VisibleEntity>(m->entity());
        ASSERT_TRUE(v && v->articulatedModel());
        const auto& overrides = v->articulatedModel()->materialOverrides();
        ASSERT_EQ(overrides.size(), v->articulatedModel()->meshArray().size());
        // Without this check an empty array would pass the loop below without testing anything.
        ASSERT_FALSE(overrides.empty());
        for (const auto& u : overrides) EXPECT_EQ(u, material->universalMaterial());
    }
    {
        // The block gives the mutex back before the unload further down, which changes this same
        // cache.
        std::lock_guard<std::mutex> lock(project.cachedStageModelsMutex());
        ASSERT_EQ(project.cachedStageModels().count(path), 1u);
        // One file is cached once, with a count of its users: two entries make 2.
        EXPECT_EQ(project.cachedStageModels()[path].first, 2);
    }

    stage.unloadReferences(&project, false);
    // The two model entities have left the scene and the cameras remain. The entries themselves
    // are still in the stage, as the loop below looks them up.
    EXPECT_EQ(liveEntities(*stage.scene()), 5);
    for (const auto& uuid : uuids) {
        auto m = std::static_pointer_cast<StageEntryModel>(stage.stageEntry(uuid, false));
        EXPECT_FALSE(m->referenceLoaded());
        EXPECT_FALSE(m->entity());
    }
    std::lock_guard<std::mutex> lock(project.cachedStageModelsMutex());
    // When the last user lets go, the cached model is erased, not kept with a count of 0. The lock
    // is declared after the project, so it is released before the project and its mutex are
    // destroyed.
    EXPECT_TRUE(project.cachedStageModels().empty());
}
