// The workspace's dark style sheet: the pictures it names exist, and the
// controls that use them show them.
#include "UI/Workspaces/WorkspaceStyleSheet.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImageReader>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <functional>
#include "QuillTestPaths.h"

namespace {

// Pixels of `image` inside `area` within a small distance of `colour`.
int pixelsNear(const QImage& image, QColor colour, QRect area = {}) {
    // A null rectangle, which is what the default argument builds, stands for the whole image.
    if (area.isNull()) area = image.rect();
    // Clipping keeps the loops inside the image. If the area and the image do not overlap, the
    // result is empty and the count is 0.
    area &= image.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The distance is the sum of the three channel differences; alpha is not looked at.
            // Against 0xffaa00 a pixel of (250, 160, 9) is 5 + 10 + 9 = 24 away and just counts.
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <=
                24)
                ++count;
        }
    return count;
}

} // namespace

TEST(WorkspaceStyleSheetTest, EveryPictureItNamesLoads) {
    const QString sheet = workspaceStyleSheet();
    const QRegularExpression url(QStringLiteral(R"(url\(([^)]+)\))"));
    QStringList names;
    for (auto it = url.globalMatch(sheet); it.hasNext();) names << it.next().captured(1).trimmed();
    names.removeDuplicates();
    // These names guard the loop below, which would pass without reading a picture if the pattern
    // found no names in the sheet.
    for (const char* expected :
         {":/Ul_Elements/checkboxTick", ":/Ul_Elements/checkboxTickDisabled", ":/Ul_Elements/checkButton",
          ":/Ul_Elements/downarrow", ":/Ul_Elements/buttonArrow", ":/Ul_Elements/tabBarCloseButton"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(expected))) << expected;
    for (const QString& name : names) {
        // The reader keeps the reason of a failed read, so the message can give the picture's name
        // and why it did not load.
        QImageReader reader(name);
        const QImage image = reader.read();
        EXPECT_FALSE(image.isNull()) << name.toStdString() << ": " << reader.errorString().toStdString();
    }
}

// A check box shows the orange tick when checked, a grey one when checked
// but disabled, and none unchecked; a combo box shows its arrow at its right.
TEST(WorkspaceStyleSheetTest, CheckBoxesAndComboBoxesShowTheirPictures) {
    QWidget window;
    window.setStyleSheet(workspaceStyleSheet());
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QCheckBox(QStringLiteral("Snap"), &window);
    auto* combo = new QComboBox(&window);
    combo->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    combo->setFixedWidth(120);
    layout->addWidget(box);
    layout->addWidget(combo);
    window.resize(200, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));

    const QColor tick(0xff, 0xaa, 0x00);
    const QColor greyTick(0x6a, 0x6a, 0x6a);
    struct Case {
        const char* state;
        bool checked;
        bool enabled;
        int orange; // at least, or exactly 0
        int grey;
    };
    for (const Case& c : {Case{"checked", true, true, 6, 0}, Case{"unchecked", false, true, 0, 0},
                          Case{"checked and disabled", true, false, 0, 6}}) {
        box->setChecked(c.checked);
        box->setEnabled(c.enabled);
        const QImage image = box->grab().toImage();
        // Inside the indicator's frame, where only the tick is drawn.
        QStyleOptionButton option;
        // The option takes over the box's present state and rectangle, so it has to be filled
        // again after each change of state.
        option.initFrom(box);
        const QRect indicator =
            box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).adjusted(3, 3, -3, -3);
        // pixelsNear reads a null rectangle as the whole image, so an indicator that shrank to
        // nothing must stop the test here.
        ASSERT_FALSE(indicator.isEmpty()) << c.state;
        // Both colours are counted in each case, so a tick drawn in the wrong colour fails as well
        // as a missing one.
        const int orange = pixelsNear(image, tick, indicator);
        const int grey = pixelsNear(image, greyTick, indicator);
        if (c.orange)
            EXPECT_GE(orange, c.orange) << c.state;
        else
            EXPECT_EQ(orange, 0) << c.state;
        if (c.grey)
            EXPECT_GE(grey, c.grey) << c.state;
        else
            EXPECT_EQ(grey, 0) << c.state;
    }

    // The last case left the box disabled; the saved picture is to show it enabled and ticked.
    box->setEnabled(true);
    box->setChecked(true);
    QDir().mkpath(QStringLiteral(QUILL_TEST_ARTEFACTS_DIR));
    window.grab().save(QStringLiteral(QUILL_TEST_ARTEFACTS_DIR "/workspace-style-controls.png"));

    const QImage comboImage = combo->grab().toImage();
    // The rightmost 16 columns over the full height: in an image 120 wide these are columns 104 to
    // 119.
    const QRect dropDown(comboImage.width() - 16, 0, 16, comboImage.height());
    EXPECT_GE(pixelsNear(comboImage, QColor(0xc1, 0xc1, 0xc1), dropDown), 8);
}
