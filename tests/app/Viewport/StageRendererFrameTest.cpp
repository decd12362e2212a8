// The frame around the render modes on Mesa: what the renderer draws and
// logs without a stage, when it is resized, its environment map, the
// overscan shade and the 2D overlays.
#include "G3D/FileSystem.h"
#include "G3D/System.h"
#include "GLG3D/GBuffer.h"
#include "GLG3D/GLContextRecord.h"
#include "OpenGLOffscreenTextureBuffer.h"
#include "GLG3D/RenderDevice.h"
#include "GLG3D/Scene.h"
#include "GLG3D/Texture.h"
#include "Panel.h"
#include "ProjectSettings.h"
#include "Stage.h"
#include "GLG3D/Camera.h"
#include "GLG3D/Light.h"
#include "StageEntryCamera.h"
#include "StageEntryLight.h"
#include "StageRenderHarness.h"
#include "TempDir.h"
#include <cstdlib>
#include <cmath>
#include <filesystem>

using namespace stagerender;
using G3D::Color3;
using G3D::Vector3;

namespace {

class StageRendererFrame : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StageRenderGL::get().ok()) << StageRenderGL::get().error(); }
};

// The fixture's panel saved into the folder and read back with its header
// only, so its stage is not in memory; null when either step fails.
std::shared_ptr<Panel> savedWithoutStage(StageRenderFixture& f, const std::string& folder) {
    std::string error;
    if (!f.panel->saveAs(error, "A", folder + "/A.qmn", false, false)) return nullptr;
    auto unloaded = std::make_shared<Panel>();
    unloaded->setCurrentFilePath(folder + "/A.qmn");
    return unloaded->loadHeader(error) ? unloaded : nullptr;
}

} // namespace

// Without a project, a panel or a stage that loads the frame clears to the
// background, says why, and keeps one empty scene; a stage not yet in
// memory is loaded from the panel's file and drawn; the first frame with
// the stage draws it.
TEST_F(StageRendererFrame, NothingToDrawClearsAndSaysWhy) {
    StageRenderFixture f(160, 90, 160, 90);
    f.settings().setStageBackgroundColor(Color3(0.2f, 0.4f, 0.6f));
    f.look(Vector3(0, 0, 6), Vector3(0, 0, 0));
    f.camera()->setCameraRenderMode(StageEntryCameraRenderModeFastQuality);
    f.addRectangle("Card", -1, -1, 1, 1, 0, Color3(1, 1, 1));
    quilltest::TempDir dir("stage-frame");
    const std::shared_ptr<Panel> unloaded = savedWithoutStage(f, dir.path());
    ASSERT_TRUE(unloaded);
    quilltest::TempDir goneDir("stage-frame-gone");
    const std::shared_ptr<Panel> gone = savedWithoutStage(f, goneDir.path());
    ASSERT_TRUE(gone);
    ASSERT_TRUE(std::filesystem::remove(goneDir.path() + "/A.qmn"));

    struct Case {
        const char* name;
        Project* project;
        std::shared_ptr<Panel> panel;
        const char* line;
    } cases[] = {
        {"no project", nullptr, f.panel, "rd->clear 1"},
        {"no panel", &f.project, nullptr, "rd->clear 1"},
        {"stage that does not load", &f.project, gone, "rd->clear 2"},
    };
    std::shared_ptr<G3D::Scene> empty;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.app->setProject(c.project);
        f.app->setPanel(c.panel);
        LogCapture log;
        const Picture p = f.frame();
        EXPECT_EQ(LogCapture::count(log.out(), c.line), 1);
        ASSERT_TRUE(f.app->scene());
        EXPECT_NE(f.app->scene(), f.stage().scene());
        if (!empty) empty = f.app->scene();
        EXPECT_EQ(f.app->scene(), empty) << "one empty scene, kept";
        // The last clear colour (the stage's background once a project was seen).
        EXPECT_TRUE(colorNear(p, 80, 45, p.at(0, 0), 0.5)) << "nothing but the background";
    }
    {
        SCOPED_TRACE("stage not in memory");
        f.app->setProject(&f.project);
        f.app->setPanel(unloaded);
        f.frame();
        ASSERT_TRUE(unloaded->stageLoaded()) << "the frame loads the panel's stage";
        // Its engine scene is the workspace's to build; once built, it is drawn.
        unloaded->stage(false)->addStagetoLumenbaseScene();
        LogCapture log;
        f.frame();
        EXPECT_EQ(log.out().find("rd->clear"), std::string::npos) << log.out();
        EXPECT_EQ(f.app->scene(), unloaded->stage(false)->scene());
    }
    f.app->setProject(&f.project);
    f.app->setPanel(f.panel);
    LogCapture log;
    const Picture p = f.frame();
    EXPECT_EQ(log.out().find("rd->clear"), std::string::npos);
    EXPECT_EQ(f.app->scene(), f.stage().scene());
    EXPECT_TRUE(colorNear(p, 3, 3, Color3(0.2f, 0.4f, 0.6f), 1.0));
    EXPECT_FALSE(colorNear(p, 80, 45, Color3(0.2f, 0.4f, 0.6f), 8.0)) << "the card shows again";
}

// Sizes below 8 are raised to 8; a size the buffers already have changes
// nothing and says nothing; an odd size says so; the next frame wraps the
// new colour and depth textures.
TEST_F(StageRendererFrame, ResizeRebuildsTheBuffersOnce) {
    StageRenderFixture f(160, 90, 64, 48);
    G3D::RenderDevice* rd = &StageRenderGL::get().device();
    struct Case {
        int width, height;
        bool half;
        std::string err; // what the resize says on the error stream
        int bufferW, bufferH;
    } cases[] = {
        {15, 15, true, "GApp::resize 8 8\n", 8, 8},          {3, 3, false, "", 8, 8},
        {18, 9, false, "GApp::resize 18 9\n  ODD\n", 18, 9}, {18, 9, false, "", 18, 9},
        {64, 48, false, "GApp::resize 64 48\n", 64, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        LogCapture log;
        f.app->resize(rd, c.width, c.height, c.half);
        EXPECT_EQ(log.err(), c.err);
        EXPECT_EQ(f.app->colorBuffer()->width(), c.bufferW);
        EXPECT_EQ(f.app->colorBuffer()->height(), c.bufferH);
        EXPECT_EQ(f.app->gbuffer()->width(), c.bufferW);
        EXPECT_EQ(LogCapture::count(log.out(), "Create AmbientOcclusion: ----- "), c.err.empty() ? 0 : 1);
    }
    // The offscreen target follows at the next frame.
    f.viewWidth = 64;
    f.viewHeight = 48;
    f.frame();
    EXPECT_EQ(f.app->offscreenBuffer()->width(), 64);
    EXPECT_EQ(f.app->offscreenBuffer()->depthTexture(), f.app->gbuffer()->texture(G3D::GBuffer::DEPTH)->openGLID());
}

// initializeGL works once and says so each time; the environment map is
// loaded once and every call sets one map with six weights.
TEST_F(StageRendererFrame, InitializeOnceAndEnvironmentListsReset) {
    StageRenderFixture f(160, 90, 64, 48);
    LogCapture log;
    f.app->initializeGL(&StageRenderGL::get().device());
    EXPECT_EQ(log.out(), "StageLumenbaseApp::initializeGL 1\n");
    const auto cube = f.app->environmentCubeMap();
    ASSERT_TRUE(cube);
    f.app->setScene(f.stage().scene());
    f.app->setEnvMaps(0.3f);
    f.app->setEnvMaps(0.7f);
    EXPECT_EQ(f.app->environmentCubeMap(), cube);
    const auto& environment = f.stage().scene()->localLightingEnvironment();
    ASSERT_EQ(environment.environmentMapArray.size(), 1);
    EXPECT_EQ(environment.environmentMapWeightArray.size(), 6);
    for (float w : environment.environmentMapWeightArray) EXPECT_FLOAT_EQ(w, 0.7f);
}

// Without a cube-map folder anywhere the renderer starts all the same, says
// so once, and lights the stage without an environment.
TEST_F(StageRendererFrame, MissingCubeMapFolderIsOneLine) {
    // A data folder with the shaders and without the cube maps.
    quilltest::TempDir empty("stage-nocube");
    std::filesystem::create_directory_symlink(resourcesDir() + "/shader", empty.path() + "/shader");
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(empty.path());
    G3D::System::setAppDataDir(empty.path());
    setenv("QUILL_RESOURCES", empty.path().c_str(), 1);
    FakeStageWindow window;
    StageLumenbaseApp app(&window);
    LogCapture log;
    G3D::RenderDevice* rd = &StageRenderGL::get().device();
    EXPECT_NO_THROW(app.initializeGL(rd));
    EXPECT_NO_THROW(app.setEnvMaps(0.5f));
    std::filesystem::current_path(cwd);
    G3D::System::setAppDataDir(resourcesDir());
    unsetenv("QUILL_RESOURCES");
    EXPECT_TRUE(app.initialized());
    EXPECT_FALSE(app.environmentCubeMap());
    EXPECT_EQ(app.scene()->localLightingEnvironment().environmentMapArray.size(), 0);
    int lines = 0;
    for (size_t at = log.out().find("Set Env Maps"); at != std::string::npos;
         at = log.out().find("Set Env Maps", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1);
    app.deleteGL();
}

// The outside of the panel is shaded in the exterior colour with alpha
// 1 - opacity, and not at all at opacity 1.
TEST_F(StageRendererFrame, OverscanShadesOutsideThePanel) {
    const Color3 background(0.2f, 0.2f, 0.2f), exterior(1.0f, 0.5f, 0.0f);
    for (float opacity : {1.0f, 0.25f, 0.0f}) {
        // A 16:9 panel in a 4:3 view: bands above and below the panel.
        StageRenderFixture f(160, 90, 160, 120);
        f.settings().setStageBackgroundColor(background);
        f.camera()->setCameraRenderMode(StageEntryCameraRenderModeWireframe);
        f.preferences.setExteriorColor(exterior);
        f.preferences.setExteriorOpacity(opacity);
        const Picture p = f.frame();
        const float alpha = opacity < 1.0f ? 1.0f - opacity : 0.0f;
        const Color3 band = background * (1.0f - alpha) + exterior * alpha;
        EXPECT_TRUE(colorNear(p, 80, 4, band, 1.5)) << "opacity " << opacity;
        EXPECT_TRUE(colorNear(p, 80, 60, background, 1.5)) << "inside the panel, opacity " << opacity;
    }
}

// The rubber band and the drop highlight are drawn over the view and
// leave the render state as they found it; the manipulator is drawn only
// when something other than the view's own camera is selected.
TEST_F(StageRendererFrame, RubberBandDropHighlightAndManipulator) {
    StageRenderFixture f(160, 120, 160, 120);
    const Color3 background(0.2f, 0.2f, 0.2f);
    f.settings().setStageBackgroundColor(background);
    f.camera()->setCameraRenderMode(StageEntryCameraRenderModeWireframe);
    f.window.dragState = 1;
    f.window.press = G3D::Vector2(20, 30);
    f.window.current = G3D::Vector2(60, 70);
    Picture p = f.frame();
    // Inside: white at alpha 0.1 over the background.
    EXPECT_TRUE(colorNear(p, 40, 50, background * 0.9f + Color3(0.1f, 0.1f, 0.1f), 1.5));
    EXPECT_TRUE(colorNear(p, 100, 50, background, 1.0)) << "outside the band";

    f.window.dragState = 0;
    f.window.drop = true;
    StageRenderServices services = f.app->services();
    services.highlightColor = Color3(0.0f, 1.0f, 0.0f);
    f.app->setServices(services);
    p = f.frame();
    EXPECT_TRUE(colorNear(p, 80, 60, background * 0.3f + Color3(0, 0.7f, 0), 1.5)) << "the whole view inset by 10";
    EXPECT_TRUE(colorNear(p, 5, 5, background, 1.0)) << "the inset border";

    f.window.drop = false;
    f.window.manipulatorDraws = 0;
    f.select({f.camera()});
    f.frame();
    EXPECT_EQ(f.window.manipulatorDraws, 0) << "the view's own camera is selected";
    f.select({f.stage().editCamera()});
    f.frame();
    EXPECT_EQ(f.window.manipulatorDraws, 1);
}

// The project's look settings reach the engine objects the passes read.
TEST_F(StageRendererFrame, ProjectSettingsReachTheEngine) {
    StageRenderFixture f(160, 90, 64, 48);
    G3D::RenderDevice* rd = &StageRenderGL::get().device();
    ProjectSettings& s = f.settings();
    s.setStageCameraLightColor(Color3(1.0f, 0.5f, 0.25f));
    s.setStageCameraLightIntensity(0.5f);
    s.setStageAmbientOcclusionRadius(2.0f);
    s.setStageAmbientOcclusionBias(0.1f);
    s.setStageBackgroundColor(Color3(0.5f, 0.5f, 0.5f));
    s.setStageCameraGamma(2.2f);
    s.setStageEnvironmentLightIntensity(0.4f);
    const auto& environment = f.stage().scene()->localLightingEnvironment();

    struct AO {
        float intensity;
        bool enabled;
        float scaledIntensity, scaledBias;
    } occlusion[] = {{0.01f, false, 0.0f, 0.1f}, {0.0101f, true, 0.0202f, 0.2f}, {0.5f, true, 1.0f, 0.2f}};
    for (const AO& c : occlusion) {
        s.setStageAmbientOcclusionIntensity(c.intensity);
        f.app->applyProjectSettings(rd, f.panel, f.camera());
        const auto& ao = environment.ambientOcclusionSettings;
        EXPECT_EQ(ao.enabled, c.enabled) << c.intensity;
        EXPECT_NEAR(ao.intensity, c.scaledIntensity, 1e-6f) << c.intensity;
        if (c.enabled) {
            EXPECT_NEAR(ao.bias, c.scaledBias, 1e-6f);
            EXPECT_FLOAT_EQ(ao.radius, 2.0f);
            EXPECT_FLOAT_EQ(ao.zStorage, -f.camera()->cameraFarClip());
        }
        EXPECT_TRUE(ao.useNormalsInBlur && ao.useNormalBuffer);
    }
    EXPECT_EQ(f.app->scene(), f.stage().scene());
    EXPECT_TRUE(f.stage().scene()->contains(f.app->cameraLight()));
    EXPECT_EQ(f.app->cameraLight()->color, Color3(1.0f, 0.5f, 0.25f));
    ASSERT_EQ(environment.environmentMapWeightArray.size(), 6);
    EXPECT_FLOAT_EQ(environment.environmentMapWeightArray[0], 0.4f);

    // The clear colour: the background as it is, or raised to the gamma in High Quality.
    struct Clear {
        StageEntryCameraRenderMode mode;
        float expected, filmGamma;
    } clears[] = {{StageEntryCameraRenderModeFastQuality, 0.5f, 2.0f},
                  {StageEntryCameraRenderModeHighQuality, std::pow(0.5f, 2.2f), 2.2f}};
    for (const Clear& c : clears) {
        f.camera()->camera()->filmSettings().setGamma(2.0f);
        f.camera()->setCameraRenderMode(c.mode);
        f.app->applyProjectSettings(rd, f.panel, f.camera());
        EXPECT_NEAR(rd->state().colorClearValue.r, c.expected, 1e-5f) << int(c.mode);
        EXPECT_FLOAT_EQ(f.camera()->camera()->filmSettings().gamma(), c.filmGamma) << "film gamma in HQ only";
    }

    // The tone curve: identity unless the stage-layer preview changes it.
    struct Curve {
        bool preview;
        float brightness, contrast;
        float middleValue; // the second control value
    } curves[] = {{true, 0, 0, -1}, {false, 150, 0, -1}, {true, 150, 0, 198.01f / 256}, {true, 0, 10, 132.0f / 256}};
    for (const Curve& c : curves) {
        s.setStageLayerPreview(c.preview);
        s.setStageLayerBrightness(c.brightness);
        s.setStageLayerContrast(c.contrast);
        f.app->applyProjectSettings(rd, f.panel, f.camera());
        const auto& curve = f.camera()->camera()->filmSettings().toneCurve();
        if (c.middleValue < 0) {
            for (float x : {0.0f, 0.3f, 0.8f, 1.0f}) EXPECT_NEAR(curve.evaluate(x), x, 1e-5f) << "identity";
        } else {
            ASSERT_EQ(curve.size(), 4);
            EXPECT_NEAR(curve.control[1], c.middleValue, 1e-5f);
            EXPECT_LT(curve.time[1], curve.time[2]);
        }
    }

    // A panel whose stage is not in memory has it read.
    quilltest::TempDir dir("stage-settings");
    const std::shared_ptr<Panel> unloaded = savedWithoutStage(f, dir.path());
    ASSERT_TRUE(unloaded);
    f.app->applyProjectSettings(rd, unloaded, f.camera());
    EXPECT_TRUE(unloaded->stageLoaded());
    EXPECT_TRUE(f.app->scene());
}

// A hidden entry has no gizmo even when selected; the camera the view
// looks through has none; the stage's other cameras keep theirs with the
// project's cameras switched off.
TEST_F(StageRendererFrame, GizmosFollowVisibilityAndTheViewCamera) {
    const Color3 background(0.2f, 0.2f, 0.2f), normal(0.125f, 0.321f, 0.27f), selected(0.95f, 0.7f, 0.0f);
    StageRenderFixture f(160, 120, 160, 120);
    f.settings().setStageBackgroundColor(background);
    f.settings().setShowStageCameras(false);
    f.camera()->setCameraRenderMode(StageEntryCameraRenderModeWireframe);
    f.look(Vector3(0, 2, 8), Vector3(0, 0, 0));
    auto light = std::make_shared<StageEntryLight>("Key");
    light->setTranslation(Vector3(0, 1, 0));
    f.stage().addEntryToRoot(light);
    f.stage().addStageEntrytoLumenbaseScene(light);
    f.select({light});
    const auto count = [](const Picture& p, const Color3& c) {
        int n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) n += colorNear(p, x, y, c, 1.0) ? 1 : 0;
        return n;
    };
    EXPECT_GT(count(f.frame(), selected), 20) << "a selected light in the selection colour";
    light->setVisibility(false);
    EXPECT_EQ(count(f.frame(), selected), 0) << "hidden, even though selected";

    f.select({f.camera()});
    EXPECT_EQ(count(f.frame(), selected), 0) << "the view's own camera";
    EXPECT_EQ(count(f.frame(), normal), 0) << "nothing else is shown";
    f.stage().editCamera()->setVisibility(true);
    f.stage().editCamera()->setTranslation(Vector3(2, 1, 2), false);
    f.stage().editCamera()->setCameraLookAtPos(Vector3(0, 0, 0), true, false, Vector3(0, 1, 0));
    f.stage().editCamera()->updateEntryFrame();
    EXPECT_GT(count(f.frame(), normal), 20) << "the edit camera, although the project hides cameras";
}
