/*
 * Passes two names and a size of 175 by 33 to its base page and adds no behaviour.
 */
#include "UI/Palettes/CanvasTools/QCanvasToolsShapeSelectionToolWidget.h"

QCanvasToolsShapeSelectionToolWidget::QCanvasToolsShapeSelectionToolWidget(QWidget* palette)
    : QCanvasToolsNoSettingsToolWidget(palette, "CanvasToolsShapeSelectionToolWidget",
                                       "QCanvasToolsShapeSelectionToolWidget", QSize(175, 33), -1) {}
