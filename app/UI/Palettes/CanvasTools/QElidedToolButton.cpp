#include "UI/Palettes/CanvasTools/QElidedToolButton.h"
#include "UI/QWidgetUtils.h"
#include <QHelpEvent>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolTip>
#include <algorithm>

QElidedToolButton::QElidedToolButton(QWidget* parent) : QToolButton(parent) {
    // A tool button is fixed in size; this one may be squeezed.
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
    setSizePolicy(policy);
}

QString QElidedToolButton::wholeText() const { return textWithoutMnemonic(text()); }

int QElidedToolButton::chrome() const {
    // The hint grows with the text's width one for one; the rest is chrome.
    return QToolButton::sizeHint().width() - fontMetrics().size(Qt::TextShowMnemonic, text()).width();
}

QString QElidedToolButton::shownText() const {
    QString whole = wholeText();
    if (toolButtonStyle() == Qt::ToolButtonIconOnly || whole.isEmpty()) return whole;
    return fontMetrics().elidedText(whole, Qt::ElideRight, std::max(0, width() - chrome()));
}

bool QElidedToolButton::elided() const { return shownText() != wholeText(); }

QSize QElidedToolButton::minimumSizeHint() const {
    // Down to the ellipsis alone: a long text must not widen the palette.
    const QSize hint = QToolButton::sizeHint();
    if (toolButtonStyle() == Qt::ToolButtonIconOnly || text().isEmpty()) return hint;
    return QSize(std::min(hint.width(), chrome() + fontMetrics().horizontalAdvance(QChar(0x2026))), hint.height());
}

bool QElidedToolButton::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (elided())
            QToolTip::showText(help->globalPos(), wholeText(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QToolButton::event(event);
}

void QElidedToolButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Escaped again: the style draws the text with its mnemonic.
    if (elided()) option.text = shownText().replace(u'&', QStringLiteral("&&"));
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}
