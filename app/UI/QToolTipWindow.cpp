/*
 * Shows a small popup with a text label beside a requested point and hides it once the pointer has
 * left. The caller sets the text, moves the window to the wanted point and calls show(), which
 * shifts it to fit the screen. From then on a 250 ms timer runs checkHide(), which restarts it as
 * long as pointerStays() holds and otherwise hides the window.
 */
#include "QToolTipWindow.h"
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>

QToolTipWindow::QToolTipWindow(QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint) {
    setObjectName("QToolTipWindow");
    resize(10, 10);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setMaximumSize(277, 500);
    setStyleSheet("QWidget {\tcolor: rgb(230, 230, 230);\tbackground-color: #323232;\tfont-size: 11px;}");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(this);
    panel->setObjectName("centralwidget");
    panel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    panel->setStyleSheet("QWidget {\tbackground-color: #323232;\tborder: 1px solid rgba(30, 30, 30, 100); }");
    outer->addWidget(panel);
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(16, 16, 16, 16);
    m_label = new QLabel(panel);
    m_label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_label->setWordWrap(true);
    m_label->setOpenExternalLinks(true);
    m_label->setStyleSheet("QWidget {\tbackground-color: rgba(255, 255, 255, 0);\tborder: 0px none; }");
    m_label->setText("TextLabel");
    inner->addWidget(m_label);
    m_hideTimer = new QTimer(this);
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(250);
    connect(m_hideTimer, &QTimer::timeout, this, [this] { checkHide(); });
}

void QToolTipWindow::setText(const QString& text) {
    // The height starts again from 10, so a short text does not keep the height that a longer one
    // before it needed.
    resize(277, 10);
    updateGeometry();
    m_label->setText(text);
    m_label->updateGeometry();
    updateGeometry();
}

// Puts the window right of and below the point, or on the other side where it would overrun. With
// a 277 by 100 window on a 1920 by 1080 area, a request at (1800, 500) gives x = 1815, which would
// end at 2092, so x becomes 1518 and y stays 505.
QPoint QToolTipWindow::placement(QPoint requested, QSize size, const QRect& available) {
    int x = requested.x() + 15;
    int y = requested.y() + 5;
    const int right = available.x() + available.width();
    const int bottom = available.y() + available.height();
    if (x + size.width() > right) x -= size.width() + 20;
    if (y + size.height() > bottom) y -= size.height() + 5;
    // The clamps catch what flipping could not fit. In x the left edge is applied last and wins
    // for a window wider than the area.
    if (y < available.y()) y = available.y();
    if (x + size.width() > right) x = right - size.width();
    if (x < available.x()) x = available.x();
    if (y + size.height() > bottom) y = bottom - size.height();
    return {x, y};
}

// Resting on the window counts as staying, so the pointer can reach a link in the text. Otherwise
// it may drift 2 pixels each way from where it was at show().
bool QToolTipWindow::pointerStays(QPoint pointer, QPoint shownAt, const QRect& window, bool underMouse) {
    return underMouse || window.contains(pointer) ||
           (std::abs(pointer.x() - shownAt.x()) <= 2 && std::abs(pointer.y() - shownAt.y()) <= 2);
}

void QToolTipWindow::show() {
    m_showPosition = QCursor::pos();
    m_hideTimer->start();
    QScreen* screen = QGuiApplication::screenAt(pos() + QPoint(width() / 2, height() / 2));
    // Nothing is shown when the centre lies on no screen. The timer already runs, but checkHide()
    // does not restart it for a hidden window.
    if (!screen) return;
    // placement() offsets from pos(), so the caller must move the window to the wanted point
    // before each show().
    move(placement(pos(), size(), screen->availableGeometry()));
    QWidget::show();
}

void QToolTipWindow::checkHide() {
    if (!isVisible()) return;
    if (pointerStays(QCursor::pos(), m_showPosition, geometry(), underMouse())) {
        m_hideTimer->start();
        return;
    }
    hide();
}
