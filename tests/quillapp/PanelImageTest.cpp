// The CPU panel renderer and the guides and captions drawn over panels.
#include "Canvas.h"
#include "CanvasGLSettings.h"
#include "CanvasGuidesOverlaysPainter.h"
#include "FakeApplication.h"
#include "FakeWorkspace.h"
#include "Layer.h"
#include "OverlayText.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectOverlaysGuidesSettings.h"
#include "ProjectSettings.h"
#include "SimpleImage.h"
#include "TestProject.h"
#include "Workspace.h"
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <cmath>
#include <thread>

namespace {

constexpr int W = 640, H = 360;

// A 640 x 360 panel of three layers: a red block on "Layer 1", a half
// transparent multiply layer over it, and a blue block on the stage layer.
class PanelPicture : public testing::Test {
protected:
    // The blocks are placed so that each has a spot of its own: (50, 50) is red only, (550, 300)
    // blue only, and (5, 350) bare background. The tests read those places.
    PanelPicture() : fixture(W, H) {
        fixture.project().settings()->setCanvasBackgroundColor(G3D::Color3(0.9f, 0.8f, 0.7f));
        panel = fixture.addPanel("EP001_SC010_SH010_PN010", false);
        Canvas& canvas = *panel->canvas(false);
        canvas.getLayer(0)->clearLayer();
        TestProject::fill(canvas, 0, 40, 40, 200, 120, 220, 30, 30);
        auto overlay = std::make_shared<Layer>("Shade");
        canvas.addLayer(overlay, "", false, false);
        overlay->setOpacity(0.5f);
        overlay->setBlendType(LayerBlendType::Multiply);
        TestProject::fill(canvas, 0, 100, 80, 300, 200, 40, 200, 90);
        canvas.getStageLayer()->fillColorLayer(300, 150, 600, 340, 30, 60, 220, 255);
        // The stage layer is counted too. This is an EXPECT because gtest's ASSERT macros cannot
        // be used in a constructor.
        EXPECT_EQ(canvas.layerCount(), 3);
        settings.setWidth(W);
        settings.setHeight(H);
    }

    // The canvas composited by QuillCore, as an image.
    QImage composited(bool transparent, bool excludeStage, bool stageOnly) {
        // `excludeStage` leaves the stage layer out and `stageOnly` leaves out the others. The
        // tests take this result as the truth that the panel renderer has to meet.
        const Canvas& canvas = *panel->canvas(false);
        std::shared_ptr<Layer> flat = canvas.compositedImage(
            transparent, fixture.project().settings()->canvasBackgroundColor(), excludeStage, stageOnly, true);
        SimpleImage pixels;
        flat->copyToImage(G3D::Rect2D::xywh(0, 0, W - 1, H - 1), &pixels); // far edges included
        // A QImage made over a buffer does not own it. `copy` is needed because `pixels` is gone
        // when the function returns.
        return QImage(pixels.data, W, H, W * 4, QImage::Format_RGBA8888).copy();
    }

    static QImage toQImage(const SimpleImage& image) {
        const int c = image.channels();
        // The line length is passed because QImage would otherwise expect lines padded to 4 bytes.
        // An image of four channels already has the target format and may go on using the buffer
        // of `image`, so that image must outlive the result.
        return QImage(image.data, image.width, image.height, image.width * c,
                      c == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888)
            .convertToFormat(QImage::Format_RGBA8888);
    }

    TestProject fixture;
    std::shared_ptr<Panel> panel;
    CanvasGLSettings settings;
};

TEST_F(PanelPicture, MatchesQuillCoreCompositingWithGuidesAndTheNameDrawnByHandOnAWorkerThread) {
    settings.setShowActionSafeRegion(true);
    settings.setShowPanelName(true);
    std::shared_ptr<SimpleImage> image;
    // The thread writes `image` through a reference; `join` makes sure that it is finished before
    // the result is read.
    std::thread worker([&] { image = Workspace::generatePanelImage(settings, &fixture.project(), panel); });
    worker.join();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, W);
    ASSERT_EQ(image->height, H);
    ASSERT_EQ(image->channels(), 3);

    // The reference: QuillCore's compositing, then the guide and the caption
    // drawn here by the rules the painter documents.
    QImage reference = composited(false, false, false);
    {
        QPainter p(&reference);
        // The action-safe frame: 90 %, centred, one pixel wide inside.
        const QColor frameColour = QColor::fromRgbF(0.9f, 0.0f, 0.01f, 1.0f);
        // 90 % of 640 x 360 is 576 x 324, which leaves margins of 32 and 18. The far lines lie at
        // 18 + 323 and 32 + 575, the last row and column still inside the frame.
        p.fillRect(QRect(32, 18, 576, 1), frameColour);
        p.fillRect(QRect(32, 18 + 323, 576, 1), frameColour);
        p.fillRect(QRect(32, 18, 1, 324), frameColour);
        p.fillRect(QRect(32 + 575, 18, 1, 324), frameColour);

        const float fontPixels = 3.5f * H / 100.0f; // size 3.5 percent of the height
        const float pad = fontPixels * 0.3f;
        QFont font("DejaVu Sans");
        // A QFont takes whole pixels only: 12.6 becomes 13, while the padding is still worked out
        // from 12.6.
        font.setPixelSize(int(std::lround(fontPixels)));
        const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
        // The text may use the width less 4.5 % on each side and the padding: 640 - 57.6 - 7.56 =
        // 574.84.
        const double wrap = W - 2.0 * (4.5 * W / 100.0) - 2.0 * pad;
        // The height of 1e6 never limits the text, so the result is the size it needs once
        // wrapped.
        const QRectF text =
            QFontMetricsF(font).boundingRect(QRectF(0, 0, wrap, 1e6), flags, QString::fromStdString(panel->name()));
        // The box begins at 5 % of 360 = 18, the row of the frame's top line. It is see-through,
        // so the frame has to be painted before it.
        const QRectF box(W / 2.0 - (text.width() + 2 * pad) / 2.0, 5.0 * H / 100.0, text.width() + 2 * pad,
                         text.height() + pad);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillRect(box, QColor::fromRgbF(0, 0, 0, 0.4f));
        p.setFont(font);
        p.setPen(Qt::white);
        // The box is only one `pad` higher than the text, so half of it goes above; sideways there
        // is a full `pad` at each end.
        p.drawText(QRectF(box.x() + pad, box.y() + pad / 2, text.width(), text.height()), flags,
                   QString::fromStdString(panel->name()));
    }

    const QImage made = toQImage(*image);
    int off = 0, far = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const QRgb a = made.pixel(x, y), b = reference.pixel(x, y);
            // The largest difference of the three channels counts, so an error in a single channel
            // is not averaged away.
            const int d =
                std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            off += d > 2;
            far += d > 64;
        }
    // Text antialiasing may differ by a few pixels, nothing else.
    EXPECT_LE(off, W * H / 1000) << "pixels off by more than 2 levels";
    EXPECT_LE(far, 20) << "pixels far off";
    // The caption is there at all: the box darkens the area above the name.
    EXPECT_LT(qRed(made.pixel(W / 2, int(H * 0.05) + 1)), 200);
}

TEST_F(PanelPicture, SizeAndFormatPerFlagPair) {
    // Red is on a canvas layer and blue on the stage layer, so the two colours tell which of the
    // flags took effect.
    struct Case {
        bool canvasLayers, stageLayer, transparent;
        bool showsRed, showsBlue;
    } cases[] = {
        {true, true, false, true, true},     {true, false, false, true, false}, {false, true, false, false, true},
        {false, false, false, false, false}, {true, true, true, true, true},    {false, false, true, false, false},
    };
    const QColor background(229, 204, 178); // 0.9, 0.8, 0.7 truncated, as the core composites
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "canvas " << c.canvasLayers << " stage " << c.stageLayer << " transparent "
                                        << c.transparent);
        settings.drawCanvasLayers = c.canvasLayers;
        settings.drawStageLayer = c.stageLayer;
        settings.setTransparentBackground(c.transparent);
        const std::shared_ptr<SimpleImage> image = Workspace::generatePanelImage(settings, &fixture.project(), panel);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, W);
        EXPECT_EQ(image->height, H);
        EXPECT_EQ(image->channels(), c.transparent ? 4 : 3);
        // No padding at the line ends: 640 * 360 * 3 = 691200 bytes, or 921600 with alpha.
        EXPECT_EQ(image->size, uint64_t(W) * H * (c.transparent ? 4 : 3));
        const QImage made = toQImage(*image);
        const QColor red = made.pixelColor(50, 50), blue = made.pixelColor(550, 300), empty = made.pixelColor(5, 350);
        // Comparing two truth values also checks that the colour is absent when its layers are
        // switched off.
        EXPECT_EQ(red == QColor(220, 30, 30), c.showsRed);
        EXPECT_EQ(blue == QColor(30, 60, 220), c.showsBlue);
        if (c.transparent)
            EXPECT_EQ(empty.alpha(), 0);
        else
            EXPECT_EQ(empty.rgb(), background.rgb());
        // Whatever is drawn equals QuillCore's compositing of the same layers.
        if (c.canvasLayers || c.stageLayer) {
            // The renderer's flags say what to draw and the reference's what to leave out, hence
            // the negations.
            const QImage reference = composited(c.transparent, !c.stageLayer, !c.canvasLayers);
            // (250, 150) lies in the half transparent multiply block and outside red and blue, so
            // it depends on both opacity and blend mode.
            const QRgb m = made.pixel(250, 150), r = reference.pixel(250, 150);
            EXPECT_EQ(qRgb(qRed(m), qGreen(m), qBlue(m)), qRgb(qRed(r), qGreen(r), qBlue(r)));
            if (c.transparent) {
                EXPECT_EQ(qAlpha(m), qAlpha(r));
            }
        }
    }
}

TEST_F(PanelPicture, ACanvasOfAnotherSizeIsFittedAndCentred) {
    // The scale is the smaller of 320 / 640 and 320 / 360, that is 0.5.
    settings.setWidth(320);
    settings.setHeight(320);
    const std::shared_ptr<SimpleImage> image = Workspace::generatePanelImage(settings, &fixture.project(), panel);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 320);
    EXPECT_EQ(image->height, 320);
    const QImage made = toQImage(*image);
    // Half size: 320 x 180 in the middle, background above and below.
    EXPECT_EQ(made.pixelColor(160, 10), QColor(229, 204, 178));
    EXPECT_EQ(made.pixelColor(160, 310), QColor(229, 204, 178));
    // The picture is 180 high in 320, so it starts at (320 - 180) / 2 = 70. Canvas (60, 60) halves
    // to (30, 30) and lands at (30, 100).
    const QColor red = made.pixelColor(30, 70 + 30); // canvas (60, 60)
    EXPECT_NEAR(red.red(), 220, 3);
    EXPECT_NEAR(red.green(), 30, 3);
}

TEST_F(PanelPicture, WithoutItsCanvasAPanelShowsItsStoredPreview) {
    // A plain green found in none of the layers, so it can only come from the preview.
    SimpleImage rgba(W, H, 4);
    for (int i = 0; i < W * H; ++i) {
        rgba.data[i * 4] = 10;
        rgba.data[i * 4 + 1] = 200;
        rgba.data[i * 4 + 2] = 10;
        rgba.data[i * 4 + 3] = 255;
    }
    panel->setPreviewImageCompressed(rgba.compressJPEG(95));
    std::string error;
    ASSERT_TRUE(panel->save(error, false, false)) << error;
    // The panel is saved before its canvas is closed. The check that follows makes sure the layers
    // are really gone, as the renderer could otherwise draw from them.
    panel->closeCanvas();
    ASSERT_FALSE(panel->canvasLoaded());
    const std::shared_ptr<SimpleImage> image = Workspace::generatePanelImage(settings, &fixture.project(), panel);
    ASSERT_TRUE(image);
    // With the canvas loaded, this spot would show the blue stage block. The tolerance of 4 allows
    // for JPEG, which does not keep colours exactly.
    const QColor shown = toQImage(*image).pixelColor(320, 180);
    EXPECT_NEAR(shown.green(), 200, 4);
    EXPECT_NEAR(shown.red(), 10, 4);
}

TEST_F(PanelPicture, NothingToDrawGivesNull) {
    EXPECT_FALSE(Workspace::generatePanelImage(settings, &fixture.project(), nullptr));
    // A zero width, a negative height and a side one pixel over the limit are each refused with
    // null.
    for (auto [w, h] : {std::pair{0, 360}, {640, -1}, {Workspace::maxImageSide + 1, 10}}) {
        settings.setWidth(w);
        settings.setHeight(h);
        EXPECT_FALSE(Workspace::generatePanelImage(settings, &fixture.project(), panel)) << w << "x" << h;
    }
    // Without a project: the default background, still a picture.
    settings.setWidth(W);
    settings.setHeight(H);
    const std::shared_ptr<SimpleImage> image = Workspace::generatePanelImage(settings, nullptr, panel);
    ASSERT_TRUE(image);
    EXPECT_EQ(toQImage(*image).pixelColor(5, 350), QColor(Qt::white));
}

// ---- Captions and guides ----

class Captions : public testing::Test {
protected:
    // On 1000 x 500 one percent is 10 pixels across and 5 down, which keeps the expected places
    // easy to work out.
    Captions() : fixture(1000, 500) {
        panel = fixture.addPanel("Panel A", false);
        panel->setActionText("She runs.");
        panel->setCameraText("Pan left");
        panel->setDialogueText("Wait!");
        panel->setStageCameraFocalLength(35.0f);
        // These are the project's own settings, so a change made through this pointer shows in the
        // next layout.
        overlays = fixture.project().settings()->overlaysGuidesSettings();
    }
    std::vector<CanvasGuidesOverlaysPainter::Caption> layout() {
        return CanvasGuidesOverlaysPainter::layoutCaptions(QRectF(0, 0, 1000, 500), 1.0f, settings, &fixture.project(),
                                                           *panel);
    }
    TestProject fixture;
    std::shared_ptr<Panel> panel;
    std::shared_ptr<ProjectOverlaysGuidesSettings> overlays;
    CanvasBaseSettings settings;
};

TEST_F(Captions, PlacementFollowsAlignmentUnitsAndOffsets) {
    settings.setShowPanelName(true);
    settings.setShowPanelTimeCode(true);
    settings.setShowPanelFocalLength(true);
    const auto captions = layout();
    // Only captions switched on are returned, here in the order name, time code, focal length.
    ASSERT_EQ(captions.size(), 3u);
    // Name: centred, 5 % of the height down, 3.5 % of the height tall text.
    EXPECT_NEAR(captions[0].box.center().x(), 500.0, 0.5);
    EXPECT_NEAR(captions[0].box.top(), 25.0, 1e-6);
    EXPECT_FLOAT_EQ(captions[0].fontPixels, 17.5f);
    // Time code: left, 10 % of the width in.
    EXPECT_EQ(captions[1].text, "00:00:00:00");
    EXPECT_NEAR(captions[1].box.left(), 100.0, 1e-6);
    EXPECT_NEAR(captions[1].box.top(), 25.5, 1e-6);
    // Focal length: right, 10 % of the width from the right edge.
    EXPECT_EQ(captions[2].text, "35mm");
    EXPECT_NEAR(captions[2].box.right(), 900.0, 1e-6);

    // Pixels and points scale with the picture; percent follows the frame.
    auto name = overlays->panelNameSettings();
    // As the results below show, horizontal 0 is left, vertical 2 is bottom, offset units 0 are
    // pixels and text size units 1 are points.
    name->horizontalAlignment = 0;
    name->horizontalOffsetUnits = 0;
    name->horizontalOffset = 12.0f;
    name->verticalAlignment = 2;
    name->verticalOffsetUnits = 0;
    name->verticalOffset = 8.0f;
    name->textSizeUnits = 1;
    name->textSize = 12.0f;
    // A frame that does not start at 0, and half the scale, so that a forgotten origin or scale
    // would show.
    const auto scaled = CanvasGuidesOverlaysPainter::layoutCaptions(QRectF(50, 20, 500, 250), 0.5f, settings,
                                                                    &fixture.project(), *panel);
    ASSERT_FALSE(scaled.empty());
    // 50 + 12 * 0.5 = 56.
    EXPECT_NEAR(scaled[0].box.left(), 56.0, 1e-6);
    // The frame ends at 20 + 250 = 270, and the offset of 8 * 0.5 = 4 goes up from there.
    EXPECT_NEAR(scaled[0].box.bottom(), 266.0, 1e-6);
    // 12 points are 16 pixels at 96 dots per inch, halved to 8.
    EXPECT_FLOAT_EQ(scaled[0].fontPixels, 8.0f);
}

TEST_F(Captions, CaptionsOfOneCornerStackAndEmptyOnesAreLeftOut) {
    settings.setShowPanelAction(true);
    settings.setShowPanelCamera(true);
    settings.setShowPanelDialogue(true);
    auto captions = layout();
    ASSERT_EQ(captions.size(), 3u);
    EXPECT_EQ(captions[0].text, "Action: She runs.");
    EXPECT_EQ(captions[1].text, "Camera: Pan left");
    EXPECT_EQ(captions[2].text, "Dialogue: Wait!");
    // Bottom left, 10 % up; each further one above the one before.
    EXPECT_NEAR(captions[0].box.bottom(), 450.0, 1e-6);
    for (size_t i = 1; i < captions.size(); ++i) {
        // Strictly less, so the boxes do not even touch: the lower edge of the next one lies above
        // the top of the one before.
        EXPECT_LT(captions[i].box.bottom(), captions[i - 1].box.top());
        EXPECT_NEAR(captions[i].box.left(), 100.0, 1e-6);
    }
    panel->setCameraText("");
    captions = layout();
    ASSERT_EQ(captions.size(), 2u);
    // An empty text takes no place in the list, so the dialogue moves up from index 2 to 1.
    EXPECT_EQ(captions[1].kind, CanvasGuidesOverlaysPainter::CaptionKind::Dialogue);
}

TEST_F(Captions, TimeCodeIsThePanelsStartOnTheTimeline) {
    Project& p = fixture.project();
    auto second = fixture.addPanel("Panel B", false);
    auto third = fixture.addPanel("Panel C", false);
    p.settings()->setFramesPerSecond(24);
    p.settings()->setPlaybackType(ProjectPlaybackType::Fixed);
    p.settings()->setFixedPlaybackFrameInterval(30);
    EXPECT_EQ(CanvasGuidesOverlaysPainter::timeCode(&p, *panel), "00:00:00:00");
    // 30 frames at 24 per second are 1 second and 6 frames. The third panel starts after 60
    // frames, which is 2 seconds and 12 frames.
    EXPECT_EQ(CanvasGuidesOverlaysPainter::timeCode(&p, *second), "00:00:01:06");
    EXPECT_EQ(CanvasGuidesOverlaysPainter::timeCode(&p, *third), "00:00:02:12");
    p.settings()->setPlaybackType(ProjectPlaybackType::Custom);
    // The first panel lasts 1 hour, 61 seconds and 5 frames, and the second 1 frame more. The
    // third therefore starts at 01:01:01:06, a sum that carries from seconds to minutes and from
    // minutes to hours.
    p.settings()->setCustomTimingPanelDuration(panel->uuid(), 24 * 3600 + 24 * 61 + 5);
    p.settings()->setCustomTimingPanelDuration(second->uuid(), 1);
    EXPECT_EQ(CanvasGuidesOverlaysPainter::timeCode(&p, *third), "01:01:01:06");
    // Without a project there is no timeline to count along, so the code is all zeros.
    EXPECT_EQ(CanvasGuidesOverlaysPainter::timeCode(nullptr, *third), "00:00:00:00");
}

TEST_F(Captions, GuidesLandOnTheirPixels) {
    settings.setShowTitleSafeRegion(true);
    settings.setShowCanvasOrigin(true);
    settings.setShowPanelTagColor(true);
    fixture.project().settings()->setPanelTagColor(panel->uuid(), PanelTagColor::Red);
    overlays->setTitleSafeRegionColor(G3D::Color4(0, 1, 0, 1));
    overlays->setCanvasOriginColor(G3D::Color4(0, 0, 1, 1));
    QImage image(1000, 500, QImage::Format_RGBA8888);
    // White all over, so a pixel outside the guides can be told from a painted one.
    image.fill(Qt::white);
    QPainter painter(&image);
    CanvasGuidesOverlaysPainter::drawGuides(painter, QRectF(0, 0, 1000, 500), 1.0f, settings, &fixture.project(),
                                            *panel);
    painter.end();
    // Title-safe frame: 80 %, centred, at x = 100 and y = 50.
    EXPECT_EQ(image.pixelColor(100, 250), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(500, 50), QColor(0, 255, 0));
    // Three pixels inside the frame's left line: the frame is a thin outline, not a filled area.
    EXPECT_EQ(image.pixelColor(103, 250), QColor(Qt::white));
    // Origin cross: arms of 10 % of the smaller side, halved.
    EXPECT_EQ(image.pixelColor(500, 250), QColor(0, 0, 255));
    // 10 % of 500 is 50 and half of that is 25, so the arm reaches from 500 to about 525: 524 is
    // lit and 530 is not.
    EXPECT_EQ(image.pixelColor(524, 250), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(530, 250), QColor(Qt::white));
    // Tag band: 5 % of the width, the tag colour at 30 % over white.
    const QColor band = image.pixelColor(20, 400), outside = image.pixelColor(60, 400);
    const QColor tag = CanvasGuidesOverlaysPainter::tagColor(PanelTagColor::Red);
    // The tag colour is asked of the painter, so only the mixing is checked here and the shade
    // itself may change.
    EXPECT_NEAR(band.red(), 255 + (tag.red() - 255) * 0.3, 2);
    EXPECT_NEAR(band.green(), 255 + (tag.green() - 255) * 0.3, 2);
    EXPECT_EQ(outside, QColor(Qt::white));
}

// ---- Layer previews ----

TEST(LayerPreview, ThumbnailOfTheLayerOrTheGroupFittedIntoTheSize) {
    FakeWorkspace workspace;
    auto layer = std::make_shared<Layer>("Ink");
    // The first four numbers are two corners, left, top and right, bottom, followed by red, green,
    // blue and alpha.
    layer->fillColorLayer(0, 0, 200, 100, 255, 0, 0, 255);
    layer->generateBoundingBox();
    ASSERT_TRUE(workspace.generateLayerPreview(layer, 100, 60, 2.0f));
    std::shared_ptr<SimpleImage> thumb = layer->thumbnailImage();
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->width, 100);
    EXPECT_EQ(thumb->height, 60);
    EXPECT_EQ(thumb->channels(), 4);
    EXPECT_FLOAT_EQ(layer->thumbnailImagePixelRatio(), 2.0f);
    // 200 x 100 fitted into 100 x 60: 100 x 50, centred, transparent around.
    EXPECT_EQ(thumb->data[(30 * 100 + 50) * 4], 255);
    // The 50 rows leave (60 - 50) / 2 = 5 free above, so the alpha in row 2 has to be 0.
    EXPECT_EQ(thumb->data[(2 * 100 + 50) * 4 + 3], 0);

    auto group = std::make_shared<Layer>("Group", LayerType::Group);
    auto hidden = std::make_shared<Layer>("Hidden");
    hidden->fillColorLayer(0, 0, 50, 50, 0, 0, 255, 255);
    hidden->setVisible(false);
    auto green = std::make_shared<Layer>("Green");
    green->fillColorLayer(0, 0, 50, 50, 0, 255, 0, 255);
    // Parent and child are linked in both directions by hand, since the list is set directly.
    group->children() = {hidden, green};
    hidden->setParent(group);
    green->setParent(group);
    ASSERT_TRUE(workspace.generateLayerPreview(group, 20, 20, 1.0f));
    thumb = group->thumbnailImage();
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->data[(10 * 20 + 10) * 4 + 1], 255);
    // The hidden blue layer covers the same area as the green one, so any blue here would mean
    // that it was drawn.
    EXPECT_EQ(thumb->data[(10 * 20 + 10) * 4 + 2], 0);

    // A layer spread over 40000 x 20000 pixels: read from its tiles, not
    // through a buffer of that size.
    auto spread = std::make_shared<Layer>("Spread");
    // Two blocks in opposite corners with nothing in between. A buffer for the whole area would
    // need 40000 * 20000 * 4 bytes, or 3.2 GB.
    spread->fillColorLayer(0, 0, 2000, 1000, 0, 0, 255, 255);
    spread->fillColorLayer(38000, 19000, 40000, 20000, 255, 255, 0, 255);
    spread->generateBoundingBox();
    ASSERT_TRUE(workspace.generateLayerPreview(spread, 50, 30, 1.0f));
    thumb = spread->thumbnailImage();
    // 50 x 25 in the middle of 50 x 30: the corners of that area.
    EXPECT_EQ(thumb->data[(3 * 50 + 0) * 4 + 2], 255);
    EXPECT_EQ(thumb->data[(26 * 50 + 49) * 4 + 0], 255);
    EXPECT_EQ(thumb->data[(15 * 50 + 25) * 4 + 3], 0);

    std::shared_ptr<Layer> none;
    // A missing layer and a width of 0 are both refused with false.
    EXPECT_FALSE(workspace.generateLayerPreview(none, 50, 30, 1.0f));
    EXPECT_FALSE(workspace.generateLayerPreview(layer, 0, 30, 1.0f));
    // The empty layer still gets a (transparent) thumbnail.
    auto empty = std::make_shared<Layer>("Empty");
    // Called without a size, so the default width of 50 applies.
    ASSERT_TRUE(workspace.generateLayerPreview(empty));
    EXPECT_EQ(empty->thumbnailImage()->width, 50);
}

} // namespace
