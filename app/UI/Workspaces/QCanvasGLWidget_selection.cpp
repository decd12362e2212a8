#include "QCanvasGLWidget.h"

void QCanvasGLWidget::beginSelectionTool() {}
void QCanvasGLWidget::updateSelectionTool() {}
void QCanvasGLWidget::completeLassoTool() {}
void QCanvasGLWidget::completeSelectionTool() {}
