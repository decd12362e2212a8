// The shaders and the cube map the installation ships for the stage.
#include "G3D/System.h"
#include "GLG3D/Args.h"
#include "GLG3D/Camera.h"
#include "GLG3D/Framebuffer.h"
#include "GLG3D/GBuffer.h"
#include "GLG3D/Light.h"
#include "GLG3D/LocalLightingEnvironment.h"
#include "GLG3D/Shader.h"
#include "GLG3D/Surface.h"
#include "GLG3D/Texture.h"
#include "GLG3D/UniversalMaterial.h"
#include "StageGLTestSupport.h"
#include <cmath>
#include <functional>

using namespace G3D;

using StageResources = StageGLTest;

// Loads each shader by its pattern and then builds the program for one set of arguments. Macros
// select code at compile time, so a pattern appears once for each variant to be built; a shader
// that loads can still fail for a given macro set. A macro newly required by a shader has to be
// added to its entries here.
TEST_F(StageResources, EveryShippedStageShaderBuildsWithTheArgumentsItIsGiven) {
    struct Case {
        const char* pattern;
        // Fills in the macros or preamble for a case. It receives a fresh Args each time, so
        // nothing leaks from one case to the next.
        std::function<void(Args&)> args;
    };
    const std::vector<Case> cases = {
        {"unlit2.*", [](Args& a) { a.setMacro("HAS_TEXTURE", 0); }},
        {"unlit2.*", [](Args& a) { a.setMacro("HAS_TEXTURE", 1); }},
        {"unlitOffset2.*", [](Args&) {}},
        {"selectionStipple.*", [](Args&) {}},
        {"fast2.*", [](Args&) {}},
        {"GBuffer_surface.*", [](Args& a) { a.setMacro("HAS_LAMBERTIAN_MAP", 1); }},
        {"Film_composite.pix", [](Args& a) { a.setMacro("BLOOM", 1); }},
        {"Film_composite.pix",
         [](Args& a) {
             a.setMacro("BLOOM", 0);
             a.setMacro("TONE_CURVE", 0);
         }},
        {"Film_brightPass.pix", [](Args&) {}},
        {"Film_blur.pix", [](Args&) {}},
        {"AmbientOcclusion_sao.pix",
         [](Args& a) {
             a.setMacro("USE_NORMALS", 1);
             a.setMacro("NUM_SAMPLES", 16);
             a.setMacro("HALF_RESOLUTION", 0);
         }},
        {"AmbientOcclusion_sao.pix",
         [](Args& a) {
             a.setMacro("USE_NORMALS", 0);
             a.setMacro("NUM_SAMPLES", 16);
             a.setMacro("HALF_RESOLUTION", 1);
         }},
        {"AmbientOcclusion_halfDepth.pix", [](Args&) {}},
        {"AmbientOcclusion_upsample.pix", [](Args&) {}},
        {"deferred.pix",
         [](Args& a) {
             // One light with a shadow map and one without make a single program compile both
             // paths.
             a.setMacro("NUM_LIGHTS", 2);
             a.setMacro("light0_shadowMap_notNull", 1);
             a.setMacro("light1_shadowMap_notNull", 0);
             a.setMacro("NUM_ENVIRONMENT_MAPS", 1);
             a.setMacro("ambientOcclusion_notNull", 1);
             a.setMacro("gbuffer_SPECULAR_notNull", 1);
         }},
        {"Decal/Decal_gbufferNew.pix", [](Args& a) { a.appendToPreamble("#define LAMBERTIAN gl_FragData[0]\n"); }},
    };
    for (const Case& c : cases) {
        auto shader = Shader::getShaderFromPattern(c.pattern);
        // This stops the whole test, while a program that fails to build below is only recorded
        // and the remaining cases still run.
        ASSERT_TRUE(shader->loaded()) << c.pattern << ": " << shader->lastError();
        Args args;
        c.args(args);
        EXPECT_TRUE(shader->programFor(args)) << c.pattern << ": " << shader->lastError();
    }
}

TEST_F(StageResources, TheCubeMapLoadsItsSixFacesAndAMissingOneFallsBackToGrey) {
    const std::string folder = System::findDataFile("cubemap", false, false);
    // An empty result means the folder was not found; the paths below are built from it, so the
    // test stops here.
    ASSERT_FALSE(folder.empty());
    testing::internal::CaptureStderr();
    auto sky = Texture::fromFile(folder + "/miramar/miramar_*.png", ImageFormat::RGB8(), Texture::DIM_CUBE_MAP,
                                 Texture::Settings::cubeMap());
    // A failed load is reported on stderr and still returns a texture, so silence is part of the
    // proof that the six faces were found.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(sky->width(), 64);
    ASSERT_NE(sky->openGLID(), 0u);
    // The top face is sky, the bottom face ground.
    const auto top = sky->readBack(nullptr, 2), bottom = sky->readBack(nullptr, 3);
    // The texel at row 32, column 32 of a 64 pixel face, with three bytes to a texel.
    const uint8* t = static_cast<const uint8*>(top->row(32)) + 32 * 3;
    const uint8* b = static_cast<const uint8*>(bottom->row(32)) + 32 * 3;
    // Sky has more blue than red, ground more red than blue; swapped faces would fail both checks.
    EXPECT_GT(t[2], t[0]);
    EXPECT_GT(b[0], b[2]);

    testing::internal::CaptureStderr();
    auto missing = Texture::fromFile(folder + "/nowhere/nothing_*.png", ImageFormat::RGB8(), Texture::DIM_CUBE_MAP,
                                     Texture::Settings::cubeMap());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("! Texture::fromFile: "), std::string::npos);
    EXPECT_EQ(missing->width(), 1);
    ASSERT_NE(missing->openGLID(), 0u);
    EXPECT_EQ(static_cast<const uint8*>(missing->readBack(nullptr, 5)->buffer())[0], 128);
}

// Runs in two passes. The first renders a floor into the G-buffer; the second draws a full
// rectangle into a float texture with the deferred shader, which takes positions, normals and
// colours from the first.
TEST_F(StageResources, DeferredShadingLightsTheGBufferAsTheEnvironmentSays) {
    constexpr int size = 8;
    GBuffer::Specification spec;
    spec.encoding[GBuffer::WS_NORMAL] = GBuffer::Encoding(ImageFormat::RGB8(), 2.0f, -1.0f);
    spec.encoding[GBuffer::WS_POSITION] = GBuffer::Encoding(ImageFormat::RGB32F());
    spec.encoding[GBuffer::LAMBERTIAN] = GBuffer::Encoding(ImageFormat::RGB16F());
    spec.encoding[GBuffer::DEPTH] = GBuffer::Encoding(ImageFormat::DEPTH32());
    auto gbuffer = GBuffer::create(spec);
    gbuffer->resize(size, size);
    auto camera = Camera::create("top");
    camera->setFrame(lookingDown(Vector3(0, 5, 0)));
    auto floor = meshSurface({Vector3(-3, 0, -3), Vector3(3, 0, -3), Vector3(3, 0, 3), Vector3(-3, 0, 3)},
                             {0, 2, 1, 0, 3, 2}, UniversalMaterial::createDiffuse(Color3(0.5f, 0.25f, 1.0f)));
    Array<std::shared_ptr<Surface>> surfaces;
    surfaces.append(floor);

    rd()->pushState();
    rd()->setViewport(Rect2D::xywh(0, 0, size, size));
    // The camera is 5 above the floor, inside the near and far distances of 1 and 10.
    rd()->setProjectionMatrix(Matrix4::orthogonalProjection(-2, 2, -2, 2, 1, 10, 1));
    rd()->setCameraToWorldMatrix(camera->frame());
    gbuffer->prepare(rd(), *camera, 0, 0, Vector2(0, 0), Vector2(0, 0));
    Surface::renderIntoGBuffer(rd(), surfaces, gbuffer);

    // One directional light at 60 degrees from the floor's normal: lambert
    // 0.5, reflected over the hemisphere as albedo / pi.
    LocalLightingEnvironment environment;
    // The angle is 60 degrees in radians, so the light travels along (0.866, -0.5, 0). Against the
    // floor's normal (0, 1, 0) that gives a cosine of 0.5.
    auto sun = Light::spot("sun", Vector3(0, 10, 0), Vector3(std::sin(1.0471976f), -std::cos(1.0471976f), 0), 1.0f,
                           Color3(1, 1, 1), 1, 0, 0, false);
    // Created through the spot factory and retyped before it is used, so the shader sees a
    // directional light.
    sun->type = Light::DIRECTIONAL;
    environment.lightArray.append(sun);
    // Float storage keeps the small results exact enough: 8-bit steps of about 0.004 would be
    // coarser than the 0.003 tolerance.
    auto colour = Texture::createEmpty("hdr", size, size, ImageFormat::RGBA32F(), Texture::DIM_2D_NPOT,
                                       Texture::Settings::buffer());
    // Binding a separate target also keeps the G-buffer's textures from being read while they are
    // being drawn to.
    rd()->pushState(Framebuffer::create(colour));
    rd()->push2D();
    Args args;
    args.setUniform("wsEye", camera->frame().translation);
    environment.setShaderArgs(args);
    gbuffer->setShaderArgsRead(args);
    args.setRect(Rect2D::xywh(0, 0, size, size), -1);
    rd()->apply(Shader::getShaderFromPattern("deferred.pix"), args);
    // The pops mirror the pushes: 2D mode first, then the float target, then the state saved
    // before the first pass.
    rd()->pop2D();
    rd()->popState();
    rd()->popState();

    auto lit = colour->readBack();
    // The texel at row 4, column 4 of 8, well inside the floor, which reaches beyond the view on
    // every side.
    const Vector4 c = static_cast<const Vector4*>(lit->row(4))[4];
    const float pi = 3.14159265f;
    // Red is albedo 0.5 times lambert 0.5 over pi, about 0.080; green is about 0.040 and blue
    // about 0.159. These hold only while the environment adds no other light.
    EXPECT_NEAR(c.x, 0.25f / pi, 0.003f);
    EXPECT_NEAR(c.y, 0.125f / pi, 0.003f);
    EXPECT_NEAR(c.z, 0.5f / pi, 0.003f);
}
