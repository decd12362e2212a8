/*
 * Paints the splitter handle as a solid black bar, filling just the area that the paint event asks
 * for.
 */
#include "QWorkspaceSplitterHandle.h"
#include <QPaintEvent>
#include <QPainter>

QWorkspaceSplitterHandle::QWorkspaceSplitterHandle(Qt::Orientation orientation, QSplitter* splitter)
    : QSplitterHandle(orientation, splitter) {}

void QWorkspaceSplitterHandle::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), QBrush(QColor(0, 0, 0, 255), Qt::SolidPattern));
}
