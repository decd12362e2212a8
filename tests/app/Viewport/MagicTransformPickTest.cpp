// The magic transform's surface pick on EGL surfaceless Mesa: pointer
// pixels over a plane and a cube at known places read the point where the
// pixel's ray meets the face (worked out from the camera's own numbers),
// the face's normal, and nothing over the background; through a
// perspective and an orthographic camera.
#include "GLG3D/Camera.h"
#include "GLG3D/RenderDevice.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "StageEntryModel.h"
#include "StageEntryNull.h"
#include "StageRenderHarness.h"
#include "StageToolsSettings.h"
#include "Viewport/MagicTransformUtils.h"
#include "Viewport/StageCameraProjection.h"
#include <cmath>

using namespace stagerender;
using G3D::Vector3;

namespace {

struct ToolsSettings : StageToolsSettings {
    void load(const std::string&) override {}
    void save(const std::string&) override {}
};

// A box from `low` to `high`, each face its own four corners with its normal.
void addBox(StageRenderFixture& f, const std::string& label, const Vector3& low, const Vector3& high) {
    std::vector<Vector3> positions, normals;
    std::vector<int> indices;
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            Vector3 n;
            n[axis] = side ? 1.0f : -1.0f;
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const int base = int(positions.size());
            for (int k = 0; k < 4; ++k) {
                Vector3 p;
                p[axis] = side ? high[axis] : low[axis];
                p[u] = (k == 1 || k == 2) ? high[u] : low[u];
                p[v] = (k >= 2) ? high[v] : low[v];
                positions.push_back(p);
                normals.push_back(n);
            }
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    f.addMesh(label, positions, indices, G3D::Color3(0.5f, 0.5f, 0.5f), normals);
}

} // namespace

TEST(MagicTransformPick, ThePointAndNormalUnderThePointer) {
    ASSERT_TRUE(StageRenderGL::get().ok()) << StageRenderGL::get().error();
    const int W = 160, H = 120;
    for (bool orthographic : {false, true}) {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        StageRenderFixture f(64, 48, W, H);
        const auto plane = f.addRectangle("Floor", -4, -3, 4, 3, 0, G3D::Color3(0.8f, 0.8f, 0.8f));
        addBox(f, "Cube", Vector3(1, -0.5f, 0.5f), Vector3(2, 0.5f, 1.5f));
        f.look(Vector3(0.5f, 0.3f, 20), Vector3(0.5f, 0.3f, 0));
        const std::shared_ptr<StageEntryCamera> camera = f.camera();
        if (orthographic) {
            camera->setCameraType(StageEntryCameraTypeOrthographic);
            camera->setCameraOrthographicWidth(10);
        }
        f.select({plane});
        StageRenderGL::get().setTarget(W, H);
        G3D::RenderDevice* rd = &StageRenderGL::get().device();
        f.frame(); // uploads the geometry
        rd->pushState();
        applyStageCamera(rd, camera, 64, 48, false);
        const PinholeCamera pinhole = PinholeCamera::of(*camera, 64, 48, W, H);
        ToolsSettings tools;
        tools.setMagicTransformRotate(true);
        tools.setMagicTransformShowObject(false);
        MagicTransformUtils magic;
        struct Case {
            Vector3 aim;
            bool hit;
            float z; // the face plane the ray meets
            Vector3 normal;
        } cases[] = {
            {{-2, 1, 0}, true, 0, {0, 0, 1}},
            {{-3.5f, -2.5f, 0}, true, 0, {0, 0, 1}},
            {{1.5f, 0, 1.5f}, true, 1.5f, {0, 0, 1}},
            {{1.2f, 0.3f, 1.5f}, true, 1.5f, {0, 0, 1}},
            {{5, 0, 0}, false, 0, {}},
        };
        for (const Case& c : cases) {
            double x, y;
            pinhole.project(c.aim, x, y);
            const int px = int(std::floor(x)), py = int(std::floor(y));
            ASSERT_TRUE(px >= 0 && px < W && py >= 0 && py < H) << c.aim.toString() << " at " << x << ", " << y;
            magic.pickSurface(rd, G3D::Vector2(float(px) + 0.5f, float(py) + 0.5f), &f.stage(), camera, tools);
            EXPECT_EQ(magic.picked(), c.hit) << c.aim.toString();
            if (!c.hit) {
                EXPECT_EQ(magic.pickedPosition().xyz(), Vector3()) << "the background reads zero";
                continue;
            }
            double cs[3];
            ASSERT_TRUE(pinhole.pixelOnPlane(px, py, Vector3(0, 0, c.z), Vector3(0, 0, 1), cs));
            const Vector3 expected = pinhole.frame.pointToWorldSpace(Vector3(float(cs[0]), float(cs[1]), float(cs[2])));
            // Within 1e-3 of the scene's size of 8.
            EXPECT_LE((magic.pickedPosition().xyz() - expected).length(), 8e-3f)
                << c.aim.toString() << ": " << magic.pickedPosition().xyz().toString() << " expected "
                << expected.toString();
            EXPECT_LE((magic.pickedNormal().xyz() - c.normal).length(), 1e-3f) << magic.pickedNormal().xyz().toString();
        }
        // The target follows the last selected stage entry; a built-in
        // camera selected last is none of them, so nothing is picked.
        double x, y;
        pinhole.project(Vector3(-2, 1, 0), x, y);
        const G3D::Vector2 floor(float(std::floor(x)) + 0.5f, float(std::floor(y)) + 0.5f);
        f.stage().stageEntriesSelected().push_back(f.stage().editCamera()->uuid());
        magic.pickSurface(rd, floor, &f.stage(), camera, tools);
        EXPECT_FALSE(magic.picked());
        f.stage().stageEntriesSelected().pop_back();
        magic.pickSurface(rd, floor, &f.stage(), camera, tools);
        EXPECT_TRUE(magic.picked());
        rd->popState();
    }
}

// The preview carries the selection's descendants along as the commit
// will place them, also below a null, which has no engine entity, and
// below a scaled model, whose scale reaches its children's offsets.
TEST(MagicTransformPreview, DescendantsLandWhereTheCommitPutsThem) {
    ASSERT_TRUE(StageRenderGL::get().ok()) << StageRenderGL::get().error();
    const int W = 160, H = 120;
    struct Case {
        const char* name;
        bool nullBetween;
        float scaleBetween;
        Vector3 leafOffset; // the leaf's own translation under the entry between
        Vector3 expected;   // where the leaf's entity lands, from the picked point
    } cases[] = {
        {"below a null", true, 1.0f, Vector3(2, 0, 0), Vector3(2, 1, 0)},
        {"below a model scaled 2", false, 2.0f, Vector3(1, 0, 0), Vector3(2, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageRenderFixture f(64, 48, W, H);
        f.addRectangle("Floor", -4, -3, 4, 3, 0, G3D::Color3(0.8f, 0.8f, 0.8f));
        f.look(Vector3(0, 0, 20), Vector3(0, 0, 0));
        // Selected: a board; below it the entry between; below that the leaf.
        const auto board = f.addRectangle("Board", -0.2f, -0.2f, 0.2f, 0.2f, 0, G3D::Color3(0.2f, 0.2f, 0.8f));
        board->setTranslation(Vector3(0, 2, 5));
        std::shared_ptr<StageEntry> between;
        if (c.nullBetween) {
            auto group = std::make_shared<StageEntryNull>("Group");
            f.stage().addEntryToParent(board, group);
            between = group;
        } else {
            between = f.addRectangle("Stand", -0.1f, -0.1f, 0.1f, 0.1f, 0, G3D::Color3(0.2f, 0.8f, 0.2f), board);
        }
        ASSERT_EQ(bool(between->entity()), !c.nullBetween);
        between->setTranslation(Vector3(0, 1, 0));
        between->setScale(Vector3(c.scaleBetween, c.scaleBetween, c.scaleBetween));
        const auto leaf = f.addRectangle("Prop", -0.1f, -0.1f, 0.1f, 0.1f, 0, G3D::Color3(0.8f, 0.2f, 0.2f), between);
        leaf->setTranslation(c.leafOffset);
        ASSERT_TRUE(leaf->entity());
        f.select({board});
        StageRenderGL::get().setTarget(W, H);
        G3D::RenderDevice* rd = &StageRenderGL::get().device();
        f.frame();
        rd->pushState();
        applyStageCamera(rd, f.camera(), 64, 48, false);
        ToolsSettings tools;
        tools.setMagicTransformRotate(false);
        tools.setMagicTransformTranslate(true);
        tools.setMagicTransformShowObject(true);
        MagicTransformUtils magic;
        const PinholeCamera pinhole = PinholeCamera::of(*f.camera(), 64, 48, W, H);
        double x, y;
        pinhole.project(Vector3(-2, -1, 0), x, y);
        magic.pickSurface(rd, G3D::Vector2(float(std::floor(x)) + 0.5f, float(std::floor(y)) + 0.5f), &f.stage(),
                          f.camera(), tools);
        ASSERT_TRUE(magic.picked());
        magic.updatePreview(&f.stage(), tools);
        rd->popState();
        const Vector3 landed = leaf->entity()->frame().translation - magic.target().position;
        EXPECT_LE((landed - c.expected).length(), 1e-3f) << landed.toString();
    }
}
