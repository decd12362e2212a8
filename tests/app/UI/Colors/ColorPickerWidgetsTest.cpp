// The three colour pickers drawn for real: their pictures compared against
// the colours expected at known places, presses and drags turned into HSV,
// and what each reports.
#include "ColorTestSupport.h"
#include "DrawSkiaColorDiscPicker.h"
#include "UI/Colors/QColorCubePickerWidget.h"
#include "UI/Colors/QColorDiscPickerWidget.h"
#include "UI/Colors/QColorWheelPickerWidget.h"
#include <QSignalSpy>
#include <QTest>
#include <cmath>

Q_DECLARE_METATYPE(G3D::Vector3)

namespace {

// Channels within `tolerance` of the expected colour.
::testing::AssertionResult near(const QImage& image, QPoint at, const QColor& expected, int tolerance = 10) {
    const QColor got = image.pixelColor(at);
    if (std::abs(got.red() - expected.red()) <= tolerance && std::abs(got.green() - expected.green()) <= tolerance &&
        std::abs(got.blue() - expected.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at " << at.x() << "," << at.y() << " got " << got.red() << ","
                                         << got.green() << "," << got.blue() << " expected " << expected.red() << ","
                                         << expected.green() << "," << expected.blue();
}

QImage shot(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

G3D::Vector3 hsvOf(const QSignalSpy& spy, int i) { return spy.at(i).at(0).value<G3D::Vector3>(); }

void press(QWidget* w, QPoint at) { QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, at); }
void move(QWidget* w, QPoint at) {
    QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}
void release(QWidget* w, QPoint at) { QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at); }

} // namespace

class ColorPickers : public ColorTest {
protected:
    ColorPickers() { qRegisterMetaType<G3D::Vector3>("G3D::Vector3"); }
};

TEST_F(ColorPickers, BoxSliderDrawsTheSquareAndStrip) {
    QColorCubePickerWidget picker(nullptr);
    picker.resize(170, 100);
    showAndWait(&picker);
    const QImage image = shot(&picker);
    // Square (5, 5, 125, 90) for hue 0: white at the top left, black at the
    // bottom, red on the right half way up.
    EXPECT_TRUE(near(image, {7, 7}, QColor(255, 255, 255)));
    EXPECT_TRUE(near(image, {30, 93}, QColor(0, 0, 0), 12));
    EXPECT_TRUE(near(image, {120, 50}, QColor(127, 0, 0), 14));
    // Strip (145, 5, 20, 90), hue growing upward: 36 degrees a tenth up
    // (clear of the hue marker at the bottom), green a third up, blue two
    // thirds up.
    EXPECT_TRUE(near(image, {155, 86}, QColor::fromHsv(36, 255, 255), 20));
    EXPECT_TRUE(near(image, {155, 65}, QColor(0, 255, 0), 20));
    EXPECT_TRUE(near(image, {155, 35}, QColor(0, 0, 255), 20));
}

TEST_F(ColorPickers, BoxSliderPicksHueAndSaturationValue) {
    QColorCubePickerWidget picker(nullptr);
    picker.resize(170, 100);
    showAndWait(&picker);
    QSignalSpy spy(&picker, &QColorCubePickerWidget::colorHSVChange);

    press(&picker, {155, 50}); // half way up the strip: 180 degrees
    EXPECT_FLOAT_EQ(picker.colorHSV().x, 180.0f / 360.0f);
    move(&picker, {155, 500}); // dragged below the strip: clamped to 0
    EXPECT_FLOAT_EQ(picker.colorHSV().x, 0.0f);
    release(&picker, {155, 500});
    // The square's colours now show hue 0 again: red on the right.
    EXPECT_TRUE(near(shot(&picker), {120, 50}, QColor(127, 0, 0), 14));

    spy.clear();
    press(&picker, {5 + 25, 5 + 45}); // a fifth across, half way down
    EXPECT_NEAR(picker.colorHSV().y, 0.2f, 1e-6);
    EXPECT_NEAR(picker.colorHSV().z, 0.5f, 1e-6);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(hsvOf(spy, 0), picker.colorHSV());
    move(&picker, {-40, -40}); // clamped to the corner
    EXPECT_FLOAT_EQ(picker.colorHSV().y, 0.0f);
    EXPECT_FLOAT_EQ(picker.colorHSV().z, 1.0f);
    release(&picker, {-40, -40});

    // The strip's top row maps to 360 degrees, which no hue takes.
    const G3D::Vector3 before = picker.colorHSV();
    spy.clear();
    press(&picker, {155, 5});
    EXPECT_EQ(picker.colorHSV(), before);
    EXPECT_EQ(spy.count(), 0);
    release(&picker, {155, 5});

    // A press outside both regions, and moves until the release, change nothing.
    press(&picker, {137, 50});
    move(&picker, {155, 50});
    move(&picker, {30, 30});
    release(&picker, {30, 30});
    EXPECT_EQ(picker.colorHSV(), before);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(ColorPickers, ClassicWheelDrawsRingAndSquare) {
    QColorWheelPickerWidget picker(nullptr);
    picker.resize(175, 175);
    showAndWait(&picker);
    // Hue 180 puts the hue marker on the left; sample elsewhere.
    picker.setColorHSV(G3D::Vector3(0.5f, 1, 1));
    const QImage image = shot(&picker);
    const int k = 87;
    EXPECT_TRUE(near(image, {k + 72, k}, QColor(255, 0, 0), 20));   // 0 degrees, right
    EXPECT_TRUE(near(image, {k, k - 72}, QColor(128, 255, 0), 30)); // 90 degrees, top
    EXPECT_TRUE(near(image, {k, k + 72}, QColor(128, 0, 255), 30)); // 270 degrees, bottom
    // The inscribed square for hue 180, from (42, 42), 89 wide: white at the
    // top left, black at the bottom left.
    EXPECT_TRUE(near(image, {44, 44}, QColor(255, 255, 255), 12));
    EXPECT_TRUE(near(image, {44, 129}, QColor(0, 0, 0), 12));
}

TEST_F(ColorPickers, ClassicWheelPicksHueOnTheRingAndSaturationValueInTheSquare) {
    QColorWheelPickerWidget picker(nullptr);
    picker.resize(175, 175);
    showAndWait(&picker);
    QSignalSpy spy(&picker, &QColorWheelPickerWidget::colorHSVChange);
    const int k = 87;
    struct Case {
        QPoint at;
        int degrees;
    } ring[] = {{{k + 72, k}, 359}, {{k + 72, k - 1}, 0}, {{k, k - 72}, 90}, {{k - 72, k}, 179}, {{k, k + 72}, 270}};
    for (const Case& c : ring) {
        press(&picker, c.at);
        EXPECT_FLOAT_EQ(picker.colorHSV().x, float(c.degrees) / 360.0f) << c.at.x() << "," << c.at.y();
        release(&picker, c.at);
    }
    EXPECT_EQ(spy.count(), 5);
    // A hue drag keeps following the pointer outside the ring.
    press(&picker, {k + 72, k - 1});
    move(&picker, {k, 400});
    EXPECT_FLOAT_EQ(picker.colorHSV().x, 270.0f / 360.0f);
    release(&picker, {k, 400});

    // The square: left = int(87.5 - 63 / sqrt 2) = 42, side 2 x 63 / sqrt 2.
    const float side = 2.0f * 63.0f / std::sqrt(2.0f);
    press(&picker, {42 + int(side / 2), 42});
    EXPECT_NEAR(picker.colorHSV().y, float(int(side / 2)) / side, 1e-5);
    EXPECT_NEAR(picker.colorHSV().z, 1.0f, 1e-5);
    move(&picker, {500, 500});
    EXPECT_FLOAT_EQ(picker.colorHSV().y, 1.0f);
    EXPECT_FLOAT_EQ(picker.colorHSV().z, 0.0f);
    release(&picker, {500, 500});

    // The middle of the ring's hole outside the square is neither.
    const G3D::Vector3 before = picker.colorHSV();
    press(&picker, {k + 50, k + 50});
    move(&picker, {k, k});
    release(&picker, {k, k});
    EXPECT_EQ(picker.colorHSV(), before);
}

TEST_F(ColorPickers, SetColorHSVEmitsForEachChangeThenThePassedVector) {
    QColorWheelPickerWidget wheel(nullptr);
    QColorCubePickerWidget cube(nullptr);
    wheel.resize(175, 175);
    cube.resize(170, 100);
    showAndWait(&wheel);
    showAndWait(&cube);
    const G3D::Vector3 wanted(0.5f, 0.3f, 0.7f);
    for (QWidget* w : {static_cast<QWidget*>(&wheel), static_cast<QWidget*>(&cube)}) {
        QSignalSpy spy(w, SIGNAL(colorHSVChange(G3D::Vector3)));
        if (w == &wheel)
            wheel.setColorHSV(wanted);
        else
            cube.setColorHSV(wanted);
        ASSERT_EQ(spy.count(), 3);
        EXPECT_EQ(hsvOf(spy, 0), G3D::Vector3(0.5f, 1, 1)); // after the hue
        EXPECT_EQ(hsvOf(spy, 1), wanted);                   // after saturation and value
        EXPECT_EQ(hsvOf(spy, 2), wanted);                   // the vector passed in
        spy.clear();
        if (w == &wheel)
            wheel.setColorHSV(wanted);
        else
            cube.setColorHSV(wanted);
        EXPECT_EQ(spy.count(), 0);
    }
    // Hues are kept in whole degrees.
    QSignalSpy spy(&wheel, &QColorWheelPickerWidget::colorHSVChange);
    wheel.setColorHSV(G3D::Vector3(0.1234f, 0.3f, 0.7f));
    EXPECT_FLOAT_EQ(wheel.colorHSV().x, 44.0f / 360.0f);
    wheel.hueChanged(360);
    wheel.hueChanged(-1);
    EXPECT_FLOAT_EQ(wheel.colorHSV().x, 44.0f / 360.0f);
}

TEST_F(ColorPickers, HiddenPickerStoresHueWithoutReporting) {
    QColorCubePickerWidget picker(nullptr);
    picker.resize(170, 100);
    QSignalSpy spy(&picker, &QColorCubePickerWidget::colorHSVChange);
    picker.hueChanged(90);
    EXPECT_FLOAT_EQ(picker.colorHSV().x, 0.25f);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(ColorPickers, DiscPickerDrawsRingAndDisc) {
    QColorDiscPickerWidget picker(nullptr);
    picker.resize(180, 180);
    // Markers on the left of the ring and at the bottom right of the disc.
    picker.setColorHSV(G3D::Vector3(0.5f, 0.9f, 0.2f));
    showAndWait(&picker);
    QTest::qWait(20);
    const QImage image = shot(&picker);
    const DrawSkiaColorDiscPicker::Geometry g = DrawSkiaColorDiscPicker::geometry(180, 180);
    EXPECT_TRUE(near(image, DrawSkiaColorDiscPicker::ringPoint(g, 0).toPoint(), QColor(255, 0, 0), 25));
    EXPECT_TRUE(near(image, DrawSkiaColorDiscPicker::ringPoint(g, 0.25f).toPoint(), QColor(128, 255, 0), 30));
    EXPECT_TRUE(near(image, DrawSkiaColorDiscPicker::ringPoint(g, 2.0f / 3).toPoint(), QColor(0, 0, 255), 25));
    struct Case {
        float s, v;
    } disc[] = {{0.2f, 0.9f}, {0.5f, 0.5f}, {0.8f, 0.8f}, {0.1f, 0.3f}};
    for (const Case& c : disc)
        EXPECT_TRUE(near(image, DrawSkiaColorDiscPicker::discPoint(g, c.s, c.v).toPoint(),
                         QColor::fromHsvF(0.5f, c.s, c.v), 14))
            << c.s << "/" << c.v;
    // Outside the ring: the picker's grey.
    EXPECT_TRUE(near(image, {1, 1}, QColor(52, 52, 52), 2));
    EXPECT_EQ(picker.shownImage().width(), 180);
}

TEST_F(ColorPickers, DiscPickerPicksAndDrags) {
    QColorDiscPickerWidget picker(nullptr);
    picker.resize(180, 180);
    showAndWait(&picker);
    QSignalSpy spy(&picker, &QColorDiscPickerWidget::colorHSVChange);
    const DrawSkiaColorDiscPicker::Geometry g = DrawSkiaColorDiscPicker::geometry(180, 180);

    const QPoint onRing = DrawSkiaColorDiscPicker::ringPoint(g, 0.25f).toPoint();
    press(&picker, onRing);
    EXPECT_NEAR(picker.colorHSV().x, 0.25f, 0.01f);
    // A hue drag that leaves the widget keeps taking the hue.
    move(&picker, {90, 500});
    EXPECT_NEAR(picker.colorHSV().x, 0.75f, 0.01f);
    release(&picker, {90, 500});
    EXPECT_EQ(spy.count(), 2);

    press(&picker, DrawSkiaColorDiscPicker::discPoint(g, 0.2f, 0.9f).toPoint());
    EXPECT_NEAR(picker.colorHSV().y, 0.2f, 0.03f);
    EXPECT_NEAR(picker.colorHSV().z, 0.9f, 0.03f);
    release(&picker, {0, 0});

    // A press outside ring and disc, and the moves after it, change nothing.
    const G3D::Vector3 before = picker.colorHSV();
    spy.clear();
    press(&picker, {1, 1});
    move(&picker, {90, 90});
    release(&picker, {90, 90});
    EXPECT_EQ(picker.colorHSV(), before);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(ColorPickers, DiscPickerSetColorAndSlots) {
    QColorDiscPickerWidget picker(nullptr);
    QSignalSpy spy(&picker, &QColorDiscPickerWidget::colorHSVChange);
    picker.setColorHSV(G3D::Vector3(0, 0.5f, 0)); // only saturation differs
    EXPECT_EQ(spy.count(), 1);
    picker.setColorHSV(G3D::Vector3(0.3f, 0.1f, 0.2f)); // all three
    EXPECT_EQ(spy.count(), 3);
    picker.setColorHSV(G3D::Vector3(0.3f, 0.1f, 0.2f));
    EXPECT_EQ(spy.count(), 3);
    picker.hueChanged(1.0f); // a full turn is accepted here
    EXPECT_FLOAT_EQ(picker.colorHSV().x, 1.0f);
    picker.hueChanged(1.5f);
    picker.hueChanged(-0.1f);
    EXPECT_FLOAT_EQ(picker.colorHSV().x, 1.0f);
    EXPECT_EQ(spy.count(), 4);
}
