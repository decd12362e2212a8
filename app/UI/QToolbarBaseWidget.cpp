#include "QToolbarBaseWidget.h"

QToolbarBaseWidget::QToolbarBaseWidget(QWidget* parent) : QWidget(parent) {
    // Style sheet backgrounds only paint on widgets that ask for it.
    setAttribute(Qt::WA_StyledBackground, true);
}
