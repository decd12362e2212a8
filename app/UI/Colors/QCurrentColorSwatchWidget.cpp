/*
 * Shows a colour shared with the widget's owner through a private swatch and its square. A colour
 * picked after a click, or dropped, is written to both the shared colour and the swatch, then
 * announced with colorChanged and a refresh of the application's tools. Changes made to the shared
 * colour elsewhere come in through updateColor, which copies it to the swatch and restyles the
 * square. Mouse presses are followed in m_press, so a release after a drag does not open the
 * dialog.
 */
#include "UI/Colors/QCurrentColorSwatchWidget.h"
#include <QCoreApplication>
#include "Application.h"
#include "ColorSwatch.h"
#include "UI/Colors/ColorDragPayload.h"
#include "UI/Colors/ColorSwatchDialogs.h"
#include "UI/Colors/QColorSwatchWidget.h"
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <cstdio>

QString QCurrentColorSwatchWidget::colorLabel(const G3D::Color3& color) {
    char text[96];
    std::snprintf(text, sizeof text, "Red: %.2f, Green: %.2f, Blue: %.2f", double(color.r), double(color.g),
                  double(color.b));
    return QString::fromLatin1(text);
}

QCurrentColorSwatchWidget::QCurrentColorSwatchWidget(QWidget* parent, std::shared_ptr<G3D::Color3> colour, int width,
                                                     int height, int borderRadius)
    : QWidget(parent), m_colour(colour ? std::move(colour) : std::make_shared<G3D::Color3>(0, 0, 0)) {
    setAcceptDrops(true);
    setStyleSheet("QWidget { border: 0px solid #555; background-color: rgba(0,0,0,0); border-radius: " +
                  QString::number(borderRadius) + "px; }");
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_container = new QWidget(this);
    m_container->setStyleSheet(" QWidget { border: 0px solid #555; background-color: rgba(0,0,0,0);}");
    layout->addWidget(m_container);
    m_swatch = std::make_shared<ColorSwatch>(colorLabel(*m_colour).toStdString(), *m_colour);
    m_swatchWidget = std::make_shared<QColorSwatchWidget>(m_container, m_swatch, width, height, borderRadius);
    // The container has no layout to size the square, so it is given its minimum size by hand.
    m_swatchWidget->resize(m_swatchWidget->minimumSize());
}

QCurrentColorSwatchWidget::~QCurrentColorSwatchWidget() = default;

void QCurrentColorSwatchWidget::updateColor() {
    // The label spells out the colour, so both are renewed together.
    m_swatch->setLabel(colorLabel(*m_colour).toStdString());
    m_swatch->setColor(*m_colour);
    m_swatchWidget->updateStyleSheet();
    m_swatchWidget->show();
}

void QCurrentColorSwatchWidget::setSwatchWidth(int width) {
    // Equal minimum and maximum fix the width.
    m_swatchWidget->setMinimumWidth(width);
    m_swatchWidget->setMaximumWidth(width);
}

void QCurrentColorSwatchWidget::setSwatchHeight(int height) {
    m_swatchWidget->setMinimumHeight(height);
    m_swatchWidget->setMaximumHeight(height);
}

void QCurrentColorSwatchWidget::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::OtherFocusReason);
    // Forgetting the last square first means a press beside the square can become neither a drag
    // nor a click.
    m_press.swatchWidget.reset();
    // The test is made in global coordinates because the square is a child of the container, not
    // of this widget.
    const QPoint global = ColorSwatchDrag::roundedGlobal(event->globalPosition());
    if (QRect(m_swatchWidget->mapToGlobal(QPoint(0, 0)), m_swatchWidget->size()).contains(global))
        m_press.hit(global, m_swatchWidget);
    QWidget::mousePressEvent(event);
}

void QCurrentColorSwatchWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!m_press.beyond(ColorSwatchDrag::roundedGlobal(event->globalPosition()))) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Blocks until the drag is over, and the press has ended when it returns.
    m_press.drag(this, 14);
}

void QCurrentColorSwatchWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (m_press.isClick()) {
        const std::shared_ptr<ColorSwatch> swatch = m_press.swatchWidget->colorSwatch();
        const G3D::Color3 c = swatch->color();
        QColor chosen;
        if (ColorSwatchDialogs::current().pickColor(
                QColor(int(c.r * 255.0f), int(c.g * 255.0f), int(c.b * 255.0f), 255), chosen)) {
            const G3D::Color3 picked(float(chosen.red()) / 255.0f, float(chosen.green()) / 255.0f,
                                     float(chosen.blue()) / 255.0f);
            swatch->setColor(picked);
            *m_colour = picked;
            // Sent after both copies are written, so a listener reads the new colour. The label
            // and the square's style are left to updateColor.
            emit colorChanged();
            if (Application* app = Application::current()) app->updateTools();
        }
    }
    m_press.end();
    QWidget::mouseReleaseEvent(event);
}

void QCurrentColorSwatchWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (!ColorSwatchDrag::carriesColor(event->mimeData())) return;
    // Qt sends a widget the later move and drop events only if it accepts the enter.
    event->acceptProposedAction();
    // Made at the first colour drag, then kept and reused; this widget owns it as its parent.
    if (!m_dropIndicator) m_dropIndicator = new QColorDropIndicator(this);
}

void QCurrentColorSwatchWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (!ColorSwatchDrag::carriesColor(event->mimeData())) return;
    if (m_dropIndicator) {
        // The container fills this widget without margins, so the square's coordinates hold here
        // too.
        m_dropIndicator->setGeometry(m_swatchWidget->geometry().adjusted(1, 1, -1, -1));
        m_dropIndicator->show();
        // Keeps the indicator above the container, which would otherwise be able to cover it.
        m_dropIndicator->raise();
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void QCurrentColorSwatchWidget::dragLeaveEvent(QDragLeaveEvent*) {
    if (m_dropIndicator) m_dropIndicator->hide();
}

void QCurrentColorSwatchWidget::dropEvent(QDropEvent* event) {
    if (m_dropIndicator) m_dropIndicator->hide();
    if (!ColorSwatchDrag::carriesColor(event->mimeData())) return;
    event->acceptProposedAction();
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // The drag's own pending work (the source's repaint, a layout) runs first.
    QCoreApplication::processEvents();
    // The square's rectangle moved 2 pixels right and down: a square at 0 with a width of 40 takes
    // drops from x = 2 to 41.
    const QRect hit(m_swatchWidget->pos() + QPoint(2, 2), m_swatchWidget->size());
    if (!hit.contains(event->position().toPoint())) return;
    ColorDragPayload payload;
    // Nothing has been written yet, so a payload that fails to read leaves the colour as it was.
    if (!ColorSwatchDrag::read(event->mimeData(), payload)) return;
    *m_colour = payload.color;
    m_swatch->setColor(payload.color);
    // The dropped swatch's own label replaces the one that spells out the channels, until the next
    // updateColor.
    m_swatch->setLabel(payload.label);
    emit colorChanged();
    if (Application* app = Application::current()) app->updateTools();
}
