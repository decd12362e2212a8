#include "QCanvasGLWidget.h"

void QCanvasGLWidget::beginMove() {}
void QCanvasGLWidget::updateMoveDrag(bool) {}
void QCanvasGLWidget::endMoveDrag() {}
void QCanvasGLWidget::completeTranslateTool() {}
void QCanvasGLWidget::cancelTranslateTool() {}
