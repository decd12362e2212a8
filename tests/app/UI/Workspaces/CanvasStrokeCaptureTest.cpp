// Brush strokes captured by the canvas view under Xvfb: a long pen stroke
// lands in the layer exactly as the same dabs rendered directly, and the
// workspace's completion of pending tools finishes a stroke in progress.
#include "BrushPreset.h"
#include "BrushRendering.h"
#include "CanvasBrushInterpolation.h"
#include "CanvasPreferences.h"
#include "CanvasToolViewFixture.h"
#include "UI/Workspaces/PenPointerSample.h"
#include <QPointingDevice>
#include <QTabletEvent>
#include "SimpleImage.h"
#include <functional>
#include <cmath>

namespace {
using G3D::Vector2;

// Fixture for strokes on a 320 by 240 canvas. The comparisons are exact, pixel for pixel, so the
// two renderings compared must use the same brush settings and each start right after
// reseedDabs().
struct StrokeCaptureTest : canvastooltest::CanvasToolView<320, 240, 360, 280> {
    // Gives the paint and erase tools the same preset, so a test can switch to the eraser
    // afterwards and keep the settings. It also selects the Paint tool, so another tool has to be
    // chosen after this call. The returned pointer lets a test adjust the preset further.
    std::shared_ptr<BrushPreset> useBrush(float radius) {
        auto brush = std::make_shared<BrushPreset>();
        brush->setRadius(radius);
        brush->setSpacing(0.15f);
        brush->setOpacity(0.7f);
        // With the radius following the pressure, a lost or misplaced pressure sample changes the
        // dab size and shows up as differing pixels.
        brush->setRadiusDynamics(BrushDynamicsMode::PenPressure);
        tools().setPaintBrush(brush);
        tools().setEraseBrush(brush);
        tools().setCurrentTool(CanvasToolMode::Paint);
        tools().setPaintBrushMode(CanvasToolBrushMode::Freeform);
        tools().setCurrentToolColorRGB(G3D::Color3(0.1f, 0.4f, 0.9f));
        return brush;
    }

    // The dither of the dab renderer runs on from stroke to stroke; both
    // renderings start it from the same place.
    static void reseedDabs() {
        std::unordered_set<int> tiles;
        // One dab goes into a scratch layer that is then dropped; only its effect on the
        // renderer's dither matters. Nothing else may render dabs between this call and the stroke
        // to be compared.
        BrushRendering::brushRender(std::make_shared<Layer>("Scratch"), tiles, {Vector2(0, 0)}, {1.0f}, {Vector2(0, 0)},
                                    Vector2(0, 0), Vector2(0, 0), nullptr, false, G3D::Color3(0, 0, 0),
                                    G3D::Color3(0, 0, 0), std::make_shared<BrushPreset>(), 7);
    }

    // Counts pixels that are not exactly equal, with no tolerance. The 32 pixel border around the
    // canvas is included, so paint that lands outside the canvas counts too.
    static int differingPixels(const Layer& a, const Layer& b) {
        int n = 0;
        for (int y = -32; y < canvasHeight + 32; ++y)
            for (int x = -32; x < canvasWidth + 32; ++x)
                if (pixeltest::pixel(a, x, y) != pixeltest::pixel(b, x, y)) ++n;
        return n;
    }
};

TEST_F(StrokeCaptureTest, AThousandPenSamplesLandExactlyAsTheSameDabsRenderedDirectly) {
    const std::shared_ptr<BrushPreset> brush = useBrush(20.0f);
    auto pen = std::make_unique<QPointingDevice>(
        "test pen", 4712, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2);
    // A loop over the canvas with sub-pixel positions and a changing pressure.
    constexpr int samples = 1000;
    std::vector<QPointF> points;
    std::vector<double> pressures;
    // The inclusive bound gives 1001 points: index 0 is the press and 1 to 1000 are the moves. The
    // release reuses point 1000.
    for (int i = 0; i <= samples; ++i) {
        const double t = double(i) / samples;
        // x stays within about 50 to 271 and y within 40 to 200, so dabs of radius 20 remain on
        // the canvas. The i % 3 term shifts x by 0, 0.37 or 0.74 to keep positions off whole
        // pixels.
        points.push_back(QPointF(160 + 110 * std::sin(t * 6.2) + 0.37 * (i % 3), 120 + 80 * std::sin(t * 9.1)));
        pressures.push_back(0.3 + 0.6 * std::fabs(std::sin(t * 17.0)));
    }
    // Builds the event for one sample. Both the view and the direct rendering get their samples
    // from here, so they start from identical input. A move names no changed button but holds the
    // left one; a release holds none and has zero pressure.
    auto event = [&](QEvent::Type type, size_t i) {
        const QPointF p = QPointF(onView(0, 0)) + points[i];
        return QTabletEvent(type, pen.get(), p, view->mapToGlobal(p), type == QEvent::TabletRelease ? 0 : pressures[i],
                            0, 0, 0, 0, 0, Qt::NoModifier, type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton,
                            type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
    };
    // A copy taken before painting, used both as the base for the expected result and as the
    // reference for the undo check.
    const Layer before(*ink, true, false);

    reseedDabs();
    for (size_t i = 0; i <= samples; ++i) {
        QTabletEvent e = event(i == 0 ? QEvent::TabletPress : QEvent::TabletMove, i);
        QCoreApplication::sendEvent(view, &e);
    }
    // The direct rendering below has no counterpart to this event, so the comparison also fails if
    // the release adds a dab of its own.
    QTabletEvent up = event(QEvent::TabletRelease, samples);
    QCoreApplication::sendEvent(view, &up);
    ASSERT_EQ(workspace->undoQueue().size(), 1u);
    EXPECT_EQ(newestName(), "Paint Brush Stroke");

    // The same samples through a fresh interpolator, the dabs straight into
    // an overlay, merged as the stroke's end merges.
    CanvasBrushInterpolation interpolation;
    // The three lists run in parallel, one entry per dab, and keep growing over the calls below.
    std::vector<Vector2> positions, tilts;
    std::vector<float> dabPressures;
    for (size_t i = 0; i <= samples; ++i) {
        const QTabletEvent e = event(i == 0 ? QEvent::TabletPress : QEvent::TabletMove, i);
        const PenPointerSample s = PenPointerSample::fromTabletEvent(e, view->devicePixelRatio());
        interpolation.brushFreeformInterpolation(canvas, *settings(), *view->input(), positions, dabPressures, tilts,
                                                 false, true, brush->smoothing(), QCanvasGLWidget::brushSpacing(*brush),
                                                 Vector2(float(s.x), float(s.y)),
                                                 PenPointerSample::pressure(s.rawPressure, s.hasPressure),
                                                 PenPointerSample::tilt(s.tiltX, s.tiltY, s.hasTilt));
    }
    // Stops the test if too few dabs came out; positions.front() below needs at least one.
    ASSERT_GT(positions.size(), 150u);
    auto overlay = std::make_shared<Layer>("Overlay");
    std::unordered_set<int> tiles;
    // The stroke through the view has moved the dither on, so it is set back before the second
    // rendering.
    reseedDabs();
    BrushRendering::brushRender(overlay, tiles, positions, dabPressures, tilts, positions.front(), Vector2(0, 0),
                                nullptr, false, tools().currentToolColorRGB(), G3D::Color3(0, 0, 0), brush, -1);
    // The dabs are collected in the overlay first and the preset's opacity is applied once, at
    // this merge, rather than to each dab.
    auto expected = std::make_shared<Layer>(before, true, false);
    overlay->generateBoundingBox();
    expected->compositeLayer(overlay, false, brush->opacity(), LayerBlendType(0));

    EXPECT_EQ(differingPixels(*ink, *expected), 0);
    // Guards against a match that means nothing, such as two layers that both stayed unpainted.
    EXPECT_GT(differingPixels(*ink, before), 10000);
    // Undo gives back the layer as it was, pixel for pixel.
    workspace->undoCommand();
    EXPECT_EQ(differingPixels(*ink, before), 0);
}

// One pointer sample of a stroke, in view pixels.
struct StrokeSample {
    Vector2 at;
    float pressure;
};

// The same stroke, as the view takes it: one sample per move, samples
// queued between moves in batches of any size, or all in one batch, must
// leave the same pixels, whatever the brush. Shown at 45 % as a panel of a
// storyboard usually is.
TEST_F(StrokeCaptureTest, AStrokeInManyBatchesOfSamplesEqualsTheStrokeInOne) {
    // The zoom is set before any sample is computed, because onView() below supplies the origin in
    // view pixels.
    settings()->setZoom(0.45f, true);
    view->updateGL();
    // Texture for the brushes that turn: a bar, so a turn shows.
    auto bar = std::make_shared<SimpleImage>(16, 4, 4);
    // Every pixel is opaque white; the bar shape comes only from the 16 by 4 size.
    for (size_t i = 0; i < size_t(16 * 4); ++i) {
        bar->data[i * 4 + 0] = bar->data[i * 4 + 1] = bar->data[i * 4 + 2] = 255;
        bar->data[i * 4 + 3] = 255;
    }
    // A case changes the preset from useBrush() through set, and paints unless it names another
    // tool.
    struct Brush {
        const char* what;
        std::function<void(BrushPreset&)> set;
        CanvasToolMode tool = CanvasToolMode::Paint;
    };
    const Brush brushes[] = {
        {"round, radius by pressure", [](BrushPreset&) {}},
        {"smoothed", [](BrushPreset& b) { b.setSmoothing(true); }},
        {"textured, turning with the stroke",
         [&](BrushPreset& b) {
             b.setSampleTexture("{bar}", bar);
             b.setSampleTextureActive(true);
             b.setShape(0.5f);
             b.setRotationDynamics(BrushDynamicsMode::Direction);
         }},
        {"jittered",
         [](BrushPreset& b) {
             // Jittered dabs must also match exactly, so their variation may not depend on how the
             // samples are batched.
             b.setRadiusJitter(0.4f);
             b.setRotationJitter(0.3f);
             b.setFlowJitter(0.5f);
             b.setPositionXJitter(0.5f);
             b.setPositionYJitter(0.5f);
         }},
        {"eraser", [](BrushPreset&) {}, CanvasToolMode::Eraser},
    };
    // 24 pointer moves along a bend, 10 ms apart, with a changing pressure.
    std::vector<StrokeSample> samples;
    const QPoint origin = onView(0, 0);
    for (int i = 0; i <= 24; ++i) {
        const float t = float(i) / 24.0f;
        samples.push_back({Vector2(float(origin.x()) + 20.0f + 110.0f * t + 0.3f * float(i % 3),
                                   float(origin.y()) + 30.0f + 60.0f * t * t),
                           0.35f + 0.6f * std::fabs(std::sin(t * 7.0f))});
    }
    // Paints one stroke and returns a copy of the resulting layer, with the layer and history put
    // back for the next call. The batch sizes must add up to the 24 moves, since the press uses up
    // sample 0; the uneven list does: 3+1+5+2+7+1+4+1 = 24.
    auto stroke = [&](const std::vector<size_t>& batches) {
        reseedDabs();
        const StrokeSample& first = samples.front();
        // The press, move and release handlers take no arguments, so pressure, position and button
        // are set on the view before each call.
        view->setTabletPressure(first.pressure);
        view->setCurentMousePos(first.at.x, first.at.y, false);
        view->setPressMousePos(first.at.x, first.at.y);
        view->setMouseLeft(true);
        view->mousePressEvent();
        size_t next = 1;
        for (size_t size : batches) {
            const size_t end = std::min(samples.size(), next + size);
            if (size == 1) {
                // Unqueued: the view takes the pointer's own position.
                view->setCurentMousePos(samples[next].at.x, samples[next].at.y, false);
                view->setTabletPressure(samples[next].pressure);
            } else {
                // With the uneven list, the first batch queues samples 1 to 3, and the next, of
                // size 1, takes sample 4 directly.
                for (size_t i = next; i < end; ++i)
                    view->appendHistory(samples[i].at, samples[i].pressure, 0.0f, Vector2(0, 0));
                // The pointer ends on the last queued sample, just as it would after single moves.
                view->setCurentMousePos(samples[end - 1].at.x, samples[end - 1].at.y, false);
                view->setTabletPressure(samples[end - 1].pressure);
            }
            view->mouseMoveEvent();
            next = end;
        }
        view->setMouseLeft(false);
        view->mouseReleaseEvent();
        EXPECT_EQ(workspace->undoQueue().size(), 1u);
        // Copied before the undo, which takes the stroke out of the layer again.
        Layer painted(*ink, true, false);
        workspace->undoCommand();
        // The check for exactly one command needs an empty history at the start of each stroke.
        workspace->undoQueue().clear();
        workspace->redoQueue().clear();
        return painted;
    };
    const size_t moves = samples.size() - 1;
    // Parentheses make 24 batches of one sample; braces make a single batch of 24.
    const std::vector<size_t> single(moves, 1), uneven = {3, 1, 5, 2, 7, 1, 4, 1}, whole = {moves};
    const Layer before(*ink, true, false);
    for (const Brush& b : brushes) {
        SCOPED_TRACE(b.what);
        // A new preset per case keeps one case's settings out of the next. The tool is set last
        // because useBrush() selects Paint.
        const std::shared_ptr<BrushPreset> brush = useBrush(9.0f);
        b.set(*brush);
        tools().setCurrentTool(b.tool);
        const Layer one = stroke(whole);
        // For the eraser this means that existing ink was changed.
        EXPECT_GT(differingPixels(one, before), 300) << "the stroke paints";
        EXPECT_EQ(differingPixels(stroke(single), one), 0) << "a sample per move";
        EXPECT_EQ(differingPixels(stroke(uneven), one), 0) << "uneven batches";
    }
}

TEST_F(StrokeCaptureTest, CompletingPendingToolsFinishesAStrokeInProgress) {
    useBrush(6.0f);
    mouse(QEvent::MouseButtonPress, onView(20, 20), Qt::LeftButton);
    mouse(QEvent::MouseMove, onView(60, 20), Qt::LeftButton);
    EXPECT_TRUE(view->brushStrokeActive());
    // Halfway along the stroke the layer is still empty: paint reaches it only when the stroke is
    // completed.
    EXPECT_EQ(pixeltest::pixel(*ink, 40, 20)[3], 0);
    // Choosing another tool completes the pending stroke first.
    workspace->completeTools(true);
    EXPECT_FALSE(view->brushStrokeActive());
    ASSERT_EQ(workspace->undoQueue().size(), 1u);
    EXPECT_EQ(newestName(), "Paint Brush Stroke");
    EXPECT_GT(pixeltest::pixel(*ink, 40, 20)[3], 0);
    // The late release of the button must not record a second command.
    mouse(QEvent::MouseButtonRelease, onView(60, 20), Qt::NoButton);
    EXPECT_EQ(workspace->undoQueue().size(), 1u);
}

TEST_F(StrokeCaptureTest, PaintingTheQuickMaskShownAsAMaskTakesTheStrokeOutOfTheSelection) {
    useBrush(6.0f);
    app.preferences()->canvas()->setQuickMaskShowAsMask(true);
    settings()->setShowQuickMask(true);
    std::shared_ptr<Layer> mask = canvas->getQuickMaskLayer();
    if (!mask) {
        mask = std::make_shared<Layer>("Quick Mask");
        canvas->setQuickMaskLayer(mask);
    }
    // Starts with the whole canvas selected, so whatever the stroke removes shows as lower alpha.
    mask->fillColorLayer(0, 0, canvasWidth, canvasHeight, 255, 255, 255, 255);
    canvas->setSelectionMode(CanvasSelectionMode(0));
    const pixeltest::RGBA inkBefore = pixeltest::pixel(*ink, 40, 20);
    mouse(QEvent::MouseButtonPress, onView(20, 20), Qt::LeftButton);
    // The press alone has already switched the mode.
    EXPECT_EQ(canvas->selectionMode(), CanvasSelectionMode::QuickMask);
    for (int x = 25; x <= 60; x += 5) mouse(QEvent::MouseMove, onView(float(x), 20), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, onView(60, 20), Qt::NoButton);

    EXPECT_EQ(newestName(), "Paint Brush Stroke");
    EXPECT_EQ(canvas->selectionMode(), CanvasSelectionMode::QuickMask);
    // The stroke at the preset's opacity came out of the selection; the layer is untouched.
    EXPECT_LT(pixeltest::pixel(*mask, 40, 20)[3], 100);
    // On the path, an opacity of 0.7 leaves roughly 255 × 0.3 ≈ 77, hence the limit of 100 above.
    // This point lies 80 pixels below the stroke, far beyond the radius of 6, and must keep its
    // full value.
    EXPECT_EQ(pixeltest::pixel(*mask, 40, 100)[3], 255);
    EXPECT_EQ(pixeltest::pixel(*ink, 40, 20), inkBefore);
}

} // namespace
