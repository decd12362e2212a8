// The application's proxy style: its two hints, the rest passed through, and
// a slider that jumps to a click of any button.
#include "UI/ButtonFaceAudit.h"
#include "UI/QCustomProxyStyle.h"
#include <QPainter>
#include <QStyleOptionButton>
#include <QComboBox>
#include <QSlider>
#include <QStyleFactory>
#include <QTest>
#include <gtest/gtest.h>

TEST(CustomProxyStyle, ComboListsAndSliderJumpsOtherHintsPassThrough) {
    QCustomProxyStyle style(QStringLiteral("fusion"));
    // A second fusion style made without the proxy supplies the reference values, so the loop
    // below compares with what the installed Qt answers and not with fixed numbers.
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
        // A widget does not take ownership of its style, so the style is declared outside the loop
        // and outlives the sliders that use it.
        slider.setStyle(&style);
        slider.setRange(0, 100);
        slider.resize(210, 24);
        slider.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider, 60000));
        QTest::mouseClick(&slider, button, {}, QPoint(160, 12));
        // The click at 160 of 210 pixels is about three quarters of the way along, so a jump lands
        // near 76. A page step from 0 would move by Qt's default of 10 and stay far below 60. The
        // loose bound leaves room for the handle's width.
        EXPECT_GT(slider.value(), 60) << int(button);
    }
}

// An unchecked check box without a text is its box alone: on the palettes'
// dark grey the box must still stand out, dimmer when disabled.
TEST(CustomProxyStyle, ACheckBoxBoxStandsOutOnTheDarkPalette) {
    QCustomProxyStyle style(QStringLiteral("fusion"));
    QPalette dark;
    // The three colour groups get the same colours, so any dimming of the disabled box has to come
    // from the style's drawing and not from the palette.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        dark.setColor(group, QPalette::Window, QColor(53, 53, 53));
        dark.setColor(group, QPalette::Base, QColor(42, 42, 42));
        dark.setColor(group, QPalette::Button, QColor(53, 53, 53));
        dark.setColor(group, QPalette::WindowText, QColor(220, 220, 220));
    }
    for (bool enabled : {true, false}) {
        QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
        image.fill(dark.color(QPalette::Window));
        QStyleOptionButton option;
        option.rect = QRect(4, 4, 14, 14);
        option.palette = dark;
        option.state = QStyle::State_Off | (enabled ? QStyle::State_Enabled : QStyle::State_None);
        QPainter painter(&image);
        style.drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
        // The painter has to finish with the image before its pixels are counted.
        painter.end();
        const double ratio = enabled ? ButtonFaceAudit::neededContrast : ButtonFaceAudit::neededDisabledContrast;
        EXPECT_GE(ButtonFaceAudit::standingOutPixels(image, ratio), ButtonFaceAudit::neededPixels) << enabled;
    }
}
