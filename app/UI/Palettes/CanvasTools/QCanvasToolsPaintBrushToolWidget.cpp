/*
 * Connects the type buttons, which the base constructor must already have made, to slots that pass
 * typeToggled an index from 0 to 3.
 */
#include "UI/Palettes/CanvasTools/QCanvasToolsPaintBrushToolWidget.h"
#include <QToolButton>

QCanvasToolsPaintBrushToolWidget::QCanvasToolsPaintBrushToolWidget(QWidget* palette)
    : QCanvasToolsBrushToolWidget(palette) {
    connect(typeFreeformToolButton, &QToolButton::toggled, this,
            &QCanvasToolsPaintBrushToolWidget::setPaintTypeFreeformToolButton);
    connect(typeLineToolButton, &QToolButton::toggled, this,
            &QCanvasToolsPaintBrushToolWidget::setPaintTypeLineToolButton);
    connect(typeRectangleToolButton, &QToolButton::toggled, this,
            &QCanvasToolsPaintBrushToolWidget::setPaintTypeRectangleToolButton);
    connect(typeCircleToolButton, &QToolButton::toggled, this,
            &QCanvasToolsPaintBrushToolWidget::setPaintTypeCircleToolButton);
}

// While the page is hidden nothing is touched; otherwise the behind rows and brush mode are set
// before the shared refresh runs.
void QCanvasToolsPaintBrushToolWidget::updateUI() {
    if (!isVisible()) return;
    setBehindRowsEnabled(true);
    showBrushMode();
    QCanvasToolsBrushToolWidget::updateUI(false);
}
