/*
 * Turns the shared brush page into the eraser's by setting toolBrush to 1 and routing the
 * inherited type buttons to the eraser's own slots.
 */
#include "UI/Palettes/CanvasTools/QCanvasToolsEraserToolWidget.h"
#include <QToolButton>

QCanvasToolsEraserToolWidget::QCanvasToolsEraserToolWidget(QWidget* palette) : QCanvasToolsBrushToolWidget(palette) {
    toolBrush = 1;
    connect(typeFreeformToolButton, &QToolButton::toggled, this,
            &QCanvasToolsEraserToolWidget::setEraserTypeFreeformToolButton);
    connect(typeLineToolButton, &QToolButton::toggled, this,
            &QCanvasToolsEraserToolWidget::setEraserTypeLineToolButton);
    connect(typeRectangleToolButton, &QToolButton::toggled, this,
            &QCanvasToolsEraserToolWidget::setEraserTypeRectangleToolButton);
    connect(typeCircleToolButton, &QToolButton::toggled, this,
            &QCanvasToolsEraserToolWidget::setEraserTypeCircleToolButton);
}

void QCanvasToolsEraserToolWidget::updateUI() {
    if (!isVisible()) return;
    // The base refresh comes first, so that the rows switched off below stay off whatever it does
    // to them.
    QCanvasToolsBrushToolWidget::updateUI(false);
    // The check boxes still show the erase brush's stored flags.
    setBehindRowsEnabled(false);
    showBrushMode();
}
