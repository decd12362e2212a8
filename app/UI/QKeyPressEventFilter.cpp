/*
 * Passes key events on to a callback, which must not be empty because it is called unchecked.
 */
#include "QKeyPressEventFilter.h"
#include <QKeyEvent>

QKeyPressEventFilter::QKeyPressEventFilter(std::function<void(bool)> setSpaceKeyDown, QObject* parent)
    : QObject(parent), m_setSpaceKeyDown(std::move(setSpaceKeyDown)) {}

bool QKeyPressEventFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress)
        m_setSpaceKeyDown(static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space);
    else if (event->type() == QEvent::KeyRelease)
        m_setSpaceKeyDown(false);
    // QObject's version returns false, so the event still reaches its receiver.
    return QObject::eventFilter(watched, event);
}
