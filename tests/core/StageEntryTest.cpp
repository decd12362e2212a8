#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/VisibleEntity.h"
#include "StageEntryCamera.h"
#include "StageEntryDecal.h"
#include "StageEntryLight.h"
#include "StageEntryModel.h"
#include "StageEntryNull.h"
#include "StageEntryTestSupport.h"
#include <gtest/gtest.h>
#include <cmath>

using G3D::Matrix4;
using G3D::Vector3;

namespace {

constexpr float kPi = 3.14159265358979f;

std::shared_ptr<StageEntryNull> group(const std::string& label) { return std::make_shared<StageEntryNull>(label); }

void hang(const std::shared_ptr<StageEntry>& parent, const std::shared_ptr<StageEntry>& child) {
    parent->children().push_back(child);
    child->setParent(parent);
}

// A loaded model entry: its engine entity shows a one-mesh model.
class LoadedModel : public StageEntryModel {
public:
    explicit LoadedModel(const std::string& label,
                         const G3D::AABox& bounds = G3D::AABox(Vector3(-1, -1, -1), Vector3(1, 1, 1)))
        : StageEntryModel(label) {
        auto model = G3D::ArticulatedModel::createEmpty("box");
        const int part = model->addPart("root");
        const auto geometry = model->addGeometry("geometry");
        geometry->boxBounds = bounds;
        model->addMesh("mesh", part, geometry, nullptr)->boxBounds = bounds;
        installReference("/models/box.obj", model);
    }
    ~LoadedModel() override {
        std::string key;
        releaseReference(key);
    }
    std::shared_ptr<G3D::VisibleEntity> visible() const {
        return std::dynamic_pointer_cast<G3D::VisibleEntity>(entity());
    }
};

} // namespace

TEST(StageEntry, NewEntryDefaults) {
    StageEntryNull e("n");
    EXPECT_EQ(e.label(), "n");
    ASSERT_EQ(e.uuid().size(), 38u);
    EXPECT_EQ(e.uuid().front(), '{');
    EXPECT_EQ(e.uuid().back(), '}');
    EXPECT_NE(e.uuid(), StageEntryNull("n").uuid());
    EXPECT_TRUE(e.visibility());
    EXPECT_FALSE(e.locked());
    EXPECT_TRUE(e.receiveDecal());
    EXPECT_TRUE(e.displayChildren());
    EXPECT_TRUE(e.worldVisibility());
    EXPECT_FALSE(e.worldLocked());
    EXPECT_TRUE(e.matrix().fuzzyEq(Matrix4::identity(), 0.0f));
    EXPECT_FALSE(e.entity());
    EXPECT_FALSE(e.parent());
}

TEST(StageEntry, DefaultLabelsAndTypes) {
    struct Case {
        std::shared_ptr<StageEntry> entry;
        const char* label;
        const char* typeName;
        StageEntryType type;
    } cases[] = {
        {std::make_shared<StageEntryModel>(), "Untitled Model", "Model", StageEntryTypeModel},
        {std::make_shared<StageEntryNull>(), "Untitled Null", "Null", StageEntryTypeNull},
        {std::make_shared<StageEntryCamera>(), "Untitled Camera", "Camera", StageEntryTypeCamera},
        {std::make_shared<StageEntryLight>(), "Untitled Light", "Light", StageEntryTypeLight},
        {std::make_shared<StageEntryDecal>(), "Untitled Decal", "Decal", StageEntryTypeDecal},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.entry->label(), c.label);
        EXPECT_EQ(c.entry->typeString(), c.typeName);
        EXPECT_EQ(c.entry->type(), c.type);
        // The engine object, where the kind has one, is named by the uuid.
        if (auto e = c.entry->entity()) {
            EXPECT_EQ(e->name(), c.entry->uuid()) << c.label;
        }
    }
}

TEST(StageEntry, VisibilityAndLockInheritance) {
    auto grand = group("grand"), parent = group("parent"), child = group("child");
    hang(grand, parent);
    hang(parent, child);
    struct Case {
        bool grandVisible, parentVisible, childVisible, childWorldVisible;
        bool grandLocked, parentLocked, childLocked, childWorldLocked;
    } cases[] = {
        {true, true, true, true, false, false, false, false},
        {true, false, true, false, true, false, false, true},
        {false, true, true, false, false, true, false, true},
        {true, true, false, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        grand->setVisibility(c.grandVisible);
        parent->setVisibility(c.parentVisible);
        child->setVisibility(c.childVisible);
        grand->setLocked(c.grandLocked);
        parent->setLocked(c.parentLocked);
        child->setLocked(c.childLocked);
        EXPECT_EQ(child->worldVisibility(), c.childWorldVisible);
        EXPECT_EQ(child->worldLocked(), c.childWorldLocked);
        // Own flags are untouched by the parents'.
        EXPECT_EQ(child->visibility(), c.childVisible);
        EXPECT_EQ(child->locked(), c.childLocked);
    }
}

TEST(StageEntry, WorldMatrixComposesParents) {
    auto parent = group("p");
    auto child = std::make_shared<StageEntryLight>("c");
    hang(parent, child);
    parent->setTranslation(Vector3(1, 0, 0));
    parent->setRotation(Vector3(0, kPi / 2, 0));
    child->setTranslation(Vector3(0, 0, 2));
    EXPECT_TRUE(child->worldMatrix().fuzzyEq(parent->matrix() * child->matrix(), 1e-6f));
    // (0, 0, 2) turned 90 degrees about Y lands on +X.
    const G3D::Vector4 origin = child->worldMatrix().column(3);
    EXPECT_NEAR(origin.x, 3.0f, 1e-5f);
    EXPECT_NEAR(origin.z, 0.0f, 1e-5f);
    // The engine light got the world frame when the child moved.
    EXPECT_NEAR(child->entity()->frame().translation.x, 3.0f, 1e-5f);

    // Pivots in world space skip the entry's own rotation and scale.
    child->setRotationPivotPoint(Vector3(0, 1, 0));
    child->setScale(Vector3(5, 5, 5));
    const Vector3 pivot = child->worldRotationPivotPoint();
    EXPECT_NEAR(pivot.x, 3.0f, 1e-5f);
    EXPECT_NEAR(pivot.y, 1.0f, 1e-5f);
    EXPECT_NEAR(pivot.z, 0.0f, 1e-5f);
}

TEST(StageEntry, WorldLabel) {
    auto parent = group("p");
    auto child = group("a/b");
    std::string s = "x";
    child->worldLabel(s, true);
    EXPECT_EQ(s, "xa|b");
    hang(parent, child);
    s.clear();
    child->worldLabel(s, false);
    EXPECT_EQ(s, "/a/b");
    EXPECT_EQ(child->worldLabel(), "/a|b");
}

TEST(StageEntry, CopyKeepsUuidButNotTransform) {
    auto parent = group("p");
    auto e = std::make_shared<StageEntryNull>("e");
    hang(parent, e);
    hang(e, group("kid"));
    e->setTranslation(Vector3(1, 2, 3));
    e->setSpareColor1(G3D::Color3(0.1f, 0.2f, 0.3f));
    auto c = std::static_pointer_cast<StageEntryNull>(e->copy());
    EXPECT_EQ(c->uuid(), e->uuid());
    EXPECT_EQ(c->parent(), parent);
    ASSERT_EQ(c->children().size(), 1u);
    EXPECT_EQ(c->children()[0], e->children()[0]);
    EXPECT_EQ(c->spareColor1(), G3D::Color3(0.1f, 0.2f, 0.3f));
    EXPECT_NE(c->entryTransform(), e->entryTransform());
    c->setTranslation(Vector3(9, 9, 9));
    EXPECT_EQ(e->translation(), Vector3(1, 2, 3));
}

TEST(StageEntry, UuidAndLabelReachTheEngineEntity) {
    StageEntryCamera cam("c");
    cam.setUuid("{x}");
    EXPECT_EQ(cam.entity()->name(), "{x}");
    cam.generateNewUuid();
    EXPECT_NE(cam.uuid(), "{x}");
    EXPECT_EQ(cam.entity()->name(), cam.uuid());
    cam.setLabel("shown");
    EXPECT_EQ(cam.entity()->sceneLabel, "shown");
}

TEST(StageEntry, HidingAGroupHidesItsModels) {
    auto root = group("root");
    auto sub = group("sub");
    auto a = std::make_shared<LoadedModel>("a");
    auto b = std::make_shared<LoadedModel>("b");
    hang(root, a);
    hang(root, sub);
    hang(sub, b);
    b->setVisibility(false);
    EXPECT_FALSE(b->visible()->visible()); // pushed at once

    root->setVisibility(false);
    EXPECT_TRUE(a->visible()->visible()); // the group's setter pushes nothing down
    root->updateChildrenDisplayVisibility();
    EXPECT_FALSE(a->visible()->visible());
    EXPECT_FALSE(b->visible()->visible());

    root->setVisibility(true);
    root->updateChildrenDisplayVisibility();
    EXPECT_TRUE(a->visible()->visible());
    EXPECT_FALSE(b->visible()->visible()); // its own flag is still off
}

TEST(StageEntry, ReceiveDecalReachesTheModelMeshes) {
    LoadedModel m("m");
    m.setReceiveDecal(false);
    for (const auto& mesh : m.visible()->articulatedModel()->meshArray()) EXPECT_FALSE(mesh->receiveDecal);
    m.setReceiveDecal(true);
    for (const auto& mesh : m.visible()->articulatedModel()->meshArray()) EXPECT_TRUE(mesh->receiveDecal);
}

TEST(StageEntry, ChildrenFollowInTheEngine) {
    auto root = group("root");
    auto mid = group("mid");
    auto light = std::make_shared<StageEntryLight>("l");
    hang(root, mid);
    hang(mid, light);
    light->setTranslation(Vector3(0, 1, 0));
    root->entryTransform()->setTranslation(Vector3(10, 0, 0));
    mid->entryTransform()->setTranslation(Vector3(0, 0, 5));
    EXPECT_EQ(light->entity()->frame().translation, Vector3(0, 1, 0));
    root->updateChildrenDisplayTransforms();
    EXPECT_EQ(light->entity()->frame().translation, Vector3(10, 1, 5));
}

TEST(StageEntry, BoundingBoxOfKinds) {
    auto g = group("g");
    auto locator = group("loc");
    locator->setNullType(StageEntryNullTypeLocator);
    locator->setTranslation(Vector3(1, 2, 3));
    G3D::AABox box;
    g->boundingBox(box, true, false, true);
    EXPECT_TRUE(box.isEmpty());
    locator->boundingBox(box, true, false, false);
    EXPECT_EQ(box.low(), Vector3(1, 2, 3));
    EXPECT_EQ(box.high(), Vector3(1, 2, 3));

    g->setTranslation(Vector3(10, 0, 0));
    hang(g, locator);
    auto cam = std::make_shared<StageEntryCamera>("c"); // at (20, 20, 20)
    hang(locator, cam);
    g->boundingBox(box, false, false, true);
    EXPECT_TRUE(box.isEmpty());
    g->boundingBox(box, true, false, true);
    EXPECT_EQ(box.low(), Vector3(11, 2, 3));
    EXPECT_EQ(box.high(), Vector3(31, 22, 23));
    // keepBox merges into what is there.
    G3D::AABox kept(Vector3(-1, -1, -1), Vector3(0, 0, 0));
    cam->boundingBox(kept, false, true, false);
    EXPECT_EQ(kept.low(), Vector3(-1, -1, -1));
    EXPECT_EQ(kept.high(), Vector3(20, 20, 20));
}

// A damaged file can link entries in a circle; the walks must end.
TEST(StageEntry, CircularLinksDoNotHang) {
    auto a = group("a"), b = group("b");
    hang(a, b);
    hang(b, a);
    a->setVisibility(false);
    EXPECT_FALSE(b->worldVisibility());
    EXPECT_FALSE(b->worldLocked());
    b->setTranslation(Vector3(1, 0, 0));
    a->setTranslation(Vector3(0, 1, 0));
    EXPECT_TRUE(b->worldMatrix().fuzzyEq(a->matrix() * b->matrix(), 0.0f));
    a->updateChildrenDisplayTransforms();
    a->updateChildrenDisplayVisibility();
    G3D::AABox box;
    a->boundingBox(box, true, false, true);
    // Break the circle so the test itself frees them.
    a->children().clear();
}

// Children own, parents are weak: dropping the top of a tree frees it all.
TEST(StageEntry, DroppedTreeIsFreed) {
    std::weak_ptr<StageEntry> watchRoot, watchLeaf, watchModel;
    {
        auto root = group("root");
        auto mid = group("mid");
        auto leaf = std::make_shared<StageEntryCamera>("leaf");
        auto model = std::make_shared<LoadedModel>("model");
        hang(root, mid);
        hang(mid, leaf);
        hang(mid, model);
        auto copyOfMid = mid->copy(); // a copy points at the same relatives
        watchRoot = root;
        watchLeaf = leaf;
        watchModel = model;
    }
    EXPECT_TRUE(watchRoot.expired());
    EXPECT_TRUE(watchLeaf.expired());
    EXPECT_TRUE(watchModel.expired());

    // An entry taken out of its parent keeps no parent alive.
    std::weak_ptr<StageEntry> watchParent;
    std::shared_ptr<StageEntry> removed;
    {
        auto parent = group("p");
        removed = group("r");
        hang(parent, removed);
        parent->children().clear();
        watchParent = parent;
    }
    EXPECT_TRUE(watchParent.expired());
    EXPECT_FALSE(removed->parent());
}
