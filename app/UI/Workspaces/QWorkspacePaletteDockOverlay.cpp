#include "QWorkspacePaletteDockOverlay.h"
#include "UI/QApplicationUIServices.h"
#include <QApplication>
#include <QPainter>
#include <QPalette>

QWorkspacePaletteDockOverlay::QWorkspacePaletteDockOverlay(QWidget* dock) : QWidget(dock) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void QWorkspacePaletteDockOverlay::paintEvent(QPaintEvent*) {
    QApplicationUIServices* services = QApplicationUIServices::current();
    QColor colour = services ? services->highlightColor() : QApplication::palette().color(QPalette::Highlight);
    QPainter painter(this);
    colour.setAlpha(170);
    painter.fillRect(rect(), colour);
    colour.setAlpha(255);
    painter.setPen(QPen(colour, 2));
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}
