/*
 * Remembers whether the pointer is inside a watched widget from its enter and leave events,
 * optionally heeding sliders alone, and leaves the events to QObject's default handling.
 */
#include "QTabletOverrideEventFilter.h"
#include <QAbstractSlider>
#include <QEvent>

QTabletOverrideEventFilter::QTabletOverrideEventFilter(bool slidersOnly) : m_slidersOnly(slidersOnly) {}

bool QTabletOverrideEventFilter::eventFilter(QObject* watched, QEvent* event) {
    bool enter = event->type() == QEvent::Enter, leave = event->type() == QEvent::Leave;
    if ((enter || leave) && (!m_slidersOnly || qobject_cast<QAbstractSlider*>(watched))) m_pointerInside = enter;
    return QObject::eventFilter(watched, event);
}
