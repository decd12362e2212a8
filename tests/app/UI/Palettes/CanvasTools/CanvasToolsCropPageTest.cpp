// The crop tool's option page in a shown canvas tools palette: it shows the
// pending crop, else the whole canvas, else nothing; an edit writes all four
// values and repaints the view; the delete flag follows the settings.
#include "CanvasToolsPaletteFixture.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsCropToolWidget.h"
#include "UI/QCanvasToolsSettings.h"
#include <QCheckBox>
#include <QSpinBox>

namespace {

// Tests call showCrop() before anything else, because page stays null until the palette exists and
// the crop tool is current. The constructor installs fresh settings and a panel first, so the
// palette is built over both.
class CropPageTest : public CanvasToolsPaletteTest {
protected:
    CropPageTest() {
        app.canvasToolsSettings() = std::make_shared<QCanvasToolsSettings>();
        tools.panel() = panel;
    }
    void showCrop() {
        showPalette();
        makeCurrent(CanvasToolMode::Crop);
        page = dynamic_cast<QCanvasToolsCropToolWidget*>(palette->toolPage(CanvasToolMode::Crop));
        // The fatal assertion needs a function that returns void, so the page is left in a member
        // instead of being returned.
        ASSERT_TRUE(page && page->isVisible());
    }
    // Same order as stored(): offset x, offset y, width, height. Both can therefore be held
    // against one kind of list.
    std::vector<int> boxes() const {
        return {page->offsetXSpinBox->value(), page->offsetYSpinBox->value(), page->sizeXSpinBox->value(),
                page->sizeYSpinBox->value()};
    }
    std::vector<int> stored() {
        return {settings().cropOffsetX(), settings().cropOffsetY(), settings().cropWidth(), settings().cropHeight()};
    }

    QCanvasToolsCropToolWidget* page = nullptr;
};

TEST_F(CropPageTest, ShowsThePendingCropElseTheCanvasElseNothing) {
    showCrop();
    // No crop pending: the whole canvas, and nothing written until an edit.
    EXPECT_TRUE(page->isEnabled());
    EXPECT_EQ(boxes(), (std::vector<int>{0, 0, int(panel->canvasWidth()), int(panel->canvasHeight())}));
    // Showing the canvas size must not store it. The zero size is what still marks the crop as not
    // pending.
    EXPECT_EQ(stored(), (std::vector<int>{0, 0, 0, 0}));

    settings().setCropOffsetX(-12);
    settings().setCropOffsetY(7);
    settings().setCropWidth(30);
    settings().setCropHeight(20);
    palette->updateUI();
    EXPECT_EQ(boxes(), (std::vector<int>{-12, 7, 30, 20}));

    // Out of range values show clamped.
    settings().setCropOffsetX(-20000);
    settings().setCropWidth(12000);
    palette->updateUI();
    // The offset of -20000 stops at -9999 and the width of 12000 at 9999. The next check shows
    // that the clamped width stays in the box: a refresh must not write it back over the stored
    // 12000.
    EXPECT_EQ(boxes(), (std::vector<int>{-9999, 7, 9999, 20}));
    EXPECT_EQ(settings().cropWidth(), 12000);

    settings().setCropWidth(0);
    tools.panel().reset();
    palette->updateUI();
    EXPECT_FALSE(page->isEnabled());
    // With neither a crop nor a panel the boxes fall back to zero offsets and a size of 1 by 1, as
    // the width box cannot go below 1.
    EXPECT_EQ(boxes(), (std::vector<int>{0, 0, 1, 1}));
}

TEST_F(CropPageTest, AnEditWritesAllFourValuesAndRepaintsTheView) {
    showCrop();
    struct Case {
        const char* box;
        int value;
        std::vector<int> want;
    } cases[] = {
        {"offsetXSpinBox", 5, {5, 0, 64, 48}},
        {"offsetYSpinBox", -3, {5, -3, 64, 48}},
        {"sizeXSpinBox", 40, {5, -3, 40, 48}},
        {"sizeYSpinBox", 9999, {5, -3, 40, 9999}},
    };
    // The rows build on each other and must keep their order. The first edit changes only offset
    // x, yet it also stores the shown canvas size of 64 by 48, and later rows expect the values
    // left by earlier ones.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        const int redraws = tools.count("updateViewport");
        page->findChild<QSpinBox*>(c.box)->setValue(c.value);
        EXPECT_EQ(stored(), c.want);
        EXPECT_EQ(tools.count("updateViewport"), redraws + 1);
    }
    // Typing: each keystroke writes.
    page->offsetXSpinBox->selectAll();
    // Two keys give two writes, first 1 and then 17, and so two repaints. Selecting the text first
    // makes the 1 replace the old 5.
    const int redraws = tools.count("updateViewport");
    QTest::keyClicks(page->offsetXSpinBox, "17");
    EXPECT_EQ(settings().cropOffsetX(), 17);
    EXPECT_EQ(tools.count("updateViewport"), redraws + 2);

    // The crop rectangle is not kept between sessions; the delete flag
    // starts set.
    QTest::mouseClick(page->deleteCroppedPixelsCheckBox, Qt::LeftButton);
    EXPECT_FALSE(settings().cropDeletePixels());
    settings().save("Canvas");
    QCanvasToolsSettings loaded;
    loaded.load("Canvas");
    // The width was 40 and the flag false when saved. A load gives 0 and true, so neither value
    // came from the store.
    EXPECT_EQ(loaded.cropWidth(), 0);
    EXPECT_TRUE(loaded.cropDeletePixels());
}

TEST_F(CropPageTest, TheDeleteBoxFollowsTheSettingsAndWithoutAWorkspaceNothingRefreshes) {
    showCrop();
    EXPECT_TRUE(page->deleteCroppedPixelsCheckBox->isChecked());
    settings().setCropDeletePixels(false);
    palette->updateUI();
    EXPECT_FALSE(page->deleteCroppedPixelsCheckBox->isChecked());

    // Without a workspace an edit still reaches the settings, as 21 does, but a refresh reads
    // nothing back: the box keeps 21 although 33 is stored.
    app.setWorkspace(nullptr);
    page->sizeXSpinBox->setValue(21);
    EXPECT_EQ(settings().cropWidth(), 21);
    settings().setCropWidth(33);
    page->updateUI();
    EXPECT_EQ(page->sizeXSpinBox->value(), 21);
    app.setWorkspace(&tools);
}

TEST_F(CropPageTest, TooltipsAndTheCameraPage) {
    showCrop();
    EXPECT_NE(log().find("QCanvasToolsCropToolWidget::initTooltips"), std::string::npos);
    const QString tip = page->sizeYSpinBox->whatsThis();
    EXPECT_TRUE(tip.contains("<b>Offset &amp; Size</b>") || tip.contains("<b>Offset & Size</b>"));
    EXPECT_TRUE(tip.contains("Canvas_Tools_Crop"));
    EXPECT_EQ(page->offsetXSpinBox->whatsThis(), tip);
    EXPECT_EQ(page->sizeXSpinBox->suffix(), " px");
    EXPECT_EQ(page->sizeXSpinBox->minimum(), 1);
    EXPECT_EQ(page->offsetXSpinBox->minimum(), -9999);

    // This page is built alone, with no parent or palette. It has a name but no layout and no
    // child widgets.
    QCanvasToolsCameraToolWidget camera(nullptr);
    EXPECT_EQ(camera.objectName(), "CanvasToolsCameraToolWidget");
    EXPECT_EQ(camera.layout(), nullptr);
    EXPECT_TRUE(camera.children().isEmpty());
}

} // namespace
