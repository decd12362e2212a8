#include "QCustomProxyStyle.h"
#include <QPainter>
#include <QStyleOption>

int QCustomProxyStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                 QStyleHintReturn* returnData) const {
    switch (hint) {
        case QStyle::SH_ComboBox_Popup: return 0;
        case QStyle::SH_Slider_AbsoluteSetButtons: return Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;
        default: return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

void QCustomProxyStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                      const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    // The base style outlines the box a shade off the palette's grey, where a
    // person cannot find it; a lighter edge, dimmer when disabled.
    if (element != PE_IndicatorCheckBox || !option || !painter) return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(option->state & State_Enabled ? QColor(165, 165, 165) : QColor(105, 105, 105));
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}
