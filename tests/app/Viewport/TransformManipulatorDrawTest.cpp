// The transform manipulator drawn on Mesa: its arrows' width at the view's
// pixel scale, and the rings leaving the caller's colour and depth writes
// as it found them.
#include "G3D/CoordinateFrame.h"
#include "GLG3D/RenderDevice.h"
#include "GLG3D/Shader.h"
#include "GLG3D/glheaders.h"
#include "StageEntryCamera.h"
#include "StageRenderHarness.h"
#include "Viewport/StageCameraProjection.h"
#include "Viewport/TransformManipulator.h"
#include <algorithm>
#include <map>
#include <vector>

using namespace stagerender;
using G3D::Vector3;

namespace {

constexpr int kSide = 160;

class TransformManipulatorDraw : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(StageRenderGL::get().ok()) << StageRenderGL::get().error();
        fixture = std::make_unique<StageRenderFixture>(kSide, kSide, kSide, kSide);
        fixture->look(Vector3(0, 0, 10), Vector3(0, 0, 0));
    }

    // A cleared target (black, far depth) with the panel camera loaded, the
    // manipulator at the origin in the given modes drawn over it.
    G3D::RenderDevice* drawManipulator(TransformManipulator& t, float pixelScale, bool colourWrites, bool depthWrites) {
        StageRenderGL& gl = StageRenderGL::get();
        gl.setTarget(kSide, kSide);
        G3D::RenderDevice* rd = &gl.device();
        rd->setColorClearValue(G3D::Color4(0, 0, 0, 1));
        rd->setDepthClearValue(1.0f);
        rd->clear(true, true, true);
        applyStageCamera(rd, fixture->camera(), kSide, kSide, false);
        t.setFrame(G3D::CoordinateFrame());
        t.setActive(true);
        rd->setColorWrite(colourWrites);
        rd->setDepthWrite(depthWrites);
        t.draw(rd, fixture->camera(), 1.0f, pixelScale, true);
        EXPECT_EQ(rd->state().colorWrite, colourWrites);
        EXPECT_EQ(rd->state().depthWrite, depthWrites);
        rd->setColorWrite(true);
        rd->setDepthWrite(true);
        return rd;
    }

    static std::vector<float> depths() {
        std::vector<float> d(size_t(kSide) * kSide);
        glReadPixels(0, 0, kSide, kSide, GL_DEPTH_COMPONENT, GL_FLOAT, d.data());
        return d;
    }

    std::unique_ptr<StageRenderFixture> fixture;
};

bool isRed(const Picture& p, int x, int y) { return p.byte(x, y, 0) > 150 && p.byte(x, y, 1) < 80; }

} // namespace

// The X arrow runs to the right of the origin: right of the centre square
// most of its columns are the shaft, as many pixels wide as the pixel scale
// (the head's columns narrow to its tip).
TEST_F(TransformManipulatorDraw, ArrowShaftsAreAsWideAsThePixelScale) {
    for (const float scale : {1.0f, 3.0f}) {
        SCOPED_TRACE(scale);
        TransformManipulator t;
        t.setTranslateMode(true);
        drawManipulator(t, scale, true, true);
        const Picture p = readTarget();
        const int x0 = int(t.rules().screenOrigin.x + 10.0f * scale) + 3;
        std::map<int, int> columnsOfWidth;
        for (int x = x0; x < kSide; ++x) {
            int n = 0;
            for (int y = 0; y < kSide; ++y) n += isRed(p, x, y);
            if (n > 0) ++columnsOfWidth[n];
        }
        ASSERT_FALSE(columnsOfWidth.empty());
        const auto most = std::max_element(columnsOfWidth.begin(), columnsOfWidth.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        EXPECT_EQ(most->first, int(scale)) << most->second << " columns";
    }
}

// Rings drawn with the caller's colour or depth writes off leave that
// buffer as it was; with both on they write both.
TEST_F(TransformManipulatorDraw, TheRingsKeepTheCallersColourAndDepthWrites) {
    const struct { bool colour, depth; } cases[] = {{true, true}, {false, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "colour " << c.colour << " depth " << c.depth);
        TransformManipulator t;
        t.setRotateMode(true);
        drawManipulator(t, 1.0f, c.colour, c.depth);
        const Picture p = readTarget();
        int coloured = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) coloured += p.byte(x, y, 0) + p.byte(x, y, 1) + p.byte(x, y, 2) > 0;
        const std::vector<float> d = depths();
        const long nearer = std::count_if(d.begin(), d.end(), [](float v) { return v < 1.0f; });
        EXPECT_EQ(coloured > 0, c.colour) << coloured;
        EXPECT_EQ(nearer > 0, c.depth) << nearer;
    }
}

// Everything is drawn through the unlit program of the data folder, in each
// part's own colour, and no program is left bound.
TEST_F(TransformManipulatorDraw, PartsAreDrawnThroughTheUnlitProgramInTheirColours) {
    TransformManipulator t;
    t.setTranslateMode(true);
    t.setRotateMode(true);
    drawManipulator(t, 1.0f, true, true);
    const std::shared_ptr<G3D::Shader> unlit = G3D::Shader::getShaderFromPattern("unlitFixed2.*");
    ASSERT_TRUE(unlit->loaded());
    EXPECT_GE(unlit->cachedProgramCount(), 1) << unlit->lastError();
    GLint bound = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
    EXPECT_EQ(bound, 0);
    const Picture p = readTarget();
    int red = 0, cyan = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            red += isRed(p, x, y);
            cyan += p.byte(x, y, 0) < 60 && p.byte(x, y, 1) > 180 && p.byte(x, y, 2) > 180;
        }
    EXPECT_GT(red, 10) << "the X arrow";
    EXPECT_GT(cyan, 40) << "the centre square and the view ring";
}

// The rings send a normal with every vertex, facing the eye: the last one
// sent is that of the last ring's closing vertex.
TEST_F(TransformManipulatorDraw, TheRingsSendTheirNormalsTowardsTheEye) {
    TransformManipulator t;
    t.setRotateMode(true);
    glNormal3f(1, 0, 0);
    drawManipulator(t, 1.0f, true, true);
    GLfloat sent[4] = {};
    glGetFloatv(GL_CURRENT_NORMAL, sent);
    const auto& ring = t.rules().handles[TransformManipulatorRules::TurnZ].lines[0];
    // The eye at (0, 0, 10) in the manipulator's space, the ring in the XY plane.
    const Vector3 expected = TransformManipulatorRules::lineNormals(ring, t.rules().unitSize, Vector3(0, 0, 10)).back();
    EXPECT_NEAR(sent[0], expected.x, 1e-4f);
    EXPECT_NEAR(sent[1], expected.y, 1e-4f);
    EXPECT_NEAR(sent[2], expected.z, 1e-4f);
    EXPECT_NEAR(sent[1], 0.0f, 1e-4f) << "the closing vertex lies on the X axis, between mirrored segments";
    EXPECT_LT(sent[0], 0.0f) << "leaning in towards the eye's axis";
}
