// The swatch squares, the current-colour swatch and the favourites strip:
// what they show, the dialogs they open, and what dropped colours do.
#include "CanvasToolsSettings.h"
#include "ColorSwatch.h"
#include "ColorSwatches.h"
#include "ColorTestSupport.h"
#include "UI/Colors/QColorSwatchWidget.h"
#include "UI/Colors/QCurrentColorSwatchWidget.h"
#include "UI/Colors/QQuickColorSwatchesWidget.h"
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

namespace {

void pressRelease(QWidget* w, QPoint press, QPoint release) {
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, release);
}

std::vector<std::string> uuids(const ColorSwatches& list) {
    std::vector<std::string> ids;
    for (const auto& s : list.colors()) ids.push_back(s->uuid());
    return ids;
}

} // namespace

class ColorSwatchWidgets : public ColorTest {
protected:
    // n favourites with distinct greys.
    void fillQuick(int n) {
        auto& quick = app.quickColorSwatches()->colors();
        quick.clear();
        for (int i = 0; i < n; ++i)
            quick.push_back(
                std::make_shared<ColorSwatch>("q" + std::to_string(i), G3D::Color3(float(i) / 20.0f, 0, 0)));
    }
};

TEST_F(ColorSwatchWidgets, SquareShowsAndEditsItsSwatch) {
    auto swatch = std::make_shared<ColorSwatch>("Orange", G3D::Color3(1, 0.5f, 0));
    QColorSwatchWidget square(nullptr, swatch, 27, -1, 4);
    EXPECT_EQ(square.minimumSize(), QSize(27, 27));
    EXPECT_EQ(square.colorArea()->styleSheet(), "border-radius: 4px; background-color: rgb(255, 127.5, 0);");
    square.resize(27, 27);
    showAndWait(&square);
    const QImage image = square.grab().toImage();
    EXPECT_EQ(image.pixelColor(13, 13).red(), 255);
    EXPECT_NEAR(image.pixelColor(13, 13).green(), 127, 1);

    dialogs->edits.push_back({false, {}, {}});
    QTest::mouseDClick(&square, Qt::LeftButton);
    EXPECT_EQ(swatch->label(), "Orange");
    EXPECT_EQ(app.notifications("updateTools"), 0);

    dialogs->edits.push_back({true, "Teal", G3D::Color3(0, 0.5f, 0.5f)});
    QTest::mouseDClick(&square, Qt::LeftButton);
    EXPECT_EQ(swatch->label(), "Teal");
    EXPECT_EQ(swatch->color(), G3D::Color3(0, 0.5f, 0.5f));
    EXPECT_EQ(app.notifications("updateTools"), 1);
    EXPECT_EQ(dialogs->editedLabels.back(), "Orange");
    EXPECT_TRUE(dialogs->editTitles.back().endsWith(": Edit Colour Swatch"));
}

TEST_F(ColorSwatchWidgets, CurrentColourClickOpensTheDialog) {
    auto colour = std::make_shared<G3D::Color3>(1, 0.5f, 0);
    QCurrentColorSwatchWidget widget(nullptr, colour, 41, 37, 8);
    widget.resize(41, 37);
    showAndWait(&widget);
    EXPECT_EQ(widget.colorSwatch()->label(), "Red: 1.00, Green: 0.50, Blue: 0.00");
    QSignalSpy changed(&widget, &QCurrentColorSwatchWidget::colorChanged);

    // A release 8 pixels away is still a click.
    dialogs->picks.push_back(QColor(0, 51, 255));
    pressRelease(&widget, {10, 10}, {18, 10});
    ASSERT_EQ(dialogs->pickInitial.size(), 1u);
    EXPECT_EQ(dialogs->pickInitial[0], QColor(255, 127, 0));
    EXPECT_EQ(*colour, G3D::Color3(0, 0.2f, 1));
    EXPECT_EQ(widget.colorSwatch()->color(), *colour);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(app.notifications("updateTools"), 1);

    // Cancelled: nothing changes, nothing is announced.
    dialogs->picks.push_back(QColor());
    pressRelease(&widget, {10, 10}, {10, 10});
    EXPECT_EQ(*colour, G3D::Color3(0, 0.2f, 1));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(app.notifications("updateTools"), 1);
}

TEST_F(ColorSwatchWidgets, ColourDroppedOnTheCurrentColour) {
    auto colour = std::make_shared<G3D::Color3>(0, 0, 0);
    QCurrentColorSwatchWidget widget(nullptr, colour, 41, 37, 8);
    widget.resize(41, 37);
    showAndWait(&widget);
    QSignalSpy changed(&widget, &QCurrentColorSwatchWidget::colorChanged);
    ColorSwatch dropped("Sunset", {1, 0.25f, 0});

    // Outside the hit rectangle (the square moved by 2, 2): nothing.
    EXPECT_TRUE(dropOn(&widget, {1, 1}, colorMimeData(dropped)));
    EXPECT_EQ(*colour, G3D::Color3(0, 0, 0));

    EXPECT_TRUE(dropOn(&widget, {20, 20}, colorMimeData(dropped)));
    EXPECT_EQ(*colour, G3D::Color3(1, 0.25f, 0));
    EXPECT_EQ(widget.colorSwatch()->label(), "Sunset");
    EXPECT_EQ(changed.count(), 1);
    widget.updateColor();
    EXPECT_EQ(widget.colorSwatch()->label(), "Red: 1.00, Green: 0.25, Blue: 0.00");

    // Other data, and a damaged payload, change nothing.
    auto* text = new QMimeData();
    text->setText("red");
    EXPECT_FALSE(dropOn(&widget, {20, 20}, text));
    auto* damaged = new QMimeData();
    damaged->setData("application/x-quillmere-color", QByteArray("uuid\0label\0\1\2", 13));
    dropOn(&widget, {20, 20}, damaged);
    EXPECT_EQ(*colour, G3D::Color3(1, 0.25f, 0));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_NE(log().find("Dropped colour ignored"), std::string::npos);
}

TEST_F(ColorSwatchWidgets, QuickStripShowsTheFirstEight) {
    fillQuick(12);
    QQuickColorSwatchesWidget strip(nullptr, 0, 27, 27);
    strip.resize(216, 27);
    strip.updateSwatches();
    const auto& squares = strip.swatchWidgets();
    ASSERT_EQ(squares.size(), 8u);
    for (size_t i = 0; i < squares.size(); ++i) {
        EXPECT_EQ(squares[i]->pos(), QPoint(int(i) * 26, 0));
        EXPECT_EQ(squares[i]->colorSwatch(), app.quickColorSwatches()->colors()[i]);
    }
    EXPECT_TRUE(squares[0]->colorArea()->styleSheet().startsWith("border-radius: 4px;"));
    // A width change rebuilds; the same width does not.
    const QColorSwatchWidget* first = squares[0].get();
    strip.setSwatchWidth(27);
    EXPECT_EQ(strip.swatchWidgets()[0].get(), first);
    strip.setSwatchWidth(29);
    EXPECT_EQ(strip.swatchWidgets()[1]->pos(), QPoint(28, 0));
}

TEST_F(ColorSwatchWidgets, QuickStripClickSetsTheToolColour) {
    fillQuick(3);
    QQuickColorSwatchesWidget strip(nullptr, 0, 27, 27);
    strip.resize(216, 27);
    strip.updateSwatches();
    showAndWait(&strip);
    // Column 26 is shared by squares 0 and 1: the right-hand one wins.
    pressRelease(&strip, {26, 10}, {26, 10});
    EXPECT_EQ(app.canvasToolsSettings()->currentToolColorRGB(), G3D::Color3(1.0f / 20.0f, 0, 0));
    EXPECT_EQ(app.notifications("updateTools"), 1);
    EXPECT_NE(log().find("Click Color "), std::string::npos);
    pressRelease(&strip, {60, 10}, {60, 10});
    EXPECT_EQ(app.canvasToolsSettings()->currentToolColorRGB(), G3D::Color3(2.0f / 20.0f, 0, 0));
    // Past the last square: nothing.
    pressRelease(&strip, {150, 10}, {150, 10});
    EXPECT_EQ(app.notifications("updateTools"), 2);
}

TEST_F(ColorSwatchWidgets, DropsOnTheQuickStripSwapOrReplace) {
    fillQuick(12);
    QQuickColorSwatchesWidget strip(nullptr, 0, 27, 27);
    strip.resize(216, 27);
    strip.updateSwatches();
    showAndWait(&strip);
    ColorSwatches& quick = *app.quickColorSwatches();
    std::vector<std::string> before = uuids(quick);

    // A favourite from beyond the shown eight (place 10) dropped on square 2
    // swaps the two places.
    ColorSwatch tenth = *quick.colors()[10];
    EXPECT_TRUE(dropOn(&strip, {2 * 26 + 10, 10}, colorMimeData(tenth)));
    std::swap(before[2], before[10]);
    EXPECT_EQ(uuids(quick), before);
    EXPECT_EQ(app.notifications("updateTools"), 1);

    // Dropping a square on itself changes nothing.
    strip.updateSwatches();
    ColorSwatch second = *quick.colors()[1];
    dropOn(&strip, {26 + 10, 10}, colorMimeData(second));
    EXPECT_EQ(uuids(quick), before);

    // A colour that is no favourite replaces the target with a new swatch.
    ColorSwatch library("Library red", {1, 0, 0});
    dropOn(&strip, {4 * 26 + 10, 10}, colorMimeData(library));
    EXPECT_EQ(quick.colors()[4]->label(), "Library red");
    EXPECT_EQ(quick.colors()[4]->color(), G3D::Color3(1, 0, 0));
    EXPECT_NE(quick.colors()[4]->uuid(), library.uuid());
    EXPECT_EQ(quick.colors().size(), 12u);

    // The hit rectangles are the squares moved by (2, 2): the two left
    // columns of the first square land on nothing, the three left columns
    // of another square on the one to its left.
    strip.updateSwatches();
    before = uuids(quick);
    const int updates = app.notifications("updateTools");
    ColorSwatch stranger("Stranger", {0, 1, 0});
    dropOn(&strip, {1, 10}, colorMimeData(stranger));
    EXPECT_EQ(uuids(quick), before);
    EXPECT_EQ(app.notifications("updateTools"), updates);
    dropOn(&strip, {3 * 26 + 1, 10}, colorMimeData(stranger));
    EXPECT_EQ(quick.colors()[2]->label(), "Stranger");
    EXPECT_EQ(quick.colors()[3]->uuid(), before[3]);
}

// Both colour drops let the pending events run once before they read the
// drop: work posted before it is done by the time the drop returns.
TEST_F(ColorSwatchWidgets, ColourDropsRunThePendingEventsFirst) {
    fillQuick(12);
    auto colour = std::make_shared<G3D::Color3>(0, 0, 0);
    QCurrentColorSwatchWidget current(nullptr, colour, 41, 37, 8);
    current.resize(41, 37);
    showAndWait(&current);
    QQuickColorSwatchesWidget strip(nullptr, 0, 27, 27);
    strip.resize(216, 27);
    strip.updateSwatches();
    showAndWait(&strip);
    const std::pair<QWidget*, QPoint> targets[] = {{&current, {20, 20}}, {&strip, {2 * 26 + 10, 10}}};
    for (const auto& [widget, at] : targets) {
        bool ran = false;
        QMetaObject::invokeMethod(
            widget, [&ran] { ran = true; }, Qt::QueuedConnection);
        EXPECT_TRUE(dropOn(widget, at, colorMimeData(ColorSwatch("Sunset", {1, 0.25f, 0}))));
        EXPECT_TRUE(ran) << widget->metaObject()->className();
        QCoreApplication::processEvents();
    }
}
