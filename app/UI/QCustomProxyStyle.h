#pragma once
#include <QProxyStyle>

// The application's style over the platform's: combo boxes open a plain
// list below themselves, a slider jumps to where any button clicks, and a
// check box's box has an edge that shows on the dark palettes.
class QCustomProxyStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
