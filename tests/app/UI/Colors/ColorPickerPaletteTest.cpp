// The "Colour Picker" palette on the real tool settings: picking on each
// picker sets the tools' colour, the slider rows write single channels, and
// the combos choose what is shown and how high the palette is.
#include "CanvasToolsSettings.h"
#include "ColorTestSupport.h"
#include "DrawSkiaColorDiscPicker.h"
#include "UI/Colors/QColorCubePickerWidget.h"
#include "UI/Colors/QColorDiscPickerWidget.h"
#include "UI/Colors/QColorWheelPickerWidget.h"
#include "UI/Palettes/QColorPickerPaletteWidget.h"
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLineEdit>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

// Runs the whole palette against the shared tool settings, which hold the one colour that the
// pickers and slider rows read and write. A pick or a slider edit stores the colour there and
// raises updateColor, and the refresh that follows writes the stored colour back into the widgets.
// That round trip is why a field can end on a slightly different number from the one entered.
// Picker and slider types decide which frames are visible and the palette's height, and are saved
// per workspace.
class ColorPickerPalette : public ColorTest {
protected:
    ColorPickerPalette() {
        palette = std::make_unique<QColorPickerPaletteWidget>(nullptr);
        app.registerPalette(palette.get());
        // Some clicks below use fixed coordinates inside the pickers, so the palette needs a known
        // size for them to land in the intended region.
        palette->resize(285, 420);
    }
    ~ColorPickerPalette() override {
        // The registry was given a plain pointer, so it is emptied before the palette is destroyed
        // and can't be left pointing at a dead widget.
        app.palettes.clear();
        palette.reset();
    }
    CanvasToolsSettings& tools() { return *app.canvasToolsSettings(); }
    const Ui_ColorPickerPaletteWidget& ui() const { return palette->ui(); }
    // Plays the part of a colour change made outside the palette. The settings are written first,
    // so that the refresh started by updateColor() reads the new colour.
    void setTools(const G3D::Color3& rgb) {
        tools().setCurrentToolColorRGB(rgb);
        app.updateColor();
    }

    std::unique_ptr<QColorPickerPaletteWidget> palette;
};

TEST_F(ColorPickerPalette, StartsWithTheDiscAndNoSliders) {
    setTools({0.25f, 0.5f, 1});
    showAndWait(palette.get());
    EXPECT_EQ(palette->pickerType(), 1);
    EXPECT_EQ(palette->sliderType(), 0);
    EXPECT_TRUE(ui().discWheelViewFrame->isVisible());
    EXPECT_FALSE(ui().triangleWheelViewFrame->isVisible());
    EXPECT_FALSE(ui().rgbSliderViewFrame->isVisible());
    EXPECT_FALSE(ui().hsvSliderViewFrame->isVisible());
    EXPECT_EQ(palette->discPicker()->colorHSV(), tools().currentToolColorHSV());
    EXPECT_EQ(palette->minimumPaletteSize(), QSize(220, 225));
    // Minimum and maximum height are both 225, so the height is fixed by the chosen types and only
    // the width can vary, from 220 to 500.
    EXPECT_EQ(palette->maximumPaletteSize(), QSize(500, 225));
    EXPECT_EQ(palette->title(), "Colour Picker");
}

TEST_F(ColorPickerPalette, PickingOnEachPickerSetsTheToolColour) {
    showAndWait(palette.get());
    // The disc: a press on the ring at the top picks hue 0.25.
    QColorDiscPickerWidget* disc = palette->discPicker();
    const auto g = DrawSkiaColorDiscPicker::geometry(disc->width(), disc->height());
    setTools({1, 0, 0});
    // Setting the start colour calls updateColor() too, so the record is cleared to let the count
    // below speak for the click alone.
    app.clearNotifications();
    QTest::mouseClick(disc, Qt::LeftButton, Qt::NoModifier, DrawSkiaColorDiscPicker::ringPoint(g, 0.25f).toPoint());
    EXPECT_NEAR(tools().currentToolColorHSV().x, 0.25f, 0.01f);
    // Hue 0.25 lies between yellow at 1/6 and green at 1/3. With saturation and value at 1, red is
    // 2 - 6 x 0.25 = 0.5 and green is full.
    EXPECT_NEAR(tools().currentToolColorRGB().r, 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(tools().currentToolColorRGB().g, 1.0f);
    EXPECT_GE(app.notifications("updateColor"), 1);

    // The classic wheel: the top of the ring is 90 degrees.
    ui().pickerComboBox->setCurrentIndex(2);
    ASSERT_TRUE(ui().triangleWheelViewFrame->isVisible());
    EXPECT_FALSE(ui().discWheelViewFrame->isVisible());
    QColorWheelPickerWidget* wheel = palette->wheelPicker();
    const int k = std::min(wheel->width(), wheel->height()) / 2;
    QTest::mouseClick(wheel, Qt::LeftButton, Qt::NoModifier, QPoint(k, k - 15)); // mid-ring
    EXPECT_FLOAT_EQ(tools().currentToolColorHSV().x, 0.25f);

    // The box slider: the strip's bottom is red, the square's top left white.
    ui().pickerComboBox->setCurrentIndex(3);
    ASSERT_TRUE(ui().hueCubeViewFrame->isVisible());
    EXPECT_EQ(palette->minimumPaletteSize().height(), 150);
    QColorCubePickerWidget* cube = palette->cubePicker();
    // The strip starts at y = 5 and is height - 10 long, so it ends at height - 5. This row is one
    // pixel above that end, which gives a few degrees rather than exactly 0; on a strip 90 high it
    // would be 4.
    const int bottom = cube->height() - 6;
    QTest::mouseClick(cube, Qt::LeftButton, Qt::NoModifier, QPoint(155, bottom));
    EXPECT_FLOAT_EQ(tools().currentToolColorHSV().x,
                    float(QColorCubePickerWidget::hueFromStrip(bottom, 5, cube->height() - 10)) / 360.0f);
    EXPECT_LT(tools().currentToolColorHSV().x, 6.0f / 360.0f);
    // The square's top left corner has saturation 0 and value 1, which is white whatever the hue.
    QTest::mouseClick(cube, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(tools().currentToolColorRGB(), G3D::Color3(1, 1, 1));
    // The refresh wrote the colour back into the picker without an echo.
    EXPECT_EQ(cube->colorHSV().y, 0.0f);
}

TEST_F(ColorPickerPalette, ColourChangedElsewhereReachesTheShownPicker) {
    showAndWait(palette.get());
    ui().pickerComboBox->setCurrentIndex(3);
    setTools({0, 0, 1});
    EXPECT_FLOAT_EQ(palette->cubePicker()->colorHSV().x, 240.0f / 360.0f);
    // Equal channels through the sliders give grey: hue and saturation 0.
    ui().sliderComboBox->setCurrentIndex(2);
    // Red and green are already 0 in pure blue, so these two edits leave the colour as it is. Only
    // clearing blue makes the channels equal, and the hue of 240 degrees is then lost as black
    // converts to hue 0.
    ui().rgb8bitSliderSpinBoxes[0]->setValue(0);
    ui().rgb8bitSliderSpinBoxes[1]->setValue(0);
    EXPECT_EQ(tools().currentToolColorRGB(), G3D::Color3(0, 0, 1));
    ui().rgb8bitSliderSpinBoxes[2]->setValue(0);
    EXPECT_EQ(tools().currentToolColorHSV(), G3D::Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(palette->cubePicker()->colorHSV().x, 0.0f);
}

TEST_F(ColorPickerPalette, PercentageRow) {
    showAndWait(palette.get());
    setTools({0, 0, 0});
    ui().sliderComboBox->setCurrentIndex(1);
    EXPECT_TRUE(ui().rgbSliderViewFrame->isVisible());
    EXPECT_FALSE(ui().rgb8bitSliderViewFrame->isVisible());
    // 45 for the bare palette, 180 for the disc and 75 for one slider row make 300.
    EXPECT_EQ(palette->minimumPaletteSize().height(), 300);
    ui().rgbSliderDoubleSpinBoxes[0]->setValue(53);
    EXPECT_FLOAT_EQ(tools().currentToolColorRGB().r, 0.53f);
    // The spin box shows 53 while the slider below stops at 52: the box rounds the stored value
    // for display, but the slider's conversion cuts the fraction off.
    EXPECT_DOUBLE_EQ(ui().rgbSliderDoubleSpinBoxes[0]->value(), 53.0);
    // The refresh takes the slider from the stored float: 0.53 x 100 = 52.99.
    EXPECT_EQ(ui().rgbSliderHorizontalSliders[0]->value(), 52);
    // This also changes the red slider's groove: 0.4 x 255 = 102 is the green that both of its
    // ends carry below.
    ui().rgbSliderHorizontalSliders[1]->setValue(40);
    EXPECT_FLOAT_EQ(tools().currentToolColorRGB().g, 0.4f);
    EXPECT_DOUBLE_EQ(ui().rgbSliderDoubleSpinBoxes[1]->value(), 40.0);
    // The grooves run from the colour without the channel to it at full.
    EXPECT_TRUE(ui().rgbSliderHorizontalSliders[0]->styleSheet().contains("rgba(0,102,0,255), stop:01 rgba(255,102,0"))
        << ui().rgbSliderHorizontalSliders[0]->styleSheet().toStdString();
}

TEST_F(ColorPickerPalette, EightBitRow) {
    showAndWait(palette.get());
    setTools({0, 0, 0});
    ui().sliderComboBox->setCurrentIndex(2);
    ui().rgb8bitSliderHorizontalSliders[0]->setValue(50);
    // 50 / 100 x 255 = 127.5 -> 127; the spin box then sets the slider to
    // int(127 / 255 x 100) = 49.
    EXPECT_EQ(ui().rgb8bitSliderSpinBoxes[0]->value(), 127);
    // The stored channel comes from the spin box's whole number, so it is 127 / 255 and not the
    // 0.5 that the slider asked for.
    EXPECT_FLOAT_EQ(tools().currentToolColorRGB().r, 127.0f / 255.0f);
    EXPECT_EQ(ui().rgb8bitSliderHorizontalSliders[0]->value(), 49);
    ui().rgb8bitSliderSpinBoxes[2]->setValue(255);
    EXPECT_FLOAT_EQ(tools().currentToolColorRGB().b, 1.0f);
    EXPECT_EQ(ui().rgb8bitSliderHorizontalSliders[2]->value(), 100);
}

TEST_F(ColorPickerPalette, HexRow) {
    showAndWait(palette.get());
    setTools({0, 0, 0});
    ui().sliderComboBox->setCurrentIndex(3);
    QLineEdit* red = ui().rgbHexSliderLineEdits[0];
    struct Case {
        const char* typed;
        int value;
        const char* shown;
    } cases[] = {{"0a", 10, "A"}, {"ff", 255, "FF"}, {"g", 0, "0"}, {"7", 7, "7"}};
    // Selecting all makes the first key replace the previous case's text. No Enter is sent, so the
    // field must act on the edit itself. The value is rewritten in upper case without a leading
    // zero, and text that is no hex number counts as 0.
    for (const Case& c : cases) {
        red->setFocus();
        red->selectAll();
        QTest::keyClicks(red, c.typed);
        EXPECT_FLOAT_EQ(tools().currentToolColorRGB().r, float(c.value) / 255.0f) << c.typed;
        EXPECT_EQ(red->text(), QString(c.shown)) << c.typed;
        EXPECT_EQ(ui().rgbHexSliderHorizontalSliders[0]->value(), int(float(c.value) / 255.0f * 100.0f)) << c.typed;
    }
    // Unlike the 8-bit row, this slider stores 0.5 itself. The field shows int(0.5 x 255) = 127,
    // which is 7F, without writing that rounded value back.
    ui().rgbHexSliderHorizontalSliders[1]->setValue(50);
    EXPECT_FLOAT_EQ(tools().currentToolColorRGB().g, 0.5f);
    EXPECT_EQ(ui().rgbHexSliderLineEdits[1]->text(), "7F");
}

TEST_F(ColorPickerPalette, CombosChooseFramesAndSize) {
    showAndWait(palette.get());
    ui().pickerComboBox->setCurrentIndex(0);
    for (QFrame* f : {ui().discWheelViewFrame, ui().triangleWheelViewFrame, ui().hueCubeViewFrame})
        EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(palette->minimumPaletteSize(), QSize(220, 45));
    ui().pickerComboBox->setCurrentIndex(3);
    ui().sliderComboBox->setCurrentIndex(2);
    // The box slider needs less height than the disc: 45 + 105 + 75 = 225.
    EXPECT_EQ(palette->minimumPaletteSize(), QSize(220, 225));
    palette->setPickerComboBox(-1); // no current entry: the type stays
    EXPECT_EQ(palette->pickerType(), 3);
    palette->setSliderComboBox(4); // accepted, but no frame and no entry are its
    EXPECT_EQ(palette->sliderType(), 4);
    EXPECT_EQ(ui().sliderComboBox->currentIndex(), 2);
    // Type 4 has no frame but still adds the 75 of a slider row, so the height stays the same as
    // with type 2.
    EXPECT_EQ(palette->minimumPaletteSize().height(), 225);
}

TEST_F(ColorPickerPalette, TypesAreStoredPerWorkspace) {
    palette->setPickerComboBox(3);
    palette->setSliderComboBox(2);
    palette->saveUISettings("Canvas");
    EXPECT_EQ(QSettings().value("UI/Canvas/Colour Picker/colorPickerType").toInt(), 3);
    EXPECT_NE(log().find("QColorPickerPaletteWidget::saveUISettings UI/Canvas/Colour Picker/"), std::string::npos);
    QColorPickerPaletteWidget other(nullptr);
    other.loadUISettings("Canvas");
    EXPECT_EQ(other.pickerType(), 3);
    EXPECT_EQ(other.sliderType(), 2);
    // Loading sets the two types; the combos are compared only after updateUI() has carried the
    // types over to them.
    other.updateUI();
    EXPECT_EQ(other.ui().sliderComboBox->currentIndex(), 2);
    EXPECT_EQ(other.ui().pickerComboBox->currentIndex(), 3);
    // A stored slider type 4 shows no slider frame but counts a row.
    QSettings().setValue("UI/Canvas/Colour Picker/colorSliderType", 4);
    QColorPickerPaletteWidget four(nullptr);
    four.loadUISettings("Canvas");
    four.updateUI();
    EXPECT_EQ(four.sliderType(), 4);
    // This palette is never shown, so isVisible() would be false for every frame. isHidden() tells
    // the frames that were hidden on purpose.
    EXPECT_TRUE(four.ui().rgb8bitSliderViewFrame->isHidden());
    EXPECT_TRUE(four.ui().rgbSliderViewFrame->isHidden());
    EXPECT_EQ(four.ui().sliderComboBox->currentIndex(), 0);
    // The picker type is still the 3 saved above, so 150 is the height with the box slider and 75
    // the row counted for type 4.
    EXPECT_EQ(four.minimumPaletteSize().height(), 150 + 75);
    // A workspace without keys keeps the defaults.
    QColorPickerPaletteWidget fresh(nullptr);
    fresh.loadUISettings("Stage");
    EXPECT_EQ(fresh.pickerType(), 1);
    EXPECT_EQ(fresh.sliderType(), 0);
}
