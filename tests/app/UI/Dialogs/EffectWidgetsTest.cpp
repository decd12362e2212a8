// The effect parameter widgets: defaults, rows kept in step with one
// preview per change, the values the effect receives, the levels ordering
// rules and the levels histogram.
#include "EffectBrightnessContrast.h"
#include "EffectGaussianBlur.h"
#include "EffectHueSaturation.h"
#include "EffectLevels.h"
#include "EffectMotionBlur.h"
#include "EffectRadialBlur.h"
#include "Layer.h"
#include "PixelTestSupport.h"
#include "Tile.h"
#include "UI/Dialogs/QEffectDialog.h"
#include "UI/Dialogs/QEffectLevelsWidget.h"
#include "UI/Dialogs/QEffectWidget.h"
#include "Command.h"
#include "CanvasBaseSettings.h"
#include <QDoubleSpinBox>
#include <QSlider>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>

using namespace pixeltest;

namespace {

using Kind = EffectDialogKind;

// Drives the effect parameter widgets by the object names of their sliders and spin boxes and
// checks what follows. Values reach the effect unseen, so they are compared by result: the
// widget's effect and a reference effect built from known numbers each process the same striped
// layer, and the tile bytes must be equal. The preview counter shows whether one user change leads
// to exactly one request. The later tests check the pushing between levels, the counting and
// drawing of the histogram, and the canvas area a view shows.
std::vector<uint8_t> bytes(const Layer& layer) {
    std::vector<uint8_t> out;
    // Reads the four tiles with indexes 0 and 1 in a fixed order. A tile without pixels adds a
    // single 0xEE, so a result lacking a tile differs from one that has it, even if that tile is
    // blank.
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 2; ++tx)
            if (std::shared_ptr<Tile> t = layer.getTile(tx, ty); t && t->pixels)
                out.insert(out.end(), t->pixels, t->pixels + t->byteCount());
            else
                out.push_back(0xEE);
    return out;
}

// What an effect makes of a small striped layer: two effects that give the
// same bytes got the same values.
std::vector<uint8_t> applied(const std::shared_ptr<Effect>& effect) {
    auto source = std::make_shared<Layer>("Source");
    // Eight stripes, six pixels wide, starting at columns 20 to 104. Red climbs from 40 to 208
    // while green falls from 220 to 136, so the casts don't wrap. Differing colours, sharp edges
    // and an alpha below 255 give colour changes and blurs alike something to alter.
    for (int x = 0; x < 96; x += 12)
        paint(*source, x + 20, 20, 6, 70, {uint8_t(40 + 2 * x), uint8_t(220 - x), 90, 230});
    source->generateBoundingBox();
    auto result = std::make_shared<Layer>("Result");
    // The effects under comparison come without usable layers, the reference ones with null, so
    // both are set here before process() runs.
    effect->setLayers(source, result);
    effect->process();
    return bytes(*result);
}

using Values = std::vector<float>;
// Values are taken by position in the order of the effect's constructor, and the length isn't
// checked: a Gaussian blur reads one, levels read five. A row that is too short would read past
// the end of the vector.
std::shared_ptr<Effect> reference(Kind kind, const Values& v) {
    switch (kind) {
        case Kind::BrightnessContrast:
            return std::make_shared<EffectBrightnessContrast>(v[0], v[1], nullptr, nullptr, nullptr);
        case Kind::GaussianBlur: return std::make_shared<EffectGaussianBlur>(v[0], nullptr, nullptr, nullptr);
        case Kind::HueSaturation:
            return std::make_shared<EffectHueSaturation>(v[0], v[1], v[2], nullptr, nullptr, nullptr);
        case Kind::Levels:
            return std::make_shared<EffectLevels>(v[0], v[1], v[2], v[3], v[4], nullptr, nullptr, nullptr);
        case Kind::MotionBlur: return std::make_shared<EffectMotionBlur>(v[0], v[1], nullptr, nullptr, nullptr);
        case Kind::RadialBlur:
            return std::make_shared<EffectRadialBlur>(v[0], v[1], v[2], v[3], nullptr, nullptr, nullptr);
    }
    return nullptr;
}

// What a freshly made widget of one kind must show. The defaults are listed in the order
// reference() reads them.
struct Opened {
    Kind kind;
    const char* title;
    const char* formName;
    const char* commandName;
    Values defaults;
};

TEST(EffectWidgets, EachOpensAtItsDefaultsWithoutAPreview) {
    const Opened cases[] = {
        {Kind::BrightnessContrast,
         "Brightness and Contrast",
         "EffectBrightnessContrastWidget",
         "Effect: Brightness & Contrast",
         {0, 0}},
        {Kind::GaussianBlur, "Gaussian Blur", "EffectGaussianBlurWidget", "Effect: Gaussian Blur", {20}},
        {Kind::HueSaturation,
         "Hue and Saturation",
         "EffectHueSaturationWidget",
         "Effect: Hue & Saturation",
         {0, 100, 0}},
        {Kind::Levels, "Levels", "EffectLevelsWidget", "Effect: Levels", {0, 0.5f, 1, 0, 1}},
        {Kind::MotionBlur, "Motion Blur", "EffectMotionBlurWidget", "Effect: Motion Blur", {20, 0}},
        {Kind::RadialBlur, "Zoom/Radial Blur", "EffectRadialBlurWidget", "Effect: Radial Blur", {0, 0, 0, 0}},
    };
    for (const Opened& c : cases) {
        SCOPED_TRACE(c.title);
        // createWidget returns a bare pointer and no parent is given, so the test takes ownership.
        std::unique_ptr<QEffectWidget> w(QEffectDialog::createWidget(c.kind));
        ASSERT_TRUE(w);
        EXPECT_EQ(w->effectName().toStdString(), c.title);
        EXPECT_EQ(w->objectName().toStdString(), c.formName);
        EXPECT_TRUE(w->livePreview());
        // Filling in the defaults sets controls too, and those changes must not count as previews.
        EXPECT_EQ(w->previewRequests(), 0);
        // Equality is judged on pixels, so it shows that the values have the same effect on this
        // layer, not that the numbers are identical.
        EXPECT_EQ(applied(w->createEffect()), applied(reference(c.kind, c.defaults)));
        std::string name;
        w->createCommand("{panel}", {"{layer}"})->name(name);
        EXPECT_EQ(name, c.commandName);
        // Every slider shows its spin box's value.
        for (QDoubleSpinBox* box : w->findChildren<QDoubleSpinBox*>()) {
            // Controls of a row share a prefix: "radiusDoubleSpinBox" leads to
            // "radiusHorizontalSlider". Renaming one of them in the form would make the lookup
            // fail and the row go unchecked.
            const QString row = box->objectName().replace("DoubleSpinBox", "HorizontalSlider");
            QSlider* slider = w->findChild<QSlider*>(row);
            if (!slider) continue;
            const int hundredths = int(box->value() * 100);
            // Most sliders hold the box's value cut to a whole number. Levels run from 0 to 1 in
            // the box and in hundredths on the slider, so 0.5 stands at 50. The inverted highlight
            // sliders count from the other end, so their default of 1 stands at 0.
            const int expected = c.kind != Kind::Levels         ? int(box->value())
                                 : slider->invertedAppearance() ? 100 - hundredths
                                                                : hundredths;
            EXPECT_EQ(slider->value(), expected) << row.toStdString();
        }
    }
}

struct Change {
    Kind kind;
    const char* control;
    double input;
    const char* partner; // empty: the row has none (or the control itself, for its clamp)
    double partnerValue;
    Values values; // what the effect then receives; empty: too far-reaching to apply here
};

// One user change per case: the partner follows, exactly one preview is
// asked for, and the effect gets the spin boxes' values.
TEST(EffectWidgets, ARowKeepsItsControlsInStepWithOnePreviewPerChange) {
    // Sliders hold whole numbers and cut towards zero: 12.75 puts the radius slider at 12 and
    // -45.5 puts the rotation at -45, while the effect still gets the fraction. Limits show as
    // well: a contrast of 250 ends at 100, and a radius slider at 0 gives the box's 0.1. The
    // shadow at 0.29 expects 28, not 29, because 0.29 * 100 is slightly below 29 in floating
    // point.
    const Change cases[] = {
        {Kind::BrightnessContrast, "brightnessHorizontalSlider", -40, "brightnessDoubleSpinBox", -40, {-40, 0}},
        {Kind::BrightnessContrast, "contrastDoubleSpinBox", 55, "contrastHorizontalSlider", 55, {0, 55}},
        {Kind::BrightnessContrast, "contrastDoubleSpinBox", 250, "contrastHorizontalSlider", 100, {0, 100}},
        {Kind::GaussianBlur, "radiusDoubleSpinBox", 12.75, "radiusHorizontalSlider", 12, {12.75f}},
        {Kind::GaussianBlur, "radiusHorizontalSlider", 0, "radiusDoubleSpinBox", 0.1, {0.1f}},
        {Kind::GaussianBlur, "radiusHorizontalSlider", 150, "radiusDoubleSpinBox", 150, {150}},
        {Kind::HueSaturation, "hueDoubleSpinBox", 90, "hueHorizontalSlider", 90, {90, 100, 0}},
        {Kind::HueSaturation, "saturationHorizontalSlider", 150, "saturationDoubleSpinBox", 150, {0, 150, 0}},
        {Kind::HueSaturation, "lightnessDoubleSpinBox", -30.4, "lightnessHorizontalSlider", -30, {0, 100, -30}},
        {Kind::MotionBlur, "angleDoubleSpinBox", -12.5, "angleHorizontalSlider", -12, {20, -12.5f}},
        {Kind::MotionBlur, "radiusHorizontalSlider", 0, "radiusDoubleSpinBox", 0.1, {0.1f, 0}},
        {Kind::RadialBlur, "zoomHorizontalSlider", 80, "zoomDoubleSpinBox", 80, {80, 0, 0, 0}},
        {Kind::RadialBlur, "rotationDoubleSpinBox", -45.5, "rotationHorizontalSlider", -45, {0, -45.5f, 0, 0}},
        {Kind::RadialBlur, "offsetXDoubleSpinBox", 12, "", 0, {4, 0, 12, 0}},
        {Kind::RadialBlur, "offsetYDoubleSpinBox", -20000, "offsetYDoubleSpinBox", -9999, {}},
        {Kind::Levels, "inShadowDoubleSpinBox", 0.29, "inShadowHorizontalSlider", 28, {0.29f, 0.5f, 1, 0, 1}},
        {Kind::Levels, "outHighlightHorizontalSlider", 30, "outHighlightDoubleSpinBox", 0.7, {0, 0.5f, 1, 0, 0.7f}},
    };
    for (const Change& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " = " + std::to_string(c.input));
        std::unique_ptr<QEffectWidget> w(QEffectDialog::createWidget(c.kind));
        // The offsets only show with some zoom.
        if (std::string(c.control).rfind("offset", 0) == 0) {
            // Live preview is off while the zoom is prepared, so this extra change isn't counted
            // and the expected number stays at one. The zoom of 4 is the first value in the offset
            // row.
            w->setLivePreview(false);
            w->findChild<QDoubleSpinBox*>("zoomDoubleSpinBox")->setValue(4);
            w->setLivePreview(true);
        }
        // The type is found by trying: the lookup for a slider gives null when the name belongs to
        // a spin box. Slider input is cut to an int.
        if (auto* slider = w->findChild<QSlider*>(c.control))
            slider->setValue(int(c.input));
        else
            w->findChild<QDoubleSpinBox*>(c.control)->setValue(c.input);
        // The partner changes as well, and its own signal must not ask for a second preview.
        EXPECT_EQ(w->previewRequests(), 1);
        if (*c.partner) {
            if (auto* slider = w->findChild<QSlider*>(c.partner)) {
                EXPECT_EQ(slider->value(), int(c.partnerValue));
            } else {
                // Also serves the clamped offset, whose partner is the control itself: -20000 was
                // entered and -9999 must be shown.
                EXPECT_NEAR(w->findChild<QDoubleSpinBox*>(c.partner)->value(), c.partnerValue, 1e-9);
            }
        }
        if (!c.values.empty()) {
            EXPECT_EQ(applied(w->createEffect()), applied(reference(c.kind, c.values)));
        }
    }
}

TEST(EffectWidgets, WithLivePreviewOffRowsStillFollowButNothingIsPreviewed) {
    std::unique_ptr<QEffectWidget> w(QEffectDialog::createWidget(Kind::MotionBlur));
    w->setLivePreview(false);
    w->findChild<QSlider*>("angleHorizontalSlider")->setValue(45);
    EXPECT_DOUBLE_EQ(w->findChild<QDoubleSpinBox*>("angleDoubleSpinBox")->value(), 45.0);
    // A direct call has to refuse as well, so the switch holds for callers other than the
    // controls.
    EXPECT_FALSE(w->updatePreview());
    EXPECT_EQ(w->previewRequests(), 0);
}

// The five levels as (box value, slider position), in the order input
// shadow, midtone, highlight, output shadow, highlight.
struct Levels {
    double box[5];
    // Highlight positions count down from the right: a box value of 0.3 belongs to position 70,
    // and 1 to position 0.
    int slider[5];
};

Levels levelsOf(QEffectWidget& w) {
    // This order is the order of both arrays in Levels and of the expected values in the cases, so
    // the three must change together.
    static const char* rows[] = {"inShadow", "inMidtone", "inHighlight", "outShadow", "outHighlight"};
    Levels l{};
    for (int i = 0; i < 5; ++i) {
        l.box[i] = w.findChild<QDoubleSpinBox*>(QString(rows[i]) + "DoubleSpinBox")->value();
        l.slider[i] = w.findChild<QSlider*>(QString(rows[i]) + "HorizontalSlider")->value();
    }
    return l;
}

// The value changed last stays where it was put, and neighbours it has passed move to it. With the
// shadow at 0.3, moving the midtone to 0.1 pulls the shadow down to 0.1. Input and output levels
// are separate groups, so pushing in one leaves the other alone.
TEST(EffectLevelsWidget, ValuesPassingANeighbourPushItAlongAndNothingElse) {
    struct Step {
        const char* control;
        double input;
    };
    struct Case {
        const char* what;
        // Applied in order: where there are two, the first places the neighbour that the second
        // runs into.
        std::vector<Step> steps;
        Levels expected;
    };
    const Case cases[] = {
        {"shadow slider to 60 pushes the midtone",
         {{"inShadowHorizontalSlider", 60}},
         {{0.6, 0.6, 1, 0, 1}, {60, 60, 0, 0, 0}}},
        {"highlight box to 0.3 pushes the midtone down",
         {{"inHighlightDoubleSpinBox", 0.3}},
         {{0, 0.3, 0.3, 0, 1}, {0, 30, 70, 0, 0}}},
        {"highlight box below the shadow pushes both",
         {{"inShadowDoubleSpinBox", 0.4}, {"inHighlightDoubleSpinBox", 0.2}},
         {{0.2, 0.2, 0.2, 0, 1}, {20, 20, 80, 0, 0}}},
        {"output shadow past the output highlight",
         {{"outHighlightDoubleSpinBox", 0.6}, {"outShadowDoubleSpinBox", 0.8}},
         {{0, 0.5, 1, 0.8, 0.8}, {0, 50, 0, 80, 20}}},
        {"highlight slider fully left", {{"inHighlightHorizontalSlider", 100}}, {{0, 0, 0, 0, 1}, {0, 0, 100, 0, 0}}},
        {"midtone slider below the shadow",
         {{"inShadowDoubleSpinBox", 0.3}, {"inMidtoneHorizontalSlider", 10}},
         {{0.1, 0.1, 1, 0, 1}, {10, 10, 0, 0, 0}}},
        {"midtone box above the highlight",
         {{"inHighlightDoubleSpinBox", 0.4}, {"inMidtoneDoubleSpinBox", 0.45}},
         {{0, 0.45, 0.45, 0, 1}, {0, 45, 55, 0, 0}}},
        {"output highlight slider below the output shadow",
         {{"outShadowHorizontalSlider", 50}, {"outHighlightHorizontalSlider", 70}},
         {{0, 0.5, 1, 0.3, 0.3}, {0, 50, 0, 30, 70}}},
        {"in-shadow slider past the highlight",
         {{"inHighlightDoubleSpinBox", 0.5}, {"inShadowHorizontalSlider", 80}},
         {{0.8, 0.8, 0.8, 0, 1}, {80, 80, 20, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new widget for each case, so the steps start from the defaults 0, 0.5, 1, 0 and 1.
        QEffectLevelsWidget w(nullptr);
        for (const Step& s : c.steps) {
            if (auto* slider = w.findChild<QSlider*>(s.control))
                slider->setValue(int(s.input));
            else
                w.findChild<QDoubleSpinBox*>(s.control)->setValue(s.input);
        }
        // Even a change that pushes two neighbours, such as the highlight going below the shadow,
        // counts once.
        EXPECT_EQ(w.previewRequests(), int(c.steps.size())) << "one preview per change";
        const Levels got = levelsOf(w);
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(got.box[i], c.expected.box[i], 1e-9) << "box " << i;
            EXPECT_EQ(got.slider[i], c.expected.slider[i]) << "slider " << i;
        }
    }
}

TEST(EffectLevelsWidget, HistogramColumnsFollowPremultipliedLuminance) {
    struct Case {
        const char* what;
        RGBA colour;
        int column; // -1: nothing counted
    };
    // The columns agree with the Rec. 709 luminance weights: 0.2126 * 255 is 54.2 for red, 0.7152
    // * 255 is 182.4 for green and 0.0722 * 255 is 18.4 for blue, each cut to a whole number.
    // White at alpha 128 lands in 128 since its colour is scaled by alpha first. Opaque white is
    // expected in 254, the last column the picture has.
    const Case cases[] = {
        {"opaque white", {255, 255, 255, 255}, 254},
        {"opaque black", {0, 0, 0, 255}, 0},
        {"pure red", {255, 0, 0, 255}, 54},
        {"pure green", {0, 255, 0, 255}, 182},
        {"pure blue", {0, 0, 255, 255}, 18},
        {"white at alpha 128", {255, 255, 255, 128}, 128},
        {"fully transparent", {255, 255, 255, 0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Layer layer("One colour");
        paint(layer, 0, 0, 128, 128, c.colour);
        LevelsHistogram counts{};
        addToLevelsHistogram(layer, counts);
        // All 256 bins are checked, so the 16384 pixels must be in the one expected and none may
        // stray. A column of -1 matches no bin, which asks for zero everywhere.
        for (int i = 0; i < 256; ++i) EXPECT_EQ(counts[size_t(i)], i == c.column ? 128u * 128u : 0u) << "bin " << i;
        const QImage picture = levelsHistogramImage(counts);
        ASSERT_EQ(picture.size(), QSize(255, 100));
        for (int x = 0; x < 255; ++x) {
            const bool bar = x == c.column;
            // The only filled bin is also the largest, so its bar must reach from the top row to
            // the bottom one.
            EXPECT_EQ(picture.pixelColor(x, 0), bar ? QColor(0, 0, 0) : QColor(255, 255, 255)) << "column " << x;
            EXPECT_EQ(picture.pixelColor(x, 99), bar ? QColor(0, 0, 0) : QColor(255, 255, 255)) << "column " << x;
        }
    }
}

TEST(EffectLevelsWidget, HistogramBarsAreScaledToTheLargestCount) {
    LevelsHistogram counts{};
    // The largest count fills the 100 rows and the rest are scaled and cut: 500 gives 50, 10 gives
    // 1, and 9 would give 0.9 and so draws nothing.
    counts[3] = 1000;
    counts[200] = 10;
    counts[201] = 9;
    // Counts past 32 bits in the product with 100 keep their height.
    counts[100] = 500;
    counts[255] = 1; // no column of its own
    QImage picture = levelsHistogramImage(counts);
    // The picture is captured by reference, so after the reassignment below the same helper
    // measures the new one.
    auto height = [&](int column) {
        int h = 0;
        for (int y = 0; y < 100; ++y) h += picture.pixelColor(column, y) == QColor(0, 0, 0) ? 1 : 0;
        return h;
    };
    EXPECT_EQ(height(3), 100);
    EXPECT_EQ(height(100), 50);
    EXPECT_EQ(height(200), 1);
    EXPECT_EQ(height(201), 0);
    // The count in bin 255 must not spill into the last column.
    EXPECT_EQ(height(254), 0);

    LevelsHistogram huge{};
    // Multiplied by 100 this is about 1.1e14, which needs 64-bit arithmetic; half the count must
    // still give half the height.
    huge[10] = uint64_t(1) << 40;
    huge[11] = uint64_t(1) << 39;
    picture = levelsHistogramImage(huge);
    EXPECT_EQ(height(10), 100);
    EXPECT_EQ(height(11), 50);

    // Nothing counted: all white.
    const QImage empty = levelsHistogramImage(LevelsHistogram{});
    for (int x = 0; x < 255; x += 17) EXPECT_EQ(empty.pixelColor(x, 99), QColor(255, 255, 255));
}

TEST(EffectLevelsWidget, GroupsTextAndEmptyTilesAddNothing) {
    // One set of counts is shared by all three layers, so a contribution from any of them would
    // show at the end.
    LevelsHistogram counts{};
    Layer text("Text", LayerType::Text);
    // The text layer has white pixels, so it must be left out because of its type and not for lack
    // of content.
    paint(text, 0, 0, 8, 8, {255, 255, 255, 255});
    addToLevelsHistogram(text, counts);
    Layer group("Group", LayerType::Group);
    addToLevelsHistogram(group, counts);
    Layer flagged("Flagged empty");
    paint(flagged, 0, 0, 8, 8, {255, 255, 255, 255});
    // The pixels stay white and only the flag changes, which shows that the flag decides and the
    // tile's contents aren't looked at.
    for (auto& [key, tile] : flagged.tiles()) tile->empty = true;
    addToLevelsHistogram(flagged, counts);
    for (uint64_t n : counts) EXPECT_EQ(n, 0u);
}

TEST(EffectPreviewArea, TheVisibleAreaBoundsTheViewsFourCorners) {
    struct Case {
        const char* what;
        float zoom;
        float rotate;
        // The canvas centre is (200, 150). At 1:1 the view reaches 100 to each side and 50 up and
        // down, giving 100 to 300 by 100 to 200. Zoom 2 halves both reaches. A quarter turn swaps
        // them, giving 150 to 250 by 50 to 250.
        G3D::Rect2D expected;
    };
    // A 200 x 100 view over a 400 x 300 canvas, centred.
    const Case cases[] = {
        {"1:1", 1.0f, 0.0f, G3D::Rect2D::xyxy(100, 100, 300, 200)},
        {"zoomed in 2x", 2.0f, 0.0f, G3D::Rect2D::xyxy(150, 125, 250, 175)},
        {"quarter turn", 1.0f, float(M_PI / 2), G3D::Rect2D::xyxy(150, 50, 250, 250)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CanvasBaseSettings view;
        view.setWidth(200);
        view.setHeight(100);
        view.setViewSizeX(200);
        view.setViewSizeY(100);
        view.setFitView(false);
        view.setZoom(c.zoom, true);
        view.rotate() = c.rotate;
        const G3D::Rect2D area = visibleCanvasArea(view, 400, 300);
        // A tolerance is needed because a quarter turn in float doesn't give an exact sine and
        // cosine.
        EXPECT_NEAR(area.x0(), c.expected.x0(), 0.01);
        EXPECT_NEAR(area.y0(), c.expected.y0(), 0.01);
        EXPECT_NEAR(area.x1(), c.expected.x1(), 0.01);
        EXPECT_NEAR(area.y1(), c.expected.y1(), 0.01);
    }
}

} // namespace
