// A panel's stage rendered into its stage layer on the stage context under
// Xvfb: the layer fills exactly the canvas, the model inside the outline the
// test projects from the panel camera's numbers is opaque, the rest clear,
// the edge softened as the smoothing rule says; a finished render marks
// the panel changed; the layer shows between the canvas layers around it;
// renders read back behind the next one give the same layers.
#include "Canvas.h"
#include "CanvasBaseSettings.h"
#include "G3D/Rect2D.h"
#include "GLG3D/Camera.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "SimpleImage.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "StageEntryLight.h"
#include "StageRenderHarness.h"
#include "StageViewFixture.h"
#include "UI/Palettes/Stage/QStageObjectAttributesCameraWidgets.h"
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include "UI/Workspaces/QStageGLWidget.h"
#include "UI/Workspaces/QStageViewWidget.h"
#include "UI/Workspaces/WorkspaceGL.h"
#include "Workspace.h"
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <set>

using stageview::StageViewFixture;

namespace {

struct P {
    double x, y;
};

// The convex hull of the points, counter-clockwise in a y-down picture
// turned y-up (monotone chain).
std::vector<P> hull(std::vector<P> p) {
    std::sort(p.begin(), p.end(), [](const P& a, const P& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto cross = [](const P& o, const P& a, const P& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<P> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    h.resize(k - 1);
    return h;
}

// Positive inside the hull: the distance to its nearest edge line.
double signedDistance(const std::vector<P>& h, double x, double y) {
    double d = 1e9;
    for (size_t i = 0; i < h.size(); ++i) {
        const P& a = h[i];
        const P& b = h[(i + 1) % h.size()];
        const double ex = b.x - a.x, ey = b.y - a.y, len = std::hypot(ex, ey);
        d = std::min(d, (ex * (y - a.y) - ey * (x - a.x)) / len);
    }
    return d;
}

struct StageLayerFixture : StageViewFixture {
    static constexpr int W = 1001, H = 563;
    explicit StageLayerFixture(int width = W, int height = H)
        : StageViewFixture(400, 300, width, height), width(width), height(height) {
        if (!ok()) return;
        const std::shared_ptr<StageEntryCamera> c = camera(0);
        c->setCameraType(StageEntryCameraTypePerspective);
        c->setTranslation(G3D::Vector3(4, 1.5f, 14), false);
        c->setCameraLookAtPos(G3D::Vector3(4, 1.5f, 2), true, false, G3D::Vector3(0, 1, 0));
        c->updateEntryFrame();
        gl = std::make_unique<WorkspaceGL>(nullptr, nullptr);
        // The panes' own view, context and device: the engine's caches and
        // the device's vertex array belong to that one context.
        gl->adoptStageView(context, device, view);
    }
    ~StageLayerFixture() { gl.reset(); }

    std::vector<P> outline() {
        const stagerender::PinholeCamera pinhole =
            stagerender::PinholeCamera::of(*camera(0), width, height, width, height);
        std::vector<P> points;
        for (const G3D::Vector3& corner : chairCorners()) {
            P p{};
            pinhole.project(corner, p.x, p.y);
            points.push_back(p);
        }
        return hull(points);
    }
    std::vector<unsigned char> layerPixels(const std::shared_ptr<Layer>& layer) {
        std::vector<unsigned char> pixels(size_t(W) * H * 4);
        layer->getPixelRect(pixels.data(), 0, 0, W, H);
        return pixels;
    }

    const int width, height;
    std::unique_ptr<WorkspaceGL> gl;
};

} // namespace

TEST(StageLayerRender, FillsTheCanvasWithTheModelInsideItsOutline) {
    StageLayerFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    const std::shared_ptr<Panel> panel = f.panel("A");
    const std::shared_ptr<Layer> layer = f.canvas("A").getStageLayer();
    ASSERT_TRUE(layer);
    panel->setChangedSinceSave(false);
    ASSERT_TRUE(f.gl->generateStageLayer(panel, layer));
    EXPECT_TRUE(panel->changedSinceSave());
    EXPECT_FALSE(panel->stagePreviewChanged());

    const int W = StageLayerFixture::W, H = StageLayerFixture::H;
    const std::vector<P> outline = f.outline();
    const std::vector<unsigned char> px = f.layerPixels(layer);
    std::set<int> smoothed;
    for (int k = 0; k <= 8; ++k) smoothed.insert(k * 255 / 8);
    int inside = 0, edge = 0, wrongInside = 0, wrongOutside = 0, offRule = 0;
    double insideRgb[3] = {0, 0, 0};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const unsigned char* p = &px[(size_t(y) * W + x) * 4];
            const double d = signedDistance(outline, x + 0.5, y + 0.5);
            if (!smoothed.count(p[3])) ++offRule;
            if (d > 2.0) {
                ++inside;
                if (p[3] != 255) ++wrongInside;
                for (int c = 0; c < 3; ++c) insideRgb[c] += p[c];
            } else if (d < -2.0) {
                if (p[3] != 0) ++wrongOutside;
            } else if (p[3] != 0 && p[3] != 255) {
                ++edge;
            }
        }
    EXPECT_GT(inside, 5000) << "the chair fills a good part of the picture";
    EXPECT_EQ(wrongInside, 0);
    EXPECT_EQ(wrongOutside, 0);
    EXPECT_EQ(offRule, 0) << "every alpha is (4C + L + R + U + D) / 8 of a covered-or-not picture";
    EXPECT_GT(edge, 50) << "the outline is softened";
    // The model is lit: its pixels are not the clear colour.
    const unsigned char* corner = &px[0];
    double meanDiff = 0;
    for (int c = 0; c < 3; ++c) meanDiff += std::fabs(insideRgb[c] / inside - corner[c]);
    EXPECT_GT(meanDiff, 20.0);
    // Exactly the canvas: nothing past its right and bottom edges.
    const G3D::Rect2D box = layer->boundingBox();
    EXPECT_LE(box.x1(), float(W));
    EXPECT_LE(box.y1(), float(H));

    std::vector<unsigned char> picture(px.begin(), px.end());
    QImage image(picture.data(), W, H, W * 4, QImage::Format_RGBA8888);
    stageview::saveArtefact(image, "stage-layer-1001x563");

    // The same picture again: a finished layer always marks the panel.
    panel->setChangedSinceSave(false);
    EXPECT_TRUE(f.gl->generateStageLayer(panel, layer));
    EXPECT_TRUE(panel->changedSinceSave());
    EXPECT_EQ(f.layerPixels(layer), px);
}

// The chair's white box under nothing but the project's camera light, seen
// from three quarters: in the layer its three faces are shaded, none as
// white as paper and each apart from the others.
TEST(StageLayerRender, TheModelsFacesAreShadedNotPaperWhite) {
    StageLayerFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    auto key = std::dynamic_pointer_cast<StageEntryLight>(f.entry("Key Light"));
    ASSERT_TRUE(key);
    key->setLightActive(false);
    const G3D::Vector3 centre(4, 1.5f, 2);
    const std::shared_ptr<StageEntryCamera> c = f.camera(0);
    c->setTranslation(centre + G3D::Vector3(0.3f, 0.55f, 0.78f).direction() * 16.0f, false);
    c->setCameraLookAtPos(centre, true, false, G3D::Vector3(0, 1, 0));
    c->updateEntryFrame();
    const std::shared_ptr<Layer> layer = f.canvas("A").getStageLayer();
    ASSERT_TRUE(layer);
    ASSERT_TRUE(f.gl->generateStageLayer(f.panel("A"), layer));

    const int W = StageLayerFixture::W, H = StageLayerFixture::H;
    const std::vector<unsigned char> px = f.layerPixels(layer);
    const stagerender::PinholeCamera pinhole = stagerender::PinholeCamera::of(*c, W, H, W, H);
    const G3D::Vector3 faces[3] = {centre + G3D::Vector3(1, 0, 0), centre + G3D::Vector3(0, 1.5f, 0),
                                   centre + G3D::Vector3(0, 0, 2)};
    int shade[3];
    for (int a = 0; a < 3; ++a) {
        double x, y;
        pinhole.project(faces[a], x, y);
        const unsigned char* p = &px[(size_t(y) * W + size_t(x)) * 4];
        EXPECT_EQ(p[3], 255) << "face " << a << " is covered";
        shade[a] = p[1];
        EXPECT_LT(shade[a], 235) << "face " << a << " is not paper-white";
        EXPECT_GT(shade[a], 20) << "face " << a << " is lit";
    }
    for (int a = 0; a < 3; ++a)
        EXPECT_GE(std::abs(shade[a] - shade[(a + 1) % 3]), 20) << "faces " << a << " and " << (a + 1) % 3;
    if (HasFailure()) {
        std::vector<unsigned char> picture(px.begin(), px.end());
        stageview::saveArtefact(QImage(picture.data(), W, H, W * 4, QImage::Format_RGBA8888).copy(),
                                "stage-layer-faces");
    }
}

TEST(StageLayerRender, AStageNotInMemoryKeepsTheOldLayer) {
    StageLayerFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    const std::shared_ptr<Panel> b = f.panel("B");
    std::string error;
    ASSERT_TRUE(b->save(error, false, false)) << error;
    b->closeStage();
    ASSERT_FALSE(b->stageLoaded());
    Canvas& canvas = f.canvas("B");
    const std::shared_ptr<Layer> layer = canvas.getStageLayer();
    const std::vector<unsigned char> before = f.layerPixels(layer);
    EXPECT_FALSE(f.gl->generateStageLayer(b, layer));
    EXPECT_EQ(f.layerPixels(layer), before);
    EXPECT_FALSE(f.gl->generateStageLayer(nullptr, layer));
}

TEST(StageLayerRender, TheCanvasShowsTheModelBetweenTheLayersAroundIt) {
    StageLayerFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    const int W = StageLayerFixture::W, H = StageLayerFixture::H;
    const std::shared_ptr<Panel> panel = f.panel("A");
    Canvas& canvas = f.canvas("A");
    const std::shared_ptr<Layer> stageLayer = canvas.getStageLayer();
    for (const auto& l : canvas.getLayers())
        if (l && l != stageLayer) l->setVisible(false);
    auto below = std::make_shared<Layer>("Below");
    below->fillColorLayer(0, 0, W, H, 200, 30, 30, 255);
    canvas.addLayer(below, stageLayer->uuid(), true, false);
    auto above = std::make_shared<Layer>("Above");
    above->fillColorLayer(480, 250, 520, 290, 20, 20, 220, 255);
    canvas.addLayer(above, stageLayer->uuid(), false, false);
    ASSERT_TRUE(f.gl->generateStageLayer(panel, stageLayer));

    CanvasBaseSettings settings;
    settings.setWidth(W);
    settings.setHeight(H);
    const std::shared_ptr<SimpleImage> image = Workspace::generatePanelImage(settings, &f.project.project(), panel);
    ASSERT_TRUE(image && image->data);
    const int channels = image->size / (W * H);
    auto pixel = [&](int x, int y) { return image->data + (size_t(y) * W + x) * size_t(channels); };
    const std::vector<P> outline = f.outline();
    const std::vector<unsigned char> layerPx = f.layerPixels(stageLayer);
    int model = 0, red = 0, blue = 0;
    for (int y = 0; y < H; y += 7)
        for (int x = 0; x < W; x += 7) {
            const unsigned char* p = pixel(x, y);
            const double d = signedDistance(outline, x + 0.5, y + 0.5);
            const bool underBlue = x >= 480 && x < 520 && y >= 250 && y < 290;
            if (underBlue) {
                EXPECT_TRUE(p[2] > 200 && p[0] < 40) << x << " " << y;
                ++blue;
            } else if (d > 2.0) {
                const unsigned char* s = &layerPx[(size_t(y) * W + x) * 4];
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], s[c], 2) << x << " " << y;
                ++model;
            } else if (d < -2.0) {
                EXPECT_TRUE(p[0] > 180 && p[1] < 50) << x << " " << y;
                ++red;
            }
        }
    EXPECT_GT(model, 50);
    EXPECT_GT(red, 50);
    EXPECT_GT(blue, 10);
}

// The panel camera's pane shows the canvas layers below the stage layer
// behind the model and those above it over the model; hidden layers and
// layers at opacity 0 join neither picture, and a side without layers has
// no texture.
TEST(StageLayerRender, ThePanelPaneShowsTheCanvasLayersBehindAndOverTheStage) {
    StageLayerFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    const int W = StageLayerFixture::W, H = StageLayerFixture::H;
    const std::shared_ptr<Panel> panel = f.panel("A");
    Canvas& canvas = f.canvas("A");
    const std::shared_ptr<Layer> stageLayer = canvas.getStageLayer();
    for (const auto& l : canvas.getLayers())
        if (l && l != stageLayer) l->setVisible(false);
    ProjectSettings& settings = *f.project.project().settings();
    settings.setShowStageCanvasBackgroundOverlay(true);
    settings.setShowStageCanvasForgroundOverlay(true);
    f.view->setLayoutMode(0);
    f.pane(0)->setViewCamera(0);

    // Only a hidden layer and one at opacity 0 above: no front picture.
    auto hidden = std::make_shared<Layer>("Hidden");
    hidden->fillColorLayer(0, 0, W, H, 20, 200, 20, 255);
    hidden->setVisible(false);
    canvas.addLayer(hidden, stageLayer->uuid(), false, false);
    auto clear = std::make_shared<Layer>("Clear");
    clear->fillColorLayer(0, 0, W, H, 20, 200, 20, 255);
    clear->setOpacity(0.0f);
    canvas.addLayer(clear, stageLayer->uuid(), false, false);
    f.gl->generateCanvasStageOverlays(panel, W, H);
    EXPECT_EQ(f.gl->canvasBackgroundOverlayTexture(), 0u);
    EXPECT_EQ(f.gl->canvasForegroundOverlayTexture(), 0u);

    auto below = std::make_shared<Layer>("Below");
    below->fillColorLayer(0, 0, W, H, 200, 30, 30, 255);
    canvas.addLayer(below, stageLayer->uuid(), true, false);
    auto above = std::make_shared<Layer>("Above");
    above->fillColorLayer(480, 250, 520, 290, 20, 20, 220, 255);
    canvas.addLayer(above, stageLayer->uuid(), false, false);
    f.gl->generateCanvasStageOverlays(panel, W, H);
    EXPECT_NE(f.gl->canvasBackgroundOverlayTexture(), 0u);
    EXPECT_NE(f.gl->canvasForegroundOverlayTexture(), 0u);

    const QImage frame = f.grab(0);
    ASSERT_FALSE(frame.isNull());
    stageview::saveArtefact(frame, "stage-pane-canvas-overlays");
    // Where the canvas lies in the pane: fitted and centred.
    const double scale = std::min(double(frame.width()) / W, double(frame.height()) / H);
    const double x0 = (frame.width() - W * scale) / 2, y0 = (frame.height() - H * scale) / 2;
    auto at = [&](double cx, double cy) { return frame.pixelColor(int(x0 + cx * scale), int(y0 + cy * scale)); };
    const std::vector<P> outline = f.outline();
    // The blue square over everything, the chair included.
    const QColor blue = at(500, 270);
    EXPECT_TRUE(blue.blue() > 150 && blue.red() < 80 && blue.green() < 80) << blue.name().toStdString();
    // The red picture behind, away from the chair.
    int red = 0, sampled = 0, chair = 0;
    for (int cy = 20; cy < H - 20; cy += 40)
        for (int cx = 20; cx < W - 20; cx += 40) {
            if (cx >= 470 && cx < 530 && cy >= 240 && cy < 300) continue;
            const QColor c = at(cx, cy);
            const double d = signedDistance(outline, cx, cy);
            if (d < -30) {
                ++sampled;
                red += c.red() > 120 && c.green() < 80 && c.blue() < 80;
            } else if (d > 30) {
                chair += !(c.red() > 120 && c.green() < 80 && c.blue() < 80);
            }
        }
    EXPECT_GT(sampled, 50);
    EXPECT_EQ(red, sampled) << "the layers below show behind the stage";
    EXPECT_GT(chair, 5) << "the chair stands in front of them";

    f.gl->clearCanvasStageOverlays();
    EXPECT_EQ(f.gl->canvasBackgroundOverlayTexture(), 0u);
    EXPECT_EQ(f.gl->canvasForegroundOverlayTexture(), 0u);
}

TEST(StageLayerRender, AFocalLengthTypedIntoThePanelCameraReachesTheLayer) {
    StageLayerFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    const std::shared_ptr<Panel> panel = f.panel("A");
    const std::shared_ptr<Layer> layer = f.canvas("A").getStageLayer();
    ASSERT_TRUE(f.gl->generateStageLayer(panel, layer));
    auto opaque = [&] {
        const std::vector<unsigned char> px = f.layerPixels(layer);
        int count = 0;
        for (size_t i = 3; i < px.size(); i += 4) count += px[i] == 255;
        return count;
    };
    const int before = opaque();

    const StagePaletteContext context(&f.app);
    QStageObjectAttributesCameraPerspectiveWidget section(nullptr, context);
    f.select({"panelCamera"});
    section.updateUI(f.camera(0));
    QLineEdit* edit = section.cameraFocalLengthComboBox->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, "24");
    ASSERT_EQ(f.camera(0)->cameraFocalLength(), 24.0f);
    ASSERT_TRUE(f.gl->generateStageLayer(panel, layer));

    // The layer holds the chair inside the outline of the new numbers only.
    const int W = StageLayerFixture::W, H = StageLayerFixture::H;
    const std::vector<P> outline = f.outline();
    const std::vector<unsigned char> px = f.layerPixels(layer);
    int inside = 0, wrongInside = 0, wrongOutside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const unsigned char alpha = px[(size_t(y) * W + x) * 4 + 3];
            const double d = signedDistance(outline, x + 0.5, y + 0.5);
            if (d > 2.0) {
                ++inside;
                wrongInside += alpha != 255;
            } else if (d < -2.0) {
                wrongOutside += alpha != 0;
            }
        }
    EXPECT_GT(inside, 1000);
    EXPECT_EQ(wrongInside, 0);
    EXPECT_EQ(wrongOutside, 0);
    // A wider lens: the chair covers fewer pixels than at 35 mm.
    EXPECT_LT(opaque(), before * 0.7);
}

// A batch's renders, each read back whole, give the layers of renders one
// at a time, byte for byte, with the same change marking.
TEST(StageLayerRender, BatchFramesGiveTheLayersOfRendersOneAtATime) {
    StageLayerFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    const std::shared_ptr<Panel> panel = f.panel("A");
    const std::shared_ptr<StageEntryCamera> camera = f.camera(0);
    const auto place = [&](float z) {
        camera->setTranslation(G3D::Vector3(4, 1.5f, z), false);
        camera->setCameraLookAtPos(G3D::Vector3(4, 1.5f, 2), true, false, G3D::Vector3(0, 1, 0));
        camera->updateEntryFrame();
    };
    // Three stands of the camera, as three panels would have.
    const float stands[] = {14.0f, 10.0f, 18.0f};
    constexpr int kStands = 3;
    std::vector<std::vector<unsigned char>> direct;
    for (const float z : stands) {
        place(z);
        const auto layer = std::make_shared<Layer>("Stage");
        ASSERT_TRUE(f.gl->generateStageLayer(panel, layer));
        direct.push_back(f.layerPixels(layer));
    }
    ASSERT_NE(direct[0], direct[1]);
    ASSERT_NE(direct[0], direct[2]);

    std::vector<StageLayerPixels::Frame> frames(kStands);
    for (int k = 0; k < kStands; ++k) {
        place(stands[k]);
        ASSERT_TRUE(f.gl->renderStageLayerFrame(panel, frames[size_t(k)])) << k;
        EXPECT_EQ(frames[size_t(k)].width, StageLayerFixture::W) << "stand " << k << " is read with its render";
    }
    for (int k = 0; k < kStands; ++k) {
        const auto layer = std::make_shared<Layer>("Stage");
        panel->setChangedSinceSave(false);
        StageLayerPixels::Frame again = frames[size_t(k)];
        ASSERT_TRUE(f.gl->finishStageLayer(panel, layer, frames[size_t(k)])) << k;
        EXPECT_TRUE(panel->changedSinceSave()) << k;
        EXPECT_EQ(f.layerPixels(layer), direct[size_t(k)]) << "stand " << k;
        // The same frame again changes no pixel, and still marks the panel.
        panel->setChangedSinceSave(false);
        ASSERT_TRUE(f.gl->finishStageLayer(panel, layer, again)) << k;
        EXPECT_TRUE(panel->changedSinceSave()) << k;
        EXPECT_EQ(f.layerPixels(layer), direct[size_t(k)]) << "stand " << k;
    }
    // An empty frame (a render that failed) leaves the layer as it was.
    const auto kept = std::make_shared<Layer>("Stage");
    const std::vector<unsigned char> before = f.layerPixels(kept);
    StageLayerPixels::Frame empty;
    EXPECT_FALSE(f.gl->finishStageLayer(panel, kept, empty));
    EXPECT_EQ(f.layerPixels(kept), before);
}

namespace {

// The mean of the layer's opaque pixels, red, green and blue together.
double opaqueMean(const std::vector<unsigned char>& px) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4)
        if (px[i + 3] == 255) {
            sum += px[i] + px[i + 1] + px[i + 2];
            n += 3;
        }
    return n ? sum / double(n) : 0.0;
}

} // namespace

// The stage layer takes the project's brightness and contrast whenever one
// is set, with the preview of them in the panes switched off.
TEST(StageLayerRender, BrightnessAndContrastReachTheLayerWithThePreviewOff) {
    StageLayerFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    ProjectSettings& settings = *f.project.project().settings();
    settings.setStageLayerPreview(false);
    settings.setStageBackgroundColor(G3D::Color3(0.1f, 0.6f, 0.2f));
    const std::shared_ptr<Layer> layer = f.canvas("A").getStageLayer();
    ASSERT_TRUE(layer);
    auto render = [&](float brightness, float contrast) {
        settings.setStageLayerBrightness(brightness);
        settings.setStageLayerContrast(contrast);
        EXPECT_TRUE(f.gl->generateStageLayer(f.panel("A"), layer));
        return f.layerPixels(layer);
    };
    const std::vector<unsigned char> plain = render(0, 0);
    const double base = opaqueMean(plain);
    ASSERT_GT(base, 20.0);
    ASSERT_LT(base, 235.0) << "room to go brighter and darker";
    struct Case {
        float brightness, contrast;
        int sign;
    } cases[] = {{70, 0, +1}, {-70, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "brightness " << c.brightness << " contrast " << c.contrast);
        const double mean = opaqueMean(render(c.brightness, c.contrast));
        EXPECT_GT((mean - base) * c.sign, 4.0) << "mean " << mean << " against " << base;
    }
    // Its two halves, render then finish, take it as well.
    const std::vector<unsigned char> brighter = render(70, 0);
    StageLayerPixels::Frame frame;
    ASSERT_TRUE(f.gl->renderStageLayerFrame(f.panel("A"), frame));
    const auto batchLayer = std::make_shared<Layer>("Stage");
    ASSERT_TRUE(f.gl->finishStageLayer(f.panel("A"), batchLayer, frame));
    EXPECT_TRUE(f.layerPixels(batchLayer) == brighter);
    // A contrast alone changes the picture too.
    EXPECT_TRUE(render(0, 30) != plain);
    // Both back at 0: the camera's curve is as the renderer set it.
    EXPECT_TRUE(render(0, 0) == plain);
}

// The layer is cleared to the canvas's colour, not to the stage's
// background: its softened edge fades towards what lies under the layer.
TEST(StageLayerRender, TheSoftEdgeFadesTowardsTheCanvasNotTheStageBackground) {
    struct Case {
        G3D::Color3 canvas;
    } cases[] = {{G3D::Color3(1, 1, 1)}, {G3D::Color3(0, 0, 1)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.canvas.toString());
        StageLayerFixture f;
        ASSERT_TRUE(f.ok()) << f.error;
        ProjectSettings& settings = *f.project.project().settings();
        settings.setStageLayerPreview(false);
        settings.setStageBackgroundColor(G3D::Color3(1, 0, 0));
        settings.setCanvasBackgroundColor(c.canvas);
        const std::shared_ptr<Layer> layer = f.canvas("A").getStageLayer();
        ASSERT_TRUE(layer);
        ASSERT_TRUE(f.gl->generateStageLayer(f.panel("A"), layer));
        const int W = StageLayerFixture::W, H = StageLayerFixture::H;
        const std::vector<P> outline = f.outline();
        const std::vector<unsigned char> px = f.layerPixels(layer);
        int fringe = 0, towardsStage = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const unsigned char* p = &px[(size_t(y) * W + x) * 4];
                // Outside the model, yet partly covered through the smoothing.
                if (p[3] == 0 || p[3] == 255 || signedDistance(outline, x + 0.5, y + 0.5) > -0.4) continue;
                ++fringe;
                const int expected[3] = {int(c.canvas.r * 255), int(c.canvas.g * 255), int(c.canvas.b * 255)};
                for (int k = 0; k < 3; ++k)
                    if (std::abs(p[k] - expected[k]) > 24) {
                        ++towardsStage;
                        break;
                    }
            }
        EXPECT_GT(fringe, 50) << "the outline has a soft fringe outside the model";
        EXPECT_EQ(towardsStage, 0) << "of " << fringe << " fringe pixels";
    }
}

// A canvas whose sides are no multiples of 4 renders into a target raised
// to them and fills exactly its own size; the log names the raised size.
TEST(StageLayerRender, TheTargetIsRaisedToMultiplesOfFourAndLogged) {
    StageLayerFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    const std::shared_ptr<Layer> layer = f.canvas("A").getStageLayer();
    ASSERT_TRUE(layer);
    stagerender::LogCapture log;
    ASSERT_TRUE(f.gl->generateStageLayer(f.panel("A"), layer));
    const std::string text = log.out();
    EXPECT_NE(text.find("drawStageToFramebuffer  1004 x 564\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Create OffscreenBufferTexture: ----- \n------------------------------ \n"
                        "Create stageLayerFrameBuffer: ----- \n------------------------------ \n"),
              std::string::npos);
    EXPECT_NE(text.find("WorkspaceGL::generateStageGL \n"), std::string::npos);
    // The 3D passes, each named, in the order they run.
    const std::string dashes = "------------------------------ \n";
    const std::string passes = "prepare gbuffer: ----- \n" + dashes + "renderInto gbuffer: ----- \n" + dashes +
                               "computeShadows: ----- \ndecalShade: ----- \ndeferredShade: ----- \n" + dashes +
                               "Create OutputTexture: ----- \n" + dashes + "m_colorBuffer0  " +
                               std::to_string(StageLayerFixture::W) + " x " + std::to_string(StageLayerFixture::H) +
                               "\nexposeAndRender: ----- \n" + dashes;
    EXPECT_NE(text.find("Create gbuffer: ----- \n"), std::string::npos) << text;
    const size_t film = text.find("Create film: ----- \n" + dashes);
    EXPECT_NE(film, std::string::npos) << text;
    EXPECT_LT(text.find("WorkspaceGL::generateStageGL \n"), film);
    EXPECT_LT(film, text.find("prepare gbuffer: ----- \n"));
    EXPECT_NE(text.find(passes), std::string::npos) << text;
    const G3D::Rect2D box = layer->boundingBox();
    EXPECT_LE(box.x1(), float(StageLayerFixture::W));
    EXPECT_LE(box.y1(), float(StageLayerFixture::H));
    EXPECT_GT(box.width(), 0.0f);
}

// Releasing the GL objects (a closed panel or project) takes the stage
// side too: the stage-layer target goes and is made again by the next
// render, which still fills the layer; the stage views' settings start
// again.
TEST(StageLayerRender, DeleteGLReleasesTheStageTargetsAndTheNextRenderMakesThemAgain) {
    StageLayerFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    const std::shared_ptr<Layer> layer = f.canvas("A").getStageLayer();
    ASSERT_TRUE(layer);
    ASSERT_TRUE(f.gl->generateStageLayer(f.panel("A"), layer));
    const std::string made = "Create OffscreenBufferTexture: ----- \n";
    {
        stagerender::LogCapture log;
        ASSERT_TRUE(f.gl->generateStageLayer(f.panel("A"), layer));
        EXPECT_EQ(log.out().find(made), std::string::npos) << "a kept target is reused";
    }
    f.gl->stageCanvasSettings().setShowGrids(true);
    f.gl->deleteGL();
    EXPECT_FALSE(f.gl->stageCanvasSettings().showGrids());
    layer->clearLayer();
    layer->generateBoundingBox();
    ASSERT_FALSE(layer->boundingBox().width() > 0.0f);
    stagerender::LogCapture log;
    ASSERT_TRUE(f.gl->generateStageLayer(f.panel("A"), layer));
    EXPECT_NE(log.out().find(made), std::string::npos) << log.out();
    EXPECT_GT(layer->boundingBox().width(), 0.0f) << "the render after the release draws the stage";
}

// A canvas of 61 x 45 draws into 64 x 48: the chair's opaque pixels lie
// where the camera puts them at 61 x 45. A picture drawn at the raised
// size and read from its corner would be stretched by 3 pixels in each
// direction, its right and bottom edges moved by more than one pixel.
TEST(StageLayerRender, ARaisedTargetLeavesThePictureUnstretched) {
    StageLayerFixture small(61, 45);
    ASSERT_TRUE(small.ok()) << small.error;
    const std::shared_ptr<Layer> smallLayer = small.canvas("A").getStageLayer();
    ASSERT_TRUE(smallLayer);
    ASSERT_TRUE(small.gl->generateStageLayer(small.panel("A"), smallLayer));
    std::vector<unsigned char> px(size_t(small.width) * size_t(small.height) * 4);
    smallLayer->getPixelRect(px.data(), 0, 0, small.width, small.height);
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x)
            if (px[(size_t(y) * size_t(small.width) + size_t(x)) * 4 + 3] >= 128) {
                x0 = std::min(x0, double(x)), x1 = std::max(x1, double(x + 1));
                y0 = std::min(y0, double(y)), y1 = std::max(y1, double(y + 1));
            }
    double p0 = 1e9, p1 = -1e9, q0 = 1e9, q1 = -1e9;
    for (const P& p : small.outline()) {
        p0 = std::min(p0, p.x), p1 = std::max(p1, p.x);
        q0 = std::min(q0, p.y), q1 = std::max(q1, p.y);
    }
    ASSERT_GT(x1, x0) << "no chair in the layer";
    EXPECT_NEAR(x0, p0, 1.0);
    EXPECT_NEAR(x1, p1, 1.0);
    EXPECT_NEAR(y0, q0, 1.0);
    EXPECT_NEAR(y1, q1, 1.0);
    // The stretch this would catch: the right and bottom edges' move.
    EXPECT_GT(p1 * 64.0 / 61.0 - p1, 1.0);
    EXPECT_GT(q1 * 48.0 / 45.0 - q1, 1.0);
}

// The stage as an image of a size asked for: its sides raised to multiples
// of 4, opaque all over (no coverage alpha), the layer's picture where the
// sizes agree, and nothing for a stage not in memory.
TEST(StageLayerRender, TheStageImageIsTheRaisedSizeAndTheLayersPicture) {
    StageLayerFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    struct Case {
        int width, height, expectedWidth, expectedHeight;
    } cases[] = {{1001, 563, 1004, 564}, {1000, 500, 1000, 500}, {63, 47, 64, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const std::shared_ptr<SimpleImage> image = f.gl->generateStageImage(f.panel("A"), c.width, c.height);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, c.expectedWidth);
        EXPECT_EQ(image->height, c.expectedHeight);
        ASSERT_EQ(image->size, G3D::uint64(c.expectedWidth) * G3D::uint64(c.expectedHeight) * 4);
        int seeThrough = 0;
        for (G3D::uint64 i = 3; i < image->size; i += 4)
            if (image->data[i] != 255) ++seeThrough;
        EXPECT_EQ(seeThrough, 0);
    }
    const std::shared_ptr<Panel> b = f.panel("B");
    std::string error;
    ASSERT_TRUE(b->save(error, false, false)) << error;
    b->closeStage();
    EXPECT_FALSE(f.gl->generateStageImage(b, 100, 100));
    EXPECT_FALSE(f.gl->generateStageImage(nullptr, 100, 100));
}

// At a canvas size that needs no raising the image is the layer's colour
// wherever the layer is opaque.
TEST(StageLayerRender, TheStageImageAtTheCanvasSizeIsTheLayersPicture) {
    const int W = 1000, H = 500;
    StageLayerFixture f(W, H);
    ASSERT_TRUE(f.ok()) << f.error;
    const std::shared_ptr<Layer> layer = f.canvas("A").getStageLayer();
    ASSERT_TRUE(layer);
    ASSERT_TRUE(f.gl->generateStageLayer(f.panel("A"), layer));
    std::vector<unsigned char> px(size_t(W) * H * 4);
    layer->getPixelRect(px.data(), 0, 0, W, H);
    const std::shared_ptr<SimpleImage> image = f.gl->generateStageImage(f.panel("A"), W, H);
    ASSERT_TRUE(image);
    int opaque = 0, differ = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
        if (px[i + 3] != 255) continue;
        ++opaque;
        if (std::abs(px[i] - image->data[i]) > 1 || std::abs(px[i + 1] - image->data[i + 1]) > 1 ||
            std::abs(px[i + 2] - image->data[i + 2]) > 1)
            ++differ;
    }
    EXPECT_GT(opaque, 1000);
    EXPECT_EQ(differ, 0);
}
