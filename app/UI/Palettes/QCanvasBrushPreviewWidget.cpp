/*
 * Shows the brush sample strip and turns a press followed by enough movement into a drag of the
 * current brush. The press handler records the starting point, the move handler measures from it
 * and calls startDrag(), and a release clears both flags. Three small child labels lie over the
 * stroke and are placed by hand, as no layout manages them.
 */
#include "UI/Palettes/QCanvasBrushPreviewWidget.h"
#include "Application.h"
#include "QuillCoreStreams.h"
#include "UI/Palettes/BrushesDragPayload.h"
#include "UI/Palettes/QBrushPresetMenu.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QWidgetUtils.h"
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <cmath>
#include <ostream>

QCanvasBrushPreviewWidget::QCanvasBrushPreviewWidget(QWidget* parent) : QLabel(parent) {
    setStyleSheet("border-radius: 10px;");
    setMinimumHeight(100);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Built without a parent, so the unique_ptr is the menu's only owner and Qt does not delete it
    // a second time.
    m_presetMenu = std::make_unique<QBrushPresetMenu>(nullptr);
    connect(this, &QWidget::customContextMenuRequested, this, &QCanvasBrushPreviewWidget::setContextMenuRequested);
    m_refreshIconLabel = new QLabel(this);
    m_refreshIconLabel->setPixmap(resourcePixmap(":/PaletteIcons/BrushPreviewRefreshIcon", this));
    m_refreshIconLabel->setStyleSheet("background-color: rgba(255, 255, 255, 170); border-top-right-radius: 0px; "
                                      "border-bottom-right-radius: 0px;");
    m_refreshIconLabel->hide();
    m_updatingLabel = new QLabel(tr("Updating Preview..."), this);
    m_updatingLabel->hide();
    m_updatingLabel->setStyleSheet("font-size: 9px; color: rgb(100, 100, 100); background-color: rgba(255, 255, 255, "
                                   "170); border-top-left-radius: 0px; border-bottom-left-radius: 0px;");
    m_moveSymbolLabel = new QLabel(this);
    m_moveSymbolLabel->setPixmap(resourcePixmap(":/PaletteIcons/moveSymbol", this));
    m_moveSymbolLabel->setStyleSheet("background-color: rgba(255, 255, 255, 200); border-top-right-radius: 0px; "
                                     "border-bottom-right-radius: 0px;");
}

// Defaulted here because destroying the unique_ptr needs the full QBrushPresetMenu type, which the
// header only forward declares.
QCanvasBrushPreviewWidget::~QCanvasBrushPreviewWidget() = default;

void QCanvasBrushPreviewWidget::setControlsVisible(bool visible) {
    // Positions come from the size at the time of the call, so a later resize needs another call.
    // At a height of 100 the icon sits at y 86 and the text at y 84.
    if (visible) {
        m_refreshIconLabel->setGeometry(4, height() - 14, 12, 12);
        m_updatingLabel->setGeometry(18, height() - 16, 90, 16);
    }
    m_refreshIconLabel->setVisible(visible);
    m_updatingLabel->setVisible(visible);
    m_moveSymbolLabel->setGeometry(width() - 10, -2, 16, 16);
}

void QCanvasBrushPreviewWidget::setContextMenuRequested(const QPoint& position) {
    if (isVisible()) m_presetMenu->exec(mapToGlobal(position));
}

void QCanvasBrushPreviewWidget::mousePressEvent(QMouseEvent* event) {
    *out << "QCanvasBrushPreviewWidget::mousePressEvent" << std::endl;
    setFocus(Qt::OtherFocusReason);
    m_mousePressed = true;
    m_pressGlobalPosition = event->globalPosition().toPoint();
    QWidget::mousePressEvent(event);
}

void QCanvasBrushPreviewWidget::mouseMoveEvent(QMouseEvent* event) {
    if (m_mousePressed) {
        const QPoint d = event->globalPosition().toPoint() - m_pressGlobalPosition;
        // The distance must exceed the limit: a move of (0, 8) starts nothing, while (6, 8)
        // measures 10 and starts the drag.
        if (std::sqrt(float(d.x() * d.x() + d.y() * d.y())) > dragDistance) {
            startDrag();
            return;
        }
    }
    QWidget::mouseMoveEvent(event);
}

void QCanvasBrushPreviewWidget::mouseReleaseEvent(QMouseEvent* event) {
    *out << "QCanvasBrushPreviewWidget::mouseReleaseEvent " << m_mousePressed << " " << m_dragging << std::endl;
    m_mousePressed = m_dragging = false;
    update();
    QWidget::mouseReleaseEvent(event);
}

void QCanvasBrushPreviewWidget::startDrag() {
    *out << "Drag BrushPreviewWidget " << std::endl;
    // Disarms the press first, so later moves cannot start a second drag before another press.
    m_mousePressed = false;
    m_dragging = true;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setData(BrushesDragPayload::mimeType,
                  QByteArray::fromStdString(BrushesDragPayload::write(BrushesDragPayload::currentBrush)));
    drag->setMimeData(data);
    QPixmap picture = grab();
    // Widths here are device pixels: at a ratio of 2, a strip 200 wide is grabbed at 400, halved
    // to 200 and then drawn 100 wide.
    picture = picture.scaledToWidth(picture.width() / 2, Qt::FastTransformation);
    picture.setDevicePixelRatio(QApplicationUIServices::devicePixelRatio(this));
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(5, 5));
    repaint();
    // exec() returns when the drag has ended; a result other than Move means no target accepted
    // the brush, and the project is left alone.
    if (drag->exec(Qt::MoveAction, Qt::MoveAction) == Qt::MoveAction)
        if (Application* app = Application::current()) app->updateProject();
}
