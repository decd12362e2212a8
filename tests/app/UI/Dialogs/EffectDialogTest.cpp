// The effect dialog under Xvfb with Mesa: the live preview of the Gaussian
// blur on a painted layer read back from the canvas view, OK with undo,
// Cancel leaving the layer bit-identical, the live-preview box, the text
// layer warning, and previews restarted faster than they finish.
#include "LayerBytes.h"
#include "CanvasToolViewFixture.h"
#include "EffectGaussianBlur.h"
#include "Tile.h"
#include "TileUtils.h"
#include "UI/Dialogs/QEffectDialog.h"
#include "UI/Dialogs/QEffectGaussianBlurWidget.h"
#include "UI/Dialogs/QEffectLevelsWidget.h"
#include "UI/Dialogs/QEffectPreviewThread.h"
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <map>

using namespace pixeltest;

namespace {
using quilltest::tileBytes;

// Wider than the view at zoom 1, so the outer tile columns are off-screen.
constexpr int CW = 512, CH = 128;
constexpr int VW = 200, VH = 140;

// A one-layer panel, black and white stripes across the whole canvas,
// shown 1:1 in a canvas view of its own window.
struct EffectDialogTest : canvastooltest::CanvasToolView<CW, CH, VW, VH> {
    void paintLayers() override {
        layer = canvas->getLayer(0);
        layer->clearLayer();
        for (int x = 0; x < CW; x += 16) {
            paint(*layer, x, 0, 8, CH, {255, 255, 255, 255});
            paint(*layer, x + 8, 0, 8, CH, {0, 0, 0, 255});
        }
        layer->generateBoundingBox();
        canvas->setCurrentLayer(layer, true);
        original = tileBytes(*layer);
    }

    // Waits for the running preview to finish and its tiles to be drawn.
    static void settle(QEffectWidget* widget) {
        for (int i = 0; i < 12000 && widget->previewThread() && !widget->previewThread()->isFinished(); ++i)
            QTest::qWait(5);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    // The view's pixel at canvas point (x, y), as the X server shows it.
    QColor screenAt(int x, int y) { return screenshot().pixelColor(canvasRect().topLeft() + QPoint(x, y)); }

    // The canvas x of a stripe edge in the middle of the view, and the
    // columns on its two sides.
    int edgeX() {
        const G3D::Rect2D r = CanvasGL::canvasViewportBounds(*settings(), CW, CH);
        return ((int(-r.x0()) + VW / 2) / 16) * 16 + 8;
    }

    std::shared_ptr<Layer> layer;
    std::map<int, std::vector<uint8_t>> original;
};

bool grey(const QColor& c) { return c.red() > 20 && c.red() < 235; }

TEST_F(EffectDialogTest, TheBlurPreviewsOnTheCanvasAndOkAppliesItOnceUndoably) {
    const int x = edgeX();
    // A sharp edge before: white on its left, black on its right.
    ASSERT_EQ(screenAt(x - 1, 60), QColor(255, 255, 255)) << "edge at " << x;
    ASSERT_EQ(screenAt(x, 60), QColor(0, 0, 0));

    auto* widget = new QEffectGaussianBlurWidget(nullptr);
    QEffectDialog dialog(widget, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Quillmere: Gaussian Blur");
    dialog.move(600, 400);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 60000));
    settle(widget);
    EXPECT_EQ(widget->previewRequests(), 1) << "the first preview comes with the dialog";

    // One key on the slider: radius 20 -> 10 and one more preview.
    QSlider* slider = widget->ui().radiusHorizontalSlider;
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_PageDown);
    EXPECT_EQ(slider->value(), 10);
    EXPECT_DOUBLE_EQ(widget->ui().radiusDoubleSpinBox->value(), 10.0);
    EXPECT_EQ(widget->previewRequests(), 2);
    settle(widget);

    // The canvas shows the blur; the layer itself is untouched.
    const QColor shown = screenAt(x - 1, 60);
    EXPECT_TRUE(grey(shown)) << shown.name().toStdString();
    EXPECT_EQ(tileBytes(*layer), original);
    // Only the tile columns in view were computed: the first stays sharp in
    // the working copy.
    std::shared_ptr<Layer> copy = app.project()->getTempReplaceLayer(panel->uuid(), layer->uuid(), false);
    ASSERT_TRUE(copy);
    EXPECT_EQ(pixel(*copy, 7, 60), (RGBA{255, 255, 255, 255}));
    EXPECT_EQ(pixel(*copy, 8, 60), (RGBA{0, 0, 0, 255}));

    const size_t undoBefore = workspace->undoQueue().size();
    QTest::mouseClick(dialog.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(workspace->undoQueue().size(), undoBefore + 1);
    std::string name;
    workspace->undoQueue().back()->name(name);
    EXPECT_EQ(name, "Effect: Gaussian Blur");
    EXPECT_TRUE(app.project()->getTempReplaceLayers(panel->uuid()).empty());

    // The whole layer is blurred now, the off-screen columns too, exactly as
    // the effect makes it with the radius shown.
    auto expected = std::make_shared<Layer>("Expected");
    auto source = std::make_shared<Layer>("Source");
    for (int sx = 0; sx < CW; sx += 16) {
        paint(*source, sx, 0, 8, CH, {255, 255, 255, 255});
        paint(*source, sx + 8, 0, 8, CH, {0, 0, 0, 255});
    }
    source->generateBoundingBox();
    EffectGaussianBlur(10.0f, source, expected, nullptr).process();
    EXPECT_EQ(pixel(*layer, 7, 60), pixel(*expected, 7, 60));
    EXPECT_EQ(pixel(*layer, x - 1, 60), pixel(*expected, x - 1, 60));
    EXPECT_TRUE(grey(screenAt(x - 1, 60)));

    workspace->undoCommand();
    EXPECT_EQ(tileBytes(*layer), original);
    EXPECT_EQ(screenAt(x - 1, 60), QColor(255, 255, 255));
}

TEST_F(EffectDialogTest, CancelLeavesTheLayerBitIdenticalAndTheCanvasAsItWas) {
    const int x = edgeX();
    const size_t undoBefore = workspace->undoQueue().size();
    auto* widget = new QEffectGaussianBlurWidget(nullptr);
    {
        QEffectDialog dialog(widget, nullptr);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 60000));
        settle(widget);
        EXPECT_TRUE(grey(screenAt(x - 1, 60)));
        QTest::mouseClick(dialog.buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(screenAt(x - 1, 60), QColor(255, 255, 255));
    }
    EXPECT_EQ(tileBytes(*layer), original);
    EXPECT_EQ(workspace->undoQueue().size(), undoBefore);
    EXPECT_TRUE(app.project()->getTempReplaceLayers(panel->uuid()).empty());
}

TEST_F(EffectDialogTest, UntickingLivePreviewShowsTheLayerAgainAndChangesPreviewNothing) {
    const int x = edgeX();
    auto* widget = new QEffectGaussianBlurWidget(nullptr);
    QEffectDialog dialog(widget, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 60000));
    settle(widget);
    ASSERT_TRUE(grey(screenAt(x - 1, 60)));

    QTest::mouseClick(dialog.livePreviewCheckBox, Qt::LeftButton);
    EXPECT_FALSE(widget->livePreview());
    EXPECT_EQ(screenAt(x - 1, 60), QColor(255, 255, 255));
    widget->ui().radiusHorizontalSlider->setValue(40);
    EXPECT_DOUBLE_EQ(widget->ui().radiusDoubleSpinBox->value(), 40.0) << "the row stays in step";
    EXPECT_EQ(widget->previewRequests(), 1);

    // Ticking it again starts nothing until the next change.
    QTest::mouseClick(dialog.livePreviewCheckBox, Qt::LeftButton);
    settle(widget);
    EXPECT_EQ(screenAt(x - 1, 60), QColor(255, 255, 255));
    widget->ui().radiusDoubleSpinBox->setValue(5);
    EXPECT_EQ(widget->previewRequests(), 2);
    settle(widget);
    EXPECT_TRUE(grey(screenAt(x - 1, 60)));
    dialog.reject();
}

TEST_F(EffectDialogTest, SliderDraggedFasterThanPreviewsFinishLeavesTheLastValuesPreview) {
    auto* widget = new QEffectGaussianBlurWidget(nullptr);
    QEffectDialog dialog(widget, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 60000));
    for (int radius = 30; radius <= 60; radius += 2) {
        widget->ui().radiusHorizontalSlider->setValue(radius);
        QCoreApplication::processEvents();
    }
    settle(widget);
    EXPECT_EQ(tileBytes(*layer), original);
    // The working copy's visible tiles hold the blur of the last radius.
    auto expected = std::make_shared<Layer>("Expected");
    EffectGaussianBlur(60.0f, layer, expected, nullptr).process();
    std::shared_ptr<Layer> copy = app.project()->getTempReplaceLayer(panel->uuid(), layer->uuid(), false);
    ASSERT_TRUE(copy);
    const int x = edgeX();
    for (int px : {x - 30, x - 1, x, x + 30}) EXPECT_EQ(pixel(*copy, px, 60), pixel(*expected, px, 60)) << px;
    dialog.reject();
    EXPECT_EQ(tileBytes(*layer), original);
}

TEST_F(EffectDialogTest, ASelectedTextLayerIsWarnedAboutOnce) {
    for (int i = 0; i < 2; ++i) {
        auto text = std::make_shared<Layer>("Text " + std::to_string(i), LayerType::Text);
        canvas->addLayer(text, layer->uuid(), false, false);
        canvas->currentSelectedtLayerUuids()[text->uuid()] = true;
    }
    auto* widget = new QEffectGaussianBlurWidget(nullptr);
    QEffectDialog dialog(widget, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 60000));
    settle(widget);
    ASSERT_EQ(workspaceBoxes->shown.size(), 1u);
    EXPECT_EQ(workspaceBoxes->shown[0].title.toStdString(), "Effect Warning:");
    EXPECT_EQ(workspaceBoxes->shown[0].text.toStdString(),
              "The selected 'Text Layers' will be skiped, 'Rasterise Layer' to Apply Effect.");
    dialog.reject();
}

TEST_F(EffectDialogTest, TheLevelsHistogramCountsTheSelectedLayersThatTheEffectChanges) {
    auto bars = [](QEffectLevelsWidget& w) {
        const QImage picture = w.ui().histogramLabel->pixmap().toImage();
        std::vector<int> columns;
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, 99) == QColor(0, 0, 0)) columns.push_back(x);
        return columns;
    };
    {
        // Half the pixels white, half black: two full bars.
        QEffectLevelsWidget w(nullptr);
        EXPECT_EQ(bars(w), (std::vector<int>{0, 254}));
    }
    layer->setVisible(false);
    app.project()->clearAllTempReplaceLayers();
    QEffectLevelsWidget hidden(nullptr);
    EXPECT_TRUE(bars(hidden).empty());
}

} // namespace
