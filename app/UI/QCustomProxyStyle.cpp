#include "QCustomProxyStyle.h"

int QCustomProxyStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                 QStyleHintReturn* returnData) const {
    switch (hint) {
        case QStyle::SH_ComboBox_Popup: return 0;
        case QStyle::SH_Slider_AbsoluteSetButtons: return Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;
        default: return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}
