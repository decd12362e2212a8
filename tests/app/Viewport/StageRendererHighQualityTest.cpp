// The High Quality mode on Mesa: the deferred sum, the G-buffer passes the
// view can show, the camera light and the decals, each predicted from the
// stage's numbers.
#include "G3D/CPUPixelTransferBuffer.h"
#include "GLG3D/AmbientOcclusion.h"
#include "GLG3D/Camera.h"
#include "GLG3D/GBuffer.h"
#include "GLG3D/Light.h"
#include "GLG3D/Scene.h"
#include "GLG3D/Texture.h"
#include "ProjectSettings.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "StageEntryDecal.h"
#include "StageEntryLight.h"
#include "StageEntryModel.h"
#include "StageMaterial.h"
#include "StageRenderHarness.h"
#include "TempDir.h"
#include <QImage>
#include <algorithm>
#include <cmath>
#include <utility>

using namespace stagerender;
using G3D::Color3;
using G3D::Vector3;

namespace {

class StageRendererHighQuality : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StageRenderGL::get().ok()) << StageRenderGL::get().error(); }
};

// A float as a texture of `format` holds it: small floats keep 6 (red,
// green) or 5 (blue) bits of mantissa, cut towards zero; half floats 10,
// rounded; 8-bit colours 255 steps.
double stored(double v, const G3D::ImageFormat* format, int channel) {
    if (v <= 0.0) return 0.0;
    if (format == G3D::ImageFormat::RGBA8()) return std::round(std::min(v, 1.0) * 255.0) / 255.0;
    const bool packed = format == G3D::ImageFormat::R11G11B10F();
    const int bits = packed ? (channel == 2 ? 5 : 6) : 10;
    const double step = std::ldexp(1.0, int(std::floor(std::log2(v))) - bits);
    return packed ? std::floor(v / step) * step : std::round(v / step) * step;
}

// The camera light's intensity whose light reaches a face at n.l = 1 as 1:
// 2 x intensity / (4 pi x 0.1) / pi = 1.
constexpr double cameraLightForUnitSum = 3.14159265358979 * 3.14159265358979 / 5.0;

// Camera on +z looking at a white-lit plane at z = 0 that fills the view.
struct LitPlane {
    std::shared_ptr<StageEntryModel> plane;
    Color3 albedo{0.6f, 0.5f, 0.3f};
    float specular = 0.4f, roughness = 0.5f, sharpness = 0.0f;
};

LitPlane litPlane(StageRenderFixture& f) {
    LitPlane s;
    ProjectSettings& settings = f.settings();
    settings.setStageBackgroundColor(Color3(0.2f, 0.2f, 0.2f));
    settings.setStageAmbientOcclusionIntensity(0.0f);
    settings.setStageEnvironmentLightIntensity(0.0f);
    settings.setStageCameraLightColor(Color3(1, 1, 1));
    // Colour 2 x intensity, spread as 1 / (4 pi x 0.1) and reflected / pi: 1.
    settings.setStageCameraLightIntensity(float(cameraLightForUnitSum));
    settings.setStageCameraGamma(2.0f);
    settings.setStageCameraSensitivity(1.0f);
    settings.setStageBloom(0.0f);
    settings.setStageLayerPreview(false);
    f.look(Vector3(0.3f, -0.2f, 4.0f), Vector3(0.3f, -0.2f, 0.0f));
    f.camera()->setCameraRenderMode(StageEntryCameraRenderModeHighQuality);
    s.plane = f.addRectangle("Plane", -6, -6, 6, 6, 0, s.albedo);
    const auto material = f.materialOf(s.plane);
    material->setSpecularAmount(s.specular);
    material->setSpecularRoughness(s.roughness);
    material->setSpecularSharpness(0.0f);
    return s;
}

// The plane's normal (0, 0, 1) as the G-buffer's 8-bit normals hold it:
// each channel stored as round((n / 2 + 0.5) x 255) / 255 and read back x 2 - 1.
Vector3 storedNormal() {
    Vector3 n(0, 0, 1);
    for (int c = 0; c < 3; ++c) n[c] = float(std::round((n[c] * 0.5 + 0.5) * 255.0) / 255.0 * 2.0 - 1.0);
    return n.direction();
}

// The deferred sum at a pixel of the plane: the camera light (at the eye,
// attenuation 0.1, a unit sum at n.l = 1) on Lambert plus Blinn-Phong with
// exponent 2 / roughness^2 - 2.
Color3 deferredSum(const LitPlane& s, const PinholeCamera& pinhole, int x, int y, double lightScale = 1.0) {
    double p[3];
    pinhole.pixelOnPlane(x, y, Vector3(0, 0, 0), Vector3(0, 0, 1), p);
    // In camera space the eye is the origin.
    double n[3];
    pinhole.toCamera(pinhole.frame.translation + storedNormal(), n);
    const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    const double nl = std::max(0.0, -(n[0] * p[0] + n[1] * p[1] + n[2] * p[2]) / length);
    const double exponent = 2.0 / (s.roughness * s.roughness) - 2.0;
    // Sharpness mixes the soft highlight with its hard-edged (stepped) form.
    const double soft = std::pow(nl, exponent);
    const double highlight = s.specular * (soft + s.sharpness * ((soft >= 0.5 ? 1.0 : 0.0) - soft));
    const double light =
        2.0 * float(cameraLightForUnitSum) / (4.0 * 3.14159265358979 * 0.1) / 3.14159265358979 * lightScale;
    return Color3(float(light * (s.albedo.r * nl + highlight)), float(light * (s.albedo.g * nl + highlight)),
                  float(light * (s.albedo.b * nl + highlight)));
}

} // namespace

// With occlusion and shadows off, the picture is the film's exposure of
// the deferred sum: v = clamp(sensitivity x sum), v^(1 / gamma).
TEST_F(StageRendererHighQuality, PictureIsTheExposedDeferredSum) {
    StageRenderFixture f(160, 120, 160, 120);
    const LitPlane s = litPlane(f);
    const Picture picture = f.frame();
    const PinholeCamera pinhole = PinholeCamera::of(*f.camera(), 160, 120, 160, 120);
    const G3D::ImageFormat* format = f.app->colorBuffer()->format();
    for (int y = 6; y < 120; y += 19) {
        for (int x = 5; x < 160; x += 22) {
            const Color3 sum = deferredSum(s, pinhole, x, y);
            Color3 expected;
            for (int c = 0; c < 3; ++c)
                expected[c] = float(std::pow(std::clamp(stored(sum[c], format, c), 0.0, 1.0), 1.0 / 2.0));
            EXPECT_TRUE(colorNear(picture, x, y, expected, 2.0));
        }
    }
    if (HasFailure()) picture.save("StageRendererHighQuality-sum");
}

// A camera whose light is off leaves the shared camera light off for its
// frame: with no environment light the plane is black; the next frame
// with the light on lights it again.
TEST_F(StageRendererHighQuality, CameraLightFollowsTheCameraFlag) {
    StageRenderFixture f(160, 120, 160, 120);
    const LitPlane s = litPlane(f);
    const PinholeCamera pinhole = PinholeCamera::of(*f.camera(), 160, 120, 160, 120);
    struct Case {
        bool light;
        double scale;
    } cases[] = {{false, 0.0}, {true, 1.0}, {false, 0.0}};
    for (const Case& c : cases) {
        f.camera()->setCameraLight(c.light);
        const Picture picture = f.frame();
        EXPECT_EQ(f.app->cameraLight()->enabled, c.light);
        const Color3 sum = deferredSum(s, pinhole, 80, 60, c.scale);
        Color3 expected;
        const G3D::ImageFormat* format = f.app->colorBuffer()->format();
        for (int ch = 0; ch < 3; ++ch)
            expected[ch] = float(std::pow(std::clamp(stored(sum[ch], format, ch), 0.0, 1.0), 0.5));
        EXPECT_TRUE(colorNear(picture, 80, 60, expected, 2.0)) << "light " << c.light;
    }
}

// Each pass the view can show instead of the picture shows the G-buffer
// field the plane wrote there.
TEST_F(StageRendererHighQuality, PassesShowTheGBufferFields) {
    StageRenderFixture f(160, 120, 160, 120);
    LitPlane s = litPlane(f);
    // A plane inside the unit cube, so its positions show unclipped.
    f.stage().removeEntry(s.plane, true, true);
    f.look(Vector3(0.5f, 0.5f, 3.0f), Vector3(0.5f, 0.5f, 0.25f));
    s.plane = f.addRectangle("Unit", 0.05f, 0.05f, 0.95f, 0.95f, 0.25f, s.albedo);
    s.sharpness = 0.25f;
    const auto material = f.materialOf(s.plane);
    material->setSpecularAmount(s.specular);
    material->setSpecularRoughness(s.roughness);
    material->setSpecularSharpness(s.sharpness);
    material->setReflectAmount(0.0f);

    const PinholeCamera pinhole = PinholeCamera::of(*f.camera(), 160, 120, 160, 120);
    const int x = 70, y = 52;
    double camera[3];
    ASSERT_TRUE(pinhole.pixelOnPlane(x, y, Vector3(0, 0, 0.25f), Vector3(0, 0, 1), camera));
    const Vector3 world =
        pinhole.frame.pointToWorldSpace(Vector3(float(camera[0]), float(camera[1]), float(camera[2])));
    const double n = f.camera()->cameraNearClip(), far = f.camera()->cameraFarClip(), z = -camera[2];
    const double depth = 0.5 * ((far + n) / (far - n) - 2.0 * far * n / ((far - n) * z)) + 0.5;
    const G3D::ImageFormat* format = f.app->colorBuffer()->format();
    Color3 sum = deferredSum(s, pinhole, x, y);
    for (int ch = 0; ch < 3; ++ch) sum[ch] = float(stored(sum[ch], format, ch));

    struct Case {
        StageHighQualityPass pass;
        Color3 expected;
        int channels; // how many channels the field has
        double tolerance;
    } cases[] = {
        {StageHighQualityPass::WSPos, Color3(world.x, world.y, world.z), 3, 1.0},
        {StageHighQualityPass::WSNormal, Color3(0.5f, 0.5f, 1.0f), 3, 1.0},
        {StageHighQualityPass::Depth, Color3(float(depth), 0, 0), 1, 1.0},
        {StageHighQualityPass::Lambertian, s.albedo, 3, 1.0},
        {StageHighQualityPass::Specular, Color3(0.4f, 0.5f, 0.25f), 3, 1.0},
        {StageHighQualityPass::Misc, Color3(1.0f, 0, 0), 1, 1.0},
        {StageHighQualityPass::Color, sum, 3, 1.0},
        {StageHighQualityPass::SSAO, Color3(1.0f, 0, 0), 1, 1.0},
    };
    for (const Case& c : cases) {
        f.settings().setShowStageHighQualityPass(c.pass);
        const Picture picture = f.frame();
        for (int ch = 0; ch < c.channels; ++ch) {
            const double want = std::clamp(double(c.expected[ch]), 0.0, 1.0) * 255.0;
            EXPECT_NEAR(picture.byte(x, y, ch), want, c.tolerance) << "pass " << int(c.pass) << " channel " << ch;
        }
        if (HasFailure()) picture.save("StageRendererHighQuality-pass-" + std::to_string(int(c.pass)));
    }
}

namespace {

// A stage material "Red" whose diffuse map is an opaque red picture in
// `folder`, loaded as the program's stage loader loads material files.
std::shared_ptr<StageMaterial> redDecalMaterial(StageRenderFixture& f, const std::string& folder) {
    const std::string texture = folder + "/red.png";
    QImage red(8, 8, QImage::Format_RGBA8888);
    red.fill(QColor(255, 0, 0, 255));
    if (!red.save(QString::fromStdString(texture))) return nullptr;
    StageMaterial::setTextureLoader([](const std::string& path) {
        return G3D::Texture::fromFile(path, G3D::ImageFormat::RGBA8(), G3D::Texture::DIM_2D);
    });
    auto material = std::make_shared<StageMaterial>("Red");
    f.stage().addStageMaterial(material);
    material->loadDiffuse(texture);
    StageMaterial::setTextureLoader(nullptr);
    return material;
}

} // namespace

// A decal's texture lands on the plane inside its box and nowhere else;
// with development logging on the pass says per tile how many decals it
// considered, and says nothing with it off.
TEST_F(StageRendererHighQuality, DecalsColourThePlaneInsideTheirBox) {
    quilltest::TempDir dir("stage-decal");
    StageRenderFixture f(160, 120, 160, 120);
    const LitPlane s = litPlane(f);
    {
        StageRenderServices services = f.app->services();
        services.developmentLogging = true;
        f.app->setServices(services);
        LogCapture log;
        f.frame();
        EXPECT_EQ(log.err().find("DecalCollectionNew::cull"), std::string::npos) << "no decals, no lines";
    }
    const std::shared_ptr<StageMaterial> decalMaterial = redDecalMaterial(f, dir.path());
    ASSERT_TRUE(decalMaterial);
    auto decal = std::make_shared<StageEntryDecal>("Sticker");
    decal->setMaterial(decalMaterial->uuid());
    decal->setTranslation(Vector3(-1.0f, 0.0f, 0.0f));
    decal->setScale(Vector3(1.0f, 1.0f, 1.0f));
    f.stage().addEntryToRoot(decal);
    f.stage().addStageEntrytoLumenbaseScene(decal);
    f.stage().updateDecal(decal);

    for (bool logging : {true, false}) {
        StageRenderServices services = f.app->services();
        services.developmentLogging = logging;
        f.app->setServices(services);
        LogCapture log;
        const Picture picture = f.frame();
        // One line per tile, whether or not development logging is on.
        EXPECT_EQ(LogCapture::count(log.err(), "DecalCollectionNew::cull 1 / 1"), 9) << logging;

        const PinholeCamera pinhole = PinholeCamera::of(*f.camera(), 160, 120, 160, 120);
        double ix, iy, ox, oy;
        pinhole.project(Vector3(-1.0f, 0.0f, 0.0f), ix, iy); // the box's centre
        pinhole.project(Vector3(1.0f, 0.0f, 0.0f), ox, oy);  // well outside it
        const Color3 inside = picture.at(int(ix), int(iy));
        EXPECT_GT(inside.r, inside.g + 0.3f) << "red where the decal lies";
        const Color3 plane = deferredSum(s, pinhole, int(ox), int(oy));
        Color3 expected;
        for (int ch = 0; ch < 3; ++ch)
            expected[ch] =
                float(std::pow(std::clamp(stored(plane[ch], f.app->colorBuffer()->format(), ch), 0.0, 1.0), 0.5));
        EXPECT_TRUE(colorNear(picture, int(ox), int(oy), expected, 2.0)) << "the plane's own colour elsewhere";
        if (HasFailure()) picture.save("StageRendererHighQuality-decal");
    }
}

namespace {

// A cube of half size h centred on `centre`, faces wound outwards, flat normals.
std::shared_ptr<StageEntryModel> addCube(StageRenderFixture& f, const std::string& label, const Vector3& centre,
                                         float h, const Color3& color) {
    const Vector3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    // Each face as (normal, u, v) with u x v = normal.
    const Vector3 faces[6][3] = {{X, Y, Z}, {-X, Z, Y}, {Y, Z, X}, {-Y, X, Z}, {Z, X, Y}, {-Z, Y, X}};
    std::vector<Vector3> positions, normals;
    std::vector<int> indices;
    for (const auto& face : faces) {
        const int base = int(positions.size());
        const Vector3 c = centre + face[0] * h, u = face[1] * h, v = face[2] * h;
        for (const Vector3& p : {c - u - v, c + u - v, c + u + v, c - u + v}) {
            positions.push_back(p);
            normals.push_back(face[0]);
        }
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return f.addMesh(label, positions, indices, color, normals);
}

// Pixels whose channels differ by more than 1/255, and the largest difference.
std::pair<int, int> compare(const Picture& a, const Picture& b) {
    int count = 0, largest = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int d = 0;
        for (size_t c = 0; c < 4; ++c) d = std::max(d, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
        count += d > 1 ? 1 : 0;
        largest = std::max(largest, d);
    }
    return {count, largest};
}

} // namespace

// A decal squashed flat along one axis has no volume: the plane shows
// through it exactly as without it (packed, its infinite inverse painted
// some 1500 and 6200 pixels of the plane).
TEST_F(StageRendererHighQuality, AFlatDecalLeavesThePictureAsItWas) {
    quilltest::TempDir dir("stage-flat-decal");
    StageRenderFixture f(160, 120, 160, 120);
    litPlane(f);
    // The decal's own box gizmo is no part of what it paints.
    f.settings().setShowStageDecals(false);
    const Picture without = f.frame();
    const std::shared_ptr<StageMaterial> decalMaterial = redDecalMaterial(f, dir.path());
    ASSERT_TRUE(decalMaterial);
    for (const Vector3& scale : {Vector3(1, 1, 0), Vector3(0, 1, 1)}) {
        SCOPED_TRACE(scale.toString());
        auto decal = std::make_shared<StageEntryDecal>("Flat");
        decal->setMaterial(decalMaterial->uuid());
        decal->setTranslation(Vector3(-1.0f, 0.0f, 0.0f));
        decal->setScale(scale);
        f.stage().addEntryToRoot(decal);
        f.stage().addStageEntrytoLumenbaseScene(decal);
        f.stage().updateDecal(decal);
        const Picture with = f.frame();
        EXPECT_EQ(compare(without, with).first, 0) << "a flat decal painted the plane";
        f.stage().removeEntry(decal, true, true);
        f.stage().rebuildDecalCollection();
    }
}

// Occlusion, lighting and exposure run only over what the frame drew, the
// rest of the view taking the exposed background: the picture is the one
// the passes give over the whole view, to 1/255, with models in the
// middle, many, over the view's edge, outlined, beside a gizmo, scaled and
// turned, and with the eye inside a model's box (where the region is the
// whole view).
TEST_F(StageRendererHighQuality, PassesOverTheDrawnRegionGiveTheWholeViewPicture) {
    struct Case {
        const char* name;
        std::vector<Vector3> centres;
        Vector3 eye;
        bool selectFirst, light, whole;
        bool transformed = false;
    } cases[] = {
        {"one model", {Vector3(0, 0, 0)}, Vector3(0, 2, 6), false, false, false},
        {"many models",
         {Vector3(-1.1f, 0, 0), Vector3(0, 0, 0), Vector3(1.1f, 0, 0), Vector3(-0.5f, 0, -1.1f),
          Vector3(0.6f, 0, -1.1f), Vector3(0, 1.05f, 0)},
         Vector3(0, 2, 6),
         false,
         false,
         false},
        {"over the view's edge", {Vector3(3.6f, 0, 0), Vector3(0, -2.2f, 0)}, Vector3(0, 0, 6), false, false, false},
        {"outlined, beside a light's gizmo", {Vector3(-0.8f, 0, 0)}, Vector3(0, 2, 6), true, true, false},
        {"scaled and turned", {Vector3(0.4f, 0, 0)}, Vector3(0, 2, 6), false, false, false, true},
        {"eye inside a model's box",
         {Vector3(0, 0, 0), Vector3(0, 0, 4)},
         Vector3(0.2f, 0.1f, 4.2f),
         false,
         false,
         true},
    };
    for (const Case& c : cases) {
        StageRenderFixture f(320, 180, 320, 180);
        ProjectSettings& settings = f.settings();
        settings.setStageBackgroundColor(Color3(0.23f, 0.31f, 0.4f));
        settings.setStageCameraGamma(2.2f);
        settings.setStageCameraSensitivity(1.3f);
        settings.setStageAmbientOcclusionIntensity(1.0f);
        f.camera()->setCameraRenderMode(StageEntryCameraRenderModeHighQuality);
        f.look(c.eye, Vector3(0, 0, 0));
        std::vector<std::shared_ptr<StageEntryModel>> models;
        for (size_t i = 0; i < c.centres.size(); ++i)
            models.push_back(addCube(f, "Cube " + std::to_string(i), c.centres[i], i == 1 && c.whole ? 1.0f : 0.5f,
                                     Color3(0.7f, 0.5f, 0.3f)));
        if (c.light) {
            settings.setShowStageLights(true);
            auto light = std::make_shared<StageEntryLight>("Key");
            light->setTranslation(Vector3(1.2f, 0.8f, 0));
            f.stage().addEntryToRoot(light);
            f.stage().addStageEntrytoLumenbaseScene(light);
        }
        if (c.transformed) {
            models.front()->setScale(Vector3(2.6f, 0.6f, 1.0f));
            models.front()->setRotation(Vector3(0.0f, 35.0f, 20.0f));
            models.front()->updateEntryFrame();
        }
        if (c.selectFirst) f.select({models.front()});

        // By default the passes run over the whole view.
        const Picture whole = f.frame();
        ASSERT_TRUE(f.app->drawnRegion().whole()) << c.name;
        f.app->setRegionLimitedPasses(true);
        const Picture limited = f.frame();
        EXPECT_EQ(f.app->drawnRegion().whole(), c.whole) << c.name;
        const auto [count, largest] = compare(whole, limited);
        EXPECT_EQ(count, 0) << c.name << ": largest difference " << largest << " / 255";
        if (HasFailure()) {
            whole.save(std::string("StageRendererHighQuality-region-whole-") + c.name);
            limited.save(std::string("StageRendererHighQuality-region-limited-") + c.name);
        }
    }
}

// The exposed background follows the background colour and the film's
// settings from frame to frame.
TEST_F(StageRendererHighQuality, ExposedBackgroundFollowsEachFrame) {
    StageRenderFixture f(160, 120, 160, 120);
    f.camera()->setCameraRenderMode(StageEntryCameraRenderModeHighQuality);
    f.look(Vector3(0, 2, 6), Vector3(0, 0, 0));
    addCube(f, "Cube", Vector3(0, 0, 0), 0.3f, Color3(0.7f, 0.5f, 0.3f));
    struct Step {
        Color3 background;
        float gamma, sensitivity;
    } steps[] = {{Color3(0.2f, 0.3f, 0.4f), 2.2f, 1.0f},
                 {Color3(0.6f, 0.1f, 0.05f), 2.2f, 1.0f},
                 {Color3(0.6f, 0.1f, 0.05f), 1.0f, 1.0f},
                 {Color3(0.6f, 0.1f, 0.05f), 1.0f, 0.5f},
                 {Color3(0.2f, 0.3f, 0.4f), 2.2f, 1.0f}};
    for (const Step& s : steps) {
        f.settings().setStageBackgroundColor(s.background);
        f.settings().setStageCameraGamma(s.gamma);
        f.settings().setStageCameraSensitivity(s.sensitivity);
        f.app->setRegionLimitedPasses(false);
        const Picture whole = f.frame();
        f.app->setRegionLimitedPasses(true);
        const Picture limited = f.frame();
        const auto [count, largest] = compare(whole, limited);
        EXPECT_EQ(count, 0) << "background " << s.background.r << " gamma " << s.gamma << " sensitivity "
                            << s.sensitivity << ": largest difference " << largest;
        EXPECT_FALSE(f.app->drawnRegion().whole());
    }
}

namespace {

// A texture's pixels as floats or bytes, rows from the bottom as GL keeps them.
template <typename T>
std::vector<T> pixelsOf(const std::shared_ptr<G3D::Texture>& texture) {
    const auto pixels = texture->readBack();
    const T* p = static_cast<const T*>(pixels->buffer());
    return std::vector<T>(p, p + pixels->size() / sizeof(T));
}

} // namespace

// A box standing on a ground plane, seen from above and to one side. By
// default the occlusion is sampled at every pixel. The occlusion sampled at every other pixel of every other row and upsampled
// by depth is the full one at those pixels; elsewhere it lies within the
// full values of its nearest such pixels on its own surface (none taken
// across the box's silhouette, where the open top meets the ground far
// behind it: a neighbour of another face more than 0.4 away), keeps the
// contact line's shade, and stays within 6/255 of the full term on average
// (it measured 2-3).
TEST_F(StageRendererHighQuality, HalfResolutionOcclusionFollowsTheFullOne) {
    for (const auto& [w, h] : {std::pair{160, 120}, std::pair{161, 121}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        StageRenderFixture f(w, h, w, h);
        ProjectSettings& settings = f.settings();
        settings.setStageAmbientOcclusionIntensity(1.0f);
        settings.setStageAmbientOcclusionRadius(0.8f);
        settings.setStageAmbientOcclusionBias(0.05f);
        f.camera()->setCameraRenderMode(StageEntryCameraRenderModeHighQuality);
        f.look(Vector3(1.6f, 3.5f, 2.8f), Vector3(0, 0.3f, 0));
        f.addMesh("Ground", {Vector3(-8, 0, -8), Vector3(8, 0, -8), Vector3(8, 0, 8), Vector3(-8, 0, 8)},
                  {0, 2, 1, 0, 3, 2}, Color3(0.6f, 0.6f, 0.6f), std::vector<Vector3>(4, Vector3(0, 1, 0)));
        addCube(f, "Box", Vector3(0, 0.5f, 0), 0.5f, Color3(0.7f, 0.5f, 0.3f));

        f.frame();
        const std::vector<std::uint8_t> byDefault = pixelsOf<std::uint8_t>(f.app->ambientOcclusion()->texture());
        f.app->setHalfResolutionOcclusion(false);
        f.frame();
        const std::vector<std::uint8_t> full = pixelsOf<std::uint8_t>(f.app->ambientOcclusion()->texture());
        EXPECT_TRUE(byDefault == full) << "a renderer samples the occlusion at every pixel unless told otherwise";
        f.app->setHalfResolutionOcclusion(true);
        f.frame();
        const std::vector<std::uint8_t> half = pixelsOf<std::uint8_t>(f.app->ambientOcclusion()->texture());
        const std::vector<float> depth = pixelsOf<float>(f.app->gbuffer()->texture(G3D::GBuffer::DEPTH));
        const std::vector<float> position = pixelsOf<float>(f.app->gbuffer()->texture(G3D::GBuffer::WS_POSITION));
        ASSERT_EQ(full.size(), size_t(w * h));
        ASSERT_EQ(half.size(), full.size());
        // Ground, the box's top, or one of its sides.
        const auto surface = [](const Vector3& p) {
            if (std::abs(p.y) < 0.01f) return 0;
            if (std::abs(p.y - 1.0f) < 0.01f) return 1;
            return std::abs(p.x) > std::abs(p.z) ? (p.x > 0 ? 2 : 3) : (p.z > 0 ? 4 : 5);
        };
        const auto at = [&, w = w](int x, int y) {
            const float* p = &position[(size_t(y) * size_t(w) + size_t(x)) * 3];
            return Vector3(p[0], p[1], p[2]);
        };

        int covered = 0, sampled = 0, exact = 0, outside = 0, contact = 0, edge = 0;
        double difference = 0, contactFull = 0, contactHalf = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(y) * size_t(w) + size_t(x);
                if (depth[i] >= 1.0f) continue;
                ++covered;
                difference += std::abs(int(half[i]) - int(full[i]));
                const Vector3 p = at(x, y);
                if (x % 2 == 0 && y % 2 == 0) {
                    ++sampled;
                    exact += half[i] == full[i] ? 1 : 0;
                    continue;
                }
                // The full values of the sampled pixels around it on its own surface.
                int low = 255, high = 0;
                bool across = false;
                for (int dy = -(y % 2); dy <= y % 2; dy += 2)
                    for (int dx = -(x % 2); dx <= x % 2; dx += 2) {
                        const int sx = std::min(x + dx, w - 1 - (w - 1) % 2),
                                  sy = std::min(y + dy, h - 1 - (h - 1) % 2);
                        const size_t j = size_t(sy) * size_t(w) + size_t(sx);
                        const Vector3 q = at(sx, sy);
                        if (depth[j] >= 1.0f || (surface(q) != surface(p) && (q - p).length() > 0.4f)) {
                            across = true;
                            continue;
                        }
                        low = std::min(low, int(full[j]));
                        high = std::max(high, int(full[j]));
                    }
                if (low > high) continue;
                edge += across ? 1 : 0;
                if (int(half[i]) < low - 2 || int(half[i]) > high + 2) ++outside;
                // Ground within 0.1 of the box's foot.
                if (std::abs(p.y) < 0.01f && std::max(std::abs(p.x), std::abs(p.z)) < 0.6f) {
                    ++contact;
                    contactFull += full[i];
                    contactHalf += half[i];
                }
            }
        }
        ASSERT_GT(covered, w * h / 2);
        EXPECT_EQ(exact, sampled);
        EXPECT_GT(edge, 20) << "the fixture has depth edges";
        EXPECT_EQ(outside, 0);
        ASSERT_GT(contact, 20);
        EXPECT_LT(contactFull / contact, 200.0) << "the contact line is shaded";
        EXPECT_LT(contactHalf / contact, 200.0);
        EXPECT_NEAR(contactHalf / contact, contactFull / contact, 4.0);
        EXPECT_LT(difference / covered, 6.0);
    }
}

// An orthographic camera draws in High Quality: the card covers the same
// pixels as in Fast Quality.
TEST_F(StageRendererHighQuality, AnOrthographicCameraDrawsTheCardWhereFastDoes) {
    StageRenderFixture f(160, 120, 160, 120);
    f.settings().setStageBackgroundColor(Color3(0.2f, 0.4f, 0.6f));
    f.look(Vector3(0, 0, 6), Vector3(0, 0, 0));
    f.camera()->setCameraType(StageEntryCameraTypeOrthographic);
    f.camera()->setCameraOrthographicWidth(6);
    f.addRectangle("Card", -1, -1, 1, 1, 0, Color3(1, 1, 1));
    const auto covered = [](const Picture& p) {
        std::vector<bool> mask(size_t(p.width) * size_t(p.height));
        const Color3 bg = p.at(0, 0);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const Color3 c = p.at(x, y);
                mask[size_t(y) * size_t(p.width) + size_t(x)] =
                    std::abs(c.r - bg.r) + std::abs(c.g - bg.g) + std::abs(c.b - bg.b) > 0.15f;
            }
        return mask;
    };
    f.camera()->setCameraRenderMode(StageEntryCameraRenderModeFastQuality);
    const std::vector<bool> fast = covered(f.frame());
    f.camera()->setCameraRenderMode(StageEntryCameraRenderModeHighQuality);
    const Picture high = f.frame();
    const std::vector<bool> best = covered(high);
    // A 2 x 2 card in a view 6 wide: a third of the width, 53 of 160 pixels.
    EXPECT_GT(std::count(fast.begin(), fast.end(), true), 2500);
    size_t differ = 0;
    for (size_t i = 0; i < fast.size(); ++i) differ += fast[i] != best[i] ? 1 : 0;
    EXPECT_LT(differ, 110u) << "at most the card's outline may differ";
    if (HasFailure()) high.save("StageRendererHighQuality-orthographic");
}
