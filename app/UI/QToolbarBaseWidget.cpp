#include "QToolbarBaseWidget.h"

QToolbarBaseWidget::QToolbarBaseWidget(QWidget* parent) : QWidget(parent) {}

QToolbarBaseWidget::~QToolbarBaseWidget() = default;

void QToolbarBaseWidget::setShowLabels(bool show) {
    m_showLabels = show;
    if (m_labelsWidget) m_labelsWidget->setVisible(show);
}
