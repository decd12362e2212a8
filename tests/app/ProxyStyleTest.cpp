// The application's proxy style: its two hints, the rest passed through, and
// a slider that jumps to a click of any button.
#include "UI/QCustomProxyStyle.h"
#include <QComboBox>
#include <QSlider>
#include <QStyleFactory>
#include <QTest>
#include <gtest/gtest.h>

// Runs the custom style over Fusion, first by asking it for hints and then by clicking real
// sliders. A second, unwrapped Fusion style gives the expected value of four other hints, so the
// test holds whatever those values are. The second test puts the style on a slider and reads back
// the value a click leaves.
TEST(CustomProxyStyle, ComboListsAndSliderJumpsOtherHintsPassThrough) {
    QCustomProxyStyle style(QStringLiteral("fusion"));
    std::unique_ptr<QStyle> plain(QStyleFactory::create("fusion"));
    EXPECT_EQ(style.styleHint(QStyle::SH_ComboBox_Popup), 0);
    EXPECT_EQ(style.styleHint(QStyle::SH_Slider_AbsoluteSetButtons),
              int(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton));
    for (QStyle::StyleHint hint : {QStyle::SH_Slider_PageSetButtons, QStyle::SH_ScrollBar_LeftClickAbsolutePosition,
                                   QStyle::SH_Menu_SubMenuPopupDelay, QStyle::SH_ToolTip_WakeUpDelay})
        EXPECT_EQ(style.styleHint(hint), plain->styleHint(hint)) << int(hint);
}

TEST(CustomProxyStyle, ASliderGoesWhereAnyButtonClicks) {
    QCustomProxyStyle style(QStringLiteral("fusion"));
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        QSlider slider(Qt::Horizontal);
        // setStyle does not take ownership, so the style is declared before the loop and outlives
        // the sliders.
        slider.setStyle(&style);
        slider.setRange(0, 100);
        slider.resize(210, 24);
        slider.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
        // 160 of 210 pixels is about three quarters of the range, while a page step from 0 would
        // reach just 10.
        QTest::mouseClick(&slider, button, {}, QPoint(160, 12));
        EXPECT_GT(slider.value(), 60) << int(button);
    }
}
