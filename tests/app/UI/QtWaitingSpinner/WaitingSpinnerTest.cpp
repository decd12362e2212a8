// The busy indicator: its timing and fading rules, its life with a parent,
// and the leading bar on screen.
#include "UI/QtWaitingSpinner/QWaitingspinnerwidget.h"
#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>
#include <cmath>

using Spinner = QWaitingspinnerwidget;

TEST(WaitingSpinner, SizeAndStepFollowTheSettings) {
    Spinner plain;
    EXPECT_EQ(plain.size(), QSize(40, 40));
    EXPECT_EQ(plain.timer()->interval(), 31);
    EXPECT_FALSE(plain.isVisible());

    // The asset palettes' small grey spinner.
    Spinner small(nullptr, false, false);
    small.setNumberOfLines(12);
    small.setLineLength(6);
    small.setLineWidth(2);
    small.setInnerRadius(3);
    EXPECT_EQ(small.size(), QSize(18, 18));
    EXPECT_EQ(small.timer()->interval(), 53);
    small.setRevolutionsPerSecond(1.0);
    EXPECT_EQ(small.timer()->interval(), 83);

    for (const auto& [given, kept] : {std::pair{150.0, 100.0}, {-5.0, 0.0}, {42.0, 42.0}}) {
        plain.setRoundness(given);
        EXPECT_EQ(plain.roundness(), kept) << given;
    }
}

TEST(WaitingSpinner, NoBarsOrNoTurningStillPaintsAndTicks) {
    for (const auto& [lines, revolutions] : {std::pair{0, 1.57}, {-3, 1.57}, {12, 0.0}, {12, -1.0}})
        EXPECT_GT(Spinner::timerInterval(lines, revolutions), 0) << lines << " " << revolutions;
    EXPECT_GT(Spinner::timerInterval(1000, 1000.0), 0) << "a very fast spinner still waits between steps";
    QWidget parent;
    parent.resize(100, 100);
    auto* spinner = new Spinner(&parent);
    spinner->setNumberOfLines(0);
    EXPECT_EQ(spinner->numberOfLines(), 1);
    parent.show();
    spinner->start();
    const QImage shot = spinner->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    spinner->stop();
}

TEST(WaitingSpinner, TheTrailFadesLinearlyThenStaysAtTheMinimum) {
    const double minimum = M_PI / 100.0;
    // 20 bars with an 80 % trail: the fade reaches 16 steps back.
    const double step = (1.0 - minimum) / 17.0;
    const struct {
        int distance;
        double alpha;
    } cases[] = {{0, 1.0}, {1, 1.0 - step}, {8, 1.0 - 8 * step}, {16, 1.0 - 16 * step}, {17, minimum}, {19, minimum}};
    for (const auto& c : cases)
        EXPECT_NEAR(Spinner::barAlpha(c.distance, 20, 80.0, M_PI, 1.0), c.alpha, 1e-12) << c.distance;
    // A half transparent leader fades from its own alpha.
    EXPECT_NEAR(Spinner::barAlpha(0, 20, 80.0, M_PI, 0.5), 0.5, 1e-12);
    EXPECT_LT(Spinner::barAlpha(1, 20, 80.0, M_PI, 0.5), 0.5);
    EXPECT_GE(Spinner::barAlpha(16, 20, 80.0, 0.0, 0.01), 0.0);
}

TEST(WaitingSpinner, StartAndStopWithAParent) {
    QWidget parent;
    parent.resize(300, 200);
    auto* spinner = new Spinner(&parent);
    parent.show();
    spinner->start();
    EXPECT_TRUE(spinner->isSpinning());
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_FALSE(parent.isEnabled());
    EXPECT_EQ(spinner->pos(), QPoint(130, 80));
    EXPECT_TRUE(spinner->timer()->isActive());

    // Steps wrap round the ring.
    for (int i = 0; i < 25; ++i) QMetaObject::invokeMethod(spinner, "rotate");
    EXPECT_EQ(spinner->currentCounter(), 5);
    spinner->start(); // already spinning: the ring stays where it is
    EXPECT_EQ(spinner->currentCounter(), 5);

    spinner->stop();
    EXPECT_FALSE(spinner->isSpinning());
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_TRUE(parent.isEnabled());
    EXPECT_EQ(spinner->currentCounter(), 0);
    EXPECT_FALSE(spinner->timer()->isActive());

    // Stopping one never started still gives the parent back.
    QWidget other;
    auto* idle = new Spinner(&other);
    other.setEnabled(false);
    idle->stop();
    EXPECT_TRUE(other.isEnabled());

    // Without a parent the parent options have nothing to act on.
    Spinner alone(Qt::ApplicationModal);
    alone.start();
    EXPECT_TRUE(alone.isSpinning());
    EXPECT_TRUE(alone.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(alone.testAttribute(Qt::WA_TranslucentBackground));
    alone.stop();
}

TEST(WaitingSpinner, TheLeadingBarIsOpaqueAndTheOppositeOneFaint) {
    Spinner spinner(nullptr, false, false);
    spinner.setColor(QColor(200, 30, 30));
    QImage image(spinner.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    spinner.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Bar 0 points right from the centre (20, 20): x 30 to 40.
    const QColor leader = image.pixelColor(35, 20);
    EXPECT_GE(leader.alpha(), 240); // the rounded edge is smoothed
    EXPECT_GE(leader.red(), 190);
    // Bar 10 points left and trails by 10 steps.
    EXPECT_LT(image.pixelColor(5, 20).alpha(), 200);
    EXPECT_GT(image.pixelColor(5, 20).alpha(), 0);
    // The ring turns clockwise: the bar 18 degrees back is one step behind
    // and nearly as strong, the one 18 degrees ahead is the faintest.
    const auto at = [&](double degrees) {
        const double a = degrees * M_PI / 180.0;
        return image.pixelColor(int(std::lround(20 + 15 * std::cos(a))), int(std::lround(20 + 15 * std::sin(a))));
    };
    EXPECT_GT(at(-18).alpha(), 180);
    EXPECT_LT(at(18).alpha(), 20);
    // Nothing in the middle.
    EXPECT_EQ(image.pixelColor(20, 20).alpha(), 0);
}
