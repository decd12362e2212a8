/*
 * Lays a content widget beside a vertical scroll bar and turns wheel movement into changes of the
 * bar's value. It moves no rows itself: whoever listens to the bar has to place them again.
 */
#include "UI/Palettes/QHistoryScrollArea.h"
#include "UI/Palettes/QLayersScrollArea.h"
#include <QHBoxLayout>
#include <QScrollBar>
#include <QWheelEvent>

QHistoryScrollArea::QHistoryScrollArea(QWidget* owner) : QFrame(owner), m_owner(owner) {
    setStyleSheet("QFrame { background-color: #222222; } "
                  "QScrollBar::handle:vertical { background-color: #444444; min-width: 4px; border-radius: 2px; "
                  "margin: 1px 1px 1px 3px; }");
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(2, 2, 2, 2);
    // Gets no layout, since its children are positioned by hand.
    m_content = new QWidget(this);
    m_content->setStyleSheet(" QWidget { background-color: rgb(80, 80, 80);}");
    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    layout->addWidget(m_content);
    layout->addWidget(m_scrollBar);
}

QHistoryScrollArea::~QHistoryScrollArea() = default;

void QHistoryScrollArea::wheelEvent(QWheelEvent* event) {
    // The layer list scrolls by the same steps.
    const int step = QLayersScrollArea::wheelStep(event->pixelDelta(), event->angleDelta());
    // A positive step scrolls towards the top. The bar clamps the result, so at either end no
    // valueChanged is emitted.
    if (step != 0) m_scrollBar->setValue(m_scrollBar->value() - step);
    event->accept();
}
