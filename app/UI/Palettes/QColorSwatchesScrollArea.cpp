#include "UI/Palettes/QColorSwatchesScrollArea.h"
#include "Application.h"
#include "ColorSwatch.h"
#include "ColorSwatches.h"
#include "UI/Colors/ColorDragPayload.h"
#include "UI/Colors/QColorSwatchWidget.h"
#include "UI/Palettes/QColorSwatchContextMenu.h"
#include "UI/Palettes/QColorSwatchPaletteWidget.h"
#include "UI/Palettes/QSwatchGridWidget.h"
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

int QColorSwatchesScrollArea::wheelScroll(const QPoint& pixelDelta, const QPoint& angleDelta) {
    if (!pixelDelta.isNull()) return pixelDelta.y();
    if (!angleDelta.isNull()) return int(std::lround(double(angleDelta.y()) * 4.0 / 15.0));
    return 0;
}

QColorSwatchesScrollArea::QColorSwatchesScrollArea(QWidget* palette) : QFrame(palette), m_palette(palette) {
    setAcceptDrops(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    m_contextMenu = new QColorSwatchContextMenu(nullptr, qobject_cast<QColorSwatchPaletteWidget*>(palette));
    connect(this, &QWidget::customContextMenuRequested, this, &QColorSwatchesScrollArea::setContextMenuRequested);
    setStyleSheet("QFrame { background-color: #222222; }\n"
                  "QScrollBar::handle:vertical { background-color: #444444; min-width: 4px; border-radius: 2px; "
                  "margin: 1px 1px 1px 3px; }");
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 2, 1, 2);
    m_grid = new QSwatchGridWidget(this);
    m_grid->setStyleSheet(" QWidget { background-color: rgb(80, 80, 80);}");
    layout->addWidget(m_grid);
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    layout->addWidget(m_scrollBar);
}

void QColorSwatchesScrollArea::setContextMenuRequested(const QPoint& pos) {
    if (isVisible()) m_contextMenu->exec(mapToGlobal(pos));
}

void QColorSwatchesScrollArea::wheelEvent(QWheelEvent* event) {
    const int scroll = wheelScroll(event->pixelDelta(), event->angleDelta());
    if (scroll != 0) m_scrollBar->setValue(m_scrollBar->value() - scroll);
    event->accept();
}

void QColorSwatchesScrollArea::dragEnterEvent(QDragEnterEvent* event) {
    if (!ColorSwatchDrag::carriesColor(event->mimeData())) return;
    event->acceptProposedAction();
    if (!m_dropIndicator) m_dropIndicator = new QColorDropIndicator(this);
}

void QColorSwatchesScrollArea::dragMoveEvent(QDragMoveEvent* event) {
    if (!ColorSwatchDrag::carriesColor(event->mimeData())) return;
    if (m_dropIndicator) {
        // The whole area but the scroll bar; in the area's own coordinates,
        // as the indicator is its child.
        m_dropIndicator->setGeometry(rect().adjusted(0, 0, -10, 0));
        m_dropIndicator->show();
        m_dropIndicator->raise();
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void QColorSwatchesScrollArea::dragLeaveEvent(QDragLeaveEvent*) {
    if (m_dropIndicator) m_dropIndicator->hide();
}

void QColorSwatchesScrollArea::dropEvent(QDropEvent* event) {
    if (m_dropIndicator) m_dropIndicator->hide();
    if (!ColorSwatchDrag::carriesColor(event->mimeData())) return;
    event->acceptProposedAction();
    // Lets what the drag left pending (repaints, the source's own updates)
    // land before the library grows.
    QCoreApplication::processEvents();
    ColorDragPayload payload;
    if (!ColorSwatchDrag::read(event->mimeData(), payload)) return;
    Application* app = Application::current();
    if (!app) return;
    // A new uuid: dragging within the grid duplicates, it never reorders.
    app->colorSwatches()->append(std::make_shared<ColorSwatch>(payload.label, payload.color));
    app->updateTools();
}
