#include "G3D/CPUPixelTransferBuffer.h"
#include "GLG3D/AmbientOcclusion.h"
#include "GLG3D/Camera.h"
#include "GLG3D/Film.h"
#include "GLG3D/FilmSettings.h"
#include "GLG3D/Framebuffer.h"
#include "GLG3D/Surface.h"
#include "GLG3D/Texture.h"
#include "GLG3D/UniversalMaterial.h"
#include "StageGLTestSupport.h"
#include <algorithm>
#include <cmath>

using namespace G3D;

namespace {

std::shared_ptr<Texture> hdrRow(const std::vector<Vector3>& colours) {
    auto pixels = CPUPixelTransferBuffer::create(int(colours.size()), 1, ImageFormat::RGB32F());
    std::copy(colours.begin(), colours.end(), static_cast<Vector3*>(pixels->buffer()));
    auto t = Texture::createEmpty("hdr", int(colours.size()), 1, ImageFormat::RGB32F(), Texture::DIM_2D_NPOT,
                                  Texture::Settings::buffer());
    t->update(pixels);
    return t;
}

std::shared_ptr<Texture> target(int w, int h) {
    return Texture::createEmpty("picture", w, h, ImageFormat::RGBA8(), Texture::DIM_2D_NPOT,
                                Texture::Settings::buffer());
}

// The exposure the film is asked for, from the test's own evaluation of the curve.
float expected(float colour, const FilmSettings& s) {
    const float v = std::clamp(s.sensitivity() * colour, 0.0f, 1.0f);
    return std::pow(std::max(s.toneCurve().evaluate(v), 0.0f), 1.0f / s.gamma()) * 255.0f;
}

} // namespace

using StageFilm = StageGLTest;

TEST_F(StageFilm, ExposesKnownHDRValues) {
    const std::vector<float> values = {0.0f, 0.05f, 0.2f, 0.4f, 0.55f, 0.9f, 3.0f, 40.0f};
    std::vector<Vector3> colours;
    for (float v : values) colours.push_back(Vector3(v, v * 0.5f, v * 0.25f));
    FilmSettings settings;
    settings.setSensitivity(1.5f);
    settings.setGamma(2.2f);
    Spline<float> curve = settings.toneCurve();
    curve.clear();
    curve.append(0.0f, 0.0f);
    curve.append(0.3f, 0.15f);
    curve.append(0.7f, 0.85f);
    curve.append(1.0f, 1.0f);
    settings.setToneCurve(curve);

    auto film = Film::create();
    auto out = target(int(colours.size()), 1);
    film->exposeAndRender(rd(), settings, hdrRow(colours), out);
    auto pixels = out->readBack();
    ASSERT_TRUE(pixels);
    for (size_t i = 0; i < colours.size(); ++i) {
        const uint8* p = static_cast<const uint8*>(pixels->buffer()) + i * 4;
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(float(p[c]), expected(colours[i][c], settings), 2.0f) << i << " " << c;
        EXPECT_EQ(p[3], 255);
    }
}

// One film over frames whose curves change: each frame follows its own
// curve, whether straight (not looked up) or bent (sent to the shader only
// when it differs from the last one sent).
TEST_F(StageFilm, EachFrameFollowsItsOwnCurve) {
    const auto bent = [](float a, float b) {
        Spline<float> c;
        c.append(0.0f, 0.0f);
        c.append(0.3f, a);
        c.append(0.7f, b);
        c.append(1.0f, 1.0f);
        return c;
    };
    Spline<float> straight;
    straight.append(0.0f, 0.0f);
    straight.append(1.0f, 1.0f);
    straight.interpolationMode = SplineInterpolationMode::LINEAR;
    const std::vector<Spline<float>> frames = {bent(0.15f, 0.85f), straight, bent(0.15f, 0.85f),
                                               bent(0.5f, 0.6f),   straight, bent(0.5f, 0.6f)};
    std::vector<Vector3> colours;
    for (float v : {0.05f, 0.2f, 0.4f, 0.55f, 0.9f}) colours.push_back(Vector3(v, v * 0.5f, v * 0.25f));
    const auto input = hdrRow(colours);
    auto film = Film::create();
    for (size_t f = 0; f < frames.size(); ++f) {
        FilmSettings settings;
        settings.setGamma(2.2f);
        settings.setToneCurve(frames[f]);
        auto out = target(int(colours.size()), 1);
        film->exposeAndRender(rd(), settings, input, out);
        auto pixels = out->readBack();
        ASSERT_TRUE(pixels);
        for (size_t i = 0; i < colours.size(); ++i) {
            const uint8* p = static_cast<const uint8*>(pixels->buffer()) + i * 4;
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(float(p[c]), expected(colours[i][c], settings), 2.0f) << "frame " << f << " " << i;
        }
    }
}

TEST_F(StageFilm, IdentityCurveAndUnitGammaLeaveClampedColour) {
    const std::vector<Vector3> colours = {Vector3(0.1f, 0.5f, 0.9f), Vector3(2, -1, 0.25f)};
    FilmSettings settings;
    settings.setGamma(1.0f);
    auto out = target(2, 1);
    Film::create()->exposeAndRender(rd(), settings, hdrRow(colours), out);
    auto pixels = out->readBack();
    const uint8* p = static_cast<const uint8*>(pixels->buffer());
    const float want[] = {0.1f, 0.5f, 0.9f, 255.0f, 1.0f, 0.0f, 0.25f};
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(float(p[c]), want[c] * 255.0f, 1.0f) << c;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(float(p[4 + c]), want[4 + c] * 255.0f, 1.0f) << c;
}

TEST_F(StageFilm, BloomSpreadsLightAboveWhiteOnlyWhenAskedFor) {
    std::vector<Vector3> colours(32, Vector3(0.1f, 0.1f, 0.1f));
    colours[16] = Vector3(20, 20, 20);
    FilmSettings settings;
    settings.setGamma(1.0f);
    auto film = Film::create();
    auto plain = target(32, 1), bloomed = target(32, 1);
    film->exposeAndRender(rd(), settings, hdrRow(colours), plain);
    settings.setBloomStrength(0.5f);
    film->exposeAndRender(rd(), settings, hdrRow(colours), bloomed);
    auto a = plain->readBack(), b = bloomed->readBack();

    const auto red = [](const std::shared_ptr<CPUPixelTransferBuffer>& p, int x) {
        return int(static_cast<const uint8*>(p->buffer())[x * 4]);
    };
    EXPECT_NEAR(red(a, 13), 26, 1); // 0.1 unchanged without bloom
    EXPECT_GE(red(b, 13), red(a, 13) + 5);
    // Far from the bright pixel nothing changes.
    EXPECT_EQ(red(b, 2), red(a, 2));
}

TEST_F(StageFilm, ToneCurveWithTimesOutOfOrderIsTakenInTimeOrder) {
    // A positive stage-layer contrast swaps the middle control times.
    Spline<float> curve;
    curve.append(0.0f, 0.0f);
    curve.append(0.6f, 0.4f);
    curve.append(0.4f, 0.6f);
    curve.append(1.0f, 1.0f);
    float table[Film::toneCurveSamples];
    Film::toneCurveTable(curve, table);
    for (float v : table) EXPECT_TRUE(std::isfinite(v));
    Spline<float> sorted;
    for (auto [t, c] : {std::pair{0.0f, 0.0f}, {0.4f, 0.6f}, {0.6f, 0.4f}, {1.0f, 1.0f}}) sorted.append(t, c);
    EXPECT_FLOAT_EQ(table[128], sorted.evaluate(128.0f / 255.0f));
}

using StageAmbientOcclusion = StageGLTest;

namespace {

// Depth of a floor (y = 0) meeting a wall (x = 0), seen from above the
// floor looking into the corner, in a 64 x 64 depth texture.
struct CreaseScene {
    std::shared_ptr<Texture> depth = Texture::createEmpty("depth", 64, 64, ImageFormat::DEPTH32F(),
                                                          Texture::DIM_2D_NPOT, Texture::Settings::buffer());
    std::shared_ptr<Texture> colour =
        Texture::createEmpty("colour", 64, 64, ImageFormat::RGBA8(), Texture::DIM_2D_NPOT, Texture::Settings::buffer());
    std::shared_ptr<Framebuffer> framebuffer = Framebuffer::create(colour, depth);
    std::shared_ptr<Camera> camera = Camera::create("view");

    static Matrix4 projection() { return Matrix4::perspectiveProjection(-1, 1, -1, 1, 1, 20, 1); }

    void draw(RenderDevice* rd) {
        auto material = UniversalMaterial::createDiffuse(Color3::white());
        Array<std::shared_ptr<Surface>> surfaces;
        surfaces.append(meshSurface({Vector3(-4, 0, -4), Vector3(4, 0, -4), Vector3(4, 0, 4), Vector3(-4, 0, 4)},
                                    {0, 2, 1, 0, 3, 2}, material));
        surfaces.append(meshSurface({Vector3(0, 0, -4), Vector3(0, 4, -4), Vector3(0, 4, 4), Vector3(0, 0, 4)},
                                    {0, 2, 1, 0, 3, 2}, material));
        CoordinateFrame eye(Vector3(3, 3, 0.5f));
        eye.lookAt(Vector3(0, 0.5f, 0), Vector3(0, 1, 0));
        camera->setFrame(eye);
        rd->setProjectionMatrix(projection());
        rd->setCameraToWorldMatrix(camera->frame());
        rd->pushState(framebuffer);
        rd->setCullFace(RenderDevice::CULL_NONE);
        rd->clear();
        Surface::renderDepthOnly(rd, surfaces, RenderDevice::CULL_NONE);
        rd->popState();
    }
};

std::vector<uint8> occlusion(const std::shared_ptr<AmbientOcclusion>& ao) {
    auto pixels = ao->texture()->readBack();
    const uint8* p = static_cast<const uint8*>(pixels->buffer());
    return std::vector<uint8>(p, p + pixels->size());
}

} // namespace

TEST_F(StageAmbientOcclusion, OffOrAtIntensityZeroChangesNothing) {
    CreaseScene scene;
    rd()->pushState();
    scene.draw(rd());
    auto ao = AmbientOcclusion::create();
    LocalLightingEnvironment::AmbientOcclusionSettings off;
    off.enabled = false;
    LocalLightingEnvironment::AmbientOcclusionSettings zero;
    zero.intensity = 0.0f;
    for (const auto& settings : {off, zero}) {
        ao->update(rd(), settings, *scene.camera, scene.depth);
        EXPECT_FALSE(ao->active());
        const auto a = occlusion(ao);
        EXPECT_EQ(a.size(), 64u * 64u);
        EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](uint8 v) { return v == 255; }));
    }
    rd()->popState();
}

TEST_F(StageAmbientOcclusion, DarkensTheCreaseAndNotTheOpenFloor) {
    CreaseScene scene;
    rd()->pushState();
    scene.draw(rd());
    auto ao = AmbientOcclusion::create();
    LocalLightingEnvironment::AmbientOcclusionSettings settings;
    settings.radius = 1.0f;
    settings.bias = 0.02f;
    settings.intensity = 1.0f;
    settings.useNormalBuffer = false;
    // The sum itself, at every pixel.
    ao->setHalfResolution(false);
    ao->update(rd(), settings, *scene.camera, scene.depth);
    EXPECT_TRUE(ao->active());
    const auto a = occlusion(ao);
    ao->setHalfResolution(true);
    ao->update(rd(), settings, *scene.camera, scene.depth);
    rd()->popState();
    const auto half = occlusion(ao);
    // Which pixels see the crease and which the open floor: project.
    Matrix4 toScreen = CreaseScene::projection() * scene.camera->frame().toMatrix4().inverse();
    const auto texelOf = [&](const std::vector<uint8>& values, const Vector3& p) {
        const Vector4 c = toScreen * Vector4(p.x, p.y, p.z, 1);
        const int x = int((c.x / c.w * 0.5f + 0.5f) * 64), y = int((c.y / c.w * 0.5f + 0.5f) * 64);
        return int(values[size_t(std::clamp(y, 0, 63) * 64 + std::clamp(x, 0, 63))]);
    };
    const auto texel = [&](const Vector3& p) { return texelOf(a, p); };
    EXPECT_LT(texel(Vector3(0.1f, 0.0f, 0.0f)), 200);
    EXPECT_LT(texel(Vector3(0.0f, 0.1f, 0.0f)), 200);
    EXPECT_GT(texel(Vector3(2.0f, 0.0f, 1.5f)), 245);
    EXPECT_GT(texel(Vector3(0.0f, 2.0f, 0.3f)), 245);
    // Half resolution keeps the crease dark.
    EXPECT_LT(texelOf(half, Vector3(0.1f, 0.0f, 0.0f)), 200);
    EXPECT_LT(texelOf(half, Vector3(0.0f, 0.1f, 0.0f)), 200);
}
