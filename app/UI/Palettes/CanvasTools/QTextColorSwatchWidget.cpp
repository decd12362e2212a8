#include "UI/Palettes/CanvasTools/QTextColorSwatchWidget.h"
#include "G3D/Color3.h"
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

QTextColorSwatchWidget::QTextColorSwatchWidget(QWidget* parent, std::shared_ptr<G3D::Color3> color, int width,
                                               int height)
    : QFrame(parent), m_color(std::move(color)) {
    setMinimumSize(width, height);
    setAcceptDrops(true);
}

void QTextColorSwatchWidget::setColor(const QColor& rgb) {
    if (!rgb.isValid() || !m_color) return;
    *m_color = G3D::Color3(float(rgb.redF()), float(rgb.greenF()), float(rgb.blueF()));
    update();
    emit colorChanged();
}

void QTextColorSwatchWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const G3D::Color3 c = m_color ? *m_color : G3D::Color3(0, 0, 0);
    painter.fillRect(rect(),
                     QColor::fromRgbF(qBound(0.0f, c.r, 1.0f), qBound(0.0f, c.g, 1.0f), qBound(0.0f, c.b, 1.0f)));
}

void QTextColorSwatchWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasColor()) event->acceptProposedAction();
}

void QTextColorSwatchWidget::dropEvent(QDropEvent* event) {
    const QColor color = qvariant_cast<QColor>(event->mimeData()->colorData());
    if (!color.isValid()) return;
    event->acceptProposedAction();
    setColor(color);
}
