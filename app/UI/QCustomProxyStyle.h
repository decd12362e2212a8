#pragma once
#include <QProxyStyle>

// The application's style over the platform's: combo boxes open a plain
// list below themselves, and a slider jumps to where any button clicks.
class QCustomProxyStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};
